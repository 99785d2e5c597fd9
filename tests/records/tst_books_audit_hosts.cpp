// The books audit's checks of what the host gave (tests/support/books_audit_hosts.h), each shown catching a
// fault planted in a small set of figures or files, and holding its peace where the books are sound.
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "books_audit_hosts.h"

using namespace vktest;

namespace {

// The ledger writes the day with six digits, while card() defaults to the eight-digit 20261217 for
// the same day. The sound rows pass only if the check matches the two forms.
const QString kDay = QStringLiteral("261217");

BooksApproval card(const QString &chit, const QString &merchant, const QString &no, qint64 amount, const QString &date = QStringLiteral("20261217"))
{
    return BooksApproval{chit, merchant, no, date, books::Sum(Currency(amount))};
}

// Names come out in the order of the faults, one for each, so comparing the list with the expected
// one catches a missing, extra or different fault alike.
QStringList kinds(const QList<HostBooksFault> &faults)
{
    QStringList out;
    for (const HostBooksFault &f : faults) out << hostBooksRuleName(f.rule);
    return out;
}

// Whether a process other than this one finds the file locked: what another counter's SQLite asks before it takes
// the log of recent writes for nobody's.
bool lockedForOthers(const QString &file)
{
    // Encoded before the fork, so that the child has nothing left to do but make system calls.
    const QByteArray path = QFile::encodeName(file);
    // Record locks belong to a process, and F_GETLK does not report the caller's own. A forked
    // child inherits none of them, so it sees this process's locks as a stranger would, and its
    // closing of the file releases none of them.
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(path.constData(), O_RDWR);
        // Zeroed, start and length 0 mean the whole file, however far it grows. Asking for a write
        // lock makes a shared lock elsewhere count as a conflict too.
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        // Status 2 means the question could not be asked. The caller reads it as not locked, so a
        // test expecting a lock fails instead of passing by accident.
        if (fd < 0 || fcntl(fd, F_GETLK, &l) != 0) _exit(2);
        // F_GETLK sets the type to F_UNLCK when nothing stands in the way, and otherwise describes
        // the lock that does. _exit leaves without running the exit handlers copied from the test
        // process.
        _exit(l.l_type == F_UNLCK ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// QFETCH and addColumn carry a HostBooks through QVariant, which needs the type declared, at
// global scope and under its full name.
Q_DECLARE_METATYPE(vktest::HostBooks)

class TstBooksAuditHosts : public QObject {
    Q_OBJECT

private slots:
    void approvalsAndReceipts_data()
    {
        QTest::addColumn<HostBooks>("books");
        QTest::addColumn<QStringList>("expected");
        // Sound books to plant faults in: 10000001 for 2,350 is held by a card chit and 10000002
        // for 1,000 by a receipt, both given at SIM00001, which maps to merchant 987654321. Each
        // later row starts from a fresh copy, so no planted fault carries over.
        const auto base = [] {
            HostBooks h;
            h.ledger << HostLedgerLine{QStringLiteral("10000001"), kDay, 2350, QStringLiteral("SIM00001"), false}
                     << HostLedgerLine{QStringLiteral("10000002"), kDay, 1000, QStringLiteral("SIM00001"), false};
            h.merchantOfTerminal.insert(QStringLiteral("SIM00001"), QStringLiteral("987654321"));
            h.cards << card(QStringLiteral("20261217/1"), QStringLiteral("987654321"), QStringLiteral("10000001"), 2350);
            h.receipts << BookedReceipt{QStringLiteral("20261217/2"), QStringLiteral("10000002"), books::Sum(Currency(1000))};
            return h;
        };
        const QString twoChits = hostBooksRuleName(HostBooksRule::ApprovalOnTwoChits), amount = hostBooksRuleName(HostBooksRule::ApprovalOtherAmount),
                      merchant = hostBooksRuleName(HostBooksRule::ApprovalOtherMerchant), receipt = hostBooksRuleName(HostBooksRule::ReceiptWithoutNumber);

        QTest::newRow("sound: each on its chit, under the host's merchant") << base() << QStringList();
        HostBooks h = base();
        // Its pay-back takes it back under the same number: no second holder.
        h.ledger[0].cancelled = true;
        h.cards << card(QStringLiteral("20261217/3"), QStringLiteral("987654321"), QStringLiteral("10000001"), -2350);
        // 10000009 stands in no ledger line, yet this row expects no fault: a receipt of a
        // negative amount is not held to the numbers given.
        h.receipts << BookedReceipt{QStringLiteral("20261217/3"), QStringLiteral("10000009"), books::Sum(Currency(-1000))};
        QTest::newRow("sound: a pay-back's rows, the receipt's under the cancellation's own number") << h << QStringList();
        h = base();
        // Chit and amount (900 against 2,350) both differ from the ledger's line, so the row stays
        // quiet only if an approval is matched by day as well as by number.
        h.cards << card(QStringLiteral("20261217/5"), QStringLiteral("987654321"), QStringLiteral("10000001"), 900, QStringLiteral("20261130"));
        QTest::newRow("sound: the same number on another day") << h << QStringList();
        h = base();
        // TID01 is left out of merchantOfTerminal on purpose: the card row then carries the
        // terminal's own id as its merchant.
        h.ledger << HostLedgerLine{QStringLiteral("10000003"), kDay, 500, QStringLiteral("TID01"), false};
        h.cards << card(QStringLiteral("20261217/6"), QStringLiteral("TID01"), QStringLiteral("10000003"), 500);
        QTest::newRow("sound: a merchant's slot under its own terminal") << h << QStringList();

        h = base();
        h.cards << card(QStringLiteral("20261217/4"), QStringLiteral("987654321"), QStringLiteral("10000001"), 2350);
        QTest::newRow("an approval on two chits") << h << QStringList{twoChits};
        h = base();
        // 50 short of the ledger's 2,350, with chit and merchant still right, so the amount's rule
        // alone must speak.
        h.cards[0].amount = books::Sum(Currency(2300));
        QTest::newRow("an approval held for less") << h << QStringList{amount};
        h = base();
        h.ledger << HostLedgerLine{QStringLiteral("10000003"), kDay, 500, QStringLiteral("TID01"), false};
        h.cards << card(QStringLiteral("20261217/6"), QStringLiteral("TID02"), QStringLiteral("10000003"), 500);
        QTest::newRow("an approval under another merchant's terminal") << h << QStringList{merchant};
        h = base();
        h.receipts << BookedReceipt{QString(), QString(), books::Sum(Currency(700))};
        QTest::newRow("a receipt with no number") << h << QStringList{receipt};
        h = base();
        h.receipts << BookedReceipt{QStringLiteral("20261217/7"), QStringLiteral("19999999"), books::Sum(Currency(700))};
        QTest::newRow("a receipt under a number never given") << h << QStringList{receipt};
        h = base();
        // 10000002 is a number the host gave, and the amount agrees, but chit 20261217/2 already
        // holds it. One fault is expected, not one for each of the two receipts.
        h.receipts << BookedReceipt{QStringLiteral("20261217/8"), QStringLiteral("10000002"), books::Sum(Currency(1000))};
        QTest::newRow("a reply without number booked under the last receipt's") << h << QStringList{receipt};
        h = base();
        // Number and amount both agree with the ledger. The fault is that a card chit already
        // holds this approval.
        h.receipts << BookedReceipt{QStringLiteral("20261217/9"), QStringLiteral("10000001"), books::Sum(Currency(2350))};
        QTest::newRow("a receipt under a card approval's number") << h << QStringList{receipt};
    }
    void approvalsAndReceipts()
    {
        QFETCH(HostBooks, books);
        QFETCH(QStringList, expected);
        const QList<HostBooksFault> faults = hostBooksFaults(books);
        QStringList lines;
        for (const HostBooksFault &f : faults) lines << f.line;
        QVERIFY2(kinds(faults) == expected, qPrintable(lines.join(u'\n')));
    }

    void fullCardNumbers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("caught");
        QTest::newRow("a log line with the card masked") << "Log/20261217.log" << QByteArray("10:02 카드승인 941012******1234 2,350원 10000001\n") << false;
        // This number's Luhn sum is 57, no multiple of 10, so the list of test cards handed in by
        // the test has to catch it.
        QTest::newRow("a log line with a test card whole") << "Log/20261217.log" << QByteArray("10:02 카드승인 9410123412341234 2,350원\n") << true;
        // Not in the test's list of cards: its Luhn sum is 40, and the check digit has to give it
        // away.
        QTest::newRow("a receipt with a number passing the check") << "Receipt/0001.txt" << QByteArray("카드번호: 5500005555555559\n") << true;
        QTest::newRow("the host's request record, a test card whole") << "CardHost/requests.txt" << QByteArray("x\t9410123412341234=2612101\t0000\n") << true;
        QTest::newRow("the host's request record, fields side by side") << "CardHost/requests.txt" << QByteArray("0257TAX TIDM10000000000000025H1\n") << false;
        // Read as one across the space, the first two figures would be 2026121710000001, whose
        // Luhn sum is 30. They must not be joined into a card number.
        QTest::newRow("a date beside an approval number") << "Log/a.log" << QByteArray("20261217 10000001 2,350 01012345678\n") << false;
        // Fourteen digits with a Luhn sum of 40, so passing the check is not enough to be
        // reported. The number begins with the day, 261217.
        QTest::newRow("a receipt's chit number, the day first") << "LPT1.prn" << QByteArray("전표번호: 26121720211105\n") << false;
        QTest::newRow("a kept result's time passing the check") << "StandingReceipts.json" << QByteArray("{\"at\": \"20261218193310\", \"chtNo\": 1}\n") << false;
        QTest::newRow("a goods barcode passing the check") << "Journal/j.txt" << QByteArray("2000000000206 1 2,000\n") << false;
        // The literal is split after \x02 because a hex escape swallows every hex digit that
        // follows it. The card-like figures run straight on into others, 22 digits in all, and
        // must not be reported.
        QTest::newRow("a database, figures side by side") << "VokShop.db" << QByteArray("\x01\x02" "5500005555555559202612\x03") << false;
        // A zero byte follows each digit, so the length 32 has to be given: without it QByteArray
        // would stop at the first zero and hold only "9". The pieces are kept apart so that \0
        // does not take the next digit into an octal escape.
        QTest::newRow("a UTF-16 log with a test card whole") << "Log/wide.log" << QByteArray("9\0" "4\0" "1\0" "0\0" "1\0" "2\0" "3\0" "4\0" "1\0" "2\0" "3\0" "4\0" "1\0" "2\0" "3\0" "4\0", 32) << true;
        QTest::newRow("a database with a test card whole") << "VokPos.db-wal" << QByteArray("\x01" "9410123412341236\x02") << true;
    }
    void fullCardNumbers()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, caught);
        QTemporaryDir dir;
        // Some names carry a folder, such as Log/, which must exist before the file can be opened
        // for writing.
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(file)).path()));
        QFile f(dir.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const QStringList cards{QStringLiteral("9410123412341234"), QStringLiteral("9410123412341236")};
        // The qualifier is needed: inside the class the plain name finds the test slot, which
        // hides the function. The last argument hands in the goods barcode that one row expects to
        // be spared.
        const QList<HostBooksFault> faults = vktest::fullCardNumbers(dir.path(), cards, {QStringLiteral("2000000000206")});
        QCOMPARE(faults.size(), caught ? 1 : 0);
        if (caught) {
            QCOMPARE(faults[0].rule, HostBooksRule::FullCardNumber);
            // The fault names the file, never the number whole.
            static const QRegularExpression whole(QStringLiteral("[0-9]{13}"));
            QVERIFY2(faults[0].line.startsWith(file) && !whole.match(faults[0].line).hasMatch(), qPrintable(faults[0].line));
        }
    }

    // The audit reads the counter's folder while the counter's own connections are open: its reading must leave
    // their hold on the database as it was (closing a file of its own would drop every lock on it).
    void fullCardNumbersKeepTheOpenDatabasesHeld()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("VokPos.db"));
        {
            // The inner block ends the connection object and its query before removeDatabase,
            // which would otherwise find the connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("held"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // In WAL mode an open connection keeps a shared lock on the database file between
            // statements. With a rollback journal the lock would go after each statement, leaving
            // nothing to lose.
            for (const char *sql : {"Pragma journal_mode=WAL", "Create Table t(a)", "Insert Into t Values(1)"}) QVERIFY2(q.exec(QLatin1String(sql)), sql);
            // Shows the lock is there beforehand, without which the same question after the audit
            // would prove nothing.
            QVERIFY(lockedForOthers(file));
            QVERIFY(vktest::fullCardNumbers(dir.path(), {QStringLiteral("9410123412341234")}).isEmpty());
            QVERIFY2(lockedForOthers(file), "the audit let go of the open connection's lock");
        }
        QSqlDatabase::removeDatabase(QStringLiteral("held"));
    }

    // Two counters, each with its own host: counter 1's gave 10000001, counter 2's gave 20000001. A cancellation goes
    // only to the host that gave the approval.
    void cancellationsAtTheGivingHost_data()
    {
        QTest::addColumn<QString>("request");  // what counter 2's host received
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("caught");
        QTest::newRow("its own approval, cancelled") << "0420 20000001 261217 1400" << "0000 정상취소" << false;
        // Caught because two things meet: the 7003 refusal, and 10000001 standing in the other
        // counter's ledger. Each of the next two rows takes one of them away.
        QTest::newRow("counter 1's approval, refused as none of its own") << "0420 10000001 261217 2350" << "7003 원거래없음" << true;
        QTest::newRow("a number no host gave, refused") << "0420 99999999 261217 2350" << "7003 원거래없음" << false;
        QTest::newRow("counter 1's approval, refused for another reason") << "0420 10000001 261217 2350" << "7001 거래거절" << false;
    }
    void cancellationsAtTheGivingHost()
    {
        QFETCH(QString, request);
        QFETCH(QString, reply);
        QFETCH(bool, caught);
        const CounterHost one{{HostLedgerLine{QStringLiteral("10000001"), kDay, 2350, QStringLiteral("SIM00001"), false}}, {}};
        const CounterHost two{{HostLedgerLine{QStringLiteral("20000001"), kDay, 1400, QStringLiteral("SIM00002"), false}},
                              {HostRequest{QStringLiteral("Pos_Send"), request, QStringLiteral("1"), reply}}};
        const QList<HostBooksFault> faults = cancelledAtAnotherHost({one, two});
        QCOMPARE(faults.size(), caught ? 1 : 0);
        // Counters are named by their place in the list, from 1, and the fault must name both the
        // host asked and the host that gave the approval.
        if (caught) QVERIFY2(faults[0].line.contains(QStringLiteral("counter 2's host")) && faults[0].line.contains(QStringLiteral("counter 1's host")),
                             qPrintable(faults[0].line));
        // One counter alone asks no other's host.
        QVERIFY(cancelledAtAnotherHost({two}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstBooksAuditHosts)
#include "tst_books_audit_hosts.moc"
