// The sales inquiry and the fast reprint on stored chits of a fixture shop: rows, colours, views, find,
// totals, and the reprint from the stored receipt file or composed again.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "typed_entry.h"

#include "foundation/input_box.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "inquiry/frm_pan_serch.h"
#include "inquiry/frm_speed_print.h"
#include "inquiry/reprint.h"
#include "printing/receipt_file.h"
#include "records/goods_customer_records.h"
#include "../sales/sales_fixture.h"

using salesfx::cur;

namespace {

// Stores a chit head for 15 May 2024, the day the fixture works on. The total and its split into
// cash, card and credit are stored as given, so the caller must make them add up. A partner or
// customer key of 0 means the chit has none.
void chit(qint32 no, qint16 pos, qint64 psn, const QString &time, qint64 hab, qint64 money, qint64 card, qint64 credit,
          qint64 inner = 0, qint64 trs = 0, qint64 cst = 0, qint32 sss2 = 0)
{
    salesfx::insert("PanChit2405", {{"PctYear", 2024}, {"PctMon", 5}, {"PctDay", 15}, {"PctDate", "20240515"}, {"PctChtNo", no},
                                    {"PctPosNo", pos}, {"PctPsnKey", cur(psn)}, {"PctTrsKey", cur(trs)}, {"PctCSTKey", cur(cst)},
                                    {"PctHab", cur(hab)}, {"PctMoney", cur(money)}, {"PctCard", cur(card)}, {"PctOisang", cur(credit)},
                                    {"PctCSobi", cur(inner)}, {"PctWrtTime", time}, {"PctSss2", sss2}});
}

// The amount is passed in and not worked out from quantity and price. A tax value of 1 puts the
// line among the tax-free ones in the totals.
void line(qint32 no, qint32 seq, qint64 gds, qint64 su, qint64 danga, qint64 gum, int tax = 0)
{
    salesfx::insert("PanGods2405", {{"PcgYear", 2024}, {"PcgMon", 5}, {"PcgDay", 15}, {"PcgDate", "20240515"}, {"PcgChtNo", no},
                                    {"PcgSeqNo", seq}, {"PcgGdsKey", cur(gds)}, {"PcgSu", cur(su)}, {"PcgDanga", cur(danga)},
                                    {"PcgGum", cur(gum)}, {"PcgTax", tax}});
}

// The colour is read for the cell chosen through setRow and setCol, so both are set before asking.
qint32 backColor(SpreadGrid *g, int row, int col)
{
    g->setRow(row);
    g->setCol(col);
    return g->BackColor();
}

} // namespace

// All tests share the chits stored once in initTestCase(). Qt Test runs them in the order they are
// declared, and the last one relies on that: it uses the printer settings made by the reprint test
// before it.
class TestSalesInquiry : public QObject {
    Q_OBJECT
    DbConn m_conn;
    QStringList m_messages;
    // What the input box hook returns; a test sets it before pressing the key that asks.
    QString m_answer;
    // Serves both as the program folder, where receipt files are kept, and as the place of the
    // printer output.
    QTemporaryDir m_dir;

    // Gives what was sent to the printer as text, decoded from CP949. A missing file gives an
    // empty string, which the last test uses to show that nothing was printed.
    QString printed() const
    {
        QFile f(m_dir.filePath(QStringLiteral("printer.out")));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return gsFromCp949(f.readAll());
    }

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        setMsgBoxHook([this](const QString &prompt, int, const QString &) {
            m_messages << prompt;
            return vbOK;
        });
        setInputBoxHook([this](const QString &, const QString &, bool) { return m_answer; });
        giSetPosNo = 2;
        // The login is set by staff number 1001; the window has to find key 11 through PsnCode,
        // and the chits are stored under that key.
        gcLogPsnNo = Currency(1001);
        salesfx::insert("PsnCode", {{"PcdKey", cur(11)}, {"PcdNo", cur(1001)}, {"PcdName", "홍길동"}});
        salesfx::insert("PsnCode", {{"PcdKey", cur(12)}, {"PcdNo", cur(1002)}, {"PcdName", "이몽룡"}});
        salesfx::goods(701, 1701, "8801111000011", "우유", 1500, {{"GcdKyg", "1L"}});
        // Without a barcode, so the list has to show the goods number 1702 in its place.
        salesfx::goods(702, 1702, "", "두부", 2000);
        salesfx::insert("TrsCode", {{"TcdKey", cur(9)}, {"TcdIO", 1}, {"TcdNo", cur(1234)}, {"TcdName", "단골상회"}, {"TcdPsn", "박사장"}});
        salesfx::insert("CstCode", {{"CcdKey", cur(77)}, {"CcdNo", cur(7700)}, {"CcdName", "김고객"}, {"CcdEMail", "김네가게"}});

        // Cashier 11 on terminal 2: chit 5 cash, chit 15 half cash half credit; other cashiers and terminals.
        chit(5, 2, 11, "093015", 5000, 5000, 0, 0);
        line(5, 1, 701, 2, 1500, 3000);
        line(5, 2, 702, 1, 2000, 2000, 1);
        chit(15, 2, 11, "101500", 3000, 1000, 0, 2000, 0, 9, 77);
        // No goods record has key 799, which gives a line whose goods are gone.
        line(15, 1, 799, 1, 3000, 3000);
        // The same terminal but another cashier, while chit 17 below is the same cashier on
        // another terminal. The inquiry of cashier 11 must leave out both; the fast reprint leaves
        // out only chit 17.
        chit(16, 2, 12, "110000", 1500, 0, 1500, 0, 0, 0, 0, 9);
        line(16, 1, 701, 1, 1500, 1500);
        chit(17, 3, 11, "120000", 1500, 1500, 0, 0);
        line(17, 1, 701, 1, 1500, 1500);
    }
    void cleanupTestCase()
    {
        setMsgBoxHook(nullptr);
        setInputBoxHook(nullptr);
        // The global connections are dropped before the member m_conn is destroyed.
        gAdoMain = gAdoPos = nullptr;
    }
    void init() { m_messages.clear(); }

    void inquiryListsTheCashiersChitsWithLines()
    {
        frmPanSerch f;
        QCOMPARE(f.lblSaName->text(), QStringLiteral("홍길동"));
        QCOMPARE(f.cashierKey(), Currency(11));
        SpreadGrid *g = f.vaSpread1;
        // Chit 5 with two lines and chit 15 with one: 1 + 2 + 1 + 1 = 5 rows.
        QCOMPARE(g->rowCount(), 5);
        // Chit row, then its lines; chits in ascending number.
        QCOMPARE(gsSprText(g, 1, 1), QStringLiteral("20240515"));
        // Sequence 0 marks the chit row; its lines carry their own numbers from 1.
        QCOMPARE(gsSprText(g, 1, 3), QStringLiteral("0"));
        QCOMPARE(gsSprText(g, 1, 4), QStringLiteral("* 판매 시간 : 9:30:15"));
        // The chit row sums its lines: quantity 2 + 1 = 3, and 3,000 + 2,000 = 5,000 as the
        // amount.
        QCOMPARE(gsSprText(g, 1, 5), QStringLiteral("3"));
        QCOMPARE(gsSprText(g, 1, 7), QStringLiteral("5000"));
        QCOMPARE(gsSprText(g, 1, 8), QStringLiteral("현금"));
        QCOMPARE(backColor(g, 1, 4), 0x0080FF80);
        QCOMPARE(gsSprText(g, 2, 1), QStringLiteral("8801111000011"));
        QCOMPARE(gsSprText(g, 2, 4), QStringLiteral("우유[1L]"));
        QCOMPARE(gsSprText(g, 3, 1), QStringLiteral("1702"));
        QCOMPARE(gsSprText(g, 3, 9), QStringLiteral("1"));
        // Paid 1,000 in cash and 2,000 on credit, so both words stand together and the row has
        // another colour than a cash chit.
        QCOMPARE(gsSprText(g, 4, 8), QStringLiteral("현금외상"));
        QCOMPARE(backColor(g, 4, 2), 0x0080FFFF);
        // A line whose goods are gone is listed with empty goods columns.
        QCOMPARE(gsSprText(g, 5, 2), QStringLiteral("15"));
        QVERIFY(gsSprText(g, 5, 1).isEmpty() && gsSprText(g, 5, 4).isEmpty());
        // Totals of the line rows only: 8,000 of which 2,000 tax-free.
        QCOMPARE(f.lblSu->text(), QStringLiteral("4"));
        QCOMPARE(f.lblHab->text(), QStringLiteral("8,000"));
        QCOMPARE(f.lblNoTax->text(), QStringLiteral("2,000"));
        // The taxable part is 8,000 - 2,000 = 6,000 with tax included: 6,000 / 1.1 = 5,454.5,
        // rounded to 5,455, and the remaining 545 is the tax.
        QCOMPARE(f.lblKong->text(), QStringLiteral("5,455"));
        QCOMPARE(f.lblTax->text(), QStringLiteral("545"));
        QCOMPARE(f.lblDC->text(), QString());

        // Enter: the summary view, positioned on the active row's chit.
        g->setCurrentCell(3, 1);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(f.viewFlag(), 1);
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->currentRow(), 1);
        QTest::keyClick(g, Qt::Key_Return);
        // A second Enter returns to the view with lines.
        QCOMPARE(g->rowCount(), 5);

        // Find: the first chit whose number holds the digits.
        m_answer = QStringLiteral("1");
        // Starts at the top so the search has to pass chit 5, whose number holds no 1, and stop at
        // chit 15 on index 3.
        g->setCurrentCell(0, 1);
        QTest::keyClick(g, Qt::Key_F5);
        QCOMPARE(g->currentRow(), 3);

        // Credit only.
        f.PanSelt1Opt->click();
        // Only chit 15 has a credit part; its head and its single line remain.
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gsSprText(g, 1, 2), QStringLiteral("15"));

        // Another cashier by number.
        f.PanSelt0Opt->click();
        f.txtSaNo->setText(QStringLiteral("1002"));
        // Called directly, because setting the text from code does not make the box lose the
        // focus.
        f.LookUpCashier();
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(gsSprText(g, 1, 2), QStringLiteral("16"));
        QCOMPARE(gsSprText(g, 1, 8), QStringLiteral("카드"));
    }

    // The cashier-number box takes a staff number of ten digits at most; leaving it looks up what it shows.
    void typedIntoTheCashierBox_data()
    {
        vktest::addTypedColumns();
        vktest::addTypedRows(QStringLiteral("txtSaNo"), {"", "1234567890", "8801117750", "", "125", "15", "1234"},
                             {"", "1234567890", "8801117750", "", "125", "15", "1234"}, {false, true, true, false, false, false, false});
    }
    void typedIntoTheCashierBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        frmPanSerch f;
        f.show();
        f.activateWindow();
        // Focus changes reach the widgets only in an active window, and leaving the box is what
        // starts the look-up.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        vktest::enterInto(f.txtSaNo, keys, pasted);
        QTEST(f.txtSaNo->text(), "shown");
        QTEST(vktest::toldOutOfRange(m_messages), "refused");
        f.vaSpread1->setFocus();
        // No such cashier: the box keeps what it showed.
        QTEST(f.txtSaNo->text(), "value");
    }

    void printOfflineIsRefused()
    {
        giOnLine = 2;
        frmPanSerch f;
        QTest::keyClick(f.vaSpread1, Qt::Key_F4);
        // Put back before the checks, so a failure does not leave the following tests offline.
        giOnLine = 1;
        QCOMPARE(m_messages.size(), 1);
        // Only the first line of the message is fixed here; what follows the line break is left
        // open.
        QVERIFY2(m_messages[0].startsWith(QStringLiteral("온라인 상태에서만 출력이 가능합니다.\r\n")), qPrintable(m_messages[0]));
    }

    void speedPrintListsTheLatestChits()
    {
        frmSpeedPrint f;
        SpreadGrid *g = f.vaSpread1;
        // Every cashier of this terminal, newest first.
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(gsSprText(g, 1, 2), QStringLiteral("16"));
        QCOMPARE(gsSprText(g, 1, 1), QStringLiteral("11:00:00"));
        QCOMPARE(gsSprText(g, 1, 4), QStringLiteral("0"));
        // Column 10 shows how the chit was paid: 4 for the card chit here, 1 for cash with credit
        // and 0 for cash alone in the rows below.
        QCOMPARE(gsSprText(g, 1, 10), QStringLiteral("4"));
        QCOMPARE(gsSprText(g, 2, 10), QStringLiteral("1"));
        QCOMPARE(gsSprText(g, 2, 4), QStringLiteral("1,000"));
        QCOMPARE(gsSprText(g, 2, 11), QStringLiteral("1234"));
        QCOMPARE(gsSprText(g, 2, 13), QStringLiteral("박사장"));
        QCOMPARE(gsSprText(g, 2, 16), QStringLiteral("김네가게"));
        QCOMPARE(gsSprText(g, 3, 10), QStringLiteral("0"));
        // Chit 5 was stored with partner and customer key 0, so those columns stay empty.
        QVERIFY(gsSprText(g, 3, 11).isEmpty() && gsSprText(g, 3, 14).isEmpty());
    }

    void reprintSendsTheStoredFile()
    {
        // Set before the receipt path is asked for, so that the stored file lies in the temporary
        // folder.
        ProgramFolder::set(m_dir.path());
        giSetPrint = 1;
        gsSetPrnPort = m_dir.filePath(QStringLiteral("printer.out"));
        // Removes earlier output, so what is read back comes from this reprint.
        QFile::remove(gsSetPrnPort);
        const QString path = gsReceiptFilePath(QStringLiteral("20240515"), 5, 1);
        // An empty return value means the file was written; otherwise the text would show in the
        // failure.
        QCOMPARE(gsWriteReceiptFile(path, {QStringLiteral("영수증 5번"), QStringLiteral("합계 5,000")}), QString());
        // Stands for the customer of a sale in progress. The reprint must leave this global as it
        // found it.
        gtCstCode.CcdKey = Currency(3);
        frmSpeedPrint f;
        // Index 2 is row 3, the oldest of the three chits, number 5.
        f.vaSpread1->setCurrentCell(2, 0);
        QCOMPARE(gsSprText(f.vaSpread1, 3, 2), QStringLiteral("5"));
        QTest::keyClick(f.vaSpread1, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const QString out = printed();
        // The heading is not among the two stored lines, so the reprint adds it, while the second
        // text proves that the stored file was used.
        QVERIFY2(out.contains(QStringLiteral("[재 발 행 영 수 증]")) && out.contains(QStringLiteral("영수증 5번")), qPrintable(out));
        QCOMPARE(gtCstCode.CcdKey, Currency(3));
        gtCstCode.CcdKey = Currency();
    }

    void reprintComposesWithoutFile()
    {
        QFile::remove(gsSetPrnPort);
        // No receipt file was written for chit 16, so this call has to build the receipt from the
        // database.
        ReprintChit(QStringLiteral("20240515"), 16, 8);
        const QString out = printed();
        // Composed again from the stored chit as a collected credit (the fixture has no store record, so no
        // shop block): the collection line and the chit's identification.
        QVERIFY2(out.contains(QStringLiteral("외매회수:")) && out.contains(QStringLiteral("식별번호: 240515000016")), qPrintable(out));
        QFile::remove(gsSetPrnPort);
        // There is no chit 0. The output file was removed just before, so an empty result means
        // that nothing was sent.
        ReprintChit(QStringLiteral("20240515"), 0, 6);
        QVERIFY(printed().isEmpty());
        giSetPrint = 0;
    }
};

QTEST_MAIN(TestSalesInquiry)
#include "tst_sales_inquiry_db.moc"
