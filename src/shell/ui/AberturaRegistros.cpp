/*
 * Keeps a process-wide table from record kind to opener. Registering a kind again replaces its
 * opener, and abre runs a copy of the opener it finds with the reference's key.
 */
#include "shell/ui/AberturaRegistros.h"

#include <QHash>

namespace AberturaRegistros {

namespace {

QHash<QString, Abridor>& tabela()
{
    static QHash<QString, Abridor> t;
    return t;
}

} // namespace

void registra(const QString& tipo, Abridor abridor)
{
    tabela().insert(tipo, std::move(abridor));
}

void remove(const QString& tipo)
{
    tabela().remove(tipo);
}

bool registrado(const QString& tipo)
{
    return tabela().contains(tipo);
}

bool abre(const ReferenciaErro& referencia, QWidget* pai)
{
    const auto abridor = tabela().constFind(referencia.tipo);
    if (abridor == tabela().constEnd())
        return false;
    const Abridor copia = *abridor; // the opener may register others while it runs
    copia(referencia.chave, pai);
    return true;
}

} // namespace AberturaRegistros
