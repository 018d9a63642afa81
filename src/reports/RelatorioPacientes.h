#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>
#include <QString>

namespace db {
class Conexao;
}

namespace reports {

// The patients whose chart numbers sort, as text, between `inicial` and `final`, in name
// order: the report Tfrm_Rel_Pacientes (landscape). An empty range gives a report with no
// patient and a total of 0.
reports::ReportDef RelatorioPacientes(db::Conexao& conexao, const QString& inicial,
                                      const QString& final,
                                      const QDateTime& agora = QDateTime::currentDateTime());

} // namespace reports
