// The goods windows driven by keys on a real database: new goods, goods record and price edit, price check,
// web price search, goods picker and goods look-up.
#include <QtTest>

#include "typed_entry.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>

#include "../sales/sales_fixture.h"
#include "foundation/form_helpers.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/spread_grid.h"
#include "foundation/text_bytes.h"
#include "goods/frm_gds_code.h"
#include "goods/frm_gds_help.h"
#include "goods/frm_gds_new.h"
#include "goods/gds_edit_frm.h"
#include "goods/gds_help_frm.h"
#include "goods/goods_state.h"
#include "goods/xgs_view_frm.h"
#include "platform/scan_port.h"
#include "platform/wave_player.h"
#include "platform/web_fetch.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"

using namespace salesfx;

namespace {

// Replaces the program's clock function with one that returns a frozen moment, so keys built from
// date and minute can be written out in the checks. The lambda holds its own copy of the time, and
// the clock stays at that moment until the next call. init() sets 15:30 before each test, and the
// price check test moves it on by hand.
void setClock(const QDateTime &t)
{
    gfPosClock = [t] { return t; };
}

// Waits until the window is exposed and makes it the active one, because
// QApplication::focusWidget() and focus changes depend on an active window. Tests that call the
// click slots directly can do without it; tests that check focus or leave a box need it.
void showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// Reads the Disabled group of the palette, the colours Qt uses for a disabled box, so a colour set
// for the active state alone would not show up here. The result is a number in blue-green-red
// order: 0x000000FF is red and 0 is black.
qint32 textColour(QLineEdit *b) { return glVbColor(b->palette().color(QPalette::Disabled, QPalette::Text)); }

// A one-shot HTTP server on 127.0.0.1 that answers every request with the body and records the paths.
class PriceServer : public QObject {
public:
    QTcpServer server;
    QByteArray body;
    // While true, a request is still recorded in paths but gets no answer and its connection stays
    // open, which lets a test run into the client's time-out and still count what was asked.
    bool silent = false;
    QStringList paths;
    // Listens on a port picked by the system, so parallel runs do not collide, and base() reads
    // that port back. The server lives in the test's own thread: it can answer a window that asks
    // from its constructor only because events are still handled while that window waits.
    PriceServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                // The socket is the context object of this connection, so the handler goes away
                // with it. Each readyRead is taken as one whole request, which is enough for the
                // short GET requests used here.
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->readAll();
                    // Takes the second word of the request line: "GET /vokprisgp.php?Bar=1
                    // HTTP/1.1" gives "/vokprisgp.php?Bar=1". The path is noted as sent, with its
                    // percent signs, so the checks see the real encoding.
                    paths << QString::fromLatin1(req.split(' ').value(1));
                    if (silent) return;
                    // The length is counted from the encoded bytes of body, not from characters,
                    // as a CP949 reply holds two bytes for a Hangul syllable. A test has to set
                    // body before it opens the window.
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
};

} // namespace

// Each test sets up rows and the global variables that hand arguments to a window, drives the
// window by keys or slots, then checks the globals it leaves, its result and the stored rows.
// init() renews the tables, work date, clock and three of the globals; hooks, static settings and
// the other globals have to be put back by the test that changes them.
class TstGoodsWindows : public QObject {
    Q_OBJECT
    DbConn conn;
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        // The connection is opened once for all the tests, and init() refills its tables before
        // each one. The program folder points into a temporary directory, so files the windows
        // look for there never come from a real installation. The log-in number is the user under
        // which the per-user options are read and written.
        VK_OPEN_TEST_DB(conn);
        ProgramFolder::set(home.path());
        gsLogID = QStringLiteral("1001");
    }

    // Runs before each test. The date and the clock agree on 15 March 2024, which makes 2403151530
    // the first key a new item gets. giOnLine 1 allows saving, and giHelpOpening 0 matters because
    // a look-up is refused while that flag is set.
    void init()
    {
        setWorkDate(QDate(2024, 3, 15));
        freshTables(conn);
        giOnLine = 1;
        giFormOk = 0;
        giHelpOpening = 0;
        setClock(QDateTime(QDate(2024, 3, 15), QTime(15, 30)));
    }

    // ---- New goods.

    void newGoodsOfflineIsRefused()
    {
        // The value 2 marks the till as offline. The save is called on a window that was never
        // shown, and the capture object has to exist before the call so that the message is
        // recorded instead of waiting for a user.
        giOnLine = 2;
        vktest::MsgBoxCapture boxes;
        frmGdsNew f;
        f.txtGcdBarCode->setText(QStringLiteral("8809999000011"));
        f.cmdSave_Click();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("오프라인중에는 신규상품 등록이 되지 않습니다."));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("오프라인 정보"));
        QCOMPARE(count(SqlStatement(QStringLiteral("Select * From GdsCode"))), 0);
        QVERIFY(f.result() != QDialog::Accepted);
    }

    // Follows one item from the keys to the three tables GdsCode, BarCode and GdsName, which have
    // to share one key. Then a second save in the same frozen minute shows how key and number move
    // on past those already taken.
    void newGoodsSaveWritesThreeRowsWithOneKey()
    {
        // Fills numbers 990990001, 2, 3 and 5 and leaves a gap at 4. The new item has to take the
        // gap, not the number after the highest one, and the item after it has to skip 5 and take
        // 6.
        for (qint64 s : {1, 2, 3, 5}) goods(1000 + s, 990990000 + s, QStringLiteral("B%1").arg(s), QStringLiteral("old"), 100);
        frmGdsNew f;
        f.txtGcdBarCode->setText(QStringLiteral("8809999000011"));
        showActive(f);
        f.txtGcdName->setFocus();
        f.txtGcdName->selectAll();
        f.txtGcdName->setText(QStringLiteral("새라면"));
        QTest::keyClick(f.txtGcdName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.txtGcdKyg);
        f.txtGcdKyg->setText(QStringLiteral("5입"));
        QTest::keyClick(f.txtGcdKyg, Qt::Key_Down);
        QTest::keyClicks(f.txtGcdBoxSu, QStringLiteral("20"));
        QTest::keyClick(f.txtGcdBoxSu, Qt::Key_Return);
        QTest::keyClicks(f.txtGcdTax, QStringLiteral("2"));
        QCOMPARE(f.txtGcdTax->text(), QString()); // only 0 or 1
        QTest::keyClick(f.txtGcdTax, Qt::Key_Return);
        // Letters and the point are dropped while typing: 1a0.01 leaves the digits 1001, shown
        // with a separator as 1,001. The point does not end the number here, unlike in the price
        // boxes of the goods record.
        QTest::keyClicks(f.txtGcdMeip, QStringLiteral("1a0.01"));
        QCOMPARE(f.txtGcdMeip->text(), QStringLiteral("1,001"));
        QTest::keyClick(f.txtGcdMeip, Qt::Key_Return);
        QTest::keyClicks(f.txtGcdDanga, QStringLiteral("123456789"));
        QCOMPARE(f.txtGcdDanga->text(), QString()); // a ninth digit empties the box
        // The message closed, the box is the cashier's again.
        f.txtGcdMeip->setFocus();
        f.txtGcdDanga->setFocus();
        f.txtGcdDanga->setText(QStringLiteral("1500"));
        QCOMPARE(f.txtGcdDanga->text(), QStringLiteral("1,500"));
        QTest::keyClick(f.txtGcdDanga, Qt::Key_Return); // Enter in the selling price saves
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The window shows the last group of the number it took. Numbers split 3-3-4, so 990990004
        // is 099, 099 and 0004.
        QCOMPARE(f.txtGcdNo3->text(), QStringLiteral("4"));

        RsPtr rs;
        // The key is the frozen clock written as year, month, day, hour and minute: 15 March 2024,
        // 15:30 gives 2403151530.
        QCOMPARE(glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From GdsCode Where GcdKey=?"), {cur(2403151530)})), 1);
        rs->moveFirst();
        QCOMPARE(gcVal(rs->field(QStringLiteral("GcdNo"))), Currency(qint64(990990004)));
        QCOMPARE(gsVal(rs->field(QStringLiteral("GcdName"))), QStringLiteral("새라면"));
        QCOMPARE(gcVal(rs->field(QStringLiteral("GcdMeip"))), Currency(1001));
        // Not typed but worked out from the purchase price: 1001 plus a tenth is 1101.1, stored as
        // 1102, so the fraction is rounded up.
        QCOMPARE(gcVal(rs->field(QStringLiteral("GcdDanga"))), Currency(1102));
        // The box named txtGcdDanga holds the selling price and is stored in GcdMech, while the
        // column GcdDanga gets the computed amount above. Mixing up the two names would swap
        // prices.
        QCOMPARE(gcVal(rs->field(QStringLiteral("GcdMech"))), Currency(1500));
        QCOMPARE(gcVal(rs->field(QStringLiteral("GcdBoxsu"))), Currency(20));
        // The refused 2 left the tax box empty, and an empty box is stored as 0.
        QCOMPARE(gcVal(rs->field(QStringLiteral("GcdTax"))), Currency(0));
        CloseRs(rs);
        QCOMPARE(count(SqlStatement(QStringLiteral("Select * From BarCode Where BarBarCode=? And BarGubun=0 And BarGdsKey=?"),
                                    {QStringLiteral("8809999000011"), cur(2403151530)})),
                 1);
        // The name row joins the name and the size with one blank.
        QCOMPARE(gsVal(scalar(SqlStatement(QStringLiteral("Select GnaGdsName From GdsName Where GnaGdsKey=?"), {cur(2403151530)}))),
                 QStringLiteral("새라면 5입"));

        // A second item in the same minute takes the next key and the next free number.
        NewGoodsInput in;
        in.barcode = QStringLiteral("8809999000028");
        in.name = QStringLiteral("$");
        const NewGoodsResult second = SaveNewGoods(in, gfPosClock(), 1);
        QVERIFY2(second.ok, qPrintable(second.errorText));
        // 2403151530 is already used by the first item, so the key is counted up by one although
        // the clock still says 15:30. The number goes from 4 past the taken 5 to 6.
        QCOMPARE(second.key, Currency(qint64(2403151531)));
        QCOMPARE(second.no, Currency(qint64(990990006)));
    }

    void newGoodsFailureStoresNothing()
    {
        // Another terminal took the barcode row of the key this save will take: the goods row goes back too.
        insert(QStringLiteral("BarCode"), {{"BarBarCode", QStringLiteral("8809999000011")}, {"BarGubun", 0}, {"BarGdsKey", cur(2403151530)}});
        // The collision works because the frozen clock tells beforehand which key the save will
        // choose. The failure has to be reported with number and text, leave neither a goods row
        // nor a name row behind, and keep the window from being accepted.
        vktest::MsgBoxCapture boxes;
        frmGdsNew f;
        f.txtGcdBarCode->setText(QStringLiteral("8809999000011"));
        f.cmdSave_Click();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes[0].text.startsWith(QStringLiteral("오류번호:")));
        QVERIFY(boxes.boxes[0].text.contains(QStringLiteral("\r\n오류내용:")));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("신규상품등록"));
        QCOMPARE(count(SqlStatement(QStringLiteral("Select * From GdsCode"))), 0);
        QCOMPARE(count(SqlStatement(QStringLiteral("Select * From GdsName"))), 0);
        QVERIFY(f.result() != QDialog::Accepted);

        // A full group fails the save instead of storing a number ending in 0000.
        gAdoMain->execute(SqlStatement(QStringLiteral("Delete From BarCode")));
        // 990999999 is 099, 099 and 9999, the last number of the group. One more would carry into
        // the middle group and give 991000000, which ends in 0000, so the save has to stop. The
        // window is left showing 10000 and the table keeps just the row inserted here.
        goods(1, 990999999, QStringLiteral("X"), QStringLiteral("last"), 1);
        f.txtGcdNo3->setText(QStringLiteral("9999"));
        f.cmdSave_Click();
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(f.txtGcdNo3->text(), QStringLiteral("10000"));
        QCOMPARE(count(SqlStatement(QStringLiteral("Select * From GdsCode"))), 1);
    }

    // The money boxes of new goods keep digits only, shown "###,###,###" in ten characters (eight digits); a
    // ninth digit (a barcode read into the box) is told and empties it; the tax box keeps a 0 or a 1. The save
    // stores what the boxes show.
    void newGoodsTypedBoxes_data()
    {
        // Each row holds a box name, a kind of input, the text shown after it, the stored value
        // and whether a range message is due. The lists have one entry per kind of input in a
        // fixed order, so inserting an entry in the middle would shift the expectations. Shown and
        // stored differ in form: 1,234 on the screen is 1234 in the column.
        vktest::addTypedColumns();
        for (const QString box : {QStringLiteral("txtGcdBoxSu"), QStringLiteral("txtGcdMeip"), QStringLiteral("txtGcdDanga")})
            vktest::addTypedRows(box, {"", "", "", "", "125", "15", "1,234"}, {"0", "0", "0", "0", "125", "15", "1234"},
                                 {false, true, true, false, false, false, false});
        vktest::addTypedRows(QStringLiteral("txtGcdTax"), {"", "1", "0", "", "1", "1", "1"}, {"0", "1", "0", "0", "1", "1", "1"},
                             {false, false, false, false, false, false, false});
    }
    void newGoodsTypedBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        vktest::MsgBoxCapture boxes;
        frmGdsNew f;
        f.txtGcdBarCode->setText(QStringLiteral("8809999000011"));
        showActive(f);
        // The box is found by its object name, so the names in the data rows must match those the
        // window gives its boxes.
        auto *e = f.findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        QTEST(e->text(), "shown");
        QTEST(vktest::toldOutOfRange(boxes), "refused");
        // The range message has been checked by now. Emptying the list lets the next check catch
        // messages that come from the save alone.
        boxes.boxes.clear();
        f.cmdSave_Click();
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Maps the box to the column it is saved in. The last price box goes to GcdMech, not to
        // the column that shares its name, and whatever is not one of the three money boxes is the
        // tax box.
        const QString column = box == u"txtGcdBoxSu" ? QStringLiteral("GcdBoxsu")
            : box == u"txtGcdMeip"                   ? QStringLiteral("GcdMeip")
            : box == u"txtGcdDanga"                  ? QStringLiteral("GcdMech")
                                                     : QStringLiteral("GcdTax");
        // The key can be written out because the clock is frozen and the tables are empty, so the
        // save takes 2403151530 on each data row.
        QTEST(gcVal(scalar(SqlStatement(QStringLiteral("Select %1 From GdsCode Where GcdKey=?").arg(column), {cur(2403151530)}))).toString(),
              "value");
    }

    // A code longer than the barcode columns (GcdBarcode char(20), BarBarCode char(13)) is stored cut to each
    // column's bytes on whole characters, the same on both backends, and the save succeeds.
    void newGoodsCutsAnOverWidthCode_data()
    {
        // The widths count CP949 bytes, and one Hangul syllable takes two. Eleven syllables are 22
        // bytes: ten fit in 20, and six fit in 13 because a seventh would need 14. With a letter
        // in front, nine syllables make 19 bytes and six make exactly 13. The 22 digits are cut to
        // 20 and 13.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("goodsRow");
        QTest::addColumn<QString>("barcodeRow");
        const QString ga = QStringLiteral("가");
        QTest::newRow("digits") << QStringLiteral("8809999000011223344556") << QStringLiteral("88099990000112233445")
                                << QStringLiteral("8809999000011");
        QTest::newRow("Hangul cut mid-character") << ga.repeated(11) << ga.repeated(10) << ga.repeated(6);
        QTest::newRow("a letter, then Hangul") << QStringLiteral("A") + ga.repeated(12) << QStringLiteral("A") + ga.repeated(9)
                                               << QStringLiteral("A") + ga.repeated(6);
    }
    void newGoodsCutsAnOverWidthCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, goodsRow);
        QFETCH(QString, barcodeRow);
        vktest::MsgBoxCapture boxes;
        frmGdsNew f;
        f.txtGcdBarCode->setText(code);
        showActive(f);
        f.txtGcdName->setText(QStringLiteral("긴코드"));
        // Enter is sent to each box in the order of the form without typing anything, so size, box
        // count, tax and purchase price stay at their defaults and the save rests on the code, the
        // name and the selling price.
        for (QLineEdit *b : {f.txtGcdName, f.txtGcdKyg, f.txtGcdBoxSu, f.txtGcdTax, f.txtGcdMeip}) QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClicks(f.txtGcdDanga, QStringLiteral("900"));
        QTest::keyClick(f.txtGcdDanga, Qt::Key_Return);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // PostgreSQL gives char(n) back padded with blanks.
        const auto bytes = [](const QVariant &v) { return gbToCp949(gsVal(v)).trimmed(); };
        // Compared as CP949 bytes, the unit the column widths are counted in, after the blanks at
        // the end are trimmed.
        QCOMPARE(bytes(scalar(SqlStatement(QStringLiteral("Select GcdBarcode From GdsCode Where GcdKey=?"), {cur(2403151530)}))),
                 gbToCp949(goodsRow));
        QCOMPARE(bytes(scalar(SqlStatement(QStringLiteral("Select BarBarCode From BarCode Where BarGdsKey=?"), {cur(2403151530)}))),
                 gbToCp949(barcodeRow));
    }

    // The web buttons hand the barcode and typed prices over and take back only what was picked; the
    // welcome sound plays once per opening.
    void newGoodsTakesWebPicksAndPlaysItsSound()
    {
        // Notes the paths in a list that belongs to the test, because the player object itself is
        // handed over to the program and cannot be asked afterwards.
        struct Recorder : WavePlayer {
            QStringList *played;
            explicit Recorder(QStringList *p) : played(p) {}
            void play(const QString &path) override { *played << path; }
        };
        QStringList played;
        setWavePlayer(std::make_unique<Recorder>(&played));
        // An empty file is enough, since the recorder above notes the path and never opens it.
        QFile wav(ProgramFolder::file(QStringLiteral("eMedal.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.close();
        FakeWebFetch web;
        XgsViewFrm::setWebClient(&web);
        // Undoes the global hooks and the stored address when the test ends, also when a failed
        // check returns early. It is declared after the fetcher and the list, so it is destroyed
        // before them and the program never keeps a pointer to a dead object. The window, declared
        // later still, goes first.
        struct Restore {
            ~Restore()
            {
                XgsViewFrm::setWebClient(nullptr);
                setWavePlayer(nullptr);
                SavePosSetting(kPriceWebSetting, QString());
            }
        } restore;
        SavePosSetting(kPriceWebSetting, QStringLiteral("http://price.example/"));
        // The reply is tied to this exact address: the stored base, the page, the barcode and an
        // empty Tna, as no shop name is set here. Its fields are parted by apostrophes; among them
        // are the name, the size, the purchase price 700 and the selling price 1200.
        web.setReplyBytes(QStringLiteral("http://price.example/vokprisgp.php?Bar=8809999000011&Tna="),
                          gbToCp949(QStringLiteral("~>'SHOP0002'웹라면'3입'700'0'1200'0'5'20240301'옆가게'그룹'1'2\n")));
        frmGdsNew f;
        f.txtGcdBarCode->setText(QStringLiteral("8809999000011"));
        showActive(f);
        QTRY_COMPARE(played.size(), 1);
        // A price typed beforehand shows that F3 really replaces it: 900 becomes 700.
        f.txtGcdMeip->setText(QStringLiteral("900"));
        // Price tab: F3 takes both prices.
        QTimer::singleShot(50, [] {
            // The click below does not return until the modal window closes, so the key has to
            // come from a timer that fires inside that window's own event loop. Without it the
            // test would wait for ever.
            if (auto *x = qobject_cast<XgsViewFrm *>(QApplication::activeModalWidget())) QTest::keyClick(x->vaSpread1, Qt::Key_F3);
        });
        f.ViewPrisCmd->click();
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(f.txtGcdMeip->text(), QStringLiteral("700"));
        QCOMPARE(f.txtGcdDanga->text(), QStringLiteral("1,200"));
        QCOMPARE(web.requests.size(), 1);
        // Name tab, cancelled: nothing changes.
        QTimer::singleShot(50, [] {
            if (auto *x = qobject_cast<XgsViewFrm *>(QApplication::activeModalWidget())) QTest::keyClick(x->vaSpread2, Qt::Key_Escape);
        });
        f.ViewNameCmd->click();
        QCOMPARE(giFormOk, qint16(0));
        QCOMPARE(f.txtGcdName->text(), QStringLiteral("$"));
        // Name tab, taken.
        QTimer::singleShot(50, [] {
            if (auto *x = qobject_cast<XgsViewFrm *>(QApplication::activeModalWidget())) QTest::keyClick(x->vaSpread2, Qt::Key_F1);
        });
        f.ViewNameCmd->click();
        QCOMPARE(f.txtGcdName->text(), QStringLiteral("웹라면"));
        QCOMPARE(f.txtGcdKyg->text(), QStringLiteral("3입"));
        // Waits for the focus, as it may come back to the name box only after further events have
        // been handled.
        QTRY_COMPARE(QApplication::focusWidget(), f.txtGcdName);
        QCOMPARE(played.size(), 1); // later activations play nothing
        // Without a barcode nothing opens.
        f.txtGcdBarCode->clear();
        f.ViewPrisCmd->click();
        // Three openings made three requests. The fourth click, with the barcode cleared, added
        // none.
        QCOMPARE(web.requests.size(), 3);
    }

    void pickerKeypadAndCustomerRoute()
    {
        // The hooks replace the real keypad and customer windows. Each one clears giHelpOpening as
        // part of opening; if it stayed set, the next look-up would be refused, which is what the
        // end of this test provokes on purpose.
        gfnShowKeyPadAllFrm = [] {
            giHelpOpening = 0;
            giKeyPadOk = 1;
            gsKeyPadText = QStringLiteral("-홍길동");
        };
        QString asked;
        gfnShowCstHelpFrm = [&] {
            giHelpOpening = 0;
            asked = gsHelpText;
            gsHelpCstBarcode = QStringLiteral("C001");
            giFormOk = 1;
        };
        {
            frmGdsHelp f;
            f.KeyBoarCmd->click();
            // The leading minus of the keypad text selects the customer route, kind 4, and is cut
            // off before the rest goes into gsGdsHelpText. The route is read before the window is
            // gone; the text is global and outlives it.
            QCOMPARE(f.pendingKind(), qint16(4));
        }
        ShowCstHelpFrmFor(gsGdsHelpText);
        QCOMPARE(asked, QStringLiteral("홍길동"));
        QCOMPARE(giHelpOrder, qint16(1));
        // A look-up asked while another is being opened is not shown.
        giHelpOpening = 1;
        asked.clear();
        ShowCstHelpFrmFor(QStringLiteral("x"));
        QVERIFY(asked.isEmpty());
        QCOMPARE(giFormOk, qint16(0));
        giHelpOpening = 0;
        // The customer hook refers to a local variable of this test, so it must not stay installed
        // after the test returns.
        gfnShowKeyPadAllFrm = nullptr;
        gfnShowCstHelpFrm = nullptr;
    }

    // ---- Goods record and price edit.

    void goodsRecordShowsAndStoresPrices()
    {
        // The numbers are chosen for the rates checked below: selling price 1000, second price
        // 900, purchase price 800 and a sale price of 0. The sale period covers the work date of
        // 15 March.
        goods(100, 123, QStringLiteral("8801043014809"), QStringLiteral("라면"), 1000,
              {{"GcdDanga", cur(800)}, {"GcdMech2", cur(900)}, {"GcdSalega", cur(0)}, {"GcdSaleSel", 1},
               {"GcdStdtsale", QStringLiteral("20240301")}, {"GcdEddtsale", QStringLiteral("20240331")}, {"GcdBoxsu", cur(20)}});
        // The window takes no argument: the key of the item to show is handed over in this global,
        // which has to be set before the constructor runs.
        gcHelpKey = Currency(100);
        {
            GdsEditFrm f;
            QVERIFY(f.loaded());
            // The number 123 is padded to ten digits and split 3-3-4, giving 000, 000 and 0123.
            QCOMPARE(f.GdsNo0Txt->text(), QStringLiteral("000"));
            QCOMPARE(f.GdsNo1Txt->text(), QStringLiteral("000"));
            QCOMPARE(f.GdsNo2Txt->text(), QStringLiteral("0123"));
            // Two rates from the same prices: the margin of 200 is 20 percent of the selling price
            // 1000, and the mark-up of 200 is 25 percent of the purchase price 800.
            QCOMPARE(f.GdsIrt1Txt->text(), QStringLiteral("20.00"));
            QCOMPARE(f.GdsIrt2Txt->text(), QStringLiteral("25.00"));
            QCOMPARE(f.GdsIrt31Txt->text(), QStringLiteral("0.00")); // sale price 0: failed division
            // The mark-up of a sale price of 0 can still be worked out, (0 - 800) / 800, and gives
            // minus 100 percent.
            QCOMPARE(f.GdsIrt32Txt->text(), QStringLiteral("-100.00"));
            QCOMPARE(f.GdsSaleDateTxt->text(), QStringLiteral("2024.03.01~2024.03.31(행사기간 설정)"));
            QCOMPARE(textColour(f.GdsSaleDateTxt), 0x000000FF);
            QVERIFY(f.GdsTax1Opt->isChecked());
            showActive(f);
            QCOMPARE(QApplication::focusWidget(), f.GdsMech2Txt);
            QTest::keyClicks(f.GdsMech2Txt, QStringLiteral("1500")); // the first keys replace the price
            QTest::keyClick(f.GdsMech2Txt, Qt::Key_Up);
            QCOMPARE(f.GdsMech2Txt->text(), QStringLiteral("1,500"));
            // Leaving the box works the margin out again from the new price: (1500 - 800) / 1500
            // is 46.67 percent.
            QCOMPARE(f.GdsIrt21Txt->text(), QStringLiteral("46.67"));
            QCOMPARE(QApplication::focusWidget(), f.GdsMechTxt);
            QTest::keyClick(f.GdsMechTxt, Qt::Key_Right); // not an emptying key: the text stays
            QTest::keyClicks(f.GdsMechTxt, QStringLiteral("0"));
            // The Right key counted as the first key, so the 0 is added to 1,000 instead of
            // replacing it. Separators are set again only when the box is left, hence the odd
            // grouping; F1 then stores the digits as 10000.
            QCOMPARE(f.GdsMechTxt->text(), QStringLiteral("1,0000"));
            QTest::keyClick(f.GdsMechTxt, Qt::Key_F1);
            QCOMPARE(giFormOk, qint16(1));
        }
        // Checked after the window is gone, from the database and not from the boxes, so that the
        // stored values are what counts.
        QCOMPARE(gcVal(scalar(SqlStatement(QStringLiteral("Select GcdMech From GdsCode Where GcdKey=100")))), Currency(10000));
        QCOMPARE(gcVal(scalar(SqlStatement(QStringLiteral("Select GcdMech2 From GdsCode Where GcdKey=100")))), Currency(1500));

        // Esc stores nothing; the work date after the period shows it in black.
        setWorkDate(QDate(2024, 4, 1));
        {
            GdsEditFrm f;
            QCOMPARE(textColour(f.GdsSaleDateTxt), 0);
            QVERIFY(!f.GdsSaleDateTxt->text().contains(QStringLiteral("행사")));
            showActive(f);
            QTest::keyClicks(f.GdsMech2Txt, QStringLiteral("7"));
            QTest::keyClick(f.GdsMech2Txt, Qt::Key_Escape);
            QCOMPARE(giFormOk, qint16(0));
        }
        QCOMPARE(gcVal(scalar(SqlStatement(QStringLiteral("Select GcdMech2 From GdsCode Where GcdKey=100")))), Currency(1500));

        // The purchase price hidden; a missing goods row opens nothing.
        insert(QStringLiteral("VokRegistry"), {{"RegKey", QStringLiteral("PosGdsDangaNot")}, {"RegInt", 1}});
        // The registry row was inserted behind the program's back, so the settings it keeps in
        // memory are dropped before a window reads them. The second check makes sure that the
        // selling price stays readable.
        ForgetKeptSettings();
        {
            GdsEditFrm f;
            QCOMPARE(f.GdsDangaTxt->echoMode(), QLineEdit::Password);
            QCOMPARE(f.GdsMechTxt->echoMode(), QLineEdit::Normal);
        }
        gcHelpKey = Currency(999);
        GdsEditFrm none;
        QVERIFY(!none.loaded());
    }

    // The two price boxes meet every input: a price the grid can sell (eight digits), a sign, the point ending
    // it; the first key replaces the stored price; a ninth digit is told and empties the box. Leaving the box
    // shows the price it keeps.
    void typedIntoThePriceBoxes_data()
    {
        vktest::addTypedColumns();
        // Here the point ends the number instead of being dropped: 12.5 is shown as typed and
        // becomes 12 when the box is left, whereas the new goods boxes make 125 of it. An empty
        // box or a lone sign becomes 0.
        for (const QString box : {QStringLiteral("GdsMech2Txt"), QStringLiteral("GdsMechTxt")})
            vktest::addTypedRows(box, {"", "", "", "-", "12.5", "15", "1234"}, {"0", "0", "0", "0", "12", "15", "1,234"},
                                 {false, true, true, false, false, false, false});
    }
    void typedIntoThePriceBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        // Both boxes start with a stored price, 900 and 1000, so a first key that failed to
        // replace it would show up in each row.
        goods(100, 123, QStringLiteral("8801043014809"), QStringLiteral("라면"), 1000, {{"GcdDanga", cur(800)}, {"GcdMech2", cur(900)}});
        gcHelpKey = Currency(100);
        vktest::MsgBoxCapture boxes;
        GdsEditFrm f;
        showActive(f);
        auto *e = f.findChild<QLineEdit *>(box);
        vktest::enterInto(e, keys, pasted);
        QTEST(e->text(), "shown");
        QTEST(vktest::toldOutOfRange(boxes), "refused");
        (e == f.GdsMechTxt ? f.GdsMech2Txt : f.GdsMechTxt)->setFocus();
        QTEST(e->text(), "value");
    }

    // ---- Price check.

    void priceCheckReadsCodesInPieces()
    {
        // The sale price 900 is bound to a period of days and to the hours 0900 to 1800. The tests
        // below move the clock within that one day, so the hours alone decide whether the item
        // blinks.
        goods(100, 1, QStringLiteral("8801043014809"), QStringLiteral("라면"), 1000,
              {{"GcdMech2", cur(0)}, {"GcdSalega", cur(900)}, {"GcdSaleSel", 1}, {"GcdStdtsale", QStringLiteral("20240301")},
               {"GcdEddtsale", QStringLiteral("20240331")}, {"GcdSttmsale1", QStringLiteral("0900")}, {"GcdEdtmsale1", QStringLiteral("1800")}});
        goods(101, 2, QStringLiteral("01234567"), QStringLiteral("껌"), 500);
        SimulatedScanPort port;
        // The port is set on the class and opened by the window's constructor, so it has to be in
        // place, together with the port number and line settings, before the window is made. It
        // lies on the stack, which is why the pointer is cleared before the test returns.
        frmGdsCode::setScanPort(&port);
        giScanPortNo = 1;
        gsScanSettings = QStringLiteral("9600,n,8,1");
        setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        {
            frmGdsCode f;
            QVERIFY(port.isOpen());
            // The timer is stopped and its slot called by hand, so each piece is read at a known
            // moment and no tick falls between two checks.
            f.tmrScan->stop();
            // The pieces join to 8801043014809. The carriage return ends the code, so the first
            // two calls have to keep what they read and look nothing up.
            for (const char *piece : {"88010", "43014", "809\r"}) {
                port.feed(piece);
                f.tmrScan_Timer();
            }
            QCOMPARE(f.GdsNameTxt->text(), QStringLiteral("라면"));
            QCOMPARE(f.GdsMechTxt->text(), QStringLiteral("1,000"));
            QCOMPARE(f.GdsMech2Txt->text(), QString()); // zero shows as nothing
            QCOMPARE(f.txtSalega->text(), QStringLiteral("900"));
            QVERIFY(f.blinking());
            // Six digits look for 8-character barcodes from "0" and the digits.
            port.feed("123456\r");
            f.tmrScan_Timer();
            QCOMPARE(f.GdsNameTxt->text(), QStringLiteral("껌"));
            QVERIFY(!f.blinking());
            // A code not found keeps the item on the window.
            f.GdsBarcdTxt->setText(QStringLiteral("1111111111111"));
            QTest::keyClick(f.GdsBarcdTxt, Qt::Key_Return);
            f.tmrScan_Timer();
            QCOMPARE(f.GdsNameTxt->text(), QStringLiteral("껌"));
            // The global goods record is emptied by the failed search although the window still
            // shows the item before, so the two may differ after a miss.
            QVERIFY(gtGdsCode.GcdKey.isZero());
            // At 18:01 the item is not on sale.
            setClock(QDateTime(QDate(2024, 3, 15), QTime(18, 1)));
            // One minute past the end of the sale hours, on a day still inside the period.
            port.feed("8801043014809\r");
            f.tmrScan_Timer();
            QCOMPARE(f.GdsNameTxt->text(), QStringLiteral("라면"));
            QVERIFY(!f.blinking());
            QVERIFY(f.lblHalIN->isVisibleTo(&f));
        }
        QVERIFY(!port.isOpen()); // closed with the window
        frmGdsCode::setScanPort(nullptr);
        giScanPortNo = 0;
        gsScanSettings.clear();
    }

    // ---- Web price search.

    void webSearchAgainstLocalServer()
    {
        PriceServer srv;
        QVERIFY(srv.server.isListening());
        // The address of the local server becomes the stored price web address, so the windows go
        // through the real network client. SupTrsName is the shop's own name: it is sent with each
        // request and tells which row of the answer is the shop's own.
        SavePosSetting(kPriceWebSetting, srv.base());
        insert(QStringLiteral("VokRegistry"), {{"RegKey", QStringLiteral("SupTrsName")}, {"RegChar", QStringLiteral("SHOP0001")}});
        ForgetKeptSettings();
        const QString other = QStringLiteral("~>'SHOP0002'라면'5입'700'0'1200'0'5'20240301'옆가게'그룹'1'2");
        const QString own = QStringLiteral("~>'SHOP0001'우리라면'4입'900'950'1100'1'4'20240201'''1'1");
        // The own shop comes second in the reply on purpose, so its place in the first row of the
        // grid shows that the window sorts it there.
        srv.body = gbToCp949(other + QStringLiteral("\r\n") + own + QStringLiteral("\r\n"));
        giXgsGubun = 1;
        gsXgsBarCode = QStringLiteral("8801 043");
        // The purchase price to compare with. The other shop's 700 is below 800, which earns it
        // the marked colour.
        gcXgsMeip = Currency(800);
        gcXgsDanga = Currency(1000);
        {
            XgsViewFrm f;
            // The answer is already in when the constructor returns. The blank in the barcode has
            // to travel as %20, since a bare blank would end the address.
            QCOMPARE(srv.paths, QStringList{QStringLiteral("/vokprisgp.php?Bar=8801%20043&Tna=SHOP0001")});
            QCOMPARE(f.vaSpread1->MaxRows(), 2);
            // The own shop's row first, in magenta; another shop's lower purchase price in orange.
            QCOMPARE(gsSprText(f.vaSpread1, 1, 9), QStringLiteral("0"));
            f.vaSpread1->setRow(1);
            f.vaSpread1->setCol(1);
            QCOMPARE(f.vaSpread1->ForeColor(), 0x00FF00FF);
            QCOMPARE(gsSprText(f.vaSpread1, 2, 1), QStringLiteral("옆가게"));
            f.vaSpread1->setRow(2);
            f.vaSpread1->setCol(2);
            QCOMPARE(f.vaSpread1->ForeColor(), 0x000080FF);
            // The margin of the other shop, (1200 - 700) / 1200, is 41.6667 percent.
            QCOMPARE(gsSprText(f.vaSpread1, 2, 4), QStringLiteral("41.6667"));
            QCOMPARE(gsSprText(f.vaSpread1, 1, 7), QStringLiteral("950"));
            QCOMPARE(gsSprText(f.vaSpread2, 1, 5), QStringLiteral("면세"));
            QVERIFY(!f.captionsRed());
            // setCurrentCell counts rows from 0, while setRow and gsSprText count from 1, so this
            // is grid row 2, the other shop. F2 takes just the selling price 1200 and hands the
            // purchase price back as 0.
            f.vaSpread1->setCurrentCell(1, 0);
            QTest::keyClick(f.vaSpread1, Qt::Key_F2);
            QCOMPARE(giFormOk, qint16(1));
            QCOMPARE(gcXgsMeip, Currency());
            QCOMPARE(gcXgsDanga, Currency(1200));
        }
        {
            // A double click on the price grid closes with both prices 0.
            XgsViewFrm f;
            emit f.vaSpread1->cellDoubleClicked(0, 0);
            QCOMPARE(giFormOk, qint16(1));
            QCOMPARE(gcXgsMeip, Currency());
            QCOMPARE(gcXgsDanga, Currency());
        }
        {
            // The value 1 opens the price tab and 2 the name tab. The result differs as well:
            // taking a name leaves giFormOk at 2, taking prices leaves it at 1.
            giXgsGubun = 2;
            XgsViewFrm f;
            QCOMPARE(f.SSTab1->currentIndex(), 1);
            f.vaSpread2->setCurrentCell(0, 0);
            QTest::keyClick(f.vaSpread2, Qt::Key_F1);
            QCOMPARE(giFormOk, qint16(2));
            QCOMPARE(gsXgsName, QStringLiteral("우리라면"));
            QCOMPARE(gsXgsKyg, QStringLiteral("4입"));
        }
        // Malformed replies are asked again, six times in all, and turn the captions red.
        srv.paths.clear();
        // A good line has 14 fields between apostrophes. Taking sections 0 to 12 keeps 13, so the
        // line is one field short and counts as malformed.
        srv.body = gbToCp949(other.section(u'\'', 0, 12) + QStringLiteral("\r\n"));
        {
            XgsViewFrm f;
            QCOMPARE(srv.paths.size(), 6);
            QVERIFY(f.captionsRed());
            QCOMPARE(f.SSTab1->tabBar()->tabTextColor(0), gVbColor(0x000000FF));
        }
        // A silent server ends in empty grids after the time-out, asked once.
        srv.paths.clear();
        srv.silent = true;
        // The time-out is set on the class and holds for later windows too, so it is set back once
        // this window is done. 300 milliseconds keep the wait short.
        XgsViewFrm::setTimeoutMs(300);
        {
            XgsViewFrm f;
            QCOMPARE(srv.paths.size(), 1);
            QCOMPARE(f.vaSpread1->MaxRows(), 0);
            QVERIFY(!f.captionsRed());
        }
        XgsViewFrm::setTimeoutMs(0);
        // No address: nothing is sent.
        srv.paths.clear();
        SavePosSetting(kPriceWebSetting, QString());
        {
            XgsViewFrm f;
            // The window's own count and the server's list are both checked, so neither a request
            // made nor one that got lost would pass unseen.
            QCOMPARE(f.requestCount(), 0);
            QCOMPARE(f.vaSpread1->MaxRows(), 0);
        }
        QVERIFY(srv.paths.isEmpty());
    }

    // ---- Goods picker.

    void pickerListsGroupsAndFragments()
    {
        const char *names[] = {"가방", "까치", "나비", "apple", "Zoo", "Banana", "힣", "123"};
        qint64 k = 1;
        // Key and number are equal and the barcode is built from them: item 3 gets 883301 and a
        // price of 300. The key goes up after the row is stored.
        for (const char *n : names) goods(k, k, QStringLiteral("88%1").arg(k) + QStringLiteral("301"), QString::fromUtf8(n), 100 * k), ++k;
        goods(50, 990990001, QString(), QStringLiteral("무바코드"), 10);
        frmGdsHelp f;
        auto listed = [&] {
            QStringList out;
            for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r) out << gsSprText(f.vaSpread1, r, 2);
            return out;
        };
        // The rows run on one window in this order, and it matters: the 0 is tried right after 15
        // and has to leave that list standing. 1 lists both 가 and 까 names, and 15 lists apple and
        // Banana in either case but not Zoo. 0123 finds nothing although an item is named 123, so
        // digits search codes, not names; 3301 finds barcode 883301.
        const struct { const char *typed; QStringList names; } cases[] = {
            {"1", {QStringLiteral("가방"), QStringLiteral("까치")}},
            {"2", {QStringLiteral("나비")}},
            {"14", {QStringLiteral("힣")}},
            {"15", {QStringLiteral("apple"), QStringLiteral("Banana")}},
            {"0", {QStringLiteral("apple"), QStringLiteral("Banana")}}, // nothing happens: the list stays
            {"0123", {}}, // typed 0123 searches 123
            {"3301", {QStringLiteral("나비")}},
        };
        for (const auto &c : cases) {
            f.gdsTxt->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(f.gdsTxt, Qt::Key_Return);
            QCOMPARE(listed(), c.names);
        }
        f.gdsTxt->setText(QStringLiteral("17"));
        QTest::keyClick(f.gdsTxt, Qt::Key_Return);
        // 17 lists everything: the eight named items and the one without a barcode.
        QCOMPARE(f.vaSpread1->MaxRows(), 9);
        // Goods without a barcode show their number, and that is what is handed back.
        int row = 0;
        // The row is looked up by name, so the check does not depend on how the list is sorted.
        // Grid rows count from 1, hence the minus one when the cell is made current.
        for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r)
            if (gsSprText(f.vaSpread1, r, 2) == QStringLiteral("무바코드")) row = r;
        QCOMPARE(gsSprText(f.vaSpread1, row, 1), QStringLiteral("990990001"));
        f.vaSpread1->setCurrentCell(row - 1, 0);
        QTest::keyClick(f.vaSpread1, Qt::Key_Return);
        QCOMPARE(gsGdsHelpCode, QStringLiteral("990990001"));
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    void pickerRoutesAndStoresTheDesignatedOption()
    {
        {
            frmGdsHelp f;
            QVERIFY(!f.ChtTgdsChk->isChecked());
            // F8 switches the option in the search box. The same key in the grid must leave it
            // alone, or the two presses would cancel each other out.
            QTest::keyClick(f.gdsTxt, Qt::Key_F8);
            QVERIFY(f.ChtTgdsChk->isChecked());
            QTest::keyClick(f.vaSpread1, Qt::Key_F8); // only in the search box
            QVERIFY(f.ChtTgdsChk->isChecked());
            // A plus at the end of the text asks for a partner instead of goods. It is cut off,
            // the rest is handed on, and the window closes as accepted with kind 3 for the caller
            // to act on.
            f.gdsTxt->setText(QStringLiteral("상회+"));
            QTest::keyClick(f.gdsTxt, Qt::Key_Return);
            QCOMPARE(f.pendingKind(), qint16(3));
            QCOMPARE(gsGdsHelpText, QStringLiteral("상회"));
            QCOMPARE(f.result(), int(QDialog::Accepted));
        }
        // The option is stored under the user's number, and the next window starts from it.
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("MchChitTgsHelp")), 1);
        frmGdsHelp again;
        QVERIFY(again.ChtTgdsChk->isChecked());
        // A partner taken: its price level by the user's options.
        gfnShowTrsHelpFrm = [] {
            giHelpOpening = 0;
            gsHelpTrsSel = QStringLiteral("판매#B");
            gcHelpNo = Currency(12);
            giFormOk = 1;
        };
        ShowTrsHelpFrmFor(QStringLiteral("상회"));
        // With neither option set, the partner's level is ignored and the result is 0. The first
        // option alone gives 7. With both set the result is 2, so the second option wins over the
        // first.
        QCOMPARE(giTrsPriceSelect, qint16(0));
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPricePrisSelect_Pos"), 1);
        ShowTrsHelpFrmFor(QStringLiteral("상회"));
        QCOMPARE(giTrsPriceSelect, qint16(7));
        SetEnvInt(gsLogID, QStringLiteral("TrsHelpPriceAutoSelect_Pos"), 1);
        ShowTrsHelpFrmFor(QStringLiteral("상회"));
        QCOMPARE(giTrsPriceSelect, qint16(2));
        gfnShowTrsHelpFrm = nullptr;
    }

    // ---- Goods look-up window.

    void lookupTextSearchModesAndChoice()
    {
        // Partner key 7 has number 70: tables refer to the key, while the title shows the number.
        // Three of the four names contain the search text, one of them a class row whose number
        // ends in 0000. The fourth is left for the condition search.
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(7)}, {"TcdNo", cur(70)}, {"TcdName", QStringLiteral("상회")}, {"TcdIO", 2}});
        goods(1, 1001000001, QStringLiteral("8801043014809"), QStringLiteral("신라면"), 950, {{"GcdKyg", QStringLiteral("120g")}});
        goods(2, 1001000002, QStringLiteral("8801043014816"), QStringLiteral("안성탕면"), 900);
        goods(3, 1001010000, QString(), QStringLiteral("라면류"), 0);
        goods(4, 2001000001, QStringLiteral("8801019306402"), QStringLiteral("새우깡"), 1400, {{"GcdPsel1", 1}, {"GcdTax", 1}});
        insert(QStringLiteral("TrsPris"), {{"TpsTrsKey", cur(7)}, {"TpsGdsKey", cur(2)}, {"TpsMech1", cur(850)}});
        giHelpOrder = 1;
        giHelpIO = 2;
        gcHelpTrsKey = Currency(7);
        gsHelpText = QStringLiteral("면");
        {
            GdsHelpFrm f;
            QCOMPARE(f.windowTitle(), QStringLiteral("상품 코드 조회 ( 70 : 상회 )"));
            QCOMPARE(f.vaSpread1->MaxRows(), 3);
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cName), QStringLiteral("라면류")); // mode 이름: by name
            QCOMPARE(gsSprText(f.vaSpread1, 3, GdsHelpFrm::cP), QStringLiteral("*"));
            // Counted from 0, so 2 is the third row, the item that has a price for partner 7.
            QCOMPARE(f.vaSpread1->currentRow(), 2); // the partner-marked row is active
            f.vaSpread1->setRow(3);
            f.vaSpread1->setCol(GdsHelpFrm::cName);
            QCOMPARE(f.vaSpread1->ForeColor(), 0x00FF00FF);
            f.vaSpread1->setRow(1);
            f.vaSpread1->setCol(GdsHelpFrm::cNo);
            QCOMPARE(f.vaSpread1->ForeColor(), 0x00C00000); // class row
            // In barcode order the class row stays first because it has no barcode, and
            // 8801043014809 comes next. The new order is stored for the user at once, so it would
            // also rule the next window.
            QTest::keyClick(f.vaSpread1, Qt::Key_F7); // barcode order
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cName), QStringLiteral("라면류"));
            QCOMPARE(gsSprText(f.vaSpread1, 2, GdsHelpFrm::cName), QStringLiteral("신라면"));
            QCOMPARE(glEnvInt(gsLogID, QStringLiteral("GdsHelpOrder")), 2);
            // F9 records the goods as the partner's, once; again removes it.
            f.vaSpread1->setCurrentCell(1, 0);
            QTest::keyClick(f.vaSpread1, Qt::Key_F9);
            QCOMPARE(gsSprText(f.vaSpread1, 2, GdsHelpFrm::cG), QStringLiteral("*"));
            // The row is tied to the kind of trade, the partner and the item, with key 1 for the
            // active row, and there must be exactly one.
            QCOMPARE(count(SqlStatement(QStringLiteral("Select * From TrsGods Where TgoIO=2 And TgoTrsKey=7 And TgoGdsKey=1 And TgoSelt=1"))), 1);
            QTest::keyClick(f.vaSpread1, Qt::Key_F9);
            QCOMPARE(count(SqlStatement(QStringLiteral("Select * From TrsGods"))), 0);
            // Marks: F1 on a goods row lists it; on a class row nothing.
            QTest::keyClick(f.vaSpread1, Qt::Key_F1);
            QCOMPARE(f.vaSpread2->MaxRows(), 1);
            f.vaSpread1->setCurrentCell(0, 0);
            QTest::keyClick(f.vaSpread1, Qt::Key_F1);
            QCOMPARE(f.vaSpread2->MaxRows(), 1);
            QTest::keyClick(f.vaSpread1, Qt::Key_F1, Qt::ControlModifier);
            f.MoveSelt();
            // The grid holds two goods rows and one class row. The list ends with two, although
            // one item had been put there before.
            QCOMPARE(f.vaSpread2->MaxRows(), 2);
            // Enter chooses the active row.
            f.vaSpread1->setCurrentCell(1, 0);
            QTest::keyClick(f.vaSpread1, Qt::Key_Return);
            QCOMPARE(giFormOk, qint16(1));
            QCOMPARE(gsHelpGdsCode, QStringLiteral("8801043014809"));
            QCOMPARE(gcHelpNo, Currency(qint64(1001000001)));
            // The number 1001000001 is also handed back in its groups: 100, 100 and 0001, the last
            // as 1.
            QCOMPARE(giHelpNo1, qint16(100));
            QCOMPARE(giHelpNo3, qint16(1));
        }
        // Condition search: the number range and discontinued goods only; case of Latin letters ignored.
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 1);
        gsHelpText.clear();
        gcHelpTrsKey = Currency();
        {
            GdsHelpFrm f;
            showActive(f);
            QTRY_VERIFY(f.GdsSetFme->isVisible()); // opened without a text: the panel
            QCOMPARE(QApplication::focusWidget(), f.GdsSetGnameTxt);
            // No partner is set, so there is nobody to record goods for and the button stays off.
            QVERIFY(!f.TgoSeltCmd->isEnabled());
            // The range starts at first group 200, which leaves out the rows that begin with 100.
            // Page Down runs the search and closes the panel.
            f.GdsSetGno1Txt->setText(QStringLiteral("200"));
            f.GdsSelt3Opt[1]->setChecked(true);
            QTest::keyClick(f.GdsSetGnameTxt, Qt::Key_PageDown);
            QVERIFY(!f.GdsSetFme->isVisible());
            QCOMPARE(f.vaSpread1->MaxRows(), 1);
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cName), QStringLiteral("새우깡"));
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cTax), QStringLiteral("면세"));
            f.vaSpread1->setRow(1);
            f.vaSpread1->setCol(GdsHelpFrm::cNo);
            QCOMPARE(f.vaSpread1->ForeColor(), 0x00C0C0FF); // discontinued wins over the tax-free teal
            QTest::keyClick(f.vaSpread1, Qt::Key_F4); // all goods with reset conditions
            QCOMPARE(f.vaSpread1->MaxRows(), 4);
            // By name 라면류 would come first. The lowest number in the first row shows that F4 lists
            // by number.
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cNo), QStringLiteral("1001000001"));
            QTest::keyClick(f.vaSpread1, Qt::Key_Escape);
            QCOMPARE(giFormOk, qint16(0));
        }
    }

    void lookupMonthsStockAndDesignatedFilter()
    {
        // init() has already set up the tables for March, so after the move to January they are
        // set up once more.
        setWorkDate(QDate(2024, 1, 15));
        freshTables(conn);
        const TrsMonWindow w = trsMonWindow(2024, 1, 0);
        QCOMPARE(w.from, QStringLiteral("20231001")); // three months back from January
        QCOMPARE(w.to, QStringLiteral("20240131"));
        // The last argument picks the span: 0 reaches back three months and 2 reaches back twelve,
        // from June 2024 to June 2023. The start is the first day of a month, and the end is the
        // last day of the month asked for.
        QCOMPARE(trsMonWindow(2024, 6, 2).from, QStringLiteral("20230601"));
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(7)}, {"TcdNo", cur(70)}, {"TcdName", QStringLiteral("상회")}, {"TcdIO", 1}});
        goods(1, 1001000001, QStringLiteral("8801043014809"), QStringLiteral("가라면"), 950);
        goods(2, 1001000002, QStringLiteral("8801043014816"), QStringLiteral("나라면"), 900);
        goods(3, 1001000003, QStringLiteral("8801043014823"), QStringLiteral("다라면"), 900);
        // Writes a chit and its one goods line. Both carry the same year, month, kind, day and
        // chit number. The date text is padded, so 5 November 2023 becomes 20231105.
        auto chit = [&](int y, int m, int d, int no, qint64 gds) {
            const QString date = QStringLiteral("%1%2%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
            insert(QStringLiteral("MipChit"), {{"MctYear", y}, {"MctMon", m}, {"MctIO", 1}, {"MctDay", d}, {"MctDate", date}, {"MctChtNo", no}, {"MctTrsKey", cur(7)}});
            insert(QStringLiteral("MipGods"), {{"McgYear", y}, {"McgMon", m}, {"McgIO", 1}, {"McgDay", d}, {"McgDate", date}, {"McgChtNo", no}, {"McgSeq", 1}, {"McgGdsKey", cur(gds)}});
        };
        // Item 1 was traded in November, inside the window that starts on 1 October 2023. Item 2
        // was traded in August, before it.
        chit(2023, 11, 5, 1, 1);
        chit(2023, 8, 5, 2, 2);
        auto mast = [&](int day, const QVariant &in, const QVariant &out, qint64 gds) {
            insert(QStringLiteral("GdsMast"), {{"GmsYear", 2024}, {"GmsMon", 1}, {"GmsGdsKey", cur(gds)}, {"GmsDay", day},
                                               {"GmsDate", QStringLiteral("202401%1").arg(day, 2, 10, QLatin1Char('0'))}, {"GmsMisu", in}, {"GmsMcsu", out}});
        };
        // Day 0 is the opening stock. The stock on 15 January is 10 in, less 3 out on day 5, which
        // is 7; the 100 of day 20 must not count. Item 2 has a row without amounts and item 3 has
        // none.
        mast(0, cur(10), QVariant(), 1);
        mast(5, QVariant(), cur(3), 1);
        mast(20, cur(100), QVariant(), 1); // after the work date
        mast(3, QVariant(), QVariant(), 2);
        insert(QStringLiteral("TrsPris"), {{"TpsTrsKey", cur(7)}, {"TpsGdsKey", cur(3)}, {"TpsMech2", cur(800)}});
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 0);
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpJego"), 1);
        giHelpIO = 12;
        gcHelpTrsKey = Currency(7);
        gsHelpText = QStringLiteral("라면");
        {
            GdsHelpFrm f;
            QVERIFY(f.GdsJegoChk->isChecked());
            // Hidden rows still count here, so all three items are in the grid although two of
            // them are hidden from view.
            QCOMPARE(f.vaSpread1->MaxRows(), 3);
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cJego), QStringLiteral("7"));
            QCOMPARE(gsSprText(f.vaSpread1, 2, GdsHelpFrm::cJego), QString());
            // The first search shows only goods with a designated price, with the notice.
            QVERIFY(f.vaSpread1->RowHidden(1) && f.vaSpread1->RowHidden(2) && !f.vaSpread1->RowHidden(3));
            QVERIFY(f.TgsViewFme->isVisibleTo(&f));
            // The months of last trade narrow the next search to the partner's goods.
            QVERIFY(f.TrsMonFme->isEnabled());
            // From here on the rows come from the chits: item 1 was bought within the three months
            // and is listed, item 2 was not. Item 3 has a price for the partner but no chit, so it
            // drops out as well.
            f.TrsMon3Opt->setChecked(true);
            f.GdsSetEnterCmd_Click();
            QCOMPARE(f.vaSpread1->MaxRows(), 1);
            QVERIFY(!f.vaSpread1->RowHidden(1));
            QVERIFY(!f.TgsViewFme->isVisibleTo(&f));
            QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cName), QStringLiteral("가라면"));
            f.TrsMon6Opt->setChecked(true);
            f.GdsAllsCmd_Click(); // "전체" resets the months to "*"
            QCOMPARE(f.vaSpread1->MaxRows(), 3);
            // The option boxes store their value per user at once; the widths at the close.
            f.GdsJegoChk->click();
            QCOMPARE(glEnvInt(gsLogID, QStringLiteral("GdsHelpJego")), 0);
            // The width is kept when the window closes, so the second window has to come up with
            // 31.
            f.vaSpread1->setColWidth(GdsHelpFrm::cName, 31);
            // Seek: the next row holding the text; paging stays inside the grid.
            f.vaSpread1->setCurrentCell(0, 0);
            f.GdsStartTxt->setText(QStringLiteral("다라"));
            QTest::keyClick(f.GdsStartTxt, Qt::Key_Return);
            // The search text begins the third name, which is row 2 counted from 0. F2 in the same
            // box goes back one row.
            QCOMPARE(f.vaSpread1->currentRow(), 2);
            QTest::keyClick(f.GdsStartTxt, Qt::Key_F2);
            QCOMPARE(f.vaSpread1->currentRow(), 1);
            QTest::keyClick(f.vaSpread1, Qt::Key_Escape);
        }
        gsHelpText.clear();
        giHelpIO = 2;
        GdsHelpFrm again;
        QCOMPARE(again.vaSpread1->ColWidth(GdsHelpFrm::cName), 31.0);
        QVERIFY(!again.GdsJegoChk->isChecked());
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 1);
    }

    // Each condition of the panel narrows the condition search; a partner number finds its key.
    void lookupPanelConditions_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Each row fills one box of the panel and names the goods that have to remain. The texts
        // sit in the middle of a name, at the start of a size or at the end of a barcode, so a
        // comparison with the whole field would fail.
        QTest::newRow("name anywhere, Latin case ignored") << "GdsSetGnameTxt" << "cola" << QStringList{QStringLiteral("Coca Cola")};
        QTest::newRow("second name") << "GdsSetGname1Txt" << QStringLiteral("라면") << QStringList{QStringLiteral("신라면"), QStringLiteral("라면류")};
        QTest::newRow("size") << "GdsSetGkygTxt" << "500" << QStringList{QStringLiteral("Coca Cola")};
        QTest::newRow("barcode fragment") << "GdsSetGbarTxt" << "4809" << QStringList{QStringLiteral("신라면")};
        QTest::newRow("range end") << "GdsSetGno2Txt" << "100" << QStringList{QStringLiteral("라면류"), QStringLiteral("신라면")};
        // The panel takes the partner's number 70, turns it into key 7 and compares that with
        // GcdMeipKey. 71 belongs to nobody, so no condition is set and all three rows come back
        // instead of none.
        QTest::newRow("buying partner") << "GdsSetTnoTxt" << "70" << QStringList{QStringLiteral("Coca Cola")};
        QTest::newRow("unknown partner: no condition") << "GdsSetTnoTxt" << "71" << QStringList{QStringLiteral("Coca Cola"), QStringLiteral("라면류"), QStringLiteral("신라면")};
    }
    void lookupPanelConditions()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(7)}, {"TcdNo", cur(70)}, {"TcdName", QStringLiteral("상회")}, {"TcdIO", 0}});
        goods(1, 1001000001, QStringLiteral("8801043014809"), QStringLiteral("신라면"), 950);
        goods(3, 1001010000, QString(), QStringLiteral("라면류"), 0);
        goods(5, 2001000005, QStringLiteral("8801094017200"), QStringLiteral("Coca Cola"), 1800,
              {{"GcdKyg", QStringLiteral("500ml")}, {"GcdMeipKey", cur(7)}});
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 0);
        gsHelpText.clear();
        giHelpIO = 2;
        gcHelpTrsKey = Currency();
        GdsHelpFrm f;
        f.GdsSeltCmd_Click();
        auto *b = f.findChild<QLineEdit *>(box);
        QVERIFY(b);
        b->setText(typed);
        QTest::keyClick(b, Qt::Key_PageDown);
        QStringList got;
        for (int r = 1; r <= f.vaSpread1->MaxRows(); ++r) got << gsSprText(f.vaSpread1, r, GdsHelpFrm::cName);
        // Both lists are sorted, so the check is about which goods are found and not about their
        // order in the grid.
        got.sort();
        names.sort();
        QCOMPARE(got, names);
        if (box == QLatin1String("GdsSetTnoTxt")) QCOMPARE(f.GdsSetTnameTxt->text(), typed == QLatin1String("70") ? QStringLiteral("상회") : QString());
        // The class-only box keeps the class row alone.
        f.GdsSeltCmd_Click();
        f.GdsSeltChk->setChecked(true);
        f.GdsSetEnterCmd_Click();
        // The class row has neither a size nor a barcode, yet it is found after the rows that
        // typed 500 or 4809, so the text typed before no longer counts in this search.
        QCOMPARE(f.vaSpread1->MaxRows(), 1);
        QCOMPARE(gsSprText(f.vaSpread1, 1, GdsHelpFrm::cName), QStringLiteral("라면류"));
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 1);
    }

    // The look-up panel's number boxes read the number a text begins with; leaving one, a number beyond its
    // digits (3, 6, or 4 for a department's last group), a negative one or one past every amount becomes 0 and
    // shows as an empty box, without a message.
    void lookupPanelNumberBoxes_data()
    {
        vktest::addTypedColumns();
        // These are the texts as the boxes show them while typing, since nothing is filtered until
        // the box is left. 12.5 and 12ab34 are read as 12. 1e5 is read as 100000, which is too
        // long for the boxes of three and four digits but fits the six of the partner number.
        const QStringList typed{"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"};
        const QList<bool> quiet(vktest::kTypedInputCount, false);
        for (const QString box : {QStringLiteral("GdsSetGno1Txt"), QStringLiteral("GdsSetB1noTxt0"), QStringLiteral("GdsSetB1noTxt2")})
            vktest::addTypedRows(box, typed, {"", "", "", "", "12", "", "12"}, quiet);
        vktest::addTypedRows(QStringLiteral("GdsSetTnoTxt"), typed, {"", "", "", "", "12", "100000", "12"}, quiet);
    }
    void lookupPanelNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 0);
        gsHelpText.clear();
        giHelpIO = 2;
        gcHelpTrsKey = Currency();
        vktest::MsgBoxCapture boxes;
        GdsHelpFrm f;
        showActive(f);
        f.GdsSeltCmd_Click();
        auto *e = f.findChild<QLineEdit *>(box);
        QVERIFY(e);
        vktest::enterInto(e, keys, pasted);
        QTEST(e->text(), "shown");
        // Moving the focus away is what makes the box read and tidy its text, so the window has to
        // be shown and active for this check.
        f.GdsSetGnameTxt->setFocus();
        QTEST(e->text(), "value");
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
        SetEnvInt(gsLogID, QStringLiteral("GdsHelpOrder"), 1);
    }

    void lookupAutoPicksOneBarcodeRow()
    {
        goods(1, 1001000001, QStringLiteral("8801043014809"), QStringLiteral("신라면"), 950);
        goods(2, 1001000002, QStringLiteral("8801043014816"), QStringLiteral("안성탕면"), 900);
        // Tildes around the text ask for a barcode search. With exactly one hit the window chooses
        // the row and closes by itself once shown, so the row count is checked before show() and
        // the closing is waited for.
        gsHelpText = QStringLiteral("~8801043014809~");
        giHelpIO = 2;
        gcHelpTrsKey = Currency();
        GdsHelpFrm f;
        QCOMPARE(f.vaSpread1->MaxRows(), 1);
        f.show();
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gsHelpGdsCode, QStringLiteral("8801043014809"));
        // These eleven digits begin both barcodes, 8801043014809 and 8801043014816, so two rows
        // are listed and there is no single one to choose.
        gsHelpText = QStringLiteral("~88010430148~");
        GdsHelpFrm two;
        QCOMPARE(two.vaSpread1->MaxRows(), 2);
        gsHelpText.clear();
    }
};

// The macro creates the QApplication that the windows need and runs the private slots in the order
// they are declared. The moc output is included below because the class with Q_OBJECT is declared
// in a source file and not in a header.
QTEST_MAIN(TstGoodsWindows)
#include "tst_goods_windows_db.moc"
