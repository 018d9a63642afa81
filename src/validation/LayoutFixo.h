#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>
#include <vector>

// Fixed-width lines described by a table: each field once, with its position, width, fill
// and the layout version from which it has that width. The same table writes the lines,
// reads them back and prints them in the help window. Used by the remittance file
// (LayoutRemessa.h); the text files of the interchange have the same shape.

// How a field is written.
enum class Preenchimento
{
    Texto,      // "A": left-aligned, blanks on the right, cut to the width when longer
    Aparado,    // the same, trimmed first
    Zeros,      // "Z": as "A", then trimmed and filled with zeros on the left
    Data,       // "D": a date as ddmmyyyy; no date is "30121899"
    MesAno,     // "M": a date as mmyyyy
    DataBarras, // a date as dd/mm/yyyy; no date is "30/12/1899"
    Constante,  // the record type: written as given, like "A"
};

struct CampoFixo
{
    const char* nome;
    int inicio;  // 1-based position in the newest layout
    int largura; // 0: the rest of the line, written as given (a last field of varying size)
    Preenchimento preenchimento = Preenchimento::Texto;
    // The first layout version in which the field has this width (0: every version), and
    // its width in the versions before (0: it did not exist then). The fields after it
    // move accordingly: each field starts where the one before it ends.
    int desde = 0;
    int larguraAntes = 0;
    // The record types whose lines fill the field (null: every type); the others leave it
    // blank.
    const char* tipos = nullptr;
    const char* descricao = nullptr; // what the help window says of it
};

using LayoutFixo = std::span<const CampoFixo>;

// Each field starts where the one before it ends (checked at compile time by the tables).
constexpr bool Contiguo(LayoutFixo campos)
{
    int proximo = 1;
    for (const CampoFixo& c : campos) {
        if (c.inicio != proximo)
            return false;
        proximo += c.largura;
    }
    return true;
}

// The fields as a given layout version has them: the widths of that version and the
// positions that follow from them; fields the version did not have are left out.
std::vector<CampoFixo> NaVersao(LayoutFixo campos, int versao);

// Where the last field ends; the varying last field counts nothing.
int LarguraLinha(LayoutFixo campos);

// The field as the layout writes it.
QString FormataCampo(const CampoFixo& campo, const QVariant& valor);

// The characters of the field in a line, as they are; a short line gives what it has.
QString TrechoCampo(const CampoFixo& campo, const QString& linha, int primeiro = 1);

// The field cut from a line by position and trimmed; a short line gives what it has.
// `primeiro` is the position of the line's first character (2 for a line read without its
// record type).
QString CortaCampo(const CampoFixo& campo, const QString& linha, int primeiro = 1);

// The line of a record: each field in order from the value under its name (missing: empty
// text, or no date). Dates are QDate or QDateTime values; a text is written as it is.
QString MontaLinha(LayoutFixo campos, const QHash<QString, QVariant>& valores);

// The fields of a line by name, each cut by position and trimmed.
QHash<QString, QString> CortaLinha(LayoutFixo campos, const QString& linha);

// The help window's table: one line per field (name, position, width, fill code when
// comTipo, description). Fields without description continue a group begun by the one
// before ("NU_DN1 a NU_DN5 ... 5x 11"); a field of varying width shows larguraVariavel.
QStringList DescreveLayout(LayoutFixo campos, bool comTipo,
                           const QString& larguraVariavel = QString());
