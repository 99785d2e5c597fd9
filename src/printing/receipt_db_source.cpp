/*
 * Reads what a receipt is composed from. For a stored sale, reload comes first: it fills the
 * shared row images such as gtPanChit and gtPanGods, and lookupGoods later takes its goods keys
 * from those lines. The shop header and the partner ledgers are returned as values and kept for
 * the life of the source. Which connection and which month tables serve the sale follows from
 * m_terminal through conn() and copy(). The Print_ functions at the end each start with a fresh
 * source and pass gpReceiptSourceAgain along for a second try after a lost link.
 */
#include "printing/receipt_db_source.h"

#include <QSet>

#include "foundation/kv_settings.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "printing/receipt_print.h"
#include "records/goods_customer_records.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_reader.h"

// The suffix becomes part of a table name, which cannot be a bound parameter, so anything but
// eight digits is refused first. 20240315 passes on year 2024 and month 3.
QString gsReceiptMonthSuffix(const QString &date)
{
    bool ok = date.size() == 8;
    for (QChar c : date) ok = ok && c.isDigit();
    if (!ok) throw DbError(13, QStringLiteral("not a sale date: ") + date);
    return gsMonthSuffixOf(date.left(4).toInt(), date.mid(4, 2).toInt());
}

// A malformed date throws before any image is cleared. A chit that is not found returns false with
// the header and list images already blank and party as the caller set it.
bool ReceiptDbSource::reload(const QString &date, qint32 chtNo, qint16 kind, qint16 tsState, ReceiptParty &party)
{
    const QString yymm = gsReceiptMonthSuffix(date);
    ClearPanChit();
    // A ReceiptCollect chit neither clears nor reads goods lines, so gtPanGods keeps what it held.
    if (kind != ReceiptCollect) ClearPanGods();
    ClearPanList();

    RsPtr rs;
    // The left joins keep the chit even when its partner or staff key has no row. Suffix 2403
    // reads PanChit2403 at the shop and PanChitT2403 at the terminal.
    const SqlStatement head(QStringLiteral("Select A.*, C.TcdNo, C.TcdName, D.PcdNo, D.PcdName"
                                           " From PanChit%1 A"
                                           " Left Join TrsCode C On A.PctTrsKey=C.TcdKey"
                                           " Left Join PsnCode D On A.PctPsnKey=D.PcdKey"
                                           " Where A.PctDate=? And A.PctChtNo=?")
                                .arg(copy() + yymm),
                            {date, int(chtNo)});
    if (glOpenRs(conn(), rs, head) == 0) {
        CloseRs(rs);
        return false;
    }
    // This must run before the customer is read: PctCstKey is taken from gtPanChit below.
    MovePanChit(*rs);
    party = {gcVal(rs->field(QStringLiteral("TcdNo"))), gcVal(rs->field(QStringLiteral("PcdNo"))),
             gsVal(rs->field(QStringLiteral("PcdName")))};
    CloseRs(rs);

    const QVariant cstKey = QVariant::fromValue(gtPanChit.PctCstKey);
    // tsState alone moves the customer read away from the sale's connection, also for a terminal
    // source: 1 reads CstCodeTs on gAdoPos, 2 reads CstCode on gAdoTs, and other values stay on
    // conn().
    DbConn cst = conn();
    QString table = QStringLiteral("CstCode");
    if (tsState == 1) { cst = gAdoPos; table = QStringLiteral("CstCodeTs"); }
    else if (tsState == 2) cst = gAdoTs;
    // A chit of no customer (key 0) has none to read.
    if (!gtPanChit.PctCstKey.isZero()
        && glOpenRs(cst, rs, SqlStatement(QStringLiteral("Select * From %1 Where CcdKey=?").arg(table), {cstKey})) > 0)
        MoveCstCode(*rs);
    CloseRs(rs);

    if (kind != ReceiptCollect) {
        // in line order; a chit holds at most the lines the images hold
        const qint32 n = glOpenRs(conn(), rs,
                                  SqlStatement(QStringLiteral("Select * From PanGods%1 Where PcgDate=? And PcgChtNo=?"
                                                              " Order By PcgSeqNo").arg(copy() + yymm),
                                               {date, int(chtNo)}));
        // The images count lines from 1, and rows beyond MaxLine are left unread.
        for (qint32 i = 1; i <= n && i <= PanGodsRows::MaxLine; ++i, rs->moveNext()) MovePanGods(*rs, i);
        CloseRs(rs);
    }
    // The lines may now name other goods, so the next lookupGoods has to collect their keys again.
    forgetSaleGoods();

    if (glOpenRs(conn(), rs,
                 SqlStatement(QStringLiteral("Select * From PanList%1 Where PclDate=? And PclChtNo=?").arg(copy() + yymm),
                              {date, int(chtNo)})) > 0)
        MovePanList(*rs);
    CloseRs(rs);
    return true;
}

// m_shop is an optional inside an optional: the outer one says the shop was already asked, the
// inner one whether it has a header row. A missing row is thus remembered too and not queried
// again.
std::optional<ReceiptShop> ReceiptDbSource::shop()
{
    if (m_shop) return *m_shop;
    const DbConnection *on = conn().get();
    if (const auto kept = gtKeptShopHeader(on)) {
        m_shop.emplace(*kept);
        return *m_shop;
    }
    RsPtr rs;
    if (glOpenRs(conn(), rs, SqlStatement(QStringLiteral("Select * From ComCode"))) == 0) m_shop.emplace(std::nullopt);
    else m_shop.emplace(gtShopHeaderOf(*rs));
    CloseRs(rs);
    // Handed over under this connection, so that a later source on the same one can find it
    // through gtKeptShopHeader.
    KeepShopHeader(on, *m_shop);
    return *m_shop;
}

// Without an open ReceiptReadsKept the source uses its own m_goods. Otherwise the first source to
// ask ties the kept rows to its connection.
ReceiptGoodsRows &ReceiptDbSource::goodsRows()
{
    ReceiptGoodsRead *kept = ReceiptReadsKept::open();
    if (!kept) return m_goods;
    // The rows kept are one connection's: a receipt read elsewhere (the shop stopped answering) reads its own.
    if (!kept->of) kept->of = conn().get();
    return kept->of == conn().get() ? kept->rows : m_goods;
}

// The image is cleared first, so a key found nowhere leaves it blank instead of showing the
// previous goods. Rows read together are tried before a query for the single key.
void ReceiptDbSource::lookupGoods(Currency goodsKey)
{
    ClearGdsCode();
    ReceiptGoodsRows &rows = goodsRows();
    // The receipt looks up every goods of its sale: they are read together, at the first look-up.
    if (!std::exchange(m_saleGoodsRead, true)) readSaleGoods(rows);
    if (const auto at = rows.at.constFind(goodsKey.toString()); at != rows.at.constEnd()) {
        // Many goods share one recordset and its cursor, so the position must be set before the
        // row is moved out.
        at->first->setPosition(at->second);
        MoveGdsCode(*at->first);
        return;
    }
    // Reached for goods that are not on the sale's lines or that the joint read did not return.
    // This row is not added to rows, so the same key is queried again next time.
    RsPtr rs;
    if (glOpenRs(conn(), rs,
                 SqlStatement(QStringLiteral("Select * From GdsCode Where GcdKey=?"), {QVariant::fromValue(goodsKey)}))
        > 0)
        MoveGdsCode(*rs);
    CloseRs(rs);
}

void ReceiptDbSource::readSaleGoods(ReceiptGoodsRows &rows)
{
    QVariantList keys;
    QSet<QString> seen;
    const auto add = [&](Currency key) {
        // Blank lines have key 0, and a goods sold on several lines needs one read. Keys already
        // in rows were read for an earlier receipt.
        if (key.isZero() || seen.contains(key.toString()) || rows.at.contains(key.toString())) return;
        seen.insert(key.toString());
        keys << QVariant::fromValue(key);
    };
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) add(gtPanGods[i].PcgGdsKey);
    // Goods waiting in also do not cause a read by themselves; they stay there until a sale has
    // keys of its own to read.
    if (keys.isEmpty()) return;
    // The exchange empties the list, so its goods join one statement only, and only when the rows
    // being filled are the kept ones.
    if (ReceiptGoodsRead *kept = ReceiptReadsKept::open(); kept && &rows == &kept->rows)
        for (const Currency &key : std::exchange(kept->also, {})) add(key);
    // The list is filled up to a power of two with its last key, so a few statements serve every sale's size.
    qsizetype size = 1;
    while (size < keys.size()) size *= 2;
    while (keys.size() < size) keys << keys.back();
    // Five keys make size 8: the fifth is repeated three times and eight marks are written. A
    // repeated key in the In list does not return its row twice.
    QStringList marks;
    for (qsizetype i = 0; i < size; ++i) marks << QStringLiteral("?");
    RsPtr rs;
    glOpenRs(conn(), rs, SqlStatement(QStringLiteral("Select * From GdsCode Where GcdKey In (%1)").arg(marks.join(u',')), keys));
    for (; !rs->eof(); rs->moveNext()) {
        const QString key = gcVal(rs->field(QStringLiteral("GcdKey"))).toString();
        if (!rows.at.contains(key)) rows.at.insert(key, {rs.get(), rs->position()});
    }
    // The entries in at point into this recordset, so it is moved into reads and stays open as
    // long as they do.
    rows.reads.push_back(std::move(rs));
}

// Drops this source's own rows only; rows kept for several receipts stay usable.
void ReceiptDbSource::forgetSaleGoods()
{
    m_goods = ReceiptGoodsRows();
    m_saleGoodsRead = false;
}

// Kept by partner and date, so a second copy of the receipt gets the same figures without a query.
ReceiptLedger ReceiptDbSource::ledger(Currency partnerKey, const QString &date)
{
    const QString seen = partnerKey.toString() + u'/' + date;
    if (const auto at = m_ledgers.constFind(seen); at != m_ledgers.cend()) return *at;
    const QString yymm = gsReceiptMonthSuffix(date);
    const QVariant key = QVariant::fromValue(partnerKey);
    ReceiptLedger lg;
    RsPtr rs;
    // One statement: the partner's book of the month (a row only when the partner is on file), its credit of its
    // sent chits to the date and of the date (with their count: none without a chit) and its collections.
    const QString chits = QStringLiteral("From PanChit%1 Where PctTrsKey=? And PctJunsong=1 And ").arg(yymm);
    // The one-row table O yields a row even for a partner not on file, so the chit sums still
    // arrive. The bound values follow the order of the marks: three pairs of key and date, the key
    // for the collections, then 202403% and the key for a date in March 2024.
    const SqlStatement st(QStringLiteral("Select B.TcdKey, B.TcdNo, B.TcdName, B.TmsMiMiji, B.TmsMcMisu,"
                                         " (Select Sum(PctOiSang) %1PctDate<=?) As CreditToDate,"
                                         " (Select Sum(PctOiSang) %1PctDate=?) As CreditOfDay,"
                                         " (Select Count(*) %1PctDate=?) As ChitsOfDay,"
                                         " (Select Sum(PctRGum) %1PctSss2=9) As Collected"
                                         " From (Select 1 As One) O Left Join"
                                         " (Select B.TcdKey, B.TcdNo, B.TcdName, Sum(A.TmsMiMiji) As TmsMiMiji, Sum(A.TmsMcMisu) As TmsMcMisu"
                                         " From TrsCode B Left Join TrsMast%2 A On B.TcdKey=A.TmsTrsKey And A.TmsDate Like ?"
                                         " Where B.TcdKey=? Group By B.TcdKey, B.TcdNo, B.TcdName) B On 1=1")
                              .arg(chits, yymm),
                          {key, date, key, date, key, date, key, date.left(6) + u'%', key});
    if (glOpenRs(conn(), rs, st) > 0) {
        // A null key means the partner is not on file: number, name and balance keep their
        // defaults.
        if (!rs->field(0).isNull()) {
            lg.partnerNo = gcVal(rs->field(1)).truncWhole();
            lg.partnerName = gsVal(rs->field(2));
            // TmsMcMisu 50000 and TmsMiMiji 20000 give a balance of 30000.
            lg.ledgerBalance = gcVal(rs->field(4)) - gcVal(rs->field(3));
        }
        lg.creditToDate = gcVal(rs->field(5));
        if (gcVal(rs->field(7)) > Currency()) lg.creditOfDay = gcVal(rs->field(6));
        lg.collected = gcVal(rs->field(8));
    }
    CloseRs(rs);
    m_ledgers.insert(seen, lg);
    return lg;
}

// A setting that cannot be read fails the receipt, which is then read elsewhere, instead of printing it as 0.
qint32 ReceiptDbSource::regInt(const QString &key) { return glRegIntOn(conn(), key); }
Currency ReceiptDbSource::regCur(const QString &key) { return gcRegIntOn(conn(), key); }
QString ReceiptDbSource::regChar(const QString &key) { return gsRegCharOn(conn(), key); }

// Slot k holds the row whose PcdSeqNo is k, starting from 0. A number without a row leaves its
// slot cleared.
void ReceiptDbSource::reloadCards(const QString &date, qint32 chtNo)
{
    const QString yymm = gsReceiptMonthSuffix(date);
    ClearPanCard();
    for (int k = 0; k <= PanCardRows::LastDataSlot; ++k) {
        RsPtr rs;
        const SqlStatement q(QStringLiteral("Select * From PanCard%1 Where PcdDate=? And PcdChtNo=? And PcdSeqNo=?").arg(copy() + yymm),
                             {date, int(chtNo), k});
        if (glOpenRs(conn(), rs, q) != 0) MovePanCard(*rs, k);
        CloseRs(rs);
    }
}

// This comes from the POS settings and not through conn(), so both kinds of source answer alike.
// Any value but exactly 1 counts as 0.
qint16 ReceiptDbSource::misuNotPrn()
{
    const Currency v = gcGetPosSetting(QStringLiteral("giSetMisuNotPrn"));
    return v == Currency(1) ? 1 : 0;
}

std::unique_ptr<ReceiptDbSource> ReceiptDbSource::terminal()
{
    auto src = std::make_unique<ReceiptDbSource>();
    src->m_terminal = true;
    return src;
}

std::unique_ptr<ReceiptSource> gpReceiptSourceAgain()
{
    const DbConn shop = gAdoMain;
    // A second read makes sense only when shop and terminal are two different databases; two
    // connections with the same identity count as one.
    const bool apart = shop && gAdoPos && shop.get() != gAdoPos.get() && shop->identity() != gAdoPos->identity();
    if (!apart) return nullptr;
    // A new source starts with empty caches, so nothing read before the link was lost gets mixed
    // into the second try.
    if (shop->answersAgain()) return std::make_unique<ReceiptDbSource>();
    return ReceiptDbSource::terminal();
}

QString Print_File(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx)
{
    ReceiptDbSource src;
    return Print_File(date, chtNo, kind, reload, ctx, src, gpReceiptSourceAgain);
}

QString Print_Kemra(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx)
{
    ReceiptDbSource src;
    return Print_Kemra(date, chtNo, kind, reload, ctx, src, gpReceiptSourceAgain);
}

// On a reload the M variants also call reloadCards on the source in use, so a second try at the
// terminal takes its card rows from the PanCardT tables.
QString Print_FileM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx)
{
    ReceiptDbSource src;
    return Print_FileM(date, chtNo, kind, reload, ctx, src, gpReceiptSourceAgain);
}

QString Print_KemraM(const QString &date, qint32 chtNo, qint16 kind, qint16 reload, const ReceiptContext &ctx)
{
    ReceiptDbSource src;
    return Print_KemraM(date, chtNo, kind, reload, ctx, src, gpReceiptSourceAgain);
}
