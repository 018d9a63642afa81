#pragma once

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

    QWidget* Panel1;
    QPlainTextEdit* Memo1;
    QPushButton* Fechar;
    QPushButton* Salvar;

public Q_SLOTS:
    void SalvarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    UserInteraction& m_user;
};
