/*
 * Exercises backup and restore against a database that each test builds and fills. The fixture
 * writes Backup.gbk in the test folder through the service account. It compares databases through
 * fotografa pictures: row counts and order-free checksums of every user table. The restore cases
 * cover a new file, the configured file while the program is connected, a file open in another
 * program, bad or truncated backups, and leftovers named with the .anterior suffix. Most tests end
 * by listing the folder's database and backup files, which proves no temporary or set-aside file
 * stayed behind. NomeParaServico is checked on its own against a table of chosen and configured
 * names.
 */
#include "db/Conexao.h"
#include "db/Query.h"
#include "maintenance/BackupRestauracao.h"
#include "maintenance/FalhaOperacao.h"
#include "maintenance/FotoBanco.h"
#include "maintenance/Povoamento.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace maintenance;

namespace {

// The inode identifies the file itself, not its name. The same inode before and after means the
// database file was never replaced by a rename.
ino_t inode(const QString& caminho)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(caminho).constData(), &st);
    return st.st_ino;
}

class BackupRestauracaoTest : public BancoTeste
{
protected:
    // povoa fills the new database, so DORV300 and TB_REMESSA_ESTATISTICA hold rows before any
    // backup. The first test asserts this.
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        povoa(conexao());
    }

    // The service user and password from the connection parameters. Every FazBackup and
    // ExecutaBackup call here uses them.
    db::ContaServico conta() const
    {
        return {parametros().usuarioServicos(), parametros().senhaServicos()};
    }
    QString arquivo(const QString& nome) const { return QDir(pasta()).filePath(nome); }
    // A copy of the fixture's parameters with only Database changed, used to open a restored file
    // at another path.
    db::ParametrosConexao parametrosDe(const QString& banco) const
    {
        db::ParametrosConexao p = parametros();
        p.define(QStringLiteral("Database"), banco);
        return p;
    }
    // Always the same path, so a later backup in the same test goes over this one.
    QString backup()
    {
        return FazBackup(database(), arquivo(QStringLiteral("Backup.gbk")), conta());
    }
    // What is in the program folder besides the settings: no temporary or set-aside file
    // may stay behind.
    QStringList arquivosDaPasta() const
    {
        // The trailing * also catches suffixed names such as TESTE.FDB.anterior. Sorting by name
        // makes the expected lists alphabetical.
        return QDir(pasta()).entryList({QStringLiteral("*.FDB*"), QStringLiteral("*.gbk*")},
                                       QDir::Files, QDir::Name);
    }
};

TEST_F(BackupRestauracaoTest, BackupThenRestoreIntoANewFileReproducesEveryRow)
{
    const FotoBanco antes = fotografa(parametros());
    ASSERT_GT(antes.value(QStringLiteral("DORV300")).linhas, 0);
    ASSERT_GT(antes.value(QStringLiteral("TB_REMESSA_ESTATISTICA")).linhas, 0);

    // The log callback receives each line the backup produces. Only its joined text is checked,
    // for the DORV300 table name.
    QStringList logBackup;
    const QString gbk = FazBackup(database(), arquivo(QStringLiteral("Backup.gbk")), conta(),
                                  [&](const QString& linha) { logBackup.append(linha); });
    EXPECT_EQ(gbk, arquivo(QStringLiteral("Backup.gbk")));
    // The backup file must give no read or write access to group or others.
    EXPECT_FALSE(QFileInfo(gbk).permissions()
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther));
    EXPECT_TRUE(logBackup.join(u'\n').contains(QStringLiteral("DORV300")));

    QStringList logRestauracao;
    const QString novo = arquivo(QStringLiteral("NOVO.FDB"));
    // No program connection is passed, since nothing holds the new file open.
    Restaura(gbk, noServidor(novo), parametros(), nullptr,
             [&](const QString& linha) { logRestauracao.append(linha); });
    EXPECT_FALSE(logRestauracao.isEmpty());
    EXPECT_EQ(fotografa(parametrosDe(noServidor(novo))), antes);
    // Exactly these three files, so the restore left no temporary file beside NOVO.FDB.
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("NOVO.FDB"),
                           QStringLiteral("TESTE.FDB")}));
    // A server creates its files as its own account, with the permissions it chooses.
    if (!peloServidor()) {
        EXPECT_FALSE(QFileInfo(novo).permissions()
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    // The restore's own settings: page size 4096.
    db::Conexao c;
    c.abre(parametrosDe(noServidor(novo)));
    db::Query q(c, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
    EXPECT_EQ(q.escalar().toInt(), 4096);
}

// The row inserted after the backup must be gone afterwards. The program's connection must be open
// again once Restaura returns.
TEST_F(BackupRestauracaoTest, RestoreOverTheConfiguredDatabaseWhileTheProgramIsConnected)
{
    const QString gbk = backup();
    const FotoBanco doBackup = fotografa(parametros());
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));

    // conexao() is the program's connection: open, holding prepared statements.
    ASSERT_TRUE(conexao().aberta());
    Restaura(gbk, database(), parametros(), &conexao());

    EXPECT_TRUE(conexao().aberta());
    EXPECT_EQ(
        escalar(QStringLiteral("select count(*) from DORV200 where PRONT = 'DEPOIS'")).toInt(), 0);
    EXPECT_EQ(fotografa(parametros()), doBackup);
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("TESTE.FDB")}));
}

// A second connection on the same database makes Restaura throw. Its text must say both that the
// file is open elsewhere and that it was not changed. The DEPOIS row must survive.
TEST_F(BackupRestauracaoTest, ADatabaseOpenInAnotherProgramIsNotReplaced)
{
    const QString gbk = backup();
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));
    db::Conexao outroPrograma;
    outroPrograma.abre(parametros());

    try {
        Restaura(gbk, database(), parametros(), &conexao());
        FAIL() << "restored under another program's feet";
    } catch (const FalhaOperacao& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("aberto em outro programa"))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("não foi alterado"))) << e.what();
    }
    EXPECT_TRUE(conexao().aberta());
    EXPECT_EQ(
        escalar(QStringLiteral("select count(*) from DORV200 where PRONT = 'DEPOIS'")).toInt(), 1);
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("TESTE.FDB")}));
}

TEST_F(BackupRestauracaoTest, ABadBackupLeavesTheTargetAsItWasAndTheProgramConnected)
{
    const QString gbk = backup();
    QFile completo(gbk);
    ASSERT_TRUE(completo.open(QIODevice::ReadOnly));
    const QByteArray bytes = completo.readAll();
    completo.close();
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));
    const FotoBanco antes = fotografa(parametros());
    // Taken after the insert, so the picture and inode describe the state the failures must leave.
    const ino_t bancoAntes = inode(caminhoBanco());

    // Not a backup at all; and a real one cut short, which the service starts restoring.
    const struct
    {
        const char* nome;
        QByteArray conteudo;
    } casos[] = {
        {"lixo.gbk", QByteArray("isto nao e um backup\n").repeated(50)},
        {"cortado.gbk", bytes.left(bytes.size() * 2 / 3)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QFile ruim(arquivo(QString::fromLatin1(caso.nome)));
        ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
        ruim.write(caso.conteudo);
        ruim.close();
        // The connection is closed before each attempt, yet the test requires it open after
        // Restaura throws.
        conexao().fecha(); // the main window keeps it closed between screens
        EXPECT_THROW(Restaura(ruim.fileName(), database(), parametros(), &conexao()),
                     FalhaOperacao);
        EXPECT_TRUE(conexao().aberta());
        ruim.remove();
    }
    conexao().fecha();
    EXPECT_EQ(inode(caminhoBanco()), bancoAntes); // the very same file, never replaced
    EXPECT_EQ(fotografa(parametros()), antes);
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("TESTE.FDB")}));
}

// A pre-existing .anterior file makes Restaura refuse and name that file in the error. Its
// contents must stay byte for byte.
TEST_F(BackupRestauracaoTest, AFileSetAsideByAnUnfinishedRestoreIsNeverOverwritten)
{
    const QString gbk = backup();
    QFile guardado(caminhoBanco() + QStringLiteral(".anterior"));
    ASSERT_TRUE(guardado.open(QIODevice::WriteOnly));
    guardado.write("a copy only the clerk can judge");
    guardado.close();
    try {
        Restaura(gbk, database(), parametros(), &conexao());
        FAIL() << "restored over a set-aside file";
    } catch (const FalhaOperacao& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("TESTE.FDB.anterior"))) << e.what();
    }
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_EQ(guardado.readAll(), QByteArray("a copy only the clerk can judge"));
}

TEST_F(BackupRestauracaoTest, WhatARestoreKilledDuringItsSwapLeftIsSettledByTheNextOne)
{
    const QString gbk = backup();
    const FotoBanco doBackup = fotografa(parametros());
    const QString anterior = caminhoBanco() + QStringLiteral(".anterior");

    // Killed after the old file got its second name: that name goes.
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));
    // A hard link gives the live database a second name, the state left by a swap killed after
    // linking. The next restore must end with no .anterior name.
    ASSERT_EQ(::link(QFile::encodeName(caminhoBanco()).constData(),
                     QFile::encodeName(anterior).constData()),
              0);
    Restaura(gbk, database(), parametros(), &conexao());
    EXPECT_EQ(fotografa(parametros()), doBackup);
    EXPECT_FALSE(QFileInfo::exists(anterior));

    // Killed between two renames where there are no second names: the old database alone,
    // set aside, comes back under its name before the restore goes on.
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));
    // Closed first, so the database can be renamed away. Then only TESTE.FDB.anterior exists, and
    // the restore must bring it back under its name before going on.
    conexao().fecha();
    ASSERT_TRUE(QFile::rename(caminhoBanco(), anterior));
    Restaura(gbk, database(), parametros(), &conexao());
    EXPECT_EQ(fotografa(parametros()), doBackup);
    EXPECT_FALSE(QFileInfo::exists(anterior));
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("TESTE.FDB")}));
}

TEST_F(BackupRestauracaoTest, AFailedBackupKeepsThePreviousFileAndSaysNoSuccess)
{
    const QString gbk = backup();
    QFile primeiro(gbk);
    ASSERT_TRUE(primeiro.open(QIODevice::ReadOnly));
    const QByteArray conteudo = primeiro.readAll();
    primeiro.close();

    // A second backup replaces the first: one Backup.gbk in the folder.
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));
    // Replacing the first backup succeeds, shows message 67 alone, and leaves a non-empty file.
    EXPECT_TRUE(ExecutaBackup(user, database(), gbk, conta()));
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("67"))});
    EXPECT_NE(QFileInfo(gbk).size(), 0);
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("TESTE.FDB")}));
    ASSERT_TRUE(primeiro.open(QIODevice::ReadOnly));
    // This second backup includes the DEPOIS row, so it must differ from the first content. It
    // must also survive every failing case below.
    const QByteArray segundo = primeiro.readAll();
    primeiro.close();

    // A database the service cannot read, a folder that does not exist, a folder that is a
    // file: each is reported, no success is claimed and the last good backup stays.
    const struct
    {
        QString banco;
        QString destino;
        QString trecho;
    } casos[] = {
        {noServidor(arquivo(QStringLiteral("NADA.FDB"))), gbk,
         QStringLiteral("O backup do banco de dados")},
        {database(), arquivo(QStringLiteral("nao/existe/Backup.gbk")),
         QStringLiteral("Não é possível gravar o backup na pasta")},
        {database(), arquivo(QStringLiteral("TESTE.FDB/Backup.gbk")),
         QStringLiteral("Não é possível gravar o backup na pasta")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.destino.toStdString());
        // Cleared per case, so the size check counts only this case's message.
        user.mensagens.clear();
        EXPECT_FALSE(ExecutaBackup(user, caso.banco, caso.destino, conta()));
        ASSERT_EQ(user.mensagens.size(), 1);
        EXPECT_TRUE(user.mensagens[0].texto.startsWith(caso.trecho))
            << user.mensagens[0].texto.toStdString();
    }
    ASSERT_TRUE(primeiro.open(QIODevice::ReadOnly));
    EXPECT_EQ(primeiro.readAll(), segundo);
    EXPECT_NE(segundo, conteudo);
    EXPECT_EQ(arquivosDaPasta(),
              (QStringList{QStringLiteral("Backup.gbk"), QStringLiteral("TESTE.FDB")}));
}

// Per these cases, the configured server-prefixed name is returned only when the chosen path, once
// normalized, is the configured file. "/dados/../dados/ORVA01.FDB" reduces to "/dados/ORVA01.FDB"
// and becomes "localhost:/dados/ORVA01.FDB". Other paths, and names already carrying a server
// prefix, come back unchanged.
TEST(NomeParaServico, TheConfiguredServerDatabaseIsReachedThroughItsServer)
{
    const struct
    {
        const char* escolhido;
        const char* configurado;
        const char* esperado;
    } casos[] = {
        {"/dados/ORVA01.FDB", "servidor:/dados/ORVA01.FDB", "servidor:/dados/ORVA01.FDB"},
        {"/dados/../dados/ORVA01.FDB", "localhost:/dados/ORVA01.FDB",
         "localhost:/dados/ORVA01.FDB"},
        {"/dados/OUTRO.FDB", "servidor:/dados/ORVA01.FDB", "/dados/OUTRO.FDB"},
        {"/dados/ORVA01.FDB", "/dados/ORVA01.FDB", "/dados/ORVA01.FDB"},
        {"outro:/x/Y.FDB", "servidor:/dados/ORVA01.FDB", "outro:/x/Y.FDB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeParaServico(QString::fromUtf8(c.escolhido), QString::fromUtf8(c.configurado)),
                  QString::fromUtf8(c.esperado))
            << c.escolhido;
}

} // namespace
