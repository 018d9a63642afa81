#pragma once

#include "shell/UserInteraction.h"

#include <functional>

// The application's error handler: runs the action and shows any failure it raises in
// an information box with the error's text; the program goes on. Returns false on failure.
bool guard(UserInteraction& user, const std::function<void()>& action);
