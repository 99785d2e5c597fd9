// A series of power cuts at random instants while the simulated card host holds its answer, on every screen that
// asks a host, played by the cashier's keys on copies of the sample counter: the settlement's card approval and
// cash receipt, code 7777's cash receipt with no sale, the card pay-back of a sale recalled by 6000, the collection window's card (F2) and its card
// cancellation (F4), and, on the shop made multi-merchant, the merchants' card sale (also with the second
// merchant's answer held and the login's cancellation refused: "multi second"), its cancellation (F11) and
// the merchants' cash receipts ("multi receipt answered": both merchants' receipts given at once, the counter
// killed a few milliseconds after the host's ledger gains the last one, as its answer is read; "multi receipt
// answered NICE" the same on the NICE network, as any screen named with " NICE" after it, " KIS" the KIS one), and the pay-back by
// 8888 of a sale whose merchants' receipts were issued, the host holding the cancellation of the shop's receipt
// ("multi pay-back receipts") or of the second merchant's ("... second"). After each, the counter started again
// and logged in: every approval,
// cancellation and cash receipt at the host has its row in the shop, or was cancelled, or was told with its
// amount; a receipt the host cancelled for the pay-back has its cancellation booked under the number the host
// gave it, or was told by its own number and amount. By default each screen is killed once; VK_KILL_SERIES_SECONDS asks for a series that long (taking the
// screens in turn), VK_KILL_SERIES_SEED picks its instants, and VK_KILL_SERIES_OUTCOMES names a file that gets
// a line for each approval a kill left at the host and how it ended (row, cancelled, told).
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "settlement/card_refund.h"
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
const char *const kLedgerBefore = "VK_LEDGER_BEFORE";
const char *const kScreen = "VK_KILL_SCREEN";
const char *const kMultiCardOf = "VK_KILL_CARD";
const QStringList kScreens{QStringLiteral("card"),       QStringLiteral("receipt"),  QStringLiteral("receipt 7777"), QStringLiteral("6000"),
                           QStringLiteral("collection"), QStringLiteral("collection F4"), QStringLiteral("multi"),
                           QStringLiteral("multi second"), QStringLiteral("F11"),   QStringLiteral("F11 NICE"), QStringLiteral("F11 KIS"), QStringLiteral("multi receipt"),
                           QStringLiteral("multi receipt answered"), QStringLiteral("multi receipt 7777"),
                           QStringLiteral("multi receipt answered NICE"), QStringLiteral("multi pay-back receipts NICE"),
                           QStringLiteral("multi pay-back receipts second NICE")};
// Killed as the host answers the last of the merchants' receipts, not while it holds one.
bool atTheLastAnswer(const QString &screen) { return screen.startsWith(QLatin1String("multi receipt answered")); }
// The shop's network is NICE or KIS (its own library on the counter) rather than the KICC the multi-merchant shop
// has: its code, else empty.
QString vanOf(const QString &screen)
{
    return screen.endsWith(QLatin1String(" NICE")) ? QStringLiteral("9") : screen.endsWith(QLatin1String(" KIS")) ? QStringLiteral("10") : QString();
}

bool f11(const QString &screen) { return screen.startsWith(QLatin1String("F11")); }
bool multiScreen(const QString &screen) { return screen.startsWith(QLatin1String("multi")) || f11(screen); }
// The merchants' receipts issued with the sale, then taken back by its pay-back.
bool payBack(const QString &screen) { return screen.startsWith(QLatin1String("multi pay-back")); }
// Screens that cancel an approval: what the host cancelled has its cancelling row, or was told.
bool cancelling(const QString &screen)
{
    return screen == QLatin1String("6000") || screen == QLatin1String("collection F4") || f11(screen);
}

// The host's script of the screen: approvals it gives at once before the request it holds.
QByteArray scriptOf(const QString &screen, int before)
{
    if (atTheLastAnswer(screen)) return "approve\napprove\n";
    QByteArray s;
    const int given = screen == QLatin1String("6000") || screen == QLatin1String("collection F4") ? 1
                    : f11(screen) || payBack(screen)                                             ? 2
                                                                                                 : 0;
    for (int n = 0; n < given + before; ++n) s += "approve\n";
    // "multi second": the host then refuses the login's cancellation; the cashier closes the window (Esc).
    return s + (screen == QLatin1String("multi second") ? "hold 3\ndecline\n" : "hold 3\n");
}

// The approvals in the host's ledger of the copy.
int ledgerLines(const QString &folder)
{
    QFile f(folder + QStringLiteral("/CardHost/ledger.txt"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray &l : f.readAll().split('\n')) n += l.trimmed().isEmpty() ? 0 : 1;
    return n;
}

int count(const QString &sql) { return int(vktest::scalarOf(vktest::openShop(), sql)); }

QString table(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

QString textOf(const QString &sql)
{
    const DbConn shop = vktest::openShop();
    RsPtr rs;
    QString v;
    if (glOpenRs(shop, rs, SqlStatement(sql)) > 0) v = gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    return v;
}

// A cancelling row of the shop under approval `no`: a sale's (a pay-back's, a collection's) or a merchant's.
bool cancellingRow(const QString &no)
{
    return count(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='%2' And PctCard<0").arg(table("PanChit"), no))
         + count(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo='%2' And PcdCardGum<0").arg(table("PanCard"), no))
         > 0;
}

// The chit that took money under approval `no`, as the cashier reads it ("전표(2026.12.18, 12)").
QString chitOf(const QString &no)
{
    const DbConn shop = vktest::openShop();
    RsPtr rs;
    QString named;
    if (glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo From %1 Where PctCmitNo=? And PctCard>0").arg(table("PanChit")), {no})) > 0)
        named = gsRefundNamed(ReturnedChit{gsVal(rs->field(0)).trimmed(), qint32(gcVal(rs->field(1)).wholeTrunc())}).section(QStringLiteral("의 "), 0, 0);
    CloseRs(rs);
    return named;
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

// A long run's record (VK_KILL_SERIES_OUTCOMES names the file): what a kill left at the host and how it ended.
void outcome(const QString &screen, const QString &what, const char *how)
{
    const QString file = qEnvironmentVariable("VK_KILL_SERIES_OUTCOMES");
    if (file.isEmpty()) return;
    QFile f(file);
    if (f.open(QIODevice::Append))
        f.write(QStringLiteral("%1\t%2\t%3\t%4\n").arg(qEnvironmentVariable("VK_KILL_NUMBER"), screen, what, QLatin1String(how)).toUtf8());
}

// The screen's keys up to the request the host holds; the run then waits to be killed.
void addScreen(Cashier &c, const QString &screen, QString &approvalNo)
{
    c.deadlineMs = 60000;
    c.addLogin();
    const QString multiCard = qEnvironmentVariable(kMultiCardOf);
    if (screen == QLatin1String("collection") || screen == QLatin1String("collection F4")) {
        credit::addCollectionWindow(c);
        credit::addCollectionCard(c, kCard, false);
        if (screen == QLatin1String("collection F4")) {
            c.add(QStringLiteral("collected"), [&approvalNo] {
                if (!Cashier::salesScreenReady()) return false;
                approvalNo = vktest::hostLedger().value(vktest::hostLedger().size() - 1).approvalNo;
                return count(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctCmitNo='%2'").arg(table("PanChit"), approvalNo)) == 1;
            });
            credit::addCollectionWindow(c);
            credit::addCollectionCard(c, kCard, true, [&approvalNo] { return approvalNo; }, [&approvalNo] {
                return textOf(QStringLiteral("Select PctCmitDate From %1 Where PctCmitNo='%2'").arg(table("PanChit"), approvalNo));
            });
        }
    } else if (screen == QLatin1String("multi") || screen == QLatin1String("multi second") || f11(screen)) {
        mm::addMultiCardSale(c, multiCard + QStringLiteral("=26121010000"));
        if (f11(screen)) {
            mm::addCancelListing(c, multiCard);
            c.add(QStringLiteral("F1"), [] {
                if (!Cashier::activeModalIs("frmCardMultiCancel")) return false;
                Cashier::post(Qt::Key_F1);
                return true;
            });
        }
    } else if (payBack(screen)) {
        // Issued by M with the sale, then the sale recalled by 8888 and paid back in cash; asked (예), the
        // receipts' window cancels them.
        c.addTwoGoodsToSettlement();
        mm::addReceiptByM(c);
        c.add(QStringLiteral("issued, sold"), [&approvalNo] {
            if (!Cashier::salesScreenReady()) return false;
            approvalNo = textOf(QStringLiteral("Select Max(PctChtNo) From %1 Where PctPosNo=%2").arg(table("PanChit")).arg(giSetPosNo));
            return true;
        });
        ret::addReturnModeRecall(c, [&approvalNo] { return approvalNo; });
        c.add(QStringLiteral("recalled; to settlement"), [] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != QStringLiteral("-2,350")) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addPaidInCash(c);
        c.add(QStringLiteral("the receipts' window: F1"), [] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::post(Qt::Key_F1);
            return true;
        });
    } else if (screen.startsWith(QLatin1String("multi receipt 7777"))) {
        // The merchants' receipts without a sale: the shop's 10,000 and merchant 1's 5,000.
        c.add(QStringLiteral("7777"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::type(QStringLiteral("7777"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("number, amounts, F1"), [] {
            if (!mm::typingIn("frmMultiMon2", "txtiCard")) return false;
            for (const QString &t : {QStringLiteral("01012345678"), QStringLiteral("10000")}) {
                Cashier::type(t);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            }
            Cashier::type(QStringLiteral("5000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
    } else if (screen.startsWith(QLatin1String("multi receipt"))) {
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("cash receipts: M"), Qt::Key_M);
        c.add(QStringLiteral("the number typed; F1"), [] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
    } else if (screen == QLatin1String("receipt 7777")) {
        // A receipt with no sale.
        c.addCodeReceipt(QStringLiteral("01012345678"), QStringLiteral("5000"));
    } else if (screen == QLatin1String("receipt")) {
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
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
    }
    if (screen == QLatin1String("6000")) {
        c.add(QStringLiteral("sold"), [&approvalNo] {
            if (!Cashier::salesScreenReady()) return false;
            approvalNo = vktest::hostLedger().value(vktest::hostLedger().size() - 1).approvalNo;
            return true;
        });
        ret::addApprovalRecall(c, [&approvalNo] { return approvalNo; });
        c.add(QStringLiteral("recalled; Enter"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addPayBackByCard(c, kCard, QString());
    }
    c.add(QStringLiteral("killed by the test program"), [] { return false; });
}

} // namespace

class TstHostKillSeriesE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_KILLABLE_COUNTER(home, scanPort); }

    void cleanup() { VK_APPROVALS_HAVE_ROWS_AFTER_CASE(); }

    void killedWhileTheHostHolds()
    {
        const QString screen = qEnvironmentVariable(kScreen);
        if (qEnvironmentVariableIsSet(vktest::kKilledHome)) {
            QString approvalNo;
            // The pay-back's question whether to cancel the receipts: 예.
            std::optional<vktest::MsgBoxCapture> yes;
            if (payBack(screen)) yes.emplace(vbYes);
            Cashier c;
            addScreen(c, screen, approvalNo);
            VK_PLAY_CASHIER(c);
            QFAIL("not killed");
        }
        if (qEnvironmentVariableIsSet(vktest::kRestartedHome)) {
            const qsizetype ledgerBefore = qEnvironmentVariable(kLedgerBefore).toLongLong();
            // The host answers a cancellation it made before as such: the F11 cancellations the kill left are
            // finished by F11 after the login.
            bool finishF11 = false;
            if (f11(screen)) {
                QFile kept(ProgramFolder::file(QStringLiteral("StandingReceipts.json")));
                if (kept.open(QIODevice::ReadOnly))
                    for (const QJsonValue &v : QJsonDocument::fromJson(kept.readAll()).array())
                        finishF11 = finishF11 || v.toObject().contains(QStringLiteral("multiCancel"));
            }
            vktest::MsgBoxCapture boxes;
            QString told;
            bool cardRead = false;
            bool closed = false;
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            const QString multiCard = qEnvironmentVariable(kMultiCardOf);
            c.add(QStringLiteral("the cancellation screens at the login, or the sales screen"), [&] {
                if (!cardRead && mm::typingIn("frmDisCard", "txtiCard")) {
                    cardRead = true;
                    Cashier::type(kCard);
                    Cashier::post(Qt::Key_F2);
                    return false;
                }
                if (!cardRead && mm::typingIn("frmCardMultiCancel", "txtCard")) {
                    cardRead = true;
                    Cashier::type(multiCard);
                    Cashier::post(Qt::Key_F1);
                    return false;
                }
                // The host refused to cancel (a card its rule declines), the window says why: once it no longer
                // shows the pointer busy, the cashier closes it (Esc), and the approval is told.
                if (cardRead && !closed && mm::typingIn("frmCardMultiCancel", "txtCard")) {
                    const auto *why = Cashier::child<QLabel>("lblMsg");
                    c.seen = QStringLiteral("cursor %1, %2").arg(QApplication::overrideCursor() ? 1 : 0).arg(why ? why->text() : QString());
                    if (QApplication::overrideCursor()) return false;
                    if (why && !why->text().isEmpty() && !why->text().contains(QStringLiteral("확인(F1)"))) {
                        closed = true;
                        Cashier::post(Qt::Key_Escape);
                    }
                    return false;
                }
                if (!Cashier::salesScreenReady()) return false;
                told = kept::allTexts(boxes);
                if (!finishF11) frmMain::instance()->close();
                return true;
            });
            if (finishF11) {
                // Told what the host may have cancelled, the cashier picks the chit in F11 and presses F1: what is
                // left is sent, and the cancelling sale stored.
                qsizetype shown = 0;
                c.add(QStringLiteral("F11"), [&] {
                    if (!Cashier::salesScreenReady()) return false;
                    Cashier::post(Qt::Key_F11);
                    return true;
                });
                c.add(QStringLiteral("the card, Enter, F1"), [&] {
                    if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
                    Cashier::type(multiCard);
                    QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                    shown = boxes.boxes.size();
                    Cashier::post(Qt::Key_F1);
                    return true;
                });
                // Refused (a card the host's rule declines; the window approves again what it had cancelled), or
                // told why not: the cashier closes the window.
                c.add(QStringLiteral("stored, or told and left"), [&] {
                    const auto *why = Cashier::child<QLabel>("lblMsg");
                    c.seen = (why ? why->text() : QString()) + u'|' + kept::allTexts(boxes);
                    const bool refused = why && !why->text().isEmpty() && !why->text().contains(QStringLiteral("확인(F1)"));
                    if (Cashier::activeModalIs("frmCardMultiCancel") && !QApplication::overrideCursor() && (boxes.boxes.size() > shown || refused)) {
                        Cashier::post(Qt::Key_Escape);
                        return false;
                    }
                    if (!Cashier::salesScreenReady()) return false;
                    told = kept::allTexts(boxes);
                    frmMain::instance()->close();
                    return true;
                });
            }
            VK_PLAY_CASHIER(c);
            for (const QString &box : told.split(u'|', Qt::SkipEmptyParts)) {
                // Whole, where a failure's message would be cut.
                if (!vktest::inKoreanOnly(box.section(u':', 1))) qInfo("not in Korean only: %s", qPrintable(box));
                QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
            }
            const QStringList faults = vktest::approvalsWithoutTheirRow(vktest::openShop(), thisMonth());
            const QList<vktest::HostEntry> gave = vktest::hostLedger().mid(ledgerBefore);
            // What the merchants' card sale of this run stands at, and what its chits book.
            qint64 standing = 0;
            for (const vktest::HostEntry &e : gave) standing += e.cancelled ? 0 : e.amount;
            const qint64 booked = multiCard.isEmpty() ? 0
                                                      : count(QStringLiteral("Select Coalesce(Sum(PctCard), 0) From %1 Where PctCardNo='%2'")
                                                                  .arg(table("PanChit"), multiCard.left(6) + QStringLiteral("******") + multiCard.right(4)));
            const bool multiBooksAgree = !f11(screen) || standing == booked;
            // The books end where the host does.
            if (f11(screen))
                QVERIFY2(multiBooksAgree, qPrintable(screen + QStringLiteral(": the host holds %1, the books %2\ntold: ").arg(standing).arg(booked) + told));
            QStringList toldKept;
            for (const vktest::HostEntry &e : gave) {
                const QString amount = gsGumText(Currency(e.amount), 0) + QStringLiteral("원");
                const bool rowless = faults.join(u'\n').contains(QStringLiteral("approval %1 ").arg(e.approvalNo));
                // A cancellation made at the host: its cancelling row is in the books, or the cashier was told.
                const bool cancelledWithoutRow = cancelling(screen) && e.cancelled && !cancellingRow(e.approvalNo)
                                              && (!f11(screen) || !multiBooksAgree);
                // A merchant's approval whose request got no answer is told by that request, for its own amount.
                const bool toldOf = told.contains(amount);
                if (rowless || cancelledWithoutRow)
                    QVERIFY2(toldOf, qPrintable(screen + QStringLiteral(": not told of ") + e.approvalNo + u' ' + amount + QStringLiteral("\ntold: ") + told));
                // A cancellation is told by the approval it takes back and the chit it pays back.
                if (cancelledWithoutRow) {
                    QVERIFY2(told.contains(e.approvalNo), qPrintable(screen + QStringLiteral(": not named ") + e.approvalNo + QStringLiteral("\ntold: ") + told));
                    const QString chit = chitOf(e.approvalNo);
                    if (screen == QLatin1String("6000"))
                        QVERIFY2(!chit.isEmpty() && told.contains(chit), qPrintable(screen + QStringLiteral(": chit not named ") + chit + QStringLiteral("\ntold: ") + told));
                }
                // A merchant's receipt whose answer the window read before asking for the next: named by its approval.
                if (rowless && atTheLastAnswer(screen) && &e != &gave.constLast())
                    QVERIFY2(told.contains(e.approvalNo), qPrintable(screen + QStringLiteral(": not named ") + e.approvalNo + QStringLiteral("\ntold: ") + told));
                outcome(screen, e.approvalNo + u' ' + amount,
                        rowless || cancelledWithoutRow ? "told"
                        : e.cancelled                  ? (cancellingRow(e.approvalNo) || (multiBooksAgree && f11(screen)) ? "cancelling row" : "cancelled")
                                                       : "row");
                // Told, the card company takes it back when the cashier calls.
                if (rowless) cancelAtCardCompany(e.approvalNo);
                if (rowless && told.contains(e.approvalNo)) toldKept << e.approvalNo;
            }
            if (gave.isEmpty()) outcome(screen, QStringLiteral("-"), "nothing at the host");
            if (payBack(screen)) {
                // Each request is told as what it was: never as a receipt issued for the whole pay-back.
                QVERIFY2(!told.contains(QStringLiteral("2,350원")) && !told.contains(QStringLiteral("7777")), qPrintable(told));
                for (const vktest::HostEntry &e : gave) {
                    const QString amount = gsGumText(Currency(e.amount), 0) + QStringLiteral("원");
                    // Its cancellation booked under the number the host gave it: the pay-back's slot row, or a row of
                    // its own when the pay-back was not stored.
                    const int booked =
                        e.cancelNo.isEmpty()
                            ? 0
                            : count(QStringLiteral("Select Count(*) From %1 Where PcdCmitNo='%2' And PcdMoney=%3").arg(table("PanCard"), e.cancelNo).arg(-e.amount))
                                  + count(QStringLiteral("Select Count(*) From %1 Where PmoChtNo=0 And PmoCmitNo='%2' And PmoHab=%3")
                                              .arg(table("PanMoney"), e.cancelNo)
                                              .arg(-e.amount));
                    QVERIFY2(booked <= (e.cancelled ? 1 : 0), qPrintable(screen + QStringLiteral(": booked %1 times: ").arg(booked) + e.approvalNo));
                    // Cancelled at the host, it is booked, or the cashier read which receipt it was and its amount.
                    if (e.cancelled && booked == 0)
                        QVERIFY2(told.contains(e.approvalNo) && told.contains(amount),
                                 qPrintable(screen + QStringLiteral(": not told of ") + e.approvalNo + u' ' + amount + QStringLiteral("\ntold: ") + told));
                    outcome(screen, e.approvalNo + u' ' + amount, !e.cancelled ? "stands" : booked > 0 ? "cancellation booked" : "told");
                }
                // A number the host gave is given once: no receipt carries the number of a cancellation.
                const QList<vktest::HostEntry> all = vktest::hostLedger();
                for (const vktest::HostEntry &e : all)
                    for (const vktest::HostEntry &o : all)
                        QVERIFY2(o.cancelNo != e.approvalNo, qPrintable(QStringLiteral("%1 given twice").arg(e.approvalNo)));
            }
            // Nothing is left kept but the cancellations done whose cancelling sale F11 stores without asking again,
            // and the approvals whose cancellation the host refused, told by their number and asked at the next login.
            QFile journal(ProgramFolder::file(QStringLiteral("StandingReceipts.json")));
            if (journal.open(QIODevice::ReadOnly))
                for (const QJsonValue &v : QJsonDocument::fromJson(journal.readAll()).array())
                    QVERIFY2((f11(screen) && v.toObject().contains(QStringLiteral("multiCancel")))
                                 || toldKept.contains(v[QLatin1String("card")][QLatin1String("gsCmitNo")].toString().trimmed()),
                             qPrintable(QJsonDocument(v.toObject()).toJson()));
            return;
        }
        const bool timed = qEnvironmentVariableIsSet("VK_KILL_SERIES_SECONDS");
        const int seconds = timed ? qEnvironmentVariableIntValue("VK_KILL_SERIES_SECONDS") : 0;
        const quint32 seed = qEnvironmentVariableIsSet("VK_KILL_SERIES_SEED") ? quint32(qEnvironmentVariableIntValue("VK_KILL_SERIES_SEED")) : 20261216u;
        QRandomGenerator random(seed);
        QElapsedTimer series;
        series.start();
        // VK_KILL_SERIES_SCREENS: some of the screens only (their names, comma-separated).
        QStringList screens = kScreens;
        if (qEnvironmentVariableIsSet("VK_KILL_SERIES_SCREENS")) screens = qEnvironmentVariable("VK_KILL_SERIES_SCREENS").split(u',');
        int kills = 0;
        while (timed ? (kills == 0 || series.elapsed() < qint64(seconds) * 1000) : kills < int(screens.size())) {
            const QString screen = screens[kills % screens.size()];
            const bool atAnswer = atTheLastAnswer(screen);
            // Held: anywhere in the three seconds and after; at the last answer: within a few milliseconds of it.
            const int afterMs = int(random.bounded(atAnswer ? 5 : 3500));
            // Which merchant's request the host holds (the first or the second; "multi second": the second).
            int before = multiScreen(screen) && !atAnswer ? int(random.bounded(2)) : 0;
            if (screen == QLatin1String("multi second")) before = 1;
            if (payBack(screen)) before = screen.contains(QLatin1String(" second")) ? 1 : 0;
            qInfo("kill %d: %s, %d ms %s%s (seed %u)", kills + 1, qPrintable(screen), afterMs,
                  atAnswer ? "after the last merchant's receipt reached the ledger" : "into the held answer",
                  before > 0 ? " of the second merchant" : "", seed);
            gAdoMain.reset();
            gAdoPos.reset();
            // A card of its own for each multi-merchant run: the shop's books are shared on PostgreSQL.
            // F11's cards are even, which the host's rule cancels: what it held is all a kill leaves to learn.
            const QString cardOf = f11(screen) ? QStringLiteral("94101298%1").arg(seed % 10000 * 1000 + kills * 2, 8, 10, QChar(u'0'))
                                               : QStringLiteral("94101299%1").arg(seed % 10000 * 1000 + kills, 8, 10, QChar(u'0'));
            qputenv(kMultiCardOf, multiScreen(screen) ? cardOf.toLatin1() : QByteArray());
            std::optional<kept::MultiMerchantShop> multi;
            if (multiScreen(screen)) multi.emplace();
            const QString vanDan = GetPosSetting(QStringLiteral("giSetVanDan"));
            if (!vanOf(screen).isEmpty()) {
                QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), vanOf(screen)));
                QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
            }
            if (QTest::currentTestFailed()) return;
            QTemporaryDir counter;
            QVERIFY(vktest::copyFolder(home.path(), counter.path()));
            QVERIFY(QDir().mkpath(counter.filePath(QStringLiteral("CardHost"))));
            QFile s(counter.filePath(QStringLiteral("CardHost/script.txt")));
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write(scriptOf(screen, before));
            s.close();
            const QString folder = counter.path();
            qputenv(kLedgerBefore, QByteArray::number(vktest::hostLedger().size()));
            qputenv(kScreen, screen.toLatin1());
            qputenv("VK_KILL_NUMBER", QByteArray::number(kills + 1) + '/' + QByteArray::number(afterMs)
                                          + (atAnswer ? "ms/answered" : before > 0 ? "ms/second" : "ms/first"));
            QElapsedTimer held;
            const int ledgerAtStart = ledgerLines(folder);
            vktest::runOnCopyKilledWhen(
                folder, QStringLiteral("killedWhileTheHostHolds"),
                [&] {
                    if (!held.isValid()) {
                        if (atAnswer ? ledgerLines(folder) < ledgerAtStart + 2 : !vktest::cardHostRecord(folder).contains(QStringLiteral("hold 3"))) return false;
                        held.start();
                    }
                    return held.elapsed() >= afterMs;
                },
                atAnswer ? 1 : 20);
            if (QTest::currentTestFailed()) return;
            vktest::runOnCopy(vktest::kRestartedHome, folder, QStringLiteral("killedWhileTheHostHolds"), false);
            if (QTest::currentTestFailed()) return;
            if (vktest::isPg()) vktest::takeLedgerOf(folder);
            gAdoMain.reset();
            gAdoPos.reset();
            if (!vanOf(screen).isEmpty()) QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), vanDan));
            multi.reset();
            if (QTest::currentTestFailed()) return;
            ++kills;
        }
        qInfo("%d kills in %lld s", kills, series.elapsed() / 1000);
    }
};

VK_PROGRAM_TEST_MAIN(TstHostKillSeriesE2e)
#include "tst_host_kill_series_e2e_db.moc"
