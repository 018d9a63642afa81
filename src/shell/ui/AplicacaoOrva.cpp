/*
 * Sends every Qt event through a handler that reports any std::exception through the
 * UserInteraction set by defineTratador, and installs Qt's own Brazilian Portuguese texts.
 */
#include "shell/ui/AplicacaoOrva.h"

#include "base/Guard.h"

#include <QLibraryInfo>
#include <QLocale>

AplicacaoOrva::AplicacaoOrva(int& argc, char** argv)
    : QApplication(argc, argv)
{}

bool AplicacaoOrva::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (m_user)
            reportFailure(*m_user, e);
    }
    // After an exception the event counts as unhandled; with no handler set, the error goes
    // unreported.
    return false;
}

bool AplicacaoOrva::carregaTraducoesQt()
{
    if (!m_traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return installTranslator(&m_traducaoQt);
}
