#include "cli/ConsoleInteraction.h"

#include "shell/Corrida.h"

#include <cstdio>

namespace {

void escreve(FILE* saida, const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(saida, "%s\n", t.toLocal8Bit().constData());
    std::fflush(saida);
}

} // namespace

void ConsoleInteraction::information(const QString& text)
{
    escreve(stdout, text);
}

void ConsoleInteraction::error(const QString& text)
{
    m_houveErro = true;
    escreve(stderr, QStringLiteral("Erro: ") + text);
}

void ConsoleInteraction::MostraAviso(const QString& text)
{
    escreve(stdout, QStringLiteral("Aviso: ") + text);
}

void ConsoleInteraction::MostraErro(const QString& text)
{
    m_houveErro = true;
    escreve(stderr, QStringLiteral("Erro: ") + text);
}

bool ConsoleInteraction::Pergunta(const QString& title, const QString& text)
{
    escreve(stdout, title + QStringLiteral(": ") + text
                        + (m_resposta ? QStringLiteral(" [Sim]") : QStringLiteral(" [Não]")));
    return m_resposta;
}

QString ConsoleInteraction::openFileName(const QString&, const QString&)
{
    return m_abrir;
}

QString ConsoleInteraction::saveFileName(const QString&, const QString&)
{
    return m_salvar;
}

void ConsoleInteraction::progress(int, int)
{
    // A signalled run stops here.
    Corrida::verifica();
}

void ConsoleInteraction::listErrors(const QStringList& blocks)
{
    for (const QString& b : blocks)
        escreve(stderr, b);
}
