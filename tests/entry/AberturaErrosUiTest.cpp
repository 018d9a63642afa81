#include "db/Query.h"
#include "entry/ui/LigaEntrada.h"
#include "entry/ui/Tfrm_Cad_Atend_Cons.h"
#include "entry/ui/Tfrm_Cad_Internacao.h"
#include "entry/ui/Tfrm_Cad_Paciente.h"
#include "shell/ui/AberturaRegistros.h"
#include "shell/ui/Tfrm_Erros.h"
#include "support/TelaTeste.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

// From a block of the error listing to the record it names: the listing as the export and
// the import give it, the entry screens registered as the program registers them.
class AberturaErrosUiTest : public TelaTeste
{
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        for (const char* pront : {"P1", "P12", "P2"}) {
            db::Query q(conexao(), t("insert into DORV200 (PRONT, NOME, SEXO, UF, CODIGO) values "
                                     "(:p, :n, 'F', 'SP', '12345670000000000001')"));
            q.bind(t("p"), t(pront)).bind(t("n"), t("PACIENTE ") + t(pront));
            q.exec();
        }
        for (const char* proc : {"0301010048", "0301010072"}) {
            for (const char* fonte : {"2", "3"}) {
                db::Query q(conexao(), t("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, "
                                         "DT_COMPETENCIA, NU_QUANTIDADE, FONTE_REMU, REG_OPS) "
                                         "values (:p, '052013', '5', :f, '')"));
                q.bind(t("p"), t(proc)).bind(t("f"), t(fonte));
                q.exec();
            }
        }
        // Two attendances of P12: the block names the second.
        for (const char* id : {"76", "77"}) {
            db::Query q(conexao(), t("insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, "
                                     "DIAG_PRI, FONTE_REMU, PROC_REA, NU_QUANTIDADE, "
                                     "CO_MODALIDADE) values (:id, 'P12', '12345670000000000001', "
                                     "'2013-05-20', 'J180', '2', '0303010037', '1', '02')"));
            q.bind(t("id"), QString::fromLatin1(id).toDouble());
            q.exec();
        }
        registraAberturasEntrada(dados, user, [](QDialog* tela) {
            std::unique_ptr<QDialog> dona(tela);
            tela->exec();
        });
    }
    void TearDown() override
    {
        AberturaRegistros::remove(t("paciente"));
        AberturaRegistros::remove(t("consolidado"));
        AberturaRegistros::remove(t("individual"));
        TelaTeste::TearDown();
    }

    Tfrm_Erros& abreListagem()
    {
        const QString sep = t("    ") + QString(80, u'*');
        ListagemErros l;
        l.adiciona({t("    CADASTRO DE PACIENTES "), t("    P1 - PACIENTE P1"),
                    t("    Nome inválido"), sep},
                   ReferenciaErro::paciente(t("P1")));
        l.adiciona({t("    CADASTRO DE ATENDIMENTOS CONSOLIDADOS"), t("    0301010072"), t("    3"),
                    t("    Fonte inválida")},
                   ReferenciaErro::consolidado(t("052013"), t("0301010072"), t("3"), QString()));
        l.adiciona({t("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS "), t("    P12 - X"),
                    t("    Data inválida"), sep},
                   ReferenciaErro::individual(t("77"), t("P12")));
        l.adiciona(
            {t("    CADASTRO DE PACIENTES "), t("    P9 - LINHA"), t("    Sexo inválido"), sep},
            ReferenciaErro::linha(5, t("4P9 ... linha do arquivo")));
        auto* janela = new Tfrm_Erros(user);
        janela->defineListagem(l);
        mostra(janela);
        return *janela;
    }

    void duploClique(Tfrm_Erros& janela, int linha)
    {
        QTextCursor c(janela.Memo1->document()->findBlockByNumber(linha));
        janela.Memo1->setTextCursor(c);
        QTest::mouseDClick(janela.Memo1->viewport(), Qt::LeftButton, {},
                           janela.Memo1->cursorRect(c).center() + QPoint(4, 0));
    }

    // The chart number, or procedure and source, of the row the grid stands on.
    static QString linhaDaGrade(QDialog& tela, int colunas)
    {
        auto* grade = tela.findChild<QTableView*>(t("DBGrid1"));
        QStringList r;
        for (int c = 0; c < colunas; ++c)
            r << grade->currentIndex().siblingAtColumn(c).data().toString().trimmed();
        return r.join(u'|');
    }
};

} // namespace

TEST_F(AberturaErrosUiTest, BlockOpensItsRecordPositionedAndAFileLineIsShown)
{
    Tfrm_Erros& janela = abreListagem();
    fotografa(t("erro-listagem"));

    // A double click on any line of the patient block: the patient screen on P1 (not P12).
    bool abriu = false;
    naProximaJanela([&](QDialog& tela) {
        QApplication::processEvents();
        abriu = qobject_cast<Tfrm_Cad_Paciente*>(&tela) != nullptr;
        EXPECT_EQ(dados.CDS_Pacientes.texto(t("PRONT")).trimmed(), t("P1"));
        EXPECT_EQ(linhaDaGrade(tela, 1), t("P1"));
        fotografa(t("erro-para-paciente"));
    });
    duploClique(janela, 2);
    EXPECT_TRUE(abriu);

    // Enter on the consolidated block: its screen on the row of that procedure and source.
    abriu = false;
    QString linhaAtual;
    naProximaJanela([&](QDialog& tela) {
        QApplication::processEvents();
        abriu = qobject_cast<Tfrm_Cad_Atend_Cons*>(&tela) != nullptr;
        const auto& ds = dados.CDS_Consolidado;
        linhaAtual = ds.texto(t("DT_COMPETENCIA")) + u'|' + ds.texto(t("CO_PROCEDIMENTO")).trimmed()
                     + u'|' + ds.texto(t("FONTE_REMU")).trimmed();
        fotografa(t("erro-para-consolidado"));
    });
    // Back in the listing, as when the clerk closes the screen.
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    janela.Memo1->setFocus();
    janela.Memo1->setTextCursor(QTextCursor(janela.Memo1->document()->findBlockByNumber(5)));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(abriu);
    EXPECT_EQ(linhaAtual, t("052013|0301010072|3"));
    EXPECT_EQ(janela.Memo1->document()->blockCount(), 16); // Enter opened, it added no line

    // An attendance: its screen on that very attendance of the patient.
    abriu = false;
    naProximaJanela([&](QDialog& tela) {
        QApplication::processEvents();
        abriu = qobject_cast<Tfrm_Cad_Internacao*>(&tela) != nullptr;
        EXPECT_EQ(dados.Cds_Internacao.texto(t("PRONT")).trimmed(), t("P12"));
        EXPECT_EQ(dados.Cds_Internacao.value(t("ID_INTERNACAO")).toInt(), 77);
        fotografa(t("erro-para-atendimento"));
    });
    duploClique(janela, 9);
    EXPECT_TRUE(abriu);

    // A line of a refused file was stored nowhere: the line itself is shown.
    mensagens();
    duploClique(janela, 12);
    EXPECT_EQ(mensagens(), QStringList{t("Linha 5 do arquivo:\r4P9 ... linha do arquivo")});
}
