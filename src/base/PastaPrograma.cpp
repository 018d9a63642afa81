#include "base/PastaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// An executable in this folder is an installed one: its settings, database, backups and
// protocols go to the user's data folder, never beside the programs.
bool pastaDeProgramaInstalado(const QString& pastaExecutavel)
{
    const QString pasta = QDir::cleanPath(QDir(pastaExecutavel).absolutePath());
    // The package puts the programs in /usr/bin (also under a root unpacked elsewhere);
    // root may write there, but settings and the database never belong beside the programs.
    if (pasta.endsWith(QLatin1String("/usr/bin"))
        || pasta.endsWith(QLatin1String("/usr/local/bin")))
        return true;
    return !QFileInfo(pasta).isWritable();
}

} // namespace

// The folder named by ORVA01_HOME when that is set; else, for a program installed among the
// system's programs (a bin folder under /usr, or a folder the user cannot write), the user's
// data folder (~/.local/share/ORVA01), created on first use; else the folder of the
// executable (a development build).

QString pastaPrograma()
{
    const QString home = qEnvironmentVariable("ORVA01_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString executavel = QCoreApplication::applicationDirPath();
    if (!pastaDeProgramaInstalado(executavel))
        return executavel;
    // The same folder for the desktop program and the command-line tool, whatever name
    // each gives itself.
    const QString dados =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("ORVA01"));
    if (!QFileInfo::exists(dados) && QDir().mkpath(dados)) {
        // Patients' data lives there: the folder is the user's alone.
        QFile::setPermissions(dados, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ExeOwner);
    }
    return dados;
}

QString arquivoPrograma(const QString& nome)
{
    return QDir(pastaPrograma()).filePath(nome);
}
