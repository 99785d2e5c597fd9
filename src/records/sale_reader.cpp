#include "records/sale_reader.h"

#include <limits>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "records/goods_customer_records.h"
#include "records/money_gate.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

namespace {

// Opens st on gAdoMain; calls fill for the first row when there is one (or for every row when all is set).
template <class Fill>
qint32 readRows(const SqlStatement &st, Fill fill, bool all = false)
{
    RsPtr rs;
    const qint32 rows = glOpenRs(gAdoMain, rs, st);
    try {
        for (qint32 i = 1; i <= rows && !rs->eof(); ++i) {
            fill(*rs, i);
            if (!all) break;
            rs->moveNext();
        }
    } catch (...) {
        CloseRs(rs);
        throw;
    }
    CloseRs(rs);
    return rows;
}

} // namespace

void LoadPanChit()
{
    const QString orgDate = gsDate8(giOrgYear, giOrgMon, giOrgDay);
    const QString workDate = gsDate8(giWorkYear, giWorkMon, giWorkDay);
    const QString suffix = gsMonthSuffixOf(giOrgYear, giOrgMon);
    const QVariantList key{orgDate, int(glOrgChtNo)};

    // Header.
    ClearPanChit();
    gcCwtCardGum = Currency();
    readRows(SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctChtNo=?").arg(suffix), key),
             [&](const Recordset &rs, qint32) {
                 MovePanChit(rs);
                 gtPanChit.PctYear = giWorkYear;
                 gtPanChit.PctMon = giWorkMon;
                 gtPanChit.PctDay = giWorkDay;
                 gtPanChit.PctDate = workDate;
                 gtPanChit.PctChtNo = 0;
                 gcCwtCardGum = gtPanChit.PctCard;
             });

    // Payment list.
    ClearPanList();
    readRows(SqlStatement(QStringLiteral("Select * From PanList%1 Where PclDate=? And PclChtNo=?").arg(suffix), key),
             [&](const Recordset &rs, qint32) {
                 MovePanList(rs);
                 gtPanList.PclYear = giWorkYear;
                 gtPanList.PclMon = giWorkMon;
                 gtPanList.PclDay = giWorkDay;
                 gtPanList.PclDate = workDate;
                 gtPanList.PclChtNo = 0;
             });

    // Card record from the header's card fields.
    ClearCardCmit();
    gtCardCmit.gsCmitCardNo = gtPanChit.PctCardNo;
    gtCardCmit.gsCmitValid = gtPanChit.PctCardDate;
    gtCardCmit.gcCmitGum = gtPanChit.PctCard;
    // Instalment months are two digits; anything else (empty, junk, out of range) counts as a lump sum.
    const qint64 halbu = gcVal(gtPanChit.PctCdGubun).toInt64();
    gtCardCmit.giCmitHalbu = (halbu >= 0 && halbu <= std::numeric_limits<qint16>::max()) ? qint16(halbu) : qint16(0);
    gtCardCmit.gsCmitNo = gtPanChit.PctCmitNo;
    gtCardCmit.gsCmitDate = gtPanChit.PctCmitDate;

    // Lines, numbered 1, 2, 3 ... in their line order (neither backend promises an order without one).
    ClearPanGods();
    gcTotSu = Currency();
    qint32 lines = 0;
    readRows(SqlStatement(QStringLiteral("Select * From PanGods%1 Where PcgDate=? And PcgChtNo=? Order By PcgSeqNo").arg(suffix), key),
             [&](const Recordset &rs, qint32 i) {
                 MovePanGods(rs, i);
                 PanGodsLine &l = gtPanGods[i];
                 l.PcgYear = giWorkYear;
                 l.PcgMon = giWorkMon;
                 l.PcgDay = giWorkDay;
                 l.PcgDate = workDate;
                 l.PcgChtNo = 0;
                 gcTotSu += l.PcgSu;
                 lines = i;
             },
             true);

    // Trade partner.
    gcTrsKey = Currency();
    gcTrsNo = Currency();
    gsTrsName = QStringLiteral("0");
    readRows(SqlStatement(QStringLiteral("Select * From TrsCode Where TcdKey=?"), {QVariant::fromValue(gtPanChit.PctTrsKey)}),
             [&](const Recordset &rs, qint32) {
                 gcTrsKey = gcVal(rs.field(QStringLiteral("TcdKey")));
                 gcTrsNo = gcVal(rs.field(QStringLiteral("TcdNo")));
                 gsTrsName = gsVal(rs.field(QStringLiteral("TcdName")));
             });

    // Customer.
    ClearCstCode();
    readRows(SqlStatement(QStringLiteral("Select * From CstCode Where CcdKey=?"), {QVariant::fromValue(gtPanChit.PctCstKey)}),
             [&](const Recordset &rs, qint32) { MoveCstCode(rs); });

    // Negation.
    PanChitRow &h = gtPanChit;
    for (Currency *a : {&h.PctHab, &h.PctTax, &h.PctGum, &h.PctBuga, &h.PctNtx, &h.PctRGum, &h.PctCGum, &h.PctMoney, &h.PctDc,
                        &h.PctCard, &h.PctOiSang, &h.PctCSobi, &h.PctSss4})
        *a = -*a;
    PanListRow &p = gtPanList;
    // The points its receipt could claim without a customer go back with it, and the parts its receipt names
    // (the grade's share and fixed bonus, the goods points) turn with the rest.
    h.PctChk = -h.PctChk;
    for (Currency *a : {&p.PclJaSangPum, &p.PclTaSangPum, &p.PclGum01, &p.PclGum02, &p.PclGum05, &p.PclGum06, &p.PclGum07, &p.PclGum08,
                        &p.PclGum09, &p.PclGum10})
        *a = -*a;
    gtCardCmit.gcCmitGum = -gtCardCmit.gcCmitGum;
    // A pay-back hands out the cash the sale kept: what the customer gave less the change, with no change of
    // its own (turned, the change would read as money owed back to the shop).
    h.PctMoney -= h.PctCGum;
    h.PctRGum -= h.PctCGum;
    h.PctCGum = Currency();
    for (qint32 i = 1; i <= lines; ++i) {
        PanGodsLine &l = gtPanGods[i];
        for (Currency *a : {&l.PcgSu, &l.PcgMoneysu, &l.PcgCardsu, &l.PcgGum, &l.PcgMoneygum, &l.PcgCardgum, &l.PcgDc}) *a = -*a;
    }
}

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
    l.PclGum03 = c.CcdTkemra;
    l.PclGum04 = c.CcdTjumsu;
}

void SetPayBackOwner()
{
    gtPanChit.PctPosNo = giSetPosNo;
    gtPanChit.PctPsnKey = gcLogPsnKey;
    gtPanList.PclPosNo = giSetPosNo;
    gtPanList.PclPsnKey = gcLogPsnKey;
}

std::optional<CardCmitRec> gtChitCardApproval(const ReturnedChit &chit)
{
    std::optional<CardCmitRec> out;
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
