#pragma once

#include <QDate>

#include <vector>

namespace db {
class Conexao;
}

// The attendances of one remittance type in one competence, from its statistics rows.
struct TotaisRemessa
{
    int ambulatoriais = 0; // QT_AT_AMB
    int internacoes = 0;   // QT_AT_INT
    int consolidados = 0;  // QT_AT_CON
    int total = 0;         // QT_TOT_AT
    bool presente = false; // a row exists
};

struct MesRemessas
{
    QDate mes; // first day of the competence month
    TotaisRemessa exportada;
    TotaisRemessa importada;
};

// The exported and imported remittances of the twelve competences ending with `ultimo`,
// oldest first; a month without a row is not present (zeros). Rows of the same
// competence and type (another establishment code) add up.
std::vector<MesRemessas> RemessasDozeMeses(db::Conexao& conexao, const QDate& ultimo);

// The latest competence of the statistics table, of either type (null when empty).
QDate UltimaCompetenciaRemessa(db::Conexao& conexao);
