/*
 * Implements the three remittance commands of the command-line tool: export, import and validation
 * of a competence. Each command builds its own QCommandLineParser and lets analisaOpcoes settle
 * help and usage errors. It then copies the output folder and the --erros file into the ConsoleCli
 * it was given, opens TDataModule1 and hands the work to the remittance functions. Export and
 * validation share the MMAAAA check and the duplicate check, and both checks must pass before any
 * remittance call. The exit code comes from the result that each remittance function returns.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/DataModule1.h"
#include "remittance/ImportaRemessa.h"
#include "remittance/TransmissaoRemessa.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Shared by all three commands; when set, its value is made absolute and stored in
// user.arquivoErros, where ConsoleCli::listErrors sends the listing instead of the terminal.
const QCommandLineOption opcaoErros(QStringLiteral("erros"),
                                    QStringLiteral("Grava a listagem de erros em ARQUIVO."),
                                    QStringLiteral("ARQUIVO"));

const QCommandLineOption opcaoCompetencia(QStringLiteral("competencia"),
                                          QStringLiteral("Competência, MMAAAA."),
                                          QStringLiteral("MMAAAA"));

bool competenciaValida(const QString& competencia, ConsoleCli& user)
{
    // A two-digit month from 01 to 12 followed by any four digits: "052013" passes, while "132013"
    // and "52013" do not. An absent option gives an empty value, which also fails here.
    static const QRegularExpression formato(QStringLiteral("^(0[1-9]|1[0-2])[0-9]{4}$"));
    if (formato.match(competencia).hasMatch())
        return true;
    user.error(QStringLiteral("Informe a competência como MMAAAA: --competencia 052013"));
    return false;
}

// The export refuses to start while duplicated consolidated rows exist, and so does its
// validation: the message, then the duplicates as the window lists them. True when there are.
bool haDuplicados(TDataModule1& dados, ConsoleCli& user)
{
    if (!remittance::HaConsolidadosDuplicados(dados))
        return false;
    user.information(remittance::MensagemDuplicados());
    user.listErrors(remittance::ListagemConsolidadosDuplicados(dados));
    return true;
}

} // namespace

int exportaRemessa(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    const QCommandLineOption opcaoSaida(QStringLiteral("saida"),
                                        QStringLiteral("Pasta de saída (padrão: a pasta atual)."),
                                        QStringLiteral("PASTA"));
    parser.addOptions({opcaoCompetencia, opcaoSaida, opcaoErros});
    // A value here means help was printed or the usage was wrong, and that value is the exit code
    // to return.
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("exporta-remessa"))))
        return *fim;
    const QString competencia = parser.value(opcaoCompetencia);
    // ConsoleCli::escolheArquivoGravacao answers every save with this folder joined to the file
    // name the remittance code proposes.
    user.pasta = parser.isSet(opcaoSaida) ? QFileInfo(parser.value(opcaoSaida)).absoluteFilePath()
                                          : QDir::currentPath();
    if (parser.isSet(opcaoErros))
        user.arquivoErros = QFileInfo(parser.value(opcaoErros)).absoluteFilePath();
    if (!competenciaValida(competencia, user))
        return SaidaFalha;
    if (!QFileInfo(user.pasta).isDir()) {
        user.error(QStringLiteral("Pasta de saída inexistente: ") + user.pasta);
        return SaidaFalha;
    }
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    if (haDuplicados(dados, user))
        return SaidaFalha;
    EstadoRemessa estado;
    // "052013" splits into month "05" and year "2013"; the files go to the folder checked above.
    const remittance::ResultadoTransmissao r = remittance::ExecutaTransmissao(
        dados.SQLConn, user, estado, competencia.left(2), competencia.mid(2), user.pasta);
    // Success depends only on the remittance file being written, though main still turns a success
    // into a failure when any error message was shown during the run.
    return r.exportacao.arquivoGravado ? SaidaSucesso : SaidaFalha;
}

int importaRemessa(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("ARQUIVO"),
                                 QStringLiteral("Arquivo de remessa (TREG + AAAA + MM + .RVA)."));
    parser.addOption(opcaoErros);
    // Exactly one positional argument: the file to import.
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("importa-remessa")), 1, 1))
        return *fim;
    const QString arquivo = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    if (parser.isSet(opcaoErros))
        user.arquivoErros = QFileInfo(parser.value(opcaoErros)).absoluteFilePath();
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    EstadoRemessa estado;
    const remittance::ResultadoImportacao r =
        remittance::ImportaArquivoRemessa(dados, user, estado, arquivo);
    // A failed statistics write makes the run fail even when the file itself was imported.
    return r.importado && !r.estatisticaFalhou ? SaidaSucesso : SaidaFalha;
}

int validaRemessa(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addOptions({opcaoCompetencia, opcaoErros});
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("valida-remessa"))))
        return *fim;
    const QString competencia = parser.value(opcaoCompetencia);
    if (parser.isSet(opcaoErros))
        user.arquivoErros = QFileInfo(parser.value(opcaoErros)).absoluteFilePath();
    if (!competenciaValida(competencia, user))
        return SaidaFalha;
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    // The same duplicate check as the export, made before the competence is looked at.
    if (haDuplicados(dados, user))
        return SaidaFalha;
    const remittance::ResultadoValidacao r =
        remittance::ValidaCompetencia(dados.SQLConn, user, competencia.left(2), competencia.mid(2));
    // The exit code follows aceita alone.
    return r.aceita ? SaidaSucesso : SaidaFalha;
}
