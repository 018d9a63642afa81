/*
 * Builds the error window: a title panel, a monospace memo with the listing, and Salvar and
 * Fechar. adicionaLinhas appends plain lines. defineListagem also keeps the ListagemErros and the
 * memo line where its lines begin. eventFilter catches a double click on the memo's viewport or
 * Enter in the memo, and abreBlocoDaLinha turns that memo line into a line of the listing and
 * opens the record its block names. SalvarClick writes every memo line to a text file the user
 * picks.
 */
#include "shell/ui/Tfrm_Erros.h"

#include "remittance/ArquivoTexto.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/AberturaRegistros.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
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
    // Application modal: while it is open, the program's other windows take no input.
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
    // Key presses arrive at the memo itself but mouse clicks at its viewport, so both need the
    // filter.
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
}

void Tfrm_Erros::defineListagem(const ListagemErros& listagem)
{
    m_inicioListagem = Memo1->document()->isEmpty() ? 0 : Memo1->document()->blockCount();
    // Only the latest listing is kept for opening records.
    m_listagem = listagem;
    adicionaLinhas(listagem.linhas());
    bool algum = false;
    for (const ListagemErros::Bloco& b : listagem.blocos())
        algum = algum || !b.referencia.tipo.isEmpty();
    if (algum)
        Memo1->setToolTip(QStringLiteral("Duplo clique ou Enter num erro abre o registro para "
                                         "corrigir"));
}

bool Tfrm_Erros::abreBlocoDaLinha(int linha)
{
    // The memo line becomes a line of the listing by subtracting where the listing began; a block
    // with an empty type names nothing to open.
    const ListagemErros::Bloco* bloco = m_listagem.blocoDaLinha(linha - m_inicioListagem);
    if (!bloco || bloco->referencia.tipo.isEmpty())
        return false;
    const ReferenciaErro& ref = bloco->referencia;
    // For a line of a refused file, chave holds the line number first and the line's text second;
    // value gives an empty string for a missing entry.
    if (ref.tipo == QLatin1String("linha")) {
        // A line of a refused file: nothing of it was stored, the line itself is what there
        // is to see.
        m_user.information(QStringLiteral("Linha %1 do arquivo:\r").arg(ref.chave.value(0))
                           + ref.chave.value(1));
        return true;
    }
    guard(m_user, [&] {
        // abre returns false for a record it cannot open from here, which gets a pointer to the
        // Cadastros menu instead; an exception is reported by guard.
        if (AberturaRegistros::abre(ref, this))
            return;
        m_user.information(QStringLiteral("Este registro não pode ser aberto daqui: use o "
                                          "menu Cadastros."));
    });
    // True even when the record could not be opened, so the click or key that asked for it is
    // still consumed.
    return true;
}

bool Tfrm_Erros::eventFilter(QObject* objeto, QEvent* evento)
{
    // Double clicks are taken only from the viewport and keys only from the memo, matching where
    // each kind of event arrives.
    const bool duplo = evento->type() == QEvent::MouseButtonDblClick && objeto == Memo1->viewport();
    bool enter = false;
    if (evento->type() == QEvent::KeyPress && objeto == Memo1) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    }
    if (duplo || enter) {
        // A double click picks the block under the mouse, and Enter the block that holds the text
        // cursor.
        const int linha =
            duplo
                ? Memo1->cursorForPosition(static_cast<QMouseEvent*>(evento)->position().toPoint())
                      .blockNumber()
                : Memo1->textCursor().blockNumber();
        // A line of no block keeps the memo's own behaviour.
        if (abreBlocoDaLinha(linha))
            return true;
    }
    return QDialog::eventFilter(objeto, evento);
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
    // An empty document still has one empty block, so without this test an empty memo would be
    // saved as one blank line.
    if (!Memo1->document()->isEmpty()) {
        for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
            linhas.append(b.text());
    }
    // A write failure is reported through guard and the window stays open.
    guard(m_user, [&] { remittance::GravaListagem(caminho, linhas); });
}
