/*
 * Runs an action and shows any std::exception it throws as information, unless the exception is
 * marked AlreadyReported.
 */
#include "base/Guard.h"

#include "base/AlreadyReported.h"

bool guard(UserInteraction& user, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        reportFailure(user, e);
    }
    return false;
}

void reportFailure(UserInteraction& user, const std::exception& e)
{
    // The cross-cast finds the second base of a multiply inherited exception.
    if (dynamic_cast<const AlreadyReported*>(&e) == nullptr)
        user.information(QString::fromUtf8(e.what()));
}
