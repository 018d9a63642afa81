#pragma once

#include <QString>

class UserInteraction;

namespace db {
class Conexao;
}

namespace maintenance {

// The competence MMYYYY typed in the field "99/9999" (blanks where nothing was typed):
// the two month digits followed by the four year digits, trimmed.
QString CompetenciaDoCampo(const QString& textoCampo);

// Refused: empty, fewer than six digits, year "0000" or month "00". Months above 12 pass
// (they simply match nothing).
bool CompetenciaValida(const QString& competencia);

struct Remocao
{
    int individuais = 0;
    int consolidados = 0;
};

// Deletes every individual (DORV300.COMPT) and consolidated (TB_A_CONSOLIDADO.DT_COMPETENCIA)
// attendance of the month in one transaction: both kinds go, or neither. Patients and the
// remittance statistics stay. Throws the database's error, with nothing deleted.
Remocao RemoveCompetencia(db::Conexao& conexao, const QString& competencia);

enum class ResultadoRemocao
{
    Invalida, // "Competência Inválida" was shown
    Removida, // "Delete efetuado" was shown
    Falhou,   // "Erro no delete da competência" was shown; nothing was deleted
};

// The run of "Excluir": the notice that every attendance of the month goes, the checks of
// the competence, the removal and its message.
ResultadoRemocao ExecutaRemocao(UserInteraction& user, db::Conexao& conexao,
                                const QString& competencia);

} // namespace maintenance
