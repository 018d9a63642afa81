/*
 * Runs the action, showing any std::exception in an information box, and reports success.
 */
#include "shell/Guard.h"

#include <exception>

bool guard(UserInteraction& user, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        user.information(QString::fromUtf8(e.what()));
    }
    return false;
}
