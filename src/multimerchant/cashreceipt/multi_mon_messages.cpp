/*
 * Builds the request text for the network in use and judges its reply. One entry point serves a
 * single request for the whole amount, while the KICC pad and KIS builders are also called
 * directly, once per merchant slot. All of them fill a CashBillInput and hand it to that network's
 * own formatter. No state is kept between calls, and an empty text means there is no request for
 * that combination.
 */
#include "multimerchant/cashreceipt/multi_mon_messages.h"

#include "cashreceipts/cash_bill_nice_kis.h"
#include "cashreceipts/cash_bill_van.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

// The trimmed flag touches only the card number; the tax field is not filled here.
CashBillInput base(const MultiMonMsgInput &in, bool trimmed)
{
    CashBillInput b;
    b.cardNo = trimmed ? gsVal(in.cardText) : in.cardText;
    b.gum = gcMultiMonGum(in.gumText);
    b.saup = in.saup;
    b.cancelNo = in.cancelNo;
    b.cancelDate = in.cancelDate;
    b.danId = in.danId;
    b.counter = in.counter;
    b.kiccIdent = in.kiccIdent;
    b.kiccCancelIdent = in.kiccCancelIdent;
    return b;
}

} // namespace

// The box shows grouped digits, so 12,000 reads as 12000; the dispatcher takes a result below zero
// as a cancellation.
Currency gcMultiMonGum(const QString &gumText) { return gcVal(gsStripChar(gumText, QStringLiteral(","))); }

// A tenth of the amount itself, so 10000 gives 1000; KIS requests take their tax from
// gtCashBillTax instead.
Currency gcMultiMonKiccVat(Currency amount) { return gcGumDiv(amount, Currency(10), 0); }

QString gsMultiMonKiccPad(bool cancel, const QString &danId, const QString &cardText, Currency amount, qint16 saup,
                          const QString &kiccIdent, const QString &kiccCancelIdent)
{
    // The flag alone selects a cancellation, not the sign: KiccUndoStanding passes the standing
    // amount unchanged.
    CashBillInput in;
    in.cardNo = cardText;
    in.gum = amount;
    in.buga = gcMultiMonKiccVat(amount);
    in.saup = saup;
    in.danId = danId;
    in.kiccIdent = kiccIdent;
    in.kiccCancelIdent = kiccCancelIdent;
    return gsCashBillKiccPad(cancel ? 1 : 0, in);
}

QString gsMultiMonKis(Currency share, const QString &cardNo, qint16 saup, const QString &danId, qint16 posNo,
                      Currency counter, const QString &cancelNo, const QString &cancelDate, const QDateTime &now)
{
    // Callers send the result without testing it, so a zero share must be filtered out before the
    // call.
    if (share.isZero()) return {};
    CashBillInput in;
    in.cardNo = cardNo;
    in.gum = share;
    in.buga = gtCashBillTax(share).buga;
    in.saup = saup;
    in.danId = danId;
    in.counter = counter;
    // Only a cancellation ("H2") names the receipt it takes back.
    if (share < Currency(0)) {
        in.cancelNo = cancelNo;
        in.cancelDate = cancelDate;
    }
    in.reason = QStringLiteral("1");
    // The sign selects the mode: KisMonTakeBack passes -5000 to cancel a standing 5000.
    return gsCashBillKis(share < Currency(0) ? 1 : 0, in, posNo, now);
}

QString gsMultiMonMsg(qint16 mode, qint16 numberKind, const MultiMonMsgInput &in)
{
    if (mode != 0 && mode != 1) return {};
    const bool cancel = mode == 1;
    switch (in.van) {
    case 1:
        if (in.signPad == 1)
            return gsMultiMonKiccPad(cancel, in.danId, in.cardText, gcMultiMonGum(in.gumText), in.saup, in.kiccIdent,
                                     in.kiccCancelIdent);
        return cancel ? QString() : gsCashBillKiccLib(base(in, false), in.now.time());
    case 2:
        // The sender cuts this last character off and appends the raw byte 255 after the code page
        // conversion.
        return cancel ? QString() : gsCashBillKftcText(base(in, true)) + QChar(0xFF);
    case 5: {
        // These windows' cancellations carry today's date in the head; only the server's names the approval.
        CashBillSmartroForm form;
        form.cancelDateInHead = false;
        form.cancelFillsTerminal = false;
        form.padCancelNamesIt = false;
        const bool pad = in.signPad == 1;
        // The pad's date must be set before the call; the dispatcher takes it from the clock just
        // before sending.
        const QString today = pad ? in.sendYmd : in.now.date().toString(QStringLiteral("yyMMdd"));
        return gsCashBillSmartro(pad, mode, numberKind == 1, base(in, false), today, form);
    }
    case 7:
        return gsCashBillStar(mode, base(in, true));
    // Networks 8, 9 and 10 build their requests elsewhere and get an empty text here.
    default:
        return {};
    }
}

CashBillJudged gtMultiMonReplyCheck(qint16 van, qint16 signPad, const QString &reply, Currency counter)
{
    switch (van) {
    case 1: return signPad == 1 ? gtCashBillKiccPadCheck(reply) : gtCashBillKiccLibCheck(reply, counter);
    case 2: return gtCashBillKftcCheck(reply);
    case 5: return gtCashBillSmartroCheck(reply);
    case 7: return gtCashBillStarCheck(reply);
    case 9: return gtCashBillNiceCheck(reply);
    case 10: return gtCashBillKisCheck(reply);
    default: {
        CashBillJudged j;
        // Zero is the only accepting result, so an unknown network can never pass as approved.
        j.result = 1;
        j.failText = QStringLiteral("카드 승인망이 연결되어 있지 않습니다.");
        return j;
    }
    }
}
