/*
 * Tests the hospital form Tfrm_Hospital, which edits the establishment row of DORV100, by typing
 * into its fields and pressing keys. SetUp stores two municipalities for the municipality and
 * postcode checks. preenche fills the form with values that pass every check, except for one
 * chosen field. The tests cover the save's checks, keyboard entry and its filters, checks on
 * entering and leaving fields, and saving over a stored row changed by another writer.
 */
#include "entry/ui/Tfrm_Hospital.h"
#include "support/TelaTeste.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Used both to fill the form and to compare the stored name.
const char* const NOME_HOSPITAL = "HOSPITAL SAO LUCAS";

class HospitalUiTest : public TelaTeste
{
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // preenche types code 355030, and its state SP appears in DBEdit9. The keyboard test picks
        // 330455 through the lookup.
        executa(t("insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values "
                  "('355030', 'SP', 'SÃO PAULO')"));
        executa(t("insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values "
                  "('330455', 'RJ', 'RIO DE JANEIRO')"));
    }

    QString texto(const char* nome) { return controle<QLineEdit>(QLatin1String(nome))->text(); }

    // The form filled in tab order; `troca` replaces one field's value before the last.
    void preenche(const QString& campoTrocado = QString(), const QString& valor = QString())
    {
        // Values typed in tab order. CodMun 355030 and cep 01310100 pass the checks together,
        // while 20040002 is refused against that municipality.
        const QList<QPair<QString, QString>> valores = {
            {"Razao", NOME_HOSPITAL},     {"Endereco", "RUA DAS FLORES"}, {"DBEdit5", "100"},
            {"CodMun", "355030"},         {"Bairro", "CENTRO"},           {"cep", "01310100"},
            {"DBEdit1", "11222333000181"}};
        for (const auto& [campo, v] : valores)
            digita(campo, v);
        // The chosen field is typed again after all the others, so its faulty value replaces the
        // valid one.
        if (!campoTrocado.isEmpty())
            digita(campoTrocado, valor);
        // treg is always typed last, with 1234560 unless treg itself is the chosen field.
        if (campoTrocado != QLatin1String("treg"))
            digita("treg", "1234560");
        // Discards the messages of these leaving checks, so callers see only the save's.
        mensagens();
    }
};

TEST_F(HospitalUiTest, SaveStopsAtTheFirstFailingCheckInItsOrder)
{
    struct Caso
    {
        const char* campo;
        const char* valor;
        const char* mensagem;
        const char* foco;
    };
    // Each case spoils one field of an otherwise valid form. The save gives that field's single
    // message, leaves focus on the named field, keeps the form open and writes nothing.
    const Caso casos[] = {
        {"Razao", "", "Campo Obrigatório  - Nome do Hospital", "Razao"},
        {"Endereco", "", "Logradouro Obrigatório", "Endereco"},
        {"cep", "1310100", "CEP Obrigatório", "cep"},
        {"CodMun", "", "Código do Município Não Encontrado", "CodMun"},
        {"Bairro", "", "Campo Obrigatório ", "Bairro"},
        {"cep", "20040002", "CEP não corresponde ao municipio informado", "cep"},
        {"treg", "1234567", "TREG Inválido", "treg"},
        {"treg", "", "TREG Inválido", "treg"},
        {"treg", "12A4560", "TREG Inválido", "treg"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.valor);
        // A fresh form per case, opened on the empty table.
        auto& tela = abre<Tfrm_Hospital>();
        preenche(t(c.campo), t(c.valor));
        clica("BitBtn1");
        EXPECT_EQ(mensagens(), QStringList{t(c.mensagem)});
        EXPECT_EQ(foco(), t(c.foco));
        EXPECT_TRUE(tela.isVisible());
        EXPECT_EQ(escalar("select count(*) from DORV100").toInt(), 0);
    }
}

TEST_F(HospitalUiTest, AnEmptyTableStartsANewRowThatTheKeyboardFillsAndSaves)
{
    auto& tela = abre<Tfrm_Hospital>();
    EXPECT_EQ(foco(), "Razao");
    // Letters only, upper case: digits, punctuation and accents are dropped.
    escreve(t("Hospital São 9 Lucas!"));
    // "Hospital São 9 Lucas!" loses the ã, the 9 and the !. Two spaces remain where " 9 " stood.
    EXPECT_EQ(texto("Razao"), "HOSPITAL SO  LUCAS");
    digita("Razao", NOME_HOSPITAL);
    tecla(Qt::Key_Return);
    escreve("rua das flores");
    // Down moves to the next field, as Return does.
    tecla(Qt::Key_Down);
    escreve("100");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "CodMun");
    // Searches for RIO and walks the lookup with four Enters, closing on the 330455 row. That
    // fills CodMun and the state RJ.
    naProximaJanela([&](QDialog& consulta) {
        EXPECT_EQ(consulta.windowTitle(), "Consulta Tabela da DORV400");
        escreve("RIO");
        tecla(Qt::Key_Return); // to the key list
        tecla(Qt::Key_Return); // to the grid
        tecla(Qt::Key_Return); // to OK
        tecla(Qt::Key_Return); // closes with the row found
    });
    tecla(Qt::Key_F2);
    EXPECT_EQ(texto("CodMun"), "330455");
    EXPECT_EQ(texto("DBEdit9"), "RJ");
    EXPECT_EQ(foco(), "CodMun");
    tecla(Qt::Key_Return);
    // The digit of "centro 2" is dropped but the space stays, so the stored neighbourhood is
    // "CENTRO ".
    escreve("centro 2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "cep"); // the state field is skipped
    // Hyphen and dot are dropped, leaving the eight digits.
    escreve("20-040.002");
    EXPECT_EQ(texto("cep"), "20040002");
    tecla(Qt::Key_Return);
    escreve("11222333000181");
    tecla(Qt::Key_Return);
    escreve("1234560");
    fotografa("Tfrm_Hospital");
    EXPECT_TRUE(mensagens().isEmpty());
    // Enter on treg reaches BitBtn1, and Enter there saves and closes the form.
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "BitBtn1");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_FALSE(tela.isVisible());
    // All nine stored columns are joined in SQL, so one comparison checks the whole row.
    EXPECT_EQ(escalar("select NOME_HOSP || '|' || LOGR_HOSP || '|' || NUM_HOSP || '|' || "
                      "MUN_HOSP || '|' || BAIR_HOSP || '|' || UF_HOSP || '|' || CEP_HOSP || "
                      "'|' || CGC_HOSP || '|' || COD_TREG from DORV100")
                  .toString(),
              "HOSPITAL SAO LUCAS|RUA DAS FLORES|100|330455|CENTRO |RJ|20040002|"
              "11222333000181|1234560");
}

TEST_F(HospitalUiTest, FieldChecksOnEnteringAndLeaving)
{
    abre<Tfrm_Hospital>();
    // The postcode before a municipality: 95, and the clerk is sent to the lookup button.
    digita("cep", "01310100");
    EXPECT_EQ(mensagens(), QStringList{"Favor Selecionar o Municipio"});
    EXPECT_EQ(foco(), "btnBuscarMunicipio");
    EXPECT_EQ(texto("cep"), "");

    // An unknown municipality: 04, back to the field, and the state emptied.
    digita("CodMun", "355030");
    digita("Bairro", "CENTRO");
    EXPECT_EQ(texto("DBEdit9"), "SP");
    // Leaving with 999999 refuses it and empties the state. Typing 355030 again restores SP.
    digita("CodMun", "999999");
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{t("Código do Município Não Encontrado")});
    EXPECT_EQ(foco(), "CodMun");
    EXPECT_EQ(texto("DBEdit9"), "");
    digita("CodMun", "355030");
    tecla(Qt::Key_Return);
    EXPECT_EQ(texto("DBEdit9"), "SP");

    // A postcode of another state: 96 on leaving.
    digita("cep", "20040002");
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{t("CEP inválido, favor corrigir o Municipio ou o CEP")});
    EXPECT_EQ(foco(), "btnBuscarMunicipio");

    // The company number: a wrong check digit is refused, an empty one accepted, and
    // none is checked on the way to "&Cancelar".
    digita("DBEdit1", "11222333000182");
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{t("CNPJ Inválido!")});
    EXPECT_EQ(foco(), "DBEdit1");
    digita("DBEdit1", "11222333000181");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "treg");
    // An empty number passes: Enter leaves without a message.
    digita("DBEdit1", "");
    tecla(Qt::Key_Return);
    digita("DBEdit1", "11222333000182");
    // Cancel after a wrong number runs no check, so no message appears.
    clica("Cancelar");
    EXPECT_TRUE(mensagens().isEmpty());
}

TEST_F(HospitalUiTest, TheStoredRowIsEditedAndARefusedWriteKeepsTheTyping)
{
    // The single stored row the form opens on.
    executa(t("insert into DORV100 (COD_TREG, NOME_HOSP, LOGR_HOSP, NUM_HOSP, MUN_HOSP, "
              "BAIR_HOSP, UF_HOSP, CEP_HOSP, CGC_HOSP) values ('1234560', 'HOSPITAL A', "
              "'RUA A', '1', '355030', 'CENTRO', 'SP', '01310100', '')"));
    auto& tela = abre<Tfrm_Hospital>();
    EXPECT_EQ(texto("Razao"), "HOSPITAL A");
    EXPECT_EQ(texto("DBEdit9"), "SP");
    digita("Razao", "HOSPITAL B");
    // Someone else changes the row meanwhile: the write finds nothing to update.
    executa(t("update DORV100 set NUM_HOSP = '2'"));
    clica("BitBtn1");
    // The failed write gives one message beginning with the text below. The form stays open with
    // the typing kept, and the dataset stays in editing state.
    const QStringList ditas = mensagens();
    ASSERT_EQ(ditas.size(), 1);
    EXPECT_TRUE(ditas[0].startsWith(t("O estabelecimento não foi gravado")));
    EXPECT_TRUE(tela.isVisible());
    EXPECT_EQ(texto("Razao"), "HOSPITAL B");
    EXPECT_EQ(dados.CDS_Hospital.estado(), db::ClientDataset::Estado::Edicao);
    // Cancel discards HOSPITAL B, so the database keeps the other change: HOSPITAL A with number
    // 2.
    clica("Cancelar");
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(escalar("select NOME_HOSP || NUM_HOSP from DORV100").toString(), "HOSPITAL A2");

    // Opened again it reads the row as it is now, and saves.
    auto& outra = abre<Tfrm_Hospital>();
    EXPECT_EQ(texto("DBEdit5"), "2");
    digita("Razao", "HOSPITAL C");
    clica("BitBtn1");
    EXPECT_TRUE(mensagens().isEmpty());
    EXPECT_FALSE(outra.isVisible());
    EXPECT_EQ(escalar("select NOME_HOSP from DORV100").toString(), "HOSPITAL C");
}

} // namespace
