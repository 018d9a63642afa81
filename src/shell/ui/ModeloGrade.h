#pragma once

#include <QHash>
#include <QSet>
#include <QSortFilterProxyModel>

class QTableView;

// The model a list grid shows: any source model, sorted locally by title clicks
// (OrdenaGrade), with titles in white and the sorted column's title in bold yellow, and
// optionally every other row painted light grey.
class ModeloGrade : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    // Set on a source model's horizontal header data: the column is calculated or a
    // lookup and is not sorted.
    static constexpr int PapelSemOrdem = Qt::UserRole + 0x4F52;

    explicit ModeloGrade(QObject* parent = nullptr);

    // Rows 1, 3, 5... (record numbers counted from 1) painted #D8D8D8, the others white.
    void setLinhasAlternadas(bool sim) { m_alternadas = sim; }
    void marcaSemOrdem(int coluna) { m_semOrdem.insert(coluna); }
    bool ordenavel(int coluna) const;

    // A click on a column title: the first click sorts ascending, a click on the column
    // that is the current order reverses it, and returning to a column sorted before
    // restores the direction it last had. Columns that do not sort do nothing.
    void OrdenaGrade(int coluna);
    int colunaOrdenada() const { return m_atual; }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void setSourceModel(QAbstractItemModel* source) override;

private:
    bool m_alternadas = false;
    QSet<int> m_semOrdem;
    QHash<int, Qt::SortOrder> m_direcoes; // the local "indexes" made so far
    int m_atual = -1;                     // -1: the dataset's own order
};

// Makes a view show its data through a ModeloGrade and sort on title clicks.
ModeloGrade* instalaModeloGrade(QTableView* grade, QAbstractItemModel* fonte);

// Widens every column narrower than its title, so that no title is cut.
void alargaParaTitulos(QTableView* grade);
