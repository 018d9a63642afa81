/*
 * A selection dialog for the attendance reports of one kind, fixed at construction. Month and year
 * sit in read-only boxes moved by UpDownEdit arrows and the up and down keys; for any kind other
 * than Consolidados a chart number and a type choice are shown as well, and the discharge choice
 * appears only while the type is internment. filtro gathers these choices into a FiltroRelatorio,
 * which btnImprimirClick turns into a report and previews, or answers with a message when the
 * report comes back empty. showEvent resets the competence to the current month each time the
 * window is shown.
 */
#include "reports/ui/Tfrm_Chama_Rel.h"

#include "remittance/ui/Tfrm_Transmissao.h"
#include "reports/Preview.h"
#include "reports/RelatorioComum.h"
#include "base/Guard.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/FuncoesCampos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds one radio per item inside the group box, with ids 0..n-1 in item order, and checks the
// last one; itens must not be empty, since the last id is looked up and used directly.
QButtonGroup* radios(QGroupBox* grupo, const char* nome, const QStringList& itens)
{
    auto* botoes = new QButtonGroup(grupo);
    auto* layout = new QVBoxLayout(grupo);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], grupo);
        // Names each radio from the prefix and its id, e.g. "rdgTipo_2" for the third.
        r->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(nome)).arg(i));
        botoes->addButton(r, i);
        layout->addWidget(r);
    }
    botoes->button(int(itens.size()) - 1)->setChecked(true); // "Todos"
    return botoes;
}

} // namespace

Tfrm_Chama_Rel::Tfrm_Chama_Rel(db::Conexao& conexao, UserInteraction& user, int tipoRelatorio,
                               QWidget* parent)
    : QDialog(parent)
    , m_conexao(conexao)
    , m_user(user)
    , m_tipoRelatorio(tipoRelatorio)
{
    setObjectName(QStringLiteral("frm_Chama_Rel"));
    setWindowTitle(QStringLiteral("Relatórios do Sistema"));

    Panel1 = criaPainelTitulo(this, "Panel1", reports::TituloSelecao(tipoRelatorio));
    // The caption's leading blanks indent it from the left edge.
    Panel1->findChild<QLabel*>()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Panel2 = named<QWidget>(this, "Panel2");
    marcaPainel(Panel2);
    Label1 = named<QLabel>(Panel2, "Label1");
    Label1->setText(QStringLiteral("Mês:"));
    edtMes = named<QLineEdit>(Panel2, "edtMes");
    edtMes->setReadOnly(true);
    edtMes->setFixedWidth(32);
    edtMes->setToolTip(QStringLiteral("Setas para cima e para baixo mudam o mês"));
    Label1->setBuddy(edtMes);
    // The month runs over 1..12 and, below, the year over 2005..30000; both edits are read-only,
    // so only the arrows and the arrow keys change them.
    UpDown1 = new UpDownEdit(edtMes, 1, 12, Panel2);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    Label2 = named<QLabel>(Panel2, "Label2");
    Label2->setText(QStringLiteral("&Ano:"));
    edtAno = named<QLineEdit>(Panel2, "edtAno");
    edtAno->setReadOnly(true);
    edtAno->setFixedWidth(56);
    edtAno->setToolTip(QStringLiteral("Setas para cima e para baixo mudam o ano"));
    Label2->setBuddy(edtAno);
    UpDown2 = new UpDownEdit(edtAno, 2005, 30000, Panel2);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));

    Label3 = named<QLabel>(Panel2, "Label3");
    Label3->setText(QStringLiteral("Prontuário:"));
    edtPront = named<QLineEdit>(Panel2, "edtPront");
    edtPront->setMaxLength(12);
    edtPront->setToolTip(QStringLiteral("Vazio: todos os pacientes. <F2> abre a pesquisa"));
    Label3->setBuddy(edtPront);
    btnPront = named<QPushButton>(Panel2, "btnPront");
    btnPront->setText(QStringLiteral("..."));
    btnPront->setToolTip(QStringLiteral("Pesquisar o prontuário"));
    btnPront->setFixedWidth(28);
    btnPront->setAutoDefault(false);
    btnPront->setFocusPolicy(Qt::NoFocus); // F2 in the field opens the same search

    rdgTipo = named<QGroupBox>(Panel2, "rdgTipo");
    rdgTipo->setTitle(QStringLiteral("Tipo"));
    // filtro casts the checked id straight to TipoAtendimento, so the item order here is the order
    // of ids that cast reads: 0 internment, 1 ambulatory, 2 all.
    m_tipo = radios(rdgTipo, "rdgTipo",
                    {QStringLiteral("Somente Internação"), QStringLiteral("Somente Ambulatorial"),
                     QStringLiteral("Todos")});
    rdgFiltro = named<QGroupBox>(Panel2, "rdgFiltro");
    m_filtro =
        radios(rdgFiltro, "rdgFiltro",
               {QStringLiteral("Com alta"), QStringLiteral("Sem Alta"), QStringLiteral("Todos")});

    auto* grade = new QGridLayout(Panel2);
    grade->setContentsMargins(16, 12, 16, 12);
    auto* competencia = new QHBoxLayout;
    competencia->addWidget(edtMes);
    competencia->addWidget(UpDown1);
    competencia->addSpacing(20);
    competencia->addWidget(Label2);
    competencia->addWidget(edtAno);
    competencia->addWidget(UpDown2);
    competencia->addStretch();
    grade->addWidget(Label1, 0, 0);
    grade->addLayout(competencia, 0, 1);
    auto* pront = new QHBoxLayout;
    pront->addWidget(edtPront);
    pront->addWidget(btnPront);
    grade->addWidget(Label3, 1, 0);
    grade->addLayout(pront, 1, 1);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(rdgTipo);
    grupos->addWidget(rdgFiltro);
    grupos->addStretch();
    // The two groups take row 2 across both columns.
    grade->addLayout(grupos, 2, 0, 1, 2);
    grade->setColumnStretch(1, 1);

    Panel3 = named<QWidget>(this, "Panel3");
    marcaPainel(Panel3);
    btnImprimir = named<QPushButton>(Panel3, "btnImprimir");
    btnImprimir->setText(QStringLiteral("Imprimir"));
    btnImprimir->setDefault(true); // Enter on the choices prints
    btnFechar = named<QPushButton>(Panel3, "btnFechar");
    btnFechar->setText(QStringLiteral("Fechar"));
    btnFechar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout(Panel3);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);

    empilhaPaineis(this, Panel1, Panel2, Panel3);

    // Only the individual reports filter by patient and type.
    const bool individual = tipoRelatorio != reports::Consolidados;
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(edtPront),
                       static_cast<QWidget*>(btnPront), static_cast<QWidget*>(rdgTipo)})
        w->setVisible(individual);
    // The discharge filter starts hidden and only rdgTipoClick shows it; for Consolidados the type
    // group is hidden too, so it stays hidden.
    rdgFiltro->setVisible(false);
    // Shorter window when the chart and type rows are hidden.
    resize(620, individual ? 330 : 170);

    setTabOrder(edtMes, edtAno);
    setTabOrder(edtAno, edtPront);
    setTabOrder(edtPront, btnPront);
    // One filter serves the three edits; eventFilter tells them apart by the object it receives.
    for (QLineEdit* e : {edtMes, edtAno, edtPront})
        e->installEventFilter(this);

    // The month box is rewritten both after an arrow click and after any change of its text.
    connect(UpDown1, &UpDownEdit::clicked, this, &Tfrm_Chama_Rel::edtMesChange);
    connect(edtMes, &QLineEdit::textChanged, this, &Tfrm_Chama_Rel::edtMesChange);
    connect(m_tipo, &QButtonGroup::idClicked, this, &Tfrm_Chama_Rel::rdgTipoClick);
    connect(btnPront, &QPushButton::clicked, this, &Tfrm_Chama_Rel::btnProntClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrm_Chama_Rel::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Closing the window moves the focus out of the month field, which would run edtMesChange
// on a window already half destroyed: the arrows are cut off first.
Tfrm_Chama_Rel::~Tfrm_Chama_Rel()
{
    disconnect(UpDown1, nullptr, this, nullptr);
    disconnect(UpDown2, nullptr, this, nullptr);
}

void Tfrm_Chama_Rel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    // Runs on every show, not only the first, so reopening the window returns to the current
    // month.
    FormShow();
}

void Tfrm_Chama_Rel::FormShow()
{
    const QDate hoje = QDate::currentDate();
    UpDown2->setPosition(hoje.year());
    UpDown1->setPosition(hoje.month());
    // Rewrites the month box's text as edtMesChange does for any change.
    edtMesChange();
    edtMes->setFocus();
}

void Tfrm_Chama_Rel::edtMesChange()
{
    // The setText below emits textChanged, which is connected back to this method; the flag makes
    // that nested call return at once instead of recursing.
    if (m_formatando)
        return;
    m_formatando = true;
    edtMes->setText(CompletaZeros(edtMes->text(), 2));
    m_formatando = false;
}

void Tfrm_Chama_Rel::rdgTipoClick()
{
    const bool internacao = m_tipo->checkedId() == 0;
    if (!internacao)
        m_filtro->button(2)->setChecked(true);
    rdgFiltro->setVisible(internacao);
}

void Tfrm_Chama_Rel::btnProntClick()
{
    // The search window runs modally; a null PRONT after it closes leaves the chart box unchanged.
    guard(m_user, [this] {
        TF_ConsultaQuery consulta(m_conexao, m_user, this);
        consulta.setWindowTitle(QStringLiteral("Consulta Tabela da DORV200"));
        consulta.defineComando(QStringLiteral("select * from DORV200"));
        consulta.Chave1 = QStringLiteral("NOME");
        consulta.Chave2 = QStringLiteral("PRONT");
        consulta.exec();
        const QVariant pront = consulta.valorCampo(QStringLiteral("PRONT"));
        if (!pront.isNull())
            edtPront->setText(pront.toString());
    });
    // Runs after the guarded search, whatever its outcome, to bring the focus back to the chart
    // box.
    FocoSeguro(edtPront);
}

reports::FiltroRelatorio Tfrm_Chama_Rel::filtro() const
{
    reports::FiltroRelatorio f;
    f.tipoRelatorio = m_tipoRelatorio;
    // Month and year come from the arrows' positions, not from the boxes' text.
    f.mes = UpDown1->position();
    f.ano = UpDown2->position();
    // For Consolidados, prontuario, tipo and alta keep FiltroRelatorio's defaults; otherwise an
    // empty chart box is passed as empty, which the tooltip presents as all patients.
    if (m_tipoRelatorio != reports::Consolidados) {
        f.prontuario = edtPront->text();
        f.tipo = reports::TipoAtendimento(m_tipo->checkedId());
        f.alta = reports::FiltroAlta(m_filtro->checkedId());
    }
    return f;
}

void Tfrm_Chama_Rel::btnImprimirClick()
{
    guard(m_user, [this] {
        // A month of attendances takes a moment to read.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::optional<reports::ReportDef> definicao;
        // The catch restores the cursor before rethrowing to guard, so an exception cannot leave
        // the wait cursor on; override cursors stack, so each set needs exactly one restore on
        // every path.
        try {
            definicao = reports::RelatorioAtendimentos(m_conexao, filtro());
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // An empty result means nothing to print: a message and no preview.
        if (!definicao) {
            m_user.information(reports::MensagemSemInformacoes());
            return;
        }
        reports::preview(*definicao);
    });
}

bool Tfrm_Chama_Rel::eventFilter(QObject* objeto, QEvent* event)
{
    // Only key presses are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, event);
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    // The read-only month and year move with the arrow keys, as with their arrows.
    UpDownEdit* seta = objeto == edtMes ? UpDown1 : objeto == edtAno ? UpDown2 : nullptr;
    if (seta && (tecla == Qt::Key_Up || tecla == Qt::Key_Down)) {
        // Moves the position by one and rewrites the month box, as an arrow click would; the event
        // is consumed so the read-only edit never sees the key.
        seta->setPosition(seta->position() + (tecla == Qt::Key_Up ? 1 : -1));
        edtMesChange();
        return true;
    }
    // F2 in the chart box opens the same search as the "..." button.
    if (objeto == edtPront && tecla == Qt::Key_F2) {
        btnProntClick();
        return true;
    }
    // Return and Enter in any of the three boxes move the focus to the next child and are
    // consumed, so they do not trigger the default Imprimir button from these boxes.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(objeto, event);
}
