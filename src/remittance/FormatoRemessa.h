#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

// The lines of the monthly remittance file, of its AGR file and of the error listing of
// the export and the import. Pure text: no database, no files.
namespace remittance {

inline constexpr int TAMANHO_LINHA_DETALHE = 390;

// The second line of a file without movement.
inline const QString LINHA_SEM_MOVIMENTO = QStringLiteral("3");

// "2" internment, "4" ambulatory, "5" consolidated.
inline const QString TIPO_INTERNACAO = QStringLiteral("2");
inline const QString TIPO_AMBULATORIAL = QStringLiteral("4");
inline const QString TIPO_CONSOLIDADO = QStringLiteral("5");

// TREG + YYYY + MM: the name of the file without extension and the remittance identifier.
QString IdentificadorRemessa(const QString& codTreg, const QString& competencia);
QString NomeArquivoRemessa(const QString& identificador); // + ".RVA"
QString NomeArquivoZip(const QString& identificador);     // + ".ZIP"
QString NomeArquivoAgr(const QString& identificador);     // "AGR" + ... + ".txt"

// Kind letter + MMYYYY + (competence as an integer x the letter's multiplier), shifted.
// comMovimento: letter "C", otherwise "S".
QString CodigoControle(bool comMovimento, const QString& competencia);
// "1" + TREG (7) + layout version (7) + control code: 27 or 28 characters.
QString CabecalhoRemessa(const QString& codTreg, const QString& competencia, bool comMovimento);

// The record type of an individual attendance from its modality code read as an integer:
// 1 and 5 give "4", 2 to 4 give "2"; empty when the type cannot be determined.
QString TipoRegistro(const QString& modalidade);

// "ddmmyyyy"; an empty date is "30121899", the day that stands for no date.
QString TextoData(const QDate& data);

// The columns of one joined patient (DORV200) and attendance (DORV300) row that the
// detail line writes, as stored.
struct RegistroIndividual
{
    // patient
    QString Nome;
    QString Logr;
    QString Numero;
    QString Compl;
    QString CodMunic;
    QString Uf;
    QString Cep;
    QDate DtNasc;
    QString Sexo;
    QString Kav;
    // attendance
    QString ProcRea;
    QString DiagPri;
    QString DiagSec;
    QDate DtInt;
    QDate DtSai;
    QString TipoAlta;
    QString FonteRemu;
    QString DescProce;
    QString RegOps;
    QString CnpjOps;
    QString CodBen;
    QString DocObito;
    QString NumNasc;
    QString DocDN[5];
    QString DiasUti;
    QString Pront;
    QString NuQuantidade;
    QString CoModalidade;
    QString NuVonn;
};

// The columns of one TB_A_CONSOLIDADO row that the detail line writes.
struct RegistroConsolidado
{
    QString CoProcedimento;
    QString DtCompetencia;
    QString NuQuantidade;
    QString FonteRemu;
    QString RegOps;
};

// Detail lines, always TAMANHO_LINHA_DETALHE characters. tipo is "2" or "4".
QString LinhaIndividual(const QString& tipo, const RegistroIndividual& r);
QString LinhaConsolidado(const RegistroConsolidado& r);

// Four blanks and 80 asterisks.
QString LinhaSeparadora();

// The four lines an attendance with a notifiable main diagnosis adds to the AGR file.
QStringList LinhasAgr(const QString& nome, const QDate& dtInt, const QString& descricao);

// Error listing blocks. An individual block: title, four blanks + chart number + " - " +
// name, four blanks + message, the extra line when given, the separator.
QStringList BlocoErroIndividual(const QString& titulo, const QString& pront, const QString& nome,
                                const QString& erro, const QString& extra = QString());
// A consolidated block: title, four blanks + procedure, the extra line when given, four
// blanks + message; no separator.
QStringList BlocoErroConsolidado(const QString& procedimento, const QString& erro,
                                 const QString& extra = QString());

// Titles of the blocks.
inline const QString TITULO_PACIENTES = QStringLiteral("    CADASTRO DE PACIENTES ");
inline const QString TITULO_INDIVIDUAIS =
    QStringLiteral("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS");
inline const QString TITULO_INDIVIDUAIS_1 = TITULO_INDIVIDUAIS + QStringLiteral(" ");
inline const QString TITULO_INDIVIDUAIS_2 = TITULO_INDIVIDUAIS + QStringLiteral("  ");
inline const QString TITULO_CONSOLIDADOS =
    QStringLiteral("    CADASTRO DE ATENDIMENTOS CONSOLIDADOS");

} // namespace remittance
