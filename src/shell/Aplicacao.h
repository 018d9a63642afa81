#pragma once

#include "base/Versao.h"

#include <QString>

// The application's own title and version. The title is kept here rather than in
// QGuiApplication::applicationDisplayName, which the window system would append to the
// title of every window ("Aviso — ORVA01 ...").

QString tituloAplicacao();
void defineTituloAplicacao(const QString& titulo);

// Before the desktop program starts its window system: when there is none to reach (no
// DISPLAY or WAYLAND_DISPLAY, and no platform chosen with QT_QPA_PLATFORM), the one line
// that says so and how to run the program (xvfb-run) or the command-line tool instead;
// empty when there is a display. `programa` is the path the program was started by.
QString mensagemSemTela(const QString& programa);
