/*
 * Totals the remittance statistics rows by month for the twelve months of reports::DozeMeses
 * ending at a given month, keeping exported and imported figures apart. RemessasDozeMeses fills
 * every month first, so months with no rows stay at zero with presente false.
 * UltimaCompetenciaRemessa gives the latest stored competence as the first day of that month.
 */
#include "remittance/RemessasDozeMeses.h"

#include "db/Query.h"
#include "reports/DozeMeses.h"

namespace {

int numero(const QVariant& v)
{
    // Blanks are trimmed first; a text that is not a number counts as zero.
    return v.toString().trimmed().toInt();
}

} // namespace

std::vector<MesRemessas> RemessasDozeMeses(db::Conexao& conexao, const QDate& ultimo)
{
    std::vector<MesRemessas> meses;
    for (const QDate& mes : reports::DozeMeses(ultimo)) {
        MesRemessas m;
        m.mes = mes;
        meses.push_back(m);
    }
    // DT_COMPETENCIA is YYYYMM here, so the twelve months are one range of texts.
    db::Query q(conexao, QStringLiteral("select DT_COMPETENCIA, TP_REMESSA, QT_AT_AMB, QT_AT_INT, "
                                        "QT_AT_CON, QT_TOT_AT from TB_REMESSA_ESTATISTICA where "
                                        "DT_COMPETENCIA between :inicio and :fim"));
    q.bind(QStringLiteral("inicio"), meses.front().mes.toString(QStringLiteral("yyyyMM")));
    q.bind(QStringLiteral("fim"), meses.back().mes.toString(QStringLiteral("yyyyMM")));
    q.exec();
    while (q.next()) {
        // A YYYYMM competence becomes the first of its month, the same form as each
        // MesRemessas::mes, so equality picks the month.
        const QDate mes = QDate::fromString(q.value(0).toString().trimmed() + QStringLiteral("01"),
                                            QStringLiteral("yyyyMMdd"));
        for (MesRemessas& m : meses) {
            if (m.mes != mes)
                continue;
            const QString tipo = q.value(1).toString().trimmed();
            // A row whose type is neither "E" nor "I" is skipped and adds to no month.
            if (tipo != QLatin1String("E") && tipo != QLatin1String("I"))
                break;
            TotaisRemessa& t = tipo == QLatin1String("E") ? m.exportada : m.importada;
            t.ambulatoriais += numero(q.value(2));
            t.internacoes += numero(q.value(3));
            t.consolidados += numero(q.value(4));
            t.total += numero(q.value(5));
            t.presente = true;
        }
    }
    return meses;
}

QDate UltimaCompetenciaRemessa(db::Conexao& conexao)
{
    db::Query q(conexao, QStringLiteral("select max(DT_COMPETENCIA) from TB_REMESSA_ESTATISTICA"));
    const QString anoMes = q.escalar().toString().trimmed();
    // With no rows, max gives null, so the text is just "01" and the result is an invalid QDate.
    return QDate::fromString(anoMes + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
}
