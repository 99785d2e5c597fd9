// Sending the offline sales cut off after every single step of a full run: run again, the send leaves every
// unit in the shop exactly once.
#include "central_fixture.h"

using namespace cfx;

namespace {

struct StepCut {
    QString step;
};

} // namespace

class tst_OfflineSendCuts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { open(); }
    void cleanupTestCase() { close(); }
    void init() { sendCaseStart(); }

    // Cut off after every single step of a full run, then run to the end: the shop holds what one clean run
    // gives, every unit once.
    void cutAtEveryStep()
    {
        fullFixture();
        QStringList steps;
        gfSendStep = [&](const QString &s) { steps << s; };
        SendOffLineData();
        gfSendStep = nullptr;
        const auto expected = snapshot();
        QVERIFY(steps.size() > 50);
        QCOMPARE(expected["SendLog"].section(u',', 0, 0), QStringLiteral("12"));
        QCOMPARE(expected["PanChitOn"].section(u',', 0, 0), QStringLiteral("3"));
        for (const auto &[k, v] : expected.asKeyValueRange())
            if (k.startsWith("unsent")) QCOMPARE(v, QStringLiteral("0,0,0,0,0"));

        for (int k = 1; k <= steps.size(); ++k) {
            fullFixture();
            int n = 0;
            gfSendStep = [&](const QString &s) {
                if (++n == k) throw StepCut{s};
            };
            bool cut = false;
            try {
                SendOffLineData();
            } catch (const StepCut &) {
                cut = true;
            }
            gfSendStep = nullptr;
            QVERIFY2(cut, qPrintable(QString::number(k)));
            SendOffLineData();
            const auto got = snapshot();
            if (got != expected) {
                for (const auto &[key, val] : expected.asKeyValueRange())
                    if (got.value(key) != val) qWarning("%s: %s != %s", qPrintable(key), qPrintable(got.value(key)), qPrintable(val));
                QFAIL(qPrintable(QStringLiteral("cut at step %1 (%2)").arg(k).arg(steps[k - 1])));
            }
        }
    }
};

QTEST_MAIN(tst_OfflineSendCuts)
#include "tst_offline_send_cuts_db.moc"
