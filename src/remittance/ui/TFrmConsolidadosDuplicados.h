#pragma once

#include <QDialog>
#include <QPoint>

class QGroupBox;
class QTableView;
class TDataModule1;

namespace db {
class DatasetModel;
}

// The consolidated attendance groups that must be corrected before an export: duplicated
// rows and rows before 07/2012 that carry a source. Shows the data module's
// Cds_ConsolidadosDuplicados (opened here, closed when the window goes); the window is
// dragged by its background and has only a close box.
class TFrmConsolidadosDuplicados : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmConsolidadosDuplicados(TDataModule1& dados, QWidget* parent = nullptr);
    ~TFrmConsolidadosDuplicados() override;

    QTableView* DBGrid1;
    QGroupBox* GroupBox1; // "Motivos"

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TDataModule1& m_dados;
    db::DatasetModel* m_modelo;
    QPoint m_arrasto;
    bool m_arrastando = false;
};
