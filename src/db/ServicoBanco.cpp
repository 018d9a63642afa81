/*
 * Runs the server's backup and restore through its services manager. alvo splits the database
 * string into the manager to attach to and the path the server sees. executa then attaches with
 * the account and a provider choice, lets the caller's lambda fill the start buffer, starts the
 * service and drains its verbose output through leSaida before detaching. BackupBanco and
 * RestauraBanco differ only in what their lambdas add. Any FbException along the way is turned
 * into DbError carrying the server's message, after the handles obtained so far are let go.
 */
#include "db/ServicoBanco.h"

#include "db/Conexao.h"
#include "db/FbInternals.h"

#include <ibase.h>

using namespace Firebird;

namespace db {

namespace {

// Where a service call goes: the manager name to attach to, and the path of the database on that
// server.
struct Alvo
{
    QByteArray gerenciador; // "service_mgr" or "host:service_mgr"
    QByteArray caminho;     // the database path as the server sees it
    bool local = true;
};

// The split is at the first colon, so "server:C:\dados\x.fdb" gives gerenciador
// "server:service_mgr" and caminho "C:\dados\x.fdb". A string that Conexao::ehLocal accepts is
// passed whole as the path.
Alvo alvo(const QString& database)
{
    Alvo a;
    if (Conexao::ehLocal(database)) {
        a.gerenciador = "service_mgr";
        a.caminho = database.toUtf8();
        return a;
    }
    const qsizetype doisPontos = database.indexOf(QLatin1Char(':'));
    a.local = false;
    a.gerenciador = database.left(doisPontos).toUtf8() + ":service_mgr";
    a.caminho = database.mid(doisPontos + 1).toUtf8();
    return a;
}

// Reads the verbose output until the service reports its end.
void leSaida(FbStatus& st, IService* servico, const SaidaServico& saida)
{
    // Only output lines are asked for, so each reply holds line items and status tags.
    const unsigned char pedido[] = {isc_info_svc_line};
    unsigned char resposta[16384];
    for (;;) {
        // Each query fills the reply with items, each one a tag, then a two-byte little-endian
        // length, then that many bytes. The reply ends in isc_info_end.
        servico->query(&st, 0, nullptr, sizeof(pedido), pedido, sizeof(resposta), resposta);
        const unsigned char* p = resposta;
        const unsigned char* const fim = resposta + sizeof(resposta);
        bool continua = false;
        while (p < fim && *p != isc_info_end) {
            const unsigned char item = *p++;
            if (item == isc_info_svc_line) {
                const auto tamanho =
                    ISC_USHORT(isc_vax_integer(reinterpret_cast<const char*>(p), 2));
                p += 2;
                // A line item of length zero means the service has no more output, so continua
                // stays false for this reply.
                if (tamanho > 0) {
                    if (saida)
                        saida(QString::fromUtf8(reinterpret_cast<const char*>(p), tamanho));
                    continua = true;
                }
                p += tamanho;
            } else if (item == isc_info_truncated || item == isc_info_svc_timeout
                       || item == isc_info_data_not_ready) {
                continua = true;
            } else {
                // Any other tag stops reading this reply; what was seen so far decides whether to
                // query again.
                break;
            }
        }
        // Ends only when a reply carried neither a line nor a reason to wait. This is what makes
        // executa wait for the whole backup or restore to finish.
        if (!continua)
            return;
    }
}

// Attaches, starts and reads in that order, on one FbStatus that turns server errors into
// FbException. The lambda monta runs after the attach, so it can use the Alvo.
void executa(const QString& database, const ContaServico& conta,
             const std::function<void(FbStatus&, IXpbBuilder*, const Alvo&)>& monta,
             const SaidaServico& saida)
{
    const Alvo a = alvo(database);
    FbStatus st;
    IUtil* util = fbMaster()->getUtilInterface();
    IProvider* provider = fbMaster()->getDispatcher();
    IXpbBuilder* spbConexao = nullptr;
    IXpbBuilder* spbInicio = nullptr;
    IService* servico = nullptr;
    try {
        spbConexao = util->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        spbConexao->insertString(&st, isc_spb_user_name, conta.usuario.toUtf8().constData());
        spbConexao->insertString(&st, isc_spb_password, conta.senha.toUtf8().constData());
        // The embedded engine serves local paths inside this process; the Remote provider reaches
        // the services manager on another host.
        spbConexao->insertString(&st, isc_spb_config,
                                 a.local ? "Providers=Engine12" : "Providers=Remote");
        servico = provider->attachServiceManager(&st, a.gerenciador.constData(),
                                                 spbConexao->getBufferLength(&st),
                                                 spbConexao->getBuffer(&st));
        spbInicio = util->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
        monta(st, spbInicio, a);
        servico->start(&st, spbInicio->getBufferLength(&st), spbInicio->getBuffer(&st));
        // The output is read to its end before detaching, so the call returns only when the
        // service has finished.
        leSaida(st, servico, saida);
        servico->detach(&st);
        // Cleared after detaching, so the handler below does not release a service that is already
        // gone.
        servico = nullptr;
        spbConexao->dispose();
        spbInicio->dispose();
        provider->release();
    } catch (const FbException& e) {
        // The message is read from the exception before any handle is released.
        const QString mensagem = fbMensagem(e);
        if (servico)
            servico->release();
        if (spbConexao)
            spbConexao->dispose();
        if (spbInicio)
            spbInicio->dispose();
        provider->release();
        throw DbError(mensagem);
    }
}

} // namespace

// The service reads the database named by database and writes arquivoBackup on the server side.
// The verbose tag is what makes output lines reach saida.
void BackupBanco(const QString& database, const QString& arquivoBackup, const ContaServico& conta,
                 const SaidaServico& saida)
{
    executa(
        database, conta,
        [&](FbStatus& st, IXpbBuilder* spb, const Alvo& a) {
            spb->insertTag(&st, isc_action_svc_backup);
            spb->insertString(&st, isc_spb_dbname, a.caminho.constData());
            spb->insertString(&st, isc_spb_bkp_file, arquivoBackup.toUtf8().constData());
            spb->insertTag(&st, isc_spb_verbose);
            // Both options share the one isc_spb_options bitmask.
            spb->insertInt(&st, isc_spb_options,
                           isc_spb_bkp_ignore_limbo | isc_spb_bkp_non_transportable);
        },
        saida);
}

// The target Alvo comes from database, the file being created or replaced. arquivoBackup is the
// source.
void RestauraBanco(const QString& arquivoBackup, const QString& database, const ContaServico& conta,
                   const SaidaServico& saida)
{
    executa(
        database, conta,
        [&](FbStatus& st, IXpbBuilder* spb, const Alvo& a) {
            spb->insertTag(&st, isc_action_svc_restore);
            spb->insertString(&st, isc_spb_bkp_file, arquivoBackup.toUtf8().constData());
            spb->insertString(&st, isc_spb_dbname, a.caminho.constData());
            spb->insertTag(&st, isc_spb_verbose);
            // res_replace lets the restore overwrite an existing database of that name.
            spb->insertInt(&st, isc_spb_options, isc_spb_res_replace | isc_spb_res_use_all_space);
            spb->insertInt(&st, isc_spb_res_buffers, 3000);
            spb->insertInt(&st, isc_spb_res_page_size, 4096);
        },
        saida);
}

} // namespace db
