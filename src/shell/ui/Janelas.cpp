/*
 * Helpers shared by the windows. They colour widgets through their palettes, find the main window
 * by object name, and place a secondary window over its working area. They also move focus only to
 * a control that can take it, and build title panels and a title/body/buttons layout. A dynamic
 * property set by marcaPainel links panel creation to aplicaCores, which colours marked widgets
 * apart from the rest.
 */
#include "shell/ui/Janelas.h"

#include "shell/ui/Named.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Name of the dynamic property that aplicaCores reads back; any widget with it set to true counts
// as a panel.
const char* const propriedadePainel = "orvaPainel";

void pinta(QWidget* w, QPalette::ColorRole papel, const QColor& cor)
{
    // The palette is copied, one role is changed and it is set back, so the widget's other colours
    // stay as they were.
    QPalette p = w->palette();
    p.setColor(papel, cor);
    w->setPalette(p);
}
} // namespace

void marcaPainel(QWidget* painel)
{
    painel->setProperty(propriedadePainel, true);
    // Without auto-fill a child widget does not paint its Window colour, so the panel colour would
    // not show.
    painel->setAutoFillBackground(true);
}

void aplicaCores(QWidget* janela, const CoresSistema& cores)
{
    janela->setAutoFillBackground(true);
    pinta(janela, QPalette::Window, cores.form);
    const QList<QWidget*> filhos = janela->findChildren<QWidget*>();
    for (QWidget* w : filhos) {
        // The panel test comes first, so a marked widget takes the panel colour even if it is also
        // a view or a text editor.
        if (w->property(propriedadePainel).toBool()) {
            pinta(w, QPalette::Window, cores.painel);
        } else if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QPlainTextEdit*>(w)
                   || qobject_cast<QTextEdit*>(w)) {
            // Views and text editors paint their contents with the Base role, not Window.
            pinta(w, QPalette::Base, cores.grade);
        }
    }
}

void aplicaCorFormulario(QWidget* janela, const QColor& cor)
{
    janela->setAutoFillBackground(true);
    pinta(janela, QPalette::Window, cor);
}

QWidget* janelaPrincipal()
{
    const QList<QWidget*> janelas = QApplication::topLevelWidgets();
    for (QWidget* w : janelas) {
        // This matches the object name that TfrmMain sets in its constructor.
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    }
    return nullptr;
}

void cobreAreaDeTrabalho(QWidget* janela)
{
    const QWidget* principal = janelaPrincipal();
    // There is nothing to place without a main window, and the main window is never moved over
    // itself.
    if (!principal || principal == janela)
        return;
    int alturaMenu = 0;
    if (const auto* principalJanela = qobject_cast<const QMainWindow*>(principal)) {
        if (const QWidget* menu = principalJanela->menuWidget(); menu && menu->isVisible())
            alturaMenu = menu->height();
    }
    // The frame of a framed window is known once the window system has shown it; before
    // that it is taken to be the main window's.
    QMargins margens;
    if (!(janela->windowFlags() & Qt::FramelessWindowHint)) {
        // Once a window is shown, its frame differs from its client rectangle; before that, the
        // main window's frame stands in.
        const QWidget* modelo = janela->frameGeometry() != janela->geometry() ? janela : principal;
        const QRect quadro = modelo->frameGeometry();
        const QRect cliente = modelo->geometry();
        margens = QMargins(cliente.left() - quadro.left(), cliente.top() - quadro.top(),
                           quadro.right() - cliente.right(), quadro.bottom() - cliente.bottom());
    }
    janela->setGeometry(geometriaAreaDeTrabalho(principal->frameGeometry(), principal->geometry(),
                                                alturaMenu, margens));
}

QRect geometriaAreaDeTrabalho(const QRect& quadroPrincipal, const QRect& clientePrincipal,
                              int alturaMenu, const QMargins& margensJanela)
{
    // Example: a main frame at (100,50), a 1000×700 client area, a 22-pixel menu and margins
    // (8,31,8,8) give the frame (106,102) at 1000×658. The client rectangle is then (114,133) at
    // 984×619.
    const QRect quadro(quadroPrincipal.left() + 6, quadroPrincipal.top() + 52,
                       clientePrincipal.width(), clientePrincipal.height() - alturaMenu - 20);
    return quadro.marginsRemoved(margensJanela);
}

void FocoSeguro(QWidget* controle)
{
    // A null, disabled, hidden or NoFocus control is skipped instead of receiving focus.
    if (controle && controle->isEnabled() && controle->isVisible()
        && controle->focusPolicy() != Qt::NoFocus)
        controle->setFocus();
}

QWidget* criaPainelTitulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* painel = named<QWidget>(pai, nome);
    marcaPainel(painel);
    auto* rotulo = new QLabel(texto, painel);
    // The caption is named after its panel with a _Caption suffix, so it can be found by object
    // name.
    rotulo->setObjectName(QLatin1String(nome) + QStringLiteral("_Caption"));
    rotulo->setAlignment(Qt::AlignCenter);
    QFont f = rotulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    rotulo->setFont(f);
    auto* layout = new QHBoxLayout(painel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(rotulo);
    painel->setMinimumHeight(34);
    return painel;
}

void empilhaPaineis(QWidget* janela, QWidget* titulo, QWidget* corpo, QWidget* botoes)
{
    auto* layout = new QVBoxLayout(janela);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titulo);
    // Only the body gets stretch 1, so the title and button panels keep their size hints and the
    // body takes the rest.
    layout->addWidget(corpo, 1);
    layout->addWidget(botoes);
}
