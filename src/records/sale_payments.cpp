/*
 * Moves the payment-list row and the card slots of a chit between database rows and their global
 * images, and builds their statements for the work month's tables. The plain Move functions copy a
 * row as stored, the Cancel ones then turn the sign of its amounts. List rows are deleted by the
 * header's date and chit number, so the header image has to be filled first. Card numbers are
 * masked while the INSERT is built, not in the image.
 */
#include "records/sale_payments.h"
#include "records/rows/sale_statements.h"

#include "foundation/card_mask.h"
#include "foundation/kv_settings.h"
#include "records/row_image.h"
#include "records/sale_header.h"

using namespace rowimage;

void PanListRow::fromRow(const Recordset &rs)
{
    const RowReader r(rs);
    VK_PANLIST_FIELDS(VK_FIELD_READ)
}

SqlStatement PanListRow::insertSql(const QString &table) const
{
    static const QStringList columns = {VK_PANLIST_FIELDS(VK_FIELD_NAME)};
    QVariantList values = {VK_PANLIST_FIELDS(VK_FIELD_BIND)};
    return insertStatement(table, columns, std::move(values));
}

void PanCardSlot::fromRow(const Recordset &rs)
{
    const RowReader r(rs);
    VK_PANCARD_FIELDS(VK_FIELD_READ)
}

SqlStatement PanCardSlot::insertSql(const QString &table) const
{
    static const QStringList columns = {VK_PANCARD_FIELDS(VK_FIELD_NAME)};
    QVariantList values = {VK_PANCARD_FIELDS(VK_FIELD_BIND)};
    // A swiped text keeps its track data after "=": only the card number before it is stored, masked. The
    // number a cash receipt went to may be a resident number: that keeps its first 7 digits.
    const QString number = PcdCardNo.section(u'=', 0, 0).trimmed();
    const QString id = gsMaskIdNo(number);
    // An unchanged result from gsMaskIdNo means it found nothing to mask as a resident number, so
    // the card mask is applied instead.
    values[columns.indexOf(QStringLiteral("PcdCardNo"))] = id != number ? id : gsMaskCardNo(number);
    return insertStatement(table, columns, std::move(values));
}

static void checkSlot(int k)
{
    // Slot 5 passes although it holds no data; -1 or 6 throws before the array is touched.
    if (k < 0 || k > PanCardRows::MaxSlot) throw RowImageError(RowImageError::Subscript, QStringLiteral("Subscript out of range: card slot %1").arg(k));
}

PanCardSlot &PanCardRows::operator[](int k)
{
    checkSlot(k);
    return cards[size_t(k)];
}

const PanCardSlot &PanCardRows::operator[](int k) const
{
    checkSlot(k);
    return cards[size_t(k)];
}

void ClearPanList() { gtPanList.clear(); }
void ClearPanListT() { gtPanListT.clear(); }
void MovePanList(const Recordset &rs) { gtPanList.fromRow(rs); }

void MovePanListCancel(const Recordset &rs)
{
    // Only the fields listed below turn; PclGum03 to PclGum07 stay as the row has them.
    PanListRow &l = gtPanList;
    l.fromRow(rs);
    // The parts its receipt names of the points it earned turn with them.
    for (Currency *a : {&l.PclJaSangPum, &l.PclTaSangPum, &l.PclGum01, &l.PclGum02, &l.PclGum08, &l.PclGum09, &l.PclGum10}) *a = -*a;
}

SqlStatement gsPanListInsSql() { return gtPanList.insertSql(QStringLiteral("PanList") + gsWorkMonSuffix()); }
SqlStatement gsPanListTInsSql() { return gtPanListT.insertSql(QStringLiteral("PanListT") + gsWorkMonSuffix()); }

static SqlStatement deleteList(const QString &table, const PanChitRow &h)
{
    return SqlStatement(QStringLiteral("Delete From %1 Where PclDate=? And PclChtNo=?").arg(table), {h.PctDate, int(h.PctChtNo)});
}

SqlStatement gsPanListDelSql() { return deleteList(QStringLiteral("PanList") + gsWorkMonSuffix(), gtPanChit); }
SqlStatement gsPanListTDelSql() { return deleteList(QStringLiteral("PanListT") + gsWorkMonSuffix(), gtPanChitT); }

void ClearPanCard() { gtPanCard.clear(); }
void ClearPanCardT() { gtPanCardT.clear(); }
void MovePanCard(const Recordset &rs, qint32 slot) { gtPanCard[slot].fromRow(rs); }

void MovePanCardCancel(const Recordset &rs, qint32 slot)
{
    // The slot is checked before the row is read, so a bad index throws with the images unchanged.
    // Approval number and date stay those of the original card payment.
    PanCardSlot &c = gtPanCard[slot];
    c.fromRow(rs);
    for (Currency *a : {&c.PcdHabGum, &c.PcdCardGum, &c.PcdMoney}) *a = -*a;
}

SqlStatement gsPanCardInsSql(qint32 slot) { return gtPanCard[slot].insertSql(QStringLiteral("PanCard") + gsWorkMonSuffix()); }
SqlStatement gsPanCardTInsSql(qint32 slot) { return gtPanCardT[slot].insertSql(QStringLiteral("PanCardT") + gsWorkMonSuffix()); }

QString gsMultiSlotNamed(qint16 k)
{
    if (k == 0) return QStringLiteral("매장");
    // The setting's key ends in two digits: slot 2 reads PosMultiCardCompBigo02. A name of blanks
    // only counts as none after trimming.
    const QString name = gsRegChar(QStringLiteral("PosMultiCardCompBigo%1").arg(k, 2, 10, QChar(u'0'))).trimmed();
    return name.isEmpty() ? QStringLiteral("가맹점 %1").arg(k) : name;
}
