#include "shell/ui/QtInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

int caixa(QWidget* parent, QMessageBox::Icon icone, const QString& titulo, const QString& texto,
          QMessageBox::StandardButtons botoes)
{
    QMessageBox box(icone, titulo, texto, botoes, parent);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec();
}

} // namespace

void QtInteraction::information(const QString& text)
{
    caixa(m_parent, QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
          QMessageBox::Ok);
}

void QtInteraction::error(const QString& text)
{
    caixa(m_parent, QMessageBox::Critical, QStringLiteral("Erro"), text, QMessageBox::Ok);
}

void QtInteraction::MostraAviso(const QString& text)
{
    caixa(m_parent, QMessageBox::Warning, QStringLiteral("Aviso"), text, QMessageBox::Ok);
    QApplication::beep();
}

void QtInteraction::MostraErro(const QString& text)
{
    caixa(m_parent, QMessageBox::Critical, QStringLiteral("Erro"), text, QMessageBox::Ok);
    QApplication::beep();
}

bool QtInteraction::Pergunta(const QString& title, const QString& text)
{
    const int r = caixa(m_parent, QMessageBox::Question, title, text,
                        QMessageBox::Yes | QMessageBox::No);
    QApplication::beep();
    return r == QMessageBox::Yes;
}

QString QtInteraction::openFileName(const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, QString(), filter);
}

QString QtInteraction::saveFileName(const QString& caption, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, QString(), filter);
}

void QtInteraction::progress(int, int)
{
    QApplication::processEvents();
}

void QtInteraction::listErrors(const QStringList& blocks)
{
    if (blocks.isEmpty())
        return;
    information(blocks.join(QLatin1Char('\n')));
}
