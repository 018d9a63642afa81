#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "shell/Aplicacao.h"
#include "shell/Guard.h"
#include "shell/PastaPrograma.h"
#include "shell/ui/AplicacaoOrva.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtInteraction.h"
#include "shell/ui/TfrmSplash.h"

int main(int argc, char* argv[])
{
    // 1. The application.
    AplicacaoOrva app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVA01"));
    QtInteraction user;
    app.defineTratador(&user);

    // 2. The splash, shown and painted at once; it fills its bar and releases itself.
    auto* splash = new TfrmSplash;
    splash->show();
    splash->repaint();
    splash->FormActivate();

    // 3. The title.
    defineTituloAplicacao(QStringLiteral("ORVA01 - Versão 1.0.4.5"));

    // 4. The data module: connection and schema upgrade. On a first start the program
    // folder gets its ORVA.INI and database.
    guard(user, [] { db::preparaBancoPadrao(pastaPrograma()); });
    TDataModule1 DataModule1;
    guard(user, [&] { DataModule1.DataModuleCreate(user); });

    // 5. The main window; the windows of the other subsystems are created when their
    // commands run.
    TfrmMain frmMain(DataModule1, user);
    user.setParent(&frmMain);
    frmMain.show();

    // 7. The event loop, until the exit is confirmed.
    return app.exec();
}
