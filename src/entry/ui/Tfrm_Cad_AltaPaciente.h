#pragma once

#include "shell/ui/Tfrm_Cad_Padrao.h"
#include "validation/TValidaCampos.h"

#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TDataModule1;
class UserInteraction;

// The discharge of internments (DORV300) on the base registration window. The radio
// group chooses open, discharged or all attendances; "Alterar" opens the discharge of the
// current one, which only "&Salvar" (after every check passed) and "&Cancelar" leave;
// "Excluir Alta" reopens a discharged internment. The screen never inserts rows.
class Tfrm_Cad_AltaPaciente : public Tfrm_Cad_Padrao
{
    Q_OBJECT
public:
    Tfrm_Cad_AltaPaciente(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~Tfrm_Cad_AltaPaciente() override;

    void Pesquisa();         // search button, Enter in the key box
    void ConsultaPaciente(); // F2 in the key box
    void AlterarClick();
    void ExcluirAltaClick();
    void SalvarClick();
    void CancelarClick();
    void ConsultaMotivo(); // BT_ALTA, F2 in the discharge fields
    void Cod_AltaExit(QWidget* destino);
    void NR_NASCExit();
    void AtualizaNascidos();

    bool editando() const;

    QGroupBox* RadioGroup1; // "Internação"
    QRadioButton* EmAberto;
    QRadioButton* Finalizada;
    QRadioButton* Todos;
    QLineEdit* PRONTUARIO;
    QLineEdit* DBEdit1;
    QLineEdit* DT_INTERNACAO;
    QLineEdit* COMPETENCIA;
    QLineEdit* Cod_Alta;
    QToolButton* BT_ALTA;
    QLabel* DBText7;
    QLineEdit* DOC_OBITO;
    QLineEdit* DIAS_UTI;
    QLineEdit* NR_NASC;
    QLineEdit* NASC[5];
    QLabel* rotuloNasc[5];
    QLineEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Salvar;
    QPushButton* Cancelar;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int resultado) override;

private:
    void carregaCampos();
    void gravaCampos();
    void mostraMotivo();
    void mostraDocumentosNascidos();
    void fechaTabelas();

    TDataModule1& m_dados;
    UserInteraction& m_user;
    bool m_ativado = false;
    // The stored discharge of the row being edited: its own period is no overlap.
    std::optional<ChaveAtendimento> m_altaGravada;
};
