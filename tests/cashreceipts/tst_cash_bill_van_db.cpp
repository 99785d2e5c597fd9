// Cash receipts through the real receipt screen and the simulated KFTC, Smartro and Star hosts.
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
#include "settlement/settlement_state.h"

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

// Types the number and commits with F1; Esc when the screen is still open. Returns through *stayedOpen.
void issueOnScreen(const QString &number, bool *stayedOpen, const QString &no = {}, const QString &date = {})
{
    onModal("frmMoneyChk", [number, stayedOpen, no, date](QWidget *w) {
        auto *s = static_cast<frmMoneyChk *>(w);
        s->txtiCard->clear();
        s->txtiCard->setFocus();
        for (QChar c : number) QTest::keyClick(s->txtiCard, c.toLatin1());
        s->txtiNo->setText(no);
        s->txtiDate->setText(date);
        QTest::keyClick(s->txtiCard, Qt::Key_F1);
        *stayedOpen = s->isVisible();
        if (s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
    });
}

using A = CardLibSimulator::Answer;

} // namespace

class TstCashBillVan : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;
    QTemporaryDir dir;

    QString slipPath() const { return dir.filePath(QStringLiteral("slip.prn")); }
    QString tbl(const QString &base) const { return base + sfx(); }

    void network(int van, int pad)
    {
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        installButtonKeys(*qApp);
        for (const char *t : {"ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
        exec(shop, QStringLiteral("Delete From ComCode"));
        exec(shop, QStringLiteral("Insert Into ComCode (ComName, ComPrtName, ComTel) Values (?, ?, ?)"),
             {QStringLiteral("시뮬상점"), QStringLiteral("시뮬상점"), QStringLiteral("02-123-4567")});
    }
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        closeShopAndTerminal();
    }
    void init()
    {
        resetAll();
        host.reset();
        host.install();
        exec(terminal, QStringLiteral("Delete From CardLog"));
        QFile::remove(slipPath());
        gsSetDanId = QStringLiteral("SIM0000001");
        gsSetPrnPort = slipPath();
        gcSetCdCount = Currency(5);
        ClearPanMoney();
    }

    // Per network and way: approved, declined, the library failing, a blank and a garbled reply.
    void scenarios_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QList<int>>("logged");
        const QList<int> both{10, 11}, request{10};
        struct Way { const char *name; int van, pad, counter; QString failure; QList<int> failLogged; };
        const QList<Way> ways{
            {"KFTC", 2, 0, 5, QStringLiteral("회선장애(TCP/IP)"), request},
            {"Smartro pad", 5, 1, 6, QStringLiteral("rcv: -1\r\n"), request},
            {"Smartro library", 5, 0, 6, QStringLiteral("Error!!"), request},
            {"Star", 7, 0, 6, QStringLiteral("-1"), request},
        };
        for (const Way &w : ways) {
            const QString n = QString::fromLatin1(w.name);
            QTest::newRow(qPrintable(n + ", approved")) << w.van << w.pad << int(A::Approve) << true << QString() << w.counter << both;
            QTest::newRow(qPrintable(n + ", declined")) << w.van << w.pad << int(A::Decline) << false
                                                        << (w.van == 7 ? QStringLiteral("7001 거래거절") : QStringLiteral("응답에 문제가있습니다."))
                                                        << w.counter << both;
            QTest::newRow(qPrintable(n + ", library failure")) << w.van << w.pad << int(A::LibraryFailure) << false << w.failure
                                                               << w.counter << w.failLogged;
            QTest::newRow(qPrintable(n + ", garbled")) << w.van << w.pad << int(A::Broken) << false << QString() << w.counter << both;
            if (w.van != 7)
                QTest::newRow(qPrintable(n + ", short reply")) << w.van << w.pad << int(A::Short) << false
                                                               << QStringLiteral("응답전문의 항목이 부족합니다.") << w.counter << both;
        }
    }
    void scenarios()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(int, answer);
        QFETCH(bool, approved);
        QFETCH(QString, message);
        QFETCH(int, counter);
        QFETCH(QList<int>, logged);
        network(van, pad);
        host.scriptHost({A(answer), QStringLiteral("7001"), QStringLiteral("거래거절")});
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QCOMPARE(open, !approved);
        QCOMPARE(host.requestsSeen, 1);
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), counter);
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), logged);
        QCOMPARE(gtPanChit.PctSss5, qint16(approved ? 1 : 0));
        if (!message.isEmpty()) QVERIFY2(g_messages.join(u'|').contains(message), qPrintable(g_messages.join(u'|')));
        if (approved) {
            QCOMPARE(host.ledger.size(), 1);
            QCOMPARE(gtPanMoney.PmoCmitNo, host.ledger[0].approvalNo);
            QCOMPARE(gtPanMoney.PmoHab, Currency(15000));
            QFile slip(slipPath());
            QVERIFY(slip.open(QIODevice::ReadOnly));
            const QString printed = gsFromCp949(slip.readAll());
            QVERIFY(printed.contains(host.ledger[0].approvalNo));
            QVERIFY(printed.contains(QStringLiteral("010****5678")));
            QVERIFY(printed.contains(gsCashBillVanName(qint16(van))));
        } else {
            QVERIFY(gtPanMoney.PmoCmitNo.isEmpty());
            QVERIFY(!QFile::exists(slipPath()));
        }
    }

    // Cancellations: KFTC by its cancel operation, Smartro and Star by their "0420" texts.
    void cancellations_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("marker");
        QTest::newRow("KFTC") << 2 << 0 << "KFTC_POS_TRANS" << QByteArray();
        QTest::newRow("Smartro pad") << 5 << 1 << "SMT_S_ConnSndRcv" << QByteArray("CACN20261201");
        QTest::newRow("Smartro library") << 5 << 0 << "ServerSendData" << QByteArray("POS0420261201");
        QTest::newRow("Star") << 7 << 0 << "StarTran" << QByteArray("0420");
    }
    void cancellations()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QString, call);
        QFETCH(QByteArray, marker);
        network(van, pad);
        gtPanChit.PctHab = Currency(-15000);
        bool open = true;
        issueOnScreen(QStringLiteral("01012345678"), &open, QStringLiteral("87654321"), QStringLiteral("261201"));
        ShowMoneyChk(false);
        QVERIFY2(!open, qPrintable(g_messages.join(u'|')));
        QCOMPARE(gtPanMoney.PmoHab, Currency(-15000));
        bool seen = false;
        for (const auto &c : host.calls)
            if (c.name == call) {
                seen = true;
                if (van == 2) QCOMPARE(c.numbers.value(0), qint64(230));
                else QVERIFY2(c.texts.join().contains(marker), c.texts.join().constData());
            }
        QVERIFY(seen);
        QVERIFY(host.openApprovals().isEmpty());
    }

    // 9, 0 and -9 are refused after Smartro and Star moved the counter; KFTC logs its request first.
    void smallAmounts_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        for (int amount : {9, -9}) {
            QTest::newRow(qPrintable(QStringLiteral("KFTC %1").arg(amount))) << 2 << amount << 5 << 1 << QStringLiteral("승인금액이 적습니다.");
            QTest::newRow(qPrintable(QStringLiteral("Smartro %1").arg(amount))) << 5 << amount << 6 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
            QTest::newRow(qPrintable(QStringLiteral("Star %1").arg(amount))) << 7 << amount << 6 << 0 << QStringLiteral("* 승인금액이 적습니다 !");
        }
    }
    void smallAmounts()
    {
        QFETCH(int, van);
        QFETCH(int, amount);
        QFETCH(int, counter);
        QFETCH(int, rows);
        QFETCH(QString, message);
        network(van, 0);
        gtPanChit.PctHab = Currency(amount);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QVERIFY(open);
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), counter);
        QCOMPARE(count(terminal, QStringLiteral("Select Count(*) From CardLog")), rows);
        QVERIFY(g_messages.contains(message));
    }

    // KFTC's library results with their messages, no reply row; 0, 5 and 12 go to the reply check.
    void kftcResults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QStringList texts{QStringLiteral("Transaction Time Out"), QStringLiteral("전용선 연결안됨."), QStringLiteral("통신에러(데이터오류)"),
                                QStringLiteral("회선장애(TCP/IP)"), QString(), QStringLiteral("부가장비사용여부확인"),
                                QStringLiteral("핀패드입력 및 수표조회기 리딩타임아웃"), QStringLiteral("회선장애(Port Open Error)"),
                                QStringLiteral("장치연결안됨"), QStringLiteral("장치데이터오류"), QStringLiteral("데이타포맷오류")};
        for (int c = 1; c <= 11; ++c)
            if (c != 5) QTest::newRow(qPrintable(QString::number(c))) << c << texts[c - 1];
        QTest::newRow("12 goes to the check") << 12 << QString();
    }
    void kftcResults()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        network(2, 0);
        host.script(QStringLiteral("KFTC_POS_TRANS"), code, QByteArray("261214102030\x1c" "000\x1c\x1c\x1c\x1c\x1c\x1c\x1c" "55554444"));
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        if (message.isEmpty()) {
            QVERIFY(!open);
            QCOMPARE(gtPanMoney.PmoCmitNo, QStringLiteral("55554444"));
            QCOMPARE(gtPanMoney.PmoCmitDate, QStringLiteral("261214"));
            QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{10, 11}));
        } else {
            QVERIFY(open);
            QVERIFY2(g_messages.contains(message), qPrintable(g_messages.join(u'|')));
            QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{10}));
        }
    }

    // Smartro's connection: each failure has its message, and the connection is always closed.
    void smartroConnection_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("connect -1") << "ServerConnect" << -1 << "Socket Error!!";
        QTest::newRow("connect -2") << "ServerConnect" << -2 << "SSL Error!!";
        QTest::newRow("connect -3: nothing shown") << "ServerConnect" << -3 << "";
        QTest::newRow("send 0") << "ServerSendData" << 0 << "접속종료!!";
        QTest::newRow("send -1") << "ServerSendData" << -1 << "Error!!";
        QTest::newRow("receive 0") << "ServerReceiveData" << 0 << "접속종료!!";
    }
    void smartroConnection()
    {
        QFETCH(QString, step);
        QFETCH(int, result);
        QFETCH(QString, message);
        network(5, 0);
        host.script(step, result);
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QVERIFY(open);
        QCOMPARE(host.callNames().count(QStringLiteral("ServerClose")), 1);
        if (message.isEmpty()) QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        else QVERIFY2(g_messages.contains(message), qPrintable(g_messages.join(u'|')));
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), 6);
    }

    // Star and Smartro keep their counters in their own ranges.
    void counterWraps_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Star 9999 to 1") << 7 << 9999 << 1;
        QTest::newRow("Smartro 9999 to 10000") << 5 << 9999 << 10000;
        QTest::newRow("Smartro 999999 to 1") << 5 << 999999 << 1;
    }
    void counterWraps()
    {
        QFETCH(int, van);
        QFETCH(int, from);
        QFETCH(int, to);
        network(van, 0);
        gcSetCdCount = Currency(from);
        gtPanChit.PctHab = Currency(15000);
        bool open = false;
        issueOnScreen(QStringLiteral("01012345678"), &open);
        ShowMoneyChk(false);
        QCOMPARE(int(gcSetCdCount.wholeTrunc()), to);
        QCOMPARE(GetPosSetting(QStringLiteral("gcSetCdCount")), QString::number(to));
    }
};

QTEST_MAIN(TstCashBillVan)
#include "tst_cash_bill_van_db.moc"
