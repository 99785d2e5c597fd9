// Back-office trade chits and daily ledgers. We only create them and read a few; nothing here writes rows.
#include "schema/column_shorthand.h"
#include "schema/table_catalog.h"

using namespace colsh;

namespace {

// The chit identity shared by a header and its lines: year, month, side (1 buying, 2 selling), day, date, number.
void addChitIdentity(QVector<ColumnDef> &c, const QString &p)
{
    c << intCol(p + "Year", NotNull) << intCol(p + "Mon", NotNull) << intCol(p + "IO", NotNull)
      << intCol(p + "Day", NotNull) << charCol(p + "Date", 8, NotNull) << intCol(p + "ChtNo", NotNull);
}

TableDef mipChit()
{
    TableDef t;
    t.name = QStringLiteral("MipChit");
    auto &c = t.columns;
    addChitIdentity(c, "Mct");
    c << intCol("MctGubun") << bitCol("MctTax") << bitCol("MctCarbank") << keyCol("MctPsnKey") << keyCol("MctTrsKey")
      << keyCol("MctBankKey");
    addAll(c, moneyCol, {"MctHab", "MctGum", "MctBuga", "MctNtx", "MctZtax", "MctDc", "MctJikup", "MctMiji",
                         "MctBanpum", "MctPason", "MctIik"});
    // smallmoney in the original layout; held as money, whose range covers it. Nothing reads these two.
    addAll(c, moneyCol, {"MctIrt1", "MctIrt2"});
    addAll(c, moneyCol, {"MctChaek", "MctUnban", "MctSangha"});
    c << keyCol("MctBillKey") << moneyCol("MctBill") << charCol("MctJikupdt", 8) << charCol("MctBigo1", 30)
      << charCol("MctBigo2", 30) << charCol("MctWrtdate", 8) << charCol("MctWrttime", 8);
    addIntRun(c, "Mct", 1, 10);
    t.primaryKey = {"MctYear", "MctMon", "MctIO", "MctDay", "MctDate", "MctChtNo"};
    return t;
}

TableDef mipGods()
{
    TableDef t;
    t.name = QStringLiteral("MipGods");
    auto &c = t.columns;
    addChitIdentity(c, "Mcg");
    c << intCol("McgSeq", NotNull) << keyCol("McgGdsKey");
    addAll(c, moneyCol, {"McgSu", "McgSu2", "McgDanga", "McgGdanga", "McgHab", "McgGum", "McgBuga", "McgNtx",
                         "McgZtax"});
    c << bitCol("McgPasonchk");
    addAll(c, moneyCol, {"McgPdanga", "McgIik", "McgChaek"});
    c << intCol("McgChachk");
    addIntRun(c, "Mcg", 1, 5);
    t.primaryKey = {"McgYear", "McgMon", "McgIO", "McgDay", "McgDate", "McgChtNo", "McgSeq"};
    return t;
}

TableDef extChit()
{
    TableDef t;
    t.name = QStringLiteral("ExtChit");
    auto &c = t.columns;
    addChitIdentity(c, "Ect");
    c << bitCol("EctSangha");
    addAll(c, keyCol, {"EctPsnKey", "EctTrsKey", "EctBankKey", "EctBank2Key"});
    c << charCol("EctBigo1", 30) << charCol("EctBigo2", 30) << charCol("EctWrtdate", 8) << charCol("EctWrttime", 8);
    addIntRun(c, "Ect", 1, 10);
    t.primaryKey = {"EctYear", "EctMon", "EctIO", "EctDay", "EctDate", "EctChtNo"};
    return t;
}

TableDef extGods()
{
    TableDef t;
    t.name = QStringLiteral("ExtGods");
    auto &c = t.columns;
    addChitIdentity(c, "Ecg");
    c << intCol("EcgSeq", NotNull) << keyCol("EcgGdsKey") << moneyCol("EcgSu") << moneyCol("EcgSu2");
    addIntRun(c, "Ecg", 1, 5);
    t.primaryKey = {"EcgYear", "EcgMon", "EcgIO", "EcgDay", "EcgDate", "EcgChtNo", "EcgSeq"};
    return t;
}

// Daily goods ledger; the goods look-up takes stock as the sum of GmsMisu less GmsMcsu.
TableDef gdsMast()
{
    TableDef t;
    t.name = QStringLiteral("GdsMast");
    auto &c = t.columns;
    c << intCol("GmsYear", NotNull) << intCol("GmsMon", NotNull) << keyCol("GmsGdsKey", NotNull)
      << intCol("GmsDay", NotNull) << charCol("GmsDate", 8, NotNull);
    addAll(c, moneyCol, {"GmsMisu", "GmsMisubapu", "GmsMisupaso", "GmsMisu2", "GmsMisubapu2", "GmsMisupaso2",
                         "GmsMidanga", "GmsMigdanga", "GmsMihab", "GmsMigum", "GmsMibuga", "GmsMintx", "GmsMiZtax",
                         "GmsMibanpum", "GmsMipason", "GmsMiiik", "GmsMichaek", "GmsMiaviik"});
    addAll(c, moneyCol, {"GmsMcsu", "GmsMcsubapu", "GmsMcsupaso", "GmsMcsu2", "GmsMcsubapu2", "GmsMcsupaso2",
                         "GmsMcdanga", "GmsMcgdanga", "GmsMchab", "GmsMcgum", "GmsMcbuga", "GmsMcntx", "GmsMcZtax",
                         "GmsMcbanpum", "GmsMcpason", "GmsMciik", "GmsMcchaek", "GmsMcaviik"});
    t.primaryKey = {"GmsYear", "GmsMon", "GmsGdsKey", "GmsDay", "GmsDate"};
    return t;
}

// The 30 money columns of the staff and partner day ledgers, buying side then selling side,
// as the staff ledger spells them.
const QStringList kStaffLedgerStems = {
    "Meip", "Migum", "Mibuga", "Mintx", "MiZtax", "Midc", "Mijikup", "Mimiji", "Mibanpum", "Mipason",
    "Miiik", "Michaek", "Miaviik", "Miunban", "Misangha",
    "Mech", "Mcgum", "Mcbuga", "Mcntx", "McZtax", "Mcdc", "Mcsugum", "Mcmisu", "Mcbanpum", "Mcpason",
    "Mciik", "Mcchaek", "Mcaviik", "Mcunban", "Mcsangha"};
// The same names as the partner ledger spells them.
const QStringList kPartnerLedgerStems = {
    "Meip", "MiGum", "MiBuga", "MiNtx", "MiZtax", "MiDc", "MiJikup", "MiMiji", "MiBanpum", "MiPason",
    "MiIik", "MiChaek", "MiAvIik", "MiUnban", "MiSangha",
    "Mech", "McGum", "McBuga", "McNtx", "McZtax", "McDc", "McSugum", "McMisu", "McBanpum", "McPason",
    "McIik", "McChaek", "McAvIik", "McUnban", "McSangha"};

// One row per keyed subject (staff member, trade partner) and day.
TableDef dayLedger(const QString &name, const QString &p, const QString &keyName, const QStringList &stems,
                   TableKind kind)
{
    TableDef t;
    t.name = name;
    t.kind = kind;
    auto &c = t.columns;
    c << intCol(p + "Year", NotNull) << intCol(p + "Mon", NotNull) << keyCol(p + keyName, NotNull)
      << intCol(p + "Day", NotNull) << charCol(p + "Date", 8, NotNull);
    for (const QString &s : stems)
        c << moneyCol(p + s);
    t.primaryKey = {p + "Year", p + "Mon", p + keyName, p + "Day", p + "Date"};
    return t;
}

TableDef bnkMast()
{
    TableDef t;
    t.name = QStringLiteral("BnkMast");
    auto &c = t.columns;
    c << intCol("BmsYear", NotNull) << intCol("BmsMon", NotNull) << keyCol("BmsBankKey", NotNull)
      << keyCol("BmsGdsKey", NotNull) << intCol("BmsDay", NotNull) << charCol("BmsDate", 8, NotNull);
    // Twenty quantities, each followed by its second form.
    for (const char *q : {"Misu", "Mcsu", "Bisu", "Bosu", "Sasu", "Hasu", "Msbsu", "Mswsu", "Mcbsu", "Mcwsu",
                          "Cibsu", "Ciwsu", "Dybsu", "Dywsu", "Bpbsu", "Bpwsu", "Psbsu", "Pswsu", "Ssbsu", "Sswsu"})
        c << moneyCol(QStringLiteral("Bms") + q) << moneyCol(QStringLiteral("Bms") + q + "2");
    t.primaryKey = {"BmsYear", "BmsMon", "BmsBankKey", "BmsGdsKey", "BmsDay", "BmsDate"};
    return t;
}

TableDef carMast()
{
    TableDef t;
    t.name = QStringLiteral("CarMast");
    auto &c = t.columns;
    c << intCol("CmsYear", NotNull) << intCol("CmsMon", NotNull) << keyCol("CmsPsnKey", NotNull)
      << keyCol("CmsGdsKey", NotNull) << intCol("CmsDay", NotNull) << charCol("CmsDate", 8, NotNull);
    addAll(c, moneyCol, {"CmsMisu", "CmsMisu2", "CmsMcsu", "CmsMcsu2", "CmsSasu", "CmsSasu2", "CmsHasu", "CmsHasu2"});
    t.primaryKey = {"CmsYear", "CmsMon", "CmsPsnKey", "CmsGdsKey", "CmsDay", "CmsDate"};
    return t;
}

TableDef extMast()
{
    TableDef t;
    t.name = QStringLiteral("ExtMast");
    auto &c = t.columns;
    c << intCol("EmsYear", NotNull) << intCol("EmsMon", NotNull) << intCol("EmsIO", NotNull)
      << keyCol("EmsTrsKey", NotNull) << keyCol("EmsGdsKey", NotNull) << intCol("EmsDay", NotNull)
      << charCol("EmsDate", 8, NotNull);
    addAll(c, moneyCol, {"EmsBasu", "EmsBasu2", "EmsWasu", "EmsWasu2"});
    t.primaryKey = {"EmsYear", "EmsMon", "EmsIO", "EmsTrsKey", "EmsGdsKey", "EmsDay", "EmsDate"};
    return t;
}

} // namespace

QVector<TableDef> stockLedgerTables()
{
    return {
        // Fixed, terminal database, in the order they are created.
        mipChit(),
        extChit(),
        mipGods(),
        extGods(),
        gdsMast(),
        // Month in both databases, and also a fixed table in the terminal database: the partner ledger the
        // credit screens and receipts read balances from. One layout serves both: the fixed form's CREATE
        // text spells the money columns in lower case, which names the same columns.
        dayLedger("TrsMast", "Tms", "TrsKey", kPartnerLedgerStems, TableKind::Month),
        dayLedger("PsnMast", "Pms", "PsnKey", kStaffLedgerStems, TableKind::Fixed),
        bnkMast(),
        carMast(),
        extMast(),
    };
}
