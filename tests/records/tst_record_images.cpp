// Row images and statement builders that need no database.
#include <QTest>

#include "foundation/session.h"
#include "foundation/card_mask.h"
#include "foundation/pos_settings.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/card_cmit.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/float_records.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"

// Exercises the row images and the statements built from them without opening a database. A test
// typically fills a global image or calls its setter, builds the SqlStatement and looks at the
// bound values, which are reached by position. Card numbers get the closest look: they must be
// masked in the card log and in the cash receipt, while other numbers stay whole. The images, the
// session values and the clock are globals shared by the slots, so a test sets what it depends on
// before calling. The metatype lets a list of number fields travel as a test column.
Q_DECLARE_METATYPE(NumberFields)

class TestRecordImages : public QObject {
    Q_OBJECT
private slots:
    void clearedHeldChitBuildsZerosAndEmptyTexts()
    {
        // Two fields are filled first, so a clearing that did nothing would fail below.
        gtWatChitTSave.WctHab = Currency(15000);
        gtWatChitTSave.WctDate = QStringLiteral("20210105");
        ClearWatChitTSave();
        const SqlStatement st = gsWatChitTInsSql();
        QVERIFY(st.sql.startsWith(QLatin1String("Insert into WatChitT (WctYear, WctMon, WctDay, WctDate, WctChtNo,")));
        QCOMPARE(st.values.size(), 24);
        // Text columns must be empty and the others must read as zero through gcVal, which lets
        // one loop cover numeric columns of different types.
        for (const QVariant &v : st.values) {
            if (v.typeId() == QMetaType::QString) QCOMPARE(v.toString(), QString());
            else QVERIFY(gcVal(v).isZero());
        }
    }

    void lineIndexOutsideTheArraysIsRefused()
    {
        // Index 151 and index -1 must throw, while 150 and 0 still build a statement with one
        // value per column: 18 for a line and 13 for a speed row.
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsWatGodsTInsSql(151));
        QVERIFY_THROWS_EXCEPTION(RowImageError, gsBdlGodsSpeedInsSql(-1));
        QCOMPARE(gsBdlGodsInsSql(150).values.size(), 18);
        QCOMPARE(gsWatGodsTSpeedInsSql(0).values.size(), 13);
    }

    void rowTextFitsTheColumnWithWholeCells_data()
    {
        // The column holds 300 bytes, and cells end with a semicolon. Six cells of 60 make 360
        // bytes, so one whole cell is dropped and five remain. A Hangul syllable counts as two
        // bytes: 40 of them and the semicolon make 81, four cells make 324, and only three fit, at
        // 243.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        const QString cell60 = QString(59, u'a') + u';';
        const QString korean = QString(40, QChar(0xAC00)) + u';';  // 81 bytes
        QTest::newRow("fits") << QStringLiteral("1;8801234567890;라면;2;1500;3000;") << QStringLiteral("1;8801234567890;라면;2;1500;3000;");
        QTest::newRow("exactly 300 bytes") << cell60.repeated(5) << cell60.repeated(5);
        QTest::newRow("cut after the last whole cell") << cell60.repeated(6) << cell60.repeated(5);
        QTest::newRow("Korean counts two bytes") << korean.repeated(4) << korean.repeated(3);
        // Without a semicolon there is no cell boundary to fall back to, so the text is cut at the
        // width itself.
        QTest::newRow("one long cell is cut to the width") << QString(400, u'b') << QString(300, u'b');
    }

    void rowTextFitsTheColumnWithWholeCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        gtWatGodsTSpeedSave[3].WcgSText = text;
        // Value 6 is where the row text is bound; a column added before it would move this index.
        QCOMPARE(gsWatGodsTSpeedInsSql(3).values.at(6).toString(), stored);
    }

    void setCardLogMasksCleansAndStampsTheRow_data()
    {
        // A number field is a zero-based start and a length: {2, 16} skips "D1" and covers the
        // sixteen card digits. Masking keeps the first six and the last four digits.
        QTest::addColumn<QString>("message");
        QTest::addColumn<NumberFields>("numbers");
        QTest::addColumn<QString>("stored");
        QTest::newRow("NUL padding and spaces go")
            << QStringLiteral("  0210APPROVED") + QString(20, QChar(0)) << NumberFields{} << QStringLiteral("0210APPROVED");
        // The amount follows the card number without a separator, so only the layout tells where
        // the number ends; the digits after it must survive.
        QTest::newRow("card number masked where the layout has it, amount kept")
            << QStringLiteral("D19410123456789012000000001500") << NumberFields{{2, 16}}
            << QStringLiteral("D1941012******9012000000001500");
        // The start of 5 counts the three leading NULs. Dropping them before masking would shift
        // the field and leave part of the number readable.
        QTest::newRow("card field found before the NULs go")
            << QString(3, QChar(0)) + QStringLiteral("D19410123456789012") << NumberFields{{5, 16}}
            << QStringLiteral("D1941012******9012");
        // No field is given here, so the track data has to be recognised by its shape; what
        // follows the equals sign is masked as well.
        QTest::newRow("track data masked wherever it stands")
            << QStringLiteral("T2;9410123456789012=25121010000012300000?") << NumberFields{}
            << QStringLiteral("T2;941012******9012=********************?");
        QTest::newRow("apostrophe kept") << QStringLiteral("CARD'S OK") << NumberFields{} << QStringLiteral("CARD'S OK");
    }

    void setCardLogMasksCleansAndStampsTheRow()
    {
        QFETCH(QString, message);
        QFETCH(NumberFields, numbers);
        QFETCH(QString, stored);
        giSetPosNo = 3;
        gcLogPsnKey = Currency(1005);
        gsSetDanId = QStringLiteral("DAN0001");
        giSetVan = 5;
        // A fixed clock, one second before midnight, makes the stamped date and time exact. It
        // stays installed for the slots that run afterwards.
        gfPosClock = [] { return QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)); };
        SetCardLog(message, kClgApprovalReply, numbers);
        QCOMPARE(gtCardLog.ClgData, stored);
        // These two checks run for every row, whatever its expected text: neither the full card
        // number nor the start of the track's trailing data may reach the log.
        QVERIFY(!gtCardLog.ClgData.contains(QLatin1String("9410123456789012")));
        QVERIFY(!gtCardLog.ClgData.contains(QLatin1String("2512101")));
        QCOMPARE(gtCardLog.ClgDate, QStringLiteral("20261214"));
        QCOMPARE(gtCardLog.ClgTime, QStringLiteral("235959"));
        QCOMPARE(gtCardLog.ClgPosNo, qint16(3));
        QCOMPARE(gtCardLog.ClgPsnKey, Currency(1005));
        QCOMPARE(gtCardLog.ClgDanID, QStringLiteral("DAN0001"));
        QCOMPARE(gtCardLog.ClgVanGbn, qint16(5));
        QCOMPARE(gtCardLog.ClgGbn, qint16(1));
        // SetCardLog leaves the row without a chit number.
        QCOMPARE(gtCardLog.ClgChtNo, 0);
    }

    void longCardLogMessageIsCutToTheColumn()
    {
        SetCardLog(QString(1500, u'A'), kClgApprovalRequest, {});
        QCOMPARE(gtCardLog.ClgData.size(), 1024);
    }

    // giCmitOk stands outside gtCardCmit, and clearing the approval data must not wipe the result
    // flag, so it is set to 1 beforehand and expected to stay 1.
    void clearCardCmitLeavesTheSuccessFlag()
    {
        gtCardCmit.gsCmitNo = QStringLiteral("12345678");
        gtCardCmit.gcCmitGum = Currency(-15000);
        gtCardCmit.giCmitHalbu = 3;
        gtCardCmit.gsCmitHead = QStringLiteral("x");
        giCmitOk = 1;
        ClearCardCmit();
        QCOMPARE(gtCardCmit.gsCmitNo, QString());
        QCOMPARE(gtCardCmit.gcCmitGum, Currency());
        QCOMPARE(gtCardCmit.giCmitHalbu, qint16(0));
        QCOMPARE(gtCardCmit.gsCmitHead, QString());
        QCOMPARE(giCmitOk, qint16(1));
    }

    // An approval day as two records write it: KFTC month and day, others year, month and day, some the century.
    void approvalDaysCompareAsOneDay_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("year, month, day both") << "261217" << "261217" << true;
        QTest::newRow("KFTC month and day") << "261217" << "1217" << true;
        QTest::newRow("with the century") << "20261217" << "261217" << true;
        QTest::newRow("another day") << "261217" << "261218" << false;
        QTest::newRow("another year") << "20251217" << "261217" << false;
        // Comparing only the endings would accept "217" here; fewer than four digits do not name a
        // month and day.
        QTest::newRow("less than month and day") << "261217" << "217" << false;
        QTest::newRow("none") << "261217" << "" << false;
        QTest::newRow("not digits") << "26-1217" << "1217" << false;
        // The shorter text is the ending of the longer one, yet neither is a day, so both must be
        // checked as dates and not just compared.
        QTest::newRow("digits of no day, ending alike") << "129800" << "29800" << false;
        // Without a year 0229 cannot be ruled out as a date, so it has to count as a possible day.
        QTest::newRow("29 February, its year not written") << "20240229" << "0229" << true;
    }
    void approvalDaysCompareAsOneDay()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(gbSameApprovalDate(a, b), same);
        // The answer may not depend on which record is passed first.
        QCOMPARE(gbSameApprovalDate(b, a), same);
    }

    void actionLogTableFollowsTheSuffix_data()
    {
        QTest::addColumn<int>("yymm");
        QTest::addColumn<QString>("table");
        QTest::newRow("none") << 0 << "PosLogs";
        QTest::newRow("2101") << 2101 << "PosLogs2101";
        // The suffix is padded to four digits, so 501 gives 0501; zero means the table without a
        // suffix.
        QTest::newRow("501") << 501 << "PosLogs0501";
    }

    void actionLogTableFollowsTheSuffix()
    {
        QFETCH(int, yymm);
        QFETCH(QString, table);
        // Including the bracket and first column fixes where the table name ends, so a suffix too
        // many would not pass as plain PosLogs.
        QVERIFY(gsPosLogsInsSql(qint16(yymm)).sql.startsWith(QStringLiteral("Insert into %1 (PlgYear,").arg(table)));
    }

    void linesListSkipsLinesWithoutGoods()
    {
        const QVector<PosLogsLine> lines{{1, Currency(101), Currency(2), Currency(1500), Currency(3000)},
                                         {2, Currency(102), Currency(1), Currency::fromRaw(12345), Currency::fromRaw(12345)},
                                         {3, Currency(), Currency(1), Currency(500), Currency(500)},
                                         {4, Currency(104), Currency(-1), Currency(700), Currency(-700)}};
        QCOMPARE(gsPosLogsLines(lines), QStringLiteral("1,101,2,1500,3000;2,102,1,1.2345,1.2345;4,104,-1,700,-700"));
        QCOMPARE(gsPosLogsLines({}), QString());
    }

    // Masking happens while the insert's values are built. Sixteen digits are masked, but the
    // eleven-digit number in the same column must be stored whole.
    void cashReceiptStoresCardNumbersMasked()
    {
        ClearPanMoney();
        gtPanMoney.PmoCardNo = QStringLiteral("9410123456789012");
        QCOMPARE(gtPanMoney.insertSql(2101).values.at(13).toString(), QStringLiteral("941012******9012"));
        gtPanMoney.PmoCardNo = QStringLiteral("01012345678");
        QCOMPARE(gtPanMoney.insertSql(2101).values.at(13).toString(), QStringLiteral("01012345678"));
    }
};

QTEST_APPLESS_MAIN(TestRecordImages)
#include "tst_record_images.moc"
