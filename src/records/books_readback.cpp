// Reads back what a change wrote, in as few statements as the change allows, and runs the books' rules on it.
#include "records/books_readback.h"

#include <QMap>
#include <QStringList>

#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"

namespace {

// Every branch of the one statement gives: its kind, a chit's date and number, 12 figures and 4 texts.
constexpr int kFigures = 12;
constexpr int kTexts = 4;
// The number of the kind travels as column 0 of a row and is cast back to Kind in the reading
// loop. Column 1 is the date, 2 the chit number, 3 to 14 the figures and 15 to 18 the texts.
enum Kind { Header, List, Line, Customer, Partner, PartnerCard, HeldByChit, HeldByCard };

// Builds one Select of the union. Short lists are filled up with Null because Union All needs the
// same number of columns from each branch: three figures given become three and nine Nulls. The
// question marks in from are not bound here, so the caller adds their values to its own list in
// the same order.
QString branch(Kind kind, const QString &date, const QString &no, QStringList figures, QStringList texts, const QString &from)
{
    while (figures.size() < kFigures) figures << QStringLiteral("Null");
    while (texts.size() < kTexts) texts << QStringLiteral("Null");
    return QStringLiteral("Select %1, %2, %3, %4, %5 From %6")
        .arg(QString::number(int(kind)), date, no, figures.join(QStringLiteral(", ")), texts.join(QStringLiteral(", ")), from);
}

struct ChitKey {
    QString date8;
    qint32 no = 0;
};

// The chits of one month table, each found by its whole key (year, month, day, date, number) so that the
// tables' primary keys find them.
struct MonthChits {
    QString suffix;
    QList<ChitKey> keys;

    // Returns the condition and appends five values for each key, in the order of its question
    // marks: 20240315 with number 7 gives 2024, 3, 15, "20240315", 7. Call it in the order in
    // which the conditions stand in the statement, and with at least one key, as an empty list
    // would give "()". The prefix may carry a table alias, as "G.Pcg" does.
    QString where(const QString &prefix, QVariantList &values) const
    {
        QStringList any;
        for (const ChitKey &k : keys) {
            any << QStringLiteral("(%1Year=? And %1Mon=? And %1Day=? And %1Date=? And %1ChtNo=?)").arg(prefix);
            values << k.date8.left(4).toInt() << k.date8.mid(4, 2).toInt() << k.date8.mid(6, 2).toInt() << k.date8 << k.no;
        }
        return any.size() == 1 ? any.first() : u'(' + any.join(QStringLiteral(" Or ")) + u')';
    }
};

// Date and number joined as "20240315/7", the form in which the ties and the judged key are built
// further down. A change here has to be made there too, or rows and ties no longer meet.
QString keyOf(const QVariant &date, const QVariant &no) { return gsVal(date).trimmed() + u'/' + QString::number(gcVal(no).wholeTrunc()); }

// Groups the chits by month table, so that a month costs one set of branches however many of its
// chits are wanted. A chit asked for twice is kept once. A date without a month suffix is passed
// over silently; a tie naming such a chit stays, and the return rules then find its chit missing.
void addChit(QList<MonthChits> &months, const ChitKey &k)
{
    const QString suffix = gsChitMonthSuffix(k.date8);
    if (suffix.isEmpty()) return;
    for (MonthChits &m : months)
        if (m.suffix == suffix) {
            for (const ChitKey &o : m.keys)
                if (o.date8 == k.date8 && o.no == k.no) return;
            m.keys << k;
            return;
        }
    months << MonthChits{suffix, {k}};
}

// A return recorded of the chit: its refund's key, and, for a row a terminal copied from the shop's record, what
// the record tells of it.
struct RecordedReturn {
    ChitKey refund;
    // Set from PrgShop; only such a return may stand in the book without a chit of its own that
    // was read.
    bool shopCopy = false;
    qint16 pos = 0;
    BooksSum money;
    QList<BooksLine> lines;

    // The refund as the record tells it: what it paid back and the goods it took back (how it paid back is not
    // recorded, so no way of paying is counted for it).
    BooksChit asChit() const
    {
        BooksChit c;
        c.date8 = refund.date8;
        c.no = refund.no;
        c.pos = pos;
        c.hab = -money;
        // Quantities and amounts are turned because the return rules count as taken back only
        // lines of negative quantity: 2 pieces for 5000 in the record become -2 and -5000, like
        // the lines of a stored refund.
        for (const BooksLine &l : lines) c.lines << BooksLine{l.key, -l.su, -l.gum, l.name};
        return c;
    }
};

// The returns recorded of the chit, in the order recorded.
QList<RecordedReturn> returnsOf(const DbConn &c, const ReturnedChit &org)
{
    QList<RecordedReturn> out;
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PrgDate, PrgChtNo, PrgShop, PrgPosNo, PrgLine, PrgGdsKey, PrgSu, PrgGum From PanRetGods "
                                                "Where PrgOrgDate=? And PrgOrgChtNo=? Order By PrgSeq, PrgLine"),
                                 {org.date8, org.chtNo}));
    for (; rs && !rs->eof(); rs->moveNext()) {
        if (gcVal(rs->field(4)).isZero()) {
            RecordedReturn r;
            r.refund = ChitKey{gsVal(rs->field(0)).trimmed(), qint32(gcVal(rs->field(1)).wholeTrunc())};
            r.shopCopy = !gcVal(rs->field(2)).isZero();
            r.pos = qint16(gcVal(rs->field(3)).wholeTrunc());
            r.money = gcVal(rs->field(7));
            out << r;
        } else if (!out.isEmpty()) {
            // The record is read without a goods name. The return rules then show the goods by its
            // key, or by the name another refund's line gives it.
            out.last().lines << BooksLine{gcVal(rs->field(5)), gcVal(rs->field(6)), gcVal(rs->field(7)), QString()};
        }
    }
    CloseRs(rs);
    return out;
}

// Every chit of the month holding an approval number the chit written holds (its own rows among them), taking
// money in under it or giving it back; with copies, the terminal's copies of the chits it stored online too.
void addApprovalBranches(const DbConn &c, const QString &month, const ReturnedChit &chit, bool copies, QStringList &branches, QVariantList &values)
{
    // The values of the subquery below are kept apart, because its text is put into two to four
    // branches and each of them needs its own copy of the values. The two where calls add the same
    // five values, so it does not matter which of the two arguments is evaluated first.
    QVariantList own;
    MonthChits written{month, {ChitKey{chit.date8, chit.chtNo}}};
    const QString numbers = QStringLiteral("(Select PctCmitNo From PanChit%1 Where %2 Union Select PcdCmitNo From PanCard%1 Where %3)")
                                .arg(month, written.where(QStringLiteral("Pct"), own), written.where(QStringLiteral("Pcd"), own));
    // A chit with merchants' card rows holds its approvals there; its header only sums them.
    branches << branch(HeldByChit, QStringLiteral("A.PctDate"), QStringLiteral("A.PctChtNo"), {QStringLiteral("A.PctCard"), QStringLiteral("A.PctSss2")},
                       {QStringLiteral("A.PctCmitNo"), QStringLiteral("A.PctCmitDate"), QStringLiteral("A.PctGamyNo")},
                       QStringLiteral("PanChit%1 A Where A.PctCard<>0 And A.PctCmitNo<>'' And A.PctCmitNo In %2 And Not Exists (Select 1 From PanCard%1 C "
                                      "Where C.PcdYear=A.PctYear And C.PcdMon=A.PctMon And C.PcdDay=A.PctDay And C.PcdDate=A.PctDate "
                                      "And C.PcdChtNo=A.PctChtNo And C.PcdCardGum<>0)")
                           .arg(month, numbers));
    // One copy of the subquery's values for the branch just added; leaving it out would shift the
    // values of all branches after it.
    values << own;
    branches << branch(HeldByCard, QStringLiteral("PcdDate"), QStringLiteral("PcdChtNo"), {QStringLiteral("PcdCardGum")},
                       {QStringLiteral("PcdCmitNo"), QStringLiteral("PcdCmitDate"), QStringLiteral("PcdGaMyNo"), QStringLiteral("PcdDanNo")},
                       QStringLiteral("PanCard%1 Where PcdCardGum<>0 And PcdCmitNo<>'' And PcdCmitNo In %2").arg(month, numbers));
    values << own;
    const QString copiesTable = QStringLiteral("PanChitT") + month, cardCopies = QStringLiteral("PanCardT") + month;
    // The tables of copies are looked up first, since naming a table that does not exist would
    // fail the whole union. A copied chit may come back by its header and by its card rows as
    // well; the approval rules compare only different chits and tell a pair once, so this adds no
    // break.
    if (copies && giTableExists(c, copiesTable)) {
        branches << branch(HeldByChit, QStringLiteral("PctDate"), QStringLiteral("PctChtNo"), {QStringLiteral("PctCard"), QStringLiteral("PctSss2")},
                           {QStringLiteral("PctCmitNo"), QStringLiteral("PctCmitDate"), QStringLiteral("PctGamyNo")},
                           QStringLiteral("%1 Where PctCard<>0 And PctCmitNo<>'' And PctCmitNo In %2").arg(copiesTable, numbers));
        values << own;
        if (giTableExists(c, cardCopies)) {
            branches << branch(HeldByCard, QStringLiteral("PcdDate"), QStringLiteral("PcdChtNo"), {QStringLiteral("PcdCardGum")},
                               {QStringLiteral("PcdCmitNo"), QStringLiteral("PcdCmitDate"), QStringLiteral("PcdGaMyNo"), QStringLiteral("PcdDanNo")},
                               QStringLiteral("%1 Where PcdCardGum<>0 And PcdCmitNo<>'' And PcdCmitNo In %2").arg(cardCopies, numbers));
            values << own;
        }
    }
}

// An approval row of the branches above, at the cursor.
BooksApproval approvalAt(Kind kind, const QString &key, const RsPtr &rs)
{
    const auto figure = [&rs](int i) { return gcVal(rs->field(3 + i)); };
    const auto text = [&rs](int i) { return gsVal(rs->field(3 + kFigures + i)).trimmed(); };
    // Texts 0 and 1 are the approval's number and day, text 2 the merchant. A PctSss2 of 9 marks a
    // partner's collection, whose negative amounts the approval rules leave out.
    if (kind == HeldByChit) return BooksApproval{key, text(2), text(0), text(1), figure(0), figure(1) == Currency(9)};
    // PcdDanNo goes before PcdGaMyNo as the merchant when it is filled. The collection mark is not
    // set for card rows.
    return BooksApproval{key, text(3).isEmpty() ? text(2) : text(3), text(0), text(1), figure(0)};
}

} // namespace

// Gathers the chits wanted by month, builds one union over them and sorts its rows into the book
// by their kind. The returns of a chit paid back need a statement of their own beforehand, since
// they decide which further chits the union has to fetch. What depends on the whole result is
// settled after the loop: card collections, chits without a header, copied returns and the credit
// limit.
BooksReadBack gtReadBackBooks(const DbConn &c, const BooksTouched &t)
{
    BooksReadBack out;
    if (!c) throw DbError(3704, QStringLiteral("Operation is not allowed when the object is closed."));
    const QString month = gsChitMonthSuffix(t.chit.date8);
    // The suffix becomes part of the table names below, so a date that gives none stops here
    // instead of being passed over as in addChit.
    if (month.isEmpty()) throw DbError(-1, QStringLiteral("invalid chit date ") + t.chit.date8);
    QList<MonthChits> months;
    // The chit written goes in first, so there is at least one month and the union is never empty.
    addChit(months, ChitKey{t.chit.date8, t.chit.chtNo});
    QList<RecordedReturn> recorded;
    if (t.paidBack) {
        addChit(months, ChitKey{t.paidBack->date8, t.paidBack->chtNo});
        recorded = returnsOf(c, *t.paidBack);
        for (const RecordedReturn &r : recorded) {
            const ChitKey &k = r.refund;
            // A tie is the pair of sale and refund, in that order. It is kept whether or not the
            // refund's chit is found, which is how the return rules notice a lost one.
            out.book.ties << std::pair{t.paidBack->date8 + u'/' + QString::number(t.paidBack->chtNo), k.date8 + u'/' + QString::number(k.no)};
            // A refund may lie in a later month than its sale: a sale of 20240330 returned on
            // 20240402 brings in the tables of both months.
            addChit(months, k);
        }
    }

    QStringList branches;
    // Values are bound by position, so this list has to grow in step with the branches. The where
    // calls below append to it while the text of their branch is being built.
    QVariantList values;
    for (const MonthChits &m : months) {
        branches << branch(Header, QStringLiteral("PctDate"), QStringLiteral("PctChtNo"),
                           {QStringLiteral("PctPosNo"), QStringLiteral("PctHab"), QStringLiteral("PctMoney"), QStringLiteral("PctCGum"),
                            QStringLiteral("PctCard"), QStringLiteral("PctOisang"), QStringLiteral("PctCSobi"), QStringLiteral("PctSss4"),
                            QStringLiteral("PctCstKey"), QStringLiteral("PctTrsKey"), QStringLiteral("PctSss2"), QStringLiteral("PctRGum")},
                           {QStringLiteral("PctCmitNo"), QStringLiteral("PctCmitDate"), QStringLiteral("PctGamyNo")},
                           QStringLiteral("PanChit%1 Where %2").arg(m.suffix, m.where(QStringLiteral("Pct"), values)));
        branches << branch(List, QStringLiteral("PclDate"), QStringLiteral("PclChtNo"),
                           {QStringLiteral("PclJaSangPum"), QStringLiteral("PclTaSangPum"), QStringLiteral("PclGum05"), QStringLiteral("PclGum01"),
                            QStringLiteral("PclGum02")},
                           {}, QStringLiteral("PanList%1 Where %2").arg(m.suffix, m.where(QStringLiteral("Pcl"), values)));
        // The Left Join keeps a line whose goods has no row in GdsCode. An inner join would drop
        // it, and the goods counted by the return rules would come out too low.
        branches << branch(Line, QStringLiteral("G.PcgDate"), QStringLiteral("G.PcgChtNo"),
                           {QStringLiteral("G.PcgGdsKey"), QStringLiteral("G.PcgSu"), QStringLiteral("G.PcgGum")}, {QStringLiteral("N.GcdName")},
                           QStringLiteral("PanGods%1 G Left Join GdsCode N On N.GcdKey=G.PcgGdsKey Where %2").arg(m.suffix, m.where(QStringLiteral("G.Pcg"), values)));
    }
    if (!t.customer.isZero()) {
        branches << branch(Customer, QStringLiteral("Null"), QStringLiteral("Null"),
                           {QStringLiteral("CcdKey"), QStringLiteral("CcdKemra"), QStringLiteral("CcdJumsu")}, {QStringLiteral("CcdName")},
                           QStringLiteral("CstCode Where CcdKey=?"));
        values << QVariant::fromValue(t.customer);
    }
    if (!t.partner.isZero()) {
        // What it owes as the sales screen and the credit limit count it: the month's ledger, credit sales and
        // collections of the chits sent.
        const QString sums = QStringLiteral("(Select Sum(%1) From PanChit%2 Where PctTrsKey=T.TcdKey And PctJunsong=1%3)");
        // Added to the sums of booked, cash and card so that they cover collections only; the
        // credit sum goes without it and covers the partner's chits with PctJunsong=1.
        const QString collected = QStringLiteral(" And PctSss2=9");
        branches << branch(Partner, QStringLiteral("Null"), QStringLiteral("Null"),
                           {QStringLiteral("T.TcdKey"), QStringLiteral("T.TcdSss5"), QStringLiteral("T.TcdKemra"),
                            QStringLiteral("(Select Sum(TmsMcMisu) - Sum(TmsMiMiji) From TrsMast%1 Where TmsTrsKey=T.TcdKey And TmsDate Like ?)").arg(month),
                            sums.arg(QStringLiteral("PctOisang"), month, QString()), sums.arg(QStringLiteral("PctRGum"), month, collected),
                            sums.arg(QStringLiteral("PctMoney"), month, collected), sums.arg(QStringLiteral("PctCard"), month, collected),
                            QStringLiteral("T.TcdNo")},
                           {QStringLiteral("T.TcdName")}, QStringLiteral("TrsCode T Where T.TcdKey=?"));
        // The month's pattern comes before the key because the ledger's subselect stands in the
        // Select list, ahead of the Where: for 20240315 the pattern is "202403%".
        values << t.chit.date8.left(6) + u'%' << QVariant::fromValue(t.partner);
        // Single card rows are needed only here, where the partner rules match each card amount
        // taken back with one received under the same approval number.
        if (t.collection) {
            branches << branch(PartnerCard, QStringLiteral("PctDate"), QStringLiteral("PctChtNo"), {QStringLiteral("PctCard")},
                               {QStringLiteral("PctCmitNo"), QStringLiteral("PctCmitDate"), QStringLiteral("PctGamyNo")},
                               QStringLiteral("PanChit%1 Where PctTrsKey=? And PctJunsong=1 And PctSss2=9 And PctCard<>0").arg(month));
            values << QVariant::fromValue(t.partner);
        }
    }
    if (t.approvals) addApprovalBranches(c, month, t.chit, t.terminalCopies, branches, values);

    RsPtr rs;
    // Union All and not Union: a chit may hold two equal lines, the same goods in the same
    // quantity for the same amount, and Union would merge them into one.
    glOpenRs(c, rs, SqlStatement(branches.join(QStringLiteral(" Union All ")), values));
    // Rows of a chit's list, lines and card rows come in any order: the headers first.
    QList<int> later;
    // Both read whichever row the cursor stands on, so they serve the loop and also the return to
    // single rows after it.
    const auto figure = [&rs](int i) { return gcVal(rs->field(3 + i)); };
    const auto text = [&rs](int i) { return gsVal(rs->field(3 + kFigures + i)).trimmed(); };
    // The row number counts from 0 in step with moveNext; a step taken without the other would
    // send setPosition to the wrong row.
    for (int row = 0; rs && !rs->eof(); rs->moveNext(), ++row) {
        const Kind kind = Kind(gcVal(rs->field(0)).wholeTrunc());
        // Of use only to the kinds that belong to a chit; customer and partner rows carry Null for
        // date and number.
        const QString key = keyOf(rs->field(1), rs->field(2));
        switch (kind) {
        case Header: {
            BooksChit h;
            h.date8 = gsVal(rs->field(1)).trimmed();
            h.no = qint32(gcVal(rs->field(2)).wholeTrunc());
            h.pos = qint16(figure(0).wholeTrunc());
            h.hab = figure(1);
            h.cash = figure(2);
            h.change = figure(3);
            h.card = figure(4);
            h.credit = figure(5);
            h.internal = figure(6);
            h.discount = figure(7);
            h.cst = figure(8);
            h.trs = figure(9);
            h.collection = figure(10) == Currency(9);
            h.cmitNo = text(0);
            h.cmitDate = text(1);
            h.merchant = text(2);
            // List and line rows may have come before the header and have already made this entry.
            // What they gathered is carried over before the header replaces it, so a new field
            // filled by another kind of row has to be added to the copies below.
            BooksChit &stored = out.book.chits[h.key()];
            h.lines = stored.lines;
            h.vouchers = stored.vouchers;
            h.points = stored.points;
            h.earned = stored.earned;
            h.earnedPoints = stored.earnedPoints;
            stored = h;
            break;
        }
        case List: {
            // Makes the entry if the header has not come yet. The figures are added and not set,
            // so several list rows of one chit sum up; both voucher columns go into one figure.
            BooksChit &h = out.book.chits[key];
            h.vouchers += BooksSum(figure(0)) + BooksSum(figure(1));
            h.points += figure(2);
            h.earned += figure(3);
            h.earnedPoints += figure(4);
            break;
        }
        case Line:
            out.book.chits[key].lines << BooksLine{figure(0), figure(1), figure(2), text(0)};
            break;
        case Customer: {
            BooksCustomer cst;
            cst.key = figure(0);
            cst.purchases = figure(1);
            cst.points = figure(2);
            cst.name = text(0);
            out.customer = cst;
            break;
        }
        case Partner: {
            BooksPartner p;
            p.key = figure(0);
            // Only the partner's own mark so far; the setting of the shop is joined to it at the
            // end.
            p.limitHeld = figure(1) == Currency(1);
            p.limit = figure(2);
            p.opening = figure(3);
            p.credit = figure(4);
            p.booked = figure(5);
            p.cash = figure(6);
            p.card = figure(7);
            p.name = text(0);
            p.code = figure(8).toString();
            out.partner = p;
            break;
        }
        case PartnerCard:
            // The partner's row may still be to come, as the union has no order, so only the row's
            // number is noted.
            later << row;
            break;
        case HeldByChit:
        case HeldByCard:
            out.approvals << approvalAt(kind, key, rs);
            break;
        }
    }
    // Goes back to the noted rows while the recordset is still open, hence before CloseRs. Without
    // a partner row there is nothing to hang them on and they are dropped.
    if (out.partner && !later.isEmpty()) {
        for (const int row : later) {
            rs->setPosition(row);
            out.partner->cards << BooksPartner::CardRow{qint32(gcVal(rs->field(2)).wholeTrunc()), text(0), figure(0), text(1), text(2)};
        }
    }
    CloseRs(rs);
    // Chits read but not stored (a header missing) stay out of the book.
    for (auto it = out.book.chits.begin(); it != out.book.chits.end();) {
        // An empty date marks an entry that only list or line rows made. erase returns the next
        // entry, so the iterator moves on by itself only when nothing was erased.
        if (it->date8.isEmpty()) it = out.book.chits.erase(it);
        else ++it;
    }
    // A return a terminal copied from the shop's record names its refund by the shop's number: another counter's
    // chit, held by the shop alone. It stands in the book as the record tells it.
    for (const RecordedReturn &r : recorded) {
        const QString key = r.refund.date8 + u'/' + QString::number(r.refund.no);
        // Runs after the clearing above, so that a key left by stray lines does not keep the
        // record's version out. A chit really read goes before the record.
        if (r.shopCopy && !out.book.chits.contains(key)) out.book.chits.insert(key, r.asChit());
    }
    // The limit counts only if both the partner's mark and the setting TrsMisuLimit are 1.
    if (out.partner) out.partner->limitHeld = out.partner->limitHeld && glRegInt(QStringLiteral("TrsMisuLimit")) == 1;
    return out;
}

// Runs the approval branches alone, without the tables of copies. The approval numbers are taken
// from the stored rows of the chit, not from the caller, so the chit has to be written on this
// connection first; one without a number gives an empty list.
QList<BooksApproval> gtReadApprovalHolders(const DbConn &c, const ReturnedChit &chit)
{
    QList<BooksApproval> out;
    const QString month = gsChitMonthSuffix(chit.date8);
    if (month.isEmpty()) throw DbError(-1, QStringLiteral("invalid chit date ") + chit.date8);
    QStringList branches;
    QVariantList values;
    addApprovalBranches(c, month, chit, false, branches, values);
    RsPtr rs;
    glOpenRs(c, rs, SqlStatement(branches.join(QStringLiteral(" Union All ")), values));
    for (; rs && !rs->eof(); rs->moveNext()) out << approvalAt(Kind(gcVal(rs->field(0)).wholeTrunc()), keyOf(rs->field(1), rs->field(2)), rs);
    CloseRs(rs);
    return out;
}

BooksBreaks gtBooksTouchedBreaks(const BooksTouched &t, const BooksReadBack &r)
{
    BooksBreaks out;
    const QString key = t.chit.date8 + u'/' + QString::number(t.chit.chtNo);
    // The chit rules and return rules get the whole book but report only on this chit. Earlier
    // refunds still count in the sums: with 3000 of a 10000 sale paid back before, a refund of
    // 8000 now is over by 1000.
    const QSet<QString> judged{key};
    const auto chit = r.book.chits.constFind(key);
    // The rules below need the chit itself, so without it none of them runs and the result is
    // empty.
    if (chit == r.book.chits.cend()) return out;
    gtBooksChitRules(r.book, &judged, out);
    gtBooksReturnRules(r.book, &judged, out);
    if (t.takeOver) gtBooksTakeOverRules(*chit, out);
    if (t.approvals) {
        // The chit written pays back the chit it is tied to, whether or not its return is read back yet.
        QList<std::pair<QString, QString>> ties = r.book.ties;
        // Without the tie, a refund of -10000 under its sale's approval would count as a second
        // holder of that approval. A tie read back already may be doubled here; the approval rules
        // file ties by refund, so it changes nothing.
        if (t.paidBack) ties << std::pair{t.paidBack->date8 + u'/' + QString::number(t.paidBack->chtNo), key};
        gtBooksApprovalRules(r.approvals, ties, &judged, out);
    }
    if (r.partner) gtBooksPartnerRules(*r.partner, t.collection, t.partnerRaised, out);
    if (r.customer) {
        BooksCustomer c = *r.customer;
        // Only what this change took is judged: a customer below zero before it is not its to mend.
        c.purchasesTaken = t.purchasesTaken;
        c.pointsTaken = t.pointsTaken;
        // A chit paid with points excuses purchases below zero in the customer rules, but not
        // points below zero.
        c.paidByPoints = !chit->points.isZero();
        gtBooksCustomerRules(c, out);
    }
    // Stands outside the block above, so a customer moved is compared with the chit's own even if
    // no customer row was found. A moved key of zero ends the check at once.
    gtBooksCustomerMovedRules(*chit, t.customer, out);
    return out;
}

// Takes t by value because it fills in the partner and the approvals before reading. The images
// must still be those of t.chit, and their rows already written on gAdoMain.
BooksBreaks gtBooksBreaksOfImages(BooksTouched t)
{
    if (!t.collection && !gtPanChit.PctOiSang.isZero()) {
        t.partner = gtPanChit.PctTrsKey;
        // Negative credit, as on a refund, still has the partner read, but the limit is judged
        // only where the debt grows.
        t.partnerRaised = gtPanChit.PctOiSang > Currency();
    }
    t.approvals = !gtPanChit.PctCard.isZero();
    // Looks through the card rows only while no card money has been found. A negative amount
    // counts too, as a refund gives money back under an approval.
    for (int k = 0; k <= PanCardRows::LastDataSlot && !t.approvals; ++k) t.approvals = !gtPanCard[k].PcdCardGum.isZero();
    return gtBooksTouchedBreaks(t, gtReadBackBooks(gAdoMain, t));
}
