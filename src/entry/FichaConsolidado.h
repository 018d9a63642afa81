#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>
#include <QString>

namespace db {
class ClientDataset;
}

// What the consolidated attendance sheet prints: one consolidated row with the
// descriptions of its procedure, source and operator.
struct DadosFichaConsolidado
{
    QString CO_PROCEDIMENTO;
    QString DESC_PROCE;
    QString DT_COMPETENCIA;
    QString NU_QUANTIDADE;
    QString FONTE_REMU;
    QString DESC_FONTE;
    QString REG_OPS;
    QString DESC_OPER;
    QDateTime emissao;
};

// The current row of the consolidated dataset, its lookup columns included.
DadosFichaConsolidado LeFichaConsolidado(const db::ClientDataset& consolidado,
                                         const QDateTime& agora = QDateTime::currentDateTime());

// One page: a grey header with the title, the system's name, the time and the date, and a
// title band with the procedure, competence, quantity, source and operator.
reports::ReportDef TfrmRelAtendCons(const DadosFichaConsolidado& dados);
