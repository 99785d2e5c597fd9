/*
 * Checks which numbers sales, held chits and delivery chits receive, using a shop database and a
 * terminal database. The data-driven tests store bare rows, set the globals that steer the choice,
 * such as clock, terminal number, credit amount and connection, and then call a numbering function
 * or the whole store, gsPanChitStore. Running numbers have one band up to 20000 for ordinary sales
 * and one from 20001 to 29999 for credit, while clock numbers are built from time and terminal.
 * Those globals outlive a test, so resetAll runs before each data row, and tests that redirect
 * connections put them back.
 */
#include <QtTest>

#include "sale_fixture.h"
#include "records/rows/sale_rows.h"

using namespace salefx;

namespace {
// A stored chit: table "PanChit" (shop) or "PanChitT" (terminal) of the work month.
struct Stored {
    QString table;
    QString date;
    int no;
};
} // namespace
// Needed because lists of Stored travel through QTest columns, which hold their values in a
// QVariant.
Q_DECLARE_METATYPE(QList<Stored>)

class TestChitNumbering : public QObject {
    Q_OBJECT
    DbConn shop, terminal, term13;

    // Puts in bare chit headers to count from. Terminal and person are 1 in every row, so a test
    // running as terminal 3 also shows that other terminals' numbers count.
    void store(const QList<Stored> &rows)
    {
        for (const Stored &s : rows) {
            // The trailing T of the table name selects the database; the month suffix is added
            // only afterwards, so it cannot hide the T.
            const DbConn c = s.table.endsWith(u'T') ? terminal : shop;
            exec(c, QStringLiteral("Insert into %1%2 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) Values (?,?,?,?,?,?,?)")
                        .arg(s.table, sfx()),
                 {s.date.left(4).toInt(), s.date.mid(4, 2).toInt(), s.date.right(2).toInt(), s.date, s.no, 1, 1});
        }
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init() { resetAll(); }

    // The numbering operations, each on what is stored.
    void numbers_data()
    {
        // The meaning of "arg" depends on "op". For "next" it is 0 for the shop table and 1 for
        // the terminal table. For "clock" it is 0 for no check, 1 for a number free in the shop
        // table and 2 for one free in the terminal table. For "free" it is the candidate itself.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("arg");
        QTest::addColumn<int>("credit");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("posNo");
        QTest::addColumn<QList<Stored>>("stored");
        QTest::addColumn<int>("expected");
        const QString d = QStringLiteral("20210115"), prev = QStringLiteral("20210114");
        const QString shopT = QStringLiteral("PanChit"), termT = QStringLiteral("PanChitT");
        const QTime t = QTime(14, 35);
        using L = QList<Stored>;
        // Running numbers.
        QTest::newRow("first ordinary of the day") << "next" << 0 << 0 << t << 3 << L{{shopT, prev, 5}} << 1;
        // The ordinary number 5 is ignored, so the credit band starts at its first number.
        QTest::newRow("first credit of the day") << "next" << 0 << 500 << t << 3 << L{{shopT, d, 5}} << 20001;
        QTest::newRow("highest of all terminals plus one") << "next" << 0 << 0 << t << 3 << L{{shopT, d, 1}, {shopT, d, 2}, {shopT, d, 7}} << 8;
        QTest::newRow("credit numbers only for credit") << "next" << 0 << 0 << t << 3 << L{{shopT, d, 3}, {shopT, d, 20004}} << 4;
        // Any amount other than zero selects the credit band, so the highest credit number, 20004,
        // is followed by 20005.
        QTest::newRow("negative credit counts as credit") << "next" << 0 << -500 << t << 3 << L{{shopT, d, 3}, {shopT, d, 20004}} << 20005;
        // The function returns 20001 although that belongs to the credit band. Refusing it is left
        // to the writer, which fullBandFailsTheWriter covers.
        QTest::newRow("ordinary band end") << "next" << 0 << 0 << t << 3 << L{{shopT, d, 20000}} << 20001;
        QTest::newRow("credit band end") << "next" << 0 << 1 << t << 3 << L{{shopT, d, 29999}} << 30000;
        QTest::newRow("terminal table counts its own") << "next" << 1 << 0 << t << 3 << L{{shopT, d, 9}, {termT, d, 4}} << 5;
        // Clock numbers without a query.
        QTest::newRow("14:35 terminal 3") << "clock" << 0 << 0 << QTime(14, 35, 59) << 3 << L{{shopT, d, 143530}} << 143530;
        // The number is hour * 10000 + minute * 100 + last digit of the terminal * 10, with
        // midnight counted as hour 24. Here that is 240000 + 700 + 20 = 240720.
        QTest::newRow("00:07 terminal 12") << "clock" << 0 << 0 << QTime(0, 7) << 12 << L{} << 240720;
        QTest::newRow("09:05 terminal 1") << "clock" << 0 << 0 << QTime(9, 5) << 1 << L{} << 90510;
        QTest::newRow("00:59 terminal 9") << "clock" << 0 << 0 << QTime(0, 59) << 9 << L{} << 245990;
        QTest::newRow("01:00 terminal 0") << "clock" << 0 << 0 << QTime(1, 0) << 0 << L{} << 10000;
        // Only the last digit of the terminal counts, so terminal 10 adds nothing, just like
        // terminal 0 in the row above.
        QTest::newRow("10:00 terminal 10") << "clock" << 0 << 0 << QTime(10, 0) << 10 << L{} << 100000;
        // Clock numbers made free.
        L minute;
        // Takes all ten numbers that terminal 3 has in this minute, 143530 to 143539. An eleventh
        // sale then runs into the range starting at 143540, which is terminal 4's.
        for (int n = 143530; n <= 143539; ++n) minute << Stored{shopT, d, n};
        QTest::newRow("second sale of the minute") << "clock" << 1 << 0 << t << 3 << L{{shopT, d, 143530}} << 143531;
        QTest::newRow("eleventh sale of the minute") << "clock" << 1 << 0 << t << 3 << minute << 143540;
        QTest::newRow("eleventh passes terminal 4's") << "clock" << 1 << 0 << t << 3 << (minute + L{{shopT, d, 143540}}) << 143541;
        // Only the terminal table is asked here. 143530 is taken there, and 143531 is accepted
        // although the shop holds it.
        QTest::newRow("free in the terminal table") << "clock" << 2 << 0 << t << 3 << L{{shopT, d, 143531}, {termT, d, 143530}} << 143531;
        QTest::newRow("other days do not count") << "free" << 143530 << 0 << t << 3 << L{{shopT, prev, 143530}} << 143530;
        // 7 and 8 are taken, so the gap at 9 is used. Highest plus one would have given 11.
        QTest::newRow("first free at or above") << "free" << 7 << 0 << t << 3 << L{{shopT, d, 7}, {shopT, d, 8}, {shopT, d, 10}} << 9;
    }
    void numbers()
    {
        QFETCH(QString, op);
        QFETCH(int, arg);
        QFETCH(int, credit);
        QFETCH(QTime, time);
        QFETCH(int, posNo);
        QFETCH(QList<Stored>, stored);
        QFETCH(int, expected);
        store(stored);
        gtPanChit.PctOiSang = Currency(credit);
        giSetPosNo = qint16(posNo);
        // The time is captured by value, so the hook stays usable after this function has
        // returned. The date matches the rows stored for the current day.
        gfPosClock = [time] { return QDateTime(QDate(2021, 1, 15), time); };
        // No row expects -1, so a misspelt "op" fails the comparison instead of passing unnoticed.
        qint32 got = -1;
        if (op == QLatin1String("next")) got = glPanChtNoNext(QStringLiteral("20210115"), qint16(arg), kYymm);
        else if (op == QLatin1String("clock")) got = glNewChtNo(qint16(arg));
        else if (op == QLatin1String("free")) got = glFreeChtNo(arg);
        QCOMPARE(got, expected);
    }

    // However long the run of taken numbers at the candidate, the free number is found by one statement.
    void freeNumberInOneRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("candidate");
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("expected");
        QList<int> run;
        // Fills 143530 to 143829, so the first free number above the run is 143830.
        for (int n = 143530; n < 143830; ++n) run << n;
        QList<int> gap = run;
        gap.removeAll(143650);
        QTest::newRow("a run of 300 in the shop") << "PanChit" << 143530 << run << 143830;
        QTest::newRow("a gap inside the run") << "PanChit" << 143530 << gap << 143650;
        // The candidate is itself free and must come back unchanged, even though 300 taken numbers
        // start ten above it.
        QTest::newRow("the candidate free below a run") << "PanChit" << 143520 << run << 143520;
        QTest::newRow("a run in the terminal's table") << "PanChitT" << 143530 << run << 143830;
    }
    void freeNumberInOneRead()
    {
        QFETCH(QString, table);
        QFETCH(int, candidate);
        QFETCH(QList<int>, taken);
        QFETCH(int, expected);
        const DbConn c = table.endsWith(u'T') ? terminal : shop;
        QList<SqlStatement> rows;
        for (int n : taken)
            rows << SqlStatement(QStringLiteral("Insert into %1%2 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) Values (?,?,?,?,?,?,?)")
                                     .arg(table, sfx()),
                                 {2021, 1, 15, QStringLiteral("20210115"), n, 1, 1});
        qsizetype failed = 0;
        {
            // The inner block ends this object's life before the statement counter is read, so
            // nothing sent on its behalf or by the inserts enters the count.
            const BooksCopy restore(BooksCopyKind::Restore, {c});
            QVERIFY2(c->executeRows(rows, &failed), qPrintable(c->lastErrorText()));
        }
        // The counter belongs to the connection class, not to one connection, so only the
        // difference around the single call below is meaningful.
        const qint64 before = DbConnection::traffic().statements;
        const qint32 got = table.endsWith(u'T') ? glFreeChtNoT(candidate) : glFreeChtNo(candidate);
        QCOMPARE(DbConnection::traffic().statements - before, qint64(1));
        QCOMPARE(got, expected);
    }

    // Held and delivery chits: the day's highest plus one, 1 for a day without any.
    void heldAndDeliveryNumbers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("today");
        QTest::addColumn<QList<int>>("otherDay");
        QTest::addColumn<int>("expected");
        QTest::newRow("held, none") << "WatChitT" << QList<int>{} << QList<int>{} << 1;
        QTest::newRow("held, other days only") << "WatChitT" << QList<int>{} << QList<int>{4} << 1;
        // The 9 of the other day is higher but ignored; today's highest, 7, leads to 8.
        QTest::newRow("held") << "WatChitT" << QList<int>{2, 7} << QList<int>{9} << 8;
        QTest::newRow("held in the shop") << "WatChit" << QList<int>{3} << QList<int>{} << 4;
        QTest::newRow("delivery") << "BdlChit" << QList<int>{3} << QList<int>{} << 4;
    }
    void heldAndDeliveryNumbers()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, today);
        QFETCH(QList<int>, otherDay);
        QFETCH(int, expected);
        // Column names start with a prefix of their table: Wct for both held-chit tables, Bct for
        // deliveries.
        const QString p = table.startsWith(QLatin1String("Wat")) ? QStringLiteral("Wct") : QStringLiteral("Bct");
        // Only WatChit is in the shop database here; WatChitT and BdlChit are both filled and read
        // on the terminal.
        const DbConn c = table == QLatin1String("WatChit") ? shop : terminal;
        // The five bound values are year, month, day, date and number; the rest are constants in
        // the text. These tables carry no month suffix, unlike the sale tables.
        auto put = [&](const QString &date, int no) {
            exec(c, QStringLiteral("Insert into %1 (%2Year, %2Mon, %2Day, %2Date, %2ChtNo, %2PosNo, %2PsnKey, %2Commit) Values (?,?,?,?,?,3,7,0)").arg(table, p),
                 {2021, 1, date.right(2).toInt(), date, no});
        };
        for (int n : today) put(QStringLiteral("20210115"), n);
        for (int n : otherDay) put(QStringLiteral("20210114"), n);
        const QString d = QStringLiteral("20210115");
        const qint32 got = table == QLatin1String("BdlChit") ? glBdlChtNoNext(d) : glWatChtNoNext(d, table == QLatin1String("WatChit") ? 0 : 1);
        QCOMPARE(got, expected);
    }

    // The number each writer gives the stored sale, by setting and connection state.
    void writerChoice_data()
    {
        // "seq" is 1 for running numbers and 0 for clock numbers. A "reuse" of 0 means that no
        // kept number is offered.
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("credit");
        QTest::addColumn<int>("online");
        QTest::addColumn<int>("reuse");
        QTest::addColumn<QList<Stored>>("stored");
        QTest::addColumn<int>("shopNo");
        QTest::addColumn<int>("terminalNo");
        const QString d = QStringLiteral("20210115");
        const QString shopT = QStringLiteral("PanChit"), termT = QStringLiteral("PanChitT");
        using L = QList<Stored>;
        // One sale, one number: the shop's number is one the terminal's copies leave free, and the copy keeps it.
        QTest::newRow("running: shop counts all terminals, the copy keeps its number")
            << 1 << 0 << 1 << 0 << L{{shopT, d, 1}, {shopT, d, 2}, {termT, d, 1}} << 3 << 3;
        QTest::newRow("running: a number the copies hold is passed over")
            << 1 << 0 << 1 << 0 << L{{shopT, d, 1}, {shopT, d, 2}, {shopT, d, 5}, {termT, d, 3}, {termT, d, 4}} << 6 << 6;
        QTest::newRow("running credit keeps one number") << 1 << 300 << 1 << 0 << L{{shopT, d, 20001}} << 20002 << 20002;
        // The taken numbers alternate between the databases: 143530 terminal, 143531 shop, 143532
        // terminal. A search that looked at only one of them would stop too early; 143533 is the
        // first one free in both.
        QTest::newRow("clock: a number the copies hold is passed over")
            << 0 << 0 << 1 << 0 << L{{termT, d, 143530}, {shopT, d, 143531}, {termT, d, 143532}} << 143533 << 143533;
        // Counting would give 20002, so 20007 shows that the kept number wins.
        QTest::newRow("kept number on line") << 1 << 300 << 1 << 20007 << L{{shopT, d, 20001}} << 20007 << 20007;
        // Off line the kept 20007 is dropped, and the terminal's highest copy, 4, gives 5.
        QTest::newRow("kept number ignored off line") << 1 << 0 << 0 << 20007 << L{{termT, d, 4}} << 5 << 5;
        QTest::newRow("kept number beyond 999999 wraps to 1") << 1 << 0 << 1 << 1000000 << L{} << 1 << 1;
    }
    void writerChoice()
    {
        QFETCH(int, seq);
        QFETCH(int, credit);
        QFETCH(int, online);
        QFETCH(int, reuse);
        QFETCH(QList<Stored>, stored);
        QFETCH(int, shopNo);
        QFETCH(int, terminalNo);
        store(stored);
        setRegInt(QStringLiteral("PosChitNoSeq"), seq);
        if (!online) {
            // Off line both connections reach the terminal database, which needs its own registry copy.
            gAdoMain = terminal;
            ensureTable(terminal, QStringLiteral("VokRegistry"));
            setRegInt(QStringLiteral("PosChitNoSeq"), seq);
            giOnLine = 2;
        }
        // The kept number takes two globals, a flag and the number, and both are written for each
        // row so that they agree.
        giReuseChtNo = reuse ? 1 : 0;
        glReuseChtNo = reuse;
        fillSale();
        // Set after fillSale, so that filling the sale cannot overwrite the credit amount under
        // test.
        gtPanChit.PctOiSang = Currency(credit);
        const QString err = gsPanChitStore(0);
        // Put back before the first comparison, because a failing QCOMPARE leaves the function at
        // once and the connection would stay on the terminal.
        gAdoMain = shop;
        QCOMPARE(err, QString());
        QCOMPARE(gtPanChit.PctChtNo, shopNo);
        QCOMPARE(gtPanChitT.PctChtNo, terminalNo);
        // The table may also hold the rows put in beforehand. In each data row the new number is
        // higher than those, so Max finds the new sale.
        QCOMPARE(ints(terminal, QStringLiteral("Select Max(PctChtNo) From PanChitT") + sfx()), QList<int>{terminalNo});
        QCOMPARE(ints(terminal, QStringLiteral("Select Max(PcgChtNo) From PanGodsT") + sfx()), QList<int>{terminalNo});
        // Off line the shop's item table is looked up in the terminal database, because gAdoMain
        // pointed there during the store.
        QCOMPARE(ints(online ? shop : terminal, QStringLiteral("Select Max(PcgChtNo) From PanGods") + sfx()), QList<int>{shopNo});
    }

    // Offline, the sale whose store lost its answer is stored again under the number the shop may hold it by,
    // whatever minute it is now, unless the terminal has that number for another sale; another sale, or the same
    // one online, is numbered as always.
    void offlineSaveAgainKeepsItsNumber_data()
    {
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("failedNo");
        QTest::addColumn<bool>("sameSale");
        QTest::addColumn<int>("online");
        QTest::addColumn<QList<Stored>>("stored");
        QTest::addColumn<int>("expected");
        const QString d = QStringLiteral("20210115");
        const QString termT = QStringLiteral("PanChitT");
        using L = QList<Stored>;
        // The clock stands at 14:35, so a fresh number for terminal 3 would be 143530. The result
        // 143430 can only be the one kept from 14:34.
        QTest::newRow("clock, the next minute") << 0 << 143430 << true << 0 << L{} << 143430;
        // Counting on from the stored 1 would give 2, so 7 proves that the number was kept.
        QTest::newRow("running") << 1 << 7 << true << 0 << L{{termT, d, 1}} << 7;
        // The terminal already has a sale under 143430, so the kept number is given up and the
        // clock supplies a new one.
        QTest::newRow("the terminal holds the number") << 0 << 143430 << true << 0 << L{{termT, d, 143430}} << 143530;
        QTest::newRow("another sale") << 0 << 143430 << false << 0 << L{} << 143530;
        QTest::newRow("online") << 0 << 143430 << true << 1 << L{} << 143530;
    }
    void offlineSaveAgainKeepsItsNumber()
    {
        QFETCH(int, seq);
        QFETCH(int, failedNo);
        QFETCH(bool, sameSale);
        QFETCH(int, online);
        QFETCH(QList<Stored>, stored);
        QFETCH(int, expected);
        store(stored);
        gfPosClock = [] { return QDateTime(QDate(2021, 1, 15), QTime(14, 35, 2)); };
        if (!online) {
            gAdoMain = terminal;
            ensureTable(terminal, QStringLiteral("VokRegistry"));
            giOnLine = 2;
        }
        setRegInt(QStringLiteral("PosChitNoSeq"), seq);
        // The guard also runs when a QCOMPARE fails and returns early. Without it, the connection
        // and the remembered sale would carry over into later tests.
        const auto back = qScopeGuard([this] {
            gAdoMain = shop;
            gtFailedStoreSale.reset();
            glFailedStoreChitNo = 0;
        });
        // The store of a minute before lost its answer after its commit under failedNo.
        fillSale();
        // The snapshot must be taken before the total is changed below; that change is what makes
        // the sale differ from the remembered one.
        gtFailedStoreSale = SaleSnapshot::take();
        glFailedStoreChitNo = failedNo;
        if (!sameSale) gtPanChit.PctHab = Currency(16000);
        QCOMPARE(gsPanChitStore(0), QString());
        QCOMPARE(gtPanChit.PctChtNo, expected);
        QCOMPARE(gtPanChitT.PctChtNo, expected);
    }

    // A used-up band fails the writer with a message instead of storing under the other band's numbers.
    void fullBandFailsTheWriter_data()
    {
        QTest::addColumn<int>("credit");
        QTest::addColumn<int>("last");
        QTest::newRow("20000 ordinary sales") << 0 << 20000;
        // The credit band from 20001 to 29999 has 9999 numbers.
        QTest::newRow("9999 credit sales") << 100 << 29999;
    }
    void fullBandFailsTheWriter()
    {
        QFETCH(int, credit);
        QFETCH(int, last);
        // One row at the end of the band is enough to use it up, because the next number follows
        // from the highest one and not from how many rows exist.
        store({{QStringLiteral("PanChit"), QStringLiteral("20210115"), last}});
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        gtPanChit.PctOiSang = Currency(credit);
        const QString err = gsPanChitStore(0);
        QVERIFY2(err.startsWith(QStringLiteral("[gsPanChitInsert:")), qPrintable(err));
        QCOMPARE(g_messages.size(), 1);
        // The message has to name the last number of the band, 20000 or 29999.
        QVERIFY(g_messages.first().contains(QString::number(last)));
        // The one header is the row stored above. With no item rows either, the refused sale has
        // left nothing in these shop tables.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit") + sfx()), 1);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanGods") + sfx()), 0);
        // After the failure the sale in memory has no number, so it does not look as if it had
        // been stored.
        QCOMPARE(gtPanChit.PctChtNo, 0);
    }

    // Two terminals that compute the same number on one shop database: the one that stores second takes
    // the next free number instead of failing its sale.
    void twoTerminalsSameNumber_data()
    {
        QTest::addColumn<int>("seq");
        QTest::addColumn<int>("firstNo");
        QTest::newRow("running numbers") << 1 << 1;
        // Both terminal numbers end in 3, so in the same minute each arrives at 143530.
        QTest::newRow("clock numbers of terminals 3 and 13") << 0 << 143530;
    }
    void twoTerminalsSameNumber()
    {
        QFETCH(int, seq);
        QFETCH(int, firstNo);
        if (!vktest::isPg()) QSKIP("two writers on one shop database: PostgreSQL");
        setRegInt(QStringLiteral("PosChitNoSeq"), seq);
        // Terminal 13: its own connection to the shop database and its own terminal database.
        const QString cs = vktest::testDbConnStr();
        // Spelling the host as localhost gives a connection string different from the shop's for
        // the same server. The check that follows insists on a separate connection, since one
        // shared with terminal 3 would not make two writers.
        DbConn shop13 = openConnStr(QString(cs).replace(qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1")), QStringLiteral("localhost")));
        QVERIFY(shop13 && shop13 != shop);
        // Terminal 13's database is opened and its tables are created only for the first data row,
        // then kept in the member. gAdoPos points at it just while the tables are created.
        if (!term13) {
            term13 = openConnStr(secondDbConnStr(QStringLiteral("pos13")));
            gAdoPos = term13;
            CreateBaseTables();
            CreateMonTables(kYymm);
            gAdoPos = terminal;
        }
        // The connection outlives a data row, so the copies left by the previous row have to be
        // removed here.
        exec(term13, QStringLiteral("Delete From PanChitT") + sfx());
        exec(term13, QStringLiteral("Delete From PanGodsT") + sfx());
        exec(term13, QStringLiteral("Delete From PanListT") + sfx());

        // Terminal 13 rings up its sale; between choosing the number and storing the header, terminal 3
        // stores a whole sale under the same number.
        gAdoMain = shop13;
        gAdoPos = term13;
        giSetPosNo = 13;
        fillSale();
        gtPanChit.PctPosNo = 13;
        int seen = 0;
        // Runs inside terminal 13's store, once its number is chosen, and plays terminal 3 storing
        // a complete sale under that number.
        gfAfterChitNumbered = [&](qint32 no) {
            // The nested store below numbers a chit too and would otherwise enter this hook again.
            gfAfterChitNumbered = nullptr;
            seen = no;
            // Both terminals share the same sale globals in this process. Terminal 13's
            // half-stored sale is set aside here and put back below, together with its connections
            // and terminal number, before its store goes on.
            const PanChitRow chit = gtPanChit;
            const PanGodsRows gods = gtPanGods;
            const PanListRow list = gtPanList;
            gAdoMain = shop;
            gAdoPos = terminal;
            giSetPosNo = 3;
            fillSale();
            QCOMPARE(gsPanChitStore(0), QString());
            QCOMPARE(gtPanChit.PctChtNo, no);
            gtPanChit = chit;
            gtPanGods = gods;
            gtPanList = list;
            gAdoMain = shop13;
            gAdoPos = term13;
            giSetPosNo = 13;
        };
        const QString err = gsPanChitStore(0);
        gAdoMain = shop;
        gAdoPos = terminal;
        QCOMPARE(err, QString());
        // A value of 0 would mean that the hook never ran and no collision took place.
        QCOMPARE(seen, firstNo);
        QCOMPARE(gtPanChit.PctChtNo, firstNo + 1);
        QCOMPARE(ints(shop, QStringLiteral("Select PctChtNo From PanChit%1 Order By PctChtNo").arg(sfx())), (QList<int>{firstNo, firstNo + 1}));
        // In number order the terminals are 3, then 13: the one that stored first keeps the
        // number, and the later one moves up.
        QCOMPARE(ints(shop, QStringLiteral("Select PctPosNo From PanChit%1 Order By PctChtNo").arg(sfx())), (QList<int>{3, 13}));
        // Both sales are filled alike, so six item rows and two list rows mean three items and one
        // list row for each.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanGods") + sfx()), 6);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanList") + sfx()), 2);
        // Taking the next number after a collision happens without any message.
        QCOMPARE(g_messages, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestChitNumbering)
#include "tst_chit_numbering_db.moc"
