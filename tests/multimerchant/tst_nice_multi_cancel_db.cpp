// NICE cancellation of a multi-merchant card sale: the requests byte by byte, and the exchange against the
// simulated host, whose ledger shows what stands cancelled or approved after every way a run can end.
#include <QtTest>

#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "multimerchant/cancel/nice_multi_cancel.h"
#include "platform/card_libs.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "settlement/settlement_state.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

using A = CardLibSimulator::Answer;
// With 28 characters the track is shorter than the 37-byte card field, so the requests fill it
// with nine blanks. The part before the equals sign is the plain card number, which must not turn
// up in the log.
const QString kTrack = QStringLiteral("9410123412341234=26121010000");
const QByteArray kIdent = "1234567      ";
// The empty slots 1 and 3 lie between the used ones, so a run that counted slots instead of
// addressing them would show it in its labels and terminal IDs.
const qint64 kAmounts[5] = {1000, 0, 2000, 0, 3000};

QByteArray sp(int n) { return QByteArray(n, ' '); }

PanCardSlot slotOf(const QString &danNo, const QString &halbu, qint64 amount, const QString &cmitNo, const QString &cmitDate)
{
    return vktest::cardSlot(danNo, halbu, amount, cmitNo, cmitDate, QStringLiteral("941012******1234"));
}

// A reply with its code at 56 and the given fields at their byte positions.
QByteArray niceReply(const QByteArray &code, const QList<std::pair<int, QByteArray>> &fields = {})
{
    QByteArray r(375, ' ');
    // Offset 55 is byte 56 counted from 1. The extra fields use the same counting from 1 and must
    // end within the 375 bytes to keep the width.
    r.replace(55, 4, code);
    for (const auto &[at, text] : fields) r.replace(at - 1, text.size(), text);
    return r;
}

} // namespace


// The tests let NiceMultiCancelSign work on a sale whose approvals were put into the simulated
// host's ledger. Afterwards they compare three views of the outcome: the ledger, what the window
// holds and shows, and the requests and log rows left behind.
class TstNiceMultiCancel : public QObject {
    Q_OBJECT
    CardLibSimulator host;
    DbConn db;
    // Filled by the hook that initTestCase sets and emptied by init before every data row, so a
    // test sees the boxes of its own run in the order they appeared.
    QList<vktest::MsgBoxRecord> boxes;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));

    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto &b : boxes) t << b.title + u':' + b.text;
        return t;
    }
    // Each request sent: kind (C cancel, R re-approval, V reversal), slot, counter.
    QStringList sent() const
    {
        QStringList out;
        for (const auto &c : host.calls) {
            if (c.name != QStringLiteral("Pos_Send")) continue;
            const QByteArray r = c.texts.value(1);
            // The seven-byte head, ten bytes of terminal ID and ten of counter put the message
            // kind at offset 27. Its four digits alone would not do, since a cancellation and a
            // reversal share 0420; the two digits behind them, 30 or 10, tell them apart.
            const QByteArray kind = r.mid(27, 6);
            const QChar k = kind == "042030" ? u'C' : kind == "020010" ? u'R' : kind == "042010" ? u'V' : u'?';
            // The ID is right-aligned in a cancellation and left-aligned in a re-approval, so it
            // is trimmed before its last character is taken as the slot. TID02 with counter 2
            // comes out as "C2/2".
            const QString id = QString::fromLatin1(r.mid(7, 10)).trimmed();
            out << QStringLiteral("%1%2/%3").arg(k).arg(id.right(1)).arg(r.mid(17, 10).toLongLong());
        }
        return out;
    }
    // The order is that of the ledger. An approval made during the run is added at the end, which
    // is why a slot approved again appears last in the expected lists.
    QStringList openTerminals() const
    {
        QStringList t;
        for (const auto &e : host.openApprovals()) t << e.terminalId;
        return t;
    }
    // The sale's approvals at the host and its card rows loaded negated, as the commit leaves them.
    void loadSale(const QList<qint64> &amounts)
    {
        ClearPanCard();
        for (int k = 0; k < 5; ++k) {
            if (amounts[k] == 0) continue;
            const QString no = QStringLiteral("2000000%1").arg(k);
            const QString id = QStringLiteral("TID0%1").arg(k);
            // The approvals are written straight into the ledger instead of being requested, so
            // they leave no Pos_Send among the calls and use up no scripted answer.
            host.ledger.append({no, today, amounts[k], QStringLiteral("941012******1234"), id, 0, false, QString()});
            gtPanCard[k] = slotOf(id, QStringLiteral("00"), -amounts[k], no, today);
            gtPanCard[k].PcdSeqNo = qint16(k);
        }
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        giSetPosNo = 3;
        vktest::addMerchantTerminals(db, 3, QStringLiteral("TID0"));
        // Records each box and answers it with OK, so no run stops to wait for a click. The boxes
        // that also offer Cancel get the same answer.
        setMsgBoxHook([this](const QString &p, int b, const QString &t) {
            boxes.append({p, b, t});
            return vbOK;
        });
    }
    void cleanupTestCase() { vktest::closeCardTestDb(); }
    // Runs before every data row and not just once per test function, so the ledger, the scripts,
    // the log and the stored counter start afresh each time.
    void init()
    {
        host.reset();
        host.install();
        host.brokenReturn = -3;
        boxes.clear();
        giSetVan = 9;
        giSetSignPad = 1;
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("9100");
        // The stored counter is read before each cancellation; the one in memory is stale.
        gcSetCdCount = Currency(5);
        // The first request of each run must carry 1, which follows from the stored 999999 by
        // wrapping. Had the 5 in memory been used, it would carry 6.
        QVERIFY(SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("999999")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("0")));
        QVERIFY(SavePosSetting(QStringLiteral("NiceMultiIdent"), QString()));
        // Emptied so that the log kinds a row expects are the complete log of its run.
        QVERIFY(db->execute(SqlStatement(QStringLiteral("Delete From CardLog"))));
    }

    void requestsByteForByte_data()
    {
        QTest::addColumn<NiceMultiKind>("kind");
        QTest::addColumn<QString>("signData");
        QTest::addColumn<qint64>("counter");
        QTest::addColumn<QString>("danNo");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("halbu");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("cmitNo");
        QTest::addColumn<QByteArray>("expected");
        // The first four characters give the length of what follows them, 1234. In the request,
        // the signed length is 34 plus that number, 1268, where 34 is the size of the closing
        // part; the number in the head is 295 plus it, 1529.
        const QString sign = QStringLiteral("1234") + QString(1234, u'S');
        // The amount drops its sign and is zero-filled to nine digits. The ID is pushed to the
        // right of its ten bytes, and the approval number and date are filled in. The closing part
        // takes the card text up to the equals sign and fills it with blanks to 19.
        QTest::newRow("cancellation signed, counter 57")
            << NiceMultiKind::Cancel << sign << qint64(57) << "TID2" << "9410123412341234=2612" << "3" << qint64(-15000) << "12345678"
            << QByteArray("1529SIG") + "      TID2" + "0000000057" + "0420" + "30" + "H1" + sp(10) + "      TID2" + "A" + "37"
                   + "9410123412341234=2612" + sp(16) + "03" + "000000000" + "000000000" + "000015000" + "12345678" + "261214"
                   + sp(12) + "0000000000" + kIdent + sp(67) + "Y" + "1268" + "1" + "      TID2" + "0057" + "9410123412341234   ";
        // Four digits of the counter in every request, so the unsigned re-approval is 279 bytes too.
        QTest::newRow("re-approval unsigned, counter 57")
            << NiceMultiKind::Reapprove << QString() << qint64(57) << "TID2" << "9410123412341234=2612" << "3" << qint64(-15000) << "12345678"
            << QByteArray("0257TAX") + "TID2      " + "0000000057" + "0200" + "10" + "H1" + sp(10) + "TID2      " + "A" + "37"
                   + "9410123412341234=2612" + sp(16) + "03" + "000000000" + "000000000" + "000015000" + sp(8) + sp(6) + sp(12)
                   + "0000000000" + kIdent + sp(67) + "N" + "0034" + "1" + "TID2      " + "0057" + "9410123412341234   ";
        // Only the last four digits of the counter go out, so 123456 is sent as 0000003456 and,
        // near the end, as 3456. Like the re-approval, a reversal leaves the approval number and
        // date blank. Without an equals sign the closing card field simply takes the first 19 of
        // the 20 characters.
        QTest::newRow("reversal signed, counter 123456, ten-character id, no track")
            << NiceMultiKind::Reversal << sign << qint64(123456) << "1234567890" << "94101234123412345678" << "00" << qint64(-50000) << "12345678"
            << QByteArray("1529SIG") + "1234567890" + "0000003456" + "0420" + "10" + "H1" + sp(10) + "1234567890" + "A" + "37"
                   + "94101234123412345678" + sp(17) + "00" + "000000000" + "000000000" + "000050000" + sp(8) + sp(6) + sp(12)
                   + "0000000000" + kIdent + sp(67) + "Y" + "1268" + "1" + "1234567890" + "3456" + "9410123412341234567";
        // Of a long approval number the last eight characters are sent, ABCD87654321 giving
        // 87654321. The KIS request keeps the first eight instead, so the two cannot share one
        // cutting rule.
        QTest::newRow("cancellation unsigned, counter 1, twelve-character approval")
            << NiceMultiKind::Cancel << QString() << qint64(1) << "T004" << "9410123412341234" << "12" << qint64(-7) << "ABCD87654321"
            << QByteArray("0257TAX") + "      T004" + "0000000001" + "0420" + "30" + "H1" + sp(10) + "      T004" + "A" + "37"
                   + "9410123412341234" + sp(21) + "12" + "000000000" + "000000000" + "000000007" + "87654321" + "261214" + sp(12)
                   + "0000000000" + kIdent + sp(67) + "N" + "0034" + "1" + "      T004" + "0001" + "9410123412341234   ";
    }
    void requestsByteForByte()
    {
        QFETCH(NiceMultiKind, kind);
        QFETCH(QString, signData);
        QFETCH(qint64, counter);
        QFETCH(QString, danNo);
        QFETCH(QString, card);
        QFETCH(QString, halbu);
        QFETCH(qint64, amount);
        QFETCH(QString, cmitNo);
        QFETCH(QByteArray, expected);
        const QByteArray r = MakeNiceMultiRequest(kind, slotOf(danNo, halbu, amount, cmitNo, QStringLiteral("261214")), card, counter,
                                                  signData, QString::fromLatin1(kIdent));
        // Checks the expected text itself first: a wrong count of blanks in a row is then reported
        // as a size and not as a puzzling difference further on.
        QCOMPARE(expected.size(), 279);
        QCOMPARE(r, expected);
    }
    void identificationFromTheSettings()
    {
        const PanCardSlot s = slotOf(QStringLiteral("TID2"), QStringLiteral("3"), -1000, QStringLiteral("123456"), QStringLiteral("261214"));
        QCOMPARE(gsNiceMultiIdent(), QString::fromLatin1(kIdent));
        QVERIFY(SavePosSetting(QStringLiteral("NiceMultiIdent"), QStringLiteral("7654321")));
        const QByteArray r = MakeNiceMultiRequest(NiceMultiKind::Cancel, s, kTrack, 57, QString(), gsNiceMultiIdent());
        // The seven digits are filled with blanks to the 13 bytes of the field at offset 160, so a
        // shorter setting does not shift what follows.
        QCOMPARE(r.mid(160, 13), QByteArray("7654321      "));
        // A six-character approval number stands behind two blanks.
        QCOMPARE(r.mid(124, 8), QByteArray("  123456"));
    }

    // Slots 0, 2 and 4 carry amounts; the host answers each cancellation and re-approval in turn.
    void runEndsWithEveryCancellationAccountedFor_data()
    {
        QTest::addColumn<QList<A>>("answers");
        QTest::addColumn<qint32>("broken");
        QTest::addColumn<qint32>("result");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("open");
        // Kinds 2 and 3 are the request and reply of a cancellation, and also of a reversal; 0 and
        // 1 are those of a re-approval. A request without a usable reply leaves its own row alone,
        // so a 2 or 0 with no partner marks a failed exchange.
        QTest::addColumn<QList<qint16>>("log");
        QTest::addColumn<QString>("refusal");
        const QString failed = QStringLiteral("승인실패:거래에 문제가 발생했습니다");
        // One answer is scripted for three requests; the simulated host goes on approving once its
        // script is used up.
        QTest::newRow("all cancelled") << QList<A>{A::Approve} << -3 << 0 << QStringList{"C0/1", "C2/2", "C4/3"}
                                       << QStringList{"OK", "", "OK", "", "OK"} << QStringList{} << QStringList{}
                                       << QList<qint16>{2, 3, 2, 3, 2, 3} << QString();
        // The refusal at slot 2 stops the run, so slot 4 is not sent. Slot 0, cancelled before it,
        // is approved again under a new number, and with that the whole sale stands at the host
        // once more.
        QTest::newRow("slot 2 refused, slot 0 approved again")
            << QList<A>{A::Approve, A::Decline, A::Approve} << -3 << 9999 << QStringList{"C0/1", "C2/2", "R0/3"}
            << QStringList{"재승인", "", "Err", "", ""} << QStringList{} << QStringList{"TID02", "TID04", "TID00"}
            << QList<qint16>{2, 3, 2, 3, 0, 1} << QStringLiteral("거래거절");
        // Nothing had been cancelled before the refusal, so there is nothing to approve again, and
        // the second scripted answer goes unused.
        QTest::newRow("first slot refused") << QList<A>{A::Decline, A::Approve} << -3 << 9999 << QStringList{"C0/1"}
                                            << QStringList{"Err", "", "", "", ""} << QStringList{}
                                            << QStringList{"TID00", "TID02", "TID04"} << QList<qint16>{2, 3} << QStringLiteral("거래거절");
        // The slot whose request never went out is not approved a second time.
        QTest::newRow("slot 2 not sent, slot 4 refused")
            << QList<A>{A::Approve, A::LibraryFailure, A::Decline, A::Approve} << -3 << 9999
            << QStringList{"C0/1", "C2/2", "C4/3", "R0/4"} << QStringList{"재승인", "", "", "", "Err"} << QStringList{failed}
            << QStringList{"TID02", "TID04", "TID00"} << QList<qint16>{2, 3, 2, 2, 3, 0, 1} << QStringLiteral("거래거절");
        // A request that fails to go out does not stop the run the way a refusal does; the row
        // above goes on to slot 4 after such a failure. Without any refusal the result is 999
        // instead of 9999, and the cancellations already made are kept, not taken back.
        QTest::newRow("slot 4 not sent") << QList<A>{A::Approve, A::Approve, A::LibraryFailure} << -3 << 999
                                         << QStringList{"C0/1", "C2/2", "C4/3"} << QStringList{"OK", "", "OK", "", ""}
                                         << QStringList{failed} << QStringList{"TID04"} << QList<qint16>{2, 3, 2, 3, 2} << QString();
        // Slot 0 stays cancelled at the host, so its label must remain OK and the window must keep
        // holding it. The box sends the cashier to the card company.
        QTest::newRow("re-approval refused: the cancellation stands")
            << QList<A>{A::Approve, A::Decline, A::Decline, A::Approve} << -3 << 9999 << QStringList{"C0/1", "C2/2", "R0/3"}
            << QStringList{"OK", "", "Err", "", ""} << QStringList{QStringLiteral("복수가맹점 카드취소:거래에 문제가 발생했습니다.카드사에 문의하세요!!")}
            << QStringList{"TID02", "TID04"} << QList<qint16>{2, 3, 2, 3, 0, 1} << QStringLiteral("거래거절");
        // With -6 the run takes it that no approval can have come about, so it sends no reversal.
        // The two rows below return -2, where the outcome is open and a reversal follows.
        QTest::newRow("re-approval failed with -6: no reversal")
            << QList<A>{A::Approve, A::Decline, A::LibraryFailure, A::Approve} << -6 << 9999
            << QStringList{"C0/1", "C2/2", "R0/3"} << QStringList{"OK", "", "Err", "", ""} << QStringList{failed}
            << QStringList{"TID02", "TID04"} << QList<qint16>{2, 3, 2, 3, 0} << QStringLiteral("거래거절");
        // The host approved and its reply was lost, so the approval would stand without the
        // register knowing of it. The reversal repeats the counter of the re-approval, 3 in both
        // R0/3 and V0/3, and afterwards slot 0 is cancelled again.
        QTest::newRow("re-approval broken after the host approved: reversed")
            << QList<A>{A::Approve, A::Decline, A::ReplyLost, A::Approve} << -2 << 9999
            << QStringList{"C0/1", "C2/2", "R0/3", "V0/3"} << QStringList{"OK", "", "Err", "", ""}
            << QStringList{QStringLiteral("승인실패: 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."),
                           QStringLiteral("망상취소:망상취소가 정상처리되었습니다."), QStringLiteral("카드 재승인요청:승인을 다시 하세요")}
            << QStringList{"TID02", "TID04"} << QList<qint16>{2, 3, 2, 3, 0, 2, 3} << QStringLiteral("거래거절");
        // The same return value, but here the request did not reach the host. The register cannot
        // tell the two cases apart and reverses either way; the host's answer that there was no
        // such sale is shown and the run ends alike.
        QTest::newRow("re-approval broken before the host: nothing to reverse")
            << QList<A>{A::Approve, A::Decline, A::LibraryFailure, A::Approve} << -2 << 9999
            << QStringList{"C0/1", "C2/2", "R0/3", "V0/3"} << QStringList{"OK", "", "Err", "", ""}
            << QStringList{QStringLiteral("승인실패: 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."),
                           QStringLiteral("망상취소:원거래가 없었습니다."), QStringLiteral("카드 재승인요청:승인을 다시 하세요")}
            << QStringList{"TID02", "TID04"} << QList<qint16>{2, 3, 2, 3, 0, 2, 3} << QStringLiteral("거래거절");
        // A reply that stops before its code is no cancellation, whatever an earlier reply said.
        QTest::newRow("short reply after an accepted slot")
            << QList<A>{A::Approve, A::Short, A::Approve} << -3 << 9999 << QStringList{"C0/1", "C2/2", "R0/3"}
            << QStringList{"재승인", "", "Err", "", ""} << QStringList{} << QStringList{"TID02", "TID04", "TID00"}
            << QList<qint16>{2, 3, 2, 3, 0, 1} << QString();
    }
    void runEndsWithEveryCancellationAccountedFor()
    {
        QFETCH(QList<A>, answers);
        QFETCH(qint32, broken);
        QFETCH(qint32, result);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, open);
        QFETCH(QList<qint16>, log);
        QFETCH(QString, refusal);
        frmCardMultiCancel w;
        w.txtCard->setText(kTrack);
        loadSale(QList<qint64>(std::begin(kAmounts), std::end(kAmounts)));
        for (A a : answers) host.scriptHost({a, QStringLiteral("7001"), QStringLiteral("거래거절")});
        // Overrides the -3 from init: this is the value the library returns when a scripted answer
        // breaks the exchange.
        host.brokenReturn = broken;

        QCOMPARE(NiceMultiCancelSign(w), result);
        QCOMPARE(sent(), requests);
        QStringList shown;
        for (QLabel *l : w.lblGabu) shown << l->text();
        QCOMPARE(shown, labels);
        QCOMPARE(boxTexts(), messages);
        QCOMPARE(openTerminals(), open);
        QCOMPARE(vktest::cardLogKinds(), log);
        for (const auto &row : vktest::cardLogRows()) QVERIFY2(!row.data.contains(QStringLiteral("9410123412341234")), qPrintable(row.data));
        // The stored counter must end on the number last sent, or the next cancellation would
        // reuse it. In the rows with a reversal that is still 3, since the reversal took no number
        // of its own.
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QString::number(sent().isEmpty() ? 0 : sent().last().section(u'/', 1).toInt()));
        QCOMPARE(gtPanList.PclSss2, qint16(1));
        // Every slot the host holds cancelled, and not approved again, is held by the window with its
        // cancellation; no other slot is.
        for (int k = 0; k < 5; ++k) {
            bool cancelled = false, again = false;
            for (const auto &e : host.ledger) {
                if (e.terminalId != QStringLiteral("TID0%1").arg(k)) continue;
                // Approvals loaded by loadSale have numbers beginning with 2000000, and others for
                // the same terminal came about during the run. This tells the sale's own approval
                // from a re-approval; one that was reversed does not count as standing.
                if (e.approvalNo.startsWith(QStringLiteral("2000000"))) cancelled = e.cancelled;
                else again = again || !e.cancelled;
            }
            cancelled = cancelled && !again;
            QCOMPARE(w.heldDone[k], cancelled);
            // A slot approved again shows the approval that stands in its row.
            if (again) {
                QString standing;
                for (const auto &e : host.openApprovals())
                    if (e.terminalId == QStringLiteral("TID0%1").arg(k)) standing = e.approvalNo;
                QCOMPARE(w.lblGabu[k]->text(), QStringLiteral("재승인"));
                QCOMPARE(w.lblCmitNo[k]->text(), standing);
            }
            if (!cancelled) continue;
            // The held rows must outlast the failure: with 9999 the global card rows are emptied,
            // as checked below, and these copies are then what still names the cancelled approvals
            // and their amounts.
            QCOMPARE(w.heldRows[k].PcdCmitNo, QStringLiteral("2000000%1").arg(k));
            QCOMPARE(w.heldRows[k].PcdDanNo, QStringLiteral("TID0%1").arg(k));
            QCOMPARE(w.heldRows[k].PcdCardGum, Currency(-kAmounts[k]));
        }
        if (result == 0) {
            QCOMPARE(gtPanCard[2].PcdCmitNo, QStringLiteral("20000002"));
            QCOMPARE(gtPanCard[2].PcdCDComNo, QStringLiteral("26"));
            QCOMPARE(gtPanCard[2].PcdPosNo, giSetPosNo);
        } else if (result == 9999) {
            for (int k = 0; k < 5; ++k) QVERIFY(gtPanCard[k].PcdCardGum.isZero());
        }
        // A refusal puts the network's four lines in the window, in their widths.
        if (labels.contains(QStringLiteral("Err"))) {
            const QStringList lines = w.lblMsg->text().split(QStringLiteral("\r\n"));
            QCOMPARE(lines.size(), 4);
            // The lines keep the blanks of their fields, hence the trimming for the comparison. A
            // reply too short to hold a message still gives four lines, all blank, which is why
            // that row expects an empty text.
            QCOMPARE(lines[0].trimmed(), refusal);
            QCOMPARE(lines[1], QString(24, u' '));
        } else {
            QVERIFY(w.lblMsg->text().isEmpty());
        }
    }

    // What the network says of a reversal, with and without signature (OK and Cancel then).
    void reversalOutcomeTold_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("signature");
        // An empty text stands for no box at all: for 9999 the run says nothing of the reversal
        // and goes straight on to asking for a new approval.
        QTest::addColumn<QString>("told");
        QTest::newRow("0000") << QByteArray("0000") << true << QStringLiteral("망상취소가 정상처리되었습니다.");
        QTest::newRow("6000") << QByteArray("6000") << true << QStringLiteral("망상취소가 정상처리되었습니다.");
        QTest::newRow("6003 unsigned") << QByteArray("6003") << false << QStringLiteral("망상취소가 정상처리되었습니다.");
        QTest::newRow("6666 unsigned") << QByteArray("6666") << false << QStringLiteral("원거래가 없었습니다.");
        QTest::newRow("9999") << QByteArray("9999") << true << QString();
    }
    void reversalOutcomeTold()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, signature);
        QFETCH(QString, told);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignNotUse"), signature ? QStringLiteral("0") : QStringLiteral("1")));
        frmCardMultiCancel w;
        w.txtCard->setText(kTrack);
        loadSale({1000, 2000, 0, 0, 0});
        // The four scripts are used in order: slot 0 is cancelled, slot 1 is refused, the
        // re-approval of slot 0 breaks with -2, and the reversal gets the code under test. A
        // change in the order of requests would hand the code to the wrong one.
        host.script(QStringLiteral("Pos_Send"), 0, niceReply("0000", {{239, "C0001"}}));
        host.script(QStringLiteral("Pos_Send"), 0, niceReply("7001", {{264, "REFUSED"}}));
        host.script(QStringLiteral("Pos_Send"), -2);
        host.script(QStringLiteral("Pos_Send"), 0, niceReply(code));
        QCOMPARE(NiceMultiCancelSign(w), 9999);
        QStringList expected{QStringLiteral("승인실패: 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다.")};
        if (!told.isEmpty()) expected << QStringLiteral("망상취소:") + told;
        expected << QStringLiteral("카드 재승인요청:승인을 다시 하세요");
        QCOMPARE(boxTexts(), expected);
        // The second box is the one that tells the outcome. Its buttons are the visible difference
        // between the signed and unsigned form; the first box is the same in both.
        if (!told.isEmpty()) QCOMPARE(boxes[1].buttons, signature ? vbOKOnly : vbOKCancel);
        QCOMPARE(boxes.first().buttons, vbInformation);
        QCOMPARE(sent().size(), 4);
        // The label shows the number as cut from the reply, twelve wide with its blanks, so the
        // comparison includes them.
        QCOMPARE(w.lblCmitNo[0]->text(), QStringLiteral("C0001       "));
        QCOMPARE(w.lblMsg->text().left(7), QStringLiteral("REFUSED"));
        // Whatever the reversal's answer, slot 0 counts as cancelled, even with the code 9999 that
        // reports no success.
        QVERIFY(w.heldDone[0]);
    }

    // The signature goes with every request when one was taken; otherwise the form without it runs.
    void signatureOrNone_data()
    {
        QTest::addColumn<QString>("signNotUse");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("signBytes");
        QTest::addColumn<QByteArray>("lengths");
        QTest::addColumn<qint16>("sss2");
        QTest::addColumn<bool>("padAsked");
        // The eight bytes of SIGNDATA give 295 + 8 = 303 in the head and 34 + 8 = 42 behind the Y.
        // Without a signature the head is the fixed 0257TAX, the length is the bare 34, and a
        // single NUL byte stands in the place of the signature.
        QTest::newRow("signed") << "0" << int(CardLibSimulator::Pad::Signs) << QByteArray("0303SIG") << QByteArray("SIGNDATA")
                                << QByteArray("Y0042") << qint16(1) << true;
        QTest::newRow("no signature in the settings") << "1" << int(CardLibSimulator::Pad::Signs) << QByteArray("0257TAX")
                                                      << QByteArray(1, '\0') << QByteArray("N0034") << qint16(0) << false;
        // A failing pad does not stop a NICE cancellation: the run goes on in the unsigned form
        // and returns 0. The KIS exchange ends with -1 in the same situation.
        QTest::newRow("pad gave none") << "0" << int(CardLibSimulator::Pad::Fails) << QByteArray("0257TAX") << QByteArray(1, '\0')
                                       << QByteArray("N0034") << qint16(0) << true;
    }
    void signatureOrNone()
    {
        QFETCH(QString, signNotUse);
        QFETCH(int, pad);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, signBytes);
        QFETCH(QByteArray, lengths);
        QFETCH(qint16, sss2);
        QFETCH(bool, padAsked);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignNotUse"), signNotUse));
        host.pad = CardLibSimulator::Pad(pad);
        frmCardMultiCancel w;
        w.txtCard->setText(kTrack);
        loadSale({1000, 0, 2000, 0, 0});
        // Neither of the two results a run can leave, so the comparison with 0 or 1 shows that the
        // run set the field itself.
        gtPanList.PclSss2 = 7;
        QCOMPARE(NiceMultiCancelSign(w), 0);
        QCOMPARE(gtPanList.PclSss2, sss2);
        QCOMPARE(host.callNames().contains(QStringLiteral("SignPos.5")), padAsked);
        int n = 0;
        for (const auto &c : host.calls) {
            if (c.name != QStringLiteral("Pos_Send")) continue;
            ++n;
            QCOMPARE(c.texts.value(1).left(7), head);
            QCOMPARE(c.texts.value(1).mid(240, 5), lengths);
            QCOMPARE(c.texts.value(2), signBytes);
            // The same card text for every slot, each slot with its own terminal and approval.
            QCOMPARE(c.texts.value(1).mid(58, 37), kTrack.toLatin1() + sp(9));
            // Slots 0 and 2 carry amounts, so the first request must name approval 20000000 and
            // the second 20000002; 2 * (n - 1) gives the slot from the count of requests.
            QCOMPARE(c.texts.value(1).mid(124, 8), QStringLiteral("2000000%1").arg(2 * (n - 1)).toLatin1());
        }
        QCOMPARE(n, 2);
        QCOMPARE(host.openApprovals().size(), 0);
    }
};

// Brings its own main; the included moc output belongs to the class declared above.
QTEST_MAIN(TstNiceMultiCancel)
#include "tst_nice_multi_cancel_db.moc"
