// The sale grid's number cells: right-aligned beside the right-aligned total, grouped by the display
// only, while the sale rules read and write plain numbers.
#include <QtTest>

#include "foundation/spread_grid.h"
#include "sales/sale_grid.h"

class TestSaleGrid : public QObject {
    Q_OBJECT

private slots:
    void cells_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("right");  // a number cell
        QTest::newRow("quantity") << salecol::Su << "12345" << "12,345" << true;
        QTest::newRow("quantity with decimals") << salecol::Su << "1.5" << "1.5" << true;
        QTest::newRow("unit price") << salecol::Danga << "12345" << "12,345" << true;
        QTest::newRow("amount") << salecol::Gum << "12345" << "12,345" << true;
        QTest::newRow("returned amount") << salecol::Gum << "-1234567" << "-1,234,567" << true;
        // a barcode is a code, not a number
        QTest::newRow("barcode") << salecol::Code << "8801234567890" << "8801234567890" << false;
        QTest::newRow("discount") << salecol::Dc << "10" << "10" << false;
    }
    void cells()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(bool, right);
        SpreadGrid g;
        SetupSaleGrid(&g);
        SaleGridCells cells(&g);
        cells.setText(3, col, text);
        QCOMPARE(cells.text(3, col), text);
        QCOMPARE(gsSprText(&g, 3, col), text);
        auto *number = qobject_cast<NumberCellDelegate *>(g.itemDelegateForColumn(col - 1));
        QCOMPARE(number != nullptr, right);
        if (!number) {
            // drawn as the grid draws any cell: its text, on the left
            QCOMPARE(g.item(2, col - 1)->data(Qt::TextAlignmentRole), QVariant());
            return;
        }
        QStyleOptionViewItem opt;
        number->initStyleOption(&opt, g.model()->index(2, col - 1));
        QCOMPARE(opt.text, shown);
        QCOMPARE(opt.displayAlignment, Qt::AlignRight | Qt::AlignVCenter);
    }
};

QTEST_MAIN(TestSaleGrid)
#include "tst_sale_grid.moc"
