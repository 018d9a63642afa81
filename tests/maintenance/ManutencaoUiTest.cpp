/*
 * Drives the maintenance windows through a scripted user. File choices are queued in user.arquivos
 * before the button that asks for them, and every message is recorded for comparison with
 * MensagemErro texts. SetUp opens the data module's SQLConn on the test database after the base
 * setup fills it, and TearDown closes it before the base teardown. The tests check each window's
 * validation order, where focus goes, the resulting files and rows, and that the main window's
 * menu entries and tool buttons open the right modal windows.
 */
#include "db/DataModule1.h"
#include "maintenance/Povoamento.h"
#include "maintenance/ui/LigaManutencao.h"
#include "maintenance/ui/TfrmBackup.h"
#include "maintenance/ui/Tfrm_LimpaRemessaErros.h"
#include "maintenance/ui/Tfrm_Restore.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"
#include "shell/ui/MainWindow.h"
#include "validation/MensagemErro.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ManutencaoUiTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        povoa(conexao());
        dados.SQLConn.abre(parametros());
    }
    void TearDown() override
    {
        dados.SQLConn.fecha();
        BancoTeste::TearDown();
    }
    // ORVA01_TELAS=folder keeps a picture of the screen for a person to look at.
    static void fotografaTela(QWidget& tela, const char* nome)
    {
        // Only when the variable is set. The PNG goes into that folder under the given name.
        if (qEnvironmentVariableIsSet("ORVA01_TELAS"))
            tela.grab().save(
                QDir(qEnvironmentVariable("ORVA01_TELAS")).filePath(QString::fromUtf8(nome)));
    }
    QString arquivo(const QString& nome) const { return QDir(pasta()).filePath(nome); }

    TDataModule1 dados;
};

TEST_F(ManutencaoUiTest, BackupAsksForBothPathsThenWritesBackupGbkWithItsLog)
{
    TfrmBackup tela(dados, user);
    tela.febackup->setText(QStringLiteral("sobra"));
    tela.show();
    QApplication::setActiveWindow(&tela);
    // The text set before show must be empty after show.
    EXPECT_TRUE(tela.febackup->text().isEmpty());
    EXPECT_EQ(tela.BitBtn1->text(), QStringLiteral("Ok"));
    EXPECT_EQ(tela.BitBtn1->toolTip(), QStringLiteral("Confirma Backup do Sistema"));

    // With no database chosen: message 65, and focus on the database field.
    tela.BitBtn1->click();
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("65"))});
    EXPECT_EQ(QApplication::focusWidget(), tela.febackup);

    // Choosing the database fills the destination with its folder.
    user.arquivos.enqueue(caminhoBanco());
    tela.SpeedButton1->click();
    EXPECT_EQ(tela.febackup->text(), caminhoBanco());
    EXPECT_EQ(tela.debackup->text(), pasta() + u'/');
    tela.debackup->clear();
    user.mensagens.clear();
    tela.BitBtn1->click();
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("66"))});
    EXPECT_EQ(QApplication::focusWidget(), tela.debackup);

    // Any file of a folder names the folder.
    QDir(pasta()).mkdir(QStringLiteral("copias"));
    // The file need not exist; only its folder is used.
    user.arquivos.enqueue(arquivo(QStringLiteral("copias/qualquer.txt")));
    tela.SpeedButton2->click();
    EXPECT_EQ(tela.debackup->text(), arquivo(QStringLiteral("copias")) + u'/');
    user.mensagens.clear();
    tela.BitBtn1->click();
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("67"))});
    EXPECT_TRUE(QFileInfo(arquivo(QStringLiteral("copias/Backup.gbk"))).size() > 0);
    EXPECT_TRUE(tela.mmbackup->toPlainText().contains(QStringLiteral("DORV300")));
    EXPECT_TRUE(dados.SQLConn.aberta()); // the program's connection stays open
    fotografaTela(tela, "TfrmBackup.png");

    // A destination that cannot be written: said plainly, no success.
    tela.debackup->setText(arquivo(QStringLiteral("nao-existe")));
    user.mensagens.clear();
    tela.BitBtn1->click();
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_TRUE(user.mensagens[0].texto.startsWith(t("Não é possível gravar o backup")));
    EXPECT_TRUE(tela.BitBtn1->isEnabled());
}

TEST_F(ManutencaoUiTest, RestoreAsksForBothFilesThenReplacesTheConfiguredDatabase)
{
    {
        TfrmBackup backup(dados, user);
        backup.show();
        backup.febackup->setText(caminhoBanco());
        backup.debackup->setText(pasta());
        backup.BitBtn1->click();
    }
    const QString gbk = arquivo(QStringLiteral("Backup.gbk"));
    ASSERT_TRUE(QFileInfo::exists(gbk));
    executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('DEPOIS', 'X')"));
    conexao().fecha(); // only the program holds the database now

    Tfrm_Restore tela(dados, user);
    tela.show();
    QApplication::setActiveWindow(&tela);
    EXPECT_EQ(tela.BitBtn1->toolTip(), t("Confirma Restauração do Backup do Sistema"));
    user.mensagens.clear();
    // The backup file is asked for first (68), then the target database (69), each with focus on
    // its own field.
    tela.BitBtn1->click();
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("68"))});
    EXPECT_EQ(QApplication::focusWidget(), tela.feRestaurar);
    user.arquivos.enqueue(gbk);
    tela.SpeedButton1->click();
    EXPECT_EQ(tela.feRestaurar->text(), gbk);
    user.mensagens.clear();
    tela.BitBtn1->click();
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("69"))});
    EXPECT_EQ(QApplication::focusWidget(), tela.feRestBanco);

    // A file that is not a backup: the failure, not the success, and the database intact.
    QFile lixo(arquivo(QStringLiteral("lixo.gbk")));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x', not a backup.
    lixo.write(QByteArray(4096, 'x'));
    lixo.close();
    tela.feRestaurar->setText(lixo.fileName());
    tela.feRestBanco->setText(caminhoBanco());
    user.mensagens.clear();
    tela.BitBtn1->click();
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_TRUE(user.mensagens[0].texto.contains(t("não foi alterado")));
    EXPECT_TRUE(dados.SQLConn.aberta());

    tela.feRestaurar->setText(gbk);
    user.mensagens.clear();
    tela.BitBtn1->click();
    // Message 70 on success. The DEPOIS row is gone when read through the program's own reopened
    // connection.
    EXPECT_EQ(user.textos(), QStringList{MensagemErro(QStringLiteral("70"))});
    EXPECT_FALSE(tela.mmRestaurar->toPlainText().isEmpty());
    fotografaTela(tela, "Tfrm_Restore.png");
    ASSERT_TRUE(dados.SQLConn.aberta());
    db::Query q(dados.SQLConn,
                QStringLiteral("select count(*) from DORV200 where PRONT = 'DEPOIS'"));
    EXPECT_EQ(q.escalar().toInt(), 0);
}

TEST_F(ManutencaoUiTest, MonthRemovalFromTheKeyboard)
{
    Tfrm_LimpaRemessaErros tela(dados, user);
    tela.show();
    QApplication::setActiveWindow(&tela);
    // The title has two spaces between words and one trailing space, exactly.
    EXPECT_EQ(tela.windowTitle(), QStringLiteral("Remove  Atendimentos "));
    EXPECT_EQ(tela.MaskEdit1->displayText(), QStringLiteral("  /    "));
    EXPECT_EQ(QApplication::focusWidget(), tela.MaskEdit1);

    // Return moves focus from the month field to the button. A blank month then gives "Competência
    // Inválida" as the second recorded message and sends focus back.
    QTest::keyClick(tela.MaskEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela.BitBtn1);
    tela.BitBtn1->click();
    EXPECT_EQ(user.textos().value(1), t("Competência Inválida"));
    EXPECT_EQ(QApplication::focusWidget(), tela.MaskEdit1);

    tela.MaskEdit1->setCursorPosition(0);
    // Typed from position 0, the six digits fill the mask as 05/2013.
    QTest::keyClicks(tela.MaskEdit1, QStringLiteral("052013"));
    EXPECT_EQ(tela.MaskEdit1->displayText(), QStringLiteral("05/2013"));
    fotografaTela(tela, "Tfrm_LimpaRemessaErros.png");
    QTest::keyClick(tela.MaskEdit1, Qt::Key_Return);
    user.mensagens.clear();
    EXPECT_EQ(QApplication::focusWidget(), tela.BitBtn1);
    QTest::keyClick(tela.BitBtn1, Qt::Key_Return);
    // After the delete, the mask shows blank again and no DORV300 row of 05/2013 remains.
    EXPECT_EQ(user.textos().value(1), t("Delete efetuado"));
    EXPECT_EQ(tela.MaskEdit1->displayText(), QStringLiteral("  /    "));
    EXPECT_EQ(
        escalar(QStringLiteral("select count(*) from DORV300 where COMPT = '052013'")).toInt(), 0);
}

TEST_F(ManutencaoUiTest, MenuEntriesAndToolButtonsOpenTheirWindows)
{
    TfrmMain frmMain(dados, user);
    // Wiring the maintenance entries into the main window must enable each one listed below.
    ligaManutencao(frmMain, dados, user);
    frmMain.show();
    const struct
    {
        const char* entrada;
        const char* botao; // tool button, when there is one
        const char* janela;
    } casos[] = {
        {"Backup1", "SpBBackup", "TfrmBackup"},
        {"Restore1", "SpBRestore", "Tfrm_Restore"},
        {"RemessaComErro", nullptr, "Tfrm_LimpaRemessaErros"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.entrada);
        auto* acao = frmMain.findChild<QAction*>(QLatin1String(caso.entrada));
        ASSERT_NE(acao, nullptr);
        EXPECT_TRUE(acao->isEnabled());
        if (caso.botao) {
            auto* botao = frmMain.findChild<QWidget*>(QLatin1String(caso.botao));
            ASSERT_NE(botao, nullptr);
            EXPECT_TRUE(botao->isEnabled());
        }
        QString aberta;
        // The zero-delay timer fires once an event loop runs, which here is the loop of the window
        // trigger opens modally. It records that window's class name and closes it. If no modal
        // window opens, aberta stays empty and the check fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                aberta = QLatin1String(modal->metaObject()->className());
                fotografaTela(*modal, (aberta + QStringLiteral("-menu.png")).toUtf8().constData());
                modal->close();
            }
        });
        acao->trigger();
        EXPECT_EQ(aberta, QLatin1String(caso.janela));
    }
}

} // namespace
