#pragma once

#include <QString>

#include <optional>

namespace db {
class Conexao;
}
class TDataModule1;

// What the registration screens read besides their datasets.

// The base statements of the lookups the screens open with F2.
inline const QString CONSULTA_MUNICIPIOS = QStringLiteral("select * from DORV400");
inline const QString CONSULTA_PACIENTES = QStringLiteral("select Nome,Pront, KAV from DORV200");
inline const QString CONSULTA_PACIENTES_ALTA = QStringLiteral("select Nome,Pront,KAV from DORV200");
inline const QString CONSULTA_MOTIVOS_ALTA = QStringLiteral("select * from DORV700");
inline const QString CONSULTA_CONSOLIDADOS =
    QStringLiteral("select DT_COMPETENCIA,CO_PROCEDIMENTO from TB_A_CONSOLIDADO");
// Only the procedures that may be reported as consolidated attendances (instrument "01");
// the statement ends in a condition, so the lookup's filter is joined with "And".
inline const QString CONSULTA_PROCEDIMENTOS_CONSOLIDADOS =
    QStringLiteral("SELECT CODIGO,DESCR,SEXO     FROM DKPL050 a,tb_registro b     WHERE      "
                   "a.codigo = b.co_procedimento AND     b.co_registro = '01'  ");
inline const QString CONSULTA_FONTES =
    QStringLiteral("select cast(cod_fonte as integer) as COD_FONTE, desc_fonte from DORV600");
inline const QString CONSULTA_OPERADORAS = QStringLiteral("Select * from DORV900");

// The discharge screen's list: the internments still open, those already discharged, or
// all of them, by chart number.
inline const QString ALTAS_EM_ABERTO =
    QStringLiteral("Select * from DORV300  WHERE  (DT_SAI IS NULL)  And (PRONT Like :Pront)");
inline const QString ALTAS_FINALIZADAS =
    QStringLiteral("Select * from DORV300  WHERE  (DT_SAI IS NOT NULL)  And (PRONT Like :Pront)");
inline const QString ALTAS_TODAS =
    QStringLiteral("Select * from DORV300  WHERE (PRONT Like :Pront)");

struct Municipio
{
    QString MN_IBGE;
    QString MN_UF;
    QString MN_NOME;
};

// The DORV400 row of a municipality code; nothing when the code has none.
std::optional<Municipio> LeMunicipio(db::Conexao& conexao, const QString& ibge);

// DORV200 already holds the chart number.
bool ProntuarioCadastrado(db::Conexao& conexao, const QString& pront);

// How many attendances (DORV300) the chart number has.
int ContaAtendimentos(db::Conexao& conexao, const QString& pront);

// NOME_HOSP of the establishment row; empty when none is registered.
QString NomeEstabelecimento(db::Conexao& conexao);

// COD_TREG of the establishment row; empty when none is registered.
QString CodigoEstabelecimento(db::Conexao& conexao);

// Sources "10" and "11" pay through the programmes 0914 and 0915: only an establishment
// that adhered to the programme may use them. True for every other source.
bool FonteAderida(TDataModule1& dados, const QString& fonte);
// What the clerk is told when FonteAderida refuses `fonte` (described as `descricao`).
QString MensagemFonteSemAdesao(const QString& fonte, const QString& descricao);

struct FonteRemuneracao
{
    QString COD_FONTE;
    QString DESC_FONTE;
};

// The DORV600 row of a source code, compared exactly; nothing when the code has none.
std::optional<FonteRemuneracao> LeFonte(db::Conexao& conexao, const QString& codigo);
