/*
 * Tests how remittance statistics are written, filtered and summed in TB_REMESSA_ESTATISTICA. Each
 * test builds an EstadoRemessa with execucao, as an export ('E') or import ('I') run would leave
 * it. It stores that state with GravaEstatisticaRemessa or RegistraEstatisticaRemessa and reads
 * the rows back as text through the fixture's linhas(). Later tests go through
 * ConsultaEstatisticas, fed by ValorPesquisaCompetencia, and through RemessasDozeMeses, which
 * folds twelve months of rows into exported and imported sums. Every fixture test starts from a
 * database created in SetUp.
 */
#include "db/Query.h"
#include "remittance/EstatisticaRemessa.h"
#include "remittance/RemessasDozeMeses.h"
#include "support/BancoTeste.h"

#include <QDateTime>

namespace {

// A run of May 2013 of establishment 1234567 as the export or the import leaves it.
EstadoRemessa execucao(qint64 amb, qint64 internacoes, qint64 consolidados, int lidos)
{
    // The three counts are set before totaliza(), which derives the total from them: 5, 4 and 60
    // become the 69 checked below.
    EstadoRemessa e;
    e.QtAtAmb = amb;
    e.QtAtInt = internacoes;
    e.QtAtCon = consolidados;
    e.totaliza();
    // Lines read and lines inserted start equal; for an import the stored read count comes out one
    // lower, as the test of both types shows.
    e.QtRegLidos = lidos;
    e.QtRegInseridos = lidos;
    // The remittance number joins establishment code, year and month: 1234567, 2013 and 05 give
    // 1234567201305, the number linhas() filters on.
    e.defineRemessa(QStringLiteral("1234567"), QStringLiteral("2013"), QStringLiteral("05"));
    return e;
}

// One stored row with every quantity kept as text, so expectations compare the exact digits
// written.
struct Linha
{
    QString tipo;
    QDateTime chegada;
    QString competencia, amb, internacoes, consolidados, total, lidos, inseridos;
};

} // namespace

class EstatisticaRemessaTest : public BancoTeste
{
protected:
    // Each test gets a newly created database after the base set-up.
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
    }

    std::vector<Linha> linhas()
    {
        // Ordered by type, so an export row 'E' comes before an import row 'I'.
        db::Query q(conexao(), QStringLiteral("select * from TB_REMESSA_ESTATISTICA "
                                              "where NU_REMESSA = '1234567201305' "
                                              "order by TP_REMESSA"));
        q.exec();
        std::vector<Linha> r;
        while (q.next())
            r.push_back({q.value("TP_REMESSA").toString(),
                         q.value("DT_CHEGADA_REMESSA").toDateTime(),
                         q.value("DT_COMPETENCIA").toString(), q.value("QT_AT_AMB").toString(),
                         q.value("QT_AT_INT").toString(), q.value("QT_AT_CON").toString(),
                         q.value("QT_TOT_AT").toString(), q.value("QT_REG_LIDOS").toString(),
                         q.value("QT_REG_INSERIDOS").toString()});
        return r;
    }
};

TEST_F(EstatisticaRemessaTest, ExportingTwiceKeepsOneRowWithTheSecondRun)
{
    const QDateTime primeira(QDate(2013, 6, 3), QTime(9, 15, 0));
    const QDateTime segunda(QDate(2013, 6, 4), QTime(14, 25, 1, 789));
    GravaEstatisticaRemessa(conexao(), execucao(3, 2, 40, 10), QStringLiteral("E"), primeira);
    // The same remittance and type a second time: the first row is replaced, not added to.
    GravaEstatisticaRemessa(conexao(), execucao(5, 4, 60, 12), QStringLiteral("E"), segunda);

    const std::vector<Linha> r = linhas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].tipo, "E");
    EXPECT_EQ(r[0].chegada, QDateTime(QDate(2013, 6, 4), QTime(14, 25, 1))); // whole seconds
    EXPECT_EQ(r[0].competencia, "201305");
    EXPECT_EQ(r[0].amb, "5");
    EXPECT_EQ(r[0].internacoes, "4");
    EXPECT_EQ(r[0].consolidados, "60");
    EXPECT_EQ(r[0].total, "69");
    EXPECT_EQ(r[0].lidos, "12");
    EXPECT_EQ(r[0].inseridos, "12");
}

// Quantities of six digits on thousands of lines add up past what an int holds: the sums
// are whole in the row.
TEST_F(EstatisticaRemessaTest, SumsBeyondTwoThousandMillionAreKeptWhole)
{
    // 999999 × 2148 = 2147997852 and 2200 × 999999 = 2199997800, each past 2147483647; adding the
    // 7 internations gives a total of 4347995659.
    const qint64 consolidados = 2200LL * 999999;
    GravaEstatisticaRemessa(conexao(), execucao(999999LL * 2148, 7, consolidados, 4355),
                            QStringLiteral("I"), QDateTime(QDate(2013, 6, 3), QTime(9, 0)));
    const std::vector<Linha> r = linhas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].amb, "2147997852");
    EXPECT_EQ(r[0].consolidados, "2199997800");
    EXPECT_EQ(r[0].total, "4347995659");
}

TEST_F(EstatisticaRemessaTest, ExportThenImportGivesOneRowOfEachTypeAndTheImportSkipsItsHeader)
{
    // The export keeps its 100 lines read, with a total of 1 + 50 + 49 = 100.
    GravaEstatisticaRemessa(conexao(), execucao(1, 50, 49, 100), QStringLiteral("E"));
    // The file of that export: a header and 100 records, 101 lines.
    GravaEstatisticaRemessa(conexao(), execucao(1, 50, 49, 101), QStringLiteral("I"));

    const std::vector<Linha> r = linhas();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].tipo, "E");
    EXPECT_EQ(r[0].lidos, "100");
    EXPECT_EQ(r[1].tipo, "I");
    // The import stores 100 read out of the 101 given, one line being the header, while the
    // inserted count keeps all 101.
    EXPECT_EQ(r[1].lidos, "100");
    EXPECT_EQ(r[1].inseridos, "101");
    EXPECT_EQ(r[1].total, "100");
}

TEST_F(EstatisticaRemessaTest, OnlyARunWithoutErrorsThatCountedSomethingIsRecorded)
{
    struct Caso
    {
        const char* nome;
        EstadoRemessa estado;
        bool grava;
    };
    EstadoRemessa comErro = execucao(1, 1, 1, 3);
    // A nonzero ErroRemessa marks the run as having invalid records.
    comErro.ErroRemessa = 1;
    const Caso casos[] = {
        {"a good run", execucao(1, 1, 1, 3), true},
        {"a run with invalid records", comErro, false},
        {"nothing read", execucao(1, 1, 1, 0), false},
        {"nothing counted (a month without movement)", execucao(0, 0, 0, 3), false},
    };
    // Each case starts from an empty table. RegistraEstatisticaRemessa returns true even when it
    // records nothing, so only the row count tells the cases apart.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("delete from TB_REMESSA_ESTATISTICA"));
        EXPECT_TRUE(RegistraEstatisticaRemessa(conexao(), c.estado, QStringLiteral("E"), user));
        EXPECT_EQ(linhas().size(), c.grava ? 1u : 0u);
    }
    // No case, whether recorded or skipped, shows a message.
    EXPECT_TRUE(user.mensagens.isEmpty());
}

TEST_F(EstatisticaRemessaTest, ADatabaseRefusalIsShownAndStopsTheCaller)
{
    EstadoRemessa e = execucao(1, 1, 1, 3);
    e.NuRemessa = QStringLiteral("12345678201305"); // longer than the column
    // A refused insert returns false, with exactly one message shown.
    EXPECT_FALSE(RegistraEstatisticaRemessa(conexao(), e, QStringLiteral("I"), user));
    EXPECT_EQ(user.textos(), QStringList{QStringLiteral("Erro na importação")});
}

TEST(ValorPesquisaCompetencia, YearThenMonthOfTheMaskedText)
{
    // The masked text MM/YYYY becomes YYYY followed by MM, with blanks kept: '05/2013' gives
    // 201305.
    EXPECT_EQ(ValorPesquisaCompetencia(QStringLiteral("05/2013")), "201305");
    EXPECT_EQ(ValorPesquisaCompetencia(QStringLiteral("  /2013")), "2013  ");
    EXPECT_EQ(ValorPesquisaCompetencia(QStringLiteral("05/    ")), "    05");
}

TEST_F(EstatisticaRemessaTest, ConsultationListsOneTypeOfOneCompetence)
{
    // Every row counts 1, 1 and 1; only the competence, the type and the lines read differ, so the
    // read count tells which row came back.
    auto grava = [this](const char* ano, const char* mes, const char* tipo, int lidos) {
        EstadoRemessa e = execucao(1, 1, 1, lidos);
        e.defineRemessa(QStringLiteral("1234567"), QLatin1String(ano), QLatin1String(mes));
        GravaEstatisticaRemessa(conexao(), e, QLatin1String(tipo));
    };
    grava("2013", "05", "E", 10);
    grava("2013", "05", "I", 20);
    grava("2013", "06", "I", 30);
    grava("2012", "05", "I", 40);

    struct Caso
    {
        const char* texto;
        int tag;
        QStringList remessas;
    };
    // Tag 0 selects imports and tag 1 exports. The May import was given 20 lines and is stored
    // with 19. June 2013 has only an import, so the export tag finds nothing there.
    const Caso casos[] = {
        {"05/2013", 0, {"1234567201305"}},
        {"05/2013", 1, {"1234567201305"}},
        {"06/2013", 1, {}},
        {"  /2013", 0, {}}, // a blank month is a prefix with its blanks: nothing
        {"05/    ", 0, {}},
        {"07/2013", 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " tag " + std::to_string(c.tag));
        const auto r = ConsultaEstatisticas(
            conexao(), ValorPesquisaCompetencia(QLatin1String(c.texto)), c.tag);
        QStringList remessas;
        for (const LinhaEstatistica& l : r) {
            remessas << l.NU_REMESSA;
            // Every row returned is of the requested type and carries that type's stored read
            // count.
            EXPECT_EQ(l.TP_REMESSA, c.tag == 0 ? "I" : "E");
            EXPECT_EQ(l.QT_REG_LIDOS, c.tag == 0 ? "19" : "10");
        }
        EXPECT_EQ(remessas, c.remessas);
    }
    // A four-character value is a prefix: the whole year, in competence order.
    const auto ano = ConsultaEstatisticas(conexao(), QStringLiteral("2013"), 0);
    ASSERT_EQ(ano.size(), 2u);
    // Ordered by competence: May comes before June.
    EXPECT_EQ(ano[0].DT_COMPETENCIA, "201305");
    EXPECT_EQ(ano[1].DT_COMPETENCIA, "201306");
}

TEST_F(EstatisticaRemessaTest, YearOfRemittancesAddsUpEachTypeAndLeavesMissingMonthsEmpty)
{
    const auto grava = [&](const char* treg, const char* ano, const char* mes, int amb, int in,
                           int con, const char* tipo) {
        // Lines read are the sum of the three counts.
        EstadoRemessa e = execucao(amb, in, con, amb + in + con);
        e.defineRemessa(QLatin1String(treg), QLatin1String(ano), QLatin1String(mes));
        GravaEstatisticaRemessa(conexao(), e, QLatin1String(tipo));
    };
    grava("1234567", "2013", "05", 3, 2, 10, "E");
    grava("1234567", "2013", "05", 3, 1, 10, "I");
    grava("7654321", "2013", "05", 1, 0, 0, "E"); // another establishment code adds up
    grava("1234567", "2012", "07", 4, 4, 4, "E");
    grava("1234567", "2012", "05", 9, 9, 9, "E"); // thirteen months back: outside

    // The latest competence that has a stored row, given as the first day of its month.
    EXPECT_EQ(UltimaCompetenciaRemessa(conexao()), QDate(2013, 5, 1));
    const std::vector<MesRemessas> ano = RemessasDozeMeses(conexao(), QDate(2013, 5, 1));
    ASSERT_EQ(ano.size(), 12u);
    // Twelve months ending at the given one, running from June 2012 to May 2013.
    EXPECT_EQ(ano.front().mes, QDate(2012, 6, 1));
    const MesRemessas& maio = ano.back();
    EXPECT_EQ(maio.mes, QDate(2013, 5, 1));
    EXPECT_TRUE(maio.exportada.presente);
    // May's export sums both establishments: 3 + 1 ambulatory, 2 + 0 internations and 10 + 0
    // consolidated, 16 in all.
    EXPECT_EQ(maio.exportada.ambulatoriais, 4);
    EXPECT_EQ(maio.exportada.internacoes, 2);
    EXPECT_EQ(maio.exportada.consolidados, 10);
    EXPECT_EQ(maio.exportada.total, 16);
    EXPECT_EQ(maio.importada.internacoes, 1);
    // The import total is 3 + 1 + 10 = 14.
    EXPECT_EQ(maio.importada.total, 14);
    // Index 1 is July 2012, one month after the first entry.
    const MesRemessas& julho = ano[1];
    EXPECT_EQ(julho.mes, QDate(2012, 7, 1));
    EXPECT_EQ(julho.exportada.total, 12);
    EXPECT_FALSE(julho.importada.presente);
    // Only May's export, May's import and July's export are present, 3 in all; the May 2012 row
    // lies outside the window.
    int presentes = 0;
    for (const MesRemessas& m : ano)
        presentes += m.exportada.presente + m.importada.presente;
    EXPECT_EQ(presentes, 3);
}
