#include "remittance/FormatoRemessa.h"

#include "validation/ConstantesRemessa.h"
#include "validation/FuncoesCampos.h"

namespace remessa {

namespace {

const QLatin1Char BRANCO(' ');

// Fill codes of the detail line.
QString A(const QString& valor, int largura)
{
    return AjustaTamanho(valor, largura);
}

QString Z(const QString& valor, int largura)
{
    return CompletaZeros(Apara(AjustaTamanho(valor, largura)), largura);
}

QString D(const QDate& data)
{
    return TextoData(data);
}

QString M(const QDate& data)
{
    return TextoData(data).mid(2);
}

QString branco(int largura)
{
    return QString(largura, BRANCO);
}

} // namespace

QString IdentificadorRemessa(const QString& codTreg, const QString& competencia)
{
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
    const qint64 multiplicador =
        comMovimento ? MULTIPLICADOR_COM_MOVIMENTO : MULTIPLICADOR_SEM_MOVIMENTO;
    const qint64 valor = competencia.toLongLong() * multiplicador;
    const QString plano = QString(comMovimento ? QLatin1Char('C') : QLatin1Char('S')) + competencia
                          + QString::number(valor);
    return DeslocaCaracteres(plano);
}

QString CabecalhoRemessa(const QString& codTreg, const QString& competencia, bool comMovimento)
{
    // The code is padded so that the version always sits at positions 9 to 15.
    return QStringLiteral("1") + AjustaTamanho(codTreg, 7) + VERSAO_LAYOUT
           + CodigoControle(comMovimento, competencia);
}

QString TipoRegistro(const QString& modalidade)
{
    const std::optional<qint64> codigo = LeInteiro(modalidade);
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
    const bool internacao = tipo == TIPO_INTERNACAO;
    QString l;
    l.reserve(TAMANHO_LINHA_DETALHE);
    l += tipo.left(1);
    l += A(r.Nome, 60);
    l += A(r.Logr, 25);
    l += A(r.Numero, 5);
    l += A(r.Compl, 15);
    l += A(r.CodMunic, 6);
    l += A(r.Uf, 2);
    l += A(r.Cep, 8);
    l += D(r.DtNasc);
    l += A(r.Sexo, 1);
    l += A(r.Kav, 15);
    l += A(r.ProcRea, 10);
    l += A(r.DiagPri, 4);
    l += A(r.DiagSec, 4);
    l += D(r.DtInt);
    l += internacao ? D(r.DtSai) : branco(8);
    l += internacao ? A(r.TipoAlta, 2) : branco(2);
    l += A(r.FonteRemu, 2);
    l += A(r.DescProce, 40);
    l += A(r.RegOps, 6);
    l += A(r.CnpjOps, 14);
    l += A(r.CodBen, 30);
    l += A(r.DocObito, 11);
    l += Z(r.NumNasc, 1);
    for (const QString& dn : r.DocDN)
        l += Z(dn, 11);
    l += A(r.DiasUti, 3);
    l += A(r.Pront, 12);
    l += M(r.DtSai);
    l += Z(r.NuQuantidade, 6);
    l += A(r.CoModalidade, 2);
    l += A(r.NuVonn, 20);
    Q_ASSERT(l.size() == TAMANHO_LINHA_DETALHE);
    return l;
}

QString LinhaConsolidado(const RegistroConsolidado& r)
{
    QString l;
    l.reserve(TAMANHO_LINHA_DETALHE);
    l += TIPO_CONSOLIDADO;
    l += branco(145); // patient fields, positions 2 to 146
    l += A(r.CoProcedimento, 10);
    l += branco(26); // diagnoses, dates and discharge reason, 157 to 182
    l += A(r.FonteRemu, 2);
    l += branco(40); // procedure description
    l += A(r.RegOps, 6);
    l += branco(14 + 30 + 11); // operator, beneficiary, death certificate
    l += QStringLiteral("0");
    for (int i = 0; i < 5; ++i)
        l += QStringLiteral("00000000000");
    l += branco(3 + 12); // intensive-care days, chart number
    l += A(r.DtCompetencia, 6);
    l += Z(r.NuQuantidade, 6);
    l += branco(2 + 20); // modality, guide
    Q_ASSERT(l.size() == TAMANHO_LINHA_DETALHE);
    return l;
}

QString LinhaSeparadora()
{
    return QString(4, BRANCO) + QString(80, QLatin1Char('*'));
}

QStringList LinhasAgr(const QString& nome, const QDate& dtInt, const QString& descricao)
{
    return {QString(6, BRANCO) + nome + BRANCO + TextoData(dtInt) + BRANCO + descricao, QString(),
            LinhaSeparadora(), QString()};
}

QStringList BlocoErroIndividual(const QString& titulo, const QString& pront, const QString& nome,
                                const QString& erro, const QString& extra)
{
    QStringList bloco{titulo, QString(4, BRANCO) + pront + QStringLiteral(" - ") + nome,
                      QString(4, BRANCO) + erro};
    if (!extra.isNull())
        bloco.append(extra);
    bloco.append(LinhaSeparadora());
    return bloco;
}

QStringList BlocoErroConsolidado(const QString& procedimento, const QString& erro,
                                 const QString& extra)
{
    QStringList bloco{TITULO_CONSOLIDADOS, QString(4, BRANCO) + procedimento};
    if (!extra.isNull())
        bloco.append(extra);
    bloco.append(QString(4, BRANCO) + erro);
    return bloco;
}

} // namespace remessa
