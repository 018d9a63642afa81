/*
 * Checks the archive and backup steps of a remittance run against outside tools. The ZIP tests
 * write with CompactaArquivo or CompactaArquivoGravado and read the result back through libzip in
 * leMembro. They try the right password, no password and a wrong one, so the encryption is judged
 * by an independent reader. The backup tests run over a BancoTeste database: BackupAutomatico
 * writes a file named from the given moment, then gbak and db::RestauraBanco each restore it into
 * a new file, and each restored copy is queried for the row inserted before. The failure test
 * shows that errors surface as db::DbError while the test's connection stays open.
 */
#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/ServicoBanco.h"
#include "remittance/ArquivoZip.h"
#include "remittance/BackupRemessa.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

using namespace remittance;

namespace {

// Password every archive in these tests is written with; the read-back checks repeat it as a
// literal, so a change here shows up as a failed read.
const QString SENHA = QStringLiteral("QAZR8T1WMX5N");

// Reads a member back; returns libzip's error code in *erro when it cannot.
QByteArray leMembro(const QString& zipPath, const char* membro, const char* senha, int* erro)
{
    *erro = 0;
    // zip_open fills *erro itself when it fails, so an archive that cannot be opened gives empty
    // data with that code.
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, erro);
    if (!z)
        return {};
    QByteArray dados;
    // A null password opens the member plainly, which for an encrypted member is what yields
    // ZIP_ER_NOPASSWD in the first test.
    zip_file_t* f = senha ? zip_fopen_encrypted(z, membro, 0, senha) : zip_fopen(z, membro, 0);
    if (!f) {
        *erro = zip_error_code_zip(zip_get_error(z));
    } else {
        char buf[4096];
        zip_int64_t n;
        // Reads in 4096-byte chunks until zip_fread gives 0 at the end or a negative value on
        // failure; bytes read before a failure stay in the returned data.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            dados.append(buf, qsizetype(n));
        if (n < 0)
            *erro = zip_error_code_zip(zip_file_get_error(f));
        zip_fclose(f);
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(z);
    return dados;
}

} // namespace

TEST(ArquivoZip, MemberReadBackWithThePasswordOnlyAndOldArchiveReplaced)
{
    QTemporaryDir pasta;
    const QString zip = pasta.filePath(QStringLiteral("1234567201305.ZIP"));
    // A file that is not a ZIP already sits at the target path; the write must still succeed, and
    // the single entry found later shows the file was replaced, not extended.
    QFile antigo(zip);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("not an archive");
    antigo.close();

    const QByteArray conteudo("1ABC\r\n3\r\n");
    ASSERT_EQ(CompactaArquivo(zip, QStringLiteral("1234567201305.RVA"), conteudo, SENHA),
              ResultadoZip::Gravado);

    int erro = 0;
    EXPECT_EQ(leMembro(zip, "1234567201305.RVA", "QAZR8T1WMX5N", &erro), conteudo);
    EXPECT_EQ(erro, 0);
    // Without a password the member must not open at all.
    leMembro(zip, "1234567201305.RVA", nullptr, &erro);
    EXPECT_EQ(erro, ZIP_ER_NOPASSWD);
    // A wrong password is refused at once or, one time in 256 (when the traditional
    // encryption's check byte happens to match), fails while reading: never the member.
    EXPECT_NE(leMembro(zip, "1234567201305.RVA", "WRONG", &erro), conteudo);
    EXPECT_NE(erro, 0);

    // Exactly one member under the requested name, so nothing of the old file survived.
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &erro);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(zip_get_num_entries(z, 0), 1);
    EXPECT_STREQ(zip_get_name(z, 0, 0), "1234567201305.RVA");
    zip_discard(z);
}

TEST(ArquivoZip, MemberReadFromAFileOnDisk)
{
    QTemporaryDir pasta;
    const QString rva = pasta.filePath(QStringLiteral("remessa.txt"));
    QByteArray conteudo;
    // 5000 numbered CRLF lines make a member many times larger than leMembro's 4096-byte buffer,
    // so the read-back crosses many chunks.
    for (int i = 0; i < 5000; ++i)
        conteudo += "1LINHA " + QByteArray::number(i) + "\r\n";
    QFile arquivo(rva);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(conteudo);
    arquivo.close();

    const QString zip = pasta.filePath(QStringLiteral("1234567201305.ZIP"));
    ASSERT_EQ(CompactaArquivoGravado(zip, QStringLiteral("1234567201305.RVA"), rva, SENHA),
              ResultadoZip::Gravado);
    int erro = 0;
    EXPECT_EQ(leMembro(zip, "1234567201305.RVA", "QAZR8T1WMX5N", &erro), conteudo);
    EXPECT_EQ(erro, 0);

    // A file that is not there adds nothing and leaves no archive.
    EXPECT_EQ(CompactaArquivoGravado(zip, QStringLiteral("1.RVA"),
                                     pasta.filePath(QStringLiteral("falta.txt")), SENHA),
              ResultadoZip::ErroAdicao);
    EXPECT_FALSE(QFileInfo::exists(zip));
}

TEST(ArquivoZip, FolderThatCannotHoldTheArchiveIsAnOpeningError)
{
    // A folder that does not exist gives ErroAbertura, which is kept apart from the ErroAdicao of
    // a missing source file.
    EXPECT_EQ(CompactaArquivo(QStringLiteral("/nonexistent-folder/x/1.ZIP"),
                              QStringLiteral("1.RVA"), "x", SENHA),
              ResultadoZip::ErroAbertura);
}

class BackupRemessaTest : public BancoTeste
{
};

TEST_F(BackupRemessaTest, BackupNamedByTheClockRestoresWithGbakAndTheService)
{
    criaBanco();
    executa(QStringLiteral("INSERT INTO DORV200 (PRONT, NOME) VALUES ('P1', 'ANA')"));
    const QDateTime agora(QDate(2013, 5, 31), QTime(14, 25, 1));
    // The name takes month, day and year, then hours, minutes and seconds of the given moment: 31
    // May 2013 at 14:25:01 gives 05312013_142501.
    EXPECT_EQ(NomeBackupAutomatico(agora), QStringLiteral("ORVA01_05312013_142501.gbk"));

    const QString arquivo = BackupAutomatico(conexao(), agora);
    // The backup lands in a Backups folder under the test's program folder.
    EXPECT_EQ(arquivo,
              QDir(pasta()).filePath(QStringLiteral("Backups/ORVA01_05312013_142501.gbk")));
    ASSERT_TRUE(QFileInfo(arquivo).size() > 0);
    // The program goes on with its connection.
    EXPECT_TRUE(conexao().aberta());
    EXPECT_EQ(escalar(QStringLiteral("SELECT NOME FROM DORV200")).toString(),
              QStringLiteral("ANA"));
    EXPECT_EQ(MensagemBackup(arquivo),
              QStringLiteral("Foi gerado um Backup da base no local e nome abaixo \r") + arquivo);

    // gbak, as an administrator would restore it by hand.
    const QString restaurado = QDir(pasta()).filePath(QStringLiteral("GBAK.FDB"));
    // gbak -c creates a new database from the backup file; it is given a minute, and its error
    // output is printed if it fails.
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), {QStringLiteral("-c"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), arquivo, restaurado});
    ASSERT_TRUE(gbak.waitForFinished(60000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();

    // And the restore service over a second file.
    const QString restaurado2 = QDir(pasta()).filePath(QStringLiteral("SERVICO.FDB"));
    QStringList saida;
    // The callback gathers the service's output lines, and at least one must arrive.
    db::RestauraBanco(arquivo, restaurado2, {QStringLiteral("SYSDBA"), QStringLiteral("x")},
                      [&](const QString& l) { saida.append(l); });
    EXPECT_FALSE(saida.isEmpty());

    // Each restored copy is opened with the test's parameters but a different Database, and must
    // hold the row inserted before the backup.
    for (const QString& banco : {restaurado, restaurado2}) {
        db::ParametrosConexao p = parametros();
        p.define(QStringLiteral("Database"), banco);
        db::Conexao c;
        c.abre(p);
        db::Query q(c, QStringLiteral("SELECT NOME FROM DORV200 WHERE PRONT = 'P1'"));
        EXPECT_EQ(q.escalar().toString(), QStringLiteral("ANA")) << banco.toStdString();
    }
}

TEST_F(BackupRemessaTest, FailedBackupRaisesAndKeepsTheConnection)
{
    criaBanco();
    // The connection is taken before either failure, so the final check concerns one that went
    // through both.
    conexao();
    // A file where the Backups folder should be makes the folder impossible.
    QFile bloqueio(QDir(pasta()).filePath(QStringLiteral("Backups")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    EXPECT_THROW(BackupAutomatico(conexao()), db::DbError);
    ASSERT_TRUE(QFile::remove(bloqueio.fileName()));

    // A database the service cannot read: the error comes through, the connection stays.
    EXPECT_THROW(db::BackupBanco(QDir(pasta()).filePath(QStringLiteral("NADA.FDB")),
                                 QDir(pasta()).filePath(QStringLiteral("x.gbk")),
                                 {QStringLiteral("SYSDBA"), QStringLiteral("x")}),
                 db::DbError);
    EXPECT_TRUE(conexao().aberta());
}
