#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <span>

// The fixed-width text files of the interchange: patients, individual attendances and
// consolidated attendances. Each layout is one table that both writes and reads its lines.
namespace interchange {

enum class TipoCampo
{
    Texto,   // left-aligned, blanks on the right to the width, cut when longer
    Aparado, // the same, trimmed before filling (the remuneration source)
    Data,    // "dd/mm/yyyy"; no date is written as 30/12/1899
};

struct CampoTexto
{
    const char* nome; // the column of the database the field comes from
    int inicio;       // 1-based position
    int largura;
    TipoCampo tipo;
};

using Layout = std::span<const CampoTexto>;

Layout LayoutPacientes();        // ORVA01Pacientes.txt, 159 characters
Layout LayoutAtendimentos();     // ORVA01AtendInd.txt, 248 characters
Layout LayoutInternacaoAntiga(); // the previous version's internments: the first 220 columns
Layout LayoutConsolidados();     // ORVA01AtendCons.txt, 30 characters

int LarguraLinha(Layout layout);

// The line of a record: each field of the layout, in order, from the value under its name
// (missing or null: empty text, or no date). Dates are QDate or QDateTime values; a
// text given for a date is written as it is.
QString MontaLinha(Layout layout, const QHash<QString, QVariant>& valores);

// The fields of a line by name, each cut by position and trimmed; a short line gives
// empty fields and what lies beyond the layout is ignored.
QHash<QString, QString> CortaLinha(Layout layout, const QString& linha);

// A date field: valid when its digits are a plausible ddmmyyyy of a real day.
std::optional<QDate> DataCampo(const QString& campo);

// A text file in UTF-8 (byte-order mark, or valid UTF-8 with characters beyond ASCII),
// which read as Windows-1252 would have its accented letters doubled and every later
// field shifted.
bool PareceUtf8(const QByteArray& bytes);

// The text written for a missing date.
inline const QString DATA_VAZIA = QStringLiteral("30/12/1899");

} // namespace interchange
