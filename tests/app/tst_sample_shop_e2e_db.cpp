// The sample shop as a newcomer gets it: prepared fresh, a card sale, the last receipt printed again (7000) and
// the closing report all go to the file the printer port leads to, with no message box on the way; the
// receipts carry the shop's head and their kind titles. The goods on the screen printed (2701) and a
// delivery chit's slip (4444) go there too, one copy when Enter takes the copies box as it comes, none and no
// message when Esc leaves it. Its login asks for no serial scanner port. Its scale labels and its set ring up
// and print; its customers earn points and buy on credit.
#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "platform/scan_port.h"
#include "printing/receipt_sender.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {

QString monthTable(const char *base) { return gsMonTableName(QString(), QLatin1String(base), thisMonth()); }

// The lines of the last stored sale: "goods key:quantity:unit price:amount", in their order.
QStringList lastSaleLines(const DbConn &c, const char *base)
{
    const QString table = monthTable(base);
    RsPtr rs;
    QStringList out;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgGdsKey, PcgSu, PcgDanga, PcgGum From %1 Where PcgChtNo=(Select Max(PcgChtNo) From %1) "
                                                "Order By PcgSeqNo")
                                     .arg(table)));
    for (; rs && !rs->eof(); rs->moveNext()) {
        QStringList f;
        for (int i = 0; i < 4; ++i) f << gcVal(rs->field(i)).toString();
        out << f.join(u':');
    }
    CloseRs(rs);
    return out;
}

// One column of the last stored sale's header.
QString lastSale(const DbConn &c, const char *base, const char *column)
{
    RsPtr rs;
    QString v;
    if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select %1 From %2 Order By PctChtNo Desc").arg(QLatin1String(column), monthTable(base)))) > 0)
        v = gcVal(rs->field(0)).toString();
    CloseRs(rs);
    return v;
}

QString customerPoints(int key)
{
    RsPtr rs;
    QString v;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=?"), {key})) > 0)
        v = gcVal(rs->field(0)).toString();
    CloseRs(rs);
    return v;
}

} // namespace

class TstSampleShopE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

    QString printed() const
    {
        QFile f(home.filePath(QStringLiteral("LPT1.prn")));
        return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
    }

private slots:
    // The sample as it is prepared, with no serial scanner; should one be opened it is never this machine's.
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_SHOP(home);
        frmMain::setScanPort(&scanPort);
    }

    void printsGoToTheFile()
    {
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("LPT1.prn"))));
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 60000;
        qsizetype afterSale = 0, afterReprint = 0;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3: card"), Qt::Key_F3);
        c.add(QStringLiteral("card typed and approved"), [&] {
            if (!Cashier::activeModalIs("frmCardChk") || !Cashier::focus() || Cashier::focus()->objectName() != QLatin1String("txtiCard"))
                return false;
            Cashier::type(QStringLiteral("9410123412341234"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("stored; 7000"), [&] {
            if (!salesScreenReady()) return false;
            afterSale = printed().size();
            c.check(afterSale > 0, QStringLiteral("the card sale printed nothing"));
            Cashier::type(QStringLiteral("7000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("reprinted"), [&] {
            if (printed().size() == afterSale) return false;
            afterReprint = printed().size();
            return true;
        });
        c.addOpenClosing();
        c.addWindowKey(QStringLiteral("closing screen: F7"), "frmTerminate", Qt::Key_F7);
        c.addWindowKey(QStringLiteral("print confirmed"), "frmSelPrint", Qt::Key_Return);
        c.add(QStringLiteral("report printed; Esc"), [&] {
            if (!Cashier::modalIs("frmTerminate") || printed().size() == afterReprint) return false;
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));

        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));

        const QString all = printed();
        const QString sale = all.left(afterSale), reprint = all.mid(afterSale, afterReprint - afterSale), report = all.mid(afterReprint);
        // The card slip: the shop's head, its kind title, the card masked.
        QVERIFY2(sale.contains(QStringLiteral("보크마트 샘플점")), qPrintable(sale));
        QVERIFY2(sale.contains(QStringLiteral("[카드판매]")), qPrintable(sale));
        QVERIFY2(sale.contains(QStringLiteral("서울특별시 중구 세종대로 110")), qPrintable(sale));
        QVERIFY(!all.contains(QStringLiteral("9410123412341234")));
        // The reprint: its title and the same sale.
        QVERIFY2(reprint.contains(gsReprintTitle), qPrintable(reprint));
        QVERIFY2(reprint.contains(QStringLiteral("[카드판매]")), qPrintable(reprint));
        QVERIFY2(reprint.contains(QStringLiteral("신라면")), qPrintable(reprint));
        // The closing report.
        QVERIFY2(report.contains(QStringLiteral("[영업 마감 내역]")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("2,350")), qPrintable(report));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    void screenPrintsGoToTheFile()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.deadlineMs = 60000;
        const QString title = QStringLiteral("[화 면 상 품 인 쇄]");
        const qsizetype before = printed().size();
        qsizetype afterScreen = 0;
        auto copiesBox = [] {
            auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
            return box && box->isActiveWindow() && Cashier::focus() ? box : nullptr;
        };
        qint64 screenPrintedAt = 0;
        c.addLogin();
        c.add(QStringLiteral("goods rung up; 2701"), [] {
            if (!salesScreenReady()) return false;
            Cashier::ringUp({"8801043014809", "8801019306402"});
            Cashier::type(QStringLiteral("2701"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("copies box: Enter"), [&] {
            QInputDialog *box = copiesBox();
            if (!box) return false;
            c.check(box->labelText() == QStringLiteral("인쇄매수를 입력하세요 : 1~9") && box->textValue() == QStringLiteral("1"),
                    QStringLiteral("box ") + box->labelText() + u'/' + box->textValue());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("printed; the goods kept"), [&] {
            if (!salesScreenReady() || printed().size() == before) return false;
            afterScreen = printed().size();
            screenPrintedAt = QDateTime::currentSecsSinceEpoch();
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("the screen print changed the sale"));
            return true;
        });
        // A print is stored under its second: the next one comes in a second of its own.
        c.add(QStringLiteral("4444"), [&] {
            if (QDateTime::currentSecsSinceEpoch() == screenPrintedAt) return false;
            Cashier::type(QStringLiteral("4444"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the delivery chit's copies box: 2, Enter"), [&] {
            QInputDialog *box = copiesBox();
            if (!box) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_A, Qt::ControlModifier);
            Cashier::type(QStringLiteral("2"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("slips printed, the screen empty"), [&] {
            if (!salesScreenReady() || printed().size() == afterScreen) return false;
            c.check(frmMain::instance()->lblHabGum->text().remove(u'0').isEmpty(), QStringLiteral("sale left on the screen"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));

        const QString all = printed();
        const QString screen = all.mid(before, afterScreen - before), delivery = all.mid(afterScreen);
        QCOMPARE(screen.count(title), 1);
        QVERIFY2(screen.contains(QStringLiteral("신라면")) && screen.contains(QStringLiteral("2,350")), qPrintable(screen));
        QCOMPARE(delivery.count(title), 2);
        // Each print is stored under the time it was made, the delivery chit with its goods.
        QCOMPARE(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From PanChitP")), qint64(2));
        QCOMPARE(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From BdlChit")), qint64(1));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The sample's own codes as a new user rings them up: a scale label scanned and one typed in its dash
    // form carry their amount as the unit price; the set after its goods deducts its price once per two
    // member units. Each sale is paid in cash, printed, and stored in both databases as it was rung up.
    void sampleGoodsRingUp_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("lines"); // goods key:quantity:unit price:amount
        QTest::addColumn<QStringList>("printedTexts");
        QTest::newRow("scale label of the weighed meat") << QStringList{"2800101148803"} << "14,880" << QStringList{"31:1:14880:14880"}
                                                         << QStringList{"국내산 삼겹살", "14,880"};
        QTest::newRow("scale label typed by hand, side dishes by amount")
            << QStringList{"28-102-3500"} << "3,500" << QStringList{"32:1:3500:3500"} << QStringList{"모둠 반찬", "3,500"};
        QTest::newRow("scale code without amount: the goods' own price")
            << QStringList{"28-101"} << "2,480" << QStringList{"31:1:2480:2480"} << QStringList{"국내산 삼겹살", "2,480"};
        QTest::newRow("set after its two goods") << QStringList{"8801043014809", "8801043016049", "2000000000305"} << "1,900"
                                                 << QStringList{"1:1:950:950", "3:1:1150:1150", "30:-1:200:-200"}
                                                 << QStringList{"라면 세트 할인", "-200", "1,900"};
        QTest::newRow("set after four member units")
            << QStringList{"8801043014809", "8801043014809", "8801043016049", "8801043016049", "2000000000305"} << "3,800"
            << QStringList{"1:1:950:950", "1:1:950:950", "3:1:1150:1150", "3:1:1150:1150", "30:-2:200:-400"}
            << QStringList{"라면 세트 할인", "-400", "3,800"};
    }
    void sampleGoodsRingUp()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, total);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, printedTexts);
        const qsizetype before = printed().size();
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.addLogin();
        // Each code on its own, back on the sales screen: a code the sample lacks would open a window instead.
        for (const QString &code : codes)
            c.add(code + QStringLiteral(" entered"), [code] {
                if (!salesScreenReady()) return false;
                Cashier::type(code);
                Cashier::post(Qt::Key_Return);
                return true;
            });
        c.add(QStringLiteral("the total; Enter"), [&] {
            if (!salesScreenReady()) return false;
            c.check(frmMain::instance()->lblHabGum->text() == total, QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("stored and printed"), [&] {
            if (!salesScreenReady() || printed().size() == before) return false;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));
        const QString receipt = printed().mid(before);
        for (const QString &t : printedTexts) QVERIFY2(receipt.contains(t), qPrintable(t + u'\n' + receipt));
        QCOMPARE(lastSaleLines(gAdoMain, "PanGods"), lines);
        QCOMPARE(lastSaleLines(gAdoPos, "PanGodsT"), lines);
        QCOMPARE(lastSale(gAdoMain, "PanChit", "PctHab"), QString(total).remove(u','));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The sample's customers brought onto a sale: 김하늘 by her card's barcode earns points on a cash sale;
    // 박서준, the one customer F2 finds by the end of his mobile number, is taken at once and brings his
    // restaurant's account, whose credit limit the settlement shows; his credit sale raises what it owes.
    void customersEarnPointsAndBuyOnCredit()
    {
        vktest::MsgBoxCapture boxes(vbYes);
        frmMain *m = nullptr;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("the customer's card scanned"), [&] {
            if (!salesScreenReady()) return false;
            m = frmMain::instance();
            Cashier::type(QStringLiteral("2910000000017"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("김하늘 on the sale with her points"), [&] {
            if (!salesScreenReady() || m->lblCcdName->text().isEmpty()) return false;
            c.check(m->lblCcdName->text() == QStringLiteral("김하늘") && m->lblCcdJumsu->text() == QStringLiteral("3,200")
                        && m->lblCcdDegree->text() == QStringLiteral("우수고객"),
                    QStringLiteral("panel ") + m->lblCcdName->text() + u'/' + m->lblCcdJumsu->text() + u'/' + m->lblCcdDegree->text());
            return true;
        });
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("stored; F2"), [&] {
            if (!salesScreenReady() || !gtCstCode.CcdKey.isZero()) return false;
            c.check(customerPoints(1) == QStringLiteral("3203"), QStringLiteral("points ") + customerPoints(1));
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("the mobile number's end"), [&] {
            if (Cashier::focus() != m->txtCstNo) return false;
            Cashier::type(QStringLiteral("/9064"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("박서준 and his restaurant's account on the sale"), [&] {
            if (!salesScreenReady() || gtCstCode.CcdKey != Currency(2)) return false;
            c.check(m->lblCcdName->text() == QStringLiteral("박서준") && m->txtTrsNo->text() == QStringLiteral("100")
                        && m->lblTrsName->text() == QStringLiteral("보크식당") && m->lblTrsMisu->text() == QStringLiteral("45,000"),
                    QStringLiteral("sale ") + m->lblCcdName->text() + u'/' + m->txtTrsNo->text() + u'/' + m->lblTrsName->text() + u'/'
                        + m->lblTrsMisu->text());
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("the credit sale rung up"));
        c.add(QStringLiteral("F5: on credit, within the limit shown"), [&] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            c.check(Cashier::child<QWidget>("TrsMisuFme")->isVisible() && Cashier::child<QLabel>("TrsNowLbl")->text() == QStringLiteral("45,000")
                        && Cashier::child<QLabel>("TrsCheckLbl")->text() == QStringLiteral("300,000"),
                    QStringLiteral("credit frame ") + Cashier::child<QLabel>("TrsNowLbl")->text() + u'/' + Cashier::child<QLabel>("TrsCheckLbl")->text());
            QTest::keyClick(cash, Qt::Key_F5);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            return true;
        });
        c.addSave(QStringLiteral("save the credit sale"));
        c.add(QStringLiteral("stored; his card scanned again"), [&] {
            if (!salesScreenReady() || !gtCstCode.CcdKey.isZero()) return false;
            Cashier::type(QStringLiteral("2910000000024"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("the account owes the credit sale more"), [&] {
            if (!salesScreenReady() || gtCstCode.CcdKey != Currency(2)) return false;
            c.check(m->lblTrsMisu->text() == QStringLiteral("47,350"), QStringLiteral("owed ") + m->lblTrsMisu->text());
            m->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));
        QCOMPARE(customerPoints(1), QStringLiteral("3203"));
        for (const auto &[db, base] : {std::pair{gAdoMain, "PanChit"}, std::pair{gAdoPos, "PanChitT"}}) {
            QCOMPARE(lastSale(db, base, "PctCstKey"), QStringLiteral("2"));
            QCOMPARE(lastSale(db, base, "PctTrsKey"), QStringLiteral("2"));
            QCOMPARE(lastSale(db, base, "PctOiSang"), QStringLiteral("2350"));
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Esc on the copies box ends the print as the cashier asked: no message box, nothing printed, no slip
    // stored. The goods stay on the screen after 2701; the delivery chit of 4444 is stored all the same.
    void escOnTheCopiesBox_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("2701 screen print") << "2701";
        QTest::newRow("4444 delivery chit") << "4444";
    }
    void escOnTheCopiesBox()
    {
        QFETCH(QString, code);
        vktest::MsgBoxCapture boxes(vbYes);
        const qsizetype before = printed().size();
        qint64 slipsBefore = 0, chitsBefore = 0;
        Cashier c;
        c.deadlineMs = 60000;
        c.addLogin();
        c.add(QStringLiteral("goods rung up; the code"), [&] {
            if (!salesScreenReady()) return false;
            slipsBefore = vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From PanChitP"));
            chitsBefore = vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From BdlChit"));
            Cashier::ringUp({"8801043014809", "8801019306402"});
            Cashier::type(code);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("copies box: Esc"), [&] {
            auto *box = qobject_cast<QInputDialog *>(Cashier::modal());
            if (!box || !box->isActiveWindow() || !Cashier::focus()) return false;
            c.check(box->labelText() == QStringLiteral("인쇄매수를 입력하세요 : 1~9"), box->labelText());
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("back on the sale"), [&] {
            if (!salesScreenReady()) return false;
            const QString total = frmMain::instance()->lblHabGum->text();
            if (code == QLatin1String("2701")) c.check(total == QStringLiteral("2,350"), QStringLiteral("the goods left: ") + total);
            else c.check(QString(total).remove(u'0').isEmpty(), QStringLiteral("the chit's goods left on the screen: ") + total);
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));
        QCOMPARE(printed().size(), before);
        QCOMPARE(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From PanChitP")), slipsBefore);
        QCOMPARE(vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From BdlChit")), chitsBefore + (code == QLatin1String("4444") ? 1 : 0));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The sample counter's scanner types like a keyboard: the login opens no serial port, so a PC whose COM1
    // cannot be opened (here it leads to no device) shows no "포트열기실패".
    void noSerialScannerAtLogin()
    {
        const QString map = GetPosSetting(QStringLiteral("gsSetPortMap"));
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPortMap"), map + QStringLiteral(";COM1=") + home.filePath(QStringLiteral("no-such-tty"))));
        frmMain::setScanPort(nullptr);
        vktest::MsgBoxCapture boxes(vbYes);
        Cashier c;
        c.addLogin();
        c.addCloseOnSalesScreen(QStringLiteral("logged in"));
        VK_PLAY_CASHIER(c);
        frmMain::setScanPort(&scanPort);
        QVERIFY(SavePosSetting(QStringLiteral("gsSetPortMap"), map));
        QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.shown().join(u'\n')));
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstSampleShopE2e)
#include "tst_sample_shop_e2e_db.moc"
