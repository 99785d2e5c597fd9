// Cheque verification: the screen's filters and checks, the resident number, the KICC inquiry texts and
// the network's answer on the screen, against the simulated host.
#include <QtTest>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "../records/sale_fixture.h"
#include "cashreceipts/frm_supyo_chk.h"
#include "cashreceipts/supyo_check.h"
#include "foundation/pos_settings.h"
#include "platform/card_libs.h"

using namespace salefx;

namespace {
void typeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (QChar c : text) QTest::keyClicks(box, QString(c));
}
void fill(frmSupyoChk &f, const QString &no, const QString &bank, const QString &ji, const QString &account)
{
    f.txtSuNo->setText(no);
    f.txtBnkCode->setText(bank);
    f.txtJiCode->setText(ji);
    f.txtGNo->setText(account);
    f.txtBalDate->setText(QStringLiteral("261201"));
}
} // namespace

class TstSupyoChk : public QObject {
    Q_OBJECT
    DbConn shop, terminal;
    CardLibSimulator host;

private slots:
    void initTestCase() { openShopAndTerminal(shop, terminal); }
    void cleanupTestCase()
    {
        CardLibSimulator::uninstall();
        closeShopAndTerminal();
    }
    void init()
    {
        resetAll();
        host.reset();
        host.install();
        exec(terminal, QStringLiteral("Delete From CardLog"));
        giSetVan = 1;
        giSetSignPad = 0;
        gsSetDanId = QStringLiteral("SIM00001");
        gcSetCdCount = Currency(9999);
    }

    void inquiryTexts()
    {
        SupyoInput in;
        in.suNo = QStringLiteral("12345678");
        in.bnkCode = QStringLiteral("11");
        in.jiCode = QStringLiteral("0123");
        in.gNo = QStringLiteral("98765432101");
        in.balDate = QStringLiteral("261201");
        in.kindCode = QStringLiteral("14");
        in.faceAmount = QStringLiteral("300000");
        in.danId = QStringLiteral("SIM00001");
        in.counter = Currency(9999);
        in.kiccIdent = QStringLiteral("VU1011234567890");
        const QString FS(QChar(28));
        QCOMPARE(gsSupyoKiccLib(in, QTime(9, 8, 7)),
                 QChar(2) + QStringLiteral("EFYY090807C1= 999940") + FS + "SIM00001" + FS + "O12345678110123987654" + FS
                     + "261201" + FS + "14" + FS + "300000" + QString(7, QChar(28)) + QChar(3) + QChar(13));
        const QString pad = gsSupyoKiccPad(in);
        QCOMPARE(pad.size(), 324);
        QCOMPARE(pad.left(18), QStringLiteral("C1= 49SIM00001   O"));
        QCOMPARE(pad.mid(18, 37), QStringLiteral("1234567811012398765432101").leftJustified(37));
        QCOMPARE(pad.mid(59, 11), QStringLiteral("14300000   "));
        QCOMPARE(pad.mid(102, 6), QStringLiteral("261201"));
        QCOMPARE(pad.mid(142, 1), QStringLiteral("N"));
        QCOMPARE(pad.right(17), QStringLiteral(" VU1011234567890 "));
    }

    void digitsOnly()
    {
        frmSupyoChk f;
        f.show();
        for (QLineEdit *e : {f.txtSuNo, f.txtBnkCode, f.txtJiCode, f.txtGNo, f.txtBalDate}) {
            typeInto(e, QStringLiteral("1-2ab"));
            QCOMPARE(e->text(), QStringLiteral("12"));
        }
        f.opt2->setChecked(true);
        QVERIFY(f.txtSuGum->isVisible());
        f.txtSuGum->setText(QStringLiteral("300000"));
        QCOMPARE(f.txtSuGum->text(), QStringLiteral("300,000"));
        f.txtSuGum->clear();
        QCOMPARE(f.txtSuGum->text(), QStringLiteral("0"));
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("ji");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no number, no bank: the number first") << "" << "" << "0123" << "" << false << "수표번호가 입력되지 않았습니다." << "txtSuNo";
        QTest::newRow("no bank") << "12345678" << "" << "0123" << "" << false << "은행코드가 입력되지 않았습니다." << "txtBnkCode";
        QTest::newRow("no branch") << "12345678" << "05" << "" << "" << false << "지점코드가 입력되지 않았습니다." << "txtJiCode";
        QTest::newRow("bank 07 needs the account") << "12345678" << "07" << "0123" << "" << false << "계좌번호가 입력되지 않았습니다." << "txtGNo";
        QTest::newRow("personal needs the account") << "12345678" << "05" << "0123" << "" << true << "계좌번호가 입력되지 않았습니다." << "txtGNo";
        QTest::newRow("bank 05 goes without") << "12345678" << "05" << "0123" << "" << false << "" << "";
    }
    void requiredFields()
    {
        QFETCH(QString, no);
        QFETCH(QString, bank);
        QFETCH(QString, ji);
        QFETCH(QString, account);
        QFETCH(bool, personal);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        frmSupyoChk f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (personal) f.opt2->setChecked(true);
        fill(f, no, bank, ji, account);
        QTest::keyClick(f.txtBalDate, Qt::Key_Return);
        if (message.isEmpty()) {
            QCOMPARE(host.requestsSeen, 1);
            QVERIFY(g_messages.isEmpty());
            return;
        }
        QCOMPARE(g_messages, QStringList{message});
        QCOMPARE(host.requestsSeen, 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void residentNumber()
    {
        frmSupyoChk f;
        f.show();
        QTest::keyClick(f.txtSuNo, Qt::Key_F1);
        QVERIFY(f.fraJuminChk->isVisible());
        f.txtJuminNo->setText(QStringLiteral("8001011234561"));
        QTest::keyClick(f.txtJuminNo, Qt::Key_Return);
        QCOMPARE(g_messages, QStringList{QStringLiteral("주민번호가 잘못되었습니다.")});
        QVERIFY(f.isVisible());
        f.txtJuminNo->setText(QStringLiteral("800101-1234560"));
        QTest::keyClick(f.txtJuminNo, Qt::Key_Return);
        QVERIFY(!f.isVisible());
    }

    // The network's answer on the screen, the card log and the counter, through the library and the pad.
    void networkAnswer_data()
    {
        QTest::addColumn<int>("signPad");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("msg1");
        QTest::addColumn<QString>("msg2");
        QTest::addColumn<int>("counter");
        QTest::newRow("library, sound") << 0 << "12345678" << "0000" << "정상 수표" << 1;
        QTest::newRow("library, stolen") << 0 << "12345677" << "074" << "미사고 신고수표" << 1;
        QTest::newRow("pad, sound") << 1 << "12345678" << "" << "정상수표" << 9999;
        QTest::newRow("pad, stolen") << 1 << "12345677" << "" << "미사고신고수표" << 9999;
    }
    void networkAnswer()
    {
        QFETCH(int, signPad);
        QFETCH(QString, no);
        QFETCH(QString, msg1);
        QFETCH(QString, msg2);
        QFETCH(int, counter);
        giSetSignPad = qint16(signPad);
        frmSupyoChk f;
        f.show();
        fill(f, no, QStringLiteral("05"), QStringLiteral("0123"), QString());
        QTest::keyClick(f.txtSuNo, Qt::Key_F2);
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u'|')));
        QCOMPARE(f.lblMsg1->text(), msg1);
        QCOMPARE(f.lblMsg2->text(), msg2);
        QCOMPARE(gcSetCdCount, Currency(counter));
        QCOMPARE(ints(terminal, QStringLiteral("Select ClgGbn From CardLog Order By ClgChtNo")), (QList<int>{6, 7}));
    }
};

QTEST_MAIN(TstSupyoChk)
#include "tst_supyo_chk_db.moc"
