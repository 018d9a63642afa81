/*
 * Builds the colour window: a title panel, a sample key panel and grid, and a button bar whose
 * Painel, Grid and Form buttons each ask escolheCor for a colour. A chosen colour goes straight
 * into the shared CoresSistema, and mostraAmostra repaints the sample from it, so the preview
 * always shows m_cores. Gravar writes m_cores to ORVCores.txt and accepts. done, reached however
 * the window closes, runs setaCor once so the colours are read back from the file.
 */
#include "shell/ui/Tfrm_Conf_Cores.h"

#include "base/Guard.h"
#include "base/PastaPrograma.h"
#include "base/UserInteraction.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Shown through m_user only after the colours file was written; the \r characters break the
// message into lines.
const QString avisoReinicio =
    QStringLiteral("Atenção:\rPara que as alterações sejam efetuadas com sucesso\ré necessário "
                   "que o sistema seja re-inicializado !");

// Changes one colour role on a copy of the widget's palette and sets the copy back, so the
// widget's other roles stay as they were.
void pinta(QWidget* w, QPalette::ColorRole papel, const QColor& cor)
{
    QPalette p = w->palette();
    p.setColor(papel, cor);
    w->setPalette(p);
}
} // namespace

Tfrm_Conf_Cores::Tfrm_Conf_Cores(CoresSistema& cores, UserInteraction& user,
                                 std::function<void()> setaCor, QWidget* parent)
    : QDialog(parent)
    , m_cores(cores)
    , m_user(user)
    , m_setaCor(std::move(setaCor))
{
    setObjectName(QStringLiteral("frm_Conf_Cores"));
    setWindowTitle(QStringLiteral("Configurações de Cores"));
    // QColorDialog::getColor returns an invalid colour when cancelled, which the click handlers
    // take as leaving the colour unchanged; tests may replace this member before clicking.
    escolheCor = [this](const QColor& atual) {
        return QColorDialog::getColor(atual, this, QStringLiteral("Cor"));
    };
    QWidget* Panel1 = criaPainelTitulo(this, "Panel1", QStringLiteral("Configurações de Cores"));

    // The sample of a registration window.
    PainelAmostra = named<QWidget>(this, "PainelAmostra");
    // Without autofill the panel would not paint the Window colour that mostraAmostra gives it.
    PainelAmostra->setAutoFillBackground(true);
    auto* chave = new QLineEdit(PainelAmostra);
    chave->setPlaceholderText(QStringLiteral("Digite o Valor da Chave"));
    auto* amostra = new QHBoxLayout(PainelAmostra);
    amostra->addWidget(new QLabel(QStringLiteral("Digite o Valor da Chave"), PainelAmostra));
    amostra->addWidget(chave, 1);
    for (const char* texto : {"Incluir", "Alterar", "Deletar", "Listar", "&Sair"})
        amostra->addWidget(new QPushButton(QString::fromUtf8(texto), PainelAmostra));

    GridAmostra = named<QTableWidget>(this, "GridAmostra");
    GridAmostra->setColumnCount(4);
    GridAmostra->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"),
                                            QStringLiteral("Endereço"), QStringLiteral("Bairro")});
    GridAmostra->setRowCount(6);
    GridAmostra->horizontalHeader()->setStretchLastSection(true);
    // The six empty rows exist only to show the grid colour and take no input.
    GridAmostra->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* Panel2 = named<QWidget>(this, "Panel2");
    marcaPainel(Panel2);
    Painel = named<QPushButton>(Panel2, "Painel");
    Painel->setText(QStringLiteral("Painel"));
    Painel->setToolTip(QStringLiteral("Muda a cor do Painel"));
    Grid = named<QPushButton>(Panel2, "Grid");
    Grid->setText(QStringLiteral("Grid"));
    Grid->setToolTip(QStringLiteral("Muda a cor do Grid"));
    Form = named<QPushButton>(Panel2, "Form");
    Form->setText(QStringLiteral("Form"));
    Form->setToolTip(QStringLiteral("Muda a cor de Fundo de Tela "));
    Gravar = named<QPushButton>(Panel2, "Gravar");
    Gravar->setText(QStringLiteral("Gravar"));
    Gravar->setToolTip(QStringLiteral("Grava Alterações"));
    auto* botoes = new QHBoxLayout(Panel2);
    botoes->addStretch();
    for (QPushButton* b : {Painel, Grid, Form, Gravar})
        botoes->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(PainelAmostra);
    layout->addWidget(GridAmostra, 1);
    layout->addWidget(Panel2);
    resize(900, 500);

    connect(Painel, &QPushButton::clicked, this, &Tfrm_Conf_Cores::PainelClick);
    connect(Grid, &QPushButton::clicked, this, &Tfrm_Conf_Cores::GridClick);
    connect(Form, &QPushButton::clicked, this, &Tfrm_Conf_Cores::FormClick);
    connect(Gravar, &QPushButton::clicked, this, &Tfrm_Conf_Cores::GravarClick);
    mostraAmostra();
}

void Tfrm_Conf_Cores::mostraAmostra()
{
    // The dialog itself must fill its background for the form colour to show behind the sample.
    setAutoFillBackground(true);
    pinta(this, QPalette::Window, m_cores.form);
    pinta(PainelAmostra, QPalette::Window, m_cores.painel);
    // Table cells are painted in the Base role, not Window, so the grid colour goes to Base.
    pinta(GridAmostra, QPalette::Base, m_cores.grade);
}

void Tfrm_Conf_Cores::showEvent(QShowEvent* event)
{
    // m_cores is shared with the main window and may have changed since construction, so the
    // sample is repainted on every show.
    cobreAreaDeTrabalho(this);
    mostraAmostra();
    QDialog::showEvent(event);
}

void Tfrm_Conf_Cores::PainelClick()
{
    // The colour dialog opens at the current colour; on cancel nothing is changed or repainted.
    // GridClick and FormClick follow the same steps for their own colour.
    const QColor cor = escolheCor(m_cores.painel);
    if (!cor.isValid())
        return;
    m_cores.painel = cor;
    mostraAmostra();
}

void Tfrm_Conf_Cores::GridClick()
{
    const QColor cor = escolheCor(m_cores.grade);
    if (!cor.isValid())
        return;
    m_cores.grade = cor;
    mostraAmostra();
}

void Tfrm_Conf_Cores::FormClick()
{
    const QColor cor = escolheCor(m_cores.form);
    if (!cor.isValid())
        return;
    m_cores.form = cor;
    mostraAmostra();
}

void Tfrm_Conf_Cores::GravarClick()
{
    // The write runs under guard, which reports a failure through m_user; only a successful write
    // shows the restart notice and accepts.
    const bool gravou = guard(m_user, [&] {
        gravaArquivoCores(arquivoPrograma(QStringLiteral("ORVCores.txt")), m_cores);
    });
    if (!gravou)
        return; // the window stays open with the choices
    m_user.error(avisoReinicio);
    // accept reaches done, whose setaCor then reads back the colours just saved, so saved choices
    // are the ones kept.
    accept();
}

void Tfrm_Conf_Cores::done(int r)
{
    // However the window closes, the colours are those of the file.
    if (!m_relida) {
        // Set before setaCor runs, so a second call to done does not read the file again.
        m_relida = true;
        if (m_setaCor)
            m_setaCor();
    }
    QDialog::done(r);
}
