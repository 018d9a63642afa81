/*
 * Allows one long run at a time through process-wide atomics: the constructor claims the run flag
 * or throws, the destructor releases it and clears any pending stop, and verifica turns a stop
 * request into an exception inside the run. Observers are kept in a map keyed by increasing
 * integers and are told of each start and end.
 */
#include "shell/Corrida.h"

#include <QMap>

#include <atomic>

namespace {

std::atomic<bool> emCurso{false};
std::atomic<bool> interromper{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written by signal handlers");

QString& descricaoAtual()
{
    static QString d;
    return d;
}

QMap<int, std::function<void(bool)>>& observadores()
{
    static QMap<int, std::function<void(bool)>> o;
    return o;
}

void avisa(bool emAndamento)
{
    const auto lista = observadores(); // an observer may leave while it is called
    for (const auto& o : lista)
        o(emAndamento);
}

} // namespace

Corrida::Corrida(const QString& descricao)
{
    // exchange sets the flag and reports whether it was already set in one step; the message names
    // the run already in progress.
    if (emCurso.exchange(true))
        throw CorridaEmAndamento(descricaoAtual());
    descricaoAtual() = descricao;
    // If an observer throws, the claim is undone so a failed start does not leave the program
    // marked as busy.
    try {
        avisa(true);
    } catch (...) {
        descricaoAtual().clear();
        emCurso = false;
        throw;
    }
}

Corrida::~Corrida()
{
    descricaoAtual().clear();
    emCurso = false;
    interromper = false; // the stop asked was for this run
    try {
        avisa(false);
    } catch (...) {
        // An observer that failed while the run ended has nowhere to report.
    }
}

bool Corrida::emAndamento()
{
    return emCurso;
}

QString Corrida::descricao()
{
    return descricaoAtual();
}

void Corrida::pedeInterrupcao()
{
    interromper = true;
}

bool Corrida::interrupcaoPedida()
{
    return interromper;
}

void Corrida::verifica()
{
    if (emCurso && interromper)
        throw CorridaInterrompida();
}

int Corrida::observa(std::function<void(bool)> observador)
{
    static int proxima = 0;
    observadores().insert(++proxima, std::move(observador));
    return proxima;
}

void Corrida::deixaDeObservar(int chave)
{
    observadores().remove(chave);
}

CorridaEmAndamento::CorridaEmAndamento(const QString& emAndamento)
    : std::runtime_error(
        (QStringLiteral("Já existe um processamento em andamento")
         + (emAndamento.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(emAndamento))
         + QStringLiteral(". Aguarde o seu término para iniciar outro."))
            .toStdString())
{}

CorridaInterrompida::CorridaInterrompida()
    : std::runtime_error("Processamento interrompido: nada do que ele fazia foi gravado.")
{}
