// The Smartro signature: what the library gets, what the screen keeps, and the image left behind (none).
#include <QtTest>

#include <QDir>

#include "cards/card_driver.h"
#include "cards/card_screen.h"
#include "cards/card_startup.h"
#include "cards/smartro_sign.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "test_support.h"

// Runs ReadSmartroSign against a simulated card library, then compares the CardScreen fields, the
// pad text global, the recorded library call and the file system with what is expected. Tests
// script the library's answer first and then make one call. init() resets the simulator and the
// settings before it fills in the amount, pad code and pad text, so a value changed by one test
// does not reach the next.
class TstSmartroSign : public QObject {
    Q_OBJECT
    CardLibSimulator lib;
    QStringList shown;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        setMsgBoxHook([this](const QString &p, int, const QString &) {
            shown << p;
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
        ClearCardCmit();
        gtCardCmit.gcCmitGum = Currency(54321);
        gsSmtPadCode = QStringLiteral("K");
        gsSmtPadText = QStringLiteral("0123456789ABCDEF");
    }

    void goodSignature()
    {
        // The length 5 is spelled out because the data begins with a NUL, which would end a plain
        // C string at once.
        lib.script(QStringLiteral("SMT_Get_Sign_Screen"), 5, QByteArray("\x00\x81\xff\x01z", 5));
        lib.rewrites[QStringLiteral("padText")] = "FEDCBA9876543210";
        CardScreen s(0);
        ReadSmartroSign(s);
        QCOMPARE(s.miSmtNoSign, qint16(0));
        QCOMPARE(s.msSmtSignData, QByteArray("\x00\x81\xff\x01z", 5));
        QCOMPARE(s.msSmtSign32.size(), 32);
        QCOMPARE(s.msSmtSign50.size(), 50);
        QCOMPARE(gsSmtPadText, QStringLiteral("FEDCBA9876543210"));
        const CardLibSimulator::Call &c = lib.calls.last();
        // The pad code travels as a character code, and the amount is gcCmitGum from init().
        QCOMPARE(c.numbers, (QList<qint64>{'K', 54321}));
        QVERIFY(c.texts.value(1).endsWith("/signData/vok.bmp"));
        const QString dir = ProgramFolder::file(QStringLiteral("signData"));
        // The mask removes Qt's owner bits but keeps group and other, so equality also proves that
        // those two have no access.
        QCOMPARE(QFile::permissions(dir) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QVERIFY(!QFile::exists(dir + QStringLiteral("/vok.bmp")));
        QVERIFY(shown.isEmpty());
    }

    void failedSignature()
    {
        lib.script(QStringLiteral("SMT_Get_Sign_Screen"), 0);
        lib.rewrites[QStringLiteral("padText")] = "LEFT BY LIBRARY!";
        CardScreen s(0);
        ReadSmartroSign(s);
        QCOMPARE(s.miSmtNoSign, qint16(1));
        QVERIFY(s.msSmtSignData.isEmpty() && s.msSmtSign32.isEmpty() && s.msSmtSign50.isEmpty());
        QCOMPARE(shown, QStringList{QStringLiteral("사인패드 데이타 실패")});
        // The pad text is taken back even after a failure, unlike the signature fields.
        QCOMPARE(gsSmtPadText, QStringLiteral("LEFT BY LIBRARY!"));
    }

    void noPadCodeStops()
    {
        gsSmtPadCode.clear();
        CardScreen s(0);
        QVERIFY_THROWS_EXCEPTION(CardRunError, ReadSmartroSign(s));
        // The stop comes before the library is reached.
        QVERIFY(lib.calls.isEmpty());
    }
};

QTEST_MAIN(TstSmartroSign)
#include "tst_smartro_sign.moc"
