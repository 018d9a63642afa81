/*
 * Drives the text interchange windows through Qt Test much as a user would, checking captions,
 * keyboard handling and what each run leaves in the database and on disk. Every window is built
 * from the fixture's dados and user. Paths are queued in user.arquivos before the click that asks
 * for a file, and user.mensagens and user.listagens record what was shown. A modal window is
 * inspected and closed from a zero-delay QTimer set before the click or trigger, because the timer
 * fires only once the modal loop has started.
 */
#include "TextoTeste.h"

#include "interchange/ImportaTexto.h"
#include "interchange/LayoutTexto.h"
#include "interchange/ui/TFrm_ImportaTexto.h"
#include "interchange/ui/LigaInterchange.h"
#include "interchange/ui/TfrmExportaTexto.h"
#include "remittance/ArquivoTexto.h"
#include "remittance/ui/TFrmConsolidadosDuplicados.h"
#include "remittance/ui/Tfrm_Transmissao.h"
#include "shell/ui/MainWindow.h"
#include "support/QtGtest.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace interchange;

namespace {

// ORVA01_TELAS names a folder where a picture of the window is kept to be looked at.
void guardaTela(QWidget& tela, const char* nome)
{
    // The if-with-initializer keeps telas local; an unset or empty variable saves nothing. The
    // ".png" suffix lets the save pick the format.
    if (const QString telas = qEnvironmentVariable("ORVA01_TELAS"); !telas.isEmpty())
        tela.grab().save(QDir(telas).filePath(t(nome)));
}

} // namespace

using TelasTextoTest = TextoTeste;

TEST_F(TelasTextoTest, MonthFieldKeepsTwoDigitsAndTheKeyboardDrivesTheExport)
{
    // Seeds the rows the export reads, before the window is built, so the final export has
    // something to write.
    TextoTeste::movimento(conexao(), false);
    Tfrm_ExportaInternacoes tela(dados, user);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    const QDate hoje = QDate::currentDate();
    // The month defaults to today's and is zero-padded, for example March gives "03", while the
    // year is not padded.
    EXPECT_EQ(tela.edtMes->text(), QString::number(hoje.month()).rightJustified(2, u'0'));
    EXPECT_EQ(tela.edtAno->text(), QString::number(hoje.year()));
    EXPECT_EQ(tela.windowTitle(), t("EXPORTA ATENDIMENTO INDIVIDUALIZADO"));
    EXPECT_EQ(tela.BitBtn1->text(), t("  Exporta"));
    guardaTela(tela, "Tfrm_ExportaInternacoes.png");

    // Typing "3" gives "03" at once; "1" then "2" gives "12"; Up and Down step and stop.
    tela.edtMes->setFocus();
    // Selecting first makes the typed digits replace the text instead of appending to it.
    tela.edtMes->selectAll();
    QTest::keyClicks(tela.edtMes, t("3"));
    EXPECT_EQ(tela.edtMes->text(), t("03"));
    tela.edtMes->selectAll();
    QTest::keyClicks(tela.edtMes, t("12"));
    EXPECT_EQ(tela.edtMes->text(), t("12"));
    // Up at 12 leaves 12, so 12 is the top of the month range.
    QTest::keyClick(tela.edtMes, Qt::Key_Up);
    EXPECT_EQ(tela.edtMes->text(), t("12"));
    // Seven steps down from 12 gives 5, shown padded as "05".
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(tela.edtMes, Qt::Key_Down);
    EXPECT_EQ(tela.edtMes->text(), t("05"));
    // The spin buttons go on from what was typed.
    tela.UpDown1->botaoAcima()->click();
    EXPECT_EQ(tela.edtMes->text(), t("06"));
    tela.UpDown1->botaoAbaixo()->click();
    EXPECT_EQ(tela.edtMes->text(), t("05"));
    tela.edtAno->selectAll();
    QTest::keyClicks(tela.edtAno, t("2010"));
    tela.UpDown2->botaoAbaixo()->click();
    EXPECT_EQ(tela.edtAno->text(), t("2009"));
    // Up from 30000 leaves 30000, so that is the top of the year range.
    tela.UpDown2->setPosition(30000);
    tela.UpDown2->botaoAcima()->click();
    EXPECT_EQ(tela.edtAno->text(), t("30000")); // no thousands separator

    // Enter goes to the year, then to the button; the year keeps its limits.
    QTest::keyClick(tela.edtMes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela.edtAno);
    // The test expects 2005 once Return leaves the field, the bound it relies on here.
    QTest::keyClicks(tela.edtAno, t("1999"));
    QTest::keyClick(tela.edtAno, Qt::Key_Return);
    EXPECT_EQ(tela.edtAno->text(), t("2005"));
    EXPECT_EQ(QApplication::focusWidget(), tela.BitBtn1);
    // Set directly so the export runs for 05/2024 whatever the clamping above left.
    tela.edtAno->setText(t("2024"));

    const QString caminho = QDir(pasta()).filePath(t("maio.txt"));
    // Queued before the key press so the path is there when the window asks where to write.
    user.arquivos.enqueue(caminho);
    QTest::keyClick(tela.BitBtn1, Qt::Key_Return);
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_TRUE(tela.ultimoResultado().gravado);
    // Three lines are what the seeded rows produce in this file.
    EXPECT_EQ(remittance::LeLinhas(caminho).size(), 3);
}

TEST_F(TelasTextoTest, ConsolidatedExportShowsTheDuplicatesAndStaysOpen)
{
    // Two identical rows give the same procedure and competence twice, the duplicate case.
    for (int i = 0; i < 2; ++i)
        executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
                  "FONTE_REMU, REG_OPS) values ('0301010048', '012013', '3', '2', '')"));
    TfrmExportaAtendCons tela(dados, user);
    tela.show();
    bool mostrada = false;
    // A failed ASSERT only leaves the lambda; mostrada then stays false and the check after the
    // click reports it.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TFrmConsolidadosDuplicados*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        mostrada = true;
        // Closing ends the modal loop so the click can return.
        janela->close();
    });
    user.arquivos.enqueue(QDir(pasta()).filePath(t("cons.txt")));
    tela.BitBtn1->click();
    EXPECT_TRUE(mostrada);
    EXPECT_TRUE(mostrou("information", MensagemDuplicadosTexto()));
    EXPECT_TRUE(tela.isVisible());
    // With duplicates found, no file is written and the window stays open.
    EXPECT_FALSE(QFile::exists(QDir(pasta()).filePath(t("cons.txt"))));
}

TEST_F(TelasTextoTest, ImportWindowRunsTheChosenFileAndStaysOpen)
{
    TFrm_ImportaPacientes tela(dados, user);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    EXPECT_EQ(tela.windowTitle(), t("Importar Pacientes"));

    // No file: the error box, nothing else.
    tela.BtnExecutar->click();
    // The whole list is compared, so any extra message fails the test.
    EXPECT_EQ(user.mensagens,
              (QList<ScriptedInteraction::Mensagem>{{t("error"), MensagemNenhumArquivo()}}));

    QHash<QString, QVariant> p{
        {t("PRONT"), t("P100")}, {t("NOME"), t("JOÃO")},   {t("DT_NASC"), QDate(1970, 1, 1)},
        {t("SEXO"), t("M")},     {t("LOGR"), t("RUA C")},  {t("COD_MUNIC"), t("355030")},
        {t("UF"), t("SP")},      {t("CEP"), t("01001000")}};
    // Writes one patient line into PACIENTES.TXT in the fixture's folder and returns its path.
    const QString caminho = arquivo({MontaLinha(LayoutPacientes(), p)}, "PACIENTES.TXT");
    user.arquivos.enqueue(caminho);
    // Keyboard: Enter on "Localizar" opens the choice, Enter again runs the file.
    QTest::keyClick(tela.BtnLocalizar, Qt::Key_Return);
    ASSERT_EQ(tela.LbImportaPacientes->count(), 1);
    EXPECT_EQ(tela.LbImportaPacientes->item(0)->text(), caminho);
    guardaTela(tela, "TFrm_ImportaPacientes.png");
    EXPECT_EQ(QApplication::focusWidget(), tela.BtnExecutar);
    // Cleared so the next comparison sees only the run's messages.
    user.mensagens.clear();
    QTest::keyClick(tela.BtnExecutar, Qt::Key_Return);
    EXPECT_EQ(user.mensagens,
              (QList<ScriptedInteraction::Mensagem>{{t("information"), MensagemConcluido(1)}}));
    // One line read gives one row in DORV200.
    EXPECT_EQ(conta("DORV200"), 1);
    // The bar is reset to 0 once the run ends.
    EXPECT_EQ(tela.ProgressBar1->value(), 0);
    EXPECT_EQ(tela.LbImportaPacientes->count(), 0); // the patient import empties it
    EXPECT_TRUE(tela.isVisible());

    // The same file again: every chart number exists; the listing and the message.
    tela.LbImportaPacientes->addItem(caminho);
    user.mensagens.clear();
    tela.BtnExecutar->click();
    ASSERT_EQ(user.listagens.size(), 1);
    EXPECT_EQ(user.listagens.first().first(), t("   CADASTRO DE PACIENTE "));
    EXPECT_TRUE(mostrou("information", MensagemNenhumImportado()));
    // Still one row, so the known chart number was not inserted again.
    EXPECT_EQ(conta("DORV200"), 1);
}

TEST_F(TelasTextoTest, EachImportWindowHasItsCaptionAndStatus)
{
    TFrm_ImportaAtenConsolidado consolidado(dados, user);
    TFrm_ImportaAtenIndividualizado individual(dados, user);
    TFrm_ImportaInternacao internacao(dados, user);
    EXPECT_EQ(consolidado.windowTitle(), t("Importa Atendimento Consolidado"));
    EXPECT_EQ(individual.windowTitle(), t("Importa Atendimento Individualizado"));
    EXPECT_EQ(internacao.windowTitle(), t("Importa Internação"));
    // The status text keeps its leading spaces.
    EXPECT_EQ(StatusImportacao(ImportacaoTexto::Internacoes), t("     INTERNAÇÕES"));
    internacao.show();
    guardaTela(internacao, "TFrm_ImportaInternacao.png");
}

TEST_F(TelasTextoTest, MaintenanceMenuOpensEachWindow)
{
    TfrmMain principal(dados, user);
    ligaInterchange(principal, dados, user);
    // Action object names as they appear in the main window, each paired with the caption its
    // window must show.
    const struct
    {
        const char* entrada;
        const char* titulo;
    } entradas[] = {
        {"ImportaPacientes1", "Importar Pacientes"},
        {"AtendimentoIndividualizado1", "Importa Atendimento Individualizado"},
        {"AtendimentoConsolidado4", "Importa Atendimento Consolidado"},
        {"ImportaInternacao1", "Importa Internação"},
        {"Pacientes3", "EXPORTA PACIENTES"},
        {"Internaes2", "EXPORTA ATENDIMENTO INDIVIDUALIZADO"},
        {"AtendimentoConsolidados1", "EXPORTA ATENDIMENTO CONSOLIDADO"},
    };
    for (const auto& e : entradas) {
        SCOPED_TRACE(e.entrada);
        auto* acao = principal.findChild<QAction*>(QLatin1String(e.entrada));
        ASSERT_NE(acao, nullptr);
        EXPECT_TRUE(acao->isEnabled());
        QString titulo;
        // A single-shot timer fires only once, so one is set before each trigger; if no modal
        // window appears, titulo stays empty and the check fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* janela = QApplication::activeModalWidget()) {
                titulo = janela->windowTitle();
                janela->close();
            }
        });
        acao->trigger();
        EXPECT_EQ(titulo, t(e.titulo));
    }
}

TEST_F(TelasTextoTest, ClosingTheImportWindowDuringARunCancelsItAndWritesNothing)
{
    QStringList linhasArquivo;
    // Fifty lines keep the run going long enough for the close to arrive while it is still
    // working.
    for (int i = 0; i < 50; ++i) {
        QHash<QString, QVariant> p{{t("PRONT"), QStringLiteral("C%1").arg(i)},
                                   {t("NOME"), t("CANCELADO")},
                                   {t("DT_NASC"), QDate(1970, 1, 1)},
                                   {t("SEXO"), t("M")},
                                   {t("LOGR"), t("RUA C")},
                                   {t("COD_MUNIC"), t("355030")},
                                   {t("UF"), t("SP")},
                                   {t("CEP"), t("01001000")}};
        linhasArquivo << MontaLinha(LayoutPacientes(), p);
    }
    TFrm_ImportaPacientes tela(dados, user);
    tela.show();
    tela.LbImportaPacientes->addItem(arquivo(linhasArquivo));
    // The close arrives while the run lets the window repaint after its first line.
    QTimer::singleShot(0, &tela, [&] {
        // Proves the close arrives mid-run rather than after it.
        EXPECT_TRUE(tela.executando());
        tela.close();
    });
    tela.BtnExecutar->click();
    // The cancel notice is joined to the none-imported message with a carriage return.
    EXPECT_TRUE(mostrou("information", t("Importação cancelada.\r") + MensagemNenhumImportado()));
    EXPECT_FALSE(tela.isVisible());
    // No patient row and no CODIGO counter change, so the lines read before the close were not
    // kept.
    EXPECT_EQ(conta("DORV200"), 0);
    EXPECT_EQ(contador("CODIGO"), 0);
}
