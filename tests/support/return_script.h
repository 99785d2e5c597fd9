#pragma once
// Taking a stored sale back as the end-to-end tests play it on the single-merchant counter: the card screens
// once they have the keys, the correction frame (Del, the chit's number, 거래취소, 확인) and the pay-back's
// settlement.
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "cashier_script.h"
#include "foundation/database.h"
#include "multi_merchant_fixture.h"
#include "records/rows/books_door.h"
#include "records/chit_returns.h"

namespace ret {

// On the approval screen (F1) or the cancellation screen (F2) once it has the keys: the amount it was handed
// (not checked when empty), the card typed and the screen's key.
inline void addCardOnScreen(Cashier &c, const QString &card, const QString &amount = QString(), bool cancel = false)
{
    const char *window = cancel ? "frmDisCard" : "frmCardChk";
    c.add(QString::fromLatin1(window) + QStringLiteral(": ") + card, [&c, card, amount, cancel, window] {
        if (!mm::typingIn(window, "txtiCard")) return false;
        const QString handed = mm::box("txtiGum")->text();
        c.check(amount.isEmpty() || handed == amount, QStringLiteral("amount ") + handed);
        // A cancellation names the approval it takes back.
        c.check(!cancel || !mm::box("txtiNo")->text().isEmpty(), QStringLiteral("no approval number handed over"));
        Cashier::type(card);
        Cashier::post(cancel ? Qt::Key_F2 : Qt::Key_F1);
        return true;
    });
}
inline void addCardApproval(Cashier &c, const QString &card) { addCardOnScreen(c, card); }

// Del on the sales screen, the chit's number typed in the correction frame and Enter: the frame shows
// the recalled chit with "거래취소(F2)" chosen. `recalled` runs then (it decides whether to confirm).
inline void addCorrectionFrame(Cashier &c, const std::function<qint32()> &chitNo, const std::function<void()> &recalled)
{
    c.add(QStringLiteral("Del"), [] {
        if (!Cashier::salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
        return true;
    });
    c.add(QStringLiteral("chit number in the correction frame"), [chitNo, recalled] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->txtChtNoX) return false;
        Cashier::type(QString::number(chitNo()));
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        recalled();
        return true;
    });
}

// 확인 with "거래취소(F2)": the chit is paid back at once.
inline void addConfirmCancellation(Cashier &c)
{
    c.add(QStringLiteral("확인"), [&c] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->cmdSave) return false;
        c.check(m->ChtWrite1Opt->isChecked(), QStringLiteral("거래취소 not chosen"));
        Cashier::post(Qt::Key_Space);
        return true;
    });
}

// The pay-back's settlement in front: its own card screen, opened by itself, or its save button.
inline void addPayBackByCard(Cashier &c, const QString &card, const QString &amount) { addCardOnScreen(c, card, amount, true); }
inline void addPayBackByCash(Cashier &c)
{
    c.add(QStringLiteral("pay-back: saved"), [] {
        if (!Cashier::activeModalIs("frmCash")) return false;
        auto *save = Cashier::child<QPushButton>("cmdSave");
        if (Cashier::focus() != save) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// F12 and 8888 on the sales screen, then typed() in the chit box and Enter: return mode recalls that chit.
// `entered` runs after the Enter (it may check a refusal and leave the box with Esc).
inline void addReturnModeRecall(Cashier &c, const std::function<QString()> &typed, const std::function<void()> &entered = {})
{
    c.add(QStringLiteral("F12, 8888"), [] {
        if (!Cashier::salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        Cashier::ringUp({"8888"});
        return true;
    });
    c.add(QStringLiteral("the chit in the 8888 box"), [typed, entered] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->txtChtNo) return false;
        Cashier::type(typed());
        QTest::keyClick(m->txtChtNo, Qt::Key_Return);
        if (entered) entered();
        return true;
    });
}

// 6000 on the sales screen, then typed() in the approval box and Enter: the card sale of that approval is recalled.
inline void addApprovalRecall(Cashier &c, const std::function<QString()> &typed)
{
    c.add(QStringLiteral("6000"), [] {
        if (!Cashier::salesScreenReady()) return false;
        Cashier::ringUp({"6000"});
        return true;
    });
    c.add(QStringLiteral("the approval number"), [typed] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->txtCommitNo) return false;
        Cashier::type(typed());
        QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
        return true;
    });
}

// Another counter's return recorded in the shop (gAdoMain) as its store recorded it there: `record` writes the
// returns' rows in one transaction, laid through the books' door as rows another database holds (a restore).
// Empty when recorded; else the words why not, nothing written.
inline QString returnedAtOtherCounter(const std::function<QString()> &record)
{
    EnsureChitReturns(gAdoMain);
    if (!gAdoMain->beginTrans()) return QStringLiteral("no transaction");
    QString refused;
    try {
        const BooksCopy restore(BooksCopyKind::Restore, {gAdoMain});
        refused = record();
    } catch (const DbError &e) {
        refused = QString::fromUtf8(e.what());
    }
    if (!refused.isEmpty()) {
        gAdoMain->rollbackTrans();
        return refused;
    }
    return gAdoMain->commitTrans() ? QString() : QStringLiteral("not committed");
}

} // namespace ret
