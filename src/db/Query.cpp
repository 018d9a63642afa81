/*
 * Runs SQL through the Firebird OO API with named ":name" parameters, which are rewritten into
 * positional "?" marks. Statements are prepared once and kept in a per-connection cache keyed by
 * text, and bound values are packed into an input message whose layout follows their types. Query
 * is the public handle over QueryImpl: exec prepares, widens and binds, then either opens a cursor
 * for selects or executes the statement and commits. next fetches rows into a single output buffer
 * that value decodes. Without a Transaction, each exec starts its own, which is committed when the
 * cursor runs out or the query is closed and rolled back on error.
 */
#include "db/Query.h"

#include "db/Conexao.h"
#include "db/FbInternals.h"
#include "db/Transaction.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

using namespace Firebird;

namespace db {

namespace {

// Character set ids as the server reports them; decodificaTexto and bytesPorCaractere branch on
// them.
constexpr unsigned CS_NONE = 0;
constexpr unsigned CS_OCTETS = 1;
constexpr unsigned CS_UNICODE_FSS = 3;
constexpr unsigned CS_UTF8 = 4;
// Limit on cached statements per connection; at this size the cache is emptied, but only when none
// of its entries is in use.
constexpr int CACHE_MAXIMO = 512;

const QDate DATA_BASE(1858, 11, 17); // day zero of ISC_DATE

// Process-wide counters: contaExecucao and prepara increment them, and contagemSql returns a copy.
ContagemSql g_contagem;

void contaExecucao(unsigned tipo)
{
    if (tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd)
        ++g_contagem.selects;
    else if (tipo == isc_info_sql_stmt_insert)
        ++g_contagem.inserts;
    else if (tipo == isc_info_sql_stmt_update)
        ++g_contagem.updates;
    else if (tipo == isc_info_sql_stmt_delete)
        ++g_contagem.deletes;
    else
        ++g_contagem.outros;
}

// Only these statement types are cached; every other statement is prepared for its one query and
// freed after execution.
bool ehCacheavel(unsigned tipo)
{
    return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_insert
           || tipo == isc_info_sql_stmt_update || tipo == isc_info_sql_stmt_delete
           || tipo == isc_info_sql_stmt_select_for_upd;
}

bool ehSelect(unsigned tipo)
{
    return tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
}

// Time is stored in tenths of a millisecond, hence the factor of 10: 00:00:01.500 is 1500 ms,
// stored as 15000.
ISC_TIMESTAMP codificaTimestamp(const QDateTime& dt)
{
    ISC_TIMESTAMP ts;
    ts.timestamp_date = ISC_DATE(DATA_BASE.daysTo(dt.date()));
    ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay() * 10);
    return ts;
}

QDateTime decodificaTimestamp(const ISC_TIMESTAMP& ts)
{
    return QDateTime(DATA_BASE.addDays(ts.timestamp_date),
                     QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
}

// NONE and OCTETS are read one byte per character as Latin-1; every other character set is decoded
// as UTF-8.
QString decodificaTexto(const char* dados, unsigned tamanho, unsigned charset)
{
    if (charset == CS_NONE || charset == CS_OCTETS)
        return QString::fromLatin1(dados, tamanho);
    return QString::fromUtf8(dados, tamanho);
}

// A value of the output buffer, which need not be aligned for its type.
template <typename T> T lido(const char* campo)
{
    T x;
    std::memcpy(&x, campo, sizeof x);
    return x;
}

// Bytes per character, used to turn byte lengths into character counts: a UTF8 VARCHAR(10) reports
// 40 bytes, and 40 / 4 = 10.
unsigned bytesPorCaractere(unsigned charset)
{
    return charset == CS_UTF8 ? 4 : charset == CS_UNICODE_FSS ? 3 : 1;
}

// How montaEntrada binds a value: N null, I integer, D double, T date, S text (everything
// else).
char tipoParametro(const QVariant& v)
{
    if (v.isNull())
        return 'N';
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    // Booleans are sent as the integers 0 or 1, through toLongLong.
    case QMetaType::Bool:
        return 'I';
    case QMetaType::Double:
    case QMetaType::Float:
        return 'D';
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return 'T';
    // Any other type is sent as text, through toString.
    default:
        return 'S';
    }
}

// The widths a text parameter is widened to, so that a handful of statements serve every
// length. The last one is the widest UTF8 text the server takes.
constexpr int LARGURAS_LARGAS[] = {32, 256, 2048, 8191};

// Returns the smallest standard width that holds the count: 300 characters give 2048. Above 8191
// it returns 0, which leaves the parameter unwidened.
int larguraLarga(qsizetype caracteres)
{
    for (const int w : LARGURAS_LARGAS) {
        if (caracteres <= w)
            return w;
    }
    return 0;
}

// Layout of one output column inside the saida buffer, taken from the output metadata, with the
// nullable bit cleared from tipo.
struct Coluna
{
    QString nome;
    unsigned tipo = 0;
    unsigned tamanho = 0;
    unsigned offset = 0;
    unsigned offsetNulo = 0;
    int escala = 0;
    unsigned charset = 0;
};

} // namespace

ContagemSql contagemSql()
{
    return g_contagem;
}

QString traduzParametros(const QString& sql, QStringList& nomes)
{
    return traduzParametros(sql, nomes, {});
}

// Copies the SQL, replacing each ":name" with a positional "?" and appending the upper-cased name
// to nomes once per occurrence, so a repeated name fills several positions. Quoted strings, quoted
// identifiers and comments are copied untouched. For example, "WHERE A = :cod AND B = ':x'" gives
// "WHERE A = ? AND B = ':x'" and nomes ["COD"]; with larguras {256}, the "?" becomes "CAST(? AS
// VARCHAR(256) CHARACTER SET UTF8)".
QString traduzParametros(const QString& sql, QStringList& nomes, const QList<int>& larguras)
{
    QString saida;
    saida.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // An unterminated quote or comment runs to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fim = sql.indexOf(c, i + 1);
            const qsizetype ate = fim < 0 ? n : fim + 1;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate - 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype ate = fim < 0 ? n : fim;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype ate = fim < 0 ? n : fim + 2;
            saida += QStringView(sql).mid(i, ate - i);
            i = ate - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n
                   && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n
                   && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')
                       || sql[j] == QLatin1Char('$')))
                ++j;
            const qsizetype posicao = nomes.size();
            nomes.append(sql.mid(i + 1, j - i - 1).toUpper());
            // QList::value gives 0 past the end of the list, so an empty or short larguras leaves
            // those positions as a plain "?".
            const int largura = larguras.value(posicao);
            if (largura > 0)
                saida += QStringLiteral("CAST(? AS VARCHAR(%1) CHARACTER SET UTF8)").arg(largura);
            else
                saida += QLatin1Char('?');
            i = j - 1;
        } else {
            saida += c;
        }
    }
    return saida;
}

// Per-query state behind Query. preparado is borrowed from the connection cache unless proprio is
// set, and autoTra exists only while a statement runs without a Transaction.
struct QueryImpl
{
    Conexao& conexao;
    Transaction* transacao;
    QString sql;
    QStringList nomes;       // one per "?" position
    QList<QVariant> valores; // one per "?" position

    StatementPreparado* preparado = nullptr;
    bool proprio = false; // prepared for this query alone (the cached one was busy)
    ITransaction* autoTra = nullptr;
    IResultSet* cursor = nullptr;
    IMessageMetadata* saidaMeta = nullptr;
    // Output message buffer that execute or fetchNext fills and valor decodes.
    QByteArray saida;
    QList<Coluna> colunas;
    // For a statement without a cursor, true once execute has written a row into saida; next hands
    // that row out once.
    bool temLinha = false;

    QueryImpl(Conexao& c, Transaction* t, const QString& texto)
        : conexao(c)
        , transacao(t)
        , sql(texto)
    {}

    // Uses the caller's transaction when one was given, otherwise this query's own.
    ITransaction* traHandle() const { return transacao ? transacao->handle() : autoTra; }

    // The plain statement is cached under its own SQL text.
    void prepara(FbStatus& st) { prepara(st, sql, {}); }

    // Prepares the statement (or takes it free from the cache under `chave`), with the
    // parameters of `larguras` widened to texts of those widths.
    void prepara(FbStatus& st, const QString& chave, const QList<int>& larguras)
    {
        if (preparado)
            return;
        ConexaoImpl& ci = conexao.impl();
        // A cached entry that another query holds is not shared; a fresh statement is prepared
        // instead.
        if (StatementPreparado* p = ci.cache.value(chave); p && !p->emUso) {
            preparado = p;
            p->emUso = true;
            return;
        }
        QStringList nomesFb;
        const QString traduzido = traduzParametros(sql, nomesFb, larguras);
        auto novo = std::make_unique<StatementPreparado>();
        novo->nomes = nomesFb;
        novo->statement =
            ci.attachment->prepare(&st, traHandle(), 0, traduzido.toUtf8().constData(),
                                   conexao.dialeto(), IStatement::PREPARE_PREFETCH_METADATA);
        ++g_contagem.preparados;
        try {
            novo->tipo = novo->statement->getType(&st);
            IMessageMetadata* entrada = novo->statement->getInputMetadata(&st);
            const unsigned n = entrada->getCount(&st);
            for (unsigned i = 0; i < n; ++i) {
                // Records each text parameter's width in characters (its byte length divided by
                // bytes per character) and -1 for any other type; alargaParametros and
                // montaEntrada read this list.
                const unsigned tipo = entrada->getType(&st, i) & ~1u;
                novo->larguras.append(tipo == SQL_TEXT || tipo == SQL_VARYING
                                          ? int(entrada->getLength(&st, i)
                                                / bytesPorCaractere(entrada->getCharSet(&st, i)))
                                          : -1);
            }
            entrada->release();
        } catch (const FbException&) {
            encerraOuLibera(novo->statement, [](auto* s, auto* st) { s->free(st); });
            throw;
        }
        novo->emUso = true;
        // A cacheable statement whose key is already cached, because the cached one is busy, is
        // kept by this query alone and freed when released.
        if (ehCacheavel(novo->tipo) && !ci.cache.contains(chave)) {
            // A full cache is emptied only when no entry is in use; otherwise it grows past the
            // limit.
            if (ci.cache.size() >= CACHE_MAXIMO) {
                bool livre = true;
                for (const StatementPreparado* p : std::as_const(ci.cache))
                    livre = livre && !p->emUso;
                if (livre)
                    ci.liberaCache();
            }
            ci.cache.insert(chave, novo.get());
        } else {
            proprio = true;
        }
        // From here the pointer lives in the cache or, when proprio is set, liberaStatement
        // deletes it.
        preparado = novo.release();
    }

    // A cached statement is only marked free for the next query; a statement of this query alone
    // is freed and deleted.
    void liberaStatement()
    {
        if (!preparado)
            return;
        if (proprio) {
            encerraOuLibera(preparado->statement, [](auto* s, auto* st) { s->free(st); });
            delete preparado;
        } else {
            preparado->emUso = false;
        }
        preparado = nullptr;
        proprio = false;
    }

    // The server gives a parameter the type its context implies: beside a VARCHAR(2)
    // column it takes two characters and refuses a longer value, where the same text
    // written as a literal simply compares (and finds nothing, or matches by LIKE). A text
    // value wider than its parameter therefore runs a variant of the statement in which
    // that parameter is a text of a wider standard width, as a literal would be. The
    // variant is prepared once and cached beside the statement, so values that fit never
    // pay for it.
    void alargaParametros(FbStatus& st)
    {
        const QList<int>& descritas = preparado->larguras;
        QList<int> larguras(descritas.size(), 0);
        QString assinatura;
        // Only text values bound to text parameters are checked; a position with no value counts
        // as null.
        for (int i = 0; i < descritas.size() && i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            if (descritas[i] < 0 || tipoParametro(v) != 'S')
                continue;
            const QString texto = v.toString();
            // The UTF-16 length is an upper bound on the count of code points, so when it fits,
            // the costlier count is skipped.
            if (texto.size() <= descritas[i])
                continue;
            // Counts code points, so a surrogate pair is one character, as the server counts it.
            const qsizetype caracteres = texto.toUcs4().size();
            if (caracteres <= descritas[i])
                continue;
            // For example, a VARCHAR(2) parameter with the value "ABCDE" has 5 characters, which
            // gives width 32 and the signature "0:32;". Past 8191 characters the width is 0 and
            // the parameter is left as it is.
            larguras[i] = larguraLarga(caracteres);
            if (larguras[i] > 0)
                assinatura += QStringLiteral("%1:%2;").arg(i).arg(larguras[i]);
        }
        if (assinatura.isEmpty())
            return;
        StatementPreparado* original = preparado;
        const bool originalProprio = proprio;
        preparado = nullptr;
        proprio = false;
        try {
            // The key is the SQL, a NUL and the signature, so each widening pattern caches its own
            // variant apart from the plain text.
            prepara(st, sql + QChar(0) + assinatura, larguras);
        } catch (const FbException&) {
            // A context that takes no expression in place of the parameter: the plain
            // statement stays, and the server reports the value as too long.
            preparado = original;
            proprio = originalProprio;
            return;
        }
        StatementPreparado* variante = preparado;
        const bool varianteProprio = proprio;
        preparado = original;
        proprio = originalProprio;
        // Gives the plain statement back through the usual path, to the cache or to be freed,
        // before the variant takes its place.
        liberaStatement();
        preparado = variante;
        proprio = varianteProprio;
    }

    // Builds the input message from the bound values: each parameter takes the type of
    // its value and the server converts it to what the statement wants. A text is sent in a
    // field as wide as its parameter can need (four bytes a character), so that the message
    // keeps its shape from one execution to the next and is described once.
    void montaEntrada(FbStatus& st, IMessageMetadata*& meta, QByteArray& buffer)
    {
        const QList<int>& larguras = preparado->larguras;
        const qsizetype n = larguras.size();
        if (n == 0)
            return;
        constexpr unsigned TEXTO_MAXIMO = 32765; // the widest VARCHAR in bytes
        QList<QByteArray> textos(n);
        QByteArray tipos(n, 'S'); // per parameter: N null, I integer, D double, T date, S text
        QByteArray assinatura;
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant v = i < valores.size() ? valores[i] : QVariant();
            const char tipo = tipoParametro(v);
            tipos[i] = tipo;
            if (tipo != 'S')
                continue;
            textos[i] = v.toString().toUtf8();
            const unsigned bytes = unsigned(textos[i].size());
            // Starts at four bytes per declared character, capped at 32765, or at 32 when no width
            // is known. VARCHAR(10) gives 40, and a 100-byte value doubles that to 80, then 160.
            unsigned largura =
                larguras[i] > 0 ? std::min(TEXTO_MAXIMO, unsigned(larguras[i]) * 4) : 32;
            while (largura < bytes && largura < TEXTO_MAXIMO)
                largura = std::min(TEXTO_MAXIMO, largura * 2);
            largura = std::max(largura, bytes); // wider still: the server refuses it
            // The signature holds the type letters, then one unsigned width per text parameter, so
            // equal signatures mean equal message layouts.
            assinatura.append(reinterpret_cast<const char*>(&largura), sizeof largura);
        }
        assinatura.prepend(tipos);

        EntradaMontada& e = preparado->entrada;
        // The metadata is rebuilt only when the types or widths change; otherwise the cached
        // layout and offsets are reused.
        if (!e.meta || e.assinatura != assinatura) {
            IStatement* stmt = preparado->statement;
            IMessageMetadata* original = stmt->getInputMetadata(&st);
            IMetadataBuilder* builder = original->getBuilder(&st);
            const char* a = assinatura.constData() + n; // the text widths
            // A nullable fixed-size value of the given type, unscaled.
            auto fixo = [&](unsigned i, unsigned tipo, unsigned tamanho) {
                // Adding 1 sets the nullable flag, so the field carries a null indicator.
                builder->setType(&st, i, tipo + 1);
                builder->setLength(&st, i, tamanho);
                builder->setScale(&st, i, 0);
            };
            for (unsigned i = 0; i < unsigned(n); ++i) {
                switch (tipos[i]) {
                case 'N':
                    // A null keeps the statement's own type and only adds the nullable flag.
                    builder->setType(&st, i, original->getType(&st, i) | 1);
                    break;
                case 'I':
                    fixo(i, SQL_INT64, sizeof(ISC_INT64));
                    break;
                case 'D':
                    fixo(i, SQL_DOUBLE, sizeof(double));
                    break;
                case 'T':
                    fixo(i, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
                    break;
                default: {
                    unsigned largura = 0;
                    std::memcpy(&largura, a, sizeof largura);
                    a += sizeof largura;
                    builder->setType(&st, i, SQL_VARYING + 1);
                    // At least one byte, so that an empty string still has a field.
                    builder->setLength(&st, i, std::max(1u, largura));
                    builder->setCharSet(&st, i, CS_UTF8);
                    builder->setScale(&st, i, 0);
                    break;
                }
                }
            }
            original->release();
            IMessageMetadata* novo = builder->getMetadata(&st);
            builder->release();
            if (e.meta)
                e.meta->release();
            e.meta = novo;
            e.assinatura = assinatura;
            e.tamanho = novo->getMessageLength(&st);
            e.deslocamentos.resize(n);
            e.nulos.resize(n);
            for (unsigned i = 0; i < unsigned(n); ++i) {
                e.deslocamentos[i] = novo->getOffset(&st, i);
                e.nulos[i] = novo->getNullOffset(&st, i);
            }
        }
        meta = e.meta;
        meta->addRef();

        // The buffer is zero-filled on each execution, then every field and its null indicator are
        // written.
        buffer = QByteArray(int(e.tamanho), '\0');
        char* base = buffer.data();
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant v = i < valores.size() ? valores[i] : QVariant();
            auto* nulo = reinterpret_cast<short*>(base + e.nulos[i]);
            char* campo = base + e.deslocamentos[i];
            switch (tipos[i]) {
            case 'N':
                *nulo = -1;
                break;
            case 'I': {
                *nulo = 0;
                const ISC_INT64 x = v.toLongLong();
                std::memcpy(campo, &x, sizeof x);
                break;
            }
            case 'D': {
                *nulo = 0;
                const double x = v.toDouble();
                std::memcpy(campo, &x, sizeof x);
                break;
            }
            case 'T': {
                *nulo = 0;
                // A QDate is sent as midnight of that day.
                const QDateTime dt = v.typeId() == QMetaType::QDate
                                         ? QDateTime(v.toDate(), QTime(0, 0))
                                         : v.toDateTime();
                const ISC_TIMESTAMP ts = codificaTimestamp(dt);
                std::memcpy(campo, &ts, sizeof ts);
                break;
            }
            default: {
                *nulo = 0;
                const QByteArray& t = textos[i];
                // VARYING layout: a two-byte length, then the UTF-8 bytes.
                const ISC_USHORT tam = ISC_USHORT(t.size());
                std::memcpy(campo, &tam, sizeof tam);
                std::memcpy(campo + sizeof tam, t.constData(), size_t(t.size()));
                break;
            }
            }
        }
    }

    // Reads each column's layout from the output metadata. Columns are named by their alias,
    // upper-cased so that indexOf finds them regardless of case, and saida is sized to the message
    // length.
    void leColunas(FbStatus& st)
    {
        colunas.clear();
        saidaMeta = preparado->statement->getOutputMetadata(&st);
        const unsigned n = saidaMeta->getCount(&st);
        for (unsigned i = 0; i < n; ++i) {
            Coluna c;
            c.nome = QString::fromUtf8(saidaMeta->getAlias(&st, i)).toUpper();
            c.tipo = saidaMeta->getType(&st, i) & ~1u;
            c.tamanho = saidaMeta->getLength(&st, i);
            c.offset = saidaMeta->getOffset(&st, i);
            c.offsetNulo = saidaMeta->getNullOffset(&st, i);
            c.escala = saidaMeta->getScale(&st, i);
            c.charset = saidaMeta->getCharSet(&st, i);
            colunas.append(c);
        }
        saida = QByteArray(int(saidaMeta->getMessageLength(&st)), '\0');
    }

    // Reads the blob in segments of up to 8192 bytes until a result is neither OK nor SEGMENT,
    // then decodes the whole content as text in the column's character set.
    QVariant leBlob(const ISC_QUAD& id, unsigned charset)
    {
        FbStatus st;
        IBlob* blob = conexao.impl().attachment->openBlob(&st, traHandle(),
                                                          const_cast<ISC_QUAD*>(&id), 0, nullptr);
        QByteArray dados;
        char pedaco[8192];
        for (;;) {
            unsigned lidos = 0;
            const int r = blob->getSegment(&st, sizeof pedaco, pedaco, &lidos);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                break;
            dados.append(pedaco, int(lidos));
        }
        blob->close(&st);
        return decodificaTexto(dados.constData(), unsigned(dados.size()), charset);
    }

    QVariant valor(int i)
    {
        const Coluna& c = colunas[i];
        const char* base = saida.constData();
        // A nonzero null indicator gives a null QVariant.
        if (*reinterpret_cast<const short*>(base + c.offsetNulo) != 0)
            return QVariant();
        const char* campo = base + c.offset;
        // Scaled integers become doubles: a stored 12345 with scale -2 gives 123.45. Unscaled
        // integers stay qint64.
        auto escalado = [&](qint64 x) -> QVariant {
            if (c.escala == 0)
                return x;
            return double(x) * std::pow(10.0, c.escala);
        };
        switch (c.tipo) {
        case SQL_VARYING: {
            const ISC_USHORT tam = lido<ISC_USHORT>(campo);
            return decodificaTexto(campo + sizeof tam, tam, c.charset);
        }
        case SQL_TEXT: {
            QString texto = decodificaTexto(campo, c.tamanho, c.charset);
            // A CHAR(n) holds n characters; multi-byte sets pad to n * bytes per char.
            const int caracteres = int(c.tamanho / bytesPorCaractere(c.charset));
            // CHAR(3) in UTF8 reports 12 bytes; "abc" plus nine pad spaces decodes to 12
            // characters, which are cut to 3.
            if (texto.size() > caracteres)
                texto.truncate(caracteres);
            return texto;
        }
        case SQL_SHORT:
            return escalado(lido<ISC_SHORT>(campo));
        case SQL_LONG:
            return escalado(lido<ISC_LONG>(campo));
        case SQL_INT64:
            return escalado(lido<ISC_INT64>(campo));
        case SQL_FLOAT:
            return double(lido<float>(campo));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return lido<double>(campo);
        case SQL_TIMESTAMP:
            return decodificaTimestamp(lido<ISC_TIMESTAMP>(campo));
        case SQL_TYPE_DATE:
            return DATA_BASE.addDays(lido<ISC_DATE>(campo));
        case SQL_TYPE_TIME:
            return QTime::fromMSecsSinceStartOfDay(int(lido<ISC_TIME>(campo) / 10));
        case SQL_BOOLEAN:
            return *reinterpret_cast<const unsigned char*>(campo) != 0;
        case SQL_BLOB:
            return leBlob(lido<ISC_QUAD>(campo), c.charset);
        // Types not handled here come back as a null QVariant.
        default:
            return QVariant();
        }
    }

    // Also releases the output metadata; colunas and saida keep their contents.
    void fechaCursor()
    {
        temLinha = false;
        encerraOuLibera(cursor, [](auto* c, auto* st) { c->close(st); });
        if (saidaMeta) {
            saidaMeta->release();
            saidaMeta = nullptr;
        }
    }

    // Ends the auto-commit transaction of this statement: commit after success.
    void terminaAuto(bool sucesso)
    {
        // Nothing to end when the caller supplied a Transaction or the own one has already ended.
        if (!autoTra)
            return;
        FbStatus st;
        ITransaction* tra = autoTra;
        // Cleared before ending, so a commit that fails is not attempted again by a later close.
        autoTra = nullptr;
        try {
            if (sucesso)
                tra->commit(&st);
            else
                tra->rollback(&st);
        } catch (const FbException& e) {
            tra->release();
            if (sucesso)
                throw DbError(fbMensagem(e));
        }
    }
};

Query::Query(Conexao& conexao, const QString& sql, Transaction* transacao)
    : d(std::make_unique<QueryImpl>(conexao, transacao, sql))
{
    // The names of a text once read are kept by the connection: a batch makes the same
    // statement tens of thousands of times.
    QHash<QString, QStringList>& conhecidos = conexao.impl().nomesParametros;
    if (const auto it = conhecidos.constFind(sql); it != conhecidos.cend()) {
        d->nomes = *it;
    } else {
        traduzParametros(sql, d->nomes);
        // The cache of parameter names is bounded by dropping it whole once it reaches 1000 texts.
        if (conhecidos.size() >= 1000)
            conhecidos.clear();
        conhecidos.insert(sql, d->nomes);
    }
    // One value slot per "?" position, each null until bound.
    d->valores.resize(d->nomes.size());
}

Query::Query(const Contexto& contexto, const QString& sql)
    : Query(*contexto.conexao, sql, contexto.transacao)
{}

Query::~Query()
{
    close();
}

// Every position carrying the name gets the value, since a repeated name fills several positions.
Query& Query::bind(const QString& nome, const QVariant& valor)
{
    const QString chave = nome.toUpper();
    bool achou = false;
    for (int i = 0; i < d->nomes.size(); ++i) {
        if (d->nomes[i] == chave) {
            d->valores[i] = valor;
            achou = true;
        }
    }
    if (!achou)
        throw DbError(QStringLiteral("Parâmetro %1 não existe na instrução").arg(nome));
    return *this;
}

// Positions count every "?" in order, repeats included; the error message numbers them from 1.
Query& Query::bind(int posicao, const QVariant& valor)
{
    if (posicao < 0 || posicao >= d->valores.size())
        throw DbError(QStringLiteral("Parâmetro %1 não existe na instrução").arg(posicao + 1));
    d->valores[posicao] = valor;
    return *this;
}

// Each name once, in order of first appearance.
QStringList Query::nomesParametros() const
{
    QStringList unicos;
    for (const QString& n : d->nomes) {
        if (!unicos.contains(n))
            unicos.append(n);
    }
    return unicos;
}

// Closes any previous run first, so the same Query can be executed again. The steps run in order:
// prepare, widen, build the input, then execute.
int Query::exec()
{
    close();
    d->conexao.garanteAberta();
    d->conexao.notifica(d->sql);
    FbStatus st;
    IMessageMetadata* entradaMeta = nullptr;
    QByteArray entrada;
    int afetadas = 0;
    try {
        if (!d->transacao) {
            // A plain select whose statement is already prepared reads in a read-only
            // transaction: the same committed rows, without a commit written to the file for
            // every look-up (a batch runs tens of thousands of them).
            const StatementPreparado* cacheado = d->conexao.impl().cache.value(d->sql);
            // The statement type is known only once the statement is prepared, so only a free
            // cached entry, which prepara will then take, can show that this is a plain select.
            const bool leitura =
                cacheado && !cacheado->emUso && cacheado->tipo == isc_info_sql_stmt_select;
            d->autoTra = fbIniciaTransacao(d->conexao.impl().attachment, leitura);
        }
        d->prepara(st);
        d->alargaParametros(st);
        d->montaEntrada(st, entradaMeta, entrada);
        contaExecucao(d->preparado->tipo);
        IStatement* stmt = d->preparado->statement;
        // A select keeps its cursor, its own transaction and its statement until next reaches the
        // end or close is called.
        if (ehSelect(d->preparado->tipo)) {
            d->leColunas(st);
            d->cursor =
                stmt->openCursor(&st, d->traHandle(), entradaMeta,
                                 entrada.isEmpty() ? nullptr : entrada.data(), d->saidaMeta, 0);
        } else {
            IMessageMetadata* saidaMeta = stmt->getOutputMetadata(&st);
            const bool temSaida = saidaMeta->getCount(&st) > 0;
            // Columns and the saida buffer are set up before execute writes the returned row into
            // them.
            if (temSaida) {
                d->saidaMeta = saidaMeta;
                d->leColunas(st);
                saidaMeta->release();
            } else {
                saidaMeta->release();
            }
            stmt->execute(&st, d->traHandle(), entradaMeta,
                          entrada.isEmpty() ? nullptr : entrada.data(),
                          temSaida ? d->saidaMeta : nullptr, temSaida ? d->saida.data() : nullptr);
            d->temLinha = temSaida;
            const unsigned tipo = d->preparado->tipo;
            if (tipo == isc_info_sql_stmt_insert || tipo == isc_info_sql_stmt_update
                || tipo == isc_info_sql_stmt_delete)
                afetadas = int(stmt->getAffectedRecords(&st));
            // A non-select statement's own transaction is committed right after execution.
            d->terminaAuto(true);
            // A statement prepared for this query alone, or one of an uncacheable type, is freed
            // at once; a cached one stays held until close or the next exec.
            if (d->proprio || !ehCacheavel(d->preparado->tipo))
                d->liberaStatement();
        }
        if (entradaMeta)
            entradaMeta->release();
    } catch (const FbException& e) {
        // The message is taken first; cleanup then closes the cursor, rolls back the own
        // transaction and gives the statement back.
        const QString mensagem = fbMensagem(e);
        if (entradaMeta)
            entradaMeta->release();
        d->fechaCursor();
        d->terminaAuto(false);
        d->liberaStatement();
        throw DbError(mensagem);
    }
    return afetadas;
}

bool Query::next()
{
    if (!d->cursor) {
        // Statements with an output row (EXECUTE PROCEDURE, RETURNING) give it once.
        const bool linha = d->temLinha;
        d->temLinha = false;
        return linha;
    }
    FbStatus st;
    try {
        // Any result other than OK means the end of the data: the cursor is closed and the own
        // transaction committed.
        if (d->cursor->fetchNext(&st, d->saida.data()) == IStatus::RESULT_OK) {
            d->temLinha = true;
            return true;
        }
    } catch (const FbException& e) {
        const QString mensagem = fbMensagem(e);
        d->fechaCursor();
        d->terminaAuto(false);
        throw DbError(mensagem);
    }
    d->fechaCursor();
    d->terminaAuto(true);
    return false;
}

// Ends a run by closing the cursor, committing the own transaction and giving the statement back;
// exec and the destructor both call it.
void Query::close()
{
    d->fechaCursor();
    d->terminaAuto(true);
    d->liberaStatement();
}

int Query::columnCount() const
{
    return int(d->colunas.size());
}

QString Query::columnName(int coluna) const
{
    // An index out of range gives an empty name, through QList::value.
    return d->colunas.value(coluna).nome;
}

// Compares the upper-cased name; the first match wins when an alias repeats, and -1 means the
// column is absent.
int Query::indexOf(const QString& coluna) const
{
    const QString chave = coluna.toUpper();
    for (int i = 0; i < d->colunas.size(); ++i) {
        if (d->colunas[i].nome == chave)
            return i;
    }
    return -1;
}

QVariant Query::value(int coluna) const
{
    if (coluna < 0 || coluna >= d->colunas.size())
        throw DbError(QStringLiteral("Coluna %1 não existe no resultado").arg(coluna + 1));
    return d->valor(coluna);
}

QVariant Query::value(const QString& coluna) const
{
    const int i = indexOf(coluna);
    if (i < 0)
        throw DbError(QStringLiteral("Coluna %1 não existe no resultado").arg(coluna));
    return d->valor(i);
}

InfoColuna Query::infoColuna(int coluna) const
{
    if (coluna < 0 || coluna >= d->colunas.size())
        throw DbError(QStringLiteral("Coluna %1 não existe no resultado").arg(coluna + 1));
    const Coluna& c = d->colunas[coluna];
    InfoColuna info;
    info.nome = c.nome;
    // The scale becomes a positive count of decimal digits: NUMERIC(15,2) reports -2, which gives
    // 2.
    info.escala = c.escala < 0 ? -c.escala : 0;
    switch (c.tipo) {
    case SQL_TEXT:
    case SQL_VARYING: {
        info.tipo = TipoColuna::Texto;
        // The size of a text column is given in characters, not bytes.
        info.tamanho = int(c.tamanho / bytesPorCaractere(c.charset));
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        info.tipo = c.escala == 0 ? TipoColuna::Inteiro : TipoColuna::Decimal;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        info.tipo = c.escala == 0 ? TipoColuna::Flutuante : TipoColuna::Decimal;
        break;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
        info.tipo = TipoColuna::Data;
        break;
    case SQL_TYPE_TIME:
        info.tipo = TipoColuna::Hora;
        break;
    default:
        info.tipo = TipoColuna::Outro;
        break;
    }
    return info;
}

bool Query::isSelect() const
{
    // True only while a select statement is held, that is, after exec and before close.
    return d->preparado && ehSelect(d->preparado->tipo);
}

// Returns the first column of the first row, or a null QVariant when there is no row; the query is
// closed afterwards.
QVariant Query::escalar()
{
    exec();
    QVariant v;
    if (next())
        v = value(0);
    close();
    return v;
}

} // namespace db
