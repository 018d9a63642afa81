/*
 * Runs the command-line maintenance program ORVA_CLI as a child process, with stdout and stderr
 * merged. Each call is checked by exit code and output text. In sequence, the test makes backups
 * into a given folder, into the default Backups folder and into a missing folder. It removes a
 * month, tries invalid arguments, then restores into a new file and over the configured database.
 */
#include "db/Query.h"
#include "maintenance/Povoamento.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ManutencaoCliTest : public BancoTeste
{
protected:
    struct Saida
    {
        int codigo;
        QString texto;
    };
    // Waits at most 120 seconds. A timeout is recorded as a failure, but the exit code and output
    // are still read and returned.
    Saida roda(const QStringList& args)
    {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(QStringLiteral(ORVA_CLI), args);
        EXPECT_TRUE(cli.waitForFinished(120000));
        return {cli.exitCode(), QString::fromLocal8Bit(cli.readAll())};
    }
};

TEST_F(ManutencaoCliTest, BackupRestoreAndRemovalWithTheirExitCodes)
{
    criaBanco();
    povoa(conexao());
    // The fixture's connection is closed before each CLI run that follows one of its queries.
    conexao().fecha();

    const QString destino = QDir(pasta()).filePath(QStringLiteral("destino"));
    QDir().mkdir(destino);
    Saida s = roda({QStringLiteral("backup"), QStringLiteral("--destino"), destino});
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QStringLiteral("writing data for table DORV300")));
    // Exactly one file matching ORVA01_*.gbk in the chosen folder.
    const QStringList backups = QDir(destino).entryList({QStringLiteral("ORVA01_*.gbk")});
    ASSERT_EQ(backups.size(), 1);
    const QString gbk = QDir(destino).filePath(backups.first());

    // Default folder: Backups in the program folder.
    EXPECT_EQ(roda({QStringLiteral("backup")}).codigo, 0);
    EXPECT_EQ(QDir(QDir(pasta()).filePath(QStringLiteral("Backups")))
                  .entryList({QStringLiteral("ORVA01_*.gbk")})
                  .size(),
              1);
    EXPECT_EQ(roda({QStringLiteral("backup"), QStringLiteral("--destino"),
                    QDir(pasta()).filePath(QStringLiteral("falta"))})
                  .codigo,
              1);

    // Of povoa's 3 DORV300 rows, 2 belong to 05/2013, so 1 remains. The restore below brings the
    // count back to 3.
    EXPECT_EQ(roda({QStringLiteral("remove-competencia"), QStringLiteral("052013")}).codigo, 0);
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV300")).toInt(), 1);
    conexao().fecha();
    // A month numbered 00 and a missing argument both give exit code 2, while a failed backup or
    // restore gives 1.
    EXPECT_EQ(roda({QStringLiteral("remove-competencia"), QStringLiteral("002013")}).codigo, 2);
    EXPECT_EQ(roda({QStringLiteral("remove-competencia")}).codigo, 2);

    // Into a new file, then over the configured database: the month is back.
    const QString novo = QDir(pasta()).filePath(QStringLiteral("NOVO.FDB"));
    s = roda({QStringLiteral("restaura"), gbk, QStringLiteral("--banco"), noServidor(novo)});
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(QFileInfo::exists(novo));
    s = roda({QStringLiteral("restaura"), gbk});
    ASSERT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(t("Restauração Efetuada com Sucesso")));
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV300")).toInt(), 3);
    conexao().fecha();

    // A missing backup file gives exit 1 and a "not changed" message, and the database keeps its 3
    // rows.
    s = roda({QStringLiteral("restaura"), QDir(pasta()).filePath(QStringLiteral("falta.gbk"))});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.texto.contains(t("não foi alterado"))) << s.texto.toStdString();
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV300")).toInt(), 3);
}

} // namespace
