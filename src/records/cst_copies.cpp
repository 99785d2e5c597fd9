/*
 * Builds the central-shaped copies of the current sale from the global rows gtPanChit, gtPanList
 * and gtCstCode. Each function fills a fresh local row and assigns it to its global at the end, so
 * nothing from the sale before remains. Header and list copy carry the same store number, date and
 * chit number, by which the writers later delete and insert them. The chit number must therefore
 * be final before these functions run.
 */
#include "records/cst_copies.h"

#include "foundation/card_mask.h"
#include "foundation/session.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "records/person_readers.h"
#include "records/sale_header.h"
#include "records/sale_payments.h"

void gtMovePanChitTs()
{
    const PanChitRow &h = gtPanChit;
    // A DbError from the name reads below leaves gtPanChitTs as it was, because the assignment
    // comes last.
    PanChitOnRow t;
    t.PctYear = h.PctYear;
    t.PctMon = h.PctMon;
    t.PctDay = h.PctDay;
    t.PctDate = h.PctDate;
    // Chit numbers of different stores can coincide on one day, so the store number is part of the
    // key in the central tables.
    t.PctComNo = giSupTrsNo;
    t.PctChtNo = h.PctChtNo;
    t.PctPosNo = h.PctPosNo;
    t.PctPsnKey = h.PctPsnKey;
    t.PctTrsKey = h.PctTrsKey;
    t.PctHab = h.PctHab;
    t.PctTax = h.PctTax;
    t.PctGum = h.PctGum;
    t.PctBuga = h.PctBuga;
    t.PctNtx = h.PctNtx;
    t.PctRGum = h.PctRGum;
    t.PctCGum = h.PctCGum;
    t.PctMoney = h.PctMoney;
    t.PctDc = h.PctDc;
    t.PctCard = h.PctCard;
    t.PctOisang = h.PctOiSang;
    t.PctCSobi = h.PctCSobi;
    t.PctCDKey = h.PctCDKey;
    t.PctCSTKey = h.PctCstKey;
    t.PctCDComNo = h.PctCdComNo;
    t.PctCDComName = h.PctCdComName;
    t.PctGaSel = h.PctGaSel;
    t.PctHalSel = h.PctHalSel;
    // Rows written from this copy, central or queued, carry the masked form.
    t.PctCardNo = gsMaskCardNo(h.PctCardNo);
    t.PctCardDate = h.PctCardDate;
    t.PctCDGubun = h.PctCdGubun;
    t.PctCmitNo = h.PctCmitNo;
    t.PctCmitDate = h.PctCmitDate;
    t.PctGaMyNo = h.PctGamyNo;
    t.PctWrtDate = h.PctWrtdate;
    t.PctWrtTime = h.PctWrttime;
    t.PctChk = h.PctChk;
    t.PctJunsong = h.PctJunsong;
    t.PctSss1 = h.PctSss1;
    t.PctSss2 = h.PctSss2;
    t.PctSss3 = h.PctSss3;
    // The copy's field is a qint32, so the value must fit 32 bits.
    t.PctSss4 = qint32(h.PctSss4.toInt64());
    t.PctSss5 = h.PctSss5;
    // The names are written only with a customer's sale while the central customers are linked: no other sale reads
    // them inside its store.
    if (giTsState != 0 && !gtCstCode.CcdKey.isZero()) {
        // Both reads leave the name in gsReadName, so the staff name has to be taken before the
        // partner read replaces it. A number of 0 leaves the name empty.
        t.PctPsnNo = gcReadPsnCode(t.PctPsnKey);
        if (!t.PctPsnNo.isZero()) t.PctPsnName = gsReadName;
        t.PctTrsNo = gcReadTrsCode(t.PctTrsKey);
        if (!t.PctTrsNo.isZero()) t.PctTrsName = gsReadName;
    }
    gtPanChitTs = t;
}

void gtMovePanListTs()
{
    const PanListRow &l = gtPanList;
    PanListOnRow t;
    t.PclYear = l.PclYear;
    t.PclMon = l.PclMon;
    t.PclDay = l.PclDay;
    t.PclDate = l.PclDate;
    t.PclComNo = giSupTrsNo;
    t.PclChtNo = l.PclChtNo;
    t.PclPosNo = l.PclPosNo;
    t.PclPsnKey = l.PclPsnKey;
    t.PclSel = l.PclSel;
    t.PclJaSangPum = l.PclJaSangPum;
    t.PclTaSangPum = l.PclTaSangPum;
    // When a queued sale is sent, PclGum01 is added to CcdTkemra and CcdKemra, and PclGum02 to
    // CcdTjumsu and CcdJumsu.
    t.PclGum01 = l.PclGum01;
    t.PclGum02 = l.PclGum02;
    t.PclGum03 = l.PclGum03;
    t.PclGum04 = l.PclGum04;
    t.PclGum05 = l.PclGum05;
    t.PclGum06 = l.PclGum06;
    t.PclGum07 = l.PclGum07;
    t.PclGum08 = l.PclGum08;
    t.PclGum09 = l.PclGum09;
    t.PclGum10 = l.PclGum10;
    t.PclSss1 = l.PclSss1;
    t.PclSss2 = l.PclSss2;
    t.PclSss3 = l.PclSss3;
    t.PclSss4 = l.PclSss4;
    t.PclSss5 = l.PclSss5;
    gtPanListTs = t;
}

void gtMoveCstCodeTs()
{
    const CstCodeRow &c = gtCstCode;
    CstCodeRow t;
    t.CcdKey = c.CcdKey;
    t.CcdLpdate = c.CcdLpdate;
    t.CcdTcnt = c.CcdTcnt;
    t.CcdTkemra = c.CcdTkemra;
    t.CcdTjumsu = c.CcdTjumsu;
    t.CcdCnt = c.CcdCnt;
    t.CcdKemra = c.CcdKemra;
    t.CcdJumsu = c.CcdJumsu;
    // UpdateTsCstCode subtracts these values from the totals: with 12000 stored and 15000 now, it
    // adds 3000. Without them it would add the whole 15000.
    t.stored = c.stored;
    gtCstCodeTs = t;
}
