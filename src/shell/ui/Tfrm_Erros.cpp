#include "shell/ui/Tfrm_Erros.h"

#include "remittance/ArquivoTexto.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

Tfrm_Erros::Tfrm_Erros(UserInteraction& user, QWidget* parent)
    : QDialog(parent)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Erros"));
    setWindowTitle(QStringLiteral("E R R O S"));
    setWindowModality(Qt::ApplicationModal);
    Panel1 = criaPainelTitulo(this, "Panel1", QStringLiteral("TELA DE ERROS"));

    Memo1 = named<QPlainTextEdit>(this, "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(QFont(QStringLiteral("Monospace")));

    auto* Panel2 = named<QWidget>(this, "Panel2");
    marcaPainel(Panel2);
    Fechar = named<QPushButton>(Panel2, "Fechar");
    Fechar->setText(QStringLiteral("Fechar"));
    Salvar = named<QPushButton>(Panel2, "Salvar");
    Salvar->setText(QStringLiteral("Salvar"));
    auto* botoes = new QHBoxLayout(Panel2);
    botoes->addStretch();
    botoes->addWidget(Salvar);
    botoes->addWidget(Fechar);

    empilhaPaineis(this, Panel1, Memo1, Panel2);
    resize(800, 560);

    connect(Fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(Salvar, &QPushButton::clicked, this, &Tfrm_Erros::SalvarClick);
}

void Tfrm_Erros::adicionaLinhas(const QStringList& linhas)
{
    for (const QString& l : linhas)
        Memo1->appendPlainText(l);
}

void Tfrm_Erros::showEvent(QShowEvent* event)
{
    cobreAreaDeTrabalho(this);
    // The listing is read from its first line.
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->ensureCursorVisible();
    QDialog::showEvent(event);
}

void Tfrm_Erros::SalvarClick()
{
    const QString caminho =
        m_user.escolheArquivoGravacao(QStringLiteral("Salvar"), QStringLiteral("*.Txt"),
                                      QDir::current().filePath(QStringLiteral("LogErros.Txt")));
    if (caminho.isEmpty())
        return;
    // One line per memo line, in the Windows-1252 text of the system's files; a character
    // the code page cannot hold is written as "?" instead of losing the listing.
    QStringList linhas;
    if (!Memo1->document()->isEmpty()) {
        for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
            linhas.append(b.text());
    }
    guard(m_user, [&] { remessa::GravaListagem(caminho, linhas); });
}
