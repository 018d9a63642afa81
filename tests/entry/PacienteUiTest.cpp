/*
 * Drives the patient registration screen the way a clerk would, against a test database that SetUp
 * seeds with a hospital and two municipalities. Each test opens Tfrm_Cad_Paciente with abre and
 * acts through TelaTeste's typing, key and click helpers. It then checks the messages shown, the
 * widget holding focus, whether the screen is still editing and the DORV200 rows. The fixture adds
 * direct patient inserts, a reader for the chart numbers in the list, a search through the key
 * box, and preencheNovo, which fills in a complete new patient but lets one field take a chosen
 * value last. Sheets printed by the screen are collected in relatorios and read back as PDF text.
 */
#include "entry/ui/Tfrm_Cad_Paciente.h"
#include "reports/BandedReport.h"
#include "support/TelaTeste.h"

#include "../reports/PdfTexto.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// Fixture for the registration screen tests, adding patient inserts and form-filling helpers to
// the screen harness.
class PacienteUiTest : public TelaTeste
{
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // The hospital row gives the patient sheet its header name, and the two municipalities are
        // the only ones the screen can resolve: 355030 is the default in paciente and
        // preencheNovo, and 330455 is the one the keyboard test picks through the F2 lookup.
        executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234560', "
                  "'HOSPITAL SAO LUCAS')"));
        executa(t("insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values "
                  "('355030', 'SP', 'SÃO PAULO')"));
        executa(t("insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values "
                  "('330455', 'RJ', 'RIO DE JANEIRO')"));
    }

    // Inserts a patient row straight into DORV200, bypassing the screen, so a test can start from
    // existing charts. Only chart number, name, sex and municipality vary, and every row gets the
    // same address, birth date 1980-05-02 and CODIGO.
    void paciente(const char* pront, const char* nome, const char* sexo = "F",
                  const char* municipio = "355030")
    {
        db::Query q(conexao(),
                    t("insert into DORV200 (PRONT, NOME, SEXO, COD_MUNIC, UF, CEP, LOGR, "
                      "DT_NASC, CODIGO) values (:p, :n, :s, :m, 'SP', '01310100', "
                      "'RUA A', '1980-05-02', :c)"));
        q.bind("p", t(pront)).bind("n", t(nome)).bind("s", t(sexo)).bind("m", t(municipio));
        q.bind("c", QStringLiteral("12345600000000000099"));
        q.exec();
    }

    // Current text of the named line edit, used to read back what the screen put in a field.
    QString texto(const char* nome) { return controle<QLineEdit>(QLatin1String(nome))->text(); }

    // The chart numbers the list shows, top to bottom.
    QStringList lista()
    {
        // Column 0 of the grid's model holds the chart number, so the list comes back in the order
        // the grid shows, including after a header sort.
        const auto* modelo = controle<QTableView>("DBGrid1")->model();
        QStringList r;
        for (int i = 0; i < modelo->rowCount(); ++i)
            r << modelo->index(i, 0).data().toString();
        return r;
    }

    // Searching is typing the key into the NOME box and pressing Return there.
    void pesquisa(const QString& chave)
    {
        digita("NOME", chave);
        tecla(Qt::Key_Return);
    }

    // A new patient with every field right, but for `campo`, typed last of all.
    void preencheNovo(const QString& campo = QString(), const QString& valor = QString())
    {
        // Incluir opens an empty record, so every field below is typed into a new patient.
        clica("Incluir");
        const QList<QPair<QString, QString>> valores = {{"Prontuario", "500"},
                                                        {"DBEdit2", "700000000000005"},
                                                        {"NomePaciente", "MARIA DA SILVA"},
                                                        {"Logradoro", "RUA DAS FLORES"},
                                                        {"Numero", "10"},
                                                        {"DBEdit8", "APTO 1"},
                                                        {"Cep", "01310100"},
                                                        {"codmun", "355030"},
                                                        {"Dt_Nasc", "02051980"}};
        // The field under test is skipped here so that its value is typed only after all the
        // others are valid.
        for (const auto& [c, v] : valores) {
            if (c != campo)
                digita(c, v);
        }
        if (campo != QLatin1String("Sexo"))
            digita("Sexo", "F"); // else left on the blank item
        // Typing the chosen field last and tabbing out fires that field's own on-exit check before
        // Salvar. This is why some cases expect the same message twice, once on leaving and once
        // from the save.
        if (!campo.isEmpty() && campo != QLatin1String("Sexo")) {
            digita(campo, valor);
            tecla(Qt::Key_Tab); // leaving it runs its own check, if it has one
        }
        // Any message raised while filling is read here, so the caller's mensagens() sees only
        // what its next action produces.
        mensagens();
    }
};

TEST_F(PacienteUiTest, SaveRunsItsChecksInOrderAndFocusesTheField)
{
    paciente("100", "JOSE");
    // Tomorrow in the ddMMyyyy form the date field takes: for example, if today is 10 May 2024,
    // this is "11052024".
    const QString amanha = QDate::currentDate().addDays(1).toString("ddMMyyyy");
    // One refused save: the field given a bad value, that value, the messages expected in order,
    // and the widget that should receive focus.
    struct Caso
    {
        const char* campo;
        QString valor;
        QStringList mensagens;
        const char* foco;
    };
    const Caso casos[] = {
        {"Cep", "20040002", {t("CEP inválido, favor corrigir o Municipio ou o CEP")}, "Cep"},
        {"Cep", "", {t("CEP inválido, favor corrigir o Municipio ou o CEP")}, "Cep"},
        {"Cep", "1310100", {t("CEP Obrigatório")}, "Cep"}, // in the state, but 7 digits
        {"Prontuario", "", {t("Prontuário Obrigatório")}, "Prontuario"},
        {"Prontuario", "000", {t("Prontuário Obrigatório")}, "Prontuario"},
        // Refused on leaving for the button, and again at its step.
        {"Prontuario",
         "100",
         {t("Prontuário Já Cadastrado"), t("Prontuário Já Cadastrado")},
         "Prontuario"},
        {"NomePaciente", "A B", {t("Nome Obrigatório")}, "NomePaciente"},
        {"Dt_Nasc", "", {t("Data  Nascimento obrigatória")}, "Dt_Nasc"},
        {"Dt_Nasc",
         amanha,
         {t("Data  Nascimento não pode ser maior do que a Data Atual")},
         "Dt_Nasc"},
        {"Dt_Nasc",
         "31021990",
         {t("Data de nascimento inválida: 31/02/1990\rDigite o dia, o mês e o ano de uma data "
            "que exista (dd/mm/aaaa).")},
         "Dt_Nasc"},
        {"Logradoro", "R A", {t("Logradouro Obrigatório")}, "Logradoro"},
        {"Sexo", "", {t("Sexo obrigatório")}, "Sexo"},
        {"DBEdit2", "0", {t("KAV inválido, favor corrigir."), t("KAV inválido")}, "DBEdit2"},
        {"DBEdit2",
         "700000000000006",
         {t("KAV inválido, favor corrigir."), t("Número do KAV inválido")},
         "DBEdit2"},
    };
    // The same open screen serves every case. Each case ends with Cancelar, so the next case
    // starts from the list.
    auto& tela = abre<Tfrm_Cad_Paciente>();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.valor.toStdString());
        // The trace names the field and value, so a failing expectation shows which case produced
        // it.
        preencheNovo(t(c.campo), c.valor);
        clica("Salvar");
        EXPECT_EQ(mensagens(), c.mensagens);
        EXPECT_EQ(foco(), t(c.foco));
        EXPECT_TRUE(tela.editando());
        // Only the patient "100" inserted at the top may exist: a refused save must not write a
        // row.
        EXPECT_EQ(escalar("select count(*) from DORV200").toInt(), 1);
        clica("Cancelar");
        // Reads whatever the cancel produced before the next case counts messages.
        mensagens();
    }
    // An unknown municipality is refused on leaving the field (for the button, too) and
    // again by the save.
    preencheNovo("codmun", "999999");
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList(2, t("Código do Município Não Encontrado")));
    EXPECT_EQ(foco(), "codmun");
}

TEST_F(PacienteUiTest, SearchByKeyBoxAndLookup)
{
    // Each chart number is also used as the name, which makes the name sort further down
    // predictable.
    for (const char* p : {"123456789012", "12345678901", "1234", "200", "A1"})
        paciente(p, p);
    auto& tela = abre<Tfrm_Cad_Paciente>();
    // The list starts empty and is filled only by a search.
    EXPECT_TRUE(lista().isEmpty()); // nothing until the clerk searches

    struct Caso
    {
        const char* chave;
        QStringList prontuarios;
    };
    // The key rule as these cases pin it: an empty key lists all. Up to ten characters match as a
    // prefix, so "12" finds three charts and the ten-character "1234567890" finds the two longer
    // ones. Eleven or more characters must match exactly.
    const Caso casos[] = {
        {"", {"1234", "12345678901", "123456789012", "200", "A1"}},
        {"12", {"1234", "12345678901", "123456789012"}},
        {"1234567890", {"12345678901", "123456789012"}}, // ten characters: starts with
        {"12345678901", {"12345678901"}},                // eleven: exactly
        {"123456789012", {"123456789012"}},
        {" a 1", {"A1"}}, // blanks removed, upper case
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        pesquisa(t(c.chave));
        EXPECT_EQ(lista(), c.prontuarios);
        EXPECT_TRUE(mensagens().isEmpty());
    }
    // No match yields one message, focus back in the key box and an emptied list.
    pesquisa("999");
    EXPECT_EQ(mensagens(), QStringList{t("Nenhum prontuário foi Encontrado.")});
    EXPECT_EQ(foco(), "NOME");
    EXPECT_TRUE(lista().isEmpty());

    // F2: the lookup of patients by name; its chart number goes to the key box.
    naProximaJanela([&](QDialog& consulta) {
        EXPECT_EQ(consulta.windowTitle(), "Consulta Tabela da DORV200");
        escreve("200");
        fotografa("Tfrm_Cad_Paciente-consulta");
        tecla(Qt::Key_Return, Qt::NoModifier, 4);
    });
    // F2 is pressed with the key box empty.
    digita("NOME", "");
    tecla(Qt::Key_F2);
    EXPECT_EQ(texto("NOME"), "200");
    EXPECT_EQ(lista(), QStringList{"200"});
    EXPECT_EQ(foco(), "NOME");

    // Title clicks sort the list; odd rows are grey.
    pesquisa("");
    auto* grade = controle<QTableView>("DBGrid1");
    // Column index of the name in the grid.
    const int nome = 2;
    // Two clicks on the name header. The expected order below is descending by name; because names
    // equal chart numbers, "A1" sorts above the digits.
    QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grade->horizontalHeader()->sectionViewportPosition(nome) + 5, 5));
    QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grade->horizontalHeader()->sectionViewportPosition(nome) + 5, 5));
    EXPECT_EQ(lista(), (QStringList{"A1", "200", "123456789012", "12345678901", "1234"}));
    // Row 0 counts as odd here and gets the grey background, while row 1 stays white.
    EXPECT_EQ(grade->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xD8, 0xD8, 0xD8));
    EXPECT_EQ(grade->model()->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(Qt::white));
    fotografa("Tfrm_Cad_Paciente-lista");
    (void)tela;
}

TEST_F(PacienteUiTest, ADuplicateChartNumberIsRefusedOnLeavingAndBySave)
{
    paciente("100", "JOSE");
    abre<Tfrm_Cad_Paciente>();
    // Incluir puts focus in the chart number field first.
    clica("Incluir");
    EXPECT_EQ(foco(), "Prontuario");
    escreve("100");
    // Return leaves the field and runs its duplicate check, which keeps focus there.
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{t("Prontuário Já Cadastrado")});
    EXPECT_EQ(foco(), "Prontuario");
    // Not on the way to "&Cancelar".
    clica("Cancelar");
    EXPECT_TRUE(mensagens().isEmpty());

    // The second message comes from the save's own duplicate step, after the one raised on leaving
    // the field.
    preencheNovo("Prontuario", "100");
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList(2, t("Prontuário Já Cadastrado")));
    EXPECT_EQ(foco(), "Prontuario");
    // The stored row is still the original JOSE: nothing was overwritten.
    EXPECT_EQ(escalar("select NOME from DORV200").toString(), "JOSE");
}

TEST_F(PacienteUiTest, ANewPatientGetsItsCodeAndAnAlterationKeepsIt)
{
    // The CODIGO counter is set to 41, so the next patient code should end in 42. The code starts
    // with the COD_TREG that SetUp put in DORV100.
    executa("update CONTROLE set VALOR = 41 where CAMPO = 'CODIGO'");
    auto& tela = abre<Tfrm_Cad_Paciente>();
    preencheNovo();
    fotografa("Tfrm_Cad_Paciente-edicao");
    clica("Salvar");
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_FALSE(tela.editando());
    // A successful save returns the notebook to page 0, the list.
    EXPECT_EQ(controle<QStackedWidget>("Notebook1")->currentIndex(), 0);
    EXPECT_EQ(lista(), QStringList{"500"});
    EXPECT_EQ(escalar("select CODIGO || '|' || NOME || '|' || SEXO || '|' || UF || '|' || KAV "
                      "|| '|' || COMPL || '|' || extract(year from DT_NASC) from DORV200")
                  .toString(),
              "12345600000000000042|MARIA DA SILVA|F|SP|700000000000005|APTO 1|1980");

    // A second new patient takes the next counter value, 43.
    preencheNovo("Prontuario", "501");
    clica("Salvar");
    EXPECT_EQ(escalar("select CODIGO from DORV200 where PRONT = '501'").toString(),
              "12345600000000000043");

    // Alterar (Enter on the list): the chart number is read-only and the code stays.
    pesquisa("500");
    // Return on the focused grid opens the selected row for alteration, the same as Alterar.
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_TRUE(tela.editando());
    EXPECT_TRUE(controle<QLineEdit>("Prontuario")->isReadOnly());
    // Stored "F" comes back as the combo's label, and the stored date comes back in dd/MM/yyyy.
    EXPECT_EQ(controle<QComboBox>("Sexo")->currentText(), "Feminino");
    EXPECT_EQ(texto("Dt_Nasc"), "02/05/1980");
    // The name is normalised on save: upper case, with the hyphen and "º" dropped, which gives
    // "MARIA SOUZALIMA 2" below, while CODIGO keeps its 42.
    digita("NomePaciente", t("Maria Souza-Lima 2º"));
    digita("Sexo", "M");
    clica("Salvar");
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(escalar("select CODIGO || '|' || NOME || '|' || SEXO from DORV200 "
                      "where PRONT = '500'")
                  .toString(),
              "12345600000000000042|MARIA SOUZALIMA 2|M");
}

TEST_F(PacienteUiTest, APatientWithAnAttendanceIsNotDeleted)
{
    paciente("100", "JOSE");
    paciente("200", "ANA");
    // An attendance in DORV300 for chart "100" is what blocks that patient's deletion.
    executa("insert into DORV300 (ID_INTERNACAO, PRONT) values (1, '100')");
    abre<Tfrm_Cad_Paciente>();
    // With no list on screen, Deletar has no row to act on.
    clica("Deletar"); // nothing listed yet: nothing happens
    EXPECT_TRUE(mensagens().isEmpty());

    pesquisa("100");
    clica("Deletar");
    // The refusal is a single warning, with no confirmation asked.
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].tipo, "MostraAviso");
    EXPECT_EQ(mensagens(), QStringList{t("Atenção\r Existe atendimento efetuado para esse "
                                         "prontuário\r Exclua os atendimentos e execute essa "
                                         "operação novamente")});
    EXPECT_EQ(escalar("select count(*) from DORV200 where PRONT = '100'").toInt(), 1);
    EXPECT_EQ(lista(), QStringList{"100"});

    pesquisa("200");
    // The queued answer false declines the confirmation, so the row stays.
    user.respostas.enqueue(false);
    clica("Deletar");
    EXPECT_EQ(mensagens(),
              QStringList{t("Excluir Paciente|Deseja Realmente Deletar esse Registro?")});
    EXPECT_EQ(escalar("select count(*) from DORV200 where PRONT = '200'").toInt(), 1);
    // Answering yes deletes the row and empties the list.
    user.respostas.enqueue(true);
    clica("Deletar");
    EXPECT_EQ(escalar("select count(*) from DORV200 where PRONT = '200'").toInt(), 0);
    EXPECT_TRUE(lista().isEmpty());
}

TEST_F(PacienteUiTest, ARefusedWriteIsReportedOnceAndKeepsTheTyping)
{
    paciente("100", "JOSE");
    auto& tela = abre<Tfrm_Cad_Paciente>();
    pesquisa("100");
    clica("Alterar");
    digita("NomePaciente", "JOSE ALTERADO");
    // Changing the row behind the screen's back makes the save fail on write.
    executa("update DORV200 set NUMERO = '9'"); // someone else changes the row
    clica("Salvar");
    const QStringList ditas = mensagens();
    ASSERT_EQ(ditas.size(), 1);
    // Only the start of the message is fixed, since the rest carries the database's own text.
    EXPECT_TRUE(ditas[0].startsWith(t("O paciente não foi gravado")));
    EXPECT_TRUE(tela.editando());
    // Still on page 1, the edit page, with the typed name kept and the stored name unchanged.
    EXPECT_EQ(controle<QStackedWidget>("Notebook1")->currentIndex(), 1);
    EXPECT_EQ(texto("NomePaciente"), "JOSE ALTERADO");
    EXPECT_EQ(escalar("select NOME from DORV200").toString(), "JOSE");
    clica("Cancelar");
    EXPECT_FALSE(tela.editando());
    EXPECT_EQ(lista(), QStringList{"100"});
}

TEST_F(PacienteUiTest, ThePatientSheetPrintsTheRowWithItsMunicipalityAndSex)
{
    // Sex "I" and a municipality absent from DORV400 test how the sheet prints unknown values: the
    // municipality name blank, the sex "INDEFINIDO".
    paciente("100", "JOSE", "I", "999999");
    paciente("200", "ANA", "F", "355030");
    abre<Tfrm_Cad_Paciente>();
    clica("Listar"); // an empty list prints nothing
    EXPECT_TRUE(relatorios.empty());
    pesquisa("100");
    clica("Listar");
    pesquisa("200");
    clica("Listar");
    // One sheet per Listar with a listed patient, and none for the first click on an empty list.
    ASSERT_EQ(relatorios.size(), 2u);

    QStringList textos;
    for (size_t i = 0; i < relatorios.size(); ++i) {
        // Each sheet is saved as a PDF in the test folder, kept for inspection, and must fit on
        // one page.
        const QString pdf = QDir(pasta()).filePath(QStringLiteral("ficha%1.pdf").arg(i));
        reports::savePdf(relatorios[i], pdf);
        guardaParaVer(pdf);
        const QStringList paginas = paginasPdf(pdf);
        ASSERT_EQ(paginas.size(), 1);
        textos << paginas[0];
    }
    // Finds the first line starting with the legend and returns what follows it, trimmed.
    // "<ausente>" marks a missing legend, so that a missing legend fails differently from one
    // printed with an empty value.
    const auto linha = [](const QString& pagina, const QString& legenda) {
        for (const QString& l : pagina.split(QLatin1Char('\n'))) {
            if (l.trimmed().startsWith(legenda))
                return l.trimmed().mid(legenda.size()).trimmed();
        }
        return QStringLiteral("<ausente>");
    };
    EXPECT_TRUE(textos[0].contains("FICHA DO PACIENTE"));
    EXPECT_TRUE(textos[0].contains("HOSPITAL SAO LUCAS"));
    EXPECT_EQ(linha(textos[0], t("PRONTUÁRIO:")), "100");
    EXPECT_EQ(linha(textos[0], t("N O M E:")), "JOSE");
    EXPECT_EQ(linha(textos[0], t("COD.MUN.")), "999999");
    EXPECT_EQ(linha(textos[0], t("NOME MUN.")), "");
    EXPECT_EQ(linha(textos[0], t("DT.NASC:")), "02/05/1980");
    EXPECT_EQ(linha(textos[0], t("SEXO")), "INDEFINIDO");
    EXPECT_EQ(linha(textos[1], t("NOME MUN.")), t("SÃO PAULO"));
    EXPECT_EQ(linha(textos[1], t("SEXO")), "FEMININO");
}

TEST_F(PacienteUiTest, TheClerkAddsAndFindsAPatientWithTheKeyboardAlone)
{
    abre<Tfrm_Cad_Paciente>();
    EXPECT_EQ(foco(), "NOME");
    // Two Tabs from the key box reach the Incluir button.
    tecla(Qt::Key_Tab, Qt::NoModifier, 2);
    EXPECT_EQ(foco(), "Incluir");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Prontuario");
    // Each field, then Enter to the next one.
    const QList<QPair<const char*, QString>> passos = {
        {"Prontuario", "p77"},  {"DBEdit2", ""}, {"NomePaciente", t("João Lima")},
        {"Logradoro", "rua b"}, {"Numero", "5"}, {"DBEdit8", ""},
        {"Cep", "20040-002"},   {"codmun", ""},  {"Dt_Nasc", "15071950"},
    };
    for (const auto& [campo, texto] : passos) {
        EXPECT_EQ(foco(), campo);
        // codmun is filled through the F2 lookup: typing "RIO" and confirming selects 330455. The
        // escreve of an empty step then adds nothing, and UF comes out as RJ without being typed.
        if (QLatin1String(campo) == QLatin1String("codmun")) {
            naProximaJanela([&](QDialog&) {
                escreve("RIO");
                tecla(Qt::Key_Return, Qt::NoModifier, 4);
            });
            tecla(Qt::Key_F2);
            EXPECT_EQ(foco(), "codmun");
        }
        // Return after each field moves focus to the next one in the order of passos, which the
        // check at the loop top confirms.
        escreve(texto);
        tecla(Qt::Key_Return);
    }
    EXPECT_EQ(foco(), "Sexo");
    escreve("M");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Salvar");
    EXPECT_TRUE(mensagens().isEmpty());
    // Return on Salvar saves and sends focus back to the key box with the new chart listed.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_EQ(foco(), "NOME");
    EXPECT_EQ(lista(), QStringList{"P77"});
    // Stored values as normalised by the screen: "p77" becomes "P77", the accented letter is
    // dropped from the name, and the CEP loses its hyphen.
    EXPECT_EQ(escalar("select PRONT || '|' || NOME || '|' || LOGR || '|' || CEP || '|' || "
                      "COD_MUNIC || '|' || UF || '|' || SEXO from DORV200")
                  .toString(),
              "P77|JOO LIMA|RUA B|20040002|330455|RJ|M");

    // Found again by its key, altered from the list with Enter, and left with Cancelar.
    escreve("p7");
    tecla(Qt::Key_Return);
    EXPECT_EQ(lista(), QStringList{"P77"});
    // Seven Tabs from the key box reach the grid, and Return there opens the row for alteration.
    tecla(Qt::Key_Tab, Qt::NoModifier, 7);
    EXPECT_EQ(foco(), "DBGrid1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Prontuario");
    EXPECT_EQ(texto("NomePaciente"), "JOO LIMA");
    tecla(Qt::Key_Tab, Qt::NoModifier, 11); // Tab goes through the letters-only name too
    EXPECT_EQ(foco(), "Cancelar");
    // Space presses the focused Cancelar, which returns to the list page without any message.
    tecla(Qt::Key_Space);
    EXPECT_EQ(controle<QStackedWidget>("Notebook1")->currentIndex(), 0);
    EXPECT_TRUE(mensagens().isEmpty());
}

} // namespace
