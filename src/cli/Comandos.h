#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

class ConsoleCli;

// Exit status of every command: 0 success, 1 failure, 2 usage error.
enum CodigoSaida : int
{
    SaidaSucesso = 0,
    SaidaFalha = 1,
    SaidaUso = 2,
};

// A command of orva01-cli. It parses its own options with a QCommandLineParser (args[0] is the
// command's name) and returns its exit status.
struct Comando
{
    const char* nome;
    const char* uso;    // the line after the name in the help: options and arguments
    const char* resumo; // what it does, one or more lines
    int (*executa)(const QStringList& args, ConsoleCli& user);
};

// Sets up the parser with the command's description and --help, and parses args. Returns the
// exit status to end with (0 after --help, 2 on a usage error, with the message on stderr), or
// nothing when the command goes on. Positional arguments are counted between minimo and maximo.
std::optional<int> analisaOpcoes(QCommandLineParser& parser, const QStringList& args,
                                 const Comando& comando, int minimoPosicionais = 0,
                                 int maximoPosicionais = 0);

// The table of commands, in the order of the help.
const Comando* comandoPorNome(const QString& nome);

// Commands, each in the file of its subsystem.
int criaBanco(const QStringList& args, ConsoleCli& user);
int exportaRemessa(const QStringList& args, ConsoleCli& user);
int importaRemessa(const QStringList& args, ConsoleCli& user);
int validaRemessa(const QStringList& args, ConsoleCli& user);
int backup(const QStringList& args, ConsoleCli& user);
int restaura(const QStringList& args, ConsoleCli& user);
int removeCompetencia(const QStringList& args, ConsoleCli& user);
int geraRelatorio(const QStringList& args, ConsoleCli& user);
int exportaTexto(const QStringList& args, ConsoleCli& user);
int importaTexto(const QStringList& args, ConsoleCli& user);
int atualizaProcedimentos(const QStringList& args, ConsoleCli& user);
int atualizaOperadoras(const QStringList& args, ConsoleCli& user);
int atualizaCid(const QStringList& args, ConsoleCli& user);
int atualizaMotivos(const QStringList& args, ConsoleCli& user);
int atualizaMunicipios(const QStringList& args, ConsoleCli& user);
int atualizaAdesao(const QStringList& args, ConsoleCli& user);
