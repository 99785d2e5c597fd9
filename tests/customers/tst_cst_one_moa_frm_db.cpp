// The loyalty member window: prefill from the sales screen's customer, look-up and confirmation, registration
// and the local customer's mark, the number boxes' first key and leaving rules, and the focus keys.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "customers/cst_one_moa_frm.h"
#include "customers/one_moa_client.h"
#include "customers/one_moa_member.h"
#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "one_moa_server.h"
#include "test_support.h"
#include "typed_entry.h"

// Drives the loyalty member window against a local test server that gives prepared answers and
// records each request line. A test sets gtCstCode and the answer, builds the window, fills boxes
// and calls the button handlers directly, then checks the labels, the request, the gsOneMoa
// globals or the customer row. The window reads gtCstCode and the stored referrer while it is
// built, so both have to be set before that. Tests of focus and leaving rules also show and
// activate the window, because the boxes react to real focus changes.
class TstCstOneMoaFrm : public QObject {
    Q_OBJECT
    DbConn m_db;
    // Lives as long as the test object, so the address given to gsSetOneMoaUrl stays valid for
    // every test; init clears it between them.
    OneMoaServer m_srv;

    // Fills gtCstCode in memory only and writes no row. The space in the name and the one-digit
    // month in the birth date are there for prefill, which expects "김회원" and "5".
    static void customer(int key, const QString &hp, const QString &tel)
    {
        ClearCstCode();
        gtCstCode.CcdKey = Currency(key);
        gtCstCode.CcdName = QStringLiteral("김 회원");
        gtCstCode.CcdHp = hp;
        gtCstCode.CcdTel = tel;
        gtCstCode.CcdSex = 0;
        gtCstCode.CcdBirth = QStringLiteral("19800512");
        gtCstCode.CcdJuso = QStringLiteral("서울시");
        gtCstCode.CcdJumsu = Currency(1500);
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_db);
        gAdoMain = gAdoPos = m_db;
        ProgramFolder::set(vktest::freshHome());
        EnsureTable(m_db, *findTableDef(QStringLiteral("CstCode")), QStringLiteral("CstCode"));
        gsSetOneMoaUrl = m_srv.url();
        giSetOneMoaWait = 2;
        gsOneMoaClientCode = QStringLiteral("C77");
        // The referrer box starts with this number when no referrer has been stored, which is the
        // case prefill checks.
        gsLogPsnTel = QStringLiteral("010-5555-0000");
        giOnLine = 1;
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        m_db.reset();
    }
    // Runs before each data row as well. The stored referrer has to be reset because the window
    // saves it when its box is left; otherwise the number from one test would show up as the start
    // value in the next.
    void init()
    {
        m_srv.clear();
        ClearOneMoaState();
        SavePosSetting(QStringLiteral("OneMoaOrderTel"), QString());
    }

    // Only a 010 number is taken, from the mobile field first and then from the telephone field.
    // In the last row 011-9876-5432 has full length and is still passed over, so the box stays
    // empty.
    void prefill_data()
    {
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("number");
        QTest::newRow("mobile") << "010-9876-5432" << "02-111-2222" << "010-9876-5432";
        QTest::newRow("telephone") << "011-1" << "010-1111-2222" << "010-1111-2222";
        QTest::newRow("neither") << "011-9876-5432" << "02-111" << "";
    }
    void prefill()
    {
        QFETCH(QString, hp);
        QFETCH(QString, tel);
        QFETCH(QString, number);
        customer(7, hp, tel);
        CstOneMoaFrm f;
        QCOMPARE(f.aaPerson_NumTxt->text(), number);
        QCOMPARE(f.bPersonTelTxt->text(), number);
        QCOMPARE(f.bPersonCodeTxt->text(), QStringLiteral("김회원"));
        QCOMPARE(f.bSalesPointTxt->text(), QStringLiteral("1500"));
        // 19800512 is split into the boxes as numbers, so month 05 shows as 5.
        QCOMPARE(f.bPersonBirthYearTxt->text(), QStringLiteral("1980"));
        QCOMPARE(f.bPersonBirthMonTxt->text(), QStringLiteral("5"));
        QVERIFY(f.bPersonSex0Opt->isChecked());
        QCOMPARE(f.bOrderTelTxt->text(), QStringLiteral("010-5555-0000"));
        QCOMPARE(f.aaClientCodeLbl->text(), QStringLiteral("C77"));
        QCOMPARE(f.CstKeyLbl->text(), QStringLiteral("7"));
        // With no customer the window falls back to "?" as the name, the other sex option and an
        // empty key label. The record has to be cleared before the second window is built, because
        // the prefill happens there.
        ClearCstCode();
        CstOneMoaFrm none;
        QVERIFY(none.bPersonSex1Opt->isChecked());
        QCOMPARE(none.bPersonCodeTxt->text(), QStringLiteral("?"));
        QVERIFY(none.CstKeyLbl->text().isEmpty());
    }

    void lookupAndConfirm_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("longNo");
        QTest::newRow("card") << "9410-1234-5678-9012" << 1;
        QTest::newRow("mobile") << "010-1234-5678" << 0;
    }
    void lookupAndConfirm()
    {
        QFETCH(QString, number);
        ClearCstCode();
        // The points come with a thousands separator on purpose: "2,500" has to arrive in
        // gcOneMoaPoint as 2500.
        m_srv.setAnswer(QStringLiteral("proc_pos_personfind"),
                        OneMoaServer::records({{{"personcode", "1234567890123"}, {"personname", "김회원"}, {"usingpoint", "2,500"}, {"resultcode", "0"}}}));
        CstOneMoaFrm f;
        f.show();
        f.aaPerson_NumTxt->setText(number);
        f.PsnViewCmd_Click();
        QCOMPARE(m_srv.requestLines.size(), 1);
        // The blank after C77 ends the address part of the request line, so this also proves that
        // clientcode is the last parameter.
        QVERIFY(m_srv.requestLines[0].contains(QStringLiteral("&person_num=") + number + QStringLiteral("&clienttel=&clientcode=C77 ")));
        // Only the label hides the last four digits; the confirmation below hands over the full
        // code.
        QCOMPARE(f.aPersonCodeLbl->text(), QStringLiteral("123456789****"));
        QCOMPARE(f.aResultCodeLbl->text(), QStringLiteral("0"));
        // The focus moves to the confirm button after a look-up, so the next Enter can confirm the
        // member.
        QVERIFY(f.ChtEnterCmd->hasFocus());
        // An empty reply leaves the labels, with "?" as the result.
        m_srv.setAnswer(QStringLiteral("proc_pos_personfind"), OneMoaServer::json("[]"));
        f.PsnViewCmd_Click();
        QCOMPARE(f.aPersonNameLbl->text(), QStringLiteral("김회원"));
        QCOMPARE(f.aResultCodeLbl->text(), QStringLiteral("?"));
        // The empty reply changed only the result label, so the member from the first look-up is
        // still the one handed over.
        f.ChtEnterCmd_Click();
        QCOMPARE(gsOneMoaCode, QStringLiteral("1234567890123"));
        QCOMPARE(gsOneMoaName, QStringLiteral("김회원"));
        QCOMPARE(gcOneMoaPoint, Currency(2500));
        QFETCH(int, longNo);
        // Tells a card number from a mobile number: 1 for the sixteen-digit card, 0 for
        // 010-1234-5678.
        QCOMPARE(int(giOneMoaLong), longNo);
    }

    // Cancelling drops the member but not the typed number: confirming afterwards leaves
    // gsOneMoaCode empty while gsOneMoaNum still receives 01012345678.
    void cancelForgetsLookedUpMember()
    {
        ClearCstCode();
        m_srv.setAnswer(QStringLiteral("proc_pos_personfind"), OneMoaServer::records({{{"personcode", "555"}, {"personname", "A"}}}));
        CstOneMoaFrm f;
        f.aaPerson_NumTxt->setText(QStringLiteral("01012345678"));
        f.PsnViewCmd_Click();
        f.PsnCancel1Cmd_Click();
        QVERIFY(f.aPersonCodeLbl->text().isEmpty());
        f.ChtEnterCmd_Click();
        QCOMPARE(gsOneMoaCode, QString());
        QCOMPARE(gsOneMoaNum, QStringLiteral("01012345678"));
    }

    // The mark on the customer's row needs both a chosen customer and result code 0. Row 31 exists
    // in all three cases, so the last one also shows that a registration without a customer leaves
    // other rows alone.
    void registration_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("mark");
        QTest::newRow("customer chosen, success") << 31 << QByteArray("0") << QStringLiteral("성공") << "1";
        QTest::newRow("customer chosen, refused") << 31 << QByteArray("9") << QStringLiteral("실패") << "0";
        QTest::newRow("no customer") << 0 << QByteArray("0") << QStringLiteral("성공") << "0";
    }
    void registration()
    {
        QFETCH(int, key);
        QFETCH(QByteArray, code);
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Delete From CstCode"))));
        // CcdSss2 starts at 0, so a 1 at the end can only come from the registration.
        QVERIFY(m_db->execute(SqlStatement(QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdSss2) Values(31, 31, 'x', 0)"))));
        if (key) customer(key, QStringLiteral("010-2222-3333"), QString());
        else ClearCstCode();
        m_srv.setAnswer(QStringLiteral("proc_person_reg_order"), OneMoaServer::records({{{"resultcode", code}, {"returnmsg", "메시지"}}}));
        CstOneMoaFrm f;
        f.show();
        // Focus events reach a box only in the active window, and the points box is formatted by
        // its leaving event.
        QApplication::setActiveWindow(&f);
        f.bPersonCodeTxt->setText(QStringLiteral("홍 길동"));
        f.bPersonTelTxt->setText(QStringLiteral("010-2222-3333"));
        f.bSalesPointTxt->setFocus();
        // When a customer is chosen the box already holds 1500; the first key replaces that text,
        // otherwise the typed digits would be added to it.
        QTest::keyClicks(f.bSalesPointTxt, QStringLiteral("1500"));
        f.bPersonBirthYearTxt->setFocus(); // leaving the points box shows separators
        QCOMPARE(f.bSalesPointTxt->text(), QStringLiteral("1,500"));
        // The prefilled birth date is emptied so that the request shows how a missing date is
        // sent: 0000-00-00.
        f.bPersonBirthYearTxt->clear();
        f.bPersonBirthMonTxt->clear();
        f.bPersonBirthDayTxt->clear();
        f.bPersonSex0Opt->setChecked(true);
        // The ampersand would end the parameter if it were sent as it stands, so the address has
        // to be encoded. The two address boxes are joined with one space first.
        f.bPersonJusoTxt->setText(QStringLiteral("서울 & 강남"));
        f.bPersonJuso2Txt->setText(QStringLiteral("1동"));
        f.bOrderTelTxt->setText(QStringLiteral("010-9999-8888"));
        f.PsnInputCmd_Click();
        // Checked before the request line is indexed, and it also shows that one click sends one
        // request.
        QCOMPARE(m_srv.requestLines.size(), 1);
        // The separator in the points and the space in the name are gone again: "1,500" is sent as
        // 1500 and "홍 길동" as 홍길동 in UTF-8. In this request the shop's code travels as salescode
        // and clientcode stays empty, unlike in the look-up.
        QCOMPARE(m_srv.requestLines[0],
                 QStringLiteral("GET /ONE/C100.mart?mode=proc_person_reg_order&salescode=C77&personname=%ED%99%8D%EA%B8%B8%EB%8F%99&persontel=010-2222-3333"
                                "&salespoint=1500&clientcode=&personbirth=0000-00-00&personsex=M&personjuso=")
                     + gsUrlEncode(QStringLiteral("서울 & 강남 1동")) + QStringLiteral("&ordertel=010-9999-8888 HTTP/1.1"));
        QTEST(f.bResultCodeLbl->text(), "result");
        QCOMPARE(f.bResultMsgLbl->text(), QStringLiteral("메시지"));
        RsPtr rs;
        glOpenRs(m_db, rs, SqlStatement(QStringLiteral("Select CcdSss2 From CstCode Where CcdKey=31")));
        QTEST(gsVal(rs->field(0)), "mark");
        CloseRs(rs);
    }

    // The member's number is checked before the referrer's, and the focus goes to the box that is
    // missing. Nothing may be sent until both are filled.
    void registrationNeedsTelephones()
    {
        ClearCstCode();
        CstOneMoaFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        f.bPersonTelTxt->clear();
        f.PsnInputCmd_Click();
        QVERIFY(f.bPersonTelTxt->hasFocus());
        f.bPersonTelTxt->setText(QStringLiteral("010-1"));
        f.bOrderTelTxt->clear();
        f.PsnInputCmd_Click();
        QVERIFY(f.bOrderTelTxt->hasFocus());
        QVERIFY(m_srv.requestLines.isEmpty());
    }

    // The number boxes take any text; leaving one keeps what its reading gives, never a message: the points
    // as whole won of their first fourteen digits, the birth year as the whole number of its first four
    // characters, the month and day of their first two, 0 (an empty box) outside their range.
    void numberBoxesTyped_data()
    {
        vktest::addTypedColumns();
        const QStringList typed{"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"};
        const QList<bool> quiet(vktest::kTypedInputCount, false);
        // The points box collects digits across other characters, so "1e5" gives 15 and "12ab34"
        // gives 1,234, but it stops at the point: "12.5" gives 12.
        vktest::addTypedRows(QStringLiteral("bSalesPointTxt"), typed,
                             {"", "12,345,678,901,234", "8,801,117,750,408", "", "12", "15", "1,234"}, quiet);
        // Here only the first four characters are read, and reading stops at a letter: "12ab34" is
        // cut to "12ab" and gives 12.
        vktest::addTypedRows(QStringLiteral("bPersonBirthYearTxt"), typed, {"", "1234", "8801", "", "12", "", "12"}, quiet);
        // Month and day can share one list because none of these inputs starts with a number from
        // 13 to 31, where their ranges differ. "8801117750408" is cut to 88, which is too large
        // for both.
        for (const QString box : {QStringLiteral("bPersonBirthMonTxt"), QStringLiteral("bPersonBirthDayTxt")})
            vktest::addTypedRows(box, typed, {"", "12", "", "", "12", "1", "12"}, quiet);
    }
    void numberBoxesTyped()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        ClearCstCode();
        vktest::MsgBoxCapture boxes;
        CstOneMoaFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        // Without an active window the focus change below might not happen, and the box would keep
        // its raw text.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *e = f.findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        // The text is compared twice: here as typed, then after the focus has moved and the
        // leaving rule has rewritten it.
        QTEST(e->text(), "shown");
        f.bPersonCodeTxt->setFocus();
        QTEST(e->text(), "value");
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
    }

    // The steps build on each other: each key moves the focus, and leaving a box is what applies
    // its range rule, so their order matters.
    void boxRules()
    {
        ClearCstCode();
        CstOneMoaFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        // The text is set before the focus arrives, because the replacing first key counts from
        // entering the box; the second key is then added to the 7.
        f.bPersonBirthMonTxt->setText(QStringLiteral("12"));
        f.bPersonBirthMonTxt->setFocus();
        QTest::keyClick(f.bPersonBirthMonTxt, Qt::Key_7);
        QCOMPARE(f.bPersonBirthMonTxt->text(), QStringLiteral("7")); // the first key replaces
        QTest::keyClick(f.bPersonBirthMonTxt, Qt::Key_1);
        QCOMPARE(f.bPersonBirthMonTxt->text(), QStringLiteral("71"));
        QTest::keyClick(f.bPersonBirthMonTxt, Qt::Key_Return);
        QVERIFY(f.bPersonBirthDayTxt->hasFocus());
        QCOMPARE(f.bPersonBirthMonTxt->text(), QString()); // 71 is no month
        QTest::keyClicks(f.bPersonBirthDayTxt, QStringLiteral("31"));
        // Up leaves the box just as Down and Enter do, and 31 is within the range of a day, so it
        // stays.
        QTest::keyClick(f.bPersonBirthDayTxt, Qt::Key_Up);
        QCOMPARE(f.bPersonBirthDayTxt->text(), QStringLiteral("31"));
        f.bPersonBirthDayTxt->setFocus();
        // Coming back arms the replacing first key again, so the box holds 32 and not 3132;
        // leaving it then empties it.
        QTest::keyClicks(f.bPersonBirthDayTxt, QStringLiteral("32"));
        QTest::keyClick(f.bPersonBirthDayTxt, Qt::Key_Down);
        QCOMPARE(f.bPersonBirthDayTxt->text(), QString());
        QVERIFY(f.bPersonJusoTxt->hasFocus());
        QTest::keyClick(f.bPersonJusoTxt, Qt::Key_Up);
        // Up from the address goes to the year, the first of the three birth boxes, not back to
        // the day that Down came from.
        QVERIFY(f.bPersonBirthYearTxt->hasFocus());
        // Esc goes to the frame's cancel button; Enter there empties the boxes but keeps the referrer.
        f.bOrderTelTxt->setFocus();
        f.bOrderTelTxt->setText(QStringLiteral("010-7777-6666"));
        QTest::keyClick(f.bOrderTelTxt, Qt::Key_Escape);
        QVERIFY(f.PsnCancel2Cmd->hasFocus());
        // Leaving the box with Esc has already stored the referrer, before any registration is
        // sent.
        QCOMPARE(GetPosSetting(QStringLiteral("OneMoaOrderTel")), QStringLiteral("010-7777-6666"));
        f.PsnCancel2Cmd_Click();
        QCOMPARE(f.bPersonCodeTxt->text(), QStringLiteral("?"));
        QVERIFY(f.bPersonJuso2Txt->text().isEmpty());
        QCOMPARE(f.bOrderTelTxt->text(), QStringLiteral("010-7777-6666"));
        f.aaPerson_NumTxt->setFocus();
        QTest::keyClick(f.aaPerson_NumTxt, Qt::Key_Escape);
        // The look-up frame has its own cancel button, so Esc leads to a different one from here.
        QVERIFY(f.PsnCancel1Cmd->hasFocus());
        // The kept referrer is the next window's start.
        CstOneMoaFrm next;
        // The stored number takes precedence over the logged-in person's telephone, which would be
        // 010-5555-0000.
        QCOMPARE(next.bOrderTelTxt->text(), QStringLiteral("010-7777-6666"));
    }
};

QTEST_MAIN(TstCstOneMoaFrm)
#include "tst_cst_one_moa_frm_db.moc"
