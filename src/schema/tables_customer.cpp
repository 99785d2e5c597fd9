// Customers, the customer ledger, and the month tables of the central database of a group of shops.
#include "schema/action_log_layout.h"
#include "schema/column_shorthand.h"
#include "schema/table_catalog.h"

using namespace colsh;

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
    TableDef t;
    t.name = name;
    for (const CustomerColumn &cc : kCustomerColumns) {
        ColumnDef col;
        col.name = p + QLatin1String(terminalCopy ? cc.stemTs : cc.stem);
        col.type = cc.type;
        col.width = cc.width;
        col.nullable = cc.null == Nullable;
        t.columns << col;
    }
    t.primaryKey = {p + "Key"};
    t.uniqueKeys = {{p + "No"}};
    return t;
}

// The customer ledger; the central form adds the store number after the date and into the key.
TableDef customerLedger(const QString &name, const QString &p, bool central)
{
    TableDef t;
    t.name = name;
    t.kind = central ? TableKind::CentralMonth : TableKind::Fixed;
    auto &c = t.columns;
    c << keyCol(p + "Key", NotNull) << intCol(p + "Year", NotNull) << intCol(p + "Mon", NotNull)
      << intCol(p + "Day", NotNull) << charCol(p + "Date", 8, NotNull);
    if (central)
        c << intCol(p + "ComNo", NotNull);
    c << intCol(p + "ChtNo", NotNull) << keyCol(p + "GdsKey") << charCol(p + "Gods", 30) << charCol(p + "Psn", 30);
    addAll(c, moneyCol, {p + "YKemra", p + "YJumsu", p + "RKemra", p + "Kemra", p + "Jumsu", p + "NKemra",
                         p + "NJumsu"});
    // The central form spells the write columns "WrtDate"/"WrtTime".
    c << charCol(p + (central ? "WrtDate" : "Wrtdate"), 8, NotNull)
      << charCol(p + (central ? "WrtTime" : "Wrttime"), 8, NotNull) << charCol(p + "Bigo", 30);
    addIntRun(c, p, 1, 5); // Sss1: 0 settlement, 1 points from an earlier receipt, 3 by hand
    t.primaryKey = {p + "Key", p + "Year", p + "Mon", p + "Day", p + "Date"};
    if (central)
        t.primaryKey << p + "ComNo";
    t.primaryKey << p + "ChtNo";
    return t;
}

// Central month table of sale headers: the terminal's header with the store number after the date
// (and in the key) and the cashier's and partner's numbers and names after the sent flag.
TableDef centralPanChitT()
{
    TableDef t;
    t.name = QStringLiteral("PanChitT");
    t.kind = TableKind::CentralMonth;
    auto &c = t.columns;
    c << intCol("PctYear", NotNull) << intCol("PctMon", NotNull) << intCol("PctDay", NotNull)
      << charCol("PctDate", 8, NotNull) << intCol("PctComNo", NotNull) << intCol("PctChtNo", NotNull)
      << intCol("PctPosNo", NotNull) << keyCol("PctPsnKey", NotNull) << keyCol("PctTrsKey");
    addAll(c, moneyCol, {"PctHab", "PctTax", "PctGum", "PctBuga", "PctNtx", "PctRGum", "PctCGum", "PctMoney", "PctDc",
                         "PctCard", "PctOisang", "PctCSobi"});
    c << intCol("PctCDKey") << keyCol("PctCstKey") << charCol("PctCDComNo", 4) << charCol("PctCDComName", 50)
      << intCol("PctGaSel") << intCol("PctHalSel") << charCol("PctCardNo", 16) << charCol("PctCardDate", 4)
      << charCol("PctCDGubun", 2) << charCol("PctCmitNo", 15) << charCol("PctCmitDate", 8)
      << charCol("PctGaMyNo", 15) << charCol("PctWrtDate", 8) << charCol("PctWrtTime", 8) << intCol("PctChk")
      << intCol("PctJunsong") << keyCol("PctPsnNo") << charCol("PctPsnName", 30) << keyCol("PctTrsNo")
      << charCol("PctTrsName", 30);
    addIntRun(c, "Pct", 1, 5);
    t.primaryKey = {"PctYear", "PctMon", "PctDay", "PctDate", "PctComNo", "PctChtNo"};
    return t;
}

// Central month table of payment lists: one row per store and chit of a date, whatever PclSel.
TableDef centralPanListT()
{
    TableDef t;
    t.name = QStringLiteral("PanListT");
    t.kind = TableKind::CentralMonth;
    auto &c = t.columns;
    c << intCol("PclYear", NotNull) << intCol("PclMon", NotNull) << intCol("PclDay", NotNull)
      << charCol("PclDate", 8, NotNull) << intCol("PclComNo", NotNull) << intCol("PclChtNo", NotNull)
      << intCol("PclPosNo", NotNull) << keyCol("PclPsnKey", NotNull) << intCol("PclSel", NotNull)
      << moneyCol("PclJaSangPum") << moneyCol("PclTaSangPum");
    for (int i = 1; i <= 10; ++i)
        c << moneyCol(QStringLiteral("PclGum%1").arg(i, 2, 10, QLatin1Char('0')));
    addIntRun(c, "Pcl", 1, 5);
    t.primaryKey = {"PclYear", "PclMon", "PclDay", "PclDate", "PclComNo", "PclChtNo"};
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
