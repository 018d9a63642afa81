/*
 * Routes SIGTERM and SIGINT into the program's orderly shutdown. The handler flags a stop for the
 * run in progress and writes a byte to a socket pair. In the desktop program a QSocketNotifier
 * watches the pair's read end, so the callback runs in the event loop rather than in the handler.
 */
#include "shell/Sinais.h"

#include "db/Conexao.h"
#include "shell/Corrida.h"

#include <QObject>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int canal[2] = {-1, -1}; // written by the handler, read in the event loop
std::atomic<bool> linhaComando{false};

extern "C" void trataSinal(int sinal)
{
    const int erroAntes = errno;
    // In command-line mode with no run, the default action is restored and the signal raised
    // again, ending the process as if no handler existed.
    if (linhaComando && !Corrida::emAndamento()) {
        std::signal(sinal, SIG_DFL);
        std::raise(sinal);
        errno = erroAntes;
        return;
    }
    Corrida::pedeInterrupcao();
    if (canal[1] >= 0) {
        const char c = char(sinal);
        [[maybe_unused]] const ssize_t n = write(canal[1], &c, 1);
    }
    errno = erroAntes;
}

void poeTratadores()
{
    struct sigaction acao = {};
    acao.sa_handler = trataSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT})
        sigaction(sinal, &acao, nullptr);
}

void instala()
{
    poeTratadores();
    // Once more after the engine's first attachment, which replaces them.
    db::Conexao::aposPrimeiraConexao(poeTratadores);
}

} // namespace

void instalaSinaisJanelas(QObject* dono, std::function<void()> aoSinal)
{
    // The pair is created once and reused by later calls; both ends are made non-blocking so
    // neither the handler nor the drain loop can block.
    if (canal[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, canal) == 0) {
        for (int fd : canal) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    if (canal[0] >= 0) {
        auto* aviso = new QSocketNotifier(canal[0], QSocketNotifier::Read, dono);
        QObject::connect(aviso, &QSocketNotifier::activated, dono, [aoSinal = std::move(aoSinal)] {
            char lidos[16];
            // Drains every pending byte so the notifier stops firing for signals already handled.
            while (read(canal[0], lidos, sizeof lidos) > 0) {
            }
            if (aoSinal)
                aoSinal();
        });
    }
    linhaComando = false;
    instala();
}

void instalaSinaisLinhaComando()
{
    linhaComando = true;
    instala();
}
