/*
 * Checks and converts the text of record and file fields: trimming, padding, digit filters,
 * integer and date parsing, check digits of identification numbers, postcode ranges by state, age,
 * and the character shift of the control code. All integer reading goes through one parser, le.
 * Its Leitura result feeds ClassificaTexto and LeInteiro, and through LeInteiro it feeds
 * ConverteInteiro and the date functions. Functions that cannot answer on a malformed value throw
 * ErroConversao; the others return false, nothing or an empty text. No state is kept apart from
 * constant tables built on first use.
 */
#include "validation/FuncoesCampos.h"

#include "validation/ConstantesRemessa.h"
#include "validation/ErroConversao.h"
#include "validation/Relogio.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The only character counted as a blank: le skips it, RemoveEspacos removes it and AjustaTamanho
// pads with it. Tabs are not blanks here.
const QChar BRANCO = QLatin1Char(' ');

QString naoInteiro(const QString& texto)
{
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(texto);
}

// The parse of an integer text. `consumiuTudo` false means the text is not a whole
// number; `semDigitos` tells that the parse reached the end of the text without a digit.
struct Leitura
{
    // Set only when the whole text, after leading blanks, is one signed number in range.
    bool consumiuTudo = false;
    bool semDigitos = false;
    qint64 valor = 0;
};

// Value of one hexadecimal digit in either case, or -1 for any other character, which ends the
// digit loop of le.
int valorHex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Reads leading blanks, one optional sign, an optional base prefix, then digits to the end of the
// text. Anything left after the digits, trailing blanks included, means the text is not a whole
// number. Examples: " -42" gives -42, "$FF" gives 255 and "0x1f" gives 31, while "12 " and "1e3"
// give nothing.
Leitura le(const QString& s)
{
    Leitura r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && s[i] == BRANCO)
        ++i;
    bool negativo = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negativo = s[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    // A lone "$", "x" or "X" marks hexadecimal. Otherwise "0x" or "0X" does, but only when a
    // character follows the zero, so a lone "0" stays a decimal zero.
    if (i < n
        && (s[i] == QLatin1Char('$') || s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0')
               && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }

    quint64 magnitude = 0;
    bool digitos = false;
    bool estouro = false;
    // Decimal: the value must fit a signed 64-bit integer (down to -2^63). Hexadecimal:
    // up to 64 bits, taken as the bits of a signed integer.
    const quint64 limiteDecimal = negativo ? quint64(std::numeric_limits<qint64>::max()) + 1
                                           : quint64(std::numeric_limits<qint64>::max());
    for (; i < n; ++i) {
        // Only ASCII digits count in decimal; QChar::isDigit alone would also accept the digits of
        // other scripts.
        const int d = hex ? valorHex(s[i])
                          : (s[i].isDigit() && s[i].unicode() < 128 ? s[i].unicode() - '0' : -1);
        if (d < 0)
            break;
        if (hex) {
            // One more hex digit on a value above max>>4 would lose bits, so more than sixteen
            // significant hex digits is overflow. "$FFFFFFFFFFFFFFFF" still fits and reads as -1.
            if (magnitude > (std::numeric_limits<quint64>::max() >> 4)) {
                estouro = true;
                break;
            }
            magnitude = (magnitude << 4) | quint64(d);
        } else {
            // Checked before multiplying so the unsigned value never wraps. In
            // "9223372036854775808" the last digit 8 meets 922337203685477580 > (2^63-1-8)/10 =
            // 922337203685477579 and overflows. The same digits after "-" pass against 2^63 and
            // read as the minimum qint64.
            if (magnitude > (limiteDecimal - quint64(d)) / 10) {
                estouro = true;
                break;
            }
            magnitude = magnitude * 10 + quint64(d);
        }
        digitos = true;
    }
    // With no digit, semDigitos is set only when the scan ran to the end. So "", " ", "-" and "0x"
    // count as digitless, while "a1" does not.
    if (!digitos) {
        r.semDigitos = i >= n;
        return r;
    }
    // Overflow, or a character after the digits, leaves consumiuTudo false and valor 0.
    if (estouro || i < n)
        return r;
    r.consumiuTudo = true;
    // Negating the unsigned magnitude turns 2^63 into the minimum qint64 without signed overflow;
    // hexadecimal values above 2^63-1 come out negative.
    r.valor = negativo ? qint64(0 - magnitude) : qint64(magnitude);
    return r;
}

// Substring from a 1-based position: meio("25121999", 3, 2) is "12". Positions past the end give a
// shorter or empty text.
QString meio(const QString& texto, int posicao, int tamanho)
{
    return texto.mid(posicao - 1, tamanho);
}

} // namespace

QString RemoveEspacos(const QString& texto)
{
    QString r = texto;
    r.remove(BRANCO);
    return r;
}

QString ExtraiDigitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    }
    return r;
}

bool TodosDigitos(const QString& texto)
{
    for (const QChar c : texto) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString RepeteCaractere(QChar caractere, int quantidade)
{
    if (quantidade < 0 || quantidade > 255)
        return QString();
    return QString(quantidade, caractere);
}

// Every code at or below 32 (blank, tab, line ends and other controls) is trimmed; an all-blank
// text gives an empty one.
QString Apara(const QString& texto)
{
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= 32)
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= 32)
        --fim;
    return texto.mid(inicio, fim - inicio);
}

// The text is trimmed and a leading "-" is set aside before padding, so the sign takes one of the
// width's places: CompletaZeros(" -12", 5) is "-0012". A text longer than the width is returned
// whole, not cut. When the digits alone fill the width, the sign is still added, giving one
// character more.
QString CompletaZeros(const QString& texto, int largura)
{
    QString t = Apara(texto);
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    const int tamanho = int(t.size());
    if (tamanho > largura)
        return negativo ? QLatin1Char('-') + t : t;
    if (negativo)
        return QLatin1Char('-') + QString(qMax(0, largura - tamanho - 1), QLatin1Char('0')) + t;
    return QString(largura - tamanho, QLatin1Char('0')) + t;
}

// A negative width counts as 0 and gives an empty text. "AB" at width 4 is "AB  "; "ABCDE" at
// width 3 is "ABC".
QString AjustaTamanho(const QString& texto, int largura)
{
    if (largura < 0)
        largura = 0;
    if (texto.size() >= largura)
        return texto.left(largura);
    return texto + QString(largura - texto.size(), BRANCO);
}

// Lower-case a..z become capitals. Each character listed in ACENTOS (accented letters of both
// cases and the ordinal signs) becomes "_", the single-character wildcard of SQL LIKE, so "José"
// gives "JOS_" and matches any letter there. Other characters, "%" and "_" included, stay as they
// are.
QString PadraoPesquisa(const QString& texto)
{
    static const QString ACENTOS = QStringLiteral("ªºÀÁÂÃÇÈÉÊÌÍÎÓÔÕÚàáâãçèéêìíîóôõú");
    QString r = texto;
    for (QChar& c : r) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        else if (ACENTOS.contains(c))
            c = QLatin1Char('_');
    }
    return r;
}

bool CaractereWin1252(QChar c)
{
    // Every byte has a character; 0x80-0x9F hold these (the five unassigned bytes read
    // back as the control characters of the same number).
    static const QString FAIXA_80 =
        QStringLiteral("\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039"
                       "\u0152\u008D\u017D\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
                       "\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");
    // Below 0x80 and from 0xA0 to 0xFF, the Windows-1252 byte and the Unicode code are the same;
    // only 0x80-0x9F need the table.
    return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)
           || FAIXA_80.contains(c);
}

QString MaiusculasWin1252(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        // The one-character capital; QString::toUpper would also turn "ß" into "SS".
        const QChar maiuscula = c.toUpper();
        // A character changes only when its capital differs and is itself in Windows-1252: "é"
        // becomes "É", while a capital or a character without case stays as it is.
        if (maiuscula != c && CaractereWin1252(maiuscula))
            c = maiuscula;
    }
    return r;
}

// Empty text is caught before parsing so that it gets 0 rather than 1. Examples: " -" gives 1, "
// 0" gives 2, "+0" gives 3, " 15" gives 4, "$1A" gives 5, and "12a" or "9223372036854775808" give
// 6. Only the first character decides the leading-blank kinds.
int ClassificaTexto(const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    const Leitura r = le(texto);
    if (!r.consumiuTudo)
        return r.semDigitos ? 1 : 6;
    const bool brancoNaFrente = texto[0] == BRANCO;
    if (r.valor == 0)
        return brancoNaFrente ? 2 : 3;
    return brancoNaFrente ? 4 : 5;
}

std::optional<qint64> LeInteiro(const QString& texto)
{
    const Leitura r = le(texto);
    if (!r.consumiuTudo)
        return std::nullopt;
    return r.valor;
}

// The message quotes the text as given, untrimmed.
qint64 ConverteInteiro(const QString& texto)
{
    const std::optional<qint64> v = LeInteiro(texto);
    if (!v)
        throw ErroConversao(naoInteiro(texto));
    return *v;
}

bool KavValido(const QString& texto)
{
    if (Apara(texto).size() != 15 || !TodosDigitos(texto))
        return false;
    auto digito = [&](int i) { return texto[i - 1].unicode() - '0'; };
    const QChar primeiro = texto[0];
    if (primeiro == QLatin1Char('7') || primeiro == QLatin1Char('8')
        || primeiro == QLatin1Char('9')) {
        int soma = 0;
        for (int i = 1; i <= 15; ++i)
            soma += digito(i) * (16 - i);
        return soma % 11 == 0;
    }
    const QString base = texto.left(11);
    // Weights 15 down to 5 on the first 11 digits; the check digit is 11 minus the remainder, or 0
    // when the remainder is 0.
    int soma = 0;
    for (int i = 1; i <= 11; ++i)
        soma += digito(i) * (16 - i);
    const int resto = soma % 11;
    const int dv = resto == 0 ? 0 : 11 - resto;
    QString esperado;
    // A remainder of 1 gives 10, which does not fit in one digit. The text must then end in "001"
    // plus a digit recomputed with that 1 added at weight 2: with soma%11 = 1 this is 11-3 = 8, so
    // the text ends in "0018". Any other digit is written after "000".
    if (dv == 10)
        esperado = base + QStringLiteral("001") + QString::number(11 - ((soma + 2) % 11));
    else
        esperado = base + QStringLiteral("000") + QString::number(dv);
    return texto == esperado;
}

// The last two characters are the check digits, and the loop covers everything before them,
// skipping "/", "-" and "." so that formatted and bare numbers both work. The k-th digit is
// weighted 5,4,3,2,9..2 for the first check digit and 6..2,9..3 for the second. The second sum
// also adds the first check digit at weight 2. A remainder below 2 gives 0.
bool CnpjValido(const QString& texto)
{
    int s1 = 0;
    int s2 = 0;
    int k = 0;
    for (qsizetype i = 0; i + 2 < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.'))
            continue;
        // Any other character aborts with ErroConversao naming that character.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ErroConversao(naoInteiro(QString(c)));
        const int d = c.unicode() - '0';
        ++k;
        s1 += d * (k <= 4 ? 6 - k : 14 - k);
        s2 += d * (k <= 5 ? 7 - k : 15 - k);
    }
    const int r1 = s1 % 11;
    const int d1 = r1 < 2 ? 0 : 11 - r1;
    s2 += 2 * d1;
    const int r2 = s2 % 11;
    const int d2 = r2 < 2 ? 0 : 11 - r2;
    return texto.right(2) == QString::number(d1) + QString::number(d2);
}

// Sums the first `quantidade` digits, each times the weight digit at the same place. The check
// digit is appended to the whole of `digitos`, not only to its first `quantidade` characters: a
// remainder below 2 gives "0", otherwise 11 minus the remainder. Too short an input, or a
// non-digit among the places used, throws ErroConversao naming the offending character.
QString DigitoModulo11(const QString& digitos, int quantidade, const QString& pesos)
{
    if (digitos.size() < quantidade || pesos.size() < quantidade)
        throw ErroConversao(naoInteiro(digitos));
    int soma = 0;
    for (int i = 0; i < quantidade; ++i) {
        const QChar d = digitos[i];
        const QChar p = pesos[i];
        if (!TodosDigitos(QString(d)) || !TodosDigitos(QString(p)))
            throw ErroConversao(naoInteiro(QString(TodosDigitos(QString(d)) ? p : d)));
        soma += (d.unicode() - '0') * (p.unicode() - '0');
    }
    const int resto = soma % 11;
    return digitos + (resto < 2 ? QStringLiteral("0") : QString::number(11 - resto));
}

// The code is 6 digits plus a mod-11 digit with weights 7..2. The result is compared with the
// whole text, so only a 7-character text can pass. ConverteInteiro runs first and throws on a
// non-integer before the length and zero tests; "0000000" is rejected as zero.
bool TregValido(const QString& texto)
{
    const qint64 valor = ConverteInteiro(texto);
    if (texto.size() <= 5 || valor == 0)
        return false;
    const QString seis = texto.left(6);
    if (!TodosDigitos(seis))
        return false; // a blank or sign among them never yields the code itself
    return DigitoModulo11(seis, 6, QStringLiteral("765432")) == texto;
}

// The postcode is converted before the state is looked at, so a non-integer postcode throws even
// when the state is empty. Unknown states pass. Each state has one or two inclusive ranges; the
// second range, 0..-1, of most entries is empty and never matches. Example: AM accepts
// 69000000-69299999 and 69400000-69899999, so 69350000 fails there and falls in RR's range.
bool CepCompativelUf(const QString& uf, const QString& cep)
{
    const qint64 valor = ConverteInteiro(cep);
    if (uf.isEmpty())
        return true;
    struct Faixa
    {
        const char* uf;
        qint64 de1, ate1, de2, ate2;
    };
    static const Faixa FAIXAS[] = {
        {"SP", 1000000, 19999999, 0, -1},  {"RJ", 20000000, 28999999, 0, -1},
        {"MS", 79000000, 79999999, 0, -1}, {"MG", 30000000, 39999999, 0, -1},
        {"MT", 78000000, 78899999, 0, -1}, {"AC", 69900000, 69999999, 0, -1},
        {"AL", 57000000, 57999999, 0, -1}, {"AM", 69000000, 69299999, 69400000, 69899999},
        {"AP", 68900000, 68999999, 0, -1}, {"BA", 40000000, 48999999, 0, -1},
        {"CE", 60000000, 63999999, 0, -1}, {"DF", 70000000, 72799999, 73000000, 73699999},
        {"ES", 29000000, 29999999, 0, -1}, {"GO", 72800000, 72999999, 73700000, 76799999},
        {"MA", 65000000, 65999999, 0, -1}, {"PA", 66000000, 68899999, 0, -1},
        {"PB", 58000000, 58999999, 0, -1}, {"PE", 50000000, 56999999, 0, -1},
        {"PI", 64000000, 64999999, 0, -1}, {"PR", 80000000, 87999999, 0, -1},
        {"RN", 59000000, 59999999, 0, -1}, {"RO", 76800000, 76999999, 0, -1},
        {"RR", 69300000, 69399999, 0, -1}, {"RS", 90000000, 99999999, 0, -1},
        {"SC", 88000000, 89999999, 0, -1}, {"SE", 49000000, 49999999, 0, -1},
        {"TO", 77000000, 77999999, 0, -1},
    };
    for (const Faixa& f : FAIXAS) {
        if (uf == QLatin1String(f.uf)) {
            return (valor >= f.de1 && valor <= f.ate1) || (valor >= f.de2 && valor <= f.ate2);
        }
    }
    return true;
}

// Each part is read with LeInteiro, so " 5" or "+5" is accepted, and a short text gives empty
// parts that fail. A day up to 31 passes in every month except February, where 30 and 31 fail;
// February 29 passes in any year. Years start at 1800.
bool DataTextoValida(const QString& data)
{
    const std::optional<qint64> dia = LeInteiro(meio(data, 1, 2));
    const std::optional<qint64> mes = LeInteiro(meio(data, 3, 2));
    const std::optional<qint64> ano = LeInteiro(meio(data, 5, 4));
    if (!dia || !mes || !ano)
        return false;
    return *dia >= 1 && *dia <= 31 && *mes >= 1 && *mes <= 12 && *ano >= 1800
           && !(*mes == 2 && *dia >= 30);
}

// Divides the days up to Relogio::hoje() by 365.6. Example: 4007 days give 10.96007, written
// "10.96"; 96 hundredths times 365.6/100/30.47 is 11.52 months, rounded to 12, so the age is 11.
// At 3700 days, "10.12" gives about 1 month, and the age stays 10.
int IdadeEmAnos(const QDate& nascimento)
{
    const double anos = double(nascimento.daysTo(Relogio::hoje())) / 365.6;
    // The age is read from the number written with two decimals: a fraction of .96 or
    // more (twelve months of 30.47 days) counts as one more year.
    const QString escrito = QString::number(anos, 'f', 2);
    const qsizetype ponto = escrito.indexOf(QLatin1Char('.'));
    const int inteiro = int(std::trunc(escrito.left(ponto).toDouble()));
    const int centesimos = escrito.mid(ponto + 1, 2).toInt();
    const long meses = std::lround(centesimos * 365.6 / 100.0 / 30.47);
    return meses == 12 ? inteiro + 1 : inteiro;
}

// Every character code is lowered by DESLOCAMENTO_CONTROLE, so "C" (67) becomes "9" (57). Codes
// 0-9 wrap to 246-255 instead of going negative. Characters above 255 are shifted as well.
QString DeslocaCaracteres(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r) {
        const int codigo = c.unicode();
        // Codes below the shift wrap within the byte, as single-byte text would.
        c = QChar(ushort(codigo >= remittance::DESLOCAMENTO_CONTROLE
                             ? codigo - remittance::DESLOCAMENTO_CONTROLE
                             : codigo + 256 - remittance::DESLOCAMENTO_CONTROLE));
    }
    return r;
}

// Day and month are the first two pairs, and the year is everything from the fifth character on,
// so a longer text gives a longer year. The QDate stays invalid and the function throws when a
// part is not an integer, the year is outside 1..9999, or the day and month make no real date (31
// April). The message shows the parts as dd/mm/yyyy.
QDate DataDeTexto(const QString& ddmmyyyy)
{
    const std::optional<qint64> dia = LeInteiro(meio(ddmmyyyy, 1, 2));
    const std::optional<qint64> mes = LeInteiro(meio(ddmmyyyy, 3, 2));
    const std::optional<qint64> ano = LeInteiro(ddmmyyyy.mid(4));
    QDate data;
    if (dia && mes && ano && *ano >= 1 && *ano <= 9999)
        data = QDate(int(*ano), int(*mes), int(*dia));
    if (!data.isValid()) {
        throw ErroConversao(
            QStringLiteral("'%1' não é uma data válida")
                .arg(QStringLiteral("%1/%2/%3")
                         .arg(meio(ddmmyyyy, 1, 2), meio(ddmmyyyy, 3, 2), ddmmyyyy.mid(4))));
    }
    return data;
}

// Nothing is checked: "25121999" becomes "19991225", and a short text gives a shorter result.
QString TextoAnoMesDia(const QString& ddmmyyyy)
{
    return meio(ddmmyyyy, 5, 4) + meio(ddmmyyyy, 3, 2) + meio(ddmmyyyy, 1, 2);
}
