// Goods master, its search indexes and the small code tables the sales screen consults.
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// Describes goods-related tables as TableDef values and hands them out as one list. Every builder
// in the unnamed namespace fills a Layout with chained calls: columns first, then any keys and
// indexes, with the result becoming a TableDef on return. The builders share no state, and
// goodsTables() is the only way out of the namespace, so a layout missing from its list goes
// unused. No layout here sets a table kind, so whatever default the builder gives applies.
TableDef gdsCode()
{
    Layout t(QStringLiteral("GdsCode"));
    t.key("GcdKey", NotNull).key("GcdNo", NotNull)
        .chr("GcdName", 50).chr("GcdKyg", 20).chr("GcdDanwi", 10)
        .money("GcdJung")
        .chr("GcdLabel", 20)
        .chr("GcdBarcode", 20).chr("GcdBarcdchk", 2)
        .chr("GcdBoxbarcode", 20).chr("GcdBoxbarcdchk", 2)
        .chr("GcdMboxbarcode", 20).chr("GcdMboxbarcdchk", 2)
        .chr("GcdBboxbarcode", 20).chr("GcdBboxbarcdchk", 2)
        .moneys({"GcdBoxsu", "GcdMboxsu", "GcdBboxsu"})
        .bits({"GcdBoxchk", "GcdMboxchk", "GcdBboxchk"})
        .chr("GcdCompno", 10).chr("GcdPBoxno", 10)
        .integer("GcdPBoxsel")
        .moneys({"GcdMeip", "GcdDanga", "GcdMeip2", "GcdDanga2", "GcdMeip3", "GcdDanga3"})
        .moneys({"GcdBoxdanga", "GcdMboxdanga", "GcdBboxdanga"})
        .integer("GcdSaleDGSel").money("GcdSaleDanga")
        .integer("GcdTax").integer("GcdZTax")
        .money("GcdYsirt")
        .moneys({"GcdMech", "GcdMech2", "GcdMech3"})
        .moneys({"GcdBoxmech", "GcdMboxmech", "GcdBboxmech"})
        .moneys({"GcdSpmech", "GcdSpmech2", "GcdSpmech3"})
        .moneys({"GcdSome", "GcdSome2"})
        .integers({"GcdSel1", "GcdSel2", "GcdSel3"})
        .integers({"GcdPSel1", "GcdPSel2", "GcdPSel3", "GcdPSel4"})
        .integer("GcdCmsSu").integer("GcdMulryu")
        .moneys({"GcdAvJego", "GcdAvBank", "GcdAvMejang"})
        .keys({"GcdMeipKey", "GcdJejoKey", "GcdBmn1Key", "GcdBmn2Key", "GcdBmn3Key",
               "GcdLocateKey", "GcdManageKey", "GcdBankKey"})
        .chrs({"GcdStdate", "GcdEddate", "GcdIndate", "GcdUpdate"}, 8)
        .integer("GcdSaleSel")
        .chrs({"GcdStdtsale", "GcdSttmsale", "GcdEddtsale", "GcdEdtmsale"}, 8)
        .integers({"GcdSaleGbn1", "GcdSaleGbn2"});
    // Adds four columns per pass, twelve in all. For "1" they are GcdSttmsale1, GcdEdtmsale1,
    // GcdSaleGbn11 and GcdSaleGbn12; the last two are separate from the GcdSaleGbn1 and
    // GcdSaleGbn2 declared before the loop.
    for (const char *w : {"1", "2", "3"}) {
        // The digit has to be a QString, since "GcdSaleGbn" + n + "1" is evaluated from the left
        // and two plain C strings cannot be added.
        const QString n = QLatin1String(w);
        t.chr("GcdSttmsale" + n, 8).chr("GcdEdtmsale" + n, 8)
            .integer("GcdSaleGbn" + n + "1").integer("GcdSaleGbn" + n + "2");
    }
    // Continues the same Layout, so these columns follow the twelve from the loop. GcdKey
    // identifies the row, GcdNo may not repeat either, and GcdBarcode has only a plain index, so
    // goods may share a barcode.
    t.money("GcdSalega")
        .moneys({"GcdBoxsalega", "GcdMboxsalega", "GcdBboxsalega"})
        .chr("GcdBigo1", 30)
        .money("GcdGongBng")
        .chrs({"GcdFirstIN", "GcdFirstOUT", "GcdLastIN", "GcdLastOUT", "GcdLastMichg", "GcdLastMcchg"}, 8)
        .chr("GcdBigo2", 30)
        .chrs({"GcdWrtdate", "GcdWrttime"}, 8)
        .intRun("Gcd", 1, 10)
        .primaryKey({"GcdKey"})
        .unique({"GcdNo"})
        .index({"GcdBarcode"});
    // The Layout turns into a TableDef here, so every column and key must have been added by now.
    return t;
}

// The whole row is the key apart from the spare integers, so one barcode may lead to several
// goods: the same code and BarGubun with goods 5 and 7 makes two rows. Readers must expect more
// than one hit. The code is limited to 13 here, against 20 in GdsCode.
TableDef barCode()
{
    return Layout(QStringLiteral("BarCode"))
        .chr("BarBarCode", 13, NotNull).integer("BarGubun", NotNull).key("BarGdsKey", NotNull)
        .intRun("Bar", 1, 5)
        .primaryKey({"BarBarCode", "BarGubun", "BarGdsKey"});
}

// The name leads the key, so a search by the start of a name can use it, and the goods key keeps
// equal names apart. Length 71 has room for a GcdName of 50 and a GcdKyg of 20 with one character
// between them.
TableDef gdsName()
{
    return Layout(QStringLiteral("GdsName"))
        .chr("GnaGdsName", 71, NotNull).key("GnaGdsKey", NotNull)
        .keys({"GnaMeipKey", "GnaBmn1Key", "GnaBmn2Key", "GnaBmn3Key"})
        .intRun("Gna", 1, 5)
        .primaryKey({"GnaGdsName", "GnaGdsKey"});
}

TableDef gdsAbcd()
{
    return Layout(QStringLiteral("GdsAbcd"))
        .key("GabKey", NotNull).chr("GabDegree", 4)
        .moneys({"GabOdr1", "GabOdr2", "GabPsu", "GabPgum", "GabPiik"})
        .intRun("Gab", 1, 5)
        .primaryKey({"GabKey"});
}

// One row per pair of TpsTrsKey and TpsGdsKey. The key starts with TpsTrsKey, so a search by goods
// alone gets no help from it.
TableDef trsPris()
{
    return Layout(QStringLiteral("TrsPris"))
        .key("TpsTrsKey", NotNull).key("TpsGdsKey", NotNull)
        .moneys({"TpsMeip1", "TpsMeip2"}).chr("TpsMipdate", 8)
        .moneys({"TpsMech1", "TpsMech2"}).chr("TpsMchdate", 8)
        .money("TpsSu").integer("TpsKigan")
        .chr("TpsBarcode", 20).chr("TpsBarcdchk", 2)
        .chr("TpsBigo", 30)
        .chrs({"TpsWrtdate", "TpsWrttime"}, 8)
        .intRun("Tps", 1, 5)
        .primaryKey({"TpsTrsKey", "TpsGdsKey"});
}

// TgoIO is part of the key, so the same partner and goods pair can be stored once under each TgoIO
// value.
TableDef trsGods()
{
    return Layout(QStringLiteral("TrsGods"))
        .integer("TgoIO", NotNull).key("TgoTrsKey", NotNull).key("TgoGdsKey", NotNull)
        .integer("TgoSelt")
        .intRun("Tgo", 1, 5)
        .primaryKey({"TgoIO", "TgoTrsKey", "TgoGdsKey"});
}

// GdsLmip and GdsLmch share one layout under two prefixes.
TableDef lastPrice(const QString &table, const QString &p)
{
    // With p as "Lmi" the key is LmiKey plus LmiTrsKey. A pair has one row only, so a newer price
    // must replace the old one; a second insert for the pair is rejected.
    return Layout(table)
        .key(p + "Key", NotNull).key(p + "TrsKey", NotNull)
        .chr(p + "Date", 8).integer(p + "ChtNo").integer(p + "Seq").money(p + "Danga")
        .intRun(p, 1, 5)
        .primaryKey({p + "Key", p + "TrsKey"});
}

// Both numbers form the key: BoxNo 1 may appear with BoxNo2 2 and again with 3, each with its own
// BoxSu.
TableDef boxCode()
{
    return Layout(QStringLiteral("BoxCode"))
        .key("BoxNo", NotNull).key("BoxNo2", NotNull).money("BoxSu")
        .intRun("Box", 1, 5)
        .primaryKey({"BoxNo", "BoxNo2"});
}

// HscNos and HscNo together identify a row, so HscNo may start again under another HscNos. The
// name and HscGdsKyg lengths, 50 and 20, match GdsCode, so texts taken from there fit uncut.
TableDef hanMeip()
{
    return Layout(QStringLiteral("HanMeip"))
        .integer("HscNos", NotNull).integer("HscNo", NotNull)
        .chr("HscBarCode", 13).chr("HscBarCdChk", 2)
        .keys({"HscGdsKey", "HscGdsNo"})
        .chr("HscGdsName", 50).chr("HscGdsKyg", 20)
        .integer("HscGdsTax")
        .moneys({"HscGdsBoxSu", "HscGdsMeip", "HscGdsDanga", "HscGdsMeip2", "HscGdsDanga2", "HscGdsMech",
                 "HscGdsMech2"})
        .integers({"HscBox", "HscEA"})
        .moneys({"HscSu", "HscDanga", "HscGDanga", "HscHab", "HscGum", "HscBuga"})
        .integers({"HscBpSss", "HscDcSss", "HscDel"})
        .intRun("Hsc", 1, 5)
        .primaryKey({"HscNos", "HscNo"});
}

TableDef omaGods()
{
    return Layout(QStringLiteral("OmaGods"))
        .chr("OmaCode", 20, NotNull).chr("OmaName", 50, NotNull).chr("OmaTitle", 100, NotNull)
        .chr("OmaStDate", 10, NotNull).chr("OmaEdDate", 10, NotNull).chr("OmaWrtDate", 8, NotNull)
        .intRun("Oma", 1, 5)
        .primaryKey({"OmaCode"});
}

// KeyValue may be null and so cannot belong to a primary key; a unique constraint over the four
// columns bars duplicates instead. That constraint starts with KeySel, hence the separate indexes
// for searches by KeyNo or KeyValue alone.
TableDef keyCode()
{
    // The spare columns of this table bear the goods prefix.
    return Layout(QStringLiteral("KeyCode"))
        .integer("KeySel", NotNull).dec("KeyNo", 5, NotNull).dec("KeyValue", 5).key("KeyGcdKey", NotNull)
        .intRun("Gcd", 1, 10)
        .unique({"KeySel", "KeyNo", "KeyValue", "KeyGcdKey"})
        .index({"KeyNo"})
        .index({"KeyValue"});
}

// The spare columns take the prefix "Key2", digit included, which keeps them apart from the number
// that intRun appends.
TableDef keyCode2()
{
    return Layout(QStringLiteral("KeyCode2"))
        .integer("Key2Sel", NotNull).dec("Key2No", 5, NotNull).integer("Key2Pack", NotNull)
        .key("Key2GcdKey", NotNull)
        .intRun("Key2", 1, 10)
        .unique({"Key2Sel", "Key2No", "Key2Pack", "Key2GcdKey"});
}

TableDef sleDate()
{
    return Layout(QStringLiteral("SleDate"))
        .integer("SldNo", NotNull).integer("SldSaleSel")
        .chrs({"SldStDate", "SldEdDate"}, 8)
        .integer("SldYoil").integers({"SldSaleGbn1", "SldSaleGbn2"})
        .intRun("Sld", 1, 5)
        .primaryKey({"SldNo"});
}

// The date text alone is the key, so a date can have one row at most, whatever its KjeGubun or
// KjeID.
TableDef kjeCode()
{
    return Layout(QStringLiteral("KjeCode"))
        .chr("KjeDate", 8, NotNull).integer("KjeGubun").chr("KjeID", 10).chr("KjeTime", 8)
        .primaryKey({"KjeDate"});
}

// BfnNo is text, so "1" and "001" are different keys and "10" sorts before "9". BfnLen is text too
// and needs converting before any arithmetic.
TableDef bfnCode()
{
    return Layout(QStringLiteral("BfnCode"))
        .chr("BfnNo", 3, NotNull).chr("BfnName", 40, NotNull).chr("BfnLen", 3, NotNull).chr("BfnBigo", 40)
        .intRun("Bfn", 1, 5)
        .primaryKey({"BfnNo"});
}

TableDef bfsCode()
{
    return Layout(QStringLiteral("BfsCode"))
        .chr("BfsNo", 6, NotNull).chr("BfsGu", 1, NotNull).chr("BfsTxt", 80, NotNull)
        .chrs({"BfsLx", "BfsLy"}, 3)
        .chrs({"BfsSx", "BfsSy", "BfsWs", "BfsBs"}, 1)
        .chr("BfsBh", 3)
        .primaryKey({"BfsNo"});
}

// The index serves searches by CmsNo2. It is not a unique one, so a CmsNo2 may occur under several
// CmsNo values.
TableDef cmsCode()
{
    return Layout(QStringLiteral("CmsCode")).key("CmsNo", NotNull).key("CmsNo2", NotNull).index({"CmsNo2"});
}

TableDef setupCode()
{
    return Layout(QStringLiteral("SetupCode")).integers({"cms", "bundle", "s1", "s2", "s3", "s4", "s5"});
}

TableDef bsnCode()
{
    Layout t(QStringLiteral("BsnCode"));
    t.integer("bsnNo", NotNull).integer("bsnSu").money("bsnMech").integer("bsnSaleSel")
        .chrs({"bsnStDate", "bsnEdDate"}, 8)
        .integer("bsnYoil").integers({"bsnSaleGbn1", "bsnSaleGbn2"});
    // The same pattern as in gdsCode(): the pass for "2" adds bsnStTime2, bsnEdTime2, bsnSaleGbn21
    // and bsnSaleGbn22.
    for (const char *w : {"1", "2", "3"}) {
        const QString n = QLatin1String(w);
        t.chr("bsnStTime" + n, 8).chr("bsnEdTime" + n, 8)
            .integer("bsnSaleGbn" + n + "1").integer("bsnSaleGbn" + n + "2");
    }
    t.chr("bsnBigo", 30)
        .charRun("bsnGu", 1, 5, 2)
        .primaryKey({"bsnNo"});
    return t;
}

TableDef bssCode()
{
    return Layout(QStringLiteral("BssCode")).integer("bssNo").key("bssNo2", NotNull).index({"bssNo2"});
}

// No key is declared, so a barcode may occur in several rows and a reader has to choose among
// them.
TableDef xtsPris()
{
    return Layout(QStringLiteral("XtsPris"))
        .chr("XtpBarcode", 13, NotNull).chr("XtpName", 8, NotNull)
        .money("XtpMeip").money("xtpMech")
        .chr("xtpDate", 8, NotNull);
}

TableDef xtsName()
{
    return Layout(QStringLiteral("XtsName"))
        .chr("XtnBarcode", 13, NotNull).chr("XtnName", 8, NotNull).chr("XtnGname", 20, NotNull)
        .chr("XtnGkyg", 15, NotNull)
        .money("XtnBox").integer("XtnTax")
        .chr("xtnDate", 8, NotNull);
}

} // namespace

// The list is built on the first call and kept for the life of the program; later calls return a
// copy, which is cheap because QVector shares its data until one side changes it.
QVector<TableDef> goodsTables()
{
    // Holds 23 tables from 22 builders, as lastPrice() runs twice with different names and
    // prefixes.
    static const QVector<TableDef> tables = {
        gdsCode(), barCode(), gdsName(), gdsAbcd(), trsPris(), trsGods(),
        lastPrice(QStringLiteral("GdsLmip"), QStringLiteral("Lmi")),
        lastPrice(QStringLiteral("GdsLmch"), QStringLiteral("Lmc")),
        boxCode(), hanMeip(), omaGods(), keyCode(), keyCode2(), sleDate(), kjeCode(), bfnCode(), bfsCode(),
        cmsCode(), setupCode(), bsnCode(), bssCode(), xtsPris(), xtsName(),
    };
    return tables;
}
