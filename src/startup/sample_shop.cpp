#include "startup/sample_shop.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

#include "devices/hangul_compose.h"
#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/registry_store.h"
#include "foundation/service_codes.h"
#include "foundation/session.h"
#include "foundation/sql_dialect.h"
#include "foundation/values.h"
#include "platform/printer_port.h"
#include "records/shop_opening.h"
#include "sales/partner_receivable.h"
#include "schema/table_catalog.h"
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
    // The set: a ramen pack that deducts its price once per two member units on the sale.
    {30, "라면 세트 할인", "신라면+짜파게티", "2000000000305", 0, 200, 0},
    // Scale goods under their look-up codes ("28", the scale's 5-digit goods number, six zeros): the label's
    // amount is the price.
    // The meat is weighed (its price is per 100 g), the side dishes are measured out to the amount asked.
    {31, "국내산 삼겹살", "100g", "2800101000000", 1700, 2480, 1},
    {32, "모둠 반찬", "금액판매", "2800102000000", 0, 5000, 0},
};
// Goods numbers are ten digits in three groups (aaa bbb cccc), the first group from 1 to 999; the sample's run
// 001 001 0001, 001 001 0002, ... by goods key, so the goods look-up's "전체" lists them.
constexpr qint64 kGoodsNoBase = 10010000;
// The shop's business registration number, with its check digit.
const QString kBusinessNo = QStringLiteral("1012345672");
constexpr int kSetGoods = 30;
constexpr int kSetUnits = 2; // member units per set

// The trade partner of the customer who buys on credit, with its credit limit and what it owed when the
// month began.
constexpr int kCreditPartner = 2;
constexpr int kCreditPartnerNo = 100;
constexpr int kCreditLimit = 300000;
constexpr int kCreditOwed = 45000;

struct Customer {
    int key;
    const char *name, *company, *barcode, *hp;
    int degree; // 3 우수고객
    int points, bought;
    int partner; // 0: none
};

const Customer kCustomers[] = {
    {1, "김하늘", "", "2910000000017", "010-4821-7730", 3, 3200, 320000, 0},
    {2, "박서준", "보크식당", "2910000000024", "010-5173-9064", 0, 0, 0, kCreditPartner},
    {3, "이수민", "", "2910000000031", "010-6390-1457", 0, 0, 0, 0},
};

void exec(const DbConn &c, const SqlStatement &st)
{
    if (!c->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

void putReg(const DbConn &c, const char *key, int value, const QString &text)
{
    exec(c, SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                         {QString::fromLatin1(key), value, text}));
}

// What the login asks of every shop database: split databases and the schema version the tables are of.
void fillLoginSettings(const DbConn &c)
{
    putReg(c, "VokMultiTable", 1, QString());
    putReg(c, "VokMainVersion", 200, QString());
}

void fill(const DbConn &c)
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
        const bool set = g.key == kSetGoods;
        exec(c, SqlStatement(QStringLiteral("Insert Into GdsCode(GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdMeip, "
                                            "GcdDanga, GcdMech, GcdTax, GcdSel1, GcdCmsSu, GcdStdate, GcdEddate) "
                                            "Values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {g.key, kGoodsNoBase + g.key, QString::fromUtf8(g.name), QString::fromUtf8(g.kyg),
                              QString::fromLatin1(g.barcode), g.cost, g.cost, g.price, g.tax, set ? 9 : 0,
                              set ? kSetUnits : 0, set ? today : QString(), set ? farEnd : QString()}));
        exec(c, SqlStatement(QStringLiteral("Insert Into BarCode(BarBarCode, BarGubun, BarGdsKey) Values(?, ?, ?)"),
                             {QString::fromLatin1(g.barcode), 0, g.key}));
    }
    // The set's members.
    for (int member : {1, 3})
        exec(c, SqlStatement(QStringLiteral("Insert Into CmsCode(CmsNo, CmsNo2) Values(?, ?)"), {kSetGoods, member}));
    // Bundle promotion: any two of the soft drinks for 3000.
    exec(c, SqlStatement(QStringLiteral("Insert Into BsnCode(bsnNo, bsnSu, bsnMech, bsnSaleSel, bsnStDate, bsnEdDate, "
                                        "bsnYoil, bsnBigo) Values(?, ?, ?, ?, ?, ?, ?, ?)"),
                         {1, 2, 3000, 0, QString(), QString(), 0, QStringLiteral("음료 2개 3000원")}));
    for (int member : {8, 9})
        exec(c, SqlStatement(QStringLiteral("Insert Into BssCode(bssNo, bssNo2) Values(?, ?)"), {1, member}));
    // Scale barcodes beginning "28" in the 5+5 layout.
    putReg(c, "PosJulBarcode", 0, QStringLiteral("28"));
    putReg(c, "PosJulGumSize1", 0, QString());
}

// Customers: one collecting points, one buying on credit through the trade partner of his restaurant (its
// limit checked at settlement), one new.
void fillCustomers(const DbConn &c)
{
    const QDate today = QDate::currentDate();
    exec(c, SqlStatement(QStringLiteral("Insert Into TrsCode(TcdKey, TcdIO, TcdNo, TcdName, TcdPsn, TcdKemra, TcdSss5) "
                                        "Values(?, ?, ?, ?, ?, ?, ?)"),
                         {kCreditPartner, 1, kCreditPartnerNo, QStringLiteral("보크식당"), QStringLiteral("박서준"), kCreditLimit, 1}));
    putReg(c, "TrsMisuLimit", 1, QString());
    // What the partner owed when the month began, as the office program carries it over.
    WriteOpeningPartnerDebt(c, qint16(today.year()), qint16(today.month()), kCreditPartner, Currency(qint64(kCreditOwed)));
    const QString lastVisit = today.addDays(-7).toString(QStringLiteral("yyyyMMdd"));
    for (const Customer &k : kCustomers) {
        const bool known = k.bought != 0;
        exec(c, SqlStatement(QStringLiteral("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdDegree, CcdBarcode, CcdHp, CcdEMail, "
                                            "CcdTrsKey, CcdTcnt, CcdCnt, CcdTkemra, CcdKemra, CcdTjumsu, CcdJumsu, CcdLpdate, "
                                            "CcdIndate, CcdSss5) Values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {k.key, k.key, QString::fromUtf8(k.name), k.degree, QString::fromLatin1(k.barcode),
                              QString::fromLatin1(k.hp), QString::fromUtf8(k.company), k.partner, known ? 12 : 0, known ? 12 : 0,
                              0, 0, 0, 0, known ? lastVisit : QString(), today.toString(QStringLiteral("yyyyMMdd")), 0}));
        if (k.points != 0 || k.bought != 0) WriteOpeningCustomerTotals(c, k.key, Currency(qint64(k.points)), Currency(qint64(k.bought)));
    }
}


// Hot keys of the ordinary keyboard: a letter typed in the sale's code cell rings up its goods; "r" stands
// for a pack of ramen, chosen on the pad of the pack window.
void fillHotKeys(const DbConn &c)
{
    const struct { char letter; int keyNo; int goods; bool pack; } keys[] = {
        {'a', 1, 1, false}, {'b', 2, 4, false}, {'c', 3, 8, false}, {'r', 4, 1, true}};
    for (const auto &k : keys)
        exec(c, SqlStatement(QStringLiteral("Insert Into KeyCode(KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss1, GcdSss2) "
                                            "Values(?, ?, ?, ?, ?, ?)"),
                             {3, k.keyNo, int(k.letter), k.goods, 0, k.pack ? 1 : 0}));
    // The head goods takes the pad's first button; the others follow it.
    const struct { int pack; int goods; } members[] = {{2, 2}, {3, 3}};
    for (const auto &m : members)
        exec(c, SqlStatement(QStringLiteral("Insert Into KeyCode2(Key2Sel, Key2No, Key2Pack, Key2GcdKey) Values(?, ?, ?, ?)"),
                             {3, 4, m.pack, m.goods}));
}

// The merchants a multi-merchant sale is split over besides the shop (slot 0), with the goods each sells.
struct Merchant {
    const char *name, *saup, *psn, *tel, *addr, *jong;
    int goods[5]; // 0: none
};
const Merchant kMerchants[] = {
    {"과자나라", "2148601728", "박지훈", "02-555-0101", "서울시 중구 세종대로 11", "과자", {4, 5, 6, 7}},
    {"음료마을", "1058136947", "이서연", "02-555-0202", "서울시 중구 세종대로 12", "음료", {8, 9, 10, 11, 12}},
    {"생활마트", "1208123456", "최도윤", "02-555-0303", "서울시 중구 세종대로 13", "생활용품", {27, 28, 29}},
};
constexpr int kMerchantSlots = int(std::size(kMerchants)) + 1;

// The terminal ID of a merchant slot (0 the shop) at one counter: eight characters, as the networks carry it.
QString merchantTerminalId(qint16 terminal, int slot) { return QStringLiteral("SIMM%1%2").arg(terminal, 2, 10, QChar(u'0')).arg(slot, 2, 10, QChar(u'0')); }
QString terminalIdKey(qint16 terminal, int slot)
{
    return QStringLiteral("PosMultiCardDanNo%1%2").arg(terminal, 2, 10, QChar(u'0')).arg(slot, 2, 10, QChar(u'0'));
}

void fillCounterTerminalIds(const DbConn &c, qint16 terminal)
{
    for (int k = 0; k < kMerchantSlots; ++k)
        exec(c, SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                             {terminalIdKey(terminal, k), 0, merchantTerminalId(terminal, k)}));
}

void fillMerchants(const DbConn &c, qint16 terminal)
{
    putReg(c, "PosMultiCardDanSelt", 1, QString());
    for (int i = 0; i < int(std::size(kMerchants)); ++i) {
        const Merchant &m = kMerchants[i];
        const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'));
        const QList<std::pair<const char *, QString>> details = {
            {"Name", QString::fromUtf8(m.name)}, {"Saup", QString::fromLatin1(m.saup)}, {"PosN", QString::fromUtf8(m.psn)},
            {"Tele", QString::fromLatin1(m.tel)}, {"Juso", QString::fromUtf8(m.addr)}, {"Upte", QStringLiteral("도소매")},
            {"Jong", QString::fromUtf8(m.jong)}, {"Bigo", QString::fromUtf8(m.name)}};
        for (const auto &[what, text] : details)
            exec(c, SqlStatement(QStringLiteral("Insert Into VokRegistry(RegKey, RegInt, RegChar) Values(?, ?, ?)"),
                                 {QStringLiteral("PosMultiCardComp") + QLatin1String(what) + nn, 0, text}));
        for (int goods : m.goods)
            if (goods != 0) exec(c, SqlStatement(QStringLiteral("Update GdsCode Set GcdSss1=? Where GcdKey=?"), {i + 1, goods}));
    }
    fillCounterTerminalIds(c, terminal);
}

bool hasRegistryKey(const DbConn &c, const QString &key, int *value = nullptr)
{
    if (!giTableExists(c, QStringLiteral("VokRegistry"))) return false;
    RsPtr rs;
    const bool found = glOpenRs(c, rs, SqlStatement(QStringLiteral("Select RegInt From VokRegistry Where RegKey=?"), {key})) > 0;
    if (found && value) *value = int(gcVal(rs->field(0)).wholeTrunc());
    CloseRs(rs);
    return found;
}

// A database that holds a shop already: its login settings are there.
bool holdsShop(const DbConn &c) { return hasRegistryKey(c, QStringLiteral("VokMultiTable")); }

// A counter added to a multi-merchant shop that was set up before: its own terminal IDs, when missing.
void addCounterToShop(const DbConn &shop, qint16 terminal)
{
    int multi = 0;
    if (!hasRegistryKey(shop, QStringLiteral("PosMultiCardDanSelt"), &multi) || multi != 1) return;
    if (!hasRegistryKey(shop, terminalIdKey(terminal, 0))) fillCounterTerminalIds(shop, terminal);
}

// The shop's own row: its name, owner, business number and address head every receipt, and without it a
// receipt prints no kind title either.
void fillShopHeader(const DbConn &c)
{
    exec(c, SqlStatement(QStringLiteral("Insert Into ComCode(ComNo, ComName, ComPsn, ComSaupNo, ComUptae, ComJongmok, "
                                        "ComPost, ComAddr, ComTel, ComPrtName) Values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {1, QStringLiteral("보크마트 샘플점"), QStringLiteral("김민지"), kBusinessNo,
                          QStringLiteral("소매"), QStringLiteral("식료품,생활용품"), QStringLiteral("04524"),
                          QStringLiteral("서울특별시 중구 세종대로 110"), QStringLiteral("02-000-0000"),
                          QStringLiteral("보크마트 샘플점")}));
}

// The name rows the held and delivery lists read a chit's first goods name from: name and size, as the
// new-goods window writes them.
void fillGoodsNames(const DbConn &c)
{
    for (const Goods &g : kGoods) {
        const QString name = (QString::fromUtf8(g.name) + u' ' + QString::fromUtf8(g.kyg)).trimmed();
        exec(c, SqlStatement(QStringLiteral("Insert Into GdsName(GnaGdsName, GnaMeipKey, GnaBmn1Key, GnaBmn2Key, GnaBmn3Key, "
                                            "GnaGdsKey) Values(?, 0, 0, 0, 0, ?)"),
                             {name, g.key}));
    }
}

// An ESC/POS receipt printer (TMU-T88II) on LPT1. With no printer at hand every print goes into a file of
// the program folder instead, where it can be read.
void chooseSamplePrinter()
{
    giSetPrint = 2;
    gsSetPrnPort = QStringLiteral("LPT1");
}

bool saveSamplePrinterMap()
{
    return SavePosSetting(QStringLiteral("gsSetPortMap"), QStringLiteral("LPT1=") + ProgramFolder::file(QStringLiteral("LPT1.prn")));
}

} // namespace

void FillSampleShopRows(const DbConn &c)
{
    fillLoginSettings(c);
    fill(c);
    fillCustomers(c);
    fillShopHeader(c);
    fillGoodsNames(c);
    fillHotKeys(c);
}

namespace {

// Every file and folder under the program folder, by path.
QStringList folderEntries()
{
    QStringList out;
    QDirIterator it(ProgramFolder::path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

// Removes what was added to the program folder since the list was taken, deepest first.
void removeEntriesSince(const QStringList &before)
{
    QStringList added;
    for (const QString &e : folderEntries())
        if (!before.contains(e)) added << e;
    std::sort(added.begin(), added.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &e : std::as_const(added)) {
        const QFileInfo fi(e);
        if (fi.isDir() && !fi.isSymLink()) QDir().rmdir(e);
        else QFile::remove(e);
    }
}

// What failed and why in Korean; the driver's code stays in the log.
QString gsPreparationFailure(const QString &what, const DbFailure &f)
{
    LogFailure(what, f);
    return gsFailureContent(what, QString(), f);
}

// Opens the shop (0) or the terminal (1) database of the settings; on failure why, in Korean.
DbConn openDatabase(qint16 which, QString *why)
{
    int number = 0;
    QString text;
    DbConn c = DbConnection::open(which == 0 ? gsResolveConnStr(gsSetMainDB) : gsSetPosDB, &number, &text);
    if (!c)
        *why = gsPreparationFailure(which == 0 ? QStringLiteral("매장 데이터베이스에 연결하지 못했습니다.")
                                               : QStringLiteral("단말기(POS) 데이터베이스를 열지 못했습니다."),
                                    DbFailure{QStringLiteral("gsPrepareShop"), number, text, QString()});
    return c;
}

// A counter of the shop runs under the number: its version row is in the shop's settings copies (the sales
// screen writes it online, a preparation when it adds the counter).
bool terminalTaken(const DbConn &shop, qint16 terminal)
{
    if (!giTableExists(shop, QStringLiteral("VokKorea"))) return false;
    RsPtr rs;
    const bool taken = glOpenRs(shop, rs, SqlStatement(QStringLiteral("Select regKey From VokKorea Where regKey=?"),
                                                       {gsPosVersionKey(terminal)})) > 0;
    CloseRs(rs);
    return taken;
}

QString prepareShop(const ShopPreparation &p)
{
    SetPosSetDefaults();
    gsSetMainDB = p.shopConn.isEmpty() ? QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=VokShop.db") : p.shopConn;
    gsSetPosDB = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=VokPos.db");
    giSetPosNo = p.terminal;
    if (p.sampleRows) {
        // Card sales go to the simulated KICC host (card_lib_choice.h), never to a real network; the
        // multi-merchant forms want its sign pad.
        giSetVan = 1;
        giSetSignPad = p.multiMerchant ? 1 : 0;
        gsSetDanId = QStringLiteral("SIM%1").arg(p.terminal, 5, 10, QChar(u'0'));
        // The shop's own, as the receipts' head has it: a KFTC merchant download and its check at payment
        // take it from here.
        gsSaupNo = kBusinessNo;
    }
    // No serial scanner, whatever the preparation: a scanner that types like a keyboard needs none, and a port
    // no map names (COM1 taken as /dev/ttyS0) the PC may lack, or another counter on it holds, would be refused
    // at every login. The shop sets its scanner in the counter's settings.
    gsSetScan.clear();
    chooseSamplePrinter();
    const QDate today = QDate::currentDate();
    const qint16 yymm = giYyMm(qint16(today.year()), qint16(today.month()));
    try {
        QString why;
        const DbConn shop = openDatabase(0, &why);
        if (!shop) return why;
        const bool shopSetUp = holdsShop(shop);
        if (shopSetUp && terminalTaken(shop, p.terminal))
            return QStringLiteral("계산대 번호 %1번은 이 매장의 다른 계산대가 이미 쓰고 있습니다. 두 계산대가 한 번호를 쓰면 "
                                  "전표가 섞이므로, --terminal 로 다른 번호를 주십시오.")
                .arg(p.terminal);
        const DbConn pos = openDatabase(1, &why);
        if (!pos) return why;
        // The shop database gets the same tables as a terminal's, by the same creation.
        QList<DbConn> targets{shop};
        if (pos != shop) targets << pos;
        for (const DbConn &target : targets) {
            gAdoMain = shop;
            gAdoPos = target;
            CreateBaseTables();
            CreateMonTables(yymm);
            if (target == shop) {
                // The settings copies of every counter, a table the shop keeps.
                if (!giTableExists(shop, QStringLiteral("VokKorea")))
                    EnsureTable(shop, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokKorea"));
                if (shopSetUp) {
                    addCounterToShop(shop, p.terminal);
                    continue;
                }
            }
            if (!p.sampleRows) {
                fillLoginSettings(target);
                continue;
            }
            FillSampleShopRows(target);
            if (p.multiMerchant) fillMerchants(target, p.terminal);
        }
        // The shop learns that a counter runs under this number.
        exec(shop, SqlStatement(QStringLiteral("Insert Into VokKorea(regKey, regInt, regChar, regText, regSss1, regSss2, regSss3, "
                                               "regSss4, regSss5) Values(?, 0, ?, '', 0, 0, 0, 0, 0)"),
                                {gsPosVersionKey(p.terminal), gsPosSetVersion}));
    } catch (const DbError &e) {
        return gsPreparationFailure(QStringLiteral("데이터베이스에 테이블과 자료를 만들지 못했습니다."),
                                    DbFailure::fromError(e, QStringLiteral("gsPrepareShop")));
    }
    const QString table = InstallHanGeulTable();
    if (!table.isEmpty()) return table;
    // Settings last: a run that failed half-way is prepared again from the start. The service login and the
    // maintenance code are written with their defaults, so the shop finds them here to change them.
    QList<SettingPair> more = {{QStringLiteral("gsSetServiceID"), gsServiceLoginID()},
                               {QStringLiteral("gsSetServiceCode"), gsMaintenanceCode()}};
    if (p.sampleRows) more.prepend({QStringLiteral("gsSetCardLib"), QStringLiteral("simulator")});
    if (!SavePosSet() || !SaveSettings(gsRegApp, gsRegSection, more) || !saveSamplePrinterMap())
        return QStringLiteral("설정 파일을 쓸 수 없습니다: ") + RegistryFilePath(gsRegApp);
    return QString();
}

} // namespace

QString gsPrepareShop(const ShopPreparation &p)
{
    if (QFile::exists(RegistryFilePath(gsRegApp))) return QString();
    if (const QString unwritable = ProgramFolder::writeProblem(); !unwritable.isEmpty()) return unwritable;
    if (p.terminal < 1 || p.terminal > 99) return QStringLiteral("계산대 번호는 1에서 99 사이여야 합니다.");
    const QStringList before = folderEntries();
    const QString why = prepareShop(p);
    if (!why.isEmpty()) {
        // Nothing of a failed run stays: no half-made databases, no settings.
        gAdoMain.reset();
        gAdoPos.reset();
        removeEntriesSince(before);
    }
    return why;
}

QString gsWallShop(const QString &shopConn)
{
    int number = 0;
    QString text;
    const DbConn shop = DbConnection::openPrivate(gsResolveConnStr(shopConn), 30, &number, &text);
    if (!shop)
        return gsPreparationFailure(QStringLiteral("매장 데이터베이스에 연결하지 못했습니다."),
                                    DbFailure{QStringLiteral("gsWallShop"), number, text, QString()});
    if (shop->backend() != DbBackend::PostgreSQL) return QStringLiteral("장부 보호는 PostgreSQL 매장 DB에만 만듭니다.");
    const QDate today = QDate::currentDate();
    try {
        // Only a superuser may, for a database an ordinary login (the shop's) owns.
        if (SqlDialect::booksWallStatements(shop).isEmpty())
            return QStringLiteral("장부 보호를 만들지 못했습니다. 서버의 슈퍼유저로 연결하고, 데이터베이스의 소유자는 매장의 "
                                  "로그인 사용자(슈퍼유저가 아닌)여야 합니다 (createdb -O pos).");
        CreateDatabaseTables(shop, giYyMm(qint16(today.year()), qint16(today.month())));
        if (!giTableExists(shop, QStringLiteral("VokKorea")))
            EnsureTable(shop, *findTableDef(QStringLiteral("VokRegistry")), QStringLiteral("VokKorea"));
    } catch (const DbError &e) {
        return gsPreparationFailure(QStringLiteral("데이터베이스에 테이블과 장부 보호를 만들지 못했습니다."),
                                    DbFailure::fromError(e, QStringLiteral("gsWallShop")));
    }
    return QString();
}

QString gsPreparedScannerNote()
{
    const QString line = GetPosSetting(QStringLiteral("gsSetScan")).trimmed();
    const int port = GetPosSetting(QStringLiteral("giSetScanPort")).toInt();
    if (line.isEmpty() || port == 0)
        return QStringLiteral("시리얼 스캐너는 설정하지 않았습니다. 키보드처럼 입력하는 스캐너는 그대로 쓰고, 시리얼 스캐너는 "
                              "계산대 설정(gsSetScan, giSetScanPort, gsSetPortMap)에 넣으십시오.");
    const QString com = QStringLiteral("COM%1").arg(port);
    PortMap map;
    map.paths = PortMap::parsePaths(GetPosSetting(QStringLiteral("gsSetPortMap")));
    const PortTarget to = resolvePrinterPort(com, map);
    return QStringLiteral("시리얼 스캐너: %1 (%2, %3)").arg(com, to.path, line);
}

QString gsPrepareSampleShop(const QString &shopConn)
{
    ShopPreparation p;
    p.shopConn = shopConn;
    return gsPrepareShop(p);
}
