/*
 * Runs the NICE issue and cancellation of five merchant slots over a struct of plain box texts.
 * Both runs first check that every amount reads, then hand formOf's callbacks to the shared
 * NiceMonCmitSlots or NiceMonCancelSlots, which read the slots through them and have the results
 * written back into the same struct. The NiceMonSlots given to a run must be the one later given
 * to NiceMon2TakeBack, as it holds what the runs left issued.
 */
#include "multimerchant/cashreceipt/nice_multi_mon_second.h"

#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"

namespace {

// An unreadable text counts as zero here, so its slot would just be left out; the runs call
// amountsRead first to stop that.
Currency amountOf(const QString &text)
{
    Currency c;
    return NiceMon2Amount(text, c) ? c : Currency();
}

// Every box must read before the first exchange goes out.
bool amountsRead(const NiceMon2Boxes &b)
{
    for (const QString &t : b.txtMultiGum) {
        Currency c;
        if (!NiceMon2Amount(t, c)) {
            MsgBox(QStringLiteral("승인금액오류"), vbOKOnly, gsCurrentWindowTitle(QStringLiteral("복수가맹점 현금영수증")));
            return false;
        }
    }
    return true;
}

// The callbacks hold b by reference, so b must outlive the run; setSlot is held by copy and may be
// empty.
NiceMonForm formOf(NiceMon2Boxes &b, const std::function<void(qint16)> &setSlot, bool cancellation)
{
    NiceMonForm f;
    f.takesPart = [&b](qint16 k) { return !amountOf(b.txtMultiGum[size_t(k)]).isZero(); };
    f.amount = [&b](qint16 k) { return amountOf(b.txtMultiGum[size_t(k)]); };
    f.earlierNo = [&b](qint16 k) { return b.txtCmitNo[size_t(k)]; };
    // A cancellation carries the date the cashier typed for every slot.
    const QString typedDate = b.txtiDate;
    if (cancellation) f.earlierDate = [typedDate](qint16) { return typedDate; };
    else f.earlierDate = [&b](qint16) { return b.txtiDate; };
    f.cardNo = [&b] { return b.txtiCard; };
    f.business = [&b] { return b.chkSaup; };
    f.terminalId = [](qint16 k) { return gsMultiSlotDanNo(k); };
    f.approved = [&b, setSlot](qint16 k, bool cancel, const QString &no, const QString &date) {
        b.txtCmitNo[size_t(k)] = no;
        b.lblGabu[size_t(k)] = QStringLiteral("OK");
        // During an issue earlierDate reads this box live, so the next slot is given the date just
        // approved.
        if (!cancel) b.txtiDate = date;
        if (setSlot) setSlot(k);
    };
    f.refused = [&b](qint16 k) {
        b.txtCmitNo[size_t(k)].clear();
        b.lblGabu[size_t(k)] = QStringLiteral("ERR");
    };
    f.logRestore = false;
    f.endAfterSlot0Reversal = true;
    f.restoreEndsAtRefusal = false;
    return f;
}

} // namespace

bool NiceMon2Amount(const QString &text, Currency &out)
{
    const QString t = gsStripChar(text, QStringLiteral(","));
    if (t.isEmpty()) {
        out = Currency();
        return true;
    }
    const qsizetype digits = t.startsWith(u'-') ? 1 : 0;
    // A lone "-" is refused, and 15 characters, sign included, fit toLongLong: "-12,000" arrives
    // here as "-12000" and gives -12000.
    if (t.size() == digits || t.size() > 15) return false;
    for (qsizetype i = digits; i < t.size(); ++i)
        if (!t[i].isDigit() || t[i].unicode() > '9') return false;
    out = Currency(t.toLongLong());
    return true;
}

NiceMon2Choice gNiceMon2Choice(const QString &slot0Amount)
{
    Currency c;
    if (!NiceMon2Amount(slot0Amount, c)) return NiceMon2Choice::Refused;
    if (c >= Currency(10)) return NiceMon2Choice::Issue;
    if (c <= Currency(-10)) return NiceMon2Choice::Cancel;
    // An empty box ends here too, since it reads as zero.
    return NiceMon2Choice::Refused;
}

qint32 fiCmitNiceMon2(NiceMon2Boxes &b, NiceMonSlots &s, const std::function<void(qint16)> &setSlot)
{
    if (!amountsRead(b)) return 9999;
    return NiceMonCmitSlots(s, formOf(b, setSlot, false));
}

qint32 fiCancelNiceMon2(NiceMon2Boxes &b, NiceMonSlots &s, const std::function<void(qint16)> &setSlot)
{
    if (!amountsRead(b)) return 9999;
    return NiceMonCancelSlots(s, formOf(b, setSlot, true));
}

bool NiceMon2TakeBack(NiceMon2Boxes &b, NiceMonSlots &s) { return NiceMonTakeBack(s, formOf(b, {}, false)); }
