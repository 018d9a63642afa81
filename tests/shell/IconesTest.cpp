#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "shell/ui/IconesSistema.h"
#include "shell/ui/MainWindow.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The pictures of the tool panel and the menus come from the icon theme, not painted text.
class IconesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void todosOsBotoesEEntradasTemIconeDoTema();
};

void IconesTest::todosOsBotoesEEntradasTemIconeDoTema()
{
    QTemporaryDir pasta;
    qputenv("ORVA01_HOME", pasta.path().toLocal8Bit());
    db::preparaBancoPadrao(pasta.path());
    ScriptedInteraction user;
    TDataModule1 dados;
    dados.DataModuleCreate(user);
    TfrmMain janela(dados, user);

    // Every button of the panel and every entry the clerk can reach has a name in the table
    // and that name is drawn by the theme (a misspelt name would leave an empty button).
    QStringList semIcone;
    const QList<QToolButton*> botoes =
        janela.Panel_orv01->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(botoes.size(), 16);
    for (QToolButton* b : botoes) {
        if (nomeIconeSistema(b->objectName()).isEmpty() || iconeSistema(b->objectName()).isNull()
            || !QIcon::hasThemeIcon(nomeIconeSistema(b->objectName())))
            semIcone << b->objectName();
    }
    const QList<QAction*> acoes = janela.MainMenu1->findChildren<QAction*>();
    for (QAction* a : acoes) {
        if (a->parent() == janela.MainMenu1) {
            // "Sair" and "Sobre" on the bar itself: text, no picture in place of it.
            QVERIFY2(a->icon().isNull(), qPrintable(a->objectName()));
            continue;
        }
        if (a->menu() || a->isSeparator() || !a->isVisible() || a->objectName().isEmpty())
            continue;
        if (!QIcon::hasThemeIcon(nomeIconeSistema(a->objectName())) || a->icon().isNull())
            semIcone << a->objectName();
    }
    QVERIFY2(semIcone.isEmpty(), qPrintable(semIcone.join(QLatin1Char(' '))));
    QCOMPARE(QIcon::themeName(), QStringLiteral("breeze"));

    // Pictures of the panel and an open menu at this scale factor, to be looked at.
    const QString imagens = qEnvironmentVariable("ORVA_IMAGENS");
    if (!imagens.isEmpty()) {
        const QString escala = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        janela.resize(1024, 300);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        for (QToolButton* b : botoes)
            b->setEnabled(true);
        janela.grab().save(QDir(imagens).filePath(QStringLiteral("icones-%1.png").arg(escala)));
        QMenu* cadastros = janela.MainMenu1->findChild<QMenu*>(QStringLiteral("Cadastros1_Menu"));
        for (QAction* a : cadastros->actions())
            a->setEnabled(true);
        cadastros->popup(janela.mapToGlobal(QPoint(10, 30)));
        QTest::qWait(200);
        cadastros->grab().save(
            QDir(imagens).filePath(QStringLiteral("menu-cadastros-%1.png").arg(escala)));
        cadastros->hide();
    }
    qunsetenv("ORVA01_HOME");
}

QTEST_MAIN(IconesTest)
#include "IconesTest.moc"
