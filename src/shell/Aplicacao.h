#pragma once

#include "base/Versao.h"

#include <QString>

// The application's own title and version. The title is kept here rather than in
// QGuiApplication::applicationDisplayName, which the window system would append to the
// title of every window ("Aviso — ORVA01 ...").


QString tituloAplicacao();
void defineTituloAplicacao(const QString& titulo);
