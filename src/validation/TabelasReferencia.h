#pragma once

#include "db/Transaction.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

// Whether a value given to a reference question is answered from memory: a text of
// printable ASCII (blank to tilde) compares in memory exactly as the database compares it
// with a column of the tables (byte order, trailing blanks not counting). Anything else is
// still asked of the database, which decides how it converts.
bool ChaveEmMemoria(const QString& valor);

// The database's comparison of two texts: trailing blanks do not count, and of two texts
// that agree up to the end of one, that one comes first. Negative, zero or positive.
int ComparaComoBanco(const QString& a, const QString& b);

// One reference table read whole by one select and kept in memory: its rows grouped by the
// text of the first column selected (trailing blanks removed, as the database compares it;
// rows without one are left out, no comparison finds them), each group in the order the
// table gave its rows, holding the other columns selected.
class IndiceReferencia
{
public:
    using Linha = QList<QVariant>;

    void carrega(const db::Contexto& contexto, const QString& sql);

    // The rows of `chave`, empty when none.
    const QList<Linha>& linhas(const QString& chave) const;
    bool contem(const QString& chave) const { return !linhas(chave).isEmpty(); }
    // Whether a row of `chave` holds, in its first other column, one of `valores` (compared
    // as the database compares texts); with no values, whether `chave` has any row.
    bool temValor(const QString& chave, std::initializer_list<const char*> valores) const;

private:
    QHash<QString, QList<Linha>> m_linhas;
};

// The reference tables the validation rules consult during one run (an export, a
// validation-only run, an import): each read once, when a rule first needs it, and dropped
// with this object, so a table updated between runs is read again by the next one. The
// attendances, the patients and the consolidated rows of the month are never kept here.
class TabelasReferencia
{
public:
    enum Tabela
    {
        Procedimentos,        // DKPL050 by CODIGO: SEXO, ERPS
        Diagnosticos,         // DKPL150 by CID10: RESTRSEXO, AGRAVO, DESCR
        VinculosCid,          // TB_RL_CID by CO_PROCEDIMENTO
        Registros,            // TB_REGISTRO by CO_PROCEDIMENTO: CO_REGISTRO
        Modalidades,          // TB_MODALIDADE by CO_PROCEDIMENTO: CO_MODALIDADE
        DescricoesModalidade, // TB_DS_MODALIDADE by CO_MODALIDADE
        Municipios,           // DORV400 by MN_IBGE
        Fontes,               // DORV600 by COD_FONTE
        MotivosAlta,          // DORV700 by COD_ALTA: DT_CMPT_FIM
        OperadorasRegistro,   // DORV900 by CO_OPERADO
        OperadorasCnpj,       // DORV900 by NU_CNPJ
        QUANTAS_TABELAS
    };

    explicit TabelasReferencia(const db::Contexto& contexto)
        : m_contexto(contexto)
    {}

    // The table, read on first use (a failure to read it is thrown, and the next question
    // tries again).
    const IndiceReferencia& indice(Tabela tabela);

    // The establishment's TREG and the adhesions found, kept once read.
    std::optional<QString> treg;
    QHash<QString, bool> adesoes;

private:
    db::Contexto m_contexto;
    std::array<std::unique_ptr<IndiceReferencia>, QUANTAS_TABELAS> m_indices;
};
