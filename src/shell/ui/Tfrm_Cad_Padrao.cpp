/*
 * Provides the base frameless registration dialog: a title panel, a key panel with the key box and
 * the Incluir, Alterar, Deletar, Listar and Sair buttons, an optional body layout, and a read-only
 * grid that selects whole rows. Derived windows install the grid model with defineModelo before
 * acompanhaDataset, which keeps the grid's current row and a ClientDataset's current row in step
 * in both directions. criaPaginas optionally moves the grid into a two-page stack, and mostraLista
 * and mostraPagina switch between the pages. On first show, AjustaForm shrinks the window and
 * every font when the screen is narrower than 1024 pixels.
 */
#include "shell/ui/Tfrm_Cad_Padrao.h"

#include "base/Guard.h"
#include "db/ClientDataset.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/ModeloGrade.h"
#include "shell/ui/Named.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Down in the key box goes to the rows found: a search, Down and Enter alter a row without
// walking through the buttons.
class DesceParaLista : public QObject
{
public:
    DesceParaLista(QTableView* lista, QObject* pai)
        : QObject(pai)
        , m_lista(lista)
    {}

protected:
    // Only an unmodified Down is taken, and only when the grid is enabled and has at least one
    // row; otherwise the key reaches the key box as usual.
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(event);
            if (tecla->key() == Qt::Key_Down && tecla->modifiers() == Qt::NoModifier
                && m_lista->isEnabled() && m_lista->model() && m_lista->model()->rowCount() > 0) {
                // TabFocusReason makes the grid treat the move like keyboard navigation into it.
                m_lista->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(objeto, event);
    }

private:
    QTableView* m_lista;
};

// Enter in the key box searches; Enter on the grid alters its row.
class EnterNaLista : public QObject
{
public:
    EnterNaLista(QObject* chave, std::function<void()> pesquisa, std::function<void()> altera,
                 QObject* pai)
        : QObject(pai)
        , m_chave(chave)
        , m_pesquisa(std::move(pesquisa))
        , m_altera(std::move(altera))
    {}

protected:
    // One filter instance is installed on both the key box and the grid, and the watched object
    // decides which action runs. Consuming Enter keeps it from reaching the dialog, where it would
    // trigger a default button.
    bool eventFilter(QObject* objeto, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (objeto == m_chave)
                    m_pesquisa();
                else
                    m_altera();
                return true;
            }
        }
        return QObject::eventFilter(objeto, event);
    }

private:
    QObject* m_chave;
    std::function<void()> m_pesquisa;
    std::function<void()> m_altera;
};

} // namespace

Tfrm_Cad_Padrao::Tfrm_Cad_Padrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frm_Cad_Padrao"));
    // The title panel gets an empty caption, filled later by defineTitulo; Panel1_Caption is taken
    // to be the first QLabel the panel holds.
    Panel1 = criaPainelTitulo(this, "Panel1", QString());
    Panel1_Caption = Panel1->findChild<QLabel*>();

    Panel2 = named<QWidget>(this, "Panel2");
    marcaPainel(Panel2);
    auto* rotulo = new QLabel(QStringLiteral("Digite o Valor da Chave"), Panel2);
    NOME = named<QLineEdit>(Panel2, "NOME");
    NOME->setToolTip(QStringLiteral("Digite o valor da chave ou Pressione a tecla <F2>"));
    NOME->setStatusTip(NOME->toolTip());
    SpeedButton1 = named<QToolButton>(Panel2, "SpeedButton1");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setToolTip(QStringLiteral("Clique Aqui Para Abrir a Tabela - Para visualizar "
                                            "todos os registros o valor da chave deve estar "
                                            "vazio"));
    SpeedButton1->setStatusTip(SpeedButton1->toolTip());
    rotulo->setBuddy(NOME);

    const auto botao = [this](const char* nome, const QString& texto) {
        auto* b = named<QPushButton>(Panel2, nome);
        b->setText(texto);
        // With autoDefault off, no button becomes the default button, so Enter in the key box is
        // left to the filters.
        b->setAutoDefault(false);
        return b;
    };
    Incluir = botao("Incluir", QStringLiteral("Incluir"));
    Alterar = botao("Alterar", QStringLiteral("Alterar"));
    Deletar = botao("Deletar", QStringLiteral("Deletar"));
    Listar = botao("Listar", QStringLiteral("Listar"));
    Sair = botao("Sair", QStringLiteral("&Sair"));

    auto* chave = new QHBoxLayout(Panel2);
    chave->setContentsMargins(8, 6, 8, 6);
    chave->addWidget(rotulo);
    chave->addWidget(NOME, 1);
    chave->addWidget(SpeedButton1);
    chave->addSpacing(12);
    for (QPushButton* b : {Incluir, Alterar, Deletar, Listar, Sair})
        chave->addWidget(b);

    DBGrid1 = named<QTableView>(this, "DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole rows: Tab leaves the grid instead of walking its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The filter is a child of the dialog and is deleted with it.
    NOME->installEventFilter(new DesceParaLista(DBGrid1, this));

    // m_corpo is an empty layout between the key panel and the grid; derived windows add their own
    // controls through corpo().
    m_corpo = new QVBoxLayout;
    m_corpo->setContentsMargins(6, 6, 6, 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addLayout(m_corpo);
    layout->addWidget(DBGrid1, 1);
    resize(1016, 680);

    connect(Sair, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_Cad_Padrao::showEvent(QShowEvent* event)
{
    if (!m_ajustado) {
        // The adjustment runs only on the first show and uses the width of the whole screen, not
        // just its available area.
        if (const QScreen* tela = screen())
            AjustaForm(tela->geometry().width());
    }
    QDialog::showEvent(event);
}

int Tfrm_Cad_Padrao::AjustaForm(int larguraTela)
{
    // The designed size and the fonts of the dialog and every widget existing at the first call
    // are recorded once. Each later call scales from these values, so repeated calls do not
    // compound.
    if (!m_ajustado) {
        m_ajustado = true;
        m_tamanhoProjeto = size();
        QList<QWidget*> controles = findChildren<QWidget*>();
        controles.prepend(this);
        for (QWidget* w : controles)
            m_fontesProjeto.append({w, w->font()});
    }
    // Screens 1024 pixels or wider leave the size and fonts alone and return the current scale,
    // which is 100 unless an earlier call set it.
    if (larguraTela >= 1024)
        return m_escala;
    // Example: for width 800, x is (800-1024)/1024 = -0.21875. The designed 1016 by 680 size
    // becomes 794 by 531, and the scale becomes lround(78.125) = 78.
    const double x = (larguraTela - 1024) / 1024.0;
    resize(int(std::lround(m_tamanhoProjeto.width() * (1 + x))),
           int(std::lround(m_tamanhoProjeto.height() * (1 + x))));
    m_escala = int(std::lround(100 + 100 * x));
    // Every font from its designed size: a child would otherwise inherit its parent's
    // new font and be scaled twice.
    for (const auto& [w, projeto] : m_fontesProjeto) {
        // Entries whose widget pointer is null are skipped.
        if (!w)
            continue;
        QFont f = projeto;
        // A point size is scaled as a real number, for example 10 pt to 7.8 pt at scale 78. A
        // pixel size is rounded and kept at 1 pixel or more.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * m_escala / 100.0);
        else if (f.pixelSize() > 0)
            f.setPixelSize(qMax(1, int(std::lround(f.pixelSize() * m_escala / 100.0))));
        w->setFont(f);
    }
    return m_escala;
}

void Tfrm_Cad_Padrao::defineTitulo(const QString& titulo)
{
    // The caption keeps the text as given, including any padding, while the window title is
    // trimmed.
    Panel1_Caption->setText(titulo);
    setWindowTitle(titulo.trimmed());
}

ModeloGrade* Tfrm_Cad_Padrao::defineModelo(QAbstractItemModel* modelo)
{
    // The grid shows the returned ModeloGrade, which wraps the given model; later code maps
    // between its rows and the wrapped model's rows.
    m_modelo = instalaModeloGrade(DBGrid1, modelo);
    m_modelo->setLinhasAlternadas(true);
    return m_modelo;
}

void Tfrm_Cad_Padrao::keyPressEvent(QKeyEvent* event)
{
    // When m_ignoraEscape is set, Escape is dropped here, so QDialog never rejects the dialog on
    // that key.
    if (m_ignoraEscape && event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

QWidget* Tfrm_Cad_Padrao::criaPaginas()
{
    // Must be called at most once. It takes the grid out of the main layout and makes it page 0 of
    // the stack, with a new editing page as page 1.
    Notebook1 = named<QStackedWidget>(this, "Notebook1");
    layout()->removeWidget(DBGrid1);
    Notebook1->addWidget(DBGrid1);
    auto* pagina = named<QWidget>(Notebook1, "PaginaEdicao");
    Notebook1->addWidget(pagina);
    corpo()->setContentsMargins(0, 0, 0, 0);
    corpo()->addWidget(Notebook1);
    // The stretch moves to the body layout so the stack takes the space the grid used to fill.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(corpo(), 1);
    return pagina;
}

void Tfrm_Cad_Padrao::mostraLista()
{
    Notebook1->setCurrentIndex(0);
    // The key panel shows only on the list page; mostraPagina hides it, so its buttons and key box
    // cannot be used while a record is being edited.
    Panel2->show();
}

void Tfrm_Cad_Padrao::mostraPagina(int pagina)
{
    Notebook1->setCurrentIndex(pagina);
    Panel2->hide();
}

void Tfrm_Cad_Padrao::acompanhaDataset(db::ClientDataset& dataset, std::function<bool()> editando,
                                       UserInteraction* user)
{
    m_dataset = &dataset;
    // Requires defineModelo to have run, since m_modelo must exist here. After every model reset,
    // the grid is moved back to the dataset's current row.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] { selecionaLinhaAtual(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, editando = std::move(editando), user](const QModelIndex& atual) {
                // editando must hold a callable function. While it returns true, moving in the
                // grid does not move the dataset.
                if (!atual.isValid() || editando())
                    return;
                const int linhaFonte = m_modelo->mapToSource(atual).row();
                // When the row already matches, nothing is done. This also ends the round trip
                // started by selecionaLinhaAtual, whose setCurrentIndex emits currentRowChanged
                // again.
                if (linhaFonte == m_dataset->linhaAtual())
                    return;
                // When a UserInteraction is given, the dataset move runs through guard with it;
                // otherwise it is called directly.
                if (user)
                    guard(*user, [&] { m_dataset->setLinhaAtual(linhaFonte); });
                else
                    m_dataset->setLinhaAtual(linhaFonte);
            });
}

void Tfrm_Cad_Padrao::selecionaLinhaAtual()
{
    // Without a dataset, or with a negative current row, the grid is left as it is.
    const int linha = m_dataset ? m_dataset->linhaAtual() : -1;
    if (!m_modelo || linha < 0)
        return;
    // The dataset row is a row of the wrapped model, so it is mapped back to the grid's model
    // before being set as the grid's current index.
    DBGrid1->setCurrentIndex(m_modelo->mapFromSource(m_modelo->sourceModel()->index(linha, 0)));
}

void Tfrm_Cad_Padrao::ligaLista(std::function<void()> pesquisa, std::function<void()> altera)
{
    // One filter serves both the key box, where Enter runs pesquisa, and the grid, where Enter
    // runs altera. A double click on the grid also runs altera.
    auto* filtro = new EnterNaLista(NOME, pesquisa, altera, this);
    NOME->installEventFilter(filtro);
    DBGrid1->installEventFilter(filtro);
    connect(DBGrid1, &QTableView::doubleClicked, this, [altera] { altera(); });
}
