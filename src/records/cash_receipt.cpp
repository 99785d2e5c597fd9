/*
 * Books cash receipts in the month table PanMoney + yymm and reads back, per merchant slot, those
 * a chit carries. Writing runs through the shared row gtPanMoney: gsPanMoneyInsSql gives it a
 * number and builds the insert, then WritePanMoney or gsInsertPanMoneyRows executes it, so the row
 * must be filled first. Reading joins the chit's mark, its PanCard slots and its PanMoney row into
 * five slots. The pay-back functions narrow those to the shares being returned and put them in
 * words.
 */
#include "records/cash_receipt.h"
#include "records/rows/books_door.h"
#include "records/rows/sale_statements.h"

#include <exception>

#include "foundation/failure_notice.h"
#include "foundation/card_mask.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "foundation/vat_split.h"
#include "records/chit_returns.h"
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
    // The same field list declares the members and builds the insert's names and values, so a
    // field added to it needs its column in the table.
    VK_PAN_MONEY_FIELDS(VK_FIELD_READ)
}

SqlStatement PanMoneyRow::insertSql(qint16 yymm) const
{
    // Only the masked number is stored, cut to its column like every text.
    PanMoneyRow r = *this;
    // The mask goes on a copy, so the row itself, often the shared gtPanMoney, keeps the full
    // number after the insert is built.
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
    // The number is sought by the work date and not by the row's PmoDate, so the row and yymm have
    // to belong to that date.
    const QString date = gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0);
    RsPtr rs;
    glOpenRs(gAdoMain, rs,
             SqlStatement(QStringLiteral("Select Max(PmoNo) as PmoNo From %1 Where PmoDate=?").arg(table), {date}));
    // A day without receipts counts as 0 and starts at 1; a highest number of 7 gives 8.
    gtPanMoney.PmoNo = (gcVal(rs->eof() ? QVariant() : rs->field(QStringLiteral("PmoNo"))) + Currency(1)).toLong();
    CloseRs(rs);
    // Numbers are read, not reserved: step over any that a row already holds.
    while (glOpenRs(gAdoMain, rs,
                    SqlStatement(QStringLiteral("Select PmoNo From %1 Where PmoDate=? And PmoNo=?").arg(table),
                                 {date, bind(gtPanMoney.PmoNo)}))
           > 0) {
        CloseRs(rs);
        // If another counter stored 8 and 9 since the maximum was read, two rounds end at 10. The
        // number stays in gtPanMoney for the caller.
        ++gtPanMoney.PmoNo;
    }
    CloseRs(rs);
    return gtPanMoney.insertSql(yymm);
}

void WritePanMoney(qint16 yymm)
{
    // No transaction is opened here; the insert belongs to whatever the caller has open on
    // gAdoMain.
    const SqlStatement st = gsPanMoneyInsSql(yymm);
    if (!gAdoMain->execute(st)) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
}

CashReceiptSplit cashReceiptSplit(Currency hab)
{
    const VatSplit s = gtVatSplit(hab, Currency(), SupplyRounding::Floor);
    return {s.supply, s.vat};
}

// Failures come back as text instead of being thrown. When the caller's transaction was joined,
// nothing is rolled back here, so on a non-empty result the caller has to undo the rows already
// inserted.
QString gsInsertPanMoneyRows(const QList<PanMoneyRow> &rows, qint16 yymm, bool joinOpen)
{
    if (rows.isEmpty()) return {};
    const QString step = QStringLiteral("gsPanMoneyInsSql");
    const auto errorText = [&](int number, const QString &text) { return QStringLiteral("[%1:%2:%3]").arg(step).arg(number).arg(text); };
    if (!gAdoMain) return errorText(0, QStringLiteral("데이터베이스 연결이 없습니다."));
    // With joinOpen set but no transaction open, this still begins and ends its own.
    const bool own = !(joinOpen && gAdoMain->inTransaction());
    if (own && !gAdoMain->beginTrans()) return errorText(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
    // gsPanMoneyInsSql works on gtPanMoney, so the screen's row is set aside and put back on the
    // failing paths too.
    const PanMoneyRow keep = gtPanMoney;
    QString failure;
    try {
        // A receipt the host issued without a sale is booked as it stands.
        const BooksDoor door({gAdoMain}, BooksCopyKind::Money);
        for (const PanMoneyRow &row : rows) {
            gtPanMoney = row;
            const CashReceiptSplit split = cashReceiptSplit(row.PmoHab);
            // Whatever the passed row held in these three amounts is replaced by figures worked
            // out from PmoHab.
            gtPanMoney.PmoTax = row.PmoHab;
            gtPanMoney.PmoGum = split.gum;
            gtPanMoney.PmoBuga = split.buga;
            // Each row is numbered after the one before it was inserted, so the maximum read
            // already counts that row and the numbers run on.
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
        // A failed commit becomes the failure text and then takes the same rollback as a failed
        // insert.
        if (failure.isEmpty() && !gAdoMain->commitTrans()) failure = errorText(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (!failure.isEmpty()) gAdoMain->rollbackTrans();
    }
    return failure;
}

std::array<ChitSlotReceipt, 5> gtChitSlotReceipts(const DbConn &conn, const QString &date8, qint32 chtNo)
{
    std::array<ChitSlotReceipt, 5> out;
    const QString suffix = gsChitMonthSuffix(date8);
    // A date that gives no month, or a month without a chit table, yields five empty slots and no
    // error.
    if (suffix.isEmpty() || giTableExists(conn, QStringLiteral("PanChit") + suffix) == 0) return out;
    RsPtr rs;
    bool issued = false;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PctSss5 From PanChit%1 Where PctDate=? And PctChtNo=?").arg(suffix), {date8, chtNo})) > 0)
        issued = gcVal(rs->field(0)) == Currency(1);
    CloseRs(rs);
    if (!issued || giTableExists(conn, QStringLiteral("PanCard") + suffix) == 0) return out;
    // A card slot carries its card part; a cash receipt's slot only its cash part.
    glOpenRs(conn, rs,
             SqlStatement(QStringLiteral("Select PcdSeqNo, PcdMoney, PcdCmitNo, PcdCmitDate, PcdCardNo, PcdPosNo, PcdDanNo From PanCard%1 Where PcdDate=? And PcdChtNo=?"
                                         " And PcdCardGum=0 And PcdMoney<>0")
                              .arg(suffix),
                          {date8, chtNo}));
    for (; rs && !rs->eof(); rs->moveNext()) {
        const qint64 k = gcVal(rs->field(0)).wholeTrunc();
        const QString no = gsVal(rs->field(2));
        // The slot number indexes the array, so anything outside 0 to 4 is dropped, as is a row
        // without an approval number, which is what marks a slot as filled.
        if (k < 0 || k > 4 || no.isEmpty()) continue;
        out[size_t(k)] = {gcVal(rs->field(1)), no, gsVal(rs->field(3)), QString(), Currency(),
                          ApprovalGiver{qint16(gcVal(rs->field(5)).wholeTrunc()), gsVal(rs->field(6)).trimmed(), {}}};
    }
    CloseRs(rs);
    // The slot rows keep the number masked as a card's; the chit's receipt row keeps a phone number whole.
    if (giTableExists(conn, QStringLiteral("PanMoney") + suffix) == 0) return out;
    QString cardNo;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select PmoCardNo From PanMoney%1 Where PmoDate=? And PmoChtNo=?").arg(suffix), {date8, chtNo})) > 0)
        cardNo = gsVal(rs->field(0));
    CloseRs(rs);
    // The chit has one customer number, so every filled slot gets the same one.
    for (ChitSlotReceipt &r : out)
        if (!r.cmitNo.isEmpty()) r.cardNo = cardNo;
    return out;
}

std::array<ChitSlotReceipt, 5> gtPaidBackSlotReceipts(const std::array<Currency, 5> &shares)
{
    std::array<ChitSlotReceipt, 5> out;
    if (!gtReturnRecalledChit) return out;
    const std::array<ChitSlotReceipt, 5> all = gtChitSlotReceipts(gAdoMain, gtReturnRecalledChit->date8, gtReturnRecalledChit->chtNo);
    // A receipt of 3,100 with a share of -1,400 gets back 1,400. A share of zero, or one of
    // -3,200, leaves the slot empty.
    for (size_t k = 0; k < out.size(); ++k)
        if (!all[k].cmitNo.isEmpty() && all[k].money > Currency() && shares[k] < Currency() && -shares[k] <= all[k].money) {
            out[k] = all[k];
            out[k].back = -shares[k];
        }
    return out;
}

QString gsPaidBackReceiptNamed(const QString &merchant, const ChitSlotReceipt &r)
{
    const QString named = QStringLiteral("%1 승인번호 %2, %3원").arg(merchant, r.cmitNo, gsGumText(r.money, 0));
    return r.back == r.money ? named : named + QStringLiteral(" 중 %1원").arg(gsGumText(r.back, 0));
}

QString gsPaidBackReceiptsElsewhere(const std::array<ChitSlotReceipt, 5> &back, const std::array<QString, 5> &merchants)
{
    QList<CancelAsked> asked;
    // The slot index ties a receipt to its merchant's name, so both arrays must be in the same
    // slot order.
    for (size_t k = 0; k < back.size(); ++k)
        if (!back[k].cmitNo.isEmpty()) asked << CancelAsked{gsPaidBackReceiptNamed(merchants[k], back[k]), {back[k].giver}, {}};
    return gsCancelElsewhereText(true, asked, giSetPosNo, true);
}
