// Sale header, lines, payment list, card rows and cash receipts, with their terminal-local, screen-print
// and central-queue forms. The month forms take these layouts with the month suffix on the name.
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// Year, month, day and date text of the work date: the leading key columns of every sale table.
Layout &workDate(Layout &t, const QString &p)
{
    return t.integer(p + "Year", NotNull).integer(p + "Mon", NotNull).integer(p + "Day", NotNull)
        .chr(p + "Date", 8, NotNull);
}

enum class Form { Month, Fixed, Queue };

// The queue copies for the central database add the store number and the looked-up names. The fixed-name
// forms spell three columns in another letter case; the server matches names without regard to it.
TableDef panChitLayout(const QString &name, Form form)
{
    const bool queueForm = form == Form::Queue;
    const bool fixedForm = form == Form::Fixed;
    Layout t(name);
    workDate(t, "Pct");
    if (queueForm)
        t.integer("PctComNo", NotNull);
    t.integer("PctChtNo", NotNull).integer("PctPosNo", NotNull)
        .key("PctPsnKey", NotNull).key("PctTrsKey")
        .moneys({"PctHab", "PctTax", "PctGum", "PctBuga", "PctNtx", "PctRGum", "PctCGum", "PctMoney", "PctDc",
                 "PctCard", "PctOisang", "PctCSobi"})
        .integer("PctCDKey")
        .key("PctCSTKey")
        .chr("PctCDComNo", 4).chr("PctCDComName", 50)
        .integers({"PctGaSel", "PctHalSel"})
        .chr("PctCardNo", 16).chr("PctCardDate", 4).chr("PctCDGubun", 2).chr("PctCmitNo", 15)
        .chr("PctCmitDate", 8).chr("PctGaMyNo", 15)
        .chr(fixedForm ? "PctWrtdate" : "PctWrtDate", 8).chr(fixedForm ? "PctWrttime" : "PctWrtTime", 8)
        .integers({"PctChk", "PctJunsong"});
    if (queueForm)
        t.key("PctPsnNo").chr("PctPsnName", 30).key("PctTrsNo").chr("PctTrsName", 30);
    t.integer(fixedForm ? "pctSss1" : "PctSss1").intRun("Pct", 2, 5)
        .primaryKey({"PctYear", "PctMon", "PctDay", "PctDate", "PctChtNo"});
    return t;
}

TableDef panGodsLayout(const QString &name)
{
    Layout t(name);
    workDate(t, "Pcg");
    t.integer("PcgChtNo", NotNull).integer("PcgSeqNo", NotNull).key("PcgGdsKey", NotNull)
        .moneys({"PcgSu", "PcgMoneySu", "PcgCardSu", "PcgDanga", "PcgGum", "PcgMoneyGum", "PcgCardGum", "PcgDc"})
        .integer("PcgTax")
        .moneys({"PcgGDanga", "PcgGMech", "PcgGDanga2", "PcgGMech2"})
        .integers({"PcgChk", "PcgJunsong"})
        .intRun("Pcg", 1, 5)
        .primaryKey({"PcgYear", "PcgMon", "PcgDay", "PcgDate", "PcgChtNo", "PcgSeqNo"});
    return t;
}

TableDef panListLayout(const QString &name, bool queueForm)
{
    Layout t(name);
    workDate(t, "Pcl");
    if (queueForm)
        t.integer("PclComNo", NotNull);
    t.integer("PclChtNo", NotNull).integer("PclPosNo", NotNull).key("PclPsnKey", NotNull)
        .integer("PclSel", NotNull)
        .moneys({"PclJaSangPum", "PclTaSangPum", "PclGum01", "PclGum02", "PclGum03", "PclGum04", "PclGum05",
                 "PclGum06", "PclGum07", "PclGum08", "PclGum09", "PclGum10"})
        .intRun("Pcl", 1, 5)
        .primaryKey({"PclYear", "PclMon", "PclDay", "PclDate", "PclChtNo", "PclPosNo", "PclPsnKey", "PclSel"});
    return t;
}

TableDef panCardLayout(const QString &name)
{
    Layout t(name);
    workDate(t, "Pcd");
    t.integer("PcdChtNo", NotNull).integer("PcdPosNo", NotNull).integer("PcdSeqNo", NotNull)
        .chr("PcdCardNo", 40).chr("PcdHalbu", 2).chr("PcdGubun", 2)
        .moneys({"PcdHabGum", "PcdCardGum", "PcdMoney"})
        .chr("PcdCmitNo", 15).chr("PcdCmitDate", 8).chr("PcdCDComNo", 6).chr("PcdCDComName", 50)
        .chr("PcdGaMyNo", 15).chr("PcdDanNo", 15)
        .chrs({"PcdWrtDate", "PcdWrtTime"}, 8)
        .intRun("Pcd", 1, 5)
        .primaryKey({"PcdYear", "PcdMon", "PcdDay", "PcdDate", "PcdChtNo", "PcdPosNo", "PcdSeqNo"});
    return t;
}

TableDef panMoneyLayout()
{
    Layout t(QStringLiteral("PanMoney"));
    workDate(t, "Pmo");
    t.integer("PmoNo", NotNull).integer("PmoChtNo", NotNull).integer("PmoPosNo", NotNull)
        .key("PmoPsnKey", NotNull)
        .moneys({"PmoHab", "PmoTax", "PmoGum", "PmoBuga", "PmoNtx"})
        .chr("PmoCardNo", 40).chr("PmoCmitNo", 10).chr("PmoCmitDate", 10)
        .chrs({"PmoWrtDate", "PmoWrtTime"}, 8)
        .integer("PmoJunsong")
        .intRun("Pmo", 1, 5)
        .primaryKey({"PmoYear", "PmoMon", "PmoDay", "PmoDate", "PmoNo"});
    return t;
}

} // namespace

QVector<TableDef> saleTables()
{
    static const QVector<TableDef> tables = [] {
        const auto kind = [](TableDef t, TableKind k) { t.kind = k; return t; };
        const auto indexed = [](TableDef t, const QStringList &cols) { t.indexes.append(cols); return t; };
        const auto M = TableKind::Month, MT = TableKind::MonthWithTerminalCopy, F = TableKind::Fixed;
        return QVector<TableDef>{
            // Month forms: both databases; those with a terminal-local copy get it as base name + "T".
            // Each stored sale takes the highest number of its date: found by date and number, not by
            // reading the whole month. A card approval is held by one chit: the books find its holders by number.
            indexed(indexed(kind(panChitLayout(QStringLiteral("PanChit"), Form::Month), MT), {"PctDate", "PctChtNo"}), {"PctCmitNo"}),
            kind(panGodsLayout(QStringLiteral("PanGods")), MT),
            kind(panListLayout(QStringLiteral("PanList"), false), MT),
            indexed(kind(panCardLayout(QStringLiteral("PanCard")), MT), {"PcdCmitNo"}),
            kind(panMoneyLayout(), M),
            // The closing reads the terminal's month tables by cashier and open flag, and joins lines and
            // payment lists to their chit by date and number.
            indexed(indexed(kind(panChitLayout(QStringLiteral("PanChitT"), Form::Month), M), {"PctPsnKey", "PctSss3"}),
                    {"PctDate", "PctChtNo"}),
            indexed(kind(panGodsLayout(QStringLiteral("PanGodsT")), M), {"PcgDate", "PcgChtNo"}),
            indexed(kind(panListLayout(QStringLiteral("PanListT"), false), M), {"PclDate", "PclChtNo"}),
            kind(panCardLayout(QStringLiteral("PanCardT")), M),
            // Fixed-name forms of the terminal database.
            kind(panChitLayout(QStringLiteral("PanChit"), Form::Fixed), F),
            kind(panListLayout(QStringLiteral("PanList"), false), F),
            kind(panGodsLayout(QStringLiteral("PanGods")), F),
            kind(panChitLayout(QStringLiteral("PanChitT"), Form::Fixed), F),
            kind(panListLayout(QStringLiteral("PanListT"), false), F),
            kind(panGodsLayout(QStringLiteral("PanGodsT")), F),
            kind(panChitLayout(QStringLiteral("PanChitP"), Form::Fixed), F),
            kind(panGodsLayout(QStringLiteral("PanGodsP")), F),
            // Queues of sales waiting for the central database.
            kind(panChitLayout(QStringLiteral("PanChitOn"), Form::Queue), F),
            kind(panChitLayout(QStringLiteral("PanChitOff"), Form::Queue), F),
            kind(panListLayout(QStringLiteral("PanListOn"), true), F),
            kind(panListLayout(QStringLiteral("PanListOff"), true), F),
        };
    }();
    return tables;
}
