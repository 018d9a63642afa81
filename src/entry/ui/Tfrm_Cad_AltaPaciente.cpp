/*
 * Drives the discharge of internments. The constructor lays out the key-box radio group, an edit
 * page for one internment's discharge, and the list bound to `CDS_ALTA_INT`, and wires the F2,
 * exit, Enter and button handlers. `Pesquisa` reloads the list with the SQL the radio group picks.
 * `AlterarClick` puts the current row in edit state, loads the fields and switches pages.
 * `SalvarClick` copies the fields back, runs the ordered `TValidaCampos` checks and saves. The
 * editing state lives in the dataset itself, and `m_altaGravada` carries the row's stored
 * discharge from `AlterarClick` to `SalvarClick`.
 */
#include "entry/ui/Tfrm_Cad_AltaPaciente.h"

#include "db/DataModule1.h"
#include "db/DatasetModel.h"
#include "db/DbError.h"
#include "entry/ConsultasCadastro.h"
#include "entry/ui/Campos.h"
#include "entry/ui/Formulario.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/ModeloGrade.h"
#include "shell/ui/Named.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"
#include "validation/TValidaCampos.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using db::ClientDataset;

namespace {

// The one date format for every text/date conversion on the screen; `DateTimePicker1`'s input mask
// `00/00/0000` matches it.
const QString DATA = QStringLiteral("dd/MM/yyyy");

// Undoes `somenteExibe`: the empty stylesheet restores the default look and `StrongFocus` lets Tab
// and clicks reach the field again.
void editavel(QLineEdit* campo)
{
    campo->setReadOnly(false);
    campo->setFocusPolicy(Qt::StrongFocus);
    campo->setStyleSheet(QString());
}

// Display-only look: yellow background, the given text colour, optionally bold. `NoFocus` keeps
// the field out of Tab and click focus. For example, `("red", false)` yields `QLineEdit {
// background-color: #FFFFAA; color: red; }`.
void somenteExibe(QLineEdit* campo, const char* cor, bool negrito)
{
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    campo->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: #FFFFAA; color: %1;%2 }")
            .arg(QLatin1String(cor), negrito ? QStringLiteral(" font-weight: bold;") : QString()));
}

} // namespace

Tfrm_Cad_AltaPaciente::Tfrm_Cad_AltaPaciente(TDataModule1& dados, UserInteraction& user,
                                             QWidget* parent)
    : Tfrm_Cad_Padrao(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Cad_AltaPaciente"));
    defineTitulo(QStringLiteral("                ALTA DA INTERNAÇÃO"));

    // Left of the key box: which internments the search lists.
    RadioGroup1 = named<QGroupBox>(Panel2, "RadioGroup1");
    RadioGroup1->setTitle(QStringLiteral("Internação"));
    EmAberto = named<QRadioButton>(RadioGroup1, "EmAberto");
    EmAberto->setText(QStringLiteral("Em Aberto"));
    Finalizada = named<QRadioButton>(RadioGroup1, "Finalizada");
    Finalizada->setText(QStringLiteral("Finalizada"));
    Todos = named<QRadioButton>(RadioGroup1, "Todos");
    Todos->setText(QStringLiteral("Todos"));
    EmAberto->setChecked(true);
    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->setContentsMargins(6, 2, 6, 2);
    for (QRadioButton* r : {EmAberto, Finalizada, Todos})
        radios->addWidget(r);
    // Index 0 puts the radio group before the key-box widgets already in `Panel2`'s horizontal
    // layout.
    static_cast<QHBoxLayout*>(Panel2->layout())->insertWidget(0, RadioGroup1);
    // This screen neither inserts nor uses the list button, and `Deletar` is relabelled because it
    // clears a discharge instead of deleting the row.
    Incluir->setEnabled(false);
    Listar->setEnabled(false);
    Deletar->setText(QStringLiteral("Excluir Alta"));

    // Page 1: the discharge.
    ignoraEscape();
    QWidget* pagina = criaPaginas();

    // Widths are counted in widths of the letter `W` in the dialog font plus 12 pixels; with a
    // 10-pixel `W`, `campo(..., 12, 0)` is 132 pixels wide. A `maximo` of 0 leaves `QLineEdit`'s
    // default maximum length.
    const int letra = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    const auto campo = [&](const char* nome, int largura, int maximo) {
        auto* c = named<QLineEdit>(pagina, nome);
        c->setFixedWidth(largura * letra + 12);
        if (maximo > 0)
            c->setMaxLength(maximo);
        return c;
    };
    PRONTUARIO = campo("PRONTUARIO", 12, 0);
    DBEdit1 = campo("DBEdit1", 40, 0);
    DT_INTERNACAO = campo("DT_INTERNACAO", 9, 0);
    COMPETENCIA = campo("COMPETENCIA", 6, 0);
    // The patient key fields show in blue bold and the internment data in red; all four are
    // display-only.
    for (QLineEdit* c : {PRONTUARIO, DBEdit1})
        somenteExibe(c, "blue", true);
    for (QLineEdit* c : {DT_INTERNACAO, COMPETENCIA})
        somenteExibe(c, "red", false);

    // The discharge date is typed into a masked line edit, where `;_` shows blanks as underscores.
    // `DateTimePicker2` is a focus-less calendar kept in step with it by the connections below.
    DateTimePicker1 = campo("DateTimePicker1", 9, 0);
    DateTimePicker1->setInputMask(QStringLiteral("00/00/0000;_"));
    defineDica(DateTimePicker1, QStringLiteral("Data Saída | Digite a data da alta (dd/mm/aaaa)"));
    DateTimePicker2 = named<QDateEdit>(pagina, "DateTimePicker2");
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(DATA);
    DateTimePicker2->setFocusPolicy(Qt::NoFocus);
    DateTimePicker2->setToolTip(QStringLiteral("Calendário"));

    // The reason code takes at most two characters.
    Cod_Alta = campo("Cod_Alta", 3, 2);
    defineDica(Cod_Alta, QStringLiteral("Motivo da Alta | <F2> Consulta Tabela"));
    BT_ALTA = named<QToolButton>(pagina, "BT_ALTA");
    BT_ALTA->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BT_ALTA->setToolTip(QStringLiteral("Consulta Tabela"));
    BT_ALTA->setFocusPolicy(Qt::NoFocus);
    DBText7 = named<QLabel>(pagina, "DBText7");
    DBText7->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    DOC_OBITO = campo("DOC_OBITO", 11, 9);
    defineDica(DOC_OBITO, QStringLiteral("Doc. Óbito | Informar quando motivo da alta for 41,42 "
                                         "ou 43"));
    DIAS_UTI = campo("DIAS_UTI", 4, 3);
    defineDica(DIAS_UTI, QStringLiteral("Dias de UTI | Digite o total de dias de UTI"));
    NR_NASC = campo("NR_NASC", 2, 1);
    defineDica(NR_NASC, QStringLiteral("Número de Nascidos | Informar o número total de "
                                       "Nascidos para alta"));
    for (QLineEdit* c : {Cod_Alta})
        restringe(c, Aceita::Tudo, true);
    for (QLineEdit* c : {DOC_OBITO, DIAS_UTI, NR_NASC})
        restringe(c, Aceita::Digitos);

    // Column 0 holds the captions and column 1 the field rows; stretching the empty column 2 keeps
    // both packed to the left.
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    int linha = 0;
    // `legenda` writes on the current `linha` without advancing it; the `addLayout`/`addWidget`
    // call after each caption does `linha++`, so each caption and its fields share one row.
    const auto legenda = [&](const QString& texto, QWidget* alvo, int col) {
        auto* l = new QLabel(texto, pagina);
        l->setBuddy(alvo);
        grade->addWidget(l, linha, col, Qt::AlignRight);
    };
    const auto linhaDe = [&](std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        h->addStretch();
        return h;
    };
    legenda(QStringLiteral("Prontuário"), PRONTUARIO, 0);
    grade->addLayout(linhaDe({PRONTUARIO, DBEdit1}), linha++, 1);
    legenda(QStringLiteral("Data Internação"), DT_INTERNACAO, 0);
    // This caption sits inside the row, next to the internment date, so it is added through
    // `linhaDe` instead of `legenda`.
    auto* lCompt = new QLabel(QStringLiteral("   Competencia"), pagina);
    lCompt->setBuddy(COMPETENCIA);
    grade->addLayout(linhaDe({DT_INTERNACAO, lCompt, COMPETENCIA}), linha++, 1);
    legenda(QStringLiteral("Data Saída"), DateTimePicker1, 0);
    grade->addLayout(linhaDe({DateTimePicker1, DateTimePicker2}), linha++, 1);
    legenda(QStringLiteral("Tipo Alta"), Cod_Alta, 0);
    grade->addLayout(linhaDe({Cod_Alta, BT_ALTA, DBText7}), linha++, 1);
    legenda(QStringLiteral("Doc. de Óbito"), DOC_OBITO, 0);
    grade->addWidget(DOC_OBITO, linha++, 1, Qt::AlignLeft);
    legenda(QStringLiteral("Dias UTI"), DIAS_UTI, 0);
    grade->addWidget(DIAS_UTI, linha++, 1, Qt::AlignLeft);
    grade->setColumnStretch(2, 1);

    auto* nascidos = named<QGroupBox>(pagina, "GroupBox1");
    nascidos->setTitle(QStringLiteral("Número de Nascidos"));
    auto* gNasc = new QGridLayout(nascidos);
    auto* lNr = new QLabel(QStringLiteral("Nr.Nasc."), nascidos);
    lNr->setBuddy(NR_NASC);
    // `campo` created `NR_NASC` on the page; reparenting it moves it into the births frame beside
    // its caption.
    NR_NASC->setParent(nascidos);
    gNasc->addWidget(lNr, 0, 0, Qt::AlignRight);
    gNasc->addWidget(NR_NASC, 0, 1, Qt::AlignLeft);
    // Five certificate boxes, `NASC1` to `NASC5`, each up to 11 digits. They start hidden and
    // `mostraNascidos` reveals them from `NR_NASC`'s text.
    for (int i = 0; i < 5; ++i) {
        const QByteArray nome = "NASC" + QByteArray::number(i + 1);
        NASC[i] = named<QLineEdit>(nascidos, nome.constData());
        NASC[i]->setMaxLength(11);
        NASC[i]->setFixedWidth(12 * letra + 12);
        restringe(NASC[i], Aceita::Digitos);
        defineDica(NASC[i],
                   QStringLiteral("Documento de Nascido | Digitar o Documento do Nascido"));
        rotuloNasc[i] = new QLabel(QStringLiteral("Doc.Nasc.(%1)").arg(i + 1), nascidos);
        rotuloNasc[i]->setBuddy(NASC[i]);
        gNasc->addWidget(rotuloNasc[i], i + 1, 0, Qt::AlignRight);
        gNasc->addWidget(NASC[i], i + 1, 1, Qt::AlignLeft);
        NASC[i]->hide();
        rotuloNasc[i]->hide();
    }
    gNasc->setColumnStretch(2, 1);

    // `montaPagina` places the grid and the births group on the edit page and returns its two
    // buttons, bound to the members by `std::tie`.
    std::tie(Salvar, Cancelar) =
        montaPagina(pagina, grade, nascidos, "Salvar", QStringLiteral("&Salvar"));

    // The discharge date comes last in the tab order; the chain closes on the reason, so
    // Up from the reason reaches the date and Enter on the date goes back to the reason.
    const QList<QWidget*> ordem = {DateTimePicker1, Cod_Alta, DOC_OBITO, DIAS_UTI,
                                   NR_NASC,         NASC[0],  NASC[1],   NASC[2],
                                   NASC[3],         NASC[4],  Salvar,    Cancelar};
    ordemComEnter(ordem);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(Alterar),
                       static_cast<QWidget*>(Deletar), static_cast<QWidget*>(Sair)})
        navegaComEnter(w, false);

    // The list.
    auto* modelo = new db::DatasetModel(m_dados.CDS_ALTA_INT, this);
    modelo->setColunas({{QStringLiteral("PRONT"), QStringLiteral("Prontuário")},
                        {QStringLiteral("NomePaciente"), QStringLiteral("Nome Paciente")},
                        {QStringLiteral("DT_INT"), QStringLiteral("Dt.Internação")},
                        {QStringLiteral("DT_SAI"), QStringLiteral("Dt.Saída")},
                        {QStringLiteral("TIPO_ALTA"), QStringLiteral("Tp.Alta")},
                        {QStringLiteral("DIAG_PRI"), QStringLiteral("Diag.Prin")},
                        {QStringLiteral("DIAG_SEC"), QStringLiteral("Diag.Sec.")},
                        {QStringLiteral("FONTE_REMU"), QStringLiteral("Fon.Rem.")},
                        {QStringLiteral("NU_VONN"), QStringLiteral("Guia Vonn")},
                        {QStringLiteral("PROC_REA"), QString()},
                        {QStringLiteral("DESC_PROCE"), QStringLiteral("Desc.Proc.")},
                        {QStringLiteral("REG_OPS"), QStringLiteral("Reg.Ops")},
                        {QStringLiteral("CNPJ_OPS"), QStringLiteral("CNPJ.Ops")},
                        {QStringLiteral("COD_BEN"), QStringLiteral("Cód.Ben")},
                        {QStringLiteral("DOC_OBITO"), QStringLiteral("Doc.Obito")},
                        {QStringLiteral("DIAS_UTI"), QStringLiteral("Dias UTI")},
                        {QStringLiteral("COMPT"), QStringLiteral("Compt.")},
                        {QStringLiteral("NUM_NASC"), QStringLiteral("Nr.Nasc.")},
                        {QStringLiteral("DOC_DN1"), QStringLiteral("Nr.Nasc(1)")},
                        {QStringLiteral("DOC_DN2"), QStringLiteral("Nr.Nasc(2)")},
                        {QStringLiteral("DOC_DN3"), QStringLiteral("Nr.Nasc(3)")},
                        {QStringLiteral("DOC_DN4"), QStringLiteral("Nr.Nasc(4)")},
                        {QStringLiteral("DOC_DN5"), QStringLiteral("Nr.Nasc(5)")}});
    defineModelo(modelo);
    acompanhaDataset(m_dados.CDS_ALTA_INT, [this] { return editando(); });
    ligaLista([this] { Pesquisa(); }, [this] { AlterarClick(); });
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    // With the last section not stretched, the fixed widths below (100 for the prontuário column,
    // 260 for the patient name, the first two columns of the model) stay as set.
    titulos->setStretchLastSection(false);
    titulos->resizeSection(0, 100);
    titulos->resizeSection(1, 260);

    // F2 in the key box opens the patient lookup.
    aoF2(NOME, [this] { ConsultaPaciente(); });
    // F2 in these fields and in the certificate boxes opens the reason lookup. That lookup is
    // always given `Cod_Alta`, whichever field had focus.
    for (QWidget* w : {static_cast<QWidget*>(Cod_Alta), static_cast<QWidget*>(DIAS_UTI),
                       static_cast<QWidget*>(NR_NASC)})
        aoF2(w, [this] { ConsultaMotivo(); });
    for (QLineEdit* n : NASC)
        aoF2(n, [this] { ConsultaMotivo(); });
    // `destino` is the widget about to receive focus, which `Cod_AltaExit` uses to tell a forward
    // move from a jump to Cancelar.
    aoSair(Cod_Alta, [this](QWidget* destino) { Cod_AltaExit(destino); });
    aoSair(NR_NASC, [this](QWidget*) { NR_NASCExit(); });
    // The certificate boxes appear as the number is typed, so that Enter reaches them.
    connect(NR_NASC, &QLineEdit::textEdited, this, [this] { mostraDocumentosNascidos(); });
    // `textChanged`, unlike `textEdited`, also fires on `setText`, so loads and lookups refresh
    // the reason description too.
    connect(Cod_Alta, &QLineEdit::textChanged, this, [this] { mostraMotivo(); });
    // The calendar opens on the date typed.
    connect(DateTimePicker1, &QLineEdit::textEdited, this, [this] {
        // A half-typed date still holds mask underscores and does not parse, so the calendar only
        // moves once a complete, existing date is typed.
        const QDate data = QDate::fromString(DateTimePicker1->text(), DATA);
        if (data.isValid())
            DateTimePicker2->setDate(data);
    });
    // Both a click and an activation in the calendar write the date back into the typed field in
    // the `DATA` format.
    connect(DateTimePicker2->calendarWidget(), &QCalendarWidget::clicked, this,
            [this](const QDate& data) { DateTimePicker1->setText(data.toString(DATA)); });
    connect(DateTimePicker2->calendarWidget(), &QCalendarWidget::activated, this,
            [this](const QDate& data) { DateTimePicker1->setText(data.toString(DATA)); });

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Cad_AltaPaciente::Pesquisa);
    connect(Alterar, &QPushButton::clicked, this, &Tfrm_Cad_AltaPaciente::AlterarClick);
    connect(Deletar, &QPushButton::clicked, this, &Tfrm_Cad_AltaPaciente::ExcluirAltaClick);
    connect(Salvar, &QPushButton::clicked, this, &Tfrm_Cad_AltaPaciente::SalvarClick);
    connect(Cancelar, &QPushButton::clicked, this, &Tfrm_Cad_AltaPaciente::CancelarClick);
    connect(BT_ALTA, &QToolButton::clicked, this, &Tfrm_Cad_AltaPaciente::ConsultaMotivo);
    mostraLista();
}

Tfrm_Cad_AltaPaciente::~Tfrm_Cad_AltaPaciente()
{
    // The destructor closes the tables as well, for the case where the dialog is destroyed without
    // passing through `done`.
    fechaTabelas();
}

void Tfrm_Cad_AltaPaciente::fechaTabelas()
{
    // These are the four lookup tables opened on first show, plus the list dataset.
    for (ClientDataset* ds : {&m_dados.CDS_Alta, &m_dados.CDS_Fon_Rem, &m_dados.CDS_Operadora,
                              &m_dados.CDS_CID10, &m_dados.CDS_ALTA_INT})
        ds->fecha();
}

bool Tfrm_Cad_AltaPaciente::editando() const
{
    // The screen never inserts, so the edit state is the only pending change this test needs to
    // detect.
    return m_dados.CDS_ALTA_INT.estado() == ClientDataset::Estado::Edicao;
}

void Tfrm_Cad_AltaPaciente::showEvent(QShowEvent* event)
{
    Tfrm_Cad_Padrao::showEvent(event);
    // `m_ativado` limits this block to the first show; later shows skip reopening the tables and
    // repositioning.
    if (!m_ativado) {
        m_ativado = true;
        // The tables the display-only fields read.
        guard(m_user, [&] {
            for (ClientDataset* ds : {&m_dados.CDS_Alta, &m_dados.CDS_Fon_Rem,
                                      &m_dados.CDS_Operadora, &m_dados.CDS_CID10})
                ds->abre();
        });
        mostraLista();
        cobreAreaDeTrabalho(this);
        FocoSeguro(NOME);
    }
}

void Tfrm_Cad_AltaPaciente::changeEvent(QEvent* event)
{
    Tfrm_Cad_Padrao::changeEvent(event);
    // On every reactivation, for example after a lookup dialog closes, the read-only states and
    // certificate boxes are recomputed from the current fields.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        AtualizaNascidos();
}

void Tfrm_Cad_AltaPaciente::done(int resultado)
{
    // A pending edit is cancelled before the tables close, so the shared data module is not left
    // with `CDS_ALTA_INT` in edit state.
    if (editando())
        m_dados.CancelaRegistro(m_dados.CDS_ALTA_INT);
    fechaTabelas();
    Tfrm_Cad_Padrao::done(resultado);
}

void Tfrm_Cad_AltaPaciente::Pesquisa()
{
    ClientDataset& ds = m_dados.CDS_ALTA_INT;
    // Ignored while editing: reopening the dataset would discard the row being edited.
    if (editando())
        return;
    guard(m_user, [&] {
        ds.fecha();
        ds.setSql(EmAberto->isChecked()     ? ALTAS_EM_ABERTO
                  : Finalizada->isChecked() ? ALTAS_FINALIZADAS
                                            : ALTAS_TODAS);
        ds.setOrdem(QStringLiteral("PRONT"));
        // The key is stripped of spaces and upper-cased before the search.
        m_dados.PesquisaChave(ds, RemoveEspacos(NOME->text()).toUpper(), 0);
    });
    // The message is only given when the query ran and found nothing; if `guard` failed, the
    // dataset may be inactive and no message appears.
    if (ds.ativo() && ds.vazio()) {
        m_user.information(MensagemErro(QStringLiteral("34")));
        FocoSeguro(NOME);
    }
    selecionaLinhaAtual();
}

void Tfrm_Cad_AltaPaciente::ConsultaPaciente()
{
    QString pront;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta,
                        {QStringLiteral("Consulta Tabela da DORV200"), CONSULTA_PACIENTES_ALTA,
                         QStringLiteral("Nome"), QStringLiteral("Pront"), QStringLiteral("KAV")});
        // If the block fails, `pront` stays empty. The key box is then cleared and `Pesquisa` runs
        // with an empty key.
        pront = consulta.valorCampo(QStringLiteral("PRONT")).toString();
    });
    NOME->setText(pront);
    FocoSeguro(NOME);
    Pesquisa();
}

void Tfrm_Cad_AltaPaciente::carregaCampos()
{
    const ClientDataset& ds = m_dados.CDS_ALTA_INT;
    const auto texto = [&](const char* campo) { return ds.texto(QLatin1String(campo)); };
    PRONTUARIO->setText(texto("PRONT"));
    DBEdit1->setText(texto("NomePaciente"));
    // The internment date is converted through `dataDe` so it shows in the `DATA` format rather
    // than the dataset's own text.
    DT_INTERNACAO->setText(dataDe(ds.value(QStringLiteral("DT_INT"))).toString(DATA));
    COMPETENCIA->setText(texto("COMPT"));
    Cod_Alta->setText(texto("TIPO_ALTA"));
    DOC_OBITO->setText(texto("DOC_OBITO"));
    DIAS_UTI->setText(texto("DIAS_UTI"));
    NR_NASC->setText(texto("NUM_NASC"));
    for (int i = 0; i < 5; ++i)
        NASC[i]->setText(ds.texto(QStringLiteral("DOC_DN%1").arg(i + 1)));
    // Called explicitly because `setText` with an unchanged code emits no `textChanged`, and the
    // description must still follow the newly loaded row.
    mostraMotivo();
}

void Tfrm_Cad_AltaPaciente::mostraMotivo()
{
    QString descricao;
    const ClientDataset& motivos = m_dados.CDS_Alta;
    // An inactive table, an empty code or a code with no match (`procura` below 0) leaves the
    // label blank.
    if (motivos.ativo() && !Cod_Alta->text().isEmpty()) {
        const int linha = motivos.procura(QStringLiteral("COD_ALTA"), Cod_Alta->text());
        if (linha >= 0)
            descricao =
                motivos.value(linha, motivos.indiceCampo(QStringLiteral("DESC_ALTA"))).toString();
    }
    DBText7->setText(descricao);
}

void Tfrm_Cad_AltaPaciente::AlterarClick()
{
    ClientDataset& ds = m_dados.CDS_ALTA_INT;
    if (editando())
        return;
    // The list is reordered by prontuário before the row is read.
    ds.setOrdem(QStringLiteral("PRONT"));
    if (!ds.ativo() || ds.vazio())
        return;
    // Cleared first, so a row without a stored discharge opens with an empty date.
    DateTimePicker1->clear();
    // If entering edit or writing `COMPT` fails, `guard` returns false and the screen stays on the
    // list. `MMyyyy` gives six digits, the month followed by the four-digit year.
    if (!guard(m_user, [&] {
            m_dados.EditaRegistro(ds);
            // Shown until the save takes it from the discharge date.
            ds.setValue(QStringLiteral("COMPT"),
                        Relogio::hoje().toString(QStringLiteral("MMyyyy")));
        }))
        return;
    // The calendar defaults to today and is replaced below by the stored discharge date when there
    // is one.
    DateTimePicker2->setDate(Relogio::hoje());
    const QDate saida = dataDe(ds.value(QStringLiteral("DT_SAI")));
    // Filled only when the row already has a valid discharge date. It holds prontuário, procedure,
    // funding source, internment date and discharge date; an open internment leaves it empty.
    m_altaGravada.reset();
    if (saida.isValid())
        m_altaGravada = ChaveAtendimento{ds.texto(QStringLiteral("PRONT")),
                                         ds.texto(QStringLiteral("PROC_REA")),
                                         ds.texto(QStringLiteral("FONTE_REMU")),
                                         dataDe(ds.value(QStringLiteral("DT_INT"))), saida};
    if (saida.isValid()) {
        DateTimePicker1->setText(saida.toString(DATA));
        DateTimePicker2->setDate(saida);
    }
    carregaCampos();
    mostraPagina(PaginaEdicao);
    // Run after the fields are loaded so that `NR_NASC`'s editability and the visible certificate
    // boxes match this row's procedure and count.
    AtualizaNascidos();
    FocoSeguro(Cod_Alta);
}

void Tfrm_Cad_AltaPaciente::AtualizaNascidos()
{
    // `DOC_OBITO` is only ever made editable by `Cod_AltaExit`; here it is only locked, when the
    // reason is not a death reason.
    somenteLeitura(PRONTUARIO);
    if (!MotivoDeObito(Cod_Alta->text().trimmed()))
        somenteLeitura(DOC_OBITO);
    somenteLeitura(NR_NASC);
    const ClientDataset& ds = m_dados.CDS_ALTA_INT;
    // `NR_NASC` becomes editable again only when the row's procedure is a delivery procedure;
    // otherwise it stays locked from the line above.
    if (ds.ativo() && ProcedimentoDeParto(ds.texto(QStringLiteral("PROC_REA")).trimmed()))
        editavel(NR_NASC);
    mostraDocumentosNascidos();
}

void Tfrm_Cad_AltaPaciente::mostraDocumentosNascidos()
{
    mostraNascidos(NASC, rotuloNasc, NR_NASC->text());
}

void Tfrm_Cad_AltaPaciente::Cod_AltaExit(QWidget* destino)
{
    // Leaving toward Cancelar skips the clearing below, so cancelling never wipes the death
    // document first.
    if (!editando() || destino == Cancelar)
        return;
    // Going forward (Enter, Tab) the focus lands on the box the reason asks for; a click
    // elsewhere keeps its place.
    const bool moveFoco = destino == DOC_OBITO || destino == DIAS_UTI;
    // For a non-death reason, the box is emptied and the row's `DOC_OBITO` set to NULL. The NULL
    // is only written when a value is present, so an already-NULL row gets no redundant change.
    if (!MotivoDeObito(Cod_Alta->text().trimmed())) {
        DOC_OBITO->clear();
        guard(m_user, [&] {
            if (!m_dados.CDS_ALTA_INT.value(QStringLiteral("DOC_OBITO")).isNull())
                m_dados.CDS_ALTA_INT.setValue(QStringLiteral("DOC_OBITO"), QVariant());
        });
        somenteLeitura(DOC_OBITO);
        if (moveFoco)
            FocoSeguro(DIAS_UTI);
    } else {
        editavel(DOC_OBITO);
        if (moveFoco)
            FocoSeguro(DOC_OBITO);
    }
}

void Tfrm_Cad_AltaPaciente::NR_NASCExit()
{
    if (!editando())
        return;
    // The count is normalised with `CompletaZeros` before the boxes are recomputed from it.
    NR_NASC->setText(CompletaZeros(NR_NASC->text(), 1));
    AtualizaNascidos();
}

void Tfrm_Cad_AltaPaciente::ConsultaMotivo()
{
    // Lookups only run while a discharge is being edited; outside editing the fields are
    // display-only anyway.
    if (editando())
        consultaMotivoAlta(m_dados, m_user, this, Cod_Alta);
}

void Tfrm_Cad_AltaPaciente::gravaCampos()
{
    ClientDataset& ds = m_dados.CDS_ALTA_INT;
    const auto grava = [&ds](const QString& nome, const QVariant& valor) {
        // An empty field that was empty keeps its NULL.
        if (valor.toString().isEmpty() && ds.texto(nome).isEmpty())
            return;
        // An empty box over a stored value writes NULL, and any non-empty text overwrites the
        // field. For example, clearing `DIAS_UTI` over a stored `5` stores NULL.
        ds.setValue(nome, valor.toString().isEmpty() ? QVariant() : valor);
    };
    grava(QStringLiteral("TIPO_ALTA"), Cod_Alta->text().trimmed());
    grava(QStringLiteral("DIAS_UTI"), DIAS_UTI->text());
    grava(QStringLiteral("NUM_NASC"), NR_NASC->text());
    for (int i = 0; i < 5; ++i)
        grava(QStringLiteral("DOC_DN%1").arg(i + 1), NASC[i]->text());
    grava(QStringLiteral("DOC_OBITO"), DOC_OBITO->text());
}

void Tfrm_Cad_AltaPaciente::SalvarClick()
{
    ClientDataset& ds = m_dados.CDS_ALTA_INT;
    if (!editando())
        return;
    // 1. The discharge date: a text that is begun must be a real date.
    QDate saida;
    // The empty mask `__/__/____` has no digits, so it means no discharge and `DT_SAI` becomes
    // NULL. A partial text such as `12/__/____` has digits, fails to parse, and stops the save
    // before any field of the row is touched.
    if (!ExtraiDigitos(DateTimePicker1->text()).isEmpty()) {
        saida = QDate::fromString(DateTimePicker1->text(), DATA);
        if (!saida.isValid()) {
            m_user.information(QStringLiteral("Data de saída inválida: %1\rDigite o dia, o mês e "
                                              "o ano de uma data que exista (dd/mm/aaaa).")
                                   .arg(DateTimePicker1->text()));
            FocoSeguro(DateTimePicker1);
            return;
        }
    }
    guard(m_user, [&] {
        gravaCampos();
        // The date is stored as a datetime at midnight.
        ds.setValue(QStringLiteral("DT_SAI"),
                    saida.isValid() ? QVariant(QDateTime(saida, QTime(0, 0))) : QVariant());
        // 2. and 3.
        ds.setValue(QStringLiteral("DOC_OBITO"),
                    DOC_OBITO->text().isEmpty() ? QVariant() : QVariant(DOC_OBITO->text()));
        // The competence follows the discharge month, replacing today's month set by
        // `AlterarClick`. No discharge date gives NULL, and the display field shows whatever was
        // stored.
        ds.setValue(QStringLiteral("COMPT"),
                    saida.isValid() ? QVariant(saida.toString(QStringLiteral("MMyyyy")))
                                    : QVariant());
        COMPETENCIA->setText(ds.texto(QStringLiteral("COMPT")));

        // 4.
        TValidaCampos valida(m_dados.SQLConn);
        valida.defineUsuario(&m_user);
        const RegraSalvar regra(valida, m_user);
        const auto campo = [&](const char* nome) { return ds.texto(QLatin1String(nome)); };
        valida.NumNasc = campo("NUM_NASC");
        valida.Proc = campo("PROC_REA");
        // 5. Reasons 63 and 64 take no birth certificates.
        const QString motivo = Cod_Alta->text().trimmed();
        // Reasons `63` and `64` skip reading the certificates and this first count check. The
        // count is still checked for them at step 9.
        if (motivo != QLatin1String("63") && motivo != QLatin1String("64")) {
            leDocumentosNascidos(valida, ds);
            if (!regra([&] { valida.ValidaNumNasc(); }, NR_NASC))
                return;
        }
        // 6. The ambulatory search reads the source too.
        lePeriodoInternacao(valida, ds);
        // A corrected discharge date is compared with the patient's other internments,
        // not with the period this row had until now.
        if (!regra([&] { valida.ValidaDtSai(MODO_ORV01, m_altaGravada); }, DateTimePicker1))
            return;
        // 7.
        valida.TipoAlta = campo("TIPO_ALTA");
        // Reason validation runs only after the discharge date has passed, in the same
        // `MODO_ORV01` mode.
        if (!regra([&] { valida.ValidaTipoAlta(MODO_ORV01); }, Cod_Alta))
            return;
        // 8.
        valida.DocObito = campo("DOC_OBITO");
        if (!regra([&] { valida.ValidaDocObito(); }, DateTimePicker1))
            return;
        // 9. Now with the reason loaded.
        valida.NumNasc = campo("NUM_NASC");
        valida.Proc = campo("PROC_REA");
        if (!regra([&] { valida.ValidaNumNasc(); }, NR_NASC))
            return;
        // 10.
        valida.DtInt = dataDaLinha(ds, "DT_INT");
        valida.DtSai = dataDaLinha(ds, "DT_SAI");
        valida.TipoAlta = campo("TIPO_ALTA");
        valida.DiasUti = campo("DIAS_UTI");
        if (!regra([&] { valida.ValidaDiasUti(); }, DIAS_UTI))
            return;
        // 11.
        if (!gravaOuContinuaEditando(m_dados, m_user, ds, QStringLiteral("A alta não foi gravada")))
            return;
        mostraLista();
        selecionaLinhaAtual();
        FocoSeguro(DBGrid1);
    });
}

void Tfrm_Cad_AltaPaciente::CancelarClick()
{
    // The list is shown again even if cancelling fails.
    guard(m_user, [&] { m_dados.CancelaRegistro(m_dados.CDS_ALTA_INT); });
    mostraLista();
    selecionaLinhaAtual();
    FocoSeguro(DBGrid1);
}

void Tfrm_Cad_AltaPaciente::ExcluirAltaClick()
{
    ClientDataset& ds = m_dados.CDS_ALTA_INT;
    if (editando())
        return;
    // Exclusion needs a listed row that already has a stored discharge date; otherwise the message
    // is given and the list refreshed.
    if (!ds.ativo() || ds.vazio() || ds.value(QStringLiteral("DT_SAI")).isNull()) {
        m_user.information(QStringLiteral("Não há alta seleciona para exclusão "));
        Pesquisa();
        return;
    }
    if (!m_user.PerguntaExclusao(
            QStringLiteral("Excluir Alta"),
            QStringLiteral("A alta do paciente selecionado será excluída. Confirma "
                           "a exclusão?")))
        return;
    // `excluida` is true only when the whole block completed, including the save.
    const bool excluida = guard(m_user, [&] {
        m_dados.EditaRegistro(ds);
        // The competence stays: the row keeps the month it was last sent in.
        for (const char* campo : {"DT_SAI", "TIPO_ALTA", "DIAS_UTI", "DOC_OBITO", "NUM_NASC",
                                  "DOC_DN1", "DOC_DN2", "DOC_DN3", "DOC_DN4", "DOC_DN5"})
            ds.setValue(QLatin1String(campo), QVariant());
        DateTimePicker1->clear();
        ds.posta();
        try {
            m_dados.GravaRegistro(ds);
        } catch (const db::DbError&) {
            ds.cancelaAlteracoes(); // the discharge is still stored: show it again
            throw;
        }
    });
    if (excluida)
        m_user.information(QStringLiteral("Exclusão de Alta realizada com sucesso!"));
    // The list is refreshed after success and after failure alike.
    Pesquisa();
}
