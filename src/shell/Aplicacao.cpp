/*
 * Keeps the application title in one function-local static shared by the getter and setter, and on
 * Unix other than macOS builds the no-display message from the program's path.
 */
#include "shell/Aplicacao.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString& titulo()
{
    static QString t = QStringLiteral("ORVA01");
    return t;
}
} // namespace

QString tituloAplicacao()
{
    return titulo();
}

void defineTituloAplicacao(const QString& novo)
{
    titulo() = novo;
}

QString mensagemSemTela(const QString& programa)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Any one of these set means a window system may be reachable, so no message is given.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QString();
    const QFileInfo info(programa);
    const QString cli = QDir(info.path()).filePath(QStringLiteral("orva01-cli"));
    return QStringLiteral("ORVA01: não há tela neste computador (DISPLAY vazio). Abra o programa "
                          "com \"xvfb-run -a %1\" ou use a linha de comando: \"%2 --help\".")
        .arg(programa, cli);
#else
    (void)programa;
    return QString();
#endif
}
