// Held sales, delivery orders and delivery records.
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// Header of a parked sale; "Wct" for the held tables, "Bct" for delivery orders.
TableDef heldHeader(const QString &name, const QString &p)
{
    Layout t(name);
    t.integer(p + "Year", NotNull).integer(p + "Mon", NotNull).integer(p + "Day", NotNull)
     .chr(p + "Date", 8, NotNull).integer(p + "ChtNo", NotNull).integer(p + "PosNo", NotNull)
     .key(p + "TrsKey").key(p + "PsnKey", NotNull);
    // Price level and discount mode are money columns here, unlike the sale header.
    t.moneys({p + "Hab", p + "Tax", p + "Gum", p + "Buga", p + "Ntx", p + "GaSel", p + "HalSel"});
    t.key(p + "CSTKey").chr(p + "Wrtdate", 8).chr(p + "Wrttime", 8).integer(p + "Commit", NotNull);
    t.intRun(p, 1, 5);
    t.primaryKey({p + "Year", p + "Mon", p + "Day", p + "Date", p + "ChtNo"});
    return t;
}

// Lines of a parked sale; "Wcg" or "Bcg".
TableDef heldLines(const QString &name, const QString &p)
{
    Layout t(name);
    t.integer(p + "Year", NotNull).integer(p + "Mon", NotNull).integer(p + "Day", NotNull)
     .chr(p + "Date", 8, NotNull).integer(p + "ChtNo", NotNull).integer(p + "SeqNo", NotNull)
     .key(p + "GdsKey", NotNull);
    // DC is the line's discount rate in per cent, not an amount.
    t.moneys({p + "Su", p + "Danga", p + "Gum", p + "DC"});
    t.integer(p + "Tax").integer(p + "Commit");
    t.intRun(p, 1, 5);
    t.primaryKey({p + "Year", p + "Mon", p + "Day", p + "Date", p + "ChtNo", p + "SeqNo"});
    return t;
}

// Saved text of each grid row of a parked sale; "WcgS" or "BcgS". The held forms spell the chit
// number "Chtno", the delivery form "ChtNo"; the key names the column as the column is spelled.
TableDef heldRowTexts(const QString &name, const QString &p, const QString &chtNo)
{
    Layout t(name);
    t.integer(p + "Year", NotNull).integer(p + "Mon", NotNull).integer(p + "Day", NotNull)
     .chr(p + "Date", 8, NotNull).integer(p + chtNo, NotNull).integer(p + "SeqNo", NotNull)
     .chr(p + "Text", 300, NotNull).integer(p + "Commit");
    t.intRun(p, 1, 5);
    t.primaryKey({p + "Year", p + "Mon", p + "Day", p + "Date", p + chtNo, p + "SeqNo"});
    return t;
}

// One row per chit for which a delivery slip was printed. Month table; the suffix is the chit's
// own month, not the work month.
TableDef dlvChit()
{
    Layout t(QStringLiteral("DlvChit"));
    t.kind(TableKind::Month);
    t.integer("DlvYear", NotNull).integer("DlvMon", NotNull).integer("DlvDay", NotNull)
     .chr("DlvDate", 8, NotNull).integer("DlvNo", NotNull).integer("DlvChtNo").integer("DlvPosNo", NotNull)
     .key("DlvPsnKey").key("DlvBdlKey").key("DlvCstKey");
    t.moneys({"DlvHab", "DlvMoney", "DlvCard", "DlvTax", "DlvGum", "DlvBuga", "DlvNtx", "DlvZtax"});
    t.chr("DlvName", 30).chr("DlvTele", 20).chr("DlvPost", 6).chr("DlvJuso", 50)
     .chr("DlvWrtDate", 8).chr("DlvWrtTime", 8).integer("DlvJunsong");
    t.integer("DlvSss1", NotNull);
    t.intRun("Dlv", 2, 10);
    // The terminal and the kind of chit (DlvSss1: 0 stored sale, 1 held chit) are part of a slip's identity:
    // held chit 7 of two terminals, or held chit 7 beside sale 7, are different slips.
    t.primaryKey({"DlvYear", "DlvMon", "DlvDay", "DlvDate", "DlvNo", "DlvPosNo", "DlvSss1"});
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
