// The customer display window with a scripted video player: every refresh step against the sales screen's
// grid and the display mirror; and its placement on the second of two screens by the sales window.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "../sales/sales_fixture.h"
#include "devices/display_mirror.h"
#include "devices/frm_display.h"
#include "devices/monitors.h"
#include "devices/movie.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "platform/handoff_program.h"
#include "platform/movie_backend.h"
#include "platform/pole_port.h"
#include "platform/scan_port.h"
#include "platform/web_fetch.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "settlement/settlement_state.h"

namespace {
// Replaces the key's row: deleting first leaves exactly one, though tests set the same key again
// and again.
void registry(const QString &key, qint32 value, const QString &text = QString())
{
    salesfx::exec(SqlStatement(QStringLiteral("Delete From VokRegistry Where regKey=?"), {key}));
    salesfx::insert("VokRegistry", {{"regKey", key}, {"regInt", value}, {"regChar", text}, {"regText", QString()}});
    // Set as the settings window sets it: the held settings are read anew.
    ForgetKeptSettings();
}
} // namespace

// Each test gets a new frmDisplay that watches two labels and a grid standing in for the sales
// screen. A test writes to that grid, to the customer record or to the display globals, runs one
// refresh through tick(), and reads the display's own labels and panels. The grid, the globals and
// the scripted player are shared, so init() clears the grid, the customer and the panel flags,
// while the player keeps counting from test to test. The last test builds real sales windows
// instead and looks at the display they create.
class TestFrmDisplay : public QObject {
    Q_OBJECT
    DbConn m_conn;
    FakeMovieBackend m_player;
    QWidget m_salesWindow;
    QLabel *m_now = nullptr, *m_time = nullptr;
    SpreadGrid *m_grid = nullptr;
    frmDisplay *d = nullptr;

    // Calls the refresh directly, so a test does not wait for the 500 ms timer.
    void tick() { d->Timer1_Timer(); }

private slots:
    void initTestCase()
    {
        // Comes first because the path of VOK.avi below is built from this folder.
        ProgramFolder::set(vktest::freshHome());
        VK_OPEN_TEST_DB(m_conn);
        salesfx::setWorkDate(QDate(2024, 5, 15));
        salesfx::freshTables(m_conn);
        registry("PosPrnMsg1", 0, "감사합니다");
        registry("PosPrnMsg3", 0, "또 오세요");
        m_now = new QLabel(" 2024-05-15 ", &m_salesWindow);
        m_time = new QLabel("12:00:01", &m_salesWindow);
        m_grid = new SpreadGrid(&m_salesWindow);
        m_grid->setMaxRows(150);
        m_grid->setMaxCols(8);
        // Listed files count as playable for the fake; playerRules() uses an unlisted name to get
        // an unplayable one.
        m_player.mediaFiles << ProgramFolder::file("VOK.avi");
        frmDisplay::setMovieBackend(&m_player);
    }
    void cleanupTestCase()
    {
        frmDisplay::setMovieBackend(nullptr);
        gAdoMain = gAdoPos = nullptr;
    }
    void init()
    {
        ClearSpr(m_grid);
        gtCstCode = CstCodeRow();
        giCstDisplayNot = 0;
        giDispPay = giDispCard = giDispCardCancel = giMoneyChkFromPay = giDispNewSale = giDispSignPlease = 0;
        gsOneMoaClientCode.clear();
        gsOneMoaCode.clear();
        // Written before the window is built: the value decides whether it shows the purchase
        // amount or the points.
        registry("PosCstPanPrt", 0);
        d = new frmDisplay(SalesScreenView{m_now, m_time, m_grid});
    }
    void cleanup()
    {
        delete d;
        d = nullptr;
    }

    void loadPlaysTheShopVideo()
    {
        QVERIFY(d->isVisible());
        QCOMPARE(m_player.loaded.last(), ProgramFolder::file("VOK.avi"));
        QCOMPARE(m_player.drawingWindow, d->Picture1);
        QCOMPARE(m_player.state(), 1);
        QCOMPARE(d->Timer1->interval(), 500);
        QVERIFY(d->Timer1->isActive());
        // isHidden() reports the label's own setting, whatever the state of its parents.
        QVERIFY(!d->lblCcdKemra->isHidden() && d->lblCcdJumsu->isHidden());
        QVERIFY(!d->lblCcdKemraTit->isHidden() && d->lblCcdJumsuTit->isHidden());
    }

    void pointsShownInPlaceOfThePurchaseAmount()
    {
        registry("PosCstPanPrt", 1);
        frmDisplay other(SalesScreenView{m_now, m_time, m_grid});
        QVERIFY(other.lblCcdKemra->isHidden() && !other.lblCcdJumsu->isHidden());
        QVERIFY(other.lblCcdKemraTit->isHidden() && !other.lblCcdJumsuTit->isHidden());
    }

    void linesClockTotalsAndMessages()
    {
        for (int r = 1; r <= 12; ++r) {
            SetSprText(m_grid, r, 1, "880");
            SetSprText(m_grid, r, 2, QStringLiteral("상품%1").arg(r));
            SetSprText(m_grid, r, 3, r == 2 ? "0" : "2");
            SetSprText(m_grid, r, 4, r == 3 ? "0" : "1500");
            SetSprText(m_grid, r, 5, "3000");
        }
        gcDispHabGum = Currency(8700);
        gcDispRGum = Currency(10000);
        gcDispReGum = Currency(1300);
        gcDispCustGum = Currency(300);
        tick();
        QCOMPARE(d->lblNow2->text(), QStringLiteral("2024-05-15"));
        QCOMPARE(d->lblTime2->text(), QStringLiteral("12:00:01"));
        QCOMPARE(d->vaSpread1->MaxRows(), 150);
        // The first sales column is not shown, so sales columns 2 to 5 appear here as 1 to 4.
        QCOMPARE(gsSprText(d->vaSpread1, 1, 1), QStringLiteral("상품1"));
        QCOMPARE(gsSprText(d->vaSpread1, 1, 2), QStringLiteral("2"));
        QCOMPARE(gsSprText(d->vaSpread1, 1, 4), QStringLiteral("3000"));
        QCOMPARE(gsSprText(d->vaSpread1, 2, 2), QString());
        QCOMPARE(gsSprText(d->vaSpread1, 3, 3), QString());
        // currentRow() counts from 0, the grid helpers from 1. After twelve lines the display
        // stands on row 13, the next free one, and after clearing it returns to 1.
        QCOMPARE(d->vaSpread1->currentRow() + 1, 13);
        QCOMPARE(d->lblHabGum->text(), QStringLiteral("8,700"));
        QCOMPARE(d->lblRGum->text(), QStringLiteral("10,000"));
        // gcDispReGum less gcDispCustGum: 1,300 - 300 = 1,000.
        QCOMPARE(d->lblCGum->text(), QStringLiteral("1,000"));
        QCOMPARE(d->lblMsg[1]->text(), QStringLiteral("감사합니다"));
        QCOMPARE(d->lblMsg[2]->text(), QString());
        QCOMPARE(d->lblMsg[3]->text(), QStringLiteral("또 오세요"));
        // Lines taken off the sale leave the display too.
        ClearSpr(m_grid);
        tick();
        QCOMPARE(gsSprText(d->vaSpread1, 1, 1), QString());
        QCOMPARE(d->vaSpread1->currentRow() + 1, 1);
    }

    void customer_data()
    {
        QTest::addColumn<int>("degree");
        QTest::addColumn<int>("maskOn");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("tel");
        QTest::newRow("VIP, shown") << 4 << 0 << "VIP고객" << "02-123-4567";
        // Masking keeps the first five characters and puts a fixed run of stars after them, so
        // 02-123-4567 becomes 02-12 and the stars. Grade 5 has no title.
        QTest::newRow("grade 5, masked") << 5 << 1 << "" << "02-12 ********** ";
        QTest::newRow("grade 1") << 1 << 0 << "우대고객" << "02-123-4567";
        QTest::newRow("grade 3") << 3 << 0 << "우수고객" << "02-123-4567";
    }
    void customer()
    {
        QFETCH(int, degree);
        QFETCH(int, maskOn);
        QFETCH(QString, grade);
        QFETCH(QString, tel);
        giCstDisplayNot = qint16(maskOn);
        CstCodeRow &c = gtCstCode;
        c.CcdKey = Currency(7);
        c.CcdNo = Currency(1234);
        c.CcdName = "홍길동";
        c.CcdDegree = qint16(degree);
        c.CcdBarcode = "123456789";
        c.CcdTel = "02-123-4567";
        c.CcdHp = "010-9999-8888";
        c.CcdJuso = "서울";
        c.CcdKemra = Currency(125000);
        c.CcdJumsu = Currency(0);
        c.CcdLpdate = "20240510";
        tick();
        QCOMPARE(d->lblCcdNo->text(), QStringLiteral("1234"));
        QCOMPARE(d->lblCcdName->text(), QStringLiteral("홍길동"));
        QCOMPARE(d->lblCcdDegree->text(), grade);
        // The code is right-aligned in 13 places and cut into groups of 3, 4, 5 and 1. Nine digits
        // leave four blanks in front: the first group is blank, the second is one blank and 123,
        // then come 45678 and 9.
        QCOMPARE(d->lblCcdBarcode->text(), QStringLiteral("     123 45678 9"));
        QCOMPARE(d->lblCcdTele->text(), tel);
        QCOMPARE(d->lblCcdKemra->text(), QStringLiteral("125,000"));
        // Zero points give an empty label, not 0.
        QCOMPARE(d->lblCcdJumsu->text(), QString());
        QCOMPARE(d->lblCcdLpDate->text(), QStringLiteral("2024.05.10"));
        if (maskOn) {
            // An empty field keeps what the label showed before.
            QCOMPARE(d->lblCcdHp->text(), QStringLiteral("010-9 ********** "));
            c.CcdHp.clear();
            tick();
            QCOMPARE(d->lblCcdHp->text(), QStringLiteral("010-9 ********** "));
        }
        // Clearing the key alone is enough: name, number and the rest are still in the record, yet
        // the labels must go blank, even the phone label that an empty field left standing.
        c.CcdKey = Currency();
        tick();
        for (QLabel *l : {d->lblCcdNo, d->lblCcdName, d->lblCcdDegree, d->lblCcdBarcode, d->lblCcdTele, d->lblCcdHp,
                          d->lblCcdJuso, d->lblCcdKemra, d->lblCcdLpDate})
            QCOMPARE(l->text(), QString());
    }

    void barcodeGroups()
    {
        QCOMPARE(frmDisplay::gsBarcodeGroups("1234567890123"), QStringLiteral("123 4567 89012 3"));
        // Ten blanks go in front of 123: two groups are blank and the third is three blanks and
        // 12.
        QCOMPARE(frmDisplay::gsBarcodeGroups("123"), QStringLiteral("            12 3"));
    }

    // Each panel follows its flag within a tick and its mirror is cleared when it goes.
    void panels()
    {
        // The flag tells the display to show the panel, and gtDispPay holds the figures for it.
        // The display itself empties the mirror once the flag is back at 0, so a later payment
        // does not start with old amounts.
        giDispPay = 1;
        gtDispPay.lblHabGum = Currency(8700);
        gtDispPay.txtPayGum = Currency(10000);
        gtDispPay.lblReGum = Currency(1300);
        tick();
        QVERIFY(!d->fraCash->isHidden());
        QCOMPARE(d->payLbl[0]->text(), QStringLiteral("8,700"));
        QCOMPARE(d->payLbl[2]->text(), QStringLiteral("10,000"));
        QCOMPARE(d->payLbl[3]->text(), QString());
        QCOMPARE(d->payLbl[12]->text(), QStringLiteral("1,300"));
        giDispPay = 0;
        tick();
        QVERIFY(d->fraCash->isHidden());
        QCOMPARE(gtDispPay.lblHabGum, Currency());
        QCOMPARE(gtDispPay.txtPayGum, Currency());

        giDispCard = 1;
        gtDispCard.txtiCard = "9410-12**-****-3456";
        gtDispCard.txtiGum = Currency(55000);
        gtDispCard.lblResult = "승인";
        giDispCardCancel = 1;
        gtDispCardCancel.txtiNo = "12345678";
        tick();
        QVERIFY(!d->fraCard->isHidden() && !d->fraCard2->isHidden());
        QCOMPARE(d->cardLbl[0]->text(), QStringLiteral("9410-12**-****-3456"));
        QCOMPARE(d->cardLbl[2]->text(), QStringLiteral("55,000"));
        QCOMPARE(d->cardLbl[13]->text(), QStringLiteral("승인"));
        QCOMPARE(d->card2Lbl[3]->text(), QStringLiteral("12345678"));
        giDispCard = giDispCardCancel = 0;
        tick();
        QVERIFY(d->fraCard->isHidden() && d->fraCard2->isHidden());
        QCOMPARE(gtDispCard.txtiCard, QString());
        QCOMPARE(gtDispCard.txtiGum, Currency());
        QCOMPARE(gtDispCardCancel.txtiNo, QString());

        giMoneyChkFromPay = 1;
        gtDispMoney.txtiCard = "010-1234-5678";
        gtDispMoney.txtiGum = Currency(3000);
        gtDispMoney.chkSaup = 1;
        tick();
        QVERIFY(!d->fraMoney->isHidden());
        QCOMPARE(d->txti_Gum->text(), QStringLiteral("3,000"));
        QVERIFY(d->chkSaup->isChecked());
        giMoneyChkFromPay = 0;
        tick();
        QVERIFY(d->fraMoney->isHidden());
        QVERIFY(!d->chkSaup->isChecked());
        QCOMPARE(gtDispMoney.chkSaup, qint16(0));
        QCOMPARE(gtDispMoney.txtiCard, QString());

        // Only 1 shows the panel; 2 hides it just as 0 does.
        for (int flag : {1, 2, 0}) {
            giDispSignPlease = qint16(flag);
            tick();
            QCOMPARE(!d->SignPleaseFme->isHidden(), flag == 1);
        }
    }

    void newSaleFlagsAndLoyaltyLine()
    {
        // The voice prompt's flags are written while its program runs, and only then.
        RecordingHandOffProgram tts;
        setHandOffProgram(&tts);
        // A failed check returns from the function at once, so the guard is what keeps the global
        // from pointing at a dead local.
        const auto restore = qScopeGuard([] { setHandOffProgram(nullptr); });
        SavePosSetting("giSetWavStart", "0");
        SavePosSetting("giSetWavCard", "0");
        giDispNewSale = 1;
        // No program is running yet: the flag is used up, but giSetWavStart keeps its 0.
        tick();
        QCOMPARE(giDispNewSale, qint16(0));
        QCOMPARE(GetPosSetting("giSetWavStart"), QStringLiteral("0"));
        tts.start(ProgramFolder::file("tts"));
        giDispNewSale = 1;
        gcDispRGum = Currency(5000);
        gcDispReGum = Currency(100);
        gcDispCustGum = Currency(50);
        tick();
        QCOMPARE(giDispNewSale, qint16(0));
        QCOMPARE(GetPosSetting("giSetWavStart"), QStringLiteral("1"));
        QCOMPARE(GetPosSetting("giSetWavCard"), QStringLiteral("1"));
        QCOMPARE(d->lblRGum->text(), QStringLiteral("5,000")); // the totals step came first
        tick();
        // The new-sale step of the tick before set the totals to zero after they had been drawn,
        // so 5,000 becomes 0 only now.
        QCOMPARE(d->lblRGum->text(), QStringLiteral("0"));
        QCOMPARE(d->lblCGum->text(), QStringLiteral("0"));

        // The line fills in stages: a single blank without a client code, the heading once that is
        // set, and name and points once gsOneMoaCode is set too.
        QCOMPARE(d->lblOneMoa->text(), QStringLiteral(" "));
        gsOneMoaClientCode = "C01";
        tick();
        QCOMPARE(d->lblOneMoa->text(), QStringLiteral("원모아포인트: "));
        gsOneMoaCode = "M9";
        gsOneMoaName = "김고객";
        gcOneMoaPoint = Currency(1500);
        giOneMoaLong = 1;
        tick();
        QCOMPARE(d->lblOneMoa->text(), QStringLiteral("원모아포인트: 김고객 1,500"));
        // giOneMoaLong picks the colour: blue for 1, black for 0.
        QVERIFY(d->lblOneMoa->styleSheet().contains("blue"));
        giOneMoaLong = 0;
        tick();
        QVERIFY(d->lblOneMoa->styleSheet().contains("black"));
    }

    void videoRestartsAtItsEnd()
    {
        // Counted from here, since the shared player has already been started by earlier windows.
        const int plays = m_player.plays;
        m_player.runToEnd();
        tick();
        QCOMPARE(m_player.plays, plays + 2); // the seek's own run to show the frame, then the play
        QVERIFY(m_player.position() < 1);
        QCOMPARE(m_player.state(), 1);
        tick();
        QCOMPARE(m_player.plays, plays + 2);
    }

    void playerRules()
    {
        FakeMovieBackend fake;
        fake.mediaFiles << "a.avi";
        clsMovie m(&fake);
        m.Play();
        QCOMPARE(fake.plays, 0); // no file yet
        m.setFileName("a.avi");
        QVERIFY(m.HasAudio() && m.HasVideo());
        QCOMPARE(m.State(), 0);
        QCOMPARE(m.Position(), 0.0);
        m.setPosition(-5);
        QCOMPARE(fake.seeks.last(), 0.0);
        // A position past the end is brought back to the length of the film, which is 10 here.
        m.setPosition(99);
        QCOMPARE(m.Position(), 10.0);
        m.Play(); // at the end: from the start again
        QVERIFY(m.Position() < 1);
        QCOMPARE(m.State(), 1);
        m.Pause();
        QCOMPARE(m.State(), 2);
        // Speed has a floor of 0.1, which zero and negative values end up at.
        m.setSpeed(0);
        QCOMPARE(m.Speed(), 0.1);
        m.setSpeed(-3);
        QCOMPARE(m.Speed(), 0.1);
        // Volume is kept between -10000 and 0, so 500 becomes 0 and -20000 becomes -10000.
        m.setVolume(500);
        QCOMPARE(m.Volume(), 0);
        m.setVolume(-20000);
        QCOMPARE(m.Volume(), -10000);
        m.setVolume(-600);
        QVERIFY(qAbs(m.Volume() + 600) <= 1);
        m.setBalance(20000);
        QCOMPARE(m.Balance(), 10000);
        QCOMPARE(m.Width(), 640);
        // An unplayable file: no streams, nothing waited for (a wait for the picture runs the player first).
        m.setFileName("missing.avi");
        QVERIFY(!m.HasAudio() && !m.HasVideo());
        QCOMPARE(m.Duration(), 0.0);
        QCOMPARE(m.Width(), 0);
        // With a file set, even an unplayable one, Play() reaches the player, unlike the first
        // Play() above with no file.
        const int plays = fake.plays;
        m.Play();
        QCOMPARE(fake.plays, plays + 1);
    }

    // The sales window puts the display over the whole second screen of the offscreen configuration.
    void placedOnTheSecondScreen()
    {
        // Relies on main() having set up two screens; the second starts at 1024, right of the
        // first.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        const clsMonitors monitors;
        QCOMPARE(monitors.Monitors.size(), 2);
        QCOMPARE(monitors.Monitors[1].Left, 1024);
        FakeWebFetch web;
        SimulatedScanPort scan;
        RecordingPolePort pole;
        // These are set for the class rather than for one window, so they serve both sales windows
        // below. They are locals, which is why the pointers are taken back at the end.
        frmMain::setWebClient(&web);
        frmMain::setScanPort(&scan);
        frmMain::setPolePort(&pole);
        gsScanSettings.clear();
        // 5 gives a customer window. The pole display's port stays unopened then, although port 3
        // and its settings are filled in.
        giSetDisp = 5;
        giCdpPortNo = 3;
        gsCdpSettings = "9600,n,8,1";
        registry("PosCstDisplayNot", 1);
        registry("OneMoaClientCode", 0, "C77");
        giDispSignPlease = 1;
        {
            frmMain w;
            QVERIFY(w.CustomerDisplay);
            QCOMPARE(w.CustomerDisplay->geometry(), QRect(1024, 0, 1280, 1024));
            QCOMPARE(w.CustomerDisplay->windowHandle()->screen(), QGuiApplication::screens().at(1));
            QCOMPARE(pole.openedPort, qint16(0));
            QCOMPARE(giCstDisplayNot, qint16(1));
            QCOMPARE(gsOneMoaClientCode, QStringLiteral("C77"));
            QCOMPARE(giDispSignPlease, qint16(0));
            // The display must follow the grid of the window that made it, not the test's m_grid.
            SetSprText(w.vaSpread1, 1, 2, "우유");
            w.CustomerDisplay->Timer1_Timer();
            QCOMPARE(gsSprText(w.CustomerDisplay->vaSpread1, 1, 1), QStringLiteral("우유"));
        }
        giSetDisp = 2;
        {
            frmMain w;
            QVERIFY(!w.CustomerDisplay);
        }
        giSetDisp = 0;
        frmMain::setPolePort(nullptr);
        frmMain::setScanPort(nullptr);
        frmMain::setWebClient(nullptr);
    }
};

int main(int argc, char **argv)
{
    // Two screens side by side: the cashier's and the customer's.
    QTemporaryDir dir;
    // Has to come before QApplication, which reads the screen setup as it starts; hence a
    // hand-written main. dir is declared first so that it outlives the application.
    if (!vktest::useTwoScreens(dir, 1280, 1024)) return 1;
    QApplication app(argc, argv);
    // Holds widgets, so it can only be made after QApplication, and as the later local it is
    // destroyed first.
    TestFrmDisplay t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_frm_display_db.moc"
