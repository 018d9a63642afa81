#pragma once

#include "base/ListagemErros.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The screens that can open a stored record, by the kind of record (see ReferenciaErro):
// each registration screen registers its opener, which shows the screen positioned on the
// record of the key given and returns when the clerk closes it. The error-log window opens
// the record a block names through here.
namespace AberturaRegistros {

using Abridor = std::function<void(const QStringList& chave, QWidget* pai)>;

void registra(const QString& tipo, Abridor abridor);
void remove(const QString& tipo);
bool registrado(const QString& tipo);
// Runs the opener of the reference's kind; false when no screen is registered for it.
bool abre(const ReferenciaErro& referencia, QWidget* pai);

} // namespace AberturaRegistros
