// The NICE signature window against the simulated pad: result and signature data for each way it ends.
#include <QtTest>

#include <QPushButton>

#include "cards/frm_sign_pad.h"
#include "foundation/message_box.h"
#include "platform/card_libs.h"
#include "settlement/settlement_state.h"
#include "test_support.h"

// Drives frmSignPad against a simulated card library and checks the result global, the signature
// data, the message boxes and the order of library calls. The message hook is installed once for
// the whole run, while init resets the simulator and the recorded messages before each test and
// each data row. The simulator is set up before the window is built, because the constructor
// already talks to the pad.
class TstSignPad : public QObject {
    Q_OBJECT
    CardLibSimulator pad;
    QStringList shown;

private slots:
    void initTestCase()
    {
        // Records each box as prompt/title and answers vbOK. The lambda captures this, so
        // cleanupTestCase has to remove it before the object goes away.
        setMsgBoxHook([this](const QString &p, int, const QString &t) {
            shown << p + u'/' + t;
            return vbOK;
        });
    }
    void cleanupTestCase()
    {
        setMsgBoxHook(nullptr);
        CardLibSimulator::uninstall();
    }
    void init()
    {
        pad.reset();
        pad.install();
        shown.clear();
        // Seeded non-empty so that the later empty checks prove the window cleared the old
        // signature.
        gsSignData = QStringLiteral("stale");
    }

    void endings_data()
    {
        QTest::addColumn<int>("padDoes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("signed at once") << int(CardLibSimulator::Pad::Signs) << 1 << "0008SIGNDATA" << QStringList()
                                        << QStringList{"SignPos.3", "SignPos.5", "SignPos.1", "SignPos.4", "SignPos.10"};
        // The result is 1 here as well, so only the empty data tells this ending from a signed
        // one. SignPos.10 is expected only in the signed row.
        QTest::newRow("pad fails") << int(CardLibSimulator::Pad::Fails) << 1 << "" << QStringList{"서명처리가 되지 않았습니다./서명하세요!! (나이스)"}
                                   << QStringList{"SignPos.3", "SignPos.5", "SignPos.1", "SignPos.4"};
    }
    void endings()
    {
        QFETCH(int, padDoes);
        QFETCH(int, result);
        QFETCH(QString, data);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, calls);
        pad.pad = CardLibSimulator::Pad(padDoes);
        frmSignPad w;
        // Index 1 is the second call, SignPos.5, already made by the constructor. Its second text
        // is the prompt behind 29 spaces, in UTF-8.
        QCOMPARE(pad.calls.value(1).texts.value(1), QByteArray(QString(QString(29, u' ') + QStringLiteral("서명해주세요!!!")).toUtf8()));
        w.exec();
        QCOMPARE(int(giSignPadResult), result);
        QCOMPARE(gsSignData, data);
        QCOMPARE(shown, messages);
        QCOMPARE(pad.callNames(), calls);
    }

    void confirmThenCancel()
    {
        pad.pad = CardLibSimulator::Pad::NeverAnswers;
        frmSignPad w;
        w.show();
        // Runs the event loop until the first poll is recorded.
        QTRY_VERIFY(pad.callNames().contains(QStringLiteral("SignPos.1"))); // polled
        QVERIFY(gsSignData.isEmpty());
        w.cmdOK->click();
        QCOMPARE(giSignPadResult, qint16(1));
        QVERIFY(w.isVisible()); // closes only when the pad reports
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // Cancelling overwrites the 1 that cmdOK had set.
        QCOMPARE(giSignPadResult, qint16(2));
        QVERIFY(gsSignData.isEmpty());
        const QStringList names = pad.callNames();
        // Only the last two calls are compared, since the number of polls before them depends on
        // timing.
        QCOMPARE(names.mid(names.size() - 2), (QStringList{"SignPos.7", "SignPos.4"}));
    }

    void padRefusesTheRequest()
    {
        // Must precede construction, where the request is made and the failure message appears.
        pad.script(QStringLiteral("SignPos.5"), 0);
        frmSignPad w;
        QCOMPARE(shown, QStringList{QStringLiteral("사인패드 연결에 실패했습니다./서명하세요!! (나이스)")});
        QVERIFY(!w.Timer1.isActive());
        w.show();
        w.cmdOK->click();
        QVERIFY(w.isVisible());
        w.CmdCancel->click();
        QCOMPARE(giSignPadResult, qint16(2));
    }
};

QTEST_MAIN(TstSignPad)
#include "tst_sign_pad.moc"
