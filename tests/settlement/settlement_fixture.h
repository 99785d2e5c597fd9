#pragma once
// The sale the sales screen hands to settlement: header, payment list and lines of the work date.
#include <initializer_list>

#include "../records/sale_fixture.h"

namespace settlefx {

// Lines 1..n carry goods 101.. at quantity 1: the given leading amounts, then one line with the rest of the total.
inline void handOverSale(Currency total, std::initializer_list<Currency> leading)
{
    PanChitRow &h = gtPanChit;
    h.PctYear = giWorkYear;
    h.PctMon = giWorkMon;
    h.PctDay = giWorkDay;
    h.PctDate = QStringLiteral("20210115");
    h.PctPosNo = giSetPosNo;
    h.PctPsnKey = Currency(7);
    h.PctTrsKey = Currency(88000);
    h.PctHab = total;
    h.PctTax = total;
    h.PctJunsong = 1;
    PanListRow &l = gtPanList;
    l.PclYear = giWorkYear;
    l.PclMon = giWorkMon;
    l.PclDay = giWorkDay;
    l.PclDate = h.PctDate;
    l.PclPosNo = giSetPosNo;
    l.PclPsnKey = Currency(7);

    QList<Currency> amounts(leading);
    Currency rest = total;
    for (const Currency &a : leading) rest -= a;
    amounts << rest;
    for (int n = 1; n <= amounts.size(); ++n) {
        PanGodsLine &g = gtPanGods[n];
        g.PcgYear = giWorkYear;
        g.PcgMon = giWorkMon;
        g.PcgDay = giWorkDay;
        g.PcgDate = h.PctDate;
        g.PcgSeqNo = n;
        g.PcgGdsKey = Currency(100 + n);
        g.PcgSu = Currency(1);
        g.PcgDanga = amounts[n - 1];
        g.PcgGum = amounts[n - 1];
        g.PcgJunsong = 1;
    }
}

} // namespace settlefx
