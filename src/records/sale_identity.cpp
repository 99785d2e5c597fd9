/*
 * Finds a sale that is already stored, in two steps. A query on the header's day, terminal, time
 * of writing, total and card part gives candidate chit numbers; then the goods lines of each
 * candidate are compared with those of the sale. Candidates come in ascending order, so the lowest
 * matching number is returned.
 */
#include "records/sale_identity.h"

#include <QList>
#include <tuple>

#include "foundation/recordset.h"
#include "foundation/values.h"

namespace {

using LineKey = std::tuple<Currency, Currency, Currency>;  // goods key, quantity, amount

// Gaps between lines are skipped, but the order of the used lines is kept and counts in the
// comparison.
QList<LineKey> linesInUse(const PanGodsRows &lines)
{
    QList<LineKey> out;
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i)
        if (lines[i].inUse()) out << LineKey{lines[i].PcgGdsKey, lines[i].PcgSu, lines[i].PcgGum};
    return out;
}

} // namespace

qint32 glStoredChitNo(const DbConn &conn, const QString &suffix, const PanChitRow &h, const PanGodsRows &lines, qint32 onlyNo,
                      const std::function<bool(qint32)> &otherSale)
{
    // Without its time of writing a sale cannot be told from another of the same goods; its card part tells a card
    // sale from a cash one of the same goods in the same second.
    if (h.PctWrttime.trimmed().isEmpty()) return 0;
    QList<qint32> candidates;
    RsPtr rs;
    glOpenRs(conn, rs,
             SqlStatement(QStringLiteral("Select PctChtNo From PanChit%1 Where PctYear=? And PctMon=? And PctDay=? And PctDate=?"
                                         " And PctPosNo=? And PctWrtdate=? And PctWrttime=? And PctHab=? And PctCard=? Order By PctChtNo")
                              .arg(suffix),
                          {h.PctYear, h.PctMon, h.PctDay, h.PctDate, h.PctPosNo, h.PctWrtdate, h.PctWrttime, QVariant::fromValue(h.PctHab),
                           QVariant::fromValue(h.PctCard)}));
    // All numbers are gathered before the recordset is closed, because rs is opened again for each
    // candidate.
    for (; !rs->eof(); rs->moveNext()) candidates << qint32(gcVal(rs->field(0)).toLong());
    CloseRs(rs);
    const QList<LineKey> wanted = linesInUse(lines);
    for (const qint32 no : candidates) {
        if (onlyNo > 0 && no != onlyNo) continue;
        glOpenRs(conn, rs,
                 SqlStatement(QStringLiteral("Select PcgGdsKey, PcgSu, PcgGum From PanGods%1 Where PcgYear=? And PcgMon=? And PcgDay=?"
                                             " And PcgDate=? And PcgChtNo=? Order By PcgSeqNo")
                                  .arg(suffix),
                              {h.PctYear, h.PctMon, h.PctDay, h.PctDate, no}));
        QList<LineKey> stored;
        // Rows without a goods key are dropped by the same rule as in linesInUse.
        for (; !rs->eof(); rs->moveNext())
            if (!gcVal(rs->field(0)).isZero()) stored << LineKey{gcVal(rs->field(0)), gcVal(rs->field(1)), gcVal(rs->field(2))};
        CloseRs(rs);
        // Lists are equal only in the same order and length, so two swapped lines do not match.
        // otherSale is asked only once the lines agree.
        if (stored == wanted && !(otherSale && otherSale(no))) return no;
    }
    return 0;
}
