#pragma once
// 박서준 buying for 보크식당 on credit, as the partner credit tests play it: the sample shop's partner 100 with a
// limit of 300,000 won, 45,000 owed when the month began.
#include <QLabel>
#include <QLineEdit>

#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "records/goods_customer_records.h"
#include "test_support.h"

namespace credit {

inline const QString kRice = QStringLiteral("2000000000251");   // 쌀, 29,800
inline const QString kRamen = QStringLiteral("8801043014809");  // 신라면, 950

inline QString overLimit(const QString &owedWithCredit) { return QStringLiteral("미수한도 초과로 저장불가 (") + owedWithCredit + QStringLiteral("/300,000) ..... !"); }

// F2 on the sales screen, the end of 박서준's mobile number: he and 보크식당 are on the sale, and the sales screen
// shows what the partner owes, `owed`.
inline void addCreditCustomer(Cashier &c, const QString &owed)
{
    c.add(QStringLiteral("F2"), [] {
        if (!salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        return true;
    });
    c.add(QStringLiteral("/9064"), [] {
        if (Cashier::focus() != frmMain::instance()->txtCstNo) return false;
        Cashier::type(QStringLiteral("/9064"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("owed on the sales screen"), [&c, owed] {
        if (!salesScreenReady() || gtCstCode.CcdKey != Currency(2)) return false;
        frmMain *m = frmMain::instance();
        c.check(m->lblTrsName->text() == QStringLiteral("보크식당") && m->lblTrsMisu->text() == owed,
                QStringLiteral("partner ") + m->lblTrsName->text() + u'/' + m->lblTrsMisu->text());
        return true;
    });
}

// The goods rung up and Enter: the payment window `window` in front with the keyboard in its cash box. The
// single-merchant window shows the partner's position with the sales screen's figure `owed`; the multi-merchant
// one shows none.
inline void addToPaymentWindow(Cashier &c, const char *window, const QStringList &codes, const QString &owed)
{
    c.addGoodsToSettlement(QStringLiteral("rung up"), codes);
    c.add(QStringLiteral("owed in the payment window"), [&c, window, owed] {
        if (!mm::typingIn(window, "txtPayGum")) return false;
        if (QLatin1String(window) != QLatin1String("frmCash")) return true;
        const QString shown = Cashier::child<QLabel>("TrsNowLbl")->text();
        c.check(Cashier::child<QWidget>("TrsMisuFme")->isVisible() && shown == owed
                    && Cashier::child<QLabel>("TrsCheckLbl")->text() == QStringLiteral("300,000"),
                QStringLiteral("credit frame ") + shown + u'/' + Cashier::child<QLabel>("TrsCheckLbl")->text());
        return true;
    });
}

// F5, Enter (the whole sale on credit), Enter on the save button.
inline void addAllOnCredit(Cashier &c, const char *window)
{
    c.add(QStringLiteral("F5, Enter"), [window] {
        if (!mm::typingIn(window, "txtPayGum")) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F5);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        return true;
    });
    c.addSave(QStringLiteral("save on credit"));
}

// Refused with `message` as the message after the `before` shown already, the payment window still open.
inline void addRefused(Cashier &c, const vktest::MsgBoxCapture &boxes, const char *window, const QString &message, qsizetype before = 0)
{
    c.add(QStringLiteral("refused"), [&c, &boxes, window, message, before] {
        if (boxes.boxes.size() <= before) return false;
        c.check(mm::texts(boxes).mid(before) == QStringList{message} && boxes.boxes.last().title == QStringLiteral("저장실패"),
                QStringLiteral("messages ") + boxes.shown().join(u'|'));
        c.check(Cashier::activeModalIs(window), QStringLiteral("the payment window closed"));
        return true;
    });
}

// F2 and /9064 put 보크식당 on the sale, whatever it owes, and 5000 opens its collection window.
inline void addCollectionWindow(Cashier &c)
{
    c.add(QStringLiteral("F2"), [] {
        if (!salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        return true;
    });
    c.add(QStringLiteral("/9064"), [] {
        if (Cashier::focus() != frmMain::instance()->txtCstNo) return false;
        Cashier::type(QStringLiteral("/9064"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("code 5000"), [] {
        if (!Cashier::salesScreenReady() || gtCstCode.CcdKey != Currency(2)) return false;
        Cashier::type(QStringLiteral("5000"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// The collection window's card screen (F2 approval, F4 cancellation): `card`, then `amount`, and for a
// cancellation the approval number and date.
inline void addCollectionCard(Cashier &c, const QString &card, bool cancel, const std::function<QString()> &approvalNo = {},
                              const std::function<QString()> &date = {}, const QString &amount = QStringLiteral("20000"))
{
    c.add(cancel ? QStringLiteral("collection window: F4") : QStringLiteral("collection window: F2"), [cancel] {
        if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
        Cashier::post(cancel ? Qt::Key_F4 : Qt::Key_F2);
        return true;
    });
    const char *window = cancel ? "frmDisCard" : "frmCardChk";
    c.add(QStringLiteral("card screen: ") + amount, [&c, card, window, cancel, approvalNo, date, amount] {
        if (!mm::typingIn(window, "txtiCard")) return false;
        Cashier::type(card);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        c.check(Cashier::focus() == mm::box("txtiGum"), QStringLiteral("not in the amount"));
        Cashier::type(amount);
        if (cancel) {
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiNo")->selectAll();
            Cashier::type(approvalNo());
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiDate")->selectAll();
            Cashier::type(date());
        }
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// F2, /9064: 박서준 and his partner 보크식당 on the sale.
inline void addPartnerBuyer(Cashier &c)
{
    c.add(QStringLiteral("F2"), [] {
        if (!Cashier::salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        return true;
    });
    c.add(QStringLiteral("/9064: 박서준"), [] {
        if (Cashier::focus() != frmMain::instance()->txtCstNo) return false;
        Cashier::type(QStringLiteral("/9064"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("박서준 and 보크식당 on the sale"), [&c] {
        if (!Cashier::salesScreenReady() || gtCstCode.CcdKey != Currency(2)) return false;
        c.check(frmMain::instance()->lblTrsName->text() == QStringLiteral("보크식당"), frmMain::instance()->lblTrsName->text());
        return true;
    });
}

// 3000, then the chit `wanted()` picked in 외상현황 조회 by Enter.
inline void addTakeOverPick(Cashier &c, const std::function<qint32()> &wanted)
{
    c.add(QStringLiteral("3000"), [] {
        if (!Cashier::salesScreenReady()) return false;
        Cashier::type(QStringLiteral("3000"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("the chit picked in 외상현황 조회"), [&c, wanted] {
        if (!Cashier::activeModalIs("frmOisang") || !Cashier::focus()) return false;
        auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
        int row = 0;
        for (int r = 1; g && r <= g->MaxRows(); ++r)
            if (gsSprText(g, r, 1) == QString::number(wanted())) row = r;
        c.check(row > 0, QStringLiteral("chit %1 not listed").arg(wanted()));
        if (row > 0) g->setCurrentCell(row - 1, 0);
        g->setFocus();
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

} // namespace credit
