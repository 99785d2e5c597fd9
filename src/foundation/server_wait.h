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
    // Shows the line on the active window when `when`; nothing without one. While another notice shows, `what`
    // (when given) takes its place until this one goes.
    explicit ShopWaitNotice(bool when = true, const QString &what = QString());
    ~ShopWaitNotice();
    ShopWaitNotice(const ShopWaitNotice &) = delete;
    ShopWaitNotice &operator=(const ShopWaitNotice &) = delete;

    // Takes the line away (the wait is over: an answer, a failure told, the switch to offline).
    static void endAll();

    static QString text();
    // What a store held up by another counter's store of the same rows waits for.
    static QString lockText();

private:
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_told;  // another notice's line this one speaks on
    QString m_toldBefore;
};
