/*
 * Brings an existing Firebird database up to the schema the program expects, one numbered step
 * after another. Each step asks the system tables whether its change is still needed, so a
 * repeated call leaves done work alone. Passos wraps the connection with row counting, existence
 * tests and statement execution. Steps wrapped in Passos::protegido swallow a DbError and let the
 * next step run. Steps 7 and 8 show a message and return false, and the other unwrapped steps let
 * a DbError leave the function.
 */
#include "db/AtualizaEsquema.h"

#include "db/Conexao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "base/UserInteraction.h"

#include <QStringList>

#include <functional>

namespace db {

namespace {

// Counts the rows of TB_A_CONSOLIDADO for each procedure, competence, source and operator; a TOTAL
// above 1 means that key appears in more than one row.
const QString VW_DUPLICADOS_CONSOLIDADOS =
    QStringList{
        QStringLiteral("CREATE VIEW VW_DUPLICADOS_CONSOLIDADOS (TOTAL, PROCEDIMENTO, COMPETENCIA, "
                       "FONTE, OPERADORA) AS "),
        QStringLiteral("SELECT COUNT(*) AS TOTAL, CO_PROCEDIMENTO, DT_COMPETENCIA, FONTE_REMU, "
                       "REG_OPS FROM TB_A_CONSOLIDADO "),
        QStringLiteral("GROUP BY CO_PROCEDIMENTO, DT_COMPETENCIA, FONTE_REMU, REG_OPS "),
    }
        .join(QLatin1Char('\n'));

// Days of each closed stay, discharge minus admission: admitted on the 3rd and out on the 10th
// gives 7. Rows without dt_sai are left out.
const QString VW_DIAS_INTERNADO1 =
    QStringList{
        QStringLiteral("CREATE VIEW VW_DIAS_INTERNADO1 (DIAS, COMPT, MODALIDADE) AS "),
        QStringLiteral(
            "select (cast(dt_sai - dt_int as integer)) as DIAS, DORV300.COMPT AS COMPT, "),
        QStringLiteral(
            "DORV300.CO_MODALIDADE AS MODALIDADE from dorv300 where dt_sai is not null "),
    }
        .join(QLatin1Char('\n'));

// Reads VW_DIAS_INTERNADO1, so it can only be created after that view exists.
const QString VW_TOTAL_DIAS =
    QStringList{
        QStringLiteral("CREATE VIEW VW_TOTAL_DIAS (TDIAS, COMPT, MODALIDADE) AS "),
        QStringLiteral(
            "select SUM(D.DIAS) as TDIAS, D.COMPT AS COMPT, D.MODALIDADE AS MODALIDADE "),
        QStringLiteral("from VW_DIAS_INTERNADO1 D GROUP BY D.COMPT, D.MODALIDADE "),
    }
        .join(QLatin1Char('\n'));

const QString VW_TOTAL_CONSOLIDADO =
    QStringList{
        QStringLiteral("CREATE VIEW VW_TOTAL_CONSOLIDADO (QUANT, COMPT) AS "),
        QStringLiteral(
            "select SUM(CAST(NU_QUANTIDADE AS INTEGER)) AS QUANT, DT_COMPETENCIA AS COMPT"),
        QStringLiteral("FROM TB_A_CONSOLIDADO GROUP BY DT_COMPETENCIA"),
    }
        .join(QLatin1Char('\n'));

const QString VW_TOTAL_MODALIDADE =
    QStringList{
        QStringLiteral("CREATE VIEW VW_TOTAL_MODALIDADE (QUANT, COMPT, MODALIDADE) AS "),
        QStringLiteral("select sum(cast(DORV300.NU_QUANTIDADE as integer)) as QUANT, DORV300.COMPT "
                       "AS COMPT, DORV300.CO_MODALIDADE AS MODALIDADE"),
        QStringLiteral(" from dorv300 GROUP BY COMPT, CO_MODALIDADE"),
    }
        .join(QLatin1Char('\n'));

// Created by step 7, together with the changes that step makes.
const QString TB_PROJ_SAUDE =
    QStringList{
        QStringLiteral("create table TB_PROJ_SAUDE (nu_treg varchar(7) not null, "),
        QStringLiteral("co_regra varchar(4) not null, cmpt_inicial varchar(6) not null, "),
        QStringLiteral("cmpt_final varchar(6) not null )"),
    }
        .join(QLatin1Char('\n'));

const QString TB_REMESSA_ESTATISTICA =
    QStringList{
        QStringLiteral("create table TB_REMESSA_ESTATISTICA ( nu_remessa varchar(13) not null, "),
        QStringLiteral(
            "dt_chegada_remessa TIMESTAMP not null, dt_competencia varchar(6) not null, "),
        QStringLiteral("QT_AT_AMB varchar(10) not null, QT_AT_INT varchar(10) not null, "),
        QStringLiteral("QT_AT_CON varchar(12) not null, QT_TOT_AT varchar(15) not null, "
                       "QT_REG_LIDOS varchar(12) not null, "),
        QStringLiteral("QT_REG_INSERIDOS varchar(12) not null, TP_REMESSA varchar(1) not null)"),
    }
        .join(QLatin1Char('\n'));

// The code and the description go inside the quotes unchanged; only the constant pairs in this
// file reach it.
QString insereFonte(const QString& codigo, const QString& descricao)
{
    return QStringLiteral("insert into DORV600(COD_FONTE, DESC_FONTE)\nVALUES('%1','%2')")
        .arg(codigo, descricao);
}

// Gives one row when the column exists in the table or view and none otherwise; views are listed
// here too, which is how steps 9 to 14 test them.
QString testeColuna(const QString& coluna, const QString& tabela)
{
    return QStringLiteral("select * from RDB$RELATION_FIELDS where RDB$FIELD_name = '%1' and "
                          "RDB$RELATION_NAME = '%2'")
        .arg(coluna, tabela);
}

// Matches views as well as tables, as step 7 uses it for VW_DUPLICADOS_CONSOLIDADOS.
QString testeTabela(const QString& tabela)
{
    return QStringLiteral("SELECT 1 result FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
        .arg(tabela);
}

QString testeChavePrimaria(const QString& tabela)
{
    return QStringLiteral("SELECT RDB$RELATION_NAME AS TABELA,RDB$CONSTRAINT_NAME AS PK FROM "
                          "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                          "AND RDB$RELATION_NAME = '%1'")
        .arg(tabela);
}

class Passos
{
public:
    Passos(Conexao& conexao)
        : m_conexao(conexao)
    {}

    int linhas(const QString& sql)
    {
        Query q(m_conexao, sql);
        q.exec();
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }

    bool existe(const QString& sql) { return linhas(sql) > 0; }

    // The statement a view was created with, after its "AS".
    QString fonteVisao(const QString& visao)
    {
        Query q(m_conexao, QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where "
                                          "RDB$RELATION_NAME = :VISAO"));
        q.bind(QStringLiteral("VISAO"), visao);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    void executa(const QString& sql)
    {
        Query q(m_conexao, sql);
        q.exec();
    }

    // A guarded step: a failure ends the step silently and the next one runs. An
    // existing column or a view that cannot be built is not the user's problem here.
    static void protegido(const std::function<void()>& passo)
    {
        try {
            passo();
        } catch (const DbError&) {
            return;
        }
    }

    // Drops the table's primary key when it has one, and changes nothing when it has none. The
    // name is trimmed because Firebird's system name columns are padded with blanks, and the query
    // is closed before the ALTER runs on the same connection.
    void removeChavePrimaria(const QString& tabela)
    {
        Query q(m_conexao, testeChavePrimaria(tabela));
        q.exec();
        if (!q.next())
            return;
        const QString pk = q.value(QStringLiteral("PK")).toString().trimmed();
        q.close();
        executa(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT ").arg(tabela) + pk);
    }

private:
    Conexao& m_conexao;
};

} // namespace

bool atualizaEsquema(Conexao& conexao, UserInteraction& user)
{
    Passos p(conexao);

    // 3
    Passos::protegido([&] {
        // Step 3 adds NU_VONN to DORV300 once.
        if (!p.existe(testeColuna(QStringLiteral("NU_VONN"), QStringLiteral("DORV300"))))
            p.executa(QStringLiteral("ALTER TABLE DORV300 ADD NU_VONN VARCHAR(20);"));
    });
    // 4, 5
    p.removeChavePrimaria(QStringLiteral("DORV300"));
    // Steps 4 and 5 are not guarded: once the keys are gone they do nothing, but a failing drop
    // leaves this function with a DbError.
    p.removeChavePrimaria(QStringLiteral("TB_A_CONSOLIDADO"));
    // 6
    Passos::protegido([&] {
        // REG_OPS is added in the same step, and only when FONTE_REMU is missing.
        if (!p.existe(
                testeColuna(QStringLiteral("FONTE_REMU"), QStringLiteral("TB_A_CONSOLIDADO")))) {
            p.executa(QStringLiteral("ALTER TABLE TB_A_CONSOLIDADO ADD FONTE_REMU VARCHAR(2);"));
            p.executa(QStringLiteral("ALTER TABLE TB_A_CONSOLIDADO ADD REG_OPS VARCHAR(6);"));
        }
    });
    // 7
    if (!p.existe(testeTabela(QStringLiteral("TB_PROJ_SAUDE")))) {
        try {
            p.executa(
                QStringLiteral("ALTER TABLE DORV300 ALTER COLUMN FONTE_REMU TYPE varchar(2)"));
            // VW_DUPLICADOS_CONSOLIDADOS reads FONTE_REMU of TB_A_CONSOLIDADO, so it is dropped
            // before that column's type changes and created again right after.
            if (p.linhas(testeTabela(QStringLiteral("VW_DUPLICADOS_CONSOLIDADOS"))) == 1)
                p.executa(QStringLiteral("DROP VIEW VW_DUPLICADOS_CONSOLIDADOS"));
            p.executa(QStringLiteral(
                "ALTER TABLE TB_A_CONSOLIDADO ALTER COLUMN FONTE_REMU TYPE varchar(2)"));
            p.executa(VW_DUPLICADOS_CONSOLIDADOS);
            p.executa(TB_PROJ_SAUDE);
            p.executa(insereFonte(QStringLiteral("10"), QStringLiteral("VALMERA")));
            p.executa(insereFonte(QStringLiteral("11"), QStringLiteral("TESSAL")));
        } catch (const DbError&) {
            user.information(QStringLiteral("Erro na criação da TB_PROJ_SAUDE"));
            // Any failure in step 7 ends the update with false and skips every later step.
            return false;
        }
    }
    // 8
    if (!p.existe(testeTabela(QStringLiteral("TB_REMESSA_ESTATISTICA")))) {
        try {
            p.executa(TB_REMESSA_ESTATISTICA);
        } catch (const DbError&) {
            user.information(QStringLiteral("Erro na criação da tabela de remessa estatistica"));
            return false;
        }
    }
    // 9.1
    Passos::protegido([&] {
        // Step 9.1: an old VW_DIAS_INTERNADO with a DIAS column is replaced by VW_DIAS_INTERNADO1,
        // and VW_TOTAL_DIAS is dropped and rebuilt on it, created in that order because it selects
        // from VW_DIAS_INTERNADO1.
        if (p.linhas(testeColuna(QStringLiteral("DIAS"), QStringLiteral("VW_DIAS_INTERNADO")))
            == 1) {
            p.executa(QStringLiteral("DROP VIEW VW_DIAS_INTERNADO"));
            p.executa(QStringLiteral("DROP VIEW VW_TOTAL_DIAS"));
            p.executa(VW_DIAS_INTERNADO1);
            p.executa(VW_TOTAL_DIAS);
        }
    });
    // 9.2
    Passos::protegido([&] {
        // Creates VW_DIAS_INTERNADO1 when 9.1 did not, as on a database that never had the old
        // view.
        if (!p.existe(testeColuna(QStringLiteral("DIAS"), QStringLiteral("VW_DIAS_INTERNADO1"))))
            p.executa(VW_DIAS_INTERNADO1);
    });
    // 10
    Passos::protegido([&] {
        // Steps 10 to 12 create each view only when a known column of it is missing; an existing
        // view is not rebuilt by them.
        if (!p.existe(testeColuna(QStringLiteral("PROCEDIMENTO"),
                                  QStringLiteral("VW_DUPLICADOS_CONSOLIDADOS"))))
            p.executa(VW_DUPLICADOS_CONSOLIDADOS);
    });
    // 11
    Passos::protegido([&] {
        if (!p.existe(testeColuna(QStringLiteral("TDIAS"), QStringLiteral("VW_TOTAL_DIAS"))))
            p.executa(VW_TOTAL_DIAS);
    });
    // 12
    Passos::protegido([&] {
        if (!p.existe(testeColuna(QStringLiteral("COMPT"), QStringLiteral("VW_TOTAL_CONSOLIDADO"))))
            p.executa(VW_TOTAL_CONSOLIDADO);
    });
    // 13
    if (!p.existe(QStringLiteral("select DESC_FONTE from DORV600 where DESC_FONTE = 'KORDAN'")))
        p.executa(insereFonte(QStringLiteral("12"), QStringLiteral("KORDAN")));
    // 14
    Passos::protegido([&] {
        // Step 14 compares the stored source with the field of VW_TOTAL_MODALIDADE after its first
        // " AS ", both with whitespace simplified, and leaves the view alone when they match.
        if (p.existe(testeColuna(QStringLiteral("COMPT"), QStringLiteral("VW_TOTAL_MODALIDADE")))) {
            // Built again only when it differs: a metadata change at every start would leave
            // the system tables' indexes in need of repair whenever a program is killed
            // while starting.
            if (p.fonteVisao(QStringLiteral("VW_TOTAL_MODALIDADE")).simplified()
                == VW_TOTAL_MODALIDADE.section(QStringLiteral(" AS "), 1).simplified())
                return;
            // Firebird refuses to create a view whose name already exists, so the view is dropped
            // first; a missing view goes straight to the creation below.
            p.executa(QStringLiteral("DROP VIEW VW_TOTAL_MODALIDADE"));
        }
        p.executa(VW_TOTAL_MODALIDADE);
    });
    // The consolidated key: an import searches and replaces every consolidated line by it,
    // which without an index reads the whole competence for each line.
    Passos::protegido([&] {
        // The index has a fixed name so that this test finds it on later starts; it covers the
        // three columns the import looks up by.
        if (!p.existe(QStringLiteral("select * from RDB$INDICES where RDB$INDEX_NAME = "
                                     "'IX_CONSOLIDADO_CHAVE'")))
            p.executa(QStringLiteral("CREATE INDEX IX_CONSOLIDADO_CHAVE ON TB_A_CONSOLIDADO "
                                     "(CO_PROCEDIMENTO, DT_COMPETENCIA, FONTE_REMU)"));
    });
    // True even when guarded steps failed; only steps 7 and 8 return false.
    return true;
}

} // namespace db
