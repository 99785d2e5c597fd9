#include "customers/cst_points.h"

#include <QDateTime>
#include <cmath>

#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/chit_numbering.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "records/row_image.h"

using rowimage::bind;

Currency gcCstIrtAddend(qint16 irt)
{
    switch (irt) {
    case 0: return Currency::fromRaw(9000);
    case 1: return Currency::fromRaw(5000);
    default: return Currency();
    }
}

CstEditRate gtCstEditRate(qint16 irt)
{
    CstEditRate r;
    r.won = qint16(glRegInt(QStringLiteral("PosCstJumsu")));
    r.points = qint16(glRegInt(QStringLiteral("PosCstJumsuPoint")));
    if (r.points == 0) r.points = 1;
    r.addend = gcCstIrtAddend(irt);
    return r;
}

Currency gcCstEditAmountOfPoints(Currency points, const CstEditRate &r)
{
    const Currency v = gcGumDiv(gcGumMul(points, Currency(r.won), 0).abs(), Currency(r.points), 2);
    return points > Currency() ? v : -v;
}

Currency gcCstEditPointsOfAmount(Currency amount, const CstEditRate &r)
{
    // A rate of 0 won per unit earns nothing rather than dividing by zero.
    if (r.won == 0) return Currency();
    const double m = std::fabs(amount.toDouble() / double(r.won) * double(r.points));
    Currency p;
    try {
        p = (Currency::fromDouble(m) + r.addend).floorWhole();
    } catch (...) {
        return Currency();
    }
    return amount > Currency() ? p : -p;
}

QString gsCstEditEntryText(const QString &typed)
{
    QString kept;
    for (const QChar c : typed)
        if ((c >= u'0' && c <= u'9') || c == u'-') kept += c;
    Currency v;
    if (!Currency::parse(kept, v)) return kept;  // "-" alone waits for its digits
    return gsGumText(v, 1);
}

QString gsCstEditLedger(qint16 tsState)
{
    return tsState != 0 ? QStringLiteral("CstWnjgT") : QStringLiteral("CstWnjg");
}

namespace {

void must(const DbConn &conn, bool ok)
{
    if (!ok) throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
}

} // namespace

bool SaveCstEdit(const DbConn &conn, Currency addPoints, Currency addAmount)
{
    if (!conn) return false;
    const bool central = giTsState != 0;
    const QString ledger = gsCstEditLedger(giTsState);
    const QDateTime now = gfPosClock();
    const QString d = now.toString(QStringLiteral("yyyyMMdd"));
    const QString h = now.toString(QStringLiteral("HHmmss"));
    if (!conn->beginTrans()) return false;
    try {
        RsPtr rs;
        if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select CcdKemra, CcdJumsu From CstCode Where CcdKey=?"),
                                            {bind(gtCstCode.CcdKey)}))
            <= 0) {
            CloseRs(rs);
            conn->rollbackTrans();
            return false;
        }
        const Currency yK = gcVal(rs->field(0));
        const Currency yJ = gcVal(rs->field(1));
        CloseRs(rs);

        // The lowest free entry number of the customer and day (centrally among this store's entries).
        SqlStatement seek(QStringLiteral("Select CwjChtNo From ") + ledger + QStringLiteral(" Where CwjKey=? And CwjDate=?"),
                          {bind(gtCstCode.CcdKey), d});
        if (central) {
            seek.sql += QStringLiteral(" And CwjComNo=?");
            seek.values << bind(giSupTrsNo);
        }
        seek.sql += QStringLiteral(" Order by CwjChtNo");
        glOpenRs(conn, rs, seek);
        qint32 n = 1;
        for (; !rs->eof(); rs->moveNext()) {
            if (gcVal(rs->field(0)).toLong() != n) break;
            ++n;
        }
        CloseRs(rs);

        const QString psn = gsCutByte(gsTrim(gsCutByte(gsLogID, 10)) + u'(' + gsTrim(gsCutByte(gsLogPsnName, 10)) + u')', 30);
        QString cols = QStringLiteral("CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,");
        QVariantList vals{bind(gtCstCode.CcdKey), now.date().year(), now.date().month(), now.date().day(), d};
        if (central) {
            cols += QStringLiteral("CwjComNo,");
            vals << bind(giSupTrsNo);
        }
        cols += QStringLiteral("CwjChtNo,CwjGdsKey,CwjGods,CwjPsn,CwjYkemra,CwjYJumsu,CwjRKemra,CwjKemra,CwjJumsu,"
                               "CwjNkemra,CwjNJumsu,CwjWrtdate,CwjWrtTime,CwjBigo,CwjSss1,CwjSss2,CwjSss3,CwjSss4,CwjSss5");
        vals << n << 0 << gsCutByte(QStringLiteral("점수금액추가"), 30) << psn << bind(yK) << bind(yJ) << 0
             << bind(addAmount) << bind(addPoints) << bind(yK + addAmount) << bind(yJ + addPoints) << d << h
             << gsCutByte(QStringLiteral("POS[") + QString::number(giSetPosNo) + u']', 30) << 3 << 0 << 0 << 0 << 0;
        QString marks;
        for (qsizetype i = 0; i < vals.size(); ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        must(conn, conn->execute(SqlStatement(QStringLiteral("Insert into ") + ledger + QStringLiteral(" (") + cols
                                                  + QStringLiteral(") Values (") + marks + u')',
                                              vals)));

        CstCodeRow &c = gtCstCode;
        c.CcdTkemra += addAmount;
        c.CcdTjumsu += addPoints;
        c.CcdKemra += addAmount;
        c.CcdJumsu += addPoints;
        c.CcdLpdate = d;
        RunCstCodeUpt(conn);

        WritePosLogs(1, kPlgCustomerEdited,
                     c.CcdNo.toString() + u',' + c.CcdName + u',' + gsCyText(addPoints, 0) + u',' + gsCyText(c.CcdJumsu, 0) + u','
                         + gsCyText(addAmount, 0) + u',' + gsCyText(c.CcdKemra, 0) + u',' + QString::number(giSupTrsNo));
        must(conn, conn->commitTrans());
        return true;
    } catch (const std::exception &) {
        if (conn->inTransaction()) conn->rollbackTrans();
        return false;
    } catch (...) {
        if (conn->inTransaction()) conn->rollbackTrans();
        return false;
    }
}
