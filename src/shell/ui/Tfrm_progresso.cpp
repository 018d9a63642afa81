/*
 * Builds a frameless progress window centred on the primary screen: a coloured caption panel over
 * a progress bar. The caller sets the caption, calls inicia with the number of steps and then
 * calls avanca as the work goes on; avanca clamps the position and processes pending events.
 */
#include "shell/ui/Tfrm_progresso.h"

#include "shell/ui/Named.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

Tfrm_progresso::Tfrm_progresso(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frm_progresso"));
    Panel1 = named<QWidget>(this, "Panel1");
    Panel1->setAutoFillBackground(true);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x00, 0x00));
    p.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(p);
    Panel1_Caption = named<QLabel>(Panel1, "Panel1_Caption");
    Panel1_Caption->setAlignment(Qt::AlignCenter);
    QFont f = Panel1_Caption->font();
    f.setBold(true);
    Panel1_Caption->setFont(f);
    auto* lp = new QVBoxLayout(Panel1);
    lp->setContentsMargins(8, 8, 8, 8);
    lp->addWidget(Panel1_Caption);

    ProgressBar1 = named<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setTextVisible(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(Panel1);
    layout->addWidget(ProgressBar1);
    setFixedSize(420, 72);
    // availableGeometry leaves out task bars; with no primary screen the window keeps its default
    // position.
    if (const QScreen* tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void Tfrm_progresso::defineTitulo(const QString& texto)
{
    Panel1_Caption->setText(texto);
}

void Tfrm_progresso::inicia(int maximo)
{
    // A negative maximum becomes 0, and a 0 to 0 range makes QProgressBar show a busy indicator
    // instead of a percentage.
    ProgressBar1->setRange(0, qMax(0, maximo));
    ProgressBar1->setValue(0);
}

void Tfrm_progresso::avanca(int posicao)
{
    // With a range of 0 to 50, a position of 70 shows as 50 and a position of -3 as 0.
    ProgressBar1->setValue(qBound(ProgressBar1->minimum(), posicao, ProgressBar1->maximum()));
    // Lets the bar repaint while the caller keeps the event loop busy; any other pending events
    // are handled here too.
    QApplication::processEvents();
}
