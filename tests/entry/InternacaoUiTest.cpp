/*
 * Tests the individual attendance screen Tfrm_Cad_Internacao, whose Notebook1 pages are reached as
 * 0 (after a save), 1 (the attendance), 2 (a new patient) and 3 (the discharge). SetUp seeds
 * procedures with their registration, modality and diagnosis rows, diagnoses, one operator and two
 * patients. The helpers insert patients and attendances directly, type a valid new consultation,
 * and read DORV300 back as slash-joined rows. Each test drives the pages with clicks and keys,
 * then checks messages, focus, page, field states and stored rows. The fixed clock makes
 * 10/06/2013 the current day for every date and competence check.
 */
#include "db/Query.h"
#include "entry/FichaInternacao.h"
#include "entry/ui/Tfrm_Cad_Internacao.h"
#include "reports/BandedReport.h"
#include "support/TelaTeste.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"

#include "../reports/PdfTexto.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

const QString ABERTA = QStringLiteral("<internacao aberta>");

// Today is 10/06/2013. P1 (no card) and P2 (card known) are registered. 0303010037 is a
// treatment by internment; 0301010072 a consultation, ambulatory only; 0301060029 may be
// either; 0411010034 a delivery; 0399999999 lies outside the national table.
class InternacaoUiTest : public TelaTeste
{
protected:
    void SetUp() override
    {
        TelaTeste::SetUp();
        // The procedures' TB_REGISTRO and TB_MODALIDADE rows decide what the screen offers.
        // 0301060029 has modalities 01 and 05 and is offered both kinds. 0303010037 has only 02.
        // 0301010048 has only a registration '01' and is refused as individual. Every statement
        // passes through t, like all SQL here.
        for (const char* sql : {
                 "insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values "
                 "('1234567', 'HOSPITAL TESTE', 'SP', '355030')",
                 "insert into DORV400 (MN_IBGE, MN_UF, MN_NOME) values ('355030', 'SP', "
                 "'SAO PAULO')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0303010037', "
                 "'TRATAMENTO', 'I', 'S')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010072', "
                 "'CONSULTA', 'I', 'S')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301060029', "
                 "'OBSERVACAO', 'I', 'S')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301060037', "
                 "'OBSERVACAO 2', 'I', 'S')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301060037', "
                 "'03')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0301060037', '01')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0301060037', '02')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0411010034', "
                 "'PARTO CESARIANO', 'F', 'S')",
                 "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010048', "
                 "'CONSULTA 2', 'I', 'S')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0303010037', "
                 "'03')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010072', "
                 "'02')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301060029', "
                 "'02')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0411010034', "
                 "'03')",
                 "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010048', "
                 "'01')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0303010037', '02')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0301010072', '01')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0301060029', '01')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0301060029', '05')",
                 "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values "
                 "('0411010034', '02')",
                 "insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0303010037', 'J180')",
                 "insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0301010072', 'J180')",
                 "insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0411010034', 'O800')",
                 "insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values ('J180', "
                 "'PNEUMONIA', 'I', '0')",
                 "insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values ('O800', "
                 "'PARTO', 'F', '0')",
                 "insert into DORV900 (CO_OPERADO, NO_RAZAO, NU_CNPJ) values ('654321', "
                 "'OPERADORA B', '11222333000181')",
             })
            executa(t(sql));
        // P1 is stored without a card and P2 with one, which decides whether edtKAV opens.
        paciente("P1", "MARIA DA SILVA", "");
        paciente("P2", "ANA SOUZA", "700000000000005");
    }

    void paciente(const char* pront, const char* nome, const char* kav)
    {
        db::Query q(conexao(), t("insert into DORV200 (PRONT, NOME, SEXO, KAV, CODIGO, LOGR, "
                                 "COD_MUNIC, UF, CEP, DT_NASC) values (:p, :n, 'F', :k, "
                                 "'12345670000000000001', 'RUA A', '355030', 'SP', '01001000', "
                                 "'1980-02-29')"));
        // An empty kav binds a null rather than an empty string, so P1 has no card.
        q.bind("p", t(pront)).bind("n", t(nome)).bind("k", kav[0] ? QVariant(t(kav)) : QVariant());
        q.exec();
    }

    // Stores an attendance with diagnosis J180, source 2, quantity 1 and competence 052013. A null
    // saida leaves both the exit date and the discharge reason null, which is an open internment.
    // With a saida, the reason is 18.
    void atendimento(int id, const char* pront, const char* proc, const char* modalidade,
                     const char* entrada, const char* saida)
    {
        db::Query q(conexao(),
                    t("insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, "
                      "TIPO_ALTA, DIAG_PRI, PROC_REA, FONTE_REMU, CO_MODALIDADE, NU_QUANTIDADE, "
                      "NUM_NASC, DIAS_UTI, COMPT) values (:id, :p, '12345670000000000001', :e, "
                      ":s, :alta, 'J180', :proc, '2', :m, '1', '0', '0', '052013')"));
        q.bind("id", id).bind("p", t(pront)).bind("proc", t(proc)).bind("m", t(modalidade));
        q.bind("e", t(entrada)).bind("s", saida ? QVariant(t(saida)) : QVariant());
        q.bind("alta", saida ? QVariant(t("18")) : QVariant());
        q.exec();
        // The identifier counter goes past the rows made here.
        executa(
            QStringLiteral("update CONTROLE set VALOR = %1 where CAMPO = 'ID_INTERNACAO'").arg(id));
    }

    QString texto(const char* nome) { return controle<QLineEdit>(QLatin1String(nome))->text(); }
    bool aberto(const char* nome)
    {
        auto* c = controle<QLineEdit>(QLatin1String(nome));
        // A field counts as open only when it is both enabled and not read-only.
        return c->isEnabled() && !c->isReadOnly();
    }
    // 0 after a save, 1 for the attendance, 2 for a new patient and 3 for the discharge, as the
    // tests show.
    int pagina() { return controle<QStackedWidget>("Notebook1")->currentIndex(); }

    void enter(const QString& campo, const QString& valor)
    {
        // Return after typing leaves the field through the keyboard, running its leaving check.
        digita(campo, valor);
        tecla(Qt::Key_Return);
    }

    // A new ambulatory consultation of P2 (card known) on the day, source 2: every check
    // passes.
    void consultaValida()
    {
        clica("Incluir");
        enter("PRONTUARIO", "P2");
        enter("DIAG_PRINCIPAL", "J180");
        digita("COD_PROC", "0301010072");
        tecla(Qt::Key_Return); // the only modality is chosen; on to the quantity
        // The quantity has focus after the modality, so escreve types into it.
        escreve("1");
        digita("Cod_fonte", "2");
        tecla(Qt::Key_Return);
        // Discards the messages of the typing, so callers see only what follows.
        mensagens();
    }

    // The stored rows: chart/procedure/modality/entry/exit/reason/quantity/source.
    QStringList gravados()
    {
        // Nulls print as "-", the two dates (columns 3 and 4) as ISO dates, and the rest trimmed.
        // The saved consultation reads "P2/0301010072/01/2013-06-10/2013-06-10/18/1/2".
        db::Query q(conexao(), t("select PRONT, PROC_REA, CO_MODALIDADE, DT_INT, DT_SAI, "
                                 "TIPO_ALTA, NU_QUANTIDADE, FONTE_REMU from DORV300 order by "
                                 "ID_INTERNACAO"));
        q.exec();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 8; ++i) {
                const QVariant v = q.value(i);
                if (v.isNull())
                    c << QStringLiteral("-");
                else if (i == 3 || i == 4)
                    c << v.toDateTime().date().toString(Qt::ISODate);
                else
                    c << v.toString().trimmed();
            }
            r << c.join(QLatin1Char('/'));
        }
        return r;
    }

    RelogioFixo relogio{QDate(2013, 6, 10)};
};

TEST_F(InternacaoUiTest, AnAmbulatoryConsultationIsSavedDischargedTheSameDay)
{
    auto& tela = abre<Tfrm_Cad_Internacao>();
    EXPECT_EQ(controle<QLabel>("Panel1_Caption")->text(),
              t("                 CADASTRO DE ATENDIMENTO INDIVIDUALIZADO"));
    consultaValida();
    EXPECT_EQ(texto("edtKAV"), "700000000000005");
    // The card comes from P2's record and stays locked.
    EXPECT_FALSE(aberto("edtKAV"));
    EXPECT_EQ(texto("DBEdit1"), "ANA SOUZA");
    EXPECT_EQ(texto("DescricaoProcedimento"), "CONSULTA");
    EXPECT_FALSE(aberto("Cod_RSO")); // source 2: no operator
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_FALSE(tela.editando());
    EXPECT_EQ(pagina(), 0);
    // Saved as discharged on the day: the exit date equals the entry date and the reason is 18.
    EXPECT_EQ(gravados(), QStringList{"P2/0301010072/01/2013-06-10/2013-06-10/18/1/2"});
    // The stored competence is the current month, 062013, not a typed value.
    EXPECT_EQ(escalar("select COMPT from DORV300").toString(), "062013");

    // The same consultation again on the day is refused by the overlap rule.
    consultaValida();
    clica("btnInternacao_Salvar");
    // The second save stays on page 1, still editing, and writes nothing more.
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("89")});
    EXPECT_TRUE(tela.editando());
    EXPECT_EQ(pagina(), 1);
    clica("btnInternacao_Cancelar");
    EXPECT_EQ(gravados().size(), 1);
}

TEST_F(InternacaoUiTest, EachSaveRuleStopsWithItsMessageAndFocus)
{
    auto& tela = abre<Tfrm_Cad_Internacao>();
    struct Caso
    {
        const char* nome;
        std::function<void()> estraga;
        QString mensagem;
        QString foco;
    };
    // Each case spoils one field of a fresh valid consultation. Only the save's first message is
    // compared, together with the focus it leaves.
    const std::vector<Caso> casos = {
        {"future date", [&] { controle<QDateEdit>("DtAtendimento")->setDate(QDate(2013, 7, 1)); },
         MensagemErro("20"), "DtAtendimento"},
        {"unknown diagnosis", [&] { digita("DIAG_PRINCIPAL", "Z999"); }, MensagemErro("30"),
         "DIAG_PRINCIPAL"},
        {"bad card",
         [&] {
             // edtKAV is locked for P2, so the case opens it first in order to type a bad card.
             controle<QLineEdit>("edtKAV")->setReadOnly(false);
             controle<QLineEdit>("edtKAV")->setText("123");
         },
         t("KAV inválido, favor corrigir."), "edtKAV"},
        {"unknown secondary diagnosis", [&] { digita("DIAG_SECUNDARIO", "Z998"); },
         MensagemErro("32"), "DIAG_SECUNDARIO"},
        {"source 1 without operator", [&] { enter("Cod_fonte", "1"); }, MensagemErro("11"),
         "Cod_RSO"},
        {"no source", [&] { digita("Cod_fonte", ""); }, MensagemErro("35"), "Cod_fonte"},
        {"no quantity", [&] { digita("edtQuant", ""); }, MensagemErro("78"), "edtQuant"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh consultation per case, cancelled at the end, so no case's change leaks into the
        // next.
        consultaValida();
        caso.estraga();
        mensagens();
        clica("btnInternacao_Salvar");
        const QStringList vistas = mensagens();
        EXPECT_EQ(vistas.value(0), caso.mensagem);
        EXPECT_EQ(foco(), caso.foco);
        EXPECT_TRUE(tela.editando());
        clica("btnInternacao_Cancelar");
    }
    EXPECT_EQ(gravados(), QStringList());
}

TEST_F(InternacaoUiTest, TheSourceKeyRuleTakesOnlyOneToElevenByHand)
{
    // The establishment takes part in both programmes: 10 and 11 stay.
    executa(t("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) values "
              "('1234567', '0914', '201201', '201512')"));
    // Two adhesion rows, so neither 10 nor 11 is emptied for lack of one.
    executa(t("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) values "
              "('1234567', '0915', '201201', '201512')"));
    abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    enter("PRONTUARIO", "P2");
    // Typed text and what remains. 0 is dropped, 10 and 11 stay, 12 keeps only its 1 and 23 only
    // its 2, a letter is dropped, and 01 keeps only the 1.
    const std::vector<std::pair<QString, QString>> casos = {
        {"0", ""},  {"1", "1"},  {"10", "10"}, {"11", "11"}, {"12", "1"},
        {"2", "2"}, {"23", "2"}, {"9a", "9"},  {"01", "1"},
    };
    for (const auto& [digitado, fica] : casos) {
        SCOPED_TRACE(digitado.toStdString());
        // Empties the field before each case, so escreve starts from nothing.
        digita("Cod_fonte", QString());
        escreve(digitado);
        EXPECT_EQ(texto("Cod_fonte"), fica);
    }
    mensagens();
}

TEST_F(InternacaoUiTest, OperatorFieldsFollowTheSource)
{
    // Only one adhesion row: source 10 passes below, while 11 is refused.
    executa(t("insert into TB_PROJ_SAUDE (NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL) values "
              "('1234567', '0914', '201201', '201512')"));
    abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    enter("PRONTUARIO", "P2");
    struct Caso
    {
        QString fonte;
        bool operadora; // Cod_RSO, COD_BENEF, DbEdtRso
        bool cnpj;
    };
    // Source 1 opens the operator fields, their button and CNPJ. Sources 6 and 9 open CNPJ only,
    // and sources 2 and 10 open none.
    for (const Caso& c : {Caso{"1", true, true}, Caso{"2", false, false}, Caso{"6", false, true},
                          Caso{"9", false, true}, Caso{"10", false, false}}) {
        SCOPED_TRACE(c.fonte.toStdString());
        digita("Cod_fonte", c.fonte);
        tecla(Qt::Key_Return);
        EXPECT_EQ(aberto("Cod_RSO"), c.operadora);
        EXPECT_EQ(aberto("COD_BENEF"), c.operadora);
        EXPECT_EQ(aberto("DbEdtRso"), c.operadora);
        EXPECT_EQ(aberto("CNPJ"), c.cnpj);
        EXPECT_EQ(controle<QWidget>("BT_RSO")->isEnabled(), c.operadora);
        // Source 1 moves focus to DbEdtRso. The values typed there let the next case show they get
        // emptied.
        if (c.fonte == "1") {
            EXPECT_EQ(foco(), "DbEdtRso");
            enter("DbEdtRso", "123");
            digita("Cod_RSO", "654321");
        }
    }
    // Leaving for another source emptied what only source 1 takes.
    EXPECT_EQ(texto("Cod_RSO"), "");
    EXPECT_EQ(texto("DbEdtRso"), "");
    EXPECT_EQ(mensagens(), QStringList());

    // Source 11 without its adhesion row is refused and emptied.
    digita("Cod_fonte", "11");
    EXPECT_EQ(mensagens().value(0).left(34), t("Fonte de remuneração  11 inválida "));
    EXPECT_EQ(texto("Cod_fonte"), "");
    EXPECT_EQ(foco(), "Cod_fonte");
}

TEST_F(InternacaoUiTest, ModalitiesComeFromTheProcedure)
{
    abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    enter("PRONTUARIO", "P2");
    auto* lista = controle<QComboBox>("cbModalidade");
    const auto itens = [&] {
        QStringList r;
        for (int i = 0; i < lista->count(); ++i)
            r << lista->itemText(i);
        return r;
    };
    // "01" and "05": both kinds offered, none chosen.
    enter("COD_PROC", "0301060029");
    // The list starts with no modality chosen.
    EXPECT_EQ(itens(), (QStringList{"AMBULATORIAL", "INTERNACAO"}));
    EXPECT_EQ(lista->currentText(), "");
    // Only "02": internment, chosen at once, one of quantity.
    enter("COD_PROC", "0303010037");
    EXPECT_EQ(itens(), QStringList{"INTERNACAO"});
    // A single modality is chosen at once, and the quantity is fixed at 1 and locked.
    EXPECT_EQ(lista->currentText(), "INTERNACAO");
    EXPECT_EQ(texto("edtQuant"), "1");
    EXPECT_FALSE(aberto("edtQuant"));
    // Without any registration row: both, the description typed.
    executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0399999999', "
              "'FORA', 'I', 'N')"));
    enter("COD_PROC", "0399999999");
    EXPECT_EQ(itens(), (QStringList{"AMBULATORIAL", "INTERNACAO"}));
    EXPECT_TRUE(aberto("desc_Procedimento"));
    // Six digits complete to the code ending in 999; an unknown code is refused.
    mensagens();
    // "039999" is completed to 0399999999.
    enter("COD_PROC", "039999");
    EXPECT_EQ(texto("COD_PROC"), "0399999999");
    digita("COD_PROC", "0101010101");
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("27")});
    EXPECT_EQ(foco(), "COD_PROC");
    // A consolidated-only procedure is not an individual one.
    digita("COD_PROC", "0301010048");
    tecla(Qt::Key_Return);
    // The consolidated-only procedure is refused on leaving.
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("84")});
}

TEST_F(InternacaoUiTest, AnAmbulatoryAttendanceTurnedInternmentLosesItsDischarge)
{
    // Stored as ambulatory and discharged on its entry day.
    atendimento(1, "P2", "0301060037", "01", "2013-06-03", "2013-06-03");
    auto& tela = abre<Tfrm_Cad_Internacao>();
    enter("NOME", "P2");
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_TRUE(tela.editando());
    mensagens();
    EXPECT_FALSE(controle<QDateEdit>("DtAtendimento")->isEnabled()); // discharged
    auto* lista = controle<QComboBox>("cbModalidade");
    EXPECT_EQ(lista->currentText(), "AMBULATORIAL");
    EXPECT_FALSE(controle<QPushButton>("Btn_Alta")->isEnabled());
    // Typing INTERNACAO into the combo enables the discharge button. The save then stores modality
    // 02 with the exit date and reason cleared.
    lista->setEditText("INTERNACAO");
    EXPECT_TRUE(controle<QPushButton>("Btn_Alta")->isEnabled());
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(gravados(), QStringList{"P2/0301060037/02/2013-06-03/-/-/1/2"});
}

TEST_F(InternacaoUiTest, ASecondOpenInternmentIsRefusedButTheOpenOneAlters)
{
    // An open internment of P2, with no exit date.
    atendimento(1, "P2", "0303010037", "02", "2013-06-01", nullptr);
    auto& tela = abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    enter("PRONTUARIO", "P2");
    enter("DIAG_PRINCIPAL", "J180");
    enter("COD_PROC", "0303010037");
    digita("Cod_fonte", "2");
    tecla(Qt::Key_Return);
    mensagens();
    clica("btnInternacao_Salvar");
    // A second internment for a patient with an open one is refused, with focus on the modality.
    EXPECT_EQ(mensagens(),
              QStringList{t("Atenção\rModalidade Internação não permitida,\rpois já existe "
                            "internação para esse paciente.\rEntre com a data de saída\re logo "
                            "após faça nova internação")});
    EXPECT_EQ(foco(), "cbModalidade");
    clica("btnInternacao_Cancelar");

    // The open one itself saves.
    enter("NOME", "P2");
    // Searching P2 and pressing Enter on the grid opens that internment for alteration.
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_TRUE(tela.editando());
    enter("DIAG_SECUNDARIO", "J180");
    mensagens();
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(escalar("select DIAG_SEC from DORV300").toString(), "J180");
}

TEST_F(InternacaoUiTest, AMissingPatientIsRegisteredFromTheAttendance)
{
    abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    // Declined once: asked no more at the next departure only.
    user.respostas.enqueue(false);
    // The declined question is followed by a second message, and focus stays on the chart number.
    enter("PRONTUARIO", "P9");
    EXPECT_EQ(mensagens(), (QStringList{t("Incluir Paciente|Prontuário Não existe!\rDeseja "
                                          "Cadastrar Agora?"),
                                        t("Digite Prontuário que exista na base de dados\r\r\r"
                                          "<F2> = Consultar Tabela de Pacientes")}));
    EXPECT_EQ(foco(), "PRONTUARIO");
    // Right after a refusal, leaving again asks nothing. The next departure asks again.
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(), QStringList());
    user.respostas.enqueue(true);
    tecla(Qt::Key_Return);
    EXPECT_EQ(mensagens(),
              QStringList{t("Incluir Paciente|Prontuário Não existe!\rDeseja Cadastrar Agora?")});
    // Accepting opens the patient page, with the chart number carried over and focus on the name.
    ASSERT_EQ(pagina(), 2);
    EXPECT_EQ(texto("DBEdit2"), "P9");
    EXPECT_EQ(foco(), "NomePaciente");

    for (const auto& [campo, valor] : QList<QPair<QString, QString>>{
             {"NomePaciente", "JOANA PEREIRA"},
             {"Logradoro", "RUA B"},
             {"Numero", "3"},
             {"codmun", "355030"},
             {"Cep", "0100100"},
             {"Dt_Nasc", "01011990"},
         })
        digita(campo, valor);
    // Index 2 of Sexo is stored as F, as the final select shows.
    controle<QComboBox>("Sexo")->setCurrentIndex(2);
    fotografa("internacao-paciente");
    clica("btnPaciente_Salvar");
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("06")}); // seven digits
    EXPECT_EQ(foco(), "Cep");
    digita("Cep", "01001000");
    clica("btnPaciente_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    // Saving the patient returns to the attendance page.
    EXPECT_EQ(pagina(), 1);
    EXPECT_EQ(texto("PRONTUARIO"), "P9");
    EXPECT_EQ(texto("DBEdit1"), "JOANA PEREIRA"); // the new patient's name at once
    EXPECT_EQ(escalar("select NOME || '/' || SEXO || '/' || UF from DORV200 where PRONT = 'P9'")
                  .toString(),
              "JOANA PEREIRA/F/SP");
    // Known now: leaving the chart number asks nothing.
    enter("PRONTUARIO", "P9");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(texto("DBEdit1"), "JOANA PEREIRA");
}

TEST_F(InternacaoUiTest, ADeliveryIsDischargedWithTwoBirths)
{
    // An open delivery of P1, with its diagnosis changed to O800.
    atendimento(1, "P1", "0411010034", "02", "2013-06-01", nullptr);
    executa(t("update DORV300 set DIAG_PRI = 'O800'"));
    auto& tela = abre<Tfrm_Cad_Internacao>();
    enter("NOME", "P1");
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_TRUE(tela.editando());
    mensagens();
    fotografa("internacao-atendimento");
    ASSERT_TRUE(controle<QPushButton>("Btn_Alta")->isEnabled());
    clica("Btn_Alta");
    // The discharge button opens page 3, showing the entry date and the births field open.
    ASSERT_EQ(pagina(), 3);
    EXPECT_EQ(foco(), "Dt_Alta");
    EXPECT_EQ(texto("DT_INTERNACAO"), "01/06/2013");
    EXPECT_TRUE(aberto("NR_NASC"));

    // A delivery needs its births, each with its certificate, and then a date.
    controle<QLineEdit>("edtDt_Alta")->clear();
    // With no births, the save stops at NR_NASC.
    clica("btnAlta_Salvar");
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("41")});
    EXPECT_EQ(foco(), "NR_NASC");
    digita("Cod_Alta", "61");
    // Two births show two certificate fields and hide the third.
    digita("NR_NASC", "2");
    EXPECT_TRUE(controle<QLineEdit>("NASC2")->isVisible());
    EXPECT_FALSE(controle<QLineEdit>("NASC3")->isVisible());
    digita("NASC1", "11111111111");
    fotografa("internacao-alta");
    clica("btnAlta_Salvar");
    // One certificate is still missing, so the save stays on NR_NASC.
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("43")});
    EXPECT_EQ(foco(), "NR_NASC");
    digita("NASC2", "22222222222");
    clica("btnAlta_Salvar");
    // With both certificates, the empty date is what stops the save.
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("22")});
    EXPECT_EQ(foco(), "Dt_Alta");
    controle<QLineEdit>("edtDt_Alta")->setText("05/06/2013");
    clica("btnAlta_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    // Saving the discharge returns to the attendance page. Only the attendance save writes the
    // row.
    EXPECT_EQ(pagina(), 1);
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(gravados(), QStringList{"P1/0411010034/02/2013-06-01/2013-06-05/61/1/2"});
    // The birth count, both certificates and the current competence are stored with the discharge.
    EXPECT_EQ(escalar("select NUM_NASC || '/' || DOC_DN1 || '/' || DOC_DN2 || '/' || COMPT from "
                      "DORV300")
                  .toString(),
              "2/11111111111/22222222222/062013");
}

TEST_F(InternacaoUiTest, ACardTypedForAPatientWithoutOneIsKeptWithThePatient)
{
    abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    enter("PRONTUARIO", "P1");
    EXPECT_EQ(foco(), "DtAtendimento");
    tecla(Qt::Key_Return); // the date left: on to the card box, open for her
    EXPECT_EQ(foco(), "edtKAV");
    EXPECT_TRUE(aberto("edtKAV"));
    escreve("700000000000005");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "DIAG_PRINCIPAL");
    enter("DIAG_PRINCIPAL", "J180");
    digita("COD_PROC", "0301010072");
    tecla(Qt::Key_Return);
    escreve("1");
    digita("Cod_fonte", "2");
    tecla(Qt::Key_Return);
    mensagens();
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    // The card typed on the attendance is stored in P1's DORV200 row.
    EXPECT_EQ(escalar("select KAV from DORV200 where PRONT = 'P1'").toString(), "700000000000005");
    EXPECT_EQ(gravados().size(), 1);
}

TEST_F(InternacaoUiTest, ARefusalOfTheDatabaseKeepsTheTyping)
{
    // The trigger raises the exception on every insert into DORV300, so the write fails after all
    // of the screen's checks pass.
    executa(t("create exception RECUSA 'gravacao recusada'"));
    executa(t("create trigger RECUSA_DORV300 for DORV300 before insert as begin exception "
              "RECUSA; end"));
    auto& tela = abre<Tfrm_Cad_Internacao>();
    consultaValida();
    clica("btnInternacao_Salvar");
    const QStringList vistas = mensagens();
    ASSERT_EQ(vistas.size(), 1);
    // The failure message is printed when it does not match.
    EXPECT_TRUE(vistas[0].startsWith(t("O atendimento não foi gravado")))
        << vistas[0].toStdString();
    EXPECT_TRUE(tela.editando());
    EXPECT_EQ(pagina(), 1);
    EXPECT_EQ(texto("PRONTUARIO"), "P2");
    EXPECT_EQ(texto("COD_PROC"), "0301010072");
    EXPECT_EQ(gravados(), QStringList());

    // Once the database takes it, the same page saves one row.
    executa(t("drop trigger RECUSA_DORV300"));
    // The same page, untouched, is saved again.
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_FALSE(tela.editando());
    EXPECT_EQ(gravados(), QStringList{"P2/0301010072/01/2013-06-10/2013-06-10/18/1/2"});
}

TEST_F(InternacaoUiTest, DeathReasonsTakeACertificateAndCancelKeepsTheIntensiveCareDays)
{
    atendimento(1, "P2", "0303010037", "02", "2013-06-01", nullptr);
    auto& tela = abre<Tfrm_Cad_Internacao>();
    enter("NOME", "P2");
    controle<QTableView>("DBGrid1")->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_TRUE(tela.editando());
    mensagens();
    clica("Btn_Alta");
    EXPECT_FALSE(aberto("NR_NASC")); // not a delivery
    controle<QLineEdit>("edtDt_Alta")->setText("05/06/2013");
    // Enter on the intensive-care days moves to the reason.
    enter("DIAS_UTI", "3");
    EXPECT_EQ(foco(), "Cod_Alta");
    // Reason 41 opens the certificate field and moves focus to it. Saving without a certificate
    // stops there.
    escreve("41");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), "DOC_OBITO");
    EXPECT_TRUE(aberto("DOC_OBITO"));
    clica("btnAlta_Salvar");
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("15")});
    EXPECT_EQ(foco(), "DOC_OBITO");
    digita("DOC_OBITO", "123456789");
    // The reason from its lookup (F2, as the field's hint says).
    digita("Cod_Alta", "");
    // Searching for MELHORADO and pressing four Enters chooses the reason whose code, 12, fills
    // Cod_Alta.
    naProximaJanela([&](QDialog& consulta) {
        EXPECT_EQ(consulta.windowTitle(), "Consulta Tabela da DORV700");
        digita("Edit1", "MELHORADO");
        tecla(Qt::Key_Return, Qt::NoModifier, 4);
    });
    tecla(Qt::Key_F2);
    EXPECT_EQ(texto("Cod_Alta"), "12");
    EXPECT_EQ(foco(), "Cod_Alta");
    clica("btnAlta_Salvar");
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("14")});

    // Cancelling the discharge drops the date, reason and certificate, but keeps the 3
    // intensive-care days, so the final select reads "-/-/-/3".
    clica("btnAlta_Cancelar");
    EXPECT_EQ(pagina(), 1);
    clica("btnInternacao_Salvar");
    EXPECT_EQ(mensagens(), QStringList());
    EXPECT_EQ(escalar("select coalesce(cast(DT_SAI as varchar(30)), '-') || '/' || "
                      "coalesce(TIPO_ALTA, '-') || '/' || coalesce(DOC_OBITO, '-') || '/' || "
                      "DIAS_UTI from DORV300")
                  .toString(),
              "-/-/-/3");
}

TEST_F(InternacaoUiTest, DescriptionAndQuantityKeys)
{
    executa(t("insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0399999999', "
              "'FORA', 'I', 'N')"));
    abre<Tfrm_Cad_Internacao>();
    clica("Incluir");
    enter("PRONTUARIO", "P2");
    enter("COD_PROC", "0399999999");
    // Letters, digits and spaces are kept and upper-cased: "ab-c 1." becomes "ABC 1".
    digita("desc_Procedimento", "ab-c 1.");
    EXPECT_EQ(texto("desc_Procedimento"), "ABC 1");
    // Without a description a procedure outside the table is refused on leaving.
    digita("desc_Procedimento", "");
    mensagens();
    tecla(Qt::Key_Return);
    // The message ends with the procedure code.
    EXPECT_EQ(mensagens(), QStringList{MensagemErro("58") + "0399999999"});
    EXPECT_EQ(foco(), "desc_Procedimento");
    escreve("CURATIVO");
    controle<QComboBox>("cbModalidade")->setEditText("AMBULATORIAL");
    // 0 is dropped as it is typed. Of "10x", only the digits stay.
    digita("edtQuant", "0");
    EXPECT_EQ(texto("edtQuant"), "");
    escreve("10x");
    EXPECT_EQ(texto("edtQuant"), "10");
}

TEST_F(InternacaoUiTest, TheListMarksRowsNotSentAndTheSummaryLocatesThem)
{
    atendimento(1, "P2", "0303010037", "02", "2013-05-01", "2013-05-03");
    atendimento(2, "P2", "0301010072", "01", "2013-06-04", "2013-06-04");
    // Clearing row 2's competence means the loop below expects its first column in red and the
    // other row's in black.
    executa(t("update DORV300 set COMPT = null where ID_INTERNACAO = 2"));
    abre<Tfrm_Cad_Internacao>();
    enter("NOME", "P2");
    auto* grade = controle<QTableView>("DBGrid1");
    const auto* modelo = grade->model();
    ASSERT_EQ(modelo->rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Column 3 holds the competence, and an empty one is what marks the row red.
        const bool semCompetencia = modelo->index(i, 3).data().toString().trimmed().isEmpty();
        EXPECT_EQ(modelo->index(i, 0).data(Qt::ForegroundRole).value<QBrush>().color(),
                  semCompetencia ? QColor(Qt::red) : QColor(Qt::black));
    }
    // A double click on the summary's second attendance makes it the list's current row.
    auto* resumo = controle<QTableView>("DBGrid2");
    ASSERT_EQ(resumo->model()->rowCount(), 2);
    resumo->setCurrentIndex(resumo->model()->index(1, 0));
    // The handler moves Cds_Internacao to that attendance. The list's current row then shows its
    // procedure in column 9.
    Q_EMIT resumo->doubleClicked(resumo->model()->index(1, 0));
    EXPECT_EQ(dados.Cds_Internacao.texto("PROC_REA"), "0301010072");
    EXPECT_EQ(modelo->index(grade->currentIndex().row(), 9).data().toString(), "0301010072");
    // Every title shows whole, and Tab leaves the list (its rows are chosen whole).
    for (QTableView* g : {grade, resumo})
        for (int i = 0; i < g->horizontalHeader()->count(); ++i)
            EXPECT_GE(g->horizontalHeader()->sectionSize(i),
                      g->horizontalHeader()->sectionSizeHint(i))
                << g->objectName().toStdString() << " " << i;
    grade->setFocus();
    // Tab moves focus out of the grid instead of between its cells.
    tecla(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), grade);
    // From the key box, Down reaches the rows found and Enter alters the current one.
    enter("NOME", "P2");
    // The first Down from NOME goes to the grid. The next moves within it, and Enter opens that
    // row on page 1.
    tecla(Qt::Key_Down);
    EXPECT_EQ(foco(), "DBGrid1");
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Return);
    EXPECT_EQ(pagina(), 1);
}

TEST_F(InternacaoUiTest, DeleteAsksWithTheRowAndTheSheetPrintsIt)
{
    atendimento(1, "P2", "0303010037", "02", "2013-06-01", nullptr);
    executa(t("update DORV200 set SEXO = 'I' where PRONT = 'P2'"));
    abre<Tfrm_Cad_Internacao>();
    enter("NOME", "P2");
    fotografa("internacao-lista");
    EXPECT_EQ(controle<QLabel>("StaticText8")->text(), "RESUMO DOS ATENDIMENTOS - ANA SOUZA");

    // Listar yields exactly one report, which is saved as a PDF and read back below.
    clica("Listar");
    ASSERT_EQ(relatorios.size(), 1u);
    const QString pdf = QDir(pasta()).filePath(QStringLiteral("ficha.pdf"));
    reports::savePdf(relatorios[0], pdf);
    guardaParaVer(pdf);
    const QStringList paginas = paginasPdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    // Returns what follows the caption on the first line starting with it, or "<ausente>" when no
    // line has the caption.
    const auto linha = [&](const QString& legenda) {
        for (const QString& l : paginas[0].split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(legenda))
                return l.trimmed().mid(legenda.size()).trimmed();
        return QStringLiteral("<ausente>");
    };
    EXPECT_TRUE(paginas[0].contains("FICHA DE ATENDIMENTO"));
    EXPECT_TRUE(paginas[0].contains("HOSPITAL TESTE"));
    EXPECT_EQ(linha("Nome do Paciente"), "ANA SOUZA");
    EXPECT_EQ(linha("Sexo"), "Indeterminado");
    EXPECT_EQ(linha("Data da Alta"), "");
    // Competence 052013 prints as 05/2013.
    EXPECT_EQ(linha(t("Competência")), "05/2013");
    EXPECT_EQ(linha("Diag.Principal"), "J180 - PNEUMONIA");
    EXPECT_EQ(linha("Procedimento"), "0303010037 - TRATAMENTO");
    EXPECT_EQ(linha("Modalidade"), "02 - INTERNACAO");
    EXPECT_EQ(linha("Fonte Remu"), "2 - RECURSOS PROPRIOS DO PACIENTE");

    // The declined confirmation deletes nothing. The accepted one that follows deletes the row.
    user.respostas.enqueue(false);
    clica("Deletar");
    EXPECT_EQ(mensagens().value(0),
              t("Excluir Internação|Deseja Realmente Deletar esse "
                "Registro?\r\r\rProntuario:P2\rNome:ANA SOUZA\r"
                "Dt.Atendimento:01/06/2013\rDt.Saida:\rDiag.Princ:J180\rDiag.Sec:\r"
                "Proc.Realizado:0303010037\r\rFonte Rem:2\r\rRegRso:\r\rVONN:\r\rCnpj:\r\r"
                "COD.BEN:\r"));
    EXPECT_EQ(gravados().size(), 1);
    user.respostas.enqueue(true);
    clica("Deletar");
    mensagens();
    EXPECT_EQ(gravados(), QStringList());
}

} // namespace
