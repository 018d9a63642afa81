/*
 * Fills a test database with a generated month and checks the generator and the export against
 * each other. Each test starts from a fresh database holding the reference tables and a default
 * establishment. It then generates attendances and consolidated rows with the given options.
 * Finally it either compares the generated rows as text, or exports the month with silent
 * interaction and reads the counters and failure listings collected.
 */
#include "db/Query.h"
#include "gerador/GeradorMes.h"
#include "remittance/ExportaRemessa.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"
#include "validation/MensagemErro.h"
#include "validation/TValidaCampos.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The small consistent extract of the official tables when it is there; generated tables
// otherwise. Few municipalities keep each database quick to fill.
const gerador::Referencias& referencias()
{
    // A function-local static, so the reference data is read once and shared by every test in the
    // process.
    static const gerador::Referencias r = gerador::carregaReferencias(
        t(ORVA_REFDATA_DIR "/samples-2022-06"),
        t(ORVA_REFDATA_DIR "/health-plan-operators/operadoras.txt"), 7, 60);
    return r;
}

class GeradorMesTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The database must exist before the reference tables and the establishment are written
        // into it.
        criaBanco();
        estabelecimento = gerador::estabelecimentoPadrao(referencias());
        gerador::gravaReferencias(conexao(), referencias(), estabelecimento);
    }

    gerador::ResumoMes gera(const gerador::OpcoesMes& opcoes)
    {
        return gerador::geraMes(conexao(), referencias(), estabelecimento, opcoes);
    }

    // Every row of the month, as text, in a fixed order.
    QStringList conteudo()
    {
        QStringList linhas;
        // Each table is ordered on its key columns, so two runs with equal data give equal lists
        // whatever order the database returns rows in.
        for (const char* sql :
             {"select * from DORV200 order by PRONT",
              "select * from DORV300 order by ID_INTERNACAO",
              "select * from TB_A_CONSOLIDADO order by CO_PROCEDIMENTO, FONTE_REMU, REG_OPS"}) {
            db::Query q(conexao(), t(sql));
            q.exec();
            while (q.next()) {
                QStringList campos;
                for (int c = 0; c < q.columnCount(); ++c)
                    campos.append(q.value(c).toString());
                linhas.append(campos.join(u'|'));
            }
        }
        return linhas;
    }

    remittance::ResultadoExportacao exporta(gerador::InteracaoSilenciosa& silencio)
    {
        // The remittance file is written inside the test's own folder.
        silencio.arquivoGravacao = QDir(pasta()).filePath(t("mes.RVA"));
        TValidaCampos valida(conexao());
        valida.defineUsuario(&silencio);
        remittance::ContextoExportacao cx{conexao(), valida, silencio, estado, pasta()};
        return remittance::ExportaRemessa(cx, t("062022"));
    }

    gerador::Estabelecimento estabelecimento;
    EstadoRemessa estado;
};

TEST_F(GeradorMesTest, SameSeedGivesTheSameMonthAndAnotherSeedAnother)
{
    gerador::OpcoesMes opcoes;
    opcoes.semente = 42;
    opcoes.atendimentos = 60;
    opcoes.consolidados = 8;
    gera(opcoes);
    const QStringList primeiro = conteudo();
    ASSERT_FALSE(primeiro.isEmpty());

    // Only the month's rows are deleted; the reference tables stay, so the second generation
    // starts from the same state.
    for (const char* tabela : {"DORV200", "DORV300", "TB_A_CONSOLIDADO"})
        executa(t("delete from ") + t(tabela));
    gera(opcoes);
    EXPECT_EQ(conteudo(), primeiro);

    for (const char* tabela : {"DORV200", "DORV300", "TB_A_CONSOLIDADO"})
        executa(t("delete from ") + t(tabela));
    opcoes.semente = 43;
    gera(opcoes);
    // A different seed must change at least one row of the generated month.
    EXPECT_NE(conteudo(), primeiro);
}

TEST_F(GeradorMesTest, ValidMonthIsExportedWithoutAnyFailureAndTheCountsOfItsSummary)
{
    gerador::OpcoesMes opcoes;
    opcoes.atendimentos = 150;
    opcoes.consolidados = 12;
    const gerador::ResumoMes resumo = gera(opcoes);
    ASSERT_GT(resumo.internacoes, 0);
    ASSERT_GT(resumo.ambulatoriais, 0);

    gerador::InteracaoSilenciosa silencio;
    const remittance::ResultadoExportacao r = exporta(silencio);
    // Any listing means some check failed. GoogleTest evaluates the streamed message only when the
    // assertion fails, so first() is never called on an empty list.
    ASSERT_TRUE(silencio.listagens.isEmpty())
        << silencio.listagens.first().join(u'\n').toStdString();
    EXPECT_TRUE(r.arquivoGravado);
    EXPECT_EQ(estado.ErroRemessa, 0);
    EXPECT_EQ(estado.QtAtInt, resumo.internacoes);
    EXPECT_EQ(estado.QtAtAmb, resumo.quantidadeAmbulatorial);
    EXPECT_EQ(estado.QtAtCon, resumo.quantidadeConsolidada);
    // Records read count both attendances and consolidated rows: 150 + 12 = 162.
    EXPECT_EQ(estado.QtRegLidos, 150 + 12);
}

TEST_F(GeradorMesTest, InvalidFractionFailsExactlyTheChecksItNames)
{
    gerador::OpcoesMes opcoes;
    opcoes.atendimentos = 120;
    opcoes.consolidados = 12;
    opcoes.fracaoInvalida = 0.2;
    const gerador::ResumoMes resumo = gera(opcoes);
    // The generator reports each defect it injected, with the code of the check it should trip.
    ASSERT_GE(resumo.defeitos.size(), 4);

    QMap<QString, int> esperado;
    for (const gerador::Defeito& d : resumo.defeitos)
        ++esperado[d.codigo];
    // esperado maps each defect code to how many times it was injected.
    ASSERT_GE(esperado.size(), 3) << "the defects should be of several kinds";

    gerador::InteracaoSilenciosa silencio;
    const remittance::ResultadoExportacao r = exporta(silencio);
    EXPECT_FALSE(r.arquivoGravado);
    ASSERT_EQ(silencio.listagens.size(), 1);

    // Each failure shows its catalogue message on a line of its own.
    QMap<QString, int> listado;
    // Joining and splitting again turns every listing entry into separate lines, even entries that
    // span several.
    for (const QString& linha : silencio.listagens.first().join(u'\n').split(u'\n')) {
        for (int c = 1; c <= 99; ++c) {
            // Tries every two-digit code, zero-padded, so c = 5 gives "05".
            const QString codigo = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
            const QString mensagem = MensagemErro(codigo);
            // An empty message means the code has no catalogue entry, and a line counts only when
            // it is four blanks followed by exactly that message.
            if (!mensagem.isEmpty() && linha == t("    ") + mensagem)
                ++listado[codigo];
        }
    }
    // Per-code counts must match exactly, so each injected defect must be listed once, and no
    // failure may appear that was not injected.
    EXPECT_EQ(listado, esperado);
}

} // namespace
