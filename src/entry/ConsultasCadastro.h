#pragma once

#include <QString>

#include <optional>

namespace db {
class Conexao;
}

// What the registration screens read besides their datasets.

// The base statements of the lookups the screens open with F2.
inline const QString CONSULTA_MUNICIPIOS = QStringLiteral("select * from DORV400");
inline const QString CONSULTA_PACIENTES = QStringLiteral("select Nome,Pront, KAV from DORV200");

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
