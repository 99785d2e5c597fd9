// A new, empty shop database behind a terminal that has sold before: the cashier's login is told in Korean that
// the shop has no tables and where they are made; the service technician makes them from the database
// settings window and stores the split-database switch; once the shop's office has put in its cashier and
// goods, the cashier logs in and sells.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/service_codes.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "schema/table_creation.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "failure_texts.h"
#include "test_support.h"

namespace {

DbConn openShop()
{
    int no = 0;
    QString text;
    return DbConnection::openPrivate(gsSetMainDB, 10, &no, &text);
}

int count(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(sql));
    const int n = rs->eof() ? 0 : int(gcVal(rs->field(0)).toInt64());
    CloseRs(rs);
    return n;
}

// The boxes whose words are not Korean only.
QStringList englishIn(const QList<vktest::MsgBoxRecord> &boxes)
{
    QStringList found;
    for (const auto &b : boxes)
        if (!vktest::inKoreanOnly(b.text)) found << b.text;
    return found;
}

} // namespace

class TstNewShopE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The shop's database is replaced by a new, empty one; the terminal keeps what it had.
        const DbConn shop = openShop();
        QVERIFY(shop);
        vktest::dropAllTables(shop);
        QVERIFY(SqlDialect::tableNames(shop).isEmpty());
        setInputBoxHook([](const QString &, const QString &, bool) { return gsMaintenanceCode(); });
    }
    void cleanupTestCase() { setInputBoxHook(nullptr); }

    void loginToldThenTablesMadeFromTheSettings()
    {
        vktest::MsgBoxCapture boxes;
        Technician t;
        t.addLogin();
        t.add(QStringLiteral("told at the login window; the service login"), [&] {
            if (!Technician::activeModalIs("frmLog") || boxes.boxes.isEmpty() || !Technician::focus()) return false;
            auto *id = Technician::child<QLineEdit>("txtID");
            t.check(Technician::focus() == id, QStringLiteral("the keyboard is not in the ID box"));
            id->selectAll();
            Technician::type(QStringLiteral("QUILTFOX"));
            QTest::keyClick(Technician::focus(), Qt::Key_Return);
            return true;
        });
        t.add(QStringLiteral("the access code as password"), [&] {
            auto *pwd = Technician::child<QLineEdit>("txtPwd");
            // The box selects what it holds once it has the keyboard.
            if (!pwd || Technician::focus() != pwd || pwd->selectedText() != pwd->text()) return false;
            Technician::type(gsMaintenanceCode());
            Technician::post(Qt::Key_Return);
            return true;
        });
        t.add(QStringLiteral("database settings: creation"), [&] {
            if (!Technician::activeModalIs("frmDBSet")) return false;
            auto *create = Technician::child<QPushButton>("cmdCreateData");
            create->setFocus();
            QTest::keyClick(create, Qt::Key_Space);
            return true;
        });
        t.add(QStringLiteral("split tables on, saved"), [&] {
            if (!Technician::activeModalIs("frmDBSet")) return false;
            auto *multi = Technician::child<QCheckBox>("chkMultiTable");
            multi->setFocus();
            if (!multi->isChecked()) QTest::keyClick(multi, Qt::Key_Space);
            auto *save = Technician::child<QPushButton>("cmdSave");
            save->setFocus();
            Technician::post(Qt::Key_Return);
            return true;
        });
        WireProgram();
        t.start();
        QCOMPARE(Main(), 0);
        QVERIFY2(t.failures.isEmpty(), qPrintable(t.failures.join(u'\n')));
        QVERIFY(t.finished());

        QStringList texts;
        for (const auto &b : boxes.boxes) texts << b.title + u':' + b.text;
        QVERIFY2(englishIn(boxes.boxes).isEmpty(), qPrintable(englishIn(boxes.boxes).join(u'|')));
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("설정오류"));
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("매장 DB(메인 컴퓨터)에 테이블이 없습니다")), qPrintable(texts.join(u'|')));
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("[DB생성]")), qPrintable(texts.join(u'|')));
        QCOMPARE(boxes.boxes[1].text, QStringLiteral("매장 DB의 테이블을 만들었습니다."));

        // The shop now has a terminal database's tables, and the switch the technician stored.
        const DbConn shop = openShop();
        QVERIFY(!gbLoginTablesMissing(shop));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From SetupCode")), 1);
        QCOMPARE(count(shop, QStringLiteral("Select RegInt From VokRegistry Where RegKey='VokMultiTable'")), 1);
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From ") + gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth())), 0);
    }

    void saleOnceTheOfficeFilledTheShop()
    {
        // The shop's office program puts in its cashier, goods and settings.
        const DbConn shop = openShop();
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Delete From VokRegistry"))));
        FillSampleShopRows(shop);

        vktest::MsgBoxCapture boxes;
        Cashier c;
        c.addLogin();
        c.addTwoGoodsToSettlement();
        c.addCashEnter();
        c.addSave();
        c.addCloseOnSalesScreen(QStringLiteral("sold"));
        VK_PLAY_CASHIER(c);
        QVERIFY2(englishIn(boxes.boxes).isEmpty(), qPrintable(englishIn(boxes.boxes).join(u'|')));
        const QString chit = gsMonTableName(QString(), QStringLiteral("PanChit"), thisMonth());
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From ") + chit), 1);
        QCOMPARE(count(shop, QStringLiteral("Select PctHab From ") + chit), 2350);
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

QTEST_MAIN(TstNewShopE2e)
#include "tst_new_shop_e2e_db.moc"
