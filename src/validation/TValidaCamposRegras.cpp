// The rules of the validation record that consult reference tables, the patient register
// and the attendances already stored.

#include "validation/TValidaCampos.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "base/UserInteraction.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"

#include <QDateTime>
#include <QStringList>

namespace {

// Shared by ValidaProc and ValidaDescProc, which read SEXO and ERPS from the row in that order.
const QString SELECT_PROCEDIMENTO = QStringLiteral("Select * from DKPL050 Where Codigo = :proc");
// Shared by LeDiagnostico and verificaCid, which read RESTRSEXO, AGRAVO and DESCR from the row in
// that order.
const QString SELECT_CID = QStringLiteral("Select * from DKPL150 Where Cid10 = :cid");

// Joins the parts with newlines into one statement text.
QString linhas(std::initializer_list<QString> partes)
{
    return QStringList(partes).join(QLatin1Char('\n'));
}

// Only M against F and F against M conflict; "I", an empty text or any other value never conflicts
// with any restriction.
bool incompativel(const QString& paciente, const QString& restricao)
{
    return (paciente == QLatin1String("M") && restricao == QLatin1String("F"))
           || (paciente == QLatin1String("F") && restricao == QLatin1String("M"));
}

// The first character of a text column; NULL gives an empty text, which never conflicts in
// incompativel.
QString primeiro(const QVariant& valor)
{
    return valor.isNull() ? QString() : valor.toString().left(1);
}

// NULL gives an invalid QDate, which never equals a valid date in the comparisons below.
QDate dataDe(const QVariant& valor)
{
    return valor.isNull() ? QDate() : valor.toDateTime().date();
}

// Exact comparison, letter case and blanks included: " 1" is not "1".
bool umDe(const QString& valor, std::initializer_list<const char*> opcoes)
{
    for (const char* o : opcoes) {
        if (valor == QLatin1String(o))
            return true;
    }
    return false;
}

// A date of the record that a rule could not convert: the overlap searches end there
// without an error.
struct DataInconvertivel
{
};

// Turns a conversion failure into DataInconvertivel, so ValidaDtSai can end as a pass on a bad
// date while database errors still reach its caller.
QDate converte(const QString& ddmmyyyy)
{
    try {
        return DataDeTexto(ddmmyyyy);
    } catch (const ErroConversao&) {
        throw DataInconvertivel();
    }
}

} // namespace

using Tabela = TabelasReferencia::Tabela;

// Memory answers only with an open run, a connection in the context, and a value ChaveEmMemoria
// accepts; a null result sends the caller to its SQL.
const IndiceReferencia* TValidaCampos::emMemoria(Tabela tabela, const QString& valor)
{
    if (!m_tabelas || !m_contexto.conexao || !ChaveEmMemoria(valor))
        return nullptr;
    return &m_tabelas->indice(tabela);
}

// Either path gives the same row shape: the memory index keeps the columns in the order that
// colunas names them for the SQL. An empty colunas gives an empty row, which callers use only to
// test existence.
std::optional<IndiceReferencia::Linha>
TValidaCampos::primeiraLinha(Tabela tabela, const QString& valor, const QString& sql,
                             const char* parametro, std::initializer_list<const char*> colunas)
{
    if (const IndiceReferencia* i = emMemoria(tabela, valor)) {
        const QList<IndiceReferencia::Linha>& linhas = i->linhas(valor);
        if (linhas.isEmpty())
            return std::nullopt;
        return linhas.first();
    }
    auto q = consulta(sql, {{parametro, valor}});
    if (!q->next())
        return std::nullopt;
    IndiceReferencia::Linha linha;
    for (const char* c : colunas)
        linha.append(q->value(QLatin1String(c)));
    return linha;
}

// In the row, position 0 is RESTRSEXO, 1 is AGRAVO and 2 is DESCR, as named in the column list.
std::optional<TValidaCampos::Diagnostico> TValidaCampos::LeDiagnostico(const QString& cid)
{
    const auto linha = primeiraLinha(Tabela::Diagnosticos, cid, SELECT_CID, "cid",
                                     {"RESTRSEXO", "AGRAVO", "DESCR"});
    if (!linha)
        return std::nullopt;
    return Diagnostico{linha->at(1).toString(), linha->at(2).toString()};
}

bool ProcedimentoDeParto(const QString& proc)
{
    return umDe(
        proc, {"0310010039", "0310010047", "0310010055", "0411010026", "0411010034", "0411010042"});
}

bool MotivoDeObito(const QString& codigo)
{
    return umDe(codigo, {"41", "42", "43", "65", "66", "67"});
}

QString TValidaCampos::sexoPaciente(const QString& sexo)
{
    // A given sex is cut to its first character: "Feminino" is read as "F".
    if (!sexo.isEmpty())
        return sexo.left(1);
    // Without a given sex, the patient's register row by Pront is read; no row, or a NULL SEXO,
    // gives an empty text, which never conflicts.
    auto q =
        consulta(QStringLiteral("Select * from DORV200 Where Pront = :pront"), {{"pront", Pront}});
    return q->next() ? primeiro(q->value(QStringLiteral("SEXO"))) : QString();
}

void TValidaCampos::ValidaCodigoMunic(const QString& modo)
{
    reinicia();
    // Only ORV01 checks the municipality; in every other mode the rule passes.
    if (modo == MODO_ORV01
        && !primeiraLinha(Tabela::Municipios, CodigoMunic,
                          QStringLiteral("Select * from DORV400 Where MN_IBGE = :munic"), "munic",
                          {}))
        falha("04");
}

void TValidaCampos::ValidaProc(const QString& sexo, const QString& modo)
{
    reinicia();
    // A substring test, so both ORV01 and ORV01CONS go on; any mode without that text passes at
    // once.
    if (!modo.contains(MODO_ORV01))
        return;
    const auto procedimento =
        primeiraLinha(Tabela::Procedimentos, Proc, SELECT_PROCEDIMENTO, "proc", {"SEXO", "ERPS"});
    if (!procedimento) {
        falha("27");
        return;
    }
    // A consolidated attendance needs register "01" for the procedure in TB_REGISTRO, and its sex
    // is never checked.
    if (modo == MODO_ORV01CONS) {
        const IndiceReferencia* registros = emMemoria(Tabela::Registros, Proc);
        if (registros ? !registros->temValor(Proc, {"01"})
                      : !existe(QStringLiteral("Select * from TB_REGISTRO Where Co_Registro = "
                                               "'01' and    Co_Procedimento = :proc"),
                                {{"proc", Proc}}))
            falha("77");
        return;
    }
    // The sex query runs only here, after the procedure was found, so a missing procedure never
    // reads the patient register.
    if (modo == MODO_ORV01 && incompativel(sexoPaciente(sexo), primeiro(procedimento->at(0))))
        falha("47");
}

void TValidaCampos::ValidaDescProc(const QString& modo)
{
    reinicia();
    if (modo != MODO_ORV01)
        return;
    const auto procedimento =
        primeiraLinha(Tabela::Procedimentos, Proc, SELECT_PROCEDIMENTO, "proc", {"SEXO", "ERPS"});
    if (!procedimento) {
        falha("27");
        return;
    }
    // An ERPS of "N", blanks trimmed, makes the description mandatory; any other value or NULL
    // lets it be blank.
    if (Apara(procedimento->at(1).toString()) == QLatin1String("N")
        && RemoveEspacos(DescProc).isEmpty())
        falha("29");
}

void TValidaCampos::ValidaDiagPri(const QString& sexo, const QString& modo)
{
    // Other modes return before reinicia, leaving StatusErro as the previous rule set it.
    if (modo != MODO_ORV01)
        return;
    reinicia();
    qsizetype vinculos = 0;
    // The number of CID rows linked to the procedure, from memory or by counting the rows of the
    // query.
    if (const IndiceReferencia* i = emMemoria(Tabela::VinculosCid, Proc)) {
        vinculos = i->linhas(Proc).size();
    } else {
        auto q = consulta(QStringLiteral("Select * from TB_RL_CID Where co_procedimento = :proc"),
                          {{"proc", Proc}});
        while (q->next())
            ++vinculos;
    }
    // The diagnosis may be blank for procedures whose code starts with "02" or "0301", or that
    // have no linked CID; a diagnosis that is filled is still verified.
    const bool opcional = Proc.startsWith(QLatin1String("02"))
                          || Proc.startsWith(QLatin1String("0301")) || vinculos == 0;
    if (opcional && RemoveEspacos(DiagPri).isEmpty())
        return;
    verificaCid(DiagPri, sexo, "30", "31");
}

void TValidaCampos::ValidaDiagSec(const QString& sexo, const QString& modo)
{
    if (modo != MODO_ORV01)
        return;
    reinicia();
    // A blank secondary diagnosis passes; a filled one must exist and suit the patient's sex.
    if (RemoveEspacos(DiagSec).isEmpty())
        return;
    verificaCid(DiagSec, sexo, "32", "33");
}

void TValidaCampos::verificaCid(const QString& cid, const QString& sexo, const char* naoEncontrado,
                                const char* incompativelSexo)
{
    const auto diagnostico = primeiraLinha(Tabela::Diagnosticos, cid, SELECT_CID, "cid",
                                           {"RESTRSEXO", "AGRAVO", "DESCR"});
    // The sex is read only when the code was found, so a missing code never reads the patient
    // register.
    if (!diagnostico) {
        falha(naoEncontrado);
        return;
    }
    if (incompativel(sexoPaciente(sexo), primeiro(diagnostico->at(0))))
        falha(incompativelSexo);
}

bool TValidaCampos::temAdesao(const QString& regra)
{
    // In a run both answers are kept once read; a table that cannot be read is tried (and
    // reported) again at every question.
    if (m_tabelas) {
        // Inside a run, a rule already answered, true or false, is returned without querying.
        if (const auto it = m_tabelas->adesoes.constFind(regra); it != m_tabelas->adesoes.cend())
            return *it;
    }
    QString treg;
    // The TREG is read once per run; an empty DORV100 leaves it empty, and the LIKE below then
    // tests an empty pattern.
    if (m_tabelas && m_tabelas->treg) {
        treg = *m_tabelas->treg;
    } else {
        auto q = consulta(QStringLiteral("select COD_TREG from DORV100"), {});
        treg = q->next() ? q->value(0).toString() : QString();
        if (m_tabelas)
            m_tabelas->treg = treg;
    }
    try {
        // LIKE compares both values, so any wildcard characters they contain act as patterns.
        const bool tem = existe(QStringLiteral("select  NU_TREG, CO_REGRA, CMPT_INICIAL, "
                                               "CMPT_FINAL from TB_PROJ_SAUDE\nWhere NU_TREG Like "
                                               ":treg and CO_REGRA like :valor"),
                                {{"treg", treg}, {"valor", regra}});
        if (m_tabelas)
            m_tabelas->adesoes.insert(regra, tem);
        return tem;
    } catch (const db::DbError& e) {
        // With no UserInteraction the failure becomes a db::DbError whose text is message 57, ": "
        // and the database text.
        if (!m_usuario)
            throw db::DbError(MensagemErro(QStringLiteral("57")) + QStringLiteral(": ") + e.text());
        m_usuario->information(MensagemErro(QStringLiteral("57")));
        return false; // the adhesion table stays closed, that is empty
    }
}

void TValidaCampos::ValidaFonteRemu(const QString& modo)
{
    reinicia();
    if (modo == MODO_ORV01CONS) {
        // A consolidated attendance before 07/2012 with no source passes: "062012" gives "201206",
        // which sorts before "201207" as text.
        if (Compt.mid(2, 4) + Compt.left(2) < QLatin1String("201207") && FonteRemu.isEmpty())
            return;
    } else if (modo != MODO_ORV01) {
        return;
    }
    // Every mode that reaches here needs the source in DORV600, or fails 35.
    if (!primeiraLinha(Tabela::Fontes, FonteRemu,
                       QStringLiteral("Select * from DORV600 Where Cod_Fonte = :fonte"), "fonte",
                       {})) {
        falha("35");
        return;
    }
    // Sources "10" and "11" also need the establishment's adhesion to rule "0914" or "0915"; these
    // checks come before the operator data and apply in both modes.
    if (FonteRemu == QLatin1String("10") && !temAdesao(QStringLiteral("0914"))) {
        falha("99");
        return;
    }
    if (FonteRemu == QLatin1String("11") && !temAdesao(QStringLiteral("0915"))) {
        falha("37");
        return;
    }
    // A consolidated attendance stops here; the operator fields are checked only for ORV01.
    if (modo == MODO_ORV01CONS)
        return;
    const bool cnpjVazio = RemoveEspacos(CnpjOps).isEmpty();
    const bool rsoVazio = RemoveEspacos(RegRso).isEmpty();
    // The order decides the message: a source other than 1, 6 and 9 must have CNPJ, RSO and
    // beneficiary all blank (36); 6 and 9 need a CNPJ (10); 1 needs an RSO or a CNPJ (11).
    if (!umDe(FonteRemu, {"1", "6", "9"})
        && (!cnpjVazio || !rsoVazio || !RemoveEspacos(CodBen).isEmpty()))
        falha("36");
    else if (umDe(FonteRemu, {"6", "9"}) && cnpjVazio)
        falha("10");
    else if (FonteRemu == QLatin1String("1") && rsoVazio && cnpjVazio)
        falha("11");
}

void TValidaCampos::ValidaRegRso(const QString& modo)
{
    reinicia();
    const QString selectOperadora = QStringLiteral("Select * from DORV900 Where CO_OPERADO = :rso");
    if (modo == MODO_ORV01CONS) {
        // Consolidated, source "1": the RSO must be in DORV900 (12); any other source with any
        // RegRso text, blanks included, fails 36.
        if (FonteRemu == QLatin1String("1")) {
            if (!primeiraLinha(Tabela::OperadorasRegistro, RegRso, selectOperadora, "rso", {}))
                falha("12");
        } else if (!RegRso.isEmpty()) {
            falha("36");
        }
        return;
    }
    if (modo != MODO_ORV01 || FonteRemu != QLatin1String("1"))
        return;
    const int classeRso = ClassificaTexto(RegRso);
    const int classeCnpj = ClassificaTexto(CnpjOps);
    // For ORV01 with source "1", classes 2 and 3 of either field fail before any lookup.
    if (classeRso == 2 || classeRso == 3 || classeCnpj == 2 || classeCnpj == 3) {
        falha("11");
        return;
    }
    const bool cnpjVazio = RemoveEspacos(CnpjOps).isEmpty();
    const bool rsoVazio = RemoveEspacos(RegRso).isEmpty();
    if (cnpjVazio && rsoVazio) {
        falha("11");
        return;
    }
    // The RSO is looked up as it stands, so a blank RSO is searched too; the branches below use
    // that result.
    const bool achou =
        primeiraLinha(Tabela::OperadorasRegistro, RegRso, selectOperadora, "rso", {}).has_value();
    if (!achou && cnpjVazio) {
        falha("12");
        return;
    }
    if (!achou && !rsoVazio) {
        // An RSO that was given but not found fails with message 11, a colon and the RSO, for
        // example "...igual a 1:123456".
        RegistraErro(MensagemErro(QStringLiteral("11")) + QLatin1Char(':') + RegRso);
        return;
    }
    // Reached with the RSO found, or with a blank RSO beside a CNPJ: in that second case the CNPJ
    // must be in DORV900.
    if (!cnpjVazio && rsoVazio
        && !primeiraLinha(Tabela::OperadorasCnpj, CnpjOps,
                          QStringLiteral("Select * from DORV900 Where nu_Cnpj = :cnpj"), "cnpj",
                          {}))
        falha("11");
}

void TValidaCampos::ValidaTipoAlta(const QString& modo)
{
    reinicia();
    if (modo != MODO_ORV01)
        return;
    // DtSai is ddmmyyyy, so this is yyyymm: "15032020" gives "202003".
    const QString mes = DtSai.mid(4, 4) + DtSai.mid(2, 2);
    bool vigente = false;
    // Memory is used only when both the month and the discharge code suit ChaveEmMemoria; the
    // index row's first value takes the place that dt_cmpt_fim has in the SQL, and NULL never
    // counts.
    if (const IndiceReferencia* motivos =
            ChaveEmMemoria(mes) ? emMemoria(Tabela::MotivosAlta, TipoAlta) : nullptr) {
        for (const IndiceReferencia::Linha& l : motivos->linhas(TipoAlta))
            vigente = vigente
                      || (!l.first().isNull() && ComparaComoBanco(l.first().toString(), mes) >= 0);
    } else {
        vigente = existe(QStringLiteral("Select * from DORV700 Where COD_ALTA = :alta\n and "
                                        "dt_cmpt_fim >= :cmpt"),
                         {{"alta", TipoAlta}, {"cmpt", mes}});
    }
    if (!vigente) {
        falha("13");
        return;
    }
    // Only code "18" is accepted on an ambulatory line of type "4".
    if (TipoLinha() == QLatin1String("4") && TipoAlta != QLatin1String("18")) {
        falha("91");
        return;
    }
    const qint64 alta = ConverteInteiro(TipoAlta);
    const bool parto = ProcedimentoDeParto(Proc);
    const bool altaDeParto = alta >= 61 && alta <= 67;
    // From 10/2010: code 19 needs procedure 0303170093 (76), and a code from 61 to 67 and a
    // delivery procedure must go together (75): code 62 with a non-delivery procedure fails.
    if (ConverteInteiro(mes) >= 201010) {
        if (alta == 19 && Proc != QLatin1String("0303170093"))
            falha("76");
        else if ((altaDeParto && !parto) || (parto && !altaDeParto))
            falha("75");
    } else {
        // Before 10/2010: codes 13 and 17 need a delivery procedure (75), and codes 19, 32 and 61
        // to 67 fail 13.
        if ((alta == 13 || alta == 17) && !parto)
            falha("75");
        else if (umDe(TipoAlta, {"19", "32"}) || altaDeParto)
            falha("13");
    }
}

void TValidaCampos::ValidaDocObito()
{
    reinicia();
    // Code 41 needs a document of class 5; any other code with a filled document needs a death
    // reason, so "18" with a document fails 14.
    if (TipoAlta == QLatin1String("41") && ClassificaTexto(DocObito) != 5)
        falha("15");
    else if (!RemoveEspacos(DocObito).isEmpty() && !MotivoDeObito(TipoAlta))
        falha("14");
}

void TValidaCampos::ValidaNumNasc()
{
    reinicia();
    // An empty count is padded to "0" before conversion; a text that is not a number throws
    // ErroConversao.
    const qint64 n = ConverteInteiro(CompletaZeros(NumNasc, 1));
    if (ProcedimentoDeParto(Proc) && n <= 0) {
        falha("41");
        return;
    }
    // Codes 63 and 64, and counts outside 1 to 5, skip the documents; a delivery with no births
    // failed above.
    if (umDe(TipoAlta, {"63", "64"}) || n < 1 || n > 5)
        return;
    const QString* documentos[] = {&DocDN1, &DocDN2, &DocDN3, &DocDN4, &DocDN5};
    for (int i = 0; i < n; ++i) {
        if (ClassificaTexto(*documentos[i]) != 5) {
            // The message follows the count, not the document that failed: with n = 3 any failing
            // document gives code 44, "Doc.Nasc.(1) ao (3) obrigatórios".
            RegistraErro(MensagemErro(QStringLiteral("%1").arg(41 + n)));
            return;
        }
    }
}

void TValidaCampos::ValidaDtSai(const QString& modo,
                                const std::optional<ChaveAtendimento>& substitui)
{
    reinicia();
    // DtSai is reduced to its digits in place before any check, so later rules read the cleaned
    // text.
    DtSai = ExtraiDigitos(DtSai);
    if (RemoveEspacos(DtSai).isEmpty()) {
        falha("22");
        return;
    }
    // A type "4" line needs the discharge text equal to the admission text; DtInt is compared as
    // it stands.
    if (TipoLinha() == QLatin1String("4") && DtSai != DtInt) {
        falha("92");
        return;
    }
    // Only ORV01 searches stored attendances; other modes pass after the two checks above.
    if (modo != MODO_ORV01)
        return;
    // From here on a date that does not convert ends the rule with the status it has, a
    // pass: the date rules of the admission and the discharge report it. A search the
    // database refuses is not a pass: the overlap was never checked, so it goes to the
    // caller like any other database failure.
    try {
        validaDtSaiNoBanco(substitui);
    } catch (const DataInconvertivel&) {
        return;
    }
}

void TValidaCampos::validaDtSaiNoBanco(const std::optional<ChaveAtendimento>& substitui)
{
    // With an id, the record's own DORV300 row is left out of the first two searches; the id is
    // bound only then, since only then does the statement name it.
    const QString id = Apara(Id_Internacao);
    const QString semProprio =
        id.isEmpty() ? QString() : QStringLiteral("\n and id_internacao <> :id");
    // A stored row is skipped only when all five key values match; with no key no row is skipped.
    auto substituida = [&](const db::Query& q) {
        return substitui && q.value(QStringLiteral("PRONT")).toString() == substitui->Pront
               && q.value(QStringLiteral("PROC_REA")).toString() == substitui->Proc
               && q.value(QStringLiteral("FONTE_REMU")).toString() == substitui->FonteRemu
               && dataDe(q.value(QStringLiteral("DT_INT"))) == substitui->DtInt
               && dataDe(q.value(QStringLiteral("DT_SAI"))) == substitui->DtSai;
    };
    auto abre = [&](const QString& sql, Parametros comuns) {
        auto q = prepara(sql, comuns);
        if (!id.isEmpty())
            q->bind(QStringLiteral("id"), id);
        q->exec();
        return q;
    };

    std::optional<QDate> entrada;
    std::optional<QDate> saida;
    // Dates are converted on first use only: in the ambulatory branch a bad DtInt matters only if
    // a stored row is found.
    auto dataEntrada = [&] {
        if (!entrada)
            entrada = converte(DtInt);
        return *entrada;
    };
    auto dataSaida = [&] {
        if (!saida)
            saida = converte(DtSai);
        return *saida;
    };

    // Modality "01" with characters 7 to 9 of the procedure not "000" takes the ambulatory search;
    // everything else takes the internment searches.
    if (Modalidade == QLatin1String("01") && Proc.mid(6, 3) != QLatin1String("000")) {
        auto q = abre(linhas({QStringLiteral(" Select * from DORV300  Where Pront    =  :pront"
                                             "   and proc_rea =  :proc"
                                             "   and FONTE_REMU =  :fonte"
                                             "   and co_modalidade = '01' ")
                                  + semProprio,
                              QStringLiteral(" Order By dt_Int, dt_Sai")}),
                      {{"pront", Pront}, {"proc", Proc}, {"fonte", FonteRemu}});
        while (q->next()) {
            if (substituida(*q))
                continue;
            // The same patient, procedure, source and modality "01" on the same admission day
            // fails 89.
            if (dataDe(q->value(QStringLiteral("DT_INT"))) == dataEntrada()) {
                falha("89");
                return;
            }
        }
    } else {
        {
            auto q = abre(linhas({QStringLiteral(" Select * from DORV300  Where dt_sai Is Not "
                                                 "Null    and Pront = :pront"
                                                 "   and co_modalidade = '02' ")
                                      + semProprio,
                                  QStringLiteral(" Order By Dt_Int, dt_Sai ")}),
                          {{"pront", Pront}});
            while (q->next()) {
                if (substituida(*q))
                    continue;
                // A stored internment with the same admission and discharge dates fails 23 at
                // once.
                if (dataDe(q->value(QStringLiteral("DT_INT"))) == dataEntrada()
                    && dataDe(q->value(QStringLiteral("DT_SAI"))) == dataSaida()) {
                    falha("23");
                    return;
                }
            }
        }
        // The record's own stored row is not excluded here: it is recognised below by its
        // unchanged dates.
        // The patient's rows are found by the chart number's index; "dt_sai + 0" keeps the
        // discharge dates compared row by row instead of ranged over their index, which
        // would go through every later discharge of the table for each record.
        const QDate d1 = dataEntrada();
        const QDate d2 = dataSaida();
        // A row overlaps when d1 < dt_sai and dt_int < d2, or when both dates are equal. Stored
        // 10–20 against a new 15–25 overlaps; stored 10–15 against 15–20 does not, because 15 < 15
        // is false.
        auto q =
            consulta(linhas({QStringLiteral(" select * from dorv300"),
                             QStringLiteral(" where (pront = :pront and "),
                             QStringLiteral(" (:d1 < dt_Sai + 0 and dt_sai + 0 >:d1 and dt_int < "
                                            ":d2 or :d1 = dt_int And :d2 = dt_sai + 0))    and "
                                            "co_modalidade = '02'  Order by Dt_int, Dt_sai ")}),
                     {{"pront", Pront}, {"d1", d1}, {"d2", d2}});
        int sobrepostas = 0;
        bool mesmasDatas = false;
        while (q->next()) {
            if (substituida(*q))
                continue;
            ++sobrepostas;
            // Only the last counted row sets this, which is enough because it is used only when
            // one row was counted.
            mesmasDatas = dataDe(q->value(QStringLiteral("DT_INT"))) == d1
                          && dataDe(q->value(QStringLiteral("DT_SAI"))) == d2;
        }
        // Exactly one row with the same dates is taken as the record's own stored row, so the rule
        // moves on to the order checks.
        if (sobrepostas == 1 && mesmasDatas)
            return;
        if (sobrepostas > 0) {
            falha("23");
            return;
        }
    }
    // Reached only with no overlap found; both checks compare yyyyMMdd texts, with no conversion.
    if (TextoAnoMesDia(DtSai) < TextoAnoMesDia(DtInt))
        falha("24");
    else if (TextoAnoMesDia(DtSai) > Relogio::hoje().toString(QStringLiteral("yyyyMMdd")))
        falha("25");
}

void TValidaCampos::ValidaModalidade(const QString& modo)
{
    // Other modes return before reinicia, leaving StatusErro as the previous rule set it.
    if (modo != MODO_ORV01)
        return;
    reinicia();
    if (Apara(DescModalidade).isEmpty()) {
        falha("85");
        return;
    }
    // The code must be exactly "01" or "02"; " 01" fails 86 although its trimmed text is not
    // empty.
    if (Apara(Modalidade).isEmpty() || !umDe(Modalidade, {"01", "02"})) {
        falha("86");
        return;
    }
    // A procedure with no TB_REGISTRO row needs only its modality code in tb_ds_modalidade; the
    // others need a linked modality of the group: "01" accepts 01, 05 and 06, "02" accepts 02, 03,
    // 04 and 06.
    const bool semRegistro = ProcSemRegistro(Proc);
    bool existeModalidade = false;
    if (semRegistro) {
        existeModalidade =
            primeiraLinha(Tabela::DescricoesModalidade, Modalidade,
                          QStringLiteral(" select co_modalidade from tb_ds_modalidade  where "
                                         "co_modalidade = :modalidade"),
                          "modalidade", {})
                .has_value();
    } else if (const IndiceReferencia* modalidades = emMemoria(Tabela::Modalidades, Proc)) {
        existeModalidade = Modalidade == QLatin1String("01")
                               ? modalidades->temValor(Proc, {"01", "05", "06"})
                               : modalidades->temValor(Proc, {"02", "03", "04", "06"});
    } else {
        const QString grupo =
            Modalidade == QLatin1String("01")
                ? QStringLiteral("   and co_modalidade in ('01', '05', '06') ")
                : QStringLiteral("   and co_modalidade in ('02', '03', '04', '06') ");
        existeModalidade = existe(QStringLiteral(" select co_modalidade from tb_modalidade  where "
                                                 "co_procedimento = :proc")
                                      + grupo,
                                  {{"proc", Proc}});
    }
    if (!existeModalidade) {
        falha("87");
        return;
    }
    // A procedure without registers skips the register checks below.
    if (semRegistro)
        return;
    const IndiceReferencia* registros = emMemoria(Tabela::Registros, Proc);
    // Modality "01" needs register 02 or 06 for the procedure (94); modality "02" needs register
    // 03 (93).
    if (Modalidade == QLatin1String("01")) {
        if (registros ? !registros->temValor(Proc, {"02", "06"})
                      : !existe(QStringLiteral(" select co_registro from tb_registro  where "
                                               "co_procedimento = :proc and co_registro in "
                                               "('02', '06') "),
                                {{"proc", Proc}}))
            falha("94");
    } else if (registros ? !registros->temValor(Proc, {"03"})
                         : !existe(QStringLiteral(" select co_registro from tb_registro  where "
                                                  "co_procedimento = :proc and co_registro in "
                                                  "('03') "),
                                   {{"proc", Proc}})) {
        falha("93");
    }
}

bool TValidaCampos::ProcSemRegistro(const QString& codigo)
{
    // The code is trimmed here, while the other lookups of these rules use Proc as it stands.
    const QString proc = Apara(codigo);
    if (const IndiceReferencia* registros = emMemoria(Tabela::Registros, proc))
        return !registros->contem(proc);
    return !existe(QStringLiteral(" select co_procedimento from tb_registro  where "
                                  "co_procedimento = :proc"),
                   {{"proc", proc}});
}

bool TValidaCampos::ExisteConsolidado()
{
    // LIKE comparisons, so any wildcard characters in the values act as patterns.
    QString sql = QStringLiteral(" SELECT *  FROM  tb_a_consolidado  WHERE dt_competencia  like "
                                 ":compt AND        co_Procedimento like :proc AND ");
    sql += QLatin1Char('\n');
    // An empty source matches only rows whose source is an empty text; a source of blanks is
    // non-empty here, but its trimmed, empty text is what gets bound.
    if (!FonteRemu.isEmpty())
        sql += QStringLiteral("       fonte_remu      like :fonte");
    else
        sql += QStringLiteral("       fonte_remu like ''");
    // Only source "1" also matches the operator's RSO.
    const bool operadora = FonteRemu == QLatin1String("1");
    if (operadora)
        sql += QStringLiteral("\n AND        reg_ops         like :rso");
    // The same connection check as prepara; the query is built here directly, since its parameters
    // depend on the source.
    if (!m_contexto.conexao)
        throw db::DbError(
            QStringLiteral("O registro de validação não tem acesso ao banco de dados"));
    db::Query q(m_contexto, sql);
    q.bind(QStringLiteral("compt"), Compt).bind(QStringLiteral("proc"), Proc);
    if (!FonteRemu.isEmpty())
        q.bind(QStringLiteral("fonte"), Apara(FonteRemu));
    if (operadora)
        q.bind(QStringLiteral("rso"), RegRso);
    q.exec();
    // True when at least one consolidated row matches; only the first row is fetched.
    return q.next();
}
