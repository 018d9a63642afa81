/*
 * Exercises the TValidaCampos rules that consult reference tables or stored attendances: each rule
 * is fed field values and judged by the catalogue code of its failure. Every database test runs
 * both with and without a run, so a rule's per-query path and its cached path must agree.
 * Reference tables change only through sql(), which restarts the run around the change. Two suites
 * need no database and use a default-built record. Table rows overwrite only the fields they set,
 * so later rows inherit the rest from earlier ones.
 */
#include "validation/ErroConversao.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"
#include "validation/TValidaCampos.h"
#include "validation/CodigoFalha.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A fresh database per test, today fixed at 15/06/2024, and a record reading through the
// test connection in auto-commit. Every test runs twice: the record asking the database
// each question, and the record in a run, answering from the reference tables it read once.
// A run ends before each change of a table made with sql() and a new one starts after it,
// as runs follow table updates; the attendances written with atendimento() are read while
// the run goes on.
class RegrasNoBanco : public BancoTeste, public ::testing::WithParamInterface<bool>
{
protected:
    // The record and its run are made after criaBanco, so the run's single read of the reference
    // tables sees the created schema. The fixed clock member already holds 15/06/2024 when SetUp
    // starts.
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        v = std::make_unique<TValidaCampos>(conexao());
        if (emCorrida())
            v->IniciaCorrida();
    }
    // The record goes first, while the connection it was built on still exists.
    void TearDown() override
    {
        v.reset();
        BancoTeste::TearDown();
    }

    // The test parameter: true means every rule is checked inside a run.
    bool emCorrida() const { return GetParam(); }

    // Without the restart, the in-run record would go on answering from the tables it read before
    // the change, and the two parameters would disagree.
    void sql(const char* texto)
    {
        if (emCorrida())
            v->EncerraCorrida();
        executa(t(texto));
        if (emCorrida())
            v->IniciaCorrida();
    }

    // An attendance row of DORV300; dates as 'yyyy/mm/dd' (empty: no date).
    void atendimento(int id, const char* pront, const char* dtInt, const char* dtSai,
                     const char* modalidade, const char* proc = "0303010010",
                     const char* fonte = "2")
    {
        db::Query q(conexao(), t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, "
                                 "CO_MODALIDADE, PROC_REA, FONTE_REMU) values (:id, :pront, "
                                 ":dtint, :dtsai, :modalidade, :proc, :fonte)"));
        // Empty text binds a null QVariant, stored as a missing date. Other text must be
        // yyyy/MM/dd, or QDate yields an invalid date.
        auto data = [](const char* d) {
            return *d ? QVariant(QDate::fromString(t(d), t("yyyy/MM/dd"))) : QVariant();
        };
        q.bind(t("id"), id)
            .bind(t("pront"), t(pront))
            .bind(t("dtint"), data(dtInt))
            .bind(t("dtsai"), data(dtSai))
            .bind(t("modalidade"), t(modalidade))
            .bind(t("proc"), t(proc))
            .bind(t("fonte"), t(fonte));
        q.exec();
    }

    // Declared before the record, so the fixed date holds for the record's whole life.
    RelogioFixo relogio{QDate(2024, 6, 15)};
    std::unique_ptr<TValidaCampos> v;
};

// The municipality is checked only when the mode text is exactly "ORV01". With different case or
// another mode, even an unknown code passes. An empty code fails with 04, like an unknown one.
TEST_P(RegrasNoBanco, MunicipioSoNoModoIndividual)
{
    sql("insert into DORV400 (MN_IBGE, MN_UF) values ('355030', 'SP')");
    const struct
    {
        const char* munic;
        const char* modo;
        const char* codigo;
    } casos[] = {
        {"355030", "ORV01", ""}, {"999999", "ORV01", "04"},   {"", "ORV01", "04"},
        {"999999", "Orv01", ""}, {"999999", "ORV01CONS", ""}, {"999999", "", ""},
    };
    for (const auto& c : casos) {
        v->CodigoMunic = t(c.munic);
        v->ValidaCodigoMunic(t(c.modo));
        EXPECT_EQ(codigo(*v), c.codigo) << c.munic << '/' << c.modo;
    }
}

// The procedure's sex restriction comes from DKPL050. The patient's sex is the first character of
// the argument or, when that is empty, the SEXO of the chart's DORV200 row. A restriction of 'I'
// or null, a null register sex, or an unknown chart lets the rule pass. In consolidated mode,
// 0411010034, registered as '03', fails 77. CARGABANCO and lowercase modes check nothing.
TEST_P(RegrasNoBanco, ProcedimentoSexoEConsolidado)
{
    sql("insert into DKPL050 (CODIGO, SEXO, ERPS) values ('0411010034', 'F', 'S')");
    sql("insert into DKPL050 (CODIGO, SEXO, ERPS) values ('0301010072', 'I', 'S')");
    sql("insert into DKPL050 (CODIGO, SEXO, ERPS) values ('0101010000', null, 'N')");
    sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010072', '01')");
    sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0411010034', '03')");
    sql("insert into DORV200 (PRONT, SEXO) values ('HOMEM', 'M')");
    sql("insert into DORV200 (PRONT, SEXO) values ('SEMSEXO', null)");
    const struct
    {
        const char* proc;
        const char* sexo;
        const char* pront;
        const char* modo;
        const char* codigo;
    } casos[] = {
        {"9999999999", "F", "", "ORV01", "27"},
        {"0411010034", "F", "", "ORV01", ""},
        {"0411010034", "M", "", "ORV01", "47"},
        {"0411010034", "Masc", "", "ORV01", "47"}, // first character
        {"0411010034", "I", "", "ORV01", ""},
        {"0411010034", "", "HOMEM", "ORV01", "47"}, // sex from the register
        {"0411010034", "", "SEMSEXO", "ORV01", ""},
        {"0411010034", "", "NINGUEM", "ORV01", ""},
        {"0301010072", "M", "", "ORV01", ""},
        {"0101010000", "M", "", "ORV01", ""},
        {"0301010072", "M", "", "ORV01CONS", ""},
        {"0411010034", "M", "", "ORV01CONS", "77"}, // no consolidated registration
        {"9999999999", "", "", "ORV01CONS", "27"},
        {"9999999999", "", "", "CARGABANCO", ""},
        {"9999999999", "", "", "orv01", ""},
    };
    for (const auto& c : casos) {
        v->Proc = t(c.proc);
        v->Pront = t(c.pront);
        v->ValidaProc(t(c.sexo), t(c.modo));
        EXPECT_EQ(codigo(*v), c.codigo)
            << c.proc << '/' << c.sexo << '/' << c.pront << '/' << c.modo;
    }

    // The description is required only for a procedure outside the national table.
    const struct
    {
        const char* proc;
        const char* desc;
        const char* modo;
        const char* codigo;
    } descricoes[] = {
        {"0101010000", "", "ORV01", "29"},       {"0101010000", "  ", "ORV01", "29"},
        {"0101010000", "CURATIVO", "ORV01", ""}, {"0411010034", "", "ORV01", ""},
        {"9999999999", "X", "ORV01", "27"},      {"9999999999", "", "ORV01CONS", ""},
    };
    // Blanks count as an empty description. An unknown procedure still fails 27 in ORV01, and
    // consolidated mode skips the rule.
    for (const auto& c : descricoes) {
        v->Proc = t(c.proc);
        v->DescProc = t(c.desc);
        v->ValidaDescProc(t(c.modo));
        EXPECT_EQ(codigo(*v), c.codigo) << c.proc << '/' << c.desc << '/' << c.modo;
    }
}

// A principal diagnosis is required when TB_RL_CID links the procedure, except for procedures
// starting with 02 or 0301. Any code given must exist in DKPL150, linked or not, or it fails 30.
// Its sex restriction is then compared with the patient's sex, found as in ValidaProc, and a
// conflict fails 31. In the table, restrictions 'I' and null cause no conflict.
TEST_P(RegrasNoBanco, DiagnosticosPrincipalESecundario)
{
    sql("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0411010034', 'O800')");
    sql("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0201010011', 'C500')");
    sql("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0301010072', 'A000')");
    sql("insert into DKPL150 (CID10, RESTRSEXO) values ('O800', 'F')");
    sql("insert into DKPL150 (CID10, RESTRSEXO) values ('N400', 'M')");
    sql("insert into DKPL150 (CID10, RESTRSEXO) values ('A000', 'I')");
    sql("insert into DKPL150 (CID10, RESTRSEXO) values ('B000', null)");
    sql("insert into DORV200 (PRONT, SEXO) values ('SEMSEXO', null)");
    sql("insert into DORV200 (PRONT, SEXO) values ('MULHER', 'F')");
    const struct
    {
        const char* proc;
        const char* diag;
        const char* sexo;
        const char* pront;
        const char* codigo;
    } casos[] = {
        {"0411010034", "", "F", "", "30"},  // linked diagnoses: required
        {"0411010034", " ", "F", "", "30"}, //
        {"0201010011", "", "F", "", ""},    // "02": optional
        {"0301010072", "", "F", "", ""},    // "0301": optional
        {"0101010000", "", "F", "", ""},    // no links: optional
        {"0411010034", "X999", "F", "", "30"},
        {"0101010000", "X999", "F", "", "30"},
        {"0411010034", "N400", "F", "", "31"}, // not one of the links, still accepted but sex
        {"0411010034", "N400", "", "MULHER", "31"},
        {"0411010034", "N400", "", "SEMSEXO", ""},
        {"0411010034", "N400", "I", "", ""},
        {"0411010034", "A000", "M", "", ""},
        {"0411010034", "B000", "M", "", ""},
        {"0411010034", "O800", "M", "", "31"},
    };
    for (const auto& c : casos) {
        v->Proc = t(c.proc);
        v->DiagPri = t(c.diag);
        v->Pront = t(c.pront);
        v->ValidaDiagPri(t(c.sexo), MODO_ORV01);
        EXPECT_EQ(codigo(*v), c.codigo) << c.proc << '/' << c.diag << '/' << c.sexo;
    }

    // The secondary diagnosis may be empty or blank. An unknown code fails 32 and a sex conflict
    // fails 33. The sex comes from the argument alone, since the chart number left by the last row
    // above is empty.
    const struct
    {
        const char* diag;
        const char* sexo;
        const char* codigo;
    } secundarios[] = {
        {"", "F", ""},       {"  ", "F", ""},   {"X999", "F", "32"},
        {"N400", "F", "33"}, {"N400", "M", ""}, {"B000", "F", ""},
    };
    for (const auto& c : secundarios) {
        v->DiagSec = t(c.diag);
        v->ValidaDiagSec(t(c.sexo), MODO_ORV01);
        EXPECT_EQ(codigo(*v), c.codigo) << c.diag << '/' << c.sexo;
    }

    // Other modes leave the status of the previous rule as it was.
    v->RegistraErro(t("anterior"));
    v->DiagPri = t("X999");
    v->DiagSec = t("X999");
    v->ValidaDiagPri(t("F"), MODO_ORV01CONS);
    v->ValidaDiagSec(t("F"), t("Orv01"));
    // RegistraErro leaves the status text "True" with the given message. The raw fields are
    // compared because "anterior" is not a catalogue message, and codigo would give "?anterior".
    EXPECT_EQ(v->StatusErro, t("True"));
    EXPECT_EQ(v->Erro, t("anterior"));
}

// The establishment code is read from DORV100 and its adhesions from the TB_PROJ_SAUDE rows under
// that code. With these rows, source 11 is accepted and source 10 fails 99. Sources 2 and 11
// reject a filled CNPJ, RSO or beneficiary code with 36. Source 1 needs an RSO or a CNPJ (11),
// sources 6 and 9 a non-blank CNPJ (10), and unknown or empty sources fail 35.
TEST_P(RegrasNoBanco, FonteDeRemuneracao)
{
    sql("insert into DORV100 (COD_TREG) values ('1234560')");
    sql("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) "
        "values ('1234560', '0915', '209901', '209912')"); // range not compared
    sql("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) "
        "values ('7654321', '0914', '201001', '209912')"); // another establishment
    const struct
    {
        const char* fonte;
        const char* cnpj;
        const char* rso;
        const char* codBen;
        const char* compt;
        const char* modo;
        const char* codigo;
    } casos[] = {
        {"10", "", "", "", "062024", "ORV01", "99"},
        {"11", "", "", "", "062024", "ORV01", ""},
        {"11", "1", "", "", "062024", "ORV01", "36"},
        {"99", "", "", "", "062024", "ORV01", "35"},
        {"", "", "", "", "062024", "ORV01", "35"},
        {"2", "", "", "", "062024", "ORV01", ""},
        {"2", "", "", "123", "062024", "ORV01", "36"},
        {"2", "", "123456", "", "062024", "ORV01", "36"},
        {"2", "111", "", "", "062024", "ORV01", "36"},
        {"6", "", "123456", "", "062024", "ORV01", "10"},
        {"9", "  ", "", "", "062024", "ORV01", "10"},
        {"9", "11222333000181", "", "", "062024", "ORV01", ""},
        {"1", "", "123456", "", "062024", "ORV01", ""},
        {"1", "11222333000181", "", "", "062024", "ORV01", ""},
        {"1", "", "", "", "062024", "ORV01", "11"},
        {"", "", "", "", "062012", "ORV01CONS", ""},
        {"", "", "", "", "072012", "ORV01CONS", "35"},
        {"2", "", "", "123", "072012", "ORV01CONS", ""}, // operator fields not looked at
        {"10", "", "", "", "072012", "ORV01CONS", "99"},
        {"99", "", "", "", "062024", "orv01", ""},
    };
    // In consolidated mode an empty source passes for competence 062012 but fails 35 for 072012,
    // while source 10 still fails 99. A lowercase mode checks nothing.
    for (const auto& c : casos) {
        v->FonteRemu = t(c.fonte);
        v->CnpjOps = t(c.cnpj);
        v->RegRso = t(c.rso);
        v->CodBen = t(c.codBen);
        v->Compt = t(c.compt);
        v->ValidaFonteRemu(t(c.modo));
        EXPECT_EQ(codigo(*v), c.codigo) << c.fonte << '/' << c.cnpj << '/' << c.rso << '/'
                                        << c.codBen << '/' << c.compt << '/' << c.modo;
    }
    // Because sql() restarts the run, the in-run record also sees the emptied table, and source 11
    // now fails 37.
    sql("delete from TB_PROJ_SAUDE");
    v->FonteRemu = t("11");
    v->ValidaFonteRemu(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "37");
}

TEST_P(RegrasNoBanco, AdesaoQueNaoAbreEhParametroIncorreto)
{
    sql("insert into DORV100 (COD_TREG) values ('1234560')");
    // In a run, the restart after the drop does not fail, so the error appears only when the rule
    // reads adhesions.
    sql("drop table TB_PROJ_SAUDE");
    v->FonteRemu = t("10");
    // Without a port the failure goes to the caller.
    EXPECT_THROW(v->ValidaFonteRemu(MODO_ORV01), db::DbError);
    // With one, the user reads 57 and the adhesion counts as missing.
    v->defineUsuario(&user);
    v->ValidaFonteRemu(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "99");
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].tipo, t("information"));
    EXPECT_EQ(user.mensagens[0].texto, t("Parâmetro incorreto"));
}

// For source 1 in ORV01, an RSO found in DORV900 passes whatever the CNPJ. An RSO that is not
// found fails 12 when no CNPJ is given, and fails 11 with the RSO appended when the CNPJ is
// registered. Without an RSO, the CNPJ alone must be found, or the rule fails 11. Source 2 is not
// checked in ORV01. In consolidated mode, source 1 needs a known RSO (12) and source 2 must leave
// it empty (36).
TEST_P(RegrasNoBanco, RegistroDaOperadora)
{
    sql("insert into DORV900 (CO_OPERADO, NU_CNPJ) values ('123456', '11222333000181')");
    const struct
    {
        const char* fonte;
        const char* rso;
        const char* cnpj;
        const char* modo;
        const char* erro;
    } casos[] = {
        {"1", "123456", "", "ORV01", ""},
        {"1", "123456", "99999999999999", "ORV01", ""},
        {"1", "999999", "11222333000181", "ORV01", "11:999999"},
        {"1", "999999", "", "ORV01", "12"},
        {"1", "", "11222333000181", "ORV01", ""},
        {"1", "", "99999999999999", "ORV01", "11"},
        {"1", "", "", "ORV01", "11"},
        {"1", "0", "11222333000181", "ORV01", "11"},
        {"1", "123456", "00000000000000", "ORV01", "11"},
        {"2", "999999", "", "ORV01", ""},
        {"1", "999999", "", "ORV01CONS", "12"},
        {"1", "123456", "", "ORV01CONS", ""},
        {"2", "123456", "", "ORV01CONS", "36"},
        {"2", "", "", "ORV01CONS", ""},
        {"1", "999999", "", "CARGABANCO", ""},
    };
    for (const auto& c : casos) {
        v->FonteRemu = t(c.fonte);
        v->RegRso = t(c.rso);
        v->CnpjOps = t(c.cnpj);
        v->ValidaRegRso(t(c.modo));
        const std::string erro = c.erro;
        // A message with the RSO appended maps to no catalogue code, so this row compares the
        // message text itself.
        if (erro == "11:999999")
            EXPECT_EQ(v->Erro, MensagemErro(t("11")) + t(":999999"));
        else
            EXPECT_EQ(codigo(*v), erro)
                << c.fonte << '/' << c.rso << '/' << c.cnpj << '/' << c.modo;
        // Each call here rewrites the status text: "False" after passing and "True" after failing.
        EXPECT_EQ(v->StatusErro, erro.empty() ? t("False") : t("True"));
    }
}

// The DORV700 row makes code 70 valid through competence 201212, so a discharge on 15/12/2012
// passes, while one on 15/01/2013 fails 13, as does the unknown 99. From 10/2010, procedures
// 0310010039 and 0411010042 and codes 61 and 67 must go together, or fail 75. Code 19 fails 76
// with 0303010010 but passes with 0303170093. Before that month, 61, 19 and 32 fail 13. Line type
// 4 rejects 12 with 91.
TEST_P(RegrasNoBanco, MotivoDaAlta)
{
    sql("insert into DORV700 (COD_ALTA, DESC_ALTA, DT_CMPT_FIM) values ('70', 'X', '201212')");
    const struct
    {
        const char* dtSai;
        const char* alta;
        const char* proc;
        const char* tipoLinha;
        const char* codigo;
    } casos[] = {
        {"15112010", "61", "0310010039", "", ""},
        {"15112010", "67", "0411010042", "", ""},
        {"15112010", "61", "0303010010", "", "75"},
        {"15112010", "12", "0310010039", "", "75"},
        {"15112010", "19", "0303010010", "", "76"},
        {"15112010", "19", "0303170093", "", ""},
        {"15112010", "12", "0303010010", "", ""},
        {"15102010", "13", "0310010039", "", "13"}, // 13 ended in 09/2010
        {"15092010", "61", "0310010039", "", "13"},
        {"15092010", "19", "0303170093", "", "13"},
        {"15092010", "32", "0303010010", "", "13"},
        {"15092010", "13", "0303010010", "", "75"},
        {"15092010", "17", "0310010039", "", ""},
        {"15092010", "12", "0310010039", "", ""}, // before 201010 delivery not tied
        {"15122012", "70", "0303010010", "", ""},
        {"15012013", "70", "0303010010", "", "13"},
        {"15012013", "99", "0303010010", "", "13"},
        {"15012013", "12", "0303010010", "4", "91"},
        {"15012013", "18", "0303010010", "4", ""},
    };
    for (const auto& c : casos) {
        v->DtSai = t(c.dtSai);
        v->TipoAlta = t(c.alta);
        v->Proc = t(c.proc);
        v->defineTipoLinha(t(c.tipoLinha));
        v->ValidaTipoAlta(MODO_ORV01);
        EXPECT_EQ(codigo(*v), c.codigo) << c.dtSai << '/' << c.alta << '/' << c.proc;
    }
    // Consolidated mode skips the rule, so even 99 passes.
    v->TipoAlta = t("99");
    v->ValidaTipoAlta(MODO_ORV01CONS);
    EXPECT_EQ(codigo(*v), "");
}

// No database is used here; the record is default-built. Code 41 needs a document number that is
// not "0" and has no leading blank, or it fails 15. Codes 42, 65 and 67 take what the table gives
// them. For 12, a filled number fails 14, while blanks count as empty.
TEST(RegrasDeObitoENascimento, DocumentoDeObito)
{
    TValidaCampos v;
    const struct
    {
        const char* alta;
        const char* doc;
        const char* codigo;
    } casos[] = {
        {"41", "", "15"},  {"41", "0", "15"}, {"41", " 123", "15"},
        {"41", "123", ""}, {"42", "", ""},    {"42", "123", ""},
        {"65", "123", ""}, {"67", "X", ""},   {"12", "12345678901", "14"},
        {"12", "  ", ""},  {"12", "", ""},
    };
    for (const auto& c : casos) {
        v.TipoAlta = t(c.alta);
        v.DocObito = t(c.doc);
        v.ValidaDocObito();
        EXPECT_EQ(codigo(v), c.codigo) << c.alta << '/' << c.doc;
    }
}

// For 0310010039 with discharge 61, zero or empty births fail 41. Otherwise the first N
// declarations must be filled, not "0", and without a leading blank, and the code names the first
// gap, from 42 for the first declaration to 46 for the fifth. Two births with "123" and "0"
// therefore fail 43. Discharges 63 and 64, and six births, pass without declarations. Another
// procedure checks only a number that is given.
TEST(RegrasDeObitoENascimento, NascidosEDeclaracoes)
{
    TValidaCampos v;
    const struct
    {
        const char* proc;
        const char* num;
        const char* alta;
        const char* dn[5];
        const char* codigo;
    } casos[] = {
        {"0310010039", "0", "61", {"", "", "", "", ""}, "41"},
        {"0310010039", "", "61", {"", "", "", "", ""}, "41"},
        {"0310010039", "1", "61", {"", "", "", "", ""}, "42"},
        {"0310010039", "1", "61", {"123", "", "", "", ""}, ""},
        {"0310010039", "2", "61", {"123", "", "", "", ""}, "43"},
        {"0310010039", "2", "61", {"123", "0", "", "", ""}, "43"},
        {"0310010039", "2", "63", {"", "", "", "", ""}, ""},
        {"0310010039", "2", "64", {"", "", "", "", ""}, ""},
        {"0310010039", "3", "61", {"1", "2", "", "", ""}, "44"},
        {"0310010039", "4", "61", {"1", "2", "3", "", ""}, "45"},
        {"0310010039", "5", "61", {"1", "2", "3", "4", " 5"}, "46"},
        {"0310010039", "5", "61", {"1", "2", "3", "4", "5"}, ""},
        {"0310010039", "6", "61", {"", "", "", "", ""}, ""},
        {"0303010010", "", "12", {"", "", "", "", ""}, ""},
        {"0303010010", "1", "12", {"", "", "", "", ""}, "42"},
    };
    for (const auto& c : casos) {
        v.Proc = t(c.proc);
        v.NumNasc = t(c.num);
        v.TipoAlta = t(c.alta);
        v.DocDN1 = t(c.dn[0]);
        v.DocDN2 = t(c.dn[1]);
        v.DocDN3 = t(c.dn[2]);
        v.DocDN4 = t(c.dn[3]);
        v.DocDN5 = t(c.dn[4]);
        v.ValidaNumNasc();
        EXPECT_EQ(codigo(v), c.codigo) << c.proc << '/' << c.num << '/' << c.alta;
    }
    // A non-numeric count is not a rule failure; it is a conversion error thrown to the caller.
    v.NumNasc = t("A");
    EXPECT_THROW(v.ValidaNumNasc(), ErroConversao);
}

// An empty or separator-only discharge fails 22 in both modes. Line type 4 demands a discharge
// equal to the admission, with slashes ignored, or fails 92. ORV01 fails 24 for a discharge before
// admission and 25 for one after the fixed today. A date that does not convert ends the rule with
// no code.
TEST_P(RegrasNoBanco, SaidaSemBancoAntesDoModo)
{
    const struct
    {
        const char* dtInt;
        const char* dtSai;
        const char* tipoLinha;
        const char* modo;
        const char* codigo;
    } casos[] = {
        {"10062024", "", "", "ORV01", "22"},
        {"10062024", "//", "", "ORV01CONS", "22"},
        {"10062024", "11062024", "4", "ORV01CONS", "92"},
        {"10062024", "10/06/2024", "4", "ORV01CONS", ""},
        {"10062024", "09062024", "", "ORV01CONS", ""}, // no mode, no date comparison
        {"10062024", "09062024", "", "ORV01", "24"},
        {"10062024", "16062024", "", "ORV01", "25"},
        {"10062024", "15062024", "", "ORV01", ""},
        {"10062024", "31062024", "", "ORV01", ""}, // does not convert: ends quietly
    };
    for (const auto& c : casos) {
        v->Pront = t("P1");
        v->Modalidade = t("02");
        v->DtInt = t(c.dtInt);
        v->DtSai = t(c.dtSai);
        v->defineTipoLinha(t(c.tipoLinha));
        v->ValidaDtSai(t(c.modo));
        EXPECT_EQ(codigo(*v), c.codigo) << c.dtInt << '/' << c.dtSai << '/' << c.modo;
    }
    // The rule leaves DtSai as typed, even when it cannot read it.
    EXPECT_EQ(v->DtSai, t("31062024"));

    // A chart number longer than its column matches no stored attendance, as its literal
    // would: both searches find nothing and the date checks decide. A stored attendance of
    // the chart number's first 12 characters must not be taken for it.
    atendimento(1, "123456789012", "2024/06/01", "2024/06/30", "02");
    // This row is ambulatory on 10/06 with the procedure the 01 cases use, so 89 would appear if
    // the 12-character chart number were matched.
    atendimento(2, "123456789012", "2024/06/10", "2024/06/10", "01", "0301010072");
    const struct
    {
        const char* modalidade;
        const char* proc;
        const char* dtSai;
        const char* tipoLinha;
        const char* codigo;
    } largos[] = {
        {"02", "0303010010", "09062024", "", "24"}, {"01", "0301010072", "09062024", "", "24"},
        {"02", "0303010010", "12062024", "", ""},   {"01", "0301010072", "10062024", "", ""},
        {"02", "0303010010", "", "", "22"},         {"01", "0301010072", "11062024", "4", "92"},
    };
    for (const auto& c : largos) {
        v->Pront = t("1234567890123456789012345");
        v->Modalidade = t(c.modalidade);
        v->Proc = t(c.proc);
        v->FonteRemu = t("2");
        v->DtInt = t("10062024");
        v->DtSai = t(c.dtSai);
        v->defineTipoLinha(t(c.tipoLinha));
        // Each row starts from a recorded failure, so an expected "" shows that the rule itself
        // cleared it.
        v->RegistraErro(t("anterior"));
        EXPECT_NO_THROW(v->ValidaDtSai(MODO_ORV01)) << c.modalidade << '/' << c.dtSai;
        EXPECT_EQ(codigo(*v), c.codigo) << c.modalidade << '/' << c.dtSai;
    }
}

// The new internment runs from 10/06 to 15/06. A stored internment of the same chart overlaps when
// it starts before the new discharge and ends after the new admission: 01/06–11/06 does (11 after
// 10), 01/06–10/06 does not (10 is not after 10), and 15/06–16/06 does not (15 is not before 15).
// Rows of another chart, or with ambulatory modality 01, do not count.
TEST_P(RegrasNoBanco, SobreposicaoDeInternacoes)
{
    const struct
    {
        const char* armazenadaInt;
        const char* armazenadaSai;
        const char* codigo;
    } casos[] = {
        {"2024/06/12", "2024/06/20", "23"}, {"2024/06/01", "2024/06/11", "23"},
        {"2024/06/01", "2024/06/10", ""},   // stored discharge not after the new admission
        {"2024/06/15", "2024/06/16", ""},   // admitted on the new discharge day
        {"2024/06/10", "2024/06/15", "23"}, // identical, another row: first pass
        {"2024/06/11", "2024/06/14", "23"},
    };
    int id = 0;
    for (const auto& c : casos) {
        // The table is emptied through sql(), so each case sees only its three rows, and the run
        // is restarted around it.
        sql("delete from DORV300");
        atendimento(++id, "P1", c.armazenadaInt, c.armazenadaSai, "02");
        atendimento(++id, "P2", "2024/06/01", "2024/06/30", "02"); // another patient
        atendimento(++id, "P1", "2024/06/01", "2024/06/30", "01"); // ambulatory
        v->Pront = t("P1");
        v->Proc = t("0303010010");
        v->Modalidade = t("02");
        v->DtInt = t("10062024");
        v->DtSai = t("15062024");
        // With no stored id, no row is taken as the record itself.
        v->Id_Internacao.clear();
        v->ValidaDtSai(MODO_ORV01);
        EXPECT_EQ(codigo(*v), c.codigo) << c.armazenadaInt << " - " << c.armazenadaSai;
    }
}

TEST_P(RegrasNoBanco, RevalidacaoDaInternacaoGravada)
{
    atendimento(7, "P1", "2024/06/10", "2024/06/20", "02");
    v->Pront = t("P1");
    v->Proc = t("0303010010");
    v->Modalidade = t("02");
    v->Id_Internacao = t("7");
    // Unchanged dates: the row is taken for the record itself, and 24/25 are not made
    // (the stored discharge lies after today).
    v->DtInt = t("10062024");
    v->DtSai = t("20062024");
    v->ValidaDtSai(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "");
    // A changed discharge still overlaps the stored period of the same row.
    v->DtSai = t("14062024");
    v->ValidaDtSai(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "23");
    // The first pass excludes the row itself: unchanged dates with an identical second row.
    atendimento(8, "P1", "2024/06/10", "2024/06/20", "02");
    v->DtSai = t("20062024");
    v->ValidaDtSai(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "23");
}

// An ambulatory record fails 89 when a stored ambulatory row has the same chart, procedure, source
// and day. The row with the record's own id is left out; a different id is not.
TEST_P(RegrasNoBanco, AmbulatorialNoMesmoDia)
{
    atendimento(1, "P1", "2024/06/10", "2024/06/10", "01", "0301010072", "2");
    const struct
    {
        const char* proc;
        const char* fonte;
        const char* dtInt;
        const char* id;
        const char* codigo;
    } casos[] = {
        {"0301010072", "2", "10062024", "", "89"},
        {"0301010072", "3", "10062024", "", ""},  // another source
        {"0301010072", "2", "11062024", "", ""},  // another day
        {"0301010080", "2", "10062024", "", ""},  // another procedure
        {"0301010072", "2", "10062024", "1", ""}, // the row itself
        {"0301010072", "2", "10062024", "2", "89"},
        {"0301000000", "2", "10062024", "", ""}, // "000": internment searches instead
    };
    for (const auto& c : casos) {
        v->Pront = t("P1");
        v->Modalidade = t("01");
        v->Proc = t(c.proc);
        v->FonteRemu = t(c.fonte);
        v->DtInt = t(c.dtInt);
        v->DtSai = t(c.dtInt);
        v->Id_Internacao = t(c.id);
        v->ValidaDtSai(MODO_ORV01);
        EXPECT_EQ(codigo(*v), c.codigo)
            << c.proc << '/' << c.fonte << '/' << c.dtInt << '/' << c.id;
    }
}

// A ChaveAtendimento carries chart, procedure, source and both dates. Stored rows equal to it in
// all five parts are left out of both searches, as copies of the record that is being replaced.
TEST_P(RegrasNoBanco, ChaveSubstituidaNaoContaComoSobreposicao)
{
    atendimento(1, "P1", "2024/06/10", "2024/06/15", "02", "0303010010", "2");
    atendimento(2, "P1", "2024/06/12", "2024/06/12", "01", "0301010072", "2");
    v->Pront = t("P1");
    v->Proc = t("0303010010");
    v->FonteRemu = t("2");
    v->Modalidade = t("02");
    v->DtInt = t("10062024");
    v->DtSai = t("15062024");
    const ChaveAtendimento propria{t("P1"), t("0303010010"), t("2"), QDate(2024, 6, 10),
                                   QDate(2024, 6, 15)};
    v->ValidaDtSai(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "23"); // without the key: the stored copy is an overlap
    v->ValidaDtSai(MODO_ORV01, propria);
    EXPECT_EQ(codigo(*v), "");

    // A key that differs in any part does not hide the row.
    ChaveAtendimento outraFonte = propria;
    outraFonte.FonteRemu = t("3");
    v->ValidaDtSai(MODO_ORV01, outraFonte);
    EXPECT_EQ(codigo(*v), "23");

    // Changed dates: the stored rows of the key are replaced, another internment still counts.
    atendimento(3, "P1", "2024/06/01", "2024/06/11", "02", "0303010010", "5");
    v->ValidaDtSai(MODO_ORV01, propria);
    EXPECT_EQ(codigo(*v), "23");

    // The ambulatory search too.
    v->Proc = t("0301010072");
    v->Modalidade = t("01");
    v->DtInt = t("12062024");
    v->DtSai = t("12062024");
    v->ValidaDtSai(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "89");
    v->ValidaDtSai(MODO_ORV01, ChaveAtendimento{t("P1"), t("0301010072"), t("2"),
                                                QDate(2024, 6, 12), QDate(2024, 6, 12)});
    EXPECT_EQ(codigo(*v), "");
}

// The import record is built on a context holding the open transaction, so its queries see the
// uncommitted row and find the overlap. This holds in a run too, since attendances are read while
// the run goes on.
TEST_P(RegrasNoBanco, ImportacaoVeSuasPropriasLinhas)
{
    db::Transaction tr(conexao());
    TValidaCampos naImportacao(db::Contexto{&conexao(), &tr});
    if (emCorrida())
        naImportacao.IniciaCorrida();
    db::Query(conexao(),
              t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, CO_MODALIDADE) "
                "values (1, 'P1', '2024/06/12', '2024/06/20', '02')"),
              &tr)
        .exec();
    naImportacao.Pront = t("P1");
    naImportacao.Modalidade = t("02");
    naImportacao.DtInt = t("10062024");
    naImportacao.DtSai = t("15062024");
    naImportacao.ValidaDtSai(MODO_ORV01);
    EXPECT_EQ(codigo(naImportacao), "23");
    v->Pront = t("P1");
    v->Modalidade = t("02");
    v->DtInt = t("10062024");
    v->DtSai = t("15062024");
    v->ValidaDtSai(MODO_ORV01); // outside the transaction the row does not exist yet
    EXPECT_EQ(codigo(*v), "");
}

// Here an empty description fails 85, and a modality with a leading blank fails 86 because the
// comparison is exact. 0202010010, whose allowed modalities 05 and 06 sit under registration 01,
// fails 94 or 93. Procedures with no TB_REGISTRO row pass.
TEST_P(RegrasNoBanco, ModalidadeDoProcedimento)
{
    sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010072', '02')");
    sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0303010010', '03')");
    sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0202010010', '01')");
    sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0301010072', '01')");
    sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0303010010', '03')");
    sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0202010010', '05')");
    sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0202010010', '06')");
    const struct
    {
        const char* proc;
        const char* desc;
        const char* modalidade;
        const char* codigo;
    } casos[] = {
        {"0301010072", "", "01", "85"},
        {"0301010072", "AMBULATORIAL", "", "86"},
        {"0301010072", "AMBULATORIAL", "03", "86"},
        {"0301010072", "AMBULATORIAL", " 01", "86"},
        {"0301010072", "AMBULATORIAL", "01", ""},
        {"0301010072", "INTERNACAO", "02", "87"},
        {"0303010010", "INTERNACAO", "02", ""},
        {"0303010010", "AMBULATORIAL", "01", "87"},
        {"0202010010", "AMBULATORIAL", "01", "94"}, // allowed modality, registration 01 only
        {"0202010010", "INTERNACAO", "02", "93"},
        {"0101010000", "INTERNACAO", "02", ""}, // outside the national table
        {"0101010000", "AMBULATORIAL", "01", ""},
    };
    for (const auto& c : casos) {
        v->Proc = t(c.proc);
        v->DescModalidade = t(c.desc);
        v->Modalidade = t(c.modalidade);
        v->ValidaModalidade(MODO_ORV01);
        EXPECT_EQ(codigo(*v), c.codigo) << c.proc << '/' << c.desc << '/' << c.modalidade;
    }
    // ProcSemRegistro trims its argument, so a padded registered code still counts as registered.
    EXPECT_TRUE(v->ProcSemRegistro(t("0101010000")));
    EXPECT_FALSE(v->ProcSemRegistro(t(" 0301010072 ")));

    // Without the TB_DS_MODALIDADE row for 02, INTERNACAO with 02 fails 87 even for a procedure
    // with no registration, so that table is consulted for unregistered procedures too.
    sql("delete from TB_DS_MODALIDADE where CO_MODALIDADE = '02'");
    v->Proc = t("0101010000");
    v->DescModalidade = t("INTERNACAO");
    v->Modalidade = t("02");
    v->ValidaModalidade(MODO_ORV01);
    EXPECT_EQ(codigo(*v), "87");

    // Consolidated mode leaves the earlier failure untouched.
    v->RegistraErro(t("anterior"));
    v->Modalidade = t("09");
    v->ValidaModalidade(MODO_ORV01CONS);
    EXPECT_EQ(v->Erro, t("anterior"));
    EXPECT_EQ(v->StatusErro, t("True"));
}

// ExisteConsolidado matches competence, procedure and trimmed source against TB_A_CONSOLIDADO. For
// source 1 the RSO must match as well; for source 2 it is ignored. A NULL stored source matches no
// text, so an empty source needs a row holding ''.
TEST_P(RegrasNoBanco, ConsolidadoExistente)
{
    sql("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010072', '052013', '1', null, null)");
    const struct
    {
        const char* compt;
        const char* proc;
        const char* fonte;
        const char* rso;
        bool existe;
    } casos[] = {
        {"052013", "0301010072", "", "", false}, // a NULL source is not the empty text
        {"052013", "0301010072", "2", "", false},
    };
    // A generic lambda, so both tables, whose anonymous struct types differ, share one loop.
    auto confere = [&](const auto& lista) {
        for (const auto& c : lista) {
            v->Compt = t(c.compt);
            v->Proc = t(c.proc);
            v->FonteRemu = t(c.fonte);
            v->RegRso = t(c.rso);
            EXPECT_EQ(v->ExisteConsolidado(), c.existe)
                << c.compt << '/' << c.proc << '/' << c.fonte << '/' << c.rso;
        }
    };
    confere(casos);

    sql("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010072', '052013', '1', '', null)");
    sql("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010080', '052013', '1', '1', '123456')");
    sql("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010080', '052013', '1', '2', null)");
    const struct
    {
        const char* compt;
        const char* proc;
        const char* fonte;
        const char* rso;
        bool existe;
    } depois[] = {
        {"052013", "0301010072", "", "", true},
        {"062013", "0301010072", "", "", false},
        {"052013", "0301010080", "1", "123456", true},
        {"052013", "0301010080", "1", "654321", false},
        {"052013", "0301010080", " 2 ", "999999", true}, // source trimmed, operator ignored
        {"052013", "0301010080", "", "", false},
    };
    confere(depois);
}

// A value longer than its column, as a screen or a text import may hand over, compares as
// the quoted value would: no row of the reference table has it. Each table holds the
// value's first characters, which a value cut to the column's width would find.
TEST_P(RegrasNoBanco, ValorMaisLargoQueSuaColuna)
{
    sql("insert into DORV400 (MN_IBGE, MN_UF) values ('355030', 'SP')");
    sql("insert into DKPL050 (CODIGO, SEXO, ERPS) values ('0301010072', 'I', 'S')");
    sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010072', '01')");
    sql("insert into DKPL150 (CID10, RESTRSEXO) values ('O800', 'F')");
    sql("insert into DORV900 (CO_OPERADO, NU_CNPJ) values ('123456', '11222333000181')");
    sql("insert into DORV200 (PRONT, SEXO) values ('123456789012', 'F')");
    sql("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010072', '052013', '1', '1', '123456')");
    // Each case starts from a recorded failure, so an expected "" means the rule itself cleared
    // it. For the modality rule, the over-long procedure behaves like a procedure with no
    // registration.
    const struct
    {
        const char* caso;
        std::function<void()> regra;
        const char* codigo;
    } casos[] = {
        {"municipio",
         [&] {
             v->CodigoMunic = t("3550301");
             v->ValidaCodigoMunic(MODO_ORV01);
         },
         "04"},
        {"procedimento",
         [&] {
             v->Proc = t("03010100720");
             v->ValidaProc(t("F"), MODO_ORV01);
         },
         "27"},
        {"procedimento consolidado",
         [&] {
             v->Proc = t("03010100720");
             v->ValidaProc(QString(), MODO_ORV01CONS);
         },
         "27"},
        {"modalidade",
         [&] {
             v->Proc = t("03010100720");
             v->DescModalidade = t("INTERNACAO");
             v->Modalidade = t("02");
             v->ValidaModalidade(MODO_ORV01);
         },
         ""},
        {"diagnostico principal",
         [&] {
             v->Proc = t("0301010072");
             v->DiagPri = t("O8000");
             v->ValidaDiagPri(t("F"), MODO_ORV01);
         },
         "30"},
        {"diagnostico secundario",
         [&] {
             v->DiagSec = t("O8000");
             v->ValidaDiagSec(t("F"), MODO_ORV01);
         },
         "32"},
        {"fonte",
         [&] {
             v->FonteRemu = t("100");
             v->ValidaFonteRemu(MODO_ORV01);
         },
         "35"},
        {"motivo da alta",
         [&] {
             v->TipoAlta = t("181");
             v->DtSai = t("15062024");
             v->Proc = t("0301010072");
             v->defineTipoLinha(QString());
             v->ValidaTipoAlta(MODO_ORV01);
         },
         "13"},
        {"operadora consolidada",
         [&] {
             v->FonteRemu = t("1");
             v->RegRso = t("1234567");
             v->ValidaRegRso(MODO_ORV01CONS);
         },
         "12"},
        {"operadora",
         [&] {
             v->FonteRemu = t("1");
             v->RegRso = t("1234567");
             v->CnpjOps.clear();
             v->ValidaRegRso(MODO_ORV01);
         },
         "12"},
        {"prontuario",
         [&] {
             v->Pront = t("12345678901234");
             v->ValidaPront(MODO_ORV01);
         },
         ""},
    };
    // The rule must answer with a code and not throw, whatever the width of the value.
    for (const auto& c : casos) {
        v->RegistraErro(t("anterior"));
        EXPECT_NO_THROW(c.regra()) << c.caso;
        EXPECT_EQ(codigo(*v), c.codigo) << c.caso;
    }

    // A seven-character competence or RSO finds no row while the exact values do, so the false
    // results come from the width alone.
    v->Compt = t("0520133");
    v->Proc = t("0301010072");
    v->FonteRemu = t("1");
    v->RegRso = t("123456");
    EXPECT_FALSE(v->ExisteConsolidado());
    v->Compt = t("052013");
    v->RegRso = t("1234567");
    EXPECT_FALSE(v->ExisteConsolidado());
    v->RegRso = t("123456");
    EXPECT_TRUE(v->ExisteConsolidado());
}

// Names each instance EmCorrida or SemCorrida after its parameter, so a failure shows which path
// broke.
INSTANTIATE_TEST_SUITE_P(PerguntandoAoBancoOuEmCorrida, RegrasNoBanco, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "EmCorrida" : "SemCorrida";
                         });

} // namespace
