// A sale split over two merchants through the running program: login, a shop item and an item of merchant 1,
// some cash, F3 on the multi-merchant settlement screen, the card approved on merchant 1's terminal ID by the
// simulated KICC sign pad, and the sale stored with one card row for merchant 1.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/multi_card_kept.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

struct CardRow {
    QString cmitNo, danNo, cardNo;
    Currency card, money;
    qint16 seq = 0;
};

QList<CardRow> cardRows(const DbConn &c, const QString &table)
{
    QList<CardRow> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdCmitNo, PcdDanNo, PcdCardNo, PcdCardGum, PcdMoney, PcdSeqNo From %1 Order By PcdSeqNo")
                                     .arg(gsMonTableName(QString(), table, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << CardRow{gsVal(rs->field(0)), gsVal(rs->field(1)), gsVal(rs->field(2)), gcVal(rs->field(3)), gcVal(rs->field(4)),
                       qint16(gcVal(rs->field(5)).wholeTrunc())};
    CloseRs(rs);
    return out;
}

} // namespace

class TstMultiMerchantSaleE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // Both databases carry the shop's settings and goods.
        makeMultiMerchantShop();
    }

    void splitSaleApprovedPerMerchantAndStored()
    {
        vktest::MsgBoxCapture boxes;
        auto texts = [&boxes] {
            QStringList t;
            for (const auto &b : boxes.boxes) t << b.text;
            return t;
        };
        Cashier c;
        auto box = [](const char *name) { return Cashier::child<QLineEdit>(name); };
        auto label = [](const char *name) {
            auto *l = Cashier::child<QLabel>(name);
            return l ? l->text() : QStringLiteral("(none)");
        };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.add(QStringLiteral("multi-merchant settlement: shares shown, cash typed, F3"), [&] {
            if (!Cashier::activeModalIs("frmMultiCash") || Cashier::focus() != box("txtPayGum")) return false;
            c.check(label("lblMultiGum00") == QStringLiteral("950"), QStringLiteral("shop share ") + label("lblMultiGum00"));
            c.check(label("lblMultiGum01") == QStringLiteral("1,400"), QStringLiteral("merchant 1 ") + label("lblMultiGum01"));
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption"));
            // The cash-receipt key has its own flow (tst_multi_merchant_cash_receipt_e2e_db).
            c.check(texts().isEmpty(), QStringLiteral("messages: ") + texts().join(u'/'));
            Cashier::type(QStringLiteral("1000"));
            Cashier::post(Qt::Key_F3);
            return true;
        });
        c.add(QStringLiteral("card screen: the card part of merchant 1 only"), [&] {
            if (!Cashier::activeModalIs("frmCardMulti") || Cashier::focus() != box("txtiCard")) return false;
            c.check(box("txtiGum")->text() == QStringLiteral("1,350"), QStringLiteral("amount ") + box("txtiGum")->text());
            c.check(label("lblMultiGum00").isEmpty() && label("lblMultiGum01") == QStringLiteral("1,350"),
                    QStringLiteral("card shares ") + label("lblMultiGum00") + u'/' + label("lblMultiGum01"));
            Cashier::type(QStringLiteral("9410123412341234=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));

        VK_PLAY_CASHIER(c);

        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        const QList<CardLibSimulator::LedgerEntry> open = sim->openApprovals();
        QCOMPARE(open.size(), 1);
        QCOMPARE(open[0].terminalId, QStringLiteral("TIDM1"));
        QCOMPARE(open[0].amount, qint64(1350));
        // The open approvals are the stored card rows, on both databases, the card masked.
        for (const QList<CardRow> &rows : {cardRows(gAdoMain, QStringLiteral("PanCard")), cardRows(gAdoPos, QStringLiteral("PanCardT"))}) {
            // The shop's part was all cash: it has no approval and no card row.
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].seq, qint16(1));
            QCOMPARE(rows[0].cmitNo, open[0].approvalNo);
            QCOMPARE(rows[0].danNo, QStringLiteral("TIDM1"));
            QCOMPARE(rows[0].card, Currency(1350));
            QCOMPARE(rows[0].money, Currency(50));
            // The swiped text's number masked, its track data not kept.
            QCOMPARE(rows[0].cardNo, QStringLiteral("941012******1234"));
        }
        QVERIFY(!gtMultiCardKept.approved && !gtMultiCardKept.anyHeld());
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstMultiMerchantSaleE2e)
#include "tst_multi_merchant_sale_e2e_db.moc"
