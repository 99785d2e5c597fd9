#include "records/multi_card_reapproval.h"

#include <QList>
#include <utility>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "records/rows/books_door.h"
#include "schema/table_creation.h"

bool gbStoreSlotReapproval(qint16 yymm, const QString &date8, qint32 chtNo, int slot, const QString &cmitNo, const QString &cmitDate)
{
    bool shop = false;
    const QList<std::pair<const DbConn *, QString>> targets{{&gAdoMain, QStringLiteral("PanCard")}, {&gAdoPos, QStringLiteral("PanCardT")}};
    for (const auto &[conn, base] : targets) {
        if (!*conn) continue;
        try {
            // The card row takes the approval that now stands at the host.
            const BooksDoor door({*conn}, BooksCopyKind::Money);
            int rows = 0;
            const bool done = (*conn)->execute(SqlStatement(QStringLiteral("Update %1 Set PcdCmitNo=?, PcdCmitDate=? Where PcdDate=? And PcdChtNo=? "
                                                                           "And PcdSeqNo=?")
                                                                .arg(gsMonTableName(QString(), base, yymm)),
                                                            {cmitNo, cmitDate, date8, int(chtNo), slot}),
                                               &rows);
            if (conn == &gAdoMain) shop = done && rows > 0;
        } catch (const DbError &) {
            // The terminal's copy is the shop's again at its next copy; the shop's is asked again by the caller.
        }
        if (conn == &gAdoMain && gAdoPos == gAdoMain) break;
    }
    return shop;
}
