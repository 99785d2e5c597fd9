// A card cancellation the host does and answers with its success code but without an approval number (the
// simulated host's script line "no-approval-number"), played by the cashier's keys on the running program: a
// card sale paid back by Del and 거래취소, or recalled by its approval number (6000), and a multi-merchant sale
// cancelled by F11. The host has cancelled, so the refund is stored with the cancellation, under the approval it
// took back; the cashier is never told it was not cancelled, and nothing is left kept on the counter. Read from
// the host's ledger afterwards: every cancellation has its refund, every approval standing its sale.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>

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
#include "sales/sales_state.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kMultiCard = QStringLiteral("9410123412341236");

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }
int count(const QString &sql) { return int(vktest::scalarOf(vktest::openShop(), sql)); }
using kept::allTexts;

} // namespace

class TstCardCancelNoNumberE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    // `way`: "Del" (the correction frame's 거래취소), "6000" (recalled by its approval number), "F11" (the
    // multi-merchant cancellation of a sale approved merchant by merchant).
    void cancelledWithoutNumber_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Del, 거래취소") << "Del";
        QTest::newRow("6000") << "6000";
        QTest::newRow("F11, multi-merchant") << "F11";
    }
    void cancelledWithoutNumber()
    {
        QFETCH(QString, way);
        const bool multi = way == QLatin1String("F11");
        std::optional<kept::MultiMerchantShop> shop;
        if (multi) shop.emplace();
        if (QTest::currentTestFailed()) return;
        vktest::MsgBoxCapture boxes;
        qsizetype ledgerBefore = 0, recordBefore = 0;
        QList<vktest::HostEntry> sold;
        QString told;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.add(QStringLiteral("the host's ledger so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            ledgerBefore = vktest::hostLedger().size();
            return true;
        });
        if (multi) {
            mm::addMultiCardSale(c, kMultiCard + QStringLiteral("=26121010000"));
        } else {
            c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
            ret::addCardApproval(c, kCard);
        }
        c.add(QStringLiteral("stored"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            sold = vktest::hostLedger().mid(ledgerBefore);
            c.check(sold.size() == (multi ? 2 : 1), QStringLiteral("approvals ") + QString::number(sold.size()));
            recordBefore = vktest::cardHostRecord().size();
            boxes.boxes.clear();
            return true;
        });
        // Each cancellation the host makes is answered with its success code and no approval number.
        const QString script = multi ? QStringLiteral("no-approval-number\nno-approval-number\n") : QStringLiteral("no-approval-number\n");
        if (way == QLatin1String("Del")) {
            ret::addCorrectionFrame(c, [] { return goSetBFChtNo; }, [] {});
            ret::addConfirmCancellation(c);
        } else if (way == QLatin1String("6000")) {
            ret::addApprovalRecall(c, [&sold] { return sold.value(0).approvalNo; });
            c.add(QStringLiteral("recalled; Enter"), [] {
                if (!Cashier::salesScreenReady()) return false;
                Cashier::post(Qt::Key_Return);
                return true;
            });
            c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        } else {
            mm::addCancelListing(c, kMultiCard, [&] {
                c.check(vktest::writeCardHostScript(script), QStringLiteral("script not written"));
                Cashier::post(Qt::Key_F1);
            });
        }
        if (!multi) {
            c.add(QStringLiteral("frmDisCard: the host's script, the card, F2"), [&] {
                if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
                c.check(vktest::writeCardHostScript(script), QStringLiteral("script not written"));
                Cashier::type(kCard);
                Cashier::post(Qt::Key_F2);
                return true;
            });
        }
        c.add(QStringLiteral("back on the sales screen: closed"), [&] {
            if (!Cashier::salesScreenReady() || vktest::cardHostRecord().size() == recordBefore) return false;
            told = allTexts(boxes);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();

        // The host took the script's lines: it cancelled and answered without a number.
        QCOMPARE(vktest::cardHostRecord().mid(recordBefore).count(QStringLiteral("cancelled, reply without approval number")), multi ? 2 : 1);
        QVERIFY2(!told.contains(QStringLiteral("취소되지 않았습니다")) && !told.contains(QStringLiteral("승인실패")), qPrintable(told));
        for (const QString &box : told.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
        // Each approval is cancelled at the host and its refund stored once, under its number.
        const QList<vktest::HostEntry> after = vktest::hostLedger().mid(ledgerBefore);
        QCOMPARE(after.size(), sold.size());
        for (const vktest::HostEntry &e : after) {
            QVERIFY2(e.cancelled, qPrintable(e.approvalNo));
            if (multi) {
                QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo='%2' And PcdCardGum=%3").arg(table("PanCard"), e.approvalNo).arg(-e.amount)),
                         1);
            } else {
                QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard=%3").arg(table("PanChit"), e.approvalNo).arg(-e.amount)),
                         1);
            }
        }
        QVERIFY(!QFile::exists(ProgramFolder::file(QStringLiteral("StandingReceipts.json"))));
    }
};

VK_PROGRAM_TEST_MAIN(TstCardCancelNoNumberE2e)
#include "tst_card_cancel_no_number_e2e_db.moc"
