#pragma once

#include "validation/LayoutFixo.h"

#include <QChar>

#include <array>

// The lines of the remittance file, each described once (LayoutRemessa.cpp): the header
// and the detail line of types "2" (internment), "4" (ambulatory) and "5" (consolidated)
// in the current layout and in the 1.0.3 layout the import still reads. The writer
// (FormatoRemessa), the reader (TValidaCampos::CarregaLinha), the import and the help
// window take positions and widths from here.
namespace remittance {

// The layout level of a file: the first, third and fifth characters of the header's
// VERSAO read as a number. 103 is the 1.0.3 layout; anything above reads as the current one.
inline constexpr int NIVEL_LAYOUT_103 = 103;
inline constexpr int NIVEL_LAYOUT_ATUAL = 104;

namespace cabecalho {
enum Campo
{
    TIPO_REG,
    TREG,
    VERSAO,
    CD_CONTROLE, // 12 or 13 characters: the rest of the line
    QUANTIDADE_CAMPOS,
};
} // namespace cabecalho

namespace detalhe {
enum Campo
{
    TIPO_REG,
    NOME_PAC,
    DS_LOGR,
    NUM_LOGR,
    COMPL_LOGR,
    COD_MUNIC,
    DS_UF,
    CEP,
    DT_NASC,
    SEXO,
    KAV,
    PROC_REA,
    DIAG_PRIN,
    DIAG_SEC,
    DT_ATENDIMENTO,
    DT_ALTA,
    TP_ALTA,
    TP_FREMU,
    DS_PROC,
    REG_RSO,
    CNPJ_OPER,
    CO_BENEF,
    NU_OBITO,
    NU_NASC,
    NU_DN1,
    NU_DN2,
    NU_DN3,
    NU_DN4,
    NU_DN5,
    QT_UTI,
    NU_PRONT,
    DT_CMPT,
    QTD_ATENDIMENTO,
    CO_MODALIDADE,
    NU_VONN,
    QUANTIDADE_CAMPOS,
};
} // namespace detalhe

using CamposDetalhe = std::array<CampoFixo, detalhe::QUANTIDADE_CAMPOS>;
using ValoresDetalhe = std::array<QVariant, detalhe::QUANTIDADE_CAMPOS>;

// The header: type "1", TREG, VERSAO, control code.
LayoutFixo LayoutCabecalho();

// The detail line of a layout level (positions for that level), indexed by detalhe::Campo:
// 103 gives the 1.0.3 layout, any higher level the current one.
const CamposDetalhe& LayoutDetalhe(int nivel);

// The detail line of a record type in the current layout from its values indexed by
// detalhe::Campo: each field the type fills is formatted by its fill code, the others are
// blanks. A missing value is an empty text (all zeros in a "Z" field) or no date.
QString MontaDetalhe(QChar tipo, const ValoresDetalhe& valores);

} // namespace remittance
