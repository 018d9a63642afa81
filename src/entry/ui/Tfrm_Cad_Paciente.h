#pragma once

#include "shell/ui/Tfrm_Cad_Padrao.h"

class QComboBox;
class QLineEdit;
class TDataModule1;
class UserInteraction;

// The patient register (DORV200) on the base registration window. Browsing: the list page
// under the key panel; Incluir and Alterar open the edit page, which only "&Salvar" (after
// every check passed) and "&Cancelar" leave, back to the list with a fresh search.
class Tfrm_Cad_Paciente : public Tfrm_Cad_Padrao
{
    Q_OBJECT
public:
    Tfrm_Cad_Paciente(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~Tfrm_Cad_Paciente() override;

    void Pesquisa(); // search button, Enter in the key box
    // Searches the chart number and stands on its row (from an error of the listing).
    void posicionaEm(const QString& pront);
    void ConsultaPaciente(); // F2 in the key box
    void IncluirClick();
    void AlterarClick();
    void DeletarClick();
    void ListarClick();
    void SalvarClick();
    void CancelarClick();
    void ConsultaMunicipio(); // F2 in codmun, SpeedButton2
    void ProntuarioExit(QWidget* destino);
    void DBEdit2Exit();
    void codmunExit(QWidget* destino);

    bool editando() const;

    QLineEdit* Prontuario;
    QLineEdit* DBEdit2;
    QLineEdit* NomePaciente;
    QLineEdit* Logradoro;
    QLineEdit* Numero;
    QLineEdit* DBEdit8;
    QLineEdit* Cep;
    QLineEdit* codmun;
    QToolButton* SpeedButton2;
    QLineEdit* Dt_Nasc;
    QComboBox* Sexo;
    QLineEdit* DBEdit1;
    QPushButton* Salvar;
    QPushButton* Cancelar;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    void mostraEdicao();
    void carregaCampos();
    void gravaCampos();
    bool dataValida();

    TDataModule1& m_dados;
    UserInteraction& m_user;
    bool m_ativado = false;
};
