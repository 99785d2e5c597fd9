/*
 * Turns chit images into insert statements and stores a whole chit under one new number. The two
 * public writers each describe their chit in a ChitKind, whose callbacks work on global images,
 * and storeChit runs the common sequence on gAdoPos: number, header, then the used lines and row
 * texts. The held writer works on Save copies, while the delivery writer changes the live images
 * and restores them after an error. The outcome is left in glPanChtNo and gsPanChtErr as well as
 * in the return value.
 */
#include "records/held_chits.h"

#include <functional>

#include "foundation/database.h"
#include "foundation/text_bytes.h"
#include "records/chit_numbering.h"
#include "records/chit_writer_state.h"

// The values of the fitted copy of a row text.
#define VK_FIELD_BIND_FITTED(T, N) rowimage::bind(fitted.N),

// ---- row images ---------------------------------------------------------------------------------------

namespace {
SqlStatement insert(const QString &table, const QStringList &columns, QVariantList values)
{
    return rowimage::insertStatement(table, columns, std::move(values));
}
} // namespace

// The field list expands to one read per column, with the second argument as the name prefix:
// P##ChtNo becomes WctChtNo. A column added to the list therefore reaches the reads and the
// inserts together.
void WatChitRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CHIT_HEAD_FIELDS(VK_FIELD_READ, Wct)
}
void BdlChitRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CHIT_HEAD_FIELDS(VK_FIELD_READ, Bct)
}
void WatGodsLine::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CHIT_LINE_FIELDS(VK_FIELD_READ, Wcg)
}
void BdlGodsLine::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CHIT_LINE_FIELDS(VK_FIELD_READ, Bcg)
}
void WatGodsSpeedRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CHIT_SPEED_FIELDS(VK_FIELD_READ, Wcg)
}
void BdlGodsSpeedRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_CHIT_SPEED_FIELDS(VK_FIELD_READ, Bcg)
}
void DlvChitRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_DLV_CHIT_FIELDS(VK_FIELD_READ)
}

// Names and values expand from the same list, which keeps each value in step with its column.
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
SqlStatement WatGodsLine::insertSql() const
{
    return insert(QStringLiteral("WatGodsT"), {VK_CHIT_LINE_FIELDS(VK_FIELD_NAME, Wcg)},
                  {VK_CHIT_LINE_FIELDS(VK_FIELD_BIND, Wcg)});
}
SqlStatement BdlGodsLine::insertSql() const
{
    return insert(QStringLiteral("BdlGods"), {VK_CHIT_LINE_FIELDS(VK_FIELD_NAME, Bcg)},
                  {VK_CHIT_LINE_FIELDS(VK_FIELD_BIND, Bcg)});
}
SqlStatement WatGodsSpeedRow::insertSql() const
{
    // The copy lets the image keep its full text. It must be called fitted, because
    // VK_FIELD_BIND_FITTED refers to a local of that name.
    WatGodsSpeedRow fitted = *this;
    fitted.WcgSText = gsFitRowText(WcgSText);
    return insert(QStringLiteral("WatGodsTSpeed"), {VK_CHIT_SPEED_FIELDS(VK_FIELD_NAME, Wcg)},
                  {VK_CHIT_SPEED_FIELDS(VK_FIELD_BIND_FITTED, Wcg)});
}
SqlStatement BdlGodsSpeedRow::insertSql() const
{
    BdlGodsSpeedRow fitted = *this;
    fitted.BcgSText = gsFitRowText(BcgSText);
    return insert(QStringLiteral("BdlGodsSpeed"), {VK_CHIT_SPEED_FIELDS(VK_FIELD_NAME, Bcg)},
                  {VK_CHIT_SPEED_FIELDS(VK_FIELD_BIND_FITTED, Bcg)});
}

SqlStatement DlvChitRow::insertSql(const QString &table) const
{
    return insert(table, {VK_DLV_CHIT_FIELDS(VK_FIELD_NAME)}, {VK_DLV_CHIT_FIELDS(VK_FIELD_BIND)});
}

// Example: if a text is too long and the last ";" within the first 300 bytes is byte 296, the
// result is those 296 bytes. A text without any ";" in that range is simply cut at the limit.
QString gsFitRowText(const QString &text)
{
    // The limit counts bytes, not characters: 160 Hangul syllables take 320 bytes in CP949 and are
    // too long.
    if (glByteLen(text) <= kChitRowTextBytes) return text;
    const QString cut = gsCutByte(text, kChitRowTextBytes);
    const qsizetype lastCell = cut.lastIndexOf(u';');
    // The +1 keeps the closing ";" of the last whole cell.
    return lastCell >= 0 ? cut.left(lastCell + 1) : cut;
}

// ---- named operations ---------------------------------------------------------------------------------

SqlStatement gsWatChitTInsSql() { return gtWatChitTSave.insertSql(); }
SqlStatement gsWatGodsTInsSql(int i) { return gtWatGodsTSave[i].insertSql(); }
SqlStatement gsWatGodsTSpeedInsSql(int i) { return gtWatGodsTSpeedSave[i].insertSql(); }
SqlStatement gsBdlChitInsSql() { return gtBdlChit.insertSql(); }
SqlStatement gsBdlGodsInsSql(int i) { return gtBdlGods[i].insertSql(); }
SqlStatement gsBdlGodsSpeedInsSql(int i) { return gtBdlGodsSpeed[i].insertSql(); }

void MoveWatChitT(const Recordset &rs) { gtWatChitT.fromRow(rs); }
// Fills element i alone. Elements left from an earlier chit stay until the matching Clear call,
// and the writer would store them as part of the next one.
void MoveWatGodsT(const Recordset &rs, int i) { gtWatGodsT[i].fromRow(rs); }
void MoveWatGodsTSpeed(const Recordset &rs, int i) { gtWatGodsTSpeed[i].fromRow(rs); }
void MoveBdlChit(const Recordset &rs) { gtBdlChit.fromRow(rs); }
void MoveBdlGods(const Recordset &rs, int i) { gtBdlGods[i].fromRow(rs); }
void MoveBdlGodsSpeed(const Recordset &rs, int i) { gtBdlGodsSpeed[i].fromRow(rs); }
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

// Carries a failed step to the handler in storeChit. It has no base class, so the handler for
// std::exception would not catch it.
struct StepFailure {
    QString step;
    int number;
    QString text;
};

// The error is read from the connection at once, before the rollback can replace it.
void runStep(const DbConn &conn, const SqlStatement &st, const QString &step)
{
    if (!conn->execute(st)) throw StepFailure{step, conn->lastErrorNumber(), conn->lastErrorText()};
}

// Example: a failure on the third line with number -1 starts with "[gsWatGodsTInsSql(3):-1:".
QString errorText(const QString &step, int number, const QString &text)
{
    return u'[' + step + u':' + QString::number(number) + u':' + text + u']';
}

// The parts that differ between the held and the delivery chit.
struct ChitKind {
    QString writerName, headStep, lineStep, speedStep;
    QString what; // the chit as the cashier calls it
    // Returns 0 when the day has no free number left.
    std::function<qint32()> nextNumber;
    std::function<void(qint32)> setHeadNumber;
    // Asked separately for each index, so a row text can be stored without a sale line and the
    // other way round.
    std::function<bool(int)> lineUsed, rowUsed;
    std::function<void(int, qint32)> setLineNumber, setRowNumber;
    // The builders read the images when called, so the number setters must have run before them.
    std::function<SqlStatement()> headSql;
    std::function<SqlStatement(int)> lineSql, rowSql;
};

// Stores the chit and returns an empty string, or the error text. If the caller holds the
// transaction, a failure leaves the rows inserted so far for the caller to roll back.
QString storeChit(const ChitKind &k, qint16 callerHoldsTrans)
{
    const DbConn conn = gAdoPos;
    // True only while a transaction begun here is open, so the rollback at the end never touches
    // the caller's.
    bool began = false;
    // Declared outside the try block because the handlers for errors without a step of their own
    // report this one.
    QString step = k.writerName;
    try {
        if (!conn) throw StepFailure{step, -1, QStringLiteral("The terminal database is not open.")};
        if (callerHoldsTrans == 0) {
            if (!conn->beginTrans()) throw StepFailure{step, conn->lastErrorNumber(), conn->lastErrorText()};
            began = true;
        }
        // A failed numbering query is reported under the header step, as the header cannot be stored without it.
        step = k.headStep;
        const qint32 no = k.nextNumber();
        if (no == 0) {
            const QString text = QStringLiteral("오늘 %1 전표번호(1~%2)를 모두 사용하여 저장할 수 없습니다.").arg(k.what).arg(kChtNoMax);
            throw StepFailure{step, 0, text};
        }
        // The header image must carry the number before headSql builds its statement.
        k.setHeadNumber(no);
        glPanChtNo = no;
        runStep(conn, k.headSql(), step);
        // Entries run from 1 to 150; index 0 is not stored.
        for (int i = 1; i <= 150; ++i) {
            // Unused entries are numbered too; only the insert depends on lineUsed.
            k.setLineNumber(i, glPanChtNo);
            if (k.lineUsed(i)) {
                // Set before the call below, since building the statement can itself throw and
                // must be reported under this line.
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
            // Without this, a failed commit would be reported under the last line or row text.
            step = k.writerName;
            if (!conn->commitTrans()) throw StepFailure{step, conn->lastErrorNumber(), conn->lastErrorText()};
            // After the commit there is nothing left to roll back.
            began = false;
        }
        return QString();
    } catch (const StepFailure &f) {
        gsPanChtErr = errorText(f.step, f.number, f.text);
    } catch (const DbError &e) {
        gsPanChtErr = errorText(step, e.number, e.text);
    } catch (const RowImageError &e) {
        gsPanChtErr = errorText(step, e.number, e.text);
    } catch (const std::exception &e) {
        // A standard exception carries no error number, so -1 is reported.
        gsPanChtErr = errorText(step, -1, QString::fromUtf8(e.what()));
    }
    // Clears a number that may already have been assigned, so that callers do not take the chit as
    // stored.
    glPanChtNo = 0;
    if (began) conn->rollbackTrans();
    return gsPanChtErr;
}

} // namespace

// Works on copies, so gtWatChitT keeps its old number even after success; the new one is in the
// Save images and glPanChtNo.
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
    k.what = QStringLiteral("대기");
    k.nextNumber = [] { return glWatChtNoFree(gtWatChitTSave.WctDate); };
    k.setHeadNumber = [](qint32 no) { gtWatChitTSave.WctChtNo = no; };
    // A line counts as used when it has a goods key, a grid row when its text is not empty.
    k.lineUsed = [](int i) { return !gtWatGodsTSave[i].WcgGdsKey.isZero(); };
    k.rowUsed = [](int i) { return !gtWatGodsTSpeedSave[i].WcgSText.isEmpty(); };
    k.setLineNumber = [](int i, qint32 no) { gtWatGodsTSave[i].WcgChtNo = no; };
    k.setRowNumber = [](int i, qint32 no) { gtWatGodsTSpeedSave[i].WcgSChtNo = no; };
    k.headSql = [] { return gsWatChitTInsSql(); };
    k.lineSql = [](int i) { return gsWatGodsTInsSql(i); };
    k.rowSql = [](int i) { return gsWatGodsTSpeedInsSql(i); };
    return storeChit(k, callerHoldsTrans);
}

// On success the live images keep the new number. The copies taken first are needed because
// storeChit numbers header and entries before it knows whether all inserts succeed.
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
    k.what = QStringLiteral("배달");
    k.nextNumber = [] { return glBdlChtNoFree(gtBdlChit.BctDate); };
    k.setHeadNumber = [](qint32 no) { gtBdlChit.BctChtNo = no; };
    k.lineUsed = [](int i) { return !gtBdlGods[i].BcgGdsKey.isZero(); };
    k.rowUsed = [](int i) { return !gtBdlGodsSpeed[i].BcgSText.isEmpty(); };
    // Takes the number from the header image instead of the argument, which relies on
    // setHeadNumber having run first.
    k.setLineNumber = [](int i, qint32) { gtBdlGods[i].BcgChtNo = gtBdlChit.BctChtNo; };
    k.setRowNumber = [](int i, qint32) { gtBdlGodsSpeed[i].BcgSChtNo = gtBdlChit.BctChtNo; };
    k.headSql = [] { return gsBdlChitInsSql(); };
    k.lineSql = [](int i) { return gsBdlGodsInsSql(i); };
    k.rowSql = [](int i) { return gsBdlGodsSpeedInsSql(i); };
    const QString err = storeChit(k, callerHoldsTrans);
    // Undoes the numbering in all three images, including that of unused entries.
    if (!err.isEmpty()) {
        gtBdlChit = keepHead;
        gtBdlGods = keepLines;
        gtBdlGodsSpeed = keepRows;
    }
    return err;
}
