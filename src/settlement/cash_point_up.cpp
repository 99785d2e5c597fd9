// The customer points' step-up tables: read from the settings and applied to a sale's points.
#include "settlement/cash_settlement.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/login_state.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/chit_writer_state.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"

#include "settlement/cash_settlement_local.h"

// ---------------------------------------------------------------- point-up tables

void LoadPointUpRtn()
{
    // giTsState picks which settings reader serves the whole load, and every value is narrowed to
    // qint16, the width PointUpSelt works in.
    auto read = [](const QString &key) -> qint16 {
        if (giTsState == 1) return qint16(glRegTsInt(key));
        if (giTsState == 2) return qint16(glTsRegInt(key));
        return qint16(glRegInt(key));
    };
    for (int i = 0; i < 5; ++i) {
        // The index becomes a two-digit key suffix, so i = 3 reads PosCstPointUpSelt03.
        const QString xx = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        giPointUpSelt[i] = read(QStringLiteral("PosCstPointUpSelt") + xx);
        // Only the value 1 switches a grade on. Any other value zeroes all four entries, so
        // nothing from an earlier load survives a change of settings.
        if (giPointUpSelt[i] == 1) {
            giPointUpMulti[i] = read(QStringLiteral("PosCstPointUpMulti") + xx);
            giPointUpAdd[i] = read(QStringLiteral("PosCstPointUpAdd") + xx);
            giPointUpCnt[i] = read(QStringLiteral("PosCstPointUpCnt") + xx);
        } else {
            giPointUpSelt[i] = giPointUpMulti[i] = giPointUpAdd[i] = giPointUpCnt[i] = 0;
        }
    }
}

// Works out the customer's next day counter from the stored one, the work month and day and the
// limit, writes it back and returns the refusal flag. The update runs on a refusal too, and a
// failed one throws DbError, which must reach the caller so the sale is not stored without its
// counter.
qint16 CashSettlement::fiPointUpCnt(qint16 limit)
{
    const DbConn conn = giTsState == 2 ? gAdoTs : gAdoMain;
    RsPtr rs;
    qint32 stored = 0;
    // The counter is read from the table, not from gtCstCode, which may be older. With no row
    // found, stored stays 0.
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select CcdSss2 From CstCode Where CcdKey=?"),
                                        {QVariant::fromValue(gtCstCode.CcdKey)})) > 0)
        stored = qint32(gcVal(rs->field(0)).wholeTrunc());
    CloseRs(rs);
    const PointUpCount c = gtPointUpCount(stored, giWorkMon, giWorkDay, limit);
    if (!conn->execute(SqlStatement(QStringLiteral("Update CstCode Set CcdSss2=? Where CcdKey=?"),
                                    {c.newValue, QVariant::fromValue(gtCstCode.CcdKey)})))
        throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    // The writer must not put back an older counter with the customer's totals.
    gtCstCode.CcdSss2 = c.newValue;
    return c.refused;
}

Currency CashSettlement::PointUpSelt(Currency points)
{
    qint16 pct = 0, add = 0, limit = 0;
    const qint16 g = gtCstCode.CcdDegree;
    // The grade indexes five-entry tables, so the range test has to come first. A grade outside 0
    // to 4, or one switched off, leaves all three values at 0.
    if (g >= 0 && g <= 4 && giPointUpSelt[g] == 1) {
        pct = giPointUpMulti[g];
        add = giPointUpAdd[g];
        limit = giPointUpCnt[g];
    }
    const Currency b1 = gcPointUpPercent(points, pct, gcRoundAddend(giCstIrt));
    if (pct != 0) gtPanList.PclGum08 = b1;
    Currency b2;
    if (add != 0) {
        b2 = Currency(int(add));
        if (limit > 0) {
            // The limit is enforced only in these states; in the others the fixed bonus is given
            // uncounted.
            if ((giTsState == 0 && giOnLine == 1) || giTsState == 2) {
                if (fiPointUpCnt(limit) == 1) b2 = Currency();
            }
        }
        // Set after the limit check, so a refused bonus is recorded as zero. With 200 points, b1
        // of 20 and add of 50 the result is 270, or 220 when refused.
        gtPanList.PclGum10 = b2;
    }
    return points + b1 + b2;
}
