// The closing's float (F1) and mid-day deposit (F2) boxes, played from the login on the sample shop: a barcode
// read into either is refused and leaves nothing behind, not even by the Enter that came with it; a float below
// zero is refused in words; an amount no drawer holds is asked about before it is stored; a usual float and
// deposit are stored without a word.
#include <QtTest>

#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

Currency scalar(const QString &sql)
{
    RsPtr rs;
    if (glOpenRs(gAdoPos, rs, SqlStatement(sql)) < 1) return Currency();
    return gcVal(rs->field(0));
}
// The float the terminal keeps, and the open deposits.
Currency storedFloat() { return scalar(QStringLiteral("Select IntInitGum From InitGum")); }
Currency storedDeposits() { return scalar(QStringLiteral("Select Sum(IntMidGum) From InitGumLog Where IntGuBun1=2")); }
// The float entries and deposits logged.
qint64 logRows() { return scalar(QStringLiteral("Select Count(*) From InitGumLog Where IntGuBun=0 And IntGuBun1 In (1, 2)")).wholeTrunc(); }

const QString kRange = QStringLiteral("입력된 숫자가 범위를 넘었습니다.");
const QString kBelowZero = QStringLiteral("초기잔액은 0원보다 적을 수 없습니다: ");

} // namespace

class TstDrawerBoxesE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // Each row opens the closing screen, F1 or F2, types into the box and presses Enter. `answer` is what a
    // question is answered; `told` the boxes shown (range, below zero, question, none); the float and deposits stored after.
    void typedIntoTheDrawerBoxes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("told");
        QTest::addColumn<qint64>("floatAfter");
        QTest::addColumn<qint64>("depositsAfter");
        QTest::newRow("float, a barcode and its Enter") << "F1" << "8801043014809" << vbNo << "range" << qint64(0) << qint64(0);
        QTest::newRow("float 100,000") << "F1" << "100000" << vbNo << "" << qint64(100000) << qint64(0);
        QTest::newRow("float, eight digits, not meant") << "F1" << "88010430" << vbNo << "question" << qint64(100000) << qint64(0);
        QTest::newRow("float -5,000") << "F1" << "-5000" << vbNo << "below zero" << qint64(100000) << qint64(0);
        QTest::newRow("float, a negative eight digits") << "F1" << "-88010430" << vbNo << "below zero" << qint64(100000) << qint64(0);
        QTest::newRow("deposit, a barcode and its Enter") << "F2" << "8801043014809" << vbYes << "range" << qint64(100000) << qint64(0);
        QTest::newRow("deposit, a negative barcode") << "F2" << "-8801043014809" << vbYes << "range" << qint64(100000) << qint64(0);
        QTest::newRow("deposit 30,000") << "F2" << "30000" << vbYes << "" << qint64(100000) << qint64(30000);
        QTest::newRow("deposit, a negative eight digits, not meant") << "F2" << "-88010430" << vbNo << "question" << qint64(100000)
                                                                    << qint64(30000);
        QTest::newRow("float 2,000,000, meant") << "F1" << "2000000" << vbYes << "question" << qint64(2000000) << qint64(30000);
    }
    void typedIntoTheDrawerBoxes()
    {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, told);
        QFETCH(qint64, floatAfter);
        QFETCH(qint64, depositsAfter);
        const bool isFloat = key == u"F1";
        const char *window = isFloat ? "frmInitGum" : "frmMidInput";
        const char *boxName = isFloat ? "txtInitGum" : "txtMidGum";
        // The deposit's own question ("변경하시겠습니까?") is answered Yes; the others as the row says.
        QStringList shown;
        setMsgBoxHook([&](const QString &prompt, int buttons, const QString &title) {
            shown << title + u':' + prompt;
            if (prompt.startsWith(QStringLiteral("중간입금 금액을 변경"))) return vbYes;
            return (buttons & 7) == vbYesNo ? answer : vbOK;
        });
        Cashier c;
        c.addLogin();
        qint64 rowsBefore = -1;
        c.add(QStringLiteral("logged rows read"), [&] {
            if (!salesScreenReady()) return false;
            rowsBefore = logRows();
            return true;
        });
        c.addOpenClosing();
        c.addWindowKey(QStringLiteral("closing: ") + key, "frmTerminate", isFloat ? Qt::Key_F1 : Qt::Key_F2);
        c.add(QStringLiteral("typed, Enter"), [&] {
            if (!Cashier::activeModalIs(window) || !Cashier::focus() || Cashier::focus()->objectName() != QLatin1String(boxName))
                return false;
            Cashier::type(typed);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("what the window kept"), [&] {
            if (!Cashier::modal()) return false;
            // Stored: the window went (float) or the keyboard went to the list (deposit). Refused or not meant:
            // the box is there, empty or its text selected for the next try, and Esc leaves.
            if (Cashier::modalIs(window)) {
                auto *box = Cashier::child<QLineEdit>(boxName);
                if (!told.isEmpty()) {
                    c.check(Cashier::focus() == box, QStringLiteral("keyboard left the box"));
                    c.check(gcTextToGum(box->text()).isZero() || box->selectedText() == box->text(), QStringLiteral("box keeps ") + box->text());
                }
                Cashier::post(Qt::Key_Escape);
            }
            return true;
        });
        int waited = 0;
        c.add(QStringLiteral("closing screen"), [&] {
            // It reads the float again once the float window's own loop has returned (later on a loaded machine).
            if (!Cashier::modalIs("frmTerminate")) return false;
            if (Cashier::box("txtInitGum") != gsGumText(Currency(floatAfter), 0) && ++waited < 250) return false;
            c.check(Cashier::box("txtInitGum") == gsGumText(Currency(floatAfter), 0), QStringLiteral("float ") + Cashier::box("txtInitGum"));
            // The drawer's balance never holds a number no drawer holds.
            c.check(gcTextToGum(Cashier::box("txtNowMoney")).abs() < Currency(10'000'000), QStringLiteral("balance ") + Cashier::box("txtNowMoney"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("back at the sale"));
        VK_PLAY_CASHIER(c);
        setMsgBoxHook(nullptr);

        int range = 0, questions = 0, belowZero = 0;
        for (const QString &s : shown) {
            if (s.endsWith(kRange)) ++range;
            else if (s.contains(kBelowZero)) ++belowZero;
            else if (s.contains(QStringLiteral("금액이 맞습니까?"))) ++questions;
        }
        const QString all = shown.join(u'|');
        QVERIFY2(range == (told == u"range" ? 1 : 0), qPrintable(all));
        QVERIFY2(questions == (told == u"question" ? 1 : 0), qPrintable(all));
        QVERIFY2(belowZero == (told == u"below zero" ? 1 : 0), qPrintable(all));
        QCOMPARE(storedFloat(), Currency(floatAfter));
        QCOMPARE(storedDeposits(), Currency(depositsAfter));
        // Only what was stored is logged: no float row for a refused float.
        const bool stored = told.isEmpty() || (told == u"question" && answer == vbYes);
        QCOMPARE(logRows() - rowsBefore, qint64(stored ? 1 : 0));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstDrawerBoxesE2e)
#include "tst_drawer_boxes_e2e_db.moc"
