/*
 * Builds the dialog shared by the backup and restore windows from a Definicao of object names and
 * texts: a title panel, a grid with two path fields and the log, and a row holding Ok and Fechar.
 * Subclasses connect the "..." buttons and Ok, check the fields with camposPreenchidos and run
 * their service through executaServico. While the service runs, each line of its output goes into
 * the log, and the window cannot be closed until the service returns. Both fields are cleared
 * every time the window is shown.
 */
#include "maintenance/ui/JanelaServicoBanco.h"

#include "base/UserInteraction.h"
#include "maintenance/ui/CampoArquivo.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

JanelaServicoBanco::JanelaServicoBanco(TDataModule1& dados, UserInteraction& user,
                                       const Definicao& definicao, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QLatin1String(definicao.objeto));
    setWindowTitle(definicao.titulo);
    QWidget* titulo = criaPainelTitulo(this, "Panel1", definicao.painel);

    auto* corpo = named<QWidget>(this, "Panel2");
    m_campo1 = named<QLineEdit>(corpo, definicao.campo1);
    SpeedButton1 = named<QToolButton>(corpo, "SpeedButton1");
    m_campo2 = named<QLineEdit>(corpo, definicao.campo2);
    SpeedButton2 = named<QToolButton>(corpo, "SpeedButton2");
    m_log = named<QPlainTextEdit>(corpo, definicao.log);
    m_log->setReadOnly(true);
    auto* grade = new QGridLayout(corpo);
    adicionaCampoArquivo(grade, 0, corpo, definicao.rotulo1, m_campo1, SpeedButton1);
    adicionaCampoArquivo(grade, 1, corpo, definicao.rotulo2, m_campo2, SpeedButton2);
    auto* rotuloLog = new QLabel(QStringLiteral("&Log"), corpo);
    rotuloLog->setBuddy(m_log);
    // The log's label and the log span all three columns; the stretch on row 3 gives any extra
    // height to the log.
    grade->addWidget(rotuloLog, 2, 0, 1, 3);
    grade->addWidget(m_log, 3, 0, 1, 3);
    grade->setRowStretch(3, 1);

    auto* botoes = named<QWidget>(this, "Panel3");
    marcaPainel(botoes);
    BitBtn1 = named<QPushButton>(botoes, "BitBtn1");
    BitBtn1->setText(QStringLiteral("Ok"));
    BitBtn1->setToolTip(definicao.dicaOk);
    BitBtn2 = named<QPushButton>(botoes, "BitBtn2");
    BitBtn2->setText(QStringLiteral("Fechar"));
    auto* linha = new QHBoxLayout(botoes);
    linha->addStretch();
    linha->addWidget(BitBtn1);
    linha->addWidget(BitBtn2);
    empilhaPaineis(this, titulo, corpo, botoes);
    // With this, Enter in a path field moves the focus on instead of starting the service through
    // Ok.
    botoesPorTeclado({BitBtn1, BitBtn2});
    resize(800, 500);

    connect(BitBtn2, &QPushButton::clicked, this, &JanelaServicoBanco::reject);
}

void JanelaServicoBanco::showEvent(QShowEvent* event)
{
    cobreAreaDeTrabalho(this);
    // The fields are cleared on every show, not only the first, so a reopened window starts empty.
    m_campo1->clear();
    m_campo2->clear();
    QDialog::showEvent(event);
    m_campo1->setFocus();
}

void JanelaServicoBanco::reject()
{
    // In QDialog, Escape and the title-bar close also end up here, so neither closes the window
    // during a run.
    if (!m_executando) // the service is not left half-way
        QDialog::reject();
}

bool JanelaServicoBanco::camposPreenchidos(const QString& falta1, const QString& falta2)
{
    // The fields are checked in order and only the first empty one is reported; text made only of
    // blanks counts as empty.
    for (const auto& [campo, falta] : {std::pair{m_campo1, falta1}, std::pair{m_campo2, falta2}}) {
        if (campo->text().trimmed().isEmpty()) {
            m_user.information(falta);
            campo->setFocus();
            return false;
        }
    }
    return true;
}

void JanelaServicoBanco::executaServico(
    const std::function<void(const db::SaidaServico& saida)>& servico)
{
    m_log->clear();
    m_executando = true;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    // The service runs on this thread, so processEvents lets the new line paint at once, while
    // leaving out user input so no click or key reaches the window mid-run.
    servico([this](const QString& linha) {
        m_log->appendPlainText(linha);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Buttons and closing come back only after the service call returns.
    m_executando = false;
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
}
