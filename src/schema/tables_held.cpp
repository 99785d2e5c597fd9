// Held sales, delivery orders and delivery records.
#include "schema/column_shorthand.h"
#include "schema/table_catalog.h"

using namespace colsh;

namespace {

// Header of a parked sale; "Wct" for the held tables, "Bct" for delivery orders.
TableDef heldHeader(const QString &name, const QString &p)
{
    TableDef t;
    t.name = name;
    auto &c = t.columns;
    c << intCol(p + "Year", NotNull) << intCol(p + "Mon", NotNull) << intCol(p + "Day", NotNull)
      << charCol(p + "Date", 8, NotNull) << intCol(p + "ChtNo", NotNull) << intCol(p + "PosNo", NotNull)
      << keyCol(p + "TrsKey") << keyCol(p + "PsnKey", NotNull);
    // Price level and discount mode are money columns here, unlike the sale header.
    addAll(c, moneyCol, {p + "Hab", p + "Tax", p + "Gum", p + "Buga", p + "Ntx", p + "GaSel", p + "HalSel"});
    c << keyCol(p + "CSTKey") << charCol(p + "Wrtdate", 8) << charCol(p + "Wrttime", 8) << intCol(p + "Commit", NotNull);
    addIntRun(c, p, 1, 5);
    t.primaryKey = {p + "Year", p + "Mon", p + "Day", p + "Date", p + "ChtNo"};
    return t;
}

// Lines of a parked sale; "Wcg" or "Bcg".
TableDef heldLines(const QString &name, const QString &p)
{
    TableDef t;
    t.name = name;
    auto &c = t.columns;
    c << intCol(p + "Year", NotNull) << intCol(p + "Mon", NotNull) << intCol(p + "Day", NotNull)
      << charCol(p + "Date", 8, NotNull) << intCol(p + "ChtNo", NotNull) << intCol(p + "SeqNo", NotNull)
      << keyCol(p + "GdsKey", NotNull);
    // DC is the line's discount rate in per cent, not an amount.
    addAll(c, moneyCol, {p + "Su", p + "Danga", p + "Gum", p + "DC"});
    c << intCol(p + "Tax") << intCol(p + "Commit");
    addIntRun(c, p, 1, 5);
    t.primaryKey = {p + "Year", p + "Mon", p + "Day", p + "Date", p + "ChtNo", p + "SeqNo"};
    return t;
}

// Saved text of each grid row of a parked sale; "WcgS" or "BcgS". The held forms spell the chit
// number "Chtno", the delivery form "ChtNo"; the key names the column as the column is spelled.
TableDef heldRowTexts(const QString &name, const QString &p, const QString &chtNo)
{
    TableDef t;
    t.name = name;
    auto &c = t.columns;
    c << intCol(p + "Year", NotNull) << intCol(p + "Mon", NotNull) << intCol(p + "Day", NotNull)
      << charCol(p + "Date", 8, NotNull) << intCol(p + chtNo, NotNull) << intCol(p + "SeqNo", NotNull)
      << charCol(p + "Text", 300, NotNull) << intCol(p + "Commit");
    addIntRun(c, p, 1, 5);
    t.primaryKey = {p + "Year", p + "Mon", p + "Day", p + "Date", p + chtNo, p + "SeqNo"};
    return t;
}

// One row per chit for which a delivery slip was printed. Month table; the suffix is the chit's
// own month, not the work month.
TableDef dlvChit()
{
    TableDef t;
    t.name = QStringLiteral("DlvChit");
    t.kind = TableKind::Month;
    auto &c = t.columns;
    c << intCol("DlvYear", NotNull) << intCol("DlvMon", NotNull) << intCol("DlvDay", NotNull)
      << charCol("DlvDate", 8, NotNull) << intCol("DlvNo", NotNull) << intCol("DlvChtNo") << intCol("DlvPosNo")
      << keyCol("DlvPsnKey") << keyCol("DlvBdlKey") << keyCol("DlvCstKey");
    addAll(c, moneyCol, {"DlvHab", "DlvMoney", "DlvCard", "DlvTax", "DlvGum", "DlvBuga", "DlvNtx", "DlvZtax"});
    c << charCol("DlvName", 30) << charCol("DlvTele", 20) << charCol("DlvPost", 6) << charCol("DlvJuso", 50)
      << charCol("DlvWrtDate", 8) << charCol("DlvWrtTime", 8) << intCol("DlvJunsong");
    addIntRun(c, "Dlv", 1, 10);
    t.primaryKey = {"DlvYear", "DlvMon", "DlvDay", "DlvDate", "DlvNo"};
    return t;
}

} // namespace

QVector<TableDef> heldDeliveryTables()
{
    return {
        // Fixed, terminal database. Held chits addressed through connection 1: nothing writes rows
        // here, but a stored recalled sale deletes from them and the capture numbers from WatChit.
        heldHeader("WatChit", "Wct"),
        heldLines("WatGods", "Wcg"),
        // Fixed, terminal database: the terminal's own held chits.
        heldHeader("WatChitT", "Wct"),
        heldLines("WatGodsT", "Wcg"),
        // Fixed, terminal database: delivery orders.
        heldHeader("BdlChit", "Bct"),
        heldLines("BdlGods", "Bcg"),
        heldRowTexts("BdlGodsSpeed", "BcgS", "ChtNo"),
        // Fixed, but created with the month tables and through connection 1 (the shop database
        // online), since the sale writer deletes from it there.
        heldRowTexts("WatGodsSpeed", "WcgS", "Chtno"),
        // Fixed, terminal database, created with the month tables.
        heldRowTexts("WatGodsTSpeed", "WcgS", "Chtno"),
        // Month, both databases.
        dlvChit(),
    };
}
