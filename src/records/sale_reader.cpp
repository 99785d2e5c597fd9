/*
 * Reads stored chits back with their payment list, goods lines, partner and customer, and prepares
 * the pay-back of one. ReadStoredChits folds the rows of a single joined query into one StoredChit
 * per chit. LoadPanChit spreads such a chit over the global sale images under the work date and
 * turns its amounts negative. TakeBackCardSalePoints and SetPayBackOwner then work on those
 * images, so they have to run after it. gtChitCardApproval stands apart: it reads one header into
 * a local row and leaves the globals alone.
 */
#include "records/sale_reader.h"

#include <QSet>
#include <limits>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/goods_customer_records.h"
#include "records/money_gate.h"
#include "records/partner_credit.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/known_tables.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"

namespace {

// Opens st on gAdoMain; calls fill for the first row when there is one (or for every row when all is set).
template <class Fill>
qint32 readRows(const DbConn &conn, const SqlStatement &st, Fill fill, bool all = false)
{
    RsPtr rs;
    // The count from the open is returned even when only the first row was handed to fill.
    const qint32 rows = glOpenRs(conn, rs, st);
    try {
        for (qint32 i = 1; i <= rows && !rs->eof(); ++i) {
            fill(*rs, i);
            if (!all) break;
            rs->moveNext();
        }
    } catch (...) {
        // fill may throw while converting a row; the recordset is closed before the error goes on
        // to the caller.
        CloseRs(rs);
        throw;
    }
    CloseRs(rs);
    return rows;
}

template <class Fill>
qint32 readRows(const SqlStatement &st, Fill fill, bool all = false)
{
    return readRows(gAdoMain, st, fill, all);
}

} // namespace

// Only the chit table decides the answer: a missing list or goods table is no obstacle, since
// ReadStoredChits leaves out the join to it. Names are looked up in lower case.
bool gbStoredChitTablesExist(const DbConn &conn, const QString &suffix)
{
    const QString chits = QStringLiteral("PanChit") + suffix;
    return gtKnownTables(conn, {chits, QStringLiteral("PanList") + suffix, QStringLiteral("PanGods") + suffix}).contains(chits.toLower());
}

// The text in where goes into the statement as it is and must name columns by the aliases used
// here, such as C.PctDate; the data belongs in values, bound to its question marks in order.
QList<StoredChit> ReadStoredChits(const DbConn &conn, const QString &suffix, const QString &where, const QVariantList &values,
                                  bool partner, bool customer)
{
    const QString lists = QStringLiteral("PanList") + suffix, lines = QStringLiteral("PanGods") + suffix;
    const QSet<QString> known = gtKnownTables(conn, {lists, lines});
    const bool withList = known.contains(lists.toLower());
    const bool withLines = known.contains(lines.toLower());
    QString sql = QStringLiteral("Select C.*");
    if (withList) sql += QStringLiteral(", L.*");
    if (withLines) sql += QStringLiteral(", G.*");
    if (partner) sql += QStringLiteral(", T.TcdKey, T.TcdNo, T.TcdName, T.TcdPsn, T.TcdSss5, T.TcdKemra");
    if (customer) sql += QStringLiteral(", K.*");
    sql += QStringLiteral(" From PanChit%1 C").arg(suffix);
    // Left joins throughout, so a chit without a list row, lines, partner or customer is still
    // returned.
    if (withList) sql += QStringLiteral(" Left Join %1 L On L.PclDate=C.PctDate And L.PclChtNo=C.PctChtNo").arg(lists);
    if (withLines) sql += QStringLiteral(" Left Join %1 G On G.PcgDate=C.PctDate And G.PcgChtNo=C.PctChtNo").arg(lines);
    if (partner) sql += QStringLiteral(" Left Join TrsCode T On T.TcdKey=C.PctTrsKey");
    if (customer) sql += QStringLiteral(" Left Join CstCode K On K.CcdKey=C.PctCstKey");
    // This order keeps the rows of one chit together, which the folding below relies on to see
    // where the next chit begins.
    sql += QStringLiteral(" Where ") + where + QStringLiteral(" Order By C.PctDate, C.PctChtNo");
    if (withLines) sql += QStringLiteral(", G.PcgSeqNo");
    // Sorted last, so the first row of a chit carries its lowest PclSel, and that list row is the
    // one kept.
    if (withList) sql += QStringLiteral(", L.PclSel");
    QList<StoredChit> out;
    // A chit with two list rows would show each line twice: the first list row and each line once.
    QSet<qint32> seqs;
    // Two list rows and three lines arrive as six rows: the first opens the chit and takes the
    // list, and of the six only the first row of each PcgSeqNo adds a line.
    readRows(conn, SqlStatement(sql, values),
             [&](const Recordset &rs, qint32) {
                 PanChitRow h;
                 h.fromRow(rs);
                 if (out.isEmpty() || out.last().header.PctDate != h.PctDate || out.last().header.PctChtNo != h.PctChtNo) {
                     StoredChit c;
                     c.header = h;
                     // A null key column means the left join found no row, so the optional stays
                     // empty instead of holding a zeroed image.
                     if (withList && !rs.field(QStringLiteral("PclChtNo")).isNull()) {
                         c.list.emplace();
                         c.list->fromRow(rs);
                     }
                     if (partner && !rs.field(QStringLiteral("TcdKey")).isNull())
                         c.partner = StoredChit::Partner{gcVal(rs.field(QStringLiteral("TcdKey"))), gcVal(rs.field(QStringLiteral("TcdNo"))),
                                                         gsVal(rs.field(QStringLiteral("TcdName"))), gsVal(rs.field(QStringLiteral("TcdPsn"))),
                                                         qint16(gcVal(rs.field(QStringLiteral("TcdSss5"))).wholeTrunc()),
                                                         gcVal(rs.field(QStringLiteral("TcdKemra")))};
                     if (customer && !rs.field(QStringLiteral("CcdKey")).isNull()) {
                         c.customer.emplace();
                         c.customer->fromRow(rs);
                     }
                     out << c;
                     // Line numbers repeat from chit to chit, so the set of those seen starts
                     // afresh with each one.
                     seqs.clear();
                 }
                 StoredChit &c = out.last();
                 // Lines beyond the 150 that the image can hold are left out without an error.
                 if (!withLines || rs.field(QStringLiteral("PcgChtNo")).isNull() || c.lineCount >= PanGodsRows::MaxLine) return;
                 const qint32 seq = qint32(gcVal(rs.field(QStringLiteral("PcgSeqNo"))).wholeTrunc());
                 if (seqs.contains(seq)) return;
                 seqs.insert(seq);
                 // The count is raised first, so lines fill from index 1 without gaps, whatever
                 // their PcgSeqNo.
                 c.lines[++c.lineCount].fromRow(rs);
             },
             true);
    return out;
}

// Works in two passes: first the images are filled with the stored, positive values, then the
// signs are turned. When the chit is not found no error is raised: the images stay cleared, and
// the negation runs over zeros.
void LoadPanChit()
{
    const QString orgDate = gsDate8(giOrgYear, giOrgMon, giOrgDay);
    const QString workDate = gsDate8(giWorkYear, giWorkMon, giWorkDay);
    // The month table is that of the original sale, which may differ from the work month the
    // pay-back is dated in.
    const QString suffix = gsMonthSuffixOf(giOrgYear, giOrgMon);

    // The chit, its payment list, lines, partner and customer in one read.
    const QList<StoredChit> read = ReadStoredChits(gAdoMain, suffix, QStringLiteral("C.PctDate=? And C.PctChtNo=?"),
                                                   {orgDate, int(glOrgChtNo)}, true, true);
    const StoredChit *chit = read.isEmpty() ? nullptr : &read.front();

    // Header.
    ClearPanChit();
    gcCwtCardGum = Currency();
    if (chit) {
        gtPanChit = chit->header;
        gtPanChit.PctYear = giWorkYear;
        gtPanChit.PctMon = giWorkMon;
        gtPanChit.PctDay = giWorkDay;
        gtPanChit.PctDate = workDate;
        // The pay-back is a new chit, so it must not carry the original's number; the shop writer
        // gives it one.
        gtPanChit.PctChtNo = 0;
        // Taken before the negation, so it keeps the sign the sale was stored with.
        gcCwtCardGum = gtPanChit.PctCard;
    }

    // Payment list.
    ClearPanList();
    if (chit && chit->list) {
        gtPanList = *chit->list;
        gtPanList.PclYear = giWorkYear;
        gtPanList.PclMon = giWorkMon;
        gtPanList.PclDay = giWorkDay;
        gtPanList.PclDate = workDate;
        gtPanList.PclChtNo = 0;
    }

    // Card record from the header's card fields.
    ClearCardCmit();
    // Filled from the header image, so this has to follow the header copy; without a chit it takes
    // empty values.
    gtCardCmit.gsCmitCardNo = gtPanChit.PctCardNo;
    gtCardCmit.gsCmitValid = gtPanChit.PctCardDate;
    gtCardCmit.gcCmitGum = gtPanChit.PctCard;
    // Instalment months are two digits; anything else (empty, junk, out of range) counts as a lump sum.
    const qint64 halbu = gcVal(gtPanChit.PctCdGubun).toInt64();
    // The range is tested before the cast to keep the value from wrapping: "03" gives 3, while
    // 40000 or -1 gives 0.
    gtCardCmit.giCmitHalbu = (halbu >= 0 && halbu <= std::numeric_limits<qint16>::max()) ? qint16(halbu) : qint16(0);
    gtCardCmit.gsCmitNo = gtPanChit.PctCmitNo;
    gtCardCmit.gsCmitDate = gtPanChit.PctCmitDate;

    // Lines, numbered 1, 2, 3 ... in their line order.
    ClearPanGods();
    gcTotSu = Currency();
    const qint32 lines = chit ? chit->lineCount : 0;
    for (qint32 i = 1; i <= lines; ++i) {
        PanGodsLine &l = gtPanGods[i];
        l = chit->lines[i];
        l.PcgYear = giWorkYear;
        l.PcgMon = giWorkMon;
        l.PcgDay = giWorkDay;
        l.PcgDate = workDate;
        l.PcgChtNo = 0;
        // Summed before the lines are turned, so the total quantity keeps the sign of the sale.
        gcTotSu += l.PcgSu;
    }

    // Trade partner.
    gcTrsKey = Currency();
    gcTrsNo = Currency();
    gsTrsName = QStringLiteral("0");
    giTrsMisuSel = 0;
    gcTrsMisuLimit = Currency();
    if (chit && chit->partner) {
        gcTrsKey = chit->partner->key;
        gcTrsNo = chit->partner->no;
        gsTrsName = chit->partner->name;
        giTrsMisuSel = chit->partner->creditSel;
        gcTrsMisuLimit = chit->partner->creditLimit;
    }

    // Customer.
    ClearCstCode();
    // The join reads CstCode as it stands now, so the balances are the customer's present ones,
    // not those at the time of the sale.
    if (chit && chit->customer) gtCstCode = *chit->customer;

    // Negation.
    PanChitRow &h = gtPanChit;
    for (Currency *a : {&h.PctHab, &h.PctTax, &h.PctGum, &h.PctBuga, &h.PctNtx, &h.PctRGum, &h.PctCGum, &h.PctMoney, &h.PctDc,
                        &h.PctCard, &h.PctOiSang, &h.PctCSobi, &h.PctSss4})
        *a = -*a;
    PanListRow &p = gtPanList;
    // The points its receipt could claim without a customer go back with it, and the parts its receipt names
    // (the grade's share and fixed bonus, the goods points) turn with the rest.
    h.PctChk = -h.PctChk;
    // PclGum03 and PclGum04 are not turned: they hold running totals, which TakeBackCardSalePoints
    // writes anew.
    for (Currency *a : {&p.PclJaSangPum, &p.PclTaSangPum, &p.PclGum01, &p.PclGum02, &p.PclGum05, &p.PclGum06, &p.PclGum07, &p.PclGum08,
                        &p.PclGum09, &p.PclGum10})
        *a = -*a;
    gtCardCmit.gcCmitGum = -gtCardCmit.gcCmitGum;
    // A pay-back hands out the cash the sale kept: what the customer gave less the change, with no change of
    // its own (turned, the change would read as money owed back to the shop).
    h.PctMoney -= h.PctCGum;
    // With 10000 stored in PctMoney and PctRGum and 2000 in PctCGum, the negation leaves -10000
    // and -2000; subtracting -2000 brings both to -8000.
    h.PctRGum -= h.PctCGum;
    // Zeroed last, because both subtractions need the turned change.
    h.PctCGum = Currency();
    for (qint32 i = 1; i <= lines; ++i) {
        PanGodsLine &l = gtPanGods[i];
        for (Currency *a : {&l.PcgSu, &l.PcgMoneysu, &l.PcgCardsu, &l.PcgGum, &l.PcgMoneygum, &l.PcgCardgum, &l.PcgDc}) *a = -*a;
    }
}

// Adding takes points away here, because LoadPanChit has already turned the amounts: a sale that
// gave 50 holds -50 in PclGum02, so 300 points become 250. Run on an image that is not turned, it
// would credit the points a second time.
void TakeBackCardSalePoints()
{
    CstCodeRow &c = gtCstCode;
    PanListRow &l = gtPanList;
    c.CcdJumsu += l.PclGum02;
    c.CcdTjumsu += l.PclGum02;
    c.CcdKemra += l.PclGum01;
    c.CcdTkemra += l.PclGum01;
    // A free return in between may have taken part of what this sale gave already.
    gtKeepCustomerAboveZero(c, l);
    // Copied only after the correction above, so that the list row shows the totals the customer
    // really ends up with.
    l.PclGum03 = c.CcdTkemra;
    l.PclGum04 = c.CcdTjumsu;
}

// LoadPanChit copies terminal and cashier from the original sale; this replaces them with those
// making the pay-back, and would be overwritten if it ran first.
void SetPayBackOwner()
{
    gtPanChit.PctPosNo = giSetPosNo;
    gtPanChit.PctPsnKey = gcLogPsnKey;
    gtPanList.PclPosNo = giSetPosNo;
    gtPanList.PclPsnKey = gcLogPsnKey;
}

// Empty only when the chit is not found; a chit paid without a card still gives a record, with the
// card fields as stored. The amount keeps its stored sign, unlike the one LoadPanChit puts into
// gtCardCmit.
std::optional<CardCmitRec> gtChitCardApproval(const ReturnedChit &chit)
{
    std::optional<CardCmitRec> out;
    // The month table follows from the chit's own date: 20240315 gives year 2024 and month 3.
    const QString suffix = gsMonthSuffixOf(chit.date8.left(4).toInt(), chit.date8.mid(4, 2).toInt());
    readRows(SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctChtNo=?").arg(suffix), {chit.date8, int(chit.chtNo)}),
             [&](const Recordset &rs, qint32) {
                 PanChitRow h;
                 h.fromRow(rs);
                 CardCmitRec c;
                 c.gsCmitMeipCode = h.PctCdComNo;
                 c.gsCmitCardName = h.PctCdComName;
                 c.gsCmitCardNo = h.PctCardNo;
                 c.gsCmitValid = h.PctCardDate;
                 c.gcCmitGum = h.PctCard;
                 c.gsCmitNo = h.PctCmitNo;
                 c.gsCmitDate = h.PctCmitDate;
                 c.gsCmitGaM = h.PctGamyNo;
                 out = c;
             });
    return out;
}
