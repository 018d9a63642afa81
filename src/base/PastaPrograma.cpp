#include "base/PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>

QString pastaPrograma()
{
    const QString home = qEnvironmentVariable("ORVA01_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString arquivoPrograma(const QString& nome)
{
    return QDir(pastaPrograma()).filePath(nome);
}
