/*
 * Registers the reference-table commands of the main window by handler name. Each of the twelve
 * names passed to `tela` gets a command that builds its screen from the data module, the port and
 * the main window as parent, and hands that screen to `exibeModal`. `Municpio1Click` is registered
 * on its own and runs the municipality load with no screen.
 */
#include "refdata/ui/LigaRefdata.h"

#include "refdata/ui/TelasAtualizacao.h"
#include "refdata/ui/TelasConsulta.h"
#include "shell/ui/MainWindow.h"

#include <QLabel>

void ligaRefdata(TfrmMain& frmMain, TDataModule1& dados, UserInteraction& user)
{
    // Every command keeps the references captured here, so the main window, data module and port
    // must outlive the commands. The factory lambda is copied into each command, and a new screen
    // is built each time the command runs.
    const auto tela = [&frmMain, &dados, &user](const char* handler, auto fabrica) {
        frmMain.defineComando(QLatin1String(handler), [&frmMain, &dados, &user, fabrica] {
            frmMain.exibeModal(fabrica(dados, user, &frmMain));
        });
    };
    tela("CID1Click",
         [](TDataModule1& d, UserInteraction& u, QWidget* p) { return new Tfrm_Cad_CID(d, u, p); });
    tela("TiposdeAltas1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Cad_Tipos_Alta(d, u, p);
    });
    tela("Procedimentos1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Cad_Procedimentos(d, u, p);
    });
    tela("Municpios1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Cad_Municipio(d, u, p);
    });
    tela("FontesdeRemunerao1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Cad_Fontes_Rem(d, u, p);
    });
    tela("Operadoras1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Cad_Operadora(d, u, p);
    });
    tela("TREGAdeso1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new TFrmConsulta_Treg_Adesao(d, u, p);
    });

    // The update screens, all built on `Tfrm_AtualizaTabela`; the seven above are the consultation
    // lists.
    tela("Procedimentos2Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_ImportaProc(d, u, p);
    });
    tela("Operadoras2Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Atualiza_Operadora(d, u, p);
    });
    tela("CID2Click",
         [](TDataModule1& d, UserInteraction& u, QWidget* p) { return new Tfrm_Imp_Cid(d, u, p); });
    tela("MotivodaAlta1Click", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new Tfrm_Atualiza_Alta(d, u, p);
    });
    tela("kavadesaoClick", [](TDataModule1& d, UserInteraction& u, QWidget* p) {
        return new TfrmTregAdesao(d, u, p);
    });
    // Registered directly because this load has no screen; the result it returns is dropped here.
    frmMain.defineComando(QStringLiteral("Municpio1Click"),
                          [&dados, &user] { Municpio1Click(dados, user); });
}
