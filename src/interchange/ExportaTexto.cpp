/*
 * Builds the three interchange text files from database rows and writes them to disk.
 * LinhasExportacao picks the query for the file type, turns each row into a name-to-value map and
 * formats it with the type's layout through MontaLinha. GravaArquivoTexto encodes the lines and
 * writes them through a temporary file. exporta chains the steps: the duplicates refusal for the
 * consolidated file, the lines, the path, then the file. ExportaTexto obtains the path from a save
 * dialog, and ExportaTextoPara takes the path it is given.
 */
#include "interchange/ExportaTexto.h"

#include "db/DataModule1.h"
#include "db/Query.h"
#include "interchange/LayoutTexto.h"
#include "remittance/ArquivoTexto.h"
#include "base/GravacaoSegura.h"
#include "remittance/TransmissaoRemessa.h"
#include "base/UserInteraction.h"

#include <QFileInfo>

#include <stdexcept>

namespace interchange {

namespace {

// Every column of the current row by its name.
QHash<QString, QVariant> registro(db::Query& q)
{
    // When two columns share a name, insert keeps the value of the later one.
    QHash<QString, QVariant> valores;
    for (int i = 0; i < q.columnCount(); ++i)
        valores.insert(q.columnName(i), q.value(i));
    return valores;
}

} // namespace

// Consolidados breaks out of the switch to the final return, which also answers for any value
// outside the enum.
QString NomeArquivoExportacao(ExportacaoTexto tipo)
{
    switch (tipo) {
    case ExportacaoTexto::Pacientes:
        return QStringLiteral("ORVA01Pacientes.txt");
    case ExportacaoTexto::Individualizados:
        return QStringLiteral("ORVA01AtendInd.txt");
    case ExportacaoTexto::Consolidados:
        break;
    }
    return QStringLiteral("ORVA01AtendCons.txt");
}

QStringList LinhasExportacao(db::Conexao& conexao, ExportacaoTexto tipo, const QString& competencia,
                             const std::function<void()>& aposRegistro)
{
    QStringList linhas;
    // aposRegistro runs for every row read, used or filtered out, so a progress count follows the
    // query rather than the file.
    auto percorre = [&](db::Query& q, Layout layout, const std::function<bool()>& usa) {
        q.exec();
        while (q.next()) {
            if (!usa || usa())
                linhas.append(MontaLinha(layout, registro(q)));
            if (aposRegistro)
                aposRegistro();
        }
    };
    switch (tipo) {
    case ExportacaoTexto::Pacientes: {
        // Every patient, by name (the patient search with an empty key); namesakes by chart
        // number, so that the file is the same every time.
        db::Query q(
            conexao,
            QStringLiteral("select * from DORV200 where Pront Like :Pront Order by Nome, Pront"));
        // "%" matches every non-null chart number.
        q.bind(QStringLiteral("Pront"), QStringLiteral("%"));
        percorre(q, LayoutPacientes(), {});
        break;
    }
    case ExportacaoTexto::Individualizados: {
        // The attendances discharged in the month (the competence search of the
        // attendance dataset); open ones have no discharge date and are in no month. Ties
        // keep the order the attendances were recorded in, which an import repeats.
        db::Query q(conexao,
                    QStringLiteral("select * from DORV300 where extract(month from dt_sai) = "
                                   ":messai and extract(year from dt_sai) = :anosai "
                                   "Order By Dt_Sai,Dt_Int,Pront,ID_INTERNACAO"));
        // The competence is MMYYYY: "032024" gives month 3 and year 2024. A part that is not a
        // number converts to 0, and no row matches month 0.
        q.bind(QStringLiteral("messai"), competencia.left(2).toInt());
        q.bind(QStringLiteral("anosai"), competencia.mid(2, 4).toInt());
        percorre(q, LayoutAtendimentos(), {});
        break;
    }
    case ExportacaoTexto::Consolidados: {
        // The rows whose competence contains the text, each used only when it is exactly
        // the month.
        db::Query q(conexao, QStringLiteral("SELECT * FROM tb_a_consolidado WHERE dt_competencia "
                                            "LIKE cast(:competencia as varchar(100))"));
        // The LIKE also brings back rows whose competence merely contains the text, such as
        // "1032024"; the filter below keeps only exact matches.
        q.bind(QStringLiteral("competencia"), QLatin1Char('%') + competencia + QLatin1Char('%'));
        // The filter reads q's current row, which percorre has just moved to with next().
        percorre(q, LayoutConsolidados(), [&] {
            return q.value(QStringLiteral("DT_COMPETENCIA")).toString() == competencia;
        });
        break;
    }
    }
    return linhas;
}

void GravaArquivoTexto(const QString& caminho, const QStringList& linhas)
{
    // Encoding happens before the file is opened, so an encoding failure leaves the disk
    // untouched.
    const QByteArray bytes = remittance::CodificaLinhas(linhas);
    // Patient data: written whole under a temporary name, owner-only, then renamed.
    try {
        GravacaoSegura gravacao(caminho);
        // A short write counts as a failure. The throw comes before conclui, so the temporary file
        // is never renamed over the target.
        if (gravacao.arquivo().write(bytes) != bytes.size())
            throw std::runtime_error(gravacao.arquivo().errorString().toStdString());
        gravacao.conclui();
    } catch (const std::runtime_error& e) {
        // Every failure is thrown again with the path in the text, ready to show to the clerk.
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                     .arg(caminho, QString::fromStdString(e.what()))
                                     .toStdString());
    }
}

QString MensagemDuplicadosTexto()
{
    return QStringLiteral(
        "ATENÇÃO! Existem registros duplicados só será possível exportar após a correção.");
}

namespace {

// The duplicates check runs before any query, for the consolidated type only. The lines are built
// before the path is asked for, so registros is set even when the clerk cancels. In that case, and
// when writing fails, gravado stays false and caminho stays empty.
ResultadoExportacaoTexto exporta(TDataModule1& dados, UserInteraction& user, ExportacaoTexto tipo,
                                 const QString& competencia,
                                 const std::function<QString()>& escolheArquivo,
                                 const std::function<void()>& aposRegistro)
{
    ResultadoExportacaoTexto resultado;
    if (tipo == ExportacaoTexto::Consolidados && remittance::HaConsolidadosDuplicados(dados)) {
        user.information(MensagemDuplicadosTexto());
        resultado.duplicados = true;
        return resultado;
    }
    const QStringList linhas = LinhasExportacao(dados.SQLConn, tipo, competencia, aposRegistro);
    resultado.registros = int(linhas.size());
    const QString caminho = escolheArquivo();
    if (caminho.isEmpty())
        return resultado;
    try {
        GravaArquivoTexto(caminho, linhas);
    } catch (const std::runtime_error& erro) {
        user.error(QString::fromStdString(erro.what()));
        return resultado;
    }
    resultado.gravado = true;
    // The absolute path is returned, so a relative path from the command line is reported in full.
    resultado.caminho = QFileInfo(caminho).absoluteFilePath();
    return resultado;
}

} // namespace

ResultadoExportacaoTexto ExportaTexto(TDataModule1& dados, UserInteraction& user,
                                      ExportacaoTexto tipo, const QString& competencia,
                                      const std::function<void()>& aposRegistro)
{
    // The dialog proposes the file type's standard name and the *.Txt filter.
    return exporta(
        dados, user, tipo, competencia,
        [&] {
            return user.escolheArquivoGravacao(QStringLiteral("Exportar"), QStringLiteral("*.Txt"),
                                               NomeArquivoExportacao(tipo));
        },
        aposRegistro);
}

ResultadoExportacaoTexto ExportaTextoPara(TDataModule1& dados, UserInteraction& user,
                                          ExportacaoTexto tipo, const QString& competencia,
                                          const QString& caminho)
{
    // A fixed path and no per-record callback, since nothing is there to repaint.
    return exporta(dados, user, tipo, competencia, [&] { return caminho; }, {});
}

} // namespace interchange
