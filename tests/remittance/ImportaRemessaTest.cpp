/*
 * Integration tests of importing a remittance file into a fresh database, end to end. Each test
 * writes a file from the format functions, queues its path in the scripted interaction and runs
 * the import. It then compares the stored rows, the EstadoRemessa counters, the messages, the
 * listings and the protocol file. The fixture creates the database, inserts the reference rows
 * that make the generated lines valid, fixes today at 15/06/2024 and opens the shared data module
 * before any import. Rows are compared as "COLUMN=value|…" strings built by linhas, so one
 * inequality shows every differing column. Two tests run the command-line binary in a child
 * process, closing this process's connections first and reopening them afterwards.
 */
#include "db/AtualizaEsquema.h"
#include "db/BancoPadrao.h"
#include "db/DataModule1.h"
#include "db/Query.h"
#include "remittance/ArquivoTexto.h"
#include "remittance/ExportaRemessa.h"
#include "remittance/FormatoRemessa.h"
#include "remittance/ImportaRemessa.h"
#include "support/PortaReferencias.h"
#include "shell/Corrida.h"
#include "shell/Sinais.h"
#include "support/BancoTeste.h"
#include "support/QtGtest.h"
#include "validation/MensagemErro.h"
#include "validation/Relogio.h"
#include "validation/TValidaCampos.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

using namespace remittance;

namespace {

// The same text LinhaSeparadora returns, which ends each individual error block.
const QString SEPARADOR = t("    ") + QString(80, QLatin1Char('*'));

// The reference rows that make the lines below valid, in any database.
void referencias(db::Conexao& c)
{
    // Establishment 1234567, municipality 355030 in SP, three procedures with their registries,
    // and the diagnosis J180 allowed for 0303010037, used by internacao. 0301010072 is the
    // ambulatory procedure and is refused when sent as a consolidated line; 0301010048 is the
    // procedure linhaConsolidado uses.
    for (const char* sql : {
             "insert into DORV100 (COD_TREG, NOME_HOSP, UF_HOSP, MUN_HOSP) values ('1234567', "
             "'HOSPITAL TESTE', 'SP', '355030')",
             "insert into DORV400 (MN_IBGE, MN_UF) values ('355030', 'SP')",
             "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0303010037', 'TRATAMENTO', "
             "'I', 'S')",
             "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010072', 'CONSULTA', "
             "'I', 'S')",
             "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0301010048', 'CONSULTA 2', "
             "'I', 'S')",
             "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0303010037', '03')",
             "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010072', '02')",
             "insert into TB_REGISTRO (CO_PROCEDIMENTO, CO_REGISTRO) values ('0301010048', '01')",
             "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0303010037', "
             "'02')",
             "insert into TB_MODALIDADE (CO_PROCEDIMENTO, CO_MODALIDADE) values ('0301010072', "
             "'01')",
             "insert into TB_RL_CID (CO_PROCEDIMENTO, CO_CID) values ('0303010037', 'J180')",
             "insert into DKPL150 (CID10, DESCR, RESTRSEXO, AGRAVO) values ('J180', 'PNEUMONIA', "
             "'I', '0')",
             "insert into DORV900 (CO_OPERADO, NU_CNPJ, NO_RAZAO) values ('123456', "
             "'11222333000181', 'OPERADORA')",
         }) {
        db::Query q(c, t(sql));
        q.exec();
    }
}

// An internment of May 2024 that passes every check.
RegistroIndividual internacao(const char* pront, int diaInt = 1, int diaSai = 5)
{
    // Every value is one the reference rows accept. The discharge falls in May, so the competence
    // is 052024.
    RegistroIndividual r;
    r.Nome = t("MARIA DA SILVA");
    r.Logr = t("RUA DAS FLORES");
    r.Numero = t("12");
    r.Compl = t("AP 3");
    r.CodMunic = t("355030");
    r.Uf = t("SP");
    r.Cep = t("01001000");
    r.DtNasc = QDate(1980, 3, 10);
    r.Sexo = t("F");
    r.ProcRea = t("0303010037");
    r.DiagPri = t("J180");
    // The day parameters let a test give one patient overlapping stays, such as 1–5 and 3–8.
    r.DtInt = QDate(2024, 5, diaInt);
    r.DtSai = QDate(2024, 5, diaSai);
    r.TipoAlta = t("12");
    r.FonteRemu = t("2");
    r.NumNasc = t("0");
    r.DiasUti = t("2");
    r.Pront = t(pront);
    r.NuQuantidade = t("1");
    r.CoModalidade = t("02");
    return r;
}

// An ambulatory attendance of 10/05/2024, quantity 2.
RegistroIndividual ambulatorio(const char* pront)
{
    // Attendance and discharge on day 10; without a diagnosis and ICU days it is stored with
    // DIAS_UTI "000".
    RegistroIndividual r = internacao(pront, 10, 10);
    r.ProcRea = t("0301010072");
    r.DiagPri.clear();
    r.TipoAlta = t("18");
    r.DiasUti.clear();
    r.NuQuantidade = t("2");
    r.CoModalidade = t("01");
    return r;
}

QString linhaInternacao(const char* pront, int diaInt = 1, int diaSai = 5)
{
    return LinhaIndividual(TIPO_INTERNACAO, internacao(pront, diaInt, diaSai));
}

QString linhaAmbulatorio(const char* pront)
{
    return LinhaIndividual(TIPO_AMBULATORIAL, ambulatorio(pront));
}

// Always procedure 0301010048 with no operator registry; callers vary quantity, competence and
// source.
QString linhaConsolidado(const char* qt = "30", const char* cmpt = "052024",
                         const char* fonte = "2")
{
    return LinhaConsolidado({t("0301010048"), t(cmpt), t(qt), t(fonte), QString()});
}

// The line with the text written over it from a 1-based position.
QString poe(QString linha, int posicao, const QString& texto)
{
    // Overwrites in place when the text is no longer than what follows, so the line keeps its 390
    // characters and every other field its position.
    linha.replace(posicao - 1, texto.size(), texto);
    return linha;
}

// The header with another establishment code or version; a version shorter than seven
// characters ends the line.
QString cabecalho(const char* versao = "1.0.4.5", const char* treg = "1234567")
{
    // mid(15) drops "1", the code and the 7-character version, keeping only the control code
    // computed for 052024.
    const QString controle = CabecalhoRemessa(t("1234567"), t("052024"), true).mid(15);
    // With a 7-character version the control code follows; "1.0" gives an 11-character line and no
    // code at all.
    return t("1") + t(treg) + t(versao) + (t(versao).size() == 7 ? controle : QString());
}

// A value as the comparisons read it: null kept apart from the empty text.
QString valor(const QVariant& v)
{
    if (v.isNull())
        return t("<null>");
    // Date columns are read back as datetimes; a fixed format makes "2024-05-01 00:00:00"
    // comparable across databases.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(t("yyyy-MM-dd hh:mm:ss"));
    return v.toString();
}

// Every row of a statement, each as "COLUMN=value|...", in the statement's order.
QStringList linhas(db::Conexao& c, const QString& sql)
{
    db::Query q(c, sql);
    q.exec();
    QStringList resultado;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.columnCount(); ++i)
            campos << q.columnName(i) + QLatin1Char('=') + valor(q.value(i));
        resultado << campos.join(QLatin1Char('|'));
    }
    return resultado;
}

// ID_INTERNACAO and CODIGO are left out, since they come from counters and are checked on their
// own. The ordering makes the list order stable.
const char* const ATENDIMENTOS =
    "select PRONT, DT_INT, DT_SAI, TIPO_ALTA, DIAG_PRI, DIAG_SEC, FONTE_REMU, NU_VONN, PROC_REA, "
    "DESC_PROCE, REG_OPS, DIAS_UTI, COMPT, NUM_NASC, DOC_OBITO, CNPJ_OPS, COD_BEN, DOC_DN1, "
    "DOC_DN2, DOC_DN3, DOC_DN4, DOC_DN5, NU_QUANTIDADE, CO_MODALIDADE from DORV300 order by "
    "PRONT, DT_INT, PROC_REA";
// CODIGO is left out here too; the tests compare it through separate queries.
const char* const PACIENTES = "select PRONT, KAV, NOME, DT_NASC, SEXO, LOGR, NUMERO, COMPL, "
                              "COD_MUNIC, UF, CEP from DORV200 order by PRONT";
const char* const CONSOLIDADOS = "select CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
                                 "FONTE_REMU, REG_OPS from TB_A_CONSOLIDADO order by "
                                 "CO_PROCEDIMENTO, DT_COMPETENCIA, FONTE_REMU";

// A fresh database with the reference rows, the shared data module on it, today fixed at
// 15/06/2024, and remittance files written under the test folder.
class ImportaRemessaTest : public BancoTeste
{
protected:
    void SetUp() override
    {
        // The order matters: the database and its reference rows exist before the data module
        // connects to it.
        BancoTeste::SetUp();
        criaBanco();
        referencias(conexao());
        dados.setInteracao(user);
        dados.AbreConexao();
    }

    // The default name is the establishment code, year and month plus .RVA, the form the import
    // requires before it reads the file.
    QString arquivo(const QStringList& linhasArquivo, const char* nome = "1234567202405.RVA")
    {
        const QString pastaEntrada = QDir(pasta()).filePath(t("entrada"));
        QDir().mkpath(pastaEntrada);
        const QString caminho = QDir(pastaEntrada).filePath(t(nome));
        GravaLinhas(caminho, linhasArquivo);
        return caminho;
    }

    ResultadoImportacao importa(const QStringList& linhasArquivo)
    {
        return importaCaminho(arquivo(linhasArquivo));
    }

    ResultadoImportacao importaCaminho(const QString& caminho)
    {
        // Clearing first means each assertion sees only this import's messages and listings. The
        // queued path answers the file choice.
        user.mensagens.clear();
        user.listagens.clear();
        user.arquivos.enqueue(caminho);
        return EscolheEImportaRemessa(dados, user, estado);
    }

    int conta(const char* tabela)
    {
        // The table name is concatenated as given, so callers may pass a join as well as a table.
        return escalar(t("select count(*) from ") + t(tabela)).toInt();
    }

    int contador(const char* campo)
    {
        // Reads one counter row from CONTROLE; the nadaGravado checks rely on these counters
        // staying at 0.
        return escalar(t("select VALOR from CONTROLE where CAMPO = '") + t(campo) + t("'")).toInt();
    }

    bool mostrou(const char* tipo, const QString& texto) const
    {
        return user.mensagens.contains(ScriptedInteraction::Mensagem{t(tipo), texto});
    }

    bool protocoloImpresso() const
    {
        // The protocol is detected only by the message announcing where it was saved.
        for (const auto& m : user.mensagens) {
            if (m.texto.startsWith(t("O relatório foi salvo na pasta ")))
                return true;
        }
        return false;
    }

    // Nothing of a refused file is left, not even a counter value.
    void nadaGravado()
    {
        // Counters at 0 as well as empty tables show that the counter increments were rolled back
        // with the rows.
        EXPECT_EQ(conta("DORV200"), 0);
        EXPECT_EQ(conta("DORV300"), 0);
        EXPECT_EQ(conta("TB_A_CONSOLIDADO"), 0);
        EXPECT_EQ(conta("TB_REMESSA_ESTATISTICA"), 0);
        EXPECT_EQ(contador("CODIGO"), 0);
        EXPECT_EQ(contador("ID_INTERNACAO"), 0);
        EXPECT_EQ(estado.ErroRemessa, 1);
        EXPECT_FALSE(protocoloImpresso());
        EXPECT_FALSE(mostrou("MostraAviso", MensagemImportado()));
    }

    // Fixed for the fixture's lifetime, so date checks against today always see 15/06/2024.
    RelogioFixo relogio{QDate(2024, 6, 15)};
    TDataModule1 dados;
    EstadoRemessa estado;
};

TEST_F(ImportaRemessaTest, EveryKindOfLineIsStoredWithItsNormalisations)
{
    // A name with "=", zero death certificate and KAV, zero birth certificates with no birth.
    QString comIgual = poe(linhaInternacao("P001"), 2, t("JOSE=SILVA    "));
    // An all-zero death certificate is stored empty, as DOC_OBITO= shows.
    comIgual = poe(comIgual, 275, t("00000000000"));
    // An all-zero KAV is stored empty, as KAV= shows.
    comIgual = poe(comIgual, 132, t("000000000000000"));
    // Source "2" with an operator's registry, company number and beneficiary.
    RegistroIndividual comOperadora = internacao("P003", 20, 22);
    // With source "2" the operator registry, company number and beneficiary are stored empty.
    comOperadora.RegOps = t("123456");
    comOperadora.CnpjOps = t("11222333000181");
    comOperadora.CodBen = t("999");
    // Seven lines: a header, three individual lines, a bare "3", a second header and a
    // consolidated line.
    const auto r = importa({cabecalho(), comIgual, linhaAmbulatorio("P002"),
                            LinhaIndividual(TIPO_INTERNACAO, comOperadora), t("3"), cabecalho(),
                            linhaConsolidado("30")});

    EXPECT_TRUE(r.importado);
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mostrou("MostraAviso", t("O arquivo foi importado com sucesso.")));
    EXPECT_EQ(estado.ErroRemessa, 0);
    EXPECT_EQ(estado.QtRegLidos, 7);
    // Four rows inserted: three individual attendances and one consolidated row.
    EXPECT_EQ(estado.QtRegInseridos, 4);
    EXPECT_EQ(estado.QtAtAmb, 2);
    EXPECT_EQ(estado.QtAtInt, 2);
    EXPECT_EQ(estado.QtAtCon, 30);
    // The total is the sum of the kinds: 2 ambulatory (one line of quantity 2) + 2 internments +
    // 30 consolidated = 34.
    EXPECT_EQ(estado.QtTotAt, 34);
    // The remittance number is the establishment code followed by the year and month.
    EXPECT_EQ(estado.NuRemessa, t("1234567202405"));
    EXPECT_EQ(estado.DtCompetencia, t("202405"));

    const QStringList atendimentos = linhas(conexao(), t(ATENDIMENTOS));
    ASSERT_EQ(atendimentos.size(), 3);
    // DIAS_UTI is stored as three digits, "2" becoming "002". Empty fields are stored as empty
    // text, not null.
    EXPECT_EQ(atendimentos[0],
              t("PRONT=P001|DT_INT=2024-05-01 00:00:00|DT_SAI=2024-05-05 00:00:00|TIPO_ALTA=12|"
                "DIAG_PRI=J180|DIAG_SEC=|FONTE_REMU=2|NU_VONN=|PROC_REA=0303010037|DESC_PROCE=|"
                "REG_OPS=|DIAS_UTI=002|COMPT=052024|NUM_NASC=0|DOC_OBITO=|CNPJ_OPS=|COD_BEN=|"
                "DOC_DN1=|DOC_DN2=|DOC_DN3=|DOC_DN4=|DOC_DN5=|NU_QUANTIDADE=1|CO_MODALIDADE=02"));
    // Ambulatory without discharge: the attendance day, reason 18, the day's month.
    EXPECT_EQ(atendimentos[1],
              t("PRONT=P002|DT_INT=2024-05-10 00:00:00|DT_SAI=2024-05-10 00:00:00|TIPO_ALTA=18|"
                "DIAG_PRI=|DIAG_SEC=|FONTE_REMU=2|NU_VONN=|PROC_REA=0301010072|DESC_PROCE=|"
                "REG_OPS=|DIAS_UTI=000|COMPT=052024|NUM_NASC=0|DOC_OBITO=|CNPJ_OPS=|COD_BEN=|"
                "DOC_DN1=|DOC_DN2=|DOC_DN3=|DOC_DN4=|DOC_DN5=|NU_QUANTIDADE=2|CO_MODALIDADE=01"));
    EXPECT_TRUE(atendimentos[2].contains(t("|REG_OPS=|DIAS_UTI=002|")));
    EXPECT_TRUE(atendimentos[2].contains(t("|CNPJ_OPS=|COD_BEN=|")));

    const QStringList pacientes = linhas(conexao(), t(PACIENTES));
    ASSERT_EQ(pacientes.size(), 3);
    EXPECT_EQ(pacientes[0], t("PRONT=P001|KAV=|NOME=JOSE SILVA|DT_NASC=1980-03-10 00:00:00|SEXO=F|"
                              "LOGR=RUA DAS FLORES|NUMERO=12|COMPL=AP 3|COD_MUNIC=355030|UF=SP|"
                              "CEP=01001000"));
    EXPECT_EQ(linhas(conexao(), t(CONSOLIDADOS)),
              QStringList{t("CO_PROCEDIMENTO=0301010048|DT_COMPETENCIA=052024|NU_QUANTIDADE=30|"
                            "FONTE_REMU=2|REG_OPS=")});

    // Codes and identifiers come from the counters; every attendance carries its patient's.
    EXPECT_EQ(linhas(conexao(), t("select CODIGO from DORV200 order by PRONT")),
              (QStringList{t("CODIGO=12345670000000000001"), t("CODIGO=12345670000000000002"),
                           t("CODIGO=12345670000000000003")}));
    // The join confirms that every attendance carries the CODIGO of the patient with the same
    // PRONT.
    EXPECT_EQ(conta("DORV300 a join DORV200 p on p.PRONT = a.PRONT and p.CODIGO = a.CODIGO"), 3);
    EXPECT_EQ(linhas(conexao(), t("select cast(ID_INTERNACAO as integer) as ID from DORV300 "
                                  "order by 1")),
              (QStringList{t("ID=1"), t("ID=2"), t("ID=3")}));

    // The statistics row repeats the counters, but QT_REG_LIDOS is 6 where estado.QtRegLidos is 7.
    EXPECT_EQ(linhas(conexao(), t("select NU_REMESSA, DT_COMPETENCIA, QT_AT_AMB, QT_AT_INT, "
                                  "QT_AT_CON, QT_TOT_AT, QT_REG_LIDOS, QT_REG_INSERIDOS, "
                                  "TP_REMESSA from TB_REMESSA_ESTATISTICA")),
              QStringList{t("NU_REMESSA=1234567202405|DT_COMPETENCIA=202405|QT_AT_AMB=2|"
                            "QT_AT_INT=2|QT_AT_CON=30|QT_TOT_AT=34|QT_REG_LIDOS=6|"
                            "QT_REG_INSERIDOS=4|TP_REMESSA=I")});
    ASSERT_FALSE(r.arquivoProtocolo.isEmpty());
    // The protocol's name begins with PTIMP and the version from the header.
    EXPECT_TRUE(QFileInfo(r.arquivoProtocolo).fileName().startsWith(t("PTIMP1.0.4.5_")));
    EXPECT_TRUE(QFileInfo::exists(r.arquivoProtocolo));
}

TEST_F(ImportaRemessaTest, ImportingTheSameFileTwiceReplacesEveryRowAndCountsNothing)
{
    const QStringList arquivoMes{cabecalho(), linhaInternacao("P001"), linhaAmbulatorio("P002"),
                                 linhaConsolidado("30")};
    ASSERT_TRUE(importa(arquivoMes).importado);
    const QStringList antes = linhas(conexao(), t(ATENDIMENTOS)) + linhas(conexao(), t(PACIENTES))
                              + linhas(conexao(), t(CONSOLIDADOS));
    const QStringList estatistica = linhas(conexao(), t("select * from TB_REMESSA_ESTATISTICA"));
    // Kept to show that a second import does not give patients new codes.
    const QStringList codigos = linhas(conexao(), t("select PRONT, CODIGO from DORV200"));

    // The same file again: its rows replace the first run's, so nothing counts as inserted.
    const auto r = importa(arquivoMes);
    EXPECT_TRUE(r.importado);
    EXPECT_EQ(estado.QtRegInseridos, 0);
    EXPECT_EQ(estado.QtAtAmb, 0);
    EXPECT_EQ(estado.QtAtInt, 0);
    EXPECT_EQ(estado.QtAtCon, 0);
    EXPECT_EQ(estado.QtTotAt, 0);
    EXPECT_EQ(linhas(conexao(), t(ATENDIMENTOS)) + linhas(conexao(), t(PACIENTES))
                  + linhas(conexao(), t(CONSOLIDADOS)),
              antes);
    // New identifiers for the attendances; the patients keep their codes.
    EXPECT_EQ(linhas(conexao(), t("select cast(ID_INTERNACAO as integer) as ID from DORV300 "
                                  "order by 1")),
              (QStringList{t("ID=3"), t("ID=4")}));
    // The patients keep the codes they got on the first import.
    EXPECT_EQ(linhas(conexao(), t("select PRONT, CODIGO from DORV200")), codigos);
    // Nothing counted: the first run's statistics row stays as it was; the protocol is printed.
    EXPECT_EQ(linhas(conexao(), t("select * from TB_REMESSA_ESTATISTICA")), estatistica);
    // Even with nothing counted, the import completes and the protocol is still produced.
    EXPECT_TRUE(protocoloImpresso());
}

TEST_F(ImportaRemessaTest, HeaderVersionChoosesTheLayoutOrRefusesTheFile)
{
    // The 1.0.3 layout: a one-character source, every later field one position earlier.
    auto em103 = [](const QString& linha) { return QString(linha).remove(183, 1); };
    const struct
    {
        const char* versao;
        bool layout103;
        bool importado;
    } casos[] = {
        {"1.0.3.0", true, true},   {"1.0.5.0", false, true},  {"1.0.2.9", false, false},
        {"0.9.9.9", false, false}, {"1.A.3.0", false, false}, {"1.0", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        // Accepted cases leave an attendance behind; clearing DORV300 lets a refused case check it
        // stored nothing.
        executa(t("delete from DORV300"));
        const QString interna = linhaInternacao("P001");
        const QString cons = linhaConsolidado("30");
        const auto r = importa({cabecalho(c.versao), c.layout103 ? em103(interna) : interna,
                                c.layout103 ? em103(cons) : cons});
        EXPECT_EQ(r.importado, c.importado);
        if (c.importado) {
            // Both layouts yield the same source, quantity and modality, so the shifted fields
            // were read from their own positions.
            EXPECT_EQ(escalar(t("select FONTE_REMU || '/' || NU_QUANTIDADE || '/' || "
                                "CO_MODALIDADE from DORV300"))
                          .toString(),
                      t("2/1/02"));
            EXPECT_EQ(escalar(t("select NU_QUANTIDADE from TB_A_CONSOLIDADO")).toString(), t("30"));
        } else {
            // A wrong version yields exactly one message and no listing: the lines are never
            // checked.
            EXPECT_EQ(user.mensagens, (QList<ScriptedInteraction::Mensagem>{
                                          {t("MostraErro"), t("Versão Incorreta ")}}));
            EXPECT_TRUE(user.listagens.isEmpty());
            EXPECT_EQ(conta("DORV300"), 0);
            EXPECT_EQ(estado.ErroRemessa, 1);
        }
    }
}

TEST_F(ImportaRemessaTest, OneBadLineAmongManyRollsBackAndEveryFailureIsListed)
{
    QStringList arquivoMes{cabecalho()};
    for (int i = 0; i < 30; ++i)
        arquivoMes << linhaInternacao(qPrintable(t("OK%1").arg(i)));
    // Unknown municipality and sex.
    QString duasFalhas = poe(linhaInternacao("RUIM1"), 107, t("999999"));
    duasFalhas = poe(duasFalhas, 131, t("X"));
    arquivoMes << duasFalhas;
    // A postcode that is not a number, and an empty quantity.
    arquivoMes << poe(poe(linhaInternacao("RUIM2"), 115, t("ABCDEFGH")), 363, t("      "));
    // An empty record number leaves nothing before " - " in the block's second line.
    arquivoMes << poe(linhaInternacao(""), 2, t("SEM PRONTUARIO"));
    // Consolidated: a quantity that is not a whole number; a source before 07/2012.
    arquivoMes << poe(linhaConsolidado("30"), 363, t("  12A "));
    // A source on a consolidated line for a month before 07/2012 yields the four-line form that
    // ends with an empty line, not the separator.
    arquivoMes << linhaConsolidado("5", "052012");
    // Unknown diagnoses and source: each extra line names the value.
    arquivoMes << poe(poe(linhaInternacao("RUIM3"), 157, t("Z999Z998")), 183, t("77"));
    // Consolidated: a procedure not reported as such, an unknown source, an operator registry.
    arquivoMes << poe(poe(linhaConsolidado("5", "052024", "77"), 147, t("0301010072")), 225,
                      t("777"));
    arquivoMes << linhaAmbulatorio("OK99");
    const auto r = importa(arquivoMes);

    // One bad line rejects the whole file, the thirty valid lines and OK99 included.
    EXPECT_FALSE(r.importado);
    nadaGravado();
    const QString T1 = t("    CADASTRO DE PACIENTES ");
    const QString T3 = t("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS ");
    const QString TC = t("    CADASTRO DE ATENDIMENTOS CONSOLIDADOS ");
    const QString ruim1 = t("    RUIM1 - MARIA DA SILVA");
    const QString ruim2 = t("    RUIM2 - MARIA DA SILVA");
    const QString ruim3 = t("    RUIM3 - MARIA DA SILVA");
    // Blocks follow the file's line order, and within a line the order its checks run in.
    const QStringList esperado =
        QStringList{T1, ruim1, t("    ") + MensagemErro(t("04")), t("     Código: 999999"),
                    SEPARADOR}
        + QStringList{T1, ruim1, t("    ") + MensagemErro(t("09")), SEPARADOR}
        + QStringList{T1, ruim2, t("    'ABCDEFGH' não é um valor inteiro válido"), SEPARADOR}
        + QStringList{T3, ruim2, t("    ") + MensagemErro(t("78")), SEPARADOR}
        + QStringList{T3, t("     - SEM PRONTUARIO"), t("    Campo Prontuário Obrigatório"),
                      SEPARADOR}
        + QStringList{TC, t("     Procedimento: 0301010048"), t("    ") + MensagemErro(t("78")),
                      SEPARADOR}
        + QStringList{t("   ATENDIMENTOS CONSOLIDADOS "),
                      t("   Procedimento:0301010048   Competência:052012"),
                      t("   0301010048 - Fonte Remuneração preenchida para meses anteriores a "
                        "competência 072012"),
                      QString()}
        + QStringList{T3, ruim3, t("    ") + MensagemErro(t("30")), t("     Diag.Prin: Z999"),
                      SEPARADOR}
        + QStringList{T3, ruim3, t("    ") + MensagemErro(t("32")), t("     Diag.Sec: Z998"),
                      SEPARADOR}
        + QStringList{T3, ruim3, t("    ") + MensagemErro(t("35")), t("     Cod.Fonte 77"),
                      SEPARADOR}
        + QStringList{TC, t("     Procedimento : 0301010072"), t("    ") + MensagemErro(t("77")),
                      SEPARADOR}
        + QStringList{TC, t("     Procedimento: 0301010072"), t("    ") + MensagemErro(t("35")),
                      t("     Cod.Fonte 77"), SEPARADOR}
        + QStringList{TC, t("     Procedimento: 0301010072"), t("    ") + MensagemErro(t("36")),
                      t("     Reg. Rso 777"), SEPARADOR};
    EXPECT_EQ(r.erros, esperado) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(user.listagens, QList<QStringList>{esperado});
    EXPECT_TRUE(mostrou("MostraAviso", t("O arquivo não foi importado, favor corrigir os erros.")));
    // Nothing of the file was stored: each line's blocks name that line of the file.
    PortaReferencias porta;
    porta.arquivos.enqueue(arquivo(arquivoMes));
    EscolheEImportaRemessa(dados, porta, estado);
    ASSERT_EQ(porta.listagensComReferencias.size(), 1);
    EXPECT_EQ(porta.listagens.first(), esperado);
    QList<std::pair<int, int>> linhasDosBlocos; // line of the file, lines of the listing
    for (const ListagemErros::Bloco& b : porta.listagensComReferencias.first().blocos()) {
        ASSERT_EQ(b.referencia.tipo, t("linha"));
        // The reference key holds the 1-based line number and that line's text.
        const int numero = b.referencia.chave.value(0).toInt();
        EXPECT_EQ(b.referencia.chave.value(1), arquivoMes.value(numero - 1));
        linhasDosBlocos.append({numero, b.quantas});
    }
    // Lines of listing per file line: 32 has blocks of 5 and 4 = 9; 37 has three of 5 = 15; 38 has
    // 4 + 5 + 5 = 14; the others have one block of 4 each.
    const QList<std::pair<int, int>> esperadas = {{32, 9}, {33, 8},  {34, 4}, {35, 4},
                                                  {36, 4}, {37, 15}, {38, 14}};
    EXPECT_EQ(linhasDosBlocos, esperadas);
}

// A stop asked during the run (the program closed, SIGTERM or SIGINT to the command line)
// gives the whole file back; the signal does not end the process in the middle of it.
TEST_F(ImportaRemessaTest, StoppedImportRollsBackWhetherAskedOrSignalled)
{
    // Installs the handlers that turn SIGTERM and SIGINT into a stop request, so std::raise does
    // not end the test process.
    instalaSinaisLinhaComando();
    // Signal 0 stands for a stop asked directly through Corrida, without a signal.
    for (const int sinal : {0, SIGTERM, SIGINT}) {
        // Stops once two lines are done, so part of the file has already been written inside the
        // transaction.
        user.aoProgresso = [&](int feito, int) {
            if (feito != 2)
                return;
            if (sinal == 0)
                Corrida::pedeInterrupcao();
            else
                std::raise(sinal);
        };
        EXPECT_THROW(importa({cabecalho(), linhaInternacao("P001"), linhaAmbulatorio("P002"),
                              linhaConsolidado()}),
                     CorridaInterrompida)
            << sinal;
        nadaGravado();
        // Both flags are reset after the throw; otherwise the next import would stop at once or
        // refuse to start.
        EXPECT_FALSE(Corrida::emAndamento());
        EXPECT_FALSE(Corrida::interrupcaoPedida());
    }
    // With the callback removed, an import on the same fixture completes, so the earlier stops
    // left nothing pending.
    user.aoProgresso = nullptr;
    EXPECT_TRUE(importa({cabecalho(), linhaInternacao("P001")}).importado);
}

TEST_F(ImportaRemessaTest, LinesOfOneFileSeeEachOther)
{
    // Two overlapping internments of one patient in the same file: the second is refused.
    auto r = importa({cabecalho(), linhaInternacao("P001", 1, 5), linhaInternacao("P001", 3, 8)});
    EXPECT_FALSE(r.importado);
    EXPECT_EQ(r.erros, (QStringList{t("    CADASTRO DE ATENDIMENTOS INDIVIDUALIZADOS "),
                                    t("    P001 - MARIA DA SILVA"),
                                    t("    ") + MensagemErro(t("23")), SEPARADOR}));
    nadaGravado();

    // A later line with the same key replaces the earlier one, also for consolidated rows.
    RegistroIndividual depois = internacao("P001");
    depois.TipoAlta = t("14");
    r = importa({cabecalho(), linhaInternacao("P001"), LinhaIndividual(TIPO_INTERNACAO, depois),
                 linhaConsolidado("30"), linhaConsolidado("40")});
    EXPECT_TRUE(r.importado) << r.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linhas(conexao(), t("select TIPO_ALTA from DORV300")),
              QStringList{t("TIPO_ALTA=14")});
    EXPECT_EQ(linhas(conexao(), t("select NU_QUANTIDADE from TB_A_CONSOLIDADO")),
              QStringList{t("NU_QUANTIDADE=40")});
    // Two inserts, one per key; the consolidated total is 40, not 30 + 40.
    EXPECT_EQ(estado.QtRegInseridos, 2);
    EXPECT_EQ(estado.QtAtInt, 1);
    EXPECT_EQ(estado.QtAtCon, 40);
}

TEST_F(ImportaRemessaTest, DatabaseFailureOnAWriteRollsEverythingBack)
{
    // A trigger raises this exception when P003 is inserted into DORV300, so the write fails after
    // valid lines have been written.
    executa(t("create exception RECUSA 'gravacao recusada'"));
    executa(t("create trigger RECUSA_P003 for DORV300 before insert as begin if (new.PRONT = "
              "'P003') then exception RECUSA; end"));
    const auto r = importa({cabecalho(), linhaInternacao("P001"), linhaAmbulatorio("P002"),
                            linhaInternacao("P003"), linhaConsolidado("30")});
    EXPECT_FALSE(r.importado);
    nadaGravado();
    ASSERT_EQ(user.mensagens.size(), 1);
    EXPECT_EQ(user.mensagens[0].tipo, t("MostraErro"));
    EXPECT_TRUE(user.mensagens[0].texto.startsWith(t("Erro ao gravar a linha 4 do arquivo:\r")))
        << user.mensagens[0].texto.toStdString();
    EXPECT_TRUE(user.mensagens[0].texto.contains(t("gravacao recusada")));
    EXPECT_TRUE(user.mensagens[0].texto.endsWith(
        t("Nada do arquivo foi gravado. O arquivo não foi importado.")));
}

TEST_F(ImportaRemessaTest, EstablishmentCodeIsLookedUpAsTextOnly)
{
    // A quote, a semicolon and an unregistered but well-formed code, each 7 characters long so the
    // header keeps its layout.
    for (const char* treg : {"1' OR 1", "1;DROP ", "1234568"}) {
        SCOPED_TRACE(treg);
        const auto r =
            importa({cabecalho("1.0.4.5", treg), linhaInternacao("P001"), linhaConsolidado()});
        EXPECT_FALSE(r.importado);
        EXPECT_EQ(r.erros, (QStringList{t("    CADASTRO DE ESTABELECIMENTO DE SAUDE "),
                                        t("    TREG não cadastrado: ") + t(treg), SEPARADOR}));
        nadaGravado();
        // The establishment table still holds its one row, so nothing in the code was run as SQL.
        EXPECT_EQ(conta("DORV100"), 1);
    }
}

TEST_F(ImportaRemessaTest, UnreadableOrShortFilesAreRefusedPlainly)
{
    const struct
    {
        const char* caso;
        QString caminho;
        const char* inicio;
    } casos[] = {
        {"missing", QDir(pasta()).filePath(t("1234567202405.RVA")),
         "Não foi possível ler o arquivo "},
        {"empty", arquivo({}, "1234567202401.RVA"), "O arquivo "},
        {"header only", arquivo({cabecalho()}, "1234567202402.RVA"), "O arquivo "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = importaCaminho(c.caminho);
        EXPECT_FALSE(r.importado);
        ASSERT_EQ(user.mensagens.size(), 1);
        EXPECT_EQ(user.mensagens[0].tipo, t("MostraErro"));
        EXPECT_TRUE(user.mensagens[0].texto.startsWith(t(c.inicio)));
        EXPECT_TRUE(user.mensagens[0].texto.endsWith(t("O arquivo não foi importado.")));
        nadaGravado();
    }
    // Cancelling the file choice does nothing at all.
    user.mensagens.clear();
    // No path is queued, which the scripted choice treats as a cancelled choice.
    EXPECT_FALSE(EscolheEImportaRemessa(dados, user, estado).importado);
    EXPECT_TRUE(user.mensagens.isEmpty());
}

TEST_F(ImportaRemessaTest, ExportedMonthImportsIntoAnotherDatabaseUnchanged)
{
    // The month in this database, in the form the program stores it.
    auto sql = [&](const char* texto) { executa(t(texto)); };
    sql("insert into DORV200 (PRONT, KAV, NOME, DT_NASC, SEXO, LOGR, NUMERO, COMPL, COD_MUNIC, UF, "
        "CEP, CODIGO) values ('A1', '', 'ANA LIMA', '1975-01-31', 'F', 'RUA UM', '100', 'CASA', "
        "'355030', 'SP', '01001000', '12345670000000000001')");
    sql("insert into DORV200 (PRONT, KAV, NOME, DT_NASC, SEXO, LOGR, NUMERO, COMPL, COD_MUNIC, UF, "
        "CEP, CODIGO) values ('B2', '', 'BRUNO COSTA', '2001-12-01', 'M', 'AVENIDA DOIS', '0', '', "
        "'355030', 'SP', '01310100', '12345670000000000002')");
    // Source "1", with its operator registry, company number, beneficiary and guide kept; it is
    // used to check that they survive the trip.
    sql("insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, TIPO_ALTA, DIAG_PRI, "
        "DIAG_SEC, FONTE_REMU, NU_VONN, PROC_REA, DESC_PROCE, REG_OPS, DIAS_UTI, COMPT, NUM_NASC, "
        "DOC_OBITO, CNPJ_OPS, COD_BEN, DOC_DN1, DOC_DN2, DOC_DN3, DOC_DN4, DOC_DN5, NU_QUANTIDADE, "
        "CO_MODALIDADE) values (1, 'A1', '12345670000000000001', '2024-05-02', '2024-05-09', '12', "
        "'J180', '', '1', 'GUIA77', '0303010037', '', '123456', '003', '052024', '0', '', "
        "'11222333000181', '88877766', '', '', '', '', '', '1', '02')");
    // Ambulatory with quantity 3: discharge on the attendance day, reason 18, no diagnosis.
    sql("insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, TIPO_ALTA, DIAG_PRI, "
        "DIAG_SEC, FONTE_REMU, NU_VONN, PROC_REA, DESC_PROCE, REG_OPS, DIAS_UTI, COMPT, NUM_NASC, "
        "DOC_OBITO, CNPJ_OPS, COD_BEN, DOC_DN1, DOC_DN2, DOC_DN3, DOC_DN4, DOC_DN5, NU_QUANTIDADE, "
        "CO_MODALIDADE) values (2, 'B2', '12345670000000000002', '2024-05-20', '2024-05-20', '18', "
        "'', '', '2', '', '0301010072', '', '', '000', '052024', '0', '', '', '', '', '', '', '', "
        "'', '3', '01')");
    sql("insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, FONTE_REMU, "
        "REG_OPS) values ('0301010048', '052024', '250', '2', '')");

    const QString saida = QDir(pasta()).filePath(t("1234567202405.RVA"));
    user.arquivos.enqueue(saida);
    EstadoRemessa estadoExportacao;
    {
        TValidaCampos valida(conexao());
        ContextoExportacao cx{conexao(), valida, user, estadoExportacao, pasta()};
        // Exports the 052024 month to the queued path.
        ASSERT_TRUE(ExportaRemessa(cx, t("052024")).arquivoGravado)
            << user.textos().join(QLatin1Char('\n')).toStdString();
    }

    // The second database: same reference rows, empty otherwise.
    const QString outro = noServidor(QDir(pasta()).filePath(t("OUTRO.FDB")));
    db::ParametrosConexao p = parametros();
    db::criaBancoComEsquema(outro, p.valor(t("User_Name")), p.valor(t("Password")));
    p.define(t("Database"), outro);
    TDataModule1 dadosOutro;
    dadosOutro.setInteracao(user);
    dadosOutro.SQLConn.abre(p);
    // The schema is brought up to date before the reference rows are inserted.
    ASSERT_TRUE(db::atualizaEsquema(dadosOutro.SQLConn, user));
    referencias(dadosOutro.SQLConn);

    user.mensagens.clear();
    // The path is given directly; no file choice is involved.
    const auto r = ImportaArquivoRemessa(dadosOutro, user, estado, saida);
    ASSERT_TRUE(r.importado) << r.erros.join(QLatin1Char('\n')).toStdString();
    for (const char* consulta : {PACIENTES, ATENDIMENTOS, CONSOLIDADOS}) {
        SCOPED_TRACE(consulta);
        // Every stored column matches, the counter-assigned CODIGO included.
        EXPECT_EQ(linhas(dadosOutro.SQLConn, t(consulta)), linhas(conexao(), t(consulta)));
    }
    EXPECT_EQ(linhas(dadosOutro.SQLConn, t("select PRONT, CODIGO from DORV200 order by PRONT")),
              linhas(conexao(), t("select PRONT, CODIGO from DORV200 order by PRONT")));
    EXPECT_EQ(estado.QtAtInt, 1);
    // Ambulatory counts quantity, so the one line of quantity 3 gives 3; the consolidated row
    // gives 250.
    EXPECT_EQ(estado.QtAtAmb, 3);
    EXPECT_EQ(estado.QtAtCon, 250);
}

TEST_F(ImportaRemessaTest, CommandLineExitsWithZeroOnlyForACommittedFile)
{
    // The embedded engine keeps the database file to one process: close ours meanwhile.
    auto cli = [&](const QStringList& args, QString& saida) {
        // Both connections are closed before the child starts and reopened after it ends.
        dados.SQLConn.fecha();
        conexao().fecha();
        QProcess p;
        p.start(t(ORVA_CLI), QStringList{t("importa-remessa")} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        conexao().garanteAberta();
        // A crash maps to -1, which never matches an expected exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString saida;
    const QString erros = QDir(pasta()).filePath(t("erros.txt"));
    // A patient without street whose name holds "µ" (its capital is not in Windows-1252),
    // and a quantity that is not a number.
    RegistroIndividual semRua = internacao("P001");
    // Upper-casing this name gives "MARIA µ": µ stays lower case, as the listing shows.
    semRua.Nome = t("maria µ");
    // A patient without a street fails with message 03.
    semRua.Logr.clear();
    const QString ruim = arquivo({cabecalho(), LinhaIndividual(TIPO_INTERNACAO, semRua),
                                  poe(linhaConsolidado(), 363, t("  12A "))},
                                 "1234567202404.RVA");
    // Exit code 1 means the file was refused; the listing is written to the --erros path.
    EXPECT_EQ(cli({ruim, t("--erros"), erros}, saida), 1) << saida.toStdString();
    const QStringList listagem = LeLinhas(erros);
    EXPECT_EQ(listagem.mid(0, 3),
              (QStringList{t("    CADASTRO DE PACIENTES "), t("    P001 - MARIA µ"),
                           t("    ") + MensagemErro(t("03"))}));
    // Index 3 holds the separator of the patient block, so the consolidated block starts at 4.
    EXPECT_EQ(listagem.mid(4, 3),
              (QStringList{t("    CADASTRO DE ATENDIMENTOS CONSOLIDADOS "),
                           t("     Procedimento: 0301010048"), t("    ") + MensagemErro(t("78"))}));
    EXPECT_TRUE(saida.contains(MensagemNaoImportado())) << saida.toStdString();
    // The refusal stored nothing, checked through the test's own connection.
    EXPECT_EQ(conta("DORV300"), 0);

    const QString bom = arquivo({cabecalho(), linhaInternacao("P001"), linhaConsolidado()});
    EXPECT_EQ(cli({bom}, saida), 0) << saida.toStdString();
    EXPECT_TRUE(saida.contains(MensagemImportado()));
    EXPECT_EQ(conta("DORV300"), 1);
    EXPECT_EQ(conta("TB_REMESSA_ESTATISTICA"), 1);

    EXPECT_EQ(cli({}, saida), 2); // no file named: a usage error
    // An invalid name and a missing file both give 1, the same code as a refused file.
    EXPECT_EQ(cli({QDir(pasta()).filePath(t("nenhum.RVA"))}, saida), 1);
    EXPECT_EQ(cli({QDir(pasta()).filePath(t("1234567202403.RVA"))}, saida), 1); // missing

    // A listing that cannot be written goes to the terminal, and the outcome is still said.
    const QString semPasta = QDir(pasta()).filePath(t("nenhuma/erros.txt"));
    // The folder does not exist, so the listing cannot be written there and appears in the child's
    // output instead.
    EXPECT_EQ(cli({ruim, t("--erros"), semPasta}, saida), 1);
    EXPECT_TRUE(saida.contains(t("     Procedimento: 0301010048"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(MensagemNaoImportado())) << saida.toStdString();
}

TEST_F(ImportaRemessaTest, NamesKeepLettersWhoseCapitalIsOutsideTheCodePage)
{
    // "µ" and "ƒ" used to become Greek and Latin-B capitals the database could not store, and
    // "ß" two letters that no longer fit a 60-character name.
    RegistroIndividual comMicro = internacao("P001");
    // Upper-casing turns ã into Ã but leaves µ and ƒ as they are.
    comMicro.Nome = t("joão µ ƒ silva");
    comMicro.Logr = t("rua straße");
    RegistroIndividual longo = internacao("P002", 10, 12);
    // 60 characters: ß upper-cases to itself, so the name still fits the 60-character field.
    longo.Nome = t("ß") + QString(59, QLatin1Char('a'));
    const auto r = importa({cabecalho(), LinhaIndividual(TIPO_INTERNACAO, comMicro),
                            LinhaIndividual(TIPO_INTERNACAO, longo)});
    ASSERT_TRUE(r.importado) << user.textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        linhas(conexao(), t("select NOME, LOGR from DORV200 order by PRONT")),
        (QStringList{t("NOME=JOÃO µ ƒ SILVA|LOGR=RUA STRAßE"),
                     t("NOME=ß") + QString(59, QLatin1Char('A')) + t("|LOGR=RUA DAS FLORES")}));
}

TEST_F(ImportaRemessaTest, FileNotNamedAsARemittanceIsRefusedBeforeReading)
{
    const QStringList mes{cabecalho(), linhaInternacao("P001"), linhaConsolidado()};
    // Names with the year and month cut short, month 13, month 00, a letter in the code, a wrong
    // extension or a suffix after it.
    for (const char* nome :
         {"remessa.RVA", "123456720240.RVA", "1234567202413.RVA", "1234567202400.RVA",
          "A234567202405.RVA", "1234567202405.TXT", "1234567202405.RVA.bak"}) {
        SCOPED_TRACE(nome);
        const QString caminho = arquivo(mes, nome);
        const auto r = importaCaminho(caminho);
        EXPECT_FALSE(r.importado);
        // The only message is the invalid-name one, and there is no listing, so the file was never
        // read.
        EXPECT_EQ(user.mensagens, (QList<ScriptedInteraction::Mensagem>{
                                      {t("MostraErro"), MensagemNomeInvalido(caminho)}}));
        EXPECT_TRUE(user.mensagens[0].texto.contains(t(nome)));
        EXPECT_TRUE(user.listagens.isEmpty());
        nadaGravado();
    }
    // The extension in any case is the remittance's.
    EXPECT_TRUE(importaCaminho(arquivo(mes, "1234567202405.rva")).importado);
    EXPECT_EQ(estado.NuRemessa, t("1234567202405"));
}

// The import in a child process that kills itself at a named moment (ORVA01_INTERROMPE), as
// a power cut would.
TEST_F(ImportaRemessaTest, KilledImportKeepsDataAndStatisticsTogether)
{
    auto importaMorto = [&](const QString& caminho, const char* ponto) {
        dados.SQLConn.fecha();
        conexao().fecha();
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(t("ORVA01_INTERROMPE"), t(ponto));
        p.setProcessEnvironment(ambiente);
        p.start(t(ORVA_CLI), {t("importa-remessa"), caminho});
        EXPECT_TRUE(p.waitForFinished(120000));
        // The child must die rather than exit; a normal exit would mean the named moment was never
        // reached.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << ponto;
        conexao().garanteAberta();
    };
    const char* const ESTATISTICA = "select NU_REMESSA, QT_AT_INT, QT_AT_CON, QT_TOT_AT, "
                                    "QT_REG_LIDOS, QT_REG_INSERIDOS from TB_REMESSA_ESTATISTICA "
                                    "order by NU_REMESSA";

    // Killed right after the commit: the rows and their statistics row are there.
    const QString maio = arquivo({cabecalho(), linhaInternacao("P001"), linhaConsolidado("30")});
    importaMorto(maio, "importacao-confirmada");
    EXPECT_EQ(conta("DORV300"), 1);
    // Total 1 + 30 = 31. QT_REG_LIDOS is 2 for this three-line file.
    EXPECT_EQ(linhas(conexao(), t(ESTATISTICA)),
              QStringList{t("NU_REMESSA=1234567202405|QT_AT_INT=1|QT_AT_CON=30|QT_TOT_AT=31|"
                            "QT_REG_LIDOS=2|QT_REG_INSERIDOS=2")});

    // Killed with the statistics written but not committed: nothing of the file, and the
    // next run imports it whole, statistics included.
    const QString junho =
        arquivo({cabecalho(), linhaInternacao("P002", 3, 6), linhaConsolidado("7", "062024")},
                "1234567202406.RVA");
    // Killed after the statistics were written but before the commit: the May counts stand alone.
    importaMorto(junho, "importacao-estatistica");
    EXPECT_EQ(conta("DORV300"), 1);
    EXPECT_EQ(conta("TB_REMESSA_ESTATISTICA"), 1);
    // The lambda closed the data module's connection; importaCaminho needs it open again.
    dados.SQLConn.garanteAberta();
    ASSERT_TRUE(importaCaminho(junho).importado);
    EXPECT_EQ(conta("DORV300"), 2);
    // Ordered by number, index 1 is the June row: 1 internment + 7 consolidated = 8.
    EXPECT_EQ(linhas(conexao(), t(ESTATISTICA)).value(1),
              t("NU_REMESSA=1234567202406|QT_AT_INT=1|QT_AT_CON=7|QT_TOT_AT=8|QT_REG_LIDOS=2|"
                "QT_REG_INSERIDOS=2"));
}

} // namespace
