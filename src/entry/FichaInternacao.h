#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>
#include <QMap>
#include <QString>

namespace db {
class ClientDataset;
class Conexao;
} // namespace db

// What the attendance sheet prints: the value of each of its labels (Lbl_Prontuario,
// LBL_SEXO, LBL_DIAGPRIN...), the establishment's name and the time it was asked for.
// A label missing from the map prints empty.
struct DadosFichaInternacao
{
    QMap<QString, QString> rotulos;
    QString NOME_HOSP;
    QDateTime emissao = QDateTime::currentDateTime();
};

// The current attendance of Cds_Internacao and the patient row of `pacientes` (opened on
// its chart number; no row leaves the patient's labels empty).
DadosFichaInternacao LeFichaInternacao(db::Conexao& conexao, const db::ClientDataset& internacao,
                                       const db::ClientDataset& pacientes,
                                       const QDateTime& agora = QDateTime::currentDateTime());

// "Masculino" for "M", "Feminino" for "F", "Indeterminado" for "I", empty otherwise.
QString SexoPorExtenso(const QString& sexo);

// One page: the header "FICHA DE ATENDIMENTO" with the establishment, time and date, then
// the boxed sections "Dados do Paciente", "Dados do Atendimento" and "N A S C I D O S".
reports::ReportDef Tfrm_Rel_Internacao(const DadosFichaInternacao& dados);
