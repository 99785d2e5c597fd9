// The monitor list: the grid scan's order over screen layouts.
#include <QtTest>

#include "devices/monitors.h"

// Feeds made-up screen layouts to gMonitorScan and checks which monitors come back, in what order
// and with what edges. The data rows carry a list of ScreenArea and the expected handles, and this
// declaration lets such a list be stored in a test column. The scan receives the screens together
// with the rectangle around them.
Q_DECLARE_METATYPE(QList<ScreenArea>)

class TestMonitors : public QObject {
    Q_OBJECT

private slots:
    void scanOrder_data()
    {
        QTest::addColumn<QList<ScreenArea>>("screens");
        QTest::addColumn<QList<qint32>>("order");
        // The work area is 40 lower than the screen, so that a mix-up of Bottom and WorkBottom
        // shows: a height of 1080 gives 1040.
        auto s = [](qint32 h, int x, int y, int w, int hh) {
            return ScreenArea{h, QRect(x, y, w, hh), QRect(x, y, w, hh - 40)};
        };
        QTest::newRow("one screen") << QList<ScreenArea>{s(1, 0, 0, 1920, 1080)} << QList<qint32>{1};
        QTest::newRow("primary left, second right")
            << QList<ScreenArea>{s(1, 0, 0, 1024, 768), s(2, 1024, 0, 1024, 768)} << QList<qint32>{1, 2};
        // Position decides, not the order of the list: the screen at x = -1024 comes before the
        // one at 0.
        QTest::newRow("second left of the primary: primary second")
            << QList<ScreenArea>{s(1, 0, 0, 1024, 768), s(2, -1024, 0, 1024, 768)} << QList<qint32>{2, 1};
        QTest::newRow("second above the primary: primary second")
            << QList<ScreenArea>{s(1, 0, 0, 1280, 1024), s(2, 0, -768, 1024, 768)} << QList<qint32>{2, 1};
        QTest::newRow("three side by side")
            << QList<ScreenArea>{s(1, 0, 0, 1024, 768), s(2, 1024, 0, 1024, 768), s(3, 2048, 0, 1024, 768)}
            << QList<qint32>{1, 2, 3};
        // The scan finds a screen only where one of its grid points falls on it. The 300 by 200
        // screen is missed and does not appear in the result.
        QTest::newRow("small screen without a probe point")
            << QList<ScreenArea>{s(1, 0, 0, 1024, 768), s(2, 1024, 0, 1024, 768), s(3, 2048, 0, 300, 200)}
            << QList<qint32>{1, 2};
        QTest::newRow("large screen listed once")
            << QList<ScreenArea>{s(7, 0, 0, 3840, 2160)} << QList<qint32>{7};
    }
    void scanOrder()
    {
        QFETCH(QList<ScreenArea>, screens);
        QFETCH(QList<qint32>, order);
        QRect desktop;
        // Uniting with the empty starting rectangle gives the first screen's bounds unchanged.
        for (const ScreenArea &a : screens) desktop = desktop.united(a.bounds);
        const QList<clsMonitor> got = gMonitorScan(screens, desktop);
        QList<qint32> handles;
        for (const clsMonitor &m : got) handles << m.Handle;
        QCOMPARE(handles, order);
        for (const clsMonitor &m : got) {
            // The search cannot fail here, because the comparison above ends the test unless the
            // handles are those expected.
            const ScreenArea &a = *std::find_if(screens.begin(), screens.end(), [&](const ScreenArea &x) { return x.handle == m.Handle; });
            QCOMPARE(QRect(m.Left, m.Top, m.Width, m.Height), a.bounds);
            // Right and Bottom are one past the last pixel. QRect::right() would give 1023 for a
            // screen 1024 wide at 0, so the edge is worked out from the width.
            QCOMPARE(m.Right, a.bounds.left() + a.bounds.width());
            QCOMPARE(m.Bottom, a.bounds.top() + a.bounds.height());
            QCOMPARE(m.WorkBottom, a.work.top() + a.work.height());
        }
    }
};

QTEST_GUILESS_MAIN(TestMonitors)
#include "tst_monitors.moc"
