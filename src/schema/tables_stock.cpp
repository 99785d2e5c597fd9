// Back-office trade chits and daily ledgers. We only create them and read a few; nothing here writes rows.
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// The chit identity shared by a header and its lines: year, month, side (1 buying, 2 selling), day, date, number.
void addChitIdentity(Layout &t, const QString &p)
{
    t.integer(p + "Year", NotNull).integer(p + "Mon", NotNull).integer(p + "IO", NotNull)
     .integer(p + "Day", NotNull).chr(p + "Date", 8, NotNull).integer(p + "ChtNo", NotNull);
}

TableDef mipChit()
{
    Layout t(QStringLiteral("MipChit"));
    addChitIdentity(t, "Mct");
    t.integer("MctGubun").bit("MctTax").bit("MctCarbank").key("MctPsnKey").key("MctTrsKey")
     .key("MctBankKey");
    t.moneys({"MctHab", "MctGum", "MctBuga", "MctNtx", "MctZtax", "MctDc", "MctJikup", "MctMiji",
                         "MctBanpum", "MctPason", "MctIik"});
    // smallmoney in the original layout; held as money, whose range covers it. Nothing reads these two.
    t.moneys({"MctIrt1", "MctIrt2"});
    t.moneys({"MctChaek", "MctUnban", "MctSangha"});
    t.key("MctBillKey").money("MctBill").chr("MctJikupdt", 8).chr("MctBigo1", 30)
     .chr("MctBigo2", 30).chr("MctWrtdate", 8).chr("MctWrttime", 8);
    t.intRun("Mct", 1, 10);
    t.primaryKey({"MctYear", "MctMon", "MctIO", "MctDay", "MctDate", "MctChtNo"});
    return t;
}

TableDef mipGods()
{
    Layout t(QStringLiteral("MipGods"));
    addChitIdentity(t, "Mcg");
    t.integer("McgSeq", NotNull).key("McgGdsKey");
    t.moneys({"McgSu", "McgSu2", "McgDanga", "McgGdanga", "McgHab", "McgGum", "McgBuga", "McgNtx",
                         "McgZtax"});
    t.bit("McgPasonchk");
    t.moneys({"McgPdanga", "McgIik", "McgChaek"});
    t.integer("McgChachk");
    t.intRun("Mcg", 1, 5);
    t.primaryKey({"McgYear", "McgMon", "McgIO", "McgDay", "McgDate", "McgChtNo", "McgSeq"});
    return t;
}

TableDef extChit()
{
    Layout t(QStringLiteral("ExtChit"));
    addChitIdentity(t, "Ect");
    t.bit("EctSangha");
    t.keys({"EctPsnKey", "EctTrsKey", "EctBankKey", "EctBank2Key"});
    t.chr("EctBigo1", 30).chr("EctBigo2", 30).chr("EctWrtdate", 8).chr("EctWrttime", 8);
    t.intRun("Ect", 1, 10);
    t.primaryKey({"EctYear", "EctMon", "EctIO", "EctDay", "EctDate", "EctChtNo"});
    return t;
}

TableDef extGods()
{
    Layout t(QStringLiteral("ExtGods"));
    addChitIdentity(t, "Ecg");
    t.integer("EcgSeq", NotNull).key("EcgGdsKey").money("EcgSu").money("EcgSu2");
    t.intRun("Ecg", 1, 5);
    t.primaryKey({"EcgYear", "EcgMon", "EcgIO", "EcgDay", "EcgDate", "EcgChtNo", "EcgSeq"});
    return t;
}

// Daily goods ledger; the goods look-up takes stock as the sum of GmsMisu less GmsMcsu.
TableDef gdsMast()
{
    Layout t(QStringLiteral("GdsMast"));
    t.integer("GmsYear", NotNull).integer("GmsMon", NotNull).key("GmsGdsKey", NotNull)
     .integer("GmsDay", NotNull).chr("GmsDate", 8, NotNull);
    t.moneys({"GmsMisu", "GmsMisubapu", "GmsMisupaso", "GmsMisu2", "GmsMisubapu2", "GmsMisupaso2",
                         "GmsMidanga", "GmsMigdanga", "GmsMihab", "GmsMigum", "GmsMibuga", "GmsMintx", "GmsMiZtax",
                         "GmsMibanpum", "GmsMipason", "GmsMiiik", "GmsMichaek", "GmsMiaviik"});
    t.moneys({"GmsMcsu", "GmsMcsubapu", "GmsMcsupaso", "GmsMcsu2", "GmsMcsubapu2", "GmsMcsupaso2",
                         "GmsMcdanga", "GmsMcgdanga", "GmsMchab", "GmsMcgum", "GmsMcbuga", "GmsMcntx", "GmsMcZtax",
                         "GmsMcbanpum", "GmsMcpason", "GmsMciik", "GmsMcchaek", "GmsMcaviik"});
    t.primaryKey({"GmsYear", "GmsMon", "GmsGdsKey", "GmsDay", "GmsDate"});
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
    Layout t(name);
    t.kind(kind);
    t.integer(p + "Year", NotNull).integer(p + "Mon", NotNull).key(p + keyName, NotNull)
     .integer(p + "Day", NotNull).chr(p + "Date", 8, NotNull);
    for (const QString &s : stems)
        t.money(p + s);
    t.primaryKey({p + "Year", p + "Mon", p + keyName, p + "Day", p + "Date"});
    return t;
}

TableDef bnkMast()
{
    Layout t(QStringLiteral("BnkMast"));
    t.integer("BmsYear", NotNull).integer("BmsMon", NotNull).key("BmsBankKey", NotNull)
     .key("BmsGdsKey", NotNull).integer("BmsDay", NotNull).chr("BmsDate", 8, NotNull);
    // Twenty quantities, each followed by its second form.
    for (const char *q : {"Misu", "Mcsu", "Bisu", "Bosu", "Sasu", "Hasu", "Msbsu", "Mswsu", "Mcbsu", "Mcwsu",
                          "Cibsu", "Ciwsu", "Dybsu", "Dywsu", "Bpbsu", "Bpwsu", "Psbsu", "Pswsu", "Ssbsu", "Sswsu"})
        t.money(QStringLiteral("Bms") + q).money(QStringLiteral("Bms") + q + "2");
    t.primaryKey({"BmsYear", "BmsMon", "BmsBankKey", "BmsGdsKey", "BmsDay", "BmsDate"});
    return t;
}

TableDef carMast()
{
    Layout t(QStringLiteral("CarMast"));
    t.integer("CmsYear", NotNull).integer("CmsMon", NotNull).key("CmsPsnKey", NotNull)
     .key("CmsGdsKey", NotNull).integer("CmsDay", NotNull).chr("CmsDate", 8, NotNull);
    t.moneys({"CmsMisu", "CmsMisu2", "CmsMcsu", "CmsMcsu2", "CmsSasu", "CmsSasu2", "CmsHasu", "CmsHasu2"});
    t.primaryKey({"CmsYear", "CmsMon", "CmsPsnKey", "CmsGdsKey", "CmsDay", "CmsDate"});
    return t;
}

TableDef extMast()
{
    Layout t(QStringLiteral("ExtMast"));
    t.integer("EmsYear", NotNull).integer("EmsMon", NotNull).integer("EmsIO", NotNull)
     .key("EmsTrsKey", NotNull).key("EmsGdsKey", NotNull).integer("EmsDay", NotNull)
     .chr("EmsDate", 8, NotNull);
    t.moneys({"EmsBasu", "EmsBasu2", "EmsWasu", "EmsWasu2"});
    t.primaryKey({"EmsYear", "EmsMon", "EmsIO", "EmsTrsKey", "EmsGdsKey", "EmsDay", "EmsDate"});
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
