/*
 * Reads the current patient row into a DadosFichaPaciente and lays it out as a one-page banded
 * report. LeFichaPaciente copies each field as text, adds the municipality name looked up by its
 * code, formats the birth date and stamps the emission time. FichaPaciente takes those values into
 * its band lambdas by copy, so the report it returns keeps nothing from the dataset or the
 * connection.
 */
#include "entry/FichaPaciente.h"

#include "db/ClientDataset.h"
#include "entry/ConsultasCadastro.h"

#include <utility>
#include <vector>

namespace {

// A null value gives an empty string; a QDate is used as it is and anything else goes through
// toDateTime(), which drops the time of a timestamp.
QString textoData(const QVariant& valor)
{
    if (valor.isNull())
        return QString();
    const QDate data =
        valor.typeId() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date();
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString DescricaoSexo(const QString& sexo)
{
    if (sexo == QLatin1String("M"))
        return QStringLiteral("MASCULINO");
    if (sexo == QLatin1String("F"))
        return QStringLiteral("FEMININO");
    // Only an exact "M" or "F" is matched, so a lowercase letter or a blank also prints
    // INDEFINIDO.
    return QStringLiteral("INDEFINIDO");
}

DadosFichaPaciente LeFichaPaciente(db::Conexao& conexao, const db::ClientDataset& pacientes,
                                   const QDateTime& agora)
{
    DadosFichaPaciente d;
    // Every field but DT_NASC is read through this as text.
    const auto campo = [&](const char* nome) { return pacientes.texto(QLatin1String(nome)); };
    d.PRONT = campo("PRONT");
    d.KAV = campo("KAV");
    d.NOME = campo("NOME");
    d.LOGR = campo("LOGR");
    d.NUMERO = campo("NUMERO");
    d.COMPL = campo("COMPL");
    d.COD_MUNIC = campo("COD_MUNIC");
    // When the lookup returns nothing for the code, MN_NOME stays empty.
    if (const auto municipio = LeMunicipio(conexao, d.COD_MUNIC))
        d.MN_NOME = municipio->MN_NOME;
    d.UF = campo("UF");
    d.CEP = campo("CEP");
    // Read as a value rather than text so that a date or a timestamp both print as dd/MM/yyyy.
    d.DT_NASC = textoData(pacientes.value(QStringLiteral("DT_NASC")));
    d.SEXO = campo("SEXO");
    d.NOME_HOSP = NomeEstabelecimento(conexao);
    // The default of agora is the current time; passing a fixed one gives the same header every
    // run.
    d.emissao = agora;
    return d;
}

reports::ReportDef FichaPaciente(const DadosFichaPaciente& d)
{
    using reports::Band;
    using reports::BandContext;
    using reports::ReportPainter;

    reports::ReportDef r;
    r.documentTitle = QStringLiteral("Ficha do Paciente");
    r.marginsMm = QMarginsF(12, 12, 12, 12);
    r.font = QFont(QStringLiteral("Arial"), 10);

    // The lambda holds its own copy of d, so the band still paints after the caller's data is
    // gone.
    Band cabecalho{24, [d](ReportPainter& rp, const QRectF& b, const BandContext&) {
                       rp.text(QRectF(b.left() + 3, b.top() + 2, 120, 9),
                               QStringLiteral("FICHA DO PACIENTE"), rp.font(14, true));
                       rp.text(QRectF(b.left() + 3, b.top() + 12, 140, 8), d.NOME_HOSP,
                               rp.font(10, true));
                       // Time and date sit right-aligned in a 50 mm box that ends 3 mm from the
                       // band's right edge.
                       const int direita = Qt::AlignRight | Qt::AlignVCenter;
                       rp.text(QRectF(b.right() - 53, b.top() + 3, 50, 7),
                               d.emissao.toString(QStringLiteral("hh:mm:ss")), direita);
                       rp.text(QRectF(b.right() - 53, b.top() + 11, 50, 7),
                               d.emissao.toString(QStringLiteral("dd/MM/yyyy")), direita);
                   }};
    cabecalho.background = QColor(0xC0, 0xC0, 0xC0);
    cabecalho.framed = true;
    r.pageHeader.push_back(cabecalho);

    // Caption in bold at the left, value beside it; one line of 8 mm each.
    const std::vector<std::pair<QString, QString>> linhas = {
        {QStringLiteral("PRONTUÁRIO:"), d.PRONT},
        {QStringLiteral("K A V:"), d.KAV},
        {QStringLiteral("N O M E:"), d.NOME},
        {QStringLiteral("LOGRADOURO"), d.LOGR},
        {QStringLiteral("NÚMERO:"), d.NUMERO},
        {QStringLiteral("COMPL:"), d.COMPL},
        {QStringLiteral("COD.MUN."), d.COD_MUNIC},
        {QStringLiteral("NOME MUN."), d.MN_NOME},
        {QStringLiteral("UF:"), d.UF},
        {QStringLiteral("CEP:"), d.CEP},
        {QStringLiteral("DT.NASC:"), d.DT_NASC},
        {QStringLiteral("SEXO"), DescricaoSexo(d.SEXO)},
    };
    const double altura = 8;
    // An empty 4 mm band only spaces the patient box from the header.
    r.title.push_back(Band{4, {}});
    // Height is 8 per line plus 3 above and 3 below: 12 lines give 8 × 12 + 6 = 102 mm.
    r.title.push_back(
        Band{altura * double(linhas.size()) + 6,
             [linhas, altura](ReportPainter& rp, const QRectF& b, const BandContext&) {
                 double y = b.top() + 3;
                 for (const auto& [legenda, valor] : linhas) {
                     rp.text(QRectF(b.left() + 4, y, 40, altura), legenda, rp.font(0, true));
                     // The value column starts 46 mm in and stops 4 mm short of the band's right
                     // edge.
                     rp.text(QRectF(b.left() + 46, y, b.width() - 50, altura), valor);
                     y += altura;
                 }
             },
             Qt::transparent, Qt::transparent, true});
    return r;
}
