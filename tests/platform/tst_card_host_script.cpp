// The simulated card host read from a script file: each line answers one coming request, in order, is taken
// out of the file and lands in the record with what the host did; the ledger holds only what the host gave.
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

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

// A NICE library request without a signature.
QByteArray niceRequest(const QString &card)
{
    return "0257TAX" + QByteArray("  TERM0001") + "0000002345" + "0200" + "10" + "H1" + QByteArray(10, ' ') + "  TERM0001"
         + "A37" + card.toLatin1().leftJustified(37, ' ') + "00" + "000000000" + "000000000" + QByteArray("15000").rightJustified(9, '0')
         + QByteArray(26, ' ') + "0000000000" + "1234567      " + QByteArray(67, ' ') + "N0034" + "1" + "  TERM0001" + "2345"
         + card.toLatin1().leftJustified(19, ' ');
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
        QTest::newRow("approve") << "approve" << true << int(A::Approve) << "" << "" << 0 << -1;
        QTest::newRow("decline with code and text") << "  Decline 5101   한도 초과 " << true << int(A::Decline) << "5101"
                                                    << "한도 초과" << 0 << -1;
        QTest::newRow("decline alone") << "decline" << true << int(A::Decline) << "" << "" << 0 << -1;
        QTest::newRow("decline code not a number") << "decline 51a1 한도" << false << 0 << "" << "" << 0 << -1;
        QTest::newRow("decline code too long") << "decline 51011 한도" << false << 0 << "" << "" << 0 << -1;
        QTest::newRow("blank") << "blank" << true << int(A::Blank) << "" << "" << 0 << -1;
        QTest::newRow("short") << "SHORT" << true << int(A::Short) << "" << "" << 0 << -1;
        QTest::newRow("broken") << "broken" << true << int(A::Broken) << "" << "" << 0 << -1;
        QTest::newRow("no approval number") << "no-approval-number" << true << int(A::NoApprovalNo) << "" << "" << 0 << -1;
        QTest::newRow("fail") << "fail" << true << int(A::LibraryFailure) << "" << "" << 0 << -1;
        QTest::newRow("fail with code") << "fail -6" << true << int(A::LibraryFailure) << "" << "" << -6 << -1;
        QTest::newRow("fail with words") << "fail soon" << false << 0 << "" << "" << 0 << -1;
        QTest::newRow("timeout") << "timeout" << true << int(A::TimeOut) << "" << "" << 0 << -1;
        QTest::newRow("slot refused") << "slot 2 5101 한도초과" << true << int(A::Decline) << "5101" << "한도초과" << 0 << 2;
        QTest::newRow("slot alone") << "slot 0" << true << int(A::Decline) << "" << "" << 0 << 0;
        QTest::newRow("slot past the last merchant") << "slot 5" << false << 0 << "" << "" << 0 << -1;
        QTest::newRow("slot without number") << "slot" << false << 0 << "" << "" << 0 << -1;
        QTest::newRow("a word too many") << "approve now" << false << 0 << "" << "" << 0 << -1;
        QTest::newRow("unknown") << "approve-all" << false << 0 << "" << "" << 0 << -1;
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
        QCOMPARE(int(line.answer.kind), kind);
        QCOMPARE(line.answer.code, code);
        QCOMPARE(line.answer.text, message);
        QCOMPARE(line.answer.libraryCode.value_or(0), libraryCode);
        QCOMPARE(line.slot, slot);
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
        QCOMPARE(send(h.sim, kiccRequest(kEven, approved.no, approved.date)).result, -1);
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
        // An earlier sale's cancellation meets the slot line first: the rule answers it, the line waits.
        const auto earlier = padSend(h.sim, padRequest("D1", "TID0", kEven, 500));
        write(h.script, QStringLiteral("slot 2 5101 한도초과\ndecline\n"));
        QCOMPARE(padSend(h.sim, padRequest("D2", "TID0", kEven, 500, earlier.second, date)).first, QStringLiteral("0000"));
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
        QCOMPARE(h.sim.ledger.size(), 3);
        // The run is over: the next approval takes the next line.
        QCOMPARE(padSend(h.sim, padRequest("D1", "TID0", kEven, 1000)).first, QStringLiteral("7001"));

        QStringList got;
        for (const QStringList &r : recordOf(h.record)) got << r.value(1) + u'|' + r.value(2) + u'|' + r.value(3).section(u' ', 0, 0);
        QCOMPARE(got, (QStringList{"slot 2 5101 한도초과|approval TID0 1000|approved", "slot 2 5101 한도초과|approval TID1 2000|approved",
                                   "slot 2 5101 한도초과|approval TID2 3000|declined",
                                   "slot 2 5101 한도초과|cancellation TID0 1000|cancelled",
                                   "slot 2 5101 한도초과|cancellation TID1 2000|cancelled", "decline|approval TID0 1000|declined"}));
    }

    // The libraries that tell a time-out from a failure return their own codes; a code in the line is returned
    // as it is. None of them leaves anything on the host.
    void libraryCodes_data()
    {
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("result");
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
        if (network == u"koces") {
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
