#pragma once

class UserInteraction;

namespace db {

class Conexao;

// The ordered upgrade run at every start: brings any older database (or a new one made
// from schema.sql) to the current tables and views. Safe to repeat: on an up-to-date
// database it only tests and rebuilds VW_TOTAL_MODALIDADE.
// Steps whose failure must stop the start-up throw; the two fatal steps tell the user
// and return false; the guarded ones swallow their own failures.
bool atualizaEsquema(Conexao& conexao, UserInteraction& user);

} // namespace db
