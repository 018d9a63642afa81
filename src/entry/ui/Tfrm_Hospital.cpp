/*
 * Edits the one establishment row of CDS_Hospital in a frameless dialog. The campos table drives
 * the form: the constructor builds one labelled line edit per entry and stores it in the member
 * the entry points to, carregaCampos copies each column into its field, and gravaCampos copies the
 * fields back. The first show re-reads the row and puts it in edit. Exit handlers check the
 * municipality, CEP and CNPJ as the clerk moves on, and BitBtn1Click repeats the required checks,
 * writes and posts the row, then accepts. Each way the dialog finishes, and the destructor, runs
 * descarta, which cancels a pending edit and closes the dataset.
 */
#include "entry/ui/Tfrm_Hospital.h"

#include "db/DataModule1.h"
#include "db/DbError.h"
#include "entry/ConsultasCadastro.h"
#include "entry/ui/Campos.h"
#include "base/AlreadyReported.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One field of the form, with the member that holds its widget, the object name, the dataset
// column, the maximum length and the label text.
struct CampoHospital
{
    // A pointer to member, so the same table can build the widgets, load them and store them
    // through this->*controle.
    QLineEdit* Tfrm_Hospital::*controle;
    const char* nome;
    const char* campo;
    // Used both as the maximum length and, capped at 48 letters, as the width. For example,
    // NOME_HOSP at 60 is drawn 48 letters wide but still accepts 60 characters.
    int largura;
    const char* legenda;
};

// The order of the entries is the order of the form rows and of loading and storing. The Tab and
// Enter order is set separately, by the ordem list in the constructor.
const CampoHospital campos[] = {
    {&Tfrm_Hospital::Razao, "Razao", "NOME_HOSP", 60, "Nome:"},
    {&Tfrm_Hospital::Endereco, "Endereco", "LOGR_HOSP", 30, "Endereço:"},
    {&Tfrm_Hospital::DBEdit5, "DBEdit5", "NUM_HOSP", 5, "Número:"},
    {&Tfrm_Hospital::CodMun, "CodMun", "MUN_HOSP", 6, "Municipio:"},
    {&Tfrm_Hospital::Bairro, "Bairro", "BAIR_HOSP", 20, "Bairro:"},
    {&Tfrm_Hospital::DBEdit9, "DBEdit9", "UF_HOSP", 2, "UF:"},
    {&Tfrm_Hospital::cep, "cep", "CEP_HOSP", 8, "CEP:"},
    {&Tfrm_Hospital::DBEdit1, "DBEdit1", "CGC_HOSP", 14, "CNPJ:"},
    {&Tfrm_Hospital::treg, "treg", "COD_TREG", 7, "TREG:"},
};

// The checks compare this result, not the raw text, for emptiness and length.
QString semEspacos(const QLineEdit* campo)
{
    return RemoveEspacos(campo->text());
}

} // namespace

Tfrm_Hospital::Tfrm_Hospital(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Hospital"));
    setWindowTitle(QStringLiteral("CADASTRO DE ESTABELECIMENTO DE SAÚDE"));
    Panel1 = criaPainelTitulo(
        this, "Panel1", QStringLiteral("               CADASTRO DE ESTABELECIMENTO DE SAÚDE"));

    auto* corpo = named<QWidget>(this, "Panel2");
    auto* formulario = new QFormLayout;
    formulario->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formulario->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The width of a 'W' is the unit for field widths, so a field of n letters fits n of the
    // widest common character.
    const int larguraLetra = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    for (const CampoHospital& c : campos) {
        auto* campo = named<QLineEdit>(corpo, c.nome);
        campo->setMaxLength(c.largura);
        // For example, UF_HOSP (2) gets 2 letter widths plus 12 pixels of frame, and COD_TREG (7)
        // gets 7 plus 12.
        campo->setFixedWidth(qMin(c.largura, 48) * larguraLetra + 12);
        // The member is assigned before the comparison below, so `campo == CodMun` is true only on
        // the CodMun entry itself.
        this->*c.controle = campo;
        auto* legenda = new QLabel(QString::fromUtf8(c.legenda), corpo);
        legenda->setBuddy(campo);
        // The municipality row alone gets the lookup button beside its field, in a row layout of
        // its own.
        if (campo == CodMun) {
            btnBuscarMunicipio = named<QToolButton>(corpo, "btnBuscarMunicipio");
            btnBuscarMunicipio->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            btnBuscarMunicipio->setToolTip(QStringLiteral("Consulta Tabela de Municípios"));
            // Out of the Enter path; the checks send the clerk here, and Enter opens it.
            btnBuscarMunicipio->setFocusPolicy(Qt::ClickFocus);
            auto* linha = new QHBoxLayout;
            linha->addWidget(campo);
            linha->addWidget(btnBuscarMunicipio);
            linha->addStretch();
            formulario->addRow(legenda, linha);
        } else {
            formulario->addRow(legenda, campo);
        }
    }
    restringe(Razao, Aceita::Letras, true);
    restringe(Endereco, Aceita::Letras, true);
    restringe(Bairro, Aceita::Letras, true);
    restringe(cep, Aceita::Digitos);
    // The UF is only filled from the municipality, by the lookup or by leaving CodMun, never
    // typed.
    somenteLeitura(DBEdit9);

    BitBtn1 = named<QPushButton>(corpo, "BitBtn1");
    BitBtn1->setText(QStringLiteral("&Salvar"));
    BitBtn1->setToolTip(QStringLiteral("Salva Alterações"));
    Cancelar = named<QPushButton>(corpo, "Cancelar");
    Cancelar->setText(QStringLiteral("&Cancelar"));
    Cancelar->setToolTip(QStringLiteral("Cancela Alterações"));
    // With auto-default off, Enter in a field does not press Save or Cancel; navegaComEnter
    // decides what Enter does.
    for (QPushButton* b : {BitBtn1, Cancelar})
        b->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(Cancelar);

    auto* corpoLayout = new QVBoxLayout(corpo);
    corpoLayout->setContentsMargins(24, 18, 24, 18);
    corpoLayout->addLayout(formulario);
    corpoLayout->addStretch();
    corpoLayout->addLayout(botoes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(corpo, 1);
    resize(1016, 680);

    // DBEdit9 and the lookup button are left out of this list, so Tab and Enter pass over them.
    const QList<QWidget*> ordem = {Razao, Endereco, DBEdit5, CodMun,  Bairro,
                                   cep,   DBEdit1,  treg,    BitBtn1, Cancelar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : ordem)
        navegaComEnter(w);
    navegaComEnter(btnBuscarMunicipio, false);

    aoF2(CodMun, [this] { ConsultaMunicipio(); });
    aoSair(CodMun, [this](QWidget*) { CodMunExit(); });
    aoEntrar(cep, [this] { cepEnter(); });
    aoSair(cep, [this](QWidget*) { cepExit(); });
    aoSair(DBEdit1, [this](QWidget* destino) { DBEdit1Exit(destino); });
    connect(btnBuscarMunicipio, &QToolButton::clicked, this, &Tfrm_Hospital::ConsultaMunicipio);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Hospital::BitBtn1Click);
    connect(Cancelar, &QPushButton::clicked, this, &Tfrm_Hospital::CancelarClick);
    // finished is emitted on accept, on reject and when the window is closed. After a successful
    // save, descarta finds no pending edit unless the dataset is still in one, and then closes the
    // dataset.
    connect(this, &QDialog::finished, this, [this] { descarta(); });
}

// Covers a dialog that is destroyed without having finished; descarta checks the state before
// cancelling.
Tfrm_Hospital::~Tfrm_Hospital()
{
    descarta();
}

// m_ativado makes the row load and the resize to the work area happen on the first show only, not
// each time the dialog is shown again.
void Tfrm_Hospital::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_ativado) {
        m_ativado = true;
        cobreAreaDeTrabalho(this);
        FormActivate();
    }
}

// Closing the dataset first makes EditaRegistro read the row afresh rather than keep what an
// earlier opening left. The focus moves to Razao even when the guarded block failed.
void Tfrm_Hospital::FormActivate()
{
    guard(m_user, [&] {
        m_dados.CDS_Hospital.fecha(); // read the row as it is now
        m_dados.EditaRegistro(m_dados.CDS_Hospital);
        carregaCampos();
    });
    FocoSeguro(Razao);
}

// Each field receives the text of its column, as CDS_Hospital.texto returns it for the current
// row.
void Tfrm_Hospital::carregaCampos()
{
    for (const CampoHospital& c : campos)
        (this->*c.controle)->setText(m_dados.CDS_Hospital.texto(QLatin1String(c.campo)));
}

// The row is put back in edit when it is in neither edit nor insert, so a save that follows a
// failed post still has a row to write. For a field that is empty now but held "12345" before, the
// column is set to NULL (an empty QVariant) rather than to an empty string.
void Tfrm_Hospital::gravaCampos()
{
    db::ClientDataset& ds = m_dados.CDS_Hospital;
    if (ds.estado() != db::ClientDataset::Estado::Edicao
        && ds.estado() != db::ClientDataset::Estado::Insercao)
        m_dados.EditaRegistro(ds);
    for (const CampoHospital& c : campos) {
        const QString texto = (this->*c.controle)->text();
        const QVariant atual = ds.value(QLatin1String(c.campo));
        // An empty field that was empty keeps its NULL.
        if (texto.isEmpty() && atual.toString().isEmpty())
            continue;
        ds.setValue(QLatin1String(c.campo), texto.isEmpty() ? QVariant() : QVariant(texto));
    }
}

// Only an edit or an insert in progress is cancelled; the dataset is closed in every case.
void Tfrm_Hospital::descarta()
{
    db::ClientDataset& ds = m_dados.CDS_Hospital;
    if (ds.estado() == db::ClientDataset::Estado::Edicao
        || ds.estado() == db::ClientDataset::Estado::Insercao)
        m_dados.CancelaRegistro(ds);
    ds.fecha();
}

// Shows the text of the message code, followed by the suffix, then moves the focus to the field at
// fault. It always returns false.
bool Tfrm_Hospital::falha(const char* codigo, QWidget* foco, const QString& sufixo)
{
    m_user.information(MensagemErro(QLatin1String(codigo)) + sufixo);
    FocoSeguro(foco);
    return false;
}

// Opens the municipality query keyed on name and IBGE code. A null MN_IBGE after exec means no row
// was taken, and the fields are left as they were; otherwise CodMun gets the code and the UF gets
// its state. The focus returns to CodMun in both cases.
void Tfrm_Hospital::ConsultaMunicipio()
{
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        consulta.setWindowTitle(QStringLiteral("Consulta Tabela da DORV400"));
        consulta.defineComando(CONSULTA_MUNICIPIOS);
        consulta.Chave1 = QStringLiteral("mn_Nome");
        consulta.Chave2 = QStringLiteral("mn_IBGE");
        consulta.exec();
        const QVariant ibge = consulta.valorCampo(QStringLiteral("MN_IBGE"));
        if (ibge.isNull())
            return; // nothing chosen
        CodMun->setText(ibge.toString());
        DBEdit9->setText(consulta.valorCampo(QStringLiteral("MN_UF")).toString());
    });
    FocoSeguro(CodMun);
}

// An empty code is not looked up, so the clerk can pass over the field. For an unknown code the UF
// is cleared before message 04 is shown, so a UF from an earlier code never stays beside a code
// that does not exist.
void Tfrm_Hospital::CodMunExit()
{
    if (CodMun->text().isEmpty())
        return;
    guard(m_user, [&] {
        const auto municipio = LeMunicipio(m_dados.SQLConn, CodMun->text());
        DBEdit9->setText(municipio ? municipio->MN_UF : QString());
        if (!municipio)
            falha("04", CodMun);
    });
}

// Entering the CEP with no UF shows message 95 and sends the clerk to the lookup button, because
// the CEP is checked against the UF.
void Tfrm_Hospital::cepEnter()
{
    if (DBEdit9->text().isEmpty()) {
        m_user.information(MensagemErro(QStringLiteral("95")));
        FocoSeguro(btnBuscarMunicipio);
    }
}

// The three checks are independent and each one runs. A failing UF check sends the focus to the
// lookup button, and a failed compatibility check shows message 96 and leaves the focus there too.
void Tfrm_Hospital::cepExit()
{
    if (DBEdit9->text().isEmpty())
        FocoSeguro(btnBuscarMunicipio);
    if (semEspacos(cep).isEmpty())
        m_user.information(MensagemErro(QStringLiteral("06")));
    if (!CepCompativelUf(DBEdit9->text(), CompletaZeros(cep->text(), 1)))
        falha("96", btnBuscarMunicipio);
}

// Leaving toward Cancelar skips the check so the clerk can always cancel, and an empty CNPJ is
// accepted. Save does not check the CNPJ again.
void Tfrm_Hospital::DBEdit1Exit(QWidget* destino)
{
    if (destino == Cancelar)
        return;
    const QString cnpj = semEspacos(DBEdit1);
    if (cnpj.isEmpty())
        return;
    bool valido = false;
    try {
        valido = CnpjValido(cnpj);
    } catch (const ErroConversao&) {
        valido = false; // a character that is not a digit, "/", "-" or "."
    }
    if (!valido)
        falha("28", DBEdit1);
}

// The checks run in the order of the form and stop at the first failure, which shows its message
// and puts the focus on that field. For example, a CEP of 7 characters fails with 06 even when the
// name and the address are filled.
void Tfrm_Hospital::BitBtn1Click()
{
    if (semEspacos(Razao).isEmpty()) {
        falha("59", Razao, QStringLiteral(" - Nome do Hospital"));
        return;
    }
    if (semEspacos(Endereco).isEmpty()) {
        falha("03", Endereco);
        return;
    }
    if (semEspacos(cep).size() < 8) {
        falha("06", cep);
        return;
    }
    if (semEspacos(CodMun).isEmpty()) {
        falha("04", CodMun);
        return;
    }
    if (semEspacos(Bairro).isEmpty()) {
        falha("59", Bairro);
        return;
    }
    if (!CepCompativelUf(DBEdit9->text(), CompletaZeros(cep->text(), 1))) {
        falha("90", cep);
        return;
    }
    // A blank TREG, one that TregValido refuses, and one that cannot be converted all end in
    // message 60.
    bool tregValido = false;
    try {
        tregValido = !semEspacos(treg).isEmpty() && TregValido(treg->text());
    } catch (const ErroConversao&) {
        tregValido = false; // not a whole number
    }
    if (!tregValido) {
        falha("60", treg);
        return;
    }
    // Storing the fields and posting the row share one handler, so a refusal from either one keeps
    // the dialog open.
    try {
        gravaCampos();
        m_dados.GravaRegistro(m_dados.CDS_Hospital);
    } catch (const db::DbError& e) {
        // What was typed stays on the form and the row stays in edit: the clerk can
        // correct it and save again, or cancel.
        m_user.information(
            QStringLiteral("O estabelecimento não foi gravado: o banco de dados recusou a "
                           "gravação.\rVerifique os dados e salve de novo, ou cancele.\r\r"
                           "Detalhe: ")
            + e.text());
        guard(m_user, [&] { m_dados.EditaRegistro(m_dados.CDS_Hospital); });
        return;
    }
    // accept finishes the dialog, and the finished connection then runs descarta.
    accept();
}

// reject also emits finished, so descarta cancels the edit without writing anything.
void Tfrm_Hospital::CancelarClick()
{
    reject();
}
