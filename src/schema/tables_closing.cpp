// Cash float, saved closings, closing summary, card log and action log.
#include "schema/action_log_layout.h"
#include "schema/column_shorthand.h"
#include "schema/table_catalog.h"

using namespace colsh;

namespace {

// The open float, at most one row per terminal and cashier.
TableDef initGum()
{
    TableDef t;
    t.name = QStringLiteral("InitGum");
    auto &c = t.columns;
    c << intCol("IntPosNo", NotNull) << keyCol("IntPsnKey", NotNull) << charCol("IntDate", 8, NotNull)
      << charCol("IntTime", 8, NotNull);
    addAll(c, moneyCol, {"IntInitGum", "IntHab", "IntNGum", "IntBGum", "IntMidGum"});
    t.primaryKey = {"IntPosNo", "IntPsnKey"};
    return t;
}

// Float history: float changes, deposits and closings.
TableDef initGumLog()
{
    TableDef t;
    t.name = QStringLiteral("InitGumLog");
    auto &c = t.columns;
    c << intCol("IntYear", NotNull) << intCol("IntMon", NotNull) << intCol("IntDay", NotNull)
      << charCol("IntDate", 8, NotNull) << intCol("IntSeqNo", NotNull) << intCol("IntPosNo", NotNull)
      << keyCol("IntPsnKey", NotNull);
    addAll(c, moneyCol, {"IntInitGum", "IntHab", "IntNGum", "IntBGum", "IntMidGum", "IntMoney", "IntCard", "IntCSobi",
                         "IntOiSang"});
    c << charCol("IntWrtdate", 8) << charCol("IntWrttime", 8) << intCol("IntGuBun") << intCol("IntGuBun1");
    t.primaryKey = {"IntYear", "IntMon", "IntDay", "IntDate", "IntSeqNo", "IntPosNo", "IntPsnKey"};
    return t;
}

// Header of a saved closing.
TableDef temChit()
{
    TableDef t;
    t.name = QStringLiteral("TemChit");
    auto &c = t.columns;
    c << charCol("TemDate", 8, NotNull) << charCol("TemTime", 8, NotNull) << keyCol("TemPsnKey", NotNull)
      << intCol("TemChtNo", NotNull) << charCol("TemBigo", 30);
    addIntRun(c, "Tem", 1, 5);
    t.primaryKey = {"TemDate", "TemPsnKey", "TemChtNo"};
    return t;
}

// The chits a saved closing covers.
TableDef temDetail()
{
    TableDef t;
    t.name = QStringLiteral("TemDetail");
    auto &c = t.columns;
    c << charCol("TmdDate", 8, NotNull) << keyCol("TmdPsnKey", NotNull) << intCol("TmdChtNo", NotNull)
      << intCol("TmdSeq", NotNull) << charCol("TmdPctDate", 8, NotNull) << intCol("TmdPctChtNo", NotNull);
    addIntRun(c, "Tmd", 1, 5);
    t.primaryKey = {"TmdDate", "TmdPsnKey", "TmdChtNo", "TmdSeq"};
    return t;
}

// The float of a saved closing.
TableDef temInitGum()
{
    TableDef t;
    t.name = QStringLiteral("TemInitGum");
    auto &c = t.columns;
    c << charCol("TmiDate", 8, NotNull) << keyCol("TmiPsnKey", NotNull) << intCol("TmiChtNo", NotNull)
      << charCol("TmiIntDate", 8) << charCol("TmiIntTime", 8);
    addAll(c, moneyCol, {"TmiInitGum", "TmiHab", "TmiNGum", "TmiBGum", "TmiMidGum", "TmiMoney", "TmiCard", "TmiCsobi",
                         "TmiOisang"});
    addIntRun(c, "Tmi", 1, 5);
    t.primaryKey = {"TmiDate", "TmiPsnKey", "TmiChtNo"};
    return t;
}

// Count (int) and amount (money) pairs of the closing summary: "Cnt" after the stem, amount as the stem.
void addCountAmount(QVector<ColumnDef> &c, const QString &stem)
{
    c << intCol(stem + "Cnt") << moneyCol(stem);
}

// The closing summary, one row per completed shift closing; terminal and cashier are not in the key.
TableDef temData()
{
    TableDef t;
    t.name = QStringLiteral("TemData");
    auto &c = t.columns;
    c << intCol("TemYear", NotNull) << intCol("TemMon", NotNull) << intCol("TemDay", NotNull)
      << charCol("TemDate", 8, NotNull) << intCol("TemChtNo", NotNull) << intCol("TemPosNo") << keyCol("TemPsnKey")
      << intCol("TemCnt") << moneyCol("TemDanga") << moneyCol("TemHab") << moneyCol("TemDc");
    for (const char *s : {"TemMoney", "TemMoneyBill", "TemJaSangpum", "TemTaSangpum"})
        addCountAmount(c, s);
    c << moneyCol("TemCoin") << moneyCol("TemPoint");
    for (const char *s : {"TemCard", "TemCard0", "TemCard1", "TemCard2", "TemOisang", "TemCSobi"})
        addCountAmount(c, s);
    // The plus and minus groups share one shape.
    for (const char *g : {"TemPls", "TemMns"}) {
        const QString p = QString::fromLatin1(g);
        c << intCol(p + "Cnt") << moneyCol(p + "Danga") << moneyCol(p + "Hab") << moneyCol(p + "Dc");
        for (const char *s : {"Money", "MoneyBill", "JaSangpum", "TaSangpum"})
            addCountAmount(c, p + s);
        c << moneyCol(p + "Coin") << moneyCol(p + "Point");
        for (const char *s : {"Card", "Oisang", "CSobi"})
            addCountAmount(c, p + s);
    }
    addAll(c, moneyCol, {"TemMnyInitGum", "TemMnyInGum", "TemMnyPlsInGum", "TemMnyMnsInGum", "TemMnyDpsGum"});
    for (int i = 1; i <= 5; ++i) {
        const QString p = QStringLiteral("TemMnyDps") + QString::number(i);
        c << moneyCol(p + "Gum") << intCol(p + "ChtNo") << charCol(p + "WrtDate", 8) << charCol(p + "WrtTime", 8);
    }
    c << moneyCol("TemMnyDpsxGum") << moneyCol("TemMnyNowGum");
    for (int i = 1; i <= 10; ++i)
        c << moneyCol(QStringLiteral("TemGum%1").arg(i, 2, 10, QLatin1Char('0')));
    // The five text columns take the database's default collation.
    for (int i = 1; i <= 5; ++i)
        c << textCol(QStringLiteral("TemText%1").arg(i));
    c << charCol("TemBigo", 30) << charCol("TemStDate", 8) << charCol("TemStTime", 8) << charCol("TemWrtDate", 8)
      << charCol("TemWrtTime", 8);
    // Sss6 .. Sss8 carry credit collected in cash, by card, and all taken by card, in whole won.
    addIntRun(c, "Tem", 1, 10);
    t.primaryKey = {"TemYear", "TemMon", "TemDay", "TemDate", "TemChtNo"};
    return t;
}

// One row per message sent to or received from a card network.
TableDef cardLog()
{
    TableDef t;
    t.name = QStringLiteral("CardLog");
    auto &c = t.columns;
    c << charCol("ClgDate", 8, NotNull) << charCol("ClgTime", 8, NotNull) << intCol("ClgPosNo", NotNull)
      << keyCol("ClgPsnKey", NotNull) << intCol("ClgChtNo", NotNull) << charCol("ClgData", 1024, NotNull)
      << intCol("ClgGbn", NotNull) << charCol("ClgDanID", 20, NotNull) << intCol("ClgVanGbn", NotNull);
    addIntRun(c, "Clg", 1, 5);
    t.primaryKey = {"ClgDate", "ClgChtNo"};
    return t;
}

} // namespace

// The action log; the central database keeps a month table of the same layout.
TableDef posLogsLayout(TableKind kind)
{
    TableDef t;
    t.name = QStringLiteral("PosLogs");
    t.kind = kind;
    auto &c = t.columns;
    c << intCol("PlgYear", NotNull) << intCol("PlgMon", NotNull) << intCol("PlgDay", NotNull)
      << charCol("PlgDate", 8, NotNull) << intCol("PlgChtNo", NotNull) << charCol("PlgTime", 8, NotNull)
      << intCol("PlgNo", NotNull) << intCol("PlgSeq", NotNull) << intCol("PlgPosNo", NotNull)
      << keyCol("PlgPsnKey", NotNull) << intCol("PlgSel") << textCol("PlgText1") << textCol("PlgText2")
      << textCol("PlgText3") << charCol("PlgSetDate", 8);
    addIntRun(c, "Plg", 1, 5);
    t.primaryKey = {"PlgYear", "PlgMon", "PlgDay", "PlgDate", "PlgChtNo", "PlgTime", "PlgNo", "PlgSeq", "PlgPosNo",
                    "PlgPsnKey"};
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
