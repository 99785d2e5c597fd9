// Finishing a stored sale: receipt, drawer, display and the clearing for the next sale.
#include "settlement/cash_settlement.h"
#include "foundation/sign_image.h"
#include "settlement/multi_card_kept.h"
#include "settlement/payment_handoff.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "foundation/database.h"
#include "foundation/hand_off_flags.h"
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
#include "records/sale_clear.h"
#include "records/sale_writer.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"

#include "settlement/cash_settlement_local.h"

// ---------------------------------------------------------------- save: finishing

void ReadLastSale()
{
    gsSetBFDate = GetPosSetting(QStringLiteral("gsSetBFDate")).trimmed();
    const Currency no = gcGetPosSetting(QStringLiteral("goSetBFChtNo"));
    // Only a whole part that fits a qint32 is taken: a saved 3000000000 gives 0, as does a missing
    // or negative number, instead of wrapping to some other chit's number.
    goSetBFChtNo = no > Currency() && no <= Currency(qint64(INT32_MAX)) ? qint32(no.wholeTrunc()) : 0;
}

// Print_FileM runs whether or not paper is wanted; the print test only decides what follows it. A
// receipt file found on disk is then sent, and without one the receipt is printed straight from
// the chit's date and number through Print_KemraM.
void CashSettlement::printMulti(const QString &date, qint32 chtNo, qint16 kind)
{
    const SettlementServices &svc = gtSettleSvc;
    // A card number with a nonzero card amount prints even with receipts switched off; other sales
    // need both giSetPrint and giReceiptOn.
    const bool print = (!gtPanChit.PctCardNo.isEmpty() && !gtPanChit.PctCard.isZero()) || (giSetPrint != 0 && giReceiptOn != 0);
    if (svc.Print_FileM) svc.Print_FileM(date, chtNo, kind, 0);
    if (!print) return;
    const QString path = svc.ReceiptFilePath ? svc.ReceiptFilePath(date, chtNo) : QString();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // A kept credit chit goes through the single-merchant sender.
        if (kind == 1) {
            if (svc.Print_FileSend) svc.Print_FileSend(path, 0);
        } else if (svc.Print_FileSendM) {
            svc.Print_FileSendM(path, 0);
        }
    } else if (svc.Print_KemraM) {
        svc.Print_KemraM(date, chtNo, kind, kind == 1 ? 1 : 0);
    }
}

// Runs once the sale is stored and works from the sale images, so the customer rows, log, drawer
// and receipt all come before ClearSaleRecords, and the sales screen is reset last. Each service
// is a pointer tested before its call: one that is not set skips its step and the rest goes on.
void CashSettlement::finish()
{
    const SaleFinishing finishing;
    const SettlementServices &svc = gtSettleSvc;
    if (!gtCstCode.CcdKey.isZero()) {
        if (svc.SetCstOffLine) svc.SetCstOffLine();
        // Online, giTsState picks the writer, WriteCstTsChit for 2 and WriteCstOnChit for 1;
        // offline both states end in WriteCstOffChit. Any other state writes nothing.
        if (giTsState == 2) {
            if (giOnLine == 1) { if (svc.WriteCstTsChit) svc.WriteCstTsChit(keptChit); }
            else if (svc.WriteCstOffChit) svc.WriteCstOffChit(keptChit);
        }
        if (giTsState == 1) {
            if (giOnLine == 1) { if (svc.WriteCstOnChit) svc.WriteCstOnChit(keptChit); }
            else if (svc.WriteCstOffChit) svc.WriteCstOffChit(keptChit);
        }
    }
    // The multi-merchant sale has no loyalty service.
    if (!multi) {
        // A kept chit's earlier entry, found by keptJum, is deleted before this sale's own is
        // written.
        if (keptChit == 1 && svc.DeleteOneMoaChit) svc.DeleteOneMoaChit(keptJum);
        if (svc.WriteOneMoaChit) svc.WriteOneMoaChit();
        // Emptied before the lookup, so that a sale without a code does not keep the previous name
        // and points.
        gsOneMoaName.clear();
        gcOneMoaPoint = Currency();
        if (!gsOneMoaCode.isEmpty() && svc.ReadCstOneMoa) svc.ReadCstOneMoa(gsOneMoaCode);
    }

    // The sale is stored: a log row that cannot be written must not hold back the receipt and the drawer.
    try {
        WritePosLogs(1, 9, gsCyText(gtPanChit.PctHab, 0) + QLatin1Char(',') + gsCyText(gtPanChit.PctRGum, 0));
    } catch (const std::exception &e) {
        qWarning("settlement log row not written: %s", e.what());
    }

    if (svc.DisplayChange) svc.DisplayChange(v.lblRGum, v.lblReGum, v.lblHabGum);
    // With giSetDraw at 2 the drawer opens, except that giSetDrawAuto keeps it shut for a
    // single-merchant sale paid wholly by card: total 10,000 with card 10,000 stays shut, with
    // card 7,000 it opens. A multi-merchant sale ignores giSetDrawAuto.
    if ((multi || !(giSetDrawAuto == 1 && gtPanChit.PctHab == gtPanChit.PctCard)) && giSetDraw == 2) {
        if (svc.OpenDrawer) svc.OpenDrawer();
    }
    // PclGum06 is not paid out in coins: change of 1,300 with 300 there pays out 1,000.
    if (svc.PayOutCoin) svc.PayOutCoin(gsCyText(gcTextToGum(v.lblReGum) - gtPanList.PclGum06, 1));

    if (multi && giSetVan == 5 && giSetSignPad == 1) {
        // The Smartro approval's image takes the chit's number; a missing image or a failed move changes nothing.
        const QString from = SignImageKept(gtPanChit.PctWrtdate, (gcSetCdCount - Currency(1)).wholeTrunc());
        // The image is looked up under the number before gcSetCdCount, 57 when the count is 58.
        // QFile::rename does not overwrite, so an image already under the chit's number stays.
        if (QFile::exists(from)) QFile::rename(from, SignImageKept(gtPanChit.PctWrtdate, gtPanChit.PctChtNo));
    }

    // Both reuse fields must be set for a kept chit's number to count. Read here because they are
    // zeroed further down.
    const qint16 kind = giReuseChtNo != 0 && glReuseChtNo != 0 ? 1 : 0;
    const QString date = gtPanChit.PctDate;
    const qint32 chtNo = gtPanChit.PctChtNo;
    if (multi) {
        printMulti(date, chtNo, kind);
    } else {
        // Unlike printMulti, the test here is an approval number with a card number, not the card
        // amount.
        const bool print = (!gtPanChit.PctCmitNo.isEmpty() && !gtPanChit.PctCardNo.isEmpty()) || (giSetPrint != 0 && giReceiptOn != 0);
        if (svc.Print_File) svc.Print_File(date, chtNo, kind, 0);
        if (print) {
            const QString path = svc.ReceiptFilePath ? svc.ReceiptFilePath(date, chtNo) : QString();
            if (!path.isEmpty() && QFileInfo::exists(path)) {
                if (svc.Print_FileSend) svc.Print_FileSend(path, 0);
            } else if (svc.Print_Kemra) {
                svc.Print_Kemra(date, chtNo, kind, kind);
            }
        }
    }

    // Copied before ClearSaleRecords, since the screen reset at the end still subtracts it.
    const Currency coinKept = gtPanList.PclGum06;
    // The same pair goes to memory here and to the settings below, where ReadLastSale finds it
    // again.
    gsSetBFDate = date;
    goSetBFChtNo = chtNo;
    // The sale's one write of the settings file, the voice prompt's end of the sale with it.
    QList<SettingPair> finished{{QStringLiteral("gsSetBFDate"), date}, {QStringLiteral("goSetBFChtNo"), QString::number(chtNo)}};
    if (gbHandOffListening()) finished << SettingPair{QStringLiteral("giSetWavEnd"), QStringLiteral("1")} << SettingPair{QStringLiteral("giSetWavCard"), QStringLiteral("0")};
    SaveSettings(gsRegApp, gsRegSection, finished);

    ClearSaleRecords();
    // Stored: the card result the host holds is this sale's now.
    ForgetKeptResults();
    if (multi) {
        // The merchants' slots and amounts go too, or the next multi-merchant sale would start
        // with this one's.
        ClearPanCardT();
        for (MultiGumEntry &g : gtMultiGum) g = MultiGumEntry();
        gtMultiCardKept.clear();
    }
    gsSignData.clear();
    gcPointOutGum = Currency();
    // Zeroed together, so that the next sale does not take this chit's number.
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    gtShopStoredSale.reset();
    gtFailedStoreSale.reset();
    gbFailedStoreUnknown = false;
    gtUnknownStore.reset();
    giPanPayOk = 1;

    if (multi) {
        // Change net of the part held back from the coin payout, as above.
        if (svc.ResetSalesScreenMulti) svc.ResetSalesScreenMulti(changeKept - coinKept);
    } else {
        if (svc.ResetSalesScreen) svc.ResetSalesScreen(changeKept - coinKept);
        if (svc.ClearOneMoa) svc.ClearOneMoa();
    }
    giMoneyChkFromPay = 0;
}
