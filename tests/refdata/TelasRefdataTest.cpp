/*
 * Drives the reference-data screens as a user would, by typing, pressing Enter and clicking,
 * against a freshly created database. The tests check what each screen's grid shows and which
 * messages reach `user.mensagens`. SetUp builds the database and the data module before any screen
 * is created. The helpers read one grid column, type a search key, and optionally save a
 * screenshot. The cases cover key searches on the lookup screens, the digit-only adhesion box, the
 * file-update screens (including a cancel during the run), and the municipality update reached
 * from the menu.
 */
#include "db/DataModule1.h"
#include "refdata/ui/TelasAtualizacao.h"
#include "refdata/ui/TelasConsulta.h"
#include "remittance/ArquivoTexto.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class TelasRefdataTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        // The test stops here if the data module cannot be created, because every screen is built
        // on it.
        ASSERT_TRUE(dados.DataModuleCreate(user));
        // Cleared so that each test counts only the messages its own actions produce.
        user.mensagens.clear();
    }

    // What the list shows: the given column of every row.
    static QStringList coluna(const Tfrm_Cad_Padrao& tela, int c)
    {
        const QAbstractItemModel* m = tela.DBGrid1->model();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, c).data().toString().trimmed();
        return r;
    }

    // Types the key as the user would and presses Enter in the key box.
    static void pesquisa(Tfrm_Cad_Padrao& tela, const QString& chave)
    {
        // Cleared first so the new key replaces the previous search instead of being appended to
        // it.
        tela.NOME->clear();
        QTest::keyClicks(tela.NOME, chave);
        QTest::keyClick(tela.NOME, Qt::Key_Return);
    }

    static void fotografa(QWidget& tela, const char* nome)
    {
        // ORVA01_TELAS names a folder where a picture of the screen is kept to be looked at.
        if (const QString telas = qEnvironmentVariable("ORVA01_TELAS"); !telas.isEmpty()) {
            QDir().mkpath(telas);
            tela.grab().save(QDir(telas).filePath(t(nome) + t(".png")));
        }
    }

    // The one data module that every screen in a test is built on.
    TDataModule1 dados;
};

TEST_F(TelasRefdataTest, KeySearchesMatchTheStartOfTheNameOrAnywhereForOperators)
{
    for (const char* sql :
         {"insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values ('350920', 'SP', 'CARAPICUIBA')",
          "insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values ('354890', 'SP', 'SAO CARLOS')",
          "insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values ('310620', 'MG', 'BELO HORIZONTE')",
          "insert into DORV900 (CO_OPERADO, NU_CNPJ, NO_RAZAO) values ('300001', "
          "'12345678000190', 'CARDIO SAUDE')",
          "insert into DORV900 (CO_OPERADO, NU_CNPJ, NO_RAZAO) values ('300002', "
          "'12345678000190', 'UNIMED CARIRI')",
          "insert into DORV900 (CO_OPERADO, NU_CNPJ, NO_RAZAO) values ('300003', "
          "'12345678000190', 'AMIL')"})
        executa(t(sql));

    Tfrm_Cad_Municipio municipios(dados, user);
    municipios.show();
    // Both buttons start disabled on this lookup screen.
    EXPECT_FALSE(municipios.Incluir->isEnabled());
    EXPECT_FALSE(municipios.Listar->isEnabled());
    // The lowercase "car" matches CARAPICUIBA at the start of the name. SAO CARLOS has "CAR" only
    // in the middle, so it is left out.
    pesquisa(municipios, t("car"));
    EXPECT_EQ(coluna(municipios, 2), QStringList{t("CARAPICUIBA")});
    // An empty key lists the whole table in code order.
    pesquisa(municipios, QString());
    EXPECT_EQ(coluna(municipios, 0), (QStringList{t("310620"), t("350920"), t("354890")}));
    fotografa(municipios, "consulta-municipios");

    Tfrm_Cad_Operadora operadoras(dados, user);
    operadoras.show();
    // For operators the key matches anywhere in the name, so CARDIO SAUDE and UNIMED CARIRI are
    // listed and AMIL is not.
    pesquisa(operadoras, t("car"));
    EXPECT_EQ(coluna(operadoras, 2), (QStringList{t("CARDIO SAUDE"), t("UNIMED CARIRI")}));
    EXPECT_TRUE(user.mensagens.isEmpty());
}

TEST_F(TelasRefdataTest, AKeyAtTheParameterSizeLessOneIsComparedExactly)
{
    // A001 holds 49 'A's and A002 holds the same 49 followed by 'B'. A 48-character key still
    // matches both rows as a prefix, while the full 49 characters match A001 only.
    const QString base = QString(49, u'A');
    executa(t("insert into DKPL150 (CID10, DESCR) values ('A001', '") + base + t("')"));
    executa(t("insert into DKPL150 (CID10, DESCR) values ('A002', '") + base + t("B')"));
    Tfrm_Cad_CID cid(dados, user);
    cid.show();
    pesquisa(cid, base.left(48));
    EXPECT_EQ(coluna(cid, 0), (QStringList{t("A001"), t("A002")})) << "48 characters: a prefix";
    pesquisa(cid, base);
    EXPECT_EQ(coluna(cid, 0), QStringList{t("A001")}) << "49 characters: exact";
    // A key that matches nothing leaves the grid empty and shows no message.
    pesquisa(cid, t("ZZZ"));
    EXPECT_TRUE(coluna(cid, 0).isEmpty());
    EXPECT_TRUE(user.mensagens.isEmpty()) << "no message on an empty result";

    // Only the remuneration sources say that nothing was found.
    Tfrm_Cad_Fontes_Rem fontes(dados, user);
    fontes.show();
    // GRATUIDADE is not inserted by this test, so it comes from the database that criaBanco
    // builds.
    pesquisa(fontes, t("GRAT"));
    EXPECT_EQ(coluna(fontes, 1), QStringList{t("GRATUIDADE")});
    pesquisa(fontes, t("NADA"));
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].texto, t("Informação não localizada!"));

    // Enter does not search on the procedure screen; the search button does.
    executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO) values ('0201010038', 'BIOPSIA', 'I')"));
    Tfrm_Cad_Procedimentos procedimentos(dados, user);
    procedimentos.show();
    pesquisa(procedimentos, t("bio"));
    EXPECT_TRUE(coluna(procedimentos, 0).isEmpty());
    // Only this click runs the search, which is why the grid is empty just before it.
    QTest::mouseClick(procedimentos.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(coluna(procedimentos, 0), QStringList{t("0201010038")});
    fotografa(procedimentos, "consulta-procedimentos");
}

TEST_F(TelasRefdataTest, AdhesionConsultationTakesSevenDigitsOrNothing)
{
    executa(t("insert into TB_PROJ_SAUDE values ('7654321', '0915', '012013', '122099')"));
    executa(t("insert into TB_PROJ_SAUDE values ('1234567', '0914', '012012', '122099')"));
    TFrmConsulta_Treg_Adesao tela(dados, user);
    tela.show();
    EXPECT_EQ(tela.windowTitle(), t("Consultar Treg Adesao"));
    EXPECT_FALSE(tela.Deletar->isEnabled());

    // A letter is refused and does not appear.
    QTest::keyClicks(tela.NOME, t("12a"));
    // The letter is refused as it is typed, so the box keeps "12" and exactly one message is
    // shown.
    EXPECT_EQ(tela.NOME->text(), t("12"));
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].texto, t("Somente números, ou vazio para todos os registros."));

    // Five digits are refused: the box accepts seven digits or nothing.
    pesquisa(tela, t("12345"));
    EXPECT_EQ(user.mensagens.last().texto,
              t("Valor inválido. Inserir o TREG correto ou vazio para todos."));

    pesquisa(tela, QString());
    // An empty key lists both rows, ordered by code.
    EXPECT_EQ(coluna(tela, 0), (QStringList{t("1234567"), t("7654321")}));
    pesquisa(tela, t("7654321"));
    EXPECT_EQ(coluna(tela, 1), QStringList{t("0915")});
    fotografa(tela, "consulta-adesao");

    // Remembers the message count so the check below can require exactly one new message.
    const int antes = int(user.mensagens.size());
    pesquisa(tela, t("1111111"));
    ASSERT_EQ(user.mensagens.size(), antes + 1);
    EXPECT_EQ(user.mensagens.last().texto, t("Informação não localizada!"));

    // A paste that brings anything but digits empties the box.
    tela.NOME->setText(t("12x4567"));
    EXPECT_TRUE(tela.NOME->text().isEmpty());
}

TEST_F(TelasRefdataTest, UpdateScreenLoadsTheChosenFileOrGivesEverythingBackOnCancel)
{
    // After a cancelled run the count of 1 shows this row survived. After a full run, 400 shows
    // the table was replaced.
    executa(t("insert into DKPL150 (CID10, DESCR) values ('Z999', 'ANTIGO')"));
    const QString pastaArquivos = QDir(pasta()).filePath(t("oficiais"));
    QDir().mkpath(pastaArquivos);
    QStringList cids;
    // Builds 400 lines, A000 to A399, each in the code, padded description and two-character
    // layout.
    for (int i = 0; i < 400; ++i)
        cids << QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0')) + t("DOENCA").leftJustified(100)
                    + t("0I");
    remittance::GravaLinhas(QDir(pastaArquivos).filePath(t("tb_cid.txt")), cids);
    // A second file with an upper-case extension; a count of 2 shows the folder list includes it.
    remittance::GravaLinhas(QDir(pastaArquivos).filePath(t("outro.TXT")), {t("x")});

    {
        Tfrm_Imp_Cid tela(dados, user);
        tela.show();
        ASSERT_TRUE(tela.abrePasta(pastaArquivos));
        EXPECT_EQ(tela.FileListBox1->count(), 2);
        ASSERT_TRUE(tela.selecionaArquivo(t("tb_cid.txt")));
        fotografa(tela, "atualiza-cid");
        // The cancel button, pressed while the update runs.
        QTimer::singleShot(0, tela.btnCancelar, &QPushButton::click);
        // Called directly rather than clicked, so the queued cancel is already waiting when the
        // run begins.
        tela.iMPORTAClick();
        EXPECT_EQ(user.mensagens.last().texto,
                  t("Atualização cancelada. Nenhuma tabela foi alterada."));
        EXPECT_EQ(escalar(t("select count(*) from DKPL150")).toInt(), 1);
        // After a cancel the import button is enabled again and the screen stays open.
        EXPECT_TRUE(tela.iMPORTA->isEnabled());
        EXPECT_TRUE(tela.isVisible());

        // Then the whole file; the screen closes itself at the end.
        user.mensagens.clear();
        QTest::mouseClick(tela.iMPORTA, Qt::LeftButton);
        EXPECT_TRUE(user.mensagens.isEmpty());
        EXPECT_EQ(escalar(t("select count(*) from DKPL150")).toInt(), 400);
        // The screen reports Accepted when it closes itself after a full load.
        EXPECT_EQ(tela.result(), QDialog::Accepted);
    }

    // Without a chosen file nothing runs.
    Tfrm_Atualiza_Operadora operadoras(dados, user);
    operadoras.show();
    ASSERT_TRUE(operadoras.abrePasta(pastaArquivos));
    // With nothing selected, the import click only shows a message.
    operadoras.FileListBox1->clearSelection();
    QTest::mouseClick(operadoras.iMPORTA, Qt::LeftButton);
    EXPECT_EQ(user.mensagens.last().texto, t("Selecione na lista o arquivo a importar."));
}

TEST_F(TelasRefdataTest, MunicipalitiesFromTheMenuLoadTheChosenFile)
{
    // This single row must be replaced once a file is chosen.
    executa(t("insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values ('999999', 'XX', 'ANTIGO')"));
    // A cancelled choice does nothing.
    EXPECT_FALSE(Municpio1Click(dados, user).atualizado);
    EXPECT_EQ(escalar(t("select count(*) from DORV400")).toInt(), 1);

    const QString caminho = QDir(pasta()).filePath(t("municipios.csv"));
    remittance::GravaLinhas(caminho, {t("codigo;nome;uf"), t("355030;São Paulo;SP")});
    // The queued path stands for the file the user chooses. The dialog queue was empty in the call
    // above, which is why that call was treated as cancelled.
    user.arquivos.enqueue(caminho);
    EXPECT_TRUE(Municpio1Click(dados, user).atualizado);
    // Reading MN_NOME as a single value relies on the old row being gone. The header line is
    // skipped, and the accented name is stored as written.
    EXPECT_EQ(escalar(t("select MN_NOME from DORV400")).toString(), t("São Paulo"));
}

} // namespace
