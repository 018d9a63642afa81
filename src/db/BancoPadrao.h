#pragma once

#include <QString>

namespace db {

// The text of schema.sql: the base tables of a new database.
QString esquemaSql();

// Creates a database file with the base tables (the start-up upgrade does the rest).
void criaBancoComEsquema(const QString& database, const QString& usuario, const QString& senha);

// First start in a program folder: when ORVA.INI is missing, writes one that names
// ORVA01.FDB in that folder (embedded engine) and creates that database when it does not
// exist. Returns true when it wrote ORVA.INI.
bool preparaBancoPadrao(const QString& pasta);

} // namespace db
