// The serial scanner at its own speed, played from main(): five barcodes read 60 ms apart and Enter after them
// ring up five lines, each stored, whichever way the port is read and also when the counter is too busy to take
// them from the port before the Enter; a barcode read after the cashier clicked a
// line's quantity is rung up on the next line, not dropped; a barcode read over a card sale recalled by its
// approval number (whose lines stay as sold) is refused in Korean as the same digits typed are, and the
// recalled lines stay as they were.
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/chit_returns.h"
#include "records/sale_header.h"
#include "settlement/settlement_state.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "return_script.h"
#include "test_support.h"

namespace {

frmMain *w() { return frmMain::instance(); }
QString cell(int row, int col) { return gsSprText(w()->vaSpread1, row, col); }
QString total() { return w()->lblHabGum->text(); }
int linesRungUp()
{
    int n = 0;
    while (n < 150 && !cell(n + 1, 1).isEmpty()) ++n;
    return n;
}

const char kRamen[] = "8801043014809";  // 신라면, 950 won
const char kShrimp[] = "8801019306402"; // 새우깡, 1,400 won
const QString kCard = QStringLiteral("9410123412341234");

// The stored lines of a sale: each line's amount, in line order.
QStringList storedLines(qint32 chit)
{
    RsPtr rs;
    QStringList out;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PcgGum From %1 Where PcgChtNo=? Order By PcgSeqNo")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth())),
                                        {chit}));
    for (; rs && !rs->eof(); rs->moveNext()) out << gcVal(rs->field(0)).toString();
    CloseRs(rs);
    return out;
}

} // namespace

class TstScannerSpeedE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    int m_fed = 0;

    // Each code sent by the scanner from the event loop, `gapMs` after the one before; when busy, every code after
    // the first reaches the port untold.
    void scanEach(const QList<QByteArray> &codes, int gapMs, bool busy = false)
    {
        m_fed = 0;
        int at = 0;
        for (const QByteArray &code : codes) {
            const bool told = !busy || at == 0;
            QTimer::singleShot(at, this, [this, code, told] {
                if (told) scanPort.feed(code + '\r');
                else scanPort.arrive(code + '\r');
                ++m_fed;
            });
            at += gapMs;
        }
    }

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // busy: the counter is still ringing up the first code (a shop server across a slow link) while the scanner
    // sends the other four, so they wait at the port untold; the cashier's Enter comes right after them.
    void fiveScansThenEnter_data()
    {
        QTest::addColumn<QString>("scanSets");
        QTest::addColumn<bool>("busy");
        QTest::newRow("on receive events") << "1" << false;
        QTest::newRow("polled") << "0" << false;
        QTest::newRow("on receive events, the counter busy") << "1" << true;
        QTest::newRow("polled, the counter busy") << "0" << true;
    }
    void fiveScansThenEnter()
    {
        QFETCH(QString, scanSets);
        QFETCH(bool, busy);
        QVERIFY(SavePosSetting(QStringLiteral("giSetScanSets"), scanSets));
        const QList<QByteArray> codes{kRamen, kShrimp, kRamen, kRamen, kShrimp};
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.add(QStringLiteral("five barcodes 60 ms apart"), [&] {
            if (!salesScreenReady()) return false;
            scanEach(codes, 60, busy);
            return true;
        });
        // The cashier's Enter once the scanner has sent them all (and, unless busy, the program has taken them
        // from the port).
        c.add(QStringLiteral("Enter after them"), [&] {
            if (m_fed < codes.size() || (!busy && scanPort.bytesAvailable() > 0)) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the payment window over five lines"), [&] {
            if (!Cashier::activeModalIs("frmCash")) return false;
            QStringList rung;
            for (int r = 1; r <= linesRungUp(); ++r) rung << cell(r, 1);
            c.check(rung.join(u',') == QStringLiteral("%1,%2,%1,%1,%2").arg(QLatin1String(kRamen), QLatin1String(kShrimp)),
                    QStringLiteral("rung up ") + rung.join(u','));
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedLines(goSetBFChtNo), (QStringList{"950", "1400", "950", "950", "1400"}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A barcode read on the port's receive events after the cashier clicked a line's quantity: rung up on
    // the next empty line, not dropped because the keys were not in the code column.
    void scanWhileTheKeysAreInAQuantity()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetScanSets"), QStringLiteral("1")));
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.add(QStringLiteral("ramen typed"), [&] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({kRamen});
            return true;
        });
        c.add(QStringLiteral("the quantity clicked; a barcode read"), [&] {
            if (!salesScreenReady() || linesRungUp() != 1) return false;
            // The cashier clicks the line's quantity.
            SpreadGrid *g = w()->vaSpread1;
            const QRect quantity = g->visualRect(g->model()->index(0, 1));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, quantity.center());
            c.check(g->currentColumn() > 0, QStringLiteral("the keys still in the code column"));
            QTimer::singleShot(0, this, [this] { scanPort.feed(QByteArray(kShrimp) + '\r'); });
            return true;
        });
        c.add(QStringLiteral("rung up on the next line; Enter"), [&] {
            if (!salesScreenReady() || linesRungUp() != 2) return false;
            c.check(cell(2, 1) == QLatin1String(kShrimp), QStringLiteral("line 2 ") + cell(2, 1));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);
        QCOMPARE(storedLines(goSetBFChtNo), (QStringList{"950", "1400"}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // A card sale recalled by its approval number (6000): a barcode read at scanner speed is refused with the box
    // the same digits typed get, and the recalled lines stay.
    void scanOnASaleRecalledByItsApproval()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetScanSets"), QStringLiteral("1")));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 60000;
        QString approvalNo;
        qsizetype boxesBefore = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        c.add(QStringLiteral("approved and stored; 6000"), [&] {
            if (!salesScreenReady() || !gpCardLibSimulator() || gpCardLibSimulator()->ledger.isEmpty()) return false;
            approvalNo = gpCardLibSimulator()->ledger.last().approvalNo;
            Cashier::ringUp({"6000"});
            return true;
        });
        c.add(QStringLiteral("the approval number"), [&] {
            if (Cashier::focus() != w()->txtCommitNo) return false;
            Cashier::type(approvalNo);
            QTest::keyClick(w()->txtCommitNo, Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the return on the screen; a barcode read"), [&] {
            if (!salesScreenReady() || total() != QStringLiteral("-2,350")) return false;
            boxesBefore = boxes.boxes.size();
            QTimer::singleShot(0, this, [this] { scanPort.feed(QByteArray(kShrimp) + '\r'); });
            return true;
        });
        c.add(QStringLiteral("refused in Korean, the lines as they were"), [&] {
            if (boxes.boxes.size() <= boxesBefore || !salesScreenReady()) return false;
            const vktest::MsgBoxRecord &b = boxes.boxes[boxesBefore];
            c.check(b.title == ksChitReturnTitle && b.text.contains(QStringLiteral("판매한 그대로 반품합니다")),
                    QStringLiteral("told ") + b.title + u':' + b.text);
            c.check(total() == QStringLiteral("-2,350") && linesRungUp() == 2, QStringLiteral("lines changed: total ") + total());
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstScannerSpeedE2e)
#include "tst_scanner_speed_e2e_db.moc"
