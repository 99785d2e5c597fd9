#include "records/held_chits.h"

#include <functional>

#include "foundation/database.h"
#include "foundation/text_bytes.h"
#include "records/chit_numbering.h"
#include "records/chit_writer_state.h"

using namespace imagefields;

// ---- row images ---------------------------------------------------------------------------------------

void WatChitRow::fromRow(const Recordset &rs) { VK_CHIT_HEAD_FIELDS(VK_FIELD_READ, Wct) }
void BdlChitRow::fromRow(const Recordset &rs) { VK_CHIT_HEAD_FIELDS(VK_FIELD_READ, Bct) }

SqlStatement WatChitRow::insertSql() const
{
    return insert(QStringLiteral("WatChitT"), {VK_CHIT_HEAD_FIELDS(VK_FIELD_NAME, Wct)},
                  {VK_CHIT_HEAD_FIELDS(VK_FIELD_BIND, Wct)});
}

SqlStatement BdlChitRow::insertSql() const
{
    return insert(QStringLiteral("BdlChit"), {VK_CHIT_HEAD_FIELDS(VK_FIELD_NAME, Bct)},
                  {VK_CHIT_HEAD_FIELDS(VK_FIELD_BIND, Bct)});
}

void WatGodsLines::clear()
{
    for (int i = 1; i <= 150; ++i) { VK_CHIT_LINE_FIELDS(VK_FIELD_CLEAR_AT, Wcg) }
}
void BdlGodsLines::clear()
{
    for (int i = 1; i <= 150; ++i) { VK_CHIT_LINE_FIELDS(VK_FIELD_CLEAR_AT, Bcg) }
}
void WatGodsSpeedRows::clear()
{
    for (int i = 1; i <= 150; ++i) { VK_CHIT_SPEED_FIELDS(VK_FIELD_CLEAR_AT, Wcg) }
}
void BdlGodsSpeedRows::clear()
{
    for (int i = 1; i <= 150; ++i) { VK_CHIT_SPEED_FIELDS(VK_FIELD_CLEAR_AT, Bcg) }
}

void WatGodsLines::fromRow(const Recordset &rs, int i)
{
    checkLineIndex(i);
    VK_CHIT_LINE_FIELDS(VK_FIELD_READ_AT, Wcg)
}
void BdlGodsLines::fromRow(const Recordset &rs, int i)
{
    checkLineIndex(i);
    VK_CHIT_LINE_FIELDS(VK_FIELD_READ_AT, Bcg)
}
void WatGodsSpeedRows::fromRow(const Recordset &rs, int i)
{
    checkLineIndex(i);
    VK_CHIT_SPEED_FIELDS(VK_FIELD_READ_AT, Wcg)
}
void BdlGodsSpeedRows::fromRow(const Recordset &rs, int i)
{
    checkLineIndex(i);
    VK_CHIT_SPEED_FIELDS(VK_FIELD_READ_AT, Bcg)
}

SqlStatement WatGodsLines::insertSql(int i) const
{
    checkLineIndex(i);
    return insert(QStringLiteral("WatGodsT"), {VK_CHIT_LINE_FIELDS(VK_FIELD_NAME, Wcg)},
                  {VK_CHIT_LINE_FIELDS(VK_FIELD_BIND_AT, Wcg)});
}
SqlStatement BdlGodsLines::insertSql(int i) const
{
    checkLineIndex(i);
    return insert(QStringLiteral("BdlGods"), {VK_CHIT_LINE_FIELDS(VK_FIELD_NAME, Bcg)},
                  {VK_CHIT_LINE_FIELDS(VK_FIELD_BIND_AT, Bcg)});
}

namespace {
// The row text goes in cut to the column; the other values as held.
SqlStatement speedInsert(const QString &table, const QStringList &columns, QVariantList values)
{
    values[6] = gsFitRowText(values[6].toString());
    return insert(table, columns, values);
}
} // namespace

SqlStatement WatGodsSpeedRows::insertSql(int i) const
{
    checkLineIndex(i);
    return speedInsert(QStringLiteral("WatGodsTSpeed"), {VK_CHIT_SPEED_FIELDS(VK_FIELD_NAME, Wcg)},
                       {VK_CHIT_SPEED_FIELDS(VK_FIELD_BIND_AT, Wcg)});
}
SqlStatement BdlGodsSpeedRows::insertSql(int i) const
{
    checkLineIndex(i);
    return speedInsert(QStringLiteral("BdlGodsSpeed"), {VK_CHIT_SPEED_FIELDS(VK_FIELD_NAME, Bcg)},
                       {VK_CHIT_SPEED_FIELDS(VK_FIELD_BIND_AT, Bcg)});
}

void DlvChitRow::fromRow(const Recordset &rs) { VK_DLV_CHIT_FIELDS(VK_FIELD_READ) }

QString gsFitRowText(const QString &text)
{
    if (glByteLen(text) <= kChitRowTextBytes) return text;
    const QString cut = gsCutByte(text, kChitRowTextBytes);
    const qsizetype lastCell = cut.lastIndexOf(u';');
    return lastCell >= 0 ? cut.left(lastCell + 1) : cut;
}

// ---- named operations ---------------------------------------------------------------------------------

SqlStatement gsWatChitTInsSql() { return gtWatChitTSave.insertSql(); }
SqlStatement gsWatGodsTInsSql(int i) { return gtWatGodsTSave.insertSql(i); }
SqlStatement gsWatGodsTSpeedInsSql(int i) { return gtWatGodsTSpeedSave.insertSql(i); }
SqlStatement gsBdlChitInsSql() { return gtBdlChit.insertSql(); }
SqlStatement gsBdlGodsInsSql(int i) { return gtBdlGods.insertSql(i); }
SqlStatement gsBdlGodsSpeedInsSql(int i) { return gtBdlGodsSpeed.insertSql(i); }

void MoveWatChitT(const Recordset &rs) { gtWatChitT.fromRow(rs); }
void MoveWatGodsT(const Recordset &rs, int i) { gtWatGodsT.fromRow(rs, i); }
void MoveWatGodsTSpeed(const Recordset &rs, int i) { gtWatGodsTSpeed.fromRow(rs, i); }
void MoveBdlChit(const Recordset &rs) { gtBdlChit.fromRow(rs); }
void MoveBdlGods(const Recordset &rs, int i) { gtBdlGods.fromRow(rs, i); }
void MoveBdlGodsSpeed(const Recordset &rs, int i) { gtBdlGodsSpeed.fromRow(rs, i); }
void MoveDlvChit(const Recordset &rs) { gtDlvChit.fromRow(rs); }

void ClearWatChitT() { gtWatChitT.clear(); }
void ClearWatGodsT() { gtWatGodsT.clear(); }
void ClearWatGodsTSpeed() { gtWatGodsTSpeed.clear(); }
void ClearWatChitTSave() { gtWatChitTSave.clear(); }
void ClearWatGodsTSave() { gtWatGodsTSave.clear(); }
void ClearBdlChit() { gtBdlChit.clear(); }
void ClearBdlGods() { gtBdlGods.clear(); }
void ClearBdlGodsSpeed() { gtBdlGodsSpeed.clear(); }
void ClearDlvChit() { gtDlvChit.clear(); }

// ---- writers ------------------------------------------------------------------------------------------

namespace {

struct StepFailure {
    QString step;
    int number;
    QString text;
};

void runStep(const DbConn &conn, const SqlStatement &st, const QString &step)
{
    if (!conn->execute(st)) throw StepFailure{step, conn->lastErrorNumber(), conn->lastErrorText()};
}

QString errorText(const QString &step, int number, const QString &text)
{
    return u'[' + step + u':' + QString::number(number) + u':' + text + u']';
}

// The parts that differ between the held and the delivery chit.
struct ChitKind {
    QString writerName, headStep, lineStep, speedStep;
    std::function<qint32()> nextNumber;
    std::function<void(qint32)> setHeadNumber;
    std::function<bool(int)> lineUsed, rowUsed;
    std::function<void(int, qint32)> setLineNumber, setRowNumber;
    std::function<SqlStatement()> headSql;
    std::function<SqlStatement(int)> lineSql, rowSql;
};

QString storeChit(const ChitKind &k, qint16 callerHoldsTrans)
{
    const DbConn conn = gAdoPos;
    bool began = false;
    QString step = k.writerName;
    try {
        if (!conn) throw StepFailure{step, -1, QStringLiteral("The terminal database is not open.")};
        if (callerHoldsTrans == 0) {
            if (!conn->beginTrans()) throw StepFailure{step, conn->lastErrorNumber(), conn->lastErrorText()};
            began = true;
        }
        // A failed numbering query is reported under the header step, as the header cannot be stored without it.
        step = k.headStep;
        qint32 no = k.nextNumber();
        if (no > 999999) no = 1;
        k.setHeadNumber(no);
        glPanChtNo = no;
        runStep(conn, k.headSql(), step);
        for (int i = 1; i <= 150; ++i) {
            k.setLineNumber(i, glPanChtNo);
            if (k.lineUsed(i)) {
                step = k.lineStep + u'(' + QString::number(i) + u')';
                runStep(conn, k.lineSql(i), step);
            }
            k.setRowNumber(i, glPanChtNo);
            if (k.rowUsed(i)) {
                step = k.speedStep + u'(' + QString::number(i) + u')';
                runStep(conn, k.rowSql(i), step);
            }
        }
        if (began) {
            step = k.writerName;
            if (!conn->commitTrans()) throw StepFailure{step, conn->lastErrorNumber(), conn->lastErrorText()};
            began = false;
        }
        return QString();
    } catch (const StepFailure &f) {
        gsPanChtErr = errorText(f.step, f.number, f.text);
    } catch (const DbError &e) {
        gsPanChtErr = errorText(step, e.number, e.text);
    } catch (const std::exception &e) {
        gsPanChtErr = errorText(step, -1, QString::fromUtf8(e.what()));
    }
    glPanChtNo = 0;
    if (began) conn->rollbackTrans();
    return gsPanChtErr;
}

} // namespace

QString gsWatChitTInsert(qint16 callerHoldsTrans)
{
    gsPanChtErr.clear();
    gtWatChitTSave = gtWatChitT;
    gtWatGodsTSave = gtWatGodsT;
    gtWatGodsTSpeedSave = gtWatGodsTSpeed;
    glPanChtNo = gtWatChitTSave.WctChtNo;

    ChitKind k;
    k.writerName = QStringLiteral("gsWatChitTInsert");
    k.headStep = QStringLiteral("gsWatChitTInsSql");
    k.lineStep = QStringLiteral("gsWatGodsTInsSql");
    k.speedStep = QStringLiteral("gsWatGodsTSpeedInsSql");
    k.nextNumber = [] { return glWatChtNoNext(gtWatChitTSave.WctDate, 1); };
    k.setHeadNumber = [](qint32 no) { gtWatChitTSave.WctChtNo = no; };
    k.lineUsed = [](int i) { return !gtWatGodsTSave.WcgGdsKey[i].isZero(); };
    k.rowUsed = [](int i) { return !gtWatGodsTSpeedSave.WcgSText[i].isEmpty(); };
    k.setLineNumber = [](int i, qint32 no) { gtWatGodsTSave.WcgChtNo[i] = no; };
    k.setRowNumber = [](int i, qint32 no) { gtWatGodsTSpeedSave.WcgSChtNo[i] = no; };
    k.headSql = [] { return gsWatChitTInsSql(); };
    k.lineSql = [](int i) { return gsWatGodsTInsSql(i); };
    k.rowSql = [](int i) { return gsWatGodsTSpeedInsSql(i); };
    return storeChit(k, callerHoldsTrans);
}

QString gsBdlChitInsert(qint16 callerHoldsTrans)
{
    gsPanChtErr.clear();
    const BdlChitRow keepHead = gtBdlChit;
    const BdlGodsLines keepLines = gtBdlGods;
    const BdlGodsSpeedRows keepRows = gtBdlGodsSpeed;
    glPanChtNo = gtBdlChit.BctChtNo;

    ChitKind k;
    k.writerName = QStringLiteral("gsBdlChitInsert");
    k.headStep = QStringLiteral("gsBdlChitInsSql");
    k.lineStep = QStringLiteral("gsBdlGodsInsSql");
    k.speedStep = QStringLiteral("gsBdlGodsSpeedInsSql");
    k.nextNumber = [] { return glBdlChtNoNext(gtBdlChit.BctDate); };
    k.setHeadNumber = [](qint32 no) { gtBdlChit.BctChtNo = no; };
    k.lineUsed = [](int i) { return !gtBdlGods.BcgGdsKey[i].isZero(); };
    k.rowUsed = [](int i) { return !gtBdlGodsSpeed.BcgSText[i].isEmpty(); };
    k.setLineNumber = [](int i, qint32) { gtBdlGods.BcgChtNo[i] = gtBdlChit.BctChtNo; };
    k.setRowNumber = [](int i, qint32) { gtBdlGodsSpeed.BcgSChtNo[i] = gtBdlChit.BctChtNo; };
    k.headSql = [] { return gsBdlChitInsSql(); };
    k.lineSql = [](int i) { return gsBdlGodsInsSql(i); };
    k.rowSql = [](int i) { return gsBdlGodsSpeedInsSql(i); };
    const QString err = storeChit(k, callerHoldsTrans);
    if (!err.isEmpty()) {
        gtBdlChit = keepHead;
        gtBdlGods = keepLines;
        gtBdlGodsSpeed = keepRows;
    }
    return err;
}
