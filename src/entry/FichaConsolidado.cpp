/*
 * Prints one consolidated attendance. LeFichaConsolidado copies the current row's trimmed text
 * fields and the emission time into a plain struct. TfrmRelAtendCons turns that struct into a
 * ReportDef: a grey framed page header, a small spacer and one title band of caption and value
 * rows. The painters copy the data they draw, so the report does not depend on the dataset or on
 * the struct once it is built.
 */
#include "entry/FichaConsolidado.h"

#include "db/ClientDataset.h"

#include <utility>
#include <vector>

DadosFichaConsolidado LeFichaConsolidado(const db::ClientDataset& consolidado,
                                         const QDateTime& agora)
{
    DadosFichaConsolidado d;
    // Trimming drops the padding of fixed-width text columns so it does not print.
    const auto campo = [&](const char* nome) {
        return consolidado.texto(QLatin1String(nome)).trimmed();
    };
    d.CO_PROCEDIMENTO = campo("CO_PROCEDIMENTO");
    d.DESC_PROCE = campo("DESC_PROCE");
    d.DT_COMPETENCIA = campo("DT_COMPETENCIA");
    d.NU_QUANTIDADE = campo("NU_QUANTIDADE");
    d.FONTE_REMU = campo("FONTE_REMU");
    d.DESC_FONTE = campo("DESC_FONTE");
    d.REG_OPS = campo("REG_OPS");
    d.DESC_OPER = campo("DESC_OPER");
    d.emissao = agora;
    return d;
}

reports::ReportDef TfrmRelAtendCons(const DadosFichaConsolidado& d)
{
    using reports::Band;
    using reports::BandContext;
    using reports::ReportPainter;

    reports::ReportDef r;
    r.documentTitle = QStringLiteral("Relatório do Cadastro de Arendimento Consolidado");
    r.marginsMm = QMarginsF(12, 12, 12, 12);
    r.font = QFont(QStringLiteral("Arial"), 10);

    // Band height 24. The painter places every item at offsets from the band rectangle b it is
    // given.
    Band cabecalho{24, [d](ReportPainter& rp, const QRectF& b, const BandContext&) {
                       rp.text(QRectF(b.left() + 3, b.top() + 2, 130, 9),
                               QStringLiteral("ATENDIMENTO CONSOLIDADO"), rp.font(14, true));
                       rp.text(QRectF(b.left() + 3, b.top() + 12, 60, 8), QStringLiteral("ORVA01"),
                               rp.font(10, true));
                       const int direita = Qt::AlignRight | Qt::AlignVCenter;
                       // Time and date are right-aligned in a 50-wide box that ends 3 inside the
                       // band's right edge.
                       rp.text(QRectF(b.right() - 53, b.top() + 3, 50, 7),
                               d.emissao.toString(QStringLiteral("hh:mm:ss")), direita);
                       rp.text(QRectF(b.right() - 53, b.top() + 11, 50, 7),
                               d.emissao.toString(QStringLiteral("dd/MM/yyyy")), direita);
                   }};
    cabecalho.background = QColor(0xC0, 0xC0, 0xC0);
    cabecalho.framed = true;
    r.pageHeader.push_back(cabecalho);

    // Caption in bold at the left; the code and, where there is one, its description.
    const auto junta = [](const QString& codigo, const QString& descricao) {
        // junta("0301", "") gives "0301", and junta("0301", "CONSULTA") gives "0301 - CONSULTA".
        return descricao.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descricao;
    };
    const std::vector<std::pair<QString, QString>> linhas = {
        {QStringLiteral("PROCEDIMENTO:"), junta(d.CO_PROCEDIMENTO, d.DESC_PROCE)},
        {QStringLiteral("COMPETÊNCIA"), d.DT_COMPETENCIA},
        {QStringLiteral("QUANTIDADE"), d.NU_QUANTIDADE},
        {QStringLiteral("FONTE REMU"), junta(d.FONTE_REMU, d.DESC_FONTE)},
        {QStringLiteral("REG RSO"), junta(d.REG_OPS, d.DESC_OPER)},
    };
    const double altura = 8;
    // A spacer band with no painter that only pushes the next band down by 4.
    r.title.push_back(Band{4, {}});
    // With five rows the height is 8 × 5 + 6 = 46. Rows start at top + 3, so the last one ends at
    // top + 43, leaving 3 below it.
    r.title.push_back(
        Band{altura * double(linhas.size()) + 6,
             [linhas, altura](ReportPainter& rp, const QRectF& b, const BandContext&) {
                 double y = b.top() + 3;
                 for (const auto& [legenda, valor] : linhas) {
                     rp.text(QRectF(b.left() + 4, y, 40, altura), legenda, rp.font(0, true));
                     // The value starts at 46, just past the 40-wide caption box that begins at 4,
                     // and stops 4 short of the right edge.
                     rp.text(QRectF(b.left() + 46, y, b.width() - 50, altura), valor);
                     y += altura;
                 }
             },
             Qt::transparent, Qt::transparent, true});
    return r;
}
