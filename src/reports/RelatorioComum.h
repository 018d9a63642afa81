#pragma once

#include "reports/BandedReport.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db {
class Conexao;
class Query;
class Transaction;
} // namespace db

// What the system's reports share: the empty-result message, the establishment name, the
// grey bands and the description reads.
namespace reports {

// Shown instead of an attendance report whose statement returned no row.
QString MensagemSemInformacoes();

// NOME_HOSP of the establishment row; empty when none is registered.
QString NomeEstabelecimento(db::Conexao& conexao, db::Transaction* transacao = nullptr);

// A date column as the reports print it, dd/mm/yyyy; empty for NULL.
QString TextoData(const QVariant& valor);

// "03/2013" from "032013".
QString CompetenciaComBarra(const QString& competencia);

// The grey of the header and footer bands and of the shaded rows.
QColor CinzaRelatorio();

// Columns of a row read by its code through one prepared statement, inside the report's
// transaction; every code is read once, however many rows print it. A code without a row
// gives nulls (empty texts).
class LeituraPorCodigo
{
public:
    // sql: the statement with one parameter, e.g. "Select * from DKPL150 Where Cid10 = :codigo".
    LeituraPorCodigo(db::Conexao& conexao, db::Transaction* transacao, const QString& sql,
                     const QStringList& colunas);
    ~LeituraPorCodigo();
    LeituraPorCodigo(const LeituraPorCodigo&) = delete;
    LeituraPorCodigo& operator=(const LeituraPorCodigo&) = delete;

    // The columns' values, in the order given.
    const QVariantList& operator()(const QString& codigo);
    // The first column as text.
    QString texto(const QString& codigo) { return (*this)(codigo).value(0).toString(); }

private:
    std::unique_ptr<db::Query> m_query;
    QStringList m_colunas;
    QVariantList m_vazia;
    QHash<QString, QVariantList> m_lidas;
};

// Writes "Caption:" in bold and the value beside it within the box; a value too wide for
// the box ends in "…".
void Campo(reports::ReportPainter& rp, const QRectF& caixa, const QString& legenda,
           const QString& valor);

// "Página N" at the left, the date and time in the middle of a footer line.
void PaginaEData(reports::ReportPainter& rp, const QRectF& linha, int pagina,
                 const QDateTime& agora);

} // namespace reports
