// Pay-backs at a counter whose terminal did not give the approval. Two counters of one multi-merchant shop, counter
// 1 on KICC with the sign pad and counter 2 on NICE, each with its own card host: a sale's card approvals or cash
// receipts given at one counter are paid back at the other by F11 or 6000, by 8888 in return mode (M, or Enter on the
// save button), or cancelled by 7777 (also typed with a day they were not given on). Each is refused before either
// host is asked anything, in words naming the counter that gave them (or the day they were given on), and leaves nothing for the next login to tell; the counter that gave them then pays the
// sale back through its own host. Both hosts' ledgers and request records are read after every step. Each counter is
// this test program run once more on that counter's folder, in a process of its own, on one shop database.
#include <QtTest>

#include <QLineEdit>
#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/standing_receipts.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "books_audit.h"
#include "books_audit_hosts.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"
#include "two_counters.h"

namespace {

const char *const kHome = "VK_WHERE_HOME";
const char *const kPlay = "VK_WHERE_PLAY";
const char *const kCard = "VK_WHERE_CARD";
const char *const kChit = "VK_WHERE_CHIT";
const char *const kNumbers = "VK_WHERE_NUMBERS";
const char *const kGiver = "VK_WHERE_GIVER";

QString env(const char *name) { return qEnvironmentVariable(name); }

QString chits() { return gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()); }

// What a counter's host has been asked and holds.
struct HostState {
    qsizetype requests = 0;
    QList<vktest::HostLedgerLine> ledger;
};
HostState hostOf(const QString &home)
{
    return {vktest::hostRequests(home).size(), vktest::hostLedgerLines(vktest::cardHostFile("ledger.txt", home))};
}

// The refusal the cashier reads: the counter that gave it, where to do it, and that nothing was asked.
bool toldGivenAt(const vktest::MsgBoxCapture &boxes, qsizetype from, const QString &giver, const QString &doThere)
{
    for (qsizetype i = from; i < boxes.boxes.size(); ++i) {
        const QString &t = boxes.boxes[i].text;
        if (t.contains(QStringLiteral("%1번 계산대의 단말기").arg(giver)) == false && !t.contains(QStringLiteral(": %1번 계산대").arg(giver))) continue;
        if (t.contains(QStringLiteral("%1번 계산대에서 %2").arg(giver, doThere)) && t.contains(QStringLiteral("카드사에는 아무것도 요청하지 않았습니다")))
            return true;
    }
    return false;
}

} // namespace

class TstPayBackWhereGivenTwoCountersE2e : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;
    vktest::BooksStart books;

    QString homeOf(int counter) const { return counter == 1 ? home1 : home2; }

    // In the test's process: counter `counter` plays `what`, to its end.
    void playAt(int counter, const QString &what, const QString &card = QString(), qint32 chit = 0, const QStringList &numbers = {},
                int giver = 0)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QLatin1String(kHome), homeOf(counter));
        e.insert(QLatin1String(kPlay), what);
        e.insert(QLatin1String(kCard), card);
        e.insert(QLatin1String(kChit), QString::number(chit));
        e.insert(QLatin1String(kNumbers), numbers.join(u','));
        e.insert(QLatin1String(kGiver), QString::number(giver));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("payBackGoesWhereGiven:") + QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY2(vktest::childEnded(p, 240000), qPrintable(what));
        QStringList said;
        for (const QString &line : QString::fromUtf8(p.readAll()).split(u'\n'))
            if (line.startsWith(QLatin1String("FAIL")) || line.contains(QLatin1String("Loc:"))) said << line;
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QStringLiteral("counter %1 %2:\n").arg(counter).arg(what) + said.join(u'\n')));
    }

    // ---- In a counter's process

    // Logged in: the login told nothing (no approval or receipt left open by an earlier run).
    static void addQuietLogin(Cashier &c, const vktest::MsgBoxCapture &boxes)
    {
        c.addLogin();
        c.add(QStringLiteral("logged in, told nothing"), [&c, &boxes] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(boxes.boxes.isEmpty(), QStringLiteral("told at the login: ") + boxes.shown().join(u'|'));
            return true;
        });
    }

    // F12, 8888 and the chit: its lines recalled in return mode, then Enter to the multi-merchant settlement.
    static void addRecalledToSettlement(Cashier &c)
    {
        c.add(QStringLiteral("F12, 8888"), [] {
            if (!Cashier::salesScreenReady()) return false;
            if (frmMain::instance()->returnMode() != 1) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
            Cashier::type(QStringLiteral("8888"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the chit"), [] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtChtNo) return false;
            Cashier::type(env(kChit));
            QTest::keyClick(m->txtChtNo, Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("recalled; to settlement"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
    }

    // Refused in words naming the giving counter, the window `window` left open (Esc leaves it) or closed. `day`:
    // refused for the day typed, naming the day and counter that gave it.
    static void addRefused(Cashier &c, const vktest::MsgBoxCapture &boxes, const char *window, const QString &doThere, bool day = false)
    {
        c.add(QStringLiteral("refused, naming the counter that gave it"), [&c, &boxes, window, doThere, day] {
            if (boxes.boxes.isEmpty()) return false;
            if (window ? !Cashier::activeModalIs(window) : !Cashier::salesScreenReady()) return false;
            const QString given = QStringLiteral("승인일자 %1(%2번 계산대)").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")), env(kGiver));
            const bool told = day ? boxes.boxes.size() == 1 && boxes.boxes[0].text.contains(given)
                                        && boxes.boxes[0].text.contains(QStringLiteral("카드사에는 아무것도 요청하지 않았습니다"))
                                  : boxes.boxes.size() == 1 && toldGivenAt(boxes, 0, env(kGiver), doThere);
            c.check(told, QStringLiteral("told: ") + boxes.shown().join(u'|'));
            if (window) Cashier::post(Qt::Key_Escape);
            return true;
        });
    }

    void playCounter()
    {
        const QString what = env(kPlay);
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 120000;
        addQuietLogin(c, boxes);
        if (what == QLatin1String("card sale")) {
            mm::addMultiCardSale(c, env(kCard));
        } else if (what == QLatin1String("receipt sale")) {
            c.addTwoGoodsToSettlement();
            mm::addReceiptByM(c);
        } else if (what.startsWith(QLatin1String("F11")) || what == QLatin1String("6000 refused")) {
            mm::addCancelListing(c, env(kCard), [] { Cashier::post(Qt::Key_F1); }, what.startsWith(QLatin1String("6000")));
            if (what.endsWith(QLatin1String(" refused"))) addRefused(c, boxes, "frmCardMultiCancel", QStringLiteral("반품하십시오"));
        } else if (what == QLatin1String("8888 M refused")) {
            addRecalledToSettlement(c);
            mm::addMultiCashKey(c, QStringLiteral("M"), Qt::Key_M);
            addRefused(c, boxes, nullptr, QStringLiteral("반품하십시오"));
        } else if (what == QLatin1String("8888 refused") || what == QLatin1String("8888")) {
            addRecalledToSettlement(c);
            mm::addPaidInCash(c);
            if (what == QLatin1String("8888 refused")) {
                addRefused(c, boxes, nullptr, QStringLiteral("반품하십시오"));
            } else {
                // Asked whether to cancel the receipts (예), the NICE window takes them back with F1; the KICC pad's
                // are named to cancel by hand.
                auto sent = std::make_shared<bool>(false);
                c.add(QStringLiteral("paid back"), [sent] {
                    if (!*sent && mm::typingIn("frmMultiMon", "txtiCard")) {
                        *sent = true;
                        Cashier::post(Qt::Key_F1);
                    }
                    return Cashier::salesScreenReady() && gsSprText(frmMain::instance()->vaSpread1, 1, 1).isEmpty();
                });
            }
        } else if (what == QLatin1String("7777 refused") || what == QLatin1String("7777 another day refused")) {
            const QStringList numbers = env(kNumbers).split(u',');
            const QDate day = what.contains(QLatin1String("another day")) ? QDate::currentDate().addDays(-1) : QDate::currentDate();
            c.add(QStringLiteral("7777"), [] {
                if (!Cashier::salesScreenReady()) return false;
                Cashier::type(QStringLiteral("7777"));
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.add(QStringLiteral("both receipts' numbers, amounts and day; Enter"), [numbers, day] {
                if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
                for (const QString &t : {QStringLiteral("01012345678"), QStringLiteral("-950"), numbers.value(0), QStringLiteral("-1400"), numbers.value(1)}) {
                    Cashier::type(t);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                }
                for (int k = 0; k < 3; ++k) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                Cashier::type(day.toString(QStringLiteral("yyMMdd")));
                Cashier::post(Qt::Key_Return);
                return true;
            });
            addRefused(c, boxes, "frmMultiMon2", QStringLiteral("취소하십시오"), day != QDate::currentDate());
        }
        c.addCloseOnSalesScreen(what);
        VK_PLAY_CASHIER(c);
        // Nothing asked of the host stays open for a login to settle.
        const QList<StandingResult> kept = gtStandingResults();
        QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("%1 kept").arg(kept.size())));
    }

    // ---- In the test's process

    qint32 lastChitOf(int counter, const QString &where)
    {
        const DbConn shop = vktest::openDb(shopConn);
        return qint32(vktest::scalarOf(shop, QStringLiteral("Select Max(PctChtNo) From %1 Where PctPosNo=%2 And PctHab>0 And %3").arg(chits()).arg(counter).arg(where)));
    }
    qint64 storedChits()
    {
        const DbConn shop = vktest::openDb(shopConn);
        return vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1").arg(chits()));
    }
    // The receipt numbers of a chit, shop's slot first.
    QStringList receiptsOf(qint32 chit)
    {
        const DbConn shop = vktest::openDb(shopConn);
        QStringList out;
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PcdCmitNo From %1 Where PcdChtNo=? And PcdMoney>0 Order By PcdSeqNo")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanCard"), thisMonth())),
                                        {chit}));
        for (; rs && !rs->eof(); rs->moveNext()) out << gsVal(rs->field(0)).trimmed();
        CloseRs(rs);
        return out;
    }
    // Of the approvals and receipts a host gave after its first `from`, how many stand cancelled.
    static qsizetype cancelledOf(const HostState &h, qsizetype from)
    {
        qsizetype n = 0;
        for (qsizetype i = from; i < h.ledger.size(); ++i) n += h.ledger[i].cancelled ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        if (!env(kPlay).isEmpty()) {
            ProgramFolder::set(env(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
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
            p.multiMerchant = true;
            QCOMPARE(gsPrepareShop(p), QString());
            // Counter 1 stays on KICC with the sign pad; counter 2 is on NICE.
            if (no == 2) {
                QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
                QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
            }
        }
        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        books = vktest::booksStart(shop, thisMonth());
        shop.reset();
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Sold at `giver`; paid back at the other counter `way`, refused before any request; then paid back at the giver.
    void payBackGoesWhereGiven_data()
    {
        QTest::addColumn<int>("giver");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("atGiver");
        QTest::addColumn<QString>("card");
        QTest::newRow("card at KICC, F11 at NICE") << 1 << "card sale" << "F11 refused" << "F11" << "9410123412341234";
        QTest::newRow("card at NICE, F11 at KICC") << 2 << "card sale" << "F11 refused" << "F11" << "9410123412345002";
        QTest::newRow("card at KICC, 6000 at NICE") << 1 << "card sale" << "6000 refused" << "F11" << "9410123412341236";
        QTest::newRow("receipts at KICC, 8888 and M at NICE") << 1 << "receipt sale" << "8888 M refused" << "8888" << "";
        QTest::newRow("receipts at KICC, 8888 at NICE") << 1 << "receipt sale" << "8888 refused" << "8888" << "";
        QTest::newRow("receipts at KICC, 7777 at NICE") << 1 << "receipt sale" << "7777 refused" << "8888" << "";
        QTest::newRow("receipts at KICC, 7777 at NICE of another day") << 1 << "receipt sale" << "7777 another day refused" << "8888" << "";
        QTest::newRow("receipts at NICE, 8888 at KICC") << 2 << "receipt sale" << "8888 refused" << "8888" << "";
        QTest::newRow("receipts at NICE, 8888 and M at KICC") << 2 << "receipt sale" << "8888 M refused" << "8888" << "";
    }
    void payBackGoesWhereGiven()
    {
        if (!env(kPlay).isEmpty()) return playCounter();
        QFETCH(int, giver);
        QFETCH(QString, sale);
        QFETCH(QString, elsewhere);
        QFETCH(QString, atGiver);
        QFETCH(QString, card);
        const int other = giver == 1 ? 2 : 1;

        const qsizetype earlier = hostOf(homeOf(giver)).ledger.size();
        playAt(giver, sale, card);
        if (QTest::currentTestFailed()) return;
        const bool receipts = sale == QLatin1String("receipt sale");
        const qint32 chit = lastChitOf(giver, receipts ? QStringLiteral("PctSss5=1") : QStringLiteral("PctCard>0"));
        QVERIFY(chit > 0);
        const QStringList numbers = receipts ? receiptsOf(chit) : QStringList();
        if (receipts) QCOMPARE(numbers.size(), qsizetype(2));
        const HostState given = hostOf(homeOf(giver)), otherHost = hostOf(homeOf(other));
        QCOMPARE(given.ledger.size(), earlier + 2);
        QCOMPARE(cancelledOf(given, earlier), qsizetype(0));
        const qint64 stored = storedChits();

        // At the other counter: refused before either host hears of it, nothing stored, nothing kept.
        playAt(other, elsewhere, card, chit, numbers, giver);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(hostOf(homeOf(other)).requests, otherHost.requests);
        QCOMPARE(hostOf(homeOf(other)).ledger.size(), otherHost.ledger.size());
        QCOMPARE(hostOf(homeOf(giver)).requests, given.requests);
        QCOMPARE(storedChits(), stored);

        // Its next login there tells nothing (checked in the counter), and the giver pays it back through its own host.
        playAt(giver, atGiver, card, chit, numbers, giver);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(storedChits(), stored + 1);
        QCOMPARE(hostOf(homeOf(other)).requests, otherHost.requests);
        const HostState after = hostOf(homeOf(giver));
        // Cards on either network, and NICE's receipts, are taken back at the giver's host; the KICC pad cancels no
        // merchant's receipt and asks nothing.
        const bool hostCancels = !receipts || giver == 2;
        QCOMPARE(cancelledOf(after, earlier), hostCancels ? qsizetype(2) : qsizetype(0));
        QVERIFY2(hostCancels ? after.requests > given.requests : after.requests == given.requests,
                 qPrintable(QStringLiteral("%1 requests before, %2 after").arg(given.requests).arg(after.requests)));
    }

    // The shop's books with both counters' terminals and hosts: every approval on one chit, nothing paid out twice.
    void booksHold()
    {
        if (!env(kPlay).isEmpty()) return;
        DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        QList<vktest::AuditedCounter> counters;
        for (const QString &home : {home1, home2})
            counters << vktest::AuditedCounter{vktest::openDb(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db")),
                                               home};
        QStringList faults;
        for (const vktest::BooksFault &f : vktest::booksAudit(shop, counters, thisMonth(), books)) faults << vktest::booksRuleName(f.rule) + u' ' + f.line;
        for (const vktest::HostBooksFault &f :
             vktest::hostBooksAudit(shop, counters, thisMonth(),
                                    {QStringLiteral("9410123412341234"), QStringLiteral("9410123412345002"), QStringLiteral("9410123412341236")}))
            faults << vktest::hostBooksRuleName(f.rule) + u' ' + f.line;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstPayBackWhereGivenTwoCountersE2e)
#include "tst_pay_back_where_given_two_counters_e2e_db.moc"
