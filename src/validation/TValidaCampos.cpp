/*
 * Implements the validation record's construction, its run of cached reference tables, the query
 * helpers and the single-field rules, and fills the record from a remittance detail line. Each
 * rule starts with reinicia, which marks a pass, and at the first broken condition calls falha,
 * which looks the code up in the catalogue and records that message with STATUS_FALHOU. Rules that
 * read the database go through prepara, consulta or existe, which refuse to run without a
 * connection in the context. CarregaLinha chooses positions from LayoutDetalhe by the file's
 * version level and fills the text properties that the rules then read.
 */
#include "validation/TValidaCampos.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/LayoutRemessa.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"

namespace {

// A ddmmyyyy text that the date rules treat the same as an empty date, both for DtNasc and for
// DtSai.
const QString SEM_DATA = QStringLiteral("30121899");

// Today as yyyyMMdd, compared as text with TextoAnoMesDia results; equal-width digit strings sort
// in the same order as the dates they spell.
QString hojeAnoMesDia()
{
    return Relogio::hoje().toString(QStringLiteral("yyyyMMdd"));
}

// MMYYYY -> YYYYMM
QString anoMes(const QString& compt)
{
    // Example: "072012" becomes "2012" + "07" = "201207". The length is not checked, so a short
    // Compt gives a short, misordered result.
    return compt.mid(2, 4) + compt.left(2);
}

} // namespace

// The context keeps no connection, so prepara and ExisteConsolidado throw db::DbError for every
// rule that reads a table.
TValidaCampos::TValidaCampos() = default;

// Only the connection is set; the context's second member stays null.
TValidaCampos::TValidaCampos(db::Conexao& conexao)
    : m_contexto{&conexao, nullptr}
{}

TValidaCampos::TValidaCampos(const db::Contexto& contexto)
    : m_contexto(contexto)
{}

TValidaCampos::~TValidaCampos() = default;

// During an open run the cached tables are rebuilt from the new context, so cached answers and
// database answers come from the same source; outside a run nothing is built until IniciaCorrida.
void TValidaCampos::defineContexto(const db::Contexto& contexto)
{
    m_contexto = contexto;
    if (m_tabelas)
        m_tabelas = std::make_unique<TabelasReferencia>(m_contexto);
}

// An open run is kept as it is and false tells the caller it did not open it; CorridaValidacao
// relies on this to close only a run it started.
bool TValidaCampos::IniciaCorrida()
{
    if (m_tabelas)
        return false;
    m_tabelas = std::make_unique<TabelasReferencia>(m_contexto);
    return true;
}

// Dropping the tables ends the run, so every later question goes back to the database.
void TValidaCampos::EncerraCorrida()
{
    m_tabelas.reset();
}

// Blanks are removed first, then an empty result becomes "0": " 1 2" becomes "12" and "  " becomes
// "0".
QString TValidaCampos::normalizaNumero(const QString& valor)
{
    return CompletaZeros(RemoveEspacos(valor), 1);
}

QString TValidaCampos::normalizaLargura1(const QString& valor)
{
    return CompletaZeros(valor, 1);
}

// Erro is never cleared by reinicia, so after a pass it can still hold an earlier rule's message;
// read it only when StatusErro is STATUS_FALHOU.
void TValidaCampos::RegistraErro(const QString& mensagem)
{
    Erro = mensagem;
    StatusErro = STATUS_FALHOU;
}

// The code must be a catalogue row; an unknown one still fails the record, but with an empty
// message.
void TValidaCampos::falha(const char* codigo)
{
    RegistraErro(MensagemErro(QLatin1String(codigo)));
}

// The connection is checked before the query is built; each pair is bound by its name, and the
// statement is returned unexecuted so callers can bind more.
std::unique_ptr<db::Query> TValidaCampos::prepara(const QString& sql, Parametros parametros)
{
    if (!m_contexto.conexao)
        throw db::DbError(
            QStringLiteral("O registro de validação não tem acesso ao banco de dados"));
    auto q = std::make_unique<db::Query>(m_contexto, sql);
    for (const auto& [nome, valor] : parametros)
        q->bind(QLatin1String(nome), valor);
    return q;
}

std::unique_ptr<db::Query> TValidaCampos::consulta(const QString& sql, Parametros parametros)
{
    auto q = prepara(sql, parametros);
    q->exec();
    return q;
}

// True when the statement yields at least one row; only the first row is fetched.
bool TValidaCampos::existe(const QString& sql, Parametros parametros)
{
    return consulta(sql, parametros)->next();
}

void TValidaCampos::ValidaNome()
{
    reinicia();
    // Blanks are removed before counting, so at least three non-blank characters are needed: "A B"
    // counts two and fails, "AB C" counts three and passes.
    if (RemoveEspacos(Nome).size() <= 2)
        falha("50");
}

void TValidaCampos::ValidaLogradoro()
{
    reinicia();
    if (RemoveEspacos(Logradoro).size() <= 2)
        falha("03");
}

void TValidaCampos::ValidaPront(const QString& modo)
{
    reinicia();
    // Only classes above 3 from ClassificaTexto pass; the duplicate lookup in DORV200 runs after
    // that, and only in ORV01 mode.
    if (ClassificaTexto(Pront) <= 3) {
        falha("01");
        return;
    }
    if (modo == MODO_ORV01
        && existe(QStringLiteral("Select * from DORV200 Where Pront = :pront"), {{"pront", Pront}}))
        falha("02");
}

void TValidaCampos::ValidaCep()
{
    reinicia();
    if (!CepCompativelUf(Uf, Cep))
        falha("96");
}

void TValidaCampos::ValidaDtNasc()
{
    reinicia();
    // DtNasc is overwritten with its digits, so after the rule the property keeps the cleaned text
    // even when the rule fails.
    DtNasc = ExtraiDigitos(DtNasc);
    const QString semBrancos = RemoveEspacos(DtNasc);
    // The order matters: a missing date is reported before DataDeTexto is tried, so an empty text
    // never reaches the conversion that could throw.
    if (semBrancos.isEmpty() || semBrancos == SEM_DATA) {
        falha("07");
        return;
    }
    // The limit is 130 years, although the message has always read 110.
    if (IdadeEmAnos(DataDeTexto(DtNasc)) > 130) {
        falha("51");
        return;
    }
    // Both sides are yyyyMMdd texts, so the string comparison orders them as dates; a birth date
    // later than today fails.
    if (TextoAnoMesDia(DtNasc) > hojeAnoMesDia())
        falha("08");
}

void TValidaCampos::ValidaSexo()
{
    reinicia();
    if (Sexo != QLatin1String("M") && Sexo != QLatin1String("F") && Sexo != QLatin1String("I"))
        falha("09");
}

void TValidaCampos::ValidaCnpjOps()
{
    reinicia();
    if ((FonteRemu == QLatin1String("1") || FonteRemu == QLatin1String("6")
         || FonteRemu == QLatin1String("9"))
        && RemoveEspacos(CnpjOps).isEmpty() && RemoveEspacos(RegRso).isEmpty())
        falha("53");
}

void TValidaCampos::ValidaCompt()
{
    reinicia();
    // Classes 0, 1, 3 and 4 fail; class 2, class 5 and any other value pass.
    switch (ClassificaTexto(Compt)) {
    case 0:
    case 1:
    case 3:
    case 4:
        falha("52");
        break;
    default:
        break;
    }
}

void TValidaCampos::ValidaComptCons(const QString& modo)
{
    // ValidaCompt sets the status first; the range checks below still run after a 52 failure and,
    // if one fails, its message replaces 52.
    ValidaCompt();
    if (modo != MODO_ORV01CONS)
        return;
    // A Compt that is not a number reads as 0 and fails with 80. Example: "121990" gives 199012,
    // which is not above 199100 and fails; "011991" gives 199101 and passes on to the next check.
    const qint64 y = LeInteiro(anoMes(Compt)).value_or(0);
    if (y <= 199100)
        falha("80");
    else if (Relogio::hoje().toString(QStringLiteral("yyyyMM")).toLongLong() < y)
        falha("83");
}

void TValidaCampos::ValidaKav()
{
    reinicia();
    // Kav is trimmed in place before it is classified, so the property keeps the trimmed text.
    Kav = Apara(Kav);
    const int classe = ClassificaTexto(Kav);
    // Class 0 passes with no further check; any class other than 5 fails 26, and class 5 must also
    // satisfy KavValido.
    if (classe == 0)
        return;
    if (classe != 5)
        falha("26");
    else if (!KavValido(Kav))
        falha("98");
}

void TValidaCampos::ValidaGuiaVonn()
{
    reinicia();
    // Only remuneration source "1" has its guide checked; every other source passes.
    if (FonteRemu != QLatin1String("1"))
        return;
    // Up to competence 12/2012 (YYYYMM below 201213) the guide may be missing.
    if (GuiaVonn.isEmpty() && ConverteInteiro(anoMes(Compt)) < 201213)
        return;
    if (ClassificaTexto(GuiaVonn) <= 3)
        falha("97");
}

void TValidaCampos::ValidaQuantidade()
{
    reinicia();
    // LeInteiro gives nothing for a text that is not a whole number; that, zero and negatives all
    // fail 78.
    const std::optional<qint64> q = LeInteiro(Quantidade);
    if (!q || *q <= 0)
        falha("78");
}

void TValidaCampos::ValidaQuantModalidade()
{
    ValidaQuantidade();
    // The modality check runs only after the quantity passed: modality "02" needs a quantity of
    // exactly 1, so "3" fails 88.
    if (StatusErro == STATUS_PASSOU && Modalidade == QLatin1String("02")
        && LeInteiro(Quantidade).value_or(0) != 1)
        falha("88");
}

void TValidaCampos::ValidaDtInt()
{
    reinicia();
    // DtInt is reduced to its digits in place, like DtNasc.
    DtInt = ExtraiDigitos(DtInt);
    if (RemoveEspacos(DtInt).isEmpty()) {
        falha("19");
        return;
    }
    // An admission later than today is reported before it is compared with the discharge.
    if (TextoAnoMesDia(DtInt) > hojeAnoMesDia()) {
        falha("20");
        return;
    }
    const QString saida = RemoveEspacos(DtSai);
    // The discharge is compared only when it holds a date: empty or "30121899" skips the check, so
    // an open admission passes.
    if (!saida.isEmpty() && saida != SEM_DATA && TextoAnoMesDia(DtInt) > TextoAnoMesDia(DtSai))
        falha("21");
}

void TValidaCampos::ValidaDiasUti()
{
    reinicia();
    // The count is padded, then reduced to its digits; a text with no digits becomes "0" instead
    // of an empty value.
    QString dias = ExtraiDigitos(CompletaZeros(DiasUti, 1));
    if (dias.isEmpty())
        dias = QStringLiteral("0");
    DiasUti.defineBruto(dias);
    qint64 permanencia = 0;
    try {
        // Both ends count: admission 01012020 and discharge 03012020 give 2 + 1 = 3 days. If
        // either date fails to convert, the rule fails 16 and DiasUti keeps the digit text.
        permanencia = DataDeTexto(DtInt).daysTo(DataDeTexto(DtSai)) + 1;
    } catch (const ErroConversao&) {
        falha("16");
        return;
    }
    DiasUti.defineBruto(CompletaZeros(DiasUti, 3));
    // Only digits are left, so a failed conversion can only be a number past 64 bits.
    const std::optional<qint64> uti = LeInteiro(DiasUti);
    // More UTI days than days of stay fail: a 3-day stay with "4" UTI days fails 18, and "3"
    // passes.
    if (!uti || permanencia < *uti)
        falha("18");
}

void TValidaCampos::ValidaCodBen()
{
    reinicia();
    const int classe = ClassificaTexto(CodBen);
    // Source "1" needs a code of a class other than 0 and 3; source "9" needs it blank; every
    // other source is not checked.
    if (FonteRemu == QLatin1String("1") && (classe == 0 || classe == 3))
        falha("39");
    else if (FonteRemu == QLatin1String("9") && !RemoveEspacos(CodBen).isEmpty())
        falha("40");
}

// The code is tried first and the text only when the code is neither "01" nor "02": (" 02",
// anything) gives "INTERNACAO", ("", "ambulatorial") gives "01".
QString TValidaCampos::DescricaoModalidade(const QString& codigo, const QString& texto)
{
    const QString c = Apara(codigo);
    if (c == QLatin1String("01"))
        return QStringLiteral("AMBULATORIAL");
    if (c == QLatin1String("02"))
        return QStringLiteral("INTERNACAO");
    const QString t = Apara(texto).toUpper();
    if (t == QLatin1String("AMBULATORIAL"))
        return QStringLiteral("01");
    if (t == QLatin1String("INTERNACAO"))
        return QStringLiteral("02");
    return QString();
}

void TValidaCampos::CarregaLinha(const QString& linha, const QString& versao,
                                 const QString& tipoRegistro)
{
    // Characters 1, 3 and 5 of VERSAO form the level: "1.0.4" gives "104" and "1.0.3" gives "103".
    const qint64 v = ConverteInteiro(versao.mid(0, 1) + versao.mid(2, 1) + versao.mid(4, 1));
    // Levels up to 102 leave every property as it was, Linha included.
    if (v <= 102)
        return;
    // 103: the 1.0.3 layout (one-character source, later fields one position earlier).
    const remittance::CamposDetalhe& layout = remittance::LayoutDetalhe(
        v == remittance::NIVEL_LAYOUT_103 ? remittance::NIVEL_LAYOUT_103
                                          : remittance::NIVEL_LAYOUT_ATUAL);
    // Linha is recorded only once the version has been accepted.
    Linha = linha;

    namespace d = remittance::detalhe;
    // The line comes without its record type: its first character is position 2.
    auto campo = [&](d::Campo c) { return CortaCampo(layout[c], linha, 2); };
    // The quantity passes through an integer, so leading zeros go: "0005" becomes "5"; a text that
    // is not a number throws ErroConversao.
    auto quantidade = [&] { return QString::number(ConverteInteiro(campo(d::QTD_ATENDIMENTO))); };

    // Types "2" and "4" fill every property; type "5" fills only five; any other type fills none,
    // and the properties keep their earlier values.
    if (tipoRegistro == QLatin1String("2") || tipoRegistro == QLatin1String("4")) {
        Nome = MaiusculasWin1252(campo(d::NOME_PAC));
        Logradoro = MaiusculasWin1252(campo(d::DS_LOGR));
        Numero = campo(d::NUM_LOGR);
        Complemento = MaiusculasWin1252(campo(d::COMPL_LOGR));
        CodigoMunic = campo(d::COD_MUNIC);
        Uf = MaiusculasWin1252(campo(d::DS_UF));
        Cep = campo(d::CEP);
        DtNasc = campo(d::DT_NASC);
        Sexo = MaiusculasWin1252(campo(d::SEXO));
        Kav = campo(d::KAV);
        Proc = campo(d::PROC_REA);
        DiagPri = campo(d::DIAG_PRIN);
        DiagSec = campo(d::DIAG_SEC);
        DtInt = campo(d::DT_ATENDIMENTO);
        DtSai = campo(d::DT_ALTA);
        TipoAlta = campo(d::TP_ALTA);
        FonteRemu = campo(d::TP_FREMU);
        DescProc = MaiusculasWin1252(campo(d::DS_PROC));
        RegRso = campo(d::REG_RSO);
        CnpjOps = campo(d::CNPJ_OPER);
        CodBen = campo(d::CO_BENEF);
        DocObito = campo(d::NU_OBITO);
        NumNasc = campo(d::NU_NASC);
        DocDN1 = campo(d::NU_DN1);
        DocDN2 = campo(d::NU_DN2);
        DocDN3 = campo(d::NU_DN3);
        DocDN4 = campo(d::NU_DN4);
        DocDN5 = campo(d::NU_DN5);
        DiasUti = campo(d::QT_UTI);
        // The chart number is stripped of every blank, not only the outer ones.
        Pront = Apara(RemoveEspacos(campo(d::NU_PRONT)));
        // DtSai is ddmmyyyy, so characters 3 to 8 are mmyyyy: "15032020" gives the competence
        // "032020".
        Compt = DtSai.mid(2, 6); // the competence of the discharge, not DT_CMPT
        Quantidade = quantidade();
        Modalidade = campo(d::CO_MODALIDADE);
        GuiaVonn = campo(d::NU_VONN);
    } else if (tipoRegistro == QLatin1String("5")) {
        Proc = campo(d::PROC_REA);
        FonteRemu = campo(d::TP_FREMU);
        RegRso = campo(d::REG_RSO);
        Compt = campo(d::DT_CMPT);
        Quantidade = quantidade();
    }
}
