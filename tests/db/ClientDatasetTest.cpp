/*
 * Tests db::ClientDataset. It reads rows through a parameterised SQL statement, keeps edits,
 * inserts and deletes in a local cache, and writes them to its update table only on aplica,
 * finding each changed row by the values it originally read. The fixture creates a database with
 * three patients: P1 with a NULL KAV and a birth date, and P2 and P3 sharing KAV "7". pacientes
 * builds a dataset over them on whatever connection is passed, and nome reads back through the
 * fixture's connection. The tests cover apply and its rollback, caller transactions, editing
 * states and events, local ordering, locate and parameters.
 */
#include "db/ClientDataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/BancoTeste.h"

#include <QDateTime>

using db::ClientDataset;

namespace {

class ClientDatasetTest : public BancoTeste
{
protected:
    // Three rows chosen for the later tests. P1's NULL KAV and date exercise row matching, and the
    // shared KAV "7" gives the ordering test a tie that NOME breaks.
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        executa(QStringLiteral("insert into DORV200 (PRONT, NOME, KAV, DT_NASC) values "
                               "('P1', 'ANA', null, '2000-01-02')"));
        executa(
            QStringLiteral("insert into DORV200 (PRONT, NOME, KAV) values ('P2', 'BRUNO', '7')"));
        executa(
            QStringLiteral("insert into DORV200 (PRONT, NOME, KAV) values ('P3', 'CARLA', '7')"));
    }

    // A second connection, as another program would have.
    std::unique_ptr<ClientDataset> pacientes(db::Conexao& c)
    {
        auto ds = std::make_unique<ClientDataset>(QStringLiteral("pacientes"), c);
        // The statement is given as two lines. PRONT is declared as 12-character text and set to
        // "%", so by default every row matches the like.
        ds->setSql(QStringList{QStringLiteral("select * from DORV200"),
                               QStringLiteral("where PRONT like :PRONT")});
        ds->declaraParametro(QStringLiteral("PRONT"), ClientDataset::TipoParametro::Texto, 12);
        ds->setParametro(QStringLiteral("PRONT"), QStringLiteral("%"));
        // DORV200 is the table aplica writes the cached changes to.
        ds->setTabelaAtualizacao(QStringLiteral("DORV200"));
        return ds;
    }

    QString nome(const QString& pront)
    {
        // Reads through the fixture's connection, which is separate from the dataset's, so cached
        // changes do not show here.
        db::Query q(conexao(), QStringLiteral("select NOME from DORV200 where PRONT = :p"));
        q.bind(QStringLiteral("p"), pront);
        return q.escalar().toString();
    }
};

TEST_F(ClientDatasetTest, AppliesEditsInsertsAndDeletesByTheValuesRead)
{
    db::Conexao propria;
    propria.abre(parametros());
    auto ds = pacientes(propria);
    ds->setOrdem(QStringLiteral("PRONT"));
    ds->abre();
    ASSERT_EQ(ds->recordCount(), 3);

    // P1 has a NULL card number and a date: both take part in finding the row.
    ds->edita();
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("ANA MARIA"));
    ds->posta();
    // Ordered by PRONT, row 1 is P2, which is then deleted.
    ds->setLinhaAtual(1);
    ds->exclui();
    // The inserted P9 is never posted; aplica takes the pending row as well.
    ds->insere();
    ds->setValue(QStringLiteral("PRONT"), QStringLiteral("P9"));
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("NOVO"));
    EXPECT_EQ(nome(QStringLiteral("P1")), QStringLiteral("ANA")); // only cached so far
    ds->aplica();

    EXPECT_FALSE(ds->temAlteracoes());
    EXPECT_EQ(nome(QStringLiteral("P1")), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV200 where PRONT = 'P2'")).toInt(),
              0);
    EXPECT_EQ(nome(QStringLiteral("P9")), QStringLiteral("NOVO"));
    // P1 was found and rewritten without changing its birth date, which comes back as midnight of
    // the same day.
    EXPECT_EQ(
        escalar(QStringLiteral("select DT_NASC from DORV200 where PRONT = 'P1'")).toDateTime(),
        QDateTime(QDate(2000, 1, 2), QTime(0, 0)));

    // The applied rows are the new originals: a second edit finds the row again.
    ASSERT_TRUE(ds->localiza({QStringLiteral("PRONT")}, {QStringLiteral("P9")}));
    ds->edita();
    ds->setValue(QStringLiteral("KAV"), QStringLiteral("123"));
    ds->aplica();
    EXPECT_EQ(escalar(QStringLiteral("select KAV from DORV200 where PRONT = 'P9'")).toString(),
              QStringLiteral("123"));
}

TEST_F(ClientDatasetTest, RowChangedByAnotherProgramIsAnUpdateErrorAndNothingIsWritten)
{
    db::Conexao propria;
    propria.abre(parametros());
    auto ds = pacientes(propria);
    ds->setOrdem(QStringLiteral("PRONT"));
    QString mensagemEvento;
    // The handler receives the error text, and its return value becomes the text of the thrown
    // ErroAtualizacao, as the catch below checks.
    ds->OnUpdateError = [&](ClientDataset&, const QString& m) {
        mensagemEvento = m;
        return QStringLiteral("outra mensagem");
    };
    ds->abre();
    ds->edita();
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("ANA ALTERADA"));
    ds->setLinhaAtual(2); // posts P1
    ds->edita();
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("CARLA ALTERADA"));
    ds->posta();

    // A separate connection changes P3 after the dataset read it, so the values read no longer
    // match any row.
    executa(QStringLiteral("update DORV200 set KAV = '9' where PRONT = 'P3'"));

    try {
        ds->aplica();
        FAIL() << "expected an update error";
    } catch (const db::ErroAtualizacao& e) {
        EXPECT_EQ(e.text(), QStringLiteral("outra mensagem"));
    }
    EXPECT_FALSE(mensagemEvento.isEmpty());
    EXPECT_EQ(nome(QStringLiteral("P1")), QStringLiteral("ANA")); // P1's change rolled back too
    EXPECT_EQ(nome(QStringLiteral("P3")), QStringLiteral("CARLA"));
    // The failed changes stay cached; only cancelaAlteracoes discards them and brings back the
    // values read.
    EXPECT_TRUE(ds->temAlteracoes());

    ds->cancelaAlteracoes();
    EXPECT_FALSE(ds->temAlteracoes());
    ds->primeiro();
    EXPECT_EQ(ds->texto(QStringLiteral("NOME")), QStringLiteral("ANA"));
}

TEST_F(ClientDatasetTest, ChangeMatchingTwoEqualRowsIsRefused)
{
    // Two identical rows in a table with no key. Matching by the values read would hit both, so
    // aplica refuses and neither row changes.
    executa(QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                           "NU_QUANTIDADE, FONTE_REMU) values ('0101010010', '052013', '5', '2')"));
    executa(QStringLiteral("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, "
                           "NU_QUANTIDADE, FONTE_REMU) values ('0101010010', '052013', '5', '2')"));
    ClientDataset ds(QStringLiteral("cons"), conexao());
    ds.setSql(QStringLiteral("select * from TB_A_CONSOLIDADO"));
    ds.setTabelaAtualizacao(QStringLiteral("TB_A_CONSOLIDADO"));
    ds.abre();
    ds.edita();
    ds.setValue(QStringLiteral("NU_QUANTIDADE"), QStringLiteral("6"));
    EXPECT_THROW(ds.aplica(), db::ErroAtualizacao);
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from TB_A_CONSOLIDADO where "
                                     "NU_QUANTIDADE = '5'"))
                  .toInt(),
              2);
}

TEST_F(ClientDatasetTest, InsideTheCallersTransactionAFailedApplyKeepsEarlierWork)
{
    db::Conexao propria;
    propria.abre(parametros());
    // Work done in the caller's transaction t before the dataset is used. setTransacao makes
    // aplica run inside t.
    db::Transaction t(propria);
    db::Query antes(propria, QStringLiteral("update DORV200 set NOME = 'ANTES' where PRONT = 'P2'"),
                    &t);
    antes.exec();

    auto ds = pacientes(propria);
    ds->setTransacao(&t);
    ds->setOrdem(QStringLiteral("PRONT"));
    ds->abre();
    EXPECT_EQ(ds->recordCount(), 3);
    ds->insere();
    ds->setValue(QStringLiteral("PRONT"), QStringLiteral("P7"));
    ds->posta();
    ds->insere();
    ds->setValue(QStringLiteral("PRONT"), QStringLiteral("P1")); // primary key violation
    EXPECT_THROW(ds->aplica(), db::ErroAtualizacao);

    db::Query conta(propria, QStringLiteral("select count(*) from DORV200 where PRONT = 'P7'"), &t);
    EXPECT_EQ(conta.escalar().toInt(), 0); // the apply was undone as a whole
    db::Query anterior(propria, QStringLiteral("select NOME from DORV200 where PRONT = 'P2'"), &t);
    EXPECT_EQ(anterior.escalar().toString(), QStringLiteral("ANTES")); // the caller's work stays

    ds->cancelaAlteracoes();
    ds->insere();
    ds->setValue(QStringLiteral("PRONT"), QStringLiteral("P8"));
    ds->aplica();
    t.rollback(); // the caller gives up: the applied row goes too
    // Read through the fixture's connection after the rollback: P8 was never committed.
    EXPECT_EQ(escalar(QStringLiteral("select count(*) from DORV200 where PRONT = 'P8'")).toInt(),
              0);
}

TEST_F(ClientDatasetTest, EditingStatesCancelAndPostEvents)
{
    auto ds = pacientes(conexao());
    EXPECT_THROW(ds->edita(), db::DbError); // closed
    ds->setParametro(QStringLiteral("PRONT"), QStringLiteral("NINGUEM"));
    ds->abre();
    ds->edita(); // nothing to edit: a new row
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Insercao);
    ds->cancela();
    // Cancelling the new row leaves the dataset empty, and with no current row setValue is
    // refused.
    EXPECT_TRUE(ds->vazio());
    EXPECT_THROW(ds->setValue(QStringLiteral("NOME"), QStringLiteral("X")), db::DbError);

    ds->fecha();
    ds->setParametro(QStringLiteral("PRONT"), QStringLiteral("P2"));
    int postagens = 0;
    // The handler counts its calls and refuses an empty NOME by throwing. posta lets the exception
    // out and stays in editing state.
    ds->OnBeforePost = [&](ClientDataset& d) {
        ++postagens;
        if (d.texto(QStringLiteral("NOME")).isEmpty())
            throw db::DbError(QStringLiteral("nome vazio"));
    };
    ds->abre();
    ds->edita();
    ds->setValue(QStringLiteral("NOME"), QString());
    EXPECT_THROW(ds->posta(), db::DbError);
    EXPECT_EQ(ds->estado(), ClientDataset::Estado::Edicao); // refused: still editing
    ds->cancela();
    EXPECT_EQ(ds->texto(QStringLiteral("NOME")), QStringLiteral("BRUNO"));
    EXPECT_FALSE(ds->temAlteracoes());
    // Only one call: cancela does not go through OnBeforePost.
    EXPECT_EQ(postagens, 1);
}

TEST_F(ClientDatasetTest, LocalOrderSurvivesReopenAndFollowsPostedRows)
{
    auto ds = pacientes(conexao());
    // true marks a descending field, so the KAV "7" rows come before P1's NULL KAV, and the two
    // "7" rows fall back to NOME ascending.
    ds->setOrdem({{QStringLiteral("KAV"), true}, {QStringLiteral("NOME"), false}});
    ds->abre();
    const auto nomes = [&] {
        QStringList l;
        for (int i = 0; i < ds->recordCount(); ++i)
            l.append(ds->value(i, ds->indiceCampo(QStringLiteral("NOME"))).toString());
        return l;
    };
    EXPECT_EQ(nomes(), (QStringList{"BRUNO", "CARLA", "ANA"})); // KAV desc (NULL last), NOME asc
    // Closing and reopening keeps the local order set earlier.
    ds->fecha();
    ds->abre();
    EXPECT_EQ(nomes(), (QStringList{"BRUNO", "CARLA", "ANA"}));

    // The posted ALICE, with KAV "7", sorts first among the "7" rows by NOME.
    ds->insere();
    ds->setValue(QStringLiteral("NOME"), QStringLiteral("ALICE"));
    ds->setValue(QStringLiteral("KAV"), QStringLiteral("7"));
    ds->posta();
    EXPECT_EQ(nomes(), (QStringList{"ALICE", "BRUNO", "CARLA", "ANA"}));
    EXPECT_EQ(ds->linhaAtual(), 0); // the current row moved with its record
    EXPECT_EQ(ds->texto(QStringLiteral("NOME")), QStringLiteral("ALICE"));
}

TEST_F(ClientDatasetTest, LocateAndParameters)
{
    auto ds = pacientes(conexao());
    ds->abre();
    // Locate compares case-sensitively unless SemCaixa is passed.
    EXPECT_FALSE(ds->localiza({QStringLiteral("NOME")}, {QStringLiteral("carla")}));
    EXPECT_TRUE(
        ds->localiza({QStringLiteral("NOME")}, {QStringLiteral("carla")}, ClientDataset::SemCaixa));
    EXPECT_EQ(ds->texto(QStringLiteral("PRONT")), QStringLiteral("P3"));
    // Several fields are matched together, here a text value and a QDate against the stored birth
    // date.
    EXPECT_TRUE(ds->localiza({QStringLiteral("PRONT"), QStringLiteral("DT_NASC")},
                             {QStringLiteral("P1"), QDate(2000, 1, 2)}));
    EXPECT_EQ(ds->texto(QStringLiteral("NOME")), QStringLiteral("ANA"));

    // Replacing the statement keeps what is known of parameters it still uses.
    ds->setSql(QStringLiteral("select * from DORV200 where PRONT like :PRONT and NOME like :NOME"));
    ASSERT_EQ(ds->parametros().size(), 2);
    EXPECT_EQ(ds->parametros()[0].tamanho, 12);
    EXPECT_EQ(ds->parametros()[1].tamanho, 0);

    ClientDataset mes(QStringLiteral("mes"), conexao());
    mes.setSql(QStringLiteral("select * from DORV300 where extract(month from dt_sai) = :m"));
    mes.declaraParametro(QStringLiteral("m"), ClientDataset::TipoParametro::Inteiro);
    // A text that is not an integer, given for an Inteiro parameter, makes abre throw and leaves
    // the dataset inactive; "05" then opens it.
    mes.setParametro(QStringLiteral("m"), QStringLiteral("ab"));
    EXPECT_THROW(mes.abre(), db::DbError);
    EXPECT_FALSE(mes.ativo());
    mes.setParametro(QStringLiteral("m"), QStringLiteral("05"));
    EXPECT_NO_THROW(mes.abre());
}

} // namespace
