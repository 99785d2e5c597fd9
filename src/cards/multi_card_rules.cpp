/*
 * Turns the typed months and the five card shares of a split sale into months per slot, stores
 * each approval as a card record, and builds the KICC and NICE texts that approve a slot or take
 * it back. No window or global is touched: everything comes in as arguments, and the only thing
 * written is the PanCardRows handed to SetMultiCardSlot. That function and fsMakeMultiCancelData
 * belong together, since the cancellation is built from the fields the first one stored. PcdHalbu
 * is the exception: the caller has to set it before a cancellation is built.
 */
#include "cards/multi_card_rules.h"

#include "foundation/values.h"

namespace {

// Left-aligned in a field of n characters: blank-padded or cut.
QByteArray leftIn(const QString &text, int n) { return text.toLatin1().left(n).leftJustified(n, ' '); }
// Right-aligned in n characters: its last n when longer.
QByteArray rightIn(const QString &text, int n) { return text.toLatin1().right(n).rightJustified(n, ' '); }
// Zero-padded to n digits, growing when the value has more.
QByteArray zeros(qint64 value, int n) { return QByteArray::number(value).rightJustified(n, '0'); }

// Approvals ("D1") and cancellations ("D2") share this layout; an approval passes an empty
// approval number and date, which go out as blanks. Each piece must keep its width, because one
// character more or less shifts the columns after it and breaks the total of 324.
QByteArray kiccPadText(const char *kind, const QString &danNo, const QString &card, const QString &monthsText,
                       Currency amount, const QString &cmitNo, const QString &cmitDate, qint16 signPad)
{
    QByteArray t;
    t += kind;                            // 1-2
    t += "= 49";                          // 3-6
    t += leftIn(danNo, 8);                // 7-14
    t += "   A";                          // 15-18
    t += leftIn(card, 37);                // 19-55
    t += QByteArray(4, ' ');              // 56-59
    // An empty months text becomes "00" and "3" becomes "03", so the field is two characters
    // either way.
    t += (QByteArray("00") + monthsText.toLatin1()).right(2); // 60-61
    t += leftIn(QString::number(amount.wholeTrunc()), 9);     // 62-70
    t += QByteArray(20, ' ');             // 71-90
    t += leftIn(cmitNo, 12);              // 91-102
    t += leftIn(cmitDate.left(6), 6);     // 103-108
    t += QByteArray(34, ' ');             // 109-142
    t += signPad == 1 ? "Y" : "N";        // 143
    t += QByteArray(164, ' ');            // 144-307
    t += " VU1011234567890 ";             // 308-324
    return t;
}

} // namespace

// Both ends are excluded: 49,999 is small, 50,000 is not, and neither is an unused share of 0.
bool MultiShareSmall(Currency share) { return share > Currency() && share < Currency(50000); }

std::array<qint16, 5> MultiSlotMonths(qint32 typed, const MultiShares &cardShares)
{
    std::array<qint16, 5> months{};
    for (int i = 0; i < 5; ++i) {
        const bool small = MultiShareSmall(cardShares[i]);
        // With shares of 30,000 in slot 0 and 80,000 in slot 1, typing 3 gives months 0 and 3,
        // while typing 63 gives 60 and 3.
        if (typed < 60) months[i] = small ? 0 : qint16(typed);
        else if (i == 0) months[i] = small ? 60 : qint16(typed);
        else months[i] = small ? 0 : qint16(typed - 60);
    }
    return months;
}

qint16 MultiHeaderMonths(qint16 typed, const std::array<qint16, 5> &months, const MultiShares &cardShares)
{
    // The zero test matters because an unused slot is not small and so still carries the typed
    // months. With 3 typed and a single share of 30,000 in slot 0, the months are 0, 3, 3, 3, 3,
    // yet the only slot sent is a lump sum and the result is 0.
    for (int i = 0; i < 5; ++i)
        if (!cardShares[size_t(i)].isZero() && months[size_t(i)] != 0) return typed;
    return 0;
}

QString MultiMonthsText(qint16 months) { return (QStringLiteral("00") + QString::number(months)).right(2); }

QString MultiSmallShareQuestion(qint32 typedMonths, const MultiShares &cardShares, const QStringList &captions)
{
    // No question is asked from 60 on, although MultiSlotMonths still changes the months of small
    // shares there.
    if (typedMonths <= 0 || typedMonths >= 60) return {};
    QString list;
    bool any = false;
    // Names follow slot order, so captions runs one behind the slot number. A missing caption
    // yields an empty name instead of failing.
    for (int i = 0; i < 5; ++i) {
        if (!MultiShareSmall(cardShares[i])) continue;
        any = true;
        if (i == 0) list += QStringLiteral("매장") + QStringLiteral(" , ");
        else if (i < 4) list += captions.value(i - 1) + QStringLiteral(" , ");
        else list += captions.value(3);
    }
    if (!any) return {};
    return list + QStringLiteral(" 는 할부기간을 적용할수 없습니다. 계속진행하시겠습니까?? 일시불로 처리됩니다.");
}

QString MultiSlotDanKey(qint16 posNo, int slot)
{
    // POS 3 and slot 1 give "PosMultiCardDanNo0301".
    return QStringLiteral("PosMultiCardDanNo") + (QStringLiteral("00") + QString::number(posNo)).right(2)
         + (QStringLiteral("00") + QString::number(slot)).right(2);
}

void SetMultiCardSlot(PanCardRows &rows, int slot, const MultiSlotApproval &s, const MultiSlotContext &ctx)
{
    PanCardSlot &c = rows[slot]; // an index outside 0 to 5 fails before anything is written
    c.PcdYear = ctx.workYear;
    c.PcdMon = ctx.workMon;
    c.PcdDay = ctx.workDay;
    // Padding keeps the date at eight digits: 2024, 3 and 5 become "20240305".
    c.PcdDate = (QStringLiteral("0000") + QString::number(ctx.workYear)).right(4)
              + (QStringLiteral("00") + QString::number(ctx.workMon)).right(2)
              + (QStringLiteral("00") + QString::number(ctx.workDay)).right(2);
    c.PcdChtNo = 1;
    c.PcdPosNo = ctx.posNo;
    c.PcdSeqNo = qint16(slot);
    // The swiped text stays in memory for a roll-back; the row writer masks it.
    c.PcdCardNo = s.txtiCard.trimmed();
    c.PcdGubun = QString::number(slot);
    if (slot <= PanCardRows::LastDataSlot) {
        c.PcdCardGum = ctx.cardShare;
        c.PcdMoney = ctx.cashShare;
        c.PcdHabGum = ctx.cardShare + ctx.cashShare;
    }
    c.PcdCmitNo = s.txtiNo.trimmed();
    c.PcdCmitDate = s.txtiDate.trimmed();
    c.PcdCDComNo = s.lblMeipCode;
    c.PcdCDComName = s.lblMeipName;
    c.PcdGaMyNo = s.lblGaM;
    // Kept with the approval because the cancellation must go out under the same terminal ID.
    c.PcdDanNo = ctx.danNo;
    // The written date and time come from the clock in ctx, while PcdDate above comes from the
    // work date, so the two may differ.
    c.PcdWrtDate = ctx.now.toString(QStringLiteral("yyyyMMdd"));
    c.PcdWrtTime = ctx.now.toString(QStringLiteral("HHmmss"));
    c.PcdSss1 = c.PcdSss2 = c.PcdSss3 = c.PcdSss4 = c.PcdSss5 = 0;
}

QByteArray MultiKiccApprovalText(const QString &danNo, const QString &card, qint16 months, Currency share, qint16 signPad)
{
    return kiccPadText("D1", danNo, card, QString::number(months), share, QString(), QString(), signPad);
}

QByteArray fsMakeMultiCancelData(const PanCardSlot &s, qint16 van, qint16 signPad, Currency counter)
{
    if (van == 1)
        return kiccPadText("D2", s.PcdDanNo, s.PcdCardNo, s.PcdHalbu, s.PcdCardGum, s.PcdCmitNo, s.PcdCmitDate, signPad);
    if (van != 9) return {};
    // The order and widths match NiceRequest from its "SIG" up to just before the signature flag,
    // without the leading four-digit length. A change to one layout has to be made in the other.
    QByteArray t;
    t += "SIG";
    t += rightIn(s.PcdDanNo, 10);
    t += (QByteArray(10, '0') + QByteArray::number(counter.wholeTrunc())).right(10);
    t += "0420";
    t += "30";
    t += "H1";
    t += QByteArray(10, ' ');
    t += rightIn(s.PcdDanNo, 10);
    t += "A";
    t += "37";
    t += leftIn(s.PcdCardNo, 37);
    t += zeros(gcVal(s.PcdHalbu).wholeTrunc(), 2);
    t += QByteArray(18, '0');
    t += zeros(s.PcdCardGum.wholeTrunc(), 9);
    t += rightIn(s.PcdCmitNo, 8);
    t += rightIn(s.PcdCmitDate, 6);
    t += QByteArray(12, ' ');
    t += QByteArray(10, '0');
    t += "1234567      ";
    t += QByteArray(66, ' ');
    t += " ";
    return t;
}
