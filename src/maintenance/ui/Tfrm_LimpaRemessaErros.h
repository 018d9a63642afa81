#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TDataModule1;
class UserInteraction;

// Removal of every individual and consolidated attendance of one competence month.
class Tfrm_LimpaRemessaErros : public QDialog
{
    Q_OBJECT
public:
    Tfrm_LimpaRemessaErros(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);

    QLineEdit* MaskEdit1; // "99/9999", blanks where nothing was typed
    QPushButton* BitBtn1; // Excluir
    QPushButton* BitBtn2; // Sair

public Q_SLOTS:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataModule1& m_dados;
    UserInteraction& m_user;
};
