/*
 * Starts server transactions with a fixed parameter block and wraps one in Transaction. Server
 * exceptions are turned into DbError. commit and rollback clear the handle only after they
 * succeed, so ativa reports the real state and the destructor rolls back whatever is still open.
 */
#include "db/Transaction.h"

#include "db/Conexao.h"
#include "db/FbInternals.h"

using namespace Firebird;

namespace db {

// Read committed with record versions, waiting on locks, read-only or read-write. The parameter
// buffer is disposed on both the success and the failure path.
ITransaction* fbIniciaTransacao(IAttachment* attachment, bool somenteLeitura)
{
    FbStatus st;
    IXpbBuilder* tpb =
        fbMaster()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&st, isc_tpb_read_committed);
    tpb->insertTag(&st, isc_tpb_rec_version);
    tpb->insertTag(&st, isc_tpb_wait);
    tpb->insertTag(&st, somenteLeitura ? isc_tpb_read : isc_tpb_write);
    ITransaction* tra = nullptr;
    try {
        tra = attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    } catch (...) {
        tpb->dispose();
        throw;
    }
    tpb->dispose();
    return tra;
}

Transaction::Transaction(Conexao& conexao)
    : m_conexao(conexao)
{
    // The attachment must be open before a transaction can start on it.
    conexao.garanteAberta();
    try {
        m_tra = fbIniciaTransacao(conexao.impl().attachment);
    } catch (const FbException& e) {
        throw DbError(fbMensagem(e));
    }
}

Transaction::~Transaction()
{
    // Leaving without commit: give everything back.
    encerraOuLibera(m_tra, [](auto* t, auto* st) { t->rollback(st); });
}

void Transaction::commit()
{
    if (!m_tra)
        throw DbError(QStringLiteral("Transação não está ativa"));
    FbStatus st;
    try {
        m_tra->commit(&st);
        // If commit throws, the handle stays set and the destructor still rolls it back.
        m_tra = nullptr;
    } catch (const FbException& e) {
        throw DbError(fbMensagem(e));
    }
}

void Transaction::rollback()
{
    // Unlike commit, this returns quietly when nothing is active, so calling it twice is harmless.
    if (!m_tra)
        return;
    FbStatus st;
    try {
        m_tra->rollback(&st);
        m_tra = nullptr;
    } catch (const FbException& e) {
        throw DbError(fbMensagem(e));
    }
}

} // namespace db
