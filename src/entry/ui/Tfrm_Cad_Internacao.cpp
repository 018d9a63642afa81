/*
 * Implements the attendance registration dialog as a stacked widget with four pages: a list of
 * attendances with a summary for the current patient, an attendance editor, a patient editor and a
 * discharge editor. Editing follows the state of the Cds_Internacao dataset. Each bound attendance
 * field writes into the current row through grava on every textChanged. carregaCampos and
 * carregaAlta fill the widgets from the row with m_carregando raised, so those writes are skipped
 * while loading. Leaving a field runs its lookup or rule. The Salvar buttons run the TValidaCampos
 * checks in a fixed order before the row is posted. When a typed chart number is unknown, the
 * patient page inserts a row into CDS_Pacientes and then returns to the attendance.
 */
#include "entry/ui/Tfrm_Cad_Internacao.h"

#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "db/DataModule1.h"
#include "db/DatasetModel.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "entry/ConsultasCadastro.h"
#include "entry/FichaInternacao.h"
#include "entry/ui/Campos.h"
#include "entry/ui/Formulario.h"
#include "reports/Preview.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/ModeloGrade.h"
#include "shell/ui/Named.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"
#include "validation/TValidaCampos.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QComboBox>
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
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using db::ClientDataset;

namespace {

// Display format shared by both date pickers, the discharge date text, the attendance date shown
// on the discharge page and the deletion summary.
const QString DATA = QStringLiteral("dd/MM/yyyy");
// Modality descriptions listed in cbModalidade. RegraQuantidade compares the combo text with
// INTERNACAO literally, so the items must use exactly these strings.
const QString AMBULATORIAL = QStringLiteral("AMBULATORIAL");
const QString INTERNACAO = QStringLiteral("INTERNACAO");
// Shown both when leaving edtKAV and by the save rules, so the two places give the same message.
const QString KAV_INVALIDO = QStringLiteral("KAV inválido, favor corrigir.");

// Indices into Notebook1. The constructor adds the pages in this order, so these values must
// follow the order of the addWidget calls.
enum Pagina
{
    PaginaLista = 0,
    PaginaAtendimento = 1,
    PaginaPaciente = 2,
    PaginaAlta = 3
};

// Rows without a competence (never sent, or altered since) are written in red.
class ModeloInternacao : public db::DatasetModel
{
public:
    using db::DatasetModel::DatasetModel;

    // The COMPT cell is read by field index and not from the index's column, so every column of a
    // row gets the same colour. All other roles go to the base model unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const ClientDataset& ds = dataset();
            const QString compt =
                ds.value(index.row(), ds.indiceCampo(QStringLiteral("COMPT"))).toString();
            // RemoveEspacos makes a COMPT made only of blanks count as empty, so such a row is
            // also painted red.
            return QBrush(RemoveEspacos(compt).isEmpty() ? QColor(Qt::red) : QColor(Qt::black));
        }
        return db::DatasetModel::data(index, role);
    }
};

// Stores a date as a QDateTime at midnight. An invalid date, including a default-constructed
// QDate, becomes a null variant, so the field is written as null rather than as a bad date.
QVariant valorData(const QDate& data)
{
    return data.isValid() ? QVariant(QDateTime(data, QTime(0, 0))) : QVariant();
}

// Open: editable, in the tab order, white with black text.
void aberto(QLineEdit* campo)
{
    campo->setReadOnly(false);
    // Enabling is needed because operadoraAberta and fechaCnpj disable fields, and this helper is
    // what turns them back on.
    campo->setEnabled(true);
    campo->setFocusPolicy(Qt::StrongFocus);
    campo->setStyleSheet(QStringLiteral("QLineEdit { background-color: white; color: black; }"));
}

// A description shown beside its code: read-only, grey text.
void descricao(QLineEdit* campo)
{
    // Unlike aberto, this leaves the enabled state alone and only blocks typing and tab focus.
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    campo->setStyleSheet(QStringLiteral("QLineEdit { color: grey; }"));
}

// Read-only, skipped by the tab order, red text. Used for the patient's name on the attendance
// page and for the header fields of the discharge page.
void vermelhoSemFoco(QLineEdit* campo)
{
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    campo->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
}

// A locked date shows a yellow background with red text. Callers use this to freeze the attendance
// date once a discharge exists.
void dataAberta(QDateEdit* data, bool sim)
{
    data->setEnabled(sim);
    data->setStyleSheet(
        sim ? QStringLiteral("QDateEdit { background-color: white; color: black; }")
            : QStringLiteral("QDateEdit { background-color: #FFFFAA; color: red; }"));
}

} // namespace

Tfrm_Cad_Internacao::Tfrm_Cad_Internacao(TDataModule1& dados, UserInteraction& user,
                                         QWidget* parent)
    : Tfrm_Cad_Padrao(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Cad_Internacao"));
    defineTitulo(QStringLiteral("                 CADASTRO DE ATENDIMENTO INDIVIDUALIZADO"));
    setWindowTitle(QStringLiteral("Cadastro de Atendimento Individualizado"));

    // Notebook1 becomes the form body. Page order is fixed by the addWidget calls below.
    ignoraEscape();
    Notebook1 = named<QStackedWidget>(this, "Notebook1");
    corpo()->setContentsMargins(0, 0, 0, 0);
    corpo()->addWidget(Notebook1);
    // The cast relies on the base form's layout being a QVBoxLayout. Stretch 1 gives the body all
    // spare height.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(corpo(), 1);
    // Width of "W", used as the unit for field widths. For example, caixa with 12 gives a box 12 *
    // letra + 12 pixels wide.
    const int letra = fontMetrics().horizontalAdvance(QLatin1Char('W'));

    // Page 0: the list, and the summary of the current patient's attendances.
    auto* lista = named<QWidget>(Notebook1, "TabLista");
    // DBGrid1 comes from the base form. It is taken out of the base layout and moved onto the list
    // page so that it shares that page with the summary grid.
    layout()->removeWidget(DBGrid1);
    DBGrid1->setParent(lista);
    StaticText8 = named<QLabel>(lista, "StaticText8");
    StaticText8->setText(QStringLiteral("RESUMO DOS ATENDIMENTOS - "));
    StaticText8->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    DBGrid2 = named<QTableView>(lista, "DBGrid2");
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    DBGrid2->setStyleSheet(
        QStringLiteral("QTableView { background-color: palette(tooltip-base); }"));
    auto* listaLayout = new QVBoxLayout(lista);
    listaLayout->setContentsMargins(0, 0, 0, 0);
    // Stretches 3 and 1 give the main list three quarters of the spare height and the summary one
    // quarter.
    listaLayout->addWidget(DBGrid1, 3);
    listaLayout->addWidget(StaticText8);
    listaLayout->addWidget(DBGrid2, 1);
    Notebook1->addWidget(lista);

    // Page 1: the attendance.
    auto* pagina = named<QWidget>(Notebook1, "TabAtendimento");
    Notebook1->addWidget(pagina);
    // Builds a named line edit sized in letters. A maximo of 0 leaves the QLineEdit's own length
    // limit in place, which suits display-only boxes.
    const auto caixa = [&](QWidget* pai, const char* nome, int largura, int maximo) {
        auto* c = named<QLineEdit>(pai, nome);
        c->setFixedWidth(largura * letra + 12);
        if (maximo > 0)
            c->setMaxLength(maximo);
        return c;
    };
    PRONTUARIO = caixa(pagina, "PRONTUARIO", 12, 12);
    defineDica(PRONTUARIO,
               QStringLiteral("Prontuário | Prontuário do Paciente - <F2> Consulta Paciente"));
    BT_Prontuario = botaoConsulta(pagina, "BT_Prontuario");
    DBEdit1 = caixa(pagina, "DBEdit1", 40, 0);
    // Shows the patient's name. Only atualizaDescricoes fills it, from the row's NomePaciente
    // field.
    vermelhoSemFoco(DBEdit1);
    DtAtendimento = named<QDateEdit>(pagina, "DtAtendimento");
    DtAtendimento->setCalendarPopup(true);
    DtAtendimento->setDisplayFormat(DATA);
    // edtKAV is not bound to a row field by liga. SalvarClick passes its text to the checks, and
    // at the end of a save it writes that text into DORV200 for the patient.
    edtKAV = caixa(pagina, "edtKAV", 16, 15);
    DIAG_PRINCIPAL = caixa(pagina, "DIAG_PRINCIPAL", 5, 4);
    defineDica(DIAG_PRINCIPAL, QStringLiteral("Diagnóstico Principal - <F2> Consulta Tabela"));
    BT_DIAG_PRI = botaoConsulta(pagina, "BT_DIAG_PRI");
    Desc_Diag_Pri = caixa(pagina, "Desc_Diag_Pri", 45, 0);
    DIAG_SECUNDARIO = caixa(pagina, "DIAG_SECUNDARIO", 5, 4);
    defineDica(DIAG_SECUNDARIO, QStringLiteral("Diagnóstico Secundário - <F2> Consulta Tabela"));
    BT_DIAG_SEC = botaoConsulta(pagina, "BT_DIAG_SEC");
    Desc_diag_Sec = caixa(pagina, "Desc_diag_Sec", 45, 0);
    COD_PROC = caixa(pagina, "COD_PROC", 11, 10);
    defineDica(COD_PROC, QStringLiteral("Procedimento Realizado - <F2> Consulta Tabela"));
    BT_PROC = botaoConsulta(pagina, "BT_PROC");
    DescricaoProcedimento = caixa(pagina, "DescricaoProcedimento", 45, 0);
    // The free-text procedure description, up to 60 characters. It stays read-only until
    // ValidaProcedimento finds a procedure whose ERPS is "N".
    desc_Procedimento = caixa(pagina, "desc_Procedimento", 45, 60);
    defineDica(desc_Procedimento, QStringLiteral("Descrição do Procedimento "));
    cbModalidade = named<QComboBox>(pagina, "cbModalidade");
    // Editable but NoInsert, so typed text is never added as an item. The rules read currentText.
    cbModalidade->setEditable(true);
    cbModalidade->setInsertPolicy(QComboBox::NoInsert);
    cbModalidade->setFixedWidth(16 * letra);
    edtQuant = caixa(pagina, "edtQuant", 5, 4);
    Cod_fonte = caixa(pagina, "Cod_fonte", 3, 2);
    defineDica(Cod_fonte, QStringLiteral("Fonte de Remuneração - <F2> Consulta Tabela"));
    // A first digit 1 to 9; a second only after "1", and only "0" or "1". Higher codes
    // come from the lookup.
    Cod_fonte->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([1-9]|1[01])?")), Cod_fonte));
    BT_FON_REM = botaoConsulta(pagina, "BT_FON_REM");
    Desc_Fon_Rem = caixa(pagina, "Desc_Fon_Rem", 45, 0);
    DbEdtRso = caixa(pagina, "DbEdtRso", 21, 20);
    Cod_RSO = caixa(pagina, "Cod_RSO", 7, 6);
    defineDica(Cod_RSO, QStringLiteral("Registro RSO - <F2> Consulta Tabela"));
    BT_RSO = botaoConsulta(pagina, "BT_RSO");
    desc_Operadora = caixa(pagina, "desc_Operadora", 45, 0);
    CNPJ = caixa(pagina, "CNPJ", 15, 14);
    defineDica(CNPJ, QStringLiteral("CNPJ Ops | Obrigatório para Fonte de Remuneração 1 - 6 e 9"));
    COD_BENEF = caixa(pagina, "COD_BENEF", 21, 20);
    defineDica(COD_BENEF, QStringLiteral("Código do Beneficiário | Informar somente se a Fonte de "
                                         "Remuneração for igual a 1"));
    // These descriptions are read back from the row by atualizaDescricoes and are never typed.
    // desc_Operadora is styled by operadoraAberta instead.
    for (QLineEdit* d : {Desc_Diag_Pri, Desc_diag_Sec, DescricaoProcedimento, Desc_Fon_Rem})
        descricao(d);
    btnInternacao_Salvar = named<QPushButton>(pagina, "btnInternacao_Salvar");
    btnInternacao_Salvar->setText(QStringLiteral("&Salvar"));
    btnInternacao_Salvar->setToolTip(QStringLiteral("Salva Alterações"));
    btnInternacao_Cancelar = named<QPushButton>(pagina, "btnInternacao_Cancelar");
    btnInternacao_Cancelar->setText(QStringLiteral("&Cancelar"));
    btnInternacao_Cancelar->setToolTip(QStringLiteral("Cancela Alterações"));
    Btn_Alta = named<QPushButton>(pagina, "Btn_Alta");
    Btn_Alta->setText(QStringLiteral("&Alta"));
    Btn_Alta->setToolTip(QStringLiteral("Alta"));
    // Auto-default is off so that a focused button does not become the dialog's default button on
    // Enter.
    for (QPushButton* b : {btnInternacao_Salvar, btnInternacao_Cancelar, Btn_Alta})
        b->setAutoDefault(false);
    for (QLineEdit* c : {PRONTUARIO, DIAG_PRINCIPAL, DIAG_SECUNDARIO, COD_PROC, Cod_RSO})
        restringe(c, Aceita::Tudo, true);
    restringe(desc_Procedimento, Aceita::LetrasDigitos, true);
    restringe(edtQuant, Aceita::Digitos);
    for (QLineEdit* c : {CNPJ, COD_BENEF, DbEdtRso})
        restringe(c, Aceita::Digitos);

    {
        GradeFormulario campos(pagina);
        QGridLayout* grade = campos.grade;
        grade->setHorizontalSpacing(10);
        auto* lPaciente = new QLabel(QStringLiteral("Paciente"), pagina);
        campos.adiciona(QStringLiteral("Prontuário"),
                        {PRONTUARIO, BT_Prontuario, lPaciente, DBEdit1});
        auto* lKav = new QLabel(QStringLiteral("   KAV"), pagina);
        lKav->setBuddy(edtKAV);
        campos.adiciona(QStringLiteral("Dt.Atendimento"), {DtAtendimento, lKav, edtKAV});
        campos.adiciona(QStringLiteral("Diag. Principal"),
                        {DIAG_PRINCIPAL, BT_DIAG_PRI, Desc_Diag_Pri});
        campos.adiciona(QStringLiteral("Diag.Secundário"),
                        {DIAG_SECUNDARIO, BT_DIAG_SEC, Desc_diag_Sec});
        campos.adiciona(QStringLiteral("Procedimento"), {COD_PROC, BT_PROC, DescricaoProcedimento});
        campos.adiciona(QStringLiteral("Descrição Procedimento"), {desc_Procedimento});
        auto* lQuant = new QLabel(QStringLiteral("   Quantidade"), pagina);
        lQuant->setBuddy(edtQuant);
        campos.adiciona(QStringLiteral("Modalidade"), {cbModalidade, lQuant, edtQuant});
        campos.adiciona(QStringLiteral("Fonte Remu."), {Cod_fonte, BT_FON_REM, Desc_Fon_Rem});
        campos.adiciona(QStringLiteral("Guia VONN"), {DbEdtRso});
        campos.adiciona(QStringLiteral("Registro RSO"), {Cod_RSO, BT_RSO, desc_Operadora});
        auto* lBen = new QLabel(QStringLiteral("   Cód.Benef."), pagina);
        lBen->setBuddy(COD_BENEF);
        campos.adiciona(QStringLiteral("CNPJ "), {CNPJ, lBen, COD_BENEF});
        grade->setColumnStretch(2, 1);
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(Btn_Alta);
        botoes->addStretch();
        botoes->addWidget(btnInternacao_Salvar);
        botoes->addWidget(btnInternacao_Cancelar);
        auto* v = new QVBoxLayout(pagina);
        v->setContentsMargins(24, 18, 24, 18);
        v->addLayout(grade);
        v->addStretch();
        v->addLayout(botoes);
    }

    // Page 2: the patient.
    auto* pagPaciente = named<QWidget>(Notebook1, "TabPaciente");
    Notebook1->addWidget(pagPaciente);
    DBEdit2 = caixa(pagPaciente, "DBEdit2", 12, 12);
    defineDica(DBEdit2, QStringLiteral("Prontuário | Digite o prontuário do paciente"));
    // Read-only. AbrePaginaPaciente fills it with the chart number being registered.
    somenteLeitura(DBEdit2);
    NomePaciente = caixa(pagPaciente, "NomePaciente", 50, 70);
    defineDica(NomePaciente, QStringLiteral("Nome do Paciente | Digite o Nome do Paciente"));
    Logradoro = caixa(pagPaciente, "Logradoro", 50, 60);
    defineDica(Logradoro, QStringLiteral("Logradouro | Digite o Logradouro do paciente"));
    Numero = caixa(pagPaciente, "Numero", 6, 5);
    defineDica(Numero, QStringLiteral("Número | Digite o número do Logradouro"));
    DBEdit8 = caixa(pagPaciente, "DBEdit8", 25, 25);
    defineDica(DBEdit8, QStringLiteral("Complemento | Digite o Complemento do Logradouro"));
    codmun = caixa(pagPaciente, "codmun", 7, 6);
    defineDica(codmun, QStringLiteral("Código Municipio | <F2> Consulta Tabela"));
    SpeedButton2 = botaoConsulta(pagPaciente, "SpeedButton2");
    DBEdit4 = caixa(pagPaciente, "DBEdit4", 3, 2);
    // The UF box is read-only. Only the municipality lookup and codmunExit fill it.
    somenteLeitura(DBEdit4);
    Cep = caixa(pagPaciente, "Cep", 9, 8);
    defineDica(Cep, QStringLiteral("CEP | Digite CEP do Logradouro"));
    DBEdit3 = caixa(pagPaciente, "DBEdit3", 16, 15);
    defineDica(DBEdit3, QStringLiteral("KAV | Digite o Número do cartão de saúde do paciente ou "
                                       "deixe em branco caso não exista"));
    // A masked plain text box rather than a date editor. PacienteSalvarClick extracts its digits
    // and parses them itself, so it can be left blank.
    Dt_Nasc = caixa(pagPaciente, "Dt_Nasc", 10, 0);
    Dt_Nasc->setInputMask(QStringLiteral("00/00/0000;_"));
    defineDica(Dt_Nasc,
               QStringLiteral("Data de Nascimento | Digite a Data de Nascimento do Paciente"));
    Sexo = named<QComboBox>(pagPaciente, "Sexo");
    // The leading empty item means "no sex chosen". PacienteSalvarClick keeps only the first
    // letter, so that choice becomes an empty string and then a null field.
    Sexo->addItems({QString(), QStringLiteral("Masculino"), QStringLiteral("Feminino"),
                    QStringLiteral("Indeterminado")});
    Sexo->setToolTip(QStringLiteral("Escolha o sexo do paciente"));
    btnPaciente_Salvar = named<QPushButton>(pagPaciente, "btnPaciente_Salvar");
    btnPaciente_Salvar->setText(QStringLiteral("&Salvar"));
    btnPaciente_Cancelar = named<QPushButton>(pagPaciente, "btnPaciente_Cancelar");
    btnPaciente_Cancelar->setText(QStringLiteral("&Cancelar"));
    for (QPushButton* b : {btnPaciente_Salvar, btnPaciente_Cancelar})
        b->setAutoDefault(false);
    for (QLineEdit* c : {NomePaciente, Logradoro, DBEdit8})
        restringe(c, Aceita::Tudo, true);
    restringe(Cep, Aceita::Digitos);
    {
        auto* titulo = new QLabel(QStringLiteral("  CADASTRO DE PACIENTES"), pagPaciente);
        titulo->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 14pt; }"));
        GradeFormulario campos(pagPaciente);
        QGridLayout* grade = campos.grade;
        campos.adiciona(QStringLiteral("Prontuário"), {DBEdit2});
        campos.adiciona(QStringLiteral("Nome"), {NomePaciente});
        campos.adiciona(QStringLiteral("Logradouro"), {Logradoro});
        auto* lCompl = new QLabel(QStringLiteral("   Compl."), pagPaciente);
        lCompl->setBuddy(DBEdit8);
        campos.adiciona(QStringLiteral("Nr."), {Numero, lCompl, DBEdit8});
        auto* lUf = new QLabel(QStringLiteral("   UF"), pagPaciente);
        campos.adiciona(QStringLiteral("Cód.Municipio"), {codmun, SpeedButton2, lUf, DBEdit4});
        campos.adiciona(QStringLiteral("CEP"), {Cep});
        campos.adiciona(QStringLiteral("K A V"), {DBEdit3});
        campos.adiciona(QStringLiteral("Dt.Nascimento"), {Dt_Nasc});
        campos.adiciona(QStringLiteral("Sexo"), {Sexo});
        grade->setColumnStretch(2, 1);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch();
        botoes->addWidget(btnPaciente_Salvar);
        botoes->addWidget(btnPaciente_Cancelar);
        auto* v = new QVBoxLayout(pagPaciente);
        v->setContentsMargins(24, 12, 24, 18);
        v->addWidget(titulo);
        v->addLayout(grade);
        v->addStretch();
        v->addLayout(botoes);
    }

    // Page 3: the discharge.
    auto* pagAlta = named<QWidget>(Notebook1, "TabAlta");
    Notebook1->addWidget(pagAlta);
    DBEdit11 = caixa(pagAlta, "DBEdit11", 12, 0);
    // Shows the attendance date as text. carregaAlta fills it from the DtAtendimento picker.
    DT_INTERNACAO = caixa(pagAlta, "DT_INTERNACAO", 10, 0);
    DBEdit13 = caixa(pagAlta, "DBEdit13", 40, 0);
    for (QLineEdit* c : {DBEdit11, DT_INTERNACAO, DBEdit13})
        vermelhoSemFoco(c);
    Dt_Alta = named<QDateEdit>(pagAlta, "Dt_Alta");
    Dt_Alta->setCalendarPopup(true);
    Dt_Alta->setDisplayFormat(DATA);
    // The discharge date that AltaSalvarClick actually parses. Changing Dt_Alta overwrites this
    // text.
    edtDt_Alta = caixa(pagAlta, "edtDt_Alta", 10, 10);
    DIAS_UTI = caixa(pagAlta, "DIAS_UTI", 4, 3);
    defineDica(DIAS_UTI, QStringLiteral("Dias de UTI | Digite o total de dias de UTI"));
    Cod_Alta = caixa(pagAlta, "Cod_Alta", 3, 2);
    defineDica(Cod_Alta, QStringLiteral("Motivo da Alta | <F2> Consulta Tabela"));
    BT_ALTA = botaoConsulta(pagAlta, "BT_ALTA");
    Desc_Tp_Alta = caixa(pagAlta, "Desc_Tp_Alta", 45, 0);
    descricao(Desc_Tp_Alta);
    DOC_OBITO = caixa(pagAlta, "DOC_OBITO", 11, 9);
    defineDica(DOC_OBITO, QStringLiteral("Dias de UTI | Digite o total de dias de UTI"));
    NR_NASC = caixa(pagAlta, "NR_NASC", 2, 1);
    defineDica(NR_NASC, QStringLiteral("Número de Nascidos | Informar o número total de Nascidos "
                                       "para alta"));
    restringe(DIAS_UTI, Aceita::Digitos);
    restringe(Cod_Alta, Aceita::Tudo, true);
    restringe(DOC_OBITO, Aceita::Digitos);
    restringe(NR_NASC, Aceita::Digitos);
    btnAlta_Salvar = named<QPushButton>(pagAlta, "btnAlta_Salvar");
    btnAlta_Salvar->setText(QStringLiteral("Salvar"));
    btnAlta_Salvar->setToolTip(QStringLiteral("Salva Alterações"));
    btnAlta_Cancelar = named<QPushButton>(pagAlta, "btnAlta_Cancelar");
    btnAlta_Cancelar->setText(QStringLiteral("&Cancelar"));
    btnAlta_Cancelar->setToolTip(QStringLiteral("Cancela Alterações"));
    for (QPushButton* b : {btnAlta_Salvar, btnAlta_Cancelar})
        b->setAutoDefault(false);
    {
        auto* titulo = new QLabel(QStringLiteral("  ALTA DO PACIENTE"), pagAlta);
        titulo->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 14pt; }"));
        GradeFormulario campos(pagAlta);
        QGridLayout* grade = campos.grade;
        auto* lNome = new QLabel(QStringLiteral("   Nome do Paciente"), pagAlta);
        campos.adiciona(QStringLiteral("Prontuário"), {DBEdit11, lNome, DBEdit13});
        campos.adiciona(QStringLiteral("Dt.Internação"), {DT_INTERNACAO});
        campos.adiciona(QStringLiteral("Data Saída"), {Dt_Alta, edtDt_Alta});
        campos.adiciona(QStringLiteral("Dias UTI"), {DIAS_UTI});
        auto* lDesc = new QLabel(QStringLiteral("Descrição"), pagAlta);
        campos.adiciona(QStringLiteral("Tipo Alta"), {Cod_Alta, BT_ALTA, lDesc, Desc_Tp_Alta});
        campos.adiciona(QStringLiteral("Doc. de Óbito"), {DOC_OBITO});
        campos.adiciona(QStringLiteral("Nr.Nasc."), {NR_NASC});
        // The five newborn document boxes go straight into the grid below the other rows,
        // advancing campos.linha by hand. They start hidden until AtualizaNascidos decides how
        // many to show.
        for (int i = 0; i < 5; ++i) {
            const QByteArray nome = "NASC" + QByteArray::number(i + 1);
            NASC[i] = caixa(pagAlta, nome.constData(), 12, 11);
            restringe(NASC[i], Aceita::Digitos);
            defineDica(NASC[i],
                       QStringLiteral("Documento de Nascido | Digitar o Documento do Nascido"));
            rotuloNasc[i] = new QLabel(QStringLiteral("Doc.Nasc.(%1)").arg(i + 1), pagAlta);
            rotuloNasc[i]->setBuddy(NASC[i]);
            grade->addWidget(rotuloNasc[i], campos.linha, 0, Qt::AlignRight);
            grade->addWidget(NASC[i], campos.linha++, 1, Qt::AlignLeft);
            NASC[i]->hide();
            rotuloNasc[i]->hide();
        }
        grade->setColumnStretch(2, 1);
        auto* botoes = new QHBoxLayout;
        botoes->addStretch();
        botoes->addWidget(btnAlta_Salvar);
        botoes->addWidget(btnAlta_Cancelar);
        auto* v = new QVBoxLayout(pagAlta);
        v->setContentsMargins(24, 12, 24, 18);
        v->addWidget(titulo);
        v->addLayout(grade);
        v->addStretch();
        v->addLayout(botoes);
    }

    // Tab orders and keys.
    const QList<QWidget*> ordemAtendimento = {PRONTUARIO,
                                              DtAtendimento,
                                              edtKAV,
                                              DIAG_PRINCIPAL,
                                              DIAG_SECUNDARIO,
                                              COD_PROC,
                                              desc_Procedimento,
                                              cbModalidade,
                                              edtQuant,
                                              Cod_fonte,
                                              DbEdtRso,
                                              Cod_RSO,
                                              CNPJ,
                                              COD_BENEF,
                                              btnInternacao_Salvar,
                                              btnInternacao_Cancelar,
                                              Btn_Alta};
    const QList<QWidget*> ordemPaciente = {NomePaciente,
                                           Logradoro,
                                           Numero,
                                           DBEdit8,
                                           codmun,
                                           Cep,
                                           DBEdit3,
                                           Dt_Nasc,
                                           Sexo,
                                           btnPaciente_Salvar,
                                           btnPaciente_Cancelar};
    // edtDt_Alta is placed last, after the buttons, so tabbing from the picker reaches the other
    // discharge fields first.
    const QList<QWidget*> ordemAlta = {
        Dt_Alta, DIAS_UTI, Cod_Alta, DOC_OBITO,      NR_NASC,          NASC[0],   NASC[1],
        NASC[2], NASC[3],  NASC[4],  btnAlta_Salvar, btnAlta_Cancelar, edtDt_Alta};
    // Each list is chained with setTabOrder on consecutive pairs. Enter navigation is added to
    // every widget except the four whose keys eventFilter handles itself.
    for (const QList<QWidget*>* ordem : {&ordemAtendimento, &ordemPaciente, &ordemAlta}) {
        for (int i = 1; i < ordem->size(); ++i)
            setTabOrder((*ordem)[i - 1], (*ordem)[i]);
        for (QWidget* w : *ordem)
            if (w != PRONTUARIO && w != cbModalidade && w != DtAtendimento && w != Dt_Alta)
                navegaComEnter(w);
    }
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(Incluir),
                       static_cast<QWidget*>(Alterar), static_cast<QWidget*>(Deletar),
                       static_cast<QWidget*>(Listar), static_cast<QWidget*>(Sair)})
        navegaComEnter(w, false);
    // These widgets get their key handling from eventFilter. edtQuant is filtered only to refuse a
    // leading zero.
    for (QWidget* w : {static_cast<QWidget*>(PRONTUARIO), static_cast<QWidget*>(cbModalidade),
                       static_cast<QWidget*>(edtQuant), static_cast<QWidget*>(DtAtendimento),
                       static_cast<QWidget*>(Dt_Alta)})
        w->installEventFilter(this);

    // The list.
    auto* modelo = new ModeloInternacao(m_dados.Cds_Internacao, this);
    QList<db::DatasetModel::Coluna> colunas = {
        {QStringLiteral("PRONT"), QStringLiteral("Prontuário")},
        {QStringLiteral("NomePaciente"), QStringLiteral("Nome")},
        {QStringLiteral("KAV"), QStringLiteral("KAV ")},
        {QStringLiteral("COMPT"), QStringLiteral("Compt.")},
        {QStringLiteral("DT_INT"), QStringLiteral("Dt.Atendimento")},
        {QStringLiteral("DT_SAI"), QStringLiteral("Dt.Saída")},
        {QStringLiteral("TIPO_ALTA"), QStringLiteral("Tipo Alta")},
        {QStringLiteral("FONTE_REMU"), QStringLiteral("Fon.Rem.")},
        {QStringLiteral("NU_VONN"), QStringLiteral("Guia VONN")},
        {QStringLiteral("PROC_REA"), QStringLiteral("Proc.Realizado")},
        {QStringLiteral("Desc_Modalidade"), QStringLiteral("Modalidade")},
        {QStringLiteral("NU_QUANTIDADE"), QStringLiteral("Qtde")},
        {QStringLiteral("REG_OPS"), QStringLiteral("Reg.Ops")},
        {QStringLiteral("CNPJ_OPS"), QStringLiteral("CNPJ.Ops")},
        {QStringLiteral("COD_BEN"), QStringLiteral("Cód.Ben")},
        {QStringLiteral("DOC_OBITO"), QStringLiteral("Doc.Obito")},
        {QStringLiteral("DIAS_UTI"), QStringLiteral("Dias UTI")},
        {QStringLiteral("DIAG_PRI"), QStringLiteral("Diag.Pri.")},
        {QStringLiteral("NUM_NASC"), QStringLiteral("Nr.Nasc.")}};
    // Adds DOC_DN1 to DOC_DN5, headed Nr.Nasc(1) to Nr.Nasc(5), after the fixed columns.
    for (int i = 1; i <= 5; ++i)
        colunas.append({QStringLiteral("DOC_DN%1").arg(i), QStringLiteral("Nr.Nasc(%1)").arg(i)});
    modelo->setColunas(colunas);
    defineModelo(modelo);
    // Moving the row reloads the patient's summary.
    acompanhaDataset(
        m_dados.Cds_Internacao, [this] { return editando(); }, &m_user);
    ligaLista([this] { Pesquisa(); }, [this] { AlterarClick(); });
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    // Section 1 is the patient name column, widened to 240 pixels because the last column does not
    // stretch.
    DBGrid1->horizontalHeader()->resizeSection(1, 240);

    auto* resumo = new db::DatasetModel(m_dados.CDS_Resumo_Internacoes, this);
    resumo->setColunas({{QStringLiteral("DT_INT"), QStringLiteral("Dt.Atendimento")},
                        {QStringLiteral("DT_SAI"), QStringLiteral("Dt.Saída")},
                        {QStringLiteral("PROC_REA"), QStringLiteral("Proc.Realizado")},
                        {QStringLiteral("DESC_PROCE"), QStringLiteral("Descrição do Procedimento")},
                        {QStringLiteral("Desc_Modalidade"), QStringLiteral("Modalidade")},
                        {QStringLiteral("NU_QUANTIDADE"), QStringLiteral("Qtde")},
                        {QStringLiteral("TIPO_ALTA"), QStringLiteral("Tp.Alta")},
                        {QStringLiteral("DIAG_PRI"), QStringLiteral("Diag.Pri")},
                        {QStringLiteral("DIAG_SEC"), QStringLiteral("Diag.Sec")}});
    DBGrid2->setModel(resumo);
    alargaParaTitulos(DBGrid2);
    // Section 3 is the procedure description, widened after the other columns are sized to their
    // titles.
    DBGrid2->horizontalHeader()->resizeSection(3, 260);
    connect(DBGrid2, &QTableView::doubleClicked, this, &Tfrm_Cad_Internacao::DBGrid2DblClick);
    // The summary heading shows the NOME of the summary dataset, and only the fixed prefix when
    // that dataset is closed or empty.
    connect(&m_dados.CDS_Resumo_Internacoes, &ClientDataset::estadoMudou, this, [this] {
        const ClientDataset& r = m_dados.CDS_Resumo_Internacoes;
        StaticText8->setText(
            QStringLiteral("RESUMO DOS ATENDIMENTOS - ")
            + (r.ativo() && !r.vazio() ? r.texto(QStringLiteral("NOME")) : QString()));
    });

    // Attendance page behaviour.
    aoF2(NOME, [this] { ConsultaPacienteChave(); });
    aoF2(PRONTUARIO, [this] { ConsultaPaciente(); });
    aoF2(DIAG_PRINCIPAL, [this] { ConsultaDiagnostico(DIAG_PRINCIPAL); });
    aoF2(DIAG_SECUNDARIO, [this] { ConsultaDiagnostico(DIAG_SECUNDARIO); });
    aoF2(COD_PROC, [this] { ConsultaProcedimento(); });
    // F2 only sets the code. The button runs BT_FON_REMClick, which also applies ajustaFonte and,
    // for sources 10 and 11, the adhesion check.
    aoF2(Cod_fonte, [this] { ConsultaFonteF2(); });
    aoF2(Cod_RSO, [this] { ConsultaOperadora(); });
    connect(BT_Prontuario, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::ConsultaPaciente);
    connect(BT_DIAG_PRI, &QToolButton::clicked, this,
            [this] { ConsultaDiagnostico(DIAG_PRINCIPAL); });
    connect(BT_DIAG_SEC, &QToolButton::clicked, this,
            [this] { ConsultaDiagnostico(DIAG_SECUNDARIO); });
    connect(BT_PROC, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::BT_PROCClick);
    connect(BT_FON_REM, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::BT_FON_REMClick);
    connect(BT_RSO, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::ConsultaOperadora);

    aoSair(PRONTUARIO, [this](QWidget* destino) { PRONTUARIOExit(destino); });
    // Leaving the date jumps to edtKAV when it is writable. Going to Cancel is let through.
    aoSair(DtAtendimento, [this](QWidget* destino) {
        if (destino != btnInternacao_Cancelar && editando() && !edtKAV->isReadOnly())
            FocoSeguro(edtKAV);
    });
    // A click in the calendar popup refreshes the card box from the row, as pressing a key on
    // PRONTUARIO does.
    connect(DtAtendimento->calendarWidget(), &QCalendarWidget::clicked, this,
            [this] { RegraCartao(); });
    // Only warns and does not hold focus. SalvarClick refuses the same invalid card.
    aoSair(edtKAV, [this](QWidget*) {
        if (editando() && !edtKAV->text().isEmpty() && !KavValido(edtKAV->text()))
            m_user.information(KAV_INVALIDO);
    });
    // Going to Cancel or not editing skips the check. A valid procedure then sets the quantity box
    // for the current modality.
    aoSair(COD_PROC, [this](QWidget* destino) {
        if (!editando() || destino == btnInternacao_Cancelar)
            return;
        if (ValidaProcedimento())
            RegraQuantidade();
    });
    // If the procedure has no register and no description was typed, message 58 is shown with the
    // code, and focus stays on the description.
    aoSair(desc_Procedimento, [this](QWidget* destino) {
        if (!editando() || destino == btnInternacao_Cancelar)
            return;
        guard(m_user, [&] {
            TValidaCampos valida(m_dados.SQLConn);
            if (RemoveEspacos(campo("DESC_PROCE")).isEmpty()
                && valida.ProcSemRegistro(campo("PROC_REA"))) {
                m_user.information(MensagemErro(QStringLiteral("58")) + campo("PROC_REA"));
                FocoSeguro(desc_Procedimento);
            }
        });
    });
    // Entering the modality with no procedure only shows a message. The combo's items come from
    // PreencheModalidades, which needs a procedure.
    aoEntrar(cbModalidade, [this] {
        if (editando() && COD_PROC->text().trimmed().isEmpty()) {
            m_user.information(QStringLiteral("Para informar a Modalidade, primeiro você deve "
                                              "informar o Procedimento"));
            FocoSeguro(cbModalidade);
        }
    });
    // A changed modality also moves the discharge and the quantity to what it allows.
    connect(cbModalidade, &QComboBox::currentTextChanged, this, [this] {
        // PreencheModalidades and AlterarClick change the combo with m_carregando raised, so
        // loading never runs these rules.
        if (m_carregando || !editando())
            return;
        RegraQuantidade();
        AjustaModalidade();
    });
    connect(Cod_fonte, &QLineEdit::textChanged, this, &Tfrm_Cad_Internacao::Cod_fonteChange);
    aoSair(Cod_fonte, [this](QWidget* destino) { Cod_fonteExit(destino); });
    // An empty CNPJ passes. Any exception from CnpjValido counts as invalid, showing message 28
    // and keeping focus on the box.
    aoSair(CNPJ, [this](QWidget* destino) {
        if (!editando() || destino == btnInternacao_Cancelar)
            return;
        bool valido = true;
        const QString cnpj = campo("CNPJ_OPS");
        if (!cnpj.isEmpty()) {
            try {
                valido = CnpjValido(cnpj);
            } catch (const std::exception&) {
                valido = false;
            }
        }
        if (!valido) {
            m_user.information(MensagemErro(QStringLiteral("28")));
            FocoSeguro(CNPJ);
        }
    });

    // The field name must outlive the connection. The string literals passed below have static
    // storage, so capturing the pointer is enough. Every change goes through grava, which does
    // nothing while loading or when the row is not being edited.
    const auto liga = [this](QLineEdit* c, const char* nome) {
        connect(c, &QLineEdit::textChanged, this,
                [this, nome](const QString& texto) { grava(nome, texto); });
    };
    liga(PRONTUARIO, "PRONT");
    liga(DIAG_PRINCIPAL, "DIAG_PRI");
    liga(DIAG_SECUNDARIO, "DIAG_SEC");
    liga(COD_PROC, "PROC_REA");
    liga(desc_Procedimento, "DESC_PROCE");
    // Cod_fonte, NR_NASC, edtKAV and the modality are not bound here. Cod_fonteChange writes
    // FONTE_REMU, the NR_NASC handler writes NUM_NASC, and SalvarClick writes the modality.
    liga(edtQuant, "NU_QUANTIDADE");
    liga(DbEdtRso, "NU_VONN");
    liga(Cod_RSO, "REG_OPS");
    liga(CNPJ, "CNPJ_OPS");
    liga(COD_BENEF, "COD_BEN");
    liga(Cod_Alta, "TIPO_ALTA");
    liga(DIAS_UTI, "DIAS_UTI");
    liga(DOC_OBITO, "DOC_OBITO");
    for (int i = 0; i < 5; ++i) {
        static const char* const nomes[] = {"DOC_DN1", "DOC_DN2", "DOC_DN3", "DOC_DN4", "DOC_DN5"};
        liga(NASC[i], nomes[i]);
    }
    // The descriptions are read back from the row. Qt calls slots in connection order, so this
    // runs after liga's handler has written the new code.
    for (QLineEdit* c : {PRONTUARIO, DIAG_PRINCIPAL, DIAG_SECUNDARIO, COD_PROC, Cod_RSO, Cod_Alta})
        connect(c, &QLineEdit::textChanged, this, [this] { atualizaDescricoes(); });

    // Patient page behaviour.
    aoF2(codmun, [this] { ConsultaMunicipio(); });
    aoF2(Cod_Alta, [this] { ConsultaMotivo(); }); // as its hint says
    navegaComEnter(codmun);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::ConsultaMunicipio);
    aoSair(codmun, [this](QWidget* destino) { codmunExit(destino); });

    // Discharge page behaviour.
    connect(BT_ALTA, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::ConsultaMotivo);
    // Leaving the discharge motive recomputes which birth and death fields are open, and jumps to
    // DOC_OBITO for a death motive.
    aoSair(Cod_Alta, [this](QWidget*) {
        AtualizaNascidos();
        if (MotivoDeObito(Cod_Alta->text().trimmed()))
            FocoSeguro(DOC_OBITO);
    });
    // Runs only on the discharge page and not while loading. NUM_NASC is written through
    // CompletaZeros with width 1, then the newborn boxes are updated to the new count.
    connect(NR_NASC, &QLineEdit::textChanged, this, [this] {
        if (m_carregando || Notebook1->currentIndex() != PaginaAlta)
            return;
        grava("NUM_NASC", CompletaZeros(NR_NASC->text(), 1));
        AtualizaNascidos();
    });
    // The date chosen or typed in the picker is the discharge date's text.
    connect(Dt_Alta, &QDateEdit::dateChanged, this, [this](const QDate& data) {
        // carregaAlta calls setDate with m_carregando raised, so loading the page does not rewrite
        // edtDt_Alta.
        if (!m_carregando)
            edtDt_Alta->setText(data.toString(DATA));
    });

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Cad_Internacao::Pesquisa);
    connect(Incluir, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::IncluirClick);
    connect(Alterar, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::AlterarClick);
    connect(Deletar, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::DeletarClick);
    connect(Listar, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::ListarClick);
    connect(btnInternacao_Salvar, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::SalvarClick);
    connect(btnInternacao_Cancelar, &QPushButton::clicked, this,
            &Tfrm_Cad_Internacao::CancelarClick);
    connect(Btn_Alta, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::Btn_AltaClick);
    connect(btnPaciente_Salvar, &QPushButton::clicked, this,
            &Tfrm_Cad_Internacao::PacienteSalvarClick);
    connect(btnPaciente_Cancelar, &QPushButton::clicked, this,
            &Tfrm_Cad_Internacao::PacienteCancelarClick);
    connect(btnAlta_Salvar, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::AltaSalvarClick);
    connect(btnAlta_Cancelar, &QPushButton::clicked, this, &Tfrm_Cad_Internacao::AltaCancelarClick);
    // The dialog opens on the list page. showEvent repeats this on first show after opening the
    // lookup tables.
    mostraLista();
}

Tfrm_Cad_Internacao::~Tfrm_Cad_Internacao()
{
    // Only the list and summary datasets are closed here. done does the same before the dialog's
    // result is set.
    fechaTabelas();
}

void Tfrm_Cad_Internacao::fechaTabelas()
{
    for (ClientDataset* ds : {&m_dados.Cds_Internacao, &m_dados.CDS_Resumo_Internacoes})
        ds->fecha();
}

// True only in edit or insert state. Almost every handler bails out or changes behaviour on this.
bool Tfrm_Cad_Internacao::editando() const
{
    const ClientDataset::Estado e = m_dados.Cds_Internacao.estado();
    return e == ClientDataset::Estado::Edicao || e == ClientDataset::Estado::Insercao;
}

// Returns an empty string when the dataset is closed or empty, so callers can compare text without
// checking its state first.
QString Tfrm_Cad_Internacao::campo(const char* nome) const
{
    const ClientDataset& ds = m_dados.Cds_Internacao;
    return ds.ativo() && !ds.vazio() ? ds.texto(QLatin1String(nome)) : QString();
}

void Tfrm_Cad_Internacao::grava(const char* nome, const QVariant& valor)
{
    if (!editando() || m_carregando)
        return;
    ClientDataset& ds = m_dados.Cds_Internacao;
    const QString n = QLatin1String(nome);
    guard(m_user, [&] {
        // Empty text becomes null. For example, clearing edtQuant writes null to NU_QUANTIDADE,
        // and passing QVariant() also writes null.
        const QVariant v = valor.toString().isEmpty() ? QVariant() : valor;
        // Writes only when the text or the nullness differs. For example, a field holding "1" is
        // not rewritten when "1" arrives again.
        if (ds.texto(n) != v.toString() || ds.value(n).isNull() != v.isNull())
            ds.setValue(n, v);
    });
}

void Tfrm_Cad_Internacao::showEvent(QShowEvent* event)
{
    Tfrm_Cad_Padrao::showEvent(event);
    // Runs only on the first show. It opens the lookup datasets, shows the list, sizes the window
    // to the work area and focuses the search box.
    if (!m_ativado) {
        m_ativado = true;
        guard(m_user, [&] {
            for (ClientDataset* ds :
                 {&m_dados.CDS_CID10, &m_dados.CDS_Procedimento, &m_dados.CDS_Operadora,
                  &m_dados.CDS_Proc2, &m_dados.CDS_Fon_Rem, &m_dados.CDS_Alta})
                ds->abre();
        });
        mostraLista();
        cobreAreaDeTrabalho(this);
        FocoSeguro(NOME);
    }
}

void Tfrm_Cad_Internacao::done(int resultado)
{
    // A patient insert still pending from the patient page is dropped, and so is any attendance
    // edit, before the tables close.
    if (m_dados.CDS_Pacientes.estado() == ClientDataset::Estado::Insercao)
        m_dados.CancelaRegistro(m_dados.CDS_Pacientes);
    if (editando())
        m_dados.CancelaRegistro(m_dados.Cds_Internacao);
    fechaTabelas();
    Tfrm_Cad_Padrao::done(resultado);
}

bool Tfrm_Cad_Internacao::eventFilter(QObject* objeto, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return Tfrm_Cad_Padrao::eventFilter(objeto, event);
    auto* e = static_cast<QKeyEvent*>(event);
    const int k = e->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    // Enter, Down and Up on the chart box are consumed here. Up moves back and the others go to
    // the attendance date.
    if (objeto == PRONTUARIO && (enter || k == Qt::Key_Down || k == Qt::Key_Up)) {
        // The card box follows the chart number; the move itself runs the chart check.
        RegraCartao(false);
        // Moving focus triggers PRONTUARIO's exit handler, which checks the chart.
        if (k == Qt::Key_Up)
            focusNextPrevChild(false);
        else
            FocoSeguro(DtAtendimento);
        return true;
    }
    // On the date editors Enter moves on. Other keys return false without the base filter, so the
    // editor handles them itself.
    if (objeto == DtAtendimento || objeto == Dt_Alta) {
        if (enter) {
            focusNextPrevChild(true);
            return true;
        }
        return false;
    }
    // Arrows on the modality combo move focus instead of changing the item. Up goes back and Down
    // goes forward.
    if (objeto == cbModalidade && (enter || k == Qt::Key_Down || k == Qt::Key_Up)) {
        focusNextPrevChild(k != Qt::Key_Up);
        return true;
    }
    if (objeto == edtQuant && edtQuant->text().isEmpty() && e->text() == QLatin1String("0"))
        return true; // a quantity does not begin with zero
    return Tfrm_Cad_Padrao::eventFilter(objeto, event);
}

// ---- List ----

void Tfrm_Cad_Internacao::Pesquisa()
{
    // Searching is refused while an attendance is being edited, because it would move the edited
    // row.
    if (editando())
        return;
    ClientDataset& ds = m_dados.Cds_Internacao;
    guard(m_user, [&] {
        ds.setOrdem(QStringLiteral("Pront"));
        // The search key is the NOME text with spaces removed and turned to upper case, run over
        // the Pront order set just before.
        m_dados.PesquisaChave(ds, RemoveEspacos(NOME->text()).toUpper(), 0);
    });
    // Message 34 appears only when the search ran and found no rows. A failed search leaves the
    // dataset as it was.
    if (ds.ativo() && ds.vazio()) {
        m_user.information(MensagemErro(QStringLiteral("34")));
        FocoSeguro(NOME);
    }
    selecionaLinhaAtual();
}

// The patient lookup over `comando`: the chart number and card of the patient chosen (null
// when the clerk chose none).
std::pair<QVariant, QVariant> Tfrm_Cad_Internacao::consultaPacientes(const QString& comando,
                                                                     const QString& chaveNome,
                                                                     const QString& chavePront)
{
    // Both values stay null when guard reports a failure, which callers treat like an empty
    // choice.
    QVariant pront;
    QVariant kav;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta, {QStringLiteral("Consulta Tabela da DORV200"), comando, chaveNome,
                                   chavePront, QStringLiteral("KAV")});
        pront = consulta.valorCampo(QStringLiteral("PRONT"));
        kav = consulta.valorCampo(QStringLiteral("KAV"));
    });
    return {pront, kav};
}

// Fills the search box with the chosen patient's chart number and runs Pesquisa. If no patient is
// chosen, only focus returns to NOME.
void Tfrm_Cad_Internacao::ConsultaPacienteChave()
{
    if (editando())
        return;
    const auto [pront, kav] =
        consultaPacientes(QStringLiteral("select Nome, Pront, KAV from DORV200"),
                          QStringLiteral("Nome"), QStringLiteral("Pront"));
    if (pront.isNull()) {
        FocoSeguro(NOME);
        return;
    }
    NOME->setText(pront.toString());
    // The card box is filled even though no row is being edited. AlterarClick and IncluirClick set
    // it again.
    edtKAV->setText(kav.toString());
    FocoSeguro(NOME);
    Pesquisa();
}

void Tfrm_Cad_Internacao::posicionaEm(const QString& idInternacao, const QString& pront)
{
    if (editando())
        return;
    NOME->setText(pront);
    Pesquisa();
    guard(m_user, [&] {
        if (m_dados.Cds_Internacao.ativo() && !m_dados.Cds_Internacao.vazio())
            m_dados.Cds_Internacao.localiza({QStringLiteral("ID_INTERNACAO")},
                                            {idInternacao.toDouble()});
    });
    selecionaLinhaAtual();
    FocoSeguro(DBGrid1);
}

void Tfrm_Cad_Internacao::DBGrid2DblClick()
{
    const ClientDataset& r = m_dados.CDS_Resumo_Internacoes;
    // Does nothing while editing or when the summary has no rows.
    if (editando() || !r.ativo() || r.vazio())
        return;
    const int linha = DBGrid2->currentIndex().row();
    const QVariant pront = r.value(linha, r.indiceCampo(QStringLiteral("PRONT")));
    const QVariant dtInt = r.value(linha, r.indiceCampo(QStringLiteral("DT_INT")));
    guard(m_user, [&] {
        // Finds the same attendance in the main list by chart number and attendance date, read
        // from the clicked summary row.
        m_dados.Cds_Internacao.localiza({QStringLiteral("PRONT"), QStringLiteral("DT_INT")},
                                        {pront, dtInt}, ClientDataset::SemCaixa);
    });
    selecionaLinhaAtual();
}

// ---- Attendance: loading, new, alter, delete ----

void Tfrm_Cad_Internacao::atualizaDescricoes()
{
    const ClientDataset& ds = m_dados.Cds_Internacao;
    // Does nothing on a closed or empty list, so clearing a field with no row leaves the
    // descriptions as they were.
    if (!ds.ativo() || ds.vazio())
        return;
    guard(m_user, [&] {
        DBEdit1->setText(campo("NomePaciente"));
        Desc_Diag_Pri->setText(campo("Desc_Diag_Pri"));
        Desc_diag_Sec->setText(campo("Desc_diag_Sec"));
        DescricaoProcedimento->setText(campo("desc_Procedimento"));
        desc_Operadora->setText(campo("desc_Operadora"));
        Desc_Tp_Alta->setText(campo("Desc_Tp_Alta"));
    });
}

void Tfrm_Cad_Internacao::carregaCampos()
{
    // With the flag raised, the setText calls below skip grava, Cod_fonteChange and the modality
    // handler. The flag must be lowered before atualizaDescricoes.
    m_carregando = true;
    PRONTUARIO->setText(campo("PRONT"));
    DIAG_PRINCIPAL->setText(campo("DIAG_PRI"));
    DIAG_SECUNDARIO->setText(campo("DIAG_SEC"));
    COD_PROC->setText(campo("PROC_REA"));
    desc_Procedimento->setText(campo("DESC_PROCE"));
    edtQuant->setText(campo("NU_QUANTIDADE"));
    // The source code is trimmed for display, so Cod_fonteChange and ajustaFonte compare codes
    // without blanks.
    Cod_fonte->setText(campo("FONTE_REMU").trimmed());
    Desc_Fon_Rem->setText(campo("Desc_Fon_Rem"));
    DbEdtRso->setText(campo("NU_VONN"));
    Cod_RSO->setText(campo("REG_OPS"));
    CNPJ->setText(campo("CNPJ_OPS"));
    COD_BENEF->setText(campo("COD_BEN"));
    // The modality list is emptied here. PreencheModalidades refills it once ValidaProcedimento
    // accepts the procedure.
    cbModalidade->clear();
    m_carregando = false;
    atualizaDescricoes();
}

void Tfrm_Cad_Internacao::IncluirClick()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.Cds_Internacao;
    edtKAV->clear();
    // Inclusao marks a new attendance for AjustaModalidade, ExisteInternacaoAberta and the search
    // that follows the save.
    Inclusao = true;
    Btn_Alta->setEnabled(true);
    if (!guard(m_user, [&] {
            ds.setOrdem(QStringLiteral("Dt_Sai;Dt_Int;Pront"));
            m_dados.NovoRegistro(ds);
            // The id stays null until SalvarClick takes ProximaChave just before posting.
            ds.setValue(QStringLiteral("ID_INTERNACAO"), QVariant());
            // COMPT starts as today's month and year, two digits then four, and the save
            // recomputes it from the discharge or attendance date.
            ds.setValue(QStringLiteral("COMPT"),
                        Relogio::hoje().toString(QStringLiteral("MMyyyy")));
            ds.setValue(QStringLiteral("DT_INT"), valorData(Relogio::hoje()));
            // NUM_NASC and DIAS_UTI start as "0" rather than null.
            ds.setValue(QStringLiteral("NUM_NASC"), QStringLiteral("0"));
            ds.setValue(QStringLiteral("DIAS_UTI"), QStringLiteral("0"));
        }))
        return;
    carregaCampos();
    DtAtendimento->setDate(Relogio::hoje());
    cbModalidade->setEditText(QString());
    aberto(edtKAV);
    aberto(edtQuant);
    // The description stays read-only until ValidaProcedimento opens it for an ERPS "N" procedure.
    somenteLeitura(desc_Procedimento);
    // All four operator fields start open on a new row, so the first source chosen decides what to
    // close.
    operadoraAberta(true, false);
    mostraPagina(PaginaAtendimento);
    aberto(PRONTUARIO);
    dataAberta(DtAtendimento, true);
    FocoSeguro(PRONTUARIO);
}

void Tfrm_Cad_Internacao::AlterarClick()
{
    if (editando())
        return;
    ClientDataset& ds = m_dados.Cds_Internacao;
    Inclusao = false;
    // The card box shows the row's KAV and is writable only when that is empty. This is set before
    // the empty-list check.
    const QString kav = campo("KAV");
    edtKAV->setText(kav);
    if (kav.isEmpty())
        aberto(edtKAV);
    else
        somenteLeitura(edtKAV);
    if (!ds.ativo() || ds.vazio())
        return;
    // 1.
    const bool semAlta = ds.value(QStringLiteral("DT_SAI")).isNull();
    Btn_Alta->setEnabled(semAlta);
    // 2.
    const QVariant id = ds.value(QStringLiteral("ID_INTERNACAO"));
    if (!guard(m_user, [&] {
            // The row is found again by its id before editing, so the row put in edit state is the
            // one that was current.
            ds.localiza({QStringLiteral("ID_INTERNACAO")}, {id});
            m_dados.EditaRegistro(ds);
        }))
        return;
    carregaCampos();
    mostraPagina(PaginaAtendimento);
    // 3.
    dataAberta(DtAtendimento, semAlta);
    aberto(PRONTUARIO);
    FocoSeguro(PRONTUARIO);
    // 4.
    m_carregando = true;
    // Kept for AjustaModalidade, which drops the discharge when an attendance that began with
    // modality "01" is changed to another.
    ModalidadeOriginal = campo("CO_MODALIDADE").trimmed();
    cbModalidade->setEditText(TValidaCampos::DescricaoModalidade(ModalidadeOriginal, QString()));
    DtAtendimento->setDate(dataDe(ds.value(QStringLiteral("DT_INT"))));
    m_carregando = false;
    // 5.
    if (ValidaProcedimento()) {
        AjustaModalidade();
        FocoSeguro(DIAG_PRINCIPAL);
    }
    // 6.
    if (Cod_fonte->text().trimmed() == QLatin1String("1")) {
        operadoraAberta(true, false);
        FocoSeguro(DbEdtRso);
    } else {
        operadoraAberta(false, false);
        const QString f = Cod_fonte->text().trimmed();
        if (f == QLatin1String("6") || f == QLatin1String("9"))
            abreCnpj();
    }
}

void Tfrm_Cad_Internacao::DeletarClick()
{
    if (editando())
        return;
    edtKAV->clear();
    ClientDataset& ds = m_dados.Cds_Internacao;
    if (!ds.ativo() || ds.vazio())
        return;
    // Formats a date field as dd/MM/yyyy for the confirmation text. A null date gives an empty
    // text.
    const auto data = [&](const char* nome) {
        return dataDe(ds.value(QLatin1String(nome))).toString(DATA);
    };
    const QString cr = QStringLiteral("\r");
    const QString texto =
        QStringLiteral("Deseja Realmente Deletar esse Registro?\r\r\rProntuario:") + campo("PRONT")
        + cr + QStringLiteral("Nome:") + campo("NomePaciente") + cr
        + QStringLiteral("Dt.Atendimento:") + data("DT_INT") + cr + QStringLiteral("Dt.Saida:")
        + data("DT_SAI") + cr + QStringLiteral("Diag.Princ:") + campo("DIAG_PRI") + cr
        + QStringLiteral("Diag.Sec:") + campo("DIAG_SEC") + cr + QStringLiteral("Proc.Realizado:")
        + campo("PROC_REA") + cr + cr + QStringLiteral("Fonte Rem:") + campo("FONTE_REMU") + cr + cr
        + QStringLiteral("RegRso:") + campo("REG_OPS") + cr + cr + QStringLiteral("VONN:")
        + campo("NU_VONN") + cr + cr + QStringLiteral("Cnpj:") + campo("CNPJ_OPS") + cr + cr
        + QStringLiteral("COD.BEN:") + campo("COD_BEN") + cr;
    // The summary of the row is shown for confirmation. Refusing leaves everything unchanged.
    if (!m_user.PerguntaExclusao(QStringLiteral("Excluir Internação"), texto))
        return;
    const QVariant id = ds.value(QStringLiteral("ID_INTERNACAO"));
    // The row is deleted by its id through the data module, then the grid selection is synced.
    guard(m_user, [&] { m_dados.ExcluiAtendimento(id); });
    selecionaLinhaAtual();
}

void Tfrm_Cad_Internacao::ListarClick()
{
    if (editando())
        return;
    ClientDataset& pacientes = m_dados.CDS_Pacientes;
    const ClientDataset& ds = m_dados.Cds_Internacao;
    guard(m_user, [&] {
        pacientes.fecha();
        // The patient dataset is reopened with the current chart number as its parameter, so the
        // report reads that patient. It is closed again even if the report fails.
        pacientes.setParametro(QStringLiteral("Pront"), campo("PRONT"));
        pacientes.abre();
        DadosFichaInternacao dados;
        if (ds.ativo() && !ds.vazio())
            dados = LeFichaInternacao(m_dados.SQLConn, ds, pacientes);
        else
            dados.NOME_HOSP = NomeEstabelecimento(m_dados.SQLConn);
        reports::preview(Tfrm_Rel_Internacao(dados));
    });
    pacientes.fecha();
}

// ---- Attendance: lookups ----

void Tfrm_Cad_Internacao::RegraCartao(bool moveFoco)
{
    if (!editando())
        return;
    QString kav;
    // The card comes from the row's KAV field, not from the box, so a card set from a lookup is
    // replaced by what the row holds.
    guard(m_user, [&] { kav = campo("KAV"); });
    edtKAV->setText(kav);
    // A known card locks the box and sends focus back to the chart. A missing one opens the box
    // for typing. Calls from eventFilter pass false and move focus themselves.
    if (!kav.isEmpty()) {
        somenteLeitura(edtKAV);
        if (moveFoco)
            FocoSeguro(PRONTUARIO);
    } else {
        aberto(edtKAV);
        if (moveFoco)
            FocoSeguro(edtKAV);
    }
}

void Tfrm_Cad_Internacao::ConsultaPaciente()
{
    // Only while editing an attendance that has no discharge date.
    if (!editando() || !m_dados.Cds_Internacao.value(QStringLiteral("DT_SAI")).isNull())
        return;
    const auto [pront, kav] = consultaPacientes(QStringLiteral("select * from DORV200"),
                                                QStringLiteral("NOME"), QStringLiteral("PRONT"));
    if (pront.isNull()) {
        FocoSeguro(PRONTUARIO);
        return;
    }
    // Setting the chart text writes PRONT through liga before RegraCartao reads the row's card.
    PRONTUARIO->setText(pront.toString());
    edtKAV->setText(kav.toString());
    RegraCartao();
}

void Tfrm_Cad_Internacao::ConsultaDiagnostico(QLineEdit* destino)
{
    if (!editando())
        return;
    // consultaCodigo puts the chosen CID10 code into the box passed in, the principal or the
    // secondary diagnosis.
    consultaCodigo(m_dados, m_user, this,
                   {QStringLiteral("Consulta Tabela da DKPL150"),
                    QStringLiteral("select CID10,Upper(DESCR) from DKPL150"),
                    QStringLiteral("DESCR"), QStringLiteral("CID10")},
                   QStringLiteral("CID10"), destino);
}

void Tfrm_Cad_Internacao::ConsultaProcedimento()
{
    if (!editando())
        return;
    // Offers only procedures whose register is 02, 03 or 06, or that have no register, the same
    // rule ValidaProcedimento checks later.
    Consulta procedimentos(
        QStringLiteral("Consulta Tabela da DKPL050"),
        QStringLiteral(
            " select distinct a.codigo, a.descr, a.sexo from dkpl050 a  left Join tb_registro b "
            "   on a.codigo = b.co_procedimento  where (b.co_registro in ('02', '03', '06') or "
            "        b.co_registro is null) "),
        QStringLiteral("DESCR"), QStringLiteral("CODIGO"));
    // The command already holds a where clause, so the lookup must add its filter with another
    // condition.
    procedimentos.temWhere = true;
    consultaCodigo(m_dados, m_user, this, procedimentos, QStringLiteral("CODIGO"), COD_PROC);
}

void Tfrm_Cad_Internacao::BT_PROCClick()
{
    if (!editando())
        return;
    // The lookup only fills COD_PROC. The full check runs later, when COD_PROC loses focus.
    ConsultaProcedimento();
    RegraQuantidade();
}

void Tfrm_Cad_Internacao::ConsultaFonteF2()
{
    if (!editando())
        return;
    QVariant codigo;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta, {QStringLiteral("Consulta Tabela da DORV600"),
                                   QStringLiteral("select * from DORV600"),
                                   QStringLiteral("COD_FONTE"), QStringLiteral("DESC_FONTE")});
        // Only the code is taken. Setting the text runs Cod_fonteChange, which fills the
        // description and checks adhesion.
        codigo = consulta.valorCampo(QStringLiteral("COD_FONTE"));
    });
    if (!codigo.isNull())
        Cod_fonte->setText(codigo.toString().trimmed());
    // Focus moves to the guide box whether or not a source was chosen.
    FocoSeguro(DbEdtRso);
}

void Tfrm_Cad_Internacao::BT_FON_REMClick()
{
    if (!editando())
        return;
    QVariant codigo;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta, consultaFontes());
        codigo = consulta.valorCampo(QStringLiteral("COD_FONTE"));
    });
    if (codigo.isNull())
        return;
    Cod_fonte->setText(codigo.toString().trimmed());
    // Besides the text change, the button opens or closes the operator and CNPJ fields at once.
    // For sources 10 and 11 it checks adhesion again.
    ajustaFonte();
    const QString f = Cod_fonte->text().trimmed();
    if (f == QLatin1String("10") || f == QLatin1String("11"))
        verificaAdesao();
}

void Tfrm_Cad_Internacao::ConsultaOperadora()
{
    if (!editando())
        return;
    guard(m_user, [&] {
        QVariant codigo;
        QVariant cnpj;
        {
            TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
            executaConsulta(consulta, consultaOperadoras());
            codigo = consulta.valorCampo(QStringLiteral("CO_OPERADO"));
            cnpj = consulta.valorCampo(QStringLiteral("NU_CNPJ"));
        }
        // This return leaves only the guarded lambda. Focus still goes to Cod_RSO afterwards.
        if (codigo.isNull())
            return;
        Cod_RSO->setText(codigo.toString().trimmed());
        CNPJ->setText(cnpj.toString().trimmed());
    });
    FocoSeguro(Cod_RSO);
}

// ---- Attendance: field rules ----

void Tfrm_Cad_Internacao::PRONTUARIOExit(QWidget* destino)
{
    // Leaving the chart box for Cancel, or when not editing, skips every check.
    if (!editando() || destino == btnInternacao_Cancelar)
        return;
    // 1.
    if (RemoveEspacos(campo("PRONT")).isEmpty()) {
        m_user.information(MensagemErro(QStringLiteral("01")));
        FocoSeguro(PRONTUARIO);
        return;
    }
    // 2.
    bool existe = true;
    // If the existence check fails, it stops here without offering to register a patient.
    if (!guard(m_user, [&] { existe = ProntuarioCadastrado(m_dados.SQLConn, campo("PRONT")); }))
        return;
    if (existe)
        return;
    // After one refusal the flag is set. The next exit with an unknown chart number skips the
    // question and clears the flag, so the question comes back on the exit after that.
    if (IgnoraPergunta) {
        IgnoraPergunta = false;
    } else if (m_user.Pergunta(QStringLiteral("Incluir Paciente"),
                               QStringLiteral("Prontuário Não existe!\rDeseja Cadastrar Agora?"))) {
        AbrePaginaPaciente();
    } else {
        IgnoraPergunta = true;
        m_user.information(QStringLiteral("Digite Prontuário que exista na base de dados\r\r\r"
                                          "<F2> = Consultar Tabela de Pacientes"));
    }
    // Focus returns to the chart box only if the patient page was not opened.
    if (Notebook1->currentIndex() == PaginaAtendimento)
        FocoSeguro(PRONTUARIO);
}

bool Tfrm_Cad_Internacao::ValidaProcedimento()
{
    if (!editando())
        return false;
    bool passou = false;
    guard(m_user, [&] {
        const QString proc = campo("PROC_REA");
        // 1. and 2. Six digits name the code that begins with them followed by "999".
        std::unique_ptr<db::Query> q;
        if (proc.size() == 6) {
            q = std::make_unique<db::Query>(
                m_dados.SQLConn,
                QStringLiteral(" select a.* from dkpl050 a  where a.codigo like :codigo"));
            // For example, "030101" is bound as "030101999%". The first code found replaces what
            // was typed.
            q->bind(QStringLiteral("codigo"), proc + QStringLiteral("999%"));
        } else {
            q = std::make_unique<db::Query>(
                m_dados.SQLConn,
                QStringLiteral(" select a.* from dkpl050 a  where a.codigo = :codigo"));
            q->bind(QStringLiteral("codigo"), proc);
        }
        q->exec();
        if (!q->next()) {
            m_user.information(MensagemErro(QStringLiteral("27")));
            FocoSeguro(COD_PROC);
            return;
        }
        const QString codigo = q->value(QStringLiteral("CODIGO")).toString().trimmed();
        // Setting the text writes the full code to PROC_REA through liga, and the rest of this
        // method checks that code.
        if (codigo != proc)
            COD_PROC->setText(codigo);
        // 3.
        db::Query r(m_dados.SQLConn,
                    QStringLiteral(" select a.* from dkpl050 a  left Join tb_registro b    on "
                                   "a.codigo = b.co_procedimento  where (b.co_registro in ('02', "
                                   "'03', '06') or         b.co_registro is null)    and "
                                   "a.codigo = :codigo"));
        r.bind(QStringLiteral("codigo"), codigo);
        r.exec();
        if (!r.next()) {
            m_user.information(MensagemErro(QStringLiteral("84")));
            FocoSeguro(COD_PROC);
            return;
        }
        // 4. Only codes outside the national table take a typed description.
        if (r.value(QStringLiteral("ERPS")).toString().trimmed() != QLatin1String("N")) {
            desc_Procedimento->clear();
            somenteLeitura(desc_Procedimento);
        } else {
            aberto(desc_Procedimento);
        }
        passou = true;
    });
    // 5.
    if (passou)
        PreencheModalidades();
    return passou;
}

void Tfrm_Cad_Internacao::PreencheModalidades()
{
    if (COD_PROC->text().trimmed().isEmpty())
        return;
    // The saved modality is read before the list is cleared, to choose the text to show.
    const QString modalidade = campo("CO_MODALIDADE").trimmed();
    // Clearing and filling the combo changes its text, and the flag keeps that from running
    // RegraQuantidade and AjustaModalidade.
    m_carregando = true;
    cbModalidade->clear();
    guard(m_user, [&] {
        TValidaCampos valida(m_dados.SQLConn);
        const QString proc = campo("PROC_REA");
        // A procedure without a register offers both modalities, with the saved one shown.
        if (valida.ProcSemRegistro(proc)) {
            cbModalidade->addItems({AMBULATORIAL, INTERNACAO});
            cbModalidade->setEditText(TValidaCampos::DescricaoModalidade(modalidade, QString()));
            return;
        }
        db::Query q(m_dados.SQLConn,
                    QStringLiteral(" select co_modalidade from tb_modalidade  where "
                                   "co_procedimento = :proc order by co_modalidade "));
        q.bind(QStringLiteral("proc"), proc);
        q.exec();
        QString mostra;
        // A second ambulatory code, once "AMBULATORIAL" is listed, offers the internment.
        while (q.next()) {
            // Codes 01, 05 and 06 count as ambulatory. For example, codes 01 and 05 give
            // AMBULATORIAL, then INTERNACAO for 05. Code 02 alone gives INTERNACAO.
            const QString m = q.value(0).toString().trimmed();
            const bool ambulatorial =
                m == QLatin1String("01") || m == QLatin1String("05") || m == QLatin1String("06");
            if (ambulatorial && cbModalidade->findText(AMBULATORIAL) < 0) {
                cbModalidade->addItem(AMBULATORIAL);
                // Only a saved modality of "01" or "02" is shown. Otherwise the combo text stays
                // empty.
                if (modalidade == QLatin1String("01"))
                    mostra = AMBULATORIAL;
            } else if (cbModalidade->findText(INTERNACAO) < 0) {
                cbModalidade->addItem(INTERNACAO);
                if (modalidade == QLatin1String("02"))
                    mostra = INTERNACAO;
            }
        }
        cbModalidade->setEditText(mostra);
    });
    // A single option is chosen at once and focused, so the clerk does not have to pick it.
    if (cbModalidade->count() == 1) {
        cbModalidade->setCurrentIndex(0);
        cbModalidade->setEditText(cbModalidade->itemText(0));
        FocoSeguro(cbModalidade);
    }
    m_carregando = false;
}

void Tfrm_Cad_Internacao::RegraQuantidade()
{
    if (!editando())
        return;
    // Any modality other than INTERNACAO, empty included, clears the quantity, writes null and
    // opens the box. INTERNACAO fixes it at "1", which liga writes to NU_QUANTIDADE.
    if (cbModalidade->currentText() != INTERNACAO) {
        edtQuant->clear();
        grava("NU_QUANTIDADE", QString());
        aberto(edtQuant);
        FocoSeguro(edtQuant);
    } else {
        edtQuant->setText(QStringLiteral("1"));
        somenteLeitura(edtQuant);
    }
}

void Tfrm_Cad_Internacao::AjustaModalidade()
{
    if (!editando())
        return;
    // 1.
    const QString co = TValidaCampos::DescricaoModalidade(QString(), cbModalidade->currentText());
    grava("CO_MODALIDADE", co);
    // 2. An ambulatory attendance turned into an internment loses its automatic discharge.
    if (!Inclusao && ModalidadeOriginal == QLatin1String("01") && co != QLatin1String("01")) {
        // A null QVariant reaches grava as empty text, so both fields become null and the
        // attendance date is unlocked again.
        grava("DT_SAI", QVariant());
        grava("TIPO_ALTA", QVariant());
        dataAberta(DtAtendimento, true);
    }
    // 3.
    Btn_Alta->setEnabled(co == QLatin1String("02")
                         && m_dados.Cds_Internacao.value(QStringLiteral("DT_SAI")).isNull());
    // 4.
    if (co == QLatin1String("02")) {
        // The quantity is fixed at "1" for an internment, as in RegraQuantidade.
        edtQuant->setText(QStringLiteral("1"));
        somenteLeitura(edtQuant);
    } else {
        aberto(edtQuant);
    }
}

bool Tfrm_Cad_Internacao::ExisteInternacaoAberta()
{
    // Counts the patient's rows in DORV300 that have no discharge date, of any modality.
    int linhas = 0;
    guard(m_user, [&] {
        db::Query q(m_dados.SQLConn, QStringLiteral(" Select * from DORV300  where Pront = :pront"
                                                    "   and (dt_sai is null) "));
        q.bind(QStringLiteral("pront"), campo("PRONT"));
        q.exec();
        while (q.next())
            ++linhas;
    });
    // A new row counts every open row. An edited open row counts itself, so only a second open row
    // blocks it. For example, one open row blocks an insert but not an edit.
    const bool existe = Inclusao ? linhas > 0 : linhas > 1;
    if (existe)
        m_user.information(QStringLiteral("Atenção\rModalidade Internação não permitida,\rpois já "
                                          "existe internação para esse paciente.\rEntre com a "
                                          "data de saída\re logo após faça nova internação"));
    return existe;
}

// ---- Attendance: source and operator ----

void Tfrm_Cad_Internacao::operadoraAberta(bool aberta, bool esvazia)
{
    // The same four fields are opened or closed together. They are emptied only when closing with
    // esvazia, and closed fields are also disabled.
    for (QLineEdit* c : {Cod_RSO, CNPJ, COD_BENEF, DbEdtRso}) {
        if (aberta) {
            aberto(c);
        } else {
            if (esvazia)
                c->clear();
            somenteLeitura(c);
            c->setEnabled(false);
        }
    }
    BT_RSO->setEnabled(aberta);
    // The operator description is never typed. Its colour marks whether the operator fields are
    // open.
    desc_Operadora->setReadOnly(true);
    desc_Operadora->setFocusPolicy(Qt::NoFocus);
    desc_Operadora->setStyleSheet(aberta ? QStringLiteral("QLineEdit { color: grey; }")
                                         : QStringLiteral("QLineEdit { background-color: "
                                                          "#FFFFAA; color: red; }"));
}

void Tfrm_Cad_Internacao::abreCnpj()
{
    aberto(CNPJ);
}

void Tfrm_Cad_Internacao::fechaCnpj(bool esvazia)
{
    // The box is emptied only on request. The row's CNPJ_OPS follows through liga.
    if (esvazia)
        CNPJ->clear();
    somenteLeitura(CNPJ);
    CNPJ->setEnabled(false);
}

bool Tfrm_Cad_Internacao::verificaAdesao()
{
    const QString f = Cod_fonte->text().trimmed();
    if (FonteAderida(m_dados, f))
        return true;
    m_user.information(MensagemFonteSemAdesao(f, Desc_Fon_Rem->text()));
    // Clearing the code runs Cod_fonteChange's empty branch, which also clears the operator and
    // writes null to FONTE_REMU and REG_OPS.
    Cod_fonte->clear();
    Desc_Fon_Rem->clear();
    FocoSeguro(Cod_fonte);
    return false;
}

void Tfrm_Cad_Internacao::Cod_fonteChange()
{
    // Loading sets the code text with the flag raised, so no lookup or write happens then.
    if (m_carregando)
        return;
    const QString texto = Cod_fonte->text().trimmed();
    // 1.
    if (texto.isEmpty()) {
        // Text made only of blanks is cleared. That runs this handler again with empty text before
        // the rest of this branch runs.
        if (!Cod_fonte->text().isEmpty())
            Cod_fonte->clear();
        Desc_Fon_Rem->clear();
        Cod_RSO->clear();
        desc_Operadora->clear();
        grava("FONTE_REMU", QString());
        grava("REG_OPS", QString());
        return;
    }
    // 2.
    if (editando()) {
        // The typed code is written first and then replaced by the table's code when LeFonte finds
        // a row. An unknown code stays as typed.
        grava("FONTE_REMU", texto);
        try {
            if (const auto linha = LeFonte(m_dados.SQLConn, texto)) {
                grava("FONTE_REMU", linha->COD_FONTE);
                Desc_Fon_Rem->setText(linha->DESC_FONTE);
                // A source without adhesion has already been cleared by verificaAdesao, so step 3
                // must not run.
                if (!verificaAdesao())
                    return;
            }
        } catch (const db::DbError&) {
            m_user.information(QStringLiteral("Houve um erro ao realizar a consulta"));
        }
    }
    // 3.
    guard(m_user, [&] {
        Desc_Fon_Rem->setText(campo("Desc_Fon_Rem"));
        // Only source "1" keeps an operator. Any other source empties REG_OPS and its boxes.
        if (texto != QLatin1String("1")) {
            grava("REG_OPS", QString());
            desc_Operadora->clear();
            Cod_RSO->clear();
        } else {
            desc_Operadora->setText(campo("desc_Operadora"));
            Cod_RSO->setText(campo("REG_OPS"));
        }
    });
}

void Tfrm_Cad_Internacao::ajustaFonte()
{
    // Reads the source from the row and not from the box. For example, "9" closes and empties all
    // four operator fields, then reopens an empty CNPJ.
    const QString s = campo("FONTE_REMU").trimmed();
    // 1.
    if (s == QLatin1String("1")) {
        operadoraAberta(true, false);
        FocoSeguro(DbEdtRso);
    } else {
        operadoraAberta(false, true);
    }
    // 2.
    if (s == QLatin1String("6") || s == QLatin1String("9")) {
        abreCnpj();
        if (s == QLatin1String("6"))
            FocoSeguro(CNPJ);
    } else if (s != QLatin1String("1")) {
        fechaCnpj(true);
    }
}

void Tfrm_Cad_Internacao::Cod_fonteExit(QWidget* destino)
{
    // Leaving for Cancel or outside editing does not change which fields are open.
    if (!editando() || destino == btnInternacao_Cancelar)
        return;
    ajustaFonte();
}

// ---- Attendance: save and cancel ----

void Tfrm_Cad_Internacao::SalvarClick()
{
    ClientDataset& ds = m_dados.Cds_Internacao;
    if (!editando())
        return;
    guard(m_user, [&] {
        TValidaCampos valida(m_dados.SQLConn);
        valida.defineUsuario(&m_user);
        const RegraSalvar regra(valida, m_user);
        // Formats a date field as ddMMyyyy for the checks. A null or invalid date is passed as the
        // fixed string 30121899.
        const auto ddmmyyyy = [&](const char* nome) {
            const QDate d = dataDe(ds.value(QLatin1String(nome)));
            return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy"))
                               : QStringLiteral("30121899");
        };
        // 1.
        valida.Kav = edtKAV->text();
        // The picker's date, the modality code and COMPT are written before any check, so a
        // refused save leaves them in the row.
        ds.setValue(QStringLiteral("DT_INT"), valorData(DtAtendimento->date()));
        const QString modalidade =
            TValidaCampos::DescricaoModalidade(QString(), cbModalidade->currentText());
        ds.setValue(QStringLiteral("CO_MODALIDADE"),
                    modalidade.isEmpty() ? QVariant() : QVariant(modalidade));
        const QDate saida = dataDe(ds.value(QStringLiteral("DT_SAI")));
        // COMPT takes the month and year of the discharge when there is one, and otherwise of the
        // attendance date.
        ds.setValue(
            QStringLiteral("COMPT"),
            (saida.isValid() ? saida : DtAtendimento->date()).toString(QStringLiteral("MMyyyy")));
        // 2.
        valida.Pront = campo("PRONT");
        valida.DtSai = ddmmyyyy("DT_SAI");
        valida.DtInt = ddmmyyyy("DT_INT");
        // Each regra call runs one check with the widget that belongs to it. The first failing
        // check ends the save with the row still in edit state.
        if (!regra([&] { valida.ValidaDtInt(); }, DtAtendimento))
            return;
        // 3.
        valida.Proc = campo("PROC_REA");
        valida.DiagPri = campo("DIAG_PRI");
        if (!regra([&] { valida.ValidaDiagPri(QString(), MODO_ORV01); }, DIAG_PRINCIPAL))
            return;
        // 4.
        if (!edtKAV->text().isEmpty() && !KavValido(edtKAV->text())) {
            m_user.information(KAV_INVALIDO);
            aberto(edtKAV);
            FocoSeguro(edtKAV);
            return;
        }
        // 5.
        if (!RemoveEspacos(campo("DIAG_SEC")).isEmpty()) {
            valida.DiagSec = campo("DIAG_SEC");
            if (!regra([&] { valida.ValidaDiagSec(QString(), MODO_ORV01); }, DIAG_SECUNDARIO))
                return;
        }
        // 6.
        valida.RegRso = campo("REG_OPS");
        valida.CnpjOps = campo("CNPJ_OPS");
        valida.FonteRemu = campo("FONTE_REMU").trimmed();
        if (!regra([&] { valida.ValidaRegRso(MODO_ORV01); }, Cod_RSO))
            return;
        // 7.
        valida.CodBen = campo("COD_BEN");
        // The CNPJ check is run directly. Its failure is read from StatusErro, and the box is
        // reopened so that it can be corrected.
        valida.ValidaCnpjOps();
        if (valida.StatusErro == STATUS_FALHOU) {
            m_user.information(valida.Erro);
            aberto(CNPJ);
            FocoSeguro(CNPJ);
            return;
        }
        // 8.
        if (!regra([&] { valida.ValidaCodBen(); }, COD_BENEF))
            return;
        // 9.
        const bool fonteOk = regra([&] { valida.ValidaFonteRemu(MODO_ORV01); }, Cod_fonte);
        if (Cod_fonte->text().trimmed() == QLatin1String("1"))
            aberto(DbEdtRso);
        if (!fonteOk)
            return;
        // 10.
        valida.Compt = campo("COMPT");
        valida.GuiaVonn = campo("NU_VONN");
        if (!regra([&] { valida.ValidaGuiaVonn(); }, DbEdtRso))
            return;
        // 11.
        if (!regra([&] { valida.ValidaProc(QString(), MODO_ORV01); }, COD_PROC))
            return;
        // 12.
        valida.DescProc = campo("DESC_PROCE");
        if (!regra([&] { valida.ValidaDescProc(MODO_ORV01); }, COD_PROC))
            return;
        // 13.
        valida.DescModalidade = cbModalidade->currentText().trimmed();
        valida.Modalidade = modalidade;
        if (!regra([&] { valida.ValidaModalidade(MODO_ORV01); }, cbModalidade))
            return;
        // 14.
        if (modalidade == QLatin1String("02") && ExisteInternacaoAberta()) {
            FocoSeguro(cbModalidade);
            return;
        }
        // 15.
        valida.Quantidade = campo("NU_QUANTIDADE");
        if (!regra([&] { valida.ValidaQuantModalidade(); }, edtQuant))
            return;
        // 16. An ambulatory attendance is discharged on the day it happens. The overlap
        // rules also guard an internment that carries a discharge from the discharge page.
        if (modalidade == QLatin1String("01")) {
            ds.setValue(QStringLiteral("DT_SAI"), valorData(DtAtendimento->date()));
            ds.setValue(QStringLiteral("TIPO_ALTA"), QStringLiteral("18"));
        }
        // The overlap check runs only when a discharge date exists, either just set for modality
        // "01" or set on the discharge page.
        if (!ds.value(QStringLiteral("DT_SAI")).isNull()) {
            valida.Id_Internacao = campo("ID_INTERNACAO");
            // The dates are formatted again because DT_SAI may have been set just above.
            valida.DtInt = ddmmyyyy("DT_INT");
            valida.DtSai = ddmmyyyy("DT_SAI");
            if (!regra([&] { valida.ValidaDtSai(MODO_ORV01); }, nullptr))
                return;
        }
        // 17. A new row takes its identifier first; a refusal of the database keeps the
        // row and the typing, so that the clerk can correct and save again, or cancel.
        const bool novo = ds.estado() == ClientDataset::Estado::Insercao;
        // Only a row in insert state takes a new id.
        if (novo)
            ds.setValue(QStringLiteral("ID_INTERNACAO"),
                        m_dados.ProximaChave(QStringLiteral("ID_INTERNACAO")));
        // Inclusao is copied before posting, to choose what the list does afterwards.
        const bool novaLinha = Inclusao;
        if (!gravaOuContinuaEditando(m_dados, m_user, ds,
                                     QStringLiteral("O atendimento não foi gravado")))
            return;
        // 18. A card number typed for a patient who had none.
        if (!edtKAV->text().isEmpty() && !edtKAV->isReadOnly()) {
            // Runs only after the row is posted, and only when the box was open, that is, when the
            // patient had no card. It uses the chart box's text.
            db::Query q(m_dados.SQLConn,
                        QStringLiteral("UPDATE DORV200 SET KAV = :kav WHERE PRONT = :pront"));
            q.bind(QStringLiteral("kav"), edtKAV->text());
            q.bind(QStringLiteral("pront"), PRONTUARIO->text());
            q.exec();
        }
        // 19.
        mostraLista();
        // After a new row, the list is searched again with the search box's text. After an edit,
        // the current row stays selected and the grid takes focus.
        if (novaLinha) {
            FocoSeguro(NOME);
            Pesquisa();
        } else {
            selecionaLinhaAtual();
            FocoSeguro(DBGrid1);
        }
    });
}

void Tfrm_Cad_Internacao::CancelarClick()
{
    // Drops the edit or insert, then returns to the list with focus on the search box.
    guard(m_user, [&] { m_dados.CancelaRegistro(m_dados.Cds_Internacao); });
    mostraLista();
    selecionaLinhaAtual();
    FocoSeguro(NOME);
}

// ---- Patient page ----

void Tfrm_Cad_Internacao::AbrePaginaPaciente()
{
    // The unknown chart number from the attendance row is kept, so the patient page and its Cancel
    // can put it back.
    ProntuarioNovo = campo("PRONT");
    ClientDataset& p = m_dados.CDS_Pacientes;
    // If the patient insert cannot start, the attendance page stays in front.
    if (!guard(m_user, [&] {
            m_dados.NovoRegistro(p);
            p.setValue(QStringLiteral("PRONT"), ProntuarioNovo);
        }))
        return;
    mostraPagina(PaginaPaciente);
    DBEdit2->setText(ProntuarioNovo);
    // Every patient field is cleared, so nothing from an earlier registration remains.
    for (QLineEdit* c :
         {NomePaciente, Logradoro, Numero, DBEdit8, codmun, DBEdit4, Cep, DBEdit3, Dt_Nasc})
        c->clear();
    Sexo->setCurrentIndex(0);
    FocoSeguro(NomePaciente);
}

void Tfrm_Cad_Internacao::ConsultaMunicipio()
{
    // Works only while a patient row is being inserted or edited.
    if (m_dados.CDS_Pacientes.estado() != ClientDataset::Estado::Insercao
        && m_dados.CDS_Pacientes.estado() != ClientDataset::Estado::Edicao)
        return;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta,
                        {QStringLiteral("Consulta Tabela da DORV400"), CONSULTA_MUNICIPIOS,
                         QStringLiteral("mn_Nome"), QStringLiteral("mn_IBGE")});
        // Only a chosen municipality changes the code and UF boxes. Focus returns to the code
        // either way.
        const QVariant ibge = consulta.valorCampo(QStringLiteral("MN_IBGE"));
        if (ibge.isNull())
            return;
        codmun->setText(ibge.toString().trimmed());
        DBEdit4->setText(consulta.valorCampo(QStringLiteral("MN_UF")).toString());
    });
    FocoSeguro(codmun);
}

void Tfrm_Cad_Internacao::codmunExit(QWidget* destino)
{
    // A blank code, or leaving for either Cancel button, skips the check.
    if (codmun->text().trimmed().isEmpty() || destino == btnPaciente_Cancelar
        || destino == btnInternacao_Cancelar)
        return;
    std::optional<Municipio> m;
    if (!guard(m_user, [&] { m = LeMunicipio(m_dados.SQLConn, codmun->text().trimmed()); }))
        return;
    // An unknown municipality shows message 04 and keeps focus. A known one fills the UF.
    if (!m) {
        m_user.information(MensagemErro(QStringLiteral("04")));
        FocoSeguro(codmun);
        return;
    }
    DBEdit4->setText(m->MN_UF);
}

void Tfrm_Cad_Internacao::PacienteSalvarClick()
{
    ClientDataset& p = m_dados.CDS_Pacientes;
    if (p.estado() != ClientDataset::Estado::Insercao
        && p.estado() != ClientDataset::Estado::Edicao)
        return;
    guard(m_user, [&] {
        const auto mostra = [&](const QString& mensagem, QWidget* foco) {
            m_user.information(mensagem);
            FocoSeguro(foco);
        };
        TValidaCampos valida(m_dados.SQLConn);
        valida.defineUsuario(&m_user);
        const RegraSalvar regra(valida, m_user);
        const QString sexo = Sexo->currentText().left(1);
        // 1.
        if (RemoveEspacos(Cep->text()).size() <= 7)
            return mostra(MensagemErro(QStringLiteral("06")), Cep);
        // 2.
        if (p.estado() == ClientDataset::Estado::Insercao) {
            valida.Pront = ProntuarioNovo;
            if (!regra([&] { valida.ValidaPront(MODO_ORV01); }, NomePaciente))
                return;
        }
        // 3.
        valida.Nome = NomePaciente->text();
        if (!regra([&] { valida.ValidaNome(); }, NomePaciente))
            return;
        // 4.
        const QString digitos = ExtraiDigitos(Dt_Nasc->text());
        QDate nascimento;
        if (!digitos.isEmpty()) {
            // For example, "31/02/2000" gives digits "31022000", which is not a real date, so the
            // clerk is asked again. A blank box gives no digits and a null birth date.
            nascimento = QDate::fromString(digitos, QStringLiteral("ddMMyyyy"));
            if (!nascimento.isValid())
                return mostra(QStringLiteral("Data de nascimento inválida: %1\rDigite o dia, o mês "
                                             "e o ano de uma data que exista (dd/mm/aaaa).")
                                  .arg(Dt_Nasc->text()),
                              Dt_Nasc);
        }
        // 4. (the rule) to 9.
        if (!confereDadosDoPaciente(
                regra, valida, {Dt_Nasc, Logradoro, codmun, DBEdit4, Cep, Sexo, DBEdit3},
                nascimento.isValid() ? nascimento.toString(QStringLiteral("ddMMyyyy"))
                                     : QStringLiteral("30121899"),
                sexo))
            return;

        // Empty text becomes null, as in grava, but the value is always written and is not
        // compared first.
        const auto grava_ = [&](const char* nome, const QVariant& valor) {
            p.setValue(QLatin1String(nome), valor.toString().isEmpty() ? QVariant() : valor);
        };
        grava_("PRONT", ProntuarioNovo);
        grava_("NOME", NomePaciente->text());
        grava_("LOGR", Logradoro->text());
        grava_("NUMERO", Numero->text());
        grava_("COMPL", DBEdit8->text());
        grava_("COD_MUNIC", codmun->text());
        grava_("UF", DBEdit4->text());
        grava_("CEP", Cep->text());
        grava_("KAV", DBEdit3->text());
        grava_("DT_NASC", valorData(nascimento));
        grava_("SEXO", sexo);
        // If posting fails, the patient row stays in edit state and the page stays open.
        if (!gravaOuContinuaEditando(m_dados, m_user, p,
                                     QStringLiteral("O paciente não foi gravado")))
            return;
        mostraPagina(PaginaAtendimento);
        // Set again on the attendance, so that its patient's name is read now that the
        // patient exists.
        m_dados.Cds_Internacao.setValue(QStringLiteral("PRONT"), ProntuarioNovo);
        // The chart box is set again, and liga writes PRONT into the attendance row.
        PRONTUARIO->setText(ProntuarioNovo);
        atualizaDescricoes();
        FocoSeguro(PRONTUARIO);
    });
}

void Tfrm_Cad_Internacao::PacienteCancelarClick()
{
    guard(m_user, [&] { m_dados.CancelaRegistro(m_dados.CDS_Pacientes); });
    mostraPagina(PaginaAtendimento);
    // The chart number from before the patient page is put back, and liga writes it back to PRONT.
    PRONTUARIO->setText(ProntuarioNovo);
    FocoSeguro(PRONTUARIO);
}

// ---- Discharge page ----

void Tfrm_Cad_Internacao::carregaAlta()
{
    // With the flag raised, filling the boxes does not write the row or run the NR_NASC and
    // Dt_Alta handlers.
    m_carregando = true;
    DBEdit11->setText(campo("PRONT"));
    DBEdit13->setText(campo("NomePaciente"));
    // The admission date shown is the picker's, which Btn_AltaClick has just written to DT_INT.
    DT_INTERNACAO->setText(DtAtendimento->date().toString(DATA));
    Cod_Alta->setText(campo("TIPO_ALTA"));
    DIAS_UTI->setText(campo("DIAS_UTI"));
    DOC_OBITO->setText(campo("DOC_OBITO"));
    NR_NASC->setText(campo("NUM_NASC"));
    for (int i = 0; i < 5; ++i)
        NASC[i]->setText(campo(QStringLiteral("DOC_DN%1").arg(i + 1).toLatin1().constData()));
    Dt_Alta->setDate(Relogio::hoje());
    m_carregando = false;
    atualizaDescricoes();
}

void Tfrm_Cad_Internacao::Btn_AltaClick()
{
    if (!editando())
        return;
    // The picker's date is written before the page opens, so the discharge rules compare against
    // the date on screen.
    grava("DT_INT", valorData(DtAtendimento->date()));
    carregaAlta();
    mostraPagina(PaginaAlta);
    AtualizaNascidos();
    FocoSeguro(Dt_Alta);
}

void Tfrm_Cad_Internacao::ConsultaMotivo()
{
    // Only while an attendance is being edited. The chosen motive goes into Cod_Alta, and liga
    // writes TIPO_ALTA.
    if (editando())
        consultaMotivoAlta(m_dados, m_user, this, Cod_Alta);
}

void Tfrm_Cad_Internacao::AtualizaNascidos()
{
    // Any exception leaves the fields as they were and is not reported.
    try {
        // 1.
        if (MotivoDeObito(Cod_Alta->text().trimmed()))
            aberto(DOC_OBITO);
        else
            somenteLeitura(DOC_OBITO);
        // 2.
        if (ProcedimentoDeParto(campo("PROC_REA").trimmed()))
            aberto(NR_NASC);
        else
            somenteLeitura(NR_NASC);
        // 3.
        mostraNascidos(NASC, rotuloNasc, campo("NUM_NASC").trimmed());
    } catch (const std::exception&) {
    }
}

void Tfrm_Cad_Internacao::AltaSalvarClick()
{
    ClientDataset& ds = m_dados.Cds_Internacao;
    if (!editando())
        return;
    // 1.
    QDate saida;
    // A box with no digits means no discharge, so DT_SAI and COMPT become null. Text that does not
    // parse as dd/MM/yyyy, such as "32/01/2020", is refused before anything is written.
    if (!ExtraiDigitos(edtDt_Alta->text()).isEmpty()) {
        saida = QDate::fromString(edtDt_Alta->text().trimmed(), DATA);
        if (!saida.isValid()) {
            m_user.information(QStringLiteral("'%1' não é uma data válida.\rDigite a data de saída "
                                              "como dd/mm/aaaa.")
                                   .arg(edtDt_Alta->text()));
            return;
        }
    }
    guard(m_user, [&] {
        // The date and COMPT are written before the checks. A refused check leaves them in the row
        // until AltaCancelarClick clears them.
        ds.setValue(QStringLiteral("DT_SAI"), valorData(saida));
        ds.setValue(QStringLiteral("COMPT"),
                    saida.isValid() ? QVariant(saida.toString(QStringLiteral("MMyyyy")))
                                    : QVariant());
        // 2.
        TValidaCampos valida(m_dados.SQLConn);
        valida.defineUsuario(&m_user);
        const RegraSalvar regra(valida, m_user);
        // a.
        valida.NumNasc = campo("NUM_NASC");
        valida.Proc = campo("PROC_REA");
        valida.TipoAlta = campo("TIPO_ALTA");
        // The newborn documents are read from the row into the checks, together with the count,
        // procedure and motive.
        leDocumentosNascidos(valida, ds);
        if (!regra([&] { valida.ValidaNumNasc(); }, NR_NASC))
            return;
        // b.
        lePeriodoInternacao(valida, ds);
        valida.Kav = edtKAV->text();
        if (!regra([&] { valida.ValidaDtSai(MODO_ORV01); }, Dt_Alta))
            return;
        // c.
        if (!regra([&] { valida.ValidaTipoAlta(MODO_ORV01); }, Cod_Alta))
            return;
        // d.
        valida.DocObito = campo("DOC_OBITO");
        if (!regra([&] { valida.ValidaDocObito(); }, DOC_OBITO))
            return;
        // e.
        valida.DiasUti = campo("DIAS_UTI");
        if (!regra([&] { valida.ValidaDiasUti(); }, DIAS_UTI))
            return;
        // 3.
        mostraPagina(PaginaAtendimento);
        dataAberta(DtAtendimento, false);
        // The button stays enabled, so the discharge page can be opened again before saving.
        Btn_Alta->setEnabled(true);
        FocoSeguro(btnInternacao_Salvar);
    });
}

void Tfrm_Cad_Internacao::AltaCancelarClick()
{
    if (editando()) {
        // With the flag raised, clearing the boxes does not write again. DIAS_UTI and COMPT are
        // not cleared here.
        m_carregando = true;
        guard(m_user, [&] {
            ClientDataset& ds = m_dados.Cds_Internacao;
            for (const char* nome : {"DT_SAI", "TIPO_ALTA", "DOC_OBITO", "NUM_NASC", "DOC_DN1",
                                     "DOC_DN2", "DOC_DN3", "DOC_DN4", "DOC_DN5"})
                ds.setValue(QLatin1String(nome), QVariant());
        });
        for (QLineEdit* c : {edtDt_Alta, Cod_Alta, DOC_OBITO, NR_NASC})
            c->clear();
        for (QLineEdit* n : NASC)
            n->clear();
        m_carregando = false;
    }
    mostraPagina(PaginaAtendimento);
    FocoSeguro(Btn_Alta);
}
