/*
 * Checks that ligaEntrada wires the main window's data-entry menu actions and toolbar buttons:
 * before the call some are disabled, after it they are enabled, and each opens its expected
 * dialog. Before every trigger or click, naProximaJanela arms a callback for the next dialog
 * opened, which records the dialog's class name and checks its colours against frmMain.Cores. Each
 * test ends by requiring that no message was raised.
 */
#include "entry/ui/LigaEntrada.h"
#include "entry/ui/Tfrm_Cad_Paciente.h"
#include "shell/ui/MainWindow.h"
#include "support/TelaTeste.h"

#include <QAction>
#include <QToolButton>

namespace {

using LigaEntradaTest = TelaTeste;

TEST_F(LigaEntradaTest, CadastrosOpensBothScreensInTheConfiguredColours)
{
    TfrmMain frmMain(dados, user);
    // Form and panel get distinct, non-default colours, so a dialog keeping its default palette or
    // mixing the two would fail the checks.
    frmMain.Cores.form = QColor(0x12, 0x34, 0x56);
    frmMain.Cores.painel = QColor(0x65, 0x43, 0x21);
    for (const char* nome : {"Hospital1", "Pacientes1"})
        EXPECT_FALSE(frmMain.findChild<QAction*>(nome)->isEnabled()) << nome;
    ligaEntrada(frmMain, dados, user);
    for (const char* nome : {"SpBHospital", "SpBPacientes"})
        EXPECT_TRUE(frmMain.findChild<QToolButton*>(nome)->isEnabled()) << nome;

    QStringList abertas;
    const auto registra = [&](QDialog& janela) {
        abertas << QLatin1String(janela.metaObject()->className());
        EXPECT_EQ(janela.palette().color(QPalette::Window), frmMain.Cores.form);
        EXPECT_EQ(janela.findChild<QWidget*>("Panel1")->palette().color(QPalette::Window),
                  frmMain.Cores.painel);
    };
    // The callback is armed once per opening, so it is armed again before each trigger; the list
    // order then shows which control opened which dialog.
    naProximaJanela(registra);
    frmMain.findChild<QAction*>("Hospital1")->trigger();
    naProximaJanela(registra);
    frmMain.findChild<QToolButton*>("SpBPacientes")->click();
    // The menu action opens the hospital screen and the toolbar button opens the patient screen,
    // in that order.
    EXPECT_EQ(abertas, (QStringList{"Tfrm_Hospital", "Tfrm_Cad_Paciente"}));
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(LigaEntradaTest, CadastrosOpensTheDischargeAndConsolidatedScreens)
{
    TfrmMain frmMain(dados, user);
    frmMain.Cores.form = QColor(0x12, 0x34, 0x56);
    for (const char* nome : {"AltadePacientes1", "AtendimentoConsolidado1"})
        EXPECT_FALSE(frmMain.findChild<QAction*>(nome)->isEnabled()) << nome;
    ligaEntrada(frmMain, dados, user);
    for (const char* nome : {"AltadePacientes1", "AtendimentoConsolidado1"})
        EXPECT_TRUE(frmMain.findChild<QAction*>(nome)->isEnabled()) << nome;
    EXPECT_TRUE(frmMain.findChild<QToolButton*>("SpBAlta")->isEnabled());

    QStringList abertas;
    const auto registra = [&](QDialog& janela) {
        // Each opening adds two entries, class name then window title, so the expected list
        // alternates between them.
        abertas << QLatin1String(janela.metaObject()->className()) << janela.windowTitle();
        EXPECT_EQ(janela.palette().color(QPalette::Window), frmMain.Cores.form);
    };
    naProximaJanela(registra);
    frmMain.findChild<QToolButton*>("SpBAlta")->click();
    naProximaJanela(registra);
    frmMain.findChild<QAction*>("AtendimentoConsolidado1")->trigger();
    EXPECT_EQ(abertas, (QStringList{"Tfrm_Cad_AltaPaciente", t("ALTA DA INTERNAÇÃO"),
                                    "Tfrm_Cad_Atend_Cons", "Cadastro de Atendimento Consolidado"}));
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(LigaEntradaTest, CadastrosOpensTheIndividualAttendanceScreen)
{
    TfrmMain frmMain(dados, user);
    EXPECT_FALSE(frmMain.findChild<QAction*>("Internao1")->isEnabled());
    EXPECT_FALSE(frmMain.findChild<QToolButton*>("SpBInternacoes")->isEnabled());
    ligaEntrada(frmMain, dados, user);
    EXPECT_TRUE(frmMain.findChild<QAction*>("Internao1")->isEnabled());
    EXPECT_TRUE(frmMain.findChild<QToolButton*>("SpBInternacoes")->isEnabled());

    QStringList abertas;
    const auto registra = [&](QDialog& janela) {
        abertas << QLatin1String(janela.metaObject()->className());
    };
    naProximaJanela(registra);
    frmMain.findChild<QAction*>("Internao1")->trigger();
    naProximaJanela(registra);
    frmMain.findChild<QToolButton*>("SpBInternacoes")->click();
    // The menu action and the toolbar button open the same internment dialog class, hence two
    // identical entries.
    EXPECT_EQ(abertas, (QStringList{"Tfrm_Cad_Internacao", "Tfrm_Cad_Internacao"}));
    EXPECT_TRUE(mensagens().isEmpty());
}

} // namespace
