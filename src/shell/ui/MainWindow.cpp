#include "shell/ui/MainWindow.h"

#include "db/DataModule1.h"

#include <QLabel>
#include <QStatusBar>

TfrmMain::TfrmMain(TDataModule1& dados, QWidget* parent)
    : QMainWindow(parent)
    , m_dados(dados)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("ORVA01 - Versão 1.0.4.5"));
    resize(1024, 700);
    auto* centro = new QLabel(QStringLiteral("ORVA01"), this);
    centro->setAlignment(Qt::AlignCenter);
    setCentralWidget(centro);
    const QString banco = m_dados.SQLConn.parametros().valor(QStringLiteral("Database"));
    statusBar()->showMessage(QStringLiteral("Banco de dados: ") + banco);
}
