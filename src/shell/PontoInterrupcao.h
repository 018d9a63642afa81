#pragma once
// Moved to base/: kept while older branches still name this path.
#include "base/PontoInterrupcao.h"
