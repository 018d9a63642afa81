#include "shell/ui/QtInteraction.h"

#include "shell/Aplicacao.h"
#include "shell/ui/Tfrm_Erros.h"
#include "shell/ui/Tfrm_progresso.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Texts may hold carriage returns that start new lines.
QString linhas(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

int caixa(QWidget* parent, QMessageBox::Icon icone, const QString& titulo, const QString& texto,
          QMessageBox::StandardButtons botoes)
{
    QMessageBox box(icone, titulo, linhas(texto), botoes, parent);
    box.setObjectName(QStringLiteral("CaixaMensagem"));
    box.setWindowModality(Qt::ApplicationModal);
    if (QAbstractButton* sim = box.button(QMessageBox::Yes))
        sim->setText(QStringLiteral("&Sim"));
    if (QAbstractButton* nao = box.button(QMessageBox::No))
        nao->setText(QStringLiteral("&Não"));
    return box.exec();
}

} // namespace

QtInteraction::QtInteraction(QWidget* parent)
    : m_parent(parent)
{}

QtInteraction::~QtInteraction()
{
    delete m_progresso.data();
}

void QtInteraction::information(const QString& text)
{
    caixa(m_parent, QMessageBox::NoIcon, tituloAplicacao(), text, QMessageBox::Ok);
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
    const int r =
        caixa(m_parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    QApplication::beep();
    return r == QMessageBox::Yes;
}

QString QtInteraction::openFileName(const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, QDir::currentPath(), filter);
}

QString QtInteraction::saveFileName(const QString& caption, const QString& filter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, QDir::currentPath(), filter);
}

QString QtInteraction::escolheArquivoGravacao(const QString& caption, const QString& filter,
                                              const QString& nomeProposto)
{
    return QFileDialog::getSaveFileName(m_parent, caption, nomeProposto, filter);
}

void QtInteraction::progressCaption(const QString& caption)
{
    m_tituloProgresso = caption;
    if (m_progresso)
        m_progresso->defineTitulo(caption);
}

void QtInteraction::progress(int done, int total)
{
    if (!m_progresso) {
        m_progresso = new Tfrm_progresso;
        m_progresso->defineTitulo(m_tituloProgresso);
        m_progresso->inicia(total);
        m_progresso->show();
    }
    if (m_progresso->ProgressBar1->maximum() != total)
        m_progresso->inicia(total);
    m_progresso->avanca(done);
    if (done >= total) {
        // The run is over: the next one creates a new window.
        delete m_progresso.data();
        m_tituloProgresso.clear();
    }
}

void QtInteraction::listErrors(const QStringList& blocks)
{
    if (blocks.isEmpty())
        return;
    Tfrm_Erros janela(*this, m_parent);
    janela.Memo1->clear();
    janela.adicionaLinhas(blocks);
    janela.exec();
}
