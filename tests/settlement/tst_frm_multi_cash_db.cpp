// The multi-merchant settlement screen driven by keys, on a shop and a terminal database: the cash spread over
// the merchants before the card screen, its refusals, the stored and stamped card rows, and an approval kept
// with the sale when its store fails.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "settlement_fixture.h"
#include "cards/multi_card_rules.h"
#include "customers/one_moa_state.h"
#include "foundation/button_keys.h"
#include "foundation/program_folder.h"
#include "foundation/sign_image.h"
#include "records/card_cmit.h"
#include "records/sale_payments.h"
#include "settlement/frm_cash.h"
#include "settlement/multi_card_kept.h"
#include "settlement/payment_handoff.h"
#include "settlement/settlement_state.h"

using namespace salefx;

// Drives the settlement form with key and mouse events against two real databases, then compares
// the stored rows and the globals left behind. Before each test a sale of 20,000 is handed over
// and split 8,000 and 12,000 over the first two merchants in gtMultiGum, which the form reads.
// Card approval is a lambda that notes what it was asked in `asked` and fills gtPanCard, so a test
// can tell whether approval ran and with which amounts. The form, the fake services and the tests
// share these globals, so they must be set before a form is built. Without a database server the
// setup returns early.
class TestFrmMultiCash : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    // What the card screen was asked: each merchant's card and cash part, and the amount.
    QList<QList<qint64>> asked;

    // Table names carry a suffix from sfx(), so a query in this class must build its name here
    // rather than use the bare base name.
    QString tbl(const QString &base) const { return base + sfx(); }
    int rows(const DbConn &c, const QString &base) const { return count(c, QStringLiteral("Select Count(*) From ") + tbl(base)); }

    // Fills gtMultiGum from slot 0 with the sale shares and zeroes the card and cash parts of
    // those slots. Slots past the end of the list keep their old values, which is why init passes
    // all five.
    static void shares(std::initializer_list<qint64> s)
    {
        int k = 0;
        for (qint64 v : s) gtMultiGum[k++] = MultiGumEntry{Currency(v), Currency(), Currency()};
    }
    // The card screen approving every merchant with a card part, as the network would.
    void approveEveryMerchant()
    {
        // Must be installed again after gtSettleSvc is reset, since the reset drops it. The lambda
        // holds `this` in order to write to `asked`.
        gtSettleSvc.ShowCardMulti = [this] {
            QList<qint64> a;
            // One call is logged as eleven numbers: a card and cash pair for each of the five
            // merchants, then the total asked of the card screen. The log is written before any
            // slot is filled, so it shows what the form passed in.
            for (const MultiGumEntry &g : gtMultiGum) a << g.CardGum.wholeTrunc() << g.MoneyGum.wholeTrunc();
            a << gtCardCmit.gcCmitGum.wholeTrunc();
            asked << a;
            for (int k = 0; k < 5; ++k) {
                // A merchant paid wholly in cash gets no approval slot, and so no card row later:
                // with 8,000 cash on slot 0 the stored rows start at sequence 1.
                if (gtMultiGum[k].CardGum.isZero()) continue;
                MultiSlotContext ctx;
                ctx.workYear = giWorkYear;
                ctx.workMon = giWorkMon;
                ctx.workDay = giWorkDay;
                ctx.posNo = giSetPosNo;
                ctx.cardShare = gtMultiGum[k].CardGum;
                ctx.cashShare = gtMultiGum[k].MoneyGum;
                ctx.danNo = QStringLiteral("TID%1").arg(k);
                // An approval date that cannot be today's. It lets the tests tell a row stamped by
                // the store, read back as "today", from an approval that still carries its own
                // 19990101.
                ctx.now = QDateTime(QDate(1999, 1, 1), QTime(1, 2, 3));
                // The sixteen digits before the equals sign come back from the tables as
                // 941012******1234: the first six and last four are kept and the middle six
                // masked.
                SetMultiCardSlot(gtPanCard, k,
                                 {QStringLiteral("9410123412341234=2612"), QStringLiteral("3001000%1").arg(k),
                                  QStringLiteral("210115"), QStringLiteral("026"), QStringLiteral("비씨"), QStringLiteral("0077")},
                                 ctx);
            }
            gtCardCmit.gsCmitNo = QStringLiteral("30010001");
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            gtCardCmit.gcCmitGum = gtCardCmit.gcCmitGum;
        };
    }
    // Turns each card row into one line of text: sequence, card part, cash part, terminal id, card
    // number, date. A date equal to the machine's current day becomes the word "today", so the
    // expected strings hold whatever day the test runs; another date is shown as stored.
    QStringList cardRows(const DbConn &c, const QString &base)
    {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdSeqNo, PcdCardGum, PcdMoney, PcdDanNo, PcdCardNo, PcdWrtDate From ")
                                     + tbl(base) + QStringLiteral(" Order By PcdSeqNo")));
        QStringList out;
        for (; !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(gsVal(rs->field(0)), gsCyText(gcVal(rs->field(1)), 0), gsCyText(gcVal(rs->field(2)), 0),
                            gsVal(rs->field(3)), gsVal(rs->field(4)), gsVal(rs->field(5)) == QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) ? QStringLiteral("today") : gsVal(rs->field(5)));
        CloseRs(rs);
        return out;
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        if (!shop) return;  // skipped: no PostgreSQL server
        installButtonKeys(*qApp);
        for (const char *t : {"ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    // Qt Test runs this before every test function and every data row, so whatever one case
    // changes in the globals set here is put back for the next.
    void init()
    {
        resetAll();
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        giSetJulsa = 5;
        giSetVan = 1;
        giPanPayOk = 0;
        ClearCardCmit();
        ClearPanCard();
        // An approval kept by an earlier case would be used again in place of a new one, and the
        // asked counts would then be wrong.
        gtMultiCardKept.clear();
        // Drops lambdas left by the previous case. Some of them capture that case's local
        // variables by reference and must not be called once it has returned.
        gtSettleSvc = SettlementServices{};
        gtSettleSvc.Print_FileSend = [](const QString &, qint16) {};
        gtSettleSvc.Print_Kemra = [](const QString &, qint32, qint16, qint16) {};
        // A file of the test's own program folder stands in for the printer.
        gsSetPrnPort = ProgramFolder::file(QStringLiteral("printer.bin"));
        asked.clear();
        approveEveryMerchant();
        settlefx::handOverSale(Currency(20000), {Currency(8000)});
        // The shares add up to the handed-over total, 8,000 + 12,000 = 20,000. The card key
        // refuses a sale whose merchant card parts do not add up to the card amount.
        shares({8000, 12000, 0, 0, 0});
    }

    // Cash is used up merchant by merchant from slot 0. Of 10,000 typed, 8,000 covers slot 0 and
    // the other 2,000 goes to slot 1, leaving 10,000 of its 12,000 for the card.
    void cashSpreadThenCardPerMerchantAndStored()
    {
        frmCash f(nullptr, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.objectName(), QStringLiteral("frmMultiCash"));
        QCOMPARE(f.lblMultiGum[0]->text(), QStringLiteral("8,000"));
        QCOMPARE(f.lblMultiGum[1]->text(), QStringLiteral("12,000"));
        QVERIFY(f.lblMultiGum[2]->text().isEmpty());
        QCOMPARE(f.lblPosMultiCardCompBigo[0]->text(), QStringLiteral("매장"));
        QTest::keyClicks(f.txtPayGum, QStringLiteral("10000"));
        // F3 is the card key. Approval and storing both finish inside this call, so the result can
        // be checked straight after it.
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        // The shop's 8,000 all cash, merchant 1 2,000 cash and 10,000 by card.
        QCOMPARE(asked, (QList<QList<qint64>>{{0, 8000, 10000, 2000, 0, 0, 0, 0, 0, 0, 10000}}));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The shop and terminal tables must hold the same single row, for slot 1, with the date
        // stamped at storing and not the 1999 one.
        for (const auto &[conn, t] : {std::pair{shop, QStringLiteral("PanCard")}, std::pair{terminal, QStringLiteral("PanCardT")}})
            QCOMPARE(cardRows(conn, t), QStringList{QStringLiteral("1 10000 2000 TID1 941012******1234 today")});
        // The chit header carries the sums over all merchants: card 10,000 here, and cash 8,000 +
        // 2,000 = 10,000 in the next check.
        QCOMPARE(ints(shop, QStringLiteral("Select PctCard From ") + tbl(QStringLiteral("PanChit"))), QList<int>{10000});
        QCOMPARE(ints(shop, QStringLiteral("Select PctMoney From ") + tbl(QStringLiteral("PanChit"))), QList<int>{10000});
        // Storing must empty the shares, or the next sale would start with this one's split.
        for (const MultiGumEntry &g : gtMultiGum) QVERIFY(g.PanGum.isZero() && g.CardGum.isZero() && g.MoneyGum.isZero());
        QVERIFY(!gtCardKept.held);
    }

    void cardKeyRefusals_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QList<qint64>>("merchantShares");
        QTest::addColumn<QString>("message");
        const QList<qint64> s{8000, 12000, 0, 0, 0};
        QTest::newRow("internal use mixed in") << "txtCSobi" << "1000" << s
                                               << "사내소비,외상,상품권,고객점수 사용과 함께 카드승인을 사용할수 없습니다";
        QTest::newRow("own vouchers mixed in") << "txtJaSangPum" << "1000" << s
                                               << "사내소비,외상,상품권,고객점수 사용과 함께 카드승인을 사용할수 없습니다";
        // Cash of 20,000 covers both shares and leaves 0 for the card, which is below the least
        // amount the card key accepts.
        QTest::newRow("cash covers every share") << "txtPayGum" << "20000" << s << "카드 최소금액 오류 입니다.";
        // With no cash typed the card amount is the full 20,000, but the shares reach only 8,000 +
        // 10,000 = 18,000. Both figures appear in the message.
        QTest::newRow("a line of no merchant: shares short of the card amount")
            << "txtPayGum" << "" << QList<qint64>{8000, 10000, 0, 0, 0}
            << "가맹점별 카드금액(18,000)이 카드결제금액(20,000)과 다릅니다. 카드승인을 할수없습니다.";
    }
    void cardKeyRefusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, amount);
        QFETCH(QList<qint64>, merchantShares);
        QFETCH(QString, message);
        // Replaces the shares set by init, and has to come before the form is built.
        for (int k = 0; k < 5; ++k) gtMultiGum[k].PanGum = Currency(merchantShares[k]);
        frmCash f(nullptr, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The data rows give the box by its object name, so renaming a widget in the form makes
        // the check below fail.
        auto *b = f.findChild<QLineEdit *>(box);
        QVERIFY(b);
        b->setFocus();
        QTest::keyClicks(b, amount);
        QTest::keyClick(b, Qt::Key_F3);
        QCOMPARE(g_messages, QStringList{message});
        // The refusal has to come before the card screen is called, so that no approval exists
        // without a sale.
        QVERIFY(asked.isEmpty());
        // Rejected is also what a dialog reports before it is closed, so this shows that the sale
        // was not accepted, not that the form went away.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
    }

    void receivedShortRefusedOpen()
    {
        frmCash f(nullptr, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // 5,000 against a total of 20,000. The save button settles without a card, so the
        // shortfall is refused and the form stays open for correction.
        QTest::keyClicks(f.txtPayGum, QStringLiteral("5000"));
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QCOMPARE(g_messages, QStringList{QStringLiteral("받은금액이 판매합계보다 작게 입력되었습니다.")});
        QVERIFY(f.isVisible());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
    }

    // A stored multi-merchant sale resets the sales screen its own way and leaves the loyalty member alone.
    void storedSaleResetsWithoutLoyalty()
    {
        QStringList called;
        // Starts at -1, a value no change amount here would give, so a reset that never ran cannot
        // pass for one with zero change.
        Currency shown(-1);
        gtSettleSvc.ResetSalesScreenMulti = [&](Currency change) {
            called << QStringLiteral("multi reset");
            shown = change;
        };
        // This and the next three services are recorded only to show they stay silent; one call to
        // any of them would lengthen `called` and fail the comparison.
        gtSettleSvc.ResetSalesScreen = [&](Currency) { called << QStringLiteral("reset"); };
        gtSettleSvc.ClearOneMoa = [&] { called << QStringLiteral("ClearOneMoa"); };
        gtSettleSvc.WriteOneMoaChit = [&] { called << QStringLiteral("WriteOneMoaChit"); };
        gtSettleSvc.ReadCstOneMoa = [&](const QString &) { called << QStringLiteral("ReadCstOneMoa"); };
        gsOneMoaCode = QStringLiteral("M0001");
        gsOneMoaName = QStringLiteral("회원");
        // A failed QVERIFY returns from the function at once. The guard clears the member globals
        // on that path too, so later cases do not see a member.
        const auto gone = qScopeGuard([] {
            gsOneMoaCode.clear();
            gsOneMoaName.clear();
        });
        frmCash f(nullptr, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // 25,000 received for 20,000 gives the 5,000 change that the reset service is expected to
        // be passed.
        QTest::keyClicks(f.txtPayGum, QStringLiteral("25000"));
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(called, QStringList{QStringLiteral("multi reset")});
        QCOMPARE(shown, Currency(5000));
        QCOMPARE(gsOneMoaName, QStringLiteral("회원"));
        for (const MultiGumEntry &g : gtMultiGum) QVERIFY(g.PanGum.isZero() && g.CardGum.isZero() && g.MoneyGum.isZero());
    }

    // A failed store must undo the rows in both databases yet keep the approvals in memory,
    // because the card has already been charged. A second form then finishes the sale from them.
    void approvalKeptWhenTheStoreFails()
    {
        // A stray line on the terminal makes the terminal copy fail.
        QVERIFY(vktest::restoreRows(terminal, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGodsT")), 1)));
        {
            frmCash f(nullptr, true);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // No cash is typed, so both shares go to the card in full: 8,000 and 12,000.
            QTest::keyClick(f.txtPayGum, Qt::Key_F3);
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        QCOMPARE(asked.size(), 1);
        // The failure is on the terminal side, yet the shop must be empty too: the two databases
        // are stored together or not at all.
        QCOMPARE(rows(shop, QStringLiteral("PanCard")), 0);
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
        QVERIFY2(g_messages.join(u'|').contains(QStringLiteral("그대로 유지됩니다")), qPrintable(g_messages.join(u'|')));
        QVERIFY(gtCardKept.held);
        QCOMPARE(gtPanCard[0].PcdCardGum, Currency(8000));
        QCOMPARE(gtPanCard[1].PcdCardGum, Currency(12000));
        QCOMPARE(gtPanCard[1].PcdWrtDate, QStringLiteral("19990101")); // the stamp went back with the store
        // Takes away the cause of the failure so that the second attempt can succeed.
        exec(terminal, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanGodsT")));
        g_messages.clear();
        // The next card key stores the sale with the kept approvals and approves nothing again.
        frmCash again(nullptr, true);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QTest::keyClick(again.txtPayGum, Qt::Key_F3);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        // Still the one request from the first form, which proves the card was not charged twice.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(cardRows(shop, QStringLiteral("PanCard")),
                 (QStringList{QStringLiteral("0 8000 0 TID0 941012******1234 today"), QStringLiteral("1 12000 0 TID1 941012******1234 today")}));
        QVERIFY(!gtCardKept.held);
    }
    // A credit chit paid now on the multi-merchant screen: the new header and its goods lines are marked, and
    // a chit already sent (state 2) is marked as sent again.
    void keptCreditChitMarked_data()
    {
        // The expected lists are read column by column, not row by row: two goods lines give both
        // PcgSss2 values first and then both PcgJunsong values.
        QTest::addColumn<int>("keptJunsong");
        QTest::addColumn<QList<int>>("header"); // PctSss2, PctJunsong
        QTest::addColumn<QList<int>>("lines");  // PcgSss2 of each line, then PcgJunsong of each
        // A kept chit with state 2 must end as 10 in the header and on both lines; one with state
        // 0 ends as 1.
        QTest::newRow("kept chit sent") << 2 << QList<int>{1, 10} << QList<int>{1, 1, 10, 10};
        QTest::newRow("kept chit not sent") << 0 << QList<int>{1, 1} << QList<int>{1, 1, 1, 1};
    }
    void keptCreditChitMarked()
    {
        QFETCH(int, keptJunsong);
        QFETCH(QList<int>, header);
        QFETCH(QList<int>, lines);
        gcLogPsnKey = Currency(7);
        // Starts from the current chit so the other columns hold usable values, then changes the
        // number, the credit amount and the sent state.
        PanChitRow kept = gtPanChit;
        kept.PctChtNo = 500;
        kept.PctOiSang = Currency(20000);
        kept.PctJunsong = qint16(keptJunsong);
        QVERIFY(vktest::restoreRows(shop, kept.insertSql(tbl(QStringLiteral("PanChit")))));
        QVERIFY(vktest::restoreRows(terminal, kept.insertSql(tbl(QStringLiteral("PanChitT")))));
        QVERIFY(vktest::restoreRows(shop, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGods")), 500)));
        // These two globals tell the form to store under number 500 instead of taking a new one.
        // They are set back to 0 after the form is gone.
        giReuseChtNo = 1;
        glReuseChtNo = 500;
        {
            frmCash f(nullptr, true);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QTest::keyClicks(f.txtPayGum, QStringLiteral("20000"));
            QTest::mouseClick(f.cmdSave, Qt::LeftButton);
            QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        giReuseChtNo = 0;
        glReuseChtNo = 0;
        // A single value of 500 shows that the new chit took the place of the kept one and was not
        // added beside it.
        QCOMPARE(ints(shop, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChit"))), QList<int>{500});
        QCOMPARE(ints(shop, QStringLiteral("Select PctSss2 From ") + tbl(QStringLiteral("PanChit")))
                     + ints(shop, QStringLiteral("Select PctJunsong From ") + tbl(QStringLiteral("PanChit"))),
                 header);
        const QString order = QStringLiteral(" From ") + tbl(QStringLiteral("PanGods")) + QStringLiteral(" Order By PcgSeqNo");
        QCOMPARE(ints(shop, QStringLiteral("Select PcgSss2") + order) + ints(shop, QStringLiteral("Select PcgJunsong") + order),
                 lines);
    }

    // With the Smartro pad the image kept under the approval's counter takes the chit's number.
    void smartroImageRenamedToTheChit()
    {
        giSetVan = 5;
        giSetSignPad = 1;
        // The counter stands one past the approval whose image is waiting: with 35 here, the image
        // lies under 34.
        gcSetCdCount = Currency(35);
        const QString today = gfPosClock().toString(QStringLiteral("yyMMdd"));
        const QString image = SignImageKept(today, 34);
        QVERIFY(QDir().mkpath(QFileInfo(image).absolutePath()));
        {
            // The inner scope closes the file before the form runs, so the bytes are written and
            // nothing holds it open during the rename.
            QFile f(image);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("BM");
        }
        frmCash f(nullptr, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClicks(f.txtPayGum, QStringLiteral("10000"));
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const QList<int> chit = ints(shop, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChit")));
        QCOMPARE(chit.size(), 1);
        QVERIFY(!QFile::exists(image));
        QVERIFY(QFile::exists(SignImageKept(today, chit[0])));
        QVERIFY(QFileInfo(SignImageKept(today, chit[0])).fileName().endsWith(QStringLiteral(".Bmp")));
        // The renamed image lies outside the databases, so it is deleted here and cannot be found
        // by a later run.
        QFile::remove(SignImageKept(today, chit[0]));
    }
    // The change-as-points switch: F9 after F10 keeps the deducted points as a points payment.
    void changePointKeys_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("coinSel");
        QTest::addColumn<QString>("custJum");
        // After both keys the points box holds 45, the last two digits of 12345, and the switch is
        // on.
        QTest::newRow("F10 then F9 keeps the points") << qint64(12345) << QStringList{"F10", "F9"} << 1 << "45";
        // A return starts with the shop's setting as a sale does (the points box not looked at).
        QTest::newRow("return keeps the setting") << qint64(-12345) << QStringList{} << 1 << QString();
        QTest::newRow("return, F9 turns it off") << qint64(-12345) << QStringList{"F9"} << 0 << QString();
    }
    void changePointKeys()
    {
        QFETCH(qint64, total);
        QFETCH(QStringList, keys);
        QFETCH(int, coinSel);
        QFETCH(QString, custJum);
        // Both settings must be in place before the form is built, since the expected starting
        // state of the switch comes from them.
        setRegInt(QStringLiteral("PosBnsMoneyPoint"), 1);
        setRegInt(QStringLiteral("PosBnsMoneyPointSel"), 1);
        giSetKey = 0;
        gtCstCode.CcdKey = Currency(501);
        gtCstCode.CcdJumsu = Currency(100);
        // Clears the goods lines that init handed over, so the new total does not stand beside
        // lines of the 20,000 sale.
        ClearPanGods();
        settlefx::handOverSale(Currency(total), {});
        frmCash f(nullptr, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Any key name other than "F9" is sent as F10, so a new data row with another key needs a
        // change here.
        for (const QString &k : keys) QTest::keyClick(f.txtPayGum, k == QLatin1String("F9") ? Qt::Key_F9 : Qt::Key_F10);
        QCOMPARE(f.eng.iCoinPointSel, qint16(coinSel));
        QCOMPARE(f.lblCoinPoint->isVisible(), coinSel == 1);
        // A null string means the box is not checked, while an empty but non-null one would demand
        // an empty box.
        if (!custJum.isNull()) QCOMPARE(f.txtCustJum->text(), custJum);
        QVERIFY(!f.txtDisCoinPoint->isVisible());
    }
};

QTEST_MAIN(TestFrmMultiCash)
#include "tst_frm_multi_cash_db.moc"
