/*
 * Drives the remittance transmission screen through its widgets against a test database seeded
 * with one hospital row. It checks that the month and year fields open on today, step and clamp
 * within their limits, and that the export button exports, refuses when consolidated duplicates
 * exist, or only validates in validation mode. Each test builds the screen on the fixture's data
 * module, the fixture's user object and a remittance state. The file name each export needs is
 * queued on user.arquivos before the click, and the messages shown are read back from
 * user.textos(). Setting ORVA_IMAGENS saves screenshots.
 */
#include "db/DataModule1.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/TransmissaoRemessa.h"
#include "remittance/ui/TFrmConsolidadosDuplicados.h"
#include "remittance/ui/Tfrm_Transmissao.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TransmissaoUiTest : public BancoTeste
{
protected:
    // Runs in a fixed order: base setup, database creation, the hospital row, then the data
    // module's connection. The row's code 1234567 is the start of every remittance number below,
    // e.g. year 2013 and month 05 give 1234567201305.
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        executa(t("insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values "
                  "('1234567', 'HOSPITAL TESTE', 'SP', '355030')"));
        dados.SQLConn.abre(parametros());
    }
    void TearDown() override
    {
        // Closed before the base fixture's teardown, the reverse of SetUp's order.
        dados.SQLConn.fecha();
        BancoTeste::TearDown();
    }

    TDataModule1 dados;
    // Receives NuRemessa only when an export runs, so tests read it empty when nothing was
    // exported.
    EstadoRemessa estado;
};

TEST_F(TransmissaoUiTest, ScreenShowsCurrentMonthAndKeepsItsLimits)
{
    Tfrm_Transmissao tela(dados, user, estado);
    tela.show();
    EXPECT_EQ(tela.size(), QSize(594, 203));
    const QDate hoje = QDate::currentDate();
    // The month is zero-padded to two digits, e.g. March shows "03".
    EXPECT_EQ(tela.edtMes->text(), QString::number(hoje.month()).rightJustified(2, u'0'));
    EXPECT_EQ(tela.edtAno->text(), QString::number(hoje.year()));
    EXPECT_FALSE(tela.Label3->isVisible());
    // ORVA_IMAGENS=folder keeps a picture of the screen for a person to look at.
    if (qEnvironmentVariableIsSet("ORVA_IMAGENS"))
        tela.grab().save(
            QDir(qEnvironmentVariable("ORVA_IMAGENS")).filePath(t("Tfrm_Transmissao.png")));

    // Month limits: stepping up from 12 stays at 12, stepping down from 1 stays at 01, and
    // stepping up from 1 gives 02.
    tela.UpDown1->setPosition(12);
    tela.UpDown1->botaoAcima()->click();
    EXPECT_EQ(tela.edtMes->text(), t("12"));
    tela.UpDown1->setPosition(1);
    tela.UpDown1->botaoAbaixo()->click();
    EXPECT_EQ(tela.edtMes->text(), t("01"));
    tela.UpDown1->botaoAcima()->click();
    EXPECT_EQ(tela.edtMes->text(), t("02"));
    // Stepping down from 2005 leaves 2005 in the field.
    tela.UpDown2->setPosition(2005);
    tela.UpDown2->botaoAbaixo()->click();
    EXPECT_EQ(tela.edtAno->text(), t("2005"));
    tela.UpDown2->setPosition(30000);
    EXPECT_EQ(tela.edtAno->text(), t("30000")); // no thousands separator
}

TEST_F(TransmissaoUiTest, MonthAndYearAreTypedOrSteppedWithTheArrowKeys)
{
    Tfrm_Transmissao tela(dados, user, estado);
    tela.show();
    // Focus and key clicks act only once the window is shown on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    // selectAll makes the typed text replace the old text. editingFinished is emitted by hand
    // because the field only normalises its text when it is left.
    const auto digita = [](QLineEdit* campo, const QString& texto) {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, texto);
        Q_EMIT campo->editingFinished(); // leaving the field
    };
    digita(tela.edtMes, t("7"));
    EXPECT_EQ(tela.edtMes->text(), t("07"));
    // The arrow keys step the month inside the field: 07 up gives 08, and two downs give 06.
    QTest::keyClick(tela.edtMes, Qt::Key_Up);
    EXPECT_EQ(tela.edtMes->text(), t("08"));
    QTest::keyClick(tela.edtMes, Qt::Key_Down);
    QTest::keyClick(tela.edtMes, Qt::Key_Down);
    EXPECT_EQ(tela.edtMes->text(), t("06"));
    digita(tela.edtMes, t("1x3")); // letters are not taken; 13 is brought into the limits
    EXPECT_EQ(tela.edtMes->text(), t("12"));
    digita(tela.edtAno, t("2013"));
    EXPECT_EQ(tela.edtAno->text(), t("2013"));
    // Down in the year field moves UpDown2 as well, so the spinner and the field agree on 2012.
    QTest::keyClick(tela.edtAno, Qt::Key_Down);
    EXPECT_EQ(tela.edtAno->text(), t("2012"));
    EXPECT_EQ(tela.UpDown2->position(), 2012);
    // Tab goes from the month to the year, past the arrows.
    tela.activateWindow();
    // The focus widget is only meaningful once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    tela.edtMes->setFocus();
    QTest::keyClick(tela.edtMes, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tela.edtAno);

    // A month typed and not yet left is the one exported.
    tela.pastaTrabalho = pasta();
    // "5" is typed without emitting editingFinished, yet the remittance number ends in 05. The
    // export therefore reads the field's current text.
    tela.edtMes->setFocus();
    tela.edtMes->selectAll();
    QTest::keyClicks(tela.edtMes, t("5"));
    tela.UpDown2->setPosition(2013);
    // The file name that the export is given when it asks where to write.
    user.arquivos.enqueue(QDir(pasta()).filePath(t("1234567201305.RVA")));
    tela.SpeedButton3->click();
    EXPECT_EQ(estado.NuRemessa, t("1234567201305"));
}

TEST_F(TransmissaoUiTest, DuplicatesRefuseTheExportAndAreListed)
{
    // Two identical rows for the same procedure and competence form a single duplicate group, so
    // the list is expected to show one row.
    for (int i = 0; i < 2; ++i)
        executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
                  "FONTE_REMU, REG_OPS) values ('0301010048', '052013', '3', '2', '')"));
    Tfrm_Transmissao tela(dados, user, estado);
    tela.show();
    // -1 stays if the timer never found the dialog.
    int linhas = -1;
    QString titulo;
    QString motivos;
    // A zero-delay timer fires inside the modal loop that the click starts. This lets the lambda
    // inspect the duplicates dialog, and closing it lets click() return.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TFrmConsolidadosDuplicados*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        titulo = janela->windowTitle();
        linhas = janela->DBGrid1->model()->rowCount();
        motivos = janela->GroupBox1->title();
        EXPECT_EQ(janela->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                  t("Total Duplicados"));
        EXPECT_EQ(janela->DBGrid1->model()->headerData(3, Qt::Horizontal).toString(),
                  t("Fonte Remuneração"));
        if (qEnvironmentVariableIsSet("ORVA_IMAGENS"))
            janela->grab().save(QDir(qEnvironmentVariable("ORVA_IMAGENS"))
                                    .filePath(t("TFrmConsolidadosDuplicados.png")));
        janela->close();
    });
    tela.SpeedButton3->click();
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(titulo,
              t("Estes registros devem ser corrigidos no cadastro de atendimento consolodado"));
    EXPECT_EQ(motivos, t("Motivos"));
    EXPECT_EQ(user.textos(), QStringList{remittance::MensagemDuplicados()});
    // The refusal leaves the test folder's Backups folder empty.
    EXPECT_TRUE(tela.isVisible()); // the screen stays open; nothing ran
    EXPECT_TRUE(QDir(QDir(pasta()).filePath(t("Backups"))).isEmpty());
}

TEST_F(TransmissaoUiTest, OkClosesTheScreenAndExportsTheChosenMonth)
{
    Tfrm_Transmissao tela(dados, user, estado);
    // The ZIP and the backup are written under the test folder.
    tela.pastaTrabalho = pasta();
    tela.show();
    tela.UpDown2->setPosition(2013);
    tela.UpDown1->setPosition(5);
    user.arquivos.enqueue(QDir(pasta()).filePath(t("1234567201305.RVA")));
    tela.SpeedButton3->click();
    // A successful export closes the screen.
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(estado.NuRemessa, t("1234567201305"));
    // The export leaves a ZIP named after the remittance number in the work folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta()).filePath(t("1234567201305.ZIP"))));
    ASSERT_FALSE(user.textos().isEmpty());
    EXPECT_TRUE(user.textos().last().startsWith(t("Foi gerado um Backup da base")));
    // The data module's connection is open again after the backup.
    EXPECT_TRUE(dados.SQLConn.aberta());
}

TEST_F(TransmissaoUiTest, ValidationModeChecksTheChosenMonthAndWritesNothing)
{
    Tfrm_Transmissao tela(dados, user, estado);
    // Called before show; the button then reads "Validar".
    tela.modoValidacao();
    tela.pastaTrabalho = pasta();
    tela.show();
    EXPECT_EQ(tela.SpeedButton3->text(), t("Validar"));
    if (qEnvironmentVariableIsSet("ORVA_IMAGENS"))
        tela.grab().save(
            QDir(qEnvironmentVariable("ORVA_IMAGENS")).filePath(t("ValidaCompetencia.png")));
    tela.UpDown2->setPosition(2013);
    tela.UpDown1->setPosition(5);
    // The folder listing before the click; it must be unchanged afterwards.
    const QStringList antes = QDir(pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    tela.SpeedButton3->click();
    EXPECT_FALSE(tela.isVisible());
    // Exactly two messages: no movement found, and the competence 052013 reported valid.
    EXPECT_EQ(user.textos(), (QStringList{remittance::MensagemValidacaoSemMovimento(),
                                          remittance::MensagemCompetenciaValida(t("052013"), 0)}));
    EXPECT_EQ(QDir(pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
    EXPECT_TRUE(estado.NuRemessa.isEmpty());
}

} // namespace
