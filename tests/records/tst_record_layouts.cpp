// Every row image names the columns of its table, in the table's order, so its statements and readers
// meet the table the schema creates.
#include <QTest>

#include "records/action_log.h"
#include "records/card_log.h"
#include "records/cash_receipt.h"
#include "records/float_records.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "schema/table_catalog.h"

// Compares the field lists behind the row images with the columns in the table catalogue, so a
// column added, renamed or moved on one side only makes a test fail. The lists are macros expanded
// with VK_FIELD_NAME into texts, and findTableDef supplies the other side. The first test demands
// the same columns in the same order for its tables; the goods image is held to less, as it may
// carry only part of its table.
class TestRecordLayouts : public QObject {
    Q_OBJECT
private slots:
    void imageColumnsAreTheTablesColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        // The header, line and speed lists are each expanded twice, with a Wct or Wcg prefix for
        // the WatChitT family and Bct or Bcg for the BdlChit family. A change to one of these
        // macros therefore has to match two tables.
        QTest::newRow("WatChitT") << "WatChitT" << QStringList{VK_CHIT_HEAD_FIELDS(VK_FIELD_NAME, Wct)};
        QTest::newRow("WatGodsT") << "WatGodsT" << QStringList{VK_CHIT_LINE_FIELDS(VK_FIELD_NAME, Wcg)};
        QTest::newRow("WatGodsTSpeed") << "WatGodsTSpeed" << QStringList{VK_CHIT_SPEED_FIELDS(VK_FIELD_NAME, Wcg)};
        QTest::newRow("BdlChit") << "BdlChit" << QStringList{VK_CHIT_HEAD_FIELDS(VK_FIELD_NAME, Bct)};
        QTest::newRow("BdlGods") << "BdlGods" << QStringList{VK_CHIT_LINE_FIELDS(VK_FIELD_NAME, Bcg)};
        QTest::newRow("BdlGodsSpeed") << "BdlGodsSpeed" << QStringList{VK_CHIT_SPEED_FIELDS(VK_FIELD_NAME, Bcg)};
        QTest::newRow("DlvChit") << "DlvChit" << QStringList{VK_DLV_CHIT_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("InitGum") << "InitGum" << QStringList{VK_INIT_GUM_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("InitGumLog") << "InitGumLog" << QStringList{VK_INIT_GUM_LOG_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("TemChit") << "TemChit" << QStringList{VK_TEM_CHIT_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("TemDetail") << "TemDetail" << QStringList{VK_TEM_DETAIL_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("TemInitGum") << "TemInitGum" << QStringList{VK_TEM_INIT_GUM_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("TemData") << "TemData" << QStringList{VK_TEM_DATA_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("CardLog") << "CardLog" << QStringList{VK_CARD_LOG_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("PosLogs") << "PosLogs" << QStringList{VK_POS_LOGS_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("PanMoney") << "PanMoney" << QStringList{VK_PAN_MONEY_FIELDS(VK_FIELD_NAME)};
        QTest::newRow("CstCode") << "CstCode" << QStringList{VK_CST_CODE_FIELDS(VK_FIELD_NAME)};
    }

    void imageColumnsAreTheTablesColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        const TableDef *def = findTableDef(table);
        // An unknown table ends the test here, before def is dereferenced.
        QVERIFY(def);
        QStringList columns;
        for (const ColumnDef &c : def->columns) columns << c.name.toLower();
        // Both sides are lowered because spelling may differ in case only. The fetched list is a
        // local copy, so changing it leaves the test data alone.
        for (QString &f : fields) f = f.toLower();
        // List equality covers length and order as well as names.
        QCOMPARE(fields, columns);
    }

    void goodsImageHoldsColumnsOfTheGoodsTable()
    {
        const TableDef *def = findTableDef(QStringLiteral("GdsCode"));
        QVERIFY(def);
        QStringList columns;
        for (const ColumnDef &c : def->columns) columns << c.name.toLower();
        const QStringList fields{VK_GDS_CODE_FIELDS(VK_FIELD_NAME)};
        // The count is pinned because the loop below accepts any subset, so a field dropped from
        // the image would otherwise go unnoticed. A deliberate change to the list must update it.
        QCOMPARE(fields.size(), 58);
        for (const QString &f : fields) QVERIFY2(columns.contains(f.toLower()), qPrintable(f));
    }
};

QTEST_APPLESS_MAIN(TestRecordLayouts)
#include "tst_record_layouts.moc"
