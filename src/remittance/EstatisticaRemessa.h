#pragma once

#include "remittance/EstadoRemessa.h"

#include <QDateTime>
#include <QString>

#include <vector>

class UserInteraction;

namespace db {
class Conexao;
class Transaction;
} // namespace db

// A row of TB_REMESSA_ESTATISTICA as the consultation lists it.
struct LinhaEstatistica
{
    QString NU_REMESSA;
    QDateTime DT_CHEGADA_REMESSA;
    QString DT_COMPETENCIA;
    QString QT_AT_AMB;
    QString QT_AT_INT;
    QString QT_AT_CON;
    QString QT_TOT_AT;
    QString QT_REG_LIDOS;
    QString QT_REG_INSERIDOS;
    QString TP_REMESSA;
};

// Writes the statistics row of the run, type "E" (export) or "I" (import): updates the
// row of the same remittance and type when there is one, inserts it otherwise. The
// arrival time is agora cut to whole seconds; an import does not count its header line.
// Throws db::DbError when the database refuses. With a transaction (the import's), the row
// is written in it and stands or falls with the rest of the run.
void GravaEstatisticaRemessa(db::Conexao& conexao, const EstadoRemessa& estado, const QString& tipo,
                             const QDateTime& agora = QDateTime::currentDateTime(),
                             db::Transaction* transacao = nullptr);

// The step that ends an export or an import: when the run had no error and read and
// counted something, writes the statistics row. A database failure is shown as
// "Erro na importação" and returns false: the caller stops (no protocol, no backup).
bool RegistraEstatisticaRemessa(db::Conexao& conexao, const EstadoRemessa& estado,
                                const QString& tipo, UserInteraction& user);

// The consultation's search value for a competence typed as MM/YYYY: the year followed
// by the month ("05/2013" gives "201305"; a blank month gives the year and two blanks).
QString ValorPesquisaCompetencia(const QString& texto);

// The statistics rows of one type whose competence matches the search value: a value
// longer than 4 characters (trimmed) is matched whole, a shorter one as it is typed
// followed by "%". tag 0 lists imports ("I"), any other tag exports ("E").
std::vector<LinhaEstatistica> ConsultaEstatisticas(db::Conexao& conexao, const QString& valor,
                                                   int tag);
