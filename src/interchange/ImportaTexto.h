#pragma once

#include <QString>
#include <QStringList>

class TDataModule1;
class UserInteraction;

namespace interchange {

enum class ImportacaoTexto
{
    Pacientes,        // ORVA01Pacientes.txt into DORV200
    Consolidados,     // ORVA01AtendCons.txt into TB_A_CONSOLIDADO
    Individualizados, // ORVA01AtendInd.txt into DORV300, both modalities
    Internacoes,      // the previous version's internments (220 columns) into DORV300
};

struct ResultadoImportacaoTexto
{
    bool importado = false; // every line passed and the transaction was committed
    int linhas = 0;         // lines of the file (blank lines at its end not counted)
    QStringList erros;      // the error listing, in order
};

// A text import: every line of the file is checked with one validation record, and the
// accepted ones are written inside one transaction of the shared connection; the rules
// read through it, so they see what earlier lines wrote. Any rejected line, a row the
// database refuses or anything thrown out of the port (a cancelled run) gives everything
// back. The port is told: the error listing, the final message, the progress after each
// line (the place where a cancellation is thrown).
ResultadoImportacaoTexto ImportaTexto(TDataModule1& dados, UserInteraction& user,
                                      ImportacaoTexto tipo, const QString& caminho);

// The texts of the run.
QString TituloImportacao(ImportacaoTexto tipo); // the window caption
QString StatusImportacao(ImportacaoTexto tipo); // the status text during the run
QString MensagemNenhumArquivo();                // patients: no file chosen
QString MensagemNenhumImportado();              // a rejected file
QString MensagemConcluido(int linhas);          // a committed file

} // namespace interchange
