#pragma once
// Every key a cashier may press while the counter does not know whether the shop stored a sale, played from the
// login on a PostgreSQL shop behind a relay: the shop took the COMMIT and then turned every link away, or stalled
// on it and on every link after. Each key asks the shop again and gets the hold's own answer in Korean, never the
// program's last guard; the program, its databases and the sale stay; the sale is ended by saving it again, which
// keeps it on the terminal under the number the shop knows it by, and the next online login counts it once.
// One program for the shop that turns links away, and the keys shared among programs while it stalls (each
// waits for the shop), so each stays near a minute.
#include <QtTest>

#include <algorithm>

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/message_box.h"
#include "foundation/spread_grid.h"
#include "platform/scan_port.h"
#include "records/chit_numbering.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "shop_relay_script.h"
#include "test_support.h"

namespace storekeys {

using namespace relayed;

inline QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

// What the cashier is told of the sale once the counter works offline.
const QString kSaveAgainOffline = QStringLiteral("저장확인:판매가 저장되었는지 아직 확인하지 못했습니다. 매장 서버가 응답하지 않습니다.\r\n"
                                                 "다시 저장하면 단말기(POS)에 저장하고, 다음 온라인 로그인 때 매장 서버와 맞춥니다.");

// The two goods on the sales screen, their total shown: the sale is still there.
inline bool saleOnScreen()
{
    frmMain *m = frmMain::instance();
    return m && m->isVisible() && m->lblHabGum->text() == QStringLiteral("2,350") && !gsSprText(m->vaSpread1, 2, 2).isEmpty();
}

} // namespace storekeys

using namespace storekeys;


class StoreOutcomeKeysFixture : public QObject {
protected:
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs, terminalCs;
    QTime m_now{9, 0};

    // Sales of 2,350 written at `at`: in the shop, among the terminal's copies, in its offline table.
    int numberIn(const QString &cs, const char *base, const QTime &at)
    {
        return chitNoWhere(cs, table(base), QStringLiteral("PctWrttime='%1' And PctHab=2350").arg(at.toString(QStringLiteral("HHmmss"))));
    }

    void prepare()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        shopCs = gsSetMainDB;
        terminalCs = gsSetPosDB;
        gfPosClock = [this] { return QDateTime(QDate::currentDate(), m_now); };
    }

    // `stalled`: the shop stalls on its links, else it turns every link away; `at`: the sale's time, its own in
    // each program; `keys`: the names of the keys pressed, all of them when empty (each key pressed while the shop
    // stalls waits for it, so those are shared among programs).
    void everyKeyHeldUntilSavedAgain(bool stalled, const QTime &at, const QStringList &keys = {})
    {
        if (!vktest::isPg()) QSKIP("a database file owes no answer it can lose on the way: only a server's link can");
        const QString printedBefore = printed();
        {
            ShopThroughRelay link(shopCs);
            QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
            CutRelay &relay = *link.relay;
            vktest::MsgBoxCapture boxes;
            Cashier c;
            addOnlineLogin(c, 240000);
            c.add(QStringLiteral("the sale rung up"), [this, at] {
                if (!salesScreenReady()) return false;
                m_now = at;
                Cashier::ringUp({"8801043014809", "8801019306402"});
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter(QStringLiteral("cash"), QStringLiteral("3000"));
            addSaveBreakingTheLink(c, QStringLiteral("save; the shop away after its commit"), relay,
                                   stalled ? CutRelay::At::StallCommit : CutRelay::At::AfterCommit, !stalled, stalled);
            c.add(QStringLiteral("told it is not known"), [&] {
                if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
                c.check(texts(boxes).size() == 1 && texts(boxes)[0].contains(kNotKnown), texts(boxes).join(u'|'));
                c.check(count(shopCs, QStringLiteral("Select Count(*) From %1 Where PctWrttime='%2'").arg(table("PanChit"), at.toString(QStringLiteral("HHmmss")))) == 1,
                        QStringLiteral("the shop does not hold the sale"));
                return true;
            });
            // Each key that would change or leave the sale: the shop asked again, the hold's answer, the sale and the
            // program as they were.
            struct Held {
                const char *name;
                std::function<void(frmMain *)> press;
                QStringList told;
            };
            const QList<Held> held{
                {"F9 on the sale's line", [](frmMain *m) {
                     m->vaSpread1->setCurrentCell(0, 0);
                     QTest::keyClick(m->vaSpread1, Qt::Key_F9);
                 }, {kStillNotKnown}},
                {"F12", [](frmMain *m) { QTest::keyClick(m->vaSpread1, Qt::Key_F12); }, {kStillNotKnown}},
                {"종료, 예", [&boxes](frmMain *m) {
                     boxes.answer = vbYes;
                     m->cmdExit->click();
                     boxes.answer = vbOK;
                 }, {QStringLiteral("종료확인:정말 종료하시겠습니까 ?"), kStillNotKnown}},
                {"영업마감", [](frmMain *m) { m->cmdTerMinate->click(); }, {kStillNotKnown}},
                {"the window's close", [](frmMain *m) { m->close(); }, {kStillNotKnown}},
            };
            // Every key asked for is one of them: a name spelt otherwise would leave its key unpressed.
            for (const QString &k : keys)
                QVERIFY2(std::any_of(held.cbegin(), held.cend(), [&k](const Held &h) { return k == QString::fromUtf8(h.name); }), qPrintable(k));
            int asked = 0;
            for (const Held &h : held) {
                const QString name = QString::fromUtf8(h.name);
                if (!keys.isEmpty() && !keys.contains(name)) continue;
                c.add(name, [&, h] {
                    if (!salesScreenReady()) return false;
                    frmMain *m = frmMain::instance();
                    m->vaSpread1->setCurrentCell(2, 0);
                    boxes.boxes.clear();
                    asked = relay.opened();
                    // Pressed from the event loop: a window the key opens would hold the script otherwise.
                    QTimer::singleShot(0, m, [m, h] { h.press(m); });
                    return true;
                });
                c.add(name + QStringLiteral(": held"), [&, h, name] {
                    if (QWidget *w = Cashier::modal()) {
                        c.check(false, name + QStringLiteral(" opened ") + w->objectName());
                        if (auto *d = qobject_cast<QDialog *>(w)) d->done(QDialog::Rejected);
                        return false;
                    }
                    if (boxes.boxes.size() < h.told.size() || !salesScreenReady()) return false;
                    c.check(texts(boxes) == h.told, texts(boxes).join(u'|'));
                    c.check(relay.opened() > asked, QStringLiteral("the shop was not asked again"));
                    c.check(saleOnScreen() && gAdoMain && gAdoPos && giOnLine == 1, QStringLiteral("the sale or the program left"));
                    return true;
                });
            }
            // Esc in the code column saves again: the shop asked once more, then the counter goes offline and the
            // settlement opens; left again, it holds the sale.
            c.add(QStringLiteral("Esc in the code column"), [&] {
                if (!salesScreenReady()) return false;
                frmMain::instance()->vaSpread1->setCurrentCell(2, 0);
                boxes.boxes.clear();
                asked = relay.opened();
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            c.add(QStringLiteral("the settlement; left with Esc"), [&] {
                if (!Cashier::activeModalIs("frmCash") || !Cashier::cashBox()) return false;
                c.check(relay.opened() > asked, QStringLiteral("the shop was not asked again"));
                c.check(texts(boxes) == QStringList({kSaveAgain, kOffline}), texts(boxes).join(u'|'));
                c.check(giOnLine == 2, QStringLiteral("still online"));
                boxes.boxes.clear();
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            c.add(QStringLiteral("held again; Enter on the empty code cell"), [&] {
                if (!salesScreenReady()) return false;
                c.check(texts(boxes) == QStringList{kStillNotKnown}, texts(boxes).join(u'|'));
                c.check(saleOnScreen(), QStringLiteral("the sale left"));
                boxes.boxes.clear();
                frmMain::instance()->vaSpread1->setCurrentCell(2, 0);
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter(QStringLiteral("cash again"), QStringLiteral("3000"));
            c.addSave(QStringLiteral("saved again"));
            c.add(QStringLiteral("stored on the terminal and printed"), [&] {
                if (!salesScreenReady() || frmMain::instance()->Label7->text() != QStringLiteral("잔돈")) return false;
                c.check(texts(boxes) == QStringList{kSaveAgainOffline}, texts(boxes).join(u'|'));
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
        }
        const QList<PrintedReceipt> receipts = receiptsOf(printed().mid(printedBefore.size()));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0].received, qint64(3000));
        const int shopNo = numberIn(shopCs, "PanChit", at);
        QVERIFY(shopNo > 0);
        QCOMPARE(receipts[0].chtNo, shopNo);
        QCOMPARE(numberIn(terminalCs, "PanChit", at), shopNo);
        QCOMPARE(numberIn(terminalCs, "PanChitT", at), shopNo);

        // The next online login finds the sale in the shop: counted once, the terminal's row marked sent.
        Cashier c;
        addOnlineLogin(c, 60000);
        c.addCloseOnSalesScreen(QStringLiteral("online again"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(giOnLine, qint16(1));
        QCOMPARE(numberIn(shopCs, "PanChit", at), shopNo);
        QCOMPARE(numberIn(terminalCs, "PanChitT", at), shopNo);
        QCOMPARE(count(terminalCs, QStringLiteral("Select Count(*) From %1 Where PctJunsong=0").arg(table("PanChit"))), 0);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};
