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
    double segundosPiso = -1; // < 0: no floor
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

class Cronometro
{
public:
    Cronometro() { m_t.start(); }
    double segundos() const { return double(m_t.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_t;
};

} // namespace medicao
