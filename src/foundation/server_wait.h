#pragma once
// While the counter waits on the shop server, the cashier reads so on the window in front: a call to a
// server that stalls holds the one thread of the program, and the window would look hung until the answer
// or the switch to offline working. The status line is painted at once, before the wait begins (nothing
// is painted while it lasts); the next message box or the end of the wait takes it away.
#include <QPointer>
#include <QString>

class QLabel;

class ShopWaitNotice {
public:
    // Shows the line on the active window when `when`; nothing without one, or while another notice shows.
    explicit ShopWaitNotice(bool when = true);
    ~ShopWaitNotice();
    ShopWaitNotice(const ShopWaitNotice &) = delete;
    ShopWaitNotice &operator=(const ShopWaitNotice &) = delete;

    // Takes the line away (the wait is over: an answer, a failure told, the switch to offline).
    static void endAll();

    static QString text();

private:
    QPointer<QLabel> m_label;
};
