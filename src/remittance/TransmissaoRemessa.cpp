/*
 * Runs the export of a competence, its dry validation, and the check for duplicated consolidated
 * attendances that must block an export. ValidaCompetencia and ExecutaTransmissao both go through
 * processa, which resets the given run state, runs ProcessaRemessa in mode "V" or "E" and then
 * totals the counts. Only the export goes on to record statistics, print the protocol and back up.
 * The two duplicate helpers reopen Cds_ConsolidadosDuplicados and close it again on return or
 * exception, so they leave it closed.
 */
#include "remittance/TransmissaoRemessa.h"

#include "db/DataModule1.h"
#include "remittance/BackupRemessa.h"
#include "remittance/EstatisticaRemessa.h"
#include "remittance/Protocolo.h"
#include "shell/Corrida.h"
#include "base/UserInteraction.h"
#include "validation/FuncoesCampos.h"
#include "validation/TValidaCampos.h"

namespace remittance {

QString MensagemDuplicados()
{
    return QStringLiteral("ATENÇÃO! Corrigir duplicidade no Atendimento Consolidado. Só será "
                          "possível exportar após a correção.");
}

bool HaConsolidadosDuplicados(TDataModule1& dados)
{
    db::ClientDataset& duplicados = dados.Cds_ConsolidadosDuplicados;
    try {
        // Closing before opening makes the check read the dataset again even if a caller left it
        // open.
        duplicados.fecha();
        duplicados.abre();
        const bool temLinhas = !duplicados.vazio();
        duplicados.fecha();
        return temLinhas;
    } catch (...) {
        // Closed on failure too; the exception then reaches the caller unchanged.
        duplicados.fecha();
        throw;
    }
}

QStringList ListagemConsolidadosDuplicados(TDataModule1& dados)
{
    db::ClientDataset& duplicados = dados.Cds_ConsolidadosDuplicados;
    QStringList linhas{
        QStringLiteral("Total Duplicados;Procedimento;Competência;Fonte Remuneração")};
    try {
        duplicados.fecha();
        duplicados.abre();
        // Rows are visited by index, and the fields go in the same order as the title line.
        for (int i = 0; i < duplicados.recordCount(); ++i) {
            duplicados.setLinhaAtual(i);
            QStringList campos;
            for (const char* c : {"TOTAL", "PROCEDIMENTO", "COMPETENCIA", "FONTE"})
                campos.append(duplicados.texto(QString::fromLatin1(c)));
            linhas.append(campos.join(QLatin1Char(';')));
        }
    } catch (...) {
        duplicados.fecha();
        throw;
    }
    duplicados.fecha();
    return linhas;
}

namespace {

// The run shared by the export and the validation: the state from zero, the export mode of
// ProcessaRemessa (or its validation mode), the totals.
ResultadoExportacao processa(db::Conexao& conexao, UserInteraction& user, EstadoRemessa& estado,
                             const QString& mes, const QString& ano, const QString& pastaTrabalho,
                             bool somenteValidacao)
{
    // Starting from zero keeps the counts of an earlier run in the same state out of this one.
    estado.reinicia();
    ResultadoExportacao r;
    {
        // The validation record lives only in this block, so it is gone before the totals are
        // taken.
        TValidaCampos valida(conexao);
        valida.defineUsuario(&user);
        // For example, "5" and "2013" give "052013", the MMYYYY form of a competence.
        const QString competencia = CompletaZeros(mes, 2) + CompletaZeros(ano, 2);
        ContextoExportacao contexto{conexao, valida, user, estado, pastaTrabalho};
        r = ProcessaRemessa(contexto, QString(),
                            somenteValidacao ? QStringLiteral("V") : QStringLiteral("E"),
                            MODO_ORV01, competencia);
    }
    estado.totaliza();
    // After totalling, every record read is reported as inserted.
    estado.QtRegInseridos = estado.QtRegLidos;
    return r;
}

} // namespace

ResultadoValidacao ValidaCompetencia(db::Conexao& conexao, UserInteraction& user,
                                     const QString& mes, const QString& ano)
{
    Corrida corrida(QStringLiteral("Progresso da Validação"));
    ResultadoValidacao resultado;
    const ResultadoExportacao r =
        processa(conexao, user, resultado.contagens, mes, ano, QString(), true);
    resultado.aceita = r.aceita;
    resultado.registrosComErro = r.registrosComErro;
    return resultado;
}

ResultadoTransmissao ExecutaTransmissao(db::Conexao& conexao, UserInteraction& user,
                                        EstadoRemessa& estado, const QString& mes,
                                        const QString& ano, const QString& pastaTrabalho)
{
    ResultadoTransmissao resultado;
    // One run at a time; stopping it (closing the program, a signal) leaves before anything
    // is written.
    Corrida corrida(QStringLiteral("Progresso da Exportação"));
    resultado.exportacao = processa(conexao, user, estado, mes, ano, pastaTrabalho, false);

    // Statistics and protocol need no remittance error and a file actually written; otherwise the
    // run goes straight to the backup.
    if (estado.ErroRemessa == 0 && resultado.exportacao.arquivoGravado) {
        // A failed statistics row returns with no backup and no message, so arquivoBackup stays
        // empty.
        if (!RegistraEstatisticaRemessa(conexao, estado, QStringLiteral("E"), user))
            return resultado;
        resultado.arquivoProtocolo = ImprimeProtocolo(conexao, user, QStringLiteral("E"), estado);
    }

    // The backup runs even when nothing was exported.
    resultado.arquivoBackup = BackupAutomatico(conexao);
    user.information(MensagemBackup(resultado.arquivoBackup));
    return resultado;
}

} // namespace remittance
