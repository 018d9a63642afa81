/*
 * Keeps each reference table the validation rules consult in memory, read by a fixed select the
 * first time a rule asks for it. Rows are grouped under their first selected column, with trailing
 * blanks dropped on both the stored key and the key asked for, so lookups match the way the
 * database compares texts. TabelasReferencia owns one IndiceReferencia per table and fills it
 * lazily through indice. The lookups linhas, contem and temValor then answer from that index
 * without further queries.
 */
#include "validation/TabelasReferencia.h"

#include "db/Query.h"

namespace {

// Trailing blanks do not take part in the database's comparison of texts.
QString semBrancosFinais(const QString& texto)
{
    // Walks back over trailing blanks only, so "AB  " gives n = 2 and "AB", while a text of blanks
    // alone gives the empty text.
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == QLatin1Char(' '))
        --n;
    return texto.left(n);
}

// One select per table: the key first, then what the rules read, in the order the
// comments of TabelasReferencia::Tabela give.
const char* const LEITURAS[TabelasReferencia::QUANTAS_TABELAS] = {
    "select CODIGO, SEXO, ERPS from DKPL050",
    "select CID10, RESTRSEXO, AGRAVO, DESCR from DKPL150",
    "select CO_PROCEDIMENTO from TB_RL_CID",
    "select CO_PROCEDIMENTO, CO_REGISTRO from TB_REGISTRO",
    "select CO_PROCEDIMENTO, CO_MODALIDADE from TB_MODALIDADE",
    "select CO_MODALIDADE from TB_DS_MODALIDADE",
    "select MN_IBGE from DORV400",
    "select COD_FONTE from DORV600",
    "select COD_ALTA, DT_CMPT_FIM from DORV700",
    "select CO_OPERADO from DORV900",
    "select NU_CNPJ from DORV900",
};

} // namespace

bool ChaveEmMemoria(const QString& valor)
{
    // An empty text passes the loop untouched and counts as answerable from memory.
    for (const QChar c : valor) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

int ComparaComoBanco(const QString& a, const QString& b)
{
    // Both sides are trimmed before the ordinal comparison, so "AB " against "AB" gives zero, and
    // "A" against "AB" gives a negative result because the shorter prefix comes first.
    return QStringView(semBrancosFinais(a)).compare(QStringView(semBrancosFinais(b)));
}

void IndiceReferencia::carrega(const db::Contexto& contexto, const QString& sql)
{
    db::Query q(contexto, sql);
    q.exec();
    const int colunas = q.columnCount();
    while (q.next()) {
        const QVariant chave = q.value(0);
        // Rows with a null key are dropped, since no comparison could ever find them.
        if (chave.isNull())
            continue;
        Linha linha;
        // Column 0 is the key and is not stored, so a four-column select such as the one for
        // DKPL150 leaves three values per row.
        linha.reserve(colunas - 1);
        for (int c = 1; c < colunas; ++c)
            linha.append(q.value(c));
        // Repeated keys append to the same group, keeping the order the select returned them in.
        m_linhas[semBrancosFinais(chave.toString())].append(std::move(linha));
    }
}

const QList<IndiceReferencia::Linha>& IndiceReferencia::linhas(const QString& chave) const
{
    // A function-local static gives a missing key a lasting empty list to reference.
    static const QList<Linha> nenhuma;
    const auto it = m_linhas.constFind(semBrancosFinais(chave));
    return it == m_linhas.cend() ? nenhuma : *it;
}

bool IndiceReferencia::temValor(const QString& chave,
                                std::initializer_list<const char*> valores) const
{
    const QList<Linha>& ls = linhas(chave);
    if (valores.size() == 0)
        return !ls.isEmpty();
    for (const Linha& l : ls) {
        // Rows with no other column, or with a null first value, can never match any of the
        // values.
        if (l.isEmpty() || l.first().isNull())
            continue;
        const QString v = semBrancosFinais(l.first().toString());
        for (const char* procurado : valores) {
            if (v == QLatin1String(procurado))
                return true;
        }
    }
    return false;
}

const IndiceReferencia& TabelasReferencia::indice(Tabela tabela)
{
    // A reference into the slot, so filling it here fills the array.
    std::unique_ptr<IndiceReferencia>& i = m_indices[tabela];
    if (!i) {
        auto novo = std::make_unique<IndiceReferencia>();
        // Loading into a local and storing it only after carrega returns leaves the slot empty
        // when reading throws, so the next call retries.
        novo->carrega(m_contexto, QString::fromLatin1(LEITURAS[tabela]));
        i = std::move(novo);
    }
    return *i;
}
