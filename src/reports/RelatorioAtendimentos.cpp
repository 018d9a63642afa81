/*
 * Builds the attendance reports of a competence month. The filtered SQL is composed first; every
 * row and its looked-up descriptions are then read into shared data inside one transaction, and a
 * banded ReportDef is laid out whose paint functions capture that data. RelatorioAtendimentos
 * picks the path by kind: kind 3 reads tb_a_consolidado and is laid out by Tfrm_Rel_AtendCons,
 * while every other kind reads DORV300 and is laid out by Tfrm_Rel_Internacoes. The data is held
 * by shared_ptr, so the lambdas of the bands keep it alive for as long as the ReportDef is
 * painted.
 */
#include "reports/RelatorioAtendimentos.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "reports/RelatorioComum.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace reports {

using reports::Band;
using reports::BandContext;
using reports::ReportPainter;

QString FiltroRelatorio::competencia() const
{
    // Only the month is padded to two digits: mes 3, ano 2013 gives "032013".
    return QStringLiteral("%1%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano);
}

QString TituloSelecao(int tipoRelatorio)
{
    // The default branch serves kind 1 and any value outside the enum; the leading spaces belong
    // to the title text.
    switch (tipoRelatorio) {
    case Genericos:
        return QStringLiteral("                RELATÓRIO DE PROCEDIMENTOS GENÉRICOS");
    case Consolidados:
        return QStringLiteral("                RELATÓRIO DE ATENDIMENTOS CONSOLIDADOS");
    default:
        return QStringLiteral("                RELATÓRIO DE ATENDIMENTOS INDIVIDUALIZADOS");
    }
}

// Example: kind 1, SomenteInternacao, ComAlta gives "RELATÓRIO DE INTERNAÇÕES COM ALTA"; kind 2
// with SomenteAmbulatorial gives "RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - AMBULATORIAIS".
QString TituloInternacoes(int tipoRelatorio, TipoAtendimento tipo, FiltroAlta alta)
{
    QString titulo;
    switch (tipo) {
    case TipoAtendimento::SomenteInternacao:
        titulo = QStringLiteral("INTERNAÇÕES");
        if (alta == FiltroAlta::ComAlta)
            titulo += QStringLiteral(" COM ALTA");
        else if (alta == FiltroAlta::SemAlta)
            titulo += QStringLiteral(" SEM ALTA");
        break;
    case TipoAtendimento::SomenteAmbulatorial:
        titulo = tipoRelatorio == Genericos ? QStringLiteral("AMBULATORIAIS")
                                            : QStringLiteral("ATENDIMENTOS AMBULATORIAIS");
        break;
    case TipoAtendimento::Todos:
        titulo = tipoRelatorio == Genericos
                     ? QStringLiteral("AMBULATORIAIS E INTERNAÇÕES ")
                     : QStringLiteral("ATENDIMENTOS AMBULATORIAIS E INTERNAÇÕES ");
        break;
    }
    return tipoRelatorio == Genericos
               ? QStringLiteral("RELATÓRIO DE PROCEDIMENTOS GENÉRICOS - ") + titulo
               : QStringLiteral("RELATÓRIO DE ") + titulo;
}

namespace {

// The conditions shared by the listing and its total (lines 2 to 5).
void acrescentaFiltros(Instrucao& instrucao, const FiltroRelatorio& filtro)
{
    // Each condition is appended on a line of its own. The listing and the total both go through
    // this function, so they filter the same rows.
    QStringList linhas;
    // A blank or all-space prontuario adds no condition, which lists every patient; when a
    // condition is added, the trimmed value is what gets bound.
    const QString prontuario = filtro.prontuario.trimmed();
    if (!prontuario.isEmpty()) {
        linhas << QStringLiteral(" and pront = :pront");
        instrucao.valores.append({QStringLiteral("pront"), prontuario});
    }
    if (filtro.tipo == TipoAtendimento::SomenteInternacao)
        linhas << QStringLiteral(" and co_modalidade = '02' ");
    else if (filtro.tipo == TipoAtendimento::SomenteAmbulatorial)
        linhas << QStringLiteral(" and co_modalidade = '01' ");
    // The discharge filter is offered for internments only.
    if (filtro.tipo == TipoAtendimento::SomenteInternacao) {
        if (filtro.alta == FiltroAlta::ComAlta)
            linhas << QStringLiteral(" and dt_sai is not null ");
        else if (filtro.alta == FiltroAlta::SemAlta)
            linhas << QStringLiteral(" and dt_sai is null ");
    }
    // Kind 2 keeps only procedures that are absent from tb_registro.
    if (filtro.tipoRelatorio == Genericos)
        linhas << QStringLiteral(" and proc_rea not in (select co_procedimento from tb_registro) ");
    for (const QString& l : std::as_const(linhas))
        instrucao.sql += QLatin1Char('\n') + l;
}

// The first line must contain :compt, because the compt value is always bound.
Instrucao comCompetencia(const QString& primeiraLinha, const FiltroRelatorio& filtro)
{
    Instrucao i;
    i.sql = primeiraLinha;
    i.valores.append({QStringLiteral("compt"), filtro.competencia()});
    acrescentaFiltros(i, filtro);
    return i;
}

// Binds each pair by its name; it has to run after the query is built and before exec or escalar.
void aplica(db::Query& q, const Instrucao& instrucao)
{
    for (const auto& [nome, valor] : instrucao.valores)
        q.bind(nome, valor);
}

// A null column reads as an empty string.
QString texto(const db::Query& q, const char* coluna)
{
    return q.value(QLatin1String(coluna)).toString();
}

// The grey header of the attendance reports: title, establishment, competence.
Band cabecalho(const QString& titulo, const QString& hospital, const QString& competencia)
{
    // The bands are 22 mm tall: the title is 7 mm high at 1.5 mm, the establishment 6 mm high at
    // 8.5 mm, and the competence 6 mm high at 14.5 mm, ending at 20.5 mm. The background is the
    // grey of CinzaRelatorio.
    return Band{22,
                [=](ReportPainter& rp, const QRectF& b, const BandContext&) {
                    rp.text(QRectF(b.left(), b.top() + 1.5, b.width(), 7), titulo,
                            rp.font(12, true), Qt::AlignCenter);
                    rp.text(QRectF(b.left(), b.top() + 8.5, b.width(), 6), hospital,
                            rp.font(10, true), Qt::AlignCenter);
                    rp.text(QRectF(b.left(), b.top() + 14.5, b.width(), 6),
                            QStringLiteral("Competência: ") + CompetenciaComBarra(competencia),
                            rp.font(10), Qt::AlignCenter);
                },
                CinzaRelatorio()};
}

// ------------------------------------------------------------------ kinds 1 and 2

struct LinhaInternacao
{
    QString prontuario, kav, nascimento, sexo, logradouro;
    QString internacao, alta, diasUti, vonn;
    QString diagPrincipal, diagSecundario, procedimento, descProce;
    QString fonte, tipoAlta, modalidade, quantidade;
};

struct DadosInternacoes
{
    QString titulo, hospital, competencia;
    // Comes from the separate sum query, not from counting linhas.
    qint64 total = 0;
    std::vector<LinhaInternacao> linhas;
};

QString comDescricao(const QString& codigo, const QString& descricao)
{
    return codigo + QStringLiteral(" - ") + descricao;
}

// Returns nullptr when the listing has no row, which RelatorioAtendimentos turns into no report;
// the lookups are prepared only once a first row exists.
std::shared_ptr<DadosInternacoes> leInternacoes(db::Conexao& conexao, const FiltroRelatorio& filtro)
{
    // One read-only pass: listing, descriptions and total see the same rows.
    db::Transaction transacao(conexao);
    auto dados = std::make_shared<DadosInternacoes>();

    const Instrucao listagem = SqlListagemInternacoes(filtro);
    db::Query q(conexao, listagem.sql, &transacao);
    aplica(q, listagem);
    q.exec();
    if (!q.next())
        return nullptr;

    // The order of the column list fixes the indexes read below: p[0] is NOME, and so on up to
    // p[6], UF.
    LeituraPorCodigo paciente(
        conexao, &transacao, QStringLiteral(" Select * from DORV200  where pront = :pront"),
        {QStringLiteral("NOME"), QStringLiteral("KAV"), QStringLiteral("DT_NASC"),
         QStringLiteral("SEXO"), QStringLiteral("LOGR"), QStringLiteral("NUMERO"),
         QStringLiteral("UF")});
    LeituraPorCodigo cid(conexao, &transacao,
                         QStringLiteral("Select * from DKPL150 Where Cid10 = :codigo"),
                         {QStringLiteral("DESCR")});
    LeituraPorCodigo procedimento(conexao, &transacao,
                                  QStringLiteral("Select * from DKPL050 Where Codigo = :codigo"),
                                  {QStringLiteral("DESCR")});
    LeituraPorCodigo fonte(conexao, &transacao,
                           QStringLiteral("Select * from DORV600 Where Cod_Fonte = :codigo"),
                           {QStringLiteral("DESC_FONTE")});
    LeituraPorCodigo alta(conexao, &transacao,
                          QStringLiteral("Select * from DORV700 Where Cod_Alta = :codigo"),
                          {QStringLiteral("DESC_ALTA")});

    do {
        LinhaInternacao l;
        const QString pront = texto(q, "PRONT");
        // A null PRONT is looked up with an empty code rather than with its text.
        const QVariantList& p =
            paciente(q.value(QStringLiteral("PRONT")).isNull() ? QString() : pront);
        l.prontuario = comDescricao(pront, p[0].toString());
        l.kav = p[1].toString();
        l.nascimento = TextoData(p[2]);
        l.sexo = p[3].toString();
        // Gives, for example, "RUA A nº 10 SP".
        l.logradouro = p[4].toString() + QStringLiteral(" nº ") + p[5].toString() + QLatin1Char(' ')
                       + p[6].toString();
        l.internacao = TextoData(q.value(QStringLiteral("DT_INT")));
        l.alta = TextoData(q.value(QStringLiteral("DT_SAI")));
        l.diasUti = texto(q, "DIAS_UTI");
        l.vonn = texto(q, "NU_VONN");
        // The lookups receive an empty code for a null column, while the printed code still comes
        // from texto.
        const auto codigo = [&q](const char* coluna) {
            const QVariant v = q.value(QLatin1String(coluna));
            return v.isNull() ? QString() : v.toString();
        };
        l.diagPrincipal = comDescricao(texto(q, "DIAG_PRI"), cid.texto(codigo("DIAG_PRI")));
        l.diagSecundario = comDescricao(texto(q, "DIAG_SEC"), cid.texto(codigo("DIAG_SEC")));
        l.procedimento = comDescricao(texto(q, "PROC_REA"), procedimento.texto(codigo("PROC_REA")));
        l.descProce = texto(q, "DESC_PROCE");
        l.fonte = comDescricao(texto(q, "FONTE_REMU"), fonte.texto(codigo("FONTE_REMU")));
        l.tipoAlta = comDescricao(texto(q, "TIPO_ALTA"), alta.texto(codigo("TIPO_ALTA")));
        const QString modalidade = texto(q, "CO_MODALIDADE");
        // Modality "01" prints as "01 - AMBULATORIAL"; any other value, blank included, prints
        // with " - INTERNACAO".
        l.modalidade =
            modalidade
            + (modalidade.trimmed() == QLatin1String("01") ? QStringLiteral(" - AMBULATORIAL")
                                                           : QStringLiteral(" - INTERNACAO"));
        l.quantidade = texto(q, "NU_QUANTIDADE");
        dados->linhas.push_back(std::move(l));
    } while (q.next());
    // The listing is closed before the sum query runs on the same transaction.
    q.close();

    const Instrucao total = SqlTotalInternacoes(filtro);
    db::Query soma(conexao, total.sql, &transacao);
    aplica(soma, total);
    dados->total = soma.escalar().toLongLong();

    dados->hospital = NomeEstabelecimento(conexao, &transacao);
    dados->titulo = TituloInternacoes(filtro.tipoRelatorio, filtro.tipo, filtro.alta);
    dados->competencia = filtro.competencia();
    return dados;
}

reports::ReportDef Tfrm_Rel_Internacoes(std::shared_ptr<const DadosInternacoes> dados,
                                        const QDateTime& agora)
{
    reports::ReportDef r;
    // Only the document title is trimmed; the header prints the title as it is.
    r.documentTitle = dados->titulo.trimmed();
    r.marginsMm = QMarginsF(10, 10, 10, 10);
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.rowCount = int(dados->linhas.size());

    // An empty 2 mm band with no paint function puts a gap between the header and the first
    // record.
    r.pageHeader.push_back(cabecalho(dados->titulo, dados->hospital, dados->competencia));
    r.pageHeader.push_back(Band{2, {}});

    // Eight lines of captions and values, and a rule under them.
    constexpr double Linha = 4;
    // The band is 8 × 4 + 2 = 34 mm tall. caixa(linha, de, ate) places a box at de mm from the
    // left, 0.5 + linha × 4 mm down, ate − de − 1.5 mm wide: caixa(2, 50, 95) is at 50 mm, 8.5 mm
    // down, 43.5 mm wide. The columns end at 190 mm, the width of A4 portrait inside 10 mm
    // margins.
    r.detail.push_back(
        Band{8 * Linha + 2, [dados](ReportPainter& rp, const QRectF& b, const BandContext& c) {
                 // c.row is the record index from 0 to rowCount − 1; at() throws for any other
                 // value.
                 const LinhaInternacao& l = dados->linhas.at(size_t(c.row));
                 const double x = b.left();
                 auto caixa = [&](int linha, double de, double ate) {
                     return QRectF(x + de, b.top() + 0.5 + linha * Linha, ate - de - 1.5, Linha);
                 };
                 Campo(rp, caixa(0, 0, 125), QStringLiteral("Prontuário"), l.prontuario);
                 Campo(rp, caixa(0, 125, 190), QStringLiteral("KAV"), l.kav);
                 Campo(rp, caixa(1, 0, 110), QStringLiteral("Logradouro"), l.logradouro);
                 Campo(rp, caixa(1, 110, 160), QStringLiteral("Dt.Nascimento"), l.nascimento);
                 Campo(rp, caixa(1, 160, 190), QStringLiteral("Sexo"), l.sexo);
                 Campo(rp, caixa(2, 0, 50), QStringLiteral("Data da Internação"), l.internacao);
                 Campo(rp, caixa(2, 50, 95), QStringLiteral("Data da Alta"), l.alta);
                 Campo(rp, caixa(2, 95, 125), QStringLiteral("Dias UTI"), l.diasUti);
                 Campo(rp, caixa(2, 125, 190), QStringLiteral("Guia Vonn:"), l.vonn);
                 Campo(rp, caixa(3, 0, 190), QStringLiteral("Diag.Principal"), l.diagPrincipal);
                 Campo(rp, caixa(4, 0, 190), QStringLiteral("Diag.Secundário"), l.diagSecundario);
                 Campo(rp, caixa(5, 0, 190), QStringLiteral("Procedimento"), l.procedimento);
                 Campo(rp, caixa(6, 0, 80), QStringLiteral("Desc. Proc. "), l.descProce);
                 Campo(rp, caixa(6, 80, 190), QStringLiteral("Fonte Remu"), l.fonte);
                 Campo(rp, caixa(7, 0, 115), QStringLiteral("Tipo Alta"), l.tipoAlta);
                 Campo(rp, caixa(7, 115, 163), QStringLiteral("Modalidade"), l.modalidade);
                 Campo(rp, caixa(7, 163, 190), QStringLiteral("Quantidade"), l.quantidade);
                 // The rule lies at 0.5 + 32 + 0.7 = 33.2 mm, inside the 34 mm band.
                 const double y = b.top() + 0.5 + 8 * Linha + 0.7;
                 rp.line(QPointF(x, y), QPointF(b.right(), y), 0.15);
             }});

    // An 8 mm grey footer. The total starts 90 mm in and is right-aligned 2 mm short of the edge;
    // it is the grand total, so every page shows the same figure.
    r.pageFooter.push_back(
        Band{8,
             [dados, agora](ReportPainter& rp, const QRectF& b, const BandContext& c) {
                 PaginaEData(rp, b, c.pageNumber, agora);
                 rp.text(QRectF(b.left() + 90, b.top(), b.width() - 92, b.height()),
                         QStringLiteral("Total de Geral de Atendimentos ")
                             + QString::number(dados->total),
                         rp.font(8, true), Qt::AlignRight | Qt::AlignVCenter);
             },
             CinzaRelatorio()});
    return r;
}

// ------------------------------------------------------------------ kind 3

struct LinhaConsolidado
{
    QString procedimento, quantidade, fonte, descFonte, operadora, rso;
    // Quantity text that is not a whole number gives 0.
    qint64 valor = 0; // the quantity as an integer, for the page total
};

struct DadosConsolidados
{
    QString hospital, competencia;
    qint64 total = 0;
    std::vector<LinhaConsolidado> linhas;
};

std::shared_ptr<DadosConsolidados> leConsolidados(db::Conexao& conexao,
                                                  const FiltroRelatorio& filtro)
{
    db::Transaction transacao(conexao);
    auto dados = std::make_shared<DadosConsolidados>();
    // The left joins keep rows that have no matching source or operator; for those rows, Fonte and
    // RSO read as empty text.
    db::Query q(conexao,
                QStringLiteral(
                    "select tb_a_consolidado.*, DORV600.desc_fonte as Fonte,  DORV900.NO_RAZAO as "
                    "RSO from tb_a_consolidado  left join DORV600 on  DORV600.COD_FONTE = "
                    "tb_a_consolidado.FONTE_REMU  left join DORV900 ON  DORV900.CO_OPERADO = "
                    "tb_a_consolidado.REG_OPS  where tb_a_consolidado.dt_competencia = :compt"
                    " order by tb_a_consolidado.dt_competencia, tb_a_consolidado.co_procedimento "),
                &transacao);
    q.bind(QStringLiteral("compt"), filtro.competencia());
    q.exec();
    if (!q.next())
        return nullptr;

    LeituraPorCodigo procedimento(conexao, &transacao,
                                  QStringLiteral("Select * from DKPL050 Where Codigo = :codigo"),
                                  {QStringLiteral("DESCR")});
    do {
        LinhaConsolidado l;
        // Unlike the internment path, a null code is passed to the lookup as its text.
        const QVariant codigo = q.value(QStringLiteral("CO_PROCEDIMENTO"));
        l.procedimento = comDescricao(codigo.toString(), procedimento.texto(codigo.toString()));
        l.quantidade = texto(q, "NU_QUANTIDADE");
        l.valor = l.quantidade.trimmed().toLongLong();
        l.fonte = texto(q, "FONTE_REMU");
        l.descFonte = texto(q, "FONTE");
        l.operadora = texto(q, "REG_OPS");
        l.rso = texto(q, "RSO");
        dados->linhas.push_back(std::move(l));
    } while (q.next());
    q.close();

    // The grand total is summed in SQL over the whole competence, apart from the page sums that
    // are built from valor.
    db::Query soma(conexao,
                   QStringLiteral("select sum(cast(NU_QUANTIDADE as integer)) as quantidade from "
                                  "tb_a_consolidado where dt_competencia = :compt"),
                   &transacao);
    soma.bind(QStringLiteral("compt"), filtro.competencia());
    dados->total = soma.escalar().toLongLong();
    dados->hospital = NomeEstabelecimento(conexao, &transacao);
    dados->competencia = filtro.competencia();
    return dados;
}

reports::ReportDef Tfrm_Rel_AtendCons(std::shared_ptr<const DadosConsolidados> dados,
                                      const QDateTime& agora)
{
    reports::ReportDef r;
    r.documentTitle = QStringLiteral("RELATÓRIO DE ATENDIMENTOS CONSOLIDADOS");
    r.marginsMm = QMarginsF(10, 10, 10, 10);
    r.font = QFont(QStringLiteral("Arial"), 8);
    r.rowCount = int(dados->linhas.size());

    r.pageHeader.push_back(cabecalho(QStringLiteral("RELATÓRIO DE ATENDIMENTOS CONSOLIDADOS"),
                                     dados->hospital, dados->competencia));
    r.pageHeader.push_back(Band{2, {}});

    constexpr double Linha = 4.2;
    // The band is 2 × 4.2 + 2 = 10.4 mm tall, and its rule lies at 0.5 + 8.4 + 0.7 = 9.6 mm.
    r.detail.push_back(Band{
        2 * Linha + 2, [dados](ReportPainter& rp, const QRectF& b, const BandContext& c) {
            const LinhaConsolidado& l = dados->linhas.at(size_t(c.row));
            const double x = b.left();
            const double y = b.top() + 0.5;
            Campo(rp, QRectF(x, y, 148, Linha), QStringLiteral("PROCEDIMENTO"), l.procedimento);
            // The value keeps the font the painter holds when the band runs; only the caption uses
            // a bold copy of it.
            const QFont normal = rp.painter().font();
            QFont negrito = normal;
            negrito.setBold(true);
            rp.text(QRectF(x + 150, y, 22, Linha), QStringLiteral("QUANTIDADE"), negrito);
            rp.text(QRectF(x + 172, y, 18, Linha), l.quantidade, normal, Qt::AlignCenter);
            Campo(rp, QRectF(x, y + Linha, 90, Linha), QStringLiteral("Fonte Remuneração"),
                  l.fonte + QStringLiteral("  ") + l.descFonte);
            Campo(rp, QRectF(x + 92, y + Linha, 98, Linha), QStringLiteral("RSO"),
                  l.operadora + QStringLiteral("  ") + l.rso);
            const double base = y + 2 * Linha + 0.7;
            rp.line(QPointF(x, base), QPointF(b.right(), base), 0.15);
        }});

    r.pageFooter.push_back(Band{
        12,
        [dados, agora](ReportPainter& rp, const QRectF& b, const BandContext& c) {
            const QRectF primeira(b.left(), b.top() + 0.5, b.width(), 5.5);
            const QRectF segunda(b.left(), b.top() + 6, b.width(), 5.5);
            PaginaEData(rp, primeira, c.pageNumber, agora);
            // Sums valor over the records on this page, so c.page must be set: rows with valor 3,
            // 5 and 2 give 10.
            const double daPagina = c.page->sum(
                [&dados](int row) { return double(dados->linhas.at(size_t(row)).valor); });
            const QFont negrito = rp.font(8, true);
            // The box is built at top 0 and moved to the top of each footer line, so both totals
            // share its left edge and width.
            const QRectF totais(b.left() + 90, 0, b.width() - 92, 5.5);
            rp.text(totais.translated(0, primeira.top()),
                    QStringLiteral("Total Geral de Atendimentos  ") + QString::number(dados->total),
                    negrito, Qt::AlignRight | Qt::AlignVCenter);
            rp.text(totais.translated(0, segunda.top()),
                    QStringLiteral("Total de Atendimentos da Pág.  ")
                        + QString::number(qint64(daPagina)),
                    negrito, Qt::AlignRight | Qt::AlignVCenter);
        },
        CinzaRelatorio()});
    return r;
}

} // namespace

// Example for "032013" with SomenteInternacao and SemAlta: the select with compt, then the lines "
// and co_modalidade = '02' ", " and dt_sai is null ", and " order by Dt_Int ".
Instrucao SqlListagemInternacoes(const FiltroRelatorio& filtro)
{
    Instrucao i =
        comCompetencia(QStringLiteral(" select * from DORV300  where compt = :compt"), filtro);
    i.sql += QStringLiteral("\n order by Dt_Int ");
    return i;
}

// Uses the same filters as the listing, so the total covers exactly the rows that are listed.
Instrucao SqlTotalInternacoes(const FiltroRelatorio& filtro)
{
    return comCompetencia(QStringLiteral(" select sum(cast(NU_QUANTIDADE as integer)) as "
                                         "Quantidade from DORV300  where compt = :compt"),
                          filtro);
}

std::optional<reports::ReportDef>
RelatorioAtendimentos(db::Conexao& conexao, const FiltroRelatorio& filtro, const QDateTime& agora)
{
    // Kind 3 filters by competence only; prontuario, tipo and alta are not used.
    if (filtro.tipoRelatorio == Consolidados) {
        auto dados = leConsolidados(conexao, filtro);
        if (!dados)
            return std::nullopt;
        return Tfrm_Rel_AtendCons(dados, agora);
    }
    // Every kind other than Consolidados comes here, including values outside the enum.
    auto dados = leInternacoes(conexao, filtro);
    if (!dados)
        return std::nullopt;
    return Tfrm_Rel_Internacoes(dados, agora);
}

} // namespace reports
