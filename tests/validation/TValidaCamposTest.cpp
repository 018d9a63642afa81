/*
 * Unit tests for the TValidaCampos rules. Each test sets the validator's public fields, calls one
 * Valida method and reads the failure code through codigo(v), which is empty when the rule passed.
 * The Regras fixture pins today's date, so rules that compare with the current date give stable
 * results. The chart-number rule also runs against a BancoTeste database: with a plain connection,
 * inside an open transaction, and with no connection at all, where it must throw rather than pass.
 */
#include "validation/ErroConversao.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"
#include "validation/TValidaCampos.h"
#include "validation/CodigoFalha.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Today is fixed at 15/06/2024 for every rule test.
class Regras : public ::testing::Test
{
protected:
    // Declared before v, so by member order it is built before the validator and destroyed after
    // it, and the fixed date covers the validator's whole life.
    RelogioFixo relogio{QDate(2024, 6, 15)};
    TValidaCampos v;
};

// Checks the state a fresh validator starts in. It then shows that Erro and StatusErro are set
// separately: a failing rule sets both, and RegistraErro overwrites the message with any text.
TEST_F(Regras, EstadoInicialEProtocolo)
{
    EXPECT_EQ(v.StatusErro, t("False"));
    EXPECT_EQ(v.Erro, QString());
    EXPECT_EQ(v.StatusAlta, t("0"));
    EXPECT_EQ(v.Numero.valor(), QString());
    EXPECT_EQ(v.Quantidade.valor(), QString());

    v.Nome = t("A");
    v.ValidaNome();
    EXPECT_EQ(codigo(v), "50");
    // A passing rule resets the status and leaves the old message where it was.
    v.Nome = t("ANA");
    v.ValidaNome();
    EXPECT_EQ(v.StatusErro, t("False"));
    EXPECT_EQ(v.Erro, MensagemErro(t("50")));
    // RegistraErro marks the error as raised with free text, not through a numbered code.
    v.RegistraErro(t("qualquer"));
    EXPECT_EQ(v.StatusErro, t("True"));
    EXPECT_EQ(v.Erro, t("qualquer"));
}

// Assignment to these fields goes through their setters, so the value read back is the normalized
// one rather than the text assigned.
TEST_F(Regras, SetoresQueNormalizam)
{
    // Inner blanks are dropped as well as outer ones, and a value that is only blanks becomes "0".
    v.Numero = t(" 1 2 ");
    EXPECT_EQ(v.Numero, t("12"));
    v.Numero = t("   ");
    EXPECT_EQ(v.Numero, t("0"));
    v.DiasUti = t(" 5 ");
    EXPECT_EQ(v.DiasUti, t("5"));
    v.DiasUti = t("");
    EXPECT_EQ(v.DiasUti, t("0"));
    v.Quantidade = t("  ");
    EXPECT_EQ(v.Quantidade, t("0"));
    v.Quantidade = t("007");
    EXPECT_EQ(v.Quantidade, t("007")); // width 1 only trims
}

// One input for a rule and the failure code it must produce.
struct Caso
{
    const char* valor;
    const char* codigo; // "" passes
};

// Writes each case into the member named by the pointer-to-member, runs the rule and checks the
// code. The validator is shared, so every case sees what earlier cases and rules left behind. Only
// the one field is rewritten. The input is quoted in the failure message so a blank value stays
// visible.
void confere(TValidaCampos& v, QString TValidaCampos::*campo, std::function<void()> regra,
             std::initializer_list<Caso> casos)
{
    for (const Caso& c : casos) {
        v.*campo = QString::fromUtf8(c.valor);
        regra();
        EXPECT_EQ(codigo(v), c.codigo) << '"' << c.valor << '"';
    }
}

// "AB" and "A B" fail with 50 while "ANA" and "A B C" pass. Sexo accepts only the single
// upper-case letters M, F and I; lower case, empty and two letters give 09.
TEST_F(Regras, NomeLogradouroSexo)
{
    confere(v, &TValidaCampos::Nome, [&] { v.ValidaNome(); },
            {{"", "50"}, {"A B", "50"}, {"AB", "50"}, {"A B C", ""}, {"ANA", ""}});
    confere(v, &TValidaCampos::Logradoro, [&] { v.ValidaLogradoro(); },
            {{"", "03"}, {" R  1 ", "03"}, {"RUA", ""}});
    confere(v, &TValidaCampos::Sexo, [&] { v.ValidaSexo(); },
            {{"M", ""}, {"F", ""}, {"I", ""}, {"m", "09"}, {"", "09"}, {"MF", "09"}});
}

// The ORV01CONS mode never reaches the database here: v has no connection, yet nothing throws.
// Blank and all-zero chart numbers give 01, even with a leading blank, while " 12" and letters
// pass.
TEST_F(Regras, ProntuarioSemBanco)
{
    confere(v, &TValidaCampos::Pront, [&] { v.ValidaPront(t("ORV01CONS")); },
            {{"", "01"},
             {"   ", "01"},
             {"0", "01"},
             {"000000000000", "01"},
             {" 0", "01"},
             {"A12", ""},
             {" 12", ""},
             {"12", ""}});
}

TEST_F(Regras, Cep)
{
    // The same three postal codes are judged against this state.
    v.Uf = t("AM");
    confere(v, &TValidaCampos::Cep, [&] { v.ValidaCep(); },
            {{"69000000", ""}, {"69300000", "96"}, {"69400000", ""}});
    // A null postal code throws ErroConversao instead of yielding a failure code.
    v.Cep = QString();
    EXPECT_THROW(v.ValidaCep(), ErroConversao);
}

TEST_F(Regras, DataNascimento)
{
    // Slashes are accepted on input, and the 30/12/1899 date fails with 07 just as an empty one
    // does.
    confere(v, &TValidaCampos::DtNasc, [&] { v.ValidaDtNasc(); },
            {{"", "07"},
             {"30121899", "07"},
             {"30/12/1899", "07"},
             {"15061892", "51"}, // 132 years
             {"15061893", ""},   // 131 calendar years, 130 of 365.6 days
             {"15061894", ""},
             {"15062024", ""}, // today
             {"16062024", "08"},
             {"01/02/2000", ""}});
    EXPECT_EQ(v.DtNasc, t("01022000")); // keeps the digits only
    v.DtNasc = t("15061892");
    v.ValidaDtNasc();
    // Code 51 carries its own fixed message text.
    EXPECT_EQ(v.Erro, t("Idade Limite = 110 Anos"));
    v.DtNasc = t("31022000");
    // A day that does not exist in the month throws rather than returning a code.
    EXPECT_THROW(v.ValidaDtNasc(), ErroConversao);
}

// For sources 1, 6 and 9, either a CNPJ or an RSO record is enough; only both blank fails with 53.
// Source "10" passes like "2", so "1" is matched as a whole value, not as a prefix.
TEST_F(Regras, CnpjOperadora)
{
    const struct
    {
        const char* fonte;
        const char* cnpj;
        const char* rso;
        const char* codigo;
    } casos[] = {
        {"1", "", "", "53"},     {"6", " ", "  ", "53"}, {"9", "", "", "53"}, {"1", "1", "", ""},
        {"1", "", "123456", ""}, {"2", "", "", ""},      {"10", "", "", ""},
    };
    for (const auto& c : casos) {
        v.FonteRemu = t(c.fonte);
        v.CnpjOps = t(c.cnpj);
        v.RegRso = t(c.rso);
        v.ValidaCnpjOps();
        EXPECT_EQ(codigo(v), c.codigo) << c.fonte << '/' << c.cnpj << '/' << c.rso;
    }
}

TEST_F(Regras, Competencia)
{
    // The competence's month is not range-checked here: "132013" and "AB2013" pass, and only blank
    // or zero values give 52.
    confere(v, &TValidaCampos::Compt, [&] { v.ValidaCompt(); },
            {{"012013", ""},
             {"", "52"},
             {"  ", "52"},
             {"000000", "52"},
             {" 12013", "52"},
             {" 00000", ""}, // zero after a blank passes, as it always has
             {"AB2013", ""},
             {"132013", ""}});
}

TEST_F(Regras, CompetenciaConsolidada)
{
    // With the fixed date 15/06/2024, the current month 062024 passes and 072024 gives 83. An
    // all-zero competence gets 80 in this mode instead of the plain rule's 52.
    confere(v, &TValidaCampos::Compt, [&] { v.ValidaComptCons(t("ORV01CONS")); },
            {{"011991", ""},
             {"121990", "80"},
             {"001991", "80"},
             {"AB2013", "80"},
             {"062024", ""},
             {"072024", "83"},
             {"000000", "80"}});
    // Other modes keep only the plain competence check.
    confere(v, &TValidaCampos::Compt, [&] { v.ValidaComptCons(t("orv01cons")); },
            {{"121990", ""}, {"072024", ""}, {"000000", "52"}});
}

TEST_F(Regras, CartaoSaude)
{
    // Blank cards pass as optional. Zeros, inner blanks and letters give 26. A 15-character number
    // that differs from a passing one only in its last digit gives 98.
    confere(v, &TValidaCampos::Kav, [&] { v.ValidaKav(); },
            {{"", ""},
             {"   ", ""}, // trimmed to empty: optional
             {"0", "26"},
             {"000000000000000", "26"},
             {"1234567890 0000", "26"},
             {"ABC", "26"},
             {"123456789010001", "98"},
             {"-12345678901000", "98"},
             {" 123456789010000 ", ""},
             {"100000000060018", ""},
             {"700000000000005", ""}});
    // A passing card is stored in its trimmed form, which the next lines show with surrounding
    // blanks.
    EXPECT_EQ(v.Kav, t("700000000000005"));
    v.Kav = t(" 123456789010000 ");
    v.ValidaKav();
    EXPECT_EQ(v.Kav, t("123456789010000"));
}

TEST_F(Regras, GuiaVonn)
{
    // With source 1, an empty guide passes only for competence 122012. From 012013 on, an empty
    // guide gives 97. A guide of "0" or a blank always gives 97, and any other guide passes. Other
    // sources skip the rule, so 9 with competence "AB" passes without the competence being read.
    const struct
    {
        const char* fonte;
        const char* guia;
        const char* compt;
        const char* codigo;
    } casos[] = {
        {"1", "", "122012", ""},    {"1", "", "012013", "97"},  {"1", "", "112013", "97"},
        {"1", "0", "122012", "97"}, {"1", "0", "012014", "97"}, {"1", " ", "122012", "97"},
        {"1", "123", "012013", ""}, {"1", "AB1", "012013", ""}, {"2", "", "012013", ""},
        {"2", "0", "012013", ""},   {"9", "", "AB", ""},
    };
    for (const auto& c : casos) {
        v.FonteRemu = t(c.fonte);
        v.GuiaVonn = t(c.guia);
        v.Compt = t(c.compt);
        v.ValidaGuiaVonn();
        EXPECT_EQ(codigo(v), c.codigo) << c.fonte << '/' << c.guia << '/' << c.compt;
    }
    // Source 1 with a null guide has to read the competence, and a non-numeric one throws
    // ErroConversao.
    v.FonteRemu = t("1");
    v.GuiaVonn = QString();
    v.Compt = t("AB2013");
    EXPECT_THROW(v.ValidaGuiaVonn(), ErroConversao);
}

TEST_F(Regras, QuantidadeEModalidade)
{
    // Each row is checked twice: by the quantity-only rule and then by the rule that also looks at
    // the modality.
    const struct
    {
        const char* quantidade;
        const char* modalidade;
        const char* simples;
        const char* comModalidade;
    } casos[] = {
        {"1", "02", "", ""},     {"2", "02", "", "88"},    {"2", "01", "", ""},
        {"0", "02", "78", "78"}, {"-1", "01", "78", "78"}, {"abc", "02", "78", "78"},
        {"", "01", "78", "78"},  {"01", "02", "", ""},     {"999999", "01", "", ""},
    };
    for (const auto& c : casos) {
        v.Quantidade = t(c.quantidade);
        v.Modalidade = t(c.modalidade);
        v.ValidaQuantidade();
        EXPECT_EQ(codigo(v), c.simples) << c.quantidade;
        v.ValidaQuantModalidade();
        EXPECT_EQ(codigo(v), c.comModalidade) << c.quantidade << '/' << c.modalidade;
    }
}

TEST_F(Regras, DataInternacao)
{
    // Empty or only-slash admission dates give 19 and dates after 15/06/2024 give 20. A discharge
    // before the admission gives 21. A blank discharge, or the 30/12/1899 one, is not compared.
    const struct
    {
        const char* dtInt;
        const char* dtSai;
        const char* codigo;
    } casos[] = {
        {"", "", "19"},
        {"//", "", "19"},
        {"16062024", "10062024", "20"}, // after today: 21 is not reached
        {"15062024", "", ""},
        {"10062024", "10062024", ""},
        {"11062024", "10062024", "21"},
        {"11/06/2024", "10062024", "21"},
        {"11062024", "30121899", ""},
        {"11062024", "  ", ""},
        {"31122023", "01012024", ""},
    };
    for (const auto& c : casos) {
        v.DtInt = t(c.dtInt);
        v.DtSai = t(c.dtSai);
        v.ValidaDtInt();
        EXPECT_EQ(codigo(v), c.codigo) << c.dtInt << '/' << c.dtSai;
    }
    // The field holds the value the last case wrote.
    EXPECT_EQ(v.DtInt, t("31122023"));
}

TEST_F(Regras, DiasUti)
{
    // The allowed days are the day difference plus one. Example: 01/06 to 10/06 is 9 days, so 10
    // passes and 11 gives 18. Likewise 01/01/2020 to 10/06/2024 is 1622 days, so 1234 passes. With
    // valid dates the value is left-padded to three digits, and 1234 is not cut. A missing or
    // impossible date (31/06) gives 16 and leaves the value unpadded.
    const struct
    {
        const char* dias;
        const char* dtInt;
        const char* dtSai;
        const char* codigo;
        const char* normalizado;
    } casos[] = {
        {"1", "10062024", "10062024", "", "001"},
        {"2", "10062024", "10062024", "18", "002"},
        {"", "10062024", "10062024", "", "000"},
        {"10", "01062024", "10062024", "", "010"},
        {"11", "01062024", "10062024", "18", "011"},
        {"1", "10062024", "", "16", "1"},
        {"1", "", "10062024", "16", "1"},
        {"1", "10062024", "31062024", "16", "1"},
        {"-3", "10062024", "10062024", "18", "003"}, // the sign is not a digit
        {"1234", "01012020", "10062024", "", "1234"},
    };
    for (const auto& c : casos) {
        v.DiasUti = t(c.dias);
        v.DtInt = t(c.dtInt);
        v.DtSai = t(c.dtSai);
        v.ValidaDiasUti();
        EXPECT_EQ(codigo(v), c.codigo) << c.dias << '/' << c.dtInt << '/' << c.dtSai;
        EXPECT_EQ(v.DiasUti.valor(), t(c.normalizado)) << c.dias;
    }
}

TEST_F(Regras, CodigoBeneficiario)
{
    // Source 1 rejects empty and all-zero codes with 39, but " 0" and letters pass. Source 9
    // rejects "X" with 40 but passes blank and empty codes. Source 6 accepts anything.
    const struct
    {
        const char* fonte;
        const char* codBen;
        const char* codigo;
    } casos[] = {
        {"1", "", "39"},  {"1", "0", "39"}, {"1", "000", "39"}, {"1", " 0", ""}, {"1", "AB", ""},
        {"9", "X", "40"}, {"9", "  ", ""},  {"9", "", ""},      {"6", "0", ""},  {"6", "ABC", ""},
    };
    for (const auto& c : casos) {
        v.FonteRemu = t(c.fonte);
        v.CodBen = t(c.codBen);
        v.ValidaCodBen();
        EXPECT_EQ(codigo(v), c.codigo) << c.fonte << '/' << c.codBen;
    }
}

// A code, trimmed, maps to its text, and when given it wins over the text. A text maps to its code
// whatever its case or surrounding blanks. Unknown codes, "1" without its leading zero, and
// accented text all give an empty result.
TEST(DescricaoModalidade, CodigoETexto)
{
    const struct
    {
        const char* codigo;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"02", "", "INTERNACAO"},
        {" 01 ", "", "AMBULATORIAL"},
        {"", " ambulatorial ", "01"},
        {"", "Internacao", "02"},
        {"03", "", ""},
        {"", "INTERNAÇÃO", ""},
        {"1", "", ""},
        {"01", "INTERNACAO", "AMBULATORIAL"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TValidaCampos::DescricaoModalidade(t(c.codigo), t(c.texto)), t(c.esperado))
            << c.codigo << '/' << c.texto;
}

class ProntuarioNoBanco : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        // The SQL literal 'A''1' stores the chart number A'1, quote included.
        executa(QStringLiteral("insert into DORV200 (PRONT, NOME) values ('A''1', 'ANA')"));
    }
};

TEST_F(ProntuarioNoBanco, JaCadastradoSoNoModoIndividual)
{
    // Only the exact upper-case mode ORV01 looks the chart number up. "Orv01" and ORV01CONS skip
    // the lookup, and a chart number not in the table passes.
    TValidaCampos v(conexao());
    v.Pront = t("A'1"); // a quote in the chart number is a value, not SQL
    v.ValidaPront(t("ORV01"));
    EXPECT_EQ(codigo(v), "02");
    v.ValidaPront(t("Orv01"));
    EXPECT_EQ(codigo(v), "");
    v.ValidaPront(t("ORV01CONS"));
    EXPECT_EQ(codigo(v), "");
    v.Pront = t("B2");
    v.ValidaPront(t("ORV01"));
    EXPECT_EQ(codigo(v), "");
}

TEST_F(ProntuarioNoBanco, VeOQueATransacaoDaImportacaoGravou)
{
    db::Transaction tr(conexao());
    // The row is written inside tr and is not committed.
    db::Query(conexao(), QStringLiteral("insert into DORV200 (PRONT) values (:p)"), &tr)
        .bind(QStringLiteral("p"), t("NOVO"))
        .exec();
    // A validator given the transaction in its context sees the uncommitted row and gives 02.
    TValidaCampos naTransacao(db::Contexto{&conexao(), &tr});
    naTransacao.Pront = t("NOVO");
    naTransacao.ValidaPront(t("ORV01"));
    EXPECT_EQ(codigo(naTransacao), "02");
    tr.rollback();
    // After the rollback, the context is replaced by one without a transaction and the row is
    // gone, so the same chart number passes.
    naTransacao.defineContexto(db::Contexto{&conexao(), nullptr});
    naTransacao.ValidaPront(t("ORV01"));
    EXPECT_EQ(codigo(naTransacao), "");
}

TEST(ProntuarioSemConexao, FalhaDeBancoNaoViraAprovacao)
{
    // Without a connection, the ORV01 lookup must throw; it must not report the chart number as
    // new.
    TValidaCampos v;
    v.Pront = t("12");
    EXPECT_THROW(v.ValidaPront(t("ORV01")), std::exception);
}

} // namespace
