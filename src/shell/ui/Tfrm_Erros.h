#pragma once

#include "base/ListagemErros.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class UserInteraction;

// The error-log window: the problems found by an import or export, which the user may
// save as a text file.
class Tfrm_Erros : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_Erros(UserInteraction& user, QWidget* parent = nullptr);

    void adicionaLinhas(const QStringList& linhas);
    // Lines whose blocks name their records: a double click or Enter on a block opens its
    // record in its screen (AberturaRegistros) or, for a line of a file, shows that line.
    void defineListagem(const ListagemErros& listagem);
    // Opens what the block at this line of the memo names; false when it names nothing.
    bool abreBlocoDaLinha(int linha);

    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QPushButton* Fechar;
    QPushButton* Salvar;

public Q_SLOTS:
    void SalvarClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    UserInteraction& m_user;
    ListagemErros m_listagem;
    int m_inicioListagem = 0; // memo line of the listing's first line
};
