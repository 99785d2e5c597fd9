// A sale whose store fails at the counter, played by the cashier's keys from the login: the shop database
// locked by another terminal, a row it refuses, its connection lost in the middle of the store. The cashier
// reads Korean words of what failed, why and what is kept, never the driver's code, the statement or the
// driver's English; the day's text log holds those. The sale stays on the screen and is stored once when saved
// again; a card approval made for it is named and stays open at the card host.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "shop_faults.h"
#include "test_support.h"

namespace {

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

int count(const DbConn &c, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql, values));
    const int n = rs->eof() ? 0 : int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return n;
}

// A connection of the test's own to the shop database, beside the program's.
DbConn openShop() { return vktest::openShopOwn(); }

} // namespace

class TstStoreFailureE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        // The server ends no idle transaction here: the lock the test's other terminal holds is not waited out, and the
        // store fails at its first lock wait, the failure this test follows.
        gtDbWaits.idleTransactionMs = 0;
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The terminal keeps its daily text log.
        QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
    }

    void failedStoreToldAndKept_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("sqliteCode");
        QTest::addColumn<QString>("pgCode");
        QTest::addColumn<QString>("logged"); // the driver's words the log keeps
        QTest::addColumn<bool>("statementFailed"); // else the transaction's begin or its commit
        QTest::addColumn<QString>("cause");
        // A database file is taken whole as the store begins: the begin waits its turn and fails, before any row.
        QTest::newRow("locked database, cash") << "locked" << false << "5" << "55P03" << "lock" << vktest::isPg()
                                               << "다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다.";
        QTest::newRow("refused row, card approved") << "refused" << true << "1811" << "23514" << "row refused" << true
                                                    << "데이터베이스가 자료를 받아들이지 않았습니다.";
        // Qt's driver keeps no code of a failed commit.
        QTest::newRow("lost connection, cash") << "lost" << false << QString::number(DbConnection::GeneralErrorNumber) << "57P01" << (vktest::isPg() ? "terminating connection" : "I/O error")
                                               << vktest::isPg() << "데이터베이스 서버나 파일에 연결할 수 없습니다.";
    }
    void failedStoreToldAndKept()
    {
        QFETCH(QString, fault);
        QFETCH(bool, card);
        QFETCH(QString, sqliteCode);
        QFETCH(QString, pgCode);
        QFETCH(QString, logged);
        QFETCH(bool, statementFailed);
        QFETCH(QString, cause);
        const QString code = vktest::isPg() ? pgCode : sqliteCode;

        const DbConn shop = openShop();
        QVERIFY(shop);
        // (The journal is there while a connection is open.)
        if (fault == QLatin1String("lost") && !vktest::isPg() && !vktest::ShopFault::canCutFile())
            QSKIP("this file system does not let the test make the shop's file unwritable (chattr)");
        // A sale of the same goods stored within the same second is taken for this one by the store tried
        // again: each row's sale gets a second of its own, as sales at one counter have.
        QTest::qWait(1100);
        const QString logBefore = vktest::todaysTextLog();
        CardLibSimulator *sim = gpCardLibSimulator();
        const qint32 requestsBefore = sim ? sim->requestsSeen : 0;
        const int approvalsBefore = sim ? int(sim->openApprovals().size()) : 0;
        const DbConn pos = DbConnection::openPrivate(gsSetPosDB, 10, nullptr, nullptr);
        const int termBefore = count(pos, QStringLiteral("Select Count(*) From ") + table("PanChitT"));
        const int shopBefore = count(shop, QStringLiteral("Select Count(*) From ") + table("PanChit"));
        const int offlineBefore = count(pos, QStringLiteral("Select Count(*) From ") + table("PanChit"));

        vktest::ShopFault f{fault, thisMonth(), {}};
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        if (card) {
            c.add(QStringLiteral("fault made, F3 in settlement"), [&] {
                if (!Cashier::cashBox()) return false;
                f.make(shop);
                Cashier::post(Qt::Key_F3);
                return true;
            });
            c.add(QStringLiteral("card typed and approved"), [&] {
                auto *cardBox = Cashier::child<QLineEdit>("txtiCard");
                if (!Cashier::modalIs("frmCardChk") || !cardBox || Cashier::focus() != cardBox) return false;
                Cashier::type(QStringLiteral("9410123412341234"));
                Cashier::post(Qt::Key_F1);
                return true;
            });
        } else {
            c.add(QStringLiteral("fault made, cash"), [&] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                f.make(shop);
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
            c.addSave(QStringLiteral("save fails"));
        }
        c.add(QStringLiteral("told; the sale on the sales screen; saved again"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            frmMain *m = frmMain::instance();
            c.check(m->lblHabGum->text() == QStringLiteral("2,350") && !gsSprText(m->vaSpread1, 2, 2).isEmpty(),
                    QStringLiteral("the sale left the screen: total ") + m->lblHabGum->text());
            f.lift(shop);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        if (card) {
            c.add(QStringLiteral("settlement again"), [&] {
                QLineEdit *cash = Cashier::cashBox();
                if (!cash) return false;
                QTest::keyClick(cash, Qt::Key_Return);
                return true;
            });
            c.addSave(QStringLiteral("stored"));
        } else {
            c.addCashEnter(QStringLiteral("settlement again"));
            c.addSave(QStringLiteral("stored"));
        }
        c.addCloseOnSalesScreen(QStringLiteral("done"));
        VK_PLAY_CASHIER(c);

        // One failure box: Korean words of what failed, why and what is kept; the driver's code only in the log.
        QList<vktest::MsgBoxRecord> failures;
        for (const auto &b : boxes.boxes) {
            QVERIFY2(vktest::inKoreanOnly(b.text), qPrintable(b.text));
            if (b.title == QStringLiteral("저장오류")) failures << b;
        }
        QCOMPARE(failures.size(), 1);
        const QString text = failures[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("판매를 저장하지 못했습니다. ") + cause), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("오류번호")) && !text.contains(QString::number(DbConnection::GeneralErrorNumber)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("판매는 화면에 그대로 있으니 다시 저장하세요.")), qPrintable(text));
        QCOMPARE(failures[0].buttons, vbCritical);

        // The log has what the box leaves out.
        const QString log = vktest::todaysTextLog().mid(logBefore.size());
        QVERIFY2(log.contains(logged, Qt::CaseInsensitive), qPrintable(log));
        QVERIFY2(log.contains(code), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("판매를 저장하지 못했습니다.")), qPrintable(log));
        if (statementFailed)
            QVERIFY2(log.contains(QStringLiteral("판매 기록 실패")) && log.contains(QStringLiteral("Insert into"), Qt::CaseInsensitive),
                     qPrintable(log));

        // Stored once: the terminal copy, and the sale in the shop or, after the shop was lost, waiting offline.
        const DbConn posAfter = DbConnection::openPrivate(gsSetPosDB, 10, nullptr, nullptr);
        const DbConn shopAfter = openShop();
        QCOMPARE(count(posAfter, QStringLiteral("Select Count(*) From ") + table("PanChitT")), termBefore + 1);
        QCOMPARE(count(shopAfter, QStringLiteral("Select Count(*) From ") + table("PanChit")) - shopBefore
                     + count(posAfter, QStringLiteral("Select Count(*) From ") + table("PanChit")) - offlineBefore,
                 1);
        if (card) {
            QVERIFY(sim);
            QCOMPARE(sim->requestsSeen, requestsBefore + 1);
            const QList<CardLibSimulator::LedgerEntry> open = sim->openApprovals();
            QCOMPARE(int(open.size()), approvalsBefore + 1);
            QVERIFY2(text.contains(QStringLiteral("카드 승인(승인번호 %1, 2,350원)은 취소되지 않고 그대로 유지됩니다.").arg(open.last().approvalNo)), qPrintable(text));
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstStoreFailureE2e)
#include "tst_store_failure_e2e_db.moc"
