#pragma once

#include <QString>

// The application's own title and version. The title is kept here rather than in
// QGuiApplication::applicationDisplayName, which the window system would append to the
// title of every window ("Aviso — ORVA01 ...").

// The program's version, the one place it is written: the title, the splash, the about
// box, the status bar and the remittance protocols read it. The version of the remittance
// layout is remessa::VERSAO_LAYOUT: a new release of the program need not change the file.
inline constexpr const char* VersaoSistema = "1.0.4.5";

QString tituloAplicacao();
void defineTituloAplicacao(const QString& titulo);

// Before the desktop program starts its window system: when there is none to reach (no
// DISPLAY or WAYLAND_DISPLAY, and no platform chosen with QT_QPA_PLATFORM), the one line
// that says so and how to run the program (xvfb-run) or the command-line tool instead;
// empty when there is a display. `programa` is the path the program was started by.
QString mensagemSemTela(const QString& programa);
