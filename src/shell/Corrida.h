#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// A long run: the export, the import, the reference table loaders, the text imports, the
// restore, the removal of a month. One at a time, and it can always be stopped.
//
// How a run takes part:
//     Corrida corrida(QStringLiteral("Progresso da Exportação")); // throws CorridaEmAndamento
//     ... one transaction, files under temporary names ...
//     user.progress(feitos, total); // per record
// The port's progress() (and, in the desktop program, every box or dialog it would show once
// a stop was asked) calls Corrida::verifica(), which throws CorridaInterrompida when the
// program is being closed or was signalled (SIGTERM, SIGINT). The exception unwinds the run
// like any failure: its transaction rolls back in its destructor and nothing is renamed into
// place. While a Corrida exists the main window keeps its commands disabled, and the progress
// window stays one window, with its caption, from the first progress() to the end of the run.
class Corrida
{
public:
    explicit Corrida(const QString& descricao);
    ~Corrida();
    Corrida(const Corrida&) = delete;
    Corrida& operator=(const Corrida&) = delete;

    static bool emAndamento();
    static QString descricao(); // of the run in progress; empty when none

    // Asks the run in progress to stop at its next verifica(). Safe in a signal handler.
    static void pedeInterrupcao();
    static bool interrupcaoPedida();
    // Throws CorridaInterrompida when a run is in progress and a stop was asked.
    static void verifica();

    // Called with true when a run starts and false when it ends (in the thread of the run).
    // Returns a key for deixaDeObservar.
    static int observa(std::function<void(bool)> observador);
    static void deixaDeObservar(int chave);
};

// A run was asked to start while another was in progress.
class CorridaEmAndamento : public std::runtime_error
{
public:
    explicit CorridaEmAndamento(const QString& emAndamento);
};

// The run in progress was stopped (the program is closing, or it was signalled).
class CorridaInterrompida : public std::runtime_error
{
public:
    CorridaInterrompida();
};
