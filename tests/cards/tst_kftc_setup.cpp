// KFTC terminal setup: the two texts handed to the library, what is kept, and the passwords kept out of
// sight and out of the log.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>

#include "cards/kftc_setup.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "platform/card_libs.h"
#include "test_support.h"

namespace {
// Drives the KFTC setup window and the merchant download window that it opens, and checks the
// texts sent to a simulated library, the globals kept and the boxes shown. Confirm() on the setup
// window makes the first library call and then runs the download window modally, so the test has
// to act on that second window from inside its event loop. Message boxes go to a hook that fills
// the shown list, which init() clears together with the globals.
const QChar FS(28), END(0xFF);
QString joined(const QStringList &f) { return f.join(FS) + END; }
}

class TstKftcSetup : public QObject {
    Q_OBJECT
    CardLibSimulator lib;
    QList<vktest::MsgBoxRecord> shown;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        // The hook answers vbOK at once, so no box can block the run. It captures this, so
        // cleanupTestCase() removes it before the object goes.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            shown.append({p, b, t});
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
        lib.reset();
        lib.install();
        shown.clear();
        SetPosSetDefaults();
        gsSetDanId = QStringLiteral("DAN0001");
        gsSaupNo = QStringLiteral("1078155843");
        gsDeSet.clear();
        gsGMDown.clear();
    }

    void baseSettingsThenDownload()
    {
        // The download reply, written from byte 1 on: byte 0 is dropped from the terminal ID.
        QByteArray reply = QByteArray("TID12345") + char(28) + "WKEY" + char(28) + "MID999";
        lib.script(QStringLiteral("KFTC_POS_TRANS"), 0, "base ok");
        lib.script(QStringLiteral("KFTC_POS_TRANS"), 0, reply);
        bool downloaded = false;
        // The timer is queued before Confirm() and fires once an event loop runs, which is the
        // download window's own. A failed check inside the lambda returns from the lambda alone,
        // so downloaded stays false and the outer QVERIFY sees it.
        QTimer::singleShot(0, [&] {
            auto *down = qobject_cast<frmGMDown *>(QApplication::activeModalWidget());
            QVERIFY(down);
            QCOMPARE(down->txtProNo->text(), QStringLiteral("  DAN2 "));
            QCOMPARE(down->txtPwd->text(), QStringLiteral("7249"));
            QCOMPARE(down->txtPwd->echoMode(), QLineEdit::Password);
            down->txtProNo->setText(QStringLiteral(" PROD1 "));
            downloaded = down->Confirm();
        });
        frmDeSet f;
        QCOMPARE(f.txtPWD->echoMode(), QLineEdit::Password);
        f.cboAdr->setCurrentIndex(1); // the dial-up address still keeps the host name as server
        f.txtDanID->setText(QStringLiteral("  DAN2 "));
        QVERIFY(f.Confirm());
        QVERIFY(downloaded);
        // The blanks typed around DAN2 are gone from the seventh field, although the download
        // window above was handed them as typed.
        const QString deSet = joined({"0", "0", "8002", "01412", "demo77", "demo77", "DAN2", "0000", "0000", "20", "03", "05",
                                      QString(14, u'0')});
        QCOMPARE(gsDeSet, deSet);
        QCOMPARE(gsSetServerIp, QStringLiteral("van.kftc.or.kr"));
        QCOMPARE(gsSetServerPort, QStringLiteral("8002"));
        // Trimmed here, but kept with its blanks in gsSetDanId below.
        QCOMPARE(gsGMDown, joined({"PROD1", "1078155843", "7249"}));
        QCOMPARE(gsSetDanId, QStringLiteral(" PROD1 ")); // as typed: the product number becomes the terminal ID
        QCOMPARE(lib.calls[0].numbers.first(), 240);
        QCOMPARE(lib.calls[0].texts.first().right(1), QByteArray(1, char(0xFF)));
        QCOMPARE(lib.calls[1].numbers.first(), 241);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("설정완료"));
        QCOMPARE(shown[1].text, QStringLiteral("단말기 ID: TID12345\r\n작업키: WKEY\r\n가맹점   ID: MID999"));
        QCOMPARE(shown[1].title, QStringLiteral("정상처리 되었습니다."));
    }

    void refusals()
    {
        // The two windows refuse differently: the setup window returns false without a box, the
        // download window shows one with a failure title. Neither leaves its text in a global.
        lib.script(QStringLiteral("KFTC_POS_TRANS"), 3);
        frmDeSet f;
        QVERIFY(!f.Confirm());
        QVERIFY(shown.isEmpty());
        QVERIFY(gsDeSet.isEmpty());
        frmGMDown d;
        QVERIFY(!d.Confirm());
        QCOMPARE(shown.value(0).title, QStringLiteral("가맹점다운로드 실패"));
        QVERIFY(gsGMDown.isEmpty());
    }

    void passwordsAreSettings()
    {
        SavePosSetting(QStringLiteral("gsKftcUserPwd"), QStringLiteral("s3cret"));
        SavePosSetting(QStringLiteral("gsKftcDownPwd"), QStringLiteral("1111"));
        frmDeSet f;
        QCOMPARE(f.txtPWD->text(), QStringLiteral("s3cret"));
        frmGMDown d;
        QCOMPARE(d.txtPwd->text(), QStringLiteral("1111"));
        const QString deSet = f.buildText();
        // The user ID goes with the password: neither reaches the card log.
        QCOMPARE(gsKftcLogText(deSet, 4).section(FS, 4, 5), QStringLiteral("****") + FS + QStringLiteral("****"));
        QCOMPARE(gsKftcLogText(gsGMDownText("P", "S", "1111"), 6), joined({"P", "S", "****"}));
        // freshHome() runs once for the class, not per test, so the stored passwords are
        // overwritten before the next test.
        SavePosSetting(QStringLiteral("gsKftcUserPwd"), QString());
        SavePosSetting(QStringLiteral("gsKftcDownPwd"), QString());
    }
};

QTEST_MAIN(TstKftcSetup)
#include "tst_kftc_setup.moc"
