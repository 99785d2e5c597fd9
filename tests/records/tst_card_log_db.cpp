// Card-log rows: running number per PC date, masking of card data, messages stored as sent.
#include <QTest>

#include "foundation/database.h"
#include "foundation/session.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/card_log.h"
#include "records/chit_numbering.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// The clock hook set in initTestCase returns this value, so whatever a test puts here becomes the
// date and time of the next logged row.
QDateTime g_now;

struct Stored {
    QString date, time, data;
    qint32 no;
};

// Rows come back sorted by date, then by running number, so a test can address them by position
// whatever order the database returns them in.
QVector<Stored> storedRows()
{
    RsPtr rs;
    glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From CardLog Order By ClgDate, ClgChtNo")));
    QVector<Stored> out;
    for (; !rs->eof(); rs->moveNext())
        out.append({gsVal(rs->field(QStringLiteral("ClgDate"))), gsVal(rs->field(QStringLiteral("ClgTime"))),
                    gsVal(rs->field(QStringLiteral("ClgData"))), gcVal(rs->field(QStringLiteral("ClgChtNo"))).toLong()});
    CloseRs(rs);
    return out;
}

// The clock is moved before SetCardLog and WriteCardLog run, so both work with the moment meant
// for this row.
void logAt(const QDateTime &when, const QString &message, qint16 gbn, const NumberFields &numbers = {})
{
    g_now = when;
    SetCardLog(message, gbn, numbers);
    WriteCardLog();
}

} // namespace

// QTest passes column values through QVariant, so addColumn and QFETCH need this type declared.
Q_DECLARE_METATYPE(NumberFields)

class TestCardLog : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        EnsureTable(m_conn, *findTableDef(QStringLiteral("CardLog")), QStringLiteral("CardLog"));
        // The lambda reads g_now at each call instead of capturing a copy, so later assignments
        // take effect without installing the hook again.
        gfPosClock = [] { return g_now; };
        giSetPosNo = 2;
        gcLogPsnKey = Currency(1005);
        gsSetDanId = QStringLiteral("1234567890");
        giSetVan = 4;
    }

    // The globals share the connection held by m_conn. Letting go of them here keeps it from
    // living on until static destruction, after main has ended.
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_conn.reset();
    }

    // Runs before each test function and each data row. The expected numbers and row counts rely
    // on starting from an empty table.
    void init() { QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Delete From CardLog")))); }

    void runningNumberCountsPerPcDate()
    {
        const QDate d(2026, 12, 14);
        logAt(QDateTime(d, QTime(9, 0, 0)), QStringLiteral("REQ"), kClgApprovalRequest);
        logAt(QDateTime(d, QTime(9, 0, 1)), QStringLiteral("REP"), kClgApprovalReply);
        logAt(QDateTime(d, QTime(23, 59, 59)), QStringLiteral("CASH"), kClgCashReceiptRequest);  // any step code counts
        logAt(QDateTime(d.addDays(1), QTime(0, 0, 1)), QStringLiteral("CASH REP"), kClgCashReceiptReply);
        logAt(QDateTime(d.addDays(1), QTime(0, 0, 2)), QStringLiteral("REQ"), kClgApprovalRequest);

        const QVector<Stored> rows = storedRows();
        QCOMPARE(rows.size(), 5);
        // The third row gets 3 although its step code differs from the first two. One second after
        // midnight the count is back at 1, because the date has changed.
        const QList<QPair<QString, qint32>> expected{{"20261214", 1}, {"20261214", 2}, {"20261214", 3},
                                                     {"20261215", 1}, {"20261215", 2}};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].date, expected[i].first);
            QCOMPARE(rows[i].no, expected[i].second);
        }
        QCOMPARE(rows[3].time, QStringLiteral("000001"));
    }

    void cardDataIsMaskedBeforeItIsStored_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<NumberFields>("numbers");
        QTest::addColumn<QStringList>("neverStored");
        // The pair gives start and length of the card number: "0200 " takes positions 0 to 4, so
        // the 16 digits begin at 5.
        QTest::newRow("card number in a request")
            << QStringLiteral("0200 4512345678901234 0312 000000015000") << NumberFields{{5, 16}}
            << QStringList{"4512345678901234"};
        // No position is passed here, so the masking has to recognise the track layout from the
        // text alone.
        QTest::newRow("track 2 with expiry and service code")
            << QStringLiteral(";4512345678901234=28121011234500000?") << NumberFields{}
            << QStringList{"4512345678901234", "2812101123450"};
        // The one-character NUL string in the last column means that none of the 30 padding
        // characters may reach the stored row.
        QTest::newRow("reply padded with NULs")
            << QStringLiteral("0210 00 4512345678901234") + QString(30, QChar(0)) << NumberFields{{8, 16}}
            << QStringList{"4512345678901234", QString(QChar(0))};
    }

    void cardDataIsMaskedBeforeItIsStored()
    {
        QFETCH(QString, message);
        QFETCH(NumberFields, numbers);
        QFETCH(QStringList, neverStored);
        logAt(QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)), message, kClgApprovalRequest, numbers);
        const QVector<Stored> rows = storedRows();
        QCOMPARE(rows.size(), 1);
        for (const QString &s : neverStored) QVERIFY2(!rows[0].data.contains(s), qPrintable(rows[0].data));
        // The first six and last four digits stay readable, and six asterisks keep the length at
        // 16.
        QVERIFY(rows[0].data.contains(QLatin1String("451234******1234")));
        // The record left in memory must equal the stored text, so it is masked as well.
        QCOMPARE(rows[0].data, gtCardLog.ClgData);
    }

    void messageWithApostropheAndKoreanIsStored()
    {
        const QString message = QStringLiteral("0210 '정상승인' O'BRIEN");
        logAt(QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)), message, kClgApprovalReply);
        // With no row stored, value(0) yields an empty Stored, so the comparison fails instead of
        // indexing out of range.
        QCOMPARE(storedRows().value(0).data, message);
    }
};

QTEST_MAIN(TestCardLog)
#include "tst_card_log_db.moc"
