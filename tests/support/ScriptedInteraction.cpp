/*
 * Answers the port's calls from the test's script. Questions are recorded and answered from
 * respostas, file dialogs take names from arquivos, progress keeps its last values and runs
 * aoProgresso, and error listings are stored for the test to inspect.
 */
#include "support/ScriptedInteraction.h"

#include "shell/Corrida.h"

bool ScriptedInteraction::Pergunta(const QString& title, const QString& text)
{
    registra(QStringLiteral("Pergunta"), title + QLatin1Char('|') + text);
    // An empty queue answers Yes, so tests that script nothing still go on.
    return respostas.isEmpty() ? true : respostas.dequeue();
}

QString ScriptedInteraction::openFileName(const QString&, const QString&)
{
    return arquivos.isEmpty() ? QString() : arquivos.dequeue();
}

QString ScriptedInteraction::saveFileName(const QString&, const QString&)
{
    return arquivos.isEmpty() ? QString() : arquivos.dequeue();
}

void ScriptedInteraction::progress(int done, int total)
{
    ultimoProgresso = done;
    totalProgresso = total;
    if (aoProgresso)
        aoProgresso(done, total);
    // As the real ports: a run asked to stop ends here.
    Corrida::verifica();
}

void ScriptedInteraction::listErrors(const QStringList& blocks)
{
    // Empty listings are not stored, so listagens holds only listings that have blocks.
    if (!blocks.isEmpty())
        listagens.append(blocks);
}

QStringList ScriptedInteraction::textos() const
{
    QStringList t;
    for (const Mensagem& m : mensagens)
        t.append(m.texto);
    return t;
}
