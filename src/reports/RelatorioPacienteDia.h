#pragma once

#include "reports/BandedReport.h"

#include <QDate>
#include <QString>

namespace db {
class Conexao;
}

// The establishment's indicators of a competence month: patients, internments and
// patient-days, ambulatory patients and attendances, consolidated attendances.
namespace reports {

QString MensagemCompetenciaIncompleta();

// The competence box "MM/YYYY" as typed (blanks where nothing was typed) is complete when
// its month has two characters and its year four.
bool CompetenciaPreenchida(const QString& caixa);

struct FigurasPacienteDia
{
    QString instituicao; // NOME_HOSP
    QString treg;        // COD_TREG
    QString competencia; // the box as typed, MM/YYYY
    QString versao;      // "Versão " + the program's version

    // Empty when the competence has no row of that modality or no consolidated row.
    QString internacoes;  // quantities of the internments
    QString atendimentos; // quantities of the ambulatory attendances
    QString pacienteDia;  // days between admission and discharge of the internments
    QString consolidados;
    // Distinct chart numbers with a discharged attendance of the modality.
    int pacientesInternados = 0;
    int pacientesAmbulatoriais = 0;
};

// Reads the figures of the competence typed in the box (complete, see above).
FigurasPacienteDia LeFigurasPacienteDia(db::Conexao& conexao, const QString& caixa);

// The one-page A4 report; `data` is printed as the date of the report.
reports::ReportDef RelatorioPacienteDia(const FigurasPacienteDia& figuras,
                                        const QDate& data = QDate::currentDate());

} // namespace reports
