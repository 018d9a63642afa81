/*
 * Drives the discharge screen Tfrm_Cad_AltaPaciente with the keyboard and mouse helpers of
 * TelaTeste, against two open internments and a clock fixed at 10/06/2013. The helpers search the
 * list with one of the radio filters and open a chart number for editing with Enter. They also
 * read an internment back as one pipe-joined string, so every written field is compared at once.
 * The tests cover a full discharge with births and each refusal of a save in the order the screen
 * checks them. They also cover the death certificate box, the reason lookup and removing a
 * discharge.
 */
#include "db/Query.h"
#include "entry/ui/Tfrm_Cad_AltaPaciente.h"
#include "support/TelaTeste.h"
#include "validation/Relogio.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

// Today is 10/06/2013. Patient P1 is in for a delivery since 20/05/2013; P2 for a
// treatment since the same day; both still open.
class AltaUiTest : public TelaTeste
{
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // The hospital row and two procedures: 0411010034 is the delivery, for sex F, and
        // 0303010037 a treatment.
        executa(t("insert into DORV100 (COD_TREG, NOME_HOSP) values ('1234567', 'HOSPITAL')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0411010034', "
                  "'PARTO CESARIANO', 'F', 'S')"));
        executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0303010037', "
                  "'TRATAMENTO', 'I', 'S')"));
        paciente("P1", "MARIA DA SILVA");
        paciente("P2", "ANA SOUZA");
        internacao(1, "P1", "0411010034");
        internacao(2, "P2", "0303010037");
    }

    // Inserts a patient with fixed sex and code; only the chart number and name vary.
    void paciente(const char* pront, const char* nome)
    {
        db::Query q(conexao(), t("insert into DORV200 (PRONT, NOME, SEXO, CODIGO) values "
                                 "(:p, :n, 'F', '12345670000000000001')"));
        q.bind("p", t(pront)).bind("n", t(nome));
        q.exec();
    }

    // Every row enters on 20/05/2013. With an exit date the row is stored as already discharged:
    // reason 12, one UTI day and COMPT taken from the exit month, so 10/05/2013 gives 052013.
    // Without one those four fields stay null.
    void internacao(int id, const char* pront, const char* proc, QDate saida = QDate())
    {
        db::Query q(conexao(),
                    t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, TIPO_ALTA, "
                      "PROC_REA, FONTE_REMU, CO_MODALIDADE, NU_QUANTIDADE, DIAS_UTI, COMPT) "
                      "values (:id, :p, '2013-05-20', :sai, :alta, :proc, '2', '02', '1', "
                      ":uti, :compt)"));
        q.bind("id", id).bind("p", t(pront)).bind("proc", t(proc));
        q.bind("sai", saida.isValid() ? QVariant(saida) : QVariant());
        q.bind("alta", saida.isValid() ? QVariant(t("12")) : QVariant());
        q.bind("uti", saida.isValid() ? QVariant(t("1")) : QVariant());
        q.bind("compt", saida.isValid() ? QVariant(saida.toString("MMyyyy")) : QVariant());
        q.exec();
    }

    QString texto(const char* nome) { return controle<QLineEdit>(QLatin1String(nome))->text(); }

    // Chart numbers in the first column of the grid, top to bottom.
    QStringList lista()
    {
        const auto* modelo = controle<QTableView>("DBGrid1")->model();
        QStringList r;
        for (int i = 0; i < modelo->rowCount(); ++i)
            r << modelo->index(i, 0).data().toString();
        return r;
    }

    // Chooses the search filter, types the key into NOME and runs the search with Enter.
    void pesquisa(const char* radio, const QString& chave)
    {
        controle<QRadioButton>(QLatin1String(radio))->click();
        digita("NOME", chave);
        tecla(Qt::Key_Return);
    }

    // Opens the discharge of the chart number (Enter on the list).
    void altera(const QString& pront)
    {
        // Searches all internments by chart number, moves focus to the grid and opens its current
        // row; mensagens() then empties the message log so a case starts clean.
        pesquisa("Todos", pront);
        controle<QTableView>("DBGrid1")->setFocus();
        tecla(Qt::Key_Return);
        mensagens();
    }

    QString linha(int id)
    {
        // Joins the discharge fields of one internment with | and writes - for each null, in this
        // order: exit date, reason, UTI days, births, the two birth certificates, the death
        // certificate and COMPT.
        return escalar(QStringLiteral("select coalesce(cast(DT_SAI as varchar(24)), '-') || '|' "
                                      "|| coalesce(TIPO_ALTA, '-') || '|' || coalesce(DIAS_UTI, "
                                      "'-') || '|' || coalesce(NUM_NASC, '-') || '|' || "
                                      "coalesce(DOC_DN1, '-') || '|' || coalesce(DOC_DN2, '-') "
                                      "|| '|' || coalesce(DOC_OBITO, '-') || '|' || "
                                      "coalesce(COMPT, '-') from DORV300 where ID_INTERNACAO = %1")
                           .arg(id))
            .toString();
    }

    // Fixes today's date for the screen's checks.
    RelogioFixo relogio{QDate(2013, 6, 10)};
};

TEST_F(AltaUiTest, AnOpenInternmentIsDischargedWithBirthsAndFoundUnderFinalizada)
{
    auto& tela = abre<Tfrm_Cad_AltaPaciente>();
    pesquisa("EmAberto", "");
    // Both internments are open, so the EmAberto filter lists both.
    EXPECT_EQ(lista(), (QStringList{"P1", "P2"}));
    altera("P1");
    ASSERT_TRUE(tela.editando());
    EXPECT_EQ(foco(), "Cod_Alta");
    EXPECT_EQ(texto("DBEdit1"), "MARIA DA SILVA");
    EXPECT_EQ(texto("DT_INTERNACAO"), "20/05/2013");
    EXPECT_EQ(texto("COMPETENCIA"), "062013"); // the current month until the save

    // Up from the reason reaches the date; Enter goes back to the reason.
    tecla(Qt::Key_Up);
    EXPECT_EQ(foco(), "DateTimePicker1");
    // Typed as digits only; the field later shows it as 25/05/2013.
    escreve("25052013");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Cod_Alta");
    escreve("61");
    EXPECT_EQ(controle<QLabel>("DBText7")->text(), "ALTA DA MAE/PUERPERA E DO RECEM-NASCIDO");
    tecla(Qt::Key_Return); // not a death: the certificate box is skipped
    EXPECT_EQ(foco(), "DIAS_UTI");
    EXPECT_TRUE(controle<QLineEdit>("DOC_OBITO")->isReadOnly());
    escreve("2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "NR_NASC"); // a delivery procedure takes the births
    escreve("2");
    // Two births show two certificate boxes and hide the third.
    EXPECT_TRUE(controle<QLineEdit>("NASC2")->isVisible());
    EXPECT_FALSE(controle<QLineEdit>("NASC3")->isVisible());
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "NASC1");
    escreve("12345678901");
    tecla(Qt::Key_Return);
    escreve("12345678902");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "Salvar");
    fotografa("Tfrm_Cad_AltaPaciente-edicao");
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_FALSE(tela.editando());
    EXPECT_EQ(controle<QStackedWidget>("Notebook1")->currentIndex(), 0);
    // COMPT is now the exit month, 052013, not the 062013 shown while editing, and DOC_OBITO stays
    // null.
    EXPECT_EQ(linha(1), "25-MAY-2013|61|2|2|12345678901|12345678902|-|052013");

    pesquisa("Finalizada", "");
    EXPECT_EQ(lista(), QStringList{"P1"});
    fotografa("Tfrm_Cad_AltaPaciente-lista");

    // The discharge date corrected: the row's own stored period is no overlap, but
    // another internment of the patient is.
    altera("P1");
    EXPECT_EQ(texto("DateTimePicker1"), "25/05/2013");
    // Internment 3 of P1 closes on 19/05 and is then moved to start on 15/05. That period ends
    // before the row's own 20/05 entry, so moving the exit to 27/05 raises no overlap.
    internacao(3, "P1", "0303010037", QDate(2013, 5, 19));
    executa("update DORV300 set DT_INT = '2013-05-15' where ID_INTERNACAO = 3");
    digita("DateTimePicker1", "27052013");
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(linha(1), "27-MAY-2013|61|2|2|12345678901|12345678902|-|052013");
    // Now 21/05 to 22/05 lies inside 20/05 to 28/05, so the next save must report the overlap.
    executa("update DORV300 set DT_INT = '2013-05-21', DT_SAI = '2013-05-22' where "
            "ID_INTERNACAO = 3");
    clica("Alterar"); // the same row: a save does not search again
    EXPECT_EQ(texto("DateTimePicker1"), "27/05/2013");
    digita("DateTimePicker1", "28052013");
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList{t("Sobreposição de Internações")});
    clica("Cancelar");
    executa("delete from DORV300 where ID_INTERNACAO = 3");
    pesquisa("EmAberto", "p 1"); // blanks removed, upper case
    // P1 is closed now, so the open filter finds nothing and focus returns to NOME.
    EXPECT_EQ(mensagens(), QStringList{t("Nenhum prontuário foi Encontrado.")});
    EXPECT_EQ(foco(), "NOME");
    pesquisa("Todos", "P");
    EXPECT_EQ(lista(), (QStringList{"P1", "P2"}));
}

TEST_F(AltaUiTest, SaveRefusesInTheCheckOrderAndWritesNothing)
{
    struct Caso
    {
        const char* pront;
        QList<QPair<QString, QString>> campos; // typed in this order
        QStringList mensagens;
        const char* foco;
    };
    // Cases follow the order the save checks: exit date missing, invalid, before entry or after
    // today. Then come the reason, the reason against a delivery, the death certificate, the
    // births count, the birth certificates and the UTI days. Each gives the fields typed, the one
    // message expected and where focus must land.
    const Caso casos[] = {
        {"P2", {{"Cod_Alta", "12"}}, {t("Data Saída obrigatória")}, "DateTimePicker1"},
        {"P2",
         {{"DateTimePicker1", "31022013"}, {"Cod_Alta", "12"}},
         {t("Data de saída inválida: 31/02/2013\rDigite o dia, o mês e o ano de uma data que "
            "exista (dd/mm/aaaa).")},
         "DateTimePicker1"},
        {"P2",
         {{"DateTimePicker1", "19052013"}, {"Cod_Alta", "12"}},
         {t("Data Saída não pode ser menor que Data Internação")},
         "DateTimePicker1"},
        {"P2",
         {{"DateTimePicker1", "11062013"}, {"Cod_Alta", "12"}},
         {t("Data Saída não pode ser maior que Data Atual")},
         "DateTimePicker1"},
        {"P2",
         {{"DateTimePicker1", "25052013"}, {"Cod_Alta", "99"}},
         {t("Motivo da alta nao informado ou invalido para a competencia")},
         "Cod_Alta"},
        {"P1",
         {{"DateTimePicker1", "25052013"},
          {"Cod_Alta", "12"},
          {"NR_NASC", "1"},
          {"NASC1", "12345678901"}},
         {t("Alta nao compativel com o procedimento de parto realizado")},
         "Cod_Alta"},
        {"P2",
         {{"DateTimePicker1", "25052013"}, {"Cod_Alta", "41"}},
         {t("Documento de Óbito não informado ou Inválido")},
         "DateTimePicker1"},
        {"P1",
         {{"DateTimePicker1", "25052013"}, {"Cod_Alta", "61"}, {"NR_NASC", ""}},
         {t("Número de Nascidos obrigatório para esse procedimento")},
         "NR_NASC"},
        {"P1",
         {{"DateTimePicker1", "25052013"},
          {"Cod_Alta", "61"},
          {"NR_NASC", "2"},
          {"NASC1", "12345678901"}},
         {t("Doc.Nasc.(1) e (2) obrigatórios ")},
         "NR_NASC"},
        // Reasons 63 and 64 take no certificates, but a delivery still needs its births.
        {"P1",
         {{"DateTimePicker1", "25052013"}, {"Cod_Alta", "63"}, {"NR_NASC", "0"}},
         {t("Número de Nascidos obrigatório para esse procedimento")},
         "NR_NASC"},
        // Six days in, both counted: seven intensive-care days are too many.
        {"P2",
         {{"DateTimePicker1", "25052013"}, {"Cod_Alta", "12"}, {"DIAS_UTI", "7"}},
         {t("Total de Dias de UTI não pode ser maior que o total de dias de internação")},
         "DIAS_UTI"},
    };
    auto& tela = abre<Tfrm_Cad_AltaPaciente>();
    for (const Caso& c : casos) {
        // The first expected message labels any failure of this case.
        SCOPED_TRACE(c.mensagens.value(0).toStdString());
        altera(t(c.pront));
        for (const auto& [campo, valor] : c.campos)
            digita(campo, valor);
        mensagens();
        clica("Salvar");
        EXPECT_EQ(mensagens(), c.mensagens);
        EXPECT_EQ(foco(), t(c.foco));
        EXPECT_TRUE(tela.editando());
        // No refused save may write an exit date to any row.
        EXPECT_EQ(escalar("select count(*) from DORV300 where DT_SAI is not null").toInt(), 0);
        // Cancel leaves the screen ready for the next altera.
        clica("Cancelar");
    }
    // The same reason 63 with its births is accepted without certificates.
    altera("P1");
    for (const auto& [campo, valor] : QList<QPair<QString, QString>>{
             {"DateTimePicker1", "25052013"}, {"Cod_Alta", "63"}, {"NR_NASC", "1"}})
        digita(campo, valor);
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    // Reason 63 with one birth saves no certificates and leaves DIAS_UTI null.
    EXPECT_EQ(linha(1), "25-MAY-2013|63|-|1|-|-|-|052013");
}

TEST_F(AltaUiTest, ADeathReasonAsksForTheCertificateAndOtherReasonsClearIt)
{
    abre<Tfrm_Cad_AltaPaciente>();
    altera("P2");
    digita("DateTimePicker1", "25052013");
    digita("Cod_Alta", "41");
    tecla(Qt::Key_Return);
    // Reason 41 is a death, so Enter goes to the certificate box instead of skipping it.
    EXPECT_EQ(foco(), "DOC_OBITO");
    escreve("12A3456");
    EXPECT_EQ(texto("DOC_OBITO"), "123456"); // digits only
    // Another reason empties the certificate and locks its box.
    digita("Cod_Alta", "12");
    tecla(Qt::Key_Return);
    EXPECT_EQ(texto("DOC_OBITO"), "");
    EXPECT_TRUE(controle<QLineEdit>("DOC_OBITO")->isReadOnly());
    EXPECT_EQ(foco(), "DIAS_UTI");

    digita("Cod_Alta", "41");
    tecla(Qt::Key_Return);
    clica("Salvar");
    // Reason 41 is back but its box was emptied, so the save is refused until a certificate is
    // typed.
    EXPECT_EQ(mensagens(), QStringList{t("Documento de Óbito não informado ou Inválido")});
    digita("DOC_OBITO", "123456");
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    // The certificate is stored, with no UTI days or births.
    EXPECT_EQ(linha(2), "25-MAY-2013|41|-|-|-|-|123456|052013");

    // The reason lookup (F2) fills the reason.
    altera("P2");
    // The lookup opens on F2 and this handler runs inside it, searching for MELHORADO and
    // confirming, which brings back reason 12.
    naProximaJanela([&](QDialog& consulta) {
        EXPECT_EQ(consulta.windowTitle(), "Consulta Tabela da DORV700");
        digita("Edit1", "MELHORADO"); // the clerk is in the search value
        tecla(Qt::Key_Return, Qt::NoModifier, 4);
    });
    tecla(Qt::Key_F2);
    EXPECT_EQ(texto("Cod_Alta"), "12");
    EXPECT_EQ(foco(), "Cod_Alta");
    tecla(Qt::Key_Return);
    clica("Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    // Replacing 41 with 12 also empties the stored death certificate.
    EXPECT_EQ(linha(2), "25-MAY-2013|12|-|-|-|-|-|052013");
}

TEST_F(AltaUiTest, RemovingADischargeReopensTheInternmentAndKeepsItsCompetence)
{
    // A second, closed internment of P1, discharged on 10/05/2013 with reason 12.
    internacao(3, "P1", "0303010037", QDate(2013, 5, 10));
    abre<Tfrm_Cad_AltaPaciente>();
    pesquisa("EmAberto", "P1");
    clica("Deletar"); // an open internment has no discharge to remove
    EXPECT_EQ(mensagens(), QStringList{t("Não há alta seleciona para exclusão ")});
    EXPECT_EQ(lista(), QStringList{"P1"}); // searched again

    pesquisa("Finalizada", "P1");
    // The next confirmation is answered no, so the discharge stays as it was.
    user.respostas.enqueue(false);
    clica("Deletar");
    EXPECT_EQ(mensagens(), QStringList{t("Excluir Alta|A alta do paciente selecionado será "
                                         "excluída. Confirma a exclusão?")});
    EXPECT_EQ(linha(3), "10-MAY-2013|12|1|-|-|-|-|052013");

    // This time the removal goes through, as the success message shows; the Finalizada search is
    // then repeated and finds nothing.
    clica("Deletar");
    EXPECT_EQ(mensagens(), (QStringList{t("Excluir Alta|A alta do paciente selecionado será "
                                          "excluída. Confirma a exclusão?"),
                                        t("Exclusão de Alta realizada com sucesso!"),
                                        t("Nenhum prontuário foi Encontrado.")}));
    // Exit date, reason and UTI days are cleared, but COMPT keeps 052013.
    EXPECT_EQ(linha(3), "-|-|-|-|-|-|-|052013");
    pesquisa("EmAberto", "P1");
    // Both internments of P1 are open again.
    EXPECT_EQ(lista(), (QStringList{"P1", "P1"}));
}

} // namespace
