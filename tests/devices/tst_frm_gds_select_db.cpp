// The hot-key pack choice window on a pack query, its captions, keys and choice; and the key list window.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "../sales/sales_fixture.h"
#include "devices/frm_gds_select.h"
#include "foundation/button_keys.h"
#include "foundation/spread_grid.h"
#include "records/goods_customer_records.h"
#include "sales/goods_lookup.h"

using salesfx::cur;

// Checks the pack choice window against goods and KeyCode2 rows in a test database. The query
// travels through the global gsGdsSelSql: gcChooseKey2Pack fills it and then calls the hook
// gfnShowGdsSelect, and frmGdsSelect works from it as soon as it is built, so init() sets it
// before a window is made. packQuery() swaps the hook for one that only copies the query, while
// fromTheLookUp puts the real window behind it. The choice comes back in gcGdsSelKey. The last
// test covers the separate key list window.
class TestFrmGdsSelect : public QObject {
    Q_OBJECT
    DbConn m_conn;

    // The pack query as the sales screen builds it for key 7 of page 3, without opening the window.
    static SqlStatement packQuery()
    {
        // The hook runs inside gcChooseKey2Pack, once gsGdsSelSql holds the finished query, and
        // copies it into this local by reference. It must be cleared before returning, or a later
        // call would write to a local that no longer exists.
        SqlStatement captured;
        gfnShowGdsSelect = [&captured] { captured = gsGdsSelSql; };
        gcChooseKey2Pack(Currency(501), 3, 7);
        gfnShowGdsSelect = nullptr;
        return captured;
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        installButtonKeys(*qApp);
        salesfx::goods(501, 1501, "8801234567893", "우유", 1200, {{"GcdKyg", "1L"}});
        // GcdMech2 adds a second figure to the caption, "[1500/500]"; the goods without it show
        // the price alone.
        salesfx::goods(503, 1503, "8800000000024", "과자", 1500, {{"GcdKyg", "90g"}, {"GcdMech2", cur(500)}});
        // A name of 32 bytes: cut at its 26th.
        salesfx::goods(504, 1504, "8809999999994", "아주긴이름의국산콩두부한모입니다", 900, {{"GcdKyg", "300g"}});
        salesfx::goods(505, 1505, "8809999999995", "식빵", 2000);
        // Key2Pack is the button position. Key 7 has no row for position 1, so button 1 falls to
        // the head goods 501 that is passed to gcChooseKey2Pack.
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(7)}, {"Key2Pack", 2}, {"Key2GcdKey", cur(503)}});
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(7)}, {"Key2Pack", 27}, {"Key2GcdKey", cur(504)}});
        // Goods 999 is not inserted above, which gives a pack row that has a position but no goods
        // behind it.
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(7)}, {"Key2Pack", 60}, {"Key2GcdKey", cur(999)}});
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(7)}, {"Key2Pack", 61}, {"Key2GcdKey", cur(505)}});
        // Key 8: the head goods is replaced on button 1 by the pack's position 1.
        salesfx::insert("KeyCode2", {{"Key2Sel", 3}, {"Key2No", cur(8)}, {"Key2Pack", 1}, {"Key2GcdKey", cur(505)}});
    }
    // The globals must not go on pointing at a connection once the tests are over.
    void cleanupTestCase() { gAdoMain = gAdoPos = nullptr; }
    // Rebuilt before each test, because positionOneReplacesTheHeadGoods leaves the query of key 8
    // in the global.
    void init() { gsGdsSelSql = packQuery(); }

    void captions()
    {
        frmGdsSelect f;
        QCOMPARE(f.windowTitle(), QStringLiteral("단축키 선택 작업 - ( Esc : 취소 )"));
        QCOMPARE(f.GroupLbl[3]->text(), QStringLiteral("그룹#3 ( F3, Home ) 21~30"));
        QCOMPARE(f.GroupLbl[6]->text(), QStringLiteral("그룹#6 ( F6, PgDn ) 51~60"));
        QCOMPARE(f.GdsNameCmd[1]->text(), QStringLiteral("우유 1L [1200]"));
        QCOMPARE(f.GdsNameCmd[1]->tag, QStringLiteral("501"));
        QCOMPARE(f.GdsNameCmd[2]->text(), QStringLiteral("과자 90g [1500/500]"));
        // The name has sixteen syllables of two bytes each in CP949, so 26 bytes keep thirteen of
        // them. The unit and the price follow after the cut and do not count towards it.
        QCOMPARE(f.GdsNameCmd[27]->text(), QStringLiteral("아주긴이름의국산콩두부한모 300g [900]"));
        // Goods missing from the goods table: "[0]" and no key; position 61 has no button.
        QCOMPARE(f.GdsNameCmd[60]->text(), QStringLiteral("[0]"));
        QCOMPARE(gcVal(f.GdsNameCmd[60]->tag), Currency());
        QCOMPARE(f.GdsNameCmd[3]->text(), QString());
        // Goods 505 does exist, so its caption would turn up here if position 61 were shifted onto
        // some other button.
        for (int i = 1; i <= 60; ++i) QVERIFY(f.GdsNameCmd[i]->text() != QStringLiteral("식빵 [2000]"));
    }

    void positionOneReplacesTheHeadGoods()
    {
        SqlStatement captured;
        gfnShowGdsSelect = [&captured] { captured = gsGdsSelSql; };
        // The head goods and page are those of packQuery(); only the key differs, and its position
        // 1 row names goods 505.
        gcChooseKey2Pack(Currency(501), 3, 8);
        gfnShowGdsSelect = nullptr;
        gsGdsSelSql = captured;
        frmGdsSelect f;
        QCOMPARE(f.GdsNameCmd[1]->tag, QStringLiteral("505"));
    }

    void keysMoveTheFocus_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("group");
        QTest::newRow("opens on 1") << QList<int>{} << 1 << 1;
        QTest::newRow("5 in group 1") << QList<int>{Qt::Key_5} << 5 << 1;
        // A digit counts within the current group: (3 - 1) * 10 + 7 = 27.
        QTest::newRow("F3 then 7") << QList<int>{Qt::Key_F3, Qt::Key_7} << 27 << 3;
        QTest::newRow("Home then 7") << QList<int>{Qt::Key_Home, Qt::Key_7} << 27 << 3;
        // 0 stands for the tenth button of the group: 20 + 10 = 30.
        QTest::newRow("F3 then 0") << QList<int>{Qt::Key_F3, Qt::Key_0} << 30 << 3;
        QTest::newRow("Page Down then 0") << QList<int>{Qt::Key_PageDown, Qt::Key_0} << 60 << 6;
        QTest::newRow("F6 then Insert") << QList<int>{Qt::Key_F6, Qt::Key_Insert} << 1 << 1;
        // A group key moves to the first button of its group, and the last one pressed decides:
        // group 5 starts at 4 * 10 + 1 = 41.
        QTest::newRow("Delete, End, Page Up") << QList<int>{Qt::Key_Delete, Qt::Key_End, Qt::Key_PageUp} << 41 << 5;
        QTest::newRow("F2 then 1") << QList<int>{Qt::Key_F2, Qt::Key_1} << 11 << 2;
        QTest::newRow("F4 then 9") << QList<int>{Qt::Key_F4, Qt::Key_9} << 39 << 4;
    }
    void keysMoveTheFocus()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, focused);
        QFETCH(int, group);
        frmGdsSelect f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // The focused widget is looked up anew for each key, since the key before may have moved
        // the focus.
        for (int k : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        QCOMPARE(QApplication::focusWidget(), f.GdsNameCmd[focused]);
        QCOMPARE(f.currentGroup(), group);
        // The highlight has to follow the focus: one button carries it and the other 59 are back
        // in the plain colour.
        for (int i = 1; i <= 60; ++i) QCOMPARE(f.GdsNameCmd[i]->backColor, i == focused ? 0x00C0FFC0 : 0x00E0E0E0);
        QVERIFY(f.isVisible());
    }

    void choice()
    {
        frmGdsSelect f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Empty and keyless buttons choose nothing.
        QTest::mouseClick(f.GdsNameCmd[3], Qt::LeftButton);
        QTest::mouseClick(f.GdsNameCmd[60], Qt::LeftButton);
        QVERIFY(f.isVisible());
        QCOMPARE(gcGdsSelKey, Currency());
        // Enter presses the focused button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // Position 2 of group 1 holds goods 503, the key expected below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(gcGdsSelKey, Currency(503));
    }

    // Through the sales screen's look-up: the chosen goods, or -1 after Esc.
    void fromTheLookUp_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("result");
        QTest::newRow("Esc") << QList<int>{Qt::Key_Escape} << -1;
        QTest::newRow("F3 7 Enter") << QList<int>{Qt::Key_F3, Qt::Key_7, Qt::Key_Return} << 504;
    }
    void fromTheLookUp()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, result);
        gfnShowGdsSelect = [] { ShowGdsSelect(); };
        // The keys go in once the window is up and holds the focus.
        QTimer poll;
        // gcChooseKey2Pack does not return until the modal window closes, so the keys must come
        // from a timer that fires inside the window's own event loop.
        connect(&poll, &QTimer::timeout, [&poll, keys] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isAncestorOf(QApplication::focusWidget())) return;
            // Stopped before the keys are sent, so that a further tick cannot send them a second
            // time.
            poll.stop();
            for (int k : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
        });
        poll.start(10);
        // F3 and 7 lead to button 27, which holds goods 504. Esc leaves no choice, which the
        // look-up reports as -1 rather than zero.
        QCOMPARE(gcChooseKey2Pack(Currency(501), 3, 7), Currency(result));
        gfnShowGdsSelect = nullptr;
    }

    void keyListClosesOnEscOnly()
    {
        frmKeylist f;
        QCOMPARE(f.size(), QSize(797, 598));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_F1, Qt::Key_A}) {
            QTest::keyClick(&f, k);
            QVERIFY(f.isVisible());
        }
        // Sent to the grid and not to the window: Esc has to close the list even when the grid
        // receives the key.
        QTest::keyClick(f.vaSpread1, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(TestFrmGdsSelect)
#include "tst_frm_gds_select_db.moc"
