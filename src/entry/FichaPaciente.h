#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>
#include <QString>

namespace db {
class ClientDataset;
class Conexao;
} // namespace db

// What the patient sheet prints: the patient's row, the name of its municipality and the
// establishment's name.
struct DadosFichaPaciente
{
    QString PRONT;
    QString KAV;
    QString NOME;
    QString LOGR;
    QString NUMERO;
    QString COMPL;
    QString COD_MUNIC;
    QString MN_NOME; // empty when the code has no DORV400 row
    QString UF;
    QString CEP;
    QString DT_NASC; // dd/mm/yyyy
    QString SEXO;
    QString NOME_HOSP;
    QDateTime emissao;
};

// The current row of the patient dataset, with what the sheet reads besides it.
DadosFichaPaciente LeFichaPaciente(db::Conexao& conexao, const db::ClientDataset& pacientes,
                                   const QDateTime& agora = QDateTime::currentDateTime());

// "MASCULINO" for "M", "FEMININO" for "F", "INDEFINIDO" for anything else.
QString DescricaoSexo(const QString& sexo);

// One page: a grey header with the title, the establishment, the time and the date, and a
// title band with every field of the patient.
reports::ReportDef FichaPaciente(const DadosFichaPaciente& dados);
