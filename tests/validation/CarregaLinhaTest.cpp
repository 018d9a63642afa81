/*
 * Tests TValidaCampos::CarregaLinha, which reads a remittance detail line at fixed positions.
 * LinhaRemessa places each field at its position in the whole line and hands the loader everything
 * after the first character. linhaCompleta fills every field in either layout, and confereCompleto
 * checks the values read back: uppercased, and in some fields with the spaces removed. The other
 * tests cover the version cut-offs, the record type given as the third argument, lines shorter
 * than the layout, and text that fails conversion.
 */
#include "validation/ErroConversao.h"
#include "validation/TValidaCampos.h"
#include "support/QtGtest.h"

#include <gtest/gtest.h>

namespace {

// A remittance detail line built field by field at the positions of the whole line; the
// loader receives it without its first character.
class LinhaRemessa
{
public:
    // Filled with spaces, so any position left unset reads as blank.
    explicit LinhaRemessa(int tamanho)
        : m_linha(tamanho, QLatin1Char(' '))
    {}
    LinhaRemessa& poe(int posicao, const char* valor)
    {
        const QString v = QString::fromUtf8(valor);
        // Positions count from 1: poe(2, "ana") overwrites indexes 1 to 3 and leaves the length
        // unchanged.
        m_linha.replace(posicao - 1, v.size(), v);
        return *this;
    }
    // Drops position 1, the type, so a 390-character line reaches the loader as 389 characters, as
    // the first test asserts.
    QString semTipo() const { return m_linha.mid(1); }

private:
    QString m_linha;
};

// The same record in both layouts: from the source on, the 1.0.3 fields start one
// position earlier and the source has one character.
LinhaRemessa linhaCompleta(bool anterior)
{
    // d moves every field from the source on one position to the left in the older layout.
    const int d = anterior ? 1 : 0;
    LinhaRemessa l(anterior ? 389 : 390);
    l.poe(1, "2")
        .poe(2, "maria da silva")
        .poe(62, "rua das flores")
        .poe(87, " 1 2 ")
        .poe(92, "apto 3")
        .poe(107, "355030")
        .poe(113, "sp")
        .poe(115, "01000000")
        .poe(123, "01021980")
        .poe(131, "f")
        .poe(132, "123456789010000")
        .poe(147, "0411010034")
        .poe(157, "O800")
        .poe(161, "Z370")
        .poe(165, "10062024")
        .poe(173, "12062024")
        .poe(181, "61");
    if (anterior)
        l.poe(183, "9");
    else
        l.poe(183, "10");
    // Example: the description starts at 185 in the current layout and at 184 in the older one.
    l.poe(185 - d, "proc fora da tabela")
        .poe(225 - d, "123456")
        .poe(231 - d, "11222333000181")
        .poe(245 - d, "BEN 77")
        .poe(275 - d, "00000000000")
        .poe(286 - d, "1")
        .poe(287 - d, "00000000123")
        .poe(298 - d, "00000000000")
        .poe(309 - d, "00000000000")
        .poe(320 - d, "00000000000")
        .poe(331 - d, "00000000009")
        .poe(342 - d, "5")
        .poe(345 - d, " AB 12 ")
        .poe(357 - d, "999999")
        .poe(363 - d, "000001")
        .poe(369 - d, "02")
        .poe(371 - d, "VONN-1              ");
    return l;
}

void confereCompleto(const TValidaCampos& v, const char* fonte)
{
    // The text was written in lower case and is read back in upper case.
    EXPECT_EQ(v.Nome, t("MARIA DA SILVA"));
    EXPECT_EQ(v.Logradoro, t("RUA DAS FLORES"));
    // " 1 2 " comes back as "12", and " AB 12 " below as "AB12": spaces inside these fields are
    // removed. The trailing spaces of the guide are also removed.
    EXPECT_EQ(v.Numero, t("12"));
    EXPECT_EQ(v.Complemento, t("APTO 3"));
    EXPECT_EQ(v.CodigoMunic, t("355030"));
    EXPECT_EQ(v.Uf, t("SP"));
    EXPECT_EQ(v.Cep, t("01000000"));
    EXPECT_EQ(v.DtNasc, t("01021980"));
    EXPECT_EQ(v.Sexo, t("F"));
    EXPECT_EQ(v.Kav, t("123456789010000"));
    EXPECT_EQ(v.Proc, t("0411010034"));
    EXPECT_EQ(v.DiagPri, t("O800"));
    EXPECT_EQ(v.DiagSec, t("Z370"));
    EXPECT_EQ(v.DtInt, t("10062024"));
    EXPECT_EQ(v.DtSai, t("12062024"));
    EXPECT_EQ(v.TipoAlta, t("61"));
    EXPECT_EQ(v.FonteRemu, t(fonte));
    EXPECT_EQ(v.DescProc, t("PROC FORA DA TABELA"));
    EXPECT_EQ(v.RegRso, t("123456"));
    EXPECT_EQ(v.CnpjOps, t("11222333000181"));
    EXPECT_EQ(v.CodBen, t("BEN 77"));
    EXPECT_EQ(v.DocObito, t("00000000000"));
    EXPECT_EQ(v.NumNasc, t("1"));
    EXPECT_EQ(v.DocDN1, t("00000000123"));
    EXPECT_EQ(v.DocDN2, t("00000000000"));
    EXPECT_EQ(v.DocDN5, t("00000000009"));
    EXPECT_EQ(v.DiasUti, t("5"));
    EXPECT_EQ(v.Pront, t("AB12"));
    EXPECT_EQ(v.Compt, t("062024")); // the discharge month, not the file's competence
    EXPECT_EQ(v.Quantidade, t("1"));
    EXPECT_EQ(v.Modalidade, t("02"));
    EXPECT_EQ(v.GuiaVonn, t("VONN-1"));
}

TEST(CarregaLinha, LayoutAtualDe390Caracteres)
{
    TValidaCampos v;
    const QString linha = linhaCompleta(false).semTipo();
    ASSERT_EQ(linha.size(), 389);
    v.CarregaLinha(linha, t("1.0.4.5"), t("2"));
    confereCompleto(v, "10");
    // Linha keeps the line exactly as it was passed.
    EXPECT_EQ(v.Linha, linha);
}

TEST(CarregaLinha, Layout103De389Caracteres)
{
    TValidaCampos v;
    const QString linha = linhaCompleta(true).semTipo();
    ASSERT_EQ(linha.size(), 388);
    v.CarregaLinha(linha, t("1.0.3.0"), t("4"));
    confereCompleto(v, "9");
}

TEST(CarregaLinha, VersaoAcimaDe103LeOLayoutAtual)
{
    TValidaCampos v;
    // A version above 1.0.3 also reads the current layout.
    v.CarregaLinha(linhaCompleta(false).semTipo(), t("1.0.5.0"), t("2"));
    EXPECT_EQ(v.FonteRemu, t("10"));
    EXPECT_EQ(v.GuiaVonn, t("VONN-1"));
}

TEST(CarregaLinha, VersaoAte102NaoCarregaNada)
{
    TValidaCampos v;
    v.Nome = t("ANTES");
    v.Linha = t("anterior");
    v.CarregaLinha(linhaCompleta(false).semTipo(), t("1.0.2.9"), t("2"));
    EXPECT_EQ(v.Nome, t("ANTES"));
    EXPECT_EQ(v.Linha, t("anterior"));
    EXPECT_EQ(v.Proc, QString());
}

TEST(CarregaLinha, ConsolidadoCarregaSoSeusCampos)
{
    // The same record in both layouts, with the fields after the source shifted by d.
    for (const bool anterior : {false, true}) {
        const int d = anterior ? 1 : 0;
        LinhaRemessa l(anterior ? 389 : 390);
        l.poe(1, "5")
            .poe(147, "0301010072")
            .poe(183, anterior ? "2" : "12")
            .poe(225 - d, "654321")
            .poe(357 - d, "052013")
            .poe(363 - d, "000150");
        TValidaCampos v;
        v.Nome = t("FICA");
        v.DtSai = t("01012000");
        // Type "5" loads only the fields set here; Nome and DtSai keep their earlier values.
        v.CarregaLinha(l.semTipo(), anterior ? t("1.0.3.0") : t("1.0.4.5"), t("5"));
        EXPECT_EQ(v.Proc, t("0301010072"));
        EXPECT_EQ(v.FonteRemu, anterior ? t("2") : t("12"));
        EXPECT_EQ(v.RegRso, t("654321"));
        EXPECT_EQ(v.Compt, t("052013"));
        EXPECT_EQ(v.Quantidade, t("150"));
        EXPECT_EQ(v.Nome, t("FICA"));
        EXPECT_EQ(v.DtSai, t("01012000"));
    }
}

TEST(CarregaLinha, OutrosTiposSoGuardamALinha)
{
    TValidaCampos v;
    // Type "3" only stores the line, even a text far shorter than any layout.
    v.CarregaLinha(t("qualquer coisa"), t("1.0.4.5"), t("3"));
    EXPECT_EQ(v.Linha, t("qualquer coisa"));
    EXPECT_EQ(v.Nome, QString());
}

TEST(CarregaLinha, LinhaCurtaLeVazioOndeFalta)
{
    // The 200-character line reaches the loader as 199 characters.
    LinhaRemessa l(200); // ends inside the procedure description
    l.poe(1, "4").poe(2, "JOSE").poe(147, "0301010072").poe(165, "10062024").poe(183, "2");
    TValidaCampos v;
    v.Pront = t("VELHO");
    // The quantity is missing, so the line cannot be taken: a conversion failure.
    EXPECT_THROW(v.CarregaLinha(l.semTipo(), t("1.0.4.5"), t("4")), ErroConversao);
    // Fields read before the failure stay set; the quantity is only reached later.
    EXPECT_EQ(v.Nome, t("JOSE"));
    EXPECT_EQ(v.Proc, t("0301010072"));
    EXPECT_EQ(v.FonteRemu, t("2"));
    // Blank or missing fields come back empty and overwrite earlier values, such as Pront's
    // "VELHO", while a blank DiasUti reads as "0".
    EXPECT_EQ(v.DtSai, QString());
    EXPECT_EQ(v.RegRso, QString());
    EXPECT_EQ(v.Pront, QString());
    EXPECT_EQ(v.DiasUti, t("0"));
    EXPECT_EQ(v.Compt, QString());
}

TEST(CarregaLinha, LinhaCurtaComQuantidadeCarrega)
{
    // The quantity at 363 still fits inside 368 characters; the modality at 369 does not, so its
    // earlier "01" is cleared.
    LinhaRemessa l(368); // up to the quantity; modality and guide are missing
    l.poe(1, "2").poe(2, "ANA").poe(363, "1");
    TValidaCampos v;
    v.Modalidade = t("01");
    v.CarregaLinha(l.semTipo(), t("1.0.4.5"), t("2"));
    EXPECT_EQ(v.Nome, t("ANA"));
    EXPECT_EQ(v.Quantidade, t("1"));
    EXPECT_EQ(v.Modalidade, QString());
    EXPECT_EQ(v.GuiaVonn, QString());
}

TEST(CarregaLinha, FalhasDeConversao)
{
    TValidaCampos v;
    LinhaRemessa l(390);
    // "12A" in the quantity field is not a number.
    l.poe(1, "2").poe(363, "12A");
    EXPECT_THROW(v.CarregaLinha(l.semTipo(), t("1.0.4.5"), t("2")), ErroConversao);
    // A version that is not numeric, and an empty version, throw as well.
    EXPECT_THROW(v.CarregaLinha(l.semTipo(), t("A.B.C"), t("2")), ErroConversao);
    EXPECT_THROW(v.CarregaLinha(l.semTipo(), QString(), t("2")), ErroConversao);
}

} // namespace
