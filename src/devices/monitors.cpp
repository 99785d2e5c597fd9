/*
 * Lists the attached screens in the order a coarse grid scan meets them. Refresh copies what Qt
 * reports, unites the bounds into one desktop rectangle and passes both to gMonitorScan, which
 * probes points with screenAt and converts each hit with monitorOf. Point queries use the same
 * copy, so a changed screen layout shows only after another Refresh.
 */
#include "devices/monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>

namespace {
// The first match wins, so of two screens with the same bounds only the earlier is ever found. 0
// is free to mean "none" because Refresh numbers from 1.
qint32 screenAt(const QList<ScreenArea> &screens, qint32 x, qint32 y)
{
    for (const ScreenArea &s : screens)
        if (s.bounds.contains(x, y)) return s.handle;
    return 0;
}

clsMonitor monitorOf(const ScreenArea &s)
{
    clsMonitor m;
    m.Handle = s.handle;
    m.Left = s.bounds.left();
    m.Top = s.bounds.top();
    // Not QRect::right(), which is one less: left 0 and width 1920 give 1920 here, but right() is
    // 1919.
    m.Right = s.bounds.left() + s.bounds.width();
    m.Bottom = s.bounds.top() + s.bounds.height();
    m.WorkLeft = s.work.left();
    m.WorkTop = s.work.top();
    m.WorkRight = s.work.left() + s.work.width();
    m.WorkBottom = s.work.top() + s.work.height();
    m.Height = m.Bottom - m.Top;
    m.Width = m.Right - m.Left;
    return m;
}
} // namespace

QList<clsMonitor> gMonitorScan(const QList<ScreenArea> &screens, const QRect &desktop)
{
    QList<clsMonitor> out;
    QSet<qint32> listed;
    // The end values are the desktop's width and height, not its right and bottom edges.
    for (qint32 y = desktop.top(); y <= desktop.height(); y += 480) {
        for (qint32 x = desktop.left(); x <= desktop.width(); x += 640) {
            // The probe is the middle of a grid cell.
            const qint32 h = screenAt(screens, x + 320, y + 240);
            if (h == 0 || listed.contains(h)) continue;
            listed.insert(h);
            for (const ScreenArea &s : screens)
                if (s.handle == h) out << monitorOf(s);
        }
    }
    return out;
}

qint32 clsMonitors::GetMonitorFromXYPoint(qint32 x, qint32 y) const { return screenAt(m_screens, x, y); }

void clsMonitors::Refresh()
{
    Monitors.clear();
    m_screens.clear();
    m_desktop = QRect();
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        // No screen reported: the fall-back entry of the primary screen's size.
        clsMonitor m;
        if (QScreen *p = QGuiApplication::primaryScreen()) {
            m.Right = m.WorkRight = m.Width = p->geometry().width();
            m.Bottom = m.WorkBottom = m.Height = p->geometry().height();
        }
        // m_screens stays empty here, so every point query answers 0.
        Monitors << m;
        return;
    }
    for (int i = 0; i < screens.size(); ++i) {
        m_screens << ScreenArea{qint32(i + 1), screens[i]->geometry(), screens[i]->availableGeometry()};
        m_desktop = m_desktop.united(screens[i]->geometry());
    }
    Monitors = gMonitorScan(m_screens, m_desktop);
}
