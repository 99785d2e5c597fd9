// Card sales through settlement and the real card screens against the simulated host, read back from
// both databases and from the host's ledger: every approval that is not cancelled belongs to exactly one
// stored sale, and none is approved twice.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../settlement/settlement_fixture.h"
#include "cards/card_screen.h"
#include "cards/card_startup.h"
#include "foundation/button_keys.h"
#include "platform/card_libs.h"
#include "records/card_cmit.h"
#include "settlement/frm_cash.h"
#include "settlement/settlement_state.h"
#include "schema/table_creation.h"

using namespace salefx;

namespace {

// Runs fn on the modal window named `name` once it is up (the card screens are modal inside frmCash).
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

void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (QChar c : text) QTest::keyClick(box, c.toLatin1());
}

const QString kEven = QStringLiteral("9410123412341234");
const QString kOdd = QStringLiteral("9410123412341235");

struct Stored {
    QString cmitNo;
    Currency hab, card;
};

} // namespace

// The host, with the card log made to fail right after the network answered.
class Host : public CardLibSimulator {
public:
    bool dropLogAfterReply = false;
    qint32 Main_Kicc(const QByteArray &request, QByteArray &reply, const QByteArray &ip, const QByteArray &port,
                     const QByteArray &option, const QByteArray &name) override
    {
        const qint32 r = CardLibSimulator::Main_Kicc(request, reply, ip, port, option, name);
        if (dropLogAfterReply) gAdoPos->execute(SqlStatement(QStringLiteral("Drop Table CardLog")));
        return r;
    }
};

class TstCardSettlement : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    Host host;

    QString tbl(const QString &base) const { return base + sfx(); }

    QList<Stored> stored(const DbConn &c, const QString &table) const
    {
        QList<Stored> out;
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctCmitNo, PctHab, PctCard From ") + tbl(table) + QStringLiteral(" Order By PctChtNo")));
        for (; !rs->eof(); rs->moveNext()) out << Stored{gsVal(rs->field(0)), gcVal(rs->field(1)), gcVal(rs->field(2))};
        CloseRs(rs);
        return out;
    }

    // Every open approval is one stored card sale with its number and amount, on both databases, and every
    // stored card sale carries an approval the host gave.
    void ledgerMatchesSales()
    {
        for (const auto &[db, table] : {std::pair{shop, QStringLiteral("PanChit")}, std::pair{terminal, QStringLiteral("PanChitT")}}) {
            QList<Stored> cardSales;
            for (const Stored &s : stored(db, table))
                if (s.card > Currency()) cardSales << s;
            const auto open = host.openApprovals();
            for (const Stored &s : cardSales) {
                bool known = false;
                for (const auto &a : host.ledger) known = known || (a.approvalNo == s.cmitNo && Currency(a.amount) == s.card);
                QVERIFY2(known, qPrintable(s.cmitNo));
            }
            for (const auto &a : open) {
                int matches = 0;
                for (const Stored &s : cardSales)
                    if (s.cmitNo == a.approvalNo && s.card == Currency(a.amount)) ++matches;
                QCOMPARE(matches, 1);
            }
        }
    }

    // The approval screen takes the card and F1.
    static void approveOnScreen(const QString &card, bool thenLeave = false)
    {
        onModal("frmCardChk", [card, thenLeave](QWidget *w) {
            auto *s = static_cast<CardScreen *>(w);
            typeInto(s->txtiCard, card);
            QTest::keyClick(s->txtiCard, Qt::Key_F1);
            if (thenLeave && s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
        });
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        installButtonKeys(*qApp);
        for (const char *t : {"ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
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
        host.dropLogAfterReply = false;
        host.install();
        exec(terminal, QStringLiteral("Delete From CardLog"));
        // Each case pays back its own chit 1: the record of an earlier case's return goes with its chits.
        for (const DbConn &c : {gAdoMain, gAdoPos})
            for (const QString &t : {QStringLiteral("PanReturn"), QStringLiteral("PanRetGods")})
                if (giTableExists(c, t) != 0) exec(c, QStringLiteral("Delete From ") + t);
        giSetJulsa = 5;
        giSetVan = 1;
        giSetSignPad = 0;
        giSetVanDan = 0;
        gsSetDanId = QStringLiteral("SIM00001");
        giPanPayOk = 0;
        giPanEditMode = 0;
        gcCwtCardGum = Currency();
        gtCardKept.clear();
        ClearCardCmit();
        gtSettleSvc = SettlementServices{};
        gtSettleSvc.Print_FileSend = [](const QString &, qint16) {};
        gtSettleSvc.Print_Kemra = [](const QString &, qint32, qint16, qint16) {};
        gtSettleSvc.ShowCardChk = [] { ShowCardChk(); };
        gtSettleSvc.ShowDisCard = [] { ShowDisCard(); };
        gfnSettleCardEscFocus = nullptr;
    }

    void approvedSaleIsStored()
    {
        settlefx::handOverSale(Currency(12345), {Currency(5000)});
        approveOnScreen(kEven);
        frmCash f;
        f.show();
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(host.ledger.size(), 1);
        ledgerMatchesSales();
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{0, 1}));
    }

    // The card log fails once the network has approved: the customer is charged, so the sale is stored.
    void logFailureAfterTheApproval()
    {
        settlefx::handOverSale(Currency(12345), {Currency(5000)});
        host.dropLogAfterReply = true;
        approveOnScreen(kEven);
        frmCash f;
        f.show();
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        CreateBaseTables();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(host.openApprovals().size(), 1);
        ledgerMatchesSales();
    }

    // A decline, then Esc: nothing approved, nothing stored, the focus back in the cash box.
    void escAfterADecline()
    {
        settlefx::handOverSale(Currency(12345), {Currency(5000)});
        approveOnScreen(kOdd, true);
        bool focusedCash = false;
        frmCash f;
        gfnSettleCardEscFocus = [&](bool card) { focusedCash = !card; };
        f.show();
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QVERIFY(focusedCash);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(host.requestsSeen, 1);
        QVERIFY(host.ledger.isEmpty());
        QVERIFY(stored(shop, QStringLiteral("PanChit")).isEmpty());
    }

    // The store fails after the approval: saved again it keeps the same approval; or F3 cancels it.
    void failedStore_data()
    {
        QTest::addColumn<bool>("cancelIt");
        QTest::newRow("saved again") << false;
        QTest::newRow("cancelled with F3") << true;
    }
    void failedStore()
    {
        QFETCH(bool, cancelIt);
        settlefx::handOverSale(Currency(20000), {Currency(5000)});
        // A stray line on the terminal makes the terminal copy fail.
        QVERIFY(vktest::restoreRows(terminal, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGodsT")), 1)));
        approveOnScreen(kEven);
        {
            frmCash f;
            f.show();
            QTest::keyClick(f.txtPayGum, Qt::Key_F3);
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        QVERIFY(gtCardKept.held);
        QCOMPARE(host.openApprovals().size(), 1);
        exec(terminal, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanGodsT")));
        frmCash again;
        again.show();
        QCOMPARE(again.txtCard->text(), QStringLiteral("20,000"));
        if (cancelIt) {
            onModal("frmDisCard", [](QWidget *w) {
                auto *s = static_cast<CardScreen *>(w);
                QCOMPARE(s->txtiGum->text(), QStringLiteral("20,000"));
                typeInto(s->txtiCard, kEven);
                s->cmdiCancel->click();
            });
            QTest::keyClick(again.txtPayGum, Qt::Key_F3);
            QVERIFY2(again.isVisible(), qPrintable(g_messages.join(u'|')));
            QVERIFY(!gtCardKept.held);
            QVERIFY(host.openApprovals().isEmpty());
            QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{0, 1, 2, 3}));
            again.reject();
        } else {
            again.cmdSave->click();
            QCOMPARE(again.result(), int(QDialog::Accepted));
            QCOMPARE(host.openApprovals().size(), 1);
        }
        QCOMPARE(host.requestsSeen, cancelIt ? 2 : 1);
        ledgerMatchesSales();
    }

    // A correction pays the negated sale: its card part is cancelled on frmDisCard with the stored
    // approval; a refused cancellation gives the opener's record back.
    void correctionCancelsTheCard()
    {
        settlefx::handOverSale(Currency(15000), {Currency(5000)});
        approveOnScreen(kEven);
        {
            frmCash f;
            f.show();
            QTest::keyClick(f.txtPayGum, Qt::Key_F3);
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        const auto approval = host.ledger.value(0);
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctCmitNo, PctCmitDate, PctYear, PctMon, PctDay, PctChtNo From ") + tbl(QStringLiteral("PanChit")) + QStringLiteral(" Where PctHab>0 Order By PctChtNo Desc")));
        const QString no = gsVal(rs->field(0)), date = gsVal(rs->field(1));
        // The chit paid back, as the Delete window names it for the correction.
        const qint16 orgYear = qint16(gcVal(rs->field(2)).wholeTrunc()), orgMon = qint16(gcVal(rs->field(3)).wholeTrunc()),
                     orgDay = qint16(gcVal(rs->field(4)).wholeTrunc());
        const qint32 orgChtNo = qint32(gcVal(rs->field(5)).wholeTrunc());
        CloseRs(rs);
        QCOMPARE(no, approval.approvalNo);

        // The sales screen hands over the negated chit with the earlier sale's card fields.
        ClearPanChit();
        ClearPanList();
        ClearPanGods();
        settlefx::handOverSale(Currency(-15000), {Currency(-5000)});
        // Paid back as the screen pays back: each line's goods taken back at their price.
        for (int n = 1; n <= 2; ++n) {
            gtPanGods[n].PcgSu = Currency(-1);
            gtPanGods[n].PcgDanga = -gtPanGods[n].PcgDanga;
        }
        gtPanChit.PctGum = Currency(-13636);
        giPanEditMode = 2;
        giOrgYear = orgYear;
        giOrgMon = orgMon;
        giOrgDay = orgDay;
        glOrgChtNo = orgChtNo;
        gcCwtCardGum = Currency(-15000);
        ClearCardCmit();
        gtCardCmit.gsCmitNo = no;
        gtCardCmit.gsCmitDate = QStringLiteral("991231"); // first a wrong date: the host refuses
        gtCardCmit.gcCmitGum = Currency(-15000);
        QStringList problems;
        onModal("frmDisCard", [date, &problems](QWidget *w) {
            auto *s = static_cast<CardScreen *>(w);
            auto check = [&problems](bool ok, const QString &what) {
                if (!ok) problems << what;
            };
            check(s->txtiGum->text() == QStringLiteral("15,000"), QStringLiteral("amount ") + s->txtiGum->text());
            typeInto(s->txtiCard, kEven);
            QTest::keyClick(s->txtiCard, Qt::Key_F2);
            check(s->isVisible(), QStringLiteral("closed after a refusal"));
            check(s->lblMsg2->text().contains(QStringLiteral("원거래없음")), QStringLiteral("reply ") + s->lblMsg2->text());
            check(gtCardCmit.gcCmitGum == Currency(-15000) && gtCardCmit.gsCmitDate == QStringLiteral("991231")
                      && gtCardCmit.gsCmitCardNo.isEmpty(),
                  QStringLiteral("record not given back"));
            // The date box opened after the refusal: corrected, the cancellation goes through.
            check(s->txtiDate->isEnabled(), QStringLiteral("date box locked"));
            s->txtiDate->setText(date);
            QTest::keyClick(s->txtiCard, Qt::Key_F2);
            if (s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
        });
        frmCash f;
        f.show();
        QTRY_VERIFY(!f.isVisible());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'|')));
        QVERIFY2(f.result() == int(QDialog::Accepted), qPrintable(g_messages.join(u'|')));
        QVERIFY(host.openApprovals().isEmpty());
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{0, 1, 2, 3, 2, 3}));
        const QList<Stored> sales = stored(shop, QStringLiteral("PanChit"));
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales[1].card, Currency(-15000));
        ledgerMatchesSales();
    }

    // The other networks through settlement: the approval is stored with the sale, and the correction's
    // cancellation on frmDisCard leaves no approval without its sale.
    void otherNetworksApproveAndCorrect_data()
    {
        QTest::addColumn<int>("van");
        QTest::addColumn<int>("pad");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("dan"); // giSetVanDan: a stand-alone card terminal
        const QList<int> own{0, 1, 2, 3}, kept{0, 1, 0, 1}, terminal{0, 1, 2, 0, 1, 2};
        QTest::newRow("Smartro pad") << 5 << 1 << own << 0;
        QTest::newRow("Smartro server") << 5 << 0 << own << 0;
        QTest::newRow("Star") << 7 << 0 << own << 0;
        QTest::newRow("KFTC") << 2 << 0 << kept << 0;
        QTest::newRow("KOCES") << 8 << 0 << QList<int>{} << 0;
        QTest::newRow("NICE") << 9 << 0 << own << 0;
        QTest::newRow("NICE terminal") << 9 << 0 << terminal << 1;
        QTest::newRow("KIS") << 10 << 0 << kept << 0;
        QTest::newRow("KIS terminal") << 10 << 0 << terminal << 1;
    }
    void otherNetworksApproveAndCorrect()
    {
        QFETCH(int, van);
        QFETCH(int, pad);
        QFETCH(QList<int>, kinds);
        QFETCH(int, dan);
        giSetVan = qint16(van);
        giSetSignPad = qint16(pad);
        giSetVanDan = qint16(dan);
        gsSetPrnPort = QStringLiteral("COM3");
        gsSmtPadCode = QStringLiteral("1");
        giSmtPadState = 0;
        gsSetServerPort = QStringLiteral("9100"); // KOCES reads it as a number
        host.script(QStringLiteral("SMT_Get_Sign_Screen"), 12, "signature!!!");
        settlefx::handOverSale(Currency(15000), {Currency(5000)});
        approveOnScreen(kEven);
        {
            frmCash f;
            f.show();
            QTest::keyClick(f.txtPayGum, Qt::Key_F3);
            QVERIFY2(f.result() == int(QDialog::Accepted), qPrintable(g_messages.join(u'|')));
        }
        QCOMPARE(host.openApprovals().size(), 1);
        ledgerMatchesSales();
        const auto approval = host.ledger.value(0);
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PctCmitNo, PctCmitDate, PctYear, PctMon, PctDay, PctChtNo From ") + tbl(QStringLiteral("PanChit")) + QStringLiteral(" Where PctHab>0 Order By PctChtNo Desc")));
        const QString no = gsVal(rs->field(0)), date = gsVal(rs->field(1));
        // The chit paid back, as the Delete window names it for the correction.
        const qint16 orgYear = qint16(gcVal(rs->field(2)).wholeTrunc()), orgMon = qint16(gcVal(rs->field(3)).wholeTrunc()),
                     orgDay = qint16(gcVal(rs->field(4)).wholeTrunc());
        const qint32 orgChtNo = qint32(gcVal(rs->field(5)).wholeTrunc());
        CloseRs(rs);
        QCOMPARE(no, approval.approvalNo);

        ClearPanChit();
        ClearPanList();
        ClearPanGods();
        settlefx::handOverSale(Currency(-15000), {Currency(-5000)});
        // Paid back as the screen pays back: each line's goods taken back at their price.
        for (int n = 1; n <= 2; ++n) {
            gtPanGods[n].PcgSu = Currency(-1);
            gtPanGods[n].PcgDanga = -gtPanGods[n].PcgDanga;
        }
        gtPanChit.PctGum = Currency(-13636);
        giPanEditMode = 2;
        giOrgYear = orgYear;
        giOrgMon = orgMon;
        giOrgDay = orgDay;
        glOrgChtNo = orgChtNo;
        gcCwtCardGum = Currency(-15000);
        ClearCardCmit();
        gtCardCmit.gsCmitNo = no;
        gtCardCmit.gsCmitDate = date;
        gtCardCmit.gcCmitGum = Currency(-15000);
        onModal("frmDisCard", [](QWidget *w) {
            auto *s = static_cast<CardScreen *>(w);
            typeInto(s->txtiCard, kEven);
            QTest::keyClick(s->txtiCard, Qt::Key_F2);
            if (s->isVisible()) QTest::keyClick(s->txtiCard, Qt::Key_Escape);
        });
        frmCash f;
        f.show();
        QTRY_VERIFY(!f.isVisible());
        QVERIFY2(f.result() == int(QDialog::Accepted), qPrintable(g_messages.join(u'|')));
        QVERIFY(host.openApprovals().isEmpty());
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), kinds);
        QCOMPARE(stored(shop, QStringLiteral("PanChit")).size(), 2);
        ledgerMatchesSales();
    }
};

QTEST_MAIN(TstCardSettlement)
#include "tst_card_settlement_db.moc"
