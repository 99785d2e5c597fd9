// The settlement screen driven by keys, on a shop and a terminal database.
#include <QtTest>

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "settlement_fixture.h"
#include "foundation/button_keys.h"
#include "foundation/input_box.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "settlement/frm_card_ok.h"
#include "settlement/frm_cash.h"
#include "settlement/settlement_state.h"
#include "typed_entry.h"

using namespace salefx;

namespace {
QStringList g_sent;
}

class TestFrmCash : public QObject {
    Q_OBJECT
    DbConn shop, terminal;

    QString tbl(const QString &base) const { return base + sfx(); }
    int rows(const DbConn &c, const QString &base) const { return count(c, QStringLiteral("Select Count(*) From ") + tbl(base)); }

    static void handOver(Currency total) { settlefx::handOverSale(total, {Currency(5000)}); }

    // The header columns of the stored chit on one database, as plain text.
    QStringList header(const DbConn &c, const QString &table)
    {
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctChtNo, PctHab, PctRGum, PctCGum, PctMoney, PctCard, PctCdComNo, "
                                                    "PctCdComName, PctCardNo, PctCdGubun From ") + tbl(table)));
        QStringList out;
        if (!rs->eof())
            for (int i = 0; i < 10; ++i) {
                const QString t = gsVal(rs->field(i));
                out << (i < 6 ? gsCyText(gcVal(t), 0) : t);
            }
        CloseRs(rs);
        return out;
    }

private slots:
    void initTestCase()
    {
        openShopAndTerminal(shop, terminal);
        if (!shop) return;  // skipped: no PostgreSQL server
        installButtonKeys(*qApp);
        // The tables the receipt and the card check read beside the sale.
        for (const char *t : {"ComCode", "GdsCode"}) ensureTable(shop, QString::fromLatin1(t));
    }
    void cleanupTestCase() { closeShopAndTerminal(); }
    void init()
    {
        resetAll();
        setRegInt(QStringLiteral("PosChitNoSeq"), 1);
        giSetJulsa = 5;
        giSetVan = 3;
        giPanPayOk = 0;
        gtCardKept.clear();
        ClearCardCmit();
        gtSettleSvc = SettlementServices{};
        // The receipt file is written and found as in the program.
        gtSettleSvc.Print_File = [](const QString &date, qint32 no, qint16 kind, qint16 reload) {
            Print_File(date, no, kind, reload, ReceiptContext::current());
        };
        gtSettleSvc.ReceiptFilePath = [](const QString &date, qint32 no) { return gsReceiptFilePath(date, no, giOnLine); };
        // No receipt printer here: what would reach the port is recorded instead.
        g_sent.clear();
        gtSettleSvc.Print_FileSend = [](const QString &path, qint16) { g_sent << QFileInfo(path).fileName(); };
        gtSettleSvc.Print_Kemra = [](const QString &, qint32 no, qint16, qint16) { g_sent << QStringLiteral("direct %1").arg(no); };
        gfInputBoxHook = nullptr;
        exec(shop, QStringLiteral("Delete From ComCode"));
        gsGMDown.clear();
    }

    // Enter in the empty cash box pays the rest of the total in cash; the record button (clicked, or pressed
    // with Enter or Space once Enter put the focus on it) or, with the quick write switch, Enter itself
    // stores the sale once: header, payment list and lines on both databases.
    void cashSalePaidByEnter_data()
    {
        QTest::addColumn<int>("writeSpeed");
        QTest::addColumn<QString>("ownVoucher");
        QTest::addColumn<int>("recordKey");  // 0: a mouse click on the record button
        QTest::addColumn<QStringList>("expected");
        const QStringList paid{"1", "15346", "15350", "0", "15350", "0", "", "", "", "00"};
        QTest::newRow("Enter then record") << 0 << "" << 0 << paid;
        QTest::newRow("Enter then Enter on record") << 0 << "" << int(Qt::Key_Return) << paid;
        QTest::newRow("Enter then keypad Enter on record") << 0 << "" << int(Qt::Key_Enter) << paid;
        QTest::newRow("Enter then Space on record") << 0 << "" << int(Qt::Key_Space) << paid;
        QTest::newRow("Enter records at once") << 1 << "" << 0 << paid;
        QTest::newRow("own voucher plus cash") << 1 << "3000" << 0 << paid;
    }
    void cashSalePaidByEnter()
    {
        QFETCH(int, writeSpeed);
        QFETCH(QString, ownVoucher);
        QFETCH(int, recordKey);
        QFETCH(QStringList, expected);
        setRegInt(QStringLiteral("PosWriteSpeed"), writeSpeed);
        handOver(Currency(15346));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.lblHabGum->text(), QStringLiteral("15,350"));
        QCOMPARE(f.lblReGum->text(), QStringLiteral("-15,350"));
        if (!ownVoucher.isEmpty()) {
            f.txtJaSangPum->setFocus();
            QTest::keyClicks(f.txtJaSangPum, ownVoucher);
            QCOMPARE(f.txtJaSangPum->text(), QStringLiteral("3,000"));
            f.txtPayGum->setFocus();
        }
        QTest::keyClick(f.txtPayGum, Qt::Key_Return);
        if (writeSpeed == 0) {
            QCOMPARE(f.txtPayGum->text(), ownVoucher.isEmpty() ? QStringLiteral("15,350") : QStringLiteral("12,350"));
            QCOMPARE(f.lblReGum->text(), QStringLiteral("0"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.cmdSave));
            QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
            if (recordKey == 0) QTest::mouseClick(f.cmdSave, Qt::LeftButton);
            else QTest::keyClick(f.cmdSave, Qt::Key(recordKey));
        }
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(giPanPayOk, qint16(1));
        QCOMPARE(header(shop, QStringLiteral("PanChit")), expected);
        QCOMPARE(header(terminal, QStringLiteral("PanChitT")), expected);
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 1);
        QCOMPARE(rows(terminal, QStringLiteral("PanChitT")), 1);
        for (const auto &[conn, t] : {std::pair{shop, QString()}, std::pair{terminal, QStringLiteral("T")}}) {
            QCOMPARE(ints(conn, QStringLiteral("Select PclJaSangPum From ") + tbl(QStringLiteral("PanList") + t)),
                     QList<int>{ownVoucher.toInt()});
            QCOMPARE(ints(conn, QStringLiteral("Select PcgMoneygum From %1 Order By PcgSeqNo").arg(tbl(QStringLiteral("PanGods") + t))),
                     (QList<int>{5000, 10346}));
        }
    }

    // Without a card network the card key only marks the card kind; with one that is not linked in, it
    // says so and the screen stays open.
    void cardKeyWithoutNetwork()
    {
        handOver(Currency(10000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QVERIFY(f.lblGbn3->styleSheet().contains(QStringLiteral("255,224,192")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.txtCard));
        QVERIFY(f.isVisible());
        QVERIFY(g_messages.isEmpty());
        giSetVan = 1;
        f.txtPayGum->setFocus();
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QCOMPARE(g_messages, QStringList{QStringLiteral("카드 승인망이 연결되어 있지 않습니다.")});
        QVERIFY(f.isVisible());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
    }

    // PgUp opens the manual card slip; its confirmation stores the sale at once with the code and name of
    // the network's card-company table and the card number masked.
    void manualCardSlipFromTheScreen()
    {
        giSetVan = 2;
        handOver(Currency(20000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QString prompt;
        gfInputBoxHook = [&](const QString &p, const QString &title, const QString &preset) {
            prompt = title + QLatin1Char('|') + preset + QLatin1Char('|') + p.left(9);
            return QStringLiteral("01=");
        };
        QTimer::singleShot(0, [] {
            auto *slip = qobject_cast<frmCardOK *>(QApplication::activeModalWidget());
            QVERIFY(slip);
            QCOMPARE(slip->txtiGum->text(), QStringLiteral("20,000"));
            QTest::keyClicks(slip->txtiCard, QStringLiteral("9410123456781234"));
            QVERIFY(slip->cmdiOK->isEnabled());
            slip->txtiHalbu->setText(QStringLiteral("3"));
            slip->txtiNo->setText(QStringLiteral("30012345"));
            slip->txtiDate->setText(QStringLiteral("0115"));
            QTest::keyClick(slip->txtiDate, Qt::Key_Return);
        });
        QTest::keyClick(f.txtPayGum, Qt::Key_PageUp);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(prompt, QStringLiteral("카드사입력|0000|0100=비씨카드"));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const QStringList expected{"1", "20000", "20000", "0", "0", "20000", "0100", "비씨카드", "941012******1234", "03"};
        QCOMPARE(header(shop, QStringLiteral("PanChit")), expected);
        QCOMPARE(header(terminal, QStringLiteral("PanChitT")), expected);
    }

    // A card approved for a sale whose store then fails is not lost: the next settlement of the sale shows
    // it, and the card key cancels it through the network instead of approving a second time. Another sale
    // never carries it: the cashier is told why, and the cancellation screen takes it back at the host.
    void approvalKeptAfterFailedStore_data()
    {
        QTest::addColumn<bool>("sameSale");
        QTest::newRow("the same sale again") << true;
        QTest::newRow("another sale") << false;
    }
    void approvalKeptAfterFailedStore()
    {
        QFETCH(bool, sameSale);
        giSetVan = 1;
        handOver(Currency(20000));
        QList<Currency> asked;
        gtSettleSvc.ShowCardChk = [&] {
            asked << gtCardCmit.gcCmitGum;
            gtCardCmit.gsCmitNo = QStringLiteral("30012345");
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            giCmitOk = 1;
        };
        gtSettleSvc.ShowDisCard = [&] {
            asked << gtCardCmit.gcCmitGum;
            giCmitOk = 1;
        };
        // A stray line on the terminal makes the terminal copy fail.
        QVERIFY(vktest::restoreRows(terminal, gtPanGods[1].insertSql(tbl(QStringLiteral("PanGodsT")), 1)));
        {
            frmCash f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QTest::keyClick(f.txtPayGum, Qt::Key_F3);
            QCOMPARE(f.result(), int(QDialog::Rejected));
        }
        QCOMPARE(asked, QList<Currency>{Currency(20000)});
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
        // One box, the store's: in Korean, the card stays approved and how to go on; no statement in it.
        QCOMPARE(g_messages.size(), 1);
        QVERIFY2(g_messages.last().contains(QStringLiteral("카드 승인(승인번호 30012345, 20,000원)은 취소되지 않고 그대로 유지됩니다.")),
                 qPrintable(g_messages.last()));
        QVERIFY2(!g_messages.last().contains(QStringLiteral("Insert"), Qt::CaseInsensitive), qPrintable(g_messages.last()));
        QVERIFY(gtCardKept.held);

        if (!sameSale) {
            g_messages.clear();
            ClearPanChit();
            ClearPanGods();
            handOver(Currency(15346));
            frmCash other;
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            QCOMPARE(g_messages.size(), 2);
            QVERIFY2(g_messages[0].contains(QStringLiteral("카드 승인(승인번호 30012345, 20,000원)이 판매 없이 카드사에 남지 않도록 승인을 취소합니다.")),
                     qPrintable(g_messages[0]));
            QVERIFY2(g_messages[1].contains(QStringLiteral("카드 승인(승인번호 30012345, 20,000원)을 취소했습니다.")), qPrintable(g_messages[1]));
            QVERIFY(!gtCardKept.held);
            QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
            QCOMPARE(other.txtCard->text(), QString());
            QCOMPARE(asked, (QList<Currency>{Currency(20000), Currency(-20000)}));
            exec(terminal, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanGodsT")));
            return;
        }
        frmCash again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.txtCard->text(), QStringLiteral("20,000"));
        QCOMPARE(again.lblReGum->text(), QStringLiteral("0"));
        QTest::keyClick(again.txtPayGum, Qt::Key_F3);
        QCOMPARE(asked, (QList<Currency>{Currency(20000), Currency(-20000)}));
        QVERIFY(!gtCardKept.held);
        QVERIFY(gtCardCmit.gsCmitNo.isEmpty());
        QCOMPARE(again.txtCard->text(), QString());
        QVERIFY(again.isVisible());
        exec(terminal, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanGodsT")));
    }

    // An approval number is text: one that begins with a letter or is all zeros is an approval and stores
    // the sale with it; only an empty one is no approval.
    void approvalNumberIsText_data()
    {
        QTest::addColumn<QString>("approvalNo");
        QTest::addColumn<bool>("stored");
        QTest::newRow("digits") << "30012345" << true;
        QTest::newRow("letter first") << "A0012345" << true;
        QTest::newRow("all zeros") << "00000000" << true;
        QTest::newRow("none") << "" << false;
    }
    void approvalNumberIsText()
    {
        QFETCH(QString, approvalNo);
        QFETCH(bool, stored);
        giSetVan = 1;
        handOver(Currency(20000));
        gtSettleSvc.ShowCardChk = [&] {
            gtCardCmit.gsCmitNo = approvalNo;
            gtCardCmit.gsCmitCardNo = QStringLiteral("941012******1234");
            giCmitOk = 1;
        };
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(f.txtPayGum, Qt::Key_F3);
        QCOMPARE(f.result(), int(stored ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), stored ? 1 : 0);
        if (stored) {
            QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
            for (const auto &[conn, t] : {std::pair{shop, QStringLiteral("PanChit")}, std::pair{terminal, QStringLiteral("PanChitT")}}) {
                RsPtr rs;
                glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PctCmitNo From ") + tbl(t)));
                QCOMPARE(gsVal(rs->field(0)), approvalNo);
                CloseRs(rs);
            }
            QVERIFY(!gtCardKept.held);
        }
        gtCardKept.clear();
    }

    // Under KFTC the card keys need the merchant download of this shop's business number.
    void kftcMerchantCheck()
    {
        giSetVan = 2;
        exec(shop, QStringLiteral("Insert into ComCode (ComNo, ComName, ComSaupNo) Values (1, ?, ?)"), {QStringLiteral("가게"), QStringLiteral("1234567890")});
        handOver(Currency(20000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClick(f.txtPayGum, Qt::Key_PageUp);
        QCOMPARE(g_messages, QStringList{QStringLiteral("카드설정파일에 문제가있습니다.")});
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
    }

    // Re-payment of a corrected sale: the recorded amounts are shown, every control but record and cancel
    // is locked, the payment keys do nothing, and the record button stores the cancelling chit.
    void repaymentOfACorrectedSale()
    {
        handOver(Currency(-15000));
        gtPanChit.PctMoney = Currency(-15000);
        gtPanChit.PctRGum = Currency(-15000);
        giPanEditMode = 2;
        gcCwtCardGum = Currency();
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.CwtDispLbl->isVisible());
        QCOMPARE(f.txtPayGum->text(), QStringLiteral("-15,000"));
        QCOMPARE(f.txtCard->text(), QStringLiteral("0"));
        QCOMPARE(f.lblReGum->text(), QStringLiteral("0"));
        QVERIFY(!f.txtPayGum->isEnabled());
        QVERIFY(f.cmdSave->isEnabled());
        QTest::keyClick(f.cmdSave, Qt::Key_F4);
        QVERIFY(f.lblGbn2->styleSheet().contains(QStringLiteral("255,224,192")));
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
        giPanEditMode = 0;
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(header(shop, QStringLiteral("PanChit")).mid(1, 5),
                 (QStringList{"-15000", "-15000", "0", "-15000", "0"}));
    }

    // The settlement's own input box (the discount rate, the card company) shows its preset and Korean
    // buttons; cancelling it answers nothing.
    void inputBoxOfTheScreen()
    {
        QStringList seen, buttons;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            seen << box->windowTitle() << box->labelText() << box->textValue();
            for (QPushButton *b : box->findChildren<QPushButton *>()) buttons << b->text();
            box->reject();
        });
        poll.start(10);
        QCOMPARE(gsInputBox(QStringLiteral("카드사코드"), QStringLiteral("카드사입력"), QStringLiteral("0000")), QString());
        QCOMPARE(seen, (QStringList{"카드사입력", "카드사코드", "0000"}));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"취소", "확인"}));
    }

    // F1 takes a discount rate of 0 to 100; anything else leaves the discount as it was.
    void discountRate()
    {
        handOver(Currency(12345));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QString answer = QStringLiteral("10");
        gfInputBoxHook = [&](const QString &, const QString &, const QString &) { return answer; };
        QTest::keyClick(f.txtPayGum, Qt::Key_F1);
        QCOMPARE(f.lblDcGum->text(), QStringLiteral("1,230"));
        QCOMPARE(f.lblRGum->text(), QStringLiteral("1,230"));
        for (const char *a : {"150", "-10", ""}) {
            answer = QString::fromLatin1(a);
            QTest::keyClick(f.txtPayGum, Qt::Key_F1);
            QCOMPARE(f.lblDcGum->text(), QStringLiteral("1,230"));
        }
        QCOMPARE(gtPanChit.PctSss4, Currency(1230));
    }

    // A stray amount under 10 won blocks the payment keys and is emptied when its box is left.
    void strayAmountUnderTen()
    {
        handOver(Currency(10000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClicks(f.txtPayGum, QStringLiteral("5"));
        QTest::keyClick(f.txtPayGum, Qt::Key_F4);
        QVERIFY(f.lblGbn2->styleSheet().contains(QStringLiteral("255,224,192")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.txtPayGum));
        f.txtCSobi->setFocus();
        QCOMPARE(f.txtPayGum->text(), QString());
    }

    // A digit that would make an amount too long for the box is refused: the amount typed so far stays, and
    // received and change follow it.
    void tooLongAmountRefused()
    {
        handOver(Currency(10000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.txtPayGum->setFocus();
        QTest::keyClicks(f.txtPayGum, QStringLiteral("20000"));
        QCOMPARE(f.lblRGum->text(), QStringLiteral("20,000"));
        QCOMPARE(f.lblReGum->text(), QStringLiteral("10,000"));
        QTest::keyClicks(f.txtPayGum, QStringLiteral("000000"));  // the sixth makes 14 characters with the separators
        QCOMPARE(g_messages, QStringList{QStringLiteral("입력된 숫자가 범위를 넘었습니다.")});
        QCOMPARE(f.txtPayGum->text(), QStringLiteral("2,000,000,000"));
        QCOMPARE(f.lblRGum->text(), QStringLiteral("2,000,000,000"));
        QCOMPARE(f.lblReGum->text(), QStringLiteral("1,999,990,000"));
    }

    // A minus typed before the digits stays in front of them, for a sale and for a return, whose recompute
    // turns every amount negative while it is typed.
    void negativeAmountTyped_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sale, -2480") << qint64(10000) << "-2480" << "-2,480";
        QTest::newRow("return, -2480") << qint64(-10000) << "-2480" << "-2,480";
        QTest::newRow("return, 2480") << qint64(-10000) << "2480" << "-2,480";
        QTest::newRow("return, 12345") << qint64(-20000) << "12345" << "-12,345";
    }
    void negativeAmountTyped()
    {
        QFETCH(qint64, total);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        handOver(Currency(total));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        vktest::enterInto(f.txtPayGum, typed, QString());
        QCOMPARE(f.txtPayGum->text(), shown);
        QCOMPARE(f.lblRGum->text(), shown);
    }

    // Every payment box meets the same inputs: digits regrouped, letters dropped, "." and "=" its quick zeros,
    // at most ten digits (the eleventh refused with the message, the amount kept).
    void typedIntoPayBoxes_data()
    {
        vktest::addTypedColumns();
        for (const char *box : {"txtPayGum", "txtTaSangPum"})
            vktest::addTypedRows(QString::fromLatin1(box), {"", "1,234,567,890", "8,801,117,750", "-", "120,005", "15", "1,234"},
                                 {"0", "1234567890", "8801117750", "0", "120005", "15", "1234"},
                                 {false, true, true, false, false, false, false});
    }
    void typedIntoPayBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        handOver(Currency(10000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto *b = f.findChild<QLineEdit *>(box);
        vktest::enterInto(b, keys, pasted);
        QTEST(b->text(), "shown");
        QFETCH(QString, value);
        QCOMPARE(f.lblRGum->text(), gsGumText(Currency::fromText(value), 0));
        QTEST(vktest::toldOutOfRange(g_messages), "refused");
    }

    // The record and cancel buttons are coloured while they hold the focus.
    void buttonFocusColours()
    {
        handOver(Currency(10000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString focused = QStringLiteral("222,201,221"), idle = QStringLiteral("224,224,224");
        QVERIFY(f.cmdSave->styleSheet().contains(idle));
        QVERIFY(f.cmdCancel->styleSheet().contains(idle));
        f.cmdSave->setFocus();
        QVERIFY(f.cmdSave->styleSheet().contains(focused));
        QVERIFY(f.cmdCancel->styleSheet().contains(idle));
        f.cmdCancel->setFocus();
        QVERIFY(f.cmdSave->styleSheet().contains(idle));
        QVERIFY(f.cmdCancel->styleSheet().contains(focused));
        QVERIFY(f.isVisible());
    }

    // F9 keeps the change as points, F10 pays the part of the total under 100 with points; each clears the
    // other, a second press clears itself, and both need a customer (F10 also the shop on line).
    void changePointKeys_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<int>("onLine");
        QTest::addColumn<int>("points");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("coinSel");
        QTest::addColumn<int>("disCoin");
        QTest::addColumn<QString>("disText");
        QTest::addColumn<QString>("message");
        QTest::newRow("F9 keeps the change") << true << 1 << 100 << QStringList{"F9"} << 1 << 0 << "" << "";
        QTest::newRow("F9 twice clears it") << true << 1 << 100 << QStringList{"F9", "F9"} << 0 << 0 << "" << "";
        QTest::newRow("F10 takes the part under 100") << true << 1 << 100 << QStringList{"F10"} << 0 << 1 << "45" << "";
        QTest::newRow("F10 with exactly enough points") << true << 1 << 45 << QStringList{"F10"} << 0 << 1 << "45" << "";
        QTest::newRow("F10 short of points") << true << 1 << 44 << QStringList{"F10"} << 0 << 0 << ""
                                             << QStringLiteral("차감할 점수가 부족합니다.");
        QTest::newRow("F10 twice clears it") << true << 1 << 100 << QStringList{"F10", "F10"} << 0 << 0 << "" << "";
        QTest::newRow("F9 clears F10") << true << 1 << 100 << QStringList{"F10", "F9"} << 1 << 0 << "" << "";
        QTest::newRow("F10 clears F9") << true << 1 << 100 << QStringList{"F9", "F10"} << 0 << 1 << "45" << "";
        QTest::newRow("no customer") << false << 1 << 100 << QStringList{"F9", "F10"} << 0 << 0 << "" << "";
        QTest::newRow("off line: only F9") << true << 0 << 100 << QStringList{"F9", "F10"} << 1 << 0 << "" << "";
    }
    void changePointKeys()
    {
        QFETCH(bool, customer);
        QFETCH(int, onLine);
        QFETCH(int, points);
        QFETCH(QStringList, keys);
        QFETCH(int, coinSel);
        QFETCH(int, disCoin);
        QFETCH(QString, disText);
        QFETCH(QString, message);
        setRegInt(QStringLiteral("PosBnsMoneyPoint"), 1);
        giSetKey = 0;
        giOnLine = qint16(onLine);
        if (customer) gtCstCode.CcdKey = Currency(501);
        gtCstCode.CcdJumsu = Currency(points);
        handOver(Currency(12345));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (const QString &k : keys) QTest::keyClick(f.txtPayGum, k == QLatin1String("F9") ? Qt::Key_F9 : Qt::Key_F10);
        QCOMPARE(g_messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(f.eng.iCoinPointSel, qint16(coinSel));
        QCOMPARE(f.eng.iDisCoinPoint, qint16(disCoin));
        QCOMPARE(f.lblCoinPoint->isVisible(), coinSel == 1);
        QCOMPARE(f.lblDisCoinPoint->isVisible(), disCoin == 1);
        QCOMPARE(f.txtDisCoinPoint->isVisible(), disCoin == 1);
        QCOMPARE(f.txtDisCoinPoint->text(), disText);
        QCOMPARE(f.txtCustJum->text(), disText);
        QVERIFY(f.isVisible());
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);
    }

    // M opens the cash-receipt screen for the cash part (an empty cash box takes the open rest); an issued
    // receipt stores the sale at once together with its receipt row, the identification number masked when
    // it is a card number. Without an issue the screen closes and nothing is stored.
    void cashReceiptRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("idNo");
        QTest::addColumn<bool>("issued");
        QTest::addColumn<QString>("storedId");
        QTest::newRow("phone number") << "20000" << "01012345678" << true << "01012345678";
        QTest::newRow("empty cash box takes the rest") << "" << "01012345678" << true << "01012345678";
        QTest::newRow("card number masked") << "20000" << "9410123456781234" << true << "941012******1234";
        QTest::newRow("not issued") << "20000" << "01012345678" << false << "";
    }
    void cashReceiptRow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, idNo);
        QFETCH(bool, issued);
        QFETCH(QString, storedId);
        exec(shop, QStringLiteral("Delete From ") + tbl(QStringLiteral("PanMoney")));
        ClearPanMoney();
        handOver(Currency(20000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        if (!typed.isEmpty()) QTest::keyClicks(f.txtPayGum, typed);
        Currency shownAmount;
        gtSettleSvc.ShowMoneyChk = [&] {
            shownAmount = gtPanChit.PctMoney;
            if (!issued) return;
            // Issued for the amount shown, as the host approves it.
            gtPanMoney.PmoHab = shownAmount;
            gtPanMoney.PmoCardNo = idNo;
            gtPanMoney.PmoCmitNo = QStringLiteral("123456789");
            gtPanMoney.PmoCmitDate = QStringLiteral("20210115");
            gtPanChit.PctSss5 = 1;
        };
        QTest::keyClick(f.txtPayGum, Qt::Key_M);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QVERIFY(!f.isVisible());
        QCOMPARE(shownAmount, Currency(20000));
        QCOMPARE(giPanPayOk, qint16(issued ? 1 : 0));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), issued ? 1 : 0);
        RsPtr rs;
        glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select PmoChtNo, PmoHab, PmoCardNo, PmoCmitNo, PmoCmitDate From ")
                                        + tbl(QStringLiteral("PanMoney"))));
        QStringList got;
        for (; !rs->eof(); rs->moveNext())
            got << QStringLiteral("%1|%2|%3|%4|%5").arg(gsVal(rs->field(0)), gsCyText(gcVal(gsVal(rs->field(1))), 0),
                                                         gsVal(rs->field(2)), gsVal(rs->field(3)), gsVal(rs->field(4)));
        CloseRs(rs);
        QCOMPARE(got, issued ? QStringList{QStringLiteral("1|20000|%1|123456789|20210115").arg(storedId)} : QStringList());
    }

    // M asks for a cash receipt only when the record button would store the sale as it stands: cash short of the
    // total is refused in the record button's words, the receipt screen does not open and the cash box keeps
    // what was typed; paid in full, the same key opens it for the whole cash part.
    void cashReceiptOnlyForAStorableSale()
    {
        handOver(Currency(20000));
        frmCash f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClicks(f.txtPayGum, QStringLiteral("15000"));
        int opened = 0;
        Currency shownAmount;
        gtSettleSvc.ShowMoneyChk = [&] {
            ++opened;
            shownAmount = gtPanChit.PctHab - gtPanChit.PctCard;
        };
        QTest::keyClick(f.txtPayGum, Qt::Key_M);
        QCOMPARE(opened, 0);
        QCOMPARE(g_messages, QStringList{QStringLiteral("* 받은금액이 판매금액보다 작습니다 !")});
        QVERIFY(f.isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.txtPayGum));
        QCOMPARE(f.txtPayGum->text(), QStringLiteral("15,000"));
        QCOMPARE(f.lblReGum->text(), QStringLiteral("-5,000"));
        QCOMPARE(rows(shop, QStringLiteral("PanChit")), 0);

        f.txtPayGum->selectAll();
        QTest::keyClicks(f.txtPayGum, QStringLiteral("20000"));
        QTest::keyClick(f.txtPayGum, Qt::Key_M);
        QCOMPARE(opened, 1);
        QCOMPARE(shownAmount, Currency(20000));
    }
};

QTEST_MAIN(TestFrmCash)
#include "tst_frm_cash_db.moc"
