/*
 * Keeps the connection settings as an ordered list of name/value pairs that is built in, read from
 * a text file of Name=Value lines, or written back to one. Lookups and updates match names without
 * regard to case. define changes an existing entry in place and appends new names at the end, so a
 * loaded file keeps its order when it is saved again. The services account getters fall back to
 * built-in values when the list lacks those keys or leaves them empty.
 */
#include "db/ParametrosConexao.h"

#include "db/DbError.h"

#include <QFile>
#include <QTextStream>

namespace db {

ParametrosConexao ParametrosConexao::padrao()
{
    ParametrosConexao p;
    // salva writes entries in this order, and an entry with an empty QString is written as "Name="
    // with nothing after the sign.
    p.m_itens = {
        {QStringLiteral("DriverName"), QStringLiteral("Interbase")},
        {QStringLiteral("Database"), QString()},
        {QStringLiteral("RoleName"), QStringLiteral("RoleName")},
        {QStringLiteral("User_Name"), QStringLiteral("sysdba")},
        {QStringLiteral("Password"), QStringLiteral("plumdrove")},
        {QStringLiteral("ServerCharSet"), QString()},
        {QStringLiteral("SQLDialect"), QStringLiteral("1")},
        {QStringLiteral("ErrorResourceFile"), QString()},
        {QStringLiteral("LocaleCode"), QStringLiteral("0000")},
        {QStringLiteral("BlobSize"), QStringLiteral("-1")},
        {QStringLiteral("CommitRetain"), QStringLiteral("False")},
        {QStringLiteral("WaitOnLocks"), QStringLiteral("True")},
        {QStringLiteral("Interbase TransIsolation"), QStringLiteral("ReadCommited")},
        {QStringLiteral("Trim Char"), QStringLiteral("False")},
    };
    return p;
}

ParametrosConexao ParametrosConexao::carrega(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
    ParametrosConexao p;
    QTextStream in(&arquivo);
    // UTF-8, as salva writes it. Guessing another encoding from the first bytes would read
    // half a character pair out of some files, and saving the list would then alter it.
    in.setEncoding(QStringConverter::Utf8);
    in.setAutoDetectUnicode(false);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        // Blank lines are dropped, so they do not survive a load followed by a save.
        if (linha.trimmed().isEmpty())
            continue;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // A line without '=' becomes a name with an empty value: "Foo" is read as ("Foo", "") and
        // salva then writes it as "Foo=".
        if (igual < 0)
            p.m_itens.append({linha.trimmed(), QString()});
        else
            p.m_itens.append({linha.left(igual).trimmed(), linha.mid(igual + 1)});
    }
    return p;
}

void ParametrosConexao::salva(const QString& caminho) const
{
    QFile arquivo(caminho);
    // The same owner-only mask is passed to open, which applies it when open creates the file.
    const auto soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, soDono))
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
    // The file holds the database password: restrict it before any byte is written.
    arquivo.setPermissions(soDono);
    QTextStream out(&arquivo);
    for (const auto& [nome, valor] : m_itens)
        out << nome << '=' << valor << '\n';
    out.flush();
    // Write failures inside the stream show up only in the file's error state, so it is checked
    // after the flush.
    if (arquivo.error() != QFileDevice::NoError)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                          .arg(caminho, arquivo.errorString()));
}

QString ParametrosConexao::usuarioServicos() const
{
    const QString v = valor(QStringLiteral("Servico_User_Name"));
    // An absent key and an empty value are treated alike, because valor returns an empty QString
    // for both.
    return v.isEmpty() ? QStringLiteral("SYSDBA") : v;
}

QString ParametrosConexao::senhaServicos() const
{
    const QString v = valor(QStringLiteral("Servico_Password"));
    return v.isEmpty() ? QStringLiteral("plumdrove") : v;
}

// Linear scan that ignores case; when a loaded file repeats a name, the first occurrence wins.
QString ParametrosConexao::valor(const QString& nome) const
{
    for (const auto& [n, v] : m_itens) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

// Updates the first entry whose name matches without regard to case; otherwise appends the name
// with the spelling given.
void ParametrosConexao::define(const QString& nome, const QString& valor)
{
    for (auto& item : m_itens) {
        if (item.first.compare(nome, Qt::CaseInsensitive) == 0) {
            item.second = valor;
            return;
        }
    }
    m_itens.append({nome, valor});
}

} // namespace db
