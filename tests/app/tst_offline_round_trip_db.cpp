// A shop database that stops answering in the middle of a sale: the program goes offline at the cashier's
// Enter, the sale is stored in the terminal database, and the next online login sends it to the shop once.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/program_wiring.h"
#include "records/offline_send.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "cut_relay.h"
#include "foundation/scramble.h"
#include "test_support.h"

namespace {



QString monthTable(const char *base)
{
    const QDate d = QDate::currentDate();
    return gsMonTableName(QString(), QLatin1String(base), giYyMm(qint16(d.year()), qint16(d.month())));
}

QList<int> ints(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql));
    QList<int> out;
    for (; !rs->eof(); rs->moveNext()) out << int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return out;
}

DbConn openCs(const QString &cs)
{
    int no = 0;
    QString text;
    return DbConnection::open(cs, &no, &text);
}

// Logs in as the sample cashier.
void login(Cashier &c)
{
    c.add(QStringLiteral("login"), [] {
        if (!Cashier::modalIs("frmLog") || !Cashier::focus()) return false;
        Cashier::type(QStringLiteral("1001"));
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        Cashier::type(QStringLiteral("1234"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
}


// The link to the shop broken while the program runs, the shop out of reach from then on: on a server by a relay
// in front of it that breaks the open links and refuses new ones, on a file by losing the table the probe reads.
// Mended again when it goes.
struct LinkCut {
    QString shopCs, error;
    std::unique_ptr<CutRelay> relay;
    explicit LinkCut(const QString &cs) : shopCs(cs)
    {
        if (!vktest::isPg()) return;
        relay = std::make_unique<CutRelay>(relayTargetPort(cs));
        if (!relay->ok()) { error = QStringLiteral("relay"); return; }
        if (!SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(throughRelay(cs, relay->port())))) error = QStringLiteral("setting");
    }
    bool cut()
    {
        if (relay) {
            relay->refuseNew(true);
            relay->cutAll();
            return true;
        }
        renamed = gAdoMain->execute(SqlStatement(QStringLiteral("Alter Table ComCode Rename To ComCodeGone")));
        return renamed;
    }
    ~LinkCut()
    {
        if (relay) SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(shopCs));
        if (!renamed) return;
        int no = 0;
        QString text;
        DbConn shop = DbConnection::open(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + ProgramFolder::file(QStringLiteral("VokShop.db")), &no, &text);
        if (shop) shop->execute(SqlStatement(QStringLiteral("Alter Table ComCodeGone Rename To ComCode")));
    }

private:
    bool renamed = false;
};

} // namespace

class TstOfflineRoundTrip : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString shopCs;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        shopCs = gsSetMainDB;
        frmMain::setScanPort(&scanPort);
    }

    void saleMadeOfflineReachesTheShopAtNextLogin()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        login(c);
        c.add(QStringLiteral("goods line, then the shop stops answering"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->lblLine->text() == QStringLiteral("온 라 인"), QStringLiteral("caption ") + m->lblLine->text());
            Cashier::ringUp({"8801043014809"});
            // The central customer database, connected so far, stops answering too.
            giTsState = 2;
            gAdoTs.reset();
            m->CstCcCmd->setEnabled(true);
            // The store record no longer answers: the probe of the next Enter fails.
            c.check(vktest::runAsAnotherTool(gAdoMain, SqlStatement(QStringLiteral("Alter Table ComCode Rename To ComCodeGone"))),
                    gAdoMain->lastErrorText());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("cash box, offline"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            c.check(giOnLine == 2, QStringLiteral("still online"));
            c.check(giTsState == 1, QStringLiteral("customers still online"));
            c.check(frmMain::instance()->TotPointLbl->text() == QStringLiteral("통합포인트오프라인"), frmMain::instance()->TotPointLbl->text());
            c.check(!frmMain::instance()->CstCcCmd->isEnabled(), QStringLiteral("receive button enabled"));
            c.check(frmMain::instance()->lblLine->text() == QStringLiteral("오프라인"), QStringLiteral("caption ") + frmMain::instance()->lblLine->text());
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("save"));
        c.addCloseOnSalesScreen(QStringLiteral("sale stored"));
        VK_PLAY_CASHIER(c);
        int switches = 0;
        for (const auto &b : boxes.boxes)
            if (b.text == QStringLiteral("오프라인으로 전환합니다 !") && b.title == QStringLiteral("통신오류")) ++switches;
        QCOMPARE(switches, 1);
        int cstSwitches = 0;
        for (const auto &b : boxes.boxes)
            if (b.text == QStringLiteral("통합고객 오프라인으로 전환합니다 !") && b.title == QStringLiteral("통신오류")) ++cstSwitches;
        QCOMPARE(cstSwitches, 1);
        giTsState = 0;

        const DbConn pos = gAdoPos;
        QCOMPARE(ints(pos, QStringLiteral("Select PctJunsong From ") + monthTable("PanChit")), QList<int>{0});
        const QList<int> offlineNo = ints(pos, QStringLiteral("Select PctChtNo From ") + monthTable("PanChit"));
        gAdoMain.reset();
        gAdoPos.reset();

        // The shop answers again; the next login sends the sale.
        {
            DbConn shop = openCs(shopCs.contains(QStringLiteral("QSQLITE")) ? QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=")
                                                                                  + ProgramFolder::file(QStringLiteral("VokShop.db"))
                                                                            : shopCs);
            QVERIFY(shop);
            QVERIFY(vktest::runAsAnotherTool(shop, SqlStatement(QStringLiteral("Alter Table ComCodeGone Rename To ComCode"))));
            QCOMPARE(ints(shop, QStringLiteral("Select Count(*) From ") + monthTable("PanChit")), QList<int>{0});
        }
        // An old month in the terminal and a cut-off for it: the sales screen's first activation purges it.
        {
            DbConn pos = openCs(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + ProgramFolder::file(QStringLiteral("VokPos.db")));
            QVERIFY(pos);
            QVERIFY(pos->execute(SqlStatement(QStringLiteral("Create Table PanGods2006 (PcgJunsong integer)"))));
            DbConn shop = openCs(shopCs.contains(QStringLiteral("QSQLITE")) ? QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=")
                                                                                  + ProgramFolder::file(QStringLiteral("VokShop.db"))
                                                                            : shopCs);
            for (const auto &[key, v] : {std::pair{"PosKemraDelYear", 2020}, std::pair{"PosKemraDelMon", 6}})
                QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry (RegKey, RegInt) Values (?,?)"), {QString::fromLatin1(key), v})));
        }
        giOnLine = 1;
        giMainActOnce = 0; // a new run of the program
        vktest::MsgBoxCapture yes(vbYes);
        setInputBoxHook([](const QString &, const QString &, bool) { return QStringLiteral("83370048226"); });
        bool rebuildOpened = false;
        Cashier c2;
        login(c2);
        c2.add(QStringLiteral("online again, re-send window behind its password"), [&] {
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c2.check(m->lblLine->text() == QStringLiteral("온 라 인"), QStringLiteral("caption"));
            c2.check(!giTableExists(gAdoPos, QStringLiteral("PanGods2006")), QStringLiteral("old month not purged"));
            QTimer::singleShot(0, m->cmdRebuild, &QPushButton::click);
            return true;
        });
        c2.add(QStringLiteral("re-send window"), [&] {
            if (!Cashier::modalIs("frmDataRebuild")) return false;
            rebuildOpened = true;
            Cashier::modal()->close();
            return true;
        });
        c2.add(QStringLiteral("code copy"), [&] {
            if (!salesScreenReady()) return false;
            gsCodeDate.clear();
            frmMain::instance()->CmdCC->click();
            c2.check(gsCodeDate == QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), QStringLiteral("code date ") + gsCodeDate);
            frmMain::instance()->close();
            return true;
        });
        c2.start();
        Main();
        setInputBoxHook(nullptr);
        QVERIFY2(c2.failures.isEmpty(), qPrintable(c2.failures.join(u'\n')));
        QVERIFY(rebuildOpened);
        bool asked = false;
        for (const auto &b : yes.boxes) asked = asked || b.text == QStringLiteral("* 코드 수신작업을 할까요 ?");
        QVERIFY(asked);
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select PctChtNo From ") + monthTable("PanChit")), offlineNo);
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select Count(*) From ") + monthTable("PanGods")), QList<int>{1});
        QCOMPARE(ints(gAdoPos, QStringLiteral("Select PctJunsong From ") + monthTable("PanChit")), QList<int>{1});
        QCOMPARE(ints(gAdoMain, QStringLiteral("Select Count(*) From SendLog Where SlgKind='C'")), QList<int>{1});
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Settlement opened online, the shop connection lost while it is open, then 기록: the sale is stored
    // offline as unsent, lines included, with the amount typed before the switch, and the next online login
    // sends it to the shop.
    void saleOfASettlementOpenedOnlineReachesTheShop()
    {
        // On a server the link to it is broken by a relay in front; a file stands in by losing the table the
        // probe reads.
        std::unique_ptr<CutRelay> relay;
        if (vktest::isPg()) {
            relay = std::make_unique<CutRelay>(relayTargetPort(shopCs));
            QVERIFY(relay->ok());
            QVERIFY(SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(throughRelay(shopCs, relay->port()))));
        }
        const auto restoreSetting = qScopeGuard([&] { SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(shopCs)); });
        DbConn shop = openCs(shopCs.contains(QStringLiteral("QSQLITE")) ? QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=")
                                                                              + ProgramFolder::file(QStringLiteral("VokShop.db"))
                                                                        : shopCs);
        QVERIFY(shop);
        const QString sold = QStringLiteral("Select Count(*) From %1 Where PctHab=2350").arg(monthTable("PanChit"));
        const int inShopBefore = ints(shop, sold).value(0);
        const int keptBefore = ints(openCs(QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + ProgramFolder::file(QStringLiteral("VokPos.db"))),
                                    sold).value(0);

        vktest::MsgBoxCapture boxes;
        giOnLine = 1;
        giMainActOnce = 0;
        Cashier c;
        login(c);
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("settlement open online, then the shop is lost"), [&] {
            if (!Cashier::cashBox()) return false;
            c.check(giOnLine == 1, QStringLiteral("offline before the settlement"));
            if (relay) {
                relay->refuseNew(true);
                relay->cutAll();
            }
            else c.check(gAdoMain->execute(SqlStatement(QStringLiteral("Alter Table ComCode Rename To ComCodeGone"))), gAdoMain->lastErrorText());
            return true;
        });
        c.addCashEnter(QStringLiteral("cash typed"), QStringLiteral("5000"));
        c.addSave(QStringLiteral("기록"));
        c.add(QStringLiteral("stored offline"), [&] {
            if (!salesScreenReady()) return false;
            c.check(giOnLine == 2, QStringLiteral("still online"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        int switches = 0;
        for (const auto &b : boxes.boxes) switches += b.text == QStringLiteral("오프라인으로 전환합니다 !") ? 1 : 0;
        QCOMPARE(switches, 1);
        // Kept in the terminal as a sale still to send, its lines too.
        const QString kept = QStringLiteral("Select PctJunsong From %1 Where PctHab=2350 Order By PctChtNo").arg(monthTable("PanChit"));
        QCOMPARE(ints(gAdoPos, kept).size(), keptBefore + 1);
        QCOMPARE(ints(gAdoPos, kept).last(), 0);
        const int keptNo = ints(gAdoPos, QStringLiteral("Select PctChtNo From %1 Where PctHab=2350 And PctJunsong=0").arg(monthTable("PanChit"))).value(0);
        QCOMPARE(ints(gAdoPos, QStringLiteral("Select PcgJunsong From %1 Where PcgChtNo=%2").arg(monthTable("PanGods")).arg(keptNo)),
                 (QList<int>{0, 0}));
        QCOMPARE(ints(shop, sold).value(0), inShopBefore);
        gAdoMain.reset();
        gAdoPos.reset();

        // The shop answers again; the next online login sends the sale.
        if (relay) relay->refuseNew(false);
        else QVERIFY(shop->execute(SqlStatement(QStringLiteral("Alter Table ComCodeGone Rename To ComCode"))));
        giOnLine = 1;
        giMainActOnce = 0;
        Cashier c2;
        login(c2);
        c2.addCloseOnSalesScreen(QStringLiteral("online again"));
        VK_PLAY_CASHIER(c2);
        QCOMPARE(giOnLine, qint16(1));
        QCOMPARE(ints(shop, sold).value(0), inShopBefore + 1);
        // The amount typed before the switch is the one stored.
        QCOMPARE(ints(shop, QStringLiteral("Select PctRGum From %1 Where PctHab=2350 Order By PctWrtdate, PctWrttime").arg(monthTable("PanChit"))).last(), 5000);
        QCOMPARE(ints(gAdoPos, kept).last(), 1);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The switch box shown for real while the cashier is typing an amount: keys typed while it is up go to
    // the box, Enter closes it, and the amount typed before stays where it was typed, with the keyboard back
    // in that box.
    void amountTypedBeforeTheSwitchIsKept_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("kept");
        // Ramen at 950; a number in the next code cell is the line's quantity.
        QTest::newRow("quantity in the code cell, Enter") << QStringList{"3", "Enter"} << QStringList{} << 3 << "3";
        QTest::newRow("F6, the price typed after the box") << QStringList{"F6"} << QStringList{"1200", "Enter"} << 4 << "1200";
    }
    void amountTypedBeforeTheSwitchIsKept()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, col);
        QFETCH(QString, kept);
        LinkCut cut(shopCs);
        QVERIFY2(cut.error.isEmpty(), qPrintable(cut.error));
        const QString switchText = QStringLiteral("오프라인으로 전환합니다 !");
        int switches = 0, waited = 0;
        setMsgBoxHook([&](const QString &text, int buttons, const QString &title) {
            if (text != switchText) return 1;
            ++switches;
            const auto box = MakeMsgBox(text, buttons, title);
            box->setObjectName(QStringLiteral("switchBox"));
            box->exec();
            return 1;
        });
        const auto unhook = qScopeGuard([] { setMsgBoxHook(nullptr); });
        giMainActOnce = 0; // a new run of the program
        Cashier c;
        login(c);
        c.add(QStringLiteral("goods line, the shop lost, an amount typed"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({"8801043014809"});
            c.check(cut.cut(), QStringLiteral("link not cut"));
            // Posted: the key that meets the dead link opens the box from the event loop, as at the till.
            for (const QString &k : before) {
                if (k == QLatin1String("F6")) Cashier::post(Qt::Key_F6);
                else if (k == QLatin1String("Enter")) Cashier::post(Qt::Key_Return);
                else QTimer::singleShot(0, [k] { Cashier::type(k); });
            }
            return true;
        });
        // Digits typed at the box and their Enter are a code's, which answers no box: its own Enter does.
        c.add(QStringLiteral("switch box: typing goes on, then Enter"), [&] {
            if (!Cashier::activeModalIs("switchBox")) return false;
            Cashier::type(QStringLiteral("77"));
            Cashier::post(Qt::Key_Return);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("after the box"), [&] {
            // The window comes to the front again from the window system's queue: a few ticks at most.
            if (Cashier::modal() || (!Cashier::focus() && ++waited < 10)) return false;
            frmMain *m = frmMain::instance();
            c.check(giOnLine == 2, QStringLiteral("still online"));
            c.check(Cashier::focus() == static_cast<QWidget *>(m->vaSpread1),
                    QStringLiteral("keyboard on ") + (Cashier::focus() ? Cashier::focus()->objectName() : QStringLiteral("nothing")));
            // Typed on where the keyboard is: on the grid, or lost if it is elsewhere.
            for (const QString &k : after) {
                if (!Cashier::focus()) break;
                if (k == QLatin1String("Enter")) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                else Cashier::type(k);
            }
            c.check(gsSprText(m->vaSpread1, 1, col) == kept, QStringLiteral("line 1 col %1: %2").arg(col).arg(gsSprText(m->vaSpread1, 1, col)));
            m->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(switches, 1);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstOfflineRoundTrip)
#include "tst_offline_round_trip_db.moc"
