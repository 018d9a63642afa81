/*
 * A search dialog over an SQL text held in the hidden Memo1. CriaQuerySql combines that text with
 * the chosen key and the typed value, and the rows read are shown through ResultadoConsulta. Each
 * edit of the value or change of key reruns the search. When the statement without a value was
 * read whole earlier (m_todas), a text filter runs on those rows in memory instead. showEvent
 * fills the keys from Chave1 to Chave3. Afterwards the caller reads linhas and valorCampo, which
 * answer empty after Escape.
 */
#include "shell/ui/TF_ConsultaQuery.h"

#include "db/Query.h"
#include "shell/ConsultaSql.h"
#include "base/Guard.h"
#include "shell/ui/ModeloGrade.h"
#include "shell/ui/Named.h"
#include "validation/FuncoesCampos.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

// The rows of the last statement, read once and handed to the grid in one reset: the grid
// asks only for the cells it paints, so a keystroke that lists the whole table costs the
// reading of its rows and little more. The value read is kept as it came (UserRole, what the
// caller gets back); a date without a time of day shows as dd/MM/yyyy.
class ResultadoConsulta : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // valores: the rows one after the other, colunas.size() values each.
    void carrega(QStringList colunas, QList<QVariant> valores, const QFont& fonteTitulos)
    {
        // Columns, values and font change inside one reset, so the view never sees a column count
        // that disagrees with the value list.
        beginResetModel();
        m_colunas = std::move(colunas);
        m_valores = std::move(valores);
        m_fonteTitulos = fonteTitulos;
        endResetModel();
    }

    void limpa()
    {
        // An empty model is not reset again, which spares the view a reset at the start of every
        // search.
        if (m_colunas.isEmpty())
            return;
        beginResetModel();
        m_colunas.clear();
        m_valores.clear();
        endResetModel();
    }

    const QStringList& colunas() const { return m_colunas; }

    int rowCount(const QModelIndex& pai = QModelIndex()) const override
    {
        // Rows come from the flat list: 12 values over 3 columns is 4 rows. No columns means no
        // rows, which avoids dividing by zero.
        return pai.isValid() || m_colunas.isEmpty() ? 0 : int(m_valores.size() / m_colunas.size());
    }

    int columnCount(const QModelIndex& pai = QModelIndex()) const override
    {
        return pai.isValid() ? 0 : int(m_colunas.size());
    }

    QVariant data(const QModelIndex& indice, int papel) const override
    {
        if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount())
            return QVariant();
        // Row-major position: row 2, column 1 with 3 columns is value 7.
        const QVariant& v = m_valores[qsizetype(indice.row()) * m_colunas.size() + indice.column()];
        // UserRole returns the stored value untouched; valorCampo reads this, not the formatted
        // text.
        if (papel == Qt::UserRole)
            return v;
        if (papel != Qt::DisplayRole && papel != Qt::EditRole)
            return QVariant();
        // A datetime at exactly midnight is shown as a date alone; any other time of day shows the
        // value as read.
        if (v.typeId() == QMetaType::QDateTime && v.toDateTime().time() == QTime(0, 0))
            return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v;
    }

    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        if (orientacao != Qt::Horizontal || secao < 0 || secao >= m_colunas.size())
            return QAbstractTableModel::headerData(secao, orientacao, papel);
        switch (papel) {
        case Qt::DisplayRole:
            return m_colunas[secao];
        case Qt::FontRole:
            return m_fonteTitulos;
        case Qt::ForegroundRole:
            return QBrush(Qt::white);
        default:
            return QVariant();
        }
    }

private:
    QStringList m_colunas;
    QList<QVariant> m_valores;
    QFont m_fonteTitulos;
};

TF_ConsultaQuery::TF_ConsultaQuery(db::Conexao& conexao, UserInteraction& user, QWidget* parent)
    : QDialog(parent)
    , m_conexao(conexao)
    , m_user(user)
{
    setObjectName(QStringLiteral("F_ConsultaQuery"));
    setWindowTitle(QStringLiteral("Tela de Pesquisa"));
    Memo1 = named<QPlainTextEdit>(this, "Memo1");
    // Memo1 only holds the statement text set by defineComando and is never shown.
    Memo1->hide();

    Label1 = named<QLabel>(this, "Label1");
    Label1->setText(QStringLiteral("Valor da Pesquisa:"));
    Edit1 = named<QLineEdit>(this, "Edit1");
    Label2 = named<QLabel>(this, "Label2");
    Label2->setText(QStringLiteral("Chave para Pesquisa"));
    ChaveIndice = named<QComboBox>(this, "ChaveIndice");
    ChaveIndice->setMinimumWidth(180);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(ChaveIndice);

    m_resultado = new ResultadoConsulta(this);
    m_resultado->setObjectName(QStringLiteral("Tb_Consulta"));
    DBGrid1 = named<QTableView>(this, "DBGrid1");
    DBGrid1->setModel(m_resultado);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows: Tab leaves the grid instead of walking its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #1F3F73; padding: 3px;"
                       " border: 0px; border-right: 1px solid #5A7AAE; }"));

    OK = named<QPushButton>(this, "OK");
    OK->setText(QStringLiteral("OK"));
    // With auto-default off, Enter elsewhere in the dialog does not press OK; eventFilter decides
    // what Enter does.
    OK->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(Edit1, 1, 0);
    layout->addWidget(ChaveIndice, 1, 1);
    layout->addWidget(DBGrid1, 2, 0, 1, 2);
    layout->addWidget(OK, 3, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 1);
    resize(720, 460);

    // textEdited fires only on user typing, so the setText below does not re-enter this handler.
    // The cursor is saved and put back because setText moves it to the end.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // The value is bound to the search: it must stay in the database's code page.
        const QString maiusculo = MaiusculasWin1252(texto);
        if (maiusculo != texto) {
            const int cursor = Edit1->cursorPosition();
            Edit1->setText(maiusculo);
            Edit1->setCursorPosition(cursor);
        }
    });
    // m_preenchendo holds the search off while showEvent refills the keys.
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (!m_preenchendo)
            CriaQuery();
    });
    connect(ChaveIndice, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_preenchendo)
            CriaQuery();
    });
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
    // The filter gives these widgets keyboard navigation and makes a label click rerun the search.
    for (QObject* o : {static_cast<QObject*>(Edit1), static_cast<QObject*>(ChaveIndice),
                       static_cast<QObject*>(DBGrid1), static_cast<QObject*>(OK),
                       static_cast<QObject*>(Label1), static_cast<QObject*>(Label2)})
        o->installEventFilter(this);
}

void TF_ConsultaQuery::defineComando(const QString& sql)
{
    Memo1->setPlainText(sql);
}

void TF_ConsultaQuery::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Reset on each showing, so a dialog reused after Escape answers again.
    m_desistiu = false;
    m_preenchendo = true;
    ChaveIndice->clear();
    // Each key label is cut to 20 characters; the list always has three entries.
    ChaveIndice->addItems({Chave1.left(20), Chave2.left(20), Chave3.left(20)});
    ChaveIndice->setCurrentIndex(0);
    // clear and addItems move the current index; the flag stops each move from starting a search,
    // and a single search follows.
    m_preenchendo = false;
    CriaQuery();
    Edit1->setFocus();
}

namespace {

// The most rows of an unfiltered list kept for filtering in memory.
constexpr qsizetype LINHAS_EM_MEMORIA = 50000;

} // namespace

bool TF_ConsultaQuery::filtraEmMemoria(const QString& semFiltro)
{
    // The cache serves only the same unfiltered statement; a different key or base text needs the
    // database.
    if (m_todas.sql != semFiltro || m_todas.colunas.isEmpty())
        return false;
    const std::optional<FiltroConsulta> filtro =
        FiltroEmMemoria(ChaveIndice->currentText(), Edit1->text());
    // With no filter from FiltroEmMemoria the database is asked instead.
    if (!filtro)
        return false;
    const qsizetype n = m_todas.colunas.size();
    // The upper-cased filter column is looked up as is, so a name that does not match exactly
    // sends the search to the database.
    const qsizetype coluna = m_todas.colunas.indexOf(filtro->coluna.toUpper());
    if (coluna < 0)
        return false;
    // Only a text column compares as the database compares it.
    for (qsizetype i = coluna; i < m_todas.valores.size(); i += n) {
        const QVariant& v = m_todas.valores[i];
        // One non-null value that is not text (a number, a date) anywhere in the column sends the
        // search to the database.
        if (!v.isNull() && v.typeId() != QMetaType::QString)
            return false;
    }
    QList<QVariant> valores;
    // Trace with 3 columns, filtering column 1: row 0 is values 0 to 2 and is tested at index 1;
    // matching rows are copied whole with mid(i, 3).
    for (qsizetype i = 0; i < m_todas.valores.size(); i += n) {
        const QVariant& v = m_todas.valores[i + coluna];
        if (!v.isNull() && filtro->aceita(v.toString()))
            valores.append(m_todas.valores.mid(i, n));
    }
    QFont negrito = DBGrid1->font();
    negrito.setBold(true);
    m_resultado->carrega(m_todas.colunas, std::move(valores), negrito);
    alargaParaTitulos(DBGrid1);
    // The first row is made current so valorCampo has an answer without a click.
    if (m_resultado->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_resultado->index(0, 0));
    return true;
}

void TF_ConsultaQuery::CriaQuery()
{
    // Emptied first: a statement the database refuses leaves an empty grid behind.
    m_resultado->limpa();
    const ConsultaSql consulta = CriaQuerySql(Memo1->toPlainText(), ChaveIndice->currentText(),
                                              Edit1->text(), ChaveNumerica.left(20), TemWhere);
    m_comando = consulta.sql;
    // semFiltro is the statement with no value, the key a full read is cached under. Without a
    // value it is the statement itself.
    const QString semFiltro = consulta.valor.isNull()
                                  ? consulta.sql
                                  : CriaQuerySql(Memo1->toPlainText(), ChaveIndice->currentText(),
                                                 QString(), ChaveNumerica.left(20), TemWhere)
                                        .sql;
    // With a value, memory is tried first; the search falls through to the database when filtering
    // there cannot be done.
    if (!consulta.valor.isNull() && filtraEmMemoria(semFiltro))
        return;
    // A search with no value replaces the cache, so the old cache is dropped first and stays empty
    // if the read does not complete.
    if (consulta.valor.isNull())
        m_todas = {};
    guard(m_user, [&] {
        db::Query q(m_conexao, consulta.sql);
        if (!consulta.valor.isNull())
            q.bind(QStringLiteral("VALOR_PESQUISA"), consulta.valor);
        q.exec();
        const int n = q.columnCount();
        QStringList colunas;
        for (int c = 0; c < n; ++c)
            colunas.append(q.columnName(c));
        QList<QVariant> valores;
        while (q.next()) {
            for (int c = 0; c < n; ++c)
                valores.append(q.value(c));
        }
        // The cap counts values: with 4 columns, up to 200000 values (50000 rows) are kept for
        // filtering in memory; a larger list is shown but not cached.
        if (consulta.valor.isNull() && valores.size() <= LINHAS_EM_MEMORIA * std::max(1, n))
            m_todas = {consulta.sql, colunas, valores};
        QFont negrito = DBGrid1->font();
        negrito.setBold(true);
        m_resultado->carrega(std::move(colunas), std::move(valores), negrito);
        alargaParaTitulos(DBGrid1); // a long column name shows whole
        if (m_resultado->rowCount() > 0)
            DBGrid1->setCurrentIndex(m_resultado->index(0, 0));
    });
}

void TF_ConsultaQuery::keyPressEvent(QKeyEvent* event)
{
    // Escape marks the choice as given up before the dialog rejects, so valorCampo answers empty
    // afterwards.
    if (event->key() == Qt::Key_Escape)
        m_desistiu = true;
    QDialog::keyPressEvent(event);
}

int TF_ConsultaQuery::linhas() const
{
    return m_resultado->rowCount();
}

QVariant TF_ConsultaQuery::valorCampo(const QString& coluna) const
{
    const QStringList& colunas = m_resultado->colunas();
    int c = -1;
    // The first column whose name matches, ignoring case, is used.
    for (int i = 0; i < colunas.size() && c < 0; ++i) {
        if (colunas[i].compare(coluna, Qt::CaseInsensitive) == 0)
            c = i;
    }
    const QModelIndex atual = DBGrid1->currentIndex();
    // Empty when the column is unknown, no row is current (as with no rows), or Escape was
    // pressed.
    if (c < 0 || !atual.isValid() || m_desistiu)
        return QVariant();
    return m_resultado->index(atual.row(), c).data(Qt::UserRole);
}

bool TF_ConsultaQuery::eventFilter(QObject* objeto, QEvent* event)
{
    // A click on a label reruns the search; returning false lets the label still receive the
    // release.
    if (event->type() == QEvent::MouseButtonRelease && (objeto == Label1 || objeto == Label2)) {
        CriaQuery();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, event);
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (objeto == Edit1 || objeto == ChaveIndice) {
        // Enter and Down move focus forward like Tab, and Up moves it back. The key is consumed,
        // so Enter here never closes the dialog.
        if (enter || tecla == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    } else if (objeto == DBGrid1 && enter) {
        // Enter in the grid moves focus on instead of closing, so a second Enter is needed on OK.
        focusNextChild();
        return true;
    } else if (objeto == OK && enter) {
        // Reached with Enter from the grid: Enter again closes, as a click would.
        OK->click();
        return true;
    }
    return QDialog::eventFilter(objeto, event);
}
