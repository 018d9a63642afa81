/*
 * Replaces the contents of reference tables with the lines of official files. Each public Atualiza
 * function first takes the process-wide lock held by Exclusiva, then reads all of its files
 * through le, so a bad file stops the work before the database is touched. roda then opens one
 * transaction and builds a Carga. The loading lambda empties the tables, prepares inserts, writes
 * each kept line and advances the progress. The transaction is committed only if every step
 * succeeded. Failures, cancellation and refusals are told to the user inside these functions, and
 * the returned ResultadoAtualizacao says whether the commit happened and how many rows went to
 * each table.
 */
#include "refdata/AtualizaTabelas.h"
#include "shell/Corrida.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "refdata/ArquivosOficiais.h"
#include "base/UserInteraction.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <initializer_list>
#include <memory>

namespace refdata {

namespace {

// This text is appended to every failure and cancellation message, because the rollback leaves all
// tables as they were.
const QString NADA_ALTERADO = QStringLiteral("Nenhuma tabela foi alterada.");

// A failure that ends the run; its text is complete (what happened and what to do).
struct Falha
{
    QString mensagem;
};
// informa throws this when the cancel flag is set, and roda catches it and reports the
// cancellation.
struct Cancelada
{
};

// How often the progress is reported (and the cancel flag looked at): every this many lines,
// and at the end. Each report lets the windows repaint, which costs more than a row.
constexpr int PASSO_PROGRESSO = 128;

// One update inside its transaction: emptying tables, prepared inserts, progress.
class Carga
{
public:
    // Carga holds references to the connection and the transaction, so it must not outlive them.
    // codigoGravacao is the MensagemErro code used when an insert or the commit fails.
    Carga(db::Conexao& conexao, db::Transaction& transacao, UserInteraction& user,
          const Cancelamento* cancelar, QString codigoGravacao, int total)
        : m_conexao(conexao)
        , m_transacao(transacao)
        , m_user(user)
        , m_cancelar(cancelar)
        , m_codigoGravacao(std::move(codigoGravacao))
        , m_total(total)
    {}

    void limpa(const QString& sql)
    {
        try {
            // A failed delete becomes a Falha headed by message 71, so roda rolls the transaction
            // back.
            db::Query q(m_conexao, sql, &m_transacao);
            q.exec();
        } catch (const db::DbError& e) {
            throw Falha{MensagemErro(QStringLiteral("71")) + QLatin1Char('\r') + e.text()};
        }
    }

    // A statement prepared for the whole run.
    db::Query& prepara(const QString& sql)
    {
        // Each Query sits behind a unique_ptr, so the returned reference stays valid as the vector
        // grows. All prepared queries live until the Carga is destroyed.
        m_instrucoes.push_back(std::make_unique<db::Query>(m_conexao, sql, &m_transacao));
        return *m_instrucoes.back();
    }

    // Binds the values in order and runs the statement for one line of a file.
    void grava(db::Query& q, const QString& tabela, const QString& arquivo, int linha,
               std::initializer_list<QString> valores)
    {
        // Values are bound by position, in the order of the placeholders in the SQL. Each call
        // rebinds every position, overwriting the previous line's values.
        int i = 0;
        for (const QString& v : valores)
            q.bind(i++, v);
        try {
            q.exec();
        } catch (const db::DbError& e) {
            // Example message: the text for the code, then "Arquivo tb_cid.txt, linha 57 (tabela
            // DKPL150): " followed by the database error.
            throw Falha{MensagemErro(m_codigoGravacao) + QLatin1Char('\r')
                        + QStringLiteral("Arquivo %1, linha %2 (tabela %3): %4")
                              .arg(arquivo)
                              .arg(linha)
                              .arg(tabela, e.text())};
        }
        // A row is counted only after its insert succeeded.
        conta(tabela);
    }

    // One more line read: skipped lines count as well.
    void avanca()
    {
        ++m_feito;
        // With a total of 300, progress is reported at 128, 256 and 300. Cancellation is noticed
        // only at these points.
        if (m_feito % PASSO_PROGRESSO == 0 || m_feito == m_total)
            informa();
    }

    void informa()
    {
        m_user.progress(m_feito, m_total);
        // A null pointer means the run cannot be cancelled. The flag is read atomically with load.
        if (m_cancelar && m_cancelar->load())
            throw Cancelada{};
    }

    void encerraProgresso()
    {
        // The final report is added only when avanca never reached the total, for example when the
        // total is 0, which reports 0 of 0.
        if (m_feito < m_total || m_total == 0)
            m_user.progress(m_total, m_total);
    }

    void conta(const QString& tabela)
    {
        // A linear search is enough for the few tables of one run. Entries keep the order in which
        // they were first declared.
        for (auto& [nome, n] : m_resultado.gravadas) {
            if (nome == tabela) {
                ++n;
                return;
            }
        }
        m_resultado.gravadas.append({tabela, 1});
    }
    // Called right after a table is emptied, so that a table left without rows still appears with
    // 0.
    void declara(const QString& tabela) { m_resultado.gravadas.append({tabela, 0}); }

    ResultadoAtualizacao& resultado() { return m_resultado; }

private:
    db::Conexao& m_conexao;
    db::Transaction& m_transacao;
    UserInteraction& m_user;
    const Cancelamento* m_cancelar;
    QString m_codigoGravacao;
    int m_total;
    int m_feito = 0;
    std::vector<std::unique_ptr<db::Query>> m_instrucoes;
    ResultadoAtualizacao m_resultado;
};

// Runs `grava` inside one transaction and commits; every failure is told to the user once
// and leaves the tables as they were. `total` is the number of progress steps.
ResultadoAtualizacao roda(db::Conexao& conexao, UserInteraction& user, const Cancelamento* cancelar,
                          const QString& codigoGravacao, const QString& titulo, int total,
                          const std::function<void(Carga&)>& grava)
{
    // Stays as built here unless the commit succeeds or the run is cancelled. A partial count
    // never reaches the caller.
    ResultadoAtualizacao resultado;
    user.progressCaption(titulo);
    try {
        // One long run at a time; stopping it throws out of the port's progress and the
        // transaction gives everything back.
        Corrida corrida(titulo);
        conexao.garanteAberta();
        // The transaction is declared before the Carga, so the Carga and its prepared queries are
        // destroyed first, whichever way the block exits.
        db::Transaction transacao(conexao);
        Carga carga(conexao, transacao, user, cancelar, codigoGravacao, total);
        // The first report shows 0 of the total and checks the cancel flag before any table is
        // emptied.
        carga.informa();
        grava(carga);
        carga.encerraProgresso();
        try {
            // A commit failure is reported under the same message code as a failed insert.
            transacao.commit();
        } catch (const db::DbError& e) {
            throw Falha{MensagemErro(codigoGravacao) + QLatin1Char('\r') + e.text()};
        }
        resultado = carga.resultado();
        resultado.atualizado = true;
    } catch (const Falha& f) {
        // The transaction was rolled back when it went out of scope.
        user.progress(total, total);
        user.MostraErro(f.mensagem + QLatin1Char('\r') + NADA_ALTERADO);
    } catch (const Cancelada&) {
        user.progress(total, total);
        resultado.cancelado = true;
        user.MostraAviso(QStringLiteral("Atualização cancelada. ") + NADA_ALTERADO);
    } catch (const CorridaEmAndamento& e) {
        // A run already in progress was never started here, so only its own message is shown and
        // the progress is left alone.
        user.MostraAviso(QString::fromUtf8(e.what()));
    } catch (const db::DbError& e) {
        user.progress(total, total);
        user.MostraErro(QStringLiteral("Não foi possível iniciar a atualização no banco de "
                                       "dados. Verifique a conexão e refaça o processo.\r")
                        + e.text() + QLatin1Char('\r') + NADA_ALTERADO);
    }
    return resultado;
}

// Reads the input files; a file that cannot be used is told to the user and ends the run
// before any table is touched.
bool le(UserInteraction& user, const std::function<void()>& leitura)
{
    // Only ArquivoInvalido is caught here. Any other exception passes to the caller.
    try {
        leitura();
        return true;
    } catch (const ArquivoInvalido& e) {
        user.MostraErro(e.mensagem() + QLatin1Char('\r') + NADA_ALTERADO);
    }
    return false;
}

bool instrumentoPermitido(const QString& registro)
{
    // Exactly these four registry values are accepted.
    return registro == QLatin1String("01") || registro == QLatin1String("02")
           || registro == QLatin1String("03") || registro == QLatin1String("06");
}

QString nomeArquivo(const QString& caminho)
{
    return QFileInfo(caminho).fileName();
}

const QString DKPL050 = QStringLiteral("DKPL050");

// One update at a time: while one runs, its progress lets the windows take events, and a
// second one started from them is refused.
std::atomic<bool> g_emAndamento{false};

class Exclusiva
{
public:
    explicit Exclusiva(UserInteraction& user)
        : m_dono(!g_emAndamento.exchange(true))
    {
        if (!m_dono)
            user.MostraAviso(QStringLiteral("Já há uma atualização de tabela em andamento. "
                                            "Aguarde o fim dela."));
    }
    ~Exclusiva()
    {
        // A refused caller never owned the flag, so it leaves the flag set for the running update.
        if (m_dono)
            g_emAndamento = false;
    }
    explicit operator bool() const { return m_dono; }

private:
    bool m_dono;
};

} // namespace

int ResultadoAtualizacao::linhas(const QString& tabela) const
{
    // Returns 0 for a table that was never declared or counted.
    for (const auto& [nome, n] : gravadas) {
        if (nome == tabela)
            return n;
    }
    return 0;
}

bool GrupoCarregado(const QString& codigo)
{
    // Examples: "0301010072" matches "03", and "0101010010" matches "0101". "0102010010" and
    // "0601010010" match no prefix and are not loaded.
    for (const char* prefixo : {"02", "03", "04", "05", "0101", "0701"}) {
        if (codigo.startsWith(QLatin1String(prefixo)))
            return true;
    }
    return false;
}

ResultadoAtualizacao AtualizaProcedimentos(db::Conexao& conexao, UserInteraction& user,
                                           const QString& pasta, const Cancelamento* cancelar)
{
    const Exclusiva exclusiva(user);
    // A refused call returns a default result after the warning already shown.
    if (!exclusiva)
        return {};
    const QDir dir(pasta);
    auto caminho = [&](const char* nome) { return dir.filePath(QLatin1String(nome)); };
    std::vector<RelacaoArquivo> registros, modalidades, cids;
    std::vector<ProcedimentoArquivo> nacionais, foraTabela;
    // All five files are read before any table is emptied. The first file that fails stops the
    // reading, so later files are not opened.
    if (!le(user, [&] {
            registros = LeRelacaoRegistro(caminho(ArquivoRegistro));
            modalidades = LeRelacaoModalidade(caminho(ArquivoModalidade));
            nacionais = LeProcedimentosNacionais(caminho(ArquivoProcedimentos));
            foraTabela = LeProcedimentosForaTabela(caminho(ArquivoForaTabela));
            cids = LeRelacaoCid(caminho(ArquivoRelacaoCid));
        }))
        return {};

    // A national procedure is loaded only when it has an allowed instrument.
    QSet<QString> comInstrumento;
    // Built from the registry lines, so that a national procedure is kept only if at least one
    // allowed instrument exists for its code.
    for (const RelacaoArquivo& r : registros) {
        if (GrupoCarregado(r.codigo) && instrumentoPermitido(r.valor))
            comInstrumento.insert(r.codigo);
    }

    // The total counts every line of the five files, kept or skipped, because avanca is called
    // once for each line.
    const int total = int(foraTabela.size() + registros.size() + nacionais.size()
                          + modalidades.size() + cids.size());
    ResultadoAtualizacao resultado = roda(
        conexao, user, cancelar, QStringLiteral("72"),
        QStringLiteral("IMPORTAÇÃO DA TABELA DE PROCEDIMENTOS"), total, [&](Carga& c) {
            // All four tables are emptied inside the same transaction, so a later failure restores
            // them.
            for (const char* tabela : {"DKPL050", "TB_REGISTRO", "TB_MODALIDADE", "TB_RL_CID"}) {
                c.limpa(QStringLiteral("delete from ") + QLatin1String(tabela));
                c.declara(QLatin1String(tabela));
            }
            db::Query& procedimento =
                c.prepara(QStringLiteral("insert into DKPL050 (CODIGO,DESCR,SEXO,ERPS,IDMIN,IDMAX) "
                                         "values (:CODIGO,:DESCR,:SEXO,:ERPS,:IDMIN,:IDMAX)"));
            db::Query& registro =
                c.prepara(QStringLiteral("insert into TB_REGISTRO (CO_PROCEDIMENTO,CO_REGISTRO) "
                                         "values (:CO_PROCEDIMENTO,:CO_REGISTRO)"));
            db::Query& modalidade = c.prepara(
                QStringLiteral("insert into TB_MODALIDADE (CO_PROCEDIMENTO,CO_MODALIDADE) "
                               "values (:CO_PROCEDIMENTO,:CO_MODALIDADE)"));
            db::Query& relacaoCid =
                c.prepara(QStringLiteral("insert into TB_RL_CID (CO_PROCEDIMENTO,CO_CID) values "
                                         "(:CO_PROCEDIMENTO,:CO_CID)"));
            const QString tbRegistro = QStringLiteral("TB_REGISTRO");
            const QString tbModalidade = QStringLiteral("TB_MODALIDADE");
            const QString tbRlCid = QStringLiteral("TB_RL_CID");
            const QString arqFora = QLatin1String(ArquivoForaTabela);
            const QString arqRegistro = QLatin1String(ArquivoRegistro);
            const QString arqNacional = QLatin1String(ArquivoProcedimentos);
            const QString arqModalidade = QLatin1String(ArquivoModalidade);
            const QString arqCid = QLatin1String(ArquivoRelacaoCid);
            auto descricao = [](const QString& nome) {
                // The name is trimmed, uppercased and fitted to 74 characters by AjustaTamanho.
                return AjustaTamanho(Apara(nome).toUpper(), 74);
            };

            // Procedures outside the national table: any sex, every age.
            for (const ProcedimentoArquivo& p : foraTabela) {
                if (GrupoCarregado(p.codigo))
                    c.grava(procedimento, DKPL050, arqFora, p.linha,
                            {p.codigo, descricao(p.nome), QStringLiteral("I"), QStringLiteral("N"),
                             QStringLiteral("0000"), QStringLiteral("1331")});
                c.avanca();
            }
            for (const RelacaoArquivo& r : registros) {
                if (GrupoCarregado(r.codigo) && instrumentoPermitido(r.valor))
                    c.grava(registro, tbRegistro, arqRegistro, r.linha, {r.codigo, r.valor});
                c.avanca();
            }
            for (const ProcedimentoArquivo& p : nacionais) {
                if (GrupoCarregado(p.codigo) && comInstrumento.contains(p.codigo))
                    c.grava(procedimento, DKPL050, arqNacional, p.linha,
                            {p.codigo, descricao(p.nome), p.sexo.toUpper(), QStringLiteral("S"),
                             p.idadeMinima, p.idadeMaxima});
                c.avanca();
            }
            for (const RelacaoArquivo& r : modalidades) {
                if (GrupoCarregado(r.codigo))
                    c.grava(modalidade, tbModalidade, arqModalidade, r.linha, {r.codigo, r.valor});
                c.avanca();
            }
            for (const RelacaoArquivo& r : cids) {
                // ICD relations are not filtered by procedure group. Every line is written, with
                // the ICD code uppercased.
                c.grava(relacaoCid, tbRlCid, arqCid, r.linha, {r.codigo, r.valor.toUpper()});
                c.avanca();
            }
        });
    if (resultado.atualizado)
        user.information(MensagemErro(QStringLiteral("73")));
    return resultado;
}

ResultadoAtualizacao AtualizaOperadoras(db::Conexao& conexao, UserInteraction& user,
                                        const QString& arquivo, const Cancelamento* cancelar)
{
    const Exclusiva exclusiva(user);
    if (!exclusiva)
        return {};
    std::vector<OperadoraArquivo> linhas;
    if (!le(user, [&] { linhas = LeOperadoras(arquivo); }))
        return {};
    const QString nome = nomeArquivo(arquivo);
    return roda(
        conexao, user, cancelar, QStringLiteral("72"), QStringLiteral("IMPORTAÇÃO DE OPERADORAS"),
        int(linhas.size()), [&](Carga& c) {
            const QString tabela = QStringLiteral("DORV900");
            c.limpa(QStringLiteral("delete from DORV900"));
            c.declara(tabela);
            db::Query& q = c.prepara(QStringLiteral(
                "insert into DORV900 (Co_Operado,Nu_Cnpj,No_Fantasi,No_Razao) values "
                "(:Co_Operado,:Nu_Cnpj,:No_Fantasi,:No_Razao)"));
            for (const OperadoraArquivo& o : linhas) {
                // The values follow the column list, so the trade name is bound before the company
                // name.
                c.grava(q, tabela, nome, o.linha, {o.registro, o.cnpj, o.fantasia, o.razao});
                c.avanca();
            }
        });
}

ResultadoAtualizacao AtualizaCid(db::Conexao& conexao, UserInteraction& user,
                                 const QString& arquivo, const Cancelamento* cancelar)
{
    const Exclusiva exclusiva(user);
    if (!exclusiva)
        return {};
    std::vector<CidArquivo> linhas;
    if (!le(user, [&] { linhas = LeCids(arquivo); }))
        return {};
    const QString nome = nomeArquivo(arquivo);
    return roda(conexao, user, cancelar, QStringLiteral("72"),
                QStringLiteral("IMPORTAÇÃO DA TABELA DE CID"), int(linhas.size()), [&](Carga& c) {
                    const QString tabela = QStringLiteral("DKPL150");
                    c.limpa(QStringLiteral("delete from DKPL150"));
                    c.declara(tabela);
                    db::Query& q = c.prepara(
                        QStringLiteral("insert into DKPL150 (CID10,DESCR,AGRAVO,RESTRSEXO) values "
                                       "(:CID10,:DESCR,:AGRAVO,:RESTRSEXO)"));
                    for (const CidArquivo& cid : linhas) {
                        c.grava(q, tabela, nome, cid.linha,
                                {cid.codigo.toUpper(), Apara(cid.descricao.toUpper()).left(50),
                                 cid.agravo, cid.sexo.toUpper()});
                        c.avanca();
                    }
                });
}

ResultadoAtualizacao AtualizaMotivosAlta(db::Conexao& conexao, UserInteraction& user,
                                         const QString& arquivo, const Cancelamento* cancelar)
{
    const Exclusiva exclusiva(user);
    if (!exclusiva)
        return {};
    std::vector<MotivoAltaArquivo> linhas;
    if (!le(user, [&] { linhas = LeMotivosAlta(arquivo); }))
        return {};
    const QString nome = nomeArquivo(arquivo);
    return roda(conexao, user, cancelar, QStringLiteral("72"),
                QStringLiteral("IMPORTAÇÃO DO MOTIVO DA ALTA/PERMANÊNCIA"), int(linhas.size()),
                [&](Carga& c) {
                    const QString tabela = QStringLiteral("DORV700");
                    c.limpa(QStringLiteral("delete from DORV700"));
                    c.declara(tabela);
                    db::Query& q = c.prepara(QStringLiteral(
                        "insert into DORV700 values (:COD_ALTA,:DESC_ALTA,:DT_CMPT_FIM)"));
                    for (const MotivoAltaArquivo& m : linhas) {
                        c.grava(q, tabela, nome, m.linha, {m.codigo, m.descricao, m.competencia});
                        c.avanca();
                    }
                });
}

ResultadoAtualizacao AtualizaMunicipios(db::Conexao& conexao, UserInteraction& user,
                                        const QString& arquivo, const Cancelamento* cancelar)
{
    const Exclusiva exclusiva(user);
    if (!exclusiva)
        return {};
    std::vector<MunicipioArquivo> linhas;
    if (!le(user, [&] { linhas = LeMunicipios(arquivo); }))
        return {};
    const QString nome = nomeArquivo(arquivo);
    // Insert failures here carry message code 56 instead of the 72 used by the other updates.
    return roda(conexao, user, cancelar, QStringLiteral("56"),
                QStringLiteral("IMPORTAÇÃO DE MUNICÍPIOS"), int(linhas.size()), [&](Carga& c) {
                    const QString tabela = QStringLiteral("DORV400");
                    c.limpa(QStringLiteral("Delete from DORV400"));
                    c.declara(tabela);
                    db::Query& q = c.prepara(
                        QStringLiteral("Insert into DORV400 (Mn_Ibge,Mn_Nome,Mn_Uf) values "
                                       "(:Mn_Ibge,:Mn_Nome,:Mn_Uf)"));
                    for (const MunicipioArquivo& m : linhas) {
                        c.grava(q, tabela, nome, m.linha, {m.ibge, m.nome, m.uf});
                        c.avanca();
                    }
                });
}

ResultadoAtualizacao AtualizaAdesao(db::Conexao& conexao, UserInteraction& user,
                                    const QString& arquivo, const Cancelamento* cancelar)
{
    const Exclusiva exclusiva(user);
    if (!exclusiva)
        return {};
    const QString nome = nomeArquivo(arquivo);
    // Only the file name is compared, after uppercasing, so the folder does not matter and only
    // the case of the name may differ from NomeArquivoAdesao.
    if (nome.toUpper() != QLatin1String(NomeArquivoAdesao)) {
        user.MostraErro(QStringLiteral("Arquivo não encontrado TERMOSADESAOTREG.TXT"));
        return {};
    }
    std::vector<AdesaoArquivo> linhas;
    if (!le(user, [&] { linhas = LeAdesoes(arquivo); }))
        return {};
    ResultadoAtualizacao r =
        roda(conexao, user, cancelar, QStringLiteral("72"),
             QStringLiteral("IMPORTAÇÃO DOS TREG ADESÃO"), int(linhas.size()), [&](Carga& c) {
                 const QString tabela = QStringLiteral("TB_PROJ_SAUDE");
                 c.limpa(QStringLiteral("Delete from TB_PROJ_SAUDE"));
                 c.declara(tabela);
                 db::Query& q = c.prepara(QStringLiteral(
                     "Insert Into TB_PROJ_SAUDE(nu_treg,CO_REGRA,CMPT_INICIAL,CMPT_FINAL) values "
                     "(:nu_treg,\r\n:CO_REGRA,:CMPT_INICIAL,:CMPT_FINAL)"));
                 for (const AdesaoArquivo& a : linhas) {
                     c.grava(q, tabela, nome, a.linha, {a.treg, a.regra, a.inicial, a.final_});
                     c.avanca();
                 }
             });
    if (r.atualizado)
        user.information(QStringLiteral("Importação de TREG adesão concluída com sucesso!"));
    return r;
}

} // namespace refdata
