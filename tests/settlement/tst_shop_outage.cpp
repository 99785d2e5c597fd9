// Sales paid through the settlement while the shop's PostgreSQL server goes away: stopped at once, its
// sessions ended, the link broken before, during or after the store's COMMIT, or hung. The counter goes
// offline and sells on; after the next online login every sale the cashier saw stored is in the shop once
// and in the terminal once, and no sale kept in the terminal is marked sent without its shop copy.
// The server is the test's own: it is stopped and restarted here.
#include <QtTest>

#include <QHash>
#include <QRandomGenerator>
#include <functional>
#include <thread>

#include "central/central_link.h"
#include "records/offline_send.h"
#include "records/terminal_copy_restore.h"
#include "cut_relay.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "pg_cluster.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settlement/cash_settlement.h"
#include "settlement/settlement_state.h"
#include "test_support.h"

namespace {

enum class Fault { ServerStopped, SessionEnded, CutBeforeCommit, CutDuringCommit, CutAfterCommit, CommitHangs, LinkHangs };

constexpr int kSales = 4;
constexpr int kTrials = 3;
const QString kSfx = QStringLiteral("2612");

DbConn openCs(const QString &cs)
{
    int no = 0;
    QString text;
    DbConn c = DbConnection::open(cs, &no, &text);
    if (!c) qWarning("open failed: %d %s", no, qPrintable(text));
    return c;
}

bool exec(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    if (c->execute(SqlStatement(sql, values))) return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(c->lastErrorText()));
    return false;
}

// Total of each chit in table, with how many chits carry it (where: an extra condition).
QHash<qint64, int> totals(const DbConn &c, const QString &table, const QString &where = QStringLiteral("1=1"))
{
    QHash<qint64, int> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctHab From %1 Where %2").arg(table, where)));
    for (; !rs->eof(); rs->moveNext()) ++out[gcVal(rs->field(0)).toInt64()];
    CloseRs(rs);
    return out;
}

int count(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql));
    const int n = rs->eof() ? 0 : int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return n;
}

// The sale the sales screen hands over: three goods lines of the work day, total `total`.
void handOver(Currency total)
{
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    ClearCstCode();
    PanChitRow &h = gtPanChit;
    h.PctYear = giWorkYear;
    h.PctMon = giWorkMon;
    h.PctDay = giWorkDay;
    h.PctDate = QStringLiteral("20261214");
    h.PctPosNo = giSetPosNo;
    h.PctPsnKey = Currency(7);
    h.PctTrsKey = Currency(88000);
    h.PctHab = total;
    h.PctTax = total;
    h.PctJunsong = giOnLine == 1 ? 1 : 0;
    PanListRow &l = gtPanList;
    l.PclYear = giWorkYear;
    l.PclMon = giWorkMon;
    l.PclDay = giWorkDay;
    l.PclDate = h.PctDate;
    l.PclPosNo = giSetPosNo;
    l.PclPsnKey = Currency(7);
    const Currency amounts[] = {Currency(1000), Currency(2000), total - Currency(3000)};
    for (int n = 1; n <= 3; ++n) {
        PanGodsLine &g = gtPanGods[n];
        g.PcgYear = giWorkYear;
        g.PcgMon = giWorkMon;
        g.PcgDay = giWorkDay;
        g.PcgDate = h.PctDate;
        g.PcgSeqNo = n;
        g.PcgGdsKey = Currency(100 + n);
        g.PcgSu = Currency(1);
        g.PcgDanga = amounts[n - 1];
        g.PcgGum = amounts[n - 1];
        g.PcgJunsong = h.PctJunsong;
    }
}

// The cashier closes the sale on the sales screen (whose Enter probes the shop first), the settlement opens,
// and the cashier saves it in cash; atSave runs just before the save.
SaveOutcome pay(Currency total, const std::function<void()> &atSave = {})
{
    SetOffLine();
    handOver(total);
    CashSettlement s;
    s.load();
    s.GumCalcRtn();
    if (atSave) atSave();
    return s.cmdSave_Click();
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TstShopOutage : public QObject {
    Q_OBJECT
    std::unique_ptr<vktest::PgCluster> server;
    std::unique_ptr<CutRelay> relay;
    QString terminalCs;
    QStringList messages;
    QRandomGenerator rng{20261214};
    int trial = 0;

    // The program started and logged in online, on the shop through the relay or straight.
    void loginOnline(bool throughRelay)
    {
        gAdoMain.reset();
        gAdoPos.reset();
        gsSetMainDB = throughRelay ? server->connStr(QStringLiteral("shop"), relay->port()) : server->connStr(QStringLiteral("shop"));
        gsSetPosDB = terminalCs;
        giOnLine = 1;
        QCOMPARE(giOpenConnection(gAdoMain, 0), qint16(0));
        QCOMPARE(giOpenConnection(gAdoPos, 1), qint16(0));
        ForgetKeptSettings();
    }

    // What the online login does with the shop before the sales screen opens.
    void nextLogin()
    {
        loginOnline(false);
        SendOffLineData();
        RestoreMissingTerminalCopies();
    }

    // Every acknowledged sale in the shop once with its lines, in the terminal copies once; nothing else.
    void verify(const QList<qint64> &acknowledged, const QString &when)
    {
        DbConn shop = openCs(server->connStr(QStringLiteral("shop")));
        DbConn term = openCs(terminalCs);
        QVERIFY(shop && term);
        QHash<qint64, int> once;
        for (qint64 t : acknowledged) once[t] = 1;
        QCOMPARE(totals(shop, QStringLiteral("PanChit") + kSfx), once);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From PanGods") + kSfx), 3 * int(acknowledged.size()));
        QCOMPARE(totals(term, QStringLiteral("PanChitT") + kSfx), once);
        // A sale kept in the terminal's own month table is marked sent only with its shop copy, and is sent.
        const QHash<qint64, int> kept = totals(term, QStringLiteral("PanChit") + kSfx);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) QVERIFY2(it.value() == 1, qPrintable(when));
        QCOMPARE(count(term, QStringLiteral("Select Count(*) From PanChit%1 Where PctJunsong=0").arg(kSfx)), 0);
        QCOMPARE(count(term, QStringLiteral("Select Count(*) From PanGods%1 Where PcgJunsong=0").arg(kSfx)), 0);
    }

    // Before the next login: whatever the terminal keeps marked sent is in the shop.
    void verifyNothingMarkedSentWithoutShopCopy()
    {
        DbConn shop = openCs(server->connStr(QStringLiteral("shop")));
        DbConn term = openCs(terminalCs);
        QVERIFY(shop && term);
        const QHash<qint64, int> inShop = totals(shop, QStringLiteral("PanChit") + kSfx);
        const QHash<qint64, int> marked = totals(term, QStringLiteral("PanChit") + kSfx, QStringLiteral("PctJunsong<>0"));
        for (auto it = marked.cbegin(); it != marked.cend(); ++it)
            QVERIFY2(inShop.contains(it.key()), qPrintable(QStringLiteral("%1 marked sent, not in the shop").arg(it.key())));
    }

    void emptySales()
    {
        DbConn shop = openCs(server->connStr(QStringLiteral("shop")));
        DbConn term = openCs(terminalCs);
        QVERIFY(shop && term);
        // The month's books emptied as the month purge empties them: through the books' door.
        for (const QString &b : {"PanChit", "PanList", "PanGods", "PanCard", "PanMoney", "DlvChit", "PosLogs"}) {
            QVERIFY(vktest::restoreRows(shop, SqlStatement(QStringLiteral("Delete From ") + b + kSfx)));
            QVERIFY(vktest::restoreRows(term, SqlStatement(QStringLiteral("Delete From ") + b + kSfx)));
        }
        for (const QString &b : {"PanChitT", "PanListT", "PanGodsT", "PanCardT"})
            QVERIFY(vktest::restoreRows(term, SqlStatement(QStringLiteral("Delete From ") + b + kSfx)));
        if (giTableExists(shop, QStringLiteral("SendLog"))) QVERIFY(exec(shop, QStringLiteral("Delete From SendLog")));
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<vktest::PgCluster>();
        if (!server->error().isEmpty()) QSKIP(qPrintable(QStringLiteral("no server of the test's own: ") + server->error()));
        QVERIFY(server->createDatabase(QStringLiteral("shop")));
        relay = std::make_unique<CutRelay>(quint16(server->port()));
        QVERIFY(relay->ok());
        const QString home = vktest::freshHome();
        terminalCs = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db");
        // A hung link is given up after a second and a half here.
        gtDbWaits.answerMs = 1500;
        giSetPosNo = 3;
        giWorkYear = 2026;
        giWorkMon = 12;
        giWorkDay = 14;
        giTsState = 0;
        gcLogPsnKey = Currency(7);
        // The clock moves on a second with each reading, as a day at the counter does.
        gfPosClock = [] {
            static int tick = 0;
            return QDateTime(QDate(2026, 12, 14), QTime(9, 0)).addSecs(tick++);
        };
        loginOnline(false);
        CreateBaseTables();
        CreateMonTables(2612);
        for (const char *t : {"CstCode", "TrsCode", "VokRegistry", "ComCode", "GdsCode", "WatGodsSpeed"})
            if (giTableExists(gAdoMain, QString::fromLatin1(t)) == 0) EnsureTable(gAdoMain, *findTableDef(QString::fromLatin1(t)), QString::fromLatin1(t));
        setMsgBoxHook([this](const QString &text, int, const QString &title) {
            messages << title + QStringLiteral(": ") + text;
            return vbOK;
        });
        gtSettleSvc = SettlementServices{};
        gtSettleSvc.SetOffLine = [] { SetOffLine(); };
        gtSettleSvc.SetCstOffLine = [] { SetCstOffLine(); };
    }
    void cleanupTestCase()
    {
        setMsgBoxHook(nullptr);
        gAdoMain.reset();
        gAdoPos.reset();
        relay.reset();
        server.reset();
    }

    void everyStoredSaleOnceInBoth_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::newRow("server stopped at once") << Fault::ServerStopped;
        QTest::newRow("shop session ended") << Fault::SessionEnded;
        QTest::newRow("link cut before the commit") << Fault::CutBeforeCommit;
        QTest::newRow("link cut during the commit") << Fault::CutDuringCommit;
        QTest::newRow("link cut after the commit") << Fault::CutAfterCommit;
        QTest::newRow("link hangs at the commit") << Fault::CommitHangs;
        QTest::newRow("link hangs before the save") << Fault::LinkHangs;
    }
    void everyStoredSaleOnceInBoth()
    {
        QFETCH(Fault, fault);
        const bool throughRelay = fault != Fault::ServerStopped && fault != Fault::SessionEnded;
        for (int t = 0; t < kTrials; ++t) {
            ++trial;
            emptySales();
            loginOnline(throughRelay);
            gtShopStoredSale.reset();
            gtFailedStoreSale.reset();
            messages.clear();
            const int faultAt = int(rng.bounded(1, kSales + 1));
            QList<qint64> acknowledged;
            for (int n = 1; n <= kSales; ++n) {
                const qint64 total = 10000 + 100 * trial + n;
                std::thread injector;
                const int delayUs = int(rng.bounded(0, 20000));
                const auto inject = [&] {
                    switch (fault) {
                    case Fault::ServerStopped:
                        injector = std::thread([this, delayUs] {
                            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                            server->stop();
                        });
                        break;
                    case Fault::SessionEnded:
                        injector = std::thread([this, delayUs] {
                            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                            server->terminateSessions(QStringLiteral("shop"));
                        });
                        break;
                    case Fault::CutBeforeCommit: relay->arm(CutRelay::At::BeforeCommit); break;
                    case Fault::CutDuringCommit: relay->arm(CutRelay::At::DuringCommit); break;
                    case Fault::CutAfterCommit: relay->arm(CutRelay::At::AfterCommit); break;
                    case Fault::CommitHangs: relay->arm(CutRelay::At::StallCommit); break;
                    case Fault::LinkHangs: relay->arm(CutRelay::At::StallNow); break;
                    }
                };
                SaveOutcome o = n == faultAt ? pay(Currency(total), inject) : pay(Currency(total));
                if (injector.joinable()) injector.join();
                // A store that failed leaves the sale on screen: the cashier saves it again.
                for (int again = 0; o == SaveOutcome::Failed && again < 2; ++again) o = pay(Currency(total));
                QVERIFY2(o == SaveOutcome::Stored, qPrintable(messages.join(u'\n')));
                acknowledged << total;
            }
            if (throughRelay) QVERIFY(relay->struck());
            // A store that failed at its commit is told in Korean, without the driver's words; one the shop took
            // all the same is told stored.
            if (throughRelay && fault != Fault::LinkHangs)
                for (const QString &m : std::as_const(messages))
                    if (!m.contains(QStringLiteral("오프라인으로 전환합니다"))
                        && m != QStringLiteral("저장확인: 매장 서버의 응답이 끊겼지만 판매는 저장되어 있습니다.\r\n영수증을 출력합니다."))
                        QVERIFY2(m.contains(QStringLiteral("판매를 저장하지 못했습니다. 데이터베이스 서버나 파일에 연결할 수 없습니다."))
                                     && !m.contains(QStringLiteral("오류번호")),
                                 qPrintable(m));
            // The shop keeps what it was sent before the link broke after the commit: the cashier is never told
            // such a sale is not stored.
            if (fault == Fault::CutAfterCommit)
                for (const QString &m : std::as_const(messages)) QVERIFY2(!m.contains(QStringLiteral("판매를 저장하지 못했습니다")), qPrintable(m));
            const int switches = int(messages.count(QStringLiteral("통신오류: 오프라인으로 전환합니다 !")));
            QVERIFY2(switches <= 1, qPrintable(messages.join(u'\n')));
            QCOMPARE(giOnLine, qint16(switches == 1 ? 2 : 1));

            // The shop answers again; the counter is started anew and logs in online.
            if (fault == Fault::ServerStopped) QVERIFY(server->start());
            relay->cutAll();
            verifyNothingMarkedSentWithoutShopCopy();
            if (QTest::currentTestFailed()) return;
            nextLogin();
            verify(acknowledged, QStringLiteral("trial %1").arg(trial));
            if (QTest::currentTestFailed()) return;
            // A second login changes nothing.
            nextLogin();
            verify(acknowledged, QStringLiteral("trial %1, again").arg(trial));
            if (QTest::currentTestFailed()) return;
        }
    }
};

QTEST_MAIN(TstShopOutage)
#include "tst_shop_outage.moc"
