// Receivable collection: the partner's balances, and the collection chit stored on the shop and the terminal.
#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "../records/sale_fixture.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "partners/frm_oi_return.h"
#include "printing/receipt_file.h"
#include "records/card_cmit.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"
#include "records/sale_writer.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "typed_entry.h"

using namespace salefx;

namespace {
// Drives the collection window frmOiReturn with key events against a shop and a terminal database
// that stay open for the whole run, then reads back what reached the tables, the receipts, the log
// and the message box. The chosen partner, the card setting and the customer reach the window
// through globals, so a test sets them before it builds the window. Card screens are lambdas in
// gtSettleSvc that fill gtCardCmit and giCmitOk as an approval would. Databases and globals are
// shared, so init puts back a known state and a test that renames a table or replaces the message
// hook has to undo it.
const QString kChit = QStringLiteral("PanChit2101");

// Puts one chit for partner 7 straight into the shop table, bypassing the window. Year and month
// are fixed at January 2021 and the day comes from the last two characters of the date, so
// "20210115" gives day 15; a date of another month would contradict the other columns.
void creditChit(const DbConn &c, qint32 no, const char *date, qint64 oisang, qint64 rgum, int sss2, int junsong)
{
    PanChitRow h;
    h.PctYear = 2021;
    h.PctMon = 1;
    h.PctDay = qint16(QString::fromLatin1(date).right(2).toInt());
    h.PctDate = QString::fromLatin1(date);
    h.PctChtNo = no;
    h.PctPosNo = 3;
    h.PctTrsKey = Currency(7);
    h.PctOiSang = Currency(oisang);
    h.PctRGum = Currency(rgum);
    h.PctSss2 = qint16(sss2);
    h.PctJunsong = qint16(junsong);
    QVERIFY(vktest::restoreRows(c, h.insertSql(QStringLiteral("PanChit2101"))));
}
} // namespace

class TstOiReturn : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    // Filled by the Print_File lambda of init as number:kind, so chit 5 printed as kind 8 would
    // read "5:8".
    QStringList receiptKinds;

    // Sends real key events, so the box's own formatting and range checks run as they do for a
    // cashier. The keys go in after whatever the box already holds, and Return submits the amount.
    void typeAndEnter(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Gives an empty list unless glOpenRs returns 1, so comparing the result with a full list also
    // fails when no chit was stored.
    QVariantList chitRow(const DbConn &c, const QString &table)
    {
        RsPtr rs;
        QVariantList out;
        if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctRGum, PctMoney, PctCard, PctSss2, PctJunsong, PctTrsKey, PctHab From ")
                                         + table)) != 1)
            return out;
        rs->moveFirst();
        // Callers depend on this order: the expected list in cashCollection follows it, and
        // cardCollections reads PctRGum at position 0 and PctCard at position 2.
        for (const char *f : {"PctRGum", "PctMoney", "PctCard", "PctSss2", "PctJunsong", "PctTrsKey", "PctHab"})
            out << gcVal(rs->field(QString::fromLatin1(f))).wholeTrunc();
        return out;
    }
    // Joins kind and text of a log row as "107|text". A missing log table gives an empty list, the
    // same as a table without rows.
    QStringList logTexts()
    {
        RsPtr rs;
        QStringList out;
        if (giTableExists(gAdoMain, QStringLiteral("PosLogs2101")) != 1) return out;
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PlgSel, PlgText1 From PosLogs2101"))) > 0)
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                out << gsVal(rs->field(QStringLiteral("PlgSel"))).trimmed() + u'|' + gsVal(rs->field(QStringLiteral("PlgText1"))).trimmed();
        return out;
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        // init writes to TrsCode and the merchant test to ComCode, so both must exist before the
        // first test runs.
        for (const char *t : {"TrsCode", "ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    // QtTest calls this before every test function and again before every data row, so rows of one
    // table do not see each other's chits.
    void init()
    {
        resetAll();
        // logTexts reads the whole table, so rows of an earlier test would spoil its comparisons.
        // The table may not exist yet, hence the check before the delete.
        if (giTableExists(gAdoMain, QStringLiteral("PosLogs2101")) == 1) exec(shop, QStringLiteral("Delete From PosLogs2101"));
        exec(shop, QStringLiteral("Insert Into TrsCode (TcdKey, TcdNo, TcdName, TcdIO) Values (7, 123, '가나상회', 1)"));
        // Key and name must agree with the TrsCode row inserted above, because the partner is
        // described both in the table and in these globals.
        gcTrsKey = Currency(7);
        gsTrsName = QStringLiteral("가나상회");
        // A fresh value drops card screens left by an earlier test, even one that stopped at a
        // failed check before clearing them. It has to come before Print_File is set, or that
        // lambda would be lost too.
        gtSettleSvc = SettlementServices{};
        receiptKinds.clear();
        gtSettleSvc.Print_File = [this](const QString &, qint32 no, qint16 kind, qint16) {
            receiptKinds << QString::number(no) + u':' + QString::number(kind);
        };
        ClearCardCmit();
        // The default is no card network; tests that need an approval or the merchant check set
        // another value before building the window.
        giSetVan = 3;
        giSetPrint = 0;
        // Starts at 0 so that balances can see the window's constructor set it to 1.
        giCardFromOiReturn = 0;
        // The value 2 cuts fractions of a point; customerPoints overrides it for its round-up row.
        giCstIrt = 2;
    }

    // Balances of the month: only chits recorded on line count; today's credit apart; collections lower it.
    void balances()
    {
        creditChit(shop, 1, "20210115", 30000, 0, 0, 1);   // today's credit
        creditChit(shop, 2, "20210110", 12000, 0, 0, 1);   // an earlier day's credit
        creditChit(shop, 3, "20210112", 0, 10000, 9, 1);   // a collection
        creditChit(shop, 4, "20210115", 99000, 0, 0, 0);   // not recorded on line
        // The day argument decides what counts as today: with 15, chit 1 goes to today and chit 2
        // to before. The current balance is 30000 + 12000 - 10000 = 32000, and the 99000 of chit 4
        // appears in none of the figures.
        const OiBalance b = ReadOiBalance(Currency(7), 2021, 1, 15);
        QCOMPARE(b.today, Currency(30000));
        QCOMPARE(b.before, Currency(12000));
        QCOMPARE(b.collected, Currency(10000));
        QCOMPARE(b.current, Currency(32000));
        frmOiReturn w;
        QCOMPARE(w.txtNow->text(), QStringLiteral("30,000"));
        QCOMPARE(w.txtResent->text(), QStringLiteral("32,000"));
        QCOMPARE(w.txtKemra->text(), QStringLiteral("0"));
        QCOMPARE(w.lblTsName->text(), QStringLiteral("가나상회"));
        QCOMPARE(giCardFromOiReturn, qint16(1));
        // The window opens ready for cash; the card box stays closed until a card step opens it.
        QVERIFY(w.txtOiIpgum->isEnabled());
        QVERIFY(!w.txtOiIpCard->isEnabled());
        // Partner 8 has no chits, so zeros here show both the empty case and that the chits of
        // partner 7 do not leak into another partner's balance.
        const OiBalance none = ReadOiBalance(Currency(8), 2021, 1, 15);
        QCOMPARE(none.current, Currency());
        QCOMPARE(none.before, Currency());
    }

    // A cash collection: one chit on each database, no lines, its kind-8 receipt and the log row 107.
    void cashCollection()
    {
        frmOiReturn w;
        w.show();
        typeAndEnter(w.txtOiIpgum, QStringLiteral("0"));  // zero does nothing
        QVERIFY(!w.stored());
        // Without this the next digits would be added to whatever is left of the first entry.
        w.txtOiIpgum->clear();
        typeAndEnter(w.txtOiIpgum, QStringLiteral("10000"));
        QVERIFY2(w.stored(), qPrintable(g_messages.join(u'/')));
        // In the order of chitRow: 10000 collected, all of it cash, no card, 9 for a collection, 1
        // for recorded on line, partner 7, and a sale total of 0 because nothing was sold.
        const QVariantList expected{10000, 10000, 0, 9, 1, 7, 0};
        QCOMPARE(chitRow(shop, kChit), expected);
        QCOMPARE(chitRow(terminal, QStringLiteral("PanChitT2101")), expected);
        // A collection has a payment-list row but no goods lines.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanGods2101")), 0);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanList2101")), 1);
        // The chit number is given out while storing, so it is read back to build the expected
        // receipt and log texts. Number 5 would give "5:8" and "107|5,0,가나상회".
        const int no = ints(shop, QStringLiteral("Select PctChtNo From PanChit2101")).value(0);
        QCOMPARE(receiptKinds, QStringList{QString::number(no) + QStringLiteral(":8")});
        QCOMPARE(logTexts(), QStringList{QStringLiteral("107|") + QString::number(no) + QStringLiteral(",0,가나상회")});
        // The global chit record must be empty after the store, so that the next sale does not
        // start from this collection.
        QVERIFY(gtPanChit.PctChtNo == 0);
        // Reopened: the collection shows.
        frmOiReturn again;
        // The partner has no credit here, so a collection of 10000 takes the balance to 0 - 10000
        // and the box shows it as negative.
        QCOMPARE(again.txtOiHab->text(), QStringLiteral("10,000"));
        QCOMPARE(again.txtResent->text(), QStringLiteral("-10,000"));
    }

    // Card steps through a scripted card screen; without a network (giSetVan 3) the typed amount is taken.
    void cardCollections_data()
    {
        // The cash column is typed before the card step, rgum is the expected total and card its
        // card part. In the second row 3000 cash and 5000 typed in the card box make 8000.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("van");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<int>("rgum");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("sign");
        QTest::newRow("F2 approval") << int(Qt::Key_F2) << 1 << QString() << 20000 << 20000 << 1;
        QTest::newRow("no network, cash and card") << int(Qt::Key_F2) << 3 << QStringLiteral("3000") << 8000 << 5000 << 0;
    }
    void cardCollections()
    {
        QFETCH(int, key);
        QFETCH(int, van);
        QFETCH(QString, cash);
        QFETCH(int, rgum);
        QFETCH(int, card);
        QFETCH(int, sign);
        giSetVan = qint16(van);
        // Keeps the amount found in gtCardCmit at the moment the screen opens, before the lambda
        // overwrites it with the approved one.
        Currency handed;
        const auto screen = [&handed] {
            handed = gtCardCmit.gcCmitGum;
            // The host said yes, as the card screen tells it.
            giCmitOk = 1;
            gtCardCmit.gsCmitNo = QStringLiteral("A1234567");
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            gtCardCmit.gcCmitGum = Currency(20000);
            // This mark has to reach the stored payment-list row; the row without a network runs
            // no screen and expects 0 there.
            gtPanList.PclSss2 = 1;
        };
        gtSettleSvc.ShowCardChk = screen;
        gtSettleSvc.ShowDisCard = screen;
        frmOiReturn w;
        w.show();
        // Typed without Return, because Return would store the 3000 as a cash collection before
        // the card step begins.
        if (!cash.isEmpty()) QTest::keyClicks(w.txtOiIpgum, cash);
        QTest::keyClick(&w, Qt::Key(key));
        // With no network F2 opens the card box instead of a card screen, and Return in that box
        // stores cash and card together.
        if (van == 3) {
            QVERIFY(w.txtOiIpCard->isEnabled());
            typeAndEnter(w.txtOiIpCard, QStringLiteral("5000"));
        }
        QVERIFY2(w.stored(), qPrintable(g_messages.join(u'/')));
        const QVariantList row = chitRow(shop, kChit);
        QCOMPARE(row.value(0).toInt(), rgum);
        QCOMPARE(row.value(2).toInt(), card);
        QCOMPARE(ints(shop, QStringLiteral("Select PclSss2 From PanList2101")), QList<int>{sign});
        // The log row 107 belongs to a pure cash collection; a card part suppresses it, even next
        // to 3000 in cash.
        QVERIFY(logTexts().isEmpty());
        if (van != 3) {
            QCOMPARE(handed, Currency());  // the card box held nothing: the screen took the amount there
            QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit2101 Where PctCmitNo='A1234567'")), 1);
        }
        // The lambda holds a reference to the local variable handed, so it must not stay in the
        // global services after this function returns.
        gtSettleSvc.ShowCardChk = nullptr;
        gtSettleSvc.ShowDisCard = nullptr;
    }

    // A cancellation of an approval that is not one of the partner's own card collections is not stored.
    void cardCancellationOfAnotherApprovalRefused()
    {
        giSetVan = 1;
        // F4 is the cancellation key and leads to this screen. The negative amount marks a
        // cancellation, and the shop holds no chit with this approval number, so the window has
        // nothing to match it with.
        gtSettleSvc.ShowDisCard = [] {
            // The host said yes, as the card screen tells it.
            giCmitOk = 1;
            gtCardCmit.gsCmitNo = QStringLiteral("A1234567");
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            gtCardCmit.gcCmitGum = Currency(-20000);
        };
        g_messages.clear();
        {
            // The inner block destroys the window before the messages and the table are checked,
            // so anything done on its way out is covered as well.
            frmOiReturn w;
            w.show();
            QTest::keyClick(&w, Qt::Key_F4);
            QVERIFY(!w.stored());
        }
        QVERIFY2(g_messages.join(u'/').contains(QStringLiteral("승인번호 A1234567은 이 거래처의 카드 외상 입금이 아닙니다.")), qPrintable(g_messages.join(u'/')));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit2101")), 0);
        gtSettleSvc.ShowDisCard = nullptr;
    }

    // A card step that ends without approval writes nothing; with no card screen linked that is every step.
    void cardStepWithoutApprovalWritesNothing()
    {
        // A network is set but init left both card screens empty, so F2 has nothing that could
        // report an approval.
        giSetVan = 1;
        frmOiReturn w;
        w.show();
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(!w.stored());
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit2101")), 0);
    }

    // Points of a collection for the chosen customer: the rounding setting, and none without PosBnsOisangNot.
    void customerPoints_data()
    {
        QTest::addColumn<int>("oisangNot");
        QTest::addColumn<int>("irt");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("kemra");
        QTest::newRow("cut") << 1 << 2 << 15 << 15500;
        // With one point per 1000, an amount of 15500 is worth 15.5 points. Setting 2 cuts this to
        // 15, while setting 0 adds 0.9 first and cuts 16.4 to 16. The amount added to CcdKemra is
        // the full 15500 either way.
        QTest::newRow("rounded up by 0.9") << 1 << 0 << 16 << 15500;
        QTest::newRow("collections earn nothing") << 0 << 2 << 0 << 0;
    }
    void customerPoints()
    {
        QFETCH(int, oisangNot);
        QFETCH(int, irt);
        QFETCH(int, points);
        QFETCH(int, kemra);
        setRegInt(QStringLiteral("PosBnsOisangNot"), oisangNot);
        setRegInt(QStringLiteral("PosCstJumsu"), 1000);
        setRegInt(QStringLiteral("PosCstJumsuPoint"), 1);
        giCstIrt = qint16(irt);
        // Points and amount start at zero, so the totals read afterwards are exactly what this one
        // collection added.
        exec(shop, QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu, CcdKemra, CcdCnt) Values (900, 900, '홍', 0, 0, 0)"));
        ClearCstCode();
        // The customer is chosen through this global record, and its key must come back in
        // PctCstKey even in the row where the collection earns nothing.
        gtCstCode.CcdKey = Currency(900);
        gtCstCode.CcdNo = Currency(900);
        frmOiReturn w;
        w.show();
        typeAndEnter(w.txtOiIpgum, QStringLiteral("15500"));
        QVERIFY2(w.stored(), qPrintable(g_messages.join(u'/')));
        // The points are stored twice, on the payment-list row and in the customer's running
        // total, and both must agree.
        QCOMPARE(ints(shop, QStringLiteral("Select PclGum02 From PanList2101")), QList<int>{points});
        QCOMPARE(ints(shop, QStringLiteral("Select PctCstKey From PanChit2101")), QList<int>{900});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=900")), QList<int>{points});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdKemra From CstCode Where CcdKey=900")), QList<int>{kemra});
    }

    // The amount boxes: a digit making 14 characters refused, the box emptied; the sign typed with "-" takes
    // back part of a cash collection.
    void amountBoxes()
    {
        QStringList titles;
        // Replaces the usual collector in order to see the title too; while it is set, messages do
        // not reach g_messages.
        setMsgBoxHook([&titles](const QString &prompt, int, const QString &title) {
            titles << title + u':' + prompt;
            return vbOK;
        });
        frmOiReturn w;
        w.show();
        // Ten digits make 13 characters, as in 1,234,567,890, and still fit. The eleventh makes
        // 14, which gives a single message and empties the whole box instead of dropping one
        // digit.
        QTest::keyClicks(w.txtOiIpgum, QStringLiteral("12345678901"));  // 14 characters with the commas
        QCOMPARE(titles, QStringList{QStringLiteral("입력오류:입력된 숫자가 범위를 넘었습니다.")});
        QCOMPARE(w.txtOiIpgum->text(), QString());
        QTest::keyClick(w.txtOiIpgum, Qt::Key_Backspace);  // a key of the cashier's own: typing counts again
        typeAndEnter(w.txtOiIpgum, QStringLiteral("10000"));
        QVERIFY(w.stored());
        frmOiReturn back;
        back.show();
        // A take-back is a chit of its own and leaves the first one untouched: 10000 and -7000
        // together leave 3000 collected.
        typeAndEnter(back.txtOiIpgum, QStringLiteral("-7000"));
        QVERIFY(back.stored());
        QCOMPARE(ints(shop, QStringLiteral("Select PctMoney From PanChit2101 Order By PctChtNo")), (QList<int>{10000, -7000}));
        // The hook above refers to the local list titles, so the usual collector must be back
        // before this function ends.
        setMsgBoxHook([](const QString &prompt, int, const QString &) {
            g_messages << prompt;
            return vbOK;
        });
    }

    // The typing box meets every input: digits and a leading minus kept, at most ten digits, an eleventh
    // emptying the box.
    void typedIntoTheCashBox_data()
    {
        vktest::addTypedColumns();
        // The three lists run in parallel over the shared inputs: text shown, value read from it,
        // and whether the out-of-range message came. The last input shows "1,234" and reads as
        // 1234; a lone minus stays visible but reads as 0.
        vktest::addTypedRows(QStringLiteral("txtOiIpgum"), {"", "", "", "-", "125", "15", "1,234"},
                             {"0", "0", "0", "0", "125", "15", "1234"},
                             {false, true, true, false, false, false, false});
    }
    void typedIntoTheCashBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, value);
        frmOiReturn w;
        w.show();
        vktest::enterInto(w.txtOiIpgum, keys, pasted);
        QTEST(w.txtOiIpgum->text(), "shown");
        QCOMPARE(gcTextToGum(w.txtOiIpgum->text()), Currency::fromText(value));
        QTEST(vktest::toldOutOfRange(g_messages), "refused");
        w.reject();
    }

    // The KFTC merchant download of another business closes the window unwritten.
    void kftcMismatchClosesUnwritten()
    {
        exec(shop, QStringLiteral("Delete From ComCode"));
        exec(shop, QStringLiteral("Insert Into ComCode (ComNo, ComName, ComSaupNo) Values (1, '가게', '1234567890')"));
        // The part after character 28 is the business number of the download; 9999999999 differs
        // from the 1234567890 in ComCode, and that difference closes the window.
        gsGMDown = QStringLiteral("A") + QChar(28) + QStringLiteral("9999999999");
        giSetVan = 2;
        bool screenShown = false;
        gtSettleSvc.ShowCardChk = [&screenShown] { screenShown = true; };
        frmOiReturn w;
        w.show();
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(!w.isVisible());
        // The comparison has to come before the card screen opens, otherwise a card could be
        // approved for a collection that is then not stored.
        QVERIFY(!screenShown);
        QVERIFY(g_messages.contains(QStringLiteral("카드설정파일에 문제가있습니다.")));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit2101")), 0);
        // The shop row and the download text outlive the window, so both are removed for the tests
        // that follow.
        exec(shop, QStringLiteral("Delete From ComCode"));
        gsGMDown.clear();
        gtSettleSvc.ShowCardChk = nullptr;
    }

    // A card collection whose store fails: the cashier reads that the card stays approved, Esc asks before
    // the approval is left without its collection, and Enter in the card box stores it without a second one.
    void cardCollectionKeepsItsApprovalWhenTheStoreFails()
    {
        giSetVan = 1;
        // Counts how often the card screen opens; a retry that asked the host again would make it
        // 2.
        int approvals = 0;
        gtSettleSvc.ShowCardChk = [&approvals] {
            ++approvals;
            // The host said yes, as the card screen tells it.
            giCmitOk = 1;
            gtCardCmit.gsCmitNo = QStringLiteral("A1234567");
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            gtCardCmit.gcCmitGum = Currency(20000);
        };
        // Without its payment-list table the terminal cannot take the chit, so the store fails
        // after the approval has already been given.
        QVERIFY2(vktest::runAsAnotherTool(terminal, SqlStatement(QStringLiteral("Alter Table PanListT2101 Rename To PanListTAway"))), qPrintable(terminal->lastErrorText()));
        frmOiReturn w;
        w.show();
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(!w.stored());
        QVERIFY2(g_messages.join(u'/').contains(QStringLiteral("카드 승인(승인번호 A1234567, 20,000원)은 취소되지 않고 그대로 유지됩니다.")),
                 qPrintable(g_messages.join(u'/')));
        g_messages.clear();
        // Answers the closing question with Cancel, which must keep the window and its approval
        // open.
        setMsgBoxHook([](const QString &prompt, int, const QString &) {
            g_messages << prompt;
            return vbCancel;
        });
        QTest::keyClick(w.txtOiIpCard, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(g_messages.size(), 1);
        QVERIFY2(g_messages[0].contains(QStringLiteral("닫으시겠습니까")), qPrintable(g_messages[0]));
        setMsgBoxHook([](const QString &prompt, int, const QString &) {
            g_messages << prompt;
            return vbOK;
        });
        // The table returns before Return is pressed, so the second attempt can succeed with the
        // approval the window still holds.
        QVERIFY2(vktest::runAsAnotherTool(terminal, SqlStatement(QStringLiteral("Alter Table PanListTAway Rename To PanListT2101"))), qPrintable(terminal->lastErrorText()));
        QTest::keyClick(w.txtOiIpCard, Qt::Key_Return);
        QVERIFY2(w.stored(), qPrintable(g_messages.join(u'/')));
        QCOMPARE(approvals, 1);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit2101 Where PctCmitNo='A1234567' And PctCard=20000")), 1);
        gtSettleSvc.ShowCardChk = nullptr;
    }

    // A writer failure leaves nothing on either database and the window open with its amount.
    void writerFailureLeavesNothing()
    {
        // The terminal copy cannot be written: its payment-list table is gone.
        QVERIFY2(vktest::runAsAnotherTool(terminal, SqlStatement(QStringLiteral("Alter Table PanListT2101 Rename To PanListTAway"))), qPrintable(terminal->lastErrorText()));
        frmOiReturn w;
        w.show();
        typeAndEnter(w.txtOiIpgum, QStringLiteral("10000"));
        QVERIFY(!w.stored());
        QVERIFY(!g_messages.isEmpty());
        // Only the terminal was made to fail, so an empty shop table shows that the two databases
        // are written together or not at all.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanChit2101")), 0);
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From PanChitT2101")), 0);
        QVERIFY(w.isVisible());
        // The amount stays in an enabled box, so the cashier can try again without retyping it.
        QCOMPARE(w.txtOiIpgum->text(), QStringLiteral("10,000"));
        QVERIFY(w.txtOiIpgum->isEnabled());
        QVERIFY(!w.txtNow->isEnabled() || w.txtNow->isReadOnly());
        QVERIFY(logTexts().isEmpty());
        // Later tests use the same terminal database and need the table under its own name.
        QVERIFY2(vktest::runAsAnotherTool(terminal, SqlStatement(QStringLiteral("Alter Table PanListTAway Rename To PanListT2101"))), qPrintable(terminal->lastErrorText()));
    }
};

QTEST_MAIN(TstOiReturn)
#include "tst_oi_return_db.moc"
