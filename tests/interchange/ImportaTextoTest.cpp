/*
 * Checks importing the text layouts into the database: the three current files and the older
 * 220-wide internment file. Builders make one valid row per layout, com overrides a single field,
 * and the fixture writes the rows to a file and runs ImportaTexto with cleared messages. Tests
 * cover a round trip into a second database that re-exports to the same bytes, and the four-line
 * error blocks listed per bad line. They also check that any failure leaves tables and counters as
 * they were, including a database refusal, a cancel thrown from the progress report and oddly
 * formatted files. The command-line tool's exit codes are checked last.
 */
#include "TextoTeste.h"

#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/Query.h"
#include "interchange/ExportaTexto.h"
#include "interchange/ImportaTexto.h"
#include "remittance/ArquivoTexto.h"
#include "support/QtGtest.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace interchange;

namespace {

using Valores = QHash<QString, QVariant>;

// A valid patient row with the given chart number. Every field passes the import checks, given the
// municipality 355030 seeded by the fixture.
Valores paciente(const char* pront)
{
    return {{t("PRONT"), t(pront)},
            {t("NOME"), t("MARIA JOSÉ")},
            {t("DT_NASC"), QDate(1980, 3, 10)},
            {t("SEXO"), t("F")},
            {t("LOGR"), t("RUA DAS FLORES")},
            {t("NUMERO"), t("12")},
            {t("COD_MUNIC"), t("355030")},
            {t("UF"), t("SP")},
            {t("CEP"), t("01001000")}};
}

// A valid internment of May 2024 for the given chart, admitted and discharged on the given days,
// by default the 1st to the 5th.
Valores internacao(const char* pront, int diaInt = 1, int diaSai = 5)
{
    return {{t("PRONT"), t(pront)},
            {t("DT_INT"), QDate(2024, 5, diaInt)},
            {t("DT_SAI"), QDate(2024, 5, diaSai)},
            {t("TIPO_ALTA"), t("12")},
            {t("DIAG_PRI"), t("J180")},
            {t("FONTE_REMU"), t("2")},
            {t("PROC_REA"), t("0303010037")},
            {t("DIAS_UTI"), t("2")},
            {t("COMPT"), t("052024")},
            {t("NUM_NASC"), t("0")},
            {t("NU_QUANTIDADE"), t("1")},
            {t("CO_MODALIDADE"), t("02")}};
}

// A valid ambulatory attendance: admission and discharge are the same day, 10 May 2024.
Valores ambulatorio(const char* pront)
{
    return {{t("PRONT"), t(pront)},
            {t("DT_INT"), QDate(2024, 5, 10)},
            {t("DT_SAI"), QDate(2024, 5, 10)},
            {t("TIPO_ALTA"), t("18")},
            {t("FONTE_REMU"), t("2")},
            {t("PROC_REA"), t("0301010072")},
            {t("COMPT"), t("052024")},
            {t("NUM_NASC"), t("0")},
            {t("NU_QUANTIDADE"), t("2")},
            {t("CO_MODALIDADE"), t("01")}};
}

// A valid consolidated row. The competence and the source are the parameters the early-period rule
// depends on.
Valores consolidado(const char* compt = "052024", const char* fonte = "2")
{
    return {{t("CO_PROCEDIMENTO"), t("0301010048")},
            {t("DT_COMPETENCIA"), t(compt)},
            {t("NU_QUANTIDADE"), t("30")},
            {t("FONTE_REMU"), t(fonte)}};
}

// Takes the row by value, so the caller's row is untouched. insert replaces the field if it is
// already there.
Valores com(Valores v, const char* campo, const QVariant& valor)
{
    v.insert(t(campo), valor);
    return v;
}

// A four-line block of the error listing.
QStringList bloco(const QString& titulo, const QString& identificacao, const QString& detalhe)
{
    // The error listing groups each bad line as a title, an identification, a detail and a blank
    // separator line.
    return {titulo, identificacao, detalhe, QString()};
}

const QString PACIENTE = t("   CADASTRO DE PACIENTE ");
const QString CONSOLIDADOS = t("   ATENDIMENTOS CONSOLIDADOS ");
const QString INDIVIDUAIS = t("   ATENDIMENTOS INDIVIDUALIZADOS ");
const QString INTERNACOES = t("   CADASTRO DE INTERNAÇÕES ");

// Identification line of an attendance: chart, admission date and discharge date, with an empty
// discharge left as nothing after its label.
QString idAtendimento(const char* pront, const char* dtInt, const char* dtSai)
{
    return t("   Prontuario:") + t(pront) + t(" Dt.Internação :") + t(dtInt) + t(" Dt.Saída :")
           + t(dtSai);
}

} // namespace

class ImportaTextoTest : public TextoTeste
{
protected:
    // Writes the lines to a file and imports that file.
    ResultadoImportacaoTexto importa(ImportacaoTexto tipo, const QStringList& linhasArquivo)
    {
        return importaCaminho(tipo, arquivo(linhasArquivo));
    }

    ResultadoImportacaoTexto importaCaminho(ImportacaoTexto tipo, const QString& caminho)
    {
        // Both lists are cleared so each assertion sees only this run's messages and listings.
        user.mensagens.clear();
        user.listagens.clear();
        return ImportaTexto(dados, user, tipo, caminho);
    }

    // Two patients the attendance lines refer to.
    void pacientes()
    {
        ASSERT_TRUE(importa(ImportacaoTexto::Pacientes, {linhaDe(t("pacientes"), paciente("P001")),
                                                         linhaDe(t("pacientes"), paciente("P002"))})
                        .importado)
            << user.textos().join(QLatin1Char('\n')).toStdString();
    }

    // Nothing of the file stays: rows and counters as before.
    void nadaMudou(int pacientesAntes, int atendimentosAntes, int codigoAntes, int idAntes)
    {
        EXPECT_EQ(conta("DORV200"), pacientesAntes);
        EXPECT_EQ(conta("DORV300"), atendimentosAntes);
        EXPECT_EQ(conta("TB_A_CONSOLIDADO"), 0);
        EXPECT_EQ(contador("CODIGO"), codigoAntes);
        EXPECT_EQ(contador("ID_INTERNACAO"), idAntes);
    }
};

TEST_F(ImportaTextoTest, RoundTripThroughTheThreeFilesReproducesTheRows)
{
    TextoTeste::movimento(conexao(), false);
    // Exports the three files from the seeded database first; these are the files the second
    // database will import.
    const QString pac = QDir(pasta()).filePath(t("ORVA01Pacientes.txt"));
    const QString ind = QDir(pasta()).filePath(t("ORVA01AtendInd.txt"));
    const QString cons = QDir(pasta()).filePath(t("ORVA01AtendCons.txt"));
    ASSERT_TRUE(ExportaTextoPara(dados, user, ExportacaoTexto::Pacientes, {}, pac).gravado);
    ASSERT_TRUE(
        ExportaTextoPara(dados, user, ExportacaoTexto::Individualizados, t("052024"), ind).gravado);
    ASSERT_TRUE(
        ExportaTextoPara(dados, user, ExportacaoTexto::Consolidados, t("052024"), cons).gravado);

    // A second installation: the same reference rows, nothing else.
    const QString outro = QDir(pasta()).filePath(t("OUTRO.FDB"));
    db::ParametrosConexao p = parametros();
    // A fresh database file gets the schema, using the same credentials as the test connection.
    db::criaBancoComEsquema(outro, p.valor(t("User_Name")), p.valor(t("Password")));
    p.define(t("Database"), outro);
    TDataModule1 dadosOutro;
    dadosOutro.setInteracao(user);
    dadosOutro.SQLConn.abre(p);
    ASSERT_TRUE(db::atualizaEsquema(dadosOutro.SQLConn, user));
    // Only the reference rows are copied over, so every patient and attendance in the second
    // database comes from the files.
    referencias(dadosOutro.SQLConn);

    // The expected count of each file's lines appears in the completion message of each import: 2
    // patients, 3 attendances, 2 consolidated rows.
    for (const auto& [tipo, caminho, linhasArquivo] :
         {std::tuple{ImportacaoTexto::Pacientes, pac, 2},
          std::tuple{ImportacaoTexto::Individualizados, ind, 3},
          std::tuple{ImportacaoTexto::Consolidados, cons, 2}}) {
        user.mensagens.clear();
        const auto r = ImportaTexto(dadosOutro, user, tipo, caminho);
        ASSERT_TRUE(r.importado) << caminho.toStdString() << "\n"
                                 << r.erros.join(QLatin1Char('\n')).toStdString()
                                 << user.textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(mostrou("information", MensagemConcluido(linhasArquivo)));
    }
    EXPECT_EQ(linhas(dadosOutro.SQLConn, t(SQL_PACIENTES)), linhas(conexao(), t(SQL_PACIENTES)));
    // The open attendance was in no file.
    executa(t("delete from DORV300 where DT_SAI is null"));
    EXPECT_EQ(linhas(dadosOutro.SQLConn, t(SQL_ATENDIMENTOS)),
              linhas(conexao(), t(SQL_ATENDIMENTOS)));
    // Only the May 2024 competence was exported, so other months are removed from the source
    // before comparing.
    executa(t("delete from TB_A_CONSOLIDADO where DT_COMPETENCIA <> '052024'"));
    EXPECT_EQ(linhas(dadosOutro.SQLConn, t(SQL_CONSOLIDADOS)),
              linhas(conexao(), t(SQL_CONSOLIDADOS)));
    // Codes and identifiers from the counters of the receiving database, in the order of
    // the files (patients by name): the establishment code and twelve digits for a patient.
    EXPECT_EQ(linhas(dadosOutro.SQLConn, t("select CODIGO from DORV200 order by PRONT")),
              (QStringList{t("1234567000000000002"), t("1234567000000000001")}));
    // Attendances get ids 1 to 3 from the new counter, and their CODIGO stays empty.
    EXPECT_EQ(linhas(dadosOutro.SQLConn,
                     t("select cast(ID_INTERNACAO as integer), coalesce(CODIGO, '') from DORV300 "
                       "order by ID_INTERNACAO")),
              (QStringList{t("1|"), t("2|"), t("3|")}));

    // Exported again from the second installation, the three files are the same bytes.
    for (const auto& [tipo, caminho, competencia] :
         {std::tuple{ExportacaoTexto::Pacientes, pac, QString()},
          std::tuple{ExportacaoTexto::Individualizados, ind, t("052024")},
          std::tuple{ExportacaoTexto::Consolidados, cons, t("052024")}}) {
        // Re-exporting each file from the second database to a sibling path must give identical
        // bytes.
        const QString denovo = caminho + t(".outro");
        ASSERT_TRUE(ExportaTextoPara(dadosOutro, user, tipo, competencia, denovo).gravado);
        QFile a(caminho), b(denovo);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(b.readAll().toStdString(), a.readAll().toStdString()) << caminho.toStdString();
    }
}

TEST_F(ImportaTextoTest, BadPatientLinesAreListedInTheirBlocks)
{
    // Each case is imported alone, after P001 and P002 exist.
    pacientes();
    const QString nome = t("MARIA JOSÉ");
    const struct
    {
        const char* caso;
        Valores linha;
        QStringList blocos;
    } casos[] = {
        {"chart number already registered", paciente("P001"),
         bloco(PACIENTE, t("   P001 - ") + nome, t("   ") + MensagemErro(t("02")))},
        {"no chart number", paciente(""),
         bloco(PACIENTE, t("    - ") + nome, t("   ") + MensagemErro(t("01")))},
        {"no name", com(paciente("P010"), "NOME", QString()),
         bloco(PACIENTE, t("   Prontuario:P010"), t("   ") + MensagemErro(t("50")))},
        {"no real day", com(paciente("P011"), "DT_NASC", t("31/04/1980")),
         bloco(PACIENTE, t("   P011 - ") + nome, t("   Data de Nascimento Inválida."))},
        {"not a date", com(paciente("P012"), "DT_NASC", t("ab/cd/efgh")),
         bloco(PACIENTE, t("   P012 - ") + nome, t("   Data de Nascimento Inválida."))},
        {"empty date", com(paciente("P013"), "DT_NASC", QVariant()),
         bloco(PACIENTE, t("   P013 - ") + nome, t("   ") + MensagemErro(t("07")))},
        {"unknown municipality", com(paciente("P014"), "COD_MUNIC", t("999999")),
         bloco(PACIENTE, t("   P014 - ") + nome, t("   ") + MensagemErro(t("04")))},
        {"sex", com(paciente("P015"), "SEXO", t("X")),
         bloco(PACIENTE, t("   P015 - ") + nome, t("   ") + MensagemErro(t("09")))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = importa(ImportacaoTexto::Pacientes, {linhaDe(t("pacientes"), c.linha)});
        EXPECT_FALSE(r.importado);
        EXPECT_EQ(r.erros, c.blocos);
        EXPECT_EQ(user.listagens, QList<QStringList>{c.blocos});
        // Every failing run lists its block, returns it in erros and shows the "none imported"
        // information.
        EXPECT_TRUE(mostrou("information", MensagemNenhumImportado()));
    }
    // Only the two patients from pacientes() remain.
    EXPECT_EQ(conta("DORV200"), 2);
}

TEST_F(ImportaTextoTest, BadConsolidatedLinesAreListedAndTheEarlyPeriodRuleHolds)
{
    // Identification template of a consolidated row, with the competence filled in per case.
    const QString id = t("   Procedimento:0301010048   Competência:%1   Quantidade :30");
    const struct
    {
        const char* caso;
        Valores linha;
        QStringList erros;
    } casos[] = {
        {"source before 07/2012", consolidado("052012", "2"),
         bloco(CONSOLIDADOS, id.arg(t("052012")),
               t("   0301010048 - Fonte Remuneração preenchida para meses anteriores a "
                 "competência 072012"))},
        {"competence not a number", consolidado("AB2024"),
         bloco(CONSOLIDADOS, id.arg(t("AB2024")), t("   0301010048 - ") + MensagemErro(t("80")))},
        {"not a registered procedure",
         com(consolidado(), "CO_PROCEDIMENTO", t("0301010072")),
         {t("O Procedimento 0301010072 não é válido, favor corrigir o arquivo antes de "
            "importar")}},
        {"quantity", com(consolidado(), "NU_QUANTIDADE", t("0")),
         bloco(CONSOLIDADOS, t("   Procedimento:0301010048   Competência:052024   Quantidade :0"),
               t("   0301010048 - ") + MensagemErro(t("78")))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r =
            importa(ImportacaoTexto::Consolidados, {linhaDe(t("consolidados"), c.linha)});
        EXPECT_FALSE(r.importado);
        EXPECT_EQ(r.erros, c.erros);
    }
    EXPECT_EQ(conta("TB_A_CONSOLIDADO"), 0);

    // July 2012 goes through the normal rules; the same line again is already stored.
    const QString julho = linhaDe(t("consolidados"), consolidado("072012"));
    ASSERT_TRUE(importa(ImportacaoTexto::Consolidados, {julho}).importado)
        << user.textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(importa(ImportacaoTexto::Consolidados, {julho}).erros,
              QStringList{t("O Procedimento 0301010048 já está cadastrado, favor corrigir o "
                            "arquivo antes de importar")});
    // A pattern character in the file does not widen the search.
    EXPECT_TRUE(
        importa(ImportacaoTexto::Consolidados,
                {linhaDe(t("consolidados"), com(consolidado("072012"), "FONTE_REMU", t("%")))})
            .erros.filter(t("já está cadastrado"))
            .isEmpty());
}

TEST_F(ImportaTextoTest, BadAttendanceLinesAreListedInTheirBlocks)
{
    pacientes();
    const struct
    {
        const char* caso;
        Valores linha;
        QStringList blocos;
    } casos[] = {
        {"admission not a real day", com(internacao("P001"), "DT_INT", t("31/04/2024")),
         bloco(INDIVIDUAIS, idAtendimento("P001", "31/04/2024", "05/05/2024"),
               t("   Data da Internação Inválida"))},
        {"internment without discharge", com(internacao("P001"), "DT_SAI", QString()),
         bloco(INDIVIDUAIS, idAtendimento("P001", "01/05/2024", ""),
               t("   Data de Saída Inválida"))},
        {"ambulatory discharged another day",
         com(ambulatorio("P001"), "DT_SAI", QDate(2024, 5, 11)),
         bloco(INDIVIDUAIS, idAtendimento("P001", "10/05/2024", "11/05/2024"),
               t("   Data de Saída Inválida"))},
        // Hand-made: an ambulatory line without its date cannot reach the date rules.
        {"ambulatory without date", com(ambulatorio("P001"), "DT_SAI", t("")),
         bloco(INDIVIDUAIS, idAtendimento("P001", "10/05/2024", ""),
               t("   Data de Saída Inválida"))},
        {"unknown patient", internacao("P999"),
         bloco(INDIVIDUAIS, idAtendimento("P999", "01/05/2024", "05/05/2024"),
               t("   O prontuário deste atendimento não existe na tabela de pacientes."))},
        {"modality of another procedure", com(ambulatorio("P001"), "PROC_REA", t("0303010037")),
         bloco(INDIVIDUAIS, idAtendimento("P001", "10/05/2024", "10/05/2024"),
               t("   0303010037 - ") + MensagemErro(t("87")))},
        {"own-list procedure without description",
         com(internacao("P001"), "PROC_REA", t("0303010000")),
         bloco(INDIVIDUAIS, idAtendimento("P001", "01/05/2024", "05/05/2024"),
               t("   0303010000 - ") + MensagemErro(t("29")))},
        {"internment of two", com(internacao("P001"), "NU_QUANTIDADE", t("2")),
         bloco(INDIVIDUAIS, idAtendimento("P001", "01/05/2024", "05/05/2024"),
               t("   2 - ") + MensagemErro(t("88")))},
        {"no competence", com(internacao("P001"), "COMPT", QString()),
         bloco(INDIVIDUAIS, idAtendimento("P001", "01/05/2024", "05/05/2024"),
               t("   ") + MensagemErro(t("52")))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r =
            importa(ImportacaoTexto::Individualizados, {linhaDe(t("atendimentos"), c.linha)});
        EXPECT_FALSE(r.importado);
        EXPECT_EQ(r.erros, c.blocos);
    }
    // No attendance from any of the cases was stored.
    EXPECT_EQ(conta("DORV300"), 0);
}

TEST_F(ImportaTextoTest, OneBadLineAmongManyLeavesTablesAndCountersAsTheyWere)
{
    pacientes();
    // The CODIGO counter after the two setup patients; a failed run must not advance it.
    const int codigo = contador("CODIGO");
    QStringList pac;
    QStringList ind;
    for (int i = 0; i < 20; ++i) {
        const QByteArray pront = QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        pac << linhaDe(t("pacientes"), paciente(pront.constData()));
    }
    pac[17] = linhaDe(t("pacientes"), com(paciente("Q017"), "SEXO", t("Z")));
    const auto r = importa(ImportacaoTexto::Pacientes, pac);
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.linhas, 20);
    // One bad line gives one four-line block, hence four strings in erros. All 20 lines are still
    // counted.
    EXPECT_EQ(r.erros.size(), 4);
    nadaMudou(2, 0, codigo, 0);

    // Nine internments of two days each without overlap: day 1 runs from the 1st to the 2nd, and
    // day 9 from the 25th to the 26th. Odd days belong to P001 and even days to P002.
    for (int dia = 1; dia <= 9; ++dia)
        ind << linhaDe(t("atendimentos"),
                       internacao(dia % 2 ? "P001" : "P002", dia * 3 - 2, dia * 3 - 1));
    // An unknown patient in the middle makes the whole file fail.
    ind.insert(4, linhaDe(t("atendimentos"), internacao("P999")));
    EXPECT_FALSE(importa(ImportacaoTexto::Individualizados, ind).importado);
    nadaMudou(2, 0, codigo, 0);
    ind.removeAt(4);
    // Without it, all nine are stored and the id counter reaches 9. That shows the failed run left
    // the counter at 0.
    const auto bom = importa(ImportacaoTexto::Individualizados, ind);
    EXPECT_TRUE(bom.importado) << bom.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta("DORV300"), 9);
    EXPECT_EQ(contador("ID_INTERNACAO"), 9);
}

TEST_F(ImportaTextoTest, PreviousVersionFileImportedTwiceIsRefusedLineByLine)
{
    pacientes();
    const QStringList antigo = {
        linhaDe(t("internacoes"), internacao("P001", 1, 5)),
        linhaDe(t("internacoes"), internacao("P002", 2, 6)),
    };
    for (const QString& l : antigo)
        ASSERT_EQ(l.size(), 220);
    const auto primeira = importa(ImportacaoTexto::Internacoes, antigo);
    ASSERT_TRUE(primeira.importado) << primeira.erros.join(QLatin1Char('\n')).toStdString();
    // The older file gives each internment competence 052024, modality 02, quantity 1 and an empty
    // NU_VONN.
    EXPECT_EQ(linhas(conexao(), t("select PRONT, COMPT, CO_MODALIDADE, NU_QUANTIDADE, "
                                  "coalesce(NU_VONN, '') from DORV300 order by PRONT")),
              (QStringList{t("P001|052024|02|1|"), t("P002|052024|02|1|")}));

    const auto segunda = importa(ImportacaoTexto::Internacoes, antigo);
    // Importing the same file again refuses each line with its own block, and the stored count
    // stays at 2.
    EXPECT_FALSE(segunda.importado);
    EXPECT_EQ(segunda.erros,
              bloco(INTERNACOES, idAtendimento("P001", "01/05/2024", "05/05/2024"),
                    t("   Este Atendimento já está cadastrado."))
                  + bloco(INTERNACOES, idAtendimento("P002", "02/05/2024", "06/05/2024"),
                          t("   Este Atendimento já está cadastrado.")));
    EXPECT_EQ(conta("DORV300"), 2);

    // A procedure that cannot be the main one of an internment; a missing discharge.
    const auto ruim = importa(
        ImportacaoTexto::Internacoes,
        {linhaDe(t("internacoes"), com(internacao("P001", 10, 12), "PROC_REA", t("0301010072"))),
         linhaDe(t("internacoes"), com(internacao("P001", 20, 22), "DT_SAI", QString()))});
    EXPECT_EQ(ruim.erros,
              bloco(INTERNACOES, idAtendimento("P001", "10/05/2024", "12/05/2024"),
                    t("   Procedimento nao pode ser utilizado como principal na internação."))
                  + bloco(INTERNACOES, idAtendimento("P001", "20/05/2024", ""),
                          t("   Data de Saída Inválida")));
}

TEST_F(ImportaTextoTest, FilesThatAreNotAsExpectedAreReadByPositionOrRefused)
{
    pacientes();
    // Each encoded line loses its last two bytes, so the cases below join the lines with
    // separators of their own choosing.
    const QByteArray a =
        remittance::CodificaLinhas({linhaDe(t("pacientes"), paciente("R001"))}).chopped(2);
    const QByteArray b =
        remittance::CodificaLinhas({linhaDe(t("pacientes"), paciente("R002"))}).chopped(2);

    // UTF-8: refused before anything is read, with what to do.
    const QString utf8 = arquivoBytes(linhaDe(t("pacientes"), paciente("R009")).toUtf8() + "\r\n");
    EXPECT_FALSE(importaCaminho(ImportacaoTexto::Pacientes, utf8).importado);
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_TRUE(user.mensagens.first().texto.contains(t("UTF-8")));
    EXPECT_TRUE(user.listagens.isEmpty());

    // CR only, LF only, blank lines at the end, and text past the layout: read by position.
    const auto so = importaCaminho(ImportacaoTexto::Pacientes,
                                   arquivoBytes(a + "\r" + b + "   EXTRA\r\r\n  \r\n\n"));
    EXPECT_TRUE(so.importado) << so.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(so.linhas, 2);
    EXPECT_TRUE(mostrou("information", MensagemConcluido(2)));
    // The R rows are removed so the LF-only file can import the same charts again.
    executa(t("delete from DORV200 where PRONT starting with 'R'"));
    EXPECT_TRUE(importaCaminho(ImportacaoTexto::Pacientes, arquivoBytes(a + "\n" + b)).importado);
    EXPECT_EQ(linhas(conexao(), t("select PRONT, CEP from DORV200 where PRONT starting with 'R' "
                                  "order by PRONT")),
              (QStringList{t("R001|01001000"), t("R002|01001000")}));

    // A blank line inside the file is a record, and a bad one.
    EXPECT_FALSE(
        importaCaminho(ImportacaoTexto::Pacientes, arquivoBytes(a + "\r\n\r\n" + b)).importado);

    // No file, a missing file: said before any transaction.
    EXPECT_FALSE(importaCaminho(ImportacaoTexto::Consolidados, t("  ")).importado);
    EXPECT_TRUE(mostrou("error", MensagemNenhumArquivo()));
    const QString falta = QDir(pasta()).filePath(t("falta.txt"));
    EXPECT_FALSE(importaCaminho(ImportacaoTexto::Individualizados, falta).importado);
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens.first().tipo, t("error"));
    EXPECT_TRUE(user.mensagens.first().texto.contains(falta));
}

TEST_F(ImportaTextoTest, ARowTheDatabaseRefusesRollsBackAndNamesTheLine)
{
    // The check constraint makes the database reject P002's row during the insert.
    executa(t("alter table DORV200 add constraint CK_TESTE check (NOME <> 'RECUSADO')"));
    const auto r = importa(ImportacaoTexto::Pacientes,
                           {linhaDe(t("pacientes"), paciente("P001")),
                            linhaDe(t("pacientes"), com(paciente("P002"), "NOME", t("RECUSADO"))),
                            linhaDe(t("pacientes"), paciente("P003"))});
    EXPECT_FALSE(r.importado);
    ASSERT_EQ(user.mensagens.size(), 1);
    const QString texto = user.mensagens.first().texto;
    // The message starts with error 72, names "linha 2 " and ends with the "none imported" text.
    // nadaMudou(0, 0, 0, 0) then confirms P001 was rolled back and the counters were not advanced.
    EXPECT_TRUE(texto.startsWith(MensagemErro(t("72")))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(t("linha 2 "))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(MensagemNenhumImportado()));
    nadaMudou(0, 0, 0, 0);
}

namespace {

// A port that cancels the run when it reports the given line.
class Cancela : public ScriptedInteraction
{
public:
    explicit Cancela(int linha)
        : m_linha(linha)
    {}
    struct Cancelado
    {
    };
    // Records the progress through the base class, then throws when the given line is reported, so
    // the exception unwinds out of ImportaTexto.
    void progress(int done, int total) override
    {
        ScriptedInteraction::progress(done, total);
        if (done == m_linha)
            throw Cancelado{};
    }

private:
    int m_linha;
};

} // namespace

TEST_F(ImportaTextoTest, ARunCancelledThroughTheProgressLeavesNothing)
{
    // Cancels when the third of three lines is reported.
    Cancela porta(3);
    const QString caminho = arquivo({linhaDe(t("pacientes"), paciente("P001")),
                                     linhaDe(t("pacientes"), paciente("P002")),
                                     linhaDe(t("pacientes"), paciente("P003"))});
    EXPECT_THROW(ImportaTexto(dados, porta, ImportacaoTexto::Pacientes, caminho),
                 Cancela::Cancelado);
    nadaMudou(0, 0, 0, 0);
    // The connection is free for the next run.
    EXPECT_TRUE(ImportaTexto(dados, user, ImportacaoTexto::Pacientes, caminho).importado);
    EXPECT_EQ(conta("DORV200"), 3);
}

TEST_F(ImportaTextoTest, CommandLineExitsWithZeroOnlyWhenWrittenOrCommitted)
{
    TextoTeste::movimento(conexao(), false);
    // Closes both connections before running the tool and reopens the test's connection
    // afterwards. Returns the tool's exit code, or -1 if it did not exit normally; the wait allows
    // two minutes.
    auto cli = [&](const QStringList& args, QString& saida) {
        dados.SQLConn.fecha();
        conexao().fecha();
        QProcess p;
        p.start(t(ORVA_CLI), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        conexao().garanteAberta();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString saida;
    const QString ind = QDir(pasta()).filePath(t("ind.txt"));
    EXPECT_EQ(cli({t("exporta-texto"), t("individualizados"), t("--competencia"), t("052024"),
                   t("--saida"), ind},
                  saida),
              0)
        << saida.toStdString();
    EXPECT_EQ(remittance::LeLinhas(ind).size(), 3);
    EXPECT_EQ(cli({t("exporta-texto"), t("pacientes")}, saida), 2);
    EXPECT_EQ(cli({t("exporta-texto"), t("todos"), t("--saida"), ind}, saida), 2);

    // Importing the month's file back into the same database: every line overlaps a stored
    // attendance, so nothing is written and the listing goes to the file named.
    const QString erros = QDir(pasta()).filePath(t("erros.txt"));
    // The month's attendances already exist, so the import exits with 1. The listing goes to the
    // file named, and DORV300 keeps its 4 rows.
    EXPECT_EQ(cli({t("importa-texto"), t("individualizados"), ind, t("--erros"), erros}, saida), 1)
        << saida.toStdString();
    EXPECT_FALSE(remittance::LeLinhas(erros).isEmpty());
    EXPECT_TRUE(saida.contains(MensagemNenhumImportado())) << saida.toStdString();
    EXPECT_EQ(conta("DORV300"), 4);

    executa(t("delete from TB_A_CONSOLIDADO"));
    // One valid consolidated line in a file named cons.txt, imported after the table was emptied,
    // exits with 0 and the success text.
    const QString cons = arquivo({linhaDe(t("consolidados"), consolidado())}, "cons.txt");
    EXPECT_EQ(cli({t("importa-texto"), t("consolidados"), cons}, saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(t("Todos registros inseridos com sucesso.")));
    EXPECT_EQ(conta("TB_A_CONSOLIDADO"), 1);
}
