/*
 * Shows the duplicated consolidated-attendance groups in a read-only grid, together with the two
 * reasons a row may be listed, and lets the dialog be dragged by its body. The constructor reopens
 * Cds_ConsolidadosDuplicados and binds it through a DatasetModel with four titled columns. The
 * destructor closes it, so the dataset stays open while the window exists. The press and move
 * handlers share m_arrastando and m_arrasto.
 */
#include "remittance/ui/TFrmConsolidadosDuplicados.h"

#include "db/DataModule1.h"
#include "db/DatasetModel.h"
#include "shell/ui/Named.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TFrmConsolidadosDuplicados::TFrmConsolidadosDuplicados(TDataModule1& dados, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
{
    setObjectName(QStringLiteral("FrmConsolidadosDuplicados"));
    setWindowTitle(QStringLiteral(
        "Estes registros devem ser corrigidos no cadastro de atendimento consolodado"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    resize(640, 360);

    // Reopening reads the current rows, whatever state an earlier user left the dataset in.
    m_dados.Cds_ConsolidadosDuplicados.fecha();
    m_dados.Cds_ConsolidadosDuplicados.abre();
    m_modelo = new db::DatasetModel(m_dados.Cds_ConsolidadosDuplicados, this);
    m_modelo->setColunas({{QStringLiteral("TOTAL"), QStringLiteral("Total Duplicados")},
                          {QStringLiteral("PROCEDIMENTO"), QStringLiteral("Procedimento")},
                          {QStringLiteral("COMPETENCIA"), QStringLiteral("Competência")},
                          {QStringLiteral("FONTE"), QStringLiteral("Fonte Remuneração")}});

    DBGrid1 = named<QTableView>(this, "DBGrid1");
    DBGrid1->setModel(m_modelo);
    // The grid is for reading only: no edits, and selection by whole rows.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows: Tab leaves the grid instead of walking its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Column widths are fitted after the model is set, so they follow the loaded data.
    DBGrid1->resizeColumnsToContents();

    GroupBox1 = named<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Motivos"));
    auto* motivos = new QVBoxLayout(GroupBox1);
    motivos->addWidget(named<QLabel>(GroupBox1, "Label1"));
    motivos->addWidget(named<QLabel>(GroupBox1, "Label2"));
    GroupBox1->findChild<QLabel*>(QStringLiteral("Label1"))
        ->setText(QStringLiteral("Os Registros podem estar duplicados."));
    GroupBox1->findChild<QLabel*>(QStringLiteral("Label2"))
        ->setText(QStringLiteral("Os Registros anteriores a competência 072012 não deverão ter "
                                 "a Fonte de remuneração e operadora preenchidos."));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(GroupBox1);

    // The dialog is centred on the available area of its screen; this step is skipped when no
    // screen is known.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

TFrmConsolidadosDuplicados::~TFrmConsolidadosDuplicados()
{
    m_dados.Cds_ConsolidadosDuplicados.fecha();
}

void TFrmConsolidadosDuplicados::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_arrastando = true;
        // The drag keeps the cursor's offset from the frame corner. For example, a cursor at
        // (500,300) with the corner at (400,250) stores (100,50).
        m_arrasto = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    // The base handler still receives the press.
    QDialog::mousePressEvent(event);
}

void TFrmConsolidadosDuplicados::mouseMoveEvent(QMouseEvent* event)
{
    // Cursor minus offset: a move to (600,320) places the corner at (500,270). Any move without
    // the left button held ends the drag.
    if (m_arrastando && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_arrasto);
    else
        m_arrastando = false;
    QDialog::mouseMoveEvent(event);
}
