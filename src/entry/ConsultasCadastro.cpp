/*
 * Small reads the registration screens make outside their datasets. Each one builds a Query with a
 * bound parameter, executes it, and looks at the first row at most. A missing row becomes nullopt,
 * false, zero or an empty string, and never an error.
 */
#include "entry/ConsultasCadastro.h"

#include "db/DataModule1.h"
#include "db/Query.h"

std::optional<Municipio> LeMunicipio(db::Conexao& conexao, const QString& ibge)
{
    db::Query q(conexao, QStringLiteral("Select * from DORV400 Where mn_Ibge = :mn_ibge"));
    q.bind(QStringLiteral("mn_ibge"), ibge);
    q.exec();
    if (!q.next())
        return std::nullopt;
    // Columns are found by the upper-case names the server gives to the columns of select *.
    return Municipio{q.value(QStringLiteral("MN_IBGE")).toString(),
                     q.value(QStringLiteral("MN_UF")).toString(),
                     q.value(QStringLiteral("MN_NOME")).toString()};
}

bool ProntuarioCadastrado(db::Conexao& conexao, const QString& pront)
{
    db::Query q(conexao, QStringLiteral("Select * from DORV200 Where Pront = :Pront"));
    q.bind(QStringLiteral("Pront"), pront);
    q.exec();
    // True as soon as one row matches; the other rows are not read.
    return q.next();
}

int ContaAtendimentos(db::Conexao& conexao, const QString& pront)
{
    db::Query q(conexao, QStringLiteral("Select count(*) from DORV300 Where pront = :pront"));
    q.bind(QStringLiteral("pront"), pront);
    // escalar gives a null QVariant when there is no row, and toInt turns that into 0.
    return q.escalar().toInt();
}

QString NomeEstabelecimento(db::Conexao& conexao)
{
    db::Query q(conexao, QStringLiteral("select NOME_HOSP from DORV100"));
    q.exec();
    // Only the first row is read. With several establishment rows, which one comes first is up to
    // the server.
    return q.next() ? q.value(0).toString() : QString();
}

QString CodigoEstabelecimento(db::Conexao& conexao)
{
    db::Query q(conexao, QStringLiteral("SELECT COD_TREG AS TREG FROM DORV100"));
    q.exec();
    return q.next() ? q.value(0).toString() : QString();
}

bool FonteAderida(TDataModule1& dados, const QString& fonte)
{
    // Every other source passes without a query.
    if (fonte != QLatin1String("10") && fonte != QLatin1String("11"))
        return true;
    db::ClientDataset& adesao = dados.CDS_Treg_Adesao;
    // The dataset is opened with the establishment's code and the programme code, "0914" for
    // source "10" and "0915" for "11". It counts as adhered only when it opened and has a row.
    const bool aberto = dados.AbreComParametros(
        adesao, CodigoEstabelecimento(dados.SQLConn),
        fonte == QLatin1String("10") ? QStringLiteral("0914") : QStringLiteral("0915"));
    const bool aderiu = aberto && !adesao.vazio();
    // The dataset is closed, so the next call opens it again with fresh parameters.
    adesao.fecha();
    return aderiu;
}

QString MensagemFonteSemAdesao(const QString& fonte, const QString& descricao)
{
    return QStringLiteral("Fonte de remuneração  ") + fonte
           + QStringLiteral(" inválida - Estabelecimento não possui cadastro no programa ")
           + descricao;
}

std::optional<FonteRemuneracao> LeFonte(db::Conexao& conexao, const QString& codigo)
{
    db::Query q(conexao, QStringLiteral("select * from DORV600 where COD_FONTE = :cod_fonte"));
    q.bind(QStringLiteral("cod_fonte"), codigo);
    q.exec();
    if (!q.next())
        return std::nullopt;
    return FonteRemuneracao{q.value(QStringLiteral("COD_FONTE")).toString(),
                            q.value(QStringLiteral("DESC_FONTE")).toString()};
}
