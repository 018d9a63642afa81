#pragma once

#include "db/Transaction.h"
#include "validation/TabelasReferencia.h"
#include "validation/TextoNormalizado.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class UserInteraction;

namespace db {
class Conexao;
class Query;
} // namespace db

// Mode texts of the rules, compared exactly (letter case included).
inline const QString MODO_ORV01 = QStringLiteral("ORV01");           // individual attendance
inline const QString MODO_ORV01CONS = QStringLiteral("ORV01CONS");   // consolidated attendance
inline const QString MODO_CARGABANCO = QStringLiteral("CARGABANCO"); // manager edition

// The six delivery procedures.
bool ProcedimentoDeParto(const QString& proc);
// The discharge reasons that are deaths (41, 42, 43, 65, 66, 67): only they take a death
// certificate.
bool MotivoDeObito(const QString& codigo);

// The key of the stored attendance rows that the attendance being checked replaces (a
// remittance line replaces the rows with its key): those rows are not overlaps.
struct ChaveAtendimento
{
    QString Pront;
    QString Proc;
    QString FonteRemu;
    QDate DtInt;
    QDate DtSai;
};

// StatusErro values.
inline const QString STATUS_FALHOU = QStringLiteral("True");
inline const QString STATUS_PASSOU = QStringLiteral("False");

// The validation record: one text property per field of a patient and an attendance, and
// the rules over them. Assign what a rule reads, call it, then read StatusErro ("True":
// failed) and Erro. Rules never write to the database; they read it through the context
// given at construction: the application's connection in auto-commit, or an import's
// open transaction so that they see the rows the import has already written.
class TValidaCampos
{
public:
    // A record without database access: rules that read tables throw db::DbError.
    TValidaCampos();
    explicit TValidaCampos(db::Conexao& conexao);
    explicit TValidaCampos(const db::Contexto& contexto);
    ~TValidaCampos();
    TValidaCampos(const TValidaCampos&) = delete;
    TValidaCampos& operator=(const TValidaCampos&) = delete;

    const db::Contexto& contexto() const { return m_contexto; }
    // Where a failed opening of the adhesion table is reported (catalogue 57); without
    // one the failure is thrown as db::DbError.
    void defineUsuario(UserInteraction* usuario) { m_usuario = usuario; }
    void defineContexto(const db::Contexto& contexto);

    // A run (an export, a validation-only run, an import) reads each reference table the
    // rules consult once, when first needed, and answers from memory until it ends; outside
    // a run every question goes to the database. The patients, attendances and consolidated
    // rows are always read from the database, so an import's checks see what it has already
    // written. IniciaCorrida returns false when a run was already open.
    bool IniciaCorrida();
    void EncerraCorrida();
    bool EmCorrida() const { return m_tabelas != nullptr; }

    // A diagnosis's AGRAVO and DESCR in DKPL150 (empty texts for NULL); none when the code
    // is not in the table.
    struct Diagnostico
    {
        QString agravo;
        QString descricao;
    };
    std::optional<Diagnostico> LeDiagnostico(const QString& cid);

    QString Nome;
    QString TREG;
    QString VERSAO;
    QString Logradoro;
    TextoNormalizado Numero{&normalizaNumero}; // blanks removed, empty becomes "0"
    QString Complemento;
    QString CodigoMunic;
    QString Uf;
    QString Cep;
    QString DtNasc; // ddmmyyyy
    QString Sexo;
    QString Kav;
    QString Proc;
    QString DiagPri;
    QString DiagSec;
    QString DtInt; // ddmmyyyy
    QString DtSai; // ddmmyyyy, empty or "30121899" for no date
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
    TextoNormalizado DiasUti{&normalizaLargura1};    // trimmed, empty becomes "0"
    TextoNormalizado Quantidade{&normalizaLargura1}; // trimmed, empty becomes "0"
    QString Pront;
    QString Compt; // MMYYYY
    QString Modalidade;
    QString DescModalidade;
    QString GuiaVonn;
    QString Id_Internacao; // of the DORV300 row being checked; empty for a new one
    QString Linha;         // the last line given to CarregaLinha
    QString Erro;
    QString StatusErro = STATUS_PASSOU;
    QString StatusAlta = QStringLiteral("0");

    // Record type of the remittance line being checked ("4": ambulatory); set by the
    // remittance import only.
    const QString& TipoLinha() const { return m_tipoLinha; }
    void defineTipoLinha(const QString& tipo) { m_tipoLinha = tipo; }

    void RegistraErro(const QString& mensagem);

    // Single-field rules.
    void ValidaNome();
    void ValidaLogradoro();
    void ValidaPront(const QString& modo);
    void ValidaCep();    // throws ErroConversao when Cep is not a whole number
    void ValidaDtNasc(); // throws ErroConversao when DtNasc is not a real date
    void ValidaSexo();
    void ValidaCnpjOps();
    void ValidaCompt();
    void ValidaComptCons(const QString& modo);
    void ValidaKav();
    void ValidaGuiaVonn(); // throws ErroConversao for a non-numeric Compt and no guide
    void ValidaQuantidade();
    void ValidaQuantModalidade();
    void ValidaDtInt();
    void ValidaDiasUti();
    void ValidaCodBen();

    // Rules that consult tables and other attendances. `sexo`: the patient's sex; empty
    // reads it from the patient register by Pront.
    void ValidaCodigoMunic(const QString& modo);
    void ValidaProc(const QString& sexo, const QString& modo);
    void ValidaDescProc(const QString& modo);
    void ValidaDiagPri(const QString& sexo, const QString& modo); // only "ORV01" touches
    void ValidaDiagSec(const QString& sexo, const QString& modo); // the status
    void ValidaFonteRemu(const QString& modo);
    void ValidaRegRso(const QString& modo);
    void ValidaTipoAlta(const QString& modo);
    void ValidaDocObito();
    void ValidaNumNasc(); // throws ErroConversao when NumNasc is not a number
    // Overlaps with the patient's stored attendances; rows with the key `substitui` do
    // not count (a remittance line replacing them). Once the searches begin, a date that
    // does not convert ends the rule as a pass; a database failure is thrown.
    void ValidaDtSai(const QString& modo,
                     const std::optional<ChaveAtendimento>& substitui = std::nullopt);
    void ValidaModalidade(const QString& modo); // only "ORV01" touches the status
    bool ProcSemRegistro(const QString& codigo);
    bool ExisteConsolidado();

    // "01" <-> "AMBULATORIAL", "02" <-> "INTERNACAO"; empty for anything else.
    static QString DescricaoModalidade(const QString& codigo, const QString& texto);

    // Fills the properties from a remittance detail line without its first character.
    // Throws ErroConversao when the version or the quantity is not a whole number.
    void CarregaLinha(const QString& linha, const QString& versao, const QString& tipoRegistro);

    // How Numero, and DiasUti and Quantidade, normalise a value assigned to them.
    static QString normalizaNumero(const QString& valor);
    static QString normalizaLargura1(const QString& valor);

private:
    void reinicia() { StatusErro = STATUS_PASSOU; }
    void falha(const char* codigo);
    using Parametros = std::initializer_list<std::pair<const char*, QVariant>>;
    // The statement with its parameters bound, not yet run; consulta() also runs it.
    std::unique_ptr<db::Query> prepara(const QString& sql, Parametros parametros);
    std::unique_ptr<db::Query> consulta(const QString& sql, Parametros parametros);
    // A diagnosis code must be in DKPL150 and allowed for the patient's sex.
    void verificaCid(const QString& cid, const QString& sexo, const char* naoEncontrado,
                     const char* incompativelSexo);
    bool existe(const QString& sql, Parametros parametros);
    // The run's table when `valor` can be answered from memory; null outside a run or for
    // a value only the database can compare.
    const IndiceReferencia* emMemoria(TabelasReferencia::Tabela tabela, const QString& valor);
    // The first row of a reference table for `valor`, from memory, or by `sql` (one
    // parameter) reading `colunas` by name: the columns the index keeps, in its order.
    std::optional<IndiceReferencia::Linha>
    primeiraLinha(TabelasReferencia::Tabela tabela, const QString& valor, const QString& sql,
                  const char* parametro, std::initializer_list<const char*> colunas);
    QString sexoPaciente(const QString& sexo);
    bool temAdesao(const QString& regra);
    void validaDtSaiNoBanco(const std::optional<ChaveAtendimento>& substitui);

    db::Contexto m_contexto;
    std::unique_ptr<TabelasReferencia> m_tabelas; // the open run's; null outside a run
    QString m_tipoLinha;
    UserInteraction* m_usuario = nullptr;
};

// Keeps a run of the validation record open for the length of a scope; one already open
// is left to whoever opened it.
class CorridaValidacao
{
public:
    explicit CorridaValidacao(TValidaCampos& valida)
        : m_valida(valida)
        , m_abriu(valida.IniciaCorrida())
    {}
    ~CorridaValidacao()
    {
        if (m_abriu)
            m_valida.EncerraCorrida();
    }
    CorridaValidacao(const CorridaValidacao&) = delete;
    CorridaValidacao& operator=(const CorridaValidacao&) = delete;

private:
    TValidaCampos& m_valida;
    bool m_abriu;
};
