/*
 * Writes a file under a hidden temporary name beside its destination, and renames it over the
 * destination only once the data is on disk and readable by the owner alone. The constructor first
 * clears leftovers of dead processes, whose pid it reads from their names, then claims a fresh
 * name with NewOnly. Only conclui() makes the result appear; otherwise the destructor deletes the
 * temporary file. criaPastaPrivada and restringeAoDono apply the same owner-only rule to folders
 * and to existing files.
 */
#include "base/GravacaoSegura.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QString PREFIXO = QStringLiteral(".orva-parcial.");
// Owner read and write only, the 0600 mode that the header promises.
constexpr auto SO_DONO = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

// Signal 0 sends nothing; kill only checks that the pid exists and may be signalled.
bool processoVivo(qint64 pid)
{
    // EPERM: it exists, it is only someone else's.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Writes the file's data to the disk, so that the rename never publishes a name whose
// contents a power cut would lose.
bool sincroniza(const QString& caminho, int flags)
{
    // The descriptor is opened read-only, which is enough for fsync.
    const int fd = ::open(QFile::encodeName(caminho).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // a folder may not support it
    ::close(fd);
    return ok;
}

} // namespace

GravacaoSegura::GravacaoSegura(const QString& destino)
    : m_destino(QFileInfo(destino).absoluteFilePath())
{
    const QFileInfo info(m_destino);
    removeRestos(info.absolutePath());
    const QString base = PREFIXO + QString::number(QCoreApplication::applicationPid())
                         + QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    // Only a name that already exists is retried, up to 100 times; any other open failure stops at
    // once and is reported with the last open's error.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        // The value is below 1000000, so at most four base-36 digits, e.g. 46655 becomes "zzz".
        const QString sufixo =
            QString::number(QRandomGenerator::global()->generate() % 1000000, 36);
        m_arquivo.setFileName(info.absoluteDir().filePath(base + sufixo));
        // NewOnly: the name is ours alone; the mode is set before any byte is written.
        if (m_arquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly, SO_DONO))
            return;
        if (QFileInfo::exists(m_arquivo.fileName()))
            continue;
        break;
    }
    falha(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
              .arg(QDir::toNativeSeparators(m_destino), m_arquivo.errorString()));
}

GravacaoSegura::~GravacaoSegura()
{
    // After a successful conclui the temporary name was renamed away, so there is nothing to
    // remove.
    if (m_concluido)
        return;
    // Closing before removing means an interrupted write leaves no partial file behind.
    m_arquivo.close();
    QFile::remove(m_arquivo.fileName());
}

void GravacaoSegura::conclui()
{
    const QString temporario = m_arquivo.fileName();
    QString erro;
    if (m_arquivo.isOpen() && !m_arquivo.flush())
        erro = m_arquivo.errorString();
    m_arquivo.close();
    // A writer that opened the file by name may have put a file of its own in its place.
    if (erro.isEmpty() && !QFileInfo::exists(temporario))
        erro = QStringLiteral("o arquivo temporário %1 desapareceu").arg(temporario);
    // The mode is set again because a file that an outside writer recreated by name may carry
    // other permissions.
    if (erro.isEmpty() && !QFile::setPermissions(temporario, SO_DONO))
        erro = QStringLiteral("não foi possível restringir o acesso ao dono");
    if (erro.isEmpty() && !sincroniza(temporario, O_RDONLY))
        erro = QString::fromLocal8Bit(std::strerror(errno));
    // rename() replaces an existing destination in one step; QFile::rename would refuse it.
    if (erro.isEmpty()
        && std::rename(QFile::encodeName(temporario).constData(),
                       QFile::encodeName(m_destino).constData())
               != 0)
        erro = QString::fromLocal8Bit(std::strerror(errno));
    if (!erro.isEmpty())
        falha(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                  .arg(QDir::toNativeSeparators(m_destino), erro));
    // Set before the folder sync so that the destructor never deletes what is now published; the
    // folder sync's result is not checked.
    m_concluido = true;
    sincroniza(QFileInfo(m_destino).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void GravacaoSegura::removeRestos(const QString& pasta)
{
    const QDir dir(pasta);
    const QStringList nomes =
        dir.entryList({PREFIXO + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    const qint64 proprio = QCoreApplication::applicationPid();
    for (const QString& nome : nomes) {
        // ".orva-parcial.<pid>.<name>.<suffix>", or a file that a writer made beside it.
        bool ok = false;
        // The dot-split name has an empty section 0, "orva-parcial" as 1 and the pid as 2, e.g.
        // ".orva-parcial.4021.x.txt.ab" gives 4021; a name whose section 2 is not a number is left
        // alone.
        const qint64 pid = nome.section(QLatin1Char('.'), 2, 2).toLongLong(&ok);
        if (!ok || pid == proprio || processoVivo(pid))
            continue;
        QFile::remove(dir.filePath(nome));
    }
}

void criaPastaPrivada(const QString& pasta)
{
    const QString absoluta = QDir(pasta).absolutePath();
    QStringList faltando;
    // Climbs up until an existing ancestor is found, prepending each missing path so that creation
    // runs outermost first: with only /a present, /a/b/c gives [/a/b, /a/b/c]. The root check
    // stops the climb.
    for (QString p = absoluta; !QFileInfo::exists(p); p = QFileInfo(p).absolutePath()) {
        faltando.prepend(p);
        if (QFileInfo(p).absolutePath() == p)
            break;
    }
    for (const QString& p : faltando) {
        // Each folder is created with mode 0700; a failure is tolerated when the path is a folder
        // anyway, for example one made by another process meanwhile.
        if (!QDir().mkdir(p, SO_DONO | QFileDevice::ExeOwner) && !QFileInfo(p).isDir())
            falha(QStringLiteral("Não foi possível criar a pasta %1")
                      .arg(QDir::toNativeSeparators(p)));
    }
    if (!QFileInfo(absoluta).isDir())
        falha(QStringLiteral("Não foi possível criar a pasta %1")
                  .arg(QDir::toNativeSeparators(absoluta)));
}

bool restringeAoDono(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    if (!info.exists())
        return false;
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions atuais = QFile::permissions(arquivo);
    // A file that already has no group or other bits is reported as restricted without being
    // touched.
    if (!(atuais & outros))
        return true;
    return QFile::setPermissions(arquivo, atuais & ~outros);
}
