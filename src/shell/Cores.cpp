/*
 * Converts colours between QColor and the text of the colours file, and reads and writes that
 * three-line file. Colours are held as 00BBGGRR integers: deTColor and paraTColor move between
 * that layout and QColor. textoParaCor accepts a standard or system colour name, or a signed
 * decimal or hex number. corParaTexto writes a standard name when one matches exactly and "$" hex
 * otherwise. leArquivoCores parses each of the first three lines with textoParaCor, so one bad
 * line throws, and gravaArquivoCores writes them back in the same form, panel, grid order.
 */
#include "shell/Cores.h"

#include <QFile>
#include <QTextStream>

#include <cctype>
#include <stdexcept>

namespace {

struct NomeCor
{
    const char* nome;
    // Red sits in the low byte and blue in the third: clMaroon's 0x000080 becomes QColor(128, 0,
    // 0).
    quint32 valor; // 00BBGGRR
};

// Standard colours: written by name, read by name.
constexpr NomeCor coresPadrao[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

// System colours (0xFF000000 + index) with the values of the classic desktop scheme: a
// file written on another machine may name them.
struct CorSistema
{
    const char* nome;
    quint32 indice;
    quint32 valor;
};
// Only textoParaCor reads this table; corParaTexto searches coresPadrao alone, so a system colour
// is written back as its "$" value.
constexpr CorSistema coresDoSistema[] = {
    {"clScrollBar", 0, 0xC8D0D4},      {"clBackground", 1, 0xA56E3A},
    {"clActiveCaption", 2, 0x6A240A},  {"clInactiveCaption", 3, 0x808080},
    {"clMenu", 4, 0xC8D0D4},           {"clWindow", 5, 0xFFFFFF},
    {"clWindowFrame", 6, 0x000000},    {"clMenuText", 7, 0x000000},
    {"clWindowText", 8, 0x000000},     {"clCaptionText", 9, 0xFFFFFF},
    {"clActiveBorder", 10, 0xC8D0D4},  {"clInactiveBorder", 11, 0xC8D0D4},
    {"clAppWorkSpace", 12, 0x808080},  {"clHighlight", 13, 0x6A240A},
    {"clHighlightText", 14, 0xFFFFFF}, {"clBtnFace", 15, 0xC8D0D4},
    {"clBtnShadow", 16, 0x808080},     {"clGrayText", 17, 0x808080},
    {"clBtnText", 18, 0x000000},       {"clInactiveCaptionText", 19, 0xC8D0D4},
    {"clBtnHighlight", 20, 0xFFFFFF},  {"cl3DDkShadow", 21, 0x404040},
    {"cl3DLight", 22, 0xC8D0D4},       {"clInfoText", 23, 0x000000},
    {"clInfoBk", 24, 0xE1FFFF},
};

// Takes the low byte as red, the next as green and the third as blue, ignoring the top byte:
// 0xC0DCC0 gives QColor(192, 220, 192).
QColor deTColor(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

quint32 paraTColor(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

[[noreturn]] void naoEhCor(const QString& texto)
{
    throw std::runtime_error(
        QStringLiteral("'%1' não é um valor de cor válido").arg(texto).toStdString());
}

} // namespace

CoresSistema CoresSistema::padrao()
{
    return {deTColor(12632256), deTColor(12632256), deTColor(16777215)};
}

QColor textoParaCor(const QString& textoBruto)
{
    // Names are tried first, after trimming and ignoring case, so "CLRED" is red; only then is the
    // text read as a number.
    const QString texto = textoBruto.trimmed();
    for (const NomeCor& c : coresPadrao) {
        if (texto.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return deTColor(c.valor);
    }
    for (const CorSistema& c : coresDoSistema) {
        if (texto.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return deTColor(c.valor);
    }
    QString numero = texto;
    bool negativo = false;
    if (numero.startsWith(QLatin1Char('-')) || numero.startsWith(QLatin1Char('+'))) {
        negativo = numero.startsWith(QLatin1Char('-'));
        numero.remove(0, 1);
    }
    int base = 10;
    if (numero.startsWith(QLatin1Char('$'))) {
        base = 16;
        numero.remove(0, 1);
    } else if (numero.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        numero.remove(0, 2);
    }
    // One sign at most, then digits only: a second sign or a blank is no colour.
    const bool comecaComDigito = !numero.isEmpty() && numero.front().unicode() < 128
                                 && (base == 16 ? std::isxdigit(numero.front().unicode())
                                                : std::isdigit(numero.front().unicode()));
    bool ok = false;
    // The first-character test stops toLongLong from accepting a second sign or a blank; anything
    // it still rejects, or a value above 32 bits, throws before the sign is applied.
    qint64 valor = comecaComDigito ? numero.toLongLong(&ok, base) : 0;
    if (!ok || valor > 0xFFFFFFFFLL)
        naoEhCor(textoBruto);
    // Negating and then masking to 32 bits gives two's complement: "-16777201" becomes 0xFF00000F,
    // which is system colour 15, clBtnFace.
    if (negativo)
        valor = -valor;
    const quint32 v = quint32(valor & 0xFFFFFFFFLL);
    // A top byte of FF marks a system colour indexed by the low byte; an index with no entry in
    // the table throws.
    if ((v & 0xFF000000u) == 0xFF000000u) {
        for (const CorSistema& c : coresDoSistema) {
            if (c.indice == (v & 0xFFu))
                return deTColor(c.valor);
        }
        naoEhCor(textoBruto);
    }
    // Any other top byte is dropped, so 0x01FF0000 reads as blue.
    return deTColor(v & 0xFFFFFFu);
}

QString corParaTexto(const QColor& cor)
{
    const quint32 v = paraTColor(cor);
    for (const NomeCor& c : coresPadrao) {
        if (c.valor == v)
            return QLatin1String(c.nome);
    }
    // Eight upper-case hex digits of 00BBGGRR: QColor(1, 2, 3) gives "$00030201".
    return QStringLiteral("$%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

CoresSistema leArquivoCores(const QString& caminho)
{
    // A missing file is not an error and gives the defaults.
    if (!QFile::exists(caminho))
        return CoresSistema::padrao();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    QTextStream in(&arquivo);
    QStringList linhas;
    // Only the first three lines are read; anything after them is ignored.
    while (!in.atEnd() && linhas.size() < 3)
        linhas.append(in.readLine());
    if (linhas.size() < 3)
        throw std::runtime_error(QStringLiteral("O arquivo %1 deve ter três linhas de cores")
                                     .arg(caminho)
                                     .toStdString());
    return {textoParaCor(linhas[0]), textoParaCor(linhas[1]), textoParaCor(linhas[2])};
}

void gravaArquivoCores(const QString& caminho, const CoresSistema& cores)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
    QTextStream out(&arquivo);
    out << corParaTexto(cores.form) << '\n'
        << corParaTexto(cores.painel) << '\n'
        << corParaTexto(cores.grade) << '\n';
    // Flushing before checking error() makes a failed write of the buffered text show up here,
    // where it can still be thrown.
    out.flush();
    if (arquivo.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
}
