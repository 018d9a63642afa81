/*
 * Exercises db::Query against a test database. It covers named-parameter translation, binding and
 * reading each column type, text encoding, and parameters that stay values. It also tests server
 * errors, transactions, the cache of prepared statements and how text wider than its column is
 * bound. Each fixture test starts from criaBanco(false), and escalar and executa run plain SQL on
 * the same connection to check what a Query wrote. The last tests check that a run reaches its
 * database embedded or through a server as it claims, and how Conexao::ehLocal tells local paths
 * from host names.
 */
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/BancoTeste.h"

#include <QDateTime>

#include <unistd.h>

using db::Query;

class QueryTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco(false);
    }
};

TEST(TraduzParametros, NamesOutsideQuotesAndComments)
{
    QStringList nomes;
    // Each :name outside quoted text and comments becomes ?, and its name is appended upper-cased
    // once per occurrence, so :Pront and :PRONT both give PRONT and the list keeps both.
    const QString sql = db::traduzParametros(
        QStringLiteral("select ':x' from t where a = :Pront -- :c\n and b = :messai /* :d */ "
                       "and c = :PRONT"),
        nomes);
    EXPECT_EQ(sql, QStringLiteral("select ':x' from t where a = ? -- :c\n and b = ? /* :d */ "
                                  "and c = ?"));
    EXPECT_EQ(nomes, (QStringList{"PRONT", "MESSAI", "PRONT"}));
}

TEST_F(QueryTest, BindsAndReadsEveryType)
{
    // 'A''B' is the SQL escape for A'B; the ID has 14 digits.
    executa(QStringLiteral("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, NUM_NASC) "
                           "values (12345678901234, 'A''B', '2013-05-02', null, '3')"));
    Query q(conexao(), QStringLiteral("select ID_INTERNACAO, PRONT, DT_INT, DT_SAI, NUM_NASC, "
                                      "cast(7 as integer) as N, cast(2.5 as numeric(9,2)) as D "
                                      "from DORV300 where PRONT = :p and DT_INT = :d"));
    // bind returns the Query so calls chain, and names match without regard to case, so D binds
    // :d.
    q.bind(QStringLiteral("p"), QStringLiteral("A'B")).bind(QStringLiteral("D"), QDate(2013, 5, 2));
    q.exec();
    ASSERT_TRUE(q.next());
    // The 14-digit ID reads back as its exact double value.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12345678901234.0);
    // Columns can be read by name in any case.
    EXPECT_EQ(q.value(QStringLiteral("pront")).toString(), QStringLiteral("A'B"));
    // A date column reads back as a date-time at midnight.
    EXPECT_EQ(q.value(2).toDateTime(), QDateTime(QDate(2013, 5, 2), QTime(0, 0)));
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("3"));
    EXPECT_EQ(q.value(5).toLongLong(), 7);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 2.5);
    EXPECT_FALSE(q.next());
}

TEST_F(QueryTest, TextRoundTripsThroughWin1252Columns)
{
    Query ins(conexao(), QStringLiteral("insert into DORV200 (PRONT, NOME) values (:p, :n)"));
    ins.bind(QStringLiteral("p"), QStringLiteral("1"))
        .bind(QStringLiteral("n"), QStringLiteral("JOÃO CONCEIÇÃO"));
    // exec returns the number of rows the statement changed.
    EXPECT_EQ(ins.exec(), 1);
    EXPECT_EQ(escalar(QStringLiteral("select NOME from DORV200")).toString(),
              QStringLiteral("JOÃO CONCEIÇÃO"));
}

TEST_F(QueryTest, ValueThatLooksLikeSqlStaysAValue)
{
    Query ins(conexao(), QStringLiteral("insert into DORV200 (PRONT, NOME) values (:p, :n)"));
    ins.bind(QStringLiteral("p"), QStringLiteral("1"));
    // Bound as a value, the quote and the delete inside it are stored as text and never run.
    ins.bind(QStringLiteral("n"), QStringLiteral("x'; delete from DORV600; --"));
    ins.exec();
    // DORV600 must still hold 9 rows after the insert.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV600")).toInt(), 9);
    EXPECT_EQ(escalar(QStringLiteral("select NOME from DORV200")).toString(),
              QStringLiteral("x'; delete from DORV600; --"));
    Query nulo(conexao(), QStringLiteral("update DORV200 set NOME = :n"));
    // A null QVariant binds SQL null.
    nulo.bind(QStringLiteral("n"), QVariant()).exec();
    EXPECT_TRUE(escalar(QStringLiteral("select NOME from DORV200")).isNull());
}

TEST_F(QueryTest, ErrorsCarryTheServerMessage)
{
    try {
        executa(QStringLiteral("select NADA from DORV200"));
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        // The server's message names the unknown column.
        EXPECT_TRUE(e.text().contains(QStringLiteral("NADA"))) << e.what();
    }
    // Binding a name the statement does not have throws at bind time.
    EXPECT_THROW(Query(conexao(), QStringLiteral("select 1 from DORV200 where PRONT = :p"))
                     .bind(QStringLiteral("outro"), 1),
                 db::DbError);
}

TEST_F(QueryTest, TransactionRollsBackUnlessCommitted)
{
    {
        db::Transaction t(conexao());
        // The statements run inside t; a Query without it sees only committed rows, as the count
        // after the block shows.
        Query q(conexao(), QStringLiteral("insert into DORV200 (PRONT) values (:p)"), &t);
        q.bind(QStringLiteral("p"), QStringLiteral("X1")).exec();
        // Visible inside the transaction, not outside it yet.
        Query dentro(conexao(), QStringLiteral("select count(*) from DORV200"), &t);
        EXPECT_EQ(dentro.escalar().toInt(), 1);
    }
    // t was destroyed without commit, so the insert was rolled back and the table is empty again.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV200")).toInt(), 0);
    {
        db::Transaction t(conexao());
        Query q(conexao(), QStringLiteral("insert into DORV200 (PRONT) values (:p)"), &t);
        q.bind(QStringLiteral("p"), QStringLiteral("X2")).exec();
        // Committed before t goes out of scope, so X2 stays.
        t.commit();
    }
    EXPECT_EQ(escalar(QStringLiteral("select PRONT from DORV200")).toString(),
              QStringLiteral("X2"));
}

TEST_F(QueryTest, SameTextIsPreparedOnceAndNestedUseStillWorks)
{
    const QString sql = QStringLiteral("select count(*) from DORV700 where COD_ALTA = :c");
    // Only differences of the counter are compared, since earlier work on the connection also
    // prepared statements.
    const qint64 antes = db::contagemSql().preparados;
    for (int i = 0; i < 50; ++i) {
        Query q(conexao(), sql);
        q.bind(QStringLiteral("c"), QStringLiteral("12"));
        EXPECT_EQ(q.escalar().toInt(), 1);
    }
    // Fifty Query objects of one text prepare it once; the other 49 reuse the cached statement.
    EXPECT_EQ(db::contagemSql().preparados - antes, 1);

    // Two open cursors of one text at once: the first takes the cached statement, the
    // second a statement of its own, prepared each time and freed with it.
    int linhas = 0;
    for (int vez = 0; vez < 2; ++vez) {
        Query a(conexao(), QStringLiteral("select COD_ALTA from DORV700 order by COD_ALTA"));
        Query b(conexao(), QStringLiteral("select COD_ALTA from DORV700 order by COD_ALTA"));
        a.exec();
        b.exec();
        while (a.next() && b.next()) {
            EXPECT_EQ(a.value(0), b.value(0));
            ++linhas;
        }
    }
    // Two passes of 30 rows each.
    EXPECT_EQ(linhas, 60);
    // One for the count text above, one for the order text cached by a in the first pass, and one
    // for b in each pass; a in the second pass reuses the cache.
    EXPECT_EQ(db::contagemSql().preparados - antes, 1 + 1 + 2);
}

TEST_F(QueryTest, TextWiderThanItsColumnComparesAsItsLiteral)
{
    // COD_FONTE is VARCHAR(2).
    executa(QStringLiteral("insert into DORV600 (COD_FONTE) values ('10')"));
    // Each case gives the SQL, the value for :v and the rows expected. '100' is wider than
    // VARCHAR(2) yet compares as the literal would and finds nothing. '10_' needs a third
    // character and fails, while the long pattern of % signs still matches '10'. Upper-case
    // matching on '%1%' finds 2 rows, so one other row of DORV600 also contains a 1.
    const struct
    {
        const char* sql;
        const char* valor;
        int linhas;
    } casos[] = {
        {"select COD_FONTE from DORV600 where COD_FONTE = :v", "10", 1},
        {"select COD_FONTE from DORV600 where COD_FONTE = :v", "100", 0},
        {"select COD_FONTE from DORV600 where COD_FONTE = :v", "10 ", 1}, // blanks pad
        {"select COD_FONTE from DORV600 where COD_FONTE like :v", "10%", 1},
        {"select COD_FONTE from DORV600 where COD_FONTE like :v", "%0%", 1},
        {"select COD_FONTE from DORV600 where COD_FONTE like :v", "10_", 0},
        {"select COD_FONTE from DORV600 where COD_FONTE like :v",
         "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"
         "%%%%%%%%%%%%%%%%%%%%%%%10",
         1},
        {"select COD_FONTE from DORV600 where upper(COD_FONTE) like upper(:v)", "%1%", 2},
        {"select COD_FONTE from DORV600 where upper(COD_FONTE) like upper(:v)", "%10%", 1},
        {"select COD_FONTE from DORV600 where COD_FONTE = :v or COD_FONTE like :w", "100", 1},
    };
    for (const auto& c : casos) {
        Query q(conexao(), QString::fromUtf8(c.sql));
        q.bind(QStringLiteral("v"), QString::fromUtf8(c.valor));
        // Parameter names are kept upper-cased, so the second parameter is looked up as W; only
        // the last case has it, bound to '1_', which matches '10'.
        if (q.nomesParametros().contains(QStringLiteral("W")))
            q.bind(QStringLiteral("w"), QStringLiteral("1_"));
        q.exec();
        int linhas = 0;
        while (q.next())
            ++linhas;
        EXPECT_EQ(linhas, c.linhas) << c.sql << " / " << c.valor;
    }
    // Written into the column it is still too long, as the literal would be.
    Query ins(conexao(), QStringLiteral("insert into DORV600 (COD_FONTE) values (:v)"));
    // Written into the column, '100' does not fit two characters and is refused; '99' fits.
    EXPECT_THROW(ins.bind(QStringLiteral("v"), QStringLiteral("100")).exec(), db::DbError);
    ins.bind(QStringLiteral("v"), QStringLiteral("99")).exec();
    EXPECT_EQ(
        escalar(QStringLiteral("select count(*) from DORV600 where COD_FONTE = '99'")).toInt(), 1);
}

TEST_F(QueryTest, WiderTextsShareOneExtraPreparation)
{
    executa(QStringLiteral("insert into DORV600 (COD_FONTE) values ('10')"));
    const QString sql = QStringLiteral("select count(*) from DORV600 where COD_FONTE like :v");
    const auto conta = [&](const QString& valor) {
        Query q(conexao(), sql);
        q.bind(QStringLiteral("v"), valor);
        return q.escalar().toInt();
    };
    // This first call prepares the statement before the counter is read.
    EXPECT_EQ(conta(QStringLiteral("1")), 1);
    const qint64 antes = db::contagemSql().preparados;
    // Over three rounds, '1' fits the column and uses the statement as first prepared. '10%',
    // '%1%' and the 22-character pattern are wider and share one variant.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(conta(QStringLiteral("10%")), 1);
        EXPECT_EQ(conta(QStringLiteral("%1%")), 2);
        EXPECT_EQ(conta(QStringLiteral("1")), 1);
        // A 22-character pattern: no row is that long and each underscore needs a character.
        EXPECT_EQ(conta(QStringLiteral("%") + QString(20, QLatin1Char('_')) + QStringLiteral("%")),
                  0);
    }
    // Values that fit use the statement as prepared; the wider ones one variant, once.
    EXPECT_EQ(db::contagemSql().preparados - antes, 1);
}

// The same tests run with the embedded engine and through a server (*.servidor): each must
// really reach its database the way its run says, or one of the two runs proves nothing.
TEST_F(QueryTest, TheDatabaseIsReachedTheWayTheRunAsks)
{
    // A server run names its database with a localhost/ prefix; the embedded run does not.
    EXPECT_EQ(database().startsWith(QStringLiteral("localhost/")), peloServidor());
    Query q(conexao(), QStringLiteral("SELECT MON$REMOTE_PROTOCOL, MON$SERVER_PID FROM "
                                      "MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                      "CURRENT_CONNECTION"));
    q.exec();
    ASSERT_TRUE(q.next());
    // Through the server the attachment reports TCPv4 and a server process other than this one;
    // embedded, the protocol is null and the process is this test's own.
    if (peloServidor()) {
        EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("TCPv4"));
        EXPECT_NE(q.value(1).toLongLong(), qint64(getpid()));
    } else {
        EXPECT_TRUE(q.value(0).isNull());
        EXPECT_EQ(q.value(1).toLongLong(), qint64(getpid()));
    }
    Query nome(conexao(), QStringLiteral("SELECT MON$DATABASE_NAME FROM MON$DATABASE"));
    // The database the connection opened is the file caminhoBanco names.
    EXPECT_EQ(nome.escalar().toString().trimmed(), caminhoBanco());
}

TEST(Conexao, DrivePathsAndHostsChooseTheEngine)
{
    // An absolute path, or a single letter before the colon read as a drive, is local; a host name
    // such as servidor or localhost before the colon is not.
    EXPECT_TRUE(db::Conexao::ehLocal(QStringLiteral("/dados/ORVA.FDB")));
    EXPECT_TRUE(db::Conexao::ehLocal(QStringLiteral("C:\\dados\\ORVA.FDB")));
    EXPECT_TRUE(db::Conexao::ehLocal(QStringLiteral("d:/dados/ORVA.FDB")));
    EXPECT_FALSE(db::Conexao::ehLocal(QStringLiteral("servidor:C:\\dados\\ORVA.FDB")));
    EXPECT_FALSE(db::Conexao::ehLocal(QStringLiteral("localhost:/dados/ORVA.FDB")));
}
