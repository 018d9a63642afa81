/*
 * Builds the main window: a menu bar from a table of entries, a tool panel of coloured buttons, an
 * eight-panel status bar and a painted background. Menu entries and buttons only fire named
 * commands. defineComando registers the callable for a name and executa runs it, while m_gatilhos
 * lists each name's triggers. corridaMudou uses that list to enable only triggers whose command is
 * registered, and during a long run only the leaving ones. Showing, activation, a one-second timer
 * and closing drive colours, the duplicates check, status texts and the exit question.
 */
#include "shell/ui/MainWindow.h"

#include "db/DataModule1.h"
#include "remittance/TransmissaoRemessa.h"
#include "shell/Aplicacao.h"
#include "shell/Corrida.h"
#include "shell/Formatos.h"
#include "base/Guard.h"
#include "base/PastaPrograma.h"
#include "shell/ServicosShell.h"
#include "base/UserInteraction.h"
#include "shell/ui/IconesSistema.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/Named.h"
#include "shell/ui/Tfrm_Conf_Cores.h"
#include "shell/ui/Tfrm_Configuracoes.h"
#include "shell/ui/TfrmAjuda.h"
#include "shell/ui/TfrmSobre.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Dynamic property holding each menu action's tag, read by tag() and AplicaEdicao.
const char* const propriedadeTag = "Tag";

// Status tip of the main window. The timer walks up to the window, so hovering a spot with no hint
// of its own shows this text.
const QString dicaJanela =
    QStringLiteral("ORVA01 - Registro dos atendimentos e remessa mensal à Secretaria da Saúde");

// The working area behind the windows: the form colour with the program's name.
class FundoPrincipal : public QWidget
{
public:
    explicit FundoPrincipal(QWidget* parent)
        : QWidget(parent)
    {
        // This is the object name SetaCor looks up to recolour the background.
        setObjectName(QStringLiteral("Fundo"));
    }
    void defineCor(const QColor& cor)
    {
        m_cor = cor;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A vertical gradient runs from a lighter shade of the form colour at the top to a darker
        // one at the bottom.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_cor.lighter(112));
        g.setColorAt(1, m_cor.darker(115));
        p.fillRect(rect(), g);
        QFont titulo = font();
        titulo.setPointSize(48);
        titulo.setBold(true);
        QFont sub = font();
        sub.setPointSize(14);
        const QString legenda = QStringLiteral("Registro de Atendimentos e Remessa Mensal\nVersão ")
                                + QLatin1String(VersaoSistema);
        // The name above its caption, the two centred together whatever the fonts' sizes.
        const int alturaTitulo = QFontMetrics(titulo).height();
        // The caption is measured within the widget's own rect, so both of its lines count.
        const int alturaLegenda =
            QFontMetrics(sub).boundingRect(rect(), Qt::AlignCenter, legenda).height();
        // Example: a height of 600 with a 70-pixel title and a 40-pixel caption gives a top of
        // 245, which centres the pair as one block.
        const int topo = (height() - alturaTitulo - alturaLegenda) / 2;
        const QRect areaTitulo(0, topo, width(), alturaTitulo);
        p.setFont(titulo);
        p.setPen(m_cor.darker(140));
        // The shadow is drawn first, 3 pixels right and down, so the title is painted over it.
        p.drawText(areaTitulo.translated(3, 3), Qt::AlignCenter, QStringLiteral("ORVA01"));
        p.setPen(QColor(0x80, 0x00, 0x00));
        p.drawText(areaTitulo, Qt::AlignCenter, QStringLiteral("ORVA01"));
        p.setFont(sub);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRect(0, topo + alturaTitulo, width(), alturaLegenda),
                   Qt::AlignHCenter | Qt::AlignTop, legenda);
    }

private:
    // This grey stays until SetaCor calls defineCor.
    QColor m_cor = QColor(0xC0, 0xC0, 0xC0);
};

// The tool buttons' images: a coloured tile with a short mark.
QIcon iconeBotao(const QString& marca, const QColor& cor)
{
    QPixmap pix(24, 24);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(cor);
    p.setPen(cor.darker(150));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f;
    // Marks longer than two characters, such as ORV or CID, use a smaller font so they fit the
    // 24-pixel tile.
    f.setPixelSize(marca.size() > 2 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, marca);
    return QIcon(pix);
}

// The menu bar, entry by entry in the order shown. `nivel` 0 is the bar itself, 1 the entries
// of its menus, 2 those of their submenus. An entry with a command is enabled once the command
// is registered (defineComando); entries of the other edition have none and stay disabled.
// The tag is the edition rule's (AplicaEdicao).
enum TipoEntrada
{
    Menu,
    Entrada,
    Separador
};

struct EntradaMenu
{
    // Index into criaMenu's array of open menus. An entry's parent is the last Menu row one level
    // above it.
    int nivel;
    TipoEntrada tipo;
    // Separator rows set only the level and type; the defaults fill in the rest.
    const char* nome = ""; // object name
    const char* texto = "";
    int tag = 0;
    // When this is null the entry is never connected and stays disabled.
    const char* comando = nullptr;
};

// Order matters: each Menu row becomes the parent of the rows that follow at the next level, until
// another Menu row at its level replaces it. A Separador row must sit at level 1 or 2, where the
// open parent is a QMenu.
const EntradaMenu menuPrincipal[] = {
    {0, Menu, "Cadastros1", "&Cadastros", 3},
    {1, Entrada, "Hospital1", "Estabelecimento de Saúde", 1, "Hospital1Click"},
    {1, Entrada, "Estabelecimentos1", "Estabelecimentos", 2, nullptr},
    {1, Entrada, "Gestor1", "Gestor", 2, nullptr},
    {1, Entrada, "Pacientes1", "Pacientes", 1, "Pacientes1Click"},
    {1, Entrada, "Internao1", "Atendimento Individualizado", 1, "Internao1Click"},
    {1, Entrada, "AltadePacientes1", "Alta Internação", 1, "AltadePacientes1Click"},
    {1, Entrada, "AtendimentoConsolidado1", "Atendimento Consolidado", 0,
     "AtendimentoConsolidado1Click"},
    {0, Menu, "Consultas1", "C&onsultas", 3},
    {1, Menu, "RemessasRecebidas1", "Remessas Recebidas", 3},
    {2, Entrada, "Estatstica1", "Estatística", 3, "Estatstica1Click"},
    {2, Entrada, "Todas1", "Todas", 2, nullptr},
    {2, Entrada, "Importadas1", "Importadas", 2, nullptr},
    {1, Entrada, "MovimentosNaoEnviados1", "Movimentos que não enviaram a ORV", 2, nullptr},
    {1, Entrada, "TREG1", "TREG", 2, nullptr},
    {1, Separador},
    {1, Entrada, "CID1", "CID", 3, "CID1Click"},
    {1, Entrada, "TiposdeAltas1", "Tipos de Altas", 3, "TiposdeAltas1Click"},
    {1, Entrada, "Procedimentos1", "Procedimentos", 3, "Procedimentos1Click"},
    {1, Entrada, "Municpios1", "Municípios", 3, "Municpios1Click"},
    {1, Entrada, "FontesdeRemunerao1", "Fontes de Remuneração", 3, "FontesdeRemunerao1Click"},
    {1, Entrada, "Operadoras1", "Operadoras", 3, "Operadoras1Click"},
    {1, Separador},
    {1, Entrada, "RemessasGeradasEstatstica1", "Remessas Geradas - Estatística", 0,
     "RemessasGeradasEstatstica1Click"},
    {1, Entrada, "TREGAdeso1", "TREG Adesão", 0, "TREGAdeso1Click"},
    {0, Menu, "Envio1", "&Envio", 3},
    {1, Entrada, "GerarArquivoparaEnvio1", "Gerar Arquivo para Envio", 1,
     "GerarArquivoparaEnvio1Click"},
    {1, Entrada, "ValidarCompetencia1", "Validar Competência", 1, "ValidarCompetencia1Click"},
    {1, Entrada, "ImportaArquivoORV40201", "Importa Arquivo", 1, "ImportaArquivoORV40201Click"},
    {1, Entrada, "Compactacao1", "Compactação", 2, nullptr},
    {1, Menu, "ImportacaoGestor1", "Importação", 2},
    {2, Entrada, "ImportaEstabelecimento1", "Estabelecimento", 2, nullptr},
    {2, Entrada, "ImportaRegional1", "Regional", 2, nullptr},
    {1, Entrada, "CargaOracle1", "Carga Oracle", 2, nullptr},
    {0, Menu, "Relatorios1", "&Relatórios", 3},
    {1, Entrada, "mnuRelAtendAmbInd", "Atendimentos Individualizados", 1, "mnuRelAtendAmbIndClick"},
    {1, Entrada, "mnuRelAtendConsolidados", "Atendimentos Consolidados", 0,
     "mnuRelAtendConsolidadosClick"},
    {1, Entrada, "mnuRelAtendProcedGenerico", "Atendimentos com Procedimentos Genéricos", 1,
     "mnuRelAtendProcedGenericoClick"},
    {1, Entrada, "Pacientes2", "Pacientes", 1, "Pacientes2Click"},
    {1, Entrada, "PacienteDia1", "Paciente-Dia", 0, "PacienteDia1Click"},
    {1, Entrada, "RelErros1", "Erros", 2, nullptr},
    {1, Entrada, "RelInternacoes1", "Internações", 2, nullptr},
    {1, Menu, "RelPacientesGestor1", "Pacientes", 2},
    {2, Entrada, "RelPacCompetencia1", "Competência", 2, nullptr},
    {2, Entrada, "RelPacProntuario1", "Prontuário", 2, nullptr},
    {2, Entrada, "RelPacResumo1", "Resumo", 2, nullptr},
    {0, Menu, "Manutencao1", "&Manutenção", 3},
    {1, Entrada, "Backup1", "Backup", 3, "Backup1Click"},
    {1, Entrada, "Restore1", "Restore", 3, "Restore1Click"},
    {1, Menu, "Atualizacoes1", "Atualizações", 3},
    {2, Entrada, "Procedimentos2", "Procedimentos", 3, "Procedimentos2Click"},
    {2, Entrada, "Operadoras2", "Operadoras", 3, "Operadoras2Click"},
    {2, Entrada, "CID2", "CID", 3, "CID2Click"},
    {2, Entrada, "MotivodaAlta1", "&Motivo da Alta", 0, "MotivodaAlta1Click"},
    {2, Entrada, "Municpio1", "Municípios", 3, "Municpio1Click"},
    {2, Entrada, "kavadesao", "Treg Adesão", 0, "kavadesaoClick"},
    {2, Entrada, "TregLocal1", "Treg Local", 2, nullptr},
    {2, Entrada, "TregValidos1", "Treg Válidos", 2, nullptr},
    {1, Menu, "Importacao1", "Importação", 3},
    {2, Entrada, "ImportaPacientes1", "Pacientes", 0, "ImportaPacientes1Click"},
    {2, Entrada, "AtendimentoIndividualizado1", "Atendimento Individualizado", 0,
     "AtendimentoIndividualizado1Click"},
    {2, Entrada, "AtendimentoConsolidado4", "Atendimento Consolidado", 0,
     "AtendimentoConsolidado4Click"},
    {2, Entrada, "ImportaInternacao1", "Internação (Antigo sistema ORV01)", 0,
     "ImportaInternacao1Click"},
    {2, Separador},
    {1, Menu, "Exportacao1", "Exportação", 3},
    {2, Entrada, "Pacientes3", "Pacientes", 1, "Pacientes3Click"},
    {2, Entrada, "Internaes2", "Atendimento Individualizado", 1, "Internaes2Click"},
    {2, Entrada, "AtendimentoConsolidados1", "Atendimento Consolidado", 0,
     "AtendimentoConsolidados1Click"},
    {1, Entrada, "RemessaComErro", "Remove Competência", 3, "RemessaComErroClick"},
    {1, Entrada, "Configurcoaes1", "Configurações", 3, "Configurcoaes1Click"},
    {1, Entrada, "BarradeFerramentas1", "Exibe Barra de Ferramentas", 3,
     "BarradeFerramentas1Click"},
    {0, Menu, "Ajuda1", "A&juda", 1},
    {1, Entrada, "LayoutdaORV1", "Layout da ORVA", 1, "LayoutdaORV1Click"},
    {1, Entrada, "UltimasAlteraes1", "Ultimas Alterações", 1, "UltimasAlteraes1Click"},
    {0, Entrada, "Sair1", "&Sair", 3, "Sair1Click"},
    {0, Entrada, "Sobre1", "So&bre", 3, "Sobre1Click"},
};

// The tool panel of this edition, left to right: object name, hint, command, image.
struct BotaoFerramenta
{
    const char* nome;
    const char* dica;
    const char* comando; // nullptr: no command in this edition
    const char* marca;
    QColor cor;
};

// Buttons use the menu entries' command names, so a button and its entry share one trigger list
// and are enabled together.
const BotaoFerramenta botoesFerramentas[] = {
    {"SpBPacientes", "Cadastro de Pacientes", "Pacientes1Click", "Pa", QColor(0x1F, 0x5F, 0xA8)},
    {"SpBHospital", "Cadastro de Hospital", "Hospital1Click", "H+", QColor(0xB0, 0x20, 0x20)},
    {"SpBProcedimentos", "Tabela de Procedimentos", "Procedimentos1Click", "Pr",
     QColor(0x2E, 0x7D, 0x32)},
    {"SpBTiposAlta", "Tabela de Tipos de Alta", "TiposdeAltas1Click", "TA",
     QColor(0x2E, 0x7D, 0x32)},
    {"SpBFontes", "Tabela de Fontes de Remuneração", "FontesdeRemunerao1Click", "FR",
     QColor(0x2E, 0x7D, 0x32)},
    {"SpBMunicipios", "Tabela de Munícipios", "Municpios1Click", "Mu", QColor(0x2E, 0x7D, 0x32)},
    {"SpBOperadoras", "Tabela de Operadoras", "Operadoras1Click", "Op", QColor(0x2E, 0x7D, 0x32)},
    {"SpBRestore", "Restaura Arquivo de Backup", "Restore1Click", "Re", QColor(0x6A, 0x1B, 0x9A)},
    {"SpBBackup", "Backup do Sistema", "Backup1Click", "Bk", QColor(0x6A, 0x1B, 0x9A)},
    {"SpBRelInternacoes", "Relatório de Internações", nullptr, "RI", QColor(0x8D, 0x6E, 0x1E)},
    {"SpBGeraOrv", "Gera Arquivo ORV", "GerarArquivoparaEnvio1Click", "ORV",
     QColor(0xC6, 0x5A, 0x00)},
    {"SpBRelPacientes", "Relatório de Pacientes", "Pacientes2Click", "RP",
     QColor(0x8D, 0x6E, 0x1E)},
    {"SpBInternacoes", "Cadastro de Internações", "Internao1Click", "In", QColor(0x1F, 0x5F, 0xA8)},
    {"SpBCid", "Tabela de Cadastro Internacional de Doenças", "CID1Click", "CID",
     QColor(0x2E, 0x7D, 0x32)},
    {"SpBAlta", "Cadastro de Alta Internação", "AltadePacientes1Click", "Al",
     QColor(0x1F, 0x5F, 0xA8)},
    {"SpBsair", "Sair do sistema", "SpBsairClick", "X", QColor(0x50, 0x50, 0x50)},
};

// Leaving stays possible while a long run is in progress.
bool saiDoSistema(const QString& comando)
{
    // These are the command names of leaving from the menu and from the tool button.
    return comando == QLatin1String("Sair1Click") || comando == QLatin1String("SpBsairClick");
}

} // namespace

TfrmMain::TfrmMain(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : QMainWindow(parent)
    , m_dados(dados)
    , m_user(user)
{
    // frmMain is the name janelaPrincipal searches for.
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tituloAplicacao());
    setStatusTip(dicaJanela);
    resize(1024, 700);

    // The menu, panels and status bar must exist before aplicaIcones, which finds their actions
    // and buttons by object name.
    criaMenu();
    criaPaineis();
    criaBarraStatus();
    aplicaIcones(this);

    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Panel3 was created with the window as parent; the layout reparents it into the central
    // widget, above the background.
    layout->addWidget(Panel3);
    layout->addWidget(new FundoPrincipal(centro), 1);
    setCentralWidget(centro);

    Timer1 = named<QTimer>(this, "Timer1");
    // Every second, Timer1Timer refreshes the date, time and hint panels.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();

    // FormCreate
    Edicao = 2;
    Panel_orv01->show();
    Panel3->setFixedHeight(30);
    // With Edicao set to 2, top-level and menu entries tagged 2 are hidden, and AjustaPaineis
    // keeps Panel_orv01.
    AplicaEdicao(MainMenu1, Edicao);
    guard(m_user, [&] { m_dados.AbreConexao(); });

    // The windows this shell owns.
    defineComando(QStringLiteral("Configurcoaes1Click"), [this] {
        // The settings window gets a callback that opens the colour window, whose own callback
        // reloads the colours through SetaCor.
        auto* janela = new Tfrm_Configuracoes(m_dados, m_user, [this] {
            exibeModal(new Tfrm_Conf_Cores(
                Cores, m_user, [this] { SetaCor(); }, this));
        });
        exibeModal(janela);
    });
    defineComando(QStringLiteral("BarradeFerramentas1Click"), [this] {
        // This toggles the bar and stores the new state in Barra, which FormActivate reads back on
        // every activation.
        Panel3->setVisible(Panel3->isHidden());
        m_dados.Barra = gravaBarra(!Panel3->isHidden());
    });
    // Help and About windows open without the configured colours.
    defineComando(QStringLiteral("LayoutdaORV1Click"),
                  [this] { exibeModal(TfrmAjuda::criaLayoutORV(this), false); });
    defineComando(QStringLiteral("UltimasAlteraes1Click"),
                  [this] { exibeModal(TfrmAjuda::criaAlteracoesSistema(this), false); });
    defineComando(QStringLiteral("Sobre1Click"),
                  [this] { exibeModal(new TfrmSobre(this), false); });
    defineComando(QStringLiteral("Sair1Click"), [this] { close(); });
    defineComando(QStringLiteral("SpBsairClick"), [this] { close(); });

    // While a long run is in progress no other work starts: every command but leaving is
    // disabled.
    m_observacao = Corrida::observa([this](bool emAndamento) { corridaMudou(emAndamento); });
}

TfrmMain::~TfrmMain()
{
    // Ends the observation started in the constructor, so a change in the run no longer reaches
    // corridaMudou on a destroyed window.
    Corrida::deixaDeObservar(m_observacao);
}

void TfrmMain::corridaMudou(bool emAndamento)
{
    for (auto g = m_gatilhos.cbegin(); g != m_gatilhos.cend(); ++g) {
        // A trigger is enabled only if its command is registered and either it is a leaving
        // command or no run is in progress. Example: during a run the Pacientes1Click entry and
        // button are disabled while Sair1Click stays enabled. A name never registered stays
        // disabled either way.
        const bool habilitado =
            m_comandos.contains(g.key()) && (saiDoSistema(g.key()) || !emAndamento);
        for (QObject* gatilho : g.value()) {
            // A trigger list mixes menu actions and tool buttons, hence the two casts.
            if (auto* a = qobject_cast<QAction*>(gatilho))
                a->setEnabled(habilitado);
            else if (auto* w = qobject_cast<QWidget*>(gatilho))
                w->setEnabled(habilitado);
        }
    }
}

int TfrmMain::tag(const QAction* acao)
{
    // A missing property reads as 0.
    return acao->property(propriedadeTag).toInt();
}

void TfrmMain::AplicaEdicao(QMenuBar* menu, int edicao)
{
    const QList<QAction*> topo = menu->actions();
    for (QAction* entrada : topo) {
        // First pass: top-level menus and entries tagged with the edition are hidden.
        if (tag(entrada) == edicao)
            entrada->setVisible(false);
    }
    for (QAction* entrada : topo) {
        if (!entrada->menu())
            continue;
        const QList<QAction*> segundo = entrada->menu()->actions();
        for (QAction* item : segundo) {
            const int t = tag(item);
            // Only second-level entries tagged with the edition or with 3 are touched. An entry
            // with any other tag keeps its visibility, and its submenu is not examined.
            if (t != edicao && t != 3)
                continue;
            if (t == edicao)
                item->setVisible(false);
            if (item->menu()) {
                const QList<QAction*> terceiro = item->menu()->actions();
                // At the third level an entry is visible unless it is tagged with the edition.
                // Example with edition 2: under Remessas Recebidas (tag 3), Todas and Importadas
                // are hidden while Estatística stays.
                for (QAction* sub : terceiro)
                    sub->setVisible(tag(sub) != edicao);
            }
        }
    }
}

void TfrmMain::criaMenu()
{
    MainMenu1 = named<QMenuBar>(this, "MainMenu1");
    setMenuBar(MainMenu1);

    // The menu open at each level; level 0 is the bar.
    QWidget* aberto[3] = {MainMenu1, nullptr, nullptr};
    for (const EntradaMenu& e : menuPrincipal) {
        // aberto[e.nivel] must already hold a parent, which the table's order provides for each
        // row.
        QWidget* pai = aberto[e.nivel];
        if (e.tipo == Separador) {
            static_cast<QMenu*>(pai)->addSeparator();
            continue;
        }
        const QString nome = QLatin1String(e.nome);
        const QString texto = QString::fromUtf8(e.texto);
        QAction* acao;
        if (e.tipo == Menu) {
            // The QMenu is a child of its parent menu or of the bar, and its menu action carries
            // the entry's object name and tag.
            auto* m = new QMenu(texto, pai);
            // The suffix keeps the menu's own name apart from its action's, so a lookup by the
            // plain name finds the action.
            m->setObjectName(nome + QStringLiteral("_Menu"));
            // Separators stay where the table puts them, even at the end of a submenu.
            m->setSeparatorsCollapsible(false);
            acao = m->menuAction();
            // Rows at the next level now go into this menu.
            aberto[e.nivel + 1] = m;
        } else {
            acao = new QAction(texto, pai);
            // The entry stays disabled until defineComando registers its command, through
            // corridaMudou.
            acao->setEnabled(false);
            if (e.comando) {
                const QString comando = QLatin1String(e.comando);
                // The command is looked up by name at click time, so a command registered later
                // still runs.
                connect(acao, &QAction::triggered, this, [this, comando] { executa(comando); });
                // Each trigger is recorded under its command name for corridaMudou.
                m_gatilhos[comando].append(acao);
            }
        }
        acao->setObjectName(nome);
        acao->setProperty(propriedadeTag, e.tag);
        pai->addAction(acao);
    }
}

void TfrmMain::criaPaineis()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    marcaPainel(Panel3);
    auto* l3 = new QHBoxLayout(Panel3);
    l3->setContentsMargins(2, 0, 2, 0);
    l3->setSpacing(0);

    Panel_orv01 = named<QWidget>(Panel3, "Panel_orv01");
    auto* l1 = new QHBoxLayout(Panel_orv01);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->setSpacing(1);
    for (const BotaoFerramenta& b : botoesFerramentas) {
        auto* botao = named<QToolButton>(Panel_orv01, b.nome);
        botao->setAutoRaise(true);
        botao->setIcon(iconeBotao(QLatin1String(b.marca), b.cor));
        botao->setIconSize(QSize(24, 24));
        botao->setFixedSize(28, 28);
        botao->setToolTip(QString::fromUtf8(b.dica));
        botao->setStatusTip(QString::fromUtf8(b.dica));
        botao->setFocusPolicy(Qt::NoFocus);
        if (b.comando) {
            const QString comando = QLatin1String(b.comando);
            connect(botao, &QToolButton::clicked, this, [this, comando] { executa(comando); });
            m_gatilhos[comando].append(botao);
            // Buttons with a command start disabled, like menu entries. A button without one is
            // left enabled but connected to nothing.
            botao->setEnabled(false);
        }
        l1->addWidget(botao);
    }
    l3->addWidget(Panel_orv01);

    // The manager edition's panel: present, never shown in this edition.
    Panel_orv02 = named<QWidget>(Panel3, "Panel_orv02");
    // AjustaPaineis shows this panel for editions other than 2 when the window is activated.
    Panel_orv02->hide();
    l3->addWidget(Panel_orv02);
    // The stretch keeps the buttons packed at the left.
    l3->addStretch(1);
}

void TfrmMain::criaBarraStatus()
{
    StatusBar2 = named<QStatusBar>(this, "StatusBar2");
    StatusBar2->setSizeGripEnabled(false);
    // The panels have fixed pixel widths: a small font keeps date and time whole.
    QFont pequena = StatusBar2->font();
    pequena.setPixelSize(11);
    StatusBar2->setFont(pequena);
    setStatusBar(StatusBar2);
    // Pixel widths of the first seven panels; the eighth only gets a minimum width and stretches.
    const int larguras[] = {40, 70, 40, 55, 64, 70, 70, 880};
    const QString textos[] = {QStringLiteral("DATA"),       QString(),
                              QStringLiteral("HORA"),       QString(),
                              QStringLiteral("Atualizado"), QStringLiteral("15/05/2015"),
                              QStringLiteral("MENSAGEM"),   QString()};
    // Panels 2, 4 and 8 (indices 1, 3 and 7) are the ones Timer1Timer and the hint handling
    // rewrite.
    for (int i = 0; i < 8; ++i) {
        auto* painel = new QLabel(textos[i], StatusBar2);
        painel->setObjectName(QStringLiteral("StatusBar2_Panel%1").arg(i + 1));
        painel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i < 7)
            painel->setFixedWidth(larguras[i]);
        else
            painel->setMinimumWidth(100);
        StatusBar2->addWidget(painel, i == 7 ? 1 : 0);
        m_paineis.append(painel);
    }
}

QString TfrmMain::painelStatus(int numero) const
{
    // Numbers count from 1. QList::value gives null outside the list, so 0 or 9 returns an empty
    // string.
    return m_paineis.value(numero - 1) ? m_paineis.value(numero - 1)->text() : QString();
}

void TfrmMain::defineComando(const QString& handler, std::function<void()> comando)
{
    // Registering a name again replaces its earlier command.
    m_comandos.insert(handler, std::move(comando));
    // The triggers are updated now, using the current run state.
    corridaMudou(Corrida::emAndamento());
}

void TfrmMain::executa(const QString& handler)
{
    const auto comando = m_comandos.constFind(handler);
    // An unregistered name does nothing; this includes FrmConsolidadosDuplicados when no command
    // holds that name.
    if (comando == m_comandos.constEnd())
        return;
    // During a run only leaving is possible (a shortcut met between two repaints of the
    // progress window starts nothing else).
    if (Corrida::emAndamento() && !saiDoSistema(handler))
        return;
    // The copy keeps the callable alive even if running it registers commands and so changes
    // m_comandos.
    const std::function<void()> acao = *comando;
    guard(m_user, acao);
}

void TfrmMain::exibeModal(QDialog* janela, bool comCores)
{
    // The dialog is deleted when this returns, so callers pass a new heap object and keep no
    // pointer to it.
    std::unique_ptr<QDialog> dono(janela);
    if (comCores)
        aplicaCores(janela, Cores);
    // The dialog is application modal, and exec blocks here until it closes.
    janela->setWindowModality(Qt::ApplicationModal);
    janela->exec();
}

void TfrmMain::SetaCor()
{
    // A missing file gives the defaults; a damaged one is reported and the colours in
    // memory stay.
    guard(m_user, [&] { Cores = leArquivoCores(arquivoPrograma(QStringLiteral("ORVCores.txt"))); });
    // Later calls refresh Cores only; windows opened afterwards take those colours through
    // exibeModal.
    if (m_coresAplicadas)
        return; // the main window keeps the colours it started with
    m_coresAplicadas = true;
    if (auto* fundo = findChild<FundoPrincipal*>(QStringLiteral("Fundo")))
        fundo->defineCor(Cores.form);
    QPalette p = Panel3->palette();
    // Panel3 is coloured directly, since aplicaCores is not run on the main window.
    p.setColor(QPalette::Window, Cores.painel);
    Panel3->setPalette(p);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show schedules FormShow. A zero delay runs it from the event loop once the
    // show has finished.
    if (!m_mostrada) {
        m_mostrada = true;
        // After the window is on screen, as the duplicates window opens over it.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TfrmMain::FormShow()
{
    // Tooltips appear without animation.
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    // The message panel starts with the window's hint.
    m_paineis[7]->setText(dicaJanela);
    m_dados.SQLConn.fecha();
    SetaCor();
    guard(m_user, [&] { VerificaDuplicados(); });
}

void TfrmMain::VerificaDuplicados()
{
    // The duplicates window is wired like a menu command.
    if (remittance::HaConsolidadosDuplicados(m_dados))
        executa(QStringLiteral("FrmConsolidadosDuplicados"));
}

bool TfrmMain::event(QEvent* e)
{
    // Activation runs FormActivate, and the event still reaches QMainWindow::event below.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    if (e->type() == QEvent::StatusTip) {
        // The hint goes to the message panel; the status bar keeps its eight panels.
        m_paineis[7]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        // The event is consumed, so QStatusBar never shows its own temporary message over the
        // panels. Within a second the timer overwrites this text with its own lookup.
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::FormActivate()
{
    Versao = QLatin1String(VersaoSistema);
    // On every activation the tool panel follows the stored setting; any value but True hides it.
    Panel3->setVisible(m_dados.Barra == QLatin1String("True"));
    AjustaFormatos();
    AjustaPaineis();
    try {
        // The code is read on each activation. A success clears the flag, so a later failure is
        // shown again.
        Treg = leCodigoEstabelecimento(m_dados.SQLConn);
        m_falhaTregMostrada = false;
    } catch (const std::exception& e) {
        // Shown once: the box would reactivate the window and ask again for ever.
        Treg.clear();
        if (!m_falhaTregMostrada) {
            m_falhaTregMostrada = true;
            m_user.information(QString::fromUtf8(e.what()));
        }
    }
}

void TfrmMain::AjustaPaineis()
{
    // Edition 2 shows the first button group and any other non-zero edition the second; edition 0
    // shows both in a 58-pixel panel.
    if (Edicao == 2) {
        Panel_orv01->show();
        Panel_orv02->hide();
    } else if (Edicao != 0) {
        Panel_orv01->hide();
        Panel_orv02->show();
    } else {
        Panel3->setFixedHeight(58);
        Panel_orv01->show();
        Panel_orv02->show();
    }
}

void TfrmMain::Timer1Timer()
{
    // The date goes to panel 2 as dd/MM/yyyy and the time to panel 4 as hh:mm:ss.
    m_paineis[1]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral("  "));
    m_paineis[3]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    // The long hint of the control under the mouse, or of the nearest parent that has one.
    // Nothing under the mouse with a hint: the panel is emptied.
    QWidget* w = QApplication::widgetAt(QCursor::pos());
    // The walk stops at the first widget with a hint or at its window. A window without a hint
    // leaves the panel empty, and so does no widget under the cursor.
    while (w && w->statusTip().isEmpty() && !w->isWindow())
        w = w->parentWidget();
    m_paineis[7]->setText(w ? w->statusTip() : QString());
}

void TfrmMain::fechaSemPerguntar()
{
    // closeEvent sees the flag and skips the question.
    m_semPergunta = true;
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The run state is read once to choose the question. It is checked again afterwards, since the
    // run may end while the question is open.
    const bool corrida = Corrida::emAndamento();
    bool sai = m_semPergunta;
    if (!sai && corrida)
        sai = m_user.Pergunta(
            QStringLiteral("Sair do Sistema"),
            QStringLiteral("Há um processamento em andamento (%1).\rDeseja interrompê-lo e sair "
                           "do sistema? Nada do que ele fazia será gravado.")
                .arg(Corrida::descricao()));
    else if (!sai)
        sai = m_user.Pergunta(QStringLiteral("Sair do Sistema"),
                              QStringLiteral("Deseja Realmente Sair do Sistema?"));
    if (!sai) {
        // When the answer is no, the flag is cleared and the window stays open.
        m_semPergunta = false;
        event->ignore();
        return;
    }
    // The run stops at its next step and rolls back; the program ends with it.
    if (Corrida::emAndamento())
        Corrida::pedeInterrupcao();
    event->accept();
    // This is emitted only once the close has been accepted.
    Q_EMIT encerrando();
}
