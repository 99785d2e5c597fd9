// The simulated card host played from its script file in the program folder, through the running program by
// the cashier's keys: a decline with its code and text, a broken reply, a reply without approval number and a
// time-out on the card screen, each holding nothing on the host, then the card approved by the host's rule; a
// KOCES time-out in the network's own words; a NICE network cancellation that gets no answer; a KFTC merchant
// download and a Star start-up refused by the host or failing in its module; a multi-merchant run with slot 2 refused and the slots before it
// cancelled on the host. What the host answered is in the record beside the script.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/input_box.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/service_codes.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "platform/card_host_script.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "technician_script.h"
#include "test_support.h"

namespace {

const QString kEvenCard = QStringLiteral("9410123412341234");
const QString kSwiped = QStringLiteral("9410123412341234=26121010000");

QString hostFile(const char *name) { return ProgramFolder::file(QStringLiteral("CardHost/") + QLatin1String(name)); }

// The script a person leaves for the host.
void writeScript(const QString &text)
{
    QVERIFY(QDir().mkpath(ProgramFolder::file(QStringLiteral("CardHost"))));
    QFile f(hostFile("script.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The record's lines from `from` on: the script line and the host's answer of each.
QStringList recordFrom(qsizetype from)
{
    QFile f(hostFile("script-used.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &l : lines.mid(from)) out << l.section(u'\t', 1, 1) + u'|' + l.section(u'\t', 3);
    return out;
}
qsizetype recordSize() { return recordFrom(0).size(); }

// Used up: the file is there, with its comments only.
bool scriptUsedUp() { return QFile::exists(hostFile("script.txt")) && !cardHostLineWaiting(hostFile("script.txt")); }

CardLibSimulator &sim() { return *gpCardLibSimulator(); }

// The terminal's settings saved, each key with its value; false when one is not.
bool saveSettings(std::initializer_list<std::pair<const char *, const char *>> settings)
{
    bool ok = true;
    for (const auto &[key, value] : settings) ok = SavePosSetting(QLatin1String(key), QLatin1String(value)) && ok;
    return ok;
}

// In the card screen: the card typed into its box, F1.
void addCardTyped(Cashier &c)
{
    c.add(QStringLiteral("card typed, F1"), [] {
        if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
        Cashier::type(kEvenCard);
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

// The approval numbers and card amounts of this month's stored chits, in chit order.
QStringList storedCards(const DbConn &c, const QString &base)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctCmitNo, PctCard From %1 Order By PctChtNo")
                                     .arg(gsMonTableName(QString(), base, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext()) out << gsVal(rs->field(0)) + u'/' + QString::number(gcVal(rs->field(1)).wholeTrunc());
    CloseRs(rs);
    return out;
}

// This month's merchant card rows: approval number, terminal and amount.
QStringList storedSlots(const DbConn &c, const QString &base)
{
    QStringList out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdCmitNo, PcdDanNo, PcdCardGum From %1 Order By PcdSeqNo")
                                     .arg(gsMonTableName(QString(), base, thisMonth()))));
    for (; rs && !rs->eof(); rs->moveNext())
        out << gsVal(rs->field(0)) + u'/' + gsVal(rs->field(1)) + u'/' + QString::number(gcVal(rs->field(2)).wholeTrunc());
    CloseRs(rs);
    return out;
}

QStringList open(const QList<CardLibSimulator::LedgerEntry> &entries)
{
    QStringList out;
    for (const CardLibSimulator::LedgerEntry &e : entries) out << e.approvalNo + u'/' + QString::number(e.amount);
    return out;
}

// Merchant 2 of the multi-merchant shop sells the cider under its own terminal ID.
void addSecondMerchant()
{
    for (qint16 which : {qint16(0), qint16(1)}) {
        DbConn c;
        QCOMPARE(giOpenConnection(c, which), qint16(0));
        for (const auto &[key, text] : {std::pair{QStringLiteral("PosMultiCardDanNo0102"), QStringLiteral("TIDM2")},
                                        std::pair{QStringLiteral("PosMultiCardCompBigo02"), QStringLiteral("음료나라")}})
            QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                            {key, 0, text})));
        QVERIFY(c->execute(SqlStatement(QStringLiteral("Update GdsCode Set GcdSss1 = ? Where GcdBarcode = ?"),
                                        {2, QStringLiteral("8801056038014")})));
    }
}

} // namespace

class TstCardHostScriptE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }

    // Each refusal leaves the card screen open with the keys in the card box and nothing on the host; the
    // card typed once more is approved by the rule once the script is used up.
    void refusalsOnTheCardScreen()
    {
        writeScript(QStringLiteral("# the next four card requests\ndecline 5101 한도초과\nbroken\nno-approval-number\ntimeout\n"));
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        addCardTyped(c);
        c.add(QStringLiteral("declined: the host's code and text on the card screen"), [&] {
            if (!mm::typingIn("frmCardChk", "txtiCard") || !mm::label("lblMsg2").contains(QStringLiteral("한도초과"))) return false;
            c.check(mm::label("lblMsg2").contains(QStringLiteral("5101")), QStringLiteral("message ") + mm::label("lblMsg2"));
            c.check(boxes.boxes.isEmpty(), QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
            c.check(sim().openApprovals().isEmpty(), QStringLiteral("the host holds an approval"));
            Cashier::type(kEvenCard);
            c.check(mm::box("txtiCard")->text() == kEvenCard, QStringLiteral("card box ") + mm::box("txtiCard")->text());
            Cashier::post(Qt::Key_F1);
            return true;
        });
        // The unreadable replies, each told in Korean and none an approval.
        const QList<std::pair<QString, QString>> refused{
            {QStringLiteral("broken reply"), QStringLiteral("카드 응답코드를 읽을 수 없습니다.")},
            {QStringLiteral("reply without approval number"), QStringLiteral("카드 응답에 승인번호가 없습니다.")},
            {QStringLiteral("time-out"), QStringLiteral("승인요구 시간초과")},
        };
        for (qsizetype i = 0; i < refused.size(); ++i) {
            const auto [name, told] = refused[i];
            c.add(name + QStringLiteral(" refused"), [&, i, told] {
                if (boxes.boxes.size() <= i || !mm::typingIn("frmCardChk", "txtiCard")) return false;
                c.check(boxes.boxes.size() == i + 1 && boxes.boxes[i].text == told, QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
                c.check(boxes.boxes.value(i).title == QStringLiteral("승인실패"), QStringLiteral("title ") + boxes.boxes.value(i).title);
                c.check(sim().openApprovals().isEmpty(), QStringLiteral("the host holds an approval"));
                c.check(gtCardCmit.gsCmitNo.isEmpty(), QStringLiteral("card result ") + gtCardCmit.gsCmitNo);
                Cashier::type(kEvenCard);
                Cashier::post(Qt::Key_F1);
                return true;
            });
        }
        c.addCloseOnSalesScreen(QStringLiteral("approved by the rule and stored"));

        VK_PLAY_CASHIER(c);

        QCOMPARE(sim().requestsSeen, 5);
        const QList<CardLibSimulator::LedgerEntry> held = sim().openApprovals();
        QCOMPARE(open(held), QStringList{held.value(0).approvalNo + QStringLiteral("/2350")});
        QCOMPARE(storedCards(gAdoMain, QStringLiteral("PanChit")), QStringList{held[0].approvalNo + QStringLiteral("/2350")});
        QCOMPARE(storedCards(gAdoPos, QStringLiteral("PanChitT")), QStringList{held[0].approvalNo + QStringLiteral("/2350")});
        QVERIFY(scriptUsedUp());
        QCOMPARE(recordFrom(0), (QStringList{QStringLiteral("decline 5101 한도초과|declined 5101 한도초과"),
                                             QStringLiteral("broken|broken reply"),
                                             QStringLiteral("no-approval-number|success code without approval number, nothing kept"),
                                             QStringLiteral("timeout|no answer (time-out)")}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KOCES tells a time-out apart: the cashier reads its message, and the next try is approved.
    void kocesTimeOut()
    {
        QVERIFY(saveSettings({{"giSetVan", "8"}, {"gsSetServerPort", "9000"}, {"giSetSignPad", "0"}}));
        writeScript(QStringLiteral("timeout\n"));
        const qsizetype recorded = recordSize();
        const QStringList before = open(sim().openApprovals());
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        addCardTyped(c);
        c.add(QStringLiteral("timed out: told, nothing held, tried again"), [&] {
            if (boxes.boxes.isEmpty() || !mm::typingIn("frmCardChk", "txtiCard")) return false;
            c.check(mm::texts(boxes) == QStringList{QStringLiteral("승인요구 시간초과")}, QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
            c.check(open(sim().openApprovals()) == before, QStringLiteral("the host holds a new approval"));
            Cashier::type(kEvenCard);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("approved and stored"));

        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));

        const QList<CardLibSimulator::LedgerEntry> held = sim().openApprovals();
        QCOMPARE(held.size(), before.size() + 1);
        QCOMPARE(storedCards(gAdoMain, QStringLiteral("PanChit")).last(), held.last().approvalNo + QStringLiteral("/2350"));
        QCOMPARE(recordFrom(recorded), QStringList{QStringLiteral("timeout|no answer (time-out)")});
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // NICE: the approval gets no answer, so the program sends the network cancellation, which gets none either.
    // The cashier is told both ways and asked to approve again; Esc leaves the card screen with the sale still
    // on the sales screen: nothing is held on the host and no sale is stored.
    void niceNetworkCancellationTimesOut()
    {
        QVERIFY(saveSettings({{"giSetVan", "9"}, {"giSetVanDan", "0"}, {"giSetSignPad", "0"}}));
        writeScript(QStringLiteral("timeout\ntimeout\n"));
        const qsizetype recorded = recordSize();
        const QStringList held = open(sim().openApprovals());
        const qsizetype ledgerBefore = sim().ledger.size();
        qsizetype chitsBefore = -1;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("sale rung up"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chitsBefore = storedCards(gAdoMain, QStringLiteral("PanChit")).size();
            Cashier::ringUp({"8801043014809", "8801019306402"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        addCardTyped(c);
        c.add(QStringLiteral("told, asked to approve again; Esc"), [&] {
            if (boxes.boxes.size() < 2 || !Cashier::modalIs("frmCardChk")) return false;
            // The signature window the library path opened has closed: the card screen gets the keyboard back.
            if (!Cashier::modal()->isActiveWindow()) {
                Cashier::modal()->activateWindow();
                return false;
            }
            c.check(mm::texts(boxes) == QStringList{QStringLiteral(" 거래에 문제가 발생했습니다.\r\n 망상 취소전문을 보냅니다."), QStringLiteral("승인을 다시 하세요")},
                    QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("the sale still on the screen, closed"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(frmMain::instance()->lblHabGum->text() == QStringLiteral("2,350"), QStringLiteral("total ") + frmMain::instance()->lblHabGum->text());
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));

        QCOMPARE(sim().ledger.size(), ledgerBefore);
        QCOMPARE(open(sim().openApprovals()), held);
        QCOMPARE(storedCards(gAdoMain, QStringLiteral("PanChit")).size(), chitsBefore);
        QVERIFY(scriptUsedUp());
        QCOMPARE(recordFrom(recorded), (QStringList{QStringLiteral("timeout|no answer (time-out)"),
                                                    QStringLiteral("timeout|no answer (time-out)")}));
        QVERIFY(recordFrom(recorded).size() == 2);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // KFTC set up by the technician's keys: the base settings are taken, the merchant download is refused. The
    // download window tells it and stays; left with Esc, the setup window saved: the base settings kept, no
    // download text stored, the shop's business number as it was.
    void kftcDownloadRefused()
    {
        writeScript(QStringLiteral("approve\ndecline 7003 가맹점정보없음\n"));
        const qsizetype recorded = recordSize();
        vktest::MsgBoxCapture boxes;
        setInputBoxHook([](const QString &, const QString &, bool) { return gsMaintenanceCode(); });
        const auto unhook = qScopeGuard([] { setInputBoxHook(nullptr); });
        using tech::press;
        Technician t;
        tech::addSetupCommand(t);
        tech::addKftcChosen(t);
        t.add(QStringLiteral("base settings, 기본값설정"), [&] {
            if (!Technician::activeModalIs("frmDeSet")) return false;
            return press("frmDeSet", "cmdOK");
        });
        t.add(QStringLiteral("다운로드"), [&] {
            if (!Technician::activeModalIs("frmGMDown")) return false;
            return press("frmGMDown", "cmdOK");
        });
        t.add(QStringLiteral("refused: told, the window stays; Esc"), [&] {
            if (boxes.boxes.size() < 2 || !Technician::activeModalIs("frmGMDown")) return false;
            t.check(boxes.boxes[1].text == QStringLiteral("정상처리가 되지 않았습니다.") && boxes.boxes[1].title == QStringLiteral("가맹점다운로드 실패"),
                    QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
            Technician::post(Qt::Key_Escape);
            return true;
        });
        t.add(QStringLiteral("back in the setup window: no download text, saved"), [&] {
            if (!Technician::modalIs("frmSetup")) return false;
            t.check(Technician::child<QLabel>("lblGMDown")->text().isEmpty() && !Technician::child<QLabel>("lblDeSet")->text().isEmpty(),
                    QStringLiteral("texts ") + Technician::child<QLabel>("lblDeSet")->text() + u'/' + Technician::child<QLabel>("lblGMDown")->text());
            return press("frmSetup", "cmdSave");
        });
        VK_PLAY_TECHNICIAN(t);
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("2"));
        QVERIFY(!GetPosSetting(QStringLiteral("gsDeSet")).isEmpty());
        QCOMPARE(GetPosSetting(QStringLiteral("gsGMDown")), QString());
        QCOMPARE(GetPosSetting(QStringLiteral("gsSaupNo")), QStringLiteral("1012345672"));
        QVERIFY(scriptUsedUp());
        QCOMPARE(recordFrom(recorded), (QStringList{QStringLiteral("approve|done"), QStringLiteral("decline 7003 가맹점정보없음|declined 7003 가맹점정보없음")}));
        QVERIFY(saveSettings({{"giSetVan", "1"}, {"gsDeSet", ""}, {"gsSetDanId", "SIM00001"}}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Star chosen in the older settings window through the service login: its start-up is refused by the host,
    // or its module fails before the host answers; the technician reads the refusal in the host's words, or
    // in Korean what failed and what to do (never the module's code), under the settings window's title; the
    // host holds nothing.
    void starStartUpRefused_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("recordStarts");
        QTest::newRow("refused by the host") << "decline 8001 개시불가 단말기미등록"
                                             << "[스타밴 개시거래]\r\n0210908001 개시불가 단말기미등록" << false
                                             << "decline 8001 개시불가 단말기미등록|declined 8001 개시불가 단말기미등록";
        QTest::newRow("the module fails") << "fail -4" << gsLinkFailureText(LinkStep::Module, -4, QStringLiteral("스타밴 승인 서버")) << true
                                          << "fail -4|";
    }
    void starStartUpRefused()
    {
        QFETCH(QString, script);
        QFETCH(QString, told);
        QFETCH(bool, whole);
        QFETCH(QString, recordStarts);
        writeScript(script + u'\n');
        const qsizetype recorded = recordSize();
        const qsizetype ledgerBefore = sim().ledger.size();
        vktest::MsgBoxCapture boxes;
        setInputBoxHook([](const QString &, const QString &, bool) { return gsMaintenanceCode(); });
        const auto unhook = qScopeGuard([] { setInputBoxHook(nullptr); });
        Technician t;
        // Star chosen in the older settings window.
        tech::addOlderSettingsRun(t, gsServiceLoginID(), gsMaintenanceCode(), {}, [] {
            auto *van = Technician::child<QComboBox>("ComVan");
            van->setFocus();
            van->setCurrentIndex(7);
        });
        VK_PLAY_TECHNICIAN(t);
        QCOMPARE(GetPosSetting(QStringLiteral("giSetVan")), QStringLiteral("7"));
        const QStringList said = mm::texts(boxes);
        QVERIFY2(said.size() == 2 && (whole ? said[0] == told : said[0].startsWith(told)), qPrintable(said.join(u'|')));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("설정작업"));
        QVERIFY2(!said[0].contains(QStringLiteral("-4")), qPrintable(said[0]));
        QCOMPARE(said[1], QStringLiteral("설정을 적용하려면 프로그램을 다시 시작해야 합니다."));
        QCOMPARE(sim().ledger.size(), ledgerBefore);
        QVERIFY(scriptUsedUp());
        const QStringList record = recordFrom(recorded);
        QVERIFY2(record.size() == 1 && record[0].startsWith(recordStarts), qPrintable(record.join(u'/')));
        QVERIFY(SavePosSetting(QStringLiteral("giSetVan"), QStringLiteral("1")));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The KICC sign pad asked by the script: the customer signs two seconds after the card screen asked, then
    // never; the card screen shows its signature frame both times, and asks whether to wait on once the shop's
    // wait has passed (No: the sale goes on unsigned).
    void padLinesOnTheCardScreen()
    {
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("1")));
        for (qint16 which : {qint16(0), qint16(1)}) {
            DbConn c;
            QCOMPARE(giOpenConnection(c, which), qint16(0));
            QVERIFY(c->execute(SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                            {QStringLiteral("PosCardSignWaitSec"), 3, QString()})));
        }
        writeScript(QStringLiteral("pad slow 2\npad none\n"));
        const qsizetype recorded = recordSize();
        const qsizetype ledgerBefore = sim().ledger.size();
        const QString wait = QStringLiteral("서명 시간이 초과되었습니다. 서명을 받으시겠습니까?");
        vktest::MsgBoxCapture boxes(vbNo);
        QElapsedTimer clock;
        qint64 signedAfter = 0, askedAfter = 0;
        Cashier c;
        c.deadlineMs = 60000;
        const auto signFrame = [] {
            auto *f = Cashier::child<QWidget>("fraSign");
            return Cashier::modalIs("frmCardChk") && f && f->isVisible();
        };
        const auto addCardSale = [&](const QString &name) {
            c.addTwoGoodsToSettlement(name);
            c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
            c.add(QStringLiteral("card swiped, F1"), [&] {
                if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
                Cashier::type(kSwiped);
                clock.start();
                Cashier::post(Qt::Key_F1);
                return true;
            });
            c.add(QStringLiteral("the signature frame up"), signFrame);
        };
        c.addLogin();
        addCardSale(QStringLiteral("a sale the customer signs slowly"));
        c.add(QStringLiteral("signed: approved and stored"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            signedAfter = clock.elapsed();
            return true;
        });
        addCardSale(QStringLiteral("a sale the customer never signs"));
        c.add(QStringLiteral("asked whether to wait on for the signature"), [&] {
            if (!mm::texts(boxes).contains(wait)) return false;
            askedAfter = clock.elapsed();
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("both sales stored"));

        VK_PLAY_CASHIER(c);
        QVERIFY(SavePosSetting(QStringLiteral("giSetSignPad"), QStringLiteral("0")));

        QCOMPARE(mm::texts(boxes).count(wait), 1);
        QVERIFY2(signedAfter >= 2000, qPrintable(QString::number(signedAfter)));
        QVERIFY2(askedAfter >= 3000, qPrintable(QString::number(askedAfter)));
        const QList<CardLibSimulator::LedgerEntry> run = sim().ledger.mid(ledgerBefore);
        QCOMPARE(run.size(), 2);
        // Signed, then unsigned: as the receipts' payment rows keep it.
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PclSss2 From %1 Order By PclChtNo Desc")
                                                .arg(gsMonTableName(QString(), QStringLiteral("PanList"), thisMonth()))));
        QList<int> signedRows;
        for (int i = 0; i < 2 && rs && !rs->eof(); ++i, rs->moveNext()) signedRows.prepend(int(gcVal(rs->field(0)).wholeTrunc()));
        CloseRs(rs);
        QCOMPARE(signedRows, (QList<int>{1, 0}));
        QCOMPARE(recordFrom(recorded), (QStringList{QStringLiteral("pad slow 2|signs after 2 s"), QStringLiteral("pad none|never signs")}));
        // Both pad lines used.
        QCOMPARE(QFile(hostFile("script.txt")).size(), qint64(0));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Three merchants on the KICC sign pad: slot 2 refused, slots 0 and 1 cancelled on the host; F1 again and
    // every slot is approved and stored.
    void multiMerchantSlotRefused()
    {
        makeMultiMerchantShop();
        addSecondMerchant();
        writeScript(QStringLiteral("slot 2 5101 한도초과\n"));
        const qsizetype recorded = recordSize();
        const qsizetype ledgerBefore = sim().ledger.size();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("three merchants' goods rung up"), [] {
            if (!Cashier::salesScreenReady()) return false;
            Cashier::ringUp({"8801043014809", "8801019306402", "8801056038014"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        mm::addMultiCashKey(c, QStringLiteral("all by card"), Qt::Key_F3);
        c.add(QStringLiteral("card swiped, F1"), [&] {
            if (!mm::typingIn("frmCardMulti", "txtiCard")) return false;
            c.check(mm::label("lblMultiGum00") == QStringLiteral("950") && mm::label("lblMultiGum01") == QStringLiteral("1,400")
                        && mm::label("lblMultiGum02") == QStringLiteral("1,600"),
                    QStringLiteral("shares ") + mm::label("lblMultiGum00") + u'/' + mm::label("lblMultiGum01") + u'/' + mm::label("lblMultiGum02"));
            Cashier::type(kSwiped);
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("slot 2 refused, the slots before it taken back"), [&] {
            if (!mm::typingIn("frmCardMulti", "txtiCard") || mm::label("lblGabu2") != QStringLiteral("Err")) return false;
            c.check(mm::label("lblGabu0") == QStringLiteral("OK") && mm::label("lblGabu1") == QStringLiteral("OK"),
                    QStringLiteral("slots ") + mm::label("lblGabu0") + u'/' + mm::label("lblGabu1"));
            const QList<CardLibSimulator::LedgerEntry> run = sim().ledger.mid(ledgerBefore);
            c.check(run.size() == 2 && run[0].terminalId == QStringLiteral("TIDSHOP") && run[1].terminalId == QStringLiteral("TIDM1")
                        && run[0].cancelled && run[1].cancelled,
                    QStringLiteral("host: ") + open(run).join(u','));
            c.check(!mm::texts(boxes).join(u'|').contains(QStringLiteral("망상취소")), QStringLiteral("messages: ") + mm::texts(boxes).join(u'/'));
            Cashier::type(kSwiped);
            c.check(mm::box("txtiCard")->text() == kSwiped, QStringLiteral("card box ") + mm::box("txtiCard")->text());
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.addCloseOnSalesScreen(QStringLiteral("every slot approved and stored"));

        VK_PLAY_CASHIER(c);

        const QList<CardLibSimulator::LedgerEntry> run = sim().ledger.mid(ledgerBefore);
        QCOMPARE(run.size(), 5);
        const QList<CardLibSimulator::LedgerEntry> kept = run.mid(2);
        QStringList expected;
        for (const CardLibSimulator::LedgerEntry &e : kept) {
            QVERIFY(!e.cancelled);
            expected << e.approvalNo + u'/' + e.terminalId + u'/' + QString::number(e.amount);
        }
        QCOMPARE(expected.size(), 3);
        QVERIFY(expected[2].endsWith(QStringLiteral("/TIDM2/1600")));
        for (const auto &[db, table] : {std::pair{gAdoMain, QStringLiteral("PanCard")}, std::pair{gAdoPos, QStringLiteral("PanCardT")}})
            QCOMPARE(storedSlots(db, table), expected);
        QVERIFY(scriptUsedUp());
        QCOMPARE(recordFrom(recorded).size(), 5);
        QVERIFY(recordFrom(recorded).value(2).startsWith(QStringLiteral("slot 2 5101 한도초과|declined 5101 한도초과")));
        QVERIFY(recordFrom(recorded).value(4).startsWith(QStringLiteral("slot 2 5101 한도초과|cancelled ")));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // F11 on the multi-merchant shop: the slot line waiting is the cancellation's, slot 0 cancelled and slot
    // 1 refused, slot 0 approved again; the next sale is then approved whole, the line gone.
    void cardCancellationTakesTheSlotLine()
    {
        const QString card = QStringLiteral("9410123412341236");
        const qsizetype ledgerBefore = sim().ledger.size();
        qsizetype recorded = 0;
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        mm::addMultiCardSale(c, card + QStringLiteral("=26121010000"));
        mm::addCancelListing(c, card, [&] {
            writeScript(QStringLiteral("slot 1 8000 취소불가\n"));
            recorded = recordSize();
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            // Slot 0 approved again: its row shows the approval that stands.
            c.check(mm::label("lblGabu1") == QStringLiteral("Err") && mm::label("lblGabu0") == QStringLiteral("재승인"),
                    QStringLiteral("results ") + mm::label("lblGabu0") + u'/' + mm::label("lblGabu1"));
            c.check(mm::label("lblCmitNo0") == sim().ledger.last().approvalNo && !sim().ledger.last().cancelled,
                    QStringLiteral("slot 0 shows ") + mm::label("lblCmitNo0"));
            Cashier::post(Qt::Key_Escape);
        });
        mm::addMultiCardSale(c, QStringLiteral("9410123412341238=26121010000"));
        c.addCloseOnSalesScreen(QStringLiteral("the next sale approved whole"));

        VK_PLAY_CASHIER(c);

        QVERIFY(scriptUsedUp());
        QCOMPARE(recordFrom(recorded).size(), 3);
        QVERIFY(recordFrom(recorded)[0].startsWith(QStringLiteral("slot 1 8000 취소불가|cancelled ")));
        QVERIFY(recordFrom(recorded)[1].startsWith(QStringLiteral("slot 1 8000 취소불가|declined 8000 취소불가")));
        QVERIFY(recordFrom(recorded)[2].startsWith(QStringLiteral("slot 1 8000 취소불가|approved ")));
        // The cancelled sale: slot 0 taken back and given again, slot 1 standing; the next sale's two slots.
        QStringList got;
        for (const CardLibSimulator::LedgerEntry &e : sim().ledger.mid(ledgerBefore))
            got << e.maskedCard.right(4) + u'/' + e.terminalId + u'/' + QString::number(e.amount) + (e.cancelled ? QStringLiteral("/x") : QString());
        QCOMPARE(got, (QStringList{"1236/TIDSHOP/950/x", "1236/TIDM1/1400", "1236/TIDSHOP/950", "1238/TIDSHOP/950", "1238/TIDM1/1400"}));
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // The merchants' cash receipts on the KICC sign pad, slot 1 refused: the shop's receipt issued before it
    // is taken back, and the host's ledger marks its approval cancelled.
    void multiMerchantCashReceiptRolledBack()
    {
        writeScript(QStringLiteral("slot 1 5101 한도초과\n"));
        const qsizetype ledgerBefore = sim().ledger.size();
        const qsizetype cashBefore = sim().cashLedger.size();
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        mm::addMultiCashKey(c, QStringLiteral("M"), Qt::Key_M);
        c.add(QStringLiteral("the number typed, F1"), [&] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        c.add(QStringLiteral("slot 1 refused; Esc"), [&] {
            if (!Cashier::activeModalIs("frmMultiMon") || mm::label("lblGabu1") != QStringLiteral("ERR")) return false;
            c.check(mm::texts(boxes).join(u'/').contains(QStringLiteral("한도초과")), QStringLiteral("boxes ") + mm::texts(boxes).join(u'/'));
            Cashier::post(Qt::Key_Escape);
            return true;
        });
        c.add(QStringLiteral("out of settlement unsaved"), [&] {
            if (Cashier::activeModalIs("frmMultiCash")) {
                Cashier::post(Qt::Key_Escape);
                return false;
            }
            if (!Cashier::salesScreenReady()) return false;
            frmMain::instance()->close();
            return true;
        });

        VK_PLAY_CASHIER(c);

        QVERIFY(scriptUsedUp());
        const QList<CardLibSimulator::LedgerEntry> run = sim().ledger.mid(ledgerBefore);
        QCOMPARE(run.size(), 1);
        QCOMPARE(run[0].terminalId, QStringLiteral("TIDSHOP"));
        QCOMPARE(run[0].amount, qint64(950));
        QVERIFY(run[0].cancelled);
        for (const CardLibSimulator::CashEntry &e : sim().cashLedger.mid(cashBefore)) QVERIFY(e.undone);
        // The ledger file says so too.
        CardLibSimulator again;
        again.keepLedgerIn(hostFile("ledger.txt"));
        bool found = false;
        for (const CardLibSimulator::LedgerEntry &e : again.ledger)
            if (e.approvalNo == run[0].approvalNo && e.terminalId == run[0].terminalId) found = e.cancelled;
        QVERIFY(found);
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // Every request the host received in these cases is in its request record, each card number masked, the
    // KFTC library's user ID and passwords starred.
    void requestRecordHoldsEveryRequest()
    {
        QFile f(hostFile("requests.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString all = QString::fromUtf8(f.readAll());
        QCOMPARE(QFile::permissions(f.fileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        qsizetype answered = 0;
        for (const QString &line : all.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            QCOMPARE(f.size(), 5);
            // The start-ups and the merchant downloads are no card requests.
            if (f[1] == QStringLiteral("DownLoadRequestA") || f[1] == QStringLiteral("KFTC_POS_TRANS 240")
                || f[1] == QStringLiteral("KFTC_POS_TRANS 241") || (f[1] == QStringLiteral("StarTran") && f[2].startsWith(QStringLiteral("020090"))))
                continue;
            ++answered;
            // A card request names the card masked; the cash receipts name the customer's phone number.
            const bool cash = f[2].startsWith(QStringLiteral("B1")) || f[2].startsWith(QStringLiteral("B2"));
            QVERIFY2(f[2].contains(cash ? QStringLiteral("01012345678") : QStringLiteral("941012******")), qPrintable(line));
        }
        QCOMPARE(answered, qsizetype(sim().requestsSeen));
        for (const QString &full : {kEvenCard, QStringLiteral("9410123412341236"), QStringLiteral("9410123412341238"), QStringLiteral("=2612"),
                                    QStringLiteral("demo77"), QStringLiteral("7249")})
            QVERIFY2(!all.contains(full), qPrintable(full));
    }
};

VK_PROGRAM_TEST_MAIN(TstCardHostScriptE2e)
#include "tst_card_host_script_e2e_db.moc"
