/*
 * Configures the client datasets of the application (their SQL, parameters, update tables,
 * lookups, calculated fields and events) and gives the forms the operations that act on them. The
 * constructor runs configura once. DataModuleCreate must run before any data is used: it reads
 * BARRA.Txt, opens SQLConn from ORVA.INI and updates the schema. Dataset events call back into the
 * module: a new patient draws its key through ProximaChave, admission rows compute names and CID
 * descriptions with one query each per row, and every change to the admissions reloads the
 * summary. A transaction given to setTransacao reaches every dataset in datasets() and the direct
 * queries.
 */
#include "db/DataModule1.h"

#include "db/AtualizaEsquema.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "base/GravacaoSegura.h"
#include "base/PastaPrograma.h"
#include "base/UserInteraction.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>

using db::ClientDataset;

namespace {

using Tipo = ClientDataset::TipoParametro;

const QString PARAMETRO_INCORRETO = QStringLiteral("Parâmetro incorreto"); // catalogue 57
const QString ERRO_GRAVACAO = QStringLiteral("Erro de Gravação! Atualize seu Banco de dados");

// A number text left-filled with zeros to the width (a longer one is kept whole).
QString completaZeros(const QString& texto, int largura)
{
    // Examples: ("42", 7) gives "0000042"; ("-42", 5) gives "-0042", because the sign takes one
    // place of the width; ("12345678", 7) is kept whole.
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t.remove(0, 1);
    }
    if (t.size() > largura)
        return negativo ? QLatin1Char('-') + t : t;
    if (negativo)
        return QLatin1Char('-') + QString(largura - t.size() - 1, QLatin1Char('0')) + t;
    return QString(largura - t.size(), QLatin1Char('0')) + t;
}

QString descricaoModalidade(const QVariant& modalidade)
{
    // Only "01", after trimming, is outpatient; any other value, including null or empty, gives
    // INTERNACAO.
    return modalidade.toString().trimmed() == QLatin1String("01") ? QStringLiteral("AMBULATORIAL")
                                                                  : QStringLiteral("INTERNACAO");
}

} // namespace

TDataModule1::TDataModule1()
{
    configura();
}

TDataModule1::~TDataModule1()
{
    // The summary reload must not run while the datasets are being destroyed.
    Cds_Internacao.OnDataChange = nullptr;
}

void TDataModule1::configura()
{
    CDS_Pacientes.setSql(QStringList{QStringLiteral("select * from DORV200"),
                                     QStringLiteral("where Pront Like :Pront"),
                                     QStringLiteral("Order by Nome")});
    // The size 12 is what PesquisaChave uses to decide how to add the '%' wildcard.
    CDS_Pacientes.declaraParametro(QStringLiteral("Pront"), Tipo::Texto, 12);
    CDS_Pacientes.setTabelaAtualizacao(QStringLiteral("DORV200"));
    CDS_Pacientes.OnBeforePost = [this](ClientDataset& ds) {
        // Only a new row gets a code; an edited patient keeps the one it has.
        if (ds.estado() != ClientDataset::Estado::Insercao)
            return; // an existing patient keeps its code
        // COD_TREG is read from the current row of CDS_Hospital, which is opened first if needed.
        CDS_Hospital.abre();
        const QString treg = CDS_Hospital.texto(QStringLiteral("COD_TREG"));
        const qint64 chave = ProximaChave(QStringLiteral("Codigo"));
        // The code has 20 characters: TREG "123" and key 45 give "0000123" + "0000000000045".
        ds.setValue(QStringLiteral("CODIGO"),
                    completaZeros(treg, 7) + completaZeros(QString::number(chave), 13));
    };

    // A row matches either by prontuário or by discharge month and year. PesquisaChave sets the
    // side it does not use to -1.
    Cds_Internacao.setSql(QStringLiteral(
        "select * from DORV300 where  (Pront like :Prontuario or (extract(month from dt_sai) = "
        ":messai and extract(year from dt_sai)= :anosai))Order By Dt_Sai,Dt_Int,Pront"));
    Cds_Internacao.declaraParametro(QStringLiteral("Prontuario"), Tipo::Texto, 12);
    Cds_Internacao.declaraParametro(QStringLiteral("messai"), Tipo::Inteiro);
    Cds_Internacao.declaraParametro(QStringLiteral("AnoSai"), Tipo::Inteiro);
    Cds_Internacao.setTabelaAtualizacao(QStringLiteral("DORV300"));
    Cds_Internacao.adicionaLookup(QStringLiteral("Desc_Fon_Rem"), CDS_Fon_Rem,
                                  QStringLiteral("FONTE_REMU"), QStringLiteral("COD_FONTE"),
                                  QStringLiteral("DESC_FONTE"));
    Cds_Internacao.adicionaLookup(QStringLiteral("Desc_Tp_Alta"), CDS_Alta,
                                  QStringLiteral("TIPO_ALTA"), QStringLiteral("COD_ALTA"),
                                  QStringLiteral("DESC_ALTA"));
    Cds_Internacao.adicionaLookup(QStringLiteral("desc_Procedimento"), CDS_Procedimento,
                                  QStringLiteral("PROC_REA"), QStringLiteral("CODIGO"),
                                  QStringLiteral("DESCR"));
    Cds_Internacao.adicionaLookup(QStringLiteral("desc_Operadora"), CDS_Operadora,
                                  QStringLiteral("REG_OPS"), QStringLiteral("CO_OPERADO"),
                                  QStringLiteral("NO_RAZAO"));
    for (const char* nome :
         {"NomePaciente", "KAV", "Desc_Diag_Pri", "Desc_diag_Sec", "Desc_Modalidade"})
        Cds_Internacao.adicionaCalculado(QString::fromLatin1(nome));
    // Every row runs calculaInternacao, which makes three queries: one for the patient and one for
    // each CID.
    Cds_Internacao.OnCalcFields = [this](ClientDataset& ds, int linha) {
        calculaInternacao(ds, linha);
    };
    Cds_Internacao.OnBeforePost = [this](ClientDataset& ds) {
        // Before posting, the admission takes the CODIGO of the patient with the same PRONT. Any
        // std::exception raised while doing so is rethrown as "Campo Codigo não Existe".
        try {
            CDS_Pacientes.fecha();
            CDS_Pacientes.setParametro(QStringLiteral("Pront"), ds.value(QStringLiteral("PRONT")));
            CDS_Pacientes.abre();
            ds.setValue(QStringLiteral("CODIGO"), CDS_Pacientes.value(QStringLiteral("CODIGO")));
        } catch (const std::exception&) {
            throw db::DbError(QStringLiteral("Campo Codigo não Existe"));
        }
    };
    // Whatever the update error is, the text shown is always ERRO_GRAVACAO.
    Cds_Internacao.OnUpdateError = [](ClientDataset&, const QString&) { return ERRO_GRAVACAO; };
    // Each change reloads the summary for the current PRONT; the destructor removes this handler.
    Cds_Internacao.OnDataChange = [this](ClientDataset&) { atualizaResumo(); };

    // The summary joins each admission with its patient through PRONT, ordered by admission date.
    CDS_Resumo_Internacoes.setSql(QStringList{
        QStringLiteral("select I.PRONT, I.DT_INT,I.DT_SAI,I.TIPO_ALTA,I.Diag_Pri,I.Diag_sec, "
                       "I.NU_VONN, I.Proc_Rea,I.Desc_Proce,I.Nu_Quantidade, I.CO_MOdalidade, "
                       "P.NOME, P.KAV from DORV300 I, DORV200 P"),
        QStringLiteral("Where I.PRONT = :PRONT AND"),
        QStringLiteral("           P.PRONT = I.PRONT"), QStringLiteral("ORDER BY I.DT_INT")});
    CDS_Resumo_Internacoes.declaraParametro(QStringLiteral("PRONT"), Tipo::Texto);
    CDS_Resumo_Internacoes.adicionaCalculado(QStringLiteral("Desc_Modalidade"));
    CDS_Resumo_Internacoes.OnCalcFields = [](ClientDataset& ds, int linha) {
        ds.defineCalculado(
            linha, QStringLiteral("Desc_Modalidade"),
            descricaoModalidade(ds.value(linha, ds.indiceCampo(QStringLiteral("CO_MODALIDADE")))));
    };

    CDS_ALTA_INT.setSql(QStringList{QStringLiteral("Select * from DORV300"),
                                    QStringLiteral("WHERE"),
                                    QStringLiteral(" (DT_SAI IS NULL)  And (PRONT Like :Pront)")});
    CDS_ALTA_INT.declaraParametro(QStringLiteral("Pront"), Tipo::Texto, 12);
    CDS_ALTA_INT.setTabelaAtualizacao(QStringLiteral("DORV300"));
    CDS_ALTA_INT.adicionaLookup(QStringLiteral("Desc_Fon_Rem"), CDS_Fon_Rem,
                                QStringLiteral("FONTE_REMU"), QStringLiteral("COD_FONTE"),
                                QStringLiteral("DESC_FONTE"));
    CDS_ALTA_INT.adicionaLookup(QStringLiteral("Desc_Tp_Alta"), CDS_Alta,
                                QStringLiteral("TIPO_ALTA"), QStringLiteral("COD_ALTA"),
                                QStringLiteral("DESC_ALTA"));
    CDS_ALTA_INT.adicionaLookup(QStringLiteral("Desc_Operadora"), CDS_Operadora,
                                QStringLiteral("REG_OPS"), QStringLiteral("CO_OPERADO"),
                                QStringLiteral("NO_RAZAO"));
    CDS_ALTA_INT.adicionaLookup(QStringLiteral("Desc_Diag_Pri"), CDS_CID10,
                                QStringLiteral("DIAG_PRI"), QStringLiteral("CID10"),
                                QStringLiteral("DESCR"));
    CDS_ALTA_INT.adicionaLookup(QStringLiteral("Desc_Diag_Sec"), CDS_CID10,
                                QStringLiteral("DIAG_SEC"), QStringLiteral("CID10"),
                                QStringLiteral("DESCR"));
    CDS_ALTA_INT.adicionaCalculado(QStringLiteral("NomePaciente"));
    // nullptr is passed because only the name is needed here, not KAV.
    CDS_ALTA_INT.OnCalcFields = [this](ClientDataset& ds, int linha) {
        ds.defineCalculado(
            linha, QStringLiteral("NomePaciente"),
            nomePaciente(ds.value(linha, ds.indiceCampo(QStringLiteral("PRONT"))), nullptr));
    };

    CDS_Consolidado.setSql(QStringLiteral("select * from tb_a_consolidado a"));
    CDS_Consolidado.setTabelaAtualizacao(QStringLiteral("TB_A_CONSOLIDADO"));
    CDS_Consolidado.adicionaLookup(QStringLiteral("DESC_PROCE"), CDS_Procedimento,
                                   QStringLiteral("CO_PROCEDIMENTO"), QStringLiteral("CODIGO"),
                                   QStringLiteral("DESCR"));
    CDS_Consolidado.adicionaLookup(QStringLiteral("DESC_FONTE"), CDS_Fon_Rem,
                                   QStringLiteral("FONTE_REMU"), QStringLiteral("COD_FONTE"),
                                   QStringLiteral("DESC_FONTE"));
    CDS_Consolidado.adicionaLookup(QStringLiteral("DESC_OPER"), CDS_Operadora,
                                   QStringLiteral("REG_OPS"), QStringLiteral("CO_OPERADO"),
                                   QStringLiteral("NO_RAZAO"));

    // A group is listed when it is duplicated, in any competence, or when it carries a
    // source in a competence before 07/2012, where none may be.
    Cds_ConsolidadosDuplicados.setSql(QStringList{
        QStringLiteral("select TOTAL, PROCEDIMENTO, COMPETENCIA, FONTE, OPERADORA"),
        QStringLiteral("from VW_DUPLICADOS_CONSOLIDADOS"), QStringLiteral("where TOTAL > 1"),
        QStringLiteral("   or ((substring(COMPETENCIA from 3 for 4) < '2012'"),
        QStringLiteral("        or (substring(COMPETENCIA from 3 for 4) = '2012'"),
        QStringLiteral("            and substring(COMPETENCIA from 1 for 2) < '07'))"),
        QStringLiteral("       and FONTE <> '')")});

    CDS_Treg_Adesao.setSql(QStringList{
        QStringLiteral("select  NU_TREG, CO_REGRA, CMPT_INICIAL, CMPT_FINAL from TB_PROJ_SAUDE"),
        QStringLiteral("Where NU_TREG Like :treg and CO_REGRA like :valor")});
    CDS_Treg_Adesao.declaraParametro(QStringLiteral("treg"), Tipo::Texto);
    CDS_Treg_Adesao.declaraParametro(QStringLiteral("valor"), Tipo::Texto);
    CDS_Treg_Adesao.setTabelaAtualizacao(QStringLiteral("TB_PROJ_SAUDE"));

    CDS_CONTROLE.setSql(QStringList{QStringLiteral("select * from CONTROLE"),
                                    QStringLiteral("WHERE CAMPO LIKE :CAMPO")});
    CDS_CONTROLE.declaraParametro(QStringLiteral("CAMPO"), Tipo::Texto);
    CDS_CONTROLE.setTabelaAtualizacao(QStringLiteral("CONTROLE"));

    // These are reference tables read whole; DKPL050 backs two datasets.
    const struct
    {
        ClientDataset* ds;
        const char* tabela;
    } inteiras[] = {{&CDS_Hospital, "DORV100"}, {&CDS_Fon_Rem, "DORV600"},
                    {&CDS_Alta, "DORV700"},     {&CDS_PAC, "DORV200"},
                    {&CDS_CID10, "DKPL150"},    {&CDS_Procedimento, "DKPL050"},
                    {&CDS_Proc2, "DKPL050"},    {&CDS_Operadora, "DORV900"}};
    // Each of these tables gets both its full select and its update table.
    for (const auto& [ds, tabela] : inteiras) {
        ds->setSql(QStringLiteral("select * from ") + QLatin1String(tabela));
        ds->setTabelaAtualizacao(QLatin1String(tabela));
    }

    CDS_CID_DKPL150.setSql(QStringList{QStringLiteral("select * from DKPL150"),
                                       QStringLiteral("where DESCR Like :DESCR"),
                                       QStringLiteral("Order by CID10")});
    CDS_CID_DKPL150.declaraParametro(QStringLiteral("DESCR"), Tipo::Texto, 50);
    CDS_CID_DKPL150.setTabelaAtualizacao(QStringLiteral("DKPL150"));

    CDS_Proc_DKPL050.setSql(
        QStringLiteral("select * from DKPL050 where descr like :descr order by codigo"));
    CDS_Proc_DKPL050.declaraParametro(QStringLiteral("DESCR"), Tipo::Texto, 74);
    CDS_Proc_DKPL050.setTabelaAtualizacao(QStringLiteral("DKPL050"));

    CDS_Alta_DORV700.setSql(QStringList{QStringLiteral("select * from DORV700"),
                                        QStringLiteral("Where Desc_Alta like :Desc_Alta"),
                                        QStringLiteral("Order by DESC_ALTA")});
    CDS_Alta_DORV700.declaraParametro(QStringLiteral("Desc_Alta"), Tipo::Texto, 70);
    CDS_Alta_DORV700.setTabelaAtualizacao(QStringLiteral("DORV700"));

    CDS_Fon_Rem_DORV600.setSql(QStringList{QStringLiteral("select * from DORV600"),
                                           QStringLiteral("Where Desc_Fonte Like :Desc_Fonte")});
    CDS_Fon_Rem_DORV600.declaraParametro(QStringLiteral("Desc_Fonte"), Tipo::Texto, 45);
    CDS_Fon_Rem_DORV600.setTabelaAtualizacao(QStringLiteral("DORV600"));

    CDS_MUN_DORV400.setSql(QStringList{QStringLiteral("select * from DORV400"),
                                       QStringLiteral("where MN_NOME  like :MN_NOME")});
    CDS_MUN_DORV400.declaraParametro(QStringLiteral("MN_NOME"), Tipo::Texto, 60);
    CDS_MUN_DORV400.setTabelaAtualizacao(QStringLiteral("DORV400"));

    CDS_Operadora_DORV900.setSql(QStringList{QStringLiteral("select * from DORV900"),
                                             QStringLiteral("Where NO_RAZAO like :NO_RAZAO")});
    CDS_Operadora_DORV900.declaraParametro(QStringLiteral("NO_RAZAO"), Tipo::Texto);
    CDS_Operadora_DORV900.setTabelaAtualizacao(QStringLiteral("DORV900"));

    CDS_REL_INT.setSql(QStringLiteral("Select P.nome,P.numero,P.logr from DORV200 p"));
    CDS_REL_INT.declaraParametro(QStringLiteral("ANO"), Tipo::Inteiro);
    CDS_REL_INT.declaraParametro(QStringLiteral("MES"), Tipo::Inteiro);
}

QList<ClientDataset*> TDataModule1::datasets()
{
    // Only the datasets in this list receive the transaction from setTransacao, so a new dataset
    // must be added here.
    return {&CDS_Pacientes,
            &Cds_Internacao,
            &CDS_Resumo_Internacoes,
            &CDS_ALTA_INT,
            &CDS_Consolidado,
            &Cds_ConsolidadosDuplicados,
            &CDS_Treg_Adesao,
            &CDS_CONTROLE,
            &CDS_Hospital,
            &CDS_Fon_Rem,
            &CDS_Alta,
            &CDS_PAC,
            &CDS_CID10,
            &CDS_Procedimento,
            &CDS_Proc2,
            &CDS_Operadora,
            &CDS_CID_DKPL150,
            &CDS_Proc_DKPL050,
            &CDS_Alta_DORV700,
            &CDS_Fon_Rem_DORV600,
            &CDS_MUN_DORV400,
            &CDS_Operadora_DORV900,
            &CDS_REL_INT,
            &QryCarga,
            &QRYCARGA1,
            &QRYCARGA2,
            &qryConsulta,
            &qryRelatorio,
            &Qry_Resumo_Pacientes,
            &Qry_Somar};
}

void TDataModule1::setTransacao(db::Transaction* transacao)
{
    // The module keeps the transaction too, for ProximaChave, nomePaciente and descricaoCid.
    m_transacao = transacao;
    for (ClientDataset* ds : datasets())
        ds->setTransacao(transacao);
}

void TDataModule1::AbreConexao()
{
    // The connection is closed first, so every call reads ORVA.INI again.
    SQLConn.fecha();
    const QString ini = arquivoPrograma(QStringLiteral("ORVA.INI"));
    // It holds the database password: a copy that others can read is tightened first, and
    // so is the embedded database file, made group-readable by older versions.
    restringeAoDono(ini);
    // A failure says what was tried, from which settings, then why and what to do.
    const auto falha = [&ini](const QString& tentativa, const QString& motivo) {
        // \r separates lines, giving "Não foi possível abrir o banco de dados.", the attempt,
        // "Configuração: <ini>", a blank line, and then the reason.
        return db::DbError(QStringLiteral("Não foi possível abrir o banco de dados.\r") + tentativa
                           + QStringLiteral("\rConfiguração: ") + QDir::toNativeSeparators(ini)
                           + QStringLiteral("\r\r") + motivo);
    };
    db::ParametrosConexao parametros;
    try {
        parametros = db::ParametrosConexao::carrega(ini);
    } catch (const db::DbError& e) {
        throw falha(QStringLiteral("Leitura dos parâmetros da conexão."),
                    e.text()
                        + QStringLiteral("\rConfira se o arquivo existe e se você tem "
                                         "permissão para lê-lo."));
    }
    const QString database = parametros.valor(QStringLiteral("Database")).trimmed();
    // Only a non-empty local path is a file on this machine that can be tightened.
    if (!database.isEmpty() && db::Conexao::ehLocal(database))
        restringeAoDono(database);
    try {
        SQLConn.abre(parametros);
    } catch (const db::DbError& e) {
        QString tentativa;
        // The attempt names the path and how it was reached; "srv:/dados/orva.fdb" reports server
        // "srv", taken from the text before the first colon.
        if (database.isEmpty())
            tentativa = QStringLiteral("Banco: (nenhum)");
        else if (db::Conexao::ehLocal(database))
            tentativa = QStringLiteral("Banco: %1 (arquivo neste computador, Firebird embutido)")
                            .arg(QDir::toNativeSeparators(database));
        else
            tentativa = QStringLiteral("Banco: %1 (servidor Firebird %2)")
                            .arg(database, database.section(QLatin1Char(':'), 0, 0));
        throw falha(tentativa, e.text());
    }
}

bool TDataModule1::DataModuleCreate(UserInteraction& user)
{
    m_user = &user;
    const QString barra = arquivoPrograma(QStringLiteral("BARRA.Txt"));
    // A missing BARRA.Txt is created holding "True". The file is then read in every case, so Barra
    // ends up holding its first line.
    if (!QFile::exists(barra)) {
        QFile arquivo(barra);
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
            throw db::DbError(
                QStringLiteral("Não foi possível criar %1: %2").arg(barra, arquivo.errorString()));
        arquivo.write("True\r\n");
        Barra = QStringLiteral("True");
    }
    QFile arquivo(barra);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw db::DbError(
            QStringLiteral("Não foi possível ler %1: %2").arg(barra, arquivo.errorString()));
    // Only the first line is read, without its line ending.
    Barra = QTextStream(&arquivo).readLine();

    AbreConexao();
    // The return value of atualizaEsquema is passed straight back to the caller.
    return db::atualizaEsquema(SQLConn, user);
}

void TDataModule1::informa(const QString& texto)
{
    // Without a UserInteraction the text is thrown as DbError, so the callers' catch handlers then
    // pass an error on to their own callers instead of showing it.
    if (!m_user)
        throw db::DbError(texto);
    m_user->information(texto);
}

void TDataModule1::avisaErro(const QString& texto)
{
    // Without a UserInteraction the error is dropped silently.
    if (m_user)
        m_user->error(texto);
}

qint64 TDataModule1::ProximaChave(const QString& nome, db::Transaction* transacao)
{
    // An explicit transaction takes precedence over the one held by the module.
    db::Transaction* t = transacao ? transacao : m_transacao;
    const QString campo = nome.toUpper();
    // The read of CDS_CONTROLE and a write-back that finds the row by the values read:
    // if the counter moved in between, nothing is written and the whole step is redone.
    for (int tentativa = 0; tentativa < TENTATIVAS_CHAVE; ++tentativa) {
        try {
            // This reuses the CDS_CONTROLE SQL, "CAMPO LIKE :CAMPO". The update then uses the
            // CAMPO value read, so it touches exactly the row that was found.
            db::Query leitura(SQLConn, CDS_CONTROLE.sql(), t);
            leitura.bind(QStringLiteral("CAMPO"), campo);
            leitura.exec();
            // A missing counter row also uses up attempts and ends in ChaveNaoCriada.
            if (!leitura.next())
                continue; // no such counter
            const QString campoLido = leitura.value(QStringLiteral("CAMPO")).toString();
            const QVariant valor = leitura.value(QStringLiteral("VALOR"));
            leitura.close();
            // VALOR is read as a double and rounded, so 41.0 gives 42, and a null reads as 0 and
            // gives 1.
            const qint64 novo = qint64(std::llround(valor.toDouble())) + 1;
            // When the hook is set, it runs between the read and the write, with the name as
            // given.
            if (antesDeGravarChave)
                antesDeGravarChave(nome);
            // A null value needs "is null", because "VALOR = null" never matches any row.
            db::Query gravacao(SQLConn,
                               valor.isNull()
                                   ? QStringLiteral("update CONTROLE set VALOR = :NOVO "
                                                    "where CAMPO = :CAMPO and VALOR is null")
                                   : QStringLiteral("update CONTROLE set VALOR = :NOVO "
                                                    "where CAMPO = :CAMPO and VALOR = :VALOR"),
                               t);
            gravacao.bind(QStringLiteral("NOVO"), novo).bind(QStringLiteral("CAMPO"), campoLido);
            if (!valor.isNull())
                gravacao.bind(QStringLiteral("VALOR"), valor);
            // One updated row means the counter still held the value that was read; zero rows
            // means another writer moved it, so the loop runs again.
            if (gravacao.exec() == 1)
                return novo;
        } catch (const db::DbError&) {
            // a refused read or write: try the whole step again
        }
    }
    const QString mensagem = QStringLiteral("Erro ao criar Chave ") + nome;
    // After the last attempt, the user is warned if there is one, and the error is thrown in any
    // case.
    avisaErro(mensagem);
    throw db::ChaveNaoCriada(mensagem);
}

void TDataModule1::GravaComChave(ClientDataset& dataset, const QString& campoChave)
{
    // The key is drawn only for an insert, and the counter has already moved, so a failed apply
    // leaves a gap in the sequence.
    if (dataset.estado() == ClientDataset::Estado::Insercao)
        dataset.setValue(campoChave, ProximaChave(campoChave));
    try {
        dataset.aplica();
    } catch (const db::ErroAtualizacao& erro) {
        // What could not be written leaves the cache, which goes back to what was read.
        dataset.cancelaAlteracoes();
        // Without a UserInteraction, informa throws DbError from inside this handler.
        informa(erro.text());
    }
}

void TDataModule1::NovoRegistro(ClientDataset& dataset)
{
    dataset.fecha();
    // The first parameter is set to -1 before opening for the new row; a dataset without
    // parameters opens its full SQL.
    if (!dataset.parametros().isEmpty())
        dataset.setParametro(0, -1);
    dataset.abre();
    dataset.insere();
}

void TDataModule1::EditaRegistro(ClientDataset& dataset)
{
    dataset.abre();
    dataset.edita();
}

void TDataModule1::ExcluiRegistro(ClientDataset& dataset)
{
    // On success the dataset is reopened to reload it; a failed apply restores the row and
    // rethrows the error.
    dataset.exclui();
    try {
        dataset.aplica();
    } catch (const db::ErroAtualizacao&) {
        dataset.cancelaAlteracoes(); // the row is still there: show it again
        throw;
    }
    dataset.reabre();
}

void TDataModule1::CancelaRegistro(ClientDataset& dataset)
{
    dataset.cancela();
}

void TDataModule1::GravaRegistro(ClientDataset& dataset)
{
    dataset.aplica();
}

void TDataModule1::PesquisaChave(ClientDataset& dataset, const QString& texto, int modo)
{
    try {
        dataset.fecha();
        // A non-zero mode takes the text as MMYYYY: "052023" gives messai "05" and AnoSai "2023",
        // with Prontuario set to -1.
        if (modo != 0) {
            dataset.setParametro(QStringLiteral("Prontuario"), -1);
            dataset.setParametro(QStringLiteral("messai"), texto.left(2));
            dataset.setParametro(QStringLiteral("AnoSai"), texto.mid(2, 4));
        } else {
            if (&dataset == &Cds_Internacao) {
                // In mode 0, Cds_Internacao gets -1 for month and year, so only the prontuário
                // side of its filter matches.
                dataset.setParametro(QStringLiteral("messai"), QStringLiteral("-1"));
                dataset.setParametro(QStringLiteral("AnoSai"), QStringLiteral("-1"));
            }
            if (dataset.parametros().isEmpty())
                throw db::DbError(QStringLiteral("%1 não tem parâmetros").arg(dataset.nome()));
            // The size of the first declared parameter decides the wildcard.
            const int tamanho = dataset.parametros().first().tamanho;
            QString chave;
            // With size 12, "123" (3 characters, within 12 - 2) becomes "123%"; a trimmed text
            // longer than 10 characters is used as typed. Without a size, the text becomes
            // "%abc%".
            if (tamanho > 0)
                chave = texto.trimmed().size() > tamanho - 2 ? texto : texto + QLatin1Char('%');
            else
                chave = QLatin1Char('%') + texto + QLatin1Char('%');
            // Position 0 is the first declared parameter, which for Cds_Internacao is Prontuario.
            dataset.setParametro(0, chave);
        }
        dataset.abre();
    } catch (const db::DbError&) {
        // Any DbError, including one raised while opening, is shown as "Parâmetro incorreto".
        informa(PARAMETRO_INCORRETO);
    }
}

bool TDataModule1::AbreComParametros(ClientDataset& dataset, const QVariant& valor1,
                                     const QVariant& valor2)
{
    try {
        dataset.fecha();
        // Parameters are set by position, so the dataset must declare at least two.
        dataset.setParametro(0, valor1);
        dataset.setParametro(1, valor2);
        dataset.abre();
        return true;
    } catch (const db::DbError&) {
        informa(PARAMETRO_INCORRETO);
    }
    return false;
}

bool TDataModule1::FiltraConsolidado(ClientDataset& dataset, const QString& competencia,
                                     const QString& procedimento)
{
    try {
        dataset.fecha();
        // The SQL of the given dataset is replaced for good, so its later opens keep this filter.
        dataset.setSql(QStringLiteral("       SELECT  *        FROM    tb_a_consolidado        "
                                      "WHERE   dt_competencia  LIKE :competencia AND "
                                      "               co_procedimento LIKE :procedimento"));
        // Both values are wrapped in '%', so each matches anywhere in its column.
        dataset.setParametro(QStringLiteral("competencia"),
                             QLatin1Char('%') + competencia + QLatin1Char('%'));
        dataset.setParametro(QStringLiteral("procedimento"),
                             QLatin1Char('%') + procedimento + QLatin1Char('%'));
        dataset.abre();
        return true;
    } catch (const db::DbError&) {
        informa(PARAMETRO_INCORRETO);
    }
    return false;
}

void TDataModule1::ExcluiConsolidado()
{
    // A closed or empty dataset has no current row, so nothing is deleted.
    if (!CDS_Consolidado.ativo() || CDS_Consolidado.vazio())
        return;
    const QVariant fonte = CDS_Consolidado.value(QStringLiteral("FONTE_REMU"));
    const QVariant operadora = CDS_Consolidado.value(QStringLiteral("REG_OPS"));
    // A null FONTE_REMU converts to an empty text, so null and "" both count as no source.
    const bool semFonte = fonte.toString().isEmpty();
    const bool fonteUm = fonte.toString().trimmed() == QLatin1String("1");
    const bool semOperadora = operadora.toString().isEmpty();
    // The delete removes every row that shares the current row's competência, procedure, source
    // and (for source 1) operator, not only the current row.
    QStringList linhas{QStringLiteral(" delete  FROM  tb_a_consolidado  WHERE dt_competencia  "
                                      "like :dt_competencia AND "),
                       QStringLiteral("       co_Procedimento like :co_procedimento AND ")};
    // A row without a source may hold NULL (rows older than the column) or the empty text:
    // both are "no source" and are deleted together.
    linhas.append(semFonte ? QStringLiteral("       (fonte_remu like '' or fonte_remu is null)")
                           : QStringLiteral("       fonte_remu      like :fonte_remu"));
    // The same holds for the operator of source "1".
    if (fonteUm)
        linhas.append(semOperadora
                          ? QStringLiteral(" AND        (reg_ops like '' or reg_ops is null)")
                          : QStringLiteral(" AND        reg_ops         like :reg_ops"));
    QryCarga.fecha();
    QryCarga.setSql(linhas);
    QryCarga.setParametro(QStringLiteral("dt_competencia"),
                          CDS_Consolidado.value(QStringLiteral("DT_COMPETENCIA")));
    QryCarga.setParametro(QStringLiteral("co_procedimento"),
                          CDS_Consolidado.value(QStringLiteral("CO_PROCEDIMENTO")));
    // Each parameter is set only when its placeholder is in the SQL built above.
    if (!semFonte)
        QryCarga.setParametro(QStringLiteral("fonte_remu"), fonte.toString().trimmed());
    if (fonteUm && !semOperadora)
        QryCarga.setParametro(QStringLiteral("reg_ops"), operadora);
    QryCarga.executa();
    // The dataset is reopened so the deleted rows disappear from it.
    CDS_Consolidado.fecha();
    CDS_Consolidado.abre();
}

void TDataModule1::ExcluiAtendimento(const QVariant& idInternacao)
{
    QryCarga.fecha();
    QryCarga.setSql(QStringLiteral("Delete from dorv300 where id_internacao = :id_internacao"));
    QryCarga.setParametro(QStringLiteral("id_internacao"), idInternacao);
    QryCarga.executa();
    // The admissions are reloaded with the parameters they already had.
    Cds_Internacao.fecha();
    Cds_Internacao.abre();
}

QString TDataModule1::nomePaciente(const QVariant& pront, QString* kav)
{
    db::Query q(SQLConn, QStringLiteral("Select * from DORV200 where Pront = :Pront"), m_transacao);
    q.bind(QStringLiteral("Pront"), pront);
    q.exec();
    QString nome;
    // When no patient matches, the name is empty and kav is left unchanged.
    if (q.next()) {
        nome = q.value(QStringLiteral("NOME")).toString();
        if (kav)
            *kav = q.value(QStringLiteral("KAV")).toString();
    }
    return nome;
}

QString TDataModule1::descricaoCid(const QVariant& cid)
{
    db::Query q(SQLConn, QStringLiteral("select * from DKPL150 where Cid10 = :Cid10"), m_transacao);
    q.bind(QStringLiteral("Cid10"), cid);
    q.exec();
    // An unknown CID gives an empty description.
    return q.next() ? q.value(QStringLiteral("DESCR")).toString() : QString();
}

void TDataModule1::calculaInternacao(ClientDataset& ds, int linha)
{
    const auto campo = [&](const char* nome) {
        return ds.value(linha, ds.indiceCampo(QString::fromLatin1(nome)));
    };
    QString kav;
    // A single patient query fills both NomePaciente and KAV.
    ds.defineCalculado(linha, QStringLiteral("NomePaciente"), nomePaciente(campo("PRONT"), &kav));
    ds.defineCalculado(linha, QStringLiteral("KAV"), kav);
    ds.defineCalculado(linha, QStringLiteral("Desc_Diag_Pri"), descricaoCid(campo("DIAG_PRI")));
    ds.defineCalculado(linha, QStringLiteral("Desc_diag_Sec"), descricaoCid(campo("DIAG_SEC")));
    ds.defineCalculado(linha, QStringLiteral("Desc_Modalidade"),
                       descricaoModalidade(campo("CO_MODALIDADE")));
}

void TDataModule1::atualizaResumo()
{
    // Nothing is reloaded while the admissions are closed.
    if (!Cds_Internacao.ativo())
        return;
    CDS_Resumo_Internacoes.fecha();
    // The summary follows the PRONT of the current admission row.
    CDS_Resumo_Internacoes.setParametro(QStringLiteral("PRONT"),
                                        Cds_Internacao.value(QStringLiteral("PRONT")));
    CDS_Resumo_Internacoes.abre();
}
