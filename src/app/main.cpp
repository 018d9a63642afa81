#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "shell/Guard.h"
#include "shell/PastaPrograma.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/QtInteraction.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVA01"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORVA01 - Versão 1.0.4.5"));

    QtInteraction user;
    guard(user, [] { db::preparaBancoPadrao(pastaPrograma()); });

    TDataModule1 dados;
    guard(user, [&] { dados.DataModuleCreate(user); });

    TfrmMain janela(dados);
    user.setParent(&janela);
    janela.show();
    return app.exec();
}
