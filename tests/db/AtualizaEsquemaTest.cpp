/*
 * Exercises db::atualizaEsquema, the start-up schema upgrade, against real databases built with
 * the BancoTeste helpers, and TDataModule1::DataModuleCreate, which reads its settings before
 * connecting and upgrading. Each test builds a database, either new or of the older generation
 * made by criaGeracaoAntiga. It runs the upgrade on a separate connection through inicia, then
 * reads the result back through the fixture's own connection. descreveEsquema flattens the system
 * tables into text lines, and these are compared whole against ESQUEMA_ATUAL, so column order,
 * types, lengths and NOT NULL all count. A connection observer records every statement the upgrade
 * sends, so tests can check the order of statements, that nothing changed, and where a fatal step
 * stopped the run.
 */
#include "db/AtualizaEsquema.h"
#include "db/DataModule1.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "base/Guard.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>

namespace {

// "TABLE COLUMN TYPE" for every column of every user table, "VIEW COLUMN" for views.
QStringList descreveEsquema(db::Conexao& c)
{
    // Joins each column to its domain in rdb$fields for type, length and nullability, and to its
    // relation for rdb$view_blr, which is non-null only for views. System relations are left out.
    // Rows come sorted by relation name, then column position, which is the same order
    // ESQUEMA_ATUAL is written in.
    db::Query q(c,
                QStringLiteral("select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), "
                               "f.rdb$field_type, f.rdb$character_length, f.rdb$field_scale, "
                               "rf.rdb$null_flag, r.rdb$view_blr "
                               "from rdb$relation_fields rf "
                               "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                               "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
                               "where coalesce(r.rdb$system_flag, 0) = 0 "
                               "order by 1, rf.rdb$field_position"));
    q.exec();
    QStringList linhas;
    while (q.next()) {
        QString linha = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        // A view column is listed without type or nullability, so for views only the column names
        // and their order are compared.
        if (!q.value(6).isNull()) {
            linhas.append(linha);
            continue;
        }
        // Only the four type codes below get readable names. Any other code becomes TYPE<n>, which
        // no ESQUEMA_ATUAL line contains, so an unexpected type fails the comparison instead of
        // being hidden.
        const int tipo = q.value(2).toInt();
        QString nome;
        switch (tipo) {
        case 37:
            nome = QStringLiteral("VARCHAR(%1)").arg(q.value(3).toInt());
            break;
        case 14:
            nome = QStringLiteral("CHAR(%1)").arg(q.value(3).toInt());
            break;
        case 35:
            nome = QStringLiteral("DATE");
            break; // dialect 1: date and time
        case 27:
            nome = QStringLiteral("DOUBLE");
            break;
        default:
            nome = QStringLiteral("TYPE%1").arg(tipo);
        }
        linha += QLatin1Char(' ') + nome;
        // A null flag of 1 appends NOT NULL. For example, DORV200 PRONT with code 37, length 12
        // and flag 1 yields "DORV200 PRONT VARCHAR(12) NOT NULL".
        if (q.value(5).toInt() == 1)
            linha += QStringLiteral(" NOT NULL");
        linhas.append(linha);
    }
    return linhas;
}

// The full description expected after any upgrade, in descreveEsquema's order. The comparison is
// whole-list equality, so a missing, extra or reordered column fails it. Keys and indexes are not
// part of these lines and are checked by separate queries.
const QStringList ESQUEMA_ATUAL = {
    "CONTROLE CAMPO VARCHAR(20)",
    "CONTROLE VALOR DOUBLE",
    "DKPL050 CODIGO VARCHAR(10)",
    "DKPL050 DESCR VARCHAR(74)",
    "DKPL050 SEXO VARCHAR(1)",
    "DKPL050 IDMIN VARCHAR(4)",
    "DKPL050 IDMAX VARCHAR(4)",
    "DKPL050 ERPS CHAR(1)",
    "DKPL150 CID10 VARCHAR(4)",
    "DKPL150 DESCR VARCHAR(50)",
    "DKPL150 RESTRSEXO VARCHAR(1)",
    "DKPL150 AGRAVO VARCHAR(1)",
    "DORV100 CGC_HOSP VARCHAR(14)",
    "DORV100 COD_TREG VARCHAR(7)",
    "DORV100 NOME_HOSP VARCHAR(60)",
    "DORV100 LOGR_HOSP VARCHAR(30)",
    "DORV100 NUM_HOSP VARCHAR(5)",
    "DORV100 BAIR_HOSP VARCHAR(20)",
    "DORV100 CEP_HOSP VARCHAR(8)",
    "DORV100 MUN_HOSP VARCHAR(6)",
    "DORV100 UF_HOSP VARCHAR(2)",
    "DORV200 PRONT VARCHAR(12) NOT NULL",
    "DORV200 KAV VARCHAR(15)",
    "DORV200 NOME VARCHAR(60)",
    "DORV200 DT_NASC DATE",
    "DORV200 SEXO VARCHAR(1)",
    "DORV200 LOGR VARCHAR(25)",
    "DORV200 NUMERO VARCHAR(5)",
    "DORV200 COMPL VARCHAR(15)",
    "DORV200 COD_MUNIC VARCHAR(6)",
    "DORV200 UF VARCHAR(2)",
    "DORV200 CEP VARCHAR(8)",
    "DORV200 CODIGO VARCHAR(20)",
    "DORV300 ID_INTERNACAO DOUBLE NOT NULL",
    "DORV300 PRONT VARCHAR(12)",
    "DORV300 CODIGO VARCHAR(20)",
    "DORV300 DT_INT DATE",
    "DORV300 DT_SAI DATE",
    "DORV300 TIPO_ALTA VARCHAR(2)",
    "DORV300 DIAG_PRI VARCHAR(4)",
    "DORV300 DIAG_SEC VARCHAR(4)",
    "DORV300 FONTE_REMU VARCHAR(2)",
    "DORV300 PROC_REA VARCHAR(10)",
    "DORV300 DESC_PROCE VARCHAR(40)",
    "DORV300 REG_OPS VARCHAR(6)",
    "DORV300 CNPJ_OPS VARCHAR(14)",
    "DORV300 COD_BEN VARCHAR(30)",
    "DORV300 DIAS_UTI VARCHAR(3)",
    "DORV300 COMPT VARCHAR(6)",
    "DORV300 NUM_NASC CHAR(1)",
    "DORV300 DOC_OBITO VARCHAR(11)",
    "DORV300 DOC_DN1 VARCHAR(11)",
    "DORV300 DOC_DN2 VARCHAR(11)",
    "DORV300 DOC_DN3 VARCHAR(11)",
    "DORV300 DOC_DN4 VARCHAR(11)",
    "DORV300 DOC_DN5 VARCHAR(11)",
    "DORV300 NU_QUANTIDADE VARCHAR(6)",
    "DORV300 CO_MODALIDADE VARCHAR(2)",
    "DORV300 NU_VONN VARCHAR(20)",
    "DORV400 MN_IBGE VARCHAR(6)",
    "DORV400 MN_UF VARCHAR(2)",
    "DORV400 MN_COD VARCHAR(5)",
    "DORV400 MN_NOME VARCHAR(60)",
    "DORV600 COD_FONTE VARCHAR(2)",
    "DORV600 DESC_FONTE VARCHAR(45)",
    "DORV700 COD_ALTA VARCHAR(2)",
    "DORV700 DESC_ALTA VARCHAR(70)",
    "DORV700 DT_CMPT_FIM VARCHAR(6)",
    "DORV900 CO_OPERADO VARCHAR(6)",
    "DORV900 NU_CNPJ VARCHAR(14)",
    "DORV900 NO_RAZAO VARCHAR(60)",
    "DORV900 NO_FANTASI VARCHAR(60)",
    "DORV900 DT_REGISTR DATE",
    "TB_A_CONSOLIDADO CO_PROCEDIMENTO VARCHAR(10) NOT NULL",
    "TB_A_CONSOLIDADO DT_COMPETENCIA VARCHAR(6) NOT NULL",
    "TB_A_CONSOLIDADO NU_QUANTIDADE VARCHAR(6) NOT NULL",
    "TB_A_CONSOLIDADO FONTE_REMU VARCHAR(2)",
    "TB_A_CONSOLIDADO REG_OPS VARCHAR(6)",
    "TB_DS_MODALIDADE CO_MODALIDADE VARCHAR(2)",
    "TB_DS_MODALIDADE DS_MODALIDADE VARCHAR(60)",
    "TB_ESTADO CO_SIGLA VARCHAR(2)",
    "TB_ESTADO NO_ESTADO VARCHAR(30)",
    "TB_MODALIDADE CO_PROCEDIMENTO VARCHAR(10)",
    "TB_MODALIDADE CO_MODALIDADE VARCHAR(2)",
    "TB_PROJ_SAUDE NU_TREG VARCHAR(7) NOT NULL",
    "TB_PROJ_SAUDE CO_REGRA VARCHAR(4) NOT NULL",
    "TB_PROJ_SAUDE CMPT_INICIAL VARCHAR(6) NOT NULL",
    "TB_PROJ_SAUDE CMPT_FINAL VARCHAR(6) NOT NULL",
    "TB_REGISTRO CO_PROCEDIMENTO VARCHAR(10)",
    "TB_REGISTRO CO_REGISTRO VARCHAR(2)",
    "TB_REMESSA_ESTATISTICA NU_REMESSA VARCHAR(13) NOT NULL",
    "TB_REMESSA_ESTATISTICA DT_CHEGADA_REMESSA DATE NOT NULL",
    "TB_REMESSA_ESTATISTICA DT_COMPETENCIA VARCHAR(6) NOT NULL",
    "TB_REMESSA_ESTATISTICA QT_AT_AMB VARCHAR(10) NOT NULL",
    "TB_REMESSA_ESTATISTICA QT_AT_INT VARCHAR(10) NOT NULL",
    "TB_REMESSA_ESTATISTICA QT_AT_CON VARCHAR(12) NOT NULL",
    "TB_REMESSA_ESTATISTICA QT_TOT_AT VARCHAR(15) NOT NULL",
    "TB_REMESSA_ESTATISTICA QT_REG_LIDOS VARCHAR(12) NOT NULL",
    "TB_REMESSA_ESTATISTICA QT_REG_INSERIDOS VARCHAR(12) NOT NULL",
    "TB_REMESSA_ESTATISTICA TP_REMESSA VARCHAR(1) NOT NULL",
    "TB_RL_CID CO_PROCEDIMENTO VARCHAR(10)",
    "TB_RL_CID CO_CID VARCHAR(4)",
    "VW_DIAS_INTERNADO1 DIAS",
    "VW_DIAS_INTERNADO1 COMPT",
    "VW_DIAS_INTERNADO1 MODALIDADE",
    "VW_DUPLICADOS_CONSOLIDADOS TOTAL",
    "VW_DUPLICADOS_CONSOLIDADOS PROCEDIMENTO",
    "VW_DUPLICADOS_CONSOLIDADOS COMPETENCIA",
    "VW_DUPLICADOS_CONSOLIDADOS FONTE",
    "VW_DUPLICADOS_CONSOLIDADOS OPERADORA",
    "VW_TOTAL_CONSOLIDADO QUANT",
    "VW_TOTAL_CONSOLIDADO COMPT",
    "VW_TOTAL_DIAS TDIAS",
    "VW_TOTAL_DIAS COMPT",
    "VW_TOTAL_DIAS MODALIDADE",
    "VW_TOTAL_MODALIDADE QUANT",
    "VW_TOTAL_MODALIDADE COMPT",
    "VW_TOTAL_MODALIDADE MODALIDADE",
};

// True for the read-only probe statements the upgrade sends to inspect the database. The
// second-start test drops these so that only statements that change something remain. Matching is
// by case-sensitive prefix, so a probe written with other case or spacing would be counted as a
// change.
bool ehTeste(const QString& sql)
{
    return sql.startsWith(QLatin1String("select * from RDB$RELATION_FIELDS"))
           || sql.startsWith(QLatin1String("SELECT 1 result FROM RDB$RELATIONS"))
           || sql.startsWith(QLatin1String("SELECT RDB$RELATION_NAME AS TABELA"))
           || sql.startsWith(QLatin1String("select DESC_FONTE from DORV600"))
           || sql.startsWith(QLatin1String("select * from RDB$INDICES"))
           || sql.startsWith(QLatin1String("select RDB$VIEW_SOURCE from RDB$RELATIONS"));
}

} // namespace

// Fixture for the upgrade tests. The database, its connection parameters, the recorded user
// messages in user.mensagens, and the helpers criaBanco, executa and escalar come from BancoTeste.
class AtualizaEsquemaTest : public BancoTeste
{
protected:
    // Runs the start-up upgrade on a fresh connection, recording every statement.
    bool inicia(QStringList* executadas = nullptr)
    {
        // The upgrade runs on a connection of its own, not on conexao().
        db::Conexao c;
        c.abre(parametros());
        // The observer is installed only when a list is given, and before any statement runs, so
        // the list holds the upgrade's statements in the order they were sent.
        if (executadas)
            c.setObservador([executadas](const QString& sql) { executadas->append(sql); });
        // The fatal-step test expects false here; every other test expects true.
        return db::atualizaEsquema(c, user);
    }

    QStringList fontes()
    {
        // Codes are ordered as integers so that "10" comes after "9". Text order would give 1, 10,
        // 11, 12, 2, … and break the fontes().mid(9) check, which expects the last three of
        // twelve.
        db::Query q(conexao(), QStringLiteral("select COD_FONTE || '=' || DESC_FONTE from DORV600 "
                                              "order by cast(COD_FONTE as integer)"));
        q.exec();
        QStringList r;
        while (q.next())
            r.append(q.value(0).toString());
        return r;
    }

    // A database of the old generation: one-character sources, primary keys on the
    // attendance tables, no NU_VONN, no consolidated source/operator, the old view.
    void criaGeracaoAntiga()
    {
        criaBanco(false);
        executa(QStringLiteral("ALTER TABLE DORV300 ADD CONSTRAINT PK_INTERNACAO PRIMARY KEY "
                               "(ID_INTERNACAO)"));
        executa(QStringLiteral("ALTER TABLE TB_A_CONSOLIDADO ADD CONSTRAINT PK_CONSOLIDADO "
                               "PRIMARY KEY (CO_PROCEDIMENTO, DT_COMPETENCIA)"));
        // Both old views compute days as cast(dt_sai - dt_int as integer) over closed stays, read
        // straight from DORV300. ObsoleteViewIsReplacedInOrder expects both to be dropped and
        // VW_DIAS_INTERNADO to be replaced by VW_DIAS_INTERNADO1.
        executa(QStringLiteral("CREATE VIEW VW_DIAS_INTERNADO (DIAS, COMPT, MODALIDADE) AS select "
                               "(cast(dt_sai - dt_int as integer)), COMPT, CO_MODALIDADE from "
                               "dorv300 where dt_sai is not null"));
        executa(QStringLiteral("CREATE VIEW VW_TOTAL_DIAS (TDIAS, COMPT, MODALIDADE) AS select "
                               "SUM(cast(dt_sai - dt_int as integer)), COMPT, CO_MODALIDADE "
                               "from dorv300 where dt_sai is not null GROUP BY COMPT, "
                               "CO_MODALIDADE"));
        // One closed stay, from 1 to 4 May, with the one-character source "3". The conversion test
        // reads it back as "P13" (PRONT followed by FONTE_REMU) and as TDIAS 3 (4 minus 1) through
        // the rebuilt totals view.
        executa(QStringLiteral("insert into DORV300 (ID_INTERNACAO, PRONT, FONTE_REMU, DT_INT, "
                               "DT_SAI, COMPT, CO_MODALIDADE) values (1, 'P1', '3', "
                               "'2013-05-01', '2013-05-04', '052013', '02')"));
        // One consolidated row with no source or operator, whose quantity "5" must survive the
        // conversion.
        executa(QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                               "NU_QUANTIDADE) values ('0301010072', '052013', '5')"));
        // Closed before the upgrade, which opens a connection of its own through inicia.
        conexao().fecha();
    }
};

TEST_F(AtualizaEsquemaTest, NewDatabaseReachesTheCurrentForm)
{
    criaBanco(false);
    ASSERT_TRUE(inicia());
    EXPECT_EQ(descreveEsquema(conexao()), ESQUEMA_ATUAL);
    // descreveEsquema does not show constraints, so the absence of primary keys on these two
    // tables in the current form is checked here.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from RDB$RELATION_CONSTRAINTS where "
                                     "RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and RDB$RELATION_NAME "
                                     "in ('DORV300', 'TB_A_CONSOLIDADO')"))
                  .toInt(),
              0);
    // fontes() is ordered numerically, so mid(9) holds codes 10 to 12. A thirteenth source would
    // add a fourth entry, so the check also requires exactly twelve sources.
    EXPECT_EQ(fontes().mid(9), (QStringList{"10=VALMERA", "11=TESSAL", "12=KORDAN"}));
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from TB_ESTADO")).toInt(), 27);
    // list() joins the CONTROLE rows. Both counters start at 0, and the expected string also fixes
    // the order in which list() returns them.
    EXPECT_EQ(escalar(QStringLiteral("select list(CAMPO || ':' || cast(VALOR as integer)) "
                                     "from CONTROLE"))
                  .toString(),
              QStringLiteral("CODIGO:0,ID_INTERNACAO:0"));
    EXPECT_EQ(
        escalar(QStringLiteral("select DT_CMPT_FIM from DORV700 where COD_ALTA = '13'")).toString(),
        QStringLiteral("201009"));
    // A clean upgrade of a new database shows the user no message.
    EXPECT_TRUE(user.mensagens.isEmpty());
}

TEST_F(AtualizaEsquemaTest, OldGenerationIsConvertedKeepingItsRows)
{
    criaGeracaoAntiga();
    ASSERT_TRUE(inicia());
    // The converted old database must end with exactly the same columns as a new one.
    EXPECT_EQ(descreveEsquema(conexao()), ESQUEMA_ATUAL);
    EXPECT_EQ(escalar(QStringLiteral("select PRONT || FONTE_REMU from DORV300")).toString(),
              QStringLiteral("P13"));
    EXPECT_EQ(escalar(QStringLiteral("select NU_QUANTIDADE from TB_A_CONSOLIDADO")).toString(),
              QStringLiteral("5"));
    // Three days, from 1 to 4 May, so the rebuilt totals view still reads the preserved stay.
    EXPECT_EQ(escalar(QStringLiteral("select TDIAS from VW_TOTAL_DIAS")).toInt(), 3);
    // The widened column takes two-character sources now.
    executa(QStringLiteral("update DORV300 set FONTE_REMU = '10'"));
}

TEST_F(AtualizaEsquemaTest, ObsoleteViewIsReplacedInOrder)
{
    criaGeracaoAntiga();
    QStringList executadas;
    ASSERT_TRUE(inicia(&executadas));
    QStringList passo91;
    // Keeps only the four view statements of the swap, cut to their first three words; for
    // example, "DROP VIEW VW_TOTAL_DIAS" from the full statement. The first prefix would also
    // catch a drop of VW_DIAS_INTERNADO1, which would then show up as an unexpected entry.
    for (const QString& sql : executadas) {
        if (sql.startsWith(QLatin1String("DROP VIEW VW_DIAS_INTERNADO"))
            || sql.startsWith(QLatin1String("DROP VIEW VW_TOTAL_DIAS"))
            || sql.startsWith(QLatin1String("CREATE VIEW VW_DIAS_INTERNADO1"))
            || sql.startsWith(QLatin1String("CREATE VIEW VW_TOTAL_DIAS")))
            passo91.append(sql.section(QLatin1Char(' '), 0, 2));
    }
    // Both drops come before both creates, VW_DIAS_INTERNADO1 is created before VW_TOTAL_DIAS, and
    // each statement appears once.
    EXPECT_EQ(passo91,
              (QStringList{"DROP VIEW VW_DIAS_INTERNADO", "DROP VIEW VW_TOTAL_DIAS",
                           "CREATE VIEW VW_DIAS_INTERNADO1", "CREATE VIEW VW_TOTAL_DIAS"}));
    // The obsolete view is really gone afterwards, not only asked to be dropped.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                     "RDB$RELATION_NAME = 'VW_DIAS_INTERNADO'"))
                  .toInt(),
              0);
}

TEST_F(AtualizaEsquemaTest, RefusedStatementOfTheViewSwapIsSkippedAndTheViewStillMade)
{
    criaGeracaoAntiga();
    // The old totals view built on the obsolete one makes the first drop fail: the rest
    // of that swap is skipped silently, and the missing VW_DIAS_INTERNADO1 is still
    // created by the next step.
    executa(QStringLiteral("DROP VIEW VW_TOTAL_DIAS"));
    executa(QStringLiteral("CREATE VIEW VW_TOTAL_DIAS (TDIAS, COMPT, MODALIDADE) AS select "
                           "SUM(D.DIAS), D.COMPT, D.MODALIDADE from VW_DIAS_INTERNADO D "
                           "GROUP BY D.COMPT, D.MODALIDADE"));
    conexao().fecha();
    QStringList executadas;
    ASSERT_TRUE(inicia(&executadas));
    // No message is shown: the refused drop is not treated as a fatal step.
    EXPECT_TRUE(user.mensagens.isEmpty());
    const QString cria1 = QStringLiteral("CREATE VIEW VW_DIAS_INTERNADO1");
    // Exactly one create of VW_DIAS_INTERNADO1 in the whole run. The step after the skipped swap
    // makes the view, and nothing makes it twice.
    EXPECT_EQ(std::count_if(executadas.begin(), executadas.end(),
                            [&](const QString& s) { return s.startsWith(cria1); }),
              1);
    // Three columns (DIAS, COMPT, MODALIDADE) show the view exists with its full column list.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                     "RDB$RELATION_NAME = 'VW_DIAS_INTERNADO1'"))
                  .toInt(),
              3);
}

TEST_F(AtualizaEsquemaTest, SecondStartOnlyTestsAndTheModalityViewIsRebuiltOnlyWhenItDiffers)
{
    criaBanco(true);
    // Each call runs a full start and returns the changing statements, cut to three words.
    // EXPECT_TRUE is used because gtest's ASSERT macros only work in functions returning void, and
    // this lambda returns a list.
    const auto mudancas = [&] {
        QStringList executadas;
        EXPECT_TRUE(inicia(&executadas));
        QStringList m;
        for (const QString& sql : executadas) {
            if (!ehTeste(sql))
                m.append(sql.section(QLatin1Char(' '), 0, 2));
        }
        return m;
    };
    // Nothing of the metadata changes at a start that finds the database current, so a
    // program killed while starting leaves nothing half-changed.
    EXPECT_EQ(mudancas(), QStringList());
    // A second start does not add sources again: there are still twelve.
    EXPECT_EQ(fontes().size(), 12);

    // Replacing the modality view with a different body makes the next start rebuild that view and
    // nothing else. The third start finds it equal again and changes nothing.
    executa(QStringLiteral("DROP VIEW VW_TOTAL_MODALIDADE"));
    executa(QStringLiteral("CREATE VIEW VW_TOTAL_MODALIDADE (QUANT, COMPT, MODALIDADE) AS select "
                           "0, COMPT, CO_MODALIDADE from DORV300"));
    EXPECT_EQ(mudancas(),
              (QStringList{"DROP VIEW VW_TOTAL_MODALIDADE", "CREATE VIEW VW_TOTAL_MODALIDADE"}));
    EXPECT_EQ(mudancas(), QStringList());
}

// The columns of the consolidated key's index, in order.
static QString segmentosDaChave(db::Conexao& c)
{
    // Field names come back in segment order, joined by commas, for example
    // "CO_PROCEDIMENTO,DT_COMPETENCIA,FONTE_REMU". If no index of that name exists, the result is
    // an empty string.
    db::Query q(c, QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS where "
                                  "RDB$INDEX_NAME = 'IX_CONSOLIDADO_CHAVE' order by "
                                  "RDB$FIELD_POSITION"));
    q.exec();
    QStringList campos;
    while (q.next())
        campos.append(q.value(0).toString());
    return campos.join(QLatin1Char(','));
}

TEST_F(AtualizaEsquemaTest, ConsolidatedKeyIsIndexedOnANewDatabase)
{
    criaBanco(true);
    // Checked straight after criaBanco(true), with no call to inicia.
    EXPECT_EQ(segmentosDaChave(conexao()),
              QStringLiteral("CO_PROCEDIMENTO,DT_COMPETENCIA,FONTE_REMU"));
}

TEST_F(AtualizaEsquemaTest, ConsolidatedKeyIsIndexedOnAnOldDatabase)
{
    criaGeracaoAntiga();
    ASSERT_TRUE(inicia());
    EXPECT_EQ(segmentosDaChave(conexao()),
              QStringLiteral("CO_PROCEDIMENTO,DT_COMPETENCIA,FONTE_REMU"));
}

TEST_F(AtualizaEsquemaTest, ConsolidatedKeyIndexNameAlreadyTakenIsNoError)
{
    criaBanco(false);
    // An index already holding the name, but on another column, is kept as it is: the upgrade
    // neither fails nor replaces it.
    executa(QStringLiteral("CREATE INDEX IX_CONSOLIDADO_CHAVE ON TB_A_CONSOLIDADO "
                           "(NU_QUANTIDADE)"));
    conexao().fecha();
    ASSERT_TRUE(inicia());
    EXPECT_EQ(segmentosDaChave(conexao()), QStringLiteral("NU_QUANTIDADE"));
    // TB_REMESSA_ESTATISTICA still being created shows the upgrade went on past the clashing
    // index.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                     "RDB$RELATION_NAME = 'TB_REMESSA_ESTATISTICA'"))
                  .toInt(),
              1);
    EXPECT_TRUE(user.mensagens.isEmpty());
}

TEST_F(AtualizaEsquemaTest, ExistingProgrammeTableWithoutGuideNumberKeepsItsSources)
{
    criaBanco(false);
    // The programme table is created in advance, source 2 gets another description, and source 77
    // is added with the description the upgrade would give source 12.
    executa(QStringLiteral("create table TB_PROJ_SAUDE (nu_treg varchar(7) not null, co_regra "
                           "varchar(4) not null, cmpt_inicial varchar(6) not null, cmpt_final "
                           "varchar(6) not null )"));
    executa(
        QStringLiteral("update DORV600 set DESC_FONTE = 'FONTE PROPRIA' where COD_FONTE = '2'"));
    executa(QStringLiteral("insert into DORV600 values ('77', 'KORDAN')"));
    conexao().fecha();
    QStringList executadas;
    ASSERT_TRUE(inicia(&executadas));
    // The statement text is compared exactly, trailing semicolon included.
    EXPECT_TRUE(
        executadas.contains(QStringLiteral("ALTER TABLE DORV300 ADD NU_VONN VARCHAR(20);")));
    // Step 7 did not run: no sources 10 and 11; KORDAN is found by its description.
    const QStringList f = fontes();
    EXPECT_TRUE(f.contains(QStringLiteral("2=FONTE PROPRIA")));
    EXPECT_FALSE(f.contains(QStringLiteral("10=VALMERA")));
    EXPECT_FALSE(f.contains(QStringLiteral("12=KORDAN")));
    EXPECT_TRUE(f.contains(QStringLiteral("77=KORDAN")));
    // NU_VONN exists once in the whole database: it was added to DORV300 and nowhere else.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                     "RDB$FIELD_NAME = 'NU_VONN'"))
                  .toInt(),
              1);
}

TEST_F(AtualizaEsquemaTest, FatalStepsTellTheUserAndSkipTheRest)
{
    struct Caso
    {
        QString tabela;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {QStringLiteral("TB_PROJ_SAUDE"), QStringLiteral("Erro na criação da TB_PROJ_SAUDE")},
        {QStringLiteral("TB_REMESSA_ESTATISTICA"),
         QStringLiteral("Erro na criação da tabela de remessa estatistica")},
    };
    // Each case gets a fresh fixture. TearDown and SetUp are called by hand and the recorded
    // messages cleared, so one case's database and messages cannot carry over into the next.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabela.toStdString());
        TearDown();
        SetUp();
        user.mensagens.clear();
        criaBanco(false);
        // The database refuses to create that one table.
        executa(QStringLiteral("CREATE EXCEPTION E_RECUSA 'recusado'"));
        // The DDL trigger raises E_RECUSA only when the table being created has the case's name,
        // so every other statement of the upgrade runs normally.
        executa(QStringLiteral("CREATE TRIGGER T_RECUSA BEFORE CREATE TABLE AS BEGIN IF "
                               "(RDB$GET_CONTEXT('DDL_TRIGGER', 'OBJECT_NAME') = '%1') THEN "
                               "EXCEPTION E_RECUSA; END")
                    .arg(caso.tabela));
        conexao().fecha();
        QStringList executadas;
        // A fatal step makes the upgrade return false and show exactly one information message
        // naming what failed.
        EXPECT_FALSE(inicia(&executadas));
        EXPECT_EQ(user.mensagens,
                  (QList<ScriptedInteraction::Mensagem>{{"information", caso.mensagem}}));
        // Nothing after the refused statement ran.
        ASSERT_FALSE(executadas.isEmpty());
        // The last recorded statement is the refused create table (matched on a lower-case
        // prefix), so nothing was sent after it. On failure, the streamed text shows the actual
        // last statement.
        EXPECT_TRUE(executadas.last().startsWith(QStringLiteral("create table ") + caso.tabela))
            << qPrintable(executadas.last());
    }
}

TEST_F(AtualizaEsquemaTest, ViewsAnswerAsTheirStatementsSay)
{
    criaBanco(true);
    const QStringList linhas = {
        // Same combination twice in three different competences; one single row.
        "('0301010072', '092011', '1', '1', '123456')",
        "('0301010072', '092011', '1', '1', '123456')",
        "('0301010072', '052012', '2', '', null)",
        "('0301010072', '052012', '2', '', null)",
        "('0301010072', '032013', '3', '1', '999999')",
        "('0301010072', '032013', '4', '1', '999999')",
        "('0202010031', '032013', '7', '2', null)",
    };
    for (const QString& l : linhas)
        executa(QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                               "NU_QUANTIDADE, FONTE_REMU, REG_OPS) values ")
                + l);
    // Rows are grouped by procedure, competence, source and operator, not by quantity. So 032013
    // counts 2 although its quantities are 3 and 4, and 052012 counts 2 with an empty source and
    // no operator.
    db::Query dup(conexao(),
                  QStringLiteral("select COMPETENCIA, TOTAL from VW_DUPLICADOS_CONSOLIDADOS "
                                 "where TOTAL > 1 order by COMPETENCIA"));
    dup.exec();
    QStringList duplicados;
    while (dup.next())
        duplicados.append(dup.value(0).toString() + QLatin1Char('=') + dup.value(1).toString());
    EXPECT_EQ(duplicados, (QStringList{"032013=2", "052012=2", "092011=2"}));
    // Sums every quantity of the competence across both procedures: 3 + 4 + 7 = 14.
    EXPECT_EQ(
        escalar(QStringLiteral("select QUANT from VW_TOTAL_CONSOLIDADO where COMPT = '032013'"))
            .toInt(),
        14);

    const QStringList atendimentos = {
        "(1, '052013', '02', '2013-05-01', '2013-05-11', '1')",
        "(2, '052013', '02', '2013-05-20', null, '1')",         // open internment
        "(3, '052013', '01', '2013-05-07', '2013-05-07', '4')", // ambulatory
        "(4, '052013', '02', '2013-05-03', '2013-05-05', '1')",
    };
    for (const QString& a : atendimentos)
        executa(QStringLiteral("insert into DORV300 (ID_INTERNACAO, COMPT, CO_MODALIDADE, DT_INT, "
                               "DT_SAI, NU_QUANTIDADE) values ")
                + a);
    // Only closed stays count: stays 1, 3 and 4, including the same-day ambulatory stay 3. The
    // open stay 2 does not count.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from VW_DIAS_INTERNADO1")).toInt(), 3);
    // Closed stays of modality 02: 10 days (1 to 11 May) plus 2 days (3 to 5 May) = 12.
    EXPECT_EQ(
        escalar(QStringLiteral("select TDIAS from VW_TOTAL_DIAS where MODALIDADE = '02'")).toInt(),
        12);
    // This view sums NU_QUANTIDADE over every modality 02 row, the open stay included: 1 + 1 + 1 =
    // 3.
    EXPECT_EQ(
        escalar(QStringLiteral("select QUANT from VW_TOTAL_MODALIDADE where MODALIDADE = '02'"))
            .toInt(),
        3);
    // A non-numeric quantity makes the sum fail when the view is queried, and escalar is expected
    // to throw db::DbError.
    executa(QStringLiteral("update DORV300 set NU_QUANTIDADE = 'X' where ID_INTERNACAO = 4"));
    EXPECT_THROW(escalar(QStringLiteral("select sum(QUANT) from VW_TOTAL_MODALIDADE")),
                 db::DbError);
}

// No members of its own; the tests use BancoTeste's database, folder and recorded user.
class DataModuleCreateTest : public BancoTeste
{
};

TEST_F(DataModuleCreateTest, MissingIniOrUnreachableDatabaseIsReportedAndNothingElseRuns)
{
    criaBanco(true);
    // Without ORVA.INI, creation must stop before any statement is sent. The call under guard
    // returns false, exactly one message names the file, and the statement log stays empty.
    QFile::remove(QDir(pasta()).filePath(QStringLiteral("ORVA.INI")));
    TDataModule1 dados;
    QStringList executadas;
    // The observer is set on the data module's own connection, so it sees anything
    // DataModuleCreate sends, across both attempts below.
    dados.SQLConn.setObservador([&](const QString& sql) { executadas.append(sql); });
    EXPECT_FALSE(guard(user, [&] { dados.DataModuleCreate(user); }));
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_TRUE(user.mensagens[0].texto.contains(QLatin1String("ORVA.INI")));
    EXPECT_TRUE(executadas.isEmpty());
    // The toolbar flag was still written and read first.
    EXPECT_EQ(dados.Barra, QStringLiteral("True"));

    // The ini now exists but points to a database file that was never created. The message must
    // name that path, and still nothing is executed.
    auto p = parametros();
    p.define(QStringLiteral("Database"), QDir(pasta()).filePath(QStringLiteral("NADA.FDB")));
    p.salva(QDir(pasta()).filePath(QStringLiteral("ORVA.INI")));
    user.mensagens.clear();
    EXPECT_FALSE(guard(user, [&] { dados.DataModuleCreate(user); }));
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_TRUE(user.mensagens[0].texto.contains(QLatin1String("NADA.FDB")))
        << qPrintable(user.mensagens[0].texto);
    EXPECT_TRUE(executadas.isEmpty());
}

TEST_F(DataModuleCreateTest, ReadsTheToolbarFlagAndUpgrades)
{
    criaBanco(false);
    QFile barra(QDir(pasta()).filePath(QStringLiteral("BARRA.Txt")));
    ASSERT_TRUE(barra.open(QIODevice::WriteOnly));
    // The flag file ends in CR LF. Barra must come out as plain "False", so the line ending is not
    // part of the value.
    barra.write("False\r\n");
    barra.close();
    TDataModule1 dados;
    EXPECT_TRUE(dados.DataModuleCreate(user));
    EXPECT_EQ(dados.Barra, QStringLiteral("False"));
    // DataModuleCreate also ran the upgrade: the schema reached the current form.
    EXPECT_EQ(descreveEsquema(conexao()), ESQUEMA_ATUAL);
}
