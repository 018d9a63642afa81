/*
 * Builds the twelve competence months that end with a given month and reads, for each one, the
 * patient-days and internments of modality 02 from two views, all inside one transaction. It also
 * finds the latest competence that has an internment. PacienteDiaDozeMeses takes its month list
 * from DozeMeses, so its result always has twelve entries, oldest first.
 */
#include "reports/DozeMeses.h"

#include "db/Query.h"
#include "db/Transaction.h"

namespace reports {

QList<QDate> DozeMeses(const QDate& ultimo)
{
    // Moving to the first day keeps addMonths from clamping at short months: ultimo 2013-03-31
    // gives fim 2013-03-01, and i = 11 yields 2012-04-01.
    const QDate fim(ultimo.year(), ultimo.month(), 1);
    QList<QDate> meses;
    for (int i = 11; i >= 0; --i)
        meses.append(fim.addMonths(-i));
    return meses;
}

std::vector<MesPacienteDia> PacienteDiaDozeMeses(db::Conexao& conexao, const QDate& ultimo)
{
    std::vector<MesPacienteDia> meses;
    // Every query of the loop, two per month, is given this one transaction.
    db::Transaction transacao(conexao);
    for (const QDate& mes : DozeMeses(ultimo)) {
        MesPacienteDia m;
        m.mes = mes;
        // The key matches the MMyyyy text of compt: March 2013 becomes "032013".
        const QString compt = mes.toString(QStringLiteral("MMyyyy"));
        {
            db::Query q(conexao,
                        QStringLiteral("Select TDIAS from VW_TOTAL_DIAS where compt = :compt "
                                       "and MODALIDADE = '02'"),
                        &transacao);
            q.bind(QStringLiteral("compt"), compt);
            q.exec();
            // A month with no row keeps the default zero.
            if (q.next())
                m.pacienteDia = int(q.value(0).toLongLong());
        }
        {
            db::Query q(conexao,
                        QStringLiteral("Select QUANT from VW_TOTAL_MODALIDADE where compt = "
                                       ":compt and MODALIDADE = '02'"),
                        &transacao);
            q.bind(QStringLiteral("compt"), compt);
            q.exec();
            if (q.next())
                m.internacoes = int(q.value(0).toLongLong());
        }
        meses.push_back(m);
    }
    return meses;
}

QDate UltimaCompetenciaInternacao(db::Conexao& conexao)
{
    // The competence is stored as MMYYYY: the year goes first to find the latest.
    db::Query q(conexao,
                QStringLiteral("select max(substring(COMPT from 3 for 4) || substring(COMPT "
                               "from 1 for 2)) from DORV300 where CO_MODALIDADE = '02'"));
    // The query returns the text yyyyMM: "201303" plus "01" parses to 2013-03-01.
    const QString anoMes = q.escalar().toString().trimmed();
    return QDate::fromString(anoMes + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
}

} // namespace reports
