#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/DataModule1.h"
#include "refdata/AtualizaTabelas.h"

#include <QFileInfo>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

refdata::Cancelamento g_cancelar{false};

extern "C" void pedeCancelamento(int)
{
    g_cancelar.store(true);
}

// The port of a table update on the terminal: everything goes to the command's port, and the
// progress, when the error output is a terminal, is one line rewritten in place.
class PortaAtualizacao : public UserInteraction
{
public:
    explicit PortaAtualizacao(ConsoleCli& user)
        : m_user(user)
        , m_terminal(isatty(fileno(stderr)) != 0)
    {}
    ~PortaAtualizacao() override { terminaLinha(); }

    void information(const QString& text) override { terminaLinha(), m_user.information(text); }
    void error(const QString& text) override { terminaLinha(), m_user.error(text); }
    void MostraAviso(const QString& text) override { terminaLinha(), m_user.MostraAviso(text); }
    void MostraErro(const QString& text) override { terminaLinha(), m_user.MostraErro(text); }
    bool Pergunta(const QString& title, const QString& text) override
    {
        return m_user.Pergunta(title, text);
    }
    QString openFileName(const QString& caption, const QString& filter) override
    {
        return m_user.openFileName(caption, filter);
    }
    QString saveFileName(const QString& caption, const QString& filter) override
    {
        return m_user.saveFileName(caption, filter);
    }
    void listErrors(const QStringList& blocks) override { m_user.listErrors(blocks); }
    void progressCaption(const QString& caption) override { m_titulo = caption; }
    void progress(int done, int total) override
    {
        if (!m_terminal)
            return;
        const int porcento = total > 0 ? int(qint64(done) * 100 / total) : 100;
        if (m_linhaAberta && porcento == m_porcento && done < total)
            return;
        m_porcento = porcento;
        std::fprintf(stderr, "\r%s: %d de %d linhas (%d%%)", qPrintable(m_titulo), done, total,
                     porcento);
        std::fflush(stderr);
        m_linhaAberta = true;
    }

private:
    void terminaLinha()
    {
        if (m_linhaAberta)
            std::fputc('\n', stderr);
        m_linhaAberta = false;
    }

    ConsoleCli& m_user;
    bool m_terminal;
    bool m_linhaAberta = false;
    int m_porcento = -1;
    QString m_titulo;
};

using Atualizacao = refdata::ResultadoAtualizacao (*)(db::Conexao&, UserInteraction&,
                                                      const QString&, const refdata::Cancelamento*);

// Parses the one path, opens the database and runs the update; Ctrl+C or a termination
// signal stops it and rolls it back. 0 only when the tables were replaced.
int atualiza(const QStringList& args, ConsoleCli& user, const char* nome, const char* argumento,
             const char* descricao, bool pasta, Atualizacao atualizacao)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QLatin1String(argumento), QString::fromUtf8(descricao));
    if (const auto fim = analisaOpcoes(parser, args, *comandoPorNome(QLatin1String(nome)), 1, 1))
        return *fim;
    const QFileInfo caminho(parser.positionalArguments().first());
    if (pasta ? !caminho.isDir() : !caminho.isFile()) {
        user.error((pasta ? QStringLiteral("Pasta não encontrada: ")
                          : QStringLiteral("Arquivo não encontrado: "))
                   + caminho.filePath() + QStringLiteral("\rNenhuma tabela foi alterada."));
        return SaidaFalha;
    }
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;

    g_cancelar = false;
    const auto antesInt = std::signal(SIGINT, pedeCancelamento);
    const auto antesTerm = std::signal(SIGTERM, pedeCancelamento);
    refdata::ResultadoAtualizacao r;
    {
        PortaAtualizacao porta(user);
        r = atualizacao(dados.SQLConn, porta, caminho.absoluteFilePath(), &g_cancelar);
    }
    std::signal(SIGINT, antesInt);
    std::signal(SIGTERM, antesTerm);
    if (!r.atualizado)
        return SaidaFalha;
    for (const auto& [tabela, linhas] : r.gravadas)
        std::printf("%s: %d linhas gravadas\n", qPrintable(tabela), linhas);
    return SaidaSucesso;
}

} // namespace

int atualizaProcedimentos(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-procedimentos", "PASTA",
                    "Pasta com os arquivos tb_procedimento.txt, tb_procedimento_nrps.txt, "
                    "rl_procedimento_registro.txt, rl_procedimento_modalidade.txt e "
                    "rl_procedimento_cid.txt.",
                    true, refdata::AtualizaProcedimentos);
}

int atualizaOperadoras(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-operadoras", "ARQUIVO",
                    "Arquivo de operadoras (posições fixas).", false, refdata::AtualizaOperadoras);
}

int atualizaCid(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-cid", "ARQUIVO", "Arquivo da CID-10 (tb_cid.txt).", false,
                    refdata::AtualizaCid);
}

int atualizaMotivos(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-motivos", "ARQUIVO",
                    "Arquivo de motivos da alta/permanência (posições fixas).", false,
                    refdata::AtualizaMotivosAlta);
}

int atualizaMunicipios(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-municipios", "ARQUIVO",
                    "Arquivo de municípios: um cabeçalho e linhas código;nome;UF.", false,
                    refdata::AtualizaMunicipios);
}

int atualizaAdesao(const QStringList& args, ConsoleCli& user)
{
    return atualiza(args, user, "atualiza-adesao", "ARQUIVO", "O arquivo TERMOSADESAOTREG.TXT.",
                    false, refdata::AtualizaAdesao);
}
