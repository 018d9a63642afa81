/*
 * Holds the header and detail tables of the remittance file and builds detail lines from them. The
 * detail table is written in the newest layout. LayoutDetalhe derives, once each, the field lists
 * of the current layout and of layout 1.0.3 through NaVersao. MontaDetalhe writes a line in the
 * current layout and blanks the fields the record type does not fill. Static asserts check at
 * compile time the field counts, the contiguous positions and that the detalhe indexes name the
 * right fields.
 */
#include "validation/LayoutRemessa.h"

#include <iterator>

namespace remittance {

namespace {

// One-letter aliases keep the table columns aligned.
constexpr auto A = Preenchimento::Texto;
constexpr auto Z = Preenchimento::Zeros;
constexpr auto D = Preenchimento::Data;
constexpr auto M = Preenchimento::MesAno;
constexpr auto TIPO = Preenchimento::Constante;

// Header line: record type, establishment code, layout version, and the control code as a width-0
// last field taking the rest of the line.
constexpr CampoFixo CABECALHO[] = {
    // field        pos width fill  since before types descricao
    {"TIPO_REG", 1, 1, TIPO, 0, 0, nullptr, "\"1\""},
    {"TREG", 2, 7, A, 0, 0, nullptr, "código do estabelecimento"},
    {"VERSAO", 9, 7, A, 0, 0, nullptr, "\"%1\""}, // %1: the version written
    {"CD_CONTROLE", 16, 0, A, 0, 0, nullptr, "código de controle da remessa"},
};

// The detail line of the current layout. Types: the record types that fill the field
// ("2" internment, "4" ambulatory, "5" consolidated); since/before: TP_FREMU has width 2
// from layout 1.0.4 on, 1 before (every later field then starts one position earlier).
constexpr CampoFixo DETALHE[] = {
    // field             pos width fill since before types descricao
    {"TIPO_REG", 1, 1, TIPO, 0, 0, "245", "\"2\", \"4\" ou \"5\""},
    {"NOME_PAC", 2, 60, A, 0, 0, "24", "nome do paciente"},
    {"DS_LOGR", 62, 25, A, 0, 0, "24", "logradouro"},
    {"NUM_LOGR", 87, 5, A, 0, 0, "24", "número"},
    {"COMPL_LOGR", 92, 15, A, 0, 0, "24", "complemento"},
    {"COD_MUNIC", 107, 6, A, 0, 0, "24", "código do município (IBGE)"},
    {"DS_UF", 113, 2, A, 0, 0, "24", "UF"},
    {"CEP", 115, 8, A, 0, 0, "24", "CEP"},
    {"DT_NASC", 123, 8, D, 0, 0, "24", "data de nascimento"},
    {"SEXO", 131, 1, A, 0, 0, "24", "sexo (M, F ou I)"},
    {"KAV", 132, 15, A, 0, 0, "24", "cartão nacional de saúde"},
    {"PROC_REA", 147, 10, A, 0, 0, "245", "procedimento realizado"},
    {"DIAG_PRIN", 157, 4, A, 0, 0, "24", "diagnóstico principal (CID-10)"},
    {"DIAG_SEC", 161, 4, A, 0, 0, "24", "diagnóstico secundário (CID-10)"},
    {"DT_ATENDIMENTO", 165, 8, D, 0, 0, "24", "data da internação ou do atendimento"},
    {"DT_ALTA", 173, 8, D, 0, 0, "2", "data da alta (em branco no tipo 4)"},
    {"TP_ALTA", 181, 2, A, 0, 0, "2", "motivo da alta (em branco no tipo 4)"},
    {"TP_FREMU", 183, 2, A, NIVEL_LAYOUT_ATUAL, 1, "245", "fonte de remuneração"},
    {"DS_PROC", 185, 40, A, 0, 0, "24", "descrição do procedimento"},
    {"REG_RSO", 225, 6, A, 0, 0, "245", "registro da operadora"},
    {"CNPJ_OPER", 231, 14, A, 0, 0, "24", "CNPJ da operadora"},
    {"CO_BENEF", 245, 30, A, 0, 0, "24", "código do beneficiário"},
    {"NU_OBITO", 275, 11, A, 0, 0, "24", "declaração de óbito"},
    {"NU_NASC", 286, 1, Z, 0, 0, "245", "número de nascidos"},
    {"NU_DN1", 287, 11, Z, 0, 0, "245", "declarações de nascido vivo"},
    {"NU_DN2", 298, 11, Z, 0, 0, "245", nullptr},
    {"NU_DN3", 309, 11, Z, 0, 0, "245", nullptr},
    {"NU_DN4", 320, 11, Z, 0, 0, "245", nullptr},
    {"NU_DN5", 331, 11, Z, 0, 0, "245", nullptr},
    {"QT_UTI", 342, 3, A, 0, 0, "24", "diárias de UTI"},
    {"NU_PRONT", 345, 12, A, 0, 0, "24", "número do prontuário"},
    {"DT_CMPT", 357, 6, M, 0, 0, "245", "competência (mês da alta)"},
    {"QTD_ATENDIMENTO", 363, 6, Z, 0, 0, "245", "quantidade"},
    {"CO_MODALIDADE", 369, 2, A, 0, 0, "24", "\"01\" ambulatorial, \"02\" internação"},
    {"NU_VONN", 371, 20, A, 0, 0, "24", "número da guia VONN"},
};

// Adding or removing a table field without updating the matching QUANTIDADE_CAMPOS constant stops
// the build.
static_assert(std::size(CABECALHO) == cabecalho::QUANTIDADE_CAMPOS);
static_assert(std::size(DETALHE) == detalhe::QUANTIDADE_CAMPOS);
static_assert(Contiguo(CABECALHO));
static_assert(Contiguo(DETALHE));

// String equality in a constant expression, where std::strcmp cannot be used.
constexpr bool mesmoNome(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}
// The indexes of detalhe::Campo name the fields of the table.
static_assert(mesmoNome(DETALHE[detalhe::TP_FREMU].nome, "TP_FREMU"));
static_assert(mesmoNome(DETALHE[detalhe::NU_DN5].nome, "NU_DN5"));
static_assert(mesmoNome(DETALHE[detalhe::NU_VONN].nome, "NU_VONN"));

// Copies the per-version list into the fixed-size CamposDetalhe. The assertion holds because the
// only versioned field, TP_FREMU, had a width of 1 before, so no field is dropped and every index
// keeps its meaning.
CamposDetalhe naVersao(int nivel)
{
    const std::vector<CampoFixo> campos = NaVersao(DETALHE, nivel);
    Q_ASSERT(campos.size() == std::size(DETALHE));
    CamposDetalhe resultado{};
    std::copy(campos.begin(), campos.end(), resultado.begin());
    return resultado;
}

// A null list means every type; otherwise the type must be one of the list's characters. DT_ALTA
// lists only "2", so a type-4 line leaves it blank.
bool preenche(const CampoFixo& campo, QChar tipo)
{
    if (!campo.tipos)
        return true;
    for (const char* t = campo.tipos; *t; ++t) {
        if (tipo == QLatin1Char(*t))
            return true;
    }
    return false;
}

} // namespace

LayoutFixo LayoutCabecalho()
{
    return LayoutFixo(CABECALHO);
}

// Both lists are built on the first call and then kept. Any level other than NIVEL_LAYOUT_103 gets
// the current layout.
const CamposDetalhe& LayoutDetalhe(int nivel)
{
    static const CamposDetalhe atual = naVersao(NIVEL_LAYOUT_ATUAL);
    static const CamposDetalhe anterior = naVersao(NIVEL_LAYOUT_103);
    return nivel == NIVEL_LAYOUT_103 ? anterior : atual;
}

// Always writes the current layout. valores[i] is the value of the i-th field of DETALHE, the
// position the detalhe::Campo indexes name. A field the type does not fill becomes blanks of its
// width, which keeps the following fields in place.
QString MontaDetalhe(QChar tipo, const ValoresDetalhe& valores)
{
    const CamposDetalhe& campos = LayoutDetalhe(NIVEL_LAYOUT_ATUAL);
    QString linha;
    linha.reserve(LarguraLinha(campos));
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const CampoFixo& c = campos[i];
        linha +=
            preenche(c, tipo) ? FormataCampo(c, valores[i]) : QString(c.largura, QLatin1Char(' '));
    }
    return linha;
}

} // namespace remittance
