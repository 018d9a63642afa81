// A process killed while holding the embedded engine's shared trace mutex must not keep the
// next start waiting forever.

#include "db/TravaRastreio.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file is truncated to this size and mapped at this size. The header that iniciaComo writes
// takes 6 bytes, so the mutex at offset 16 does not overlap it.
constexpr std::size_t TAMANHO = 4096;
constexpr std::size_t POSICAO_MUTEX = 16;

// The trace file of the lock folder, mapped as the engine maps it.
class Mapa
{
public:
    explicit Mapa(const QString& arquivo)
    {
        // O_CREAT lets the test create the file. ftruncate gives it TAMANHO bytes so that the
        // whole mapping is backed by the file. On any failure m_base stays null and ok() returns
        // false.
        m_fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR | O_CREAT, 0600);
        if (m_fd < 0 || ::ftruncate(m_fd, TAMANHO) != 0)
            return;
        // MAP_SHARED is needed so that a forked child and the code under test see the same mutex
        // bytes through the file.
        void* p = ::mmap(nullptr, TAMANHO, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        m_base = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
    }
    // Each resource is released only if it was obtained: a failed mmap leaves m_base null, and a
    // failed open leaves m_fd negative.
    ~Mapa()
    {
        if (m_base)
            ::munmap(m_base, TAMANHO);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_base != nullptr; }
    pthread_mutex_t* mutex() { return reinterpret_cast<pthread_mutex_t*>(m_base + POSICAO_MUTEX); }

    // A header as the engine writes it, with a fresh process-shared mutex.
    void iniciaComo(std::uint16_t tipo)
    {
        // Three 16-bit values in the machine's byte order: the kind given by the caller, then 1
        // and 1.
        const std::uint16_t cabecalho[3] = {tipo, 1, 1};
        std::memcpy(m_base, cabecalho, sizeof cabecalho);
        pthread_mutexattr_t atributos;
        pthread_mutexattr_init(&atributos);
        // PTHREAD_PROCESS_SHARED lets another process lock this mutex through its own mapping of
        // the file. Without it, the dead child's lock would not count as held.
        pthread_mutexattr_setpshared(&atributos, PTHREAD_PROCESS_SHARED);
        pthread_mutex_init(mutex(), &atributos);
        pthread_mutexattr_destroy(&atributos);
    }

    // A child process takes the mutex and dies holding it.
    void travaEmProcessoMorto()
    {
        // The child inherits the shared mapping, locks the mutex and leaves through _exit without
        // unlocking. The parent waits for the child, so the owner is dead before any check runs.
        const pid_t filho = ::fork();
        if (filho == 0) {
            pthread_mutex_lock(mutex());
            ::_exit(0);
        }
        ::waitpid(filho, nullptr, 0);
    }

private:
    int m_fd = -1;
    unsigned char* m_base = nullptr;
};

class TravaRastreioTest : public BancoTeste
{
protected:
    QString travas() const { return QDir(pasta()).filePath(QStringLiteral("travas")); }
    QString rastreio() const { return QDir(travas()).filePath(QStringLiteral("fb12_trace")); }
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The lock folder must exist before Mapa can create the trace file inside it.
        QDir().mkpath(travas());
    }
};

TEST_F(TravaRastreioTest, OnlyAFileHeldByADeadThreadIsRemoved)
{
    enum Estado
    {
        Livre,
        TravadoAqui,
        TravadoPorMorto
    };
    const struct
    {
        const char* caso;
        std::uint16_t tipo;
        Estado estado;
        bool removido;
    } casos[] = {
        {"free", 0xFC, Livre, false},
        {"held by a living thread", 0xFC, TravadoAqui, false},
        {"held by a dead process", 0xFC, TravadoPorMorto, true},
        {"another kind of shared file", 0xFF, TravadoPorMorto, false},
    };
    for (const auto& c : casos) {
        // Each case starts from a new file with a new mutex, so a lock left by the previous case
        // is not carried over.
        QFile::remove(rastreio());
        Mapa mapa(rastreio());
        ASSERT_TRUE(mapa.ok());
        mapa.iniciaComo(c.tipo);
        // This thread holds the lock and stays alive, so the file must be kept.
        if (c.estado == TravadoAqui)
            pthread_mutex_lock(mapa.mutex());
        if (c.estado == TravadoPorMorto)
            mapa.travaEmProcessoMorto();
        // The return value says whether the file was removed, and the file's existence on disk
        // must agree with it.
        EXPECT_EQ(db::removeRastreioTravado(travas()), c.removido) << c.caso;
        EXPECT_EQ(QFileInfo::exists(rastreio()), !c.removido) << c.caso;
        // The lock is released while the mapping is still valid, before mapa is destroyed at the
        // end of the iteration.
        if (c.estado == TravadoAqui)
            pthread_mutex_unlock(mapa.mutex());
    }
    QFile::remove(rastreio());
    // With no file at all there is nothing to remove, and the result is false.
    EXPECT_FALSE(db::removeRastreioTravado(travas())) << "no file";
    QFile curto(rastreio());
    ASSERT_TRUE(curto.open(QIODevice::WriteOnly));
    // Four bytes that begin like a header of the kind that gets removed, but end far short of the
    // mutex at offset 16; such a file must be left alone.
    curto.write("\xfc\x00\x01\x00", 4);
    curto.close();
    EXPECT_FALSE(db::removeRastreioTravado(travas())) << "a file too short";
}

// The real engine: another Firebird program, on another database, keeps the trace file open
// while a process dies holding its mutex; the command-line tool still starts and does its work.
TEST_F(TravaRastreioTest, TheNextStartIsNotKeptWaitingByADeadProcessesLock)
{
    // Only the embedded engine uses this lock folder, so there is nothing to show when the tests
    // run through a server.
    if (peloServidor())
        GTEST_SKIP() << "the lock folder is the embedded engine's";
    criaBanco();
    conexao().fecha();
    const QString outroBanco = QDir(pasta()).filePath(QStringLiteral("OUTRO.FDB"));
    // The copy gives the other program a database of its own. The only thing it shares with the
    // CLI is the trace file in the lock folder.
    ASSERT_TRUE(QFile::copy(caminhoBanco(), outroBanco));

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // FIREBIRD_LOCK points both programs at the test's lock folder, which is where the trace file
    // is created.
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), travas());
    QProcess outro;
    outro.setProcessEnvironment(ambiente);
    outro.setProcessChannelMode(QProcess::MergedChannels);
    const db::ParametrosConexao p = parametros();
    outro.start(QStringLiteral("isql-fb"),
                {QStringLiteral("-user"), p.valor(QStringLiteral("User_Name")),
                 QStringLiteral("-password"), p.valor(QStringLiteral("Password")), outroBanco});
    ASSERT_TRUE(outro.waitForStarted());
    outro.write("select 'ligado' from rdb$database;\n");
    QElapsedTimer relogio;
    relogio.start();
    // Waits up to 30 seconds, in half-second steps, for the query's answer. The answer shows that
    // the other program is connected and that the trace file should exist.
    while (!QString::fromLocal8Bit(outro.peek(4096)).contains(QStringLiteral("ligado"))
           && relogio.elapsed() < 30000)
        outro.waitForReadyRead(500);
    ASSERT_TRUE(QFileInfo::exists(rastreio())) << outro.readAll().toStdString();
    {
        Mapa mapa(rastreio());
        ASSERT_TRUE(mapa.ok());
        // The mapping is closed at the end of the block, while the mutex stays held by the dead
        // child.
        mapa.travaEmProcessoMorto();
    }

    QProcess cli;
    cli.setProcessEnvironment(ambiente);
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QStringLiteral(ORVA_CLI),
              {QStringLiteral("remove-competencia"), QStringLiteral("052013")});
    // A CLI still waiting after a minute is killed so the test can end. Both processes are cleaned
    // up before any assertion can return.
    const bool terminou = cli.waitForFinished(60000);
    if (!terminou)
        cli.kill();
    cli.waitForFinished(5000);
    // The other program waits on the old file forever once it leaves: it is ended here.
    outro.kill();
    outro.waitForFinished(5000);
    // This is asserted only after the kills, so a failure does not leave either process running.
    ASSERT_TRUE(terminou) << "still waiting after a minute";
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAll().toStdString();
}

} // namespace
