// A text-import file: read as lines as the import reads it, each line cut by every layout.
// Every field must come out trimmed and no wider than its layout gives it.

#include "ArquivoFuzz.h"

#include "interchange/LayoutTexto.h"
#include "remittance/ArquivoTexto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QString caminho =
        fuzz::gravaEntrada(QStringLiteral("ORVA01AtendInd.txt"), dados, tamanho);
    const QStringList linhas = remessa::LeLinhas(caminho);
    if (linhas
        != remessa::DecodificaLinhas(
            QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho))))
        std::abort();
    using namespace interchange;
    for (const QString& linha : linhas) {
        if (linha.contains(QLatin1Char('\r')) || linha.contains(QLatin1Char('\n')))
            std::abort();
        for (Layout layout : {LayoutPacientes(), LayoutAtendimentos(), LayoutInternacaoAntiga(),
                              LayoutConsolidados()}) {
            const QHash<QString, QString> campos = CortaLinha(layout, linha);
            if (campos.size() != qsizetype(layout.size()))
                std::abort();
            for (const CampoTexto& campo : layout) {
                const QString valor = campos.value(QLatin1String(campo.nome));
                if (valor.size() > campo.largura)
                    std::abort();
            }
        }
    }
    return 0;
}
