/*
 * Turns accepted exchanges into cash-receipt rows, which travel two ways: to the journal hook
 * singly, as each answer is read, and to the database as a batch. Once the batch is stored, the
 * same hook is called with false to release its rows. Exchanges marked handed stay out of the
 * batch, so their journal entries are not released here.
 */
#include "multimerchant/cashreceipt/multi_mon_exchanges.h"

#include <QDateTime>

#include "cards/card_driver.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "records/cash_receipt.h"

namespace {

// The exchange as its own cash-receipt row: chit 0, the slot's share, the approval, the number typed.
PanMoneyRow rowOf(const MultiMonExchange &e, const QString &cardNo, const QDateTime &now)
{
    PanMoneyRow m;
    m.PmoYear = giWorkYear;
    m.PmoMon = giWorkMon;
    m.PmoDay = giWorkDay;
    // Zero padding keeps eight digits: year 2024, month 3, day 5 gives 20240305.
    m.PmoDate = QStringLiteral("%1%2%3").arg(giWorkYear, 4, 10, QChar(u'0')).arg(giWorkMon, 2, 10, QChar(u'0')).arg(giWorkDay, 2, 10, QChar(u'0'));
    m.PmoChtNo = 0;
    m.PmoPosNo = giSetPosNo;
    m.PmoPsnKey = gcLogPsnKey;
    m.PmoCardNo = cardNo.trimmed();
    m.PmoHab = e.amount;
    m.PmoCmitNo = e.approvalNo;
    m.PmoCmitDate = e.approvalDate;
    // The clock's date, which can differ from the work day above when work runs past midnight.
    m.PmoWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    m.PmoWrtTime = now.toString(QStringLiteral("HHmmss"));
    return m;
}

} // namespace

void JournalMultiMonExchange(const MultiMonExchange &e, const QString &cardNo)
{
    // Without a hook set, nothing is journaled.
    if (gfnSlotReceipt) gfnSlotReceipt(rowOf(e, cardNo, QDateTime::currentDateTime()), true);
}

QString WriteMultiMonExchanges(const QList<MultiMonExchange> &list, const QString &cardNo)
{
    // Year and month as one number: 2024 and 3 give 24 * 100 + 3 = 2403.
    const qint16 yymm = qint16((giWorkYear % 100) * 100 + giWorkMon);
    const QDateTime now = QDateTime::currentDateTime();
    QList<PanMoneyRow> rows;
    for (const MultiMonExchange &e : list)
        if (!e.handed) rows << rowOf(e, cardNo, now);
    const QString err = gsInsertPanMoneyRows(rows, yymm, true);
    // Their rows now record them: the journal no longer needs to.
    if (err.isEmpty() && gfnSlotReceipt)
        for (const PanMoneyRow &r : rows) gfnSlotReceipt(r, false);
    return err;
}

void KeepMultiMonExchanges(const QList<MultiMonExchange> &list, const QString &cardNo)
{
    const QString err = WriteMultiMonExchanges(list, cardNo);
    if (err.isEmpty()) return;
    QStringList numbers;
    // Same filter as in the write, so the cashier reads just the numbers whose rows were not
    // stored.
    for (const MultiMonExchange &e : list)
        if (!e.handed) numbers << e.approvalNo;
    ShowFailure(QStringLiteral("저장오류"), QStringLiteral("현금영수증 승인내역을 저장하지 못했습니다."),
                QStringLiteral("승인번호 %1 의 승인은 취소되지 않았습니다.").arg(numbers.join(QStringLiteral(", "))),
                DbFailure::fromErrorText(err), vbOKOnly);
}

void TellMultiMonTakenBack(bool allUndone, const QString &what, const QString &kept)
{
    // The text in kept is shown only when some receipt still stands.
    if (allUndone)
        MsgBox(what + QStringLiteral("\r\n발행된 가맹점 현금영수증을 거래취소했습니다."), vbInformation, QStringLiteral("현금영수증 취소"));
    else
        MsgBox(what + QStringLiteral("\r\n발행된 가맹점 현금영수증을 모두 취소하지 못했습니다.\r\n") + kept, vbExclamation,
               QStringLiteral("확인요망"));
}
