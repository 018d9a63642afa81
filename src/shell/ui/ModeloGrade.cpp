/*
 * Puts a sorting proxy between a list grid and its source model. Title clicks reach OrdenaGrade
 * through the connection made in instalaModeloGrade. A db::DatasetModel source then reorders
 * itself; any other source is sorted by the proxy, using the direction remembered for that column.
 * m_atual names the column whose title headerData paints bold yellow, and -1 means the source's
 * own order. setSourceModel forgets every remembered direction, so a new source starts unsorted.
 */
#include "shell/ui/ModeloGrade.h"

#include <algorithm>

#include "db/DatasetModel.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

ModeloGrade::ModeloGrade(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSortLocaleAware(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Rows are reordered only by an explicit sort() call; a change in the source does not re-sort
    // them on its own.
    setDynamicSortFilter(false);
}

void ModeloGrade::setSourceModel(QAbstractItemModel* source)
{
    m_direcoes.clear();
    m_atual = -1;
    QSortFilterProxyModel::setSourceModel(source);
    // sort(-1) returns the proxy to the source's row order, so a new source shows as it came.
    sort(-1);
}

bool ModeloGrade::ordenavel(int coluna) const
{
    if (coluna < 0 || m_semOrdem.contains(coluna) || !sourceModel())
        return false;
    return !sourceModel()->headerData(coluna, Qt::Horizontal, PapelSemOrdem).toBool();
}

void ModeloGrade::OrdenaGrade(int coluna)
{
    if (!ordenavel(coluna))
        return;
    // A dataset keeps its own local order (so every view of it and its navigation agree):
    // the order is set there, and this model follows it.
    if (auto* dataset = qobject_cast<db::DatasetModel*>(sourceModel())) {
        if (dataset->ordenaGrade(coluna)) {
            m_atual = coluna;
            // Every title is repainted because both the old and the new sorted column change
            // colour and weight; with no columns, qMax keeps the range at 0..0.
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
        }
        return;
    }
    // Trace: the first click on column 2 sorts ascending and a second flips it to descending. A
    // click on 5 then sorts 5 ascending. Returning to 2 finds its entry but 2 is not current, so
    // it keeps descending.
    const auto existente = m_direcoes.constFind(coluna);
    if (existente == m_direcoes.constEnd())
        m_direcoes.insert(coluna, Qt::AscendingOrder);
    else if (m_atual == coluna)
        m_direcoes[coluna] =
            *existente == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_atual = coluna;
    sort(coluna, m_direcoes.value(coluna));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

QVariant ModeloGrade::data(const QModelIndex& index, int role) const
{
    if (m_alternadas && role == Qt::BackgroundRole) {
        const QVariant proprio = QSortFilterProxyModel::data(index, role);
        if (proprio.isValid())
            return proprio;
        // Rows are counted in proxy order, so the stripes follow the displayed order: rows 0, 2, 4
        // are grey. A cell with a background of its own keeps it.
        return QBrush(index.row() % 2 == 0 ? QColor(0xD8, 0xD8, 0xD8) : QColor(Qt::white));
    }
    return QSortFilterProxyModel::data(index, role);
}

QVariant ModeloGrade::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // m_atual of -1 matches no section, so in the source's own order every title is plain
        // white.
        const bool ordenada = section == m_atual;
        if (role == Qt::ForegroundRole)
            return QBrush(ordenada ? QColor(Qt::yellow) : QColor(Qt::white));
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(ordenada);
            return f;
        }
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

ModeloGrade* instalaModeloGrade(QTableView* grade, QAbstractItemModel* fonte)
{
    auto* modelo = new ModeloGrade(grade);
    modelo->setSourceModel(fonte);
    grade->setModel(modelo);
    // The view's built-in header sorting stays off, so sorting happens only through OrdenaGrade on
    // sectionClicked.
    grade->setSortingEnabled(false);
    QHeaderView* titulos = grade->horizontalHeader();
    titulos->setSectionsClickable(true);
    titulos->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #1F3F73; padding: 3px;"
                       " border: 0px; border-right: 1px solid #5A7AAE; }"));
    QObject::connect(titulos, &QHeaderView::sectionClicked, modelo,
                     [modelo](int coluna) { modelo->OrdenaGrade(coluna); });
    alargaParaTitulos(grade);
    return modelo;
}

void alargaParaTitulos(QTableView* grade)
{
    QHeaderView* titulos = grade->horizontalHeader();
    for (int i = 0; i < titulos->count(); ++i)
        titulos->resizeSection(i, std::max(titulos->sectionSize(i), titulos->sectionSizeHint(i)));
}
