// The sample shop set up for KFTC by the technician's keys and then selling on it: the login window's "S",
// the maintenance code, the setup window's KFTC network and its "S", the base settings and the merchant
// download on the simulated host (the sample's business number offered as it is), saved; then the cashier's login sends the stored texts again without a
// failure, a card sale is approved and its correction cancels the card, and the host's ledger agrees with the
// stored rows. The start-up's card-log rows carry neither the library's user ID nor its passwords.
#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/service_codes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "technician_script.h"
#include "test_support.h"

namespace {

const QString kEvenCard = QStringLiteral("9410123412341234");
const QChar FS(28);

using tech::press;

struct Chit {
    Currency card;
    QString cmitNo;
};

QList<Chit> chits(const DbConn &c, const QString &base)
{
    QList<Chit> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctCard, PctCmitNo From %1 Order By PctChtNo")
                                     .arg(gsMonTableName(QString(), base, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext()) out << Chit{gcVal(rs->field(0)), gsVal(rs->field(1))};
    CloseRs(rs);
    return out;
}

} // namespace

class TstKftcShopE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    void setUpByKeysThenSell()
    {
        vktest::MsgBoxCapture boxes;
        // The technician types the maintenance code into the box the setup command asks with.
        QStringList asked;
        setInputBoxHook([&asked](const QString &prompt, const QString &, bool) {
            asked << prompt;
            return gsMaintenanceCode();
        });
        // Taken off on every way out of the technician's part: the hook holds `asked`.
        auto unhook = qScopeGuard([] { setInputBoxHook(nullptr); });
        Technician t;
        tech::addSetupCommand(t);
        tech::addKftcChosen(t);
        t.add(QStringLiteral("base settings: Enter through the boxes, 기본값설정"), [&] {
            if (!Technician::activeModalIs("frmDeSet") || Technician::focus() != Technician::child<QLineEdit>("txtID")) return false;
            t.check(Technician::box("txtDanID") == QStringLiteral("SIM00001"), QStringLiteral("terminal ID ") + Technician::box("txtDanID"));
            for (int i = 0; i < 9; ++i) QTest::keyClick(Technician::focus(), Qt::Key_Return);
            t.check(Technician::focus() == Technician::child<QPushButton>("cmdOK"), QStringLiteral("not on 기본값설정"));
            Technician::post(Qt::Key_Space);
            return true;
        });
        t.add(QStringLiteral("merchant download: the shop's business number there already, 다운로드"), [&] {
            if (!Technician::activeModalIs("frmGMDown")) return false;
            t.check(mm::texts(boxes) == QStringList{QStringLiteral("기본설정이 완료되었습니다.")}, QStringLiteral("boxes ") + mm::texts(boxes).join(u'/'));
            t.check(Technician::box("txtProNo") == QStringLiteral("SIM00001"), QStringLiteral("product number ") + Technician::box("txtProNo"));
            t.check(Technician::box("txtSaupID") == QStringLiteral("1012345672"), QStringLiteral("business number ") + Technician::box("txtSaupID"));
            return press("frmGMDown", "cmdOK");
        });
        t.add(QStringLiteral("back in the setup window: the card fields filled, saved"), [&] {
            if (!Technician::modalIs("frmSetup")) return false;
            if (!Technician::modal()->isActiveWindow()) {
                Technician::modal()->activateWindow();
                return false;
            }
            t.check(mm::texts(boxes).value(1) == QStringLiteral("단말기 ID: SIM00001\r\n작업키: SIMKFTCWORKKEY01\r\n가맹점   ID: 987654321"),
                    QStringLiteral("boxes ") + mm::texts(boxes).join(u'/'));
            t.check(Technician::box("txtDanNo") == QStringLiteral("SIM00001") && Technician::box("txtPortNo") == QStringLiteral("8002")
                        && Technician::box("txtSaupNo") == QStringLiteral("1012345672") && !Technician::box("txtServerIP").isEmpty(),
                    QStringLiteral("card fields ") + Technician::box("txtDanNo") + u'/' + Technician::box("txtServerIP") + u'/'
                        + Technician::box("txtPortNo") + u'/' + Technician::box("txtSaupNo"));
            // The texts shown with the library's user ID and passwords starred.
            const QString deSet = Technician::child<QLabel>("lblDeSet")->text(), gmDown = Technician::child<QLabel>("lblGMDown")->text();
            t.check(deSet.section(FS, 4, 5) == QStringLiteral("****") + FS + QStringLiteral("****") && deSet.startsWith(QStringLiteral("0") + FS)
                        && gmDown.startsWith(QStringLiteral("SIM00001") + FS + QStringLiteral("1012345672") + FS + QStringLiteral("****")),
                    QStringLiteral("texts shown ") + deSet + u'/' + gmDown);
            t.check(!(deSet + gmDown).contains(QStringLiteral("demo77")) && !gmDown.contains(QStringLiteral("7249")), QStringLiteral("a secret shown"));
            return press("frmSetup", "cmdSave");
        });
        VK_PLAY_TECHNICIAN(t);
        unhook.dismiss();
        setInputBoxHook(nullptr);
        QCOMPARE(asked, QStringList{QStringLiteral("* 인증번호를 입력하세요...... ?")});
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("2"));
        QCOMPARE(GetPosSetting(QStringLiteral("gsSaupNo")), QStringLiteral("1012345672"));
        QVERIFY(GetPosSetting(QStringLiteral("gsDeSet")).contains(QStringLiteral("demo77")));
        QCOMPARE(GetPosSetting(QStringLiteral("gsGMDown")).section(FS, 1, 1), QStringLiteral("1012345672"));

        // The cashier's day on KFTC: a card sale, then its correction paying the card back.
        boxes.boxes.clear();
        Cashier c;
        qint32 sold = 0;
        c.addLogin();
        c.add(QStringLiteral("logged in without a KFTC failure"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(boxes.boxes.isEmpty(), QStringLiteral("boxes ") + mm::texts(boxes).join(u'/'));
            return true;
        });
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        c.add(QStringLiteral("card typed, F1"), [&] {
            if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
            Cashier::type(kEvenCard);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("approved; Del"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            sold = goSetBFChtNo;
            QTest::keyClick(Cashier::focus(), Qt::Key_Delete);
            return true;
        });
        c.add(QStringLiteral("the sale's number in the correction frame"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->txtChtNoX) return false;
            Cashier::type(QString::number(sold));
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("거래취소, 확인"), [&] {
            frmMain *m = frmMain::instance();
            if (Cashier::focus() != m->cmdSave) return false;
            c.check(m->ChtWrite1Opt->isChecked(), QStringLiteral("거래취소 not chosen"));
            Cashier::post(Qt::Key_Space);
            return true;
        });
        c.add(QStringLiteral("the pay-back's cancellation screen: the approval handed over, F2"), [&] {
            if (!mm::typingIn("frmDisCard", "txtiCard")) return false;
            c.check(mm::box("txtiGum")->text() == QStringLiteral("2,350"), QStringLiteral("amount ") + mm::box("txtiGum")->text());
            c.check(!mm::box("txtiNo")->text().isEmpty(), QStringLiteral("no approval number"));
            Cashier::type(kEvenCard);
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("cancelled and stored"));
        VK_PLAY_CASHIER(c);

        // The host gave one approval and took it back; the two chits name it, card parts summing to nothing.
        CardLibSimulator *sim = gpCardLibSimulator();
        QVERIFY(sim);
        QCOMPARE(sim->ledger.size(), 1);
        QVERIFY(sim->ledger[0].cancelled);
        QCOMPARE(sim->ledger[0].amount, qint64(2350));
        for (const QList<Chit> &all : {chits(gAdoMain, QStringLiteral("PanChit")), chits(gAdoPos, QStringLiteral("PanChitT"))}) {
            QCOMPARE(all.size(), 2);
            QCOMPARE(all[0].card, Currency(2350));
            QCOMPARE(all[1].card, Currency(-2350));
            QCOMPARE(all[0].cmitNo, sim->ledger[0].approvalNo);
            QCOMPARE(all[1].cmitNo, sim->ledger[0].approvalNo);
        }
        // The start-up's rows: both texts sent again and answered; the secrets starred.
        RsPtr rs;
        glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select ClgGbn, ClgData From CardLog Where ClgGbn In (4, 6) Order By ClgChtNo")));
        QStringList sent;
        for (; rs && !rs->eof(); rs->moveNext()) sent << gsVal(rs->field(0)) + u':' + gsVal(rs->field(1));
        CloseRs(rs);
        QCOMPARE(sent.size(), 2);
        QVERIFY2(sent[0].startsWith(QStringLiteral("4:0") + FS) && sent[0].section(FS, 4, 5) == QStringLiteral("****") + FS + QStringLiteral("****"),
                 qPrintable(sent[0]));
        QVERIFY2(sent[1].startsWith(QStringLiteral("6:SIM00001") + FS + QStringLiteral("1012345672") + FS + QStringLiteral("****")),
                 qPrintable(sent[1]));
        for (const QString &s : sent) QVERIFY2(!s.contains(QStringLiteral("demo77")) && !s.contains(QStringLiteral("7249")), qPrintable(s));
        // What the host was handed: the setup twice (the window and the login), the card and its cancellation.
        QFile f(ProgramFolder::file(QStringLiteral("CardHost/requests.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList calls;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty()) calls << QString::fromUtf8(line).section(u'\t', 1, 1);
        QCOMPARE(calls, (QStringList{"KFTC_POS_TRANS 240", "KFTC_POS_TRANS 241", "KFTC_POS_TRANS 240", "KFTC_POS_TRANS 241",
                                     "KFTC_POS_TRANS 242", "KFTC_POS_TRANS 243"}));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstKftcShopE2e)
#include "tst_kftc_shop_e2e_db.moc"
