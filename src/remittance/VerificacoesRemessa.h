#pragma once

#include <QString>
#include <QStringList>

class TValidaCampos;

// The checks a remittance record goes through, shared by the export and the import: one
// table (VerificacoesRemessa.cpp) in which each check is listed once, with what its rule
// reads, and the two directions differ only in data (order, block title, extra line, when
// the check runs).
namespace remittance {

// The values a record is checked with, as texts, whatever they came from: a joined patient
// and attendance row (export) or a detail line (import). Dates are ddmmyyyy; Quantidade and
// DiasUti are given as the validation record holds them (normalised when read).
struct ValoresVerificados
{
    QString Nome;
    QString Logradoro;
    QString CodigoMunic;
    QString Uf;
    QString Cep;
    QString DtNasc;
    QString Sexo;
    QString Kav;
    QString Proc;
    QString DiagPri;
    QString DiagSec;
    QString DtInt;
    QString DtSai;
    QString TipoAlta;
    QString FonteRemu;
    QString DescProc;
    QString RegRso;
    QString CnpjOps;
    QString CodBen;
    QString DocObito;
    QString NumNasc;
    QString DocDN1;
    QString DocDN2;
    QString DocDN3;
    QString DocDN4;
    QString DocDN5;
    QString DiasUti;
    QString Quantidade;
    QString Pront;
    QString Compt; // MMYYYY
    QString Modalidade;
    QString GuiaVonn;
    QString IdInternacao; // the stored row being checked; empty for a new one
    QString TipoLinha;    // the record type of the line (import); empty for a stored row
};

// Which run is checking: the export of a month or the import of a file.
enum class Sentido
{
    Exportacao,
    Importacao,
};

// Runs every check of an individual attendance (types "2" and "4") in the order of the
// direction. Each check first assigns, from `valores`, every property of the validation
// record that its rule reads, so nothing of a previous record is ever read. Returns the
// error listing blocks, empty when every check passed. A value that a rule cannot convert
// fails that check with the conversion's message; a database failure is thrown.
QStringList VerificaIndividual(TValidaCampos& valida, const ValoresVerificados& valores,
                               Sentido sentido);

// One error block of an individual attendance, and whether what it refuses is the patient's
// registration (name, address, birth, sex, state) rather than the attendance: the record a
// clerk opens to correct it.
struct BlocoVerificacao
{
    QStringList linhas;
    bool doPaciente = false;
};

// VerificaIndividual, block by block.
QList<BlocoVerificacao> VerificaIndividualPorBloco(TValidaCampos& valida,
                                                   const ValoresVerificados& valores,
                                                   Sentido sentido);

// The same for a consolidated attendance (type "5"): only Proc, Compt, Quantidade,
// FonteRemu and RegRso of `valores` are read, the other properties are given empty.
QStringList VerificaConsolidado(TValidaCampos& valida, const ValoresVerificados& valores,
                                Sentido sentido);

} // namespace remittance
