// The service technician's way through the running program, by keys (and a click on "S"): the login window's setup command
// to the setup window, which saves and ends the program; the service login to the database settings, the
// older settings window and back.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "cards/card_lib_choice.h"
#include "platform/card_libs.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "technician_script.h"
#include "test_support.h"

namespace {


const QString Code = QStringLiteral("28802206118");

} // namespace

class TstSettingsE2E : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        setInputBoxHook([](const QString &, const QString &, bool) { return Code; });
    }
    void cleanupTestCase()
    {
        setInputBoxHook(nullptr);
        CardLibSimulator::uninstall();
    }

    void setupWindowSavesAndEnds()
    {
        vktest::MsgBoxCapture boxes;
        Technician t;
        tech::addSetupCommand(t);
        t.add(QStringLiteral("terminal number"), [&] {
            // The keys go to the window once it is the active one (a loaded machine shows it later).
            if (!Technician::modalIs("frmSetup") || !Technician::modal()->isActiveWindow()) return false;
            t.check(Technician::modal()->windowTitle() == QStringLiteral("포스 설정 작업"), QStringLiteral("caption"));
            auto *posNo = Technician::child<QLineEdit>("txtPosNo");
            posNo->setFocus();
            QTest::keyClick(posNo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(posNo, QStringLiteral("007"));
            QTest::keyClick(posNo, Qt::Key_Tab);
            t.check(posNo->text() == QStringLiteral("7"), QStringLiteral("terminal number ") + posNo->text());
            return true;
        });
        t.add(QStringLiteral("card network Smartro"), [&] {
            auto *smartro = Technician::child<QRadioButton>("SetVanOpt5");
            smartro->setFocus();
            QTest::keyClick(smartro, Qt::Key_Space);
            t.check(smartro->isChecked(), QStringLiteral("Smartro not chosen"));
            t.check(giSetVan == 5, QStringLiteral("giSetVan ") + QString::number(giSetVan));
            return true;
        });
        t.add(QStringLiteral("save"), [&] {
            auto *save = Technician::child<QPushButton>("cmdSave");
            save->setFocus();
            Technician::post(Qt::Key_Return);
            return true;
        });

        VK_PLAY_TECHNICIAN(t);
        QVERIFY(!Technician::modal());
        QCOMPARE(GetPosSetting(QStringLiteral("giSetPosNo")), QStringLiteral("7"));
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("5"));
    }

    void serviceLoginThroughTheOlderSettingsWindow()
    {
        vktest::MsgBoxCapture boxes;
        Technician t;
        tech::addOlderSettingsRun(
            t, QStringLiteral("QUILTFOX"), Code,
            [&] {
                auto *multi = Technician::child<QCheckBox>("chkMultiTable");
                // The sample shop runs with split tables; the technician switches them off.
                t.check(multi->isChecked(), QStringLiteral("VokMultiTable not shown set"));
                multi->setFocus();
                QTest::keyClick(multi, Qt::Key_Space);
            },
            [] {
                auto *danNo = Technician::child<QLineEdit>("txtDanNo");
                danNo->setFocus();
                QTest::keyClick(danNo, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(danNo, QStringLiteral("T12345"));
            });

        VK_PLAY_TECHNICIAN(t);
        // The older window saved and ran the Smartro start-up chosen in the first case, through the card library
        // the sample's settings name (no login has put it in place).
        QCOMPARE(GetPosSetting(QStringLiteral("gsSetDanId")), QStringLiteral("T12345"));
        QVERIFY(gpCardLibSimulator());
        QCOMPARE(gpCardLibSimulator()->callNames(), QStringList{QStringLiteral("SMT_S_ConnSndRcv")});
        QStringList texts;
        for (const auto &b : boxes.boxes) texts << b.text;
        QVERIFY2(texts.contains(QStringLiteral("설정을 적용하려면 프로그램을 다시 시작해야 합니다.")), qPrintable(texts.join(u'|')));
        // The database settings stored the shop-wide switch.
        QVERIFY(giOpenConnection(gAdoMain, 0) == 0);
        QCOMPARE(glRegInt(QStringLiteral("VokMultiTable")), 0);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstSettingsE2E)
#include "tst_settings_e2e_db.moc"
