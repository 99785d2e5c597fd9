// A sale is returned once, whichever counter returned it and whether online or offline. Two counters of one
// shop, each started as main() starts it and driven by the cashier's keys: a sale, its return (by the
// correction frame or by its card approval number), then a second return of it (by approval number, chit
// number or receipt identification number) on this counter or the other, online or offline. The second one
// is refused in Korean before anything reaches the card host, and nothing is stored; once every counter has
// been online, the shop holds the sale, one refund and one record of the return.
#include <QtTest>

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/chit_numbering.h"
#include "records/chit_returns.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
// Ramen, 950.
const QString kRamen = QStringLiteral("8801043014809");

QString today8() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
QString terminalDb(const QString &home) { return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"); }

qint64 scalar(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(c, rs, SqlStatement(sql, values)) > 0) v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

QStringList texts(const vktest::MsgBoxCapture &boxes) { return mm::texts(boxes); }

// The sale as the counter that made it numbered it, and what the cashier types to name it again.
struct Sold {
    qint32 ownNo = 0;
    QString cmitNo;
};

enum class Way { Chit, Approval, ReceiptNo };

Way wayOf(const QString &name)
{
    return name == QLatin1String("6000") ? Way::Approval : name == QLatin1String("id") ? Way::ReceiptNo : Way::Chit;
}

} // namespace

class TstReturnsOnce : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;
    // Counter 1 holds offline sales or returns the shop has not been sent; the shop holds returns of counter 1's
    // sent sales that counter 1 has not been online to learn of.
    bool unsent = false, behind = false;

    QString homeOf(int counter) const { return counter == 1 ? home1 : home2; }

    // Every chit stored anywhere: the shop's month table and both counters' own.
    qint64 storedChits() const
    {
        qint64 n = 0;
        const DbConn shop = vktest::openDb(shopConn);
        n += scalar(shop, QStringLiteral("Select Count(*) From ") + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()));
        for (const QString &home : {home1, home2}) {
            const DbConn pos = vktest::openDb(terminalDb(home));
            for (const char *base : {"PanChit", "PanChitT"}) {
                const QString table = gsMonTableName(QString(), QLatin1String(base), thisMonth());
                if (giTableExists(pos, table)) n += scalar(pos, QStringLiteral("Select Count(*) From ") + table);
            }
        }
        return n;
    }

    qint64 shopChits() const
    {
        const DbConn shop = vktest::openDb(shopConn);
        return scalar(shop, QStringLiteral("Select Count(*) From ") + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()));
    }

    // The number the shop knows counter 1's chit by: its own, or the one the sending gave it.
    qint32 shopNoOf(qint32 ownNo) const
    {
        const DbConn shop = vktest::openDb(shopConn);
        if (!giTableExists(shop, QStringLiteral("SendLog"))) return ownNo;
        const qint64 sent = scalar(shop, QStringLiteral("Select SlgNewNo From SendLog Where SlgKind='C' And SlgPosNo=1 And SlgDate=? And SlgKey=?"),
                                   {today8(), QString::number(ownNo)});
        return sent != 0 ? qint32(sent) : ownNo;
    }

    // One counter started as main() starts it, logged in online or (F2 on the login window) offline, the
    // script played, closed on the sales screen.
    void play(int counter, bool offline, const std::function<void(Cashier &)> &script)
    {
        ProgramFolder::set(homeOf(counter));
        giMainActOnce = 0;
        Cashier c;
        c.deadlineMs = 60000;
        if (offline) c.addOfflineLogin();
        else c.addLogin();
        script(c);
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
        if (counter == 1 && !offline) unsent = behind = false;
        if (counter == 1 && offline) unsent = true;
    }

    // Before a counter is used: counter 1 online first when the other counter needs its offline work in the
    // shop, or when it goes offline behind the shop's returns.
    void bringCounterOneOnline(int counter, bool offline)
    {
        if ((counter == 2 && unsent) || (counter == 1 && offline && behind)) play(1, false, [](Cashier &) {});
    }

    // The number the cashier types for the sale on a counter in that mode: offline, counter 1's own; online,
    // the shop's.
    QString typedFor(const Sold &s, Way way, bool offline) const
    {
        const qint32 no = offline ? s.ownNo : shopNoOf(s.ownNo);
        if (way == Way::ReceiptNo) return QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(no, 6, 10, QChar(u'0')) + QStringLiteral("37");
        return QString::number(no);
    }

    static qint64 terminalCopies()
    {
        return scalar(gAdoPos, QStringLiteral("Select Count(*) From ") + gsMonTableName(QString(), QStringLiteral("PanChitT"), thisMonth()));
    }

    static void addSale(Cashier &c, bool card, Sold *sold)
    {
        auto before = std::make_shared<qint64>(0);
        c.add(QStringLiteral("the counter's chits so far"), [before] {
            if (!Cashier::salesScreenReady()) return false;
            *before = terminalCopies();
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("ramen rung up"), {kRamen});
        if (card) {
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addCardApproval(c, kCard);
        } else {
            c.addCashEnter();
            c.addSave();
        }
        c.add(QStringLiteral("sold"), [sold, card, before] {
            if (!Cashier::salesScreenReady() || terminalCopies() != *before + 1) return false;
            sold->ownNo = goSetBFChtNo;
            if (card) sold->cmitNo = gpCardLibSimulator()->ledger.value(gpCardLibSimulator()->ledger.size() - 1).approvalNo;
            return true;
        });
    }

    // 6000 and the approval number typed into its box, Enter.
    static void addApprovalBox(Cashier &c, const QString *cmitNo, const std::function<void()> &then)
    {
        c.add(QStringLiteral("6000"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::ringUp({"6000"});
            return true;
        });
        c.add(QStringLiteral("approval number"), [cmitNo, then] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtCommitNo) return false;
            Cashier::type(*cmitNo);
            QTest::keyClick(m->txtCommitNo, Qt::Key_Return);
            then();
            return true;
        });
    }

    void addFirstReturn(Cashier &c, Way way, bool card, bool offline, const Sold *sold)
    {
        if (way == Way::Approval) {
            addApprovalBox(c, &sold->cmitNo, [] {});
            c.add(QStringLiteral("the recalled sale to settlement"), [&c] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-950"), frmMain::instance()->lblHabGum->text());
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addPayBackByCard(c, kCard, QStringLiteral("950"));
        } else {
            ret::addCorrectionFrame(c, [this, sold, offline] { return typedFor(*sold, Way::Chit, offline).toInt(); }, [] {});
            ret::addConfirmCancellation(c);
            if (card) ret::addPayBackByCard(c, kCard, QStringLiteral("950"));
            else ret::addPayBackByCash(c);
        }
        c.add(QStringLiteral("returned"), [] { return Cashier::salesScreenReady(); });
    }

    // The second return: refused in Korean before anything is recalled, and the box left for the next number.
    void addSecondReturn(Cashier &c, Way way, bool offline, const Sold *sold, vktest::MsgBoxCapture &boxes)
    {
        const auto refused = [&c, &boxes] {
            frmMain *m = frmMain::instance();
            bool told = false;
            for (const vktest::MsgBoxRecord &b : boxes.boxes)
                told = told || (b.title == QStringLiteral("반품불가") && b.text.contains(QStringLiteral("이미 반품(거래취소)되었습니다")));
            c.check(told, QStringLiteral("not told: ") + texts(boxes).join(u'|'));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines recalled: ") + gsSprText(m->vaSpread1, 1, 2));
            c.check(m->lblHabGum->text() == QStringLiteral("0"), QStringLiteral("total shown ") + m->lblHabGum->text());
        };
        if (way == Way::Approval) {
            addApprovalBox(c, &sold->cmitNo, [&c, refused] {
                refused();
                frmMain *m = frmMain::instance();
                c.check(Cashier::focus() == m->txtCommitNo && m->txtCommitNo->text().isEmpty(), QStringLiteral("the box not left open"));
                QTest::keyClick(m->txtCommitNo, Qt::Key_Escape);
            });
        } else {
            c.add(QStringLiteral("Del"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                return true;
            });
            c.add(QStringLiteral("the number in the correction frame"), [this, &c, refused, way, offline, sold] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->txtChtNoX) return false;
                Cashier::type(typedFor(*sold, way, offline));
                QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
                refused();
                c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled"));
                c.check(Cashier::focus() == m->txtChtNoX && m->txtChtNoX->text().isEmpty(), QStringLiteral("the box not emptied"));
                QTest::keyClick(m->txtChtNoX, Qt::Key_Escape);
                return true;
            });
        }
        c.add(QStringLiteral("back on the sale"), [] { return Cashier::salesScreenReady(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        VK_SHARED_SHOP_DB(shopConn, dir);
        if (vktest::isPg()) vktest::dropAllTables(vktest::openTestDb());
        home1 = dir.filePath(QStringLiteral("counter1"));
        home2 = dir.filePath(QStringLiteral("counter2"));
        for (const auto &[home, no] : {std::pair{home1, 1}, std::pair{home2, 2}}) {
            QVERIFY(QDir().mkpath(home));
            ProgramFolder::set(home);
            ShopPreparation p;
            p.shopConn = shopConn;
            p.terminal = qint16(no);
            QCOMPARE(gsPrepareShop(p), QString());
        }
        frmMain::setScanPort(&scanPort);
        // Every chit of the test is written in one second: counter 1's sales and refunds of the same goods are
        // alike but for their numbers, and each still reaches the shop once, whichever way it went.
        const QDateTime instant = QDateTime::currentDateTime();
        gfPosClock = [instant] { return instant; };
    }

    void secondReturnIsRefused_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("soldOffline");
        QTest::addColumn<QString>("first");  // "chit" (Del, 거래취소) or "6000"
        QTest::addColumn<int>("firstCounter");
        QTest::addColumn<bool>("firstOffline");
        QTest::addColumn<QString>("second"); // "6000", "chit" or "id"
        QTest::addColumn<int>("secondCounter");
        QTest::addColumn<bool>("secondOffline");
        QTest::newRow("6000, then 6000 again") << true << false << "6000" << 1 << false << "6000" << 1 << false;
        QTest::newRow("6000, then the receipt number") << true << false << "6000" << 1 << false << "id" << 1 << false;
        QTest::newRow("6000, then the chit at the other counter") << true << false << "6000" << 1 << false << "chit" << 2 << false;
        QTest::newRow("corrected, then 6000 at the other counter") << true << false << "chit" << 1 << false << "6000" << 2 << false;
        QTest::newRow("cancelled offline, then the chit online") << false << true << "chit" << 1 << true << "chit" << 1 << false;
        QTest::newRow("cancelled offline, then the receipt number at the other counter")
            << false << true << "chit" << 1 << true << "id" << 2 << false;
        QTest::newRow("cancelled offline, then again offline") << false << true << "chit" << 1 << true << "id" << 1 << true;
        QTest::newRow("cancelled at the other counter, then offline") << false << true << "chit" << 2 << false << "chit" << 1 << true;
        QTest::newRow("cancelled online, then offline") << false << true << "chit" << 1 << false << "id" << 1 << true;
        QTest::newRow("6000 offline, then 6000 at the other counter") << true << true << "6000" << 1 << true << "6000" << 2 << false;
    }
    void secondReturnIsRefused()
    {
        QFETCH(bool, card);
        QFETCH(bool, soldOffline);
        QFETCH(QString, first);
        QFETCH(int, firstCounter);
        QFETCH(bool, firstOffline);
        QFETCH(QString, second);
        QFETCH(int, secondCounter);
        QFETCH(bool, secondOffline);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        const qint64 shopChitsBefore = shopChits();
        play(1, soldOffline, [&](Cashier &c) { addSale(c, card, &sold); });
        if (QTest::currentTestFailed()) return;
        QVERIFY(sold.ownNo != 0);

        bringCounterOneOnline(firstCounter, firstOffline);
        play(firstCounter, firstOffline, [&](Cashier &c) { addFirstReturn(c, wayOf(first), card, firstOffline, &sold); });
        if (QTest::currentTestFailed()) return;
        if (firstCounter == 2) behind = true;

        bringCounterOneOnline(secondCounter, secondOffline);
        if (QTest::currentTestFailed()) return;
        // What is stored and asked once the counter is logged in (an online login sends what was made offline).
        qint64 chits = -1;
        qint32 asked = -1;
        play(secondCounter, secondOffline, [&](Cashier &c) {
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                chits = storedChits();
                asked = gpCardLibSimulator()->requestsSeen;
                boxes.boxes.clear();
                return true;
            });
            addSecondReturn(c, wayOf(second), secondOffline, &sold, boxes);
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);

        // Every counter online once more: the shop holds the sale, one refund of it and one record of its return.
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openDb(shopConn);
        const qint32 shopNo = shopNoOf(sold.ownNo);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}), 1);
        const qint32 refundNo = qint32(scalar(shop, QStringLiteral("Select PrtChtNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}));
        const QString chitTable = gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth());
        QCOMPARE(scalar(shop, QStringLiteral("Select PctHab From %1 Where PctDate=? And PctChtNo=?").arg(chitTable), {today8(), refundNo}), -950);
        // Every sale of the day came back once: the shop's day nets to nothing, its chits in pairs.
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PctHab) From %1").arg(chitTable)), 0);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From %1 Where PctHab<0").arg(chitTable)),
                 scalar(shop, QStringLiteral("Select Count(*) From %1 Where PctHab>0").arg(chitTable)));
        // The shop gained two chits, the sale and its refund, alike as they are to the earlier rows' chits.
        QCOMPARE(shopChits(), shopChitsBefore + 2);
        // The card host holds nothing of counter 1's sales: each approval cancelled once.
        QCOMPARE(gpCardLibSimulator()->openApprovals().size(), 0);
    }

    // Recalled on this counter, returned meanwhile at the other one (its record of the return lands in the
    // shop): Enter to settle the approval's sale, or 확인 to pay the chit back, is refused before any window
    // of payment opens; nothing is stored and the card host is not asked.
    void returnedMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("by approval number, then Enter") << "6000";
        QTest::newRow("by chit number, then 확인") << "chit";
    }
    void returnedMeanwhileIsRefused()
    {
        QFETCH(QString, way);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        qint32 asked = -1;
        // What the other counter's pay-back leaves in the shop, once this counter has the sale on screen.
        const auto returnedElsewhere = [&] {
            const DbConn shop = vktest::openDb(shopConn);
            EnsureChitReturns(shop);
            shop->execute(SqlStatement(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) Values (?,?,?,?,?)"),
                                       {today8(), sold.ownNo, today8(), 999990, 2}));
            chits = storedChits();
            asked = gpCardLibSimulator()->requestsSeen;
            boxes.boxes.clear();
        };
        play(1, false, [&](Cashier &c) {
            addSale(c, true, &sold);
            if (way == QLatin1String("6000")) {
                addApprovalBox(c, &sold.cmitNo, [] {});
                c.add(QStringLiteral("recalled; Enter"), [&] {
                    if (!Cashier::salesScreenReady()) return false;
                    c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-950"), frmMain::instance()->lblHabGum->text());
                    returnedElsewhere();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            } else {
                ret::addCorrectionFrame(c, [&] { return sold.ownNo; }, [&] { returnedElsewhere(); });
                ret::addConfirmCancellation(c);
            }
            c.add(QStringLiteral("refused"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                c.check(texts(boxes) == QStringList{gsChitReturnedText(today8(), sold.ownNo)}, QStringLiteral("told: ") + texts(boxes).join(u'|'));
                c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines left"));
                c.check(m->lblHabGum->text() == QStringLiteral("0"), QStringLiteral("total shown ") + m->lblHabGum->text());
                c.check(m->CwtStatLbl->text().isEmpty(), QStringLiteral("mode ") + m->CwtStatLbl->text());
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
    }

    // A card sale of counter 1 recalled at counter 2, by its approval number or in the correction frame: the
    // cashier reads, before the card host is asked anything, that counter 1's card terminal approved it and
    // cancels it; nothing is recalled or stored. Counter 1 then returns it the same way, its card cancelled
    // at the host.
    void cardSaleOfTheOtherCounterIsToldFirst_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("6000") << "6000";
        QTest::newRow("Del") << "chit";
    }
    void cardSaleOfTheOtherCounterIsToldFirst()
    {
        QFETCH(QString, way);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        play(1, false, [&](Cashier &c) { addSale(c, true, &sold); });
        if (QTest::currentTestFailed()) return;
        QVERIFY(!sold.cmitNo.isEmpty());
        qint64 chits = -1;
        qint32 asked = -1;
        const auto told = [&](Cashier &c) {
            frmMain *m = frmMain::instance();
            const QString text = QStringLiteral("이 카드 판매(전표 %1, 승인번호 %2)는 1번 계산대의 카드 단말기로 승인되었습니다.\r\n"
                                                "카드 승인취소는 승인한 단말기로만 할 수 있으니 1번 계산대에서 반품하십시오.")
                                     .arg(shopNoOf(sold.ownNo))
                                     .arg(sold.cmitNo);
            c.check(texts(boxes) == QStringList{text}, QStringLiteral("told: ") + texts(boxes).join(u'|'));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines recalled"));
            QWidget *box = way == QLatin1String("6000") ? static_cast<QWidget *>(m->txtCommitNo) : m->txtChtNoX;
            c.check(Cashier::focus() == box, QStringLiteral("the box not left open"));
            if (way != QLatin1String("6000")) c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled"));
            QTest::keyClick(box, Qt::Key_Escape);
        };
        play(2, false, [&](Cashier &c) {
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                chits = storedChits();
                asked = gpCardLibSimulator()->requestsSeen;
                boxes.boxes.clear();
                return true;
            });
            if (way == QLatin1String("6000")) addApprovalBox(c, &sold.cmitNo, [&] { told(c); });
            else ret::addCorrectionFrame(c, [&] { return shopNoOf(sold.ownNo); }, [&] { told(c); });
            c.add(QStringLiteral("back on the sale"), [] { return Cashier::salesScreenReady(); });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
        QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
        play(1, false, [&](Cashier &c) { addFirstReturn(c, wayOf(way), true, false, &sold); });
        if (QTest::currentTestFailed()) return;
        bool cancelled = false;
        for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->ledger)
            if (e.approvalNo == sold.cmitNo) cancelled = e.cancelled;
        QVERIFY(cancelled);
    }
};

VK_PROGRAM_TEST_MAIN(TstReturnsOnce)
#include "tst_returns_once_e2e_db.moc"
