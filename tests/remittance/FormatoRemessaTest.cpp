/*
 * Tests the fixed-width remittance format: the header and its control code, the record type chosen
 * from the modality, the 390-character individual and consolidated lines, the error-listing
 * blocks, and the reading and writing of the text file. Lines are built from a RegistroIndividual
 * and then read back field by field with campo. Each expected value therefore pins a field's
 * 1-based position, its width, and whether it is space-padded, zero-filled or cut. The file tests
 * compare raw bytes after GravaLinhas and GravaListagem. They also check that LeitorLinhas,
 * reading one line at a time, yields exactly what DecodificaLinhas yields for the whole buffer.
 */
#include "remittance/ArquivoTexto.h"
#include "remittance/FormatoRemessa.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace remittance;

namespace {

// Field at a 1-based position of the whole line.
QString campo(const QString& linha, int posicao, int largura)
{
    // QString::mid is 0-based, so position 1 maps to index 0; campo(l, 2, 60) is l.mid(1, 60). A
    // line shorter than expected gives a shorter result, which then fails the comparison.
    return linha.mid(posicao - 1, largura);
}

// Fills nearly every field but leaves DiagSec, DescProce, DocObito and NumNasc empty, so the line
// shows how empty text and empty numeric fields are written.
RegistroIndividual internacao()
{
    RegistroIndividual r;
    r.Nome = QStringLiteral("ANA");
    r.Logr = QStringLiteral("RUA DAS FLORES");
    r.Numero = QStringLiteral("12");
    r.Compl = QStringLiteral("AP 3");
    r.CodMunic = QStringLiteral("355030");
    r.Uf = QStringLiteral("SP");
    r.Cep = QStringLiteral("01001000");
    // A leap day, written ddMMyyyy at position 123 as "29021980".
    r.DtNasc = QDate(1980, 2, 29);
    r.Sexo = QStringLiteral("F");
    r.Kav = QStringLiteral("123456789012345");
    r.ProcRea = QStringLiteral("0411010034");
    r.DiagPri = QStringLiteral("O800");
    r.DiagSec = QString();
    r.DtInt = QDate(2013, 5, 28);
    r.DtSai = QDate(2013, 5, 31);
    r.TipoAlta = QStringLiteral("12");
    r.FonteRemu = QStringLiteral("10");
    r.DescProce = QString();
    r.RegOps = QStringLiteral("301337");
    r.CnpjOps = QStringLiteral("12345678000199");
    r.CodBen = QStringLiteral("BEN-1");
    r.DocObito = QString();
    r.NumNasc = QString();
    // Only the first of the five DocDN slots is set: it appears at 287 zero-filled to 11 digits,
    // and the other four appear as all zeros.
    r.DocDN[0] = QStringLiteral("123");
    r.DiasUti = QStringLiteral("5");
    r.Pront = QStringLiteral("A-77");
    r.NuQuantidade = QStringLiteral("1");
    r.CoModalidade = QStringLiteral("02");
    r.NuVonn = QStringLiteral("G1");
    return r;
}

} // namespace

// The expected codes are fixed strings; the flag and the competence both change the result, and
// the true form is one character longer.
TEST(FormatoRemessa, HeaderAndControlCodeForBothKinds)
{
    // The shifted codes pin the multipliers and the shift: the receiving side decodes them.
    EXPECT_EQ(CodigoControle(true, QStringLiteral("052013")), QStringLiteral("9&+(&')),*&/'"));
    EXPECT_EQ(CodigoControle(false, QStringLiteral("012013")), QStringLiteral("I&'(&')),&)/"));

    const QString com = CabecalhoRemessa(QStringLiteral("1234567"), QStringLiteral("052013"), true);
    EXPECT_EQ(com, QStringLiteral("112345671.0.4.59&+(&')),*&/'"));
    EXPECT_EQ(com.size(), 28);
    const QString sem =
        CabecalhoRemessa(QStringLiteral("1234567"), QStringLiteral("012013"), false);
    // With the flag false the control code has 12 characters, so 15 + 12 = 27.
    EXPECT_EQ(sem.size(), 27);
    // The version sits at positions 9 to 15 whichever flag is given.
    EXPECT_EQ(campo(sem, 9, 7), QStringLiteral("1.0.4.5"));
    // December of a large year still fits 64-bit arithmetic and the 13-character limit.
    EXPECT_EQ(CodigoControle(true, QStringLiteral("122099")).size(), 13);
}

TEST(FormatoRemessa, RecordTypeFromModality)
{
    // Modalities 01 and 05 give type "4", and so does "1" without its leading zero; 02 to 04 give
    // "2". Any other value, including empty, letters and a negative number, gives empty text.
    const struct
    {
        const char* modalidade;
        const char* tipo;
    } casos[] = {{"01", "4"}, {"05", "4"}, {"1", "4"}, {"02", "2"}, {"03", "2"}, {"04", "2"},
                 {"06", ""},  {"00", ""},  {"", ""},   {"AB", ""},  {"-2", ""}};
    // Streaming the modality names the failing case in the report.
    for (const auto& c : casos)
        EXPECT_EQ(TipoRegistro(QString::fromLatin1(c.modalidade)), QString::fromLatin1(c.tipo))
            << c.modalidade;
}

TEST(FormatoRemessa, InternmentLineFieldByField)
{
    // The internment line starts with type "2" at position 1.
    const QString l = LinhaIndividual(TIPO_INTERNACAO, internacao());
    // ASSERT rather than EXPECT, so a wrong length stops before campo reads fields past the end.
    ASSERT_EQ(l.size(), 390);
    // Text fields are left-aligned and space-padded, e.g. "12" in the 5-wide number at 87. Counted
    // fields are zero-filled on the left, e.g. quantity "1" as "000001" at 363. DiasUti "5" is
    // left-aligned in 3 as "5  ". The empty DocObito is 11 spaces at 275, the empty NumNasc is "0"
    // at 286, and the competence at 357 is the month and year of DtSai.
    const struct
    {
        int pos;
        int largura;
        const char* esperado;
    } casos[] = {
        {1, 1, "2"},
        {2, 60, "ANA                                                         "},
        {62, 25, "RUA DAS FLORES           "},
        {87, 5, "12   "},
        {92, 15, "AP 3           "},
        {107, 6, "355030"},
        {113, 2, "SP"},
        {115, 8, "01001000"},
        {123, 8, "29021980"},
        {131, 1, "F"},
        {132, 15, "123456789012345"},
        {147, 10, "0411010034"},
        {157, 4, "O800"},
        {161, 4, "    "},
        {165, 8, "28052013"},
        {173, 8, "31052013"},
        {181, 2, "12"},
        {183, 2, "10"},
        {185, 40, "                                        "},
        {225, 6, "301337"},
        {231, 14, "12345678000199"},
        {245, 30, "BEN-1                         "},
        {275, 11, "           "},
        {286, 1, "0"},
        {287, 11, "00000000123"},
        {298, 11, "00000000000"},
        {309, 11, "00000000000"},
        {320, 11, "00000000000"},
        {331, 11, "00000000000"},
        {342, 3, "5  "},
        {345, 12, "A-77        "},
        {357, 6, "052013"},
        {363, 6, "000001"},
        {369, 2, "02"},
        {371, 20, "G1                  "},
    };
    // Streaming the position names the mismatching field.
    for (const auto& c : casos)
        EXPECT_EQ(campo(l, c.pos, c.largura), QString::fromLatin1(c.esperado)) << c.pos;
}

TEST(FormatoRemessa, AmbulatoryLineBlanksDischargeAndCutsLongValues)
{
    // Starts from the internment and changes only what the ambulatory line treats differently.
    RegistroIndividual r = internacao();
    // 71 characters: only the first 60 'N' survive, the 'Z' is cut.
    r.Nome = QString(70, QLatin1Char('N')) + QStringLiteral("Z");
    r.CoModalidade = QStringLiteral("01");
    r.NuQuantidade = QStringLiteral("12");
    // A discharge in June makes June the competence, whatever the attendance holds.
    r.DtSai = QDate(2013, 6, 1);
    // TIPO_AMBULATORIAL gives type "4" at position 1 but the same 390-character layout.
    const QString l = LinhaIndividual(TIPO_AMBULATORIAL, r);
    ASSERT_EQ(l.size(), 390);
    EXPECT_EQ(campo(l, 1, 1), QStringLiteral("4"));
    EXPECT_EQ(campo(l, 2, 60), QString(60, QLatin1Char('N')));
    // The street begins at 62 right after the cut name, so the cut does not shift later fields.
    EXPECT_EQ(campo(l, 62, 1), QStringLiteral("R"));
    // Discharge date (173 to 180) and discharge type (181 to 182) are blank on an ambulatory line.
    EXPECT_EQ(campo(l, 173, 10), QString(10, QLatin1Char(' ')));
    // The source at 183 is still written.
    EXPECT_EQ(campo(l, 183, 2), QStringLiteral("10"));
    // The competence still comes from DtSai: 01/06/2013 gives "062013", though the discharge date
    // itself is blanked.
    EXPECT_EQ(campo(l, 357, 6), QStringLiteral("062013"));
    // Quantity "12" zero-filled to 6 digits.
    EXPECT_EQ(campo(l, 363, 6), QStringLiteral("000012"));
}

TEST(FormatoRemessa, ConsolidatedLine)
{
    // Procedure, competence, quantity, source and operator registry, in that order.
    const QString l =
        LinhaConsolidado({QStringLiteral("0301010072"), QStringLiteral("052013"),
                          QStringLiteral("35"), QStringLiteral("1"), QStringLiteral("301337")});
    ASSERT_EQ(l.size(), 390);
    // 56 zeros at positions 286 to 341, the same span the individual line uses for the birth
    // counter (1) and the five certificates (5 × 11).
    const QString zeros = QStringLiteral("0") + QString(55, QLatin1Char('0'));
    // Offsets traced: type 1, blanks to 146, procedure 147–156, blanks to 182, source "1 "
    // 183–184, blanks to 224, registry 225–230, blanks to 285, zeros to 341, blanks to 356,
    // competence and 6-digit quantity 357–368, blanks to 390.
    const QString esperado = QStringLiteral("5") + QString(145, QLatin1Char(' '))
                             + QStringLiteral("0301010072") + QString(26, QLatin1Char(' '))
                             + QStringLiteral("1 ") + QString(40, QLatin1Char(' '))
                             + QStringLiteral("301337") + QString(55, QLatin1Char(' ')) + zeros
                             + QString(15, QLatin1Char(' ')) + QStringLiteral("052013000035")
                             + QString(22, QLatin1Char(' '));
    EXPECT_EQ(l, esperado);
}

TEST(FormatoRemessa, AgrLinesAndErrorBlocks)
{
    // Four spaces of indent, then 80 asterisks.
    const QString sep = QStringLiteral("    ") + QString(80, QLatin1Char('*'));
    EXPECT_EQ(LinhaSeparadora(), sep);
    // Six spaces, the name, the date as ddMMyyyy and the text, then an empty line, the separator
    // and another empty line.
    EXPECT_EQ(
        LinhasAgr(QStringLiteral("JOSÉ"), QDate(2013, 5, 2), QStringLiteral("DENGUE")),
        (QStringList{QStringLiteral("      JOSÉ 02052013 DENGUE"), QString(), sep, QString()}));
    // An individual block is the title, "code - name", the message and the extra line, each after
    // four spaces, with the separator last. The extra line is given already indented and is kept
    // as passed.
    EXPECT_EQ(BlocoErroIndividual(TITULO_INDIVIDUAIS_2, QStringLiteral("77"), QStringLiteral("ANA"),
                                  QStringLiteral("Falhou"), QStringLiteral("    Reg.Rso: 9")),
              (QStringList{QStringLiteral("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS  "),
                           QStringLiteral("    77 - ANA"), QStringLiteral("    Falhou"),
                           QStringLiteral("    Reg.Rso: 9"), sep}));
    // Without the extra line the block has four lines. This title has one trailing space where
    // TITULO_INDIVIDUAIS_2 has two.
    EXPECT_EQ(BlocoErroIndividual(TITULO_PACIENTES, QStringLiteral("77"), QStringLiteral("ANA"),
                                  QStringLiteral("Falhou")),
              (QStringList{QStringLiteral("    CADASTRO DE PACIENTES "),
                           QStringLiteral("    77 - ANA"), QStringLiteral("    Falhou"), sep}));
    // A consolidated block puts the extra line before the message and ends without a separator.
    EXPECT_EQ(BlocoErroConsolidado(QStringLiteral("0301"), QStringLiteral("Falhou"),
                                   QStringLiteral("    12")),
              (QStringList{QStringLiteral("    CADASTRO DE ATENDIMENTOS CONSOLIDADOS"),
                           QStringLiteral("    0301"), QStringLiteral("    12"),
                           QStringLiteral("    Falhou")}));
}

TEST(FormatoRemessa, FileIsWindows1252WithCrLfAfterEveryLine)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("X.RVA"));
    // Each line, the last included, is followed by CR LF.
    GravaLinhas(caminho, {QStringLiteral("1AÇÃO"), QStringLiteral("3")});
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Ç and Ã are each written as one Windows-1252 byte.
    EXPECT_EQ(f.readAll(), QByteArray("1A\xC7\xC3O\r\n3\r\n"));
    // Reading decodes the same code page and drops the CR LF endings.
    EXPECT_EQ(LeLinhas(caminho), (QStringList{QStringLiteral("1AÇÃO"), QStringLiteral("3")}));
    // A character outside the code page is refused, not replaced; the file stays as it was.
    EXPECT_THROW(GravaLinhas(caminho, {QStringLiteral("日本")}), std::runtime_error);
    // After the refused write the earlier content reads back unchanged.
    EXPECT_EQ(LeLinhas(caminho), (QStringList{QStringLiteral("1AÇÃO"), QStringLiteral("3")}));
    // It holds patient data: its owner only.
    EXPECT_EQ(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The error listing writes what the code page cannot hold as "?", never failing on it.
    const QString listagem = pasta.filePath(QStringLiteral("erros.txt"));
    // Greek and CJK letters become "?" one for one, while É and µ, which the code page holds, keep
    // their bytes. The empty string still gets its CR LF.
    GravaListagem(listagem, {QStringLiteral("    P1 - JOSÉ ΜΑΡΙΑ 日本 µ"), QString()});
    QFile l(listagem);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    EXPECT_EQ(l.readAll(), QByteArray("    P1 - JOS\xC9 ????? ?? \xB5\r\n\r\n"));
}

// The import reads its file one line at a time: the same lines as the whole file decoded,
// whatever ends them, a CR LF split between two reads included, and the same count.
TEST(FormatoRemessa, LinesReadOneAtATimeAreTheWholeFilesLines)
{
    const QByteArray longa(65535, 'x'); // its CR is the last byte of the first read
    // The cases cover no bytes, a last line without an ending, lone CR, lone LF, mixed endings,
    // empty lines, high bytes, and a CR LF or lone CR falling on a read boundary.
    const QByteArray casos[] = {
        "",
        "a",
        "a\r\nb",
        "a\r\nb\r\n",
        "a\rb\nc\r\n",
        "\r\r\n\n",
        "\n",
        "1A\xC7\xC3O=\r\n\x80\xFF",
        longa + "\r\n" + "y",
        longa + "\r" + "y",
        longa + "x\r\n",
        QByteArray(200000, 'z') + "\n\n",
    };
    for (const QByteArray& bytes : casos) {
        // The whole-buffer decoding is the reference that both the count and the line-by-line
        // reading must match.
        const QStringList esperadas = DecodificaLinhas(bytes);
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // conta consumes the device, hence the seek(0) before the reader uses the same buffer.
        EXPECT_EQ(LeitorLinhas::conta(buffer), esperadas.size()) << bytes.left(20).toStdString();
        buffer.seek(0);
        LeitorLinhas leitor(buffer);
        QStringList lidas;
        // proxima returns an empty optional once the data is exhausted, which ends the loop.
        while (const std::optional<QString> l = leitor.proxima())
            lidas.append(*l);
        EXPECT_EQ(lidas, esperadas) << bytes.left(20).toStdString();
    }
}
