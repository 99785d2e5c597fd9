// Cash float, saved closings, closing summary, card log and action log.
#include "schema/action_log_layout.h"
#include "schema/table_catalog.h"
#include "schema/table_layout_builder.h"

using namespace layoutdef;

namespace {

// The open float, at most one row per terminal and cashier.
TableDef initGum()
{
    Layout t(QStringLiteral("InitGum"));
    t.integer("IntPosNo", NotNull).key("IntPsnKey", NotNull).chr("IntDate", 8, NotNull)
     .chr("IntTime", 8, NotNull);
    t.moneys({"IntInitGum", "IntHab", "IntNGum", "IntBGum", "IntMidGum"});
    t.primaryKey({"IntPosNo", "IntPsnKey"});
    return t;
}

// Float history: float changes, deposits and closings.
TableDef initGumLog()
{
    Layout t(QStringLiteral("InitGumLog"));
    t.integer("IntYear", NotNull).integer("IntMon", NotNull).integer("IntDay", NotNull)
     .chr("IntDate", 8, NotNull).integer("IntSeqNo", NotNull).integer("IntPosNo", NotNull)
     .key("IntPsnKey", NotNull);
    t.moneys({"IntInitGum", "IntHab", "IntNGum", "IntBGum", "IntMidGum", "IntMoney", "IntCard", "IntCSobi",
                         "IntOiSang"});
    t.chr("IntWrtdate", 8).chr("IntWrttime", 8).integer("IntGuBun").integer("IntGuBun1");
    t.primaryKey({"IntYear", "IntMon", "IntDay", "IntDate", "IntSeqNo", "IntPosNo", "IntPsnKey"});
    return t;
}

// Header of a saved closing.
TableDef temChit()
{
    Layout t(QStringLiteral("TemChit"));
    t.chr("TemDate", 8, NotNull).chr("TemTime", 8, NotNull).key("TemPsnKey", NotNull)
     .integer("TemChtNo", NotNull).chr("TemBigo", 30);
    t.intRun("Tem", 1, 5);
    t.primaryKey({"TemDate", "TemPsnKey", "TemChtNo"});
    return t;
}

// The chits a saved closing covers.
TableDef temDetail()
{
    Layout t(QStringLiteral("TemDetail"));
    t.chr("TmdDate", 8, NotNull).key("TmdPsnKey", NotNull).integer("TmdChtNo", NotNull)
     .integer("TmdSeq", NotNull).chr("TmdPctDate", 8, NotNull).integer("TmdPctChtNo", NotNull);
    t.intRun("Tmd", 1, 5);
    t.primaryKey({"TmdDate", "TmdPsnKey", "TmdChtNo", "TmdSeq"});
    return t;
}

// The float of a saved closing.
TableDef temInitGum()
{
    Layout t(QStringLiteral("TemInitGum"));
    t.chr("TmiDate", 8, NotNull).key("TmiPsnKey", NotNull).integer("TmiChtNo", NotNull)
     .chr("TmiIntDate", 8).chr("TmiIntTime", 8);
    t.moneys({"TmiInitGum", "TmiHab", "TmiNGum", "TmiBGum", "TmiMidGum", "TmiMoney", "TmiCard", "TmiCsobi",
                         "TmiOisang"});
    t.intRun("Tmi", 1, 5);
    t.primaryKey({"TmiDate", "TmiPsnKey", "TmiChtNo"});
    return t;
}

// Count (int) and amount (money) pairs of the closing summary: "Cnt" after the stem, amount as the stem.
void addCountAmount(Layout &t, const QString &stem)
{
    t.integer(stem + "Cnt").money(stem);
}

// The closing summary, one row per completed shift closing; terminal and cashier are not in the key.
TableDef temData()
{
    Layout t(QStringLiteral("TemData"));
    t.integer("TemYear", NotNull).integer("TemMon", NotNull).integer("TemDay", NotNull)
     .chr("TemDate", 8, NotNull).integer("TemChtNo", NotNull).integer("TemPosNo").key("TemPsnKey")
     .integer("TemCnt").money("TemDanga").money("TemHab").money("TemDc");
    for (const char *s : {"TemMoney", "TemMoneyBill", "TemJaSangpum", "TemTaSangpum"})
        addCountAmount(t, s);
    t.money("TemCoin").money("TemPoint");
    for (const char *s : {"TemCard", "TemCard0", "TemCard1", "TemCard2", "TemOisang", "TemCSobi"})
        addCountAmount(t, s);
    // The plus and minus groups share one shape.
    for (const char *g : {"TemPls", "TemMns"}) {
        const QString p = QString::fromLatin1(g);
        t.integer(p + "Cnt").money(p + "Danga").money(p + "Hab").money(p + "Dc");
        for (const char *s : {"Money", "MoneyBill", "JaSangpum", "TaSangpum"})
            addCountAmount(t, p + s);
        t.money(p + "Coin").money(p + "Point");
        for (const char *s : {"Card", "Oisang", "CSobi"})
            addCountAmount(t, p + s);
    }
    t.moneys({"TemMnyInitGum", "TemMnyInGum", "TemMnyPlsInGum", "TemMnyMnsInGum", "TemMnyDpsGum"});
    for (int i = 1; i <= 5; ++i) {
        const QString p = QStringLiteral("TemMnyDps") + QString::number(i);
        t.money(p + "Gum").integer(p + "ChtNo").chr(p + "WrtDate", 8).chr(p + "WrtTime", 8);
    }
    t.money("TemMnyDpsxGum").money("TemMnyNowGum");
    for (int i = 1; i <= 10; ++i)
        t.money(QStringLiteral("TemGum%1").arg(i, 2, 10, QLatin1Char('0')));
    // The five text columns take the database's default collation.
    for (int i = 1; i <= 5; ++i)
        t.text(QStringLiteral("TemText%1").arg(i));
    t.chr("TemBigo", 30).chr("TemStDate", 8).chr("TemStTime", 8).chr("TemWrtDate", 8)
     .chr("TemWrtTime", 8);
    // Sss6 .. Sss8 carry credit collected in cash, by card, and all taken by card, in whole won.
    t.intRun("Tem", 1, 10);
    t.primaryKey({"TemYear", "TemMon", "TemDay", "TemDate", "TemChtNo"});
    return t;
}

// One row per message sent to or received from a card network.
TableDef cardLog()
{
    Layout t(QStringLiteral("CardLog"));
    t.chr("ClgDate", 8, NotNull).chr("ClgTime", 8, NotNull).integer("ClgPosNo", NotNull)
     .key("ClgPsnKey", NotNull).integer("ClgChtNo", NotNull).chr("ClgData", 1024, NotNull)
     .integer("ClgGbn", NotNull).chr("ClgDanID", 20, NotNull).integer("ClgVanGbn", NotNull);
    t.intRun("Clg", 1, 5);
    t.primaryKey({"ClgDate", "ClgChtNo"});
    return t;
}

} // namespace

// The action log; the central database keeps a month table of the same layout.
TableDef posLogsLayout(TableKind kind)
{
    Layout t(QStringLiteral("PosLogs"));
    t.kind(kind);
    t.integer("PlgYear", NotNull).integer("PlgMon", NotNull).integer("PlgDay", NotNull)
     .chr("PlgDate", 8, NotNull).integer("PlgChtNo", NotNull).chr("PlgTime", 8, NotNull)
     .integer("PlgNo", NotNull).integer("PlgSeq", NotNull).integer("PlgPosNo", NotNull)
     .key("PlgPsnKey", NotNull).integer("PlgSel").text("PlgText1").text("PlgText2")
     .text("PlgText3").chr("PlgSetDate", 8);
    t.intRun("Plg", 1, 5);
    t.primaryKey({"PlgYear", "PlgMon", "PlgDay", "PlgDate", "PlgChtNo", "PlgTime", "PlgNo", "PlgSeq", "PlgPosNo",
                    "PlgPsnKey"});
    return t;
}

QVector<TableDef> closingLogTables()
{
    return {
        // Fixed, terminal database.
        initGum(),
        initGumLog(),
        cardLog(),
        temChit(),
        temDetail(),
        temInitGum(),
        // Fixed, but in both databases: through connection 1 and in the terminal database.
        temData(),
        // Month, both databases.
        posLogsLayout(TableKind::Month),
    };
}
