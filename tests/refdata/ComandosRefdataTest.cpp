/*
 * Runs the orva01-cli executable as a separate process against the test's database and checks the
 * exit code and printed text of the reference-table commands. Exit code 0 means the table was
 * replaced, 1 means the input was refused and the table was left as it was, and 2 means a required
 * argument is missing. The fixture keeps the combined output of the last run in `saida` so the
 * test can check messages after each run.
 */
#include "remittance/ArquivoTexto.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ComandosRefdataTest : public BancoTeste
{
protected:
    // Runs orva01-cli with the test's program folder; the test's own connection is closed
    // meanwhile, as the embedded engine keeps the file to one process.
    int cli(const QStringList& args)
    {
        conexao().fecha();
        QProcess p;
        p.start(t(ORVA_CLI), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        // Reopened so that the `escalar` checks after each run read what the tool left.
        conexao().garanteAberta();
        // A crash returns -1, which never equals the 0, 1 or 2 the test expects.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString caminho = QDir(pasta()).filePath(nome);
        remittance::GravaLinhas(caminho, linhas);
        return caminho;
    }
    QString saida;
};

TEST_F(ComandosRefdataTest, ExitCodeIsZeroOnlyWhenTheTableWasReplaced)
{
    criaBanco();
    // This row must be gone after a replacement: the count must be 2, not 3.
    executa(t("insert into DKPL150 (CID10, DESCR) values ('Z999', 'ANTIGO')"));
    // Each line is a four-character code, a description padded to 100 characters, and two more
    // characters.
    const QString bom =
        arquivo(t("tb_cid.txt"), {t("A000") + t("COLERA").leftJustified(100) + t("2I"),
                                  t("A001") + t("OUTRA").leftJustified(100) + t("0I")});
    EXPECT_EQ(cli({t("atualiza-cid"), bom}), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(t("DKPL150: 2 linhas gravadas"))) << saida.toStdString();
    EXPECT_EQ(escalar(t("select count(*) from DKPL150")).toInt(), 2);

    const QString ruim = arquivo(
        t("cid_ruim.txt"), {t("A000") + t("COLERA").leftJustified(100) + t("2I"), t("A001 CURTA")});
    EXPECT_EQ(cli({t("atualiza-cid"), ruim}), 1);
    EXPECT_TRUE(saida.contains(t("Arquivo cid_ruim.txt, linha 2:"))) << saida.toStdString();
    EXPECT_EQ(escalar(t("select count(*) from DKPL150")).toInt(), 2);

    const QString adesao = arquivo(t("adesao.txt"), {t("cabecalho")});
    EXPECT_EQ(cli({t("atualiza-adesao"), adesao}), 1);
    EXPECT_TRUE(saida.contains(t("Arquivo não encontrado TERMOSADESAOTREG.TXT")));
    EXPECT_EQ(cli({t("atualiza-procedimentos"), QDir(pasta()).filePath(t("nada"))}), 1);
    // With no file argument the tool exits with 2, which is kept apart from the 1 for refused
    // input.
    EXPECT_EQ(cli({t("atualiza-municipios")}), 2);
    EXPECT_EQ(cli({t("atualiza-operadoras"), t("--help")}), 0);
}

} // namespace
