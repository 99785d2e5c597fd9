// The KFTC terminal settings window in its least form: the library's answers decide what reaches the settings.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "cards/frm_de_set.h"
#include "foundation/pos_settings.h"
#include "platform/card_libs.h"
#include "test_support.h"

// Clicks through the terminal settings window against a simulated card library and checks which
// globals change for each pair of answers. A data row scripts two successive KFTC_POS_TRANS
// results, one click on cmdSet uses them, and the globals are then compared as one list. init()
// puts the old values back before each row, so a value that still reads old shows that the window
// did not write it.
class TestFrmDeSet : public QObject {
    Q_OBJECT
    CardLibSimulator sim;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        SavePosSetting(QStringLiteral("gsSetKftcServer"), QStringLiteral("kftc.example"));
    }
    void init()
    {
        sim.reset();
        sim.install();
        gsSetDanId = QStringLiteral("OLD");
        gsSetServerIp = QStringLiteral("old.ip");
        gsSetServerPort = QStringLiteral("1");
        gsSaupNo = QStringLiteral("1110000000");
        gsDeSet.clear();
        gsGMDown.clear();
    }
    void cleanupTestCase() { CardLibSimulator::uninstall(); }

    void answers_data()
    {
        QTest::addColumn<int>("settings");  // answer to the base settings (240)
        QTest::addColumn<int>("download");  // answer to the merchant download (241)
        QTest::addColumn<QStringList>("after"); // terminal, server, port, business number, gsGMDown set
        QTest::addColumn<bool>("closed");
        QTest::newRow("both accepted") << 0 << 0 << QStringList{"K1", "kftc.example", "8002", "2220000000", "yes"} << true;
        // The terminal, server and port are kept as soon as the first answer accepts; a refused
        // download holds back only the business number and gsGMDown, and the window still closes.
        QTest::newRow("download refused") << 0 << -1 << QStringList{"K1", "kftc.example", "8002", "1110000000", "no"} << true;
        QTest::newRow("settings refused") << -1 << 0 << QStringList{"OLD", "old.ip", "1", "1110000000", "no"} << false;
    }
    void answers()
    {
        QFETCH(int, settings);
        QFETCH(int, download);
        QFETCH(QStringList, after);
        QFETCH(bool, closed);
        sim.script(QStringLiteral("KFTC_POS_TRANS"), settings);
        sim.script(QStringLiteral("KFTC_POS_TRANS"), download);
        vktest::MsgBoxCapture boxes;
        frmDeSet w;
        QCOMPARE(w.txtDanId->text(), QStringLiteral("OLD"));
        w.txtDanId->setText(QStringLiteral("K1"));
        w.txtSaupNo->setText(QStringLiteral("2220000000"));
        QTest::mouseClick(w.cmdSet, Qt::LeftButton);
        QCOMPARE(QStringList({gsSetDanId, gsSetServerIp, gsSetServerPort, gsSaupNo, gsGMDown.isEmpty() ? "no" : "yes"}), after);
        QCOMPARE(w.result() == QDialog::Accepted, closed);
        // The first call's text is the typed ID followed by the 0xFF end byte; K1 shows that it is
        // built from the box and not from the old global.
        QCOMPARE(sim.calls.first().texts.first(), QByteArray("K1\xFF"));
        QCOMPARE(boxes.boxes.size(), closed ? 1 : 0);
    }
};

QTEST_MAIN(TestFrmDeSet)
#include "tst_frm_de_set.moc"
