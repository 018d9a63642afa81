/*
 * Runs the report subcommands of orva01-cli as a separate process against the test database. The
 * tests check each report's PDF text and owner-only permissions, exit 1 with a message and no file
 * when nothing matches, exit 2 with usage text for options that do not fit, and exit 0 for --help.
 * cli closes the test's own connection before the run and reopens it afterwards. texto reads a PDF
 * back through pdftotext with whitespace collapsed.
 */
#include "reports/PdfTexto.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class RelatoriosCliTest : public BancoTeste
{
protected:
    // Runs orva01-cli on the test's program folder; the test's own connection is closed
    // meanwhile, as the embedded engine keeps the file to one process.
    int cli(QStringList args)
    {
        conexao().fecha();
        args.prepend(t("relatorio"));
        QProcess p;
        // ORVA_CLI names the program that is started.
        p.start(t(ORVA_CLI), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        // Standard output and standard error are joined, so a message can be found whichever
        // stream it went to.
        saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        conexao().garanteAberta();
        // A crash returns -1, apart from the program's own exit codes 0, 1 and 2.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString pdf(const char* nome) const { return QDir(pasta()).filePath(t(nome)); }
    QString texto(const char* nome) const
    {
        guardaParaVer(pdf(nome));
        // simplified collapses the spacing of pdftotext's layout, so expected phrases match as
        // single-spaced text.
        return paginasPdf(pdf(nome)).join(QLatin1Char('\f')).simplified();
    }
    QString saida;
};

TEST_F(RelatoriosCliTest, EachReportWritesThePagesOfItsPreview)
{
    criaBanco();
    executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL CLI')"));
    executa(t("insert into DORV200 (PRONT, NOME) values ('P1', 'ANA')"));
    executa(t("insert into DORV200 (PRONT, NOME) values ('P2', 'BIA')"));
    // Internment 1 has quantity 1 and a discharge date. Internment 2 has quantity 4 and no
    // discharge date, so the full listing totals 1 + 4 = 5 and the no-discharge listing for P2
    // totals 4.
    executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, COMPT, NU_QUANTIDADE, "
              "CO_MODALIDADE) values (1, 'P1', '2013/03/01', '2013/03/05', '032013', '1', '02')"));
    executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, COMPT, NU_QUANTIDADE, "
              "CO_MODALIDADE) values (2, 'P2', '2013/03/20', '032013', '4', '02')"));
    // The only consolidated row, so both the page total and the grand total are 9.
    executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
              "FONTE_REMU) values ('0301010072', '032013', '9', '2')"));

    struct Caso
    {
        QStringList args;
        const char* arquivo;
        QStringList esperados;
    };
    const Caso casos[] = {
        {{t("individualizados"), t("--competencia"), t("032013")},
         "todos.pdf",
         {t("RELATÓRIO DE ATENDIMENTOS AMBULATORIAIS E INTERNAÇÕES"), t("HOSPITAL CLI"),
          t("Prontuário P1 - ANA"), t("Prontuário P2 - BIA"),
          t("Total de Geral de Atendimentos 5")}},
        {{t("individualizados"), t("--competencia"), t("032013"), t("--tipo"), t("internacao"),
          t("--alta"), t("sem"), t("--prontuario"), t("P2")},
         "sem-alta.pdf",
         {t("RELATÓRIO DE INTERNAÇÕES SEM ALTA"), t("Prontuário P2 - BIA"),
          t("Total de Geral de Atendimentos 4")}},
        {{t("consolidados"), t("--competencia"), t("032013")},
         "consolidados.pdf",
         {t("RELATÓRIO DE ATENDIMENTOS CONSOLIDADOS"), t("Total Geral de Atendimentos 9"),
          t("Total de Atendimentos da Pág. 9")}},
        {{t("pacientes"), t("--inicial"), t("P2"), t("--final"), t("P9")},
         "pacientes.pdf",
         {t("RELATÓRIO DE PACIENTES"), t("BIA"), t("Total de Geral de Pacientes 1")}},
        {{t("paciente-dia"), t("--competencia"), t("032013")},
         "paciente-dia.pdf",
         {t("Competência: 03/2013"), t("Número Total de Pacientes = 1"),
          t("Número Total de Internações = 5"), t("Total de Paciente-Dia (Total Diárias) = 4")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // Every case writes to its own PDF in the test folder and must exit 0.
        ASSERT_EQ(cli(c.args + QStringList{t("--pdf"), pdf(c.arquivo)}), 0) << saida.toStdString();
        const QString pagina = texto(c.arquivo);
        for (const QString& e : c.esperados)
            EXPECT_TRUE(pagina.contains(e)) << e.toStdString() << "\n" << pagina.toStdString();
        // Reports hold patient data: readable by their owner only.
        EXPECT_EQ(QFileInfo(pdf(c.arquivo)).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                      | QFileDevice::WriteUser);
    }
    // The filters (no discharge, prontuário P2, range P2 to P9) leave ANA out.
    EXPECT_FALSE(texto("sem-alta.pdf").contains(t("ANA")));
    EXPECT_FALSE(texto("pacientes.pdf").contains(t("ANA")));

    // Nothing to print: the message, failure, and no file.
    EXPECT_EQ(cli({t("genericos"), t("--competencia"), t("042013"), t("--pdf"), pdf("g.pdf")}), 1);
    EXPECT_TRUE(saida.contains(
        t("ATENÇÃO : Não existem informações a serem impressas com o filtro informado.")))
        << saida.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf("g.pdf")));
}

TEST_F(RelatoriosCliTest, OptionsThatDoNotFitTheReportAreUsageErrors)
{
    criaBanco();
    // Each case must end in the usage text. For example, the first lacks --pdf, and the third
    // gives a bare year as competence.
    const QStringList casos[] = {
        {t("individualizados"), t("--competencia"), t("032013")}, // no --pdf
        {t("internacoes"), t("--competencia"), t("032013"), t("--pdf"), t("x.pdf")},
        {t("individualizados"), t("--competencia"), t("2013"), t("--pdf"), t("x.pdf")},
        {t("paciente-dia"), t("--pdf"), t("x.pdf")},
        {t("individualizados"), t("--competencia"), t("032013"), t("--alta"), t("com"), t("--pdf"),
         t("x.pdf")},
        {t("individualizados"), t("--competencia"), t("032013"), t("--tipo"), t("outro"),
         t("--pdf"), t("x.pdf")},
        {t("consolidados"), t("--competencia"), t("032013"), t("--prontuario"), t("P1"), t("--pdf"),
         t("x.pdf")},
        {t("individualizados"), t("--competencia"), t("032013"), t("--inicial"), t("1"), t("--pdf"),
         t("x.pdf")},
        {t("pacientes"), t("--competencia"), t("032013"), t("--pdf"), t("x.pdf")},
    };
    for (const QStringList& args : casos) {
        EXPECT_EQ(cli(args), 2) << args.join(u' ').toStdString() << "\n" << saida.toStdString();
        EXPECT_TRUE(saida.contains(t("Uso: orva01-cli relatorio")));
    }
    // --help succeeds and lists the paciente-dia report.
    EXPECT_EQ(cli({t("--help")}), 0);
    EXPECT_TRUE(saida.contains(t("paciente-dia")));
}

} // namespace
