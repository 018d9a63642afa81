/*
 * Turns the masked competence field into MMYYYY, checks it, and deletes that month's attendance
 * rows from two tables inside one transaction, telling the clerk each outcome. ExecutaRemocao is
 * the entry point: it shows the notice, validates, calls RemoveCompetencia and turns a database
 * error into a message and a result. Because the commit is the last step, an error in either
 * delete means neither is committed.
 */
#include "maintenance/RemocaoCompetencia.h"
#include "shell/Corrida.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "base/UserInteraction.h"

namespace maintenance {

QString CompetenciaDoCampo(const QString& textoCampo)
{
    // Index 2 is the slash of the mask and is skipped: "03/2024" gives "03" + "2024" = "032024",
    // while an untouched field trims down to "" and fails the length check.
    return (textoCampo.mid(0, 2) + textoCampo.mid(3, 4)).trimmed();
}

bool CompetenciaValida(const QString& competencia)
{
    if (competencia.size() != 6)
        return false;
    for (const QChar c : competencia) {
        // isDigit also accepts non-ASCII digits, all above '9' in code value, so only 0 to 9 pass.
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    // mid(2) is the year and left(2) the month: "002024" and "030000" are refused, "132024"
    // passes.
    return competencia.mid(2) != QLatin1String("0000")
           && competencia.left(2) != QLatin1String("00");
}

Remocao RemoveCompetencia(db::Conexao& conexao, const QString& competencia)
{
    Corrida corrida(QStringLiteral("Remoção da competência ") + competencia);
    // Both deletes run under this one transaction; if either exec throws, the commit below is
    // never reached.
    db::Transaction transacao(conexao);
    Remocao r;
    {
        db::Query individuais(conexao, QStringLiteral("delete from dorv300 where compt = :cmpt"),
                              &transacao);
        individuais.bind(QStringLiteral("cmpt"), competencia);
        // The count returned by exec is kept per table in the result.
        r.individuais = individuais.exec();
    }
    {
        db::Query consolidados(
            conexao, QStringLiteral("delete from tb_a_consolidado where dt_competencia = :cmpt"),
            &transacao);
        consolidados.bind(QStringLiteral("cmpt"), competencia);
        r.consolidados = consolidados.exec();
    }
    transacao.commit();
    return r;
}

ResultadoRemocao ExecutaRemocao(UserInteraction& user, db::Conexao& conexao,
                                const QString& competencia)
{
    // The notice comes before the check, so it is shown even when the competence is then refused.
    user.information(QStringLiteral("Serão excluidos todos os registros de atendimento desta "
                                    "competência - o cadastro de pacientes permanece inalterado"));
    if (!CompetenciaValida(competencia)) {
        user.information(QStringLiteral("Competência Inválida"));
        return ResultadoRemocao::Invalida;
    }
    try {
        // Only success or failure matters here; the counts returned are not used.
        RemoveCompetencia(conexao, competencia);
    } catch (const db::DbError& e) {
        // "\r" breaks the message into lines; the engine's text comes last as the detail.
        user.information(QStringLiteral("Erro no delete da competência\rNenhum atendimento foi "
                                        "excluído. Tente de novo; se o erro continuar, faça um "
                                        "backup e chame o suporte.\rDetalhe: ")
                         + QString::fromUtf8(e.what()));
        return ResultadoRemocao::Falhou;
    }
    user.information(QStringLiteral("Delete efetuado"));
    return ResultadoRemocao::Removida;
}

} // namespace maintenance
