#pragma once

#include "reports/RelatorioAtendimentos.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownEdit;
class UserInteraction;

namespace db {
class Conexao;
}

// The selection window of the attendance reports, opened for one kind: 1 individual
// attendances, 2 generic procedures, 3 consolidated attendances. Month and year for every
// kind; chart number, type and discharge filter for kinds 1 and 2.
class Tfrm_Chama_Rel : public QDialog
{
    Q_OBJECT
public:
    Tfrm_Chama_Rel(db::Conexao& conexao, UserInteraction& user, int tipoRelatorio,
                   QWidget* parent = nullptr);
    ~Tfrm_Chama_Rel() override;

    int TipoRelatorio() const { return m_tipoRelatorio; }
    // The filter as the window holds it.
    reports::FiltroRelatorio filtro() const;

    void FormShow();
    void edtMesChange();
    void rdgTipoClick();
    void btnProntClick();
    void btnImprimirClick();

    QWidget* Panel1; // title
    QWidget* Panel2; // filters
    QWidget* Panel3; // buttons
    QLabel* Label1;
    QLineEdit* edtMes;
    UpDownEdit* UpDown1;
    QLabel* Label2;
    QLineEdit* edtAno;
    UpDownEdit* UpDown2;
    QLabel* Label3;
    QLineEdit* edtPront;
    QPushButton* btnPront;
    QGroupBox* rdgTipo;
    QButtonGroup* m_tipo;
    QGroupBox* rdgFiltro;
    QButtonGroup* m_filtro;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    db::Conexao& m_conexao;
    UserInteraction& m_user;
    int m_tipoRelatorio;
    bool m_formatando = false;
};
