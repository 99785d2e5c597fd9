/*
 * Runs RunCardStartup against a simulated set of card libraries and checks what it does for the
 * network chosen in giSetVan. Each case sets the global settings, scripts the library results,
 * calls RunCardStartup once per network tried, and then reads back the calls the simulator
 * recorded, the changed settings and the messages. Message boxes and log lines arrive through two
 * hooks that append to lists on the test object. init() empties those lists and restores the
 * settings before each case and data row, so a case must set whatever it depends on after that.
 */
#include <QtTest>

#include "cards/card_startup.h"
#include "cards/kftc_setup.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "test_support.h"

// One message box as the hook received it. The hook is handed prompt, buttons, title but fills
// this in as prompt, title, buttons, so keep the field order in step with the append.
struct Shown {
    QString prompt, title;
    int buttons = 0;
};

class TstCardStartup : public QObject {
    Q_OBJECT
    CardLibSimulator sim;
    QList<Shown> shown;
    QList<QPair<QString, qint16>> logged;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        // Answers with vbOK at once, so a case that expects a failure message runs on without
        // waiting for a user.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            shown.append({p, t, b});
            return vbOK;
        });
        setCardStartupLog([this](const QString &text, qint16 kind) { logged.append({text, kind}); });
    }
    void init()
    {
        sim.reset();
        sim.install();
        shown.clear();
        logged.clear();
        SetPosSetDefaults();
        gsSmtPadCode.clear();
        gsSmtPadText.clear();
        // 7 is neither of the values the cases expect (0 or -1), so a later check of 0 proves that
        // startup really set the state.
        giSmtPadState = 7;
    }
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        setMsgBoxHook(nullptr);
    }

    void smartro_data()
    {
        QTest::addColumn<int>("counterBefore");
        QTest::addColumn<int>("replyResult");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("dongleStart");
        QTest::addColumn<QString>("counterText");
        QTest::addColumn<QString>("padCode");
        QTest::addColumn<QString>("padText");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("padState");

        // The pad code is the single byte at offset 42 and the pad text the 16 bytes from offset
        // 44. Here that gives "K" and "0123456789ABCDEF"; the "y" between them and the "tail"
        // after them must not turn up in either setting.
        QByteArray longReply = QByteArray(42, 'x') + "K" + "y" + "0123456789ABCDEF" + "tail";
        QTest::newRow("reply kept") << 41 << int(longReply.size()) << longReply << 0 << "000042" << "K"
                                    << "0123456789ABCDEF" << QStringList() << 0;
        // 42 + 1 + 1 + 6 = 50 bytes, so the reply ends inside the text field and only the six
        // characters that are there are kept.
        QByteArray shortReply = QByteArray(42, 'x') + "Q" + "y" + "abcdef";
        QTest::newRow("50 byte reply") << 7 << 50 << shortReply << 0 << "000008" << "Q" << "abcdef" << QStringList() << 0;
        // The counter goes from 9999 to 1, neither to 0 nor on to 10000, although the field in the
        // request has six digits.
        QTest::newRow("counter wraps at 9999") << 9999 << int(longReply.size()) << longReply << 0 << "000001" << "K"
                                               << "0123456789ABCDEF" << QStringList() << 0;
        // A failed exchange still uses up its number (5 becomes 6), and the pad is opened all the
        // same, which leaves its state at 0.
        QTest::newRow("exchange fails") << 5 << 0 << QByteArray() << 0 << "000006" << "" << ""
                                        << QStringList{gsLinkFailureText(LinkStep::Receive, 0, QStringLiteral("스마트로 승인 서버"))} << 0;
        // Both steps fail, so two messages are due in the order of the steps: first the receive
        // failure, then the pad.
        QTest::newRow("pad not opened") << 5 << -3 << QByteArray() << -1 << "000006" << "" << ""
                                        << QStringList{gsLinkFailureText(LinkStep::Receive, -3, QStringLiteral("스마트로 승인 서버")),
                                                       QStringLiteral("사인패드 통신 연결 실패")}
                                        << -1;
    }
    void smartro()
    {
        QFETCH(int, counterBefore);
        QFETCH(int, replyResult);
        QFETCH(QByteArray, reply);
        QFETCH(int, dongleStart);
        QFETCH(QString, counterText);
        QFETCH(QString, padCode);
        QFETCH(QString, padText);
        QFETCH(QStringList, messages);
        QFETCH(int, padState);

        giSetVan = 5;
        giSetSignPad = 1;
        giSetSignPortNo = 4;
        gsSetDanId = QStringLiteral("2393300001");
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("7080");
        gcSetCdCount = Currency(counterBefore);
        sim.script(QStringLiteral("SMT_S_ConnSndRcv"), replyResult, reply);
        sim.script(QStringLiteral("SMT_Dongle_Start"), dongleStart);

        QVERIFY(RunCardStartup());

        // The request body is fixed at 58 characters: 7 + 6 for the date + 6 for the counter + 6,
        // a separator, the 10 characters of gsSetDanId, a separator, 20 blanks and a closing CR.
        const QString body = QStringLiteral("POS0240") + QDate::currentDate().toString(QStringLiteral("yyMMdd"))
            + counterText + QStringLiteral("90S260") + QChar(28) + QStringLiteral("2393300001") + QChar(28)
            + QString(20, u' ') + QChar(13);
        // The four-digit length in front counts the body only, not itself, so 62 bytes are sent in
        // all.
        const QByteArray expected = QByteArray("0058") + body.toLatin1();
        QCOMPARE(body.size(), 58);
        // The same three calls are expected for every row, so neither a failed exchange nor a
        // short reply may skip the pad calls.
        QCOMPARE(sim.callNames(), (QStringList{QStringLiteral("SMT_S_ConnSndRcv"), QStringLiteral("SMT_Dongle_Initial"),
                                               QStringLiteral("SMT_Dongle_Start")}));
        const auto &x = sim.calls[0];
        QCOMPARE(x.texts[0], QByteArray("127.0.0.1"));
        QCOMPARE(x.texts[1], expected);
        QCOMPARE(x.numbers, (QList<qint64>{7080, expected.size()}));
        QCOMPARE(sim.calls[1].numbers, (QList<qint64>{2, 51}));
        QCOMPARE(sim.calls[2].numbers, (QList<qint64>{4, 38400}));

        // The counter must be moved on both in memory and in the saved settings. toInt() drops the
        // padding, so "000042" is compared as "42".
        QCOMPARE(gsCyText(gcSetCdCount, 0), QString::number(counterText.toInt()));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QString::number(counterText.toInt()));
        QCOMPARE(gsSmtPadCode, padCode);
        QCOMPARE(gsSmtPadText, padText);
        QCOMPARE(giSmtPadState, qint16(padState));
        QStringList prompts;
        for (const Shown &s : shown) prompts << s.prompt;
        QCOMPARE(prompts, messages);
        // The pad failure comes last, so its box is the one checked for the critical style.
        if (padState == -1) QCOMPARE(shown.last().buttons, vbCritical);
        QVERIFY(logged.isEmpty());
    }

    void smartroWithoutPadSendsNothing()
    {
        giSetVan = 5;
        giSetSignPad = 0;
        gcSetCdCount = Currency(12);
        // The saved value is seeded as well, because the smartro rows store their own counters; 12
        // afterwards shows that nothing was written.
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("12"));
        QVERIFY(RunCardStartup());
        QVERIFY(sim.calls.isEmpty());
        QCOMPARE(giSmtPadState, qint16(0));
        QCOMPARE(gcSetCdCount, Currency(12));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("12"));
    }

    void kftc_data()
    {
        QTest::addColumn<QString>("deSet");
        QTest::addColumn<QString>("gmDown");
        QTest::addColumn<int>("result240");
        QTest::addColumn<int>("result241");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("deSetLogged"); // the library's user ID and password starred

        // Builds the settings text with a given ID and password. The expected log line uses the
        // same builder with "****" for both, so every other field must reach the log unchanged.
        const auto deSet = [](const char *id, const char *password) {
            return gsDeSetText({"0", "0", "8002", "van.kftc.or.kr", QLatin1String(id), QLatin1String(password), "TID00001", "0000",
                                "0000", "20", "03", "05", "00000000000000"});
        };
        // The literal is split after each \x1c because a hex escape takes in all hex digits that
        // follow it; joined up, the digits of the next field would become part of the escape.
        QTest::newRow("both sent") << deSet("demo77", "pw1234") << QStringLiteral("1234567890\x1c" "1078155843\x1c" "7249") + QChar(0xFF)
                                   << 0 << 0 << QStringList() << deSet("****", "****");
        QTest::newRow("base settings refused") << "DESET-1" << "GM" << 3 << 0
                                               << QStringList{QStringLiteral("금융결제원 초기설정실패")} << "DESET-1";
        QTest::newRow("download refused") << "DESET-1" << "GM" << 0 << -9
                                          << QStringList{QStringLiteral("금융결제원 가맹점다운로드 실패!")} << "DESET-1";
        // With nothing configured no library call is made, yet both steps report failure, so the
        // two zero results are never used.
        QTest::newRow("both empty") << "" << "" << 0 << 0
                                    << QStringList{QStringLiteral("금융결제원 초기설정실패"),
                                                   QStringLiteral("금융결제원 가맹점다운로드 실패!")} << "";
    }
    void kftc()
    {
        QFETCH(QString, deSet);
        QFETCH(QString, gmDown);
        QFETCH(int, result240);
        QFETCH(int, result241);
        QFETCH(QStringList, titles);
        QFETCH(QString, deSetLogged);

        giSetVan = 2;
        gsDeSet = deSet;
        gsGMDown = gmDown;
        // The second reply is shorter: the shared buffer still holds the end of the first.
        sim.script(QStringLiteral("KFTC_POS_TRANS"), result240, "REPLY-OF-BASE-SETTINGS");
        sim.script(QStringLiteral("KFTC_POS_TRANS"), result241, "DOWNLOAD");

        QVERIFY(RunCardStartup());

        QStringList seenTitles;
        for (const Shown &s : shown) {
            seenTitles << s.title;
            // Both failures share this prompt; only the title tells which step failed.
            QCOMPARE(s.prompt, QStringLiteral("금융결제원 카드설정이 잘못되었습니다.\r\n"
                                              "금융결제원 카드인증을 사용하시려면 설정을 다시 하셔야합니다."));
            QCOMPARE(s.buttons, vbInformation);
        }
        QCOMPARE(seenTitles, titles);

        if (deSet.isEmpty()) {
            QVERIFY(sim.calls.isEmpty());
            QVERIFY(logged.isEmpty());
            return;
        }
        // Two calls are expected even when the first is refused: the download does not depend on
        // the base settings having been accepted.
        QCOMPARE(sim.calls.size(), 2);
        QCOMPARE(sim.calls[0].numbers.first(), 240);
        QCOMPARE(sim.calls[0].texts.first(), deSet.toLatin1());
        QCOMPARE(sim.calls[1].numbers.first(), 241);
        // The closing 0xFF must go out as one raw byte, so it is taken off before the CP949
        // conversion and appended afterwards.
        QByteArray gmBytes = gbToCp949(gmDown.left(gmDown.size() - (gmDown.endsWith(QChar(0xFF)) ? 1 : 0)));
        if (gmDown.endsWith(QChar(0xFF))) gmBytes.append(char(0xFF));
        QCOMPARE(sim.calls[1].texts.first(), gmBytes);

        // Request and reply of both steps are logged in order as kinds 4, 5, 6 and 7, whether or
        // not the library accepted them.
        QCOMPARE(logged.size(), 4);
        QCOMPARE(logged[0], qMakePair(deSetLogged, qint16(4)));
        QCOMPARE(logged[1].second, qint16(5));
        QCOMPARE(logged[1].first.remove(QChar(0)), QStringLiteral("REPLY-OF-BASE-SETTINGS"));
        // The download password never reaches the log.
        const QString gmLogged = gmDown.count(QChar(28)) == 2 ? gmDown.section(QChar(28), 0, 1) + QChar(28) + QStringLiteral("****") + QChar(0xFF) : gmDown;
        // Only a text with exactly two separators has its third field starred, with the 0xFF put
        // back behind it; "GM" has none and is logged as it stands.
        QCOMPARE(logged[2], qMakePair(gmLogged, qint16(6)));
        QCOMPARE(logged[3].second, qint16(7));
        // "DOWNLOAD" covers just the first eight characters, "REPLY-OF", of the earlier reply, so
        // "-BASE-SETTINGS" is still behind it in the buffer.
        QCOMPARE(logged[3].first.remove(QChar(0)), QStringLiteral("DOWNLOAD-BASE-SETTINGS"));
        QCOMPARE(logged[1].first.size() <= 1024, true);
    }

    void koces_data()
    {
        QTest::addColumn<int>("signPad");
        QTest::addColumn<int>("padResult");
        QTest::addColumn<int>("downloadResult");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("calls");

        const QStringList full{QStringLiteral("set_signpadA"), QStringLiteral("SetServerA"), QStringLiteral("SetCompCodeA"),
                               QStringLiteral("DownLoadRequestA")};
        QTest::newRow("pad and download") << 1 << 0 << 0 << true << QStringList() << full;
        // A refused pad is the one result here that makes RunCardStartup return false, and it ends
        // the sequence before the server is set.
        QTest::newRow("pad refused") << 1 << 5 << 0 << false
                                     << QStringList{QStringLiteral("사인패드 등록에 실패했습니다.")}
                                     << QStringList{QStringLiteral("set_signpadA")};
        // The pad result of 5 must have no effect, since without a pad set_signpadA is not called.
        // A failed download is only reported; startup still returns true.
        QTest::newRow("no pad, request error") << 0 << 5 << -1 << true
                                               << QStringList{QStringLiteral("승인요구 에러..신용카드를 사용할수없습니다.")}
                                               << full.mid(1);
        QTest::newRow("time-out") << 0 << 0 << -2 << true
                                  << QStringList{QStringLiteral("승인요구 시간초과..신용카드를 사용할수없습니다.")}
                                  << full.mid(1);
    }
    void koces()
    {
        QFETCH(int, signPad);
        QFETCH(int, padResult);
        QFETCH(int, downloadResult);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, calls);

        giSetVan = 8;
        giSetSignPad = qint16(signPad);
        gsSetDanId = QStringLiteral("AB12345");
        gsSaupNo = QStringLiteral("1078155843");
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("9999");
        sim.script(QStringLiteral("set_signpadA"), padResult);
        sim.script(QStringLiteral("DownLoadRequestA"), downloadResult);
        sim.rewrites.insert(QStringLiteral("serverIp"), "127.0.0.2");

        QCOMPARE(RunCardStartup(), goesOn);
        QCOMPARE(sim.callNames(), calls);
        QStringList prompts;
        for (const Shown &s : shown) prompts << s.prompt;
        QCOMPARE(prompts, messages);
        // After a refused pad there is only the one call, so the lookups below would have nothing
        // to find.
        if (!goesOn) return;
        if (signPad == 1) QCOMPARE(sim.calls[0].texts.first(), QByteArray("KSP-9020"));
        const auto &dl = sim.calls.last();
        QCOMPARE(dl.texts, (QList<QByteArray>{"T1", "AB12345", "VokSystem", "AB201", gbToCp949(gsKocesRegNo),
                                              "1078155843"}));
        // The expected list can supply the index because the recorded names were just found equal
        // to it: SetServerA is at 1 with a pad and at 0 without.
        const auto &server = sim.calls[calls.indexOf(QStringLiteral("SetServerA"))];
        QCOMPARE(server.texts.first(), QByteArray("127.0.0.1"));
        QCOMPARE(server.numbers.first(), 9999);
        QCOMPARE(sim.calls[calls.indexOf(QStringLiteral("SetCompCodeA"))].texts.first(), QByteArray("IGD"));
        QCOMPARE(gsSetServerIp, QStringLiteral("127.0.0.2"));
    }

    // The pad is switched on for each of these networks to show that the setting alone triggers no
    // call. The calls add up over the loop, so one check at the end covers them all.
    void otherNetworksCallNothing()
    {
        for (qint16 van : {qint16(0), qint16(1), qint16(3), qint16(7), qint16(9), qint16(10)}) {
            giSetVan = van;
            giSetSignPad = 1;
            QVERIFY(RunCardStartup());
        }
        QVERIFY(sim.calls.isEmpty());
        QVERIFY(shown.isEmpty());
    }
};

// Runs without an application object, so code reached from here must not create widgets; messages
// have to go through the hook.
QTEST_APPLESS_MAIN(TstCardStartup)
#include "tst_card_startup.moc"
