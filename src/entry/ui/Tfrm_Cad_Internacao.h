#pragma once

#include "shell/ui/Tfrm_Cad_Padrao.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TDataModule1;
class UserInteraction;

// The individual attendances (DORV300): internments and ambulatory attendances of the
// patients of DORV200, on the base registration window. Page 0 lists them with the
// summary of the current patient; "Incluir" and "Alterar" open the attendance page,
// which only "&Salvar" (after every check passed) and "&Cancelar" leave. From there the
// clerk registers a missing patient on the spot (page 2) and fills the discharge of an
// internment (page 3), which is written with the attendance.
class Tfrm_Cad_Internacao : public Tfrm_Cad_Padrao
{
    Q_OBJECT
public:
    Tfrm_Cad_Internacao(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~Tfrm_Cad_Internacao() override;

    // List and key panel.
    void Pesquisa();              // SpeedButton1, Enter in the key box
    void ConsultaPacienteChave(); // F2 in the key box
    void IncluirClick();
    void AlterarClick();
    void DeletarClick();
    void ListarClick();
    void DBGrid2DblClick();
    // The list of the patient `pront`, standing on the attendance `idInternacao` (the jump
    // from an error block to its record).
    void posicionaEm(const QString& idInternacao, const QString& pront);

    // Attendance page.
    void ConsultaPaciente(); // F2 in PRONTUARIO, BT_Prontuario
    void ConsultaDiagnostico(QLineEdit* destino);
    void ConsultaProcedimento(); // F2 in COD_PROC
    void BT_PROCClick();
    void BT_FON_REMClick();
    void ConsultaFonteF2();
    void ConsultaOperadora();
    void RegraCartao(bool moveFoco = true); // the card box rule
    void PRONTUARIOExit(QWidget* destino);
    bool ValidaProcedimento();
    void PreencheModalidades();
    void RegraQuantidade();
    void AjustaModalidade();
    bool ExisteInternacaoAberta();
    void Cod_fonteChange();
    void Cod_fonteExit(QWidget* destino);
    void SalvarClick();
    void CancelarClick();

    // Patient page.
    void AbrePaginaPaciente();
    void ConsultaMunicipio();
    void codmunExit(QWidget* destino);
    void PacienteSalvarClick();
    void PacienteCancelarClick();

    // Discharge page.
    void Btn_AltaClick();
    void ConsultaMotivo();
    void AtualizaNascidos();
    void AltaSalvarClick();
    void AltaCancelarClick();

    bool editando() const;

    QLabel* StaticText8;
    QTableView* DBGrid2;

    QLineEdit* PRONTUARIO;
    QToolButton* BT_Prontuario;
    QDateEdit* DtAtendimento;
    QLineEdit* edtKAV;
    QLineEdit* DIAG_PRINCIPAL;
    QToolButton* BT_DIAG_PRI;
    QLineEdit* Desc_Diag_Pri;
    QLineEdit* DIAG_SECUNDARIO;
    QToolButton* BT_DIAG_SEC;
    QLineEdit* Desc_diag_Sec;
    QLineEdit* COD_PROC;
    QToolButton* BT_PROC;
    QLineEdit* DescricaoProcedimento; // the table's description, beside COD_PROC
    QLineEdit* desc_Procedimento;     // DESC_PROCE, typed for codes outside the table
    QComboBox* cbModalidade;
    QLineEdit* edtQuant;
    QLineEdit* Cod_fonte;
    QToolButton* BT_FON_REM;
    QLineEdit* Desc_Fon_Rem;
    QLineEdit* DbEdtRso;
    QLineEdit* Cod_RSO;
    QToolButton* BT_RSO;
    QLineEdit* desc_Operadora;
    QLineEdit* CNPJ;
    QLineEdit* COD_BENEF;
    QPushButton* btnInternacao_Salvar;
    QPushButton* btnInternacao_Cancelar;
    QLineEdit* DBEdit1;
    QPushButton* Btn_Alta;

    QLineEdit* DBEdit2;
    QLineEdit* NomePaciente;
    QLineEdit* Logradoro;
    QLineEdit* Numero;
    QLineEdit* DBEdit8;
    QLineEdit* codmun;
    QToolButton* SpeedButton2;
    QLineEdit* Cep;
    QLineEdit* DBEdit3;
    QLineEdit* Dt_Nasc;
    QComboBox* Sexo;
    QPushButton* btnPaciente_Salvar;
    QPushButton* btnPaciente_Cancelar;
    QLineEdit* DBEdit4;

    QDateEdit* Dt_Alta;
    QLineEdit* edtDt_Alta;
    QLineEdit* DIAS_UTI;
    QLineEdit* Cod_Alta;
    QToolButton* BT_ALTA;
    QLineEdit* Desc_Tp_Alta;
    QLineEdit* DOC_OBITO;
    QLineEdit* NR_NASC;
    QLineEdit* NASC[5];
    QLabel* rotuloNasc[5];
    QPushButton* btnAlta_Salvar;
    QPushButton* btnAlta_Cancelar;
    QLineEdit* DBEdit11;
    QLineEdit* DT_INTERNACAO;
    QLineEdit* DBEdit13;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;
    std::pair<QVariant, QVariant>
    consultaPacientes(const QString& comando, const QString& chaveNome, const QString& chavePront);

private:
    void carregaCampos();
    void atualizaDescricoes();
    void grava(const char* campo, const QVariant& valor);
    QString campo(const char* nome) const;
    void operadoraAberta(bool aberta, bool esvazia);
    void abreCnpj();
    void fechaCnpj(bool esvazia);
    bool verificaAdesao();
    void ajustaFonte(); // the source settings after a choice of the lookup
    void fechaTabelas();
    void carregaAlta();

    TDataModule1& m_dados;
    UserInteraction& m_user;
    bool m_ativado = false;
    bool m_carregando = false;

    bool Inclusao = false;
    QString ModalidadeOriginal;
    bool IgnoraPergunta = false;
    QString ProntuarioNovo;
};
