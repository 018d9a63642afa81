#include "shell/ui/AplicacaoOrva.h"

#include "shell/Guard.h"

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
    return false;
}
