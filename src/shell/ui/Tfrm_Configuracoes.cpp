/*
 * Builds the database configuration window: host, database path, user and password fields over a
 * button bar. preenche fills the fields from the parameters the open connection holds. Editing a
 * field or choosing a file enables Salvar. SalvarClick builds a new parameter list from the
 * fields, tests it with a connection of its own and only then writes ORVA.INI and reopens the data
 * module's connection. MudaCor hands off to the colour window through the abreCores callback.
 */
#include "shell/ui/Tfrm_Configuracoes.h"

#include "db/Conexao.h"
#include "db/DataModule1.h"
#include "db/DbError.h"
#include "base/Guard.h"
#include "base/PastaPrograma.h"
#include "shell/ServicosShell.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shown only after ORVA.INI has been written with a list that connected.
const QString avisoReinicio =
    QStringLiteral("Atenção:\rPara que as alterações sejam efetuadas com sucesso\ré necessário "
                   "que o sistema seja re-inicializado !");
}

Tfrm_Configuracoes::Tfrm_Configuracoes(TDataModule1& dados, UserInteraction& user,
                                       std::function<void()> abreCores, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
    , m_abreCores(std::move(abreCores))
{
    setObjectName(QStringLiteral("frm_Configuracoes"));
    setWindowTitle(QStringLiteral("Configurações"));
    QWidget* Panel1 =
        criaPainelTitulo(this, "Panel1", QStringLiteral("CONFIGURAÇÕES DO BANCO DE DADOS"));

    Computador = named<QLineEdit>(this, "Computador");
    BANCODADOS = named<QLineEdit>(this, "BANCODADOS");
    USUARIO = named<QLineEdit>(this, "USUARIO");
    SENHA = named<QLineEdit>(this, "SENHA");
    SENHA->setEchoMode(QLineEdit::Password);
    SENHA->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    BtnProcura = named<QPushButton>(this, "BtnProcura");
    BtnProcura->setText(QStringLiteral("..."));
    BtnProcura->setToolTip(QStringLiteral("Procura o arquivo do banco de dados"));
    BtnProcura->setFixedWidth(32);

    auto* caminho = new QHBoxLayout;
    caminho->addWidget(BANCODADOS, 1);
    caminho->addWidget(BtnProcura);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Computador:"), Computador);
    campos->addRow(QStringLiteral("Banco de Dados:"), caminho);
    campos->addRow(QStringLiteral("Usuário:"), USUARIO);
    campos->addRow(QStringLiteral("Senha:"), SENHA);
    auto* quadro = new QWidget(this);
    quadro->setLayout(campos);
    // Wide enough to show a whole database path.
    quadro->setMinimumWidth(640);
    quadro->setMaximumWidth(720);

    auto* Panel2 = named<QWidget>(this, "Panel2");
    marcaPainel(Panel2);
    Salvar = named<QPushButton>(Panel2, "Salvar");
    Salvar->setText(QStringLiteral("&Salvar"));
    Salvar->setToolTip(QStringLiteral("Salva Alterações"));
    // Starts disabled, since nothing differs from the connection until a field is edited or a file
    // is chosen.
    Salvar->setEnabled(false);
    MudaCor = named<QPushButton>(Panel2, "MudaCor");
    MudaCor->setText(QStringLiteral("Muda cor do formulário"));
    Sair = named<QPushButton>(Panel2, "Sair");
    Sair->setText(QStringLiteral("&Sair"));
    auto* botoes = new QHBoxLayout(Panel2);
    botoes->addStretch();
    botoes->addWidget(Salvar);
    botoes->addWidget(MudaCor);
    botoes->addWidget(Sair);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addSpacing(24);
    layout->addWidget(quadro, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(Panel2);
    resize(900, 500);

    // Enter goes to the next field; no button answers it, so it never opens the file
    // choice or closes the window.
    for (QPushButton* b : {BtnProcura, Salvar, MudaCor, Sair})
        b->setAutoDefault(false);
    for (QLineEdit* campo : {Computador, BANCODADOS, USUARIO, SENHA})
        connect(campo, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });

    // Any change to a field can be saved.
    for (QLineEdit* campo : {Computador, BANCODADOS, USUARIO, SENHA})
        connect(campo, &QLineEdit::textEdited, this, [this] { Salvar->setEnabled(true); });

    connect(BtnProcura, &QPushButton::clicked, this, &Tfrm_Configuracoes::BtnProcuraClick);
    connect(Salvar, &QPushButton::clicked, this, &Tfrm_Configuracoes::SalvarClick);
    // guard reports an exception from opening the colour window and keeps this one open; with no
    // callback the button does nothing.
    connect(MudaCor, &QPushButton::clicked, this, [this] {
        if (m_abreCores)
            guard(m_user, m_abreCores);
    });
    // Leaves without saving; the fields are refilled from the connection the next time the window
    // is shown.
    connect(Sair, &QPushButton::clicked, this, &QDialog::reject);
    preenche();
}

void Tfrm_Configuracoes::preenche()
{
    // The fields show the parameters the connection holds, not what is in the file; the Database
    // value is split by divideDatabase into the host and the path shown in two fields.
    const db::ParametrosConexao& p = m_dados.SQLConn.parametros();
    const auto [host, caminho] = divideDatabase(p.valor(QStringLiteral("Database")));
    Computador->setText(host);
    BANCODADOS->setText(caminho);
    USUARIO->setText(p.valor(QStringLiteral("User_Name")));
    SENHA->setText(p.valor(QStringLiteral("Password")));
}

void Tfrm_Configuracoes::showEvent(QShowEvent* event)
{
    cobreAreaDeTrabalho(this);
    // Refilled on every show, so edits left unsaved in an earlier showing are discarded.
    preenche();
    QDialog::showEvent(event);
}

void Tfrm_Configuracoes::BtnProcuraClick()
{
    const QString arquivo = m_user.openFileName(
        QStringLiteral("Banco de Dados"),
        QStringLiteral("Banco de dados (*.FDB *.fdb *.GDB *.gdb);;Todos os arquivos (*)"));
    // Nothing chosen leaves the path and Salvar as they were.
    if (arquivo.isEmpty())
        return;
    BANCODADOS->setText(arquivo);
    // setText does not emit textEdited, so Salvar has to be enabled here by hand.
    Salvar->setEnabled(true);
}

void Tfrm_Configuracoes::SalvarClick()
{
    guard(m_user, [&] {
        // Host and path are trimmed of surrounding spaces, while user and password go exactly as
        // typed; the list is built from the current parameters and these four values.
        const db::ParametrosConexao novos =
            parametrosAlterados(m_dados.SQLConn.parametros(), Computador->text().trimmed(),
                                BANCODADOS->text().trimmed(), USUARIO->text(), SENHA->text());
        // Only a list that connects replaces ORVA.INI: a wrong one would lock the program out
        // of its database at the next start.
        try {
            db::Conexao teste;
            // Opening a connection with the new list is the test; a DbError is reported here,
            // while any other exception reaches guard, and in both cases nothing is written.
            teste.abre(novos);
        } catch (const db::DbError& e) {
            m_user.MostraErro(QStringLiteral("Não foi possível conectar ao banco de dados com "
                                             "estes dados; as configurações não foram salvas "
                                             "(ORVA.INI continua como estava).\r\r")
                              + e.text());
            // Returns from the lambda only, ending the save with ORVA.INI unchanged.
            return;
        }
        novos.salva(arquivoPrograma(QStringLiteral("ORVA.INI")));
        m_user.error(avisoReinicio);
        // The file is written before AbreConexao, so if reopening fails and guard reports it, the
        // tested list is still saved.
        m_dados.AbreConexao();
    });
}
