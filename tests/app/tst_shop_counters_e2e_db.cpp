// A shop with two counters: the shop database prepared by the program's own command (on the test server on
// the PostgreSQL run, a shared file on the SQLite run), two counters set up on it the same way, each started
// as main() starts it and driven by keys. They store their sales, then close their shifts at the same
// moment, the second counter in a process of its own.
#include <QtTest>

#include <QApplication>
#include <QDateTime>
#include <QProcess>
#include <QScopeGuard>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "pg_cluster.h"
#include "test_support.h"

namespace {

constexpr int kRounds = 4;
constexpr qint64 kRoundGapMs = 400;

QString runProgram(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VK_PROGRAM), args);
    if (!p.waitForFinished(180000)) return QStringLiteral("the program did not end");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString::fromUtf8(p.readAllStandardError());
    return QString();
}

// A preparation the program refuses: its exit code and what it said on stderr.
std::pair<int, QString> refusedRun(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VK_PROGRAM), args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit) return {-1, QStringLiteral("the program did not end")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

QString terminalDb(const QString &home) { return QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + home + QStringLiteral("/VokPos.db"); }

// "posNo:hab" of every stored sale of a month table, in order.
QStringList sales(const DbConn &c, const QString &base)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctPosNo, PctHab From %1 Order By PctPosNo, PctHab")
                                     .arg(gsMonTableName(QString(), base, thisMonth()))));
    for (; !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1:%2").arg(gcVal(rs->field(0)).toString(), gcVal(rs->field(1)).toString());
    CloseRs(rs);
    return out;
}

// The closing of a counter: to the closing screen from the empty sale, then F6 at each agreed moment, the
// password typed by the test's answer, and every question answered Yes.
void addClosings(Cashier &c, qint64 go)
{
    c.deadlineMs = 120000;
    c.addLogin();
    c.add(QStringLiteral("to the closing button"), [] {
        if (!salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
        Cashier::post(Qt::Key_Return);
        return true;
    });
    for (int round = 0; round < kRounds; ++round) {
        const qint64 at = go + round * kRoundGapMs;
        c.add(QStringLiteral("F6 at the agreed moment"), [at] {
            if (!Cashier::activeModalIs("frmTerminate") || !Cashier::focus()) return false;
            if (QDateTime::currentMSecsSinceEpoch() < at - 50) return false;
            while (QDateTime::currentMSecsSinceEpoch() < at) {
            }
            QTest::keyClick(Cashier::focus(), Qt::Key_F6);
            return true;
        });
        c.add(QStringLiteral("closed"), [] { return Cashier::modalIs("frmTerminate") && Cashier::box("txtPctHab") == QStringLiteral("0"); });
    }
    c.add(QStringLiteral("back to the sale"), [] {
        if (!Cashier::modalIs("frmTerminate")) return false;
        Cashier::post(Qt::Key_Escape);
        return true;
    });
    c.addCloseOnSalesScreen(QStringLiteral("the counter closed"));
}

QStringList failedSaves(const vktest::MsgBoxCapture &boxes)
{
    QStringList out;
    for (const vktest::MsgBoxRecord &b : boxes.boxes)
        if (b.title != QStringLiteral("마감내역삭제!!")) out << b.title + u':' + b.text;
    return out;
}

void answerPassword()
{
    setInputBoxHook([](const QString &prompt, const QString &, bool) {
        return prompt == QStringLiteral("삭제 비밀번호를 입력하세요") ? QStringLiteral("1234") : QString();
    });
}

// The second counter's process: its closings, and what it was told, on stderr.
int closeAsSecondCounter(const QString &home, qint64 go)
{
    SimulatedScanPort port;
    ProgramFolder::set(home);
    frmMain::setScanPort(&port);
    answerPassword();
    vktest::MsgBoxCapture boxes(vbYes);
    Cashier c;
    addClosings(c, go);
    WireProgram();
    c.start();
    Main();
    QStringList wrong = c.failures + failedSaves(boxes);
    if (!c.finished()) wrong << QStringLiteral("the script did not finish");
    QTextStream(stderr) << wrong.join(u'\n');
    return wrong.isEmpty() ? 0 : 1;
}

} // namespace

class TstShopCounters : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString shopConn, home1, home2;
    SimulatedScanPort scanPort;

    // One counter started as main() starts it: login, the sales each paid in cash, then closed. A sale of no
    // codes is the ramen pack's third goods, by the hot key "r".
    void sell(const QString &home, const QList<QStringList> &saleCodes)
    {
        ProgramFolder::set(home);
        Cashier c;
        c.addLogin();
        for (const QStringList &codes : saleCodes) {
            if (codes.isEmpty()) {
                c.add(QStringLiteral("hot key r"), [] {
                    if (!salesScreenReady()) return false;
                    Cashier::post(Qt::Key_R);
                    return true;
                });
                c.add(QStringLiteral("the pack's third goods"), [] {
                    if (!Cashier::activeModalIs("frmGdsSelect") || !Cashier::focus()) return false;
                    QTest::keyClick(Cashier::focus(), Qt::Key_3);
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            }
            c.addGoodsToSettlement(QStringLiteral("sale rung up"), codes);
            c.addCashEnter();
            c.addSave();
        }
        c.addCloseOnSalesScreen(QStringLiteral("counter closed"));
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        VK_SHARED_SHOP_DB(shopConn, dir);
        home1 = dir.filePath(QStringLiteral("counter1"));
        home2 = dir.filePath(QStringLiteral("counter2"));
        frmMain::setScanPort(&scanPort);
    }

    // The shop and its counters by the program's command: every table once, the sample's rows once, each
    // counter with its own number and terminal database.
    void prepareByCommand()
    {
        QCOMPARE(runProgram({"--home", home1, "--prepare-sample", "--shop-db", shopConn}), QString());
        QCOMPARE(runProgram({"--home", home2, "--prepare-sample", "--shop-db", shopConn, "--terminal", "2"}), QString());
        const DbConn shop = vktest::openDb(shopConn);
        QVERIFY(shop);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From LogOn")), 1);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From GdsCode")), 32);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From VokRegistry Where RegKey='VokMultiTable'")), 1);
        for (const char *table : {"GdsCode", "LogOn", "PsnCode", "KeyCode", "TemData", "VokKorea", "InitGumLog"})
            QVERIFY2(giTableExists(shop, QString::fromLatin1(table)), table);
        QVERIFY(giTableExists(shop, gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())));
        for (const auto &[home, no] : {std::pair{home1, 1}, std::pair{home2, 2}}) {
            ProgramFolder::set(home);
            QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QString::number(no));
            const DbConn pos = vktest::openDb(terminalDb(home));
            QVERIFY2(pos, qPrintable(home));
            QCOMPARE(vktest::scalarOf(pos, QStringLiteral("Select Count(*) From GdsCode")), 32);
        }
    }

    // A third counter that would take a number the shop's counters use, or a shop server that refuses the
    // password: told why in Korean, a non-zero exit, and no folder left behind.
    void refusedPreparations_data()
    {
        QTest::addColumn<bool>("ownServer");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("said");
        QTest::newRow("terminal 2 taken") << false << QStringList{"--terminal", "2"}
                                          << "계산대 번호 2번은 이 매장의 다른 계산대가 이미 쓰고 있습니다.";
        QTest::newRow("wrong password") << true << QStringList()
                                        << "샘플 매장을 준비하지 못했습니다. 매장 데이터베이스에 연결하지 못했습니다. 데이터베이스 서버가 사용자 "
                                           "이름이나 비밀번호를 받아들이지 않았습니다.";
    }
    void refusedPreparations()
    {
        QFETCH(bool, ownServer);
        QFETCH(QStringList, extra);
        QFETCH(QString, said);
        QString conn = shopConn;
        std::unique_ptr<vktest::PgCluster> server;
        if (ownServer) {
            if (!vktest::isPg()) QSKIP("a shop server of its own: one run is enough");
            server = std::make_unique<vktest::PgCluster>();
            QVERIFY2(server->error().isEmpty(), qPrintable(server->error()));
            QVERIFY(server->execute(QStringLiteral("CREATE ROLE pos LOGIN PASSWORD 'secret'")));
            QVERIFY(server->execute(QStringLiteral("CREATE DATABASE vokshop OWNER pos")));
            QVERIFY(server->requirePasswords());
            conn = QStringLiteral("server=127.0.0.1,%1;driver=QPSQL;uid=pos;pwd=wrong;database=vokshop").arg(server->port());
        }
        const QString home3 = dir.filePath(QStringLiteral("counter3/home"));
        const auto [code, err] = refusedRun(QStringList{"--home", home3, "--prepare-sample", "--shop-db", conn} + extra);
        QVERIFY2(code != 0, qPrintable(err));
        QVERIFY2(err.contains(said), qPrintable(err));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("counter3"))));
    }

    // The README's steps for a server's shop, word for word with this server's names: the shop's login and its
    // database, the superuser's wall, then a counter prepared as the login: the login owns nothing there and can
    // make nothing. A shop prepared without the wall is told so at login, by what it lacks, and sells all the same.
    void theReadmeStepsWallTheShop()
    {
        if (!vktest::isPg()) QSKIP("a server's owners and roles");
        const QString host = qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1"));
        const QString port = qEnvironmentVariable("VK_PG_PORT");
        const QString super = qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres"));
        const QString tag = QString::number(QCoreApplication::applicationPid());
        const QString login = QStringLiteral("pos_") + tag, walled = QStringLiteral("vokshop_") + tag, plain = QStringLiteral("vokplain_") + tag;
        const auto connStr = [&](const QString &user, const QString &database) {
            return QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4").arg(host, port, user, database);
        };
        const DbConn admin = vktest::openDb(connStr(super, QStringLiteral("postgres")));
        QVERIFY(admin);
        const auto adminRun = [&](const QString &sql) { return admin->execute(SqlStatement(sql)); };
        const auto cleanup = qScopeGuard([&] {
            gAdoMain.reset();
            gAdoPos.reset();
            for (const QString &db : {walled, plain}) adminRun(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
            adminRun(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
        });
        QVERIFY2(adminRun(QStringLiteral("CREATE ROLE %1 LOGIN").arg(login)), qPrintable(admin->lastErrorText()));
        for (const QString &db : {walled, plain})
            QVERIFY2(adminRun(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(db, login)), qPrintable(admin->lastErrorText()));

        QCOMPARE(runProgram({"--wall-shop-db", connStr(super, walled)}), QString());
        const QString home5 = dir.filePath(QStringLiteral("counter5")), home6 = dir.filePath(QStringLiteral("counter6"));
        QCOMPARE(runProgram({"--home", home5, "--prepare-sample", "--shop-db", connStr(login, walled)}), QString());
        const DbConn shop = vktest::openDb(connStr(login, walled));
        QVERIFY(shop);
        QCOMPARE(SqlDialect::booksWallLacks(shop), QStringList());
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From pg_class c Join pg_namespace n On n.oid = c.relnamespace"
                                                       " Where n.nspname = 'public' And pg_get_userbyid(c.relowner) = '%1'").arg(login)),
                 0);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From GdsCode")), 32);
        QVERIFY(!shop->execute(SqlStatement(QStringLiteral("Create Table vk_mine (a integer)"))));

        QCOMPARE(runProgram({"--home", home6, "--prepare-sample", "--shop-db", connStr(login, plain)}), QString());
        ProgramFolder::set(home6);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addCloseOnSalesScreen(QStringLiteral("logged in all the same"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("매장 DB 보호"));
        for (const char *lack : {"매장 DB의 로그인 사용자가 데이터베이스의 소유자입니다.", "매장 DB의 로그인 사용자가 테이블과 함수를 만들 수 있습니다.",
                                 "월별 테이블을 만드는 서버 함수가 없습니다."})
            QVERIFY2(boxes.boxes[0].text.contains(QString::fromUtf8(lack)), qPrintable(boxes.boxes[0].text));
    }

    // Two counters log in from main() and store their sales: each sale once in the shop, each terminal
    // database with its own.
    void twoCountersStoreTheirSales()
    {
        sell(home1, {{"8801043014809", "8801019306402"}, {"8801056038014"}});
        if (QTest::currentTestFailed()) return;
        sell(home2, {{}});
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(sales(shop, QStringLiteral("PanChit")), (QStringList{"1:1600", "1:2350", "2:1150"}));
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From %1").arg(gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth()))), 4);
        QCOMPARE(sales(vktest::openDb(terminalDb(home1)), QStringLiteral("PanChitT")), (QStringList{"1:1600", "1:2350"}));
        QCOMPARE(sales(vktest::openDb(terminalDb(home2)), QStringLiteral("PanChitT")), (QStringList{"2:1150"}));
    }

    // Both counters press F6 at the same moments, round after round: every closing is stored under a number of
    // its own, the first of each counter with that counter's sales, and neither is told of a failure.
    void closingAtTheSameMoment()
    {
        const qint64 go = QDateTime::currentMSecsSinceEpoch() + 15000;
        QProcess second;
        second.setProcessChannelMode(QProcess::SeparateChannels);
        second.start(QCoreApplication::applicationFilePath(), {"--counter", home2, "--go", QString::number(go)});
        QVERIFY(second.waitForStarted());

        ProgramFolder::set(home1);
        answerPassword();
        {
            vktest::MsgBoxCapture boxes(vbYes);
            Cashier c;
            addClosings(c, go);
            VK_PLAY_CASHIER(c);
            QCOMPARE(failedSaves(boxes), QStringList());
        }
        setInputBoxHook(nullptr);
        gAdoMain.reset();
        gAdoPos.reset();
        // The second counter may have ended while this one's closings still ran.
        QVERIFY2(vktest::childEnded(second, 180000), "the second counter did not end");
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, second.readAllStandardError().constData());

        const DbConn shop = vktest::openDb(shopConn);
        QCOMPARE(vktest::scalarOf(shop, QStringLiteral("Select Count(*) From TemData")), 2 * kRounds);
        for (const auto &[posNo, hab] : {std::pair{1, 3950}, std::pair{2, 1150}}) {
            RsPtr rs;
            QCOMPARE(glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select TemHab From TemData Where TemPosNo=? Order By TemChtNo"), {posNo})),
                     kRounds);
            QCOMPARE(gcVal(rs->field(0)), Currency(hab));
            for (rs->moveNext(); !rs->eof(); rs->moveNext()) QCOMPARE(gcVal(rs->field(0)), Currency());
            CloseRs(rs);
        }
        for (const QString &home : {home1, home2}) {
            const DbConn pos = vktest::openDb(terminalDb(home));
            QCOMPARE(vktest::scalarOf(pos, QStringLiteral("Select Count(*) From %1 Where PctSss3=0")
                                    .arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), thisMonth()))),
                     0);
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--counter"));
    if (at >= 0) return closeAsSecondCounter(args.value(at + 1), args.value(args.indexOf(QStringLiteral("--go")) + 1).toLongLong());
    TstShopCounters t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_shop_counters_e2e_db.moc"
