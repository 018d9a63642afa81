/*
 * Measures benchmark runs and the floors they are compared against. Peak and current resident
 * memory come from Linux's /proc/self/status, and the peak can be reset between operations. A
 * Resultado travels between processes as one tab-separated line of key=value pairs. piso replays a
 * run's statement counts as bare look-ups and inserts on a scratch table. pisoFisicoExportacao and
 * pisoFisicoImportacao time only the reads and writes each side cannot avoid. In all three floors
 * the setup runs before the Cronometro starts, and the scratch tables are dropped after the clock
 * stops.
 */
#include "Medicao.h"

#include "base/GravacaoSegura.h"
#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "remittance/ArquivoZip.h"
#include "validation/ConstantesRemessa.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <vector>

namespace medicao {

namespace {

// Returns the number after "nome:" in /proc/self/status, or -1 when the file cannot be opened or
// no line starts with that key. For "VmHWM:   123456 kB" the text after the colon trims to "123456
// kB", and its first space-separated token gives 123456.
qint64 campoStatus(const char* nome)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon is part of the key, so a field whose name only begins with nome does not match.
    const QByteArray chave = QByteArray(nome) + ':';
    for (const QByteArray& linha : f.readAll().split('\n')) {
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

qint64 picoMemoriaKb()
{
    return campoStatus("VmHWM");
}

qint64 memoriaAtualKb()
{
    return campoStatus("VmRSS");
}

void zeraPicoMemoria()
{
    // Writing "5" to clear_refs makes the kernel restart the peak resident set from the current
    // one. If the file cannot be opened, nothing is reset and picoMemoriaKb keeps reporting the
    // earlier peak.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Doubles are written with six decimals. Tabs in the observation become spaces because le splits
// the line on tabs.
QString Resultado::serializa() const
{
    QStringList p;
    p << QStringLiteral("nome=") + nome << QStringLiteral("registros=%1").arg(registros)
      << QStringLiteral("segundos=%1").arg(segundos, 0, 'f', 6)
      << QStringLiteral("pico=%1").arg(picoKb) << QStringLiteral("base=%1").arg(baseKb)
      << QStringLiteral("preparados=%1").arg(contagem.preparados)
      << QStringLiteral("selects=%1").arg(contagem.selects)
      << QStringLiteral("inserts=%1").arg(contagem.inserts)
      << QStringLiteral("updates=%1").arg(contagem.updates)
      << QStringLiteral("deletes=%1").arg(contagem.deletes)
      << QStringLiteral("outros=%1").arg(contagem.outros)
      << QStringLiteral("piso=%1").arg(segundosPiso, 0, 'f', 6)
      << QStringLiteral("fisico=%1").arg(segundosPisoFisico, 0, 'f', 6)
      << QStringLiteral("pisofisico=") + pisoFisico
      << QStringLiteral("maior=%1").arg(segundosMaior, 0, 'f', 6)
      << QStringLiteral("media=%1").arg(segundosMedia, 0, 'f', 6)
      << QStringLiteral("obs=") + QString(observacao).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return QStringLiteral("RESULTADO\t") + p.join(QLatin1Char('\t'));
}

Resultado Resultado::le(const QString& linha)
{
    Resultado r;
    // The leading "RESULTADO" has no '=' and is skipped, as is any other field without one. Each
    // pair splits at its first '=', so a value may itself contain '='. Unknown keys are ignored,
    // and absent keys keep their defaults: a line without "piso" leaves segundosPiso at -1.
    for (const QString& par : linha.split(QLatin1Char('\t'))) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString k = par.left(igual);
        const QString v = par.mid(igual + 1);
        if (k == QLatin1String("nome"))
            r.nome = v;
        else if (k == QLatin1String("registros"))
            r.registros = v.toLongLong();
        else if (k == QLatin1String("segundos"))
            r.segundos = v.toDouble();
        else if (k == QLatin1String("pico"))
            r.picoKb = v.toLongLong();
        else if (k == QLatin1String("base"))
            r.baseKb = v.toLongLong();
        else if (k == QLatin1String("preparados"))
            r.contagem.preparados = v.toLongLong();
        else if (k == QLatin1String("selects"))
            r.contagem.selects = v.toLongLong();
        else if (k == QLatin1String("inserts"))
            r.contagem.inserts = v.toLongLong();
        else if (k == QLatin1String("updates"))
            r.contagem.updates = v.toLongLong();
        else if (k == QLatin1String("deletes"))
            r.contagem.deletes = v.toLongLong();
        else if (k == QLatin1String("outros"))
            r.contagem.outros = v.toLongLong();
        else if (k == QLatin1String("piso"))
            r.segundosPiso = v.toDouble();
        else if (k == QLatin1String("fisico"))
            r.segundosPisoFisico = v.toDouble();
        else if (k == QLatin1String("pisofisico"))
            r.pisoFisico = v;
        else if (k == QLatin1String("maior"))
            r.segundosMaior = v.toDouble();
        else if (k == QLatin1String("media"))
            r.segundosMedia = v.toDouble();
        else if (k == QLatin1String("obs"))
            r.observacao = v;
    }
    return r;
}

double piso(db::Conexao& conexao, const db::ContagemSql& contagem, bool umaTransacao)
{
    // Keys to look up, read before the clock starts.
    std::vector<QString> chaves;
    {
        db::Query q(conexao, QStringLiteral("select CID10 from DKPL150"));
        q.exec();
        while (q.next())
            chaves.push_back(q.value(0).toString());
    }
    // When DKPL150 is empty, one placeholder key keeps the modulo below defined; each look-up then
    // returns no rows.
    if (chaves.empty())
        chaves.push_back(QStringLiteral("A00"));
    {
        db::Query ddl(conexao, QStringLiteral("create table BENCH_PISO (CHAVE varchar(20), VALOR "
                                              "varchar(60), DATA date)"));
        ddl.exec();
    }
    // With selects=10, updates=3, deletes=2 and inserts=50, the loops run 15 look-ups and 50
    // inserts.
    const qint64 consultas = contagem.selects + contagem.updates + contagem.deletes;
    const qint64 insercoes = contagem.inserts;

    // The clock starts only after the keys are in memory and the scratch table exists, so neither
    // step counts toward the floor.
    Cronometro relogio;
    {
        // With umaTransacao, every statement shares one transaction that is committed before the
        // clock stops. Otherwise tr stays null and each statement runs in auto-commit.
        std::unique_ptr<db::Transaction> tr;
        if (umaTransacao)
            tr = std::make_unique<db::Transaction>(conexao);
        const QString consulta = QStringLiteral("select * from DKPL150 where CID10 = :cid");
        const QString insercao =
            QStringLiteral("insert into BENCH_PISO (CHAVE, VALOR, DATA) values (:c, :v, :d)");
        const QDate dia(2022, 6, 1);
        for (qint64 i = 0; i < consultas; ++i) {
            db::Query q(conexao, consulta, tr.get());
            // Keys cycle through the list: with 3 keys, look-up i = 4 uses chaves[1].
            q.bind(0, chaves[std::size_t(i) % chaves.size()]);
            q.exec();
            // Rows are fetched to the end, so each look-up pays for its whole result.
            while (q.next()) {
            }
        }
        // Insert i gets the key i and a text that grows with i; all inserts share one fixed date.
        for (qint64 i = 0; i < insercoes; ++i) {
            db::Query q(conexao, insercao, tr.get());
            q.bind(0, QString::number(i))
                .bind(1, QStringLiteral("VALOR DE UMA LINHA DO PISO %1").arg(i))
                .bind(2, dia);
            q.exec();
        }
        if (tr)
            tr->commit();
    }
    // The clock stops before the cleanup, so closing, reopening and dropping the table are not
    // timed.
    const double segundos = relogio.segundos();
    conexao.fecha(); // drop cached statements on the scratch table before removing it
    conexao.garanteAberta();
    db::Query drop(conexao, QStringLiteral("drop table BENCH_PISO"));
    drop.exec();
    return segundos;
}

namespace {

// Every table the checks of the export and the import consult.
const char* const TABELAS_REFERENCIA[] = {
    "DKPL050", "DKPL150", "TB_RL_CID", "TB_REGISTRO", "TB_MODALIDADE", "TB_DS_MODALIDADE",
    "DORV400", "DORV600", "DORV700",   "DORV900",     "DORV100",       "TB_PROJ_SAUDE",
};

// Reads every row of a statement, every column; returns how many rows.
qint64 leTudo(db::Query& q)
{
    // Every column of every row is fetched rather than just stepped over, so the time includes
    // reading each value.
    q.exec();
    qint64 n = 0;
    const int colunas = q.columnCount();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            q.value(c);
        ++n;
    }
    return n;
}

// Sums the rows of every reference table. A table whose statement raises DbError adds nothing and
// the loop goes on. With tr, the reads run inside that transaction.
qint64 leReferencias(db::Conexao& conexao, db::Transaction* tr = nullptr)
{
    qint64 n = 0;
    for (const char* tabela : TABELAS_REFERENCIA) {
        try {
            db::Query q(conexao, QStringLiteral("select * from %1").arg(QLatin1String(tabela)), tr);
            n += leTudo(q);
        } catch (const db::DbError&) {
            // a table this database does not have
        }
    }
    return n;
}

// An empty table of the same columns as `tabela`, with the indexes given.
struct Copia
{
    QString nome;
    QStringList colunas;
    // Every row of the source table, held in memory in the order of colunas and re-inserted later
    // in that order.
    std::vector<QVariantList> linhas;
};

// Creates BENCH_<tabela> with the source's column names and mapped types, plus one index per entry
// of indices, named IX_<copy>_<position>. The first index is unique when primeiroUnico. For
// DORV200 with {"PRONT"} and true, this runs "create unique index IX_BENCH_DORV200_0 on
// BENCH_DORV200 (PRONT)".
Copia copiaVazia(db::Conexao& conexao, const QString& tabela, const QStringList& indices,
                 bool primeiroUnico)
{
    Copia c;
    c.nome = QStringLiteral("BENCH_") + tabela;
    db::Query q(conexao, QStringLiteral("select * from ") + tabela);
    q.exec();
    QStringList definicoes;
    for (int i = 0; i < q.columnCount(); ++i) {
        const db::InfoColuna info = q.infoColuna(i);
        QString tipo;
        switch (info.tipo) {
        case db::TipoColuna::Texto:
            // A text column reported with size 0 or less still gets varchar(1).
            tipo = QStringLiteral("varchar(%1)").arg(std::max(1, info.tamanho));
            break;
        case db::TipoColuna::Inteiro:
            tipo = QStringLiteral("bigint");
            break;
        case db::TipoColuna::Decimal:
            tipo = QStringLiteral("numeric(18,%1)").arg(info.escala);
            break;
        case db::TipoColuna::Flutuante:
            tipo = QStringLiteral("double precision");
            break;
        case db::TipoColuna::Data:
            tipo = QStringLiteral("timestamp");
            break;
        case db::TipoColuna::Hora:
            tipo = QStringLiteral("time");
            break;
        case db::TipoColuna::Outro:
            tipo = QStringLiteral("varchar(200)");
            break;
        }
        c.colunas << info.nome;
        definicoes << info.nome + QLatin1Char(' ') + tipo;
    }
    while (q.next()) {
        QVariantList valores;
        for (int i = 0; i < q.columnCount(); ++i)
            valores << q.value(i);
        c.linhas.push_back(std::move(valores));
    }
    // The copy is created only after every source row has been read, so it starts empty.
    db::Query(conexao, QStringLiteral("create table %1 (%2)").arg(c.nome, definicoes.join(u',')))
        .exec();
    for (qsizetype i = 0; i < indices.size(); ++i)
        db::Query(conexao,
                  QStringLiteral("create %1index IX_%2_%3 on %2 (%4)")
                      .arg(i == 0 && primeiroUnico ? QStringLiteral("unique ") : QString(), c.nome)
                      .arg(i)
                      .arg(indices[i]))
            .exec();
    return c;
}

} // namespace

PisoFisico pisoFisicoExportacao(db::Conexao& conexao, const QString& competencia,
                                const QString& arquivo)
{
    // The export file is read before the clock starts. When it cannot be opened, bytes stays
    // empty, the rewrite writes nothing and gravadas ends at 0.
    QByteArray bytes;
    {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    // The rewrite and the archive go beside the original under fixed names, so the export's own
    // file is left as it is; both are removed after timing.
    const QString copia = QFileInfo(arquivo).dir().filePath(QStringLiteral("piso-fisico.RVA"));
    const QString zip = QFileInfo(arquivo).dir().filePath(QStringLiteral("piso-fisico.ZIP"));
    PisoFisico p;
    Cronometro relogio;
    {
        db::Query q(conexao,
                    QStringLiteral("select * from DORV300 I inner join DORV200 P on P.PRONT = "
                                   "I.PRONT where I.DT_SAI is not null and extract(year from "
                                   "I.DT_SAI) = :ano and extract(month from I.DT_SAI) = :mes "
                                   "order by I.ID_INTERNACAO, I.PRONT, I.DT_INT, I.DT_SAI"));
        // competencia is "MMYYYY": "062022" binds ano 2022 and mes 6.
        q.bind(QStringLiteral("ano"), competencia.mid(2, 4).toInt())
            .bind(QStringLiteral("mes"), competencia.left(2).toInt());
        // linhasMes adds the joined individual rows and the month's consolidated rows.
        p.linhasMes = leTudo(q);
        db::Query c(conexao, QStringLiteral("select * from TB_A_CONSOLIDADO where "
                                            "DT_COMPETENCIA = :cmpt order by CO_PROCEDIMENTO"));
        c.bind(QStringLiteral("cmpt"), competencia);
        p.linhasMes += leTudo(c);
    }
    p.linhasReferencia = leReferencias(conexao);
    {
        GravacaoSegura g(copia);
        g.arquivo().write(bytes);
        g.conclui();
    }
    // The archive stores the copy under the original file's name.
    remittance::CompactaArquivoGravado(zip, QFileInfo(arquivo).fileName(), copia,
                                       remittance::SENHA_ZIP);
    p.segundos = relogio.segundos();
    // gravadas counts the bytes of the rewritten file, not of the archive.
    p.gravadas = bytes.size();
    QFile::remove(copia);
    QFile::remove(zip);
    return p;
}

PisoFisico pisoFisicoImportacao(db::Conexao& conexao, const QString& arquivo)
{
    // The copies, their indexes and the reads of the stored rows all happen before the clock
    // starts. Only the file read, the reference reads and the inserts are timed.
    Copia copias[] = {
        copiaVazia(conexao, QStringLiteral("DORV200"), {QStringLiteral("PRONT")}, true),
        copiaVazia(
            conexao, QStringLiteral("DORV300"),
            {QStringLiteral("PRONT"), QStringLiteral("ID_INTERNACAO"), QStringLiteral("DT_SAI")},
            false),
        copiaVazia(conexao, QStringLiteral("TB_A_CONSOLIDADO"), {QStringLiteral("DT_COMPETENCIA")},
                   false),
    };
    PisoFisico p;
    Cronometro relogio;
    {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened leaves linhasMes at 0. Empty pieces between CRLF pairs
            // are not counted, and a file without any CRLF counts as one line.
            QStringDecoder decodificador("windows-1252");
            const QString texto = decodificador.decode(f.readAll());
            p.linhasMes = texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size();
        }
    }
    {
        // One transaction covers both the reference reads and every insert, and it is committed
        // before the clock stops.
        db::Transaction tr(conexao);
        p.linhasReferencia = leReferencias(conexao, &tr);
        for (const Copia& c : copias) {
            QStringList marcas;
            // The markers :p0, :p1 and so on follow the order of colunas, which is the order each
            // stored row's values were read in, so positional binding below matches.
            for (qsizetype i = 0; i < c.colunas.size(); ++i)
                marcas << QStringLiteral(":p%1").arg(i);
            db::Query q(conexao,
                        QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(c.nome, c.colunas.join(u','), marcas.join(u',')),
                        &tr);
            for (const QVariantList& valores : c.linhas) {
                for (int i = 0; i < valores.size(); ++i)
                    q.bind(i, valores[i]);
                q.exec();
                // gravadas counts inserted rows across all three tables.
                ++p.gravadas;
            }
        }
        tr.commit();
    }
    p.segundos = relogio.segundos();
    conexao.fecha(); // drop cached statements on the scratch tables before removing them
    conexao.garanteAberta();
    for (const Copia& c : copias)
        db::Query(conexao, QStringLiteral("drop table ") + c.nome).exec();
    return p;
}

} // namespace medicao
