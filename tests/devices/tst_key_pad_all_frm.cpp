// The on-screen keypad under clicks: composition on jamo keys, character keys, Backspace, double presses,
// and the results left by Enter, Exit and Esc.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

#include "devices/help_state.h"
#include "devices/key_pad_all_frm.h"
#include "foundation/program_folder.h"
#include "foundation/text_bytes.h"
#include "test_support.h"
#include "typed_entry.h"

namespace {
// Drives the on-screen keypad with mouse clicks and key events and reads the outcome from its box
// and from globals. The pad keeps two things side by side: the text in KeyGumTxt and the keys
// pressed in sKeyIn, and a jamo key or Backspace builds the text anew from those keys. Closing by
// Enter puts 1, an amount and the text into giKeyPadOk, gcKeyPadGum and gsKeyPadText; the other
// ways out leave them cleared. A three-syllable table is written first, and a fresh pad is opened
// for each test.
void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
// A quick double press as the platform delivers it: press, release, double click, release.
void doublePress(QWidget *w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    const QPointF p = QRectF(w->rect()).center();
    // The second press reaches the widget as a double-click event and not as another press, so a
    // pad key has to act on both kinds of event.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton);
}
} // namespace

class TestKeyPad : public QObject {
    Q_OBJECT
    KeyPadAllFrm *f = nullptr;

    // Clicks pad keys by name, in order, with the names parted by spaces. The check for an unknown
    // name leaves only this helper: the failure is recorded, but the calling test runs on to its
    // next line.
    void keys(const QString &names)
    {
        for (const QString &n : names.split(u' ', Qt::SkipEmptyParts)) {
            KeyPadLabel *l = f->keys.value(n);
            QVERIFY2(l, qPrintable(n));
            click(l);
        }
    }
    QString shown() const { return f->KeyGumTxt->text(); }

private slots:
    void initTestCase()
    {
        ProgramFolder::set(vktest::freshHome());
        // The file is closed when this method returns, so the lines are on disk before init()
        // builds the first pad.
        QFile t(ProgramFolder::file(QStringLiteral("Data/HanGeul.txt")));
        QVERIFY(QDir().mkpath(ProgramFolder::file(QStringLiteral("Data"))));
        QVERIFY(t.open(QIODevice::WriteOnly));
        for (const char *l : {"가ㄱㅏ", "간ㄱㅏㄴ", "나ㄴㅏ"}) t.write(gbToCp949(QString::fromUtf8(l)) + "\r\n");
    }
    void init()
    {
        // Values that a fresh pad must not keep. load() then shows that opening the pad really
        // resets them, instead of finding them zero by chance.
        giKeyPadOk = 1;
        gcKeyPadGum = Currency(99);
        gsKeyPadText = QStringLiteral("left over");
        giHelpOpening = 1;
        f = new KeyPadAllFrm;
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    void cleanup()
    {
        delete f;
        f = nullptr;
    }

    void load()
    {
        QCOMPARE(f->windowTitle(), QStringLiteral("숫자 문자 입력"));
        QCOMPARE(f->keys.size(), 124);
        QCOMPARE(giHelpOpening, qint16(0));
        QCOMPARE(giKeyPadOk, qint16(0));
        QCOMPARE(gcKeyPadGum, Currency());
        QCOMPARE(gsKeyPadText, QString());
        QCOMPARE(QApplication::focusWidget(), f->KeyGumTxt);
        QCOMPARE(f->KeyGumTxt->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
        // The index names the key: 8 is ㄱ, 28 is ㅏ, and 11, used by the composition tests, is ㄴ.
        QCOMPARE(f->KeyHanLbl[8]->text(), QStringLiteral("ㄱ"));
        QCOMPARE(f->KeyHanLbl[28]->text(), QStringLiteral("ㅏ"));
        // An h before Lbl marks the capital letter: KeyAhLbl types A and KeyALbl types a.
        QCOMPARE(f->keys.value("KeyAhLbl")->text(), QStringLiteral("A"));
        QCOMPARE(f->keys.value("KeyALbl")->text(), QStringLiteral("a"));
        QCOMPARE(f->keys.value("KeyAmpLbl")->text(), QStringLiteral("&"));
    }

    void composition()
    {
        keys("KeyHanLbl(8) KeyHanLbl(28) KeyHanLbl(11)");
        QCOMPARE(shown(), QStringLiteral("간"));
        keys("KeyHanLbl(28)");
        QCOMPARE(shown(), QStringLiteral("가나"));
        // Backspace removes the last key and not the last character: ㄱㅏㄴㅏ becomes ㄱㅏㄴ, so 가나 turns
        // back into 간.
        click(f->KeyBsLbl);
        QCOMPARE(shown(), QStringLiteral("간"));
        QCOMPARE(f->KeyGumTxt->cursorPosition(), 1);
        click(f->KeyDelLbl);
        QCOMPARE(shown(), QString());
        // Delete must empty the recorded keys along with the box, or the next jamo key would bring
        // the old text back.
        QCOMPARE(f->sKeyIn, QString());
        keys("Key1Lbl KeyHanLbl(8) KeyHanLbl(28)");
        QCOMPARE(shown(), QStringLiteral("1가"));
        QCOMPARE(QApplication::focusWidget(), f->KeyGumTxt);
    }

    // Typed text stays until the next jamo key recomposes the keys pressed.
    void physicalTypingDroppedByTheNextJamo()
    {
        keys("KeyHanLbl(8) KeyHanLbl(28)");
        // Typing on a real keyboard changes the box but not sKeyIn, which still holds ㄱㅏ.
        QTest::keyClicks(f->KeyGumTxt, "xy");
        QCOMPARE(shown(), QStringLiteral("가xy"));
        keys("Key5Lbl");
        // A character key adds to the text as it stands, so the typed xy survives here.
        QCOMPARE(shown(), QStringLiteral("가xy5"));
        keys("KeyHanLbl(11)");
        // The jamo key rebuilds the text from ㄱㅏ5ㄴ. The typed xy is not among those keys and is
        // lost, and the 5 keeps ㄴ from joining 가.
        QCOMPARE(shown(), QStringLiteral("가5ㄴ"));
    }

    void doublePressActsTwice()
    {
        doublePress(f->keys.value("Key7Lbl"));
        doublePress(f->keys.value("KeyQhLbl"));
        doublePress(f->keys.value("KeyPlusLbl"));
        QCOMPARE(shown(), QStringLiteral("77QQ++"));
        doublePress(f->KeyBsLbl);
        // Six keys were recorded, and the double Backspace takes off two of them, the pluses.
        QCOMPARE(f->sKeyIn, QStringLiteral("77QQ"));
    }

    void results_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("ok");
        QTest::addColumn<qint64>("gum");
        QTest::addColumn<QString>("result");
        QTest::newRow("Enter key, 1,234") << "1,234" << "enter" << 1 << qint64(1234) << "1,234";
        // The amount is cut at the point and not rounded, while the text keeps its fraction.
        QTest::newRow("Enter in the box, 12.5") << "12.5" << "return" << 1 << qint64(12) << "12.5";
        // The text is trimmed and both kinds of quote become a backquote. Having no digits, it
        // gives the amount 0 and still counts as accepted.
        QTest::newRow("Down arrow, quotes") << " it's \"x\" " << "down" << 1 << qint64(0) << "it`s `x`";
        QTest::newRow("empty Enter") << "" << "enter" << 1 << qint64(0) << "";
        // Leaving without Enter drops the 123: the globals keep the cleared values they got when
        // the pad opened.
        QTest::newRow("Exit") << "123" << "exit" << 0 << qint64(0) << "";
        QTest::newRow("Esc") << "123" << "esc" << 0 << qint64(0) << "";
        QTest::newRow("close box") << "123" << "close" << 0 << qint64(0) << "";
    }
    void results()
    {
        QFETCH(QString, text);
        QFETCH(QString, how);
        QFETCH(int, ok);
        QFETCH(qint64, gum);
        QFETCH(QString, result);
        // Set directly, past the pad's keys, so a row tests only what closing makes of the text.
        f->KeyGumTxt->setText(text);
        if (how == "enter") click(f->KeyEnterLbl);
        else if (how == "return") QTest::keyClick(f->KeyGumTxt, Qt::Key_Return);
        else if (how == "down") QTest::keyClick(f->KeyGumTxt, Qt::Key_Down);
        else if (how == "exit") click(f->KeyExitLbl);
        else if (how == "esc") QTest::keyClick(f->KeyGumTxt, Qt::Key_Escape);
        else f->close();
        QVERIFY(!f->isVisible());
        QCOMPARE(giKeyPadOk, qint16(ok));
        QCOMPARE(gcKeyPadGum, Currency(gum));
        QCOMPARE(gsKeyPadText, result);
    }

    // The pad's box takes letters and Hangul as well as numbers, so it keeps any text; Enter hands over the
    // text and, as an amount, its digits up to the point (the first fourteen), never a message.
    void typedIntoTheBox_data()
    {
        // The helper supplies the columns keys, pasted, shown and value, which the test below
        // reads.
        vktest::addTypedColumns();
        // The second list holds the amounts. 1e5 gives 15, as the letter is skipped and not read
        // as an exponent, and 12ab34 gives 1234. Of the 25 digits the first fourteen remain.
        vktest::addTypedRows(QStringLiteral("KeyGumTxt"), {"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"},
                             {"0", "12345678901234", "8801117750408", "0", "12", "15", "1234"},
                             QList<bool>(vktest::kTypedInputCount, false));
    }
    void typedIntoTheBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        // Must exist before the typing starts, so that a message raised at any point up to Enter
        // is caught.
        vktest::MsgBoxCapture boxes;
        vktest::enterInto(f->KeyGumTxt, keys, pasted);
        // The fetched column hides the method of the same name, hence this->.
        QCOMPARE(this->shown(), shown);
        QTest::keyClick(f->KeyGumTxt, Qt::Key_Return);
        QVERIFY(!f->isVisible());
        QCOMPARE(giKeyPadOk, qint16(1));
        QTEST(gcKeyPadGum.toString(), "value");
        QCOMPARE(gsKeyPadText, shown);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void clickBesideTheCaptionDoesNothing()
    {
        QWidget *cap = f->keys.value("Key1Lbl")->parentWidget();
        // The point lies inside the caption around the key but near its corner, so the click goes
        // to the parent and not to the label.
        QTest::mouseClick(cap, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(shown(), QString());
    }
};

QTEST_MAIN(TestKeyPad)
#include "tst_key_pad_all_frm.moc"
