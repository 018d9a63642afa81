#include "db/Query.h"
#include "entry/ui/Tfrm_Cad_AltaPaciente.h"
#include "entry/ui/Tfrm_Cad_Atend_Cons.h"
#include "entry/ui/Tfrm_Cad_Internacao.h"
#include "entry/ui/Tfrm_Cad_Paciente.h"
#include "remittance/EstadoRemessa.h"
#include "remittance/TransmissaoRemessa.h"
#include "support/TelaTeste.h"
#include "validation/Relogio.h"

#include <QDir>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include <utility>

namespace {

// May 2013, typed by the clerk on 10/06/2013: a patient, the discharge of her internment
// and two consolidated counts, then sent as that month's remittance.
class MesPelasTelasTest : public TelaTeste
{
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        for (const char* sql : {
                 "insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values "
                 "('1234567', 'HOSPITAL TESTE', 'SP', '355030')",
                 "insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values ('355030', 'SP', "
                 "'SAO PAULO')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0303010037', "
                 "'TRATAMENTO', 'I', 'S')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010048', "
                 "'CONSULTA 2', 'I', 'S')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0303010037', "
                 "'03')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010048', "
                 "'01')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0303010037', '02')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0301010048', '01')",
                 "insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0303010037', 'J180')",
                 "insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values ('J180', "
                 "'PNEUMONIA', 'I', '0')",
                 "insert into DORV900 (CO_OPERADO, NO_RAZAO) values ('654321', 'OPERADORA B')",
             })
            executa(t(sql));
    }

    void enter(const QString& campo, const QString& valor)
    {
        digita(campo, valor);
        tecla(Qt::Key_Return);
    }

    void cadastraPaciente()
    {
        // The patient.
        abre<Tfrm_Cad_Paciente>();
        clica("Incluir");
        for (const auto& [campo, valor] :
             QList<QPair<QString, QString>>{{"Prontuario", "P1"},
                                            {"NomePaciente", "MARIA DA SILVA"},
                                            {"Logradoro", "RUA DAS FLORES"},
                                            {"Numero", "12"},
                                            {"Cep", "01001000"},
                                            {"codmun", "355030"},
                                            {"Dt_Nasc", "29021980"},
                                            {"Sexo", "F"}})
            digita(campo, valor);
        clica("Salvar");
        ASSERT_EQ(mensagens(), QStringList());
    }

    void contaConsolidados()
    {
        // The month's consolidated counts, one of them paid by a health plan.
        abre<Tfrm_Cad_Atend_Cons>();
        clica("Incluir");
        enter("co_procedimento", "0301010048");
        enter("dt_competencia", "052013");
        enter("nu_quantidade", "35");
        escreve("2");
        tecla(Qt::Key_Return); // to "Salvar"
        tecla(Qt::Key_Return);
        clica("Incluir");
        enter("co_procedimento", "0301010048");
        enter("dt_competencia", "052013");
        enter("nu_quantidade", "4");
        escreve("1");
        naProximaJanela([&](QDialog&) {
            digita("Edit1", "");
            tecla(Qt::Key_Return, Qt::NoModifier, 4);
        });
        tecla(Qt::Key_Return); // the operator lookup, then "Salvar"
        tecla(Qt::Key_Return);
        ASSERT_EQ(mensagens(), QStringList{t("Agora preencha o registro RSO.")});
        ASSERT_EQ(escalar("select count(*) from TB_A_CONSOLIDADO").toInt(), 2);
    }

    // The lines of the month's remittance, sent now, and of the golden file.
    std::pair<QStringList, QStringList> envia()
    {
        const QString saida = QDir(pasta()).filePath(QStringLiteral("1234567201305.RVA"));
        user.arquivos.enqueue(saida);
        EstadoRemessa estado;
        const auto r = remittance::ExecutaTransmissao(conexao(), user, estado, QStringLiteral("5"),
                                                      QStringLiteral("2013"), pasta());
        EXPECT_TRUE(user.listagens.isEmpty()) << user.listagens.value(0).join('\n').toStdString();
        EXPECT_TRUE(r.exportacao.arquivoGravado);
        QFile gerado(saida);
        QFile golden(QStringLiteral(ORVA_GOLDEN_DIR "/1234567201305.RVA"));
        EXPECT_TRUE(gerado.open(QIODevice::ReadOnly));
        EXPECT_TRUE(golden.open(QIODevice::ReadOnly));
        const auto linhas = [](QFile& f) { return QString::fromLatin1(f.readAll()).split("\r\n"); };
        return {linhas(gerado), linhas(golden)};
    }

    // The remittance of May 2013, line by line so that a difference names its line. The two
    // counts share their procedure: the export lists them in the order of the consolidated
    // key, source "1" first, whatever order they were typed in.
    void enviaEComparaComOGolden()
    {
        const auto [gerado, golden] = envia();
        EXPECT_EQ(gerado, golden);
    }

    RelogioFixo relogio{QDate(2013, 6, 10)};
};

TEST_F(MesPelasTelasTest, AMonthTypedOnTheScreensIsSentAsTheGoldenFile)
{
    cadastraPaciente();
    // Her internment, as the attendance screen stores it when she is admitted.
    executa(t("insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DIAG_PRI, DIAG_SEC, "
              "FONTE_REMU, PROC_REA, DESC_PROCE, NU_QUANTIDADE, CO_MODALIDADE) select 1, PRONT, "
              "CODIGO, '2013-05-20', 'J180', '', '2', '0303010037', '', '1', '02' from DORV200"));

    // Her discharge.
    abre<Tfrm_Cad_AltaPaciente>();
    enter("NOME", "P1");
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    enter("DateTimePicker1", "31052013");
    enter("Cod_Alta", "12");
    enter("DIAS_UTI", "5");
    clica("Salvar");
    ASSERT_EQ(mensagens(), QStringList());

    contaConsolidados();
    enviaEComparaComOGolden();
}

// The same month with the internment admitted and discharged on the attendance screen.
TEST_F(MesPelasTelasTest, AnInternmentTypedOnTheAttendanceScreenIsSentUnchanged)
{
    cadastraPaciente();
    auto& tela = abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    controle<QDateEdit>("DtAtendimento")->setDate(QDate(2013, 5, 20));
    enter("PRONTUARIO", "P1");
    tecla(Qt::Key_Return); // past the date, to the card box she has none for
    tecla(Qt::Key_Return);
    enter("DIAG_PRINCIPAL", "J180");
    enter("COD_PROC", "0303010037"); // internment only: one of quantity
    digita("Cod_fonte", "2");
    tecla(Qt::Key_Return);
    clica("btnInternacao_Salvar");
    ASSERT_FALSE(tela.editando()) << user.textos().join('\n').toStdString();
    enter("NOME", "P1");
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    clica("Btn_Alta");
    controle<QLineEdit>("edtDt_Alta")->setText("31/05/2013");
    digita("DIAS_UTI", "5");
    enter("Cod_Alta", "12");
    clica("btnAlta_Salvar");
    clica("btnInternacao_Salvar");
    ASSERT_FALSE(tela.editando()) << user.textos().join('\n').toStdString();
    mensagens();
    tela.close();
    contaConsolidados();
    // Her attendance line (record type 2) is the one the golden file holds.
    const auto [gerado, golden] = envia();
    const auto internacao = [](const QStringList& linhas) {
        QStringList r;
        for (const QString& l : linhas)
            if (l.startsWith(QLatin1Char('2')))
                r << l;
        return r;
    };
    ASSERT_EQ(internacao(golden).size(), 1);
    EXPECT_EQ(internacao(gerado), internacao(golden));
}

} // namespace
