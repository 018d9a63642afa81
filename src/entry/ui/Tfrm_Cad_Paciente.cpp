/*
 * The patient registration window works over the dataset CDS_Pacientes. Its list page shows the
 * dataset through a grid, and its edit page is built from the table `campos`. `carregaCampos` and
 * `gravaCampos` use the same table to copy text between the dataset and the edit boxes.
 * IncluirClick and AlterarClick put the dataset into insert or edit state and open the edit page.
 * SalvarClick writes the boxes, runs its numbered checks and saves; CancelarClick discards the
 * record. Either one returns to the list, and `editando()` reads the dataset's state to tell
 * whether a record is open.
 */
#include "entry/ui/Tfrm_Cad_Paciente.h"

#include "db/DataModule1.h"
#include "db/DatasetModel.h"
#include "entry/ConsultasCadastro.h"
#include "entry/FichaPaciente.h"
#include "entry/ui/Campos.h"
#include "entry/ui/Formulario.h"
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

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using db::ClientDataset;

namespace {

// This is only a warning: both the exit of DBEdit2 and step 1 of SalvarClick show it and then
// carry on.
const QString KAV_INVALIDO = QStringLiteral("KAV inválido, favor corrigir.");

// Each entry ties one text box to its member, object name, dataset column, maximum length, label
// and hint. The constructor, `carregaCampos` and `gravaCampos` all walk this table.
struct CampoPaciente
{
    // The pointer to member lets one table fill the member in the constructor and read or write it
    // later through `this->*`.
    QLineEdit* Tfrm_Cad_Paciente::*controle;
    const char* nome;
    const char* campo;
    // This is the maximum length in characters. It also sets the box width, capped at 48
    // characters.
    int largura;
    const char* legenda;
    // An empty hint means no hint is set, since the constructor only tests the first character.
    const char* dica;
};

// The edit page's text fields, in tab order (Dt_Nasc and Sexo follow codmun; UF is last).
const CampoPaciente campos[] = {
    {&Tfrm_Cad_Paciente::Prontuario, "Prontuario", "PRONT", 12, "Prontuário",
     "Prontuário | Digite o prontuário do paciente"},
    {&Tfrm_Cad_Paciente::DBEdit2, "DBEdit2", "KAV", 15, "KAV",
     "KAV | Digite o Número do cartão de saúde do paciente ou deixe em branco caso não exista"},
    {&Tfrm_Cad_Paciente::NomePaciente, "NomePaciente", "NOME", 60, "Nome",
     "Nome do Paciente | Digite o Nome do Paciente"},
    {&Tfrm_Cad_Paciente::Logradoro, "Logradoro", "LOGR", 25, "Logradouro",
     "Logradouro | Digite o Logradouro do paciente"},
    {&Tfrm_Cad_Paciente::Numero, "Numero", "NUMERO", 5, "Número",
     "Número | Digite o número do Logradouro"},
    {&Tfrm_Cad_Paciente::DBEdit8, "DBEdit8", "COMPL", 15, "Compl.",
     "Complemento | Digite o Complemento do Logradouro"},
    {&Tfrm_Cad_Paciente::Cep, "Cep", "CEP", 8, "CEP", "CEP | Digite CEP do Logradouro"},
    {&Tfrm_Cad_Paciente::codmun, "codmun", "COD_MUNIC", 6, "Cód.Municipio",
     "Código Municipio | <F2> Consulta Tabela"},
    {&Tfrm_Cad_Paciente::DBEdit1, "DBEdit1", "UF", 2, "UF", ""},
};

// Index 0 is a blank entry. SalvarClick stores the first character of the chosen text, so
// "Masculino" becomes "M" and the blank entry becomes a single space.
const char* const itensSexo[] = {" ", "Masculino", "Feminino", "Indefinido"};

} // namespace

Tfrm_Cad_Paciente::Tfrm_Cad_Paciente(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : Tfrm_Cad_Padrao(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frm_Cad_Paciente"));
    defineTitulo(QStringLiteral("                CADASTRO DE PACIENTES"));

    ignoraEscape();
    QWidget* pagina = criaPaginas();

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(10);
    // Widths are counted in widths of the letter W. For NOME, whose length is 60, the cap of 48
    // gives a box 48 × W + 12 pixels wide.
    const int larguraLetra = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    int linha = 0;
    for (const CampoPaciente& c : campos) {
        auto* campo = named<QLineEdit>(pagina, c.nome);
        campo->setMaxLength(c.largura);
        campo->setFixedWidth(qMin(c.largura, 48) * larguraLetra + 12);
        if (*c.dica)
            defineDica(campo, QString::fromUtf8(c.dica));
        // The box is stored in the member named by the entry, so later code can reach it as
        // Prontuario, codmun and so on.
        this->*c.controle = campo;
        auto* legenda = new QLabel(QString::fromUtf8(c.legenda), pagina);
        legenda->setBuddy(campo);
        grade->addWidget(legenda, linha, 0, Qt::AlignRight);
        // The municipality box shares its grid cell with its lookup button in a horizontal row.
        // The button takes no focus, so Tab and Enter skip it.
        if (campo == codmun) {
            SpeedButton2 = named<QToolButton>(pagina, "SpeedButton2");
            SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            SpeedButton2->setToolTip(QStringLiteral("Consulta Tabela"));
            SpeedButton2->setFocusPolicy(Qt::NoFocus);
            auto* h = new QHBoxLayout;
            h->addWidget(campo);
            h->addWidget(SpeedButton2);
            h->addStretch();
            grade->addLayout(h, linha, 1);
        } else {
            grade->addWidget(campo, linha, 1, Qt::AlignLeft);
        }
        ++linha;
        // The birth date and sex rows are put right after codmun, which pushes UF, the last table
        // entry, below them. Each `linha++` moves one row down.
        if (campo == codmun) {
            Dt_Nasc = named<QLineEdit>(pagina, "Dt_Nasc");
            // The mask accepts digits only, and "_" marks the empty places. It does not check that
            // the date exists, which is left to `dataValida`.
            Dt_Nasc->setInputMask(QStringLiteral("00/00/0000;_"));
            Dt_Nasc->setFixedWidth(11 * larguraLetra);
            defineDica(Dt_Nasc, QStringLiteral("Data de Nascimento | Digite a Data de Nascimento "
                                               "do Paciente"));
            auto* lDt = new QLabel(QStringLiteral("Dt.Nascimento"), pagina);
            lDt->setBuddy(Dt_Nasc);
            grade->addWidget(lDt, linha, 0, Qt::AlignRight);
            grade->addWidget(Dt_Nasc, linha++, 1, Qt::AlignLeft);
            Sexo = named<QComboBox>(pagina, "Sexo");
            for (const char* item : itensSexo)
                Sexo->addItem(QLatin1String(item));
            Sexo->setToolTip(QStringLiteral("Escolha o sexo do paciente"));
            Sexo->setMinimumWidth(14 * larguraLetra);
            auto* lSexo = new QLabel(QStringLiteral("Sexo"), pagina);
            lSexo->setBuddy(Sexo);
            grade->addWidget(lSexo, linha, 0, Qt::AlignRight);
            grade->addWidget(Sexo, linha++, 1, Qt::AlignLeft);
        }
    }
    // Column 2 takes the spare width, so the label and field columns stay packed to the left.
    grade->setColumnStretch(2, 1);
    restringe(Prontuario, Aceita::Tudo, true);
    restringe(NomePaciente, Aceita::LetrasDigitos, true);
    restringe(Logradoro, Aceita::Tudo, true);
    restringe(DBEdit8, Aceita::Tudo, true);
    restringe(Cep, Aceita::Digitos);
    // UF is filled in from the municipality, by `codmunExit` or `ConsultaMunicipio`, and is not
    // typed.
    somenteLeitura(DBEdit1);

    std::tie(Salvar, Cancelar) =
        montaPagina(pagina, grade, nullptr, "Salvar", QStringLiteral("&Salvar"));

    // Enter moves through the edit page in this order and ends on the two buttons.
    const QList<QWidget*> ordem = {Prontuario, DBEdit2, NomePaciente, Logradoro, Numero, DBEdit8,
                                   Cep,        codmun,  Dt_Nasc,      Sexo,      Salvar, Cancelar};
    ordemComEnter(ordem);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(Incluir),
                       static_cast<QWidget*>(Alterar), static_cast<QWidget*>(Deletar),
                       static_cast<QWidget*>(Listar), static_cast<QWidget*>(Sair)})
        navegaComEnter(w, false);

    // The list.
    auto* modelo = new db::DatasetModel(m_dados.CDS_Pacientes, this);
    modelo->setColunas({{QStringLiteral("PRONT"), QStringLiteral("Prontuário")},
                        {QStringLiteral("KAV"), QString()},
                        {QStringLiteral("NOME"), QStringLiteral("Nome")},
                        {QStringLiteral("DT_NASC"), QStringLiteral("Dt.Nascimento")},
                        {QStringLiteral("SEXO"), QStringLiteral("Sexo")},
                        {QStringLiteral("LOGR"), QStringLiteral("Logradouro")},
                        {QStringLiteral("NUMERO"), QStringLiteral("Número")},
                        {QStringLiteral("COMPL"), QStringLiteral("Complemento")},
                        {QStringLiteral("COD_MUNIC"), QStringLiteral("Cód.Municipio")},
                        {QStringLiteral("UF"), QString()},
                        {QStringLiteral("CEP"), QString()}});
    defineModelo(modelo);
    acompanhaDataset(m_dados.CDS_Pacientes, [this] { return editando(); });
    ligaLista([this] { Pesquisa(); }, [this] { AlterarClick(); });
    QHeaderView* titulos = DBGrid1->horizontalHeader();
    titulos->setStretchLastSection(false);
    // There is one width for each of the 11 columns above, in the same order.
    const int larguras[] = {110, 130, 300, 100, 50, 220, 70, 130, 100, 40, 80};
    for (int c = 0; c < int(std::size(larguras)); ++c)
        titulos->resizeSection(c, larguras[c]);
    // F2 in the key box opens the patient lookup.
    aoF2(NOME, [this] { ConsultaPaciente(); });

    // Each exit handler gets the widget that takes the focus, so it can skip its check when the
    // clerk is leaving for Cancelar.
    aoSair(Prontuario, [this](QWidget* destino) { ProntuarioExit(destino); });
    aoSair(DBEdit2, [this](QWidget*) { DBEdit2Exit(); });
    aoSair(codmun, [this](QWidget* destino) { codmunExit(destino); });
    aoF2(codmun, [this] { ConsultaMunicipio(); });

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_Cad_Paciente::Pesquisa);
    connect(Incluir, &QPushButton::clicked, this, &Tfrm_Cad_Paciente::IncluirClick);
    connect(Alterar, &QPushButton::clicked, this, &Tfrm_Cad_Paciente::AlterarClick);
    connect(Deletar, &QPushButton::clicked, this, &Tfrm_Cad_Paciente::DeletarClick);
    connect(Listar, &QPushButton::clicked, this, &Tfrm_Cad_Paciente::ListarClick);
    connect(Salvar, &QPushButton::clicked, this, &Tfrm_Cad_Paciente::SalvarClick);
    connect(Cancelar, &QPushButton::clicked, this, &Tfrm_Cad_Paciente::CancelarClick);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrm_Cad_Paciente::ConsultaMunicipio);
    mostraLista();
}

// The dataset is closed even if `done` was never reached.
Tfrm_Cad_Paciente::~Tfrm_Cad_Paciente()
{
    m_dados.CDS_Pacientes.fecha();
}

// Only the edit and insert states count as an open record; any other state counts as browsing.
bool Tfrm_Cad_Paciente::editando() const
{
    const ClientDataset::Estado e = m_dados.CDS_Pacientes.estado();
    return e == ClientDataset::Estado::Edicao || e == ClientDataset::Estado::Insercao;
}

// The flag makes this setup run only on the first show. Showing the window again does not reset
// the page or the focus.
void Tfrm_Cad_Paciente::showEvent(QShowEvent* event)
{
    Tfrm_Cad_Padrao::showEvent(event);
    if (!m_ativado) {
        m_ativado = true;
        mostraLista();
        cobreAreaDeTrabalho(this);
        FocoSeguro(NOME);
    }
}

// A record that is still open is cancelled before the dataset closes, so unsaved changes are
// dropped when the window closes.
void Tfrm_Cad_Paciente::done(int resultado)
{
    if (editando())
        m_dados.CancelaRegistro(m_dados.CDS_Pacientes);
    m_dados.CDS_Pacientes.fecha();
    Tfrm_Cad_Padrao::done(resultado);
}

void Tfrm_Cad_Paciente::mostraEdicao()
{
    mostraPagina(PaginaEdicao);
    FocoSeguro(Prontuario);
}

// The key box text, with its spaces removed and in upper case, is searched against the chart
// number order. Message 34 is shown when an open dataset ends up past its last row.
void Tfrm_Cad_Paciente::Pesquisa()
{
    ClientDataset& ds = m_dados.CDS_Pacientes;
    ds.setOrdem(QStringLiteral("PRONT"));
    m_dados.PesquisaChave(ds, RemoveEspacos(NOME->text()).toUpper(), 0);
    if (ds.ativo() && ds.eof()) {
        m_user.information(MensagemErro(QStringLiteral("34")));
        FocoSeguro(NOME);
    }
    selecionaLinhaAtual();
}

// Nothing is done while a record is open, so the record under edit cannot be lost by moving the
// dataset.
void Tfrm_Cad_Paciente::posicionaEm(const QString& pront)
{
    if (editando())
        return;
    NOME->setText(pront);
    Pesquisa();
    // The search takes a short number as a prefix: the row is the one with that very number.
    guard(m_user, [&] {
        if (m_dados.CDS_Pacientes.ativo())
            m_dados.CDS_Pacientes.localiza({QStringLiteral("PRONT")}, {pront});
    });
    selecionaLinhaAtual();
    FocoSeguro(DBGrid1);
}

// A null chart number means the lookup was closed without a choice. Otherwise the chosen chart
// goes into the key box and the list is searched for it.
void Tfrm_Cad_Paciente::ConsultaPaciente()
{
    QVariant pront;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta,
                        {QStringLiteral("Consulta Tabela da DORV200"), CONSULTA_PACIENTES,
                         QStringLiteral("Nome"), QStringLiteral("Pront"), QStringLiteral("KAV")});
        pront = consulta.valorCampo(QStringLiteral("PRONT"));
    });
    if (pront.isNull())
        return; // nothing chosen
    NOME->setText(pront.toString());
    FocoSeguro(NOME);
    Pesquisa();
}

// If opening the new record fails, `guard` returns false and the window stays on the list. A new
// record starts with a blank sex and an editable chart number.
void Tfrm_Cad_Paciente::IncluirClick()
{
    if (!guard(m_user, [&] {
            m_dados.CDS_Pacientes.setOrdem(QStringLiteral("PRONT"));
            m_dados.NovoRegistro(m_dados.CDS_Pacientes);
        }))
        return;
    carregaCampos();
    Sexo->setCurrentIndex(0);
    Prontuario->setReadOnly(false);
    mostraEdicao();
}

// This refuses to run on an empty or closed list, or while a record is already open.
void Tfrm_Cad_Paciente::AlterarClick()
{
    ClientDataset& ds = m_dados.CDS_Pacientes;
    if (!ds.ativo() || ds.vazio() || editando())
        return;
    if (!guard(m_user, [&] {
            ds.setOrdem(QStringLiteral("PRONT"));
            m_dados.EditaRegistro(ds);
        }))
        return;
    carregaCampos();
    const QString sexo = ds.texto(QStringLiteral("SEXO"));
    // "M" maps to index 1 and "F" to index 2. Any other value, an empty one too, maps to
    // "Indefinido".
    Sexo->setCurrentIndex(sexo == QLatin1String("M") ? 1 : sexo == QLatin1String("F") ? 2 : 3);
    // An existing patient's chart number is read-only, and `gravaCampos` skips that column as
    // well.
    Prontuario->setReadOnly(true);
    mostraEdicao();
}

// A patient who still has attendances is not deleted. The `return` inside the lambda only leaves
// the check, and the grid selection is still refreshed afterwards.
void Tfrm_Cad_Paciente::DeletarClick()
{
    ClientDataset& ds = m_dados.CDS_Pacientes;
    if (!ds.ativo() || ds.vazio())
        return;
    guard(m_user, [&] {
        if (ContaAtendimentos(m_dados.SQLConn, ds.texto(QStringLiteral("PRONT"))) > 0) {
            m_user.MostraAviso(QStringLiteral("Atenção\r Existe atendimento efetuado para esse "
                                              "prontuário\r Exclua os atendimentos e execute "
                                              "essa operação novamente"));
            return;
        }
        if (m_user.PerguntaExclusao(QStringLiteral("Excluir Paciente"),
                                    QStringLiteral("Deseja Realmente Deletar esse Registro?")))
            m_dados.ExcluiRegistro(ds);
    });
    selecionaLinhaAtual();
}

// This previews the record sheet of the current patient.
void Tfrm_Cad_Paciente::ListarClick()
{
    ClientDataset& ds = m_dados.CDS_Pacientes;
    if (!ds.ativo() || ds.vazio())
        return;
    guard(m_user, [&] { reports::preview(FichaPaciente(LeFichaPaciente(m_dados.SQLConn, ds))); });
}

// The birth date is shown as dd/MM/yyyy. For example, 2001-07-05 is shown as "05/07/2001", and
// NULL gives an empty box.
void Tfrm_Cad_Paciente::carregaCampos()
{
    const ClientDataset& ds = m_dados.CDS_Pacientes;
    for (const CampoPaciente& c : campos)
        (this->*c.controle)->setText(ds.texto(QLatin1String(c.campo)));
    const QVariant nascimento = ds.value(QStringLiteral("DT_NASC"));
    Dt_Nasc->setText(nascimento.isNull()
                         ? QString()
                         : nascimento.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
}

void Tfrm_Cad_Paciente::gravaCampos()
{
    ClientDataset& ds = m_dados.CDS_Pacientes;
    const auto grava = [&ds](const char* campo, const QVariant& valor) {
        const QString nome = QLatin1String(campo);
        // An empty field that was empty keeps its NULL.
        if (valor.toString().isEmpty() && ds.texto(nome).isEmpty())
            return;
        // Text that is not empty is stored as it is. Emptying a field that held a value stores
        // NULL.
        ds.setValue(nome, valor.toString().isEmpty() ? QVariant() : valor);
    };
    for (const CampoPaciente& c : campos) {
        if (c.controle == &Tfrm_Cad_Paciente::Prontuario
            && ds.estado() != ClientDataset::Estado::Insercao)
            continue; // an existing patient keeps its chart number
        grava(c.campo, (this->*c.controle)->text());
    }
    // A date that is partial or does not exist turns into a NULL DT_NASC. For example, an
    // untouched mask "__/__/____" parses as invalid and gives NULL.
    const QDate nascimento = QDate::fromString(Dt_Nasc->text(), QStringLiteral("dd/MM/yyyy"));
    grava("DT_NASC",
          nascimento.isValid() ? QVariant(QDateTime(nascimento, QTime(0, 0))) : QVariant());
}

// A date box with no digits passes. "31/02/2020" has digits but fails to parse, so it shows the
// message, returns the focus to the box and returns false.
bool Tfrm_Cad_Paciente::dataValida()
{
    // The mask takes any digits: a date that is begun must be a real one.
    if (ExtraiDigitos(Dt_Nasc->text()).isEmpty()
        || QDate::fromString(Dt_Nasc->text(), QStringLiteral("dd/MM/yyyy")).isValid())
        return true;
    m_user.information(QStringLiteral("Data de nascimento inválida: %1\rDigite o dia, o mês e "
                                      "o ano de uma data que exista (dd/mm/aaaa).")
                           .arg(Dt_Nasc->text()));
    FocoSeguro(Dt_Nasc);
    return false;
}

// The boxes are written to the dataset first, so the later steps can read values such as DT_NASC
// and SEXO from it. A failing step returns from the lambda with the record still open and the
// focus on the box to correct.
void Tfrm_Cad_Paciente::SalvarClick()
{
    ClientDataset& ds = m_dados.CDS_Pacientes;
    if (!editando() || !dataValida())
        return;
    guard(m_user, [&] {
        gravaCampos();
        const bool novo = ds.estado() == ClientDataset::Estado::Insercao;
        const auto mostra = [&](const QString& mensagem, QWidget* foco) {
            m_user.information(mensagem);
            FocoSeguro(foco);
        };

        // 1. A health card number that fails its check is pointed out; the save goes on.
        if (!DBEdit2->text().isEmpty() && !KavValido(DBEdit2->text()))
            m_user.information(KAV_INVALIDO);
        // 2. The postcode against the state of the municipality (an empty one counts 0).
        if (!CepCompativelUf(DBEdit1->text(), CompletaZeros(Cep->text(), 1)))
            return mostra(MensagemErro(QStringLiteral("96")), Cep);
        // 3. The list's text, of which the one-letter field keeps the first letter.
        ds.setValue(QStringLiteral("SEXO"), Sexo->currentText().left(1));
        // 4.
        TValidaCampos valida(m_dados.SQLConn);
        valida.defineUsuario(&m_user);
        // `regra` runs one check and returns false when that check fails. The widget passed with
        // it is the one the check refers back to.
        const RegraSalvar regra(valida, m_user);
        // 5.
        if (RemoveEspacos(Cep->text()).size() != 8)
            return mostra(MensagemErro(QStringLiteral("06")), Cep);
        // 6.
        if (novo) {
            // The chart number is checked only for a new patient, which matches `gravaCampos`
            // writing it only on insert.
            valida.Pront = Prontuario->text();
            if (!regra([&] { valida.ValidaPront(MODO_ORV01); }, Prontuario))
                return;
        }
        // 7.
        valida.Nome = NomePaciente->text();
        if (!regra([&] { valida.ValidaNome(); }, NomePaciente))
            return;
        // 8. to 13.
        const QVariant nascimento = ds.value(QStringLiteral("DT_NASC"));
        // The birth date is read back from the dataset as ddMMyyyy, or passed as "30121899" when
        // DT_NASC is NULL. SEXO is read back as well, so step 3 must come before this call.
        if (!confereDadosDoPaciente(
                regra, valida, {Dt_Nasc, Logradoro, codmun, DBEdit1, Cep, Sexo, DBEdit2},
                nascimento.isNull()
                    ? QStringLiteral("30121899")
                    : nascimento.toDateTime().date().toString(QStringLiteral("ddMMyyyy")),
                ds.texto(QStringLiteral("SEXO"))))
            return;
        // 14.
        if (!gravaOuContinuaEditando(m_dados, m_user, ds,
                                     QStringLiteral("O paciente não foi gravado")))
            return;
        // After a successful save, the list is shown again and searched with the key box, so it
        // reflects the saved row.
        mostraLista();
        FocoSeguro(NOME);
        Pesquisa();
    });
}

// The search runs again even if the cancel failed, so the list matches the dataset.
void Tfrm_Cad_Paciente::CancelarClick()
{
    guard(m_user, [&] { m_dados.CancelaRegistro(m_dados.CDS_Pacientes); });
    mostraLista();
    FocoSeguro(NOME);
    Pesquisa();
}

// This works only while a record is open. A null IBGE code means nothing was chosen; otherwise the
// code and its UF are both filled in.
void Tfrm_Cad_Paciente::ConsultaMunicipio()
{
    if (!editando())
        return;
    guard(m_user, [&] {
        TF_ConsultaQuery consulta(m_dados.SQLConn, m_user, this);
        executaConsulta(consulta,
                        {QStringLiteral("Consulta Tabela da DORV400"), CONSULTA_MUNICIPIOS,
                         QStringLiteral("mn_Nome"), QStringLiteral("mn_IBGE")});
        const QVariant ibge = consulta.valorCampo(QStringLiteral("MN_IBGE"));
        if (ibge.isNull())
            return; // nothing chosen
        codmun->setText(ibge.toString());
        DBEdit1->setText(consulta.valorCampo(QStringLiteral("MN_UF")).toString());
    });
    FocoSeguro(codmun);
}

// This runs only on insert, and not when the clerk leaves for Cancelar. A chart number already on
// record shows message 02 and takes the focus back.
void Tfrm_Cad_Paciente::ProntuarioExit(QWidget* destino)
{
    if (m_dados.CDS_Pacientes.estado() != ClientDataset::Estado::Insercao || destino == Cancelar)
        return;
    guard(m_user, [&] {
        if (ProntuarioCadastrado(m_dados.SQLConn, Prontuario->text())) {
            m_user.information(MensagemErro(QStringLiteral("02")));
            FocoSeguro(Prontuario);
        }
    });
}

// This only warns; the number stays in the box.
void Tfrm_Cad_Paciente::DBEdit2Exit()
{
    if (!DBEdit2->text().isEmpty() && !KavValido(DBEdit2->text()))
        m_user.information(KAV_INVALIDO);
}

// An empty code or a move to Cancelar skips the lookup. An unknown code shows message 04 and takes
// the focus back, and a known one copies its UF.
void Tfrm_Cad_Paciente::codmunExit(QWidget* destino)
{
    if (codmun->text().isEmpty() || destino == Cancelar)
        return;
    guard(m_user, [&] {
        const auto municipio = LeMunicipio(m_dados.SQLConn, codmun->text());
        if (!municipio) {
            m_user.information(MensagemErro(QStringLiteral("04")));
            FocoSeguro(codmun);
        } else {
            DBEdit1->setText(municipio->MN_UF);
        }
    });
}
