// The manual points change: its rates, the save on the shop and on the central database, and the window.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "customers/cst_points.h"
#include "customers/frm_cst_edit.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settlement/payment_handoff.h"
#include "test_support.h"
#include "typed_entry.h"

namespace {
// Checks the manual change of a customer's points and amount, from the rate arithmetic through the
// save to the whole window. Two test databases serve as the shop and the central side, and init
// rebuilds the same few customers before each test, so expected balances follow from those rows.
// The save tests first load a customer into gtCstCode, then read the ledger, customer and log rows
// back. The window tests act on the modal window from a queued callback. This fixed clock decides
// the day and the log table's month, so the dates in the tests have to move with it.
const QDateTime kNow(QDate(2026, 3, 14), QTime(10, 20, 30));
}

// The connections are opened once for the run and shared with the gAdo globals, so the tests and
// the code they call see the same rows. What init does not reset, such as the rows in PosLogs2603,
// carries over from one test to the next.
class TstCstEdit : public QObject {
    Q_OBJECT
    DbConn m_shop, m_central;

    // The running totals are stored as twice the balances, so a test can tell which of the two a
    // save changed: customer 11 with 10 points and 10,000 won starts with totals of 20 and 20,000.
    // CcdNo equals the key, which lets the window find the customer by typing 11.
    static void addCustomer(const DbConn &c, int key, const char *barcode, int points, int amount)
    {
        QVERIFY(vktest::restoreRows(c, SqlStatement(
            QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdHp, CcdTkemra, CcdTjumsu, CcdKemra, CcdJumsu, CcdSss1)"
                           " Values(?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {key, key, QStringLiteral("김철수%1").arg(key), QLatin1String(barcode), QStringLiteral("010-1111-%1").arg(key),
             amount * 2, points * 2, amount, points})));
    }
    // Gives the first row's fields in select order, and an empty list when nothing matches.
    // Callers therefore check the size before indexing, or use value(0), which yields an invalid
    // QVariant instead of reading past the end.
    static QVariantList row(const DbConn &c, const QString &sql)
    {
        RsPtr rs;
        QVariantList out;
        if (glOpenRs(c, rs, SqlStatement(sql)) > 0)
            for (int i = 0; i < int(rs->columns().size()); ++i) out << rs->field(i);
        CloseRs(rs);
        return out;
    }
    static int count(const DbConn &c, const QString &sql) { return gcVal(row(c, sql).value(0)).toLong(); }
    // Shows the window, lets `play` act on it, and closes it when play left it open.
    static void runWindow(const std::function<void(frmCstEdit *)> &play)
    {
        // The callback is queued before the window opens because ShowCstEdit does not return until
        // the window closes; the window's own event loop then runs it. It holds a copy of play,
        // while the caller's locals that play refers to stay alive during the wait.
        QTimer::singleShot(0, [play] {
            auto *f = qobject_cast<frmCstEdit *>(QApplication::activeModalWidget());
            if (!f) return;
            play(f);
            // Without this a play that leaves the window open, or returns early on a failed check,
            // would keep ShowCstEdit waiting.
            if (f->isVisible()) f->reject();
        });
        ShowCstEdit();
    }
    // Reads from the central database when giTsState is not 0, so a test has to set giTsState
    // before calling this. The key must exist there, because the first row is moved into gtCstCode
    // without a look at the row count.
    static void loadCustomer(int key)
    {
        RsPtr rs;
        glOpenRs(giTsState ? gAdoTs : gAdoMain, rs, SqlStatement(QStringLiteral("Select * From CstCode Where CcdKey=?"), {key}));
        ClearCstCode();
        MoveCstCode(*rs);
        CloseRs(rs);
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_shop);
        m_central = vktest::openSecondTestDb();
        QVERIFY(m_central);
        gAdoMain = gAdoPos = m_shop;
        gAdoTs = m_central;
        for (const QString &t : {QStringLiteral("CstCode"), QStringLiteral("CstWnjg"), QStringLiteral("VokRegistry"),
                                 QStringLiteral("VokEnvironment"), QStringLiteral("CstCodeTs")})
            EnsureTable(m_shop, *findTableDef(t), t);
        EnsureTable(m_central, *findTableDef(QStringLiteral("CstCode")), QStringLiteral("CstCode"));
        // The central ledger of manual changes: the month ledgers' layout, without a month.
        EnsureTable(m_central, *findTableDef(QStringLiteral("CstWnjgT"), TableKind::CentralMonth), QStringLiteral("CstWnjgT"));
        // Together these two settings make 1,000 won worth one point, the rate behind the window
        // tests' numbers: 3,000 won adds 3 points and 5 points add 5,000 won.
        SetRegInt(QStringLiteral("PosCstJumsu"), 1000);
        SetRegInt(QStringLiteral("PosCstJumsuPoint"), 1);
        gfPosClock = [] { return kNow; };
        gsLogID = QStringLiteral("1001");
        gsLogPsnName = QStringLiteral("홍길동");
        giSetPosNo = 3;
    }
    void cleanupTestCase()
    {
        // The globals hold the same connections as the members, so both sides have to let go
        // before the connections can end.
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_shop.reset();
        m_central.reset();
    }
    // Qt Test runs this before every test function and every data row, so a giTsState of 2 or a
    // changed balance does not reach the next one.
    void init()
    {
        giTsState = 0;
        giSupTrsNo = 7;
        // With 2 the conversion drops the fraction, so 999 won gives no point; the window's
        // refusal of 999 depends on it.
        giCstIrt = 2;
        giFormOk = 0;
        ClearCstCode();
        for (const DbConn &c : {m_shop, m_central})
            QVERIFY(vktest::restoreRows(c, SqlStatement(QStringLiteral("Delete From CstCode"))));
        QVERIFY(vktest::restoreRows(m_shop, SqlStatement(QStringLiteral("Delete From CstWnjg"))));
        QVERIFY(m_central->execute(SqlStatement(QStringLiteral("Delete From CstWnjgT"))));
        addCustomer(m_shop, 11, "2900000000011", 10, 10000);
        addCustomer(m_shop, 12, "2900000000012", 0, 0);
        // The central copy of customer 11 holds 30 points where the shop's holds 10, so a result
        // of 35 or 8 shows which database was read and written.
        addCustomer(m_central, 11, "2900000000011", 30, 30000);
    }

    // A 0 in points or amount means that direction is not checked for the row. The -2500 rows fix
    // the rounding: -2.5 becomes -2 with no addend, and -3 with 0.9, so the addend enlarges the
    // size before the fraction is cut, -(2.5 + 0.9) = -3.4. With 0.5, 2500 gives 2.5 + 0.5 = 3.
    void rates_data()
    {
        QTest::addColumn<int>("irt");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("pointsOfAmount");
        QTest::addColumn<int>("amountOfPoints");
        QTest::newRow("999 earns nothing") << 2 << 0 << 999 << 0 << 0;
        QTest::newRow("1000 earns one") << 2 << 0 << 1000 << 1 << 0;
        QTest::newRow("5 points are 5000") << 2 << 5 << 0 << 0 << 5000;
        QTest::newRow("-2500 cut") << 2 << 0 << -2500 << -2 << 0;
        QTest::newRow("-2500 with 0.9") << 0 << 0 << -2500 << -3 << 0;
        QTest::newRow("2500 with 0.5") << 1 << 0 << 2500 << 3 << 0;
        QTest::newRow("-3 points") << 2 << -3 << 0 << 0 << -3000;
    }
    void rates()
    {
        QFETCH(int, irt);
        QFETCH(int, points);
        QFETCH(int, amount);
        QFETCH(int, pointsOfAmount);
        QFETCH(int, amountOfPoints);
        // The rate is built by hand, so these rows do not depend on the stored settings; only the
        // addend comes from the irt column.
        const CstEditRate r{1000, 1, gcCstIrtAddend(qint16(irt))};
        if (amount) QCOMPARE(gcCstEditPointsOfAmount(Currency(amount), r), Currency(pointsOfAmount));
        if (points) QCOMPARE(gcCstEditAmountOfPoints(Currency(points), r), Currency(amountOfPoints));
    }

    void entryFilter()
    {
        // A lone minus has to survive, or a negative amount could not be typed key by key, while a
        // lone 0 gives an empty box. Old separators are dropped before regrouping, as happens when
        // a digit follows "1,234": "1,2345" becomes "12,345".
        const struct { const char *typed, *shown; } cases[] = {
            {"0", ""}, {"12a34", "1,234"}, {"-", "-"}, {"-2500", "-2,500"}, {"1,2345", "12,345"}, {"abc", ""},
        };
        for (const auto &c : cases) QCOMPARE(gsCstEditEntryText(QLatin1String(c.typed)), QString::fromUtf8(c.shown));
    }

    // The save takes the lowest free number of the day, not the highest plus one, which would be 5
    // here. The existing entries must carry kNow's date, or they would not count as today's.
    void saveLocalNumbersTheDay()
    {
        // Entries 1, 2 and 4 of today exist: the change takes number 3.
        for (int n : {1, 2, 4})
            QVERIFY(vktest::restoreRows(m_shop, SqlStatement(
                QStringLiteral("Insert into CstWnjg(CwjKey, CwjYear, CwjMon, CwjDay, CwjDate, CwjChtNo, CwjWrtdate, CwjWrttime)"
                               " Values(11, 2026, 3, 14, '20260314', ?, '20260314', '000000')"),
                {n})));
        loadCustomer(11);
        // Points come before the amount, and both are signed changes, not new balances.
        QVERIFY(SaveCstEdit(m_shop, Currency(-2), Currency(-2500)));
        const QVariantList w = row(m_shop, QStringLiteral("Select CwjChtNo, CwjYKemra, CwjYJumsu, CwjKemra, CwjJumsu, CwjNKemra, CwjNJumsu,"
                                                          " CwjGods, CwjPsn, CwjBigo, CwjSss1 From CstWnjg Where CwjChtNo=3"));
        // A missing entry 3 gives an empty list, so this check has to come before the indexed
        // reads below.
        QCOMPARE(w.size(), 11);
        QCOMPARE(gcVal(w[1]), Currency(10000));
        QCOMPARE(gcVal(w[2]), Currency(10));
        QCOMPARE(gcVal(w[3]), Currency(-2500));
        QCOMPARE(gcVal(w[4]), Currency(-2));
        // Old balance plus change: 10000 - 2500 = 7500, and 10 - 2 = 8 points.
        QCOMPARE(gcVal(w[5]), Currency(7500));
        QCOMPARE(gcVal(w[6]), Currency(8));
        QCOMPARE(gsVal(w[7]), QStringLiteral("점수금액추가"));
        QCOMPARE(gsVal(w[8]), QStringLiteral("1001(홍길동)"));
        QCOMPARE(gsVal(w[9]), QStringLiteral("POS[3]"));
        QCOMPARE(gcVal(w[10]), Currency(3));
        const QVariantList c = row(m_shop, QStringLiteral("Select CcdKemra, CcdJumsu, CcdTkemra, CcdTjumsu, CcdLpdate From CstCode Where CcdKey=11"));
        QCOMPARE(gcVal(c[0]), Currency(7500));
        QCOMPARE(gcVal(c[1]), Currency(8));
        // The totals take the same signed change as the balances: 20000 - 2500 = 17500 and 20 - 2
        // = 18.
        QCOMPARE(gcVal(c[2]), Currency(17500));
        QCOMPARE(gcVal(c[3]), Currency(18));
        QCOMPARE(gsVal(c[4]), QStringLiteral("20260314"));
        // The table name carries kNow's year and month, 2603. The text lists key, name, points
        // change, new points, amount change and new amount; the closing 7 matches giSupTrsNo from
        // init. The query takes the first matching row, so this test relies on no earlier test
        // having saved on the shop.
        QCOMPARE(gsVal(row(m_shop, QStringLiteral("Select PlgText1 From PosLogs2603 Where PlgSel=102")).value(0)),
                 QStringLiteral("11,김철수11,-2,8,-2500,7500,7"));
    }

    // On the central ledger the day's numbers are counted per store, so the entry for store 7 gets
    // number 1 although store 9 already has a 1 on the same day.
    void saveCentralCarriesStore()
    {
        // Has to be set before loadCustomer, which would otherwise load the shop's 10 points
        // instead of the central 30.
        giTsState = 2;
        // Another store's entry 1 of today does not take this store's number.
        QVERIFY(m_central->execute(SqlStatement(
            QStringLiteral("Insert into CstWnjgT(CwjKey, CwjYear, CwjMon, CwjDay, CwjDate, CwjComNo, CwjChtNo, CwjWrtDate, CwjWrtTime)"
                           " Values(11, 2026, 3, 14, '20260314', 9, 1, '20260314', '000000')"))));
        loadCustomer(11);
        QVERIFY(SaveCstEdit(m_central, Currency(5), Currency(5000)));
        const QVariantList w = row(m_central, QStringLiteral("Select CwjChtNo, CwjYJumsu, CwjNJumsu From CstWnjgT Where CwjComNo=7"));
        QCOMPARE(w.size(), 3);
        QCOMPARE(gcVal(w[0]), Currency(1));
        QCOMPARE(gcVal(w[1]), Currency(30));
        QCOMPARE(gcVal(w[2]), Currency(35));
        QCOMPARE(gcVal(row(m_central, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=11")).value(0)), Currency(35));
        // The log goes to the database that was saved to. The count of 1 holds because this is the
        // only test that saves centrally; init does not empty the log.
        QCOMPARE(count(m_central, QStringLiteral("Select Count(*) From PosLogs2603 Where PlgSel=102")), 1);
        QCOMPARE(count(m_shop, QStringLiteral("Select Count(*) From CstWnjg")), 0);
    }

    // The customer is deleted after being loaded, so gtCstCode still looks valid and only the save
    // itself can notice the missing row. It must return false, leave no ledger entry and close its
    // transaction, since the later tests use the same connection.
    void missingCustomerWritesNothing()
    {
        loadCustomer(11);
        QVERIFY(vktest::restoreRows(m_shop, SqlStatement(QStringLiteral("Delete From CstCode Where CcdKey=11"))));
        QVERIFY(!SaveCstEdit(m_shop, Currency(1), Currency(1000)));
        QVERIFY(!m_shop->inTransaction());
        QCOMPARE(count(m_shop, QStringLiteral("Select Count(*) From CstWnjg")), 0);
    }

    // The window works on gtCstCode while it is open, so it has to put back the customer it found.
    // Starting with 12 and changing 11 makes that visible: 11 gets the points, yet gtCstCode ends
    // on 12.
    void windowSavesAndGivesBackTheCustomer()
    {
        loadCustomer(12);  // the sales screen's customer
        vktest::MsgBoxCapture boxes;
        QString shownName, shownPoints, refused;
        runWindow([&](frmCstEdit *f) {
            QCOMPARE(f->GdsBarcdTxt->text(), QStringLiteral("2900000000012"));
            f->GdsBarcdTxt->setText(QStringLiteral("11"));
            QTest::keyClick(f->GdsBarcdTxt, Qt::Key_Return);
            shownName = f->GdsNameTxt->text();
            shownPoints = f->CcdJsTxt->text();
            QVERIFY(f->focusWidget() == f->CcdKemra1Txt);
            QTest::keyClicks(f->CcdKemra1Txt, QStringLiteral("999"));
            // 999 won earns 0 points at this rate, so Enter brings the message and the window
            // stays open for a new amount.
            QTest::keyClick(f->CcdKemra1Txt, Qt::Key_Return);
            refused = boxes.boxes.value(0).text;
            f->CcdKemra1Txt->clear();
            QTest::keyClicks(f->CcdKemra1Txt, QStringLiteral("3000"));
            QCOMPARE(f->CcdKemra1Txt->text(), QStringLiteral("3,000"));
            // Down in the amount box carries out the save; no other key or click follows it.
            QTest::keyClick(f->CcdKemra1Txt, Qt::Key_Down);
        });
        QCOMPARE(shownName, QStringLiteral("김철수11"));
        QCOMPARE(shownPoints, QStringLiteral("10"));
        QCOMPARE(refused, QStringLiteral("* 추가금액오류입니다 !"));
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gtCstCode.CcdKey, Currency(12));
        // 10 points plus 3000 / 1000 = 3 gives 13.
        QCOMPARE(gcVal(row(m_shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=11")).value(0)), Currency(13));
        QCOMPARE(count(m_shop, QStringLiteral("Select Count(*) From CstWnjg Where CwjKey=11 And CwjKemra=3000")), 1);
    }

    // Both entry boxes meet every input: digits and a leading minus, nine digits at most, a tenth empties the
    // box; the added amount reaches the final amount as typed.
    void typedIntoTheEntryBoxes_data()
    {
        vktest::addTypedColumns();
        for (const char *box : {"CcdKemra1Txt", "CcdJs1Txt"}) vktest::addAmountBoxRows(QString::fromLatin1(box), true);
    }
    void typedIntoTheEntryBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, value);
        vktest::MsgBoxCapture boxes;
        QString shown, now;
        runWindow([&](frmCstEdit *f) {
            f->GdsBarcdTxt->setText(QStringLiteral("11"));
            // The look-up has to come first, because the final balances are computed from the
            // customer it loads.
            QTest::keyClick(f->GdsBarcdTxt, Qt::Key_Return);
            auto *b = f->findChild<QLineEdit *>(box);
            vktest::enterInto(b, keys, pasted);
            shown = b->text();
            if (b == f->CcdKemra1Txt) {
                // The recomputation is called directly, so the final balance can be read at once
                // after the input.
                f->RecomputeFromAmount();
                now = f->CcdNowKemraTxt->text();
            } else {
                f->RecomputeFromPoints();
                now = f->CcdNowJsTxt->text();
            }
        });
        QTEST(shown, "shown");
        // Customer 11 holds 10,000 won and 10 points.
        const Currency held(box == u"CcdKemra1Txt" ? 10000 : 10);
        // The final balance must be what the customer held plus the typed value: an accepted 500
        // in the points box would show 10 + 500 = 510.
        QCOMPARE(now, gsGumText(held + Currency::fromText(value), 0));
        QTEST(vktest::toldOutOfRange(boxes), "refused");
    }

    // The window opens with customer 12 filled in; F4 empties it, which is what makes the
    // following save attempt fail. Although 11 is looked up later and points are typed, leaving
    // without a save must keep giFormOk at 0, write no entry and bring back customer 12.
    void windowKeysWithoutSaving()
    {
        loadCustomer(12);
        vktest::MsgBoxCapture boxes;
        runWindow([&](frmCstEdit *f) {
            // No customer loaded: the save is refused.
            QTest::keyClick(f->GdsBarcdTxt, Qt::Key_F4);
            QVERIFY(f->GdsBarcdTxt->text().isEmpty());
            f->GdsEnterCmd->click();
            // A bare prefix empties the window.
            f->GdsBarcdTxt->setText(QStringLiteral("/"));
            QTest::keyClick(f->GdsBarcdTxt, Qt::Key_Return);
            QVERIFY(f->focusWidget() == f->GdsBarcdTxt);
            f->GdsBarcdTxt->setText(QStringLiteral("11"));
            QTest::keyClick(f->GdsBarcdTxt, Qt::Key_Return);
            QTest::keyClicks(f->CcdJs1Txt, QStringLiteral("5"));
            f->RecomputeFromPoints();
            QCOMPARE(f->CcdKemra1Txt->text(), QStringLiteral("5,000"));
            QCOMPARE(f->CcdNowJsTxt->text(), QStringLiteral("15"));
            QTest::keyClick(f->CcdJs1Txt, Qt::Key_Escape);
        });
        QCOMPARE(boxes.boxes.value(0).text, QStringLiteral("* 고객선택오류입니다 !"));
        QCOMPARE(giFormOk, qint16(0));
        QCOMPARE(gtCstCode.CcdKey, Currency(12));
        QCOMPARE(count(m_shop, QStringLiteral("Select Count(*) From CstWnjg")), 0);
    }
};

// The moc output is included below because a class with Q_OBJECT is defined in this .cpp, not in a
// header.
QTEST_MAIN(TstCstEdit)
#include "tst_cst_edit_db.moc"
