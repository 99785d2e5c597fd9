// A card sale through the running program with the terminal's card network set to NICE, then to KIS: login,
// a sale, F3 in settlement, the card typed on the approval screen and approved by the simulated host.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "records/card_cmit.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "card_test_db.h"
#include "test_support.h"

namespace {

// Returns one "approval number/card number" string per sale in this month's table, so a single
// comparison covers both columns. `chit` is the base name that gsMonTableName turns into the
// month's table.
QStringList storedApprovals(const DbConn &c, const QString &chit)
{
    QStringList out;
    RsPtr rs;
    // The order by PctChtNo lets callers pick a sale by position: the second sale is entry 1.
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctCmitNo, PctCardNo From %1 Order By PctChtNo")
                                     .arg(gsMonTableName(QString(), chit, thisMonth()))));
    for (; !rs->eof(); rs->moveNext()) out << gsVal(rs->field(0)) + u'/' + gsVal(rs->field(1));
    CloseRs(rs);
    return out;
}

} // namespace

class TstNiceKisE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    // Login, a sale of two goods, F3, the card typed and approved; the program closed on the sales screen.
    void cardSale(const QString &network)
    {
        // Stored before the program is played, so that it starts with this network; the approval
        // step compares giSetVan with the same number.
        SavePosSetting(QStringLiteral("giSetVan"), network);
        SavePosSetting(QStringLiteral("giSetVanDan"), QStringLiteral("0"));
        Cashier c;
        // Searches whichever modal window is up at the moment of the call, so one must be open.
        auto box = [](const char *name) { return Cashier::modal()->findChild<QLineEdit *>(QString::fromLatin1(name)); };
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("approval screen: card and F1"), [&] {
            // The window check comes first because box() dereferences the modal window. Returning
            // false means the screen is not ready yet.
            if (!Cashier::modalIs("frmCardChk") || Cashier::focus() != box("txtiCard")) return false;
            c.check(giSetVan == network.toInt(), QStringLiteral("network ") + QString::number(giSetVan));
            Cashier::type(QStringLiteral("9410123412341234"));
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));
        VK_PLAY_CASHIER(c);
    }

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // Both networks share one test because the KIS half counts on what the NICE half left: its
    // approval, its stored sale and its log rows.
    void niceThenKis()
    {
        cardSale(QStringLiteral("9"));
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QCOMPARE(sim->callNames().count(QStringLiteral("Pos_Send")), 1);
        QCOMPARE(sim->openApprovals().size(), 1);
        const QString nice = sim->openApprovals().value(0).approvalNo;
        QCOMPARE(sim->openApprovals().value(0).amount, qint64(2350));
        // The card is stored masked: of 9410123412341234 the first six and last four digits stay,
        // giving 941012******1234.
        QCOMPARE(storedApprovals(gAdoMain, QStringLiteral("PanChit")), QStringList{nice + QStringLiteral("/941012******1234")});
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1}));
        // Released only after the queries above, which read through the program's own connections,
        // and before the program runs again.
        gAdoMain.reset();
        gAdoPos.reset();

        cardSale(QStringLiteral("10"));
        sim = gpCardLibSimulator();
        QVERIFY(sim);
        // The simulator still holds the NICE approval, so the KIS one is entry 1.
        QCOMPARE(sim->openApprovals().size(), 2);
        const QString kis = sim->openApprovals().value(1).approvalNo;
        // Either entry point will do, but the two together must be called exactly once.
        QCOMPARE(sim->callNames().count(QStringLiteral("VB_Nacf_approval"))
                     + sim->callNames().count(QStringLiteral("VB_Nacf_Sign_Approval")), 1);
        // The sale must stand in both databases, under PanChit in one and PanChitT in the other.
        for (const auto &[db, chit] : {std::pair{gAdoMain, QStringLiteral("PanChit")}, std::pair{gAdoPos, QStringLiteral("PanChitT")}}) {
            const QStringList stored = storedApprovals(db, chit);
            QCOMPARE(stored.size(), 2);
            QCOMPARE(stored.value(1), kis + QStringLiteral("/941012******1234"));
        }
        // Each approval adds a 0 and then a 1 to the log, so two sales give 0, 1, 0, 1.
        QCOMPARE(vktest::cardLogKinds(), (QList<qint16>{0, 1, 0, 1}));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstNiceKisE2e)
#include "tst_nice_kis_e2e_db.moc"
