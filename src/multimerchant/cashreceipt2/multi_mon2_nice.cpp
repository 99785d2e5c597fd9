// The NICE run over the merchant slots, on the NICE core the first form shares: the window copies its boxes in
// and back, and keeps the slots' standing across its runs.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "multimerchant/cashreceipt2/frm_multi_mon2.h"

qint32 frmMultiMon2::fiCmitNiceMon() { return niceRun(false); }

qint32 frmMultiMon2::fiCancelNiceMon() { return niceRun(true); }

NiceMon2Boxes frmMultiMon2::niceBoxes() const
{
    NiceMon2Boxes b;
    for (int k = 0; k < 5; ++k) {
        b.txtMultiGum[size_t(k)] = txtMultiGum[k]->text();
        b.txtCmitNo[size_t(k)] = txtCmitNo[k]->text();
        b.lblGabu[size_t(k)] = lblGabu[k]->text();
    }
    b.txtiDate = txtiDate->text();
    b.txtiCard = txtiCard->text();
    b.chkSaup = chkSaup->isChecked();
    return b;
}

void frmMultiMon2::keepNiceRows()
{
    // Each exchange kept (and written down) as its answer is read, before the next request goes out.
    m_nice.onAccepted = [this](const MultiMonExchange &e) { keepRow(e.amount, e.approvalNo, e.approvalDate); };
}

qint32 frmMultiMon2::niceRun(bool cancel)
{
    NiceMon2Boxes b = niceBoxes();
    // A cancellation names the receipts by the date the cashier typed, not by a reply's.
    if (cancel && !m_typedDate.isEmpty()) b.txtiDate = m_typedDate;
    auto backToBoxes = [this, &b] {
        for (int k = 0; k < 5; ++k) {
            txtCmitNo[k]->setText(b.txtCmitNo[size_t(k)]);
            lblGabu[k]->setText(b.lblGabu[size_t(k)]);
        }
        txtiDate->setText(b.txtiDate);
    };
    // The slot's result entry is made from the boxes as they stand after its approval.
    auto setSlot = [this, &backToBoxes](qint16 k) {
        backToBoxes();
        SetMultiMonSlot(k);
    };
    keepNiceRows();
    const qint32 r = cancel ? fiCancelNiceMon2(b, m_nice, setSlot) : fiCmitNiceMon2(b, m_nice, setSlot);
    backToBoxes();
    return r;
}
