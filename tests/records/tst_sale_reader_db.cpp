/*
 * Reads stored sales back from a database through LoadPanChit and the single-row movers, and
 * compares the global images they fill. storeDecemberSale() writes a sale into the December
 * tables, empties the images, moves the work date to January and points giOrgYear, giOrgMon,
 * giOrgDay and glOrgChtNo at the stored chit, which is how LoadPanChit learns what to fetch. The
 * movers are tested on rows inserted directly, because their cancel forms treat some fields
 * differently from the full load. The databases are opened once, and init() resets the data before
 * each test.
 */
#include <QtTest>

#include "records/card_cmit.h"
#include "records/sale_reader.h"
#include "sale_fixture.h"
#include "records/rows/sale_rows.h"

using namespace salefx;

class TestSaleReader : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

    // Wraps a fixed query in a statement without parameters and returns the open recordset; the
    // tests close it with CloseRs before reusing the variable.
    RsPtr open(const DbConn &c, const QString &sql)
    {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(sql));
        return rs;
    }

    // Stores the fixture's sale, with a card part and a customer, in the December tables and moves the work
    // date on to January; returns its chit number.
    int storeDecemberSale()
    {
        // The work date must be set before the sale is stored, since it selects the monthly tables
        // the rows go into.
        giWorkYear = 2020;
        giWorkMon = 12;
        giWorkDay = 31;
        fillSale();
        gtPanChit.PctDate = QStringLiteral("20201231");
        gtPanChit.PctCard = Currency(10000);
        gtPanChit.PctMoney = Currency(0);
        gtPanChit.PctCardNo = QStringLiteral("9410123456781234");
        gtPanChit.PctCardDate = QStringLiteral("2512");
        gtPanChit.PctCdGubun = QStringLiteral("03");
        gtPanChit.PctCmitNo = QStringLiteral("30012345");
        gtPanChit.PctCmitDate = QStringLiteral("20201231");
        gtPanChit.PctSss4 = Currency(300);
        // Key 41 is the customer that init() inserts, so the load can find its name and points.
        gtPanChit.PctCstKey = Currency(41);
        gtPanList.PclDate = gtPanChit.PctDate;
        gtPanList.PclGum02 = Currency(120);
        gtPanList.PclGum04 = Currency(900);
        gtPanList.PclGum05 = Currency(3000);
        for (int i : {1, 2, 4}) {
            gtPanGods[i].PcgDate = gtPanChit.PctDate;
            gtPanGods[i].PcgCardgum = Currency(100);
            gtPanGods[i].PcgTax = Currency(1);
        }
        // gsPanChitStore returns an empty text on success. The -1 makes the callers' check for a
        // number above zero fail.
        if (gsPanChitStore(0) != QString()) return -1;
        // The number is taken out before the header is cleared, as it exists only there.
        const int no = gtPanChit.PctChtNo;
        // With the images empty, whatever the tests find in them afterwards must have come from
        // the database.
        ClearPanChit();
        ClearPanGods();
        ClearPanList();
        giWorkYear = 2021;
        giWorkMon = 1;
        giWorkDay = 15;
        // These four values identify the sale to fetch, separately from the work date that will be
        // stamped on its cancellation.
        giOrgYear = 2020;
        giOrgMon = 12;
        giOrgDay = 31;
        glOrgChtNo = no;
        return no;
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init()
    {
        resetAll();
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        // The name is stored with trailing spaces so that the load has something to trim.
        exec(shop, QStringLiteral("Insert into TrsCode (TcdKey, TcdNo, TcdName) Values (?,?,?)"), {88000, 88000, QStringLiteral("일반거래처  ")});
        exec(shop, QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu) Values (?,?,?,?)"), {41, 41, QStringLiteral("홍길동"), 900});
    }

    // A stored sale of the previous month comes back from that month's tables as its cancelling sale:
    // dated with the work date, chit number 0, amounts negated, prices and keys as stored.
    void readsBackNegated()
    {
        QVERIFY(storeDecemberSale() > 0);
        // The approval fields checked below must be filled by LoadPanChit and not left over from
        // elsewhere.
        ClearCardCmit();
        LoadPanChit();

        const PanChitRow &h = gtPanChit;
        QCOMPARE(h.PctDate, QStringLiteral("20210115"));
        QCOMPARE(h.PctYear, 2021);
        QCOMPARE(h.PctMon, 1);
        QCOMPARE(h.PctDay, 15);
        QCOMPARE(h.PctChtNo, 0);
        QCOMPARE(h.PctHab, Currency(-15000));
        QCOMPARE(h.PctCard, Currency(-10000));
        // PctMoney was set to 0 before storing, so this figure is worked out and not simply
        // copied: it equals the total of 15,000 less the 10,000 on the card, negated.
        QCOMPARE(h.PctMoney, Currency(-5000));
        // The full load negates PctSss4, whereas MovePanChitCancel on its own leaves it positive.
        // PclGum05 differs in the same way, so the two paths are not interchangeable.
        QCOMPARE(h.PctSss4, Currency(-300));
        QCOMPARE(h.PctPosNo, 3);
        QCOMPARE(h.PctPsnKey, Currency(7));
        QCOMPARE(h.PctCdComName, QStringLiteral("O'Neil 카드"));
        // The card amount is also kept with its original sign, while the header and the approval
        // data carry it negated.
        QCOMPARE(gcCwtCardGum, Currency(10000));

        QCOMPARE(gtPanList.PclDate, QStringLiteral("20210115"));
        QCOMPARE(gtPanList.PclChtNo, 0);
        QCOMPARE(gtPanList.PclJaSangPum, Currency(-3000));
        QCOMPARE(gtPanList.PclGum02, Currency(-120));
        // PclGum04 keeps its sign although its neighbours PclGum02 and PclGum05 are turned.
        QCOMPARE(gtPanList.PclGum04, Currency(900));
        QCOMPARE(gtPanList.PclGum05, Currency(-3000));

        QCOMPARE(gtCardCmit.gcCmitGum, Currency(-10000));
        QCOMPARE(gtCardCmit.gsCmitNo, QStringLiteral("30012345"));
        QCOMPARE(gtCardCmit.gsCmitDate, QStringLiteral("20201231"));
        // The instalment count is the number read from the stored text "03".
        QCOMPARE(gtCardCmit.giCmitHalbu, 3);
        // The table holds only the masked number, so the cancellation cannot get the full one from
        // here.
        QCOMPARE(gtCardCmit.gsCmitCardNo, QStringLiteral("941012******1234"));

        // Three lines with quantities 2, 1, 5 as lines 1, 2, 3.
        QCOMPARE(gcTotSu, Currency(8));
        QList<Currency> qty, price, tax;
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(gtPanGods[i].PcgDate, QStringLiteral("20210115"));
            QCOMPARE(gtPanGods[i].PcgChtNo, 0);
            QCOMPARE(gtPanGods[i].PcgCardgum, Currency(-100));
            qty << gtPanGods[i].PcgSu;
            price << gtPanGods[i].PcgDanga;
            // The tax value keeps its sign in the full load, in contrast to MovePanGodsCancel,
            // which turns 1 into -1.
            tax << gtPanGods[i].PcgTax;
        }
        // Sorting keeps this check independent of line order, which linesInLineOrder() covers.
        std::sort(qty.begin(), qty.end());
        QCOMPARE(qty, (QList<Currency>{Currency(-5), Currency(-2), Currency(-1)}));
        QCOMPARE(price, (QList<Currency>{Currency(1000), Currency(1000), Currency(1000)}));
        QCOMPARE(tax, (QList<Currency>{Currency(1), Currency(1), Currency(1)}));
        QVERIFY(!gtPanGods[4].inUse());

        QCOMPARE(gcTrsKey, Currency(88000));
        QCOMPARE(gsTrsName, QStringLiteral("일반거래처"));
        QCOMPARE(gtCstCode.CcdName, QStringLiteral("홍길동"));
        QCOMPARE(gtCstCode.CcdJumsu, Currency(900));

        // Stored again, the cancelling sale takes a number of its own in the work month.
        QCOMPARE(gsPanChitStore(0), QString());
        QCOMPARE(gtPanChit.PctChtNo, 1);
        // Exactly one header with the negated total is expected in the table of the work month;
        // the original stays in December's.
        QCOMPARE(ints(shop, QStringLiteral("Select PctHab From PanChit") + sfx()), QList<int>{-15000});
    }

    // The lines come back in their line order, whatever order they were stored in.
    void linesInLineOrder()
    {
        const int no = storeDecemberSale();
        QVERIFY(no > 0);
        const QString table = QStringLiteral("PanGods") + gsMonTableSuffix(kPrevYymm);
        // The stored lines are removed but the header stays, so the load still finds the sale and
        // meets only the lines added below.
        exec(shop, QStringLiteral("Delete From ") + table);
        // The order is mixed on purpose, and 12, 3, 10, 7 also exposes a comparison as text, which
        // would put 10 and 12 before 3.
        for (int seq : {12, 3, 10, 7}) {
            PanGodsLine g;
            g.PcgYear = 2020;
            g.PcgMon = 12;
            g.PcgDay = 31;
            g.PcgDate = QStringLiteral("20201231");
            g.PcgSeqNo = seq;
            g.PcgGdsKey = Currency(100 + seq);
            g.PcgSu = Currency(1);
            QVERIFY(vktest::restoreRows(shop, g.insertSql(table, no)));
        }
        // A second payment-list row (another kind) neither doubles the lines nor displaces the first row.
        exec(shop, QStringLiteral("Insert into PanList%1 (PclYear, PclMon, PclDay, PclDate, PclChtNo, PclPosNo, PclPsnKey, PclSel, PclGum02) "
                                  "Values (?,?,?,?,?,?,?,?,?)")
                       .arg(gsMonTableSuffix(kPrevYymm)),
             {2020, 12, 31, QStringLiteral("20201231"), no, 99, 99, 9, 777});
        LoadPanChit();
        // -120 is the first row's 120 negated; the added row's 777 must not appear.
        QCOMPARE(gtPanList.PclGum02, Currency(-120));
        QList<int> keys;
        for (int i = 1; i <= 4; ++i) keys << int(gtPanGods[i].PcgGdsKey.wholeTrunc());
        // The sequence numbers have gaps, but the lines land in slots 1 to 4 without any.
        QCOMPARE(keys, (QList<int>{103, 107, 110, 112}));
        QVERIFY(!gtPanGods[5].inUse());
    }

    // Nothing stored under that number: cleared images, partner name "0", no lines.
    void missingSaleLeavesClearedImages()
    {
        giOrgYear = 2021;
        giOrgMon = 1;
        giOrgDay = 15;
        glOrgChtNo = 77;
        // Both images are made dirty first, so the test fails if a missing sale leaves earlier
        // data in place.
        gtPanChit.PctHab = Currency(5);
        gtPanGods[1].PcgGdsKey = Currency(5);
        LoadPanChit();
        QCOMPARE(gtPanChit, PanChitRow{});
        QVERIFY(!gtPanGods[1].inUse());
        QCOMPARE(gcTotSu, Currency());
        QCOMPARE(gcCwtCardGum, Currency());
        QCOMPARE(gcTrsKey, Currency());
        // The partner's name comes back as the text "0" and not as an empty one, so an empty check
        // does not detect a missing partner.
        QCOMPARE(gsTrsName, QStringLiteral("0"));
        QCOMPARE(gtCstCode.CcdKey, Currency());
    }

    // The movers: cancel forms negate their amounts only; Null and padded values read back as 0 and trimmed.
    void movers()
    {
        giOnLine = 1;
        const QString d = QStringLiteral("20210115");
        exec(shop, QStringLiteral("Insert into PanChit%1 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctHab, "
                                  "PctMoney, PctCGum, PctSss4, PctJunsong, PctCardNo, PctCmitNo) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(sfx()),
             {2021, 1, 15, d, 5, 3, 7, 15000, 20000, 5000, 300, 0, QStringLiteral("941012******1234    "), QStringLiteral("A1")});
        // Both movers are called on the same open row, first the cancelling form and then the
        // plain one, so any difference comes from the mover alone.
        RsPtr rs = open(shop, QStringLiteral("Select * From PanChit") + sfx());
        MovePanChitCancel(*rs);
        QCOMPARE(gtPanChit.PctHab, Currency(-15000));
        QCOMPARE(gtPanChit.PctMoney, Currency(-20000));
        QCOMPARE(gtPanChit.PctCGum, Currency(-5000));
        QCOMPARE(gtPanChit.PctSss4, Currency(300));
        // The row holds 0, but with giOnLine at 1 the cancelling form sets 1; the plain form below
        // takes the stored 0.
        QCOMPARE(gtPanChit.PctJunsong, 1);
        // PctTrsKey was not given in the insert, so this shows a Null column arriving as zero.
        QCOMPARE(gtPanChit.PctTrsKey, Currency());
        QCOMPARE(gtPanChit.PctCardNo, QStringLiteral("941012******1234"));
        MovePanChit(*rs);
        QCOMPARE(gtPanChit.PctHab, Currency(15000));
        QCOMPARE(gtPanChit.PctJunsong, 0);
        CloseRs(rs);

        exec(shop, QStringLiteral("Insert into PanGods%1 (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu, PcgDanga, "
                                  "PcgGum, PcgMoneyGum, PcgCardGum, PcgTax, PcgGDanga) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(sfx()),
             {2021, 1, 15, d, 5, 1, 101, 2, 1000, 2000, 1200, 800, 1, 900});
        rs = open(shop, QStringLiteral("Select * From PanGods") + sfx());
        MovePanGodsCancel(*rs, 7);
        // A reference to the slot and not a copy, so the later MovePanGods into slot 7 is visible
        // through it.
        const PanGodsLine &l = gtPanGods[7];
        QCOMPARE(l.PcgSu, Currency(-2));
        // The price keeps its sign because quantity and amount are both turned: -2 times 1,000 is
        // -2,000.
        QCOMPARE(l.PcgDanga, Currency(1000));
        QCOMPARE(l.PcgGum, Currency(-2000));
        QCOMPARE(l.PcgMoneygum, Currency(-1200));
        QCOMPARE(l.PcgCardgum, Currency(-800));
        QCOMPARE(l.PcgTax, Currency(-1));
        QCOMPARE(l.PcgGdanga, Currency(900));
        QCOMPARE(l.PcgSss3, 0);
        MovePanGods(*rs, 7);
        QCOMPARE(l.PcgMoneygum, Currency(1200));
        QCOMPARE(l.PcgCardgum, Currency(800));
        // The slot number is checked here as in the builders; 150 is the last line.
        QVERIFY_THROWS_EXCEPTION(RowImageError, MovePanGods(*rs, 151));
        CloseRs(rs);

        exec(shop, QStringLiteral("Insert into PanList%1 (PclYear, PclMon, PclDay, PclDate, PclChtNo, PclPosNo, PclPsnKey, PclSel, PclJaSangPum, "
                                  "PclGum02, PclGum05) Values (?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(sfx()),
             {2021, 1, 15, d, 5, 3, 7, 0, 5000, 120, 3000});
        rs = open(shop, QStringLiteral("Select * From PanList") + sfx());
        MovePanListCancel(*rs);
        QCOMPARE(gtPanList.PclJaSangPum, Currency(-5000));
        QCOMPARE(gtPanList.PclGum02, Currency(-120));
        // The mover turns PclGum02 but not PclGum05; only the full load negates the latter.
        QCOMPARE(gtPanList.PclGum05, Currency(3000));
        CloseRs(rs);

        exec(shop, QStringLiteral("Insert into PanCard%1 (PcdYear, PcdMon, PcdDay, PcdDate, PcdChtNo, PcdPosNo, PcdSeqNo, PcdHabGum, PcdCardGum, "
                                  "PcdMoney, PcdCmitNo, PcdCDComName) Values (?,?,?,?,?,?,?,?,?,?,?,?)")
                       .arg(sfx()),
             {2021, 1, 15, d, 5, 3, 1, 10000, 7000, 3000, QStringLiteral("777"), QStringLiteral("비씨카드     ")});
        rs = open(shop, QStringLiteral("Select * From PanCard") + sfx());
        MovePanCardCancel(*rs, 1);
        QCOMPARE(gtPanCard[1].PcdHabGum, Currency(-10000));
        QCOMPARE(gtPanCard[1].PcdCardGum, Currency(-7000));
        QCOMPARE(gtPanCard[1].PcdMoney, Currency(-3000));
        QCOMPARE(gtPanCard[1].PcdCmitNo, QStringLiteral("777"));
        QCOMPARE(gtPanCard[1].PcdCDComName, QStringLiteral("비씨카드"));
        // Card slots end at 5, so 6 is refused.
        QVERIFY_THROWS_EXCEPTION(RowImageError, MovePanCard(*rs, 6));
        CloseRs(rs);

        // A row without the header's columns makes the mover fail.
        rs = open(shop, QStringLiteral("Select PctYear From PanChit") + sfx());
        // A missing column raises DbError and not RowImageError, so callers can tell a wrong query
        // from a wrong index.
        QVERIFY_THROWS_EXCEPTION(DbError, MovePanChit(*rs));
        CloseRs(rs);
    }
};

QTEST_GUILESS_MAIN(TestSaleReader)
#include "tst_sale_reader_db.moc"
