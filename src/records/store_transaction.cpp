// The scoped transaction of a sale stored on the shop and the terminal database.
#include "records/store_transaction.h"

// Images are taken before either transaction begins, so rollback() can put back what the caller
// had. When shared() holds, the terminal gets no transaction of its own and commitTerminal() has
// nothing to do.
StoreTransaction::StoreTransaction(BooksCopyKind door, const DbConn &shop, const DbConn &terminal, bool restoreImages)
    : m_shop(shop), m_terminal(terminal)
{
    if (!m_shop || !m_terminal) throw DbError(0, QStringLiteral("no connection"));
    if (restoreImages) m_images = SaleSnapshot::take();
    if (!m_shop->beginTrans()) throw DbError(m_shop->lastErrorNumber(), m_shop->lastErrorText());
    m_shopOpen = true;
    if (!shared() && !m_terminal->beginTrans()) {
        // The error is copied first, because the shop's rollback may replace it.
        const DbError e(m_terminal->lastErrorNumber(), m_terminal->lastErrorText());
        m_shop->rollbackTrans();
        m_shopOpen = false;
        throw e;
    }
    m_terminalOpen = !shared();
    try {
        // Inside both transactions: on a server the setting travels with the first statement of each.
        m_door.emplace(QList<DbConn>{m_shop, m_terminal}, door);
    } catch (const DbError &) {
        // A constructor that throws never gets its destructor run, so both transactions are ended
        // here.
        rollback();
        throw;
    }
}

StoreTransaction::~StoreTransaction()
{
    // After both commits the flags are false, and this only releases the door and drops the
    // images.
    rollback();
}

void StoreTransaction::commit()
{
    commitShop();
    commitTerminal();
}

void StoreTransaction::commitShop()
{
    if (!m_shopOpen) throw DbError(DbConnection::GeneralErrorNumber, QStringLiteral("No transaction is active."));
    // Cleared before the attempt, so after a failed commit rollback() undoes only the terminal and
    // restores the images.
    m_shopOpen = false;
    if (!m_shop->commitTrans()) {
        const DbError e(m_shop->lastErrorNumber(), m_shop->lastErrorText());
        rollback();
        throw e;
    }
    m_shopCommitted = true;
}

void StoreTransaction::commitTerminal()
{
    if (!m_terminalOpen) return;
    m_terminalOpen = false;
    if (!m_terminal->commitTrans()) throw TerminalCommitFailed(m_terminal->lastErrorNumber(), m_terminal->lastErrorText());
}

void StoreTransaction::rollback()
{
    m_door.reset();
    if (m_shopOpen) m_shop->rollbackTrans();
    if (m_terminalOpen) m_terminal->rollbackTrans();
    m_shopOpen = m_terminalOpen = false;
    // Once the shop has committed, a terminal failure leaves the images as they are, matching the
    // stored sale.
    if (m_images && !m_shopCommitted) m_images->restore();
    m_images.reset();
}
