#pragma once

#include <QString>

// The program folder: settings files (ORVA.INI, ORVCores.txt, BARRA.Txt), Backups and
// Protocolos. It is the folder of the executable, or ORVA01_HOME when that is set.
QString pastaPrograma();
QString arquivoPrograma(const QString& nome);
