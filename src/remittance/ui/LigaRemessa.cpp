/*
 * Registers the remittance commands on the main window by name; each lambda builds its window or
 * runs its import only when invoked. All of them capture frmMain, dados, user and estado by
 * reference, so those objects must outlive the commands. Export and validation open the same
 * Tfrm_Transmissao, and validation switches it to validation mode before showing it.
 */
#include "remittance/ui/LigaRemessa.h"

#include "db/DataModule1.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/ImportaRemessa.h"
#include "remittance/ui/TFrmConsolidadosDuplicados.h"
#include "remittance/ui/TFrmConsultarRemessas.h"
#include "remittance/ui/Tfrm_Transmissao.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/MainWindow.h"

void ligaRemessa(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user,
                 EstadoRemessa& estado)
{
    frmMain.defineComando(QStringLiteral("GerarArquivoparaEnvio1Click"), [&] {
        frmMain.exibeModal(new Tfrm_Transmissao(dados, user, estado, frmMain.Cores, &frmMain));
    });
    frmMain.defineComando(QStringLiteral("ValidarCompetencia1Click"), [&] {
        auto* tela = new Tfrm_Transmissao(dados, user, estado, frmMain.Cores, &frmMain);
        // This must be called before exibeModal so the window opens already in validation mode.
        tela->modoValidacao();
        frmMain.exibeModal(tela);
    });
    frmMain.defineComando(QStringLiteral("FrmConsolidadosDuplicados"), [&] {
        // The duplicates window gets the form colour only.
        auto* janela = new TFrmConsolidadosDuplicados(dados, &frmMain);
        aplicaCorFormulario(janela, frmMain.Cores.form);
        frmMain.exibeModal(janela, false);
    });
    frmMain.defineComando(QStringLiteral("ImportaArquivoORV40201Click"),
                          [&] { remittance::EscolheEImportaRemessa(dados, user, estado); });
    // The tag tells TFrmConsultarRemessas which consultation to show: 0 for statistics and 1 for
    // the remittances generated.
    auto consulta = [&](int tag) {
        auto* tela = new TFrmConsultarRemessas(dados.SQLConn, estado, user, tag, &frmMain);
        marcaPainel(tela->Panel1);
        frmMain.exibeModal(tela);
    };
    // Each command keeps its own copy of consulta, whose reference captures still point at the
    // caller's objects.
    frmMain.defineComando(QStringLiteral("Estatstica1Click"), [consulta] { consulta(0); });
    frmMain.defineComando(QStringLiteral("RemessasGeradasEstatstica1Click"),
                          [consulta] { consulta(1); });
}
