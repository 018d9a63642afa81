/*
 * Implements the relatorio command, which writes one of five reports to a PDF. The position of the
 * report name in a fixed list picks both the report and the filter's tipoRelatorio. Each option is
 * accepted only for the reports it applies to, and every usage error prints its reason with the
 * command's usage line and returns 2. The patients report takes a prontuário range, paciente-dia
 * takes the competência as MM/AAAA, and the individualizados, genericos and consolidados reports
 * are built from the filter and may find nothing, which ends with status 1.
 */
#include "cli/Comandos.h"
#include "cli/ConsoleCli.h"
#include "db/DataModule1.h"
#include "reports/RelatorioAtendimentos.h"
#include "reports/RelatorioComum.h"
#include "reports/RelatorioPacienteDia.h"
#include "reports/RelatorioPacientes.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace {

// Prints the reason and the usage line from the command table to stderr, without going through the
// port, and returns the usage status for the caller to return directly.
int usoIncorreto(const QString& motivo)
{
    const Comando& c = *comandoPorNome(QStringLiteral("relatorio"));
    std::fprintf(stderr, "%s\nUso: orva01-cli %s %s\n", qPrintable(motivo), c.nome, c.uso);
    return SaidaUso;
}

} // namespace

int geraRelatorio(const QStringList& args, ConsoleCli& user)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(
        QStringLiteral("RELATORIO"),
        QStringLiteral("individualizados, genericos, consolidados, pacientes ou paciente-dia."));
    const QCommandLineOption competencia(QStringLiteral("competencia"),
                                         QStringLiteral("Competência, MMAAAA."),
                                         QStringLiteral("MMAAAA"));
    const QCommandLineOption prontuario(QStringLiteral("prontuario"),
                                        QStringLiteral("Só os atendimentos deste prontuário."),
                                        QStringLiteral("P"));
    const QCommandLineOption tipo(QStringLiteral("tipo"),
                                  QStringLiteral("internacao, ambulatorial ou todos (padrão)."),
                                  QStringLiteral("TIPO"));
    const QCommandLineOption alta(
        QStringLiteral("alta"),
        QStringLiteral("Com --tipo internacao: com, sem ou todos (padrão)."),
        QStringLiteral("ALTA"));
    const QCommandLineOption inicial(QStringLiteral("inicial"),
                                     QStringLiteral("Prontuário inicial (padrão 0)."),
                                     QStringLiteral("P"));
    const QCommandLineOption final(QStringLiteral("final"),
                                   QStringLiteral("Prontuário final (padrão 999999999)."),
                                   QStringLiteral("P"));
    const QCommandLineOption pdf(QStringLiteral("pdf"),
                                 QStringLiteral("Arquivo PDF a gravar (obrigatório)."),
                                 QStringLiteral("ARQUIVO"));
    parser.addOptions({competencia, prontuario, tipo, alta, inicial, final, pdf});
    if (const auto fim =
            analisaOpcoes(parser, args, *comandoPorNome(QStringLiteral("relatorio")), 1, 1))
        return *fim;

    const QString nome = parser.positionalArguments().first();
    static const QStringList nomes{QStringLiteral("individualizados"), QStringLiteral("genericos"),
                                   QStringLiteral("consolidados"), QStringLiteral("pacientes"),
                                   QStringLiteral("paciente-dia")};
    // The index drives the checks below: 0 individualizados and 1 genericos take the attendance
    // filters, 3 is pacientes.
    const qsizetype qual = nomes.indexOf(nome);
    if (qual < 0)
        return usoIncorreto(QStringLiteral("Relatório desconhecido: ") + nome);
    // An empty --pdf= counts as missing.
    if (!parser.isSet(pdf) || parser.value(pdf).isEmpty())
        return usoIncorreto(QStringLiteral("Informe o arquivo a gravar: --pdf ARQUIVO"));

    // Each option belongs to the reports whose window offers it.
    const bool individual = qual <= 1;
    const bool pacientes = nome == QLatin1String("pacientes");
    // individual is qual <= 1, so --prontuario, --tipo and --alta are refused for consolidados,
    // pacientes and paciente-dia; the option's first name goes into the message.
    for (const QCommandLineOption* o : {&prontuario, &tipo, &alta}) {
        if (parser.isSet(*o) && !individual)
            return usoIncorreto(QStringLiteral("--%1 vale só para individualizados e genericos.")
                                    .arg(o->names().first()));
    }
    // The prontuário range applies only to pacientes.
    for (const QCommandLineOption* o : {&inicial, &final}) {
        if (parser.isSet(*o) && !pacientes)
            return usoIncorreto(
                QStringLiteral("--%1 vale só para pacientes.").arg(o->names().first()));
    }
    // pacientes is the one report without a competência. Every other report needs a valid one: the
    // format check below runs even when --competencia is absent, and an empty value fails it.
    if (parser.isSet(competencia) && pacientes)
        return usoIncorreto(QStringLiteral("--competencia não vale para pacientes."));
    static const QRegularExpression formato(QStringLiteral("^(0[1-9]|1[0-2])[0-9]{4}$"));
    const QString cmpt = parser.value(competencia);
    if (!pacientes && !formato.match(cmpt).hasMatch())
        return usoIncorreto(
            QStringLiteral("Informe a competência como MMAAAA: --competencia 052013"));

    reports::FiltroRelatorio filtro;
    // tipoRelatorio counts from 1: individualizados 1, genericos 2, consolidados 3, pacientes 4,
    // paciente-dia 5.
    filtro.tipoRelatorio = int(qual) + 1;
    // For 052013, mes is 5 and ano 2013; for pacientes cmpt is empty and both become 0.
    filtro.mes = cmpt.left(2).toInt();
    filtro.ano = cmpt.mid(2).toInt();
    filtro.prontuario = parser.value(prontuario);
    // Without --tipo the filter's own default stands.
    if (parser.isSet(tipo)) {
        static const QStringList tipos{QStringLiteral("internacao"), QStringLiteral("ambulatorial"),
                                       QStringLiteral("todos")};
        const qsizetype t = tipos.indexOf(parser.value(tipo));
        if (t < 0)
            return usoIncorreto(QStringLiteral("--tipo: internacao, ambulatorial ou todos."));
        filtro.tipo = reports::TipoAtendimento(t);
    }
    if (parser.isSet(alta)) {
        static const QStringList altas{QStringLiteral("com"), QStringLiteral("sem"),
                                       QStringLiteral("todos")};
        const qsizetype a = altas.indexOf(parser.value(alta));
        if (a < 0)
            return usoIncorreto(QStringLiteral("--alta: com, sem ou todos."));
        filtro.alta = reports::FiltroAlta(a);
        // This reads filtro.tipo, so it depends on --tipo having been parsed just above; --alta
        // com or sem without --tipo internacao is refused.
        if (filtro.alta != reports::FiltroAlta::Todos
            && filtro.tipo != reports::TipoAtendimento::SomenteInternacao)
            return usoIncorreto(QStringLiteral("--alta com ou sem pede --tipo internacao."));
    }
    // The PDF path is resolved against the current directory before the database is opened.
    const QString arquivo = QFileInfo(parser.value(pdf)).absoluteFilePath();

    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        return SaidaFalha;
    std::optional<reports::ReportDef> definicao;
    if (pacientes) {
        // The range defaults match the option help, 0 to 999999999, and are passed as text.
        definicao = reports::RelatorioPacientes(
            dados.SQLConn, parser.isSet(inicial) ? parser.value(inicial) : QStringLiteral("0"),
            parser.isSet(final) ? parser.value(final) : QStringLiteral("999999999"));
    } else if (nome == QLatin1String("paciente-dia")) {
        // paciente-dia reads its figures for the competência rewritten as MM/AAAA: 052013 becomes
        // 05/2013.
        definicao = reports::RelatorioPacienteDia(reports::LeFigurasPacienteDia(
            dados.SQLConn, cmpt.left(2) + QLatin1Char('/') + cmpt.mid(2)));
    } else {
        definicao = reports::RelatorioAtendimentos(dados.SQLConn, filtro);
        // Only the attendance reports can come back empty; the message is shown as information,
        // but the status is still 1.
        if (!definicao) {
            user.information(reports::MensagemSemInformacoes());
            return SaidaFalha;
        }
    }
    // The progress that savePdf reports goes on to the port's progress display.
    reports::savePdf(*definicao, arquivo,
                     [&user](int feitas, int total) { user.progress(feitas, total); });
    // The page count comes from paginating the definition again after the file has been written.
    user.information(QStringLiteral("Relatório gravado em %1 (%2 páginas).")
                         .arg(arquivo)
                         .arg(reports::paginate(*definicao).size()));
    return SaidaSucesso;
}
