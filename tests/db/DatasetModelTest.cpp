/*
 * Checks that DatasetModel presents an open ClientDataset as a Qt item model. It covers the column
 * titles given to setColunas, dates and numbers shown as text, and a calculated column filled by
 * OnCalcFields. Rows must follow the dataset through edit, post, insert, cancel and close. The
 * fixture builds three DORV300 rows, a dataset over them and the model over the dataset, with
 * QAbstractItemModelTester watching every signal the model emits. The second test drives the
 * model's local sort and the title-click toggling of ordenaGrade.
 */
#include "db/ClientDataset.h"
#include "db/DatasetModel.h"
#include "support/BancoTeste.h"

#include <QAbstractItemModelTester>

using db::ClientDataset;
using db::DatasetModel;

namespace {

class DatasetModelTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        criaBanco();
        // Rows go in out of chart order (IDs 2, 10, 7), so ordering by PRONT, by number and by
        // date each gives a different sequence of A, B and C.
        executa(QStringLiteral("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, NU_QUANTIDADE) "
                               "values (2, 'B', '2013-05-02', '1')"));
        executa(QStringLiteral("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, NU_QUANTIDADE) "
                               "values (10, 'A', '2013-05-01', '3')"));
        executa(QStringLiteral("insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, NU_QUANTIDADE) "
                               "values (7, 'C', '2013-04-30', '2')"));
        ds = std::make_unique<ClientDataset>(QStringLiteral("at"), conexao());
        ds->setSql(QStringLiteral("select ID_INTERNACAO, PRONT, DT_INT from DORV300"));
        ds->setTabelaAtualizacao(QStringLiteral("DORV300"));
        ds->adicionaCalculado(QStringLiteral("Dobro"));
        // Runs per row with that row's index; Dobro is PRONT written twice, so 'A' gives 'AA', and
        // the first test relies on it being recomputed while PRONT is edited.
        ds->OnCalcFields = [](ClientDataset& d, int linha) {
            d.defineCalculado(
                linha, QStringLiteral("Dobro"),
                d.value(linha, d.indiceCampo(QStringLiteral("PRONT"))).toString()
                    + d.value(linha, d.indiceCampo(QStringLiteral("PRONT"))).toString());
        };
        modelo = std::make_unique<DatasetModel>(*ds);
        // Fatal mode makes any mismatch between the model's signals and its row and column counts
        // abort the test, so each dataset step below also checks the model's notifications.
        tester = std::make_unique<QAbstractItemModelTester>(
            modelo.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // An empty title falls back to the field name, as the header of column 2 shows.
        modelo->setColunas({{QStringLiteral("PRONT"), QStringLiteral("Prontuário")},
                            {QStringLiteral("DT_INT"), QStringLiteral("Dt.Atendimento")},
                            {QStringLiteral("ID_INTERNACAO"), QString()},
                            {QStringLiteral("Dobro"), QStringLiteral("Dobro")}});
    }

    // Display text of column c for every row, top to bottom.
    QStringList coluna(int c)
    {
        QStringList l;
        for (int r = 0; r < modelo->rowCount(); ++r)
            l.append(modelo->index(r, c).data().toString());
        return l;
    }

    std::unique_ptr<ClientDataset> ds;
    std::unique_ptr<DatasetModel> modelo;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DatasetModelTest, ShowsTitlesFormattedValuesAndFollowsTheDataset)
{
    EXPECT_EQ(modelo->rowCount(), 0);
    ds->setOrdem(QStringLiteral("PRONT"));
    ds->abre();
    ASSERT_EQ(modelo->rowCount(), 3);
    EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Prontuário"));
    EXPECT_EQ(modelo->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ID_INTERNACAO"));
    // Ordered by PRONT the rows are A, B, C, so the dates appear as dd/MM/yyyy in that order and
    // the IDs read 10, 2, 7.
    EXPECT_EQ(coluna(1), (QStringList{"01/05/2013", "02/05/2013", "30/04/2013"}));
    EXPECT_EQ(coluna(2), (QStringList{"10", "2", "7"}));
    EXPECT_EQ(coluna(3), (QStringList{"AA", "BB", "CC"}));
    // A numeric column aligns right and a text column left; only the horizontal bits are compared.
    EXPECT_EQ(modelo->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(modelo->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    ds->primeiro();
    ds->edita();
    ds->setValue(QStringLiteral("PRONT"), QStringLiteral("Z"));
    EXPECT_EQ(modelo->index(0, 3).data().toString(), QStringLiteral("ZZ")); // recalculated
    ds->posta();
    // The posted row moves from first to last, its new place in PRONT order.
    EXPECT_EQ(coluna(0), (QStringList{"B", "C", "Z"}));
    ds->insere();
    EXPECT_EQ(modelo->rowCount(), 4);
    ds->cancela();
    EXPECT_EQ(modelo->rowCount(), 3);
    ds->fecha();
    EXPECT_EQ(modelo->rowCount(), 0);
}

TEST_F(DatasetModelTest, LocalOrderAscendingDescendingAndTitleClicks)
{
    ds->abre();
    // IDs 2, 7, 10 give B, C, A; as text '10' would sort before '2' and give A, B, C.
    modelo->sort(2, Qt::AscendingOrder);
    EXPECT_EQ(coluna(0), (QStringList{"B", "C", "A"})); // by number, not by text
    // Dates 02/05, 01/05, 30/04 in descending order give B, A, C.
    modelo->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(coluna(0), (QStringList{"B", "A", "C"}));
    ds->fecha();
    ds->abre();
    EXPECT_EQ(coluna(0), (QStringList{"B", "A", "C"})); // kept across a reopen

    EXPECT_FALSE(modelo->ordenaGrade(3)); // a calculated column does not sort
    EXPECT_EQ(coluna(0), (QStringList{"B", "A", "C"}));

    // First click ascending, a further click on the same column reverses it, and coming
    // back to a column sorted before restores the direction it last had.
    const struct
    {
        int coluna;
        QStringList esperado;
    } cliques[] = {{0, {"A", "B", "C"}},
                   {0, {"C", "B", "A"}},
                   {2, {"B", "C", "A"}},
                   {0, {"C", "B", "A"}},
                   {0, {"A", "B", "C"}}};
    // Starting from column 1 descending: column 0 is new and goes ascending, then reverses. Column
    // 2 gets back the ascending direction set by sort(2) above. Column 0 gets back its last
    // direction, descending, and one more click reverses it again.
    for (const auto& clique : cliques) {
        EXPECT_TRUE(modelo->ordenaGrade(clique.coluna));
        EXPECT_EQ(coluna(0), clique.esperado) << "click on column " << clique.coluna;
    }
}

} // namespace
