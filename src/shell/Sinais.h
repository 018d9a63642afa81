#pragma once

#include <functional>

class QObject;

// SIGTERM and SIGINT end the program in order: the run in progress is stopped (it rolls back
// and writes nothing), the database is closed and the process exits.
//
// The database engine puts its own handlers in place at its first attachment (they shut the
// engine down and leave the process running with every connection dead); these functions put
// the program's handlers back after it.

// Desktop program: the handler asks the run in progress to stop and wakes the event loop,
// where aoSinal runs (it closes the main window without asking and ends the event loop).
// The notifier lives under `dono`.
void instalaSinaisJanelas(QObject* dono, std::function<void()> aoSinal);

// Command-line tool: a run in progress is asked to stop (the command then ends with its
// failure and closes the database); with no run in progress the signal ends the process at
// once, as it would by default.
void instalaSinaisLinhaComando();
