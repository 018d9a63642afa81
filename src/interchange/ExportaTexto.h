#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TDataModule1;
class UserInteraction;

namespace db {
class Conexao;
}

namespace interchange {

enum class ExportacaoTexto
{
    Pacientes,        // ORVA01Pacientes.txt
    Individualizados, // ORVA01AtendInd.txt, by discharge month
    Consolidados,     // ORVA01AtendCons.txt, by competence
};

// The name the save dialog proposes.
QString NomeArquivoExportacao(ExportacaoTexto tipo);

// The lines of the file, in its order. `competencia` (MMYYYY) chooses the month of the
// attendance files. `aposRegistro` runs after each record (the screens let the window
// repaint there).
QStringList LinhasExportacao(db::Conexao& conexao, ExportacaoTexto tipo, const QString& competencia,
                             const std::function<void()>& aposRegistro = {});

// Writes the lines in the interchange encoding (Windows-1252, CR LF after every line) to a
// temporary file in the same folder, readable by its owner only, renamed over `caminho`
// once complete: a failure leaves whatever was there before. Throws std::runtime_error.
void GravaArquivoTexto(const QString& caminho, const QStringList& linhas);

// The consolidated export is refused while any consolidated group is duplicated (in any
// month, remittance::HaConsolidadosDuplicados); this is what the clerk is told.
QString MensagemDuplicadosTexto();

struct ResultadoExportacaoTexto
{
    bool duplicados = false; // consolidated: refused, nothing written
    bool gravado = false;
    QString caminho;
    int registros = 0;
};

// "  Exporta" without its window: the duplicates refusal (told, the caller shows the
// listing), the lines, the save choice (cancelled: nothing written) and the file. A file
// that cannot be written is told in an error box.
ResultadoExportacaoTexto ExportaTexto(TDataModule1& dados, UserInteraction& user,
                                      ExportacaoTexto tipo, const QString& competencia,
                                      const std::function<void()>& aposRegistro = {});

// The same on a file already named (the command line).
ResultadoExportacaoTexto ExportaTextoPara(TDataModule1& dados, UserInteraction& user,
                                          ExportacaoTexto tipo, const QString& competencia,
                                          const QString& caminho);

} // namespace interchange
