// A text-import file: the UTF-8 check, the lines as the import reads them (whole, and one
// at a time) and each line cut by every layout. Every field comes out no wider than its
// layout gives it, and a date field that reads as a date writes back as the same digits. The
// lines written again read back the same.

#include "ArquivoFuzz.h"

#include "interchange/LayoutTexto.h"
#include "remittance/ArquivoTexto.h"
#include "validation/FuncoesCampos.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    (void)interchange::PareceUtf8(bytes);
    const QString caminho =
        fuzz::gravaEntrada(QStringLiteral("ORVA01AtendInd.txt"), dados, tamanho);
    const QStringList linhas = remittance::LeLinhas(caminho);
    if (linhas != remittance::DecodificaLinhas(bytes))
        std::abort();
    // Read one line at a time, and counted without decoding: the same lines.
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (remittance::LeitorLinhas::conta(buffer) != linhas.size())
            std::abort();
        buffer.seek(0);
        remittance::LeitorLinhas leitor(buffer);
        QStringList lidas;
        while (const std::optional<QString> l = leitor.proxima())
            lidas.append(*l);
        if (lidas != linhas)
            std::abort();
    }
    // Whatever was read can be written again (an imported record exported) and reads back
    // the same.
    if (remittance::DecodificaLinhas(remittance::CodificaLinhas(linhas)) != linhas)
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
                if (campo.tipo != TipoCampo::Data)
                    continue;
                const std::optional<QDate> data = DataCampo(valor);
                if (data && data->toString(QStringLiteral("ddMMyyyy")) != ExtraiDigitos(valor))
                    std::abort();
            }
        }
    }
    return 0;
}
