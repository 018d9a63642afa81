#include "Medicao.h"

#include "db/Conexao.h"
#include "db/Transaction.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <memory>
#include <vector>

namespace medicao {

namespace {

qint64 campoStatus(const char* nome)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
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
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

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
      << QStringLiteral("obs=") + QString(observacao).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return QStringLiteral("RESULTADO\t") + p.join(QLatin1Char('\t'));
}

Resultado Resultado::le(const QString& linha)
{
    Resultado r;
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
    if (chaves.empty())
        chaves.push_back(QStringLiteral("A00"));
    {
        db::Query ddl(conexao, QStringLiteral("create table BENCH_PISO (CHAVE varchar(20), VALOR "
                                              "varchar(60), DATA date)"));
        ddl.exec();
    }
    const qint64 consultas = contagem.selects + contagem.updates + contagem.deletes;
    const qint64 insercoes = contagem.inserts;

    Cronometro relogio;
    {
        std::unique_ptr<db::Transaction> tr;
        if (umaTransacao)
            tr = std::make_unique<db::Transaction>(conexao);
        const QString consulta = QStringLiteral("select * from DKPL150 where CID10 = :cid");
        const QString insercao =
            QStringLiteral("insert into BENCH_PISO (CHAVE, VALOR, DATA) values (:c, :v, :d)");
        const QDate dia(2022, 6, 1);
        for (qint64 i = 0; i < consultas; ++i) {
            db::Query q(conexao, consulta, tr.get());
            q.bind(0, chaves[std::size_t(i) % chaves.size()]);
            q.exec();
            while (q.next()) {
            }
        }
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
    const double segundos = relogio.segundos();
    conexao.fecha(); // drop cached statements on the scratch table before removing it
    conexao.garanteAberta();
    db::Query drop(conexao, QStringLiteral("drop table BENCH_PISO"));
    drop.exec();
    return segundos;
}

} // namespace medicao
