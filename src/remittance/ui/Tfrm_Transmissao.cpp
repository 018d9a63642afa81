/*
 * Builds the export screen and the UpDownEdit spinner that drives its month and year fields.
 * UpDownEdit keeps a clamped position and writes it back into its line edit. It steps that
 * position from the arrow buttons or the Up and Down keys, and takes it from typed digits when
 * editing finishes. Every change emits clicked. On each show, Tfrm_Transmissao sets the fields to
 * today's month and year, and edtMesChange formats the month whenever the program rather than the
 * clerk sets it. SpeedButton3Click first checks for consolidated duplicates and shows them while
 * keeping the screen open. Otherwise it closes the dialog and then either validates or exports the
 * chosen competence.
 */
#include "remittance/ui/Tfrm_Transmissao.h"

#include "db/DataModule1.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/TransmissaoRemessa.h"
#include "remittance/ui/TFrmConsolidadosDuplicados.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "validation/FuncoesCampos.h"

#include <QDate>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

UpDownEdit::UpDownEdit(QLineEdit* associado, int minimo, int maximo, QWidget* parent)
    : QWidget(parent)
    , m_associado(associado)
    , m_minimo(minimo)
    , m_maximo(maximo)
    , m_posicao(minimo)
{
    m_acima = new QToolButton(this);
    m_acima->setArrowType(Qt::UpArrow);
    m_abaixo = new QToolButton(this);
    m_abaixo->setArrowType(Qt::DownArrow);
    // The arrows are for the mouse; the keyboard moves the value with Up and Down, and Tab
    // goes from the field straight to the next one.
    for (QToolButton* b : {m_acima, m_abaixo}) {
        b->setFixedSize(18, 12);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_acima);
    layout->addWidget(m_abaixo);
    setFixedSize(18, 24);
    connect(m_acima, &QToolButton::clicked, this, [this] {
        setPosition(m_posicao + 1);
        Q_EMIT clicked();
    });
    connect(m_abaixo, &QToolButton::clicked, this, [this] {
        setPosition(m_posicao - 1);
        Q_EMIT clicked();
    });
    // The validator allows as many digits as the maximum has. The month (max 12) takes up to 2
    // digits and the year (max 30000) up to 5. Any digits are accepted; the range is enforced
    // later by setPosition.
    const int digitos = int(QString::number(maximo).size());
    associado->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digitos)), associado));
    associado->installEventFilter(this);
    // Leaving the field or pressing Enter turns the typed digits into the position, so the text is
    // rewritten clamped, and clicked is emitted.
    connect(associado, &QLineEdit::editingFinished, this, [this] {
        sincroniza();
        Q_EMIT clicked();
    });
}

void UpDownEdit::sincroniza()
{
    bool ok = false;
    // An empty or non-numeric text leaves toInt with ok false, so the current position is written
    // back unchanged.
    const int digitado = m_associado->text().trimmed().toInt(&ok);
    setPosition(ok ? digitado : m_posicao);
}

bool UpDownEdit::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == m_associado && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // The typed text is taken first so the step starts from what is visible. For example,
        // typing 7 and pressing Up gives 8, not the old position plus one. The key is consumed by
        // returning true, so the line edit never sees it.
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            sincroniza();
            setPosition(m_posicao + (tecla == Qt::Key_Up ? 1 : -1));
            m_associado->selectAll();
            Q_EMIT clicked();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void UpDownEdit::setPosition(int posicao)
{
    // Clamped to the limits: a month of 15 becomes 12, and a year of 1999 becomes 2005.
    m_posicao = qBound(m_minimo, posicao, m_maximo);
    m_associado->setText(QString::number(m_posicao)); // no thousands separator
}

Tfrm_Transmissao::Tfrm_Transmissao(TDataModule1& dados, UserInteraction& user,
                                   EstadoRemessa& estado, const CoresSistema& cores,
                                   QWidget* parent)
    : QDialog(parent)
    , pastaTrabalho(QDir::currentPath())
    , m_dados(dados)
    , m_user(user)
    , m_estado(estado)
    , m_cores(cores)
{
    setObjectName(QStringLiteral("frm_Transmissao"));
    // Frameless with a fixed size: the screen has no title bar and its own Fechar button closes
    // it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(594, 203);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(fundo);
    setAutoFillBackground(true);

    auto* topo = named<QWidget>(this, "Panel1");
    topo->setAutoFillBackground(true);
    QPalette branco = topo->palette();
    branco.setColor(QPalette::Window, Qt::white);
    topo->setPalette(branco);
    auto* icone = named<QLabel>(topo, "Image1");
    icone->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    auto* titulo = m_titulo = named<QLabel>(topo, "Label4");
    titulo->setText(QStringLiteral("GERAÇÃO DE ARQUIVO PARA ENVIO A SECRETARIA DE SAÚDE"));
    titulo->setWordWrap(true);
    QFont arial(QStringLiteral("Arial"), 16, QFont::Bold);
    titulo->setFont(arial);
    QPalette marinho = titulo->palette();
    marinho.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    titulo->setPalette(marinho);
    auto* topoLayout = new QHBoxLayout(topo);
    topoLayout->addWidget(icone);
    topoLayout->addWidget(titulo, 1);

    auto* painel = named<QWidget>(this, "Panel2");
    marcaPainel(painel);
    Label1 = named<QLabel>(painel, "Label1");
    Label1->setText(QStringLiteral("Mês:"));
    // Typed or stepped with the arrows (keys or buttons).
    edtMes = named<QLineEdit>(painel, "edtMes");
    edtMes->setFixedWidth(28);
    UpDown1 = new UpDownEdit(edtMes, 1, 12, painel);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // These starting texts are replaced by today's month and year in FormShow on every show.
    edtMes->setText(QStringLiteral("1"));
    Label2 = named<QLabel>(painel, "Label2");
    Label2->setText(QStringLiteral("&Ano:"));
    edtAno = named<QLineEdit>(painel, "edtAno");
    edtAno->setFixedWidth(50);
    Label2->setBuddy(edtAno);
    UpDown2 = new UpDownEdit(edtAno, 2005, 30000, painel);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    edtAno->setText(QStringLiteral("2007"));
    Label3 = named<QLabel>(painel, "Label3");
    Label3->setText(QStringLiteral("Exportando..."));
    Label3->hide();
    ProgressBar1 = named<QProgressBar>(painel, "ProgressBar1");
    ProgressBar1->hide();
    SpeedButton3 = named<QPushButton>(painel, "SpeedButton3");
    SpeedButton3->setText(QStringLiteral("Ok"));
    SpeedButton3->setFlat(true);
    SpeedButton2 = named<QPushButton>(painel, "SpeedButton2");
    SpeedButton2->setText(QStringLiteral("Fechar"));
    SpeedButton2->setToolTip(QStringLiteral("Fechar"));
    SpeedButton2->setFlat(true);

    auto* campos = new QHBoxLayout(painel);
    campos->addStretch();
    campos->addWidget(Label1);
    campos->addWidget(edtMes);
    campos->addWidget(UpDown1);
    campos->addSpacing(24);
    campos->addWidget(Label2);
    campos->addWidget(edtAno);
    campos->addWidget(UpDown2);
    campos->addSpacing(24);
    campos->addWidget(Label3);
    campos->addWidget(ProgressBar1);
    campos->addStretch();
    campos->addWidget(SpeedButton3);
    campos->addWidget(SpeedButton2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(topo);
    layout->addWidget(painel, 1);

    connect(UpDown1, &UpDownEdit::clicked, this, &Tfrm_Transmissao::UpDown1Click);
    // Every text change reaches edtMesChange, including those made by setPosition, so programmatic
    // steps get formatted at once.
    connect(edtMes, &QLineEdit::textChanged, this, &Tfrm_Transmissao::edtMesChange);
    connect(SpeedButton3, &QPushButton::clicked, this, &Tfrm_Transmissao::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tfrm_Transmissao::SpeedButton2Click);
}

// Closing the screen moves the focus out of the month field, which would run UpDown1Click
// on a screen already half destroyed: the arrows are cut off first.
Tfrm_Transmissao::~Tfrm_Transmissao()
{
    disconnect(UpDown1, nullptr, this, nullptr);
    disconnect(UpDown2, nullptr, this, nullptr);
}

void Tfrm_Transmissao::modoValidacao()
{
    m_validacao = true;
    setObjectName(QStringLiteral("frm_ValidaCompetencia"));
    m_titulo->setText(QStringLiteral("VALIDAÇÃO DA COMPETÊNCIA"));
    SpeedButton3->setText(QStringLiteral("Validar"));
    SpeedButton3->setToolTip(QStringLiteral("Confere todos os atendimentos da competência como "
                                            "a geração do arquivo, sem gravar nada"));
    Label3->setText(QStringLiteral("Validando..."));
}

void Tfrm_Transmissao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the available area of its own screen before filling in the date.
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    FormShow();
}

void Tfrm_Transmissao::FormShow()
{
    const QDate hoje = QDate::currentDate();
    // Year before month, each through setPosition. The month's setText then runs edtMesChange
    // through textChanged, and the explicit call below covers the case where the text did not
    // change.
    UpDown2->setPosition(hoje.year());
    UpDown1->setPosition(hoje.month());
    edtMesChange();
}

void Tfrm_Transmissao::UpDown1Click()
{
    edtMesChange();
}

void Tfrm_Transmissao::edtMesChange()
{
    // While the clerk types the field is left alone; leaving it formats it.
    if (m_formatando || edtMes->isModified())
        return;
    m_formatando = true;
    // The month text is passed through CompletaZeros with width 2; the year field is left as
    // setPosition wrote it.
    edtMes->setText(CompletaZeros(edtMes->text(), 2));
    m_formatando = false;
}

void Tfrm_Transmissao::SpeedButton3Click()
{
    // Step 1: the duplicates listing must be empty before anything runs.
    bool duplicados = false;
    // A false return from guard means the check did not finish, and the click stops there.
    if (!guard(m_user, [&] { duplicados = remittance::HaConsolidadosDuplicados(m_dados); }))
        return;
    if (duplicados) {
        m_user.information(remittance::MensagemDuplicados());
        guard(m_user, [&] {
            TFrmConsolidadosDuplicados janela(m_dados, this);
            // The duplicates window is colour-matched through aplicaCorFormulario using
            // m_cores.form.
            aplicaCorFormulario(&janela, m_cores.form); // the form colour only
            janela.setWindowModality(Qt::ApplicationModal);
            janela.exec();
        });
        return; // the export screen stays open
    }
    // Both fields are synchronized so a typed value that has not yet left its field is clamped and
    // used. edtMes then holds the text as edtMesChange formatted it.
    UpDown1->sincroniza();
    UpDown2->sincroniza();
    // Month and year are copied before accept() closes the screen, and the chosen operation then
    // runs with those copies.
    const QString mes = edtMes->text();
    const QString ano = edtAno->text();
    accept();
    guard(m_user, [&] {
        // m_validacao, set only by modoValidacao, picks validation; otherwise the export runs with
        // m_estado and pastaTrabalho.
        if (m_validacao)
            remittance::ValidaCompetencia(m_dados.SQLConn, m_user, mes, ano);
        else
            remittance::ExecutaTransmissao(m_dados.SQLConn, m_user, m_estado, mes, ano,
                                           pastaTrabalho);
    });
}

void Tfrm_Transmissao::SpeedButton2Click()
{
    reject();
}
