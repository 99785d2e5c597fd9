// Switching a form's controls, button colours and the main window's size.
#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/form_helpers.h"
#include "foundation/spread_grid.h"

// Calls the form helpers on widgets built for each case and reads the outcome back from the
// widgets themselves: enabled flags, palette colours, window state and size. The switching test is
// one sequence, its second half starting from what the first half left. The colour and size tests
// are table driven, each fetching by name the columns its _data function declares. Widgets need an
// application object, which QTEST_MAIN creates.
class TestFormHelpers : public QObject {
    Q_OBJECT

private slots:
    void disableThenEnable()
    {
        QWidget form;
        auto *frame = new QGroupBox(&form);
        auto *txtCode = new QLineEdit(frame);
        auto *txtShow = new QLineEdit(&form);
        // A tag of 1 exempts a control from both calls, and it may be text, as here, or a number,
        // as on cmdTagged. Starting disabled shows that the enabling call passes this box over.
        SetControlTag(txtShow, QStringLiteral("1"));
        txtShow->setEnabled(false);
        auto *cmdOk = new QPushButton(&form);
        auto *optA = new QRadioButton(&form);
        optA->setEnabled(false);
        auto *optB = new QRadioButton(&form);
        auto *chkX = new QCheckBox(&form);
        auto *lbl = new QLabel(&form);
        auto *grid = new SpreadGrid(&form);
        auto *spin = new QSpinBox(&form);
        auto *cmdTagged = new QPushButton(&form);
        SetControlTag(cmdTagged, 1);

        DisableFormControls(&form);
        QVERIFY(!txtCode->isEnabled());
        QVERIFY(!cmdOk->isEnabled());
        QVERIFY(!grid->isEnabled());
        QVERIFY(!optA->isEnabled());    // left as it was
        QVERIFY(optB->isEnabled());     // option buttons are not switched off
        QVERIFY(chkX->isEnabled());
        QVERIFY(lbl->isEnabled());
        QVERIFY(frame->isEnabled());
        QVERIFY(cmdTagged->isEnabled());
        QVERIFY(spin->isEnabled());
        // A spin box holds a line edit of its own, which a search through all descendants by type
        // would find and switch off.
        QVERIFY(spin->findChild<QLineEdit *>()->isEnabled());

        // This is no exact undo: optA was off before either call and still comes on, although the
        // disabling call leaves option buttons alone.
        EnableFormControls(&form);
        QVERIFY(txtCode->isEnabled());
        QVERIFY(cmdOk->isEnabled());
        QVERIFY(grid->isEnabled());
        QVERIFY(optA->isEnabled());
        QVERIFY(!txtShow->isEnabled()); // display-only box stays off
    }

    void buttonColours_data()
    {
        QTest::addColumn<bool>("command");
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QColor>("fore"); // invalid: text colour left alone
        QTest::newRow("command chosen") << true << 1 << QColor(222, 201, 221) << QColor();
        QTest::newRow("command other") << true << 0 << QColor(207, 223, 213) << QColor();
        QTest::newRow("option chosen") << false << 1 << QColor(222, 201, 221) << QColor(Qt::white);
        // State 2 shows that anything but 1 need not be 0 to get the unchosen colours.
        QTest::newRow("option other state") << false << 2 << QColor(207, 223, 213) << QColor(Qt::black);
    }
    void buttonColours()
    {
        QFETCH(bool, command);
        QFETCH(int, state);
        QFETCH(QColor, back);
        QFETCH(QColor, fore);
        QScopedPointer<QAbstractButton> b(command ? static_cast<QAbstractButton *>(new QPushButton) : new QRadioButton);
        // Must be read before the call, since the command rows expect the text colour to be
        // unchanged.
        const QColor foreBefore = b->palette().color(QPalette::ButtonText);
        SetButtonColor(b.data(), qint16(state));
        QCOMPARE(b->palette().color(QPalette::Button), back);
        QCOMPARE(b->palette().color(QPalette::ButtonText), fore.isValid() ? fore : foreBefore);
    }

    void mainWindowSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("skip");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("1024x768") << QSize(1024, 768) << 0 << true;
        QTest::newRow("800x600") << QSize(800, 600) << 0 << true;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << 0 << false;
        // Has the height of the first row, which maximises, so height alone cannot decide it.
        QTest::newRow("wide only") << QSize(1366, 768) << 0 << false;
        QTest::newRow("skipped") << QSize(1024, 768) << 1 << false;
    }
    void mainWindowSize()
    {
        QFETCH(QSize, screen);
        QFETCH(int, skip);
        QFETCH(bool, maximised);
        QMainWindow frmMain;
        frmMain.resize(300, 200);
        FitMainForm(qint16(skip), &frmMain, screen);
        QCOMPARE(bool(frmMain.windowState() & Qt::WindowMaximized), maximised);
        // A skipped form keeps its 300 by 200. Otherwise the size is 15480 / 15 = 1032 wide and
        // 11200 / 15 = 746.67, rounded to 747, high.
        if (skip) QCOMPARE(frmMain.size(), QSize(300, 200));
        else if (!maximised) QCOMPARE(frmMain.size(), QSize(15480 / 15, qRound(11200 / 15.0)));
    }
};

QTEST_MAIN(TestFormHelpers)
#include "tst_form_helpers.moc"
