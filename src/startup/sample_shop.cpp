#include "startup/sample_shop.h"

#include <QDate>
#include <QFile>

#include "devices/hangul_compose.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "schema/table_creation.h"

namespace {

struct Goods {
    int key;
    const char *name;
    const char *kyg;
    const char *barcode;
    int cost;
    int price;
    int tax; // 0 taxable, 1 tax-free
};

const Goods kGoods[] = {
    {1, "신라면", "120g", "8801043014809", 650, 950, 0},
    {2, "안성탕면", "125g", "8801043015059", 600, 900, 0},
    {3, "짜파게티", "140g", "8801043016049", 800, 1150, 0},
    {4, "새우깡", "90g", "8801019306402", 900, 1400, 0},
    {5, "포카칩 오리지널", "66g", "8801117532103", 1100, 1700, 0},
    {6, "초코파이", "12개입", "8801117750408", 3200, 4800, 0},
    {7, "빼빼로", "54g", "8801062518210", 900, 1500, 0},
    {8, "칠성사이다", "500ml", "8801056038014", 1000, 1600, 0},
    {9, "코카콜라", "500ml", "8801094017200", 1100, 1800, 0},
    {10, "삼다수", "2L", "8801128240205", 700, 1200, 0},
    {11, "바나나우유", "240ml", "8801104307011", 900, 1500, 0},
    {12, "서울우유", "1L", "8801115114154", 1900, 2850, 0},
    {13, "맥심 모카골드", "20T", "8801037040593", 3500, 4950, 0},
    {14, "동원참치", "150g", "8801047141235", 1800, 2700, 0},
    {15, "스팸 클래식", "200g", "8801007148212", 3300, 4980, 0},
    {16, "햇반", "210g", "8801007261614", 900, 1400, 0},
    {17, "오뚜기 케챂", "500g", "8801045520056", 1700, 2600, 0},
    {18, "진간장", "500ml", "8801007065007", 2100, 3200, 0},
    {19, "백설 설탕", "1kg", "8801007160139", 1500, 2300, 0},
    {20, "계란", "10구", "2000000000206", 2600, 3900, 1},
    {21, "두부", "300g", "8801114140114", 900, 1500, 1},
    {22, "콩나물", "300g", "2000000000220", 600, 1000, 1},
    {23, "양파", "1.5kg", "2000000000237", 1900, 2980, 1},
    {24, "사과", "1개", "2000000000244", 900, 1500, 1},
    {25, "쌀", "10kg", "2000000000251", 22000, 29800, 1},
    {26, "비닐봉투", "20L", "2000000000268", 50, 100, 0},
    {27, "건전지 AA", "4입", "8801234567897", 2500, 4000, 0},
    {28, "물티슈", "100매", "8809012345673", 1200, 2000, 0},
    {29, "치약", "120g", "8801051123456", 1800, 3000, 0},
    // The set: a ramen pack that deducts when its members are on the sale.
    {30, "라면 세트 할인", "신라면+짜파게티", "2000000000305", 0, -200, 0},
};

void exec(const DbConn &c, const SqlStatement &st)
{
    if (!c->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

} // namespace

void FillSampleShopRows(const DbConn &c)
{
    exec(c, SqlStatement(QStringLiteral("Insert Into PsnCode(PcdKey, PcdNo, PcdName, PcdMbtele) Values(?, ?, ?, ?)"),
                         {1, 1001, QStringLiteral("김민지"), QStringLiteral("010-0000-1001")}));
    exec(c, SqlStatement(QStringLiteral("Insert Into LogOn(LogID, LogPwd, LogPsnKey) Values(?, ?, ?)"),
                         {QStringLiteral("1001"), QStringLiteral("1234"), 1}));
    // The walk-in partner every sale carries unless the cashier chooses another; no picker lists it.
    exec(c, SqlStatement(QStringLiteral("Insert Into TrsCode(TcdKey, TcdNo, TcdName, TcdPsn) Values(?, ?, ?, ?)"),
                         {1, 88000, QStringLiteral("일반고객"), QString()}));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString farEnd = QStringLiteral("20991231");
    for (const Goods &g : kGoods) {
        const bool set = g.key == 30;
        exec(c, SqlStatement(QStringLiteral("Insert Into GdsCode(GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdMeip, "
                                            "GcdDanga, GcdMech, GcdTax, GcdSel1, GcdStdate, GcdEddate) "
                                            "Values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {g.key, g.key, QString::fromUtf8(g.name), QString::fromUtf8(g.kyg),
                              QString::fromLatin1(g.barcode), g.cost, g.cost, g.price, g.tax, set ? 9 : 0,
                              set ? today : QString(), set ? farEnd : QString()}));
        exec(c, SqlStatement(QStringLiteral("Insert Into BarCode(BarBarCode, BarGubun, BarGdsKey) Values(?, ?, ?)"),
                             {QString::fromLatin1(g.barcode), 0, g.key}));
    }
    // The set's members.
    for (int member : {1, 3})
        exec(c, SqlStatement(QStringLiteral("Insert Into CmsCode(CmsNo, CmsNo2) Values(?, ?)"), {30, member}));
    // Bundle promotion: any two of the soft drinks for 3000.
    exec(c, SqlStatement(QStringLiteral("Insert Into BsnCode(bsnNo, bsnSu, bsnMech, bsnSaleSel, bsnStDate, bsnEdDate, "
                                        "bsnYoil, bsnBigo) Values(?, ?, ?, ?, ?, ?, ?, ?)"),
                         {1, 2, 3000, 0, QString(), QString(), 0, QStringLiteral("음료 2개 3000원")}));
    for (int member : {8, 9})
        exec(c, SqlStatement(QStringLiteral("Insert Into BssCode(bssNo, bssNo2) Values(?, ?)"), {1, member}));
    // Split databases, schema version, scale barcodes beginning "28" in the 5+5 layout.
    const struct { const char *key; int value; const char *text; } regs[] = {
        {"VokMultiTable", 1, ""}, {"VokMainVersion", 200, ""}, {"PosJulBarcode", 0, "28"}, {"PosJulGumSize1", 0, ""}};
    for (const auto &r : regs)
        exec(c, SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                             {QString::fromLatin1(r.key), r.value, QString::fromLatin1(r.text)}));
}

QString gsPrepareSampleShop(const QString &shopConn)
{
    if (QFile::exists(RegistryFilePath(gsRegApp))) return QString();

    SetPosSetDefaults();
    gsSetMainDB = shopConn.isEmpty() ? QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=VokShop.db") : shopConn;
    gsSetPosDB = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=VokPos.db");
    giSetPosNo = 1;
    // Card sales go to the simulated KICC host (card_lib_choice.h), never to a real network.
    giSetVan = 1;
    giSetSignPad = 0;
    gsSetDanId = QStringLiteral("SIM00001");
    gsSetPrnPort = QStringLiteral("LPT1");
    const QDate today = QDate::currentDate();
    const qint16 yymm = giYyMm(qint16(today.year()), qint16(today.month()));
    try {
        DbConn shop, pos;
        if (giOpenConnection(shop, 0) != 0) return QStringLiteral("the shop database cannot be opened");
        if (giOpenConnection(pos, 1) != 0) return QStringLiteral("the terminal database cannot be opened");
        // The shop database gets the same tables as a terminal's, by the same creation.
        for (const DbConn &target : {shop, pos}) {
            CreateDatabaseTables(target, yymm);
            FillSampleShopRows(target);
        }
    } catch (const DbError &e) {
        return e.text;
    }
    const QString table = InstallHanGeulTable();
    if (!table.isEmpty()) return table;
    // Settings last: a run that failed half-way is prepared again from the start.
    if (!SavePosSet() || !SavePosSetting(QStringLiteral("gsSetCardLib"), QStringLiteral("simulator")))
        return QStringLiteral("the settings cannot be written");
    return QString();
}
