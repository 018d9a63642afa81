#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TDataModule1;
class UserInteraction;

// The database configuration window: host, database file, user and password of ORVA.INI.
class Tfrm_Configuracoes : public QDialog
{
    Q_OBJECT
public:
    // abreCores: opens the colour window ("Muda cor do formulário").
    Tfrm_Configuracoes(TDataModule1& dados, UserInteraction& user, std::function<void()> abreCores,
                       QWidget* parent = nullptr);

    QLineEdit* Computador;
    QLineEdit* BANCODADOS;
    QLineEdit* USUARIO;
    QLineEdit* SENHA;
    QPushButton* BtnProcura;
    QPushButton* Salvar;
    QPushButton* MudaCor;
    QPushButton* Sair;

public Q_SLOTS:
    void BtnProcuraClick();
    void SalvarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void preenche();

    TDataModule1& m_dados;
    UserInteraction& m_user;
    std::function<void()> m_abreCores;
};
