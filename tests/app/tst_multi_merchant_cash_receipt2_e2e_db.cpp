// The multi-merchant cash receipt without a sale through the running program: login, code 7777 opens the
// window on the multi-merchant shop, the shop and merchant 1 are issued through the simulated KICC pad, a
// second 7777 cancels both by their approval numbers, a third is closed with Esc, a fourth fails half-way
// and is closed with Esc; each exchange the host accepted is one row of the month's cash receipts. With a sale rung up 7777 opens nothing; with the mode off it opens
// the one-merchant window. Esc after a run that did not finish takes back at the host what it issued, and a
// window whose rows the shop refuses takes its receipts back there; what stays at the host is what the cashier
// is told. A merchant's amount of the other sign than the shop's is refused before any request. The host's
// ledger and the stored rows agree to the won.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "card_host_files.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

QString table() { return gsMonTableName(QString(), QStringLiteral("PanMoney"), thisMonth()); }

QStringList storedRows()
{
    QStringList out;
    const DbConn shop = vktest::openShop();
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PmoHab, PmoGum, PmoBuga, PmoCmitNo From %1 Order By PmoNo").arg(table())));
    for (; rs && !rs->eof(); rs->moveNext())
        out << QStringLiteral("%1/%2/%3 %4").arg(gcVal(rs->field(0)).toString(), gcVal(rs->field(1)).toString(),
                                                 gcVal(rs->field(2)).toString(), gsVal(rs->field(3)));
    CloseRs(rs);
    return out;
}

// The host's next answers, in order; then the card rule answers whatever follows.
void scriptHost(std::initializer_list<CardLibSimulator::Answer> kinds)
{
    gpCardLibSimulator()->unscriptHost();
    for (CardLibSimulator::Answer kind : kinds) {
        CardLibSimulator::HostAnswer a;
        a.kind = kind;
        a.text = QStringLiteral("거래거절");
        gpCardLibSimulator()->scriptHost(a);
    }
    gpCardLibSimulator()->scriptHost({});
}

// Code 7777 typed on the empty sale.
void add7777(Cashier &c, const QString &name)
{
    c.add(name, [] {
        if (!salesScreenReady()) return false;
        Cashier::type(QStringLiteral("7777"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

// In the window with the keyboard in its number box: the number, then each merchant's amount from the shop on.
void typeNumberAndAmounts(const QStringList &amounts)
{
    Cashier::type(QStringLiteral("01012345678"));
    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
    for (const QString &a : amounts) {
        Cashier::type(a);
        QTest::keyClick(Cashier::focus(), Qt::Key_Return);
    }
}

// Back on the sales screen: the program is closed.
void addClosed(Cashier &c)
{
    c.add(QStringLiteral("closed"), [] {
        if (!salesScreenReady()) return false;
        frmMain::instance()->close();
        return true;
    });
}

// The host's approval of an amount given last (empty when none).
QString lastApprovalOf(qint64 amount)
{
    const QList<CardLibSimulator::LedgerEntry> &l = gpCardLibSimulator()->ledger;
    for (qsizetype i = l.size() - 1; i >= 0; --i)
        if (l[i].amount == amount) return l[i].approvalNo;
    return {};
}

bool cancelledAtTheHost(const QString &no)
{
    for (const auto &e : gpCardLibSimulator()->ledger)
        if (e.approvalNo == no) return e.cancelled;
    return false;
}

QStringList hostAndRowsDisagree() { return vktest::receiptsWithoutTheirSale(vktest::openShop(), thisMonth()); }

// What the month's stored receipts add up to.
qint64 rowsTotal()
{
    const DbConn shop = vktest::openShop();
    RsPtr rs;
    glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select Sum(PmoHab) From %1").arg(table())));
    const qint64 total = rs && !rs->eof() ? gcVal(rs->field(0)).wholeTrunc() : 0;
    CloseRs(rs);
    return total;
}

// Every request the host was handed, as it records them.
QString hostRequests()
{
    QFile f(vktest::cardHostFile("requests.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void setMultiMode(int on)
{
    QVERIFY(gAdoMain->execute(SqlStatement(QStringLiteral("Update VokRegistry Set RegInt=? Where RegKey=?"),
                                           {on, QStringLiteral("PosMultiCardDanSelt")})));
}

} // namespace

class TstMultiMerchantCashReceipt2E2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPrnPort"), home.filePath(QStringLiteral("slip.prn"))));
    }

    void issueCancelAndEsc()
    {
        vktest::MsgBoxCapture boxes;
        auto texts = [&boxes] { return mm::texts(boxes); };
        Cashier c;
        using mm::box, mm::label;
        // 7777 stays in the code cell after its window: the cashier rubs it out before typing it again.
        auto again7777 = [] {
            for (int i = 0; i < 4; ++i) QTest::keyClick(Cashier::focus(), Qt::Key_Backspace);
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
        };
        auto open7777 = [&c](const QString &name) {
            c.add(name, [] {
                if (!salesScreenReady()) return false;
                Cashier::type(QStringLiteral("7777"));
                Cashier::post(Qt::Key_Return);
                return true;
            });
        };
        QStringList approvals;
        int waited = 0;
        c.addLogin();
        open7777(QStringLiteral("7777 on the empty sale"));
        c.add(QStringLiteral("window: F3 for the pad's number"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption 1"));
            c.check(label("lblGum") == QStringLiteral("0"), QStringLiteral("total ") + label("lblGum"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("the shop's and merchant 1's amounts, F1"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon2") || box("txtiCard")->text() != QStringLiteral("01012345678")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("10000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("5000"));
            c.check(label("lblGum") == QStringLiteral("15000"), QStringLiteral("total ") + label("lblGum"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("issued: two rows; 7777 again"), [&] {
            if (!salesScreenReady()) return false;
            c.check(storedRows().size() == 2, QStringLiteral("rows ") + storedRows().join(u','));
            CardLibSimulator *sim = gpCardLibSimulator();
            for (const auto &e : sim->openApprovals()) approvals << e.approvalNo;
            c.check(approvals.size() == 2, QStringLiteral("approvals"));
            again7777();
            return true;
        });
        c.add(QStringLiteral("cancellation of both by their numbers and date"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard") || approvals.size() != 2) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_F10);  // not the short keyboard: nothing
            Cashier::type(QStringLiteral("-10000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtCmitNo0"), QStringLiteral("approval box 0"));
            Cashier::type(approvals[0]);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("-5000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(approvals[1]);
            for (int k = 0; k < 4; ++k) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtiDate"), QStringLiteral("date box"));
            Cashier::type(QDate::currentDate().toString(QStringLiteral("yyMMdd")));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("cancelled: four rows; 7777 and Esc"), [&] {
            if (!salesScreenReady()) return false;
            c.check(storedRows().size() == 4, QStringLiteral("rows ") + storedRows().join(u','));
            again7777();
            return true;
        });
        c.add(QStringLiteral("Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon2")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("nothing stored; 7777 again"), [&] {
            if (!salesScreenReady()) return false;
            c.check(storedRows().size() == 4, QStringLiteral("rows ") + storedRows().join(u','));
            // Merchant 1 refused, and the host refuses to take the shop's receipt back, in the run and at Esc.
            using A = CardLibSimulator::Answer;
            scriptHost({A::Approve, A::Decline, A::Decline, A::Decline});
            again7777();
            return true;
        });
        c.add(QStringLiteral("a run that fails half-way, then Esc"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("7000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("3000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("ERR"),
                    QStringLiteral("status ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("mode off: the one-merchant window"), [&] {
            if (!salesScreenReady()) return false;
            setMultiMode(0);
            again7777();
            return true;
        });
        c.add(QStringLiteral("frmMoneyChk, Esc"), [&] {
            if (!Cashier::activeModalIs("frmMoneyChk")) return false;
            setMultiMode(1);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("a sale rung up, then 7777"), [&] {
            if (!salesScreenReady()) return false;
            for (int i = 0; i < 4; ++i) QTest::keyClick(Cashier::focus(), Qt::Key_Backspace);
            Cashier::ringUp({"8801043014809"});
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("nothing opens"), [&] {
            if (Cashier::modal()) {
                c.check(false, QStringLiteral("opened ") + Cashier::modal()->objectName());
                return true;
            }
            return ++waited > 15;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        VK_PLAY_CASHIER(c);

        QCOMPARE(texts().size(), 3);
        QCOMPARE(texts()[0].trimmed(), QStringLiteral("거래거절"));
        QCOMPARE(texts()[1], QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!"));
        QCOMPARE(texts()[2], QStringLiteral("현금영수증 발행을 마치지 않고 닫았습니다.\r\n발행된 가맹점 현금영수증을 모두 취소하지 못했습니다.\r\n"
                                            "승인번호를 확인하고 카드사에 문의하세요!!"));
        // Every exchange the host accepted is one row; the receipt it would not take back stays open and stored.
        CardLibSimulator *sim = gpCardLibSimulator();
        QCOMPARE(sim->ledger.size(), 3);
        QCOMPARE(sim->openApprovals().size(), 1);
        const QString kept = sim->openApprovals()[0].approvalNo;
        QCOMPARE(storedRows(), (QStringList{QStringLiteral("10000/9091/909 ") + approvals[0], QStringLiteral("5000/4545/455 ") + approvals[1],
                                            QStringLiteral("-10000/-9091/-909 ") + approvals[0],
                                            QStringLiteral("-5000/-4545/-455 ") + approvals[1], QStringLiteral("7000/6364/636 ") + kept}));
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoCardNo From %1").arg(table()))), 5);
        QCOMPARE(gsVal(rs->field(0)), QStringLiteral("01012345678"));
        CloseRs(rs);
        QFile slip(home.filePath(QStringLiteral("slip.prn")));
        QVERIFY(slip.open(QIODevice::ReadOnly));
        QVERIFY(slip.readAll().contains("TIDM1"));
        QCOMPARE(hostAndRowsDisagree(), QStringList());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A run that did not finish: the shop's 7,000 issued, merchant 1's 3,000 refused and the shop's receipt not
    // taken back in the run; Esc takes it back at the host. Its issue and its cancellation are each a row.
    void escTakesBackAnUnfinishedRun_data()
    {
        QTest::addColumn<QString>("van");
        QTest::newRow("KICC pad") << "1";
        QTest::newRow("NICE") << "9";
    }
    void escTakesBackAnUnfinishedRun()
    {
        QFETCH(QString, van);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        vktest::MsgBoxCapture boxes;
        QString issued;
        QStringList rowsBefore;
        Cashier c;
        using mm::label;
        c.addLogin();
        add7777(c, QStringLiteral("7777"));
        c.add(QStringLiteral("7,000 and 3,000, F1: merchant 1 refused, the shop's receipt stays"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            rowsBefore = storedRows();
            using A = CardLibSimulator::Answer;
            scriptHost({A::Approve, A::Decline, A::Decline, A::Approve});
            typeNumberAndAmounts({QStringLiteral("7000")});
            Cashier::type(QStringLiteral("3000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("ERR"),
                    QStringLiteral("status ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            issued = lastApprovalOf(7000);
            c.check(!issued.isEmpty() && !cancelledAtTheHost(issued), QStringLiteral("the shop's receipt does not stand"));
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("told it was taken back"), [&] {
            if (!salesScreenReady()) return false;
            c.check(mm::texts(boxes) == QStringList{QStringLiteral("현금영수증 발행을 마치지 않고 닫았습니다.\r\n발행된 가맹점 현금영수증을 거래취소했습니다.")},
                    QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        QVERIFY(cancelledAtTheHost(issued));
        const QStringList added = storedRows().mid(rowsBefore.size());
        QCOMPARE(added.size(), 2);
        QVERIFY2(added[0] == QStringLiteral("7000/6364/636 ") + issued && added[1].startsWith(QStringLiteral("-7000/-6364/-636 ")),
                 qPrintable(added.join(u',')));
        QCOMPARE(hostAndRowsDisagree(), QStringList());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Merchant 1's issue answered with success but no approval number (KICC pad): never stored as issued, the
    // cashier reads why, and the shop's receipt issued before it is taken back; no row carries an empty number.
    void issueAnsweredWithoutNumber()
    {
        vktest::MsgBoxCapture boxes;
        QString issued;
        Cashier c;
        using mm::label;
        c.addLogin();
        add7777(c, QStringLiteral("7777"));
        c.add(QStringLiteral("7,000 and 3,000, F1: merchant 1 answered without its number"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            using A = CardLibSimulator::Answer;
            scriptHost({A::Approve, A::NoApprovalNo, A::Approve});
            typeNumberAndAmounts({QStringLiteral("7000")});
            Cashier::type(QStringLiteral("3000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("ERR"),
                    QStringLiteral("status ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            c.check(mm::texts(boxes).contains(gsCashReceiptWithoutNumberText()), QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            issued = lastApprovalOf(7000);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        addClosed(c);
        VK_PLAY_CASHIER(c);
        QVERIFY(!issued.isEmpty() && cancelledAtTheHost(issued));
        for (const QString &row : storedRows()) QVERIFY2(!row.endsWith(u' '), qPrintable(storedRows().join(u',')));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The window completes, the shop refuses its rows: both merchants' receipts are taken back at the host, and
    // the cashier reads which ones to issue again.
    void refusedRowsTakenBackAtTheHost_data()
    {
        QTest::addColumn<QString>("van");
        QTest::newRow("KICC pad") << "1";
        QTest::newRow("NICE") << "9";
    }
    void refusedRowsTakenBackAtTheHost()
    {
        QFETCH(QString, van);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        vktest::ReceiptRowsRefused fault{vktest::openShop(), thisMonth()};
        vktest::MsgBoxCapture boxes;
        QStringList rowsBefore;
        QString shop, merchant;
        Cashier c;
        c.addLogin();
        add7777(c, QStringLiteral("7777"));
        c.add(QStringLiteral("the shop refuses receipt rows; 10,000 and 5,000, F1"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            scriptHost({});
            rowsBefore = storedRows();
            fault.make();
            typeNumberAndAmounts({QStringLiteral("10000")});
            Cashier::type(QStringLiteral("5000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told on the sales screen"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            shop = lastApprovalOf(10000);
            merchant = lastApprovalOf(5000);
            const QString text = boxes.boxes.last().text;
            c.check(text.contains(QStringLiteral("현금영수증 승인내역을 저장하지 못했습니다.")), QStringLiteral("told ") + text);
            const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
            c.check(text.contains(QStringLiteral("승인(승인일자 %1, 승인번호 %2), 승인(승인일자 %1, 승인번호 %3)은 거래취소했으니 현금영수증을 다시 발행하세요.")
                                      .arg(date, shop, merchant)),
                    QStringLiteral("told ") + text);
            c.check(vktest::inKoreanOnly(text), text);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        fault.lift();
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        QVERIFY(cancelledAtTheHost(shop) && cancelledAtTheHost(merchant));
        QCOMPARE(storedRows(), rowsBefore);
        QCOMPARE(hostAndRowsDisagree(), QStringList());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // What the host keeps of a window whose rows the shop refuses is what the cashier reads and the day's log
    // keeps: a cancellation stands (it is not issued again), and so does a receipt the host will not take back;
    // both are kept on the counter, and the host and the rows stay apart by exactly these until the next login
    // writes their rows.
    void refusedRowsWhatStaysIsTold()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
        vktest::ReceiptRowsRefused fault{vktest::openShop(), thisMonth()};
        vktest::MsgBoxCapture boxes;
        const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        QString shop, merchant, second;
        QStringList rowsBefore;
        qsizetype boxesBefore = 0;
        Cashier c;
        c.addLogin();
        add7777(c, QStringLiteral("7777: an issue the shop stores"));
        c.add(QStringLiteral("2,000 and 1,000, F1"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            scriptHost({});
            typeNumberAndAmounts({QStringLiteral("2000")});
            Cashier::type(QStringLiteral("1000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        add7777(c, QStringLiteral("7777: the shop's receipt cancelled, its row refused"));
        c.add(QStringLiteral("-2,000 naming the shop's receipt, F1"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            shop = lastApprovalOf(2000);
            rowsBefore = storedRows();
            fault.make();
            typeNumberAndAmounts({QStringLiteral("-2000")});
            Cashier::type(shop);
            for (int k = 0; k < 5; ++k) QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(date);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("told the cancellation stands; 7777 again"), [&] {
            if (!salesScreenReady() || boxes.boxes.isEmpty()) return false;
            const QString text = boxes.boxes.last().text;
            c.check(text.contains(QStringLiteral("현금영수증 취소(승인일자 %1, 승인번호 %2)는 카드사에 처리되었습니다.\r\n"
                                                 "이 승인내역은 이 단말기에 보관했다가 매장 DB에 연결되면 기록합니다.").arg(date, shop)),
                    QStringLiteral("told ") + text);
            c.check(cancelledAtTheHost(shop), QStringLiteral("the shop's receipt stands"));
            boxesBefore = boxes.boxes.size();
            // The host takes the shop's new receipt back, not merchant 1's.
            using A = CardLibSimulator::Answer;
            scriptHost({A::Approve, A::Approve, A::Approve, A::Decline});
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("4,000 and 3,000, F1"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            typeNumberAndAmounts({QStringLiteral("4000")});
            Cashier::type(QStringLiteral("3000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("told what was taken back and what stands"), [&] {
            if (!salesScreenReady() || boxes.boxes.size() == boxesBefore) return false;
            second = lastApprovalOf(4000);
            merchant = lastApprovalOf(3000);
            const QString text = boxes.boxes.last().text;
            c.check(text.contains(QStringLiteral("승인(승인일자 %1, 승인번호 %2)은 거래취소했으니 현금영수증을 다시 발행하세요.\r\n"
                                                 "승인(승인일자 %1, 승인번호 %3)은 취소되지 않았습니다.\r\n"
                                                 "이 승인내역은 이 단말기에 보관했다가 매장 DB에 연결되면 기록합니다.")
                                      .arg(date, second, merchant)),
                    QStringLiteral("told ") + text);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        fault.lift();
        QCOMPARE(storedRows(), rowsBefore);
        QVERIFY(cancelledAtTheHost(second));
        QVERIFY(!cancelledAtTheHost(merchant));
        // The cancellation was not issued again: the host holds merchant 1's 1,000 and 3,000; the rows still
        // hold the shop's 2,000 it cancelled.
        QCOMPARE(hostAndRowsDisagree(), (QStringList{QStringLiteral("receipt %1 of 3000 stands at the host without a stored row").arg(merchant),
                                                     QStringLiteral("the stored receipts add up to %1, the host holds %2")
                                                         .arg(rowsTotal())
                                                         .arg(rowsTotal() - 2000 + 3000)}));
        const QString log = vktest::todaysTextLog();
        QVERIFY(log.contains(QStringLiteral("현금영수증 거래취소 못함 ") + shop));
        QVERIFY(log.contains(QStringLiteral("현금영수증 거래취소 완료 %1 못함 %2").arg(second, merchant)));
        gAdoMain.reset();
        gAdoPos.reset();

        // The shop takes rows again: the next login writes what was kept, and the cashier reads it.
        vktest::MsgBoxCapture again;
        Cashier next;
        next.addLogin();
        next.add(QStringLiteral("told at the login"), [&] {
            if (!salesScreenReady()) return false;
            const QString told = mm::texts(again).join(u'|');
            next.check(told.contains(QStringLiteral("현금영수증(승인번호 %1, -2,000원)의 취소를 기록했습니다.").arg(shop))
                           && told.contains(QStringLiteral("현금영수증(승인번호 %1, 3,000원)의 승인내역을 기록했습니다.").arg(merchant)),
                       QStringLiteral("told ") + told);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(next);
        QCOMPARE(hostAndRowsDisagree(), QStringList());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The customer's phone number typed again lands in the shop's box: called out of range, the box keeps none
    // of it and F1 sends nothing. An approval number typed there is asked about and, left (the default), not
    // sent either; the amount typed over it is issued alone.
    void anAmountNoOneMeantIsNotIssued_data()
    {
        QTest::addColumn<QString>("van");
        QTest::newRow("KICC pad") << "1";
        QTest::newRow("NICE") << "9";
    }
    void anAmountNoOneMeantIsNotIssued()
    {
        QFETCH(QString, van);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        vktest::MsgBoxCapture boxes;
        qsizetype ledger = 0;
        QString requests;
        Cashier c;
        using mm::box;
        c.addLogin();
        add7777(c, QStringLiteral("7777"));
        c.add(QStringLiteral("the number, then the number again in the shop's box"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            scriptHost({CardLibSimulator::Answer::Approve});
            ledger = gpCardLibSimulator()->ledger.size();
            requests = hostRequests();
            Cashier::type(QStringLiteral("01012345678"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == box("txtMultiGum00"), QStringLiteral("not in the shop's box"));
            Cashier::type(QStringLiteral("01012345678"));
            c.check(mm::texts(boxes) == QStringList{QStringLiteral("입력된 숫자가 범위를 넘었습니다.")}, QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            c.check(box("txtMultiGum00")->text().isEmpty(), QStringLiteral("kept ") + box("txtMultiGum00")->text());
            boxes.boxes.clear();
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(mm::texts(boxes) == QStringList{QStringLiteral("승인금액이 적습니다.")}, QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            boxes.boxes.clear();
            return true;
        });
        c.add(QStringLiteral("an approval number in the shop's box, F1: asked, left"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtMultiGum00")) return false;
            Cashier::type(QStringLiteral("47489745"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(boxes.boxes.size() == 1 && boxes.boxes[0].title == QStringLiteral("승인금액확인")
                        && boxes.boxes[0].text.startsWith(QStringLiteral("매장 현금영수증 47,489,745원을 발행합니다.\r\n금액이 맞습니까?")),
                    QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            c.check(Cashier::focus() == box("txtMultiGum00") && box("txtMultiGum00")->selectedText() == QStringLiteral("47,489,745"),
                    QStringLiteral("the amount not offered for correction"));
            c.check(gpCardLibSimulator()->ledger.size() == ledger && hostRequests() == requests,
                    QStringLiteral("the host was asked"));
            boxes.boxes.clear();
            Cashier::type(QStringLiteral("5000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("5,000 issued alone"), [&] {
            if (!salesScreenReady()) return false;
            const auto &l = gpCardLibSimulator()->ledger;
            c.check(l.size() == ledger + 1 && l.last().amount == 5000 && !l.last().cancelled, QStringLiteral("host ledger"));
            c.check(hostRequests() != requests, QStringLiteral("the request not recorded"));
            c.check(boxes.boxes.isEmpty(), QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        QVERIFY2(storedRows().last().startsWith(QStringLiteral("5000/")), qPrintable(storedRows().join(u',')));
        QCOMPARE(hostAndRowsDisagree(), QStringList());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The shop's amount makes the run an issue or a cancellation: a merchant's amount of the other sign is refused
    // before any request, with the keyboard back in its box; Esc then leaves nothing at the host and no row.
    void aMerchantOfTheOtherSignIsRefused_data()
    {
        QTest::addColumn<QString>("van");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("refused");
        QTest::newRow("KICC pad, merchant 1 below zero") << "1" << QStringList{"18500", "-15000"} << "txtMultiGum01";
        QTest::newRow("KICC pad, one won below zero") << "1" << QStringList{"7000", "-1"} << "txtMultiGum01";
        QTest::newRow("NICE, merchant 2 below zero") << "9" << QStringList{"18500", "", "-15000"} << "txtMultiGum02";
        QTest::newRow("KICC pad, a cancellation with merchant 1 above zero") << "1" << QStringList{"-7000", "12345678", "3000"} << "txtMultiGum01";
    }
    void aMerchantOfTheOtherSignIsRefused()
    {
        QFETCH(QString, van);
        QFETCH(QStringList, amounts);
        QFETCH(QString, refused);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        vktest::MsgBoxCapture boxes;
        qsizetype ledger = 0;
        QString requests;
        QStringList rowsBefore;
        Cashier c;
        c.addLogin();
        add7777(c, QStringLiteral("7777"));
        c.add(QStringLiteral("the amounts, F1: refused"), [&] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            scriptHost({});
            ledger = gpCardLibSimulator()->ledger.size();
            requests = hostRequests();
            rowsBefore = storedRows();
            typeNumberAndAmounts(amounts);
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(boxes.boxes.size() == 1 && boxes.boxes[0].title == QStringLiteral("승인금액오류")
                        && boxes.boxes[0].text == QStringLiteral("발행과 취소를 함께 승인할 수 없습니다.\r\n가맹점 금액을 확인하세요."),
                    QStringLiteral("told ") + mm::texts(boxes).join(u'/'));
            c.check(Cashier::focus() == mm::box(qPrintable(refused)) && mm::box(qPrintable(refused))->hasSelectedText(),
                    QStringLiteral("the amount not offered for correction in ") + refused);
            c.check(gpCardLibSimulator()->ledger.size() == ledger && hostRequests() == requests, QStringLiteral("the host was asked"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        addClosed(c);
        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        QCOMPARE(storedRows(), rowsBefore);
        QCOMPARE(gpCardLibSimulator()->ledger.size(), ledger);
        QCOMPARE(hostAndRowsDisagree(), QStringList());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstMultiMerchantCashReceipt2E2e)
#include "tst_multi_merchant_cash_receipt2_e2e_db.moc"
