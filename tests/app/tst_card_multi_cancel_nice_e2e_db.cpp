// The multi-merchant card cancellation through the running program with the card network set to NICE: sales
// paid by card on two merchants, F11, the sale listed, F1 with the customer signing on the NICE pad. After
// every run the simulated host's ledger and the stored sales tell the same story: each approval the host holds
// open is named by its sale's card row, each cancellation by the stored cancelling sale, and nothing twice. A sale's
// run that a merchant refuses takes the others' approvals back and keeps none of them.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "books_audit.h"
#include "card_host_files.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

using A = CardLibSimulator::Answer;

struct CardRow {
    qint16 slot;
    Currency amount;
    QString cmitNo, danNo, card;
};

// The card rows of one database this month, oldest chit first.
QList<CardRow> cardRows(const DbConn &conn, const QString &table)
{
    QList<CardRow> out;
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PcdSeqNo, PcdCardGum, PcdCmitNo, PcdDanNo, PcdCardNo From %1 Order By PcdChtNo, PcdSeqNo")
                                        .arg(gsMonTableName(QString(), table, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << CardRow{qint16(gcVal(rs->field(0)).wholeTrunc()), gcVal(rs->field(1)), gsVal(rs->field(2)).trimmed(),
                       gsVal(rs->field(3)).trimmed(), gsVal(rs->field(4)).trimmed()};
    CloseRs(rs);
    return out;
}

// Empty when the ledger and the rows agree; else what does not. Every approval open at the host is named by
// exactly one sale row; every cancellation by exactly one cancelling row, but for those no row may name: an
// approval replaced by its re-approval, a re-approval the network withdrew after its reply was lost.
QString ledgerMismatch(const CardLibSimulator &sim, const QList<CardRow> &rows, const QStringList &unnamed)
{
    QStringList out;
    for (const auto &e : sim.ledger) {
        qsizetype sales = 0, cancels = 0;
        for (const CardRow &r : rows) {
            if (r.cmitNo != e.approvalNo) continue;
            (r.amount > Currency() ? sales : cancels) += 1;
            if (r.card != e.maskedCard || r.amount.abs() != Currency(e.amount)) out << QStringLiteral("row of %1 differs").arg(e.approvalNo);
        }
        if (unnamed.contains(e.approvalNo)) {
            if (!e.cancelled || sales + cancels != 0) out << QStringLiteral("%1 still named").arg(e.approvalNo);
            continue;
        }
        if (e.cancelled ? (cancels != 1 || sales > 1) : (cancels != 0 || sales != 1))
            out << QStringLiteral("%1 %2: %3 sale rows, %4 cancelling rows")
                       .arg(e.approvalNo, e.cancelled ? QStringLiteral("cancelled") : QStringLiteral("open"))
                       .arg(sales)
                       .arg(cancels);
    }
    for (const CardRow &r : rows) {
        bool known = false;
        for (const auto &e : sim.ledger) known = known || e.approvalNo == r.cmitNo;
        if (!known) out << QStringLiteral("row names %1, unknown to the host").arg(r.cmitNo);
    }
    return out.join(u'\n');
}

using mm::label;

} // namespace

class TstCardMultiCancelNiceE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    CardLibSimulator *sim = nullptr;

    // F11 and the sale of the card listed; the host then answers as scripted.
    void addListing(Cashier &c, const QString &card, const QList<A> &answers = {})
    {
        mm::addCancelListing(c, card, [this, answers] {
            for (A a : answers) sim->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래 거절")});
        });
    }
    // The boxes of the window, the receipt printer's port message left out.
    static QStringList texts(const vktest::MsgBoxCapture &boxes, qsizetype from = 0)
    {
        QStringList t;
        for (qsizetype i = from; i < boxes.boxes.size(); ++i)
            if (!boxes.boxes[i].text.startsWith(QStringLiteral("포트를 찾을 수 없습니다"))) t << boxes.boxes[i].text;
        return t;
    }
    QList<CardLibSimulator::LedgerEntry> entries(const QString &masked) const
    {
        QList<CardLibSimulator::LedgerEntry> out;
        for (const auto &e : sim->ledger)
            if (e.maskedCard == masked) out << e;
        return out;
    }
    void checkLedgerAgainstBothDatabases(const QStringList &unnamed)
    {
        for (const auto &[conn, table] : {std::pair{&gAdoMain, QStringLiteral("PanCard")}, std::pair{&gAdoPos, QStringLiteral("PanCardT")}}) {
            const QString mismatch = ledgerMismatch(*sim, cardRows(*conn, table), unnamed);
            QVERIFY2(mismatch.isEmpty(), qPrintable(table + u'\n' + mismatch));
        }
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("9")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0")));
        UseCardLibOfSetting();
        sim = gpCardLibSimulator();
        QVERIFY(sim);
    }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void bothSlotsCancelledSignedAndStored()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        mm::addMultiCardSale(c, QStringLiteral("9410123412341234=26121010000"));
        addListing(c, QStringLiteral("9410123412341234=26121010000"));
        c.add(QStringLiteral("every column in view; F1: signed, both slots cancelled"), [&c] {
            auto *grid = Cashier::child<SpreadGrid>("vaSpread1");
            int sum = 0;
            for (int col = 0; col < grid->columnCount(); ++col) sum += grid->horizontalHeader()->sectionSize(col);
            c.check(sum <= grid->viewport()->width() && grid->horizontalHeader()->sectionSize(6) > 40,
                    QStringLiteral("columns %1 wide in %2").arg(sum).arg(grid->viewport()->width()));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("stored, printed and closed"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(texts(boxes).isEmpty(), qPrintable(texts(boxes).join(u'/')));

        const QList<CardLibSimulator::LedgerEntry> e = entries(QStringLiteral("941012******1234"));
        QCOMPARE(e.size(), 2);
        QVERIFY(e[0].cancelled && e[1].cancelled);
        // Both cancellation requests went with the signature and the swiped text, each under its slot's terminal.
        QStringList cancels;
        for (const auto &call : sim->calls)
            if (call.name == QStringLiteral("Pos_Send") && call.texts.value(1).mid(27, 6) == "042030")
                cancels << QString::fromLatin1(call.texts.value(1).mid(4, 13) + '|' + call.texts.value(1).mid(58, 28) + '|'
                                               + call.texts.value(2));
        QCOMPARE(cancels, (QStringList{QStringLiteral("SIG   TIDSHOP|9410123412341234=26121010000|SIGNDATA"),
                                       QStringLiteral("SIG     TIDM1|9410123412341234=26121010000|SIGNDATA")}));
        for (const auto &[conn, suffix] : {std::pair{&gAdoMain, QString()}, std::pair{&gAdoPos, QStringLiteral("T")}}) {
            QStringList rows;
            for (const CardRow &r : cardRows(*conn, QStringLiteral("PanCard") + suffix))
                if (r.amount < Currency()) rows << QStringLiteral("%1 %2 %3 %4").arg(r.slot).arg(r.amount.toString(), r.danNo, r.card);
            QCOMPARE(rows, (QStringList{QStringLiteral("0 -950 TIDSHOP 941012******1234"), QStringLiteral("1 -1400 TIDM1 941012******1234")}));
            // The cancelling sale says its signature was taken on the pad.
            RsPtr rs;
            glOpenRs(*conn, rs, SqlStatement(QStringLiteral("Select PclSss2 From %1 Order By PclChtNo Desc")
                                                 .arg(gsMonTableName(QString(), QStringLiteral("PanList") + suffix, thisMonth()))));
            QVERIFY(rs && !rs->eof());
            QCOMPARE(gcVal(rs->field(0)), Currency(1));
            CloseRs(rs);
        }
        checkLedgerAgainstBothDatabases({});
        // Each cancellation request and its reply is in the card log, the card masked.
        RsPtr log;
        QCOMPARE(glOpenRs(gAdoPos, log, SqlStatement(QStringLiteral("Select ClgData From CardLog Where ClgGbn In (2, 3)"))), 4);
        for (; !log->eof(); log->moveNext()) QVERIFY(!gsVal(log->field(0)).contains(QStringLiteral("9410123412341234")));
        CloseRs(log);
    }

    // A refused slot after an accepted one, three ways: the re-approval refused (the cancellation stands, Esc
    // asks, F1 again sends only the rest), accepted (the sale's row names the new approval), broken (withdrawn
    // by the network, the cancellation stands); and a request that could not be sent.
    void refusalsRolledBackOrHeld()
    {
        vktest::MsgBoxCapture boxes(vbCancel);
        Cashier c;
        c.deadlineMs = 120000;
        qint32 seen = 0;
        qsizetype boxesBefore = 0;
        auto f1 = [&](const QString &name, auto then) {
            c.add(name, [&, then] {
                boxesBefore = boxes.boxes.size();
                seen = sim->requestsSeen;
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                then();
                return true;
            });
        };
        auto resent = [&](const QString &name) {
            c.add(name, [&] {
                seen = sim->requestsSeen;
                Cashier::post(Qt::Key_F1);
                return true;
            });
            c.add(name + QStringLiteral(": only the rest sent, stored"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(sim->requestsSeen == seen + 1, QStringLiteral("requests %1").arg(sim->requestsSeen - seen));
                return true;
            });
        };
        c.addLogin();

        mm::addMultiCardSale(c, QStringLiteral("9410123412341236=26121010000"));
        addListing(c, QStringLiteral("9410123412341236"), {A::Approve, A::Decline, A::Decline, A::Approve});
        f1(QStringLiteral("re-approval refused"), [&] {
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("Err"),
                    QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            c.check(label("lblMsg").startsWith(QStringLiteral("거래 거절")), QStringLiteral("message ") + label("lblMsg"));
            c.check(texts(boxes, boxesBefore) == QStringList{QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!")},
                    QStringLiteral("boxes ") + texts(boxes, boxesBefore).join(u'/'));
            // The signature window has just closed: Esc waits for the window to take the keyboard back.
            QTest::keyClick(Cashier::focus() ? Cashier::focus() : Cashier::modal(), Qt::Key_Escape);
        });
        c.add(QStringLiteral("Esc asks, 취소 keeps the window"), [&] {
            if (!texts(boxes).endsWith(QStringLiteral("카드취소가 저장되지 않았습니다. 닫으시겠습니까?"))) return false;
            c.check(Cashier::modalIs("frmCardMultiCancel"), QStringLiteral("window closed"));
            return true;
        });
        resent(QStringLiteral("F1 again after the refused re-approval"));

        mm::addMultiCardSale(c, QStringLiteral("9410123412341238=26121010000"));
        // The last answer scripted (accept) still stands first.
        addListing(c, QStringLiteral("9410123412341238"), {A::Decline, A::Approve});
        f1(QStringLiteral("re-approval accepted"), [&] {
            // Slot 0's row shows the approval that stands now, not its cancellation.
            c.check(label("lblGabu0") == QStringLiteral("재승인") && label("lblGabu1") == QStringLiteral("Err"),
                    QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            const QList<CardLibSimulator::LedgerEntry> e = entries(QStringLiteral("941012******1238"));
            c.check(e.size() == 3 && !e[2].cancelled && label("lblCmitNo0") == e[2].approvalNo,
                    QStringLiteral("slot 0 shows ") + label("lblCmitNo0"));
            // The refused merchant's first approval stands, and its row shows it.
            c.check(e.size() == 3 && !e[1].cancelled && label("lblCmitNo1") == e[1].approvalNo,
                    QStringLiteral("slot 1 shows ") + label("lblCmitNo1"));
            c.check(texts(boxes, boxesBefore).isEmpty(), QStringLiteral("boxes ") + texts(boxes, boxesBefore).join(u'/'));
            // Nothing held: Esc closes without asking.
            Cashier::post(Qt::Key_Escape);
        });

        mm::addMultiCardSale(c, QStringLiteral("9410123412341240=26121010000"));
        addListing(c, QStringLiteral("9410123412341240"), {A::Decline, A::ReplyLost, A::Approve});
        f1(QStringLiteral("re-approval broken, withdrawn"), [&] {
            c.check(texts(boxes, boxesBefore)
                        == QStringList{QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."),
                                       QStringLiteral("망상취소가 정상처리되었습니다."), QStringLiteral("승인을 다시 하세요")},
                    QStringLiteral("boxes ") + texts(boxes, boxesBefore).join(u'/'));
            c.check(label("lblGabu0") == QStringLiteral("OK"), QStringLiteral("slot 0 ") + label("lblGabu0"));
        });
        resent(QStringLiteral("F1 again after the withdrawn re-approval"));

        mm::addMultiCardSale(c, QStringLiteral("9410123412341242=26121010000"));
        addListing(c, QStringLiteral("9410123412341242"), {A::LibraryFailure, A::Approve});
        f1(QStringLiteral("slot 1 not sent"), [&] {
            c.check(texts(boxes, boxesBefore) == QStringList{QStringLiteral("거래에 문제가 발생했습니다")},
                    QStringLiteral("boxes ") + texts(boxes, boxesBefore).join(u'/'));
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1").isEmpty(),
                    QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
        });
        resent(QStringLiteral("F1 again after the send failure"));
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        sim->brokenReturn = -2;
        VK_PLAY_CASHIER(c);

        // The rolled-back sale: slot 0 approved again, its row naming the new approval; nothing cancelled stored.
        const QList<CardLibSimulator::LedgerEntry> back = entries(QStringLiteral("941012******1238"));
        QCOMPARE(back.size(), 3);
        QVERIFY(back[0].cancelled && !back[1].cancelled && !back[2].cancelled);
        QCOMPARE(back[2].terminalId, QStringLiteral("TIDSHOP"));
        // The re-approval lost on its way back and withdrawn by the network.
        const QList<CardLibSimulator::LedgerEntry> broken = entries(QStringLiteral("941012******1240"));
        QCOMPARE(broken.size(), 3);
        QVERIFY(broken[2].cancelled);
        checkLedgerAgainstBothDatabases({back[0].approvalNo, broken[2].approvalNo});
        for (const auto &held : {QStringLiteral("941012******1236"), QStringLiteral("941012******1240"), QStringLiteral("941012******1242")}) {
            const QList<CardLibSimulator::LedgerEntry> e = entries(held);
            QVERIFY2(e[0].cancelled && e[1].cancelled, qPrintable(held));
        }
    }

    // Both slots cancelled, then the terminal's store fails: the cancellations stay held, Esc asks, and F1
    // stores the whole cancelling sale again without sending anything.
    void failedStoreKeepsTheCancellations()
    {
        vktest::MsgBoxCapture boxes(vbCancel);
        Cashier c;
        c.deadlineMs = 60000;
        qint32 seen = 0;
        const QString table = gsMonTableName(QString(), QStringLiteral("PanCardT"), thisMonth());
        auto rename = [](const QString &from, const QString &to) {
            return vktest::runAsAnotherTool(gAdoPos, SqlStatement(QStringLiteral("Alter Table %1 Rename To %2").arg(from, to)));
        };
        c.addLogin();
        mm::addMultiCardSale(c, QStringLiteral("9410123412341244=26121010000"));
        addListing(c, QStringLiteral("9410123412341244"));
        c.add(QStringLiteral("F1 with the terminal's card table gone"), [&] {
            c.check(rename(table, QStringLiteral("GoneCardT")), QStringLiteral("rename"));
            const qsizetype before = boxes.boxes.size();
            seen = sim->requestsSeen;
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(sim->requestsSeen == seen + 2, QStringLiteral("requests %1").arg(sim->requestsSeen - seen));
            // The cashier reads in Korean what failed, that the host's cancellations stand and how to store them;
            // the table the writer missed is not named.
            c.check(texts(boxes, before).join(u'/').contains(QStringLiteral("카드 취소 전표를 저장하지 못했습니다. 데이터베이스에 필요한 테이블이 없습니다. "
                                                                            "카드 승인취소("))
                        && texts(boxes, before).join(u'/').contains(QStringLiteral("는 카드사에 이미 처리되었습니다.\r\n확인(F1)을 다시 누르면"))
                        && !texts(boxes, before).join(u'/').contains(QStringLiteral("PanCardT")),
                    QStringLiteral("boxes ") + texts(boxes, before).join(u'/'));
            c.check(Cashier::modalIs("frmCardMultiCancel") && label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("OK"),
                    QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            QTest::keyClick(Cashier::focus() ? Cashier::focus() : Cashier::modal(), Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("Esc asks; the table back, F1"), [&] {
            if (!texts(boxes).endsWith(QStringLiteral("카드취소가 저장되지 않았습니다. 닫으시겠습니까?"))) return false;
            c.check(Cashier::modalIs("frmCardMultiCancel"), QStringLiteral("window closed"));
            c.check(rename(QStringLiteral("GoneCardT"), table), QStringLiteral("rename back"));
            seen = sim->requestsSeen;
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("stored without sending"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(sim->requestsSeen == seen, QStringLiteral("requests %1").arg(sim->requestsSeen - seen));
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        const QList<CardLibSimulator::LedgerEntry> e = entries(QStringLiteral("941012******1244"));
        QCOMPARE(e.size(), 2);
        QVERIFY(e[0].cancelled && e[1].cancelled);
        // As the test before left them: the approval replaced by its re-approval, the re-approval withdrawn.
        const QStringList unnamed{entries(QStringLiteral("941012******1238")).value(0).approvalNo,
                                  entries(QStringLiteral("941012******1240")).value(2).approvalNo};
        checkLedgerAgainstBothDatabases(unnamed);
    }

    // The card typed twice into F11's card box: the box takes no more digits than a card has, so no sale is
    // listed for what it holds and nothing is sent; the host's request record never holds the card whole.
    void aCardTypedTwiceIsNoCard()
    {
        const QString card = QStringLiteral("9410123412347010");
        vktest::MsgBoxCapture boxes;
        qint32 seen = 0;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
        c.add(QStringLiteral("F11"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("the card typed twice, Enter, F1"), [&] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            seen = sim->requestsSeen;
            Cashier::type(card + card);
            c.check(mm::box("txtCard")->text() == card + card.left(3), QStringLiteral("box ") + mm::box("txtCard")->text());
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::child<SpreadGrid>("vaSpread1")->MaxRows() == 0, QStringLiteral("listed"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(sim->requestsSeen, seen);
        QFile record(vktest::cardHostFile("requests.txt"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QVERIFY(!record.readAll().contains(card.toLatin1()));
        // Both merchants' approvals of the sale stand.
        const QList<CardLibSimulator::LedgerEntry> sold = entries(QStringLiteral("941012******7010"));
        QCOMPARE(sold.size(), 2);
        QVERIFY(!sold[0].cancelled && !sold[1].cancelled);
    }

    // The shop's share approved, merchant 1's refused: the run takes the shop's approval back at the host, and the
    // counter keeps nothing of it for a login to ask about. The card again and F1 approve both; the sale is stored.
    void aRefusedMerchantTakesTheShopsApprovalBack()
    {
        const QString swiped = QStringLiteral("9410123412341232=26121010000");
        vktest::MsgBoxCapture boxes;
        const qsizetype before = sim->ledger.size();
        const qsizetype requests = vktest::hostRequests().size();
        QString rolledBack;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.add(QStringLiteral("the host's answers set"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            sim->unscriptHost();
            sim->scriptHost({A::Approve, {}, {}});
            sim->scriptHost({A::Decline, QStringLiteral("7001"), QStringLiteral("거래 거절")});
            sim->scriptHost({A::Rule, {}, {}});
            return true;
        });
        mm::addMultiCardSale(c, swiped);
        c.add(QStringLiteral("merchant 1 refused: the shop's approval taken back, nothing kept; the card again, F1"), [&] {
            if (!Cashier::modalIs("frmCardMulti") || label("lblGabu1") != QStringLiteral("Err")) return false;
            // The signature window has closed: the cashier clicks the card window to type in it again.
            if (!Cashier::modal()->isActiveWindow()) {
                Cashier::modal()->activateWindow();
                return false;
            }
            if (Cashier::focus() != mm::box("txtiCard")) return false;
            const QList<CardLibSimulator::LedgerEntry> run = sim->ledger.mid(before);
            c.check(run.size() == 1 && run[0].cancelled && run[0].terminalId == QStringLiteral("TIDSHOP"), QStringLiteral("host: not the shop's approval taken back"));
            rolledBack = run.value(0).approvalNo;
            c.check(!vktest::books::keptForTheHost().cards.contains(rolledBack), QStringLiteral("kept ") + rolledBack);
            Cashier::type(swiped);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("both approved, stored"));
        VK_PLAY_CASHIER(c);
        sim->unscriptHost();

        const QList<CardLibSimulator::LedgerEntry> run = sim->ledger.mid(before);
        QCOMPARE(run.size(), 3);
        QVERIFY(run[0].cancelled && !run[1].cancelled && !run[2].cancelled);
        // Asked: the shop's approval, merchant 1's refused, the roll-back, then both again.
        QCOMPARE(vktest::hostRequests().size(), requests + 5);
        QVERIFY(!vktest::books::keptForTheHost().cards.contains(rolledBack));
        // The stored sale names the two approvals that stand, the books nothing of the one taken back.
        for (const auto &[conn, table] : {std::pair{&gAdoMain, QStringLiteral("PanCard")}, std::pair{&gAdoPos, QStringLiteral("PanCardT")}}) {
            QStringList named;
            for (const CardRow &r : cardRows(*conn, table))
                if (r.card == QStringLiteral("941012******1232")) named << QStringLiteral("%1 %2 %3").arg(r.slot).arg(r.amount.toString(), r.cmitNo);
            QCOMPARE(named, (QStringList{QStringLiteral("0 950 ") + run[1].approvalNo, QStringLiteral("1 1400 ") + run[2].approvalNo}));
        }
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth());
        QVERIFY2(faults.filter(rolledBack).isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstCardMultiCancelNiceE2e)
#include "tst_card_multi_cancel_nice_e2e_db.moc"
