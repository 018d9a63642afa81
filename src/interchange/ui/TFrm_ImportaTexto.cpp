/*
 * Builds the import window's three panels and drives one run at a time. Localizar puts the chosen
 * path in the list, and Executar reads it back and calls ImportaTexto with a PortaJanela whose
 * progress callback moves the bar. While a run goes on, m_executando is set and the buttons are
 * disabled. Closing the window or pressing Escape then only asks for a cancel and marks the window
 * to close, and ExecutarClick closes it once ImportaTexto has returned or thrown. The last result
 * stays in m_resultado.
 */
#include "interchange/ui/TFrm_ImportaTexto.h"

#include "interchange/ui/PortaJanela.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace interchange;

TFrm_ImportaTexto::TFrm_ImportaTexto(TDataModule1& dados, UserInteraction& user,
                                     ImportacaoTexto tipo, QWidget* parent)
    : QDialog(parent)
    , m_dados(dados)
    , m_user(user)
    , m_tipo(tipo)
{
    setWindowTitle(TituloImportacao(tipo));
    setMinimumSize(560, 260);

    QWidget* titulo = criaPainelTitulo(this, "Panel1", TituloImportacao(tipo).toUpper());

    auto* corpo = named<QWidget>(this, "Panel2");
    auto* rotulo = new QLabel(QStringLiteral("&Arquivo:"), corpo);
    LbImportaPacientes = named<QListWidget>(corpo, "LbImportaPacientes");
    LbImportaPacientes->setMaximumHeight(48);
    rotulo->setBuddy(LbImportaPacientes);
    StaticText2 = named<QLabel>(corpo, "StaticText2");
    QFont negrito = StaticText2->font();
    negrito.setBold(true);
    StaticText2->setFont(negrito);
    ProgressBar1 = named<QProgressBar>(corpo, "ProgressBar1");
    // A range of 0 to 1 at value 0 shows an empty bar until the first progress report sets the
    // real range.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    auto* corpoLayout = new QVBoxLayout(corpo);
    corpoLayout->addWidget(rotulo);
    corpoLayout->addWidget(LbImportaPacientes);
    corpoLayout->addWidget(StaticText2);
    corpoLayout->addWidget(ProgressBar1);
    corpoLayout->addStretch();

    auto* botoes = named<QWidget>(this, "Panel3");
    marcaPainel(botoes);
    BtnLocalizar = named<QPushButton>(botoes, "BtnLocalizar");
    BtnLocalizar->setText(QStringLiteral("&Localizar"));
    BtnExecutar = named<QPushButton>(botoes, "BtnExecutar");
    BtnExecutar->setText(QStringLiteral("&Executar"));
    BtnSair = named<QPushButton>(botoes, "BtnSair");
    BtnSair->setText(QStringLiteral("&Sair"));
    auto* botoesLayout = new QHBoxLayout(botoes);
    botoesLayout->addStretch();
    for (QPushButton* b : {BtnLocalizar, BtnExecutar, BtnSair}) {
        b->setAutoDefault(true);
        botoesLayout->addWidget(b);
    }
    BtnLocalizar->setDefault(true);
    empilhaPaineis(this, titulo, corpo, botoes);

    m_porta = new PortaJanela(m_user, [this](int feito, int total) {
        // qMax keeps the range at least 1, so a total of zero shows an empty bar rather than a
        // busy indicator.
        ProgressBar1->setRange(0, qMax(total, 1));
        ProgressBar1->setValue(feito);
    });

    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrm_ImportaTexto::LocalizarClick);
    connect(BtnExecutar, &QPushButton::clicked, this, &TFrm_ImportaTexto::ExecutarClick);
    connect(BtnSair, &QPushButton::clicked, this, &TFrm_ImportaTexto::SairClick);
    BtnLocalizar->setFocus();
}

TFrm_ImportaTexto::~TFrm_ImportaTexto()
{
    delete m_porta;
}

void TFrm_ImportaTexto::LocalizarClick()
{
    // The names are matched with their case here: the usual spellings of the extension.
    const QString arquivo = m_user.openFileName(
        QStringLiteral("Localizar"), QStringLiteral("Arquivos RVA  (*.TXT *.txt *.Txt)"));
    if (arquivo.isEmpty())
        return;
    LbImportaPacientes->clear();
    LbImportaPacientes->addItem(arquivo);
    // The file is chosen: Enter runs it.
    BtnExecutar->setDefault(true);
    BtnExecutar->setFocus();
}

void TFrm_ImportaTexto::ExecutarClick()
{
    // The progress report calls processEvents, so clicks can arrive during a run; this keeps a
    // second run from starting inside the first.
    if (m_executando)
        return;
    QStringList itens;
    for (int i = 0; i < LbImportaPacientes->count(); ++i)
        itens.append(LbImportaPacientes->item(i)->text());
    // The path is read back from the list; an empty list gives an empty name, which is passed to
    // ImportaTexto as it is.
    const QString arquivo = itens.join(QLatin1Char('\n')).trimmed();

    m_executando = true;
    for (QPushButton* b : {BtnLocalizar, BtnExecutar, BtnSair})
        b->setEnabled(false);
    StaticText2->setText(StatusImportacao(m_tipo));
    // Clears a cancel left by an earlier run, which would otherwise end this run at its first
    // progress report.
    m_porta->reinicia();
    m_resultado = {};
    // A failure the run does not handle itself (the connection gone) goes to the
    // application's error handler; the transaction has been given back by then.
    guard(m_user, [&] {
        try {
            m_resultado = ImportaTexto(m_dados, *m_porta, m_tipo, arquivo);
        } catch (const PortaJanela::Cancelada&) {
            m_user.information(QStringLiteral("Importação cancelada.\r")
                               + MensagemNenhumImportado());
        }
    });
    m_executando = false;
    for (QPushButton* b : {BtnLocalizar, BtnExecutar, BtnSair})
        b->setEnabled(true);
    StaticText2->clear();
    ProgressBar1->setValue(0);
    // Only the patients' window forgets its file after a run; the other windows keep it for
    // another Executar.
    if (m_tipo == ImportacaoTexto::Pacientes)
        LbImportaPacientes->clear();
    BtnLocalizar->setDefault(true);
    BtnLocalizar->setFocus();
    // A close asked for during the run was refused in closeEvent or reject; it is carried out
    // here, after the buttons are restored.
    if (m_fecharAoTerminar) {
        m_fecharAoTerminar = false;
        close();
    }
}

void TFrm_ImportaTexto::SairClick()
{
    close();
}

void TFrm_ImportaTexto::closeEvent(QCloseEvent* event)
{
    if (m_executando) {
        // The run gives everything back at its next line; then the window closes.
        m_porta->cancela();
        m_fecharAoTerminar = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches reject rather than closeEvent, so it is handled the same way: the run is
// cancelled and the window closes after it.
void TFrm_ImportaTexto::reject()
{
    if (m_executando) {
        m_porta->cancela();
        m_fecharAoTerminar = true;
        return;
    }
    QDialog::reject();
}
