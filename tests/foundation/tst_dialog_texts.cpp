// The message and input boxes speak the till's Korean: button captions, and Qt's own texts once its
// Korean translation is loaded.
#include <QtTest>

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/qt_korean.h"

namespace {

QStringList captions(QMessageBox &box)
{
    QStringList out;
    // In the order the kind names them: OK, Yes, No, Cancel.
    for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (QAbstractButton *w = box.button(b)) out << w->text();
    return out;
}

QStringList buttonTexts(QWidget &w)
{
    QStringList out;
    for (QPushButton *b : w.findChildren<QPushButton *>()) out << b->text();
    out.sort();
    return out;
}

} // namespace

class TestDialogTexts : public QObject {
    Q_OBJECT

    void messageBoxCaptions()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, shown);
        QFETCH(QString, defaultButton);
        QFETCH(int, icon);
        const auto box = MakeMsgBox(QStringLiteral("저장하시겠습니까?"), buttons, QStringLiteral("확인요청"));
        QCOMPARE(captions(*box), shown);
        QCOMPARE(box->buttons().size(), shown.size());
        QVERIFY(box->defaultButton());
        QCOMPARE(box->defaultButton()->text(), defaultButton);
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->text(), QStringLiteral("저장하시겠습니까?"));
        QCOMPARE(box->windowTitle(), QStringLiteral("확인요청"));
    }
    void messageBoxCaptionsData()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<int>("icon");
        QTest::newRow("OK only") << vbOKOnly << QStringList{"확인"} << "확인" << int(QMessageBox::NoIcon);
        QTest::newRow("OK, Cancel") << vbOKCancel + vbInformation << QStringList{"확인", "취소"} << "확인"
                                    << int(QMessageBox::Information);
        QTest::newRow("OK, Cancel, second default") << vbOKCancel + vbDefaultButton2 << QStringList{"확인", "취소"} << "취소"
                                                    << int(QMessageBox::NoIcon);
        QTest::newRow("Yes, No") << vbYesNo + vbQuestion << QStringList{"예", "아니오"} << "예" << int(QMessageBox::Question);
        QTest::newRow("Yes, No, Cancel, second default") << vbYesNoCancel + vbDefaultButton2 + vbExclamation
                                                         << QStringList{"예", "아니오", "취소"} << "아니오"
                                                         << int(QMessageBox::Warning);
        QTest::newRow("critical") << vbOKOnly + vbCritical << QStringList{"확인"} << "확인" << int(QMessageBox::Critical);
    }

private slots:
    // The program's own captions, before any translation is loaded.
    void messageBox_data() { messageBoxCaptionsData(); }
    void messageBox() { messageBoxCaptions(); }

    void inputBox_data()
    {
        QTest::addColumn<bool>("masked");
        QTest::addColumn<QString>("preset");
        QTest::newRow("plain with a preset") << false << "0000";
        QTest::newRow("masked") << true << "";
    }
    void inputBox()
    {
        QFETCH(bool, masked);
        QFETCH(QString, preset);
        const auto box = MakeInputBox(QStringLiteral("비밀번호 입력??"), QStringLiteral("비밀번호#2"), masked, preset);
        QCOMPARE(buttonTexts(*box), (QStringList{"취소", "확인"}));
        QCOMPARE(box->labelText(), QStringLiteral("비밀번호 입력??"));
        QCOMPARE(box->windowTitle(), QStringLiteral("비밀번호#2"));
        QCOMPARE(box->textEchoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(box->textValue(), preset);
    }

    // A box whose caller gives no title, or the program's name, still carries the title of the window it is
    // raised over; a window that is the program's own gives its place to "알림".
    void untitledBoxTakesItsWindowsTitle_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("shown");
        const QString program = QCoreApplication::applicationName();
        QTest::newRow("none, over the closing") << QString() << "영업마감" << "영업마감";
        QTest::newRow("the program's name, over the closing") << program << "영업마감" << "영업마감";
        QTest::newRow("none, over the sales screen") << QString() << program + QStringLiteral(" [V.1.0.0]") << "알림";
        QTest::newRow("its own") << "날짜변경" << "영업마감" << "날짜변경";
    }
    void untitledBoxTakesItsWindowsTitle()
    {
        QFETCH(QString, given);
        QFETCH(QString, window);
        QFETCH(QString, shown);
        QWidget w;
        w.setWindowTitle(window);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(MakeMsgBox(QStringLiteral("확인하세요."), vbOKOnly, given)->windowTitle(), shown);
        QCOMPARE(MakeInputBox(QStringLiteral("비밀번호를 입력하세요."), given, true)->windowTitle(), shown);
        // What a test's hook is told is what the box would show.
        QString hooked;
        setInputBoxHook([&](const QString &, const QString &title, bool) { return hooked = title; });
        InputBox(QStringLiteral("비밀번호를 입력하세요."), given, true);
        setInputBoxHook(nullptr);
        QCOMPARE(hooked, shown);
        hooked.clear();
        setMsgBoxHook([&](const QString &, int, const QString &title) {
            hooked = title;
            return vbOK;
        });
        MsgBox(QStringLiteral("확인하세요."), vbOKOnly, given);
        setMsgBoxHook(nullptr);
        QCOMPARE(hooked, shown);
    }

    // A box with a short text is still wide enough for its title beside a title bar's icon and buttons: its
    // title in a title bar's bold and larger font, and 120 pixels more.
    void titleFitsAShortBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("the card library's time-out") << "승인요구 시간초과" << "승인실패";
        QTest::newRow("a cancellation's failure") << "확인" << "승인취소실패";
        QTest::newRow("one word, a long title") << "완료" << "기초잔액 로그조회 및 마감 정산 확인";
    }
    void titleFitsAShortBox()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        const auto box = MakeMsgBox(text, vbOKOnly + vbExclamation, title);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QFont font = box->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.2);
        QVERIFY2(box->width() >= QFontMetrics(font).horizontalAdvance(title) + 120, qPrintable(QString::number(box->width())));
        // The text stays whole.
        QCOMPARE(box->text(), text);
    }

    // Qt's translation turns its stock texts Korean; the program's captions stay as the till writes them
    // ("아니오", where Qt's translation says otherwise).
    void qtKoreanTranslation()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        QVERIFY(app);
        QDialogButtonBox before(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(before.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancel"));
        QVERIFY(installQtKoreanTranslation(*app));
        QVERIFY(installQtKoreanTranslation(*app));
        QDialogButtonBox after(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
        QCOMPARE(after.button(QDialogButtonBox::Ok)->text().remove(u'&'), QStringLiteral("확인"));
        QVERIFY(after.button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("취소")));
        QVERIFY(after.button(QDialogButtonBox::Yes)->text().startsWith(QStringLiteral("예")));
    }
    void messageBoxTranslated_data() { messageBoxCaptionsData(); }
    void messageBoxTranslated() { messageBoxCaptions(); }
    void inputBoxTranslated()
    {
        const auto box = MakeInputBox(QStringLiteral("할인율을 입력하세요"), QStringLiteral("전체할인"), false);
        QCOMPARE(buttonTexts(*box), (QStringList{"취소", "확인"}));
    }
};

QTEST_MAIN(TestDialogTexts)
#include "tst_dialog_texts.moc"
