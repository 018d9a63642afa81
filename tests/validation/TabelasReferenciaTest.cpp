/*
 * Checks the in-memory reference indexes against the database they are read from. One test loads
 * rows with awkward keys: trailing, leading and inner blanks, case differences, empty values,
 * tabs, non-ASCII text and NULL. It then requires every answer from the index to match a SQL count
 * over the same value. The other test counts the SELECTs that TValidaCampos issues, showing that a
 * run reads each table once and keeps that snapshot until the run ends.
 */
#include "validation/CodigoFalha.h"
#include "validation/TValidaCampos.h"
#include "validation/TabelasReferencia.h"

#include "db/Query.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <gtest/gtest.h>

namespace {

class TabelasNoBanco : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
    }

    // Binds the values by position, in list order, and then runs the statement.
    void insere(const char* sql, std::initializer_list<QVariant> valores)
    {
        db::Query q(conexao(), t(sql));
        int i = 0;
        for (const QVariant& v : valores)
            q.bind(i++, v);
        q.exec();
    }

    // Runs a count query and returns its single value; this count is the answer each index lookup
    // is checked against.
    qint64 conta(const char* sql, std::initializer_list<QVariant> valores)
    {
        db::Query q(conexao(), t(sql));
        int i = 0;
        for (const QVariant& v : valores)
            q.bind(i++, v);
        return q.escalar().toLongLong();
    }
};

// The database is the oracle: every value the index answers is answered as the database
// answers the rules' statements, equality (trailing blanks, case, other blanks) and the
// order the discharge reasons' last competence is compared by.
TEST_F(TabelasNoBanco, OIndiceComparaComoOBanco)
{
    // A default QVariant, inserted as SQL NULL.
    const QVariant nulo;
    for (const QVariant& v :
         {QVariant(t("355030")), QVariant(t("12345 ")), QVariant(t(" 777")), QVariant(t("abc")),
          QVariant(t("")), QVariant(t("ab\tc")), QVariant(t("Ç1")), nulo})
        insere("insert into DORV400 (MN_IBGE) values (:m)", {v});
    for (const auto& [alta, fim] :
         {std::pair{"70", QVariant(t("201212"))}, std::pair{"70", QVariant(t("20121"))},
          std::pair{"71", QVariant(t("2012 1"))}, std::pair{"72", QVariant(t("É"))},
          std::pair{"73", nulo}, std::pair{"74", QVariant(t("20\t"))},
          std::pair{"75", QVariant(t(""))}, std::pair{"76", QVariant(t("~"))},
          std::pair{"77", QVariant(t("20 \t"))}})
        insere("insert into DORV700 (COD_ALTA, DT_CMPT_FIM) values (:a, :f)", {t(alta), fim});

    // The tables are read with no transaction in the context.
    TabelasReferencia tabelas(db::Contexto{&conexao(), nullptr});
    const IndiceReferencia& municipios = tabelas.indice(TabelasReferencia::Municipios);
    const QString chaves[] = {t("355030"), t("355030 "), t("355030  "), t("12345"),
                              t("12345 "), t("777"),     t(" 777"),     t("ABC"),
                              t("abc"),    t("abc "),    t(""),         t("   "),
                              t("ab"),     t("3550301"), t("35503"),    t("ab c")};
    for (const QString& chave : chaves) {
        // Only keys the index can hold in memory are compared, and this is asserted first so a bad
        // probe stops the test.
        ASSERT_TRUE(ChaveEmMemoria(chave)) << chave.toStdString();
        EXPECT_EQ(municipios.contem(chave),
                  conta("select count(*) from DORV400 where MN_IBGE = :m", {chave}) > 0)
            << '[' << chave.toStdString() << ']';
    }
    // These two stored values fail that check, so they are never used as probes.
    EXPECT_FALSE(ChaveEmMemoria(t("Ç1")));
    EXPECT_FALSE(ChaveEmMemoria(t("ab\tc")));

    const IndiceReferencia& motivos = tabelas.indice(TabelasReferencia::MotivosAlta);
    const QString meses[] = {t("201212"), t("201211"),  t("201213"), t("20121"), t("20121 "),
                             t("2012"),   t("2012 1"),  t("2012 0"), t("20"),    t("20 "),
                             t(""),       t("2012121"), t("!"),      t("~"),     t("~ ")};
    // Code "78" has no rows, so the index returns nothing and the expected count is zero.
    for (const char* alta : {"70", "71", "72", "73", "74", "75", "76", "77", "78"}) {
        for (const QString& mes : meses) {
            bool vigente = false;
            // A row counts as current when its end competence is not NULL and, compared as the
            // database compares, is not before the month.
            for (const IndiceReferencia::Linha& l : motivos.linhas(t(alta)))
                vigente =
                    vigente
                    || (!l.first().isNull() && ComparaComoBanco(l.first().toString(), mes) >= 0);
            EXPECT_EQ(vigente, conta("select count(*) from DORV700 where COD_ALTA = :a and "
                                     "DT_CMPT_FIM >= :f",
                                     {t(alta), mes})
                                   > 0)
                << alta << " [" << mes.toStdString() << ']';
        }
    }
}

// A run reads each table once, whatever the number of questions, and keeps what it read
// until it ends: a table changed meanwhile is seen by the next run only.
TEST_F(TabelasNoBanco, UmaCorridaLeCadaTabelaUmaVez)
{
    executa(t("insert into DORV400 (MN_IBGE) values ('355030')"));
    executa(t("insert into DKPL050 (CODIGO, SEXO, ERPS) values ('0411010034', 'F', 'S')"));
    TValidaCampos v(conexao());
    // One round asks seven questions: four municipalities, with a repeat, and three procedures,
    // also with a repeat.
    auto pergunta = [&] {
        for (const char* munic : {"355030", "999999", "355030", "1"}) {
            v.CodigoMunic = t(munic);
            v.ValidaCodigoMunic(MODO_ORV01);
        }
        for (const char* proc : {"0411010034", "0411010034", "9999999999"}) {
            v.Proc = t(proc);
            v.ValidaProc(t("M"), MODO_ORV01);
        }
    };

    db::ContagemSql antes = db::contagemSql();
    pergunta();
    // With no run open, each of the seven questions issues its own SELECT, repeats included.
    EXPECT_EQ((db::contagemSql() - antes).selects, 7); // outside a run: one per question

    ASSERT_TRUE(v.IniciaCorrida());
    EXPECT_FALSE(v.IniciaCorrida()); // already open
    antes = db::contagemSql();
    pergunta();
    pergunta();
    // Fourteen questions across two rounds cost two SELECTs, one per table.
    EXPECT_EQ((db::contagemSql() - antes).selects, 2);

    executa(t("insert into DORV400 (MN_IBGE) values ('999999')"));
    v.CodigoMunic = t("999999");
    v.ValidaCodigoMunic(MODO_ORV01);
    // The snapshot was taken before the insert, so 999999 is still unknown and gives 04.
    EXPECT_EQ(codigo(v), "04"); // read before the change
    v.EncerraCorrida();
    {
        // The guard opens a run for this scope and closes it on exit. The new run reads the table
        // again and now finds 999999.
        CorridaValidacao corrida(v);
        EXPECT_TRUE(v.EmCorrida());
        v.ValidaCodigoMunic(MODO_ORV01);
        EXPECT_EQ(codigo(v), "");
    }
    EXPECT_FALSE(v.EmCorrida());
}

} // namespace
