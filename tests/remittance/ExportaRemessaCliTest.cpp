/*
 * Runs the command-line program as a child process against a test database and judges it by its
 * exit code, its console output and the files it leaves. The fixture's cli() closes the test's own
 * connection for each run and reopens it afterwards, so tests can insert rows, run the program and
 * query again. The tests cover exporting and validating a competence, a run killed at a chosen
 * moment through ORVA01_INTERROMPE, and the permissions of written files and folders. They also
 * cover a progress line that appears only when output goes to a terminal.
 */
#include "remittance/ArquivoTexto.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ExportaRemessaCliTest : public BancoTeste
{
protected:
    // Runs orva01-cli with the test's program folder; the test's own connection is closed
    // meanwhile, as the embedded engine keeps the file to one process.
    // pastaAtual: the child's working folder; interrompe: the moment at which the child kills
    // itself (ORVA01_INTERROMPE), -1 being returned when it did.
    int cli(const QStringList& args, const QString& pastaAtual = QString(),
            const QString& programa = t(ORVA_CLI), const QString& interrompe = QString())
    {
        // Reopened once the child ends, so the test can query the database between runs.
        conexao().fecha();
        QProcess p;
        if (!pastaAtual.isEmpty())
            p.setWorkingDirectory(pastaAtual);
        // The child inherits the whole environment; the interruption variable is added only when a
        // moment is given.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        if (!interrompe.isEmpty())
            ambiente.insert(t("ORVA01_INTERROMPE"), interrompe);
        p.setProcessEnvironment(ambiente);
        p.start(programa, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        // Standard output and error are joined into one text, output first, so checks do not
        // depend on which stream a line went to.
        saidaPadrao = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        conexao().garanteAberta();
        // A crash, including the child killing itself, gives -1 instead of an exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString saidaPadrao;
};

TEST_F(ExportaRemessaCliTest, ExitCodeIsZeroOnlyWhenTheFileWasWritten)
{
    criaBanco();
    executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL')"));
    executa(t("insert into DORV200 (PRONT, NOME, UF) values ('P1', 'AN', 'SP')"));
    executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, CO_MODALIDADE) "
              "values (1, 'P1', '2013/05/02', '2013/05/03', '01')"));
    const QString saida = QDir(pasta()).filePath(t("saida"));
    QDir().mkpath(saida);
    const QString erros = QDir(pasta()).filePath(t("erros.txt"));

    // May has a record that validation rejects: exit 1, nothing in the output folder, and the
    // patient listed in the error file, while the backup message is still printed.
    EXPECT_EQ(cli({t("exporta-remessa"), t("--competencia"), t("052013"), t("--saida"), saida,
                   t("--erros"), erros}),
              1)
        << saidaPadrao.toStdString();
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    const QStringList listagem = remittance::LeLinhas(erros);
    EXPECT_TRUE(listagem.contains(t("    P1 - AN"))) << listagem.join(u'\n').toStdString();
    EXPECT_TRUE(saidaPadrao.contains(t("Foi gerado um Backup da base")));

    // April has nothing: a file without movement is written.
    EXPECT_EQ(cli({t("exporta-remessa"), t("--competencia"), t("042013"), t("--saida"), saida}), 0)
        << saidaPadrao.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(saida).filePath(t("1234567201304.RVA"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(saida).filePath(t("1234567201304.ZIP"))));

    // A competence of a year alone, without the month, is refused with exit 1.
    EXPECT_EQ(cli({t("exporta-remessa"), t("--competencia"), t("2013")}), 1);
}

// Owner read and write, and nothing else.
constexpr auto SO_DONO = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QFileDevice::Permissions modo(const QString& caminho)
{
    // Qt's User bits describe the current user and repeat the owner's bits; removing them leaves
    // owner, group and other bits, so SO_DONO means no access for anyone but the owner.
    return QFile::permissions(caminho)
           & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

QStringList restos(const QString& pasta)
{
    // Partial files start with a dot, so QDir::Hidden is needed to list them.
    return QDir(pasta).entryList({t(".orva-parcial.*")}, QDir::Files | QDir::Hidden);
}

QStringList finais(const QString& pasta, const char* filtro)
{
    // Without QDir::Hidden, the dot-named partial files stay out of this list.
    return QDir(pasta).entryList({t(filtro)}, QDir::Files);
}

TEST_F(ExportaRemessaCliTest, KilledWhileWritingArchiveOrBackupLeavesNoFileUnderItsName)
{
    criaBanco();
    executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL')"));
    const QString saida = QDir(pasta()).filePath(t("saida"));
    QDir().mkpath(saida);
    const QString backups = QDir(pasta()).filePath(t("Backups"));
    const QStringList exporta{t("exporta-remessa"), t("--competencia"), t("042013"), t("--saida"),
                              saida};

    // Killed while libzip writes the archive: the remittance file is whole, no archive.
    EXPECT_EQ(cli(exporta, QString(), t(ORVA_CLI), t("zip-gravando")), -1)
        << saidaPadrao.toStdString();
    EXPECT_EQ(finais(saida, "*"), QStringList{t("1234567201304.RVA")});
    // The archive exists only as a partial file.
    EXPECT_FALSE(restos(saida).isEmpty());

    // Killed while the database is backed up: the archive is there and the previous run's
    // leftovers are gone; no backup under a final name.
    EXPECT_EQ(cli(exporta, QString(), t(ORVA_CLI), t("backup-gravando")), -1)
        << saidaPadrao.toStdString();
    EXPECT_EQ(finais(saida, "*"), (QStringList{t("1234567201304.RVA"), t("1234567201304.ZIP")}));
    EXPECT_TRUE(restos(saida).isEmpty()) << restos(saida).join(u' ').toStdString();
    EXPECT_TRUE(finais(backups, "*.gbk").isEmpty());
    // The backup in progress exists only as a partial file.
    EXPECT_FALSE(restos(backups).isEmpty());

    // A whole run: every file in place, readable by its owner only, no leftovers.
    ASSERT_EQ(cli(exporta), 0) << saidaPadrao.toStdString();
    EXPECT_TRUE(restos(backups).isEmpty()) << restos(backups).join(u' ').toStdString();
    const QStringList gbk = finais(backups, "*.gbk");
    ASSERT_EQ(gbk.size(), 1);
    const QString protocolos = QDir(pasta()).filePath(t("Protocolos"));
    const QStringList pdfs = finais(protocolos, "*.pdf");
    ASSERT_FALSE(pdfs.isEmpty());
    // The backup, the report, the remittance file and the archive are each owner read-write only.
    for (const QString& arquivo :
         {QDir(backups).filePath(gbk.first()), QDir(protocolos).filePath(pdfs.first()),
          QDir(saida).filePath(t("1234567201304.RVA")),
          QDir(saida).filePath(t("1234567201304.ZIP"))})
        EXPECT_EQ(modo(arquivo), SO_DONO) << arquivo.toStdString();
    for (const QString& pastaCriada : {backups, protocolos})
        EXPECT_EQ(modo(pastaCriada), SO_DONO | QFileDevice::ExeOwner) << pastaCriada.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(backups).filePath(gbk.first())).size() > 0);
}

TEST_F(ExportaRemessaCliTest, ValidationExitsZeroOnlyForAMonthThatWouldBeAccepted)
{
    criaBanco();
    executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL')"));
    executa(t("insert into DORV200 (PRONT, NOME, UF) values ('P1', 'AN', 'SP')"));
    executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, CO_MODALIDADE) "
              "values (1, 'P1', '2013/05/02', '2013/05/03', '01')"));
    const QString atual = QDir(pasta()).filePath(t("atual"));
    QDir().mkpath(atual);
    const QString erros = QDir(pasta()).filePath(t("erros.txt"));

    // Validation runs with its own working folder to show that it writes nothing there, makes no
    // backup and creates no Backups folder.
    EXPECT_EQ(
        cli({t("valida-remessa"), t("--competencia"), t("052013"), t("--erros"), erros}, atual), 1)
        << saidaPadrao.toStdString();
    EXPECT_TRUE(remittance::LeLinhas(erros).contains(t("    P1 - AN")));
    EXPECT_TRUE(saidaPadrao.contains(t("NÃO seria aceita")));
    EXPECT_FALSE(saidaPadrao.contains(t("Backup")));
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta()).filePath(t("Backups"))));
    EXPECT_TRUE(QDir(atual).isEmpty());

    EXPECT_EQ(cli({t("valida-remessa"), t("--competencia"), t("042013")}, atual), 0)
        << saidaPadrao.toStdString();
    EXPECT_TRUE(QDir(atual).isEmpty());
    // Month 13 is refused.
    EXPECT_EQ(cli({t("valida-remessa"), t("--competencia"), t("132013")}), 1);
}

TEST_F(ExportaRemessaCliTest, ProgressLineOnlyOnATerminal)
{
    criaBanco();
    executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL')"));
    executa(t("insert into DORV200 (PRONT, NOME, UF) values ('P1', 'AN', 'SP')"));
    for (int id = 1; id <= 3; ++id)
        executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, CO_MODALIDADE) "
                  "values (%1, 'P1', '2013/05/02', '2013/05/03', '01')")
                    .arg(id));
    const QStringList valida{t("valida-remessa"), t("--competencia"), t("052013")};

    // Into a pipe: the messages and blocks only.
    EXPECT_EQ(cli(valida), 1);
    EXPECT_FALSE(saidaPadrao.contains(u'\r')) << saidaPadrao.toStdString();
    EXPECT_FALSE(saidaPadrao.contains(t("Progresso"))) << saidaPadrao.toStdString();

    // On a terminal (script gives the command one): one line rewritten in place, ended
    // before the listing that follows it.
    EXPECT_EQ(
        cli({t("-qec"), QString::fromUtf8(ORVA_CLI) + u' ' + valida.join(u' '), t("/dev/null")},
            QString(), t("script")),
        1);
    // \033[K clears the rest of the terminal line, so a shorter rewrite leaves no trailing
    // characters.
    const QString linha = t("\r  Progresso da Validação: 3/3 (100 %)\033[K");
    EXPECT_TRUE(saidaPadrao.contains(linha + t("\r\n"))) << saidaPadrao.toStdString();
    // 1 of 3 shows as 33 %.
    EXPECT_TRUE(saidaPadrao.contains(t("\r  Progresso da Validação: 1/3 (33 %)")));
    EXPECT_EQ(saidaPadrao.count(t("/3 (")), 4); // 0, 1, 2 and 3 of 3
}

} // namespace
