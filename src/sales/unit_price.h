#pragma once
// Unit-price choice of a goods line: normal and second price with the shop's sale period, the goods'
// own sale price with its customer rule and time windows, then the price level of the screen. Also the
// customer-price rule, the line marks, and the lowering of lines to their customer prices.
#include <QString>

#include "foundation/currency.h"
#include "sales/sale_cells.h"
#include "sales/sale_period.h"

// The chosen customer as the price rules see it; key 0 = none.
struct CustomerFacts {
    Currency key;
    qint16 degree = 0;
};

// (0,0) for everybody; (1,k) with k 0..4 for a chosen customer of grade k or above; anything else never.
bool gbSaleRuleValid(qint16 g1, qint16 g2);
bool gbSaleRuleMet(qint16 g1, qint16 g2, const CustomerFacts &cst);

// The goods fields that take part in the price choice.
struct GoodsPriceFacts {
    Currency mech, mech2, mech3;       // selling prices A, B, C
    Currency spmech, spmech2, spmech3; // special prices A, B, C
    qint16 saleSel = 0;                // 1 = has a sale price of its own
    QString stdtSale, eddtSale;        // yyyymmdd, compared as numbers
    qint16 saleGbn1 = 0, saleGbn2 = 0;
    QString sttm[3], edtm[3];          // hhmm windows, compared as numbers
    qint16 winGbn[3][2] = {{0, 0}, {0, 0}, {0, 0}};
    Currency salega;                   // the sale (customer) price
};

struct PriceChoice {
    Currency price;
    bool setCstDanga = false; // column 20
    Currency cstDanga;
    bool setCstRule = false;  // column 21
    QString cstRule;
};

// Price levels of the list: 0 none, 1..3 selling A..C, 4..6 special A..C, 7 the partner's price.
// today = work date yyyymmdd, nowHhmm = the clock's hhmm.
PriceChoice chooseUnitPrice(const GoodsPriceFacts &g, qint32 today, qint32 nowHhmm, const SalePeriod &period,
                            qint32 level, const CustomerFacts &cst, Currency trsDanga);

// Everything a goods line shows of its goods besides the price.
struct GoodsLineFacts {
    Currency key, no;
    QString name, kyg, barcode;
    qint16 tax = 0, sel1 = 0;
    qint16 pSel1 = 0, pSel2 = 0, pSel3 = 0, pSel4 = 0;
    Currency gongBng;
    qint16 multiSlot = 0;   // GcdSss1
    qint16 pointRule = 0;   // GcdSss5
    Currency bssNo, cmsNo;  // from the look-up
    bool loyaltyGoods = false;
};

// Marks in their fixed order: T, M, C, X, B or %, O.
QString gsGoodsMarks(const GoodsLineFacts &g);

struct GoodsLineResult {
    bool priced = false; // false: the cursor waits in the price cell
    Currency price;
};

// Puts the goods on row: cells, colours, locks, quantity, price and amount, then the cursor on the next
// row's code cell. A handed price other than 0 is used as it is; 0 asks choosePrice(row), which may write
// columns 20 and 21. setQty(row) gives the quantity of a set goods' own line (kind 9).
template <class PriceFn, class SetQtyFn>
GoodsLineResult SetGdsLineCells(SaleCells &cells, int row, Currency price, const GoodsLineFacts &g, bool banMode,
                                bool lockPrices, PriceFn choosePrice, SetQtyFn setQty);

// Lowers the lines already on the grid to their customer price when their rule lets the chosen grade
// have it ("0,0", "1,0", "1,1", "1,2"), never raising an amount.
void ReplaceDangaToCust(SaleCells &cells, qint16 degree);

// ---- implementation of the template
namespace unitprice_detail {
void writeLineHead(SaleCells &cells, int row, const GoodsLineFacts &g);
GoodsLineResult writeLineTail(SaleCells &cells, int row, Currency su, Currency price, const GoodsLineFacts &g, bool lockPrices);
}

template <class PriceFn, class SetQtyFn>
GoodsLineResult SetGdsLineCells(SaleCells &cells, int row, Currency price, const GoodsLineFacts &g, bool banMode,
                                bool lockPrices, PriceFn choosePrice, SetQtyFn setQty)
{
    cells.setText(row, salecol::Multi, QString::number(g.multiSlot));
    cells.setText(row, salecol::Code, g.barcode.isEmpty() ? g.no.toString() : g.barcode);
    cells.setText(row, salecol::Name, g.kyg.isEmpty() ? g.name : g.name + u'[' + g.kyg + u']');
    cells.setText(row, salecol::GdsKey, g.key.toString());
    Currency su = g.sel1 == 9 ? setQty(row) : Currency(banMode ? -1 : 1);
    cells.setText(row, salecol::Su, su.toString());
    unitprice_detail::writeLineHead(cells, row, g);
    su = gcCellVal(cells, row, salecol::Su);
    const Currency p = price.isZero() ? choosePrice(row) : price;
    return unitprice_detail::writeLineTail(cells, row, su, p, g, lockPrices);
}
