/*
 * Registers the report menu commands on the main window. Each named command opens its
 * report-launcher dialog modally over the main window, passing the data module's connection and
 * the user interaction. The three attendance entries share one lambda and differ only in the
 * report kind they pass.
 */
#include "reports/ui/LigaRelatorios.h"

#include "db/DataModule1.h"
#include "reports/RelatorioAtendimentos.h"
#include "reports/ui/TFrm_Rel_PacienteDia.h"
#include "reports/ui/Tfrm_Chama_Rel.h"
#include "reports/ui/Tfrm_chamaRel_Paciente.h"
#include "shell/ui/MainWindow.h"

#include <QString>

void ligaRelatorios(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user)
{
    auto atendimentos = [&frmMain, &dados, &user](int tipo) {
        // The dialog is created with frmMain as its parent. The lambdas hold references, so
        // frmMain, dados and user must outlive the registered commands.
        frmMain.exibeModal(new Tfrm_Chama_Rel(dados.SQLConn, user, tipo, &frmMain));
    };
    frmMain.defineComando(QStringLiteral("mnuRelAtendAmbIndClick"),
                          [atendimentos] { atendimentos(reports::Individualizados); });
    frmMain.defineComando(QStringLiteral("mnuRelAtendProcedGenericoClick"),
                          [atendimentos] { atendimentos(reports::Genericos); });
    frmMain.defineComando(QStringLiteral("mnuRelAtendConsolidadosClick"),
                          [atendimentos] { atendimentos(reports::Consolidados); });
    // The patient list launcher takes no report kind.
    frmMain.defineComando(QStringLiteral("Pacientes2Click"), [&frmMain, &dados, &user] {
        frmMain.exibeModal(new Tfrm_chamaRel_Paciente(dados.SQLConn, user, &frmMain));
    });
    // The patient-day window keeps its own colours.
    frmMain.defineComando(QStringLiteral("PacienteDia1Click"), [&frmMain, &dados, &user] {
        frmMain.exibeModal(new TFrm_Rel_PacienteDia(dados.SQLConn, user, &frmMain), false);
    });
}
