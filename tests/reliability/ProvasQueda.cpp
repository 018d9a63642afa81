// Crash trials: every long operation of orva01-cli is started as a child process and killed
// with SIGKILL at a random moment (seeded). After each kill the database must be exactly as
// before the operation or exactly as after it (every table's rows compared), gfix must find
// nothing wrong, no file may stand half-written under its final name, and an operation that
// left the database as before must then run to its end.
//
//     orva01-provas-queda [--tentativas N] [--semente S] [--operacao NOME] [--ate MS]
//
// Prints "NOME: N trials, M held" per operation; exit status 0 only when every trial held.

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/ParametrosConexao.h"
#include "db/Query.h"
#include "gerador/GeradorMes.h"
#include "remittance/ArquivoTexto.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

void diz(const QString& linha)
{
    std::printf("%s\n", linha.toLocal8Bit().constData());
    std::fflush(stdout);
}

db::ParametrosConexao parametros(const QString& banco)
{
    db::ParametrosConexao p = db::ParametrosConexao::padrao();
    p.define(t("Database"), banco);
    return p;
}

// Every user table: row count and an order-free checksum of its rows. Columns holding the
// moment of the run (TIMESTAMP, TIME) are left out: two runs of one operation differ there.
using Foto = QMap<QString, QPair<int, QByteArray>>;

Foto fotografaUmaVez(const QString& banco)
{
    db::Conexao c;
    c.abre(parametros(banco));
    QMap<QString, QStringList> colunas;
    {
        db::Query q(c, t("select trim(r.RDB$RELATION_NAME), trim(f.RDB$FIELD_NAME) from "
                         "RDB$RELATIONS r join RDB$RELATION_FIELDS f on f.RDB$RELATION_NAME = "
                         "r.RDB$RELATION_NAME join RDB$FIELDS d on d.RDB$FIELD_NAME = "
                         "f.RDB$FIELD_SOURCE where r.RDB$SYSTEM_FLAG = 0 and r.RDB$VIEW_BLR is "
                         "null and d.RDB$FIELD_TYPE not in (13, 35) order by 1, "
                         "f.RDB$FIELD_POSITION"));
        q.exec();
        while (q.next())
            colunas[q.value(0).toString()].append(q.value(1).toString());
    }
    Foto foto;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        db::Query q(c, t("select ") + it.value().join(t(", ")) + t(" from ") + it.key());
        q.exec();
        QList<QByteArray> linhas;
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                valores.append(v.isNull() ? t("<null>") : v.toString());
            }
            linhas.append(QCryptographicHash::hash(valores.join(QChar(0x1f)).toUtf8(),
                                                   QCryptographicHash::Sha1));
        }
        std::sort(linhas.begin(), linhas.end());
        QCryptographicHash soma(QCryptographicHash::Sha1);
        for (const QByteArray& l : std::as_const(linhas))
            soma.addData(l);
        foto.insert(it.key(), {int(linhas.size()), soma.result()});
    }
    return foto;
}

// Every process the trials start on a database keeps the engine's lock files in a folder
// beside it. The engine's shared tables (the trace settings among them) hold a mutex that a
// process killed at the wrong moment leaves taken; while any other process keeps such a file
// open, nobody takes it again. With a folder per trial nothing outlives the killed child:
// the next process finds the file unused and starts it afresh.
QProcessEnvironment ambiente(const QString& pasta)
{
    const QString travas = QDir(pasta).filePath(t(".firebird"));
    QDir().mkpath(travas);
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(t("FIREBIRD_LOCK"), travas);
    return amb;
}

QString pastaDe(const QString& banco)
{
    return QFileInfo(banco).absolutePath();
}

// Just after a process was killed on it, the database may refuse an attachment for a moment
// while the lock of the dead process is released: a few tries, half a second apart.
Foto fotografaAqui(const QString& banco)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            return fotografaUmaVez(banco);
        } catch (const db::DbError&) {
            if (tentativa == 5)
                throw;
            QThread::msleep(500);
        }
    }
}

// The picture is taken by a child of this program (`--fotografa BANCO`) with the database's
// own lock folder: this process never opens a database a trial killed a child on.
Foto fotografa(const QString& banco)
{
    QProcess p;
    p.setProcessEnvironment(ambiente(pastaDe(banco)));
    p.start(QCoreApplication::applicationFilePath(), {t("--fotografa"), banco});
    const bool terminou = p.waitForFinished(120 * 1000);
    if (!terminou) {
        p.kill();
        p.waitForFinished(5000);
        throw std::runtime_error("the picture was not taken in 2 minutes (a lock left behind?)");
    }
    const QByteArray erro = p.readAllStandardError().trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(erro.isEmpty() ? "the picture could not be taken"
                                                : erro.toStdString());
    Foto foto;
    for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> campos = linha.split('\t');
        if (campos.size() == 3)
            foto.insert(QString::fromUtf8(campos[0]),
                        {campos[1].toInt(), QByteArray::fromHex(campos[2])});
    }
    return foto;
}

int imprimeFoto(const QString& banco)
{
    try {
        const Foto foto = fotografaAqui(banco);
        for (auto it = foto.cbegin(); it != foto.cend(); ++it)
            std::printf("%s\t%d\t%s\n", it.key().toUtf8().constData(), it.value().first,
                        it.value().second.toHex().constData());
        return 0;
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "%s\n", erro.what());
        return 1;
    }
}

QString diferenca(const Foto& a, const Foto& b)
{
    QStringList d;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (b.value(it.key()) != it.value())
            d.append(QStringLiteral("%1 (%2 rows / %3)")
                         .arg(it.key())
                         .arg(it.value().first)
                         .arg(b.value(it.key()).first));
    return d.join(t(", "));
}

// A program folder of its own, whose ORVA.INI names its database.
QString preparaPasta(const QString& pasta, const QString& inicio)
{
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const QString banco = QDir(pasta).filePath(t("ORVA01.FDB"));
    QFile::copy(inicio, banco);
    QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    parametros(banco).salva(QDir(pasta).filePath(t("ORVA.INI")));
    return banco;
}

QProcess* inicia(const QString& pasta, const QStringList& args)
{
    auto* p = new QProcess;
    QProcessEnvironment amb = ambiente(pasta);
    amb.insert(t("ORVA01_HOME"), pasta);
    p->setProcessEnvironment(amb);
    p->setWorkingDirectory(pasta);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // ORVA01_CLI names another copy of the tool (one that a build going on meanwhile does not
    // replace).
    const QString cli = qEnvironmentVariable("ORVA01_CLI", t(ORVA_CLI));
    p->start(cli, args);
    p->waitForStarted();
    return p;
}

// Waits for the process to end; one still running after `segundos` is killed (a child stuck
// on a lock the killed one left would otherwise hold the whole run). False when killed.
bool terminaEm(QProcess& p, int segundos)
{
    if (p.waitForFinished(segundos * 1000) || p.state() == QProcess::NotRunning)
        return true;
    p.kill();
    p.waitForFinished(5000);
    return false;
}

// Runs the command to its end; its output when it fails.
bool executa(const QString& pasta, const QStringList& args, QString* saida = nullptr,
             double* segundos = nullptr)
{
    QElapsedTimer relogio;
    relogio.start();
    std::unique_ptr<QProcess> p(inicia(pasta, args));
    const bool terminou = terminaEm(*p, 600);
    if (segundos)
        *segundos = relogio.elapsed() / 1000.0;
    if (saida)
        *saida = QString::fromLocal8Bit(p->readAll());
    if (!terminou && saida)
        saida->prepend(t("(still running after 10 minutes: killed)\n"));
    return terminou && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}

// gfix's full validation: what it counted as errors, empty when none. Its warnings (pages
// the killed transaction had taken and nobody uses) are no damage: `avisos` gets them.
QString valida(const QString& banco, QString* avisos)
{
    const db::ParametrosConexao p = parametros(banco);
    QProcess gfix;
    gfix.setProcessEnvironment(ambiente(pastaDe(banco)));
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(t("gfix"), {t("-v"), t("-full"), t("-user"), p.valor(t("User_Name")), t("-password"),
                           p.valor(t("Password")), banco});
    if (!terminaEm(gfix, 120))
        return t("gfix did not finish in 2 minutes (a lock left behind?)");
    const QString saida = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return saida.isEmpty() ? t("gfix failed") : saida;
    QStringList erros;
    for (const QString& linha : saida.split(QLatin1Char('\n'))) {
        const QString l = linha.simplified();
        if (l.isEmpty() || l.startsWith(t("Summary of validation errors")))
            continue;
        if (l.contains(t("warnings")))
            avisos->append((avisos->isEmpty() ? QString() : t(", ")) + l);
        else
            erros.append(l);
    }
    return erros.join(t("; "));
}

// The first lines of a long output.
QString inicio(const QString& saida)
{
    QStringList linhas = saida.trimmed().split(QLatin1Char('\n'));
    linhas.removeIf([](const QString& l) { return l.startsWith(t("QStandardPaths:")); });
    return linhas.mid(0, 6).join(t(" | "));
}

// Files under their final names: the database opens (checked by the picture) and every PDF,
// backup or text the program wrote is whole. Hidden ".orva-parcial.*" names are temporary.
QString arquivosPelaMetade(const QString& pasta)
{
    QStringList ruins;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.suffix().compare(t("pdf"), Qt::CaseInsensitive) == 0) {
            QFile a(f.filePath());
            a.open(QIODevice::ReadOnly);
            if (!a.readAll().trimmed().endsWith("%%EOF"))
                ruins.append(f.fileName());
        }
    }
    return ruins.join(t(", "));
}

struct Operacao
{
    QString nome;
    QString inicio;   // the database it starts from
    QStringList args; // orva01-cli's arguments
};

struct Entradas
{
    QString base;   // references and a month
    QString semMes; // the same without the month (removed)
    QString referencias;
    QString comPacientes; // references and the month's patients
    QString remessa;
    QString pacientes, individualizados, consolidados, internacoes;
    QString backup;
    QString motivos, municipios, adesao;
    QString procedimentos, cid, operadoras; // the official release, when it is there
};

QString grava(const QString& caminho, const QStringList& linhas)
{
    remittance::GravaLinhas(caminho, linhas);
    return caminho;
}

// Builds the databases and files every operation starts from, through the command-line tool
// itself where it can.
Entradas prepara(const QString& pasta, std::uint64_t semente)
{
    Entradas e;
    const QString dados = t(ORVA_REFDATA_DIR);
    const QString release = QDir(dados).filePath(t("procedures-2026-08"));
    const QString operadoras = QDir(dados).filePath(t("health-plan-operators/operadoras.txt"));
    const gerador::Referencias refs =
        gerador::carregaReferencias(release, operadoras, semente, 600);

    e.referencias = QDir(pasta).filePath(t("referencias.FDB"));
    gerador::criaBancoReferencias(e.referencias, refs);
    e.base = QDir(pasta).filePath(t("base.FDB"));
    QFile::copy(e.referencias, e.base);
    {
        db::Conexao c;
        c.abre(parametros(e.base));
        gerador::OpcoesMes o;
        o.semente = semente;
        o.atendimentos = 600;
        o.consolidados = 200;
        gerador::geraMes(c, refs, gerador::estabelecimentoPadrao(refs), o);
    }
    const QString competencia = gerador::OpcoesMes().competencia;

    const QString trabalho = QDir(pasta).filePath(t("preparo"));
    const QString entradas = QDir(pasta).filePath(t("entradas"));
    QDir().mkpath(entradas);
    QString saida;
    auto exige = [&](bool ok, const char* passo) {
        if (!ok)
            throw std::runtime_error(std::string(passo) + ": " + saida.toStdString());
    };
    preparaPasta(trabalho, e.base);
    exige(executa(trabalho,
                  {t("exporta-remessa"), t("--competencia"), competencia, t("--saida"), entradas},
                  &saida),
          "exporta-remessa");
    const QStringList rva = QDir(entradas).entryList({t("*.RVA")}, QDir::Files);
    exige(!rva.isEmpty(), "remittance file");
    e.remessa = QDir(entradas).filePath(rva.first());
    e.pacientes = QDir(entradas).filePath(t("ORVA01Pacientes.txt"));
    e.individualizados = QDir(entradas).filePath(t("ORVA01AtendInd.txt"));
    e.consolidados = QDir(entradas).filePath(t("ORVA01AtendCons.txt"));
    exige(
        executa(trabalho, {t("exporta-texto"), t("pacientes"), t("--saida"), e.pacientes}, &saida),
        "exporta-texto pacientes");
    exige(executa(trabalho,
                  {t("exporta-texto"), t("individualizados"), t("--competencia"), competencia,
                   t("--saida"), e.individualizados},
                  &saida),
          "exporta-texto individualizados");
    exige(executa(trabalho,
                  {t("exporta-texto"), t("consolidados"), t("--competencia"), competencia,
                   t("--saida"), e.consolidados},
                  &saida),
          "exporta-texto consolidados");
    // The previous version's internment lines are the first 220 columns of today's.
    {
        QStringList linhas;
        for (const QString& l : remittance::LeLinhas(e.individualizados))
            if (l.mid(226, 2) != t("01")) // the ambulatory ones were not in that file
                linhas.append(l.left(220));
        e.internacoes = grava(QDir(entradas).filePath(t("internacoes.txt")), linhas);
    }
    exige(executa(trabalho, {t("backup"), t("--destino"), entradas}, &saida), "backup");
    const QStringList gbk = QDir(entradas).entryList({t("*.gbk")}, QDir::Files);
    exige(!gbk.isEmpty(), "backup file");
    e.backup = QDir(entradas).filePath(gbk.first());
    exige(executa(trabalho, {t("remove-competencia"), competencia}, &saida), "remove-competencia");
    e.semMes = QDir(pasta).filePath(t("semMes.FDB"));
    QFile::copy(QDir(trabalho).filePath(t("ORVA01.FDB")), e.semMes);

    preparaPasta(trabalho, e.referencias);
    exige(executa(trabalho, {t("importa-texto"), t("pacientes"), e.pacientes}, &saida),
          "importa-texto pacientes");
    e.comPacientes = QDir(pasta).filePath(t("comPacientes.FDB"));
    QFile::copy(QDir(trabalho).filePath(t("ORVA01.FDB")), e.comPacientes);

    // Reference files in their official layouts, large enough to take a while.
    QStringList motivos;
    for (int i = 10; i < 100; ++i)
        motivos.append(QString::number(i) + QStringLiteral("MOTIVO %1").arg(i).leftJustified(70)
                       + t("209912"));
    e.motivos = grava(QDir(entradas).filePath(t("alta.txt")), motivos);
    QStringList municipios{t("MN_IBGE;MN_NOME;MN_UF")};
    for (int i = 0; i < 5570; ++i)
        municipios.append(QStringLiteral("%1;MUNICIPIO %2;SP").arg(110000 + i * 7).arg(i));
    e.municipios = grava(QDir(entradas).filePath(t("municipios.csv")), municipios);
    QStringList adesao;
    for (int i = 0; i < 5000; ++i)
        adesao.append(QString::number(1000000 + i)
                      + QStringLiteral("%1").arg(900 + i % 50, 4, 10, QLatin1Char('0'))
                      + t("012013122099"));
    e.adesao = grava(QDir(entradas).filePath(t("TermosAdesaoTreg.txt")), adesao);
    if (QFileInfo::exists(QDir(release).filePath(t("tb_procedimento.txt")))) {
        // The release has no file of procedures outside the table: one of its own.
        e.procedimentos = QDir(entradas).filePath(t("release"));
        QDir().mkpath(e.procedimentos);
        for (const char* nome :
             {"tb_procedimento.txt", "rl_procedimento_registro.txt",
              "rl_procedimento_modalidade.txt", "rl_procedimento_cid.txt", "tb_cid.txt"})
            QFile::copy(QDir(release).filePath(t(nome)), QDir(e.procedimentos).filePath(t(nome)));
        QStringList nrps;
        for (const char* codigo : {"0199999996", "0299999998", "0399999990", "0499999991"})
            nrps.append(t(codigo) + t("PROCEDIMENTO NAO CONSTANTE DA TABELA"));
        grava(QDir(e.procedimentos).filePath(t("tb_procedimento_nrps.txt")), nrps);
        e.cid = QDir(release).filePath(t("tb_cid.txt"));
    }
    if (QFileInfo::exists(operadoras))
        e.operadoras = operadoras;
    QDir(trabalho).removeRecursively();
    return e;
}

QList<Operacao> operacoes(const Entradas& e)
{
    const QString competencia = gerador::OpcoesMes().competencia;
    QList<Operacao> ops{
        {t("importa-remessa"), e.referencias, {t("importa-remessa"), e.remessa}},
        {t("importa-texto-pacientes"),
         e.referencias,
         {t("importa-texto"), t("pacientes"), e.pacientes}},
        {t("importa-texto-consolidados"),
         e.referencias,
         {t("importa-texto"), t("consolidados"), e.consolidados}},
        {t("importa-texto-individualizados"),
         e.comPacientes,
         {t("importa-texto"), t("individualizados"), e.individualizados}},
        {t("importa-texto-internacoes"),
         e.comPacientes,
         {t("importa-texto"), t("internacoes"), e.internacoes}},
        {t("atualiza-motivos"), e.base, {t("atualiza-motivos"), e.motivos}},
        {t("atualiza-municipios"), e.base, {t("atualiza-municipios"), e.municipios}},
        {t("atualiza-adesao"), e.base, {t("atualiza-adesao"), e.adesao}},
        {t("remove-competencia"), e.base, {t("remove-competencia"), competencia}},
        {t("restaura"), e.semMes, {t("restaura"), e.backup}},
    };
    if (!e.procedimentos.isEmpty()) {
        ops.append(
            {t("atualiza-procedimentos"), e.base, {t("atualiza-procedimentos"), e.procedimentos}});
        ops.append({t("atualiza-cid"), e.base, {t("atualiza-cid"), e.cid}});
    }
    if (!e.operadoras.isEmpty())
        ops.append({t("atualiza-operadoras"), e.base, {t("atualiza-operadoras"), e.operadoras}});
    return ops;
}

// What a killed run left: the database is whole (gfix), and either as before — then the
// operation run again completes — or as after.
void confere(const QString& banco, const Operacao& op, const Foto& antes, const Foto& depois,
             const QString& dir, QStringList* falhas, QString* avisos)
{
    if (!QFileInfo::exists(banco)) {
        falhas->append(t("the database is gone"));
        return;
    }
    if (const QString v = valida(banco, avisos); !v.isEmpty())
        falhas->append(t("gfix: ") + v);
    const Foto agora = fotografa(banco);
    if (agora == antes) {
        // Nothing happened: the operation must now run to its end.
        QString saida;
        if (!executa(dir, op.args, &saida))
            falhas->append(t("the run after the kill failed: ") + inicio(saida));
        else if (const Foto final = fotografa(banco); final != depois)
            falhas->append(t("the run after the kill left: ") + diferenca(depois, final));
    } else if (agora != depois) {
        falhas->append(t("neither before nor after: ") + diferenca(depois, agora));
    }
}

// One operation's trials; false when one did not hold.
bool prova(const Operacao& op, const QString& pasta, int tentativas, std::mt19937_64& sorteio,
           double ateMs)
{
    const Foto antes = fotografa(op.inicio);
    const QString referencia = QDir(pasta).filePath(op.nome + t("-inteira"));
    const QString bancoRef = preparaPasta(referencia, op.inicio);
    QString saida;
    double duracao = 0;
    if (!executa(referencia, op.args, &saida, &duracao)) {
        diz(op.nome + t(": the operation itself fails: ") + inicio(saida));
        return false;
    }
    const Foto depois = fotografa(bancoRef);
    if (depois == antes) {
        diz(op.nome + t(": the operation changes nothing; no trial can tell before from after"));
        return false;
    }

    int mantidas = 0;
    int comAvisos = 0;
    std::uniform_real_distribution<double> momento(0.0, ateMs > 0 ? ateMs / 1000.0 : duracao * 1.1);
    for (int i = 1; i <= tentativas; ++i) {
        const QString dir = QDir(pasta).filePath(QStringLiteral("%1-%2").arg(op.nome).arg(i));
        const QString banco = preparaPasta(dir, op.inicio);
        const double ms = momento(sorteio) * 1000.0;
        std::unique_ptr<QProcess> filho(inicia(dir, op.args));
        filho->waitForFinished(int(ms));
        if (filho->state() != QProcess::NotRunning)
            ::kill(pid_t(filho->processId()), SIGKILL);
        filho->waitForFinished(-1);

        QStringList falhas;
        QString avisos;
        try {
            confere(banco, op, antes, depois, dir, &falhas, &avisos);
        } catch (const std::exception& erro) {
            falhas.append(t("could not be read: ") + QString::fromUtf8(erro.what()));
        }
        if (const QString m = arquivosPelaMetade(dir); !m.isEmpty())
            falhas.append(t("half-written: ") + m);
        if (!avisos.isEmpty())
            ++comAvisos;
        if (falhas.isEmpty()) {
            ++mantidas;
            QDir(dir).removeRecursively();
        } else {
            // Kept for whoever looks into it.
            const QString guarda =
                QDir::temp().filePath(QStringLiteral("orva-provas-%1-%2.FDB").arg(op.nome).arg(i));
            QFile::remove(guarda);
            QFile::copy(banco, guarda);
            diz(QStringLiteral("%1: trial %2 (killed at %3 ms) did not hold: %4")
                    .arg(op.nome)
                    .arg(i)
                    .arg(qint64(ms))
                    .arg(falhas.join(t("; "))));
        }
    }
    diz(QStringLiteral("%1: %2 trials, %3 held").arg(op.nome).arg(tentativas).arg(mantidas)
        + (comAvisos ? QStringLiteral(" (gfix warned of unused pages after %1)").arg(comAvisos)
                     : QString()));
    QDir(referencia).removeRecursively();
    return mantidas == tentativas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        t("Kills each long operation of orva01-cli at random moments and checks what it left."));
    parser.addHelpOption();
    const QCommandLineOption tentativas(t("tentativas"), t("Trials per operation (20)."), t("N"),
                                        t("20"));
    const QCommandLineOption semente(t("semente"), t("Seed of the moments (1)."), t("S"), t("1"));
    const QCommandLineOption operacao(t("operacao"), t("Only this operation."), t("NOME"));
    const QCommandLineOption lista(t("lista"), t("Lists the operations."));
    const QCommandLineOption ate(t("ate"),
                                 t("Kill within the first MS milliseconds (the program's start-up)"
                                   " instead of within the whole run."),
                                 t("MS"));
    const QCommandLineOption fotografia(
        t("fotografa"), t("Prints the picture of one database (used by the trials)."), t("BANCO"));
    parser.addOptions({tentativas, semente, operacao, lista, ate, fotografia});
    parser.process(app);
    if (parser.isSet(fotografia))
        return imprimeFoto(parser.value(fotografia));

    QTemporaryDir pasta;
    const std::uint64_t s = parser.value(semente).toULongLong();
    Entradas e;
    try {
        e = prepara(pasta.path(), s);
    } catch (const std::exception& erro) {
        diz(t("preparation failed: ") + QString::fromStdString(erro.what()));
        return 1;
    }
    const QList<Operacao> ops = operacoes(e);
    if (parser.isSet(lista)) {
        for (const Operacao& op : ops)
            diz(op.nome);
        return 0;
    }
    std::mt19937_64 sorteio(s);
    bool todas = true;
    bool achou = false;
    for (const Operacao& op : ops) {
        if (parser.isSet(operacao) && op.nome != parser.value(operacao))
            continue;
        achou = true;
        try {
            todas = prova(op, pasta.path(), parser.value(tentativas).toInt(), sorteio,
                          parser.value(ate).toDouble())
                    && todas;
        } catch (const std::exception& erro) {
            diz(op.nome + t(": ") + QString::fromUtf8(erro.what()));
            todas = false;
        }
    }
    if (!achou) {
        diz(t("no such operation: ") + parser.value(operacao));
        return 2;
    }
    return todas ? 0 : 1;
}
