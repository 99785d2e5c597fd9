// The layouts as data: counts and positions the stored rows depend on, and the consistency of every key.
#include <QSet>
#include <QtTest>

#include "schema/table_catalog.h"

class TstTableLayouts : public QObject {
    Q_OBJECT
private slots:
    void columnCounts_data();
    void columnCounts();
    void everyKeyNamesNotNullColumnsOfItsTable();
    void lookupIgnoresLetterCase();
};

void TstTableLayouts::columnCounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position"); // 1-based position of the column below
    QTest::addColumn<QString>("column");

    QTest::newRow("GdsCode") << "GdsCode" << 117 << 117 << "GcdSss10";
    QTest::newRow("GdsCode sale price") << "GdsCode" << 117 << 93 << "GcdSalega";
    QTest::newRow("PsnCode") << "PsnCode" << 59 << 50 << "pcdSss1";
    QTest::newRow("TrsCode") << "TrsCode" << 76 << 49 << "TcdPsnKey";
    QTest::newRow("ExtCode") << "ExtCode" << 24 << 12 << "EcdBigo";
    QTest::newRow("ComCode") << "ComCode" << 22 << 19 << "ComPrtName";
    QTest::newRow("VokRegistryTs") << "VokRegistryTs" << 10 << 4 << "RegText";
    QTest::newRow("PanChit") << "PanChit" << 41 << 22 << "PctCSTKey";
    QTest::newRow("PanChitT") << "PanChitT" << 41 << 41 << "PctSss5";
    QTest::newRow("PanChitP") << "PanChitP" << 41 << 33 << "PctWrtDate";
    QTest::newRow("PanGods") << "PanGods" << 27 << 17 << "PcgGDanga";
    QTest::newRow("PanList") << "PanList" << 25 << 8 << "PclSel";
    QTest::newRow("PanCard") << "PanCard" << 26 << 16 << "PcdCDComNo";
    QTest::newRow("PanMoney") << "PanMoney" << 24 << 19 << "PmoJunsong";
    QTest::newRow("PanChitOn store number") << "PanChitOn" << 46 << 5 << "PctComNo";
    QTest::newRow("PanChitOff partner name") << "PanChitOff" << 46 << 41 << "PctTrsName";
    QTest::newRow("PanListOn store number") << "PanListOn" << 26 << 5 << "PclComNo";
}

void TstTableLayouts::columnCounts()
{
    QFETCH(QString, table);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(QString, column);
    const TableDef *def = findTableDef(table);
    QVERIFY(def);
    QCOMPARE(def->columns.size(), count);
    QCOMPARE(def->columns.at(position - 1).name, column);
}

void TstTableLayouts::everyKeyNamesNotNullColumnsOfItsTable()
{
    const QVector<QVector<TableDef>> groups = {goodsTables(), staffCodeTables(), saleTables()};
    for (const auto &group : groups) {
        for (const TableDef &t : group) {
            QSet<QString> names;
            QHash<QString, bool> nullable;
            for (const ColumnDef &c : t.columns) {
                QVERIFY2(!names.contains(c.name.toLower()), qPrintable(t.name + "." + c.name + " twice"));
                names.insert(c.name.toLower());
                nullable.insert(c.name.toLower(), c.nullable);
            }
            for (const QString &k : t.primaryKey) {
                QVERIFY2(names.contains(k.toLower()), qPrintable(t.name + " key " + k));
                QVERIFY2(!nullable.value(k.toLower()), qPrintable(t.name + " key column nullable: " + k));
            }
            for (const QStringList &u : t.uniqueKeys)
                for (const QString &k : u)
                    QVERIFY2(names.contains(k.toLower()), qPrintable(t.name + " unique " + k));
        }
    }
}

void TstTableLayouts::lookupIgnoresLetterCase()
{
    const TableDef *a = findTableDef(QStringLiteral("vokregistry"));
    QVERIFY(a);
    QCOMPARE(a->name, QStringLiteral("VokRegistry"));
    QCOMPARE(findTableDef(QStringLiteral("BARCODE")), findTableDef(QStringLiteral("BarCode")));
    QVERIFY(!findTableDef(QStringLiteral("VokKorea")));
    QVERIFY(!findTableDef(QStringLiteral("PanChit2405")));
}

QTEST_APPLESS_MAIN(TstTableLayouts)
#include "tst_table_layouts.moc"
