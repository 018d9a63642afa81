#pragma once

#include "base/ListagemErros.h"
#include "support/ScriptedInteraction.h"

// The scripted port that also keeps the records the blocks of an error listing name, as the
// desktop program's error-log window takes them.
class PortaReferencias : public ScriptedInteraction, public PortaListagemErros
{
public:
    void listaErros(const ListagemErros& listagem) override
    {
        if (listagem.vazia())
            return;
        listagens.append(listagem.linhas());
        listagensComReferencias.append(listagem);
    }

    QList<ListagemErros> listagensComReferencias;
};
