// Cheque verification: the screen's filters and checks, the resident number, the KICC inquiry texts and
// the network's answer on the screen, against the simulated host.
#include <QtTest>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

#include "../records/sale_fixture.h"
#include "cashreceipts/frm_supyo_chk.h"
#include "cashreceipts/supyo_check.h"
#include "foundation/pos_settings.h"
#include "platform/card_libs.h"

using namespace salefx;

namespace {
// Sends real key events one character at a time, so that the box's own key handling sees them.
// setText would put the text in without any key press.
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (QChar c : text) QTest::keyClicks(box, QString(c));
}
// Fills the fields directly, past any key handling, with an issue date that stays the same. The
// amount and the cheque's type are left as the caller set them.
void fill(frmSupyoChk &f, const QString &no, const QString &bank, const QString &ji, const QString &account)
{
    f.txtSuNo->setText(no);
    f.txtBnkCode->setText(bank);
    f.txtJiCode->setText(ji);
    f.txtGNo->setText(account);
    f.txtBalDate->setText(QStringLiteral("261201"));
}
} // namespace

// Each case sets the network in giSetVan, fills the window and starts the inquiry by key. The
// simulated host answers in place of the network libraries, and the case then reads the two
// message labels, the terminal's card log and the counter. The two connections and the host live
// for the whole run, so init() has to put their contents back before every case.
class TstSupyoChk : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    // The simulator is taken out before the databases are closed.
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        closeShopAndTerminal();
    }
    // Runs before every case. It clears the scripted results and recorded calls of the simulator
    // along with the card log, since the cases count requests and compare the whole log. Cases for
    // other networks override giSetVan and giSetSignPad afterwards, before they open the window.
    void init()
    {
        resetAll();
        host.reset();
        host.install();
        exec(terminal, QStringLiteral("Delete From CardLog"));
        giSetVan = 1;
        giSetSignPad = 0;
        gsSetDanId = QStringLiteral("SIM00001");
        // 9999 is the last four-digit value, so one step shows how a network goes on: to 1 where
        // the counter wraps, to 10000 where it does not, and still 9999 where the network leaves
        // it alone.
        gcSetCdCount = Currency(9999);
    }

    // Checks the two KICC texts without a window: the one for the library, built of separated
    // fields, and the one for the pad, built of fixed columns.
    void inquiryTexts()
    {
        SupyoInput in;
        in.suNo = QStringLiteral("12345678");
        in.bnkCode = QStringLiteral("11");
        in.jiCode = QStringLiteral("0123");
        in.gNo = QStringLiteral("98765432101");
        in.balDate = QStringLiteral("261201");
        in.kindCode = QStringLiteral("14");
        in.faceAmount = QStringLiteral("300000");
        in.danId = QStringLiteral("SIM00001");
        in.counter = Currency(9999);
        in.kiccIdent = QStringLiteral("VU1011234567890");
        const QString FS(QChar(28));
        // The time 09:08:07 appears as 090807 and the counter as 9999. The account 98765432101 is
        // cut to its first six digits, 987654, whereas Smartro is sent the last six. STX opens the
        // text, and ETX and CR close it.
        QCOMPARE(gsSupyoKiccLib(in, QTime(9, 8, 7)),
                 QChar(2) + QStringLiteral("EFYY090807C1= 999940") + FS + "SIM00001" + FS + "O12345678110123987654" + FS
                     + "261201" + FS + "14" + FS + "300000" + QString(7, QChar(28)) + QChar(3) + QChar(13));
        // The offsets count from 0. The digits from 18 on are 8 + 2 + 4 + 11 = 25, filled with
        // blanks to 37, so the pad gets the whole account. At 59 the kind code 14 is followed by
        // the amount, left-aligned in nine places.
        const QString pad = gsSupyoKiccPad(in);
        QCOMPARE(pad.size(), 324);
        QCOMPARE(pad.left(18), QStringLiteral("C1= 49SIM00001   O"));
        QCOMPARE(pad.mid(18, 37), QStringLiteral("1234567811012398765432101").leftJustified(37));
        QCOMPARE(pad.mid(59, 11), QStringLiteral("14300000   "));
        QCOMPARE(pad.mid(102, 6), QStringLiteral("261201"));
        QCOMPARE(pad.mid(142, 1), QStringLiteral("N"));
        // The last 17 characters are the 15 of kiccIdent with one blank on either side.
        QCOMPARE(pad.right(17), QStringLiteral(" VU1011234567890 "));
    }

    // The amount row that 가계수표 shows makes the window taller where it stands: centred as it opened, not
    // thrown to a corner of the screen; 자기앞수표 again puts it back as it was.
    void personalChequeKeepsThePlace()
    {
        frmSupyoChk f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QRect opened = f.frameGeometry();
        const QPoint centre = f.screen()->geometry().center();
        // One pixel of tolerance, because the centre of a rectangle with an even side is rounded.
        QVERIFY2(qAbs(opened.center().x() - centre.x()) <= 1 && qAbs(opened.center().y() - centre.y()) <= 1,
                 qPrintable(QStringLiteral("opened at %1,%2").arg(opened.x()).arg(opened.y())));
        // Clicks near the left edge, on the button's indicator. A radio button ignores clicks
        // beyond its indicator and label, so the middle of a wide one could miss.
        QTest::mouseClick(f.opt2, Qt::LeftButton, {}, QPoint(5, f.opt2->height() / 2));
        QVERIFY(f.opt2->isChecked());
        QTRY_VERIFY(f.txtSuGum->isVisible());
        // Settled: the taller window as the screen shows it (later on a loaded machine).
        QTest::qWait(50);
        // The window system may apply the new size after the widget has already changed, hence the
        // repeated check in place of a single one.
        QTRY_VERIFY(f.frameGeometry().height() > opened.height());
        const QRect personal = f.frameGeometry();
        QCOMPARE(personal.center().x(), opened.center().x());
        // The centre may move by no more than the height gained. If the window grows by 40 while
        // its top edge stays, the centre moves by about 20, which passes; a jump to a corner of
        // the screen would not.
        QVERIFY2(qAbs(personal.center().y() - opened.center().y()) <= personal.height() - opened.height(),
                 qPrintable(QStringLiteral("moved from %1,%2 to %3,%4").arg(opened.x()).arg(opened.y()).arg(personal.x()).arg(personal.y())));
        QVERIFY(f.screen()->geometry().contains(personal));
        QTest::mouseClick(f.opt1, Qt::LeftButton, {}, QPoint(5, f.opt1->height() / 2));
        QTRY_VERIFY(!f.txtSuGum->isVisible());
        QTest::qWait(50);
        // Compared with the corner of the taller window, so going back has to take the height off
        // at the bottom and leave the top-left corner in place.
        QTRY_COMPARE(f.frameGeometry().topLeft(), personal.topLeft());
    }

    // Typed as keys, 1-2ab must leave 12 in each of the five number boxes: the dash and the
    // letters are dropped and the digits around them stay.
    void digitsOnly()
    {
        frmSupyoChk f;
        f.show();
        for (QLineEdit *e : {f.txtSuNo, f.txtBnkCode, f.txtJiCode, f.txtGNo, f.txtBalDate}) {
            typeInto(e, QStringLiteral("1-2ab"));
            QCOMPARE(e->text(), QStringLiteral("12"));
        }
        // The amount box must be on show once the personal cheque is chosen.
        f.opt2->setChecked(true);
        QVERIFY(f.txtSuGum->isVisible());
        // Here the text is set by code, so the thousands separator comes from the box reacting to
        // a changed text and not to a key. Clearing it must give 0, not an empty box.
        f.txtSuGum->setText(QStringLiteral("300000"));
        QCOMPARE(f.txtSuGum->text(), QStringLiteral("300,000"));
        f.txtSuGum->clear();
        QCOMPARE(f.txtSuGum->text(), QStringLiteral("0"));
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("ji");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Number, bank and account are all empty here, and just the number is reported: the check
        // stops at the first field that fails.
        QTest::newRow("no number, no bank: the number first") << "" << "" << "0123" << "" << false << "수표번호가 입력되지 않았습니다." << "txtSuNo";
        QTest::newRow("no bank") << "12345678" << "" << "0123" << "" << false << "은행코드가 입력되지 않았습니다." << "txtBnkCode";
        QTest::newRow("no branch") << "12345678" << "05" << "" << "" << false << "지점코드가 입력되지 않았습니다." << "txtJiCode";
        // The account is required for bank 07 and for a personal cheque at bank 05, while the last
        // row shows an ordinary cheque at bank 05 going through without one.
        QTest::newRow("bank 07 needs the account") << "12345678" << "07" << "0123" << "" << false << "계좌번호가 입력되지 않았습니다." << "txtGNo";
        QTest::newRow("personal needs the account") << "12345678" << "05" << "0123" << "" << true << "계좌번호가 입력되지 않았습니다." << "txtGNo";
        // An empty message marks the row where the inquiry has to go out.
        QTest::newRow("bank 05 goes without") << "12345678" << "05" << "0123" << "" << false << "" << "";
    }
    void requiredFields()
    {
        QFETCH(QString, no);
        QFETCH(QString, bank);
        QFETCH(QString, ji);
        QFETCH(QString, account);
        QFETCH(bool, personal);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmSupyoChk f;
        f.show();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // last check below reads its name.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (personal) f.opt2->setChecked(true);
        fill(f, no, bank, ji, account);
        // Return in the date box starts the verification, as F2 does in the cases further down.
        QTest::keyClick(f.txtBalDate, Qt::Key_Return);
        if (message.isEmpty()) {
            QCOMPARE(host.requestsSeen, 1);
            QVERIFY(g_messages.isEmpty());
            return;
        }
        // A rejected entry must give exactly one message, send nothing to the host, and put the
        // cursor in the field at fault.
        QCOMPARE(g_messages, QStringList{message});
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void residentNumber()
    {
        frmSupyoChk f;
        f.show();
        // F1 opens the panel for the resident number inside the same window.
        QTest::keyClick(f.txtSuNo, Qt::Key_F1);
        QVERIFY(f.fraJuminChk->isVisible());
        // The last digit is a check digit. With weights 2 to 9 and then 2 to 5, the digits 800101
        // 123456 add up to 122; 122 mod 11 is 1, and 11 - 1 = 10 taken mod 10 gives 0. The ending
        // 1 therefore fails and leaves the window open.
        f.txtJuminNo->setText(QStringLiteral("8001011234561"));
        QTest::keyClick(f.txtJuminNo, Qt::Key_Return);
        QCOMPARE(g_messages, QStringList{QStringLiteral("주민번호가 잘못되었습니다.")});
        QVERIFY(f.isVisible());
        // The same number with its proper last digit 0, this time with a dash, which the check has
        // to accept. Success closes the window.
        f.txtJuminNo->setText(QStringLiteral("800101-1234560"));
        QTest::keyClick(f.txtJuminNo, Qt::Key_Return);
        QVERIFY(!f.isVisible());
    }

    // The network's answer on the screen, the card log and the counter, through the library and the pad.
    void networkAnswer_data()
    {
        QTest::addColumn<int>("signPad");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("msg1");
        QTest::addColumn<QString>("msg2");
        QTest::addColumn<int>("counter");
        // The simulated host tells the two cheques apart by number: 12345678 is answered as sound,
        // 12345677 as reported stolen. Through the library the counter wraps from 9999 to 1.
        QTest::newRow("library, sound") << 0 << "12345678" << "0000" << "정상 수표" << 1;
        QTest::newRow("library, stolen") << 0 << "12345677" << "074" << "미사고 신고수표" << 1;
        // Through the pad msg1 stays empty, the text comes without blanks, and the counter is not
        // touched.
        QTest::newRow("pad, sound") << 1 << "12345678" << "" << "정상수표" << 9999;
        QTest::newRow("pad, stolen") << 1 << "12345677" << "" << "미사고신고수표" << 9999;
    }
    void networkAnswer()
    {
        QFETCH(int, signPad);
        QFETCH(QString, no);
        QFETCH(QString, msg1);
        QFETCH(QString, msg2);
        QFETCH(int, counter);
        giSetSignPad = qint16(signPad);
        frmSupyoChk f;
        f.show();
        // Bank 05 with an ordinary cheque needs no account, so the empty one does not stop the
        // inquiry.
        fill(f, no, QStringLiteral("05"), QStringLiteral("0123"), QString());
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(f.lblMsg1->text(), msg1);
        QCOMPARE(f.lblMsg2->text(), msg2);
        QCOMPARE(gcSetCdCount, Currency(counter));
        // 6 is the row of the request and 7 that of the reply, so a completed exchange leaves
        // both, in this order.
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{6, 7}));
    }

    // The other networks: the answer on the screen, the card-log rows and the counter.
    void otherNetworks_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("signPad");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("msg1");
        QTest::addColumn<QString>("msg2");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QList<int>>("logged");
        // The log of a completed exchange (request 6, reply 7), or no rows for networks that do
        // not log a cheque inquiry.
        const QList<int> both{6, 7}, none;
        QTest::newRow("KFTC, sound: the echo keeps the counter") << 2 << 0 << "12345678" << "000" << "정상 수표" << 9999 << both;
        // KFTC alone has code 074 spelled out in msg1. Smartro and Star below show the bare code.
        QTest::newRow("KFTC, stolen") << 2 << 0 << "12345677" << "074-미사고 신고수표" << "미사고 신고수표" << 9999 << both;
        // Smartro and Star go from 9999 on to 10000, while KICC through the library, NICE and KIS
        // wrap to 1.
        QTest::newRow("Smartro pad, sound") << 5 << 1 << "12345678" << "00" << "정상 수표" << 10000 << both;
        QTest::newRow("Smartro server, stolen") << 5 << 0 << "12345677" << "74" << "미사고 신고수표" << 10000 << both;
        QTest::newRow("Star, sound") << 7 << 0 << "12345678" << "0000" << "정상 수표" << 10000 << both;
        QTest::newRow("Star, stolen") << 7 << 0 << "12345677" << "074" << "미사고 신고수표" << 10000 << both;
        // KOCES fills one label per answer: msg1 for a sound cheque, msg2 for a stolen one.
        QTest::newRow("KOCES, sound: no log, no counter") << 8 << 0 << "12345678" << "정상수표" << "" << 9999 << none;
        QTest::newRow("KOCES, stolen: only the text") << 8 << 0 << "12345677" << "" << "미사고 신고수표" << 9999 << none;
        // The text fills a field of 40 CP949 bytes: four syllables of two bytes and a blank make
        // 9, and 31 blanks follow. In the stolen row it is 15 + 25. The blanks have to reach the
        // label.
        QTest::newRow("NICE, sound: the text untrimmed") << 9 << 0 << "12345678" << "정상수표" << QStringLiteral("정상 수표") + QString(31, u' ') << 1 << both;
        QTest::newRow("NICE, stolen") << 9 << 0 << "12345677" << "0074" << QStringLiteral("미사고 신고수표") + QString(25, u' ') << 1 << both;
        QTest::newRow("KIS, sound: no log") << 10 << 0 << "12345678" << "" << QStringLiteral("정상 수표") + QString(31, u' ') << 1 << none;
    }
    void otherNetworks()
    {
        QFETCH(int, van);
        QFETCH(int, signPad);
        QFETCH(QString, no);
        QFETCH(QString, msg1);
        QFETCH(QString, msg2);
        QFETCH(int, counter);
        QFETCH(QList<int>, logged);
        // Both settings have to be in place before the verification starts, and they replace the
        // defaults from init().
        giSetVan = qint16(van);
        giSetSignPad = qint16(signPad);
        frmSupyoChk f;
        f.show();
        fill(f, no, QStringLiteral("05"), QStringLiteral("0123"), QString());
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(host.requestsSeen, 1);
        QCOMPARE(f.lblMsg1->text(), msg1);
        QCOMPARE(f.lblMsg2->text(), msg2);
        QCOMPARE(gcSetCdCount, Currency(counter));
        // A counter that moved must also be stored in the terminal's settings, or a restart would
        // go back to the old number. Where it stayed at 9999 there is no new value to look for.
        if (counter != 9999) QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QString::number(counter));
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), logged);
        // The entry fields must be usable again after the exchange.
        QVERIFY(f.txtSuNo->isEnabled());
    }

    // A second verification leaves what its network does not write.
    void kocesKeepsTheOtherField()
    {
        giSetVan = 8;
        frmSupyoChk f;
        f.show();
        // The stolen cheque comes first, because its answer fills just msg2. The sound one then
        // writes just msg1, and the second label must still show the earlier text.
        fill(f, QStringLiteral("12345677"), QStringLiteral("05"), QStringLiteral("0123"), QString());
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        f.txtSuNo->setText(QStringLiteral("12345678"));
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        QCOMPARE(f.lblMsg1->text(), QStringLiteral("정상수표"));
        QCOMPARE(f.lblMsg2->text(), QStringLiteral("미사고 신고수표"));
    }

    // Libraries failing: their messages, what is logged, and the connection closed.
    void failures_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("logged");
        // Result 2 gives its own message and then falls through to the general failure path, hence
        // two messages. The reply row is logged all the same.
        QTest::newRow("KFTC 2, nothing in the reply: then the failure path")
            << 2 << "KFTC_POS_TRANS" << 2 << QStringList{QStringLiteral("전용선 연결안됨."), QStringLiteral("오류번호:응답 오류\r\n오류내용:")} << QList<int>{6, 7};
        QTest::newRow("Star -1: no reply row") << 7 << "StarTran" << -1 << QStringList{QStringLiteral("스타밴 승인 서버와 거래하지 못했습니다.")} << QList<int>{6};
        // A failed connect ends the inquiry before anything is logged, and without a message.
        QTest::newRow("Smartro connect -3: nothing shown, nothing sent") << 5 << "ServerConnect" << -3 << QStringList{} << QList<int>{};
        // Zero bytes received means that the server closed the connection. The request had already
        // been logged, so row 6 stands alone.
        QTest::newRow("Smartro receive 0") << 5 << "ServerReceiveData" << 0 << QStringList{QStringLiteral("접속종료!! 스마트로 승인 서버가 연결을 끊어")} << QList<int>{6};
        // Indexed by the error number less one, so -4 reads entry 3. The empty entry keeps the
        // place of -3, which the loop below passes over.
        const QStringList koces{QStringLiteral("수표조회 에러"), QStringLiteral("수표조회 시간초과"), QString(),
                                QStringLiteral("다운로드 후 거래요망"), QStringLiteral("터미널ID 불일치")};
        for (int r : {1, 2, 4, 5})
            QTest::newRow(qPrintable(QStringLiteral("KOCES -%1").arg(r))) << 8 << "BillRequestA" << -r << QStringList{koces[r - 1]} << QList<int>{};
        QTest::newRow("NICE -1: no reply row") << 9 << "Pos_Send" << -1 << QStringList{QStringLiteral("거래에 문제가 발생했습니다")} << QList<int>{6};
        QTest::newRow("KIS 1") << 10 << "VB_Nacf_approval" << 1 << QStringList{QStringLiteral("수표조회가 정상처리 되지 않았습니다")} << QList<int>{};
    }
    void failures()
    {
        QFETCH(int, van);
        QFETCH(QString, call);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, logged);
        giSetVan = qint16(van);
        // Makes the named library call return this result. It has to come after init(), which
        // resets the simulator.
        host.script(call, result);
        frmSupyoChk f;
        f.show();
        fill(f, QStringLiteral("12345678"), QStringLiteral("05"), QStringLiteral("0123"), QString());
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        // The sizes are compared first so that the loop cannot index past the end of g_messages.
        // startsWith leaves room for further text after the part given in the table.
        QCOMPARE(g_messages.size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) QVERIFY2(g_messages[i].startsWith(messages[i]), qPrintable(g_messages.join(u'|')));
        // A failure must write nothing to either label.
        QVERIFY(f.lblMsg1->text().isEmpty() && f.lblMsg2->text().isEmpty());
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), logged);
        // The connection has to be closed exactly once, in the row with the failed connect as well
        // as in the one with the failed receive.
        if (van == 5) QCOMPARE(host.callNames().count(QStringLiteral("ServerClose")), 1);
        QVERIFY(f.txtSuNo->isEnabled());
    }

    // A personal cheque: the typed amount to KFTC, Smartro and Star; the face value to KOCES, marked "5".
    void personalAmounts_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("sent");
        // The literal is split because a hex escape takes in every hex digit that follows: "\x1c5"
        // would be read as one escape and not as a separator and the digit 5.
        QTest::newRow("KFTC") << 2 << "KFTC_POS_TRANS" << QByteArray("250000\x1c" "5\x1c");
        QTest::newRow("Smartro") << 5 << "ServerSendData" << QByteArray("\x1c" "01\x1c" "12345678050123");
        QTest::newRow("Star") << 7 << "StarTran" << QByteArray("12345678050123" "14" "000000250000");
        // These are five separate arguments of the call, joined with | by the test itself.
        QTest::newRow("KOCES") << 8 << "BillRequestA" << QByteArray("5|12345678|050123|14|300000");
        // NICE and KIS are sent kind 19 for this personal cheque, while Star and KOCES still carry
        // 14 for the same entry.
        QTest::newRow("NICE: kind 19") << 9 << "Pos_Send" << QByteArray("@011912345678050123");
        QTest::newRow("KIS: kind 19") << 10 << "VB_Nacf_approval" << QByteArray("K12345678050123");
    }
    void personalAmounts()
    {
        QFETCH(int, van);
        QFETCH(QString, call);
        QFETCH(QByteArray, sent);
        giSetVan = qint16(van);
        frmSupyoChk f;
        f.show();
        f.opt2->setChecked(true);
        f.opt20->setChecked(true);
        // Differs from the face value of 300000, so the bytes sent show which amount a network was
        // given.
        f.txtSuGum->setText(QStringLiteral("250000"));
        fill(f, QStringLiteral("12345678"), QStringLiteral("05"), QStringLiteral("0123"), QStringLiteral("555666"));
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        QByteArray seen;
        for (const auto &c : host.calls)
            if (c.name == call) seen = van == 8 ? c.texts.mid(2, 5).join('|') : c.texts.value(van == 9 ? 1 : 0);
        QVERIFY2(seen.contains(sent), seen.constData());
        // The amount stands apart from the part checked above, with the account, date and kind
        // code between them, so it needs a check of its own.
        if (van == 5) QVERIFY2(seen.contains("000000250000"), seen.constData());
        // NICE has the zero-filled amount directly followed by the account.
        if (van == 9) QVERIFY2(seen.contains("000250000555666"), seen.constData());
        // KIS has the kind code 19 directly followed by the amount in eight digits, 00250000.
        if (van == 10) QVERIFY2(seen.contains("1900250000"), seen.constData());
    }
};

QTEST_MAIN(TstSupyoChk)
#include "tst_supyo_chk_db.moc"
