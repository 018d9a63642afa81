/*
 * Builds the patient-day indicators report in two steps. LeFigurasPacienteDia reads every figure
 * of a competence month into a FigurasPacienteDia, inside one transaction. RelatorioPacienteDia
 * then turns those figures into a band definition: a header with two drawn emblems, a body of
 * labelled totals and a dated footer. The band lambdas capture the figures by value, so the
 * definition does not refer to the caller's struct after it returns. The box should pass
 * CompetenciaPreenchida first; the reader turns its "MM/YYYY" into the "MMYYYY" form the views are
 * filtered by.
 */
#include "reports/RelatorioPacienteDia.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "base/Versao.h"

#include <QPainter>

namespace reports {

using reports::Band;
using reports::BandContext;
using reports::ReportPainter;

QString MensagemCompetenciaIncompleta()
{
    return QStringLiteral("A competência tem de estar preenchida corretamente");
}

bool CompetenciaPreenchida(const QString& caixa)
{
    // The box is checked by position: characters 0–1 are the month and 3–6 the year, skipping the
    // separator at 2. "03/2013" passes, while "3 /2013" fails because the trimmed month has one
    // character. Digits are not checked.
    return caixa.mid(0, 2).trimmed().size() == 2 && caixa.mid(3, 4).trimmed().size() == 4;
}

namespace {

// Rows of a total view by modality: the value of the row whose modality is `modalidade`.
QString daModalidade(db::Query& q, const QString& coluna, const char* modalidade)
{
    QString valor;
    // The caller binds the parameters before this executes. Every row is scanned and the last row
    // of the modality wins; with no matching row the text stays empty.
    q.exec();
    while (q.next()) {
        if (q.value(QStringLiteral("MODALIDADE")).toString().trimmed() == QLatin1String(modalidade))
            valor = q.value(coluna).toString();
    }
    q.close();
    return valor;
}

int pacientes(db::Conexao& conexao, db::Transaction& transacao, const QString& competencia,
              const QString& sql)
{
    db::Query q(conexao, sql, &transacao);
    q.bind(QStringLiteral("compt"), competencia);
    q.exec();
    // Rows are counted rather than a value read. The statements group by chart number, so the row
    // count is the number of distinct charts.
    int n = 0;
    while (q.next())
        ++n;
    q.close();
    return n;
}

// Our two emblems, drawn rather than loaded: a cross in a rounded square, and a bar chart.
void emblemaSaude(ReportPainter& rp, const QRectF& mm)
{
    QPainter& p = rp.painter();
    p.save();
    // Drawing is in device units: the mm box is converted once, and every proportion below is of
    // that device rectangle. save/restore keeps the pen and brush changes from reaching the bands.
    const QRectF area = rp.toDevice(mm);
    // The pen is 0.5 mm wide, expressed in device dots.
    p.setPen(QPen(QColor(0x2E, 0x5E, 0x8C), 0.5 * rp.dotsPerMm()));
    p.setBrush(QColor(0xE8, 0xF0, 0xF8));
    p.drawRoundedRect(area, area.width() * 0.18, area.height() * 0.18);
    // Each arm is 20% of the width thick and spans 64% of the side, starting 18% in. Both arms
    // therefore end 18% from each edge and cross at the centre.
    const double braco = area.width() * 0.2;
    const QPointF c = area.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x5E, 0x8C));
    p.drawRect(
        QRectF(c.x() - braco / 2, area.top() + area.height() * 0.18, braco, area.height() * 0.64));
    p.drawRect(
        QRectF(area.left() + area.width() * 0.18, c.y() - braco / 2, area.width() * 0.64, braco));
    p.restore();
}

void emblemaIndicadores(ReportPainter& rp, const QRectF& mm)
{
    QPainter& p = rp.painter();
    p.save();
    const QRectF area = rp.toDevice(mm);
    p.setPen(QPen(QColor(0x2E, 0x5E, 0x8C), 0.5 * rp.dotsPerMm()));
    p.setBrush(QColor(0xE8, 0xF0, 0xF8));
    p.drawRoundedRect(area, area.width() * 0.18, area.height() * 0.18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x5E, 0x8C));
    // Four bar heights, as fractions of the emblem height, standing on a baseline 18% above the
    // bottom. Bar i starts at 17% + 18%·i of the width and is 13% wide, so the last bar ends at 17
    // + 54 + 13 = 84%.
    const double alturas[] = {0.3, 0.5, 0.42, 0.66};
    const double largura = area.width() * 0.13;
    const double base = area.bottom() - area.height() * 0.18;
    for (int i = 0; i < 4; ++i) {
        const double h = area.height() * alturas[i];
        p.drawRect(QRectF(area.left() + area.width() * (0.17 + 0.18 * i), base - h, largura, h));
    }
    p.restore();
}

} // namespace

FigurasPacienteDia LeFigurasPacienteDia(db::Conexao& conexao, const QString& caixa)
{
    // Dropping the separator turns "03/2013" into "032013", the form bound to :compt in every read
    // below.
    const QString competencia = caixa.mid(0, 2) + caixa.mid(3, 4);
    FigurasPacienteDia f;
    // The header prints the box as typed, slash included.
    f.competencia = caixa;
    f.versao = QStringLiteral("Versão ") + QLatin1String(VersaoSistema);

    // All six reads run inside this one transaction. Each Query lives in its own block and is
    // destroyed before the next one is opened.
    db::Transaction transacao(conexao);
    {
        db::Query q(conexao, QStringLiteral("Select COD_TREG,  NOME_HOSP from DORV100"),
                    &transacao);
        q.exec();
        // Only the first establishment row is read. With none, TREG and the name stay empty.
        if (q.next()) {
            f.treg = q.value(QStringLiteral("COD_TREG")).toString();
            f.instituicao = q.value(QStringLiteral("NOME_HOSP")).toString();
        }
    }
    {
        db::Query q(conexao,
                    QStringLiteral("Select QUANT as TOTAL,COMPT, MODALIDADE from "
                                   "VW_TOTAL_MODALIDADE where compt = :compt"),
                    &transacao);
        q.bind(QStringLiteral("compt"), competencia);
        q.exec();
        // Modality 01 fills the attendances and 02 the internments. Other modalities are ignored,
        // and a repeated modality keeps its last row.
        while (q.next()) {
            const QString modalidade = q.value(QStringLiteral("MODALIDADE")).toString().trimmed();
            if (modalidade == QLatin1String("01"))
                f.atendimentos = q.value(QStringLiteral("TOTAL")).toString();
            else if (modalidade == QLatin1String("02"))
                f.internacoes = q.value(QStringLiteral("TOTAL")).toString();
        }
    }
    // The modality is compared as text: a number would make the server convert every
    // modality of the month, and an empty one would stop the report.
    f.pacientesInternados = pacientes(
        conexao, transacao, competencia,
        QStringLiteral("Select pront, count(*) as total from dorv300 where dt_sai is not null "
                       "and CO_MODALIDADE = '02' and compt = :compt group by pront "));
    // The same count as above, with modality 01 (ambulatory).
    f.pacientesAmbulatoriais = pacientes(
        conexao, transacao, competencia,
        QStringLiteral("Select pront, count(*) as total from dorv300 where dt_sai is not null "
                       "and CO_MODALIDADE = '01' and compt = :compt group by pront "));
    {
        db::Query q(conexao,
                    QStringLiteral("Select   TDIAS,  COMPT, MODALIDADE from VW_TOTAL_DIAS "
                                   "where compt = :compt"),
                    &transacao);
        q.bind(QStringLiteral("compt"), competencia);
        // Patient-days are taken only for the internment modality.
        f.pacienteDia = daModalidade(q, QStringLiteral("TDIAS"), "02");
    }
    {
        db::Query q(
            conexao,
            QStringLiteral("Select   QUANT,  COMPT from VW_TOTAL_CONSOLIDADO where compt = :compt"),
            &transacao);
        q.bind(QStringLiteral("compt"), competencia);
        q.exec();
        // Only the first consolidated row is read; with none the text stays empty.
        if (q.next())
            f.consolidados = q.value(QStringLiteral("QUANT")).toString();
    }
    return f;
}

reports::ReportDef RelatorioPacienteDia(const FigurasPacienteDia& f, const QDate& data)
{
    reports::ReportDef r;
    r.documentTitle = QStringLiteral("Relatório de Paciente-Dia");
    // The margins are left, top, right and bottom, in mm.
    r.marginsMm = QMarginsF(12, 10, 6.35, 6.35);
    r.font = QFont(QStringLiteral("Arial"), 10);
    // A zoomPreview above zero makes the preview open at that fixed zoom, here 100%, instead of a
    // fitted one.
    r.zoomPreview = 1;

    // The 44 mm header puts 24 mm emblems at both ends, 2 mm below the top. The middle column
    // starts 28 mm in and is 56 mm narrower than the band, leaving 4 mm between each emblem and
    // the text.
    r.pageHeader.push_back(Band{
        44, [f](ReportPainter& rp, const QRectF& b, const BandContext&) {
            emblemaSaude(rp, QRectF(b.left(), b.top() + 2, 24, 24));
            emblemaIndicadores(rp, QRectF(b.right() - 24, b.top() + 2, 24, 24));
            const QRectF meio(b.left() + 28, b.top(), b.width() - 56, 0);
            rp.text(QRectF(meio.left(), b.top() + 2, meio.width(), 12),
                    QStringLiteral(
                        "Relatório de indicadores de Atendimentos Prestados por Competência"),
                    rp.font(13, true), Qt::AlignCenter | Qt::TextWordWrap);
            const QFont negrito = rp.font(10, true);
            // Writes the caption in bold with the value beside it, like Campo but with 1 mm of
            // slack and a 2 mm gap, inside the middle column. The font returns to rp.font() before
            // the elided value is drawn.
            const auto campo = [&](double y, const QString& legenda, const QString& valor) {
                rp.setFont(negrito);
                const double largura = rp.textWidthMm(legenda);
                rp.text(QRectF(meio.left(), y, largura + 1, 5.5), legenda, negrito);
                rp.setFont(rp.font());
                rp.elidedText(QRectF(meio.left() + largura + 2, y, meio.width() - largura - 2, 5.5),
                              valor);
            };
            // The caption rows are 6 mm apart, starting 15 mm below the band's top.
            campo(b.top() + 15, QStringLiteral("Instituição:"), f.instituicao);
            campo(b.top() + 21, QStringLiteral("TREG:"), f.treg);
            campo(b.top() + 27, QStringLiteral("Competência:"), f.competencia);
            // The version is in 8-point type, right-aligned under the captions.
            rp.text(QRectF(b.right() - 60, b.top() + 33, 60, 5), f.versao, rp.font(8),
                    Qt::AlignRight | Qt::AlignVCenter);
            // The rule sits 2 mm above the band's bottom.
            rp.line(QPointF(b.left(), b.bottom() - 2), QPointF(b.right(), b.bottom() - 2), 0.4);
        }});

    r.title.push_back(Band{
        110, [f](ReportPainter& rp, const QRectF& b, const BandContext&) {
            // y runs down the band: a section title takes 9 mm and each figure 7 mm, with 6 mm
            // more between sections. The last figure ends at 6 + 30 + 6 + 23 + 6 + 16 = 87 mm,
            // inside the 110 mm band.
            double y = b.top() + 6;
            // Values print as "=  value" in bold, in a 40 mm column that starts 125 mm from the
            // band's left edge.
            const double xValor = b.left() + 125;
            const auto secao = [&](const QString& titulo) {
                rp.text(QRectF(b.left(), y, b.width(), 7), titulo, rp.font(11, true));
                y += 9;
            };
            const auto figura = [&](const QString& legenda, const QString& valor) {
                rp.text(QRectF(b.left() + 8, y, xValor - b.left() - 8, 6), legenda);
                rp.text(QRectF(xValor, y, 40, 6), QStringLiteral("=  ") + valor, rp.font(10, true));
                y += 7;
            };
            secao(QStringLiteral("INTERNAÇÕES"));
            // The patient counts are ints, so they go through QString::number and print 0 at the
            // least. The other figures are texts and print as a bare "=  " when missing.
            figura(QStringLiteral("Número Total de Pacientes"),
                   QString::number(f.pacientesInternados));
            figura(QStringLiteral("Número Total de Internações"), f.internacoes);
            figura(QStringLiteral("Total de Paciente-Dia (Total Diárias)"), f.pacienteDia);
            y += 6;
            secao(QStringLiteral("ATENDIMENTOS AMBULATORIAIS"));
            figura(QStringLiteral("Número Total de Pacientes"),
                   QString::number(f.pacientesAmbulatoriais));
            figura(QStringLiteral("Número Total de Atendimentos"), f.atendimentos);
            y += 6;
            secao(QStringLiteral("ATENDIMENTOS AMBULATORIAIS CONSOLIDADOS"));
            figura(QStringLiteral("Número Total de Atendimentos"), f.consolidados);
        }});

    // The footer prints the date given when the definition was built, not the time of printing.
    r.pageFooter.push_back(Band{10, [data](ReportPainter& rp, const QRectF& b, const BandContext&) {
                                    rp.line(b.topLeft(), b.topRight(), 0.2);
                                    rp.text(QRectF(b.left(), b.top() + 2, b.width(), 6),
                                            QStringLiteral("Data do Relatório: ")
                                                + data.toString(QStringLiteral("dd/MM/yyyy")));
                                }});
    return r;
}

} // namespace reports
