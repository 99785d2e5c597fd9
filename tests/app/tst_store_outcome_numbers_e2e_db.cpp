// The chit numbers of a sale whose store lost its answer with the link to a PostgreSQL shop, played by the
// cashier's keys from the login through a relay that breaks the link at the COMMIT: the shop took the sale, the
// counter saved it again offline, in the same minute or the next (the program's clock is the test's). The sale keeps
// one number in the shop, in the terminal and on its receipt; the online sales after it take numbers no other sale
// holds in either database, and each receipt's identification number recalls its own sale. And a stored sale whose
// link breaks while its receipt is read prints its receipt all the same, from the shop asked again or from the
// terminal's copy.
#include <QtTest>

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/chit_numbering.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "shop_relay_script.h"
#include "test_support.h"

namespace {

using namespace relayed;

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

// A sale rung up by the test: when it was written, its total and what the cashier handed over.
struct Sold {
    QTime at;
    int ramen = 0;  // ramen beyond the two goods
    int cash = 0;   // 0: the total, exactly
    int total() const { return 2350 + 950 * ramen; }
    int received() const { return cash != 0 ? cash : total(); }
};

} // namespace

class TstStoreOutcomeNumbers : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs, terminalCs;
    // The program's clock: today at the time the test sets.
    QTime m_now{9, 0};

    // The number the sale stands under in a table of a database, 0 when it is not there; -n when it is there n times.
    int numberIn(const QString &cs, const char *base, const Sold &s)
    {
        return chitNoWhere(cs, table(base), QStringLiteral("PctDate='%1' And PctWrttime='%2' And PctHab=%3")
                                                .arg(today(), s.at.toString(QStringLiteral("HHmmss")))
                                                .arg(s.total()));
    }

    void login(Cashier &c) { addOnlineLogin(c, 120000); }
    // The two goods and `ramen` more rung up at the sale's time and settled to its save button.
    void toSave(Cashier &c, const Sold &s)
    {
        c.add(QStringLiteral("rung up at ") + s.at.toString(), [this, s] {
            if (!salesScreenReady()) return false;
            m_now = s.at;
            for (int k = 0; k < s.ramen; ++k) Cashier::ringUp({"8801043014809"});
            Cashier::ringUp({"8801043014809", "8801019306402"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("cash"), s.cash != 0 ? QString::number(s.cash) : QString());
    }
    void addFinished(Cashier &c, const QString &name)
    {
        c.add(name, [] { return salesScreenReady() && frmMain::instance()->Label7->text() == QStringLiteral("잔돈"); });
    }
    void sell(Cashier &c, const Sold &s)
    {
        toSave(c, s);
        c.addSave();
        addFinished(c, QStringLiteral("stored: ") + s.at.toString());
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        shopCs = gsSetMainDB;
        terminalCs = gsSetPosDB;
        gfPosClock = [this] { return QDateTime(QDate::currentDate(), m_now); };
    }

    void oneNumberAfterTheAnswerIsLost_data()
    {
        QTest::addColumn<QTime>("sold");
        QTest::addColumn<QTime>("again");
        QTest::addColumn<int>("cash");
        QTest::newRow("saved again in the same minute") << QTime(19, 5, 48) << QTime(19, 5, 56) << 10000;
        QTest::newRow("saved again in the next minute") << QTime(19, 15, 48) << QTime(19, 16, 5) << 20000;
    }
    void oneNumberAfterTheAnswerIsLost()
    {
        QFETCH(QTime, sold);
        QFETCH(QTime, again);
        QFETCH(int, cash);
        if (!vktest::isPg()) QSKIP("a database file owes no answer it can lose on the way: only a server's link can");
        const Sold lost{sold, 0, cash};
        // Online after it: in its minute and in the next, where an offline number of the next minute would stand.
        const QList<Sold> after{{sold.addSecs(2), 1, 0},
                                {QTime(sold.hour(), sold.minute() + 1, 10), 2, 0},
                                {QTime(sold.hour(), sold.minute() + 1, 20), 3, 0}};
        const QString printedBefore = printed();
        {
            ShopThroughRelay link(shopCs);
            QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
            vktest::MsgBoxCapture boxes;
            Cashier c;
            login(c);
            toSave(c, lost);
            addSaveBreakingTheLink(c, QStringLiteral("save; its answer lost, the shop away"), *link.relay, CutRelay::At::AfterCommit, true);
            c.add(QStringLiteral("not known; saved again"), [&, again] {
                if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
                c.check(texts(boxes).join(u'|').contains(kNotKnown), texts(boxes).join(u'|'));
                m_now = again;
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addCashEnter(QStringLiteral("cash again"), QString::number(cash));
            c.addSave(QStringLiteral("saved offline"));
            addFinished(c, QStringLiteral("stored and printed"));
            c.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(c);
            QCOMPARE(giOnLine, qint16(2));
        }
        {
            // The next login sends the offline sale; three sales follow online.
            Cashier c;
            login(c);
            for (const Sold &s : after) sell(c, s);
            c.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(c);
            QCOMPARE(giOnLine, qint16(1));
        }

        // Every sale once in the shop and once among the terminal's copies, under the number its receipt shows.
        const QList<PrintedReceipt> receipts = receiptsOf(printed().mid(printedBefore.size()));
        QCOMPARE(receipts.size(), 1 + after.size());
        QList<Sold> sales{lost};
        sales += after;
        for (int k = 0; k < sales.size(); ++k) {
            const Sold &s = sales[k];
            const QString which = s.at.toString();
            QCOMPARE(receipts[k].received, qint64(s.received()));
            const int shopNo = numberIn(shopCs, "PanChit", s);
            QVERIFY2(shopNo > 0, qPrintable(which));
            QCOMPARE(numberIn(terminalCs, "PanChitT", s), shopNo);
            QCOMPARE(receipts[k].chtNo, shopNo);
        }
        // The sale stored offline, sent at the login: the shop's number, marked sent.
        QCOMPARE(numberIn(terminalCs, "PanChit", lost), receipts[0].chtNo);
        QCOMPARE(count(terminalCs, QStringLiteral("Select Count(*) From %1 Where PctJunsong=0").arg(table("PanChit"))), 0);
        // No number of the day names one sale in the shop and another in the terminal.
        const QString hour = sold.toString(QStringLiteral("HH"));
        const QString copies = QStringLiteral("Select PctChtNo, PctWrttime, PctHab From %1 Where PctDate='%2' And PctWrttime Like '%3%'");
        const DbConn shop = DbConnection::openPrivate(shopCs, 10, nullptr, nullptr);
        const DbConn terminal = DbConnection::openPrivate(terminalCs, 10, nullptr, nullptr);
        QVERIFY(shop && terminal);
        const auto rows = [&](const DbConn &c, const char *base) {
            QMap<qint32, QString> out;
            RsPtr rs;
            glOpenRs(c, rs, SqlStatement(copies.arg(table(base), today(), hour)));
            for (; !rs->eof(); rs->moveNext())
                out.insert(qint32(gcVal(rs->field(0)).toLong()), gsVal(rs->field(1)) + u'/' + gcVal(rs->field(2)).toString());
            CloseRs(rs);
            return out;
        };
        const QMap<qint32, QString> inShop = rows(shop, "PanChit");
        for (const char *base : {"PanChitT", "PanChit"}) {
            const QMap<qint32, QString> inTerminal = rows(terminal, base);
            for (auto it = inTerminal.begin(); it != inTerminal.end(); ++it)
                QVERIFY2(inShop.value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("%1 %2: %3 / shop %4").arg(QLatin1String(base)).arg(it.key()).arg(it.value(), inShop.value(it.key()))));
        }

        // Each receipt's identification number recalls its own sale (code 8888).
        Cashier c;
        login(c);
        for (int k = 0; k < receipts.size(); ++k) {
            const PrintedReceipt r = receipts[k];
            const int total = sales[k].total();
            c.add(QStringLiteral("8888 ") + r.id, [] {
                if (!salesScreenReady()) return false;
                Cashier::ringUp({"8888"});
                return true;
            });
            c.add(QStringLiteral("recalled ") + r.id, [&c, r, total] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->txtChtNo) return false;
                Cashier::type(r.id);
                QTest::keyClick(m->txtChtNo, Qt::Key_Return);
                c.check(m->CwtChtNoLbl->text() == QString::number(r.chtNo) && m->CwtChtHabLbl->text() == gsGumText(Currency(total), 0)
                            && m->lblHabGum->text() == gsGumText(Currency(total), 0),
                        r.id + QStringLiteral(": ") + m->CwtChtNoLbl->text() + u' ' + m->CwtChtHabLbl->text() + u' ' + m->lblHabGum->text());
                return true;
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
    }

    // The shop stores the sale and answers its commit; the link breaks at the next thing the counter sends, while
    // the receipt is read. The receipt comes out once, naming the stored sale, with no box; from the shop when it
    // answers again, else from the terminal's copy.
    void receiptWhenTheLinkBreaksAfterTheStore_data()
    {
        QTest::addColumn<bool>("shopBack");
        QTest::addColumn<QTime>("at");
        QTest::newRow("the shop answers again") << true << QTime(20, 10, 5);
        QTest::newRow("the shop stays away") << false << QTime(20, 20, 5);
    }
    void receiptWhenTheLinkBreaksAfterTheStore()
    {
        QFETCH(bool, shopBack);
        QFETCH(QTime, at);
        if (!vktest::isPg()) QSKIP("a database file has no link to break");
        const Sold s{at, 1, 50000};
        const QString printedBefore = printed();
        ShopThroughRelay link(shopCs);
        QVERIFY2(link.error.isEmpty(), qPrintable(link.error));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        login(c);
        toSave(c, s);
        addSaveBreakingTheLink(c, QStringLiteral("save; the link breaks after its commit"), *link.relay, CutRelay::At::AfterAnswer, !shopBack);
        addFinished(c, QStringLiteral("finished"));
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QVERIFY(link.relay->struck());
        // Nothing but the switch to offline working, once the shop stays away.
        QCOMPARE(texts(boxes), shopBack ? QStringList() : QStringList{kOffline});
        const QList<PrintedReceipt> receipts = receiptsOf(printed().mid(printedBefore.size()));
        QCOMPARE(receipts.size(), 1);
        QCOMPARE(receipts[0].received, qint64(s.received()));
        QCOMPARE(receipts[0].chtNo, numberIn(shopCs, "PanChit", s));
        QCOMPARE(receipts[0].chtNo, numberIn(terminalCs, "PanChitT", s));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstStoreOutcomeNumbers)
#include "tst_store_outcome_numbers_e2e_db.moc"
