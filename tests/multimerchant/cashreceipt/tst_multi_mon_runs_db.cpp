// Runs of the multi-merchant cash-receipt window against the simulated host: every receipt the host accepted
// and left standing has one record (a slot of the card rows handed to settlement, or a cash-receipt row of
// its own on no chit), every record has one receipt, and no slot holds two.
#include <QtTest>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "../../records/sale_fixture.h"
#include "cashreceipts/frm_money_chk.h"
#include "devices/display_mirror.h"
#include "foundation/failure_notice.h"
#include "foundation/form_result.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "multimerchant/cashreceipt/frm_multi_mon.h"
#include "platform/card_libs.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/payment_handoff.h"
#include "multi_mon_fixture.h"
#include "test_support.h"

using namespace salefx;
using Answer = CardLibSimulator::Answer;

namespace {

using mmfx::setRegChar, mmfx::kiccRequests, mmfx::kisRequests;

// One receipt as the shop has it on record. The terminal stays empty for a cash-receipt row of its
// own, which is read without one, and the comparison with the host then goes by number and amount.
struct Record {
    QString terminal, cmitNo;
    qint64 amount = 0;
    bool operator==(const Record &) const = default;
};

// What the window left: the slots settlement stores when the receipt went through, and the rows of their own.
QList<Record> recordsLeft(bool issued)
{
    QList<Record> out;
    // The slot rows count only after a successful run, since settlement stores them only then.
    // After a failure, whatever they hold is not a record, and counting it would hide a receipt
    // that nobody kept.
    if (issued)
        for (int k = 0; k < 5; ++k)
            if (!gtPanCard[k].PcdMoney.isZero())
                out << Record{gtPanCard[k].PcdDanNo, gtPanCard[k].PcdCmitNo.trimmed(), gtPanCard[k].PcdMoney.wholeTrunc()};
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab, PmoChtNo From PanMoney") + sfx())) > 0) {
        while (!rs->eof()) {
            // A chit number of zero marks a row that belongs to no sale. Rows with a chit are
            // passed over, as their receipts are not the window's own leftovers.
            if (gcVal(rs->field(2)).isZero()) out << Record{QString(), gsVal(rs->field(0)), gcVal(rs->field(1)).wholeTrunc()};
            rs->moveNext();
        }
    }
    CloseRs(rs);
    return out;
}

} // namespace

// Each test sets the network and the shares, scripts the host's answers in the order they will be
// asked for, runs the window through MoneyCmit and then compares labels, requests, globals and
// slip. The comparison of host and records comes after the window is gone, because rows may still
// be written while it closes.
class TstMultiMonRuns : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    // Shared by all tests and made fresh in init. Scripted answers are used up in order; once they
    // run out, the simulator decides by itself, which several rows rely on.
    CardLibSimulator host;
    QTemporaryDir dir;

    // The slip printer is pointed at this file, so whether it exists tells whether anything was
    // printed.
    QString slipPath() const { return dir.filePath(QStringLiteral("slip.prn")); }

    // Every receipt the host accepted, standing or taken back, against the window's records, one to one.
    void ledgerMatchesRecords(bool issued)
    {
        // Works by striking off: equal counts first, then each accepted receipt must find a
        // record, which is removed so that it cannot serve for a second one. With the counts
        // equal, no record is left over at the end.
        QList<Record> records = recordsLeft(issued);
        const QList<CardLibSimulator::CashEntry> standing = host.standingCash();
        QCOMPARE(records.size(), host.cashLedger.size());
        for (const CardLibSimulator::CashEntry &e : host.cashLedger) {
            qsizetype at = -1;
            // A later match replaces an earlier one, which does no harm because the candidates
            // agree in all that is compared. The terminal is compared only where the record names
            // one.
            for (qsizetype i = 0; i < records.size(); ++i)
                if (records[i].cmitNo == e.approvalNo && records[i].amount == e.amount
                    && (records[i].terminal.isEmpty() || records[i].terminal == e.terminalId))
                    at = i;
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("no record of %1 (%2)").arg(e.approvalNo).arg(e.amount)));
            records.removeAt(at);
        }
        // No terminal holds two receipts of one run: what stands there (a cancellation standing as its negative
        // entry) comes to one receipt or none.
        QMap<QString, qint64> net;
        // Terminals where one entry alone equals the sum. Entries of 10000, -10000 and 10000 come
        // to 10000, which one of them matches; two issues of 10000 come to 20000, which none
        // matches, and the check fails.
        QSet<QString> single;
        for (const CardLibSimulator::CashEntry &e : standing) net[e.terminalId] += e.amount;
        for (const CardLibSimulator::CashEntry &e : standing)
            if (e.amount == net.value(e.terminalId)) single << e.terminalId;
        for (auto it = net.cbegin(); it != net.cend(); ++it)
            QVERIFY2(it.value() == 0 || single.contains(it.key()), qPrintable(it.key()));
    }

    void shares(const QList<qint64> &s)
    {
        // value(k) gives 0 past the end of the list, so a short list also clears the slots behind
        // it and no share of an earlier test survives.
        for (int k = 0; k < 5; ++k) gtMultiGum[k] = MultiGumEntry{Currency(), Currency(), Currency(s.value(k))};
    }

private slots:
    void initTestCase()
    {
        // The databases are opened once for the whole class; what a single test changes in them is
        // put back in init.
        openShopAndTerminal(shop, terminal);
        ensureTable(shop, QStringLiteral("ComCode"));
        exec(shop, QStringLiteral("Delete From ComCode"));
        exec(shop, QStringLiteral("Insert Into ComCode (ComName, ComPrtName, ComTel) Values (?, ?, ?)"),
             {QStringLiteral("복수마트"), QStringLiteral("복수마트"), QStringLiteral("02-123-4567")});
    }
    void cleanupTestCase() { mmfx::closeHostShopAndTerminal(); }
    void init()
    {
        // The windows work on globals and shared tables, so everything a run can leave behind is
        // cleared before each test. Without it a test would see the receipts of the one before.
        mmfx::freshSaleAndHost(host, false);
        // recordsLeft reads the whole table and oneRequest reads the whole card log, so both must
        // start empty.
        exec(shop, QStringLiteral("Delete From PanMoney") + sfx());
        exec(terminal, QStringLiteral("Delete From CardLog"));
        g_messages.clear();
        // An old slip would make a failed run look like a printed one.
        QFile::remove(slipPath());
        gsSetPrnPort = slipPath();
        gsSetDanId = QStringLiteral("SHOP000001");
        gcSetCdCount = Currency(5);
        giSetPosNo = 1;
        giDispPay = 0;
        gtPanChit = PanChitRow{};
        gtPanList = PanListRow{};
        gtCstCode.clear();
        gtPanCard.clear();
        gtPanMoney = PanMoneyRow{};
        // Gives the merchants the terminals TID00000, TID00001 and so on. The last character is
        // the slot, which is how the tests tell from a request whose it was.
        mmfx::setMerchantTerminals(1, QStringLiteral("TID0000"));
    }

    // The per-merchant networks, run by run: what each slot shows, what was sent, and the records left.
    void perMerchant_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QList<qint64>>("slotShares");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("message");
        // The answers are kept as int because the data columns are, and are turned back into
        // Answer when they are scripted.
        const int A = int(Answer::Approve), D = int(Answer::Decline), F = int(Answer::LibraryFailure), B = int(Answer::Blank);
        // In the sent column the form is followed by the slot number. Slot 1 has no share: it is
        // passed over without a request and its label stays empty.
        QTest::newRow("KICC: slots 0 and 2") << 1 << QList<qint64>{10000, 0, 20000} << QList<int>{} << 0
                                             << QStringList{"OK", "", "OK", "", ""} << QStringList{"B1 0", "B1 2"} << QString();
        // On the pad network a refusal takes back what was issued before it, in slot order. The
        // labels still say OK for slots 0 and 1, since they show how the issue went and not the
        // undo.
        QTest::newRow("KICC: slot 2 refused, 0 and 1 taken back")
            << 1 << QList<qint64>{10000, 5000, 20000} << QList<int>{A, A, D, A, A} << 9999 << QStringList{"OK", "OK", "ERR", "", ""}
            << QStringList{"B1 0", "B1 1", "B1 2", "B2 0", "B2 1"} << QStringLiteral("거래거절");
        QTest::newRow("KICC: slot 0 refused, nothing to take back")
            << 1 << QList<qint64>{10000, 5000} << QList<int>{D} << 9999 << QStringList{"ERR", "", "", "", ""} << QStringList{"B1 0"}
            << QStringLiteral("거래거절");
        // A refused undo does not stop the others: slot 1 is still taken back. The cashier now
        // reads that the card company must be asked, because a receipt is left standing at the
        // host.
        QTest::newRow("KICC: the undo of slot 0 refused, it stays issued")
            << 1 << QList<qint64>{10000, 5000, 20000} << QList<int>{A, A, D, D, A} << 9999 << QStringList{"OK", "OK", "ERR", "", ""}
            << QStringList{"B1 0", "B1 1", "B1 2", "B2 0", "B2 1"} << QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!");
        QTest::newRow("KICC: the undo broken") << 1 << QList<qint64>{10000, 5000} << QList<int>{A, D, F} << 9999
                                               << QStringList{"OK", "ERR", "", "", ""} << QStringList{"B1 0", "B1 1", "B2 0"}
                                               << QStringLiteral("거래에 문제가 발생했습니다.카드사에 문의하세요!!");
        QTest::newRow("KICC: a blank reply is no approval") << 1 << QList<qint64>{10000} << QList<int>{B} << 9999
                                                            << QStringList{"ERR", "", "", "", ""} << QStringList{"B1 0"}
                                                            << QStringLiteral("거래에 문제가 발생했습니다");
        QTest::newRow("KIS: slots 0 and 2") << 10 << QList<qint64>{10000, 0, 20000} << QList<int>{} << 0
                                            << QStringList{"OK", "", "OK", "", ""} << QStringList{"H1 0", "H1 2"} << QString();
        // This network takes nothing back within the run. Slot 0 stays accepted, and slot 2 is not
        // asked for any more once slot 1 is refused.
        QTest::newRow("KIS: slot 1 refused, slot 0 stays") << 10 << QList<qint64>{10000, 5000, 20000} << QList<int>{A, D} << 9999
                                                           << QStringList{"OK", "ERR", "", "", ""} << QStringList{"H1 0", "H1 1"}
                                                           << QStringLiteral("7001 거래거절");
        QTest::newRow("KIS: the library fails at slot 0") << 10 << QList<qint64>{10000} << QList<int>{F} << 9999
                                                          << QStringList{"ERR", "", "", "", ""} << QStringList{"H1 0"}
                                                          << QStringLiteral("거래에 문제가 발생했습니다");
        // Negative shares turn the whole run into cancellations, sent as H2, one for each slot
        // that has a share.
        QTest::newRow("KIS: a return cancelled") << 10 << QList<qint64>{-10000, 0, -20000} << QList<int>{} << 0
                                                 << QStringList{"OK", "", "OK", "", ""} << QStringList{"H2 0", "H2 2"} << QString();
    }
    void perMerchant()
    {
        QFETCH(int, van);
        QFETCH(QList<qint64>, slotShares);
        QFETCH(QList<int>, answers);
        QFETCH(int, result);
        QFETCH(QStringList, outcomes);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        giSetVan = qint16(van);
        // Network 1 goes merchant by merchant only with the signature pad; without it, it sends
        // one request for the whole amount, as oneRequest shows.
        giSetSignPad = van == 1 ? 1 : 0;
        shares(slotShares);
        qint64 total = 0;
        for (qint64 s : slotShares) total += s;
        // The answers must be scripted before the run, one for each request in the order of
        // sending, undo requests included.
        for (int a : answers) host.scriptHost({Answer(a), {}, {}});
        // A return's receipts, the number typed below, stand at the host under each slot's terminal.
        if (van == 10)
            for (qsizetype k = 0; k < slotShares.size(); ++k)
                if (slotShares[k] < 0)
                    host.ledger << CardLibSimulator::LedgerEntry{QStringLiteral("55554444"), QStringLiteral("261210"), -slotShares[k], {},
                                                                 QStringLiteral("TID0000%1").arg(k)};
        {
            // The inner block ends the window's life before the records are compared.
            frmMultiMon f;
            f.show();
            f.txtiCard->setText(QStringLiteral("01012345678"));
            f.txtiGum->setText(QString::number(total));
            f.txtiNo->setText(QStringLiteral("55554444"));
            f.txtiDate->setText(QStringLiteral("261210"));
            // Drops the calls made while the window opened, so that only those of the run are
            // looked at.
            host.calls.clear();
            QCOMPARE(f.MoneyCmit(), result);
            for (int k = 0; k < 5; ++k) QCOMPARE(f.lblGabu[k]->text(), outcomes[k]);
            QStringList seen;
            // The first two characters are the form. The terminal id starts behind six characters
            // and is eight long, so its last one, the slot, is at index 13.
            for (const QByteArray &r : kiccRequests(host)) seen << QString::fromLatin1(r.left(2)) + u' ' + QString::fromLatin1(r.mid(13, 1));
            // Behind STX comes the kind, and the terminal id starts at index 76. The cancelled
            // approval follows 24 characters after the id: two blanks, eight digits of VAT, 00,
            // four blanks and eight zeros.
            for (const QByteArray &r : kisRequests(host)) {
                const qsizetype slot = QString::fromLatin1(r.mid(76, 8)).right(1).toInt();
                seen << QString::fromLatin1(r.mid(1, 2)) + u' ' + QString::number(slot);
                // A cancellation names what the cashier typed, whichever slot it is.
                if (r.mid(1, 2) == "H2") QCOMPARE(r.mid(76 + 8 + 24, 15), QByteArray("55554444 261210"));
            }
            QCOMPARE(seen, sent);
            if (!message.isEmpty()) QVERIFY2(g_messages.join(u'|').contains(message), qPrintable(g_messages.join(u'|')));
            // The receipt flag of the sale and the printed slip go together: both are there after
            // a complete run and neither after a failed one.
            QCOMPARE(gtPanChit.PctSss5, qint16(result == 0 ? 1 : 0));
            QCOMPARE(QFile::exists(slipPath()), result == 0);
            if (result == 0) {
                QCOMPARE(gtPanMoney.PmoHab, Currency(total));
                // One record stands for the whole amount and carries the number of the last slot
                // approved; the numbers of the others are in the slot rows and on the slip.
                QCOMPARE(gtPanMoney.PmoCmitNo.trimmed(), host.standingCash().last().approvalNo);
                // The slip has a block for each slot with its terminal id and approval number.
                QFile slip(slipPath());
                QVERIFY(slip.open(QIODevice::ReadOnly));
                // The printer file is CP949 and must be turned back into text before the Korean
                // words can be looked for.
                const QString printed = gsFromCp949(slip.readAll());
                for (const CardLibSimulator::CashEntry &e : host.standingCash())
                    QVERIFY2(printed.contains(e.terminalId) && printed.contains(e.approvalNo), qPrintable(printed));
                // Counting the label as well catches a block printed twice or for a slot without a
                // receipt, which the search above would let pass.
                QCOMPARE(printed.count(QStringLiteral("단말기번호")), int(host.standingCash().size()));
            }
        }
        // The window has closed: what settlement stores (on success) or the rows of their own cover the host.
        ledgerMatchesRecords(result == 0);
    }

    // F1 again after a half-way failure sends only what this window has not left standing.
    void againSkipsWhatStands_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("secondSent");
        const int A = int(Answer::Approve), D = int(Answer::Decline);
        // Slot 0's undo refused: it stands; the second run issues 1 and 2.
        QTest::newRow("KICC") << 1 << QList<int>{A, A, D, D, A, A, A, A} << QStringList{"B1 1", "B1 2"};
        // Slot 0 was approved and never taken back, so the second run begins with slot 1, the one
        // that was refused.
        QTest::newRow("KIS") << 10 << QList<int>{A, D, A, A} << QStringList{"H1 1", "H1 2"};
    }
    void againSkipsWhatStands()
    {
        QFETCH(int, van);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, secondSent);
        giSetVan = qint16(van);
        giSetSignPad = van == 1 ? 1 : 0;
        shares({10000, 5000, 20000});
        for (int a : answers) host.scriptHost({Answer(a), {}, {}});
        {
            frmMultiMon f;
            f.show();
            f.txtiCard->setText(QStringLiteral("01012345678"));
            f.txtiGum->setText(QStringLiteral("35000"));
            QVERIFY(f.MoneyCmit() != 0);
            // Without this the requests of the first run would be counted into the second.
            host.calls.clear();
            // The same window runs again. It has to be the same one, as it is the window that
            // knows which slots it left standing.
            QCOMPARE(f.MoneyCmit(), 0);
            QStringList seen;
            for (const QByteArray &r : kiccRequests(host)) seen << QString::fromLatin1(r.left(2)) + u' ' + QString::fromLatin1(r.mid(13, 1));
            for (const QByteArray &r : kisRequests(host)) seen << QString::fromLatin1(r.mid(1, 2)) + u' ' + QString::fromLatin1(r.mid(83, 1));
            QCOMPARE(seen, secondSent);
            for (int k = 0; k < 3; ++k) QCOMPARE(f.lblGabu[k]->text(), QStringLiteral("OK"));
        }
        // After the second run settlement keeps three slots. In the KICC row, slot 1's first
        // receipt and its cancellation must then be rows of their own, or the counts would differ.
        ledgerMatchesRecords(true);
        QCOMPARE(host.standingCash().size(), 3);
    }

    // Esc after a failed run: what still stands is cancelled at the host once more, and every receipt the host
    // accepted and the sale does not keep gets a cash-receipt row of its own, on no chit: those taken back with
    // their cancellations, and those the host would not take back; the sale's slot rows are as before the window.
    void escapeLeavesRowsOfTheirOwn_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<QList<qint64>>("slotShares");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<qint64>>("rows");
        const int A = int(Answer::Approve), D = int(Answer::Decline);
        // The third answer is for the cancellation sent at Esc. Both exchanges were accepted by
        // the host, so both are recorded, the second as a negative amount.
        QTest::newRow("KIS: slot 1 refused, slot 0 taken back at Esc")
            << 10 << QList<qint64>{10000, 5000} << QList<int>{A, D, A} << QList<qint64>{10000, -10000};
        // No third answer is scripted, so the simulator decides on the cancellation at Esc. It is
        // expected to refuse, and the issue alone stays on record.
        QTest::newRow("KIS: slot 1 refused, slot 0 refused again at Esc") << 10 << QList<qint64>{10000, 5000} << QList<int>{A, D} << QList<qint64>{10000};
        // Everything was taken back within the run already, and Esc has nothing more to cancel.
        // The rows follow the order of the exchanges: both issues, then both cancellations.
        QTest::newRow("KICC: slot 2 refused, 0 and 1 taken back")
            << 1 << QList<qint64>{10000, 5000, 20000} << QList<int>{A, A, D, A, A} << QList<qint64>{10000, 5000, -10000, -5000};
        // Slot 1 is taken back during the run and slot 0 only at Esc, which is why -5000 comes
        // before -10000.
        QTest::newRow("KICC: the undo of slot 0 refused, taken back at Esc")
            << 1 << QList<qint64>{10000, 5000, 20000} << QList<int>{A, A, D, D, A} << QList<qint64>{10000, 5000, -5000, -10000};
        // The sixth answer refuses slot 0 a second time. Its 10000 then has no negative row beside
        // it, which is what the host holds too.
        QTest::newRow("KICC: the undo of slot 0 refused, refused again at Esc")
            << 1 << QList<qint64>{10000, 5000, 20000} << QList<int>{A, A, D, D, A, D} << QList<qint64>{10000, 5000, -5000};
    }
    void escapeLeavesRowsOfTheirOwn()
    {
        QFETCH(int, van);
        QFETCH(QList<qint64>, slotShares);
        QFETCH(QList<int>, answers);
        QFETCH(QList<qint64>, rows);
        giSetVan = qint16(van);
        giSetSignPad = van == 1 ? 1 : 0;
        shares(slotShares);
        for (int a : answers) host.scriptHost({Answer(a), {}, {}});
        qint64 total = 0;
        for (qint64 v : slotShares) total += v;
        {
            frmMultiMon f;
            f.show();
            f.txtiCard->setText(QStringLiteral("01012345678"));
            f.txtiGum->setText(QString::number(total));
            QCOMPARE(f.MoneyCmit(), 9999);
            // The key goes to the card box, where the cashier would be typing, and must still
            // close the window.
            QTest::keyClick(f.txtiCard, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        }
        // init left the slot rows cleared, so equal to a default object means that the window has
        // put them back as they were.
        QCOMPARE(gtPanCard, PanCardRows());
        RsPtr rs;
        // Ordered by the row number, so the list shows the order in which the rows were written.
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PmoHab, PmoChtNo, PmoCmitNo From PanMoney") + sfx() + QStringLiteral(" Order By PmoNo")));
        QList<qint64> got;
        QStringList numbers;
        for (; !rs->eof(); rs->moveNext()) {
            QCOMPARE(gcVal(rs->field(1)), Currency(0));
            got << gcVal(rs->field(0)).wholeTrunc();
            numbers << gsVal(rs->field(2));
        }
        CloseRs(rs);
        QCOMPARE(got, rows);
        // Each row carries the approval number of its own exchange at the host.
        QStringList hostNumbers;
        for (const CardLibSimulator::CashEntry &e : host.cashLedger) hostNumbers << e.approvalNo;
        // Compared in order and not as a set: the rows must follow the sequence in which the host
        // accepted the exchanges.
        QCOMPARE(numbers, hostNumbers);
        // A cancellation has an approval number of its own; if it had been stored under the number
        // of the receipt it cancels, two rows would share one.
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
        ledgerMatchesRecords(false);
    }

    // KIS: the counter moves for every slot index reached, saved each time.
    void kisCounter()
    {
        giSetVan = 10;
        // Starting at 9998, slot 0 takes 9999, slot 1 starts again at 1, slot 2 takes 2, slot 3
        // takes 3 and slot 4 takes 4. Only slots 0 and 3 have a share, so the requests carry
        // 009999 and 000003 and the counter ends at 4.
        gcSetCdCount = Currency(9998);
        shares({10000, 0, 0, 3000});
        frmMultiMon f;
        f.show();
        f.txtiCard->setText(QStringLiteral("01012345678"));
        f.txtiGum->setText(QStringLiteral("13000"));
        host.calls.clear();
        QCOMPARE(f.MoneyCmit(), 0);
        const QList<QByteArray> sent = kisRequests(host);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].mid(6, 6), QByteArray("009999"));
        QCOMPARE(sent[1].mid(6, 6), QByteArray("000003"));
        QCOMPARE(gcSetCdCount, Currency(4));
        // The saved setting must agree with the global, otherwise the next start would use numbers
        // again that were already taken.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("4"));
    }

    // One request for the whole amount: the approval's number, date and amount in the cash-receipt record,
    // the ledger's one receipt, a slip without merchant blocks.
    void oneRequest_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("call");
        // Every network goes through the same three outcomes. The last column is the library call
        // that must appear; QTest stores a plain literal there as a QString.
        for (int ok : {int(Answer::Approve), int(Answer::Decline), int(Answer::LibraryFailure)}) {
            const char *w = ok == int(Answer::Approve) ? "approved" : ok == int(Answer::Decline) ? "refused" : "library fails";
            QTest::newRow(qPrintable(QStringLiteral("KICC library %1").arg(w))) << 1 << 0 << ok << "Main_Kicc";
            QTest::newRow(qPrintable(QStringLiteral("KFTC %1").arg(w))) << 2 << 0 << ok << "KFTC_POS_TRANS";
            QTest::newRow(qPrintable(QStringLiteral("Smartro pad %1").arg(w))) << 5 << 1 << ok << "SMT_S_ConnSndRcv";
            QTest::newRow(qPrintable(QStringLiteral("Smartro server %1").arg(w))) << 5 << 0 << ok << "ServerSendData";
            QTest::newRow(qPrintable(QStringLiteral("Star %1").arg(w))) << 7 << 0 << ok << "StarTran";
            QTest::newRow(qPrintable(QStringLiteral("KOCES %1").arg(w))) << 8 << 0 << ok << "CashBillRequestA";
        }
    }
    void oneRequest()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(int, answer);
        QFETCH(QString, call);
        const bool approve = answer == int(Answer::Approve);
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
        // The shares are set although these networks do not send by merchant: the request must
        // carry the whole 15000 and leave the slots alone.
        shares({10000, 5000});
        host.scriptHost({Answer(answer), {}, {}});
        frmMultiMon f;
        f.show();
        f.txtiCard->setText(QStringLiteral("01012345678"));
        f.txtiGum->setText(QStringLiteral("15000"));
        host.calls.clear();
        // Networks and library failures return different codes, so only zero or not zero is
        // compared.
        QCOMPARE(f.MoneyCmit() == 0, approve);
        QVERIFY2(host.callNames().join(u' ').contains(call), qPrintable(host.callNames().join(u' ')));
        QCOMPARE(gtPanChit.PctSss5, qint16(approve ? 1 : 0));
        QCOMPARE(host.ledger.size(), approve ? 1 : 0);
        // Request and reply in the card log, except on KOCES.
        RsPtr log;
        // The log is read in the order of its running number, so the request, kind 10, has to come
        // before the reply, kind 11.
        const int rows = glOpenRs(gAdoPos, log, SqlStatement(QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")));
        QStringList kinds;
        for (int i = 0; i < rows; ++i, log->moveNext()) kinds << gsVal(log->field(0));
        CloseRs(log);
        // What the log holds after a library failure is left open here, since there may be no
        // reply to write down.
        if (answer != int(Answer::LibraryFailure)) {
            const QStringList logged = van == 8 ? QStringList() : QStringList{QStringLiteral("10"), QStringLiteral("11")};
            QCOMPARE(kinds, logged);
        }
        QVERIFY(!g_messages.isEmpty() || approve);
        // The receipt of the whole amount lives in gtPanMoney alone. An amount in a slot row as
        // well would make settlement store it a second time.
        for (int k = 0; k < 5; ++k) QVERIFY(gtPanCard[k].PcdMoney.isZero());
        // A refusal must leave neither an approval number nor a slip; what follows holds only for
        // an approved receipt.
        if (!approve) {
            QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
            QVERIFY(!QFile::exists(slipPath()));
            return;
        }
        QCOMPARE(gtPanMoney.PmoHab, Currency(15000));
        QCOMPARE(gtPanMoney.PmoCmitNo, host.ledger[0].approvalNo);
        QVERIFY2(gtPanMoney.PmoCmitDate.contains(host.ledger[0].date), qPrintable(gtPanMoney.PmoCmitDate));
        QFile slip(slipPath());
        QVERIFY(slip.open(QIODevice::ReadOnly));
        const QString printed = gsFromCp949(slip.readAll());
        QVERIFY(printed.contains(QStringLiteral("[소비자용현금영수증]")));
        QVERIFY(!printed.contains(QStringLiteral("단말기번호")));
        // Of these networks only KICC prints the copy with this heading.
        QCOMPARE(printed.contains(QStringLiteral("밴사제출")), van == 1);
    }

    // The dispatcher's own answers before or instead of a judged reply.
    void dispatcherFailures()
    {
        shares({10000});
        // Each call opens a window of its own and clears messages and calls first, so the checks
        // after it see one run only. The window is already gone when they are made. Scripted host
        // answers are not touched and must be set before the call.
        auto run = [this](int van, int pad, const QString &gum) {
            giSetVan = qint16(van);
            giSetSignPad = qint16(pad);
            g_messages.clear();
            frmMultiMon f;
            f.show();
            f.txtiCard->setText(QStringLiteral("01012345678"));
            f.txtiGum->setText(gum);
            host.calls.clear();
            return f.MoneyCmit();
        };
        // The connection fails before anything is sent: the result is 999 and there is no
        // ServerSendData, but ServerClose is still called to end the attempt.
        host.script(QStringLiteral("ServerConnect"), -2);
        QCOMPARE(run(5, 0, QStringLiteral("10000")), 999);
        QCOMPARE(g_messages, QStringList{gsLinkFailureText(LinkStep::Secure, -2, QStringLiteral("스마트로 승인 서버"))});
        QVERIFY(host.callNames().contains(QStringLiteral("ServerClose")));
        QVERIFY(!host.callNames().contains(QStringLiteral("ServerSendData")));

        // KFTC code 5 is no failure: the reply is judged; approved without an approval number it is refused.
        const QChar FS(28);
        // Two separators inside the text and six behind it make eight, so whatever is added next
        // is the ninth field, where the approval number is read.
        const QString judged = QStringLiteral("x") + FS + QStringLiteral("000") + FS + QStringLiteral("ok") + QString(6, FS);
        host.reset();
        // The same reply is tried with and without a number. The verdict is 000 both times, so the
        // 9999 of the second run comes from the absent number alone.
        host.script(QStringLiteral("KFTC_POS_TRANS"), 5, gbToCp949(judged + QStringLiteral("12345678")));
        QCOMPARE(run(2, 0, QStringLiteral("10000")), 0);
        host.reset();
        host.script(QStringLiteral("KFTC_POS_TRANS"), 5, gbToCp949(judged));
        QCOMPARE(run(2, 0, QStringLiteral("10000")), 9999);
        QCOMPARE(g_messages, QStringList{gsCashReceiptWithoutNumberText()});
        host.reset();
        // Unlike code 5, this one ends the run before any reply is judged, and the cashier reads
        // the reason that belongs to the code.
        host.script(QStringLiteral("KFTC_POS_TRANS"), 2);
        QVERIFY(run(2, 0, QStringLiteral("10000")) != 0);
        QCOMPARE(g_messages, QStringList{QStringLiteral("전용선 연결안됨.")});

        // Star at 9999 starts again at 1 before the request.
        host.reset();
        // The wrap comes before sending, so the request already carries 0001. It stands at index
        // 16, behind 0200, 40 and the ten-character shop id.
        gcSetCdCount = Currency(9999);
        QCOMPARE(run(7, 0, QStringLiteral("10000")), 0);
        QCOMPARE(gcSetCdCount, Currency(1));
        QCOMPARE(host.calls.value(0).texts.value(0).mid(16, 4), QByteArray("0001"));

        // Smartro at 999999 starts again at 1 as well.
        host.reset();
        // The limit differs by network: here the counter has six digits and runs to 999999. The
        // new start is saved as well as kept in the global.
        gcSetCdCount = Currency(999999);
        QCOMPARE(run(5, 1, QStringLiteral("10000")), 0);
        QCOMPARE(gcSetCdCount, Currency(1));
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QStringLiteral("1"));

        // The KICC library is confirmed after its reply.
        host.reset();
        QCOMPARE(run(1, 0, QStringLiteral("10000")), 0);
        // Main_Confirm must be the very last call; made before the reply it would confirm an
        // exchange that was not finished.
        QCOMPARE(host.callNames().mid(host.callNames().indexOf(QStringLiteral("Main_Kicc"))).last(), QStringLiteral("Main_Confirm"));

        // KOCES: "K" up to 13 characters, "S" beyond; no card-log row.
        host.reset();
        giSetVan = 8;
        {
            frmMultiMon f;
            // Fourteen characters, one past the limit, so the ninth argument of the call has to be
            // "S".
            f.txtiCard->setText(QStringLiteral("01012345678902"));
            f.txtiGum->setText(QStringLiteral("10000"));
            QCOMPARE(f.MoneyCmit(), 0);
            QCOMPARE(host.calls.last().texts.value(8), QByteArray("S"));
        }
        // The runs of the other networks above have written to the log, so it is emptied first;
        // what is counted afterwards can come only from the cancellation that follows.
        exec(terminal, QStringLiteral("Delete From CardLog"));
        // The minus of the amount box alone turns the request into H2. The number has 11
        // characters here and so goes out as "K".
        QCOMPARE(run(8, 0, QStringLiteral("-10000")), 0);
        QCOMPARE(host.calls.last().texts.value(0), QByteArray("H2"));
        QCOMPARE(host.calls.last().texts.value(8), QByteArray("K"));
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From CardLog"))), 0);
        CloseRs(rs);

        // KICC cancellations are refused with no exchange, pad or library.
        for (int pad : {0, 1}) {
            // The refusal comes from the window itself, with one message to the cashier. Neither
            // the library nor the pad is called, so the host has nothing that would need a record.
            QCOMPARE(run(1, pad, QStringLiteral("-10000")), 9999);
            QVERIFY(!host.callNames().contains(QStringLiteral("Main_Kicc")) && !host.callNames().contains(QStringLiteral("KiccDSCX.49()")));
            QCOMPARE(g_messages.size(), 1);
        }
    }
};

// Real windows are shown and sent key presses, so the full widget application is needed here, and
// the moc output follows for the Q_OBJECT class declared above.
QTEST_MAIN(TstMultiMonRuns)
#include "tst_multi_mon_runs_db.moc"
