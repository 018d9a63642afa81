#pragma once

#include "db/ParametrosConexao.h"

#include <QPair>
#include <QString>

namespace db {
class Conexao;
}

// "host:path" split at the first ":" (the path may hold a drive colon). A file of the
// embedded engine (no ":", or a drive-style path) has no host: {"", the whole value}.
QPair<QString, QString> divideDatabase(const QString& database);

// The list with Database := computador + ":" + banco, User_Name := usuario and
// Password := senha; an empty user or password removes its key. An empty host leaves
// the path alone (a local database file).
db::ParametrosConexao parametrosAlterados(const db::ParametrosConexao& atual,
                                          const QString& computador, const QString& banco,
                                          const QString& usuario, const QString& senha);

// Rewrites BARRA.Txt in the program folder with "True" or "False" and returns its first
// line read back. Throws std::runtime_error when the file cannot be written or read.
QString gravaBarra(bool visivel);

// The establishment code of the single DORV100 row (empty when there is none).
QString leCodigoEstabelecimento(db::Conexao& conexao);
