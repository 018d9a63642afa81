/*
 * Prints an internment sheet. LeFichaInternacao gathers values from the internment row, from the
 * patient row when one is open, and from the establishment name, storing each under a label name
 * in rotulos. Tfrm_Rel_Internacao lays out three framed sections, one for the patient, one for the
 * attendance and one for births, whose rows pair a caption with one of those label names and look
 * the value up in rotulos. The two sides must spell the names identically, case included
 * ("Lbl_Logradoro", "lbl_Complemento"). A name missing from the map prints as an empty box, since
 * QMap::value returns an empty string.
 */
#include "entry/FichaInternacao.h"

#include "db/ClientDataset.h"
#include "entry/ConsultasCadastro.h"
#include "validation/TValidaCampos.h"

#include <utility>
#include <vector>

namespace {

// A null value prints empty. A QDate is used as it is, and any other value is read through
// toDateTime and cut to its date, printed as day/month/four-digit year.
QString textoData(const QVariant& valor)
{
    if (valor.isNull())
        return QString();
    const QDate data =
        valor.typeId() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date();
    return data.toString(QStringLiteral("dd/MM/yyyy"));
}

// A code and its description; nothing at all when there is neither.
QString junta(const QString& codigo, const QString& descricao)
{
    // Only both blank gives nothing. A code with a blank description still gets the separator:
    // "A10" and "" give "A10 - ".
    if (codigo.trimmed().isEmpty() && descricao.trimmed().isEmpty())
        return QString();
    return codigo + QStringLiteral(" - ") + descricao;
}

using Linhas = std::vector<std::pair<QString, QString>>; // caption, label name

} // namespace

QString SexoPorExtenso(const QString& sexo)
{
    const QString s = sexo.trimmed().toUpper();
    if (s == QLatin1String("M"))
        return QStringLiteral("Masculino");
    if (s == QLatin1String("F"))
        return QStringLiteral("Feminino");
    if (s == QLatin1String("I"))
        return QStringLiteral("Indeterminado");
    return QString();
}

DadosFichaInternacao LeFichaInternacao(db::Conexao& conexao, const db::ClientDataset& internacao,
                                       const db::ClientDataset& pacientes, const QDateTime& agora)
{
    DadosFichaInternacao d;
    d.emissao = agora;
    d.NOME_HOSP = NomeEstabelecimento(conexao);
    QMap<QString, QString>& r = d.rotulos;
    // With no open patient row, every patient label is empty instead of reading a closed or empty
    // dataset. The internment reader a has no such check.
    const bool temPaciente = pacientes.ativo() && !pacientes.vazio();
    const auto p = [&](const char* nome) {
        return temPaciente ? pacientes.texto(QLatin1String(nome)) : QString();
    };
    const auto a = [&](const char* nome) { return internacao.texto(QLatin1String(nome)); };
    r[QStringLiteral("Lbl_Prontuario")] = p("PRONT");
    r[QStringLiteral("Lbl_Nome")] = p("NOME");
    r[QStringLiteral("Lbl_Logradoro")] = p("LOGR");
    r[QStringLiteral("Lbl_Numero")] = p("NUMERO");
    r[QStringLiteral("lbl_Complemento")] = p("COMPL");
    r[QStringLiteral("LBL_UF")] = p("UF");
    r[QStringLiteral("LBL_CEP")] = p("CEP");
    r[QStringLiteral("LBL_SEXO")] = SexoPorExtenso(p("SEXO"));
    r[QStringLiteral("LBL_DTALTA")] = textoData(internacao.value(QStringLiteral("DT_SAI")));
    r[QStringLiteral("LBL_DTNASC")] =
        temPaciente ? textoData(pacientes.value(QStringLiteral("DT_NASC"))) : QString();
    const QString compt = a("COMPT");
    // The first two characters, a slash, then up to four characters from the third. A
    // six-character "xxyyyy" becomes "xx/yyyy", and an empty COMPT gives "/".
    r[QStringLiteral("LBL_Competencia")] = compt.left(2) + QLatin1Char('/') + compt.mid(2, 4);
    r[QStringLiteral("LBL_DTINT")] = textoData(internacao.value(QStringLiteral("DT_INT")));
    r[QStringLiteral("LBL_KAV")] = p("KAV");
    r[QStringLiteral("LBL_DIAGPRIN")] = junta(a("DIAG_PRI"), a("Desc_Diag_Pri"));
    r[QStringLiteral("LBL_DIAG_SEC")] = junta(a("DIAG_SEC"), a("Desc_diag_Sec"));
    r[QStringLiteral("LBL_PROC_REA")] = junta(a("PROC_REA"), a("desc_Procedimento"));
    r[QStringLiteral("LBL_DESCPROCEDIMENTO")] = a("DESC_PROCE");
    const QString modalidade = a("CO_MODALIDADE");
    r[QStringLiteral("LBL_Modalidade")] =
        junta(modalidade, TValidaCampos::DescricaoModalidade(modalidade, QString()));
    r[QStringLiteral("LBL_Quantidade")] = a("NU_QUANTIDADE");
    r[QStringLiteral("LBL_FONTEREM")] = junta(a("FONTE_REMU"), a("Desc_Fon_Rem"));
    r[QStringLiteral("LBL_REGRSO")] = junta(a("REG_OPS"), a("desc_Operadora"));
    r[QStringLiteral("LBL_TIPOALTA")] = junta(a("TIPO_ALTA"), a("Desc_Tp_Alta"));
    r[QStringLiteral("LBL_CNPJ")] = a("CNPJ_OPS");
    r[QStringLiteral("LBL_CODBENEF")] = a("COD_BEN");
    r[QStringLiteral("LBL_DOCOBITO")] = a("DOC_OBITO");
    r[QStringLiteral("LBL_DIASUTI")] = a("DIAS_UTI");
    r[QStringLiteral("LBL_NRNASC")] = a("NUM_NASC");
    // Fills LBL_NASC1 to LBL_NASC5 from DOC_DN1 to DOC_DN5, the same names the births section asks
    // for. The temporary byte array lasts until the call to a returns.
    for (int i = 1; i <= 5; ++i)
        r[QStringLiteral("LBL_NASC%1").arg(i)] = a(QStringLiteral("DOC_DN%1").arg(i).toLatin1());
    r[QStringLiteral("LBL_GuiaTSS")] = a("NU_VONN");
    return d;
}

reports::ReportDef Tfrm_Rel_Internacao(const DadosFichaInternacao& d)
{
    using reports::Band;
    using reports::BandContext;
    using reports::ReportPainter;

    reports::ReportDef r;
    r.documentTitle = QStringLiteral("Ficha de Atendimento");
    r.marginsMm = QMarginsF(12, 10, 12, 10);
    r.font = QFont(QStringLiteral("Arial"), 9);

    // d is captured by copy, so the header can be drawn after the caller's struct is gone.
    Band cabecalho{22, [d](ReportPainter& rp, const QRectF& b, const BandContext&) {
                       rp.text(QRectF(b.left() + 3, b.top() + 2, 130, 9),
                               QStringLiteral("FICHA DE ATENDIMENTO"), rp.font(14, true));
                       rp.text(QRectF(b.left() + 3, b.top() + 11, 140, 8), d.NOME_HOSP,
                               rp.font(10, true));
                       const int direita = Qt::AlignRight | Qt::AlignVCenter;
                       rp.text(QRectF(b.right() - 43, b.top() + 3, 40, 7),
                               d.emissao.toString(QStringLiteral("hh:mm:ss")), direita);
                       rp.text(QRectF(b.right() - 43, b.top() + 11, 40, 7),
                               d.emissao.toString(QStringLiteral("dd/MM/yyyy")), direita);
                   }};
    cabecalho.background = QColor(0xC0, 0xC0, 0xC0);
    cabecalho.framed = true;
    r.pageHeader.push_back(cabecalho);

    // The second string of each pair is a key of rotulos, not text to print.
    const Linhas paciente = {{QStringLiteral("Prontuário"), QStringLiteral("Lbl_Prontuario")},
                             {QStringLiteral("Nome do Paciente"), QStringLiteral("Lbl_Nome")},
                             {QStringLiteral("Logradouro"), QStringLiteral("Lbl_Logradoro")},
                             {QStringLiteral("Número"), QStringLiteral("Lbl_Numero")},
                             {QStringLiteral("Complemento"), QStringLiteral("lbl_Complemento")},
                             {QStringLiteral("UF"), QStringLiteral("LBL_UF")},
                             {QStringLiteral("CEP"), QStringLiteral("LBL_CEP")},
                             {QStringLiteral("Sexo"), QStringLiteral("LBL_SEXO")},
                             {QStringLiteral("KAV"), QStringLiteral("LBL_KAV")},
                             {QStringLiteral("DT.NASCIMENTO"), QStringLiteral("LBL_DTNASC")}};
    const Linhas atendimento = {
        {QStringLiteral("Data da Internação"), QStringLiteral("LBL_DTINT")},
        {QStringLiteral("Data da Alta"), QStringLiteral("LBL_DTALTA")},
        {QStringLiteral("Competência"), QStringLiteral("LBL_Competencia")},
        {QStringLiteral("Diag.Principal"), QStringLiteral("LBL_DIAGPRIN")},
        {QStringLiteral("Diag.Secundário"), QStringLiteral("LBL_DIAG_SEC")},
        {QStringLiteral("Procedimento"), QStringLiteral("LBL_PROC_REA")},
        {QStringLiteral("Descrição do Procedimento"), QStringLiteral("LBL_DESCPROCEDIMENTO")},
        {QStringLiteral("Fonte Remu"), QStringLiteral("LBL_FONTEREM")},
        {QStringLiteral("Reg. RSO"), QStringLiteral("LBL_REGRSO")},
        {QStringLiteral("Tipo Alta"), QStringLiteral("LBL_TIPOALTA")},
        {QStringLiteral("CNPJ OPS"), QStringLiteral("LBL_CNPJ")},
        {QStringLiteral("Cod.Benef"), QStringLiteral("LBL_CODBENEF")},
        {QStringLiteral("Doc.Obito"), QStringLiteral("LBL_DOCOBITO")},
        {QStringLiteral("Dias UTI"), QStringLiteral("LBL_DIASUTI")},
        {QStringLiteral("Modalidade"), QStringLiteral("LBL_Modalidade")},
        {QStringLiteral("Quantidade"), QStringLiteral("LBL_Quantidade")},
        {QStringLiteral("Guia VONN"), QStringLiteral("LBL_GuiaTSS")}};
    Linhas nascidos = {{QStringLiteral("Nr.Nascidos"), QStringLiteral("LBL_NRNASC")}};
    // Adds the five Doc.Nasc rows whose keys match the LBL_NASC%1 entries written by
    // LeFichaInternacao.
    for (int i = 1; i <= 5; ++i)
        nascidos.push_back(
            {QStringLiteral("Doc.Nasc(%1)").arg(i), QStringLiteral("LBL_NASC%1").arg(i)});

    const double altura = 6;
    // Each section adds a spacer band of 4 and then its framed band. The height is 6 per row plus
    // 12: the 7-high title strip, a gap of 2 and 3 below the rows. The patient section's 10 rows
    // give 72.
    const auto secao = [&](const QString& titulo, const Linhas& linhas) {
        r.title.push_back(Band{4, {}});
        r.title.push_back(Band{
            altura * double(linhas.size()) + 12,
            [titulo, linhas, altura, rotulos = d.rotulos](ReportPainter& rp, const QRectF& b,
                                                          const BandContext&) {
                rp.frame(b);
                rp.fill(QRectF(b.left(), b.top(), b.width(), 7), QColor(0xE0, 0xE0, 0xE0));
                rp.text(QRectF(b.left() + 3, b.top(), b.width() - 6, 7), titulo, rp.font(10, true));
                double y = b.top() + 9;
                for (const auto& [legenda, rotulo] : linhas) {
                    // Each row is 0.8 shorter than its step, leaving a small gap between the
                    // framed value boxes.
                    rp.text(QRectF(b.left() + 3, y, 56, altura - 0.8), legenda, rp.font(0, true));
                    const QRectF caixa(b.left() + 60, y, b.width() - 63, altura - 0.8);
                    rp.frame(caixa, 0.1);
                    // Long values are elided to fit the box, inset 1.5 on the left and 1 on the
                    // right, instead of spilling out of the frame.
                    rp.elidedText(caixa.adjusted(1.5, 0, -1, 0), rotulos.value(rotulo));
                    y += altura;
                }
            }});
    };
    // The sections print in this order, one under the other, in the title area.
    secao(QStringLiteral("Dados do Paciente"), paciente);
    secao(QStringLiteral("Dados do Atendimento"), atendimento);
    secao(QStringLiteral("N A S C I D O S"), nascidos);
    return r;
}
