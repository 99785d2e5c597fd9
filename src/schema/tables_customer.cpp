// Customers, the customer ledger, and the month tables of the central database of a group of shops.
#include "schema/action_log_layout.h"
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// Column stems of the customer master after the prefix; the terminal's copy of the central
// customers spells ten of them with other capitals (same columns to the database).
struct CustomerColumn {
    const char *stem;
    const char *stemTs;
    ColType type;
    int width;
    Null null;
};

const CustomerColumn kCustomerColumns[] = {
    {"Key", "Key", ColType::Decimal, 10, NotNull},
    {"No", "No", ColType::Decimal, 10, NotNull},
    {"Name", "Name", ColType::Char, 30, NotNull},
    {"Sex", "Sex", ColType::Int, 0, Nullable},
    {"Degree", "Degree", ColType::Int, 0, Nullable},
    {"Barcode", "Barcode", ColType::Char, 13, Nullable},
    {"Barcdchk", "BarcdChk", ColType::Char, 2, Nullable},
    {"Jumin", "Jumin", ColType::Char, 13, Nullable},
    {"Juminchk", "JuminChk", ColType::Char, 2, Nullable},
    {"Birth", "Birth", ColType::Char, 8, Nullable},
    {"Birthsel", "BirthSel", ColType::Char, 1, Nullable},
    {"Post", "Post", ColType::Char, 6, Nullable},
    {"Juso", "Juso", ColType::Char, 50, Nullable},
    {"Tel", "Tel", ColType::Char, 20, Nullable},
    {"Hp", "Hp", ColType::Char, 20, Nullable},
    {"EMail", "EMail", ColType::Char, 30, Nullable},
    {"Saupno", "SaupNo", ColType::Char, 10, Nullable},
    {"Saupchk", "SaupChk", ColType::Char, 2, Nullable},
    {"Upte", "Upte", ColType::Char, 20, Nullable},
    {"Jongmok", "Jongmok", ColType::Char, 30, Nullable},
    {"Bank", "Bank", ColType::Char, 20, Nullable}, // last identification number given for a cash receipt
    {"Bankno", "BankNo", ColType::Char, 30, Nullable},
    {"Bankpsn", "BankPsn", ColType::Char, 20, Nullable},
    {"BruKey", "BruKey", ColType::Decimal, 10, Nullable},
    {"BruName", "BruName", ColType::Char, 10, Nullable},
    {"Lpdate", "LpDate", ColType::Char, 8, Nullable},
    {"Tcnt", "Tcnt", ColType::Int, 0, Nullable},
    {"Tkemra", "Tkemra", ColType::Money, 0, Nullable},
    {"Tjumsu", "Tjumsu", ColType::Money, 0, Nullable},
    {"Cnt", "Cnt", ColType::Int, 0, Nullable},
    {"Kemra", "Kemra", ColType::Money, 0, Nullable},
    {"Jumsu", "Jumsu", ColType::Money, 0, Nullable},
    {"Indate", "InDate", ColType::Char, 8, Nullable},
    {"Update", "UpDate", ColType::Char, 8, Nullable},
    {"TrsKey", "TrsKey", ColType::Decimal, 10, Nullable},
    {"Bigo", "Bigo", ColType::Char, 30, Nullable},
    {"Sss1", "Sss1", ColType::Int, 0, Nullable}, // own store in a group of shops
    {"Sss2", "Sss2", ColType::Int, 0, Nullable}, // registered with the web loyalty service
    {"Sss3", "Sss3", ColType::Int, 0, Nullable},
    {"Sss4", "Sss4", ColType::Int, 0, Nullable},
    {"Sss5", "Sss5", ColType::Int, 0, Nullable}, // state: look-ups list only 0 or NULL
};

TableDef customerMaster(const QString &name, bool terminalCopy)
{
    const QString p = terminalCopy ? QStringLiteral("Ccd") : QStringLiteral("ccd");
    Layout t(name);
    for (const CustomerColumn &cc : kCustomerColumns)
        t.column(p + QLatin1String(terminalCopy ? cc.stemTs : cc.stem), cc.type, cc.width, cc.null);
    t.primaryKey({p + "Key"});
    t.unique({p + "No"});
    return t;
}

// The customer ledger; the central form adds the store number after the date and into the key.
TableDef customerLedger(const QString &name, const QString &p, bool central)
{
    Layout t(name);
    t.kind(central ? TableKind::CentralMonth : TableKind::Fixed);
    t.key(p + "Key", NotNull).integer(p + "Year", NotNull).integer(p + "Mon", NotNull)
     .integer(p + "Day", NotNull).chr(p + "Date", 8, NotNull);
    if (central)
        t.integer(p + "ComNo", NotNull);
    t.integer(p + "ChtNo", NotNull).key(p + "GdsKey").chr(p + "Gods", 30).chr(p + "Psn", 30);
    t.moneys({p + "YKemra", p + "YJumsu", p + "RKemra", p + "Kemra", p + "Jumsu", p + "NKemra",
                         p + "NJumsu"});
    // The central form spells the write columns "WrtDate"/"WrtTime".
    t.chr(p + (central ? "WrtDate" : "Wrtdate"), 8, NotNull)
     .chr(p + (central ? "WrtTime" : "Wrttime"), 8, NotNull).chr(p + "Bigo", 30);
    t.intRun(p, 1, 5); // Sss1: 0 settlement, 1 points from an earlier receipt, 3 by hand
    QStringList key = {p + "Key", p + "Year", p + "Mon", p + "Day", p + "Date"};
    if (central)
        key << p + "ComNo";
    t.primaryKey(key << p + "ChtNo");
    return t;
}

// Central month table of sale headers: the terminal's header with the store number after the date
// (and in the key) and the cashier's and partner's numbers and names after the sent flag.
TableDef centralPanChitT()
{
    Layout t(QStringLiteral("PanChitT"));
    t.kind(TableKind::CentralMonth);
    t.integer("PctYear", NotNull).integer("PctMon", NotNull).integer("PctDay", NotNull)
     .chr("PctDate", 8, NotNull).integer("PctComNo", NotNull).integer("PctChtNo", NotNull)
     .integer("PctPosNo", NotNull).key("PctPsnKey", NotNull).key("PctTrsKey");
    t.moneys({"PctHab", "PctTax", "PctGum", "PctBuga", "PctNtx", "PctRGum", "PctCGum", "PctMoney", "PctDc",
                         "PctCard", "PctOisang", "PctCSobi"});
    t.integer("PctCDKey").key("PctCstKey").chr("PctCDComNo", 4).chr("PctCDComName", 50)
     .integer("PctGaSel").integer("PctHalSel").chr("PctCardNo", 16).chr("PctCardDate", 4)
     .chr("PctCDGubun", 2).chr("PctCmitNo", 15).chr("PctCmitDate", 8)
     .chr("PctGaMyNo", 15).chr("PctWrtDate", 8).chr("PctWrtTime", 8).integer("PctChk")
     .integer("PctJunsong").key("PctPsnNo").chr("PctPsnName", 30).key("PctTrsNo")
     .chr("PctTrsName", 30);
    t.intRun("Pct", 1, 5);
    t.primaryKey({"PctYear", "PctMon", "PctDay", "PctDate", "PctComNo", "PctChtNo"});
    return t;
}

// Central month table of payment lists: one row per store and chit of a date, whatever PclSel.
TableDef centralPanListT()
{
    Layout t(QStringLiteral("PanListT"));
    t.kind(TableKind::CentralMonth);
    t.integer("PclYear", NotNull).integer("PclMon", NotNull).integer("PclDay", NotNull)
     .chr("PclDate", 8, NotNull).integer("PclComNo", NotNull).integer("PclChtNo", NotNull)
     .integer("PclPosNo", NotNull).key("PclPsnKey", NotNull).integer("PclSel", NotNull)
     .money("PclJaSangPum").money("PclTaSangPum");
    for (int i = 1; i <= 10; ++i)
        t.money(QStringLiteral("PclGum%1").arg(i, 2, 10, QLatin1Char('0')));
    t.intRun("Pcl", 1, 5);
    t.primaryKey({"PclYear", "PclMon", "PclDay", "PclDate", "PclComNo", "PclChtNo"});
    return t;
}

} // namespace

QVector<TableDef> customerTables()
{
    return {
        // Fixed, terminal database, in the order they are created. The ledger is written through
        // connection 1, so online the shop database holds it too.
        customerLedger("CstWnjg", "cwj", false),
        // The shop and the central database must hold a CstCode of this layout too; we never create it there.
        customerMaster("CstCode", false),
        // The terminal's copy of the central customers.
        customerMaster("CstCodeTs", true),
    };
}

QVector<TableDef> centralMonthTables()
{
    return {
        // In the order the central link creates them.
        centralPanChitT(),
        centralPanListT(),
        customerLedger("CstWnjgT", "Cwj", true),
        posLogsLayout(TableKind::CentralMonth),
    };
}
