#include "support/BancoTeste.h"
