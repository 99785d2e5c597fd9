// The cheque window reached from the settlement as the cashier reaches it: choosing 가계수표 shows the amount
// row and the window stays where it opened, centred on the screen. Started as main() starts it, on the
// sample shop.
#include <QtTest>

#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "app/program_wiring.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

// Used in failure messages: a 300 by 200 rectangle at 10,20 reads "10,20 300x200".
QString rectText(const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

} // namespace

class TstChequeWindowE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void personalChequeKeepsThePlace()
    {
        Cashier c;
        // Filled when the cheque window opens and compared in a later step, so it lives outside
        // both lambdas.
        QRect opened;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("수표조회 clicked"), [] {
            if (!Cashier::cashBox()) return false;
            auto *button = Cashier::child<QPushButton>("cmdSupyo");
            // mouseClick returns only after the button's handler has. Deferring it lets this step
            // finish first, so a modal window opened by the handler cannot hold up the script.
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            return true;
        });
        c.add(QStringLiteral("가계수표 chosen"), [&] {
            if (!Cashier::activeModalIs("frmSupyoChk")) return false;
            QWidget *w = Cashier::modal();
            opened = w->frameGeometry();
            const QPoint centre = w->screen()->geometry().center();
            // One pixel is allowed because QRect::center() rounds to whole pixels: on a 1920 wide
            // screen the centre is 959, while a 301 wide window at x 810 has its centre at 960.
            c.check(qAbs(opened.center().x() - centre.x()) <= 1 && qAbs(opened.center().y() - centre.y()) <= 1,
                    QStringLiteral("opened at ") + rectText(opened));
            auto *personal = Cashier::child<QRadioButton>("opt2");
            // Clicks near the left edge, where the radio indicator is; the middle of a wide widget
            // can lie outside the area that reacts.
            QTest::mouseClick(personal, Qt::LeftButton, {}, QPoint(5, personal->height() / 2));
            return true;
        });
        c.add(QStringLiteral("the amount row shown where the window stood"), [&] {
            QWidget *amount = Cashier::child<QWidget>("txtSuGum");
            if (!amount || !amount->isVisible()) return false;
            QWidget *w = Cashier::modal();
            const QRect now = w->frameGeometry();
            // The window may grow, but not wander. If the height goes from 200 to 240 with the top
            // fixed, the centre drops by 20, within the 40 allowed. With no growth, no vertical
            // shift passes.
            c.check(now.center().x() == opened.center().x() && qAbs(now.center().y() - opened.center().y()) <= now.height() - opened.height(),
                    QStringLiteral("moved from %1 to %2").arg(rectText(opened), rectText(now)));
            c.check(w->screen()->geometry().contains(now), QStringLiteral("off the screen: ") + rectText(now));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back in the settlement"), [] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            // The first Esc closed only the cheque window; this one leaves the settlement without
            // paying.
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("sale left"));

        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstChequeWindowE2e)
#include "tst_cheque_window_e2e_db.moc"
