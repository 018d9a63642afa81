/*
 * Checks that the remittance field checks give the same list of failures whether a TValidaCampos
 * is fresh or has already checked another record. anterior builds a fully filled ambulatory line,
 * and seguinte builds a sparse internment line whose empty fields fail. For each direction, fresh
 * validators produce reference lists for an individual and a consolidated record. A single
 * validator, first run on the full line, must then reproduce both lists exactly. Any value a check
 * left over from the previous record would change its list.
 */
#include "remittance/VerificacoesRemessa.h"
#include "support/BancoTeste.h"
#include "validation/TValidaCampos.h"

#include <gtest/gtest.h>

using namespace remittance;

namespace {

class VerificacoesRemessaTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Each validator below opens on this database through conexao().
        criaBanco();
    }
};

// An ambulatory line full of values, as a previous record leaves them behind.
ValoresVerificados anterior()
{
    // Every field is set, so a value that a check did not reassign would carry over and hide a
    // failure in the next record.
    ValoresVerificados v;
    v.Nome = QStringLiteral("MARIA DA SILVA");
    v.Logradoro = QStringLiteral("RUA A");
    v.CodigoMunic = QStringLiteral("355030");
    v.Uf = QStringLiteral("SP");
    v.Cep = QStringLiteral("01001000");
    v.DtNasc = QStringLiteral("01011980");
    v.Sexo = QStringLiteral("F");
    v.Kav = QStringLiteral("123456789012345");
    v.Proc = QStringLiteral("0301010048");
    v.DiagPri = QStringLiteral("A09");
    v.DiagSec = QStringLiteral("B01");
    v.DtInt = QStringLiteral("01052013");
    v.DtSai = QStringLiteral("01052013");
    v.TipoAlta = QStringLiteral("18");
    v.FonteRemu = QStringLiteral("1");
    v.DescProc = QStringLiteral("CONSULTA");
    v.RegRso = QStringLiteral("301337");
    v.CnpjOps = QStringLiteral("12345678000199");
    v.CodBen = QStringLiteral("BEN-1");
    v.DocObito = QStringLiteral("12345");
    v.NumNasc = QStringLiteral("1");
    v.DocDN1 = QStringLiteral("123");
    v.DiasUti = QStringLiteral("2");
    v.Quantidade = QStringLiteral("3");
    v.Pront = QStringLiteral("P-1");
    v.Compt = QStringLiteral("052013");
    v.Modalidade = QStringLiteral("01");
    v.GuiaVonn = QStringLiteral("G1");
    v.IdInternacao = QStringLiteral("7");
    v.TipoLinha = QStringLiteral("4");
    return v;
}

// An internment with little filled in.
ValoresVerificados seguinte()
{
    // Address, postal code, birth date and other fields stay empty, so their checks fail on a
    // fresh validator.
    ValoresVerificados v;
    v.Nome = QStringLiteral("JOSE");
    v.Sexo = QStringLiteral("M");
    v.Proc = QStringLiteral("0411010034");
    v.DtInt = QStringLiteral("28052013");
    v.DtSai = QStringLiteral("31052013");
    v.TipoAlta = QStringLiteral("12");
    v.Compt = QStringLiteral("052013");
    v.Modalidade = QStringLiteral("02");
    v.Quantidade = QStringLiteral("1");
    v.DiasUti = QStringLiteral("0");
    v.Pront = QStringLiteral("P-2");
    v.TipoLinha = QStringLiteral("2");
    return v;
}

} // namespace

// Every check assigns what its rule reads: a validation record reused after another record
// lists, in both directions, exactly the blocks a fresh record lists.
TEST_F(VerificacoesRemessaTest, AReusedRecordListsWhatAFreshOneLists)
{
    // A consolidated record carries only procedure, competence and quantity.
    ValoresVerificados consolidado;
    consolidado.Proc = QStringLiteral("0301010048");
    consolidado.Compt = QStringLiteral("052013");
    consolidado.Quantidade = QStringLiteral("4");
    for (const Sentido sentido : {Sentido::Exportacao, Sentido::Importacao}) {
        // Separate fresh validators for the individual and consolidated references, so neither
        // reference depends on state left by the other.
        TValidaCampos novo(conexao());
        const QStringList individual = VerificaIndividual(novo, seguinte(), sentido);
        TValidaCampos novoCons(conexao());
        const QStringList cons = VerificaConsolidado(novoCons, consolidado, sentido);
        EXPECT_FALSE(individual.isEmpty()); // the empty fields fail their checks

        TValidaCampos usado(conexao());
        VerificaIndividual(usado, anterior(), sentido);
        // Sets the line type to the full record's "4" after that record, as the import would,
        // before the sparse record of type "2".
        usado.defineTipoLinha(QStringLiteral("4")); // as the import leaves it after a line
        EXPECT_EQ(VerificaIndividual(usado, seguinte(), sentido), individual);
        // The full record runs again so the consolidated check starts from its leftovers.
        VerificaIndividual(usado, anterior(), sentido);
        EXPECT_EQ(VerificaConsolidado(usado, consolidado, sentido), cons);
    }
}
