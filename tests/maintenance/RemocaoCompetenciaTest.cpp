/*
 * Checks the removal of one competence against the rows that povoa loads: what ExecutaRemocao
 * tells the user, which tables lose rows and which keep them. SetUp builds a new database for each
 * test, so every test starts from the same counts. Counts taken before and after each call show
 * exactly what was deleted. The tests also cover refused input, a failing second delete that must
 * undo the first, the competence reaching the database as a bound value, and the refusal to run
 * while another Corrida exists.
 */
#include "db/Query.h"
#include "maintenance/Povoamento.h"
#include "maintenance/RemocaoCompetencia.h"
#include "shell/Corrida.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <gtest/gtest.h>

using namespace maintenance;

namespace {

// The warning is the first message of every call, whether the competence is accepted or refused,
// so every expected message list begins with it.
const QString aviso = t("Serão excluidos todos os registros de atendimento desta competência - "
                        "o cadastro de pacientes permanece inalterado");

class RemocaoCompetenciaTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        povoa(conexao());
    }
    // Reads the single value of a query as an int; the count queries below give the row counts the
    // tests compare.
    int conta(const char* sql) { return escalar(QString::fromUtf8(sql)).toInt(); }
};

TEST_F(RemocaoCompetenciaTest, TheMonthGoesAndNothingElse)
{
    const struct
    {
        const char* campo;
        int individuais;
        int consolidados;
    } casos[] = {
        {"05/2013", 2, 2}, // both kinds
        {"07/2013", 0, 0}, // nothing in that month
        {"13/2013", 0, 0}, // passes the checks, matches nothing
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campo);
        // Messages pile up on the shared user, so they are cleared before each case; otherwise the
        // comparison would also see the earlier cases' messages.
        user.mensagens.clear();
        // Counts are taken again in each case because an earlier case has already removed rows.
        // For 05/2013, DORV300 goes from 3 to 1 and TB_A_CONSOLIDADO from 3 to 1.
        const int pacientes = conta("select count(*) from DORV200");
        const int individuais = conta("select count(*) from DORV300");
        const int consolidados = conta("select count(*) from TB_A_CONSOLIDADO");
        const QString competencia = CompetenciaDoCampo(QString::fromUtf8(caso.campo));
        EXPECT_EQ(ExecutaRemocao(user, conexao(), competencia), ResultadoRemocao::Removida);
        EXPECT_EQ(user.textos(), (QStringList{aviso, t("Delete efetuado")}));
        EXPECT_EQ(conta("select count(*) from DORV300"), individuais - caso.individuais);
        EXPECT_EQ(conta("select count(*) from TB_A_CONSOLIDADO"), consolidados - caso.consolidados);
        EXPECT_EQ(conta("select count(*) from DORV200"), pacientes);
    }
    // June, the statistics of May and the patients stay.
    EXPECT_EQ(conta("select count(*) from DORV300 where COMPT = '062013'"), 1);
    EXPECT_EQ(conta("select count(*) from TB_A_CONSOLIDADO where DT_COMPETENCIA = '062013'"), 1);
    EXPECT_EQ(conta("select count(*) from TB_REMESSA_ESTATISTICA"), 1);
}

TEST_F(RemocaoCompetenciaTest, AnIncompleteOrZeroCompetenceIsRefused)
{
    // Blank or partly filled fields, a zero month and a zero year all get the same two messages
    // and Invalida.
    for (const char* campo : {"  /    ", "05/    ", "5 /2013", "05/201 ", "00/2013", "05/0000"}) {
        SCOPED_TRACE(campo);
        user.mensagens.clear();
        EXPECT_EQ(ExecutaRemocao(user, conexao(), CompetenciaDoCampo(QString::fromUtf8(campo))),
                  ResultadoRemocao::Invalida);
        EXPECT_EQ(user.textos(), (QStringList{aviso, t("Competência Inválida")}));
    }
    // No refused case deleted anything: the three internments and the three consolidated rows
    // loaded by povoa are all still there.
    EXPECT_EQ(conta("select count(*) from DORV300"), 3);
    EXPECT_EQ(conta("select count(*) from TB_A_CONSOLIDADO"), 3);
}

TEST_F(RemocaoCompetenciaTest, ASecondDeleteThatFailsUndoesTheFirst)
{
    // The trigger makes any delete on TB_A_CONSOLIDADO raise the exception. The internments of May
    // are deleted first, and their unchanged count of 2 at the end shows that this delete was
    // undone.
    executa(t("CREATE EXCEPTION E_BLOQUEIO 'consolidado bloqueado'"));
    executa(t("CREATE TRIGGER TR_BLOQUEIO FOR TB_A_CONSOLIDADO BEFORE DELETE AS "
              "BEGIN EXCEPTION E_BLOQUEIO; END"));
    EXPECT_EQ(ExecutaRemocao(user, conexao(), QStringLiteral("052013")), ResultadoRemocao::Falhou);
    ASSERT_EQ(user.mensagens.size(), 2);
    // The error text is a fixed line ending in a carriage return, followed by the database's own
    // message.
    EXPECT_TRUE(user.mensagens[1].texto.startsWith(t("Erro no delete da competência\r")));
    EXPECT_TRUE(user.mensagens[1].texto.contains(t("consolidado bloqueado")));
    EXPECT_EQ(conta("select count(*) from DORV300 where COMPT = '052013'"), 2);
    EXPECT_EQ(conta("select count(*) from TB_A_CONSOLIDADO where DT_COMPETENCIA = '052013'"), 2);
}

TEST_F(RemocaoCompetenciaTest, TheCompetenceReachesTheDatabaseBound)
{
    QStringList executados;
    // The observer records every SQL text sent on the connection. If 052013 appeared in any of
    // them, the competence would have been written into the statement instead of bound.
    conexao().setObservador([&](const QString& sql) { executados.append(sql); });
    const Remocao r = RemoveCompetencia(conexao(), QStringLiteral("052013"));
    // The observer is cleared before the checks run, so the count queries are not recorded.
    conexao().setObservador({});
    EXPECT_EQ(r.individuais, 2);
    EXPECT_EQ(r.consolidados, 2);
    ASSERT_FALSE(executados.isEmpty());
    for (const QString& sql : std::as_const(executados))
        EXPECT_FALSE(sql.contains(QStringLiteral("052013"))) << sql.toStdString();
}

// A long run is one at a time: while another is in progress (an export, a table update) the
// month stays where it is.
TEST_F(RemocaoCompetenciaTest, NothingGoesWhileAnotherRunIsInProgress)
{
    {
        // A Corrida that is alive means another run is in progress. Leaving the block destroys it,
        // and the same call afterwards removes both May internments.
        Corrida outra(QStringLiteral("Progresso da Exportação"));
        EXPECT_THROW(RemoveCompetencia(conexao(), QStringLiteral("052013")), CorridaEmAndamento);
    }
    // Table and column names without quotes are not case-sensitive in SQL, so the lower-case
    // spelling reaches DORV300.
    EXPECT_EQ(
        escalar(QStringLiteral("select count(*) from dorv300 where compt = '052013'")).toInt(), 2);
    EXPECT_EQ(RemoveCompetencia(conexao(), QStringLiteral("052013")).individuais, 2);
}

} // namespace
