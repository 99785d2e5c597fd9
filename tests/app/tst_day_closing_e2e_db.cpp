// The cashier's day closing through the running program: started as main() starts it, on a copy of the
// sample shop; one sale, then Esc on the empty sale to the closing button and, by keys only, the float,
// a deposit, the report and the shift close.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "closing/frm_terminate.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {



// Plays one shift from a cash sale to its close and then reads the databases and the printout. The
// figures build on each other: a sale of 950, a float of 100,000 giving a balance of 100,950, then
// a deposit of 30,000, and after the close sales and float back at 0. A step returns false until
// its window shows what the step before should have led to, so steps cannot be moved or dropped
// singly. The closing queries go through scalar, which gives zero when glOpenRs returns 0 and
// otherwise the first field.
Currency scalar(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    if (glOpenRs(c, rs, SqlStatement(sql)) == 0) return Currency();
    return gcVal(rs->field(0));
}

// The month's ending of table names such as PanChitT and PosLogs, worked out from today's date at
// the time of the call.
QString thisMonthText()
{
    const QDate d = QDate::currentDate();
    return gsMonTableSuffix(giYyMm(qint16(d.year()), qint16(d.month())));
}

} // namespace

class TstDayClosingE2E : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // The steps are only queued at first; they run inside Main(), which returns after the last one
    // has closed the sales screen. The settings and both hooks therefore have to be in place
    // before Main(), and the database checks come after it.
    void closeTheDayByKeyboard()
    {
        // The printer port is set to a plain file in the test's folder, so the printed bytes can
        // be read back at the end.
        const QString printer = home.filePath(QStringLiteral("receipt-printer.out"));
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPrnPort"), printer));
        // The cashier types the password into the box; the test answers it.
        setInputBoxHook([](const QString &prompt, const QString &, bool) {
            // Any other prompt gets an empty answer.
            return prompt == QStringLiteral("삭제 비밀번호를 입력하세요") ? QStringLiteral("1234") : QString();
        });
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("a sale"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("paid in cash"));
        c.addSave(QStringLiteral("stored"));
        // Typed where a goods code goes, 4000 opens the deposit window instead of ringing up
        // goods; a later step checks that it does not stay in the cell.
        c.add(QStringLiteral("code 4000"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::type(QStringLiteral("4000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("deposit window from the sale"), [&] {
            if (!Cashier::modalIs("frmMidInput") || !Cashier::focus()) return false;
            c.check(Cashier::box("txtHabGum") == QStringLiteral("950"), QStringLiteral("sales ") + Cashier::box("txtHabGum"));
            // Left without an amount, so the 30,000 entered later is the only deposit of the
            // shift.
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("Esc on the empty sale"), [&] {
            if (!salesScreenReady()) return false;
            // A cell never filled has no item at all, so null counts as empty and is tested before
            // the text is read.
            c.check(frmMain::instance()->vaSpread1->item(0, 0) == nullptr
                        || frmMain::instance()->vaSpread1->item(0, 0)->text().isEmpty(),
                    QStringLiteral("code 4000 left in the cell"));
            // Handled before keyClick returns, so the move of the focus to the closing button can
            // be checked at once; the Return that follows then presses that button.
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            c.check(Cashier::focus() == frmMain::instance()->cmdTerMinate,
                    QStringLiteral("focus on ") + (Cashier::focus() ? Cashier::focus()->objectName() : QString()));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("closing screen, float"), [&] {
            if (!Cashier::modalIs("frmTerminate") || !Cashier::focus()) return false;
            c.check(Cashier::box("txtPctHab") == QStringLiteral("950"), QStringLiteral("sales ") + Cashier::box("txtPctHab"));
            // No float has been entered yet, so the 100,000 awaited two steps later can only come
            // from the float window.
            c.check(Cashier::box("txtInitGum") == QStringLiteral("0"), QStringLiteral("float ") + Cashier::box("txtInitGum"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("float typed"), [&] {
            // Typing goes to the focused widget, so the window being in front is not enough; its
            // amount box must have the keyboard.
            if (!Cashier::modalIs("frmInitGum") || !Cashier::focus()
                || Cashier::focus()->objectName() != QLatin1String("txtInitGum"))
                return false;
            Cashier::type(QStringLiteral("100000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("deposit"), [&] {
            // The closing screen is in front again as soon as the float window hides, but reads the stored
            // float only once that window's own loop has returned (later on a loaded machine).
            if (!Cashier::modalIs("frmTerminate") || Cashier::box("txtInitGum") != QStringLiteral("100,000")) return false;
            // The float and the cash sale together: 100,000 + 950.
            c.check(Cashier::box("txtNowMoney") == QStringLiteral("100,950"), QStringLiteral("balance ") + Cashier::box("txtNowMoney"));
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("deposit typed"), [&] {
            // The same window that code 4000 opened, reached this time by F2 from the closing
            // screen.
            if (!Cashier::modalIs("frmMidInput") || Cashier::focus() != Cashier::modal()->findChild<QLineEdit *>(QStringLiteral("txtMidGum")))
                return false;
            c.check(Cashier::box("txtNowGum") == QStringLiteral("100,950"), QStringLiteral("deposit balance ") + Cashier::box("txtNowGum"));
            Cashier::type(QStringLiteral("30000"));
            // The question is answered by the capture set up below while keyClick is still
            // running, so the deposit has been dealt with before the Esc is posted to leave the
            // window.
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);  // confirmed with Yes
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("report"), [&] {
            // The closing screen shows the deposit once it has its turn again (later on a loaded machine).
            if (!Cashier::modalIs("frmTerminate") || Cashier::box("txtMidGum") != QStringLiteral("30,000")) return false;
            Cashier::post(Qt::Key_F7);
            return true;
        });
        c.add(QStringLiteral("print confirmed"), [&] {
            // The window is in front before the keyboard is in it (later on a loaded machine).
            if (!Cashier::activeModalIs("frmSelPrint") || !Cashier::focus() || Cashier::focus()->window() != Cashier::modal()) return false;
            // Return presses whichever button has the focus, so it must be the print button.
            c.check(Cashier::focus()->objectName() == QLatin1String("cmdPrint"), QStringLiteral("focus ") + Cashier::focus()->objectName());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("shift close"), [&] {
            if (!Cashier::modalIs("frmTerminate")) return false;
            // The closing screen is in front again only after the print window has gone, and by
            // then the printout must exist.
            c.check(QFile::exists(printer), QStringLiteral("nothing printed"));
            Cashier::post(Qt::Key_F6);  // confirmed with Yes, then the password
            return true;
        });
        c.add(QStringLiteral("closed"), [&] {
            // The same window was already open with 950 in it, so only the sales falling to 0
            // shows that the close has gone through.
            if (!Cashier::modalIs("frmTerminate") || Cashier::box("txtPctHab") != QStringLiteral("0")) return false;
            c.check(Cashier::box("txtInitGum") == QStringLiteral("0"), QStringLiteral("float left ") + Cashier::box("txtInitGum"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back at the sale"), [&] {
            // The sales screen is closed only when no modal window is left over it.
            if (Cashier::modal()) return false;
            frmMain::instance()->close();
            return true;
        });

        // Every question is answered Yes, and every message is kept to tell why a step went wrong.
        vktest::MsgBoxCapture boxes(6 /* vbYes */);
        WireProgram();
        c.start();
        Main();
        // Removed before the first check, since a failing QVERIFY2 leaves the method at once and
        // the hook would stay set.
        setInputBoxHook(nullptr);
        QStringList shown;
        for (const vktest::MsgBoxRecord &b : boxes.boxes) shown << b.title + u':' + b.text;
        // Checked before finished(), so a script that stopped halfway reports its failed checks
        // and the messages shown, not merely that it did not end.
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n') + QStringLiteral("\nmessages: ") + shown.join(u'|')));
        QVERIFY(c.finished());

        const QString m = thisMonthText();
        // The close turns PctSss3 from 0 to 1: no chit is left at 0, and the one sale stands at 1.
        QCOMPARE(scalar(gAdoPos, QStringLiteral("Select Count(*) From PanChitT%1 Where PctSss3=0").arg(m)), Currency());
        QCOMPARE(scalar(gAdoPos, QStringLiteral("Select Count(*) From PanChitT%1 Where PctSss3=1").arg(m)), Currency(1));
        // The closed shift's totals, the sales of 950 and the deposit of 30,000, must have reached
        // the shop's own database.
        QCOMPARE(scalar(gAdoMain, QStringLiteral("Select TemHab From TemData")), Currency(950));
        QCOMPARE(scalar(gAdoMain, QStringLiteral("Select TemMnyDpsGum From TemData")), Currency(30000));
        // The stored float is gone, so the next shift starts from 0.
        QCOMPARE(scalar(gAdoPos, QStringLiteral("Select Count(*) From InitGum")), Currency());
        QCOMPARE(scalar(gAdoPos, QStringLiteral("Select Count(*) From InitGumLog Where IntGuBun=1")), Currency(1));
        // No deposit may still be open, or it would be counted again in the next shift.
        QCOMPARE(scalar(gAdoPos, QStringLiteral("Select Count(*) From InitGumLog Where IntGuBun1=2")), Currency());
        QCOMPARE(scalar(gAdoMain, QStringLiteral("Select Count(*) From PosLogs%1 Where PlgSel=8").arg(m)), Currency(1));
        QFile out(printer);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Only the first three bytes are compared, which shows that raw printer output reached the
        // file, whatever the report's figures.
        QVERIFY(out.readAll().startsWith(QByteArray("\x1b\x21\x20", 3)));
        // Released last, because the queries above run on these two connections.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstDayClosingE2E)
#include "tst_day_closing_e2e_db.moc"
