// The purge of old terminal data: the June 2020 cut-off (delivery month tables with the rest), suffixes compared
// as text, nothing unsent lost.
#include "records/old_data_purge.h"
#include "central_fixture.h"
#include "foundation/sql_dialect.h"

using namespace cfx;

namespace {
// Reads the terminal's table names and keeps those that consist entirely of one of eight bases, an
// optional t and four digits. PanChitT2006 passes, while the fixed PanChit (no digits) and
// PanChitX2006 (an X in between) do not. Names are lower-cased and sorted so that two results can
// be compared directly and looked up whatever case the database reports.
QStringList monthTables()
{
    QStringList out;
    for (const QString &t : SqlDialect::tableNames(dbs().term))
        if (QRegularExpression(QStringLiteral("^(panchit|pangods|panlist|pancard|panmoney|poslogs|trsmast|dlvchit)t?\\d{4}$"),
                               QRegularExpression::CaseInsensitiveOption).match(t).hasMatch())
            out << t.toLower();
    out.sort();
    return out;
}

// The chit number serves as the row's label: the tests read ClgChtNo back to see which date
// survived.
void cardLog(const QString &date, int no)
{
    exec(dbs().term, "Insert Into CardLog (ClgDate, ClgTime, ClgPosNo, ClgPsnKey, ClgChtNo, ClgData, ClgGbn, ClgDanID, ClgVanGbn)"
                     " Values (?, '10:00:00', 3, 1, ?, 'x', 0, 'd', 0)", {date, no});
}

// Writes to the PanChit table without a month suffix. The chit number identifies the row
// afterwards, and sent goes into PctJunsong, where 0 means not yet sent.
void fixedChit(int y, int m, int no, int sent)
{
    PanChitRow c;
    c.PctYear = qint16(y); c.PctMon = qint16(m); c.PctDay = 1; c.PctDate = gsDate8(y, m, 1); c.PctChtNo = no; c.PctJunsong = qint16(sent);
    exec(dbs().term, c.insertSql(QStringLiteral("PanChit")));
}
} // namespace

class tst_OldDataPurge : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        open();
        ensureTable(dbs().term, QStringLiteral("CardLog"));
    }
    void cleanupTestCase() { close(); }

    // Each case starts from here because a purge drops tables and deletes rows. Registry rows go
    // first, so a cut-off from an earlier case cannot act on this one, and giOnLine is back at 1
    // before the case chooses its own state.
    void prepare()
    {
        useBoth();
        giOnLine = 1;
        exec(dbs().shop, "Delete From VokRegistry");
        // The list is built once, before the first drop, so removing tables does not disturb the
        // loop.
        for (const QString &t : monthTables()) exec(dbs().term, "Drop Table " + t);
        // Suffixes are yymm, chosen around the cut-off 2006: 1912 is December 2019, 2005 and 2006
        // are inside it, 2007 is the first month after it, and 2012 is December 2020. The casts
        // give the list the element type the loop variable has.
        for (qint16 m : {qint16(1912), qint16(2005), qint16(2006), qint16(2007), qint16(2012)}) CreateMonTables(m);
        exec(dbs().term, "Delete From CardLog");
        exec(dbs().term, "Delete From PanChit");
        // The two dates lie on either side of the end of June 2020, one day apart, so an error of
        // a single day at the cut-off shows.
        cardLog("20200630", 1);
        cardLog("20200701", 2);
        fixedChit(2019, 12, 1, 1);
        fixedChit(2020, 6, 2, 1);
        fixedChit(2020, 7, 3, 1);
        fixedChit(2020, 5, 4, 0); // not sent yet
        // A month table with a sale not sent yet.
        exec(dbs().term, "Insert Into PanChit2005 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctJunsong)"
                         " Values (2020, 5, 2, '20200502', 9, 3, 1, 0)");
    }

    // No cut-off, or offline: nothing changes.
    void nothingWithoutCutOff_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("onLine");
        QTest::newRow("no keys") << 0 << 0 << 1;
        QTest::newRow("month 0") << 2020 << 0 << 1;
        // This row sets a complete cut-off of June 2020, so giOnLine 2 is the one thing that can
        // stop the purge.
        QTest::newRow("offline") << 2020 << 6 << 2;
    }
    void nothingWithoutCutOff()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, onLine);
        prepare();
        // A 0 in the data means the key is not written at all: "month 0" leaves a year without a
        // month key, not a month key holding 0.
        if (year) setRegInt("PosKemraDelYear", year);
        if (month) setRegInt("PosKemraDelMon", month);
        const QStringList before = monthTables();
        // Must come after prepare(), which sets giOnLine to 1.
        giOnLine = qint16(onLine);
        DeleteOldData();
        giOnLine = 1;
        QCOMPARE(monthTables(), before);
        QCOMPARE(count(dbs().term, "Select Count(*) From PanChit"), 4);
        QCOMPARE(count(dbs().term, "Select Count(*) From CardLog"), 2);
    }

    // June 2020: 2019 and January to June 2020 go, July stays; 1912 is dropped and 2012 stays (text); the
    // month holding an unsent sale keeps its tables, the unsent fixed row stays.
    void juneTwentyTwenty()
    {
        prepare();
        setRegInt("PosKemraDelYear", 2020);
        setRegInt("PosKemraDelMon", 6);
        // Ends in a purged suffix but is not a month table. monthTables() leaves it out, so its
        // survival is checked by name below and it is dropped by hand, since prepare() would not
        // remove it.
        exec(dbs().term, "Create Table PanChitX2006 (a integer)");
        DeleteOldData();
        const QStringList left = monthTables();
        for (const char *gone : {"panchit2006", "panchitt2006", "pangods1912", "pancardt2006", "panmoney2006", "poslogs2006", "trsmast2006",
                                 "dlvchit2006", "dlvchit1912"})
            QVERIFY2(!left.contains(QLatin1String(gone)), gone);
        for (const char *kept : {"panchit2007", "panchitt2007", "panchit2012", "panchit2005", "pangods2005", "panmoney2005", "poslogs2005",
                                 "dlvchit2007", "dlvchit2005"})
            QVERIFY2(left.contains(QLatin1String(kept)), kept);
        QVERIFY(giTableExists(dbs().term, "PanChitX2006"));
        exec(dbs().term, "Drop Table PanChitX2006");
        // Chits 1 and 2 were sent and fall inside the cut-off; 3 is from July, and 4 is from May
        // but unsent.
        QCOMPARE(ints(dbs().term, "Select PctChtNo From PanChit Order By PctChtNo"), (QList<int>{3, 4}));
        QCOMPARE(ints(dbs().term, "Select ClgChtNo From CardLog"), QList<int>{2});
        // The shop database is never touched.
        QVERIFY(giTableExists(dbs().shop, "PanChit2006"));
    }

    // A month the terminal worked offline: its action-log rows without chit (logins and the like) are never
    // sent, so they hold nothing back; a month is dropped once what the sending sends of it is sent.
    void offlineMonthDroppedOnceSent_data()
    {
        QTest::addColumn<int>("chitSent");
        QTest::addColumn<int>("logChtNo");
        QTest::addColumn<int>("logSent");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("sales sent, login rows of chit 0") << 1 << 0 << 0 << true;
        QTest::newRow("sales sent, their log rows sent") << 1 << 7 << 1 << true;
        QTest::newRow("a sale not sent") << 0 << 0 << 0 << false;
        QTest::newRow("a sale's log row not sent") << 1 << 7 << 0 << false;
    }
    void offlineMonthDroppedOnceSent()
    {
        QFETCH(int, chitSent);
        QFETCH(int, logChtNo);
        QFETCH(int, logSent);
        QFETCH(bool, dropped);
        prepare();
        setRegInt("PosKemraDelYear", 2020);
        setRegInt("PosKemraDelMon", 6);
        // No Where is needed, as prepare() puts a single chit into this table. The unsent May chit
        // 4 in the fixed PanChit is left alone, so the rows expecting a drop also show that it
        // does not hold back the month tables.
        exec(dbs().term, "Update PanChit2005 Set PctJunsong=?", {chitSent});
        PosLogsRow r;
        r.PlgYear = 2020; r.PlgMon = 5; r.PlgDay = 2; r.PlgDate = QStringLiteral("20200502"); r.PlgChtNo = logChtNo;
        r.PlgTime = QStringLiteral("09:00:00"); r.PlgNo = 1; r.PlgSeq = 1; r.PlgPosNo = kPosNo; r.PlgSss1 = logSent;
        exec(dbs().term, r.insertSql(2005));
        DeleteOldData();
        const QStringList left = monthTables();
        for (const char *t : {"panchit2005", "pangods2005", "panmoney2005", "poslogs2005", "dlvchit2005"})
            QVERIFY2(left.contains(QLatin1String(t)) != dropped, t);
    }
};

QTEST_MAIN(tst_OldDataPurge)
#include "tst_old_data_purge_db.moc"
