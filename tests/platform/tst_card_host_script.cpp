// The simulated card host read from a script file: each line answers one coming request, in order, is taken
// out of the file and lands in the record with what the host did; the ledger holds only what the host gave.
#include <QtTest>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "cards/van_messages.h"
#include "foundation/text_bytes.h"
#include "platform/card_host_script.h"
#include "platform/card_libs.h"

namespace {

using A = CardLibSimulator::Answer;
const char FS = 28;
const QString kEven = QStringLiteral("9410123412341234");
const QString kOdd = QStringLiteral("9410123412341235");

// A KICC library request for 15,000 won: an approval, or the cancellation of approval `no` of `date`.
QByteArray kiccRequest(const QString &card, const QString &no = QString(), const QString &date = QString())
{
    VanScreenValues v;
    v.txtiCard = card;
    v.txtiHalbu = QStringLiteral("00");
    v.txtiGum = QStringLiteral("15,000");
    v.txtiNo = no;
    v.txtiDate = date;
    VanSettings s;
    s.van = 1;
    s.danId = QStringLiteral("SIM00001");
    return fsMakeVanSendData(no.isEmpty() ? 0 : 1, v, s, QDateTime::currentDateTime());
}

struct Reply {
    qint32 result = 0;
    QByteArray raw;
    QString code, no, date, message;
};
Reply send(CardLibSimulator &host, const QByteArray &request)
{
    Reply r;
    r.raw = QByteArray(1042, '\0');
    r.result = host.Main_Kicc(request, r.raw, "127.0.0.1", "9999", "AA+", "KICC");
    const QList<QByteArray> f = r.raw.split(FS);
    r.code = QString::fromLatin1(f.value(2)).trimmed();
    r.date = QString::fromLatin1(f.value(5).left(6));
    r.no = QString::fromLatin1(f.value(7)).trimmed();
    r.message = gsFromCp949(f.value(13));
    return r;
}

// The KICC sign pad's 324-byte text of one merchant slot: "D1" approval or "D2" cancellation of `no`.
QByteArray padRequest(const QByteArray &kind, const QByteArray &terminal, const QString &card, qint64 amount,
                      const QString &no = QString(), const QString &date = QString())
{
    QByteArray r(324, ' ');
    r.replace(0, 2, kind);
    r.replace(6, 8, terminal.leftJustified(8, ' '));
    r.replace(18, 37, card.toLatin1().leftJustified(37, ' '));
    r.replace(59, 2, "00");
    r.replace(61, 9, QByteArray::number(amount).leftJustified(9, ' '));
    r.replace(90, 12, no.toLatin1().leftJustified(12, ' '));
    r.replace(102, 6, date.toLatin1().leftJustified(6, ' '));
    return r;
}

// The reply code and approval number of a pad exchange.
std::pair<QString, QString> padSend(CardLibSimulator &host, const QByteArray &request)
{
    host.setProperty(43, request);
    host.call(49);
    const QByteArray reply = host.property(44).toByteArray();
    return {QString::fromLatin1(reply.mid(8, 4)).trimmed(), QString::fromLatin1(reply.mid(44, 12)).trimmed()};
}

// The KICC sign pad's cheque inquiry of a cheque number.
QByteArray chequeRequest(const QByteArray &chequeNo)
{
    QByteArray r(324, ' ');
    r.replace(0, 2, "C1");
    r.replace(18, chequeNo.size(), chequeNo);
    return r;
}

// The KICC sign pad's cash receipt of one merchant slot for the customer's phone number: "B1" issue, or "B2"
// taking back the terminal's standing receipt of that amount (no approval number).
QByteArray cashPadRequest(const QByteArray &kind, const QByteArray &terminal, qint64 amount)
{
    QByteArray r(324, ' ');
    r.replace(0, 2, kind);
    r.replace(6, 8, terminal.leftJustified(8, ' '));
    r.replace(18, 11, "01012345678");
    r.replace(61, 9, QByteArray::number(amount).leftJustified(9, ' '));
    r.replace(70, 2, "00");
    return r;
}

// A NICE library request without a signature.
QByteArray niceRequest(const QString &card, const QByteArray &amount = "15000")
{
    return "0257TAX" + QByteArray("  TERM0001") + "0000002345" + "0200" + "10" + "H1" + QByteArray(10, ' ') + "  TERM0001"
         + "A37" + card.toLatin1().leftJustified(37, ' ') + "00" + "000000000" + "000000000" + amount.rightJustified(9, '0')
         + QByteArray(26, ' ') + "0000000000" + "1234567      " + QByteArray(67, ' ') + "N0034" + "1" + "  TERM0001" + "2345"
         + card.toLatin1().leftJustified(19, ' ', true);
}

QByteArray kftcRequest(const QString &card)
{
    return QList<QByteArray>{"1" + card.toLatin1(), "15000", "", "", "00", "0000000001", "", "00000000", "", "", "", ""}.join(FS);
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void write(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The record's lines, each split into time, line, request and answer.
QList<QStringList> recordOf(const QString &path)
{
    QList<QStringList> out;
    for (const QString &l : readAll(path).split(u'\n', Qt::SkipEmptyParts)) out << l.split(u'\t');
    return out;
}

struct Host {
    QTemporaryDir dir;
    CardLibSimulator sim;
    QString script = dir.filePath(QStringLiteral("script.txt")), record = dir.filePath(QStringLiteral("script-used.txt"));
    Host()
    {
        sim.keepLedgerIn(dir.filePath(QStringLiteral("ledger.txt")));
        sim.readScriptFrom(script, record);
    }
};

} // namespace

class TstCardHostScript : public QObject {
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("libraryCode"); // 0: none given
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("pad"); // a pad line: what the customer does, after how many ms
        QTest::newRow("approve") << "approve" << true << int(A::Approve) << "" << "" << 0 << -1 << "";
        QTest::newRow("decline with code and text") << "  Decline 5101   한도 초과 " << true << int(A::Decline) << "5101"
                                                    << "한도 초과" << 0 << -1 << "";
        QTest::newRow("decline alone") << "decline" << true << int(A::Decline) << "" << "" << 0 << -1 << "";
        QTest::newRow("decline code not a number") << "decline 51a1 한도" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("decline code too long") << "decline 51011 한도" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("blank") << "blank" << true << int(A::Blank) << "" << "" << 0 << -1 << "";
        QTest::newRow("short") << "SHORT" << true << int(A::Short) << "" << "" << 0 << -1 << "";
        QTest::newRow("broken") << "broken" << true << int(A::Broken) << "" << "" << 0 << -1 << "";
        QTest::newRow("no approval number") << "no-approval-number" << true << int(A::NoApprovalNo) << "" << "" << 0 << -1 << "";
        QTest::newRow("fail") << "fail" << true << int(A::LibraryFailure) << "" << "" << 0 << -1 << "";
        QTest::newRow("fail with code") << "fail -6" << true << int(A::LibraryFailure) << "" << "" << -6 << -1 << "";
        QTest::newRow("fail with words") << "fail soon" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("timeout") << "timeout" << true << int(A::TimeOut) << "" << "" << 0 << -1 << "";
        QTest::newRow("slot refused") << "slot 2 5101 한도초과" << true << int(A::Decline) << "5101" << "한도초과" << 0 << 2 << "";
        QTest::newRow("slot alone") << "slot 0" << true << int(A::Decline) << "" << "" << 0 << 0 << "";
        QTest::newRow("slot past the last merchant") << "slot 5" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("slot without number") << "slot" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("a word too many") << "approve now" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("pad slow") << "pad  SLOW 3" << true << 0 << "" << "" << 0 << -1 << "signs 3000";
        QTest::newRow("pad never signing") << "pad none" << true << 0 << "" << "" << 0 << -1 << "never 0";
        QTest::newRow("pad slow without seconds") << "pad slow" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("pad slow for no time") << "pad slow 0" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("pad of another kind") << "pad fast 3" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("pad none with seconds") << "pad none 3" << false << 0 << "" << "" << 0 << -1 << "";
        QTest::newRow("unknown") << "approve-all" << false << 0 << "" << "" << 0 << -1 << "";
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        CardHostLine line;
        QCOMPARE(parseCardHostLine(text, line), valid);
        if (!valid) return;
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, libraryCode);
        QFETCH(int, slot);
        QFETCH(QString, pad);
        QCOMPARE(line.slot, slot);
        if (!pad.isEmpty()) {
            QVERIFY(line.pad.has_value());
            const bool signs = line.pad->mode == CardLibSimulator::Pad::Signs;
            QCOMPARE(QStringLiteral("%1 %2").arg(QLatin1String(signs ? "signs" : "never")).arg(line.pad->delayMs), pad);
            return;
        }
        QVERIFY(!line.pad.has_value());
        QCOMPARE(int(line.answer.kind), kind);
        QCOMPARE(line.answer.code, code);
        QCOMPARE(line.answer.text, message);
        QCOMPARE(line.answer.libraryCode.value_or(0), libraryCode);
    }

    // The lines that put off the host's answer: the rule answers; a number of seconds from 1 to 600 is needed.
    void delays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("confirmMs"); // -1: not a confirm line
        QTest::newRow("late") << "late 30" << true << 30000 << 0 << -1;
        QTest::newRow("hold") << " HOLD  5 " << true << 0 << 5000 << -1;
        QTest::newRow("confirm") << "confirm 2" << true << 0 << 0 << 2000;
        QTest::newRow("hold without seconds") << "hold" << false << 0 << 0 << -1;
        QTest::newRow("late for no time") << "late 0" << false << 0 << 0 << -1;
        QTest::newRow("confirm too long") << "confirm 601" << false << 0 << 0 << -1;
        QTest::newRow("hold with words") << "hold 3 more" << false << 0 << 0 << -1;
    }
    void delays()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, lateMs);
        QFETCH(int, holdMs);
        QFETCH(int, confirmMs);
        CardHostLine line;
        QCOMPARE(parseCardHostLine(text, line), valid);
        if (!valid) return;
        QCOMPARE(int(line.answer.kind), int(A::Rule));
        QCOMPARE(line.answer.lateMs, lateMs);
        QCOMPARE(line.answer.holdMs, holdMs);
        QCOMPARE(line.confirmMs.value_or(-1), confirmMs);
    }

    // While the answer is put off, the host's ledger on disk holds what the host did so far: nothing of a request
    // still on its way to it, the approval (with the counter NICE names it by) of one whose answer is held back.
    void answersPutOff_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("nice");
        QTest::addColumn<int>("keptMeanwhile");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("KICC, late") << "late 1" << false << 0 << "reaches the host 1 s late";
        QTest::newRow("KICC, held") << "hold 1" << false << 1 << "approved ";
        QTest::newRow("NICE, held") << "hold 1" << true << 1 << "approved ";
    }
    void answersPutOff()
    {
        QFETCH(QString, line);
        QFETCH(bool, nice);
        QFETCH(int, keptMeanwhile);
        QFETCH(QString, recorded);
        Host h;
        write(h.script, line + u'\n');
        QStringList meanwhile;
        QString recordMeanwhile;
        QTimer::singleShot(500, [&] {
            meanwhile = readAll(h.dir.filePath(QStringLiteral("ledger.txt"))).split(u'\n', Qt::SkipEmptyParts);
            recordMeanwhile = readAll(h.record);
        });
        QElapsedTimer t;
        t.start();
        if (nice) {
            QByteArray reply(501, '\0');
            QCOMPARE(h.sim.Pos_Send("127.0.0.1", 9999, niceRequest(kEven), 279, QByteArray(1, '\0'), 1, reply), 0);
            QCOMPARE(reply.mid(55, 4), QByteArray("0000"));
        } else {
            QCOMPARE(send(h.sim, kiccRequest(kEven)).code, QStringLiteral("0000"));
        }
        QVERIFY(t.elapsed() >= 1000);
        QCOMPARE(meanwhile.size(), keptMeanwhile);
        QVERIFY2(recordMeanwhile.contains(recorded), qPrintable(recordMeanwhile));
        // NICE names the approval again by its counter: kept with it before the answer was held back.
        if (nice) QCOMPARE(meanwhile.value(0).section(u'\t', 7), QStringLiteral("0000002345"));
        QCOMPARE(h.sim.openApprovals().size(), 1);
    }

    // The KICC library's confirmation of a reply waits as its line says; the requests never take that line.
    void confirmationPutOff()
    {
        Host h;
        write(h.script, QStringLiteral("confirm 1\n"));
        QCOMPARE(send(h.sim, kiccRequest(kEven)).code, QStringLiteral("0000"));
        QElapsedTimer t;
        t.start();
        h.sim.Main_Confirm("KICC");
        QVERIFY(t.elapsed() >= 1000);
        QCOMPARE(recordOf(h.record).value(0).value(3), QStringLiteral("confirms in 1 s"));
        t.restart();
        h.sim.Main_Confirm("KICC");
        QVERIFY(t.elapsed() < 1000);
    }

    // One KICC library approval per line: what reaches the program, what the host keeps, what the record says.
    void answers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<bool>("untouched"); // the reply buffer as the program gave it
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("approve an odd card") << "approve" << kOdd << "0000" << true << false << "정상승인" << 1 << "approved ";
        QTest::newRow("decline an even card") << "decline 5101 한도초과" << kEven << "5101" << false << false << "5101 한도초과" << 0
                                              << "declined 5101 한도초과";
        QTest::newRow("decline without code") << "decline" << kEven << "7001" << false << false << "7001 거래거절" << 0
                                              << "declined 7001 거래거절";
        QTest::newRow("blank") << "blank" << kEven << "" << false << false << "" << 0 << "blank reply";
        QTest::newRow("short") << "short" << kEven << "" << false << false << "" << 0 << "short reply";
        QTest::newRow("broken") << "broken" << kEven << "AB12" << false << false << "" << 0 << "broken reply";
        QTest::newRow("no approval number") << "no-approval-number" << kEven << "0000" << false << false << "정상승인" << 0
                                            << "success code without approval number, nothing kept";
        QTest::newRow("library failure") << "fail" << kEven << "" << false << true << "" << 0 << "library failure";
        QTest::newRow("time-out") << "timeout" << kEven << "" << false << true << "" << 0 << "no answer (time-out)";
    }
    void answers()
    {
        QFETCH(QString, line);
        QFETCH(QString, card);
        QFETCH(QString, code);
        QFETCH(bool, numbered);
        QFETCH(bool, untouched);
        QFETCH(QString, message);
        QFETCH(int, kept);
        QFETCH(QString, recorded);
        Host h;
        write(h.script, line + u'\n');
        const Reply r = send(h.sim, kiccRequest(card));
        if (untouched) QCOMPARE(r.raw, QByteArray(1042, '\0'));
        QCOMPARE(r.code, code);
        QCOMPARE(!r.no.isEmpty(), numbered);
        QCOMPARE(r.message, message);
        QCOMPARE(h.sim.openApprovals().size(), kept);
        if (kept) QCOMPARE(h.sim.openApprovals()[0].approvalNo, r.no);
        // The ledger file says the same after a restart.
        CardLibSimulator again;
        again.keepLedgerIn(h.dir.filePath(QStringLiteral("ledger.txt")));
        QCOMPARE(again.openApprovals().size(), kept);

        const QList<QStringList> rec = recordOf(h.record);
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec[0].value(1), line);
        QCOMPARE(rec[0].value(2), QStringLiteral("approval SIM00001 15000"));
        QVERIFY2(rec[0].value(3).startsWith(recorded), qPrintable(rec[0].value(3)));
        QVERIFY(!readAll(h.record).contains(card));
        // Used up: the next request gets the rule.
        QCOMPARE(readAll(h.script).trimmed(), QString());
        QCOMPARE(send(h.sim, kiccRequest(kOdd)).code, QStringLiteral("7001"));
        QCOMPARE(recordOf(h.record).size(), 1);
    }

    // A cancellation that gets no answer leaves the approval standing; one answered without a number is done.
    void cancellations()
    {
        Host h;
        const Reply approved = send(h.sim, kiccRequest(kEven));
        QCOMPARE(approved.code, QStringLiteral("0000"));
        write(h.script, QStringLiteral("timeout\nno-approval-number\ndecline 8000 취소불가\n"));
        QCOMPARE(send(h.sim, kiccRequest(kEven, approved.no, approved.date)).result, kKiccLibTimeOut);
        QCOMPARE(h.sim.openApprovals().size(), 1);
        const Reply done = send(h.sim, kiccRequest(kEven, approved.no, approved.date));
        QCOMPARE(done.code, QStringLiteral("0000"));
        QCOMPARE(done.no, QString());
        QVERIFY(h.sim.openApprovals().isEmpty());
        // A declined cancellation of what is already cancelled changes nothing either.
        QCOMPARE(send(h.sim, kiccRequest(kEven, approved.no, approved.date)).code, QStringLiteral("8000"));
        QVERIFY(h.sim.openApprovals().isEmpty());
        const QList<QStringList> rec = recordOf(h.record);
        QCOMPARE(rec.size(), 3);
        QCOMPARE(rec[1].value(2), QStringLiteral("cancellation SIM00001 15000"));
        QCOMPARE(rec[1].value(3), QStringLiteral("cancelled, reply without approval number"));
    }

    // Lines are taken in order from a file a person edits: comments stay, a line that is none of the forms is
    // recorded and skipped, a line added while the program runs is used next.
    void fileTakenInOrder()
    {
        Host h;
        write(h.script, QStringLiteral("# answers for the trial\n\napprove\nsometimes approve\ndecline 1234 다시 하세요\n"));
        QFile::setPermissions(h.script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        QCOMPARE(send(h.sim, kiccRequest(kOdd)).code, QStringLiteral("0000"));
        QCOMPARE(send(h.sim, kiccRequest(kEven)).code, QStringLiteral("1234"));
        QCOMPARE(readAll(h.script), QStringLiteral("# answers for the trial\n\n"));
        QCOMPARE(QFile::permissions(h.script) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup);
        QCOMPARE(send(h.sim, kiccRequest(kEven)).code, QStringLiteral("0000"));
        QFile f(h.script);
        QVERIFY(f.open(QIODevice::Append));
        f.write("broken\n");
        f.close();
        QCOMPARE(send(h.sim, kiccRequest(kEven)).code, QStringLiteral("AB12"));

        const QList<QStringList> rec = recordOf(h.record);
        QStringList lines, answers;
        for (const QStringList &r : rec) {
            lines << r.value(1);
            answers << r.value(3).section(u' ', 0, 0);
        }
        QCOMPARE(lines, (QStringList{"approve", "sometimes approve", "decline 1234 다시 하세요", "broken"}));
        QCOMPARE(answers, (QStringList{"approved", "not", "declined", "broken"}));
        QCOMPARE(QFile::permissions(h.record) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QCOMPARE(h.sim.openApprovals().size(), 2);
    }

    // One line plays a multi-merchant run: the slots before the refused one approved whatever the card, the
    // refused one declined, the program's cancellations of the approved ones done; then the next line.
    void slotRun()
    {
        Host h;
        const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        // A cheque inquiry is no part of a run: it meets the slot line first, the rule answers it, the line waits.
        write(h.script, QStringLiteral("slot 2 5101 한도초과\ndecline\n"));
        QCOMPARE(padSend(h.sim, chequeRequest("12345678")).first, QStringLiteral("0000"));
        QVERIFY(readAll(h.script).startsWith(QStringLiteral("slot 2")));

        const auto s0 = padSend(h.sim, padRequest("D1", "TID0", kOdd, 1000));
        const auto s1 = padSend(h.sim, padRequest("D1", "TID1", kOdd, 2000));
        const auto s2 = padSend(h.sim, padRequest("D1", "TID2", kOdd, 3000));
        QCOMPARE(s0.first, QStringLiteral("0000"));
        QCOMPARE(s1.first, QStringLiteral("0000"));
        QCOMPARE(s2.first, QStringLiteral("5101"));
        QCOMPARE(h.sim.openApprovals().size(), 2);
        QCOMPARE(padSend(h.sim, padRequest("D2", "TID0", kOdd, 1000, s0.second, date)).first, QStringLiteral("0000"));
        QCOMPARE(padSend(h.sim, padRequest("D2", "TID1", kOdd, 2000, s1.second, date)).first, QStringLiteral("0000"));
        QVERIFY(h.sim.openApprovals().isEmpty());
        QCOMPARE(h.sim.ledger.size(), 2);
        // The run is over: the next approval takes the next line.
        QCOMPARE(padSend(h.sim, padRequest("D1", "TID0", kEven, 1000)).first, QStringLiteral("7001"));

        QStringList got;
        for (const QStringList &r : recordOf(h.record)) got << r.value(1) + u'|' + r.value(2) + u'|' + r.value(3).section(u' ', 0, 0);
        QCOMPARE(got, (QStringList{"slot 2 5101 한도초과|approval TID0 1000|approved", "slot 2 5101 한도초과|approval TID1 2000|approved",
                                   "slot 2 5101 한도초과|approval TID2 3000|declined",
                                   "slot 2 5101 한도초과|cancellation TID0 1000|cancelled",
                                   "slot 2 5101 한도초과|cancellation TID1 2000|cancelled", "decline|approval TID0 1000|declined"}));
    }

    // A card cancellation's run (F11): its cancellations before the refused one done on the host, the refused
    // one declined, the program's re-approval of the cancelled one given; then the next line. Every card is
    // odd, so the rule would have refused each of them.
    void slotRunOfACardCancellation()
    {
        Host h;
        const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        write(h.script, QStringLiteral("approve\napprove\nslot 1 8000 취소불가\ndecline 5555 다음 줄\n"));
        const auto a0 = padSend(h.sim, padRequest("D1", "TID0", kOdd, 950));
        const auto a1 = padSend(h.sim, padRequest("D1", "TID1", kOdd, 1400));
        QCOMPARE(padSend(h.sim, padRequest("D2", "TID0", kOdd, 950, a0.second, date)).first, QStringLiteral("0000"));
        QCOMPARE(padSend(h.sim, padRequest("D2", "TID1", kOdd, 1400, a1.second, date)).first, QStringLiteral("8000"));
        const auto again = padSend(h.sim, padRequest("D1", "TID0", kOdd, 950));
        QCOMPARE(again.first, QStringLiteral("0000"));
        // The run is over: the next request takes the next line.
        QCOMPARE(padSend(h.sim, padRequest("D1", "TID0", kOdd, 500)).first, QStringLiteral("5555"));
        QVERIFY(!cardHostLineWaiting(h.script));

        // The host holds the approval the refusal left standing and the re-approval, not the cancelled one.
        QStringList held;
        for (const auto &e : h.sim.openApprovals()) held << e.approvalNo + u'/' + e.terminalId;
        QCOMPARE(held, (QStringList{a1.second + QStringLiteral("/TID1"), again.second + QStringLiteral("/TID0")}));
        QStringList got;
        for (const QStringList &r : recordOf(h.record).mid(2)) got << r.value(1) + u'|' + r.value(2) + u'|' + r.value(3).section(u' ', 0, 0);
        QCOMPARE(got, (QStringList{"slot 1 8000 취소불가|cancellation TID0 950|cancelled", "slot 1 8000 취소불가|cancellation TID1 1400|declined",
                                   "slot 1 8000 취소불가|approval TID0 950|approved", "decline 5555 다음 줄|approval TID0 500|declined"}));
    }

    // The KICC sign pad's merchants' cash receipts, slot 1 refused: the receipt standing before it is taken
    // back, and its approval in the ledger is marked cancelled, also for the host started again.
    void kiccPadCashReceiptRolledBack()
    {
        Host h;
        write(h.script, QStringLiteral("slot 1 5101 한도초과\n"));
        QCOMPARE(padSend(h.sim, cashPadRequest("B1", "TID0", 950)).first, QStringLiteral("0000"));
        QCOMPARE(padSend(h.sim, cashPadRequest("B1", "TID1", 1400)).first, QStringLiteral("5101"));
        QCOMPARE(padSend(h.sim, cashPadRequest("B2", "TID0", 950)).first, QStringLiteral("0000"));
        QVERIFY(h.sim.standingCash().isEmpty());
        QCOMPARE(h.sim.ledger.size(), 1);
        QVERIFY(h.sim.openApprovals().isEmpty());
        CardLibSimulator again;
        again.keepLedgerIn(h.dir.filePath(QStringLiteral("ledger.txt")));
        QCOMPARE(again.ledger.size(), 1);
        QVERIFY(again.ledger[0].cancelled);
        QCOMPARE(recordOf(h.record).size(), 3);
    }

    // A pad line is the next signature's: the customer signs after the seconds it names, or never; the host's
    // requests leave it for the pad, and the signature after it goes as the pad setting says.
    void padLines_data()
    {
        QTest::addColumn<QString>("pad");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("signs");
        for (const char *pad : {"KICC", "KIS", "NICE", "Smartro"}) {
            QTest::addRow("%s slow", pad) << QString::fromLatin1(pad) << "pad slow 2" << true;
            QTest::addRow("%s never", pad) << QString::fromLatin1(pad) << "pad none" << false;
        }
    }
    void padLines()
    {
        QFETCH(QString, pad);
        QFETCH(QString, line);
        QFETCH(bool, signs);
        const qint64 slowMs = 2000;
        Host h;
        write(h.script, line + QStringLiteral("\napprove\n"));
        // A card request first: it takes the host's line, the pad line stays.
        QCOMPARE(send(h.sim, kiccRequest(kOdd)).code, QStringLiteral("0000"));
        QCOMPARE(readAll(h.script).trimmed(), line);

        QElapsedTimer clock;
        // When the customer signed, from the asking: the moment the KICC and KIS controls tell it; for NICE
        // and Smartro the moment the test learns it, never earlier than the signature itself.
        qint64 signedAt = -1;
        bool asked = false;
        const auto signNow = [&] {
            if (signedAt < 0) signedAt = clock.elapsed();
        };
        h.sim.onEvent14 = [&](const QString &first, const QString &) {
            if (first.isEmpty()) asked = true;
            if (first == u"A7") signNow();
        };
        h.sim.kis().onEvent14 = signNow;
        // Asks the pad for a signature; true when the customer has signed by now.
        const auto ask = [&]() -> std::function<bool()> {
            signedAt = -1;
            clock.start();
            if (pad == u"KICC") {
                h.sim.call(20);
                return [&] { return signedAt >= 0; };
            }
            if (pad == u"KIS") {
                h.sim.kis().call(6, {QString(), QString()});
                return [&] { return signedAt >= 0; };
            }
            if (pad == u"NICE") {
                h.sim.nicePad().call(5, {66, QString()});
                return [&] {
                    if (h.sim.nicePad().call(1).toInt() == 1) signNow();
                    return signedAt >= 0;
                };
            }
            // Smartro's library keeps the exchange until the customer is done.
            QByteArray text(16, ' '), data(1601, '\0'), s50(51, '\0'), s32(33, '\0');
            if (h.sim.SMT_Get_Sign_Screen(text, '1', 1000, data, s50, s32, QFile::encodeName(h.dir.filePath("s.bmp"))) > 0) signNow();
            return [&] { return signedAt >= 0; };
        };
        const std::function<bool()> isSigned = ask();
        if (pad == u"KICC") QTRY_VERIFY(asked);
        // A slow customer is waited for as long as a loaded machine needs; one who never signs, well past the
        // seconds a slow one would take.
        QElapsedTimer waited;
        waited.start();
        while (!isSigned() && waited.elapsed() < (signs ? 30000 : slowMs + 1000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCOMPARE(isSigned(), signs);
        if (signs) QVERIFY2(signedAt >= slowMs - 50, qPrintable(QString::number(signedAt)));
        QVERIFY(readAll(h.script).trimmed().isEmpty());
        const QList<QStringList> rec = recordOf(h.record);
        QCOMPARE(rec.size(), 2);
        QCOMPARE(rec[1].value(1), line);
        QCOMPARE(rec[1].value(3), signs ? QStringLiteral("signs after 2 s") : QStringLiteral("never signs"));

        // The next signature goes as the pad setting says: signed at once, the pad line not read again (a slow
        // line would keep the customer for the whole two seconds).
        const std::function<bool()> next = ask();
        QTRY_VERIFY_WITH_TIMEOUT(next(), 30000);
        QVERIFY2(signedAt < slowMs - 50, qPrintable(QString::number(signedAt)));
        QCOMPARE(recordOf(h.record).size(), 2);
    }

    // Every request that reaches the host, scripted or not, lands in the request record with its answer, card
    // numbers and the KFTC library's user ID and passwords masked, the bytes written so they can be counted.
    void requestRecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("request"); // a part of the request as recorded
        QTest::addColumn<QString>("answer");  // a part of the result and reply as recorded
        QTest::addColumn<QStringList>("hidden");
        const QStringList card{QStringLiteral("9410123412341234"), QStringLiteral("=2612")};
        QTest::newRow("KICC library, swiped") << "kicc" << "Main_Kicc" << "\\x1CA941012******1234=***********\\x1C"
                                             << "0\t" << card;
        QTest::newRow("KICC pad, scripted") << "kiccpad" << "KiccDSCX.49" << "D1    TID0        941012******1234 " << "0\tD1=49   5101"
                                            << card;
        QTest::newRow("NICE") << "nice" << "Pos_Send" << "A37941012******1234 " << "0\t0210" << card;
        // A request the host cannot read (a negative amount), its card typed twice: masked where the layout has it.
        QTest::newRow("NICE, unreadable, card typed twice") << "nicebad" << "Pos_Send" << "A37941012**********************1234 "
                                                             << "\t" << card;
        QTest::newRow("KFTC card") << "kftc" << "KFTC_POS_TRANS 242" << "1941012******1234\\x1C15000" << "0\t" << card;
        QTest::newRow("KFTC base settings") << "kftc240" << "KFTC_POS_TRANS 240"
                                            << "0\\x1C0\\x1C8002\\x1Chost\\x1C****\\x1C****\\x1CTID00001\\x1C" << "0\t"
                                            << QStringList{QStringLiteral("demo77"), QStringLiteral("s3cret")};
        QTest::newRow("KFTC merchant download") << "kftc241" << "KFTC_POS_TRANS 241" << "TID00001\\x1C1012345672\\x1C****\\xFF"
                                                << "0\tTID00001\\x1CSIMKFTCWORKKEY01\\x1C987654321" << QStringList{QStringLiteral("7249")};
        QTest::newRow("KOCES cash receipt, a phone number") << "kocescash" << "CashBillRequestA" << "H1|TERM0001||01012345678|15000|"
                                                            << "0\t" << QStringList{};
        QTest::newRow("cheque on the KICC pad") << "cheque" << "KiccDSCX.49" << "C1                12345678" << "0\tC1=49   0000"
                                                << QStringList{};
        QTest::newRow("Smartro pad start-up") << "smartro" << "SMT_S_ConnSndRcv" << "POS0240" << "\t" << QStringList{};
        QTest::newRow("KOCES download") << "koces" << "DownLoadRequestA" << "T1|TERM0001|VokSystem|TE201|0000000000|1012345672"
                                        << "0\t" << QStringList{};
    }
    void requestRecord()
    {
        QFETCH(QString, kind);
        QFETCH(QString, call);
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(QStringList, hidden);
        Host h;
        const QString file = h.dir.filePath(QStringLiteral("requests.txt"));
        h.sim.keepRequestsIn(file);
        const QByteArray fs(1, FS);
        if (kind == u"kicc") {
            send(h.sim, kiccRequest(QStringLiteral("9410123412341234=26121010000")));
        } else if (kind == u"kiccpad") {
            write(h.script, QStringLiteral("decline 5101 한도초과\n"));
            padSend(h.sim, padRequest("D1", "TID0", kEven, 1000));
        } else if (kind.startsWith(u"nice")) {
            QByteArray reply(501, '\0');
            const QByteArray r = kind == u"nice" ? niceRequest(kEven) : niceRequest(kEven + kEven, "-1400");
            h.sim.Pos_Send("127.0.0.1", 7000, r, qint32(r.size()), QByteArray(1, '\0'), 1, reply);
        } else if (kind.startsWith(u"kftc")) {
            QByteArray reply(2048, '\0');
            const QByteArray r = kind == u"kftc" ? kftcRequest(kEven)
                               : kind == u"kftc240" ? QList<QByteArray>{"0", "0", "8002", "host", "demo77", "s3cret", "TID00001", "0000", "0000", "20", "03", "05", "00000000000000\xFF"}.join(FS)
                                                    : QList<QByteArray>{"TID00001", "1012345672", "7249\xFF"}.join(FS);
            h.sim.KFTC_POS_TRANS(kind == u"kftc" ? 242 : kind == u"kftc240" ? 240 : 241, r, reply);
        } else if (kind == u"kocescash") {
            QByteArray record(192, '\0');
            h.sim.CashBillRequestA(record, {"H1", "TERM0001", "", "01012345678", "15000", "", "", "0", ""}, 0);
        } else if (kind == u"cheque") {
            padSend(h.sim, chequeRequest("12345678"));
        } else if (kind == u"smartro") {
            const QByteArray r = "0060POS0240261214000001" "90" "S260" + fs + "TID00001" + fs + QByteArray(20, ' ') + '\r';
            QByteArray reply(1025, '\0');
            h.sim.SMT_S_ConnSndRcv("127.0.0.1", 5500, r, qint32(r.size()), reply);
        } else {
            QByteArray reply(2048, '\0'), terminal("TERM0001"), business("1012345672");
            h.sim.DownLoadRequestA(reply, "T1", terminal, "VokSystem", "TE201", "0000000000", business);
        }
        const QString all = readAll(file);
        const QList<QStringList> rec = recordOf(file);
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec[0].size(), 5);
        QCOMPARE(rec[0][1], call);
        QVERIFY2(rec[0][2].contains(request), qPrintable(rec[0][2]));
        QVERIFY2((rec[0][3] + u'\t' + rec[0][4]).contains(answer), qPrintable(rec[0][3] + u'\t' + rec[0][4]));
        for (const QString &h : hidden) QVERIFY2(!all.contains(h), qPrintable(h));
        // Only the terminal's own user reads it.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }

    // The request record and the script's record are the counter's user's alone whenever they are written to,
    // also when they were there before with wider rights.
    void recordsAreTheUsersAlone_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("made by the host") << false;
        QTest::newRow("there before, readable by all") << true;
    }
    void recordsAreTheUsersAlone()
    {
        QFETCH(bool, before);
        Host h;
        const QString requests = h.dir.filePath(QStringLiteral("requests.txt"));
        h.sim.keepRequestsIn(requests);
        const QFileDevice::Permissions wide = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::WriteGroup | QFileDevice::ReadOther;
        if (before) {
            for (const QString &file : {requests, h.record}) {
                write(file, QString());
                QVERIFY(QFile::setPermissions(file, wide));
            }
        }
        write(h.script, QStringLiteral("decline 5101 한도초과\n"));
        QCOMPARE(send(h.sim, kiccRequest(kEven)).code, QStringLiteral("5101"));
        for (const QString &file : {requests, h.record}) {
            QCOMPARE(recordOf(file).size(), 1);
            QCOMPARE(QFile::permissions(file) & wide, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }

    // The libraries that tell a time-out from a failure return their own codes; a code in the line is returned
    // as it is. None of them leaves anything on the host.
    void libraryCodes_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("result");
        QTest::newRow("KICC library failure") << "kicc" << "fail" << -1;
        QTest::newRow("KICC library time-out") << "kicc" << "timeout" << kKiccLibTimeOut;
        QTest::newRow("KICC library code -4") << "kicc" << "fail -4" << -4;
        QTest::newRow("KOCES failure") << "koces" << "fail" << -1;
        QTest::newRow("KOCES time-out") << "koces" << "timeout" << -2;
        QTest::newRow("KOCES download needed") << "koces" << "fail -4" << -4;
        QTest::newRow("KFTC failure") << "kftc" << "fail" << 4;
        QTest::newRow("KFTC time-out") << "kftc" << "timeout" << 1;
        QTest::newRow("KFTC code 7") << "kftc" << "fail 7" << 7;
        QTest::newRow("NICE time-out breaks the exchange") << "nice" << "timeout" << -3;
        QTest::newRow("NICE code -6") << "nice" << "fail -6" << -6;
        QTest::newRow("NICE terminal time-out") << "nicecat" << "timeout" << 0;
        QTest::newRow("NICE terminal unreachable") << "nicecat" << "fail -3" << -3;
    }
    void libraryCodes()
    {
        QFETCH(QString, network);
        QFETCH(QString, line);
        QFETCH(int, result);
        Host h;
        write(h.script, line);
        qint32 got = 0;
        if (network == u"kicc") {
            got = send(h.sim, kiccRequest(kEven)).result;
        } else if (network == u"koces") {
            QByteArray reply(367, '\0');
            KocesAuthCommLib::AuthArgs a{"D1", "TERM0001", "", kEven.toLatin1(), "", "00", "15000", "", "", "", ""};
            got = h.sim.AuthRequestA(reply, a, 0);
        } else if (network == u"kftc") {
            QByteArray reply(2048, '\0');
            got = h.sim.KFTC_POS_TRANS(242, kftcRequest(kEven), reply);
        } else if (network == u"nice") {
            QByteArray reply(501, '\0');
            const QByteArray request = niceRequest(kEven);
            got = h.sim.Pos_Send("127.0.0.1", 7000, request, qint32(request.size()), QByteArray(1, '\0'), 1, reply);
        } else {
            QByteArray reply(1024, '\0');
            const QByteArray request = QByteArray("D1") + FS + FS + FS + "00" + FS + "0" + FS + "00015000" + FS + "00015000" + FS + FS + FS + FS + FS;
            got = h.sim.ReqToCat(1, 9600, request, reply);
        }
        QCOMPARE(got, result);
        QCOMPARE(h.sim.requestsSeen, 1);
        QVERIFY(h.sim.ledger.isEmpty());
        QCOMPARE(recordOf(h.record).size(), 1);
    }

    // The requests outside the card runs take the lines too: the KFTC base settings (240) and merchant
    // download (241), the Star opening and the NICE network cancellation of an approval the host holds. A slot
    // line waiting first is left for its run; with no line the request gets its usual answer.
    void requestsOutsideTheCardRuns_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("reply");    // how the reply begins; "untouched": the buffer as given
        QTest::addColumn<QString>("recorded");   // the host's answer in the record, empty: no record line
        QTest::addColumn<bool>("standing");       // NICE: the approval still open on the host
        const QByteArray fs(1, FS);
        QTest::newRow("KFTC base settings, no line") << "kftc240" << "" << 0 << QByteArray("untouched") << "" << false;
        QTest::newRow("KFTC base settings approved") << "kftc240" << "approve" << 0 << QByteArray("untouched") << "done" << false;
        QTest::newRow("KFTC base settings refused") << "kftc240" << "decline 7003 가맹점없음" << 4 << "7003" + fs + gbToCp949(QStringLiteral("가맹점없음"))
                                                    << "declined 7003 가맹점없음" << false;
        QTest::newRow("KFTC base settings, time-out") << "kftc240" << "timeout" << 1 << QByteArray("untouched") << "no answer (time-out)" << false;
        QTest::newRow("KFTC download approved") << "kftc241" << "approve" << 0 << "TID00001" + fs + "SIMKFTCWORKKEY01" + fs << "done" << false;
        QTest::newRow("KFTC download refused") << "kftc241" << "decline" << 4 << "7001" + fs + gbToCp949(QStringLiteral("거래거절"))
                                               << "declined 7001 거래거절" << false;
        QTest::newRow("KFTC download, library code") << "kftc241" << "fail 7" << 7 << QByteArray("untouched") << "library failure 7" << false;
        QTest::newRow("KFTC download, unreadable reply") << "kftc241" << "broken" << 4 << QByteArray("untouched") << "broken reply" << false;
        QTest::newRow("KFTC download, a slot line first") << "kftc241" << "slot 1 5101 한도초과" << 0 << "TID00001" + fs << "" << false;
        QTest::newRow("Star opening, no line") << "star" << "" << 0 << "0210900000 " + gbToCp949(QStringLiteral("개시완료")) << "" << false;
        QTest::newRow("Star opening refused") << "star" << "decline 8001 개시불가 단말기" << 0
                                              << "0210908001 " + gbToCp949(QStringLiteral("개시불가 단말기")) << "declined 8001 개시불가 단말기" << false;
        QTest::newRow("Star opening, time-out") << "star" << "timeout" << -1 << QByteArray("untouched") << "no answer (time-out)" << false;
        QTest::newRow("Star opening, library code") << "star" << "fail -5" << -5 << QByteArray("untouched") << "library failure -5" << false;
        QTest::newRow("NICE network cancellation, no line") << "nice" << "" << 0 << QByteArray("0210") << "" << false;
        QTest::newRow("NICE network cancellation done") << "nice" << "approve" << 0 << QByteArray("0210") << "cancelled" << false;
        QTest::newRow("NICE network cancellation refused") << "nice" << "decline 7003 취소불가" << 0 << QByteArray("0210") << "declined 7003 취소불가"
                                                           << true;
        QTest::newRow("NICE network cancellation, time-out") << "nice" << "timeout" << -3 << QByteArray("untouched")
                                                             << "no answer (time-out)" << true;
        QTest::newRow("NICE network cancellation, broken reply") << "nice" << "broken" << 0 << QByteArray("0210") << "broken reply" << true;
    }
    void requestsOutsideTheCardRuns()
    {
        QFETCH(QString, request);
        QFETCH(QString, line);
        QFETCH(int, result);
        QFETCH(QByteArray, reply);
        QFETCH(QString, recorded);
        QFETCH(bool, standing);
        Host h;
        QByteArray nice = niceRequest(kEven), buffer;
        if (request == u"nice") {
            // The approval the network cancellation names, given by the rule.
            buffer = QByteArray(501, '\0');
            QCOMPARE(h.sim.Pos_Send("127.0.0.1", 7000, nice, qint32(nice.size()), QByteArray(1, '\0'), 1, buffer), 0);
            QCOMPARE(h.sim.openApprovals().size(), 1);
        }
        write(h.script, line);
        const QByteArray given = request == u"star" ? QByteArray(1024, ' ') : QByteArray(request == u"nice" ? 501 : 2049, '\0');
        buffer = given;
        qint32 got = 0;
        if (request.startsWith(u"kftc")) {
            const QByteArray fs(1, FS);
            const QByteArray text = request == u"kftc240" ? "0" + fs + "0" + fs + "8002" + fs + "host" + fs + "demo77" + fs + "demo77\xFF"
                                                          : "TID00001" + fs + "1012345672" + fs + "7249\xFF";
            got = h.sim.KFTC_POS_TRANS(request == u"kftc240" ? 240 : 241, text, buffer);
        } else if (request == u"star") {
            const QByteArray text = QByteArray("020090TID000011012345672N002").leftJustified(1024, ' ');
            got = h.sim.StarTran(text, buffer, 0, "NO  ", "REAL ");
        } else {
            nice.replace(27, 4, "0420");
            got = h.sim.Pos_Send("127.0.0.1", 7000, nice, qint32(nice.size()), QByteArray(1, '\0'), 1, buffer);
        }
        QCOMPARE(got, result);
        if (reply == "untouched") QCOMPARE(buffer, given);
        else QVERIFY2(buffer.startsWith(reply), buffer.left(60).toHex(' ').constData());
        if (request == u"nice") {
            QCOMPARE(h.sim.openApprovals().size(), standing ? 1 : 0);
            if (line == u"broken") QCOMPARE(buffer.mid(55, 4), QByteArray("AB12"));
            else if (!standing) QCOMPARE(buffer.mid(55, 4), QByteArray("0000"));
            else if (result == 0) QCOMPARE(buffer.mid(55, 4), line.section(u' ', 1, 1).toLatin1());
        }
        const QList<QStringList> rec = recordOf(h.record);
        if (recorded.isEmpty()) {
            QVERIFY(rec.isEmpty());
            // A line that was not for this request waits on.
            QCOMPARE(readAll(h.script).trimmed(), line);
            return;
        }
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec[0].value(1), line);
        QCOMPARE(rec[0].value(3), recorded);
        QCOMPARE(readAll(h.script).trimmed(), QString());
    }

    // Cash receipts and cheques take the same lines (KOCES: its record's code at byte 61, the cheque's at 110).
    void cashAndCheques_data()
    {
        QTest::addColumn<bool>("cheque");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("standing");
        QTest::newRow("receipt approved") << false << "approve" << 0 << QByteArray("0000") << 1;
        QTest::newRow("receipt declined") << false << "decline 7003 번호오류" << 0 << QByteArray("7003") << 0;
        QTest::newRow("receipt timed out") << false << "timeout" << -2 << QByteArray(4, '\0') << 0;
        QTest::newRow("receipt without number") << false << "no-approval-number" << 0 << QByteArray("0000") << 0;
        QTest::newRow("cheque sound though odd") << true << "approve" << 0 << QByteArray("0000") << 0;
        QTest::newRow("cheque reported") << true << "decline 0123 분실수표" << 0 << QByteArray("0123") << 0;
        QTest::newRow("cheque broken") << true << "broken" << 0 << QByteArray("00A?") << 0;
        QTest::newRow("cheque blank") << true << "blank" << 0 << QByteArray(4, '\0') << 0;
        QTest::newRow("cheque timed out") << true << "timeout" << -2 << QByteArray(4, '\0') << 0;
    }
    void cashAndCheques()
    {
        QFETCH(bool, cheque);
        QFETCH(QString, line);
        QFETCH(int, result);
        QFETCH(QByteArray, code);
        QFETCH(int, standing);
        Host h;
        write(h.script, line);
        if (cheque) {
            QByteArray block(172, '\0');
            const KocesAuthCommLib::BillArgs a{"TERM0001", "", "", "12345679", "", "", "100000", "", ""};
            QCOMPARE(h.sim.BillRequestA(block, a), result);
            QCOMPARE(block.mid(110, 4), code);
        } else {
            QByteArray record(192, '\0');
            const KocesAuthCommLib::CashBillArgs a{"H1", "TERM0001", "", "01012345678", "15000", "", "", "0", ""};
            QCOMPARE(h.sim.CashBillRequestA(record, a, 0), result);
            QCOMPARE(record.mid(61, 4), code);
        }
        QCOMPARE(h.sim.standingCash().size(), standing);
        QCOMPARE(h.sim.ledger.size(), standing);
        const QList<QStringList> rec = recordOf(h.record);
        QCOMPARE(rec.size(), 1);
        QCOMPARE(rec[0].value(1), line);
        if (cheque) QCOMPARE(rec[0].value(2), QStringLiteral("cheque inquiry"));
    }
};

QTEST_MAIN(TstCardHostScript)
#include "tst_card_host_script.moc"
