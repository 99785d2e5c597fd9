// A card approval or a cash receipt asked of the host as the counter dies, played by the cashier's keys on the
// running program and the simulated card host of the sample shop. The test program kills the counter (as a
// power cut) at each instant around the host's answer: the request not yet at the host, the host's answer on
// its way back, the answer in but not yet kept with the sale, the sale being stored. Started again, its login
// cancels what stands at the host, or tells the cashier in Korean of what nothing on this counter can learn;
// afterwards the host's ledger and the shop's rows agree, and nothing is left kept on the counter.
#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "cash_receipt_ledger.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kMultiCard = QStringLiteral("9410123412341236");
// How many approvals the host held before the killed run: handed to the run started again.
const char *const kLedgerBefore = "VK_LEDGER_BEFORE";

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

int count(const QString &sql) { return int(vktest::scalarOf(vktest::openShop(), sql)); }

QString keptFile() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }

// What the simulated host of the counter in `folder` recorded of its script's lines.
// A card approval kept on the counter in `folder` with its sale, which is not stored yet.
bool approvalKeptWithSale(const QString &folder)
{
    QFile f(folder + QStringLiteral("/StandingReceipts.json"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        if (v.toObject().value(QStringLiteral("kind")).toInt() == 0 && v.toObject().contains(QStringLiteral("card"))) return true;
    return false;
}

// A collection's card cancellation kept on the counter in `folder` while its cancelling chit is not stored.
bool collectionCancellationKept(const QString &folder)
{
    QFile f(folder + QStringLiteral("/StandingReceipts.json"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array())
        if (v.toObject().value(QStringLiteral("kind")).toInt() == 0
            && v.toObject().value(QStringLiteral("card")).toObject().contains(QStringLiteral("collection")))
            return true;
    return false;
}

// The terminal's settings of one case, put back as they were afterwards.
struct Settings {
    QList<QPair<QString, QString>> before;
    Settings(std::initializer_list<std::pair<const char *, const char *>> settings)
    {
        for (const auto &[key, value] : settings) {
            before << qMakePair(QLatin1String(key), GetPosSetting(QLatin1String(key)));
            QVERIFY(SavePosSetting(QLatin1String(key), QLatin1String(value)));
        }
    }
    ~Settings()
    {
        for (const auto &[key, value] : before) SavePosSetting(key, value);
    }
};

// The shop's sale table held by another connection's open transaction: a sale's store waits on it.
struct SalesHeld {
    DbConn shop = vktest::openShop();
    bool hold()
    {
        const QString t = table("PanChit");
        return shop->beginTrans()
            && vktest::restoreRows(shop, SqlStatement(vktest::isPg() ? QStringLiteral("Lock Table %1 In Exclusive Mode").arg(t)
                                                         : QStringLiteral("Delete From %1 Where 1=0").arg(t)));
    }
};

// The sale rung up and paid as `pay` says ("card", "multi" for the merchants' approvals, "receipt" for cash
// with a cash receipt, "pay-back" for a card sale stored and then paid back by Del and 거래취소, its card
// cancelled, "collection" for 20,000 of 보크식당's credit collected by card (5000, F2)); `held` takes the shop's
// sale table first when given. The run then waits to be killed.
void addSaleAsked(Cashier &c, const QString &pay, SalesHeld *held)
{
    c.deadlineMs = 60000;
    c.addLogin();
    if (pay == QLatin1String("collection")) {
        credit::addCreditCustomer(c, QStringLiteral("45,000"));
        c.add(QStringLiteral("code 5000"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::type(QStringLiteral("5000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("collection window: F2"), [] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("frmCardChk: the card, 20,000"), [&c, held] {
            if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            Cashier::type(QStringLiteral("20000"));
            if (held) c.check(held->hold(), QStringLiteral("the sale table not held"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
    } else if (pay == QLatin1String("multi")) {
        mm::addMultiCardSale(c, kMultiCard + QStringLiteral("=26121010000"));
    } else if (pay == QLatin1String("receipt")) {
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("M"), [] {
            if (!Cashier::cashBox()) return false;
            Cashier::post(Qt::Key_M);
            return true;
        });
        c.add(QStringLiteral("receipt window: number, F1"), [] {
            if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
    } else {
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("F3"), [&c, held] {
            if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            if (held) c.check(held->hold(), QStringLiteral("the sale table not held"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        ret::addCardApproval(c, kCard);
        if (pay == QLatin1String("pay-back")) {
            ret::addCorrectionFrame(c, [] { return goSetBFChtNo; }, [] {});
            ret::addConfirmCancellation(c);
            ret::addPayBackByCard(c, kCard, QStringLiteral("2,350"));
        }
    }
    c.add(QStringLiteral("killed by the test program"), [] { return false; });
}

// The ledger line of approval `no` marked cancelled, as the card company does when the cashier calls it.
void cancelAtCardCompany(const QString &no)
{
    QFile f(ProgramFolder::file(QStringLiteral("CardHost/ledger.txt")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    for (QByteArray &line : lines) {
        QList<QByteArray> p = line.split('\t');
        if (p.size() > 6 && p[0] == no.toLatin1()) {
            p[6] = "1";
            line = p.join('\t');
        }
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n'));
}

} // namespace

class TstApprovalCrashE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_KILLABLE_COUNTER(home, scanPort);
    }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    // The counter killed at an instant around the host's answer, then started again and logged in. `script`:
    // the simulated host's coming answers; `instant`: the line of it the host has taken when the counter is
    // killed ("store": once the approval is kept with its sale, whose store waits on the shop); `window`: what
    // opens at the login for the customer's card; `told`: what the cashier reads there ("%1" the approval
    // number and "%2" the amount of what the host gave); `given`: approvals or receipts the host gave;
    // `stands`: one of them still stands at the host afterwards (nothing on the counter can name it again).
    void killedAroundTheAnswer_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("pay");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("stands");
        const QString unknown = QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 승인되었는지 알 수 없습니다. 카드사에 확인하여 승인되었으면 "
                                               "카드사에 취소를 요청하십시오.");
        const QString asked = QStringLiteral("카드 승인 요청(2,350원, ");
        const QString collected = QStringLiteral("카드 승인 요청(20,000원, ");
        const QStringList cancelled{QStringLiteral("카드 승인(승인번호 %1, %2원)이 판매 없이 카드사에 남지 않도록 승인을 취소합니다."),
                                    QStringLiteral("카드 승인(승인번호 %1, %2원)을 취소했습니다.")};
        QTest::newRow("KICC: the request not yet at the host") << "kicc" << "card" << "late 30" << "late 30" << "" << QStringList{asked, unknown} << 0 << false;
        QTest::newRow("KICC: the approval on its way back") << "kicc" << "card" << "hold 30" << "hold 30" << "" << QStringList{asked, unknown} << 1 << true;
        QTest::newRow("KICC: the approval in, not yet kept") << "kicc" << "card" << "confirm 30" << "confirm 30" << "frmDisCard" << cancelled << 1 << false;
        QTest::newRow("KICC: during the store") << "kicc" << "card" << "" << "store" << "frmDisCard" << cancelled << 1 << false;
        QTest::newRow("NICE: the request not yet at the host") << "nice" << "card" << "late 30" << "late 30" << "" << QStringList() << 0 << false;
        QTest::newRow("NICE: the approval on its way back") << "nice" << "card" << "hold 30" << "hold 30" << ""
                                                            << QStringList{asked, QStringLiteral("은 응답 없이 카드사에 승인되어 있어 망상취소했습니다.")}
                                                            << 1 << false;
        QTest::newRow("multi-merchant: the second merchant's request not yet at the host")
            << "multi" << "multi" << "approve\nlate 30" << "late 30" << "frmCardMultiCancel"
            << QStringList{QStringLiteral("카드 승인(승인번호 %1, %2원)을 취소했습니다."), QStringLiteral("복수가맹점 카드 승인 요청(1,400원, "), unknown} << 1
            << false;
        // 보크식당's credit collected by card in the collection window (5000, F2).
        QTest::newRow("collection: the approval on its way back") << "kicc" << "collection" << "hold 30" << "hold 30" << ""
                                                                  << QStringList{collected, unknown} << 1 << true;
        QTest::newRow("collection: the approval in, not yet kept") << "kicc" << "collection" << "confirm 30" << "confirm 30" << "frmDisCard"
                                                                   << cancelled << 1 << false;
        QTest::newRow("collection: during the store") << "kicc" << "collection" << "" << "store" << "frmDisCard" << cancelled << 1 << false;
        QTest::newRow("cash receipt: issued and printed, not yet kept")
            << "kicc" << "receipt" << "confirm 30" << "confirm 30" << ""
            << QStringList{QStringLiteral("현금영수증(승인번호 %1, %2원)은 판매 없이 승인된 채로 남아 있습니다. 판매 없이 승인내역만 기록했으니 "
                                          "현금영수증 화면(7777)에서 취소하십시오.")}
            << 1 << false;
    }
    void killedAroundTheAnswer()
    {
        QFETCH(QString, network);
        QFETCH(QString, pay);
        QFETCH(QString, script);
        QFETCH(QString, instant);
        QFETCH(QString, window);
        QFETCH(QStringList, told);
        QFETCH(int, given);
        QFETCH(bool, stands);
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            SalesHeld held;
            Cashier c;
            addSaleAsked(c, pay, instant == QLatin1String("store") ? &held : nullptr);
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const qsizetype ledgerBefore = qEnvironmentVariable(kLedgerBefore).toLongLong();
            // What the host gave before the counter died.
            const QList<vktest::HostEntry> gave = vktest::hostLedger().mid(ledgerBefore);
            QCOMPARE(gave.size(), qsizetype(given));
            vktest::MsgBoxCapture boxes;
            const QByteArray windowName = window.toLatin1();
            QString atWindow, atEnd;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            if (!window.isEmpty()) {
                kept::addToldAsItOpens(c, QStringLiteral("told as the window opens"), windowName.constData(), boxes, atWindow);
                if (window == QLatin1String("frmDisCard")) kept::addCancellationScreen(c, kCard, true);
                else kept::addMultiCancelWindow(c, kMultiCard, QStringLiteral("card"));
            }
            c.add(QStringLiteral("on the sales screen: closed"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                atEnd = kept::allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            const QString all = atWindow + u'|' + atEnd;
            for (QString t : told) {
                if (!gave.isEmpty()) t = t.arg(gave.first().approvalNo, gsGumText(Currency(gave.first().amount), 0));
                QVERIFY2(all.contains(t), qPrintable(QStringLiteral("not told: ") + t + QStringLiteral("\ntold: ") + all));
            }
            if (told.isEmpty()) QVERIFY2(all == QStringLiteral("|"), qPrintable(all));
            // What the cashier reads of the outcome (the cancellation screen's own prompt names its keys).
            for (const QString &box : atEnd.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            // Nothing approved anew; nothing left kept; the books carry what stands at the host.
            const QList<vktest::HostEntry> after = vktest::hostLedger().mid(ledgerBefore);
            QCOMPARE(after.size(), qsizetype(given));
            QVERIFY(!QFile::exists(keptFile()));
            const QStringList faults = vktest::approvalsWithoutTheirRow(vktest::openShop(), thisMonth());
            if (stands) {
                QCOMPARE(faults, QStringList{QStringLiteral("approval %1 of %2 stands at the host without a stored row")
                                                 .arg(after.first().approvalNo)
                                                 .arg(after.first().amount)});
                cancelAtCardCompany(after.first().approvalNo);
            } else {
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            }
            // The sale itself was never stored.
            for (const vktest::HostEntry &e : after)
                QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2'").arg(table("PanChit"), e.approvalNo)), 0);
            return;
        }
        std::optional<Settings> settings;
        std::optional<kept::MultiMerchantShop> multi;
        if (network == QLatin1String("nice"))
            settings.emplace(std::initializer_list<std::pair<const char *, const char *>>{{"giSetVan", "9"}, {"giSetVanDan", "0"}, {"giSetSignPad", "0"}});
        if (network == QLatin1String("multi")) multi.emplace();
        if (QTest::currentTestFailed()) return;
        killedThenRestarted(QStringLiteral("killedAroundTheAnswer"), script, instant);
    }

    // 보크식당's card collection (5000, F2, stored), then its card cancellation (F4), the counter killed while the
    // host holds the cancellation's answer, or once the cancellation is in and its chit's store waits on the shop.
    // The host cancelled at once. At the next login the cashier reads the cancellation by the collection's approval
    // number and amount, and that the cancelling chit is not stored; nothing is asked anew, nothing left kept.
    void killedAroundTheCollectionsCancellation_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("the cancellation on its way back")
            << "hold 30"
            << QStringList{QStringLiteral("외상 입금(보크식당, 승인번호 %1)의 카드 승인취소 요청(20,000원, "),
                           QStringLiteral("취소되었는지 알 수 없습니다. 입금 취소 전표는 저장되지 않았습니다.")};
        QTest::newRow("the cancellation in, its chit's store waiting")
            << "store"
            << QStringList{QStringLiteral("외상 입금(보크식당, 승인번호 %1)의 카드 승인취소(승인번호 "),
                           QStringLiteral("20,000원)는 카드사에 이미 처리되었습니다. 입금 취소 전표는 저장되지 않았습니다.")};
    }
    void killedAroundTheCollectionsCancellation()
    {
        QFETCH(QString, instant);
        QFETCH(QStringList, told);
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            SalesHeld held;
            QString collected;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            credit::addCollectionWindow(c);
            credit::addCollectionCard(c, kCard, false);
            c.add(QStringLiteral("collected"), [&] {
                if (!Cashier::salesScreenReady() || vktest::hostLedger().isEmpty()) return false;
                collected = vktest::hostLedger().last().approvalNo;
                return count(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctCmitNo='%2'").arg(table("PanChit"), collected)) == 1;
            });
            credit::addCollectionWindow(c);
            credit::addCollectionCard(c, kCard, true, [&] { return collected; }, [&] {
                if (instant == QLatin1String("store")) c.check(held.hold(), QStringLiteral("the sale table not held"));
                RsPtr rs;
                QString date;
                if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctCmitDate From %1 Where PctCmitNo=?").arg(table("PanChit")), {collected})) > 0)
                    date = gsVal(rs->field(0)).trimmed();
                CloseRs(rs);
                return date;
            });
            c.add(QStringLiteral("killed by the test program"), [] { return false; });
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const QList<vktest::HostEntry> gave = vktest::hostLedger().mid(qEnvironmentVariable(kLedgerBefore).toLongLong());
            QCOMPARE(gave.size(), qsizetype(1));
            QVERIFY(gave.first().cancelled);
            vktest::MsgBoxCapture boxes;
            QString atLogin;
            Cashier c;
            c.deadlineMs = 60000;
            kept::addToldAtLogin(c, boxes, atLogin);
            VK_PLAY_CASHIER(c);
            for (QString t : told) {
                t.replace(QStringLiteral("%1"), gave.first().approvalNo);
                QVERIFY2(atLogin.contains(t), qPrintable(QStringLiteral("not told: ") + t + QStringLiteral("\ntold: ") + atLogin));
            }
            for (const QString &box : atLogin.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            QCOMPARE(vktest::hostLedger().mid(qEnvironmentVariable(kLedgerBefore).toLongLong()).size(), qsizetype(1));
            QVERIFY(!QFile::exists(keptFile()));
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0").arg(table("PanChit"), gave.first().approvalNo)), 0);
            return;
        }
        const bool store = instant == QLatin1String("store");
        killedThenRestarted(QStringLiteral("killedAroundTheCollectionsCancellation"), QStringLiteral("approve\n") + (store ? QString() : instant),
                            store ? QStringLiteral("cancellation kept") : instant);
    }

    // A card sale paid back by Del and 거래취소, the counter killed around the host's answer to the card's
    // cancellation, then started again and logged in. Once the cancellation's reply is in the card log, the
    // login writes the chit's refund with it (the host and the books agree); while the answer is still on its way
    // nothing here can learn what the host did, and the cashier is told so in Korean.
    void killedAroundThePayBacksCancellation_data()
    {
        // The host's lines: the sale's approval takes the first of its kind, the cancellation the second.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("refunds");
        QTest::newRow("KICC: the cancellation in, not yet kept")
            << "confirm 1\nconfirm 30" << "confirm 30" << "를 이 승인취소와 함께 저장했습니다" << 1;
        // A success without the approval number is the cancellation of the approval it named all the same.
        QTest::newRow("KICC: the cancellation in without its approval number, not yet kept")
            << "confirm 1\nconfirm 30\napprove\nno-approval-number" << "confirm 30" << "를 이 승인취소와 함께 저장했습니다" << 1;
        QTest::newRow("KICC: the cancellation on its way back")
            << "approve\nhold 30" << "hold 30" << "은 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다. 반품 전표는 저장되지 않았습니다." << 0;
    }
    void killedAroundThePayBacksCancellation()
    {
        QFETCH(QString, script);
        QFETCH(QString, instant);
        QFETCH(QString, told);
        QFETCH(int, refunds);
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            Cashier c;
            addSaleAsked(c, QStringLiteral("pay-back"), nullptr);
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const qsizetype ledgerBefore = qEnvironmentVariable(kLedgerBefore).toLongLong();
            vktest::MsgBoxCapture boxes;
            QString atEnd;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("on the sales screen: closed"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                atEnd = kept::allTexts(boxes);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
            QVERIFY2(atEnd.contains(told), qPrintable(atEnd));
            for (const QString &box : atEnd.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            // The sale's approval, cancelled at the host; nothing asked anew, nothing left kept.
            const QList<vktest::HostEntry> after = vktest::hostLedger().mid(ledgerBefore);
            QCOMPARE(after.size(), qsizetype(1));
            QVERIFY(after.first().cancelled);
            QVERIFY(!QFile::exists(keptFile()));
            // The books pay the card back once, with the host's cancellation, or not at all while no one knows of it:
            // the refunds written after the sale of that approval.
            const QString sale =
                QStringLiteral("Select PctChtNo From %1 Where PctCmitNo='%2' And PctHab>0").arg(table("PanChit"), after.first().approvalNo);
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctHab=-2350 And PctCard=-2350 And PctChtNo>(%2)").arg(table("PanChit"), sale)),
                     refunds);
            // Under the approval it cancelled, whether or not the host's reply named it.
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0").arg(table("PanChit"), after.first().approvalNo)),
                     refunds);
            return;
        }
        killedThenRestarted(QStringLiteral("killedAroundThePayBacksCancellation"), script, instant);
    }

private:
    // The test function `function`'s run on a copy of this counter's folder, whose simulated host takes
    // `script`, killed once the host has taken its line `instant` ("store": once the approval is kept with its
    // sale), then run again on that folder.
    void killedThenRestarted(const QString &function, const QString &script, const QString &instant)
    {
        gAdoMain.reset();
        gAdoPos.reset();
        QTemporaryDir counter;
        QVERIFY(vktest::copyFolder(home.path(), counter.path()));
        QVERIFY(QDir().mkpath(counter.filePath(QStringLiteral("CardHost"))));
        QFile s(counter.filePath(QStringLiteral("CardHost/script.txt")));
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(script.toUtf8() + '\n');
        s.close();
        const QString folder = counter.path();
        qputenv(kLedgerBefore, QByteArray::number(vktest::hostLedger().size()));
        vktest::runOnCopyKilledWhen(folder, function, [&] {
            if (instant == QLatin1String("cancellation kept")) return collectionCancellationKept(folder);
            return instant == QLatin1String("store") ? approvalKeptWithSale(folder) : vktest::cardHostRecord(folder).contains(instant);
        });
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(vktest::kRestartedHome, folder, function, false);
        if (QTest::currentTestFailed()) return;
        // On PostgreSQL one shop serves both folders: this counter's host takes what the runs had it do.
        if (vktest::isPg()) vktest::takeLedgerOf(folder);
    }
};

VK_PROGRAM_TEST_MAIN(TstApprovalCrashE2e)
#include "tst_approval_crash_e2e_db.moc"
