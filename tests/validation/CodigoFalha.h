#pragma once

#include "validation/MensagemErro.h"
#include "validation/TValidaCampos.h"

#include <string>

// The catalogue code of the last failure of a record, or "" when the rule passed.
inline std::string codigo(const TValidaCampos& v)
{
    if (v.StatusErro != STATUS_FALHOU)
        return "";
    for (const QString& c : CodigosErro()) {
        if (MensagemErro(c) == v.Erro)
            return c.toStdString();
    }
    return "?" + v.Erro.toStdString();
}
