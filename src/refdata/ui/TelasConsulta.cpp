/*
 * Builds read-only lookup screens on the common registration window. Tfrm_Cad_Referencia takes a
 * Definicao that names a TDataModule1 dataset by pointer to member, its grid columns, the search
 * order and the F2 lookup query, and each Tfrm_Cad_* subclass only passes its own table's
 * Definicao. The key box NOME is filtered so that Enter runs SpeedButton1Click, which orders the
 * dataset and runs the data module's key search with the upper-cased text. F2 runs NOMEKeyF2,
 * which opens TF_ConsultaQuery modally and copies a chosen field back into NOME.
 * TFrmConsulta_Treg_Adesao follows the same path, but lets only ASCII digits into NOME, opens its
 * dataset with parameters instead of the key search, and accepts a key of exactly seven digits or
 * an empty one.
 */
#include "refdata/ui/TelasConsulta.h"

#include "db/DataModule1.h"
#include "db/DatasetModel.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/TF_ConsultaQuery.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {

// Shared by both kinds of screen as the message when an active dataset comes back empty.
const QString NAO_LOCALIZADA = QStringLiteral("Informação não localizada!");

// Centres the cells of the columns marked centrada in a Definicao.
class DelegadoCentrado : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, so it replaces whatever alignment the base filled in from the
        // model.
        option->displayAlignment = Qt::AlignCenter;
    }
};

// Only the key box, the search button, the list and Sair work on these screens.
void desabilitaCadastro(Tfrm_Cad_Padrao* tela)
{
    // The four buttons come from Tfrm_Cad_Padrao; only their enabled state is touched, so they
    // stay visible.
    for (QPushButton* b : {tela->Incluir, tela->Alterar, tela->Deletar, tela->Listar})
        b->setEnabled(false);
}

bool ehF2(QEvent* event)
{
    // The type is checked before the cast, so the cast only ever sees a key event.
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2;
}

bool ehEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; both count.
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

// ------------------------------------------------------------------ reference tables

Tfrm_Cad_Referencia::Tfrm_Cad_Referencia(const Definicao& definicao, TDataModule1& dados,
                                         UserInteraction& user, QWidget* parent)
    : Tfrm_Cad_Padrao(parent)
    , m_def(definicao)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QLatin1String(m_def.objeto));
    defineTitulo(QString::fromUtf8(m_def.titulo));
    desabilitaCadastro(this);

    // The model wraps the dataset chosen by the Definicao and is parented to the window.
    m_modelo = new db::DatasetModel(dataset(), this);
    QList<db::DatasetModel::Coluna> colunas;
    // A null titulo falls back to the field name, e.g. {"CID10", nullptr} shows the header
    // "CID10".
    for (const Coluna& c : m_def.colunas)
        colunas.append({QLatin1String(c.campo),
                        c.titulo ? QString::fromUtf8(c.titulo) : QLatin1String(c.campo)});
    m_modelo->setColunas(colunas);
    defineModelo(m_modelo);
    // Grid column i is the i-th entry of m_def.colunas because the model received the columns in
    // that same order; each delegate is parented to DBGrid1.
    for (int i = 0; i < m_def.colunas.size(); ++i) {
        if (m_def.colunas[i].centrada)
            DBGrid1->setItemDelegateForColumn(i, new DelegadoCentrado(DBGrid1));
    }

    // Routes NOME's events through eventFilter below before the line edit handles them.
    NOME->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Cad_Referencia::SpeedButton1Click);
}

Tfrm_Cad_Referencia::~Tfrm_Cad_Referencia()
{
    // The dataset is a member of the data module reached through m_dados, not of this window, so
    // destroying the window does not close it by itself.
    dataset().fecha();
}

db::ClientDataset& Tfrm_Cad_Referencia::dataset() const
{
    // Resolves the pointer to member against the data module, so every call reaches the same
    // dataset object, e.g. CDS_CID_DKPL150 for Tfrm_Cad_CID.
    return m_dados.*(m_def.dataset);
}

void Tfrm_Cad_Referencia::showEvent(QShowEvent* event)
{
    Tfrm_Cad_Padrao::showEvent(event);
    // Runs after the base handler, so sizing and focusing happen on a window already being shown.
    cobreAreaDeTrabalho(this);
    FocoSeguro(NOME);
}

bool Tfrm_Cad_Referencia::eventFilter(QObject* objeto, QEvent* event)
{
    if (objeto == NOME) {
        if (ehF2(event)) {
            NOMEKeyF2();
            return true;
        }
        // Enter is consumed even when enterPesquisa is false, so on such a screen
        // (Tfrm_Cad_Procedimentos) Enter neither searches nor reaches the base filter.
        if (ehEnter(event)) {
            if (m_def.enterPesquisa)
                SpeedButton1Click();
            return true;
        }
    }
    // Any other object or key goes to the base window's filter unchanged.
    return Tfrm_Cad_Padrao::eventFilter(objeto, event);
}

void Tfrm_Cad_Referencia::SpeedButton1Click()
{
    guard(m_user, [this] {
        db::ClientDataset& ds = dataset();
        // The order is set again on every search, so rows come back sorted by m_def.ordem whatever
        // order the dataset had before.
        ds.setOrdem(QLatin1String(m_def.ordem));
        // The typed key is upper-cased before it reaches the key search; the text in NOME itself
        // is left as typed.
        m_dados.PesquisaChave(ds, NOME->text().toUpper(), 0);
        // Only screens with avisaVazio (here only Tfrm_Cad_Fontes_Rem) warn; the ativo() test
        // keeps an inactive dataset from being reported as not found.
        if (m_def.avisaVazio && ds.ativo() && ds.vazio())
            m_user.information(NAO_LOCALIZADA);
        // selectRow(0) is only called when a row exists.
        if (!ds.vazio()) {
            DBGrid1->resizeColumnsToContents();
            DBGrid1->selectRow(0);
        }
    });
}

void Tfrm_Cad_Referencia::NOMEKeyF2()
{
    guard(m_user, [this] {
        // The dialog lives on the stack and runs modally through exec(), so its chosen value is
        // read only after it closes.
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        consulta.setWindowTitle(QString::fromUtf8(m_def.tituloConsulta));
        consulta.defineComando(QLatin1String(m_def.sqlConsulta));
        // Chave1 and Chave2 take the Definicao's key names, e.g. CID10 and DESCR for Tfrm_Cad_CID.
        consulta.Chave1 = QLatin1String(m_def.chave1);
        consulta.Chave2 = QLatin1String(m_def.chave2);
        consulta.exec();
        const QVariant valor = consulta.valorCampo(QLatin1String(m_def.campoCopiado));
        // A null value leaves NOME as it was and runs no search.
        if (valor.isNull())
            return;
        // Only Tfrm_Cad_Procedimentos sets apara, so its copied DESCR loses leading and trailing
        // blanks.
        NOME->setText(m_def.apara ? valor.toString().trimmed() : valor.toString());
        // With pesquisaDepois false (Tfrm_Cad_Procedimentos) the copied text waits in NOME until
        // the search button is clicked, since Enter does not search there.
        if (m_def.pesquisaDepois) {
            FocoSeguro(NOME);
            SpeedButton1Click();
        }
    });
}

// CID list: RESTRSEXO and AGRAVO are centred and headed by their field names, Enter searches, an
// empty result shows no message, and F2 copies DESCR and then searches.
Tfrm_Cad_CID::Tfrm_Cad_CID(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_Cad_Referencia({"frm_Cad_CID",
                           "                CADASTRO INTERNACIONAL DE DOENÇAS",
                           &TDataModule1::CDS_CID_DKPL150,
                           {{"CID10", nullptr},
                            {"DESCR", nullptr},
                            {"RESTRSEXO", nullptr, true},
                            {"AGRAVO", nullptr, true}},
                           "CID10",
                           true,
                           false,
                           "Consulta Tabela da DKPL150",
                           "select DESCR,CID10 from DKPL150",
                           "CID10",
                           "DESCR",
                           "DESCR"},
                          dados, user, parent)
{}

// Enter does nothing here (enterPesquisa false), and the F2 choice is trimmed and copied into NOME
// without refocusing it or searching.
Tfrm_Cad_Procedimentos::Tfrm_Cad_Procedimentos(TDataModule1& dados, UserInteraction& user,
                                               QWidget* parent)
    : Tfrm_Cad_Referencia({"frm_Cad_Procedimentos",
                           "               CADASTRO DE PROCEDIMENTOS",
                           &TDataModule1::CDS_Proc_DKPL050,
                           {{"CODIGO", "Código"}, {"DESCR", "Descrição"}, {"SEXO", "Sexo"}},
                           "CODIGO",
                           false,
                           false,
                           "Consulta Tabela da DKPL050",
                           "select * from DKPL050",
                           "CODIGO",
                           "DESCR",
                           "DESCR",
                           true,
                           false},
                          dados, user, parent)
{}

Tfrm_Cad_Tipos_Alta::Tfrm_Cad_Tipos_Alta(TDataModule1& dados, UserInteraction& user,
                                         QWidget* parent)
    : Tfrm_Cad_Referencia({"frm_Cad_Tipos_Alta",
                           "               CADASTRO DE TIPOS DE ALTA",
                           &TDataModule1::CDS_Alta_DORV700,
                           {{"COD_ALTA", "Cód.Alta"}, {"DESC_ALTA", "Descrição da Alta"}},
                           "COD_ALTA",
                           true,
                           false,
                           "Consulta Tabela da DORV700",
                           "select * from DORV700",
                           "COD_ALTA",
                           "DESC_ALTA",
                           "DESC_ALTA"},
                          dados, user, parent)
{}

// The only Definicao here with avisaVazio true, so an empty search shows the not-found message.
Tfrm_Cad_Fontes_Rem::Tfrm_Cad_Fontes_Rem(TDataModule1& dados, UserInteraction& user,
                                         QWidget* parent)
    : Tfrm_Cad_Referencia(
        {"frm_Cad_Fontes_Rem",
         "                CADASTRO DE FONTES DE REMUNERAÇÃO",
         &TDataModule1::CDS_Fon_Rem_DORV600,
         {{"COD_FONTE", "Cód.Fonte"}, {"DESC_FONTE", "Descrição da Fontes remuneração"}},
         "COD_FONTE",
         true,
         true,
         "Consulta Tabela da DORV600",
         "select * from DORV600",
         "COD_FONTE",
         "DESC_FONTE",
         "DESC_FONTE"},
        dados, user, parent)
{}

Tfrm_Cad_Municipio::Tfrm_Cad_Municipio(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_Cad_Referencia({"frm_Cad_Municipio",
                           "                CADASTRO DE MUNICÍPIOS",
                           &TDataModule1::CDS_MUN_DORV400,
                           {{"MN_IBGE", "IBGE"}, {"MN_UF", "UF"}, {"MN_NOME", "NOME"}},
                           "MN_IBGE",
                           true,
                           false,
                           "Consulta Tabela da DORV400",
                           "select * from DORV400",
                           "MN_IBGE",
                           "MN_NOME",
                           "MN_NOME"},
                          dados, user, parent)
{}

Tfrm_Cad_Operadora::Tfrm_Cad_Operadora(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_Cad_Referencia({"frm_Cad_Operadora",
                           "                CADASTRO DE OPERADORA",
                           &TDataModule1::CDS_Operadora_DORV900,
                           {{"CO_OPERADO", "Código"},
                            {"NU_CNPJ", "CNPJ"},
                            {"NO_RAZAO", "Razão "},
                            {"NO_FANTASI", "Nome Fantasia"}},
                           "CO_OPERADO",
                           true,
                           false,
                           "Consulta Tabela da DORV900",
                           "select * from DORV900",
                           "CO_OPERADO",
                           "NO_RAZAO",
                           "NO_RAZAO"},
                          dados, user, parent)
{}

// ------------------------------------------------------------------ programme adhesions

namespace {

// Shown both when a non-digit key is typed and when the text changes to anything holding a
// non-digit.
const QString SOMENTE_NUMEROS =
    QStringLiteral("Somente números, ou vazio para todos os registros.");

// Accepts only '0' to '9': isDigit alone would let digits of other scripts through, e.g. U+0661 is
// a digit above '9' and is refused; an empty text passes.
bool soDigitos(const QString& texto)
{
    for (const QChar c : texto) {
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    return true;
}

} // namespace

TFrmConsulta_Treg_Adesao::TFrmConsulta_Treg_Adesao(TDataModule1& dados, UserInteraction& user,
                                                   QWidget* parent)
    : Tfrm_Cad_Padrao(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("FrmConsulta_Treg_Adesao"));
    defineTitulo(QStringLiteral("                Consulta de TREG Adesão"));
    setWindowTitle(QStringLiteral("Consultar Treg Adesao"));
    desabilitaCadastro(this);
    // Seven is the only non-empty length SpeedButton1Click accepts as a key, so NOME cannot hold
    // more.
    NOME->setMaxLength(7);

    // Unlike the reference screens, the dataset is fixed to CDS_Treg_Adesao and the model is kept
    // only through its parent.
    auto* modelo = new db::DatasetModel(m_dados.CDS_Treg_Adesao, this);
    modelo->setColunas({{QStringLiteral("NU_TREG"), QStringLiteral("TREG")},
                        {QStringLiteral("CO_REGRA"), QStringLiteral("Regra")},
                        {QStringLiteral("CMPT_INICIAL"), QStringLiteral("CMPT Inicial")},
                        {QStringLiteral("CMPT_FINAL"), QStringLiteral("CMPT Final")}});
    defineModelo(modelo);

    NOME->installEventFilter(this);
    // Checked on every text change, which covers pastes and other edits that never pass the key
    // filter.
    connect(NOME, &QLineEdit::textChanged, this, &TFrmConsulta_Treg_Adesao::NOMEChange);
    connect(SpeedButton1, &QToolButton::clicked, this,
            &TFrmConsulta_Treg_Adesao::SpeedButton1Click);
}

TFrmConsulta_Treg_Adesao::~TFrmConsulta_Treg_Adesao()
{
    m_dados.CDS_Treg_Adesao.fecha();
}

void TFrmConsulta_Treg_Adesao::showEvent(QShowEvent* event)
{
    Tfrm_Cad_Padrao::showEvent(event);
    cobreAreaDeTrabalho(this);
    FocoSeguro(NOME);
}

bool TFrmConsulta_Treg_Adesao::eventFilter(QObject* objeto, QEvent* event)
{
    // Only key presses on NOME are filtered; Enter always searches here, with no flag to turn it
    // off.
    if (objeto == NOME && event->type() == QEvent::KeyPress) {
        if (ehF2(event)) {
            NOMEKeyF2();
            return true;
        }
        if (ehEnter(event)) {
            SpeedButton1Click();
            return true;
        }
        // Digits, backspace and the clipboard's paste pass; any other character is dropped.
        auto* tecla = static_cast<QKeyEvent*>(event);
        const QString texto = tecla->text();
        // A key is refused only if it yields a printable character without Ctrl, so Backspace,
        // arrows and Ctrl+V still pass; typing "a" shows SOMENTE_NUMEROS and drops the key.
        if (!texto.isEmpty() && texto.at(0).isPrint() && !(tecla->modifiers() & Qt::ControlModifier)
            && !soDigitos(texto)) {
            m_user.information(SOMENTE_NUMEROS);
            return true;
        }
    }
    return Tfrm_Cad_Padrao::eventFilter(objeto, event);
}

void TFrmConsulta_Treg_Adesao::NOMEChange()
{
    // A paste may bring anything.
    if (!soDigitos(NOME->text())) {
        // The whole text is cleared, not just the bad characters; clearing emits textChanged again
        // with an empty text, which soDigitos accepts, so the check stops there.
        NOME->clear();
        m_user.information(SOMENTE_NUMEROS);
    }
}

void TFrmConsulta_Treg_Adesao::SpeedButton1Click()
{
    guard(m_user, [this] {
        db::ClientDataset& ds = m_dados.CDS_Treg_Adesao;
        ds.setOrdem(QStringLiteral("NU_TREG"));
        const QString chave = NOME->text().trimmed();
        // Exactly seven characters look up one TREG, e.g. "1234567"; an empty key passes "%" for
        // both parameters to list every row; "123" is refused with a message and the dataset is
        // not reopened.
        if (chave.size() == 7) {
            m_dados.AbreComParametros(ds, chave, QStringLiteral("%"));
        } else if (chave.isEmpty()) {
            m_dados.AbreComParametros(ds, QStringLiteral("%"), QStringLiteral("%"));
        } else {
            m_user.information(
                QStringLiteral("Valor inválido. Inserir o TREG correto ou vazio para todos."));
            return;
        }
        // Here the not-found message is always shown, with no flag to turn it off.
        if (ds.ativo() && ds.vazio())
            m_user.information(NAO_LOCALIZADA);
        else if (!ds.vazio()) {
            DBGrid1->resizeColumnsToContents();
            DBGrid1->selectRow(0);
        }
    });
}

void TFrmConsulta_Treg_Adesao::NOMEKeyF2()
{
    guard(m_user, [this] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        consulta.setWindowTitle(QStringLiteral("Consulta TREG Adesão"));
        consulta.defineComando(QStringLiteral("select * from TB_PROJ_SAUDE"));
        consulta.Chave1 = QStringLiteral("NU_TREG");
        consulta.exec();
        const QVariant valor = consulta.valorCampo(QStringLiteral("NU_TREG"));
        if (valor.isNull())
            return;
        // Unlike the reference screens, the copied value is never trimmed and the search always
        // follows.
        NOME->setText(valor.toString());
        FocoSeguro(NOME);
        SpeedButton1Click();
    });
}
