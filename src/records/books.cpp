// The one door to the books: the gate, then the rows, in one transaction per database.
#include "records/books.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <exception>

#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/server_wait.h"
#include "foundation/session.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/books_readback.h"
#include "records/goods_customer_records.h"
#include "records/row_image.h"
#include "records/rows/chit_returns_rows.h"
#include "records/rows/customer_rows.h"
#include "records/rows/kept_chit_rows.h"
#include "records/rows/sale_rows.h"
#include "records/rows/sale_statements.h"
#include "records/sale_snapshot.h"
#include "records/sale_writer.h"
#include "records/store_transaction.h"
#include "schema/table_creation.h"

namespace {

const QString kTakeOverTitle = QStringLiteral("외상회수불가");
const QString kCorrectionTitle = QStringLiteral("수정기록");

QString date8Of(const QString &date)
{
    QString d;
    for (const QChar ch : date)
        if (ch.isDigit()) d += ch;
    return d;
}

// The chit's row written to itself: a second counter taking it over or paying it back waits for this store. The
// write travels with the read of the chit that follows it, and fails that read should it fail.
void lockChitRow(const QString &date8, qint32 chtNo)
{
    const QString suffix = gsChitMonthSuffix(date8);
    if (suffix.isEmpty() || giKnownTableExists(gAdoMain, QStringLiteral("PanChit") + suffix) == 0) return;
    if (!gAdoMain->executeLater(SqlStatement(QStringLiteral("Update PanChit%1 Set PctChtNo=PctChtNo Where PctDate=? And PctChtNo=?").arg(suffix),
                                             {date8, chtNo}),
                                1))
        throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}

// A chit leaving the books takes back what it moved its customer by (his purchases and points, now and in all),
// as far as he still holds it (a free return since may have taken part of it); the rest is left in `taken` for the
// chit standing in its place.
void takeBackCustomerMoves(const Currency &cst, const PanListRow &l, BooksTakenOver &taken)
{
    if (cst.isZero() || (l.PclGum01.isZero() && l.PclGum02.isZero())) return;
    const CustomerMove back = gtMoveCustomerHeld(gAdoMain, cst, {-l.PclGum01, -l.PclGum02}, false);
    taken.keptPurchases = l.PclGum01 + back.purchases;
    taken.keptPoints = l.PclGum02 + back.points;
}

// Reads, checks and deletes the credit chit taken over; the sale images are put back as they were.
BooksOutcome takeOver(const BooksTakeOver &t, std::optional<BooksTakenOver> &taken)
{
    BooksOutcome out;
    const QString date8 = date8Of(t.date);
    lockChitRow(date8, t.chtNo);
    if (const QString refusal = gsBooksTakeOverRefusal(t.date, t.chtNo); !refusal.isEmpty()) {
        out.kind = BooksOutcome::Refused;
        out.refusal = {refusal, kTakeOverTitle, QString()};
        return out;
    }
    const PanChitRow savedChit = gtPanChit;
    const PanGodsRows savedGods = gtPanGods;
    const PanListRow savedList = gtPanList;
    const auto restore = qScopeGuard([&] {
        gtPanChit = savedChit;
        gtPanGods = savedGods;
        gtPanList = savedList;
    });
    const KeptChitRead read = ReadKeptChit(t.date, t.chtNo, t.psnKey, t.posNo);
    if (!read.found) {
        out.kind = BooksOutcome::Refused;
        out.takeOverMissing = true;
        return out;
    }
    BooksTakenOver found;
    found.chit = gtPanChit;
    found.gods = gtPanGods;
    found.list = gtPanList;
    found.listRead = read.listRead;
    if (read.listRead && t.ledger) {
        // Only the ledger entry is lost with it; the payment goes on.
        try {
            WriteCstWnjgPayIn(gtPanChit, gtPanList);
        } catch (const DbError &) {
            found.ledgerLost = true;
        }
    }
    if (!gbDeleteKeptChit(t.date, t.chtNo, t.psnKey, t.posNo)) {
        out.kind = BooksOutcome::Refused;
        out.takeOverMissing = true;
        return out;
    }
    if (read.listRead) takeBackCustomerMoves(found.chit.PctCstKey, found.list, found);
    taken = found;
    out.kind = BooksOutcome::Stored;
    return out;
}

const QString kBooksTitle = QStringLiteral("저장불가");

// The customer the change writes his figures for, as the images hold them once its own figures are worked out:
// the writer moves the shop's customer row only where the shop keeps the customers.
struct CustomerMoves {
    Currency key;
    bool purchasesTaken = false, pointsTaken = false;
};
CustomerMoves customerMovesOfImages()
{
    CustomerMoves m;
    const CstCodeRow &c = gtCstCode;
    if (c.CcdKey.isZero() || giTsState != 0 || (c.CcdKemra == c.stored.CcdKemra && c.CcdJumsu == c.stored.CcdJumsu)) return m;
    m.key = c.CcdKey;
    m.purchasesTaken = c.CcdKemra < c.stored.CcdKemra;
    m.pointsTaken = c.CcdJumsu < c.stored.CcdJumsu;
    return m;
}

// A take-over took back from the credit chit's customer what the chit gave him: judged with the sale's own moves
// when the sale is his (one customer is read back; another's take-back is held to what he holds as it is taken).
void addTakeOverMoves(const BooksTakenOver &t, CustomerMoves &m)
{
    const Currency cst = t.chit.PctCstKey;
    if (!t.listRead || cst.isZero() || cst != gtPanChit.PctCstKey || (!m.key.isZero() && m.key != cst)) return;
    const bool purchases = t.list.PclGum01 - t.keptPurchases > Currency(), points = t.list.PclGum02 - t.keptPoints > Currency();
    if (!purchases && !points) return;
    m.key = cst;
    m.purchasesTaken = m.purchasesTaken || purchases;
    m.pointsTaken = m.pointsTaken || points;
}

// The books' rules on what the change wrote, read back inside its transaction. Throws DbError.
MoneyRefusal booksRefusal(const BooksChange &c, const CustomerMoves &moves)
{
    BooksTouched t;
    t.chit = ReturnedChit{gsDate8(gtPanChit.PctYear, gtPanChit.PctMon, gtPanChit.PctDay), gtPanChit.PctChtNo};
    // A pay-back is tied to its chit in the books by the return it records.
    t.paidBack = c.returns;
    t.takeOver = c.takesOver.has_value();
    t.customer = moves.key;
    t.purchasesTaken = moves.purchasesTaken;
    t.pointsTaken = moves.pointsTaken;
    if (c.collection) {
        t.partner = c.collection->trsKey;
        t.collection = true;
        t.partnerRaised = c.collection->total() < Currency();
    }
    t.terminalCopies = giOnLine != 1;
    const QStringList texts = gsBooksBreakTexts(gtBooksBreaksOfImages(t));
    if (texts.isEmpty()) return {};
    WriteTextLog(0, QStringLiteral("장부 규칙 위반으로 저장 안 함: ") + texts.join(u' ').simplified());
    // The first two say what and why; the rest are the same change seen from another side.
    return {texts.mid(0, 2).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n장부에 맞지 않아 아무것도 저장하지 않았습니다."), kBooksTitle, QString()};
}

// Set while a change's `then` runs: the door called from it writes inside that change's transaction.
bool gbChangeOpen = false;
// The returns such a call recorded, copied to the terminal once the change is committed.
QList<ReturnedChit> gtJoinedReturns;

} // namespace

QString gsBooksTakeOverRefusal(const QString &date, qint32 chtNo)
{
    const QString date8 = date8Of(date);
    const ChitReturns read = ReadChitReturns(gAdoMain, date8, chtNo);
    if (!read.figures) return QString();
    const Currency hab = read.figures->hab;
    const Currency credit = read.figures->credit;
    const QString chit = QStringLiteral("이 외상전표(%1.%2.%3, %4)").arg(date8.left(4), date8.mid(4, 2), date8.mid(6, 2)).arg(chtNo);
    // A refund chit holds credit paid back: taken over, its pay-back would be paid out in cash again.
    if (hab <= Currency() || credit <= Currency())
        return chit + QStringLiteral("는 반품(마이너스) 전표입니다.\r\n반품 전표는 외상회수로 계산할 수 없습니다.");
    // Returned in whole or in part: what is left of it is no longer the chit as it was sold.
    if (read.any())
        return chit + QStringLiteral("는 반품된 전표입니다.\r\n반품된 전표는 외상회수로 계산할 수 없습니다.");
    return QString();
}

QString gsBooksCorrectionRefusal()
{
    // The corrected sale is a sale: the earlier chit is paid back whole after it, so a line below zero would pay
    // out beside that pay-back what the sale never took.
    bool below = gtPanChit.PctHab < Currency();
    for (int i = 1; i <= PanGodsRows::MaxLine && !below; ++i) {
        const PanGodsLine &g = gtPanGods[i];
        if (g.inUse() && (g.PcgSu < Currency() || g.PcgDanga < Currency() || g.PcgGum < Currency())) below = true;
    }
    if (!below) return QString();
    return QStringLiteral("수정기록 중에는 마이너스 단가나 금액의 상품을 계산할 수 없습니다.\r\n"
                          "이전 전표는 수정한 판매를 계산한 뒤 전체가 반품됩니다. 마이너스 상품을 지우고 다시 계산하십시오.");
}

namespace {

// The lock wait of the change's first try on a server, in ms (0: the session's own): a wait past it is told.
int g_firstLockWaitMs = 0;

BooksOutcome writeChange(const BooksChange &c)
{
    BooksOutcome out;
    const bool joined = gbChangeOpen;
    std::optional<StoreTransaction> trans;
    auto refuse = [&](const MoneyRefusal &r) {
        out.kind = BooksOutcome::Refused;
        out.refusal = r;
    };
    auto failWith = [&](const QString &errorText) {
        out.kind = BooksOutcome::Failed;
        out.failure = DbFailure::fromErrorText(errorText);
    };
    std::optional<HeldChitReturns> correctedRead;
    try {
        if (!joined) {
            if (c.returns || c.corrects || c.takesOver || c.then) EnsureChitReturns();
            trans.emplace(BooksCopyKind::Money, gAdoMain, gAdoPos, c.restoreImages);
            if (g_firstLockWaitMs > 0 && !gAdoMain->setTransactionLockWait(std::exchange(g_firstLockWaitMs, 0)))
                throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        }
        // First in the transaction, so that the chit and the partner are locked before anything is read.
        ChitReturns gateRead;
        if (const MoneyRefusal gate = gtMoneyGateRefusal(c.ask, true, &gateRead); gate.refused()) {
            refuse(gate);
            return out;
        }
        if (!c.collectsFrom.isZero()
            && !gAdoMain->execute(SqlStatement(QStringLiteral("Update TrsCode Set TcdKey=TcdKey Where TcdKey=?"), {QVariant::fromValue(c.collectsFrom)})))
            throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (c.collection) {
            if (const MoneyRefusal r = gtCollectionRefusal(*c.collection, true); r.refused()) {
                refuse(r);
                return out;
            }
        }
        if (c.corrects) {
            // The new sale and the earlier chit's pay-back are one change: the sale only while that chit can
            // still be paid back whole.
            if (const QString r = gsBooksCorrectionRefusal(); !r.isEmpty()) {
                refuse({r, kCorrectionTitle, QString()});
                return out;
            }
            lockChitRow(c.corrects->date8, c.corrects->chtNo);
            ChitReturns read;
            if (const QString r = gsChitReturnRefusal(c.corrects->date8, c.corrects->chtNo, &read); !r.isEmpty()) {
                refuse({r, ksChitReturnTitle, QString()});
                return out;
            }
            // The chit stays locked to the end of the change: its pay-back, joined to it, reads what was read here.
            correctedRead.emplace(gAdoMain, *c.corrects, read);
        }
        if (c.takesOver) {
            const BooksOutcome t = takeOver(*c.takesOver, out.takenOver);
            if (t.kind != BooksOutcome::Stored) {
                out.kind = t.kind;
                out.refusal = t.refusal;
                out.takeOverMissing = t.takeOverMissing;
                return out;
            }
        }
        if (c.beforeRows) {
            if (const QString r = c.beforeRows(out.takenOver ? &*out.takenOver : nullptr); !r.isEmpty()) {
                refuse({r, QString(), QString()});
                return out;
            }
        }
        CustomerMoves moves = customerMovesOfImages();
        if (out.takenOver) addTakeOverMoves(*out.takenOver, moves);
        if (const QString err = gsPanChitInsert(1, c.kind); !err.isEmpty()) {
            failWith(err);
            return out;
        }
        if (const QString err = gsPanChitTInsert(1); !err.isEmpty()) {
            failWith(err);
            return out;
        }
        if (c.returns) {
            const ReturnedChit refund{gsDate8(gtPanChit.PctYear, gtPanChit.PctMon, gtPanChit.PctDay), gtPanChit.PctChtNo};
            const Currency paidBack = gtPanChit.PctHab < Currency() ? -gtPanChit.PctHab : Currency();
            const QList<ReturnedGoods> goods = GoodsPaidBackOf(gtPanGods);
            // The gate read the chit's returns with the chit locked, in this transaction: read again only when it
            // asked about another chit.
            const bool sameChit = c.ask.refund && c.ask.refund->org.date8 == c.returns->date8 && c.ask.refund->org.chtNo == c.returns->chtNo;
            const ChitReturns *read = sameChit ? &gateRead : nullptr;
            const QString returned = c.goodsOnly ? gsRecordGoodsReturn(*c.returns, refund, gtPanChit.PctPosNo, paidBack, goods, read)
                                                 : gsRecordChitReturn(*c.returns, refund, gtPanChit.PctPosNo, paidBack, goods, read);
            if (!returned.isEmpty()) {
                refuse({returned, ksChitReturnTitle, QString()});
                return out;
            }
        }
        if (c.receipt) {
            PanMoneyRow &m = gtPanMoney;
            m.PmoChtNo = gtPanChit.PctChtNo;
            // A receipt keeps the amount its screen had approved: that is what the host holds.
            if (!c.receiptOwnAmount && m.PmoCmitNo.isEmpty()) m.PmoHab = gtPanChit.PctHab;
            m.PmoTax = gtPanChit.PctTax;
            m.PmoGum = gtPanChit.PctGum;
            m.PmoBuga = gtPanChit.PctBuga;
            m.PmoNtx = gtPanChit.PctNtx;
            if (!m.PmoCmitNo.isEmpty() && !m.PmoCmitDate.isEmpty()
                && !gAdoMain->execute(gsPanMoneyInsSql(giYyMm(giWorkYear, giWorkMon))))
                throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        }
        // Before anything commits, the books as the change leaves them: a break rolls the whole change back.
        if (const MoneyRefusal r = booksRefusal(c, moves); r.refused()) {
            refuse(r);
            out.booksRules = true;
            return out;
        }
        const qint32 chtNo = gtPanChit.PctChtNo;
        if (joined) {
            // Written; the change this call joined commits it, or rolls it back with its own rows.
            if (c.returns) gtJoinedReturns << *c.returns;
            out.kind = BooksOutcome::Stored;
            out.chtNo = chtNo;
            return out;
        }
        if (c.then) {
            gtJoinedReturns.clear();
            gbChangeOpen = true;
            const auto closed = qScopeGuard([] { gbChangeOpen = false; });
            const BooksOutcome next = c.then();
            if (!next.stored()) {
                out.kind = next.kind;
                out.refusal = next.refusal;
                out.booksRules = next.booksRules;
                out.failure = next.failure;
                out.takeOverMissing = next.takeOverMissing;
                return out;
            }
        }
        // Held for a repeated save only when the images are this change's own.
        const bool hold = c.holdShopStored && !c.then;
        out.commitSent = true;
        out.chtNo = chtNo;
        trans->commitShop();
        out.kind = BooksOutcome::Stored;
        if (hold) HoldShopStoredSale(false);
        try {
            trans->commitTerminal();
            if (hold && gtShopStoredSale) gtShopStoredSale->terminalStored = true;
        } catch (const TerminalCommitFailed &e) {
            out.terminalError = QStringLiteral("[CommitTrans:%1:%2]").arg(e.number).arg(e.text);
        }
    } catch (const DbError &e) {
        if (out.kind != BooksOutcome::Stored) {
            out.kind = BooksOutcome::Failed;
            out.failure = DbFailure::fromError(e, QStringLiteral("store"));
        }
    } catch (const std::exception &e) {
        if (out.kind != BooksOutcome::Stored) {
            out.kind = BooksOutcome::Failed;
            out.failure = DbFailure{QStringLiteral("store"), 0, QString::fromUtf8(e.what()), QString()};
        }
    }
    correctedRead.reset();
    if (joined) return out;
    trans.reset();
    if (out.stored() && giOnLine == 1) {
        if (c.returns) CopyShopReturnsOf(giSetPosNo, *c.returns);
        if (c.then)
            for (const ReturnedChit &r : gtJoinedReturns) CopyShopReturnsOf(giSetPosNo, r);
    }
    return out;
}

// Held up on a lock before anything was committed: nothing of the change is in the books, and writing it again may
// go through once the lock goes.
bool heldUp(const BooksOutcome &out)
{
    return out.kind == BooksOutcome::Failed && !out.commitSent && out.failure
           && SqlDialect::failureKind(out.failure->number, out.failure->text) == SqlDialect::FailureKind::Locked;
}

} // namespace

BooksOutcome gtBooksWrite(const BooksChange &c)
{
    // Only a server keeps locks whose holder's link is gone, and only one that ends idle transactions lets them go.
    if (gbChangeOpen || !gAdoMain || !SqlDialect::locksOutliveLinks(gAdoMain->backend()) || gtDbWaits.heldUpMs() <= 0)
        return writeChange(c);
    std::optional<SaleSnapshot> images;
    if (!c.restoreImages) images = SaleSnapshot::take();
    QElapsedTimer waited;
    waited.start();
    // A second's wait first: held up past it, the cashier reads what the counter waits for while it goes on.
    std::optional<ShopWaitNotice> told;
    g_firstLockWaitMs = std::min(1000, gtDbWaits.lockMs);
    const auto noBriefWait = qScopeGuard([] { g_firstLockWaitMs = 0; });
    for (;;) {
        BooksOutcome out = writeChange(c);
        if (!heldUp(out)) return out;
        if (!told) told.emplace(true, ShopWaitNotice::lockText());
        if (waited.elapsed() >= gtDbWaits.heldUpMs()) {
            LogFailure(QStringLiteral("매장 DB 잠금으로 %1초 기다린 뒤 저장 안 함").arg(waited.elapsed() / 1000), *out.failure);
            if (gfnBooksHeldUp) gfnBooksHeldUp();
            return out;
        }
        // Written again on the program's connection, opened anew where its link was lost meanwhile.
        if (!gAdoMain->answersAgain()) return out;
        if (images) images->restore();
        if (c.beforeAgain) c.beforeAgain();
    }
}
