// A card sale and its cancellation on every network's card screens against the simulated host: the card log
// rows hold the card number masked where the request carries it, and the amount, the counter, the date and the
// approval number as they were sent and answered, so the log tells what was approved or cancelled for how much.
#include <QtTest>

#include <QLineEdit>

#include "cards/card_screen.h"
#include "cards/card_startup.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
const QString kShown = QStringLiteral("941012******1234");
const QChar FS(28);

void type(QWidget *w, const QString &text)
{
    w->setFocus();
    for (QChar c : text) QTest::keyClick(w, c.toLatin1());
}

// The amount as the request carries it: at a position, or as an FS field.
QString amountIn(const QString &request, int pos, int fsField, int width)
{
    return fsField >= 0 ? request.split(FS).value(fsField) : request.mid(pos, width);
}

} // namespace

class TstCardLogRows : public QObject {
    Q_OBJECT
    CardLibSimulator host;
    DbConn db;
    QStringList boxes;

private slots:
    void initTestCase()
    {
        VK_OPEN_CARD_TEST_DB(db);
        setMsgBoxHook([this](const QString &p, int, const QString &) {
            boxes << p;
            return vbOK;
        });
    }
    void cleanupTestCase() { vktest::closeCardTestDb(); }
    void init()
    {
        host.reset();
        host.install();
        boxes.clear();
        SetPosSetDefaults();
        gsSetDanId = QStringLiteral("SIM00001");
        gsSetServerIp = QStringLiteral("127.0.0.1");
        gsSetServerPort = QStringLiteral("9100");
        giSetPosNo = 7;
        giSmtPadState = -1;
        SetRegInt(QStringLiteral("PosCardSignNotGum"), 0);
        // No signature is asked: the card log is the matter here.
        SavePosSetting(QStringLiteral("giSetSignNotUse"), QStringLiteral("1"));
        gcSetCdCount = Currency(41);
        SavePosSetting(QStringLiteral("gcSetCdCount"), QStringLiteral("41"));
        gtPanChit.clear();
        gtPanChit.PctHab = Currency(12345);
        gtPanList.clear();
        ClearCardCmit();
        giCmitOk = 0;
        gtCardCmit.gcCmitGum = Currency(12345);
        gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CardLog")));
    }

    void saleAndCancellationLogged_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("amountPos");   // position of the amount in the request, or
        QTest::addColumn<int>("amountField"); // its FS field (-1: by position)
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("counter"); // as the approval request carries it; empty: none
        QTest::addColumn<QString>("date");    // today as the approval request carries it; empty: none
        const QDate today = QDate::currentDate();
        QTest::newRow("KICC pad") << 1 << 1 << 61 << -1 << "12345    " << QString() << QString();
        QTest::newRow("KICC library") << 1 << 0 << 0 << 4 << "12345" << "0041" << QString();
        QTest::newRow("Smartro pad") << 5 << 1 << 0 << 5 << "000000012345" << "000042" << today.toString(QStringLiteral("yyMMdd"));
        QTest::newRow("Smartro server") << 5 << 0 << 0 << 5 << "000000012345" << "000042" << today.toString(QStringLiteral("yyMMdd"));
        QTest::newRow("Star") << 7 << 0 << 58 << -1 << "000000012345" << "0042" << QString();
        QTest::newRow("KFTC") << 2 << 0 << 0 << 1 << "12345" << "0000000041" << QString();
        QTest::newRow("NICE") << 9 << 0 << 115 << -1 << "000012345" << "0000000042" << QString();
        QTest::newRow("KIS") << 10 << 0 << 68 << -1 << "00012345" << "000042" << today.toString(QStringLiteral("yyyyMMdd"));
    }
    void saleAndCancellationLogged()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(int, amountPos);
        QFETCH(int, amountField);
        QFETCH(QString, amount);
        QFETCH(QString, counter);
        QFETCH(QString, date);
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
        giSetVanDan = 0;
        {
            CardScreen s(0);
            s.show();
            type(s.txtiCard, kCard);
            QTest::keyClick(s.txtiCard, Qt::Key_F1);
        }
        QVERIFY2(giCmitOk == 1 && host.ledger.size() == 1, qPrintable(boxes.join(u'|')));
        const QString approvalNo = host.ledger[0].approvalNo;
        const QString approvalDate = host.ledger[0].date;
        gtCardCmit.gcCmitGum = -gtCardCmit.gcCmitGum;
        gtPanChit.PctHab = -gtPanChit.PctHab;
        giCmitOk = 0;
        {
            CardScreen s(1);
            s.show();
            type(s.txtiCard, kCard);
            QTest::keyClick(s.txtiCard, Qt::Key_F2);
        }
        QVERIFY2(giCmitOk == 1 && host.openApprovals().isEmpty(), qPrintable(boxes.join(u'|')));

        const QList<vktest::CardLogRow> rows = vktest::cardLogRows();
        QCOMPARE(rows.size(), 4);
        const QString approval = rows[0].data, approved = rows[1].data, cancellation = rows[2].data, cancelled = rows[3].data;
        for (const vktest::CardLogRow &r : rows) QVERIFY2(!r.data.contains(kCard), qPrintable(r.data));
        for (const QString &request : {approval, cancellation}) {
            QVERIFY2(request.contains(kShown), qPrintable(request));
            QCOMPARE(amountIn(request, amountPos, amountField, amount.size()), amount);
        }
        if (!counter.isEmpty()) QVERIFY2(approval.contains(counter), qPrintable(approval));
        if (!date.isEmpty()) QVERIFY2(approval.contains(date), qPrintable(approval));
        // The cancellation names the approval; the host's answers carry their numbers and date.
        QVERIFY2(cancellation.contains(approvalNo), qPrintable(cancellation));
        QVERIFY2(approved.contains(approvalNo) && approved.contains(approvalDate), qPrintable(approved));
        QVERIFY2(cancelled.contains(approvalDate), qPrintable(cancelled));
    }
};

QTEST_MAIN(TstCardLogRows)
#include "tst_card_log_rows_db.moc"
