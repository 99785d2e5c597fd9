// Sending the offline sales: renumbering on the shop side, what is copied and marked, the captions, returns
// sent by a run cut off at any step, and a failing unit rolled back. A full run cut off at every step, or
// killed, is tried by tst_offline_send_cuts_db.
#include "central_fixture.h"
#include "records/chit_returns.h"

using namespace cfx;

namespace {

struct StepCut {
    QString step;
};

// The records of returns on one side, "orgDate:orgNo>date:no@pos" in order.
QStringList returnsIn(const DbConn &c)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo From PanReturn"
                                                " Order By PrtOrgDate, PrtOrgChtNo")));
    for (; !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1:%2>%3:%4@%5")
                   .arg(gsVal(rs->field(0)).trimmed())
                   .arg(gcVal(rs->field(1)).toString(), gsVal(rs->field(2)).trimmed(), gcVal(rs->field(3)).toString(),
                        gcVal(rs->field(4)).toString());
    CloseRs(rs);
    return out;
}

// The records of returns goods by goods on one side, "orgDate:orgNo>date:no@pos=money" per return in order.
QStringList goodsReturnsIn(const DbConn &c)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PrgOrgDate, PrgOrgChtNo, PrgDate, PrgChtNo, PrgPosNo, PrgGum From PanRetGods Where PrgLine=0"
                                                " Order By PrgOrgDate, PrgOrgChtNo, PrgSeq")));
    for (; !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1:%2>%3:%4@%5=%6")
                   .arg(gsVal(rs->field(0)).trimmed())
                   .arg(gcVal(rs->field(1)).toString(), gsVal(rs->field(2)).trimmed(), gcVal(rs->field(3)).toString(),
                        gcVal(rs->field(4)).toString(), gcVal(rs->field(5)).toString());
    CloseRs(rs);
    return out;
}

void emptyReturns()
{
    for (const DbConn &c : {dbs().shop, dbs().term}) {
        EnsureChitReturns(c);
        exec(c, QStringLiteral("Delete From PanReturn"));
        exec(c, QStringLiteral("Delete From PanRetGods"));
    }
}

// A return goods by goods of one line (goods key 560, one piece) paying back money; shopCopy: the shop's row
// copied to a terminal.
void addGoodsReturn(const DbConn &c, const QString &orgDate, qint32 orgNo, const QString &date, qint32 no, qint16 posNo, int money,
                    int shopCopy = 0)
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select Max(PrgSeq) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=?"), {orgDate, orgNo}));
    const qint64 seq = gcVal(rs->field(0)).wholeTrunc() + 1;
    CloseRs(rs);
    const QString insert = QStringLiteral("Insert Into PanRetGods (PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine, PrgDate, PrgChtNo, PrgPosNo, PrgKind,"
                                          " PrgShop, PrgGdsKey, PrgSu, PrgGum) Values (?,?,?,?,?,?,?,1,?,?,?,?)");
    for (int line : {0, 1})
        exec(c, insert, {orgDate, orgNo, seq, line, date, no, posNo, shopCopy, line == 0 ? 0 : 560, line == 0 ? 0 : 1, money});
}

void addReturn(const DbConn &c, const QString &orgDate, qint32 orgNo, const QString &date, qint32 no, qint16 posNo = kPosNo)
{
    exec(c, QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) Values (?,?,?,?,?)"),
         {orgDate, orgNo, date, no, posNo});
}

void addSent(qint16 posNo, const QString &date, qint32 ownNo, qint32 shopNo)
{
    exec(dbs().shop, QStringLiteral("Insert Into SendLog (SlgKind, SlgPosNo, SlgDate, SlgKey, SlgNewNo) Values ('C',?,?,?,?)"),
         {posNo, date, QString::number(ownNo), shopNo});
}

} // namespace

class tst_OfflineSend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { open(); }
    void cleanupTestCase() { close(); }
    void init() { sendCaseStart(); }

    // 17 with 17 and 18 taken becomes 19 in every row kind and the queue; the terminal keeps 17, marked.
    void chitTakesFirstFreeNumber_data()
    {
        QTest::addColumn<int>("multi");
        QTest::newRow("multi-merchant") << 1;
        QTest::newRow("single merchant") << 0;
    }
    void chitTakesFirstFreeNumber()
    {
        QFETCH(int, multi);
        emptyAll();
        setRegInt(QStringLiteral("PosMultiCardDanSelt"), multi);
        addCustomer(9);
        addChit({2026, 12, 14, 17, 2, 9, true, 1, true, true});
        PanChitRow taken;
        taken.PctYear = 2026; taken.PctMon = 12; taken.PctDay = 14; taken.PctDate = QStringLiteral("20261214"); taken.PctPosNo = 1;
        for (qint32 no : {17, 18}) {
            taken.PctChtNo = no;
            exec(dbs().shop, taken.insertSql(QStringLiteral("PanChit2612")));
        }
        // The queue already holds a row under the new number for that store and day: it is replaced.
        PanChitOnRow stale;
        stale.PctYear = 2026; stale.PctMon = 12; stale.PctDay = 14; stale.PctDate = QStringLiteral("20261214");
        stale.PctComNo = kComNo; stale.PctChtNo = 19;
        exec(dbs().term, stale.insertSql(QStringLiteral("PanChitOn")));

        SendOffLineData();

        const DbConn &s = dbs().shop, &t = dbs().term;
        QCOMPARE(ints(s, "Select PctChtNo From PanChit2612 Where PctPosNo=3"), QList<int>{19});
        QCOMPARE(count(s, "Select PctJunsong From PanChit2612 Where PctChtNo=19"), 1);
        QCOMPARE(ints(s, "Select PclChtNo From PanList2612"), QList<int>{19});
        QCOMPARE(ints(s, "Select PcgChtNo From PanGods2612 Order By PcgSeqNo"), (QList<int>{19, 19}));
        QCOMPARE(ints(s, "Select PcgSeqNo From PanGods2612 Order By PcgSeqNo"), (QList<int>{3, 5}));
        QCOMPARE(count(s, "Select Sum(PcgJunsong) From PanGods2612"), 2);
        QCOMPARE(ints(s, "Select DlvNo From DlvChit2612"), QList<int>{19});
        QCOMPARE(ints(s, "Select DlvChtNo From DlvChit2612"), QList<int>{517});
        QCOMPARE(ints(s, "Select PmoNo From PanMoney2612"), QList<int>{1});
        QCOMPARE(ints(s, "Select PmoChtNo From PanMoney2612"), QList<int>{19});
        if (multi)
            QCOMPARE(ints(s, "Select PcdSeqNo From PanCard2612 Where PcdChtNo=19 Order By PcdSeqNo"), (QList<int>{0, 2}));
        else
            QCOMPARE(count(s, "Select Count(*) From PanCard2612"), 0);
        QCOMPARE(ints(t, "Select PctChtNo From PanChitOn"), QList<int>{19});
        QCOMPARE(value(t, "Select PctPsnName From PanChitOn").toString().trimmed(), QStringLiteral("김 O'Neil"));
        QCOMPARE(ints(t, "Select PclChtNo From PanListOn"), QList<int>{19});
        QCOMPARE(count(t, "Select Count(*) From PanChitOff"), 0);
        QCOMPARE(count(t, "Select Count(*) From PanListOff"), 0);
        // Customer totals raised once: count by 1, sales by PclGum01 (2017), points by PclGum02 (17).
        QCOMPARE(count(s, "Select CcdTcnt From CstCode Where CcdKey=9"), 6);
        QCOMPARE(count(s, "Select CcdCnt From CstCode Where CcdKey=9"), 3);
        QCOMPARE(gcVal(value(s, "Select CcdKemra From CstCode Where CcdKey=9")), Currency(4000 + 2017));
        QCOMPARE(gcVal(value(s, "Select CcdJumsu From CstCode Where CcdKey=9")), Currency(100 + 17));
        // Terminal rows keep 17 and are marked, the line without goods key too.
        QCOMPARE(ints(t, "Select PctJunsong From PanChit2612 Where PctChtNo=17"), QList<int>{1});
        QCOMPARE(ints(t, "Select PcgJunsong From PanGods2612 Where PcgChtNo=17"), (QList<int>{1, 1, 1}));
        QCOMPARE(ints(t, "Select DlvJunsong From DlvChit2612 Where DlvNo=17"), QList<int>{1});
        QCOMPARE(ints(t, "Select PmoJunsong From PanMoney2612 Where PmoChtNo=17"), QList<int>{1});
        QCOMPARE(ints(s, "Select SlgNewNo From SendLog Where SlgKind='C'"), QList<int>{19});

        // A second run finds nothing to send.
        const auto before = snapshot();
        SendOffLineData();
        QCOMPARE(snapshot(), before);
    }

    // The counter's copy of a customer may be older than a pay-back the shop took since: a chit sent moves him on
    // the shop as far as he holds it there, never below zero (nor further below), and the list sent says what it
    // moved. 고객 9 holds 4,000 purchases and 100 points on the shop unless told.
    void sentChitMovesTheCustomerAsFarAsHeHolds_data()
    {
        QTest::addColumn<int>("holdsPoints");
        QTest::addColumn<int>("purchases");  // the chit's moves, as the counter wrote them
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("movedPurchases");
        QTest::addColumn<int>("movedPoints");
        QTest::newRow("a pay-back within what he holds") << 100 << -1000 << -10 << -1000 << -10;
        QTest::newRow("a pay-back beyond what he holds") << 100 << -5000 << -150 << -4000 << -100;
        QTest::newRow("points below zero already") << -20 << -1000 << -10 << -1000 << 0;
    }
    void sentChitMovesTheCustomerAsFarAsHeHolds()
    {
        QFETCH(int, holdsPoints);
        QFETCH(int, purchases);
        QFETCH(int, points);
        QFETCH(int, movedPurchases);
        QFETCH(int, movedPoints);
        emptyAll();
        addCustomer(9);
        exec(dbs().shop, QStringLiteral("Update CstCode Set CcdJumsu=? Where CcdKey=9"), {bind(Currency(holdsPoints))});
        addChit({2026, 12, 14, 17, 2, 9});
        exec(dbs().term, QStringLiteral("Update PanList2612 Set PclGum01=?, PclGum02=? Where PclChtNo=17"), {bind(Currency(purchases)), bind(Currency(points))});

        SendOffLineData();

        const DbConn &s = dbs().shop;
        QCOMPARE(gcVal(value(s, "Select CcdKemra From CstCode Where CcdKey=9")), Currency(4000 + movedPurchases));
        QCOMPARE(gcVal(value(s, "Select CcdJumsu From CstCode Where CcdKey=9")), Currency(holdsPoints + movedPoints));
        QCOMPARE(gcVal(value(s, "Select CcdTkemra From CstCode Where CcdKey=9")), Currency(10000 + movedPurchases));
        QCOMPARE(gcVal(value(s, "Select PclGum01 From PanList2612")), Currency(movedPurchases));
        QCOMPARE(gcVal(value(s, "Select PclGum02 From PanList2612")), Currency(movedPoints));
        QCOMPARE(count(s, "Select CcdCnt From CstCode Where CcdKey=9"), 3);
    }

    // A sale the shop took already under another number (its store's answer lost with the link, then the
    // sale stored again offline): it is not stored twice; what the shop lacks of it is copied under the
    // shop's number, and the terminal rows are marked. The same goods at another time are a sale of their own,
    // and so are the same goods in the same second when the shop's chit is one this counter knows as another
    // of its own: sent before it, or stored online (its terminal copy under that number, marked sent).
    void saleTheShopHoldsIsNotSentTwice_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("known");
        QTest::addColumn<int>("chits");
        QTest::addColumn<int>("customerCount");
        QTest::newRow("the whole sale held") << "header,lines,list" << "10:00:00" << "" << 1 << 5;
        QTest::newRow("its list missing") << "header,lines" << "10:00:00" << "" << 1 << 6;
        QTest::newRow("same goods at another time") << "header,lines,list" << "10:00:05" << "" << 2 << 6;
        QTest::newRow("same second, another chit sent before") << "header,lines,list" << "10:00:00" << "sent" << 2 << 6;
        QTest::newRow("same second, another chit stored online") << "header,lines,list" << "10:00:00" << "online" << 2 << 6;
        // An offline chit of the counter under that number has not been sent: the shop's chit is still the lost store.
        QTest::newRow("same second, an unsent chit under that number") << "header,lines,list" << "10:00:00" << "unsent" << 1 << 5;
    }
    void saleTheShopHoldsIsNotSentTwice()
    {
        QFETCH(QString, held);
        QFETCH(QString, time);
        QFETCH(QString, known);
        QFETCH(int, chits);
        QFETCH(int, customerCount);
        emptyAll();
        addCustomer(9);
        addChit({2026, 12, 14, 17, 2, 9, false, 0, false, false});
        const DbConn &s = dbs().shop, &t = dbs().term;
        RsPtr rs;
        glOpenRs(t, rs, SqlStatement("Select * From PanChit2612"));
        PanChitRow h;
        h.fromRow(*rs);
        h.PctChtNo = 40;
        h.PctJunsong = 1;
        h.PctWrttime = time;
        exec(s, h.insertSql("PanChit2612"));
        if (held.contains("lines")) {
            glOpenRs(t, rs, SqlStatement("Select * From PanGods2612 Where PcgGdsKey<>0 Order By PcgSeqNo"));
            for (; !rs->eof(); rs->moveNext()) {
                PanGodsLine g;
                g.fromRow(*rs);
                exec(s, g.insertSql("PanGods2612", 40));
            }
        }
        if (held.contains("list")) {
            glOpenRs(t, rs, SqlStatement("Select * From PanList2612"));
            PanListRow l;
            l.fromRow(*rs);
            l.PclChtNo = 40;
            exec(s, l.insertSql("PanList2612"));
        }
        CloseRs(rs);
        if (known == QLatin1String("sent")) addSent(kPosNo, QStringLiteral("20261214"), 16, 40);
        if (known != QLatin1String("sent") && !known.isEmpty()) {
            PanChitRow copy = h;
            copy.PctJunsong = known == QLatin1String("online") ? 1 : 0;
            exec(t, copy.insertSql("PanChitT2612"));
        }

        SendOffLineData();

        QCOMPARE(count(s, "Select Count(*) From PanChit2612"), chits);
        QCOMPARE(count(s, "Select Count(*) From PanGods2612"), 2 * chits);
        QCOMPARE(count(s, "Select Count(*) From PanList2612"), chits);
        QCOMPARE(count(s, "Select Count(*) From PanList2612 Where PclChtNo=40"), 1);
        QCOMPARE(count(s, "Select CcdTcnt From CstCode Where CcdKey=9"), customerCount);
        QCOMPARE(ints(s, "Select SlgNewNo From SendLog Where SlgKind='C' And SlgKey='17'"), QList<int>{chits == 1 ? 40 : 17});
        QCOMPARE(ints(t, "Select PctJunsong From PanChit2612"), QList<int>{1});
        QCOMPARE(ints(t, "Select PcgJunsong From PanGods2612"), (QList<int>{1, 1, 1}));
        const auto before = snapshot();
        SendOffLineData();
        QCOMPARE(snapshot(), before);
    }

    // A return recorded offline goes to the shop with the chits it names, under the shop's numbers, whichever
    // of the two is sent last; a return the shop holds of that sale already (made at another counter) stays
    // the one it holds. A second run, or a run cut off at any step and run again, sends nothing twice.
    void returnsTravelWithTheirChits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("shop");
        QTest::addColumn<QStringList>("goods"); // the shop's returns goods by goods
        QTest::addColumn<int>("twice");         // chits told paid back twice
        // 17 and 18 taken in the shop: the sale 17 becomes 19, its refund 18 becomes 20.
        QTest::newRow("sale and refund of one day, renumbered")
            << "same day" << QStringList{"20261214:19>20261214:20@3"} << QStringList{"20261214:19>20261214:20@3=950"} << 0;
        // The refund of the 14th is sent before the sale of November 30th (the current month goes first); a
        // return recorded before returns were recorded goods by goods travels as it was.
        QTest::newRow("refund a month after its sale") << "month later" << QStringList{"20261130:5>20261214:3@3"} << QStringList() << 0;
        // The sale went to the shop at an earlier login, as 40.
        QTest::newRow("sale sent before") << "sent before" << QStringList{"20261214:40>20261214:21@3"}
                                          << QStringList{"20261214:40>20261214:21@3=950"} << 0;
        // The shop keeps the other counter's return as the chit's return, holds this one beside it, and the
        // cashier is told.
        QTest::newRow("returned at another counter meanwhile")
            << "other counter" << QStringList{"20261214:40>20261214:90@2"}
            << QStringList{"20261214:40>20261214:90@2=950", "20261214:40>20261214:21@3=950"} << 1;
    }
    void returnsTravelWithTheirChits()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, shop);
        QFETCH(QStringList, goods);
        QFETCH(int, twice);
        const auto fixture = [&] {
            emptyAll();
            emptyReturns();
            const DbConn &t = dbs().term;
            if (kind == "same day") {
                PanChitRow taken;
                taken.PctYear = 2026; taken.PctMon = 12; taken.PctDay = 14; taken.PctDate = QStringLiteral("20261214"); taken.PctPosNo = 1;
                for (qint32 no : {17, 18}) {
                    taken.PctChtNo = no;
                    exec(dbs().shop, taken.insertSql(QStringLiteral("PanChit2612")));
                }
                addChit({2026, 12, 14, 17, 1});
                addChit({2026, 12, 14, 18, 1});
                addReturn(t, "20261214", 17, "20261214", 18);
                addGoodsReturn(t, "20261214", 17, "20261214", 18, kPosNo, 950);
            } else if (kind == "month later") {
                addChit({2026, 11, 30, 5, 1});
                addChit({2026, 12, 14, 3, 1});
                addReturn(t, "20261130", 5, "20261214", 3);
            } else {
                // The sale 17 is marked sent and the shop knows it as 40; the refund 21 is not sent yet.
                addChit({2026, 12, 14, 17, 1});
                exec(t, QStringLiteral("Update PanChit2612 Set PctJunsong=1 Where PctChtNo=17"));
                addSent(kPosNo, "20261214", 17, 40);
                // The shop holds what it was sent, and the other counter's refund it stored.
                PanChitRow held;
                held.PctYear = 2026; held.PctMon = 12; held.PctDay = 14; held.PctDate = QStringLiteral("20261214");
                held.PctChtNo = 40; held.PctPosNo = kPosNo; held.PctHab = Currency(1000);
                exec(dbs().shop, held.insertSql(QStringLiteral("PanChit2612")));
                addChit({2026, 12, 14, 21, 1});
                addReturn(t, "20261214", 17, "20261214", 21);
                addGoodsReturn(t, "20261214", 17, "20261214", 21, kPosNo, 950);
                if (kind == "other counter") {
                    held.PctChtNo = 90; held.PctPosNo = 2; held.PctHab = Currency(-950);
                    exec(dbs().shop, held.insertSql(QStringLiteral("PanChit2612")));
                    addReturn(dbs().shop, "20261214", 40, "20261214", 90, 2);
                    addGoodsReturn(dbs().shop, "20261214", 40, "20261214", 90, 2, 950);
                }
            }
        };
        fixture();
        QStringList steps;
        gfSendStep = [&](const QString &step) { steps << step; };
        SendOffLineData();
        gfSendStep = nullptr;
        QCOMPARE(returnsIn(dbs().shop), shop);
        QCOMPARE(goodsReturnsIn(dbs().shop), goods);
        QCOMPARE(int(gsReturnsPaidTwice.size()), twice);
        if (twice > 0)
            QVERIFY2(gsReturnsPaidTwice.first().contains(QStringLiteral("판매전표 2026.12.14-40"))
                         && gsReturnsPaidTwice.first().contains(QStringLiteral("계산대 2 반품전표 2026.12.14-90"))
                         && gsReturnsPaidTwice.first().contains(QStringLiteral("계산대 3 오프라인 반품전표 2026.12.14-21")),
                     qPrintable(gsReturnsPaidTwice.first()));
        // The terminal keeps its own record as it was written.
        QCOMPARE(returnsIn(dbs().term).size(), 1);
        const auto sent = snapshot();
        SendOffLineData();
        QCOMPARE(returnsIn(dbs().shop), shop);
        QCOMPARE(goodsReturnsIn(dbs().shop), goods);
        QCOMPARE(snapshot(), sent);

        for (int k = 1; k <= steps.size(); ++k) {
            fixture();
            int n = 0;
            gfSendStep = [&](const QString &step) {
                if (++n == k) throw StepCut{step};
            };
            try {
                SendOffLineData();
            } catch (const StepCut &) {
            }
            gfSendStep = nullptr;
            SendOffLineData();
            QVERIFY2(returnsIn(dbs().shop) == shop, qPrintable(QStringLiteral("cut at %1 (%2): %3").arg(k).arg(steps[k - 1], returnsIn(dbs().shop).join(u' '))));
            QVERIFY2(goodsReturnsIn(dbs().shop) == goods,
                     qPrintable(QStringLiteral("cut at %1 (%2): %3").arg(k).arg(steps[k - 1], goodsReturnsIn(dbs().shop).join(u' '))));
        }
    }

    // Online, the shop's returns of the sales this terminal sent are copied into its own record under its own
    // numbers, so that offline it refuses them too; returns of other terminals' sales stay in the shop.
    void shopReturnsCopiedToTheTerminal()
    {
        emptyAll();
        emptyReturns();
        // Sent from here: own 17 as 40, own 18 as 18; sent from terminal 2: its 17 as 41.
        addSent(kPosNo, "20261214", 17, 40);
        addSent(kPosNo, "20261214", 18, 18);
        addSent(2, "20261214", 17, 41);
        addReturn(dbs().shop, "20261214", 40, "20261214", 90, 2);
        addReturn(dbs().shop, "20261214", 41, "20261214", 91, 2);
        // A return this terminal recorded offline of its own 18 stays as it is.
        addReturn(dbs().term, "20261214", 18, "20261214", 19);
        addReturn(dbs().shop, "20261214", 18, "20261214", 19);
        CopyShopReturns(kPosNo, QStringLiteral("20261214"), 41);
        QCOMPARE(returnsIn(dbs().term), QStringList{"20261214:18>20261214:19@3"});
        CopyShopReturns(kPosNo, QStringLiteral("20261214"), 40);
        QCOMPARE(returnsIn(dbs().term), (QStringList{"20261214:17>20261214:90@2", "20261214:18>20261214:19@3"}));
        exec(dbs().term, QStringLiteral("Delete From PanReturn Where PrtOrgChtNo=17"));
        CopyShopReturns(kPosNo);
        CopyShopReturns(kPosNo);
        QCOMPARE(returnsIn(dbs().term), (QStringList{"20261214:17>20261214:90@2", "20261214:18>20261214:19@3"}));
        // Returns goods by goods likewise: the other counter's of a sale sent from here come under its own
        // number, marked as the shop's; the one sent from here (own refund 19 stored as shop 25) is there already.
        addSent(kPosNo, "20261214", 19, 25);
        addGoodsReturn(dbs().shop, "20261214", 40, "20261214", 90, 2, 950);
        addGoodsReturn(dbs().shop, "20261214", 41, "20261214", 91, 2, 1400);
        addGoodsReturn(dbs().shop, "20261214", 18, "20261214", 25, kPosNo, 500);
        addGoodsReturn(dbs().term, "20261214", 18, "20261214", 19, kPosNo, 500);
        CopyShopReturns(kPosNo);
        CopyShopReturns(kPosNo);
        QCOMPARE(goodsReturnsIn(dbs().term), (QStringList{"20261214:17>20261214:90@2=950", "20261214:18>20261214:19@3=500"}));
        QCOMPARE(ints(dbs().term, "Select PrgShop From PanRetGods Where PrgOrgChtNo=17 And PrgLine=0"), QList<int>{1});
        exec(dbs().term, QStringLiteral("Delete From PanRetGods"));
        // Both settings naming one database: the record is the shop's own, nothing is copied.
        exec(dbs().term, QStringLiteral("Delete From PanReturn"));
        gAdoMain = dbs().term;
        CopyShopReturns(kPosNo);
        useBoth();
        QCOMPARE(returnsIn(dbs().term), QStringList());
    }

    // A number another terminal takes between the probe and the insert: the chit moves on to the next.
    void numberTakenBetweenProbeAndInsert()
    {
        emptyAll();
        addChit({2026, 12, 14, 17, 1, 0, false, 0, false, false});
        bool taken = false;
        gfSendStep = [&](const QString &step) {
            if (step != QStringLiteral("probe 17") || taken) return;
            taken = true;
            PanChitRow other;
            other.PctYear = 2026; other.PctMon = 12; other.PctDay = 14; other.PctDate = QStringLiteral("20261214");
            other.PctChtNo = 17; other.PctPosNo = 1;
            exec(dbs().shop, other.insertSql(QStringLiteral("PanChit2612")));
        };
        SendOffLineData();
        gfSendStep = nullptr;
        QVERIFY(taken);
        QCOMPARE(ints(dbs().shop, "Select PctChtNo From PanChit2612 Where PctPosNo=3"), QList<int>{18});
        QCOMPARE(ints(dbs().shop, "Select PcgChtNo From PanGods2612"), QList<int>{18});
        QCOMPARE(ints(dbs().term, "Select PctJunsong From PanChit2612"), QList<int>{1});
    }

    // A sent chit never takes the number of another chit of this counter: one stored online (its terminal copy
    // under that number) or sent before, even where the shop lacks that chit. The offline sale 17 finds 17 taken
    // by another counter and the counter's refund (-4,950) under 18.
    void numberOfAnotherOwnChitIsNotTaken_data()
    {
        QTest::addColumn<QString>("own");   // what the counter knows under 18: online copy, sent, unsent copy
        QTest::addColumn<bool>("inShop");   // the shop holds the chit under 18
        QTest::addColumn<int>("sentNo");
        QTest::newRow("stored online, the shop lacks it") << "online" << false << 19;
        QTest::newRow("stored online, the shop holds it") << "online" << true << 19;
        QTest::newRow("sent before, the shop lacks it") << "sent" << false << 19;
        // An offline chit not yet sent has no number at the shop.
        QTest::newRow("an unsent offline copy") << "unsent" << false << 18;
    }
    void numberOfAnotherOwnChitIsNotTaken()
    {
        QFETCH(QString, own);
        QFETCH(bool, inShop);
        QFETCH(int, sentNo);
        emptyAll();
        addChit({2026, 12, 14, 17, 1, 0, false, 0, false, false});
        const DbConn &s = dbs().shop, &t = dbs().term;
        PanChitRow other;
        other.PctYear = 2026; other.PctMon = 12; other.PctDay = 14; other.PctDate = QStringLiteral("20261214");
        other.PctChtNo = 17; other.PctPosNo = 1;
        exec(s, other.insertSql(QStringLiteral("PanChit2612")));
        PanChitRow refund = other;
        refund.PctChtNo = 18; refund.PctPosNo = kPosNo; refund.PctHab = Currency(-4950);
        refund.PctJunsong = own == QLatin1String("online") ? 1 : 0;
        if (own != QLatin1String("sent")) exec(t, refund.insertSql(QStringLiteral("PanChitT2612")));
        else addSent(kPosNo, QStringLiteral("20261214"), 16, 18);
        if (inShop) exec(s, refund.insertSql(QStringLiteral("PanChit2612")));

        SendOffLineData();

        QCOMPARE(ints(s, "Select SlgNewNo From SendLog Where SlgKind='C' And SlgKey='17'"), QList<int>{sentNo});
        QCOMPARE(gcVal(value(s, QStringLiteral("Select PctHab From PanChit2612 Where PctChtNo=%1").arg(sentNo))), habOf({2026, 12, 14, 17, 1}));
        QCOMPARE(ints(s, "Select PcgChtNo From PanGods2612"), QList<int>{sentNo});
        QCOMPARE(ints(s, "Select PctChtNo From PanChit2612 Where PctPosNo=1"), QList<int>{17});
        if (inShop) QCOMPARE(gcVal(value(s, "Select PctHab From PanChit2612 Where PctChtNo=18")), Currency(-4950));
        if (own != QLatin1String("sent")) QCOMPARE(gcVal(value(t, "Select PctHab From PanChitT2612 Where PctChtNo=18")), Currency(-4950));
        QCOMPARE(ints(t, "Select PctJunsong From PanChit2612"), QList<int>{1});
    }

    // Every cash receipt of a chit is sent; cash receipts without chit and action logs take free numbers.
    void receiptsAndLogs()
    {
        emptyAll();
        addChit({2026, 12, 14, 3, 1, 0, false, 2, false, false});
        addMoneyWithoutChit(2026, 12, 14, 5);
        addMoneyWithoutChit(2026, 12, 0, 6); // no day: never sent
        addLog(2026, 12, 14, 3, 1);
        addLog(2026, 12, 14, 0, 2);           // no chit: never sent
        PosLogsRow taken;
        taken.PlgYear = 2026; taken.PlgMon = 12; taken.PlgDay = 14; taken.PlgDate = QStringLiteral("20261214");
        taken.PlgChtNo = 3; taken.PlgTime = QStringLiteral("10:00:01"); taken.PlgNo = 1; taken.PlgSeq = 1; taken.PlgPosNo = 1;
        exec(dbs().shop, taken.insertSql(2612));

        SendOffLineData();

        const DbConn &s = dbs().shop, &t = dbs().term;
        QCOMPARE(ints(s, "Select PmoNo From PanMoney2612 Order By PmoNo"), (QList<int>{1, 2, 3}));
        QCOMPARE(ints(s, "Select PmoChtNo From PanMoney2612 Order By PmoNo"), (QList<int>{3, 3, 0}));
        QCOMPARE(ints(s, "Select PlgSeq From PosLogs2612 Where PlgPosNo=3"), QList<int>{2});
        QCOMPARE(ints(s, "Select PlgChtNo From PosLogs2612 Where PlgPosNo=3"), QList<int>{3});
        QCOMPARE(ints(t, "Select PmoJunsong From PanMoney2612 Order By PmoNo"), (QList<int>{1, 0, 1, 1}));
        QCOMPARE(ints(t, "Select PlgSss1 From PosLogs2612 Order By PlgSeq"), (QList<int>{1, 0}));
    }

    // TemChtNo 3 with 3 and 4 taken on the day is stored as 5; the terminal's row goes.
    void closingSummaryTakesFreeNumber()
    {
        emptyAll();
        addTemData(dbs().shop, 2026, 12, 14, 3, 1);
        addTemData(dbs().shop, 2026, 12, 14, 4, 1);
        addTemData(dbs().term, 2026, 12, 14, 3);
        addTemData(dbs().term, 2026, 12, 14, 0); // no number: stays
        SendOffLineData();
        QCOMPARE(ints(dbs().shop, "Select TemChtNo From TemData Order By TemChtNo"), (QList<int>{3, 4, 5}));
        QCOMPARE(gcVal(value(dbs().shop, "Select TemHab From TemData Where TemChtNo=5")), Currency(9003));
        QCOMPARE(ints(dbs().term, "Select TemChtNo From TemData"), QList<int>{0});
    }

    // A January run: the second month is December of the year before; captions and Prs as the login shows them.
    void januaryCaptionsAndProgress()
    {
        emptyAll();
        gfPosClock = [] { return QDateTime(QDate(2027, 1, 10), QTime(9, 0)); };
        QStringList captions;
        QList<int> percents;
        SendProgress p;
        p.message = [&](const QString &m) { captions << m; };
        p.percent = [&](int v) { percents << v; };
        QList<bool> enabled;
        p.enableControls = [&](bool on) { enabled << on; };
        // One unsent chit in 2701 so the chit lines show.
        CreateMonTables(2701);
        addChit({2027, 1, 10, 1, 1, 0, false, 0, false, false});
        SendOffLineData(p);
        gfPosClock = [] { return kNow; };
        exec(dbs().term, "Drop Table PanChit2701");
        QCOMPARE(captions, (QStringList{"* Send Start *", "* 1/2 PanChit2701 *", "* 1/2 PanChit2701 (1/1) *", "* 1/2 PanMoney2701 *",
                                        "* 1/2 PosLogs2701 *", "* 1/2 Last *", "* 2/2 PanChit2612 *", "* 2/2 PanMoney2612 *",
                                        "* 2/2 PosLogs2612 *", "* 2/2 Last *", "* TemData *", "* Send End *"}));
        QCOMPARE(percents, (QList<int>{0, 50, 50, 60, 100, 0, 50, 60, 100}));
        QCOMPARE(enabled, (QList<bool>{false, true}));
    }

    // An older month with an unsent row is sent too, after the two; the captions count three months.
    void olderMonthWithUnsentRows()
    {
        emptyAll();
        addChit({2026, 9, 2, 4, 1, 0, false, 0, false, false});
        QStringList captions;
        SendProgress p;
        p.message = [&](const QString &m) { captions << m; };
        SendOffLineData(p);
        QCOMPARE(ints(dbs().shop, "Select PctChtNo From PanChit2609"), QList<int>{4});
        QVERIFY(captions.contains("* 3/3 PanChit2609 (1/1) *"));
        QVERIFY(captions.contains("* 1/3 PanChit2612 *"));
    }

    // Both settings naming one database: the rows are marked, nothing is copied onto itself.
    void oneDatabaseOnlyMarks()
    {
        emptyAll();
        addChit({2026, 12, 14, 8, 1, 0, false, 1, false, false});
        addTemData(dbs().term, 2026, 12, 14, 2);
        gAdoMain = dbs().term;
        gsSetMainDB = dbs().termCs;
        SendOffLineData();
        useBoth();
        const DbConn &t = dbs().term;
        QCOMPARE(ints(t, "Select PctChtNo From PanChit2612"), QList<int>{8});
        QCOMPARE(ints(t, "Select PctJunsong From PanChit2612"), QList<int>{1});
        QCOMPARE(ints(t, "Select PmoJunsong From PanMoney2612"), QList<int>{1});
        QCOMPARE(ints(t, "Select TemSss1 From TemData"), QList<int>{1});
        QCOMPARE(count(dbs().shop, "Select Count(*) From PanChit2612"), 0);
    }

    // A failing unit rolls back on both sides, gives the error and leaves the controls enabled.
    void failingUnitRollsBack()
    {
        emptyAll();
        addChit({2026, 12, 14, 1, 1, 0, false, 0, false, false});
        addChit({2026, 12, 14, 2, 1, 0, false, 0, false, false});
        QList<bool> enabled;
        SendProgress p;
        p.enableControls = [&](bool on) { enabled << on; };
        gfSendStep = [](const QString &step) {
            if (step == "PanGods+" && gtPanChit.PctChtNo == 2) throw DbError(-1, QStringLiteral("cut"));
        };
        bool threw = false;
        try {
            SendOffLineData(p);
        } catch (const DbError &e) {
            threw = e.text == QStringLiteral("cut");
        }
        gfSendStep = nullptr;
        QVERIFY(threw);
        QCOMPARE(enabled, (QList<bool>{false, true}));
        QVERIFY(!dbs().shop->inTransaction());
        QVERIFY(!dbs().term->inTransaction());
        QCOMPARE(ints(dbs().shop, "Select PctChtNo From PanChit2612"), QList<int>{1});
        QCOMPARE(count(dbs().shop, "Select Count(*) From PanGods2612"), 1);
        QCOMPARE(ints(dbs().term, "Select PctJunsong From PanChit2612 Order By PctChtNo"), (QList<int>{1, 0}));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_OfflineSend t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_offline_send_db.moc"
