#include "entry/ui/LigaEntrada.h"

#include "entry/ui/Tfrm_Cad_AltaPaciente.h"
#include "entry/ui/Tfrm_Cad_Atend_Cons.h"
#include "entry/ui/Tfrm_Cad_Internacao.h"
#include "entry/ui/Tfrm_Cad_Paciente.h"
#include "entry/ui/Tfrm_Hospital.h"
#include "shell/ui/MainWindow.h"

void ligaEntrada(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user)
{
    frmMain.defineComando(QStringLiteral("Hospital1Click"),
                          [&] { frmMain.exibeModal(new Tfrm_Hospital(dados, user, &frmMain)); });
    frmMain.defineComando(QStringLiteral("Pacientes1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_Paciente(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AltadePacientes1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_AltaPaciente(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("AtendimentoConsolidado1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_Atend_Cons(dados, user, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("Internao1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Cad_Internacao(dados, user, &frmMain));
    });
}
