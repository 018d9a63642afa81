/*
 * Stores and lists per-remittance statistics in TB_REMESSA_ESTATISTICA. GravaEstatisticaRemessa
 * first looks for a row with the same remittance number and type, then runs either an UPDATE or an
 * INSERT with the same bound values. RegistraEstatisticaRemessa skips runs with nothing to record
 * and turns a database failure into a message and a false return. ValorPesquisaCompetencia turns a
 * typed MM/YYYY into the stored YYYYMM search value, which ConsultaEstatisticas matches exactly or
 * as a prefix.
 */
#include "remittance/EstatisticaRemessa.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "base/UserInteraction.h"

#include <QStringList>
#include <QTime>

namespace {

QString linhas(std::initializer_list<const char*> partes)
{
    QStringList l;
    for (const char* p : partes)
        l << QString::fromUtf8(p);
    // Only comma-separated parts get a newline between them. Adjacent literals inside one part,
    // such as ":QT_REG_" "INSER", are joined by the compiler, so a placeholder split across two
    // source lines stays one name.
    return l.join(QLatin1Char('\n'));
}

QDateTime cortaSegundos(const QDateTime& agora)
{
    const QTime t = agora.time();
    // Rebuilds the time from hour, minute and second alone, dropping milliseconds: 14:03:07.850
    // becomes 14:03:07.
    return QDateTime(agora.date(), QTime(t.hour(), t.minute(), t.second()));
}

} // namespace

void GravaEstatisticaRemessa(db::Conexao& conexao, const EstadoRemessa& estado, const QString& tipo,
                             const QDateTime& agora, db::Transaction* transacao)
{
    // The identifier is bound like every other value: spliced in unquoted, it made the
    // server compare the text column as a number.
    bool existe = false;
    {
        // Runs in the caller's transaction when one is given, the same one the write below uses.
        db::Query QryCarga(conexao,
                           QStringLiteral("SELECT nu_remessa from TB_REMESSA_ESTATISTICA "
                                          "WHERE NU_REMESSA = :nu_rem and "
                                          "TP_REMESSA = :TP_REM"),
                           transacao);
        QryCarga.bind(QStringLiteral("nu_rem"), estado.NuRemessa);
        QryCarga.bind(QStringLiteral("TP_REM"), tipo);
        QryCarga.exec();
        // One matching row is enough to choose UPDATE; with none, INSERT.
        existe = QryCarga.next();
    }

    const QString sql =
        existe ? linhas({"UPDATE TB_REMESSA_ESTATISTICA SET ",
                         "dt_chegada_remessa=:dt_cheg,dt_competencia=:dt_comp,",
                         "QT_AT_AMB=:QT_AT_AMB,QT_AT_INT=:QT_AT_INT,QT_AT_CON=:QT_AT_CON,",
                         "QT_TOT_AT=:QT_TOT_AT,QT_REG_LIDOS=:QT_REG_LID,QT_REG_INSERIDOS=:QT_REG_"
                         "INSER WHERE nu_remessa=:nu_rem and TP_REMESSA = :TP_REM"})
               : linhas({"INSERT INTO TB_REMESSA_ESTATISTICA (nu_remessa,",
                         "dt_chegada_remessa,dt_competencia,", "QT_AT_AMB,QT_AT_INT,QT_AT_CON,",
                         "QT_TOT_AT,QT_REG_LIDOS,QT_REG_INSERIDOS, TP_REMESSA) ",
                         "VALUES (:nu_rem,:dt_cheg",
                         ",:dt_comp,:QT_AT_AMB,:QT_AT_INT,:QT_AT_CON,:QT_TOT_AT,:QT_REG_LID,:QT_"
                         "REG_INSER,:TP_REM)"});

    // The header line of an imported file is not a record.
    const int lidos = tipo == QLatin1String("I") ? estado.QtRegLidos - 1 : estado.QtRegLidos;

    db::Query QryCarga(conexao, sql, transacao);
    QryCarga.bind(QStringLiteral("nu_rem"), estado.NuRemessa);
    // The stored arrival time is agora without its milliseconds.
    QryCarga.bind(QStringLiteral("dt_cheg"), cortaSegundos(agora));
    QryCarga.bind(QStringLiteral("dt_comp"), estado.DtCompetencia);
    // Counters are bound as decimal text of their qint64 values, so large sums are not cut to int.
    QryCarga.bind(QStringLiteral("QT_AT_AMB"), QString::number(estado.QtAtAmb));
    QryCarga.bind(QStringLiteral("QT_AT_INT"), QString::number(estado.QtAtInt));
    QryCarga.bind(QStringLiteral("QT_AT_CON"), QString::number(estado.QtAtCon));
    QryCarga.bind(QStringLiteral("QT_TOT_AT"), QString::number(estado.QtTotAt));
    // For example, an import with QtRegLidos 101 stores 100, while an export with 101 stores 101.
    QryCarga.bind(QStringLiteral("QT_REG_LID"), QString::number(lidos));
    QryCarga.bind(QStringLiteral("QT_REG_INSER"), QString::number(estado.QtRegInseridos));
    QryCarga.bind(QStringLiteral("TP_REM"), tipo);
    QryCarga.exec();
}

bool RegistraEstatisticaRemessa(db::Conexao& conexao, const EstadoRemessa& estado,
                                const QString& tipo, UserInteraction& user)
{
    // QtTotAt is read as stored, so totaliza() must have run before this call, or the run counts
    // as empty and no row is written.
    if (estado.ErroRemessa != 0 || estado.QtRegLidos == 0 || estado.QtTotAt == 0)
        return true; // nothing to record: an empty run still gets its protocol
    try {
        // Writes with the current time and outside any transaction.
        GravaEstatisticaRemessa(conexao, estado, tipo);
    } catch (const db::DbError&) {
        // The same text is shown for exports and imports, whatever the DbError says.
        user.information(QStringLiteral("Erro na importação"));
        return false;
    }
    return true;
}

QString ValorPesquisaCompetencia(const QString& texto)
{
    // Padding to seven characters means a short entry yields blanks instead of shorter pieces.
    // Anything past the seventh character is ignored.
    const QString t = texto.leftJustified(7, QLatin1Char(' '));
    return t.mid(3, 4) + t.mid(0, 2);
}

std::vector<LinhaEstatistica> ConsultaEstatisticas(db::Conexao& conexao, const QString& valor,
                                                   int tag)
{
    // The search of the shared data module on a six-character parameter: a value that
    // fills more than its size minus 2 is exact, a shorter one is a prefix.
    const QString parametro = valor.trimmed().size() > 4 ? valor : valor + QLatin1Char('%');

    db::Query q(conexao, QStringLiteral("select * from TB_REMESSA_ESTATISTICA  where "
                                        "DT_COMPETENCIA LIKE :DT_COMPETENCIA and TP_REMESSA = "
                                        ":TP_REMESSA order by DT_COMPETENCIA"));
    // "201305" (six characters once trimmed) matches only that competence. "2013" (four) becomes
    // "2013%" and matches every month of that year.
    q.bind(QStringLiteral("DT_COMPETENCIA"), parametro);
    // Any tag other than 0, negative ones included, selects exports.
    q.bind(QStringLiteral("TP_REMESSA"), tag == 0 ? QStringLiteral("I") : QStringLiteral("E"));
    q.exec();

    std::vector<LinhaEstatistica> linhasLidas;
    // Rows arrive ordered by competence. Quantities are copied as text, as the columns return
    // them.
    while (q.next()) {
        LinhaEstatistica l;
        l.NU_REMESSA = q.value(QStringLiteral("NU_REMESSA")).toString();
        l.DT_CHEGADA_REMESSA = q.value(QStringLiteral("DT_CHEGADA_REMESSA")).toDateTime();
        l.DT_COMPETENCIA = q.value(QStringLiteral("DT_COMPETENCIA")).toString();
        l.QT_AT_AMB = q.value(QStringLiteral("QT_AT_AMB")).toString();
        l.QT_AT_INT = q.value(QStringLiteral("QT_AT_INT")).toString();
        l.QT_AT_CON = q.value(QStringLiteral("QT_AT_CON")).toString();
        l.QT_TOT_AT = q.value(QStringLiteral("QT_TOT_AT")).toString();
        l.QT_REG_LIDOS = q.value(QStringLiteral("QT_REG_LIDOS")).toString();
        l.QT_REG_INSERIDOS = q.value(QStringLiteral("QT_REG_INSERIDOS")).toString();
        l.TP_REMESSA = q.value(QStringLiteral("TP_REMESSA")).toString();
        linhasLidas.push_back(l);
    }
    // Empty when no row matches.
    return linhasLidas;
}
