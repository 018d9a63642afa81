/*
 * Drives the desktop shell through Qt Test: the edition and command rules of the main window, grid
 * sorting, the connection settings window, colour files, the lookup window's search, the error
 * listing, progress and message boxes, the run guard, and two child-process checks of the built
 * program. Most cases build a Programa, which points ORVA01_HOME at a temporary folder, prepares a
 * default database there and brings the data module up with a scripted interaction whose queued
 * answers, chosen files and recorded messages the tests set and read. Windows are then built on
 * that data module and driven by direct calls, simulated keys or triggered actions, and results
 * are checked in widgets, models, files of the folder and the database.
 */
#include "db/BancoPadrao.h"
#include "db/ClientDataset.h"
#include "db/DatasetModel.h"
#include "db/DataModule1.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "entry/ui/LigaEntrada.h"
#include "interchange/ui/LigaInterchange.h"
#include "maintenance/ui/LigaManutencao.h"
#include "refdata/ui/LigaRefdata.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/ui/LigaRemessa.h"
#include "reports/ui/LigaRelatorios.h"
#include "remittance/ArquivoTexto.h"
#include "shell/ConsultaSql.h"
#include "shell/Corrida.h"
#include "shell/Cores.h"
#include "shell/Formatos.h"
#include "shell/ListaUnidades.h"
#include "shell/ServicosShell.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ModeloGrade.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "shell/ui/Tfrm_Cad_Padrao.h"
#include "shell/ui/Tfrm_Conf_Cores.h"
#include "shell/ui/Tfrm_Configuracoes.h"
#include "shell/ui/Janelas.h"
#include "shell/ui/QtInteraction.h"
#include "shell/ui/Tfrm_Erros.h"
#include "shell/ui/Tfrm_progresso.h"
#include "support/ScriptedInteraction.h"
#include "validation/FuncoesCampos.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <memory>

namespace {

// A program folder with its ORVA.INI and a new database, brought up by the data module
// as at start-up.
struct Programa
{
    // Declared first, so the folder exists before the data module is built and is removed only
    // after the module is destroyed.
    QTemporaryDir pasta;
    // Scripted answers: tests queue replies in respostas and file choices in arquivos, and read
    // what was shown from mensagens.
    ScriptedInteraction user;
    // Built after user, which it receives in the constructor body.
    TDataModule1 dados;

    Programa()
    {
        // Set before anything else, so the files the module and its windows read and write
        // (ORVA.INI, BARRA.Txt, ORVCores.txt) are in the temporary folder.
        qputenv("ORVA01_HOME", pasta.path().toLocal8Bit());
        db::preparaBancoPadrao(pasta.path());
        dados.DataModuleCreate(user);
    }
    // Unset again, so a later case does not inherit a folder that is already deleted.
    ~Programa() { qunsetenv("ORVA01_HOME"); }
    QString arquivo(const QString& nome) const { return QDir(pasta.path()).filePath(nome); }
    QByteArray le(const QString& nome) const
    {
        QFile f(arquivo(nome));
        // A readable marker for a missing file, so a byte comparison fails visibly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    void executa(const QString& sql)
    {
        // Runs a statement on the module's open connection; used to seed tables before a window
        // reads them.
        db::Query q(dados.SQLConn, sql);
        q.exec();
    }
};

QAction* acao(QObject* raiz, const char* nome)
{
    // Searches the whole tree below raiz by object name and returns null when no action has that
    // name.
    return raiz->findChild<QAction*>(QLatin1String(nome));
}

} // namespace

// Each private slot is a case; a slot ending in _data supplies the rows that the case of the same
// name reads with QFETCH.
class ShellTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void regraDaEdicao();
    void menuDaEdicaoHospitalar();
    void programaLigaCadaEntradaVisivel();
    void formatosSoMudamComPonto();
    void saidaPedeConfirmacao_data();
    void saidaPedeConfirmacao();
    void ajustaFormA800Pixels();
    void ordenaGradeDirecoes();
    void ordenaGradeIgnoraColunaCalculada();
    void ordenaGradeNoDataset();
    void duplicadosAoMostrar();
    void configuracaoDivideDatabase_data();
    void configuracaoDivideDatabase();
    void configuracaoSemUsuarioRemoveChave();
    void alternaBarraDuasVezes();
    void coresTextoNasDuasFormas();
    void janelaDeCoresGravaELe();
    void janelaDeCoresFechadaDescarta();
    void consultaFiltra_data();
    void consultaFiltra();
    void consultaValorMaisLargoQueAColuna_data();
    void consultaValorMaisLargoQueAColuna();
    void consultaValorNaoAlteraComando();
    void consultaEmMemoriaComoNoBanco();
    void consultaChaveInexistente();
    void consultaMostraDatasETitulos();
    void consultaTeclas();
    void errosSalvaVazioELinhaComIgual();
    void listaUnidadesTemPastaPessoal();
    void configuracaoSalvaSoQuandoConecta();
    void menusAtalhosUnicosESeparador();
    void janelaPrincipalMantemCores();
    void painelOitoSemDica();
    void areaDeTrabalhoPeloQuadro();
    void corridaDesabilitaComandosEPerguntaAoSair_data();
    void corridaDesabilitaComandosEPerguntaAoSair();
    void progressoUmaJanelaPorCorrida();
    void caixaRepetidaMostradaUmaVez();
    void exclusaoTemNaoComoPadrao();
    void errosAbreNoInicio();
    void traducoesDoQt();
    void sinalEncerraProgramaEmOrdem();
    void semTelaDizComoRodarEmUmaLinha();
};

void ShellTest::regraDaEdicao()
{
    // Each entry: name, tag, designed visibility; the rule runs with edition 2.
    QMenuBar barra;
    // A plain entry carrying the Tag the rule reads and its designed visibility, added to pai so
    // it is both a child and a listed action.
    const auto entrada = [](QWidget* pai, const char* nome, int tag, bool visivel) {
        auto* a = new QAction(QLatin1String(nome), pai);
        a->setObjectName(QLatin1String(nome));
        a->setProperty("Tag", tag);
        a->setVisible(visivel);
        pai->addAction(a);
        return a;
    };
    // A submenu whose menu action carries the name and Tag; that action is what the rule sees in
    // its parent.
    const auto menu = [](QWidget* pai, const char* nome, int tag) {
        auto* m = new QMenu(QLatin1String(nome), pai);
        m->menuAction()->setObjectName(QLatin1String(nome));
        m->menuAction()->setProperty("Tag", tag);
        pai->addAction(m->menuAction());
        return m;
    };
    // Tag 2 at the top level, hidden for edition 2 as the expectations show.
    QMenu* gestor = menu(&barra, "TopoGestor", 2);
    QMenu* ambos = menu(&barra, "TopoAmbos", 3);
    QMenu* sub3 = menu(ambos, "Sub3", 3);
    entrada(sub3, "Sub3Gestor", 2, true);
    entrada(sub3, "Sub3Oculto", 1, false); // made visible: the rule descends here
    // Tag 1: the rule leaves what is inside it as designed.
    QMenu* sub1 = menu(ambos, "Sub1", 1);
    entrada(sub1, "Sub1Gestor", 2, true); // the rule does not descend into tag 1
    // Tag 0: likewise not entered.
    QMenu* sub0 = menu(ambos, "Sub0", 0);
    entrada(sub0, "Sub0Gestor", 2, true);
    entrada(ambos, "SegundoGestor", 2, true);
    Q_UNUSED(gestor);

    // Per the expectations, edition 2 hides the tag-2 entries it reaches, shows the hidden tag-1
    // one, keeps tag 3 visible and does not change entries inside tag-1 and tag-0 submenus.
    TfrmMain::AplicaEdicao(&barra, 2);
    const QList<QPair<const char*, bool>> esperado = {
        {"TopoGestor", false}, {"TopoAmbos", true},  {"Sub3Gestor", false},   {"Sub3Oculto", true},
        {"Sub1Gestor", true},  {"Sub0Gestor", true}, {"SegundoGestor", false}};
    // Each is looked up by name anywhere under the bar.
    for (const auto& [nome, visivel] : esperado)
        QVERIFY2(acao(&barra, nome)->isVisible() == visivel, nome);
}

void ShellTest::menuDaEdicaoHospitalar()
{
    Programa p;
    // The main window on the prepared database, not yet activated or shown.
    TfrmMain janela(p.dados, p.user);
    // Manager entries present and hidden; the hospital's present and visible.
    for (const char* oculto :
         {"Estabelecimentos1", "Todas1", "Importadas1", "TregLocal1", "TregValidos1",
          "RelPacientesGestor1", "ImportacaoGestor1", "CargaOracle1"})
        QVERIFY2(acao(&janela, oculto) && !acao(&janela, oculto)->isVisible(), oculto);
    for (const char* visivel :
         {"Hospital1", "Estatstica1", "MotivodaAlta1", "kavadesao", "Configurcoaes1", "Sair1",
          "Sobre1", "ImportaInternacao1", "PacienteDia1"})
        QVERIFY2(acao(&janela, visivel) && acao(&janela, visivel)->isVisible(), visivel);
    // Later windows are disabled until wired; this shell's own are enabled.
    QVERIFY(!acao(&janela, "Pacientes1")->isEnabled());
    // The panel button SpBPacientes follows the Pacientes1 entry: both stay disabled while no
    // command named Pacientes1Click is registered.
    QVERIFY(!janela.findChild<QToolButton*>(QStringLiteral("SpBPacientes"))->isEnabled());
    QVERIFY(acao(&janela, "Configurcoaes1")->isEnabled());
    bool rodou = false;
    // Registering the command by name enables the entry and its panel button together; triggering
    // the entry then runs the lambda.
    janela.defineComando(QStringLiteral("Pacientes1Click"), [&] { rodou = true; });
    QVERIFY(janela.findChild<QToolButton*>(QStringLiteral("SpBPacientes"))->isEnabled());
    acao(&janela, "Pacientes1")->trigger();
    QVERIFY(rodou);
    // A command's failure goes to the error handler and the window goes on.
    janela.defineComando(QStringLiteral("CID1Click"),
                         [] { throw std::runtime_error("falhou a tabela"); });
    // The exception's text reaches the interaction as the last message, and trigger() returns
    // normally.
    acao(&janela, "CID1")->trigger();
    QCOMPARE(p.user.mensagens.last().texto, QStringLiteral("falhou a tabela"));

    // Activation: version, establishment code, status bar.
    p.executa(QStringLiteral("insert into DORV100 (COD_TREG) values ('1234567')"));
    janela.FormActivate();
    // The version exactly as the window reports it.
    QCOMPARE(janela.Versao, QStringLiteral("1.0.4.5"));
    QCOMPARE(janela.Treg, QStringLiteral("1234567"));
    // Timer1Timer fills the status panels: panel 1 a fixed label, panel 2 today's date followed by
    // two blanks, panel 6 a fixed date.
    janela.Timer1Timer();
    QCOMPARE(janela.painelStatus(1), QStringLiteral("DATA"));
    QCOMPARE(janela.painelStatus(2), QDate::currentDate().toString("dd/MM/yyyy") + "  ");
    QCOMPARE(janela.painelStatus(6), QStringLiteral("15/05/2015"));
}

void ShellTest::programaLigaCadaEntradaVisivel()
{
    // Wired as the program wires it, every entry and tool button this edition shows opens a
    // window: a menu row whose command nobody registers would stay grey.
    Programa p;
    TfrmMain janela(p.dados, p.user);
    // The remittance state that ligaRemessa takes; it lives for the whole case.
    EstadoRemessa estado;
    // The same six wiring calls, in the same order, that the existing comment describes for the
    // program.
    ligaRemessa(janela, p.dados, p.user, estado);
    ligaEntrada(janela, p.dados, p.user);
    ligaManutencao(janela, p.dados, p.user);
    ligaRelatorios(janela, p.dados, p.user);
    ligaInterchange(janela, p.dados, p.user);
    ligaRefdata(janela, p.dados, p.user);
    int entradas = 0;
    // Every action below the window; submenu actions and separators are skipped, since only
    // command entries open windows.
    for (QAction* a : janela.findChildren<QAction*>()) {
        if (a->isSeparator() || a->menu())
            continue;
        if (!a->isVisible())
            continue; // the other edition's
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        ++entradas;
    }
    // 44 visible command entries after wiring; adding one, or moving one between editions, changes
    // this count.
    QCOMPARE(entradas, 44);
    // Every tool button too ("Relatório de Internações" has no action in this edition).
    const auto botoes = janela.Panel_orv01->findChildren<QToolButton*>();
    // 16 panel buttons, the same count the icon test expects.
    QCOMPARE(botoes.size(), 16);
    for (QToolButton* b : botoes)
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
}

void ShellTest::formatosSoMudamComPonto()
{
    // Kept so the default locale is restored for the later cases.
    const QLocale antes = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // already ","
    // False: the decimal point is already a comma, nothing is changed and the default stays
    // German.
    QVERIFY(!AjustaFormatos());
    QCOMPARE(QLocale().language(), QLocale::German);
    QLocale::setDefault(QLocale::c());
    // True from the C locale's dot: the default becomes comma decimals, dot grouping and
    // dd/MM/yyyy short dates, so 2 May 2013 shows as 02/05/2013.
    QVERIFY(AjustaFormatos());
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(QLocale().groupSeparator(), QStringLiteral("."));
    QCOMPARE(QLocale().toString(QDate(2013, 5, 2), QLocale::ShortFormat),
             QStringLiteral("02/05/2013"));
    QLocale::setDefault(antes);
}

void ShellTest::saidaPedeConfirmacao_data()
{
    QTest::addColumn<QString>("por");
    // Three ways out: the Sair1 menu entry, the SpBsair panel button and the window's own close
    // (an empty name).
    QTest::newRow("menu") << "Sair1";
    QTest::newRow("botao") << "SpBsair";
    QTest::newRow("fechar") << "";
}

void ShellTest::saidaPedeConfirmacao()
{
    QFETCH(QString, por);
    Programa p;
    TfrmMain janela(p.dados, p.user);
    janela.show();
    // Dispatches on the row's name; an empty name falls through to close().
    const auto fecha = [&] {
        if (por == QLatin1String("Sair1"))
            janela.findChild<QAction*>(por)->trigger();
        else if (por == QLatin1String("SpBsair"))
            janela.findChild<QToolButton*>(por)->click();
        else
            janela.close();
    };
    // Cleared, so this is the only answer read; false refuses to leave.
    p.user.respostas.clear();
    p.user.respostas.enqueue(false);
    fecha();
    QVERIFY(janela.isVisible());
    // The window stays, and the question was asked with title and text joined by '|', as the
    // scripted interaction records them.
    QCOMPARE(p.user.mensagens.last().texto,
             QStringLiteral("Sair do Sistema|Deseja Realmente Sair do Sistema?"));
    p.user.respostas.clear();
    // Accepted this time: the window hides.
    p.user.respostas.enqueue(true);
    fecha();
    QVERIFY(!janela.isVisible());
}

void ShellTest::ajustaFormA800Pixels()
{
    Tfrm_Cad_Padrao larga;
    const QSize antes = larga.size();
    // At 1280 pixels no scaling is done: the result is 100 and the size is unchanged.
    QCOMPARE(larga.AjustaForm(1280), 100);
    QCOMPARE(larga.size(), antes);

    Tfrm_Cad_Padrao janela;
    const QSize original = janela.size();
    const qreal fonte = janela.NOME->font().pointSizeF();
    for (int vez = 0; vez < 2; ++vez) { // a second call does not compound the first
        // 78 is the percentage reported; width and height scale by 0.78125, which is 800/1024, and
        // are rounded, so a 1000-pixel width would become qRound(781.25) = 781, while the font of
        // NOME takes the rounded 0.78.
        QCOMPARE(janela.AjustaForm(800), 78);
        QCOMPARE(janela.width(), qRound(original.width() * 0.78125));
        QCOMPARE(janela.height(), qRound(original.height() * 0.78125));
        QCOMPARE(janela.NOME->font().pointSizeF(), fonte * 0.78);
    }
}

void ShellTest::ordenaGradeDirecoes()
{
    QStandardItemModel fonte(3, 2);
    // Neither column is in order to begin with, and an accented name sits in the middle.
    const QStringList nomes = {"Bruno", "Ângela", "Carla"};
    const QStringList codigos = {"2", "3", "1"};
    for (int r = 0; r < 3; ++r) {
        fonte.setItem(r, 0, new QStandardItem(nomes[r]));
        fonte.setItem(r, 1, new QStandardItem(codigos[r]));
    }
    QTableView grade;
    // Puts a ModeloGrade over fonte on the view and returns it; sorting goes through it and fonte
    // stays as built.
    ModeloGrade* modelo = instalaModeloGrade(&grade, &fonte);
    // Fatal mode aborts at once if a reorder below breaks a model rule.
    QAbstractItemModelTester tester(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto primeiro = [&](int c) { return modelo->index(0, c).data().toString(); };
    // clicked column -> first value of that column afterwards
    const QList<QPair<int, QString>> cliques = {
        {0, "Ângela"}, // first click: ascending (accents sort as letters)
        {0, "Carla"},  // again: descending
        {1, "1"},      // another column: ascending
        {0, "Carla"},  // back: the direction it last had
        {0, "Ângela"}, // again: reversed
    };
    // Each column keeps its own direction: a click reverses it, and sorting another column in
    // between does not reset it.
    for (const auto& [coluna, esperado] : cliques) {
        modelo->OrdenaGrade(coluna);
        QCOMPARE(primeiro(coluna), esperado);
        // The sorted column's title turns bold while the other title's text stays white.
        QCOMPARE(modelo->headerData(coluna, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(),
                 true);
        QCOMPARE(modelo->headerData(1 - coluna, Qt::Horizontal, Qt::ForegroundRole)
                     .value<QBrush>()
                     .color(),
                 QColor(Qt::white));
    }
}

void ShellTest::ordenaGradeIgnoraColunaCalculada()
{
    QStandardItemModel fonte(2, 2);
    fonte.setItem(0, 0, new QStandardItem("B"));
    fonte.setItem(1, 0, new QStandardItem("A"));
    // PapelSemOrdem on column 1's header marks a column that must not be sorted.
    fonte.setHeaderData(1, Qt::Horizontal, true, ModeloGrade::PapelSemOrdem);
    Tfrm_Cad_Padrao janela;
    // defineModelo wraps fonte in the form's ModeloGrade and returns it.
    ModeloGrade* modelo = janela.defineModelo(&fonte);
    modelo->OrdenaGrade(1);
    // Clicking the marked column sorts nothing: no sorted column (-1) and "B" stays first.
    QCOMPARE(modelo->colunaOrdenada(), -1);
    QCOMPARE(modelo->index(0, 0).data().toString(), QStringLiteral("B"));
    // Odd record numbers (1, 3...) are grey.
    QCOMPARE(modelo->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(0xD8, 0xD8, 0xD8));
    // Row 1 is record 2, an even number, so white.
    QCOMPARE(modelo->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(Qt::white));
}

void ShellTest::ordenaGradeNoDataset()
{
    Programa p;
    p.executa(QStringLiteral("create table PESQUISA (CODIGO varchar(10), NOME varchar(60))"));
    for (const char* nome : {"BRUNO", "ANA", "CARLA"})
        p.executa(QStringLiteral("insert into PESQUISA values ('1', '%1')").arg(nome));
    // The dataset reads PESQUISA on the module's connection; DatasetModel shows it to the grid.
    db::ClientDataset dataset(QStringLiteral("Cds_Teste"), p.dados.SQLConn);
    dataset.setSql(QStringLiteral("select CODIGO, NOME from PESQUISA"));
    dataset.abre();
    db::DatasetModel fonte(dataset);
    Tfrm_Cad_Padrao janela;
    ModeloGrade* modelo = janela.defineModelo(&fonte);
    QAbstractItemModelTester tester(modelo, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Column 1 is NOME: ascending puts ANA first.
    modelo->OrdenaGrade(1);
    QCOMPARE(modelo->index(0, 1).data().toString(), QStringLiteral("ANA"));
    QCOMPARE(dataset.value(0, 1).toString(), QStringLiteral("ANA")); // the dataset's order
    // A second click reverses: CARLA first.
    modelo->OrdenaGrade(1);
    QCOMPARE(modelo->index(0, 1).data().toString(), QStringLiteral("CARLA"));
}

void ShellTest::duplicadosAoMostrar()
{
    Programa p;
    // One row for this procedure and competence: no duplicate yet.
    p.executa(QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA,"
                             " NU_QUANTIDADE) values ('0301010013', '052013', 1)"));
    TfrmMain janela(p.dados, p.user);
    int abertas = 0;
    janela.defineComando(QStringLiteral("FrmConsolidadosDuplicados"), [&] { ++abertas; });
    janela.FormShow();
    // FormShow looks for duplicates; none, so the command is not run.
    QCOMPARE(abertas, 0);
    // A second row with the same procedure and competence, differing only in quantity, makes a
    // duplicate.
    p.executa(QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA,"
                             " NU_QUANTIDADE) values ('0301010013', '052013', 2)"));
    janela.FormShow();
    // Now the FrmConsolidadosDuplicados command runs, once.
    QCOMPARE(abertas, 1);
    // The dataset used for the check is closed again, and nothing was shown to the clerk.
    QVERIFY(!p.dados.Cds_ConsolidadosDuplicados.ativo());
    QVERIFY(p.user.mensagens.isEmpty());
}

void ShellTest::configuracaoDivideDatabase_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("computador");
    QTest::addColumn<QString>("banco");
    // The first ':' splits off the computer, even when a drive letter follows.
    QTest::newRow("letra de unidade") << "servidor:C:\\ORVA\\ORVA01.GDB"
                                      << "servidor"
                                      << "C:\\ORVA\\ORVA01.GDB";
    QTest::newRow("servidor e caminho") << "10.0.0.5:/dados/ORVA01.FDB"
                                        << "10.0.0.5"
                                        << "/dados/ORVA01.FDB";
    // A file of the embedded engine has no computer.
    QTest::newRow("sem dois pontos") << "ORVA01.GDB"
                                     << ""
                                     << "ORVA01.GDB";
    QTest::newRow("caminho local") << "/dados/ORVA01.FDB"
                                   << ""
                                   << "/dados/ORVA01.FDB";
    // A lone drive letter before ':' is not taken as a computer.
    QTest::newRow("unidade local") << "C:\\ORVA\\ORVA01.GDB"
                                   << ""
                                   << "C:\\ORVA\\ORVA01.GDB";
}

void ShellTest::configuracaoDivideDatabase()
{
    QFETCH(QString, database);
    QFETCH(QString, computador);
    QFETCH(QString, banco);
    // divideDatabase returns the computer and the path, as shown in the two fields of the window.
    QCOMPARE(divideDatabase(database), qMakePair(computador, banco));
    // Saving what was shown gives the value back.
    const db::ParametrosConexao salvo =
        parametrosAlterados(db::ParametrosConexao::padrao(), computador, banco, "u", "s");
    QCOMPARE(salvo.valor(QStringLiteral("Database")), database);
}

void ShellTest::configuracaoSalvaSoQuandoConecta()
{
    Programa p;
    // The Database value the module actually connected with; a local file, so the window shows no
    // computer.
    const QString real = p.dados.SQLConn.parametros().valor(QStringLiteral("Database"));
    Tfrm_Configuracoes janela(p.dados, p.user, {});
    QVERIFY(janela.Computador->text().isEmpty());
    QCOMPARE(janela.BANCODADOS->text(), real);
    // The password field masks with '*', as the style reports it for that widget.
    QCOMPARE(QChar(janela.SENHA->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                    janela.SENHA)),
             QChar(u'*'));

    // Enter in a field goes to the next one: no file choice opens, the window stays.
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    janela.Computador->setFocus();
    // One file choice queued: had Enter opened the file dialog it would have been taken, and the
    // size check below shows it was not.
    p.user.arquivos.clear();
    p.user.arquivos.enqueue(QStringLiteral("/nao/escolhido.FDB"));
    QTest::keyClick(janela.Computador, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), janela.BANCODADOS);
    QCOMPARE(p.user.arquivos.size(), 1);
    QVERIFY(janela.isVisible());

    if (qEnvironmentVariableIsSet("ORVA_IMAGENS"))
        janela.grab().save(
            QDir(qEnvironmentVariable("ORVA_IMAGENS")).filePath("Tfrm_Configuracoes.png"));
    // Typing in any field can be saved.
    QVERIFY(!janela.Salvar->isEnabled());
    QTest::keyClicks(janela.USUARIO, QStringLiteral("X"));
    QVERIFY(janela.Salvar->isEnabled());
    // The user name is put back, so only the database fields differ in what follows.
    janela.USUARIO->setText(p.dados.SQLConn.parametros().valor(QStringLiteral("User_Name")));

    // A list that does not connect leaves ORVA.INI as it was and says why.
    const QByteArray antes = p.le(QStringLiteral("ORVA.INI"));
    // Two lists that cannot connect: a local file that does not exist and a server that cannot be
    // reached.
    const struct
    {
        QString computador, banco, explicacao;
    } falhas[] = {
        {"", p.arquivo("nao-existe.FDB"), "O arquivo do banco de dados não foi encontrado"},
        {"127.0.0.1/1", "/dados/ORVA01.FDB", "Não foi possível falar com o servidor"},
    };
    for (const auto& f : falhas) {
        p.user.mensagens.clear();
        janela.Computador->setText(f.computador);
        janela.BANCODADOS->setText(f.banco);
        // SalvarClick tries the connection first; on failure ORVA.INI stays byte for byte and
        // exactly one message names the failure, its cause and a "Detalhe: " part.
        janela.SalvarClick();
        QCOMPARE(p.le(QStringLiteral("ORVA.INI")), antes);
        QCOMPARE(p.user.mensagens.size(), 1);
        const QString texto = p.user.mensagens.first().texto;
        QVERIFY2(texto.startsWith(QStringLiteral("Não foi possível conectar")), qPrintable(texto));
        QVERIFY2(texto.contains(f.explicacao), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Detalhe: ")), qPrintable(texto));
    }

    // The same embedded file chosen with "..." is saved as the bare path, and it connects.
    janela.Computador->clear();
    p.user.arquivos.clear();
    p.user.arquivos.enqueue(real);
    janela.BtnProcura->click();
    p.user.mensagens.clear();
    janela.SalvarClick();
    const QString ini = QString::fromUtf8(p.le(QStringLiteral("ORVA.INI")));
    // Written as Database=<path> with a newline right after it.
    QVERIFY2(ini.contains(QStringLiteral("Database=") + real + QLatin1Char('\n')), qPrintable(ini));
    // Exactly one message: the restart note, whose lines are separated by '\r'.
    QCOMPARE(p.user.textos(), QStringList{QStringLiteral(
                                  "Atenção:\rPara que as alterações sejam efetuadas com sucesso\ré "
                                  "necessário que o sistema seja re-inicializado !")});
    // After saving, the connection is open with the new list.
    QVERIFY(p.dados.SQLConn.aberta());
    // ORVA.INI is owner read/write only; the user bits appear as well because the test runs as its
    // owner.
    QVERIFY(QFile::permissions(p.arquivo(QStringLiteral("ORVA.INI")))
            == (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser));
}

void ShellTest::configuracaoSemUsuarioRemoveChave()
{
    Programa p;
    Tfrm_Configuracoes janela(p.dados, p.user, {});
    // No computer, so the chosen path is the database itself.
    janela.Computador->clear(); // no host: the local file itself
    // An empty user name.
    janela.USUARIO->clear();
    p.user.arquivos.clear();
    p.user.arquivos.enqueue(p.dados.SQLConn.parametros().valor(QStringLiteral("Database")));
    janela.BtnProcura->click();
    janela.SalvarClick();
    const QString ini = QString::fromUtf8(p.le(QStringLiteral("ORVA.INI")));
    // An empty user removes the User_Name key from ORVA.INI, while Password= is still written.
    QVERIFY(!ini.contains(QStringLiteral("User_Name")));
    QVERIFY(ini.contains(QStringLiteral("Password=")));
    // The connection reopened with the saved list.
    QVERIFY(p.dados.SQLConn.aberta());
    // The reopened connection carries no user name either.
    QVERIFY(p.dados.SQLConn.parametros().valor(QStringLiteral("User_Name")).isEmpty());
}

void ShellTest::alternaBarraDuasVezes()
{
    Programa p;
    TfrmMain janela(p.dados, p.user);
    // FormActivate applies the saved toolbar flag; Panel3 shows at first.
    janela.FormActivate();
    QVERIFY(!janela.Panel3->isHidden());
    QAction* barra = acao(&janela, "BarradeFerramentas1");
    // Each trigger toggles Panel3 and writes the new state as "True" or "False" to BARRA.Txt.
    barra->trigger();
    QVERIFY(janela.Panel3->isHidden());
    QCOMPARE(p.le(QStringLiteral("BARRA.Txt")).trimmed(), QByteArray("False"));
    janela.FormActivate(); // the flag holds on the next activation
    QVERIFY(janela.Panel3->isHidden());
    barra->trigger();
    QVERIFY(!janela.Panel3->isHidden());
    QCOMPARE(p.le(QStringLiteral("BARRA.Txt")).trimmed(), QByteArray("True"));
    // The data module keeps the flag as text too.
    QCOMPARE(p.dados.Barra, QStringLiteral("True"));
}

void ShellTest::coresTextoNasDuasFormas()
{
    // Both forms are read: names, including system colours such as clBtnFace, and numbers; "$"
    // numbers are hex with blue first, so "$00112233" gives red 0x33, green 0x22, blue 0x11;
    // decimal 16777215 is white; the negative number reads as the same colour as clBtnFace.
    const QList<QPair<QString, QColor>> casos = {
        {"clSilver", QColor(0xC0, 0xC0, 0xC0)},  {"clNavy", QColor(0, 0, 0x80)},
        {"$00112233", QColor(0x33, 0x22, 0x11)}, {"16777215", QColor(Qt::white)},
        {"clBtnFace", QColor(0xD4, 0xD0, 0xC8)}, {"-16777201", QColor(0xD4, 0xD0, 0xC8)}};
    for (const auto& [texto, cor] : casos)
        QCOMPARE(textoParaCor(texto), cor);
    // The name when one matches, otherwise the "$" form.
    QCOMPARE(corParaTexto(QColor(0xC0, 0xC0, 0xC0)), QStringLiteral("clSilver"));
    QCOMPARE(corParaTexto(QColor(0x33, 0x22, 0x11)), QStringLiteral("$00112233"));
    // A word that is neither a name nor a number throws.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, textoParaCor(QStringLiteral("azul")));
}

void ShellTest::janelaDeCoresGravaELe()
{
    Programa p;
    CoresSistema cores = CoresSistema::padrao();
    int lidas = 0;
    // The callback re-reads the written file into cores and counts how often it runs.
    Tfrm_Conf_Cores janela(cores, p.user, [&] {
        ++lidas;
        cores = leArquivoCores(p.arquivo(QStringLiteral("ORVCores.txt")));
    });
    // Answers of the colour dialog in order: panel 0x332211, a cancelled grid choice (an invalid
    // QColor), form red.
    QList<QColor> escolhas = {QColor(0x33, 0x22, 0x11), QColor(), QColor(Qt::red)};
    janela.escolheCor = [&](const QColor&) { return escolhas.takeFirst(); };
    janela.PainelClick();
    janela.GridClick(); // cancelled: nothing changes
    janela.FormClick();
    // A cancelled choice leaves the grid white.
    QCOMPARE(cores.grade, QColor(Qt::white));
    janela.Gravar->click();
    // Gravar writes one line per colour, form, then panel, then grid, and calls the callback once.
    QCOMPARE(p.le(QStringLiteral("ORVCores.txt")), QByteArray("clRed\n$00112233\nclWhite\n"));
    QCOMPARE(lidas, 1);
    // The panel colour came back through the re-read file.
    QCOMPARE(cores.painel, QColor(0x33, 0x22, 0x11));

    // A damaged file keeps the colours in memory and reports the error.
    QFile f(p.arquivo(QStringLiteral("ORVCores.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only two lines: a damaged file.
    f.write("clRed\nclBlue\n");
    f.close();
    // Reading it throws instead of returning part of the colours.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             leArquivoCores(p.arquivo(QStringLiteral("ORVCores.txt"))));
}

void ShellTest::janelaDeCoresFechadaDescarta()
{
    Programa p;
    TfrmMain principal(p.dados, p.user);
    // SetaCor loads the colours; with no ORVCores.txt written yet, the defaults.
    principal.SetaCor();
    // The window edits principal.Cores directly; its callback re-applies them through SetaCor.
    Tfrm_Conf_Cores janela(principal.Cores, p.user, [&] { principal.SetaCor(); });
    janela.escolheCor = [](const QColor&) { return QColor(Qt::green); };
    janela.FormClick();
    // The choice is in memory at once, before any saving.
    QCOMPARE(principal.Cores.form, QColor(Qt::green));
    janela.reject(); // the close box
    // Closing without Gravar restores what SetaCor loaded, here the defaults.
    QCOMPARE(principal.Cores, CoresSistema::padrao());

    // A damaged file is reported and the colours in memory stay as they were.
    gravaArquivoCores(p.arquivo(QStringLiteral("ORVCores.txt")),
                      {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)});
    principal.SetaCor();
    QFile f(p.arquivo(QStringLiteral("ORVCores.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("clRed\nclBlue\n");
    f.close();
    p.user.mensagens.clear();
    // A damaged file gives one message and keeps the green form and yellow grid read before.
    principal.SetaCor();
    QCOMPARE(p.user.mensagens.size(), 1);
    QCOMPARE(principal.Cores.form, QColor(Qt::green));
    QCOMPARE(principal.Cores.grade, QColor(Qt::yellow));
}

void ShellTest::consultaFiltra_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("temWhere");
    QTest::addColumn<QStringList>("codigos");
    // Empty value: every row, ordered by NOME, so the codes follow ANA, JOAO DA SILVA, JOÃO
    // PEREIRA, PEDRO, RUI, ZÉ µß.
    QTest::newRow("vazio ordena pela chave")
        << "NOME"
        << "" << false << QStringList{"2", "10", "12", "120", "A12", "30"};
    // Ã becomes a one-character wildcard, so "JOÃO" matches both JOAO and JOÃO.
    QTest::newRow("JOÃO com e sem acento") << "NOME"
                                           << "JOÃO" << false << QStringList{"10", "12"};
    // "joao", upper-cased, matches only the unaccented name.
    QTest::newRow("joao só sem acento") << "NOME"
                                        << "joao" << false << QStringList{"10"};
    // A number on CODIGO is a prefix pattern, "12%": 12 and 120, but not A12.
    QTest::newRow("dígitos são prefixo") << "CODIGO"
                                         << "12" << false << QStringList{"12", "120"};
    // Not a number, so a contains pattern: only A12.
    QTest::newRow("letras e dígitos em qualquer posição") << "CODIGO"
                                                          << "A12" << false << QStringList{"A12"};
    // With TemWhere the filter is joined to the existing where with And; that where drops code 10,
    // leaving JOÃO PEREIRA.
    QTest::newRow("TemWhere junta com And") << "NOME"
                                            << "JO" << true << QStringList{"12"};
    // Their capitals are outside Windows-1252 (or two letters): typed as they are.
    QTest::newRow("ß fica como é") << "NOME"
                                   << "ß" << false << QStringList{"30"};
}

void ShellTest::consultaFiltra()
{
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(bool, temWhere);
    QFETCH(QStringList, codigos);
    Programa p;
    // Six rows chosen to separate accented names from plain ones and numeric codes from mixed
    // ones.
    p.executa(QStringLiteral("create table PESQUISA (CODIGO varchar(10), NOME varchar(60))"));
    const QList<QPair<const char*, const char*>> linhas = {
        {"10", "JOAO DA SILVA"}, {"12", "JOÃO PEREIRA"}, {"2", "ANA"},
        {"120", "PEDRO"},        {"A12", "RUI"},         {"30", "ZÉ µß"}};
    for (const auto& [codigo, nome] : linhas) {
        db::Query q(p.dados.SQLConn,
                    QStringLiteral("insert into PESQUISA values (:codigo, :nome)"));
        q.bind(QStringLiteral("codigo"), QString::fromUtf8(codigo));
        q.bind(QStringLiteral("nome"), QString::fromUtf8(nome));
        q.exec();
    }
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    consulta.defineComando(temWhere ? QStringLiteral("select CODIGO, NOME from PESQUISA\n"
                                                     "where CODIGO <> '10'")
                                    : QStringLiteral("select CODIGO, NOME from PESQUISA"));
    // Chave1 and Chave2 fill the key list; ChaveIndice picks which one filters.
    consulta.Chave1 = QStringLiteral("NOME");
    consulta.Chave2 = QStringLiteral("CODIGO");
    consulta.TemWhere = temWhere;
    consulta.show();
    consulta.ChaveIndice->setCurrentText(chave);
    // The edit upper-cases what is typed, as MaiusculasWin1252 does.
    QTest::keyClicks(consulta.Edit1, valor);
    QCOMPARE(consulta.Edit1->text(), MaiusculasWin1252(valor));
    QStringList achados;
    for (int r = 0; r < consulta.linhas(); ++r)
        achados.append(consulta.DBGrid1->model()->index(r, 0).data().toString());
    QCOMPARE(achados, codigos);
    QVERIFY(p.user.mensagens.isEmpty());
    if (const QString telas = qEnvironmentVariable("ORVA01_TELAS");
        !telas.isEmpty() && valor == QStringLiteral("JOÃO"))
        consulta.grab().save(QDir(telas).filePath(QStringLiteral("consulta-pesquisa.png")));
    if (temWhere)
        QVERIFY(consulta.comandoAtual().contains(QStringLiteral("\nAnd upper(NOME) Like")));
    // The first row is current: it is the answer.
    QCOMPARE(consulta.valorCampo(QStringLiteral("codigo")).toString(), codigos.first());
}

void ShellTest::consultaValorMaisLargoQueAColuna_data()
{
    // The search pattern is longer than the column it filters ("10%" on a two-character
    // code): rows still come back, as the pattern written in the statement would find them.
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("codigos");
    // Cast to integer, so COD_FONTE is numeric and named by ChaveNumerica below.
    const QString fontes =
        QStringLiteral("select cast(cod_fonte as integer) as COD_FONTE, desc_fonte from DORV600");
    const QString procedimentos = QStringLiteral("select CODIGO, DESCR from DKPL050");
    const QString cids = QStringLiteral("select CID10, DESCR from DKPL150");
    QTest::newRow("fonte 10") << fontes << "COD_FONTE"
                              << "10" << QStringList{"10"};
    // "1" on a number is a prefix: 1, 10, 11 and 12 among the rows DORV600 already holds.
    QTest::newRow("fonte 1") << fontes << "COD_FONTE"
                             << "1" << QStringList{"1", "10", "11", "12"};
    // A pattern that no value fits returns no rows, without an error.
    QTest::newRow("fonte 100") << fontes << "COD_FONTE"
                               << "100" << QStringList{};
    QTest::newRow("procedimento inteiro") << procedimentos << "CODIGO"
                                          << "0301010072" << QStringList{"0301010072"};
    // Eleven digits on the procedure code: empty list, no error.
    QTest::newRow("procedimento de 11 dígitos") << procedimentos << "CODIGO"
                                                << "03010100721" << QStringList{};
    QTest::newRow("CID com letra") << cids << "CID10"
                                   << "A12" << QStringList{"A120", "A121"};
    QTest::newRow("CID mais largo") << cids << "CID10"
                                    << "XA120" << QStringList{};
    QTest::newRow("descrição longa")
        << cids << "DESCR" << QString(60, QLatin1Char('X')) << QStringList{};
}

void ShellTest::consultaValorMaisLargoQueAColuna()
{
    QFETCH(QString, comando);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QStringList, codigos);
    Programa p;
    // Two procedures and three CIDs; DORV600 keeps what preparaBancoPadrao put there.
    for (const char* codigo : {"0301010072", "0301010080"})
        p.executa(QStringLiteral("insert into DKPL050 (CODIGO, DESCR) values ('%1', 'P')")
                      .arg(QLatin1String(codigo)));
    for (const char* cid : {"A120", "A121", "B120"})
        p.executa(QStringLiteral("insert into DKPL150 (CID10, DESCR) values ('%1', 'C')")
                      .arg(QLatin1String(cid)));
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    consulta.defineComando(comando);
    consulta.Chave1 = chave;
    // Names COD_FONTE for every row, whether or not the statement has such a column.
    consulta.ChaveNumerica = QStringLiteral("COD_FONTE");
    consulta.show();
    QTest::keyClicks(consulta.Edit1, valor);
    QStringList achados;
    for (int r = 0; r < consulta.linhas(); ++r)
        achados.append(consulta.DBGrid1->model()->index(r, 0).data().toString());
    QCOMPARE(achados, codigos);
    // No message: an over-long pattern must not make the database reject the statement.
    QVERIFY(p.user.mensagens.isEmpty());
    if (const QString telas = qEnvironmentVariable("ORVA01_TELAS");
        !telas.isEmpty() && QByteArray(QTest::currentDataTag()) == "procedimento inteiro")
        consulta.grab().save(QDir(telas).filePath(QStringLiteral("consulta-codigo-inteiro.png")));
}

void ShellTest::consultaValorNaoAlteraComando()
{
    // The typed value is bound: a quote in it neither breaks nor changes the statement.
    const ConsultaSql c = CriaQuerySql(QStringLiteral("select * from T"), QStringLiteral("NO ME"),
                                       QStringLiteral("X' OR '1'='1"), QString(), false);
    // A text key: both sides upper-cased, the value bound as :VALOR_PESQUISA between '%' signs,
    // and Order By with the key as passed.
    QCOMPARE(c.sql, QStringLiteral("select * from T\nWhere upper(NOME) Like upper "
                                   "(:VALOR_PESQUISA)\nOrder By NO ME"));
    // The quote stays inside the bound value, not in the statement.
    QCOMPARE(c.valor.toString(), QStringLiteral("%X' OR '1'='1%"));
    // A numeric key ordered as a number: 2 before 10.
    const ConsultaSql n = CriaQuerySql(QStringLiteral("select * from T"), QStringLiteral("COD"),
                                       QStringLiteral("12"), QStringLiteral("COD"), true);
    // The cast makes 2 sort before 10.
    QCOMPARE(n.sql, QStringLiteral("select * from T\nAnd COD Like :VALOR_PESQUISA\n"
                                   "Order By cast(COD as integer)"));
    QCOMPARE(n.valor.toString(), QStringLiteral("12%"));
    // A number is what ClassificaTexto calls a non-zero whole number, to the edges of its
    // 64-bit reading; zero and what is not a whole number are searched as text.
    for (const char* numero : {"-12", "$FFFFFFFFFFFFFFFF", "-09223372036854775808"})
        QVERIFY2(
            CriaQuerySql(QString(), QStringLiteral("COD"), QLatin1String(numero), QString(), false)
                .sql.startsWith(QLatin1String("Where COD Like")),
            numero);
    for (const char* texto : {"0", "1A", "12 3", "-"})
        QVERIFY2(
            CriaQuerySql(QString(), QStringLiteral("COD"), QLatin1String(texto), QString(), false)
                .sql.startsWith(QLatin1String("Where upper(COD)")),
            texto);
    // Any case and accents: upper case, each accented letter the one-character wildcard.
    QCOMPARE(CriaQuerySql(QStringLiteral("select * from T"), QStringLiteral("NOME"),
                          QStringLiteral("joão ç ü"), QString(), false)
                 .valor.toString(),
             QStringLiteral("%JO_O _ ü%"));

    // The same numeric ordering through the window.
    Programa p;
    p.executa(QStringLiteral("create table PESQUISA (CODIGO varchar(10), NOME varchar(60))"));
    // Inserted out of order; ordered as text they would read 1, 10, 2.
    for (const char* codigo : {"10", "2", "1"})
        p.executa(QStringLiteral("insert into PESQUISA values ('%1', 'X')").arg(codigo));
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    consulta.defineComando(QStringLiteral("select CODIGO from PESQUISA"));
    consulta.Chave1 = QStringLiteral("CODIGO");
    consulta.ChaveNumerica = QStringLiteral("CODIGO");
    consulta.show();
    QStringList ordem;
    for (int r = 0; r < consulta.linhas(); ++r)
        ordem.append(consulta.DBGrid1->model()->index(r, 0).data().toString());
    QCOMPARE(ordem, (QStringList{"1", "2", "10"}));
}

// Once the unfiltered list is read, each keystroke whose pattern is plain ASCII filters the
// kept rows without a statement, and lists exactly the rows, in the order, that the statement
// lists; any other value still goes to the database.
void ShellTest::consultaEmMemoriaComoNoBanco()
{
    Programa p;
    p.executa(QStringLiteral("create table PESQUISA (CODIGO varchar(10), NOME varchar(60))"));
    // Rows cover accents, lower case, literal '_' and '%', a tab, blanks around, an empty name, a
    // null one (code 9) and codes with a leading zero, so each pattern below meets every kind.
    const QList<QPair<const char*, const char*>> linhas = {
        {"1", "JOÃO"},  {"2", "joao"},    {"3", "JOAO_X"},     {"4", "A%B"},    {"5", "ÇA"},
        {"6", "ab\tc"}, {"7", " X "},     {"12", "PNEUMONIA"}, {"120", "pneu"}, {"8", ""},
        {"9", nullptr}, {"10", "ÿ ZÉ µ"}, {"012", "AXB"},      {"30", "A B"},   {"31", "AB"}};
    for (const auto& [codigo, nome] : linhas) {
        db::Query q(p.dados.SQLConn,
                    QStringLiteral("insert into PESQUISA values (:codigo, :nome)"));
        q.bind(QStringLiteral("codigo"), QString::fromUtf8(codigo));
        q.bind(QStringLiteral("nome"), nome ? QVariant(QString::fromUtf8(nome)) : QVariant());
        q.exec();
    }
    const QString base = QStringLiteral("select CODIGO, NOME from PESQUISA");
    // The reference: the statement CriaQuerySql builds, run directly, binding the value only when
    // there is one, with the codes in its order.
    auto doBanco = [&](const QString& chave, const QString& valor) {
        const ConsultaSql c = CriaQuerySql(base, chave, valor, QString(), false);
        db::Query q(p.dados.SQLConn, c.sql);
        if (!c.valor.isNull())
            q.bind(QStringLiteral("VALOR_PESQUISA"), c.valor);
        q.exec();
        QStringList codigos;
        while (q.next())
            codigos << q.value(0).toString();
        return codigos;
    };
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    consulta.defineComando(base);
    consulta.Chave1 = QStringLiteral("NOME");
    consulta.Chave2 = QStringLiteral("CODIGO");
    consulta.show();
    // emMemoria tells whether the value must be filtered without any select.
    const struct
    {
        const char* chave;
        const char* valor;
        bool emMemoria;
    } casos[] = {
        {"NOME", "jo", true},  {"NOME", "JO_", true},  {"NOME", "A%", true},
        {"NOME", "%", true},   {"NOME", "_", true},    {"NOME", "a b", true},
        {"NOME", " x", true},  {"NOME", "pneu", true}, {"NOME", "ab", true},
        {"NOME", "x ", true},  {"NOME", "ç", true},    {"NOME", "ÿ", false},
        {"NOME", "ß", false},  {"NOME", "0", true},    {"CODIGO", "12", true},
        {"CODIGO", "1", true}, {"CODIGO", "01", true}, {"CODIGO", "3 ", true},
    };
    for (const auto& c : casos) {
        const QString chave = QLatin1String(c.chave);
        const QString valor = QString::fromUtf8(c.valor);
        consulta.ChaveIndice->setCurrentText(chave);
        // Cleared first, so the count below covers only the change to this value.
        consulta.Edit1->clear();
        // contagemSql counts statements run; the difference is what the new value cost.
        const db::ContagemSql antes = db::contagemSql();
        consulta.Edit1->setText(valor);
        const qint64 consultas = (db::contagemSql() - antes).selects;
        QStringList achados;
        for (int r = 0; r < consulta.linhas(); ++r)
            achados.append(consulta.DBGrid1->model()->index(r, 0).data().toString());
        const QByteArray caso = QByteArray(c.chave) + " / " + c.valor;
        // The same rows in the same order as the database.
        QVERIFY2(achados == doBanco(chave, valor), caso);
        // No select for a value filtered in memory, exactly one for the others, such as "ÿ" and
        // "ß".
        QVERIFY2(consultas == (c.emMemoria ? 0 : 1), caso);
    }
    QVERIFY(p.user.mensagens.isEmpty());
}

void ShellTest::consultaChaveInexistente()
{
    Programa p;
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    consulta.defineComando(QStringLiteral("select COD_FONTE, DESC_FONTE from DORV600"));
    consulta.Chave1 = QStringLiteral("NAO_EXISTE");
    consulta.show();
    // The window then shows no rows and no answer, and stays open.
    QCOMPARE(p.user.mensagens.size(), 1); // the database's error, by the error handler
    QCOMPARE(consulta.linhas(), 0);
    QVERIFY(consulta.valorCampo(QStringLiteral("COD_FONTE")).isNull());
    QVERIFY(consulta.isVisible());
}

void ShellTest::consultaMostraDatasETitulos()
{
    // A date without a time of day shows as dd/MM/yyyy, the rest as read; the answer is the
    // value read. The titles are the columns' names, in bold white.
    Programa p;
    p.executa(QStringLiteral("create table PESQUISA (CODIGO varchar(10), DT date, HORA date, "
                             "DESCRICAO_DA_FONTE_PAGADORA int)"));
    p.executa(QStringLiteral("insert into PESQUISA values ('1', '2013-05-31', "
                             "'2013-05-31 14:25:00', 7)"));
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    // Attached before the statement, so it also checks the model through the first load of rows.
    QAbstractItemModelTester tester(consulta.DBGrid1->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    consulta.defineComando(
        QStringLiteral("select CODIGO, DT, HORA, DESCRICAO_DA_FONTE_PAGADORA from PESQUISA"));
    consulta.Chave1 = QStringLiteral("CODIGO");
    consulta.show();
    // "1" finds the single row.
    QTest::keyClicks(consulta.Edit1, QStringLiteral("1"));
    const QAbstractItemModel* m = consulta.DBGrid1->model();
    QCOMPARE(m->columnCount(), 4);
    // Every title shows whole, however long the column's name.
    const QHeaderView* titulos = consulta.DBGrid1->horizontalHeader();
    // Each section is at least its size hint, even DESCRICAO_DA_FONTE_PAGADORA.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(titulos->sectionSize(i) >= titulos->sectionSizeHint(i),
                 qPrintable(QString::number(i)));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DT"));
    QVERIFY(m->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::white));
    // DT has no time of day and shows as dd/MM/yyyy; HORA has one and stays a date-time.
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("31/05/2013"));
    QCOMPARE(m->index(0, 2).data().toDateTime(), QDateTime(QDate(2013, 5, 31), QTime(14, 25)));
    // The lower-case "dt" finds DT, and the answer is the value read, midnight of that day, not
    // the shown text.
    QCOMPARE(consulta.valorCampo(QStringLiteral("dt")).toDateTime(),
             QDateTime(QDate(2013, 5, 31), QTime(0, 0)));
    // Nothing found: no current row, no answer.
    QTest::keyClicks(consulta.Edit1, QStringLiteral("9"));
    QCOMPARE(consulta.linhas(), 0);
    QVERIFY(consulta.valorCampo(QStringLiteral("CODIGO")).isNull());
    QVERIFY(p.user.mensagens.isEmpty());
}

void ShellTest::consultaTeclas()
{
    // Enter and Down go forward, Up back, from the value to the key and on to the grid;
    // Enter in the grid goes to "OK", where Enter closes with the current row.
    Programa p;
    p.executa(QStringLiteral("create table PESQUISA (CODIGO varchar(10), NOME varchar(60))"));
    p.executa(QStringLiteral("insert into PESQUISA values ('7', 'ANA')"));
    TF_ConsultaQuery consulta(p.dados.SQLConn, p.user);
    consulta.defineComando(QStringLiteral("select CODIGO, NOME from PESQUISA"));
    consulta.Chave1 = QStringLiteral("NOME");
    consulta.Chave2 = QStringLiteral("CODIGO");
    consulta.show();
    consulta.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&consulta));
    // Focus starts on the value.
    QCOMPARE(QApplication::focusWidget(), consulta.Edit1);
    QTest::keyClick(consulta.Edit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), consulta.ChaveIndice);
    QTest::keyClick(consulta.ChaveIndice, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), consulta.Edit1);
    QTest::keyClick(consulta.Edit1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), consulta.ChaveIndice);
    QCOMPARE(consulta.ChaveIndice->currentText(), QStringLiteral("NOME")); // the key was kept
    QTest::keyClick(consulta.ChaveIndice, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), consulta.DBGrid1);
    QTest::keyClick(consulta.DBGrid1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), consulta.OK);
    QVERIFY(consulta.isVisible());
    // Enter on OK closes with the current row as the answer.
    QTest::keyClick(consulta.OK, Qt::Key_Return);
    QVERIFY(!consulta.isVisible());
    QCOMPARE(consulta.valorCampo(QStringLiteral("CODIGO")).toString(), QStringLiteral("7"));

    // Escape, from the value or from the grid, gives no answer: the field stays as it was.
    for (bool daGrade : {false, true}) {
        // Reopened twice; the first pass presses Escape wherever focus lands, the second from the
        // grid.
        consulta.show();
        QVERIFY(QTest::qWaitForWindowActive(&consulta));
        if (daGrade)
            consulta.DBGrid1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!consulta.isVisible());
        // Escape also clears the earlier answer "7".
        QVERIFY(consulta.valorCampo(QStringLiteral("CODIGO")).isNull());
    }
}

void ShellTest::errosSalvaVazioELinhaComIgual()
{
    QTemporaryDir pasta;
    ScriptedInteraction user;
    Tfrm_Erros janela(user);
    const QString vazio = QDir(pasta.path()).filePath(QStringLiteral("vazio.Txt"));
    user.arquivos.clear();
    user.arquivos.enqueue(vazio);
    // Saving an empty listing creates a file of 0 bytes.
    janela.Salvar->click();
    QFile f(vazio);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.size(), 0);

    // Leading blanks, an empty line and an '=' inside a line must all survive.
    const QStringList linhas = {"   CADASTRO DE PACIENTE ", "   000123 - JOSÉ = FILHO", "",
                                "   Nome Inválido"};
    janela.adicionaLinhas(linhas);
    // The memo shows the lines exactly as given.
    QCOMPARE(janela.Memo1->toPlainText().split('\n'), linhas);
    const QString log = QDir(pasta.path()).filePath(QStringLiteral("LogErros.Txt"));
    user.arquivos.clear();
    user.arquivos.enqueue(log);
    janela.Salvar->click();
    QFile g(log);
    QVERIFY(g.open(QIODevice::ReadOnly));
    // Windows-1252 with CRLF after each line: É is byte 0xC9 and á 0xE1.
    QCOMPARE(g.readAll(), QByteArray("   CADASTRO DE PACIENTE \r\n   000123 - JOS\xC9 = FILHO\r\n"
                                     "\r\n   Nome Inv\xE1lido\r\n"));
    // Owner only: it names patients.
    QCOMPARE(g.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A character Windows-1252 cannot hold is saved as "?"; the listing is not lost.
    janela.adicionaLinhas({QStringLiteral("   000124 - \u039CARIA \u65E5")});
    // Queued again; this save has the five lines.
    user.arquivos.enqueue(log);
    janela.Salvar->click();
    QVERIFY(user.mensagens.isEmpty());
    // The two characters outside Windows-1252 each became '?', and no error was shown.
    QCOMPARE(remittance::LeLinhas(log).last(), QStringLiteral("   000124 - ?ARIA ?"));
    // Cancelling writes nothing.
    janela.Salvar->click();
    QVERIFY(user.mensagens.isEmpty());
}

void ShellTest::listaUnidadesTemPastaPessoal()
{
    const QList<Unidade> unidades = ListaUnidades();
    QVERIFY(!unidades.isEmpty());
    // The home folder comes first.
    QCOMPARE(unidades.first().caminho, QDir::homePath());
    for (const Unidade& u : unidades) {
        QVERIFY(!u.nome.isEmpty());
        // Nothing under /proc is offered.
        QVERIFY2(!u.caminho.startsWith(QLatin1String("/proc")), qPrintable(u.caminho));
    }
}

void ShellTest::menusAtalhosUnicosESeparador()
{
    Programa p;
    TfrmMain janela(p.dados, p.user);
    // Every visible top-level entry answers its own Alt+letter.
    QStringList letras;
    for (QAction* a : janela.MainMenu1->actions()) {
        if (!a->isVisible())
            continue;
        const QString texto = a->text();
        // The letter after '&' is the Alt key; lower-cased, so "&A" and "&a" clash.
        const qsizetype e = texto.indexOf(QLatin1Char('&'));
        QVERIFY2(e >= 0 && e + 1 < texto.size(), qPrintable(texto));
        const QString letra = texto.mid(e + 1, 1).toLower();
        QVERIFY2(!letras.contains(letra), qPrintable(texto));
        letras.append(letra);
    }
    // The Importação submenu ends with its separator, shown.
    auto* importacao = janela.findChild<QMenu*>(QStringLiteral("Importacao1_Menu"));
    QVERIFY(importacao);
    QVERIFY(importacao->actions().last()->isSeparator());
    // Not collapsible, since Qt hides a trailing separator in a collapsible menu.
    QVERIFY(!importacao->separatorsCollapsible());
}

void ShellTest::janelaPrincipalMantemCores()
{
    Programa p;
    TfrmMain janela(p.dados, p.user);
    janela.SetaCor(); // as when it is first shown
    const QColor painel = janela.Panel3->palette().color(QPalette::Window);
    gravaArquivoCores(p.arquivo(QStringLiteral("ORVCores.txt")),
                      {QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)});
    // The new file changes Cores, but Panel3's palette stays as first set.
    janela.SetaCor(); // after "Gravar"
    // Windows opened from now on take the new colours; the main window keeps its own.
    QCOMPARE(janela.Cores.painel, QColor(Qt::blue));
    QCOMPARE(janela.Panel3->palette().color(QPalette::Window), painel);
}

void ShellTest::painelOitoSemDica()
{
    Programa p;
    TfrmMain janela(p.dados, p.user);
    janela.setGeometry(100, 100, 800, 600);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* botao = janela.findChild<QToolButton*>(QStringLiteral("SpBPacientes"));
    // Cursor over SpBPacientes; Timer1Timer puts that button's hint in panel 8.
    QCursor::setPos(botao->mapToGlobal(botao->rect().center()));
    janela.Timer1Timer();
    QCOMPARE(janela.painelStatus(8), QStringLiteral("Cadastro de Pacientes"));
    // Off every control with a hint (here, off the window): nothing is shown.
    QCursor::setPos(QPoint(1000, 900));
    janela.Timer1Timer();
    QCOMPARE(janela.painelStatus(8), QString());
    // An empty status tip sent to the window keeps panel 8 empty.
    QStatusTipEvent saiu{QString()};
    QCoreApplication::sendEvent(&janela, &saiu);
    QCOMPARE(janela.painelStatus(8), QString());
}

void ShellTest::areaDeTrabalhoPeloQuadro()
{
    // Main window: frame at (100, 80), 4 px borders and a 26 px title; menu bar 22 px.
    const QRect quadro(100, 80, 1032, 734);
    // cliente is quadro less those margins: 100+4=104, 80+26=106, 1032−8=1024, 734−30=704.
    const QRect cliente(104, 106, 1024, 704);
    // A framed window: its frame goes under the menu bar, as wide as the client area, and
    // stops 20 px above the client's bottom (the status bar stays in sight).
    const QRect janela = geometriaAreaDeTrabalho(quadro, cliente, 22, QMargins(4, 26, 4, 4));
    // Adding the child's own margins gives its frame.
    const QRect seuQuadro = janela.marginsAdded(QMargins(4, 26, 4, 4));
    // Its top, 132, lies 26 px below the client's top of 106.
    QCOMPARE(seuQuadro.topLeft(), QPoint(106, 132));
    QCOMPARE(seuQuadro.width(), 1024);
    // 704 − 22 − 20 = 662.
    QCOMPARE(seuQuadro.height(), 704 - 22 - 20);
    QVERIFY(seuQuadro.top() >= cliente.top() + 22);      // the main menu stays uncovered
    // Its bottom is 132 + 662 − 1 = 793, below 809 − 12 = 797.
    QVERIFY(seuQuadro.bottom() < cliente.bottom() - 12); // and most of the status bar
    // A borderless window: its client area is its frame.
    QCOMPARE(geometriaAreaDeTrabalho(quadro, cliente, 22, QMargins()), QRect(106, 132, 1024, 662));
}

void ShellTest::corridaDesabilitaComandosEPerguntaAoSair_data()
{
    QTest::addColumn<bool>("sai");
    QTest::newRow("Sim: interrompe") << true;
    QTest::newRow("Não: continua") << false;
}

void ShellTest::corridaDesabilitaComandosEPerguntaAoSair()
{
    QFETCH(bool, sai);
    Programa p;
    p.executa(QStringLiteral("insert into DORV100 (COD_TREG) values ('1234567')"));
    TfrmMain janela(p.dados, p.user);
    bool encerrou = false;
    // Records whether the window began closing the program.
    connect(&janela, &TfrmMain::encerrando, [&] { encerrou = true; });
    janela.show();
    int outra = 0;
    // Another command, to show that nothing else runs during the run.
    janela.defineComando(QStringLiteral("Pacientes1Click"), [&] { ++outra; });
    // A run of three steps in one transaction; the clerk closes the program at the second.
    bool completou = false;
    janela.defineComando(QStringLiteral("CID1Click"), [&] {
        // Marks a run for its lifetime; a second one built meanwhile throws CorridaEmAndamento.
        Corrida corrida(QStringLiteral("Teste"));
        // All three updates share one transaction; only commit keeps them.
        db::Transaction t(p.dados.SQLConn);
        for (int i = 1; i <= 3; ++i) {
            db::Query q(p.dados.SQLConn, QStringLiteral("update DORV100 set NOME_HOSP = 'X'"), &t);
            q.exec();
            // Each step reports progress, which reaches aoProgresso below.
            p.user.progress(i, 3);
        }
        t.commit();
        completou = true;
    });
    QStringList habilitadas;
    // At step 2, inside the run: records the enabled entries, tries another command and a second
    // run, then answers the leave question with sai and leaves through the menu.
    p.user.aoProgresso = [&](int feito, int) {
        if (feito != 2)
            return;
        for (const char* nome : {"Pacientes1", "CID1", "Configurcoaes1", "Sobre1", "Sair1"}) {
            if (acao(&janela, nome)->isEnabled())
                habilitadas.append(QLatin1String(nome));
        }
        acao(&janela, "Pacientes1")->trigger(); // no second run inside the first
        QVERIFY_THROWS_EXCEPTION(CorridaEmAndamento, Corrida(QStringLiteral("Outra")));
        p.user.respostas.clear();
        p.user.respostas.enqueue(sai);
        acao(&janela, "Sair1")->trigger(); // leaving through the menu
    };
    // Runs the whole scripted run before returning.
    acao(&janela, "CID1")->trigger();

    // During the run every command but Sair1 is disabled.
    QCOMPARE(habilitadas, QStringList{QStringLiteral("Sair1")}); // only leaving
    QCOMPARE(outra, 0);
    QVERIFY(p.user.textos().contains(
        QStringLiteral("Sair do Sistema|Há um processamento em andamento (Teste).\rDeseja "
                       "interrompê-lo e sair do sistema? Nada do que ele fazia será gravado.")));
    // With Sim the run stops before its commit: completou stays false, encerrando is emitted and
    // the window hides; with Não it finishes.
    QCOMPARE(completou, !sai);
    QCOMPARE(encerrou, sai);
    QCOMPARE(janela.isVisible(), !sai);
    // Stopped, the run gave everything back; and nothing was shown for it.
    db::Query nome(p.dados.SQLConn, QStringLiteral("select NOME_HOSP from DORV100"));
    nome.exec();
    QVERIFY(nome.next());
    // Stopped, nothing of the updates stays; finished, NOME_HOSP holds X.
    QCOMPARE(nome.value(QStringLiteral("NOME_HOSP")).toString().trimmed(),
             sai ? QString() : QStringLiteral("X"));
    // Both flags are cleared after the run, either way.
    QVERIFY(!Corrida::emAndamento());
    QVERIFY(!Corrida::interrupcaoPedida());
    QVERIFY(acao(&janela, "Pacientes1")->isEnabled()); // the commands are back
}

void ShellTest::progressoUmaJanelaPorCorrida()
{
    QtInteraction user;
    {
        Corrida corrida(QStringLiteral("Progresso da Exportação"));
        user.progressCaption(QStringLiteral("Progresso da Exportação"));
        user.progress(0, 2);
        // The first progress call opens the window.
        Tfrm_progresso* janela = user.janelaProgresso();
        QVERIFY(janela && janela->isVisible());
        user.progress(2, 2); // the individual attendances are done
        user.progress(0, 3); // the consolidated ones begin
        // The same window carries the second phase, which restarts at 0 of 3.
        QCOMPARE(user.janelaProgresso(), janela);
        user.progress(3, 3);
        QCOMPARE(user.janelaProgresso(), janela);
        QCOMPARE(janela->Panel1_Caption->text(), QStringLiteral("Progresso da Exportação"));
        QCOMPARE(janela->ProgressBar1->value(), 3);
        if (qEnvironmentVariableIsSet("ORVA_IMAGENS"))
            janela->grab().save(
                QDir(qEnvironmentVariable("ORVA_IMAGENS")).filePath("Tfrm_progresso.png"));
    }
    // The window is gone once corrida leaves scope.
    QVERIFY(!user.janelaProgresso()); // closed with the run
}

void ShellTest::caixaRepetidaMostradaUmaVez()
{
    QtInteraction user;
    int caixas = 0;
    QStringList textos;
    // The boxes are modal, so a timer every 10 ms accepts whichever box is active and records its
    // text.
    QTimer fecha;
    fecha.setInterval(10);
    connect(&fecha, &QTimer::timeout, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++caixas;
            textos.append(caixa->text());
            caixa->accept();
        }
    });
    fecha.start();
    // At start-up the same refusal meets four actions in a row: shown once.
    for (int i = 0; i < 4; ++i)
        user.information(QStringLiteral("O banco de dados está em uso por outro programa."));
    user.information(QStringLiteral("Outra mensagem"));
    // Four identical texts, then a different one: two boxes.
    QCOMPARE(caixas, 2);
    QCOMPARE(textos,
             (QStringList{QStringLiteral("O banco de dados está em uso por outro programa."),
                          QStringLiteral("Outra mensagem")}));
}

void ShellTest::exclusaoTemNaoComoPadrao()
{
    // Enter on a deletion question keeps the record; on any other question it answers Yes.
    QtInteraction user;
    QStringList padroes;
    QTimer enter;
    enter.setInterval(10);
    // Records each default button's text before pressing Enter.
    connect(&enter, &QTimer::timeout, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : caixa->buttons())
                if (auto* botao = qobject_cast<QPushButton*>(b); botao && botao->isDefault())
                    padroes.append(botao->text());
            QTest::keyClick(caixa, Qt::Key_Return);
        }
    });
    enter.start();
    // A deletion question: Enter gives No, so false, and its default is "&Não".
    QVERIFY(!user.PerguntaExclusao(QStringLiteral("Excluir Paciente"),
                                   QStringLiteral("Deseja Realmente Deletar esse Registro?")));
    // Any other question: Enter gives Yes.
    QVERIFY(user.Pergunta(QStringLiteral("Incluir Paciente"),
                          QStringLiteral("Prontuário Não existe!\rDeseja Cadastrar Agora?")));
    QCOMPARE(padroes, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
}

void ShellTest::errosAbreNoInicio()
{
    ScriptedInteraction user;
    Tfrm_Erros janela(user);
    QStringList linhas;
    // 400 lines, more than the window shows at once.
    for (int i = 1; i <= 400; ++i)
        linhas.append(QStringLiteral("    Linha %1").arg(i));
    janela.adicionaLinhas(linhas);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    if (qEnvironmentVariableIsSet("ORVA_IMAGENS"))
        janela.grab().save(QDir(qEnvironmentVariable("ORVA_IMAGENS")).filePath("Tfrm_Erros.png"));
    // After showing, it is scrolled to the top with the cursor on the first line.
    QCOMPARE(janela.Memo1->verticalScrollBar()->value(), 0);
    QCOMPARE(janela.Memo1->textCursor().blockNumber(), 0);
}

void ShellTest::traducoesDoQt()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    QTranslator traducao;
    // Loads qtbase for pt_BR from Qt's translations folder; fails with a note naming the package.
    QVERIFY2(traducao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
             "qt6-translations-l10n não está instalado");
    QVERIFY(app->installTranslator(&traducao));
    // Translated while installed, then removed, so other cases see untranslated text.
    const QString cancelar = QCoreApplication::translate("QPlatformTheme", "Cancel");
    app->removeTranslator(&traducao);
    QCOMPARE(cancelar, QStringLiteral("Cancelar"));
}

void ShellTest::sinalEncerraProgramaEmOrdem()
{
    // The desktop program, up on its own database, is sent SIGTERM.
    QTemporaryDir pasta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("ORVA01_HOME"), pasta.path());
    // The offscreen platform lets the window start without a display.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess programa;
    programa.setProcessEnvironment(ambiente);
    programa.start(QStringLiteral(ORVA_APP), {});
    QVERIFY(programa.waitForStarted());
    const QString banco = QDir(pasta.path()).filePath(QStringLiteral("ORVA01.FDB"));
    // Polls up to 30 s for the database file, then waits 3 s more.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(banco), 30000);
    QTest::qWait(3000); // up, with the database open

    // Meanwhile the command line is told plainly that the database is in use.
    QProcess cli;
    cli.setProcessEnvironment(ambiente);
    // The command-line tool on the same home while the program holds the database.
    cli.start(QStringLiteral(ORVA_CLI),
              {QStringLiteral("exporta-remessa"), QStringLiteral("--competencia"),
               QStringLiteral("052013"), QStringLiteral("--saida"), pasta.path()});
    QVERIFY(cli.waitForFinished(60000));
    const QString saida =
        QString::fromLocal8Bit(cli.readAllStandardOutput() + cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY2(saida.contains(QStringLiteral("O banco de dados está em uso por outro programa")),
             qPrintable(saida));
    // The in-use text appears exactly once.
    QCOMPARE(saida.count(QStringLiteral("em uso por outro programa")), 1);

    // terminate() sends SIGTERM on Unix.
    programa.terminate(); // SIGTERM
    QVERIFY2(programa.waitForFinished(20000), "o programa não terminou com SIGTERM");
    QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 0.
    QCOMPARE(programa.exitCode(), 0);
    // Nothing of it holds the database any more.
    db::Conexao conexao;
    // A fresh connection from the same ORVA.INI opens, so the program released the database.
    conexao.abre(db::ParametrosConexao::carrega(QDir(pasta.path()).filePath("ORVA.INI")));
    QVERIFY(conexao.aberta());
}

void ShellTest::semTelaDizComoRodarEmUmaLinha()
{
    // No display and no platform chosen: the program and `make run` each answer with one
    // line that names xvfb-run and the command-line tool, and open nothing.
    QTemporaryDir pasta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Every display variable removed.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        ambiente.remove(QLatin1String(v));
    ambiente.insert(QStringLiteral("ORVA01_HOME"), pasta.path());
    // The build folder, where both orva01 and orva01-cli are expected by the message.
    const QString build = QFileInfo(QStringLiteral(ORVA_APP)).absolutePath();
    // The program itself exits 1; scripts/run.sh, given the build folder, prints the same line and
    // exits 0.
    const struct
    {
        QString programa;
        QStringList argumentos;
        int codigo;
    } casos[] = {
        {QStringLiteral(ORVA_APP), {}, 1},
        {QStringLiteral("bash"), {QStringLiteral(ORVA_FONTES "/scripts/run.sh"), build}, 0},
    };
    for (const auto& c : casos) {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(c.programa, c.argumentos);
        QVERIFY(p.waitForFinished(30000));
        const QString saida =
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        QCOMPARE(p.exitCode(), c.codigo);
        // Exactly one newline in all the output.
        QCOMPARE(saida.count(QLatin1Char('\n')), 1);
        QVERIFY2(saida.contains(QStringLiteral("DISPLAY vazio")), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("xvfb-run -a ") + build + QStringLiteral("/orva01")),
                 qPrintable(saida));
        QVERIFY2(saida.contains(build + QStringLiteral("/orva01-cli --help")), qPrintable(saida));
    }
    // Nothing was written to the home folder.
    QVERIFY(QDir(pasta.path()).isEmpty()); // nothing was started
}

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
