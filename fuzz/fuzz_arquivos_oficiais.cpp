// One file given to every reader of the official reference files: each either returns its
// records or refuses the file with ArquivoInvalido.

#include "ArquivoFuzz.h"

#include "refdata/ArquivosOficiais.h"

namespace {

template <typename Leitor> void le(const QString& caminho, Leitor leitor)
{
    try {
        int anterior = 0;
        for (const auto& registro : leitor(caminho)) {
            // Lines come out in file order, numbered from 1.
            if (registro.linha <= anterior)
                std::abort();
            anterior = registro.linha;
        }
    } catch (const refdata::ArquivoInvalido& e) {
        if (e.mensagem().isEmpty())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    using namespace refdata;
    const QString caminho = fuzz::gravaEntrada(QStringLiteral("tabela.txt"), dados, tamanho);
    le(caminho, LeProcedimentosNacionais);
    le(caminho, LeProcedimentosForaTabela);
    le(caminho, LeRelacaoRegistro);
    le(caminho, LeRelacaoModalidade);
    le(caminho, LeRelacaoCid);
    le(caminho, LeCids);
    le(caminho, LeOperadoras);
    le(caminho, LeMotivosAlta);
    le(caminho, LeMunicipios);
    le(caminho, LeAdesoes);
    return 0;
}
