/*
 * Tests the loaders that replace reference tables from official text files: procedures with their
 * instruments, modalities and ICD-10 links, ICD-10 codes, operators, discharge reasons,
 * municipalities and adhesion terms. Each test writes small fixed-width or semicolon files into a
 * folder beside a newly created database, runs one refdata::Atualiza function, and reads the rows
 * back with linhas or conta. Failure cases first plant sentinel rows and then check that a bad
 * file, a row refused by a trigger or a cancellation leaves those rows as they were. A final test
 * loads a real release, when one is present, and compares its counts with counts made
 * independently by contaRelease.
 */
#include "db/Query.h"
#include "refdata/ArquivosOficiais.h"
#include "refdata/AtualizaTabelas.h"
#include "remittance/ArquivoTexto.h"
#include "shell/Corrida.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"
#include "validation/MensagemErro.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

using refdata::ResultadoAtualizacao;

// A tb_procedimento.txt line: code, name, complexity, sex, three quantities, ages, the rest.
QString procedimento(const QString& codigo, const QString& nome, const QString& sexo = t("I"),
                     const QString& idadeMin = t("0000"), const QString& idadeMax = t("1571"))
{
    // Code, name, complexity and sex take 262 characters. The quantities add 12 more, and the two
    // ages end at column 282, the minimum length that the loader's error message demands.
    // leftJustified pads but does not cut, so a name longer than 250 characters would shift every
    // later field.
    return codigo + nome.leftJustified(250) + t("1") + sexo + t("000100000000") + idadeMin
           + idadeMax + t("000000000000000000000000000000000000000000000000202608");
}

class AtualizaTabelasTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
    }

    // The files of a test live in a folder of their own, beside the database.
    QString release() const { return QDir(pasta()).filePath(t("arquivos")); }
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        // The folder is created on first use. The full path is returned so it can be passed
        // straight to a loader.
        QDir().mkpath(release());
        const QString caminho = QDir(release()).filePath(nome);
        remittance::GravaLinhas(caminho, linhas);
        return caminho;
    }

    // Turns each result row into one string with its columns joined by '|', so a whole table can
    // be compared with a QStringList in a single expectation. Row order comes only from the
    // query's order by.
    QStringList linhas(const QString& sql)
    {
        db::Query q(conexao(), sql);
        q.exec();
        QStringList saida;
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.columnCount(); ++i)
                campos << q.value(i).toString();
            saida << campos.join(u'|');
        }
        return saida;
    }
    int conta(const char* tabela)
    {
        // The table name is pasted into the SQL text, so only the fixed names written in these
        // tests may be passed.
        return escalar(t("select count(*) from ") + t(tabela)).toInt();
    }

    // The five files of a small release in the test folder; `troca` replaces one of them.
    void releasePequena(const std::map<QString, QStringList>& troca = {})
    {
        // The procedure file mixes kept and dropped groups. It includes an 83-character name, a
        // lower-case sex with other ages, an accented name with spaces around it, and a blank line
        // before the 0501 code. The relation files have a code with two instruments, a code whose
        // only instrument is 04, and a blank ICD-10 line, so each rule checked below has a row
        // that shows it.
        std::map<QString, QStringList> arquivos{
            {t("tb_procedimento.txt"),
             {
                 procedimento(t("0101010010"), t("atividade educativa em grupo")),
                 procedimento(t("0102010013"), t("GRUPO 01 FORA DE 0101")),
                 procedimento(t("0201010038"), QString(80, u'X') + t("FIM"), t("f"), t("0144"),
                              t("9999")),
                 procedimento(t("0301010013"), t("SO INSTRUMENTO 04")),
                 procedimento(t("0601010011"), t("GRUPO 06")),
                 procedimento(t("0701010010"), t("ORTESE 0701")),
                 procedimento(t("0702010015"), t("ORTESE 0702")),
                 procedimento(t("0801010012"), t("GRUPO 08")),
                 procedimento(t("0401010015"), t("  cirurgia com cedilha ção  ")),
                 QString(),
                 procedimento(t("0501010017"), t("DEPOIS DA LINHA VAZIA")),
             }},
            {t("tb_procedimento_nrps.txt"),
             {t("0299999998") + t("diagnostico nao constante").leftJustified(250),
              t("0699999995") + t("GRUPO 06 FORA").leftJustified(250)}},
            {t("rl_procedimento_registro.txt"),
             {t("010101001001202608"), t("010201001301202608"), t("020101003802202608"),
              t("020101003804202608"), t("030101001304202608"), t("060101001101202608"),
              t("070101001006202608"), t("070201001503202608"), t("080101001202202608"),
              t("040101001503202608"), t("050101001701202608")}},
            {t("rl_procedimento_modalidade.txt"),
             {t("010101001001202608"), t("010201001301202608"), t("020101003802202608"),
              t("060101001101202608"), t("040101001502202608")}},
            {t("rl_procedimento_cid.txt"),
             {t("0201010038c73 S202608"), t("0601010011A000N202608"), t("0401010015J189S202608"),
              t("  "), t("0101010010Z000S202608")}},
        };
        // Replacements are applied before anything is written, so a case changes one file and
        // keeps the other four.
        for (const auto& [nome, conteudo] : troca)
            arquivos[nome] = conteudo;
        // All five files are written again on every call. A test that deletes the folder first
        // gets exactly these files and nothing left over.
        for (const auto& [nome, conteudo] : arquivos)
            arquivo(nome, conteudo);
    }

    ResultadoAtualizacao procedimentos()
    {
        // Runs the procedure update on the test folder, reporting to the fixture's scripted user.
        return refdata::AtualizaProcedimentos(conexao(), user, release());
    }

    // Rows that must survive a failed update.
    void sentinelas()
    {
        // One row in each of the four tables that the procedure update replaces, with a code that
        // appears in no file. If the row is still there and alone after a failed update, none of
        // that update's deletes or inserts were kept.
        executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0000000001', "
                  "'ANTIGO', 'I', 'S')"));
        executa(t("insert into TB_REGISTRO values ('0000000001', '01')"));
        executa(t("insert into TB_MODALIDADE values ('0000000001', '01')"));
        executa(t("insert into TB_RL_CID values ('0000000001', 'A00')"));
    }
    void esperaSentinelas()
    {
        EXPECT_EQ(linhas(t("select CODIGO, DESCR from DKPL050")),
                  QStringList{t("0000000001|ANTIGO")});
        for (const char* tabela : {"TB_REGISTRO", "TB_MODALIDADE", "TB_RL_CID"})
            EXPECT_EQ(conta(tabela), 1) << tabela;
    }
    QString ultimaMensagem() const
    {
        // Returns an empty string when no message was shown, so a check reports a readable value
        // and never reads past the list.
        return user.mensagens.isEmpty() ? QString() : user.mensagens.last().texto;
    }
};

TEST_F(AtualizaTabelasTest, ProcedureReleaseKeepsTheGroupsInstrumentsAndNameRules)
{
    releasePequena();
    const ResultadoAtualizacao r = procedimentos();
    ASSERT_TRUE(r.atualizado) << ultimaMensagem().toStdString();
    // A successful run ends with the text MensagemErro gives for code 73.
    EXPECT_EQ(ultimaMensagem(), MensagemErro(t("73")));

    // Descriptions are stored with exactly 74 characters: the 83-character name is cut and shorter
    // names are padded with spaces.
    const QString longo = (QString(80, u'X') + t("FIM")).left(74);
    const QString pad = [](const char* s) {
        return t(s).leftJustified(74);
    }("ATIVIDADE EDUCATIVA EM GRUPO");
    // Five procedures remain. 0101 and 0701 are kept, while 0102, 0702, 06 and 08 are dropped.
    // 0301 has only instrument 04, and 0501 comes after the blank line. The sex f is stored as F.
    // The code from the file of procedures outside the table gets I, N and ages 0000 to 1331, and
    // that file's group-06 code is dropped.
    EXPECT_EQ(
        linhas(t("select CODIGO, DESCR, SEXO, ERPS, IDMIN, IDMAX from DKPL050 order by CODIGO")),
        (QStringList{
            t("0101010010|") + pad + t("|I|S|0000|1571"),
            t("0201010038|") + longo + t("|F|S|0144|9999"),
            t("0299999998|") + t("DIAGNOSTICO NAO CONSTANTE").leftJustified(74)
                + t("|I|N|0000|1331"),
            // A name is trimmed before it is padded; letters with accents are upper case too.
            t("0401010015|") + t("CIRURGIA COM CEDILHA ÇÃO").leftJustified(74)
                + t("|I|S|0000|1571"),
            t("0701010010|") + t("ORTESE 0701").leftJustified(74) + t("|I|S|0000|1571"),
        }));
    // Instruments 01, 02, 03 and 06 of the kept groups only.
    EXPECT_EQ(linhas(t("select CO_PROCEDIMENTO, CO_REGISTRO from TB_REGISTRO order by 1, 2")),
              (QStringList{t("0101010010|01"), t("0201010038|02"), t("0401010015|03"),
                           t("0501010017|01"), t("0701010010|06")}));
    // Modality rows follow the same group filter, so the 0102 and 0601 lines are dropped.
    EXPECT_EQ(linhas(t("select CO_PROCEDIMENTO, CO_MODALIDADE from TB_MODALIDADE order by 1")),
              (QStringList{t("0101010010|01"), t("0201010038|02"), t("0401010015|02")}));
    // The ICD-10 relation is loaded for every group, up to the blank line, trimmed, upper case.
    EXPECT_EQ(linhas(t("select CO_PROCEDIMENTO, CO_CID from TB_RL_CID order by 1")),
              (QStringList{t("0201010038|C73"), t("0401010015|J189"), t("0601010011|A000")}));
    // r.linhas reports the rows written to each table: the five procedures above, and three ICD-10
    // links, because the Z000 line comes after the blank line.
    EXPECT_EQ(r.linhas(t("DKPL050")), 5);
    EXPECT_EQ(r.linhas(t("TB_RL_CID")), 3);
}

TEST_F(AtualizaTabelasTest, AFileThatCannotBeUsedLeavesEveryTableAsItWas)
{
    sentinelas();
    struct Caso
    {
        const char* nome;
        std::map<QString, QStringList> troca;
        bool apaga;
        QString esperado;
    };
    // Each case breaks one file in a different way: a missing file, a procedure line cut to 270 of
    // the 282 characters the layout needs, and an 11-character instrument line. The message for
    // each starts with the file name and, where there is one, the line number.
    const Caso casos[] = {
        {"missing file", {}, true, t("Arquivo tb_procedimento_nrps.txt: não encontrado")},
        {"short procedure line",
         {{t("tb_procedimento.txt"),
           {procedimento(t("0101010010"), t("A")), procedimento(t("0201010038"), t("B")),
            procedimento(t("0301010013"), t("C")).left(270)}}},
         false,
         t("Arquivo tb_procedimento.txt, linha 3: a linha tem 270 caracteres; o leiaute exige "
           "ao menos 282")},
        {"short instrument line",
         {{t("rl_procedimento_registro.txt"), {t("010101001001202608"), t("01010100100")}}},
         false,
         t("Arquivo rl_procedimento_registro.txt, linha 2")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The folder is wiped so that a file deleted or replaced by an earlier case does not
        // linger.
        QDir(release()).removeRecursively();
        releasePequena(caso.troca);
        // The missing-file case deletes the file after the full release has been written.
        if (caso.apaga)
            QFile::remove(QDir(release()).filePath(t("tb_procedimento_nrps.txt")));
        user.mensagens.clear();
        const ResultadoAtualizacao r = procedimentos();
        EXPECT_FALSE(r.atualizado);
        // Exactly one error is shown: the update stops at the first problem and ends the message
        // by saying that no table changed.
        ASSERT_EQ(user.mensagens.size(), 1);
        EXPECT_EQ(user.mensagens[0].tipo, t("MostraErro"));
        EXPECT_TRUE(user.mensagens[0].texto.startsWith(caso.esperado))
            << user.mensagens[0].texto.toStdString();
        EXPECT_TRUE(user.mensagens[0].texto.endsWith(t("Nenhuma tabela foi alterada.")));
        esperaSentinelas();
    }
}

TEST_F(AtualizaTabelasTest, ARowRefusedMidLoadRollsTheWholeUpdateBack)
{
    sentinelas();
    releasePequena();
    // The database refuses one instrument row, after the procedures outside the table and
    // the deletions have already run.
    conexao().executaScript(t("create exception recusa 'recusado pelo teste';\n"));
    // 0401010015 is the tenth line of the instrument file, counting lines that the group and
    // instrument filters drop. By then other TB_REGISTRO rows have already been inserted, and
    // those are the rows the rollback must undo.
    executa(t("create trigger recusa_registro for TB_REGISTRO before insert as begin "
              "if (new.CO_PROCEDIMENTO = '0401010015') then exception recusa; end"));
    const ResultadoAtualizacao r = procedimentos();
    EXPECT_FALSE(r.atualizado);
    const QString m = ultimaMensagem();
    // After the text for code 72, the message names the file, the line number counted from 1 over
    // every line, and the table.
    EXPECT_TRUE(m.startsWith(MensagemErro(t("72"))
                             + t("\rArquivo rl_procedimento_registro.txt, "
                                 "linha 10 (tabela TB_REGISTRO):")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(t("recusado pelo teste")));
    esperaSentinelas();
}

// A port that asks to stop once the run has reported some progress.
class InteracaoQueCancela : public ScriptedInteraction
{
public:
    // The update receives this flag by address, so setting it from progress reaches the run while
    // it is still loading.
    refdata::Cancelamento cancelar{false};
    void progress(int done, int total) override
    {
        ScriptedInteraction::progress(done, total);
        // Only a report strictly between the start and the end sets the flag. A report of 0 or of
        // the total never cancels.
        if (done > 0 && done < total)
            cancelar = true;
    }
};

TEST_F(AtualizaTabelasTest, CancellingStopsTheRunAndGivesEverythingBack)
{
    executa(t("insert into DKPL150 (CID10, DESCR) values ('Z999', 'ANTIGO')"));
    QStringList cids;
    // Six hundred codes, A000 to A599, each followed by a description padded to 100 characters and
    // the two flag characters.
    for (int i = 0; i < 600; ++i)
        cids << QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0')) + t("DOENCA").leftJustified(100)
                    + t("0I");
    const QString caminho = arquivo(t("tb_cid.txt"), cids);
    InteracaoQueCancela porta;
    const ResultadoAtualizacao r = refdata::AtualizaCid(conexao(), porta, caminho, &porta.cancelar);
    EXPECT_FALSE(r.atualizado);
    EXPECT_TRUE(r.cancelado);
    // Even when cancelled, progress is driven up to its total; the scripted port treats that as
    // the progress window being closed.
    EXPECT_EQ(porta.ultimoProgresso, porta.totalProgresso) << "the progress window is closed";
    EXPECT_EQ(porta.mensagens.last().texto,
              t("Atualização cancelada. Nenhuma tabela foi alterada."));
    // Only the old row is there: none of the 600 new codes remain, and the deleted Z999 is back.
    EXPECT_EQ(linhas(t("select CID10, DESCR from DKPL150")), QStringList{t("Z999|ANTIGO")});
}

TEST_F(AtualizaTabelasTest, OperatorsAreCopiedAsReadAndBoundNotSpliced)
{
    // Fixed widths of 14, 19, 47 and 60 characters, so the company name starts at column 33.
    auto linha = [](const char* reg, const char* cnpj, const QString& razao, const char* fant) {
        return t(reg).leftJustified(14) + t(cnpj).leftJustified(19) + razao.leftJustified(47)
               + t(fant).leftJustified(60);
    };
    // Text that would end the insert and delete the table if it were pasted into SQL. It must
    // arrive in NO_RAZAO unchanged and padded like any other name.
    const QString injecao = t("X'); delete from DORV900; --");
    // The line of spaces ends the data, so the 999999 line is never loaded.
    const QString caminho = arquivo(
        t("operadoras.txt"), {linha("000515", "12345678000190", t("Saúde Ltda"), "Saude"),
                              linha("326305", "98765432000111", injecao, ""), t("    "),
                              linha("999999", "11111111000111", t("DEPOIS DA LINHA VAZIA"), "")});
    const ResultadoAtualizacao r = refdata::AtualizaOperadoras(conexao(), user, caminho);
    ASSERT_TRUE(r.atualizado) << ultimaMensagem().toStdString();
    // An empty trade name is stored as 60 spaces, and the accented company name is stored as read.
    EXPECT_EQ(linhas(t("select CO_OPERADO, NU_CNPJ, NO_RAZAO, NO_FANTASI from DORV900 order by 1")),
              (QStringList{t("000515|12345678000190|") + t("Saúde Ltda").leftJustified(47) + t("|")
                               + t("Saude").leftJustified(60),
                           t("326305|98765432000111|") + injecao.leftJustified(47) + t("|")
                               + QString(60, u' ')}));

    // A line without room for its company name is malformed.
    const QString curto = arquivo(t("curtas.txt"), {t("000515        12345678000190")});
    // The line ends at column 28, before the company name that starts at column 33.
    EXPECT_FALSE(refdata::AtualizaOperadoras(conexao(), user, curto).atualizado);
    EXPECT_TRUE(ultimaMensagem().startsWith(t("Arquivo curtas.txt, linha 1:")));
    // The refused file leaves the two rows of the earlier load in place.
    EXPECT_EQ(conta("DORV900"), 2);
}

TEST_F(AtualizaTabelasTest, IcdCodesAndDescriptionsFollowTheirValueRules)
{
    // The first line has the lower-case code a00 with a blank fourth character, a description with
    // spaces around it and an accent, lower-case flags, and extra characters after the flags. The
    // second line has an 80-character description, and B000 comes after an empty line.
    const QString caminho = arquivo(
        t("tb_cid.txt"), {t("a00 ") + t("  cólera ").leftJustified(100) + t("0i") + t("N0000"),
                          t("A000") + QString(80, u'b').leftJustified(100) + t("2f"), QString(),
                          t("B000") + t("DEPOIS").leftJustified(100) + t("0I")});
    ASSERT_TRUE(refdata::AtualizaCid(conexao(), user, caminho).atualizado);
    // Codes and flags are upper-cased, and descriptions are trimmed, upper-cased and cut to 50
    // characters. A00 keeps its trailing space, and B000 is not loaded.
    EXPECT_EQ(linhas(t("select CID10, DESCR, AGRAVO, RESTRSEXO from DKPL150 order by CID10")),
              (QStringList{t("A00 |CÓLERA|0|I"), t("A000|") + QString(50, u'B') + t("|2|F")}));
    EXPECT_TRUE(user.mensagens.isEmpty()) << "the ICD-10 update ends without a message";
}

TEST_F(AtualizaTabelasTest, AnUpdateWaitsForTheRunInProgress)
{
    const QString arquivoAlta =
        arquivo(t("alta.txt"), {t("11") + t("ALTA CURADO").leftJustified(70) + t("209912")});
    // Counted beforehand because the created database may already hold discharge reasons; the
    // refused call must leave the count unchanged.
    const int antes = escalar(t("select count(*) from DORV700")).toInt();
    {
        // While this Corrida exists the update is refused with a message. Once the block ends, the
        // same file loads.
        Corrida outra(t("Progresso da Exportação"));
        EXPECT_FALSE(refdata::AtualizaMotivosAlta(conexao(), user, arquivoAlta).atualizado);
        EXPECT_TRUE(ultimaMensagem().startsWith(t("Já existe um processamento em andamento")))
            << ultimaMensagem().toStdString();
    }
    EXPECT_EQ(escalar(t("select count(*) from DORV700")).toInt(), antes);
    EXPECT_TRUE(refdata::AtualizaMotivosAlta(conexao(), user, arquivoAlta).atualizado);
}

TEST_F(AtualizaTabelasTest, DischargeReasonsNeedANumericCompetence)
{
    // Each line has a 2-character code, a description padded to 70 characters and a 6-digit
    // competence.
    const QString bom =
        arquivo(t("alta.txt"), {t("11") + t("ALTA CURADO").leftJustified(70) + t("209912"),
                                t("41") + t("OBITO").leftJustified(70) + t("201009")});
    ASSERT_TRUE(refdata::AtualizaMotivosAlta(conexao(), user, bom).atualizado);
    EXPECT_EQ(linhas(t("select COD_ALTA, DESC_ALTA, DT_CMPT_FIM from DORV700 order by 1")),
              (QStringList{t("11|") + t("ALTA CURADO").leftJustified(70) + t("|209912"),
                           t("41|") + t("OBITO").leftJustified(70) + t("|201009")}));

    const QString ruim =
        arquivo(t("alta2.txt"), {t("12") + t("ALTA MELHORADO").leftJustified(70) + t("209912"),
                                 t("13") + t("X").leftJustified(70) + t("2099AB")});
    // The second line's competence contains letters, so the whole file is refused, its valid first
    // line included, and DORV700 keeps the two rows of the first load.
    EXPECT_FALSE(refdata::AtualizaMotivosAlta(conexao(), user, ruim).atualizado);
    EXPECT_TRUE(ultimaMensagem().startsWith(t("Arquivo alta2.txt, linha 2:")))
        << ultimaMensagem().toStdString();
    EXPECT_EQ(conta("DORV700"), 2);
}

TEST_F(AtualizaTabelasTest, MunicipalitiesSkipTheHeaderAndSplitAtTheFirstTwoSemicolons)
{
    // The first line is skipped as a header even though it looks like data. Only the first two
    // semicolons split a line, and the state stored is RJ even though ;extra follows it. The
    // 55-character name is cut to 50, and the empty last line adds nothing.
    const QString caminho =
        arquivo(t("municipios.csv"), {t("355030;NAO E DADO;SP"), t("355030;São Paulo;SP"),
                                      t("330455;Rio de Janeiro;RJ;extra"),
                                      t("520870;") + QString(55, u'G') + t(";GO"), QString()});
    ASSERT_TRUE(refdata::AtualizaMunicipios(conexao(), user, caminho).atualizado)
        << ultimaMensagem().toStdString();
    EXPECT_EQ(linhas(t("select MN_IBGE, MN_NOME, MN_UF from DORV400 order by 1")),
              (QStringList{t("330455|Rio de Janeiro|RJ"), t("355030|São Paulo|SP"),
                           t("520870|") + QString(50, u'G') + t("|GO")}));

    struct Caso
    {
        QString linha;
        QString motivo;
    };
    const Caso casos[] = {
        {t("35503012;Longo;SP"), t("o código \"35503012\" tem mais de 6 caracteres")},
        {t("355030 Sem separador SP"), t("são esperados três campos")},
    };
    for (const Caso& caso : casos) {
        const QString ruim =
            arquivo(t("ruim.csv"), {t("cabecalho"), t("110001;Alta;RO"), caso.linha});
        EXPECT_FALSE(refdata::AtualizaMunicipios(conexao(), user, ruim).atualizado);
        EXPECT_TRUE(ultimaMensagem().startsWith(t("Arquivo ruim.csv, linha 3: ") + caso.motivo))
            << ultimaMensagem().toStdString();
        EXPECT_EQ(conta("DORV400"), 3);
    }
}

TEST_F(AtualizaTabelasTest, AdhesionsNeedTheirFileNameAndNumericCompetences)
{
    // This earlier row is replaced by a successful load: afterwards only the two new rows are
    // present.
    executa(t("insert into TB_PROJ_SAUDE values ('7654321', '0914', '012012', '122099')"));
    // The first line, which is one character short of the data lines, is the header. Then come two
    // valid rows, a row with a blank establishment that ends the data, and a row after it that is
    // never read.
    const QStringList conteudo{t("1234567091401201312209"), t("12345670914012013122099"),
                               t("20000010915062015122030"), t("       0914012013122099"),
                               t("30000010914012013122099")};

    // Any other name is refused before the file is read.
    const QString outro = arquivo(t("adesao.txt"), conteudo);
    // The name check ignores case, since TermosAdesaoTreg.txt passes below, but adesao.txt is
    // refused and the message gives the expected name in upper case.
    EXPECT_FALSE(refdata::AtualizaAdesao(conexao(), user, outro).atualizado);
    EXPECT_EQ(user.mensagens.last(),
              (ScriptedInteraction::Mensagem{t("MostraErro"),
                                             t("Arquivo não encontrado TERMOSADESAOTREG.TXT")}));
    EXPECT_EQ(conta("TB_PROJ_SAUDE"), 1);

    // The header is skipped even when it looks like data; a blank establishment ends the data.
    const QString certo = arquivo(t("TermosAdesaoTreg.txt"), conteudo);
    ASSERT_TRUE(refdata::AtualizaAdesao(conexao(), user, certo).atualizado)
        << ultimaMensagem().toStdString();
    EXPECT_EQ(ultimaMensagem(), t("Importação de TREG adesão concluída com sucesso!"));
    EXPECT_EQ(linhas(t("select NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL from TB_PROJ_SAUDE "
                       "order by 1")),
              (QStringList{t("1234567|0914|012013|122099"), t("2000001|0915|062015|122030")}));

    // A subfolder lets the bad file carry exactly the expected name. Its first competence contains
    // a letter.
    QDir(release()).mkdir(t("ruim"));
    const QString ruim = QDir(release()).filePath(t("ruim/TERMOSADESAOTREG.TXT"));
    remittance::GravaLinhas(ruim, {t("cabecalho"), t("1234567091401X013122099")});
    EXPECT_FALSE(refdata::AtualizaAdesao(conexao(), user, ruim).atualizado);
    EXPECT_TRUE(ultimaMensagem().startsWith(t("Arquivo TERMOSADESAOTREG.TXT, linha 2:")))
        << ultimaMensagem().toStdString();
    // The refused file leaves the two rows of the previous load.
    EXPECT_EQ(conta("TB_PROJ_SAUDE"), 2);
}

TEST(ArquivosOficiaisTest, LinesEndAtAnyLineBreakAndDataAtTheFirstBlankKey)
{
    QTemporaryDir pasta;
    const QString caminho = QDir(pasta.path()).filePath(t("linhas.txt"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CR LF, LF and CR alone; cp1252 bytes (0xC7 is a C with cedilla, 0x96 an en dash).
    f.write("AB\r\nC\xc7\nD\x96\rE\r\n\r\nF\r\n");
    f.close();
    QStringList textos;
    QList<int> numeros;
    // Every line comes back with its number counted from 1, the empty line included, and the bytes
    // are decoded as cp1252.
    for (const refdata::Linha& l : refdata::LeArquivo(caminho)) {
        textos << l.texto;
        numeros << l.numero;
    }
    EXPECT_EQ(textos, (QStringList{t("AB"), t("CÇ"), t("D–"), t("E"), QString(), t("F")}));
    EXPECT_EQ(numeros, (QList<int>{1, 2, 3, 4, 5, 6}));

    QStringList dados;
    // The same lines read as data lose the header, and they stop at the empty line, so F is never
    // returned.
    for (const refdata::Linha& l : refdata::LinhasDeDados(refdata::LeArquivo(caminho), 1, 1))
        dados << l.texto;
    EXPECT_EQ(dados, (QStringList{t("CÇ"), t("D–"), t("E")})) << "header skipped, blank line ends";
}

// ------------------------------------------------------------- the real 2026-08 release

// Counts what the update must write, straight from the files' rules, without the loader.
struct Contagem
{
    // Expected row counts for DKPL050, TB_REGISTRO, TB_MODALIDADE and TB_RL_CID.
    int procedimentos = 0, registros = 0, modalidades = 0, cids = 0;
};

// Reads a file line by line without the loader: it drops a trailing CR and stops at the first line
// whose first fimDados characters are all spaces. A count built on it ends where the data ends.
std::vector<std::string> linhasDe(const std::string& caminho, std::size_t fimDados)
{
    std::ifstream f(caminho, std::ios::binary);
    std::vector<std::string> saida;
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        // substr on a shorter line returns only what is there. An empty line therefore gives an
        // empty key, find_first_not_of returns npos, and reading stops.
        if (l.substr(0, fimDados).find_first_not_of(' ') == std::string::npos)
            break;
        saida.push_back(l);
    }
    return saida;
}

bool grupo(const std::string& codigo)
{
    // rfind with position 0 is a prefix test. Groups 02 to 05 are kept whole, and of groups 01 and
    // 07 only 0101 and 0701 are kept. For example, 0102010013 and 0702010015 return false.
    for (const char* p : {"02", "03", "04", "05", "0101", "0701"})
        if (codigo.rfind(p, 0) == 0)
            return true;
    return false;
}

Contagem contaRelease(const std::string& pasta)
{
    Contagem c;
    std::set<std::string> comInstrumento;
    for (const std::string& l : linhasDe(pasta + "/rl_procedimento_registro.txt", 10)) {
        const std::string reg = l.substr(10, 2);
        // Only instruments 01, 02, 03 and 06 of kept groups count. Their codes are remembered,
        // because a procedure line counts only if its code has one of them. In the small release
        // this gives 5 rows.
        if (grupo(l.substr(0, 10)) && (reg == "01" || reg == "02" || reg == "03" || reg == "06")) {
            ++c.registros;
            comInstrumento.insert(l.substr(0, 10));
        }
    }
    for (const std::string& l : linhasDe(pasta + "/tb_procedimento.txt", 10))
        c.procedimentos += grupo(l.substr(0, 10)) && comInstrumento.count(l.substr(0, 10));
    // Lines of procedures outside the table need only a kept group.
    for (const std::string& l : linhasDe(pasta + "/tb_procedimento_nrps.txt", 10))
        c.procedimentos += grupo(l.substr(0, 10));
    for (const std::string& l : linhasDe(pasta + "/rl_procedimento_modalidade.txt", 10))
        c.modalidades += grupo(l.substr(0, 10));
    // ICD-10 links have no group filter and count every line up to the first blank two-character
    // start, as in the small release, where the 06 link is kept.
    c.cids = int(linhasDe(pasta + "/rl_procedimento_cid.txt", 2).size());
    return c;
}

TEST_F(AtualizaTabelasTest, TheRealReleaseLoadsTheRowsItsRulesGive)
{
    // The test is skipped when the release folder has no procedure file.
    const QDir origem(t(ORVA_REFDATA_DIR) + t("/procedures-2026-08"));
    if (!origem.exists(t("tb_procedimento.txt")))
        GTEST_SKIP() << "no procedure release in " << origem.path().toStdString();
    QDir().mkpath(release());
    for (const char* nome : {"tb_procedimento.txt", "rl_procedimento_registro.txt",
                             "rl_procedimento_modalidade.txt", "rl_procedimento_cid.txt"})
        ASSERT_TRUE(QFile::copy(origem.filePath(t(nome)), QDir(release()).filePath(t(nome))));
    // The release has no file of procedures outside the table: the catch-all codes.
    arquivo(t("tb_procedimento_nrps.txt"),
            {t("0299999998PROCEDIMENTOS DIAGNOSTICOS NAO CONSTANTES DA TABELA"),
             t("0399999990PROCEDIMENTOS CLINICOS NAO CONSTANTES DA TABELA"),
             t("0899999999FORA DOS GRUPOS CARREGADOS")});

    const Contagem esperado = contaRelease(release().toStdString());
    // A release this large must have been read, which guards against comparing two empty counts.
    ASSERT_GT(esperado.cids, 80000);
    const ResultadoAtualizacao r = procedimentos();
    ASSERT_TRUE(r.atualizado) << ultimaMensagem().toStdString();
    EXPECT_EQ(conta("DKPL050"), esperado.procedimentos);
    EXPECT_EQ(conta("TB_REGISTRO"), esperado.registros);
    EXPECT_EQ(conta("TB_MODALIDADE"), esperado.modalidades);
    EXPECT_EQ(conta("TB_RL_CID"), esperado.cids);
    // Every description is exactly 74 characters long, whether it was padded or cut.
    EXPECT_EQ(escalar(t("select count(*) from DKPL050 where char_length(DESCR) <> 74")).toInt(), 0);
    EXPECT_EQ(escalar(t("select count(*) from DKPL050 where ERPS = 'N'")).toInt(), 2);
    // Progress reached its total, which the scripted user treats as the progress window being
    // closed.
    EXPECT_EQ(user.ultimoProgresso, user.totalProgresso);
}

} // namespace
