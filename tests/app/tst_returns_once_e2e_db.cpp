// A sale is paid back at most once, whichever counter returned it and whether online or offline. Two counters
// of one shop, each started as main() starts it and driven by the cashier's keys: a sale, its return (by its
// card approval number, by the correction frame's 거래취소 or 수정기록, or in return mode by its chit number,
// whole or in part), then a second return of it on this counter or the other, online or offline. What is paid
// back in all never exceeds the sale, every refusal is Korean and reaches nothing at the card host, a card is
// paid back only through its cancellation, and the host's ledger equals the card rows.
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
// Snack, 1,400.
const QString kSnack = QStringLiteral("8801019306402");
// The sale every new way of returning is tried on: ramen, snack, ramen (3,300). Returned in part it gives the
// first line recalled: ramen (950), then the snack (1,400); what is left after that is the other ramen.
const QStringList kThreeLines{kRamen, kSnack, kRamen};
constexpr qint64 kThreeTotal = 3300;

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

// chit: Del, 거래취소; correct: Del, 수정기록 (the corrected sale without its last line); F12: return mode, 8888 and
// the chit, all it recalls paid back; F12 part: the same, keeping only the first line recalled.
enum class Way { Chit, Approval, ReceiptNo, Correct, Back, BackPart };

Way wayOf(const QString &name)
{
    static const QHash<QString, Way> ways{{"6000", Way::Approval}, {"id", Way::ReceiptNo}, {"correct", Way::Correct},
                                          {"F12", Way::Back},      {"F12 part", Way::BackPart}};
    return ways.value(name, Way::Chit);
}

bool inReturnMode(Way w) { return w == Way::Back || w == Way::BackPart; }

bool korean(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() >= 0xAC00 && ch.unicode() <= 0xD7A3) return true;
    return false;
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

    static void addSale(Cashier &c, bool card, Sold *sold, const QStringList &goods = {kRamen})
    {
        auto before = std::make_shared<qint64>(0);
        c.add(QStringLiteral("the counter's chits so far"), [before] {
            if (!Cashier::salesScreenReady()) return false;
            *before = terminalCopies();
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("goods rung up"), goods);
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

    // The shop's chits of the month by date and number: total, cash and card parts.
    struct ShopChit {
        qint64 hab = 0, money = 0, card = 0;
    };
    QHash<QString, ShopChit> shopChitRows() const
    {
        QHash<QString, ShopChit> out;
        const DbConn shop = vktest::openDb(shopConn);
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo, PctHab, PctMoney, PctCard From ")
                                        + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())));
        for (; rs && !rs->eof(); rs->moveNext())
            out.insert(gsVal(rs->field(0)).trimmed() + u'/' + gcVal(rs->field(1)).toString(),
                       ShopChit{gcVal(rs->field(2)).wholeTrunc(), gcVal(rs->field(3)).wholeTrunc(), gcVal(rs->field(4)).wholeTrunc()});
        CloseRs(rs);
        return out;
    }

    // The host's approvals less its cancellations equal the card parts the shop stored (every card of the test
    // is approved and cancelled on counter 1, whose host ledger is the one read once it has been started last).
    void checkLedgerEqualsCardRows() const
    {
        qint64 host = 0;
        for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->openApprovals()) host += e.amount;
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PctCard) From ") + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())), host);
    }

    // A return by the cashier's keys. refusal: words of the box refusing it (Korean, titled 반품불가) before
    // anything is recalled, the box it was typed in left empty for the next number; empty when it goes
    // through. shown: the total on the screen once it is recalled (and cut to its first line in part).
    // toSettlement: a return in return mode stops once its settlement is asked for.
    void addReturn(Cashier &c, Way way, bool card, bool offline, const Sold *sold, const QString &refusal,
                   vktest::MsgBoxCapture &boxes, qint64 shown, bool toSettlement = false)
    {
        const auto refused = [&c, &boxes, refusal] {
            frmMain *m = frmMain::instance();
            bool told = false;
            for (const vktest::MsgBoxRecord &b : boxes.boxes)
                told = told || (b.title == ksChitReturnTitle && b.text.contains(refusal) && korean(b.text));
            c.check(told, QStringLiteral("not told: ") + texts(boxes).join(u'|'));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines recalled: ") + gsSprText(m->vaSpread1, 1, 2));
        };
        const QString total = gsGumText(Currency(-shown), 0);
        const auto onScreen = [&c, total] {
            const QString t = frmMain::instance()->lblHabGum->text();
            c.check(t == total, QStringLiteral("total shown ") + t + QStringLiteral(", not ") + total);
        };
        if (way == Way::Approval) {
            addApprovalBox(c, &sold->cmitNo, [&c, refused, refusal] {
                if (refusal.isEmpty()) return;
                refused();
                frmMain *m = frmMain::instance();
                c.check(Cashier::focus() == m->txtCommitNo && m->txtCommitNo->text().isEmpty(), QStringLiteral("the box not left open"));
                QTest::keyClick(m->txtCommitNo, Qt::Key_Escape);
            });
            if (refusal.isEmpty()) {
                c.add(QStringLiteral("the recalled sale to settlement"), [onScreen] {
                    if (!Cashier::salesScreenReady()) return false;
                    onScreen();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
                ret::addPayBackByCard(c, kCard, QString());
            }
        } else if (inReturnMode(way)) {
            c.add(QStringLiteral("F12, 8888"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                Cashier::ringUp({"8888"});
                return true;
            });
            c.add(QStringLiteral("the chit in the 8888 box"), [this, &c, refused, refusal, sold, offline] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->txtChtNo) return false;
                Cashier::type(typedFor(*sold, Way::Chit, offline));
                QTest::keyClick(m->txtChtNo, Qt::Key_Return);
                if (refusal.isEmpty()) return true;
                refused();
                c.check(Cashier::focus() == m->txtChtNo && m->txtChtNo->text().isEmpty(), QStringLiteral("the box not left open"));
                QTest::keyClick(m->txtChtNo, Qt::Key_Escape);
                return true;
            });
            if (refusal.isEmpty()) {
                c.add(QStringLiteral("recalled in return mode, to settlement"), [onScreen, way] {
                    if (!Cashier::salesScreenReady()) return false;
                    frmMain *m = frmMain::instance();
                    // In part: the lines after the first removed, from the last one up (Up, F9).
                    while (way == Way::BackPart && !gsSprText(m->vaSpread1, 2, 1).isEmpty()) {
                        QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                        QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                    }
                    onScreen();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                if (toSettlement) return;
                c.addCashEnter();
                c.addSave();
            }
        } else {
            c.add(QStringLiteral("Del"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
                return true;
            });
            c.add(QStringLiteral("the number in the correction frame"), [this, &c, refused, refusal, way, offline, sold] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->txtChtNoX) return false;
                Cashier::type(typedFor(*sold, way == Way::ReceiptNo ? Way::ReceiptNo : Way::Chit, offline));
                QTest::keyClick(m->txtChtNoX, Qt::Key_Return);
                if (refusal.isEmpty()) return true;
                refused();
                c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled"));
                c.check(Cashier::focus() == m->txtChtNoX && m->txtChtNoX->text().isEmpty(), QStringLiteral("the box not emptied"));
                QTest::keyClick(m->txtChtNoX, Qt::Key_Escape);
                return true;
            });
            if (refusal.isEmpty() && way == Way::Correct) {
                c.add(QStringLiteral("수정기록(F1), 확인"), [&c] {
                    frmMain *m = frmMain::instance();
                    if (Cashier::focus() != m->cmdSave) return false;
                    QTest::keyClick(m->cmdSave, Qt::Key_F1);
                    c.check(m->ChtWrite0Opt->isChecked(), QStringLiteral("수정기록 not chosen"));
                    Cashier::post(Qt::Key_Space);
                    return true;
                });
                c.add(QStringLiteral("the corrected sale without its last line, to settlement"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                    QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addCashEnter(QStringLiteral("the corrected sale: cash"));
                c.addSave(QStringLiteral("the corrected sale: saved"));
            } else if (refusal.isEmpty()) {
                ret::addConfirmCancellation(c);
            }
            if (refusal.isEmpty()) {
                if (card) ret::addPayBackByCard(c, kCard, QString());
                else ret::addPayBackByCash(c);
            }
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

    // Every way of returning the sale first, then every way again, on this counter or the other, online or
    // offline. A card sale recalled in return mode is refused and sent to its cancellation; a sale returned
    // in part gives back only what is left, and is not returned as a whole again.
    void returnsNeverExceedTheSale_data()
    {
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("soldOffline");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("firstCounter");
        QTest::addColumn<bool>("firstOffline");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondCounter");
        QTest::addColumn<bool>("secondOffline");
        QTest::addColumn<QString>("refused"); // the words refusing the second return; empty when it goes through
        QTest::addColumn<qint64>("paidBack"); // what both pay back in all
        const QString returned = QStringLiteral("이미 반품(거래취소)되었습니다");
        const QString partly = QStringLiteral("이미 일부 반품되었습니다");
        const qint64 all = kThreeTotal;
        QTest::newRow("6000, then 수정기록") << true << false << "6000" << 1 << false << "correct" << 1 << false << returned << all;
        QTest::newRow("6000, then F12 at the other counter") << true << false << "6000" << 1 << false << "F12" << 2 << false << returned << all;
        QTest::newRow("6000 offline, then F12 in part offline") << true << true << "6000" << 1 << true << "F12 part" << 1 << true << returned << all;
        QTest::newRow("거래취소, then F12") << false << false << "chit" << 1 << false << "F12" << 1 << false << returned << all;
        QTest::newRow("거래취소 offline, then F12 in part at the other counter")
            << false << true << "chit" << 1 << true << "F12 part" << 2 << false << returned << all;
        QTest::newRow("거래취소, then 수정기록 at the other counter") << false << false << "chit" << 1 << false << "correct" << 2 << false << returned << all;
        QTest::newRow("수정기록, then 6000 at the other counter") << true << false << "correct" << 1 << false << "6000" << 2 << false << returned << all;
        QTest::newRow("수정기록, then 거래취소") << false << false << "correct" << 1 << false << "chit" << 1 << false << returned << all;
        QTest::newRow("수정기록 offline, then 수정기록 online") << false << true << "correct" << 1 << true << "correct" << 1 << false << returned << all;
        QTest::newRow("수정기록, then F12 at the other counter") << false << false << "correct" << 1 << false << "F12" << 2 << false << returned << all;
        QTest::newRow("F12, then 거래취소") << false << false << "F12" << 1 << false << "chit" << 1 << false << returned << all;
        QTest::newRow("F12, then 수정기록 at the other counter") << false << false << "F12" << 1 << false << "correct" << 2 << false << returned << all;
        QTest::newRow("F12 offline, then F12 at the other counter") << false << true << "F12" << 1 << true << "F12" << 2 << false << returned << all;
        QTest::newRow("F12 offline, then F12 in part offline") << false << true << "F12" << 1 << true << "F12 part" << 1 << true << returned << all;
        QTest::newRow("F12 refused for the card, then 6000") << true << false << "F12" << 1 << false << "6000" << 1 << false << QString() << all;
        QTest::newRow("F12 in part, then 거래취소 at the other counter") << false << false << "F12 part" << 1 << false << "chit" << 2 << false << partly << qint64(950);
        QTest::newRow("F12 in part, then 수정기록") << false << false << "F12 part" << 1 << false << "correct" << 1 << false << partly << qint64(950);
        QTest::newRow("F12 in part, then the rest at the other counter") << false << false << "F12 part" << 1 << false << "F12" << 2 << false << QString() << all;
        QTest::newRow("F12 in part offline, then in part at the other counter")
            << false << true << "F12 part" << 1 << true << "F12 part" << 2 << false << QString() << qint64(2350);
        QTest::newRow("F12 in part at the other counter, then the rest offline")
            << false << true << "F12 part" << 2 << false << "F12" << 1 << true << QString() << all;
        QTest::newRow("F12 in part refused for the card at the other counter, then 6000")
            << true << false << "F12 part" << 2 << false << "6000" << 1 << false << QString() << all;
        QTest::newRow("F12 in part refused for the card offline, then 거래취소")
            << true << true << "F12 part" << 1 << true << "chit" << 1 << false << QString() << all;
    }
    void returnsNeverExceedTheSale()
    {
        QFETCH(bool, card);
        QFETCH(bool, soldOffline);
        QFETCH(QString, first);
        QFETCH(int, firstCounter);
        QFETCH(bool, firstOffline);
        QFETCH(QString, second);
        QFETCH(int, secondCounter);
        QFETCH(bool, secondOffline);
        QFETCH(QString, refused);
        QFETCH(qint64, paidBack);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        const QHash<QString, ShopChit> before = shopChitRows();
        play(1, soldOffline, [&](Cashier &c) { addSale(c, card, &sold, kThreeLines); });
        if (QTest::currentTestFailed()) return;
        QVERIFY(sold.ownNo != 0);

        // A card sale is refused in return mode: its card part goes back only through its cancellation.
        const Way firstWay = wayOf(first), secondWay = wayOf(second);
        const bool firstRefused = card && inReturnMode(firstWay);
        const QString cardRefusal = QStringLiteral("승인번호(6000)로 불러오거나 Del 키의 거래취소로 반품하십시오");
        bringCounterOneOnline(firstCounter, firstOffline);
        if (QTest::currentTestFailed()) return;
        qint32 asked = gpCardLibSimulator()->requestsSeen;
        play(firstCounter, firstOffline, [&](Cashier &c) {
            addReturn(c, firstWay, card, firstOffline, &sold, firstRefused ? cardRefusal : QString(), boxes,
                      firstWay == Way::BackPart ? 950 : kThreeTotal);
        });
        if (QTest::currentTestFailed()) return;
        if (firstRefused) QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
        if (firstCounter == 2 && !firstRefused) behind = true;

        bringCounterOneOnline(secondCounter, secondOffline);
        if (QTest::currentTestFailed()) return;
        // After a return in part the rest is recalled: the snack and the second ramen.
        const bool afterPart = firstWay == Way::BackPart && !firstRefused;
        const qint64 secondShown = !afterPart ? kThreeTotal : secondWay == Way::BackPart ? 1400 : 2350;
        qint64 chits = -1;
        play(secondCounter, secondOffline, [&](Cashier &c) {
            c.add(QStringLiteral("logged in"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                chits = storedChits();
                asked = gpCardLibSimulator()->requestsSeen;
                boxes.boxes.clear();
                return true;
            });
            addReturn(c, secondWay, card, secondOffline, &sold, refused, boxes, secondShown);
        });
        if (QTest::currentTestFailed()) return;
        if (!refused.isEmpty()) {
            QCOMPARE(storedChits(), chits);
            QCOMPARE(gpCardLibSimulator()->requestsSeen, asked);
        }

        // Every counter online once more: what the shop holds of the sale's refunds.
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;
        qint64 refunded = 0;
        const QHash<QString, ShopChit> after = shopChitRows();
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.contains(it.key()) || it.value().hab >= 0) continue;
            refunded -= it.value().hab;
            // A card sale goes back on its card, never in cash; a cash sale never on a card.
            QCOMPARE(it.value().card, card ? it.value().hab : 0);
        }
        QCOMPARE(refunded, paidBack);
        QVERIFY(refunded <= kThreeTotal);
        // The shop's record of the sale's returns holds what was paid back, and a sale returned whole is marked so.
        const DbConn shop = vktest::openDb(shopConn);
        const qint32 shopNo = shopNoOf(sold.ownNo);
        QCOMPARE(scalar(shop, QStringLiteral("Select Sum(PrgGum) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=? And PrgLine=0"),
                        {today8(), shopNo}),
                 paidBack);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}),
                 paidBack == kThreeTotal ? 1 : 0);
        checkLedgerEqualsCardRows();
    }

    // Recalled in return mode on this counter while the other one pays back part of the same sale: the save
    // finds less left than the screen shows and is refused in Korean, naming the goods; nothing is stored.
    void partReturnedMeanwhileIsRefusedAtTheSave()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, kThreeLines);
            addReturn(c, Way::Back, false, false, &sold, QString(), boxes, kThreeTotal, true);
            c.add(QStringLiteral("the other counter pays back one ramen; cash"), [&] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                const DbConn shop = vktest::openDb(shopConn);
                EnsureChitReturns(shop);
                const qint64 ramenKey = scalar(shop, QStringLiteral("Select GcdKey From GdsCode Where GcdBarcode=?"), {kRamen});
                const QString insert = QStringLiteral("Insert Into PanRetGods (PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine, PrgDate, PrgChtNo, PrgPosNo, "
                                                      "PrgKind, PrgShop, PrgGdsKey, PrgSu, PrgGum) Values (?,?,1,?,?,999992,2,2,0,?,?,?)");
                shop->execute(SqlStatement(insert, {today8(), sold.ownNo, 0, today8(), 0, 0, 950}));
                shop->execute(SqlStatement(insert, {today8(), sold.ownNo, 1, today8(), ramenKey, 1, 950}));
                chits = storedChits();
                boxes.boxes.clear();
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
            c.addSave();
            c.add(QStringLiteral("refused: back on the sale"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                const vktest::MsgBoxRecord b = boxes.boxes.value(boxes.boxes.size() - 1);
                c.check(b.title == ksChitReturnTitle && b.text.contains(QStringLiteral("남은 것보다 많이 반품"))
                            && b.text.contains(QStringLiteral("신라면")),
                        b.title + u':' + b.text);
                // The sale stays on the screen for the cashier to cut or clear.
                c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("-3,300"), frmMain::instance()->lblHabGum->text());
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
    }

    // A sale on credit recalled in return mode is refused in Korean and sent to Del: a cash pay-out of goods
    // bought on credit would be money leaving twice.
    void creditSaleRefusedInReturnMode()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            c.addGoodsToSettlement(QStringLiteral("ramen rung up"), {kRamen});
            c.add(QStringLiteral("F5: on credit"), [] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                QTest::keyClick(cash, Qt::Key_F5);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                return true;
            });
            c.addSave();
            c.add(QStringLiteral("stored"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                sold.ownNo = goSetBFChtNo;
                chits = storedChits();
                boxes.boxes.clear();
                return true;
            });
            addReturn(c, Way::Back, false, false, &sold, QStringLiteral("외상은 외상으로만 돌려줍니다.\r\nDel 키의 거래취소로 반품하십시오."),
                      boxes, 950);
        });
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select PctOisang From ") + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())
                                  + QStringLiteral(" Where PctDate=? And PctChtNo=?"),
                        {today8(), sold.ownNo}),
                 950);
        QCOMPARE(storedChits(), chits);
    }

    // 수정기록 of a chit recalled in return mode: the corrected sale would pay its goods back, and the earlier
    // chit is paid back whole after it; its settlement is refused in Korean and nothing is stored.
    void correctionWithGoodsPaidBackIsRefused()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, {kRamen});
            c.add(QStringLiteral("F12"), [] {
                if (!Cashier::salesScreenReady()) return false;
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                return true;
            });
            ret::addCorrectionFrame(c, [&] { return sold.ownNo; }, [] {});
            c.add(QStringLiteral("수정기록(F1), 확인"), [] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->cmdSave) return false;
                QTest::keyClick(m->cmdSave, Qt::Key_F1);
                Cashier::post(Qt::Key_Space);
                return true;
            });
            c.add(QStringLiteral("the corrected sale to settlement: refused"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                frmMain *m = frmMain::instance();
                chits = storedChits();
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                c.check(texts(boxes).size() == 1 && texts(boxes).first().contains(QStringLiteral("수정기록 중에는 반품(마이너스) 상품을 계산할 수 없습니다")),
                        QStringLiteral("told: ") + texts(boxes).join(u'|'));
                c.check(!Cashier::modal() && m->lblHabGum->text() == QStringLiteral("-950") && m->CwtStatLbl->text() == QStringLiteral("수정작업"),
                        QStringLiteral("screen: ") + m->lblHabGum->text() + u'/' + m->CwtStatLbl->text());
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
    }

    // A sale paying back a stored chit is not held (PgDn): parked, it would come back tied to nothing and the
    // chit could be paid back again.
    void returnIsNotHeld()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, {kRamen});
            ret::addReturnModeRecall(c, [&] { return QString::number(sold.ownNo); });
            c.add(QStringLiteral("PgDn: refused"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_PageDown);
                frmMain *m = frmMain::instance();
                c.check(texts(boxes).size() == 1 && boxes.boxes.first().title == ksChitReturnTitle
                            && texts(boxes).first().contains(QStringLiteral("대기하거나 배달로 보낼 수 없습니다")),
                        QStringLiteral("told: ") + texts(boxes).join(u'|'));
                // Still on the screen: a held sale leaves it empty.
                c.check(m->lblHabGum->text() == QStringLiteral("-950") && gsSprText(m->vaSpread1, 1, 1) == kRamen,
                        QStringLiteral("total ") + m->lblHabGum->text());
                return true;
            });
        });
    }

    // A return made offline of a sale the other counter returned meanwhile (this counter could not know): its
    // refund stands, the next online login sends it and tells the cashier which chit was paid back twice and
    // by which counters, and the shop holds both returns.
    void offlineReturnAfterTheOtherCountersIsTold()
    {
        vktest::MsgBoxCapture boxes;
        Sold sold;
        const QHash<QString, ShopChit> before = shopChitRows();
        play(1, true, [&](Cashier &c) { addSale(c, false, &sold, kThreeLines); });
        if (QTest::currentTestFailed()) return;
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;
        const qint32 shopNo = shopNoOf(sold.ownNo);
        play(2, false, [&](Cashier &c) { addReturn(c, Way::Chit, false, false, &sold, QString(), boxes, kThreeTotal); });
        if (QTest::currentTestFailed()) return;
        play(1, true, [&](Cashier &c) { addReturn(c, Way::Chit, false, true, &sold, QString(), boxes, kThreeTotal); });
        if (QTest::currentTestFailed()) return;
        boxes.boxes.clear();
        play(1, false, [](Cashier &) {});
        if (QTest::currentTestFailed()) return;

        const QString chit = QStringLiteral("%1-%2").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))).arg(shopNo);
        QStringList told;
        for (const vktest::MsgBoxRecord &b : boxes.boxes)
            if (b.title == QStringLiteral("반품확인")) told << b.text;
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("판매전표 ") + chit) && told.first().contains(QStringLiteral("계산대 2 반품전표"))
                     && told.first().contains(QStringLiteral("계산대 1 오프라인 반품전표")),
                 qPrintable(told.first()));
        // Both refunds stand and the shop records both returns.
        qint64 refunded = 0;
        const QHash<QString, ShopChit> after = shopChitRows();
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!before.contains(it.key()) && it.value().hab < 0) refunded -= it.value().hab;
        QCOMPARE(refunded, 2 * kThreeTotal);
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=? And PrgLine=0"), {today8(), shopNo}), 2);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(Distinct PrgPosNo) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=?"), {today8(), shopNo}), 2);
        QCOMPARE(scalar(shop, QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), shopNo}), 1);
        // Told once: the next login sends nothing more of it.
        boxes.boxes.clear();
        play(1, false, [](Cashier &) {});
        QCOMPARE(texts(boxes), QStringList());
        checkLedgerEqualsCardRows();
    }

    // A pay-back left with Esc: after a correction the customer has paid twice and the cashier reads which chit
    // to return by Del; after another counter returned the chit while the pay-back was open (its save refused),
    // the cashier reads that it was returned there.
    void payBackLeftIsTold_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("told");
        QTest::newRow("수정기록, the pay-back left") << "correct" << "Del 키를 누르고 전표번호 %1를 넣은 뒤 거래취소(F2)로 이전 전표를 반품하십시오";
        QTest::newRow("거래취소, returned at the other counter meanwhile") << "chit" << "계산대 2에서 이미 반품되었습니다";
    }
    void payBackLeftIsTold()
    {
        QFETCH(QString, way);
        QFETCH(QString, told);
        vktest::MsgBoxCapture boxes;
        Sold sold;
        qint64 chits = -1;
        play(1, false, [&](Cashier &c) {
            addSale(c, false, &sold, {kRamen});
            ret::addCorrectionFrame(c, [&] { return sold.ownNo; }, [] {});
            if (way == QLatin1String("correct")) {
                c.add(QStringLiteral("수정기록(F1), 확인"), [] {
                    frmMain *m = frmMain::instance();
                    if (Cashier::focus() != m->cmdSave) return false;
                    QTest::keyClick(m->cmdSave, Qt::Key_F1);
                    Cashier::post(Qt::Key_Space);
                    return true;
                });
                c.add(QStringLiteral("the corrected sale to settlement"), [] {
                    if (!Cashier::salesScreenReady()) return false;
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.addCashEnter();
                c.addSave();
                c.add(QStringLiteral("the pay-back left"), [&] {
                    if (!Cashier::activeModalIs("frmCash") || frmMain::instance()->CwtStatLbl->text() != QStringLiteral("삭제작업")) return false;
                    chits = storedChits();
                    Cashier::post(Qt::Key_Escape);
                    return true;
                });
            } else {
                ret::addConfirmCancellation(c);
                c.add(QStringLiteral("the other counter returns it; saved"), [&] {
                    auto *save = Cashier::child<QPushButton>("cmdSave");
                    if (!Cashier::activeModalIs("frmCash") || Cashier::focus() != save) return false;
                    const DbConn shop = vktest::openDb(shopConn);
                    EnsureChitReturns(shop);
                    shop->execute(SqlStatement(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) Values (?,?,?,?,?)"),
                                               {today8(), sold.ownNo, today8(), 999991, 2}));
                    chits = storedChits();
                    boxes.boxes.clear();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            }
            c.add(QStringLiteral("told"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                // Refused at the save first, the pay-back screen closed.
                if (way == QLatin1String("chit"))
                    c.check(boxes.boxes.value(0).title == ksChitReturnTitle && boxes.boxes.size() == 2, QStringLiteral("told: ") + texts(boxes).join(u'|'));
                const QString last = boxes.boxes.isEmpty() ? QString() : boxes.boxes.last().text;
                const QString words = told.contains(QStringLiteral("%1")) ? told.arg(sold.ownNo) : told;
                c.check(last.contains(words) && !last.contains(QStringLiteral("취소되지 않았습니다")), QStringLiteral("told: ") + last);
                return true;
            });
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), chits);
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
