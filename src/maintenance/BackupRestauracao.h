#pragma once

#include "db/ParametrosConexao.h"
#include "db/ServicoBanco.h"

#include <QString>

class UserInteraction;

namespace db {
class Conexao;
}

namespace maintenance {

// The name the backup window always writes in the chosen folder.
inline constexpr char NOME_BACKUP_MANUAL[] = "Backup.gbk";

// The name under which the services reach a file chosen on this machine: the configured
// "host:path" when the file is that database (the server holds it, so its server must do
// the work), the file itself otherwise (the embedded engine).
QString NomeParaServico(const QString& arquivo, const QString& databaseConfigurado);

// Backs `database` up through the server's backup service into `arquivoBackup`, written
// under a temporary name in the same folder and renamed when complete, readable by its
// owner only; a previous file of that name stays intact until then. Every line of the
// service's verbose output goes to `saida`. Returns the file's full name; throws
// FalhaOperacao (nothing left behind) when the folder cannot be written or the service fails.
QString FazBackup(const QString& database, const QString& arquivoBackup,
                  const db::ContaServico& conta, const db::SaidaServico& saida = {});

// Rebuilds `database` from `arquivoBackup` without ever putting it at risk: the restore
// service writes a new file beside it, that file must open, and only then is the old file
// set aside as <database>.anterior, the new one renamed into place and the old one
// removed. The account, dialect and services account come from `parametros`. `programa`,
// when given, is the program's own connection: it is closed just before the files change
// places and opened again afterwards, whatever happened. Throws FalhaOperacao, with
// `database` exactly as it was, on any failure.
void Restaura(const QString& arquivoBackup, const QString& database,
              const db::ParametrosConexao& parametros, db::Conexao* programa,
              const db::SaidaServico& saida = {});

// The runs as the window and the command line start them: the run, then its message
// ("Backup Efetuado com Sucesso", "Restauração Efetuada com Sucesso"), or the failure
// through the application's error handler. True on success.
bool ExecutaBackup(UserInteraction& user, const QString& database, const QString& arquivoBackup,
                   const db::ContaServico& conta, const db::SaidaServico& saida = {});
bool ExecutaRestauracao(UserInteraction& user, const QString& arquivoBackup,
                        const QString& database, const db::ParametrosConexao& parametros,
                        db::Conexao* programa, const db::SaidaServico& saida = {});

} // namespace maintenance
