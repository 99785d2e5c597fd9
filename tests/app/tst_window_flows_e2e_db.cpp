// Windows reached by the cashier's keys from the running program: goods registered today appear in the
// closing grid with their barcode and name; a saved closing is loaded back with F1 in the load window; a
// customer whose name holds an apostrophe is found through the goods search; the password box of a work date
// moved back carries a title of its own.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "app/program_wiring.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

SpreadGrid *modalGrid() { return Cashier::child<SpreadGrid>("vaSpread1"); }

// The closing grid's rows as "barcode|name".
QStringList closingRows()
{
    QStringList out;
    if (SpreadGrid *g = modalGrid())
        for (int r = 1; r <= g->MaxRows(); ++r) out << gsSprText(g, r, 1) + u'|' + gsSprText(g, r, 2);
    return out;
}

// A key as the window system hands it on: to the window that has the keyboard, nowhere when none has; nothing
// else runs while it is handed on.
void keyToWindowWithKeys(Qt::Key key)
{
    QTimer::singleShot(0, [key] {
        const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString();
        QPointer<QWindow> w = QGuiApplication::focusWindow();
        if (!w) return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        if (w) QCoreApplication::sendEvent(w, &release);
    });
}

} // namespace

class TstWindowFlowsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void newGoodsInTheClosingAndTheSavedClosingLoadedByF1()
    {
        const QString fresh = QStringLiteral("8809999000011");
        const QString freshRow = fresh + QStringLiteral("|새상품");
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.add(QStringLiteral("unknown barcode"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::type(fresh);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addNewGoods(QStringLiteral("registered as new goods"), fresh, QStringLiteral("새상품"), QStringLiteral("1500"));
        c.add(QStringLiteral("sold with the ramen"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({"8809999000011", "8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter(QStringLiteral("paid in cash"));
        c.addSave(QStringLiteral("stored"));
        c.addOpenClosing();
        c.add(QStringLiteral("closing grid: the new goods named; F5"), [&] {
            if (!Cashier::activeModalIs("frmTerminate") || closingRows().size() < 2) return false;
            c.check(closingRows().contains(freshRow), QStringLiteral("rows ") + closingRows().join(u'/'));
            Cashier::post(Qt::Key_F5);
            return true;
        });
        c.addWindowKey(QStringLiteral("saved with F1"), "frmTemSave", Qt::Key_F1);
        c.addWindowKey(QStringLiteral("F4: the load window"), "frmTerminate", Qt::Key_F4);
        c.add(QStringLiteral("F1 takes the saved closing"), [&] {
            if (!Cashier::activeModalIs("frmTemLoad") || !modalGrid() || modalGrid()->MaxRows() != 1) return false;
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("loaded: the same rows; Esc"), [&] {
            if (!Cashier::modalIs("frmTerminate")) return false;
            auto *load = Cashier::child<QLabel>("lblLoad");
            if (!load || load->text() != QStringLiteral("L")) return false;
            c.check(closingRows().contains(freshRow), QStringLiteral("loaded rows ") + closingRows().join(u'/'));
            c.check(GetPosSetting(QStringLiteral("TemChtNo")) == QStringLiteral("1"), QStringLiteral("no ") + GetPosSetting(QStringLiteral("TemChtNo")));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        VK_PLAY_CASHIER(c);
        // Only the save's question was asked.
        QStringList shown;
        for (const vktest::MsgBoxRecord &b : boxes.boxes) shown << b.title + u':' + b.text;
        QCOMPARE(shown, QStringList{QStringLiteral("영업마감저장:영업마감내역을 저장하시겠습니까??")});
        // The terminal database knows the goods the shop registered.
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select GcdName From GdsCode Where GcdBarCode=?"), {fresh})), 1);
        CloseRs(rs);
        QCOMPARE(glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select BarGdsKey From BarCode Where BarBarCode=?"), {fresh})), 1);
        CloseRs(rs);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The closing save refused by a full disk, then saved by F1 again: the boxes are real windows answered by
    // Enter, and every key goes where the window system sends it, to the window that has the keyboard. After the
    // refusal F1 reaches the save window, and after the save Esc reaches the closing screen, without a click.
    void closingSavedAgainAfterAFullDiskKeepsTheKeys()
    {
        // The terminal database refuses the saved closing's header as a full disk refuses it.
        const SqlStatement full(QStringLiteral("Create Trigger vk_full Before Insert On TemChit"
                                               " Begin Select Raise(Abort, 'database or disk is full'); End"));
        const SqlStatement freed(QStringLiteral("Drop Trigger vk_full"));
        auto keysIn = [](const char *window) {
            QWidget *w = Cashier::focus();
            return Cashier::activeModalIs(window) && w && w->window() == Cashier::modal();
        };
        vktest::ShownBoxes boxes;
        // A key pressed again now and then until it is seen to act: one that never reaches the window leaves the
        // script stuck.
        QElapsedTimer again;
        auto pressUntil = [&](Qt::Key key) {
            if (again.isValid() && again.elapsed() < 500) return;
            again.start();
            keyToWindowWithKeys(key);
        };
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.addOpenClosing();
        qint32 savedBefore = 0;
        c.add(QStringLiteral("the closing screen: F5"), [&] {
            if (!keysIn("frmTerminate")) return false;
            RsPtr saved;
            savedBefore = glOpenRs(gAdoPos, saved, SqlStatement(QStringLiteral("Select TemChtNo From TemChit")));
            CloseRs(saved);
            keyToWindowWithKeys(Qt::Key_F5);
            return true;
        });
        c.add(QStringLiteral("the disk full; F1"), [&] {
            if (!keysIn("frmTemSave")) return false;
            // Another tool hangs it in the file: the program's own connection makes no trigger.
            c.check(vktest::runAsAnotherTool(gAdoPos, full), QStringLiteral("trigger"));
            keyToWindowWithKeys(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("the question: Enter"), [&] {
            if (boxes.shown.size() != 1 || !Cashier::activeModalIs("msgBox")) return false;
            keyToWindowWithKeys(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the refusal: Enter"), [&] {
            if (boxes.shown.size() != 2 || !Cashier::activeModalIs("msgBox")) return false;
            // Told once the refused save is rolled back: the box holds no transaction while it is read.
            c.check(!gAdoPos->inTransaction(), QStringLiteral("the refusal shown outside the save's transaction"));
            keyToWindowWithKeys(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("room again; F1 in the save window"), [&] {
            if (!Cashier::modalIs("frmTemSave")) return false;
            c.check(gAdoPos->execute(freed), QStringLiteral("trigger dropped"));
            again.invalidate();
            return true;
        });
        c.add(QStringLiteral("F1 reaches the save window: the question"), [&] {
            if (boxes.shown.size() == 3) return true;
            if (Cashier::modalIs("frmTemSave")) pressUntil(Qt::Key_F1);
            return false;
        });
        c.add(QStringLiteral("the question again: Enter"), [&] {
            if (!Cashier::activeModalIs("msgBox")) return false;
            keyToWindowWithKeys(Qt::Key_Return);
            again.invalidate();
            return true;
        });
        c.add(QStringLiteral("saved: Esc reaches the closing screen"), [&] {
            if (salesScreenReady()) return true;
            if (Cashier::modalIs("frmTerminate")) pressUntil(Qt::Key_Escape);
            return false;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        // The question, the refusal, the question again.
        QCOMPARE(boxes.shown.size(), 3);
        QVERIFY2(boxes.shown[1].contains(QStringLiteral("영업마감 내역을 저장하지 못했습니다.")), qPrintable(boxes.shown[1]));
        // Saved once: the refused save left nothing.
        RsPtr rs;
        QCOMPARE(glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select TemChtNo From TemChit"))), savedBefore + 1);
        CloseRs(rs);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The work date moved back a day by the change button and the picker's keys; the next scan asks for the password
    // in a box read from the screen, under a title of its own (never the program's name), and the password keeps
    // the date.
    void workDatePasswordBoxCarriesItsTitle()
    {
        vktest::ShownBoxes boxes;
        const QDate yesterday = QDate::currentDate().addDays(-1);
        QString title;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("변경 clicked"), [&] {
            if (!salesScreenReady()) return false;
            QTest::mouseClick(frmMain::instance()->cmdDateSet, Qt::LeftButton);
            return true;
        });
        c.add(QStringLiteral("the picker: a day back"), [&] {
            QWidget *picker = frmMain::instance()->dtpWrkDate;
            if (Cashier::focus() != picker) return false;
            QTest::keyClick(picker, Qt::Key_End);
            QTest::keyClick(picker, Qt::Key_Down);
            c.check(giWorkDay == yesterday.day() && giWorkMon == yesterday.month(), QStringLiteral("work day %1").arg(giWorkDay));
            QTimer::singleShot(0, this, [this] { scanPort.feed("8801043014809\r"); });
            return true;
        });
        c.add(QStringLiteral("the password box: the password, Enter"), [&] {
            if (!Cashier::activeModalIs("inputBox")) return false;
            title = Cashier::modal()->windowTitle();
            Cashier::type(QStringLiteral("1234"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the work date kept"), [&] {
            if (Cashier::modal()) return false;
            c.check(giWorkDay == yesterday.day(), QStringLiteral("work day %1").arg(giWorkDay));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QCOMPARE(title, QStringLiteral("날짜변경"));
        QCOMPARE(boxes.shown, QStringList{QStringLiteral("날짜변경:날짜가 틀립니다..계속진행하려면 비밀번호를 입력하세요.")});
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void customerWithAnApostropheFoundByTheGoodsSearch()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the customer; F1"), [&] {
            if (!salesScreenReady()) return false;
            c.check(gAdoMain->execute(SqlStatement(QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdBarcode) Values (?,?,?,?)"),
                                                   {902, 52, QStringLiteral("O'Neil"), QStringLiteral("2900000000902")})),
                    QStringLiteral("customer row"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("O'Neil- typed"), [&] {
            if (!Cashier::activeModalIs("frmGdsHelp") || Cashier::focus() != Cashier::child<QLineEdit>("gdsTxt")) return false;
            Cashier::type(QStringLiteral("O'Neil-"));
            c.check(Cashier::child<QLineEdit>("gdsTxt")->text() == QStringLiteral("O'Neil-"), QStringLiteral("typed ") + Cashier::child<QLineEdit>("gdsTxt")->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("customer look-up lists O'Neil"), [&] {
            if (!Cashier::activeModalIs("CstHelpFrm") || Cashier::focus() != modalGrid()) return false;
            c.check(modalGrid()->MaxRows() >= 1 && gsSprText(modalGrid(), 1, 3) == QStringLiteral("O'Neil"),
                    QStringLiteral("rows %1: %2").arg(modalGrid()->MaxRows()).arg(gsSprText(modalGrid(), 1, 3)));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the customer on the sale"), [&] {
            if (!salesScreenReady() || gtCstCode.CcdKey.isZero()) return false;
            c.check(gtCstCode.CcdKey == Currency(902), QStringLiteral("customer ") + gtCstCode.CcdKey.toString());
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstWindowFlowsE2e)
#include "tst_window_flows_e2e_db.moc"
