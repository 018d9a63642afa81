// A remittance file as the import reads it before the database: its lines, the header, each
// detail line loaded and prepared, and the rules that need no table.

#include "ArquivoFuzz.h"

#include "remittance/FormatoRemessa.h"
#include "remittance/LeituraRemessa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QStringList linhas = remittance::LinhasRemessa(
        QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    if (linhas.size() < 2)
        return 0;
    const std::optional<remittance::CabecalhoLido> cabecalho =
        remittance::LeCabecalhoRemessa(linhas.first());
    if (!cabecalho)
        return 0;
    TValidaCampos v;
    v.VERSAO = cabecalho->versao;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString tipo = linhas[i].left(1);
        v.defineTipoLinha(tipo);
        if (tipo != remittance::TIPO_CONSOLIDADO && tipo != remittance::TIPO_INTERNACAO
            && tipo != remittance::TIPO_AMBULATORIAL)
            continue;
        try {
            remittance::CarregaDetalheRemessa(v, linhas[i], *cabecalho);
        } catch (const ErroConversao&) {
            continue; // the import stops the file here with the conversion's message
        }
        if (tipo != remittance::TIPO_CONSOLIDADO)
            remittance::PreparaIndividual(v, tipo);
        fuzz::todasAsRegras(v);
    }
    return 0;
}
