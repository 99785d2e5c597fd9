// Recalls that put nothing on the screen, played by the cashier's keys on the running program: the cashier
// reads in Korean why (no sale of the work date with that approval, a chit the counter does not hold
// offline, a number of no form), the box stays for another number and Esc leaves it, so that the next 6000
// opens the approval box again. A correction whose pay-back is left with Esc leaves an empty grid and
// totals of nothing.
#include <QtTest>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "cards/card_lib_choice.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/sale_header.h"
#include "sales/frm_main.h"
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
// A card sale of another day of the work month, by this approval number.
const QString kOtherDayApproval = QStringLiteral("20991231");

QStringList texts(const vktest::MsgBoxCapture &boxes) { return mm::texts(boxes); }

} // namespace

class TstRecallTold : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    qint32 onlineChit = 0;
    QString onlineApproval;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // A card sale of another day of this month in the shop.
        const QDate today = QDate::currentDate();
        const QDate other = today.day() == 1 ? today.addDays(1) : today.addDays(-1);
        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        PanChitRow h;
        h.PctYear = qint16(other.year());
        h.PctMon = qint16(other.month());
        h.PctDay = qint16(other.day());
        h.PctDate = other.toString(QStringLiteral("yyyyMMdd"));
        h.PctChtNo = 101010;
        h.PctPosNo = 1;
        h.PctHab = h.PctGum = h.PctCard = Currency(950);
        h.PctCmitNo = kOtherDayApproval;
        h.PctCmitDate = other.toString(QStringLiteral("yyMMdd"));
        QVERIFY(vktest::restoreRows(shop, h.insertSql(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()))));

        // A card sale made online today.
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addGoodsToSettlement(QStringLiteral("ramen"), {QStringLiteral("8801043014809")});
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("sold"), [this] {
            if (!Cashier::salesScreenReady() || goSetBFChtNo == 0) return false;
            onlineChit = goSetBFChtNo;
            onlineApproval = gpCardLibSimulator()->openApprovals().value(0).approvalNo;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY(!onlineApproval.isEmpty());
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The number typed and Enter: the cashier reads why nothing came, the grid stays empty, the box waits for
    // another number; Esc leaves it with the keyboard on the grid, and 6000 opens the approval box again.
    void nothingRecalledIsTold_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("box");   // "6000", "8888" or "Del"
        QTest::addColumn<QString>("typed"); // "sale" and "approval": today's online card sale
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("told");
        const QString offlineOnly = QStringLiteral("오프라인에서는 이 계산대가 오프라인으로 판매한 전표만 불러올 수 있습니다.");
        QTest::newRow("approval of no sale") << false << "6000" << "55555555" << "신용취소"
                                              << QStringList{"승인번호 55555555인 카드 판매가 없습니다", "Del 키에서 전표번호로"};
        QTest::newRow("approval of another day") << false << "6000" << kOtherDayApproval << "신용취소"
                                                  << QStringList{"작업일(" + QDate::currentDate().toString("yyyy.MM.dd") + ")의 판매 중"};
        QTest::newRow("offline: approval of an online sale") << true << "6000" << "approval" << "신용취소" << QStringList{offlineOnly};
        QTest::newRow("offline: Del with an online sale's chit") << true << "Del" << "sale" << "전표조회"
                                                                   << QStringList{"판매 전표(", ")가 없습니다.", offlineOnly};
        QTest::newRow("offline: 8888 with an online sale's chit") << true << "8888" << "sale" << "전표조회" << QStringList{offlineOnly};
        QTest::newRow("a number of no form") << false << "8888" << "1234567" << "전표조회" << QStringList{"전표번호를 확인하십시오."};
        QTest::newRow("Del with a chit of no sale") << false << "Del" << "999998" << "전표조회" << QStringList{"999998)가 없습니다."};
    }
    void nothingRecalledIsTold()
    {
        QFETCH(bool, offline);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QStringList, told);
        const QString number = typed == QLatin1String("sale") ? QString::number(onlineChit) : typed == QLatin1String("approval") ? onlineApproval : typed;
        vktest::MsgBoxCapture boxes;
        giMainActOnce = 0;
        Cashier c;
        if (offline) c.addOfflineLogin();
        else c.addLogin();
        const auto boxOf = [box]() -> QLineEdit * {
            frmMain *m = frmMain::instance();
            return box == QLatin1String("6000") ? m->txtCommitNo : box == QLatin1String("8888") ? m->txtChtNo : m->txtChtNoX;
        };
        const auto open = [box] {
            if (box == QLatin1String("Del")) QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
            else Cashier::ringUp({box.toLatin1().constData()});
        };
        c.add(QStringLiteral("the box"), [open, &boxes] {
            if (!Cashier::salesScreenReady()) return false;
            boxes.boxes.clear();
            open();
            return true;
        });
        c.add(QStringLiteral("the number, Enter"), [&] {
            QLineEdit *b = boxOf();
            if (Cashier::focus() != b) return false;
            Cashier::type(number);
            QTest::keyClick(b, Qt::Key_Return);
            frmMain *m = frmMain::instance();
            c.check(boxes.boxes.size() == 1, QStringLiteral("messages: ") + texts(boxes).join(u'|'));
            const vktest::MsgBoxRecord said = boxes.boxes.value(0);
            c.check(said.title == title, QStringLiteral("title ") + said.title);
            for (const QString &t : told) c.check(said.text.contains(t), QStringLiteral("not told \"%1\": %2").arg(t, said.text));
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("recalled ") + gsSprText(m->vaSpread1, 1, 2));
            c.check(Cashier::focus() == b && b->text().isEmpty(), QStringLiteral("the box not waiting for another number"));
            if (box == QLatin1String("Del")) c.check(!m->cmdSave->isEnabled(), QStringLiteral("확인 enabled"));
            QTest::keyClick(b, Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("6000 again"), [&c] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::ringUp({"6000"});
            c.check(!Cashier::modal(), QStringLiteral("window opened: ") + (Cashier::modal() ? Cashier::modal()->objectName() : QString()));
            c.check(Cashier::focus() == frmMain::instance()->txtCommitNo, QStringLiteral("not in the approval box"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Del, the sale's chit, 거래취소, 확인, then Esc in the pay-back's settlement: the sale stands, the grid is
    // empty and the totals show nothing.
    void payBackLeftShowsNothing()
    {
        vktest::MsgBoxCapture boxes;
        giMainActOnce = 0;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave();
        ret::addCorrectionFrame(c, [] { return qint32(goSetBFChtNo); }, [] {});
        ret::addConfirmCancellation(c);
        c.add(QStringLiteral("pay-back left"), [] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale"), [&c, &boxes] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines left"));
            c.check(m->lblHabGum->text() == QStringLiteral("0"), QStringLiteral("total ") + m->lblHabGum->text());
            c.check(m->lblSuHab->text().isEmpty(), QStringLiteral("quantity ") + m->lblSuHab->text());
            c.check(texts(boxes).join(u'|').contains(QStringLiteral("취소되지 않았습니다")), texts(boxes).join(u'|'));
            m->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstRecallTold)
#include "tst_recall_told_e2e_db.moc"
