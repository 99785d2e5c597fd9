// The second form's cash-receipt slip on the receipt printer.
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/message_box.h"
#include "foundation/multi_comp.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/multi_mon_slip.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"
#include "platform/printer_port.h"
#include "printing/receipt_sender.h"
#include "records/sale_header.h"

// Prints the slip from the window's result entries in mtPanCard, not from the amount boxes, so the
// entries must be filled before the call. MoneyCmit calls it only after a run that returned 0, and
// closes the window afterwards.
void frmMultiMon2::PrintMonSlip()
{
    MultiMonSlipInput s;
    s.shop = gtCashReceiptShop();
    s.saup = chkSaup->isChecked() ? 1 : 0;
    s.wrtDate = gtPanChit.PctWrtdate;
    s.today = QDate::currentDate();
    s.van = giSetVan;
    s.cardNo = gsVal(txtiCard->text());
    s.totalText = lblGum->text();
    s.cmitDate0 = mtPanCard[0].PcdCmitDate;
    for (int k = 0; k < 5; ++k) {
        const PanCardSlot &c = mtPanCard[k];
        s.slotRows[k] = {!c.PcdMoney.isZero(), c.PcdDanNo, c.PcdCmitNo, c.PcdMoney};
        // Slot 0 is the shop itself, already described by s.shop, so only slots 1 to 4 take
        // merchant details.
        if (k > 0) s.merchants[k] = {gtMultiComp.Comp[k].Name, gtMultiComp.Comp[k].Saup, gtMultiComp.Comp[k].PosN};
    }
    const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), gbMultiMonSlip(s));
    if (!why.isEmpty())
        MsgBox(QStringLiteral("현금영수증은 승인되었으나 출력하지 못했습니다.\n") + why, vbInformation, QStringLiteral("출력실패"));
    // Set even when printing failed: the receipts are approved by then, and a missing slip does
    // not undo them.
    giFormOk = 1;
}
