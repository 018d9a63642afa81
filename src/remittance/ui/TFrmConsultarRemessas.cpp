/*
 * Builds a dialog that lists the statistics rows of one competence and charts twelve months of
 * remittance totals beside them. On construction the chart ends at the latest competence found by
 * UltimaCompetenciaRemessa, or at today when that date is invalid. btnExecutarClick reads the
 * MM/YYYY field, loads m_linhas through ConsultaEstatisticas for m_tag, and rebuilds the grid
 * model from those rows. It then moves the chart to end at the searched month. When there is at
 * least one row and EstadoRemessa::ErroRemessa is 0, it prints the protocol of the first row.
 */
#include "remittance/ui/TFrmConsultarRemessas.h"

#include "remittance/EstadoRemessa.h"
#include "remittance/Protocolo.h"
#include "remittance/RemessasDozeMeses.h"
#include "reports/DozeMeses.h"
#include "shell/ui/GraficoMeses.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Creates a widget owned by parent and gives it an object name, so each member can be found by
// that name.
template <class T, class P> T* cria(P* parent, const char* nome)
{
    T* w = new T(parent);
    w->setObjectName(QLatin1String(nome));
    return w;
}

// The grid's columns: field and title.
const std::pair<const char*, const char*> Colunas[] = {
    {"NU_REMESSA", "Num. Remessa"},
    {"DT_CHEGADA_REMESSA", "Data Remessa"},
    {"DT_COMPETENCIA", "Data Compet."},
    {"QT_AT_AMB", "Quant Aten. Amb."},
    {"QT_AT_INT", "Quant. Internação"},
    {"QT_AT_CON", "Quant Consolidados"},
    {"QT_TOT_AT", "Total de Atendimentos"},
    {"QT_REG_LIDOS", "Total de Registros lidos"},
    {"QT_REG_INSERIDOS", "Total de Registros Inseridos"},
};

} // namespace

TFrmConsultarRemessas::TFrmConsultarRemessas(db::Conexao& conexao, const EstadoRemessa& estado,
                                             UserInteraction& user, int tag, QWidget* parent)
    : QDialog(parent)
    , m_conexao(conexao)
    , m_estado(estado)
    , m_user(user)
    , m_tag(tag)
{
    setObjectName(QStringLiteral("FrmConsultarRemessas"));
    // tag 0 selects the imported wording here and in the chart title; any other value selects the
    // sent wording.
    setWindowTitle(tag == 0 ? QStringLiteral("Consultar Remessas Importadas")
                            : QStringLiteral("Consultar Remessas Enviadas"));
    resize(1180, 420);

    Panel1 = cria<QFrame>(this, "Panel1");
    Panel1->setAutoFillBackground(true);
    Panel1->setFrameShape(QFrame::StyledPanel);

    Label1 = cria<QLabel>(Panel1, "Label1");
    Label1->setText(QStringLiteral("Competência"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    Label1->setFont(negrito);

    mkedtDt_Competencia = cria<QLineEdit>(Panel1, "mkedtDt_Competencia");
    // In a Qt mask, '0' allows a digit without requiring one, and '_' is the blank shown for an
    // empty position. A partly typed or empty field is therefore accepted, and btnExecutarClick
    // has to check it.
    mkedtDt_Competencia->setInputMask(QStringLiteral("00/0000;_"));
    mkedtDt_Competencia->setMaxLength(7);
    mkedtDt_Competencia->setFixedWidth(80);
    Label1->setBuddy(mkedtDt_Competencia);

    btnExecutar = cria<QPushButton>(Panel1, "btnExecutar");
    btnExecutar->setText(QStringLiteral("Executar"));
    BitBtn2 = cria<QPushButton>(Panel1, "BitBtn2");
    BitBtn2->setText(QStringLiteral("Sair"));

    auto* linha = new QHBoxLayout(Panel1);
    linha->addWidget(Label1);
    linha->addWidget(mkedtDt_Competencia);
    linha->addWidget(btnExecutar);
    linha->addStretch();
    linha->addWidget(BitBtn2);

    // One column per entry of Colunas, titled from its second element. The field names in the
    // first element are not read here; mostraLinhas fills the cells in the same order as the
    // table.
    m_modelo = new QStandardItemModel(0, int(std::size(Colunas)), this);
    for (int c = 0; c < int(std::size(Colunas)); ++c)
        m_modelo->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(Colunas[c].second));
    DBGRemessa = cria<QTableView>(this, "DBGRemessa");
    DBGRemessa->setModel(m_modelo);
    DBGRemessa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGRemessa->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows: Tab leaves the grid instead of walking its cells.
    DBGRemessa->setTabKeyNavigation(false);
    DBGRemessa->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGRemessa->verticalHeader()->hide();
    DBGRemessa->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    GrafAno = new GraficoMeses(tag == 0 ? QStringLiteral("Remessas importadas - últimos 12 meses")
                                        : QStringLiteral("Remessas enviadas - últimos 12 meses"),
                               this);
    GrafAno->setObjectName(QStringLiteral("GrafAno"));
    auto* divisao = new QSplitter(Qt::Horizontal, this);
    divisao->addWidget(DBGRemessa);
    divisao->addWidget(GrafAno);
    divisao->setSizes({540, 620});

    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(Panel1);
    coluna->addWidget(divisao, 1);

    connect(btnExecutar, &QPushButton::clicked, this, &TFrmConsultarRemessas::btnExecutarClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);

    // The constructor loads the chart right away, and that work goes through guard with m_user,
    // like the other database calls on this screen.
    guard(m_user, [this] {
        const QDate ultimo = UltimaCompetenciaRemessa(m_conexao);
        mostraAno(ultimo.isValid() ? ultimo : QDate::currentDate());
    });
}

// ultimo is the last month on the chart. In each month the stacked bars take m.importada when
// m_tag is 0 and m.exportada otherwise, while both total lines always read both sides.
void TFrmConsultarRemessas::mostraAno(const QDate& ultimo)
{
    // This screen's type in stacked bars; the totals of both types as lines, so a month
    // sent and not received (or the reverse) stands out.
    const std::vector<MesRemessas> meses = RemessasDozeMeses(m_conexao, ultimo);
    GraficoMeses::Serie amb{QStringLiteral("Ambulatoriais"), {}, QColor(0x3d, 0xae, 0xe9)};
    GraficoMeses::Serie inter{QStringLiteral("Internações"), {}, QColor(0xe9, 0x64, 0x3a)};
    GraficoMeses::Serie cons{QStringLiteral("Consolidados"), {}, QColor(0x27, 0xae, 0x60)};
    GraficoMeses::Serie exportado{QStringLiteral("Total enviado"), {}, QColor(0x23, 0x26, 0x29)};
    GraficoMeses::Serie importado{QStringLiteral("Total importado"), {}, QColor(0x8e, 0x44, 0xad)};
    QList<QDate> datas;
    for (const MesRemessas& m : meses) {
        const TotaisRemessa& t = m_tag == 0 ? m.importada : m.exportada;
        datas << m.mes;
        amb.valores << t.ambulatoriais;
        inter.valores << t.internacoes;
        cons.valores << t.consolidados;
        exportado.valores << m.exportada.total;
        importado.valores << m.importada.total;
    }
    // true is passed along with the three stacked series; the two total series follow as a
    // separate list.
    GrafAno->mostra(datas, {amb, inter, cons}, true, {exportado, importado});
}

void TFrmConsultarRemessas::btnExecutarClick()
{
    // remove() changes texto in place, so after the emptiness check the field is read again into
    // texto. That keeps the slash that ValorPesquisaCompetencia and the date parse below expect.
    guard(m_user, [this] {
        // The mask keeps the slash and shows blanks as '_': the text as a masked edit
        // gives it is MM/YYYY with blanks where nothing was typed.
        QString texto = mkedtDt_Competencia->displayText();
        texto.replace(QLatin1Char('_'), QLatin1Char(' '));
        // For example, an empty field displays "__/____". That becomes "  /    ", and with the
        // slash removed and trimmed it is empty, so the clerk is asked for the competence and
        // nothing is queried.
        if (texto.remove(QLatin1Char('/')).trimmed().isEmpty()) {
            m_user.information(QStringLiteral("Favor inserir a competência que deseja pesquisar"));
            return;
        }
        texto = mkedtDt_Competencia->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));

        m_linhas = ConsultaEstatisticas(m_conexao, ValorPesquisaCompetencia(texto), m_tag);
        mostraLinhas();
        // Prefixing "01/" turns "03/2024" into a full date for the chart. A partly typed value
        // such as "3 /2024" fails to parse, and then the chart keeps its previous months while the
        // grid still shows the query result.
        const QDate pesquisado =
            QDate::fromString(QStringLiteral("01/") + texto, QStringLiteral("dd/MM/yyyy"));
        if (pesquisado.isValid())
            mostraAno(pesquisado);

        // Only the first row's protocol is printed, and only while ErroRemessa is 0. An empty
        // result prints nothing.
        if (!m_linhas.empty() && m_estado.ErroRemessa == 0)
            ImprimeProtocolo(m_conexao, m_user, m_linhas.front(), m_tag);
    });
}

void TFrmConsultarRemessas::mostraLinhas()
{
    // The model is emptied before m_linhas is refilled into it, so the grid always mirrors the
    // current m_linhas.
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const LinhaEstatistica& l : m_linhas) {
        // Each row is built in the same order as Colunas. The arrival date is shown with seconds;
        // the other fields go in as the strings stored in LinhaEstatistica.
        const QString valores[] = {
            l.NU_REMESSA,
            l.DT_CHEGADA_REMESSA.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
            l.DT_COMPETENCIA,
            l.QT_AT_AMB,
            l.QT_AT_INT,
            l.QT_AT_CON,
            l.QT_TOT_AT,
            l.QT_REG_LIDOS,
            l.QT_REG_INSERIDOS,
        };
        QList<QStandardItem*> itens;
        for (const QString& v : valores)
            itens << new QStandardItem(v);
        m_modelo->appendRow(itens);
    }
    // Selects the first row, which is the one whose protocol btnExecutarClick printed.
    if (!m_linhas.empty())
        DBGRemessa->selectRow(0);
}
