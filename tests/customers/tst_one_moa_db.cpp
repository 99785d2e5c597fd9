// The loyalty service: URL encoding, the requests as the service receives them, the member lookup, the goods
// check, and the send of a saved sale with its status rows and its request log.
#include <QtTest>

#include <QFile>

#include "customers/one_moa_client.h"
#include "customers/one_moa_member.h"
#include "customers/one_moa_send.h"
#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "sales/sales_state.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "one_moa_server.h"
#include "test_support.h"

using Srv = OneMoaServer;

// Runs the loyalty client against a local server and a test database. The client is driven through
// the program's global state: a test fills the globals, calls one entry point, then compares the
// request lines the server recorded, the globals, the status rows and the log file. The globals,
// tables and log folder are shared by the tests, so init resets the client state and a test that
// produces a log removes it again.
class TstOneMoa : public QObject {
    Q_OBJECT
    DbConn m_db;
    Srv m_srv;

    // Gives the first column of the first row as text. It stays empty when the query yields no
    // row, so a comparison with an empty text does not by itself show that the row exists.
    static QString field(const QString &sql)
    {
        RsPtr rs;
        QString v;
        if (glOpenRs(gAdoMain, rs, SqlStatement(sql)) > 0) v = gsVal(rs->field(0));
        CloseRs(rs);
        return v;
    }
    // QVERIFY2 returns from exec alone: a failed statement marks the test as failed, but the
    // calling function carries on with its next line.
    void exec(const QString &sql, const QVariantList &v = {}) { QVERIFY2(vktest::restoreRows(m_db, SqlStatement(sql, v)), qPrintable(m_db->lastErrorText())); }

    // A stored sale of chit 12 on 2026-03-14 at 09:05:07, total 15000, with lines 2 and 5 loyalty goods.
    void storedSale()
    {
        // Two copies of the sale are stored: the empty suffix gives PanChit2603 with chit 12, the
        // suffix T gives PanChitT2603 with chit 40. The differing numbers show up an update that
        // uses one copy's number on the other's tables.
        for (const QString &suffix : {QString(), QStringLiteral("T")}) {
            const QString yymm = suffix + QStringLiteral("2603");
            const int chtNo = suffix.isEmpty() ? 12 : 40;
            exec(QStringLiteral("Delete From PanChit") + yymm);
            exec(QStringLiteral("Delete From PanList") + yymm);
            exec(QStringLiteral("Delete From PanGods") + yymm);
            exec(QStringLiteral("Insert into PanChit") + yymm + QStringLiteral("(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctSss1) Values(2026,3,14,'20260314',?,3,1,0)"), {chtNo});
            exec(QStringLiteral("Insert into PanList") + yymm + QStringLiteral("(PclYear,PclMon,PclDay,PclDate,PclChtNo,PclPosNo,PclPsnKey,PclSel) Values(2026,3,14,'20260314',?,3,1,0)"), {chtNo});
            for (int seq : {1, 2})
                exec(QStringLiteral("Insert into PanGods") + yymm + QStringLiteral("(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo,PcgGdsKey) Values(2026,3,14,'20260314',?,?,1)"),
                     {chtNo, seq});
        }
        // The records in memory are globals that outlive a test, so they are emptied before the
        // fields are filled.
        ClearPanChit();
        ClearPanGods();
        ClearPanList();
        gtPanChit.PctYear = 2026;
        gtPanChit.PctMon = 3;
        gtPanChit.PctDay = 14;
        gtPanChit.PctDate = QStringLiteral("20260314");
        gtPanChit.PctChtNo = 12;
        gtPanChit.PctWrttime = QStringLiteral("090507");
        gtPanChit.PctHab = Currency(15000);
        // The second header is copied once the first is complete, and then differs in its chit
        // number alone. A field set after this line would be missing from the copy.
        gtPanChitT = gtPanChit;
        gtPanChitT.PctChtNo = 40;
        // These are the points used on the sale; sendSale expects them back as usepoint=300.
        gtPanList.PclSss1 = 300;
        for (int i : {1, 2, 3, 5}) {
            gtPanGods[i].PcgGdsKey = Currency(i == 3 ? 0 : 100 + i);
            gtPanGods[i].PcgSu = Currency(i);
            gtPanGods[i].PcgDanga = Currency::fromText(QStringLiteral("1250.5"));
            gtPanGods[i].PcgSss1 = i == 1 ? 0 : 1;
            gsPanGdsCode[size_t(i)] = QStringLiteral("880%1").arg(i);
            // The name holds a blank on purpose: requests and log are expected to carry it without
            // one, as in 우유2L.
            gsPanGdsName[size_t(i)] = QStringLiteral("우유 %1L").arg(i);
        }
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_db);
        // Both program connections use the one test database, so what the client writes through
        // either can be read back by field.
        gAdoMain = gAdoPos = m_db;
        // The request log is expected to start out absent, so the program folder is a fresh one.
        ProgramFolder::set(vktest::freshHome());
        for (const QString &t : {QStringLiteral("OmaGods"), QStringLiteral("CstCode"), QStringLiteral("GdsCode")}) EnsureTable(m_db, *findTableDef(t), t);
        // The work date is fixed at 2026-03-14. The month tables created below and the dates in
        // the goods check depend on it, not on the machine's clock.
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 14;
        CreateMonTables(2603);
        gsSetOneMoaUrl = m_srv.url();
        // A wait of one second keeps the silent-server row of the lookup test short.
        giSetOneMoaWait = 1;
        // The blank in the cashier's name is left out in the request, where pos_username encodes
        // the three syllables with no %20 between them.
        gsLogPsnName = QStringLiteral("홍 길동");
        gsPosPcIp = QStringLiteral("192.168.0.13");
    }
    // Runs before each test function and each data row. Address and client code are set again here
    // because some tests empty them to switch the service off.
    void init()
    {
        m_srv.clear();
        gsOneMoaClientCode = QStringLiteral("C77");
        gsSetOneMoaUrl = m_srv.url();
        ClearOneMoaState();
        gsKeptPersonCode.clear();
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        m_db.reset();
    }

    void urlEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("letters") << "abc" << "abc";
        // The syllable becomes its three UTF-8 bytes EA B9 80, and a blank becomes %20 rather than
        // a plus sign.
        QTest::newRow("hangul, blank, dash") << QStringLiteral("김 A-1") << "%EA%B9%80%20A-1";
        // A bare plus in a query is commonly read back as a blank, so it has to be encoded.
        QTest::newRow("plus") << "+" << "%2B";
        QTest::newRow("unreserved") << "a_b.c~" << "a_b.c~";
        QTest::newRow("telephone unchanged") << "010-1234-5678" << "010-1234-5678";
        // With & and = encoded, whatever is typed as a number stays one value and cannot override
        // the client code.
        QTest::newRow("typed keys cannot add a key") << "1&clientcode=X" << "1%26clientcode%3DX";
        QTest::newRow("empty") << "" << "";
        // A byte below 16 still needs two hex digits: 0A, not A.
        QTest::newRow("low byte keeps its zero") << QStringLiteral("\n") << "%0A";
    }
    void urlEncode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(gsUrlEncode(text), encoded);
    }

    void lookupRequestLine()
    {
        ReadCstOneMoa(QStringLiteral("010-1234-5678"));
        // The whole line is compared, so the order of the keys and the empty clienttel are fixed
        // too.
        QCOMPARE(m_srv.requestLines, QStringList{QStringLiteral("GET /ONE/C100.mart?mode=proc_pos_personfind&person_num=010-1234-5678&clienttel=&clientcode=C77 HTTP/1.1")});
    }

    void memberLookup_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<int>("longNo");
        const QByteArray one = R"([{"personcode":"1234567890123","personname":"김고객","usingpoint":"1500"}])";
        QTest::newRow("phone, black") << "010-1234-5678" << one << "1234567890123" << QStringLiteral("김고객") << qint64(1500) << 0;
        QTest::newRow("card, blue") << "9410-1234-5678-9012" << one << "1234567890123" << QStringLiteral("김고객") << qint64(1500) << 1;
        // The records are taken in turn and the later one overwrites the earlier. Its points text
        // is read up to the comma, so 2,000 gives 2.
        QTest::newRow("two records give the second")
            << "01012345678" << QByteArray(R"([{"personcode":"1","personname":"A","usingpoint":"10"},{"personcode":"2","personname":"B","usingpoint":"2,000"}])")
            << "2" << "B" << qint64(2) << 0;
    }
    void memberLookup()
    {
        QFETCH(QString, number);
        QFETCH(QByteArray, reply);
        m_srv.setAnswer(QStringLiteral("proc_pos_personfind"), Srv::json(reply));
        ReadCstOneMoa(number);
        QTEST(gsOneMoaCode, "code");
        QTEST(gsOneMoaName, "name");
        QFETCH(qint64, points);
        QCOMPARE(gcOneMoaPoint, Currency(points));
        QFETCH(int, longNo);
        QCOMPARE(int(giOneMoaLong), longNo);
        QCOMPARE(gsOneMoaNum, number);
        QFETCH(QString, code);
        // The mask keeps nine characters at most and then adds four asterisks: 1234567890123 shows
        // as 123456789****, and the short code 2 as 2****.
        QCOMPARE(gsOneMoaMasked(gsOneMoaCode), code.size() > 9 ? code.left(9) + QStringLiteral("****") : code + QStringLiteral("****"));
    }

    // Replies that hold no record change nothing, silently.
    void lookupWithoutAnswerKeepsMember_data()
    {
        // The number is an index into the answers array of the test below, so rows and answers
        // must keep the same order.
        QTest::addColumn<int>("kind");
        QTest::newRow("empty array") << 0;
        QTest::newRow("html page") << 1;
        QTest::newRow("top-level object") << 2;
        QTest::newRow("dropped connection") << 3;
        QTest::newRow("silence past the time-out") << 4;
        QTest::newRow("failure code record keeps fields it has") << 5;
    }
    void lookupWithoutAnswerKeepsMember()
    {
        QFETCH(int, kind);
        // An earlier member is put in place first, so that a kept value can be told from one that
        // was cleared.
        gsOneMoaCode = QStringLiteral("777");
        gsOneMoaName = QStringLiteral("전고객");
        gcOneMoaPoint = Currency(5);
        giOneMoaLong = 1;
        const Srv::Answer answers[] = {Srv::json("[]"), Srv::html("<html>error</html>"), Srv::json(R"({"personcode":"9"})"), Srv::drop(),
                                       Srv::silence(), Srv::json(R"([{"resultcode":"9","resultmsg":"none"}])")};
        m_srv.setAnswer(QStringLiteral("proc_pos_personfind"), answers[kind]);
        QElapsedTimer t;
        t.start();
        ReadCstOneMoa(QStringLiteral("01099998888"));
        // A dropped connection may be retried once by the client.
        QVERIFY(!m_srv.requestLines.isEmpty());
        if (kind == 5) {
            // A record without member fields empties them: the last record's fields are what the screen keeps.
            QCOMPARE(gsOneMoaCode, QString());
            return;
        }
        QCOMPARE(gsOneMoaCode, QStringLiteral("777"));
        QCOMPARE(gsOneMoaName, QStringLiteral("전고객"));
        QCOMPARE(gcOneMoaPoint, Currency(5));
        // The number asked for is taken over even when no member comes back.
        QCOMPARE(gsOneMoaNum, QStringLiteral("01099998888"));
        // An empty array is still a valid reply, so the flag follows the new telephone number and
        // drops to 0. With the other replies it keeps the 1 of the earlier member.
        if (kind == 0) QCOMPARE(int(giOneMoaLong), 0);
        else QCOMPARE(int(giOneMoaLong), 1);
        // The service's wait is one second here: the lookup gives up after it (a dropped connection tried once
        // more), well short of the ten seconds a wait that ignored the setting takes, also on a loaded machine.
        QVERIFY2(t.elapsed() < 8000, qPrintable(QString::number(t.elapsed())));
    }

    void serviceOffAsksNothing()
    {
        gsSetOneMoaUrl.clear();
        ReadCstOneMoa(QStringLiteral("01012345678"));
        QCOMPARE(gsOneMoaCode, QString());
        // The address is put back so that the second half tests the missing client code alone. The
        // customer below has a barcode and a 010 number and would otherwise be looked up.
        gsSetOneMoaUrl = m_srv.url();
        gsOneMoaClientCode.clear();
        CstCodeRow c;
        c.CcdBarcode = QStringLiteral("123");
        c.CcdHp = QStringLiteral("01012345678");
        OneMoaCustomerLookup(c);
        QVERIFY(m_srv.requestLines.isEmpty());
    }

    void customerLookupChoosesNumber_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("asked");    // person_num sent; "-" none
        QTest::addColumn<QString>("code");     // member afterwards
        QTest::newRow("mobile") << "29001" << "010-1111-2222" << "010-3333-4444" << "010-1111-2222" << "M1";
        // The mobile number is passed over because it does not begin with 010; the telephone
        // number is sent with its outer blanks removed.
        QTest::newRow("telephone when mobile is not 010") << "29001" << "011-1111-2222" << " 010-3333-4444 " << "010-3333-4444" << "M1";
        QTest::newRow("neither keeps the member") << "29001" << "011-1" << "02-123" << "-" << "OLD";
        // A barcode of blanks counts as none. The member is cleared and nothing is asked, although
        // the mobile number would qualify.
        QTest::newRow("no barcode clears") << " " << "010-1111-2222" << "" << "-" << "";
    }
    void customerLookupChoosesNumber()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, hp);
        QFETCH(QString, tel);
        QFETCH(QString, asked);
        gsOneMoaCode = QStringLiteral("OLD");
        m_srv.setAnswer(QStringLiteral("proc_pos_personfind"), Srv::records({{{"personcode", "M1"}, {"personname", "N"}, {"usingpoint", "0"}}}));
        CstCodeRow c;
        c.CcdBarcode = barcode;
        c.CcdHp = hp;
        c.CcdTel = tel;
        OneMoaCustomerLookup(c);
        // The & after the number makes sure the whole value matches, not just its beginning;
        // value(0) yields an empty text if no request came, which fails the check.
        if (asked == QStringLiteral("-")) QVERIFY(m_srv.requestLines.isEmpty());
        else QVERIFY(m_srv.requestLines.value(0).contains(QStringLiteral("person_num=") + asked + u'&'));
        QTEST(gsOneMoaCode, "code");
    }

    void goodsCheckBoundsInclusive_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("found");
        QTest::newRow("starts today") << "20260314" << "20261231" << true;
        QTest::newRow("ends today") << "20260101" << "20260314" << true;
        QTest::newRow("ended yesterday") << "20260101" << "20260313" << false;
        QTest::newRow("starts tomorrow") << "20260315" << "20261231" << false;
        // In plain text order the end date fails: 2026-12-31 and 20260314 differ first at the
        // fifth character, where the dash sorts before the 0.
        QTest::newRow("other date form") << "2026-01-01" << "2026-12-31" << false;
    }
    void goodsCheckBoundsInclusive()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(bool, found);
        exec(QStringLiteral("Delete From OmaGods"));
        // The code is stored with a trailing blank, yet the search for 8801 must find it and
        // return it without the blank.
        exec(QStringLiteral("Insert into OmaGods(OmaCode, OmaName, OmaTitle, OmaStDate, OmaEdDate, OmaWrtDate) Values('8801 ', 'x', 'x', ?, ?, '20260101')"), {start, end});
        QCOMPARE(gsOmaGodsSerch(QStringLiteral("8801")), found ? QStringLiteral("8801") : QString());
        // A quote in the code is a value, never SQL.
        QCOMPARE(gsOmaGodsSerch(QStringLiteral("8801' Or '1'='1")), QString());
    }

    void sendSale()
    {
        storedSale();
        // The leading zeros matter: the request carries all 13 digits as text, while the rows hold
        // the first seven and last six as two numbers, so 0012345 reads back as 12345 and the rest
        // as 678901.
        gsOneMoaCode = QStringLiteral("0012345678901");
        // Only the request for goods 8805 is refused. The comma in the message shows that the log
        // writes it as it stands, without quoting.
        m_srv.setAnswerFor(QStringLiteral("productcode=8805"), Srv::json(R"([{"resultcode":"7","returnmsg":"없는 상품, 다시"}])"));
        WriteOneMoaChit();
        const QString host = QStringLiteral("/ONE/C100.mart?mode=");
        const QString dt = QStringLiteral("2026-03-14%2009:05:07");
        const QString name = QStringLiteral("%ED%99%8D%EA%B8%B8%EB%8F%99");
        QCOMPARE(m_srv.requestLines,
                 (QStringList{
                     QStringLiteral("GET ") + host + QStringLiteral("proc_pos_sells&salecode=C77&personcode=0012345678901&totalamount=15000&buypoint=0&buy_datetime=")
                         + dt + QStringLiteral("&usepoint=300&old_buydatetime=&gubun=G&pos_username=") + name + QStringLiteral("&pos_pcip=192.168.0.13 HTTP/1.1"),
                     QStringLiteral("GET ") + host + QStringLiteral("proc_pos_sellslist&salecode=C77&personcode=0012345678901&productcode=8802&productname=")
                         + gsUrlEncode(QStringLiteral("우유2L")) + QStringLiteral("&price=1250.5&qty=2&couphoncode=&buy_datetime=") + dt + QStringLiteral(" HTTP/1.1"),
                     QStringLiteral("GET ") + host + QStringLiteral("proc_pos_sellslist&salecode=C77&personcode=0012345678901&productcode=8805&productname=")
                         + gsUrlEncode(QStringLiteral("우유5L")) + QStringLiteral("&price=1250.5&qty=5&couphoncode=&buy_datetime=") + dt + QStringLiteral(" HTTP/1.1")}));
        QCOMPARE(int(giOneMoaErr), 1);
        // One failed line: status 2 on both copies; the member code's halves on every row.
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChit2603 Where PctChtNo=12")), QStringLiteral("2"));
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChitT2603 Where PctChtNo=40")), QStringLiteral("2"));
        QCOMPARE(field(QStringLiteral("Select PclSss3 From PanList2603 Where PclChtNo=12")), QStringLiteral("12345"));
        QCOMPARE(field(QStringLiteral("Select PclSss4 From PanListT2603 Where PclChtNo=40")), QStringLiteral("678901"));
        QCOMPARE(field(QStringLiteral("Select Count(*) From PanGods2603 Where PcgChtNo=12 And PcgSss3=12345 And PcgSss4=678901")), QStringLiteral("2"));
        QCOMPARE(field(QStringLiteral("Select Count(*) From PanGodsT2603 Where PcgChtNo=40 And PcgSss3=12345 And PcgSss4=678901")), QStringLiteral("2"));
        // The log, byte for byte.
        QFile log(gsOneMoaLogPath(QStringLiteral("20260314")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString base = m_srv.url() + host;
        // Each log line is rebuilt from the request really received: section takes the path out of
        // "GET path HTTP/1.1", and mid cuts the part that base already contains. An O line has an
        // empty last field, an X line the service's message. The replace at the end is needed
        // because the log shows the time with a plain blank where the request has %20.
        const QByteArray expected = gbToCp949(QStringLiteral("O,20260314,090507,12,WriteChit,") + base + m_srv.requestLines[0].section(u' ', 1, 1).mid(host.size())
                                              + QStringLiteral(",\r\n") + QStringLiteral("O,20260314,090507,12,WriteGods-2:우유2L,") + base
                                              + m_srv.requestLines[1].section(u' ', 1, 1).mid(host.size()) + QStringLiteral(",\r\n")
                                              + QStringLiteral("X,20260314,090507,12,WriteGods-5:우유5L,") + base
                                              + m_srv.requestLines[2].section(u' ', 1, 1).mid(host.size()) + QStringLiteral(",없는 상품, 다시\r\n"))
                                       .replace("%2009:05:07", " 09:05:07");
        QCOMPARE(log.readAll(), expected);
        log.close();
        // Later tests expect no log for this date or read it from its first line, so it must not
        // stay behind.
        log.remove();
    }

    void sendAllAnsweredMarksOne()
    {
        storedSale();
        gsOneMoaCode = QStringLiteral("1234567890123");
        WriteOneMoaChit();
        // One request for the sale and two for its loyalty lines, all accepted by the server's
        // default answer.
        QCOMPARE(m_srv.requestLines.size(), 3);
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChit2603 Where PctChtNo=12")), QStringLiteral("1"));
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChitT2603 Where PctChtNo=40")), QStringLiteral("1"));
        QFile::remove(gsOneMoaLogPath(QStringLiteral("20260314")));
    }

    void noMemberNothingSent()
    {
        storedSale();
        // The first call has a client code but no member, since init cleared it; the second has a
        // member but no client code. Either gap is enough to send nothing and leave the status at
        // 0.
        WriteOneMoaChit();
        gsOneMoaCode = QStringLiteral("1234567890123");
        gsOneMoaClientCode.clear();
        WriteOneMoaChit();
        QVERIFY(m_srv.requestLines.isEmpty());
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChit2603 Where PctChtNo=12")), QStringLiteral("0"));
        QVERIFY(!QFile::exists(gsOneMoaLogPath(QStringLiteral("20260314"))));
    }

    // A status write failing after the sale was stored: the cashier is told; nothing is left half written.
    void statusWriteFailureTold()
    {
        storedSale();
        gsOneMoaCode = QStringLiteral("1234567890123");
        // With one of the tables of the final update gone under another name, that update must
        // fail, while the earlier marking of the sale still works.
        QVERIFY2(vktest::runAsAnotherTool(m_db, SqlStatement(QStringLiteral("Alter Table PanGodsT2603 Rename To OmaParked"))), qPrintable(m_db->lastErrorText()));
        // The capture has to exist before the send, so that the message box is recorded instead of
        // waiting for a click.
        vktest::MsgBoxCapture boxes;
        WriteOneMoaChit();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("저장오류"));
        QVERIFY2(boxes.boxes[0].text.startsWith(QStringLiteral("오류번호:")), qPrintable(boxes.boxes[0].text));
        QVERIFY2(boxes.boxes[0].text.endsWith(QStringLiteral(" 판매는 저장되었습니다.")), qPrintable(boxes.boxes[0].text));
        // The marking before the requests committed; the final update was rolled back whole.
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChit2603 Where PctChtNo=12")), QStringLiteral("2"));
        // The earlier marking is the 2 checked above: it is written before the requests, and a
        // successful final update turns it into 1. The member's half is still missing here
        // although PanList2603 itself could be written, which shows the rollback.
        QCOMPARE(field(QStringLiteral("Select PclSss3 From PanList2603 Where PclChtNo=12")), QString());
        // The table gets its name back because storedSale in later tests writes to it.
        QVERIFY2(vktest::runAsAnotherTool(m_db, SqlStatement(QStringLiteral("Alter Table OmaParked Rename To PanGodsT2603"))), qPrintable(m_db->lastErrorText()));
        QFile::remove(gsOneMoaLogPath(QStringLiteral("20260314")));
    }

    void cancelTime_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("plain") << "100000" << "095959";
        // The cancellation is dated one second earlier without touching the date, so an hour that
        // would fall to 00 or below is written as 24: both 000000 and 010000 give 245959.
        QTest::newRow("midnight") << "000000" << "245959";
        QTest::newRow("one o'clock") << "010000" << "245959";
        QTest::newRow("minute") << "123400" << "123359";
        QTest::newRow("second") << "123456" << "123455";
    }
    void cancelTime()
    {
        QFETCH(QString, time);
        QTEST(gsOneMoaCancelTime(time), "cancel");
    }

    void cancelEarlierSale()
    {
        storedSale();
        exec(QStringLiteral("Delete From GdsCode"));
        // Goods 501 exist in the goods table but not in the new sale's code and name lists, so
        // barcode 8809 in the request can only come from a search by key.
        exec(QStringLiteral("Insert into GdsCode(GcdKey, GcdNo, GcdBarcode, GcdName) Values(501, 501, '8809', '두부 한모')"));
        // Midnight leads to the time 24:59:59 in the requests and 245959 in the log.
        gtPanChit.PctWrttime = QStringLiteral("000000");
        gtPanChitKept = gtPanChit;
        gtPanChitKept.PctChtNo = 9;
        gtPanGodsKept = PanGodsRows();
        // The earlier sale uses row 1, where the new sale has goods 8801, so a mix-up of the two
        // sales would show. Row 2 has no loyalty mark and must not be sent.
        gtPanGodsKept[1].PcgGdsKey = Currency(501);
        gtPanGodsKept[1].PcgSu = Currency(2);
        gtPanGodsKept[1].PcgDanga = Currency(7500);
        gtPanGodsKept[1].PcgSss1 = 1;
        gtPanGodsKept[2].PcgGdsKey = Currency(502);
        gtPanGodsKept[2].PcgSss1 = 0;
        gsKeptPersonCode = QStringLiteral("0001234567890");
        DeleteOneMoaChit(Currency(99));
        QCOMPARE(m_srv.requestLines.size(), 2);
        // A cancellation is a sale with the signs turned: the total 15000 goes out as -15000 and
        // the quantity 2 as -2, while the price stays positive.
        QVERIFY(m_srv.requestLines[0].contains(QStringLiteral("mode=proc_pos_sells&salecode=C77&personcode=0001234567890&totalamount=-15000&buypoint=0&buy_datetime=2026-03-14%2024:59:59&usepoint=0&old_buydatetime=&gubun=G&")));
        // The earlier line goes by its own goods, not by whatever the new sale has on that row.
        QVERIFY2(m_srv.requestLines[1].contains(QStringLiteral("productcode=8809&productname=") + gsUrlEncode(QStringLiteral("두부한모"))
                                                + QStringLiteral("&price=7500&qty=-2&")),
                 qPrintable(m_srv.requestLines[1]));
        QFile log(gsOneMoaLogPath(QStringLiteral("20260314")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Splitting at the line feed leaves the carriage return on each piece, and the checks
        // below compare beginnings only.
        const QList<QByteArray> lines = log.readAll().split('\n');
        QVERIFY(lines[0].startsWith("O,20260314,245959,9,DeleteChit,"));
        QVERIFY(lines[1].startsWith(gbToCp949(QStringLiteral("O,20260314,245959,9,DeleteGods-1:두부한모,"))));
        log.close();
        log.remove();
        // No status is written for a cancellation.
        QCOMPARE(field(QStringLiteral("Select PctSss1 From PanChit2603 Where PctChtNo=12")), QStringLiteral("0"));
        // Without the earlier member nothing is cancelled.
        m_srv.clear();
        // The earlier sale is still in place, so the emptied member code alone must stop the
        // cancellation.
        gsKeptPersonCode.clear();
        DeleteOneMoaChit(Currency());
        QVERIFY(m_srv.requestLines.isEmpty());
    }
};

// The local server and the client's waiting need an event loop, so this test runs with an
// application object.
QTEST_MAIN(TstOneMoa)
#include "tst_one_moa_db.moc"
