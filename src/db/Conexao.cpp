/*
 * Opens, creates and closes Firebird attachments through the engine's interface API, and turns
 * engine failures into messages a clerk can act on. fbMaster loads the engine once, after
 * preparing the lock folder in the environment. montaDpb builds the parameter block shared by abre
 * and criaBanco, and it picks the embedded or the remote provider through ehLocal. When an attempt
 * fails, the status vector is scanned for known codes to choose an explanation, and abre adds
 * guidance when no code matches. A process-wide flag marks the first attachment attempt, whether
 * it succeeded or failed, and runs the callback registered by aposPrimeiraConexao at that moment.
 */
#include "db/Conexao.h"

#include "db/FbInternals.h"
#include "db/Query.h"
#include "db/TravaRastreio.h"
#include "base/GravacaoSegura.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>

#include <unistd.h>

using namespace Firebird;

namespace db {

namespace {

// The embedded engine keeps its lock files in /tmp/firebird by default; a folder made
// there by another user (root, a server install) locks everyone else out. Each user gets
// a private one unless the environment already chose.
void preparaAmbiente()
{
    // Only an unset or empty FIREBIRD_LOCK is replaced. A value set by the environment is kept as
    // it is, and the stale-lock cleanup below still runs on that value.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // The user id keeps the folders of different users apart; uid 1000, for example, gives
        // <temp>/orva01-firebird-1000.
        const QString dir = QDir::tempPath() + QStringLiteral("/orva01-firebird-%1").arg(getuid());
        QDir().mkpath(dir);
        // Owner-only access is applied after mkpath, so a folder that already existed is tightened
        // as well.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
        // This must be set before fb_get_master_interface loads the engine, which is why fbMaster
        // calls preparaAmbiente first.
        qputenv("FIREBIRD_LOCK", dir.toLocal8Bit());
    }
    // A process killed at the wrong moment must not keep every later start waiting.
    removeRastreioTravado(qEnvironmentVariable("FIREBIRD_LOCK"));
}

// The caller owns the returned builder and must dispose it on success and on failure, as abre and
// criaBanco do in both of their branches.
IXpbBuilder* montaDpb(FbStatus& st, const QString& database, const QString& usuario,
                      const QString& senha, unsigned dialeto)
{
    IXpbBuilder* dpb =
        fbMaster()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    // An empty user or password leaves its item out of the block instead of sending an empty
    // string.
    if (!usuario.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, usuario.toUtf8().constData());
    if (!senha.isEmpty())
        dpb->insertString(&st, isc_dpb_password, senha.toUtf8().constData());
    // The connection character set is always UTF8, which matches the toUtf8 conversion of the
    // names and the path.
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, int(dialeto));
    // A path without a host is always the embedded engine; never a server by loopback.
    dpb->insertString(&st, isc_dpb_config,
                      Conexao::ehLocal(database) ? "Providers=Engine12" : "Providers=Remote");
    return dpb;
}

// A function-local static exists from its first use, whatever the order of static initialisation.
std::function<void()>& depoisDaPrimeira()
{
    static std::function<void()> f;
    return f;
}
// This flag is shared by every Conexao in the process and is set by the first attempt, whether it
// succeeded or failed.
bool jaAnexou = false;

// The callback runs from here at most once; aposPrimeiraConexao runs any callback registered after
// that.
void primeiraConexaoFeita()
{
    if (jaAnexou)
        return;
    jaAnexou = true;
    if (depoisDaPrimeira())
        depoisDaPrimeira()();
}

// The value of the first item of the status vector of the given kind, or 0.
intptr_t itemDoStatus(const intptr_t* v, intptr_t tipo, intptr_t valor = 0)
{
    // Items are (kind, value) pairs, except isc_arg_cstring, which takes three slots (kind,
    // length, pointer). For {gds, X, cstring, 5, p, end} the loop visits 0, then 2, then 5.
    for (int i = 0; v[i] != isc_arg_end; i += v[i] == isc_arg_cstring ? 3 : 2) {
        // With valor 0, the first item of that kind matches. Otherwise an item matches only if its
        // value equals valor, so the result is valor itself or 0.
        if (v[i] == tipo && (valor == 0 || v[i + 1] == valor))
            return v[i + 1];
    }
    return 0;
}

bool temCodigo(const intptr_t* v, intptr_t codigo)
{
    return itemDoStatus(v, isc_arg_gds, codigo) != 0;
}

intptr_t erroSistema(const intptr_t* v)
{
    // Returns the operating-system errno carried by an isc_arg_unix item, or 0 when there is none.
    return itemDoStatus(v, isc_arg_unix);
}

// What the clerk reads for the failures of opening a database: what happened and what to do.
QString explicaFalha(const intptr_t* v)
{
    const intptr_t sistema = erroSistema(v);
    // The checks run from top to bottom and the first match wins, so a vector that carries both a
    // lock code and an I/O code reads as "in use".
    if (temCodigo(v, isc_already_opened) || temCodigo(v, isc_lock_timeout))
        return QStringLiteral(
            "O banco de dados está em uso por outro programa (outra cópia do ORVA01 ou a linha "
            "de comando orva01-cli). Feche o outro programa ou aguarde o seu término e tente de "
            "novo.");
    if (temCodigo(v, isc_network_error) || temCodigo(v, isc_conn_lost)
        || temCodigo(v, isc_unavailable))
        return QStringLiteral(
            "Não foi possível falar com o servidor do banco de dados. Confira se o computador "
            "indicado em Manutenção / Configurações está ligado e acessível pela rede e se o "
            "servidor Firebird está em execução nele.");
    // A missing file is reported only for an I/O error with ENOENT. EACCES and EPERM fall to the
    // permission case, and any other errno falls to an empty result.
    if (temCodigo(v, isc_io_error) && sistema == ENOENT)
        return QStringLiteral(
            "O arquivo do banco de dados não foi encontrado. Confira o caminho do banco em "
            "Manutenção / Configurações (arquivo ORVA.INI).");
    if (temCodigo(v, isc_no_priv) || temCodigo(v, isc_io_access_err)
        || (temCodigo(v, isc_io_error) && (sistema == EACCES || sistema == EPERM)))
        return QStringLiteral(
            "Sem permissão para abrir o arquivo do banco de dados. Peça ao responsável pelo "
            "computador acesso de leitura e gravação ao arquivo e à sua pasta.");
    if (temCodigo(v, isc_login) || temCodigo(v, isc_login_error))
        return QStringLiteral("O usuário ou a senha do banco de dados não foram aceitos. "
                              "Confira-os em Manutenção / Configurações.");
    if (temCodigo(v, isc_bad_db_format))
        return QStringLiteral("O arquivo indicado não é um banco de dados do ORVA01. Confira o "
                              "caminho do banco em Manutenção / Configurações.");
    if (temCodigo(v, isc_att_shutdown) || temCodigo(v, isc_shutdown))
        return QStringLiteral("A conexão com o banco de dados foi encerrada. Feche o programa "
                              "e abra-o de novo.");
    // An empty result means no known cause; callers then fall back to the engine text or to
    // orientacaoAbertura.
    return QString();
}

} // namespace

IMaster* fbMaster()
{
    // The static is initialised once, even with concurrent callers, so the environment is prepared
    // exactly once and before the engine loads.
    static IMaster* master = [] {
        preparaAmbiente();
        return fb_get_master_interface();
    }();
    return master;
}

namespace {

QString textoMotor(const FbException& erro)
{
    // formatStatus writes at most sizeof texto bytes, so a longer engine message is cut to fit.
    char texto[4096];
    fbMaster()->getUtilInterface()->formatStatus(texto, sizeof texto, erro.getStatus());
    return QString::fromUtf8(texto).trimmed();
}

// What to check when opening failed for a reason the engine does not tell apart.
QString orientacaoAbertura(const QString& database)
{
    if (Conexao::ehLocal(database))
        return QStringLiteral(
            "Confira se o arquivo do banco de dados existe, se você tem permissão de leitura e "
            "gravação nele e na sua pasta e se o caminho em Manutenção / Configurações (arquivo "
            "ORVA.INI) está certo.");
    return QStringLiteral(
        "Confira se o computador do servidor está ligado e acessível pela rede, se o servidor "
        "Firebird está em execução nele e se o caminho do banco nesse computador está certo em "
        "Manutenção / Configurações (arquivo ORVA.INI).");
}

} // namespace

QString fbMensagem(const FbException& erro)
{
    const QString motor = textoMotor(erro);
    // Without a known cause, the message is just the engine's text, with no advice added.
    const QString explicacao = explicaFalha(erro.getStatus()->getErrors());
    if (explicacao.isEmpty())
        return motor;
    // The engine's own text stays as a detail for whoever supports the installation.
    return explicacao + QStringLiteral("\r\rDetalhe: ") + motor;
}

void ConexaoImpl::liberaCache()
{
    // Cached statements belong to the attachment, so they are freed before fecha detaches it.
    for (StatementPreparado* p : std::as_const(cache)) {
        encerraOuLibera(p->statement, [](auto* s, auto* st) { s->free(st); });
        delete p;
    }
    cache.clear();
}

void ConexaoImpl::fecha()
{
    liberaCache();
    // A refused detach (open transactions of a crashed caller) drops the attachment hard.
    encerraOuLibera(attachment, [](auto* a, auto* st) { a->detach(st); });
    // The provider is set to null after release, so a second fecha (an explicit one followed by
    // the destructor) releases it only once.
    if (provider) {
        provider->release();
        provider = nullptr;
    }
}

Conexao::Conexao()
    : d(std::make_unique<ConexaoImpl>())
{}

Conexao::~Conexao()
{
    d->fecha();
}

ConexaoImpl& Conexao::impl() const
{
    return *d;
}

// Registering replaces any earlier callback. If an attachment was already attempted, the new
// callback runs at once.
void Conexao::aposPrimeiraConexao(std::function<void()> depois)
{
    depoisDaPrimeira() = std::move(depois);
    if (jaAnexou && depoisDaPrimeira())
        depoisDaPrimeira()();
}

// Examples: "C:\dados\orva.fdb" matches the drive pattern and is local; "/var/orva.fdb" has no
// colon and is local; "srv:/var/orva.fdb" is remote; "C:orva.fdb", with no slash after the colon,
// counts as remote.
bool Conexao::ehLocal(const QString& database)
{
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (unidade.match(database).hasMatch())
        return true;
    return !database.contains(QLatin1Char(':'));
}

void Conexao::abre(const ParametrosConexao& parametros)
{
    // Any previous attachment is closed first, so a failed abre leaves the object closed and
    // aberta() returns false.
    fecha();
    // The parameters are stored before anything can fail, so garanteAberta retries with them.
    m_parametros = parametros;
    bool ok = false;
    const unsigned dialeto = parametros.valor(QStringLiteral("SQLDialect")).trimmed().toUInt(&ok);
    // A missing, non-numeric or other value becomes dialect 1: "3 " gives 3, while "2" gives 1.
    m_dialeto = ok && (dialeto == 1 || dialeto == 3) ? dialeto : 1;
    const QString database = parametros.valor(QStringLiteral("Database")).trimmed();
    // This error is thrown before the engine is touched, so it does not count as the first
    // attachment.
    if (database.isEmpty())
        throw DbError(QStringLiteral("O parâmetro Database não foi informado em ORVA.INI"));

    FbStatus st;
    IXpbBuilder* dpb = nullptr;
    try {
        d->provider = fbMaster()->getDispatcher();
        dpb = montaDpb(st, database, parametros.valor(QStringLiteral("User_Name")),
                       parametros.valor(QStringLiteral("Password")), m_dialeto);
        d->attachment = d->provider->attachDatabase(&st, database.toUtf8().constData(),
                                                    dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        // Opening always says what to do, also when the engine's reason is one of its own.
        QString explicacao = explicaFalha(e.getStatus()->getErrors());
        if (explicacao.isEmpty())
            explicacao = orientacaoAbertura(database);
        const QString mensagem = explicacao + QStringLiteral("\r\rDetalhe: ") + textoMotor(e);
        // fecha releases the provider and leaves the attachment null.
        d->fecha();
        // A failed attempt also counts as the first one and triggers the registered callback.
        primeiraConexaoFeita();
        throw DbError(mensagem);
    }
    primeiraConexaoFeita();
}

void Conexao::fecha()
{
    d->fecha();
}

bool Conexao::aberta() const
{
    return d->attachment != nullptr;
}

void Conexao::garanteAberta()
{
    if (!aberta())
        abre(m_parametros);
}

// This is static and uses its own provider, never the attachment of a Conexao.
void Conexao::criaBanco(const QString& database, const QString& usuario, const QString& senha)
{
    FbStatus st;
    IProvider* provider = fbMaster()->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    try {
        // The block also carries montaDpb's UTF8 connection charset and provider choice; WIN1252
        // below is only the default character set of the new database.
        dpb = montaDpb(st, database, usuario, senha, 1);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        IAttachment* att = provider->createDatabase(&st, database.toUtf8().constData(),
                                                    dpb->getBufferLength(&st), dpb->getBuffer(&st));
        // The attachment only serves to create the file, so it is detached at once.
        att->detach(&st);
        dpb->dispose();
        provider->release();
        // The engine makes the file readable by its group; it holds patient data.
        if (ehLocal(database))
            restringeAoDono(database);
    } catch (const FbException& e) {
        if (dpb)
            dpb->dispose();
        provider->release();
        primeiraConexaoFeita();
        // Unlike abre, creation adds no orientacaoAbertura guidance when the cause is unknown.
        throw DbError(fbMensagem(e));
    }
    primeiraConexaoFeita();
}

void Conexao::executaScript(const QString& script)
{
    // Statements end with ';' at the end of a line; "--" starts a comment line.
    QString atual;
    // With CRLF text, each piece ends in '\r'; trimmed() below removes it before the checks.
    const QStringList linhas = script.split(QLatin1Char('\n'));
    for (const QString& linha : linhas) {
        const QString limpa = linha.trimmed();
        // Comment lines are dropped anywhere, even inside a statement; blank lines are kept only
        // inside one.
        if (limpa.startsWith(QLatin1String("--")) || (limpa.isEmpty() && atual.isEmpty()))
            continue;
        atual += linha + QLatin1Char('\n');
        // A statement ends only on a line whose trimmed text ends in ';'. "create table T (\n  A
        // int);" runs as "create table T (\n  A int)".
        if (limpa.endsWith(QLatin1Char(';'))) {
            atual = atual.trimmed();
            atual.chop(1);
            // No transaction is passed, so each statement runs on its own.
            Query q(*this, atual);
            q.exec();
            atual.clear();
        }
    }
    // Trailing text without a final ';' still runs as the last statement.
    if (!atual.trimmed().isEmpty()) {
        Query q(*this, atual.trimmed());
        q.exec();
    }
}

} // namespace db
