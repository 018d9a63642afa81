#pragma once

#include <QList>

#include <functional>

class QLabel;
class QLineEdit;
class QString;
class QWidget;

// Keyboard rules of the registration forms.

// Which typed characters a field takes. Every rule also takes backspace, Ctrl+C and
// Ctrl+V; anything else typed (punctuation, accented letters, other control keys) is
// dropped. Keys that type nothing (arrows, Delete, Home...) are not touched.
enum class Aceita
{
    Tudo,
    Letras,        // A-Z, a-z and blank
    LetrasDigitos, // A-Z, a-z, 0-9 and blank
    Digitos        // 0-9
};
void restringe(QLineEdit* campo, Aceita aceita, bool maiusculas = false);

// Enter moves to the next control of the tab order; on a button it presses it. With
// setas, Down also moves to the next control and Up to the previous one.
void navegaComEnter(QWidget* controle, bool setas = true);

// The controls take this tab order, and Enter (with the arrows) moves along it.
void ordemComEnter(const QList<QWidget*>& ordem);

// Runs when the field loses the focus to another control of its window (not when the
// window itself is left for a message box). destino: the control taking the focus.
// While a check runs, the focus it moves does not start other checks.
void aoSair(QWidget* campo, std::function<void(QWidget* destino)> verificacao);
void aoEntrar(QWidget* campo, std::function<void()> verificacao);

// F2 in the field.
void aoF2(QWidget* campo, std::function<void()> acao);

// Read-only, out of the tab order, light yellow with red text.
void somenteLeitura(QLineEdit* campo);

// The birth certificate boxes (and their captions) a number of births shows: empty or "0"
// to "5" (left zeros allowed) show that many; any other text leaves them as they are.
void mostraNascidos(QLineEdit* const (&caixas)[5], QLabel* const (&rotulos)[5],
                    const QString& numero);
