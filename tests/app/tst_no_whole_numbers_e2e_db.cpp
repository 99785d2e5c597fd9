// A day of the running program with card numbers and a resident number in every place they go: a card sale,
// cash receipts by a 15-digit card number, by a resident number and by a phone number for a chosen customer,
// then a multi-merchant card sale and a multi-merchant cash receipt by phone. Afterwards no file under the
// program folder and no row of either database holds a whole card or resident number; the customer keeps
// the masked forms, the action log keeps the phone numbers whole.
#include <QtTest>

#include <QDirIterator>
#include <QFile>

#include "app/program_wiring.h"
#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/sql_dialect.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "platform/scan_port.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "cashier_script.h"
#include "multi_merchant_fixture.h"
#include "test_support.h"

namespace {

const QString kCard = QStringLiteral("9410125194982468");
const QString kCard15 = QStringLiteral("371447940200342");
const QString kResident = QStringLiteral("900101-1234568");
const QString kMultiCard = QStringLiteral("9410121910000156");
// What may never be found, in the forms the cashier typed them and run together.
const QStringList kSecrets{kCard, kCard15, kResident, QStringLiteral("9001011234568"), kMultiCard};

// Every place under `dir` that holds one of the secrets, as bytes, in CP949 or in UTF-16.
QStringList filesHolding(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = f.readAll();
        for (const QString &s : kSecrets) {
            const QByteArray latin = s.toLatin1();
            QByteArray wide;
            for (char ch : latin) wide += QByteArray(1, ch) + '\0';
            if (bytes.contains(latin) || bytes.contains(wide)) found << path + u' ' + s;
        }
    }
    return found;
}

// Every table, row and column of the connection that holds one of the secrets.
QStringList rowsHolding(const DbConn &conn)
{
    QStringList found;
    for (const QString &t : SqlDialect::tableNames(conn)) {
        if (!SqlDialect::isPlainIdentifier(t)) continue;
        RsPtr rs;
        glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From ") + t));
        for (; !rs->eof(); rs->moveNext())
            for (int i = 0; i < rs->columns().size(); ++i) {
                const QString v = rs->field(i).toString();
                for (const QString &s : kSecrets)
                    if (v.contains(s)) found << t + u'.' + rs->columns().at(i) + u' ' + v;
            }
        CloseRs(rs);
    }
    return found;
}

QString firstText(const DbConn &conn, const QString &sql)
{
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(sql));
    const QString v = rs->eof() ? QString() : gsVal(rs->field(0));
    CloseRs(rs);
    return v;
}

// The customer chosen on the sales screen by the end of the mobile number.
void addCustomerChosen(Cashier &c)
{
    c.add(QStringLiteral("F2: customer search"), [] {
        if (!salesScreenReady()) return false;
        QTest::keyClick(Cashier::focus(), Qt::Key_F2);
        return true;
    });
    c.add(QStringLiteral("the mobile number's end"), [] {
        frmMain *m = frmMain::instance();
        if (Cashier::focus() != m->txtCstNo) return false;
        Cashier::type(QStringLiteral("/2222"));
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(QStringLiteral("customer picked"), [&c] {
        if (!salesScreenReady()) return false;
        c.check(frmMain::instance()->lblCcdName->text() == QStringLiteral("홍길동"), QStringLiteral("customer"));
        return true;
    });
}

// A sale paid in cash with a cash receipt to `number`, typed on the receipt screen.
void addCashReceiptSale(Cashier &c, const QString &number)
{
    c.addTwoGoodsToSettlement(QStringLiteral("sale for a receipt to ") + number);
    c.addSettlementKey(QStringLiteral("M in settlement"), Qt::Key_M);
    c.add(QStringLiteral("receipt screen: ") + number, [number] {
        if (!Cashier::activeModalIs("frmMoneyChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
        Cashier::type(number);
        Cashier::post(Qt::Key_F1);
        return true;
    });
}

} // namespace

class TstNoWholeNumbersE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The daily text log is written too.
        QVERIFY(SavePosSetting(QStringLiteral("giSetLog"), QStringLiteral("1")));
    }

    void dayOfSales()
    {
        Cashier c;
        c.addLogin();
        c.add(QStringLiteral("a customer of the shop"), [&] {
            if (!salesScreenReady()) return false;
            c.check(gAdoMain->execute(SqlStatement(
                        QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdHp) Values(?, ?, ?, ?, ?)"),
                        {901, 51, QStringLiteral("홍길동"), QStringLiteral("2900000000901"), QStringLiteral("010-2222-3333")})),
                    QStringLiteral("customer insert"));
            return true;
        });
        c.addTwoGoodsToSettlement(QStringLiteral("card sale"));
        c.addSettlementKey(QStringLiteral("F3 in settlement"), Qt::Key_F3);
        c.add(QStringLiteral("card swiped"), [&] {
            if (!Cashier::activeModalIs("frmCardChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(kCard + QStringLiteral("=26121010000"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        // The customer keeps the number of its last receipt, masked.
        auto addCustomerKeeps = [&c](const QString &kept) {
            c.add(QStringLiteral("the customer keeps ") + kept, [&c, kept] {
                if (!salesScreenReady()) return false;
                const QString bank = firstText(gAdoMain, QStringLiteral("Select CcdBank From CstCode Where CcdKey=901"));
                c.check(bank == kept, QStringLiteral("CcdBank ") + bank);
                return true;
            });
        };
        addCustomerChosen(c);
        addCashReceiptSale(c, kCard15);
        addCustomerKeeps(QStringLiteral("371447*****0342"));
        addCustomerChosen(c);
        addCashReceiptSale(c, kResident);
        addCustomerKeeps(QStringLiteral("900101-1******"));
        addCashReceiptSale(c, QStringLiteral("010-1234-5678"));
        c.addCloseOnSalesScreen(QStringLiteral("the day's last receipt"));
        VK_PLAY_CASHIER(c);
        gAdoMain.reset();
        gAdoPos.reset();

        makeMultiMerchantShop();
        Cashier m;
        m.addLogin();
        mm::addMultiCardSale(m, kMultiCard + QStringLiteral("=26121010000"));
        m.addTwoGoodsToSettlement(QStringLiteral("sale for a multi-merchant receipt"));
        mm::addMultiCashKey(m, QStringLiteral("M"), Qt::Key_M);
        m.add(QStringLiteral("the phone number typed, F1"), [] {
            if (!mm::typingIn("frmMultiMon", "txtiCard")) return false;
            Cashier::type(QStringLiteral("01012345678"));
            Cashier::post(Qt::Key_F1);
            return true;
        });
        m.addCloseOnSalesScreen(QStringLiteral("issued, saved"));
        VK_PLAY_CASHIER(m);

        // The phone numbers stand whole in the action log of both cash-receipt windows.
        const QString logs = gsMonTableName(QString(), QStringLiteral("PosLogs"), thisMonth());
        QStringList texts;
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PlgText1 From %1 Where PlgSel=108").arg(logs)));
        for (; !rs->eof(); rs->moveNext()) texts << gsVal(rs->field(0)).section(u',', 0, 0);
        CloseRs(rs);
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("010-1234-5678"), QStringLiteral("01012345678"), QStringLiteral("371447*****0342"),
                                     QStringLiteral("900101-1******")}));

        QStringList found = rowsHolding(gAdoMain) + rowsHolding(gAdoPos);
        gAdoMain.reset();
        gAdoPos.reset();
        found += filesHolding(home.path());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TstNoWholeNumbersE2e)
#include "tst_no_whole_numbers_e2e_db.moc"
