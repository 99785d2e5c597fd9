// The last receipt (7000) across program starts: a first start of the program sells twice and ends; a second
// start on the same program folder logs in and types 7000, and the printer port gets the last sale's receipt
// again, as its stored rows hold it. Each start is this test program run once more in that folder, so no
// value of the first run is still in memory at the second.
#include <QtTest>

#include <QFile>
#include <QProcess>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "printing/receipt_compose.h"
#include "printing/receipt_sender.h"
#include "records/sale_header.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

// Set in a program start run by the test: the program folder, and what that start does.
const char *const kHome = "VK_LAST_RECEIPT_HOME";
const char *const kStart = "VK_LAST_RECEIPT_START";

QString printerFile() { return ProgramFolder::file(QStringLiteral("LPT1.prn")); }
QByteArray printed()
{
    QFile f(printerFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One sale paid in cash: the goods scanned, Enter, Enter in the cash box, Enter on the save button.
void addCashSale(Cashier &c, const QString &name, const QStringList &codes)
{
    c.addGoodsToSettlement(name, codes);
    c.addCashEnter();
    c.addSave();
}

} // namespace

class TstLastReceiptRestartE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    static QString start() { return qEnvironmentVariable(kStart); }

    // This test program started again in the program folder to play `what`; true when it passed.
    QByteArray runStart(const QString &what)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHome), home.path());
        env.insert(QLatin1String(kStart), what);
        return vktest::runAgain(env, {QStringLiteral("lastSaleReprintedAfterARestart")});
    }

private slots:
    void initTestCase()
    {
        if (!start().isEmpty()) {
            // A start of the program in the folder the test prepared: nothing prepared again.
            ProgramFolder::set(qEnvironmentVariable(kHome));
            frmMain::setScanPort(&scanPort);
            return;
        }
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The test's own process holds no database while the program starts run.
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void lastSaleReprintedAfterARestart()
    {
        if (start() == QLatin1String("sell")) {
            // Snack alone, then ramen and snack: the second is the last finished sale.
            Cashier c;
            c.deadlineMs = 60000;
            c.addLogin();
            addCashSale(c, QStringLiteral("first sale"), {QStringLiteral("8801019306402")});
            addCashSale(c, QStringLiteral("last sale"), {QStringLiteral("8801043014809"), QStringLiteral("8801019306402")});
            c.addCloseOnSalesScreen(QStringLiteral("both stored"));
            VK_PLAY_CASHIER(c);
            return;
        }
        if (start() == QLatin1String("reprint")) {
            Cashier c;
            c.deadlineMs = 60000;
            qsizetype before = 0;
            c.addLogin();
            c.add(QStringLiteral("7000"), [&] {
                if (!salesScreenReady()) return false;
                before = printed().size();
                Cashier::ringUp({"7000"});
                return true;
            });
            c.add(QStringLiteral("reprinted"), [&] { return printed().size() > before; });
            c.addCloseOnSalesScreen(QStringLiteral("closed"));
            VK_PLAY_CASHIER(c);
            return;
        }

        const QByteArray sold = runStart(QStringLiteral("sell"));
        QVERIFY2(sold.isEmpty(), sold.constData());
        const qsizetype before = printed().size();
        const QByteArray reprinted = runStart(QStringLiteral("reprint"));
        QVERIFY2(reprinted.isEmpty(), reprinted.constData());
        const QString port = gsFromCp949(printed().mid(before));

        // The rows of the two sales, newest last, and the last one's goods.
        DbConn shop;
        QCOMPARE(giOpenConnection(shop, 0), qint16(0));
        QList<PanChitRow> sales;
        RsPtr rs;
        QCOMPARE(glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo, PctHab From %1 Order By PctChtNo")
                                                     .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())))),
                 2);
        for (; !rs->eof(); rs->moveNext()) {
            PanChitRow h;
            h.PctDate = gsVal(rs->field(0));
            h.PctChtNo = qint32(gcVal(rs->field(1)).wholeTrunc());
            h.PctHab = gcVal(rs->field(2));
            sales << h;
        }
        CloseRs(rs);
        qint32 bar1M = 0;
        if (glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select RegInt From VokRegistry Where RegKey=?"), {QStringLiteral("PosChitBar1M")})) > 0)
            bar1M = qint32(gcVal(rs->field(0)).wholeTrunc());
        CloseRs(rs);
        const PanChitRow &last = sales.last();
        QCOMPARE(last.PctHab, Currency(2350));
        QStringList goods;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select G.GcdName From %1 L Join GdsCode G On L.PcgGdsKey = G.GcdKey Where L.PcgChtNo=?")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanGods"), thisMonth())),
                                        {last.PctChtNo}));
        for (; rs && !rs->eof(); rs->moveNext()) goods << gsVal(rs->field(0)).trimmed();
        CloseRs(rs);
        QCOMPARE(goods.size(), 2);

        // One receipt went to the port: the reprint of the last sale, named by its identification number.
        QVERIFY2(port.count(gsReprintTitle) == 1, qPrintable(port));
        QVERIFY2(port.contains(gsReceiptIdLine(last, bar1M)), qPrintable(port));
        QVERIFY2(!port.contains(gsReceiptIdLine(sales.first(), bar1M)), qPrintable(port));
        QVERIFY2(port.contains(gsGumText(last.PctHab, 0)), qPrintable(port));
        for (const QString &name : goods) QVERIFY2(port.contains(name), qPrintable(name + u'\n' + port));
    }
};

VK_PROGRAM_TEST_MAIN(TstLastReceiptRestartE2e)
#include "tst_last_receipt_restart_e2e_db.moc"
