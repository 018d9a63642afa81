#pragma once
// A core header that reaches up into a window: the layer check must refuse it.
#include "shell/ui/MainWindow.h"
