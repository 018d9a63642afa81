/*
 * Fixture for the text interchange tests. SetUp builds a new database, adds the reference rows and
 * opens the shared data module on it with the scripted user as its interaction. A test then adds
 * its own rows with movimento, writes an input file with arquivo or arquivoBytes, runs the import
 * or export, and checks the result in one of three ways: counts from conta and contador, rows from
 * linhas compared against the SQL_* statements, or messages through mostrou. linhaDe builds input
 * lines by field name, so a test only sets the fields it cares about.
 */
#include "TextoTeste.h"

#include "db/Query.h"
#include "interchange/ExportaTexto.h"
#include "interchange/LayoutTexto.h"
#include "support/QtGtest.h"

#include <QDir>
#include <QFile>

using namespace interchange;

const char* const SQL_PACIENTES =
    "select PRONT, coalesce(KAV, ''), NOME, DT_NASC, SEXO, LOGR, coalesce(NUMERO, ''), "
    "coalesce(COMPL, ''), COD_MUNIC, UF, CEP from DORV200 order by PRONT";
// With movimento's rows, ordering by PRONT then DT_INT gives P001's attendances 3 (2024-05-01), 2
// (2024-05-10) and 4 (2024-05-25), then P002's attendance 1.
const char* const SQL_ATENDIMENTOS =
    "select PRONT, DT_INT, DT_SAI, TIPO_ALTA, coalesce(DIAG_PRI, ''), coalesce(DIAG_SEC, ''), "
    "FONTE_REMU, coalesce(NU_VONN, ''), PROC_REA, coalesce(DESC_PROCE, ''), "
    "coalesce(REG_OPS, ''), coalesce(DIAS_UTI, ''), COMPT, NUM_NASC, coalesce(DOC_OBITO, ''), "
    "coalesce(CNPJ_OPS, ''), coalesce(COD_BEN, ''), coalesce(DOC_DN1, ''), "
    "coalesce(DOC_DN2, ''), coalesce(DOC_DN3, ''), coalesce(DOC_DN4, ''), "
    "coalesce(DOC_DN5, ''), NU_QUANTIDADE, CO_MODALIDADE from DORV300 order by PRONT, DT_INT";
// DT_COMPETENCIA and FONTE_REMU sort as text. For procedure 0301010048 the order is '042024'
// first, then '052024' with source '1' (REG_OPS 123456) before source '2'.
const char* const SQL_CONSOLIDADOS =
    "select CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, coalesce(FONTE_REMU, ''), "
    "coalesce(REG_OPS, '') from TB_A_CONSOLIDADO order by CO_PROCEDIMENTO, DT_COMPETENCIA, "
    "FONTE_REMU";

// The base SetUp runs first. The reference inserts come after criaBanco so they land in the newly
// made database.
void TextoTeste::SetUp()
{
    BancoTeste::SetUp();
    criaBanco();
    referencias(conexao());
    // The scripted user is the one whose recorded messages mostrou searches.
    dados.setInteracao(user);
    dados.AbreConexao();
}

// The procedures here tie to the movement rows. 0303010037 is allowed CID J180, which attendances
// 1 and 3 use as DIAG_PRI. Operator 123456 with CNPJ 11222333000181 matches attendance 3 and the
// source-1 consolidated row. 0303010000 is the only procedure with ERPS 'N', and only the extra
// attendance 5 uses it.
void TextoTeste::referencias(db::Conexao& c)
{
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
             "insert into DKPL050 (CODIGO, DESCR, SEXO, ERPS) values ('0303010000', 'LISTA "
             "PROPRIA', 'I', 'N')",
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
        // Each statement runs as its own query, in list order.
        db::Query q(c, t(sql));
        q.exec();
    }
}

// Without extras this adds 2 patients, 4 attendances and 3 consolidated rows. With extras DORV200
// ends with 4 rows and DORV300 with 5.
void TextoTeste::movimento(db::Conexao& c, bool extras)
{
    QStringList sql = {
        // Accented names: the files carry them in Windows-1252.
        "insert into DORV200 (PRONT, CODIGO, NOME, DT_NASC, SEXO, LOGR, NUMERO, COMPL, "
        "COD_MUNIC, UF, CEP) values ('P001', '12345670000000000001', 'JOSÉ DA CONCEIÇÃO', "
        "'1980-03-10', 'M', 'RUA DAS FLORES', '12', 'AP 3', '355030', 'SP', '01001000')",
        "insert into DORV200 (PRONT, CODIGO, NOME, DT_NASC, SEXO, LOGR, NUMERO, COD_MUNIC, UF, "
        "CEP) values ('P002', '12345670000000000002', 'ANA LÚCIA', '1975-12-01', 'F', 'AV. "
        "BRASIL', '1500', '355030', 'SP', '01310100')",
        // Internment discharged on the last day of May, with two births.
        "insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, TIPO_ALTA, DIAG_PRI, "
        "FONTE_REMU, PROC_REA, DIAS_UTI, COMPT, NUM_NASC, DOC_DN1, DOC_DN2, NU_QUANTIDADE, "
        "CO_MODALIDADE) values (1, 'P002', '12345670000000000002', '2024-05-20', '2024-05-31', "
        "'12', 'J180', '2', '0303010037', '2', '052024', '2', '12345678901', '12345678902', "
        "'1', '02')",
        // Ambulatory, its day as discharge date.
        "insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, TIPO_ALTA, "
        "FONTE_REMU, PROC_REA, COMPT, NUM_NASC, NU_QUANTIDADE, CO_MODALIDADE) values (2, 'P001', "
        "'12345670000000000001', '2024-05-10', '2024-05-10', '18', '2', '0301010072', '052024', "
        "'0', '2', '01')",
        // Operator source, the beneficiary and the guide.
        "insert into DORV300 (ID_INTERNACAO, PRONT, CODIGO, DT_INT, DT_SAI, TIPO_ALTA, DIAG_PRI, "
        "FONTE_REMU, PROC_REA, REG_OPS, CNPJ_OPS, COD_BEN, DIAS_UTI, COMPT, NUM_NASC, NU_VONN, "
        "NU_QUANTIDADE, CO_MODALIDADE) values (3, 'P001', '12345670000000000001', '2024-05-01', "
        "'2024-05-05', '12', 'J180', '1', '0303010037', '123456', '11222333000181', "
        "'BEN-0001', '0', '052024', '0', '778899', '1', '02')",
        // Still open: in no month's file.
        "insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, TIPO_ALTA, FONTE_REMU, PROC_REA, "
        "COMPT, NUM_NASC, NU_QUANTIDADE, CO_MODALIDADE) values (4, 'P001', '2024-05-25', '12', "
        "'2', '0303010037', '', '0', '1', '02')",
        "insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010048', '052024', '30', '2', '')",
        "insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010048', '052024', '5', '1', '123456')",
        // Another month.
        "insert into TB_A_CONSOLIDADO (CO_PROCEDIMENTO, DT_COMPETENCIA, NU_QUANTIDADE, "
        "FONTE_REMU, REG_OPS) values ('0301010048', '042024', '7', '2', '')",
    };
    // The extras are appended after the base rows. P004 is therefore inserted before attendance 5,
    // which names it.
    if (extras) {
        sql += {
            // No birth date; a name that fills its 60 columns.
            "insert into DORV200 (PRONT, NOME, SEXO, LOGR, COD_MUNIC, UF, CEP) values ('P003', "
            "'SEM DATA', 'I', 'RUA A', '355030', 'SP', '01001000')",
            "insert into DORV200 (PRONT, KAV, NOME, DT_NASC, SEXO, LOGR, COD_MUNIC, UF, CEP) "
            "values ('P004', '123456789012345', "
            "'BENEDITA ÂNGELA DE SOUZA ASSUNÇÃO PEREIRA DOS SANTOS MOREIRA', '1990-01-02', 'F', "
            "'RUA B', '355030', 'SP', '01001000')",
            // Discharged on the first of June: the June file.
            "insert into DORV300 (ID_INTERNACAO, PRONT, DT_INT, DT_SAI, TIPO_ALTA, FONTE_REMU, "
            "PROC_REA, DESC_PROCE, COMPT, NUM_NASC, NU_QUANTIDADE, CO_MODALIDADE) values (5, "
            "'P004', '2024-05-28', '2024-06-01', '12', '10', '0303010000', 'PROCEDIMENTO DA "
            "LISTA PRÓPRIA', '062024', '0', '1', '02')",
        };
    }
    // Statements run in list order, so every patient exists before the attendances that name it.
    for (const QString& s : sql) {
        db::Query q(c, s);
        q.exec();
    }
}

// The file goes into the test folder under the given name. With the default name, repeated calls
// reuse the path entrada.txt. The returned path is what the import under test is given.
QString TextoTeste::arquivo(const QStringList& linhas, const char* nome)
{
    const QString caminho = QDir(pasta()).filePath(t(nome));
    GravaArquivoTexto(caminho, linhas);
    return caminho;
}

// The bytes are written exactly as given, with no encoding or line-ending change. This covers
// inputs the line writer would not produce. A failed open is recorded as a failure but the method
// still returns the path.
QString TextoTeste::arquivoBytes(const QByteArray& bytes, const char* nome)
{
    const QString caminho = QDir(pasta()).filePath(t(nome));
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return caminho;
}

// The table name is pasted into the SQL unquoted, so it must be a plain table name.
int TextoTeste::conta(const char* tabela)
{
    return escalar(t("select count(*) from ") + t(tabela)).toInt();
}

// The field name is placed inside a quoted SQL literal, so the value read is CONTROLE's VALOR for
// that CAMPO.
int TextoTeste::contador(const char* campo)
{
    return escalar(t("select VALOR from CONTROLE where CAMPO = '") + t(campo) + t("'")).toInt();
}

// Columns are joined with '|' in select order. Date-times are cut to their ISO date, so a DT_INT
// read as a QDateTime shows as 2024-05-20. Under SQL_ATENDIMENTOS, P002's row then starts
// "P002|2024-05-20|2024-05-31|12|J180||2|", the empty field being the coalesced DIAG_SEC.
QStringList TextoTeste::linhas(db::Conexao& c, const QString& sql)
{
    db::Query q(c, sql);
    q.exec();
    QStringList resultado;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.columnCount(); ++i) {
            const QVariant v = q.value(i);
            campos << (v.typeId() == QMetaType::QDateTime
                           ? v.toDateTime().date().toString(Qt::ISODate)
                           : v.toString());
        }
        resultado << campos.join(QLatin1Char('|'));
    }
    return resultado;
}

// True only when a recorded message matches both the type and the exact text.
bool TextoTeste::mostrou(const char* tipo, const QString& texto) const
{
    return user.mensagens.contains(ScriptedInteraction::Mensagem{t(tipo), texto});
}

// The name is compared case-sensitively. Any name other than the three listed, misspelled ones
// included, gets the attendances layout.
QString linhaDe(const QString& layout, const QHash<QString, QVariant>& valores)
{
    if (layout == QLatin1String("pacientes"))
        return MontaLinha(LayoutPacientes(), valores);
    if (layout == QLatin1String("consolidados"))
        return MontaLinha(LayoutConsolidados(), valores);
    if (layout == QLatin1String("internacoes"))
        return MontaLinha(LayoutInternacaoAntiga(), valores);
    return MontaLinha(LayoutAtendimentos(), valores);
}
