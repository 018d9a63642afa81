#include "cli/ConsoleInteraction.h"

#include "shell/Corrida.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Columns of the terminal, so that the progress line never wraps (a wrapped line cannot be
// rewritten in place).
int largura()
{
    winsize w{};
    if (ioctl(fileno(stderr), TIOCGWINSZ, &w) == 0 && w.ws_col > 10)
        return w.ws_col;
    return 80;
}

} // namespace

ConsoleInteraction::ConsoleInteraction(bool respostaPerguntas)
    : m_resposta(respostaPerguntas)
    , m_terminal(isatty(fileno(stderr)) != 0)
{
    // The line of a run ends with it, before whatever the command prints next.
    m_observador = Corrida::observa([this](bool emAndamento) {
        if (!emAndamento)
            terminaLinha();
    });
}

ConsoleInteraction::~ConsoleInteraction()
{
    Corrida::deixaDeObservar(m_observador);
    terminaLinha();
}

void ConsoleInteraction::escreve(FILE* saida, const QString& texto)
{
    terminaLinha();
    QString t = texto;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(saida, "%s\n", t.toLocal8Bit().constData());
    std::fflush(saida);
}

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

void ConsoleInteraction::progressCaption(const QString& caption)
{
    if (caption != m_titulo)
        terminaLinha();
    m_titulo = caption;
}

void ConsoleInteraction::progress(int done, int total)
{
    // A signalled run stops here.
    Corrida::verifica();
    if (!m_terminal)
        return;
    // A new phase (the count starts again) keeps the last line of the one before.
    if (done < m_feito)
        terminaLinha();
    const int porcento = total > 0 ? int(qint64(qBound(0, done, total)) * 100 / total) : 100;
    // The line changes only with the percentage: a month of 20,000 lines writes it about a
    // hundred times.
    if (m_linhaAberta && porcento == m_porcento && done != total && done >= m_feito) {
        m_feito = done;
        return;
    }
    m_feito = done;
    m_porcento = porcento;
    const QString prefixo = m_titulo.isEmpty() ? QString() : m_titulo + QStringLiteral(": ");
    mostraLinha(prefixo + QStringLiteral("%1/%2 (%3 %)").arg(done).arg(total).arg(porcento));
}

void ConsoleInteraction::etapa(const QString& texto)
{
    Corrida::verifica();
    if (!m_terminal)
        return;
    const QString prefixo = m_titulo.isEmpty() ? QString() : m_titulo + QStringLiteral(": ");
    mostraLinha(prefixo + texto.simplified());
}

void ConsoleInteraction::mostraLinha(const QString& linha)
{
    // Two blanks in front; cut to the terminal's width; "\033[K" clears what a longer line
    // before it left.
    const QString texto = (QStringLiteral("  ") + linha).left(largura() - 1);
    std::fprintf(stderr, "\r%s\033[K", texto.toLocal8Bit().constData());
    std::fflush(stderr);
    m_linhaAberta = true;
}

void ConsoleInteraction::terminaLinha()
{
    if (!m_linhaAberta)
        return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    m_linhaAberta = false;
    m_porcento = -1;
    m_feito = -1;
}

void ConsoleInteraction::listErrors(const QStringList& blocks)
{
    for (const QString& b : blocks)
        escreve(stderr, b);
}
