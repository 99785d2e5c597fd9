#pragma once
// An approval the host holds with no stored sale, as the cashier meets it: the card cancellation screen or the
// multi-merchant cancellation window opening by itself (as its sale ends, or at a login), the customer's card
// read there or not at hand; and the sample shop made multi-merchant for a test while it lives.
#include <QString>
#include <QTest>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "cards/card_lib_choice.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace kept {

// Every message shown so far, each as its title, a colon and its text.
inline QString allTexts(const vktest::MsgBoxCapture &boxes) { return boxes.shown().join(u'|'); }

// `window` opened by itself for an approval the host holds: what the cashier was told until then is kept in
// `told`, and `boxes` starts empty again for what follows.
inline void addToldAsItOpens(Cashier &c, const QString &name, const char *window, vktest::MsgBoxCapture &boxes, QString &told)
{
    c.add(name, [window, &boxes, &told] {
        if (!Cashier::modalIs(window)) return false;
        told = allTexts(boxes);
        boxes.boxes.clear();
        return true;
    });
}

// A login that tells the cashier something on its way to the sales screen, which is then closed: what it told
// is kept in `told`.
inline void addToldAtLogin(Cashier &c, vktest::MsgBoxCapture &boxes, QString &told)
{
    c.addLogin();
    c.add(QStringLiteral("told at the login"), [&boxes, &told] {
        if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
        told = allTexts(boxes);
        frmMain::instance()->close();
        return true;
    });
}

// The cancellation screen opened by itself for the approval: the customer's card read and F2, or, the card not
// at hand, Esc.
inline void addCancellationScreen(Cashier &c, const QString &card, bool cardAtHand)
{
    if (cardAtHand) {
        ret::addCardOnScreen(c, card, QString(), true);
        return;
    }
    c.add(QStringLiteral("frmDisCard: Esc"), [] {
        if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
        Cashier::post(Qt::Key_Escape);
        return true;
    });
}

// The multi-merchant cancellation window opened by itself for the approvals whose sale is gone: the customer's
// card read and F1, or Esc; "refused": the host refuses the second merchant's cancellation, then Esc.
inline void addMultiCancelWindow(Cashier &c, const QString &card, const QString &how)
{
    c.add(QStringLiteral("frmCardMultiCancel: ") + how, [card, how] {
        if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
        if (how == QLatin1String("esc")) {
            Cashier::post(Qt::Key_Escape);
            return true;
        }
        if (how == QLatin1String("refused")) {
            using A = CardLibSimulator::Answer;
            for (A a : {A::Approve, A::Decline}) gpCardLibSimulator()->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래 거절")});
        }
        Cashier::type(card);
        Cashier::post(Qt::Key_F1);
        return true;
    });
    if (how != QLatin1String("refused")) return;
    c.add(QStringLiteral("the second merchant refused: Esc"), [] {
        if (!Cashier::activeModalIs("frmCardMultiCancel") || mm::label("lblGabu1") != QStringLiteral("Err")) return false;
        gpCardLibSimulator()->unscriptHost();
        Cashier::post(Qt::Key_Escape);
        return true;
    });
}

// The sample shop made multi-merchant on KICC with a sign pad while it lives, back to one merchant afterwards.
struct MultiMerchantShop {
    const QString van = GetPosSetting(QStringLiteral("giSetVan"));
    QString goodsSss1;  // the goods the second merchant sells, as the sample has it
    MultiMerchantShop()
    {
        goodsSss1 = QString::number(vktest::scalarOf(vktest::openShop(), QStringLiteral("Select GcdSss1 From GdsCode Where GcdBarcode='8801019306402'")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        makeMultiMerchantShop();
    }
    ~MultiMerchantShop()
    {
        for (qint16 which : {qint16(0), qint16(1)}) {
            DbConn db;
            QCOMPARE(giOpenConnection(db, which), qint16(0));
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Delete From VokRegistry Where RegKey In (?, ?, ?, ?)"),
                                             {QStringLiteral("PosMultiCardDanNo0100"), QStringLiteral("PosMultiCardDanNo0101"),
                                              QStringLiteral("PosMultiCardCompBigo01"), QStringLiteral("PosMultiCardDanSelt")})));
            QVERIFY(db->execute(SqlStatement(QStringLiteral("Update GdsCode Set GcdSss1=? Where GcdBarcode=?"),
                                             {goodsSss1.toInt(), QStringLiteral("8801019306402")})));
        }
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));
    }
};

} // namespace kept
