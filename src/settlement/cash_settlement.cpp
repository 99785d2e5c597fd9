#include "settlement/cash_settlement.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/login_state.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/action_log.h"
#include "records/card_cmit.h"
#include "records/cash_receipt.h"
#include "records/chit_numbering.h"
#include "records/chit_writer_state.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"

namespace {

qint16 reg16(const char *key) { return qint16(glRegInt(QString::fromLatin1(key))); }

QString workDateText() { return gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0); }
qint16 workYyMm() { return giYyMm(giWorkYear, giWorkMon); }
QString monTable(const char *base) { return gsMonTableName(QString(), QString::fromLatin1(base), workYyMm()); }

bool unitsSet(const CashSettlement &s)
{
    return s.iBnsMnySel != 0 && !s.cBnsJumsu.isZero() && !s.cBnsGum.isZero() && !s.cBnsMoney.isZero();
}

Currency floorTimes(Currency a, Currency unit, Currency money)
{
    return Currency::fromDouble(std::floor(a.toDouble() / unit.toDouble()) * money.toDouble());
}

QDate today() { return gfPosClock().date(); }

} // namespace

// ---------------------------------------------------------------- partner credit

void ReadTrsMisuLimit(Currency trsKey)
{
    giTrsMisuSel = 0;
    gcTrsMisuLimit = Currency();
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select TcdKey, TcdNo, TcdName, TcdSss5, TcdKemra From TrsCode Where TcdKey=?"),
                                            {QVariant::fromValue(trsKey)})) > 0) {
        giTrsMisuSel = qint16(gcVal(rs->field(QStringLiteral("TcdSss5"))).wholeTrunc());
        gcTrsMisuLimit = gcVal(rs->field(QStringLiteral("TcdKemra")));
    }
    CloseRs(rs);
}

Currency gcTrsMisuNow(Currency trsKey)
{
    const QString table = monTable("TrsMast");
    if (table.isEmpty() || giTableExists(gAdoMain, table) == 0) return Currency();
    RsPtr rs;
    Currency result;
    const SqlStatement q(QStringLiteral("Select TmsTrsKey, Sum(TmsMiMiji) As TmsMiMiji, Sum(TmsMcMisu) As TmsMcMisu From %1"
                                        " Where TmsTrsKey=? And TmsDate Like ? Group by TmsTrsKey").arg(table),
                         {QVariant::fromValue(trsKey), workDateText().left(6) + QLatin1Char('%')});
    if (glOpenRs(gAdoMain, rs, q) > 0)
        result = gcVal(rs->field(QStringLiteral("TmsMcMisu"))) - gcVal(rs->field(QStringLiteral("TmsMiMiji")));
    CloseRs(rs);
    return result;
}

// ---------------------------------------------------------------- point-up tables

void LoadPointUpRtn()
{
    auto read = [](const QString &key) -> qint16 {
        if (giTsState == 1) return qint16(glRegTsInt(key));
        if (giTsState == 2) return qint16(glTsRegInt(key));
        return qint16(glRegInt(key));
    };
    for (int i = 0; i < 5; ++i) {
        const QString xx = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        giPointUpSelt[i] = read(QStringLiteral("PosCstPointUpSelt") + xx);
        if (giPointUpSelt[i] == 1) {
            giPointUpMulti[i] = read(QStringLiteral("PosCstPointUpMulti") + xx);
            giPointUpAdd[i] = read(QStringLiteral("PosCstPointUpAdd") + xx);
            giPointUpCnt[i] = read(QStringLiteral("PosCstPointUpCnt") + xx);
        } else {
            giPointUpSelt[i] = giPointUpMulti[i] = giPointUpAdd[i] = giPointUpCnt[i] = 0;
        }
    }
}

// ---------------------------------------------------------------- screen values

Currency CashSettlement::amountOf(const QString &text)
{
    return gcVal(gsStripChar(text, QStringLiteral(",")));
}

void CashSettlement::load()
{
    iTrsMisuUse = reg16("TrsMisuLimit");
    ReadTrsMisuLimit(gcTrsKey);
    iTrsMisuChk = giTrsMisuSel;
    cTrsMisuLimit = gcTrsMisuLimit;
    cTrsMisuNow = gcTrsMisuNow(gcTrsKey);
    trsMisuShown = iTrsMisuUse == 1 && iTrsMisuChk == 1 && !cTrsMisuLimit.isZero();
    iSaveBusy = 0;
    if (giReuseChtNo != 0 && glReuseChtNo != 0) v.txtNo = QString::number(glReuseChtNo);
    GumCalcRtn();
    iBnsMnySel = reg16("PosBnsMnySel");
    cBnsJumsu = gcRegInt(QStringLiteral("PosBnsJumsu"));
    cBnsGum = gcRegInt(QStringLiteral("PosBnsGum"));
    cBnsMoney = gcRegInt(QStringLiteral("PosBnsMoney"));
    if (giOnLine == 1 && unitsSet(*this)) {
        v.lblUseCustGum = gsGumText(floorTimes(gtCstCode.CcdKemra, cBnsGum, cBnsMoney), 0);
        v.lblUseCustJum = gsGumText(floorTimes(gtCstCode.CcdJumsu, cBnsJumsu, cBnsMoney), 0);
    }
    const bool coinKey = !gcVal(gsRegChar(QStringLiteral("PosBnsMoneyPoint"))).isZero()
                      || !gcRegInt(QStringLiteral("PosBnsMoneyPoint")).isZero();
    iCoinPointSel = (!gtCstCode.CcdKey.isZero() && gtPanChit.PctHab > Currency() && coinKey)
                        ? reg16("PosBnsMoneyPointSel") : 0;
    v.txtDisCoinPoint.clear();
    // A sale not a return starts without a card approval, unless one is held from a save that failed.
    if (gtPanChit.PctHab >= Currency() && !gbCardCmitPending) {
        ClearCardCmit();
        PanChitRow &h = gtPanChit;
        h.PctCdComNo.clear();
        h.PctCdComName.clear();
        h.PctCardNo.clear();
        h.PctCardDate.clear();
        h.PctCdGubun.clear();
        h.PctCmitNo.clear();
        h.PctCmitDate.clear();
        h.PctGamyNo.clear();
    }
    if (gbCardCmitPending) {
        cCardGum = gtCardCmit.gcCmitGum;
        v.txtCard = gsGumText(cCardGum, 0);
        GumCalcRtn();
    }
}

void CashSettlement::GumCalcRtn()
{
    PayAmounts a{amountOf(v.txtPayGum), amountOf(v.txtCard), amountOf(v.txtCSobi), amountOf(v.txtOisang),
                 amountOf(v.txtJaSangPum), amountOf(v.txtTaSangPum), amountOf(v.txtCustJum)};
    const PayFigures f = gtPayFigures(gtPanChit.PctHab, giSetJulsa, a, amountOf(v.lblDcGum));
    if (f.payable < Currency()) {
        v.txtPayGum = gsGumText(a.cash, 0);
        v.txtCard = gsGumText(a.card, 0);
        v.txtCSobi = gsGumText(a.cSobi, 0);
        v.txtOisang = gsGumText(a.oisang, 0);
        v.txtJaSangPum = gsGumText(a.jaSangPum, 0);
        v.txtTaSangPum = gsGumText(a.taSangPum, 0);
        v.txtCustJum = gsGumText(a.custJum, 0);
    }
    v.lblHabGum = gsGumText(f.payable, 0);
    v.lblRGum = gsGumText(f.received, 0);
    v.lblReGum = gsGumText(f.change, 0);
}

bool CashSettlement::applyDiscountRate(const QString &answer)
{
    if (answer.isEmpty()) return true;
    const auto d = gcDiscountFromRate(gtPanChit.PctHab, gcVal(answer));
    if (!d) return false;
    v.lblDcGum = d->isZero() ? QString() : gsGumText(*d, 1);
    gtPanChit.PctSss4 = amountOf(v.lblDcGum);
    GumCalcRtn();
    return true;
}

// ---------------------------------------------------------------- records

void CashSettlement::PanDataMove()
{
    PanChitRow &h = gtPanChit;
    h.PctChtNo = qint32(amountOf(v.txtNo).wholeTrunc());
    h.PctRGum = amountOf(v.lblRGum);
    h.PctCGum = amountOf(v.lblReGum);
    h.PctMoney = amountOf(v.txtPayGum);
    h.PctCard = amountOf(v.txtCard);
    h.PctOiSang = amountOf(v.txtOisang);
    h.PctCSobi = amountOf(v.txtCSobi);
    const CardCmitRec &c = gtCardCmit;
    h.PctCdComNo = c.gsCmitMeipCode;
    h.PctCdComName = c.gsCmitCardName;
    h.PctCardNo = c.gsCmitCardNo;
    h.PctCardDate = c.gsCmitValid;
    h.PctCdGubun = gsCdGubun(c.giCmitHalbu);
    h.PctGamyNo = c.gsCmitGaM;
    h.PctCmitNo = c.gsCmitNo;
    h.PctCmitDate = c.gsCmitDate;
    const QDateTime now = gfPosClock();
    h.PctWrtdate = now.toString(QStringLiteral("yyyyMMdd"));
    h.PctWrttime = now.toString(QStringLiteral("HHmmss"));
}

void CashSettlement::SangPumMove()
{
    PanListRow &l = gtPanList;
    l.PclChtNo = qint32(amountOf(v.txtNo).wholeTrunc());
    l.PclJaSangPum = amountOf(v.txtJaSangPum);
    l.PclTaSangPum = amountOf(v.txtTaSangPum);
    l.PclGum05 = amountOf(v.txtCustJum);
    l.PclSss1 = iOneMoaUse == 1 ? qint32(l.PclJaSangPum.wholeTrunc()) : 0;
}

void CashSettlement::CardRateRtn()
{
    const Currency ratio = gcCardRatio(gtPanChit.PctHab, gtPanChit.PctCard);
    const qint32 chtNo = qint32(amountOf(v.txtNo).wholeTrunc());
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        PanGodsLine &g = gtPanGods[i];
        if (g.PcgGdsKey.isZero()) continue;
        const LineSplit s = gtSplitLine(g.PcgSu, g.PcgGum, ratio);
        g.PcgChtNo = chtNo;
        g.PcgMoneysu = s.moneySu;
        g.PcgCardsu = s.cardSu;
        g.PcgMoneygum = s.moneyGum;
        g.PcgCardgum = s.cardGum;
    }
}

void CashSettlement::ReadPanListGum()
{
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From %1 Where PclDate=? And PclChtNo=?").arg(monTable("PanList")),
                                            {workDateText(), glReuseChtNo})) > 0) {
        keptGum = gcVal(rs->field(QStringLiteral("PclGum01")));
        keptJum = gcVal(rs->field(QStringLiteral("PclGum02")));
    }
    CloseRs(rs);
}

// ---------------------------------------------------------------- points

namespace {

struct PointSettings {
    qint16 cstJumsu, cstJumsu2, jumsuPoint;
    PointClassRules cls;
    JumEventRules ev;
    Currency addend;
};

PointSettings readPointSettings()
{
    PointSettings p;
    p.cstJumsu = reg16("PosCstJumsu");
    p.cstJumsu2 = reg16("PosCstJumsu2");
    p.jumsuPoint = reg16("PosCstJumsuPoint");
    if (p.jumsuPoint == 0) p.jumsuPoint = 1;
    p.cls.cstCard = reg16("PosCstCard");
    p.cls.sangpumJa = reg16("PosBnsSangpumJa");
    p.cls.sangpumTa = reg16("PosBnsSangpumTa");
    p.cls.oisangNot = reg16("PosBnsOisangNot");
    p.cls.oisangCard = reg16("PosBnsOisangCard");
    p.cls.moneyCard = reg16("PosBnsMoneyCard");
    p.ev.sel = glRegInt(QStringLiteral("PosCstJumSel"));
    if (p.ev.sel == 1) {
        p.ev.dateRange = gsRegChar(QStringLiteral("PosCstJumDate"));
        p.ev.weekdays = gsRegChar(QStringLiteral("PosCstJumYoil"));
        p.ev.mul = reg16("PosCstJumMul");
        for (int k = 0; k < 3; ++k) {
            const QString n = QString::number(k + 1);
            p.ev.bandGum[k] = gcRegInt(QStringLiteral("PosCstJumGumD") + n);
            p.ev.bandMul[k] = qint16(gcRegInt(QStringLiteral("PosCstJumMulD") + n).wholeTrunc());
            p.ev.timeWindow[k] = gsRegChar(QStringLiteral("PosCstJumTime") + n);
            p.ev.timeMul[k] = qint16(glRegInt(QStringLiteral("PosCstJumMul") + n));
            for (int b = 0; b < 3; ++b) {
                const QString tk = n + QString::number(b + 1);
                p.ev.timeBandGum[k][b] = gcRegInt(QStringLiteral("PosCstJumGumT") + tk);
                p.ev.timeBandMul[k][b] = qint16(gcRegInt(QStringLiteral("PosCstJumMulT") + tk).wholeTrunc());
            }
        }
    }
    p.addend = gcRoundAddend(giCstIrt);
    return p;
}

} // namespace

qint16 CashSettlement::fiPointUpCnt(qint16 limit)
{
    const DbConn conn = giTsState == 2 ? gAdoTs : gAdoMain;
    RsPtr rs;
    qint32 stored = 0;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select CcdSss2 From CstCode Where CcdKey=?"),
                                        {QVariant::fromValue(gtCstCode.CcdKey)})) > 0)
        stored = qint32(gcVal(rs->field(0)).wholeTrunc());
    CloseRs(rs);
    const PointUpCount c = gtPointUpCount(stored, giWorkMon, giWorkDay, limit);
    if (!conn->execute(SqlStatement(QStringLiteral("Update CstCode Set CcdSss2=? Where CcdKey=?"),
                                    {c.newValue, QVariant::fromValue(gtCstCode.CcdKey)})))
        throw DbError(conn->lastErrorNumber(), conn->lastErrorText());
    // The writer must not put back an older counter with the customer's totals.
    gtCstCode.CcdSss2 = c.newValue;
    return c.refused;
}

Currency CashSettlement::PointUpSelt(Currency points)
{
    qint16 pct = 0, add = 0, limit = 0;
    const qint16 g = gtCstCode.CcdDegree;
    if (g >= 0 && g <= 4 && giPointUpSelt[g] == 1) {
        pct = giPointUpMulti[g];
        add = giPointUpAdd[g];
        limit = giPointUpCnt[g];
    }
    const Currency b1 = gcPointUpPercent(points, pct, gcRoundAddend(giCstIrt));
    if (pct != 0) gtPanList.PclGum08 = b1;
    Currency b2;
    if (add != 0) {
        b2 = Currency(int(add));
        if (limit > 0) {
            if ((giTsState == 0 && giOnLine == 1) || giTsState == 2) {
                if (fiPointUpCnt(limit) == 1) b2 = Currency();
            }
        }
        gtPanList.PclGum10 = b2;
    }
    return points + b1 + b2;
}

void CashSettlement::accrue(bool withCustomer)
{
    const PointSettings ps = readPointSettings();
    const PanChitRow &h = gtPanChit;
    PanListRow &l = gtPanList;
    CstCodeRow &c = gtCstCode;
    const PointRate rate = gePointRate(ps.cls, h.PctCard, l.PclJaSangPum, l.PclTaSangPum, h.PctOiSang, h.PctSss5);
    const QString todayText = today().toString(QStringLiteral("yyyyMMdd"));
    if (rate == PointRate::None) {
        if (keptChit == 0) {
            c.CcdTcnt += Currency(1);
            c.CcdCnt += Currency(1);
        }
        c.CcdLpdate = todayText;
    } else {
        if (h.PctOiSang.isZero() && keptChit == 1 && ps.cls.oisangNot != 1) ReadPanListGum();
        const qint16 divisor = rate == PointRate::Card ? ps.cstJumsu2 : ps.cstJumsu;
        const Currency base = h.PctHab - gcPointOutGum;
        Currency points;
        if (withCustomer) {
            c.CcdTkemra += base;
            c.CcdTcnt += Currency(1);
            c.CcdKemra += base;
            c.CcdCnt += Currency(1);
            c.CcdLpdate = todayText;
        }
        if (divisor != 0) {
            const Currency p1 = gcPointsOf(base, divisor, ps.addend, 1);
            const qint16 m = giEventMultiplier(ps.ev, QDate(giWorkYear, giWorkMon, giWorkDay),
                                               gfPosClock().time().hour() * 100 + gfPosClock().time().minute(), h.PctHab);
            Currency p2 = m >= 2 ? p1 * Currency(int(m)) : p1;
            p2 = p2 * Currency(int(ps.jumsuPoint));
            const Currency p3 = withCustomer ? PointUpSelt(p2) : p2;
            points = p3 + gcPointGdsJumsu;
            if (withCustomer) {
                c.CcdTjumsu += points;
                c.CcdJumsu += points;
            }
        }
        l.PclGum02 = points;
        l.PclGum01 = base;
        l.PclGum03 = c.CcdKemra;
        l.PclGum04 = c.CcdJumsu;
        if (!gcPointGdsJumsu.isZero()) l.PclGum09 = gcPointGdsJumsu;
        noCst.earnedBase = base;
        noCst.earnedPoints = points;
    }
}

void CashSettlement::keptChitSubtract()
{
    CstCodeRow &c = gtCstCode;
    PanListRow &l = gtPanList;
    c.CcdTkemra -= keptGum;
    c.CcdKemra -= keptGum;
    c.CcdTjumsu -= keptJum;
    c.CcdJumsu -= keptJum;
    l.PclGum01 -= keptGum;
    l.PclGum02 -= keptJum;
    l.PclGum03 = c.CcdKemra;
    l.PclGum04 = c.CcdJumsu;
}

void CashSettlement::pointsPaymentAdjust()
{
    if (giOnLine != 1 || !unitsSet(*this)) return;
    const PointPayment p = gtPointPayment(amountOf(v.txtCustJum), glRegInt(QStringLiteral("PosCstPanPrt")), cBnsJumsu,
                                          cBnsGum, cBnsMoney, reg16("PosCstJumsu"), reg16("PosCstJumsuPoint"));
    CstCodeRow &c = gtCstCode;
    PanListRow &l = gtPanList;
    l.PclGum01 -= p.amount;
    l.PclGum02 -= p.points;
    c.CcdKemra -= p.amount;
    c.CcdJumsu -= p.points;
    l.PclGum04 = c.CcdJumsu;
    l.PclGum03 = c.CcdKemra;
    if (!gcPointGdsJumsu.isZero()) l.PclGum09 = gcPointGdsJumsu;
}

void CashSettlement::changeAsPoints()
{
    if (iCoinPointSel != 1) return;
    QString rateText = gsRegChar(QStringLiteral("PosBnsMoneyPoint"));
    const Currency rate = rateText.isEmpty() ? gcRegInt(QStringLiteral("PosBnsMoneyPoint")) : gcVal(rateText);
    const CoinPoint cp = gtCoinPoint(rate, amountOf(v.lblReGum), payable(), amountOf(v.txtPayGum));
    if (cp.amount.isZero()) return;
    PanListRow &l = gtPanList;
    CstCodeRow &c = gtCstCode;
    l.PclGum01 += cp.amount;
    l.PclGum02 += cp.points;
    l.PclGum03 += cp.amount;
    l.PclGum04 += cp.points;
    l.PclGum06 += cp.amount;
    l.PclGum07 += cp.points;
    c.CcdKemra += cp.amount;
    c.CcdJumsu += cp.points;
    c.CcdTkemra += cp.amount;
    c.CcdTjumsu += cp.points;
}

void CashSettlement::CstJumCalc()
{
    accrue(true);
    keptChitSubtract();
    pointsPaymentAdjust();
    changeAsPoints();
}

void CashSettlement::NoCstJumCalc()
{
    noCst = NoCstTotals{};
    accrue(false);
    keptChitSubtract();
}

// ---------------------------------------------------------------- save: checks

SaveOutcome CashSettlement::cmdSave_Click()
{
    if (gtSettleSvc.SetOffLine) gtSettleSvc.SetOffLine();
    if (gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
    if (trsMisuShown) {
        const Currency credit = amountOf(v.txtOisang);
        if (gbTrsMisuOver(cTrsMisuNow, credit, cTrsMisuLimit)) {
            MsgBox(gsTrsMisuOverMsg(cTrsMisuNow, credit, cTrsMisuLimit), vbCritical, QStringLiteral("저장실패"));
            return SaveOutcome::Refused;
        }
    }
    LoadPointUpRtn();
    // A card approved for this sale stays its card payment when the cashier saves again.
    const Currency card = gbCardApproved(gtCardCmit) && !cCardGum.isZero() ? cCardGum : Currency();
    return PanSaveRtn(card);
}

SaveOutcome CashSettlement::refuse(const QString &focus)
{
    iSaveBusy = 0;
    focusBox = focus;
    return SaveOutcome::Refused;
}

void CashSettlement::fillWholeToChosenKind(Currency cardGum, Currency &pointsValue)
{
    PanChitRow &h = gtPanChit;
    PanListRow &l = gtPanList;
    if (!(h.PctCard.isZero() && h.PctMoney.isZero() && h.PctCSobi.isZero() && h.PctOiSang.isZero()
          && l.PclJaSangPum.isZero() && l.PclTaSangPum.isZero()))
        return;
    const Currency P = gcTextToGum(v.txtCustJum);
    const Currency total = payable();
    if (!cardGum.isZero()) {
        h.PctCard = cardGum - P;
        v.txtCard = gsCyText(h.PctCard, 0);
    } else {
        switch (chosenKind) {
        case 2: h.PctMoney = total - P; v.txtPayGum = gsCyText(h.PctMoney, 0); break;
        case 3: h.PctCard = total - P; v.txtCard = gsCyText(h.PctCard, 0); break;
        case 4: h.PctCSobi = total - P; v.txtCSobi = gsCyText(h.PctCSobi, 0); break;
        case 5: h.PctOiSang = total - P; v.txtOisang = gsCyText(h.PctOiSang, 0); break;
        case 6: l.PclJaSangPum = total - P; v.txtJaSangPum = gsCyText(l.PclJaSangPum, 0); break;
        case 7: l.PclTaSangPum = total - P; v.txtTaSangPum = gsCyText(l.PclTaSangPum, 0); break;
        case 8: pointsValue = total; v.txtCustJum = gsCyText(total, 0); break;
        default: return;
        }
    }
    v.lblRGum = gsCyText(total, 0);
    v.lblReGum = QStringLiteral("0");
}

void CashSettlement::rereadCustomer()
{
    const Currency key = gtCstCode.CcdKey;
    ClearCstCode();
    if (key.isZero()) return;
    DbConn conn = gAdoMain;
    QString table = QStringLiteral("CstCode");
    if (giTsState == 1) { conn = gAdoPos; table = QStringLiteral("CstCodeTs"); }
    else if (giTsState == 2) conn = gAdoTs;
    RsPtr rs;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From %1 Where CcdKey=?").arg(table), {QVariant::fromValue(key)})) > 0)
        MoveCstCode(*rs);
    CloseRs(rs);
}

bool CashSettlement::customerPointsOk()
{
    const qint32 panPrt = glRegInt(QStringLiteral("PosCstPanPrt"));
    const CstEntryVerdict verdict = geCstEntryVerdict(amountOf(v.txtCustJum), panPrt, amountOf(v.lblUseCustGum),
                                                      amountOf(v.lblUseCustJum), cBnsMoney, gtPanChit.PctHab, payable());
    switch (verdict) {
    case CstEntryVerdict::Ok: return true;
    case CstEntryVerdict::ShortMoney: MsgBox(QStringLiteral("사용할수있는 금액이 부족합니다."), vbOKOnly, QStringLiteral("[잔액부족]")); break;
    case CstEntryVerdict::ShortPoints: MsgBox(QStringLiteral("사용할수있는 점수가 부족합니다."), vbOKOnly, QStringLiteral("[잔액부족]")); break;
    case CstEntryVerdict::BadEntry: MsgBox(QStringLiteral("고객금액입력이 잘못되었습니다"), vbInformation, QStringLiteral("입력오류")); break;
    }
    return false;
}

SaveOutcome CashSettlement::PanSaveRtn(Currency cardGum)
{
    if (iSaveBusy == 1) return SaveOutcome::Busy;
    iSaveBusy = 1;
    keptChit = 0;
    focusBox.clear();
    Currency pointsValue;
    try {
        GumCalcRtn();
        PanDataMove();
        SangPumMove();
        fillWholeToChosenKind(cardGum, pointsValue);
        PanChitRow &h = gtPanChit;
        const PanListRow &l = gtPanList;
        if (h.PctCard != cardGum) {
            h.PctCard = cardGum;
            h.PctMoney = payable() - cardGum - h.PctCSobi - h.PctOiSang - l.PclJaSangPum - l.PclTaSangPum - pointsValue;
        }
        rereadCustomer();
        v.lblUseCustGum.clear();
        v.lblUseCustJum.clear();
        const bool units = giOnLine == 1 && unitsSet(*this);
        if (units) {
            if (!gtCstCode.CcdKemra.isZero()) v.lblUseCustGum = gsGumText(floorTimes(gtCstCode.CcdKemra, cBnsGum, cBnsMoney), 0);
            if (!gtCstCode.CcdJumsu.isZero()) v.lblUseCustJum = gsGumText(floorTimes(gtCstCode.CcdJumsu, cBnsJumsu, cBnsMoney), 0);
        }
        pointsValue = Currency();
        if (iBnsMnySel == 0) v.txtCustJum.clear();
        if (units) pointsValue = amountOf(v.txtCustJum);
        if (units && amountOf(v.txtDisCoinPoint).isZero() && !gtPanList.PclGum05.isZero() && !customerPointsOk())
            return refuse(QStringLiteral("txtCustJum"));

        const Currency S = h.PctMoney + h.PctCard + h.PctCSobi + h.PctOiSang + l.PclJaSangPum + l.PclTaSangPum + h.PctSss4 + pointsValue;
        if (gbReceivedShort(S, payable())) {
            MsgBox(QStringLiteral("* 받은금액이 판매금액보다 작습니다 !"), vbInformation, QStringLiteral("다시입력요망!"));
            static const char *boxes[] = {"txtPayGum", "txtCard", "txtCSobi", "txtOisang", "txtJaSangPum", "txtTaSangPum", "txtCustJum"};
            return refuse(chosenKind >= 2 && chosenKind <= 8 ? QString::fromLatin1(boxes[chosenKind - 2]) : QString());
        }
    } catch (const DbError &e) {
        MsgBox(QStringLiteral("[저장오류:") + e.text + QStringLiteral("]"));
        return refuse(QString());
    } catch (const std::exception &e) {
        // A row the images cannot hold fails here too, never past the screen's button.
        MsgBox(QStringLiteral("[저장오류:") + QString::fromUtf8(e.what()) + QStringLiteral("]"));
        return refuse(QString());
    }
    return store(pointsValue);
}

// ---------------------------------------------------------------- save: storing

namespace {

// The shop database holds the sale but the terminal database does not: the cashier is told which copy failed.
void tellTerminalCopyFailed(const QString &error)
{
    MsgBox(QStringLiteral("판매는 매장 DB에 저장되었으나 단말기(POS) DB 기록에 실패했습니다.\n") + error);
}

} // namespace

SaveOutcome CashSettlement::store(Currency pointsValue)
{
    // The same sale again after its shop rows were committed (its finishing was cut short): the shop rows
    // stand, only a missing terminal copy is written, and the sale is finished.
    if (gbShopStoredSaleAgain()) {
        const QString err = gsShopStoredSaleTInsert();
        if (!err.isEmpty()) tellTerminalCopyFailed(err);
        if (giReuseChtNo != 0 && glReuseChtNo != 0) keptChit = 1;
        changeKept = gtPanChit.PctCGum;
        gbCardCmitPending = false;
        finish();
        return SaveOutcome::Stored;
    }
    gtShopStoredSale.reset();
    GumCalcRtn();
    PanDataMove();
    CardRateRtn();
    SangPumMove();
    // A store that does not come through leaves the exempt part as the sales screen handed it over.
    const Currency savedPointOut = gcPointOutGum;
    if (!gtPanList.PclJaSangPum.isZero()) {
        gcPointOutGum += gtPanList.PclJaSangPum;
        if (gcPointOutGum > gtPanChit.PctHab) gcPointOutGum = gtPanChit.PctHab;
    }
    if (!pointsValue.isZero()) {
        gcPointOutGum += pointsValue;
        if (gcPointOutGum > gtPanChit.PctHab) gcPointOutGum = gtPanChit.PctHab;
    }
    if (giReuseChtNo != 0 && glReuseChtNo != 0) keptChit = 1;

    const PanChitRow savedChit = gtPanChit;
    const PanGodsRows savedGods = gtPanGods;
    const PanListRow savedList = gtPanList;
    const CstCodeRow savedCst = gtCstCode;
    const bool shared = gAdoMain == gAdoPos;
    QString err, terminalErr;
    bool mainOpen = false, posOpen = false;
    auto fail = [&](const QString &text) { if (err.isEmpty()) err = text; };
    try {
        if (!gAdoMain->beginTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        mainOpen = true;
        if (!shared) {
            if (!gAdoPos->beginTrans()) throw DbError(gAdoPos->lastErrorNumber(), gAdoPos->lastErrorText());
            posOpen = true;
        }
        // Points inside the transactions: the grade bonus's day counter is stored with the sale or not at all.
        keptGum = keptJum = Currency();
        if (!gtCstCode.CcdKey.isZero()) {
            CstJumCalc();
        } else {
            NoCstJumCalc();
            gtPanChit.PctChk = noCst.earnedPoints.toLong();
        }
        const Currency change = gtPanChit.PctRGum - payable();
        if (change != gtPanChit.PctCGum) {
            v.lblReGum = gsGumText(change, 0);
            gtPanChit.PctCGum = change;
        }
        changeKept = gtPanChit.PctCGum;
        if (keptChit == 1 && !replaceKeptChit()) {
            if (posOpen) gAdoPos->rollbackTrans();
            gAdoMain->rollbackTrans();
            mainOpen = posOpen = false;
            gtPanChit = savedChit;
            gtPanGods = savedGods;
            gtPanList = savedList;
            gtCstCode = savedCst;
            gcPointOutGum = savedPointOut;
            gbCardCmitPending = gbCardApproved(gtCardCmit);
            iSaveBusy = 0;
            MsgBox(QStringLiteral("외상전표를 찾을수없습니다."));
            return SaveOutcome::Failed;
        }
        fail(gsPanChitInsert(1, 0));
        if (err.isEmpty()) fail(gsPanChitTInsert(1));
        if (err.isEmpty()) {
            PanMoneyRow &m = gtPanMoney;
            m.PmoChtNo = gtPanChit.PctChtNo;
            m.PmoHab = gtPanChit.PctHab;
            m.PmoTax = gtPanChit.PctTax;
            m.PmoGum = gtPanChit.PctGum;
            m.PmoBuga = gtPanChit.PctBuga;
            m.PmoNtx = gtPanChit.PctNtx;
            if (!m.PmoCmitNo.isEmpty() && !m.PmoCmitDate.isEmpty()
                && !gAdoMain->execute(gsPanMoneyInsSql(workYyMm())))
                throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        }
        if (err.isEmpty()) {
            if (!gtCstCode.CcdKey.isZero() && gtSettleSvc.SetCstOffLine) gtSettleSvc.SetCstOffLine();
            mainOpen = false;
            if (!gAdoMain->commitTrans()) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
            // From here the sale is stored: the shop holds it.
            HoldShopStoredSale(!posOpen);
            if (posOpen) {
                posOpen = false;
                if (gAdoPos->commitTrans()) gtShopStoredSale->terminalStored = true;
                else terminalErr = QStringLiteral("[저장오류:") + gAdoPos->lastErrorText() + QStringLiteral("]");
            }
        }
    } catch (const DbError &e) {
        fail(QStringLiteral("[저장오류:") + e.text + QStringLiteral("]"));
    } catch (const std::exception &e) {
        fail(QStringLiteral("[저장오류:") + QString::fromUtf8(e.what()) + QStringLiteral("]"));
    }
    if (!err.isEmpty()) {
        gtPanChit = savedChit;
        gtPanGods = savedGods;
        gtPanList = savedList;
        gtCstCode = savedCst;
        gcPointOutGum = savedPointOut;
        if (mainOpen) gAdoMain->rollbackTrans();
        if (posOpen) gAdoPos->rollbackTrans();
        // A card payment already made stays with the sale until it is stored or cancelled.
        gbCardCmitPending = gbCardApproved(gtCardCmit);
        iSaveBusy = 0;
        MsgBox(err);
        return SaveOutcome::Failed;
    }
    if (!terminalErr.isEmpty() && !gsShopStoredSaleTInsert().isEmpty()) tellTerminalCopyFailed(terminalErr);
    gbCardCmitPending = false;
    finish();
    return SaveOutcome::Stored;
}

// ---------------------------------------------------------------- kept credit chit

bool CashSettlement::replaceKeptChit()
{
    const PanChitRow savedChit = gtPanChit;
    const PanGodsRows savedGods = gtPanGods;
    const PanListRow savedList = gtPanList;
    const QString date = workDateText();
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    auto run = [](const DbConn &c, const SqlStatement &st) {
        if (!c->execute(st)) throw DbError(c->lastErrorNumber(), c->lastErrorText());
    };
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From %1 Where PctDate=? And PctChtNo=? And PctPsnKey=? And PctPosNo=?")
                                                .arg(monTable("PanChit")),
                                            {date, glReuseChtNo, QVariant::fromValue(gcLogPsnKey), giSetPosNo})) == 0) {
        CloseRs(rs);
        return false;
    }
    MovePanChit(*rs);
    CloseRs(rs);
    gtPanChitKept = gtPanChit;
    gsKeptPersonCode.clear();
    if (!gtPanChit.PctCstKey.isZero()) {
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From %1 Where PclDate=? And PclChtNo=? And PclPsnKey=? And PclPosNo=?")
                                                    .arg(monTable("PanList")),
                                                {date, glReuseChtNo, QVariant::fromValue(gcLogPsnKey), giSetPosNo})) > 0) {
            MovePanList(*rs);
            if (giTsState == 0) OiIpGumWrite();
            gsKeptPersonCode = (QStringLiteral("0000000") + QString::number(gtPanList.PclSss3)).right(7)
                             + (QStringLiteral("000000") + QString::number(gtPanList.PclSss4)).right(6);
        }
        CloseRs(rs);
    }
    ClearPanGods();
    glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select * From %1 Where PcgDate=? And PcgChtNo=?").arg(monTable("PanGods")),
                                        {date, glReuseChtNo}));
    for (int i = 1; !rs->eof() && i <= PanGodsRows::MaxLine; ++i, rs->moveNext()) MovePanGods(*rs, i);
    CloseRs(rs);
    gtPanGodsKept = gtPanGods;
    run(gAdoMain, gsPanChitDelSql());
    run(gAdoMain, gsPanGodsDelSql());
    run(gAdoMain, gsPanListDelSql());
    if (glOpenRs(gAdoPos, rs, SqlStatement(QStringLiteral("Select * From %1 Where PctDate=? And PctChtNo=? And PctPsnKey=? And PctPosNo=?")
                                               .arg(gsMonTableName(QString(), QStringLiteral("PanChitT"), workYyMm())),
                                           {date, glReuseChtNo, QVariant::fromValue(gcLogPsnKey), giSetPosNo})) == 0) {
        CloseRs(rs);
        return false;
    }
    MovePanChitT(*rs);
    CloseRs(rs);
    run(gAdoPos, gsPanChitTDelSql());
    run(gAdoPos, gsPanGodsTDelSql());
    run(gAdoPos, gsPanListTDelSql());
    const qint16 junsong = gtPanChitKept.PctJunsong;
    gtPanChit = savedChit;
    gtPanGods = savedGods;
    gtPanList = savedList;
    if (junsong == 2) gtPanChit.PctJunsong = 10;
    return true;
}

void CashSettlement::OiIpGumWrite()
{
    const PanChitRow &h = gtPanChit;
    const PanListRow &l = gtPanList;
    const QString note = gsCutByte(QStringLiteral("POS[") + QString::number(giSetPosNo) + QStringLiteral("]"), 30);
    const QString psn = gsCutByte(gsTrim(gsCutByte(gsLogID, 10)) + QStringLiteral("(") + gsTrim(gsCutByte(gsLogPsnName, 10))
                                      + QStringLiteral(")"), 30);
    // A failure here loses only the ledger entry; the sale goes on (the cashier is told).
    const QString sp = QStringLiteral("cstwnjg");
    const bool sp_ok = gAdoMain->savepoint(sp);
    try {
        RsPtr rs;
        glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select CwjChtNo From CstWnjg Where CwjKey=? And CwjDate=? Order by CwjKey,CwjDate,CwjChtno"),
                                            {QVariant::fromValue(h.PctCstKey), h.PctWrtdate}));
        qint32 n = 1;
        for (; !rs->eof(); rs->moveNext()) {
            if (gcVal(rs->field(0)).toLong() != n) break;
            ++n;
        }
        CloseRs(rs);
        const SqlStatement ins(QStringLiteral("Insert into CstWnjg (CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,CwjChtno,CwjGdsKey,CwjGods,CwjPsn,"
                                              "CwjYkemra,CwjYJumsu,CwjRKemra,CwjKemra,CwjJumsu,CwjNkemra,CwjNJumsu,CwjWrtdate,CwjWrtTime,CwjBigo,"
                                              "CwjSss1,CwjSss2,CwjSss3,CwjSss4,CwjSss5) Values (?,?,?,?,?,?,0,?,?,?,?,0,?,?,?,?,?,?,?,0,0,0,0,0)"),
                               {QVariant::fromValue(h.PctCstKey), h.PctWrtdate.left(4).toInt(), h.PctWrtdate.mid(4, 2).toInt(),
                                h.PctWrtdate.mid(6, 2).toInt(), h.PctWrtdate, n, gsCutByte(QStringLiteral("외상입금처리"), 30), psn,
                                QVariant::fromValue(l.PclGum03 - l.PclGum01), QVariant::fromValue(l.PclGum04 - l.PclGum02),
                                QVariant::fromValue(l.PclGum01), QVariant::fromValue(l.PclGum02), QVariant::fromValue(l.PclGum03),
                                QVariant::fromValue(l.PclGum04), h.PctWrtdate, h.PctWrttime, note});
        if (!gAdoMain->execute(ins)) throw DbError(gAdoMain->lastErrorNumber(), gAdoMain->lastErrorText());
        if (sp_ok) gAdoMain->releaseSavepoint(sp);
    } catch (const DbError &) {
        if (sp_ok) gAdoMain->rollbackToSavepoint(sp);
        MsgBox(QStringLiteral("기록중 오류발생...... !"), vbOKOnly, QStringLiteral("확인"));
    }
}

// ---------------------------------------------------------------- save: finishing

void CashSettlement::finish()
{
    const SettlementServices &svc = gtSettleSvc;
    if (!gtCstCode.CcdKey.isZero()) {
        if (svc.SetCstOffLine) svc.SetCstOffLine();
        if (giTsState == 2) {
            if (giOnLine == 1) { if (svc.WriteCstTsChit) svc.WriteCstTsChit(keptChit); }
            else if (svc.WriteCstOffChit) svc.WriteCstOffChit(keptChit);
        }
        if (giTsState == 1) {
            if (giOnLine == 1) { if (svc.WriteCstOnChit) svc.WriteCstOnChit(keptChit); }
            else if (svc.WriteCstOffChit) svc.WriteCstOffChit(keptChit);
        }
    }
    if (keptChit == 1 && svc.DeleteOneMoaChit) svc.DeleteOneMoaChit(keptJum);
    if (svc.WriteOneMoaChit) svc.WriteOneMoaChit();
    gsOneMoaName.clear();
    gcOneMoaPoint = Currency();
    if (!gsOneMoaCode.isEmpty() && svc.ReadCstOneMoa) svc.ReadCstOneMoa(gsOneMoaCode);

    // The sale is stored: a log row that cannot be written must not hold back the receipt and the drawer.
    try {
        WritePosLogs(1, 9, gsCyText(gtPanChit.PctHab, 0) + QLatin1Char(',') + gsCyText(gtPanChit.PctRGum, 0));
    } catch (const std::exception &e) {
        qWarning("settlement log row not written: %s", e.what());
    }

    if (svc.DisplayChange) svc.DisplayChange(v.lblRGum, v.lblReGum, v.lblHabGum);
    if (!(giSetDrawAuto == 1 && gtPanChit.PctHab == gtPanChit.PctCard) && giSetDraw == 2) {
        if (svc.OpenDrawer) svc.OpenDrawer();
        else ::OpenDrawer();
    }
    if (svc.PayOutCoin) svc.PayOutCoin(gsCyText(gcTextToGum(v.lblReGum) - gtPanList.PclGum06, 1));

    const qint16 kind = giReuseChtNo != 0 && glReuseChtNo != 0 ? 1 : 0;
    const QString date = gtPanChit.PctDate;
    const qint32 chtNo = gtPanChit.PctChtNo;
    const bool print = (!gtPanChit.PctCmitNo.isEmpty() && !gtPanChit.PctCardNo.isEmpty()) || (giSetPrint != 0 && giReceiptOn != 0);
    if (svc.Print_File) svc.Print_File(date, chtNo, kind, 0);
    else ::Print_File(date, chtNo, kind, 0, ReceiptContext::current());
    if (print) {
        const QString path = svc.ReceiptFilePath ? svc.ReceiptFilePath(date, chtNo) : gsReceiptFilePath(date, chtNo, giOnLine);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            if (svc.Print_FileSend) svc.Print_FileSend(path, 0);
            else ::Print_FileSend(path, 0);
        } else if (svc.Print_Kemra) {
            svc.Print_Kemra(date, chtNo, kind, kind);
        } else {
            ::Print_Kemra(date, chtNo, kind, kind, ReceiptContext::current());
        }
    }

    const Currency coinKept = gtPanList.PclGum06;
    gsSetBFDate = date;
    goSetBFChtNo = chtNo;
    SavePosSetting(QStringLiteral("gsSetBFDate"), date);
    SavePosSetting(QStringLiteral("goSetBFChtNo"), QString::number(chtNo));

    ClearPanChit();
    ClearPanGods();
    ClearPanChitT();
    ClearPanGodsT();
    ClearWatChitT();
    ClearWatGodsT();
    ClearWatGodsTSpeed();
    ClearBdlChit();
    ClearBdlGods();
    ClearBdlGodsSpeed();
    ClearPanList();
    ClearPanListT();
    ClearPanCard();
    ClearCstCode();
    ClearGdsCode();
    ClearPanMoney();
    ClearCardCmit();
    gsSignData.clear();
    gcPointOutGum = Currency();
    giReuseChtNo = 0;
    glReuseChtNo = 0;
    gtShopStoredSale.reset();
    giPanPayOk = 1;

    if (svc.ResetSalesScreen) svc.ResetSalesScreen(changeKept - coinKept);
    if (svc.ClearOneMoa) svc.ClearOneMoa();
    giMoneyChkFromPay = 0;
    SavePosSetting(QStringLiteral("giSetWavEnd"), QStringLiteral("1"));
    SavePosSetting(QStringLiteral("giSetWavCard"), QStringLiteral("0"));
}
