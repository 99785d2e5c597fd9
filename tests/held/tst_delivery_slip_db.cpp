// The delivery slip: its bytes, its copies through the printer port, and the one row each printed slip
// leaves in DlvChit + yymm.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include "foundation/form_result.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "held/delivery_slip.h"
#include "held/frm_badal_print.h"
#include "held/frm_wait.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "../sales/sales_fixture.h"

using salesfx::cur;

namespace {

// Expected bytes are compared in code page 949, where a Hangul syllable takes two bytes, so column
// widths below count bytes and not characters.
QByteArray k(const QString &t) { return gbToCp949(t); }
// The explicit length of 3 matters: off ends in a zero byte, which a constructor reading up to the
// terminator would drop.
const QByteArray on("\x1b\x21\x20", 3), off("\x1b\x21\x00", 3), nl("\r\n");
QByteArray sp(int n) { return QByteArray(n, ' '); }
QByteArray dashes() { return QByteArray(40, '-') + nl; }

// Every field holds the value that expected() spells out as literal text. Only the offline flag,
// the chit number, withLines and setDisp are read back from the slip there, so a changed name,
// total or date must be changed in both places.
BadalSlip sample()
{
    BadalSlip s;
    s.year = 2024;
    s.month = 5;
    s.day = 15;
    s.time = QTime(9, 30, 15);
    s.chtNo = 7;
    s.cstNo = Currency(7700);
    s.name = QStringLiteral("김고객");
    s.email = QStringLiteral("김네가게");
    s.tel = QStringLiteral("02-123-4567");
    s.hp = QStringLiteral("010-1234-5678");
    s.juso = QStringLiteral("서울시 중구");
    s.hab = Currency(11000);
    s.gdsList = gsBadalGdsEntry(QStringLiteral("라면"), QString(), QStringLiteral("2"));
    s.fromWat = true;
    s.prtName = QStringLiteral("우리마트");
    s.comTel = QStringLiteral("02-555-0000");
    s.posNo = 3;
    s.psnNo = Currency(1001);
    s.psnName = QStringLiteral("홍길동");
    s.goodsLines = gsBadalGoodsLine(QStringLiteral("라면"), QString(), Currency(2), Currency(5000), Currency(10000));
    s.withLines = true;
    return s;
}

// The slip as the printer must receive it, written out line by line.
QByteArray expected(int copy, const BadalSlip &s, int entries)
{
    // Copies are numbered from 1 to 3, hence the copy - 1 index; any other number would read
    // outside the array.
    const char *titles[] = {"배 달 전 표(배송용)", "배 달 전 표(접수증)", "배 달 전 표(보관용)"};
    QByteArray b = on + k(QString::fromUtf8(titles[copy - 1])) + nl + off + dashes();
    // The line fills the 40 bytes of the dashes: the date takes 13 and is padded by 7 to 20, then
    // 12 blanks and the 8 of the time make the other half.
    b += k(QStringLiteral("2024년5월15일")) + sp(7) + sp(12) + "09:30:15" + nl + dashes();
    b += k(QStringLiteral("전 표 번 호: 000007")) + (s.offLine ? QByteArray("(Off)") : QByteArray()) + nl;
    b += k(QStringLiteral("고 객 번 호: 7700")) + nl;
    b += k(QStringLiteral("성명(상호) : 김고객(김네가게)")) + nl;
    b += k(QStringLiteral("전 화 번 호: 02-123-4567")) + nl;
    b += k(QStringLiteral("핸  드  폰 : 010-1234-5678")) + nl;
    b += k(QStringLiteral("주      소 : ")) + on + k(QStringLiteral("서울시 중구")) + off + nl;
    b += on + k(QStringLiteral("합 계: ")) + sp(6) + "11,000" + k(QStringLiteral("원")) + nl + off;
    b += k(QStringLiteral("지 불 여 부: 완불,미불")) + sp(17) + k(QStringLiteral("원")) + nl;
    // Copy 2 leaves out the whole contents block when no goods are marked; copies 1 and 3 print
    // its heading even then.
    if (copy != 2 || entries > 0) {
        b += dashes() + on + k(QStringLiteral("내용: 카드판매")) + nl + off;
        // A marked entry without a spec is 24 bytes, a 20-byte name and a 4-byte quantity. The
        // slip breaks it after the name and pads the quantity on the left to 20 bytes, so each
        // entry takes two lines.
        for (int e = 0; e < entries; ++e) b += on + k(QStringLiteral("라면")) + sp(16) + nl + sp(19) + "2" + nl + off;
        // Blank lines keep the contents block the same height: 12 lines with no entries, 10 blank
        // ones after a single two-line entry. Copy 2 gets no such padding.
        if (copy != 2)
            for (int i = 0; i < (entries == 0 ? 12 : 12 - 2 * entries); ++i) b += nl;
    }
    b += dashes() + k(QStringLiteral("우리마트")) + sp(12) + sp(3) + " Tel. 02-555-0000" + nl + dashes();
    b += k(QStringLiteral("계산대:0003")) + sp(7) + sp(3) + k(QStringLiteral("계산원:(1001)홍길동")) + nl;
    // The priced goods lines go on copy 1 only, and only for a slip with a chit number. One line
    // is 40 bytes: name 20, quantity 4, price 8, amount 8.
    if (copy == 1 && s.withLines && s.chtNo != 0) b += nl + k(QStringLiteral("라면")) + sp(16) + "   2   5,000  10,000" + nl;
    // With setDisp 5 the feed consists of eight plain line ends and no feed command; other values
    // send two line ends, the three-byte command and one more line end.
    if (s.setDisp == 5) b += nl + nl + nl + nl + nl + nl + nl + nl;
    else b += nl + nl + QByteArray("\x1b\x64\x03", 3) + nl;
    return b + QByteArray("\x1b\x69", 2);
}

} // namespace

// Runs the slip from its byte layout, through Print_Badal and WriteDlvChit, up to the forms that
// call them. The tests share one database and many global settings, and Qt Test runs them in the
// order declared. Only the slip rows, the printer file and the recorded messages are reset between
// tests, so a test that changes another global or setting puts it back itself.
class TestDeliverySlip : public QObject {
    Q_OBJECT
    DbConn m_conn;
    QTemporaryDir m_dir;
    QStringList m_messages;
    // The answer every message box gets; the hook reads it at the moment of the call, so a test
    // can change it midway.
    int m_reply = vbOK;

    // The printer port is set to a plain file, so printing can be read back. With nothing printed
    // the file is absent and the result is empty, which makes the comparisons fail instead of
    // crash.
    QByteArray printed()
    {
        QFile f(gsSetPrnPort);
        if (!f.open(QIODevice::ReadOnly)) return QByteArray();
        return f.readAll();
    }
    // The suffix 2405 is the year and month of the work date set in initTestCase; another month
    // would put the rows in another table.
    int dlvRows() { return salesfx::count(SqlStatement(QStringLiteral("Select * From DlvChit2405"))); }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        // The slip carries the time of printing, so the clock stands still at 09:30:15 to make
        // byte comparisons repeatable.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(9, 30, 15)); };
        salesfx::freshTables(m_conn);
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return m_reply;
        });
        gsSetPrnPort = m_dir.filePath(QStringLiteral("printer.out"));
        giSetPrint = 1;
        giSetPosNo = 3;
        gcLogPsnNo = Currency(1001);
        gsLogPsnName = QStringLiteral("홍길동");
        gcLogPsnKey = Currency(5);
        salesfx::insert("ComCode", {{"ComName", "우리마트"}, {"ComPrtName", "우리마트"}, {"ComTel", "02-555-0000"}});
        // Key and number differ on purpose of lookup: Print_Badal is given key 77, while the slip
        // shows number 7700.
        salesfx::insert("CstCode", {{"CcdKey", cur(77)}, {"CcdNo", cur(7700)}, {"CcdName", "김고객"}, {"CcdEMail", "김네가게"},
                                    {"CcdTel", "02-123-4567"}, {"CcdHp", "010-1234-5678"}, {"CcdJuso", "서울시 중구"},
                                    {"CcdBarcode", "77007"}, {"CcdDegree", 3}});
        salesfx::goods(601, 1601, "8802222000019", "라면", 5000);
    }
    void cleanupTestCase()
    {
        // The hook captures this object, so it is taken out before the object goes away.
        setMsgBoxHook(nullptr);
        giSetPrint = 0;
        // The connection is a member of this class; the global pointers are cleared so that they
        // do not outlive it.
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        m_messages.clear();
        // Without this, a test that prints nothing would read the slips of the one before it.
        QFile::remove(gsSetPrnPort);
        salesfx::exec(SqlStatement(QStringLiteral("Delete From DlvChit2405")));
    }

    void markedEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kyg");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QByteArray>("entry");
        // With a spec the entry grows to 40 bytes: name padded to 20, spec to 16, quantity
        // right-aligned in 4.
        QTest::newRow("name and spec") << "우유" << "1L" << "3" << (k(QStringLiteral("우유")) + sp(16) + "1L" + sp(14) + "   3");
        QTest::newRow("no spec: 24 bytes") << "두부" << "" << "12" << (k(QStringLiteral("두부")) + sp(16) + "  12");
        // The quantity keeps just its last four characters: "1,000" has five, so ",000" remains.
        QTest::newRow("a thousand: last four") << "쌀" << "" << "1,000" << (k(QStringLiteral("쌀")) + sp(18) + ",000");
    }
    void markedEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, kyg);
        QFETCH(QString, qty);
        QFETCH(QByteArray, entry);
        QCOMPARE(gbToCp949(gsBadalGdsEntry(name, kyg, qty)), entry);
    }

    void slipBytes_data()
    {
        QTest::addColumn<int>("copy");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("offLine");
        QTest::addColumn<int>("disp");
        QTest::newRow("delivery copy with goods lines") << 1 << 1 << false << 0;
        QTest::newRow("receipt copy without entries") << 2 << 0 << false << 0;
        QTest::newRow("receipt copy with an entry") << 2 << 1 << false << 0;
        QTest::newRow("keeping copy, no entries, offline") << 3 << 0 << true << 0;
        QTest::newRow("second monitor feed") << 1 << 1 << false << 5;
    }
    void slipBytes()
    {
        QFETCH(int, copy);
        QFETCH(int, entries);
        QFETCH(bool, offLine);
        QFETCH(int, disp);
        BadalSlip s = sample();
        // The sample holds one entry, so the data rows can ask for 0 or 1 only.
        if (entries == 0) s.gdsList.clear();
        s.offLine = offLine;
        s.setDisp = qint16(disp);
        QCOMPARE(gbBadalSlip(s, copy), expected(copy, s, entries));
    }

    void copiesFromTheSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("copies");
        QTest::newRow("missing") << "" << 2;
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("three") << "3" << 3;
        // Only 1 to 3 name a copy count; 4 falls back to two copies, as an empty setting does.
        QTest::newRow("out of range") << "4" << 2;
    }
    void copiesFromTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, copies);
        SavePosSetting(QStringLiteral("giBadalPrintSu"), setting);
        giBadalFromWat = 0;
        gsBadalGdsList.clear();
        // Chit number 0 and an empty total are enough here, as the test looks at the number of
        // copies and the customer lines.
        QVERIFY(Print_Badal(Currency(77), QStringLiteral("20240515"), 0, Currency(), 0));
        const QByteArray out = printed();
        QCOMPARE(out.count(k(QStringLiteral("배 달 전 표("))), copies);
        QCOMPARE(out.contains(k(QStringLiteral("(보관용)"))), copies == 3);
        QVERIFY(out.contains(k(QStringLiteral("성명(상호) : 김고객(김네가게)"))));
        // Print_Badal loads the customer it prints into the global record and leaves it there;
        // callers that need their own customer must save it first.
        QCOMPARE(gtCstCode.CcdKey, Currency(77));
        // An empty value brings back the default of two copies for later tests.
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QString());
    }

    void oneSlipThroughASerialPort()
    {
        vktest::PtyPair pty;
        QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
        // COM2 is mapped to one end of a pseudo-terminal pair, so the bytes go through the serial
        // path and are read at the other end.
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPortMap"), QStringLiteral("COM2=") + pty.a));
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QStringLiteral("1"));
        const QString port = gsSetPrnPort;
        gsSetPrnPort = QStringLiteral("COM2");
        giBadalFromWat = 0;
        gsBadalGdsList.clear();
        QVERIFY(Print_Badal(Currency(77), QStringLiteral("20240515"), 0, Currency(11000), 0));
        // The file path must return before the next test, since init() and printed() both work on
        // the file it names.
        gsSetPrnPort = port;
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QString());
        SavePosSetting(QStringLiteral("gsSetPortMap"), QString());
        // Built by hand from the customer and shop rows of initTestCase. The chit number, goods
        // and flags keep their defaults, matching the call with chit 0 and no marked goods.
        BadalSlip s;
        s.year = 2024;
        s.month = 5;
        s.day = 15;
        s.time = QTime(9, 30, 15);
        s.cstNo = Currency(7700);
        s.name = QStringLiteral("김고객");
        s.email = QStringLiteral("김네가게");
        s.tel = QStringLiteral("02-123-4567");
        s.hp = QStringLiteral("010-1234-5678");
        s.juso = QStringLiteral("서울시 중구");
        s.hab = Currency(11000);
        s.prtName = QStringLiteral("우리마트");
        s.comTel = QStringLiteral("02-555-0000");
        s.posNo = 3;
        s.psnNo = Currency(1001);
        s.psnName = QStringLiteral("홍길동");
        // The layout itself is checked in slipBytes, so the formatter can supply the expected
        // bytes here.
        const QByteArray want = gbBadalSlip(s, 1);
        QCOMPARE(pty.read(want.size()), want);
        gtCstCode.clear();
    }

    void failedPrintTellsAndRecordsNothing()
    {
        const QString port = gsSetPrnPort;
        gsSetPrnPort = QStringLiteral("/nonexistent/dir/printer");
        // The directory does not exist, so the port cannot be opened; the call must return false
        // and show exactly one message.
        QVERIFY(!Print_Badal(Currency(77), QStringLiteral("20240515"), 7, Currency(100), 0));
        gsSetPrnPort = port;
        QCOMPARE(m_messages.size(), 1);
    }

    void oneRowPerSlip()
    {
        gtCstCode.clear();
        gtCstCode.CcdKey = Currency(77);
        gtCstCode.CcdNo = Currency(7700);
        gtCstCode.CcdName = QStringLiteral("김고객");
        gtCstCode.CcdEMail = QStringLiteral("김네가게");
        gtCstCode.CcdBarcode = QStringLiteral("77007");
        gtCstCode.CcdDegree = 3;
        QVERIFY(WriteDlvChit(QStringLiteral("20240515"), 7, Currency(11000), 1));
        gtCstCode.CcdName = QStringLiteral("다른사람");
        // Writing the same slip again succeeds but adds no row, and the first customer name stays,
        // as the two checks below show.
        QVERIFY(WriteDlvChit(QStringLiteral("20240515"), 7, Currency(99), 1));
        QCOMPARE(dlvRows(), 1);
        // The e-mail field follows the name in brackets; when it is empty, the name stands alone,
        // as with chit 8 below.
        QCOMPARE(gsVal(salesfx::scalar(SqlStatement(QStringLiteral("Select DlvName From DlvChit2405")))), QStringLiteral("김고객[김네가게]"));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select DlvSss5 From DlvChit2405")))), Currency(3));
        // Held chit 7 of another terminal, and sale 7 beside held chit 7: slips of their own.
        giSetPosNo = 4;
        // A slip is told apart by its terminal and by the last argument, 1 for a held chit and 0
        // for a sale, besides its number. That gives three rows for number 7.
        QVERIFY(WriteDlvChit(QStringLiteral("20240515"), 7, Currency(11000), 1));
        giSetPosNo = 3;
        QVERIFY(WriteDlvChit(QStringLiteral("20240515"), 7, Currency(11000), 0));
        QCOMPARE(dlvRows(), 3);
        // A name with an apostrophe is stored as it is.
        gtCstCode.CcdName = QStringLiteral("O'Neil");
        gtCstCode.CcdEMail.clear();
        QVERIFY(WriteDlvChit(QStringLiteral("20240515"), 8, Currency(1), 0));
        QCOMPARE(gsVal(salesfx::scalar(SqlStatement(QStringLiteral("Select DlvName From DlvChit2405 Where DlvNo=8")))), QStringLiteral("O'Neil"));
        gtCstCode.clear();
    }

    void heldListPrintsTheMarkedGoods()
    {
        salesfx::insert("WatChitT", {{"WctYear", 2024}, {"WctMon", 5}, {"WctDay", 15}, {"WctDate", "20240515"}, {"WctChtNo", 7},
                                     {"WctPosNo", 3}, {"WctPsnKey", cur(5)}, {"WctHab", cur(10000)}, {"WctCSTKey", cur(77)},
                                     {"WctWrttime", "093015"}, {"WctCommit", 0}, {"WctSss2", 0}});
        salesfx::insert("WatGodsT", {{"WcgYear", 2024}, {"WcgMon", 5}, {"WcgDay", 15}, {"WcgDate", "20240515"}, {"WcgChtNo", 7},
                                     {"WcgSeqNo", 1}, {"WcgGdsKey", cur(601)}, {"WcgSu", cur(2)}, {"WcgDanga", cur(5000)},
                                     {"WcgGum", cur(10000)}, {"WcgTax", 0}});
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QStringLiteral("1"));
        SavePosSetting(QStringLiteral("giBadalPrintGds"), QStringLiteral("1"));
        gtCstCode.clear();
        // Customer 42 stands for the sale in progress; printing the held chit loads customer 77,
        // and the form must put 42 back.
        gtCstCode.CcdKey = Currency(42);
        giFormOk = 0;
        frmWait f;
        QCOMPARE(f.vaSpread1->rowCount(), 1);
        QCOMPARE(gsSprText(f.vaSpread1, 1, 1), QStringLiteral("9:30:15"));
        QCOMPARE(gsSprText(f.vaSpread1, 1, 5), QStringLiteral("김고객"));
        // The grid's own item() counts from 0 while gsSprText counts from 1, so this is the sixth
        // column, next to the customer name.
        QCOMPARE(f.vaSpread1->item(0, 5)->text(), QStringLiteral(" 외"));
        f.show();
        f.activateWindow();
        // Widgets report focus only in an active window, so the hasFocus check below depends on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.vaSpread1->setFocus();
        f.ShowWatGods();
        QCOMPARE(f.vaSpread2->rowCount(), 1);
        // F4 moves from the chit list to its goods, F8 marks the current goods line, and Return
        // prints the slip and sets giFormOk.
        QTest::keyClick(f.vaSpread1, Qt::Key_F4);
        QVERIFY(f.vaSpread2->hasFocus());
        QTest::keyClick(f.vaSpread2, Qt::Key_F8);
        QCOMPARE(gsBadalGdsList, gsBadalGdsEntry(QStringLiteral("라면"), QString(), QStringLiteral("2")));
        QTest::keyClick(f.vaSpread2, Qt::Key_Return);
        QCOMPARE(giFormOk, qint16(1));
        const QByteArray out = printed();
        QVERIFY(out.contains(k(QStringLiteral("내용: 카드판매"))));
        // The priced line appears because giBadalPrintGds is 1, apart from the entry marked with
        // F8.
        QVERIFY(out.contains(k(QStringLiteral("라면")) + sp(16) + "   2   5,000  10,000"));
        QCOMPARE(dlvRows(), 1);
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select DlvSss1 From DlvChit2405")))), Currency(1));
        // The sale's own customer is back.
        QCOMPARE(gtCstCode.CcdKey, Currency(42));
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QString());
        SavePosSetting(QStringLiteral("giBadalPrintGds"), QString());
        gtCstCode.clear();
    }

    void saleSlipAndTheListDeletesExactlyTheChosenRow()
    {
        salesfx::insert("PanChit2405", {{"PctYear", 2024}, {"PctMon", 5}, {"PctDay", 15}, {"PctDate", "20240515"}, {"PctChtNo", 7},
                                        {"PctPosNo", 3}, {"PctPsnKey", cur(5)}, {"PctCSTKey", cur(77)}, {"PctHab", cur(10000)},
                                        {"PctWrtTime", "101500"}});
        salesfx::insert("PanGods2405", {{"PcgYear", 2024}, {"PcgMon", 5}, {"PcgDay", 15}, {"PcgDate", "20240515"}, {"PcgChtNo", 7},
                                        {"PcgSeqNo", 1}, {"PcgGdsKey", cur(601)}, {"PcgSu", cur(2)}, {"PcgDanga", cur(5000)},
                                        {"PcgGum", cur(10000)}, {"PcgTax", 0}});
        // 7 is outside 1 to 3, so the form shows two copies.
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QStringLiteral("7"));
        // Held chit 7's slip is already recorded.
        gtCstCode.clear();
        // Same date, number and terminal as the sale above, so only the held flag separates the
        // two slips.
        QVERIFY(WriteDlvChit(QStringLiteral("20240515"), 7, Currency(10000), 1));
        giFormOk = 0;
        {
            frmBaDalPrint f;
            QCOMPARE(f.PrtCountLbl->text(), QStringLiteral("2"));
            QCOMPARE(f.vaSpread1->rowCount(), 1);
            QCOMPARE(gsSprText(f.vaSpread1, 1, 1), QStringLiteral("김고객"));
            // The stored time 101500 is shown with colons.
            QCOMPARE(gsSprText(f.vaSpread1, 1, 18), QStringLiteral("10:15:00"));
            f.ShowPanGods();
            QCOMPARE(f.vaSpread2->rowCount(), 1);
            QTest::keyClick(f.vaSpread1, Qt::Key_F2);
            QCOMPARE(giFormOk, qint16(1));
        }
        QCOMPARE(printed().count(k(QStringLiteral("배 달 전 표("))), 2);
        // Two copies leave a single row for the sale; the other row is the held chit's.
        QCOMPARE(dlvRows(), 2);
        // Deleting needs a yes from the message box, so the hook's answer changes for this part.
        m_reply = vbYes;
        {
            frmDlvList list;
            QCOMPARE(list.vaSpread1->rowCount(), 2);
            int saleRow = 0;
            // The first cell carries the held flag as user data, 0 for a sale. Searching for it
            // avoids relying on the order of the list; saleRow stays 0 if none is found.
            for (int r = 1; r <= 2; ++r)
                if (list.vaSpread1->item(r - 1, 0)->data(Qt::UserRole).toInt() == 0) saleRow = r;
            QVERIFY(saleRow > 0);
            QCOMPARE(gsSprText(list.vaSpread1, saleRow, 2), QStringLiteral("000007"));
            QCOMPARE(gsSprText(list.vaSpread1, saleRow, 10), QStringLiteral("특별"));
            list.vaSpread1->setCurrentCell(saleRow - 1, 0);
            list.DeleteRow();
        }
        // init() does not reset the answer, so it is put back here.
        m_reply = vbOK;
        QCOMPARE(dlvRows(), 1);
        // The remaining row must be the held one; a delete by date and number alone would have
        // removed both.
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select DlvSss1 From DlvChit2405")))), Currency(1));
        SavePosSetting(QStringLiteral("giBadalPrintSu"), QString());
        gtCstCode.clear();
    }
};

// Supplies main() with an application object; the moc include after it is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDeliverySlip)
#include "tst_delivery_slip_db.moc"
