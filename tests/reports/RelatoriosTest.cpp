/*
 * Checks report building against a test database. SetUp creates the schema and the one hospital
 * row. Helpers insert reference codes, patients and attendances, and each test then builds a
 * report. The report is saved as a PDF, each page is read back as text, and regular expressions
 * check the printed titles, lists and totals. Data-reading functions are checked directly as well:
 * the patient-day figures, the competence box check and the twelve-month series. Fixture tests
 * must call mes() or referencias() first when they need descriptions, because SetUp only adds the
 * hospital row.
 */
#include "db/Query.h"
#include "reports/DozeMeses.h"
#include "reports/PdfTexto.h"
#include "reports/RelatorioAtendimentos.h"
#include "reports/RelatorioComum.h"
#include "reports/RelatorioPacienteDia.h"
#include "reports/RelatorioPacientes.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QRegularExpression>

#include <tuple>

#include <gtest/gtest.h>

using namespace reports;

namespace {

// Passed to every report as its "now", so the printed timestamp is fixed; the detail test expects
// "10/06/2013 14:30:05".
const QDateTime Agora(QDate(2013, 6, 10), QTime(14, 30, 5));

// A small month (03/2013) with reference rows, patients and attendances of every kind.
class RelatoriosTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        // The base set up runs first, because criaBanco and executa use its connection.
        BancoTeste::SetUp();
        criaBanco();
        // The hospital name is checked on every attendance page, and both the name and TREG are
        // checked by the patient-day figures.
        executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', "
                  "'HOSPITAL SANTA CLARA')"));
    }

    // Runs a statement whose "?" take the values in order.
    void sql(QString texto, const QVariantList& valores)
    {
        // Replaces each "?" from left to right with a numbered name so values bind by position:
        // "(?, ?)" becomes "(:p0, :p1)". Any "?" inside a literal in the text is replaced too.
        for (int i = 0; texto.contains(QLatin1Char('?')); ++i)
            texto.replace(texto.indexOf(QLatin1Char('?')), 1, QStringLiteral(":p%1").arg(i));
        // The values are bound by index in list order, so their count and order must follow the
        // placeholders.
        db::Query q(conexao(), texto);
        for (int i = 0; i < valores.size(); ++i)
            q.bind(i, valores[i]);
        q.exec();
    }

    // Every patient gets the same KAV, sex and address; the detail and patient-list tests look for
    // exactly these strings.
    void paciente(const char* pront, const char* nome, const char* nascimento = "1980/04/07")
    {
        sql(t("insert into DORV200 (PRONT, NOME, KAV, DT_NASC, SEXO, LOGR, NUMERO, COMPL, UF, "
              "CEP) values (?, ?, '898001234567890', ?, 'F', 'RUA DAS FLORES', '10', 'CASA 2', "
              "'SP', '01001000')"),
            {t(pront), t(nome), t(nascimento)});
    }

    // Brace initialisation is positional, so the calls fill pront, modalidade, entrada, saida,
    // procedimento, quantidade, diagSec and compt in that order; trailing fields take the defaults
    // below.
    struct Atendimento
    {
        const char* pront;
        const char* modalidade;
        const char* entrada;
        const char* saida; // nullptr: no discharge yet
        const char* procedimento = "0303010010";
        const char* quantidade = "1";
        const char* diagSec = "";
        // Month and year of competence as MMYYYY; the default matches the month 3, year 2013 set
        // by filtro.
        const char* compt = "032013";
    };
    void atendimento(const Atendimento& a)
    {
        // IDs start at 1 and grow with each insert in a test. A null saida is bound as a null
        // QVariant, so DT_SAI stays NULL. Discharge type 12, diagnosis J189 and source 2 are
        // fixed, and the detail test expects their descriptions.
        sql(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, TIPO_ALTA, DIAG_PRI, "
              "DIAG_SEC, FONTE_REMU, PROC_REA, DIAS_UTI, NU_VONN, COMPT, NU_QUANTIDADE, "
              "CO_MODALIDADE) values (?, ?, ?, ?, '12', 'J189', ?, '2', ?, '0', '', ?, ?, ?)"),
            {++m_id, t(a.pront), t(a.entrada), a.saida ? QVariant(t(a.saida)) : QVariant(),
             t(a.diagSec), t(a.procedimento), t(a.compt), t(a.quantidade), t(a.modalidade)});
    }

    // Describes J189 and three procedure codes, but gives register 03 only to two of them.
    // 0999999999 is left out, and the generic-procedure cases expect only the attendance with that
    // code.
    void referencias()
    {
        executa(t("insert into DKPL150 (CID10, DESCR) values ('J189', 'PNEUMONIA NAO "
                  "ESPECIFICADA')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR) values ('0303010010', 'TRATAMENTO DE "
                  "PNEUMONIA')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR) values ('0301010072', 'CONSULTA "
                  "MEDICA')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR) values ('0999999999', 'PROCEDIMENTO "
                  "GENERICO')"));
        for (const char* p : {"0303010010", "0301010072"})
            sql(t("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values (?, '03')"),
                {t(p)});
    }

    // P1: an internment with discharge (qty 2) and a generic ambulatory attendance (qty 5);
    // P2: an open internment (qty 3) and an ambulatory attendance (qty 7); an attendance of
    // another month.
    void mes()
    {
        referencias();
        paciente("P1", "ANA SOUZA");
        paciente("P2", "BRUNO LIMA");
        // The quantities set the expected totals: internments 2 + 3 = 5, ambulatory 5 + 7 = 12,
        // all 17.
        atendimento({"P1", "02", "2013/03/01", "2013/03/05", "0303010010", "2"});
        atendimento({"P1", "01", "2013/03/08", "2013/03/08", "0999999999", "5"});
        atendimento({"P2", "02", "2013/03/10", nullptr, "0303010010", "3"});
        atendimento({"P2", "01", "2013/03/12", "2013/03/12", "0301010072", "7"});
        // February competence, so no March case may count its 11.
        atendimento({"P2", "01", "2013/02/12", "2013/02/12", "0301010072", "11", "", "022013"});
    }

    // Saves into the test folder and keeps the file for inspection; the result holds one text per
    // PDF page.
    QStringList paginas(const reports::ReportDef& r, const QString& nome = t("relatorio.pdf"))
    {
        const QString arquivo = QDir(pasta()).filePath(nome);
        reports::savePdf(r, arquivo);
        guardaParaVer(arquivo);
        return paginasPdf(arquivo);
    }

    QStringList atendimentos(const FiltroRelatorio& f)
    {
        // The result is tested as a boolean and dereferenced, so it is empty when the filter
        // selects nothing; an empty page list then stands for "no report".
        const auto r = RelatorioAtendimentos(conexao(), f, Agora);
        return r ? paginas(*r) : QStringList();
    }

    // Fixes the competence to 03/2013, the month of the rows inserted by mes().
    static FiltroRelatorio filtro(int tipoRelatorio, TipoAtendimento tipo = TipoAtendimento::Todos,
                                  FiltroAlta alta = FiltroAlta::Todos)
    {
        FiltroRelatorio f;
        f.tipoRelatorio = tipoRelatorio;
        f.mes = 3;
        f.ano = 2013;
        f.tipo = tipo;
        f.alta = alta;
        return f;
    }

    // Counter for ID_INTERNACAO, bound as a numeric QVariant.
    double m_id = 0;
};

// Chart numbers and admission dates printed on the pages, in order.
QStringList listados(const QStringList& paginas)
{
    // Only "P" followed by one digit is matched, which is enough for the chart numbers these tests
    // list.
    static const QRegularExpression pront(QStringLiteral("Prontuário (P\\d) - "));
    static const QRegularExpression data(
        QStringLiteral("Data da Internação (\\d\\d/\\d\\d/\\d{4})"));
    QStringList achados;
    for (const QString& p : paginas) {
        auto ps = pront.globalMatch(p);
        auto ds = data.globalMatch(p);
        // Chart numbers and dates are paired by position within a page; extra matches of either
        // kind are dropped.
        while (ps.hasNext() && ds.hasNext())
            achados << ps.next().captured(1) + QLatin1Char(' ') + ds.next().captured(1);
    }
    return achados;
}

TEST_F(RelatoriosTest, TitleAndListFollowKindTypeAndDischargeFilter)
{
    mes();
    using T = TipoAtendimento;
    using A = FiltroAlta;
    struct Caso
    {
        int tipoRelatorio;
        T tipo;
        A alta;
        const char* titulo;
        QStringList lista;
        qint64 total;
    };
    // Totals come from mes(): with discharge P1 (2), without discharge P2 (3), internments 5,
    // ambulatory 12, all 17. Both kind 2 cases list only P1's 0999999999 attendance (5).
    const Caso casos[] = {
        {1,
         T::SomenteInternacao,
         A::ComAlta,
         "RELATÓRIO DE INTERNAÇÕES COM ALTA",
         {t("P1 01/03/2013")},
         2},
        {1,
         T::SomenteInternacao,
         A::SemAlta,
         "RELATÓRIO DE INTERNAÇÕES SEM ALTA",
         {t("P2 10/03/2013")},
         3},
        {1,
         T::SomenteInternacao,
         A::Todos,
         "RELATÓRIO DE INTERNAÇÕES",
         {t("P1 01/03/2013"), t("P2 10/03/2013")},
         5},
        {1,
         T::SomenteAmbulatorial,
         A::Todos,
         "RELATÓRIO DE ATENDIMENTOS AMBULATORIAIS",
         {t("P1 08/03/2013"), t("P2 12/03/2013")},
         12},
        {1,
         T::Todos,
         A::Todos,
         "RELATÓRIO DE ATENDIMENTOS AMBULATORIAIS E INTERNAÇÕES",
         {t("P1 01/03/2013"), t("P1 08/03/2013"), t("P2 10/03/2013"), t("P2 12/03/2013")},
         17},
        {2,
         T::SomenteAmbulatorial,
         A::Todos,
         "RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - AMBULATORIAIS",
         {t("P1 08/03/2013")},
         5},
        {2,
         T::Todos,
         A::Todos,
         "RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - AMBULATORIAIS E "
         "INTERNAÇÕES",
         {t("P1 08/03/2013")},
         5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const QStringList pags = atendimentos(filtro(c.tipoRelatorio, c.tipo, c.alta));
        // Each case's rows fit on one page, so the list and the total are read from that page.
        ASSERT_EQ(pags.size(), 1);
        const QString& p = pags.first();
        // The title must stand alone on a line, with blanks allowed around it. It is escaped so it
        // matches literally.
        EXPECT_TRUE(p.contains(QRegularExpression(
            QStringLiteral("^\\s*%1\\s*$").arg(QRegularExpression::escape(t(c.titulo))),
            QRegularExpression::MultilineOption)))
            << p.toStdString();
        EXPECT_TRUE(p.contains(t("HOSPITAL SANTA CLARA")));
        EXPECT_TRUE(p.contains(t("03/2013")));
        EXPECT_EQ(listados(pags), c.lista);
        // "Total de Geral" is the wording the report prints.
        EXPECT_TRUE(p.contains(QStringLiteral("Total de Geral de Atendimentos %1").arg(c.total)))
            << p.toStdString();
    }

    // Titles with the last words of each row: the two "Todos" titles end in a blank, and
    // the discharge filter is ignored unless internments are chosen.
    EXPECT_EQ(TituloInternacoes(1, T::Todos, A::Todos),
              t("RELATÓRIO DE ATENDIMENTOS AMBULATORIAIS E INTERNAÇÕES "));
    EXPECT_EQ(TituloInternacoes(2, T::SomenteInternacao, A::SemAlta),
              t("RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - INTERNAÇÕES SEM ALTA"));
    EXPECT_EQ(TituloInternacoes(2, T::SomenteInternacao, A::ComAlta),
              t("RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - INTERNAÇÕES COM ALTA"));
    EXPECT_EQ(TituloInternacoes(2, T::SomenteInternacao, A::Todos),
              t("RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - INTERNAÇÕES"));
    FiltroRelatorio ambulatorial = filtro(1, T::SomenteAmbulatorial, A::SemAlta);
    // With ambulatory only chosen, the discharge filter is dropped from the SQL, even though
    // SemAlta is set.
    EXPECT_FALSE(SqlListagemInternacoes(ambulatorial).sql.contains(t("dt_sai")));

    // Nothing to print: no report.
    EXPECT_FALSE(RelatorioAtendimentos(conexao(), filtro(2, T::SomenteInternacao), Agora));
    FiltroRelatorio abril = filtro(1);
    abril.mes = 4;
    // No attendance has competence 042013.
    EXPECT_FALSE(RelatorioAtendimentos(conexao(), abril, Agora));
}

TEST_F(RelatoriosTest, ChartNumberRestrictsListAndTotalAndTheValueIsBound)
{
    mes();
    FiltroRelatorio f = filtro(1);
    // The blanks around P2 do not stop it matching, so the number is trimmed before use. The total
    // is 3 + 7 = 10.
    f.prontuario = t(" P2 ");
    const QStringList pags = atendimentos(f);
    ASSERT_EQ(pags.size(), 1);
    EXPECT_EQ(listados(pags), (QStringList{t("P2 10/03/2013"), t("P2 12/03/2013")}));
    EXPECT_TRUE(pags.first().contains(t("Total de Geral de Atendimentos 10")));

    // A quote in the chart number is a value like any other.
    f.prontuario = t("x' or 'a'<>'");
    // The text is bound as a value: it matches no chart number, and its literal does not reach the
    // SQL string.
    EXPECT_FALSE(RelatorioAtendimentos(conexao(), f, Agora));
    EXPECT_FALSE(SqlListagemInternacoes(f).sql.contains(t("'a'")));
}

TEST_F(RelatoriosTest, DetailPrintsPatientCodesWithDescriptionsAndEmptyOnesForUnknownCodes)
{
    referencias();
    paciente("P7", "CARLA DIAS", "1975/12/31");
    // Neither 0404040404 nor Z999 has a description row, so both print with an empty text after "
    // - ".
    atendimento({"P7", "02", "2013/03/01", "2013/03/05", "0404040404", "1", "Z999"});
    const QStringList pags = atendimentos(filtro(1));
    ASSERT_EQ(pags.size(), 1);
    // pdftotext keeps the columns of a line apart with blanks: collapse them.
    const QString p = pags.first().simplified();
    for (const char* esperado :
         {"Prontuário P7 - CARLA DIAS", "KAV 898001234567890", "Dt.Nascimento 31/12/1975", "Sexo F",
          "Logradouro RUA DAS FLORES nº 10 SP", "Data da Internação 01/03/2013",
          "Data da Alta 05/03/2013", "Dias UTI 0",
          "Diag.Principal J189 - PNEUMONIA NAO "
          "ESPECIFICADA",
          "Diag.Secundário Z999 - Procedimento 0404040404 -",
          "Fonte Remu 2 - RECURSOS PROPRIOS DO PACIENTE", "Tipo Alta 12 - ALTA MELHORADO",
          "Modalidade 02 - INTERNACAO", "Quantidade 1", "Página 1", "10/06/2013 14:30:05"})
        EXPECT_TRUE(p.contains(t(esperado))) << esperado << "\n" << p.toStdString();
}

TEST_F(RelatoriosTest, ThousandsOfAttendancesPrepareAHandfulOfStatements)
{
    referencias();
    // 300 patients, each with one ambulatory attendance in March.
    for (int i = 0; i < 300; ++i) {
        const QByteArray pront = "Q" + QByteArray::number(i);
        paciente(pront.constData(), "PACIENTE");
        atendimento({pront.constData(), "01", "2013/03/02", "2013/03/02", "0301010072", "1"});
    }
    // Counting before and after isolates the statements run while the report is built.
    const db::ContagemSql antes = db::contagemSql();
    const auto r = RelatorioAtendimentos(conexao(), filtro(1), Agora);
    const db::ContagemSql gasto = db::contagemSql() - antes;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rowCount, 300);
    // The statement count stays at 10 or fewer, so statements are prepared once and reused rather
    // than once per row.
    EXPECT_LE(gasto.preparados, 10);
    // Each patient is read once; each description once per code.
    EXPECT_LE(gasto.selects, 300 + 10);
}

TEST_F(RelatoriosTest, ConsolidatedPageTotalRestartsOnEveryPageAndGrandTotalStays)
{
    referencias();
    executa(t("insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('123456', 'OPERADORA "
              "SAUDE')"));
    int geral = 0;
    // qt cycles 1 to 9. Six full cycles (i 0 to 53) give 270, and i 54 to 59 add 1 to 6 = 21, so
    // geral ends at 291.
    for (int i = 0; i < 60; ++i) {
        const int qt = i % 9 + 1;
        geral += qt;
        // One procedure without a row of its own in the procedure table.
        const QString proc = i == 5 ? t("0888888888") : t("0301010072");
        sql(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
              "FONTE_REMU, REG_OPS) values (?, '032013', ?, ?, ?)"),
            {proc, QString::number(qt), i == 0 ? t("1") : t("2"), i == 0 ? t("123456") : t("")});
    }
    // An April row: its quantity 100 must stay out of every March total.
    sql(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
          "FONTE_REMU) values ('0301010072', '042013', '100', '2')"),
        {});

    const QStringList pags = atendimentos(filtro(3));
    // At least two pages are needed so the per-page total is seen to restart.
    ASSERT_GE(pags.size(), 2);
    static const QRegularExpression quantidade(t(R"(QUANTIDADE\s+(\d+))"));
    static const QRegularExpression daPagina(t(R"(Total de Atendimentos da Pág\.\s+(\d+))"));
    int linhas = 0;
    for (const QString& p : pags) {
        int soma = 0;
        // linhas counts every printed quantity on every page; 60 means each row is printed exactly
        // once.
        for (auto m = quantidade.globalMatch(p); m.hasNext(); ++linhas)
            soma += m.next().captured(1).toInt();
        const auto total = daPagina.match(p);
        ASSERT_TRUE(total.hasMatch()) << p.toStdString();
        // The page total is the sum of the quantities printed on that page only.
        EXPECT_EQ(total.captured(1).toInt(), soma);
        // The grand total of 291 is the same on every page.
        EXPECT_TRUE(
            p.simplified().contains(QStringLiteral("Total Geral de Atendimentos %1").arg(geral)))
            << p.toStdString();
        EXPECT_TRUE(p.contains(t("RELATÓRIO DE ATENDIMENTOS CONSOLIDADOS")));
    }
    EXPECT_EQ(linhas, 60);
    const QString todas = pags.join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(todas.contains(t("PROCEDIMENTO 0301010072 - CONSULTA MEDICA QUANTIDADE")));
    EXPECT_TRUE(todas.contains(t("PROCEDIMENTO 0888888888 - QUANTIDADE 6")));
    EXPECT_TRUE(todas.contains(t("Fonte Remuneração 1 PLANO DE SAUDE RSO 123456 OPERADORA "
                                 "SAUDE")));

    FiltroRelatorio maio = filtro(3);
    maio.mes = 5;
    // No consolidated row has competence 052013.
    EXPECT_FALSE(RelatorioAtendimentos(conexao(), maio, Agora));
}

TEST_F(RelatoriosTest, PatientListTakesTheTextRangeInNameOrderAndCounts)
{
    paciente("10", "ZELIA");
    paciente("2", "ANTONIO", "2001/02/03");
    paciente("150", "MARIA");
    paciente("A1", "BEATRIZ"); // letters sort after the digits
    // As text, "10", "2" and "150" lie between "0" and "999999999", and "A1" does not. The rows
    // print in name order: ANTONIO, MARIA, ZELIA.
    const QStringList pags = paginas(RelatorioPacientes(conexao(), t("0"), t("999999999"), Agora));
    ASSERT_EQ(pags.size(), 1);
    const QString p = pags.first();
    const qsizetype antonio = p.indexOf(t("ANTONIO"));
    const qsizetype maria = p.indexOf(t("MARIA"));
    const qsizetype zelia = p.indexOf(t("ZELIA"));
    EXPECT_TRUE(antonio >= 0 && antonio < maria && maria < zelia) << p.toStdString();
    EXPECT_FALSE(p.contains(t("BEATRIZ")));
    EXPECT_TRUE(p.contains(t("Total de Geral de Pacientes 3")));
    EXPECT_TRUE(p.simplified().contains(t("2 ANTONIO RUA DAS FLORES 10 CASA 2 SP 01001000 "
                                          "03/02/2001")));
    for (const char* legenda : {"RELATÓRIO DE PACIENTES", "HOSPITAL SANTA CLARA", "Pront", "Nome",
                                "Endereço", "Núm", "Compl", "UF", "CEP", "Dt.Nasc."})
        EXPECT_TRUE(p.contains(t(legenda))) << legenda;

    // "10" to "15" holds "10" and "150" as text ("150" < "15" is false: it is longer).
    const QString faixa = paginas(RelatorioPacientes(conexao(), t("10"), t("15"), Agora)).value(0);
    // The check keeps "10" (ZELIA) and leaves out "150" (MARIA).
    EXPECT_TRUE(faixa.contains(t("ZELIA")));
    EXPECT_FALSE(faixa.contains(t("MARIA")));

    // An empty range still makes one page, with the title and a zero total.
    const QStringList vazio = paginas(RelatorioPacientes(conexao(), t("X"), t("Y"), Agora));
    ASSERT_EQ(vazio.size(), 1);
    EXPECT_TRUE(vazio.first().contains(t("Total de Geral de Pacientes 0")));
    EXPECT_TRUE(vazio.first().contains(t("RELATÓRIO DE PACIENTES")));
}

TEST_F(RelatoriosTest, PatientDayFigures)
{
    referencias();
    paciente("P1", "ANA");
    paciente("P2", "BRUNO");
    // P1: two discharged internments (1st to 5th: 4 days; 10th to 12th: 2 days).
    atendimento({"P1", "02", "2013/03/01", "2013/03/05"});
    atendimento({"P1", "02", "2013/03/10", "2013/03/12"});
    // P2: an internment still open, two ambulatory attendances (quantities 2 and 3).
    atendimento({"P2", "02", "2013/03/20", nullptr});
    atendimento({"P2", "01", "2013/03/02", "2013/03/02", "0301010072", "2"});
    atendimento({"P2", "01", "2013/03/03", "2013/03/03", "0301010072", "3"});
    // An attendance without modality does not stop the report.
    atendimento({"P2", "", "2013/03/04", "2013/03/04", "0301010072", "1"});
    executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE) "
              "values ('0301010072', '032013', '40')"));
    executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE) "
              "values ('0301010072', '032013', '2')"));

    // P2's open internment makes 3 internments but adds no days: 4 + 2 = 6. The ambulatory total
    // is 2 + 3 = 5, because the row with no modality is not counted. Consolidated is 40 + 2 = 42.
    // Only one patient counts as interned.
    const FigurasPacienteDia f = LeFigurasPacienteDia(conexao(), t("03/2013"));
    EXPECT_EQ(f.pacientesInternados, 1);
    EXPECT_EQ(f.internacoes, t("3"));
    EXPECT_EQ(f.pacienteDia, t("6"));
    EXPECT_EQ(f.pacientesAmbulatoriais, 1);
    EXPECT_EQ(f.atendimentos, t("5"));
    EXPECT_EQ(f.consolidados, t("42"));
    EXPECT_EQ(f.instituicao, t("HOSPITAL SANTA CLARA"));
    EXPECT_EQ(f.treg, t("1234567"));

    const QString p =
        paginas(RelatorioPacienteDia(f, QDate(2013, 6, 10)), t("paciente-dia.pdf")).value(0);
    const QString s = p.simplified();
    for (const char* esperado :
         {"Relatório de indicadores de Atendimentos Prestados por Competência",
          "Instituição: HOSPITAL SANTA CLARA", "TREG: 1234567", "Competência: 03/2013",
          "Versão 1.0.4.5",
          "INTERNAÇÕES Número Total de Pacientes = 1 Número Total de "
          "Internações = 3 Total de Paciente-Dia (Total Diárias) = 6",
          "ATENDIMENTOS AMBULATORIAIS Número Total de Pacientes = 1 Número Total de "
          "Atendimentos = 5",
          "ATENDIMENTOS AMBULATORIAIS CONSOLIDADOS Número Total de Atendimentos = 42",
          "Data do Relatório: 10/06/2013"})
        EXPECT_TRUE(s.contains(t(esperado))) << esperado << "\n" << p.toStdString();

    // A month without internments: empty totals, no patients.
    const FigurasPacienteDia abril = LeFigurasPacienteDia(conexao(), t("04/2013"));
    // The totals are strings and stay empty, not "0", when the month has no rows.
    EXPECT_EQ(abril.internacoes, QString());
    EXPECT_EQ(abril.pacienteDia, QString());
    EXPECT_EQ(abril.consolidados, QString());
    EXPECT_EQ(abril.pacientesInternados, 0);
    const QString vazio = paginas(RelatorioPacienteDia(abril), t("vazio.pdf")).value(0);
    // With empty totals, the label that follows is printed straight after "=".
    EXPECT_TRUE(vazio.simplified().contains(t("Número Total de Internações = Total")))
        << vazio.toStdString();
}

TEST(CompetenciaPacienteDia, BoxMustHoldTwoDigitMonthAndFourDigitYear)
{
    // Only a two-digit month and a four-digit year count as filled. Blanks left by the input mask,
    // or a two-digit year, do not.
    const std::pair<const char*, bool> casos[] = {
        {"03/2013", true},  {"03/    ", false}, {"03/13  ", false},
        {"  /2013", false}, {"3 /2013", false}, {"", false},
    };
    for (const auto& [caixa, valida] : casos)
        EXPECT_EQ(CompetenciaPreenchida(t(caixa)), valida) << caixa;
}

} // namespace

TEST_F(RelatoriosTest, PatientDayYearEndsWithTheMonthAndCountsOnlyInternments)
{
    referencias();
    paciente("P1", "ANA");
    // March 2013: 4 + 2 days in two internments; January 2013: 3 days; an ambulatory
    // attendance and a month outside the year do not count.
    atendimento({"P1", "02", "2013/03/01", "2013/03/05"});
    atendimento({"P1", "02", "2013/03/10", "2013/03/12"});
    atendimento({"P1", "02", "2013/01/02", "2013/01/05", "0303010010", "1", "", "012013"});
    atendimento({"P1", "01", "2013/02/02", "2013/02/09", "0301010072", "5", "", "022013"});
    atendimento({"P1", "02", "2012/03/01", "2012/03/09", "0303010010", "1", "", "032012"});

    // The latest internment competence is March 2013, returned as the first day of that month.
    EXPECT_EQ(UltimaCompetenciaInternacao(conexao()), QDate(2013, 3, 1));
    // The day is ignored: 17 March gives a window from April 2012 to March 2013. January has 3
    // days in 1 internment and March 4 + 2 days in 2. The ambulatory February row and March 2012
    // do not count.
    const std::vector<MesPacienteDia> ano = PacienteDiaDozeMeses(conexao(), QDate(2013, 3, 17));
    ASSERT_EQ(ano.size(), 12u);
    EXPECT_EQ(ano.front().mes, QDate(2012, 4, 1));
    EXPECT_EQ(ano.back().mes, QDate(2013, 3, 1));
    std::vector<std::tuple<QDate, int, int>> comFiguras;
    for (const MesPacienteDia& m : ano) {
        if (m.pacienteDia || m.internacoes)
            comFiguras.emplace_back(m.mes, m.pacienteDia, m.internacoes);
    }
    const std::vector<std::tuple<QDate, int, int>> esperado = {{QDate(2013, 1, 1), 3, 1},
                                                               {QDate(2013, 3, 1), 6, 2}};
    EXPECT_EQ(comFiguras, esperado);
    // The year that ends a month earlier takes in March 2012.
    EXPECT_EQ(PacienteDiaDozeMeses(conexao(), QDate(2013, 2, 1)).front().pacienteDia, 8);
}
