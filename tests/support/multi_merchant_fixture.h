#pragma once
// The multi-merchant shop as the end-to-end tests drive it: the counter prepared, the windows' boxes and
// captions read, the steps every multi-merchant sale starts with, and the shop database read back.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "cashier_script.h"
#include "test_support.h"

// In initTestCase: the sample counter (as VK_PREPARE_SAMPLE_COUNTER), both databases made multi-merchant.
#define VK_PREPARE_MULTI_MERCHANT_COUNTER(home, port) \
    do {                                              \
        VK_PREPARE_SAMPLE_COUNTER(home, port);        \
        makeMultiMerchantShop();                      \
    } while (0)

namespace mm {

// A text box of the window in front (null when it has none of that name).
inline QLineEdit *box(const char *name) { return Cashier::child<QLineEdit>(name); }
// A caption of the window in front, "(none)" when it has none of that name.
inline QString label(const char *name)
{
    auto *l = Cashier::child<QLabel>(name);
    return l ? l->text() : QStringLiteral("(none)");
}
// The window `window` in front with the keyboard in its box `boxName`.
inline bool typingIn(const char *window, const char *boxName)
{
    return Cashier::activeModalIs(window) && Cashier::focus() == box(boxName);
}
// Every message shown so far.
inline QStringList texts(const vktest::MsgBoxCapture &boxes)
{
    QStringList t;
    for (const auto &b : boxes.boxes) t << b.text;
    return t;
}

// A key in the multi-merchant settlement window once its cash box has the keyboard.
inline void addMultiCashKey(Cashier &c, const QString &name, Qt::Key key)
{
    c.add(name, [key] {
        if (!typingIn("frmMultiCash", "txtPayGum")) return false;
        Cashier::post(key);
        return true;
    });
}
// Both merchants' goods rung up and paid all by card with the swiped text.
inline void addMultiCardSale(Cashier &c, const QString &swiped)
{
    c.addTwoGoodsToSettlement();
    addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
    c.add(QStringLiteral("card swiped"), [swiped] {
        if (!typingIn("frmCardMulti", "txtiCard")) return false;
        Cashier::type(swiped);
        Cashier::post(Qt::Key_F1);
        return true;
    });
}
// M in the multi-merchant settlement, the number typed and F1 in the cash-receipt window.
inline void addReceiptByM(Cashier &c)
{
    addMultiCashKey(c, QStringLiteral("multi-merchant settlement: M"), Qt::Key_M);
    c.add(QStringLiteral("the number typed, F1"), [] {
        if (!typingIn("frmMultiMon", "txtiCard")) return false;
        Cashier::type(QStringLiteral("01012345678"));
        Cashier::post(Qt::Key_F1);
        return true;
    });
}
// Paid in cash in the multi-merchant settlement: Enter in the cash box, Enter on the save button.
inline void addPaidInCash(Cashier &c)
{
    c.add(QStringLiteral("Enter in the cash box"), [] {
        if (!typingIn("frmMultiCash", "txtPayGum")) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("Enter on the save button"), [] {
        auto *save = Cashier::child<QPushButton>("cmdSave");
        if (!Cashier::activeModalIs("frmMultiCash") || !save || Cashier::focus() != save) return false;
        Cashier::post(Qt::Key_Return);
        return true;
    });
}
// F11 on the sales screen (or its code 6000 typed in the grid) and the sale of `card` listed in the
// multi-merchant card cancellation, one row; `listed` runs then.
inline void addCancelListing(Cashier &c, const QString &card, const std::function<void()> &listed = {}, bool by6000 = false)
{
    c.add(by6000 ? QStringLiteral("6000") : QStringLiteral("F11"), [by6000] {
        if (!Cashier::salesScreenReady()) return false;
        if (by6000) Cashier::type(QStringLiteral("6000"));
        Cashier::post(by6000 ? Qt::Key_Return : Qt::Key_F11);
        return true;
    });
    c.add(QStringLiteral("listed ") + card, [&c, card, listed] {
        if (!typingIn("frmCardMultiCancel", "txtCard")) return false;
        Cashier::type(card);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::child<SpreadGrid>("vaSpread1")->MaxRows() == 1, QStringLiteral("rows"));
        if (listed) listed();
        return true;
    });
}

// This month's table of `base`.
inline QString monTable(const char *base) { return gsMonTableName(QString(), QString::fromLatin1(base), thisMonth()); }
// One value of the first row of a query on the shop database.
inline QString firstValue(const QString &sql)
{
    RsPtr rs;
    QString v;
    if (glOpenRs(gAdoMain, rs, SqlStatement(sql)) > 0) v = gsVal(rs->field(0));
    CloseRs(rs);
    return v;
}
inline qint64 firstNumber(const QString &sql) { return gcVal(firstValue(sql)).wholeTrunc(); }

} // namespace mm
