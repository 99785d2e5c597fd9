#pragma once
// The monitors attached to the PC, listed in the order a 640 x 480 grid scan over the virtual desktop meets
// them (rows from the top, left to right in a row): the customer display goes on the second entry.
#include <QList>
#include <QRect>

struct clsMonitor {
    qint32 Handle = 0; // 0 for the single-screen fall-back entry
    qint32 Height = 0, Width = 0;
    qint32 Left = 0, Right = 0, Top = 0, Bottom = 0;             // bounds, right and bottom exclusive
    qint32 WorkLeft = 0, WorkRight = 0, WorkTop = 0, WorkBottom = 0; // less task bars
};

// One screen as the platform reports it: a non-zero handle, its bounds and its work area (pixels).
struct ScreenArea {
    qint32 handle = 0;
    QRect bounds;
    QRect work;
};

// The scan: for y from the desktop's top up to and including its height in steps of 480, and x from its
// left up to and including its width in steps of 640, the screen holding (x + 320, y + 240) is listed when
// met for the first time. A screen holding no probe point is not listed.
QList<clsMonitor> gMonitorScan(const QList<ScreenArea> &screens, const QRect &desktop);

class clsMonitors {
public:
    // Lists the application's screens (handle = position in QGuiApplication::screens() + 1).
    clsMonitors() { Refresh(); }
    QList<clsMonitor> Monitors;
    qint32 DesktopLeft() const { return m_desktop.left(); }
    qint32 DesktopTop() const { return m_desktop.top(); }
    qint32 DesktopWidth() const { return m_desktop.width(); }
    qint32 DesktopHeight() const { return m_desktop.height(); }
    // The handle of the screen holding the point, 0 for none.
    qint32 GetMonitorFromXYPoint(qint32 x, qint32 y) const;
    void Refresh();

private:
    QList<ScreenArea> m_screens;
    QRect m_desktop;
};
