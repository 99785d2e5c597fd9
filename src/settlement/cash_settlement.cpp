// The cash settlement's values: the screen's amounts on opening and the sale's lines.
#include "settlement/cash_settlement.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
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
#include "settlement/card_refund.h"
#include "settlement/settlement_state.h"

#include "settlement/cash_settlement_local.h"

// ---------------------------------------------------------------- screen values

Currency CashSettlement::amountOf(const QString &text)
{
    return gcVal(gsStripChar(text, QStringLiteral(",")));
}

void CashSettlement::load(bool keptResults, bool partnerRead)
{
    iTrsMisuUse = reg16("TrsMisuLimit");
    if (!partnerRead) ReadTrsMisuLimit(gcTrsKey);
    iTrsMisuChk = giTrsMisuSel;
    cTrsMisuLimit = gcTrsMisuLimit;
    trsMisuShown = iTrsMisuUse == 1 && iTrsMisuChk == 1 && !cTrsMisuLimit.isZero();
    // What the partner owes is only held against a limit that applies.
    cTrsMisuNow = trsMisuShown ? gcTrsMisuNow(gcTrsKey) : Currency();
    iSaveBusy = 0;
    if (giReuseChtNo != 0 && glReuseChtNo != 0) v.txtNo = QString::number(glReuseChtNo);
    GumCalcRtn();
    iBnsMnySel = reg16("PosBnsMnySel");
    cBnsJumsu = gcRegInt(QStringLiteral("PosBnsJumsu"));
    cBnsGum = gcRegInt(QStringLiteral("PosBnsGum"));
    cBnsMoney = gcRegInt(QStringLiteral("PosBnsMoney"));
    if (giOnLine == 1 && unitsSet(*this)) {
        v.lblUseCustGum = gsGumText(floorTimes(gtCstCode.CcdKemra, cBnsGum, cBnsMoney), 0);
        v.lblUseCustJum = gsGumText(floorTimes(gtCstCode.CcdJumsu, cBnsJumsu, cBnsMoney), 0);
    }
    const bool coinKey = !gcVal(gsRegChar(QStringLiteral("PosBnsMoneyPoint"))).isZero()
                      || !gcRegInt(QStringLiteral("PosBnsMoneyPoint")).isZero();
    // The multi-merchant screen takes the setting for any chosen customer, returns included.
    iCoinPointSel = (!gtCstCode.CcdKey.isZero() && (multi || (gtPanChit.PctHab > Currency() && coinKey)))
                        ? reg16("PosBnsMoneyPointSel") : 0;
    v.txtDisCoinPoint.clear();
    // A sale not a return starts without a card approval, unless the host holds one for this same sale from
    // a save that failed: that one is its card payment again.
    const bool kept = keptResults && RestoreKeptCard();
    if (gtPanChit.PctHab >= Currency() && !kept) {
        ClearCardCmit();
        PanChitRow &h = gtPanChit;
        h.PctCdComNo.clear();
        h.PctCdComName.clear();
        h.PctCardNo.clear();
        h.PctCardDate.clear();
        h.PctCdGubun.clear();
        h.PctCmitNo.clear();
        h.PctCmitDate.clear();
        h.PctGamyNo.clear();
    }
    if (kept) {
        cCardGum = gtCardCmit.gcCmitGum;
        // The cancellation kept for a card sale recalled by its approval number: the rest of it goes back the
        // way the sale was paid, as when the card was cancelled.
        if (cCardGum < Currency()) {
            try {
                splitApprovalPayBack();
            } catch (const DbError &e) {
                LogFailure(QStringLiteral("반품 판매의 결제 읽기 실패"), DbFailure::fromError(e, QStringLiteral("load")));
            }
        }
        v.txtCard = gsGumText(cCardGum, 0);
        GumCalcRtn();
    }
    // A cash receipt issued for this sale before is its receipt again; none of another sale goes with it.
    if (keptResults) RestoreKeptCashReceipt();
}

void CashSettlement::GumCalcRtn()
{
    PayAmounts a{amountOf(v.txtPayGum), amountOf(v.txtCard), amountOf(v.txtCSobi), amountOf(v.txtOisang),
                 amountOf(v.txtJaSangPum), amountOf(v.txtTaSangPum), amountOf(v.txtCustJum)};
    const PayFigures f = gtPayFigures(gtPanChit.PctHab, giSetJulsa, a, amountOf(v.lblDcGum));
    if (f.payable < Currency()) {
        v.txtPayGum = gsGumText(a.cash, 0);
        v.txtCard = gsGumText(a.card, 0);
        v.txtCSobi = gsGumText(a.cSobi, 0);
        v.txtOisang = gsGumText(a.oisang, 0);
        v.txtJaSangPum = gsGumText(a.jaSangPum, 0);
        v.txtTaSangPum = gsGumText(a.taSangPum, 0);
        v.txtCustJum = gsGumText(a.custJum, 0);
    }
    v.lblHabGum = gsGumText(f.payable, 0);
    v.lblRGum = gsGumText(f.received, 0);
    v.lblReGum = gsGumText(f.change, 0);
}

bool CashSettlement::applyDiscountRate(const QString &answer)
{
    if (answer.isEmpty()) return true;
    // A number beyond any rate is outside 0 to 100 like any other: the discount stays as it was.
    Currency rate;
    try {
        rate = gcVal(answer);
    } catch (const CurrencyOverflow &) {
        return false;
    }
    const auto d = gcDiscountFromRate(gtPanChit.PctHab, rate);
    if (!d) return false;
    v.lblDcGum = d->isZero() ? QString() : gsGumText(*d, 1);
    gtPanChit.PctSss4 = amountOf(v.lblDcGum);
    GumCalcRtn();
    return true;
}

// ---------------------------------------------------------------- records

void CashSettlement::PanDataMove()
{
    PanChitRow &h = gtPanChit;
    h.PctChtNo = qint32(amountOf(v.txtNo).wholeTrunc());
    h.PctRGum = amountOf(v.lblRGum);
    h.PctCGum = amountOf(v.lblReGum);
    h.PctMoney = amountOf(v.txtPayGum);
    h.PctCard = amountOf(v.txtCard);
    h.PctOiSang = amountOf(v.txtOisang);
    h.PctCSobi = amountOf(v.txtCSobi);
    SetChitCardFields(h, gtCardCmit);
    const QDateTime now = gfPosClock();
    h.PctWrtdate = now.toString(QStringLiteral("yyyyMMdd"));
    h.PctWrttime = now.toString(QStringLiteral("HHmmss"));
}

void CashSettlement::SangPumMove()
{
    PanListRow &l = gtPanList;
    l.PclChtNo = qint32(amountOf(v.txtNo).wholeTrunc());
    l.PclJaSangPum = amountOf(v.txtJaSangPum);
    l.PclTaSangPum = amountOf(v.txtTaSangPum);
    l.PclGum05 = amountOf(v.txtCustJum);
    l.PclSss1 = iOneMoaUse == 1 ? qint32(l.PclJaSangPum.wholeTrunc()) : 0;
}

void CashSettlement::CardRateRtn()
{
    const Currency ratio = gcCardRatio(gtPanChit.PctHab, gtPanChit.PctCard);
    const qint32 chtNo = qint32(amountOf(v.txtNo).wholeTrunc());
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        PanGodsLine &g = gtPanGods[i];
        if (g.PcgGdsKey.isZero()) continue;
        const LineSplit s = gtSplitLine(g.PcgSu, g.PcgGum, ratio);
        g.PcgChtNo = chtNo;
        g.PcgMoneysu = s.moneySu;
        g.PcgCardsu = s.cardSu;
        g.PcgMoneygum = s.moneyGum;
        g.PcgCardgum = s.cardGum;
    }
}
