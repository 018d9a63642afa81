#pragma once

// What the benchmark measures around an operation: wall time, the peak resident memory of
// the process, the statements the database layer ran, and the floor those statements set.

#include "db/Query.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace db {
class Conexao;
}

namespace medicao {

// Peak resident set (VmHWM) of this process in KiB, and its reset (Linux clear_refs), so
// that each operation of a run gets a peak of its own.
qint64 picoMemoriaKb();
qint64 memoriaAtualKb();
void zeraPicoMemoria();

struct Resultado
{
    QString nome;
    qint64 registros = 0;
    double segundos = 0;
    qint64 picoKb = 0;
    qint64 baseKb = 0; // resident memory just before the operation
    db::ContagemSql contagem;
    double segundosPiso = -1;       // < 0: no floor
    double segundosPisoFisico = -1; // < 0: no physical floor
    QString pisoFisico;             // what the physical floor did
    double segundosMaior = -1;      // the slowest of repeated steps (a lookup's keystrokes)
    double segundosMedia = -1;      // and their mean
    QString observacao;

    // One line of key=value pairs that the parent process reads back.
    QString serializa() const;
    static Resultado le(const QString& linha);
};

// The floor of a run: as many prepared point look-ups (a reference row by its indexed key)
// and inserts (into a scratch table) as the run executed, bare, on the same connection.
// `umaTransacao`: inside one transaction, as an import; otherwise each statement in its own
// auto-commit transaction, as the export. Updates and deletes count as look-ups.
double piso(db::Conexao& conexao, const db::ContagemSql& contagem, bool umaTransacao);

// The physical floor of a run: what no implementation of it can skip, bare, on the same
// connection, timed as a whole. Every reference table the checks consult is read once, row
// by row with every column; `linhasReferencia` gets how many rows that was.
struct PisoFisico
{
    double segundos = 0;
    qint64 linhasReferencia = 0;
    qint64 linhasMes = 0; // rows of the month read (export) or lines of the file (import)
    qint64 gravadas = 0;  // bytes written (export) or rows inserted (import)
};

// The export's: the month's individual attendances joined with their patients and its
// consolidated rows read once, the reference tables read once, and the file the export
// wrote (`arquivo`, read before the clock starts) written again beside it, put on disk and
// packed into its password-protected archive, as the export's output is.
PisoFisico pisoFisicoExportacao(db::Conexao& conexao, const QString& competencia,
                                const QString& arquivo);

// The import's: the file read and decoded once, the reference tables read once, and the
// patients, attendances and consolidated rows the import stored (read back before the clock
// starts) inserted into empty tables of the same columns and indexes, one prepared statement
// per table, in one transaction.
PisoFisico pisoFisicoImportacao(db::Conexao& conexao, const QString& arquivo);

class Cronometro
{
public:
    Cronometro() { m_t.start(); }
    double segundos() const { return double(m_t.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_t;
};

} // namespace medicao
