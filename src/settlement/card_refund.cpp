#include "settlement/card_refund.h"

#include <QDateTime>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/chit_writer_state.h"
#include "records/goods_customer_records.h"
#include "records/money_gate.h"
#include "records/held_chits.h"
#include "records/row_image.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_reader.h"
#include "records/sale_snapshot.h"
#include "records/sale_writer.h"
#include "records/books.h"
#include "schema/table_creation.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_rules.h"

std::optional<ReturnedChit> gtChitPaidBack(bool multi)
{
    if (giPanEditMode == 2 && !multi && glOrgChtNo != 0) return ReturnedChit{gsDate8(giOrgYear, giOrgMon, giOrgDay), glOrgChtNo};
    if (gtApprovalRecalledChit && gtPanChit.PctHab < Currency()) return gtApprovalRecalledChit;
    return std::nullopt;
}

std::optional<ReturnedChit> gtTiedChitOf(bool multi, bool *goodsOnly)
{
    if (goodsOnly) *goodsOnly = false;
    if (giPanEditMode == 2 && !multi && glOrgChtNo != 0) return ReturnedChit{gsDate8(giOrgYear, giOrgMon, giOrgDay), glOrgChtNo};
    if (gtApprovalRecalledChit) return gtApprovalRecalledChit;
    if (gtReturnRecalledChit && !GoodsPaidBackOf(gtPanGods).isEmpty()) {
        if (goodsOnly) *goodsOnly = true;
        return gtReturnRecalledChit;
    }
    return std::nullopt;
}

std::optional<ChitPayment> gtChitPayment(const ReturnedChit &chit)
{
    const std::optional<SaleParts> p = gtStoredSaleParts(gAdoMain, chit.date8, chit.chtNo);
    if (!p) return std::nullopt;
    // The customer's points it was paid with go back as points; the rest is what it kept in cash.
    return ChitPayment{p->card, p->credit, p->internal, p->points, p->discount, p->total - p->nonCash()};
}

void SetChitCardFields(PanChitRow &h, const CardCmitRec &c)
{
    h.PctCdComNo = c.gsCmitMeipCode;
    h.PctCdComName = c.gsCmitCardName;
    h.PctCardNo = c.gsCmitCardNo;
    h.PctCardDate = c.gsCmitValid;
    h.PctCdGubun = gsCdGubun(c.giCmitHalbu);
    h.PctGamyNo = c.gsCmitGaM;
    h.PctCmitNo = c.gsCmitNo;
    h.PctCmitDate = c.gsCmitDate;
}

QString gsRefundNamed(const ReturnedChit &chit)
{
    const QString &d = chit.date8;
    return QStringLiteral("전표(%1, %2)의 반품 전표")
        .arg(gsDateText(qint16(d.left(4).toInt()), qint16(d.mid(4, 2).toInt()), qint16(d.mid(6, 2).toInt()), 1, 0))
        .arg(chit.chtNo);
}

namespace {

// Everything the refund's reading and writing use of the program's sale state, put back as it was.
struct SaleStateKept {
    SaleSnapshot images = SaleSnapshot::take();
    PanChitRow chitT = gtPanChitT;
    PanGodsRows godsT = gtPanGodsT;
    PanListRow listT = gtPanListT;
    PanCardRows cardT = gtPanCardT;
    CardCmitRec cmit = gtCardCmit;
    WatChitRow held = gtWatChitT;
    BdlChitRow delivery = gtBdlChit;
    qint16 reuse = giReuseChtNo;
    qint32 reuseNo = glReuseChtNo;
    qint16 orgYear = giOrgYear, orgMon = giOrgMon, orgDay = giOrgDay;
    qint32 orgNo = glOrgChtNo;
    Currency cwtCard = gcCwtCardGum, totSu = gcTotSu, trsKey = gcTrsKey, trsNo = gcTrsNo;
    QString trsName = gsTrsName;
    qint32 chtNo = glPanChtNo;
    QString chtErr = gsPanChtErr;

    ~SaleStateKept()
    {
        images.restore();
        gtPanChitT = chitT;
        gtPanGodsT = godsT;
        gtPanListT = listT;
        gtPanCardT = cardT;
        gtCardCmit = cmit;
        gtWatChitT = held;
        gtBdlChit = delivery;
        giReuseChtNo = reuse;
        glReuseChtNo = reuseNo;
        giOrgYear = orgYear;
        giOrgMon = orgMon;
        giOrgDay = orgDay;
        glOrgChtNo = orgNo;
        gcCwtCardGum = cwtCard;
        gcTotSu = totSu;
        gcTrsKey = trsKey;
        gcTrsNo = trsNo;
        gsTrsName = trsName;
        glPanChtNo = chtNo;
        gsPanChtErr = chtErr;
    }
};

// The chit read back as its refund: every amount negated, dated on the work date, of this counter and cashier.
// The card part is the host's cancellation; what the chit took in otherwise, net of its change, goes back the
// same way (the vouchers the writer adds to the cash part again), and the customer gives back what the chit
// earned. False when the chit is not there.
bool readRefund(const ReturnedChit &chit, const CardCmitRec &cancel)
{
    giOrgYear = qint16(chit.date8.left(4).toInt());
    giOrgMon = qint16(chit.date8.mid(4, 2).toInt());
    giOrgDay = qint16(chit.date8.mid(6, 2).toInt());
    glOrgChtNo = chit.chtNo;
    LoadPanChit();
    PanChitRow &h = gtPanChit;
    PanListRow &l = gtPanList;
    if (h.PctDate.isEmpty() || h.PctHab >= Currency()) return false;
    const QDateTime now = gfPosClock();
    SetPayBackOwner();
    h.PctWrtdate = now.toString(QStringLiteral("yyyyMMdd"));
    h.PctWrttime = now.toString(QStringLiteral("HHmmss"));
    h.PctJunsong = giOnLine == 1 ? 1 : 0;
    // The card's part as the host cancelled it; a part of the chit's card the host did not take back is cash.
    const Currency cardLeft = h.PctCard - cancel.gcCmitGum;
    h.PctCard = cancel.gcCmitGum;
    SetChitCardFields(h, cancel);
    h.PctMoney = h.PctMoney + cardLeft - l.PclJaSangPum - l.PclTaSangPum;
    // The points and money the chit earned the customer are taken back with it.
    if (!gtCstCode.CcdKey.isZero()) TakeBackCardSalePoints();
    return true;
}

} // namespace

CardRefund StoreCardRefund(const ReturnedChit &chit, const CardCmitRec &cancel)
{
    CardRefund out;
    const SaleStateKept kept;
    // Nothing of the sale on the screen goes with the refund: no kept number, no held or delivery chit.
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    gtWatChitT.clear();
    gtBdlChit.clear();
    gtCardCmit = cancel;
    try {
        if (!readRefund(chit, cancel)) {
            out.failure = DbFailure{QStringLiteral("StoreCardRefund"), 0, QStringLiteral("chit not found"), QString()};
            return out;
        }
    } catch (const DbError &e) {
        out.failure = DbFailure::fromError(e, QStringLiteral("StoreCardRefund"));
        return out;
    }
    BooksChange change;
    change.ask = gtMoneyGateAskOfImages(chit, gtPanChit.PctRGum - gtPanChit.PctCGum, gtPanChit.PctCstKey, true);
    change.returns = chit;
    change.restoreImages = false;
    const BooksOutcome stored = gtBooksWrite(change);
    if (stored.kind == BooksOutcome::Refused) {
        // What the chit still allows, read with the chit locked, or its return recorded meanwhile.
        WriteTextLog(0, QStringLiteral("카드취소 반품 전표 거절 %1-%2 %3").arg(chit.date8).arg(chit.chtNo).arg(stored.refusal.text.simplified()));
        out.kind = CardRefund::Returned;
        if (stored.booksRules) out.refusal = stored.refusal.text;
        return out;
    }
    if (!stored.stored()) {
        out.failure = stored.failure.value_or(DbFailure());
        return out;
    }
    out.kind = CardRefund::Stored;
    out.chtNo = gtPanChit.PctChtNo;
    out.cash = gtPanChit.PctMoney;
    // The shop holds the refund, which is what counts; the terminal's missing copy is logged.
    if (!stored.terminalError.isEmpty())
        WriteTextLog(0, QStringLiteral("반품 전표 단말기 저장실패 %1 %2").arg(out.chtNo).arg(stored.terminalError.simplified()));
    WriteTextLog(0, QStringLiteral("카드취소 반품 전표 저장 %1-%2 %3 %4 %5")
                        .arg(chit.date8)
                        .arg(chit.chtNo)
                        .arg(out.chtNo)
                        .arg(cancel.gsCmitNo.trimmed(), gsCyText(cancel.gcCmitGum, 0)));
    return out;
}
