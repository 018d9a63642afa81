#include "db/TravaRastreio.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace db {

namespace {

// The shared-memory header of engine 12 (Firebird 3): type, header version, version, a
// timestamp, then the mutex.
constexpr std::uint16_t TIPO_RASTREIO = 0xFC;
constexpr std::uint16_t VERSAO_CABECALHO = 1;
constexpr off_t POSICAO_MUTEX = 16;

bool threadExiste(pid_t tid)
{
    return ::kill(tid, 0) == 0 || errno != ESRCH;
}

} // namespace

bool removeRastreioTravado(const QString& pastaTravas)
{
    const QByteArray caminho =
        QFile::encodeName(QDir(pastaTravas).filePath(QStringLiteral("fb12_trace")));
    const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char bytes[POSICAO_MUTEX + sizeof(pthread_mutex_t)];
    const ssize_t lidos = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    if (lidos != ssize_t(sizeof bytes))
        return false;
    std::uint16_t tipo = 0;
    std::uint16_t versao = 0;
    std::memcpy(&tipo, bytes, sizeof tipo);
    std::memcpy(&versao, bytes + sizeof tipo, sizeof versao);
    if (tipo != TIPO_RASTREIO || versao != VERSAO_CABECALHO)
        return false;
    pthread_mutex_t mutex;
    std::memcpy(&mutex, bytes + POSICAO_MUTEX, sizeof mutex);
    // glibc records the owning thread once the mutex is taken and clears it before letting go.
    if (mutex.__data.__lock == 0 || mutex.__data.__owner <= 0
        || threadExiste(pid_t(mutex.__data.__owner)))
        return false;
    return ::unlink(caminho.constData()) == 0;
}

} // namespace db
