#include "settlement/card_kept.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "foundation/card_mask.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/sale_writer.h"
#include "schema/table_creation.h"
#include "settlement/card_refund.h"
#include "settlement/host_asking.h"
#include "settlement/multi_cancel_asking.h"
#include "settlement/settlement_state.h"
#include "settlement/standing_receipts.h"

namespace {
QList<StandingResult> cardsOfItsOwn(const CardKept &k);
}

void KeepCardResult(bool multi, bool slip)
{
    gtCardKept.held = true;
    gtCardKept.cmit = gtCardCmit;
    gtCardKept.sss2 = gtPanList.PclSss2;
    gtCardKept.multi = multi;
    gtCardKept.slip = slip;
    gtCardKept.returns = !slip && gtCardCmit.gcCmitGum < Currency() ? gtChitPaidBack(multi) : std::nullopt;
    gtCardKept.cards = gtPanCard;
    gtCardKept.sale = SaleSnapshot::take();
    // Kept on disk too: should the program end before the sale is stored, its next login settles the approval.
    const QList<StandingResult> cards = cardsOfItsOwn(gtCardKept);
    if (!cards.isEmpty() && !KeepStandingWithSale(cards, true)) NoteHostAnswerNotKept();
}

bool gbCardRefundPending()
{
    const CardKept &k = gtCardKept;
    return k.held && !k.slip && k.returns && k.cmit.gcCmitGum < Currency();
}

bool RestoreKeptCard()
{
    if (!gtCardKept.held) return false;
    if (!gtCardKept.sale.isCurrentSale()) {
        GiveUpKeptResults(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다."));
        return false;
    }
    gtCardCmit = gtCardKept.cmit;
    gtPanList.PclSss2 = gtCardKept.sss2;
    gtPanCard = gtCardKept.cards;
    return true;
}

void ForgetKeptCard()
{
    const CardKept k = gtCardKept;
    gtCardKept.clearCard();
    UpdateStandingResults(cardsOfItsOwn(k), {});
    ForgetLostAsking();
}

bool KeepRefusedCardRefund()
{
    const CardKept k = gtCardKept;
    gtCardKept.clearCard();
    const QList<StandingResult> withSale = cardsOfItsOwn(k);
    QList<StandingResult> gone = withSale;
    for (StandingResult &s : gone) s.kind = StandingResult::SaleGone;
    if (gone.isEmpty() || !UpdateStandingResults(withSale, gone)) return false;
    WriteTextLog(0, QStringLiteral("카드취소 반품 전표 거절, 보관 ") + k.cmit.gsCmitNo.trimmed() + u' ' + gsCyText(k.cmit.gcCmitGum, 0));
    ForgetLostAsking();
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
    // The driver's number stays in the log; no database step failed (a chit that is gone): no cause of its own.
    const QString text = failure.number == 0 && failure.text.isEmpty() ? what + QStringLiteral("\r\n") + kept
                                                                        : gsFailureContent(what, kept, failure);
    MsgBox(text, vbCritical, QStringLiteral("저장오류"));
}

StandingCard gtStandingCardOfSlot(const PanCardSlot &slot, qint16 yymm)
{
    StandingCard c;
    c.cmit.gsCmitNo = slot.PcdCmitNo;
    c.cmit.gsCmitDate = slot.PcdCmitDate;
    c.cmit.gcCmitGum = slot.PcdCardGum;
    c.cmit.gsCmitCardNo = slot.PcdCardNo;
    c.cmit.gsCmitCardName = slot.PcdCDComName;
    c.cmit.gsCmitGaM = slot.PcdGaMyNo;
    c.cmit.giCmitHalbu = qint16(slot.PcdHalbu.trimmed().toInt());
    c.terminal = slot.PcdDanNo.trimmed();
    c.yymm = yymm;
    return c;
}

QList<PanMoneyRow> gtReceiptRowsOfItsOwn(const PanMoneyRow &money, bool multi, const PanCardRows &cards)
{
    QList<PanMoneyRow> rows;
    if (multi)
        for (int s = 0; s <= PanCardRows::LastDataSlot; ++s) {
            const PanCardSlot &c = cards[s];
            if (c.PcdMoney.isZero() || c.PcdCmitNo.trimmed().isEmpty()) continue;
            PanMoneyRow r = money;
            r.PmoHab = c.PcdMoney;
            r.PmoCmitNo = c.PcdCmitNo;
            r.PmoCmitDate = c.PcdCmitDate;
            rows << r;
        }
    if (rows.isEmpty()) rows << money;
    for (PanMoneyRow &r : rows) r.PmoChtNo = 0;
    return rows;
}

// ---------------------------------------------------------------- the sale's cash receipt, and what ends a sale

namespace {

QString receiptNamed(const PanMoneyRow &m)
{
    return QStringLiteral("현금영수증(승인번호 %1, %2원)").arg(m.PmoCmitNo.trimmed(), gsGumText(m.PmoHab, 0));
}

// A receipt the host took back for a sale that is gone (a pay-back not stored): the receipt it took back, where
// the journal named it, and the cancellation's own number.
QString tookBackNamed(const StandingResult &s)
{
    const StandingAsk::Request &r = *s.request;
    return (r.merchant.isEmpty() ? QString() : r.merchant + u' ')
         + QStringLiteral("현금영수증(승인번호 %1, %2원)은 카드사에서 거래취소되었습니다(취소 승인번호 %3). ")
               .arg(r.cancels, gsGumText(s.row.PmoHab.abs(), 0), s.row.PmoCmitNo.trimmed());
}
bool namesWhatItTookBack(const StandingResult &s)
{
    return s.request && !s.request->cancels.isEmpty() && s.row.PmoHab < Currency() && s.kind == StandingResult::SaleGone;
}

QString cardNamed(const StandingCard &c)
{
    return QStringLiteral("카드 승인(승인번호 %1, %2원)").arg(c.cmit.gsCmitNo.trimmed(), gsGumText(c.cmit.gcCmitGum, 0));
}

QList<PanMoneyRow> rowsOfItsOwn(const CardKept &k) { return gtReceiptRowsOfItsOwn(k.money, k.moneyMulti, k.cards); }

QList<StandingResult> receiptsOfItsOwn(const CardKept &k)
{
    QList<StandingResult> out;
    for (const PanMoneyRow &r : rowsOfItsOwn(k)) out << gtStandingReceipt(StandingResult::WithSale, k.moneyMulti, r);
    return out;
}

// The approvals a kept card result stands for at the card host: one per merchant slot the multi-merchant window
// approved, else the one approval; or the cancellation of a stored chit's card payment made for its pay-back.
// None for a manual slip, which the card host of this counter never held.
QList<StandingResult> cardsOfItsOwn(const CardKept &k)
{
    QList<StandingResult> out;
    if (!k.held || k.slip || !gbCardApproved(k.cmit)) return out;
    const bool cancellation = k.cmit.gcCmitGum < Currency();
    if (k.cmit.gcCmitGum.isZero() || (cancellation && !k.returns)) return out;
    const qint16 year = k.sale.chit.PctYear != 0 ? k.sale.chit.PctYear : giWorkYear;
    const qint16 month = k.sale.chit.PctMon != 0 ? k.sale.chit.PctMon : giWorkMon;
    if (cancellation) {
        StandingResult s;
        s.card = StandingCard{k.cmit, QString(), giYyMm(year, month), k.returns};
        return {s};
    }
    const auto add = [&](const StandingCard &c) {
        StandingResult s;
        s.multi = k.multi;
        s.card = c;
        out << s;
    };
    if (k.multi)
        for (int n = 0; n <= PanCardRows::LastDataSlot; ++n) {
            const PanCardSlot &slot = k.cards[n];
            if (slot.PcdCardGum <= Currency() || slot.PcdCmitNo.trimmed().isEmpty()) continue;
            add(gtStandingCardOfSlot(slot, giYyMm(year, month)));
        }
    if (out.isEmpty()) add(StandingCard{k.cmit, QString(), giYyMm(year, month), std::nullopt});
    return out;
}

// The merchants' slots a kept result was made with leave the card rows with it: left there, the next sale
// stored would carry approvals and receipts of a sale that is gone. A slot is the same by its approval,
// terminal and amounts; the store that failed may have numbered it since.
void forgetSlotsOf(const PanCardRows &kept)
{
    for (int k = 0; k <= PanCardRows::MaxSlot; ++k) {
        const PanCardSlot &a = kept[k];
        PanCardSlot &b = gtPanCard[k];
        if (a.hasAmount() && a.PcdCmitNo == b.PcdCmitNo && a.PcdCmitDate == b.PcdCmitDate && a.PcdDanNo == b.PcdDanNo
            && a.PcdCardGum == b.PcdCardGum && a.PcdMoney == b.PcdMoney)
            b = PanCardSlot();
    }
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
    UpdateStandingResults(receiptsOfItsOwn(k), {});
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

// A card approval taken back at the host by the card cancellation screen, as the settlement's F3 takes back a
// kept one: the cashier reads why, then the screen opens with the approval handed over and the customer's card
// read there. The card exchange's own records are as they were afterwards (the sale on the screen may carry
// one); the approval cancelled is never one of them. A merchant's approval of the multi-merchant window is
// approved under that merchant's terminal, which this screen does not name: not taken back here.
bool cardCancelledAtHost(const StandingResult &s, const QString &why)
{
    const StandingCard &c = *s.card;
    if (s.multi || !c.terminal.isEmpty() || !gtSettleSvc.ShowDisCard) return false;
    MsgBox(why + QStringLiteral("\r\n") + cardNamed(c)
               + QStringLiteral("이 판매 없이 카드사에 남지 않도록 승인을 취소합니다.\r\n고객의 카드를 읽히고 취소(F2)를 누르십시오. "
                                "카드가 없으면 Esc를 누르십시오."),
           vbExclamation, QStringLiteral("카드 승인취소"));
    // The screen closes itself: the keyboard goes back to where the cashier was.
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const CardCmitRec before = gtCardCmit;
    const qint16 okBefore = giCmitOk;
    const qint16 sss2 = gtPanList.PclSss2;
    const qint16 fromOiReturn = giCardFromOiReturn;
    gtCardCmit = c.cmit;
    gtCardCmit.gcCmitGum = -c.cmit.gcCmitGum;
    gtCardCmit.gsCmitCardNo.clear();
    giCmitOk = 0;
    giCardFromOiReturn = 0;
    try {
        gtSettleSvc.ShowDisCard();
    } catch (const std::exception &e) {
        // The screen's settings could not be read: nothing was sent.
        LogFailure(QStringLiteral("카드 승인취소"), DbFailure::fromException(e, QStringLiteral("cardCancelledAtHost")));
        giCmitOk = 0;
    }
    const bool done = giCmitOk == 1;
    WriteTextLog(0, QStringLiteral("판매없는 카드승인 취소 ") + (done ? QStringLiteral("완료 ") : QStringLiteral("못함 ")) + c.cmit.gsCmitDate.trimmed()
                        + u' ' + c.cmit.gsCmitNo.trimmed() + u' ' + gsCyText(c.cmit.gcCmitGum, 0));
    const bool same = gbCardApproved(before) && before.gsCmitNo.trimmed() == c.cmit.gsCmitNo.trimmed();
    gtCardCmit = same ? CardCmitRec() : before;
    giCmitOk = okBefore;
    gtPanList.PclSss2 = sss2;
    giCardFromOiReturn = fromOiReturn;
    if (window) window->activateWindow();
    if (focus) focus->setFocus();
    return done;
}

// Merchants' approvals of the multi-merchant card screen, approved under each merchant's terminal, taken back at
// the host by the multi-merchant cancellation window where this counter's network and sign pad let it cancel
// them: the cashier reads why, then the window opens with the approvals (those of one card together) and the
// customer's card is read there. For each approval, whether the host took it back.
bool multiCancellable()
{
    return gtSettleSvc.CancelMultiApprovals && giSetSignPad == 1 && (giSetVan == 1 || giSetVan == 9 || giSetVan == 10);
}

QList<bool> multiCancelledAtHost(const QList<StandingCard> &cards, const QString &why)
{
    QStringList named;
    QList<PanCardSlot> approvals;
    for (const StandingCard &c : cards) {
        named << cardNamed(c);
        PanCardSlot slot;
        slot.PcdCmitNo = c.cmit.gsCmitNo;
        slot.PcdCmitDate = c.cmit.gsCmitDate;
        slot.PcdCardGum = c.cmit.gcCmitGum;
        slot.PcdHabGum = c.cmit.gcCmitGum;
        slot.PcdCardNo = c.cmit.gsCmitCardNo;
        slot.PcdCDComName = c.cmit.gsCmitCardName;
        slot.PcdGaMyNo = c.cmit.gsCmitGaM;
        slot.PcdHalbu = (QStringLiteral("00") + QString::number(c.cmit.giCmitHalbu)).right(2);
        slot.PcdDanNo = c.terminal;
        approvals << slot;
    }
    MsgBox(why + QStringLiteral("\r\n") + named.join(QStringLiteral(", "))
               + QStringLiteral("이 판매 없이 카드사에 남지 않도록 가맹점별 승인을 취소합니다.\r\n고객의 카드를 읽히고 확인(F1)을 누르십시오. "
                                "카드가 없으면 Esc를 누르십시오."),
           vbExclamation, QStringLiteral("카드 승인취소"));
    // The window closes itself: the keyboard goes back to where the cashier was.
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const qint16 sss2 = gtPanList.PclSss2;
    QList<bool> done(cards.size(), false);
    try {
        const QList<bool> back = gtSettleSvc.CancelMultiApprovals(approvals);
        for (qsizetype i = 0; i < done.size() && i < back.size(); ++i) done[i] = back[i];
    } catch (const std::exception &e) {
        // The window's settings could not be read: what went out is in the card log.
        LogFailure(QStringLiteral("복수가맹점 카드 승인취소"), DbFailure::fromException(e, QStringLiteral("multiCancelledAtHost")));
    }
    for (qsizetype i = 0; i < cards.size(); ++i)
        WriteTextLog(0, QStringLiteral("판매없는 카드승인 취소 ") + (done[i] ? QStringLiteral("완료 ") : QStringLiteral("못함 "))
                            + cards[i].cmit.gsCmitDate.trimmed() + u' ' + cards[i].cmit.gsCmitNo.trimmed() + u' '
                            + gsCyText(cards[i].cmit.gcCmitGum, 0) + u' ' + cards[i].terminal);
    gtPanList.PclSss2 = sss2;
    if (window) window->activateWindow();
    if (focus) focus->setFocus();
    return done;
}

enum class Books { Hold, Lack, Unknown };

// The count a query returns on gAdoMain. Throws DbError.
Currency count(const SqlStatement &st)
{
    RsPtr rs;
    glOpenRs(gAdoMain, rs, st);
    const Currency n = rs && !rs->eof() ? gcVal(rs->field(0)) : Currency();
    CloseRs(rs);
    return n;
}

// Whether the books of the current connection already hold a row of the receipt (an issue or a cancellation of
// it, whatever chit it names) under its approval number, date and amount: its own cash-receipt row, or a
// merchant's card row of a multi-merchant sale, which carries that merchant's receipt.
Books booksOf(const PanMoneyRow &m, bool multi)
{
    if (!gAdoMain) return Books::Unknown;
    const qint16 yymm = giYyMm(m.PmoYear, m.PmoMon);
    const QVariantList key{m.PmoCmitNo.trimmed(), m.PmoCmitDate.trimmed(), QVariant::fromValue(m.PmoHab)};
    try {
        Currency held = count(SqlStatement(QStringLiteral("Select Count(*) From %1 Where PmoCmitNo=? And PmoCmitDate=? And PmoHab=?")
                                               .arg(gsMonTableName(QString(), QStringLiteral("PanMoney"), yymm)),
                                           key));
        if (multi && held.isZero())
            held = count(SqlStatement(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo=? And PcdCmitDate=? And PcdMoney=?")
                                          .arg(gsMonTableName(QString(), QStringLiteral("PanCard"), yymm)),
                                      key));
        return held.isZero() ? Books::Lack : Books::Hold;
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("현금영수증 기록 조회 ") + m.PmoCmitNo.trimmed(), DbFailure::fromError(e, QStringLiteral("booksOf")));
        return Books::Unknown;
    }
}

// A sale's header holding the approval: its number, date and amount, and its merchant where the approval names
// one (one read back from the card log names none).
SqlStatement chitHolding(const StandingCard &c)
{
    QString sql = QStringLiteral("Select Count(*) From %1 Where PctCmitNo=? And PctCmitDate=? And PctCard=?")
                      .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), c.yymm));
    QVariantList values{c.cmit.gsCmitNo.trimmed(), c.cmit.gsCmitDate.trimmed(), QVariant::fromValue(c.cmit.gcCmitGum)};
    if (!c.cmit.gsCmitGaM.trimmed().isEmpty()) {
        sql += QStringLiteral(" And PctGamyNo=?");
        values << c.cmit.gsCmitGaM.trimmed();
    }
    return SqlStatement(sql, values);
}

// Whether a stored sale of the current connection carries the approval under its merchant, number, date and
// amount: a merchant's card row of a multi-merchant sale (its terminal), else a sale's header (its merchant
// number). A cancellation: whether a stored refund carries it. Another merchant's, or another card's company's,
// approval of the same number and day is another approval.
Books booksOf(const StandingCard &c)
{
    if (!gAdoMain) return Books::Unknown;
    const bool slot = !c.terminal.isEmpty();
    try {
        const Currency held =
            slot ? count(SqlStatement(QStringLiteral("Select Count(*) From %1 Where PcdDanNo=? And PcdCmitNo=? And PcdCmitDate=? And PcdCardGum=?")
                                          .arg(gsMonTableName(QString(), QStringLiteral("PanCard"), c.yymm)),
                                      {c.terminal, c.cmit.gsCmitNo.trimmed(), c.cmit.gsCmitDate.trimmed(), QVariant::fromValue(c.cmit.gcCmitGum)}))
                 : count(chitHolding(c));
        return held.isZero() ? Books::Lack : Books::Hold;
    } catch (const DbError &e) {
        LogFailure(QStringLiteral("카드 승인 기록 조회 ") + c.cmit.gsCmitNo.trimmed(), DbFailure::fromError(e, QStringLiteral("booksOf")));
        return Books::Unknown;
    }
}

// Settles card approvals and receipts the host holds that no row records. One the books already hold is done.
// One kept with a sale a store whose outcome is not known may have put in the shop stays kept until the shop
// answers; so does a card approval whenever that may be so. A card approval whose sale is gone is cancelled at
// the host through the card cancellation screen, or the multi-merchant one (never when quiet: the cashier reads
// the card there); one not cancelled stays kept, to be asked about at the next login. A receipt whose sale is
// gone is cancelled at the host where the network can, else written as a row of its own (chit 0) so the shop
// can find and cancel it; one issued with no sale is written as its row. A row that cannot be written yet is
// kept until it can. The file follows; the lines returned tell the cashier each one's outcome (when quiet, only
// the rows written).
struct Told {
    QStringList lines;
    bool allCancelled = true;  // each one taken back at the host: nothing is left for the cashier to do
};

void keepCard(const StandingResult &kept, Told &out, QList<StandingResult> &still, bool cancellableHere)
{
    const StandingCard &c = *kept.card;
    still << kept;
    out.allCancelled = false;
    WriteTextLog(0, QStringLiteral("판매없는 카드승인 보관 ") + c.cmit.gsCmitDate.trimmed() + u' ' + c.cmit.gsCmitNo.trimmed() + u' '
                        + c.cmit.gcCmitGum.toString() + u' ' + gsMaskCardNo(c.cmit.gsCmitCardNo) + u' ' + c.terminal);
    out.lines << cardNamed(c) + QStringLiteral("은 판매 없이 카드사에 남아 있습니다. ")
                     + (cancellableHere ? QStringLiteral("승인내역은 이 단말기에 보관했다가 로그인할 때 다시 취소를 묻습니다.")
                                        : QStringLiteral("복수가맹점 승인은 카드사에 취소를 요청하십시오. 승인내역은 이 단말기에 보관했다가 로그인할 때 다시 알립니다."));
}

// A merchant's approval of the multi-merchant card screen, which only the multi-merchant cancellation takes back.
bool ofMerchant(const StandingResult &s) { return !s.card->terminal.isEmpty(); }

// A cancellation the host made for a pay-back never stored: the chit's refund is written with it (once: not when
// a stored refund carries it, nor while a store whose answer was lost may hold one), else it stays kept until it
// can be written. The cashier reads which, and the cash part to hand back with a refund written now.
void settleCancellation(const StandingResult &s, bool storeMayHoldThem, Told &out, QList<StandingResult> &still)
{
    const StandingCard &c = *s.card;
    const QString named = gsCardKeptText(c.cmit, QString()) + u' ';
    const QString refund = gsRefundNamed(*c.returns);
    const bool online = giOnLine == 1;
    const Books books = s.kind == StandingResult::WithSale || online ? booksOf(c) : Books::Unknown;
    StandingResult kept = s;
    kept.kind = StandingResult::SaleGone;
    const auto keep = [&](const QString &why) {
        still << kept;
        out.allCancelled = false;
        WriteTextLog(0, QStringLiteral("카드취소 반품 전표 보관 ") + c.returns->date8 + u'-' + QString::number(c.returns->chtNo) + u' '
                            + c.cmit.gsCmitNo.trimmed() + u' ' + gsCyText(c.cmit.gcCmitGum, 0));
        out.lines << named + why;
    };
    if (books == Books::Hold) {
        out.allCancelled = false;
        out.lines << named + refund + QStringLiteral("는 이 승인취소와 함께 이미 저장되어 있습니다.");
        return;
    }
    if (books == Books::Unknown && storeMayHoldThem) {
        keep(refund + QStringLiteral("가 저장되었는지 확인하지 못해 승인취소 내역을 이 단말기에 보관합니다. 매장 DB에 연결되어 로그인하면 확인하여 저장합니다."));
        return;
    }
    if (!online) {
        // The chit it pays back is the shop's: its refund is written where the shop can be read.
        keep(refund + QStringLiteral("는 매장 DB에 연결되어야 저장할 수 있어 승인취소 내역을 이 단말기에 보관합니다. 온라인으로 로그인할 때 저장합니다."));
        return;
    }
    const CardRefund r = StoreCardRefund(*c.returns, c.cmit);
    switch (r.kind) {
    case CardRefund::Stored:
        out.lines << named + refund + QStringLiteral("를 이 승인취소와 함께 저장했습니다(전표번호 %1).").arg(r.chtNo)
                         + (r.cash.isZero() ? QString()
                                            : QStringLiteral(" 현금 %1원은 고객에게 돌려주십시오.").arg(gsGumText(r.cash.abs(), 0)));
        return;
    case CardRefund::Returned:
        // Another pay-back returned the chit meanwhile: a second refund is never written.
        out.allCancelled = false;
        WriteTextLog(0, QStringLiteral("카드취소 반품 전표 저장안함, 이미 반품됨 ") + c.returns->date8 + u'-' + QString::number(c.returns->chtNo)
                            + u' ' + c.cmit.gsCmitNo.trimmed() + u' ' + gsCyText(c.cmit.gcCmitGum, 0));
        out.lines << named + (r.refusal.isEmpty() ? gsChitReturnedText(c.returns->date8, c.returns->chtNo) : r.refusal).section(QStringLiteral("\r\n"), 0, 0)
                         + QStringLiteral(" 이 승인취소는 그 반품과 따로 처리되었으니 관리자에게 알려 주십시오.");
        return;
    case CardRefund::Failed: break;
    }
    LogFailure(QStringLiteral("카드취소 반품 전표 저장 실패"), r.failure);
    keep(refund + QStringLiteral("를 저장하지 못해 승인취소 내역을 이 단말기에 보관합니다. 매장 DB에 연결되어 로그인할 때 다시 저장합니다."));
}

// A collection's card cancellation whose cancelling chit was not stored: done when a chit of the collection
// carries it; while the shop cannot be read, kept; otherwise told, for the partner's balance to be set right.
void settleCollectionCancel(const StandingResult &s, bool storeMayHoldThem, Told &out, QList<StandingResult> &still)
{
    const StandingCard &c = *s.card;
    out.allCancelled = false;
    Books books = Books::Unknown;
    if (giOnLine == 1 && gAdoMain) {
        try {
            RsPtr rs;
            glOpenRs(gAdoMain, rs,
                     SqlStatement(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctCmitNo=? And PctCard=?")
                                      .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), c.yymm)),
                                  {c.cancels.trimmed(), QVariant::fromValue(c.cmit.gcCmitGum)}));
            books = !rs->eof() && !gcVal(rs->field(0)).isZero() ? Books::Hold : Books::Lack;
            CloseRs(rs);
        } catch (const DbError &e) {
            LogFailure(QStringLiteral("외상 입금 카드취소 기록 조회 ") + c.cancels.trimmed(), DbFailure::fromError(e, QStringLiteral("settleCollectionCancel")));
        }
    }
    const QString named = QStringLiteral("외상 입금(%1, 승인번호 %2)의 ").arg(c.collection, c.cancels.trimmed()) + gsCardKeptText(c.cmit, QString());
    WriteTextLog(0, QStringLiteral("외상 입금 카드취소 보관분 ") + c.cancels.trimmed() + u' ' + c.cmit.gsCmitNo.trimmed() + u' '
                        + gsCyText(c.cmit.gcCmitGum, 0) + (books == Books::Hold   ? QStringLiteral(" 기록 있음")
                           : books == Books::Lack ? QStringLiteral(" 기록 없음")
                                                  : QStringLiteral(" 확인 못함")));
    if (books == Books::Hold) {
        out.lines << named + QStringLiteral(" 입금 취소 전표와 함께 이미 저장되어 있습니다.");
        return;
    }
    if (books == Books::Unknown && (storeMayHoldThem || giOnLine != 1)) {
        StandingResult kept = s;
        kept.kind = StandingResult::SaleGone;
        still << kept;
        out.lines << named + QStringLiteral(" 입금 취소 전표가 저장되었는지 확인하지 못해 이 단말기에 보관합니다. 매장 DB에 연결되어 로그인하면 확인합니다.");
        return;
    }
    out.lines << named + QStringLiteral(" 입금 취소 전표는 저장되지 않았습니다. 거래처의 미수에 이 금액이 반영되지 않았으니 관리자에게 알려 바로잡으십시오.");
}

// `multi` gathers the merchants' approvals still to be taken back, so that those of one card go to the host
// together (settleMulti).
void settleCard(const StandingResult &s, bool storeMayHoldThem, const QString &why, Told &out, QList<StandingResult> &still,
                QList<StandingResult> &multi)
{
    const StandingCard &c = *s.card;
    if (c.ofCollection()) return settleCollectionCancel(s, storeMayHoldThem, out, still);
    if (c.isCancellation()) return settleCancellation(s, storeMayHoldThem, out, still);
    QStringList &told = out.lines;
    const bool withSale = s.kind == StandingResult::WithSale;
    const bool online = giOnLine == 1;
    const Books books = withSale || online ? booksOf(c) : Books::Unknown;
    if (books == Books::Hold) {
        WriteTextLog(0, QStringLiteral("카드 승인 기록 있음 ") + c.cmit.gsCmitNo.trimmed() + u' ' + gsCyText(c.cmit.gcCmitGum, 0));
        told << cardNamed(c) + QStringLiteral("은 저장된 판매와 함께 이미 기록되어 있습니다.");
        out.allCancelled = false;
        return;
    }
    StandingResult kept = s;
    kept.kind = StandingResult::SaleGone;
    if (books == Books::Unknown && storeMayHoldThem) {
        // Never taken back now: the shop may hold it with its sale.
        still << kept;
        out.allCancelled = false;
        told << cardNamed(c) + QStringLiteral("이 판매와 함께 저장되었는지 확인하지 못해 이 단말기에 보관합니다. 매장 DB에 연결되어 로그인하면 확인합니다.");
        return;
    }
    if (ofMerchant(s) && multiCancellable()) {
        multi << kept;
        return;
    }
    if (cardCancelledAtHost(s, why)) {
        told << cardNamed(c) + QStringLiteral("을 취소했습니다.");
        return;
    }
    keepCard(kept, out, still, !s.multi && c.terminal.isEmpty());
}

// The merchants' approvals gathered by settleCard, those of one card (its masked number) taken back together:
// each the host cancels is done; one it refuses, or left with Esc, stays kept.
void settleMulti(const QList<StandingResult> &multi, const QString &why, Told &out, QList<StandingResult> &still)
{
    QList<StandingResult> left = multi;
    while (!left.isEmpty()) {
        const QString card = left.first().card->cmit.gsCmitCardNo;
        QList<StandingResult> group;
        QList<StandingCard> cards;
        for (qsizetype i = 0; i < left.size();) {
            if (left[i].card->cmit.gsCmitCardNo == card && group.size() < 5) {
                group << left[i];
                cards << *left[i].card;
                left.removeAt(i);
            } else {
                ++i;
            }
        }
        const QList<bool> done = multiCancelledAtHost(cards, why);
        for (qsizetype i = 0; i < group.size(); ++i) {
            if (done.value(i)) out.lines << cardNamed(cards[i]) + QStringLiteral("을 취소했습니다.");
            else keepCard(group[i], out, still, true);
        }
    }
}

Told settle(const QList<StandingResult> &list, bool storeMayHoldThem, bool quiet, const QString &why = QString())
{
    Told out;
    QStringList &told = out.lines;
    QList<StandingResult> handled;
    QList<StandingResult> still;
    QList<StandingResult> multi;
    const QString later = QStringLiteral("승인내역은 이 단말기에 보관했다가 매장 DB에 연결되면 기록합니다.");
    const QString noSale = QStringLiteral("은 판매 없이 승인된 채로 남아 있습니다. ");
    for (const StandingResult &s : list) {
        handled << s;
        if (s.isCard()) {
            // The cashier reads the card where its sale ends or at a login, never on the way of other work.
            if (quiet) still << s;
            else settleCard(s, storeMayHoldThem, why, out, still, multi);
            continue;
        }
        const PanMoneyRow &m = s.row;
        const bool withSale = s.kind == StandingResult::WithSale;
        const bool cancellation = m.PmoHab < Currency();
        // Offline the books at hand are the terminal's, which never send the shop a receipt of no sale.
        const bool online = giOnLine == 1;
        const Books books = withSale || online ? booksOf(m, s.multi) : Books::Unknown;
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
            still << gtStandingReceipt(StandingResult::SaleGone, s.multi, m);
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
        const bool ofNoSale = s.kind == StandingResult::OnItsOwn;
        if (failure.isEmpty() && namesWhatItTookBack(s)) {
            told << tookBackNamed(s) + QStringLiteral("반품 전표가 저장되지 않아 취소 내역만 따로 기록했으니 관리자에게 알려 주십시오.");
            continue;
        }
        if (failure.isEmpty()) {
            told << receiptNamed(m)
                        + (cancellation ? QStringLiteral("의 취소를 기록했습니다.")
                           : ofNoSale   ? QStringLiteral("의 승인내역을 기록했습니다.")
                                        : noSale + QStringLiteral("판매 없이 승인내역만 기록했으니 현금영수증 화면(7777)에서 취소하십시오."));
            continue;
        }
        StandingResult kept = gtStandingReceipt(ofNoSale ? StandingResult::OnItsOwn : StandingResult::SaleGone, s.multi, m);
        kept.request = s.request;
        still << kept;
        if (!quiet && namesWhatItTookBack(s))
            told << tookBackNamed(s) + later;
        else if (!quiet)
            told << receiptNamed(m)
                        + (cancellation ? QStringLiteral("의 취소는 카드사에 처리되었습니다. ")
                           : ofNoSale   ? QStringLiteral("은 발행되었습니다. ")
                                        : noSale)
                        + later;
    }
    settleMulti(multi, why, out, still);
    const bool written = UpdateStandingResults(handled, still);
    if (written && !quiet) ForgetLostAsking();
    if (!written && !still.isEmpty()) {
        // Never told as kept what the file did not take: the cashier notes it now, no login will.
        const QString notKept = gsStandingNotKeptText();
        for (QString &line : told)
            if (const qsizetype at = line.indexOf(QStringLiteral("이 단말기에 보관")); at >= 0) line = line.left(at) + notKept;
        out.allCancelled = false;
    }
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
    if (!KeepStandingWithSale(receiptsOfItsOwn(gtCardKept), false)) NoteHostAnswerNotKept();
}

void ForgetKeptResults()
{
    const CardKept k = gtCardKept;
    gtCardKept.clear();
    QList<StandingResult> done = cardsOfItsOwn(k);
    if (k.moneyHeld) done += receiptsOfItsOwn(k);
    UpdateStandingResults(done, {});
    ForgetLostAsking();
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
        GiveUpKeptResults(QStringLiteral("저장하지 못한 이전 판매가 화면에서 바뀌었습니다."));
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

void GiveUpKeptResults(const QString &why)
{
    if (!gtCardKept.held && !gtCardKept.moneyHeld) return;
    const CardKept kept = gtCardKept;
    QList<StandingResult> list = cardsOfItsOwn(kept);
    if (kept.moneyHeld) list += receiptsOfItsOwn(kept);
    // Nothing of either goes with the sale on the screen any more; the card exchange's record neither.
    if (kept.moneyHeld) forgetInMemory();
    gtCardKept.clear();
    if (kept.held && gbCardApproved(gtCardCmit) && gtCardCmit.gsCmitNo == kept.cmit.gsCmitNo) ClearCardCmit();
    if (kept.multi || kept.moneyMulti) forgetSlotsOf(kept.cards);
    Told told;
    if (kept.held && !kept.slip && kept.cmit.gcCmitGum < Currency() && !kept.returns) {
        // A cancellation the host made for a pay-back never stored: nothing here undoes it.
        told.allCancelled = false;
        told.lines << gsCardKeptText(kept.cmit, QStringLiteral("이 취소는 판매 없이 카드사에 처리되었으니 관리자에게 알려 주십시오."));
    } else if (kept.slip) {
        told.allCancelled = false;
        told.lines << gsCardKeptText(kept.cmit, QStringLiteral("이 승인은 판매 없이 남아 있으니 승인한 카드 단말기에서 취소하십시오."));
    }
    if (!told.lines.isEmpty())
        WriteTextLog(0, QStringLiteral("카드결과 보관 해제, 판매 없음 ") + kept.cmit.gsCmitNo.trimmed() + u' ' + gsCyText(kept.cmit.gcCmitGum, 0));
    const Told settled = settle(list, gbFailedStoreUnknown, false, why);
    told.lines += settled.lines;
    told.allCancelled = told.allCancelled && settled.allCancelled;
    const QString title = told.allCancelled ? (kept.held ? QStringLiteral("카드 승인취소") : QStringLiteral("현금영수증 취소"))
                                            : (kept.held ? QStringLiteral("카드확인요망") : QStringLiteral("확인요망"));
    MsgBox(why + QStringLiteral("\r\n") + told.lines.join(QStringLiteral("\r\n")), told.allCancelled ? vbInformation : vbExclamation, title);
}

void LeaveCardRefundToLogin(const QString &why)
{
    if (!gbCardRefundPending()) return;
    // A store whose answer was lost stays the login's to look for: the cancellation is told as such.
    GiveUpKeptResults(why);
    gbFailedStoreUnknown = false;
    gtFailedStoreSale.reset();
    glFailedStoreChitNo = 0;
    gbPayBackLeftToLogin = true;
}

StandingResult KeepCollectionCancellation(const QString &partner, const QString &cancels)
{
    StandingResult s;
    s.kind = StandingResult::WithSale;
    s.card = StandingCard{gtCardCmit, QString(), giYyMm(giWorkYear, giWorkMon), std::nullopt, partner, cancels.trimmed()};
    s.card->cmit.gcCmitGum = -gtCardCmit.gcCmitGum.abs();
    // Not written, the asking stays on disk as it was: the next login reads the host's answer in the card log.
    if (!KeepStandingWithSale({s}, true)) NoteHostAnswerNotKept();
    return s;
}

void EndCollectionCancellation(const StandingResult &kept, bool told)
{
    StandingResult gone = kept;
    gone.kind = StandingResult::SaleGone;
    UpdateStandingResults({kept}, told ? QList<StandingResult>() : QList<StandingResult>{gone});
}

void SettleStandingResults(bool atLogin)
{
    // A damaged file of kept results is told before anything read of it is settled.
    gtStandingResults();
    if (const QString damaged = TakeStandingFileNotice(); !damaged.isEmpty())
        MsgBox(damaged, vbExclamation, QStringLiteral("승인 보관 파일 손상"));
    // What an earlier run's windows left asking the host becomes what it stands for first.
    QStringList asked = atLogin ? ResolveHostAskings() : QStringList();
    // So are the multi-merchant cancellation window's requests, kept in the same file.
    if (atLogin) asked += SettleMultiCancelAsks();
    const auto tell = [&asked](QStringList lines, const QString &intro) {
        lines += asked;
        if (lines.isEmpty()) return;
        MsgBox((intro.isEmpty() ? QString() : intro + QStringLiteral("\r\n")) + lines.join(QStringLiteral("\r\n")), vbExclamation,
               QStringLiteral("확인요망"));
    };
    QList<StandingResult> list = gtStandingResults();
    // What a window asks the host now is that window's.
    list.removeIf([](const StandingResult &s) { return s.kind == StandingResult::Asking; });
    // What is kept with the sale on the screen is that sale's.
    if (gtCardKept.moneyHeld || gtCardKept.held || !atLogin)
        list.removeIf([](const StandingResult &s) { return s.kind == StandingResult::WithSale; });
    // A card approval is settled where the cashier can read the customer's card: at a login, or where its
    // sale ends.
    if (!atLogin) list.removeIf([](const StandingResult &s) { return s.isCard(); });
    if (list.isEmpty()) {
        tell({}, QString());
        return;
    }
    qsizetype cards = 0, cancellations = 0;
    for (const StandingResult &s : list) {
        cards += s.isCard() && !s.card->isCancellation() ? 1 : 0;
        cancellations += s.isCard() && s.card->isCancellation() ? 1 : 0;
    }
    const qsizetype receipts = list.size() - cards - cancellations;
    if (giOnLine != 1) {
        if (!atLogin) return;
        // The shop alone can tell whether a store whose answer was lost holds one: kept for it.
        QList<StandingResult> gone;
        for (StandingResult s : list)
            if (s.kind == StandingResult::WithSale) {
                s.kind = StandingResult::SaleGone;
                gone << s;
            }
        if (!gone.isEmpty()) UpdateStandingResults(gone, gone);
        QStringList lines;
        if (receipts > 0)
            lines << QStringLiteral("판매 없이 카드사에 남은 현금영수증 %1건을 이 단말기에 보관하고 있습니다.\r\n온라인으로 로그인하면 매장 DB에 기록합니다.")
                         .arg(receipts);
        if (cards > 0)
            lines << QStringLiteral("판매 없이 카드사에 남은 카드 승인 %1건을 이 단말기에 보관하고 있습니다.\r\n온라인으로 로그인하면 확인하여 취소합니다.")
                         .arg(cards);
        if (cancellations > 0) {
            lines << QStringLiteral("반품 전표 없이 카드사에 처리된 카드 승인취소 %1건을 이 단말기에 보관하고 있습니다.\r\n"
                                    "온라인으로 로그인하면 반품 전표를 저장합니다.")
                         .arg(cancellations);
            // Each named: the cashier can answer the customer, or the manager, before the shop is back.
            for (const StandingResult &s : list)
                if (s.isCard() && s.card->isCancellation())
                    lines << gsCardKeptText(s.card->cmit, gsRefundNamed(*s.card->returns) + QStringLiteral("는 아직 저장되지 않았습니다."));
        }
        tell(lines, QString());
        return;
    }
    // Read back at a login, a result kept with its sale outlived the program that kept it: that sale is gone,
    // unless a store whose answer was lost put it in the shop.
    const QString intro = cancellations > 0 && cards == 0 && receipts == 0
                              ? QStringLiteral("이 단말기에 보관해 둔 카드 승인취소가 있습니다.")
                          : cards + cancellations == 0 ? QStringLiteral("이 단말기에 보관해 둔 현금영수증이 있습니다.")
                          : receipts == 0 ? QStringLiteral("이 단말기에 보관해 둔 카드 승인이 있습니다.")
                                          : QStringLiteral("이 단말기에 보관해 둔 카드 승인과 현금영수증이 있습니다.");
    const QStringList told = settle(list, true, !atLogin, intro).lines;
    if (told.isEmpty()) {
        tell({}, QString());
        return;
    }
    tell(told, atLogin ? intro : QStringLiteral("보관해 둔 현금영수증 승인내역을 매장 DB에 기록했습니다."));
}
