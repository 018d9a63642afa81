#include "remittance/VerificacoesRemessa.h"

#include "remittance/FormatoRemessa.h"
#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"
#include "validation/TValidaCampos.h"

#include <QDate>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace remittance {

namespace {

using V = ValoresVerificados;

// One rule of the validation record, or one of the few checks made here.
enum class Regra
{
    CodigoMunic,
    Nome,
    Logradoro,
    GuiaVonn,
    Cep,
    Sexo,
    FonteRemu,
    CodBen,
    DtNasc,
    DtInt,
    DtSai,
    TipoAlta,
    DocObito,
    DiasUti,
    NumNasc,
    DescProc,
    RegRso,
    Proc,
    DiagPri,
    DiagSec,
    Compt,
    QuantModalidade,
    Modalidade,
    Kav,
    ProntObrigatorio, // the chart number is empty or all zeros
    TipoRegistro,     // the record type cannot be told from the modality
    UfObrigatoria,    // the state is empty
    // consolidated attendances
    ComptCons,
    Quantidade,
    ProcCons,
    FonteRemuCons,
    RegRsoCons,
    FonteAntesDe072012, // a source given for a competence before 07/2012
};

enum class Titulo
{
    T1, // "    CADASTRO DE PACIENTES "
    T2, // "    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS"
    T3, // the same with one blank at the end
    T4, // the same with two blanks at the end
};

// When a check runs.
enum class Quando
{
    Sempre,
    ComDiagSec,   // only when the secondary diagnosis holds something besides blanks
    ProcGenerico, // only for a generic procedure (characters 7 to 9 "000")
};

// What the second line of a block shows after the chart number.
enum class Identificacao
{
    Nome,
    Vonn,              // the guide number
    ProcedimentoAntes, // consolidated import: "     Procedimento : " (blank before the colon)
};

// The line a block adds after the message: a prefix and the value of one field.
struct Extra
{
    const char* prefixo = nullptr;
    QString V::*campo = nullptr;
};

// How one direction runs a check. ordem 0: the direction does not run it.
struct Lado
{
    int ordem = 0;
    Titulo titulo = Titulo::T1;
    Extra extra = {};
    Quando quando = Quando::Sempre;
    Identificacao identificacao = Identificacao::Nome;
};

struct Verificacao
{
    Regra regra;
    Lado exportacao;
    Lado importacao;
};

using enum Titulo;

// The checks of an individual attendance (types "2" and "4"), each listed once.
const Verificacao INDIVIDUAIS[] = {
    // rule                 export: order, title, extra line        import: order, title, extra line
    {Regra::CodigoMunic,
     {1, T1, {"     Código: ", &V::CodigoMunic}},
     {1, T1, {"     Código: ", &V::CodigoMunic}}},
    {Regra::Nome, {2, T1}, {2, T1}},
    {Regra::GuiaVonn, {3, T1}, {10, T1}},
    {Regra::Logradoro, {4, T1}, {3, T1}},
    {Regra::Cep, {5, T1}, {7, T1}},
    {Regra::Sexo, {6, T1}, {8, T1}},
    {Regra::FonteRemu, {7, T2}, {9, T3, {"     Cod.Fonte ", &V::FonteRemu}}},
    {Regra::CodBen, {8, T3, {"    Cod.Beneficiario: ", &V::CodBen}}, {20, T3}},
    {Regra::DtNasc, {9, T1}, {11, T1}},
    {Regra::DtInt, {10, T3}, {12, T3}},
    {Regra::DtSai, {11, T3}, {13, T3}},
    {Regra::TipoAlta, {12, T3}, {14, T3}},
    {Regra::DocObito, {13, T4}, {15, T3, {"     DocObito ", &V::DocObito}}},
    {Regra::DiasUti, {14, T4}, {16, T3}},
    {Regra::NumNasc, {15, T4}, {17, T3}},
    {Regra::DescProc, {16, T4}, {21, T3, {}, Quando::ProcGenerico}},
    {Regra::RegRso, {17, T4, {"    Reg.Rso: ", &V::RegRso}}, {19, T3}},
    {Regra::Proc,
     {18, T4, {"    Cód.Procediemnto: ", &V::Proc}},
     {18, T3, {"     Procedimento: ", &V::Proc}}},
    {Regra::DiagPri,
     {19, T4, {"    Cód.Diagnostico: ", &V::DiagPri}},
     {4, T3, {"     Diag.Prin: ", &V::DiagPri}}},
    {Regra::DiagSec,
     {20, T4, {"    Cód.Diagnostico: ", &V::DiagSec}},
     {5, T3, {"     Diag.Sec: ", &V::DiagSec}, Quando::ComDiagSec}},
    {Regra::Compt, {21, T4}, {22, T3}},
    {Regra::QuantModalidade, {22, T4}, {25, T3}},
    {Regra::Modalidade, {23, T4}, {24, T3}},
    {Regra::Kav, {24, T4}, {23, T1}},
    {Regra::GuiaVonn, {25, T4, {}, Quando::Sempre, Identificacao::Vonn}, {}},
    {Regra::ProntObrigatorio, {}, {6, T3}},
    {Regra::TipoRegistro, {26, T4}, {}},
    {Regra::UfObrigatoria, {27, T3}, {}},
};

// The checks of a consolidated attendance (type "5"); the title is always the
// consolidated one.
const Verificacao CONSOLIDADOS[] = {
    {Regra::ProcCons, {3}, {1, T1, {}, Quando::Sempre, Identificacao::ProcedimentoAntes}},
    {Regra::FonteAntesDe072012, {}, {2}},
    {Regra::ComptCons, {1}, {3}},
    {Regra::Quantidade, {2}, {4}},
    {Regra::FonteRemuCons,
     {4, T1, {"    ", &V::FonteRemu}},
     {5, T1, {"     Cod.Fonte ", &V::FonteRemu}}},
    {Regra::RegRsoCons, {5, T1, {"    ", &V::RegRso}}, {6, T1, {"     Reg. Rso ", &V::RegRso}}},
};

// What differs between the directions beyond the table.
struct Direcao
{
    Lado Verificacao::*lado;
    // The mode of the municipality rule: "Orv01" accepts every code.
    QString modoMunicipio;
    // The stored rows with the record's key are replaced by it, so they are no overlaps.
    bool substituiChave;
    // Consolidated blocks: the import's form (title with a blank, procedure line, message,
    // extra line, separator) or the export's (title, procedure, extra line, message).
    bool blocoConsolidadoImportacao;
};

const Direcao& direcao(Sentido sentido)
{
    static const Direcao exportacao{&Verificacao::exportacao, QStringLiteral("Orv01"), false,
                                    false};
    static const Direcao importacao{&Verificacao::importacao, MODO_ORV01, true, true};
    return sentido == Sentido::Exportacao ? exportacao : importacao;
}

QString titulo(Titulo t)
{
    switch (t) {
    case T1:
        return TITULO_PACIENTES;
    case T2:
        return TITULO_INDIVIDUAIS;
    case T3:
        return TITULO_INDIVIDUAIS_1;
    case T4:
        return TITULO_INDIVIDUAIS_2;
    }
    return QString();
}

bool procGenerico(const QString& proc)
{
    return proc.mid(6, 3) == QLatin1String("000");
}

std::optional<QDate> dataOpcional(const QString& ddmmyyyy)
{
    try {
        return DataDeTexto(ExtraiDigitos(ddmmyyyy));
    } catch (const ErroConversao&) {
        return std::nullopt;
    }
}

// Assigns every property the rule reads, then runs it.
void aplica(Regra regra, TValidaCampos& c, const V& v, const Direcao& d)
{
    // The patient's sex given to the procedure and diagnosis rules is the record's own: the
    // line's in an import, the patient register's in an export (its record is the attendance
    // joined with its patient, so the register read again by chart number would give the
    // same). Empty, the rule reads the register.
    const QString& sexo = v.Sexo;
    switch (regra) {
    case Regra::CodigoMunic:
        c.CodigoMunic = v.CodigoMunic;
        c.ValidaCodigoMunic(d.modoMunicipio);
        break;
    case Regra::Nome:
        c.Nome = v.Nome;
        c.ValidaNome();
        break;
    case Regra::Logradoro:
        c.Logradoro = v.Logradoro;
        c.ValidaLogradoro();
        break;
    case Regra::GuiaVonn:
        c.Compt = v.Compt;
        c.FonteRemu = v.FonteRemu;
        c.GuiaVonn = v.GuiaVonn;
        c.ValidaGuiaVonn();
        break;
    case Regra::Cep:
        c.Cep = v.Cep;
        c.Uf = v.Uf;
        c.ValidaCep();
        break;
    case Regra::Sexo:
        c.Sexo = v.Sexo;
        c.ValidaSexo();
        break;
    case Regra::FonteRemu:
        c.CnpjOps = v.CnpjOps;
        c.CodBen = v.CodBen;
        c.Compt = v.Compt;
        c.FonteRemu = v.FonteRemu;
        c.RegRso = v.RegRso;
        c.ValidaFonteRemu(MODO_ORV01);
        break;
    case Regra::CodBen:
        c.CodBen = v.CodBen;
        c.FonteRemu = v.FonteRemu;
        c.ValidaCodBen();
        break;
    case Regra::DtNasc:
        c.DtNasc = v.DtNasc;
        c.ValidaDtNasc();
        break;
    case Regra::DtInt:
        c.DtInt = v.DtInt;
        c.DtSai = v.DtSai;
        c.ValidaDtInt();
        break;
    case Regra::DtSai: {
        c.DtInt = v.DtInt;
        c.DtSai = v.DtSai;
        c.FonteRemu = v.FonteRemu;
        c.Id_Internacao = v.IdInternacao;
        c.Modalidade = v.Modalidade;
        c.Proc = v.Proc;
        c.Pront = v.Pront;
        c.defineTipoLinha(v.TipoLinha);
        std::optional<ChaveAtendimento> substitui;
        if (d.substituiChave) {
            const std::optional<QDate> entrada = dataOpcional(v.DtInt);
            const std::optional<QDate> saida = dataOpcional(v.DtSai);
            if (entrada && saida)
                substitui =
                    ChaveAtendimento{v.Pront, MaiusculasWin1252(v.Proc),
                                     MaiusculasWin1252(Apara(v.FonteRemu)), *entrada, *saida};
        }
        c.ValidaDtSai(MODO_ORV01, substitui);
        break;
    }
    case Regra::TipoAlta:
        c.DtSai = v.DtSai;
        c.Proc = v.Proc;
        c.TipoAlta = v.TipoAlta;
        c.defineTipoLinha(v.TipoLinha);
        c.ValidaTipoAlta(MODO_ORV01);
        break;
    case Regra::DocObito:
        c.DocObito = v.DocObito;
        c.TipoAlta = v.TipoAlta;
        c.ValidaDocObito();
        break;
    case Regra::DiasUti:
        c.DiasUti.defineBruto(v.DiasUti);
        c.DtInt = v.DtInt;
        c.DtSai = v.DtSai;
        c.ValidaDiasUti();
        break;
    case Regra::NumNasc:
        c.NumNasc = v.NumNasc;
        c.DocDN1 = v.DocDN1;
        c.DocDN2 = v.DocDN2;
        c.DocDN3 = v.DocDN3;
        c.DocDN4 = v.DocDN4;
        c.DocDN5 = v.DocDN5;
        c.Proc = v.Proc;
        c.TipoAlta = v.TipoAlta;
        c.ValidaNumNasc();
        break;
    case Regra::DescProc:
        // The description belongs to generic procedures only.
        c.Proc = v.Proc;
        c.DescProc = procGenerico(v.Proc) ? v.DescProc : QString();
        c.ValidaDescProc(MODO_ORV01);
        break;
    case Regra::RegRso:
        c.CnpjOps = v.CnpjOps;
        c.FonteRemu = v.FonteRemu;
        c.RegRso = v.RegRso;
        c.ValidaRegRso(MODO_ORV01);
        break;
    case Regra::Proc:
        c.Proc = v.Proc;
        c.Pront = v.Pront;
        c.ValidaProc(sexo, MODO_ORV01);
        break;
    case Regra::DiagPri:
        c.DiagPri = v.DiagPri;
        c.Proc = v.Proc;
        c.Pront = v.Pront;
        c.ValidaDiagPri(sexo, MODO_ORV01);
        break;
    case Regra::DiagSec:
        c.DiagSec = v.DiagSec;
        c.Pront = v.Pront;
        c.ValidaDiagSec(sexo, MODO_ORV01);
        break;
    case Regra::Compt:
        c.Compt = v.Compt;
        c.ValidaCompt();
        break;
    case Regra::QuantModalidade:
        c.Modalidade = v.Modalidade;
        c.Quantidade.defineBruto(v.Quantidade);
        c.ValidaQuantModalidade();
        break;
    case Regra::Modalidade:
        c.DescModalidade = TValidaCampos::DescricaoModalidade(v.Modalidade, QString());
        c.Modalidade = v.Modalidade;
        c.Proc = v.Proc;
        c.ValidaModalidade(MODO_ORV01);
        break;
    case Regra::Kav:
        c.Kav = v.Kav;
        c.ValidaKav();
        break;
    case Regra::ProntObrigatorio:
        c.Pront = v.Pront;
        if (v.Pront.isEmpty() || v.Pront == QLatin1String("000000000000"))
            c.RegistraErro(QStringLiteral("Campo Prontuário Obrigatório"));
        break;
    case Regra::TipoRegistro:
        c.Modalidade = v.Modalidade;
        if (remittance::TipoRegistro(v.Modalidade).isEmpty())
            c.RegistraErro(QStringLiteral("Impossibilidade de calcular tipo de registro"));
        break;
    case Regra::UfObrigatoria:
        c.Uf = v.Uf;
        if (Apara(v.Uf).isEmpty())
            c.RegistraErro(QStringLiteral("UF Obrigatória"));
        break;
    case Regra::ComptCons:
    case Regra::FonteAntesDe072012:
        c.Compt = v.Compt;
        c.ValidaComptCons(MODO_ORV01CONS);
        break;
    case Regra::Quantidade:
        c.Quantidade.defineBruto(v.Quantidade);
        c.ValidaQuantidade();
        break;
    case Regra::ProcCons:
        c.Proc = v.Proc;
        c.Pront = v.Pront;
        c.ValidaProc(QString(), MODO_ORV01CONS);
        break;
    case Regra::FonteRemuCons:
        c.CnpjOps = v.CnpjOps;
        c.CodBen = v.CodBen;
        c.Compt = v.Compt;
        c.FonteRemu = v.FonteRemu;
        c.RegRso = v.RegRso;
        c.ValidaFonteRemu(MODO_ORV01CONS);
        break;
    case Regra::RegRsoCons:
        c.CnpjOps = v.CnpjOps;
        c.FonteRemu = v.FonteRemu;
        c.RegRso = v.RegRso;
        c.ValidaRegRso(MODO_ORV01CONS);
        break;
    }
}

// Runs one check; true when it failed. A value the rule cannot convert fails it with the
// conversion's message: one bad field must not abort the run without saying where it was.
bool falhou(Regra regra, TValidaCampos& c, const V& v, const Direcao& d)
{
    c.StatusErro = STATUS_PASSOU;
    try {
        aplica(regra, c, v, d);
    } catch (const ErroConversao& erro) {
        c.RegistraErro(erro.text());
    }
    return c.StatusErro == STATUS_FALHOU;
}

bool roda(const Lado& lado, const V& v)
{
    switch (lado.quando) {
    case Quando::Sempre:
        return true;
    case Quando::ComDiagSec:
        return !RemoveEspacos(v.DiagSec).isEmpty();
    case Quando::ProcGenerico:
        return procGenerico(v.Proc);
    }
    return true;
}

QString extra(const Lado& lado, const V& v)
{
    return lado.extra.prefixo ? QString::fromUtf8(lado.extra.prefixo) + v.*lado.extra.campo
                              : QString();
}

// The checks of a table that a direction runs, in its order.
std::vector<const Verificacao*> sequencia(const Verificacao* inicio, const Verificacao* fim,
                                          const Direcao& d)
{
    std::vector<const Verificacao*> passos;
    for (const Verificacao* p = inicio; p != fim; ++p) {
        if (((*p).*d.lado).ordem > 0)
            passos.push_back(p);
    }
    std::sort(passos.begin(), passos.end(), [&](const Verificacao* a, const Verificacao* b) {
        return ((*a).*d.lado).ordem < ((*b).*d.lado).ordem;
    });
    return passos;
}

const std::vector<const Verificacao*>& individuais(const Direcao& d)
{
    static const auto exportacao =
        sequencia(std::begin(INDIVIDUAIS), std::end(INDIVIDUAIS), direcao(Sentido::Exportacao));
    static const auto importacao =
        sequencia(std::begin(INDIVIDUAIS), std::end(INDIVIDUAIS), direcao(Sentido::Importacao));
    return &d == &direcao(Sentido::Exportacao) ? exportacao : importacao;
}

const std::vector<const Verificacao*>& consolidados(const Direcao& d)
{
    static const auto exportacao =
        sequencia(std::begin(CONSOLIDADOS), std::end(CONSOLIDADOS), direcao(Sentido::Exportacao));
    static const auto importacao =
        sequencia(std::begin(CONSOLIDADOS), std::end(CONSOLIDADOS), direcao(Sentido::Importacao));
    return &d == &direcao(Sentido::Exportacao) ? exportacao : importacao;
}

} // namespace

QList<BlocoVerificacao> VerificaIndividualPorBloco(TValidaCampos& valida,
                                                   const ValoresVerificados& valores,
                                                   Sentido sentido)
{
    const Direcao& d = direcao(sentido);
    QList<BlocoVerificacao> blocos;
    for (const Verificacao* v : individuais(d)) {
        const Lado& lado = (*v).*d.lado;
        if (!roda(lado, valores) || !falhou(v->regra, valida, valores, d))
            continue;
        blocos.append(
            {BlocoErroIndividual(titulo(lado.titulo), valores.Pront,
                                 lado.identificacao == Identificacao::Vonn ? valores.GuiaVonn
                                                                           : valores.Nome,
                                 valida.Erro, extra(lado, valores)),
             lado.titulo == Titulo::T1 || v->regra == Regra::UfObrigatoria});
    }
    return blocos;
}

QStringList VerificaIndividual(TValidaCampos& valida, const ValoresVerificados& valores,
                               Sentido sentido)
{
    QStringList linhas;
    for (const BlocoVerificacao& b : VerificaIndividualPorBloco(valida, valores, sentido))
        linhas << b.linhas;
    return linhas;
}

QStringList VerificaConsolidado(TValidaCampos& valida, const ValoresVerificados& valores,
                                Sentido sentido)
{
    const Direcao& d = direcao(sentido);
    ValoresVerificados c;
    c.Proc = valores.Proc;
    c.Compt = valores.Compt;
    c.Quantidade = valores.Quantidade;
    c.FonteRemu = valores.FonteRemu;
    c.RegRso = valores.RegRso;
    QStringList blocos;
    for (const Verificacao* v : consolidados(d)) {
        const Lado& lado = (*v).*d.lado;
        const bool falha = falhou(v->regra, valida, c, d);
        if (v->regra == Regra::FonteAntesDe072012) {
            // A source is accepted from competence 07/2012 on only.
            if (!falha && c.Compt.mid(2, 4) + c.Compt.left(2) < QLatin1String("201207")
                && !c.FonteRemu.isEmpty())
                blocos << QStringLiteral("   ATENDIMENTOS CONSOLIDADOS ")
                       << QStringLiteral("   Procedimento:") + c.Proc
                              + QStringLiteral("   Competência:") + c.Compt
                       << QStringLiteral("   ") + c.Proc
                              + QStringLiteral(" - Fonte Remuneração preenchida para meses "
                                               "anteriores a competência 072012")
                       << QString();
            continue;
        }
        if (!falha)
            continue;
        if (!d.blocoConsolidadoImportacao) {
            blocos << BlocoErroConsolidado(c.Proc, valida.Erro, extra(lado, c));
            continue;
        }
        blocos << TITULO_CONSOLIDADOS + QStringLiteral(" ")
               << (lado.identificacao == Identificacao::ProcedimentoAntes
                       ? QStringLiteral("     Procedimento : ")
                       : QStringLiteral("     Procedimento: "))
                      + c.Proc
               << QStringLiteral("    ") + valida.Erro;
        if (lado.extra.prefixo)
            blocos << extra(lado, c);
        blocos << LinhaSeparadora();
    }
    return blocos;
}

} // namespace remittance
