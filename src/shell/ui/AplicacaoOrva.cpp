#include "shell/ui/AplicacaoOrva.h"

#include "shell/UserInteraction.h"

#include <exception>

AplicacaoOrva::AplicacaoOrva(int& argc, char** argv)
    : QApplication(argc, argv)
{}

bool AplicacaoOrva::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (m_user)
            m_user->information(QString::fromUtf8(e.what()));
    }
    return false;
}
