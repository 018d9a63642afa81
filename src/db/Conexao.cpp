#include "db/Conexao.h"

#include "db/FbInternals.h"
#include "db/Query.h"
#include "shell/GravacaoSegura.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

using namespace Firebird;

namespace db {

namespace {

// The embedded engine keeps its lock files in /tmp/firebird by default; a folder made
// there by another user (root, a server install) locks everyone else out. Each user gets
// a private one unless the environment already chose.
void preparaAmbiente()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/orva01-firebird-%1").arg(getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
        qputenv("FIREBIRD_LOCK", dir.toLocal8Bit());
    }
}

IXpbBuilder* montaDpb(FbStatus& st, const QString& database, const QString& usuario,
                      const QString& senha, unsigned dialeto)
{
    IXpbBuilder* dpb =
        fbMaster()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    if (!usuario.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, usuario.toUtf8().constData());
    if (!senha.isEmpty())
        dpb->insertString(&st, isc_dpb_password, senha.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, int(dialeto));
    // A path without a host is always the embedded engine; never a server by loopback.
    dpb->insertString(&st, isc_dpb_config,
                      Conexao::ehLocal(database) ? "Providers=Engine12" : "Providers=Remote");
    return dpb;
}

} // namespace

IMaster* fbMaster()
{
    static IMaster* master = [] {
        preparaAmbiente();
        return fb_get_master_interface();
    }();
    return master;
}

QString fbMensagem(const FbException& erro)
{
    char texto[4096];
    fbMaster()->getUtilInterface()->formatStatus(texto, sizeof texto, erro.getStatus());
    return QString::fromUtf8(texto).trimmed();
}

void ConexaoImpl::liberaCache()
{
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

bool Conexao::ehLocal(const QString& database)
{
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (unidade.match(database).hasMatch())
        return true;
    return !database.contains(QLatin1Char(':'));
}

void Conexao::abre(const ParametrosConexao& parametros)
{
    fecha();
    m_parametros = parametros;
    bool ok = false;
    const unsigned dialeto = parametros.valor(QStringLiteral("SQLDialect")).trimmed().toUInt(&ok);
    m_dialeto = ok && (dialeto == 1 || dialeto == 3) ? dialeto : 1;
    const QString database = parametros.valor(QStringLiteral("Database")).trimmed();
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
        const QString mensagem = fbMensagem(e);
        d->fecha();
        throw DbError(mensagem);
    }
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

void Conexao::criaBanco(const QString& database, const QString& usuario, const QString& senha)
{
    FbStatus st;
    IProvider* provider = fbMaster()->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = montaDpb(st, database, usuario, senha, 1);
        dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        IAttachment* att = provider->createDatabase(&st, database.toUtf8().constData(),
                                                    dpb->getBufferLength(&st), dpb->getBuffer(&st));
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
        throw DbError(fbMensagem(e));
    }
}

void Conexao::executaScript(const QString& script)
{
    // Statements end with ';' at the end of a line; "--" starts a comment line.
    QString atual;
    const QStringList linhas = script.split(QLatin1Char('\n'));
    for (const QString& linha : linhas) {
        const QString limpa = linha.trimmed();
        if (limpa.startsWith(QLatin1String("--")) || (limpa.isEmpty() && atual.isEmpty()))
            continue;
        atual += linha + QLatin1Char('\n');
        if (limpa.endsWith(QLatin1Char(';'))) {
            atual = atual.trimmed();
            atual.chop(1);
            Query q(*this, atual);
            q.exec();
            atual.clear();
        }
    }
    if (!atual.trimmed().isEmpty()) {
        Query q(*this, atual.trimmed());
        q.exec();
    }
}

} // namespace db
