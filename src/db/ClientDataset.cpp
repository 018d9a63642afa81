/*
 * Implements the cached dataset. abre() runs the statement with its bound parameters and copies
 * every row into Linha objects that hold both current and as-read values, so browsing, editing,
 * sorting and searching all work in memory. Edits change only the cache and mark each row's
 * status, and deleted rows move to a separate list. aplica() turns both into UPDATE, INSERT and
 * DELETE statements matched on the as-read values, inside one transaction or savepoint. Calculated
 * and lookup columns sit after the data columns in each row and are filled only when read. Mudanca
 * brackets changes to the set or order of rows so views get one pair of signals, and the lazy
 * per-column search indexes are dropped after such changes.
 */
#include "db/ClientDataset.h"

#include "db/Conexao.h"
#include "db/Transaction.h"

#include <QDateTime>

#include <algorithm>

namespace db {

namespace {

// The kind of statement aplicaLinha builds for a row; it is passed as an int.
enum Modo
{
    Excluir,
    Alterar,
    Incluir
};

bool ehData(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

bool ehNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

// A QDate counts as midnight of that day, so a date and a date-time at 00:00 on the same day
// compare equal.
QDateTime comoDataHora(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

// Order of two column values: NULL first, then by the values' own kind.
int compara(const QVariant& a, const QVariant& b, bool semCaixa = false)
{
    // Two NULLs are equal and a NULL sorts before any value, e.g. compara(NULL, 5) is -1.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (ehData(a) && ehData(b)) {
        const QDateTime x = comoDataHora(a);
        const QDateTime y = comoDataHora(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Numbers of different types compare by value as double, so int 2 equals double 2.0.
    if (ehNumero(a) && ehNumero(b)) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // semCaixa only ignores case. Otherwise the locale's order is used, which also covers mixed
    // kinds such as a number against text.
    if (semCaixa)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return QString::localeAwareCompare(a.toString(), b.toString());
}

// Decides whether a column was changed, for aplicaLinha. Text only equals text: the string "1"
// against the integer 1 counts as different, although compara would call them equal.
bool iguais(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.typeId() == b.typeId() && a.toString() == b.toString();
    return compara(a, b) == 0;
}

} // namespace

// One cached row. status tells aplica() which statement the row needs, and calculada tells whether
// its calculated slots are current.
struct ClientDataset::Linha
{
    enum Status
    {
        Inalterada,
        Modificada,
        Inserida
    };
    QVariantList valores;   // every field; calculated ones filled on demand
    QVariantList originais; // data fields as read
    Status status = Inalterada;
    bool calculada = false;
};

// Brackets a change of the rows (open, close, insert, delete, order) so that a view
// resets once, whatever nests inside.
class ClientDataset::Mudanca
{
public:
    explicit Mudanca(ClientDataset& ds)
        : m_ds(ds)
    {
        // The counter silences nested brackets: only the outermost emits antesDeMudar, and mudou
        // comes when it ends, also when the block is left by an exception.
        if (m_ds.m_mudancas++ == 0)
            Q_EMIT m_ds.antesDeMudar();
    }
    ~Mudanca()
    {
        if (--m_ds.m_mudancas == 0)
            Q_EMIT m_ds.mudou();
    }
    Mudanca(const Mudanca&) = delete;
    Mudanca& operator=(const Mudanca&) = delete;

private:
    ClientDataset& m_ds;
};

ClientDataset::ClientDataset(const QString& nome, Conexao& conexao, QObject* parent)
    : QObject(parent)
    , m_nome(nome)
    , m_conexao(conexao)
{
    setObjectName(nome);
}

ClientDataset::~ClientDataset() = default;

void ClientDataset::setSql(const QString& sql)
{
    // An open dataset is closed first, which drops its rows and any pending changes.
    if (ativo())
        fecha();
    m_sql = sql;
    constroiParametros();
}

void ClientDataset::setSql(const QStringList& linhas)
{
    setSql(linhas.join(QStringLiteral("\r\n")));
}

// Each name found by traduzParametros is kept once, case ignored, and the first spelling wins. A
// name known before keeps its earlier spelling, type and size, but every value is reset, so
// parameters must be set again after setSql.
void ClientDataset::constroiParametros()
{
    QStringList nomes;
    traduzParametros(m_sql, nomes);
    QList<Parametro> novos;
    for (const QString& nome : std::as_const(nomes)) {
        const bool repetido = std::any_of(novos.cbegin(), novos.cend(), [&](const Parametro& p) {
            return p.nome.compare(nome, Qt::CaseInsensitive) == 0;
        });
        if (repetido)
            continue;
        Parametro p;
        p.nome = nome;
        for (const Parametro& antigo : std::as_const(m_parametros)) {
            if (antigo.nome.compare(nome, Qt::CaseInsensitive) == 0) {
                p.nome = antigo.nome;
                p.tipo = antigo.tipo;
                p.tamanho = antigo.tamanho;
            }
        }
        novos.append(p);
    }
    m_parametros = novos;
}

void ClientDataset::declaraParametro(const QString& nome, TipoParametro tipo, int tamanho)
{
    for (Parametro& p : m_parametros) {
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            p.nome = nome;
            p.tipo = tipo;
            p.tamanho = tamanho;
            return;
        }
    }
    // A name the statement does not use is still kept; bindParametros binds only the names the
    // query asks for.
    m_parametros.append({nome, tipo, tamanho, QVariant()});
}

void ClientDataset::setParametro(const QString& nome, const QVariant& valor)
{
    for (Parametro& p : m_parametros) {
        if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            p.valor = valor;
            return;
        }
    }
    m_parametros.append({nome, TipoParametro::Texto, 0, valor});
}

void ClientDataset::setParametro(int indice, const QVariant& valor)
{
    if (indice < 0 || indice >= m_parametros.size())
        throw DbError(QStringLiteral("%1: parâmetro %2 não existe").arg(m_nome).arg(indice + 1));
    m_parametros[indice].valor = valor;
}

// Each name the query uses gets the value of the parameter with that name, case ignored, or NULL
// when none is declared. An integer parameter given as text is converted, e.g. " 42 " binds 42,
// while "4a" throws before the statement runs.
void ClientDataset::bindParametros(Query& q) const
{
    const QStringList nomes = q.nomesParametros();
    for (const QString& nome : nomes) {
        QVariant valor;
        for (const Parametro& p : m_parametros) {
            if (p.nome.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            valor = p.valor;
            if (p.tipo == TipoParametro::Inteiro && !valor.isNull() && !ehNumero(valor)) {
                bool ok = false;
                const qint64 n = valor.toString().trimmed().toLongLong(&ok);
                if (!ok)
                    throw DbError(QStringLiteral("Valor inválido para o parâmetro %1: %2")
                                      .arg(p.nome, valor.toString()));
                valor = n;
            }
        }
        q.bind(nome, valor);
    }
}

void ClientDataset::adicionaCalculado(const QString& nome, TipoColuna tipo)
{
    Campo c;
    c.nome = nome;
    c.tipo = TipoCampo::Calculado;
    c.info.nome = nome.toUpper();
    c.info.tipo = tipo;
    m_campos.append(c);
    // Open rows get an empty slot, so every row keeps exactly one value per field.
    for (auto& l : m_linhas)
        l->valores.append(QVariant());
}

void ClientDataset::adicionaLookup(const QString& nome, ClientDataset& fonte, const QString& chave,
                                   const QString& chaveFonte, const QString& resultado)
{
    Campo c;
    c.nome = nome;
    c.tipo = TipoCampo::Lookup;
    c.info.nome = nome.toUpper();
    c.info.tipo = TipoColuna::Texto;
    c.fonte = &fonte;
    c.chave = chave;
    c.chaveFonte = chaveFonte;
    c.resultado = resultado;
    m_campos.append(c);
    for (auto& l : m_linhas)
        l->valores.append(QVariant());
}

int ClientDataset::indiceCampo(const QString& nome) const
{
    for (int i = 0; i < m_campos.size(); ++i) {
        if (m_campos[i].nome.compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ClientDataset::mudaEstado(Estado estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    Q_EMIT estadoMudou();
}

void ClientDataset::notificaAtual()
{
    Q_EMIT registroAtualMudou();
    if (OnDataChange)
        OnDataChange(*this);
}

void ClientDataset::abre()
{
    if (ativo())
        return;
    {
        Mudanca mudanca(*this);
        try {
            Query q(m_conexao, m_sql, m_transacao);
            bindParametros(q);
            q.exec();
            // Data fields come from the result columns on each open. Calculated and lookup fields
            // added before are kept after them, so they survive a reopen with a changed statement.
            QList<Campo> campos;
            for (int i = 0; i < q.columnCount(); ++i) {
                Campo c;
                c.info = q.infoColuna(i);
                c.nome = c.info.nome;
                campos.append(c);
            }
            m_dados = int(campos.size());
            for (const Campo& c : std::as_const(m_campos)) {
                if (c.tipo != TipoCampo::Dado)
                    campos.append(c);
            }
            m_campos = campos;
            while (q.next()) {
                auto linha = std::make_unique<Linha>();
                linha->valores.reserve(m_campos.size());
                for (int i = 0; i < m_dados; ++i)
                    linha->valores.append(q.value(i));
                // originais holds only the data columns: the values that the WHERE of aplica()
                // matches against.
                linha->originais = linha->valores;
                for (int i = m_dados; i < m_campos.size(); ++i)
                    linha->valores.append(QVariant());
                m_linhas.push_back(std::move(linha));
            }
        } catch (...) {
            // A failed read leaves no rows and the state still Inativo; the bracket still emits
            // mudou.
            m_linhas.clear();
            throw;
        }
        m_estado = Estado::Navegacao;
        // ordena reads m_atual as a row index, so it must be valid before sorting. Afterwards the
        // first row of the new order becomes current.
        m_atual = m_linhas.empty() ? -1 : 0;
        ordena();
        m_atual = m_linhas.empty() ? -1 : 0;
        m_eof = m_linhas.empty();
        limpaIndices();
    }
    // m_estado was set directly, without mudaEstado, so the signal is sent here after the
    // bracket's mudou.
    Q_EMIT estadoMudou();
    notificaAtual();
}

void ClientDataset::fecha()
{
    if (!ativo())
        return;
    {
        Mudanca mudanca(*this);
        m_linhas.clear();
        m_excluidas.clear();
        m_copiaEdicao.clear();
        m_atual = -1;
        m_eof = true;
        m_estado = Estado::Inativo;
        limpaIndices();
    }
    Q_EMIT estadoMudou();
    // Listeners learn that there is no current row any more.
    notificaAtual();
}

void ClientDataset::reabre()
{
    const int posicao = m_atual;
    fecha();
    abre();
    // Only a position past the first is restored, clamped to the new count: row 7 of a result that
    // now has 5 rows becomes row 4.
    if (posicao > 0 && !m_linhas.empty())
        setLinhaAtual(std::min(posicao, recordCount() - 1));
}

int ClientDataset::executa()
{
    Query q(m_conexao, m_sql, m_transacao);
    bindParametros(q);
    return q.exec();
}

void ClientDataset::setLinhaAtual(int linha)
{
    if (m_linhas.empty()) {
        m_atual = -1;
        m_eof = true;
        return;
    }
    // An out-of-range target is clamped, e.g. 99 in a 10-row dataset goes to row 9. A pending edit
    // is posted before leaving its row, and if OnBeforePost throws the move does not happen.
    linha = std::clamp(linha, 0, recordCount() - 1);
    if (linha != m_atual && (m_estado == Estado::Edicao || m_estado == Estado::Insercao))
        posta();
    // eof is cleared even when the row stays the same, so primeiro() restarts a loop that ended on
    // row 0.
    m_eof = false;
    if (linha == m_atual)
        return;
    m_atual = linha;
    notificaAtual();
}

void ClientDataset::proximo()
{
    // At the last row eof is set without moving, which ends a loop of primeiro(), while (!eof()),
    // proximo().
    if (m_atual + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    setLinhaAtual(m_atual + 1);
}

QVariant ClientDataset::value(const QString& campo) const
{
    const int i = indiceCampo(campo);
    // An unknown field throws even when there are no rows.
    if (i < 0)
        throw DbError(QStringLiteral("%1: campo %2 não existe").arg(m_nome, campo));
    if (m_atual < 0)
        return QVariant();
    return value(m_atual, i);
}

QVariant ClientDataset::value(int linha, int campo) const
{
    if (linha < 0 || linha >= recordCount() || campo < 0 || campo >= m_campos.size())
        return QVariant();
    const Campo& c = m_campos[campo];
    switch (c.tipo) {
    case TipoCampo::Dado:
        return m_linhas[size_t(linha)]->valores.value(campo);
    case TipoCampo::Calculado:
        calcula(linha);
        return m_linhas[size_t(linha)]->valores.value(campo);
    case TipoCampo::Lookup: {
        // The key is read through value(), so it may itself be a calculated field. A NULL key, or
        // a key missing from the source, gives NULL. The source is opened on first use, and
        // procura matches by text.
        const QVariant chave = value(linha, indiceCampo(c.chave));
        if (chave.isNull())
            return QVariant();
        c.fonte->abre();
        const int achada = c.fonte->procura(c.chaveFonte, chave);
        if (achada < 0)
            return QVariant();
        return c.fonte->value(achada, c.fonte->indiceCampo(c.resultado));
    }
    }
    return QVariant();
}

void ClientDataset::calcula(int linha) const
{
    Linha& l = *m_linhas[size_t(linha)];
    // calculada is set before the call, so reading a calculated field of this row from inside
    // OnCalcFields returns the slots as they stand instead of recursing. m_calculando stops any
    // other row from being calculated meanwhile.
    if (l.calculada || !OnCalcFields || m_calculando)
        return;
    l.calculada = true;
    // Every slot after the data fields is cleared first, so a field that OnCalcFields leaves unset
    // reads NULL.
    for (int i = m_dados; i < m_campos.size(); ++i)
        l.valores[i] = QVariant();
    m_calculando = true;
    try {
        OnCalcFields(const_cast<ClientDataset&>(*this), linha);
    } catch (...) {
        // On failure both flags are reset, so the next read calls OnCalcFields again.
        m_calculando = false;
        l.calculada = false;
        throw;
    }
    m_calculando = false;
}

void ClientDataset::defineCalculado(int linha, const QString& campo, const QVariant& valor)
{
    const int i = indiceCampo(campo);
    if (i < 0 || m_campos[i].tipo != TipoCampo::Calculado)
        throw DbError(QStringLiteral("%1: %2 não é um campo calculado").arg(m_nome, campo));
    // A row out of range is ignored silently.
    if (linha >= 0 && linha < recordCount())
        m_linhas[size_t(linha)]->valores[i] = valor;
}

void ClientDataset::setValue(const QString& campo, const QVariant& valor)
{
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao)
        throw DbError(QStringLiteral("%1 não está em edição").arg(m_nome));
    const int i = indiceCampo(campo);
    if (i < 0)
        throw DbError(QStringLiteral("%1: campo %2 não existe").arg(m_nome, campo));
    if (m_campos[i].tipo != TipoCampo::Dado)
        throw DbError(QStringLiteral("%1: campo %2 é somente leitura").arg(m_nome, campo));
    Linha& l = *m_linhas[size_t(m_atual)];
    l.valores[i] = valor;
    // A changed data value makes the calculated fields stale, and the search indexes may still
    // hold the old value.
    l.calculada = false;
    limpaIndices();
    Q_EMIT linhaAlterada(m_atual);
    notificaAtual();
}

void ClientDataset::edita()
{
    if (!ativo())
        throw DbError(QStringLiteral("%1 não está aberto").arg(m_nome));
    if (m_estado == Estado::Edicao || m_estado == Estado::Insercao)
        return;
    if (m_linhas.empty()) {
        insere();
        return;
    }
    // A snapshot of the whole row, used by cancela().
    m_copiaEdicao = m_linhas[size_t(m_atual)]->valores;
    mudaEstado(Estado::Edicao);
}

void ClientDataset::insere()
{
    if (!ativo())
        throw DbError(QStringLiteral("%1 não está aberto").arg(m_nome));
    if (m_estado == Estado::Edicao || m_estado == Estado::Insercao)
        posta();
    {
        Mudanca mudanca(*this);
        // The new row goes to the end whatever the order, and posta() sorts it into place.
        auto linha = std::make_unique<Linha>();
        for (int i = 0; i < m_campos.size(); ++i)
            linha->valores.append(QVariant());
        linha->status = Linha::Inserida;
        m_linhas.push_back(std::move(linha));
        m_atual = recordCount() - 1;
        m_eof = false;
        limpaIndices();
    }
    mudaEstado(Estado::Insercao);
    notificaAtual();
}

void ClientDataset::posta()
{
    if (m_estado != Estado::Edicao && m_estado != Estado::Insercao)
        return;
    // OnBeforePost runs before anything changes, so if it throws the row stays in edit or insert
    // state.
    if (OnBeforePost)
        OnBeforePost(*this);
    Linha& l = *m_linhas[size_t(m_atual)];
    // A row inserted and not yet applied stays Inserida after later edits, so aplica() still
    // inserts it.
    if (m_estado == Estado::Edicao && l.status == Linha::Inalterada)
        l.status = Linha::Modificada;
    m_copiaEdicao.clear();
    mudaEstado(Estado::Navegacao);
    {
        Mudanca mudanca(*this);
        // The posted values may move the row; ordena keeps it current at its new place.
        ordena();
        limpaIndices();
    }
    notificaAtual();
}

void ClientDataset::cancela()
{
    if (m_estado == Estado::Insercao) {
        {
            Mudanca mudanca(*this);
            // The inserted row is the current one, since moving away posts it. After it is removed
            // the index is clamped, and removing the only row leaves -1.
            m_linhas.erase(m_linhas.begin() + m_atual);
            m_atual = std::min(m_atual, recordCount() - 1);
            m_eof = m_linhas.empty();
            limpaIndices();
        }
        mudaEstado(Estado::Navegacao);
        notificaAtual();
    } else if (m_estado == Estado::Edicao) {
        Linha& l = *m_linhas[size_t(m_atual)];
        // Only the values return. A Modificada status from an earlier post stays.
        l.valores = m_copiaEdicao;
        l.calculada = false;
        m_copiaEdicao.clear();
        limpaIndices();
        mudaEstado(Estado::Navegacao);
        Q_EMIT linhaAlterada(m_atual);
        notificaAtual();
    }
}

void ClientDataset::exclui()
{
    if (!ativo() || m_linhas.empty())
        throw DbError(QStringLiteral("%1 não tem registro para excluir").arg(m_nome));
    // A row still being inserted is just discarded.
    if (m_estado == Estado::Insercao) {
        cancela();
        return;
    }
    // A pending edit is undone first, so the row goes to m_excluidas with the values it had before
    // that edit.
    cancela();
    {
        Mudanca mudanca(*this);
        std::unique_ptr<Linha> linha = std::move(m_linhas[size_t(m_atual)]);
        m_linhas.erase(m_linhas.begin() + m_atual);
        // Rows inserted and never applied are not in the database, so they are dropped instead of
        // kept for a DELETE.
        if (linha->status != Linha::Inserida)
            m_excluidas.push_back(std::move(linha));
        m_atual = std::min(m_atual, recordCount() - 1);
        m_eof = m_linhas.empty();
        limpaIndices();
    }
    notificaAtual();
}

bool ClientDataset::temAlteracoes() const
{
    if (!m_excluidas.empty())
        return true;
    return std::any_of(m_linhas.cbegin(), m_linhas.cend(),
                       [](const auto& l) { return l->status != Linha::Inalterada; });
}

// Builds the WHERE that finds a row by its as-read data values, naming parameters W0, W1 and on
// from n. It runs twice from the same start, once for the text and once to bind, so the names line
// up. E.g. originals 10, NULL, 'A' give "ID = :W0 and X is null and NOME = :W1".
QString ClientDataset::condicaoOriginal(const Linha& linha, Query* q, bool bind, int& n) const
{
    QStringList partes;
    for (int i = 0; i < m_dados; ++i) {
        const Campo& c = m_campos[i];
        if (c.info.tipo == TipoColuna::Outro)
            continue; // blobs and the like cannot be compared
        const QVariant& original = linha.originais.value(i);
        if (original.isNull()) {
            partes.append(c.nome + QStringLiteral(" is null"));
        } else {
            const QString nome = QStringLiteral("W%1").arg(n++);
            partes.append(c.nome + QStringLiteral(" = :") + nome);
            if (bind)
                q->bind(nome, original);
        }
    }
    return partes.join(QStringLiteral(" and "));
}

// Writes one row. New-value parameters are named V plus the column index, e.g. columns 0 and 3
// bind :V0 and :V3, so they never clash with the W parameters of the WHERE.
void ClientDataset::aplicaLinha(Transaction* t, const Linha& linha, int modo)
{
    QString sql;
    QList<int> colunas;
    int n = 0;
    if (modo == Incluir) {
        QStringList nomes;
        QStringList marcas;
        for (int i = 0; i < m_dados; ++i) {
            if (!linha.valores[i].isNull())
                colunas.append(i); // columns left NULL take the table's defaults
        }
        // When every column is NULL the first one is still named, so the INSERT has a column list.
        if (colunas.isEmpty() && m_dados > 0)
            colunas.append(0);
        for (int i : std::as_const(colunas)) {
            nomes.append(m_campos[i].nome);
            marcas.append(QStringLiteral(":V%1").arg(i));
        }
        sql =
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(m_tabela, nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    } else if (modo == Alterar) {
        QStringList sets;
        for (int i = 0; i < m_dados; ++i) {
            // Only columns that iguais finds changed are set. An edited row whose values all match
            // what was read sends no statement.
            if (iguais(linha.valores[i], linha.originais.value(i)))
                continue;
            colunas.append(i);
            sets.append(QStringLiteral("%1 = :V%2").arg(m_campos[i].nome).arg(i));
        }
        if (colunas.isEmpty())
            return;
        sql =
            QStringLiteral("update %1 set %2 where ").arg(m_tabela, sets.join(QStringLiteral(", ")))
            + condicaoOriginal(linha, nullptr, false, n);
    } else {
        sql = QStringLiteral("delete from %1 where ").arg(m_tabela)
              + condicaoOriginal(linha, nullptr, false, n);
    }
    Query q(m_conexao, sql, t);
    for (int i : std::as_const(colunas))
        q.bind(QStringLiteral("V%1").arg(i), linha.valores[i]);
    n = 0;
    if (modo != Incluir)
        condicaoOriginal(linha, &q, true, n);
    const int afetadas = q.exec();
    // Zero rows means the row was changed or deleted since it was read. More than one means
    // identical rows that the as-read values cannot tell apart. Either case throws, which undoes
    // the whole apply.
    if (modo != Incluir && afetadas != 1)
        throw ErroAtualizacao(
            afetadas == 0
                ? QStringLiteral("Registro não encontrado ou alterado por outro usuário")
                : QStringLiteral("A alteração atingiria %1 registros iguais").arg(afetadas));
}

void ClientDataset::aplica()
{
    if (m_estado == Estado::Edicao || m_estado == Estado::Insercao)
        posta();
    // With nothing to write no table is needed, so a read-only dataset without changes returns
    // quietly.
    if (!temAlteracoes())
        return;
    if (m_tabela.isEmpty())
        throw DbError(QStringLiteral("%1 é somente leitura").arg(m_nome));

    // All changes of one apply are written together or not at all: in a transaction of
    // our own, or inside the caller's behind a savepoint.
    static const QString PONTO = QStringLiteral("ORVA_APLICA");
    std::unique_ptr<Transaction> propria;
    Transaction* t = m_transacao;
    if (!t) {
        propria = std::make_unique<Transaction>(m_conexao);
        t = propria.get();
    }
    bool pontoCriado = false;
    try {
        // Inside the caller's transaction, a savepoint lets this apply be undone without undoing
        // the caller's earlier work.
        if (!propria) {
            Query(m_conexao, QStringLiteral("SAVEPOINT ") + PONTO, t).exec();
            pontoCriado = true;
        }
        // Deletes run first, then changes and inserts in the order of the cache.
        for (const auto& l : m_excluidas)
            aplicaLinha(t, *l, Excluir);
        for (const auto& l : m_linhas) {
            if (l->status == Linha::Modificada)
                aplicaLinha(t, *l, Alterar);
            else if (l->status == Linha::Inserida)
                aplicaLinha(t, *l, Incluir);
        }
        if (propria)
            propria->commit();
        else
            Query(m_conexao, QStringLiteral("RELEASE SAVEPOINT ") + PONTO, t).exec();
    } catch (const DbError& e) {
        QString mensagem = e.text();
        if (pontoCriado) {
            try {
                Query(m_conexao, QStringLiteral("ROLLBACK TO SAVEPOINT ") + PONTO, t).exec();
            } catch (const DbError& desfazer) {
                mensagem += QLatin1Char('\n') + desfazer.text();
            }
        }
        propria.reset(); // rolls back
        // OnUpdateError may reword the message. The cache keeps every pending change for another
        // try.
        if (OnUpdateError)
            mensagem = OnUpdateError(*this, mensagem);
        throw ErroAtualizacao(mensagem);
    }
    // This runs only after success: the written values become the originals for the next WHERE,
    // and the deleted rows are forgotten.
    m_excluidas.clear();
    for (auto& l : m_linhas) {
        l->originais = l->valores.mid(0, m_dados);
        l->status = Linha::Inalterada;
    }
}

void ClientDataset::cancelaAlteracoes()
{
    cancela();
    if (!temAlteracoes())
        return;
    {
        Mudanca mudanca(*this);
        // The current row is remembered by pointer and found again after the rows are rebuilt; if
        // it is gone, the first row becomes current.
        Linha* atual = m_atual >= 0 ? m_linhas[size_t(m_atual)].get() : nullptr;
        std::erase_if(m_linhas, [](const auto& l) { return l->status == Linha::Inserida; });
        for (auto& l : m_excluidas)
            m_linhas.push_back(std::move(l));
        m_excluidas.clear();
        for (auto& l : m_linhas) {
            for (int i = 0; i < m_dados; ++i)
                l->valores[i] = l->originais.value(i);
            l->status = Linha::Inalterada;
            l->calculada = false;
        }
        m_atual = -1;
        for (size_t i = 0; i < m_linhas.size(); ++i) {
            if (m_linhas[i].get() == atual)
                m_atual = int(i);
        }
        if (m_atual < 0 && !m_linhas.empty())
            m_atual = 0;
        m_eof = m_linhas.empty();
        ordena();
        limpaIndices();
    }
    notificaAtual();
}

void ClientDataset::setOrdem(const QList<CampoOrdem>& ordem)
{
    m_ordem = ordem;
    // Clears the column of ordenaGrade, which sets it again after calling this.
    m_indiceAtual.clear();
    // On a closed dataset the order waits for the next abre().
    if (!ativo())
        return;
    Mudanca mudanca(*this);
    ordena();
    limpaIndices();
}

void ClientDataset::setOrdem(const QString& campos)
{
    QList<CampoOrdem> ordem;
    const QStringList nomes = campos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& nome : nomes)
        ordem.append({nome.trimmed(), false});
    setOrdem(ordem);
}

bool ClientDataset::ordenaGrade(const QString& campo)
{
    const int i = indiceCampo(campo);
    if (i < 0 || m_campos[i].tipo != TipoCampo::Dado || m_campos[i].info.tipo == TipoColuna::Outro)
        return false;
    // Directions are kept by upper-case name. After NOME ascending, a second click gives
    // descending; after a click on ID, clicking NOME again keeps descending.
    const QString chave = m_campos[i].nome.toUpper();
    const bool existe = m_indicesGrade.contains(chave);
    const bool corrente = existe && m_indiceAtual == chave;
    if (!existe)
        m_indicesGrade.insert(chave, false);
    else if (corrente)
        m_indicesGrade[chave] = !m_indicesGrade.value(chave);
    setOrdem({{m_campos[i].nome, m_indicesGrade.value(chave)}});
    m_indiceAtual = chave;
    return true;
}

void ClientDataset::ordena()
{
    if (m_ordem.isEmpty() || m_linhas.size() < 2)
        return;
    QList<QPair<int, bool>> chaves;
    for (const CampoOrdem& o : std::as_const(m_ordem)) {
        const int i = indiceCampo(o.campo);
        // Only data columns sort; unknown names and calculated or lookup fields are skipped.
        if (i >= 0 && i < m_dados)
            chaves.append({i, o.descendente});
    }
    if (chaves.isEmpty())
        return;
    Linha* atual = m_atual >= 0 ? m_linhas[size_t(m_atual)].get() : nullptr;
    // stable_sort keeps rows with equal keys in their present order, such as the order they were
    // read in.
    std::stable_sort(m_linhas.begin(), m_linhas.end(), [&](const auto& a, const auto& b) {
        for (const auto& [i, descendente] : std::as_const(chaves)) {
            const int c = compara(a->valores[i], b->valores[i]);
            if (c != 0)
                return descendente ? c > 0 : c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < m_linhas.size(); ++i) {
        if (m_linhas[i].get() == atual)
            m_atual = int(i);
    }
}

bool ClientDataset::localiza(const QStringList& campos, const QVariantList& valores, int opcoes)
{
    QList<int> indices;
    for (const QString& c : campos) {
        const int i = indiceCampo(c);
        if (i < 0)
            throw DbError(QStringLiteral("%1: campo %2 não existe").arg(m_nome, c));
        indices.append(i);
    }
    const bool semCaixa = opcoes & SemCaixa;
    const bool parcial = opcoes & Parcial;
    for (int linha = 0; linha < recordCount(); ++linha) {
        bool igual = true;
        for (int k = 0; k < indices.size() && igual; ++k) {
            const QVariant v = value(linha, indices[k]);
            const QVariant procurado = valores.value(k);
            // A partial match applies only to text values and means a prefix, with or without
            // case.
            if (parcial && v.typeId() == QMetaType::QString && !procurado.isNull())
                igual = v.toString().startsWith(procurado.toString(),
                                                semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else if (v.typeId() == QMetaType::QString || procurado.typeId() == QMetaType::QString)
                igual = !v.isNull() && !procurado.isNull()
                        && QString::compare(v.toString(), procurado.toString(),
                                            semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive)
                               == 0;
            else
                igual = compara(v, procurado) == 0;
        }
        if (igual) {
            // Moving posts any pending edit.
            setLinhaAtual(linha);
            return true;
        }
    }
    return false;
}

// The index of a column is built on its first search, keyed by the text of each value, and is
// dropped by limpaIndices after any change. Rows are read from last to first so that the first row
// wins for a repeated value, e.g. 'A' in rows 2 and 5 gives 2. Text decides equality, so the
// number 10 finds the text "10". NULL values are never indexed.
int ClientDataset::procura(const QString& campo, const QVariant& valor) const
{
    const int i = indiceCampo(campo);
    if (i < 0 || i >= m_dados)
        return -1;
    auto indice = m_indices.find(i);
    if (indice == m_indices.end()) {
        QHash<QString, int> novo;
        novo.reserve(qsizetype(m_linhas.size()));
        for (int linha = recordCount() - 1; linha >= 0; --linha) {
            const QVariant& v = m_linhas[size_t(linha)]->valores[i];
            if (!v.isNull())
                novo.insert(v.toString(), linha);
        }
        indice = m_indices.insert(i, novo);
    }
    return indice->value(valor.toString(), -1);
}

} // namespace db
