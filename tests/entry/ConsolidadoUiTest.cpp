/*
 * Drives the consolidated-attendance screen Tfrm_Cad_Atend_Cons through its widgets, as a clerk
 * would, against a database that SetUp seeds with one hospital, two procedures and two operators.
 * The helpers split into two groups: novo and pesquisa type into the screen, while lista and
 * gravados read results back. lista reads the grid's model and gravados reads TB_A_CONSOLIDADO
 * directly, so each test can compare what the screen shows with what was stored. consolidado
 * writes rows around the screen's checks, to build duplicates and search data. The fixed clock
 * makes every competence check against the current month repeatable.
 */
#include "db/Query.h"
#include "entry/ui/Tfrm_Cad_AltaPaciente.h"
#include "entry/ui/Tfrm_Cad_Atend_Cons.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/TransmissaoRemessa.h"
#include "reports/BandedReport.h"
#include "support/TelaTeste.h"
#include "validation/Relogio.h"

#include "../reports/PdfTexto.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>

namespace {

// Today is 10/06/2013. Procedure 0301010048 may be reported consolidated; 0301010072
// only individually.
class ConsolidadoUiTest : public TelaTeste
{
protected:
    // Each test starts from this seed: the rows are inserted after the base fixture is set up, and
    // each test adds its own rows on top.
    void SetUp() override
    {
        TelaTeste::SetUp();
        // The only hospital row. Its establishment code 1234567 is the one the TB_PROJ_SAUDE
        // adhesion row in SourceOneTakesItsOperatorFromTheLookup refers to.
        executa(t("insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values "
                  "('1234567', 'HOSPITAL TESTE', 'SP', '355030')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010048', "
                  "'CONSULTA 2', 'I', 'S')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010072', "
                  "'CONSULTA', 'I', 'S')"));
        // TB_REGISTRO gives 0301010048 the registration '01' and 0301010072 the registration '02'.
        // The save test relies on the second to raise the "not compatible with consolidated"
        // message.
        executa(t("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values "
                  "('0301010048', '01')"));
        executa(t("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values "
                  "('0301010072', '02')"));
        // Two operators. The source-1 lookup lists them in code order, which escolheOperadora
        // relies on when it presses Down once for 654321.
        executa(t("insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('123456', 'OPERADORA "
                  "A')"));
        executa(t("insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('654321', 'OPERADORA "
                  "B')"));
    }

    // Inserts a row with bound parameters and bypasses the screen's checks, so a key the screen
    // would refuse can still be stored. When ops is omitted it binds an empty string rather than a
    // null.
    void consolidado(const char* proc, const char* cmpt, const char* qt, const char* fonte,
                     const char* ops = "")
    {
        db::Query q(conexao(),
                    t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                      "NU_QUANTIDADE, FONTE_REMU, REG_OPS) values (:p, :c, :q, :f, :o)"));
        q.bind("p", t(proc)).bind("c", t(cmpt)).bind("q", t(qt)).bind("f", t(fonte));
        q.bind("o", t(ops));
        q.exec();
    }

    QString texto(const char* nome) { return controle<QLineEdit>(QLatin1String(nome))->text(); }

    // The rows the list shows as procedure/competence/source/operator.
    QStringList lista()
    {
        // Joins columns 0, 1, 4 and 6 of the grid model with '/'. A saved source-2 row without an
        // operator reads "0301010048/052013/2/". The quantity is not among these columns.
        const auto* modelo = controle<QTableView>("DBGrid1")->model();
        QStringList r;
        for (int i = 0; i < modelo->rowCount(); ++i) {
            QStringList celulas;
            for (int c : {0, 1, 4, 6})
                celulas << modelo->index(i, c).data().toString();
            r << celulas.join(QLatin1Char('/'));
        }
        return r;
    }

    QStringList gravados()
    {
        // The concatenation is done in SQL, and coalesce turns a null source or operator into the
        // text 'null'. Ordering by that string keeps comparisons independent of insertion order,
        // so an 042013 row sorts before the 052013 rows.
        db::Query q(conexao(), t("select CO_PROCEDIMENTO || '/' || DT_COMPETENCIA || '/' || "
                                 "NU_QUANTIDADE || '/' || coalesce(FONTE_REMU, 'null') || '/' "
                                 "|| coalesce(REG_OPS, 'null') from TB_A_CONSOLIDADO order by 1"));
        q.exec();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    void pesquisa(const QString& chave)
    {
        // Enter in NOME runs the list's search. Six characters are taken as a competence; anything
        // else as part of a procedure code.
        digita("NOME", chave);
        tecla(Qt::Key_Return);
    }

    // A new row typed field by field, Enter after each, as the clerk does.
    void novo(const QString& proc, const QString& cmpt, const QString& qt, const QString& fonte)
    {
        // escreve types into whatever has focus, so this relies on Incluir focusing the procedure
        // field and on each Enter moving to the next field. The source is typed but not left, so
        // the caller decides whether an Enter or a click comes next.
        clica("Incluir");
        for (const QString& valor : {proc, cmpt, qt}) {
            escreve(valor);
            tecla(Qt::Key_Return);
        }
        if (!fonte.isEmpty())
            escreve(fonte);
    }

    // Pins the current day to 10/06/2013. This makes 052013 a past competence and 072013 one after
    // the current month.
    RelogioFixo relogio{QDate(2013, 6, 10)};
};

TEST_F(ConsolidadoUiTest, SaveRefusesEachFaultWithItsMessageAndFocus)
{
    struct Caso
    {
        const char* campo; // typed last, over the right values of the others
        QString valor;
        QStringList mensagens; // on leaving it for "Salvar", and from the save
        const char* foco;
    };
    const QString nao = t("Procedimento não encontrado");
    const QString consolidado = t("Procedimento não compatível com o tipo de atendimento "
                                  "consolidado");
    // A value that fails a field-level check gives its message twice, as the member comment says.
    // An empty field, or source 10 (which is emptied as it is typed), only fails the save's own
    // check, so those cases expect a single message.
    const Caso casos[] = {
        {"co_procedimento", "", {t("Informe o procedimento")}, "co_procedimento"},
        {"dt_competencia", "", {t("Informe a Competência")}, "dt_competencia"},
        {"nu_quantidade", "", {t("Informe a Quantidade")}, "nu_quantidade"},
        {"Cod_fonte", "", {t("Fonte de Remuneração Obrigatório")}, "Cod_fonte"},
        {"co_procedimento", "9999999999", {nao, nao}, "co_procedimento"},
        {"co_procedimento", "0301010072", {consolidado, consolidado}, "co_procedimento"},
        {"dt_competencia",
         "121990",
         {t("Competência inferior a 01/1991"), t("Competência inferior a 01/1991")},
         "dt_competencia"},
        {"dt_competencia",
         "072013",
         {t("Competência superior a atual"), t("Competência superior a atual")},
         "dt_competencia"},
        {"nu_quantidade",
         "0",
         {t("Quantidade Inválida"), t("Quantidade Inválida")},
         "nu_quantidade"},
        // Source 10 without the establishment's adhesion is emptied as it is typed.
        {"Cod_fonte", "10", {t("Fonte de Remuneração Obrigatório")}, "Cod_fonte"},
    };
    auto& tela = abre<Tfrm_Cad_Atend_Cons>();
    // One set of values that passes every check, with source 2. Each case types these into every
    // field except the one under test.
    const QList<QPair<QString, QString>> certos = {{"co_procedimento", "0301010048"},
                                                   {"dt_competencia", "052013"},
                                                   {"nu_quantidade", "10"},
                                                   {"Cod_fonte", "2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.valor.toStdString());
        clica("Incluir");
        for (const auto& [campo, valor] : certos) {
            // The field under test is skipped here, so its faulty value is the last thing typed.
            if (campo != QLatin1String(c.campo))
                digita(campo, valor);
        }
        digita(t(c.campo), c.valor);
        tecla(Qt::Key_Tab); // leaving it runs its own check, if it has one
        // Discards the messages produced by the Tab, so only those from clicking BitBtn4 are
        // compared.
        mensagens();
        clica("BitBtn4");
        EXPECT_EQ(mensagens(), c.mensagens);
        EXPECT_EQ(foco(), t(c.foco));
        // A refused save keeps the form in editing and writes nothing.
        EXPECT_TRUE(tela.editando());
        EXPECT_TRUE(gravados().isEmpty());
        // Cancelling after each case lets the next Incluir start from an empty new row.
        clica("Cancelar");
        EXPECT_TRUE(lista().isEmpty()); // a cancelled new row leaves the list empty
        mensagens();
    }
}

TEST_F(ConsolidadoUiTest, TheConsolidatedKeyStaysUnique)
{
    abre<Tfrm_Cad_Atend_Cons>();
    novo("0301010048", "052013", "10", "2");
    tecla(Qt::Key_Return); // leaving the source for "Salvar"
    EXPECT_EQ(foco(), "BitBtn4");
    EXPECT_EQ(texto("edtDescRemu"), "RECURSOS PROPRIOS DO PACIENTE");
    fotografa("Tfrm_Cad_Atend_Cons-edicao");
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList());
    // One saved row, with source 2 and an empty operator.
    EXPECT_EQ(lista(), QStringList{"0301010048/052013/2/"});

    // The same competence, procedure and source: refused before it reaches the database.
    novo("0301010048", "052013", "5", "2");
    // Clicking BitBtn4 leaves the source field, then saves.
    clica("BitBtn4");
    EXPECT_EQ(mensagens(), QStringList{t("Atendimento já cadastrado para esta Competência")});
    // After a duplicate-key refusal, focus returns to the procedure field.
    EXPECT_EQ(foco(), "co_procedimento");
    // Another source is another key.
    digita("Cod_fonte", "3");
    clica("BitBtn4");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(gravados(), (QStringList{"0301010048/052013/10/2/", "0301010048/052013/5/3/"}));

    // Altering a row to the source of the other is refused too; its quantity may change.
    pesquisa("052013");
    // The 052013 search lists both rows. Down from the grid and Enter open the second one, the
    // source-3 row, with focus on the quantity and the procedure locked.
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "nu_quantidade");
    EXPECT_TRUE(controle<QLineEdit>("co_procedimento")->isReadOnly());
    // escreve appends to the quantity already there, so 5 becomes 50, which gravados later shows.
    escreve("0");
    // Source 2 would collide with the other row's key, so the save is refused. Back on its own
    // source 3, the row saves with the new quantity.
    digita("Cod_fonte", "2");
    clica("BitBtn4");
    EXPECT_EQ(mensagens(), QStringList{t("Atendimento já cadastrado para esta Competência")});
    digita("Cod_fonte", "3");
    clica("BitBtn4");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(gravados(), (QStringList{"0301010048/052013/10/2/", "0301010048/052013/50/3/"}));

    // A duplicate stored by other means is shown by "&Duplicados" and deleted with its twin.
    consolidado("0301010048", "052013", "7", "2");
    // The handler runs when the next dialog opens inside the click below, so mostrada is only set
    // if Duplicados opens the dialog with that object name.
    bool mostrada = false;
    naProximaJanela([&](QDialog& janela) {
        mostrada = janela.objectName() == QLatin1String("FrmConsolidadosDuplicados");
        fotografa("Tfrm_Cad_Atend_Cons-duplicados");
    });
    clica("Duplicados");
    EXPECT_TRUE(mostrada);
    pesquisa("0301");
    // With focus on the grid, Deletar acts on its current row, the first row found for "0301".
    controle<QTableView>("DBGrid1")->setFocus();
    clica("Deletar");
    // The confirmation names the current row (quantity 10, source 2). Afterwards both key-2 rows
    // are gone: that row and the quantity-7 row inserted directly. Only the source-3 row remains.
    EXPECT_EQ(mensagens(),
              QStringList{t("Excluir Atendimento Consolidado|Deseja Realmente Deletar esse "
                            "Registro?\r\r\rCompetência:052013\rProcedimento:0301010048\r"
                            "Quantidade:10\rFonte Remu: 2\rReg. RSO:\r")});
    EXPECT_EQ(gravados(), QStringList{"0301010048/052013/50/3/"});
}

TEST_F(ConsolidadoUiTest, SourceOneTakesItsOperatorFromTheLookup)
{
    abre<Tfrm_Cad_Atend_Cons>();
    // The lookup lists the operators by code: 123456, then 654321.
    const auto escolheOperadora = [&](const char* codigo) {
        // Registers a handler for the next dialog. It empties the search value, presses Enter
        // twice to reach the grid, presses Down only for 654321, then presses Enter twice for OK.
        // codigo is captured by value because the handler runs later, when the lookup opens.
        naProximaJanela([&, codigo](QDialog& consulta) {
            EXPECT_EQ(consulta.windowTitle(), "Consulta Tabela da DORV900");
            digita("Edit1", "");                      // the clerk is in the search value
            tecla(Qt::Key_Return, Qt::NoModifier, 2); // to the grid
            if (QByteArray(codigo) == "654321")
                tecla(Qt::Key_Down);
            tecla(Qt::Key_Return, Qt::NoModifier, 2); // OK
        });
    };
    novo("0301010048", "052013", "5", "1");
    escolheOperadora("654321");
    tecla(Qt::Key_Return); // leaving the source opens the operator lookup
    // After the prompt, the operator's code and name come from the chosen lookup row, and focus
    // moves to BitBtn4.
    EXPECT_EQ(mensagens(), QStringList{t("Agora preencha o registro RSO.")});
    EXPECT_EQ(texto("Cod_RSO"), "654321");
    EXPECT_EQ(texto("edtRSO"), "OPERADORA B");
    EXPECT_EQ(foco(), "BitBtn4");
    // Enter on BitBtn4 saves the row.
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList());

    // The same key with another operator is another row; with the same one it is refused.
    for (const char* operadora : {"123456", "654321"}) {
        // Each pass adds a quantity-3 row with the same procedure, competence and source 1. With
        // 123456 the operator differs from the saved row, so it saves. With 654321 it repeats the
        // saved row's key and is refused. The result is two prompts and one refusal.
        novo("0301010048", "052013", "3", "1");
        escolheOperadora(operadora);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
    }
    EXPECT_EQ(mensagens(),
              (QStringList{t("Agora preencha o registro RSO."), t("Agora preencha o registro RSO."),
                           t("Atendimento já cadastrado para esta Competência")}));
    // Drops the refused row before the next one.
    clica("Cancelar");
    // Typing "12" leaves "1": higher codes come only from the source lookup.
    novo("0301010048", "042013", "4", "12");
    EXPECT_EQ(texto("Cod_fonte"), "1");
    // Source 4 saves the April row. gravados sorts by the joined string, so that row comes first
    // and the two source-1 rows follow by operator.
    digita("Cod_fonte", "4");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(gravados(), (QStringList{"0301010048/042013/4/4/", "0301010048/052013/3/1/123456",
                                       "0301010048/052013/5/1/654321"}));

    // Programme sources need the establishment's adhesion: 10 has none, 11 has one.
    executa(t("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) "
              "values ('1234567', '0915', '201201', '209912')"));
    // A single adhesion row for the establishment, with competences 201201 to 209912. With it,
    // source 10 is still refused and 11 is accepted.
    clica("Incluir");
    digita("Cod_fonte", "10");
    // The refusal ends with the source's description. The test reads that text from DORV600
    // instead of repeating it. The field is emptied and keeps focus.
    EXPECT_EQ(
        mensagens(),
        QStringList{
            t("Fonte de remuneração  10 inválida - Estabelecimento não possui "
              "cadastro no programa ")
            + escalar(t("select DESC_FONTE from DORV600 where COD_FONTE = '10'")).toString()});
    EXPECT_EQ(texto("Cod_fonte"), "");
    EXPECT_EQ(foco(), "Cod_fonte");
    escreve("11");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(texto("Cod_fonte"), "11");
    clica("Cancelar");

    // Before 07/2012 there is no source: the fields are emptied and locked.
    clica("Incluir");
    // The competence is typed after the source. 062012 empties and disables Cod_fonte, and 072012
    // enables it again.
    digita("Cod_fonte", "2");
    digita("dt_competencia", "062012");
    EXPECT_EQ(texto("Cod_fonte"), "");
    EXPECT_FALSE(controle("Cod_fonte")->isEnabled());
    digita("dt_competencia", "072012");
    EXPECT_TRUE(controle("Cod_fonte")->isEnabled());
}

TEST_F(ConsolidadoUiTest, TheSheetPrintsTheRowTheListStandsOn)
{
    // Three rows stored directly: two in 052013 (source 1 with operator 654321, and source 2) and
    // one in 042013 with source 2.
    consolidado("0301010048", "052013", "35", "1", "654321");
    consolidado("0301010048", "052013", "12", "2");
    consolidado("0301010048", "042013", "9", "2");
    abre<Tfrm_Cad_Atend_Cons>();
    // Six characters are a competence, anything else part of a procedure code.
    pesquisa("062013");
    EXPECT_EQ(mensagens(), QStringList{t("Nenhum lançamento consolidado foi encontrado")});
    EXPECT_EQ(foco(), "NOME");
    // "0048" matches the procedure code of all three rows.
    pesquisa("0048");
    EXPECT_EQ(lista().size(), 3);
    // F2: the lookup of consolidated rows, ordered by its first key, the competence.
    naProximaJanela([&](QDialog& consulta) {
        EXPECT_EQ(consulta.windowTitle(), "Consulta Tabela de Consolidado");
        digita("Edit1", "");
        tecla(Qt::Key_Return, Qt::NoModifier, 4);
    });
    digita("NOME", "");
    tecla(Qt::Key_F2);
    EXPECT_EQ(texto("NOME"), "042013");
    EXPECT_EQ(lista().size(), 1);
    pesquisa("052013");
    ASSERT_EQ(lista().size(), 2);
    controle<QTableView>("DBGrid1")->setFocus();
    // Stand on the source-2 row, whichever place it has.
    if (lista().at(0).endsWith(QLatin1String("/1/654321")))
        tecla(Qt::Key_Down);
    // Listar yields exactly one report, captured in relatorios.
    clica("Listar");
    ASSERT_EQ(relatorios.size(), 1u);
    EXPECT_TRUE(lista().isEmpty()); // the list is closed afterwards

    // The report is written as a PDF to the fixture's folder and its text is read back page by
    // page.
    const QString pdf = QDir(pasta()).filePath(QStringLiteral("consolidado.pdf"));
    reports::savePdf(relatorios[0], pdf);
    guardaParaVer(pdf);
    const QStringList paginas = paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    // Returns what follows the caption on the first line of page one that starts with it, after
    // trimming. Returns "<ausente>" when no line has the caption, so a missing caption fails
    // differently from an empty value.
    const auto linha = [&](const QString& legenda) {
        for (const QString& l : paginas[0].split(QLatin1Char('\n'))) {
            if (l.trimmed().startsWith(legenda))
                return l.trimmed().mid(legenda.size()).trimmed();
        }
        return QStringLiteral("<ausente>");
    };
    EXPECT_TRUE(paginas[0].contains("ATENDIMENTO CONSOLIDADO"));
    EXPECT_TRUE(paginas[0].contains("ORVA01"));
    EXPECT_EQ(linha(t("PROCEDIMENTO:")), "0301010048 - CONSULTA 2");
    EXPECT_EQ(linha(t("COMPETÊNCIA")), "052013");
    // The printed sheet is the source-2 row: quantity 12, the source with its description, and no
    // operator.
    EXPECT_EQ(linha(t("QUANTIDADE")), "12");
    EXPECT_EQ(linha(t("FONTE REMU")), "2 - RECURSOS PROPRIOS DO PACIENTE");
    EXPECT_EQ(linha(t("REG RSO")), "");
}

} // namespace
