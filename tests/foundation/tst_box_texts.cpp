// No box of the program is raised without its window's title, under the program's own name, or with a bare
// number or English words: every box call in the sources (headers too) is read, and the texts a failure is told
// with are checked over a table of the failures the drivers and the card links give. The program's boxes keep the
// title themselves (no box takes a default, and an empty one gives way to the window in front); this reading is
// the first warning of a call that would lean on that.
#include <QtTest>

#include <QDirIterator>
#include <QRegularExpression>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "failure_texts.h"
#include "test_support.h"

namespace {

struct BoxCall {
    QString where; // file:line
    QString function;
    QStringList args;
};

// The arguments of each call of the function named in a source text, split at the call's own commas, with
// the offset of the call; the function's own declaration and definition left out.
QList<std::pair<qsizetype, QStringList>> callsIn(const QString &src, const QString &name)
{
    QList<std::pair<qsizetype, QStringList>> calls;
    const QRegularExpression call(QStringLiteral("(?<![A-Za-z0-9_:.>])") + name + QStringLiteral("\\s*\\("));
    for (auto m = call.globalMatch(src); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        int depth = 1;
        QChar quote;
        QString cur;
        QStringList args;
        for (qsizetype i = hit.capturedEnd(); i < src.size() && depth > 0; ++i) {
            const QChar c = src[i];
            if (!quote.isNull()) {
                cur += c;
                if (c == u'\\' && i + 1 < src.size()) cur += src[++i];
                else if (c == quote) quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
                cur += c;
            } else if (c == u'(' || c == u'[' || c == u'{') {
                ++depth;
                cur += c;
            } else if (c == u')' || c == u']' || c == u'}') {
                if (--depth > 0) cur += c;
            } else if (c == u',' && depth == 1) {
                args << cur.simplified();
                cur.clear();
            } else {
                cur += c;
            }
        }
        args << cur.simplified();
        if (args[0].startsWith(QStringLiteral("const ")) || args[0].isEmpty()) continue;
        calls.append({hit.capturedStart(), args});
    }
    return calls;
}

// Each source file of the program (headers too), by its path under src/.
QList<std::pair<QString, QString>> sources()
{
    QList<std::pair<QString, QString>> out;
    QDirIterator it(QStringLiteral(VK_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) out.append({QDir(QStringLiteral(VK_SOURCE_DIR)).relativeFilePath(path), QString::fromUtf8(f.readAll())});
    }
    return out;
}

// Every call of the functions named in the program's sources.
QList<BoxCall> boxCalls(const QStringList &functions)
{
    QList<BoxCall> calls;
    for (const auto &[path, src] : sources())
        for (const QString &name : functions)
            for (const auto &[at, args] : callsIn(src, name))
                calls.append({path + u':' + QString::number(src.left(at).count(u'\n') + 1), name, args});
    return calls;
}

// Where each box function has its title and its words: a message box's title is its third argument, an input
// box's its second, a failure box's its first.
int titleArg(const QString &function)
{
    if (function == QLatin1String("MsgBox") || function == QLatin1String("MakeMsgBox")) return 2;
    if (function.contains(QLatin1String("InputBox"))) return 1;
    return 0;
}
int textArg(const QString &function)
{
    return function.startsWith(QLatin1String("Show")) && function != QLatin1String("ShowLinkFailure") ? 1 : 0;
}
const QStringList kBoxFunctions{QStringLiteral("MsgBox"),       QStringLiteral("MakeMsgBox"),     QStringLiteral("InputBox"),
                                QStringLiteral("InputBoxOk"),   QStringLiteral("gsInputBox"),     QStringLiteral("MakeInputBox"),
                                QStringLiteral("ShowFailure"),  QStringLiteral("ShowFailureCause"), QStringLiteral("ShowLinkFailure")};

// Titles that are no window's: none at all, the program's name, or a name of the code ("frmSignPad").
bool titleMissing(const QString &title)
{
    static const QRegularExpression empty(QStringLiteral("^(QString\\(\\)|QStringLiteral\\(\"\"\\)|\"\"|QString\\{\\})$"));
    static const QRegularExpression codeName(QStringLiteral("\"[^\"]*[A-Za-z]{3,}[^\"]*\""));
    QString words = title;
    words.remove(QStringLiteral("OneMoa"));
    return title.isEmpty() || empty.match(title).hasMatch() || title.contains(QStringLiteral("applicationName"))
        || title.contains(QStringLiteral("VokKemra")) || codeName.match(words).hasMatch();
}

// Why the words of a box are not the cashier's, or empty: English in a literal of its own (the program's
// names and the keys aside), a number alone, or the driver's or an exception's words as they came.
QString textFault(const QString &text)
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression ownNames(QStringLiteral("\\\\[rnt]|%\\d|DB|POS|PC|CDP|Com|F\\d+|ID|KOCES|KICC|NICE|KIS|KFTC|OneMoa|"
                                                            "Del|Enter|Esc|Tab|Home|End|[A-Za-z]+\\.(exe|Exe|db|ini)"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression bareNumber(QStringLiteral("^QString::number\\(.*\\)$"));
    // Literals with no word in them, filled in by arg(): "%1", "%1 / %2".
    static const QRegularExpression onlyFilled(QStringLiteral("^(QStringLiteral|QString|QLatin1String)?\\(?\"[^\"]*\"\\)?(\\.arg\\(.*\\))+$"));
    static const QRegularExpression word(QStringLiteral("[\\x{AC00}-\\x{D7A3}A-Za-z]"));
    // An exception's words, or a DbError's text (the driver's).
    static const QRegularExpression rawWords(QStringLiteral("^(QString::from(StdString|Utf8|Latin1)\\()?(e|ex|err|error)(\\.|->)(what\\(\\)|text)\\)?$"));
    for (auto m = literal.globalMatch(text); m.hasNext();) {
        QString words = m.next().captured(1);
        if (words.remove(ownNames).contains(latin)) return QStringLiteral("English words");
    }
    if (bareNumber.match(text).hasMatch()) return QStringLiteral("a number alone");
    if (const auto m = onlyFilled.match(text); m.hasMatch()) {
        const QString literal = text.section(u'"', 1, 1);
        if (!literal.contains(word)) return QStringLiteral("a number alone");
    }
    if (rawWords.match(text).hasMatch()) return QStringLiteral("the driver's or an exception's words");
    if (text.contains(QStringLiteral(".what()"))) return QStringLiteral("an exception's words");
    return {};
}

const int General = DbConnection::GeneralErrorNumber;

} // namespace

class TestBoxTexts : public QObject {
    Q_OBJECT
private slots:
    // Every box names its title: message, question, input and failure boxes alike.
    void everyBoxHasItsWindowsTitle()
    {
        const QList<BoxCall> calls = boxCalls(kBoxFunctions);
        QVERIFY2(calls.size() > 300, qPrintable(QString::number(calls.size())));
        QStringList wrong;
        for (const BoxCall &c : calls)
            if (titleMissing(c.args.value(titleArg(c.function))))
                wrong << c.where + QStringLiteral(": no title: ") + c.args.join(QStringLiteral(" | ")).left(120);
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + u'\n' + wrong.join(u'\n')));
    }

    // What a box says is the program's Korean: no English, no number alone, no driver's words passed through.
    void everyBoxSpeaksKorean()
    {
        QStringList functions = kBoxFunctions;
        functions.removeAll(QStringLiteral("ShowLinkFailure"));
        QStringList wrong;
        for (const BoxCall &c : boxCalls(functions)) {
            const QString text = c.args.value(textArg(c.function));
            if (const QString fault = textFault(text); !fault.isEmpty()) wrong << c.where + u' ' + fault + QStringLiteral(": ") + text.left(120);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::number(wrong.size()) + u'\n' + wrong.join(u'\n')));
    }

    // Boxes are raised only through the program's own (which title them and answer tests); Qt's are built in
    // those two files alone.
    void noBoxOfQtsOwnElsewhere()
    {
        static const QRegularExpression qtBox(QStringLiteral("\\bQ(MessageBox|InputDialog|ErrorMessage)\\b"));
        QStringList wrong;
        for (const auto &[path, src] : sources()) {
            if (path.startsWith(QLatin1String("foundation/message_box.")) || path.startsWith(QLatin1String("foundation/input_box.")))
                continue;
            for (auto m = qtBox.globalMatch(src); m.hasNext();) {
                const auto hit = m.next();
                wrong << path + u':' + QString::number(src.left(hit.capturedStart()).count(u'\n') + 1) + u' ' + hit.captured();
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The reading of the sources itself: each fault it must see, and what it must let pass.
    void faultsSeen_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("titled");
        QTest::addColumn<bool>("korean");
        QTest::newRow("no title") << "MsgBox(QStringLiteral(\"완료!!\"));" << false << true;
        QTest::newRow("empty title") << "MsgBox(QStringLiteral(\"완료!!\"), vbOKOnly, QString());" << false << true;
        QTest::newRow("program's name") << "MsgBox(QStringLiteral(\"완료!!\"), vbOKOnly, QApplication::applicationName());" << false << true;
        QTest::newRow("bare number") << "MsgBox(QString::number(r), vbOKOnly, windowTitle());" << true << false;
        QTest::newRow("English") << "MsgBox(QStringLiteral(\"Socket Error!!\"), vbCritical, QStringLiteral(\"승인실패\"));" << true << false;
        QTest::newRow("English in a choice") << "MsgBox(n == 0 ? QStringLiteral(\"접속종료!!\") : QStringLiteral(\"Error!!\"), 0, t);" << true << false;
        QTest::newRow("exception's words") << "MsgBox(QString::fromStdString(e.what()), vbOKOnly, windowTitle());" << true << false;
        QTest::newRow("driver's words") << "MsgBox(e.text, vbOKOnly, windowTitle());" << true << false;
        QTest::newRow("form's name as title") << "MsgBox(QStringLiteral(\"서명처리가 되지 않았습니다.\"), vbCritical, QStringLiteral(\"frmSignPad\"));"
                                              << false << true;
        QTest::newRow("failure without title") << "ShowFailure(QString(), QStringLiteral(\"저장하지 못했습니다.\"), kept, f, vbOKOnly);" << false << true;
        QTest::newRow("keys and names") << "MsgBox(QStringLiteral(\"Enter로 다시 하십시오. F2: 단말기 DB\"), 0, QStringLiteral(\"확인\"));" << true << true;
        QTest::newRow("a number filled in") << "MsgBox(QStringLiteral(\"%1\").arg(n), vbOKOnly, windowTitle());" << true << false;
        QTest::newRow("numbers filled in") << "MsgBox(QStringLiteral(\"%1 / %2\").arg(a).arg(b), vbOKOnly, windowTitle());" << true << false;
        QTest::newRow("a sentence filled in") << "MsgBox(QStringLiteral(\"%1원을 받았습니다.\").arg(n), vbOKOnly, windowTitle());" << true << true;
        QTest::newRow("untitled input box") << "InputBox(QStringLiteral(\"비밀번호를 입력하세요.\"), QString(), true);" << false << true;
        QTest::newRow("input box in English") << "gsInputBox(QStringLiteral(\"Password?\"), QStringLiteral(\"비밀번호\"), QString());" << true << false;
        QTest::newRow("titled input box") << "InputBoxOk(QStringLiteral(\"삭제 비밀번호를 입력하세요\"), QStringLiteral(\"비밀번호입력\"), true, p);" << true << true;
    }
    void faultsSeen()
    {
        QFETCH(QString, call);
        QFETCH(bool, titled);
        QFETCH(bool, korean);
        const QString name = call.section(u'(', 0, 0);
        const auto calls = callsIn(call, name);
        QCOMPARE(calls.size(), 1);
        const QStringList &args = calls[0].second;
        QCOMPARE(!titleMissing(args.value(titleArg(name))), titled);
        QCOMPARE(textFault(args.value(textArg(name))).isEmpty(), korean);
    }

    // Every failure a driver gives, told as the cashier reads it: Korean only, the kind where a number
    // stood, and a cause that says what to do where the cashier can do something.
    void failureNoticesInKorean_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("causeHas");
        QTest::newRow("sqlite full") << 13 << "database or disk is full 열을 가져올 수 없음" << "디스크 공간 부족" << "공간을 만든 뒤";
        QTest::newRow("sqlite full at commit") << General << "database or disk is full Unable to commit transaction" << "디스크 공간 부족"
                                               << "공간을 만든 뒤";
        QTest::newRow("sqlite read-only") << 8 << "attempt to write a readonly database 열을 가져올 수 없음" << "읽기 전용" << "쓰기 권한";
        QTest::newRow("sqlite locked") << 5 << "database is locked" << "사용 중" << "다른 단말기";
        QTest::newRow("sqlite file gone") << 1032 << "attempt to write a readonly database" << "연결 안 됨" << "연결할 수 없습니다";
        QTest::newRow("sqlite disk error") << 10 << "disk I/O error" << "연결 안 됨" << "연결할 수 없습니다";
        QTest::newRow("ADO-style general error") << -2147467259 << "Unspecified error" << "처리 실패" << "관리자에게";
        QTest::newRow("pg full") << General << "ERROR:  could not extend file: No space left on device\n(53100)" << "디스크 공간 부족"
                                 << "공간을 만든 뒤";
        QTest::newRow("pg no rights") << General << "ERROR:  permission denied for table panchit\n(42501)" << "권한 없음" << "권한이 없습니다";
        QTest::newRow("pg gone") << General << "server closed the connection unexpectedly" << "연결 안 됨" << "연결할 수 없습니다";
        QTest::newRow("pg refused") << General << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused" << "연결 안 됨"
                                    << "연결할 수 없습니다";
    }
    void failureNoticesInKorean()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, causeHas);
        const DbFailure f{QStringLiteral("CommitTrans"), number, text, QString()};
        const QString notice = gsFailureNotice(QStringLiteral("영업마감 내역을 저장하지 못했습니다."), QStringLiteral("다시 저장하세요."), f);
        QCOMPARE(notice.section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("오류번호:") + kind);
        QVERIFY2(gsFailureCause(f).contains(causeHas), qPrintable(gsFailureCause(f)));
        QVERIFY2(!notice.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))), qPrintable(notice));
    }

    // A card or check host that could not be reached, closed the link or failed in its module: the cashier
    // reads what failed and what to do, never the socket's or module's code.
    void linkFailuresInKorean_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("starts");
        QTest::newRow("connect") << int(LinkStep::Connect) << qint64(-1) << "카드 승인 서버에 연결하지 못했습니다.";
        QTest::newRow("secure") << int(LinkStep::Secure) << qint64(-2) << "카드 승인 서버와 보안 연결을 맺지 못했습니다.";
        QTest::newRow("send, closed") << int(LinkStep::Send) << qint64(0) << "접속종료!! 카드 승인 서버가 연결을 끊어 요청을";
        QTest::newRow("send, broken") << int(LinkStep::Send) << qint64(-1) << "통신오류!! 카드 승인 서버와";
        QTest::newRow("receive, closed") << int(LinkStep::Receive) << qint64(0) << "접속종료!! 카드 승인 서버가 연결을 끊어 응답을";
        QTest::newRow("receive, broken") << int(LinkStep::Receive) << qint64(-3) << "통신오류!! 카드 승인 서버와";
        QTest::newRow("module") << int(LinkStep::Module) << qint64(-4) << "카드 승인 서버와 거래하지 못했습니다.";
    }
    void linkFailuresInKorean()
    {
        QFETCH(int, step);
        QFETCH(qint64, code);
        QFETCH(QString, starts);
        vktest::freshHome();
        QList<std::pair<QString, QString>> shown;
        setMsgBoxHook([&](const QString &text, int, const QString &title) {
            shown.append({title, text});
            return vbOK;
        });
        ShowLinkFailure(QStringLiteral("카드승인/취소"), LinkStep(step), code);
        setMsgBoxHook(nullptr);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].first, QStringLiteral("카드승인/취소"));
        QVERIFY2(shown[0].second.startsWith(starts), qPrintable(shown[0].second));
        QVERIFY2(shown[0].second.endsWith(QStringLiteral("다시 하십시오.")), qPrintable(shown[0].second));
        QVERIFY2(!shown[0].second.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))), qPrintable(shown[0].second));
    }
};

QTEST_MAIN(TestBoxTexts)
#include "tst_box_texts.moc"
