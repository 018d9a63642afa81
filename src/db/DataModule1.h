#pragma once

#include "db/ClientDataset.h"
#include "db/Conexao.h"
#include "db/Transaction.h"
#include "base/AlreadyReported.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class UserInteraction;

// The shared data module: owns the connection, the cached datasets the screens share,
// the scratch queries and the counters. Messages go through the interaction port given
// to DataModuleCreate() or setInteracao().
class TDataModule1
{
public:
    TDataModule1();
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    // Close the connection, load ORVA.INI from the program folder and open it again.
    // Throws when the file is missing or the database cannot be reached.
    void AbreConexao();

    // The creation handler: toolbar flag, connection, schema upgrade. A failure of an
    // unguarded step is thrown to the caller, which reports it; the module stays usable.
    // Returns false when a fatal step stopped it (the user has been told).
    bool DataModuleCreate(UserInteraction& user);

    void setInteracao(UserInteraction& user) { m_user = &user; }

    // While set, every dataset, scratch query and counter of the module reads and writes
    // inside this transaction (an import); nullptr goes back to auto-commit.
    void setTransacao(db::Transaction* transacao);
    db::Contexto Contexto() { return {&SQLConn, m_transacao}; }

    // Next value of a CONTROLE counter ("Codigo", "ID_INTERNACAO"), written before it is
    // returned: inside `transacao` when given, else inside the module's transaction, else
    // committed at once. A read-increment-write that fails is tried again a few times;
    // then the error box "Erro ao criar Chave " + nome is shown and ChaveNaoCriada thrown.
    qint64 ProximaChave(const QString& nome, db::Transaction* transacao = nullptr);

    // Inserting: the key column gets ProximaChave(key column). Then the changes are
    // applied; an update error cancels them and is shown in an information box.
    void GravaComChave(db::ClientDataset& dataset, const QString& campoChave);
    void NovoRegistro(db::ClientDataset& dataset);
    void EditaRegistro(db::ClientDataset& dataset);
    void ExcluiRegistro(db::ClientDataset& dataset);
    void CancelaRegistro(db::ClientDataset& dataset);
    void GravaRegistro(db::ClientDataset& dataset);
    // modo 0: key search on the first parameter; otherwise the competence MMYYYY of
    // Cds_Internacao. Errors show "Parâmetro incorreto" and leave the dataset closed.
    void PesquisaChave(db::ClientDataset& dataset, const QString& texto, int modo);
    bool AbreComParametros(db::ClientDataset& dataset, const QVariant& valor1,
                           const QVariant& valor2);
    bool FiltraConsolidado(db::ClientDataset& dataset, const QString& competencia,
                           const QString& procedimento);
    // Deletes every consolidated row equal to the current row of CDS_Consolidado.
    void ExcluiConsolidado();
    void ExcluiAtendimento(const QVariant& idInternacao);

    db::Conexao SQLConn;
    QString Barra; // first line of BARRA.Txt: "True" shows the tool panel

    // Cached datasets.
    db::ClientDataset CDS_Pacientes{QStringLiteral("CDS_Pacientes"), SQLConn};
    db::ClientDataset Cds_Internacao{QStringLiteral("Cds_Internacao"), SQLConn};
    db::ClientDataset CDS_Resumo_Internacoes{QStringLiteral("CDS_Resumo_Internacoes"), SQLConn};
    db::ClientDataset CDS_ALTA_INT{QStringLiteral("CDS_ALTA_INT"), SQLConn};
    db::ClientDataset CDS_Consolidado{QStringLiteral("CDS_Consolidado"), SQLConn};
    db::ClientDataset Cds_ConsolidadosDuplicados{QStringLiteral("Cds_ConsolidadosDuplicados"),
                                                 SQLConn};
    db::ClientDataset CDS_Treg_Adesao{QStringLiteral("CDS_Treg_Adesao"), SQLConn};
    db::ClientDataset CDS_CONTROLE{QStringLiteral("CDS_CONTROLE"), SQLConn};
    db::ClientDataset CDS_Hospital{QStringLiteral("CDS_Hospital"), SQLConn};
    db::ClientDataset CDS_Fon_Rem{QStringLiteral("CDS_Fon_Rem"), SQLConn};
    db::ClientDataset CDS_Alta{QStringLiteral("CDS_Alta"), SQLConn};
    db::ClientDataset CDS_PAC{QStringLiteral("CDS_PAC"), SQLConn};
    db::ClientDataset CDS_CID10{QStringLiteral("CDS_CID10"), SQLConn};
    db::ClientDataset CDS_Procedimento{QStringLiteral("CDS_Procedimento"), SQLConn};
    db::ClientDataset CDS_Proc2{QStringLiteral("CDS_Proc2"), SQLConn};
    db::ClientDataset CDS_Operadora{QStringLiteral("CDS_Operadora"), SQLConn};
    db::ClientDataset CDS_CID_DKPL150{QStringLiteral("CDS_CID_DKPL150"), SQLConn};
    db::ClientDataset CDS_Proc_DKPL050{QStringLiteral("CDS_Proc_DKPL050"), SQLConn};
    db::ClientDataset CDS_Alta_DORV700{QStringLiteral("CDS_Alta_DORV700"), SQLConn};
    db::ClientDataset CDS_Fon_Rem_DORV600{QStringLiteral("CDS_Fon_Rem_DORV600"), SQLConn};
    db::ClientDataset CDS_MUN_DORV400{QStringLiteral("CDS_MUN_DORV400"), SQLConn};
    db::ClientDataset CDS_Operadora_DORV900{QStringLiteral("CDS_Operadora_DORV900"), SQLConn};
    db::ClientDataset CDS_REL_INT{QStringLiteral("CDS_REL_INT"), SQLConn};

    // Scratch queries: setSql(), parameters, then abre() or executa().
    db::ClientDataset QryCarga{QStringLiteral("QryCarga"), SQLConn};
    db::ClientDataset QRYCARGA1{QStringLiteral("QRYCARGA1"), SQLConn};
    db::ClientDataset QRYCARGA2{QStringLiteral("QRYCARGA2"), SQLConn};
    db::ClientDataset qryConsulta{QStringLiteral("qryConsulta"), SQLConn};
    db::ClientDataset qryRelatorio{QStringLiteral("qryRelatorio"), SQLConn};
    db::ClientDataset Qry_Resumo_Pacientes{QStringLiteral("Qry_Resumo_Pacientes"), SQLConn};
    db::ClientDataset Qry_Somar{QStringLiteral("Qry_Somar"), SQLConn};

    QList<db::ClientDataset*> datasets();

    // How often a counter's read-increment-write is tried before giving up.
    static constexpr int TENTATIVAS_CHAVE = 3;
    // Runs between the read and the write of a counter (tests use it to change the row
    // underneath, as a second program would).
    std::function<void(const QString& nome)> antesDeGravarChave;

private:
    void configura();
    void informa(const QString& texto);
    void avisaErro(const QString& texto);
    void calculaInternacao(db::ClientDataset& ds, int linha);
    void atualizaResumo();
    QString nomePaciente(const QVariant& pront, QString* kav);
    QString descricaoCid(const QVariant& cid);

    UserInteraction* m_user = nullptr;
    db::Transaction* m_transacao = nullptr;
};

namespace db {

// ProximaChave gave up: the user has already been shown "Erro ao criar Chave ".
class ChaveNaoCriada : public DbError, public AlreadyReported
{
public:
    using DbError::DbError;
};

} // namespace db
