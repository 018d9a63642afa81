/*
 * Checks the guarded write of a file: GravacaoSegura opens an owner-only temporary file in the
 * destination's own folder, and only conclui() puts it under the destination name, so a writer
 * destroyed without it leaves the old file and no temporary behind. Its constructor, like
 * removeRestos, clears '.orva-parcial.' leftovers whose process id belongs to an ended process and
 * keeps every other file in the folder. The last cases check that criaPastaPrivada makes only the
 * folders it creates owner-only, and that opening the data module's connection narrows the
 * database and ORVA.INI to their owner.
 */
#include "db/DataModule1.h"
#include "base/GravacaoSegura.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Owner read and write only, the mode every finished file is expected to end with.
constexpr auto SO_DONO = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto PASTA_DONO = SO_DONO | QFileDevice::ExeOwner;
// Only the nine owner, group and other bits, so the user bits Qt also reports cannot disturb the
// comparisons.
const auto TODOS_BITS = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QFileDevice::Permissions modo(const QString& caminho)
{
    return QFile::permissions(caminho) & TODOS_BITS;
}

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    // A readable marker instead of an empty array, so a missing file fails a comparison visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void escreve(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file of the folder, hidden ones included.
QStringList arquivos(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The id of a process that has ended.
qint64 pidMorto()
{
    // A short process started and waited for; once it has ended, its id names a process that is no
    // longer alive.
    QProcess p;
    p.start(t("true"), {});
    EXPECT_TRUE(p.waitForFinished());
    // When the id reads 0, a large fixed number is used instead.
    return p.processId() ? p.processId() : 999999;
}

TEST(GravacaoSegura, NameAppearsOnlyWhenCompleteAndOwnerOnly)
{
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(t("1234567201305.RVA"));
    escreve(destino, "antigo"); // a previous file, readable by everyone
    ASSERT_TRUE(
        QFile::setPermissions(destino, SO_DONO | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        GravacaoSegura g(destino);
        // The temporary file lives in the destination's own folder.
        EXPECT_EQ(QFileInfo(g.caminhoTemporario()).absolutePath(), pasta.path());
        // It is owner-only from the moment it is created.
        EXPECT_EQ(modo(g.caminhoTemporario()), SO_DONO);
        g.arquivo().write("novo conteúdo");
        // Until conclui() the old file is untouched.
        EXPECT_EQ(conteudo(destino), QByteArray("antigo"));
        g.conclui();
    }
    EXPECT_EQ(conteudo(destino), QByteArray("novo conteúdo"));
    // The replaced file does not keep the old group and other read bits.
    EXPECT_EQ(modo(destino), SO_DONO);
    // The temporary name is gone after the rename; only the destination is listed.
    EXPECT_EQ(arquivos(pasta.path()), QStringList{t("1234567201305.RVA")});

    // Leaving without conclui(): nothing changes and nothing is left.
    {
        GravacaoSegura g(destino);
        g.arquivo().write("perdido");
    }
    EXPECT_EQ(conteudo(destino), QByteArray("novo conteúdo"));
    EXPECT_EQ(arquivos(pasta.path()), QStringList{t("1234567201305.RVA")});
}

TEST(GravacaoSegura, WriterThatReplacesTheTemporaryFileByName)
{
    // libzip and the backup service write a file of their own under the temporary name.
    QTemporaryDir pasta;
    const QString destino = pasta.filePath(t("ORVA01.gbk"));
    GravacaoSegura g(destino);
    g.arquivo().close();
    const QString outro = pasta.filePath(t("escrito-por-outro"));
    escreve(outro, "backup");
    // The foreign file is readable by others; conclui() must still leave the destination
    // owner-only.
    ASSERT_TRUE(QFile::setPermissions(outro, SO_DONO | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::remove(g.caminhoTemporario()));
    // The foreign file now stands under the temporary name, as an outside writer would leave it.
    ASSERT_TRUE(QFile::rename(outro, g.caminhoTemporario()));
    g.conclui();
    EXPECT_EQ(conteudo(destino), QByteArray("backup"));
    EXPECT_EQ(modo(destino), SO_DONO);

    // A writer that removed it and wrote nothing: an error, the name untouched.
    GravacaoSegura sumiu(destino);
    ASSERT_TRUE(QFile::remove(sumiu.caminhoTemporario()));
    // Nothing under the temporary name: conclui() throws and the destination keeps its content.
    EXPECT_THROW(sumiu.conclui(), std::runtime_error);
    EXPECT_EQ(conteudo(destino), QByteArray("backup"));
}

TEST(GravacaoSegura, LeftoversOfDeadProcessesGoOthersStay)
{
    QTemporaryDir pasta;
    const QString morto = QString::number(pidMorto());
    // pid 1 is always alive: a run of another process still writing.
    const QStringList restos{t(".orva-parcial.") + morto + t(".1234567201305.ZIP.ab12"),
                             t(".orva-parcial.") + morto + t(".1234567201305.ZIP.ab12.Xyz123")};
    // Kept: a name with pid 1, one with no number, a plain file and an unrelated hidden file.
    const QStringList ficam{t(".orva-parcial.1.ORVA01.gbk.cd34"), t("1234567201305.RVA"),
                            t(".orva-parcial.x.sem-pid"), t(".oculto")};
    for (const QString& nome : restos + ficam)
        escreve(pasta.filePath(nome), "x");

    {
        // Building a writer for any file in the folder clears the leftovers.
        GravacaoSegura g(pasta.filePath(t("1234567201305.ZIP")));
    }
    QStringList esperado = ficam;
    esperado.sort();
    EXPECT_EQ(arquivos(pasta.path()), esperado);

    // The same without writing anything.
    for (const QString& nome : restos)
        escreve(pasta.filePath(nome), "x");
    // The static call clears them with no writer at all.
    GravacaoSegura::removeRestos(pasta.path());
    EXPECT_EQ(arquivos(pasta.path()), esperado);
}

TEST(GravacaoSegura, FolderThatCannotTakeTheFileThrows)
{
    // A folder that cannot hold the temporary file makes the constructor throw.
    EXPECT_THROW(GravacaoSegura(t("/nonexistent-folder/x/1.ZIP")), std::runtime_error);
}

TEST(CriaPastaPrivada, CreatedFoldersAreOwnerOnlyExistingOnesKeepTheirMode)
{
    QTemporaryDir pasta;
    // The parent is readable by others, to show that its mode is left alone.
    ASSERT_TRUE(QFile::setPermissions(pasta.path(),
                                      PASTA_DONO | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString funda = pasta.filePath(t("a/b/Backups"));
    criaPastaPrivada(funda);
    for (const char* p : {"a", "a/b", "a/b/Backups"})
        EXPECT_EQ(modo(pasta.filePath(t(p))), PASTA_DONO) << p;
    EXPECT_EQ(modo(pasta.path()), PASTA_DONO | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // A second call on an existing folder does not throw.
    criaPastaPrivada(funda); // already there: nothing to do

    escreve(pasta.filePath(t("arquivo")), "x");
    // A path that is a file, not a folder, throws.
    EXPECT_THROW(criaPastaPrivada(pasta.filePath(t("arquivo"))), std::runtime_error);
}

class ArquivosDoProgramaTest : public BancoTeste
{
};

TEST_F(ArquivosDoProgramaTest, DatabaseIsCreatedOwnerOnlyAndItAndOrvaIniAreTightenedOnStart)
{
    criaBanco();
    // A freshly created database is owner-only.
    EXPECT_EQ(modo(caminhoBanco()), SO_DONO);

    // As older versions left them: the password and the data readable by others.
    const QString ini = QDir(pasta()).filePath(t("ORVA.INI"));
    for (const QString& arquivo : {ini, caminhoBanco()})
        ASSERT_TRUE(QFile::setPermissions(arquivo, SO_DONO | QFileDevice::ReadGroup
                                                       | QFileDevice::WriteGroup
                                                       | QFileDevice::ReadOther));
    TDataModule1 dados;
    dados.setInteracao(user);
    // Opening the connection narrows both files back to the owner.
    dados.AbreConexao();
    EXPECT_TRUE(dados.SQLConn.aberta());
    EXPECT_EQ(modo(ini), SO_DONO);
    EXPECT_EQ(modo(caminhoBanco()), SO_DONO);

    // A missing file gives false instead of throwing.
    EXPECT_FALSE(restringeAoDono(QDir(pasta()).filePath(t("nenhum"))));
}

} // namespace
