#include <QtTest>

#include <QDirIterator>
#include <QLabel>
#include <QRegularExpression>

#include "app/program_wiring.h"
#include "devices/frm_err_disp.h"
#include "foundation/message_box.h"
#include "foundation/not_available.h"
#include "sales/goods_lookup.h"
#include "sales/sales_state.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"
#include "test_support.h"

class TstProgramWiring : public QObject {
    Q_OBJECT

    // Every std::function variable or member the sources declare: the hooks a subsystem calls.
    static QStringList declaredFunctions()
    {
        static const QRegularExpression decl(QStringLiteral(R"(std::function<[^;{}]*>\s+(\w+)\s*(=[^;]*)?;)"));
        QStringList names;
        QDirIterator it(QStringLiteral(VK_SOURCE_DIR), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("/app/"))) continue; // the wiring's own list
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = decl.globalMatch(text); m.hasNext();) names << m.next().captured(1);
        }
        return names;
    }

private slots:
    void initTestCase() { WireProgram(); }

    // A hook is either set to its implementation or listed as waiting for its subsystem, never both.
    void everyHookIsWiredOrWaiting()
    {
        QStringList wrong;
        for (const ProgramHook &h : ProgramHooks()) {
            if (h.isSet() == !h.waitingFor.isEmpty())
                wrong << h.name + (h.isSet() ? QStringLiteral(" is set but listed as waiting") : QStringLiteral(" is empty"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A hook declared anywhere in the sources cannot be forgotten by the wiring's list.
    void noDeclaredHookIsForgotten()
    {
        QStringList listed = NonHookFunctions();
        for (const ProgramHook &h : ProgramHooks()) listed << h.name;
        const QStringList declared = declaredFunctions();
        QVERIFY(declared.size() > 20);
        QStringList forgotten;
        for (const QString &n : declared)
            if (!listed.contains(n)) forgotten << n;
        QVERIFY2(forgotten.isEmpty(), qPrintable(QStringLiteral("not in the wiring: ") + forgotten.join(u',')));
    }

    // The waiting hooks the cashier can reach say so in Korean instead of doing nothing.
    void waitingWindowsTellTheCashier()
    {
        // The multi-merchant settlement and both cash-receipt screens are wired.
        for (const ProgramHook &h : ProgramHooks()) {
            if (h.name == QStringLiteral("gfnMultiCashScreen")) QVERIFY(h.isSet());
            if (h.name == QStringLiteral("ShowMultiMon")) QVERIFY(h.isSet() && h.waitingFor.isEmpty());
            if (h.name == QStringLiteral("gfnShowMultiMon2")) QVERIFY(h.isSet() && h.waitingFor.isEmpty());
        }
        vktest::MsgBoxCapture boxes;
        ShowNotAvailable(QStringLiteral("복수가맹점 현금영수증"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("복수가맹점 현금영수증 기능은 현재 사용할 수 없습니다."));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("사용불가"));
    }

    // The error pop-up shows the two texts as set and only Esc closes it.
    void errorPopupClosesOnEscOnly()
    {
        gsErrDispMsg = QStringLiteral("* 저울바코드 오류발생 *");
        gsErrDispData = QStringLiteral("2800123456781");
        frmErrDisp f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.ErrDispLbl->text(), gsErrDispMsg);
        QCOMPARE(f.ErrDataLbl->text(), gsErrDispData);
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A, Qt::Key_F10}) {
            QTest::keyClick(&f, k);
            QVERIFY2(f.isVisible(), qPrintable(QString::number(k)));
        }
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstProgramWiring)
#include "tst_program_wiring.moc"
