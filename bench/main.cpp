// orva01-bench: builds synthetic months and measures the remittance export, the import of
// the file it wrote, importing months of many consolidated lines a second time, the attendance
// report, the reference table updates from the official files and the lookup filter over the
// ICD-10 table. Each measured operation runs in a child process of its own (this program called
// with --passo), so that its peak memory is its own; the child runs the operation's floors
// right after it, on the same connection: the physical floor of the export and the import
// (the month read once, every reference table read once, the output written), which they are
// held to, and the look-up floor (as many bare point look-ups and inserts as the run
// executed). The figures are printed for people to read: nothing here fails a build.

#include "Medicao.h"
#include "db/Conexao.h"
#include "db/DataModule1.h"
#include "db/ParametrosConexao.h"
#include "db/Transaction.h"
#include "db/Query.h"
#include "gerador/GeradorMes.h"
#include "refdata/AtualizaTabelas.h"
#include "remittance/ExportaRemessa.h"
#include "remittance/FormatoRemessa.h"
#include "reports/RelatorioAtendimentos.h"
#include "shell/ConsultaSql.h"
#include "shell/ui/TF_ConsultaQuery.h"
#include "validation/TValidaCampos.h"
#ifdef ORVA_BENCH_IMPORTACAO
#include "remittance/ImportaRemessa.h"
#endif

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <exception>

using medicao::Cronometro;
using medicao::Resultado;

namespace {

// Every literal in this file goes through here, so non-ASCII text in the sources reaches Qt as
// UTF-8 and not as Latin-1.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

void escreve(const QString& texto)
{
    // Text is written in the locale's 8-bit encoding and flushed after each line. A child's result
    // line is therefore on its stdout before the process exits, and the parent's lines keep their
    // order beside anything written to stderr.
    std::fputs(texto.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

db::ParametrosConexao parametros(const QString& banco)
{
    // Only the Database entry of the default parameters is replaced. Every step and every month
    // database is opened the same way, differing only by file path.
    db::ParametrosConexao p = db::ParametrosConexao::padrao();
    p.define(t("Database"), banco);
    return p;
}

QString mb(qint64 kb)
{
    // Takes kilobytes and prints megabytes with one decimal: 1536 KB gives "1.5 MB". Callers
    // holding another unit convert first, as the export's floor does with p.gravadas / 1024.
    return QStringLiteral("%1 MB").arg(double(kb) / 1024.0, 0, 'f', 1);
}

// ------------------------------------------------------------------ child steps

Resultado passoExporta(const QString& banco, const QString& pasta, const QString& competencia)
{
    // Each field of r filled here is serialised by executaPasso and read back by the parent, so
    // anything left unset keeps the default of Resultado.
    Resultado r;
    r.nome = t("exporta");
    db::Conexao conexao;
    conexao.abre(parametros(banco));
    gerador::InteracaoSilenciosa user;
    // The name the import requires: TREG + AAAA + MM + ".RVA".
    QString treg;
    {
        // The query lives in its own block, so its statement is finished before the counters and
        // the clock start.
        db::Query q(conexao, t("select COD_TREG from DORV100"));
        treg = q.escalar().toString();
    }
    // The export asks where to save, and InteracaoSilenciosa answers with this path. The parent
    // later looks for the *.RVA in the same folder, so the name must keep the import's TREG + year
    // + month form.
    user.arquivoGravacao = QDir(pasta).filePath(
        remittance::NomeArquivoRemessa(remittance::IdentificadorRemessa(treg, competencia)));
    EstadoRemessa estado;
    TValidaCampos valida(conexao);
    valida.defineUsuario(&user);
    remittance::ContextoExportacao cx{conexao, valida, user, estado, pasta};

    // Statements are counted as a difference from this snapshot, so set-up queries such as the
    // TREG read above are not charged to the export.
    const db::ContagemSql antes = db::contagemSql();
    // The base is read before the peak is reset. picoKb then reports the export's own peak, and
    // baseKb shows what the process already held.
    r.baseKb = medicao::memoriaAtualKb();
    medicao::zeraPicoMemoria();
    Cronometro relogio;
    const remittance::ResultadoExportacao saida = remittance::ExportaRemessa(cx, competencia);
    r.segundos = relogio.segundos();
    r.picoKb = medicao::picoMemoriaKb();
    r.contagem = db::contagemSql() - antes;
    // The record count comes from the remittance state the export fills, not from the generator's
    // summary.
    r.registros = estado.QtRegLidos;
    if (!saida.arquivoGravado) {
        // Only the first listing is counted. Without a file no physical floor is run, and imprime
        // prints just the look-up floor.
        const int blocos = user.listagens.isEmpty() ? 0 : int(user.listagens.first().size());
        r.observacao = QStringLiteral("NO FILE WRITTEN (%1 listing lines)").arg(blocos);
    } else {
        r.observacao = saida.arquivoRemessa;
    }
    // The physical floor needs the written file's path, so it only runs after a successful export.
    // It uses the same connection as the measured run.
    if (saida.arquivoGravado) {
        const medicao::PisoFisico p =
            medicao::pisoFisicoExportacao(conexao, competencia, saida.arquivoRemessa);
        r.segundosPisoFisico = p.segundos;
        r.pisoFisico = QStringLiteral("%1 rows of the month and %2 reference rows read once, "
                                      "%3 written, put on disk and archived")
                           .arg(p.linhasMes)
                           .arg(p.linhasReferencia)
                           .arg(mb(p.gravadas / 1024));
    }
    // The look-up floor is sized by the statements the export executed, so it always runs, even
    // when no file was written.
    r.segundosPiso = medicao::piso(conexao, r.contagem, false);
    return r;
}

#ifdef ORVA_BENCH_IMPORTACAO
Resultado passoImporta(const QString& banco, const QString& arquivo, const QString& pasta)
{
    Resultado r;
    r.nome = t("importa");
    // Set before the data module is created. Its own folder and ORVA.INI, holding this database
    // path, replace whatever the parent's environment pointed at, since DataModuleCreate is handed
    // no path.
    qputenv("ORVA01_HOME", pasta.toLocal8Bit());
    parametros(banco).salva(QDir(pasta).filePath(t("ORVA.INI")));
    gerador::InteracaoSilenciosa user;
    TDataModule1 dados;
    // A module that fails to open throws, the child exits with code 1 and the parent prints the
    // message from stderr as FAILED.
    if (!dados.DataModuleCreate(user))
        throw std::runtime_error("o módulo de dados não abriu o banco");
    EstadoRemessa estado;
    remittance::ImportaRemessa importacao(dados, user, estado);

    const db::ContagemSql antes = db::contagemSql();
    r.baseKb = medicao::memoriaAtualKb();
    medicao::zeraPicoMemoria();
    Cronometro relogio;
    const remittance::ResultadoImportacao saida = importacao.executa(arquivo);
    r.segundos = relogio.segundos();
    r.picoKb = medicao::picoMemoriaKb();
    r.contagem = db::contagemSql() - antes;
    r.registros = estado.QtRegLidos;
    // saida.erros is the listing of a refused import; its size is the count shown to the reader.
    r.observacao = saida.importado
                       ? QStringLiteral("imported")
                       : QStringLiteral("NOT IMPORTED (%1 listing lines)").arg(saida.erros.size());
    if (saida.importado) {
        // The physical floor runs on the data module's own connection, the one the import used,
        // and only after a successful import.
        const medicao::PisoFisico p = medicao::pisoFisicoImportacao(dados.SQLConn, arquivo);
        r.segundosPisoFisico = p.segundos;
        r.pisoFisico = QStringLiteral("%1 lines of the file and %2 reference rows read once, %3 "
                                      "rows inserted in one transaction")
                           .arg(p.linhasMes)
                           .arg(p.linhasReferencia)
                           .arg(p.gravadas);
    }
    // The look-up floor is sized by this run's counted statements, as in the export step.
    r.segundosPiso = medicao::piso(dados.SQLConn, r.contagem, true);
    return r;
}

// Imports the file once, then measures importing it again: every line replaces the row the
// first run wrote, found by its key.
Resultado passoReimporta(const QString& banco, const QString& arquivo, const QString& pasta)
{
    Resultado r;
    r.nome = t("reimporta");
    qputenv("ORVA01_HOME", pasta.toLocal8Bit());
    parametros(banco).salva(QDir(pasta).filePath(t("ORVA.INI")));
    gerador::InteracaoSilenciosa user;
    TDataModule1 dados;
    if (!dados.DataModuleCreate(user))
        throw std::runtime_error("o módulo de dados não abriu o banco");
    EstadoRemessa estado;
    {
        // The first import lives in its own block, so its object is destroyed before the measured
        // one is built on the same data module.
        remittance::ImportaRemessa primeira(dados, user, estado);
        // If the first import is refused there is nothing to replace, so the step fails instead of
        // timing a first import twice.
        if (!primeira.executa(arquivo).importado)
            throw std::runtime_error("a primeira importação falhou");
    }
    // The state is reset so that QtRegLidos counts only the measured second import. No floor is
    // run for this step.
    estado = EstadoRemessa();
    remittance::ImportaRemessa importacao(dados, user, estado);

    const db::ContagemSql antes = db::contagemSql();
    r.baseKb = medicao::memoriaAtualKb();
    medicao::zeraPicoMemoria();
    Cronometro relogio;
    const remittance::ResultadoImportacao saida = importacao.executa(arquivo);
    r.segundos = relogio.segundos();
    r.picoKb = medicao::picoMemoriaKb();
    r.contagem = db::contagemSql() - antes;
    r.registros = estado.QtRegLidos;
    r.observacao = saida.importado
                       ? QStringLiteral("imported again")
                       : QStringLiteral("NOT IMPORTED (%1 listing lines)").arg(saida.erros.size());
    return r;
}
#endif

// One CriaQuery per keystroke while typing a word into the search value, on the ICD-10
// table as the diagnosis fields open it.
Resultado passoConsulta(const QString& banco, const QString& chave, const QString& digitado)
{
    Resultado r;
    r.nome = t("consulta");
    db::Conexao conexao;
    conexao.abre(parametros(banco));
    gerador::InteracaoSilenciosa user;
    // The dialog is set up as the diagnosis fields open it: title, statement, then the two key
    // columns.
    TF_ConsultaQuery dialogo(conexao, user);
    dialogo.setWindowTitle(t("Consulta Tabela da DKPL150"));
    dialogo.defineComando(t("select CID10, DESCR from DKPL150"));
    dialogo.Chave1 = t("DESCR");
    dialogo.Chave2 = t("CID10");
    // Shown and given two event passes, after show and after the key change. Layout and the key
    // combo's reactions then happen before the clock, not inside the first keystroke.
    dialogo.show();
    QApplication::processEvents();
    // The key is chosen by its text ("DESCR" or "CID10"). A text the combo lacks gives index -1,
    // which leaves no key selected.
    dialogo.ChaveIndice->setCurrentIndex(dialogo.ChaveIndice->findText(chave));
    QApplication::processEvents();

    r.baseKb = medicao::memoriaAtualKb();
    medicao::zeraPicoMemoria();
    QStringList tempos;
    double primeiro = 0;
    double maior = 0;
    double soma = 0;
    int linhasPrimeiro = 0;
    const db::ContagemSql antes = db::contagemSql();
    // One prefix per keystroke: for "J189" the filter values are "J", "J1", "J18" and "J189".
    for (qsizetype i = 1; i <= digitado.size(); ++i) {
        // The text is set before the clock starts, so only CriaQuery is timed.
        dialogo.Edit1->setText(digitado.left(i));
        Cronometro relogio;
        dialogo.CriaQuery();
        const double s = relogio.segundos();
        // The first keystroke's time and row count are kept apart. r.segundos and r.registros
        // report this one prefix, not the whole word.
        if (i == 1) {
            primeiro = s;
            linhasPrimeiro = dialogo.linhas();
        }
        maior = std::max(maior, s);
        soma += s;
        // Each entry reads prefix:time/rows, for example "J1:2.4ms/130", and all are joined into
        // the observation line.
        tempos << QStringLiteral("%1:%2ms/%3")
                      .arg(digitado.left(i))
                      .arg(s * 1000, 0, 'f', 1)
                      .arg(dialogo.linhas());
    }
    // Counted right after the loop, so the bare statement run below is not in the step's statement
    // counts.
    r.contagem = db::contagemSql() - antes;
    r.picoKb = medicao::picoMemoriaKb();

    // Where the first letter's time goes: the statement and its rows alone, without the grid.
    const ConsultaSql sql =
        CriaQuerySql(dialogo.Memo1->toPlainText(), chave, digitado.left(1), QString(), false);
    Cronometro soStatement;
    {
        // Run on the same connection without the dialog. Both columns of each row are read so the
        // rows are actually fetched, which puts the statement's cost beside the first keystroke's.
        db::Query q(conexao, sql.sql);
        // The search value is bound only when CriaQuerySql produced one.
        if (!sql.valor.isNull())
            q.bind(t("VALOR_PESQUISA"), sql.valor);
        q.exec();
        while (q.next()) {
            q.value(0);
            q.value(1);
        }
    }
    const double segundosStatement = soStatement.segundos();
    r.segundos = primeiro;
    r.segundosMaior = maior;
    // The mean is over the number of keystrokes, which is the length of the typed word.
    r.segundosMedia = soma / double(digitado.size());
    r.registros = linhasPrimeiro;
    r.observacao = QStringLiteral("first letter's statement and rows alone %1 ms; max %2 ms, "
                                  "mean %3 ms; ")
                       .arg(segundosStatement * 1000, 0, 'f', 1)
                       .arg(maior * 1000, 0, 'f', 1)
                       .arg(soma * 1000 / double(digitado.size()), 0, 'f', 1)
                   + tempos.join(u' ');
    return r;
}

// The individual attendance report of the month: what opening it costs (the rows and their
// descriptions read, the pages laid out, the first page painted, as the preview shows it),
// then every page written as a PDF, as printing or saving does.
Resultado passoRelatorio(const QString& banco, const QString& competencia, const QString& pasta)
{
    Resultado r;
    r.nome = t("relatorio");
    db::Conexao conexao;
    conexao.abre(parametros(banco));
    reports::FiltroRelatorio filtro;
    // The competence is MMYYYY: "062022" gives month 6 and year 2022.
    filtro.mes = competencia.left(2).toInt();
    filtro.ano = competencia.mid(2).toInt();

    const db::ContagemSql antes = db::contagemSql();
    r.baseKb = medicao::memoriaAtualKb();
    medicao::zeraPicoMemoria();
    Cronometro relogio;
    // The report definition reads the month's rows and their descriptions. Only this part is
    // counted as statements; layout and painting run no SQL of the step's own.
    const std::optional<reports::ReportDef> def = reports::RelatorioAtendimentos(conexao, filtro);
    const double leitura = relogio.segundos();
    r.contagem = db::contagemSql() - antes;
    // An empty month makes the child fail, and the parent prints it as a failed report.
    if (!def)
        throw std::runtime_error("o mês não tem atendimentos");
    Cronometro paginacao;
    const std::vector<reports::Page> paginas = reports::paginate(*def);
    const double segundosPaginas = paginacao.segundos();
    Cronometro primeira;
    {
        // An A4 page is 210 x 297 mm, which at 100 dots per inch is about 827 x 1170 pixels. The
        // image lives in a block so the painter finishes before the clock is read.
        QImage imagem(QSize(827, 1170), QImage::Format_RGB32); // A4 at 100 dpi
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        // The scale is in pixels per millimetre: 100 / 25.4 is about 3.94 at 100 dpi.
        reports::renderPage(*def, paginas, 0, pintor, 100 / 25.4);
    }
    const double segundosPrimeira = primeira.segundos();
    // r.segundos covers reading, layout and the first page, which is the cost of opening the
    // preview. The PDF is timed apart and only shown in the observation.
    r.segundos = relogio.segundos();
    Cronometro pdf;
    reports::savePdf(*def, QDir(pasta).filePath(t("relatorio.pdf")));
    const double segundosPdf = pdf.segundos();
    // Read after the PDF, so the peak includes writing every page.
    r.picoKb = medicao::picoMemoriaKb();
    r.registros = def->rowCount;
    r.observacao = QStringLiteral("%1 pages; rows and descriptions read in %2 s, pages laid out "
                                  "in %3 s, first page painted in %4 s; whole PDF written in %5 s")
                       .arg(paginas.size())
                       .arg(leitura, 0, 'f', 2)
                       .arg(segundosPaginas, 0, 'f', 3)
                       .arg(segundosPrimeira, 0, 'f', 3)
                       .arg(segundosPdf, 0, 'f', 2);
    return r;
}

// ------------------------------------------------------------------ reference table updates

// A reference table and the scratch copy its floor writes into: same columns, same index.
struct TabelaPiso
{
    // The reference table read. Its name also names the scratch table BENCH_<name> and its index
    // IX_BENCH_<name>.
    const char* tabela;
    // A comma-separated list. Its first entry is the indexed column, and its comma count plus one
    // is the number of insert parameters.
    const char* colunas;
    const char* ddl; // columns of the scratch table
};

// The four procedure tables, in the column order the floor reads and inserts.
const TabelaPiso TABELAS_PROCEDIMENTO[] = {
    {"DKPL050", "CODIGO, DESCR, SEXO, ERPS, IDMIN, IDMAX",
     "CODIGO varchar(10), DESCR varchar(74), SEXO varchar(1), ERPS char(1), IDMIN varchar(4), "
     "IDMAX varchar(4)"},
    {"TB_REGISTRO", "CO_PROCEDIMENTO, CO_REGISTRO",
     "CO_PROCEDIMENTO varchar(10), CO_REGISTRO varchar(2)"},
    {"TB_MODALIDADE", "CO_PROCEDIMENTO, CO_MODALIDADE",
     "CO_PROCEDIMENTO varchar(10), CO_MODALIDADE varchar(2)"},
    {"TB_RL_CID", "CO_PROCEDIMENTO, CO_CID", "CO_PROCEDIMENTO varchar(10), CO_CID varchar(4)"},
};
// The ICD-10 table alone, for the "cid" update.
const TabelaPiso TABELAS_CID[] = {
    {"DKPL150", "CID10, DESCR, AGRAVO, RESTRSEXO",
     "CID10 varchar(4), DESCR varchar(50), AGRAVO varchar(1), RESTRSEXO varchar(1)"},
};

// The floor of an update: the rows it wrote (read back before the clock starts) inserted
// into scratch tables of the same shape and index, one prepared statement per table, all in
// one transaction.
template <std::size_t N>
double pisoAtualizacao(db::Conexao& conexao, const TabelaPiso (&tabelas)[N])
{
    // One list of rows per table. They are read fully into memory before the clock starts, so the
    // floor times writing only.
    std::vector<std::vector<QVariantList>> linhas(N);
    for (std::size_t i = 0; i < N; ++i) {
        db::Query q(conexao,
                    QStringLiteral("select %1 from %2")
                        .arg(QLatin1String(tabelas[i].colunas), QLatin1String(tabelas[i].tabela)));
        q.exec();
        while (q.next()) {
            QVariantList valores;
            for (int c = 0; c < q.columnCount(); ++c)
                valores << q.value(c);
            linhas[i].push_back(valores);
        }
        // Scratch tables and their index are created before timing, so the insert cost includes
        // maintaining the same index the real table has.
        db::Query(conexao,
                  QStringLiteral("create table BENCH_%1 (%2)")
                      .arg(QLatin1String(tabelas[i].tabela), QLatin1String(tabelas[i].ddl)))
            .exec();
        // The text before the first comma: "CODIGO, DESCR, ..." gives "CODIGO". The leading column
        // carries no space, so no trim is needed.
        const QString primeira = QString::fromLatin1(tabelas[i].colunas).section(u',', 0, 0);
        db::Query(conexao, QStringLiteral("create index IX_BENCH_%1 on BENCH_%1 (%2)")
                               .arg(QLatin1String(tabelas[i].tabela), primeira))
            .exec();
    }
    // Only the inserts and the commit are inside the timed part.
    Cronometro relogio;
    {
        db::Transaction tr(conexao);
        for (std::size_t i = 0; i < N; ++i) {
            // Commas plus one gives the column count: "CID10, DESCR, AGRAVO, RESTRSEXO" has three
            // commas, so four markers :p0 to :p3.
            const int n = int(QLatin1String(tabelas[i].colunas).count(u',')) + 1;
            QStringList marcas;
            for (int c = 0; c < n; ++c)
                marcas << QStringLiteral(":p%1").arg(c);
            // Prepared once per table inside the transaction, then executed once per row with
            // positional binds.
            db::Query q(conexao,
                        QStringLiteral("insert into BENCH_%1 (%2) values (%3)")
                            .arg(QLatin1String(tabelas[i].tabela),
                                 QLatin1String(tabelas[i].colunas), marcas.join(u',')),
                        &tr);
            for (const QVariantList& valores : linhas[i]) {
                for (int c = 0; c < n; ++c)
                    q.bind(c, valores[c]);
                q.exec();
            }
        }
        tr.commit();
    }
    const double segundos = relogio.segundos();
    conexao.fecha(); // drop cached statements on the scratch tables before removing them
    conexao.garanteAberta();
    // The scratch tables are dropped so the step leaves only the updated reference tables behind.
    for (std::size_t i = 0; i < N; ++i)
        db::Query(conexao,
                  QStringLiteral("drop table BENCH_%1").arg(QLatin1String(tabelas[i].tabela)))
            .exec();
    return segundos;
}

// The procedure update of a release folder (`qual` "procedimentos"), or the ICD-10 update of
// its tb_cid.txt ("cid"), on a database that already holds the tables of another release.
Resultado passoAtualizacao(const QString& qual, const QString& banco, const QString& release)
{
    Resultado r;
    r.nome = qual;
    db::Conexao conexao;
    conexao.abre(parametros(banco));
    gerador::InteracaoSilenciosa user;
    // Any other value of qual runs the ICD-10 update.
    const bool procedimentos = qual == QLatin1String("procedimentos");
    // The tables' pages read once before the clock starts, as the floor finds them later.
    for (const char* tabela : {"DKPL050", "TB_REGISTRO", "TB_MODALIDADE", "TB_RL_CID", "DKPL150"})
        db::Query(conexao, t("select count(*) from ") + t(tabela)).escalar();

    const db::ContagemSql antes = db::contagemSql();
    r.baseKb = medicao::memoriaAtualKb();
    medicao::zeraPicoMemoria();
    Cronometro relogio;
    // The procedure update is handed the whole release folder, while the ICD-10 update is handed
    // only its tb_cid.txt.
    const refdata::ResultadoAtualizacao saida =
        procedimentos
            ? refdata::AtualizaProcedimentos(conexao, user, release)
            : refdata::AtualizaCid(conexao, user, QDir(release).filePath(t("tb_cid.txt")));
    r.segundos = relogio.segundos();
    r.picoKb = medicao::picoMemoriaKb();
    r.contagem = db::contagemSql() - antes;
    QStringList tabelas;
    // Each pair is a table and the rows written to it. The step's record count is their sum, and
    // the observation lists them as "TABLE n".
    for (const auto& [tabela, n] : saida.gravadas) {
        r.registros += n;
        tabelas << QStringLiteral("%1 %2").arg(tabela).arg(n);
    }
    r.observacao = saida.atualizado
                       ? t("rows written: ") + tabelas.join(t(", "))
                             + t("; the update also deletes the older release, whose commit "
                                 "writes those pages back")
                       : t("NOT UPDATED: ") + user.mensagens.join(u' ').replace(u'\r', u' ');
    // The floor writes the same tables this update wrote, the procedure set or the ICD-10 one.
    r.segundosPiso = procedimentos ? pisoAtualizacao(conexao, TABELAS_PROCEDIMENTO)
                                   : pisoAtualizacao(conexao, TABELAS_CID);
    return r;
}

// The procedure release the bench loads: the official files of `origem` and a file of
// procedures outside the table (the release has none), the catch-all code of each group.
QString preparaRelease(const QString& origem, const QString& pasta)
{
    // The copy lives under the bench folder, so the official folder is never written to.
    const QString destino = QDir(pasta).filePath(t("release"));
    QDir().mkpath(destino);
    for (const char* nome :
         {"tb_procedimento.txt", "rl_procedimento_registro.txt", "rl_procedimento_modalidade.txt",
          "rl_procedimento_cid.txt", "tb_cid.txt"}) {
        // Removed first because QFile::copy does not overwrite an existing file. A kept --pasta
        // folder would otherwise fail on a second run.
        QFile::remove(QDir(destino).filePath(t(nome)));
        // Any missing official file returns an empty path, and the parent then skips both updates.
        if (!QFile::copy(QDir(origem).filePath(t(nome)), QDir(destino).filePath(t(nome))))
            return QString();
    }
    QFile nrps(QDir(destino).filePath(t("tb_procedimento_nrps.txt")));
    if (!nrps.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // Eight lines, each a code followed directly by the fixed description and ended with CR LF.
    for (const char* codigo : {"0199999996", "0299999998", "0399999990", "0499999991", "0599999993",
                               "0699999995", "0799999997", "0899999999"})
        nrps.write(QByteArray(codigo) + "PROCEDIMENTO NAO CONSTANTE DA TABELA\r\n");
    return destino;
}
int executaPasso(QStringList args)
{
    try {
        // The first argument after --passo names the step. Missing later arguments arrive as empty
        // strings through value().
        const QString passo = args.takeFirst();
        Resultado r;
        if (passo == QLatin1String("exporta"))
            r = passoExporta(args.value(0), args.value(1), args.value(2));
#ifdef ORVA_BENCH_IMPORTACAO
        else if (passo == QLatin1String("importa"))
            r = passoImporta(args.value(0), args.value(1), args.value(2));
        else if (passo == QLatin1String("reimporta"))
            r = passoReimporta(args.value(0), args.value(1), args.value(2));
#endif
        else if (passo == QLatin1String("consulta"))
            r = passoConsulta(args.value(0), args.value(1), args.value(2));
        else if (passo == QLatin1String("relatorio"))
            r = passoRelatorio(args.value(0), args.value(1), args.value(2));
        else if (passo == QLatin1String("procedimentos") || passo == QLatin1String("cid"))
            r = passoAtualizacao(passo, args.value(0), args.value(1));
        else
            throw std::runtime_error("passo desconhecido");
        // The serialised result goes to stdout, where filho keeps the line starting with RESULTADO
        // and a tab and hands it to Resultado::le.
        escreve(r.serializa());
        return 0;
    } catch (const std::exception& e) {
        // The message goes to stderr and the exit code is 1. The parent's filho treats any
        // non-zero exit as a failure and shows this text.
        std::fprintf(stderr, "erro: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "erro desconhecido\n");
    }
    return 1;
}

// ------------------------------------------------------------------ parent

struct Opcoes
{
    // Measured month sizes: individual attendances and consolidated rows, set by --atendimentos
    // and --consolidados.
    int atendimentos = 20000;
    int consolidados = 2000;
    // The small month is only built when it is positive and smaller than the measured one.
    int atendimentosPequeno = 2000;
    int consolidadosPequeno = 200;
    // A large month exported and imported after the measured one (0 0 leaves it out).
    int atendimentosGrande = 0;
    int consolidadosGrande = 0;
    // Consolidated lines of the two months imported again (0 0 leaves them out).
    int reimportacaoPequena = 5000;
    int reimportacaoGrande = 20000;
    std::uint64_t semente = 1;
    QString competencia = t("062022");
    // The folder comes from the build's ORVA_REFDATA_DIR definition unless --refdata replaces it.
    QString refdata = t(ORVA_REFDATA_DIR);
    QString pasta;
    // Keeps the temporary folder after the run and prints its path at the end.
    bool manter = false;
    // Clears the list of month sizes, so no month is generated, exported or reported.
    bool soTabelas = false;
};

QString maquina()
{
    QString cpu;
    // Read from the Linux /proc files. Where they cannot be opened the line says "unknown CPU" and
    // 0.0 GiB.
    QFile c(t("/proc/cpuinfo"));
    if (c.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : c.readAll().split('\n')) {
            if (l.startsWith("model name")) {
                // The text after the colon, trimmed: "model name : X" gives "X".
                cpu = QString::fromLatin1(l.mid(l.indexOf(':') + 1).trimmed());
                break;
            }
        }
    }
    qint64 memoria = 0;
    QFile m(t("/proc/meminfo"));
    if (m.open(QIODevice::ReadOnly)) {
        for (const QByteArray& l : m.readAll().split('\n')) {
            if (l.startsWith("MemTotal:"))
                memoria = l.mid(9).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return QStringLiteral("%1 cores, %2, %3 GiB RAM")
        .arg(QThread::idealThreadCount())
        .arg(cpu.isEmpty() ? t("unknown CPU") : cpu)
        .arg(double(memoria) / 1048576.0, 0, 'f', 1);
}

std::optional<Resultado> filho(const QStringList& args, QString& erro)
{
    QProcess p;
    // The channels are kept apart so error text never mixes with the result line on stdout.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The same executable runs again with --passo first, which main sends to executaPasso. The
    // child inherits this process's environment, including ORVA01_HOME.
    p.start(QCoreApplication::applicationFilePath(), QStringList{t("--passo")} + args);
    // There is no timeout. A crash, a non-zero exit or a failed wait all count as failure.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        erro = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        // An empty stderr still gives a reason that carries the exit code.
        if (erro.isEmpty())
            erro = QStringLiteral("the step ended with code %1").arg(p.exitCode());
        return std::nullopt;
    }
    // The first line starting with the RESULTADO tag wins. Other lines the child printed are
    // ignored.
    for (const QString& linha : QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n')) {
        if (linha.startsWith(QLatin1String("RESULTADO\t")))
            return Resultado::le(linha);
    }
    erro = QStringLiteral("the step printed no result");
    return std::nullopt;
}

// The ratio of a run to a floor, against its target (0: none).
void imprimePiso(const QString& nome, const QString& descricao, double segundos, double piso,
                 double alvo)
{
    // A zero floor gives a zero ratio instead of a division. A 3.0 s run over a 1.5 s floor is
    // 2.00x, under the default target of 4.
    const double razao = piso > 0 ? segundos / piso : 0;
    // The empty argument padded to 28 characters indents the line under the label. The target text
    // and the ABOVE TARGET mark appear only when alvo is positive.
    escreve(QStringLiteral("%1  %2 (%3): %4 s; ratio %5x%6%7")
                .arg(QString(), -28)
                .arg(nome, descricao)
                .arg(piso, 0, 'f', 2)
                .arg(razao, 0, 'f', 2)
                .arg(alvo > 0 ? QStringLiteral(" (target <= %1x)").arg(alvo) : QString())
                .arg(alvo > 0 && razao > alvo ? t("  ABOVE TARGET") : QString()));
}

// `piso` describes the floor when it is not the look-ups and inserts the run executed. A run
// with a physical floor is held to that one (`alvo`); its look-up floor is shown beside it.
void imprime(const QString& rotulo, const Resultado& r, double alvo = 4,
             const QString& piso = QString())
{
    const db::ContagemSql& c = r.contagem;
    // Records per second is 0 when no time was measured. For example, 20000 records in 4.00 s
    // print as 5000.
    escreve(QStringLiteral("%1  %2 records in %3 s = %4 records/s; peak memory %5 (%6 before)")
                .arg(rotulo, -28)
                .arg(r.registros)
                .arg(r.segundos, 0, 'f', 2)
                .arg(r.segundos > 0 ? double(r.registros) / r.segundos : 0, 0, 'f', 0)
                .arg(mb(r.picoKb), mb(r.baseKb)));
    escreve(QStringLiteral("%1  statements: %2 prepared; executed %3 select, %4 insert, %5 "
                           "update, %6 delete, %7 other")
                .arg(QString(), -28)
                .arg(c.preparados)
                .arg(c.selects)
                .arg(c.inserts)
                .arg(c.updates)
                .arg(c.deletes)
                .arg(c.outros));
    // A negative physical-floor time is taken as no physical floor measured, and the look-up floor
    // then becomes the one held to alvo.
    const bool fisico = r.segundosPisoFisico >= 0;
    if (fisico)
        imprimePiso(t("physical floor"), r.pisoFisico, r.segundos, r.segundosPisoFisico, alvo);
    if (r.segundosPiso >= 0) {
        // Selects, updates and deletes all count as point look-ups. Updates and deletes are the
        // ones that locate a row by key before writing.
        const QString descricao = !piso.isEmpty()
                                      ? piso
                                      : QStringLiteral("%1 bare point look-ups + %2 inserts, as "
                                                       "many as the run executed")
                                            .arg(c.selects + c.updates + c.deletes)
                                            .arg(c.inserts);
        // Beside a physical floor, the look-up floor is shown with no target, so it never prints
        // ABOVE TARGET.
        imprimePiso(fisico ? t("look-up floor") : t("floor"), descricao, r.segundos, r.segundosPiso,
                    fisico ? 0 : alvo);
    }
    if (!r.observacao.isEmpty())
        escreve(QStringLiteral("%1  %2").arg(QString(), -28).arg(r.observacao));
}

struct Mes
{
    // The path of this month's database file, a copy of the reference database.
    QString banco;
    gerador::ResumoMes resumo;
    // Seconds spent opening the database and generating the month, not copying it.
    double segundos = 0;
};

Mes criaMes(const QString& pasta, const QString& nome, const QString& referencias,
            const gerador::Referencias& refs, const Opcoes& o, int atendimentos, int consolidados)
{
    Mes m;
    m.banco = QDir(pasta).filePath(nome + t(".FDB"));
    // Removed first because QFile::copy will not overwrite. The copy is then made writable
    // whatever the source file's permissions are.
    QFile::remove(m.banco);
    QFile::copy(referencias, m.banco);
    QFile::setPermissions(m.banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Cronometro relogio;
    db::Conexao c;
    c.abre(parametros(m.banco));
    // Patients and the invalid fraction keep their OpcoesMes defaults: patients derived from the
    // attendances and no record made invalid.
    gerador::OpcoesMes op;
    op.semente = o.semente;
    op.competencia = o.competencia;
    op.atendimentos = atendimentos;
    op.consolidados = consolidados;
    m.resumo = gerador::geraMes(c, refs, gerador::estabelecimentoPadrao(refs), op);
    // Closed before the children open the same file.
    c.fecha();
    m.segundos = relogio.segundos();
    return m;
}

int executaBench(const Opcoes& o)
{
    escreve(t("ORVA01 benchmark (release build) on ") + maquina());
    // A temporary folder is used only when --pasta is not given. It is removed at the end unless
    // --manter asks to keep it.
    std::unique_ptr<QTemporaryDir> temporaria;
    QString pasta = o.pasta;
    if (pasta.isEmpty()) {
        temporaria = std::make_unique<QTemporaryDir>(QDir::tempPath() + t("/orva01-bench-XXXXXX"));
        temporaria->setAutoRemove(!o.manter);
        pasta = temporaria->path();
    }
    QDir().mkpath(pasta);
    // Set for this process. The steps inherit it, and each import step then points it at its own
    // folder.
    qputenv("ORVA01_HOME", pasta.toLocal8Bit());

    // References, then the months on copies of them.
    Cronometro relogio;
    // When these official files are absent the generator makes tables of the same shape, and
    // refs.origem reports which source was used.
    const gerador::Referencias refs = gerador::carregaReferencias(
        o.refdata + t("/procedures-2022-06"),
        o.refdata + t("/health-plan-operators/operadoras.txt"), o.semente);
    // Written once. Every month and every update works on its own copy, so none of them changes
    // this file.
    const QString referencias = QDir(pasta).filePath(t("REFERENCIAS.FDB"));
    QFile::remove(referencias);
    gerador::criaBancoReferencias(referencias, refs);
    escreve(QStringLiteral("references: %1 procedures, %2 ICD-10 codes, %3 operators, %4 "
                           "municipalities (%5) written in %6 s")
                .arg(refs.procedimentos.size())
                .arg(refs.cids.size())
                .arg(refs.operadoras.size())
                .arg(refs.municipios.size())
                .arg(refs.origem)
                .arg(relogio.segundos(), 0, 'f', 1));

    struct Tamanho
    {
        QString nome;
        int atendimentos;
        int consolidados;
    };
    QList<Tamanho> tamanhos;
    // The list is ordered small, measured, large. With no small month, exportacoes[0] below is the
    // measured month and [1] the large one.
    if (o.atendimentosPequeno > 0 && o.atendimentosPequeno < o.atendimentos)
        tamanhos.append({t("PEQUENO"), o.atendimentosPequeno, o.consolidadosPequeno});
    tamanhos.append({t("MES"), o.atendimentos, o.consolidados});
    if (o.atendimentosGrande > 0)
        tamanhos.append({t("GRANDE"), o.atendimentosGrande, o.consolidadosGrande});
    if (o.soTabelas)
        tamanhos.clear();

    QList<Resultado> exportacoes;
    // Keyed by size name, so the large-month comparison can find "MES" and "GRANDE".
    QMap<QString, Resultado> exportadas; // by size
    QMap<QString, Resultado> importadas;
    for (const Tamanho& tam : tamanhos) {
        const Mes m =
            criaMes(pasta, tam.nome, referencias, refs, o, tam.atendimentos, tam.consolidados);
        const gerador::ResumoMes& r = m.resumo;
        escreve(QString());
        escreve(QStringLiteral("month %1/%2, seed %3: %4 patients, %5 internments (%6 births, %7 "
                               "deaths), %8 ambulatory, %9 consolidated; generated in %10 s")
                    .arg(o.competencia.left(2), o.competencia.mid(2))
                    .arg(o.semente)
                    .arg(r.pacientes)
                    .arg(r.internacoes)
                    .arg(r.partos)
                    .arg(r.obitos)
                    .arg(r.ambulatoriais)
                    .arg(r.consolidados)
                    .arg(m.segundos, 0, 'f', 1));

        // One output folder per size, so the *.RVA search only finds this month's file.
        const QString saida = QDir(pasta).filePath(tam.nome + t("-saida"));
        QDir().mkpath(saida);
        QString erro;
        const auto exp = filho({t("exporta"), m.banco, saida, o.competencia}, erro);
        const QString rotulo =
            QStringLiteral("export %1+%2").arg(tam.atendimentos).arg(tam.consolidados);
        if (!exp) {
            escreve(rotulo + t(": FAILED: ") + erro);
            // A failed export skips this size's report and import as well.
            continue;
        }
        imprime(rotulo, *exp);
        exportacoes.append(*exp);
        exportadas.insert(tam.nome, *exp);

        // The large month's report would only be the measured one's, ten times over.
        if (tam.nome == QLatin1String("GRANDE")) {
        } else if (const auto rel = filho({t("relatorio"), m.banco, o.competencia, saida}, erro))
            imprime(QStringLiteral("report of %1 attendances").arg(tam.atendimentos), *rel);
        else
            escreve(QStringLiteral("report of %1 attendances: FAILED: ").arg(tam.atendimentos)
                    + erro);

#ifdef ORVA_BENCH_IMPORTACAO
        // Imported into a fresh copy of the references, so none of the month's rows are present
        // before the import.
        const QString destino = QDir(pasta).filePath(tam.nome + t("-IMPORTA.FDB"));
        QFile::remove(destino);
        QFile::copy(referencias, destino);
        QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString pastaImp = QDir(pasta).filePath(tam.nome + t("-importa"));
        QDir().mkpath(pastaImp);
        // The first *.RVA file in the output folder. When there is none the path stays empty, and
        // QFileInfo::exists is false for it.
        const QStringList escritos = QDir(saida).entryList({t("*.RVA")}, QDir::Files);
        const QString rva = escritos.isEmpty() ? QString() : QDir(saida).filePath(escritos.first());
        const QString rotuloImp =
            QStringLiteral("import %1+%2").arg(tam.atendimentos).arg(tam.consolidados);
        if (!QFileInfo::exists(rva)) {
            escreve(rotuloImp + t(": skipped, the export wrote no file"));
        } else if (const auto imp = filho({t("importa"), destino, rva, pastaImp}, erro)) {
            imprime(rotuloImp, *imp);
            importadas.insert(tam.nome, *imp);
        } else {
            escreve(rotuloImp + t(": FAILED: ") + erro);
        }
#else
        escreve(t("import: skipped - the remittance import is not part of this build yet"));
#endif
    }
    // Needs two exports and a non-zero first peak to divide by. A 40 MB peak for 2000 records and
    // 50 MB for 20000 prints x1.25 for x10.0.
    if (exportacoes.size() >= 2 && exportacoes[0].picoKb > 0) {
        escreve(QString());
        escreve(QStringLiteral("export peak memory: %1 for %2 records, %3 for %4 records (x%5 "
                               "for x%6 records)")
                    .arg(mb(exportacoes[0].picoKb))
                    .arg(exportacoes[0].registros)
                    .arg(mb(exportacoes[1].picoKb))
                    .arg(exportacoes[1].registros)
                    .arg(double(exportacoes[1].picoKb) / double(exportacoes[0].picoKb), 0, 'f', 2)
                    .arg(double(exportacoes[1].registros)
                             / double(std::max<qint64>(1, exportacoes[0].registros)),
                         0, 'f', 1));
    }
    // The large month against the measured one: time in proportion to the records, peak
    // memory within 1.5 times.
    for (const auto& [nome, medidas] :
         {std::pair{t("export"), &exportadas}, std::pair{t("import"), &importadas}}) {
        // Compared only when both the measured and the large month produced figures.
        if (!medidas->contains(t("MES")) || !medidas->contains(t("GRANDE")))
            continue;
        const Resultado& m = (*medidas)[t("MES")];
        const Resultado& g = (*medidas)[t("GRANDE")];
        // For example, 200000 records against 20000 is x10.0, and 30 s against 3 s is x10.00 time,
        // so 1.00 of linear.
        const double registros = double(g.registros) / double(std::max<qint64>(1, m.registros));
        const double tempo = m.segundos > 0 ? g.segundos / m.segundos : 0;
        const double memoria = m.picoKb > 0 ? double(g.picoKb) / double(m.picoKb) : 0;
        escreve(QStringLiteral("large month %1: %2 s for %3 records against %4 s for %5 (x%6 "
                               "time for x%7 records: %8 of linear); peak memory %9 against %10 "
                               "(x%11, target <= 1.5x)%12")
                    .arg(nome)
                    .arg(g.segundos, 0, 'f', 2)
                    .arg(g.registros)
                    .arg(m.segundos, 0, 'f', 2)
                    .arg(m.registros)
                    .arg(tempo, 0, 'f', 2)
                    .arg(registros, 0, 'f', 1)
                    .arg(registros > 0 ? tempo / registros : 0, 0, 'f', 2)
                    .arg(mb(g.picoKb), mb(m.picoKb))
                    .arg(memoria, 0, 'f', 2)
                    .arg(memoria > 1.5 ? t("  ABOVE TARGET") : QString()));
    }

#ifdef ORVA_BENCH_IMPORTACAO
    // Importing a month again: each consolidated line finds and replaces its stored row by
    // its key, so the time should grow with the number of lines, not with its square.
    QList<QPair<int, double>> reimportacoes;
    // Each run is a month of only 10 attendances, so the file is mostly the given number of
    // consolidated lines.
    for (const int linhas : {o.reimportacaoPequena, o.reimportacaoGrande}) {
        if (linhas <= 0)
            continue;
        const QString nome = QStringLiteral("CONSOLIDADOS%1").arg(linhas);
        // Named after the line count, for example CONSOLIDADOS5000, so the two months never share
        // a file.
        const Mes m = criaMes(pasta, nome, referencias, refs, o, 10, linhas);
        const QString saida = QDir(pasta).filePath(nome + t("-saida"));
        QDir().mkpath(saida);
        QString erro;
        const QString rotulo = QStringLiteral("re-import %1 consolidated").arg(linhas);
        escreve(QString());
        const auto exp = filho({t("exporta"), m.banco, saida, o.competencia}, erro);
        const QStringList escritos = QDir(saida).entryList({t("*.RVA")}, QDir::Files);
        const QString rva = escritos.isEmpty() ? QString() : QDir(saida).filePath(escritos.first());
        // An export that failed or wrote nothing leaves nothing to import, so the error, if any,
        // is printed after "skipped".
        if (!exp || !QFileInfo::exists(rva)) {
            escreve(rotulo + t(": skipped, the export wrote no file ") + erro);
            continue;
        }
        const QString destino = QDir(pasta).filePath(nome + t("-IMPORTA.FDB"));
        QFile::remove(destino);
        QFile::copy(referencias, destino);
        QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString pastaImp = QDir(pasta).filePath(nome + t("-importa"));
        QDir().mkpath(pastaImp);
        // The reimporta step runs the first import itself and times only the second.
        if (const auto imp = filho({t("reimporta"), destino, rva, pastaImp}, erro)) {
            imprime(rotulo, *imp);
            reimportacoes.append({linhas, imp->segundos});
        } else {
            escreve(rotulo + t(": FAILED: ") + erro);
        }
    }
    // 20000 lines against 5000 is x4.0. A time of 8 s against 2 s is x4.00, which is linear.
    if (reimportacoes.size() == 2 && reimportacoes[0].second > 0) {
        const double linhas = double(reimportacoes[1].first) / double(reimportacoes[0].first);
        const double tempo = reimportacoes[1].second / reimportacoes[0].second;
        escreve(QStringLiteral("re-import: %1 s for %2 consolidated lines, %3 s for %4 (x%5 time "
                               "for x%6 lines; linear is about x%6)")
                    .arg(reimportacoes[0].second, 0, 'f', 2)
                    .arg(reimportacoes[0].first)
                    .arg(reimportacoes[1].second, 0, 'f', 2)
                    .arg(reimportacoes[1].first)
                    .arg(tempo, 0, 'f', 2)
                    .arg(linhas, 0, 'f', 1));
    }
#endif

    escreve(QString());
    // The reference table updates of the 2026-08 release, each on a copy of the references
    // (the 2022-06 tables), so that the old rows are deleted as a real update does.
    const QString release = preparaRelease(o.refdata + t("/procedures-2026-08"), pasta);
    // An empty path means a file of the release was missing or the extra file could not be
    // written.
    if (release.isEmpty()) {
        escreve(t("reference table updates: skipped - no 2026-08 release in ") + o.refdata);
    } else {
        // Each update gets its own fresh copy of the references, so the ICD-10 update does not
        // start from tables the procedure update changed.
        for (const char* qual : {"procedimentos", "cid"}) {
            const QString banco =
                QDir(pasta).filePath(QStringLiteral("ATUALIZA-%1.FDB").arg(QLatin1String(qual)));
            QFile::remove(banco);
            QFile::copy(referencias, banco);
            QFile::setPermissions(banco, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const bool procedimentos = qstrcmp(qual, "procedimentos") == 0;
            const QString rotulo =
                procedimentos ? t("procedure update 2026-08") : t("ICD-10 update 2026-08");
            QString erroAtualizacao;
            // The updates are held to 2x their floor, tighter than the default 4x.
            if (const auto r = filho({t(qual), banco, release}, erroAtualizacao))
                imprime(rotulo, *r, 2,
                        t("the same rows into tables of the same shape, one prepared insert per "
                          "table, one transaction"));
            else
                escreve(rotulo + t(": FAILED: ") + erroAtualizacao);
        }
    }

    QString erro;
    // One search by a description word and one by code, each typed one letter at a time in the
    // child.
    for (const auto& [chave, palavra] :
         {std::pair{t("DESCR"), t("PNEUMONIA")}, std::pair{t("CID10"), t("J189")}}) {
        const QString rotulo =
            QStringLiteral("lookup %1 over %2 ICD-10").arg(chave).arg(refs.cids.size());
        // Runs on the reference database itself, which the update steps never touched since they
        // worked on copies.
        if (const auto r = filho({t("consulta"), referencias, chave, palavra}, erro)) {
            // The 16 ms target applies to the slowest keystroke, not the mean.
            escreve(QStringLiteral("%1  per keystroke: mean %2 ms, max %3 ms (target < 16 ms)%4; "
                                   "first letter %5 ms for %6 rows; peak memory %7")
                        .arg(rotulo, -28)
                        .arg(r->segundosMedia * 1000, 0, 'f', 1)
                        .arg(r->segundosMaior * 1000, 0, 'f', 1)
                        .arg(r->segundosMaior * 1000 >= 16 ? t("  ABOVE TARGET") : QString())
                        .arg(r->segundos * 1000, 0, 'f', 1)
                        .arg(r->registros)
                        .arg(mb(r->picoKb)));
            escreve(QStringLiteral("%1  %2").arg(QString(), -28).arg(r->observacao));
        } else {
            escreve(rotulo + t(": FAILED: ") + erro);
        }
    }
    if (o.manter)
        escreve(t("files kept in ") + pasta);
    return 0;
}

// Printed on --help, or to stderr for any argument main does not recognise.
const char* const AJUDA = R"(orva01-bench - figures of the remittance export and import, and of the
attendance report of the month

Usage: orva01-bench [--atendimentos N] [--consolidados K] [--pequeno N K] [--grande N K]
                    [--semente S]
                    [--reimportacao A B] [--competencia MMYYYY] [--refdata FOLDER]
                    [--pasta FOLDER] [--manter] [--so-tabelas]

  --atendimentos N   individual attendances of the measured month (20000)
  --consolidados K   consolidated rows of the measured month (2000)
  --pequeno N K      a smaller month exported first, to compare peak memory (2000 200;
                     0 0 leaves it out)
  --grande N K       a large month exported and imported after the measured one, its time
                     and peak memory compared with the measured month's (0 0, left out; 180000
                     20000 is a 200,000-record month, some minutes)
  --reimportacao A B consolidated lines of two months imported twice, the second import
                     timed (5000 20000; 0 0 leaves them out)
  --semente S        seed of the generator (1)
  --refdata FOLDER   folder of the official tables (the build's ORVA_REFDATA_DIR)
  --pasta FOLDER     where the databases and files go (a temporary folder)
  --manter           keep them
  --so-tabelas       only the reference table updates (no month, no export or import)
)";

} // namespace

int main(int argc, char* argv[])
{
    // Set before the QApplication is built, so the dialog and the report's painting work without a
    // display, in the parent and in every child.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // A child is recognised by --passo as its first argument; everything after it goes to
    // executaPasso unchanged.
    if (!args.isEmpty() && args.first() == QLatin1String("--passo")) {
        args.removeFirst();
        return executaPasso(args);
    }
    Opcoes o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Advances i past the value it returns. A missing value is an empty string, which toInt
        // reads as 0.
        auto proximo = [&]() { return args.value(++i); };
        if (a == QLatin1String("--atendimentos"))
            o.atendimentos = proximo().toInt();
        else if (a == QLatin1String("--consolidados"))
            o.consolidados = proximo().toInt();
        else if (a == QLatin1String("--pequeno")) {
            o.atendimentosPequeno = proximo().toInt();
            o.consolidadosPequeno = proximo().toInt();
        } else if (a == QLatin1String("--grande")) {
            o.atendimentosGrande = proximo().toInt();
            o.consolidadosGrande = proximo().toInt();
        } else if (a == QLatin1String("--reimportacao")) {
            o.reimportacaoPequena = proximo().toInt();
            o.reimportacaoGrande = proximo().toInt();
        } else if (a == QLatin1String("--semente"))
            o.semente = proximo().toULongLong();
        else if (a == QLatin1String("--competencia"))
            o.competencia = proximo();
        else if (a == QLatin1String("--refdata"))
            o.refdata = proximo();
        else if (a == QLatin1String("--pasta"))
            o.pasta = proximo();
        else if (a == QLatin1String("--manter"))
            o.manter = true;
        else if (a == QLatin1String("--so-tabelas"))
            o.soTabelas = true;
        else {
            // --help prints to stdout and exits 0. Any unknown argument prints the same text to
            // stderr and exits 2 before anything is built.
            std::fputs(AJUDA, a == QLatin1String("--help") ? stdout : stderr);
            return a == QLatin1String("--help") ? 0 : 2;
        }
    }
    // An exception from the parent's own work, such as building the references, is printed here.
    try {
        return executaBench(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orva01-bench: %s\n", e.what());
    }
    // A figure never fails the build.
    return 0;
}
