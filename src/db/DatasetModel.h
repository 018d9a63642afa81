#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

namespace db {

class ClientDataset;

// A grid over a cached dataset: one row per dataset row in its local order, the columns
// and titles the screen chooses (all fields, titled by name, when it chooses none).
// Dates show as dd/mm/yyyy, numbers are right-aligned. Sorting sets the dataset's local
// order, so it holds for every view of the dataset and survives a reopen.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Coluna
    {
        QString campo;
        QString titulo; // empty: the field name
    };

    explicit DatasetModel(ClientDataset& dataset, QObject* parent = nullptr);

    ClientDataset& dataset() const { return *m_dataset; }
    void setColunas(const QList<Coluna>& colunas);
    QString campoDaColuna(int coluna) const;
    int colunaDoCampo(const QString& campo) const; // -1 when not shown

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Ascending or descending by one column; calculated and lookup columns do not sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A click on a column title (the grid title rule of the list screens): see
    // ClientDataset::ordenaGrade. False when the column does not sort.
    bool ordenaGrade(int coluna);

    // How a value is shown in a grid cell.
    static QString formata(const QVariant& valor);

private:
    int campo(int coluna) const;

    ClientDataset* m_dataset;
    QList<Coluna> m_colunas;
};

} // namespace db
