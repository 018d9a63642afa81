#pragma once

#include "remittance/EstatisticaRemessa.h"

#include <QDialog>

#include <vector>

class GraficoMeses;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class UserInteraction;
struct EstadoRemessa;

namespace db {
class Conexao;
}

// Lists the statistics rows of a competence and prints the protocol of the first one
// again. tag 0: imported remittances; tag 1: exported ones.
class TFrmConsultarRemessas : public QDialog
{
    Q_OBJECT
public:
    TFrmConsultarRemessas(db::Conexao& conexao, const EstadoRemessa& estado, UserInteraction& user,
                          int tag, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    const std::vector<LinhaEstatistica>& linhas() const { return m_linhas; }

    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* mkedtDt_Competencia;
    QPushButton* btnExecutar;
    QPushButton* BitBtn2;
    QTableView* DBGRemessa;
    // The twelve competences up to the one searched (at first, up to the latest stored).
    GraficoMeses* GrafAno;

public Q_SLOTS:
    void btnExecutarClick();

private:
    void mostraLinhas();
    void mostraAno(const QDate& ultimo);

    db::Conexao& m_conexao;
    const EstadoRemessa& m_estado;
    UserInteraction& m_user;
    int m_tag;
    std::vector<LinhaEstatistica> m_linhas;
    QStandardItemModel* m_modelo;
};
