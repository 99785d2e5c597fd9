#include <QtTest>

#include "failure_texts.h"
#include "foundation/pos_settings.h"
#include "sale_fixture.h"
#include "records/rows/sale_rows.h"
#include "records/rows/sale_statements.h"

using namespace salefx;


class TestSaleStore : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

    QString tbl(const QString &base) const { return base + sfx(); }
    int rows(const DbConn &c, const QString &base) const { return count(c, QStringLiteral("Select Count(*) From ") + tbl(base)); }
    QList<int> seqs(const DbConn &c, const QString &base, const QString &col) const
    {
        return ints(c, QStringLiteral("Select %1 From %2 Order By %1").arg(col, tbl(base)));
    }
    void expectNothingStored()
    {
        for (const QString &t : saleTableNames()) {
            QCOMPARE(rows(shop, t), 0);
            QCOMPARE(rows(terminal, t), 0);
            QCOMPARE(rows(terminal, t + QStringLiteral("T")), 0);
        }
    }

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init() { resetAll(); }

    // A finished online sale: header, one payment-list row and the lines in use on the shop database, the
    // same in the T tables of the terminal database, card rows only for slots with an amount.
    void storesTheWholeSaleOnBothDatabases_data()
    {
        QTest::addColumn<QList<int>>("cardSlots");
        QTest::addColumn<QList<int>>("cashSlots");
        QTest::addColumn<QList<int>>("storedSlots");
        QTest::newRow("vouchers and cash") << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("card on slot 0, cash share on slot 2") << QList<int>{0} << QList<int>{2} << QList<int>{0, 2};
    }
    void storesTheWholeSaleOnBothDatabases()
    {
        QFETCH(QList<int>, cardSlots);
        QFETCH(QList<int>, cashSlots);
        QFETCH(QList<int>, storedSlots);
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        for (int k : cardSlots) fillCardSlot(k, Currency(4000), Currency());
        for (int k : cashSlots) fillCardSlot(k, Currency(), Currency(1000));
        gtPanCard[5].PcdCardGum = Currency(1); // slot 5 is never written

        QCOMPARE(gsPanChitStore(0), QString());
        QCOMPARE(gsPanChtErr, QString());
        QCOMPARE(gtPanChit.PctChtNo, 1);
        QCOMPARE(gtPanChit.PctMoney, Currency(15000));

        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(rows(conn, QStringLiteral("PanChit") + t), 1);
            QCOMPARE(rows(conn, QStringLiteral("PanList") + t), 1);
            QCOMPARE(seqs(conn, QStringLiteral("PanGods") + t, QStringLiteral("PcgSeqNo")), (QList<int>{1, 2, 4}));
            QCOMPARE(seqs(conn, QStringLiteral("PanCard") + t, QStringLiteral("PcdSeqNo")), storedSlots);
            QCOMPARE(ints(conn, QStringLiteral("Select PcgChtNo From %1").arg(tbl(QStringLiteral("PanGods") + t))), (QList<int>{1, 1, 1}));
            QCOMPARE(ints(conn, QStringLiteral("Select PclChtNo From %1").arg(tbl(QStringLiteral("PanList") + t))), QList<int>{1});
            QCOMPARE(ints(conn, QStringLiteral("Select PctMoney From %1").arg(tbl(QStringLiteral("PanChit") + t))), QList<int>{15000});
        }
        // Nothing went to the month tables of the terminal database: online they belong to the shop.
        QCOMPARE(rows(terminal, QStringLiteral("PanChit")), 0);

        // Texts with apostrophes store as they are; card numbers only masked.
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctCdComName From ") + tbl(QStringLiteral("PanChit"))));
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("O'Neil 카드"));
        CloseRs(rs);
        if (!storedSlots.isEmpty()) {
            glOpenRs(terminal, rs, SqlStatement(QStringLiteral("Select PcdCardNo, PcdCDComName From ") + tbl(QStringLiteral("PanCardT"))));
            QCOMPARE(gsVal(rs->field(0)), QStringLiteral("941012******1234"));
            QCOMPARE(gsVal(rs->field(1)), QStringLiteral("BC's"));
            CloseRs(rs);
        }
    }

    // A row that fails leaves nothing of the sale on either database, reports the failing step in the
    // error text, and the images are back as they were; once the cause is gone the same sale stores once.
    void failureLeavesNothingAndRetryStoresOnce_data()
    {
        QTest::addColumn<bool>("onTerminal");
        QTest::addColumn<QString>("blockTable");
        QTest::addColumn<QString>("blockColumns");
        QTest::addColumn<QVariantList>("blockValues");
        QTest::addColumn<int>("keptNo");
        QTest::addColumn<QString>("step");
        const QString line = QStringLiteral("PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey");
        const QVariantList line4{2021, 1, 15, QStringLiteral("20210115"), 1, 4, 999};
        QTest::newRow("third line on the shop") << false << "PanGods" << line << line4 << 0 << "gsPanGodsInsSql(4)";
        QTest::newRow("third line on the terminal") << true << "PanGodsT" << line << line4 << 0 << "gsPanGodsTInsSql(4)";
        // The list, cards and the terminal's header go with the lines in one round trip on a server; a refusal
        // among them is still its own step's.
        const QString list = QStringLiteral("PclYear, PclMon, PclDay, PclDate, PclChtNo, PclPosNo, PclPsnKey, PclSel");
        const QVariantList list1{2021, 1, 15, QStringLiteral("20210115"), 1, 3, 7, 0};
        QTest::newRow("list on the shop") << false << "PanList" << list << list1 << 0 << "gsPanListInsSql";
        QTest::newRow("list on the terminal") << true << "PanListT" << list << list1 << 0 << "gsPanListTInsSql";
        QTest::newRow("header on the terminal under the kept number")
            << true << "PanChitT" << "PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey"
            << QVariantList{2021, 1, 15, QStringLiteral("20210115"), 20007, 9, 1} << 20007 << "gsPanChitTInsSql";
        const QString card = QStringLiteral("PcdYear, PcdMon, PcdDay, PcdDate, PcdChtNo, PcdPosNo, PcdSeqNo");
        const QVariantList card2{2021, 1, 15, QStringLiteral("20210115"), 1, 3, 2};
        QTest::newRow("card slot 2 on the terminal") << true << "PanCardT" << card << card2 << 0 << "gsPanCardTInsSql(2)";
        QTest::newRow("card slot 2 on the shop") << false << "PanCard" << card << card2 << 0 << "gsPanCardInsSql(2)";
        // A kept number is the sale's own: another chit under it is an error, not a reason to renumber.
        QTest::newRow("header under a kept number already stored")
            << false << "PanChit" << "PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey"
            << QVariantList{2021, 1, 15, QStringLiteral("20210115"), 20007, 9, 1} << 20007 << "gsPanChitInsSql";
    }
    void failureLeavesNothingAndRetryStoresOnce()
    {
        QFETCH(bool, onTerminal);
        QFETCH(QString, blockTable);
        QFETCH(QString, blockColumns);
        QFETCH(QVariantList, blockValues);
        QFETCH(int, keptNo);
        QFETCH(QString, step);
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        giReuseChtNo = keptNo ? 1 : 0;
        glReuseChtNo = keptNo;
        fillSale();
        gtPanChit.PctCardNo = QStringLiteral("9410123456781234");
        fillCardSlot(2, Currency(), Currency(1000));
        // A row already holding the key of one of the sale's rows (chit 1) makes that insert fail.
        const DbConn blockOn = onTerminal ? terminal : shop;
        const QString marks = QStringLiteral("?,").repeated(blockValues.size()).chopped(1);
        exec(blockOn, QStringLiteral("Insert into %1 (%2) Values (%3)").arg(tbl(blockTable), blockColumns, marks), blockValues);

        const PanChitRow chitBefore = gtPanChit;
        const PanGodsRows godsBefore = gtPanGods;
        const PanListRow listBefore = gtPanList;
        const PanCardRows cardBefore = gtPanCard;
        giSetLog = 1;
        const auto logOff = qScopeGuard([] { giSetLog = 0; });
        const QString logBefore = vktest::todaysTextLog();

        const QString err = gsPanChitStore(0);
        QVERIFY2(err.startsWith(QLatin1Char('[') + step + QLatin1Char(':')), qPrintable(err));
        QVERIFY(err.endsWith(QLatin1Char(']')));
        QCOMPARE(err.count(u':') >= 2, true);
        QCOMPARE(gsPanChtErr, err);
        QCOMPARE(glPanChtNo, 0);
        // The writer shows no statement: it goes to the day's text log, the card number masked.
        QCOMPARE(g_messages, QStringList());
        const QString log = vktest::todaysTextLog().mid(logBefore.size());
        QVERIFY2(log.contains(u',' + step + u','), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Insert into ") + tbl(blockTable), Qt::CaseInsensitive), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("3456781234")));
        QVERIFY(gtPanChit == chitBefore);
        QVERIFY(gtPanGods == godsBefore);
        QVERIFY(gtPanList == listBefore);
        QVERIFY(gtPanCard == cardBefore);

        // Nothing of the sale stayed: only the blocking row is there.
        exec(blockOn, QStringLiteral("Delete From ") + tbl(blockTable));
        expectNothingStored();

        QCOMPARE(gsPanChitStore(0), QString());
        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(rows(conn, QStringLiteral("PanChit") + t), 1);
            QCOMPARE(rows(conn, QStringLiteral("PanGods") + t), 3);
            QCOMPARE(rows(conn, QStringLiteral("PanCard") + t), 1);
        }
        // The vouchers went into the cash part once.
        QCOMPARE(ints(shop, QStringLiteral("Select PctMoney From ") + tbl(QStringLiteral("PanChit"))), QList<int>{15000});
    }

    // A stored sale costs a fixed number of statements and, on PostgreSQL, of round trips, so a query added to
    // the store shows here. Both writers number the sale by the running-number setting as held, reading no setting;
    // the shop's number is looked for among the terminal's copies once, by the shop writer, and the copy keeps it.
    void storeTraffic()
    {
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        // The first store prepares the statements it keeps.
        QCOMPARE(gsPanChitStore(0), QString());
        ClearPanChit();
        ClearPanGods();
        ClearPanList();
        ClearPanCard();
        fillSale();
        const DbConnection::Traffic before = DbConnection::traffic();
        QCOMPARE(gsPanChitStore(0), QString());
        const DbConnection::Traffic after = DbConnection::traffic();
        QCOMPARE(gtPanChit.PctChtNo, 2);
        QCOMPARE(seqs(terminal, QStringLiteral("PanChitT"), QStringLiteral("PctChtNo")), (QList<int>{1, 2}));
        // On a server the books' door is a setting of each transaction: a statement more on each database.
        QCOMPARE(after.statements - before.statements, vktest::isPg() ? 13 : 10);
        // Each BEGIN travels with its transaction's first statement, and the door's setting with it; the
        // savepoints before the header and before the lines with the statement they guard; the list and the
        // terminal's header with the lines.
        if (vktest::isPg()) QCOMPARE(after.roundTrips - before.roundTrips, 7);
    }

    // The terminal commit refused after the shop commit: the terminal copy is written once more on its own;
    // when that fails too, saving the same sale again never stores its shop rows a second time but writes
    // the terminal copy still missing.
    void terminalCommitRefusedAfterShopCommit()
    {
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        failTerminalCommits(1000);
        const auto lift = qScopeGuard([] { failTerminalCommits(0); });
        fillSale();
        const QString err = gsPanChitStore(0);
        QVERIFY2(err.startsWith(QStringLiteral("[CommitTrans:")), qPrintable(err));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 0);
        // The images keep the stored sale.
        QCOMPARE(gtPanChit.PctChtNo, 1);
        QCOMPARE(gtPanChit.PctMoney, Currency(15000));

        QVERIFY(!gsPanChitStore(0).isEmpty());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);

        failTerminalCommits(0);
        QCOMPARE(gsPanChitStore(0), QString());
        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(rows(conn, QStringLiteral("PanChit") + t), 1);
            QCOMPARE(rows(conn, QStringLiteral("PanList") + t), 1);
            QCOMPARE(rows(conn, QStringLiteral("PanGods") + t), 3);
            // The vouchers went into the cash part once.
            QCOMPARE(ints(conn, QStringLiteral("Select PctMoney From ") + tbl(QStringLiteral("PanChit") + t)), QList<int>{15000});
        }

        // A further sale of the same goods is a sale of its own.
        fillSale();
        QCOMPARE(gsPanChitStore(0), QString());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 2);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 2);
    }

    // On PostgreSQL a refusal can be made to happen once: the second try on its own writes the terminal copy.
    void terminalCopyWrittenOnSecondTry()
    {
        if (!vktest::isPg()) QSKIP("SQLite keeps no count of refusals across a rolled-back transaction");
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        failTerminalCommits(1);
        const auto lift = qScopeGuard([] { failTerminalCommits(0); });
        fillSale();
        QCOMPARE(gsPanChitStore(0), QString());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanGodsT")), 3);
        QCOMPARE(ints(terminal, QStringLiteral("Select PctChtNo From ") + tbl(QStringLiteral("PanChitT"))), QList<int>{1});
        // Two tries: the refused one and the one that wrote the copy.
        QCOMPARE(ints(terminal, QStringLiteral("Select last_value From VkRefusals")), QList<int>{2});
    }

    // The shop writer alone, holding its own transaction: a failure rolls back and restores the header and
    // lines, while list and card rows keep the number written into them.
    void shopWriterOwnTransaction()
    {
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        exec(shop, QStringLiteral("Insert into %1 (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey) Values (?,?,?,?,?,?,?)")
                       .arg(tbl(QStringLiteral("PanGods"))),
             {2021, 1, 15, QStringLiteral("20210115"), 1, 4, 999});
        const PanChitRow before = gtPanChit;
        const QString err = gsPanChitInsert(0, 0);
        QVERIFY2(err.startsWith(QStringLiteral("[gsPanGodsInsSql(4):")), qPrintable(err));
        QVERIFY(gtPanChit == before);
        QCOMPARE(gtPanList.PclChtNo, 1);
        QVERIFY(!shop->inTransaction());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
        QCOMPARE(rows(shop, QStringLiteral("PanGods")), 1);
    }

    // Kind 1 keeps the cash part and leaves the shop's held chit alone; the terminal writer still removes the
    // held chit it finds by write date, time and total, whatever number it was stored under.
    void heldChitRemoval_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cash");
        QTest::addColumn<int>("shopHeldLeft");
        QTest::newRow("sale from the screens") << 0 << 15000 << 0;
        QTest::newRow("record without screen adjustments") << 1 << 10000 << 1;
    }
    void heldChitRemoval()
    {
        QFETCH(int, kind);
        QFETCH(int, cash);
        QFETCH(int, shopHeldLeft);
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        const QString head = QStringLiteral("(WctYear, WctMon, WctDay, WctDate, WctChtNo, WctWrtdate, WctWrttime, WctHab, WctPosNo, "
                                            "WctPsnKey, WctCommit) Values (?,?,?,?,?,?,?,?,3,7,0)");
        exec(shop, QStringLiteral("Insert into WatChit ") + head, {2021, 1, 15, QStringLiteral("20210115"), 5, QStringLiteral("20210115"), QStringLiteral("120000"), 15000});
        // The terminal stored the held chit under another number than the image carries.
        exec(terminal, QStringLiteral("Insert into WatChitT ") + head, {2021, 1, 15, QStringLiteral("20210115"), 8, QStringLiteral("20210115"), QStringLiteral("120000"), 15000});
        exec(terminal, QStringLiteral("Insert into WatChitT ") + head, {2021, 1, 15, QStringLiteral("20210115"), 9, QStringLiteral("20210115"), QStringLiteral("120001"), 15000});
        exec(terminal, QStringLiteral("Insert into WatGodsT (WcgYear, WcgMon, WcgDay, WcgDate, WcgChtNo, WcgSeqNo, WcgGdsKey) Values (?,?,?,?,?,?,?)"),
             {2021, 1, 15, QStringLiteral("20210115"), 8, 1, 101});
        gtWatChitT.WctDate = QStringLiteral("20210115");
        gtWatChitT.WctChtNo = 5;
        gtWatChitT.WctWrtdate = QStringLiteral("20210115");
        gtWatChitT.WctWrttime = QStringLiteral("120000");
        gtWatChitT.WctHab = Currency(15000);

        QCOMPARE(gsPanChitStore(qint16(kind)), QString());
        QCOMPARE(ints(shop, QStringLiteral("Select PctMoney From ") + tbl(QStringLiteral("PanChit"))), QList<int>{cash});
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From WatChit")), shopHeldLeft);
        QCOMPARE(ints(terminal, QStringLiteral("Select WctChtNo From WatChitT")), QList<int>{9});
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From WatGodsT")), 0);
    }

    // A look-up of the delivery order that fails (its table is gone) is passed over without spoiling the
    // transaction: the sale is stored whole.
    void failingLookUpIsPassedOver()
    {
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        fillSale();
        gtBdlChit.BctChtNo = 3;
        gtBdlChit.BctWrtdate = QStringLiteral("20210115");
        exec(terminal, QStringLiteral("Drop Table BdlChit"));
        const QString err = gsPanChitStore(0);
        ensureTable(terminal, QStringLiteral("BdlChit"));
        QCOMPARE(err, QString());
        QCOMPARE(g_messages, QStringList());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanGodsT")), 3);
    }

    // A customer's totals are written as increments on the shop database (not with a central database),
    // with today's date as last purchase.
    void customerTotals_data()
    {
        QTest::addColumn<int>("tsState");
        QTest::addColumn<int>("points");
        QTest::newRow("no central database") << 0 << 150;
        QTest::newRow("central database in use") << 2 << 100;
    }
    void customerTotals()
    {
        QFETCH(int, tsState);
        QFETCH(int, points);
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        exec(shop, QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu, CcdCnt) Values (?,?,?,?,?)"),
             {41, 41, QStringLiteral("홍길동"), 100, 2});
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select * From CstCode Where CcdKey=?"), {41}));
        MoveCstCode(*rs);
        CloseRs(rs);
        // Another terminal adds 20 points meanwhile: both shares stay.
        exec(shop, QStringLiteral("Update CstCode Set CcdJumsu=CcdJumsu+20 Where CcdKey=?"), {41});
        gtCstCode.CcdJumsu += Currency(50);
        gtCstCode.CcdCnt += Currency(1);
        giTsState = qint16(tsState);
        fillSale();
        gtPanChit.PctCstKey = Currency(41);
        int copies = 0;
        gfMoveCstCodeTs = [&] { ++copies; };
        QCOMPARE(gsPanChitStore(0), QString());
        gfMoveCstCodeTs = nullptr;
        QCOMPARE(copies, 1);
        QCOMPARE(gtCstCode.CcdLpdate, QStringLiteral("20210115"));
        QCOMPARE(ints(shop, QStringLiteral("Select CcdJumsu From CstCode")), QList<int>{points + 20});
        QCOMPARE(ints(shop, QStringLiteral("Select CcdCnt From CstCode")), QList<int>{tsState == 0 ? 3 : 2});
    }

    // A copy for the central database that cannot be made (its staff read fails) fails the sale: the
    // error names the copy's step and nothing of the sale is stored.
    void failingCopyFailsTheSale()
    {
        fillSale();
        gfMovePanChitTs = [] { throw DbError(-1, QStringLiteral("PsnCode gone")); };
        const QString err = gsPanChitStore(0);
        gfMovePanChitTs = nullptr;
        QVERIFY2(err.contains(QStringLiteral("gtMovePanChitTs")), qPrintable(err));
        expectNothingStored();
    }
};

QTEST_GUILESS_MAIN(TestSaleStore)
#include "tst_sale_store_db.moc"
