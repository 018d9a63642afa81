#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TValidaCampos;

// What the remittance import reads from a file before it touches the database: the lines,
// the header and each detail line loaded into the validation record.
namespace remittance {

// The file's lines as the import reads them: Windows-1252, "=" read as a blank.
QStringList LinhasRemessa(const QByteArray& conteudo);
// One line of the file decoded, as LinhasRemessa gives it.
QString LinhaRemessa(QString linha);

struct CabecalhoLido
{
    QString versao;         // "1.0.4" as written
    bool layout103 = false; // the 1.0.3 layout: one-character source, later fields one earlier
    QString treg;           // establishment code
};

// The header line; nothing when its version cannot choose a layout (three digits from 103 on).
std::optional<CabecalhoLido> LeCabecalhoRemessa(const QString& linha);

// Loads a detail line (record type first) into the record. A quantity that is not a whole
// number is kept as read, for the quantity check to refuse, instead of stopping the file.
void CarregaDetalheRemessa(TValidaCampos& v, const QString& linha, const CabecalhoLido& lido);

// What an individual line (type "2" or "4") takes before its checks: the ambulatory
// defaults and the fields its source or birth count leave out.
void PreparaIndividual(TValidaCampos& v, const QString& tipo);

} // namespace remittance
