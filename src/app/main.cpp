#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "entry/ui/LigaEntrada.h"
#include "interchange/ui/LigaInterchange.h"
#include "maintenance/ui/LigaManutencao.h"
#include "refdata/ui/LigaRefdata.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/ui/LigaRemessa.h"
#include "reports/ui/LigaRelatorios.h"
#include "reports/ui/PreviewDialog.h"
#include "shell/Aplicacao.h"
#include "base/Guard.h"
#include "base/PastaPrograma.h"
#include "shell/Sinais.h"
#include "shell/ui/AplicacaoOrva.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtInteraction.h"
#include "shell/ui/TfrmSplash.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    // Without a display the window system would abort with a page of its own; one line says
    // what to do instead.
    if (const QString semTela = mensagemSemTela(QString::fromLocal8Bit(argv[0]));
        !semTela.isEmpty()) {
        std::fprintf(stderr, "%s\n", semTela.toLocal8Bit().constData());
        return 1;
    }
    // 1. The application.
    AplicacaoOrva app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVA01"));
    // The toolkit's own texts (file, colour and print dialogs, the preview) in Portuguese.
    app.carregaTraducoesQt();
    QtInteraction user;
    app.defineTratador(&user);
    // Reports saved as PDF are then shown in the print preview.
    reports::installPreviewDialog(&user);
    // SIGTERM and SIGINT end the program without asking: the main window closes as if
    // confirmed; met before it exists, the program ends once it has started.
    TfrmMain* principal = nullptr;
    bool sinalNaPartida = false;
    instalaSinaisJanelas(&app, [&] {
        user.encerra();
        if (principal)
            principal->fechaSemPerguntar();
        else
            sinalNaPartida = true;
    });

    // 2. The splash, shown and painted at once; it fills its bar and releases itself.
    auto* splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    splash->FormActivate();

    // 3. The title.
    defineTituloAplicacao(QStringLiteral("ORVA01 - Versão ") + QLatin1String(VersaoSistema));

    // 4. The data module: connection and schema upgrade. On a first start the program
    // folder gets its ORVA.INI and database.
    guard(user, [] { db::preparaBancoPadrao(pastaPrograma()); });
    TDataModule1 DataModule1;
    EstadoRemessa estadoRemessa;
    guard(user, [&] { DataModule1.DataModuleCreate(user); });

    // 5. The main window; the windows of the other subsystems are created when their
    // commands run.
    TfrmMain frmMain(DataModule1, user);
    user.setParent(&frmMain);
    ligaRemessa(frmMain, DataModule1, user, estadoRemessa);
    ligaEntrada(frmMain, DataModule1, user);
    ligaManutencao(frmMain, DataModule1, user);
    ligaRelatorios(frmMain, DataModule1, user);
    ligaInterchange(frmMain, DataModule1, user);
    ligaRefdata(frmMain, DataModule1, user);
    // Leaving ends the process whatever windows remain: a run in progress stops at its next
    // step and rolls back, then the data module closes the database.
    QObject::connect(&frmMain, &TfrmMain::encerrando, &app, [&user] {
        user.encerra();
        QCoreApplication::exit(0);
    });
    principal = &frmMain;
    if (sinalNaPartida)
        return 0;
    frmMain.show();

    // 7. The event loop, until the exit is confirmed.
    return app.exec();
}
