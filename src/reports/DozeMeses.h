#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace db {
class Conexao;
}

namespace reports {

// The twelve months that end with the month of `ultimo`, oldest first (first days).
QList<QDate> DozeMeses(const QDate& ultimo);

// A competence month of the patient-day figures: internment days and internments.
struct MesPacienteDia
{
    QDate mes;           // first day of the month
    int pacienteDia = 0; // TDIAS of modality "02"
    int internacoes = 0; // QUANT of modality "02"
};

// The patient-days and internments of the twelve competences ending with `ultimo`, from the
// views the patient-day report reads; a month without internments gives zeros.
std::vector<MesPacienteDia> PacienteDiaDozeMeses(db::Conexao& conexao, const QDate& ultimo);

// The latest competence with an internment (null when there is none).
QDate UltimaCompetenciaInternacao(db::Conexao& conexao);

} // namespace reports
