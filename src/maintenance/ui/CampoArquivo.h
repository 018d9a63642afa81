#pragma once

#include <QList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QString;
class QWidget;

// A labelled path field with its "..." button on one row of a grid: the label's mnemonic
// goes to the field, Enter in the field moves to the next control.
void adicionaCampoArquivo(QGridLayout* grade, int linha, QWidget* pai, const QString& rotulo,
                          QLineEdit* campo, QToolButton* botao);

// The window's buttons never answer an Enter typed in a field (Enter there moves on); a
// focused button is pressed by Enter or Space.
void botoesPorTeclado(const QList<QPushButton*>& botoes);
