/*
 * Turns a network's reply to a slot's cancellation into the card row of the cancelling sale.
 * SetMultiCardSlot works directly on the slot in gtPanCard: it re-dates the row, cuts the approval
 * fields from the reply by positions that differ per network, and looks up the slot's terminal ID
 * under the key from gsMultiDanKey. Fields it does not set, the amount among them, stay as the
 * caller left them.
 */
#include "multimerchant/cancel/cancel_reply_store.h"

#include <QDateTime>

#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/sale_payments.h"

namespace {

// Keeps the last two digits: 7 gives "07".
QString two(int n) { return (QStringLiteral("00") + QString::number(n)).right(2); }

} // namespace

// POS 3 with slot 1 gives "PosMultiCardDanNo0301".
QString gsMultiDanKey(qint16 posNo, int slot) { return QStringLiteral("PosMultiCardDanNo") + two(posNo) + two(slot); }

void SetMultiCardSlot(qint16 slot, const QString &reply)
{
    PanCardSlot &c = gtPanCard[slot];
    c.PcdYear = giWorkYear;
    c.PcdMon = giWorkMon;
    c.PcdDay = giWorkDay;
    c.PcdDate = (QStringLiteral("0000") + QString::number(giWorkYear)).right(4) + two(giWorkMon) + two(giWorkDay);
    c.PcdChtNo = 1;
    c.PcdPosNo = giSetPosNo;
    // Each field is a start position and a length in bytes of the reply: a number at 45 with
    // length 12 covers bytes 45 to 56.
    struct Cut { qint16 no, noLen, date, dateLen, com, comLen, name, nameLen, gamy, gamyLen; };
    const Cut kicc{45, 12, 20, 6, 13, 3, 121, 14, 106, 15};
    const Cut nice{239, 12, 227, 6, 190, 2, 170, 20, 212, 15};
    const Cut kis{71, 8, 164, 8, 37, 2, 99, 20, 41, 20};
    // The host has cancelled the slot's approval whether or not its reply carries a number: without one the
    // cancellation goes by the approval's own number and date.
    const PanCardSlot approval = c;
    // To be called once both number and date are cut, since it settles the two together.
    const auto named = [&approval, &c] { NameCancellationByApproval(c.PcdCmitNo, c.PcdCmitDate, approval.PcdCmitNo, approval.PcdCmitDate); };
    if (giSetVan == 1 || giSetVan == 9) {
        const Cut &p = giSetVan == 1 ? kicc : nice;
        c.PcdCmitNo = gsMidB(reply, p.no, p.noLen).trimmed();
        c.PcdCmitDate = gsMidB(reply, p.date, p.dateLen).trimmed();
        named();
        c.PcdCDComNo = gsMidB(reply, p.com, p.comLen).trimmed();
        c.PcdCDComName = gsMidB(reply, p.name, p.nameLen).trimmed();
        c.PcdGaMyNo = gsMidB(reply, p.gamy, p.gamyLen).trimmed();
    } else if (giSetVan == 10) {
        // KIS fields are kept as cut, blanks and all.
        c.PcdCmitNo = gsMidB(reply, kis.no, kis.noLen);
        c.PcdCmitDate = gsMidB(reply, kis.date, kis.dateLen);
        named();
        // The two bytes of this code are filled up to four digits: "07" becomes "0007".
        c.PcdCDComNo = (QStringLiteral("0000") + gsMidB(reply, kis.com, kis.comLen)).right(4);
        c.PcdCDComName = gsMidB(reply, kis.name, kis.nameLen);
        c.PcdGaMyNo = gsMidB(reply, kis.gamy, kis.gamyLen);
    }
    if (giSetVan == 1 || giSetVan == 9 || giSetVan == 10) c.PcdDanNo = gsRegChar(gsMultiDanKey(giSetPosNo, slot));
    // The written date and time come from the computer's clock and may differ from the work date
    // set above.
    c.PcdWrtDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    c.PcdWrtTime = QTime::currentTime().toString(QStringLiteral("HHmmss"));
    c.PcdSss1 = c.PcdSss2 = c.PcdSss3 = c.PcdSss4 = c.PcdSss5 = 0;
}
