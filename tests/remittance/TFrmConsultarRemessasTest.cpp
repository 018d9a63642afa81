/*
 * Tests the screen that lists stored remittance statistics for a typed competence. After listing,
 * it reprints the protocol of the first row and shows a chart of the year. The fixture stores
 * three rows: a May export read with 10, a May import read with 21 and a June import read with 31.
 * Each test drives the screen through its masked competence field and the "Executar" button. It
 * then checks the grid, the PDFs in the Protocolos folder, the user's messages and the previews
 * that were recorded.
 */
#include "remittance/EstatisticaRemessa.h"
#include "remittance/ui/TFrmConsultarRemessas.h"
#include "reports/Preview.h"
#include "shell/ui/GraficoMeses.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TFrmConsultarRemessasTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        executa(QStringLiteral("insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) "
                               "values ('1234567', 'HOSPITAL SÃO LUCAS', 'SP', '355030')"));
        grava("05", "E", 10);
        grava("05", "I", 21);
        grava("06", "I", 31);
        reports::setPreviewHook(
            [this](const reports::ReportDef& r) { previstos << r.documentTitle; });
    }
    void TearDown() override
    {
        reports::setPreviewHook({});
        BancoTeste::TearDown();
    }

    // Each stored row holds one ambulatory visit, so each month totals 1 in the chart. Read and
    // inserted both equal lidos.
    void grava(const char* mes, const char* tipo, int lidos)
    {
        EstadoRemessa e;
        e.QtAtAmb = 1;
        e.totaliza();
        e.QtRegLidos = e.QtRegInseridos = lidos;
        e.defineRemessa(QStringLiteral("1234567"), QStringLiteral("2013"), QLatin1String(mes));
        GravaEstatisticaRemessa(conexao(), e, QLatin1String(tipo));
    }

    // Types the competence as the user would and presses "Executar".
    void executar(TFrmConsultarRemessas& tela, const QString& teclas, int posicao = 0)
    {
        tela.mkedtDt_Competencia->setFocus();
        tela.mkedtDt_Competencia->setCursorPosition(posicao);
        QTest::keyClicks(tela.mkedtDt_Competencia, teclas);
        QTest::mouseClick(tela.findChild<QPushButton*>(QStringLiteral("btnExecutar")),
                          Qt::LeftButton);
    }

    QStringList protocolos() const
    {
        // Lists the file names in the Protocolos folder; a folder that does not exist gives an
        // empty list.
        return QDir(QDir(pasta()).filePath(QStringLiteral("Protocolos"))).entryList(QDir::Files);
    }

    // Columns 0, 2 and 7 hold the remittance number, the competence and the records read.
    QStringList grade(TFrmConsultarRemessas& tela) const
    {
        const auto* modelo = tela.findChild<QTableView*>(QStringLiteral("DBGRemessa"))->model();
        QStringList r;
        for (int i = 0; i < modelo->rowCount(); ++i)
            r << modelo->index(i, 0).data().toString() + QLatin1Char(' ')
                     + modelo->index(i, 2).data().toString() + QLatin1Char(' ')
                     + modelo->index(i, 7).data().toString();
        return r;
    }

    // The run state handed to the screen; a non-zero ErroRemessa stops the reprint.
    EstadoRemessa estado;
    QStringList previstos;
};

TEST_F(TFrmConsultarRemessasTest, LayoutOfTheScreenForEachTag)
{
    TFrmConsultarRemessas importadas(conexao(), estado, user, 0);
    EXPECT_EQ(importadas.windowTitle(), "Consultar Remessas Importadas");
    // The grid keeps its designed 830 x 349 area; the chart of the year widens the screen.
    EXPECT_EQ(importadas.size(), QSize(1180, 420));
    TFrmConsultarRemessas enviadas(conexao(), estado, user, 1);
    EXPECT_EQ(enviadas.windowTitle(), "Consultar Remessas Enviadas");

    const auto* modelo = enviadas.DBGRemessa->model();
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos,
              (QStringList{"Num. Remessa", "Data Remessa", "Data Compet.", "Quant Aten. Amb.",
                           "Quant. Internação", "Quant Consolidados", "Total de Atendimentos",
                           "Total de Registros lidos", "Total de Registros Inseridos"}));
    EXPECT_EQ(enviadas.mkedtDt_Competencia->inputMask(), "00/0000;_"); // digits or blanks
    EXPECT_EQ(enviadas.findChild<QPushButton*>("BitBtn2")->text(), "Sair");
}

// For 05/2013 each tag lists only its own type. The imports of 21 appear as 20 and the export of
// 10 as 10.
TEST_F(TFrmConsultarRemessasTest, ExecutarListsTheTypeOfTheTagAndReprintsTheFirstRow)
{
    struct Caso
    {
        int tag;
        QString linha;
        QString prefixo;
        QString titulo;
    };
    const Caso casos[] = {
        {0, "1234567201305 201305 20", "PTINP", "Protocolo de Atendimentos Importados"},
        {1, "1234567201305 201305 10", "PTEXP", "Protocolo de Atendimentos Exportados"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tag);
        // The folder is emptied per case so that exactly one new PDF is counted.
        QDir(QDir(pasta()).filePath(QStringLiteral("Protocolos"))).removeRecursively();
        user.mensagens.clear();
        previstos.clear();

        TFrmConsultarRemessas tela(conexao(), estado, user, c.tag);
        executar(tela, QStringLiteral("052013"));
        EXPECT_EQ(grade(tela), QStringList{c.linha});
        // ORVA01_TELAS names a folder where a picture of the screen is kept to be looked at.
        if (const QString telas = qEnvironmentVariable("ORVA01_TELAS"); !telas.isEmpty())
            tela.grab().save(QDir(telas).filePath(QStringLiteral("consulta-tag%1.png").arg(c.tag)));
        const QStringList pdfs = protocolos();
        ASSERT_EQ(pdfs.size(), 1);
        EXPECT_TRUE(pdfs[0].startsWith(c.prefixo + QStringLiteral("1.0.4.5_")));
        ASSERT_EQ(user.mensagens.size(), 1);
        EXPECT_TRUE(user.mensagens[0].texto.startsWith("O relatório foi salvo na pasta "));
        EXPECT_EQ(previstos, QStringList{c.titulo});
    }
}

// An empty field asks for a competence. A month without rows lists nothing. A year typed alone
// leaves the month blank. After a failed run, ErroRemessa 1, the row is still listed but nothing
// is printed.
TEST_F(TFrmConsultarRemessasTest, NothingIsPrintedWithoutRowsOrAfterAFailedRun)
{
    struct Caso
    {
        const char* nome;
        QString teclas;
        QString mostrado;
        int posicao; // where the user clicked before typing
        int erroRemessa;
        QStringList linhas;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"nothing typed",
         "",
         "__/____",
         0,
         0,
         {},
         {"Favor inserir a competência que deseja pesquisar"}},
        {"a competence without rows", "072013", "07/2013", 0, 0, {}, {}},
        {"the year without the month", "2013", "__/2013", 3, 0, {}, {}},
        {"the last run failed", "062013", "06/2013", 0, 1, {"1234567201306 201306 30"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        user.mensagens.clear();
        // estado is shared by all cases, so it is set anew before each screen is built.
        estado.ErroRemessa = c.erroRemessa;
        TFrmConsultarRemessas tela(conexao(), estado, user, 0);
        executar(tela, c.teclas, c.posicao);
        EXPECT_EQ(tela.mkedtDt_Competencia->displayText(), c.mostrado);
        EXPECT_EQ(grade(tela), c.linhas);
        EXPECT_EQ(user.textos(), c.mensagens);
        EXPECT_TRUE(protocolos().isEmpty());
        EXPECT_TRUE(previstos.isEmpty());
    }
}

TEST_F(TFrmConsultarRemessasTest, ChartShowsTheYearUpToTheLatestThenUpToTheSearchedCompetence)
{
    // This local estado shadows the fixture's member; the screen is given the local one.
    EstadoRemessa estado;
    estado.ErroRemessa = 1; // no protocol: the chart alone
    TFrmConsultarRemessas tela(conexao(), estado, user, 0);
    auto* grafico = tela.findChild<GraficoMeses*>(QStringLiteral("GrafAno"));
    ASSERT_NE(grafico, nullptr);
    // Opened: the twelve months up to the latest stored competence, June 2013.
    ASSERT_EQ(grafico->categorias().size(), 12);
    EXPECT_EQ(grafico->categorias().first(), QStringLiteral("07/12"));
    EXPECT_EQ(grafico->categorias().last(), QStringLiteral("06/13"));
    const QList<int> importados = grafico->valores(QStringLiteral("Total importado"));
    const QList<int> enviados = grafico->valores(QStringLiteral("Total enviado"));
    // May and June each have one import. Exports have 1 in May and none in June.
    EXPECT_EQ(importados.mid(10), (QList<int>{1, 1}));
    EXPECT_EQ(enviados.mid(10), (QList<int>{1, 0}));
    // This screen's own type (imports) in the bars.
    EXPECT_EQ(grafico->valores(QStringLiteral("Ambulatoriais")).mid(10), (QList<int>{1, 1}));

    // Searching 05/2013 moves the window to end at 05/13, where the May export totals 1.
    executar(tela, QStringLiteral("052013"));
    EXPECT_EQ(grafico->categorias().last(), QStringLiteral("05/13"));
    EXPECT_EQ(grafico->valores(QStringLiteral("Total enviado")).last(), 1);
    if (const QString telas = qEnvironmentVariable("ORVA01_TELAS"); !telas.isEmpty()) {
        tela.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tela));
        tela.grab().save(QDir(telas).filePath(QStringLiteral("consulta-grafico.png")));
    }
}
