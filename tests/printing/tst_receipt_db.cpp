// The receipt of a chit read back from the database: its lines, payment list, customer, partner ledger,
// cashier and shop settings.
#include <QtTest>

#include "foundation/database.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "printing/receipt_db_source.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// A row with the values given; every other column that takes no Null gets 0 or an empty text.
void insertRow(const DbConn &c, const QString &base, const QString &table, const QVariantMap &values)
{
    // The definition is found by base name, so a month table such as PanChit2401 is filled from
    // the columns of PanChit. A failed QVERIFY2 leaves this helper only; the calling function goes
    // on, marked as failed.
    const TableDef *def = findTableDef(base);
    QVERIFY2(def, qPrintable(base));
    QStringList cols, marks;
    QVariantList vals;
    // Keys are lowered here and column names below, so a key such as regKey matches whatever case
    // the catalogue uses.
    QVariantMap given;
    for (auto it = values.begin(); it != values.end(); ++it) given.insert(it.key().toLower(), it.value());
    int used = 0;
    for (const ColumnDef &col : def->columns) {
        // The order of the cases matters: a given value wins even for a nullable or identity
        // column. Without one, such columns are left out of the statement, and the rest get an
        // empty text or 0.
        QVariant v;
        if (given.contains(col.name.toLower())) { v = given.value(col.name.toLower()); ++used; }
        else if (col.nullable || col.type == ColType::Identity) continue;
        else if (col.type == ColType::Char || col.type == ColType::VarChar || col.type == ColType::Text) v = QString("");
        else v = 0;
        // The three lists grow together, so the n-th question mark stands for the n-th column and
        // its value.
        cols << col.name;
        marks << "?";
        vals << v;
    }
    // A misspelt key meets no column and leaves used below the number of values, so the test fails
    // here rather than storing a row without that value.
    QCOMPARE(used, int(values.size()));
    QVERIFY2(vktest::restoreRows(c, SqlStatement(QString("Insert into %1 (%2) Values (%3)").arg(table, cols.join(','), marks.join(',')),
                                     vals)),
             qPrintable(c->lastErrorText()));
}

// Creates a table named full with the columns defined for base, so one definition serves
// PanChit2401 and PanChit2402.
void make(const DbConn &c, const QString &base, const QString &full)
{
    const TableDef *def = findTableDef(base);
    QVERIFY2(def, qPrintable(base));
    EnsureTable(c, *def, full);
}

// A file that can't be opened gives an empty text. Checks for a line then fail, but checks that a
// line is absent would pass, so a test needs at least one of the first sort.
QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return gsFromCp949(f.readAll());
}

} // namespace

// The tests share the one small shop that initTestCase stores. A test that changes the shop's name
// or adds goods has to put things back, because others compare with the first values.
class TestReceiptDb : public QObject {
    Q_OBJECT
    DbConn m_db;
    // What the message box hook caught, each as title, bar and prompt.
    QStringList m_messages;

private slots:
    void initTestCase()
    {
        vktest::freshHome();
        VK_OPEN_TEST_DB(m_db);
        vktest::dropAllTables(m_db);
        // Both program-wide connections point at one database here, so shop tables and sale tables
        // lie side by side.
        gAdoMain = gAdoPos = m_db;
        // The hook answers vbOK at once, so a failing print can't stop the run waiting for a
        // person.
        setMsgBoxHook([this](const QString &prompt, int, const QString &title) {
            m_messages << title + "|" + prompt;
            return vbOK;
        });
        for (const char *t : {"ComCode", "GdsCode", "CstCode", "TrsCode", "PsnCode", "VokRegistry"}) make(m_db, t, t);
        // The ledger table TrsMast is made for 2401 only; missingLedgerMonthTellsCashier relies on
        // its absence in 2402.
        for (const char *t : {"PanChit", "PanGods", "PanList", "TrsMast"}) make(m_db, t, QString(t) + "2401");

        insertRow(m_db, "ComCode", "ComCode",
                  {{"ComPrtName", "행복마트"}, {"ComTel", "02-123-4567"}, {"ComSaupNo", "1234567890"}});
        // Key and number differ in the goods, customer, partner and cashier rows (partner: key 31,
        // number 1234), so a receipt that printed the key in place of the number would fail.
        insertRow(m_db, "GdsCode", "GdsCode", {{"GcdKey", 1}, {"GcdNo", 1001}, {"GcdName", "신라면"},
                                               {"GcdBarcode", "8801043014809"}});
        insertRow(m_db, "CstCode", "CstCode", {{"CcdKey", 55}, {"CcdNo", 1055}, {"CcdName", "이영희"}});
        insertRow(m_db, "TrsCode", "TrsCode", {{"TcdKey", 31}, {"TcdNo", 1234}, {"TcdName", "한빛상사"}});
        insertRow(m_db, "PsnCode", "PsnCode", {{"PcdKey", 9}, {"PcdNo", 42}, {"PcdName", "박점원"}});
        insertRow(m_db, "VokRegistry", "VokRegistry", {{"regKey", "PosPrnHead1"}, {"regChar", "어서오세요"}});
        // This row accounts for the ledger's 50,000: 51,000 in TmsMcMisu less 1,000 in TmsMiMiji.
        insertRow(m_db, "TrsMast", "TrsMast2401", {{"TmsTrsKey", 31}, {"TmsDate", "20240102"}, {"TmsMiMiji", 1000},
                                                   {"TmsMcMisu", 51000}, {"TmsMcSugum", 0}});
        // another month of the ledger does not count
        insertRow(m_db, "TrsMast", "TrsMast2401", {{"TmsTrsKey", 31}, {"TmsDate", "20231231"}, {"TmsMiMiji", 0},
                                                   {"TmsMcMisu", 99999}, {"TmsMcSugum", 0}});
        // earlier sent credit chit of the partner, and a collection
        insertRow(m_db, "PanChit", "PanChit2401", {{"PctDate", "20240103"}, {"PctChtNo", 5}, {"PctTrsKey", 31},
                                                   {"PctOiSang", 30000}, {"PctJunsong", 1}});
        // These 7,000 are the whole collected total the receipt shows. The printed chit also has
        // 3,000 in PctRGum, which must not be added, or the total would read 10,000.
        insertRow(m_db, "PanChit", "PanChit2401", {{"PctDate", "20240104"}, {"PctChtNo", 6}, {"PctTrsKey", 31},
                                                   {"PctRGum", 7000}, {"PctJunsong", 1}, {"PctSss2", 9}});
        // the chit printed: 3 of goods 1 on credit to the partner, with a customer
        insertRow(m_db, "PanChit", "PanChit2401",
                  {{"PctDate", "20240105"}, {"PctChtNo", 123}, {"PctTrsKey", 31}, {"PctPsnKey", 9}, {"PctCstKey", 55},
                   {"PctHab", 3000}, {"PctOiSang", 3000}, {"PctRGum", 3000}, {"PctJunsong", 1},
                   {"PctWrtdate", "20240105"}, {"PctWrttime", "101112"}});
        for (int seq : {2, 1})
            insertRow(m_db, "PanGods", "PanGods2401",
                      {{"PcgDate", "20240105"}, {"PcgChtNo", 123}, {"PcgSeqNo", seq}, {"PcgGdsKey", 1},
                       {"PcgSu", seq}, {"PcgDanga", 1000}, {"PcgGum", seq * 1000}});
        insertRow(m_db, "PanList", "PanList2401",
                  {{"PclDate", "20240105"}, {"PclChtNo", 123}, {"PclGum03", 53000}, {"PclGum01", 3000}});
    }
    void init() { m_messages.clear(); }
    void cleanupTestCase()
    {
        // Three handles share the connection. Letting go of all of them here closes it while the
        // program still runs, not when its globals are destroyed.
        gAdoMain.reset();
        gAdoPos.reset();
        m_db.reset();
    }

    void reloadedReceipt()
    {
        giOnLine = 1;
        ReceiptContext ctx;
        ctx.posNo = 1;
        // With the customer record emptied first, the name found on the receipt and in gtCstCode
        // below must have come from the database.
        ClearCstCode();
        QCOMPARE(Print_File("20240105", 123, 6, 1, ctx), QString());
        QVERIFY(m_messages.isEmpty());
        const QString text = fileText(gsReceiptFilePath("20240105", 123, 1));
        // A search in this list compares whole lines, so the padding is checked too; a search in
        // text finds a part of a line as well.
        const QStringList lines = text.split("\r\n");
        // lines in their stored order, goods from the goods table
        QVERIFY(text.contains("  1: 신라면                             \r\n8801043014809    1     1,000       1,000\r\n"
                              "  2: 신라면                             \r\n8801043014809    2     1,000       2,000"));
        QVERIFY(lines.contains("고 객  성 명 :                    이영희"));
        QVERIFY(lines.contains("계 산 원:00001-00042(박점원            )"));
        QVERIFY(lines.contains("어서오세요"));
        QVERIFY(lines.contains("거 래 처  No :                      1234"));
        QVERIFY(lines.contains("거 래 처  명 :                  한빛상사"));
        // ledger 50,000 + credit to date 33,000; of the day 3,000 less this chit's own 3,000
        QVERIFY(lines.contains("이 전  미 수 :                    80,000"));
        // The day's only credit is this chit's own: 3,000 less 3,000 leaves 0, and the line is
        // left out.
        QVERIFY(!text.contains("금 일  미 수"));
        QVERIFY(lines.contains("입 금  누 계 :                     7,000"));
        // The earlier 80,000 plus this chit's 3,000 less the 7,000 collected.
        QVERIFY(lines.contains("현 재  미 수 :                    76,000"));
        // kind 6 leaves out the earlier amount of the receipt form
        QVERIFY(!text.contains("이 전  금 액"));
        QVERIFY(lines.contains("현 재  금 액 :                    53,000"));
        // Printing leaves the chit and its customer in the global records.
        QCOMPARE(gtPanChit.PctChtNo, 123);
        QCOMPARE(gtCstCode.CcdName, QString("이영희"));
    }

    // One printing (a receipt and its copies) reads the shop's header and a partner's book once each; another
    // day's book is read on its own, and the next printing reads the shop again.
    void aPrintingReadsTheShopAndABookOnce()
    {
        ReceiptDbSource src;
        // The counter belongs to the whole program and may already hold earlier statements, so
        // only differences from start are compared.
        auto statements = [] { return DbConnection::traffic().statements; };
        const qint64 start = statements();
        const std::optional<ReceiptShop> shop = src.shop();
        const ReceiptLedger book = src.ledger(Currency(31), "20240105");
        // One statement for the shop and one for the whole book, the partner's name and its sums
        // together.
        QCOMPARE(statements() - start, 2);
        QCOMPARE(src.shop()->ComPrtName, shop->ComPrtName);
        const ReceiptLedger again = src.ledger(Currency(31), "20240105");
        QCOMPARE(statements() - start, 2);
        QCOMPARE(again.partnerName, book.partnerName);
        QCOMPARE(again.ledgerBalance, book.ledgerBalance);
        QCOMPARE(again.creditToDate, book.creditToDate);
        QCOMPARE(again.collected, book.collected);
        // Up to 4 January only chit 5 with its 30,000 counts; the 3,000 of chit 123 come a day
        // later. A new day costs the third statement.
        QCOMPARE(src.ledger(Currency(31), "20240104").creditToDate, Currency(30000));
        QCOMPARE(statements() - start, 3);

        // The table changes behind the source's back: src must keep the name it has read, while a
        // new source reads the new one.
        QVERIFY(m_db->execute(SqlStatement("Update ComCode Set ComPrtName=?", {QString("새마트")})));
        QCOMPARE(src.shop()->ComPrtName, QString("행복마트"));
        QCOMPARE(ReceiptDbSource().shop()->ComPrtName, QString("새마트"));
        // The next test expects the first name again.
        QVERIFY(m_db->execute(SqlStatement("Update ComCode Set ComPrtName=?", {QString("행복마트")})));
    }

    // A save's receipts (the corrected sale's and its pay-back's) print the shop's header its probe read, and read
    // the goods of both sales once, each receipt its own goods; a goods neither announced nor read before is read
    // then. Once the save is done, the next printing reads again.
    void aSavesReceiptsReadTheShopAndTheGoodsOnce()
    {
        insertRow(m_db, "GdsCode", "GdsCode", {{"GcdKey", 2}, {"GcdNo", 1002}, {"GcdName", "새우깡"}});
        insertRow(m_db, "GdsCode", "GdsCode", {{"GcdKey", 3}, {"GcdNo", 1003}, {"GcdName", "바나나우유"}});
        // The guard runs even when a failed check leaves the test early, so goods 2 and 3 never
        // reach another test.
        const auto cleanUp = qScopeGuard([this] { QVERIFY(m_db->execute(SqlStatement("Delete From GdsCode Where GcdKey>1"))); });
        auto statements = [] { return DbConnection::traffic().statements; };
        // The goods of a sale's lines, as a receipt looks them up, by name.
        auto names = [](ReceiptDbSource &src, const QList<int> &keys) {
            ClearPanGods();
            for (int i = 0; i < keys.size(); ++i) gtPanGods[i + 1].PcgGdsKey = Currency(keys[i]);
            QStringList out;
            for (int key : keys) {
                // The result lands in the global gtGdsCode, which the next lookup replaces, so the
                // name is taken out at once.
                src.lookupGoods(Currency(key));
                out << gtGdsCode.GcdName;
            }
            return out;
        };
        {
            // Both guards live until the closing brace. Until then what was read is shared by
            // separate ReceiptDbSource objects; after it nothing is kept.
            const ShopHeaderKept header;
            const ReceiptReadsKept receipts;
            // The name differs from the one in ComCode, so finding it on a source proves that the
            // table was not asked.
            KeepShopHeader(m_db.get(), ShopHeader{"프로브마트", "02-000-0000", {}, {}, {}, {}, {}});
            ReceiptReadsKept::open()->also << Currency(1) << Currency(2);
            const qint64 start = statements();
            ReceiptDbSource corrected;
            QCOMPARE(corrected.shop()->ComPrtName, QString("프로브마트"));
            QCOMPARE(names(corrected, {1}), QStringList({"신라면"}));
            // The header cost nothing, and goods 1 and 2, both announced, came in one statement
            // although only goods 1 was looked up.
            QCOMPARE(statements() - start, 1);
            ReceiptDbSource paidBack;
            QCOMPARE(paidBack.shop()->ComPrtName, QString("프로브마트"));
            QCOMPARE(names(paidBack, {2, 1}), QStringList({"새우깡", "신라면"}));
            QCOMPARE(statements() - start, 1);
            ReceiptDbSource another;
            QCOMPARE(names(another, {3, 2}), QStringList({"바나나우유", "새우깡"}));
            // Goods 3 was not announced and costs a second statement; goods 2 is still at hand.
            QCOMPARE(statements() - start, 2);
        }
        const qint64 start = statements();
        ReceiptDbSource next;
        QCOMPARE(next.shop()->ComPrtName, QString("행복마트"));
        QCOMPARE(names(next, {2}), QStringList({"새우깡"}));
        // One statement for the shop and one for the goods, as nothing outlived the guards.
        QCOMPARE(statements() - start, 2);
    }

    void missingChitWritesNothing()
    {
        // A chit that isn't stored gives the same empty result as a successful print, so only the
        // absent file shows that nothing was written.
        QCOMPARE(Print_File("20240105", 999, 6, 1, ReceiptContext{}), QString());
        QVERIFY(!QFileInfo::exists(gsReceiptFilePath("20240105", 999, 1)));
        QVERIFY(m_messages.isEmpty());
    }

    void missingLedgerMonthTellsCashier()
    {
        for (const char *t : {"PanChit", "PanGods", "PanList"}) make(m_db, t, QString(t) + "2402");
        insertRow(m_db, "PanChit", "PanChit2402", {{"PctDate", "20240201"}, {"PctChtNo", 1}, {"PctTrsKey", 31},
                                                   {"PctHab", 1000}, {"PctWrtdate", "20240201"}});
        // The chit has a partner but its month has no ledger table. The print must fail as a
        // whole: a text returned, one box, and no receipt file with the balance left out.
        QVERIFY(!Print_File("20240201", 1, 6, 1, ReceiptContext{}).isEmpty());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith("프린트실패(영수증 파일)|"));
        QVERIFY(!QFileInfo::exists(gsReceiptFilePath("20240201", 1, 1)));
    }
};

QTEST_GUILESS_MAIN(TestReceiptDb)
#include "tst_receipt_db.moc"
