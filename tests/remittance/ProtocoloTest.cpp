/*
 * Tests the printing of remittance protocols, both right after an export or import run and as a
 * reprint of a stored statistics row. They check the saved PDF's folder and name, the message to
 * the user, the preview, the printed captions and figures, and where words sit on the page. The
 * text checks read the PDF through pdftotext. A fixture builds a database holding one provider and
 * swaps the preview for a recorder. That recorder keeps each previewed report's title and page
 * count.
 */
#include "remittance/Protocolo.h"
#include "reports/PdfTexto.h"
#include "reports/Preview.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// A run's state with 37 ambulatory, 12 inpatient and 148 consolidated visits; the printouts expect
// 197 inserted, which is 37 + 12 + 148.
EstadoRemessa execucao()
{
    EstadoRemessa e;
    e.QtAtAmb = 37;
    e.QtAtInt = 12;
    e.QtAtCon = 148;
    e.totaliza();
    // 101 read, against the stored row's 100, so the cases can tell which figure each caption
    // printed.
    e.QtRegLidos = 101;
    e.QtRegInseridos = 101;
    // The printouts expect file 1234567201305.RVA and competence 201305, both built from these
    // three parts.
    e.defineRemessa(QStringLiteral("1234567"), QStringLiteral("2013"), QStringLiteral("05"));
    return e;
}

// A stored statistics row used for reprints; its arrival time is what a reprint shows under
// Data/Hora, checked as "04/06/2013 14:25:01".
LinhaEstatistica linhaGravada()
{
    LinhaEstatistica l;
    l.NU_REMESSA = QStringLiteral("1234567201305");
    l.DT_CHEGADA_REMESSA = QDateTime(QDate(2013, 6, 4), QTime(14, 25, 1));
    l.DT_COMPETENCIA = QStringLiteral("201305");
    l.QT_AT_AMB = QStringLiteral("37");
    l.QT_AT_INT = QStringLiteral("12");
    l.QT_AT_CON = QStringLiteral("148");
    l.QT_TOT_AT = QStringLiteral("197");
    l.QT_REG_LIDOS = QStringLiteral("100");
    l.QT_REG_INSERIDOS = QStringLiteral("101");
    return l;
}

// pdftotext -layout keeps the line but not the width of the blanks: any run of blanks in
// the caption or the value matches any other.
bool mostra(const QString& texto, const QString& legenda, const QString& valor)
{
    auto padrao = [](const QString& s) {
        return QRegularExpression::escape(s.simplified())
            .replace(QStringLiteral("\\ "), QStringLiteral(R"(\s+)"));
    };
    // The trailing blank-or-end keeps a value of "10" from matching the start of "101".
    const QRegularExpression re(padrao(legenda) + QStringLiteral(R"(\s+)") + padrao(valor)
                                + QStringLiteral(R"((\s|$))"));
    return re.match(texto).hasMatch();
}

// A word's box from pdftotext; its yMax is matched but not kept.
struct Palavra
{
    QString texto;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
};

// The words of the first page with their boxes in points, as pdftotext -bbox gives them;
// `largura` receives the page's width.
QList<Palavra> palavrasPdf(const QString& arquivo, double& largura)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                          QStringLiteral("1"), arquivo, QStringLiteral("-")});
    // On a timeout of 30 s or a non-zero exit the list is empty and largura is left as it was.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression pagina(QStringLiteral(R"re(<page width="([\d.]+)")re"));
    // If no page element is found, the empty capture converts to a width of 0.
    largura = pagina.match(html).captured(1).toDouble();
    // pdftotext writes the attributes in this fixed order; the pattern relies on it.
    const QRegularExpression palavra(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" )re"
                       R"re(yMax="[\d.]+">([^<]*)</word>)re"));
    QList<Palavra> palavras;
    for (auto it = palavra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        palavras.append({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble()});
    }
    return palavras;
}

} // namespace

// Prefix, version, then MMddyyyy and hhmmss: 31 May 2013 14:25:01 gives 05312013_142501.
TEST(NomeArquivoProtocolo, PrefixVersionMonthDayYearAndTime)
{
    EXPECT_EQ(NomeArquivoProtocolo(QStringLiteral("PTEXP"),
                                   QDateTime(QDate(2013, 5, 31), QTime(14, 25, 1))),
              "PTEXP1.0.4.5_05312013_142501.pdf");
}

// Provides a database holding provider 1234567, whose name, UF and municipality appear on every
// protocol. It also records each previewed report.
class ProtocoloTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The table has to exist before the provider row is inserted.
        criaBanco();
        executa(QStringLiteral("insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) "
                               "values ('1234567', 'HOSPITAL SÃO LUCAS', 'SP', '355030')"));
        // The lambda captures this, so TearDown clears the hook before the fixture is destroyed.
        reports::setPreviewHook([this](const reports::ReportDef& r) {
            previstos << r.documentTitle;
            // Overwritten by each preview, so it holds the last report's page count.
            paginasPrevistas = int(reports::paginate(r).size());
        });
    }
    void TearDown() override
    {
        reports::setPreviewHook({});
        BancoTeste::TearDown();
    }

    QStringList previstos;
    int paginasPrevistas = 0;
};

// Two runs, export "E" and import "I", and two reprints of the stored row: tag 0 reprints imports
// under prefix PTINP, unlike a run's PTIMP, and tag 1 reprints exports.
TEST_F(ProtocoloTest, EachKindIsSavedUnderItsNameToldAndPreviewed)
{
    struct Caso
    {
        const char* nome;
        std::function<QString(db::Conexao&, UserInteraction&)> imprime;
        QString prefixo;
        QString titulo;
        bool legendasExportacao;
        QString lidos;
        QString dataHora; // empty: the time of printing
    };
    const Caso casos[] = {
        {"export",
         [](db::Conexao& c, UserInteraction& u) {
             return ImprimeProtocolo(c, u, QStringLiteral("E"), execucao());
         },
         "PTEXP",
         "Protocolo de Atendimentos Exportados",
         true,
         "101",
         {}},
        {"import",
         [](db::Conexao& c, UserInteraction& u) {
             return ImprimeProtocolo(c, u, QStringLiteral("I"), execucao());
         },
         "PTIMP",
         "Protocolo de Atendimentos Importados",
         false,
         "100",
         {}},
        {"reprint of imports (tag 0)",
         [](db::Conexao& c, UserInteraction& u) {
             return ImprimeProtocolo(c, u, linhaGravada(), 0);
         },
         "PTINP", "Protocolo de Atendimentos Importados", false, "100", "04/06/2013 14:25:01"},
        {"reprint of exports (tag 1)",
         [](db::Conexao& c, UserInteraction& u) {
             return ImprimeProtocolo(c, u, linhaGravada(), 1);
         },
         "PTEXP", "Protocolo de Atendimentos Exportados", true, "100", "04/06/2013 14:25:01"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The fixture lives across the loop, so each case starts with no messages and no previews.
        user.mensagens.clear();
        previstos.clear();

        // Taken before printing so the date part of the file name can be compared.
        const QDateTime antes = QDateTime::currentDateTime();
        const QString arquivo = c.imprime(conexao(), user);
        const QFileInfo info(arquivo);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.absolutePath(), QDir(pasta()).filePath(QStringLiteral("Protocolos")));
        // \Q...\E keeps the dots of the version literal.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral(R"(^%1\Q1.0.4.5\E_\d{8}_\d{6}\.pdf$)").arg(c.prefixo))
                .match(info.fileName())
                .hasMatch())
            << info.fileName().toStdString();
        EXPECT_TRUE(info.fileName().contains(antes.toString(QStringLiteral("MMddyyyy_"))));
        EXPECT_EQ(user.textos(),
                  QStringList{QStringLiteral("O relatório foi salvo na pasta ") + arquivo});
        EXPECT_EQ(previstos, QStringList{c.titulo});
        EXPECT_EQ(paginasPrevistas, 1);

        guardaParaVer(arquivo);
        const QStringList paginas = paginasPdf(arquivo);
        ASSERT_EQ(paginas.size(), 1);
        const QString t = paginas[0];
        EXPECT_TRUE(t.contains(c.titulo));
        EXPECT_TRUE(t.contains(QStringLiteral("Versão 1.0.4.5"))) << t.toStdString();
        EXPECT_TRUE(mostra(t, QStringLiteral("TREG:"), QStringLiteral("1234567")));
        EXPECT_TRUE(mostra(t, QStringLiteral("Prestador:"), QStringLiteral("HOSPITAL SÃO LUCAS")));
        // The manager line joins name, UF and municipality; mostra ignores how wide the blanks
        // are.
        EXPECT_TRUE(mostra(t, QStringLiteral("Gestor:"),
                           QStringLiteral("HOSPITAL SÃO LUCAS  -  UF: SP  -  Município: 355030")));
        EXPECT_TRUE(mostra(t, QStringLiteral("Arquivo:"), QStringLiteral("1234567201305.RVA")));
        EXPECT_TRUE(mostra(t, QStringLiteral("Competência:"), QStringLiteral("201305")));
        // Runs print the current time, which cannot be predicted, so only reprints are checked
        // here.
        if (!c.dataHora.isEmpty()) {
            EXPECT_TRUE(mostra(t, QStringLiteral("Data/Hora:"), c.dataHora));
        }

        // Export captions have no colon, while import captions end in ":" or " :".
        const QString lidos = c.legendasExportacao
                                  ? QStringLiteral("Total de Registros Lidos")
                                  : QStringLiteral("Total de Registros Lidos no Arquivo :");
        const QString total = c.legendasExportacao ? QStringLiteral("Total Exportado")
                                                   : QStringLiteral("Total Importado:");
        const QString amb =
            c.legendasExportacao
                ? QStringLiteral("Total de Atendimentos Ambulatoriais Individualizados Exportados")
                : QStringLiteral(
                    "Total de Atendimentos Ambulatoriais Individualizados Importados :");
        const QString inter = c.legendasExportacao
                                  ? QStringLiteral("Total de Internações Exportadas")
                                  : QStringLiteral("Total de Internações Importadas :");
        const QString cons =
            c.legendasExportacao
                ? QStringLiteral("Total de Atendimentos Ambulatoriais Consolidados Exportados")
                : QStringLiteral("Total de Atendimentos Ambulatoriais Consolidados Importados :");
        EXPECT_TRUE(mostra(t, lidos, c.lidos));
        EXPECT_TRUE(mostra(t, total, QStringLiteral("101")));
        EXPECT_TRUE(mostra(t, amb, QStringLiteral("37")));
        EXPECT_TRUE(mostra(t, inter, QStringLiteral("12")));
        EXPECT_TRUE(mostra(t, cons, QStringLiteral("148")));
        EXPECT_TRUE(
            mostra(t, QStringLiteral("Total de Atendimentos Inseridos:"), QStringLiteral("197")));
        // The stem "Importad" appears on every import printout and nowhere on an export one, title
        // included.
        EXPECT_EQ(t.contains(QStringLiteral("Importad")), !c.legendasExportacao);
        EXPECT_TRUE(t.contains(QStringLiteral("Assinatura:_________________________________")));
        EXPECT_TRUE(t.contains(QStringLiteral("Data: ___/___/______")));
    }
}

// Passing an explicit time makes the dates fixed. A run takes both fields from agora. A reprint
// shows agora without seconds as RLData and the row's arrival time as RLDataHora. With an empty
// third argument RLInstituicao stays empty.
TEST(PreencheProtocolo, DatesOfARunAndOfAReprint)
{
    const QDateTime agora(QDate(2013, 5, 31), QTime(14, 25, 1));
    const Protocolo exp = PreencheProtocolo(QStringLiteral("E"), execucao(), {}, agora);
    EXPECT_EQ(exp.RLData, "31/05/2013");
    EXPECT_EQ(exp.RLDataHora, "31/05/2013 14:25:01");
    EXPECT_TRUE(exp.RLInstituicao.isEmpty());
    const Protocolo re = PreencheProtocolo(linhaGravada(), 0, {}, agora);
    EXPECT_EQ(re.RLData, "31/05/2013 14:25");
    EXPECT_EQ(re.RLDataHora, "04/06/2013 14:25:01");
}

TEST_F(ProtocoloTest, VersionStandsOnTheRightOfTheHeaderFirstLine)
{
    const QString arquivo = ImprimeProtocolo(conexao(), user, QStringLiteral("I"), execucao());
    double largura = 0;
    const QList<Palavra> palavras = palavrasPdf(arquivo, largura);
    ASSERT_FALSE(palavras.isEmpty());
    // Returns the first word with exactly this text. A missing word is recorded as a failure and
    // yields a zero box, so the remaining checks still run.
    const auto acha = [&](const QString& texto) {
        for (const Palavra& w : palavras) {
            if (w.texto == texto)
                return w;
        }
        ADD_FAILURE() << texto.toStdString() << " not in the page";
        return Palavra{};
    };
    const Palavra cabecalho = acha(QStringLiteral("SECRETARIA"));
    const Palavra versao = acha(QStringLiteral("Versão"));
    const Palavra numero = acha(QStringLiteral("1.0.4.5"));
    // Within 2 points vertically, so both sit on the first line of the header.
    EXPECT_NEAR(versao.yMin, cabecalho.yMin, 2.0); // the same line
    // Its end at the header frame's right edge: the page less its 10 mm margin and the
    // frame's 3 mm padding.
    const double direita = largura - (10 + 3) * 72 / 25.4;
    EXPECT_NEAR(numero.xMax, direita, 3.0);
    // It starts in the right half of the page.
    EXPECT_GT(versao.xMin, largura / 2);
}

TEST_F(ProtocoloTest, WithoutAPreviewTheFileIsStillSaved)
{
    reports::setPreviewHook({}); // the command-line tool
    const QString arquivo = ImprimeProtocolo(conexao(), user, QStringLiteral("I"), execucao());
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    // Replacing the hook removes the fixture's recorder, so nothing is recorded even if a preview
    // is attempted.
    EXPECT_TRUE(previstos.isEmpty());
}
