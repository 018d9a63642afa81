/*
 * Implements exporta-texto and importa-texto. Each maps a type name from the command line to the
 * interchange enum, checks its options, opens the database through the data module and hands the
 * work to ExportaTextoPara or ImportaTexto. Export needs --saida, whose folder must already exist,
 * and takes a competência that defaults to the current month; import takes the type and the file,
 * and optionally a file for the error listing. Usage mistakes end with status 2, run failures with
 * 1.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/DataModule1.h"
#include "interchange/ExportaTexto.h"
#include "interchange/ImportaTexto.h"
#include "remittance/TransmissaoRemessa.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

using namespace interchange;

namespace {

// Maps an export type name to its enum; any other name, including internacoes, which only import
// knows, gives nullopt.
std::optional<ExportacaoTexto> exportacao(const QString& nome)
{
    if (nome == QLatin1String("pacientes"))
        return ExportacaoTexto::Pacientes;
    if (nome == QLatin1String("individualizados"))
        return ExportacaoTexto::Individualizados;
    if (nome == QLatin1String("consolidados"))
        return ExportacaoTexto::Consolidados;
    return std::nullopt;
}

// The import names are the export ones plus internacoes. Matching is exact and case-sensitive, so
// "Pacientes" is refused.
std::optional<ImportacaoTexto> importacao(const QString& nome)
{
    if (nome == QLatin1String("pacientes"))
        return ImportacaoTexto::Pacientes;
    if (nome == QLatin1String("consolidados"))
        return ImportacaoTexto::Consolidados;
    if (nome == QLatin1String("individualizados"))
        return ImportacaoTexto::Individualizados;
    if (nome == QLatin1String("internacoes"))
        return ImportacaoTexto::Internacoes;
    return std::nullopt;
}

} // namespace

int exportaTexto(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("TIPO"),
                                 QStringLiteral("pacientes, individualizados ou consolidados."));
    const QCommandLineOption opcaoCompetencia(
        QStringLiteral("competencia"),
        QStringLiteral("Competência, MMAAAA (atendimentos; padrão: o mês atual)."),
        QStringLiteral("MMAAAA"));
    const QCommandLineOption opcaoSaida(
        QStringLiteral("saida"), QStringLiteral("Arquivo a gravar."), QStringLiteral("ARQUIVO"));
    parser.addOptions({opcaoCompetencia, opcaoSaida});
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("exporta-texto")), 1, 1))
        return *fim;
    const std::optional<ExportacaoTexto> tipo = exportacao(parser.positionalArguments().first());
    if (!tipo) {
        user.error(QStringLiteral("Tipo de exportação desconhecido: %1 (use pacientes, "
                                  "individualizados ou consolidados).")
                       .arg(parser.positionalArguments().first()));
        return SaidaUso;
    }
    // --saida is checked by hand because QCommandLineParser has no required options; leaving it
    // out is a usage error, status 2.
    if (!parser.isSet(opcaoSaida)) {
        user.error(QStringLiteral("Informe o arquivo a gravar: --saida ARQUIVO"));
        return SaidaUso;
    }
    // Without --competencia the current month is used: a run in May 2013 exports 052013.
    QString competencia = QDate::currentDate().toString(QStringLiteral("MMyyyy"));
    if (parser.isSet(opcaoCompetencia)) {
        competencia = parser.value(opcaoCompetencia);
        // Accepts a month from 01 to 12 followed by any four digits: 052013 passes, while 132013
        // and 52013 are refused.
        static const QRegularExpression formato(QStringLiteral("^(0[1-9]|1[0-2])[0-9]{4}$"));
        if (!formato.match(competencia).hasMatch()) {
            user.error(QStringLiteral("Informe a competência como MMAAAA: --competencia 052013"));
            return SaidaUso;
        }
    }
    const QFileInfo saida(parser.value(opcaoSaida));
    // A missing folder is a run failure (1), not a usage error; the file itself need not exist
    // yet.
    if (!saida.absoluteDir().exists()) {
        user.error(QStringLiteral("Pasta de saída inexistente: ") + saida.absolutePath());
        return SaidaFalha;
    }
    user.pasta = saida.absolutePath();
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    const ResultadoExportacaoTexto r =
        ExportaTextoPara(dados, user, *tipo, competencia, saida.absoluteFilePath());
    // Duplicated consolidated records stop the export: the duplicates are listed instead and the
    // status is 1 without looking at gravado.
    if (r.duplicados) {
        user.listErrors(remittance::ListagemConsolidadosDuplicados(dados));
        return SaidaFalha;
    }
    if (!r.gravado)
        return SaidaFalha;
    // The count and path printed are the ones the export reports in its result.
    user.information(QStringLiteral("%1 linhas gravadas em %2").arg(r.registros).arg(r.caminho));
    return SaidaSucesso;
}

int importaTexto(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(
        QStringLiteral("TIPO"),
        QStringLiteral("pacientes, consolidados, individualizados ou internacoes."));
    parser.addPositionalArgument(QStringLiteral("ARQUIVO"), QStringLiteral("Arquivo de texto."));
    const QCommandLineOption opcaoErros(QStringLiteral("erros"),
                                        QStringLiteral("Grava a listagem de erros em ARQUIVO."),
                                        QStringLiteral("ARQUIVO"));
    parser.addOption(opcaoErros);
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("importa-texto")), 2, 2))
        return *fim;
    const std::optional<ImportacaoTexto> tipo = importacao(parser.positionalArguments().first());
    if (!tipo) {
        user.error(QStringLiteral("Tipo de importação desconhecido: %1 (use pacientes, "
                                  "consolidados, individualizados ou internacoes).")
                       .arg(parser.positionalArguments().first()));
        return SaidaUso;
    }
    // With --erros the console port gets an absolute path for the error listing; without it the
    // listing takes the port's usual route.
    if (parser.isSet(opcaoErros))
        user.arquivoErros = QFileInfo(parser.value(opcaoErros)).absoluteFilePath();
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    // The file is resolved against the current directory; the status is 0 only when ImportaTexto
    // reports importado.
    const QString arquivo = QFileInfo(parser.positionalArguments().at(1)).absoluteFilePath();
    return ImportaTexto(dados, user, *tipo, arquivo).importado ? SaidaSucesso : SaidaFalha;
}
