// Every receipt names its cashier: the sale's receipt printed at the counter and kept in its file names the
// cashier logged in when it was stored (cash, card and multi-merchant sales), a reprint names the cashier
// who made the sale whoever is logged in then; each against the stored chit's cashier and the staff row.
#include <QtTest>

#include <QApplication>
#include <QFile>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "printing/receipt_file.h"
#include "printing/receipt_sender.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

// A stored sale: its chit and the staff row its cashier key names.
struct SaleCashier {
    QString date;
    qint32 chtNo = 0;
    Currency card;
    QString staffNo, staffName;
    // The receipt's cashier line: POS 1, the staff number in five digits, the name in 18 bytes.
    QString line() const
    {
        const int pad = 18 - int(gbToCp949(staffName).size());
        return QStringLiteral("계 산 원:00001-") + (QStringLiteral("00000") + staffNo).right(5) + u'(' + staffName
             + QString(qMax(pad, 0), u' ') + u')';
    }
};

// The month's sales in chit order, each with its cashier read through its stored key.
QList<SaleCashier> storedSales()
{
    QList<SaleCashier> out;
    RsPtr rs;
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select A.PctDate, A.PctChtNo, A.PctCard, B.PcdNo, B.PcdName From %1 A"
                                                       " Left Join PsnCode B On A.PctPsnKey = B.PcdKey Order By A.PctChtNo")
                                            .arg(gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << SaleCashier{gsVal(rs->field(0)), qint32(gcVal(rs->field(1)).wholeTrunc()), gcVal(rs->field(2)),
                           QString::number(gcVal(rs->field(3)).wholeTrunc()), gsVal(rs->field(4))};
    CloseRs(rs);
    return out;
}

QString receiptFile(const SaleCashier &s)
{
    QFile f(gsReceiptFilePath(s.date, s.chtNo, 1));
    return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
}

// The cashier lines of a printout or a receipt file.
QStringList cashierLines(const QString &text)
{
    QStringList out;
    for (const QString &l : text.split(QStringLiteral("\r\n")))
        if (l.contains(QStringLiteral("계 산 원:"))) out << l.mid(l.indexOf(QStringLiteral("계 산 원:")));
    return out;
}

} // namespace

class TstReceiptCashierE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    QString printed() const
    {
        QFile f(home.filePath(QStringLiteral("LPT1.prn")));
        return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
    }
    static QStringList shown(const vktest::MsgBoxCapture &boxes)
    {
        QStringList t;
        for (const vktest::MsgBoxRecord &b : boxes.boxes) t << b.title + u':' + b.text;
        return t;
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // A second cashier of the shop, on both databases as the shop keeps its staff.
        for (qint16 which : {qint16(0), qint16(1)}) {
            DbConn c;
            QCOMPARE(giOpenConnection(c, which), qint16(0));
            QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into PsnCode(PcdKey, PcdNo, PcdName) Values(?, ?, ?)"),
                                            {2, 1002, QStringLiteral("박서준")})));
            QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into LogOn(LogID, LogPwd, LogPsnKey) Values(?, ?, ?)"),
                                            {QStringLiteral("1002"), QStringLiteral("5678"), 2})));
        }
    }

    // 1001 sells for cash and by card: each printout and each receipt file names 1001 김민지, as the chits'
    // cashier key does.
    void salesNameTheLoggedInCashier()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 60000;
        qsizetype afterCash = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement(QStringLiteral("cash sale rung up"));
        c.addCashEnter();
        c.addSave();
        c.addTwoGoodsToSettlement(QStringLiteral("card sale rung up"));
        c.add(QStringLiteral("cash sale printed; F3"), [&] {
            if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
            afterCash = printed().size();
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("card typed and approved"), [] {
            if (!Cashier::activeModalIs("frmCardChk") || Cashier::focus() != Cashier::child<QWidget>("txtiCard")) return false;
            Cashier::type(QStringLiteral("9410123412341234"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("card sale stored"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(shown(boxes).isEmpty(), qPrintable(shown(boxes).join(u'\n')));

        const QList<SaleCashier> sales = storedSales();
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales[0].staffNo + u' ' + sales[0].staffName, QStringLiteral("1001 김민지"));
        QCOMPARE(sales[1].staffNo + u' ' + sales[1].staffName, QStringLiteral("1001 김민지"));
        QCOMPARE(sales[0].line(), QStringLiteral("계 산 원:00001-01001(김민지            )"));
        const QString all = printed();
        const QString cashPrint = all.left(afterCash), cardPrint = all.mid(afterCash);
        QVERIFY2(cardPrint.contains(QStringLiteral("[카드판매]")), qPrintable(cardPrint));
        // The cash receipt has one copy, the card receipt a signature copy and a customer copy.
        QCOMPARE(cashierLines(cashPrint), QStringList{sales[0].line()});
        QCOMPARE(cashierLines(cardPrint), (QStringList{sales[1].line(), sales[1].line()}));
        QCOMPARE(cashierLines(receiptFile(sales[0])), QStringList{sales[0].line()});
        QCOMPARE(cashierLines(receiptFile(sales[1])), (QStringList{sales[1].line(), sales[1].line()}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 1002 logs in and reprints the card sale from its stored file (PgUp, Enter) and directly from the
    // stored chit (7000): both name 1001, who made the sale.
    void reprintsNameTheSaleCashier()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 60000;
        const qsizetype before = printed().size();
        qsizetype afterFile = 0;
        c.addLogin(QStringLiteral("1002"), QStringLiteral("5678"));
        c.add(QStringLiteral("PgUp"), [] {
            if (!salesScreenReady()) return false;
            Cashier::post(Qt::Key_PageUp);
            return true;
        });
        c.addWindowKey(QStringLiteral("the newest chit reprinted from its file"), "frmSpeedPrint", Qt::Key_Return);
        c.add(QStringLiteral("printed; 7000"), [&] {
            if (!salesScreenReady() || printed().size() == before) return false;
            afterFile = printed().size();
            Cashier::type(QStringLiteral("7000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("reprinted directly"), [&] { return printed().size() > afterFile; });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(shown(boxes).isEmpty(), qPrintable(shown(boxes).join(u'\n')));

        const QList<SaleCashier> sales = storedSales();
        QCOMPARE(sales.size(), 2);
        const SaleCashier card = sales[1];
        QVERIFY(!card.card.isZero());
        const QString all = printed();
        const QString fromFile = all.mid(before, afterFile - before), direct = all.mid(afterFile);
        QVERIFY2(fromFile.startsWith(gsReprintTitle), qPrintable(fromFile));
        QVERIFY2(direct.contains(gsReprintTitle), qPrintable(direct));
        // The list's newest chit is either sale (both stored in one second); 1001 made both.
        const QStringList filed = cashierLines(fromFile);
        QVERIFY2(!filed.isEmpty() && filed == QStringList(filed.size(), sales[0].line()), qPrintable(filed.join(u'|')));
        QCOMPARE(cashierLines(direct), (QStringList{card.line(), card.line()}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // In the multi-merchant shop 1002 sells by card over the shop and a merchant: the printout and the
    // receipt file name 1002 박서준.
    void multiMerchantSaleNamesTheLoggedInCashier()
    {
        makeMultiMerchantShop();
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 60000;
        const qsizetype before = printed().size();
        c.addLogin(QStringLiteral("1002"), QStringLiteral("5678"));
        mm::addMultiCardSale(c, QStringLiteral("9410123412341236=26121010000"));
        c.addCloseOnSalesScreen(QStringLiteral("stored"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(shown(boxes).isEmpty(), qPrintable(shown(boxes).join(u'\n')));

        const SaleCashier multi = storedSales().value(2);
        QCOMPARE(multi.staffNo + u' ' + multi.staffName, QStringLiteral("1002 박서준"));
        const QString print = printed().mid(before);
        QVERIFY2(print.contains(QStringLiteral("[카드판매]")), qPrintable(print));
        const QStringList lines = cashierLines(print);
        QVERIFY2(!lines.isEmpty() && lines == QStringList(lines.size(), multi.line()), qPrintable(lines.join(u'|')));
        QCOMPARE(cashierLines(receiptFile(multi)), lines);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstReceiptCashierE2e)
#include "tst_receipt_cashier_e2e_db.moc"