/*
 * Tests TDataModule1 against the database the BancoTeste fixture builds, checking both the rows it
 * writes and the messages it shows. SetUp gives each test a DORV100 row with COD_TREG '12345' and
 * opens the module's connection with the scripted `user` attached, so tests can assert on
 * user.mensagens. The helpers insert patients, attendances and consolidated rows straight through
 * the fixture's connection, so the module's datasets read data they did not write themselves.
 * Tests then drive the module's dataset operations and compare the results with direct queries
 * through escalar.
 */
#include "db/DataModule1.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "base/Guard.h"
#include "support/BancoTeste.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using db::ClientDataset;

namespace {

// Fixture shared by every test below; Google Test builds a new instance per test, so `dados` and
// its datasets start unopened each time.
class DataModule1Test : public BancoTeste
{
protected:
    // The order matters: the base fixture is set up first, then the schema is built, then the
    // establishment row is inserted, and only after that is the connection opened.
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        // The patient codes in the first test contain the digits 12345, the same as this COD_TREG.
        executa(QStringLiteral("insert into DORV100 (COD_TREG) values ('12345')"));
        // The interaction is attached before AbreConexao, so every message the module shows during
        // a test is recorded in user.mensagens.
        dados.setInteracao(user);
        dados.AbreConexao();
    }

    // Writes a DORV200 row directly, so no code is drawn from CONTROLE and CODIGO is exactly the
    // text passed. When kav is left out, a null QString is bound, which the consolidated test
    // shows is stored as empty text, not NULL.
    void paciente(const QString& pront, const QString& nome, const QString& codigo,
                  const QString& kav = QString())
    {
        db::Query q(conexao(), QStringLiteral("insert into DORV200 (PRONT, NOME, CODIGO, KAV) "
                                              "values (:p, :n, :c, :k)"));
        q.bind(QStringLiteral("p"), pront).bind(QStringLiteral("n"), nome);
        q.bind(QStringLiteral("c"), codigo).bind(QStringLiteral("k"), kav);
        q.exec();
    }

    // DIAG_PRI 'A00', FONTE_REMU '2' and CODIGO 'VELHO' are fixed, so a later save that copies the
    // patient's code is visible as a change from 'VELHO'.
    void atendimento(int id, const QString& pront, const QString& dtInt, const QString& dtSai,
                     const QString& modalidade = QStringLiteral("02"))
    {
        db::Query q(conexao(),
                    QStringLiteral("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, "
                                   "CO_MODALIDADE, DIAG_PRI, FONTE_REMU, CODIGO) "
                                   "values (:id, :p, :di, :ds, :m, 'A00', '2', 'VELHO')"));
        q.bind(QStringLiteral("id"), id).bind(QStringLiteral("p"), pront);
        q.bind(QStringLiteral("di"), dtInt);
        // An empty dtSai binds an invalid QVariant, storing NULL, which leaves the attendance
        // without a discharge date.
        q.bind(QStringLiteral("ds"), dtSai.isEmpty() ? QVariant() : QVariant(dtSai));
        q.bind(QStringLiteral("m"), modalidade);
        q.exec();
    }

    // fonte and ops are QVariants so callers can choose between NULL (QVariant()) and empty text
    // (QString()); the deletion test depends on that difference.
    void consolidado(const QString& proc, const QString& cmpt, const QVariant& fonte,
                     const QVariant& ops = QVariant())
    {
        db::Query q(conexao(), QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, "
                                              "DT_COMPETENCIA, NU_QUANTIDADE, FONTE_REMU, REG_OPS) "
                                              "values (:p, :c, '1', :f, :o)"));
        q.bind(QStringLiteral("p"), proc).bind(QStringLiteral("c"), cmpt);
        q.bind(QStringLiteral("f"), fonte).bind(QStringLiteral("o"), ops);
        q.exec();
    }

    // Reads each record by index, and toString turns NULL into "". As a result, the expected lists
    // cannot tell a NULL from an empty value.
    QStringList coluna(ClientDataset& ds, const QString& campo)
    {
        QStringList l;
        for (int i = 0; i < ds.recordCount(); ++i)
            l.append(ds.value(i, ds.indiceCampo(campo)).toString());
        return l;
    }

    // The module under test.
    TDataModule1 dados;
};

// Patients saved through the module get codes from the CONTROLE 'CODIGO' counter; saving an edit
// must neither redraw the code nor move the counter.
TEST_F(DataModule1Test, NewPatientsGetConsecutiveCodesAndEditingKeepsThem)
{
    for (const char* pront : {"100", "101"}) {
        dados.NovoRegistro(dados.CDS_Pacientes);
        dados.CDS_Pacientes.setValue(QStringLiteral("PRONT"), QString::fromLatin1(pront));
        dados.CDS_Pacientes.setValue(QStringLiteral("NOME"), QStringLiteral("FULANO"));
        dados.GravaRegistro(dados.CDS_Pacientes);
    }
    // The second patient's code differs only in the final digit, 1 becomes 2, which follows the
    // counter ending at 2.
    EXPECT_EQ(escalar(QStringLiteral("select CODIGO from DORV200 where PRONT = '100'")).toString(),
              QStringLiteral("00123450000000000001"));
    EXPECT_EQ(escalar(QStringLiteral("select CODIGO from DORV200 where PRONT = '101'")).toString(),
              QStringLiteral("00123450000000000002"));

    // Mode 0 searches by PRONT; '100' selects one of the two patients.
    dados.PesquisaChave(dados.CDS_Pacientes, QStringLiteral("100"), 0);
    ASSERT_EQ(dados.CDS_Pacientes.recordCount(), 1);
    dados.EditaRegistro(dados.CDS_Pacientes);
    dados.CDS_Pacientes.setValue(QStringLiteral("NOME"), QStringLiteral("CICLANO"));
    dados.GravaRegistro(dados.CDS_Pacientes);
    EXPECT_EQ(escalar(QStringLiteral("select NOME || CODIGO from DORV200 where PRONT = '100'"))
                  .toString(),
              QStringLiteral("CICLANO00123450000000000001"));
    // The counter is still 2 after the edit, so editing did not draw a number.
    EXPECT_EQ(escalar(QStringLiteral("select VALOR from CONTROLE where CAMPO = 'CODIGO'")).toInt(),
              2);
}

// GravaComChave draws the new ID_INTERNACAO and copies CODIGO from the patient named by PRONT.
TEST_F(DataModule1Test, SavingAnAttendanceTakesItsIdentifierAndThePatientCode)
{
    paciente(QStringLiteral("P1"), QStringLiteral("ANA"), QStringLiteral("C-ANA"));
    atendimento(50, QStringLiteral("P1"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-03"));
    // Moving the counter to the highest existing id makes the next key 51, so the insert cannot
    // collide with row 50.
    executa(QStringLiteral("update CONTROLE set VALOR = 50 where CAMPO = 'ID_INTERNACAO'"));

    dados.NovoRegistro(dados.Cds_Internacao);
    dados.Cds_Internacao.setValue(QStringLiteral("PRONT"), QStringLiteral("P1"));
    dados.Cds_Internacao.setValue(QStringLiteral("DT_INT"), QDate(2013, 6, 1));
    dados.GravaComChave(dados.Cds_Internacao, QStringLiteral("ID_INTERNACAO"));
    // No message means the save went through without falling into the write-error path.
    EXPECT_TRUE(user.mensagens.isEmpty());
    EXPECT_EQ(escalar(QStringLiteral("select PRONT || '/' || CODIGO from DORV300 "
                                     "where ID_INTERNACAO = 51"))
                  .toString(),
              QStringLiteral("P1/C-ANA"));

    // Editing an attendance copies the patient's current code again.
    executa(QStringLiteral("update DORV200 set CODIGO = 'C-NOVO' where PRONT = 'P1'"));
    // Searching by PRONT returns attendance 50; localiza then makes it the current row before the
    // edit.
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("P1"), 0);
    ASSERT_TRUE(dados.Cds_Internacao.localiza({QStringLiteral("ID_INTERNACAO")}, {50}));
    dados.EditaRegistro(dados.Cds_Internacao);
    dados.Cds_Internacao.setValue(QStringLiteral("DIAS_UTI"), QStringLiteral("2"));
    dados.GravaComChave(dados.Cds_Internacao, QStringLiteral("ID_INTERNACAO"));
    EXPECT_EQ(escalar(QStringLiteral("select CODIGO || DIAS_UTI from DORV300 "
                                     "where ID_INTERNACAO = 50"))
                  .toString(),
              QStringLiteral("C-NOVO2"));
    // Two rows remain, so saving the edit updated row 50 rather than inserting another row.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV300")).toInt(), 2);
}

// A row changed in the database after it was loaded cannot be written. The module reports this and
// drops the pending edit instead of overwriting the other change.
TEST_F(DataModule1Test, AttendanceThatCannotBeWrittenIsReportedAndDropped)
{
    paciente(QStringLiteral("P1"), QStringLiteral("ANA"), QStringLiteral("C1"));
    atendimento(50, QStringLiteral("P1"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-03"));
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("P1"), 0);
    dados.EditaRegistro(dados.Cds_Internacao);
    dados.Cds_Internacao.setValue(QStringLiteral("DIAS_UTI"), QStringLiteral("9"));
    // This update touches every row, including attendance 50, which is being edited.
    executa(QStringLiteral("update DORV300 set DIAG_PRI = 'B00'")); // someone else's change

    dados.GravaComChave(dados.Cds_Internacao, QStringLiteral("ID_INTERNACAO"));
    // Exactly one message, of the information type, is expected.
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].tipo, QStringLiteral("information"));
    EXPECT_EQ(user.mensagens[0].texto,
              QStringLiteral("Erro de Gravação! Atualize seu Banco de dados"));
    // The database keeps its NULL for DIAS_UTI, the dataset has no pending change, and the dataset
    // value is back to NULL.
    EXPECT_TRUE(escalar(QStringLiteral("select DIAS_UTI from DORV300")).isNull());
    EXPECT_FALSE(dados.Cds_Internacao.temAlteracoes());
    EXPECT_TRUE(dados.Cds_Internacao.value(QStringLiteral("DIAS_UTI")).isNull());
}

// Checks lookup and calculated columns in the attendance list, the patient summary that follows
// the current attendance, and the list of open stays.
TEST_F(DataModule1Test, CalculatedLookupColumnsAndPatientSummary)
{
    paciente(QStringLiteral("P1"), QStringLiteral("ANA"), QStringLiteral("C1"),
             QStringLiteral("K1"));
    paciente(QStringLiteral("P2"), QStringLiteral("BIA"), QStringLiteral("C2"));
    executa(QStringLiteral("insert into DKPL150 (CID10, DESCR) values ('A00', 'COLERA')"));
    // Attendance 1 has modality '01' and attendance 2 has an empty modality; attendance 4 names a
    // PRONT with no patient.
    atendimento(1, QStringLiteral("P1"), QStringLiteral("2013-05-01"), QStringLiteral("2013-05-03"),
                QStringLiteral("01"));
    atendimento(2, QStringLiteral("P1"), QStringLiteral("2013-04-01"), QStringLiteral("2013-05-02"),
                QString());
    atendimento(3, QStringLiteral("P2"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-09"));
    atendimento(4, QStringLiteral("SEM"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-10"));

    // Mode 1 takes a competence MMYYYY and matches the discharge month. Attendance 2 is included
    // because it was discharged on 2013-05-02, although it was admitted in April.
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("052013"), 1);
    ClientDataset& at = dados.Cds_Internacao;
    // Sorted by discharge date, the rows are ids 2, 1, 3, 4, with discharges on May 2, 3, 9 and
    // 10.
    ASSERT_EQ(at.recordCount(), 4); // ordered by discharge date
    // The row for PRONT 'SEM' has no patient, so its name and KAV lookups come out empty.
    EXPECT_EQ(coluna(at, QStringLiteral("NomePaciente")), (QStringList{"ANA", "ANA", "BIA", ""}));
    EXPECT_EQ(coluna(at, QStringLiteral("KAV")), (QStringList{"K1", "K1", "", ""}));
    EXPECT_EQ(coluna(at, QStringLiteral("Desc_Diag_Pri")),
              (QStringList{"COLERA", "COLERA", "COLERA", "COLERA"}));
    EXPECT_EQ(coluna(at, QStringLiteral("Desc_diag_Sec")), (QStringList{"", "", "", ""}));
    // Row order is ids 2, 1, 3, 4. The empty modality of id 2 is described as INTERNACAO, '01' (id
    // 1) as AMBULATORIAL and '02' as INTERNACAO.
    EXPECT_EQ(coluna(at, QStringLiteral("Desc_Modalidade")),
              (QStringList{"INTERNACAO", "AMBULATORIAL", "INTERNACAO", "INTERNACAO"}));
    // Every attendance was inserted with FONTE_REMU '2', so all four rows share one description.
    EXPECT_EQ(coluna(at, QStringLiteral("Desc_Fon_Rem")),
              QStringList(4, QStringLiteral("RECURSOS PROPRIOS DO PACIENTE")));
    EXPECT_TRUE(at.value(QStringLiteral("desc_Procedimento")).isNull()); // no procedure

    // The summary follows the current attendance's patient, by admission date.
    EXPECT_EQ(coluna(dados.CDS_Resumo_Internacoes, QStringLiteral("DT_INT")).size(), 2);
    // The current row is still the first one, id 2 of patient P1. P1's stays in admission order
    // are id 2 (April, empty modality) and id 1 (May, '01').
    EXPECT_EQ(coluna(dados.CDS_Resumo_Internacoes, QStringLiteral("Desc_Modalidade")),
              (QStringList{"INTERNACAO", "AMBULATORIAL"}));
    // Moving to id 3 switches the summary to patient P2.
    at.setLinhaAtual(2);
    EXPECT_EQ(coluna(dados.CDS_Resumo_Internacoes, QStringLiteral("NOME")), (QStringList{"BIA"}));
    // Row 3 is the attendance with no matching patient, so the summary is empty.
    at.setLinhaAtual(3);
    EXPECT_TRUE(dados.CDS_Resumo_Internacoes.vazio());

    // The open-internment list names its patient and reads diagnoses by lookup.
    executa(QStringLiteral("update DORV300 set DT_SAI = null where ID_INTERNACAO = 3"));
    // Only attendance 3, now without a discharge date, is listed; 'P' matches the PRONTs P1 and
    // P2.
    dados.PesquisaChave(dados.CDS_ALTA_INT, QStringLiteral("P"), 0);
    ASSERT_EQ(dados.CDS_ALTA_INT.recordCount(), 1);
    EXPECT_EQ(dados.CDS_ALTA_INT.texto(QStringLiteral("NomePaciente")), QStringLiteral("BIA"));
    EXPECT_EQ(dados.CDS_ALTA_INT.texto(QStringLiteral("Desc_Diag_Pri")), QStringLiteral("COLERA"));
}

// Mode 0 searches by key. The four cases show an exact match, a prefix match, the empty key
// listing everything, and a contains match on a column the existing comments describe as having no
// size.
TEST_F(DataModule1Test, KeySearchExactPrefixContainsAndCompetence)
{
    // These PRONTs share prefixes of different lengths, so each search rule gives a different set
    // of rows.
    for (const char* p : {"12345678901", "123456789012", "1234", "12349", "99123"})
        paciente(QString::fromLatin1(p), QStringLiteral("X"), QString());
    executa(QStringLiteral("insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('1', 'SAUDE BOA')"));
    executa(QStringLiteral("insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('2', 'BOA VIDA')"));
    executa(QStringLiteral("insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('3', 'OUTRA')"));

    const struct
    {
        ClientDataset* ds;
        const char* texto;
        QStringList esperado;
    } casos[] = {
        {&dados.CDS_Pacientes, "12345678901", {"12345678901"}}, // 11 > 12 - 2: exact
        {&dados.CDS_Pacientes, "1234", {"12345678901", "123456789012", "1234", "12349"}},
        {&dados.CDS_Pacientes, "", {"12345678901", "123456789012", "1234", "12349", "99123"}},
        {&dados.CDS_Operadora_DORV900, "BOA", {"SAUDE BOA", "BOA VIDA"}}, // no size: contains
    };
    // Both lists are sorted before comparing because these cases assert which rows come back, not
    // their order.
    for (const auto& caso : casos) {
        dados.PesquisaChave(*caso.ds, QString::fromLatin1(caso.texto), 0);
        QStringList achados =
            coluna(*caso.ds, caso.ds == &dados.CDS_Pacientes ? QStringLiteral("PRONT")
                                                             : QStringLiteral("NO_RAZAO"));
        QStringList esperado = caso.esperado;
        achados.sort();
        esperado.sort();
        EXPECT_EQ(achados, esperado) << caso.ds->nome().toStdString() << " " << caso.texto;
    }

    atendimento(1, QStringLiteral("1234"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-31"));
    atendimento(2, QStringLiteral("1234"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-06-01"));
    atendimento(3, QStringLiteral("99123"), QStringLiteral("2012-05-01"),
                QStringLiteral("2012-05-02"));
    // Attendance 2 was admitted in May but discharged on 2013-06-01, so only attendance 1 falls in
    // 05/2013. Attendance 3 is in 2012.
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("052013"), 1);
    EXPECT_EQ(coluna(dados.Cds_Internacao, QStringLiteral("ID_INTERNACAO")), (QStringList{"1"}));
    // With mode 0 the key is read as a PRONT, which returns the two attendances of patient 1234.
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("1234"), 0); // month and year ignored
    EXPECT_EQ(coluna(dados.Cds_Internacao, QStringLiteral("ID_INTERNACAO")),
              (QStringList{"1", "2"}));
    EXPECT_TRUE(user.mensagens.isEmpty());

    // A competence whose month is not numeric leaves the dataset closed and shows a single
    // message.
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("XX2013"), 1);
    EXPECT_FALSE(dados.Cds_Internacao.ativo());
    ASSERT_EQ(user.textos(), (QStringList{"Parâmetro incorreto"}));
}

// Tests ProximaChave on the CONTROLE counters: which transaction it uses, how many statements each
// number takes, its retry when the row moves between read and write, and its failure path.
TEST_F(DataModule1Test, CounterIsWrittenInTheCallersTransactionAndRetriedWhenItMoves)
{
    {
        // The number can come from a transaction passed as an argument or from one installed with
        // setTransacao; both draws count up inside t.
        db::Transaction t(dados.SQLConn);
        EXPECT_EQ(dados.ProximaChave(QStringLiteral("ID_INTERNACAO"), &t), 1);
        dados.setTransacao(&t);
        EXPECT_EQ(dados.ProximaChave(QStringLiteral("ID_INTERNACAO")), 2);
        dados.setTransacao(nullptr);
    } // rolled back: the numbers are handed back
    // Once t goes out of scope without a commit, both draws are undone and counting starts again
    // at 1.
    EXPECT_EQ(dados.ProximaChave(QStringLiteral("ID_INTERNACAO")), 1);

    // One prepared read and one prepared write per number.
    int instrucoes = 0;
    // The observer counts every statement the connection runs.
    dados.SQLConn.setObservador([&](const QString&) { ++instrucoes; });
    EXPECT_EQ(dados.ProximaChave(QStringLiteral("ID_INTERNACAO")), 2);
    EXPECT_EQ(instrucoes, 2);
    dados.SQLConn.setObservador(nullptr);

    // Another program takes a number between our read and our write: ours is not lost
    // over theirs, the step is redone.
    int vezes = 0;
    // The hook runs before each write of the counter. On the first attempt it bumps the row, so
    // the value read earlier is out of date.
    dados.antesDeGravarChave = [&](const QString&) {
        if (vezes++ == 0)
            executa(QStringLiteral("update CONTROLE set VALOR = VALOR + 1 "
                                   "where CAMPO = 'ID_INTERNACAO'"));
    };
    // Trace: the read gives 2 and the hook moves the row to 3, so the write does not take. The
    // step is redone: the read gives 3 and the write takes 4. Two hook calls confirm the two
    // attempts.
    EXPECT_EQ(dados.ProximaChave(QStringLiteral("ID_INTERNACAO")), 4);
    EXPECT_EQ(vezes, 2);

    // Always moving: bounded retries, then the error box.
    dados.antesDeGravarChave = [&](const QString&) {
        // This hook moves the counter on every attempt, so no write can ever succeed.
        executa(QStringLiteral("update CONTROLE set VALOR = VALOR + 1 where CAMPO = 'CODIGO'"));
    };
    EXPECT_THROW(dados.ProximaChave(QStringLiteral("Codigo")), db::ChaveNaoCriada);
    dados.antesDeGravarChave = nullptr;
    // A counter name with no CONTROLE row throws the same exception.
    EXPECT_THROW(dados.ProximaChave(QStringLiteral("NAOEXISTE")), db::ChaveNaoCriada);
    ASSERT_EQ(user.mensagens.size(), 2);
    // The message is of the error type and repeats the key name exactly as the caller passed it.
    EXPECT_EQ(user.mensagens[0],
              (ScriptedInteraction::Mensagem{"error", "Erro ao criar Chave Codigo"}));
    EXPECT_EQ(user.mensagens[1].texto, QStringLiteral("Erro ao criar Chave NAOEXISTE"));

    // A patient whose code cannot be made is not posted.
    executa(QStringLiteral("delete from CONTROLE where CAMPO = 'CODIGO'"));
    // With the CODIGO counter row deleted, no code can be made for a new patient.
    dados.NovoRegistro(dados.CDS_Pacientes);
    dados.CDS_Pacientes.setValue(QStringLiteral("PRONT"), QStringLiteral("1"));
    EXPECT_THROW(dados.GravaRegistro(dados.CDS_Pacientes), db::ChaveNaoCriada);
    // After the throw, the new row is still in insert state and nothing reached DORV200.
    EXPECT_EQ(dados.CDS_Pacientes.estado(), ClientDataset::Estado::Insercao);
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV200")).toInt(), 0);
}

// guard reports failure by returning false. It must not repeat a box that ProximaChave already
// showed, but it must still show other failures.
TEST_F(DataModule1Test, UnderTheErrorHandlerAFailedKeyIsShownOnceAndOtherFailuresAsBefore)
{
    // ProximaChave shows its own error box; guard must not add an information box.
    EXPECT_FALSE(guard(user, [&] { dados.ProximaChave(QStringLiteral("NAOEXISTE")); }));
    // Only ProximaChave's own error box is expected.
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0],
              (ScriptedInteraction::Mensagem{"error", "Erro ao criar Chave NAOEXISTE"}));

    // A failure nobody has shown yet still reaches the user, with its text.
    user.mensagens.clear();
    // An SQL error that nobody has shown yet becomes one information message, and its text names
    // the missing table.
    EXPECT_FALSE(guard(user, [&] { executa(QStringLiteral("select * from NAO_EXISTE")); }));
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].tipo, QStringLiteral("information"));
    EXPECT_TRUE(user.mensagens[0].texto.contains(QLatin1String("NAO_EXISTE")))
        << qPrintable(user.mensagens[0].texto);
}

// ExcluiConsolidado deletes every row that shares the current row's procedure, competence, source
// and operator, and it treats NULL and empty text as the same value.
TEST_F(DataModule1Test, DeletingAConsolidatedRowDeletesItsWholeCombination)
{
    // Competence 052011 for procedure 0101 has one row with an empty source, one with a NULL
    // source and one with source '2'.
    consolidado(QStringLiteral("0101"), QStringLiteral("052011"), QString());
    consolidado(QStringLiteral("0101"), QStringLiteral("052011"),
                QVariant()); // NULL: no source too
    consolidado(QStringLiteral("0101"), QStringLiteral("052011"), QStringLiteral("2"));
    consolidado(QStringLiteral("0101"), QStringLiteral("052013"), QStringLiteral("1"),
                QStringLiteral("111"));
    consolidado(QStringLiteral("0101"), QStringLiteral("052013"), QStringLiteral("1"),
                QStringLiteral("111"));
    consolidado(QStringLiteral("0101"), QStringLiteral("052013"), QStringLiteral("1"),
                QStringLiteral("222"));
    // Source "1" without an operator, stored as NULL and as the empty text.
    consolidado(QStringLiteral("0202"), QStringLiteral("052013"), QStringLiteral("1"));
    consolidado(QStringLiteral("0202"), QStringLiteral("052013"), QStringLiteral("1"), QString());
    consolidado(QStringLiteral("0202"), QStringLiteral("052013"), QStringLiteral("1"),
                QStringLiteral("111"));
    // Returns the remaining rows as competence/source/operator, sorted. coalesce prints NULL as
    // '-', so empty text shows as nothing between the slashes.
    const auto resto = [&] {
        db::Query q(conexao(), QStringLiteral("select DT_COMPETENCIA || '/' || "
                                              "coalesce(FONTE_REMU, '-') || '/' || "
                                              "coalesce(REG_OPS, '-') from TB_A_CONSOLIDADO "
                                              "order by 1"));
        q.exec();
        QStringList l;
        while (q.next())
            l.append(q.value(0).toString());
        return l;
    };

    ASSERT_TRUE(dados.FiltraConsolidado(dados.CDS_Consolidado, QStringLiteral("052011"),
                                        QStringLiteral("0101")));
    // localiza with a null QString selects one of the rows with no source.
    ASSERT_TRUE(dados.CDS_Consolidado.localiza({QStringLiteral("FONTE_REMU")}, {QString()}));
    dados.ExcluiConsolidado();
    // Both rows without a source are gone, including the NULL one, while the source-'2' row stays.
    // The rows of 052013 are untouched.
    EXPECT_EQ(resto(), (QStringList{"052011/2/-", "052013/1/", "052013/1/-", "052013/1/111",
                                    "052013/1/111", "052013/1/111", "052013/1/222"}));
    // The dataset is reopened on the same filter and now holds only the source-'2' row.
    EXPECT_EQ(dados.CDS_Consolidado.recordCount(), 1); // reopened

    // An empty competence and procedure '01' select 0101 rows of any competence, among them the
    // two 0101/111 rows.
    ASSERT_TRUE(dados.FiltraConsolidado(dados.CDS_Consolidado, QString(), QStringLiteral("01")));
    ASSERT_TRUE(dados.CDS_Consolidado.localiza(
        {QStringLiteral("CO_PROCEDIMENTO"), QStringLiteral("REG_OPS")},
        {QStringLiteral("0101"), QStringLiteral("111")}));
    dados.ExcluiConsolidado();
    // Both 0101 rows with operator 111 are deleted; the 0202/111 row and 0101/222 remain.
    EXPECT_EQ(resto(), (QStringList{"052011/2/-", "052013/1/", "052013/1/-", "052013/1/111",
                                    "052013/1/222"}));

    // No operator: the NULL and the empty one go together, the filled one stays.
    ASSERT_TRUE(dados.FiltraConsolidado(dados.CDS_Consolidado, QStringLiteral("052013"),
                                        QStringLiteral("0202")));
    // A null QVariant selects a 0202 row whose operator is NULL or empty.
    ASSERT_TRUE(dados.CDS_Consolidado.localiza({QStringLiteral("REG_OPS")}, {QVariant()}));
    dados.ExcluiConsolidado();
    // Both operator-less 0202 rows are deleted, and 0202/111 stays.
    EXPECT_EQ(resto(), (QStringList{"052011/2/-", "052013/1/111", "052013/1/222"}));

    // Patterns are bound: a quote in the key is just text.
    EXPECT_TRUE(
        dados.FiltraConsolidado(dados.CDS_Consolidado, QStringLiteral("' or ''='"), QString()));
    // The quoted key is bound as plain text, so no row matches it and no message is shown.
    EXPECT_TRUE(dados.CDS_Consolidado.vazio());
    EXPECT_TRUE(user.mensagens.isEmpty());
}

// The duplicates listing returns rows that appear more than once, and rows with source '2' whose
// competence is before 07/2012.
TEST_F(DataModule1Test, DuplicatesListing)
{
    consolidado(QStringLiteral("A"), QStringLiteral("092011"), QStringLiteral(""));
    consolidado(QStringLiteral("A"), QStringLiteral("092011"),
                QStringLiteral("")); // duplicate, 2011
    consolidado(QStringLiteral("B"), QStringLiteral("032013"), QStringLiteral("3"));
    consolidado(QStringLiteral("B"), QStringLiteral("032013"),
                QStringLiteral("3")); // duplicate, 2013
    consolidado(QStringLiteral("C"), QStringLiteral("062012"),
                QStringLiteral("2")); // source before 07/2012
    consolidado(QStringLiteral("D"), QStringLiteral("122011"),
                QStringLiteral("2")); // source before 07/2012
    // Comparing competences as text would put '122011' after '072012'. Because D (122011) is
    // flagged while E and F are not, the comparison runs by year, then by month.
    consolidado(QStringLiteral("E"), QStringLiteral("082012"), QStringLiteral("2")); // fine
    consolidado(QStringLiteral("F"), QStringLiteral("072012"), QStringLiteral("2")); // fine
    consolidado(QStringLiteral("G"), QStringLiteral("052012"), QStringLiteral(""));  // fine
    // G and H show that a source that is empty or NULL is never flagged for the date rule.
    consolidado(QStringLiteral("H"), QStringLiteral("052012"), QVariant());          // fine

    // Every field of every row is joined with '|'. The lines are sorted because the test does not
    // assert the listing's order.
    dados.Cds_ConsolidadosDuplicados.abre();
    QStringList linhas;
    for (int i = 0; i < dados.Cds_ConsolidadosDuplicados.recordCount(); ++i) {
        QStringList campos;
        for (int c = 0; c < dados.Cds_ConsolidadosDuplicados.campoCount(); ++c)
            campos.append(dados.Cds_ConsolidadosDuplicados.value(i, c).toString());
        linhas.append(campos.join(QLatin1Char('|')));
    }
    linhas.sort();
    // The first field is 2 for each duplicated pair and 1 for each single row flagged by the
    // source date rule. Each pair is listed once.
    EXPECT_EQ(linhas,
              (QStringList{"1|C|062012|2|", "1|D|122011|2|", "2|A|092011||", "2|B|032013|3|"}));
}

// Checks editing and inserting on the establishment, new, cancel and delete for patients, deleting
// attendances by id, and opening with two parameters.
TEST_F(DataModule1Test, RegistrationOperations)
{
    // Establishment row: editing an empty table inserts.
    executa(QStringLiteral("delete from DORV100"));
    // With DORV100 empty, EditaRegistro switches the dataset to insert state instead of editing a
    // row.
    dados.EditaRegistro(dados.CDS_Hospital);
    EXPECT_EQ(dados.CDS_Hospital.estado(), ClientDataset::Estado::Insercao);
    dados.CDS_Hospital.setValue(QStringLiteral("COD_TREG"), QStringLiteral("7654321"));
    dados.GravaRegistro(dados.CDS_Hospital);
    EXPECT_EQ(escalar(QStringLiteral("select COD_TREG from DORV100")).toString(),
              QStringLiteral("7654321"));

    paciente(QStringLiteral("P1"), QStringLiteral("ANA"), QStringLiteral("C1"));
    paciente(QStringLiteral("P2"), QStringLiteral("BIA"), QStringLiteral("C2"));
    // Although P1 and P2 exist, the new row is the dataset's only record.
    dados.NovoRegistro(dados.CDS_Pacientes); // opens on nothing and appends
    EXPECT_EQ(dados.CDS_Pacientes.recordCount(), 1);
    dados.CancelaRegistro(dados.CDS_Pacientes);
    EXPECT_TRUE(dados.CDS_Pacientes.vazio());

    dados.PesquisaChave(dados.CDS_Pacientes, QStringLiteral("P"), 0);
    ASSERT_TRUE(dados.CDS_Pacientes.localiza({QStringLiteral("PRONT")}, {QStringLiteral("P1")}));
    // The current row found by localiza is deleted from both the database and the dataset.
    dados.ExcluiRegistro(dados.CDS_Pacientes);
    EXPECT_EQ(coluna(dados.CDS_Pacientes, QStringLiteral("PRONT")), (QStringList{"P2"}));
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV200")).toInt(), 1);

    atendimento(8, QStringLiteral("P2"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-02"));
    atendimento(9, QStringLiteral("P2"), QStringLiteral("2013-05-01"),
                QStringLiteral("2013-05-03"));
    dados.PesquisaChave(dados.Cds_Internacao, QStringLiteral("P2"), 0);
    // Deletion is by id. The open attendance list then shows only id 9, so the deleted row is gone
    // from the dataset too.
    dados.ExcluiAtendimento(8);
    EXPECT_EQ(coluna(dados.Cds_Internacao, QStringLiteral("ID_INTERNACAO")), (QStringList{"9"}));

    // Programme adhesions: both parameters given.
    executa(QStringLiteral("insert into TB_PROJ_SAUDE values ('7654321', '0914', '012013', "
                           "'122013')"));
    // A second parameter of '0915' finds nothing, and the two calls together confirm that both
    // parameters filter the result.
    EXPECT_TRUE(dados.AbreComParametros(dados.CDS_Treg_Adesao, QStringLiteral("7654321"),
                                        QStringLiteral("0914")));
    EXPECT_EQ(dados.CDS_Treg_Adesao.recordCount(), 1);
    EXPECT_TRUE(dados.AbreComParametros(dados.CDS_Treg_Adesao, QStringLiteral("7654321"),
                                        QStringLiteral("0915")));
    EXPECT_TRUE(dados.CDS_Treg_Adesao.vazio());
    EXPECT_TRUE(user.mensagens.isEmpty());

    // A value longer than its column is no error: like its literal, it matches nothing.
    EXPECT_TRUE(dados.AbreComParametros(dados.CDS_Treg_Adesao, QStringLiteral("76543210000"),
                                        QStringLiteral("%")));
    // Here '%' matches '0914', and the value '7654321%%%%' still matches '7654321', so both
    // parameters are used as patterns.
    EXPECT_TRUE(dados.CDS_Treg_Adesao.vazio());
    EXPECT_TRUE(dados.AbreComParametros(dados.CDS_Treg_Adesao, QStringLiteral("7654321%%%%"),
                                        QStringLiteral("%")));
    EXPECT_EQ(dados.CDS_Treg_Adesao.recordCount(), 1);
    EXPECT_TRUE(user.mensagens.isEmpty());
}

// Searches on the reference screens find descriptions that start with the key. Every whole-table
// dataset opens, and the scratch queries run bound statements.
TEST_F(DataModule1Test, ReferenceScreenSearchesAndWholeTables)
{
    // Rows go in with their codes in reverse order, so results in code order cannot be a result of
    // the insert order.
    executa(QStringLiteral("insert into DKPL150 (CID10, DESCR) values ('B01', 'COLERA B')"));
    executa(QStringLiteral("insert into DKPL150 (CID10, DESCR) values ('A01', 'COLERA A')"));
    executa(QStringLiteral("insert into DKPL050 (CODIGO, DESCR) values ('0202', 'CONSULTA B')"));
    executa(QStringLiteral("insert into DKPL050 (CODIGO, DESCR) values ('0101', 'CONSULTA A')"));
    executa(
        QStringLiteral("insert into DORV400 (MN_IBGE, MN_NOME) values ('355030', 'SAO PAULO')"));
    // The schema apparently seeds DORV700, since rows are deleted before the test inserts its own;
    // DORV600 is never filled here, yet its 'GRATUIDADE' row is found.
    executa(QStringLiteral("delete from DORV700"));
    executa(QStringLiteral("insert into DORV700 values ('12', 'B ALTA', '201312')"));
    executa(QStringLiteral("insert into DORV700 values ('11', 'A ALTA', '201312')"));

    // Descriptions starting with the key, in each screen's order; an empty key lists all.
    const struct
    {
        // Dataset to search, the key, the column to read, and its expected values in the screen's
        // order.
        ClientDataset* ds;
        const char* chave;
        const char* coluna;
        QStringList esperado;
    } casos[] = {
        {&dados.CDS_CID_DKPL150, "COL", "CID10", {"A01", "B01"}},
        {&dados.CDS_Proc_DKPL050, "CONSULTA", "CODIGO", {"0101", "0202"}},
        {&dados.CDS_Alta_DORV700, "", "COD_ALTA", {"11", "12"}},
        {&dados.CDS_Fon_Rem_DORV600, "GRATUIDADE", "COD_FONTE", {"4"}},
        {&dados.CDS_MUN_DORV400, "SAO", "MN_IBGE", {"355030"}},
        {&dados.CDS_MUN_DORV400, "PAULO", "MN_IBGE", {}},
    };
    // The comparison is order-sensitive, unlike the key search test.
    for (const auto& caso : casos) {
        dados.PesquisaChave(*caso.ds, QString::fromLatin1(caso.chave), 0);
        EXPECT_EQ(coluna(*caso.ds, QString::fromLatin1(caso.coluna)), caso.esperado)
            << caso.ds->nome().toStdString();
    }

    for (ClientDataset* ds :
         {&dados.CDS_PAC, &dados.CDS_Proc2, &dados.CDS_Fon_Rem, &dados.CDS_Alta, &dados.CDS_CID10,
          &dados.CDS_Procedimento, &dados.CDS_Operadora, &dados.CDS_REL_INT}) {
        EXPECT_NO_THROW(ds->abre()) << ds->nome().toStdString();
    }
    // CDS_Proc2 returns the two DKPL050 rows inserted above.
    EXPECT_EQ(dados.CDS_Proc2.recordCount(), 2);
    EXPECT_TRUE(user.mensagens.isEmpty());

    // Scratch queries take any statement with bound values.
    dados.QryCarga.setSql(QStringList{QStringLiteral("update DKPL050 set DESCR = :d"),
                                      QStringLiteral("where CODIGO = :c")});
    // The quote in 'NOVA'S' is stored as written because it is bound, not spliced into the SQL.
    dados.QryCarga.setParametro(QStringLiteral("d"), QStringLiteral("NOVA'S"));
    dados.QryCarga.setParametro(QStringLiteral("c"), QStringLiteral("0101"));
    // executa returns the number of rows affected, one here.
    EXPECT_EQ(dados.QryCarga.executa(), 1);
    dados.qryConsulta.setSql(QStringLiteral("select DESCR from DKPL050 where CODIGO = :c"));
    dados.qryConsulta.setParametro(QStringLiteral("c"), QStringLiteral("0101"));
    dados.qryConsulta.abre();
    EXPECT_EQ(dados.qryConsulta.texto(QStringLiteral("DESCR")), QStringLiteral("NOVA'S"));
}

// A failed AbreConexao raises db::DbError with a text that names the settings file, the target,
// the likely cause and the underlying detail.
TEST_F(DataModule1Test, AFailedOpeningSaysWhatWasTriedAndWhatToDo)
{
    // ORVA.INI is read from the fixture's folder, so each case rewrites it there.
    const QString ini = QDir(pasta()).filePath(QStringLiteral("ORVA.INI"));
    const QString ausente = QDir(pasta()).filePath(QStringLiteral("nao-existe.FDB"));
    const struct
    {
        const char* caso;
        QString database; // empty: no ORVA.INI at all
        QStringList esperado;
    } casos[] = {
        {"missing file",
         ausente,
         {QStringLiteral("Banco: ") + ausente + QStringLiteral(" (arquivo neste computador"),
          QStringLiteral("O arquivo do banco de dados não foi encontrado"),
          QStringLiteral("Detalhe: ")}},
        {"server not reachable",
         QStringLiteral("127.0.0.1/1:/dados/ORVA01.FDB"),
         {QStringLiteral("Banco: 127.0.0.1/1:/dados/ORVA01.FDB (servidor Firebird 127.0.0.1/1)"),
          QStringLiteral("Não foi possível falar com o servidor"), QStringLiteral("Detalhe: ")}},
        {"no settings file",
         QString(),
         {QStringLiteral("Leitura dos parâmetros da conexão"),
          QStringLiteral("Confira se o arquivo existe")}},
    };
    // SCOPED_TRACE tags any failure with the case's name, and the ini file is deleted before each
    // case.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(ini);
        if (!c.database.isEmpty()) {
            // Only Database is changed from the fixture's working parameters, so the failure comes
            // from that value alone.
            db::ParametrosConexao p = parametros();
            p.define(QStringLiteral("Database"), c.database);
            p.salva(ini);
        }
        QString texto;
        try {
            // If opening succeeds, texto stays empty and the startsWith check fails, so a case
            // that should have failed cannot pass.
            dados.AbreConexao();
        } catch (const db::DbError& e) {
            texto = e.text();
        }
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível abrir o banco de dados.\r")))
            << texto.toStdString();
        // The text names the settings file in every case, even when that file is missing.
        EXPECT_TRUE(texto.contains(QStringLiteral("Configuração: ") + ini)) << texto.toStdString();
        for (const QString& parte : c.esperado)
            EXPECT_TRUE(texto.contains(parte)) << texto.toStdString();
    }
}

} // namespace
