/*
 * Checks the fixed-width text interchange: the width of each layout, how MontaLinha pads, cuts and
 * formats fields and how CortaLinha reads them back, and the three export files. The exports must
 * match byte for byte the golden files under ORVA_GOLDEN_DIR, end each line in CR LF and leave the
 * patient file readable only by its owner. The remaining tests cover selection by month, refusal
 * when consolidated rows are duplicated, a cancelled save dialog, and a target that cannot be
 * written. Setting ORVA01_GOLDEN_GRAVA makes confere rewrite the golden files instead of
 * comparing.
 */
#include "TextoTeste.h"

#include "db/Query.h"
#include "interchange/ExportaTexto.h"
#include "interchange/LayoutTexto.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace interchange;

namespace {

// Whole contents of a file. A failed open is recorded as a test failure naming the path, and the
// read then returns an empty array.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

} // namespace

TEST(LayoutTexto, FieldsAreFilledCutAndReadBackByPosition)
{
    EXPECT_EQ(LarguraLinha(LayoutPacientes()), 159);
    EXPECT_EQ(LarguraLinha(LayoutAtendimentos()), 248);
    EXPECT_EQ(LarguraLinha(LayoutInternacaoAntiga()), 220);
    EXPECT_EQ(LarguraLinha(LayoutConsolidados()), 30);

    const QString linha =
        MontaLinha(LayoutConsolidados(), {{t("CO_PROCEDIMENTO"), t("03010100489")},
                                          {t("DT_COMPETENCIA"), t("052024")},
                                          {t("NU_QUANTIDADE"), t("30")},
                                          {t("FONTE_REMU"), t(" 1")}});
    // Cut to ten, the source trimmed before filling, the missing operator blank.
    EXPECT_EQ(linha, t("0301010048052024") + t("30    ") + t("1 ") + t("      "));

    // Dates are written as dd/MM/yyyy, and a null date as 30/12/1899. Admission and discharge lie
    // side by side from offset 12, ten characters each.
    const QString datas = MontaLinha(LayoutAtendimentos(),
                                     {{t("DT_INT"), QDate(2024, 5, 1)}, {t("DT_SAI"), QVariant()}});
    EXPECT_EQ(datas.mid(12, 20), t("01/05/202430/12/1899"));

    // Read back: trimmed, a short line gives empty fields, anything past the layout is ignored.
    const auto campos = CortaLinha(LayoutConsolidados(), t("  0301010x052024  12"));
    EXPECT_EQ(campos.value(t("CO_PROCEDIMENTO")), t("0301010x"));
    EXPECT_EQ(campos.value(t("DT_COMPETENCIA")), t("052024"));
    EXPECT_EQ(campos.value(t("NU_QUANTIDADE")), t("12"));
    EXPECT_EQ(campos.value(t("FONTE_REMU")), QString());
    // A line of 159 'A's fills the patient layout exactly, and the appended text is never read.
    const auto longa = CortaLinha(LayoutPacientes(), QString(159, QLatin1Char('A')) + t("EXTRA"));
    EXPECT_EQ(longa.value(t("CEP")), t("AAAAAAAA"));
}

class ExportaTextoTest : public TextoTeste
{
protected:
    // Exports to the named file in the test folder and expects it written; on failure, the
    // interaction's texts are printed.
    QString exporta(ExportacaoTexto tipo, const char* competencia, const char* nome)
    {
        const QString caminho = QDir(pasta()).filePath(t(nome));
        const auto r = ExportaTextoPara(dados, user, tipo, t(competencia), caminho);
        EXPECT_TRUE(r.gravado) << user.textos().join(QLatin1Char('\n')).toStdString();
        return caminho;
    }

    // Compares with the golden file; ORVA01_GOLDEN_GRAVA=1 writes it instead.
    void confere(const QString& caminho, const char* golden)
    {
        const QString esperado = QDir(t(ORVA_GOLDEN_DIR)).filePath(t(golden));
        if (qEnvironmentVariableIsSet("ORVA01_GOLDEN_GRAVA")) {
            // The old golden file is removed first because QFile::copy does not overwrite an
            // existing file.
            QFile::remove(esperado);
            ASSERT_TRUE(QFile::copy(caminho, esperado));
        }
        EXPECT_EQ(conteudo(caminho), conteudo(esperado)) << golden;
    }
};

TEST_F(ExportaTextoTest, TheThreeFilesMatchTheirGoldenBytes)
{
    TextoTeste::movimento(conexao(), true);
    confere(exporta(ExportacaoTexto::Pacientes, "", "ORVA01Pacientes.txt"), "ORVA01Pacientes.txt");
    confere(exporta(ExportacaoTexto::Individualizados, "052024", "ORVA01AtendInd.txt"),
            "ORVA01AtendInd.txt");
    confere(exporta(ExportacaoTexto::Consolidados, "052024", "ORVA01AtendCons.txt"),
            "ORVA01AtendCons.txt");

    // Every line has its width and ends in CR LF; accented letters are one Windows-1252 byte.
    for (const auto& [nome, largura, quantidade] :
         {std::tuple{"ORVA01Pacientes.txt", 159, 4}, std::tuple{"ORVA01AtendInd.txt", 248, 3},
          std::tuple{"ORVA01AtendCons.txt", 30, 2}}) {
        const QByteArray bytes = conteudo(QDir(pasta()).filePath(t(nome)));
        // Splitting on LF gives one piece per line plus an empty last piece after the final LF.
        // Each line keeps its CR, so it is one byte longer than the layout width: a patient line
        // is 160 bytes.
        const QList<QByteArray> linhas = bytes.split('\n');
        ASSERT_EQ(linhas.size(), quantidade + 1) << nome;
        EXPECT_TRUE(linhas.last().isEmpty()) << nome;
        for (int i = 0; i < quantidade; ++i) {
            EXPECT_EQ(linhas[i].size(), largura + 1) << nome << " " << i;
            EXPECT_TRUE(linhas[i].endsWith('\r')) << nome << " " << i;
        }
    }
    const QByteArray pacientes = conteudo(QDir(pasta()).filePath(t("ORVA01Pacientes.txt")));
    EXPECT_TRUE(pacientes.contains("JOS\xC9 DA CONCEI\xC7\xC3O"));
    EXPECT_TRUE(pacientes.contains("30/12/1899")); // the patient without birth date
    // The file holds patient data: its owner's only.
    EXPECT_EQ(QFileInfo(QDir(pasta()).filePath(t("ORVA01Pacientes.txt"))).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                     | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(ExportaTextoTest, SelectionsFollowTheMonthOfDischargeAndTheExactCompetence)
{
    TextoTeste::movimento(conexao(), true);
    // June: only the attendance discharged on the first of June.
    const QStringList junho =
        LinhasExportacao(conexao(), ExportacaoTexto::Individualizados, t("062024"));
    ASSERT_EQ(junho.size(), 1);
    // The chart number is padded to twelve characters, followed by admission and discharge dates.
    EXPECT_TRUE(junho.first().startsWith(t("P004        28/05/202401/06/2024")));
    // A competence containing "52024" elsewhere is not May's.
    executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE) "
              "values ('0301010048', '152024', '1')"));
    // The inserted 152024 row must not join the two May rows.
    EXPECT_EQ(LinhasExportacao(conexao(), ExportacaoTexto::Consolidados, t("052024")).size(), 2);
    // An empty month writes an empty file.
    const QString vazio = exporta(ExportacaoTexto::Individualizados, "012005", "vazio.txt");
    EXPECT_TRUE(conteudo(vazio).isEmpty());
}

TEST_F(ExportaTextoTest, DuplicatedConsolidatedRowsRefuseEveryMonthAndCancelWritesNothing)
{
    TextoTeste::movimento(conexao(), false);
    // A second row with the same procedure for April duplicates the seeded data. The check applies
    // to the whole table, so even May's export is refused and no file is created.
    executa(t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
              "FONTE_REMU, REG_OPS) values ('0301010048', '042024', '3', '2', '')"));
    const QString caminho = QDir(pasta()).filePath(t("ORVA01AtendCons.txt"));
    const auto r =
        ExportaTextoPara(dados, user, ExportacaoTexto::Consolidados, t("052024"), caminho);
    EXPECT_TRUE(r.duplicados);
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(mostrou("information", MensagemDuplicadosTexto()));
    EXPECT_FALSE(QFile::exists(caminho));

    // The save dialog cancelled: nothing written, whatever the selection.
    user.mensagens.clear();
    const auto cancelado = ExportaTexto(dados, user, ExportacaoTexto::Pacientes, QString());
    EXPECT_FALSE(cancelado.gravado);
    // The selection is still counted before the dialog is cancelled: two patients, yet no .txt
    // file appears.
    EXPECT_EQ(cancelado.registros, 2);
    EXPECT_TRUE(QDir(pasta()).entryList({t("*.txt")}).isEmpty());
}

TEST_F(ExportaTextoTest, AFileThatCannotBeWrittenLeavesTheOldOneAndSaysSo)
{
    TextoTeste::movimento(conexao(), false);
    // The subfolder does not exist, so the file cannot be created.
    const QString caminho = QDir(pasta()).filePath(t("sem-pasta/ORVA01Pacientes.txt"));
    const auto r = ExportaTextoPara(dados, user, ExportacaoTexto::Pacientes, QString(), caminho);
    EXPECT_FALSE(r.gravado);
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens.first().tipo, t("error"));
    EXPECT_TRUE(user.mensagens.first().texto.contains(caminho));
    // The *.txt* pattern also catches any file left beside the target under a longer name.
    EXPECT_TRUE(QDir(pasta()).entryList({t("*.txt*")}, QDir::Files).isEmpty());
}
