// The save of a settled sale on a shop and a terminal database: checks, storing, points, finishing.
#include <QtTest>

#include "settlement_fixture.h"
#include "records/rows/books_door.h"
#include "records/card_cmit.h"
#include "settlement/cash_settlement.h"
#include "settlement/manual_slip.h"
#include "settlement/settlement_state.h"
#include "records/rows/sale_rows.h"

using namespace salefx;

namespace {
QStringList g_sent;
}

class TestCashSave : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

    QString tbl(const QString &base) const { return base + sfx(); }
    int rows(const DbConn &c, const QString &base) const { return count(c, QStringLiteral("Select Count(*) From ") + tbl(base)); }
    QVariantList headerRow(const DbConn &c, const QString &table, const QStringList &cols)
    {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select %1 From %2").arg(cols.join(u','), tbl(table))));
        QVariantList out;
        if (!rs->eof())
            for (const QString &col : cols) out << gsVal(rs->field(col));
        CloseRs(rs);
        return out;
    }
    void expectNothingStored()
    {
        for (const QString &t : saleTableNames()) {
            QCOMPARE(rows(shop, t), 0);
            QCOMPARE(rows(terminal, t + QStringLiteral("T")), 0);
        }
    }

    // A sale of the work date as the sales screen hands it over: three lines, total `total`.
    // The sale as the sales screen hands it over, with the customer on the screen.
    static void handOver(Currency total)
    {
        settlefx::handOverSale(total, {Currency(1000), Currency(2000)});
        gtPanChit.PctCstKey = gtCstCode.CcdKey;
    }

    void addCustomer(int key, int degree, int kemra, int jumsu, int counter)
    {
        // His points and purchases are the books': laid as a restore of data lays them.
        QVERIFY(vktest::restoreRows(shop, SqlStatement(QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdDegree, CcdTcnt, CcdCnt, "
                                                                      "CcdTkemra, CcdKemra, CcdTjumsu, CcdJumsu, CcdSss2) Values (?,?,?,?,?,?,?,?,?,?,?)"),
                                                       {key, key, QStringLiteral("손님"), degree, 4, 4, kemra, kemra, jumsu, jumsu, counter})));
        gtCstCode.CcdKey = Currency(key);
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        if (!shop) return;  // skipped: no PostgreSQL server
        // The tables the receipt reads beside the sale.
        for (const char *t : {"TrsCode", "ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init()
    {
        resetAll();
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        giSetJulsa = 5;
        giCstIrt = 0;
        gcPointOutGum = Currency();
        gcPointGdsJumsu = Currency();
        gcTrsKey = Currency();
        giPanPayOk = 0;
        gtCardKept.clear();
        ClearCardCmit();
        giCmitOk = 0;
        gtSettleSvc = SettlementServices{};
        // The receipt file is written and found as in the program.
        gtSettleSvc.Print_File = [](const QString &date, qint32 no, qint16 kind, qint16 reload) {
            Print_File(date, no, kind, reload, ReceiptContext::current());
        };
        gtSettleSvc.ReceiptFilePath = [](const QString &date, qint32 no) { return gsReceiptFilePath(date, no, giOnLine); };
        // No receipt printer here: what would reach the port is recorded instead.
        g_sent.clear();
        gtSettleSvc.Print_FileSend = [](const QString &path, qint16) { g_sent << QFileInfo(path).fileName(); };
        gtSettleSvc.Print_Kemra = [](const QString &, qint32 no, qint16, qint16) { g_sent << QStringLiteral("direct %1").arg(no); };
        giPointUpSelt = {};
        gtFailedStoreSale.reset();
    }

    // The whole sale reaches both databases with the header the screen's figures make: received, change,
    // cash (the writer adds the vouchers to the cash part), and one payment-list row and the lines.
    void storesThePaidSale_data()
    {
        QTest::addColumn<Currency>("total");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("ownVoucher");
        QTest::addColumn<QString>("otherVoucher");
        QTest::addColumn<Currency>("received");
        QTest::addColumn<Currency>("change");
        QTest::addColumn<Currency>("storedCash");
        QTest::newRow("nothing typed: whole total to cash") << Currency(15000) << "" << "" << "" << Currency(15000) << Currency(0) << Currency(15000);
        QTest::newRow("cash with change") << Currency(15000) << "20,000" << "" << "" << Currency(20000) << Currency(5000) << Currency(20000);
        QTest::newRow("vouchers plus cash") << Currency(15000) << "10,000" << "3,000" << "5,000" << Currency(18000) << Currency(3000) << Currency(18000);
        // The payable total shown is 12,340: paying exactly that is enough, and the change is 0.
        QTest::newRow("paid the rounded total") << Currency(12344) << "12,340" << "" << "" << Currency(12340) << Currency(0) << Currency(12340);
        QTest::newRow("change from the rounded total") << Currency(12346) << "13,000" << "" << "" << Currency(13000) << Currency(650) << Currency(13000);
    }
    void storesThePaidSale()
    {
        QFETCH(Currency, total);
        QFETCH(QString, cash);
        QFETCH(QString, ownVoucher);
        QFETCH(QString, otherVoucher);
        QFETCH(Currency, received);
        QFETCH(Currency, change);
        QFETCH(Currency, storedCash);
        handOver(total);
        QStringList printed;
        gtSettleSvc.Print_File = [&](const QString &date, qint32 no, qint16 kind, qint16) {
            printed << QStringLiteral("%1/%2/%3").arg(date).arg(no).arg(kind);
        };
        CashSettlement s;
        s.load();
        s.v.txtPayGum = cash;
        s.v.txtJaSangPum = ownVoucher;
        s.v.txtTaSangPum = otherVoucher;
        s.GumCalcRtn();
        QCOMPARE(s.cmdSave_Click(), SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(giPanPayOk, qint16(1));
        QCOMPARE(printed, QStringList{QStringLiteral("20210115/1/0")});
        QCOMPARE(gtPanChit.PctHab, Currency()); // records cleared

        const QStringList cols = {QStringLiteral("PctChtNo"), QStringLiteral("PctHab"), QStringLiteral("PctRGum"),
                                  QStringLiteral("PctCGum"), QStringLiteral("PctMoney"), QStringLiteral("PctCard"),
                                  QStringLiteral("PctCdGubun"), QStringLiteral("PctChk")};
        const QVariantList expected = {QStringLiteral("1"), gsCyText(total, 0), gsCyText(received, 0), gsCyText(change, 0),
                                       gsCyText(storedCash, 0), QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("0")};
        auto normalise = [](QVariantList l) {
            for (QVariant &x : l) x = gsCyText(gcVal(x), 0).isEmpty() || x.toString() == QStringLiteral("00") ? x : QVariant(gsCyText(gcVal(x), 0));
            return l;
        };
        QCOMPARE(normalise(headerRow(shop, QStringLiteral("PanChit"), cols)), normalise(expected));
        QCOMPARE(normalise(headerRow(terminal, QStringLiteral("PanChitT"), cols)), normalise(expected));
        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(rows(conn, QStringLiteral("PanList") + t), 1);
            QCOMPARE(ints(conn, QStringLiteral("Select PcgMoneygum From %1 Order By PcgSeqNo").arg(tbl(QStringLiteral("PanGods") + t))),
                     (QList<int>{1000, 2000, int((total - Currency(3000)).wholeTrunc())}));
            QCOMPARE(ints(conn, QStringLiteral("Select PclJaSangPum From %1").arg(tbl(QStringLiteral("PanList") + t))),
                     QList<int>{int(CashSettlement::amountOf(ownVoucher).wholeTrunc())});
        }
        // The settlement's log row, and the sale recorded as the last finished one.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PosLogs2101 Where PlgNo=1 And PlgSel=9 And PlgText1=?"),
                       {gsCyText(total, 0) + QLatin1Char(',') + gsCyText(received, 0)}), 1);
        QCOMPARE(GetPosSetting(QStringLiteral("goSetBFChtNo")), QStringLiteral("1"));
    }

    // Refusals keep the screen open and store nothing.
    void refusesAndStoresNothing_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("credit over the partner's limit") << "" << "100,001" << "미수한도 초과로 저장불가 (100,001/100,000) ..... !" << "";
        QTest::newRow("received short of the total") << "9,000" << "" << "* 받은금액이 판매금액보다 작습니다 !" << "txtPayGum";
    }
    void refusesAndStoresNothing()
    {
        QFETCH(QString, cash);
        QFETCH(QString, credit);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        setRegInt(QStringLiteral("TrsMisuLimit"), 1);
        exec(shop, QStringLiteral("Insert into TrsCode (TcdKey, TcdNo, TcdName, TcdSss5, TcdKemra) Values (?,?,?,?,?)"),
             {55, 55, QStringLiteral("거래처"), 1, 100000});
        gcTrsKey = Currency(55);
        handOver(Currency(100001));
        CashSettlement s;
        s.load();
        QVERIFY(s.trsMisuShown);
        s.v.txtPayGum = cash;
        s.v.txtOisang = credit;
        s.GumCalcRtn();
        QCOMPARE(s.cmdSave_Click(), SaveOutcome::Refused);
        QCOMPARE(g_messages, QStringList{message});
        QCOMPARE(s.focusBox, focus);
        QCOMPARE(giPanPayOk, qint16(0));
        QCOMPARE(gtPanChit.PctHab, Currency(100001));
        expectNothingStored();
        // Within the limit the same sale is stored.
        g_messages.clear();
        s.v.txtOisang = QStringLiteral("100,000");
        s.v.txtPayGum = QStringLiteral("10");
        s.GumCalcRtn();
        QCOMPARE(s.cmdSave_Click(), SaveOutcome::Stored);
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
    }

    // Change of 100,000 or more (a barcode read into the cash box) is paid out only when the cashier says the cash
    // is right; the same figures are asked once, by the check before a card or receipt host and the save alike.
    // No leaves the cash box to mend and stores nothing.
    void largeChangeConfirmedOnce_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes: stored") << int(vbYes);
        QTest::newRow("no: refused at the check and at the save") << int(vbNo);
    }
    void largeChangeConfirmedOnce()
    {
        QFETCH(int, answer);
        QStringList asked;
        setMsgBoxHook([&](const QString &prompt, int, const QString &title) {
            g_messages << prompt;
            if (title != QStringLiteral("거스름돈확인")) return vbOK;
            asked << prompt;
            return answer;
        });
        const auto hookBack = qScopeGuard([] {
            setMsgBoxHook([](const QString &prompt, int, const QString &) {
                g_messages << prompt;
                return vbOK;
            });
        });
        handOver(Currency(15000));
        CashSettlement s;
        s.load();
        s.v.txtPayGum = QStringLiteral("120,000");
        s.GumCalcRtn();
        const bool yes = answer == vbYes;
        QVERIFY2(s.wouldStore() == yes, qPrintable(g_messages.join(u'|') + u' ' + s.focusBox));
        QCOMPARE(s.cmdSave_Click(), yes ? SaveOutcome::Stored : SaveOutcome::Refused);
        QCOMPARE(asked.size(), yes ? 1 : 2);
        for (const QString &a : asked) QVERIFY2(a.contains(QStringLiteral("거스름돈 105,000원")), qPrintable(a));
        QCOMPARE(g_messages.size(), asked.size());
        if (yes) {
            QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
            QCOMPARE(gcVal(headerRow(shop, QStringLiteral("PanChit"), {QStringLiteral("PctCGum")}).value(0)), Currency(105000));
        } else {
            QCOMPARE(s.focusBox, QStringLiteral("txtPayGum"));
            expectNothingStored();
        }
    }

    // A total beyond what the payment boxes hold is refused whichever kind pays it, the card after its
    // approval too: the range message, nothing stored.
    void totalNoBoxTakesRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("card");
        QTest::newRow("cash") << 2 << false;
        QTest::newRow("internal use") << 4 << false;
        QTest::newRow("credit") << 5 << false;
        QTest::newRow("own voucher") << 6 << false;
        QTest::newRow("other voucher") << 7 << false;
        QTest::newRow("card approved") << 3 << true;
    }
    void totalNoBoxTakesRefused()
    {
        QFETCH(int, kind);
        QFETCH(bool, card);
        const Currency total(qint64(999'899'990'000));
        handOver(total);
        CashSettlement s;
        s.load();
        s.chosenKind = qint16(kind);
        if (card) {
            gtCardCmit.gsCmitNo = QStringLiteral("12345678");
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            gtCardCmit.gcCmitGum = total;
            s.cCardGum = total;
        }
        QCOMPARE(card ? s.PanSaveRtn(s.cCardGum) : s.cmdSave_Click(), SaveOutcome::Refused);
        QCOMPARE(g_messages, QStringList{QStringLiteral("입력된 숫자가 범위를 넘었습니다.")});
        QCOMPARE(giPanPayOk, qint16(0));
        QCOMPARE(s.iSaveBusy, qint16(0));
        expectNothingStored();
        // The largest total a box holds (its units digit rounded already) is stored.
        g_messages.clear();
        handOver(Currency(qint64(9'999'999'990)));
        CashSettlement fits;
        fits.load();
        QCOMPARE(fits.cmdSave_Click(), SaveOutcome::Stored);
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
    }

    // A manual card slip: the card-company code and the name of the network's table, the instalment, and
    // the card number only masked.
    void manualCardSlipStoresItsCard()
    {
        handOver(Currency(30000));
        CashSettlement s;
        s.load();
        gtCardCmit.gcCmitGum = Currency(30000);
        ManualSlipEntry e{QStringLiteral("9410123456781234"), QStringLiteral("3"), QStringLiteral("30,000"),
                          QStringLiteral("12345678"), QStringLiteral("20210115")};
        QCOMPARE(ConfirmManualSlip(e, QStringLiteral("01="), 2), SlipResult::Confirmed);
        QCOMPARE(giCmitOk, qint16(1));
        s.cCardGum = gtCardCmit.gcCmitGum;
        s.v.txtCard = gsCyText(s.cCardGum, 0);
        s.GumCalcRtn();
        QCOMPARE(s.PanSaveRtn(s.cCardGum), SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        // A card sale prints its receipt file even with the receipt switch off.
        QCOMPARE(g_sent, QStringList{QStringLiteral("11.txt")});
        const QStringList cols = {QStringLiteral("PctCard"), QStringLiteral("PctCdComNo"), QStringLiteral("PctCdComName"),
                                  QStringLiteral("PctCardNo"), QStringLiteral("PctCdGubun"), QStringLiteral("PctCmitNo")};
        const QVariantList expected = {QStringLiteral("30000"), QStringLiteral("0100"), QStringLiteral("비씨카드"),
                                       QStringLiteral("941012******1234"), QStringLiteral("03"), QStringLiteral("12345678")};
        for (const auto &[conn, t] : {std::pair{shop, QStringLiteral("PanChit")}, std::pair{terminal, QStringLiteral("PanChitT")}}) {
            QVariantList got = headerRow(conn, t, cols);
            got[0] = gsCyText(gcVal(got[0]), 0);
            QCOMPARE(got, expected);
        }
        // Every line's card part carries the whole amount.
        QCOMPARE(ints(shop, QStringLiteral("Select PcgCardgum From %1 Order By PcgSeqNo").arg(tbl(QStringLiteral("PanGods")))),
                 (QList<int>{1000, 2000, 27000}));
        // The full card number is nowhere in the stored rows or the log.
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From %1 Where PctCardNo Like ?").arg(tbl(QStringLiteral("PanChit"))),
                       {QStringLiteral("%3456781234%")}), 0);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PosLogs2101 Where PlgText1 Like ?"), {QStringLiteral("%94101234%")}), 0);
    }

    // A customer's visit, amount and points change by the sale's points with the grade's bonus; the day
    // counter of the fixed bonus counts the sale.
    void customerPointsAndCounts_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("fixedBonus");
        QTest::addColumn<int>("newCounter");
        // 12,345 won at 1,000 a point, mode 0: 13; grade 2 adds 10 % (2) and 50 a sale, twice a day.
        QTest::newRow("first sale of the day") << 0 << 65 << 50 << 11501;
        QTest::newRow("counter of yesterday") << 11409 << 65 << 50 << 11501;
        QTest::newRow("limit reached") << 11502 << 15 << 0 << 11503;
    }
    void customerPointsAndCounts()
    {
        QFETCH(int, counter);
        QFETCH(int, points);
        QFETCH(int, fixedBonus);
        QFETCH(int, newCounter);
        setRegInt(QStringLiteral("PosCstJumsu"), 1000);
        setRegInt(QStringLiteral("PosCstPointUpSelt02"), 1);
        setRegInt(QStringLiteral("PosCstPointUpMulti02"), 10);
        setRegInt(QStringLiteral("PosCstPointUpAdd02"), 50);
        setRegInt(QStringLiteral("PosCstPointUpCnt02"), 2);
        addCustomer(900, 2, 100000, 300, counter);
        handOver(Currency(12345));
        CashSettlement s;
        s.load();
        s.GumCalcRtn();
        const SaveOutcome saved = s.cmdSave_Click();
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(saved, SaveOutcome::Stored);
        // the total shown and stored as received is 12,340; the points earn on the sale total
        QCOMPARE(ints(shop, QStringLiteral("Select CcdCnt From CstCode Where CcdKey=900")), QList<int>{5});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdTcnt From CstCode Where CcdKey=900")), QList<int>{5});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdKemra From CstCode Where CcdKey=900")), QList<int>{112345});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=900")), QList<int>{300 + points});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdSss2 From CstCode Where CcdKey=900")), QList<int>{newCounter});
        const QString list = tbl(QStringLiteral("PanList"));
        QCOMPARE(ints(shop, QStringLiteral("Select PclGum01 From ") + list), QList<int>{12345});
        QCOMPARE(ints(shop, QStringLiteral("Select PclGum02 From ") + list), QList<int>{points});
        QCOMPARE(ints(shop, QStringLiteral("Select PclGum04 From ") + list), QList<int>{300 + points});
        QCOMPARE(ints(shop, QStringLiteral("Select PclGum08 From ") + list), QList<int>{2});
        QCOMPARE(ints(shop, QStringLiteral("Select PclGum10 From ") + list), QList<int>{fixedBonus});
    }

    // A sale without a customer keeps the points it would have earned in the header.
    void saleWithoutCustomerKeepsItsPoints()
    {
        setRegInt(QStringLiteral("PosCstJumsu"), 1000);
        handOver(Currency(12345));
        CashSettlement s;
        s.load();
        QCOMPARE(s.cmdSave_Click(), SaveOutcome::Stored);
        QCOMPARE(ints(shop, QStringLiteral("Select PctChk From ") + tbl(QStringLiteral("PanChit"))), QList<int>{13});
    }

    // A customer row the image cannot hold (a grade beyond its range) refuses the save with the store's
    // error text before anything is stored; the sale stays on the screen.
    void rowImageErrorBeforeStoreRefuses()
    {
        addCustomer(900, 70000, 100000, 300, 0);
        handOver(Currency(12345));
        CashSettlement s;
        s.load();
        QCOMPARE(s.cmdSave_Click(), SaveOutcome::Refused);
        QCOMPARE(g_messages.size(), 1);
        QVERIFY2(g_messages[0].startsWith(QStringLiteral("판매를 저장하지 못했습니다. ")), qPrintable(g_messages[0]));
        QVERIFY2(!g_messages[0].contains(QStringLiteral("CcdDegree")), qPrintable(g_messages[0]));
        QCOMPARE(s.iSaveBusy, qint16(0));
        QCOMPARE(giPanPayOk, qint16(0));
        QCOMPARE(gtPanChit.PctHab, Currency(12345));
        expectNothingStored();
    }

    // A store that fails on the terminal database after the shop took the sale leaves nothing on either
    // database (the customer and the bonus counter included), the sale in its records, and a card
    // approval kept for the next try.
    void failedStoreLeavesNothing()
    {
        setRegInt(QStringLiteral("PosCstJumsu"), 1000);
        setRegInt(QStringLiteral("PosCstPointUpSelt02"), 1);
        setRegInt(QStringLiteral("PosCstPointUpAdd02"), 50);
        setRegInt(QStringLiteral("PosCstPointUpCnt02"), 2);
        addCustomer(900, 2, 100000, 300, 0);
        // The terminal already holds a chit under the number the sale will take.
        handOver(Currency(20000));
        // A stray line on the terminal under the number its copy will take.
        QVERIFY(vktest::restoreRows(terminal, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGodsT")), 1)));
        gtCardCmit.gsCmitNo = QStringLiteral("12345678");
        gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
        gtCardCmit.gcCmitGum = Currency(20000);
        CashSettlement s;
        s.cCardGum = Currency(20000);
        s.v.txtCard = QStringLiteral("20000");
        s.GumCalcRtn();
        const PanChitRow before = gtPanChit;
        QCOMPARE(s.PanSaveRtn(s.cCardGum), SaveOutcome::Failed);
        QVERIFY(!g_messages.isEmpty());
        QCOMPARE(giPanPayOk, qint16(0));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
        QCOMPARE(rows(shop, QStringLiteral("PanList")), 0);
        QCOMPARE(rows(shop, QStringLiteral("PanGods")), 0);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 0);
        QCOMPARE(rows(terminal, QStringLiteral("PanGodsT")), 1);
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=900")), QList<int>{300});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdCnt From CstCode Where CcdKey=900")), QList<int>{4});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdSss2 From CstCode Where CcdKey=900")), QList<int>{0});
        QCOMPARE(gtPanChit.PctHab, before.PctHab);
        QCOMPARE(gtPanGods[3].PcgGum, Currency(17000));
        // The approval is kept: the next settlement of the sale starts with it and stores it.
        QVERIFY(gtCardKept.held);
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("12345678"));
        exec(terminal, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanGodsT")));
        g_messages.clear();
        CashSettlement again;
        again.load();
        QCOMPARE(again.cCardGum, Currency(20000));
        QCOMPARE(again.cmdSave_Click(), SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(ints(shop, QStringLiteral("Select PctCard From ") + tbl(QStringLiteral("PanChit"))), QList<int>{20000});
        QVERIFY(!gtCardKept.held);
    }

    // The terminal commit refused after the shop commit: the shop holds the sale, so it is stored. The
    // terminal copy is tried once more; failing that the cashier is told which copy failed, and the sale is
    // finished all the same (receipt, records cleared, sales screen reset).
    void terminalCommitRefusedAfterShopCommit_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::newRow("terminal copy refused again") << 1000;
        QTest::newRow("terminal copy written on the second try") << 1;
    }
    void terminalCommitRefusedAfterShopCommit()
    {
        QFETCH(int, refusals);
        if (refusals == 1 && !vktest::isPg()) QSKIP("SQLite keeps no count of refusals across a rolled-back transaction");
        failTerminalCommits(refusals);
        const auto lift = qScopeGuard([] { failTerminalCommits(0); });
        handOver(Currency(15000));
        QStringList printed;
        gtSettleSvc.Print_File = [&](const QString &date, qint32 no, qint16 kind, qint16) {
            printed << QStringLiteral("%1/%2/%3").arg(date).arg(no).arg(kind);
        };
        bool reset = false;
        gtSettleSvc.ResetSalesScreen = [&](Currency) { reset = true; };
        CashSettlement s;
        s.load();
        s.v.txtPayGum = QStringLiteral("20,000");
        s.GumCalcRtn();
        QCOMPARE(s.cmdSave_Click(), SaveOutcome::Stored);
        if (refusals == 1) {
            QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
            QCOMPARE(ints(terminal, QStringLiteral("Select last_value From VkRefusals")), QList<int>{2});
        } else {
            QCOMPARE(g_messages.size(), 1);
            QVERIFY2(g_messages.first().startsWith(QStringLiteral("단말기(POS) DB에 판매를 기록하지 못했습니다. ")), qPrintable(g_messages.first()));
            QVERIFY2(g_messages.first().endsWith(QStringLiteral(" 판매는 매장 DB에 저장되었습니다.")), qPrintable(g_messages.first()));
        }
        QCOMPARE(giPanPayOk, qint16(1));
        QCOMPARE(printed, QStringList{QStringLiteral("20210115/1/0")});
        QVERIFY(reset);
        QCOMPARE(gtPanChit.PctHab, Currency());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(shop, QStringLiteral("PanGods")), 3);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), refusals == 1 ? 1 : 0);
        QCOMPARE(rows(terminal, QStringLiteral("PanGodsT")), refusals == 1 ? 3 : 0);
        QCOMPARE(ints(shop, QStringLiteral("Select PctRGum From ") + tbl(QStringLiteral("PanChit"))), QList<int>{20000});
    }

    // A save cut short after the shop commit (here the pole display fails while the sale is finished)
    // leaves the sale with the sales screen; settling the same sale again stores no second shop sale,
    // writes the terminal copy still missing and finishes the sale.
    void sameSaleSavedAgainAfterShopCommit()
    {
        setRegInt(QStringLiteral("PosCstJumsu"), 1000);
        addCustomer(900, 2, 100000, 300, 0);
        failTerminalCommits(1000);
        const auto lift = qScopeGuard([] { failTerminalCommits(0); });
        handOver(Currency(15000));
        gtSettleSvc.DisplayChange = [](const QString &, const QString &, const QString &) {
            throw std::runtime_error("pole display gone");
        };
        {
            CashSettlement s;
            s.load();
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.cmdSave_Click());
        }
        QCOMPARE(g_messages.size(), 1);
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 0);
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=900")), QList<int>{315});

        failTerminalCommits(0);
        g_messages.clear();
        gtSettleSvc.DisplayChange = nullptr;
        QStringList printed;
        gtSettleSvc.Print_File = [&](const QString &date, qint32 no, qint16 kind, qint16) {
            printed << QStringLiteral("%1/%2/%3").arg(date).arg(no).arg(kind);
        };
        // The sales screen hands the same sale over again.
        ClearPanChit();
        ClearPanGods();
        ClearPanList();
        gtCstCode.CcdKey = Currency(900);
        handOver(Currency(15000));
        CashSettlement again;
        again.load();
        QCOMPARE(again.cmdSave_Click(), SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(printed, QStringList{QStringLiteral("20210115/1/0")});
        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(rows(conn, QStringLiteral("PanChit") + t), 1);
            QCOMPARE(rows(conn, QStringLiteral("PanGods") + t), 3);
        }
        // The customer earned the sale's points once.
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=900")), QList<int>{315});
        QCOMPARE(giPanPayOk, qint16(1));

        // A further sale of the same goods is a sale of its own.
        gtCstCode.CcdKey = Currency(900);
        handOver(Currency(15000));
        CashSettlement third;
        third.load();
        QCOMPARE(third.cmdSave_Click(), SaveOutcome::Stored);
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 2);
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=900")), QList<int>{330});
    }

    // A stored credit chit paid now is replaced under its own number on both databases; a kept chit that is
    // gone ends the store with nothing changed.
    void creditChitPaidUnderItsNumber_data()
    {
        QTest::addColumn<int>("reuseNo");
        QTest::addColumn<bool>("stored");
        QTest::newRow("kept chit found") << 500 << true;
        QTest::newRow("kept chit gone") << 501 << false;
    }
    void creditChitPaidUnderItsNumber()
    {
        QFETCH(int, reuseNo);
        QFETCH(bool, stored);
        gcLogPsnKey = Currency(7);
        handOver(Currency(10000));
        // The credit version as stored earlier: on account, sent state 2.
        PanChitRow kept = gtPanChit;
        kept.PctChtNo = 500;
        kept.PctOiSang = Currency(10000);
        kept.PctJunsong = 2;
        QVERIFY(vktest::restoreRows(shop, kept.insertSql(tbl(QStringLiteral("PanChit")))));
        QVERIFY(vktest::restoreRows(terminal, kept.insertSql(tbl(QStringLiteral("PanChitT")))));
        QVERIFY(vktest::restoreRows(shop, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGods")), 500)));
        QVERIFY(vktest::restoreRows(terminal, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGodsT")), 500)));
        giReuseChtNo = 1;
        glReuseChtNo = reuseNo;
        CashSettlement s;
        s.load();
        QCOMPARE(s.v.txtNo, QString::number(reuseNo));
        s.v.txtPayGum = QStringLiteral("10,000");
        s.GumCalcRtn();
        QCOMPARE(s.cmdSave_Click(), stored ? SaveOutcome::Stored : SaveOutcome::Failed);
        if (stored) {
            QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
            QCOMPARE(ints(shop, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChit"))), QList<int>{500});
            QCOMPARE(ints(shop, QStringLiteral("Select PctOiSang From ") + tbl(QStringLiteral("PanChit"))), QList<int>{0});
            QCOMPARE(ints(shop, QStringLiteral("Select PctJunsong From ") + tbl(QStringLiteral("PanChit"))), QList<int>{10});
            QCOMPARE(rows(shop, QStringLiteral("PanGods")), 3);
            QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
            QCOMPARE(rows(terminal, QStringLiteral("PanGodsT")), 3);
            QCOMPARE(gtPanChitKept.PctOiSang, Currency(10000));
            QCOMPARE(giReuseChtNo, qint16(0));
        } else {
            QCOMPARE(g_messages, QStringList{QStringLiteral("외상전표를 찾을수없습니다.")});
            QCOMPARE(ints(shop, QStringLiteral("Select PctOiSang From ") + tbl(QStringLiteral("PanChit"))), QList<int>{10000});
            QCOMPARE(rows(shop, QStringLiteral("PanGods")), 1);
            QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
            QCOMPARE(gtPanChit.PctHab, Currency(10000));
        }
        giReuseChtNo = 0;
        glReuseChtNo = 0;
    }

    // The shop's sale table locked by another session while the sale is saved: the cashier is told in Korean that
    // the shop database is busy and that the sale stays once the lock wait is over (on a server, once the save has
    // been written again for as long as a dead session's locks may last); nothing is stored, and saving the sale
    // again once the lock is gone stores it once.
    void lockedShopTableTellsAndKeepsTheSale()
    {
        int no = 0;
        QString text;
        const DbWaits waits = gtDbWaits;
        const auto restore = qScopeGuard([waits] { gtDbWaits = waits; });
        gtDbWaits.lockMs = 1000;
        gtDbWaits.idleTransactionMs = 2000;
        DbConn other = DbConnection::openPrivate(vktest::testDbConnStr(), 10, &no, &text);
        QVERIFY2(other, qPrintable(text));
        // Another program's session, which does not have its idle transactions ended.
        if (vktest::isPg()) exec(other, QStringLiteral("Set idle_in_transaction_session_timeout = 0"));
        QVERIFY(other->beginTrans());
        if (vktest::isPg()) exec(other, QStringLiteral("Lock Table %1 In Exclusive Mode").arg(tbl(QStringLiteral("PanChit"))));
        else exec(other, QStringLiteral("Delete From %1 Where PctChtNo < 0").arg(tbl(QStringLiteral("PanChit"))));
        handOver(Currency(15000));
        QElapsedTimer waited;
        waited.start();
        {
            CashSettlement s;
            s.load();
            QCOMPARE(s.cmdSave_Click(), SaveOutcome::Failed);
        }
        // One lock wait (SQLite's ten-second busy wait), or the server's lock waits for the time a dead session's
        // locks may last, and the rest of the save, however slow the machine: the save gives up instead of holding
        // the counter.
        const qint64 lockWaitMs = vktest::isPg() ? gtDbWaits.heldUpMs() + gtDbWaits.lockMs : 10000;
        QVERIFY2(waited.elapsed() < lockWaitMs + 10000, qPrintable(QString::number(waited.elapsed())));
        if (vktest::isPg()) QVERIFY2(waited.elapsed() >= gtDbWaits.heldUpMs(), qPrintable(QString::number(waited.elapsed())));
        QVERIFY(!g_messages.isEmpty());
        const QString told = g_messages.last();
        QVERIFY2(told.startsWith(QStringLiteral("판매를 저장하지 못했습니다. 다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다."))
                     && told.contains(QStringLiteral("판매는 화면에 그대로 있으니")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("Insert"), Qt::CaseInsensitive) && !told.contains(QStringLiteral("locked")), qPrintable(told));
        QCOMPARE(giPanPayOk, qint16(0));
        QCOMPARE(gtPanChit.PctHab, Currency(15000));
        QVERIFY(other->rollbackTrans());
        other.reset();
        expectNothingStored();

        g_messages.clear();
        CashSettlement again;
        again.load();
        QCOMPARE(again.cmdSave_Click(), SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(shop, QStringLiteral("PanGods")), 3);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
    }

    // A store reported as failed that the shop took all the same (the answer to its commit lost with the
    // link, the commit landing late): saving the same sale again finds it in the shop, writes only its
    // terminal copy and finishes it; another sale is stored as a sale of its own.
    void failedStoreTheShopTookIsStoredOnce_data()
    {
        QTest::addColumn<int>("nextTotal");
        QTest::addColumn<int>("shopChits");
        QTest::newRow("the same sale again") << 15000 << 1;
        QTest::newRow("another sale") << 16000 << 2;
    }
    void failedStoreTheShopTookIsStoredOnce()
    {
        QFETCH(int, nextTotal);
        QFETCH(int, shopChits);
        handOver(Currency(15000));
        {
            // The shop refuses the commit.
            failShopCommits(1000);
            const auto lift = qScopeGuard([] { failShopCommits(0); });
            CashSettlement s;
            s.load();
            s.v.txtPayGum = QStringLiteral("20,000");
            s.GumCalcRtn();
            QCOMPARE(s.cmdSave_Click(), SaveOutcome::Failed);
        }
        expectNothingStored();
        // The shop holds the sale as that store would have left it there.
        QVERIFY(gtFailedStoreSale.has_value());
        gtFailedStoreSale->restore();
        QVERIFY(gAdoMain->beginTrans());
        {
            // Laid as rows copied in: through the books' door.
            const BooksCopy copy(BooksCopyKind::Restore, {gAdoMain});
            QCOMPARE(gsPanChitInsert(1, 0), QString());
        }
        QVERIFY(gAdoMain->commitTrans());
        const int chitNo = ints(shop, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChit"))).value(0);

        g_messages.clear();
        ClearPanChit();
        ClearPanGods();
        ClearPanList();
        handOver(Currency(nextTotal));
        CashSettlement again;
        again.load();
        again.v.txtPayGum = QStringLiteral("20,000");
        again.GumCalcRtn();
        QCOMPARE(again.cmdSave_Click(), SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), shopChits);
        QCOMPARE(rows(shop, QStringLiteral("PanGods")), 3 * shopChits);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanGodsT")), 3);
        QCOMPARE(ints(terminal, QStringLiteral("Select PctHab From ") + tbl(QStringLiteral("PanChitT"))), QList<int>{nextTotal});
        QCOMPARE(ints(terminal, QStringLiteral("Select PctRGum From ") + tbl(QStringLiteral("PanChitT"))), QList<int>{20000});
        if (shopChits == 1) QCOMPARE(ints(terminal, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChitT"))), QList<int>{chitNo});
        QVERIFY(!gtFailedStoreSale.has_value());
        QCOMPARE(giPanPayOk, qint16(1));
    }

    // Two sales of the same goods within one second: the second's store fails before the shop's commit, so the
    // shop holds nothing of it. Saving it again stores a sale of its own; the first sale is not taken for it.
    void failedBeforeCommitIsNotTheSaleBefore()
    {
        auto save = [](SaveOutcome expected) {
            CashSettlement s;
            s.load();
            s.v.txtPayGum = QStringLiteral("20,000");
            s.GumCalcRtn();
            QCOMPARE(s.cmdSave_Click(), expected);
        };
        handOver(Currency(15000));
        save(SaveOutcome::Stored);
        handOver(Currency(15000));
        // The shop's line table taken away: the store fails at the shop's first line.
        const QString lines = tbl(QStringLiteral("PanGods"));
        // Renamed away by another tool: the program's connections never reshape the books.
        QVERIFY(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1 Rename To %1x").arg(lines))));
        save(SaveOutcome::Failed);
        QVERIFY(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table %1x Rename To %1").arg(lines))));
        g_messages.clear();
        save(SaveOutcome::Stored);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(ints(conn, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChit") + t) + QStringLiteral(" Order By PctChtNo")),
                     (QList<int>{1, 2}));
            QCOMPARE(rows(conn, QStringLiteral("PanGods") + t), 6);
        }
    }

    // A log row that cannot be written after the commit does not stop the finishing.
    void logFailureDoesNotStopFinishing()
    {
        handOver(Currency(5000));
        // The PC clock's month has no log table and none can be made: an invalid month.
        gfPosClock = [] { return QDateTime(QDate(2021, 1, 15), QTime(14, 35, 10)); };
        exec(shop, QStringLiteral("Drop Table PosLogs2101"));
        exec(shop, QStringLiteral("Create Table PosLogs2101 (Other int)"));
        bool drawer = false;
        giSetDraw = 2;
        gtSettleSvc.OpenDrawer = [&] { drawer = true; };
        CashSettlement s;
        s.load();
        const SaveOutcome saved = s.cmdSave_Click();
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(saved, SaveOutcome::Stored);
        QVERIFY(drawer);
        QCOMPARE(giPanPayOk, qint16(1));
        QCOMPARE(GetPosSetting(QStringLiteral("goSetBFChtNo")), QStringLiteral("1"));
        exec(shop, QStringLiteral("Drop Table PosLogs2101"));
        giSetDraw = 0;
    }
};

QTEST_MAIN(TestCashSave)
#include "tst_cash_save_db.moc"
