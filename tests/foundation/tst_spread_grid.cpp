// The shared grid: cell addressing, clearing, text helpers and VB colours.
#include <QtTest>

#include <QHeaderView>

#include "foundation/form_helpers.h"
#include "foundation/spread_grid.h"

class TestSpreadGrid : public QObject {
    Q_OBJECT

    // A 3 x 4 grid with text, a locked coloured block and an active cell away from the corner.
    static void fill(SpreadGrid &g)
    {
        g.setMaxRows(3);
        g.setMaxCols(4);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c) SetSprText(&g, r, c, QStringLiteral(" r%1c%2 ").arg(r).arg(c));
        g.setRow(2);
        g.setRow2(3);
        g.setCol(1);
        g.setCol2(4);
        g.setBlockMode(true);
        g.setLock(true);
        g.setBackColor(255);
        g.setBlockMode(false);
        g.setRow(3);
        g.setCol(4);
        g.setAction(SpreadGrid::ActionActiveCell);
    }

private slots:
    void cellText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks around a number") << "  1,234  " << "1,234";
        QTest::newRow("tab kept") << "\tx " << "\tx";
        QTest::newRow("korean") << " 햇반 " << "햇반";
    }
    void cellText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        SpreadGrid g;
        g.setMaxRows(2);
        g.setMaxCols(2);
        QCOMPARE(gsSprText(&g, 2, 2), QString());
        SetSprText(&g, 2, 2, stored);
        QCOMPARE(gsSprText(&g, 2, 2), read);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 2);
        QCOMPARE(gsSprText(&g, 1, 2), QString());
        // Outside the grid nothing is written and nothing is read.
        SetSprText(&g, 3, 1, QStringLiteral("x"));
        QCOMPARE(gsSprText(&g, 3, 1), QString());
        QCOMPARE(g.MaxRows(), 2);
    }

    void headersAreRowAndColumnZero()
    {
        SpreadGrid g;
        g.setMaxRows(2);
        g.setMaxCols(3);
        SetSprText(&g, 0, 2, QStringLiteral("품명"));
        SetSprText(&g, 1, 0, QStringLiteral("1"));
        QCOMPARE(g.horizontalHeaderItem(1)->text(), QStringLiteral("품명"));
        QCOMPARE(gsSprText(&g, 0, 2), QStringLiteral("품명"));
        QCOMPARE(gsSprText(&g, 1, 0), QStringLiteral("1"));
        QCOMPARE(gsSprText(&g, 1, 2), QString());
    }

    void addressing()
    {
        SpreadGrid g;
        fill(g);
        // Without block mode a setting reaches the current cell only; Row -1 reaches the whole column.
        g.setRow(1);
        g.setCol(2);
        g.setLock(true);
        QVERIFY(g.Lock());
        g.setCol(3);
        QVERIFY(!g.Lock());
        g.setRow(-1);
        g.setCol(3);
        g.setBackColor(65280);
        for (int r = 1; r <= 3; ++r) {
            g.setRow(r);
            QCOMPARE(g.BackColor(), 65280);
            QCOMPARE(g.item(r - 1, 2)->background().color(), QColor(0, 255, 0));
        }
        g.setRow(1);
        g.setCol(4);
        QCOMPARE(g.BackColor(), 16777215);
        g.setRow(2);
        QCOMPARE(g.BackColor(), 255);
        QVERIFY(g.Lock());
        QVERIFY(!(g.item(1, 3)->flags() & Qt::ItemIsEditable));
    }

    void clearKeepsSizeAndEmptiesEverything()
    {
        SpreadGrid g;
        fill(g);
        g.setColWidth(2, 15);
        ClearSpr(&g);
        QCOMPARE(g.MaxRows(), 3);
        QCOMPARE(g.MaxCols(), 4);
        QCOMPARE(g.ColWidth(2), 15.0);
        QCOMPARE(g.Row(), 1);
        QCOMPARE(g.Col(), 1);
        QCOMPARE(g.currentRow(), 0);
        QCOMPARE(g.currentColumn(), 0);
        QVERIFY(!g.BlockMode());
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c) {
                QCOMPARE(gsSprText(&g, r, c), QString());
                QVERIFY(!g.Lock());
                QCOMPARE(g.BackColor(), 16777215);
            }
        // An empty grid clears without harm.
        SpreadGrid empty;
        ClearSpr(&empty);
        QCOMPARE(empty.MaxRows(), 0);
    }

    void columnWidths()
    {
        SpreadGrid g;
        g.setMaxCols(3);
        g.setColWidth(1, 12.5);
        g.setColWidth(3, 0);
        QCOMPARE(g.ColWidth(1), 12.5);
        QCOMPARE(g.ColWidth(3), 0.0);
        QVERIFY(g.columnWidth(0) > g.columnWidth(1));
        QCOMPARE(g.columnWidth(2), 0);
        // A width the user drags is read back in the grid's units (to the pixel).
        g.horizontalHeader()->resizeSection(1, g.columnWidth(0));
        QVERIFY2(qAbs(g.ColWidth(2) - 12.5) < 0.15, qPrintable(QString::number(g.ColWidth(2))));
        g.setColWidth(-1, 6);
        QCOMPARE(g.ColWidth(1), 6.0);
        QCOMPARE(g.ColWidth(3), 6.0);
    }

    // A fitted grid of a barcode column and two name columns, its rows written after it is shown: with room the
    // cells show whole; short of room the names give way to one width, never below their headers, and the
    // barcode stays whole; a cut name shows more than its first word.
    void fitToRowsThatCome_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("namesWhole");
        QTest::newRow("room for every cell") << 520 << true;
        QTest::newRow("short of room") << 330 << false;
    }
    void fitToRowsThatCome()
    {
        QFETCH(int, width);
        QFETCH(bool, namesWhole);
        SpreadGrid g;
        g.setMaxCols(3);
        g.setHorizontalHeaderLabels({QStringLiteral("바코드"), QStringLiteral("상품명"), QStringLiteral("매입")});
        // Design widths narrower than the cells: a cell is fitted to, not cut at, its column's set width.
        for (int c = 1; c <= 3; ++c) g.setColWidth(c, 5);
        g.setFitToView(true);
        g.resize(width, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.setMaxRows(2);
        const QStringList row1{QStringLiteral("8801043014809"), QStringLiteral("농심 신라면 멀티팩 오개입 묶음상품"), QStringLiteral("한국식품유통 본점")};
        for (int c = 1; c <= 3; ++c) SetSprText(&g, 1, c, row1[c - 1]);
        SetSprText(&g, 2, 1, QStringLiteral("12345"));
        // The fit waits for the rows' cells to be written: the next turn of the event loop.
        QCoreApplication::processEvents();
        // As the grid draws row 1's cell: its text with its margins, beside the grid's line.
        auto fits = [&g](int c) {
            const QModelIndex cell = g.model()->index(0, c);
            QStyleOptionViewItem opt;
            opt.initFrom(g.viewport());
            return g.itemDelegateForIndex(cell)->sizeHint(opt, cell).width() + 1 <= g.columnWidth(c);
        };
        QVERIFY(fits(0));
        QCOMPARE(fits(1), namesWhole);
        QCOMPARE(fits(2), namesWhole);
        int shown = 0;
        for (int c = 0; c < 3; ++c) {
            QVERIFY(g.columnWidth(c) >= g.headerWidthNeeded(c));
            shown += g.columnWidth(c);
        }
        QVERIFY(shown <= g.viewport()->width());
        QVERIFY(!g.wordWrap());
        if (!namesWhole) QCOMPARE(g.columnWidth(1), g.columnWidth(2));
    }

    void groupedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("small") << "500" << "500";
        QTest::newRow("thousands") << "12345" << "12,345";
        QTest::newRow("millions") << "1234567" << "1,234,567";
        QTest::newRow("negative") << "-1500" << "-1,500";
        QTest::newRow("decimals kept") << "1234.5" << "1,234.5";
        QTest::newRow("half typed") << "1234." << "1,234.";
        QTest::newRow("sign alone") << "-" << "-";
        QTest::newRow("already grouped") << "1,234" << "1,234";
        QTest::newRow("not a number") << "12a34" << "12a34";
    }
    void groupedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(gsGroupedNumberText(text), shown);
    }

    // A number column draws its cells right-aligned and grouped; the cell keeps the plain text. Other
    // columns and the header are left as they are.
    void numberColumn()
    {
        SpreadGrid g;
        g.setMaxRows(2);
        g.setMaxCols(3);
        g.setNumberCol(2);
        g.setNumberCol(9);  // outside the grid: nothing
        SetSprText(&g, 1, 1, "8801234567890");
        SetSprText(&g, 1, 2, "12345");
        SetSprText(&g, 0, 2, "12345");
        QCOMPARE(gsSprText(&g, 1, 2), QStringLiteral("12345"));
        QCOMPARE(g.item(0, 1)->text(), QStringLiteral("12345"));
        auto *number = qobject_cast<NumberCellDelegate *>(g.itemDelegateForColumn(1));
        QVERIFY(number);
        QStyleOptionViewItem opt;
        number->initStyleOption(&opt, g.model()->index(0, 1));
        QCOMPARE(opt.text, QStringLiteral("12,345"));
        QCOMPARE(opt.displayAlignment, Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(!g.itemDelegateForColumn(0));
        QVERIFY(!g.itemDelegateForColumn(2));
        QCOMPARE(g.horizontalHeaderItem(1)->text(), QStringLiteral("12345"));
    }

    void vbColours_data()
    {
        QTest::addColumn<qint32>("vb");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
        QTest::newRow("red") << 255 << QColor(255, 0, 0);
        QTest::newRow("blue") << 16711680 << QColor(0, 0, 255);
        QTest::newRow("chosen button") << ButtonColorOn << QColor(222, 201, 221);
        QTest::newRow("other button") << ButtonColorOff << QColor(207, 223, 213);
    }
    void vbColours()
    {
        QFETCH(qint32, vb);
        QFETCH(QColor, colour);
        QCOMPARE(gVbColor(vb), colour);
        QCOMPARE(glVbColor(colour), vb);
    }
};

QTEST_MAIN(TestSpreadGrid)
#include "tst_spread_grid.moc"
