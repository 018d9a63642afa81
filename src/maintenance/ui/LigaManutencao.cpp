/*
 * Registers the three maintenance commands on the main window by name; each builds a new dialog
 * parented to the main window and shows it modally.
 */
#include "maintenance/ui/LigaManutencao.h"

#include "maintenance/ui/TfrmBackup.h"
#include "maintenance/ui/Tfrm_LimpaRemessaErros.h"
#include "maintenance/ui/Tfrm_Restore.h"
#include "shell/ui/MainWindow.h"

void ligaManutencao(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user)
{
    // All three are captured by reference and must outlive these commands.
    frmMain.defineComando(QStringLiteral("Backup1Click"),
                          [&] { frmMain.exibeModal(new TfrmBackup(dados, user, &frmMain)); });
    frmMain.defineComando(QStringLiteral("Restore1Click"),
                          [&] { frmMain.exibeModal(new Tfrm_Restore(dados, user, &frmMain)); });
    frmMain.defineComando(QStringLiteral("RemessaComErroClick"), [&] {
        frmMain.exibeModal(new Tfrm_LimpaRemessaErros(dados, user, &frmMain));
    });
}
