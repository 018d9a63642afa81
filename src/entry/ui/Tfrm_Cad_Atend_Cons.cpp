/*
 * Maintains the consolidated attendance rows held in m_dados.CDS_Consolidado through a list page
 * and an edit page. The key box NOME feeds Pesquisa, which filters the dataset. Incluir and
 * Alterar put the dataset into insert or edit state and load the fields through carregaCampos.
 * Each field's textChanged handler then writes into the current record through grava, but only
 * while editing. The exit handlers check single fields, and SalvarClick runs every check again
 * plus a uniqueness test before posting. The lookup tables open on the first show and close in
 * done or the destructor. A competence of 201207 or later enables the source fields, and the
 * operator is stored only with source "1".
 */
#include "entry/ui/Tfrm_Cad_Atend_Cons.h"

#include "db/DataModule1.h"
#include "db/DatasetModel.h"
#include "db/DbError.h"
#include "entry/ConsultasCadastro.h"
#include "entry/FichaConsolidado.h"
#include "entry/ui/Campos.h"
#include "entry/ui/Formulario.h"
#include "remittance/ui/TFrmConsolidadosDuplicados.h"
#include "reports/Preview.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/ModeloGrade.h"
#include "shell/ui/Named.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"
#include "validation/TValidaCampos.h"

#include <QBrush>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using db::ClientDataset;

namespace {

// Sort order passed to setOrdem by IncluirClick and AlterarClick: competence first, then
// procedure.
const QString ORDEM = QStringLiteral("DT_COMPETENCIA;CO_PROCEDIMENTO");
// Style sheet that AlterarClick puts on the procedure and competence boxes when they become
// read-only. IncluirClick removes it again with an empty style sheet.
const QString AMARELO_CHAVE = QStringLiteral("QLineEdit { background-color: #FFFF80; }");

// A row whose procedure is not in the procedure table is written in red.
class ModeloConsolidado : public db::DatasetModel
{
public:
    using db::DatasetModel::DatasetModel;

    // Only the foreground role is overridden. The colour comes from the row's DESC_PROCE, whatever
    // the column, so every cell of a row shares one colour. A blank or whitespace-only description
    // gives red. Every other role goes to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const ClientDataset& ds = dataset();
            const QString descricao =
                ds.value(index.row(), ds.indiceCampo(QStringLiteral("DESC_PROCE"))).toString();
            return QBrush(descricao.trimmed().isEmpty() ? QColor(Qt::red) : QColor(Qt::black));
        }
        return db::DatasetModel::data(index, role);
    }
};

// Year and month of a competence MMYYYY as YYYYMM; -1 when it is not six digits.
int anoMes(const QString& competencia)
{
    if (competencia.size() != 6 || !TodosDigitos(competencia))
        return -1;
    // Example: "032015" gives mid(2,4) "2015" plus left(2) "03", which is 201503. Plain integer
    // comparison then orders competences by year, then month. The month is not range-checked, so
    // "132015" gives 201513.
    return (competencia.mid(2, 4) + competencia.left(2)).toInt();
}

} // namespace

// Builds the edit widgets on the page from criaPaginas, lays them out and wires every handler. It
// ends on mostraLista, so the window opens on the list page.
Tfrm_Cad_Atend_Cons::Tfrm_Cad_Atend_Cons(TDataModule1& dados, UserInteraction& user,
                                         QWidget* parent)
    : Tfrm_Cad_Padrao(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Cad_Atend_Cons"));
    defineTitulo(QStringLiteral("                ATENDIMENTO CONSOLIDADO"));
    setWindowTitle(QStringLiteral("Cadastro de Atendimento Consolidado"));

    // The button goes into Panel2's layout just before Sair. The static_cast needs that layout to
    // be a QHBoxLayout.
    Duplicados = named<QPushButton>(Panel2, "Duplicados");
    Duplicados->setText(QStringLiteral("&Duplicados"));
    Duplicados->setToolTip(QStringLiteral("Lista os atendimentos consolidados duplicados"));
    Duplicados->setAutoDefault(false);
    auto* chave = static_cast<QHBoxLayout*>(Panel2->layout());
    chave->insertWidget(chave->indexOf(Sair), Duplicados);

    ignoraEscape();
    QWidget* pagina = criaPaginas();

    // Every box is sized from the width of 'W'. A box of n characters is n*letra+12 pixels wide,
    // so the procedure box is 10*letra+12. A maximo of 0 leaves Qt's default maximum length.
    const int letra = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    const auto campo = [&](const char* nome, int largura, int maximo) {
        auto* c = named<QLineEdit>(pagina, nome);
        c->setFixedWidth(largura * letra + 12);
        if (maximo > 0)
            c->setMaxLength(maximo);
        return c;
    };
    co_procedimento = campo("co_procedimento", 10, 10);
    defineDica(co_procedimento, QStringLiteral("Procedimento Realizado - <F2> Consulta Tabela"));
    SpeedButton2 = botaoConsulta(pagina, "SpeedButton2");
    desc_proce = campo("desc_proce", 40, 0);
    desc_proce->setReadOnly(true);
    desc_proce->setFocusPolicy(Qt::NoFocus);
    desc_proce->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: #FFFF80; color: grey; }"));
    dt_competencia = campo("dt_competencia", 6, 6);
    defineDica(dt_competencia, QStringLiteral("Formato MMAAAA"));
    nu_quantidade = campo("nu_quantidade", 6, 6);
    defineDica(nu_quantidade, QStringLiteral("Quantidade de Procedimentos | Digite o total de "
                                             "procedimentos "));
    Cod_fonte = campo("Cod_fonte", 3, 2);
    defineDica(Cod_fonte, QStringLiteral("Fonte de Remuneração - <F2> Consulta Tabela"));
    // 1 to 9, 10 or 11: a second digit only after a first "1". Higher codes come from the
    // lookup.
    Cod_fonte->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([1-9]|1[01])?")), Cod_fonte));
    BT_FON_REM = botaoConsulta(pagina, "BT_FON_REM");
    edtDescRemu = campo("edtDescRemu", 40, 0);
    Cod_RSO = campo("Cod_RSO", 6, 6);
    defineDica(Cod_RSO, QStringLiteral("Registro RSO - <F2> Consulta Tabela"));
    BT_RSO = botaoConsulta(pagina, "BT_RSO");
    edtRSO = campo("edtRSO", 40, 0);
    for (QLineEdit* c : {edtDescRemu, edtRSO}) {
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
    }
    restringe(co_procedimento, Aceita::Tudo, true);
    restringe(dt_competencia, Aceita::Tudo, true);
    restringe(nu_quantidade, Aceita::Digitos);

    GradeFormulario campos(pagina);
    QGridLayout* grade = campos.grade;
    grade->setHorizontalSpacing(10);
    campos.adiciona(QStringLiteral("Procedimento"), {co_procedimento, SpeedButton2, desc_proce});
    campos.adiciona(QStringLiteral("Competencia"),
                    {dt_competencia, new QLabel(QStringLiteral("(MMAAAA)"), pagina)});
    campos.adiciona(QStringLiteral("Quantidade"), {nu_quantidade});
    campos.adiciona(QStringLiteral("Fonte Remu."), {Cod_fonte, BT_FON_REM, edtDescRemu});
    campos.adiciona(QStringLiteral("Registro RSO"), {Cod_RSO, BT_RSO, edtRSO});
    grade->setColumnStretch(2, 1);

    // montaPagina returns the save and cancel buttons as a pair, which std::tie unpacks into
    // BitBtn4 and Cancelar.
    std::tie(BitBtn4, Cancelar) =
        montaPagina(pagina, grade, nullptr, "BitBtn4", QStringLiteral("Salvar"));

    // Enter walks the widgets in this list order, with Cod_RSO last, after the two buttons.
    const QList<QWidget*> ordem = {co_procedimento, dt_competencia, nu_quantidade, Cod_fonte,
                                   BitBtn4,         Cancelar,       Cod_RSO};
    ordemComEnter(ordem);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(Incluir),
                       static_cast<QWidget*>(Alterar), static_cast<QWidget*>(Deletar),
                       static_cast<QWidget*>(Listar), static_cast<QWidget*>(Duplicados),
                       static_cast<QWidget*>(Sair)})
        navegaComEnter(w, false);

    // The list.
    auto* modelo = new ModeloConsolidado(m_dados.CDS_Consolidado, this);
    // Eight columns, in this order. The headers depend on it because larguras below sizes the
    // sections by position.
    modelo->setColunas({{QStringLiteral("CO_PROCEDIMENTO"), QStringLiteral("Procedimento")},
                        {QStringLiteral("DT_COMPETENCIA"), QStringLiteral("Competência")},
                        {QStringLiteral("NU_QUANTIDADE"), QStringLiteral("Quantidade")},
                        {QStringLiteral("DESC_PROCE"), QStringLiteral("Descrição Procedimento")},
                        {QStringLiteral("FONTE_REMU"), QStringLiteral("Fonte Remu")},
                        {QStringLiteral("DESC_FONTE"), QStringLiteral("Fonte Remuneração")},
                        {QStringLiteral("REG_OPS"), QStringLiteral("Reg. RSO")},
                        {QStringLiteral("DESC_OPER"), QStringLiteral("Razão Social")}});
    defineModelo(modelo);
    acompanhaDataset(m_dados.CDS_Consolidado, [this] { return editando(); });
    ligaLista([this] { Pesquisa(); }, [this] { AlterarClick(); });
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    titulos->setStretchLastSection(true);
    // Seven widths for eight columns: sections 0 to 6 get these sizes, and the last one (Razão
    // Social) is stretched to fill the rest.
    const int larguras[] = {100, 90, 80, 300, 80, 220, 80};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        titulos->resizeSection(c, larguras[c]);

    aoF2(NOME, [this] { ConsultaConsolidado(); });
    aoF2(co_procedimento, [this] { ConsultaProcedimento(); });
    // Each exit handler receives the widget that takes the focus, so a handler can skip its check
    // when the clerk is heading for Cancelar.
    aoSair(co_procedimento, [this](QWidget* destino) { exitProcedimento(destino); });
    aoSair(dt_competencia, [this](QWidget* destino) { exitCompetencia(destino); });
    aoSair(nu_quantidade, [this](QWidget* destino) { exitQuantidade(destino); });
    aoSair(Cod_fonte, [this](QWidget* destino) { Cod_fonteExit(destino); });

    // textChanged also fires on setText, so carregaCampos passes through here too. After the
    // write, DESC_PROCE is read back from the current record, so the read-only description shows
    // what the dataset holds. It is blanked when the dataset is closed.
    connect(co_procedimento, &QLineEdit::textChanged, this, [this] {
        grava("CO_PROCEDIMENTO", co_procedimento->text());
        const ClientDataset& ds = m_dados.CDS_Consolidado;
        desc_proce->setText(ds.ativo() ? ds.texto(QStringLiteral("DESC_PROCE")) : QString());
    });
    connect(nu_quantidade, &QLineEdit::textChanged, this,
            [this] { grava("NU_QUANTIDADE", nu_quantidade->text()); });
    connect(dt_competencia, &QLineEdit::textChanged, this,
            &Tfrm_Cad_Atend_Cons::dt_competenciaChange);
    connect(Cod_fonte, &QLineEdit::textChanged, this, &Tfrm_Cad_Atend_Cons::Cod_fonteChange);
    connect(Cod_RSO, &QLineEdit::textChanged, this, &Tfrm_Cad_Atend_Cons::Cod_RSOChange);

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Cad_Atend_Cons::Pesquisa);
    connect(Incluir, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::IncluirClick);
    connect(Alterar, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::AlterarClick);
    connect(Deletar, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::DeletarClick);
    connect(Listar, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::ListarClick);
    connect(Duplicados, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::DuplicadosClick);
    // BitBtn4 is the "Salvar" button returned by montaPagina.
    connect(BitBtn4, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::SalvarClick);
    connect(Cancelar, &QPushButton::clicked, this, &Tfrm_Cad_Atend_Cons::CancelarClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrm_Cad_Atend_Cons::ConsultaProcedimento);
    connect(BT_FON_REM, &QToolButton::clicked, this, &Tfrm_Cad_Atend_Cons::BT_FON_REMClick);
    connect(BT_RSO, &QToolButton::clicked, this, &Tfrm_Cad_Atend_Cons::BT_RSOClick);
    mostraLista();
}

// Closes the same tables as done, for the case where the window is destroyed without going through
// done.
Tfrm_Cad_Atend_Cons::~Tfrm_Cad_Atend_Cons()
{
    fechaTabelas();
}

// The three lookup datasets opened in showEvent, plus the consolidated dataset that Pesquisa and
// IncluirClick open.
void Tfrm_Cad_Atend_Cons::fechaTabelas()
{
    for (ClientDataset* ds : {&m_dados.CDS_Procedimento, &m_dados.CDS_Fon_Rem,
                              &m_dados.CDS_Operadora, &m_dados.CDS_Consolidado})
        ds->fecha();
}

// Edit or insert state of the consolidated dataset. Most handlers use it as a gate: the list
// actions run only when it is false, and the field writes and lookups only when it is true.
bool Tfrm_Cad_Atend_Cons::editando() const
{
    const ClientDataset::Estado e = m_dados.CDS_Consolidado.estado();
    return e == ClientDataset::Estado::Edicao || e == ClientDataset::Estado::Insercao;
}

bool Tfrm_Cad_Atend_Cons::incluindo() const
{
    return m_dados.CDS_Consolidado.estado() == ClientDataset::Estado::Insercao;
}

// m_ativado makes the opening of the lookup tables and the first positioning run once. Later shows
// after a hide only call the base class. Callers of guard elsewhere treat its bool result as
// success.
void Tfrm_Cad_Atend_Cons::showEvent(QShowEvent* event)
{
    Tfrm_Cad_Padrao::showEvent(event);
    if (!m_ativado) {
        m_ativado = true;
        guard(m_user, [&] {
            for (ClientDataset* ds :
                 {&m_dados.CDS_Procedimento, &m_dados.CDS_Fon_Rem, &m_dados.CDS_Operadora})
                ds->abre();
        });
        mostraLista();
        cobreAreaDeTrabalho(this);
        FocoSeguro(NOME);
    }
}

// A pending insert or edit is cancelled before the tables close, so closing the window never posts
// a half-filled record.
void Tfrm_Cad_Atend_Cons::done(int resultado)
{
    if (editando())
        m_dados.CancelaRegistro(m_dados.CDS_Consolidado);
    fechaTabelas();
    Tfrm_Cad_Padrao::done(resultado);
}

// Does nothing outside edit or insert state and while m_carregando is set. The value is written
// only when it differs from the stored text, so carregaCampos putting back the same texts leaves
// the record unchanged.
void Tfrm_Cad_Atend_Cons::grava(const char* campo, const QString& valor)
{
    if (!editando() || m_carregando)
        return;
    ClientDataset& ds = m_dados.CDS_Consolidado;
    const QString nome = QLatin1String(campo);
    guard(m_user, [&] {
        if (ds.texto(nome) != valor)
            ds.setValue(nome, valor);
    });
}

// Trimmed source text. Every "is it source 1" decision compares this against "1".
QString Tfrm_Cad_Atend_Cons::fonte() const
{
    return Cod_fonte->text().trimmed();
}

// Ignored while editing. The key is uppercased, and its length alone picks the filter. "032015"
// has six characters and filters by competence. A ten-character code filters by procedure with an
// empty competence. Any other six-character key, a procedure code included, is also taken as a
// competence.
void Tfrm_Cad_Atend_Cons::Pesquisa()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.CDS_Consolidado;
    const QString chave = NOME->text().toUpper();
    // Six characters are a competence; anything else a procedure code.
    const bool competencia = chave.size() == 6;
    bool aberto = false;
    guard(m_user, [&] {
        aberto = m_dados.FiltraConsolidado(ds, competencia ? chave : QString(),
                                           competencia ? QString() : chave);
    });
    // Message "82" appears only when the filter opened the dataset and it came back empty. A
    // failed filter is left to guard.
    if (aberto && ds.vazio()) {
        m_user.information(MensagemErro(QStringLiteral("82")));
        FocoSeguro(NOME);
    }
    selecionaLinhaAtual();
}

// Runs the normal competence search, then scans the rows in order and stops at the first one whose
// procedure, source and operator all match as trimmed texts. Without a match the current row stays
// where the search left it. The arguments are not trimmed here, so callers must pass them trimmed
// to match.
void Tfrm_Cad_Atend_Cons::posicionaEm(const QString& competencia, const QString& procedimento,
                                      const QString& fonte, const QString& operadora)
{
    if (editando())
        return;
    NOME->setText(competencia);
    Pesquisa();
    ClientDataset& ds = m_dados.CDS_Consolidado;
    guard(m_user, [&] {
        if (!ds.ativo())
            return;
        // An empty operator is stored empty or as no value: compared as trimmed texts.
        const auto campo = [&](int linha, const char* nome) {
            return ds.value(linha, ds.indiceCampo(QLatin1String(nome))).toString().trimmed();
        };
        for (int linha = 0; linha < ds.recordCount(); ++linha) {
            if (campo(linha, "CO_PROCEDIMENTO") == procedimento
                && campo(linha, "FONTE_REMU") == fonte && campo(linha, "REG_OPS") == operadora) {
                ds.setLinhaAtual(linha);
                break;
            }
        }
    });
    selecionaLinhaAtual();
    FocoSeguro(DBGrid1);
}

// The index key chosen in the dialog decides which field goes into NOME. A procedure code or a
// six-character competence then leads Pesquisa to the matching filter.
void Tfrm_Cad_Atend_Cons::ConsultaConsolidado()
{
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta,
                        {QStringLiteral("Consulta Tabela de Consolidado"), CONSULTA_CONSOLIDADOS,
                         QStringLiteral("Dt_Competencia"), QStringLiteral("Co_Procedimento")});
        NOME->clear();
        const bool procedimento =
            consulta.ChaveIndice->currentText().toUpper() == QLatin1String("CO_PROCEDIMENTO");
        const QVariant valor = consulta.valorCampo(procedimento ? QStringLiteral("CO_PROCEDIMENTO")
                                                                : QStringLiteral("DT_COMPETENCIA"));
        NOME->setText(valor.toString());
    });
    FocoSeguro(NOME);
    Pesquisa();
}

// Each setText fires that box's change rule. The competence is loaded before the source, so
// dt_competenciaChange has already set the enabled state of the source and operator boxes when
// their values arrive. desc_proce is set last, from the same record field the procedure handler
// used.
void Tfrm_Cad_Atend_Cons::carregaCampos()
{
    const ClientDataset& ds = m_dados.CDS_Consolidado;
    // The change rules run as the values arrive, as they do when the clerk types them.
    co_procedimento->setText(ds.texto(QStringLiteral("CO_PROCEDIMENTO")));
    dt_competencia->setText(ds.texto(QStringLiteral("DT_COMPETENCIA")));
    nu_quantidade->setText(ds.texto(QStringLiteral("NU_QUANTIDADE")));
    Cod_fonte->setText(ds.texto(QStringLiteral("FONTE_REMU")).trimmed());
    Cod_RSO->setText(ds.texto(QStringLiteral("REG_OPS")));
    desc_proce->setText(ds.texto(QStringLiteral("DESC_PROCE")));
}

// Reopens the dataset with ORDEM and appends an empty record. If any step fails, guard returns
// false and the window stays on the list. carregaCampos on the blank record clears the texts left
// from an earlier row. The operator stays disabled until a source of "1" is chosen.
void Tfrm_Cad_Atend_Cons::IncluirClick()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.CDS_Consolidado;
    if (!guard(m_user, [&] {
            ds.setOrdem(ORDEM);
            ds.fecha();
            ds.abre();
            ds.insere();
        }))
        return;
    mostraPagina(PaginaEdicao);
    for (QLineEdit* c : {co_procedimento, dt_competencia}) {
        c->setReadOnly(false);
        c->setFocusPolicy(Qt::StrongFocus);
        c->setStyleSheet(QString());
    }
    for (QWidget* w : {static_cast<QWidget*>(Cod_fonte), static_cast<QWidget*>(BT_FON_REM)})
        w->setEnabled(true);
    carregaCampos();
    FocoSeguro(co_procedimento);
    edtDescRemu->clear();
    edtRSO->clear();
    BT_RSO->setEnabled(false);
    Cod_RSO->setEnabled(false);
}

// The original source and operator are kept so SalvarClick can tell whether the row's key changed.
// The operator's enabled state is read after carregaCampos, because loading the competence is what
// enables or disables Cod_fonte.
void Tfrm_Cad_Atend_Cons::AlterarClick()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.CDS_Consolidado;
    ds.setOrdem(ORDEM);
    if (ds.ativo() && !ds.vazio()) {
        if (!guard(m_user, [&] { m_dados.EditaRegistro(ds); }))
            return;
        m_fonteOriginal = ds.texto(QStringLiteral("FONTE_REMU")).trimmed();
        m_operadoraOriginal = ds.texto(QStringLiteral("REG_OPS"));
        carregaCampos();
        const bool operadora = fonte() == QLatin1String("1");
        Cod_RSO->setEnabled(operadora && Cod_fonte->isEnabled());
        BT_RSO->setEnabled(operadora && Cod_fonte->isEnabled());
        mostraPagina(PaginaEdicao);
        FocoSeguro(nu_quantidade);
    }
    // The procedure and competence of a stored row do not change.
    for (QLineEdit* c : {co_procedimento, dt_competencia}) {
        c->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
        c->setStyleSheet(AMARELO_CHAVE);
    }
}

// Needs a current row outside edit state. The confirmation lists that row's competence, procedure,
// quantity, source and operator, separated by "\r". A refusal leaves everything as it was.
void Tfrm_Cad_Atend_Cons::DeletarClick()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.CDS_Consolidado;
    if (!ds.ativo() || ds.vazio())
        return;
    const auto campo = [&](const char* nome) { return ds.texto(QLatin1String(nome)); };
    const QString texto =
        QStringLiteral("Deseja Realmente Deletar esse Registro?\r\r\r")
        + QStringLiteral("Competência:") + campo("DT_COMPETENCIA") + QStringLiteral("\r")
        + QStringLiteral("Procedimento:") + campo("CO_PROCEDIMENTO") + QStringLiteral("\r")
        + QStringLiteral("Quantidade:") + campo("NU_QUANTIDADE") + QStringLiteral("\r")
        + QStringLiteral("Fonte Remu: ") + campo("FONTE_REMU") + QStringLiteral("\r")
        + QStringLiteral("Reg. RSO:") + campo("REG_OPS") + QStringLiteral("\r");
    if (!m_user.PerguntaExclusao(QStringLiteral("Excluir Atendimento Consolidado"), texto))
        return;
    guard(m_user, [&] { m_dados.ExcluiConsolidado(); });
    selecionaLinhaAtual();
}

// The source and operator of the current row are taken before the filter runs, because
// re-filtering on its competence and procedure reopens the dataset and loses the position. With no
// current row all four values are empty, and the filter runs with empty texts.
void Tfrm_Cad_Atend_Cons::ListarClick()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.CDS_Consolidado;
    guard(m_user, [&] {
        const bool linha = ds.ativo() && !ds.vazio();
        const auto campo = [&](const char* nome) {
            return linha ? ds.texto(QLatin1String(nome)) : QString();
        };
        const QString fonteLinha = campo("FONTE_REMU");
        const QString operadoraLinha = campo("REG_OPS");
        if (!m_dados.FiltraConsolidado(ds, campo("DT_COMPETENCIA"), campo("CO_PROCEDIMENTO")))
            return;
        // Rows of the same competence and procedure may differ by source and operator: the
        // sheet is the row the clerk stood on.
        if (linha)
            ds.localiza({QStringLiteral("FONTE_REMU"), QStringLiteral("REG_OPS")},
                        {fonteLinha, operadoraLinha});
        if (ds.vazio())
            m_user.information(MensagemErro(QStringLiteral("82")));
        else
            reports::preview(TfrmRelAtendCons(LeFichaConsolidado(ds)));
    });
    // The dataset is closed even if guard failed, so the clerk has to search again to see the
    // list.
    ds.fecha();
}

// The duplicates query is opened only to learn whether it has rows, then always closed. The window
// opens only when there is at least one row, modal over the whole application and with this form's
// background colour.
void Tfrm_Cad_Atend_Cons::DuplicadosClick()
{
    ClientDataset& lista = m_dados.Cds_ConsolidadosDuplicados;
    bool temLinhas = false;
    guard(m_user, [&] {
        lista.fecha();
        lista.abre();
        temLinhas = !lista.vazio();
    });
    lista.fecha();
    if (!temLinhas)
        return;
    guard(m_user, [&] {
        TFrmConsolidadosDuplicados janela(m_dados, this);
        aplicaCorFormulario(&janela, palette().color(QPalette::Window));
        janela.setWindowModality(Qt::ApplicationModal);
        janela.exec();
    });
}

// Only while editing. The chosen code is written only when the procedure box is writable, which is
// during inclusion. When altering, the lookup still opens but the choice is dropped.
void Tfrm_Cad_Atend_Cons::ConsultaProcedimento()
{
    if (!editando())
        return;
    guard(m_user, [&] {
        Consulta procedimentos(QStringLiteral("Consulta Tabela da DKPL050"),
                               CONSULTA_PROCEDIMENTOS_CONSOLIDADOS, QStringLiteral("DESCR"),
                               QStringLiteral("CODIGO"));
        procedimentos.temWhere = true;
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta, procedimentos);
        const QVariant codigo = consulta.valorCampo(QStringLiteral("CODIGO"));
        if (!codigo.isNull() && !co_procedimento->isReadOnly())
            co_procedimento->setText(codigo.toString());
    });
    FocoSeguro(co_procedimento);
}

// On refusal, clearing Cod_fonte fires Cod_fonteChange's empty branch. That writes an empty
// FONTE_REMU and clears the operator too, so a rejected source leaves neither source nor operator
// in the record.
bool Tfrm_Cad_Atend_Cons::verificaAdesao()
{
    const QString f = fonte();
    if (FonteAderida(m_dados, f))
        return true;
    m_user.information(MensagemFonteSemAdesao(f, edtDescRemu->text()));
    Cod_fonte->clear();
    edtDescRemu->clear();
    FocoSeguro(Cod_fonte);
    return false;
}

// Used whenever the source is not "1": the operator is disabled and emptied in the box and,
// through Cod_RSOChange, in the record.
void Tfrm_Cad_Atend_Cons::desabilitaOperadora()
{
    BT_RSO->setEnabled(false);
    Cod_RSO->setEnabled(false);
    Cod_RSO->clear(); // REG_OPS with it
    edtRSO->clear();
}

// The lookup dialog lives in its own block so it is destroyed before BT_RSOClick opens the
// operator lookup. With source "1" and no operator yet, the operator lookup follows at once.
void Tfrm_Cad_Atend_Cons::BT_FON_REMClick()
{
    if (!editando())
        return;
    guard(m_user, [&] {
        QVariant codigo;
        {
            TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
            executaConsulta(consulta, consultaFontes());
            codigo = consulta.valorCampo(QStringLiteral("COD_FONTE"));
        }
        if (!codigo.isNull())
            Cod_fonte->setText(codigo.toString()); // the change rule checks the adhesion
        if (fonte() != QLatin1String("1")) {
            FocoSeguro(BitBtn4);
            desabilitaOperadora();
        } else {
            edtRSO->clear();
            BT_RSO->setEnabled(true);
            Cod_RSO->setEnabled(true);
            if (Cod_RSO->text().isEmpty()) {
                m_user.information(QStringLiteral("Agora preencha o registro RSO."));
                BT_RSOClick();
            }
        }
        // The adhesion check runs here as well as in the change rule. A source the lookup left
        // unchanged (no pick) is checked too.
        verificaAdesao();
        edtRSO->setText(fonte() == QLatin1String("1")
                            ? m_dados.CDS_Consolidado.texto(QStringLiteral("DESC_OPER"))
                            : QString());
    });
}

// Code and company name are both read before the dialog is destroyed. With source "1" and no pick,
// the name is put back from the record's DESC_OPER. With any other source the operator is cleared.
void Tfrm_Cad_Atend_Cons::BT_RSOClick()
{
    if (!editando())
        return;
    edtRSO->clear();
    guard(m_user, [&] {
        QVariant codigo;
        QVariant razao;
        {
            TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
            executaConsulta(consulta, consultaOperadoras());
            codigo = consulta.valorCampo(QStringLiteral("CO_OPERADO"));
            razao = consulta.valorCampo(QStringLiteral("NO_RAZAO"));
        }
        if (fonte() == QLatin1String("1")) {
            if (!codigo.isNull()) {
                Cod_RSO->setText(codigo.toString());
                edtRSO->setText(razao.toString());
            } else {
                edtRSO->setText(m_dados.CDS_Consolidado.texto(QStringLiteral("DESC_OPER")));
            }
        } else {
            Cod_RSO->clear();
            edtRSO->clear();
        }
    });
    FocoSeguro(BitBtn4);
}

// The text is written first, whatever it holds. Incomplete input gives -1 and leaves the enabled
// states alone. "122011" gives 201112, below 201207, so the source and operator are cleared and
// disabled. "012013" gives 201301, which enables them.
void Tfrm_Cad_Atend_Cons::dt_competenciaChange()
{
    grava("DT_COMPETENCIA", dt_competencia->text());
    const int ym = anoMes(dt_competencia->text());
    if (ym < 0)
        return;
    const bool comFonte = ym >= 201207;
    if (!comFonte) {
        // Before 07/2012 a consolidated attendance has no source and no operator.
        Cod_fonte->clear();
        edtDescRemu->clear();
        Cod_RSO->clear();
        edtRSO->clear();
    }
    for (QWidget* w : {static_cast<QWidget*>(Cod_fonte), static_cast<QWidget*>(Cod_RSO),
                       static_cast<QWidget*>(BT_FON_REM), static_cast<QWidget*>(BT_RSO)})
        w->setEnabled(comFonte);
}

// Whitespace-only text is cleared, which fires this handler again. The second call finds the text
// empty and does not clear a second time. Empty text writes an empty FONTE_REMU and clears the
// description and the operator.
void Tfrm_Cad_Atend_Cons::Cod_fonteChange()
{
    ClientDataset& ds = m_dados.CDS_Consolidado;
    if (fonte().isEmpty()) {
        if (!Cod_fonte->text().isEmpty())
            Cod_fonte->clear();
        grava("FONTE_REMU", QString());
        edtDescRemu->clear();
        Cod_RSO->clear();
        edtRSO->clear();
        return;
    }
    // While editing, the typed code is written, then replaced by the table's trimmed COD_FONTE
    // when LeFonte finds it. A failed adhesion check returns early, since verificaAdesao has
    // already cleared the field. A database error shows a message and falls through.
    if (editando()) {
        grava("FONTE_REMU", fonte());
        try {
            if (const auto linha = LeFonte(m_dados.SQLConn, fonte())) {
                grava("FONTE_REMU", linha->COD_FONTE.trimmed());
                edtDescRemu->setText(linha->DESC_FONTE);
                if (!verificaAdesao())
                    return;
            }
        } catch (const db::DbError&) {
            m_user.information(QStringLiteral("Houve um erro ao realizar a consulta"));
        }
    }
    // The description is reloaded from the record's DESC_FONTE, which replaces the text LeFonte
    // set. Only source "1" reloads the operator from the record. Any other source clears it, which
    // also writes an empty REG_OPS.
    guard(m_user, [&] {
        edtDescRemu->setText(ds.texto(QStringLiteral("DESC_FONTE")));
        if (fonte() != QLatin1String("1")) {
            edtRSO->clear();
            Cod_RSO->clear();
        } else {
            edtRSO->setText(ds.texto(QStringLiteral("DESC_OPER")));
            Cod_RSO->setText(ds.texto(QStringLiteral("REG_OPS")));
        }
    });
}

// Writes the operator into the record. With source "1" the company name is re-read from DESC_OPER,
// so it follows the record.
void Tfrm_Cad_Atend_Cons::Cod_RSOChange()
{
    grava("REG_OPS", Cod_RSO->text());
    if (fonte() == QLatin1String("1"))
        guard(m_user,
              [&] { edtRSO->setText(m_dados.CDS_Consolidado.texto(QStringLiteral("DESC_OPER"))); });
}

// Source "1" enables the operator and always opens the operator lookup, after a prompt when the
// operator is still empty. Any other source disables and clears it.
void Tfrm_Cad_Atend_Cons::Cod_fonteExit(QWidget* destino)
{
    if (!editando())
        return;
    if (fonte() != QLatin1String("1")) {
        // On to "Salvar", unless the clerk went back to another field.
        if (destino != co_procedimento && destino != dt_competencia && destino != nu_quantidade)
            FocoSeguro(BitBtn4);
        desabilitaOperadora();
        return;
    }
    edtRSO->clear();
    BT_RSO->setEnabled(true);
    Cod_RSO->setEnabled(true);
    if (Cod_RSO->text().isEmpty())
        m_user.information(QStringLiteral("Agora preencha o registro RSO."));
    BT_RSOClick();
}

// Skipped outside editing, when leaving toward Cancelar, or when the box is blank. On failure the
// message is shown and the focus goes back. Unlike the competence and quantity checks, this
// validator is given the database connection.
void Tfrm_Cad_Atend_Cons::exitProcedimento(QWidget* destino)
{
    if (!editando() || destino == Cancelar || RemoveEspacos(co_procedimento->text()).isEmpty())
        return;
    guard(m_user, [&] {
        TValidaCampos valida(m_dados.SQLConn);
        valida.Proc = co_procedimento->text();
        valida.ValidaProc(QString(), MODO_ORV01CONS);
        if (valida.StatusErro == STATUS_FALHOU) {
            m_user.information(valida.Erro);
            FocoSeguro(co_procedimento);
        }
    });
}

void Tfrm_Cad_Atend_Cons::exitCompetencia(QWidget* destino)
{
    if (!editando() || destino == Cancelar || RemoveEspacos(dt_competencia->text()).isEmpty())
        return;
    TValidaCampos valida;
    valida.Compt = dt_competencia->text();
    valida.ValidaComptCons(MODO_ORV01CONS);
    if (valida.StatusErro == STATUS_FALHOU) {
        m_user.information(valida.Erro);
        FocoSeguro(dt_competencia);
    }
}

void Tfrm_Cad_Atend_Cons::exitQuantidade(QWidget* destino)
{
    if (!editando() || destino == Cancelar || RemoveEspacos(nu_quantidade->text()).isEmpty())
        return;
    TValidaCampos valida;
    valida.Quantidade = nu_quantidade->text();
    valida.ValidaQuantidade();
    if (valida.StatusErro == STATUS_FALHOU) {
        m_user.information(valida.Erro);
        FocoSeguro(nu_quantidade);
    }
}

// The checks run in this order. The first failure shows its message, focuses its field and leaves
// the lambda, since return mostra(...) returns void. A malformed competence gives -1, so step 5
// cannot ask for a source; the competence validators that follow still get to it.
void Tfrm_Cad_Atend_Cons::SalvarClick()
{
    ClientDataset& ds = m_dados.CDS_Consolidado;
    if (!editando())
        return;
    guard(m_user, [&] {
        const auto mostra = [&](const QString& mensagem, QWidget* foco) {
            m_user.information(mensagem);
            FocoSeguro(foco);
        };
        // 1.
        TValidaCampos valida(m_dados.SQLConn);
        valida.defineUsuario(&m_user);
        const RegraSalvar regra(valida, m_user);
        const QString proc = co_procedimento->text();
        const QString compt = dt_competencia->text();
        // 2. to 4.
        if (RemoveEspacos(proc).isEmpty())
            return mostra(QStringLiteral("Informe o procedimento"), co_procedimento);
        if (RemoveEspacos(compt).isEmpty())
            return mostra(QStringLiteral("Informe a Competência"), dt_competencia);
        if (RemoveEspacos(nu_quantidade->text()).isEmpty())
            return mostra(QStringLiteral("Informe a Quantidade"), nu_quantidade);
        // 5. From 07/2012 on the source is required.
        if (anoMes(compt) > 201206 && RemoveEspacos(fonte()).isEmpty())
            return mostra(QStringLiteral("Fonte de Remuneração Obrigatório"), Cod_fonte);
        // 6. to 8.
        valida.Proc = proc;
        if (!regra([&] { valida.ValidaProc(QString(), MODO_ORV01CONS); }, co_procedimento))
            return;
        valida.Compt = compt;
        if (!regra([&] { valida.ValidaComptCons(MODO_ORV01CONS); }, dt_competencia))
            return;
        if (!regra([&] { valida.ValidaCompt(); }, dt_competencia))
            return;
        // The quantity again: a click on "Salvar" may follow its refusal on leaving.
        valida.Quantidade = nu_quantidade->text();
        if (!regra([&] { valida.ValidaQuantidade(); }, nu_quantidade))
            return;
        // 9. The consolidated key stays unique: a new row, or a stored one whose source or
        // operator changed, must not take a key that is already there.
        const QString operadora = fonte() == QLatin1String("1") ? Cod_RSO->text() : QString();
        // An inclusion is always tested. An alteration is tested only when the source changed or,
        // with source "1", the operator changed. A row where only the quantity changed skips the
        // test, since its own key is already stored and would match itself.
        const bool chaveMudou =
            incluindo() || fonte() != m_fonteOriginal
            || (fonte() == QLatin1String("1") && operadora != m_operadoraOriginal);
        if (chaveMudou) {
            valida.Compt = compt;
            valida.Proc = proc;
            valida.FonteRemu = fonte();
            valida.RegRso = operadora;
            if (valida.ExisteConsolidado())
                return mostra(MensagemErro(QStringLiteral("81")), co_procedimento);
        }
        // 10. No source or operator is stored as the empty text, the form the duplicate
        // test, the deletion and the duplicates listing compare with.
        ds.setValue(QStringLiteral("FONTE_REMU"), fonte());
        ds.setValue(QStringLiteral("REG_OPS"), operadora);
        // When the save fails the form stays on the edit page. Otherwise the list page comes back
        // and Pesquisa re-runs with the key in NOME.
        if (!gravaOuContinuaEditando(m_dados, m_user, ds,
                                     QStringLiteral("O atendimento consolidado não foi gravado")))
            return;
        mostraLista();
        FocoSeguro(NOME);
        Pesquisa();
    });
}

// novo is read before the cancel: a writable procedure box means an inclusion. After the cancel,
// an inclusion closes the dataset, and an alteration searches again to restore the list.
void Tfrm_Cad_Atend_Cons::CancelarClick()
{
    const bool novo = !co_procedimento->isReadOnly();
    guard(m_user, [&] { m_dados.CancelaRegistro(m_dados.CDS_Consolidado); });
    mostraLista();
    edtDescRemu->clear();
    edtRSO->clear();
    BT_RSO->setEnabled(false);
    Cod_RSO->setEnabled(false);
    FocoSeguro(NOME);
    if (novo)
        m_dados.CDS_Consolidado.fecha();
    else
        Pesquisa();
}
