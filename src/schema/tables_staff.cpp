// Staff, login users, trade partners, code lists, the store record and the key/value settings tables.
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// Describes the tables for staff, partners, logins, menu rights, the store record and settings,
// and returns them as one list. Each builder makes its TableDef in a single chained Layout
// expression and shares no state with the others; registry() alone takes a name, so that two
// tables can have equal columns. Rows of different tables are tied by plain key columns such as
// LogPsnKey and MngPsnKey, and no foreign keys are declared here, so code that deletes a staff row
// must deal with the dependent rows itself.
TableDef psnCode()
{
    // The prefix "Pcd" is also used by the PanCard sale tables, and names such as PcdWrtdate
    // differ there only in letter case. A query joining the two must qualify its columns with the
    // table.
    return Layout(QStringLiteral("PsnCode"))
        .key("PcdKey", NotNull).key("PcdNo", NotNull)
        .chr("PcdName", 30)
        .chr("PcdHanja", 20).chr("PcdJumin", 13).chr("PcdJuminchk", 2).chr("PcdEmail", 30)
        .chr("PcdBirthsel", 1).chr("PcdBirth", 8).chr("PcdWife", 30).chr("PcdWifebirthsel", 1)
        .chr("PcdWifebirth", 8).chr("PcdMarrydate", 8)
        .chr("PcdBuseo", 20).chr("PcdJickcheck", 20).chr("PcdPost", 6).chr("PcdJuso", 50).chr("PcdOrgjuso", 50)
        .chrs({"PcdTele1", "PcdTele2", "PcdMbtele"}, 20)
        .chr("PcdYcomp", 30).chr("PcdHakryuk", 20).chr("PcdJungong", 20).chr("PcdMyonho", 20)
        .chr("PcdBlood", 10).chr("PcdLive", 10)
        .integer("PcdFamily")
        .chr("PcdCarnumber", 20)
        .bit("PcdSangcha")
        .chr("PcdBank", 20).chr("PcdBankno", 30).chr("PcdBankpsn", 20)
        .integers({"PcdSel1", "PcdSel2", "PcdSel3"})
        .keys({"PcdGrubKey", "pcdBuru1Key", "pcdBuru2Key", "pcdBuru3Key"})
        .chrs({"PcdStdate", "PcdEddate"}, 8)
        .chr("PcdOutbigo", 30)
        .chrs({"PcdIndate", "PcdUpdate"}, 8)
        .chrs({"PcdBigo1", "PcdBigo2"}, 30)
        .chrs({"PcdWrtdate", "PcdWrttime"}, 8)
        .integer("pcdSss1").intRun("Pcd", 2, 10)
        .primaryKey({"PcdKey"})
        .unique({"PcdNo"});
}

// TcdNo is unique over the whole table, whatever TcdIO says, so partners with different TcdIO
// values cannot share a number.
TableDef trsCode()
{
    return Layout(QStringLiteral("TrsCode"))
        .key("TcdKey", NotNull).integer("TcdIO").key("TcdNo", NotNull)
        .chr("TcdName", 30).chr("TcdPsn", 20)
        .chr("TcdHanja", 20).chr("TcdJumin", 13).chr("TcdJuminchk", 2)
        .chr("TcdDepyo", 20)
        .chrs({"TcdHomepage", "TcdEmail"}, 30)
        .chr("TcdUpjong", 20)
        .integer("TcdTax")
        .chr("TcdBirthsel", 1).chr("TcdBirth", 8)
        .chr("TcdSaupno", 10)
        .chr("TcdSaupchk", 2).chr("TcdUpte", 20).chr("TcdJongmok", 30).chr("TcdPost", 6).chr("TcdJuso", 50)
        .chrs({"TcdTele1", "TcdTele2", "TcdMbtele"}, 20)
        .chr("TcdFax", 20).chr("TcdHpost", 6).chr("TcdHjuso", 50).chr("TcdHtele1", 20).chr("TcdHtele2", 20)
        .chr("TcdDamdang", 20).chr("TcdDamtele", 20).chr("TcdCompno", 10).chr("TcdJangbi", 30)
        .integer("TcdDegree")
        .money("TcdKemra")
        .keys({"TcdPrisKey", "TcdKyoljeKey"})
        .chr("TcdBank", 20).chr("TcdBankno", 30).chr("TcdBankpsn", 20).chr("TcdKyolsel", 20).chr("TcdJangryo", 20)
        .integers({"TcdSugumDay", "TcdSugumDcGbn"})
        .money("TcdSugumDc")
        .integers({"TcdSel1", "TcdSel2", "TcdSel3"})
        .key("TcdPsnKey")
        .keys({"TcdGrubKey", "TcdJiyokKey", "TcdUpjongKey", "TcdBonusKey", "tcdBuru1Key", "tcdBuru2Key",
               "tcdBuru3Key"})
        .chrs({"TcdStdate", "TcdEddate", "TcdFirst", "TcdLast", "TcdIndate", "TcdUpdate"}, 8)
        .chrs({"TcdBigo1", "TcdBigo2"}, 30)
        .chrs({"TcdWrtdate", "TcdWrttime"}, 8)
        .intRun("Tcd", 1, 10)
        .primaryKey({"TcdKey"})
        .unique({"TcdNo"});
}

// Here both key and number count within one EcdIO: EcdKey 1 may exist under EcdIO 1 and again
// under 2. Any lookup must therefore give EcdIO as well.
TableDef extCode()
{
    return Layout(QStringLiteral("ExtCode"))
        .integer("EcdIO", NotNull).key("EcdKey", NotNull).key("EcdNo")
        .chr("EcdName", 30)
        .moneys({"EcdYsirt", "EcdSusu"})
        .bit("EcdJata").integer("EcdGrub")
        .integers({"EcdSel1", "EcdSel2", "EcdSel3"})
        .chr("EcdBigo", 30)
        .chrs({"EcdWrtdate", "EcdWrttime"}, 8)
        .intRun("Ecd", 1, 10)
        .primaryKey({"EcdIO", "EcdKey"})
        .unique({"EcdIO", "EcdNo"});
}

// LogPsnKey may be null, so a login can exist without a staff member, and several logins may point
// to the same one.
TableDef logOn()
{
    return Layout(QStringLiteral("LogOn"))
        .chr("LogID", 10, NotNull).chr("LogPwd", 10).key("LogPsnKey").chr("LogBigo", 30)
        .charRun("LogSel", 1, 10, 10)
        .primaryKey({"LogID"});
}

// One row per staff key and menu id. Rights hang on the staff key, not on LogID, so logins with
// the same LogPsnKey share them. The flags are one-character texts, not numbers.
TableDef manage()
{
    return Layout(QStringLiteral("Manage"))
        .key("MngPsnKey", NotNull).chr("MngMnuId", 15, NotNull).chr("MngMnuName", 30, NotNull)
        .chrs({"MngMnuAll", "MngMnuView", "MngKyolje", "MngPrint"}, 1)
        .charRun("MngSel", 1, 10, 10)
        .primaryKey({"MngPsnKey", "MngMnuId"});
}

TableDef comCode()
{
    return Layout(QStringLiteral("ComCode"))
        .integer("ComNo").chr("ComName", 30, NotNull).chr("ComPsn", 20)
        .chr("ComSaupNo", 10).chr("ComSaupChk", 2).chr("ComUptae", 20).chr("ComJongmok", 30)
        .chr("ComGubun", 10).chr("ComPost", 6).chr("ComAddr", 50).chr("ComTel", 20)
        .chr("ComFax", 20).chr("ComHomePage", 30).chr("ComEMail", 30).chr("ComHp", 20)
        .chr("ComBank", 20).chr("ComBankNo", 30).chr("ComBankPsn", 20)
        .chr("ComPrtName", 30).chr("ComDay", 8)
        .chrs({"ComBigo1", "ComBigo2"}, 30);
}

// One row per RegKey, with separate columns for an integer, a short text and a long text. A value
// longer than 50 does not fit RegChar and belongs in RegText.
TableDef registry(const QString &name)
{
    return Layout(name)
        .chr("RegKey", 50, NotNull).integer("RegInt").chr("RegChar", 50).text("RegText").chr("RegBigo", 200)
        .intRun("Reg", 1, 5)
        .primaryKey({"RegKey"});
}

// Has the value columns of registry(), but EnvID leads the key, so each EnvID can hold its own
// value for the same EnvKey.
TableDef vokEnvironment()
{
    return Layout(QStringLiteral("VokEnvironment"))
        .chr("EnvID", 10, NotNull).chr("EnvKey", 50, NotNull)
        .integer("EnvInt").chr("EnvChar", 50).text("EnvText").chr("EnvBigo", 200)
        .intRun("Env", 1, 5)
        .primaryKey({"EnvID", "EnvKey"});
}

// The table and its third column are both called ColSize, so take care which one a query means.
// One row is kept per user and name.
TableDef colSize()
{
    return Layout(QStringLiteral("ColSize"))
        .chr("ColUser", 20, NotNull).chr("ColName", 20, NotNull).chr("ColSize", 1000)
        .primaryKey({"ColUser", "ColName"});
}

} // namespace

// Built once on the first call, then returned as a cheap shared copy. A new builder takes effect
// only when added to this list.
QVector<TableDef> staffCodeTables()
{
    static const QVector<TableDef> tables = {
        psnCode(), trsCode(), extCode(), logOn(), manage(), comCode(),
        registry(QStringLiteral("VokRegistry")), registry(QStringLiteral("VokRegistryTs")),
        vokEnvironment(), colSize(),
    };
    return tables;
}
