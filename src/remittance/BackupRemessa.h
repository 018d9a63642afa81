#pragma once

#include <QDateTime>
#include <QString>

class UserInteraction;

namespace db {
class Conexao;
}

namespace remittance {

// "ORVA01_" + mmddyyyy_hhmmss + ".gbk": unique to the second, sorted by month first.
QString NomeBackupAutomatico(const QDateTime& agora);

// The backup taken after every export: closes the connection, backs the database named
// by its Database parameter up into Backups under the program folder (created when
// missing) through the server's backup service and the services account of the
// settings, and opens the connection again, whatever happened. Returns the full name of
// the backup file; throws db::DbError when the service fails.
QString BackupAutomatico(db::Conexao& conexao,
                         const QDateTime& agora = QDateTime::currentDateTime());

// The message that names the backup file.
QString MensagemBackup(const QString& arquivo);

} // namespace remittance
