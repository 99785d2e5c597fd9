#include "multimerchant/cashreceipt/nice_multi_mon_first.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "settlement/payment_handoff.h"

namespace {

using State = NiceMonSlots::State;

Currency amountOf(const QString &text) { return gcVal(gsStripChar(text, QStringLiteral(","))); }

// gtPanMoney carries the last approval that still stands, or none.
void refreshPanMoney(frmMultiMon &w)
{
    const NiceMonSlots &s = w.nice.run;
    for (qsizetype i = s.accepted.size() - 1; i >= 0; --i) {
        const MultiMonExchange &e = s.accepted[i];
        const NiceMonSlots::Slot &sl = s.slot[size_t(e.slot)];
        if (sl.state == State::Open || sl.no != e.approvalNo) continue;
        gtPanMoney.PmoCmitNo = e.approvalNo;
        gtPanMoney.PmoCmitDate = e.approvalDate;
        return;
    }
    ClearPanMoney();
}

NiceMonForm formOf(frmMultiMon &w)
{
    NiceMonForm f;
    f.takesPart = [&w](qint16 k) { return w.slotTakesPart(k); };
    f.amount = [&w](qint16 k) { return amountOf(w.lblMultiGum[k]->text()); };
    f.earlierNo = [&w](qint16 k) { return w.originalNo(k, w.txtiNo->text()); };
    f.earlierDate = [&w](qint16 k) { return w.originalDate(k, w.txtiDate->text()); };
    f.earlierHeld = [&w](qint16) { return w.mtTied; };
    f.cardNo = [&w] { return w.txtiCard->text(); };
    f.business = [&w] { return w.chkSaup->isChecked(); };
    f.terminalId = [](qint16 k) { return gsMultiSlotDanNo(k); };
    f.approved = [&w](qint16 k, bool cancellation, const QString &no, const QString &date) {
        w.lblCmitNo[k]->setText(no);
        w.lblGabu[k]->setText(QStringLiteral("OK"));
        // The issue carries each approval on to the next request; a cancellation keeps the typed receipt.
        if (!cancellation) {
            w.txtiNo->setText(no);
            w.txtiDate->setText(date);
        }
        w.SetPanMoney();
        gtPanMoney.PmoCmitNo = no;
        gtPanMoney.PmoCmitDate = date;
        gtPanMoney.PmoHab = w.receiptsTotal();
        w.SetMultiMonSlot(k);
        gtPanCard[k].PcdCmitNo = no;
        gtPanCard[k].PcdCmitDate = date;
    };
    f.refused = [&w](qint16 k) {
        w.lblCmitNo[k]->clear();
        w.lblGabu[k]->setText(QStringLiteral("ERR"));
    };
    // Taken back at the network: the slot's row leaves the sale; its exchanges are recorded on their own.
    f.undone = [&w](qint16 k) {
        gtPanCard[k] = w.nice.before[k];
        refreshPanMoney(w);
    };
    return f;
}

} // namespace

qint32 fiCmitNiceMon(frmMultiMon &w) { return NiceMonCmitSlots(w.nice.run, formOf(w)); }
qint32 fiCancelNiceMon(frmMultiMon &w) { return NiceMonCancelSlots(w.nice.run, formOf(w)); }

qint32 NiceMoneyCmit(frmMultiMon &w, Currency gum)
{
    NiceMultiMonKept &n = w.nice;
    if (!n.taken) {
        n.before = gtPanCard;
        n.taken = true;
    }
    // Each receipt written down as its answer is read, as the other networks' runs do.
    n.run.onAccepted = [&w](const MultiMonExchange &e) { JournalMultiMonExchange(e, w.txtiCard->text()); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qint32 r = gum >= Currency(10) ? fiCmitNiceMon(w) : fiCancelNiceMon(w);
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        gtPanChit.PctSss5 = 0;
        return r;
    }
    gtPanChit.PctSss5 = 1;
    n.succeeded = true;
    // Each slot's standing receipt is in its slot row, which settlement stores with the sale.
    const State asked = gum >= Currency(10) ? State::Issued : State::Cancelled;
    for (MultiMonExchange &e : n.run.accepted) {
        const NiceMonSlots::Slot &sl = n.run.slot[size_t(e.slot)];
        e.handed = sl.state == asked && sl.no == e.approvalNo;
    }
    return 0;
}

void NiceMultiMonClose(frmMultiMon &w)
{
    NiceMultiMonKept &n = w.nice;
    if (n.closed) return;
    n.closed = true;
    // Left without a completed run: the receipts issued on the way are for a sale that is not stored with them.
    if (!n.succeeded) {
        bool issued = false;
        for (const NiceMonSlots::Slot &sl : n.run.slot) issued = issued || sl.state == State::Issued;
        if (issued) TellMultiMonTakenBack(NiceMonTakeBack(n.run, formOf(w)));
    }
    KeepMultiMonExchanges(n.run.accepted, w.txtiCard->text());
    if (!n.succeeded && n.taken) {
        gtPanCard = n.before;
        ClearPanMoney();
    }
}
