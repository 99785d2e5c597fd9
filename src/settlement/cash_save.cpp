// Saving a settled sale: the checks, storing on both databases and the kept credit chit.
#include "settlement/cash_settlement.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>
#include <optional>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/money_entry.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/server_wait.h"
#include "foundation/session.h"
#include "foundation/login_state.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/chit_returns.h"
#include "records/chit_writer_state.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/books.h"
#include "records/money_gate.h"
#include "records/sale_clear.h"
#include "records/sale_payments.h"
#include "records/sale_reader.h"
#include "records/sale_snapshot.h"
#include "records/sale_writer.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "schema/table_creation.h"
#include "settlement/card_refund.h"
#include "settlement/multi_card_kept.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

#include "settlement/cash_settlement_local.h"

// ---------------------------------------------------------------- save: checks

SaveOutcome CashSettlement::cmdSave_Click()
{
    // Online, the save waits on the shop server: the cashier is told so until it answers or the counter goes offline.
    const ShopWaitNotice wait(giOnLine == 1);
    // The probe reads the shop's header row: the save's receipts print it as read there.
    const ShopHeaderKept shopHeader;
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
    if (!creditAndPayBackOk()) return SaveOutcome::Refused;
    LoadPointUpRtn();
    return PanSaveRtn(approvedCard());
}

bool CashSettlement::creditWithinLimit()
{
    if (!trsMisuShown) return true;
    const Currency credit = amountOf(v.txtOisang);
    if (!gbTrsMisuOver(cTrsMisuNow, credit, cTrsMisuLimit)) return true;
    MsgBox(gsTrsMisuOverMsg(cTrsMisuNow, credit, cTrsMisuLimit), vbCritical, QStringLiteral("저장실패"));
    return false;
}

bool CashSettlement::creditAndPayBackOk(bool cardAsked)
{
    if (!creditWithinLimit()) return false;
    if (!cardAsked && cardApprovalOwed()) {
        MsgBox(QStringLiteral("카드 승인을 먼저 취소하십시오 (F3)."), vbInformation, QStringLiteral("카드취소요망"));
        return false;
    }
    return true;
}

bool CashSettlement::cardApprovalOwed() const
{
    // The host's cancellation of it is with the sale already (stored once, never asked for again).
    if (gtCardKept.held) return false;
    // A correction's pay-back of a card-paid chit.
    if (giPanEditMode == 2 && !multi && !gcCwtCardGum.isZero()) return true;
    // A card sale recalled by its approval number: that approval stands until the card screens cancel it.
    return gtPanChit.PctHab < Currency() && gbCardApproved(gtCardCmit);
}

Currency CashSettlement::splitApprovalPayBack()
{
    const std::optional<ReturnedChit> chit = gtChitPaidBack(multi);
    if (giPanEditMode == 2 || !chit) return Currency();
    const std::optional<ChitPayment> paid = gtChitPayment(*chit);
    if (!paid || paid->card <= Currency()) return Currency();
    const Currency total = payable();
    // The screen pays back less than the chit took by card (lines it could not recall): the card, up to that.
    const bool whole = -paid->card - paid->credit - paid->internal - paid->points - paid->discount < total;
    const Currency card = whole ? total : -paid->card;
    const Currency credit = whole ? Currency() : -paid->credit;
    const Currency internal = whole ? Currency() : -paid->internal;
    const Currency points = whole ? Currency() : -paid->points;
    // Its whole-sale discount was never paid: it is not paid back either.
    const Currency discount = whole ? Currency() : -paid->discount;
    const Currency cash = total - card - credit - internal - points - discount;
    const auto text = [](Currency a) { return a.isZero() ? QString() : gsGumText(a, 0); };
    v.lblDcGum = discount.isZero() ? QString() : gsGumText(discount, 1);
    gtPanChit.PctSss4 = discount;
    v.txtCard = text(card);
    v.txtOisang = text(credit);
    v.txtCSobi = text(internal);
    v.txtCustJum = text(points);
    v.txtPayGum = text(cash);
    GumCalcRtn();
    return card;
}

bool CashSettlement::splitReturnPayBack()
{
    if (giPanEditMode == 2 || gtApprovalRecalledChit || !gtReturnRecalledChit) return false;
    const Currency total = payable();
    if (total >= Currency()) return false;
    const std::optional<PartsLeft> left = gtChitPartsLeft(gAdoMain, *gtReturnRecalledChit);
    // Card and credit go back only their own ways, which return mode does not take.
    if (!left || left->part[SaleParts::Card] > Currency() || left->part[SaleParts::Credit] > Currency()) return false;
    const PartsLeft split = gtRefundSplit(*left, -total);
    const auto text = [](Currency a) { return a.isZero() ? QString() : gsGumText(-a, 0); };
    const Currency discount = -split.part[SaleParts::Discount];
    v.lblDcGum = discount.isZero() ? QString() : gsGumText(discount, 1);
    gtPanChit.PctSss4 = discount;
    v.txtCSobi = text(split.part[SaleParts::Internal]);
    v.txtCustJum = text(split.part[SaleParts::Points]);
    v.txtPayGum = text(split.part[SaleParts::Cash]);
    GumCalcRtn();
    return true;
}

// A card approved for this sale stays its card payment when the cashier saves again.
Currency CashSettlement::approvedCard() const { return gbCardApproved(gtCardCmit) && !cCardGum.isZero() ? cCardGum : Currency(); }

bool CashSettlement::wouldStore() { return wouldStoreAs(approvedCard(), false); }

bool CashSettlement::wouldStoreWithCard(Currency card)
{
    const QString typed = v.txtCard;
    v.txtCard = gsGumText(card, 0);
    const bool ok = wouldStoreAs(card, true);
    v.txtCard = typed;
    return ok;
}

bool CashSettlement::wouldStoreAs(Currency cardGum, bool cardAsked)
{
    // The save's own checks on the sale as it stands; every image and value is put back after them, only a
    // refusal's message and the box to go back to are left.
    const SaleSnapshot sale = SaleSnapshot::take();
    const CashSettlement before = *this;
    bool ok = creditAndPayBackOk(cardAsked);
    if (ok) {
        LoadPointUpRtn();
        focusBox.clear();
        Currency pointsValue;
        ok = saveChecks(cardGum, pointsValue);
        if (ok) {
            GumCalcRtn();
            PanDataMove();
            CardRateRtn();
            SangPumMove();
            ok = rowsCover(pointsValue);
            if (!ok) MsgBox(shortText(), vbInformation, QStringLiteral("다시입력요망!"));
        }
        if (ok) ok = gatePasses(cardGum < Currency(), false);
    }
    const QString focus = focusBox;
    const auto confirmed = changeConfirmed;
    *this = before;
    changeConfirmed = confirmed;
    sale.restore();
    focusBox = focus;
    return ok;
}

MoneyRefusal CashSettlement::gateRefusal(bool inStore, bool cardCancelled) const
{
    bool goodsOnly = false;
    const std::optional<ReturnedChit> tied = gtTiedChitOf(multi, &goodsOnly);
    return gtMoneyGateRefusal(gtMoneyGateAskOfImages(tied, payable(), gtCstCode.CcdKey, cardCancelled, goodsOnly), inStore);
}

bool CashSettlement::gatePasses(bool cardCancelled, bool storeTells)
{
    MoneyRefusal r;
    try {
        r = gateRefusal(false, cardCancelled);
    } catch (const DbError &e) {
        // The shop cannot be read now: no rule refused it. The store asks again inside its transaction and tells
        // its own failure, keeping whatever the host gave with the sale.
        LogFailure(QStringLiteral("결제 확인 조회 실패"), DbFailure::fromError(e, QStringLiteral("gate")));
        return true;
    }
    if (!r.refused()) return true;
    // What no box of this screen mends is refused by the store itself, which says what stays with the sale.
    if (storeTells && r.box.isEmpty()) return true;
    MsgBox(r.text, vbInformation, r.title);
    focusBox = r.box;
    return false;
}

SaveOutcome CashSettlement::refuse(const QString &focus)
{
    iSaveBusy = 0;
    focusBox = focus;
    return SaveOutcome::Refused;
}

void CashSettlement::fillWholeToChosenKind(Currency cardGum, Currency &pointsValue)
{
    PanChitRow &h = gtPanChit;
    PanListRow &l = gtPanList;
    if (!(h.PctCard.isZero() && h.PctMoney.isZero() && h.PctCSobi.isZero() && h.PctOiSang.isZero()
          && l.PclJaSangPum.isZero() && l.PclTaSangPum.isZero()))
        return;
    const Currency P = gcTextToGum(v.txtCustJum);
    const Currency total = payable();
    if (!cardGum.isZero()) {
        h.PctCard = cardGum - P;
        v.txtCard = gsCyText(h.PctCard, 0);
    } else {
        switch (chosenKind) {
        case 2: h.PctMoney = total - P; v.txtPayGum = gsCyText(h.PctMoney, 0); break;
        case 3: h.PctCard = total - P; v.txtCard = gsCyText(h.PctCard, 0); break;
        case 4: h.PctCSobi = total - P; v.txtCSobi = gsCyText(h.PctCSobi, 0); break;
        case 5: h.PctOiSang = total - P; v.txtOisang = gsCyText(h.PctOiSang, 0); break;
        case 6: l.PclJaSangPum = total - P; v.txtJaSangPum = gsCyText(l.PclJaSangPum, 0); break;
        case 7: l.PclTaSangPum = total - P; v.txtTaSangPum = gsCyText(l.PclTaSangPum, 0); break;
        case 8: pointsValue = total; v.txtCustJum = gsCyText(total, 0); break;
        default: return;
        }
    }
    v.lblRGum = gsCyText(total, 0);
    v.lblReGum = QStringLiteral("0");
}

void CashSettlement::rereadCustomer()
{
    // A chit paid back is its own customer's, wherever the customers are kept.
    const Currency key = payBack() ? gtPanChit.PctCstKey : gtCstCode.CcdKey;
    ClearCstCode();
    if (key.isZero()) return;
    DbConn conn = gAdoMain;
    QString table = QStringLiteral("CstCode");
    if (giTsState == 1) { conn = gAdoPos; table = QStringLiteral("CstCodeTs"); }
    else if (giTsState == 2) conn = gAdoTs;
    RsPtr rs;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From %1 Where CcdKey=?").arg(table), {QVariant::fromValue(key)})) > 0)
        MoveCstCode(*rs);
    CloseRs(rs);
}

bool CashSettlement::customerPointsOk()
{
    const qint32 panPrt = glRegInt(QStringLiteral("PosCstPanPrt"));
    auto shortTitle = [this] { return multi ? QStringLiteral("잔액부족") : QStringLiteral("[잔액부족]"); };
    const CstEntryVerdict verdict = geCstEntryVerdict(amountOf(v.txtCustJum), panPrt, amountOf(v.lblUseCustGum),
                                                      amountOf(v.lblUseCustJum), cBnsMoney, gtPanChit.PctHab, payable());
    switch (verdict) {
    case CstEntryVerdict::Ok: return true;
    case CstEntryVerdict::ShortMoney: MsgBox(QStringLiteral("사용할수있는 금액이 부족합니다."), vbOKOnly, shortTitle()); break;
    case CstEntryVerdict::ShortPoints: MsgBox(QStringLiteral("사용할수있는 점수가 부족합니다."), vbOKOnly, shortTitle()); break;
    case CstEntryVerdict::BadEntry: MsgBox(QStringLiteral("고객금액입력이 잘못되었습니다"), vbInformation, QStringLiteral("입력오류")); break;
    }
    return false;
}

SaveOutcome CashSettlement::PanSaveRtn(Currency cardGum)
{
    if (iSaveBusy == 1) return SaveOutcome::Busy;
    iSaveBusy = 1;
    keptChit = 0;
    focusBox.clear();
    Currency pointsValue;
    if (!saveChecks(cardGum, pointsValue)) return SaveOutcome::Refused;
    return store(pointsValue);
}

QString CashSettlement::shortText() const
{
    return multi ? QStringLiteral("받은금액이 판매합계보다 작게 입력되었습니다.") : QStringLiteral("* 받은금액이 판매금액보다 작습니다 !");
}

bool CashSettlement::saveChecks(Currency cardGum, Currency &pointsValue)
{
    const auto refused = [this](const QString &focus) {
        refuse(focus);
        return false;
    };
    try {
        GumCalcRtn();
        // A total no payment box can hold cannot have been paid, whichever key saves it.
        if (!gbPayBoxesTake(payable())) {
            ShowMoneyEntryRefused();
            return refused(QString());
        }
        PanDataMove();
        SangPumMove();
        fillWholeToChosenKind(cardGum, pointsValue);
        PanChitRow &h = gtPanChit;
        const PanListRow &l = gtPanList;
        if (h.PctCard != cardGum) {
            h.PctCard = cardGum;
            h.PctMoney = payable() - cardGum - h.PctCSobi - h.PctOiSang - l.PclJaSangPum - l.PclTaSangPum - pointsValue;
        }
        rereadCustomer();
        v.lblUseCustGum.clear();
        v.lblUseCustJum.clear();
        const bool units = giOnLine == 1 && unitsSet(*this);
        if (units) {
            if (!gtCstCode.CcdKemra.isZero()) v.lblUseCustGum = gsGumText(floorTimes(gtCstCode.CcdKemra, cBnsGum, cBnsMoney), 0);
            if (!gtCstCode.CcdJumsu.isZero()) v.lblUseCustJum = gsGumText(floorTimes(gtCstCode.CcdJumsu, cBnsJumsu, cBnsMoney), 0);
        }
        pointsValue = Currency();
        // The multi-merchant screen takes typed points on line only, whatever the points setting.
        if (multi ? giOnLine != 1 : iBnsMnySel == 0) v.txtCustJum.clear();
        if (units) pointsValue = amountOf(v.txtCustJum);
        if (units && amountOf(v.txtDisCoinPoint).isZero() && !gtPanList.PclGum05.isZero() && !customerPointsOk())
            return refused(QStringLiteral("txtCustJum"));

        const Currency S = h.PctMoney + h.PctCard + h.PctCSobi + h.PctOiSang + l.PclJaSangPum + l.PclTaSangPum + h.PctSss4 + pointsValue;
        if (gbReceivedShort(S, payable())) {
            MsgBox(shortText(), vbInformation, QStringLiteral("다시입력요망!"));
            static const char *boxes[] = {"txtPayGum", "txtCard", "txtCSobi", "txtOisang", "txtJaSangPum", "txtTaSangPum", "txtCustJum"};
            return refused(chosenKind >= 2 && chosenKind <= 8 ? QString::fromLatin1(boxes[chosenKind - 2]) : QString());
        }
        // Only cash gives change, and no part is on the wrong side of the total: told before anything reads the
        // shop (the gate holds the same rule again with the shop's rows).
        SaleParts parts = gtSalePartsOf(h, l);
        parts.points = pointsValue;
        parts.change = S - payable();
        if (const MoneyRefusal r = gtSalePartsRefusal(parts, payable()); r.refused()) {
            MsgBox(r.text, vbInformation, r.title);
            return refused(r.box);
        }
        // Cash no customer hands over (a barcode read into the cash box or a voucher box, a number typed twice):
        // the cashier says whether the change is really to be paid out. Vouchers give change as cash does.
        const Currency change = S - payable();
        const Currency received = h.PctMoney + l.PclJaSangPum + l.PclTaSangPum;
        const std::pair<Currency, Currency> asked{received, change};
        if (payable() >= Currency() && change > Currency() && gbAmountBeyondMeant(S, payable()) && !received.isZero()
            && changeConfirmed != asked) {
            if (!gbAmountConfirmed(QStringLiteral("받은 현금 %1원에서 거스름돈 %2원을 내줍니다.").arg(gsGumText(received, 0), gsGumText(change, 0)),
                                   QStringLiteral("받은 금액을 고치십시오"), QStringLiteral("거스름돈확인"))) {
                // Back to the box that holds the most of what was received.
                QString box = QStringLiteral("txtPayGum");
                if (l.PclJaSangPum > h.PctMoney && l.PclJaSangPum >= l.PclTaSangPum) box = QStringLiteral("txtJaSangPum");
                else if (l.PclTaSangPum > h.PctMoney && l.PclTaSangPum > l.PclJaSangPum) box = QStringLiteral("txtTaSangPum");
                return refused(box);
            }
            changeConfirmed = asked;
        }
    } catch (const DbError &e) {
        tellStoreFailed(DbFailure::fromError(e, QStringLiteral("cmdSave_Click")), QString());
        return refused(QString());
    } catch (const std::exception &e) {
        // A row the images cannot hold fails here too, never past the screen's button.
        tellStoreFailed(DbFailure{QStringLiteral("cmdSave_Click"), 0, QString::fromUtf8(e.what()), QString()}, QString());
        return refused(QString());
    }
    return true;
}

bool CashSettlement::rowsCover(Currency pointsValue) const
{
    // The rows as they would be written: whatever keys came before, a sale paid short is not stored.
    const PanChitRow &h = gtPanChit;
    const PanListRow &l = gtPanList;
    const Currency received = h.PctMoney + h.PctCard + h.PctCSobi + h.PctOiSang + l.PclJaSangPum + l.PclTaSangPum + h.PctSss4 + pointsValue;
    return gbSaleCoveredToStore(h.PctHab, payable(), received);
}

// ---------------------------------------------------------------- save: storing

namespace {

// The chit a correction corrects took a card part: its pay-back is that card's cancellation, asked of the host on
// its own screen after the corrected sale is stored.
bool cardPaidBack(const ReturnedChit &chit)
{
    try {
        const std::optional<SaleParts> p = gtStoredSaleParts(gAdoMain, chit.date8, chit.chtNo);
        return p && !p->card.isZero();
    } catch (const DbError &) {
        // The shop cannot be read now: the store meets the same failure and says so.
        return false;
    }
}

// What working out a correction's pay-back changes of the corrected sale's state, put back afterwards: the
// sale images only once both are stored (else the transaction has put them back as they were before it).
struct CorrectedSaleKept {
    SaleSnapshot images = SaleSnapshot::take();
    PanChitRow chitT = gtPanChitT;
    PanGodsRows godsT = gtPanGodsT;
    PanListRow listT = gtPanListT;
    PanMoneyRow money = gtPanMoney;
    WatChitRow held = gtWatChitT;
    BdlChitRow delivery = gtBdlChit;
    CardCmitRec cmit = gtCardCmit;
    qint16 editMode = giPanEditMode;
    qint16 reuse = giReuseChtNo;
    qint32 reuseNo = glReuseChtNo;
    Currency cwtCard = gcCwtCardGum, totSu = gcTotSu, trsKey = gcTrsKey, trsNo = gcTrsNo, pointOut = gcPointOutGum;
    QString trsName = gsTrsName, moneyIdNo = gsMoneyIdNo, moneyCmitNo = gsMoneyCmitNo;

    void restore(bool withImages) const
    {
        if (withImages) images.restore();
        gtPanChitT = chitT;
        gtPanGodsT = godsT;
        gtPanListT = listT;
        gtPanMoney = money;
        gtWatChitT = held;
        gtBdlChit = delivery;
        gtCardCmit = cmit;
        giPanEditMode = editMode;
        giReuseChtNo = reuse;
        glReuseChtNo = reuseNo;
        gcCwtCardGum = cwtCard;
        gcTotSu = totSu;
        gcTrsKey = trsKey;
        gcTrsNo = trsNo;
        gcPointOutGum = pointOut;
        gsTrsName = trsName;
        gsMoneyIdNo = moneyIdNo;
        gsMoneyCmitNo = moneyCmitNo;
    }
};

// The shop database holds the sale but the terminal database does not: the cashier is told which copy failed.
void tellTerminalCopyFailed(const QString &error)
{
    ShowFailureCause(QStringLiteral("저장오류"), QStringLiteral("단말기(POS) DB에 판매를 기록하지 못했습니다."),
                QStringLiteral("판매는 매장 DB에 저장되었습니다."), DbFailure::fromErrorText(error));
}

} // namespace

// The same sale again after its shop rows were committed: the shop rows stand, only a missing terminal copy is
// written, and the sale is finished.
SaveOutcome CashSettlement::finishShopStored()
{
    const QString err = gsShopStoredSaleTInsert();
    if (!err.isEmpty()) tellTerminalCopyFailed(err);
    if (giReuseChtNo != 0 && glReuseChtNo != 0) keptChit = 1;
    changeKept = gtPanChit.PctCGum;
    gtUnknownStore.reset();
    finish();
    return SaveOutcome::Stored;
}

SaveOutcome CashSettlement::store(Currency pointsValue)
{
    const ShopWaitNotice wait(giOnLine == 1);
    // Its finishing was cut short.
    if (gbShopStoredSaleAgain()) return finishShopStored();
    gtShopStoredSale.reset();
    GumCalcRtn();
    PanDataMove();
    CardRateRtn();
    SangPumMove();
    if (!rowsCover(pointsValue)) {
        iSaveBusy = 0;
        MsgBox(shortText(), vbInformation, QStringLiteral("다시입력요망!"));
        return refuse(QString());
    }
    // Told here in the rule's own words; inside the transaction the gate decides again.
    const bool cardCancelled = approvedCard() < Currency();
    if (!gatePasses(cardCancelled, true)) return refuse(focusBox);
    // Its store failed, yet the shop took it (the answer to the commit was lost with the link).
    bool inShop = false;
    try {
        inShop = gbFailedStoreInShop();
    } catch (const DbError &) {
        // The shop does not answer: the store below meets the same failure and says so.
    }
    if (inShop && !joined) return finishShopStored();
    // A store that does not come through leaves the exempt part as the sales screen handed it over.
    const Currency savedPointOut = gcPointOutGum;
    if (!gtPanList.PclJaSangPum.isZero()) gcPointOutGum = gcPointOutWith(gcPointOutGum, gtPanList.PclJaSangPum, gtPanChit.PctHab);
    if (!pointsValue.isZero()) gcPointOutGum = gcPointOutWith(gcPointOutGum, pointsValue, gtPanChit.PctHab);
    if (giReuseChtNo != 0 && glReuseChtNo != 0) keptChit = 1;

    // A correction's pay-back, and a card sale recalled by its approval number paid back, record which chit
    // they return, in their own transaction: a chit is returned once.
    const std::optional<ReturnedChit> returns = gtChitPaidBack(multi);
    // Goods of a cash sale recalled in return mode are paid back up to what is left of it, in the same way.
    const QList<ReturnedGoods> refunded = GoodsPaidBackOf(gtPanGods);
    std::optional<ReturnedChit> goodsReturned;
    if (!returns && gtReturnRecalledChit && !refunded.isEmpty()) goodsReturned = gtReturnRecalledChit;
    QString alreadyReturned;
    auto restore = [&] {
        gcPointOutGum = savedPointOut;
        // A card payment made for this sale stays with it until a save stores it or the cashier cancels it. The
        // approval of a card sale recalled by its number is that chit's, stored already: never kept as this one's.
        const bool recalledApproval = gtApprovalRecalledChit && gtCardCmit.gcCmitGum > Currency();
        if (!gtCardKept.held && !recalledApproval && !cCardGum.isZero() && gbCardApproved(gtCardCmit)) KeepCardResult(multi);
        iSaveBusy = 0;
    };
    BooksChange change;
    bool goodsOnly = false;
    const std::optional<ReturnedChit> tied = gtTiedChitOf(multi, &goodsOnly);
    change.ask = gtMoneyGateAskOfImages(tied, payable(), gtCstCode.CcdKey, cardCancelled, goodsOnly);
    if (returns) change.returns = returns;
    else if (goodsReturned) change.returns = goodsReturned;
    change.goodsOnly = !returns && goodsReturned;
    // The corrected sale is stored only while the chit it corrects can still be paid back after it.
    if (giPanEditMode == 1 && !multi && glOrgChtNo != 0) change.corrects = ReturnedChit{gsDate8(giOrgYear, giOrgMon, giOrgDay), glOrgChtNo};
    if (keptChit == 1) change.takesOver = BooksTakeOver{workDateText(), glReuseChtNo, gcLogPsnKey, giSetPosNo, giTsState == 0};
    change.receipt = true;
    change.receiptOwnAmount = multi;
    change.holdShopStored = true;
    // Points inside the transactions: the grade bonus's day counter is stored with the sale or not at all.
    change.beforeRows = [&](const BooksTakenOver *taken) {
        keptGum = keptJum = Currency();
        if (payBack()) {
            payBackPoints();
        } else if (!gtCstCode.CcdKey.isZero()) {
            CstJumCalc();
        } else if (!multi) {
            NoCstJumCalc();
            gtPanChit.PctChk = noCst.earnedPoints.toLong();
        }
        const Currency back = gtPanChit.PctRGum - payable();
        if (back != gtPanChit.PctCGum) {
            v.lblReGum = gsGumText(back, 0);
            gtPanChit.PctCGum = back;
        }
        changeKept = gtPanChit.PctCGum;
        if (taken) tookOver(*taken);
        if (multi) {
            // Every merchant paid by card carries the time of the save.
            for (int k = 0; k < 5; ++k) {
                if (gtMultiGum[k].CardGum.isZero()) continue;
                gtPanCard[k].PcdWrtDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
                gtPanCard[k].PcdWrtTime = QTime::currentTime().toString(QStringLiteral("HHmmss"));
            }
        }
        return QString();
    };
    // A correction pays the chit it corrects back whole in the same transaction, unless that is a card's
    // cancellation the host is asked for: the new sale is never stored while that chit stands, nor the chit paid
    // back without the new sale.
    std::optional<CorrectedSaleKept> corrected;
    std::optional<CashSettlement> back;
    withPayBack = change.corrects && !joined && !cardPaidBack(*change.corrects);
    if (withPayBack) {
        change.then = [&] {
            corrected.emplace();
            back.emplace();
            return back->payBackInside();
        };
        change.beforeAgain = [&] {
            if (corrected) corrected->restore(false);
            corrected.reset();
            back.reset();
        };
    }
    const BooksOutcome stored = gtBooksWrite(change);
    gbSettlementStoreRefused = stored.kind == BooksOutcome::Refused || stored.takeOverMissing;
    if (joined) {
        // A correction's pay-back: the correction tells what failed, and finishes both once they are stored.
        *joined = stored;
        if (!stored.stored()) restore();
        return stored.stored() ? SaveOutcome::Stored : SaveOutcome::Failed;
    }
    // The pay-back's images, finished after the corrected sale's.
    std::optional<SaleSnapshot> paidBack;
    if (corrected) {
        if (stored.stored()) paidBack = SaleSnapshot::take();
        corrected->restore(stored.stored());
    }
    if (stored.takeOverMissing) {
        restore();
        if (gtCardKept.held) TellStoreFailedCardKept(QStringLiteral("외상전표를 찾을수없습니다."), gtCardKept.cmit, QString(), DbFailure());
        else MsgBox(QStringLiteral("외상전표를 찾을수없습니다."), vbOKOnly, gsCurrentWindowTitle(QStringLiteral("계산결과")));
        return SaveOutcome::Failed;
    }
    std::optional<DbFailure> failure = stored.failure;
    if (stored.kind == BooksOutcome::Refused) {
        alreadyReturned = stored.refusal.text;
        refusedTitle = stored.booksRules ? stored.refusal.title : QString();
        failure = DbFailure::fromErrorText(QStringLiteral("[MoneyGate:%1]").arg(stored.refusal.title));
    }
    const bool commitSent = stored.commitSent;
    const qint32 committedNo = stored.chtNo;
    const QString terminalErr = stored.terminalError;
    if (failure) {
        restore();
        if (commitSent) {
            // Whether the shop took it is not known when its answer was lost: the next store of this sale looks
            // first, for the number it was committed under. Before the commit the shop rolled it back and holds
            // nothing of it; an earlier lost commit of the same sale stays the one looked for.
            glFailedStoreChitNo = committedNo;
            gtFailedStoreSale = SaleSnapshot::take();
            // The answer to the commit was lost with the link, or the shop refused it: it is asked at once,
            // so the cashier is never told "not stored" of a sale the shop holds.
            gbFailedStoreUnknown = true;
            gtUnknownStore = UnknownStoreScreen{v, multi, keptJum};
            switch (geFailedStoreOutcome()) {
            case FailedStoreOutcome::Stored: return tellStoredAfterAll();
            case FailedStoreOutcome::NotStored: gtUnknownStore.reset(); break;
            case FailedStoreOutcome::Unknown:
                tellStoreFailed(*failure, QString(), true);
                return SaveOutcome::Failed;
            }
        }
        tellStoreFailed(*failure, alreadyReturned);
        return SaveOutcome::Failed;
    }
    if (!terminalErr.isEmpty() && (paidBack || !gsShopStoredSaleTInsert().isEmpty())) tellTerminalCopyFailed(terminalErr);
    // Told once the transaction is over: a box read inside it would hold the shop's locks.
    if (stored.takenOver && stored.takenOver->ledgerLost) MsgBox(QStringLiteral("기록중 오류발생...... !"), vbOKOnly, QStringLiteral("확인"));
    const SaleFinishing finishing;
    // Both receipts' goods are read with the first.
    if (paidBack)
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i) ReceiptReadsKept::open()->also << paidBack->gods[i].PcgGdsKey;
    finish();
    if (paidBack && back) {
        paidBack->restore();
        back->finish();
        gbCorrectionPaidBack = true;
    }
    return SaveOutcome::Stored;
}

BooksOutcome CashSettlement::payBackInside()
{
    BooksOutcome out;
    out.kind = BooksOutcome::Refused;
    // Refused before the books: its own check has told why.
    out.refusal = {QStringLiteral("이전 전표를 반품할 수 없어 수정한 판매도 저장하지 않았습니다."), QStringLiteral("수정기록"), QString()};
    // The chit read back as its screen reads it once the corrected sale is finished.
    ClearSaleRecords();
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    gcPointOutGum = Currency();
    gsMoneyIdNo.clear();
    gsMoneyCmitNo.clear();
    giPanEditMode = 2;
    LoadPanChit();
    SetPayBackOwner();
    gtPanChit.PctJunsong = giOnLine == 1 ? 1 : 0;
    multi = false;
    load(false, true);
    // Its boxes, as the pay-back screen shows them.
    const PanChitRow &h = gtPanChit;
    const PanListRow &l = gtPanList;
    v.lblHabGum = gsGumText(h.PctHab, 0);
    v.lblRGum = gsGumText(h.PctRGum, 0);
    v.lblReGum = gsGumText(h.PctCGum, 0);
    v.txtPayGum = gsGumText(h.PctMoney, 0);
    v.txtCard = gsGumText(h.PctCard, 0);
    v.txtCSobi = gsGumText(h.PctCSobi, 0);
    v.txtOisang = gsGumText(h.PctOiSang, 0);
    v.txtJaSangPum = gsGumText(l.PclJaSangPum, 0);
    v.txtTaSangPum = gsGumText(l.PclTaSangPum, 0);
    v.txtCustJum = gsGumText(l.PclGum05, 0);
    v.lblDcGum = gsGumText(h.PctSss4, 0);
    if (!gsOneMoaCode.isEmpty() && !gsOneMoaNum.isEmpty() && giOneMoaLong == 1) iOneMoaUse = 1;
    GumCalcRtn();
    if (!(gbCardApproved(gtCardCmit) && gtCardCmit.gcCmitGum < Currency())) gcCwtCardGum = Currency();
    if (!creditAndPayBackOk()) return out;
    LoadPointUpRtn();
    joined = &out;
    const auto done = qScopeGuard([this] { joined = nullptr; });
    PanSaveRtn(approvedCard());
    return out;
}

SaveOutcome CashSettlement::tellStoredAfterAll()
{
    MsgBox(QStringLiteral("매장 서버의 응답이 끊겼지만 판매는 저장되어 있습니다.\r\n영수증을 출력합니다."), vbInformation,
           QStringLiteral("저장확인"));
    return finishShopStored();
}

LeaveVerdict CashSettlement::leaveUnknownStore(bool settling)
{
    switch (geFailedStoreOutcome()) {
    case FailedStoreOutcome::Stored:
        tellStoredAfterAll();
        return LeaveVerdict::Finished;
    case FailedStoreOutcome::NotStored:
        gtUnknownStore.reset();
        if (!settling)
            MsgBox(QStringLiteral("매장 서버가 다시 응답합니다. 판매는 저장되지 않았습니다."), vbInformation, QStringLiteral("저장확인"));
        return LeaveVerdict::Leave;
    case FailedStoreOutcome::Unknown: break;
    }
    // Saving it again is the way on: the shop is asked once more then, and a sale it still cannot tell of is kept
    // on the terminal, to be matched with the shop at the next online login.
    if (settling) {
        // A card pay-back's refund is the shop's chit's: never written on the terminal, its cancellation is kept.
        const bool refund = gbCardRefundPending();
        const QString way = giOnLine == 1
                                ? (refund ? QStringLiteral("다시 저장하면 매장 서버에 한 번 더 확인하고, 응답이 없으면 승인취소 내역을 단말기(POS)에 "
                                                           "보관한 뒤 다음 온라인 로그인 때 반품 전표를 저장합니다.")
                                          : QStringLiteral("다시 저장하면 매장 서버에 한 번 더 확인하고, 응답이 없으면 단말기(POS)에 저장한 뒤 "
                                                           "다음 온라인 로그인 때 매장 서버와 맞춥니다."))
                            : (refund ? QStringLiteral("다시 저장하면 승인취소 내역을 단말기(POS)에 보관하고, 다음 온라인 로그인 때 반품 전표를 저장합니다.")
                                      : QStringLiteral("다시 저장하면 단말기(POS)에 저장하고, 다음 온라인 로그인 때 매장 서버와 맞춥니다."));
        MsgBox(QStringLiteral("판매가 저장되었는지 아직 확인하지 못했습니다. 매장 서버가 응답하지 않습니다.\r\n") + way, vbInformation,
               QStringLiteral("저장확인"));
        return LeaveVerdict::Leave;
    }
    MsgBox(QStringLiteral("판매가 저장되었는지 아직 확인하지 못했습니다. 매장 서버가 응답하지 않습니다.\r\n"
                          "판매는 화면에 그대로 있으니 다시 저장하세요."),
           vbExclamation, QStringLiteral("저장확인"));
    return LeaveVerdict::Stay;
}

LeaveVerdict geLeaveFailedStore(bool settling)
{
    if (!gbFailedStoreUnknown || !gtUnknownStore) return LeaveVerdict::Leave;
    // The sale is finished as it was settled: its figures and its kind.
    CashSettlement s;
    s.v = gtUnknownStore->v;
    s.multi = gtUnknownStore->multi;
    s.keptJum = gtUnknownStore->keptJum;
    const ShopWaitNotice wait(giOnLine == 1);
    return s.leaveUnknownStore(settling);
}

void CashSettlement::tellStoreFailed(const DbFailure &failure, const QString &alreadyReturned, bool unknown)
{
    const QString what = unknown       ? QStringLiteral("판매가 저장되었는지 확인하지 못했습니다.")
                         : withPayBack ? QStringLiteral("수정한 판매와 이전 전표의 반품을 저장하지 못했습니다. 이전 전표는 그대로 있습니다.")
                                       : QStringLiteral("판매를 저장하지 못했습니다.");
    QString kept = unknown ? QStringLiteral("매장 서버가 응답하면 다시 확인합니다. 판매는 화면에 그대로 있으니 다시 저장하세요.")
                           : QStringLiteral("판매는 화면에 그대로 있으니 다시 저장하세요.");
    if (gtCardKept.moneyHeld)
        kept += QStringLiteral("\r\n") + gsCashReceiptKeptText(gtCardKept.money, QStringLiteral("다시 저장하면 이 현금영수증과 함께 저장됩니다."));
    const QString &returned = alreadyReturned;
    const bool cancellation = gtCardKept.held && gtCardKept.cmit.gcCmitGum < Currency();
    if (!gtCardKept.held) {
        if (!returned.isEmpty()) {
            LogFailure(what + u' ' + returned, failure);
            MsgBox(gtCardKept.moneyHeld ? returned + QStringLiteral("\r\n")
                                              + gsCashReceiptKeptText(gtCardKept.money, QStringLiteral("판매를 고치거나 지우면 이 현금영수증을 취소합니다."))
                                        : returned,
                   vbExclamation, refusedTitle.isEmpty() ? ksChitReturnTitle : refusedTitle);
        } else {
            ShowFailureCause(QStringLiteral("저장오류"), what, kept, failure);
        }
        return;
    }
    if (!returned.isEmpty() && cancellation && giOnLine != 1 && gbCardRefundPending()) {
        // Offline the chit it pays back is the shop's, out of reach, and saving again cannot change that: the
        // pay-back ends here, its cancellation left to the next online login (told with its number and amount,
        // and whether the file took it).
        gtUnknownStore.reset();
        LeaveCardRefundToLogin(what + QStringLiteral("\r\n") + returned.section(QStringLiteral("\r\n"), 0, 0)
                               + QStringLiteral("\r\n매장 DB에 연결되지 않아 반품 전표를 지금 저장할 수 없으므로 화면의 반품을 지웁니다."));
        return;
    }
    if (!returned.isEmpty() && cancellation && gtCardKept.slip) {
        // A slip's pay-back asked no card host: nothing was cancelled at the card company from this counter, and
        // nothing of it is kept for a login to settle.
        const CardCmitRec c = gtCardKept.cmit;
        gtCardKept.clearCard();
        const QString told = QStringLiteral("반품을 저장하지 못했습니다.\r\n") + returned + QStringLiteral("\r\n")
                           + QStringLiteral("카드단순저장으로 입력한 카드 승인취소(승인번호 %1, %2원)는 카드사에 요청하지 않았으므로, "
                                            "이 계산대에서 카드사에 취소된 것은 없고 따로 보관할 내역도 없습니다.\r\n"
                                            "반품하려면 카드 전표의 승인번호와 승인일자를 그대로 입력해 다시 반품하십시오.")
                                 .arg(c.gsCmitNo.trimmed(), gsGumText(c.gcCmitGum.abs(), 0));
        LogFailure(told.simplified(), failure);
        MsgBox(told, vbExclamation, refusedTitle.isEmpty() ? ksChitReturnTitle : refusedTitle);
        return;
    }
    if (!returned.isEmpty() && cancellation) {
        // Nothing will store this cancellation: the cashier is told it stands at the host alone, and the next
        // login tells it again.
        const CardCmitRec c = gtCardKept.cmit;
        const QString kept = KeepRefusedCardRefund() ? QStringLiteral("승인취소 내역은 이 단말기에 보관했다가 로그인할 때 다시 알립니다.")
                                                     : gsStandingNotKeptText();
        TellStoreFailedCardKept(what, c, returned + QStringLiteral("\r\n관리자에게 알려 주십시오. ") + kept, DbFailure());
        return;
    }
    if (!returned.isEmpty()) {
        // Refused by a rule, the sale is not stored as it stands; the approval stays kept with it (and on disk)
        // until the cashier cancels it or the sale ends, which cancels it at the host.
        QString next = returned + QStringLiteral("\r\n")
                     + (gtCardKept.slip ? QStringLiteral("판매를 고치거나 지우십시오. 수기 승인은 승인한 카드 단말기에서 취소하십시오.")
                        : multi         ? QStringLiteral("판매를 고치거나 지우면 가맹점별 승인을 취소하는 화면이 열립니다.")
                                        : QStringLiteral("판매를 고치거나 지우면 이 승인을 취소하는 화면이 열립니다. "
                                                         "지금 취소하려면 계산 화면에서 F3을 누르십시오."));
        if (gtCardKept.moneyHeld) next += QStringLiteral("\r\n") + gsCashReceiptKeptText(gtCardKept.money, QString());
        TellStoreFailedCardKept(what, gtCardKept.cmit, next, DbFailure());
        return;
    }
    // The pay-back on the sales screen is stored as the card was cancelled.
    if (gbCardRefundPending() && giPanEditMode != 2) kept += u' ' + ksCardRefundLinesStay;
    TellStoreFailedCardKept(what, gtCardKept.cmit,
                            cancellation ? kept
                            : multi     ? kept + QStringLiteral(" 이 승인으로 한 번만 저장됩니다.")
                                        : kept + QStringLiteral(" 이 승인으로 한 번만 저장됩니다. 승인을 취소하려면 계산 화면에서 F3을 누르십시오."),
                            failure);
}

// ---------------------------------------------------------------- kept credit chit

// The credit chit the sale takes over, as the door read and deleted it: kept for the receipt and the integrated
// customers' copy, and the sale marked as its collection.
void CashSettlement::tookOver(const BooksTakenOver &taken)
{
    gtPanChitKept = taken.chit;
    gtPanGodsKept = taken.gods;
    gsKeptPersonCode.clear();
    if (taken.listRead)
        gsKeptPersonCode = (QStringLiteral("0000000") + QString::number(taken.list.PclSss3)).right(7)
                         + (QStringLiteral("000000") + QString::number(taken.list.PclSss4)).right(6);
    // A lost ledger entry is told once the sale is stored.
    // What the chit gave its customer and he no longer held to give back stays with him: this sale records it.
    if (taken.chit.PctCstKey == gtPanChit.PctCstKey) {
        gtPanList.PclGum01 += taken.keptPurchases;
        gtPanList.PclGum02 += taken.keptPoints;
    }
    const qint16 junsong = taken.chit.PctJunsong;
    if (junsong == 2) gtPanChit.PctJunsong = 10;
    if (multi) {
        // The new chit and its goods lines are marked as a collected credit chit.
        gtPanChit.PctSss2 = 1;
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
            PanGodsLine &g = gtPanGods[i];
            if (!g.inUse()) continue;
            g.PcgSss2 = 1;
            if (junsong == 2) g.PcgJunsong = 10;
        }
    }
}
