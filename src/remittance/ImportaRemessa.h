#pragma once

#include "remittance/EstadoRemessa.h"

#include <QString>
#include <QStringList>

class TDataModule1;
class TValidaCampos;
class UserInteraction;

namespace db {
class Transaction;
}

namespace remittance {

// What an import leaves behind, beside the run state.
struct ResultadoImportacao
{
    bool importado = false;         // every line passed and the transaction was committed
    QStringList erros;              // the error listing (empty when nothing failed)
    bool estatisticaFalhou = false; // the statistics row was refused: nothing was committed
    QString arquivoProtocolo;
};

// Import mode of ProcessaRemessa: reads a remittance file produced by the hospital's own
// system, checks every line with the rules of the export and writes patients, individual and
// consolidated attendances inside one transaction of the shared connection. The rules read
// through that transaction, so each line is checked against what earlier lines wrote; rows
// with a line's key are replaced. Any failed line, a refused header or a database failure
// rolls everything back. Fills the counters, NuRemessa, DtCompetencia and ErroRemessa.
class ImportaRemessa
{
public:
    ImportaRemessa(TDataModule1& dados, UserInteraction& user, EstadoRemessa& estado);

    ResultadoImportacao executa(const QString& caminho);

private:
    struct Execucao;
    void importaLinha(Execucao& e, void (ImportaRemessa::*verifica)(Execucao&),
                      void (ImportaRemessa::*grava)(Execucao&));
    void verificaConsolidada(Execucao& e);
    void verificaIndividual(Execucao& e);
    void gravaIndividual(Execucao& e);
    void gravaConsolidada(Execucao& e);

    TDataModule1& m_dados;
    UserInteraction& m_user;
    EstadoRemessa& m_estado;
};

// What "Envio / Importa Arquivo" (ImportaArquivoORV40201Click) runs, without a window: asks for the
// file (no filter), resets the run state, imports, totals, and after a committed run records the
// statistics row "I" and prints the protocol. A cancelled choice does nothing and returns an empty
// result.
ResultadoImportacao EscolheEImportaRemessa(TDataModule1& dados, UserInteraction& user,
                                           EstadoRemessa& estado);

// The same on a file already chosen (the command line).
ResultadoImportacao ImportaArquivoRemessa(TDataModule1& dados, UserInteraction& user,
                                          EstadoRemessa& estado, const QString& caminho);

// Texts the import shows.
QString MensagemImportado();    // "O arquivo foi importado com sucesso."
QString MensagemNaoImportado(); // "O arquivo não foi importado, favor corrigir os erros."
QString MensagemVersaoIncorreta();

// True when the file's name is TREG + AAAA + MM + ".RVA" (the extension in any case), the
// name from which the import takes the remittance number and the competence.
bool NomeArquivoRemessaValido(const QString& caminho);
// What the import says, before reading anything, of a file named otherwise.
QString MensagemNomeInvalido(const QString& caminho);

} // namespace remittance
