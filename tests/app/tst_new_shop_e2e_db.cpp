// A new, empty shop database behind a terminal that has sold before: the cashier's login is told in Korean that
// the shop has no tables and where they are made; the service technician makes them from the database
// settings window and stores the split-database switch; once the shop's office has put in its cashier and
// goods, the cashier logs in and sells. A shop database that holds another program's tables is written into only
// when the technician says so, on a question read from the screen; "아니오" leaves it exactly as it was.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/service_codes.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "schema/table_creation.h"
#include "settings/conn_text.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "technician_script.h"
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
    }
    void init() { setInputBoxHook([](const QString &, const QString &, bool) { return gsMaintenanceCode(); }); }
    void cleanupTestCase() { setInputBoxHook(nullptr); }

    // Another program's table in the shop database: DB생성 asks first. "아니오" (the default) writes nothing, not
    // even opening the settings window does; "예" makes the tables beside it.
    void anotherProgramsTablesAskedFirst()
    {
        // The program's own connections closed, as when it is not running: the test's is the file's last.
        gAdoMain.reset();
        gAdoPos.reset();
        {
            const DbConn shop = openShop();
            QVERIFY(shop);
            QVERIFY(shop->execute(SqlStatement(QStringLiteral("Create Table Orders (OrdId integer, OrdName varchar(20))"))));
            QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert Into Orders (OrdId, OrdName) Values (?,?)"), {1, QStringLiteral("주문")})));
        }
        // What the other program left, byte for byte where it is a file.
        const QString file = vktest::isPg() ? QString() : ProgramFolder::file(QStringLiteral("VokShop.db"));
        auto bytes = [&file] {
            QFile f(file);
            return file.isEmpty() || !f.open(QIODevice::ReadOnly) ? QByteArray() : f.readAll();
        };
        const QByteArray before = bytes();
        QVERIFY(file.isEmpty() || !before.isEmpty());

        vktest::ShownBoxes boxes;
        QStringList questions;
        Technician t;
        const auto createAsked = [&](const QString &name, Qt::Key answer) {
            t.add(name + QStringLiteral(": DB생성"), [] { return tech::press("frmDBSet", "cmdCreateData"); });
            t.add(name + QStringLiteral(": the access code"), [] {
                if (!Technician::activeModalIs("inputBox")) return false;
                Technician::type(gsMaintenanceCode());
                Technician::post(Qt::Key_Return);
                return true;
            });
            t.add(name + QStringLiteral(": the question"), [&t, &questions, answer] {
                auto *box = qobject_cast<QMessageBox *>(Technician::modal());
                if (!Technician::activeModalIs("msgBox") || !box || !Technician::focus()) return false;
                questions << box->windowTitle() + u':' + box->text();
                t.check(box->defaultButton() && box->defaultButton()->text() == QStringLiteral("아니오"), QStringLiteral("default not 아니오"));
                // Enter takes the default; Shift+Tab moves to "예" first.
                if (answer == Qt::Key_Y) QTest::keyClick(Technician::focus(), Qt::Key_Backtab);
                t.check(qobject_cast<QPushButton *>(Technician::focus())
                            && qobject_cast<QPushButton *>(Technician::focus())->text() == (answer == Qt::Key_Y ? QStringLiteral("예") : QStringLiteral("아니오")),
                        QStringLiteral("the keyboard is not on the answer"));
                Technician::post(Qt::Key_Space);
                return true;
            });
        };
        tech::addServiceLogin(t, gsServiceLoginID(), gsMaintenanceCode());
        createAsked(QStringLiteral("asked"), Qt::Key_N);
        t.add(QStringLiteral("nothing written"), [&] {
            if (!Technician::modalIs("frmDBSet")) return false;
            t.check(bytes() == before, QStringLiteral("the file changed"));
            const QStringList tables = vktest::isPg() ? SqlDialect::tableNames(openShop()) : gSqliteFileTables(gsSetMainDB).value_or(QStringList());
            t.check(tables.size() == 1 && tables[0].compare(QStringLiteral("Orders"), Qt::CaseInsensitive) == 0, tables.join(u','));
            return true;
        });
        createAsked(QStringLiteral("asked again"), Qt::Key_Y);
        t.add(QStringLiteral("made: Enter"), [&] {
            if (!Technician::activeModalIs("msgBox")) return false;
            Technician::post(Qt::Key_Return);
            return true;
        });
        t.add(QStringLiteral("the settings window closed"), [] {
            if (!Technician::modalIs("frmDBSet")) return false;
            // The keyboard back on the window the box was raised over.
            if (!Technician::modal()->isActiveWindow()) {
                Technician::modal()->activateWindow();
                return false;
            }
            Technician::post(Qt::Key_Escape);
            return true;
        });
        VK_PLAY_TECHNICIAN(t);

        const QString asked = QStringLiteral("DB생성:매장 DB(%1)에는 이 프로그램의 것이 아닌 테이블이 1개 있습니다.\r\n"
                                             "다른 프로그램의 데이터베이스일 수 있습니다. 그 안에 이 프로그램의 테이블을 만들까요?")
                                  .arg(gtSplitConnText(gsSetMainDB).database);
        QCOMPARE(questions, (QStringList{asked, asked}));
        QVERIFY2(boxes.shown.contains(QStringLiteral("DB생성:매장 DB의 테이블을 만들었습니다.")), qPrintable(boxes.shown.join(u'|')));
        // Made beside the other program's table, which keeps its row.
        const DbConn shop = openShop();
        QVERIFY(!gbLoginTablesMissing(shop));
        QCOMPARE(count(shop, QStringLiteral("Select Count(*) From Orders")), 1);
        // The shop empty again for the cases that follow.
        vktest::dropAllTables(shop);
        QVERIFY(SqlDialect::tableNames(shop).isEmpty());
    }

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
