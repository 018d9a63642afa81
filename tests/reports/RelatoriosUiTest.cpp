/*
 * Opens the report windows against a test database and clicks or types into them as a user would.
 * A preview hook installed in SetUp records each report's title and row count instead of showing
 * it, and TearDown removes it. The tests check which filters each window shows, keyboard stepping
 * and focus, the messages shown when there is nothing to print or the input is incomplete, which
 * menu entries are enabled, and the patient-day chart. Pictures of the windows are saved only when
 * an environment variable names a folder.
 */
#include "db/DataModule1.h"
#include "db/Query.h"
#include "reports/Preview.h"
#include "reports/RelatorioComum.h"
#include "reports/RelatorioPacienteDia.h"
#include "reports/ui/LigaRelatorios.h"
#include "reports/ui/TFrm_Rel_PacienteDia.h"
#include "reports/ui/Tfrm_Chama_Rel.h"
#include "reports/ui/Tfrm_chamaRel_Paciente.h"
#include "shell/ui/GraficoMeses.h"
#include "shell/ui/MainWindow.h"
#include "support/BancoTeste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The windows with a real database; the preview hook records what would be shown.
class RelatoriosUiTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL')"));
        // Each preview adds one entry to both lists, so the tests compare the titles and row
        // counts of every report asked for.
        reports::setPreviewHook([this](const reports::ReportDef& r) {
            previas.append(r.documentTitle);
            linhas.append(r.rowCount);
        });
    }
    void TearDown() override
    {
        // The empty hook is set before the base teardown, so it does not keep pointing at this
        // fixture.
        reports::setPreviewHook({});
        BancoTeste::TearDown();
    }

    // ORVA01_TELAS names a folder where pictures of the windows are kept.
    static void fotografa(QWidget* janela, const char* nome)
    {
        const QString telas = qEnvironmentVariable("ORVA01_TELAS");
        if (telas.isEmpty())
            return;
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        janela->grab().save(QDir(telas).filePath(QLatin1String(nome) + QStringLiteral(".png")));
    }

    static QRadioButton* item(QWidget* janela, const char* grupo, int i)
    {
        // Radio buttons are found by object name: item(w, "rdgTipo", 1) looks for "rdgTipo_1".
        return janela->findChild<QRadioButton*>(
            QStringLiteral("%1_%2").arg(QLatin1String(grupo)).arg(i));
    }

    QStringList previas;
    QList<int> linhas;
};

TEST_F(RelatoriosUiTest, SelectionWindowOffersTheFiltersOfItsKind)
{
    for (int tipo : {1, 2, 3}) {
        SCOPED_TRACE(tipo);
        Tfrm_Chama_Rel janela(conexao(), user, tipo);
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.windowTitle(), t("Relatórios do Sistema"));
        EXPECT_EQ(janela.Panel1->findChild<QLabel*>()->text(), reports::TituloSelecao(tipo));
        // Kind 3 hides the chart number box, its button and the type group; the discharge group
        // starts hidden for every kind.
        const bool individual = tipo != 3;
        EXPECT_EQ(janela.edtPront->isVisible(), individual);
        EXPECT_EQ(janela.btnPront->isVisible(), individual);
        EXPECT_EQ(janela.rdgTipo->isVisible(), individual);
        EXPECT_FALSE(janela.rdgFiltro->isVisible());
        // The month and year of today, the month with two digits.
        const QDate hoje = QDate::currentDate();
        // The month is zero-padded, so June shows as "06".
        EXPECT_EQ(janela.edtMes->text(),
                  QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0')));
        EXPECT_EQ(janela.edtAno->text(), QString::number(hoje.year()));
        if (tipo == 1)
            fotografa(&janela, "chama_rel_1");
        if (tipo == 3)
            fotografa(&janela, "chama_rel_3");
    }
}

TEST_F(RelatoriosUiTest, DischargeFilterBelongsToInternmentsOnly)
{
    Tfrm_Chama_Rel janela(conexao(), user, 1);
    janela.show();
    QApplication::processEvents();
    item(&janela, "rdgTipo", 0)->click(); // Somente Internação
    EXPECT_TRUE(janela.rdgFiltro->isVisible());
    item(&janela, "rdgFiltro", 1)->click(); // Sem Alta
    EXPECT_EQ(janela.filtro().alta, reports::FiltroAlta::SemAlta);
    fotografa(&janela, "chama_rel_internacao");
    item(&janela, "rdgTipo", 1)->click(); // Somente Ambulatorial
    EXPECT_FALSE(janela.rdgFiltro->isVisible());
    EXPECT_TRUE(item(&janela, "rdgFiltro", 2)->isChecked());
    EXPECT_EQ(janela.filtro().alta, reports::FiltroAlta::Todos);
    EXPECT_EQ(janela.filtro().tipo, reports::TipoAtendimento::SomenteAmbulatorial);
}

TEST_F(RelatoriosUiTest, KeyboardMovesMonthAndYearAndPrintsOrSaysThereIsNothing)
{
    // One ambulatory attendance of 03/2013, so the first print has one row.
    executa(t("insert into DORV200 (PRONT, NOME) values ('P1', 'ANA')"));
    executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, COMPT, NU_QUANTIDADE, "
              "CO_MODALIDADE) values (1, 'P1', '2013/03/02', '2013/03/02', '032013', '1', '01')"));
    Tfrm_Chama_Rel janela(conexao(), user, 1);
    janela.show();
    janela.activateWindow();
    QApplication::processEvents();
    // Up and Down step the read-only boxes within their limits; Enter goes on.
    janela.edtMes->setFocus();
    // Fourteen Down presses are more than the eleven steps needed from any month, so the month
    // stops at 01; two Up presses then give 03.
    for (int i = 0; i < 14; ++i)
        QTest::keyClick(janela.edtMes, Qt::Key_Down);
    EXPECT_EQ(janela.edtMes->text(), t("01"));
    QTest::keyClick(janela.edtMes, Qt::Key_Up);
    QTest::keyClick(janela.edtMes, Qt::Key_Up);
    EXPECT_EQ(janela.edtMes->text(), t("03"));
    QTest::keyClick(janela.edtMes, Qt::Key_Return);
    EXPECT_TRUE(janela.edtAno->hasFocus());
    const int ano = janela.edtAno->text().toInt();
    // One Down press per year above 2013 brings the year back to 2013.
    for (int i = ano; i > 2013; --i)
        QTest::keyClick(janela.edtAno, Qt::Key_Down);
    EXPECT_EQ(janela.filtro().competencia(), t("032013"));

    QTest::keyClick(janela.edtAno, Qt::Key_Return);
    EXPECT_TRUE(janela.edtPront->hasFocus());
    janela.btnImprimir->click();
    EXPECT_EQ(previas, QStringList{t("RELATÓRIO DE ATENDIMENTOS AMBULATORIAIS E INTERNAÇÕES")});
    EXPECT_EQ(linhas, QList<int>{1});

    // Another chart number: nothing to print, the window says so and stays.
    janela.edtPront->setText(t("P9"));
    janela.btnImprimir->click();
    EXPECT_EQ(previas.size(), 1);
    EXPECT_EQ(user.textos(), QStringList{reports::MensagemSemInformacoes()});
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(RelatoriosUiTest, PatientListPreviewsEvenAnEmptyRange)
{
    executa(t("insert into DORV200 (PRONT, NOME) values ('5', 'ANA')"));
    Tfrm_chamaRel_Paciente janela(conexao(), user);
    janela.show();
    janela.activateWindow();
    QApplication::processEvents();
    // The default range covers every chart number, so the first print lists ANA ("5") as one row.
    EXPECT_EQ(janela.edtPront1->text(), t("0"));
    EXPECT_EQ(janela.edtPront2->text(), t("999999999"));
    fotografa(&janela, "chamarel_paciente");
    janela.btnImprimir->click();
    janela.edtPront1->setFocus();
    QTest::keyClicks(janela.edtPront1, t("7"));
    QTest::keyClick(janela.edtPront1, Qt::Key_Down);
    EXPECT_TRUE(janela.edtPront2->hasFocus());
    QTest::keyClick(janela.edtPront2, Qt::Key_Up);
    EXPECT_TRUE(janela.edtPront1->hasFocus());
    // Unlike the attendance report, an empty result still goes to preview, with 0 rows.
    janela.btnImprimir->click(); // from "7" (or "07") up: nobody
    EXPECT_EQ(previas, QStringList(2, t("RELATÓRIO DE PACIENTES")));
    EXPECT_EQ(linhas, (QList<int>{1, 0}));
}

TEST_F(RelatoriosUiTest, PatientDayRefusesAnIncompleteCompetence)
{
    TFrm_Rel_PacienteDia janela(conexao(), user);
    janela.show();
    janela.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(janela.windowTitle(), t("Gerar Relatório de Paciente-Dia"));
    // Neither entry fills the competence. Each attempt shows exactly one message, focus returns to
    // the box, and no preview is made.
    for (const char* digitado : {"03", "0313"}) {
        SCOPED_TRACE(digitado);
        janela.MkeCmpt->clear();
        janela.MkeCmpt->setFocus();
        janela.MkeCmpt->setCursorPosition(0);
        QTest::keyClicks(janela.MkeCmpt, t(digitado));
        // The messages are cleared on every pass, so each attempt must add exactly one.
        user.mensagens.clear();
        janela.btnImprimir->click();
        EXPECT_EQ(user.textos(), QStringList{reports::MensagemCompetenciaIncompleta()});
        EXPECT_TRUE(janela.MkeCmpt->hasFocus());
    }
    EXPECT_TRUE(previas.isEmpty());
    janela.MkeCmpt->clear();
    janela.MkeCmpt->setCursorPosition(0);
    QTest::keyClicks(janela.MkeCmpt, t("032013"));
    EXPECT_EQ(janela.competenciaDigitada(), t("03/2013"));
    fotografa(&janela, "rel_pacientedia");
    janela.btnImprimir->click();
    EXPECT_EQ(previas, QStringList{t("Relatório de Paciente-Dia")});
}

TEST_F(RelatoriosUiTest, ReportEntriesAndTheirToolButtonAreEnabled)
{
    // The ini file is written before the data module is created from it.
    gravaIni();
    TDataModule1 dados;
    ASSERT_TRUE(dados.DataModuleCreate(user));
    TfrmMain janela(dados, user);
    for (const char* nome : {"mnuRelAtendAmbInd", "mnuRelAtendConsolidados",
                             "mnuRelAtendProcedGenerico", "Pacientes2", "PacienteDia1"})
        EXPECT_FALSE(janela.findChild<QAction*>(QLatin1String(nome))->isEnabled()) << nome;
    // The report entries are disabled until this call enables them.
    ligaRelatorios(janela, dados, user);
    for (const char* nome : {"mnuRelAtendAmbInd", "mnuRelAtendConsolidados",
                             "mnuRelAtendProcedGenerico", "Pacientes2", "PacienteDia1"})
        EXPECT_TRUE(janela.findChild<QAction*>(QLatin1String(nome))->isEnabled()) << nome;
    EXPECT_TRUE(janela.findChild<QToolButton*>(t("SpBRelPacientes"))->isEnabled());
}

} // namespace

TEST_F(RelatoriosUiTest, PatientDayWindowChartsTheYearUpToTheCompetenceTyped)
{
    executa(t("insert into DORV200 (PRONT, NOME) values ('P1', 'ANA')"));
    // The values are bound by name in a chained call. The months have 4 + 10 = 14 days in March
    // 2013 and 7 in November 2012.
    const auto internacao = [&](int id, const char* entrada, const char* saida, const char* compt) {
        db::Query q(conexao(), t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, "
                                 "COMPT, NU_QUANTIDADE, CO_MODALIDADE) values (:id, 'P1', :e, "
                                 ":s, :c, '1', '02')"));
        q.bind(t("id"), id).bind(t("e"), t(entrada)).bind(t("s"), t(saida)).bind(t("c"), t(compt));
        q.exec();
    };
    internacao(1, "2013/03/01", "2013/03/05", "032013");
    internacao(2, "2013/03/10", "2013/03/20", "032013");
    internacao(3, "2012/11/01", "2012/11/08", "112012");

    TFrm_Rel_PacienteDia janela(conexao(), user);
    auto* grafico = janela.findChild<GraficoMeses*>(t("GrafAno"));
    ASSERT_NE(grafico, nullptr);
    // Opened: the year up to the latest internment.
    EXPECT_EQ(grafico->categorias().last(), t("03/13"));
    // The 12 months run from 04/12 to 03/13, so index 7 is 11/12. From there the values are 7, 0,
    // 0, 0 and 14.
    EXPECT_EQ(grafico->valores(t("Paciente-dia")).mid(7), (QList<int>{7, 0, 0, 0, 14}));
    EXPECT_EQ(grafico->valores(t("Internações (escala à direita)")).last(), 2);
    // A complete competence typed moves the year; an incomplete one leaves it.
    janela.show();
    janela.MkeCmpt->setFocus();
    janela.MkeCmpt->setCursorPosition(0);
    // "1220" leaves the year incomplete, so the chart keeps its year; the next "12" completes
    // 12/2012.
    QTest::keyClicks(janela.MkeCmpt, t("1220"));
    EXPECT_EQ(grafico->categorias().last(), t("03/13"));
    QTest::keyClicks(janela.MkeCmpt, t("12"));
    EXPECT_EQ(grafico->categorias().last(), t("12/12"));
    EXPECT_EQ(grafico->valores(t("Paciente-dia")).last(), 0);
    // In the year ending 12/12, index 10 is 11/12, with its 7 days.
    EXPECT_EQ(grafico->valores(t("Paciente-dia")).at(10), 7);
    janela.MkeCmpt->clear();
    janela.MkeCmpt->setCursorPosition(0);
    QTest::keyClicks(janela.MkeCmpt, t("032013"));
    fotografa(&janela, "rel_pacientedia_grafico");
    // Typing, complete or not, shows no message.
    EXPECT_TRUE(user.mensagens.isEmpty());
}
