/*
 * Shows a frameless splash window centred on the primary screen. paintEvent draws a dark red
 * gradient with the product name, the version and a starting message. FormActivate then fills the
 * progress bar while letting queued events run, and closes the window. Because the window deletes
 * itself on close, no pointer to it may be used after FormActivate returns.
 */
#include "shell/ui/TfrmSplash.h"

#include "shell/Aplicacao.h"
#include "shell/ui/Named.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // With WA_DeleteOnClose, the close() in FormActivate also deletes the widget.
    setAttribute(Qt::WA_DeleteOnClose);
    ProgressBar1 = named<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->addStretch(1);
    layout->addWidget(ProgressBar1);
    setFixedSize(480, 280);
    // With no primary screen, the window stays at its default position.
    if (const QScreen* tela = QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TfrmSplash::FormActivate()
{
    ProgressBar1->setMaximum(1000);
    ProgressBar1->setValue(0);
    // Each pass adds i to the bar, capped at 1000. The sum 1+2+…+44 is 990 and adding 45 reaches
    // 1035, so the bar is full after 45 passes; the other 955 passes only process events.
    for (int i = 1; i <= 1000; ++i) {
        QApplication::processEvents();
        ProgressBar1->setValue(qMin(ProgressBar1->maximum(), ProgressBar1->value() + i));
    }
    close(); // deletes the window
}

void TfrmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top edge to the bottom edge, so it follows the window height.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x80, 0x00, 0x00));
    g.setColorAt(1, QColor(0x3A, 0x00, 0x00));
    p.fillRect(rect(), g);
    QFont f = font();
    f.setPointSize(36);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 40, width(), 80), Qt::AlignCenter, QStringLiteral("ORVA01"));
    f.setPointSize(12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 120, width(), 60), Qt::AlignCenter,
               QStringLiteral("Registro de Atendimentos e Remessa Mensal\nVersão ")
                   + QLatin1String(VersaoSistema));
    p.setPen(QColor(0xFF, 0xD0, 0xD0));
    p.drawText(QRect(0, 190, width(), 30), Qt::AlignCenter, QStringLiteral("Iniciando..."));
}
