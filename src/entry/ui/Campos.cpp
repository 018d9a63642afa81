/*
 * Implements the keyboard and focus rules by hanging one FiltroCampo event filter on each control,
 * created on first use by filtro() and found again by its object name. restringe, navegaComEnter,
 * aoSair, aoEntrar and aoF2 each set only their own part of that filter, so they can be called in
 * any order and repeated. The filter handles key presses (F2, Enter and arrow navigation, the
 * character rule) and focus changes. A file-wide flag, held by VerificacaoEmCurso while an entry
 * or exit callback runs, keeps the focus events that callback causes from starting another check.
 */
#include "entry/ui/Campos.h"

#include "validation/FuncoesCampos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// One focus check at a time: the focus a check moves (or a box it shows) runs no other.
bool verificando = false;

// The destructor clears the flag even when the check throws.
class VerificacaoEmCurso
{
public:
    VerificacaoEmCurso() { verificando = true; }
    ~VerificacaoEmCurso() { verificando = false; }
    VerificacaoEmCurso(const VerificacaoEmCurso&) = delete;
    VerificacaoEmCurso& operator=(const VerificacaoEmCurso&) = delete;
};

// Focus lost to another window becoming active or to a popup is not a move between controls, so a
// message box shown by a check starts no check of its own.
bool mudancaEntreControles(const QFocusEvent* e)
{
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

// The next (or previous) control of the window's tab order that takes the focus.
void moveFoco(QWidget* atual, bool proximo)
{
    // Walks the focus chain from the current control; reaching its end or coming back to the start
    // leaves the focus where it is.
    QWidget* w = atual;
    for (;;) {
        w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual)
            return;
        // Only a visible, enabled control of the same window that takes Tab focus and has no focus
        // proxy qualifies.
        if (w->window() == atual->window() && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            break;
    }
    // Tab and Backtab reasons pass mudancaEntreControles, so entry and exit checks run just as for
    // a real Tab.
    w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

class FiltroCampo : public QObject
{
public:
    using QObject::QObject;

    // aceita and filtraTexto are set by restringe, navega and setas by navegaComEnter; an empty
    // callback means that event is not watched.
    Aceita aceita = Aceita::Tudo;
    bool filtraTexto = false;
    bool navega = false;
    bool setas = true;
    std::function<void(QWidget*)> saida;
    std::function<void()> entrada;
    std::function<void()> f2;

protected:
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        // filtro() installs the filter only on the widget that owns it, so the object is always a
        // QWidget.
        auto* controle = static_cast<QWidget*>(objeto);
        switch (event->type()) {
        case QEvent::KeyPress:
            return tecla(controle, static_cast<QKeyEvent*>(event));
        case QEvent::FocusOut:
            if (saida && !verificando && mudancaEntreControles(static_cast<QFocusEvent*>(event))) {
                // No check runs when there is no focused control, when it is the field itself or
                // when it is in another window.
                QWidget* destino = QApplication::focusWidget();
                if (destino != controle && destino && destino->window() == controle->window()) {
                    VerificacaoEmCurso emCurso;
                    saida(destino);
                }
            }
            break;
        case QEvent::FocusIn:
            if (entrada && !verificando
                && mudancaEntreControles(static_cast<QFocusEvent*>(event))) {
                VerificacaoEmCurso emCurso;
                entrada();
            }
            break;
        default:
            break;
        }
        // Focus events always go on to the control; only tecla() can consume a key.
        return false;
    }

private:
    // Only ASCII letters and digits count, so accented letters are rejected by every rule but
    // Tudo.
    bool aceitaCaractere(QChar c) const
    {
        const ushort u = c.unicode();
        const bool letra = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        const bool digito = u >= '0' && u <= '9';
        switch (aceita) {
        case Aceita::Tudo:
            return true;
        case Aceita::Letras:
            return letra || u == ' ';
        case Aceita::LetrasDigitos:
            return letra || digito || u == ' ';
        case Aceita::Digitos:
            return digito;
        }
        return false;
    }

    bool tecla(QWidget* controle, QKeyEvent* e)
    {
        const int k = e->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // F2 is tested first, so it works in any field whatever its other rules.
        if (f2 && k == Qt::Key_F2) {
            f2();
            return true;
        }
        // On a button Enter clicks it instead of moving on.
        if (navega && enter) {
            if (auto* botao = qobject_cast<QAbstractButton*>(controle))
                botao->click();
            else
                moveFoco(controle, true);
            return true;
        }
        // Arrows move only out of line edits, so other controls keep their own use of Up and Down.
        if (navega && setas && (k == Qt::Key_Down || k == Qt::Key_Up)
            && qobject_cast<QLineEdit*>(controle)) {
            moveFoco(controle, k == Qt::Key_Down);
            return true;
        }
        // Enter is never dropped by the character rule.
        if (!filtraTexto || enter)
            return false;
        const QString texto = e->text();
        if (texto.size() != 1)
            return false; // a key that types nothing, or a composed input
        const QChar c = texto.front();
        if (c == QLatin1Char('\b') || c == QChar(0x03) || c == QChar(0x16))
            return false; // backspace, Ctrl+C, Ctrl+V
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return e->modifiers() & Qt::ControlModifier; // other Ctrl keys; Tab, Esc pass
        // Returning true swallows the key, so a rejected character never reaches the field.
        return !aceitaCaractere(c);
    }
};

FiltroCampo* filtro(QWidget* controle)
{
    // The fixed object name lets a second call find the filter made by the first instead of
    // installing another.
    static const QString nome = QStringLiteral("orvaFiltroCampo");
    auto* f =
        dynamic_cast<FiltroCampo*>(controle->findChild<QObject*>(nome, Qt::FindDirectChildrenOnly));
    if (!f) {
        // Parented to the control, the filter is deleted with it.
        f = new FiltroCampo(controle);
        f->setObjectName(nome);
        controle->installEventFilter(f);
    }
    return f;
}

} // namespace

void restringe(QLineEdit* campo, Aceita aceita, bool maiusculas)
{
    FiltroCampo* f = filtro(campo);
    f->aceita = aceita;
    // Tudo turns the character rule off; a later call replaces the earlier rule.
    f->filtraTexto = aceita != Aceita::Tudo;
    if (maiusculas) {
        // textEdited fires only for the user's typing, not for setText, so this never loops on its
        // own change; each call with maiusculas adds one more such connection.
        QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
            const QString maiusculo = texto.toUpper();
            if (maiusculo == texto)
                return;
            const int cursor = campo->cursorPosition();
            campo->setText(maiusculo);
            // setText puts the cursor at the end, so the position is restored to keep typing in
            // the middle where it was.
            campo->setCursorPosition(cursor);
        });
    }
}

void navegaComEnter(QWidget* controle, bool setas)
{
    FiltroCampo* f = filtro(controle);
    f->navega = true;
    f->setas = setas;
}

// For a, b, c this chains a→b and b→c; a list of one or none sets no order.
void ordemComEnter(const QList<QWidget*>& ordem)
{
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : ordem)
        navegaComEnter(w);
}

void aoSair(QWidget* campo, std::function<void(QWidget*)> verificacao)
{
    // Replaces any check set before on the field.
    filtro(campo)->saida = std::move(verificacao);
}

void aoEntrar(QWidget* campo, std::function<void()> verificacao)
{
    filtro(campo)->entrada = std::move(verificacao);
}

void aoF2(QWidget* campo, std::function<void()> acao)
{
    filtro(campo)->f2 = std::move(acao);
}

void somenteLeitura(QLineEdit* campo)
{
    campo->setReadOnly(true);
    // Without focus the field is also skipped by the Enter and arrow navigation, which needs Tab
    // focus.
    campo->setFocusPolicy(Qt::NoFocus);
    campo->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFAA; color: red; }"));
}

void mostraNascidos(QLineEdit* const (&caixas)[5], QLabel* const (&rotulos)[5],
                    const QString& numero)
{
    static const QStringList quantidades = {QStringLiteral("00"), QStringLiteral("01"),
                                            QStringLiteral("02"), QStringLiteral("03"),
                                            QStringLiteral("04"), QStringLiteral("05")};
    // The position of the normalized number in the list is how many boxes show: "03" gives 3, so
    // boxes 0 to 2 show and 3 and 4 hide.
    const int mostrados = int(quantidades.indexOf(CompletaZeros(numero, 2)));
    if (mostrados < 0)
        return; // any other number leaves the boxes as they are
    for (int i = 0; i < 5; ++i) {
        caixas[i]->setVisible(i < mostrados);
        rotulos[i]->setVisible(i < mostrados);
    }
}
