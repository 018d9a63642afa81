/*
 * Connects the seven commands of the Manutenção import and export entries, by their action names,
 * to lambdas that open the matching window modally over the main window. The four imports take the
 * data module and the user port, and the three exports also take the main window's colours.
 */
#include "interchange/ui/LigaInterchange.h"

#include "interchange/ui/TFrm_ImportaTexto.h"
#include "interchange/ui/TfrmExportaTexto.h"
#include "shell/ui/MainWindow.h"

// Each lambda captures these three references, so the main window, data module and port must
// outlive the registered commands.
void ligaInterchange(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user)
{
    frmMain.defineComando(QStringLiteral("ImportaPacientes1Click"), [&] {
        frmMain.exibeModal(new TFrm_ImportaPacientes(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AtendimentoConsolidado4Click"), [&] {
        frmMain.exibeModal(new TFrm_ImportaAtenConsolidado(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AtendimentoIndividualizado1Click"), [&] {
        frmMain.exibeModal(new TFrm_ImportaAtenIndividualizado(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("ImportaInternacao1Click"), [&] {
        frmMain.exibeModal(new TFrm_ImportaInternacao(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("Pacientes3Click"), [&] {
        frmMain.exibeModal(new Tfrm_ExportaPacientes(dados, user, frmMain.Cores, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("Internaes2Click"), [&] {
        frmMain.exibeModal(new Tfrm_ExportaInternacoes(dados, user, frmMain.Cores, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AtendimentoConsolidados1Click"), [&] {
        frmMain.exibeModal(new TfrmExportaAtendCons(dados, user, frmMain.Cores, &frmMain));
    });
}
