/*
 * Builds the printed protocol of a remittance run, either from the counters of the run just ended
 * or from a stored statistics row. Both PreencheProtocolo overloads read the establishment through
 * LeHospital and pass through protocoloDaRemessa, so they share title, file name, competence and
 * count fields. RLRImportarAtendimento turns the filled Protocolo into a banded report.
 * ImprimeProtocolo saves that report as a PDF under Protocolos, tells the user, then previews it,
 * with one timestamp used for both the printed date and the file name.
 */
#include "remittance/Protocolo.h"

#include "db/Conexao.h"
#include "db/Query.h"
#include "reports/Preview.h"
#include "shell/Aplicacao.h"
#include "base/GravacaoSegura.h"
#include "base/PastaPrograma.h"
#include "base/UserInteraction.h"

#include <QDir>
#include <stdexcept>

QString VersaoPrograma()
{
    return QLatin1String(VersaoSistema);
}

QString NomeDepartamento()
{
    return QStringLiteral("SECRETARIA DA SAÚDE");
}

QString TituloPrograma()
{
    return QStringLiteral("ORVA01 Registro de Atendimentos");
}

DadosHospital LeHospital(db::Conexao& conexao)
{
    // Only the first row is read; with an empty table every field of the returned DadosHospital
    // stays empty.
    db::Query CDS_Hospital(conexao, QStringLiteral("select * from DORV100"));
    CDS_Hospital.exec();
    DadosHospital h;
    if (CDS_Hospital.next()) {
        h.COD_TREG = CDS_Hospital.value(QStringLiteral("COD_TREG")).toString();
        h.NOME_HOSP = CDS_Hospital.value(QStringLiteral("NOME_HOSP")).toString();
        h.UF_HOSP = CDS_Hospital.value(QStringLiteral("UF_HOSP")).toString();
        h.MUN_HOSP = CDS_Hospital.value(QStringLiteral("MUN_HOSP")).toString();
    }
    return h;
}

namespace {

const QString TituloExportados = QStringLiteral("Protocolo de Atendimentos Exportados");
const QString TituloImportados = QStringLiteral("Protocolo de Atendimentos Importados");

void preencheComum(Protocolo& p, const DadosHospital& hospital)
{
    // E.g. name "H", UF "SP", municipality "M" gives "H  -  UF: SP  -  Município: M", two blanks
    // around each dash.
    p.RLGestor = hospital.NOME_HOSP + QStringLiteral("  -  UF: ") + hospital.UF_HOSP
                 + QStringLiteral("  -  Município: ") + hospital.MUN_HOSP;
    p.RLPrestador = hospital.NOME_HOSP;
    p.RLInstituicao.clear();
    p.RLLabel6 = QStringLiteral("Versão ") + VersaoPrograma();
}

void legendasExportacao(Protocolo& p)
{
    // Export overwrites five of the captions; an import keeps the struct's default "Importado"
    // captions, and RLLabel13 is the same for both.
    p.RLLabel23 = QStringLiteral("Total de Registros Lidos");
    p.RLLabel18 = QStringLiteral("Total Exportado");
    p.RLLabel20 = QStringLiteral("Total de Atendimentos Ambulatoriais Individualizados Exportados");
    p.RLLabel22 = QStringLiteral("Total de Internações Exportadas");
    p.RLLabel7 = QStringLiteral("Total de Atendimentos Ambulatoriais Consolidados Exportados");
}

// The counts of a run, as the protocol prints them.
struct Totais
{
    // Kept as text so a stored statistics row, whose counts are already text, can be passed
    // unchanged.
    QString inseridos, lidos, individualizados, internacoes, consolidados, atendimentos;
};

// What the protocols of a run and of a stored statistics row share: the hospital, the
// file and its competence, the counts and, for an export, the export captions.
Protocolo protocoloDaRemessa(bool exportacao, const QString& nuRemessa, const QString& competencia,
                             const Totais& totais, const DadosHospital& hospital)
{
    Protocolo p;
    preencheComum(p, hospital);
    p.RLTitulo = exportacao ? TituloExportados : TituloImportados;
    // The establishment code is the first seven characters of the remittance number, and the file
    // name is that number plus ".RVA".
    p.RLTreg = nuRemessa.left(7);
    p.RLArquivo = nuRemessa + QStringLiteral(".RVA");
    p.RLCompetencia = competencia;
    p.RLTotal = totais.inseridos;
    p.RL_TotalLidos = totais.lidos;
    p.RL_TotalIndividualizados = totais.individualizados;
    p.RL_TotalInternacoes = totais.internacoes;
    p.RL_TotalConsolidados = totais.consolidados;
    p.RL_TotalAtendimentos = totais.atendimentos;
    if (exportacao)
        legendasExportacao(p);
    return p;
}

} // namespace

Protocolo PreencheProtocolo(const QString& tipo, const EstadoRemessa& estado,
                            const DadosHospital& hospital, const QDateTime& agora)
{
    // Any tipo other than "E" is printed as an import.
    const bool exportacao = tipo == QLatin1String("E");
    // The header line of an imported file is not a record.
    const int lidos = exportacao ? estado.QtRegLidos : estado.QtRegLidos - 1;
    Protocolo p =
        protocoloDaRemessa(exportacao, estado.NuRemessa, estado.DtCompetencia,
                           {QString::number(estado.QtRegInseridos), QString::number(lidos),
                            QString::number(estado.QtAtAmb), QString::number(estado.QtAtInt),
                            QString::number(estado.QtAtCon), QString::number(estado.QtTotAt)},
                           hospital);
    // The run's protocol prints the date alone on top and the full time with seconds beside the
    // competence.
    p.RLData = agora.toString(QStringLiteral("dd/MM/yyyy"));
    p.RLDataHora = agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    p.prefixoArquivo = exportacao ? QStringLiteral("PTEXP") : QStringLiteral("PTIMP");
    return p;
}

Protocolo PreencheProtocolo(const LinhaEstatistica& linha, int tag, const DadosHospital& hospital,
                            const QDateTime& agora)
{
    // A stored row's counts are printed as stored, without the header deduction applied to a live
    // import.
    const bool exportacao = tag != 0;
    Protocolo p = protocoloDaRemessa(exportacao, linha.NU_REMESSA, linha.DT_COMPETENCIA,
                                     {linha.QT_REG_INSERIDOS, linha.QT_REG_LIDOS, linha.QT_AT_AMB,
                                      linha.QT_AT_INT, linha.QT_AT_CON, linha.QT_TOT_AT},
                                     hospital);
    // Here the top date carries hours and minutes of the reprint, while Data/Hora is the row's
    // arrival time, not the current time.
    p.RLData = agora.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    p.RLDataHora = linha.DT_CHEGADA_REMESSA.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // A reprinted import gets the PTINP prefix, so its PDF is kept apart from the PTIMP file of a
    // live import.
    p.prefixoArquivo = exportacao ? QStringLiteral("PTEXP") : QStringLiteral("PTINP");
    return p;
}

reports::ReportDef RLRImportarAtendimento(const Protocolo& p)
{
    using reports::Band;
    using reports::BandContext;
    using reports::ReportPainter;

    reports::ReportDef r;
    r.documentTitle = p.RLTitulo;
    r.marginsMm = QMarginsF(10, 10, 10, 10);
    r.font = QFont(QStringLiteral("Arial"), 10);

    // Caption in bold and value beside it, on one line of 6 mm.
    auto campo = [](ReportPainter& rp, double x, double y, const QString& legenda,
                    const QString& valor, double xValor = -1) {
        // Measures the caption in the bold font so the value can start 2 mm after it, unless
        // xValor fixes a common column; the value box runs to 190 mm from x.
        const QFont negrito = rp.font(0, true);
        rp.setFont(negrito);
        const double largura = rp.textWidthMm(legenda);
        rp.text(QRectF(x, y, largura + 1, 6), legenda, negrito);
        // Restores the normal font before the value, otherwise the value would also be drawn in
        // bold.
        rp.setFont(rp.font());
        const double xv = xValor >= 0 ? xValor : x + largura + 2;
        rp.text(QRectF(xv, y, 190 - (xv - x), 6), valor);
    };

    // 1: two rules and the header area.
    r.title.push_back(Band{
        38, [p](ReportPainter& rp, const QRectF& b, const BandContext&) {
            // Two thin rules 1 mm apart at the top, then a 32 mm frame from 4 mm down, which fills
            // the 38 mm band.
            rp.line(QPointF(b.left(), b.top() + 1), QPointF(b.right(), b.top() + 1), 0.3);
            rp.line(QPointF(b.left(), b.top() + 2), QPointF(b.right(), b.top() + 2), 0.3);
            const QRectF area(b.left(), b.top() + 4, b.width(), 32);
            rp.frame(area);
            const double x = area.left() + 3;
            const QFont negrito = rp.font(0, true);
            rp.setFont(negrito);
            const QString cabecalho = NomeDepartamento() + QStringLiteral(" - ") + TituloPrograma()
                                      + QStringLiteral(" - ");
            const double largura = rp.textWidthMm(cabecalho);
            rp.text(QRectF(x, area.top() + 2, largura + 1, 6), cabecalho, negrito);
            // The version on the right of the same line.
            rp.text(QRectF(x + largura, area.top() + 2, area.right() - x - largura - 3, 6),
                    p.RLLabel6, rp.font(), Qt::AlignRight | Qt::AlignVCenter);
            rp.text(QRectF(x, area.top() + 9, area.width() - 6, 6), p.RLInstituicao, rp.font());
            rp.text(QRectF(x, area.top() + 18, 130, 10), p.RLTitulo, rp.font(14, true));
            rp.setFont(negrito);
            const QString data = QStringLiteral("Data:");
            const double xData = area.right() - 60;
            rp.text(QRectF(xData, area.top() + 20, 15, 6), data, negrito);
            rp.text(QRectF(xData + rp.textWidthMm(data) + 2, area.top() + 20, 45, 6), p.RLData,
                    rp.font());
        }});

    // Empty 3 mm bands only space the framed blocks apart.
    r.title.push_back(Band{3, {}});

    // 2: establishment.
    r.title.push_back(Band{16,
                           [p, campo](ReportPainter& rp, const QRectF& b, const BandContext&) {
                               const double x = b.left() + 3;
                               campo(rp, x, b.top() + 2, QStringLiteral("TREG:"), p.RLTreg);
                               campo(rp, x + 45, b.top() + 2, QStringLiteral("Prestador:"),
                                     p.RLPrestador);
                               campo(rp, x, b.top() + 8, QStringLiteral("Gestor:"), p.RLGestor);
                           },
                           Qt::transparent, Qt::transparent, true});

    r.title.push_back(Band{3, {}});

    // 3: the remittance and its figures.
    r.title.push_back(Band{62,
                           [p, campo](ReportPainter& rp, const QRectF& b, const BandContext&) {
                               const double x = b.left() + 3;
                               // A fixed column at 160 mm lines up the six totals whatever the
                               // length of their captions.
                               const double xValor = b.left() + 160;
                               double y = b.top() + 3;
                               campo(rp, x, y, QStringLiteral("Arquivo:"), p.RLArquivo);
                               y += 7;
                               campo(rp, x, y, QStringLiteral("Competência:"), p.RLCompetencia);
                               campo(rp, x + 95, y, QStringLiteral("Data/Hora:"), p.RLDataHora);
                               // The totals start 9 mm below the competence line and then follow
                               // every 6.5 mm, so six rows end about 58 mm into the 62 mm band.
                               y += 9;
                               const std::pair<QString, QString> totais[] = {
                                   {p.RLLabel23, p.RL_TotalLidos},
                                   {p.RLLabel18, p.RLTotal},
                                   {p.RLLabel20, p.RL_TotalIndividualizados},
                                   {p.RLLabel22, p.RL_TotalInternacoes},
                                   {p.RLLabel7, p.RL_TotalConsolidados},
                                   {p.RLLabel13, p.RL_TotalAtendimentos},
                               };
                               for (const auto& [legenda, valor] : totais) {
                                   campo(rp, x, y, legenda, valor, xValor);
                                   y += 6.5;
                               }
                           },
                           Qt::transparent, Qt::transparent, true});

    // 4: signature and date.
    r.title.push_back(Band{40, [](ReportPainter& rp, const QRectF& b, const BandContext&) {
                               const double x = b.left() + 3;
                               rp.text(
                                   QRectF(x, b.top() + 16, 150, 6),
                                   QStringLiteral("Assinatura:_________________________________"),
                                   rp.font(0, true));
                               rp.text(QRectF(x, b.top() + 28, 150, 6),
                                       QStringLiteral("Data: ___/___/______"), rp.font(0, true));
                           }});
    return r;
}

QString NomeArquivoProtocolo(const QString& prefixo, const QDateTime& agora)
{
    // Month comes before day (MMddyyyy) and the time uses a 24-hour clock with seconds, so two
    // runs in the same second would get the same name.
    return prefixo + VersaoPrograma() + QLatin1Char('_')
           + agora.toString(QStringLiteral("MMddyyyy_hhmmss")) + QStringLiteral(".pdf");
}

QString ImprimeProtocolo(UserInteraction& user, const Protocolo& protocolo, const QDateTime& agora)
{
    QDir pasta(pastaPrograma());
    // The folder is created before the file path is built, so savePdf writes into an existing
    // Protocolos folder.
    criaPastaPrivada(pasta.filePath(QStringLiteral("Protocolos")));
    const QString arquivo = QDir::toNativeSeparators(pasta.filePath(
        QStringLiteral("Protocolos/") + NomeArquivoProtocolo(protocolo.prefixoArquivo, agora)));

    const reports::ReportDef relatorio = RLRImportarAtendimento(protocolo);
    // The PDF is written before the message and the preview, so the named file already exists when
    // the user is told of it.
    reports::savePdf(relatorio, arquivo);
    user.information(QStringLiteral("O relatório foi salvo na pasta ") + arquivo);
    reports::preview(relatorio);
    return arquivo;
}

QString ImprimeProtocolo(db::Conexao& conexao, UserInteraction& user, const QString& tipo,
                         const EstadoRemessa& estado)
{
    // One timestamp feeds both the protocol's dates and the file name, so the printed time and the
    // name agree.
    const QDateTime agora = QDateTime::currentDateTime();
    return ImprimeProtocolo(user, PreencheProtocolo(tipo, estado, LeHospital(conexao), agora),
                            agora);
}

QString ImprimeProtocolo(db::Conexao& conexao, UserInteraction& user, const LinhaEstatistica& linha,
                         int tag)
{
    const QDateTime agora = QDateTime::currentDateTime();
    return ImprimeProtocolo(user, PreencheProtocolo(linha, tag, LeHospital(conexao), agora), agora);
}
