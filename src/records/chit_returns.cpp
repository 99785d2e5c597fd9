#include "records/chit_returns.h"

#include "foundation/recordset.h"
#include "foundation/text_log.h"
#include "foundation/values.h"
#include "schema/table_creation.h"
#include "schema/table_def.h"

namespace {

const QString kTable = QStringLiteral("PanReturn");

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

qint32 intOf(const QVariant &v) { return qint32(gcVal(v).wholeTrunc()); }

bool returnStored(const DbConn &c, const QString &date8, qint32 chtNo)
{
    RsPtr rs;
    const qint32 n = glOpenRs(c, rs,
                              SqlStatement(QStringLiteral("Select PrtChtNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?"),
                                           {date8, chtNo}));
    CloseRs(rs);
    return n > 0;
}

void insertReturn(const DbConn &c, const QString &orgDate8, qint32 orgChtNo, const QString &date8, qint32 chtNo, qint16 posNo)
{
    if (!c->execute(SqlStatement(QStringLiteral("Insert Into PanReturn (PrtOrgDate, PrtOrgChtNo, PrtDate, PrtChtNo, PrtPosNo) "
                                                "Values (?,?,?,?,?)"),
                                 {orgDate8, orgChtNo, date8, chtNo, posNo})))
        throw DbError(c->lastErrorNumber(), c->lastErrorText());
}

QString dateText(const QString &date8)
{
    return date8.size() == 8 ? date8.left(4) + u'.' + date8.mid(4, 2) + u'.' + date8.mid(6, 2) : date8;
}

bool oneDatabase() { return gAdoMain.get() == gAdoPos.get() || gAdoMain->identity() == gAdoPos->identity(); }

// The number the shop stored a chit of terminal posNo under, from the shop's log of sent chits; 0 when
// the chit has not been sent.
qint32 sentChitNo(qint16 posNo, const QString &date8, qint32 ownNo)
{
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

// One return into the shop's record, unless the shop holds a return of that chit already.
void putInShop(const QString &orgDate8, qint32 orgNo, const QString &date8, qint32 chtNo, qint16 posNo)
{
    if (returnStored(gAdoMain, orgDate8, orgNo)) {
        WriteTextLog(0, QStringLiteral("반품기록 전송: %1-%2 는 매장에 이미 반품되어 있음 (오프라인 반품 %3-%4)")
                            .arg(orgDate8)
                            .arg(orgNo)
                            .arg(date8)
                            .arg(chtNo));
        return;
    }
    insertReturn(gAdoMain, orgDate8, orgNo, date8, chtNo, posNo);
}

} // namespace

bool gbChitReturned(const QString &date8, qint32 chtNo)
{
    if (giTableExists(gAdoMain, kTable) == 0) return false;
    return returnStored(gAdoMain, date8, chtNo);
}

QString gsChitReturnedText(const QString &date8, qint32 chtNo)
{
    return QStringLiteral("이 전표(%1, %2)는 이미 반품(거래취소)되었습니다.\r\n같은 전표를 다시 반품하거나 수정할 수 없습니다.")
        .arg(dateText(date8))
        .arg(chtNo);
}

QString gsChitReturnRefusal(const QString &date8, qint32 chtNo)
{
    try {
        return gbChitReturned(date8, chtNo) ? gsChitReturnedText(date8, chtNo) : QString();
    } catch (const DbError &e) {
        WriteTextLog(0, QStringLiteral("반품기록 조회실패 %1 %2").arg(e.number).arg(e.text.simplified()));
        return QStringLiteral("이 전표가 이미 반품되었는지 확인하지 못했습니다.\r\n잠시 후 다시 불러 주십시오.");
    }
}

void EnsureChitReturns(const DbConn &conn)
{
    if (giTableExists(conn, kTable) == 0) EnsureTable(conn, layout(), kTable);
}

bool gbRecordChitReturn(const QString &orgDate8, qint32 orgChtNo, const QString &date8, qint32 chtNo, qint16 posNo)
{
    if (returnStored(gAdoMain, orgDate8, orgChtNo)) return false;
    insertReturn(gAdoMain, orgDate8, orgChtNo, date8, chtNo, posNo);
    return true;
}

void SendChitReturns(const QString &date8, qint32 ownNo, qint32 shopNo, qint16 posNo)
{
    if (giTableExists(gAdoPos, kTable) == 0) return;
    struct Row {
        QString date8;
        qint32 no;
        qint16 posNo;
    };
    const auto read = [&](const QString &sql) {
        QList<Row> rows;
        RsPtr rs;
        const qint32 n = glOpenRs(gAdoPos, rs, SqlStatement(sql, {date8, ownNo}));
        for (qint32 i = 0; i < n && !rs->eof(); ++i, rs->moveNext())
            rows << Row{gsVal(rs->field(0)).trimmed(), intOf(rs->field(1)), qint16(intOf(rs->field(2)))};
        CloseRs(rs);
        return rows;
    };
    // The chit is a refund: the chit it returned is in the shop already, or goes there later with this row.
    for (const Row &org : read(QStringLiteral("Select PrtOrgDate, PrtOrgChtNo, PrtPosNo From PanReturn Where PrtDate=? And PrtChtNo=?")))
        if (const qint32 orgNo = sentChitNo(posNo, org.date8, org.no)) putInShop(org.date8, orgNo, date8, shopNo, org.posNo);
    // The chit was returned by a refund sent before it (a refund of a later month is sent first).
    for (const Row &ret : read(QStringLiteral("Select PrtDate, PrtChtNo, PrtPosNo From PanReturn Where PrtOrgDate=? And PrtOrgChtNo=?")))
        if (const qint32 retNo = sentChitNo(posNo, ret.date8, ret.no)) putInShop(date8, shopNo, ret.date8, retNo, ret.posNo);
}

void CopyShopReturns(qint16 posNo, const QString &orgDate8, qint32 orgShopNo)
{
    if (oneDatabase() || giTableExists(gAdoMain, kTable) == 0 || giTableExists(gAdoMain, QStringLiteral("SendLog")) == 0) return;
    QString sql = QStringLiteral("Select R.PrtOrgDate, S.SlgKey, R.PrtDate, R.PrtChtNo, R.PrtPosNo From PanReturn R "
                                 "Join SendLog S On S.SlgKind='C' And S.SlgPosNo=? And S.SlgDate=R.PrtOrgDate And S.SlgNewNo=R.PrtOrgChtNo");
    QVariantList values{posNo};
    if (!orgDate8.isEmpty()) {
        sql += QStringLiteral(" Where R.PrtOrgDate=? And R.PrtOrgChtNo=?");
        values << orgDate8 << orgShopNo;
    }
    struct Row {
        QString orgDate8;
        qint32 orgOwnNo;
        QString date8;
        qint32 chtNo;
        qint16 posNo;
    };
    QList<Row> rows;
    RsPtr rs;
    const qint32 n = glOpenRs(gAdoMain, rs, SqlStatement(sql, values));
    for (qint32 i = 0; i < n && !rs->eof(); ++i, rs->moveNext())
        rows << Row{gsVal(rs->field(0)).trimmed(), intOf(rs->field(1)), gsVal(rs->field(2)).trimmed(), intOf(rs->field(3)),
                    qint16(intOf(rs->field(4)))};
    CloseRs(rs);
    if (rows.isEmpty()) return;
    EnsureChitReturns(gAdoPos);
    for (const Row &r : rows)
        if (r.orgOwnNo != 0 && !returnStored(gAdoPos, r.orgDate8, r.orgOwnNo))
            insertReturn(gAdoPos, r.orgDate8, r.orgOwnNo, r.date8, r.chtNo, r.posNo);
}
