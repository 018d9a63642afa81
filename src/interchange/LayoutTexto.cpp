/*
 * Defines the fixed-width text layouts for patients, attendances and consolidated records, and
 * converts records to and from lines under them. Each layout is a table of fields with a 1-based
 * start column, a width and a kind, and compile-time checks confirm that the fields follow one
 * another with no gaps. MontaLinha writes a record's values in column order, each through
 * AjustaTamanho with its field's width. CortaLinha slices a line back into trimmed texts keyed by
 * field name. PareceUtf8 and DataCampo help when reading files: one guesses the encoding and the
 * other parses a date field.
 */
#include "interchange/LayoutTexto.h"

#include "validation/ErroConversao.h"
#include "validation/FuncoesCampos.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>

#include <iterator>

namespace interchange {

namespace {

// Fields are listed in column order with 1-based starts; for example, NOME starts at 28 because
// KAV covers columns 13 to 27.
constexpr CampoTexto pacientes[] = {
    {"PRONT", 1, 12, TipoCampo::Texto},      {"KAV", 13, 15, TipoCampo::Texto},
    {"NOME", 28, 60, TipoCampo::Texto},      {"DT_NASC", 88, 10, TipoCampo::Data},
    {"SEXO", 98, 1, TipoCampo::Texto},       {"LOGR", 99, 25, TipoCampo::Texto},
    {"NUMERO", 124, 5, TipoCampo::Texto},    {"COMPL", 129, 15, TipoCampo::Texto},
    {"COD_MUNIC", 144, 6, TipoCampo::Texto}, {"UF", 150, 2, TipoCampo::Texto},
    {"CEP", 152, 8, TipoCampo::Texto},
};

// The previous version wrote the fields up to the fifth birth certificate only (up to column 220).
constexpr int CAMPOS_INTERNACAO_ANTIGA = 21;
// The first 21 entries end with DOC_DN5 at column 210 + 11 - 1 = 220, and LayoutInternacaoAntiga
// keeps exactly those.
constexpr CampoTexto atendimentos[] = {
    {"PRONT", 1, 12, TipoCampo::Texto},          {"DT_INT", 13, 10, TipoCampo::Data},
    {"DT_SAI", 23, 10, TipoCampo::Data},         {"TIPO_ALTA", 33, 2, TipoCampo::Texto},
    {"DIAG_PRI", 35, 4, TipoCampo::Texto},       {"DIAG_SEC", 39, 4, TipoCampo::Texto},
    {"FONTE_REMU", 43, 2, TipoCampo::Aparado},   {"PROC_REA", 45, 10, TipoCampo::Texto},
    {"DESC_PROCE", 55, 40, TipoCampo::Texto},    {"REG_OPS", 95, 6, TipoCampo::Texto},
    {"CNPJ_OPS", 101, 14, TipoCampo::Texto},     {"COD_BEN", 115, 30, TipoCampo::Texto},
    {"DOC_OBITO", 145, 11, TipoCampo::Texto},    {"DIAS_UTI", 156, 3, TipoCampo::Texto},
    {"COMPT", 159, 6, TipoCampo::Texto},         {"NUM_NASC", 165, 1, TipoCampo::Texto},
    {"DOC_DN1", 166, 11, TipoCampo::Texto},      {"DOC_DN2", 177, 11, TipoCampo::Texto},
    {"DOC_DN3", 188, 11, TipoCampo::Texto},      {"DOC_DN4", 199, 11, TipoCampo::Texto},
    {"DOC_DN5", 210, 11, TipoCampo::Texto},      {"NU_QUANTIDADE", 221, 6, TipoCampo::Texto},
    {"CO_MODALIDADE", 227, 2, TipoCampo::Texto}, {"NU_VONN", 229, 20, TipoCampo::Texto},
};

constexpr CampoTexto consolidados[] = {
    {"CO_PROCEDIMENTO", 1, 10, TipoCampo::Texto}, {"DT_COMPETENCIA", 11, 6, TipoCampo::Texto},
    {"NU_QUANTIDADE", 17, 6, TipoCampo::Texto},   {"FONTE_REMU", 23, 2, TipoCampo::Aparado},
    {"REG_OPS", 25, 6, TipoCampo::Texto},
};

// Each field starts where the one before it ends.
constexpr bool contiguo(const CampoTexto* campos, int quantidade)
{
    // proximo is the 1-based column where the next field must start; for example, PRONT gives 1 +
    // 12 = 13, which is KAV's start.
    int proximo = 1;
    for (int i = 0; i < quantidade; ++i) {
        if (campos[i].inicio != proximo)
            return false;
        proximo += campos[i].largura;
    }
    return true;
}
// A field that is inserted or resized without shifting the ones after it fails the build here.
static_assert(contiguo(pacientes, int(std::size(pacientes))));
static_assert(contiguo(atendimentos, int(std::size(atendimentos))));
static_assert(contiguo(consolidados, int(std::size(consolidados))));

// A date as dd/mm/yyyy; a text is written as it is (a date already written).
QString textoData(const QVariant& valor)
{
    // A string is passed through unchanged and is not reformatted or checked.
    if (valor.typeId() == QMetaType::QString)
        return valor.toString();
    QDate data;
    if (valor.typeId() == QMetaType::QDateTime)
        data = valor.toDateTime().date();
    else if (valor.typeId() == QMetaType::QDate)
        data = valor.toDate();
    // A null value, or one of any other type, leaves data invalid and yields DATA_VAZIA.
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : DATA_VAZIA;
}

} // namespace

Layout LayoutPacientes()
{
    return Layout(pacientes);
}

Layout LayoutAtendimentos()
{
    return Layout(atendimentos);
}

Layout LayoutInternacaoAntiga()
{
    // Keeps only the first 21 fields, PRONT through DOC_DN5.
    return Layout(atendimentos).first(std::size_t(CAMPOS_INTERNACAO_ANTIGA));
}

Layout LayoutConsolidados()
{
    return Layout(consolidados);
}

int LarguraLinha(Layout layout)
{
    // The width is the last field's end column; for consolidados it is 25 - 1 + 6 = 30.
    return layout.empty() ? 0 : layout.back().inicio - 1 + layout.back().largura;
}

QString MontaLinha(Layout layout, const QHash<QString, QVariant>& valores)
{
    QString linha;
    linha.reserve(LarguraLinha(layout));
    for (const CampoTexto& campo : layout) {
        // A name missing from valores gives an invalid QVariant, whose text is empty.
        const QVariant valor = valores.value(QLatin1String(campo.nome));
        switch (campo.tipo) {
        case TipoCampo::Texto:
            linha += AjustaTamanho(valor.toString(), campo.largura);
            break;
        case TipoCampo::Aparado:
            // Aparado fields are trimmed first, so surrounding spaces never take up width.
            linha += AjustaTamanho(Apara(valor.toString()), campo.largura);
            break;
        case TipoCampo::Data:
            linha += AjustaTamanho(textoData(valor), campo.largura);
            break;
        }
    }
    return linha;
}

QHash<QString, QString> CortaLinha(Layout layout, const QString& linha)
{
    QHash<QString, QString> campos;
    for (const CampoTexto& campo : layout)
        campos.insert(QLatin1String(campo.nome), Apara(linha.mid(campo.inicio - 1, campo.largura)));
    return campos;
}

bool PareceUtf8(const QByteArray& bytes)
{
    // A UTF-8 byte order mark settles the question at once.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    bool alemAscii = false;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            alemAscii = true;
            break;
        }
    }
    // Pure ASCII is not reported as UTF-8, because no byte shows which encoding was used.
    if (!alemAscii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8.decode(bytes);
    // A stateless decoder flags any invalid sequence in the whole buffer through hasError.
    return !utf8.hasError() && !texto.isEmpty();
}

std::optional<QDate> DataCampo(const QString& campo)
{
    // Only the digits are kept, so separators such as slashes are dropped before validation.
    const QString digitos = ExtraiDigitos(campo);
    if (!DataTextoValida(digitos))
        return std::nullopt;
    try {
        return DataDeTexto(digitos);
    } catch (const ErroConversao&) {
        return std::nullopt;
    }
}

} // namespace interchange
