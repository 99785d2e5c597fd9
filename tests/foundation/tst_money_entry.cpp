// The one rule every typed amount, quantity, price and count goes through: what a text counts under each
// kind of box, and a bound box refusing by keys and by paste.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "foundation/money_entry.h"
#include "test_support.h"

Q_DECLARE_METATYPE(MoneyEntryRule)

namespace {
// Turns the rule name of a data row into the rule, so the tables below can hold plain text. A name
// that matches no line gets wholeNumber(4), and the rows named "whole" and "number" count on this.
// A new rule therefore needs its own line here, or its rows would run against the four-digit
// bound.
MoneyEntryRule ruleNamed(const QString &name)
{
    if (name == u"pay") return moneyentry::payBox();
    if (name == u"qty") return moneyentry::gridQuantity();
    if (name == u"price") return moneyentry::gridPrice();
    if (name == u"amount") return moneyentry::gridAmount();
    if (name == u"nine") return moneyentry::groupedNine(false);
    if (name == u"nine+-") return moneyentry::groupedNine(true);
    if (name == u"request") return moneyentry::requestAmount(false);
    if (name == u"float") return moneyentry::floatBox();
    if (name == u"count") return moneyentry::countBox();
    return moneyentry::wholeNumber(4);
}
} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name plus
// _data, so the two of a pair must be renamed together.
class TstMoneyEntry : public QObject {
    Q_OBJECT
private slots:
    // A row gives a rule, a text and what the read should yield: whether it is taken, the
    // characters that stay and the number they count as. Where taken is false the last two columns
    // are fillers, because reads() stops before comparing them.
    void reads_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("value");
        QTest::newRow("pay: grouped amount") << "pay" << "1,234,567" << true << "1,234,567" << "1234567";
        QTest::newRow("pay: ten digits, the top") << "pay" << "9,999,999,999" << true << "9,999,999,999" << "9999999999";
        QTest::newRow("pay: eleven digits") << "pay" << "10,000,000,000" << false << "" << "0";
        // The negative side is one digit shorter: nine digits pass here and the ten of the next
        // row are refused, while ten digits without a sign are still taken above.
        QTest::newRow("pay: -999,999,999") << "pay" << "-999,999,999" << true << "-999,999,999" << "-999999999";
        QTest::newRow("pay: -1,000,000,000") << "pay" << "-1,000,000,000" << false << "" << "0";
        QTest::newRow("pay: 25 digits") << "pay" << "1234567890123456789012345" << false << "" << "0";
        QTest::newRow("pay: 16 digits never wrap") << "pay" << "9223372036854775" << false << "" << "0";
        QTest::newRow("pay: letters dropped") << "pay" << "12a3" << true << "123" << "123";
        QTest::newRow("pay: point ends the amount") << "pay" << "12.5" << true << "12.5" << "12";
        // The e is dropped like the letter in 12a3 and the digits close up to 15. An exponent is
        // not read here, unlike in leadingReads, where the same text is 100000.
        QTest::newRow("pay: 1e5 is 15") << "pay" << "1e5" << true << "15" << "15";
        QTest::newRow("pay: minus after digits dropped") << "pay" << "2480-" << true << "2480" << "2480";
        QTest::newRow("pay: lone minus") << "pay" << "-" << true << "-" << "0";
        QTest::newRow("pay: empty") << "pay" << "" << true << "" << "0";
        QTest::newRow("qty: 9999") << "qty" << "9999" << true << "9999" << "9999";
        QTest::newRow("qty: -9999") << "qty" << "-9999" << true << "-9999" << "-9999";
        QTest::newRow("qty: barcode") << "qty" << "8809012345673" << false << "" << "0";
        QTest::newRow("qty: separators are no characters") << "qty" << "1,000" << true << "1000" << "1000";
        // Unlike in the pay box, the point itself is dropped, so 12.5 closes up to 125 instead of
        // ending at 12.
        QTest::newRow("qty: point is no character") << "qty" << "12.5" << true << "125" << "125";
        QTest::newRow("price: eight digits") << "price" << "99999999" << true << "99999999" << "99999999";
        QTest::newRow("price: barcode") << "price" << "8801117750408" << false << "" << "0";
        QTest::newRow("amount: thirteen digits") << "amount" << "-9999999999999" << true << "-9999999999999" << "-9999999999999";
        QTest::newRow("amount: fourteen digits") << "amount" << "99999999999999" << false << "" << "0";
        // The bound is on the number and not on the length of the text: sixteen characters pass a
        // rule that refuses fourteen nines, because the value is 1.
        QTest::newRow("amount: leading zeros count nothing") << "amount" << "0000000000000001" << true << "0000000000000001" << "1";
        QTest::newRow("nine: no sign") << "nine" << "-500" << true << "500" << "500";
        QTest::newRow("nine: ten digits") << "nine" << "1234567890" << false << "" << "0";
        QTest::newRow("nine+-: signed") << "nine+-" << "-12,000" << true << "-12,000" << "-12000";
        QTest::newRow("float: 12.5 counts 12") << "float" << "12.5" << true << "12.5" << "12";
        QTest::newRow("float: -12.5 counts -12") << "float" << "-12.5" << true << "-12.5" << "-12";
        QTest::newRow("float: second point dropped") << "float" << "1.2.3" << true << "1.23" << "1";
        QTest::newRow("float: 21 nines") << "float" << "999999999999999999999" << false << "" << "0";
        QTest::newRow("float: nine nines") << "float" << "-999,999,999" << true << "-999,999,999" << "-999999999";
        QTest::newRow("float: a barcode") << "float" << "8801043014809" << false << "" << "0";
        // A count is rounded to a whole number, an exact half going to the even neighbour: 2.5
        // gives 2 and 3.5 gives 4, while 2.51 is past the half and gives 3. The kept text stays
        // unrounded.
        QTest::newRow("count: 2.5 becomes 2") << "count" << "2.5" << true << "2.5" << "2";
        QTest::newRow("count: 3.5 becomes 4") << "count" << "3.5" << true << "3.5" << "4";
        QTest::newRow("count: 2.51 becomes 3") << "count" << "2.51" << true << "2.51" << "3";
        QTest::newRow("count: 2.50 stays a half") << "count" << "2.50" << true << "2.50" << "2";
        QTest::newRow("count: -3.5 becomes -4") << "count" << "-3.5" << true << "-3.5" << "-4";
        // The bound is applied after rounding: 9999.5 lies halfway and goes to the even 10000,
        // which no longer fits.
        QTest::newRow("count: 9999.5 rounds beyond") << "count" << "9999.5" << false << "" << "0";
        QTest::newRow("count: 12a becomes 12") << "count" << "12a" << true << "12" << "12";
        QTest::newRow("whole 4: 2021") << "whole" << "2021" << true << "2021" << "2021";
        QTest::newRow("whole 4: 1e300 in four characters") << "whole" << "9e99" << true << "999" << "999";
        QTest::newRow("whole 4: five digits") << "whole" << "20210" << false << "" << "0";
    }
    void reads()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        const MoneyEntryRead r = gReadMoneyEntry(ruleNamed(rule), text);
        QTEST(r.taken, "taken");
        if (!r.taken) return;
        QTEST(r.kept, "kept");
        QTEST(r.value.toString(), "value");
    }

    // A bound box by keys and by paste: what stays in it and whether the cashier is told.
    void boundBox_data()
    {
        // start is in the box before the rule is bound; typed and pasted follow in that order, and
        // either may be empty. shown is the text left at the end, messages the number of message
        // boxes raised on the way.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("messages");
        QTest::newRow("digits within the bound") << "nine" << "" << "123456" << "" << "123456" << 0;
        // An amount box keeps nothing of a number it called out of range, and the rest of the read goes with it.
        QTest::newRow("the tenth digit empties the box") << "nine" << "" << "1234567890" << "" << "" << 1;
        // A single message shows that the digits after the refusal are dropped. Were they taken as
        // a new number, the emptied box would fill up and overrun again.
        QTest::newRow("float: 25 digits, told once") << "float" << "" << "1234567890123456789012345" << "" << "" << 1;
        QTest::newRow("count: a barcode, told once") << "count" << "" << "8801043014809" << "" << "" << 1;
        // A whole-number box keeps its text when a digit is refused. 1234 fits the four digits,
        // then 5 and 6 are refused one by one, which makes two messages.
        QTest::newRow("a number box keeps what it took") << "number" << "" << "123456" << "" << "1234" << 2;
        QTest::newRow("pay box: 25 digits leave it empty") << "pay" << "" << "1234567890123456789012345" << "" << "" << 1;
        QTest::newRow("request box: a phone number leaves it empty") << "request" << "" << "01012345678" << "" << "" << 1;
        // The amount already there is lost too: the scanned digits land behind 5,000 and the whole
        // text goes, not just what the scanner added.
        QTest::newRow("request box: a barcode typed after an amount") << "request" << "5,000" << "8801117750408" << "" << "" << 1;
        QTest::newRow("request box: a pasted barcode") << "request" << "55" << "" << "8801117750408" << "" << 1;
        QTest::newRow("letters dropped silently") << "nine" << "12" << "ab" << "" << "12" << 0;
        QTest::newRow("minus typed first") << "nine+-" << "" << "-2480" << "" << "-2480" << 0;
        QTest::newRow("minus where no sign is taken") << "nine" << "" << "-2480" << "" << "2480" << 0;
        QTest::newRow("minus after digits dropped") << "nine+-" << "2480" << "-" << "" << "2480" << 0;
        QTest::newRow("pasted digits with letters") << "nine" << "" << "" << "12ab34" << "1234" << 0;
        QTest::newRow("pasted barcode empties the box") << "nine" << "55" << "" << "8801117750408" << "" << 1;
        QTest::newRow("pasted 1e5") << "pay" << "" << "" << "1e5" << "15" << 0;
        // The value of this text would be 4, yet the box goes on showing 3.5, because rounding
        // applies to the value read and not to the text.
        QTest::newRow("count point kept while typed") << "count" << "" << "3.5" << "" << "3.5" << 0;
    }
    void boundBox()
    {
        QFETCH(QString, rule);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        vktest::MsgBoxCapture boxes;
        QLineEdit box;
        box.setText(start);
        gAttachMoneyEntry(&box, ruleNamed(rule));
        QCOMPARE(gMoneyEntryRuleOf(&box) != nullptr, true);
        // The keys must land behind the start text; a minus typed in front of 2480 would be a
        // valid sign and not one to drop.
        box.setCursorPosition(int(start.size()));
        QTest::keyClicks(&box, typed);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            QTest::keySequence(&box, QKeySequence::Paste);
        }
        QTEST(box.text(), "shown");
        QTEST(int(boxes.boxes.size()), "messages");
        for (const auto &b : boxes.boxes) {
            QCOMPARE(b.text, QStringLiteral("입력된 숫자가 범위를 넘었습니다."));
            QCOMPARE(b.title, QStringLiteral("입력오류"));
        }
    }

    // After a request box emptied itself the rest of that read is dropped; once the message is closed (the box
    // has the keyboard again) or the cashier presses a key of his own, typing counts again.
    void requestBoxTypesAgain_data()
    {
        QTest::addColumn<bool>("byFocus");
        QTest::newRow("the box given back") << true;
        QTest::newRow("Backspace") << false;
    }
    void requestBoxTypesAgain()
    {
        QFETCH(bool, byFocus);
        vktest::MsgBoxCapture boxes;
        QLineEdit box;
        gAttachMoneyEntry(&box, moneyentry::requestAmount(true));
        // These digits overrun the box, which empties itself with one message. 4500 follows with
        // no focus change or editing key in between, so it still counts as the tail of the same
        // read and is dropped.
        QTest::keyClicks(&box, QStringLiteral("1012345678"));
        QTest::keyClicks(&box, QStringLiteral("4500"));
        QCOMPARE(box.text(), QString());
        QCOMPARE(boxes.boxes.size(), 1);
        if (byFocus) {
            // The box is never shown, so no real focus change happens. The event is built by hand
            // and sent directly, with the reason Qt gives when a window becomes active again.
            QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(&box, &back);
        } else {
            QTest::keyClick(&box, Qt::Key_Backspace);
        }
        QTest::keyClicks(&box, QStringLiteral("-4500"));
        QCOMPARE(box.text(), QStringLiteral("-4500"));
        QCOMPARE(gcMoneyEntryValue(&box), Currency(-4500));
    }

    // An amount is asked about when it lies 100,000 or more beyond what it is meant for, either sign.
    void amountBeyondMeant_data()
    {
        // What counts is the distance between the two numbers, not their size: 129,800 against
        // 29,800 is exactly 100,000 apart and is asked about, 129,799 is 99,999 apart and is not.
        // -29,800 against itself has distance 0.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("meant");
        QTest::addColumn<bool>("beyond");
        QTest::newRow("99,999 without a sale") << qint64(99999) << qint64(0) << false;
        QTest::newRow("100,000 without a sale") << qint64(100000) << qint64(0) << true;
        QTest::newRow("a cancellation of 100,000") << qint64(-100000) << qint64(0) << true;
        QTest::newRow("the sale's own amount") << qint64(-29800) << qint64(-29800) << false;
        QTest::newRow("99,999 above the sale") << qint64(129799) << qint64(29800) << false;
        QTest::newRow("100,000 above the sale") << qint64(129800) << qint64(29800) << true;
        QTest::newRow("a barcode over what is owed") << qint64(880104301) << qint64(45000) << true;
    }
    void amountBeyondMeant()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, meant);
        QTEST(gbAmountBeyondMeant(Currency(amount), Currency(meant)), "beyond");
    }

    // The question says what the amount would do and what to correct; 아니오 is the default and stops.
    void amountQuestion()
    {
        // The argument is the answer the boxes get, here No, until answer is changed further down.
        vktest::MsgBoxCapture boxes(7 /* vbNo */);
        QVERIFY(!gbAmountConfirmed(QStringLiteral("현금영수증 101,234,567원을 발행합니다."), QStringLiteral("금액을 고치십시오"), QStringLiteral("승인금액확인")));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("현금영수증 101,234,567원을 발행합니다.\r\n금액이 맞습니까? 잘못 들어간 숫자(바코드 등)이면 "
                                                     "'아니오'를 누르고 금액을 고치십시오."));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("승인금액확인"));
        QCOMPARE(boxes.boxes[0].buttons, 4 + 32 + 256);  // vbYesNo + vbQuestion + vbDefaultButton2
        boxes.answer = 6;  // vbYes
        QVERIFY(gbAmountConfirmed(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")));
    }

    // Boxes read as any value is read, their bound taken silently: the number a text begins with, within the
    // rule's bound or none; and a settings box's 16-bit number, rounded first.
    void leadingReads_data()
    {
        QTest::addColumn<int>("digits"); // 0: the 16-bit settings number
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("value");
        QTest::newRow("letters end the number") << 3 << "12ab34" << true << "12";
        // Here the exponent counts, so 1e5 is 100000: it fits six digits but, in the next row, not
        // three.
        QTest::newRow("exponent read") << 6 << "1e5" << true << "100000";
        QTest::newRow("beyond the digits") << 3 << "1e5" << false << "0";
        // The fraction counts against the bound: 999.5 is past 999 and is refused rather than cut
        // down to it.
        QTest::newRow("a fraction past the top") << 3 << "999.5" << false << "0";
        QTest::newRow("negative below a code") << 3 << "-5" << false << "0";
        // A text without a number at its front is taken as 0; only a number outside the bound is
        // refused.
        QTest::newRow("letters only") << 3 << "abc" << true << "0";
        QTest::newRow("25 digits") << 6 << "1234567890123456789012345" << false << "0";
        QTest::newRow("past every amount") << 6 << "9e99" << false << "0";
        QTest::newRow("settings: 32767") << 0 << "32767" << true << "32767";
        // Rounding comes before the 16-bit check in both directions: 32767.5 becomes 32768 and is
        // refused, while -32768.4 becomes -32768 and just fits.
        QTest::newRow("settings: a half rounds beyond") << 0 << "32767.5" << false << "0";
        QTest::newRow("settings: -32768.4") << 0 << "-32768.4" << true << "-32768";
        QTest::newRow("settings: 12.5 to the even 12") << 0 << "12.5" << true << "12";
        QTest::newRow("settings: barcode") << 0 << "8801117750408" << false << "0";
        QTest::newRow("settings: 1e99") << 0 << "1e99" << false << "0";
    }
    void leadingReads()
    {
        QFETCH(int, digits);
        QFETCH(QString, text);
        if (digits == 0) {
            const std::optional<qint16> v = giLeadingInteger(text);
            QTEST(v.has_value(), "taken");
            QTEST(QString::number(v.value_or(0)), "value");
            return;
        }
        const MoneyEntryRead r = gReadLeadingEntry(moneyentry::codeNumber(digits), text);
        QTEST(r.taken, "taken");
        // Unlike in reads(), the value is compared for refused texts as well and has to be 0.
        QTEST(r.value.toString(), "value");
    }

    // A scanner's code read into an amount box ends with its Enter: the window never gets that Enter, only the
    // cashier's next one; an Enter after a read the box took, and Esc after a refused one, reach the window.
    void enterOfARefusedRead()
    {
        // Stands for the window behind the box: it notes each Return and Escape that gets through
        // to it and returns false, so the event goes on.
        struct Window : QObject {
            QStringList keys;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress) {
                    const int k = static_cast<QKeyEvent *>(e)->key();
                    if (k == Qt::Key_Return || k == Qt::Key_Escape) keys << (k == Qt::Key_Return ? QStringLiteral("Enter") : QStringLiteral("Esc"));
                }
                return false;
            }
        } window;
        vktest::MsgBoxCapture boxes;
        QLineEdit box;
        // Installed before the rule is bound: Qt asks the filter installed last first, so a filter
        // added by the binding can hold a key back before this one notes it.
        box.installEventFilter(&window);
        gAttachMoneyEntry(&box, moneyentry::groupedNine(false), &window);
        QTest::keyClicks(&box, QStringLiteral("8801043014809"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(window.keys, QStringList());
        QCOMPARE(box.text(), QString());
        // This second Enter is the cashier's own and reaches the window. The 5000 typed next is an
        // ordinary read, whose Enter passes too.
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, QStringLiteral("5000"));
        QTest::keyClick(&box, Qt::Key_Return);
        QTest::keyClicks(&box, QStringLiteral("1234567890"));
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(window.keys, (QStringList{"Enter", "Enter", "Esc"}));
        QCOMPARE(boxes.boxes.size(), 2);
    }

    // The program's own additions (the quick-zero keys) meet the same bound.
    void offeredText()
    {
        vktest::MsgBoxCapture boxes;
        QLineEdit box;
        gAttachMoneyEntry(&box, moneyentry::wholeNumber(9));
        QVERIFY(gbOfferMoneyEntry(&box, QStringLiteral("123000")));
        QCOMPARE(box.text(), QStringLiteral("123000"));
        // Twelve digits against a bound of nine. A whole-number box refuses the offer and keeps
        // its 123000, while the request box below is emptied by the same offer.
        QVERIFY(!gbOfferMoneyEntry(&box, QStringLiteral("123000000000")));
        QCOMPARE(box.text(), QStringLiteral("123000"));
        QCOMPARE(boxes.boxes.size(), 1);
        QLineEdit request;
        gAttachMoneyEntry(&request, moneyentry::requestAmount(false));
        QVERIFY(gbOfferMoneyEntry(&request, QStringLiteral("123000")));
        QVERIFY(!gbOfferMoneyEntry(&request, QStringLiteral("123000000000")));
        QCOMPARE(request.text(), QString());
        // A box without a rule takes the offered text as it is, so a caller need not find out
        // first whether one is bound.
        QLineEdit free;
        QVERIFY(gbOfferMoneyEntry(&free, QStringLiteral("anything")));
        QCOMPARE(free.text(), QStringLiteral("anything"));
    }
};

// QTEST_MAIN creates the application object that widgets, key events and the clipboard need. The
// moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstMoneyEntry)
#include "tst_money_entry.moc"
