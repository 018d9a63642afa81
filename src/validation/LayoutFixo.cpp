/*
 * Writes, reads and describes fixed-width lines from a table of CampoFixo entries. NaVersao
 * recomputes a table for an older layout version. MontaLinha writes each field in table order
 * through FormataCampo, while CortaLinha and CortaCampo cut fields back out of a line by position
 * and trim them. DescreveLayout turns the same table into the help text. The table's order is the
 * line's order, so the positions must be contiguous.
 */
#include "validation/LayoutFixo.h"

#include "validation/FuncoesCampos.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

// Only QDateTime and QDate values are dates. Anything else, an empty QVariant included, becomes an
// invalid QDate, which FormataCampo writes as the no-date text.
QDate dataDe(const QVariant& valor)
{
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().date();
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate();
    return QDate();
}

bool ehTexto(const QVariant& valor)
{
    return valor.typeId() == QMetaType::QString;
}

// Fill code for the help table: Aparado shares "A" with Texto, DataBarras shares "D" with Data,
// and Constante shows no code.
const char* codigo(Preenchimento p)
{
    switch (p) {
    case Preenchimento::Texto:
    case Preenchimento::Aparado:
        return "A";
    case Preenchimento::Constante:
        return "";
    case Preenchimento::Zeros:
        return "Z";
    case Preenchimento::Data:
        return "D";
    case Preenchimento::MesAno:
        return "M";
    case Preenchimento::DataBarras:
        return "D";
    }
    return "";
}

} // namespace

// Fields are taken by value, so the caller's table is untouched. A field whose version starts
// after `versao` takes its older width, or is dropped when it had none. Every start is then
// recomputed from 1: with TP_FREMU at width 1 instead of 2, DS_PROC moves from 185 to 184.
std::vector<CampoFixo> NaVersao(LayoutFixo campos, int versao)
{
    std::vector<CampoFixo> resultado;
    resultado.reserve(campos.size());
    int proximo = 1;
    for (CampoFixo c : campos) {
        if (c.desde != 0 && versao < c.desde) {
            if (c.larguraAntes == 0)
                continue;
            c.largura = c.larguraAntes;
        }
        c.inicio = proximo;
        proximo += c.largura;
        resultado.push_back(c);
    }
    return resultado;
}

// The end of the field that reaches furthest, so a width-0 last field adds nothing. In the header,
// CD_CONTROLE starts at 16 and the result is 15.
int LarguraLinha(LayoutFixo campos)
{
    int largura = 0;
    for (const CampoFixo& c : campos)
        largura = std::max(largura, c.inicio - 1 + c.largura);
    return largura;
}

QString FormataCampo(const CampoFixo& c, const QVariant& valor)
{
    // A width-0 field is the rest of the line and is written untouched, whatever its fill.
    if (c.largura == 0)
        return valor.toString();
    switch (c.preenchimento) {
    case Preenchimento::Texto:
    case Preenchimento::Constante:
        return AjustaTamanho(valor.toString(), c.largura);
    case Preenchimento::Aparado:
        return AjustaTamanho(Apara(valor.toString()), c.largura);
    case Preenchimento::Zeros:
        // The value is cut to the width first, then trimmed and zero-filled: " 7" at width 3 gives
        // "007", and a QVariant holding 42 at width 6 gives "000042".
        return CompletaZeros(Apara(AjustaTamanho(valor.toString(), c.largura)), c.largura);
    case Preenchimento::Data:
    case Preenchimento::MesAno:
    case Preenchimento::DataBarras: {
        if (ehTexto(valor)) // a date already written
            return AjustaTamanho(valor.toString(), c.largura);
        const QDate data = dataDe(valor);
        QString texto;
        if (c.preenchimento == Preenchimento::DataBarras)
            texto = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy"))
                                   : QStringLiteral("30/12/1899");
        else
            texto = data.isValid() ? data.toString(QStringLiteral("ddMMyyyy"))
                                   : QStringLiteral("30121899");
        // ddMMyyyy without its first two characters is MMyyyy; with no date this gives "121899".
        if (c.preenchimento == Preenchimento::MesAno)
            texto = texto.mid(2);
        return AjustaTamanho(texto, c.largura);
    }
    }
    // Reached only for a value outside the enumerators; such a field is written as blanks.
    return QString(c.largura, QLatin1Char(' '));
}

QString TrechoCampo(const CampoFixo& c, const QString& linha, int primeiro)
{
    // `primeiro` turns the 1-based start into an index in a line that begins later: a field at 2
    // read with primeiro 2 starts at index 0. Past the end, mid gives an empty text.
    return c.largura == 0 ? linha.mid(c.inicio - primeiro)
                          : linha.mid(c.inicio - primeiro, c.largura);
}

QString CortaCampo(const CampoFixo& c, const QString& linha, int primeiro)
{
    return Apara(TrechoCampo(c, linha, primeiro));
}

// A name missing from valores gives an empty QVariant. That becomes blanks in a text field, zeros
// in a Z field and the no-date text in a date field.
QString MontaLinha(LayoutFixo campos, const QHash<QString, QVariant>& valores)
{
    QString linha;
    linha.reserve(LarguraLinha(campos));
    for (const CampoFixo& c : campos)
        linha += FormataCampo(c, valores.value(QLatin1String(c.nome)));
    return linha;
}

QHash<QString, QString> CortaLinha(LayoutFixo campos, const QString& linha)
{
    QHash<QString, QString> resultado;
    for (const CampoFixo& c : campos)
        resultado.insert(QLatin1String(c.nome), CortaCampo(c, linha));
    return resultado;
}

QStringList DescreveLayout(LayoutFixo campos, bool comTipo, const QString& larguraVariavel)
{
    QStringList linhas;
    // A described field starts a group that takes in every following field with a null descricao,
    // and the loop skips those fields on its own. The row shows the first field's position and,
    // for a group, the count before the width. The name is left-justified to 16 characters,
    // position and width are right-justified to 7, and the code is padded to 4.
    for (std::size_t i = 0; i < campos.size(); ++i) {
        const CampoFixo& c = campos[i];
        if (!c.descricao)
            continue; // part of the group above
        std::size_t grupo = 1;
        while (i + grupo < campos.size() && !campos[i + grupo].descricao)
            ++grupo;
        QString nome = QString::fromLatin1(c.nome);
        QString largura = c.largura == 0 ? larguraVariavel : QString::number(c.largura);
        if (grupo > 1) {
            nome += QStringLiteral(" a ") + QString::fromLatin1(campos[i + grupo - 1].nome);
            largura = QString::number(grupo) + QStringLiteral("x ") + largura;
        }
        QString linha = nome.leftJustified(16) + QString::number(c.inicio).rightJustified(7)
                        + QLatin1Char(' ') + largura.rightJustified(7) + QLatin1Char(' ');
        if (comTipo)
            linha +=
                QString::fromLatin1(codigo(c.preenchimento)).leftJustified(4) + QLatin1Char(' ');
        linha += QString::fromUtf8(c.descricao);
        linhas << linha;
    }
    return linhas;
}
