// What the multi-merchant card cancellation asks the host, written down before each request: a re-approval
// answered without its number, a re-approval refused and the window closed, the counter killed while the host
// holds its answer, the cancelling sale refused by the shop after the host cancelled everything, and the window
// left, every way, with one merchant cancelled and the next not. The cashier's keys on the running program (F11,
// the card, F1, Esc), the simulated card host's ledger read after each; at the next login nothing the host did is
// left silent, and what it answered is booked.
#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/json_values.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cash_receipt_ledger.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "killed_counter.h"
#include "multi_merchant_fixture.h"
#include "shop_faults.h"
#include "test_support.h"

namespace {

const char *const kLedgerBefore = "VK_LEDGER_BEFORE";

// Where a counter kept the window's requests before they joined the one journal.
QString askingFile() { return ProgramFolder::file(QStringLiteral("MultiCancelAsking.json")); }
QString journalFile() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }
// The window's requests the one journal keeps.
int multiCancelsKept()
{
    QFile f(journalFile());
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) n += v.toObject().contains(QStringLiteral("multiCancel")) ? 1 : 0;
    return n;
}
QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }
int count(const QString &sql, const QVariantList &values)
{
    const DbConn shop = vktest::openShop();
    RsPtr rs;
    int n = 0;
    if (glOpenRs(shop, rs, SqlStatement(sql, values)) > 0) n = int(gcVal(rs->field(0)).wholeTrunc());
    CloseRs(rs);
    return n;
}
QString masked(const QString &card) { return card.left(6) + QStringLiteral("******") + card.right(4); }

// The host's entries of the card (the sale's two merchants first), as the ledger file has them.
QList<vktest::HostEntry> hostOf(const QString &card)
{
    QList<vktest::HostEntry> out;
    for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->ledger)
        if (e.maskedCard == masked(card)) out << vktest::HostEntry{e.approvalNo, e.amount, e.cancelled};
    return out;
}

// The sale's card rows as the shop stores them: "approval amount" by merchant slot.
QStringList cardRows(const QString &card)
{
    RsPtr rs;
    QStringList rows;
    glOpenRs(gAdoMain, rs,
             SqlStatement(QStringLiteral("Select PcdCmitNo, PcdCardGum From %1 Where PcdCardNo=? And PcdCardGum>0 Order By PcdSeqNo").arg(table("PanCard")),
                          {masked(card)}));
    for (; rs && !rs->eof(); rs->moveNext()) rows << gsVal(rs->field(0)).trimmed() + u' ' + gcVal(rs->field(1)).toString();
    CloseRs(rs);
    return rows;
}

// What the chits of the card hold on it in all (the sale and its cancelling sale).
qint64 booked(const QString &card)
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select Sum(PctCard) From %1 Where PctCardNo=?").arg(table("PanChit")), {masked(card)})) > 0)
        v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

qint64 standing(const QList<vktest::HostEntry> &host)
{
    qint64 sum = 0;
    for (const vktest::HostEntry &e : host)
        if (!e.cancelled) sum += e.amount;
    return sum;
}

void addF1(Cashier &c, const QString &name, const std::function<void()> &first = {})
{
    c.add(name, [first] {
        if (!Cashier::activeModalIs("frmCardMultiCancel")) return false;
        if (first) first();
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

// A login played to the sales screen, which is closed: what the cashier was told (empty when the play failed).
QString toldAtLogin()
{
    vktest::MsgBoxCapture boxes;
    QString told;
    Cashier c;
    c.deadlineMs = 60000;
    c.addLogin();
    c.add(QStringLiteral("the sales screen: closed"), [&] {
        if (!Cashier::salesScreenReady()) return false;
        told = kept::allTexts(boxes);
        frmMain::instance()->close();
        return true;
    });
    [&] { VK_PLAY_CASHIER(c); }();
    return told;
}

void addClosed(Cashier &c)
{
    c.add(QStringLiteral("closed"), [] {
        if (!Cashier::salesScreenReady()) return false;
        frmMain::instance()->close();
        return true;
    });
}

// The next login tells the cashier the merchant's cancellation the host made for the card's sale, that no
// cancelling sale stores it yet, and `told` (its approval and amount); F11 on the sale and F1 then send only the
// merchant left and store the cancelling sale: the host and the books both end at nothing, nothing left kept.
void toldThenStoredAtTheNextLogin(CardLibSimulator *sim, const QString &card, const QString &told)
{
    vktest::MsgBoxCapture boxes;
    QString atLogin;
    Cashier c;
    c.deadlineMs = 90000;
    c.addLogin();
    c.add(QStringLiteral("told at the login"), [&] {
        if (!Cashier::salesScreenReady() || boxes.boxes.isEmpty()) return false;
        atLogin = kept::allTexts(boxes);
        return true;
    });
    mm::addCancelListing(c, card);
    addF1(c, QStringLiteral("F1: only the merchant left sent"));
    addClosed(c);
    const qint32 seen = sim->requestsSeen;
    VK_PLAY_CASHIER(c);
    QVERIFY2(atLogin.contains(QStringLiteral("취소 전표가 저장되지 않았습니다")) && atLogin.contains(told), qPrintable(atLogin));
    QCOMPARE(sim->requestsSeen - seen, 1);
    QCOMPARE(standing(hostOf(card)), qint64(0));
    QCOMPARE(booked(card), qint64(0));
    QCOMPARE(multiCancelsKept(), 0);
}

} // namespace

class TstCardMultiCancelAskingE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_KILLABLE_COUNTER(home, scanPort); }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    // The second merchant refuses its cancellation, and the first merchant's re-approval comes back either with
    // success but no approval number, or refused and the window closed (예). Neither is booked with an empty
    // number; the first merchant's cancellation stands, is told, outlives the program, and the next F1 on the
    // chit (after a new login) sends only the second merchant's and stores the cancelling sale: the host and
    // the books both end at nothing.
    void reapprovalNotGiven_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("reapproval");
        QTest::addColumn<QString>("told");
        QTest::newRow("answered without its number")
            << "9410123412341242" << int(CardLibSimulator::Answer::NoApprovalNo) << QStringLiteral("재승인 응답에 승인번호가 없어 재승인으로 저장하지 않았습니다");
        QTest::newRow("refused, window closed")
            << "9410123412341244" << int(CardLibSimulator::Answer::Decline) << QStringLiteral("는 카드사에 이미 처리되었습니다.");
    }
    void reapprovalNotGiven()
    {
        QFETCH(QString, card);
        QFETCH(int, reapproval);
        QFETCH(QString, told);
        kept::MultiMerchantShop multi;
        if (QTest::currentTestFailed()) return;
        using A = CardLibSimulator::Answer;
        // The simulated host is there once the program has started.
        CardLibSimulator *sim = nullptr;
        qsizetype ledgerListed = 0;
        QStringList rowsBefore;
        {
            vktest::MsgBoxCapture boxes(vbYes);
            Cashier c;
            c.deadlineMs = 90000;
            c.addLogin();
            mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
            mm::addCancelListing(c, card, [&] {
                sim = gpCardLibSimulator();
                ledgerListed = sim ? sim->ledger.size() : -1;
                rowsBefore = cardRows(card);
            });
            addF1(c, QStringLiteral("F1: first cancelled, second refused, re-approval not given"), [&] {
                for (A a : {A::Approve, A::Decline, A(reapproval)}) sim->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래 거절")});
            });
            c.add(QStringLiteral("told; Esc, 예"), [&] {
                if (!Cashier::activeModalIs("frmCardMultiCancel") || mm::label("lblGabu1") != QStringLiteral("Err")) return false;
                sim->unscriptHost();
                // Never an empty number in the sale's rows.
                c.check(cardRows(card) == rowsBefore, QStringLiteral("rows ") + cardRows(card).join(u'/') + QStringLiteral(" were ") + rowsBefore.join(u'/'));
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            c.add(QStringLiteral("closed"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                const QString all = kept::allTexts(boxes);
                c.check(all.contains(told), QStringLiteral("not told: ") + all);
                // What stands cancelled is named by its number and amount when the window closes.
                c.check(all.contains(QStringLiteral("950원")) && all.contains(QStringLiteral("이 전표를 다시 골라")), QStringLiteral("close told: ") + all);
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
        }
        QVERIFY(sim);
        // The host: the first merchant cancelled and not approved again, the second standing.
        QList<vktest::HostEntry> host = hostOf(card);
        QCOMPARE(host.size(), qsizetype(2));
        QVERIFY(host[0].cancelled && !host[1].cancelled);
        QCOMPARE(booked(card), 2350);
        // Kept in the one journal, no file of its own.
        QVERIFY(multiCancelsKept() > 0);
        QVERIFY(!QFile::exists(askingFile()));
        toldThenStoredAtTheNextLogin(sim, card, host[0].approvalNo + QStringLiteral(" 950원"));
        if (QTest::currentTestFailed()) return;
        QCOMPARE(hostOf(card).size(), qsizetype(2));
        QCOMPARE(sim->ledger.size(), ledgerListed);
    }

    // The counter killed while the host holds its answer to the cancellation window: the first merchant's
    // cancellation, the second's (the first done), or the first's re-approval after the second refused. The host
    // did its part at once. At the next login the cashier reads each approval by merchant, number and amount with
    // what was done and what to do; nothing is asked of the host at the login. A re-approval whose outcome is not
    // known is told whole and nothing is left kept: the card company sets right what the cashier takes to it. The
    // cancellations are kept, and F11 on the chit (F1) sends what is left: the host's answer that it cancelled an
    // approval before taken as done, the rest cancelled, the cancelling sale stored, so the books end where the
    // host does and nothing is left kept; on each network that answers so.
    void killedWhileTheAnswerIsHeld_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("van");        // the counter's network
        QTest::addColumn<QStringList>("told");   // %1, %2: the first and second merchants' approval numbers
        QTest::addColumn<qint64>("stands");      // what stands at the host after the login
        const QString unknown = QStringLiteral("은 응답을 받기 전에 프로그램이 끝나 재승인되었는지 알 수 없습니다.");
        const QString again = QStringLiteral("카드사가 이미 취소한 것은 취소된 것으로 받고 나머지를 취소하여 취소 전표를 저장합니다.");
        const QString unstored = QStringLiteral("취소 전표가 저장되지 않았습니다");
        struct Network {
            const char *name, *van;
            int firstCard;
        };
        for (const Network &n : {Network{"KICC", "1", 1246}, Network{"NICE", "9", 1252}, Network{"KIS", "10", 1258}}) {
            QTest::addRow("%s: the first merchant's cancellation", n.name)
                << QStringLiteral("94101234123%1").arg(n.firstCard) << "approve\napprove\nhold 30" << n.van
                << QStringList{QStringLiteral("매장 승인번호 %1 950원"), again} << qint64(1400);
            QTest::addRow("%s: the second merchant's cancellation", n.name)
                << QStringLiteral("94101234123%1").arg(n.firstCard + 2) << "approve\napprove\napprove\nhold 30" << n.van
                << QStringList{QStringLiteral("과자나라 승인번호 %2 1,400원"), again, unstored} << qint64(0);
        }
        QTest::newRow("KICC: the first merchant's re-approval")
            << "9410123412341250" << "approve\napprove\napprove\ndecline\nhold 30" << "1" << QStringList{unknown} << qint64(2350);
    }
    void killedWhileTheAnswerIsHeld()
    {
        QFETCH(QString, card);
        QFETCH(QString, script);
        QFETCH(QString, van);
        QFETCH(QStringList, told);
        QFETCH(qint64, stands);
        // F11 finishes what the host holds: every case but the re-approval's.
        const bool finish = !script.contains(QStringLiteral("decline"));
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
            mm::addCancelListing(c, card);
            addF1(c, QStringLiteral("F1"));
            c.add(QStringLiteral("killed by the test program"), [] { return false; });
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const qsizetype ledgerBefore = qEnvironmentVariable(kLedgerBefore).toLongLong();
            const QList<vktest::HostEntry> gave = vktest::hostLedger().mid(ledgerBefore);
            QVERIFY(gave.size() >= 2);
            vktest::MsgBoxCapture boxes;
            QString atLogin;
            const qsizetype requestsBefore = vktest::hostRequests().size();
            qsizetype requestsAtLogin = -1;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            c.add(QStringLiteral("told at the login"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                atLogin = kept::allTexts(boxes);
                requestsAtLogin = vktest::hostRequests().size();
                if (!finish) frmMain::instance()->close();
                return true;
            });
            if (finish) {
                mm::addCancelListing(c, card);
                addF1(c, QStringLiteral("F1: what is left sent"));
                addClosed(c);
            }
            VK_PLAY_CASHIER(c);
            for (QString t : told) {
                t.replace(QStringLiteral("%1"), gave[0].approvalNo).replace(QStringLiteral("%2"), gave[1].approvalNo);
                QVERIFY2(atLogin.contains(t), qPrintable(QStringLiteral("not told: ") + t + QStringLiteral("\ntold: ") + atLogin));
            }
            for (const QString &box : atLogin.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            // Nothing asked anew at the login; nothing left kept.
            QCOMPARE(requestsAtLogin, requestsBefore);
            const QList<vktest::HostEntry> after = vktest::hostLedger().mid(ledgerBefore);
            QCOMPARE(after.size(), gave.size());
            QCOMPARE(standing(gave), stands);
            QVERIFY(!QFile::exists(journalFile()));
            if (finish) {
                // The books end where the host does: the sale and its cancelling sale.
                QCOMPARE(standing(after), qint64(0));
                QCOMPARE(booked(card), qint64(0));
                return;
            }
            // The sale stays booked as it was.
            QCOMPARE(count(QStringLiteral("Select Count(*) From %1 Where PctCardNo=? And PctCard<0").arg(table("PanChit")), {masked(card)}), 0);
            // What the cashier was told to take to the card company is set right there.
            for (const vktest::HostEntry &e : after)
                if (!e.cancelled) cancelAtCardCompany(e.approvalNo);
            return;
        }
        kept::MultiMerchantShop multi;
        if (QTest::currentTestFailed()) return;
        const QString vanDan = GetPosSetting(QStringLiteral("giSetVanDan"));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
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
        vktest::runOnCopyKilledWhen(folder, QStringLiteral("killedWhileTheAnswerIsHeld"),
                                    [&] { return vktest::cardHostRecord(folder).contains(QStringLiteral("hold 30")); });
        if (QTest::currentTestFailed()) return;
        vktest::runOnCopy(vktest::kRestartedHome, folder, QStringLiteral("killedWhileTheAnswerIsHeld"), false);
        if (QTest::currentTestFailed()) return;
        if (vktest::isPg()) vktest::takeLedgerOf(folder);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), vanDan));
        // A re-approval's sale whose approvals were cancelled at the card company stays in the books, which the
        // cashier was told; it is taken out of this counter's audit with the ledger of the copy.
    }

    // The shop refuses the cancelling sale after the host cancelled both merchants' approvals, and the cashier
    // closes the window (예): the host's cancellations are kept. At the next login the cancelling sale is stored
    // from what was kept and told by its number, nothing asked of the host: the books end where the host does and
    // nothing is left kept.
    void cancellationsDoneBookedAtTheLogin()
    {
        const QString card = QStringLiteral("9410123412341256");
        kept::MultiMerchantShop multi;
        if (QTest::currentTestFailed()) return;
        const DbConn shop = vktest::openShop();
        QVERIFY(shop);
        vktest::ShopFault refused{QStringLiteral("refused"), thisMonth(), {}};
        {
            vktest::MsgBoxCapture boxes(vbYes);
            Cashier c;
            c.deadlineMs = 90000;
            c.addLogin();
            mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
            mm::addCancelListing(c, card, [&] { refused.make(shop); });
            addF1(c, QStringLiteral("F1: both cancelled, the store refused"));
            c.add(QStringLiteral("told; Esc, 예"), [&] {
                if (!Cashier::activeModalIs("frmCardMultiCancel") || boxes.boxes.isEmpty() || QApplication::overrideCursor()) return false;
                Cashier::post(Qt::Key_Escape);
                return true;
            });
            addClosed(c);
            VK_PLAY_CASHIER(c);
        }
        refused.lift(shop);
        QCOMPARE(standing(hostOf(card)), qint64(0));
        QCOMPARE(booked(card), qint64(2350));
        QVERIFY(multiCancelsKept() > 0);
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const qint32 seen = sim->requestsSeen;
        const QString atLogin = toldAtLogin();
        QVERIFY2(atLogin.contains(QStringLiteral("카드사에서 처리되어 취소 전표를 저장했습니다")), qPrintable(atLogin));
        QCOMPARE(sim->requestsSeen, seen);
        QCOMPARE(booked(card), qint64(0));
        QCOMPARE(multiCancelsKept(), 0);
    }

    // The first merchant's cancellation done at the host and the second's not (its request timed out, or refused
    // with the first's re-approval refused too), the window then left each way it can be: with Esc or its close
    // button (예), or closed as a window. The host's cancellation stays kept on the counter, so the books with
    // what the counter keeps hold what the host holds; the next login tells it by chit, merchant, approval and
    // amount, and F1 on the chit sends the rest and stores the cancelling sale.
    void leftWithOneMerchantCancelled_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("van");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("leave");
        using A = CardLibSimulator::Answer;
        const QList<int> timedOut{int(A::Approve), int(A::TimeOut)};
        QTest::newRow("NICE, the second timed out: Esc") << "9410123412341270" << "9" << timedOut << "Esc";
        QTest::newRow("NICE, the second timed out: the close button") << "9410123412341272" << "9" << timedOut << "button";
        QTest::newRow("NICE, the second timed out: closed as a window") << "9410123412341274" << "9" << timedOut << "window";
        QTest::newRow("KICC, the second and the re-approval refused: Esc")
            << "9410123412341276" << "1" << QList<int>{int(A::Approve), int(A::Decline), int(A::Decline)} << "Esc";
    }
    void leftWithOneMerchantCancelled()
    {
        QFETCH(QString, card);
        QFETCH(QString, van);
        QFETCH(QList<int>, answers);
        QFETCH(QString, leave);
        kept::MultiMerchantShop multi;
        if (QTest::currentTestFailed()) return;
        const QString vanDan = GetPosSetting(QStringLiteral("giSetVanDan"));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), van));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
        const auto restore = qScopeGuard([&vanDan] { SavePosSetting(QStringLiteral("giSetVanDan"), vanDan); });
        using A = CardLibSimulator::Answer;
        CardLibSimulator *sim = nullptr;
        QStringList faults;
        {
            vktest::MsgBoxCapture boxes(vbYes);
            Cashier c;
            c.deadlineMs = 90000;
            c.addLogin();
            mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
            mm::addCancelListing(c, card, [&] { sim = gpCardLibSimulator(); });
            addF1(c, QStringLiteral("F1: the first merchant cancelled, the second not"), [&] {
                for (int a : answers) sim->scriptHost({A(a), QStringLiteral("7001"), QStringLiteral("거래 거절")});
            });
            c.add(QStringLiteral("left: ") + leave, [&] {
                auto *w = qobject_cast<frmCardMultiCancel *>(Cashier::modal());
                if (!w || w->exchangeRunning || QApplication::overrideCursor() || mm::label("lblGabu0") != QStringLiteral("OK")) return false;
                sim->unscriptHost();
                if (leave == QStringLiteral("Esc")) QTest::keyClick(Cashier::focus() ? Cashier::focus() : w, Qt::Key_Escape);
                else if (leave == QStringLiteral("button")) QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
                else w->close();
                return true;
            });
            c.add(QStringLiteral("audited on the sales screen"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth());
                frmMain::instance()->close();
                return true;
            });
            VK_PLAY_CASHIER(c);
        }
        QList<vktest::HostEntry> host = hostOf(card);
        QCOMPARE(host.size(), qsizetype(2));
        QVERIFY(host[0].cancelled && !host[1].cancelled);
        QCOMPARE(booked(card), 2350);
        QVERIFY(multiCancelsKept() > 0);
        for (const vktest::HostEntry &e : host) QVERIFY2(faults.filter(e.approvalNo).isEmpty(), qPrintable(faults.join(u'\n')));
        toldThenStoredAtTheNextLogin(sim, card, QStringLiteral("매장 승인번호 ") + host[0].approvalNo + QStringLiteral(" 950원"));
    }

    // A counter updated with requests in the window's own file of before: the next login reads them once, tells
    // what the host may have done (number and amount), and the file is gone; the journal keeps nothing of them.
    void requestsOfTheOldFileToldOnce()
    {
        QJsonObject row;
        row.insert(QStringLiteral("PcdCmitNo"), QStringLiteral("31415926"));
        row.insert(QStringLiteral("PcdCardGum"), toJson(Currency(1400)));
        row.insert(QStringLiteral("PcdCardNo"), QStringLiteral("941012******1252"));
        const QJsonObject asked{{QStringLiteral("kind"), QStringLiteral("cancel")},
                                {QStringLiteral("answered"), false},
                                {QStringLiteral("date"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))},
                                {QStringLiteral("chtNo"), 4242},
                                {QStringLiteral("yymm"), int(thisMonth())},
                                {QStringLiteral("slot"), 1},
                                {QStringLiteral("at"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))},
                                {QStringLiteral("row"), row}};
        {
            QFile f(askingFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonArray{asked}).toJson());
        }
        for (int login = 0; login < 2; ++login) {
            const QString told = toldAtLogin();
            const QString slot = QStringLiteral("가맹점 1 승인번호 31415926 1,400원)은 응답을 받기 전에 프로그램이 끝나 취소되었는지 알 수 없습니다.");
            QVERIFY2(told.contains(slot) == (login == 0), qPrintable(told));
            QVERIFY(!QFile::exists(askingFile()));
            QCOMPARE(multiCancelsKept(), 0);
        }
    }

private:
    static void cancelAtCardCompany(const QString &no)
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
};

VK_PROGRAM_TEST_MAIN(TstCardMultiCancelAskingE2e)
#include "tst_card_multi_cancel_asking_e2e_db.moc"
