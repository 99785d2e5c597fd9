#include "settlement/card_kept.h"

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/sale_writer.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "settlement/standing_receipts.h"

void KeepCardResult()
{
    gtCardKept.held = true;
    gtCardKept.cmit = gtCardCmit;
    gtCardKept.sss2 = gtPanList.PclSss2;
    gtCardKept.cards = gtPanCard;
    gtCardKept.sale = SaleSnapshot::take();
}

bool RestoreKeptCard()
{
    if (!gtCardKept.held) return false;
    if (!gtCardKept.sale.isCurrentSale()) {
        DropKeptCard();
        return false;
    }
    gtCardCmit = gtCardKept.cmit;
    gtPanList.PclSss2 = gtCardKept.sss2;
    gtPanCard = gtCardKept.cards;
    return true;
}

QString gsCardKeptText(const CardCmitRec &c, const QString &next)
{
    const bool cancellation = c.gcCmitGum < Currency();
    const QString what = QStringLiteral("(승인번호 %1, %2원)").arg(c.gsCmitNo.trimmed(), gsGumText(c.gcCmitGum.abs(), 0));
    QString text = cancellation ? QStringLiteral("카드 승인취소") + what + QStringLiteral("는 카드사에 이미 처리되었습니다.")
                                : QStringLiteral("카드 승인") + what + QStringLiteral("은 취소되지 않고 그대로 유지됩니다.");
    if (!next.isEmpty()) text += QStringLiteral("\r\n") + next;
    return text;
}

void TellStoreFailedCardKept(const QString &what, const CardCmitRec &c, const QString &next, const DbFailure &failure)
{
    const QString kept = gsCardKeptText(c, next);
    LogFailure(what + u' ' + kept.simplified(), failure);
    // No database step failed (a chit that is gone): no driver's code to give.
    const QString text = failure.number == 0 && failure.text.isEmpty() ? what + QStringLiteral("\r\n") + kept
                                                                        : gsFailureNotice(what, kept, failure);
    MsgBox(text, vbCritical, QStringLiteral("저장오류"));
}

void DropKeptCard()
{
    if (!gtCardKept.held) return;
    const CardCmitRec c = gtCardKept.cmit;
    gtCardKept.clearCard();
    // Nor does the record of the last card exchange carry it into the sale now on the screen.
    if (gbCardApproved(gtCardCmit) && gtCardCmit.gsCmitNo == c.gsCmitNo) ClearCardCmit();
    WriteTextLog(0, QStringLiteral("카드결과 보관 해제, 다른 판매 ") + c.gsCmitNo.trimmed() + u' ' + gsCyText(c.gcCmitGum, 0));
    MsgBox(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다.\r\n")
               + gsCardKeptText(c, QStringLiteral("이 카드 결과는 판매 없이 카드사에 남아 있으니 카드사에 확인하십시오.")),
           vbExclamation, QStringLiteral("카드확인요망"));
}

// ---------------------------------------------------------------- the sale's cash receipt

namespace {

QString receiptNamed(const PanMoneyRow &m)
{
    return QStringLiteral("현금영수증(승인번호 %1, %2원)").arg(m.PmoCmitNo.trimmed(), gsGumText(m.PmoHab, 0));
}

// The rows a receipt whose sale is gone leaves for the shop: one per merchant slot the window issued, else the
// window's one receipt; on no chit.
QList<PanMoneyRow> rowsOfItsOwn(const CardKept &k)
{
    QList<PanMoneyRow> rows;
    if (k.moneyMulti)
        for (int s = 0; s <= PanCardRows::LastDataSlot; ++s) {
            const PanCardSlot &c = k.cards[s];
            if (c.PcdMoney.isZero() || c.PcdCmitNo.trimmed().isEmpty()) continue;
            PanMoneyRow r = k.money;
            r.PmoHab = c.PcdMoney;
            r.PmoCmitNo = c.PcdCmitNo;
            r.PmoCmitDate = c.PcdCmitDate;
            rows << r;
        }
    if (rows.isEmpty()) rows << k.money;
    for (PanMoneyRow &r : rows) r.PmoChtNo = 0;
    return rows;
}

// Nothing of the receipt goes with the sale on the screen any more (what the file keeps of it is settled apart).
void forgetInMemory()
{
    gtCardKept.clearMoney();
    ClearPanMoney();
    gtPanChit.PctSss5 = 0;
    gsMoneyIdNo.clear();
    gsMoneyCmitNo.clear();
}

void forgetCashReceipt()
{
    const CardKept k = gtCardKept;
    forgetInMemory();
    UpdateStandingReceipts(rowsOfItsOwn(k), {});
}

// An issue taken back at the host by the cash-receipt screen's own cancellation; a cancellation (a returned
// sale's), a merchant's receipt of the multi-merchant window or a network without one stays as it is. So does
// one whose identification number is only known masked: the host would not know it.
bool cancelledAtHost(const PanMoneyRow &m, bool multi)
{
    if (multi || m.PmoHab <= Currency() || !gtSettleSvc.CancelMoneyChk || m.PmoCardNo.contains(u'*')) return false;
    const bool done = gtSettleSvc.CancelMoneyChk(m);
    WriteTextLog(0, QStringLiteral("현금영수증 거래취소 ") + (done ? QStringLiteral("완료 ") : QStringLiteral("못함 ")) + m.PmoCmitDate.trimmed()
                        + u' ' + m.PmoCmitNo.trimmed() + u' ' + gsCyText(m.PmoHab, 0));
    return done;
}

enum class Books { Hold, Lack, Unknown };

// Whether the books of the current connection already hold a row of the receipt (an issue or a cancellation
// of it, by approval number and date), whatever chit it names.
Books booksOf(const PanMoneyRow &m)
{
    if (!gAdoMain) return Books::Unknown;
    try {
        RsPtr rs;
        glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select Count(*) From %1 Where PmoCmitNo=? And PmoCmitDate=? And PmoHab %2 0")
                                  .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), giYyMm(m.PmoYear, m.PmoMon)),
                                       m.PmoHab < Currency() ? QStringLiteral("<") : QStringLiteral(">")),
                              {m.PmoCmitNo.trimmed(), m.PmoCmitDate.trimmed()}));
        const bool held = !rs->eof() && !gcVal(rs->field(0)).isZero();
        CloseRs(rs);
        return held ? Books::Hold : Books::Lack;
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("현금영수증 기록 조회 ") + m.PmoCmitNo.trimmed(), DbFailure::fromError(e, QStringLiteral("booksOf")));
        return Books::Unknown;
    }
}

// Settles receipts the host holds that no row records. One the books already hold is done. One kept with a
// sale a store whose outcome is not known may have put in the shop stays kept until the shop answers. One whose
// sale is gone is cancelled at the host where the network can, else written as a row of its own (chit 0) so the
// shop can find and cancel it; one issued with no sale is written as its row. A row that cannot be written yet
// is kept until it can. The file follows; the lines returned tell the cashier each one's outcome (when quiet,
// only the rows written).
struct Told {
    QStringList lines;
    bool allCancelled = true;  // each one taken back at the host: nothing is left for the cashier to do
};
Told settle(const QList<StandingReceipt> &list, bool storeMayHoldThem, bool quiet)
{
    Told out;
    QStringList &told = out.lines;
    QList<PanMoneyRow> handled;
    QList<StandingReceipt> still;
    const QString later = QStringLiteral("승인내역은 이 단말기에 보관했다가 매장 DB에 연결되면 기록합니다.");
    const QString noSale = QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다. ");
    for (const StandingReceipt &s : list) {
        const PanMoneyRow &m = s.row;
        const bool withSale = s.kind == StandingReceipt::WithSale;
        const bool cancellation = m.PmoHab < Currency();
        handled << m;
        // Offline the books at hand are the terminal's, which never send the shop a receipt of no sale.
        const bool online = giOnLine == 1;
        const Books books = withSale || online ? booksOf(m) : Books::Unknown;
        if (books == Books::Hold) {
            WriteTextLog(0, QStringLiteral("현금영수증 기록 있음 ") + m.PmoCmitNo.trimmed() + u' ' + gsCyText(m.PmoHab, 0));
            if (!quiet)
                told << receiptNamed(m) + (withSale ? QStringLiteral("은 저장된 판매와 함께 이미 기록되어 있습니다.")
                                                    : QStringLiteral("의 승인내역은 이미 기록되어 있습니다."));
            out.allCancelled = false;
            continue;
        }
        if (books == Books::Unknown && withSale && storeMayHoldThem) {
            // Never taken back now: the shop may hold it with its sale. Once it answers, a receipt it lacks
            // gets its row of its own.
            still << StandingReceipt{StandingReceipt::SaleGone, s.multi, m};
            out.allCancelled = false;
            if (!quiet)
                told << receiptNamed(m)
                            + QStringLiteral("이 판매와 함께 저장되었는지 확인하지 못해 이 단말기에 보관합니다. 매장 DB에 연결되면 확인하여 기록합니다.");
            continue;
        }
        if (withSale && cancelledAtHost(m, s.multi)) {
            told << receiptNamed(m) + QStringLiteral("을 거래취소했습니다.");
            continue;
        }
        out.allCancelled = false;
        const QString failure = online ? gsInsertPanMoneyRows({m}, giYyMm(m.PmoYear, m.PmoMon), false) : QStringLiteral("오프라인");
        WriteTextLog(0, QStringLiteral("현금영수증 승인내역 ") + m.PmoCmitDate.trimmed() + u' ' + m.PmoCmitNo.trimmed() + u' '
                            + gsCyText(m.PmoHab, 0) + (failure.isEmpty() ? QStringLiteral(" 기록함") : QStringLiteral(" 보관 ") + failure));
        const bool ofNoSale = s.kind == StandingReceipt::OnItsOwn;
        if (failure.isEmpty()) {
            told << receiptNamed(m)
                        + (cancellation ? QStringLiteral("의 취소를 기록했습니다.")
                           : ofNoSale   ? QStringLiteral("의 승인내역을 기록했습니다.")
                                        : noSale + QStringLiteral("판매 없이 승인내역만 기록했으니 현금영수증 화면(7777)에서 취소하십시오."));
            continue;
        }
        still << StandingReceipt{ofNoSale ? StandingReceipt::OnItsOwn : StandingReceipt::SaleGone, s.multi, m};
        if (!quiet)
            told << receiptNamed(m)
                        + (cancellation ? QStringLiteral("의 취소는 카드사에 처리되었습니다. ")
                           : ofNoSale   ? QStringLiteral("은 발행되었습니다. ")
                                        : noSale)
                        + later;
    }
    UpdateStandingReceipts(handled, still);
    return out;
}

} // namespace

void KeepCashReceipt(bool multi)
{
    gtCardKept.moneyHeld = true;
    gtCardKept.moneyMulti = multi;
    gtCardKept.money = gtPanMoney;
    gtCardKept.moneyIdNo = gsMoneyIdNo;
    gtCardKept.moneyCmitNo = gsMoneyCmitNo;
    gtCardKept.cards = gtPanCard;
    gtCardKept.sale = SaleSnapshot::take();
    // Kept on disk too: should the program end before the sale is stored, its next login settles it.
    KeepStandingWithSale(rowsOfItsOwn(gtCardKept), multi);
}

void ForgetKeptResults()
{
    const bool money = gtCardKept.moneyHeld;
    const CardKept k = gtCardKept;
    gtCardKept.clear();
    if (money) UpdateStandingReceipts(rowsOfItsOwn(k), {});
}

QString gsCashReceiptKeptText(const PanMoneyRow &m, const QString &next)
{
    QString text = m.PmoHab < Currency() ? receiptNamed(m) + QStringLiteral("의 취소는 이미 처리되었습니다.")
                                         : receiptNamed(m) + QStringLiteral("은 취소되지 않고 이 판매에 그대로 있습니다.");
    if (!next.isEmpty()) text += QStringLiteral("\r\n") + next;
    return text;
}

bool RestoreKeptCashReceipt()
{
    if (gtCardKept.moneyHeld && !gtCardKept.sale.isCurrentSale())
        GiveUpCashReceipt(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다."));
    if (!gtCardKept.moneyHeld) {
        // A receipt of no sale on the screen never goes with this one.
        ClearPanMoney();
        return false;
    }
    gtPanMoney = gtCardKept.money;
    gtPanChit.PctSss5 = 1;
    gsMoneyIdNo = gtCardKept.moneyIdNo;
    gsMoneyCmitNo = gtCardKept.moneyCmitNo;
    gtPanCard = gtCardKept.cards;
    return true;
}

void LeaveCashReceipt()
{
    if (!gtCardKept.moneyHeld) return;
    const PanMoneyRow m = gtCardKept.money;
    const QString what = QStringLiteral("판매를 저장하지 않고 계산을 닫았습니다.");
    // A store whose answer was lost may have put the sale in the shop with this receipt: then it is the stored
    // sale's, and the next save of the sale finishes it.
    // While that store's outcome is still unknown the receipt stays with the sale either way.
    bool inShop = gbFailedStoreUnknown;
    try {
        if (!inShop) inShop = gbFailedStoreInShop();
    } catch (const DbError &) {
        inShop = true;  // not known while the shop does not answer
    }
    if (!inShop && cancelledAtHost(m, gtCardKept.moneyMulti)) {
        forgetCashReceipt();
        MsgBox(what + QStringLiteral("\r\n") + receiptNamed(m) + QStringLiteral("을 거래취소했습니다."), vbInformation,
               QStringLiteral("현금영수증 취소"));
        return;
    }
    MsgBox(what + QStringLiteral("\r\n") + gsCashReceiptKeptText(m, QStringLiteral("이 판매를 다시 계산하면 이 현금영수증과 함께 저장됩니다.")),
           vbExclamation, QStringLiteral("확인요망"));
}

void GiveUpCashReceipt(const QString &why)
{
    if (!gtCardKept.moneyHeld) return;
    const CardKept kept = gtCardKept;
    forgetInMemory();
    QList<StandingReceipt> list;
    for (const PanMoneyRow &r : rowsOfItsOwn(kept)) list << StandingReceipt{StandingReceipt::WithSale, kept.moneyMulti, r};
    const Told told = settle(list, gbFailedStoreUnknown, false);
    MsgBox(why + QStringLiteral("\r\n") + told.lines.join(QStringLiteral("\r\n")), told.allCancelled ? vbInformation : vbExclamation,
           told.allCancelled ? QStringLiteral("현금영수증 취소") : QStringLiteral("확인요망"));
}

void SettleStandingReceipts(bool atLogin)
{
    QList<StandingReceipt> list = gtStandingReceipts();
    // The receipt kept with the sale on the screen is that sale's.
    if (gtCardKept.moneyHeld || !atLogin) list.removeIf([](const StandingReceipt &s) { return s.kind == StandingReceipt::WithSale; });
    if (list.isEmpty()) return;
    if (giOnLine != 1) {
        if (!atLogin) return;
        // The shop alone can tell whether a store whose answer was lost holds one: kept for it.
        QList<StandingReceipt> gone;
        for (const StandingReceipt &s : list)
            if (s.kind == StandingReceipt::WithSale) gone << StandingReceipt{StandingReceipt::SaleGone, s.multi, s.row};
        if (!gone.isEmpty()) {
            QList<PanMoneyRow> rows;
            for (const StandingReceipt &s : gone) rows << s.row;
            UpdateStandingReceipts(rows, gone);
        }
        MsgBox(QStringLiteral("판매 없이 카드사에 남은 현금영수증 %1건을 이 단말기에 보관하고 있습니다.\r\n온라인으로 로그인하면 매장 DB에 기록합니다.")
                   .arg(list.size()),
               vbExclamation, QStringLiteral("확인요망"));
        return;
    }
    // Read back at a login, a receipt kept with its sale outlived the program that kept it: that sale is gone,
    // unless a store whose answer was lost put it in the shop.
    const QStringList told = settle(list, true, !atLogin).lines;
    if (told.isEmpty()) return;
    MsgBox((atLogin ? QStringLiteral("이 단말기에 보관해 둔 현금영수증이 있습니다.")
                    : QStringLiteral("보관해 둔 현금영수증 승인내역을 매장 DB에 기록했습니다."))
               + QStringLiteral("\r\n") + told.join(QStringLiteral("\r\n")),
           vbExclamation, QStringLiteral("확인요망"));
}
