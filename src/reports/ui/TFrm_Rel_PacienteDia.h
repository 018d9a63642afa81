#pragma once

#include <QDate>
#include <QDialog>

class GraficoMeses;
class QGroupBox;
class QLineEdit;
class QPushButton;
class UserInteraction;

namespace db {
class Conexao;
}

// Asks for the competence of the patient-day report and previews it.
class TFrm_Rel_PacienteDia : public QDialog
{
    Q_OBJECT
public:
    TFrm_Rel_PacienteDia(db::Conexao& conexao, UserInteraction& user, QWidget* parent = nullptr);

    // The box as a masked edit gives it: MM/YYYY with blanks where nothing was typed.
    QString competenciaDigitada() const;
    void btnImprimirClick();

    QGroupBox* GroupBox1;
    QLineEdit* MkeCmpt;
    QPushButton* btnImprimir;
    // Patient-days and internments of the twelve competences up to the one typed (at first,
    // up to the latest with an internment).
    GraficoMeses* GrafAno;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostraAno(const QDate& ultimo);

    db::Conexao& m_conexao;
    UserInteraction& m_user;
};
