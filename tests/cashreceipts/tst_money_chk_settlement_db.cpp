// Cash receipts from settlement's "현금영수증" through the real receipt screen and the simulated KICC host:
// the approval stored with the sale, the card log, the action log, the slip, the customer's number.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>

#include "../settlement/settlement_fixture.h"
#include "cashreceipts/frm_money_chk.h"
#include "foundation/button_keys.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "settlement/frm_cash.h"
#include "settlement/settlement_state.h"
#include "test_support.h"

using namespace salefx;

namespace {

void onModal(const char *name, std::function<void(QWidget *)> fn)
{
    auto *t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, name, fn] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String(name)) return;
        t->stop();
        t->deleteLater();
        fn(m);
    });
    t->start();
}

// Types the number into the receipt screen and commits with F1; Esc afterwards when it is still open.
void issueOnScreen(const QString &number, bool business = false)
{
    onModal("frmMoneyChk", [number, business](QWidget *w) {
        auto *s = static_cast<frmMoneyChk *>(w);
        s->txtiCard->clear();
        s->txtiCard->setFocus();
        for (QChar c : number) QTest::keyClick(s->txtiCard, c.toLatin1());
        if (business) QTest::keyClick(s->txtiCard, Qt::Key_F2);
        QTest::keyClick(s->txtiCard, Qt::Key_F1);
        if (s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
    });
}

} // namespace

class TstMoneyChkSettlement : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;
    QTemporaryDir dir;

    QString slipPath() const { return dir.filePath(QStringLiteral("slip.prn")); }
    // The action log goes by the PC clock, which the fixture sets to the work date.
    QString posLogs() const { return QStringLiteral("PosLogs") + sfx(); }
    QString tbl(const QString &base) const { return base + sfx(); }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        if (!shop) return;  // skipped: no PostgreSQL server
        installButtonKeys(*qApp);
        for (const char *t : {"ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
        exec(shop, QStringLiteral("Delete From ComCode"));
        exec(shop, QStringLiteral("Insert Into ComCode (ComName, ComPrtName, ComTel) Values (?, ?, ?)"), {QStringLiteral("시뮬상점"), QStringLiteral("시뮬상점"), QStringLiteral("02-123-4567")});
    }
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        closeShopAndTerminal();
    }
    void init()
    {
        resetAll();
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        host.reset();
        host.install();
        exec(terminal, QStringLiteral("Delete From CardLog"));
        exec(shop, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanMoney")));
        shop->execute(SqlStatement(QStringLiteral("Delete From ") + posLogs()));  // made by the first action logged
        QFile::remove(slipPath());
        giSetJulsa = 5;
        giSetVan = 1;
        giSetSignPad = 0;
        gsSetDanId = QStringLiteral("SIM00001");
        gsSetPrnPort = slipPath();
        gcSetCdCount = Currency(5);
        giPanPayOk = 0;
        giPanEditMode = 0;
        gtSettleSvc = SettlementServices{};
        gtSettleSvc.Print_FileSend = [](const QString &, qint16) {};
        gtSettleSvc.Print_Kemra = [](const QString &, qint32, qint16, qint16) {};
        gtSettleSvc.ShowMoneyChk = [] { ShowMoneyChk(true); };
    }

    // M in settlement, an approved receipt: the sale is stored with its PanMoney row and its flag, the
    // card log holds the request and reply, the action log the approval, the printer the slip.
    void approvedReceiptIsStoredWithTheSale_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("business");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone, consumer") << "01012345678" << false << "010****5678";
        QTest::newRow("card, business") << "9410123412341234" << true << "941012******1234";
    }
    void approvedReceiptIsStoredWithTheSale()
    {
        QFETCH(QString, number);
        QFETCH(bool, business);
        QFETCH(QString, shown);
        settlefx::handOverSale(Currency(15000), {Currency(5000)});
        issueOnScreen(number, business);
        frmCash f;
        f.show();
        QTest::keyClick(f.txtPayGum, Qt::Key_M);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(host.ledger.size(), 1);
        const QString no = host.ledger[0].approvalNo;
        QCOMPARE(ints(shop, QStringLiteral("Select PctSss5 From ") + tbl(QStringLiteral("PanChit"))), QList<int>{1});
        RsPtr rs;
        QCOMPARE(glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PmoCmitNo, PmoHab, PmoCardNo, PmoPosNo, PmoDate, PmoChtNo From ") + tbl(QStringLiteral("PanMoney")))), 1);
        QCOMPARE(gsVal(rs->field(0)), no);
        QCOMPARE(gcVal(rs->field(1)), Currency(15000));
        QVERIFY(!gsVal(rs->field(2)).contains(number.mid(6, 6)) || number.size() < 13);
        QCOMPARE(int(gcVal(rs->field(3)).wholeTrunc()), 3);
        QCOMPARE(gsVal(rs->field(4)), QStringLiteral("20210115"));
        QVERIFY(gcVal(rs->field(5)) > Currency(0));
        CloseRs(rs);
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{10, 11}));
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From CardLog Where ClgData Like ?"), {QStringLiteral("%") + number + QStringLiteral("%")}),
                 number.size() >= 13 ? 0 : 1);
        RsPtr log;
        QCOMPARE(glOpenRs(shop, log, SqlStatement(QStringLiteral("Select PlgText1 From ") + posLogs() + QStringLiteral(" Where PlgSel=108"))), 1);
        QVERIFY2(gsVal(log->field(0)).contains(QStringLiteral(",15000,")), qPrintable(gsVal(log->field(0))));
        QVERIFY(gsVal(log->field(0)).endsWith(no));
        CloseRs(log);
        QFile slip(slipPath());
        QVERIFY(slip.open(QIODevice::ReadOnly));
        const QString printed = gsFromCp949(slip.readAll());
        QVERIFY(printed.contains(business ? QStringLiteral("[사업자 지출증빙용]") : QStringLiteral("[소비자 소득공제용]")));
        QVERIFY(printed.contains(shown));
        QVERIFY(printed.contains(no));
        QVERIFY(!printed.contains(number) || number.size() < 13);
    }

    // A refusal leaves the screen open; Esc then closes settlement with nothing stored.
    void declinedReceiptStoresNothing()
    {
        settlefx::handOverSale(Currency(15000), {Currency(5000)});
        issueOnScreen(QStringLiteral("01012345677"));
        frmCash f;
        f.show();
        QTest::keyClick(f.txtPayGum, Qt::Key_M);
        QCOMPARE(host.requestsSeen, 1);
        QVERIFY(host.ledger.isEmpty());
        QVERIFY(g_messages.join(u'|').contains(QStringLiteral("응답에 문제가있습니다.")));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From ") + tbl(QStringLiteral("PanMoney"))), 0);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From ") + tbl(QStringLiteral("PanChit"))), 0);
        QCOMPARE(gtPanChit.PctSss5, qint16(0));
    }

    // The slip cannot be printed, or its action-log row cannot be written: the cashier reads why in a box
    // titled in Korean, the approval still stands and the sale is stored with it.
    void slipFailureKeepsTheApproval_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("printer not reached") << true << QStringLiteral("출력하지 못했습니다") << QStringLiteral("출력실패");
        QTest::newRow("action log refused") << false << QStringLiteral("발행 기록을 남기지 못했습니다") << QStringLiteral("현금영수증");
    }
    void slipFailureKeepsTheApproval()
    {
        QFETCH(bool, printer);
        QFETCH(QString, text);
        QFETCH(QString, title);
        settlefx::handOverSale(Currency(15000), {Currency(5000)});
        // The action-log table set aside, a table of the same name that takes no row in its place.
        const QString kept = posLogs() + QStringLiteral("Kept");
        if (printer) {
            gsSetPrnPort = QStringLiteral("/nonexistent-dir/slip.prn");
        } else {
            exec(shop, QStringLiteral("Alter Table ") + posLogs() + QStringLiteral(" Rename To ") + kept);
            exec(shop, QStringLiteral("Create Table ") + posLogs() + QStringLiteral(" (Unused int)"));
        }
        QList<vktest::MsgBoxRecord> shown;
        setMsgBoxHook([&shown](const QString &p, int b, const QString &t) {
            shown.append({p, b, t});
            g_messages << p;
            return vbOK;
        });
        onModal("frmMoneyChk", [this, printer, kept](QWidget *w) {
            auto *s = static_cast<frmMoneyChk *>(w);
            s->txtiCard->setFocus();
            for (QChar c : QStringLiteral("01012345678")) QTest::keyClick(s->txtiCard, c.toLatin1());
            QTest::keyClick(s->txtiCard, Qt::Key_F1);
            // The sale is stored once the screen has closed: its own action-log row has its table back.
            if (!printer) {
                exec(shop, QStringLiteral("Drop Table ") + posLogs());
                exec(shop, QStringLiteral("Alter Table ") + kept + QStringLiteral(" Rename To ") + posLogs());
            }
            if (s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
        });
        frmCash f;
        f.show();
        QTest::keyClick(f.txtPayGum, Qt::Key_M);
        setMsgBoxHook([](const QString &p, int, const QString &) {
            g_messages << p;
            return vbOK;
        });
        QCOMPARE(host.ledger.size(), 1);
        QVERIFY(!host.ledger[0].cancelled);
        QStringList titles;
        for (const vktest::MsgBoxRecord &b : shown)
            if (b.text.contains(text)) titles << b.title;
        QCOMPARE(titles, QStringList{title});
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From ") + tbl(QStringLiteral("PanMoney"))), 1);
    }

    // Without a sign pad KICC has no cancellation message: refused before anything is sent or logged.
    void libraryCancellationIsRefused()
    {
        gtPanChit.PctHab = Currency(-15000);
        issueOnScreen(QStringLiteral("01012345678"));
        ShowMoneyChk(false);
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From CardLog")), 0);
        QVERIFY(g_messages.join(u'|').contains(QStringLiteral("취소할 수 없습니다")));
    }

    // Amounts between -10 and 10 are refused with nothing sent.
    void smallAmountIsRefused()
    {
        gtPanChit.PctHab = Currency(9);
        issueOnScreen(QStringLiteral("01012345678"));
        ShowMoneyChk(false);
        QCOMPARE(host.requestsSeen, 0);
        QVERIFY(g_messages.contains(QStringLiteral("* 승인금액이 적습니다 !")));
    }

    // The KICC sign pad issues and cancels: the cancellation names the approval the pad issued.
    void padIssueThenCancel()
    {
        giSetSignPad = 1;
        gtPanChit.PctHab = Currency(12000);
        issueOnScreen(QStringLiteral("01012345678"));
        ShowMoneyChk(false);
        QCOMPARE(host.openApprovals().size(), 1);
        const auto a = host.ledger[0];
        QCOMPARE(gtPanMoney.PmoCmitNo, a.approvalNo);
        ClearPanChit();
        gtPanChit.PctHab = Currency(-12000);
        onModal("frmMoneyChk", [a](QWidget *w) {
            auto *s = static_cast<frmMoneyChk *>(w);
            s->txtiCard->setText(QStringLiteral("01012345678"));
            s->txtiNo->setText(a.approvalNo);
            s->txtiDate->setText(a.date);
            QTest::keyClick(s->txtiDate, Qt::Key_Return);
            if (s->isVisible()) QTest::keyClick(s->txtiDate, Qt::Key_Escape);
        });
        ShowMoneyChk(false);
        QVERIFY2(host.openApprovals().isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(gtPanMoney.PmoHab, Currency(-12000));
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{10, 11, 10, 11}));
    }

    // The customer's number: prefilled from CcdBank, stored back on leaving the box online, not offline;
    // a card number is kept masked.
    void customerNumber_data()
    {
        QTest::addColumn<int>("onLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("online, phone") << 1 << "01055556666" << "01055556666";
        QTest::newRow("online, card kept masked") << 1 << "9410123412341234" << "941012******1234";
        QTest::newRow("offline: untouched") << 2 << "01055556666" << "01011112222";
    }
    void customerNumber()
    {
        QFETCH(int, onLine);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        exec(shop, QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdBank) Values (?,?,?,?)"),
             {77, 77, QStringLiteral("손님"), QStringLiteral("01011112222")});
        gtCstCode.CcdKey = Currency(77);
        gtCstCode.CcdBank = QStringLiteral("01011112222");
        giOnLine = qint16(onLine);
        gtPanChit.PctHab = Currency(5000);
        QString prefilled;
        onModal("frmMoneyChk", [&prefilled, typed](QWidget *w) {
            auto *s = static_cast<frmMoneyChk *>(w);
            prefilled = s->txtiCard->text();
            s->txtiCard->clear();
            s->txtiCard->setFocus();
            for (QChar c : typed) QTest::keyClick(s->txtiCard, c.toLatin1());
            QTest::keyClick(s->txtiCard, Qt::Key_Escape);
        });
        ShowMoneyChk(false);
        QCOMPARE(prefilled, QStringLiteral("01011112222"));
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select CcdBank From CstCode Where CcdKey=77")));
        QCOMPARE(gsVal(rs->field(0)), stored);
        CloseRs(rs);
    }
};

QTEST_MAIN(TstMoneyChkSettlement)
#include "tst_money_chk_settlement_db.moc"
