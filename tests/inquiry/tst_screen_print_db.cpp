// The screen goods print: its bytes, the copies asked, and the stored slip the number recalls.
#include <QFile>
#include <QtTest>

#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "inquiry/screen_print.h"
#include "printing/receipt_sender.h"
#include "records/chit_numbering.h"
#include "../sales/sales_fixture.h"

using salesfx::cur;

namespace {

// Widths on the slip count CP949 bytes, and a Hangul syllable takes two, so padding is worked out
// on these bytes and not on QString lengths.
QByteArray k(const QString &t) { return gbToCp949(t); }
// The lengths are given because the second sequence ends in a zero byte, which a plain C string
// would drop. 0x20 switches double width on, 0x00 switches it off.
const QByteArray on("\x1b\x21\x20", 3), off("\x1b\x21\x00", 3), nl("\r\n");
QByteArray sp(int n) { return QByteArray(n, ' '); }
QByteArray dashes() { return QByteArray(40, '-') + nl; }

// The tax parts agree with the total: 9,091 + 909 = 10,000. The totals arrive as display text with
// separators, while the line carries Currency values.
ScreenGoods goods()
{
    ScreenGoods g;
    g.lines.append({1, "8802222000019", QStringLiteral("라면"), Currency(601), Currency(2), Currency(5000), Currency(10000), Currency(), 0, 0});
    g.habText = QStringLiteral("10,000");
    g.suText = QStringLiteral("2");
    g.bugaText = QStringLiteral("909");
    g.kongText = QStringLiteral("9,091");
    g.ntxText = QStringLiteral("0");
    g.posNoText = QStringLiteral("3");
    return g;
}

// Without store the store row stays default-constructed, the case in which expected() leaves out
// the whole heading. The time and posNo together give the identification number.
ScreenPrintCopy copy(bool store, bool barcode, qint16 model)
{
    ScreenPrintCopy c;
    c.goods = goods();
    if (store)
        c.store = {true, QStringLiteral("우리마트"), QStringLiteral("02-555-0000"), QStringLiteral("김사장"), QStringLiteral("1234567890"),
                   QStringLiteral("소매"), QStringLiteral("식품"), QStringLiteral("서울시 중구")};
    c.now = QDateTime(QDate(2024, 5, 15), QTime(9, 30, 15));
    c.posNo = 3;
    c.psnNo = Currency(1001);
    c.psnName = QStringLiteral("홍길동");
    c.messages = {QStringLiteral("감사합니다"), QString(), QString(), QString(), QString()};
    c.barcode = barcode;
    c.printModel = model;
    return c;
}

// Spelled out by hand instead of calling the printing code, so that a shift of a single blank
// shows. The columns fill a 40-byte line; double-width text counts twice. A change to copy() or
// goods() has to be repeated here.
QByteArray expected(bool store, bool barcode, qint16 model)
{
    QByteArray b;
    if (store) {
        // 7 blanks, 8 bytes of name and 5 blanks make 20 columns, which double width stretches to
        // 40.
        b += on + sp(7) + k(QStringLiteral("우리마트")) + sp(5) + nl + off;
        b += k(QStringLiteral("[화 면 상 품 인 쇄]")) + nl;
        b += "Date: 2024.05.15" + sp(4) + sp(4) + "Tel: 02-555-0000" + nl;
        b += k(QStringLiteral("서울시 중구")) + sp(29) + nl;
        b += "123-45-67890" + sp(8) + k(QStringLiteral("김사장")) + sp(14) + nl;
        b += k(QStringLiteral("소매")) + sp(16) + k(QStringLiteral("식품")) + sp(10) + sp(5) + "3" + nl;
    }
    b += dashes();
    b += "  1: " + k(QStringLiteral("라면")) + sp(30) + nl;
    b += "8802222000019" + sp(4) + "2" + sp(5) + "5,000" + sp(6) + "10,000" + nl;
    b += dashes();
    // The separators of the screen text are gone here: "9,091" prints as 9091, right-aligned in
    // eight columns.
    b += k(QStringLiteral("[공급가")) + "    9091" + k(QStringLiteral("세액")) + "     909" + k(QStringLiteral("면세")) + "       0]" + nl;
    // Double width is off for the quantity and on around it: 10 + 8 + 22 = 40 columns.
    b += on + k(QStringLiteral("총액:")) + off + sp(7) + "2" + on + sp(5) + "10,000" + off + nl;
    b += dashes();
    b += k(QStringLiteral("상품명 앞 *표시는 면세제품임.")) + nl;
    b += k(QStringLiteral("상품명 앞 @표시는 고객점수제외 제품임.")) + nl;
    // The cashier number is padded to five digits, 1001 to 01001, and the blanks stand before the
    // closing bracket.
    b += k(QStringLiteral("계 산 원:01001(홍길동")) + sp(18) + ")" + nl;
    b += dashes();
    b += k(QStringLiteral("감사합니다")) + nl;
    // One blank line in all: the four empty messages do not print a line each.
    b += nl;
    // yyMMddHHmmss followed by the terminal number: 240515, 093015 and 3.
    b += k(QStringLiteral("식별번호: 2405150930153")) + nl;
    // char(13) is the length byte and must match the 13 digits after it. Model 5 takes 0x49,
    // CODE128; the other model tested takes 0x48, CODE93. The prefix holds a zero byte, hence its
    // explicit length of 11.
    if (barcode) b += QByteArray("\x1d\x68\x3c\x1d\x77\x02\x1d\x48\x00\x1d\x6b", 11) + char(model == 5 ? 0x49 : 0x48) + char(13) + "2405150930153" + nl;
    b += nl + QByteArray("\x1b\x64\x03", 3) + nl + QByteArray("\x1b\x69", 2);
    return b;
}

} // namespace

// The byte and copy-count tests need no stored data; the later ones run PrintScreenGds() through
// to printer and database. They share the database and the fixed clock, so the slip stored by
// twoCopiesOneStoredSlip() is still there for the tests after it.
class TestScreenPrint : public QObject {
    Q_OBJECT
    DbConn m_conn;
    QTemporaryDir m_dir;
    QStringList m_messages;
    // m_answer is what the input box hook returns; m_preset is the default text the program
    // offered in that box.
    QString m_answer, m_preset;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        // The clock stands still, so each slip gets the same number. A further test that stores a
        // slip has to move the clock or clear the tables first.
        gfPosClock = [] { return QDateTime(QDate(2024, 5, 15), QTime(9, 30, 15)); };
        salesfx::freshTables(m_conn);
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbOK;
        });
        gfInputBoxHook = [this](const QString &, const QString &, const QString &preset) {
            m_preset = preset;
            return m_answer;
        };
        // The printer port is an ordinary file, so the tests can read back what was sent, or see
        // that nothing was.
        gsSetPrnPort = m_dir.filePath(QStringLiteral("printer.out"));
        giSetPosNo = 3;
        gcLogPsnNo = Currency(1001);
        gsLogPsnName = QStringLiteral("홍길동");
        gcLogPsnKey = Currency(5);
    }
    void cleanupTestCase()
    {
        // Both hooks capture this and have to go before the test object does.
        setMsgBoxHook(nullptr);
        gfInputBoxHook = nullptr;
        gAdoMain = gAdoPos = nullptr;
    }

    void slipBytes_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<int>("model");
        QTest::newRow("store row, CODE128") << true << true << 5;
        QTest::newRow("store row, CODE93") << true << true << 1;
        QTest::newRow("no store row, no barcode") << false << false << 1;
    }
    void slipBytes()
    {
        QFETCH(bool, store);
        QFETCH(bool, barcode);
        QFETCH(int, model);
        QCOMPARE(gbScreenPrint(copy(store, barcode, qint16(model))), expected(store, barcode, qint16(model)));
    }

    void copiesAsked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("copies");
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("-3") << "-3" << 1;
        // 0, -3 and 12 all come down to a single copy rather than to a refusal.
        QTest::newRow("12") << "12" << 1;
        QTest::newRow("9") << "9" << 9;
        // Halves go to the even number: 2.5 gives 2, 3.5 gives 4.
        QTest::newRow("2.5") << "2.5" << 2;
        QTest::newRow("3.5") << "3.5" << 4;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("abc") << "abc" << -1;
    }
    void copiesAsked()
    {
        QFETCH(QString, answer);
        QFETCH(int, copies);
        const std::optional<int> n = giScreenPrintCopies(answer);
        // -1 stands for an empty optional, which the table uses for answers that hold no number.
        QCOMPARE(n ? *n : -1, copies);
    }

    void twoCopiesOneStoredSlip()
    {
        m_answer = QStringLiteral("2");
        m_messages.clear();
        // Output from an earlier print would upset the count of slips below.
        QFile::remove(gsSetPrnPort);
        PrintScreenGds(goods());
        QCOMPARE(m_preset, QStringLiteral("1"));
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        QFile f(gsSetPrnPort);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count(k(QStringLiteral("식별번호: 2405150930153"))), 2);
        // The chit number is the time as HHmmss without its leading zero, 09:30:15 giving 93015.
        // Two copies still store one slip.
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PanChitP Where PctDate=? And PctChtNo=?"), {"20240515", 93015})), 1);
        // The names mislead: PctBuga receives the 10,000 total, and the 909 from bugaText goes to
        // PctTax.
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PctBuga From PanChitP")))), Currency(10000));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PctTax From PanChitP")))), Currency(909));
        QCOMPARE(gcVal(salesfx::scalar(SqlStatement(QStringLiteral("Select PcgSeqNo From PanGodsP Where PcgChtNo=93015")))), Currency(1));
        // The same second again: the store refuses the slip and the cashier is told.
        PrintScreenGds(goods());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("프린터 연결에 문제가 있습니다.")));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PanGodsP"))), 1);
    }

    // No number of copies prints and stores nothing; Esc on the box says nothing either, for nothing failed.
    void noAnswerPrintsNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("told");
        // Esc is a null QString, the empty entry an empty but non-null one. That difference alone
        // decides whether the cashier gets a message, so it must survive the way from the box to
        // the check.
        QTest::newRow("Esc") << QString() << 0;
        QTest::newRow("empty entry") << QStringLiteral("") << 1;
        QTest::newRow("abc") << QStringLiteral("abc") << 1;
    }
    void noAnswerPrintsNothing()
    {
        QFETCH(QString, answer);
        QFETCH(int, told);
        m_answer = answer;
        m_messages.clear();
        QFile::remove(gsSetPrnPort);
        // Counted beforehand because an earlier test has left a slip; what matters is that the
        // number does not change.
        const int stored = salesfx::count(SqlStatement(QStringLiteral("Select * From PanChitP")));
        PrintScreenGds(goods());
        QCOMPARE(m_messages.size(), told);
        // Guarded because the Esc row leaves the list empty and has no first message to read.
        if (told) QCOMPARE(m_messages[0], QStringLiteral("프린터 연결에 문제가 있습니다.\r\n용지가 떨어졌을수 있습니다."));
        // The file was removed above, so its absence shows that the port was not even opened for
        // writing.
        QVERIFY(!QFile::exists(gsSetPrnPort));
        QCOMPARE(salesfx::count(SqlStatement(QStringLiteral("Select * From PanChitP"))), stored);
    }
};

QTEST_MAIN(TestScreenPrint)
#include "tst_screen_print_db.moc"
