// What the cashier reads of a database failure: the driver's code (where the box carries one) and a Korean
// sentence of what failed, why, and what is kept; the statement and the driver's words only in the day's text
// log, card numbers masked.
#include <QtTest>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/text_log.h"
#include "failure_texts.h"
#include "test_support.h"
#include "records/rows/sale_statements.h"

using Kind = SqlDialect::FailureKind;
// Lets the enum travel through the data tables as a QVariant, which addColumn<Kind> and
// QFETCH(Kind, ...) rely on. The macro specialises a Qt template, so it has to stand at global
// scope and not inside the anonymous namespace below.
Q_DECLARE_METATYPE(SqlDialect::FailureKind)

namespace {

// Stands for an error with no usable code of its own; as text it reads -2147467259, the number in
// the CommitTrans row of errorTextTakenApart_data. In the kind rows that use it, the expected code
// is the five-character state in brackets where the text has one, and this number otherwise.
const int General = DbConnection::GeneralErrorNumber;

// The sentence part of a notice: everything after "오류내용:".
QString contentOf(const QString &notice)
{
    const qsizetype at = notice.indexOf(QStringLiteral("\r\n오류내용:"));
    return at < 0 ? QString() : notice.mid(at + 7);
}

// What the "오류번호:" line reads for each kind: never the driver's number.
QString kindName(Kind k)
{
    // With no default label, the compiler can warn when a new kind is added without a name. A name
    // must hold no Latin letter or digit, since kindAndCode refuses both anywhere in the notice.
    switch (k) {
    case Kind::Locked: return QStringLiteral("사용 중");
    case Kind::Refused: return QStringLiteral("자료 거부");
    case Kind::ConnectionLost: return QStringLiteral("연결 안 됨");
    case Kind::TableMissing: return QStringLiteral("테이블 없음");
    case Kind::LoginRefused: return QStringLiteral("로그인 거부");
    case Kind::DatabaseMissing: return QStringLiteral("데이터베이스 없음");
    case Kind::NoRights: return QStringLiteral("권한 없음");
    case Kind::DiskFull: return QStringLiteral("디스크 공간 부족");
    case Kind::ReadOnly: return QStringLiteral("읽기 전용");
    case Kind::Other: break;
    }
    // Reached by Other, and by a kind the switch does not list, so an unnamed kind makes
    // kindAndCode expect this wording.
    return QStringLiteral("처리 실패");
}

} // namespace

// Follows a database failure from the driver's number and words to what is shown and logged. The
// data rows feed SqlDialect's classification, the cause sentence and the parsing of bracketed
// error texts, none of which needs a database. shownAndLogged then sends whole DbFailure values
// through the box and the text log, with a hook standing in for the box. It changes the global log
// switch and the day's log file, so its steps depend on their order.
class TestFailureNotice : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once, before the first test, so whatever freshHome sets up is shared by the
    // tests below and not renewed between them.
    void initTestCase() { vktest::freshHome(); }

    // The words both drivers give, as they reach the program (Qt's Korean translation appended on SQLite).
    void kindAndCode_data()
    {
        // number and text are the input, kind and code the expected results. Each row must stream
        // its values in this column order and with these types; a plain literal is accepted for a
        // QString column.
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("sqlite locked") << 5 << "database is locked 열을 가져올 수 없음" << Kind::Locked << "5";
        // 517 is 2 * 256 + 5, so its low byte is 5, the SQLite code of the row above. The kind is
        // the same, but the code keeps the whole number.
        QTest::newRow("sqlite busy, extended code") << 517 << "database is locked" << Kind::Locked << "517";
        QTest::newRow("sqlite key taken") << 19 << "UNIQUE constraint failed: PanChit2412.PctDate, PanChit2412.PctChtNo 열을 가져올 수 없음"
                                          << Kind::Refused << "19";
        // 1811 is 7 * 256 + 19: a constraint failure again, though the words are the trigger's own
        // and hold nothing a text search could recognise.
        QTest::newRow("sqlite trigger refusal") << 1811 << "row refused 열을 가져올 수 없음" << Kind::Refused << "1811";
        QTest::newRow("sqlite no table") << 1 << "no such table: LogOn 문장을 실행할 수 없음" << Kind::TableMissing << "1";
        // An I/O error counts as a lost connection, not as a full disk: the cashier is told the
        // file cannot be reached, not to delete files.
        QTest::newRow("sqlite disk") << 10 << "disk I/O error" << Kind::ConnectionLost << "10";
        QTest::newRow("sqlite full") << 13 << "database or disk is full 열을 가져올 수 없음" << Kind::DiskFull << "13";
        QTest::newRow("sqlite commit, full") << General << "database or disk is full Unable to commit transaction" << Kind::DiskFull
                                             << QString::number(General);
        QTest::newRow("sqlite read-only file") << 8 << "attempt to write a readonly database 열을 가져올 수 없음" << Kind::ReadOnly << "8";
        // 520 is 2 * 256 + 8, an extended form of the read-only code 8, and keeps that kind.
        QTest::newRow("sqlite read-only, cannot lock") << 520 << "attempt to write a readonly database" << Kind::ReadOnly << "520";
        QTest::newRow("sqlite commit, read-only") << General << "attempt to write a readonly database Unable to commit transaction"
                                                  << Kind::ReadOnly << QString::number(General);
        // 1032 is 4 * 256 + 8, so it has the low byte and the very words of the 520 row but
        // another kind. The full number has to be looked at before the low byte or the text, or a
        // moved file would be reported as read-only.
        QTest::newRow("sqlite file moved") << 1032 << "attempt to write a readonly database" << Kind::ConnectionLost << "1032";
        // A failed commit: Qt's driver keeps SQLite's words but not its code.
        QTest::newRow("sqlite commit, file gone") << General << "disk I/O error Unable to commit transaction" << Kind::ConnectionLost
                                                  << QString::number(General);
        QTest::newRow("sqlite commit, locked") << General << "database is locked Unable to commit transaction" << Kind::Locked
                                               << QString::number(General);
        QTest::newRow("sqlite closed") << General << "Driver not loaded Driver not loaded" << Kind::ConnectionLost
                                       << QString::number(General);
        QTest::newRow("pg key taken") << 23505
                                      << "ERROR:  duplicate key value violates unique constraint \"pk_panchit2412\"\n"
                                         "DETAIL:  Key (pctdate, pctchtno)=(20241215, 1) already exists.\n(23505) QPSQL: Unable to create query"
                                      << Kind::Refused << "23505";
        // A five-digit key value between brackets is no state: the state is the one before the driver's words.
        QTest::newRow("pg key value like a state") << 23505
                                                   << "ERROR:  duplicate key value violates unique constraint \"pk_x\"\n"
                                                      "DETAIL:  Key (pcgchtno)=(12345) already exists.\n(23505) QPSQL: Unable to create query"
                                                   << Kind::Refused << "23505";
        // The number says nothing here; both kind and code rest on the state in the text. The code
        // is a string because states such as 42P01 hold letters.
        QTest::newRow("pg disk full") << General
                                      << "ERROR:  could not extend file \"base/16384/2619\": No space left on device\n(53100) QPSQL: Unable to create query"
                                      << Kind::DiskFull << "53100";
        QTest::newRow("pg read-only session") << General
                                              << "ERROR:  cannot execute INSERT in a read-only transaction\n(25006) QPSQL: Unable to create query"
                                              << Kind::ReadOnly << "25006";
        // Shares the class 53 with the disk-full state 53100 but is Other, so the first two
        // characters of a state are not enough to decide on DiskFull. FATAL alone does not mean a
        // lost connection either.
        QTest::newRow("pg too many connections") << General << "FATAL:  sorry, too many clients already\n(53300)" << Kind::Other << "53300";
        QTest::newRow("pg check") << 23514 << "ERROR:  row refused\n(23514)" << Kind::Refused << "23514";
        // A value that does not fit is Refused just like a broken constraint, although its state
        // is in class 22 and not 23.
        QTest::newRow("pg value too long") << General << "ERROR:  value too long for type character(10)\n(22001) QPSQL: Unable to create query"
                                           << Kind::Refused << "22001";
        QTest::newRow("pg no table") << General
                                     << "ERROR:  relation \"logon\" does not exist\nLINE 1: Select * From LogOn\n(42P01) QPSQL: Unable to create query"
                                     << Kind::TableMissing << "42P01";
        QTest::newRow("pg lock wait") << General << "ERROR:  canceling statement due to lock timeout\n(55P03) QPSQL: Unable to create query"
                                      << Kind::Locked << "55P03";
        QTest::newRow("pg deadlock") << General << "ERROR:  deadlock detected\n(40P01)" << Kind::Locked << "40P01";
        QTest::newRow("pg shut down") << General << "FATAL:  terminating connection due to administrator command\n(57P01) QPSQL: Unable to create query"
                                      << Kind::ConnectionLost << "57P01";
        // 25P03 and the read-only session's 25006 are both class 25, yet one means the connection
        // is gone and the other that writing is barred. The whole state has to be compared.
        QTest::newRow("pg idle transaction ended") << General
                                                   << "FATAL:  terminating connection due to idle-in-transaction timeout\n(25P03) QPSQL: Unable to create query"
                                                   << Kind::ConnectionLost << "25P03";
        // The brackets are there but empty. They must not be taken for a state, so the code falls
        // back to the number and the kind comes from the words.
        QTest::newRow("pg gone, no state") << General
                                           << "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
                                              "() QPSQL: Unable to create query"
                                           << Kind::ConnectionLost << QString::number(General);
        // The opening words, "connection to server at ... failed", also begin the refusals below
        // that have kinds of their own. A specific reason later in the text has to win over them;
        // a lost connection is what remains when there is none.
        QTest::newRow("pg refused at open") << General
                                            << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n"
                                               "\tIs the server running on that host and accepting TCP/IP connections?\nQPSQL: Unable to connect"
                                            << Kind::ConnectionLost << QString::number(General);
        // A server that turns the connection away says why, with no state.
        QTest::newRow("pg password refused at open")
            << General << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed for user \"pos\"\n"
                          "QPSQL: Unable to connect"
            << Kind::LoginRefused << QString::number(General);
        // This refusal comes without the word FATAL and without a state, so the login kind cannot
        // depend on either.
        QTest::newRow("pg no password at open") << General << "connection to server at \"127.0.0.1\", port 5432 failed: fe_sendauth: no password supplied\n"
                                                              "QPSQL: Unable to connect"
                                                << Kind::LoginRefused << QString::number(General);
        // "does not exist" is also how a missing table is reported, so those words alone must not
        // decide between DatabaseMissing and TableMissing.
        QTest::newRow("pg no such database at open")
            << General << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database \"vokshopp\" does not exist\nQPSQL: Unable to connect"
            << Kind::DatabaseMissing << QString::number(General);
        QTest::newRow("pg no right to connect")
            << General << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  permission denied for database \"vokshop\"\n"
                          "DETAIL:  User does not have CONNECT privilege.\nQPSQL: Unable to connect"
            << Kind::NoRights << QString::number(General);
        // The same "permission denied" as in the row above, this time with a state: the kind
        // stays, and the code becomes 42501 instead of the general number.
        QTest::newRow("pg no right to make a table") << General
                                                     << "ERROR:  permission denied for schema public\nLINE 1: Create Table LogOn (\n(42501) QPSQL: Unable to create query"
                                                     << Kind::NoRights << "42501";
        // A failure raised by the program itself, with a negative number; the code is that number
        // with its sign.
        QTest::newRow("program: not open") << -1 << "The terminal database is not open." << Kind::ConnectionLost << "-1";
        QTest::newRow("program: other") << 0 << "Overflow: CcdDegree" << Kind::Other << "0";
    }
    void kindAndCode()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        QFETCH(QString, code);
        QCOMPARE(SqlDialect::failureKind(number, text), kind);
        QCOMPARE(SqlDialect::failureCode(number, text), code);
        // Whatever the driver said, the cashier reads Korean only: the kind where the number stood.
        const QString notice = gsFailureNotice(QStringLiteral("판매를 저장하지 못했습니다."), QStringLiteral("판매는 화면에 그대로 있습니다."),
                                               DbFailure{QStringLiteral("gsPanChitInsSql"), number, text, QString()});
        // Pins the start of the notice, including the space after the first sentence. For number 5
        // it begins "오류번호:사용 중", then a line break and "오류내용:".
        QVERIFY2(notice.startsWith(QStringLiteral("오류번호:") + kindName(kind) + QStringLiteral("\r\n오류내용:판매를 저장하지 못했습니다. ")),
                 qPrintable(notice));
        QVERIFY2(notice.endsWith(QStringLiteral(" 판매는 화면에 그대로 있습니다.")), qPrintable(notice));
        // The two sentences passed in hold no Latin letter or digit, so a match can only have
        // leaked from the failure: its number, the driver's words or the step name
        // gsPanChitInsSql.
        QVERIFY2(!notice.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))), qPrintable(notice));
    }

    // The program's own Korean sentences are their own cause; a driver's words never are.
    void causeWords_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cause");
        QTest::newRow("locked") << 5 << "database is locked" << "다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다.";
        QTest::newRow("refused") << 19 << "UNIQUE constraint failed: X.Y" << "데이터베이스가 자료를 받아들이지 않았습니다.";
        QTest::newRow("lost") << General << "server closed the connection unexpectedly" << "데이터베이스 서버나 파일에 연결할 수 없습니다.";
        QTest::newRow("no table") << 1 << "no such table: LogOn" << "데이터베이스에 필요한 테이블이 없습니다.";
        QTest::newRow("login refused") << General << "FATAL:  password authentication failed for user \"pos\""
                                       << "데이터베이스 서버가 사용자 이름이나 비밀번호를 받아들이지 않았습니다.";
        QTest::newRow("no database") << General << "FATAL:  database \"x\" does not exist" << "데이터베이스 서버에 그 이름의 데이터베이스가 없습니다.";
        QTest::newRow("no rights") << General << "ERROR:  permission denied for schema public\n(42501)"
                                   << "데이터베이스 사용자에게 그 일을 할 권한이 없습니다.";
        // The causes for a full disk and a read-only file also tell the cashier what to do next,
        // so the advice is part of the expected text.
        QTest::newRow("disk full") << 13 << "database or disk is full"
                                   << "디스크에 빈 공간이 없어 데이터베이스에 쓰지 못했습니다. 필요 없는 파일을 지워 공간을 만든 뒤 다시 하십시오.";
        QTest::newRow("read-only") << 8 << "attempt to write a readonly database"
                                   << "데이터베이스 파일이 읽기 전용이어서 쓸 수 없습니다. 관리자에게 알려 파일과 폴더의 쓰기 권한을 확인하십시오.";
        QTest::newRow("anything else") << 0 << "Overflow: CcdDegree" << "데이터베이스 처리 중 오류가 났습니다. 다시 해도 안 되면 관리자에게 알리십시오.";
        // An own sentence is handed through unchanged, digits included; the ban on letters and
        // digits in kindAndCode therefore holds for driver texts, not for these.
        QTest::newRow("own sentence") << 0 << "오늘 전표번호(1~9999)를 모두 사용하여 저장할 수 없습니다."
                                      << "오늘 전표번호(1~9999)를 모두 사용하여 저장할 수 없습니다.";
        // The same number as many driver failures and a Latin file name inside, and still an own
        // sentence: neither of them may rule it out. Beginning in Korean is not enough either, as
        // the Korean server's row below shows; its state makes it a driver's text.
        QTest::newRow("own sentence naming a file") << General << "데이터베이스 파일이 없습니다: VokShop.db"
                                                    << "데이터베이스 파일이 없습니다: VokShop.db";
        // Qt's Korean words after the driver's English are not the program's.
        QTest::newRow("translated driver words") << 5 << "database is locked 열을 가져올 수 없음"
                                                 << "다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다.";
        // A server answering in Korean still names tables in its words.
        QTest::newRow("server in Korean") << General << "오류:  \"logon\" 이름의 릴레이션(relation)이 없습니다\n(42P01)"
                                          << "데이터베이스에 필요한 테이블이 없습니다.";
    }
    void causeWords()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, cause);
        // Step and statement are left empty because the cause is expected to follow from number
        // and text alone.
        QCOMPARE(gsFailureCause(DbFailure{QString(), number, text, QString()}), cause);
    }

    void errorTextTakenApart_data()
    {
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // The form is [step:number:text]. The step may itself hold a number in round brackets,
        // which stays part of the step and is not the error number.
        QTest::newRow("line step") << "[gsPanGodsInsSql(3):5:database is locked 열을 가져올 수 없음]" << "gsPanGodsInsSql(3)" << 5
                                   << "database is locked 열을 가져올 수 없음";
        // Only the first two colons separate. The step is CommitTrans, the number is -2147467259,
        // and the rest up to the final bracket is text, with its own colon, square brackets and
        // line break kept.
        QTest::newRow("colons and brackets in the words")
            << "[CommitTrans:-2147467259:ERROR:  x [y]\n(57P01)]" << "CommitTrans" << General << "ERROR:  x [y]\n(57P01)";
        // An empty text must still parse: the step is kept, and the result is not mistaken for the
        // unparsed form below.
        QTest::newRow("empty words") << "[gsPanChitTInsert:0:]" << "gsPanChitTInsert" << 0 << "";
        // Text in any other form is not lost: all of it becomes the text, with an empty step and
        // number 0.
        QTest::newRow("not that form") << "database is locked" << "" << 0 << "database is locked";
    }
    void errorTextTakenApart()
    {
        QFETCH(QString, errorText);
        QFETCH(QString, step);
        QFETCH(int, number);
        QFETCH(QString, text);
        const DbFailure f = DbFailure::fromErrorText(errorText);
        QCOMPARE(f.step, step);
        QCOMPARE(f.number, number);
        QCOMPARE(f.text, text);
    }

    // The box shows the notice; the log line holds what the box leaves out, the card number masked.
    void shownAndLogged()
    {
        // Logging is a global switch, so it is set here and not assumed. The day's file is removed
        // next, because the count of exactly one line below would fail on anything logged earlier.
        giSetLog = 1;
        QFile::remove(gsTextLogPath(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        QList<std::pair<QString, QString>> shown;
        // The hook takes the place of the box, so nothing waits for a click. It writes to a local
        // list by reference and must be taken off before that list goes out of scope.
        setMsgBoxHook([&](const QString &text, int, const QString &title) {
            shown.append({title, text});
            return vbOK;
        });
        // The line break in the text and the card number in the statement are there on purpose:
        // the log has to turn the first into a space and mask the second.
        const DbFailure f{QStringLiteral("gsPanCardInsSql(0)"), 5, QStringLiteral("database is locked\n열을 가져올 수 없음"),
                          QStringLiteral("Insert into PanCard2412 (PcdCardNo) Values ('9410123412341203')")};
        // The answer the hook gives has to come back to the caller, as a cashier's click would.
        QCOMPARE(ShowFailure(QStringLiteral("저장오류"), QStringLiteral("판매를 저장하지 못했습니다."), QStringLiteral("판매는 화면에 그대로 있습니다."), f),
                 vbOK);
        setMsgBoxHook(nullptr);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].first, QStringLiteral("저장오류"));
        // Kind name, what failed, cause and what is kept, in that order. The number 5, the step
        // and the statement are absent.
        QCOMPARE(shown[0].second, QStringLiteral("오류번호:사용 중\r\n오류내용:판매를 저장하지 못했습니다. 다른 단말기나 작업이 데이터베이스를 쓰고 있어 "
                                                 "기다리다 멈췄습니다. 판매는 화면에 그대로 있습니다."));
        const QString log = vktest::todaysTextLog();
        // Log lines end in CR LF, so the last piece after the split is empty and is skipped. A
        // lone line feed would not add to the count; the exact text checked below catches it.
        const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        // Fixes the field order: what failed, step, number, driver's words, statement. The check
        // starts at a comma, leaving open what comes before it. Of the 16 card digits the first
        // six and last four remain, with six stars between.
        QVERIFY2(lines[0].contains(QStringLiteral(",판매를 저장하지 못했습니다.,gsPanCardInsSql(0),5,database is locked 열을 가져올 수 없음,"
                                                  "Insert into PanCard2412 (PcdCardNo) Values ('941012******1203')")),
                 qPrintable(lines[0]));

        // A box whose words carry no number (a sale's store): the same sentences; the number in the log alone.
        shown.clear();
        setMsgBoxHook([&](const QString &text, int, const QString &title) {
            shown.append({title, text});
            return vbOK;
        });
        const DbFailure lost{QStringLiteral("CommitTrans"), General, QStringLiteral("disk I/O error Unable to commit transaction"), QString()};
        ShowFailureCause(QStringLiteral("저장오류"), QStringLiteral("판매를 저장하지 못했습니다."), QStringLiteral("판매는 화면에 그대로 있습니다."), lost);
        setMsgBoxHook(nullptr);
        QCOMPARE(shown.size(), 1);
        // The whole text is compared, so an "오류번호:" heading in this box would fail the test.
        QCOMPARE(shown[0].second, QStringLiteral("판매를 저장하지 못했습니다. 데이터베이스 서버나 파일에 연결할 수 없습니다. 판매는 화면에 그대로 있습니다."));
        // The log still holds the first failure's line, so this looks for the new entry's words
        // and does not count lines.
        QVERIFY2(vktest::todaysTextLog().contains(QStringLiteral(",CommitTrans,%1,disk I/O error").arg(General)), qPrintable(vktest::todaysTextLog()));

        // Logging off: nothing is written, the box still shows.
        const QString logged = vktest::todaysTextLog();
        // The switch stays off after this test; one added below that reads the log has to turn it
        // on itself.
        giSetLog = 0;
        LogFailure(QStringLiteral("판매를 저장하지 못했습니다."), f);
        // f is already in the log from the first step, so looking for its words would prove
        // nothing. Comparing the whole text shows that no line was added.
        QCOMPARE(vktest::todaysTextLog(), logged);
    }
};

// Supplies main(), which runs the private slots in the order they are declared and uses each _data
// slot to fill its test's rows. The moc include that follows is needed because a class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestFailureNotice)
#include "tst_failure_notice.moc"
