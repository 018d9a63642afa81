#pragma once

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QString;
class QWidget;

// A labelled path field with its "..." button on one row of a grid: the label's mnemonic
// goes to the field, Enter in the field moves to the next control.
void adicionaCampoArquivo(QGridLayout* grade, int linha, QWidget* pai, const QString& rotulo,
                          QLineEdit* campo, QToolButton* botao);
