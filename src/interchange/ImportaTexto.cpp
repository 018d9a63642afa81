/*
 * Imports an interchange text file of patients, consolidated attendances, individual attendances
 * or internments from the previous version into the database, all or nothing. leArquivo refuses a
 * missing, unreadable or UTF-8 file, and Importacao pairs each file type with its layout, its
 * check and its write functions. ImportaTexto cuts each line into named fields and verifies it
 * through TValidaCampos, and an accepted line is inserted. A rejected line adds error blocks to
 * Execucao::erros and marks the whole file as rejected. All reads and writes share one
 * transaction: a rejected file is rolled back and listed, a database failure stops the run through
 * FalhaLinha and is rolled back, and otherwise the transaction is committed.
 */
#include "interchange/ImportaTexto.h"
#include "shell/Corrida.h"

#include "db/DataModule1.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "interchange/LayoutTexto.h"
#include "remittance/ArquivoTexto.h"
#include "base/UserInteraction.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"
#include "validation/TValidaCampos.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>

namespace interchange {

namespace {

// Indentation that starts the detail lines of the error listing.
const QString TRES = QStringLiteral("   ");
const QString TITULO_PACIENTE = QStringLiteral("   CADASTRO DE PACIENTE ");
const QString TITULO_CONSOLIDADOS = QStringLiteral("   ATENDIMENTOS CONSOLIDADOS ");
const QString TITULO_INDIVIDUAIS = QStringLiteral("   ATENDIMENTOS INDIVIDUALIZADOS ");
// Used only for the procedure rule of individual lines and kept apart from TITULO_INDIVIDUAIS.
const QString TITULO_INDIVIDUAIS_PROC = QStringLiteral("    ATENDIMENTOS INDIVIDUALIZADOS ");
const QString TITULO_INTERNACOES = QStringLiteral("   CADASTRO DE INTERNAÇÕES ");
const QString DATA_INT_INVALIDA = QStringLiteral("   Data da Internação Inválida");
const QString DATA_SAI_INVALIDA = QStringLiteral("   Data de Saída Inválida");
const QString SEM_PACIENTE =
    QStringLiteral("   O prontuário deste atendimento não existe na tabela de pacientes.");

// The run stops at a line: a statement the database refused while the line was checked or
// written. `relatada`: the user has already been told (a key that could not be made).
struct FalhaLinha
{
    int numero;
    // Chooses the message: true for a refused insert, false for a failure while the line was being
    // checked.
    bool gravando;
    QString causa;
    bool relatada = false;
};

using Parametros = std::initializer_list<std::pair<const char*, QVariant>>;

// A missing date gives an empty string, which the rules then see as a blank field.
QString ddmmyyyy(const std::optional<QDate>& data)
{
    return data ? data->toString(QStringLiteral("ddMMyyyy")) : QString();
}

// The slash form is only shown in the listing, as the value a date rule refused.
QString ddmmyyyyBarras(const std::optional<QDate>& data)
{
    return data ? data->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString mmyyyy(const QDate& data)
{
    return data.toString(QStringLiteral("MMyyyy"));
}

// Every property a rule may read is given anew for each line: no line sees the values of
// the one before it.
void limpa(TValidaCampos& v)
{
    // Numero, DiasUti and Quantidade are reset apart from this list, and StatusErro goes back to
    // passed, so the first rule of a line starts clean.
    for (QString* p : {&v.Nome,
                       &v.Logradoro,
                       &v.Complemento,
                       &v.CodigoMunic,
                       &v.Uf,
                       &v.Cep,
                       &v.DtNasc,
                       &v.Sexo,
                       &v.Kav,
                       &v.Proc,
                       &v.DiagPri,
                       &v.DiagSec,
                       &v.DtInt,
                       &v.DtSai,
                       &v.TipoAlta,
                       &v.FonteRemu,
                       &v.DescProc,
                       &v.RegRso,
                       &v.CnpjOps,
                       &v.CodBen,
                       &v.DocObito,
                       &v.NumNasc,
                       &v.DocDN1,
                       &v.DocDN2,
                       &v.DocDN3,
                       &v.DocDN4,
                       &v.DocDN5,
                       &v.Pront,
                       &v.Compt,
                       &v.Modalidade,
                       &v.DescModalidade,
                       &v.GuiaVonn,
                       &v.Id_Internacao,
                       &v.Erro})
        p->clear();
    v.Numero = QString();
    v.DiasUti = QString();
    v.Quantidade = QString();
    v.StatusErro = STATUS_PASSOU;
}

// The state of one run, shared by the check and write functions. campos holds the current line.
// linhaRejeitada is reset by the loop for each line. arquivoRejeitado, once set, stays set to the
// end. erros gathers the blocks of every line. treg is used only for patient codes.
class Execucao
{
public:
    Execucao(TDataModule1& dados, db::Transaction& t, TValidaCampos& v)
        : dados(dados)
        , t(t)
        , v(v)
    {}

    TDataModule1& dados;
    db::Transaction& t;
    TValidaCampos& v;
    QHash<QString, QString> campos;
    QStringList erros;
    bool linhaRejeitada = false;
    bool arquivoRejeitado = false;
    QString treg;

    // A field absent from the layout gives an empty string.
    QString campo(const char* nome) const { return campos.value(QLatin1String(nome)); }

    // Runs a rule; true when it failed. A value it could not convert is its failure.
    bool roda(const std::function<void()>& regra)
    {
        v.StatusErro = STATUS_PASSOU;
        try {
            regra();
        } catch (const ErroConversao& erro) {
            v.RegistraErro(erro.text());
        }
        return v.StatusErro == STATUS_FALHOU;
    }

    // One rejection is four listing lines: title, identification, detail and a blank separator.
    // Each failing rule of a line adds its own block.
    void bloco(const QString& titulo, const QString& identificacao, const QString& detalhe)
    {
        erros << titulo << identificacao << detalhe << QString();
        linhaRejeitada = true;
    }

    // A rejection told in one line of its own.
    void linhaUnica(const QString& texto)
    {
        erros << texto;
        linhaRejeitada = true;
    }

    // Queries run inside the import's transaction, so they see the rows that earlier lines of the
    // same file have already inserted.
    std::unique_ptr<db::Query> consulta(const QString& sql, Parametros parametros)
    {
        auto q = std::make_unique<db::Query>(dados.SQLConn, sql, &t);
        for (const auto& [nome, valor] : parametros)
            q->bind(QLatin1String(nome), valor);
        q->exec();
        return q;
    }

    // True when the query returns at least one row.
    bool existe(const QString& sql, Parametros parametros)
    {
        return consulta(sql, parametros)->next();
    }

    void executa(const QString& sql, Parametros parametros)
    {
        db::Query q(dados.SQLConn, sql, &t);
        for (const auto& [nome, valor] : parametros)
            q.bind(QLatin1String(nome), valor);
        q.exec();
    }
};

// --- patients ---------------------------------------------------------------------------

void verificaPaciente(Execucao& e)
{
    TValidaCampos& v = e.v;
    const QString pront = e.campo("PRONT");
    const QString nome = e.campo("NOME");
    const QString identificacao = TRES + pront + QStringLiteral(" - ") + nome;
    auto regra = [&](const QString& id, const std::function<void()>& r) {
        if (e.roda(r))
            e.bloco(TITULO_PACIENTE, id, TRES + v.Erro);
    };

    v.Pront = pront;
    regra(identificacao, [&] { v.ValidaPront(MODO_ORV01); });
    v.Nome = nome;
    regra(QStringLiteral("   Prontuario:") + pront, [&] { v.ValidaNome(); });
    // An unreadable birth date gets a fixed block, and ValidaDtNasc is not run on it.
    const std::optional<QDate> nascimento = DataCampo(e.campo("DT_NASC"));
    if (nascimento) {
        v.DtNasc = ddmmyyyy(nascimento);
        regra(identificacao, [&] { v.ValidaDtNasc(); });
    } else {
        e.bloco(TITULO_PACIENTE, identificacao, QStringLiteral("   Data de Nascimento Inválida."));
    }
    v.Logradoro = e.campo("LOGR");
    regra(identificacao, [&] { v.ValidaLogradoro(); });
    v.CodigoMunic = e.campo("COD_MUNIC");
    regra(identificacao, [&] { v.ValidaCodigoMunic(MODO_ORV01); });
    // The UF has no rule of its own here; it is set before ValidaCep runs.
    v.Uf = e.campo("UF");
    v.Cep = e.campo("CEP");
    regra(identificacao, [&] { v.ValidaCep(); });
    v.Sexo = e.campo("SEXO");
    regra(identificacao, [&] { v.ValidaSexo(); });
    v.Kav = e.campo("KAV");
    regra(identificacao, [&] { v.ValidaKav(); });
}

// Runs only for a line that verificaPaciente accepted, so the birth date is known to convert. The
// code joins the establishment code, in 7 places, with the next Codigo key, in 12 places. The key
// is taken inside the transaction, so a rollback also discards the keys taken.
void gravaPaciente(Execucao& e)
{
    const QString codigo =
        CompletaZeros(e.treg, 7)
        + CompletaZeros(QString::number(e.dados.ProximaChave(QStringLiteral("Codigo"), &e.t)), 12);
    e.executa(QStringLiteral("Insert into DORV200 (PRONT,CODIGO,NOME,KAV,DT_NASC,LOGR,COMPL,NUMERO,"
                             "CEP,COD_MUNIC,UF,SEXO) values (:pront,:codigo,:nome,:kav,:dtnasc,"
                             ":logr,:compl,:numero,:cep,:munic,:uf,:sexo)"),
              {{"pront", e.campo("PRONT")},
               {"codigo", codigo},
               {"nome", e.campo("NOME")},
               {"kav", e.campo("KAV")},
               {"dtnasc", *DataCampo(e.campo("DT_NASC"))},
               {"logr", e.campo("LOGR")},
               {"compl", e.campo("COMPL")},
               {"numero", e.campo("NUMERO")},
               {"cep", e.campo("CEP")},
               {"munic", e.campo("COD_MUNIC")},
               {"uf", e.campo("UF")},
               {"sexo", e.campo("SEXO")}});
}

// --- consolidated attendances -----------------------------------------------------------

void verificaConsolidado(Execucao& e)
{
    TValidaCampos& v = e.v;
    const QString proc = e.campo("CO_PROCEDIMENTO");
    const QString compt = e.campo("DT_COMPETENCIA");
    const QString quantidade = e.campo("NU_QUANTIDADE");
    const QString fonte = e.campo("FONTE_REMU");
    const QString operadora = e.campo("REG_OPS");
    const QString identificacao = QStringLiteral("   Procedimento:") + proc
                                  + QStringLiteral("   Competência:") + compt
                                  + QStringLiteral("   Quantidade :") + quantidade;

    // A source is accepted from competence 07/2012 on. A competence that is not a number
    // is refused by the competence rule below.
    const std::optional<qint64> anoMes = LeInteiro(compt.mid(2, 4) + compt.left(2));
    if (anoMes && *anoMes < 201207 && !fonte.isEmpty())
        e.bloco(TITULO_CONSOLIDADOS, identificacao,
                TRES + proc
                    + QStringLiteral(" - Fonte Remuneração preenchida para meses anteriores a "
                                     "competência 072012"));

    // The key is compared exactly: a pattern character in a value must not widen it.
    QString sql = QStringLiteral("Select * from TB_A_CONSOLIDADO WHERE CO_PROCEDIMENTO = :proc"
                                 " and DT_COMPETENCIA = :compt");
    if (!fonte.isEmpty()) {
        sql += QStringLiteral(" and FONTE_REMU = :fonte");
        if (fonte == QLatin1String("1"))
            sql += QStringLiteral(" and REG_OPS = :regops");
    } else {
        sql += QStringLiteral(" and FONTE_REMU = ''");
    }
    db::Query q(e.dados.SQLConn, sql, &e.t);
    q.bind(QStringLiteral("proc"), proc).bind(QStringLiteral("compt"), compt);
    if (!fonte.isEmpty())
        q.bind(QStringLiteral("fonte"), fonte);
    if (fonte == QLatin1String("1"))
        q.bind(QStringLiteral("regops"), operadora);
    q.exec();
    // Because reads share the transaction, a line that repeats an earlier accepted line of the
    // same file is found here as well.
    if (q.next()) {
        e.linhaUnica(QStringLiteral("O Procedimento ") + proc
                     + QStringLiteral(" já está cadastrado, favor corrigir o arquivo antes de "
                                      "importar"));
        return;
    }
    // The procedure must be registered with record type "01".
    if (!e.existe(QStringLiteral("Select CO_REGISTRO from TB_REGISTRO WHERE CO_PROCEDIMENTO= "
                                 ":proc and CO_REGISTRO = :registro"),
                  {{"proc", proc}, {"registro", QStringLiteral("01")}})) {
        e.linhaUnica(QStringLiteral("O Procedimento ") + proc
                     + QStringLiteral(" não é válido, favor corrigir o arquivo antes de importar"));
        return;
    }

    auto regra = [&](const QString& valor, const std::function<void()>& r) {
        if (e.roda(r))
            e.bloco(TITULO_CONSOLIDADOS, identificacao,
                    TRES + valor + QStringLiteral(" - ") + v.Erro);
    };
    v.Proc = proc;
    regra(proc, [&] { v.ValidaProc(QString(), MODO_ORV01CONS); });
    v.Compt = compt;
    regra(proc, [&] { v.ValidaComptCons(MODO_ORV01CONS); });
    v.Quantidade = quantidade;
    regra(proc, [&] { v.ValidaQuantidade(); });
    v.FonteRemu = fonte;
    regra(proc, [&] { v.ValidaFonteRemu(MODO_ORV01CONS); });
    v.RegRso = operadora;
    regra(operadora, [&] { v.ValidaRegRso(MODO_ORV01CONS); });
}

// Only the procedure is upper-cased; the other fields are stored as read.
void gravaConsolidado(Execucao& e)
{
    e.executa(QStringLiteral("Insert into TB_A_CONSOLIDADO(CO_PROCEDIMENTO,DT_COMPETENCIA,"
                             "NU_QUANTIDADE, FONTE_REMU, REG_OPS) values (:proc,:compt,:qtd,"
                             ":fonte,:regops)"),
              {{"proc", e.campo("CO_PROCEDIMENTO").toUpper()},
               {"compt", e.campo("DT_COMPETENCIA")},
               {"qtd", e.campo("NU_QUANTIDADE")},
               {"fonte", e.campo("FONTE_REMU")},
               {"regops", e.campo("REG_OPS")}});
}

// --- individual attendances and previous-version internments ----------------------------

// The attendance fields of a line in the validation record.
void carregaAtendimento(Execucao& e, const std::optional<QDate>& entrada,
                        const std::optional<QDate>& saida)
{
    TValidaCampos& v = e.v;
    v.Pront = e.campo("PRONT");
    v.DtInt = ddmmyyyy(entrada);
    v.DtSai = ddmmyyyy(saida);
    v.TipoAlta = e.campo("TIPO_ALTA");
    v.DiagPri = e.campo("DIAG_PRI");
    v.DiagSec = e.campo("DIAG_SEC");
    v.FonteRemu = e.campo("FONTE_REMU");
    v.Proc = e.campo("PROC_REA");
    v.DescProc = e.campo("DESC_PROCE");
    v.RegRso = e.campo("REG_OPS");
    v.CnpjOps = e.campo("CNPJ_OPS");
    v.CodBen = e.campo("COD_BEN");
    v.DocObito = e.campo("DOC_OBITO");
    v.DiasUti = e.campo("DIAS_UTI");
    v.Compt = e.campo("COMPT");
    v.NumNasc = e.campo("NUM_NASC");
    v.DocDN1 = e.campo("DOC_DN1");
    v.DocDN2 = e.campo("DOC_DN2");
    v.DocDN3 = e.campo("DOC_DN3");
    v.DocDN4 = e.campo("DOC_DN4");
    v.DocDN5 = e.campo("DOC_DN5");
}

// Characters 7 to 9 of the code: "123456000" gives "000". A code shorter than 7 characters never
// matches.
bool terminaEmZeros(const QString& proc)
{
    return proc.mid(6, 3) == QLatin1String("000");
}

bool pacienteExiste(Execucao& e)
{
    return e.existe(QStringLiteral("SELECT PRONT, SEXO, DT_NASC FROM DORV200 WHERE PRONT = :pront"),
                    {{"pront", e.campo("PRONT")}});
}

// The checks that decide whether the line can be read at all come first: the dates, the procedure
// and whether the patient exists. If any of them rejects the line, the field rules are skipped, so
// a listing shows either those faults or the rule faults of a line.
void verificaIndividual(Execucao& e)
{
    TValidaCampos& v = e.v;
    const QString dtIntTexto = e.campo("DT_INT");
    const QString dtSaiTexto = e.campo("DT_SAI");
    const QString modalidade = e.campo("CO_MODALIDADE");
    const QString proc = e.campo("PROC_REA");
    const bool ambulatorial = modalidade == QLatin1String("01");
    const std::optional<QDate> entrada = DataCampo(dtIntTexto);
    const std::optional<QDate> saida = DataCampo(dtSaiTexto);
    const QString identificacao = QStringLiteral("   Prontuario:") + e.campo("PRONT")
                                  + QStringLiteral(" Dt.Internação :") + dtIntTexto
                                  + QStringLiteral(" Dt.Saída :") + dtSaiTexto;
    auto bloco = [&](const QString& detalhe, const QString& titulo = TITULO_INDIVIDUAIS) {
        e.bloco(titulo, identificacao, detalhe);
    };
    auto regra = [&](const QString& valor, const std::function<void()>& r,
                     const QString& titulo = TITULO_INDIVIDUAIS) {
        if (e.roda(r))
            bloco(TRES + valor + QStringLiteral(" - ") + v.Erro, titulo);
    };

    carregaAtendimento(e, entrada, saida);
    v.Quantidade = e.campo("NU_QUANTIDADE");
    v.Modalidade = modalidade;
    v.GuiaVonn = e.campo("NU_VONN");
    v.DescModalidade = ambulatorial ? QStringLiteral("AMBULATORIAL") : QStringLiteral("INTERNACAO");
    // Checked before the date rules so that the patient block still comes out when the dates fail.
    const bool existe = pacienteExiste(e);

    if (!entrada)
        bloco(DATA_INT_INVALIDA);
    if (!saida && !ambulatorial)
        bloco(DATA_SAI_INVALIDA);
    // An ambulatory line carries no discharge date or the attendance date.
    if (ambulatorial && !dtSaiTexto.isEmpty() && dtSaiTexto != dtIntTexto)
        bloco(DATA_SAI_INVALIDA);

    // For a code ending in "000" only the description is checked. Any other code gets the modality
    // and procedure rules only when no date block has been written, so a line with a bad date
    // never reaches the procedure table.
    if (terminaEmZeros(proc)) {
        regra(proc, [&] { v.ValidaDescProc(MODO_ORV01); });
    } else if (!e.linhaRejeitada) {
        regra(proc, [&] { v.ValidaModalidade(MODO_ORV01); });
        regra(
            proc, [&] { v.ValidaProc(QString(), MODO_ORV01); }, TITULO_INDIVIDUAIS_PROC);
    }
    if (!existe)
        bloco(SEM_PACIENTE);
    if (e.linhaRejeitada)
        return;

    // An ambulatory line without its date passes the checks above, but the rules below
    // need a discharge date: the line is refused here.
    if (!saida) {
        bloco(DATA_SAI_INVALIDA);
        return;
    }
    regra(e.campo("FONTE_REMU"), [&] { v.ValidaFonteRemu(MODO_ORV01); });
    regra(e.campo("COD_BEN"), [&] { v.ValidaCodBen(); });
    regra(e.campo("NU_VONN"), [&] { v.ValidaGuiaVonn(); });
    regra(ddmmyyyyBarras(entrada), [&] { v.ValidaDtInt(); });
    regra(ddmmyyyyBarras(saida), [&] { v.ValidaDtSai(MODO_ORV01); });
    regra(e.campo("DIAS_UTI"), [&] { v.ValidaDiasUti(); });
    regra(e.campo("TIPO_ALTA"), [&] { v.ValidaTipoAlta(MODO_ORV01); });
    regra(e.campo("DOC_OBITO"), [&] { v.ValidaDocObito(); });
    regra(e.campo("NUM_NASC"), [&] { v.ValidaNumNasc(); });
    regra(e.campo("REG_OPS"), [&] { v.ValidaRegRso(MODO_ORV01); });
    regra(e.campo("DIAG_PRI"), [&] { v.ValidaDiagPri(QString(), MODO_ORV01); });
    regra(e.campo("DIAG_SEC"), [&] { v.ValidaDiagSec(QString(), MODO_ORV01); });
    regra(e.campo("CNPJ_OPS"), [&] { v.ValidaCnpjOps(); });
    regra(e.campo("NU_QUANTIDADE"), [&] { v.ValidaQuantidade(); });
    // The quantity is checked twice, once alone and once against the modality.
    regra(e.campo("NU_QUANTIDADE"), [&] { v.ValidaQuantModalidade(); });
    // A competence failure shows only the rule's text, with no value in front.
    if (e.roda([&] { v.ValidaCompt(); }))
        bloco(TRES + v.Erro);
}

// The attendance row of a line; `competencia` replaces the COMPT of the file.
void gravaAtendimento(Execucao& e, const QString& competencia, const QString& modalidade,
                      const QString& quantidade, const std::optional<QString>& guia)
{
    // Both dates are dereferenced below; the verify functions return before any write when a date
    // cannot be read.
    const qint64 id = e.dados.ProximaChave(QStringLiteral("ID_INTERNACAO"), &e.t);
    QString colunas = QStringLiteral("ID_INTERNACAO,PRONT,DT_INT,DT_SAI,TIPO_ALTA,DIAG_PRI,"
                                     "DIAG_SEC,FONTE_REMU,");
    QString valores = QStringLiteral(":id,:pront,:dtint,:dtsai,:tipoalta,:diagpri,:diagsec,"
                                     ":fonte,");
    if (guia) {
        colunas += QStringLiteral("NU_VONN,");
        valores += QStringLiteral(":vonn,");
    }
    colunas += QStringLiteral("PROC_REA,DESC_PROCE,REG_OPS,DIAS_UTI,COMPT,NUM_NASC,DOC_OBITO,"
                              "cnpj_ops,Cod_Ben,DOC_DN1,DOC_DN2,DOC_DN3,DOC_DN4,DOC_DN5,"
                              "CO_MODALIDADE, NU_QUANTIDADE");
    valores += QStringLiteral(":proc,:descproc,:regops,:diasuti,:compt,:numnasc,:docobito,:cnpj,"
                              ":codben,:dn1,:dn2,:dn3,:dn4,:dn5,:modalidade,:qtd");
    db::Query q(e.dados.SQLConn,
                QStringLiteral("Insert into DORV300 (") + colunas + QStringLiteral(") values (")
                    + valores + QLatin1Char(')'),
                &e.t);
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("pront"), e.campo("PRONT"));
    q.bind(QStringLiteral("dtint"), *DataCampo(e.campo("DT_INT")));
    q.bind(QStringLiteral("dtsai"), *DataCampo(e.campo("DT_SAI")));
    // These codes are stored upper-cased; the numbers and documents in the next list are stored as
    // read.
    for (const auto& [parametro, nome] :
         {std::pair{"tipoalta", "TIPO_ALTA"}, std::pair{"diagpri", "DIAG_PRI"},
          std::pair{"diagsec", "DIAG_SEC"}, std::pair{"fonte", "FONTE_REMU"},
          std::pair{"proc", "PROC_REA"}, std::pair{"descproc", "DESC_PROCE"},
          std::pair{"regops", "REG_OPS"}})
        q.bind(QLatin1String(parametro), e.campo(nome).toUpper());
    if (guia)
        q.bind(QStringLiteral("vonn"), guia->toUpper());
    q.bind(QStringLiteral("compt"), competencia);
    for (const auto& [parametro, nome] :
         {std::pair{"diasuti", "DIAS_UTI"}, std::pair{"numnasc", "NUM_NASC"},
          std::pair{"docobito", "DOC_OBITO"}, std::pair{"cnpj", "CNPJ_OPS"},
          std::pair{"codben", "COD_BEN"}, std::pair{"dn1", "DOC_DN1"}, std::pair{"dn2", "DOC_DN2"},
          std::pair{"dn3", "DOC_DN3"}, std::pair{"dn4", "DOC_DN4"}, std::pair{"dn5", "DOC_DN5"}})
        q.bind(QLatin1String(parametro), e.campo(nome));
    q.bind(QStringLiteral("modalidade"), modalidade).bind(QStringLiteral("qtd"), quantidade);
    q.exec();
}

// An ambulatory line dated in March 2024 gets competence "032024" from DT_INT, and an internment
// gets it from DT_SAI. NU_VONN is always passed as a value, even when empty, so individual lines
// always write that column.
void gravaIndividual(Execucao& e)
{
    const QString modalidade = e.campo("CO_MODALIDADE");
    // An ambulatory attendance belongs to the month of its day, an internment to that of
    // its discharge.
    const QDate base =
        *DataCampo(modalidade == QLatin1String("01") ? e.campo("DT_INT") : e.campo("DT_SAI"));
    gravaAtendimento(e, mmyyyy(base), modalidade, e.campo("NU_QUANTIDADE"), e.campo("NU_VONN"));
}

// Quantity 1 and modality "02" are fixed because every line of this layout is an internment.
// Missing dates stop the line at once. A procedure that does not end in "000" must be allowed as
// main, record type "03".
void verificaInternacao(Execucao& e)
{
    TValidaCampos& v = e.v;
    const QString dtIntTexto = e.campo("DT_INT");
    const QString dtSaiTexto = e.campo("DT_SAI");
    const QString proc = e.campo("PROC_REA");
    const std::optional<QDate> entrada = DataCampo(dtIntTexto);
    const std::optional<QDate> saida = DataCampo(dtSaiTexto);
    const QString identificacao = QStringLiteral("   Prontuario:") + e.campo("PRONT")
                                  + QStringLiteral(" Dt.Internação :") + dtIntTexto
                                  + QStringLiteral(" Dt.Saída :") + dtSaiTexto;
    auto bloco = [&](const QString& detalhe) {
        e.bloco(TITULO_INTERNACOES, identificacao, detalhe);
    };
    auto regra = [&](const QString& valor, const std::function<void()>& r) {
        if (e.roda(r))
            bloco(TRES + valor + QStringLiteral(" - ") + v.Erro);
    };

    // Every line of the previous version is one internment.
    carregaAtendimento(e, entrada, saida);
    v.Quantidade = QStringLiteral("1");
    v.Modalidade = QStringLiteral("02");
    v.DescModalidade = QStringLiteral("INTERNACAO");

    if (!entrada)
        bloco(DATA_INT_INVALIDA);
    if (!saida)
        bloco(DATA_SAI_INVALIDA);
    if (!entrada || !saida)
        return;

    if (!terminaEmZeros(proc)
        && !e.existe(QStringLiteral("Select CO_REGISTRO from TB_REGISTRO WHERE CO_PROCEDIMENTO= "
                                    ":proc and CO_REGISTRO = :registro"),
                     {{"proc", proc}, {"registro", QStringLiteral("03")}}))
        bloco(
            QStringLiteral("   Procedimento nao pode ser utilizado como principal na internação."));
    // The patient is checked only when the attendance is not already recorded, so a duplicate line
    // shows one block for that.
    if (e.existe(QStringLiteral("select * from DORV300 where pront = :pront And dt_int = :dtint "
                                "And dt_sai = :dtsai"),
                 {{"pront", e.campo("PRONT")}, {"dtint", *entrada}, {"dtsai", *saida}}))
        bloco(QStringLiteral("   Este Atendimento já está cadastrado."));
    else if (!pacienteExiste(e))
        bloco(SEM_PACIENTE);
    if (e.linhaRejeitada)
        return;

    regra(e.campo("FONTE_REMU"), [&] { v.ValidaFonteRemu(MODO_ORV01); });
    regra(e.campo("COD_BEN"), [&] { v.ValidaCodBen(); });
    regra(ddmmyyyyBarras(entrada), [&] { v.ValidaDtInt(); });
    regra(ddmmyyyyBarras(saida), [&] { v.ValidaDtSai(MODO_ORV01); });
    regra(e.campo("DIAS_UTI"), [&] { v.ValidaDiasUti(); });
    regra(e.campo("TIPO_ALTA"), [&] { v.ValidaTipoAlta(MODO_ORV01); });
    regra(e.campo("DOC_OBITO"), [&] { v.ValidaDocObito(); });
    regra(e.campo("NUM_NASC"), [&] { v.ValidaNumNasc(); });
    // A failing description gets a fixed text rather than the rule's own message.
    if (terminaEmZeros(proc) && e.roda([&] { v.ValidaDescProc(MODO_ORV01); }))
        bloco(TRES + proc + QStringLiteral(" - Descrição do Procedimento invalida"));
    regra(e.campo("REG_OPS"), [&] { v.ValidaRegRso(MODO_ORV01); });
    regra(proc, [&] { v.ValidaProc(QString(), MODO_ORV01); });
    regra(e.campo("DIAG_PRI"), [&] { v.ValidaDiagPri(QString(), MODO_ORV01); });
    regra(e.campo("DIAG_SEC"), [&] { v.ValidaDiagSec(QString(), MODO_ORV01); });
    if (e.roda([&] { v.ValidaCompt(); }))
        bloco(TRES + v.Erro);
}

void gravaInternacao(Execucao& e)
{
    gravaAtendimento(e, mmyyyy(*DataCampo(e.campo("DT_SAI"))), QStringLiteral("02"),
                     QStringLiteral("1"), std::nullopt);
}

struct Importacao
{
    Layout layout;
    void (*verifica)(Execucao&);
    void (*grava)(Execucao&);
    // Rows still inserted after a rejection are visible to the checks of later lines, and the
    // rollback at the end removes them. The consolidated type stops writing after the first
    // rejection but still checks every line.
    bool gravaAposRejeicao; // accepted lines after a rejected one are still written
};

// Internacoes is taken by the final return, which also answers for any value outside the enum.
Importacao importacao(ImportacaoTexto tipo)
{
    switch (tipo) {
    case ImportacaoTexto::Pacientes:
        return {LayoutPacientes(), verificaPaciente, gravaPaciente, true};
    case ImportacaoTexto::Consolidados:
        return {LayoutConsolidados(), verificaConsolidado, gravaConsolidado, false};
    case ImportacaoTexto::Individualizados:
        return {LayoutAtendimentos(), verificaIndividual, gravaIndividual, true};
    case ImportacaoTexto::Internacoes:
        break;
    }
    return {LayoutInternacaoAntiga(), verificaInternacao, gravaInternacao, true};
}

// The lines of the file, or nothing when it cannot be used (the user has been told).
std::optional<QStringList> leArquivo(UserInteraction& user, const QString& caminho)
{
    if (caminho.isEmpty()) {
        user.error(MensagemNenhumArquivo());
        return std::nullopt;
    }
    QFile arquivo(caminho);
    if (!QFileInfo(caminho).isFile()) {
        user.error(QStringLiteral("O arquivo %1 não existe. Escolha o arquivo que deseja importar.")
                       .arg(caminho));
        return std::nullopt;
    }
    if (!arquivo.open(QIODevice::ReadOnly)) {
        user.error(QStringLiteral("Não foi possível abrir o arquivo %1 (%2). Verifique se ele "
                                  "pode ser lido e tente novamente.")
                       .arg(caminho, arquivo.errorString()));
        return std::nullopt;
    }
    // The whole file is read once only to detect UTF-8. It is then closed, and LeLinhas reads it
    // again.
    if (PareceUtf8(arquivo.readAll())) {
        user.error(QStringLiteral("O arquivo %1 está gravado em UTF-8. Os arquivos de importação "
                                  "usam a página de código Windows-1252 (ANSI): grave-o nessa "
                                  "codificação e importe-o novamente.\rNenhum registro importado.")
                       .arg(caminho));
        return std::nullopt;
    }
    arquivo.close();
    QStringList linhas;
    try {
        linhas = remittance::LeLinhas(caminho);
    } catch (const std::runtime_error& erro) {
        user.error(QString::fromStdString(erro.what()));
        return std::nullopt;
    }
    // Blank lines at the end (an editor's last line end) are no records.
    while (!linhas.isEmpty() && Apara(linhas.last()).isEmpty())
        linhas.removeLast();
    return linhas;
}

} // namespace

QString TituloImportacao(ImportacaoTexto tipo)
{
    switch (tipo) {
    case ImportacaoTexto::Pacientes:
        return QStringLiteral("Importar Pacientes");
    case ImportacaoTexto::Consolidados:
        return QStringLiteral("Importa Atendimento Consolidado");
    case ImportacaoTexto::Individualizados:
        return QStringLiteral("Importa Atendimento Individualizado");
    case ImportacaoTexto::Internacoes:
        break;
    }
    return QStringLiteral("Importa Internação");
}

QString StatusImportacao(ImportacaoTexto tipo)
{
    switch (tipo) {
    case ImportacaoTexto::Pacientes:
        return QStringLiteral("     PACIENTES");
    case ImportacaoTexto::Consolidados:
        return QStringLiteral("     ATENDIMENTOS CONSOLIDADOS");
    case ImportacaoTexto::Individualizados:
        return QStringLiteral("     ATENDIMENTOS INDIVIDUALIZADOS");
    case ImportacaoTexto::Internacoes:
        break;
    }
    return QStringLiteral("     INTERNAÇÕES");
}

QString MensagemNenhumArquivo()
{
    return QStringLiteral(
        "Nenhum arquivo selecionando, favor selecionar o arquivo que deseja importar.");
}

QString MensagemNenhumImportado()
{
    return QStringLiteral("Nenhum registro importado, o arquivo deverá ser corrigido.");
}

// For 120 lines: "Processo Concluído", then "Foram Processados = 120" and the success line, each
// on its own line.
QString MensagemConcluido(int linhas)
{
    return QStringLiteral("Processo Concluído \rForam Processados = ") + QString::number(linhas)
           + QStringLiteral("\r") + QStringLiteral("Todos registros inseridos com sucesso.");
}

// The result reports the line count, the error listing and importado, which is true only after a
// commit. Every failure path shows its message here and returns with importado false.
ResultadoImportacaoTexto ImportaTexto(TDataModule1& dados, UserInteraction& user,
                                      ImportacaoTexto tipo, const QString& caminho)
{
    ResultadoImportacaoTexto resultado;
    // The path is trimmed before use, so leading or trailing spaces from a text box do not hide
    // the file.
    const std::optional<QStringList> linhas = leArquivo(user, Apara(caminho));
    if (!linhas)
        return resultado;
    // One long run at a time; stopping it (closing the program, a signal) throws out of the
    // port's progress and the transaction below gives everything back.
    Corrida corrida(QStringLiteral("Importação de ") + QFileInfo(caminho).fileName());
    const Importacao imp = importacao(tipo);
    const int total = int(linhas->size());
    resultado.linhas = total;
    // Progress starts at 0 and moves to i+1 as each line begins, before that line is checked.
    user.progress(0, total);

    // Everything the import writes, and everything its checks read, goes through this one
    // transaction; leaving without a commit (a rejected file, a refused row, anything thrown
    // out of the port) gives it all back.
    db::Transaction transacao(dados.SQLConn);
    // The validator queries through the same connection and transaction, so its lookups also see
    // the rows already inserted.
    TValidaCampos valida(db::Contexto{&dados.SQLConn, &transacao});
    valida.defineUsuario(&user);
    Execucao e(dados, transacao, valida);

    try {
        if (tipo == ImportacaoTexto::Pacientes) {
            try {
                // The establishment code that starts every patient code.
                auto q = e.consulta(QStringLiteral("select COD_TREG from DORV100"), {});
                if (q->next())
                    e.treg = Apara(q->value(0).toString());
            } catch (const db::DbError& erro) {
                throw FalhaLinha{1, false, erro.text()};
            }
        }
        for (int i = 0; i < total; ++i) {
            user.progress(i + 1, total);
            const int numero = i + 1;
            // Each line starts with linhaRejeitada false and a cleared validator, so no state
            // carries over from the line before.
            e.campos = CortaLinha(imp.layout, linhas->at(i));
            e.linhaRejeitada = false;
            limpa(valida);
            try {
                imp.verifica(e);
            } catch (const db::DbError& erro) {
                throw FalhaLinha{numero, false, erro.text()};
            }
            // A rejected line is never written, and arquivoRejeitado stays set, which ensures a
            // rollback at the end.
            if (e.linhaRejeitada) {
                e.arquivoRejeitado = true;
                continue;
            }
            if (e.arquivoRejeitado && !imp.gravaAposRejeicao)
                continue;
            try {
                imp.grava(e);
            } catch (const db::ChaveNaoCriada& erro) {
                throw FalhaLinha{numero, true, erro.text(), true};
            } catch (const db::DbError& erro) {
                throw FalhaLinha{numero, true, erro.text()};
            }
        }
    } catch (const FalhaLinha& falha) {
        // Nothing of the file may stay: give everything back before telling the user.
        try {
            // The rollback comes before the messages so nothing stays pending while the user reads
            // them.
            transacao.rollback();
        } catch (const db::DbError&) {
            // The connection is gone: the server discards the open transaction itself.
        }
        // The blocks gathered up to the failing line are still listed.
        resultado.erros = e.erros;
        if (!e.erros.isEmpty())
            user.listErrors(e.erros);
        // The message names the line and whether it failed while checking or writing, followed by
        // the database's own detail.
        if (!falha.relatada) {
            const QString inicio =
                falha.gravando
                    ? MensagemErro(QStringLiteral("72"))
                          + QStringLiteral("\rO banco de dados recusou o registro da linha %1 do "
                                           "arquivo.")
                                .arg(falha.numero)
                    : QStringLiteral("O banco de dados falhou ao verificar a linha %1 do arquivo.")
                          .arg(falha.numero);
            user.information(inicio + QLatin1Char('\r') + MensagemNenhumImportado()
                             + QStringLiteral("\r\rDetalhe: ") + falha.causa);
        } else {
            user.information(MensagemNenhumImportado());
        }
        return resultado;
    }

    resultado.erros = e.erros;
    // Any rejected line discards the whole file: rollback, listing, then the no-import message.
    if (e.arquivoRejeitado) {
        transacao.rollback();
        user.listErrors(e.erros);
        user.information(MensagemNenhumImportado());
        return resultado;
    }
    try {
        // A refused commit imports nothing.
        transacao.commit();
    } catch (const db::DbError& erro) {
        user.information(QStringLiteral("Não foi possível gravar o arquivo no banco de dados.\r")
                         + MensagemNenhumImportado() + QStringLiteral("\r\rDetalhe: ")
                         + erro.text());
        return resultado;
    }
    // Set only after the commit, so the caller sees true only when every line is stored.
    resultado.importado = true;
    user.information(MensagemConcluido(total));
    return resultado;
}

} // namespace interchange
