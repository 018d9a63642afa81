#pragma once

#include "remittance/EstadoRemessa.h"
#include "remittance/ExportaRemessa.h"

#include <QDateTime>
#include <QString>

class TDataModule1;
class UserInteraction;

namespace db {
class Conexao;
}

namespace remittance {

// The message shown before the duplicates window when the export cannot start.
QString MensagemDuplicados();

// True when the duplicates listing (Cds_ConsolidadosDuplicados) has rows: consolidated rows
// that must be corrected before an export. The listing is closed again in every case. The
// one check of the main window at start, the export screen, the text export and the
// command line.
bool HaConsolidadosDuplicados(TDataModule1& dados);

// The duplicated groups as the command line lists them: a title line, then one line per
// group (total, procedure, competence, source separated by ";").
QStringList ListagemConsolidadosDuplicados(TDataModule1& dados);

// What the "Ok" of the export screen runs once the duplicates check has passed: resets the
// run state, exports the competence (month and year as typed, e.g. "5" and "2013"), records
// the statistics row and prints the protocol when the run allows, then backs the database
// up and names the backup file. The statistics row and the protocol need a remittance file
// actually written; a failure to record the statistics stops before the backup.
struct ResultadoTransmissao
{
    ResultadoExportacao exportacao;
    QString arquivoBackup; // empty when no backup was taken
    QString arquivoProtocolo;
};

ResultadoTransmissao ExecutaTransmissao(db::Conexao& conexao, UserInteraction& user,
                                        EstadoRemessa& estado, const QString& mes,
                                        const QString& ano, const QString& pastaTrabalho);

// The month checked as the export would check it, as often as the clerk likes: the same
// selection, checks and error listing, and nothing written (no file, archive, AGR file,
// statistics row, protocol or backup). The run state of the last export or import is left
// alone; the counts of this run come back in `contagens`.
struct ResultadoValidacao
{
    bool aceita = false; // the export would write the file
    int registrosComErro = 0;
    EstadoRemessa contagens;
};

ResultadoValidacao ValidaCompetencia(db::Conexao& conexao, UserInteraction& user,
                                     const QString& mes, const QString& ano);

} // namespace remittance
