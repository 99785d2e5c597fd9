// The scoped transaction of a sale stored on the shop and the terminal database.
#include "records/store_transaction.h"

#include <QRegularExpression>

#include "foundation/card_mask.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_log.h"

StoreTransaction::StoreTransaction(const DbConn &shop, const DbConn &terminal, bool restoreImages)
    : m_shop(shop), m_terminal(terminal)
{
    if (!m_shop || !m_terminal) throw DbError(0, QStringLiteral("no connection"));
    if (restoreImages) m_images = SaleSnapshot::take();
    if (!m_shop->beginTrans()) throw DbError(m_shop->lastErrorNumber(), m_shop->lastErrorText());
    m_shopOpen = true;
    if (shared()) return;
    if (!m_terminal->beginTrans()) {
        const DbError e(m_terminal->lastErrorNumber(), m_terminal->lastErrorText());
        m_shop->rollbackTrans();
        m_shopOpen = false;
        throw e;
    }
    m_terminalOpen = true;
}

StoreTransaction::~StoreTransaction()
{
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
    if (m_shopOpen) m_shop->rollbackTrans();
    if (m_terminalOpen) m_terminal->rollbackTrans();
    m_shopOpen = m_terminalOpen = false;
    if (m_images && !m_shopCommitted) m_images->restore();
    m_images.reset();
}

QString gsShopUnavailableNotice(const QString &errorText)
{
    const SqlDialect::DbFailure kind = SqlDialect::failureOf(errorText);
    if (kind == SqlDialect::DbFailure::Other) return QString();
    // The server's state where the driver gives one, else the error number of the failed step.
    static const QRegularExpression state(QStringLiteral("\\(([0-9A-Z]{5})\\)"));
    static const QRegularExpression number(QStringLiteral("^\\[[^:]*:(-?\\d+):"));
    QString code;
    QRegularExpressionMatchIterator it = state.globalMatch(errorText);
    while (it.hasNext()) code = it.next().captured(1);
    if (code.isEmpty()) code = number.match(errorText).captured(1);
    WriteTextLog(0, QStringLiteral("판매 저장 실패 ") + gsMaskCardText(errorText.simplified()));
    const QString what = kind == SqlDialect::DbFailure::Busy
                             ? QStringLiteral("매장 DB가 다른 작업으로 사용 중이어서 판매를 저장하지 못했습니다.")
                             : QStringLiteral("매장 DB와의 연결이 끊어져 판매를 저장하지 못했습니다.");
    return QStringLiteral("오류번호:%1\r\n오류내용:%2 판매는 화면에 그대로 있으니 다시 저장하세요.").arg(code, what);
}
