/*
 * Presents a ClientDataset as a read-only Qt table. The dataset's antesDeMudar and mudou signals
 * wrap each change of its rows in a model reset, and linhaAlterada repaints one row. Columns map
 * to dataset fields through m_colunas, or one to one when no columns were chosen. Sorting is
 * handed to the dataset's own order rather than kept in the model.
 */
#include "db/DatasetModel.h"

#include "db/ClientDataset.h"

#include <QDateTime>

namespace db {

DatasetModel::DatasetModel(ClientDataset& dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(&dataset)
{
    // antesDeMudar has to come before mudou, or beginResetModel and endResetModel would not pair
    // up.
    connect(m_dataset, &ClientDataset::antesDeMudar, this, [this] { beginResetModel(); });
    connect(m_dataset, &ClientDataset::mudou, this, [this] { endResetModel(); });
    // A row outside the current count, or a model with no columns, would give invalid indexes, so
    // the signal is dropped.
    connect(m_dataset, &ClientDataset::linhaAlterada, this, [this](int linha) {
        if (linha >= 0 && linha < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1));
    });
}

void DatasetModel::setColunas(const QList<Coluna>& colunas)
{
    beginResetModel();
    m_colunas = colunas;
    endResetModel();
}

// Gives the dataset field index behind a grid column, or -1 for a column outside the chosen list.
int DatasetModel::campo(int coluna) const
{
    if (m_colunas.isEmpty())
        return coluna;
    if (coluna < 0 || coluna >= m_colunas.size())
        return -1;
    return m_dataset->indiceCampo(m_colunas[coluna].campo);
}

QString DatasetModel::campoDaColuna(int coluna) const
{
    // QList::value returns an empty name for an index outside the chosen columns.
    if (!m_colunas.isEmpty())
        return m_colunas.value(coluna).campo;
    if (coluna < 0 || coluna >= m_dataset->campoCount())
        return QString();
    return m_dataset->campo(coluna).nome;
}

int DatasetModel::colunaDoCampo(const QString& nome) const
{
    // Matches without regard to case, and the first matching column wins.
    for (int c = 0; c < columnCount(); ++c) {
        if (campoDaColuna(c).compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A closed dataset shows no rows.
    if (parent.isValid() || !m_dataset->ativo())
        return 0;
    return m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_colunas.isEmpty() ? m_dataset->campoCount() : int(m_colunas.size());
}

QString DatasetModel::formata(const QVariant& valor)
{
    if (valor.isNull())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        // A value at exactly midnight shows only the date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits, with trailing zeros dropped: 2.50 shows as "2.5".
        return QString::number(valor.toDouble(), 'g', 15);
    default:
        return valor.toString();
    }
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // The row check covers an index held over from before the dataset shrank.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int c = campo(index.column());
    if (c < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return formata(m_dataset->value(index.row(), c));
    case Qt::EditRole:
        return m_dataset->value(index.row(), c);
    case Qt::TextAlignmentRole: {
        const TipoColuna tipo = m_dataset->campo(c).info.tipo;
        const bool numero = tipo == TipoColuna::Inteiro || tipo == TipoColuna::Decimal
                            || tipo == TipoColuna::Flutuante;
        return QVariant::fromValue(
            Qt::Alignment((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columnCount())
        return QVariant();
    // An empty title falls back to the field name.
    if (!m_colunas.isEmpty() && !m_colunas[section].titulo.isEmpty())
        return m_colunas[section].titulo;
    return campoDaColuna(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is not set, so views cannot edit cells.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    const int c = campo(column);
    // An unmapped column, or any field that is not a plain data field, is ignored.
    if (c < 0 || m_dataset->campo(c).tipo != ClientDataset::TipoCampo::Dado)
        return;
    // The new single-field order replaces whatever order the dataset had before.
    m_dataset->setOrdem({{m_dataset->campo(c).nome, order == Qt::DescendingOrder}});
}

bool DatasetModel::ordenaGrade(int coluna)
{
    const QString nome = campoDaColuna(coluna);
    // An empty name returns false without asking the dataset.
    return !nome.isEmpty() && m_dataset->ordenaGrade(nome);
}

} // namespace db
