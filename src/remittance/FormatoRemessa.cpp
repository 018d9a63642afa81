/*
 * Builds the fixed-width text of the remittance file, its header, its AGR file and the error
 * listing blocks from values passed in, without touching the database or any file. The name
 * helpers all derive from one identifier, TREG + YYYY + MM, which IdentificadorRemessa builds from
 * an MMYYYY competence. Detail lines fill a ValoresDetalhe by field index and leave the width to
 * MontaDetalhe. The block builders return QStringLists that callers append to one running listing.
 */
#include "remittance/FormatoRemessa.h"

#include "validation/ConstantesRemessa.h"
#include "validation/FuncoesCampos.h"
#include "validation/LayoutRemessa.h"

namespace remittance {

namespace {

// The single blank used to indent listing lines and to separate the fields of an AGR line.
const QLatin1Char BRANCO(' ');

} // namespace

QString IdentificadorRemessa(const QString& codTreg, const QString& competencia)
{
    // Reorders MMYYYY to YYYYMM after the code: for example "1234567" and "052024" give "1234567"
    // + "2024" + "05" = "1234567202405".
    return codTreg + competencia.mid(2) + competencia.left(2);
}

QString NomeArquivoRemessa(const QString& identificador)
{
    return identificador + QStringLiteral(".RVA");
}

QString NomeArquivoZip(const QString& identificador)
{
    return identificador + QStringLiteral(".ZIP");
}

QString NomeArquivoAgr(const QString& identificador)
{
    return QStringLiteral("AGR") + identificador + QStringLiteral(".txt");
}

QString CodigoControle(bool comMovimento, const QString& competencia)
{
    // The multiplier depends only on whether the month has movement. Its value comes from the
    // constants header.
    const qint64 multiplicador =
        comMovimento ? MULTIPLICADOR_COM_MOVIMENTO : MULTIPLICADOR_SEM_MOVIMENTO;
    // The competence is read as a number, so a leading zero of the month is dropped, and "052024"
    // becomes 52024. Text that is not a number reads as 0.
    const qint64 valor = competencia.toLongLong() * multiplicador;
    // The plain code keeps the competence as text, leading zero included, before the product is
    // appended. All of it then goes through DeslocaCaracteres.
    const QString plano = QString(comMovimento ? QLatin1Char('C') : QLatin1Char('S')) + competencia
                          + QString::number(valor);
    return DeslocaCaracteres(plano);
}

QString CabecalhoRemessa(const QString& codTreg, const QString& competencia, bool comMovimento)
{
    // The code is padded so that the version always sits at positions 9 to 15.
    const LayoutFixo campos = LayoutCabecalho();
    // Paired by position with the fields of LayoutCabecalho: record kind, TREG, layout version,
    // control code.
    const QVariant valores[] = {QStringLiteral("1"), codTreg, VERSAO_LAYOUT,
                                CodigoControle(comMovimento, competencia)};
    QString linha;
    for (std::size_t i = 0; i < campos.size(); ++i)
        linha += FormataCampo(campos[i], valores[i]);
    return linha;
}

QString TipoRegistro(const QString& modalidade)
{
    const std::optional<qint64> codigo = LeInteiro(modalidade);
    // A modality that does not read as an integer gives no type, just as an unknown code does.
    if (!codigo)
        return QString();
    switch (*codigo) {
    case 1:
    case 5:
        return TIPO_AMBULATORIAL;
    case 2:
    case 3:
    case 4:
        return TIPO_INTERNACAO;
    default:
        return QString();
    }
}

QString TextoData(const QDate& data)
{
    if (!data.isValid())
        return QStringLiteral("30121899");
    return data.toString(QStringLiteral("ddMMyyyy"));
}

QString LinhaIndividual(const QString& tipo, const RegistroIndividual& r)
{
    namespace d = detalhe;
    ValoresDetalhe v;
    v[d::TIPO_REG] = tipo.left(1);
    v[d::NOME_PAC] = r.Nome;
    v[d::DS_LOGR] = r.Logr;
    v[d::NUM_LOGR] = r.Numero;
    v[d::COMPL_LOGR] = r.Compl;
    v[d::COD_MUNIC] = r.CodMunic;
    v[d::DS_UF] = r.Uf;
    v[d::CEP] = r.Cep;
    v[d::DT_NASC] = r.DtNasc;
    v[d::SEXO] = r.Sexo;
    v[d::KAV] = r.Kav;
    v[d::PROC_REA] = r.ProcRea;
    v[d::DIAG_PRIN] = r.DiagPri;
    v[d::DIAG_SEC] = r.DiagSec;
    v[d::DT_ATENDIMENTO] = r.DtInt;
    v[d::DT_ALTA] = r.DtSai;
    v[d::TP_ALTA] = r.TipoAlta;
    v[d::TP_FREMU] = r.FonteRemu;
    v[d::DS_PROC] = r.DescProce;
    v[d::REG_RSO] = r.RegOps;
    v[d::CNPJ_OPER] = r.CnpjOps;
    v[d::CO_BENEF] = r.CodBen;
    v[d::NU_OBITO] = r.DocObito;
    v[d::NU_NASC] = r.NumNasc;
    for (int i = 0; i < 5; ++i)
        v[d::NU_DN1 + i] = r.DocDN[i];
    v[d::QT_UTI] = r.DiasUti;
    v[d::NU_PRONT] = r.Pront;
    v[d::DT_CMPT] = r.DtSai; // the month of the discharge
    v[d::QTD_ATENDIMENTO] = r.NuQuantidade;
    v[d::CO_MODALIDADE] = r.CoModalidade;
    v[d::NU_VONN] = r.NuVonn;
    // An empty tipo passes a null QChar, so MontaDetalhe gets no type letter to choose its layout
    // by.
    const QString l = MontaDetalhe(tipo.isEmpty() ? QChar() : tipo.front(), v);
    // Checked only in debug builds. A release build returns whatever width MontaDetalhe produced.
    Q_ASSERT(l.size() == TAMANHO_LINHA_DETALHE);
    return l;
}

QString LinhaConsolidado(const RegistroConsolidado& r)
{
    namespace d = detalhe;
    ValoresDetalhe v;
    // Only the six fields set here come from the row. Every other field of the line is left to
    // MontaDetalhe's handling of an unset value.
    v[d::TIPO_REG] = TIPO_CONSOLIDADO;
    v[d::PROC_REA] = r.CoProcedimento;
    v[d::TP_FREMU] = r.FonteRemu;
    v[d::REG_RSO] = r.RegOps;
    v[d::DT_CMPT] = r.DtCompetencia; // MMYYYY as stored
    v[d::QTD_ATENDIMENTO] = r.NuQuantidade;
    const QString l = MontaDetalhe(TIPO_CONSOLIDADO.front(), v);
    Q_ASSERT(l.size() == TAMANHO_LINHA_DETALHE);
    return l;
}

QString LinhaSeparadora()
{
    return QString(4, BRANCO) + QString(80, QLatin1Char('*'));
}

QStringList LinhasAgr(const QString& nome, const QDate& dtInt, const QString& descricao)
{
    // The name line, a blank line, the separator and another blank line, in that order.
    return {QString(6, BRANCO) + nome + BRANCO + TextoData(dtInt) + BRANCO + descricao, QString(),
            LinhaSeparadora(), QString()};
}

QStringList BlocoErroIndividual(const QString& titulo, const QString& pront, const QString& nome,
                                const QString& erro, const QString& extra)
{
    QStringList bloco{titulo, QString(4, BRANCO) + pront + QStringLiteral(" - ") + nome,
                      QString(4, BRANCO) + erro};
    // isNull, not isEmpty: an empty but non-null extra still adds an empty line to the block.
    if (!extra.isNull())
        bloco.append(extra);
    bloco.append(LinhaSeparadora());
    return bloco;
}

QStringList BlocoErroConsolidado(const QString& procedimento, const QString& erro,
                                 const QString& extra)
{
    // Unlike the individual block, the extra line comes before the message, and the block ends
    // without a separator.
    QStringList bloco{TITULO_CONSOLIDADOS, QString(4, BRANCO) + procedimento};
    if (!extra.isNull())
        bloco.append(extra);
    bloco.append(QString(4, BRANCO) + erro);
    return bloco;
}

} // namespace remittance
