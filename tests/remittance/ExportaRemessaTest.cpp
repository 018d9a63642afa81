/*
 * Tests the monthly remittance export and the validation-only run end to end against a freshly
 * created database. The fixture seeds the establishment and the reference rows. Its helpers add
 * patients, attendances and consolidated rows, then call ExecutaTransmissao or ValidaCompetencia.
 * Each test checks the returned result, the shared EstadoRemessa counters, the files left in the
 * working and output folders, the statistics table, and what the scripted user object recorded
 * (messages, error listings, progress callbacks). The save dialog is answered from paths queued in
 * user.arquivos; exporta(false) queues none, and the tests treat that as a cancelled save.
 */
#include "db/Query.h"
#include "maintenance/FotoBanco.h"
#include "remittance/ArquivoTexto.h"
#include "remittance/TransmissaoRemessa.h"
#include "shell/Corrida.h"
#include "support/BancoTeste.h"
#include "support/PortaReferencias.h"
#include "support/QtGtest.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <gtest/gtest.h>

using namespace remittance;

namespace {

// The line that closes every block of an error listing: four spaces of indent, then 80 asterisks.
QString separador()
{
    return t("    ") + QString(80, QLatin1Char('*'));
}

// A month of May 2013 in a fresh database: the establishment, the reference rows that make
// the records below valid, and helpers to add patients, attendances and consolidated rows.
class ExportaRemessaTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        // The base setup has to run before criaBanco, and the rows below need the created tables.
        BancoTeste::SetUp();
        criaBanco();
        // The output folder lies inside pasta(), so conteudo() covers it, while arquivos() lists
        // it separately. It is created here so a queued save path points into an existing folder.
        saida = QDir(pasta()).filePath(t("saida"));
        QDir().mkpath(saida);
        // The establishment code is the prefix of every remittance name: "1234567" plus "201305"
        // gives 1234567201305.RVA, .ZIP and AGR1234567201305.txt.
        sql("insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values "
            "('1234567', 'HOSPITAL TESTE', 'SP', '355030')");
        sql("insert into DORV400 (MN_IBGE, MN_UF) values ('355030', 'SP')");
        // internment, ambulatory and consolidated procedures
        sql("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0303010037', 'TRATAMENTO', "
            "'I', 'S')");
        sql("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010072', 'CONSULTA', "
            "'I', 'S')");
        sql("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010048', 'CONSULTA 2', "
            "'I', 'S')");
        sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0303010037', '03')");
        sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010072', '02')");
        sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010048', '01')");
        sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0303010037', "
            "'02')");
        sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0301010072', "
            "'01')");
        sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0301010048', "
            "'01')");
        // This procedure appears only in ConsolidatedOnlyMonthHasMovement.
        sql("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010056', 'CONSULTA 3', "
            "'I', 'S')");
        sql("insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010056', '01')");
        sql("insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0301010056', "
            "'01')");
        // Diagnosis A900 carries AGRAVO '1', and the tests that use it expect an AGR file. J180
        // carries '0', and the month that uses only J180 leaves arquivoAgr empty.
        sql("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0303010037', 'A900')");
        sql("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0303010037', 'J180')");
        sql("insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0301010072', 'J180')");
        sql("insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values ('J180', 'PNEUMONIA', "
            "'I', '0')");
        sql("insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values ('A900', 'DENGUE "
            "CLASSICO', 'I', '1')");
    }

    // Shorthand for statements with no bound values.
    void sql(const char* texto) { executa(t(texto)); }

    // Passing an empty uf stores a blank UF, which the tests expect to be refused with "UF
    // Obrigatória".
    void paciente(const char* pront, const char* nome, const char* uf = "SP")
    {
        db::Query q(conexao(), t("insert into DORV200 (PRONT, KAV, NOME, DT_NASC, SEXO, LOGR, "
                                 "NUMERO, COMPL, COD_MUNIC, UF, CEP) values (:pront, '', :nome, "
                                 ":nasc, 'F', 'RUA DAS FLORES', '12', '', '355030', :uf, "
                                 "'01001000')"));
        q.bind(t("pront"), t(pront))
            .bind(t("nome"), t(nome))
            .bind(t("nasc"), QDate(1980, 2, 29))
            .bind(t("uf"), t(uf));
        q.exec();
    }

    // An internment (modality "02") or an ambulatory attendance ("01").
    void atendimento(int id, const char* pront, QDate dtInt, QDate dtSai, const char* modalidade,
                     const char* diag = "J180", const char* quantidade = "1")
    {
        // Only "01" counts as ambulatory. Every other modality, including the "07" set later, gets
        // the internment discharge type, procedure and ICU days.
        const bool amb = QByteArray(modalidade) == "01";
        db::Query q(conexao(),
                    t("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, TIPO_ALTA, "
                      "DIAG_PRI, DIAG_SEC, FONTE_REMU, PROC_REA, DESC_PROCE, DIAS_UTI, COMPT, "
                      "NUM_NASC, NU_QUANTIDADE, CO_MODALIDADE) values (:id, :pront, :dtint, "
                      ":dtsai, :alta, :diag, '', '2', :proc, '', :uti, :compt, '', :qt, :mod)"));
        q.bind(t("id"), id)
            .bind(t("pront"), t(pront))
            .bind(t("dtint"), dtInt.isValid() ? QVariant(dtInt) : QVariant())
            .bind(t("dtsai"), dtSai.isValid() ? QVariant(dtSai) : QVariant())
            .bind(t("alta"), amb ? t("18") : t("12"))
            .bind(t("diag"), t(diag))
            .bind(t("proc"), amb ? t("0301010072") : t("0303010037"))
            .bind(t("uti"), amb ? t("") : t("5"))
            .bind(t("compt"), (dtSai.isValid() ? dtSai : dtInt).toString(t("MMyyyy")))
            .bind(t("qt"), t(quantidade))
            .bind(t("mod"), t(modalidade));
        q.exec();
    }

    // cmpt is the MMyyyy competence text, so the source is '2' and REG_OPS is empty unless a test
    // updates them.
    void consolidado(const char* proc, const char* cmpt, const char* qt)
    {
        db::Query q(conexao(),
                    t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                      "NU_QUANTIDADE, FONTE_REMU, REG_OPS) values (:p, :c, :q, '2', '')"));
        q.bind(t("p"), t(proc)).bind(t("c"), t(cmpt)).bind(t("q"), t(qt));
        q.exec();
    }

    // Runs the export of "Ok" for 05/2013, saving to the output folder unless cancelled.
    ResultadoTransmissao exporta(bool salva = true, const char* mes = "5", const char* ano = "2013")
    {
        // The path is queued only when salva is true, so exporta(false) reaches the save step with
        // nothing queued.
        if (salva)
            user.arquivos.enqueue(QDir(saida).filePath(t("1234567201305.RVA")));
        return ExecutaTransmissao(conexao(), user, estado, t(mes), t(ano), pasta());
    }

    QByteArray bytes(const QString& caminho)
    {
        QFile f(caminho);
        // A missing or unreadable file yields an empty array, so a comparison fails instead of
        // throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    int linhasEstatistica()
    {
        return escalar(t("select count(*) from TB_REMESSA_ESTATISTICA")).toInt();
    }

    // The remittance member of the archive beside the file, read with the password.
    QByteArray membroZip(const QString& zip)
    {
        QByteArray dados;
        int erro = 0;
        // zip_open returns null on failure, and the function then returns an empty array.
        zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &erro);
        if (!z)
            return dados;
        // The member name and password are fixed for the tested month. If the member cannot be
        // opened, dados stays empty and a comparison with the RVA bytes fails.
        if (zip_file_t* f = zip_fopen_encrypted(z, "1234567201305.RVA", 0, "QAZR8T1WMX5N")) {
            char pedaco[4096];
            zip_int64_t n;
            // zip_fread returns 0 at the end and -1 on error, and both end the loop.
            while ((n = zip_fread(f, pedaco, sizeof pedaco)) > 0)
                dados.append(pedaco, qsizetype(n));
            zip_fclose(f);
        }
        // zip_discard closes the archive without writing anything back.
        zip_discard(z);
        return dados;
    }

    // Every file of the working and output folders, hidden ones included.
    QStringList arquivos()
    {
        const auto filtro = QDir::Files | QDir::Hidden;
        // Only the top level of each folder is listed, and only files, so the Backups subfolder
        // and the output folder entry itself are left out. Backups are checked by backups()
        // instead. entryList sorts by name, which keeps the list order stable between calls.
        return QDir(pasta()).entryList(filtro) + QDir(saida).entryList(filtro);
    }

    QStringList backups()
    {
        // Backups are counted by the .gbk files in the Backups subfolder of the working folder.
        return QDir(QDir(pasta()).filePath(t("Backups"))).entryList({t("*.gbk")});
    }

    // Every file and folder under the program folder (the output folder is inside it) with
    // a digest of its bytes; the database file is compared by its rows.
    QMap<QString, QByteArray> conteudo()
    {
        QMap<QString, QByteArray> mapa;
        QDirIterator it(pasta(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            // The database file's bytes can change even when its rows stay the same, so fotografa
            // compares its rows instead.
            if (info.absoluteFilePath() == QFileInfo(caminhoBanco()).absoluteFilePath())
                continue;
            // Keys are relative paths, so the maps from two calls line up. A folder is stored with
            // a fixed marker, so a newly created folder, even an empty one, shows up as a
            // difference.
            mapa.insert(QDir(pasta()).relativeFilePath(info.absoluteFilePath()),
                        info.isDir() ? QByteArray("<pasta>")
                                     : QCryptographicHash::hash(bytes(info.absoluteFilePath()),
                                                                QCryptographicHash::Sha1));
        }
        return mapa;
    }

    QString primeiraListagem() const
    {
        // Used only in assertion messages; it gives an empty string when nothing was listed.
        return user.listagens.isEmpty() ? QString() : user.listagens.first().join(u'\n');
    }

    RelogioFixo relogio{QDate(2013, 6, 10)};
    // Shared by all exports within a test. TwoExportsInARowStartFromZero checks that each run
    // recounts from zero.
    EstadoRemessa estado;
    QString saida;
};

TEST_F(ExportaRemessaTest, SmallMonthMatchesTheGoldenFileAndEveryTraceIsLeft)
{
    paciente("P1", "MARIA DA SILVA");
    paciente("P2", "JOSÉ SOUZA");
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02");
    atendimento(2, "P2", QDate(2013, 5, 3), QDate(2013, 5, 3), "01", "J180", "3");
    paciente("P3", "ANA PAULA");
    atendimento(3, "P3", QDate(2013, 5, 25), QDate(2013, 6, 1), "02"); // June: not this month
    atendimento(4, "P2", QDate(2013, 5, 9), QDate(), "01");            // no discharge date
    consolidado("0301010048", "052013", "35");
    consolidado("0301010072", "042013", "7"); // April

    // Fixture data: attendance 3 has its competence in the next month, and attendance 4 has no
    // discharge date. The April consolidated row lies outside the month.
    const ResultadoTransmissao r = exporta();
    ASSERT_TRUE(user.listagens.isEmpty()) << primeiraListagem().toStdString();
    ASSERT_TRUE(r.exportacao.arquivoGravado);

    const QString rva = QDir(saida).filePath(t("1234567201305.RVA"));
    QFile golden(t(ORVA_GOLDEN_DIR "/1234567201305.RVA"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so line endings and padding must match the stored golden file
    // exactly.
    EXPECT_EQ(bytes(rva), golden.readAll());

    // Only attendance 2 counts as ambulatory, with quantity 3. Attendance 4 adds nothing, even
    // though its competence falls from its admission date into the exported month.
    EXPECT_EQ(estado.QtAtAmb, 3);
    EXPECT_EQ(estado.QtAtInt, 1);
    EXPECT_EQ(estado.QtAtCon, 35);
    // 3 ambulatory + 1 internment + 35 consolidated = 39.
    EXPECT_EQ(estado.QtTotAt, 39);
    // Two attendances plus the one consolidated row of the month make three records.
    EXPECT_EQ(estado.QtRegLidos, 3);
    EXPECT_EQ(estado.QtRegInseridos, 3);
    EXPECT_EQ(estado.NuRemessa, t("1234567201305"));
    EXPECT_EQ(estado.DtCompetencia, t("201305"));
    EXPECT_EQ(estado.ErroRemessa, 0);

    EXPECT_EQ(r.exportacao.arquivoZip, QDir(saida).filePath(t("1234567201305.ZIP")));
    // The archive must hold exactly the bytes of the saved RVA file.
    EXPECT_EQ(membroZip(r.exportacao.arquivoZip), bytes(rva));
    // No attendance uses a diagnosis with AGRAVO '1', so no AGR file is written.
    EXPECT_TRUE(r.exportacao.arquivoAgr.isEmpty());
    EXPECT_EQ(linhasEstatistica(), 1);
    EXPECT_TRUE(QFileInfo::exists(r.arquivoProtocolo));
    EXPECT_EQ(backups().size(), 1);

    // What the user met, in order.
    const QStringList textos = user.textos();
    // The messages are checked by position, so an extra or reordered message fails here.
    ASSERT_EQ(textos.size(), 3);
    EXPECT_EQ(textos[0], t("Arquivo para envio gerado com sucesso"));
    EXPECT_EQ(textos[1], t("O relatório foi salvo na pasta ") + r.arquivoProtocolo);
    EXPECT_EQ(textos[2],
              t("Foi gerado um Backup da base no local e nome abaixo \r") + r.arquivoBackup);
}

TEST_F(ExportaRemessaTest, ConsolidatedOnlyMonthHasMovement)
{
    consolidado("0301010056", "052013", "2");
    consolidado("0301010048", "052013", "35");
    exporta();
    // With no attendance rows at all, the consolidated rows alone still count as movement, not as
    // an empty month.
    ASSERT_TRUE(user.listagens.isEmpty()) << primeiraListagem().toStdString();
    const QStringList linhas = LeLinhas(QDir(saida).filePath(t("1234567201305.RVA")));
    // One header line followed by one line per consolidated row.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], t("112345671.0.4.59&+(&')),*&/'")); // "C" control code
    EXPECT_TRUE(linhas[1].startsWith(t("5")));
    // The procedure code sits in columns 146 to 155 (counting from 0). Rows are ordered by
    // procedure even though 0301010056 was inserted first.
    EXPECT_EQ(linhas[1].mid(146, 10), t("0301010048")); // ordered by procedure
    EXPECT_EQ(linhas[2].mid(146, 10), t("0301010056"));
    // 2 + 35 = 37.
    EXPECT_EQ(estado.QtAtCon, 37);
    EXPECT_EQ(estado.QtRegLidos, 2);
    EXPECT_EQ(linhasEstatistica(), 1);
}

TEST_F(ExportaRemessaTest, EmptyMonthWritesTheTwoLineFileAndPrintsTheProtocolOnly)
{
    const ResultadoTransmissao r = exporta();
    const QString rva = QDir(saida).filePath(t("1234567201305.RVA"));
    // The whole file is a header line and a "3" line, each ended by CRLF.
    EXPECT_EQ(bytes(rva), QByteArray("112345671.0.4.5I&+(&')'+,&)/\r\n3\r\n"));
    // A ZIP is written even when the month has no movement.
    EXPECT_TRUE(QFileInfo::exists(QDir(saida).filePath(t("1234567201305.ZIP"))));
    // No statistics row is added for an empty month.
    EXPECT_EQ(linhasEstatistica(), 0);
    EXPECT_TRUE(QFileInfo::exists(r.arquivoProtocolo));
    const QStringList textos = user.textos();
    ASSERT_EQ(textos.size(), 4);
    // The no-movement notice comes before the usual three messages.
    EXPECT_EQ(textos[0], t("Foi Gerado um Arquivo sem Movimento"));
    EXPECT_EQ(textos[1], t("Arquivo para envio gerado com sucesso"));
    EXPECT_TRUE(textos[2].startsWith(t("O relatório foi salvo na pasta ")));
    EXPECT_TRUE(textos[3].startsWith(t("Foi gerado um Backup da base")));
}

TEST_F(ExportaRemessaTest, OneInvalidRecordAmongAHundredRefusesTheMonth)
{
    for (int i = 1; i <= 100; ++i) {
        const QByteArray pront = "P" + QByteArray::number(i);
        // Only patient 57 has a name too short to pass.
        paciente(pront.constData(), i == 57 ? "AN" : "PACIENTE VALIDO");
        atendimento(i, pront.constData(), QDate(2013, 5, 2), QDate(2013, 5, 3), "01");
    }
    const ResultadoTransmissao r = exporta();
    // A single bad record out of 100 stops the whole month from being written.
    EXPECT_FALSE(r.exportacao.arquivoGravado);
    EXPECT_EQ(estado.ErroRemessa, 1);
    // No file of any kind is left in the output folder.
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(linhasEstatistica(), 0);
    EXPECT_TRUE(r.arquivoProtocolo.isEmpty());
    // The listing holds just one block, for the one failing record.
    ASSERT_EQ(user.listagens.size(), 1);
    EXPECT_EQ(user.listagens.first(),
              (QStringList{t("    CADASTRO DE PACIENTES "), t("    P57 - AN"),
                           t("    Nome Obrigatório"), separador()}));
    // The backup is made even though the month was refused.
    EXPECT_EQ(backups().size(), 1);
    // The outcome is said before the backup's notice.
    const QStringList textos = user.textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], t("O arquivo NÃO foi gerado: 1 registro com erro"));
    EXPECT_TRUE(textos[1].startsWith(t("Foi gerado um Backup da base")));
}

TEST_F(ExportaRemessaTest, StoppedExportWritesNothingAndNoOtherRunStartsMeanwhile)
{
    for (int i = 1; i <= 3; ++i) {
        const QByteArray pront = "P" + QByteArray::number(i);
        paciente(pront.constData(), "PACIENTE VALIDO");
        atendimento(i, pront.constData(), QDate(2013, 5, 2), QDate(2013, 5, 3), "01");
    }
    const QStringList antes = arquivos();
    // At the second record the clerk tries the import, then leaves the program.
    bool importacaoRecusada = false;
    // Called on every progress step; it acts only at the second record.
    user.aoProgresso = [&](int feito, int) {
        if (feito != 2)
            return;
        try {
            // Starting a second run while the export is in progress must throw CorridaEmAndamento.
            // If it does not, the object is destroyed here and importacaoRecusada stays false,
            // which fails the check at 330.
            Corrida outra(t("PROGRESSO DA IMPORTAÇÃO"));
        } catch (const CorridaEmAndamento& e) {
            // The refusal message has to name the run that is in progress.
            importacaoRecusada =
                QString::fromUtf8(e.what()).contains(t("(Progresso da Exportação)"));
        }
        // Asks the running export to stop, which surfaces as CorridaInterrompida from exporta().
        Corrida::pedeInterrupcao();
    };
    EXPECT_THROW(exporta(), CorridaInterrompida);
    EXPECT_TRUE(importacaoRecusada);
    // The file listing must match the one taken before the run, so any temporary file must be
    // gone.
    EXPECT_EQ(arquivos(), antes);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(linhasEstatistica(), 0);
    EXPECT_TRUE(user.textos().isEmpty());
    // The in-progress flag is cleared even though the run ended by throwing.
    EXPECT_FALSE(Corrida::emAndamento());

    // The next run goes from the start.
    user.aoProgresso = nullptr;
    // A new run after the interruption completes and saves its file.
    EXPECT_TRUE(exporta().exportacao.arquivoGravado);
}

TEST_F(ExportaRemessaTest, NotifiableDiagnosisOfARefusedRecordIsListedInTheAgrFile)
{
    // An empty uf is the only fault; diagnosis A900 makes the record notifiable.
    paciente("P1", "MARIA DA SILVA", "");
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02", "A900");
    const ResultadoTransmissao r = exporta();
    EXPECT_EQ(estado.ErroRemessa, 1);
    ASSERT_EQ(user.listagens.size(), 1);
    const QStringList listagem = user.listagens.first();
    const QStringList ufBloco{t("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS "),
                              t("    P1 - MARIA DA SILVA"), t("    UF Obrigatória"), separador()};
    // Checked with contains, since other blocks may also appear in the listing.
    EXPECT_TRUE(listagem.join(u'\n').contains(ufBloco.join(u'\n')))
        << listagem.join(u'\n').toStdString();
    // No remittance file was saved: the AGR file goes to the working folder.
    const QString agr = QDir(pasta()).filePath(t("AGR1234567201305.txt"));
    EXPECT_EQ(r.exportacao.arquivoAgr, agr);
    // The AGR line holds the patient name, the admission date written as ddMMyyyy and the DKPL150
    // description. It is followed by an empty line, the separator and another empty line.
    EXPECT_EQ(bytes(agr), CodificaLinhas({t("      MARIA DA SILVA 20052013 DENGUE CLASSICO"),
                                          QString(), separador(), QString()}));
}

TEST_F(ExportaRemessaTest, CancelledSaveWritesNoFileNoStatisticsNoProtocolButTheBackup)
{
    paciente("P1", "MARIA DA SILVA");
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02", "A900");
    // The record is valid; only the save is cancelled.
    const ResultadoTransmissao r = exporta(false);
    EXPECT_FALSE(r.exportacao.arquivoGravado);
    // A cancelled save is not counted as an error.
    EXPECT_EQ(estado.ErroRemessa, 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta()).filePath(t("1234567201305.RVA"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(pasta()).filePath(t("1234567201305.ZIP"))));
    // The AGR file is still written to the working folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta()).filePath(t("AGR1234567201305.txt"))));
    EXPECT_EQ(linhasEstatistica(), 0);
    EXPECT_TRUE(r.arquivoProtocolo.isEmpty());
    const QStringList textos = user.textos();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0], MensagemGravacaoCancelada());
    EXPECT_TRUE(textos[1].startsWith(t("Foi gerado um Backup da base")));
}

TEST_F(ExportaRemessaTest, EstablishmentWithoutCodeOrNameIsRefusedBeforeReading)
{
    const struct
    {
        const char* update;
        const char* mensagem;
    } casos[] = {{"update DORV100 set COD_TREG = '   '", "TREG Inválido"},
                 {"update DORV100 set NOME_HOSP = ' '", "Campo Obrigatório  - Razão Social"}};
    for (const auto& c : casos) {
        sql(c.update);
        // Clears the messages of the previous case so the count of 2 applies to this run alone.
        user.mensagens.clear();
        exporta(false);
        EXPECT_EQ(estado.ErroRemessa, 1);
        // No listing is expected: the establishment check fails before any record is read.
        ASSERT_EQ(user.textos().size(), 2);
        EXPECT_EQ(user.textos()[0], t(c.mensagem));
        EXPECT_TRUE(user.textos()[1].startsWith(t("Foi gerado um Backup da base")));
        // Restores both fields so the next case fails on its own field only.
        sql("update DORV100 set COD_TREG = '1234567', NOME_HOSP = 'HOSPITAL TESTE'");
    }
}

TEST_F(ExportaRemessaTest, RefusedConsolidatedRowShowsItsValueBeforeTheMessage)
{
    consolidado("0301010048", "052013", "35");
    // An unknown source, and an operator registry with a source that takes none.
    sql("update TB_A_CONSOLIDADO set FONTE_REMU = '99', REG_OPS = '777'");
    exporta();
    EXPECT_EQ(estado.ErroRemessa, 1);
    ASSERT_EQ(user.listagens.size(), 1);
    const QString titulo = t("    CADASTRO DE ATENDIMENTOS CONSOLIDADOS");
    // Each block shows the title, the procedure, the refused value and the MensagemErro text. The
    // source block comes before the registry block.
    EXPECT_EQ(user.listagens.first(),
              (QStringList{titulo, t("    0301010048"), t("    99"),
                           t("    ") + MensagemErro(t("35")), titulo, t("    0301010048"),
                           t("    777"), t("    ") + MensagemErro(t("36"))}));
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
}

// Every failed check of a record adds its own block, in the order of the checks, with the
// title, identification and extra line of that check.
TEST_F(ExportaRemessaTest, FailedChecksListTheirBlocksInOrder)
{
    paciente("P1", "MARIA DA SILVA");
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02");
    // Source "1" without operator or beneficiary, a zero guide, unknown diagnoses, zero KAV.
    sql("update DORV300 set FONTE_REMU = '1', NU_VONN = '0', DIAG_PRI = 'Z999', "
        "DIAG_SEC = 'Z998' where ID_INTERNACAO = 1");
    sql("update DORV200 set KAV = '000' where PRONT = 'P1'");
    // A modality that gives no record type.
    paciente("P2", "JOSE SOUZA");
    atendimento(2, "P2", QDate(2013, 5, 2), QDate(2013, 5, 10), "02");
    sql("update DORV300 set CO_MODALIDADE = '07' where ID_INTERNACAO = 2");
    exporta();
    EXPECT_EQ(estado.ErroRemessa, 1);
    ASSERT_EQ(user.listagens.size(), 1);

    const QString T1 = t("    CADASTRO DE PACIENTES ");
    const QString T2 = t("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS");
    const QString T3 = T2 + t(" ");
    const QString T4 = T2 + t("  ");
    // The titles differ only by trailing spaces: none, one or two. Because the listing is compared
    // exactly, those spaces must match.
    const struct
    {
        const QString& titulo;
        const char* identificacao;
        QString mensagem;
        const char* extra;
    } blocos[] = {
        {T1, "P1 - MARIA DA SILVA", MensagemErro(t("97")), nullptr},                     // 3
        {T2, "P1 - MARIA DA SILVA", MensagemErro(t("11")), nullptr},                     // 7
        {T3, "P1 - MARIA DA SILVA", MensagemErro(t("39")), "    Cod.Beneficiario: "},    // 8
        {T4, "P1 - MARIA DA SILVA", MensagemErro(t("11")), "    Reg.Rso: "},             // 17
        {T4, "P1 - MARIA DA SILVA", MensagemErro(t("30")), "    Cód.Diagnostico: Z999"}, // 19
        {T4, "P1 - MARIA DA SILVA", MensagemErro(t("32")), "    Cód.Diagnostico: Z998"}, // 20
        {T4, "P1 - MARIA DA SILVA", MensagemErro(t("26")), nullptr},                     // 24
        {T4, "P1 - 0", MensagemErro(t("97")), nullptr},          // 25: the guide
        {T4, "P2 - JOSE SOUZA", MensagemErro(t("85")), nullptr}, // 23
        {T4, "P2 - JOSE SOUZA", t("Impossibilidade de calcular tipo de registro"), nullptr},
    };
    QStringList esperado;
    for (const auto& b : blocos) {
        // Each expected block has a title, an indented identification and an indented message,
        // then an optional extra line, then the separator.
        esperado << b.titulo << t("    ") + t(b.identificacao) << t("    ") + b.mensagem;
        if (b.extra)
            esperado << t(b.extra);
        esperado << separador();
    }
    EXPECT_EQ(user.listagens.first(), esperado) << primeiraListagem().toStdString();
}

TEST_F(ExportaRemessaTest, AttendanceWithoutAdmissionDateIsRefused)
{
    paciente("P1", "MARIA DA SILVA");
    // An invalid QDate stores a NULL admission date.
    atendimento(1, "P1", QDate(), QDate(2013, 5, 31), "02");
    exporta();
    EXPECT_EQ(estado.ErroRemessa, 1);
    ASSERT_EQ(user.listagens.size(), 1);
    const QString listagem = user.listagens.first().join(u'\n');
    EXPECT_TRUE(listagem.contains(t("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS \n"
                                    "    P1 - MARIA DA SILVA\n"
                                    "    Data  Internação obrigatória\n")))
        << listagem.toStdString();
    // No file is saved when a record is refused.
    EXPECT_TRUE(QDir(saida).entryList(QDir::Files).isEmpty());
}

// The lines wait in a temporary file until the month is saved: only a saved month leaves a
// remittance file, replacing one of the same name, and no ending leaves anything else.
TEST_F(ExportaRemessaTest, OnlyASavedMonthLeavesItsFilesWhateverTheEnding)
{
    paciente("P1", "MARIA DA SILVA");
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02");
    const QStringList antes = arquivos();

    // Refused: the record fails a check.
    sql("update DORV200 set NOME = 'AN'");
    exporta();
    EXPECT_EQ(estado.ErroRemessa, 1);
    // A refused run leaves the folders exactly as they were.
    EXPECT_EQ(arquivos(), antes);
    sql("update DORV200 set NOME = 'MARIA DA SILVA'");
    // Clears any path still queued from the refused run, so the next call finds none and takes the
    // cancelled-save branch.
    user.arquivos.clear();

    // Cancelled save.
    exporta(false);
    EXPECT_EQ(estado.ErroRemessa, 0);
    EXPECT_EQ(arquivos(), antes);

    // The chosen folder does not exist: the write fails and says where.
    const QString semPasta = QDir(saida).filePath(t("nao-existe/1234567201305.RVA"));
    user.arquivos.enqueue(semPasta);
    try {
        // Called directly so that only the path into the missing folder is queued.
        ExecutaTransmissao(conexao(), user, estado, t("5"), t("2013"), pasta());
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(semPasta)) << e.what();
    }
    // The failed write must not leave a partial or temporary file behind.
    EXPECT_EQ(arquivos(), antes);

    // Saved over an older file of that name.
    const QString rva = QDir(saida).filePath(t("1234567201305.RVA"));
    QFile velho(rva);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    // The old file is much larger than the new content. If it were overwritten in place, its tail
    // would survive and the line count below would fail.
    velho.write(QByteArray(100000, 'x'));
    velho.close();
    const ResultadoTransmissao r = exporta();
    ASSERT_TRUE(r.exportacao.arquivoGravado);
    const QStringList linhas = LeLinhas(rva);
    ASSERT_EQ(linhas.size(), 2);
    // The patient name sits in columns 1 to 14 of the record line.
    EXPECT_EQ(linhas[1].mid(1, 14), t("MARIA DA SILVA"));
    EXPECT_EQ(membroZip(r.exportacao.arquivoZip), bytes(rva));
    const QStringList gravados{t("1234567201305.RVA"), t("1234567201305.ZIP")};
    // The only new files are the RVA and the ZIP in the output folder. They sort after the earlier
    // entries because the output folder is listed last.
    EXPECT_EQ(arquivos(), antes + gravados);
}

TEST_F(ExportaRemessaTest, TwoExportsInARowStartFromZero)
{
    paciente("P1", "MARIA DA SILVA");
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02");
    consolidado("0301010048", "052013", "35");
    exporta();
    exporta();
    // After two runs the counters show one run's values, not the sum of both.
    EXPECT_EQ(estado.QtAtInt, 1);
    EXPECT_EQ(estado.QtAtCon, 35);
    EXPECT_EQ(estado.QtRegLidos, 2);
    EXPECT_EQ(linhasEstatistica(), 1);
    // One statistics row for the month, with 1 internment + 35 consolidated = 36.
    EXPECT_EQ(escalar(t("select QT_TOT_AT from TB_REMESSA_ESTATISTICA")).toString(), t("36"));
}

TEST_F(ExportaRemessaTest, ValidationOnlyRunTouchesNothingAndListsTheExportsBlocks)
{
    // Three records fail: the blank UF, the short name and the unknown procedure.
    paciente("P1", "MARIA DA SILVA", "");                                       // no UF
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02", "A900"); // notifiable
    paciente("P2", "AN");                                                       // name too short
    atendimento(2, "P2", QDate(2013, 5, 2), QDate(2013, 5, 3), "01");
    paciente("P3", "ANA PAULA");
    atendimento(3, "P3", QDate(2013, 5, 2), QDate(2013, 5, 3), "01");
    consolidado("0301010048", "052013", "35");
    consolidado("0399999999", "052013", "2"); // unknown procedure
    // The state of the last export, which the protocol reprint reads, stays as it was.
    estado.NuRemessa = t("1234567201304");
    estado.QtRegLidos = 12;

    // Takes a snapshot of the database rows and of every file before the validation runs.
    const FotoBanco banco = fotografa(parametros());
    const auto arquivosAntes = conteudo();
    user.arquivos.enqueue(QDir(saida).filePath(t("1234567201305.RVA")));
    const ResultadoValidacao v = ValidaCompetencia(conexao(), user, t("5"), t("2013"));
    EXPECT_FALSE(v.aceita);
    EXPECT_EQ(v.registrosComErro, 3);
    // Three attendances plus two consolidated rows make five records read.
    EXPECT_EQ(v.contagens.QtRegLidos, 5);
    EXPECT_EQ(v.contagens.ErroRemessa, 1);
    EXPECT_EQ(fotografa(parametros()), banco);
    EXPECT_EQ(conteudo(), arquivosAntes);
    // The queued path is still there, so the validation never asked for a save location.
    EXPECT_EQ(user.arquivos.size(), 1); // no save dialog
    EXPECT_EQ(estado.NuRemessa, t("1234567201304"));
    EXPECT_EQ(estado.QtRegLidos, 12);
    EXPECT_FALSE(Corrida::emAndamento());
    EXPECT_EQ(user.textos(), QStringList{MensagemCompetenciaRecusada(3)});
    ASSERT_EQ(user.listagens.size(), 1);
    const QStringList validacao = user.listagens.first();

    // The export of the same month lists exactly the same blocks (and writes its AGR file
    // and backup, which the validation did not).
    user.listagens.clear();
    const ResultadoTransmissao r = exporta(false);
    ASSERT_EQ(user.listagens.size(), 1);
    // The export lists the very same lines as the validation.
    EXPECT_EQ(user.listagens.first(), validacao);
    // The export still writes the AGR file for the notifiable diagnosis, even though the month is
    // refused.
    EXPECT_FALSE(r.exportacao.arquivoAgr.isEmpty());
    EXPECT_EQ(backups().size(), 1);
}

// Every block of the validation-only run names its record, for the error-log window to open:
// the patient for the patient's own data, the consolidated row by its whole key.
TEST_F(ExportaRemessaTest, ValidationBlocksNameTheirRecords)
{
    paciente("P1", "MARIA DA SILVA", "");                                       // no UF
    atendimento(1, "P1", QDate(2013, 5, 20), QDate(2013, 5, 31), "02", "A900"); // notifiable
    paciente("P2", "AN");                                                       // name too short
    atendimento(2, "P2", QDate(2013, 5, 2), QDate(2013, 5, 3), "01");
    consolidado("0301010048", "052013", "35");
    consolidado("0399999999", "052013", "2"); // unknown procedure
    PortaReferencias porta;
    // PortaReferencias records every listing together with a reference for each block.
    ValidaCompetencia(conexao(), porta, t("5"), t("2013"));
    ASSERT_EQ(porta.listagensComReferencias.size(), 1);
    const ListagemErros& listagem = porta.listagensComReferencias.first();
    QStringList referencias;
    int linhas = 0;
    for (const ListagemErros::Bloco& b : listagem.blocos()) {
        // Blocks are contiguous: each starts where the previous one ended, and together they cover
        // every line of the listing.
        EXPECT_EQ(b.primeira, linhas);
        linhas += b.quantas;
        referencias << b.referencia.tipo + t(":") + b.referencia.chave.join(u'|');
    }
    EXPECT_EQ(linhas, porta.listagens.first().size());
    // A record with several failing checks names the same reference several times.
    referencias.removeDuplicates();
    // The blank UF is referred to the patient, not the attendance. The consolidated key is its
    // competence, procedure and quantity followed by an empty last field.
    EXPECT_EQ(referencias, (QStringList{t("paciente:P1"), t("paciente:P2"),
                                        t("consolidado:052013|0399999999|2|")}));
}

TEST_F(ExportaRemessaTest, ValidationOnlyRunAcceptsWhatTheExportWouldWrite)
{
    const struct
    {
        const char* caso;
        const char* nome; // of the one patient; nullptr: an empty month
        bool aceita;
    } casos[] = {
        {"valid month", "MARIA DA SILVA", true},
        {"empty month", nullptr, true},
        {"refused month", "AN", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Attendances are deleted before patients. Each case begins with no attendances or
        // patients, and the consolidated table is empty throughout this test.
        sql("delete from DORV300");
        sql("delete from DORV200");
        if (c.nome) {
            paciente("P1", c.nome);
            atendimento(1, "P1", QDate(2013, 5, 2), QDate(2013, 5, 3), "01");
        }
        user.mensagens.clear();
        user.listagens.clear();
        const auto arquivosAntes = conteudo();
        const ResultadoValidacao v = ValidaCompetencia(conexao(), user, t("5"), t("2013"));
        EXPECT_EQ(v.aceita, c.aceita);
        // A month is accepted exactly when nothing is listed.
        EXPECT_EQ(user.listagens.isEmpty(), c.aceita) << primeiraListagem().toStdString();
        EXPECT_EQ(conteudo(), arquivosAntes);
        ASSERT_FALSE(user.mensagens.isEmpty());
        // The last message gives the verdict: for an accepted month, its competence and the count
        // of records (1 or 0); for a refused one, the count of records with errors.
        EXPECT_EQ(user.mensagens.last().texto,
                  c.aceita ? MensagemCompetenciaValida(t("052013"), c.nome ? 1 : 0)
                           : MensagemCompetenciaRecusada(1));
        if (!c.nome) {
            // An empty month is announced first, before the verdict.
            EXPECT_EQ(user.textos().first(), MensagemValidacaoSemMovimento());
        }

        // The export agrees.
        EXPECT_EQ(exporta().exportacao.arquivoGravado, c.aceita);
    }
}

} // namespace
