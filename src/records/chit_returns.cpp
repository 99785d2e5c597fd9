/*
 * Keeps the record of which stored chits were returned: PanReturn for a chit returned as a whole,
 * PanRetGods for returns goods by goods. ReadChitReturns gathers a chit, its goods and its returns
 * in one query, and the refusal texts and the recording functions decide from that result.
 * HeldChitReturns lets them reuse a read of a locked chit until a write here drops it. For
 * counters that sold offline, SendChitReturns carries their returns to the shop under the shop's
 * numbers, and CopyShopReturns brings the shop's returns back under the terminal's.
 */
#include "records/chit_returns.h"
#include "records/rows/chit_returns_rows.h"

#include <QMap>
#include <algorithm>

#include "foundation/recordset.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "records/rows/books_door.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "schema/table_creation.h"
#include "schema/table_def.h"

namespace {

const QString kTable = QStringLiteral("PanReturn");
const QString kGoods = QStringLiteral("PanRetGods");
// What way a return recorded goods by goods was made.
constexpr qint16 kWholeKind = 1; // the chit paid back as a whole: 6000, Del (거래취소 or 수정기록)
// A goods return that takes the last goods also gets a PanReturn row but keeps this kind, which is
// how putInShop tells it from a chit paid back in one go.
constexpr qint16 kGoodsKind = 2; // goods of the chit recalled in return mode

TableDef layout()
{
    TableDef def;
    def.name = kTable;
    def.columns = {
        ColumnDef{QStringLiteral("PrtOrgDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("PrtOrgChtNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrtDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("PrtChtNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrtPosNo"), ColType::Int, 0, 0, false, {}},
    };
    // One return per chit: a second one from another terminal fails on the key.
    def.primaryKey = {QStringLiteral("PrtOrgDate"), QStringLiteral("PrtOrgChtNo")};
    return def;
}

TableDef goodsLayout()
{
    TableDef def;
    def.name = kGoods;
    def.columns = {
        ColumnDef{QStringLiteral("PrgOrgDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("PrgOrgChtNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgSeq"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgLine"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgDate"), ColType::Char, 8, 0, false, {}},
        ColumnDef{QStringLiteral("PrgChtNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgPosNo"), ColType::Int, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgKind"), ColType::SmallInt, 0, 0, false, {}},
        // 1 on a terminal for a row copied from the shop's record (never sent back to it).
        ColumnDef{QStringLiteral("PrgShop"), ColType::SmallInt, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgGdsKey"), ColType::Decimal, 10, 0, false, {}},
        ColumnDef{QStringLiteral("PrgSu"), ColType::Money, 0, 0, false, {}},
        ColumnDef{QStringLiteral("PrgGum"), ColType::Money, 0, 0, false, {}},
    };
    // The return's number within its chit is taken by the first of two counters returning the chit at once;
    // the other's store fails on the key.
    def.primaryKey = {QStringLiteral("PrgOrgDate"), QStringLiteral("PrgOrgChtNo"), QStringLiteral("PrgSeq"), QStringLiteral("PrgLine")};
    // The key begins with the chit returned, so searches by the refund's date and number need this
    // index.
    def.indexes = {{QStringLiteral("PrgDate"), QStringLiteral("PrgChtNo")}};
    return def;
}

// Going through Currency lets a number kept as text, such as SlgKey, be read the same way as an
// integer column. Fractions are cut off.
qint32 intOf(const QVariant &v) { return qint32(gcVal(v).wholeTrunc()); }

// Reads the connection's last error, so it has to be called before anything else runs on that
// connection.
void fail(const DbConn &c) { throw DbError(c->lastErrorNumber(), c->lastErrorText()); }

QString dateText(const QString &date8)
{
    // 20240315 becomes 2024.03.15; text of another length is shown as it is.
    return date8.size() == 8 ? date8.left(4) + u'.' + date8.mid(4, 2) + u'.' + date8.mid(6, 2) : date8;
}

// Two separate connections can still reach one database, so their identities are compared when the
// handles differ.
bool oneDatabase() { return gAdoMain.get() == gAdoPos.get() || gAdoMain->identity() == gAdoPos->identity(); }

// Goods not in the list come back as an entry with zero quantity and money, so callers can
// subtract and compare without asking whether the goods are there.
ReturnedGoods find(const QList<ReturnedGoods> &list, Currency key)
{
    for (const ReturnedGoods &e : list)
        if (e.gdsKey == key) return e;
    return ReturnedGoods{key, Currency(), Currency(), QString()};
}

// The total of a stored chit (0 when it is not there).
Currency chitTotal(const DbConn &c, const QString &date8, qint32 chtNo)
{
    const QString suffix = gsChitMonthSuffix(date8);
    if (suffix.isEmpty() || giKnownTableExists(c, QStringLiteral("PanChit") + suffix) == 0) return Currency();
    RsPtr rs;
    Currency total;
    if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctHab From PanChit%1 Where PctDate=? And PctChtNo=?").arg(suffix), {date8, chtNo})) > 0)
        total = gcVal(rs->field(0));
    CloseRs(rs);
    return total;
}

} // namespace

QString gsGoodsNameOf(Currency key)
{
    // A missing or blank name falls back to the key, so a message still tells the cashier which
    // goods are meant.
    RsPtr rs;
    QString name;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select GcdName From GdsCode Where GcdKey=?"), {QVariant::fromValue(key)})) > 0)
        name = gsVal(rs->field(0)).trimmed();
    CloseRs(rs);
    return name.isEmpty() ? key.toString() : name;
}

namespace {

// What a change of the books read of the chit it holds locked (HeldChitReturns).
struct HeldRead {
    const DbConnection *conn = nullptr;
    ReturnedChit chit;
    ChitReturns read;
};
// There is one slot for the whole program. It answers for one chit on one connection, and a write
// through insertReturn or insertGroup empties it.
std::optional<HeldRead> g_held;

// ---- writing

// later: inside a transaction on a server the row travels with the next statement, which fails with its error.
void insertReturn(const DbConn &c, const QString &orgDate8, qint32 orgChtNo, const QString &date8, qint32 chtNo, qint16 posNo,
                  bool later = false)
{
    // Emptied before the insert, because the held read does not know the new row and would answer
    // later questions with the old state.
    g_held.reset();
    const SqlStatement st(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) Values (?,?,?,?,?)"),
                          {orgDate8, orgChtNo, date8, chtNo, posNo});
    if (!(later ? c->executeLater(st, 1) : c->execute(st))) fail(c);
}

// One return goods by goods, under the chit's next return number: line 0 the money paid back, then the goods.
struct Group {
    QString date8;
    qint32 chtNo = 0;
    qint16 posNo = 0;
    qint16 kind = kGoodsKind;
    Currency money;
    QList<ReturnedGoods> lines;
};

// lastSeq: the chit's last return number as read in the caller's transaction with the chit locked (nullopt:
// read now). The rows go in one statement.
void insertGroup(const DbConn &c, const QString &orgDate8, qint32 orgChtNo, const Group &g, qint16 shopCopy,
                 std::optional<qint32> lastSeq = std::nullopt)
{
    g_held.reset();
    if (!lastSeq) {
        RsPtr rs;
        lastSeq = 0;
        if (glOpenRs(c, rs, SqlStatement(QStringLiteral("Select Max(PrgSeq) From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=?"), {orgDate8, orgChtNo})) > 0)
            lastSeq = intOf(rs->field(0));
        CloseRs(rs);
    }
    // Numbers run per chit: with returns 1 and 2 stored this one is 3, and a chit without returns
    // starts at 1. A lastSeq read outside the caller's lock could repeat a number and fail on the
    // key.
    const qint32 seq = *lastSeq + 1;
    QList<SqlStatement> rows;
    const auto line = [&](qint32 no, const ReturnedGoods &l) {
        rows << SqlStatement(QStringLiteral("Insert Into PanRetGods (PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine, PrgDate, PrgChtNo, "
                                            "PrgPosNo, PrgKind, PrgShop, PrgGdsKey, PrgSu, PrgGum) Values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                             {orgDate8, orgChtNo, seq, no, g.date8, g.chtNo, g.posNo, g.kind, shopCopy, QVariant::fromValue(l.gdsKey),
                              QVariant::fromValue(l.su), QVariant::fromValue(l.gum)});
    };
    line(0, ReturnedGoods{Currency(), Currency(), g.money, QString()});
    qint32 no = 0;
    for (const ReturnedGoods &l : g.lines) line(++no, l);
    qsizetype failedAt = 0;
    if (!c->executeRows(rows, &failedAt)) fail(c);
}

// The returns recorded goods by goods on a connection: by chit returned (only rows recorded there when
// ownOnly), or by refund.
QList<std::pair<ReturnedChit, Group>> readGroups(const DbConn &c, const QString &where, const QVariantList &values, bool ownOnly)
{
    QList<std::pair<ReturnedChit, Group>> out;
    RsPtr rs;
    // The where text goes into the statement as SQL, and values must match its question marks in
    // order. The sort keeps the rows of one return together, which the grouping below depends on.
    const qint32 n = glOpenRs(c, rs,
                              SqlStatement(QStringLiteral("Select PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine, PrgDate, PrgChtNo, PrgPosNo, PrgKind, "
                                                          "PrgGdsKey, PrgSu, PrgGum From PanRetGods Where %1%2 Order By PrgOrgDate, PrgOrgChtNo, PrgSeq, PrgLine")
                                               .arg(where, ownOnly ? QStringLiteral(" And PrgShop=0") : QString()),
                                           values));
    QString lastOrg;
    qint32 lastSeq = -1;
    for (qint32 i = 0; i < n && !rs->eof(); ++i, rs->moveNext()) {
        const ReturnedChit org{gsVal(rs->field(0)).trimmed(), intOf(rs->field(1))};
        const qint32 seq = intOf(rs->field(2));
        const QString orgKey = org.date8 + u'/' + QString::number(org.chtNo);
        if (out.isEmpty() || orgKey != lastOrg || seq != lastSeq) {
            Group g;
            g.date8 = gsVal(rs->field(4)).trimmed();
            g.chtNo = intOf(rs->field(5));
            g.posNo = qint16(intOf(rs->field(6)));
            g.kind = qint16(intOf(rs->field(7)));
            out << std::pair{org, g};
            lastOrg = orgKey;
            lastSeq = seq;
        }
        // Taken after the append, since growing the list can move its elements.
        Group &g = out.last().second;
        if (intOf(rs->field(3)) == 0) g.money = gcVal(rs->field(10));
        else g.lines << ReturnedGoods{gcVal(rs->field(8)), gcVal(rs->field(9)), gcVal(rs->field(10)), QString()};
    }
    CloseRs(rs);
    return out;
}

// Whether the connection records a return of the chit as a whole; with refund, that one goods by goods.
bool holdsReturn(const DbConn &c, const QString &orgDate8, qint32 orgNo, const std::optional<ReturnedChit> &refund, qint16 posNo)
{
    RsPtr rs;
    const qint32 n = refund ? glOpenRs(c, rs,
                                       SqlStatement(QStringLiteral("Select 1 From PanRetGods Where PrgOrgDate=? And PrgOrgChtNo=? And PrgLine=0 "
                                                                   "And PrgDate=? And PrgChtNo=? And PrgPosNo=?"),
                                                    {orgDate8, orgNo, refund->date8, refund->chtNo, posNo}))
                            : glOpenRs(c, rs, SqlStatement(QStringLiteral("Select 1 From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"), {orgDate8, orgNo}));
    CloseRs(rs);
    return n > 0;
}

// Compares the refund and its counter and not the return number, because the shop and the terminal
// number a chit's returns separately.
bool holdsGroup(const ChitReturns &r, const QString &date8, qint32 chtNo, qint16 posNo)
{
    for (const ChitReturns::Refund &f : r.refunds)
        if (f.date8 == date8 && f.chtNo == chtNo && f.posNo == posNo) return true;
    return false;
}

// More paid back than sold, goods by goods or in money.
bool overPaid(const ChitReturns &r)
{
    // Equal amounts are not too much: 3 sold and 3 returned passes, a fourth does not. Goods the
    // chit never sold count as 0 sold, so returning any of them is too much.
    if (r.returnedMoney > r.soldMoney) return true;
    for (const ReturnedGoods &g : r.returned) {
        const ReturnedGoods s = find(r.sold, g.gdsKey);
        if (g.su > s.su || g.gum > s.gum) return true;
    }
    return false;
}

QString partlyReturnedText(const QString &date8, qint32 chtNo, const ChitReturns &r)
{
    return QStringLiteral("이 전표(%1, %2)는 이미 일부 반품되었습니다 (반품 %3).\r\n"
                          "전표 전체를 반품하거나 수정할 수 없습니다. 남은 상품은 반품(F12)을 켜고 8888에서 전표번호로 불러 반품하십시오.")
        .arg(dateText(date8))
        .arg(chtNo)
        .arg(gsWonText(r.returnedMoney));
}

// With goods set, earlier returns in part are accepted as long as something is left; without it
// they refuse. The result goes to read before the decision, so the caller has it even when
// refused. If the read itself fails, read stays untouched.
QString refusalOf(const QString &date8, qint32 chtNo, bool goods, ChitReturns *read = nullptr)
{
    try {
        const ChitReturns r = ReadChitReturns(gAdoMain, date8, chtNo);
        if (read) *read = r;
        // Asked before the check for returns in part, so that a chit with nothing left gets the
        // text for a full return.
        if (r.nothingLeft()) return gsChitReturnedText(date8, chtNo);
        if (!goods && r.any()) return partlyReturnedText(date8, chtNo, r);
        return QString();
    } catch (const DbError &e) {
        // When the record cannot be read the answer is a refusal, because letting the return
        // through could pay the chit back twice.
        WriteTextLog(0, QStringLiteral("반품기록 조회실패 %1 %2").arg(e.number).arg(e.text.simplified()));
        return QStringLiteral("이 전표가 이미 반품되었는지 확인하지 못했습니다.\r\n잠시 후 다시 불러 주십시오.");
    }
}

// ---- sending

// The number the shop stored a chit of terminal posNo under, from the shop's log of sent chits; 0 when
// the chit has not been sent.
qint32 sentChitNo(qint16 posNo, const QString &date8, qint32 ownNo)
{
    // SlgKey holds the terminal's own number as text and SlgNewNo the shop's. If terminal 3 sent
    // its chit 15 and the shop stored it as 18, this turns 15 into 18 and ownChitNo turns 18 into
    // 15.
    RsPtr rs;
    qint32 no = 0;
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select SlgNewNo From SendLog Where SlgKind='C' And SlgPosNo=? And SlgDate=? And SlgKey=?"),
                              {posNo, date8, QString::number(ownNo)}))
        > 0)
        no = intOf(rs->field(0));
    CloseRs(rs);
    return no;
}

// The terminal's own number of a chit it sent, from the shop's log; 0 when it did not send it.
qint32 ownChitNo(qint16 posNo, const QString &date8, qint32 shopNo)
{
    RsPtr rs;
    qint32 no = 0;
    if (glOpenRs(gAdoMain, rs,
                 SqlStatement(QStringLiteral("Select SlgKey From SendLog Where SlgKind='C' And SlgPosNo=? And SlgDate=? And SlgNewNo=?"),
                              {posNo, date8, shopNo}))
        > 0)
        no = intOf(rs->field(0));
    CloseRs(rs);
    return no;
}

// A return the terminal recorded offline, under the shop's numbers: as a whole (PanReturn), goods by goods,
// or both.
struct SentReturn {
    // SendChitReturns first fills both chit numbers with the terminal's own and replaces them with
    // the shop's before putInShop sees them. whole and goods are both set when one refund has rows
    // in both tables.
    QString orgDate8;
    qint32 orgNo = 0;
    QString date8;
    qint32 chtNo = 0;
    qint16 posNo = 0;
    bool whole = false;
    std::optional<Group> goods;
};

QString paidTwiceLine(const QString &orgDate8, qint32 orgNo, const ChitReturns &r, const SentReturn &sent)
{
    QStringList by;
    QList<std::pair<QString, qint32>> named;
    // A refund recorded both as a whole and goods by goods would come up twice, so date and number
    // are remembered and it is listed once. Refund chits carry negative totals, hence the sign
    // change on the amount.
    const auto add = [&](const QString &date8, qint32 chtNo, qint16 posNo) {
        if (named.contains(std::pair{date8, chtNo})) return;
        named << std::pair{date8, chtNo};
        const bool offline = date8 == sent.date8 && chtNo == sent.chtNo;
        by << QStringLiteral("  계산대 %1%2 반품전표 %3-%4 (%5)")
                  .arg(posNo)
                  .arg(offline ? QStringLiteral(" 오프라인") : QString())
                  .arg(dateText(date8))
                  .arg(chtNo)
                  .arg(gsWonText(-chitTotal(gAdoMain, date8, chtNo)));
    };
    if (r.whole) add(r.whole->date8, r.whole->chtNo, r.whole->posNo);
    for (const ChitReturns::Refund &f : r.refunds) add(f.date8, f.chtNo, f.posNo);
    add(sent.date8, sent.chtNo, sent.posNo);
    return QStringLiteral("판매전표 %1-%2 (%3)\r\n%4").arg(dateText(orgDate8)).arg(orgNo).arg(gsWonText(r.soldMoney), by.join(QStringLiteral("\r\n")));
}

void putInShop(const SentReturn &s)
{
    // The state before the inserts is kept, since the warning below depends on what the shop held
    // already and on what this return added.
    const ChitReturns before = ReadChitReturns(gAdoMain, s.orgDate8, s.orgNo);
    const bool wholeHeld = before.whole && before.whole->date8 == s.date8 && before.whole->chtNo == s.chtNo;
    const bool goodsHeld = holdsGroup(before, s.date8, s.chtNo, s.posNo);
    // Sent before (the same return reached the shop by its other chit): nothing to add.
    if ((!s.whole || wholeHeld) && (!s.goods || goodsHeld)) return;
    // The table takes one whole return per chit, so when another counter's stands there this one
    // is not inserted, and the cashier is told below.
    if (s.whole && !before.whole) insertReturn(gAdoMain, s.orgDate8, s.orgNo, s.date8, s.chtNo, s.posNo);
    if (s.goods && !goodsHeld) insertGroup(gAdoMain, s.orgDate8, s.orgNo, *s.goods, 0);
    // Returned elsewhere while this counter was offline: both returns stand in the shop and the cashier is told.
    // (The return in part that took the last goods of a chit returns it as a whole too, and follows other
    // returns in part by right.)
    const bool asWhole = s.whole && (!s.goods || s.goods->kind == kWholeKind);
    // True when the shop holds a different whole return, or when this return is of the whole chit
    // and other returns precede it. It counts whatever the amounts are.
    const bool heldElsewhere = (before.whole && !wholeHeld) || (asWhole && before.any() && !goodsHeld);
    const ChitReturns after = ReadChitReturns(gAdoMain, s.orgDate8, s.orgNo);
    // The second case is returns in part that together exceed the sale: 10,000 sold, 6,000
    // returned at the shop and 5,000 arriving makes 11,000. A chit already overpaid before this
    // return is not reported again by this case.
    if (heldElsewhere || (before.any() && !overPaid(before) && overPaid(after))) {
        const QString line = paidTwiceLine(s.orgDate8, s.orgNo, before, s);
        WriteTextLog(0, QStringLiteral("반품기록 전송: 두 번 반품 ") + line.simplified());
        gsReturnsPaidTwice << line;
    }
}

} // namespace

bool ChitReturns::nothingLeft() const
{
    // A whole return settles the question. Without one it takes at least one return goods by
    // goods, and then either the money paid back has reached the sale or no goods are left.
    if (whole) return true;
    if (refunds.isEmpty()) return false;
    if (soldMoney > Currency() && returnedMoney >= soldMoney) return true;
    bool anySold = false;
    for (const ReturnedGoods &s : sold) {
        // Goods whose net quantity is zero or negative leave nothing to return and are passed
        // over. If nothing was sold in a positive quantity, the goods cannot prove the chit used
        // up and the answer is false.
        if (s.su <= Currency()) continue;
        anySold = true;
        if (left(s.gdsKey).su > Currency()) return false;
    }
    return anySold;
}

QString gsChitMonthSuffix(const QString &date8)
{
    // Text that is no number converts to 0 and fails the range check, so letters are refused along
    // with a wrong length or month. The day is not checked, as the table name does not need it.
    const int year = date8.left(4).toInt(), month = date8.mid(4, 2).toInt();
    if (date8.size() != 8 || year < 1 || month < 1 || month > 12) return QString();
    return gsMonthSuffixOf(year, month);
}

// Keeps one entry per goods key, which find relies on because it stops at the first match. The
// first name that is not empty stays.
void AddReturnedGoods(QList<ReturnedGoods> &list, const ReturnedGoods &g)
{
    for (ReturnedGoods &e : list)
        if (e.gdsKey == g.gdsKey) {
            e.su += g.su;
            e.gum += g.gum;
            if (e.name.isEmpty()) e.name = g.name;
            return;
        }
    list << g;
}

ReturnedGoods ChitReturns::soldOf(Currency gdsKey) const { return find(sold, gdsKey); }

ReturnedGoods ChitReturns::left(Currency gdsKey) const
{
    // Quantity and money are each held at zero or above: 3 sold and 4 returned leaves 0, so an
    // overpaid chit does not show a negative remainder.
    const ReturnedGoods s = find(sold, gdsKey), r = find(returned, gdsKey);
    ReturnedGoods l{gdsKey, s.su - r.su, s.gum - r.gum, QString()};
    if (l.su < Currency()) l.su = Currency();
    if (l.gum < Currency()) l.gum = Currency();
    return l;
}

// Takes a copy of the read, and the connection's address serves for comparing alone. As there is
// one slot, a second holder replaces the first, and the end of either one empties it.
HeldChitReturns::HeldChitReturns(const DbConn &conn, const ReturnedChit &chit, const ChitReturns &read)
{
    g_held = HeldRead{conn.get(), chit, read};
}

HeldChitReturns::~HeldChitReturns() { g_held.reset(); }

ChitReturns ReadChitReturns(const DbConn &c, const QString &date8, qint32 chtNo)
{
    // Answers from the held read when connection, date and number all match, so the steps of one
    // change of the books work from the same state without another query.
    if (g_held && g_held->conn == c.get() && g_held->chit.date8 == date8 && g_held->chit.chtNo == chtNo) return g_held->read;
    ChitReturns r;
    // One statement of rows of five kinds, every branch on the columns (kind, date, number, pos, seq, line, return
    // kind, then eleven figures): 1 the chit with its list row, 2 its goods lines, 3 its return as a whole, 4 its
    // returns goods by goods, 5 the refunds among them stored in the chit's month, with their list rows.
    const QString suffix = gsChitMonthSuffix(date8);
    // A table that does not exist would make the whole statement fail, so its branch is left out.
    // The payment and goods tables count when the month's chit table is there too.
    const bool chits = !suffix.isEmpty() && giKnownTableExists(c, QStringLiteral("PanChit") + suffix) != 0;
    const bool lists = chits && giKnownTableExists(c, QStringLiteral("PanList") + suffix) != 0;
    const bool goods = chits && giKnownTableExists(c, QStringLiteral("PanGods") + suffix) != 0;
    const bool wholes = giKnownTableExists(c, kTable) != 0;
    const bool groups = giKnownTableExists(c, kGoods) != 0;
    QStringList parts;
    QVariantList values;
    // Every branch of the union needs the same 18 columns. Goods and return rows fill 7 leading
    // columns and 3 figures, and these eight Nulls fill the rest.
    const QString none8 = QStringLiteral("Null, Null, Null, Null, Null, Null, Null, Null");
    // Serves kind 1, where C is the chit itself, and kind 5, where C is a refund chit, so both
    // give their figures in the same columns. Without a payment table the last three are Null.
    const auto chitBranch = [&](int kind, const QString &from, const QString &where) {
        parts << QStringLiteral("Select %1, C.PctDate, C.PctChtNo, 0, 0, 0, 0, C.PctHab, C.PctMoney, C.PctCGum, C.PctCard, C.PctOiSang, "
                                "C.PctCSobi, C.PctSss4, C.PctCstKey, %2 From %3%4 Where %5")
                     .arg(kind)
                     .arg(lists ? QStringLiteral("L.PclJaSangPum, L.PclTaSangPum, L.PclGum05") : QStringLiteral("Null, Null, Null"), from,
                          lists ? QStringLiteral(" Left Join PanList%1 L On L.PclDate=C.PctDate And L.PclChtNo=C.PctChtNo").arg(suffix) : QString(),
                          where);
        // Each branch has two question marks, date and number, and its values are added along with
        // it. The order of values must follow the order of parts.
        values << date8 << chtNo;
    };
    if (chits) chitBranch(1, QStringLiteral("PanChit%1 C").arg(suffix), QStringLiteral("C.PctDate=? And C.PctChtNo=?"));
    if (goods) {
        parts << QStringLiteral("Select 2, Null, 0, 0, 0, 0, 0, PcgGdsKey, PcgSu, PcgGum, %1 From PanGods%2 Where PcgDate=? And PcgChtNo=?")
                     .arg(none8, suffix);
        values << date8 << chtNo;
    }
    if (wholes) {
        parts << QStringLiteral("Select 3, PrtDate, PrtChtNo, PrtPosNo, 0, 0, 0, Null, Null, Null, %1 From PanReturn "
                                "Where PrtOrgDate=? And PrtOrgChtNo=?")
                     .arg(none8);
        values << date8 << chtNo;
    }
    if (groups) {
        parts << QStringLiteral("Select 4, PrgDate, PrgChtNo, PrgPosNo, PrgSeq, PrgLine, PrgKind, PrgGdsKey, PrgSu, PrgGum, %1 From PanRetGods "
                                "Where PrgOrgDate=? And PrgOrgChtNo=?")
                     .arg(none8);
        values << date8 << chtNo;
        if (chits)
            chitBranch(5, QStringLiteral("PanRetGods R Join PanChit%1 C On C.PctDate=R.PrgDate And C.PctChtNo=R.PrgChtNo").arg(suffix),
                       QStringLiteral("R.PrgOrgDate=? And R.PrgOrgChtNo=? And R.PrgLine=0"));
    }
    // With none of the tables there, the result is that of a chit not found and without returns.
    if (parts.isEmpty()) return r;
    RsPtr rs;
    // Sorted by kind, return number and line, so that the rows of one return follow each other
    // with its money line first.
    const qint32 n = glOpenRs(c, rs, SqlStatement(parts.join(QStringLiteral(" Union All ")) + QStringLiteral(" Order By 1, 5, 6"), values));
    const auto money = [&rs](int i) { return gcVal(rs->field(7 + i)); };
    // Reads by position and must follow the column order in chitBranch, starting at column 7.
    const auto figures = [&money] {
        ChitReturns::Figures f;
        f.hab = money(0);
        f.money = money(1);
        f.change = money(2);
        f.card = money(3);
        f.credit = money(4);
        f.internal = money(5);
        f.discount = money(6);
        f.cstKey = money(7);
        f.vouchers = money(8) + money(9);
        f.points = money(10);
        return f;
    };
    QList<ReturnedGoods> sold, takenBack;
    qint32 lastSeq = -1;
    for (qint32 i = 0; i < n && !rs->eof(); ++i, rs->moveNext()) {
        const int kind = intOf(rs->field(0));
        const QString date = gsVal(rs->field(1)).trimmed();
        const qint32 no = intOf(rs->field(2));
        const qint16 pos = qint16(intOf(rs->field(3)));
        // The join to the payment table can repeat the chit, so the first row counts and later
        // ones are ignored.
        if (kind == 1 && !r.figures) {
            r.found = true;
            r.figures = figures();
            r.soldMoney = r.figures->hab;
        } else if (kind == 2) {
            const Currency key = money(0);
            if (key.isZero()) continue;
            // sold is the net of the chit's lines, while takenBack gathers the negative ones with
            // the sign turned: lines of +3 and -1 of the same goods give 2 sold and 1 taken back.
            AddReturnedGoods(sold, ReturnedGoods{key, money(1), money(2), QString()});
            if (money(1) < Currency()) AddReturnedGoods(takenBack, ReturnedGoods{key, -money(1), -money(2), QString()});
        } else if (kind == 3 && !r.whole) {
            r.whole = ChitReturns::Refund{date, no, pos, Currency()};
        } else if (kind == 4) {
            const qint32 seq = intOf(rs->field(4));
            // The first row of a return number opens its refund, and later rows of the same number
            // add to it. The highest number is kept, because the recording functions store the
            // next return under the one after it.
            if (seq != lastSeq) {
                r.refunds << ChitReturns::Refund{date, no, pos, Currency()};
                lastSeq = seq;
                r.lastSeq = qMax(r.lastSeq, seq);
            }
            if (intOf(rs->field(5)) == 0) {
                r.refunds.last().money = money(2);
                // The money paid back is summed from the money lines alone; adding the goods
                // lines' amounts would count it twice.
                r.returnedMoney += money(2);
            } else {
                AddReturnedGoods(r.returned, ReturnedGoods{money(0), money(1), money(2), QString()});
            }
        } else if (kind == 5) {
            // One refund chit can come up more than once through the joins. Its figures are taken
            // once, so that a caller adding them up does not double them.
            const bool seen = std::any_of(r.refundFigures.cbegin(), r.refundFigures.cend(),
                                          [&](const auto &f) { return f.first.date8 == date && f.first.chtNo == no; });
            if (!seen) r.refundFigures << std::pair{ReturnedChit{date, no}, figures()};
        }
    }
    CloseRs(rs);
    // The goods of a chit that is not stored are no sale of it.
    if (r.found) {
        r.sold = sold;
        r.takenBack = takenBack;
    }
    return r;
}

QString gsChitReturnedText(const QString &date8, qint32 chtNo)
{
    return QStringLiteral("이 전표(%1, %2)는 이미 반품(거래취소)되었습니다.\r\n같은 전표를 다시 반품하거나 수정할 수 없습니다.")
        .arg(dateText(date8))
        .arg(chtNo);
}

// For paying back or changing the chit as a whole, which any earlier return in part rules out.
QString gsChitReturnRefusal(const QString &date8, qint32 chtNo, ChitReturns *read) { return refusalOf(date8, chtNo, false, read); }

// For returning single goods, which stays possible until nothing is left.
QString gsGoodsReturnRefusal(const QString &date8, qint32 chtNo, ChitReturns *read) { return refusalOf(date8, chtNo, true, read); }

QString gsReturnModePaymentRefusal(const PanChitRow &chit, bool multiMerchant)
{
    const QString which = QStringLiteral("(%1, %2)").arg(dateText(chit.PctDate)).arg(chit.PctChtNo);
    // Card is asked before credit, so a chit paid with both gets the card text. A negative amount
    // counts as well, as the test is for anything but zero.
    if (!chit.PctCard.isZero())
        return QStringLiteral("카드로 결제한 판매%1는 반품(F12)으로 현금 반품할 수 없습니다. 카드 결제는 카드 취소로만 돌려줍니다.\r\n").arg(which)
             + (multiMerchant ? QStringLiteral("카드 취소(6000, F11)로 반품하십시오.")
                              : QStringLiteral("승인번호(6000)로 불러오거나 Del 키의 거래취소로 반품하십시오."));
    if (!chit.PctOiSang.isZero())
        return QStringLiteral("외상으로 판매한 전표%1는 반품(F12)으로 현금 반품할 수 없습니다. 외상은 외상으로만 돌려줍니다.\r\n").arg(which)
             + (multiMerchant ? QStringLiteral("반품하려면 관리자에게 알려 주십시오.") : QStringLiteral("Del 키의 거래취소로 반품하십시오."));
    return QString();
}

QString gsChitReturnedByText(const QString &date8, qint32 chtNo)
{
    try {
        const ChitReturns r = ReadChitReturns(gAdoMain, date8, chtNo);
        // The whole return is named when there is one, else the first return in part.
        std::optional<ChitReturns::Refund> by = r.whole;
        if (!by && !r.refunds.isEmpty()) by = r.refunds.first();
        if (!by) return QString();
        return QStringLiteral("이전 전표(%1, %2)는 계산대 %3에서 이미 반품되었습니다 (반품전표 %4, %5).\r\n이 계산대에서는 반품하지 않았습니다.")
            .arg(dateText(date8))
            .arg(chtNo)
            .arg(by->posNo)
            .arg(dateText(by->date8))
            .arg(by->chtNo);
    } catch (const DbError &e) {
        // This text informs and decides nothing, so a failed read is logged and answered like a
        // chit without returns, unlike the refusals above.
        WriteTextLog(0, QStringLiteral("반품기록 조회실패 %1 %2").arg(e.number).arg(e.text.simplified()));
        return QString();
    }
}

void EnsureChitReturns(const DbConn &conn)
{
    // Runs when the table is missing; an existing one is left as it is.
    if (giKnownTableExists(conn, kTable) == 0) EnsureTable(conn, layout(), kTable);
    if (giKnownTableExists(conn, kGoods) == 0) EnsureTable(conn, goodsLayout(), kGoods);
}

QString gsRecordChitReturn(const ReturnedChit &org, const ReturnedChit &refund, qint16 posNo, Currency money,
                           const QList<ReturnedGoods> &lines, const ChitReturns *read)
{
    // A read handed in should come from the caller's transaction with the chit locked, since both
    // the decision and the next return number rest on it. A text returned means nothing was
    // written; database errors are thrown.
    const ChitReturns r = read ? *read : ReadChitReturns(gAdoMain, org.date8, org.chtNo);
    if (r.nothingLeft()) return gsChitReturnedText(org.date8, org.chtNo);
    if (r.any()) return partlyReturnedText(org.date8, org.chtNo, r);
    // Queued first and sent with the goods rows below, so a second whole return of the chit fails
    // on the key at that point.
    insertReturn(gAdoMain, org.date8, org.chtNo, refund.date8, refund.chtNo, posNo, true);
    QList<ReturnedGoods> goods;
    // Lines of the same goods are added up before they are stored.
    for (const ReturnedGoods &l : lines) AddReturnedGoods(goods, l);
    insertGroup(gAdoMain, org.date8, org.chtNo, Group{refund.date8, refund.chtNo, posNo, kWholeKind, money, goods}, 0, r.lastSeq);
    return QString();
}

QString gsRecordGoodsReturn(const ReturnedChit &org, const ReturnedChit &refund, qint16 posNo, Currency money,
                            const QList<ReturnedGoods> &lines, const ChitReturns *read)
{
    // A copy, because the new return is added to it further down to see what remains.
    ChitReturns r = read ? *read : ReadChitReturns(gAdoMain, org.date8, org.chtNo);
    if (r.nothingLeft()) return gsChitReturnedText(org.date8, org.chtNo);
    const QString which = QStringLiteral("이 전표(%1, %2)").arg(dateText(org.date8)).arg(org.chtNo);
    // Without the stored chit the sold quantities are unknown and nothing could be measured
    // against them, so the return is refused.
    if (!r.found)
        return which + QStringLiteral("를 찾지 못해 반품할 수 있는 만큼을 확인하지 못했습니다.\r\n전표를 판매한 곳(온라인/오프라인)에서 다시 불러 반품하십시오.");
    QList<ReturnedGoods> goods;
    // Added up before the comparison: with 3 left, two lines of 2 would each pass alone but
    // together make 4 and are refused.
    for (const ReturnedGoods &l : lines) AddReturnedGoods(goods, l);
    QStringList over;
    for (const ReturnedGoods &g : goods) {
        const ReturnedGoods left = r.left(g.gdsKey);
        // Quantity and money are both limited, so a right quantity at too high an amount is
        // refused as well. Goods that are not on the chit have 0 left.
        if (g.su > left.su || g.gum > left.gum)
            over << QStringLiteral("%1: 남은 수량 %2, 남은 금액 %3")
                        .arg(g.name.trimmed().isEmpty() ? gsGoodsNameOf(g.gdsKey) : g.name.trimmed(), gsGumTextDec(left.su, 0), gsWonText(left.gum));
    }
    // Checked apart from the goods, as the money paid back can differ from the sum of the lines.
    // With 10,000 sold and 6,000 returned, paying 5,000 is refused and the text names 4,000.
    if (r.returnedMoney + money > r.soldMoney) over << QStringLiteral("전표 전체의 남은 금액 %1").arg(gsWonText(r.soldMoney - r.returnedMoney));
    if (!over.isEmpty())
        return which + QStringLiteral("에 남은 것보다 많이 반품하려고 했습니다.\r\n") + over.join(QStringLiteral("\r\n"))
             + QStringLiteral("\r\n전표에 없는 상품을 지우거나 반품 수량을 줄인 뒤 다시 저장하십시오.");
    const Group g{refund.date8, refund.chtNo, posNo, kGoodsKind, money, goods};
    insertGroup(gAdoMain, org.date8, org.chtNo, g, 0, r.lastSeq);
    // The last of its goods returned: the chit is returned as a whole from now on.
    r.refunds << ChitReturns::Refund{g.date8, g.chtNo, g.posNo, g.money};
    // The return just stored is added in memory, so what is left can be judged without another
    // query.
    r.returnedMoney += money;
    for (const ReturnedGoods &l : goods) AddReturnedGoods(r.returned, l);
    // From this row on, the chit is found returned by the first test in nothingLeft, whatever its
    // remaining amounts.
    if (r.nothingLeft()) insertReturn(gAdoMain, org.date8, org.chtNo, refund.date8, refund.chtNo, posNo, true);
    return QString();
}

QList<ReturnedGoods> GoodsPaidBackOf(const PanGodsRows &gods)
{
    QList<ReturnedGoods> out;
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        const PanGodsLine &l = gods[i];
        // A goods line of -2 for -3,000 becomes 2 and 3,000. Lines of the same goods stay apart
        // here; the recording functions add them up.
        if (l.inUse() && l.PcgSu < Currency()) out << ReturnedGoods{l.PcgGdsKey, -l.PcgSu, -l.PcgGum, QString()};
    }
    return out;
}

QString gsReturnsPaidTwiceText(const QStringList &chits)
{
    return QStringLiteral("오프라인으로 한 반품 중에 다른 계산대에서 이미 반품된 전표가 있어, 판매한 것보다 많이 돌려주었습니다.\r\n")
         + chits.join(QStringLiteral("\r\n"))
         + QStringLiteral("\r\n두 반품 모두 매장 DB에 기록했습니다. 관리자에게 알려 주십시오.");
}

void SendChitReturns(const QString &date8, qint32 ownNo, qint32 shopNo, qint16 posNo)
{
    const bool wholes = giTableExists(gAdoPos, kTable) != 0, goods = giTableExists(gAdoPos, kGoods) != 0;
    if (!wholes && !goods) return;
    // The terminal's returns naming this chit, under its own numbers: keyed by the chit returned and its refund.
    QMap<QString, SentReturn> found;
    // The key names both chits, so a whole return and a goods return made by the same refund meet
    // in one entry and are sent together.
    const auto keyOf = [](const QString &orgDate8, qint32 orgNo, const QString &d8, qint32 no) {
        return QStringLiteral("%1/%2/%3/%4").arg(orgDate8).arg(orgNo).arg(d8).arg(no);
    };
    const auto readWholes = [&](const QString &sql) {
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoPos, rs, SqlStatement(sql, {date8, ownNo}));
        for (qint32 i = 0; i < n && !rs->eof(); ++i, rs->moveNext()) {
            SentReturn s{gsVal(rs->field(0)).trimmed(), intOf(rs->field(1)), gsVal(rs->field(2)).trimmed(), intOf(rs->field(3)),
                         qint16(intOf(rs->field(4))), true, std::nullopt};
            // Replaces the entry outright, so the whole returns have to be read before the goods
            // returns, which add to what is there.
            found[keyOf(s.orgDate8, s.orgNo, s.date8, s.chtNo)] = s;
        }
        CloseRs(rs);
    };
    if (wholes) {
        // The chit being sent may be the refund or the chit returned, so both are searched. A
        // return can go to the shop when both its chits have shop numbers, and whichever is sent
        // last finds it.
        readWholes(QStringLiteral("Select PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo From PanReturn Where PrtDate=? And PrtChtNo=?"));
        readWholes(QStringLiteral("Select PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"));
    }
    if (goods) {
        // Rows copied down from the shop are left out, or they would be sent back as new returns.
        for (const QString &where : {QStringLiteral("PrgDate=? And PrgChtNo=?"), QStringLiteral("PrgOrgDate=? And PrgOrgChtNo=?")})
            for (const auto &[org, g] : readGroups(gAdoPos, where, {date8, ownNo}, true)) {
                SentReturn &s = found[keyOf(org.date8, org.chtNo, g.date8, g.chtNo)];
                s.orgDate8 = org.date8;
                s.orgNo = org.chtNo;
                s.date8 = g.date8;
                s.chtNo = g.chtNo;
                s.posNo = g.posNo;
                s.goods = g;
            }
    }
    for (SentReturn s : found) {
        // This chit under the shop's number; the other one once the shop has it.
        const bool isRefund = s.date8 == date8 && s.chtNo == ownNo;
        const bool isOrg = s.orgDate8 == date8 && s.orgNo == ownNo;
        s.orgNo = isOrg ? shopNo : sentChitNo(posNo, s.orgDate8, s.orgNo);
        s.chtNo = isRefund ? shopNo : sentChitNo(posNo, s.date8, s.chtNo);
        // The other chit has no shop number yet. The return is passed over now and found again
        // when that chit is sent.
        if (s.orgNo == 0 || s.chtNo == 0) continue;
        // The group holds its own copy of the refund number, which is the one insertGroup stores.
        if (s.goods) s.goods->chtNo = s.chtNo;
        putInShop(s);
    }
}

void CopyShopReturns(qint16 posNo, const QString &orgDate8, qint32 orgShopNo)
{
    // With one database the shop's rows are the terminal's rows already, and without the log of
    // sent chits the numbers cannot be translated. An empty orgDate8 asks for every chit this
    // terminal sent.
    if (oneDatabase() || giKnownTableExists(gAdoMain, QStringLiteral("SendLog")) == 0) return;
    const bool wholes = giKnownTableExists(gAdoMain, kTable) != 0, goods = giKnownTableExists(gAdoMain, kGoods) != 0;
    if (!wholes && !goods) return;
    // One chit: only one this terminal sent from offline has returns to copy.
    if (!orgDate8.isEmpty() && ownChitNo(posNo, orgDate8, orgShopNo) == 0) return;
    struct Row {
        QString orgDate8;
        qint32 orgOwnNo;
        QString date8;
        qint32 chtNo;
        qint16 posNo;
    };
    QList<Row> rows;
    if (wholes) {
        QString sql = QStringLiteral("Select R.PrtOrgDate, S.SlgKey, R.PrtDate, R.PrtChtNo, R.PrtPosNo From PanReturn R "
                                     "Join SendLog S On S.SlgKind='C' And S.SlgPosNo=? And S.SlgDate=R.PrtOrgDate And S.SlgNewNo=R.PrtOrgChtNo");
        // The terminal number belongs to the join and comes before the values of the condition
        // added below.
        QVariantList values{posNo};
        if (!orgDate8.isEmpty()) {
            sql += QStringLiteral(" Where R.PrtOrgDate=? And R.PrtOrgChtNo=?");
            values << orgDate8 << orgShopNo;
        }
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(sql, values));
        for (qint32 i = 0; i < n && !rs->eof(); ++i, rs->moveNext())
            rows << Row{gsVal(rs->field(0)).trimmed(), intOf(rs->field(1)), gsVal(rs->field(2)).trimmed(), intOf(rs->field(3)),
                        qint16(intOf(rs->field(4)))};
        CloseRs(rs);
    }
    // The shop's returns goods by goods of the chits this terminal sent.
    QList<std::pair<ReturnedChit, Group>> groups;
    if (goods) {
        QString where = QStringLiteral("Exists (Select 1 From SendLog S Where S.SlgKind='C' And S.SlgPosNo=? And S.SlgDate=PrgOrgDate "
                                       "And S.SlgNewNo=PrgOrgChtNo)");
        QVariantList values{posNo};
        if (!orgDate8.isEmpty()) {
            where += QStringLiteral(" And PrgOrgDate=? And PrgOrgChtNo=?");
            values << orgDate8 << orgShopNo;
        }
        // Read without the own-rows filter, so returns from every counter come along.
        groups = readGroups(gAdoMain, where, values, false);
        for (auto &[org, g] : groups) {
            // Offline the terminal knows the chit by its own number, so the shop's is swapped for
            // it. A 0 here is skipped when the groups are stored.
            org.chtNo = ownChitNo(posNo, org.date8, org.chtNo);
            // A refund this terminal sent is known here by its own number.
            if (g.posNo != posNo) continue;
            // A refund without an entry in the log keeps the shop's number, as does one made at
            // another counter. The counter number stored beside it keeps equal numbers apart.
            if (const qint32 own = ownChitNo(posNo, g.date8, g.chtNo); own != 0) g.chtNo = own;
        }
    }
    if (rows.isEmpty() && groups.isEmpty()) return;
    // Done after the search, so a terminal with nothing to copy gets no tables.
    EnsureChitReturns(gAdoPos);
    // The shop's record of returns, copied to the counter: the returns went through the door at the shop.
    const BooksCopy copy(BooksCopyKind::Restore, {gAdoPos});
    // Rows the terminal has already are passed over, so copying again adds nothing.
    for (const Row &r : rows)
        if (r.orgOwnNo != 0 && !holdsReturn(gAdoPos, r.orgDate8, r.orgOwnNo, std::nullopt, 0))
            insertReturn(gAdoPos, r.orgDate8, r.orgOwnNo, r.date8, r.chtNo, r.posNo);
    for (const auto &[org, g] : groups) {
        if (org.chtNo == 0 || holdsReturn(gAdoPos, org.date8, org.chtNo, ReturnedChit{g.date8, g.chtNo}, g.posNo)) continue;
        // A return's rows are copied whole or not at all.
        if (!gAdoPos->beginTrans()) fail(gAdoPos);
        try {
            // The 1 marks the rows as the shop's, which keeps SendChitReturns from sending them
            // back. They take the terminal's own next return number for the chit, which may differ
            // from the shop's.
            insertGroup(gAdoPos, org.date8, org.chtNo, g, 1);
        } catch (...) {
            gAdoPos->rollbackTrans();
            throw;
        }
        if (!gAdoPos->commitTrans()) fail(gAdoPos);
    }
}

void CopyShopReturnsOf(qint16 posNo, const ReturnedChit &chit)
{
    // A chit this counter sold offline: offline it is found in the terminal's own tables, and refused there too.
    try {
        // A database error is logged and goes no further, so the caller's work continues without
        // the copy. Other exceptions pass through.
        CopyShopReturns(posNo, chit.date8, chit.chtNo);
    } catch (const DbError &e) {
        WriteTextLog(0, QStringLiteral("반품기록 단말기 복사실패 %1-%2 %3 %4").arg(chit.date8).arg(chit.chtNo).arg(e.number).arg(e.text.simplified()));
    }
}
