#pragma once
// Two counters of one shop, each started as main() starts it and driven by the cashier's keys, for the tests
// that a sale is paid back at most once: the sale, its returns in every way, and readings of the shop, both
// counters and the card host. Each test program derives its class from ReturnsOnceFixture and calls
// setUpCounters() in its initTestCase.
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
#include "books_audit.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

// Named, not anonymous: the fixture class below holds these types in every program that includes it.
namespace returnsonce {

const QString kCard = QStringLiteral("9410123412341234");
// Ramen, 950.
const QString kRamen = QStringLiteral("8801043014809");
// Snack, 1,400.
const QString kSnack = QStringLiteral("8801019306402");
// The sale every new way of returning is tried on: ramen, snack, ramen (3,300). Returned in part it gives the
// first line recalled: ramen (950), then the snack (1,400); what is left after that is the other ramen.
const QStringList kThreeLines{kRamen, kSnack, kRamen};
constexpr qint64 kThreeTotal = 3300;

inline QString today8() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }
inline QString terminalDb(const QString &home) { return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"); }

inline qint64 scalar(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(c, rs, SqlStatement(sql, values)) > 0) v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

inline QStringList texts(const vktest::MsgBoxCapture &boxes) { return mm::texts(boxes); }

// The sale as the counter that made it numbered it, and what the cashier types to name it again.
struct Sold {
    qint32 ownNo = 0;
    QString cmitNo;
};

// chit: Del, 거래취소; correct: Del, 수정기록 (the corrected sale without its last line); F12: return mode, 8888 and
// the chit, all it recalls paid back; F12 part: the same, keeping only the first line recalled.
enum class Way { Chit, Approval, ReceiptNo, Correct, Back, BackPart };

inline Way wayOf(const QString &name)
{
    static const QHash<QString, Way> ways{{"6000", Way::Approval}, {"id", Way::ReceiptNo}, {"correct", Way::Correct},
                                          {"F12", Way::Back},      {"F12 part", Way::BackPart}};
    return ways.value(name, Way::Chit);
}

inline bool inReturnMode(Way w) { return w == Way::Back || w == Way::BackPart; }

inline bool korean(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() >= 0xAC00 && ch.unicode() <= 0xD7A3) return true;
    return false;
}

} // namespace returnsonce

using namespace returnsonce;

class ReturnsOnceFixture : public QObject {
protected:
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
            // A cash sale corrected is paid back with the corrected sale, in its store: no screen of its own.
            if (refusal.isEmpty()) {
                if (card) ret::addPayBackByCard(c, kCard, QString());
                else if (way != Way::Correct) ret::addPayBackByCash(c);
            }
        }
        c.add(QStringLiteral("back on the sale"), [] { return Cashier::salesScreenReady() && !Cashier::modal(); });
    }

    // Both counters prepared on one shop database, the scanner played, the clock held still.
    void setUpCounters()
    {
        VK_PREPARE_TWO_COUNTERS(shopConn, dir, home1, home2);
        frmMain::setScanPort(&scanPort);
        // Every chit of the test is written in one second: counter 1's sales and refunds of the same goods are
        // alike but for their numbers, and each still reaches the shop once, whichever way it went.
        const QDateTime instant = QDateTime::currentDateTime();
        gfPosClock = [instant] { return instant; };
    }

    // The cases of returnsNeverExceedTheSale: every way of returning the sale first, then every way again, on this counter or the other, online or
    // offline. A card sale recalled in return mode is refused and sent to its cancellation; a sale returned
    // in part gives back only what is left, and is not returned as a whole again.
    // The rows whose first return is one of `firsts`.
    static void neverExceedRows(const QStringList &firsts)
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
        const auto row = [&firsts](const char *name, bool card, bool soldOffline, const QString &first, int firstCounter,
                                   bool firstOffline, const QString &second, int secondCounter, bool secondOffline,
                                   const QString &refused, qint64 paidBack) {
            if (firsts.contains(first))
                QTest::newRow(name) << card << soldOffline << first << firstCounter << firstOffline << second << secondCounter
                                    << secondOffline << refused << paidBack;
        };
        row("6000, then 수정기록", true, false, "6000", 1, false, "correct", 1, false, returned, all);
        row("6000, then F12 at the other counter", true, false, "6000", 1, false, "F12", 2, false, returned, all);
        row("6000 offline, then F12 in part offline", true, true, "6000", 1, true, "F12 part", 1, true, returned, all);
        row("거래취소, then F12", false, false, "chit", 1, false, "F12", 1, false, returned, all);
        row("거래취소 offline, then F12 in part at the other counter", false, true, "chit", 1, true, "F12 part", 2, false, returned, all);
        row("거래취소, then 수정기록 at the other counter", false, false, "chit", 1, false, "correct", 2, false, returned, all);
        row("수정기록, then 6000 at the other counter", true, false, "correct", 1, false, "6000", 2, false, returned, all);
        row("수정기록, then 거래취소", false, false, "correct", 1, false, "chit", 1, false, returned, all);
        row("수정기록 offline, then 수정기록 online", false, true, "correct", 1, true, "correct", 1, false, returned, all);
        row("수정기록, then F12 at the other counter", false, false, "correct", 1, false, "F12", 2, false, returned, all);
        row("F12, then 거래취소", false, false, "F12", 1, false, "chit", 1, false, returned, all);
        row("F12, then 수정기록 at the other counter", false, false, "F12", 1, false, "correct", 2, false, returned, all);
        row("F12 offline, then F12 at the other counter", false, true, "F12", 1, true, "F12", 2, false, returned, all);
        row("F12 offline, then F12 in part offline", false, true, "F12", 1, true, "F12 part", 1, true, returned, all);
        row("F12 refused for the card, then 6000", true, false, "F12", 1, false, "6000", 1, false, QString(), all);
        row("F12 in part, then 거래취소 at the other counter", false, false, "F12 part", 1, false, "chit", 2, false, partly, qint64(950));
        row("F12 in part, then 수정기록", false, false, "F12 part", 1, false, "correct", 1, false, partly, qint64(950));
        row("F12 in part, then the rest at the other counter", false, false, "F12 part", 1, false, "F12", 2, false, QString(), all);
        row("F12 in part offline, then in part at the other counter", false, true, "F12 part", 1, true, "F12 part", 2, false, QString(), qint64(2350));
        row("F12 in part at the other counter, then the rest offline", false, true, "F12 part", 2, false, "F12", 1, true, QString(), all);
        row("F12 in part refused for the card at the other counter, then 6000", true, false, "F12 part", 2, false, "6000", 1, false, QString(), all);
        row("F12 in part refused for the card offline, then 거래취소", true, true, "F12 part", 1, true, "chit", 1, false, QString(), all);
    }
    // One row of them: the sale, its first return, the second, and what the shop holds of its refunds.
    void checkNeverExceedsTheSale()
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
        // The books of the shop and of counter 1, beside counter 1's host: every return beside the chit it pays back.
        const QStringList faults = vktest::booksAuditFaults(shop, vktest::openDb(terminalDb(home1)), thisMonth());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};
