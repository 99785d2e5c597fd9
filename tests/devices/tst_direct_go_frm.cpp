// The jump box: what each way of closing leaves in the results.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "devices/direct_go_frm.h"
#include "devices/help_state.h"
#include "foundation/form_result.h"
#include "typed_entry.h"

// Runs the jump box through each way of closing it and reads back the globals it leaves: two
// flags, the text, and two numbers derived from the text. The flags are what tell an accepted
// entry from a cancelled one, since the text and numbers are filled in both cases. Further tests
// feed the box odd input to see what number Enter hands over, and check that the window cannot be
// resized.
class TestDirectGo : public QObject {
    Q_OBJECT

private slots:
    void closing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("formOk");
        QTest::addColumn<int>("goOk");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("no");
        QTest::addColumn<qint64>("code");
        QTest::newRow("Enter, number") << "1234" << "enter" << 1 << 1 << "1234" << qint64(1234) << qint64(1234000000);
        QTest::newRow("confirm button, code") << "12-345-6789" << "confirm" << 1 << 1 << "12-345-6789" << qint64(12)
                                              << qint64(123450678); // from its first ten characters
        QTest::newRow("twelve digits: first ten read") << "123456789012" << "enter" << 1 << 1 << "123456789012"
                                                       << qint64(1234567890) << qint64(1234567890);
        // Confirming blanks still sets giDirectGoOk, but giFormOk stays 0 and the text comes out
        // empty.
        QTest::newRow("blanks only") << "   " << "enter" << 0 << 1 << "" << qint64(0) << qint64(0);
        QTest::newRow("name with apostrophe") << "o'neil" << "enter" << 1 << 1 << "o`neil" << qint64(0) << qint64(0);
        // The inner blank does not end the number, which is 1234; the dash in the second row does,
        // leaving 12.
        QTest::newRow("blanks inside a number") << "12 34" << "enter" << 1 << 1 << "12 34" << qint64(1234) << qint64(120340000);
        QTest::newRow("Esc keeps the entry") << "우유" << "esc" << 0 << 0 << "우유" << qint64(0) << qint64(0);
        QTest::newRow("cancel button") << "77" << "cancel" << 0 << 0 << "77" << qint64(77) << qint64(770000000);
        QTest::newRow("close box") << "77" << "close" << 0 << 0 << "77" << qint64(77) << qint64(770000000);
    }
    void closing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(int, formOk);
        QFETCH(int, goOk);
        QFETCH(QString, text);
        QFETCH(qint64, no);
        QFETCH(qint64, code);
        // Set to 1 beforehand so that the clearing shows: the constructor must reset the first
        // two, and a cancelled box must bring giDirectGoOk back to 0.
        giHelpOpening = 1;
        giFormOk = 1;
        giDirectGoOk = 1;
        DirectGoFrm f;
        QCOMPARE(giHelpOpening, qint16(0));
        QCOMPARE(giFormOk, qint16(0));
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.InputTxt);
        QCOMPARE(f.InputTxt->text(), QString());
        // Inserted in one go rather than by key events, so blanks and Korean text need no
        // simulated typing.
        f.InputTxt->insert(typed);
        if (how == "enter") QTest::keyClick(f.InputTxt, Qt::Key_Return);
        else if (how == "esc") QTest::keyClick(f.InputTxt, Qt::Key_Escape);
        else if (how == "confirm") QTest::mouseClick(f.Command1, Qt::LeftButton);
        else if (how == "cancel") QTest::mouseClick(f.Command2, Qt::LeftButton);
        else f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(giFormOk, qint16(formOk));
        QCOMPARE(giDirectGoOk, qint16(goOk));
        QCOMPARE(gsDirectGoText, text);
        QCOMPARE(gcDirectGoNo, Currency(no));
        QCOMPARE(gcDirectGoCode, Currency(code));
    }

    // The box is a name as well as a number: it keeps any text; Enter hands over the number its first ten
    // characters begin with, 0 for one past every amount, never a message.
    void typedIntoTheBox_data()
    {
        vktest::addTypedColumns();
        const QStringList typed{"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"};
        // The values pair with the entries by position: an exponent counts, so 1e5 gives 100000,
        // and reading stops at the first letter of 12ab34, giving 12.
        vktest::addTypedRows(QStringLiteral("InputTxt"), typed, {"0", "1234567890", "8801117750", "0", "12.5", "100000", "12"},
                             QList<bool>(vktest::kTypedInputCount, false));
        // Exactly ten characters, so the whole exponent is read; the result is too large for an
        // amount and becomes 0.
        QTest::newRow("InputTxt 9e99999999") << "InputTxt" << "9e99999999" << "" << "9e99999999" << "0" << false;
    }
    void typedIntoTheBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        vktest::MsgBoxCapture boxes;
        DirectGoFrm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        vktest::enterInto(f.InputTxt, keys, pasted);
        QTEST(f.InputTxt->text(), "shown");
        QTest::keyClick(f.InputTxt, Qt::Key_Return);
        QVERIFY(!f.isVisible());
        // Compared as text, so that the fraction of 12.5 counts.
        QTEST(gcDirectGoNo.toString(), "value");
        QVERIFY(boxes.boxes.isEmpty());
    }

    void keepsItsSize()
    {
        DirectGoFrm f;
        const QSize s = f.size();
        QCOMPARE(s, QSize(384, 48));
        f.resize(600, 300);
        QCOMPARE(f.size(), s);
    }
};

QTEST_MAIN(TestDirectGo)
#include "tst_direct_go_frm.moc"
