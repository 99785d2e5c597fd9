// The multi-merchant card cancellation through the running program: a sale paid by card on two merchants,
// then F11 on the sales screen, the day's card sales of the card listed by typed and swiped number, a month
// never used before, and Esc back to the sales grid.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "printing/receipt_file.h"
#include "records/chit_returns.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/multi_cancel_asking.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "multi_merchant_fixture.h"
#include "return_script.h"
#include "test_support.h"
#include "records/rows/chit_returns_rows.h"

namespace {

QStringList gridRow(SpreadGrid *g, int row)
{
    QStringList out;
    for (int c = 1; c <= 7; ++c) out << gsSprText(g, row, c);
    return out;
}

bool tableExists(const QString &name)
{
    RsPtr rs;
    try {
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select Count(*) From %1").arg(name)));
    } catch (const DbError &) {
        return false;
    }
    CloseRs(rs);
    return true;
}

// The approval numbers a multi-merchant receipt names, each once, in the order printed.
QStringList receiptApprovals(const QString &text)
{
    const QString label = QStringLiteral("승 인 번 호 : ");
    QStringList out;
    for (const QString &l : text.split(QStringLiteral("\r\n")))
        if (l.startsWith(label)) out << l.mid(label.size()).trimmed();
    out.removeDuplicates();
    return out;
}

QString readCp949(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
}

QString today8() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

qint64 scalar(const QString &sql, const QVariantList &values)
{
    RsPtr rs;
    qint64 v = 0;
    if (glOpenRs(gAdoMain, rs, SqlStatement(sql, values)) > 0) v = gcVal(rs->field(0)).wholeTrunc();
    CloseRs(rs);
    return v;
}

QString masked(const QString &card) { return card.left(6) + QStringLiteral("******") + card.right(4); }

// The card sale of the card in this month's chits (the number the database that lists it gives it), and what
// the chits of the card hold on it in all.
qint32 saleOf(const QString &card)
{
    return qint32(scalar(QStringLiteral("Select PctChtNo From %1 Where PctCardNo=? And PctCard>0").arg(mm::monTable("PanChit")), {masked(card)}));
}
qint64 storedCard(const QString &card)
{
    return scalar(QStringLiteral("Select Sum(PctCard) From %1 Where PctCardNo=?").arg(mm::monTable("PanChit")), {masked(card)});
}
qint64 chitsOf(const QString &card)
{
    return scalar(QStringLiteral("Select Count(*) From %1 Where PctCardNo=?").arg(mm::monTable("PanChit")), {masked(card)});
}

// What the host's approvals of the card that stand hold.
qint64 hostOpen(const QString &card)
{
    qint64 sum = 0;
    for (const CardLibSimulator::LedgerEntry &e : gpCardLibSimulator()->openApprovals())
        if (e.maskedCard == masked(card)) sum += e.amount;
    return sum;
}

// Counter 2's pay-back of the whole chit (2,350), recorded in the shop as its store records it, while this
// counter is busy with the chit.
void returnedAtCounterTwo(qint32 chtNo)
{
    const QString refused = ret::returnedAtOtherCounter(
        [&] { return gsRecordChitReturn(ReturnedChit{today8(), chtNo}, ReturnedChit{today8(), 999991}, 2, Currency(2350), {}); });
    QVERIFY2(refused.isEmpty(), qPrintable(refused));
}

bool refusedAsReturned(const vktest::MsgBoxCapture &boxes)
{
    return boxes.boxes.size() == 1 && boxes.boxes.first().title == ksChitReturnTitle
        && boxes.boxes.first().text.contains(QStringLiteral("이미 반품(거래취소)되었습니다"));
}

} // namespace

class TstCardMultiCancelE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
    }

    static QStringList texts(const vktest::MsgBoxCapture &boxes)
    {
        // The test machine has no receipt printer: its port message is not the window's.
        QStringList t;
        for (const auto &b : boxes.boxes)
            if (!b.text.startsWith(QStringLiteral("포트를 찾을 수 없습니다"))) t << b.text;
        return t;
    }
    static QString label(const char *name) { return mm::label(name); }

    void saleListedByCardAndClosedBack()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        auto grid = [] { return Cashier::child<SpreadGrid>("vaSpread1"); };
        const QDate today = QDate::currentDate();
        const QString oldMonth = gsMonTableName(QString(), QStringLiteral("PanChit"),
                                                giYyMm(qint16(today.year() - 3), qint16(today.month())));
        c.addLogin();
        mm::addMultiCardSale(c, QStringLiteral("9410123412341234=26121010000"));
        c.add(QStringLiteral("stored; F11"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("window on the work date, card box in focus"), [&] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            c.check(Cashier::child<QDateEdit>("dtpDate")->date() == today, QStringLiteral("date"));
            c.check(grid()->MaxRows() == 0, QStringLiteral("rows at load"));
            c.check(!Cashier::child<QWidget>("frmProcess")->isVisible(), QStringLiteral("progress frame shown at load"));
            // An empty box lists nothing.
            Cashier::type(QStringLiteral("   "));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::focus() == Cashier::child<QLineEdit>("txtCard"), QStringLiteral("empty box moved the focus"));
            Cashier::child<QLineEdit>("txtCard")->clear();
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(grid()->MaxRows() == 1, QStringLiteral("typed card rows %1").arg(grid()->MaxRows()));
            if (grid()->MaxRows() == 1) {
                const QStringList r = gridRow(grid(), 1);
                c.check(r[0] == today.toString(QStringLiteral("yyyy.MM.dd")), QStringLiteral("date cell ") + r[0]);
                c.check(r[2] == QStringLiteral("2350") && r[3] == QStringLiteral("2350") && r[4] == QStringLiteral("0"),
                        QStringLiteral("amounts ") + r.join(u'|'));
                c.check(r[5] == today.toString(QStringLiteral("yy.MM.dd")), QStringLiteral("approval date cell ") + r[5]);
                c.check(r[6].size() == 8 && r[6][2] == u':' && r[6][5] == u':', QStringLiteral("time cell ") + r[6]);
            }
            c.check(Cashier::focus() == grid(), QStringLiteral("grid not in focus"));
            // A swiped text: only its first 16 characters are the card.
            Cashier::child<QLineEdit>("txtCard")->setText(QStringLiteral("9410123412341234=26121010000"));
            Cashier::child<QLineEdit>("txtCard")->setFocus();
            QTest::keyClick(Cashier::child<QLineEdit>("txtCard"), Qt::Key_Return);
            c.check(grid()->MaxRows() == 1, QStringLiteral("swiped card rows %1").arg(grid()->MaxRows()));
            // Another card has no sale that day: the cashier reads why.
            Cashier::child<QLineEdit>("txtCard")->setText(QStringLiteral("9410999912341234"));
            QTest::keyClick(Cashier::child<QLineEdit>("txtCard"), Qt::Key_Return);
            c.check(grid()->MaxRows() == 0, QStringLiteral("other card rows %1").arg(grid()->MaxRows()));
            // Back in the card number, all of it chosen: the next card typed takes its place.
            auto *card = Cashier::child<QLineEdit>("txtCard");
            c.check(Cashier::focus() == card && card->selectedText() == card->text(),
                    QStringLiteral("card number not taking the keys after an empty list"));
            c.check(texts(boxes) == QStringList{QStringLiteral("%1의 판매 중 카드번호 941099******1234인 카드 판매가 없습니다.\r\n"
                                                               "카드를 다시 읽히거나, 다른 날의 판매이면 작업일자를 판매한 날로 바꾸십시오.")
                                                    .arg(today.toString(QStringLiteral("yyyy.MM.dd")))}
                        && boxes.boxes.last().title == QStringLiteral("신용취소"),
                    QStringLiteral("not told why: ") + texts(boxes).join(u'/'));
            boxes.boxes.clear();
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(card->text() == QStringLiteral("9410123412341234") && grid()->MaxRows() == 1,
                    QStringLiteral("typed after the box: ") + card->text());
            // A month never used: its tables are made, nothing listed.
            Cashier::child<QDateEdit>("dtpDate")->setDate(today.addYears(-3));
            c.check(grid()->MaxRows() == 0, QStringLiteral("old month rows %1").arg(grid()->MaxRows()));
            c.check(tableExists(oldMonth), QStringLiteral("old month table missing"));
            Cashier::child<QDateEdit>("dtpDate")->setDate(today);
            c.check(grid()->MaxRows() == 1, QStringLiteral("back to today rows %1").arg(grid()->MaxRows()));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("Esc back on the sales grid; F11 again"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::post(Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("swiped, listed, F1"), [&] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            Cashier::type(QStringLiteral("9410123412341234=26121010000"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(grid()->MaxRows() == 1, QStringLiteral("rows %1").arg(grid()->MaxRows()));
            c.check(!grid()->verticalHeaderItem(0) || grid()->verticalHeaderItem(0)->text() != QStringLiteral("취소"),
                    QStringLiteral("marked before it was cancelled"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        qint32 requestsBefore = 0;
        c.add(QStringLiteral("cancelled, stored and closed; F11 again"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            requestsBefore = gpCardLibSimulator()->requestsSeen;
            Cashier::post(Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("the cancelled sale listed with its mark, F1 refused"), [&] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(grid()->MaxRows() == 1, QStringLiteral("rows %1").arg(grid()->MaxRows()));
            c.check(grid()->verticalHeaderItem(0) && grid()->verticalHeaderItem(0)->text() == QStringLiteral("취소"), QStringLiteral("no mark"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(gpCardLibSimulator()->requestsSeen == requestsBefore, QStringLiteral("sent again"));
            // Its return is stored with it: refused as every way of returning refuses it.
            c.check(texts(boxes).size() == 1 && texts(boxes).first().contains(QStringLiteral("이미 반품(거래취소)되었습니다"))
                        && boxes.boxes.last().title == ksChitReturnTitle,
                    QStringLiteral("boxes ") + texts(boxes).join(u'/'));
            c.check(!Cashier::child<QWidget>("frmProcess")->isVisible(), QStringLiteral("cancellation started"));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("closed"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });

        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());
        QCOMPARE(texts(boxes).size(), 1);

        // Both merchants' approvals are cancelled at the network, each once.
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QCOMPARE(sim->openApprovals().size(), 0);
        QCOMPARE(sim->ledger.size(), 2);
        // The cancelling chit on both databases: amounts negated, each slot under its terminal ID with the
        // cancellation's approval number, the card masked.
        const qint16 yymm = giYyMm(qint16(today.year()), qint16(today.month()));
        for (const auto &[conn, suffix] : {std::pair{&gAdoMain, QString()}, std::pair{&gAdoPos, QStringLiteral("T")}}) {
            RsPtr rs;
            QCOMPARE(glOpenRs(*conn, rs, SqlStatement(QStringLiteral("Select PctHab, PctCard, PctChtNo From %1 Order By PctChtNo")
                                                           .arg(gsMonTableName(QString(), QStringLiteral("PanChit") + suffix, yymm)))),
                     2);
            rs->moveNext();
            QCOMPARE(gcVal(rs->field(0)), Currency(-2350));
            QCOMPARE(gcVal(rs->field(1)), Currency(-2350));
            const qint32 cancelChit = qint32(gcVal(rs->field(2)).wholeTrunc());
            CloseRs(rs);
            glOpenRs(*conn, rs, SqlStatement(QStringLiteral("Select PcdSeqNo, PcdCardGum, PcdDanNo, PcdCmitNo, PcdCardNo From %1 Where PcdChtNo=? Order By PcdSeqNo")
                                                 .arg(gsMonTableName(QString(), QStringLiteral("PanCard") + suffix, yymm)),
                                             {cancelChit}));
            QStringList rows;
            for (; rs && !rs->eof(); rs->moveNext())
                rows << QStringLiteral("%1 %2 %3 %4").arg(gsVal(rs->field(0)), gcVal(rs->field(1)).toString(), gsVal(rs->field(2)), gsVal(rs->field(4)));
            CloseRs(rs);
            QCOMPARE(rows, (QStringList{QStringLiteral("0 -950 TIDSHOP 941012******1234"), QStringLiteral("1 -1400 TIDM1 941012******1234")}));
        }
        // Each cancellation request and its reply is in the card log.
        RsPtr log;
        QCOMPARE(glOpenRs(gAdoPos, log, SqlStatement(QStringLiteral("Select ClgGbn From CardLog Where ClgGbn In (2, 3)"))), 4);
        CloseRs(log);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A refused slot: the slot already cancelled is approved again; when that re-approval is refused the
    // cancellation stands, the window keeps it, Esc asks, and the next F1 sends only the refused slot and
    // stores the whole cancelling sale. An accepted re-approval is written into the original sale's row, and
    // the sale's receipt is kept and printed again naming the approvals that stand; the window keeps the
    // slot's "OK".
    void refusedSlotRolledBackOrHeld()
    {
        vktest::MsgBoxCapture boxes(vbCancel);
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        using A = CardLibSimulator::Answer;
        Cashier c;
        c.deadlineMs = 90000;
        qint32 seenBefore = 0;
        c.addLogin();
        mm::addMultiCardSale(c, QStringLiteral("9410123412341236=26121010000"));
        mm::addCancelListing(c, QStringLiteral("9410123412341236"));
        c.add(QStringLiteral("slot 0 cancelled, slot 1 refused, re-approval refused"), [&] {
            // The sale's approvals were taken by the host's rule; from here on: cancel, refuse, refuse, accept.
            for (A a : {A::Approve, A::Decline, A::Decline, A::Approve}) sim->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래 거절")});
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("Err"),
                    QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            c.check(label("lblMsg") == QStringLiteral("거래거절"), QStringLiteral("message ") + label("lblMsg"));
            // The refused merchant's approval stands, and its row says so.
            c.check(!sim->ledger.isEmpty() && !sim->ledger.last().cancelled && label("lblCmitNo1") == sim->ledger.last().approvalNo,
                    QStringLiteral("slot 1 shows ") + label("lblCmitNo1"));
            // The results stay shown; the request to sign went with the signature.
            c.check(Cashier::child<QWidget>("frmProcess")->isVisible() && !Cashier::child<QWidget>("Label2")->isVisible(),
                    QStringLiteral("signature banner left shown"));
            c.check(texts(boxes) == QStringList{QStringLiteral("재승인에 문제가 발생했습니다. 카드사에 문의하세요")}
                        && boxes.boxes.last().title == QStringLiteral("재승인오류!!"),
                    QStringLiteral("boxes ") + texts(boxes).join(u'/'));
            // Esc asks first; Cancel keeps the window.
            QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
            c.check(texts(boxes).size() == 2 && texts(boxes)[1] == QStringLiteral("카드취소가 저장되지 않았습니다. 닫으시겠습니까?")
                        && (boxes.boxes.last().buttons & 7) == vbYesNo,
                    QStringLiteral("no yes/no question on Esc: ") + texts(boxes).join(u'/'));
            c.check(Cashier::modalIs("frmCardMultiCancel"), QStringLiteral("window closed"));
            seenBefore = sim->requestsSeen;
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("F1 again: only slot 1 sent, stored"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(sim->requestsSeen == seenBefore + 1, QStringLiteral("requests %1").arg(sim->requestsSeen - seenBefore));
            return true;
        });
        mm::addMultiCardSale(c, QStringLiteral("9410123412341238=26121010000"));
        mm::addCancelListing(c, QStringLiteral("9410123412341238"));
        QFile printer(home.filePath(QStringLiteral("LPT1.prn")));
        QString reissued;
        c.add(QStringLiteral("slot 1 refused, slot 0 approved again"), [&] {
            // The last scripted answer (accept) still stands first.
            for (A a : {A::Decline, A::Approve}) sim->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래 거절")});
            const qint64 before = printer.size();
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            if (printer.open(QIODevice::ReadOnly)) {
                printer.seek(before);
                reissued = gsFromCp949(printer.readAll());
                printer.close();
            }
            // Slot 0's row shows the approval that stands now, not its cancellation.
            c.check(label("lblGabu0") == QStringLiteral("재승인") && label("lblGabu1") == QStringLiteral("Err"),
                    QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
            c.check(!sim->ledger.isEmpty() && !sim->ledger.last().cancelled && label("lblCmitNo0") == sim->ledger.last().approvalNo,
                    QStringLiteral("slot 0 shows ") + label("lblCmitNo0"));
            // So does the refused merchant's, whose first approval stands.
            c.check(sim->ledger.size() >= 2 && label("lblCmitNo1") == sim->ledger[sim->ledger.size() - 2].approvalNo,
                    QStringLiteral("slot 1 shows ") + label("lblCmitNo1"));
            c.check(texts(boxes).size() == 2, QStringLiteral("boxes ") + texts(boxes).join(u'/'));
            // Nothing held: Esc closes without asking.
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("closed"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });

        WireProgram();
        c.start();
        Main();
        QVERIFY2(c.failures.isEmpty(), qPrintable(c.failures.join(u'\n')));
        QVERIFY(c.finished());

        // The held sale: both approvals cancelled once each, its cancelling chit stored on both databases.
        auto entries = [sim](const QString &masked) {
            QList<CardLibSimulator::LedgerEntry> out;
            for (const auto &e : sim->ledger)
                if (e.maskedCard == masked) out << e;
            return out;
        };
        const QList<CardLibSimulator::LedgerEntry> held = entries(QStringLiteral("941012******1236"));
        QCOMPARE(held.size(), 2);
        QVERIFY(held[0].cancelled && held[1].cancelled);
        const QDate today = QDate::currentDate();
        const qint16 yymm = giYyMm(qint16(today.year()), qint16(today.month()));
        for (const auto &[conn, suffix] : {std::pair{&gAdoMain, QString()}, std::pair{&gAdoPos, QStringLiteral("T")}}) {
            RsPtr rs;
            QCOMPARE(glOpenRs(*conn, rs, SqlStatement(QStringLiteral("Select PcdSeqNo, PcdCmitNo From %1 Where PcdCardGum<0 And PcdCardNo=? Order By PcdSeqNo")
                                                           .arg(gsMonTableName(QString(), QStringLiteral("PanCard") + suffix, yymm)),
                                                       {QStringLiteral("941012******1236")})),
                     2);
            CloseRs(rs);
        }
        // The rolled-back sale: slot 0 approved again, slot 1 never cancelled, nothing stored; the original
        // sale's slot 0 row names the approval that stands.
        const QList<CardLibSimulator::LedgerEntry> back = entries(QStringLiteral("941012******1238"));
        QCOMPARE(back.size(), 3);
        QVERIFY(back[0].cancelled && !back[1].cancelled && !back[2].cancelled);
        QCOMPARE(back[2].terminalId, QStringLiteral("TIDSHOP"));
        for (const auto &[conn, suffix] : {std::pair{&gAdoMain, QString()}, std::pair{&gAdoPos, QStringLiteral("T")}}) {
            RsPtr rs;
            glOpenRs(*conn, rs, SqlStatement(QStringLiteral("Select PcdCmitNo, PcdCardGum From %1 Where PcdCardNo=? Order By PcdSeqNo")
                                                 .arg(gsMonTableName(QString(), QStringLiteral("PanCard") + suffix, yymm)),
                                             {QStringLiteral("941012******1238")}));
            QStringList rows;
            for (; rs && !rs->eof(); rs->moveNext()) rows << gsVal(rs->field(0)) + u' ' + gcVal(rs->field(1)).toString();
            CloseRs(rs);
            QCOMPARE(rows, (QStringList{back[2].approvalNo + QStringLiteral(" 950"), back[1].approvalNo + QStringLiteral(" 1400")}));
        }
        // Its receipt, kept and printed again, names the approvals that stand, as the host's ledger file does.
        const QStringList standing{back[2].approvalNo, back[1].approvalNo};
        QCOMPARE(receiptApprovals(reissued), standing);
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo From %1 Where PctCardNo=? And PctCard>0")
                                                          .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), yymm)),
                                                      {QStringLiteral("941012******1238")})),
                 1);
        const QString file = readCp949(gsReceiptFilePath(gsVal(rs->field(0)), qint32(gcVal(rs->field(1)).wholeTrunc()), 1));
        CloseRs(rs);
        QCOMPARE(receiptApprovals(file), standing);
        QStringList ledgerOpen;
        for (const QString &l : readCp949(home.filePath(QStringLiteral("CardHost/ledger.txt"))).split(u'\n')) {
            const QStringList f = l.split(u'\t');
            if (f.size() > 6 && f[3] == QStringLiteral("941012******1238") && f[6] == QStringLiteral("0")) ledgerOpen << f[0];
        }
        QCOMPARE(QSet<QString>(ledgerOpen.cbegin(), ledgerOpen.cend()), QSet<QString>(standing.cbegin(), standing.cend()));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A sale cancelled in the window (opened by F11 or by its code 6000) records its return with the cancelling
    // sale; from then on it is listed "취소" and refused by the window and by return mode (F12, 8888), in
    // Korean, nothing asked of the host and nothing stored. A return another counter recorded refuses it the
    // same way.
    void returnedSaleIsRefusedEveryWay_data()
    {
        QTest::addColumn<QString>("first");  // "F11", "6000" or "counter 2" (its pay-back in the shop's record)
        QTest::addColumn<QString>("second"); // "F11", "6000" or "F12"
        QTest::addColumn<QString>("card");
        QTest::newRow("F11, then 6000") << "F11" << "6000" << "9410123412345002";
        QTest::newRow("6000, then F11") << "6000" << "F11" << "9410123412345004";
        QTest::newRow("F11, then F12 + 8888") << "F11" << "F12" << "9410123412345006";
        QTest::newRow("returned at counter 2, then F11") << "counter 2" << "F11" << "9410123412345008";
    }
    void returnedSaleIsRefusedEveryWay()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, card);
        vktest::MsgBoxCapture boxes;
        // The simulated host, once the program has started it.
        const auto sim = [] { return gpCardLibSimulator(); };
        auto grid = [] { return Cashier::child<SpreadGrid>("vaSpread1"); };
        Cashier c;
        c.deadlineMs = 60000;
        qint32 sale = 0, asked = 0;
        qint64 chits = 0;
        c.addLogin();
        mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
        c.add(QStringLiteral("sold"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            sale = saleOf(card);
            if (first == QLatin1String("counter 2")) returnedAtCounterTwo(sale);
            return true;
        });
        if (first != QLatin1String("counter 2")) {
            mm::addCancelListing(
                c, card,
                [&] {
                    c.check(!grid()->verticalHeaderItem(0) || grid()->verticalHeaderItem(0)->text() != QStringLiteral("취소"),
                            QStringLiteral("marked before it was cancelled"));
                    Cashier::post(Qt::Key_F1);
                },
                first == QLatin1String("6000"));
        }
        c.add(QStringLiteral("back on the sales screen"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            asked = sim()->requestsSeen;
            chits = chitsOf(card);
            boxes.boxes.clear();
            return true;
        });
        if (second == QLatin1String("F12")) {
            ret::addReturnModeRecall(
                c, [&] { return QString::number(sale); },
                [&] {
                    frmMain *m = frmMain::instance();
                    c.check(refusedAsReturned(boxes), QStringLiteral("told: ") + texts(boxes).join(u'|'));
                    c.check(gsSprText(m->vaSpread1, 1, 1).isEmpty(), QStringLiteral("lines recalled"));
                    QTest::keyClick(m->txtChtNo, Qt::Key_Escape);
                });
        } else {
            mm::addCancelListing(
                c, card,
                [&] {
                    c.check(grid()->verticalHeaderItem(0) && grid()->verticalHeaderItem(0)->text() == QStringLiteral("취소"), QStringLiteral("no mark"));
                    QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                    c.check(refusedAsReturned(boxes), QStringLiteral("told: ") + texts(boxes).join(u'|'));
                    c.check(!Cashier::child<QWidget>("frmProcess")->isVisible(), QStringLiteral("cancellation started"));
                    Cashier::post(Qt::Key_Escape);
                },
                second == QLatin1String("6000"));
        }
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        VK_PLAY_CASHIER(c);
        QCOMPARE(sim()->requestsSeen, asked);
        QCOMPARE(chitsOf(card), chits);
        // The host's approvals that stand are what the card rows hold.
        QCOMPARE(storedCard(card), hostOpen(card));
        QCOMPARE(scalar(QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), sale}), qint64(1));
        if (first != QLatin1String("counter 2")) {
            // The cancelling sale is the return: this counter's chit, paying the sale back whole.
            QCOMPARE(storedCard(card), qint64(0));
            const qint64 refund = scalar(QStringLiteral("Select PrtChtNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=? And PrtPosNo=1"), {today8(), sale});
            QCOMPARE(scalar(QStringLiteral("Select PctHab From %1 Where PctDate=? And PctChtNo=?").arg(mm::monTable("PanChit")), {today8(), refund}),
                     qint64(-2350));
            QCOMPARE(scalar(QStringLiteral("Select Sum(PrgGum) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=? And PrgLine=0"), {today8(), sale}),
                     qint64(2350));
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The sale returned at counter 2 while this counter has it in the window: F1 is refused before the host is
    // asked; once the host has cancelled it, the store is refused and the cashier told which cancellations
    // stand at the host with no chit (never a second pay-back). A cancellation held from a refused run is told
    // likewise at the next F1. The window then lists the sale "취소" and closes without asking.
    void returnedMeanwhileIsRefused_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("card");
        QTest::addColumn<qint64>("told"); // the host's cancellations told, in won
        QTest::newRow("once listed") << "listed" << "9410123412346002" << qint64(0);
        QTest::newRow("while the host answers") << "host" << "9410123412346004" << qint64(2350);
        QTest::newRow("with a cancellation held") << "held" << "9410123412346006" << qint64(950);
    }
    void returnedMeanwhileIsRefused()
    {
        QFETCH(QString, when);
        QFETCH(QString, card);
        QFETCH(qint64, told);
        using A = CardLibSimulator::Answer;
        vktest::MsgBoxCapture boxes;
        // The simulated host, once the program has started it.
        const auto sim = [] { return gpCardLibSimulator(); };
        auto grid = [] { return Cashier::child<SpreadGrid>("vaSpread1"); };
        Cashier c;
        c.deadlineMs = 60000;
        qint32 sale = 0, asked = 0;
        c.addLogin();
        mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
        mm::addCancelListing(c, card, [&] {
            sale = saleOf(card);
            boxes.boxes.clear();
            if (when == QLatin1String("listed")) {
                returnedAtCounterTwo(sale);
                asked = sim()->requestsSeen;
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                c.check(refusedAsReturned(boxes), QStringLiteral("told: ") + texts(boxes).join(u'|'));
                c.check(!Cashier::child<QWidget>("frmProcess")->isVisible(), QStringLiteral("cancellation started"));
            } else if (when == QLatin1String("held")) {
                // Slot 0 cancelled, slot 1 refused, slot 0's re-approval refused: slot 0's cancellation is held.
                sim()->unscriptHost();
                for (A a : {A::Approve, A::Decline, A::Decline}) sim()->scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래 거절")});
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                sim()->unscriptHost();
                c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("Err"),
                        QStringLiteral("results ") + label("lblGabu0") + u'/' + label("lblGabu1"));
                returnedAtCounterTwo(sale);
                asked = sim()->requestsSeen;
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            } else {
                // Each slot's answer reaches the counter 1.5 s after the host cancelled it.
                sim()->unscriptHost();
                sim()->scriptHost({A::Approve, QString(), QString(), std::nullopt, 0, 1500});
                asked = sim()->requestsSeen + 2;
                Cashier::post(Qt::Key_F1);
            }
        });
        if (when == QLatin1String("host")) {
            c.add(QStringLiteral("returned at counter 2 while the last answer is on its way"), [&] {
                if (!Cashier::modalIs("frmCardMultiCancel") || sim()->requestsSeen != asked || hostOpen(card) != 0) return false;
                returnedAtCounterTwo(sale);
                return true;
            });
        }
        c.add(QStringLiteral("told; the sale listed 취소; Esc"), [&] {
            if (!Cashier::modalIs("frmCardMultiCancel") || (told != 0 && boxes.boxes.isEmpty())) return false;
            sim()->unscriptHost();
            if (told != 0) {
                const QString text = boxes.boxes.value(0).text;
                c.check(boxes.boxes.size() == 1 && boxes.boxes.first().title == QStringLiteral("저장오류")
                            && text.contains(QStringLiteral("카드사에 이미 처리되었습니다")) && text.contains(gsGumText(Currency(told), 0) + QStringLiteral("원"))
                            && text.contains(QStringLiteral("계산대 2에서 이미 반품되었습니다")) && text.contains(QStringLiteral("관리자에게 알려 주십시오")),
                        QStringLiteral("told: ") + texts(boxes).join(u'|'));
            }
            c.check(grid()->verticalHeaderItem(0) && grid()->verticalHeaderItem(0)->text() == QStringLiteral("취소"), QStringLiteral("no mark"));
            boxes.boxes.clear();
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("closed without asking"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(boxes.boxes.isEmpty(), QStringLiteral("asked: ") + texts(boxes).join(u'|'));
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        QCOMPARE(sim()->requestsSeen, asked);
        // Nothing stored but the sale: the host's approvals that stand are its card part less what was told.
        QCOMPARE(chitsOf(card), qint64(1));
        QCOMPARE(storedCard(card) - told, hostOpen(card));
        QCOMPARE(scalar(QStringLiteral("Select Count(*) From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {today8(), sale}), qint64(1));
        gAdoMain.reset();
        gAdoPos.reset();
        if (told == 0) return;

        // What the host cancelled stays on the counter until the next login tells it again, then it is let go.
        vktest::MsgBoxCapture again;
        QString atLogin;
        Cashier next;
        next.deadlineMs = 60000;
        kept::addToldAtLogin(next, again, atLogin);
        VK_PLAY_CASHIER(next);
        QVERIFY2(atLogin.contains(QStringLiteral("카드사에서 처리되었습니다")) && atLogin.contains(QStringLiteral("계산대 2에서 이미 반품되었습니다"))
                     && atLogin.contains(QStringLiteral("관리자에게 알려 주십시오")),
                 qPrintable(atLogin));
        for (const QString &box : atLogin.split(u'|', Qt::SkipEmptyParts)) QVERIFY2(vktest::inKoreanOnly(box.section(u':', 1)), qPrintable(box));
        QVERIFY2(gtMultiCancelAsks().isEmpty(), "still kept after the login told it");
        QCOMPARE(chitsOf(card), qint64(1));
        QCOMPARE(storedCard(card) - told, hostOpen(card));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Offline the cancelling sale records its return in the counter's own database: return mode refuses the
    // sale there, and the next online login sends the record with the chits, so the window refuses it from the
    // shop's record too.
    void cancelledOfflineIsSentWithItsReturn()
    {
        const QString card = QStringLiteral("9410123412347002");
        vktest::MsgBoxCapture boxes;
        // The simulated host, once the program has started it.
        const auto sim = [] { return gpCardLibSimulator(); };
        auto grid = [] { return Cashier::child<SpreadGrid>("vaSpread1"); };
        qint32 ownNo = 0;
        {
            Cashier c;
            c.deadlineMs = 60000;
            c.addOfflineLogin();
            mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
            mm::addCancelListing(c, card, [&] {
                ownNo = saleOf(card);
                Cashier::post(Qt::Key_F1);
            });
            c.add(QStringLiteral("cancelled; F12, 8888"), [&] {
                if (!Cashier::salesScreenReady()) return false;
                c.check(giOnLine != 1, QStringLiteral("online"));
                boxes.boxes.clear();
                QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                Cashier::ringUp({"8888"});
                return true;
            });
            c.add(QStringLiteral("the chit: refused"), [&] {
                frmMain *m = frmMain::instance();
                if (Cashier::focus() != m->txtChtNo) return false;
                Cashier::type(QString::number(ownNo));
                QTest::keyClick(m->txtChtNo, Qt::Key_Return);
                c.check(refusedAsReturned(boxes), QStringLiteral("told: ") + texts(boxes).join(u'|'));
                QTest::keyClick(m->txtChtNo, Qt::Key_Escape);
                return true;
            });
            c.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(c);
            gAdoMain.reset();
            gAdoPos.reset();
        }
        qint32 shopNo = 0, asked = 0;
        {
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            mm::addCancelListing(c, card, [&] {
                shopNo = saleOf(card);
                asked = sim()->requestsSeen;
                boxes.boxes.clear();
                c.check(grid()->verticalHeaderItem(0) && grid()->verticalHeaderItem(0)->text() == QStringLiteral("취소"), QStringLiteral("no mark"));
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                c.check(refusedAsReturned(boxes), QStringLiteral("told: ") + texts(boxes).join(u'|'));
                Cashier::post(Qt::Key_Escape);
            });
            c.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(c);
        }
        QCOMPARE(sim()->requestsSeen, asked);
        // The shop holds the sale, its cancelling sale and the record tying them, under its own numbers.
        QVERIFY(shopNo != 0);
        const qint64 refund = scalar(QStringLiteral("Select PrtChtNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=? And PrtPosNo=1"), {today8(), shopNo});
        QCOMPARE(scalar(QStringLiteral("Select PctHab From %1 Where PctDate=? And PctChtNo=?").arg(mm::monTable("PanChit")), {today8(), refund}),
                 qint64(-2350));
        QCOMPARE(chitsOf(card), qint64(2));
        QCOMPARE(storedCard(card), qint64(0));
        QCOMPARE(hostOpen(card), qint64(0));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void patternPutsTextIntoPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "20240705" << "@@@@.@@.@@" << "2024.07.05";
        QTest::newRow("empty date") << "" << "@@@@.@@.@@" << "    .  .  ";
        QTest::newRow("time") << "093015" << "@@:@@:@@" << "09:30:15";
        QTest::newRow("KICC approval date, filled from the right") << "261215" << "@@@@.@@.@@" << "  26.12.15";
    }
    void patternPutsTextIntoPlace()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QCOMPARE(gsPatternText(text, pattern), shown);
    }
};

VK_PROGRAM_TEST_MAIN(TstCardMultiCancelE2e)
#include "tst_card_multi_cancel_e2e_db.moc"
