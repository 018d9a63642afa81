/*
 * Reads ORVA01_INTERROMPE once and raises SIGKILL when a call passes that same name.
 */
#include "base/PontoInterrupcao.h"

#include <QByteArray>

#include <csignal>

void pontoInterrupcao(const char* nome)
{
    static const QByteArray escolhido = qgetenv("ORVA01_INTERROMPE");
    if (!escolhido.isEmpty() && escolhido == nome)
        std::raise(SIGKILL);
}
