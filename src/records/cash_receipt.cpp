#include "records/cash_receipt.h"
#include "records/rows/sale_statements.h"

#include <exception>

#include "foundation/failure_notice.h"
#include "foundation/card_mask.h"
#include "foundation/database.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "foundation/vat_split.h"
#include "schema/table_creation.h"

using rowimage::bind;

namespace {
// Base name + yymm; a month that is no month is refused before it reaches a statement.
QString monthTable(const QString &base, qint16 yymm)
{
    const QString name = gsMonTableName(QString(), base, yymm);
    if (name.isEmpty()) throw DbError(-1, QStringLiteral("Invalid month: %1").arg(yymm));
    return name;
}
} // namespace

void PanMoneyRow::fromRow(const Recordset &rs)
{
    rowimage::RowReader r(rs);
    VK_PAN_MONEY_FIELDS(VK_FIELD_READ)
}

SqlStatement PanMoneyRow::insertSql(qint16 yymm) const
{
    // Only the masked number is stored, cut to its column like every text.
    PanMoneyRow r = *this;
    r.PmoCardNo = gsMaskIdNo(PmoCardNo);
#define VK_FIELD_BIND_R(T, N) rowimage::bind(r.N),
    return rowimage::insertStatement(monthTable(QStringLiteral("PanMoney"), yymm), {VK_PAN_MONEY_FIELDS(VK_FIELD_NAME)},
                                     {VK_PAN_MONEY_FIELDS(VK_FIELD_BIND_R)});
#undef VK_FIELD_BIND_R
}

void ClearPanMoney() { gtPanMoney.clear(); }
void MovePanMoney(const Recordset &rs) { gtPanMoney.fromRow(rs); }

SqlStatement gsPanMoneyInsSql(qint16 yymm)
{
    if (!gAdoMain) throw DbError(-1, QStringLiteral("The database connection is not open."));
    const QString table = monthTable(QStringLiteral("PanMoney"), yymm);
    const QString date = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    RsPtr rs;
    glOpenRs(gAdoMain, rs,
             SqlStatement(QStringLiteral("Select Max(PmoNo) as PmoNo From %1 Where PmoDate=?").arg(table), {date}));
    gtPanMoney.PmoNo = (gcVal(rs->eof() ? QVariant() : rs->field(QStringLiteral("PmoNo"))) + Currency(1)).toLong();
    CloseRs(rs);
    // Numbers are read, not reserved: step over any that a row already holds.
    while (glOpenRs(gAdoMain, rs,
                    SqlStatement(QStringLiteral("Select PmoNo From %1 Where PmoDate=? And PmoNo=?").arg(table),
                                 {date, bind(gtPanMoney.PmoNo)}))
           > 0) {
        CloseRs(rs);
        ++gtPanMoney.PmoNo;
    }
    CloseRs(rs);
    return gtPanMoney.insertSql(yymm);
}

void WritePanMoney(qint16 yymm)
{
    const SqlStatement st = gsPanMoneyInsSql(yymm);
    if (!gAdoMain->execute(st)) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}

CashReceiptSplit cashReceiptSplit(Currency hab)
{
    const VatSplit s = gtVatSplit(hab, Currency(), SupplyRounding::Floor);
    return {s.supply, s.vat};
}

QString gsInsertPanMoneyRows(const QList<PanMoneyRow> &rows, qint16 yymm, bool joinOpen)
{
    if (rows.isEmpty()) return {};
    const QString step = QStringLiteral("gsPanMoneyInsSql");
    const auto errorText = [&](int number, const QString &text) { return QStringLiteral("[%1:%2:%3]").arg(step).arg(number).arg(text); };
    if (!gAdoMain) return errorText(0, QStringLiteral("데이터베이스 연결이 없습니다."));
    const bool own = !(joinOpen && gAdoMain->inTransaction());
    if (own && !gAdoMain->beginTrans()) return errorText(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    const PanMoneyRow keep = gtPanMoney;
    QString failure;
    try {
        for (const PanMoneyRow &row : rows) {
            gtPanMoney = row;
            const CashReceiptSplit split = cashReceiptSplit(row.PmoHab);
            gtPanMoney.PmoTax = row.PmoHab;
            gtPanMoney.PmoGum = split.gum;
            gtPanMoney.PmoBuga = split.buga;
            const SqlStatement st = gsPanMoneyInsSql(yymm);
            if (!gAdoMain->execute(st)) {
                failure = errorText(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
                LogFailure(QStringLiteral("현금영수증 승인 기록 실패"), DbFailure::fromConnection(*gAdoMain, step, st.render()));
                break;
            }
        }
    } catch (const DbError &e) {
        failure = errorText(e.number, e.text);
    } catch (const std::exception &e) {
        failure = errorText(0, QString::fromUtf8(e.what()));
    }
    gtPanMoney = keep;
    if (own) {
        if (failure.isEmpty() && !gAdoMain->commitTrans()) failure = errorText(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (!failure.isEmpty()) gAdoMain->rollbackTrans();
    }
    return failure;
}
