#pragma once

#include "shell/Cores.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TDataModule1;
class UserInteraction;
struct EstadoRemessa;

// Up and down arrows attached to a read-only edit: the position moves one step per click
// between the limits and is written to the edit.
class UpDownEdit : public QWidget
{
    Q_OBJECT
public:
    UpDownEdit(QLineEdit* associado, int minimo, int maximo, QWidget* parent);
    int position() const { return m_posicao; }
    void setPosition(int posicao);
    // Takes the number typed in the field as the position (within the limits).
    void sincroniza();
    QToolButton* botaoAcima() const { return m_acima; }
    QToolButton* botaoAbaixo() const { return m_abaixo; }

Q_SIGNALS:
    void clicked();

protected:
    // The field: digits only; Up and Down step like the arrows; leaving it takes the value.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* m_associado;
    QToolButton* m_acima;
    QToolButton* m_abaixo;
    int m_minimo;
    int m_maximo;
    int m_posicao;
};

// The export screen: month and year of the competence; "Ok" checks the consolidated
// duplicates (and shows them when there are any), otherwise closes and runs the export
// with the statistics, protocol and backup that follow it. In validation mode it runs the
// export's checks only.
class Tfrm_Transmissao : public QDialog
{
    Q_OBJECT
public:
    Tfrm_Transmissao(TDataModule1& dados, UserInteraction& user, EstadoRemessa& estado,
                     const CoresSistema& cores = CoresSistema::padrao(), QWidget* parent = nullptr);
    ~Tfrm_Transmissao() override;

    // The same screen for checking a month without generating anything: its own title and
    // a "Validar" button; the duplicates check comes first as for the export.
    void modoValidacao();
    bool validacao() const { return m_validacao; }

    void FormShow();
    void UpDown1Click();
    void edtMesChange();
    void SpeedButton3Click();
    void SpeedButton2Click();

    QLabel* Label1;
    QLineEdit* edtMes;
    UpDownEdit* UpDown1;
    QLabel* Label2;
    QLineEdit* edtAno;
    UpDownEdit* UpDown2;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QPushButton* SpeedButton3;
    QPushButton* SpeedButton2;

    // Where the save dialog starts and where the AGR file goes when nothing is saved.
    QString pastaTrabalho;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataModule1& m_dados;
    UserInteraction& m_user;
    EstadoRemessa& m_estado;
    CoresSistema m_cores;
    bool m_formatando = false;
    bool m_validacao = false;
    QLabel* m_titulo = nullptr;
};
