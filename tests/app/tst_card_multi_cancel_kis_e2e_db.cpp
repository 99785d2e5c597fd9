// The multi-merchant card cancellation over KIS through the running program: a sale approved on two
// merchants, then F11, the card's sale listed and F1. Each way the exchange can end is played to its end
// (stored, or closed with the cancellations left unstored), and afterwards every cancellation the KIS host
// accepted is found in the stored cancelling sale, and no other.
#include <QtTest>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "cards/card_screen.h"
#include "cards/kis_exchange.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "multimerchant/cancel/frm_card_multi_cancel.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

using A = CardLibSimulator::Answer;
using P = CardLibSimulator::Pad;

using mm::label;

// The boxes the cancellation showed, as text|title (the test machine's missing receipt printer left out).
QStringList shown(const vktest::MsgBoxCapture &boxes)
{
    QStringList t;
    for (const auto &b : boxes.boxes)
        if (!b.text.startsWith(QStringLiteral("포트를 찾을 수 없습니다"))) t << b.text + u'|' + b.title;
    return t;
}

qint32 count(const DbConn &conn, const QString &sql, const QVariantList &values = {})
{
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(sql, values));
    const qint32 n = rs && !rs->eof() ? qint32(gcVal(rs->field(0)).wholeTrunc()) : -1;
    CloseRs(rs);
    return n;
}

QString table(const char *base, const QString &suffix)
{
    const QDate d = QDate::currentDate();
    return gsMonTableName(QString(), QString::fromLatin1(base) + suffix, giYyMm(qint16(d.year()), qint16(d.month())));
}

const QString kPadError = QStringLiteral("싸인패드에 문제가 발생했습니다.|싸인패드오류");
const QString kAskCompany = QStringLiteral("카드사에 문의하세요..|카드사 문의요망");
const QString kUnsaved = QStringLiteral("카드취소가 저장되지 않았습니다. 닫으시겠습니까?|복수가맹점 카드취소");

} // namespace

class TstCardMultiCancelKisE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_MULTI_MERCHANT_COUNTER(home, scanPort);
        // A pad that never answers gives up quickly here.
        CardScreen::awaitLimitMs = 300;
    }
    void cleanupTestCase() { CardScreen::awaitLimitMs = 0; }

    void kisCancellationEnds_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QList<int>>("answers"); // the KIS host's answers from the first F1 on; the last repeats
        QTest::addColumn<int>("broken");         // what the library returns when its exchange breaks
        QTest::addColumn<int>("pad");            // the pad at the first F1; it signs from then on
        QTest::addColumn<QStringList>("first");  // lblGabu0/lblGabu1 after the first F1 ("" when it stored)
        QTest::addColumn<QStringList>("boxes");  // shown by the first F1
        QTest::addColumn<QString>("end");        // "first": the first F1 stores; "again": the next F1 stores;
                                                 // "closed": the next F1 is refused too and Esc leaves
        QTest::addColumn<int>("sends");          // KIS requests in all
        const QList<int> rule;
        QTest::newRow("both cancelled under the signature") << "9410123412341240" << rule << -1 << int(P::Signs) << QStringList{}
                                                            << QStringList{} << "first" << 2;
        QTest::newRow("refused at slot 1, accepted on F1 again")
            << "9410123412341242" << QList<int>{int(A::Approve), int(A::Decline), int(A::Approve)} << -1 << int(P::Signs)
            << QStringList{"OK", "Err"} << QStringList{} << "again" << 3;
        QTest::newRow("refused at slot 1 twice, Esc leaves")
            << "9410123412341244" << QList<int>{int(A::Approve), int(A::Decline)} << -1 << int(P::Signs) << QStringList{"OK", "Err"}
            << QStringList{} << "closed" << 3;
        QTest::newRow("broken exchange at slot 1")
            << "9410123412341246" << QList<int>{int(A::Approve), int(A::LibraryFailure), int(A::Approve)} << -1 << int(P::Signs)
            << QStringList{"OK", ""} << QStringList{QStringLiteral("승인을 다시 하세요|카드 재승인요청")} << "again" << 3;
        QTest::newRow("library 98 at slot 0")
            << "9410123412341248" << QList<int>{int(A::LibraryFailure), int(A::Approve)} << 98 << int(P::Signs) << QStringList{"", ""}
            << QStringList{QStringLiteral("망상취소가 실패했습니다.카드사로 반드시 전화하셔야합니다.|카드사 전화요망!!")} << "again" << 3;
        QTest::newRow("pad error") << "9410123412341250" << rule << -1 << int(P::Fails) << QStringList{"", ""}
                                   << QStringList{kPadError, kAskCompany} << "again" << 2;
        QTest::newRow("pad abandoned") << "9410123412341252" << rule << -1 << int(P::NeverAnswers) << QStringList{"", ""}
                                       << QStringList{kPadError, kAskCompany} << "again" << 2;
    }
    void kisCancellationEnds()
    {
        QFETCH(QString, card);
        QFETCH(QList<int>, answers);
        QFETCH(int, broken);
        QFETCH(int, pad);
        QFETCH(QStringList, first);
        QFETCH(QStringList, boxes);
        QFETCH(QString, end);
        QFETCH(int, sends);
        vktest::MsgBoxCapture capture(vbCancel);
        CardLibSimulator *sim = nullptr;
        qint32 logBefore = 0, logAfter = 0;
        bool kisShown = false;
        const QString swiped = card + QStringLiteral("=26121010000");
        Cashier c;
        c.deadlineMs = 90000;
        c.addLogin();
        c.add(QStringLiteral("a fresh host"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            sim = gpCardLibSimulator();
            c.check(sim != nullptr, QStringLiteral("no simulated host"));
            if (sim) sim->reset();
            return sim != nullptr;
        });
        mm::addMultiCardSale(c, swiped);
        c.add(QStringLiteral("the terminal on KIS from here; F11"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            c.check(sim->openApprovals().size() == 2, QStringLiteral("approvals %1").arg(sim->openApprovals().size()));
            giSetVan = 10;
            sim->pad = P(pad);
            sim->kisBrokenReturn = qint16(broken);
            for (int a : answers) sim->scriptHost({A(a), QStringLiteral("7001"), QStringLiteral("한도초과 거절")});
            logBefore = count(gAdoPos, QStringLiteral("Select Count(*) From CardLog Where ClgVanGbn=10 And ClgGbn In (0, 1)"));
            Cashier::post(Qt::Key_F11);
            return true;
        });
        c.add(QStringLiteral("listed, F1"), [&] {
            if (!mm::typingIn("frmCardMultiCancel", "txtCard")) return false;
            // What a login told of an earlier case's cancellations left unstored is that case's.
            capture.boxes.clear();
            auto *kis = Cashier::child<QWidget>("Kis");
            kisShown = kis && !kis->isHidden();
            // Merchant captions: numbers until the commit reads the shop's names.
            c.check(label("lblPosMultiCardCompBigo00") == QStringLiteral("매장") && label("lblPosMultiCardCompBigo04") == QStringLiteral("4"),
                    QStringLiteral("captions at load ") + label("lblPosMultiCardCompBigo04"));
            Cashier::type(swiped);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            c.check(Cashier::child<SpreadGrid>("vaSpread1")->MaxRows() == 1, QStringLiteral("rows"));
            if (end == QStringLiteral("first")) {
                Cashier::post(Qt::Key_F1);
                return true;
            }
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            c.check(Cashier::modalIs("frmCardMultiCancel"), QStringLiteral("window closed after a failure"));
            const QStringList gabu{label("lblGabu0"), label("lblGabu1")};
            c.check(gabu == first, QStringLiteral("results ") + gabu.join(u'/'));
            c.check(label("lblPosMultiCardCompBigo01") == QStringLiteral("과자나라"), QStringLiteral("caption ") + label("lblPosMultiCardCompBigo01"));
            c.check(shown(capture) == boxes, QStringLiteral("boxes ") + shown(capture).join(u'/'));
            if (first.contains(QStringLiteral("Err")))
                c.check(label("lblMsg") == QStringLiteral("한도초과 거절"), QStringLiteral("message ") + label("lblMsg"));
            if (first.value(0) == QStringLiteral("OK")) {
                // Slot 0 stands cancelled and unstored: Esc asks, and Cancel keeps the window.
                QTest::keyClick(Cashier::focus(), Qt::Key_Escape);
                c.check(shown(capture).value(boxes.size()) == kUnsaved, QStringLiteral("no question: ") + shown(capture).join(u'/'));
                c.check(Cashier::modalIs("frmCardMultiCancel"), QStringLiteral("Esc closed the window"));
            }
            sim->pad = P::Signs;
            if (end == QStringLiteral("closed")) {
                const qsizetype before = shown(capture).size();
                QTest::keyClick(Cashier::focus(), Qt::Key_F1);
                c.check(label("lblGabu0") == QStringLiteral("OK") && label("lblGabu1") == QStringLiteral("Err"),
                        QStringLiteral("results again ") + label("lblGabu0") + u'/' + label("lblGabu1"));
                c.check(shown(capture).size() == before, QStringLiteral("boxes again ") + shown(capture).join(u'/'));
                capture.answer = vbYes;
                Cashier::post(Qt::Key_Escape);
            } else {
                Cashier::post(Qt::Key_F1);
            }
            return true;
        });
        c.add(QStringLiteral("back on the sales grid"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            logAfter = count(gAdoPos, QStringLiteral("Select Count(*) From CardLog Where ClgVanGbn=10 And ClgGbn In (0, 1)"));
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);
        QVERIFY(sim);
        QVERIFY(kisShown);

        // Every KIS request and its reply went to the card log, and only the requests the run needed were sent.
        QCOMPARE(sim->callNames().count(QStringLiteral("VB_Nacf_Sign_Approval")) + sim->callNames().count(QStringLiteral("VB_Nacf_approval")),
                 sends);
        QCOMPARE(logAfter - logBefore, 2 * sends);
        // The log keeps the card masked, never the number or the swiped track.
        QCOMPARE(count(gAdoPos, QStringLiteral("Select Count(*) From CardLog Where ClgData Like ? Or ClgData Like ?"),
                       {QStringLiteral("%") + card + QStringLiteral("%"), QStringLiteral("%=2612101%")}),
                 0);
        QVERIFY(!QFile::exists(KisSignImage()));

        // The host's ledger against the stored cancelling sale, on both databases.
        const QString masked = card.left(6) + QStringLiteral("******") + card.right(4);
        QList<CardLibSimulator::LedgerEntry> entries;
        for (const auto &e : sim->ledger)
            if (e.maskedCard == masked) entries << e;
        QCOMPARE(entries.size(), 2);
        QStringList accepted;
        for (const auto &e : entries)
            if (e.cancelled) accepted << QStringLiteral("%1 %2 %3").arg(e.terminalId, e.approvalNo).arg(e.amount);
        const bool stored = end != QStringLiteral("closed");
        QCOMPARE(accepted.size(), stored ? 2 : 1);
        for (const auto &[conn, suffix] : {std::pair{&gAdoMain, QString()}, std::pair{&gAdoPos, QStringLiteral("T")}}) {
            RsPtr rs;
            glOpenRs(*conn, rs, SqlStatement(QStringLiteral("Select PcdDanNo, PcdCmitNo, PcdCardGum, PcdChtNo From %1 Where PcdCardNo=? And PcdCardGum<0 Order By PcdSeqNo")
                                                 .arg(table("PanCard", suffix)),
                                             {masked}));
            QStringList rows;
            qint32 chtNo = 0;
            for (; rs && !rs->eof(); rs->moveNext()) {
                rows << QStringLiteral("%1 %2 %3").arg(gsVal(rs->field(0)), gsVal(rs->field(1))).arg(-gcVal(rs->field(2)).wholeTrunc());
                chtNo = qint32(gcVal(rs->field(3)).wholeTrunc());
            }
            CloseRs(rs);
            QCOMPARE(rows, stored ? accepted : QStringList{});
            if (!stored) continue;
            // The cancelling chit and its list row: negated, signed on the pad in the run that finished it.
            QCOMPARE(count(*conn, QStringLiteral("Select Count(*) From %1 Where PctChtNo=? And PctCard=-2350").arg(table("PanChit", suffix)), {chtNo}), 1);
            QCOMPARE(count(*conn, QStringLiteral("Select PclSss2 From %1 Where PclChtNo=?").arg(table("PanList", suffix)), {chtNo}), 1);
        }
        if (!stored) {
            // The cancellation left unstored has its reply in the card log.
            for (const auto &e : entries)
                if (e.cancelled)
                    QCOMPARE(count(gAdoPos, QStringLiteral("Select Count(*) From CardLog Where ClgVanGbn=10 And ClgGbn=1 And ClgData Like ?"),
                                   {QStringLiteral("%") + e.approvalNo + QStringLiteral("%")}),
                             1);
        }
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstCardMultiCancelKisE2e)
#include "tst_card_multi_cancel_kis_e2e_db.moc"
