// The layouts as data: counts and positions the stored rows depend on, and the consistency of every key.
#include <QSet>
#include <QtTest>

#include "schema/table_catalog.h"

// Checks table definitions straight from the schema catalogue, with no database and no application
// object. columnCounts_data supplies rows, and columnCounts looks each table up and compares its
// column count and the name at one position. The key check walks the tables of eight groups, while
// the last test tries the name look-up itself. The tests share no state, so they can run in any
// order or alone.
class TstGoodsStaffSaleLayouts : public QObject {
    Q_OBJECT
private slots:
    void columnCounts_data();
    void columnCounts();
    void everyKeyNamesNotNullColumnsOfItsTable();
    void lookupIgnoresLetterCase();
};

void TstGoodsStaffSaleLayouts::columnCounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position"); // 1-based position of the column below
    QTest::addColumn<QString>("column");
    // Names are compared with their exact letter case, so the kind matters: position 37 of PanChit
    // is "PctSss1" in the month form but "pctSss1" in the fixed form.
    QTest::addColumn<int>("kind"); // TableKind, or -1 for the plain look-up

    QTest::newRow("GdsCode") << "GdsCode" << 117 << 117 << "GcdSss10" << -1;
    QTest::newRow("GdsCode sale price") << "GdsCode" << 117 << 93 << "GcdSalega" << -1;
    QTest::newRow("PsnCode") << "PsnCode" << 59 << 50 << "pcdSss1" << -1;
    QTest::newRow("TrsCode") << "TrsCode" << 76 << 49 << "TcdPsnKey" << -1;
    QTest::newRow("ExtCode") << "ExtCode" << 24 << 12 << "EcdBigo" << -1;
    QTest::newRow("ComCode") << "ComCode" << 22 << 19 << "ComPrtName" << -1;
    QTest::newRow("VokRegistryTs") << "VokRegistryTs" << 10 << 4 << "RegText" << -1;
    QTest::newRow("PanChit") << "PanChit" << 41 << 22 << "PctCSTKey" << -1;
    QTest::newRow("PanChitT") << "PanChitT" << 41 << 41 << "PctSss5" << -1;
    QTest::newRow("PanChitP fixed-name letter case") << "PanChitP" << 41 << 33 << "PctWrtdate" << -1;
    QTest::newRow("PanChit month form") << "PanChit" << 41 << 37 << "PctSss1" << int(TableKind::MonthWithTerminalCopy);
    QTest::newRow("PanChit fixed form") << "PanChit" << 41 << 37 << "pctSss1" << int(TableKind::Fixed);
    QTest::newRow("PanChitT month form") << "PanChitT" << 41 << 34 << "PctWrtTime" << int(TableKind::Month);
    QTest::newRow("PanGods") << "PanGods" << 27 << 17 << "PcgGDanga" << -1;
    QTest::newRow("PanList") << "PanList" << 25 << 8 << "PclSel" << -1;
    QTest::newRow("PanCard") << "PanCard" << 26 << 16 << "PcdCDComNo" << -1;
    QTest::newRow("PanMoney") << "PanMoney" << 24 << 19 << "PmoJunsong" << -1;
    QTest::newRow("PanChitOn store number") << "PanChitOn" << 46 << 5 << "PctComNo" << -1;
    QTest::newRow("PanChitOff partner name") << "PanChitOff" << 46 << 41 << "PctTrsName" << -1;
    QTest::newRow("PanListOn store number") << "PanListOn" << 26 << 5 << "PclComNo" << -1;
}

void TstGoodsStaffSaleLayouts::columnCounts()
{
    QFETCH(QString, table);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(QString, column);
    QFETCH(int, kind);
    const TableDef *def = kind < 0 ? findTableDef(table) : findTableDef(table, TableKind(kind));
    // QVERIFY and QCOMPARE leave the function on failure, so def is not null below and the
    // position is only used once the count is right.
    QVERIFY(def);
    QCOMPARE(def->columns.size(), count);
    // Positions count from 1 and the list from 0: GcdSalega at position 93 is read as at(92).
    QCOMPARE(def->columns.at(position - 1).name, column);
}

void TstGoodsStaffSaleLayouts::everyKeyNamesNotNullColumnsOfItsTable()
{
    const QVector<QVector<TableDef>> groups = {goodsTables(), staffCodeTables(), saleTables(), heldDeliveryTables(),
                                              stockLedgerTables(), closingLogTables(), customerTables(), centralMonthTables()};
    for (const auto &group : groups) {
        for (const TableDef &t : group) {
            QSet<QString> names;
            QHash<QString, bool> nullable;
            for (const ColumnDef &c : t.columns) {
                // Lower-casing before the test makes two columns that differ only in letter case
                // count as a duplicate.
                QVERIFY2(!names.contains(c.name.toLower()), qPrintable(t.name + "." + c.name + " twice"));
                names.insert(c.name.toLower());
                nullable.insert(c.name.toLower(), c.nullable);
            }
            for (const QString &k : t.primaryKey) {
                QVERIFY2(names.contains(k.toLower()), qPrintable(t.name + " key " + k));
                // value() gives false for an unknown name, so the line above must first prove that
                // the column exists.
                QVERIFY2(!nullable.value(k.toLower()), qPrintable(t.name + " key column nullable: " + k));
            }
            // Unique keys need only existing columns here; a nullable one is accepted, such as
            // KeyValue in KeyCode.
            for (const QStringList &u : t.uniqueKeys)
                for (const QString &k : u)
                    QVERIFY2(names.contains(k.toLower()), qPrintable(t.name + " unique " + k));
        }
    }
}

void TstGoodsStaffSaleLayouts::lookupIgnoresLetterCase()
{
    const TableDef *a = findTableDef(QStringLiteral("vokregistry"));
    QVERIFY(a);
    QCOMPARE(a->name, QStringLiteral("VokRegistry"));
    // Compares pointers: both spellings must lead to the same definition object.
    QCOMPARE(findTableDef(QStringLiteral("BARCODE")), findTableDef(QStringLiteral("BarCode")));
    QVERIFY(!findTableDef(QStringLiteral("VokKorea")));
    // The catalogue knows month tables by base name and kind, so a name with its month digits
    // finds nothing.
    QVERIFY(!findTableDef(QStringLiteral("PanChit2405")));
}

QTEST_APPLESS_MAIN(TstGoodsStaffSaleLayouts)
#include "tst_goods_staff_sale_layouts.moc"
