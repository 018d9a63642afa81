#pragma once

#include "shell/ui/Tfrm_Cad_Padrao.h"

class QLineEdit;
class TDataModule1;
class UserInteraction;

// The consolidated attendances (TB_A_CONSOLIDADO) on the base registration window: a
// count per competence, procedure, source and, for source 1, operator. Incluir and Alterar
// open the edit page, which only "Salvar" (after every check passed) and "&Cancelar"
// leave; "&Duplicados" shows the groups that must be corrected before an export.
class Tfrm_Cad_Atend_Cons : public Tfrm_Cad_Padrao
{
    Q_OBJECT
public:
    Tfrm_Cad_Atend_Cons(TDataModule1& dados, UserInteraction& user, QWidget* parent = nullptr);
    ~Tfrm_Cad_Atend_Cons() override;

    void Pesquisa(); // SpeedButton1, Enter in the key box
    // Lists the competence and stands on the row of that procedure, source and operator
    // (from an error of the listing).
    void posicionaEm(const QString& competencia, const QString& procedimento, const QString& fonte,
                     const QString& operadora);
    void ConsultaConsolidado(); // F2 in the key box
    void IncluirClick();
    void AlterarClick();
    void DeletarClick();
    void ListarClick();
    void DuplicadosClick();
    void SalvarClick();
    void CancelarClick();
    void ConsultaProcedimento(); // F2 in co_procedimento, SpeedButton2
    void BT_FON_REMClick();      // source lookup
    void BT_RSOClick();          // operator lookup
    void dt_competenciaChange();
    void Cod_fonteChange();
    void Cod_RSOChange();
    void Cod_fonteExit(QWidget* destino);

    bool editando() const;
    bool incluindo() const;

    QPushButton* Duplicados;
    QLineEdit* co_procedimento;
    QToolButton* SpeedButton2;
    QLineEdit* desc_proce;
    QLineEdit* dt_competencia;
    QLineEdit* nu_quantidade;
    QLineEdit* Cod_fonte;
    QToolButton* BT_FON_REM;
    QLineEdit* edtDescRemu;
    QLineEdit* Cod_RSO;
    QToolButton* BT_RSO;
    QLineEdit* edtRSO;
    QPushButton* BitBtn4; // "Salvar"
    QPushButton* Cancelar;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    void carregaCampos();
    void grava(const char* campo, const QString& valor);
    QString fonte() const;
    bool verificaAdesao();
    void desabilitaOperadora();
    void exitProcedimento(QWidget* destino);
    void exitCompetencia(QWidget* destino);
    void exitQuantidade(QWidget* destino);
    void fechaTabelas();

    TDataModule1& m_dados;
    UserInteraction& m_user;
    bool m_ativado = false;
    bool m_carregando = false;
    QString m_fonteOriginal; // of the row being altered
    QString m_operadoraOriginal;
};
