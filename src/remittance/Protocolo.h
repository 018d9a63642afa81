#pragma once

#include "remittance/EstadoRemessa.h"
#include "remittance/EstatisticaRemessa.h"
#include "reports/BandedReport.h"

#include <QDateTime>
#include <QString>

class UserInteraction;

namespace db {
class Conexao;
}

// The program's version text, shown on the protocol and in the file name.
QString VersaoPrograma();
// Fixed texts at the top of the protocol.
QString NomeDepartamento();
QString TituloPrograma();

// The establishment row (CDS_Hospital) as the protocol needs it.
struct DadosHospital
{
    QString COD_TREG;
    QString NOME_HOSP;
    QString UF_HOSP;
    QString MUN_HOSP;
};
DadosHospital LeHospital(db::Conexao& conexao);

// The filled labels of the protocol report RLRImportarAtendimento.
struct Protocolo
{
    QString RLTitulo;
    QString RLData;
    QString RLLabel6; // "Versão " + version
    QString RLInstituicao;
    QString RLTreg;
    QString RLPrestador;
    QString RLGestor;
    QString RLArquivo;
    QString RLCompetencia;
    QString RLDataHora;
    QString RLLabel23 = QStringLiteral("Total de Registros Lidos no Arquivo :");
    QString RL_TotalLidos;
    QString RLLabel18 = QStringLiteral("Total Importado:");
    QString RLTotal;
    QString RLLabel20 =
        QStringLiteral("Total de Atendimentos Ambulatoriais Individualizados Importados :");
    QString RL_TotalIndividualizados;
    QString RLLabel22 = QStringLiteral("Total de Internações Importadas :");
    QString RL_TotalInternacoes;
    QString RLLabel7 =
        QStringLiteral("Total de Atendimentos Ambulatoriais Consolidados Importados :");
    QString RL_TotalConsolidados;
    QString RLLabel13 = QStringLiteral("Total de Atendimentos Inseridos:");
    QString RL_TotalAtendimentos;

    QString prefixoArquivo; // PTEXP, PTIMP or PTINP
};

// The protocol of the run just ended: tipo "E" (export) or "I" (import).
Protocolo PreencheProtocolo(const QString& tipo, const EstadoRemessa& estado,
                            const DadosHospital& hospital, const QDateTime& agora);
// The protocol printed again from a stored statistics row; tag 0 imports, other exports.
Protocolo PreencheProtocolo(const LinhaEstatistica& linha, int tag, const DadosHospital& hospital,
                            const QDateTime& agora);

// The one-page A4 report with the filled labels.
reports::ReportDef RLRImportarAtendimento(const Protocolo& protocolo);

// prefix + program version + "_" + mmddyyyy_hhmmss + ".pdf",
// e.g. PTEXP1.0.4.5_05312013_142501.pdf
QString NomeArquivoProtocolo(const QString& prefixo, const QDateTime& agora);

// Fills the protocol, saves it as a PDF under the program folder's Protocolos, tells the
// user where it was saved and shows the preview (when the program has one). Returns the
// full name of the PDF file.
QString ImprimeProtocolo(db::Conexao& conexao, UserInteraction& user, const QString& tipo,
                         const EstadoRemessa& estado);
QString ImprimeProtocolo(db::Conexao& conexao, UserInteraction& user, const LinhaEstatistica& linha,
                         int tag);
// Saves, tells and previews an already filled protocol.
QString ImprimeProtocolo(UserInteraction& user, const Protocolo& protocolo,
                         const QDateTime& agora = QDateTime::currentDateTime());
