/*
 * Implements the user-facing port with Qt widgets. Every box goes through caixa, which calls
 * Corrida::verifica before and after it, so a run asked to stop goes no further. After encerra,
 * caixa shows nothing and answers No. Boxes and dialogs are parented to dona(). The progress
 * window is created on the first progress call and held in a QPointer. It is deleted either by the
 * run observer registered in the constructor or by progress itself at 100 % outside a run.
 */
#include "shell/ui/QtInteraction.h"

#include "shell/Aplicacao.h"
#include "shell/Corrida.h"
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

// An identical information box asked for within this time after the previous one closed
// is the same failure met again by the same action.
constexpr qint64 REPETICAO_MS = 3000;

// Texts may hold carriage returns that start new lines.
QString linhas(QString texto)
{
    // Order matters: \r\n is turned into one break first, so a Windows line end does not become
    // two line breaks.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

int caixa(bool encerrando, QWidget* parent, QMessageBox::Icon icone, const QString& titulo,
          const QString& texto, QMessageBox::StandardButtons botoes,
          QMessageBox::StandardButton padrao = QMessageBox::NoButton)
{
    // A run that was asked to stop goes no further than its next question.
    Corrida::verifica();
    // When the program is ending, No is returned whatever the buttons are; callers of Ok-only
    // boxes ignore the result.
    if (encerrando)
        return QMessageBox::No;
    QMessageBox box(icone, titulo, linhas(texto), botoes, parent);
    box.setObjectName(QStringLiteral("CaixaMensagem"));
    box.setWindowModality(Qt::ApplicationModal);
    // button() gives null for buttons not in botoes, so only question boxes get the Portuguese Yes
    // and No labels.
    if (QAbstractButton* sim = box.button(QMessageBox::Yes))
        sim->setText(QStringLiteral("&Sim"));
    if (QAbstractButton* nao = box.button(QMessageBox::No))
        nao->setText(QStringLiteral("&Não"));
    if (padrao != QMessageBox::NoButton)
        box.setDefaultButton(padrao);
    const int resposta = box.exec();
    Corrida::verifica();
    return resposta;
}

} // namespace

QtInteraction::QtInteraction(QWidget* parent)
    : m_parent(parent)
{
    // The progress window lives as long as the run.
    m_observacao = Corrida::observa([this](bool emAndamento) {
        if (!emAndamento)
            fechaProgresso();
    });
}

QtInteraction::~QtInteraction()
{
    Corrida::deixaDeObservar(m_observacao);
    // The QPointer reads null once the window is already gone, and deleting null does nothing.
    delete m_progresso.data();
}

Tfrm_progresso* QtInteraction::janelaProgresso() const
{
    return m_progresso;
}

QWidget* QtInteraction::dona() const
{
    // A modal window in front wins. The progress window is passed over as owner, so no box belongs
    // to the window that fechaProgresso deletes.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* ativa = QApplication::activeWindow(); ativa && ativa != m_progresso)
        return ativa;
    return m_parent;
}

void QtInteraction::information(const QString& text)
{
    // Trace: text X closes at t=0; X again at 2 s is skipped and restarts the timer, so X at 4 s
    // is skipped too. X after 3 s of quiet shows again. The timer counts from the close because
    // restart follows caixa.
    if (text == m_ultimaInformacao && m_fimUltimaInformacao.isValid()
        && m_fimUltimaInformacao.elapsed() < REPETICAO_MS) {
        m_fimUltimaInformacao.restart();
        return;
    }
    caixa(m_encerrando, dona(), QMessageBox::NoIcon, tituloAplicacao(), text, QMessageBox::Ok);
    m_ultimaInformacao = text;
    m_fimUltimaInformacao.restart();
}

void QtInteraction::error(const QString& text)
{
    caixa(m_encerrando, dona(), QMessageBox::Critical, QStringLiteral("Erro"), text,
          QMessageBox::Ok);
}

void QtInteraction::MostraAviso(const QString& text)
{
    caixa(m_encerrando, dona(), QMessageBox::Warning, QStringLiteral("Aviso"), text,
          QMessageBox::Ok);
    QApplication::beep();
}

void QtInteraction::MostraErro(const QString& text)
{
    caixa(m_encerrando, dona(), QMessageBox::Critical, QStringLiteral("Erro"), text,
          QMessageBox::Ok);
    QApplication::beep();
}

bool QtInteraction::Pergunta(const QString& title, const QString& text)
{
    const int r = caixa(m_encerrando, dona(), QMessageBox::Question, title, text,
                        QMessageBox::Yes | QMessageBox::No);
    QApplication::beep();
    return r == QMessageBox::Yes;
}

bool QtInteraction::PerguntaExclusao(const QString& title, const QString& text)
{
    const int r = caixa(m_encerrando, dona(), QMessageBox::Question, title, text,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    QApplication::beep();
    return r == QMessageBox::Yes;
}

QString QtInteraction::openFileName(const QString& caption, const QString& filter)
{
    Corrida::verifica();
    const QString escolhido =
        m_encerrando ? QString()
                     : QFileDialog::getOpenFileName(dona(), caption, QDir::currentPath(), filter);
    Corrida::verifica();
    return escolhido;
}

QString QtInteraction::saveFileName(const QString& caption, const QString& filter)
{
    Corrida::verifica();
    const QString escolhido =
        m_encerrando ? QString()
                     : QFileDialog::getSaveFileName(dona(), caption, QDir::currentPath(), filter);
    Corrida::verifica();
    return escolhido;
}

QString QtInteraction::escolheArquivoGravacao(const QString& caption, const QString& filter,
                                              const QString& nomeProposto)
{
    Corrida::verifica();
    const QString escolhido =
        m_encerrando ? QString()
                     : QFileDialog::getSaveFileName(dona(), caption, nomeProposto, filter);
    Corrida::verifica();
    return escolhido;
}

void QtInteraction::progressCaption(const QString& caption)
{
    m_tituloProgresso = caption;
    // The title is stored even with no window, so a window that progress creates later takes it.
    if (m_progresso)
        m_progresso->defineTitulo(caption);
}

void QtInteraction::progress(int done, int total)
{
    Corrida::verifica();
    if (m_encerrando)
        return;
    if (!m_progresso) {
        m_progresso = new Tfrm_progresso(m_parent);
        m_progresso->defineTitulo(m_tituloProgresso);
        m_progresso->inicia(total);
        m_progresso->show();
    }
    // A new total within the same run restarts the bar on the same window instead of opening
    // another.
    if (m_progresso->ProgressBar1->maximum() != total)
        m_progresso->inicia(total);
    m_progresso->avanca(done); // lets pending window messages run: a stop may be asked here
    Corrida::verifica();
    // Within a run the window stays until the run ends; a run of its own ends at 100 %.
    if (done >= total && !Corrida::emAndamento())
        fechaProgresso();
}

void QtInteraction::fechaProgresso()
{
    // Deleting through the QPointer leaves it null, so the next progress call opens a fresh
    // window.
    delete m_progresso.data();
    m_tituloProgresso.clear();
}

void QtInteraction::listErrors(const QStringList& blocks)
{
    ListagemErros listagem;
    listagem.adiciona(blocks);
    listaErros(listagem);
}

void QtInteraction::listaErros(const ListagemErros& listagem)
{
    // An empty listing opens nothing and skips the verifica checks.
    if (listagem.vazia())
        return;
    Corrida::verifica();
    if (m_encerrando)
        return;
    Tfrm_Erros janela(*this, dona());
    janela.Memo1->clear();
    janela.defineListagem(listagem);
    janela.exec();
    Corrida::verifica();
}
