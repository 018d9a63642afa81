#pragma once

#include "base/UserInteraction.h"

#include <exception>
#include <functional>

// The application's error handler: runs the action and shows any failure it raises in
// an information box with the error's text; the program goes on. Returns false on failure.
// A failure marked AlreadyReported (base/AlreadyReported.h) is not shown a second time.
bool guard(UserInteraction& user, const std::function<void()>& action);

// What guard() shows for a failure it caught; for the other places that catch for the
// whole program (the event loop).
void reportFailure(UserInteraction& user, const std::exception& e);
