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

const char* const propriedadeTag = "Tag";

const QString dicaJanela =
    QStringLiteral("ORVA01 - Registro dos atendimentos e remessa mensal à Secretaria da Saúde");

// The working area behind the windows: the form colour with the program's name.
class FundoPrincipal : public QWidget
{
public:
    explicit FundoPrincipal(QWidget* parent)
        : QWidget(parent)
    {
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
        const int alturaLegenda =
            QFontMetrics(sub).boundingRect(rect(), Qt::AlignCenter, legenda).height();
        const int topo = (height() - alturaTitulo - alturaLegenda) / 2;
        const QRect areaTitulo(0, topo, width(), alturaTitulo);
        p.setFont(titulo);
        p.setPen(m_cor.darker(140));
        p.drawText(areaTitulo.translated(3, 3), Qt::AlignCenter, QStringLiteral("ORVA01"));
        p.setPen(QColor(0x80, 0x00, 0x00));
        p.drawText(areaTitulo, Qt::AlignCenter, QStringLiteral("ORVA01"));
        p.setFont(sub);
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRect(0, topo + alturaTitulo, width(), alturaLegenda),
                   Qt::AlignHCenter | Qt::AlignTop, legenda);
    }

private:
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
    f.setPixelSize(marca.size() > 2 ? 8 : 11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, marca);
    return QIcon(pix);
}

} // namespace

TfrmMain::TfrmMain(TDataModule1& dados, UserInteraction& user, QWidget* parent)
    : QMainWindow(parent)
    , m_dados(dados)
    , m_user(user)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tituloAplicacao());
    setStatusTip(dicaJanela);
    resize(1024, 700);

    criaMenu();
    criaPaineis();
    criaBarraStatus();
    aplicaIcones(this);

    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel3);
    layout->addWidget(new FundoPrincipal(centro), 1);
    setCentralWidget(centro);

    Timer1 = named<QTimer>(this, "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    Timer1->start();

    // FormCreate
    Edicao = 2;
    Panel_orv01->show();
    Panel3->setFixedHeight(30);
    AplicaEdicao(MainMenu1, Edicao);
    guard(m_user, [&] { m_dados.AbreConexao(); });

    // The windows this shell owns.
    defineComando(QStringLiteral("Configurcoaes1Click"), [this] {
        auto* janela = new Tfrm_Configuracoes(m_dados, m_user, [this] {
            exibeModal(new Tfrm_Conf_Cores(
                Cores, m_user, [this] { SetaCor(); }, this));
        });
        exibeModal(janela);
    });
    defineComando(QStringLiteral("BarradeFerramentas1Click"), [this] {
        Panel3->setVisible(Panel3->isHidden());
        m_dados.Barra = gravaBarra(!Panel3->isHidden());
    });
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
    Corrida::deixaDeObservar(m_observacao);
}

void TfrmMain::corridaMudou(bool emAndamento)
{
    for (auto g = m_gatilhos.cbegin(); g != m_gatilhos.cend(); ++g) {
        const bool saida =
            g.key() == QLatin1String("Sair1Click") || g.key() == QLatin1String("SpBsairClick");
        const bool habilitado = m_comandos.contains(g.key()) && (saida || !emAndamento);
        for (QObject* gatilho : g.value()) {
            if (auto* a = qobject_cast<QAction*>(gatilho))
                a->setEnabled(habilitado);
            else if (auto* w = qobject_cast<QWidget*>(gatilho))
                w->setEnabled(habilitado);
        }
    }
}

int TfrmMain::tag(const QAction* acao)
{
    return acao->property(propriedadeTag).toInt();
}

void TfrmMain::AplicaEdicao(QMenuBar* menu, int edicao)
{
    const QList<QAction*> topo = menu->actions();
    for (QAction* entrada : topo) {
        if (tag(entrada) == edicao)
            entrada->setVisible(false);
    }
    for (QAction* entrada : topo) {
        if (!entrada->menu())
            continue;
        const QList<QAction*> segundo = entrada->menu()->actions();
        for (QAction* item : segundo) {
            const int t = tag(item);
            if (t != edicao && t != 3)
                continue;
            if (t == edicao)
                item->setVisible(false);
            if (item->menu()) {
                const QList<QAction*> terceiro = item->menu()->actions();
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

    const auto submenu = [this](QWidget* pai, const char* nome, const QString& texto, int t) {
        auto* m = new QMenu(texto, pai);
        m->setObjectName(QLatin1String(nome) + QStringLiteral("_Menu"));
        m->menuAction()->setObjectName(QLatin1String(nome));
        m->menuAction()->setProperty(propriedadeTag, t);
        if (auto* barra = qobject_cast<QMenuBar*>(pai))
            barra->addMenu(m);
        else
            static_cast<QMenu*>(pai)->addMenu(m);
        return m;
    };
    // handler: the slot's name; the entry's object name is the handler without "Click".
    const auto item = [this](QWidget* pai, const QString& texto, int t, const char* handler,
                             void (TfrmMain::*slot)() = nullptr) {
        QAction* a = new QAction(texto, pai);
        QString nome = QLatin1String(handler);
        if (nome.endsWith(QLatin1String("Click")))
            nome.chop(5);
        a->setObjectName(nome);
        a->setProperty(propriedadeTag, t);
        pai->addAction(a);
        if (slot) {
            connect(a, &QAction::triggered, this, slot);
            m_gatilhos[QLatin1String(handler)].append(a);
            a->setEnabled(false);
        } else {
            a->setEnabled(false); // the other edition's entries
        }
        return a;
    };

    QMenu* cad = submenu(MainMenu1, "Cadastros1", QStringLiteral("&Cadastros"), 3);
    item(cad, QStringLiteral("Estabelecimento de Saúde"), 1, "Hospital1Click",
         &TfrmMain::Hospital1Click);
    item(cad, QStringLiteral("Estabelecimentos"), 2, "Estabelecimentos1");
    item(cad, QStringLiteral("Gestor"), 2, "Gestor1");
    item(cad, QStringLiteral("Pacientes"), 1, "Pacientes1Click", &TfrmMain::Pacientes1Click);
    item(cad, QStringLiteral("Atendimento Individualizado"), 1, "Internao1Click",
         &TfrmMain::Internao1Click);
    item(cad, QStringLiteral("Alta Internação"), 1, "AltadePacientes1Click",
         &TfrmMain::AltadePacientes1Click);
    item(cad, QStringLiteral("Atendimento Consolidado"), 0, "AtendimentoConsolidado1Click",
         &TfrmMain::AtendimentoConsolidado1Click);

    QMenu* con = submenu(MainMenu1, "Consultas1", QStringLiteral("C&onsultas"), 3);
    QMenu* recebidas = submenu(con, "RemessasRecebidas1", QStringLiteral("Remessas Recebidas"), 3);
    item(recebidas, QStringLiteral("Estatística"), 3, "Estatstica1Click",
         &TfrmMain::Estatstica1Click);
    item(recebidas, QStringLiteral("Todas"), 2, "Todas1");
    item(recebidas, QStringLiteral("Importadas"), 2, "Importadas1");
    item(con, QStringLiteral("Movimentos que não enviaram a ORV"), 2, "MovimentosNaoEnviados1");
    item(con, QStringLiteral("TREG"), 2, "TREG1");
    con->addSeparator();
    item(con, QStringLiteral("CID"), 3, "CID1Click", &TfrmMain::CID1Click);
    item(con, QStringLiteral("Tipos de Altas"), 3, "TiposdeAltas1Click",
         &TfrmMain::TiposdeAltas1Click);
    item(con, QStringLiteral("Procedimentos"), 3, "Procedimentos1Click",
         &TfrmMain::Procedimentos1Click);
    item(con, QStringLiteral("Municípios"), 3, "Municpios1Click", &TfrmMain::Municpios1Click);
    item(con, QStringLiteral("Fontes de Remuneração"), 3, "FontesdeRemunerao1Click",
         &TfrmMain::FontesdeRemunerao1Click);
    item(con, QStringLiteral("Operadoras"), 3, "Operadoras1Click", &TfrmMain::Operadoras1Click);
    con->addSeparator();
    item(con, QStringLiteral("Remessas Geradas - Estatística"), 0,
         "RemessasGeradasEstatstica1Click", &TfrmMain::RemessasGeradasEstatstica1Click);
    item(con, QStringLiteral("TREG Adesão"), 0, "TREGAdeso1Click", &TfrmMain::TREGAdeso1Click);

    QMenu* env = submenu(MainMenu1, "Envio1", QStringLiteral("&Envio"), 3);
    item(env, QStringLiteral("Gerar Arquivo para Envio"), 1, "GerarArquivoparaEnvio1Click",
         &TfrmMain::GerarArquivoparaEnvio1Click);
    item(env, QStringLiteral("Validar Competência"), 1, "ValidarCompetencia1Click",
         &TfrmMain::ValidarCompetencia1Click);
    item(env, QStringLiteral("Importa Arquivo"), 1, "ImportaArquivoORV40201Click",
         &TfrmMain::ImportaArquivoORV40201Click);
    item(env, QStringLiteral("Compactação"), 2, "Compactacao1");
    QMenu* impGestor = submenu(env, "ImportacaoGestor1", QStringLiteral("Importação"), 2);
    item(impGestor, QStringLiteral("Estabelecimento"), 2, "ImportaEstabelecimento1");
    item(impGestor, QStringLiteral("Regional"), 2, "ImportaRegional1");
    item(env, QStringLiteral("Carga Oracle"), 2, "CargaOracle1");

    QMenu* rel = submenu(MainMenu1, "Relatorios1", QStringLiteral("&Relatórios"), 3);
    item(rel, QStringLiteral("Atendimentos Individualizados"), 1, "mnuRelAtendAmbIndClick",
         &TfrmMain::mnuRelAtendAmbIndClick);
    item(rel, QStringLiteral("Atendimentos Consolidados"), 0, "mnuRelAtendConsolidadosClick",
         &TfrmMain::mnuRelAtendConsolidadosClick);
    item(rel, QStringLiteral("Atendimentos com Procedimentos Genéricos"), 1,
         "mnuRelAtendProcedGenericoClick", &TfrmMain::mnuRelAtendProcedGenericoClick);
    item(rel, QStringLiteral("Pacientes"), 1, "Pacientes2Click", &TfrmMain::Pacientes2Click);
    item(rel, QStringLiteral("Paciente-Dia"), 0, "PacienteDia1Click", &TfrmMain::PacienteDia1Click);
    item(rel, QStringLiteral("Erros"), 2, "RelErros1");
    item(rel, QStringLiteral("Internações"), 2, "RelInternacoes1");
    QMenu* relPac = submenu(rel, "RelPacientesGestor1", QStringLiteral("Pacientes"), 2);
    item(relPac, QStringLiteral("Competência"), 2, "RelPacCompetencia1");
    item(relPac, QStringLiteral("Prontuário"), 2, "RelPacProntuario1");
    item(relPac, QStringLiteral("Resumo"), 2, "RelPacResumo1");

    QMenu* man = submenu(MainMenu1, "Manutencao1", QStringLiteral("&Manutenção"), 3);
    item(man, QStringLiteral("Backup"), 3, "Backup1Click", &TfrmMain::Backup1Click);
    item(man, QStringLiteral("Restore"), 3, "Restore1Click", &TfrmMain::Restore1Click);
    QMenu* atu = submenu(man, "Atualizacoes1", QStringLiteral("Atualizações"), 3);
    item(atu, QStringLiteral("Procedimentos"), 3, "Procedimentos2Click",
         &TfrmMain::Procedimentos2Click);
    item(atu, QStringLiteral("Operadoras"), 3, "Operadoras2Click", &TfrmMain::Operadoras2Click);
    item(atu, QStringLiteral("CID"), 3, "CID2Click", &TfrmMain::CID2Click);
    item(atu, QStringLiteral("&Motivo da Alta"), 0, "MotivodaAlta1Click",
         &TfrmMain::MotivodaAlta1Click);
    item(atu, QStringLiteral("Municípios"), 3, "Municpio1Click", &TfrmMain::Municpio1Click);
    item(atu, QStringLiteral("Treg Adesão"), 0, "kavadesaoClick", &TfrmMain::kavadesaoClick);
    item(atu, QStringLiteral("Treg Local"), 2, "TregLocal1");
    item(atu, QStringLiteral("Treg Válidos"), 2, "TregValidos1");
    QMenu* imp = submenu(man, "Importacao1", QStringLiteral("Importação"), 3);
    item(imp, QStringLiteral("Pacientes"), 0, "ImportaPacientes1Click",
         &TfrmMain::ImportaPacientes1Click);
    item(imp, QStringLiteral("Atendimento Individualizado"), 0, "AtendimentoIndividualizado1Click",
         &TfrmMain::AtendimentoIndividualizado1Click);
    item(imp, QStringLiteral("Atendimento Consolidado"), 0, "AtendimentoConsolidado4Click",
         &TfrmMain::AtendimentoConsolidado4Click);
    item(imp, QStringLiteral("Internação (Antigo sistema ORV01)"), 0, "ImportaInternacao1Click",
         &TfrmMain::ImportaInternacao1Click);
    imp->addSeparator();
    imp->setSeparatorsCollapsible(false); // the submenu ends with its separator
    QMenu* exp = submenu(man, "Exportacao1", QStringLiteral("Exportação"), 3);
    item(exp, QStringLiteral("Pacientes"), 1, "Pacientes3Click", &TfrmMain::Pacientes3Click);
    item(exp, QStringLiteral("Atendimento Individualizado"), 1, "Internaes2Click",
         &TfrmMain::Internaes2Click);
    item(exp, QStringLiteral("Atendimento Consolidado"), 0, "AtendimentoConsolidados1Click",
         &TfrmMain::AtendimentoConsolidados1Click);
    item(man, QStringLiteral("Remove Competência"), 3, "RemessaComErroClick",
         &TfrmMain::RemessaComErroClick);
    item(man, QStringLiteral("Configurações"), 3, "Configurcoaes1Click",
         &TfrmMain::Configurcoaes1Click);
    item(man, QStringLiteral("Exibe Barra de Ferramentas"), 3, "BarradeFerramentas1Click",
         &TfrmMain::BarradeFerramentas1Click);

    QMenu* aju = submenu(MainMenu1, "Ajuda1", QStringLiteral("A&juda"), 1);
    item(aju, QStringLiteral("Layout da ORVA"), 1, "LayoutdaORV1Click",
         &TfrmMain::LayoutdaORV1Click);
    item(aju, QStringLiteral("Ultimas Alterações"), 1, "UltimasAlteraes1Click",
         &TfrmMain::UltimasAlteraes1Click);

    item(MainMenu1, QStringLiteral("&Sair"), 3, "Sair1Click", &TfrmMain::Sair1Click);
    item(MainMenu1, QStringLiteral("So&bre"), 3, "Sobre1Click", &TfrmMain::Sobre1Click);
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
    struct Botao
    {
        const char* nome;
        const char* dica;
        const char* handler; // empty: no action
        void (TfrmMain::*slot)();
        const char* marca;
        QColor cor;
    };
    const Botao botoes[] = {
        {"SpBPacientes", "Cadastro de Pacientes", "Pacientes1Click", &TfrmMain::Pacientes1Click,
         "Pa", QColor(0x1F, 0x5F, 0xA8)},
        {"SpBHospital", "Cadastro de Hospital", "Hospital1Click", &TfrmMain::Hospital1Click, "H+",
         QColor(0xB0, 0x20, 0x20)},
        {"SpBProcedimentos", "Tabela de Procedimentos", "Procedimentos1Click",
         &TfrmMain::Procedimentos1Click, "Pr", QColor(0x2E, 0x7D, 0x32)},
        {"SpBTiposAlta", "Tabela de Tipos de Alta", "TiposdeAltas1Click",
         &TfrmMain::TiposdeAltas1Click, "TA", QColor(0x2E, 0x7D, 0x32)},
        {"SpBFontes", "Tabela de Fontes de Remuneração", "FontesdeRemunerao1Click",
         &TfrmMain::FontesdeRemunerao1Click, "FR", QColor(0x2E, 0x7D, 0x32)},
        {"SpBMunicipios", "Tabela de Munícipios", "Municpios1Click", &TfrmMain::Municpios1Click,
         "Mu", QColor(0x2E, 0x7D, 0x32)},
        {"SpBOperadoras", "Tabela de Operadoras", "Operadoras1Click", &TfrmMain::Operadoras1Click,
         "Op", QColor(0x2E, 0x7D, 0x32)},
        {"SpBRestore", "Restaura Arquivo de Backup", "Restore1Click", &TfrmMain::Restore1Click,
         "Re", QColor(0x6A, 0x1B, 0x9A)},
        {"SpBBackup", "Backup do Sistema", "Backup1Click", &TfrmMain::Backup1Click, "Bk",
         QColor(0x6A, 0x1B, 0x9A)},
        {"SpBRelInternacoes", "Relatório de Internações", "", nullptr, "RI",
         QColor(0x8D, 0x6E, 0x1E)},
        {"SpBGeraOrv", "Gera Arquivo ORV", "GerarArquivoparaEnvio1Click",
         &TfrmMain::GerarArquivoparaEnvio1Click, "ORV", QColor(0xC6, 0x5A, 0x00)},
        {"SpBRelPacientes", "Relatório de Pacientes", "Pacientes2Click", &TfrmMain::Pacientes2Click,
         "RP", QColor(0x8D, 0x6E, 0x1E)},
        {"SpBInternacoes", "Cadastro de Internações", "Internao1Click", &TfrmMain::Internao1Click,
         "In", QColor(0x1F, 0x5F, 0xA8)},
        {"SpBCid", "Tabela de Cadastro Internacional de Doenças", "CID1Click", &TfrmMain::CID1Click,
         "CID", QColor(0x2E, 0x7D, 0x32)},
        {"SpBAlta", "Cadastro de Alta Internação", "AltadePacientes1Click",
         &TfrmMain::AltadePacientes1Click, "Al", QColor(0x1F, 0x5F, 0xA8)},
        {"SpBsair", "Sair do sistema", "SpBsairClick", &TfrmMain::SpBsairClick, "X",
         QColor(0x50, 0x50, 0x50)},
    };
    for (const Botao& b : botoes) {
        auto* botao = named<QToolButton>(Panel_orv01, b.nome);
        botao->setAutoRaise(true);
        botao->setIcon(iconeBotao(QLatin1String(b.marca), b.cor));
        botao->setIconSize(QSize(24, 24));
        botao->setFixedSize(28, 28);
        botao->setToolTip(QString::fromUtf8(b.dica));
        botao->setStatusTip(QString::fromUtf8(b.dica));
        botao->setFocusPolicy(Qt::NoFocus);
        if (b.slot) {
            connect(botao, &QToolButton::clicked, this, b.slot);
            m_gatilhos[QLatin1String(b.handler)].append(botao);
            botao->setEnabled(false);
        }
        l1->addWidget(botao);
    }
    l3->addWidget(Panel_orv01);

    // The manager edition's panel: present, never shown in this edition.
    Panel_orv02 = named<QWidget>(Panel3, "Panel_orv02");
    Panel_orv02->hide();
    l3->addWidget(Panel_orv02);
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
    const int larguras[] = {40, 70, 40, 55, 64, 70, 70, 880};
    const QString textos[] = {QStringLiteral("DATA"),       QString(),
                              QStringLiteral("HORA"),       QString(),
                              QStringLiteral("Atualizado"), QStringLiteral("15/05/2015"),
                              QStringLiteral("MENSAGEM"),   QString()};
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
    return m_paineis.value(numero - 1) ? m_paineis.value(numero - 1)->text() : QString();
}

void TfrmMain::defineComando(const QString& handler, std::function<void()> comando)
{
    m_comandos.insert(handler, std::move(comando));
    corridaMudou(Corrida::emAndamento());
}

void TfrmMain::executa(const QString& handler)
{
    const auto comando = m_comandos.constFind(handler);
    if (comando == m_comandos.constEnd())
        return;
    // During a run only leaving is possible (a shortcut met between two repaints of the
    // progress window starts nothing else).
    if (Corrida::emAndamento() && handler != QLatin1String("Sair1Click")
        && handler != QLatin1String("SpBsairClick"))
        return;
    const std::function<void()> acao = *comando;
    guard(m_user, acao);
}

void TfrmMain::exibeModal(QDialog* janela, bool comCores)
{
    std::unique_ptr<QDialog> dono(janela);
    if (comCores)
        aplicaCores(janela, Cores);
    janela->setWindowModality(Qt::ApplicationModal);
    janela->exec();
}

void TfrmMain::SetaCor()
{
    // A missing file gives the defaults; a damaged one is reported and the colours in
    // memory stay.
    guard(m_user, [&] { Cores = leArquivoCores(arquivoPrograma(QStringLiteral("ORVCores.txt"))); });
    if (m_coresAplicadas)
        return; // the main window keeps the colours it started with
    m_coresAplicadas = true;
    if (auto* fundo = findChild<FundoPrincipal*>(QStringLiteral("Fundo")))
        fundo->defineCor(Cores.form);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, Cores.painel);
    Panel3->setPalette(p);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_mostrada) {
        m_mostrada = true;
        // After the window is on screen, as the duplicates window opens over it.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TfrmMain::FormShow()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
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
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    if (e->type() == QEvent::StatusTip) {
        // The hint goes to the message panel; the status bar keeps its eight panels.
        m_paineis[7]->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TfrmMain::FormActivate()
{
    Versao = QLatin1String(VersaoSistema);
    Panel3->setVisible(m_dados.Barra == QLatin1String("True"));
    AjustaFormatos();
    AjustaPaineis();
    try {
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
    m_paineis[1]->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                          + QStringLiteral("  "));
    m_paineis[3]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    // The long hint of the control under the mouse, or of the nearest parent that has one.
    // Nothing under the mouse with a hint: the panel is emptied.
    QWidget* w = QApplication::widgetAt(QCursor::pos());
    while (w && w->statusTip().isEmpty() && !w->isWindow())
        w = w->parentWidget();
    m_paineis[7]->setText(w ? w->statusTip() : QString());
}

void TfrmMain::fechaSemPerguntar()
{
    m_semPergunta = true;
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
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
        m_semPergunta = false;
        event->ignore();
        return;
    }
    // The run stops at its next step and rolls back; the program ends with it.
    if (Corrida::emAndamento())
        Corrida::pedeInterrupcao();
    event->accept();
    Q_EMIT encerrando();
}

// The handlers of the menu entries and tool buttons.
void TfrmMain::Hospital1Click()
{
    executa(QStringLiteral("Hospital1Click"));
}
void TfrmMain::Pacientes1Click()
{
    executa(QStringLiteral("Pacientes1Click"));
}
void TfrmMain::Internao1Click()
{
    executa(QStringLiteral("Internao1Click"));
}
void TfrmMain::AltadePacientes1Click()
{
    executa(QStringLiteral("AltadePacientes1Click"));
}
void TfrmMain::AtendimentoConsolidado1Click()
{
    executa(QStringLiteral("AtendimentoConsolidado1Click"));
}
void TfrmMain::Estatstica1Click()
{
    executa(QStringLiteral("Estatstica1Click"));
}
void TfrmMain::CID1Click()
{
    executa(QStringLiteral("CID1Click"));
}
void TfrmMain::TiposdeAltas1Click()
{
    executa(QStringLiteral("TiposdeAltas1Click"));
}
void TfrmMain::Procedimentos1Click()
{
    executa(QStringLiteral("Procedimentos1Click"));
}
void TfrmMain::Municpios1Click()
{
    executa(QStringLiteral("Municpios1Click"));
}
void TfrmMain::FontesdeRemunerao1Click()
{
    executa(QStringLiteral("FontesdeRemunerao1Click"));
}
void TfrmMain::Operadoras1Click()
{
    executa(QStringLiteral("Operadoras1Click"));
}
void TfrmMain::RemessasGeradasEstatstica1Click()
{
    executa(QStringLiteral("RemessasGeradasEstatstica1Click"));
}
void TfrmMain::TREGAdeso1Click()
{
    executa(QStringLiteral("TREGAdeso1Click"));
}
void TfrmMain::GerarArquivoparaEnvio1Click()
{
    executa(QStringLiteral("GerarArquivoparaEnvio1Click"));
}
void TfrmMain::ValidarCompetencia1Click()
{
    executa(QStringLiteral("ValidarCompetencia1Click"));
}
void TfrmMain::ImportaArquivoORV40201Click()
{
    executa(QStringLiteral("ImportaArquivoORV40201Click"));
}
void TfrmMain::mnuRelAtendAmbIndClick()
{
    executa(QStringLiteral("mnuRelAtendAmbIndClick"));
}
void TfrmMain::mnuRelAtendConsolidadosClick()
{
    executa(QStringLiteral("mnuRelAtendConsolidadosClick"));
}
void TfrmMain::mnuRelAtendProcedGenericoClick()
{
    executa(QStringLiteral("mnuRelAtendProcedGenericoClick"));
}
void TfrmMain::Pacientes2Click()
{
    executa(QStringLiteral("Pacientes2Click"));
}
void TfrmMain::PacienteDia1Click()
{
    executa(QStringLiteral("PacienteDia1Click"));
}
void TfrmMain::Backup1Click()
{
    executa(QStringLiteral("Backup1Click"));
}
void TfrmMain::Restore1Click()
{
    executa(QStringLiteral("Restore1Click"));
}
void TfrmMain::Procedimentos2Click()
{
    executa(QStringLiteral("Procedimentos2Click"));
}
void TfrmMain::Operadoras2Click()
{
    executa(QStringLiteral("Operadoras2Click"));
}
void TfrmMain::CID2Click()
{
    executa(QStringLiteral("CID2Click"));
}
void TfrmMain::MotivodaAlta1Click()
{
    executa(QStringLiteral("MotivodaAlta1Click"));
}
void TfrmMain::Municpio1Click()
{
    executa(QStringLiteral("Municpio1Click"));
}
void TfrmMain::kavadesaoClick()
{
    executa(QStringLiteral("kavadesaoClick"));
}
void TfrmMain::ImportaPacientes1Click()
{
    executa(QStringLiteral("ImportaPacientes1Click"));
}
void TfrmMain::AtendimentoIndividualizado1Click()
{
    executa(QStringLiteral("AtendimentoIndividualizado1Click"));
}
void TfrmMain::AtendimentoConsolidado4Click()
{
    executa(QStringLiteral("AtendimentoConsolidado4Click"));
}
void TfrmMain::ImportaInternacao1Click()
{
    executa(QStringLiteral("ImportaInternacao1Click"));
}
void TfrmMain::Pacientes3Click()
{
    executa(QStringLiteral("Pacientes3Click"));
}
void TfrmMain::Internaes2Click()
{
    executa(QStringLiteral("Internaes2Click"));
}
void TfrmMain::AtendimentoConsolidados1Click()
{
    executa(QStringLiteral("AtendimentoConsolidados1Click"));
}
void TfrmMain::RemessaComErroClick()
{
    executa(QStringLiteral("RemessaComErroClick"));
}
void TfrmMain::Configurcoaes1Click()
{
    executa(QStringLiteral("Configurcoaes1Click"));
}
void TfrmMain::BarradeFerramentas1Click()
{
    executa(QStringLiteral("BarradeFerramentas1Click"));
}
void TfrmMain::LayoutdaORV1Click()
{
    executa(QStringLiteral("LayoutdaORV1Click"));
}
void TfrmMain::UltimasAlteraes1Click()
{
    executa(QStringLiteral("UltimasAlteraes1Click"));
}
void TfrmMain::Sair1Click()
{
    executa(QStringLiteral("Sair1Click"));
}
void TfrmMain::Sobre1Click()
{
    executa(QStringLiteral("Sobre1Click"));
}
void TfrmMain::SpBsairClick()
{
    executa(QStringLiteral("SpBsairClick"));
}
