// The books' rules the door reads back before it commits, met by the cashier's keys on the sample shop from
// main(): a credit chit taken over (3000) and made to pay money out, a collection whose cash box holds a refused
// minus beside an approved card, and a card slip typed by hand with the approval of another chit. Each is refused
// in the books' words with nothing written; the host's ledger, the stored rows and the audit agree after each,
// and the cashier goes on.
#include <QtTest>

#include <QInputDialog>
#include <QLineEdit>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "books_audit.h"
#include "cash_receipt_ledger.h"
#include "cashier_script.h"
#include "credit_script.h"
#include "failure_texts.h"
#include "kept_approval_script.h"
#include "return_script.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410123412341234");
constexpr int kYes = 6;  // vbYes

QString chits() { return mm::monTable("PanChit"); }
qint64 number(const QString &sql) { return vktest::scalarOf(gAdoMain, sql.arg(chits())); }
qint64 storedChits() { return vktest::scalarOf(gAdoPos, QStringLiteral("Select Count(*) From %1").arg(mm::monTable("PanChitT"))); }
// The chit's parts as stored on the shop: total, cash, credit ("" when it is not there).
QString partsOf(qint32 no)
{
    return mm::firstValue(QStringLiteral("Select PctHab || '/' || PctMoney || '/' || PctOisang From %1 Where PctChtNo=%2").arg(chits()).arg(no));
}
QString customer(qint64 key)
{
    return mm::firstValue(QStringLiteral("Select CcdKemra || '/' || CcdJumsu From CstCode Where CcdKey=%1").arg(key));
}

// The boxes shown with this title.
QStringList titled(const vktest::MsgBoxCapture &boxes, const QString &title)
{
    QStringList out;
    for (const auto &b : boxes.boxes)
        if (b.title == title) out << b.text;
    return out;
}

// One of the cashier's keys on the sales screen: a named key, or else text typed into the focus.
void playKey(const QString &key)
{
    static const QHash<QString, Qt::Key> keys{{"Enter", Qt::Key_Return}, {"Up", Qt::Key_Up}, {"F6", Qt::Key_F6}, {"F9", Qt::Key_F9}, {"F12", Qt::Key_F12}};
    if (keys.contains(key)) QTest::keyClick(Cashier::focus(), keys.value(key));
    else Cashier::type(key);
}

// Waits for the sales screen with `count` chits stored, then runs `then`.
void addStored(Cashier &c, const QString &name, const std::function<qint64()> &count, const std::function<void()> &then = {})
{
    c.add(name, [count, then] {
        if (!Cashier::salesScreenReady() || storedChits() != count()) return false;
        if (then) then();
        return true;
    });
}

// The refusal in the books' words: its box read and answered; `then` checks what stands.
void addBooksRefusal(Cashier &c, vktest::MsgBoxCapture &boxes, const QStringList &words, const std::function<void()> &then = {})
{
    c.add(QStringLiteral("refused in the books' words"), [&c, &boxes, words, then] {
        // Told under the books' title, or with a card approval kept, as a store that failed.
        QStringList refused;
        for (const auto &b : boxes.boxes)
            if (b.text.contains(QStringLiteral("장부에 맞지 않아 아무것도 저장하지 않았습니다."))) refused << b.title + u':' + b.text;
        c.seen = boxes.shown().join(u'|') + QStringLiteral(" / stored chits %1").arg(storedChits());
        if (refused.isEmpty()) return false;
        for (const QString &w : words) c.check(refused.first().contains(w), QStringLiteral("told: ") + refused.first());
        c.check(refused.first().startsWith(QStringLiteral("저장불가:")) || refused.first().startsWith(QStringLiteral("저장오류:")),
                QStringLiteral("told: ") + refused.first());
        for (const auto &b : boxes.boxes) c.check(vktest::inKoreanOnly(b.text), QStringLiteral("not Korean: ") + b.text);
        if (then) then();
        boxes.boxes.clear();
        return true;
    });
}

} // namespace

class TstBooksRulesE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase() { VK_PREPARE_SAMPLE_COUNTER(home, scanPort); }
    void cleanup()
    {
        gAdoMain.reset();
        gAdoPos.reset();
    }

    // 박서준 buys for 보크식당 on credit; 3000 takes the chit over and the cashier makes it pay money out, by a
    // negative unit price (Up, F6) or by return lines (F12). Saving it is refused in the books' words: the credit
    // chit stands as it was, the partner owes it, 박서준 has what he had and the host was asked nothing. The
    // cashier clears the sale, takes the chit over again and it is paid in cash.
    void aTakeOverNeverPaysOut_data()
    {
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("total");        // the credit chit's, on the screen once taken over
        QTest::addColumn<QStringList>("paysOut");  // the keys that make it pay money out
        QTest::addColumn<QString>("outTotal");     // the screen's total then
        QTest::newRow("a negative unit price") << credit::kRamen << QStringLiteral("950") << QStringList{"Up", "F6", "-950", "Enter"}
                                               << QStringLiteral("-950");
        QTest::newRow("return lines") << credit::kRice << QStringLiteral("29,800")
                                      << QStringList{"F12", credit::kRice, "Enter", credit::kRice, "Enter", "F12"} << QStringLiteral("-29,800");
    }
    void aTakeOverNeverPaysOut()
    {
        QFETCH(QString, goods);
        QFETCH(QString, total);
        QFETCH(QStringList, paysOut);
        QFETCH(QString, outTotal);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qint64 chits = 0;
        qsizetype ledger = 0;
        qint32 saleNo = 0;
        QString sold, cst;
        vktest::BooksStart start;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            ledger = vktest::hostLedger().size();
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        credit::addPartnerBuyer(c);
        c.addGoodsToSettlement(QStringLiteral("to settlement"), {goods});
        credit::addAllOnCredit(c, "frmCash");
        addStored(c, QStringLiteral("the credit sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            sold = partsOf(saleNo);
            cst = customer(2);
        });
        credit::addTakeOverPick(c, [&] { return saleNo; });
        c.add(QStringLiteral("taken over; the keys that pay out; Enter"), [&] {
            frmMain *m = frmMain::instance();
            if (!Cashier::salesScreenReady() || m->lblHabGum->text() != total) return false;
            for (const QString &k : paysOut) playKey(k);
            c.check(m->lblHabGum->text() == outTotal, QStringLiteral("total ") + m->lblHabGum->text());
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        addBooksRefusal(c, boxes, {QStringLiteral("외상전표(%1").arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))),
                                   QStringLiteral("외상회수는 외상을 받는 것이며 돈을 내주지 않습니다.")},
                        [&] {
                            c.check(partsOf(saleNo) == sold, QStringLiteral("the credit chit is now ") + partsOf(saleNo) + QStringLiteral(", was ") + sold);
                            c.check(storedChits() == chits, QStringLiteral("chits %1").arg(storedChits()));
                            c.check(customer(2) == cst, QStringLiteral("박서준 ") + customer(2) + QStringLiteral(", was ") + cst);
                        });
        auto lastKey = std::make_shared<QElapsedTimer>();
        c.add(QStringLiteral("the sale cleared (F9 on every line)"), [&c, lastKey] {
            frmMain *m = frmMain::instance();
            c.seen = QStringLiteral("line 1 '%1', total %2, modal %3").arg(gsSprText(m->vaSpread1, 1, 1), m->lblHabGum->text(),
                                                                          Cashier::modal() ? Cashier::modal()->objectName() : QString());
            if (!Cashier::salesScreenReady()) return false;
            if (gsSprText(m->vaSpread1, 1, 1).isEmpty()) {
                if (m->returnMode() != 0) Cashier::post(Qt::Key_F12);
                return true;
            }
            // A line at a time, each once the screen has taken the one before.
            if (lastKey->isValid() && lastKey->elapsed() < 300) return false;
            lastKey->start();
            Cashier::post(Qt::Key_Up);
            Cashier::post(Qt::Key_F9);
            return false;
        });
        credit::addTakeOverPick(c, [&] { return saleNo; });
        c.add(QStringLiteral("taken over again; Enter"), [&] {
            if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() != total) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.addCashEnter();
        c.addSave();
        c.add(QStringLiteral("stored as a cash sale under its number"), [&] {
            c.seen = partsOf(saleNo);
            return Cashier::salesScreenReady() && glReuseChtNo == 0
                && number(QStringLiteral("Select Count(*) From %1 Where PctChtNo=") + QString::number(saleNo) + QStringLiteral(" And PctOiSang=0 And PctMoney>0")) == 1;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits);
        QCOMPARE(vktest::hostLedger().size(), ledger);
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 보크식당 has paid nothing in this month. In its collection window -30,000 in the cash box is refused, and
    // stays there; F2 and the card: the host approves 40,000. Storing card 40,000 beside cash -30,000 is refused
    // in the books' words (30,000 would leave the drawer), the approval is told kept; Esc closes the window and
    // takes the approval back at the host. No collection is stored.
    void aCollectionNeverPaysOutCashNotPaidIn()
    {
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qsizetype ledger = 0;
        QString approval;
        vktest::BooksStart start;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            ledger = vktest::hostLedger().size();
            start = vktest::booksStart(gAdoMain, thisMonth());
            return number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")) == 0;
        });
        credit::addCollectionWindow(c);
        c.add(QStringLiteral("F1, -30000, Enter"), [] {
            if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F1);
            Cashier::type(QStringLiteral("-30000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("refused by the window"), [&] {
            if (boxes.boxes.isEmpty() || !Cashier::activeModalIs("frmOiReturn")) return false;
            c.check(kept::allTexts(boxes).contains(QStringLiteral("입금 취소 30,000원은")), QStringLiteral("told ") + kept::allTexts(boxes));
            boxes.boxes.clear();
            return true;
        });
        c.add(QStringLiteral("F2"), [] {
            if (!Cashier::activeModalIs("frmOiReturn") || !Cashier::focus()) return false;
            Cashier::post(Qt::Key_F2);
            return true;
        });
        c.add(QStringLiteral("frmCardChk: the card, 40,000"), [] {
            if (!mm::typingIn("frmCardChk", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiGum")->selectAll();
            Cashier::type(QStringLiteral("40000"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("approved at the host"), [&] {
            if (vktest::hostLedger().size() != ledger + 1) return false;
            approval = vktest::hostLedger().last().approvalNo;
            c.check(vktest::hostLedger().last().amount == 40000, QStringLiteral("approved %1").arg(vktest::hostLedger().last().amount));
            return true;
        });
        // The window may set its boxes right before the store; whatever it hands the door, no cash leaves.
        c.add(QStringLiteral("refused, or stored as the card alone"), [&] {
            const QStringList refused = titled(boxes, QStringLiteral("저장불가"));
            if (!refused.isEmpty()) {
                c.check(refused.first().contains(QStringLiteral("거래처 보크식당(100)의 이번 달 현금 입금이 모두 -30,000원이 됩니다. "
                                                                "현금으로 입금받은 것보다 30,000원 더 현금으로 내주게 됩니다")),
                        QStringLiteral("told: ") + refused.first());
                c.check(refused.first().contains(QStringLiteral("승인번호 %1").arg(approval)), QStringLiteral("the approval not told kept: ") + refused.first());
                c.check(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")) == 0, QStringLiteral("a collection stored"));
                boxes.boxes.clear();
                boxes.answer = kYes;
                Cashier::post(Qt::Key_Escape);
                return true;
            }
            return Cashier::salesScreenReady() && number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")) == 1;
        });
        c.add(QStringLiteral("the approval taken back at the host, or stored"), [&] {
            if (Cashier::modalIs("frmDisCard") && mm::typingIn("frmDisCard", "txtiCard")) {
                Cashier::type(kCard);
                Cashier::post(Qt::Key_F2);
                return false;
            }
            if (!Cashier::salesScreenReady()) return false;
            boxes.answer = 1;
            frmMain::instance()->close();
            return true;
        });
        VK_PLAY_CASHIER(c);

        // No cash left the drawer: the collections are the card alone, or none and the approval cancelled.
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9 And PctMoney<0")), qint64(0));
        const QList<vktest::HostEntry> host = vktest::hostLedger();
        QCOMPARE(host.size(), ledger + 1);
        const bool stored = number(QStringLiteral("Select Count(*) From %1 Where PctSss2=9")) == 1;
        QCOMPARE(host.last().cancelled, !stored);
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A walk-in's 29,800 card sale holds approval A. A card slip typed by hand with A (the same card, amount and
    // day, card company 0031) is refused at its store, naming the chit that holds A: as 박서준's card collection
    // (F3 in 외매회수) and as a new sale's card (PgUp in the payment window). Nothing is stored and the host is
    // asked nothing.
    void aSlipTypedByHandNeverHoldsAnotherChitsApproval_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("the collection's F3") << true;
        QTest::newRow("the payment window's PgUp") << false;
    }
    void aSlipTypedByHandNeverHoldsAnotherChitsApproval()
    {
        QFETCH(bool, collection);
        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.deadlineMs = 150000;
        qint64 chits = 0;
        qsizetype ledger = 0;
        qint32 saleNo = 0;
        QString approval, date;
        vktest::BooksStart start;
        c.addLogin();
        c.add(QStringLiteral("what stands so far"), [&] {
            if (!Cashier::salesScreenReady()) return false;
            chits = storedChits();
            start = vktest::booksStart(gAdoMain, thisMonth());
            return true;
        });
        c.addGoodsToSettlement(QStringLiteral("the walk-in's sale"), {credit::kRice});
        c.addSettlementKey(QStringLiteral("F3"), Qt::Key_F3);
        ret::addCardApproval(c, kCard);
        addStored(c, QStringLiteral("the walk-in's card sale stored"), [&] { return chits + 1; }, [&] {
            ++chits;
            saleNo = goSetBFChtNo;
            approval = vktest::hostLedger().last().approvalNo;
            date = mm::firstValue(QStringLiteral("Select PctCmitDate From %1 Where PctChtNo=%2").arg(mm::monTable("PanChit")).arg(saleNo));
            ledger = vktest::hostLedger().size();
        });
        if (collection) {
            credit::addCollectionWindow(c);
            c.add(QStringLiteral("F3"), [] {
                if (!mm::typingIn("frmOiReturn", "txtOiIpgum")) return false;
                Cashier::post(Qt::Key_F3);
                return true;
            });
        } else {
            c.addGoodsToSettlement(QStringLiteral("a new sale"), {credit::kRice});
            c.addSettlementKey(QStringLiteral("PgUp"), Qt::Key_PageUp);
        }
        c.add(QStringLiteral("카드단순저장: the card, 29,800, approval A and its day"), [&] {
            if (!mm::typingIn("frmCardOK", "txtiCard")) return false;
            Cashier::type(kCard);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            if (collection) {
                mm::box("txtiGum")->selectAll();
                Cashier::type(QStringLiteral("29800"));
            }
            c.check(mm::box("txtiGum")->text() == QStringLiteral("29,800"), QStringLiteral("amount ") + mm::box("txtiGum")->text());
            QTest::keyClick(Cashier::focus(), Qt::Key_Down);
            mm::box("txtiNo")->selectAll();
            Cashier::type(approval);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
            mm::box("txtiDate")->selectAll();
            Cashier::type(date);
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("card company 0031"), [] {
            auto *ask = qobject_cast<QInputDialog *>(Cashier::modal());
            if (!ask || !ask->isActiveWindow()) return false;
            ask->setTextValue(QStringLiteral("0031"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
        addBooksRefusal(c, boxes, {QStringLiteral("승인번호 %1").arg(approval), QStringLiteral("이미 전표(")},
                        [&] {
                            const QString holder = QStringLiteral("이미 전표(%1, %2)에 기록된 승인입니다")
                                                       .arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")))
                                                       .arg(saleNo);
                            c.check(boxes.shown().join(u'|').contains(holder), QStringLiteral("not named: ") + holder);
                            c.check(storedChits() == chits, QStringLiteral("chits %1").arg(storedChits()));
                        });
        // Esc, and 예 where the window asks whether to close without storing.
        auto lastKey = std::make_shared<QElapsedTimer>();
        c.add(QStringLiteral("Esc back to the sales screen"), [&c, &boxes, lastKey] {
            boxes.answer = kYes;
            c.seen = QStringLiteral("window %1, focus %2").arg(Cashier::modal() ? Cashier::modal()->objectName() : QString(),
                                                               Cashier::focus() ? Cashier::focus()->objectName() : QString());
            if (Cashier::salesScreenReady()) {
                boxes.answer = 1;
                return true;
            }
            if (!Cashier::modal() || (lastKey->isValid() && lastKey->elapsed() < 500)) return false;
            lastKey->start();
            // The cashier clicks the window in front when the keyboard is nowhere.
            if (!Cashier::modal()->isActiveWindow()) Cashier::modal()->activateWindow();
            Cashier::post(Qt::Key_Escape);
            return false;
        });
        c.addCloseOnSalesScreen(QStringLiteral("closed"));
        VK_PLAY_CASHIER(c);

        QCOMPARE(storedChits(), chits);
        QCOMPARE(vktest::hostLedger().size(), ledger);
        QCOMPARE(number(QStringLiteral("Select Count(*) From %1 Where PctCmitNo='") + approval + u'\''), qint64(1));
        const QStringList faults = vktest::booksAuditFaults(gAdoMain, gAdoPos, thisMonth(), start);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

VK_PROGRAM_TEST_MAIN(TstBooksRulesE2e)
#include "tst_books_rules_e2e_db.moc"
