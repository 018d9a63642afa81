#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDataModule1;
class UserInteraction;

// The establishment: the single row of DORV100, edited from the moment the window opens
// (a new row when the table is empty). "&Salvar" checks and writes it and closes;
// "&Cancelar" or closing the window discards the edit.
class Tfrm_Hospital : public QDialog
{
    Q_OBJECT
public:
    Tfrm_Hospital(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~Tfrm_Hospital() override;

    void FormActivate();
    void ConsultaMunicipio(); // F2 in CodMun, btnBuscarMunicipio
    void CodMunExit();
    void cepEnter();
    void cepExit();
    void DBEdit1Exit(QWidget* destino);
    void BitBtn1Click(); // save
    void CancelarClick();

    QWidget* Panel1;
    QLineEdit* Razao;
    QLineEdit* Endereco;
    QLineEdit* DBEdit5;
    QLineEdit* CodMun;
    QToolButton* btnBuscarMunicipio;
    QLineEdit* Bairro;
    QLineEdit* DBEdit9;
    QLineEdit* cep;
    QLineEdit* DBEdit1;
    QLineEdit* treg;
    QPushButton* BitBtn1;
    QPushButton* Cancelar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool falha(const char* codigo, QWidget* foco, const QString& sufixo = QString());
    void carregaCampos();
    void gravaCampos();
    void descarta();

    TDataModule1& m_dados;
    UserInteraction& m_user;
    bool m_ativado = false;
};
