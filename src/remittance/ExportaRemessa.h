#pragma once

#include "remittance/EstadoRemessa.h"

#include <QString>

class TValidaCampos;
class UserInteraction;

namespace db {
class Conexao;
}

namespace remittance {

// What an export leaves behind, beside the run state.
struct ResultadoExportacao
{
    bool arquivoGravado = false; // the remittance file was written
    QString arquivoRemessa;      // full names of what was written, empty when not
    QString arquivoZip;
    QString arquivoAgr;
    bool aceita = false;      // every record passed: the month can be sent
    int registrosComErro = 0; // records listed with at least one failure
};

// Where the export reads, validates and talks. pastaTrabalho is where the save dialog
// starts and where the AGR file goes when no remittance file is saved.
struct ContextoExportacao
{
    db::Conexao& conexao;
    TValidaCampos& valida;
    UserInteraction& user;
    EstadoRemessa& estado;
    QString pastaTrabalho;
    // Runs every check and lists every failure as the export does, and stops there: no file,
    // archive or AGR file is written and nothing is asked of the user.
    bool somenteValidacao = false;
};

// Export mode of ProcessaRemessa: selects the individual attendances discharged in the
// competence (MMYYYY) and its consolidated rows, runs every check on every record and lists
// each failure; when nothing failed, writes the remittance file where the user chooses and
// packs it into the archive beside it; writes the AGR file when a notifiable main
// diagnosis was met. Fills the counters, NuRemessa, DtCompetencia and ErroRemessa.
ResultadoExportacao ExportaRemessa(ContextoExportacao& contexto, const QString& competencia);

// ProcessaRemessa(path, mode, edition, competence): mode "E" is the export above, mode "V"
// the same run with somenteValidacao set (the path is not used). Throws
// std::invalid_argument for a mode this program does not run.
ResultadoExportacao ProcessaRemessa(ContextoExportacao& contexto, const QString& caminho,
                                    const QString& modo, const QString& edicao,
                                    const QString& competencia);

// The message shown when the user cancels the save dialog.
QString MensagemGravacaoCancelada();
// The outcome of a month refused for its records, after their listing.
QString MensagemArquivoNaoGerado(int registrosComErro);
// The outcomes of a validation-only run.
QString MensagemCompetenciaRecusada(int registrosComErro);
QString MensagemCompetenciaValida(const QString& competencia, int registrosLidos);
QString MensagemValidacaoSemMovimento();

} // namespace remittance
