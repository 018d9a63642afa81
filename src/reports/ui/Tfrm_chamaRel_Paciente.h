#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class UserInteraction;

namespace db {
class Conexao;
}

// The patient list's selection window: the range of chart numbers, compared as text.
class Tfrm_chamaRel_Paciente : public QDialog
{
    Q_OBJECT
public:
    Tfrm_chamaRel_Paciente(db::Conexao& conexao, UserInteraction& user, QWidget* parent = nullptr);

    void btnImprimirClick();

    QWidget* Panel1; // title
    QWidget* Panel2; // the range
    QWidget* Panel3; // buttons
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* edtPront1;
    QLabel* Label3;
    QLineEdit* edtPront2;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    db::Conexao& m_conexao;
    UserInteraction& m_user;
};
