/*
 * Pins down the text, number, date and check-digit helpers that the field rules rest on, with one
 * table of inputs and expected results per helper. Each table loop prints the offending input when
 * it fails, so a broken row names itself. Two suites depend on outside state: the age suite fixes
 * today with a RelogioFixo for its own scope, and the shift suite asserts the shift constant
 * before it trusts its expected strings.
 */
#include "validation/ConstantesRemessa.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/Relogio.h"
#include "support/QtGtest.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The classes as the table pins them: 0 is empty; 1 is only blanks, a sign or a base prefix; 2 and
// 4 are a zero or a nonzero value behind leading blanks; 3 is a zero value; 5 is a nonzero
// integer; 6 is anything else. Decimal text must fit qint64, so 9223372036854775808 falls to 6.
// Hexadecimal takes at most 16 digits, so a 17th digit also falls to 6.
TEST(ClassificaTexto, ClassesComSinaisBrancosEHexadecimal)
{
    const struct
    {
        const char* texto;
        int classe;
    } casos[] = {
        {"", 0},
        {"   ", 1},
        {"-", 1},
        {"  +", 1},
        {"$", 1}, // a base prefix and nothing after it reads like a lone sign
        {" 0", 2},
        {"  -0", 2},
        {"0", 3},
        {"000", 3},
        {"-0", 3},
        {"$0", 3},
        {" 12", 4},
        {" x1F", 4},
        {"12", 5},
        {"-12", 5},
        {"+12", 5},
        {"$1F", 5},
        {"x1f", 5},
        {"0x10", 5},
        {"-$A", 5},
        {"9223372036854775807", 5},
        {"-9223372036854775808", 5},
        {"$FFFFFFFFFFFFFFFF", 5}, // 64 bits of hexadecimal: -1
        {"12 ", 6},
        {"1 2", 6},
        {"1A", 6},
        {"1.5", 6},
        {"- 1", 6},
        {"- ", 6},
        {"abc", 6},
        {"$G", 6},
        {"9223372036854775808", 6},
        {"-9223372036854775809", 6},
        {"99999999999999999999", 6},
        {"$10000000000000000", 6},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ClassificaTexto(t(c.texto)), c.classe) << '"' << c.texto << '"';
}

// LeInteiro gives no value for empty or decimal text, while ConverteInteiro reports bad text by
// throwing ErroConversao.
TEST(ClassificaTexto, LeInteiroDaOValorQueAClasseJulga)
{
    EXPECT_EQ(LeInteiro(t(" -12")), -12);
    EXPECT_EQ(LeInteiro(t("$FF")), 255);
    EXPECT_EQ(LeInteiro(t("-9223372036854775808")), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(LeInteiro(t("")).has_value());
    EXPECT_FALSE(LeInteiro(t("1.0")).has_value());
    EXPECT_THROW(ConverteInteiro(t("abc")), ErroConversao);
}

TEST(TextoSimples, RemoveExtraiDigitosRepete)
{
    EXPECT_EQ(RemoveEspacos(t(" A B  C ")), t("ABC"));
    EXPECT_EQ(ExtraiDigitos(t("12/05-2013 a9")), t("120520139"));
    EXPECT_TRUE(TodosDigitos(t("")));
    EXPECT_TRUE(TodosDigitos(t("0123456789")));
    EXPECT_FALSE(TodosDigitos(t("12 3")));
    EXPECT_FALSE(TodosDigitos(t("-1")));
    EXPECT_EQ(RepeteCaractere(QLatin1Char('*'), 3), t("***"));
    EXPECT_EQ(RepeteCaractere(QLatin1Char('*'), 255).size(), 255);
    EXPECT_EQ(RepeteCaractere(QLatin1Char('*'), 256), QString());
    EXPECT_EQ(RepeteCaractere(QLatin1Char('*'), -1), QString());
}

// The text is trimmed first, and the zeros go after a minus sign, which counts toward the width,
// so "-7" at width 3 becomes "-07". Longer values are not cut. Empty or blank text becomes zeros
// to the width, and width 0 gives empty text. Non-numeric text comes back unchanged.
TEST(CompletaZeros, LarguraSinalEVazio)
{
    const struct
    {
        const char* texto;
        int largura;
        const char* esperado;
    } casos[] = {
        {"7", 3, "007"},   {"-7", 3, "-07"},  {"1234", 3, "1234"}, {"-1234", 3, "-1234"},
        {"", 1, "0"},      {"   ", 1, "0"},   {" 12 ", 1, "12"},   {"abc", 1, "abc"},
        {" 5 ", 3, "005"}, {"", 6, "000000"}, {"-7", 1, "-7"},     {"-7", 2, "-7"},
        {"123", 3, "123"}, {"", 0, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CompletaZeros(t(c.texto), c.largura), t(c.esperado))
            << '"' << c.texto << "\" " << c.largura;
}

// Pads with spaces on the right or cuts from the right; width 0 gives a null QString.
TEST(AjustaTamanho, CompletaOuCorta)
{
    EXPECT_EQ(AjustaTamanho(t("ABC"), 5), t("ABC  "));
    EXPECT_EQ(AjustaTamanho(t("ABCDEF"), 3), t("ABC"));
    EXPECT_EQ(AjustaTamanho(t("ABC"), 3), t("ABC"));
    EXPECT_EQ(AjustaTamanho(t(""), 4), t("    "));
    EXPECT_EQ(AjustaTamanho(t("ABC"), 0), QString());
}

// Letters are uppercased, and each accented character of the listed set, ª and º included, becomes
// the wildcard _. The characters ñ and ü are outside that set and stay as typed, still lowercase.
TEST(PadraoPesquisa, MaiusculasEAcentosComoCuringa)
{
    EXPECT_EQ(PadraoPesquisa(t("joão da conceição")), t("JO_O DA CONCEI__O"));
    EXPECT_EQ(PadraoPesquisa(t("ÁGUA ñ ü 1º")), t("_GUA ñ ü 1_"));
    EXPECT_EQ(PadraoPesquisa(t("ªºÀÁÂÃÇÈÉÊÌÍÎÓÔÕÚàáâãçèéêìíîóôõú")), QString(32, QLatin1Char('_')));
}

// A letter is uppercased only when its capital is a single character that Windows-1252 holds, so
// ß, µ and ƒ stay as they are and the result is never longer than the input.
TEST(MaiusculasWin1252, CapitalsThatStayInTheCodePage)
{
    const struct
    {
        const char* texto;
        const char* maiusculas;
    } casos[] = {
        {"joão da conceição", "JOÃO DA CONCEIÇÃO"},
        {"ÿ š œ ž é ñ ü", "Ÿ Š Œ Ž É Ñ Ü"},
        // Capitals outside Windows-1252 or of two letters: the letter stays.
        {"µa ƒb ßc", "µA ƒB ßC"},
        {"1º ª ÷ × 9", "1º ª ÷ × 9"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MaiusculasWin1252(t(c.texto)), t(c.maiusculas)) << c.texto;
    // Never longer: a 60-character name still fits its column.
    EXPECT_EQ(MaiusculasWin1252(QString(60, QChar(0xDF))).size(), 60);

    // Every character the code page holds, and only those.
    QStringDecoder decodifica("windows-1252");
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(char(b));
    const QString codigos = decodifica.decode(todos);
    for (const QChar c : codigos)
        EXPECT_TRUE(CaractereWin1252(c)) << int(c.unicode());
    for (const char16_t c : {u'\u039C', u'\u0191', u'\u65E5', u'\uFFFD', u'\u0100'})
        EXPECT_FALSE(CaractereWin1252(QChar(c))) << unsigned(c);
}

// Only exactly fifteen digits with no blanks are accepted. The table covers a right and a wrong
// check digit, a check value of 10 in its written form, and provisional numbers starting with 7.
TEST(KavValido, AsDuasFamilias)
{
    const struct
    {
        const char* texto;
        bool valido;
    } casos[] = {
        {"123456789010000", true},   {"100000000000007", true},
        {"100000000000006", false}, // wrong check digit
        {"000000000000000", true},  // S = 0, D = 0
        {"100000000060018", true},  // D = 10: "001" and 8
        {"100000000060000", false}, // D = 10 written as "000" + ...
        {"100000000060017", false},  {"300000000000018", true},
        {"700000000000005", true}, // provisional: weighted sum multiple of 11
        {"700000000000004", false},  {"800000000000000", false},
        {" 123456789010000", false}, // a blank in front
        {"123456789010000 ", false}, // a blank behind
        {"12345678901000", false},   // fourteen digits
        {"1234567890100000", false}, // sixteen
        {"12345678901000A", false},  {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(KavValido(t(c.texto)), c.valido) << '"' << c.texto << '"';
}

// Dots, a slash and a dash are accepted. A letter or an inner blank throws ErroConversao instead
// of returning false.
TEST(CnpjValido, ComESemPontuacao)
{
    const struct
    {
        const char* texto;
        bool valido;
    } casos[] = {
        {"11222333000181", true},
        {"11.222.333/0001-81", true},
        {"11222333000182", false},
        {"11.222.333/0001-82", false},
        {"11222333000191", false},
        {"00", true},
        {"01", false},
        {"0", false},
        {"", false},
        {"00000000000000", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CnpjValido(t(c.texto)), c.valido) << '"' << c.texto << '"';
    EXPECT_THROW(CnpjValido(t("11222A33000181")), ErroConversao);
    EXPECT_THROW(CnpjValido(t("11 222333000181")), ErroConversao);
}

TEST(TregValido, DigitoModulo11DoCodigo)
{
    // Weights 765432 over 123456 give 7+12+15+16+15+12 = 77, remainder 0, digit 0. For 200000 the
    // sum is 14 and the remainder 3, and 11 − 3 gives 8. TregValido recomputes the seventh digit
    // this way and throws for a letter or for empty text.
    EXPECT_EQ(DigitoModulo11(t("123456"), 6, t("765432")), t("1234560"));
    EXPECT_EQ(DigitoModulo11(t("200000"), 6, t("765432")), t("2000008"));
    EXPECT_TRUE(TregValido(t("1234560")));
    EXPECT_TRUE(TregValido(t("2000008")));
    EXPECT_FALSE(TregValido(t("1234561")));
    EXPECT_FALSE(TregValido(t("0000000")));
    EXPECT_FALSE(TregValido(t("12345")));
    EXPECT_THROW(TregValido(t("12A4560")), ErroConversao);
    EXPECT_THROW(TregValido(t("")), ErroConversao);
    EXPECT_THROW(DigitoModulo11(t("12a456"), 6, t("765432")), ErroConversao);
}

// Each state owns its postcode ranges, checked at their edges, with AM split around the RR block
// and DF and GO interleaved. A seven-digit code reads as if it had a leading zero. An empty,
// lowercase or unknown state accepts any code. The code is converted before the state is looked
// at, so an empty or punctuated code throws even with no state.
TEST(CepCompativelUf, FaixasDasUfs)
{
    const struct
    {
        const char* uf;
        const char* cep;
        bool compativel;
    } casos[] = {
        {"SP", "1000000", true},   {"SP", "01000000", true},  {"SP", "999999", false},
        {"SP", "19999999", true},  {"SP", "20000000", false}, {"RJ", "20000000", true},
        {"AM", "69000000", true},  {"AM", "69299999", true},  {"AM", "69300000", false},
        {"AM", "69399999", false}, {"AM", "69400000", true},  {"AM", "69899999", true},
        {"AM", "69900000", false}, {"RR", "69300000", true},  {"RR", "69400000", false},
        {"AC", "69900000", true},  {"DF", "72799999", true},  {"DF", "72800000", false},
        {"GO", "72800000", true},  {"GO", "73000000", false}, {"DF", "73000000", true},
        {"DF", "73699999", true},  {"GO", "73700000", true},  {"GO", "76799999", true},
        {"RO", "76800000", true},  {"PA", "68899999", true},  {"AP", "68900000", true},
        {"RS", "99999999", true},  {"", "12", true},          {"sp", "20000000", true},
        {"XX", "1", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CepCompativelUf(t(c.uf), t(c.cep)), c.compativel) << c.uf << ' ' << c.cep;
    EXPECT_THROW(CepCompativelUf(t("SP"), t("")), ErroConversao);
    EXPECT_THROW(CepCompativelUf(t(""), t("01000-000")), ErroConversao);
}

// As the table pins it, days may run to 31 in any month and to 29 in February in any year, so
// 31042013 and 29022013 pass here although DataDeTexto below rejects them. Years before 1800,
// wrong lengths and letters fail.
TEST(DataTextoValida, FimDeMesEAno)
{
    const struct
    {
        const char* texto;
        bool valida;
    } casos[] = {
        {"31012013", true},  {"31042013", true},  {"29022013", true},  {"28022013", true},
        {"30022012", false}, {"31022012", false}, {"32012013", false}, {"00012013", false},
        {"01132013", false}, {"01002013", false}, {"01011800", true},  {"31121799", false},
        {"", false},         {"0101201", false},  {"0101", false},     {"AB012013", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DataTextoValida(t(c.texto)), c.valida) << c.texto;
}

// An age whose fraction, given in the comments to two places, reaches .96 counts as the next year:
// 4003 days is 10.95 and stays 10, while 4006 days is 10.96 and becomes 11. Dates in the future
// give 0.
TEST(IdadeEmAnos, FracaoDeNoventaESeisContaMaisUmAno)
{
    RelogioFixo relogio(QDate(2024, 6, 15));
    const QDate hoje = Relogio::hoje();
    EXPECT_EQ(IdadeEmAnos(hoje.addDays(-4003)), 10); // 10.95 years
    EXPECT_EQ(IdadeEmAnos(hoje.addDays(-4006)), 11); // 10.96
    EXPECT_EQ(IdadeEmAnos(hoje.addDays(-4007)), 11);
    EXPECT_EQ(IdadeEmAnos(hoje), 0);
    EXPECT_EQ(IdadeEmAnos(QDate(1892, 6, 15)), 131);
    EXPECT_EQ(IdadeEmAnos(QDate(1893, 6, 15)), 130);
    EXPECT_EQ(IdadeEmAnos(hoje.addDays(10)), 0);
}

// Each character code drops by 10: 'C' (67) becomes '9' (57), and '9' (57) becomes '/' (47). The
// assertion stops the test if the constant changes, since every expected string depends on it.
TEST(DeslocaCaracteres, BaixaCadaCodigoPeloDeslocamento)
{
    ASSERT_EQ(remittance::DESLOCAMENTO_CONTROLE, 10);
    EXPECT_EQ(DeslocaCaracteres(t("C0520133")), t("9&+(&'))"));
    EXPECT_EQ(DeslocaCaracteres(t("S9")), t("I/"));
    EXPECT_EQ(DeslocaCaracteres(QString()), QString());
}

// DataDeTexto reads ddmmyyyy into a real calendar date and throws ErroConversao for days the
// calendar lacks; TextoAnoMesDia reorders the same text as yyyymmdd.
TEST(DataDeTexto, DataRealOuFalhaDeConversao)
{
    EXPECT_EQ(DataDeTexto(t("29022012")), QDate(2012, 2, 29));
    EXPECT_EQ(TextoAnoMesDia(t("29022012")), t("20120229"));
    EXPECT_THROW(DataDeTexto(t("29022013")), ErroConversao);
    EXPECT_THROW(DataDeTexto(t("")), ErroConversao);
    EXPECT_THROW(DataDeTexto(t("31042013")), ErroConversao);
}

} // namespace
