// The customer points of a sale: the settings, the accrual, the kept chit and the points paid or kept as change.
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
#include "records/money_gate.h"
#include "records/sale_payments.h"
#include "records/sale_writer.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "schema/table_creation.h"
#include "settlement/card_refund.h"
#include "settlement/settlement_state.h"

#include "settlement/cash_settlement_local.h"

// ---------------------------------------------------------------- points

namespace {

// The settings one accrual works from, read together so that its steps agree. cstJumsu2 is the
// divisor for the card rate and cstJumsu for the other earning rates.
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
    // accrue multiplies by this value, so an unset 0 has to become 1 or every sale would earn
    // nothing from its amount.
    if (p.jumsuPoint == 0) p.jumsuPoint = 1;
    p.cls.cstCard = reg16("PosCstCard");
    p.cls.sangpumJa = reg16("PosBnsSangpumJa");
    p.cls.sangpumTa = reg16("PosBnsSangpumTa");
    p.cls.oisangNot = reg16("PosBnsOisangNot");
    p.cls.oisangCard = reg16("PosBnsOisangCard");
    p.cls.moneyCard = reg16("PosBnsMoneyCard");
    p.ev.sel = glRegInt(QStringLiteral("PosCstJumSel"));
    // With the events switched off, 33 further settings reads are skipped: three here and ten for
    // each of the three bands.
    if (p.ev.sel == 1) {
        p.ev.dateRange = gsRegChar(QStringLiteral("PosCstJumDate"));
        p.ev.weekdays = gsRegChar(QStringLiteral("PosCstJumYoil"));
        p.ev.mul = reg16("PosCstJumMul");
        for (int k = 0; k < 3; ++k) {
            const QString n = QString::number(k + 1);
            p.ev.bandGum[k] = gcRegInt(QStringLiteral("PosCstJumGumD") + n);
            p.ev.bandMul[k] = qint16(gcRegInt(QStringLiteral("PosCstJumMulD") + n).wholeTrunc());
            p.ev.timeWindow[k] = gsRegChar(QStringLiteral("PosCstJumTime") + n);
            // This key differs from the one behind ev.mul only by its trailing digit:
            // PosCstJumMul1 belongs to the first time window, PosCstJumMul to the event as a
            // whole.
            p.ev.timeMul[k] = qint16(glRegInt(QStringLiteral("PosCstJumMul") + n));
            for (int b = 0; b < 3; ++b) {
                // The window digit comes first, then the band digit: k = 1 and b = 2 read
                // PosCstJumGumT23.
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

// Works out what the sale earns and puts it in the sale and customer images, which are written
// later. Without a customer, the amounts and points go only to the list row and noCst, and the
// grade step-up is left out.
void CashSettlement::accrue(bool withCustomer)
{
    const PointSettings ps = readPointSettings();
    const PanChitRow &h = gtPanChit;
    PanListRow &l = gtPanList;
    CstCodeRow &c = gtCstCode;
    const PointRate rate = gePointRate(ps.cls, h.PctCard, l.PclJaSangPum, l.PclTaSangPum, h.PctOiSang, h.PctSss5);
    const QString todayText = today().toString(QStringLiteral("yyyyMMdd"));
    // A sale of this class earns neither amount nor points, but it still moves the last purchase
    // date. The visit is counted only when no kept chit is being taken over.
    if (rate == PointRate::None) {
        if (keptChit == 0) {
            c.CcdTcnt += Currency(1);
            c.CcdCnt += Currency(1);
        }
        c.CcdLpdate = todayText;
    } else {
        const qint16 divisor = rate == PointRate::Card ? ps.cstJumsu2 : ps.cstJumsu;
        // The exempt part earns nothing: a total of 10000 with 3000 exempt leaves a base of 7000.
        // store() adds vouchers and points used as payment to the exempt part before this runs.
        const Currency base = h.PctHab - gcPointOutGum;
        Currency points;
        if (withCustomer) {
            c.CcdTkemra += base;
            c.CcdTcnt += Currency(1);
            c.CcdKemra += base;
            c.CcdCnt += Currency(1);
            c.CcdLpdate = todayText;
        }
        // A zero divisor means no points at all, not even the goods' own, while the base is still
        // recorded below.
        if (divisor != 0) {
            const Currency p1 = gcPointsOf(base, divisor, ps.addend, 1);
            // The time is passed as an hour-minute number, 14:05 being 1405. The date is the work
            // date, not the clock's, and the amount is the whole total rather than the base.
            const qint16 m = giEventMultiplier(ps.ev, QDate(giWorkYear, giWorkMon, giWorkDay),
                                               gfPosClock().time().hour() * 100 + gfPosClock().time().minute(), h.PctHab);
            // Multipliers below 2 change nothing. With p1 = 70, m = 2 and jumsuPoint = 3, p2 ends
            // at 420.
            Currency p2 = m >= 2 ? p1 * Currency(int(m)) : p1;
            p2 = p2 * Currency(int(ps.jumsuPoint));
            // The step-up needs the customer's grade and may write his day counter, so it runs
            // only with a customer. The goods' own points are added after it and are therefore
            // never multiplied.
            const Currency p3 = withCustomer ? PointUpSelt(p2) : p2;
            points = p3 + gcPointGdsJumsu;
            if (withCustomer) {
                c.CcdTjumsu += points;
                c.CcdJumsu += points;
            }
        }
        l.PclGum02 = points;
        l.PclGum01 = base;
        // These two are balances after the sale, so they must be taken once the customer's totals
        // have been raised.
        l.PclGum03 = c.CcdKemra;
        l.PclGum04 = c.CcdJumsu;
        if (!gcPointGdsJumsu.isZero()) l.PclGum09 = gcPointGdsJumsu;
        // For a sale without a customer, store() copies these points into the chit's PctChk.
        noCst.earnedBase = base;
        noCst.earnedPoints = points;
    }
}

// Takes the kept amounts off the lifetime totals, the current balances and the sale's own figures
// alike. A balance of 500 points with keptJum = 30 leaves 470 in both CcdJumsu and PclGum04.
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

// Turns the points box into an amount and points without changing any state, so both the sale and
// its pay-back can ask for it. Off line, or with the units not set, the result is empty.
PointPayment CashSettlement::pointsPaid() const
{
    if (giOnLine != 1 || !unitsSet(*this)) return {};
    return gtPointPayment(amountOf(v.txtCustJum), glRegInt(QStringLiteral("PosCstPanPrt")), cBnsJumsu, cBnsGum, cBnsMoney,
                          reg16("PosCstJumsu"), reg16("PosCstJumsuPoint"));
}

void CashSettlement::pointsPaymentAdjust()
{
    if (giOnLine != 1 || !unitsSet(*this)) return;
    const PointPayment p = pointsPaid();
    CstCodeRow &c = gtCstCode;
    PanListRow &l = gtPanList;
    // Only the current balances and the sale's net figures fall. The lifetime totals are left
    // alone, which payBackPoints relies on when it reverses a sale.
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
    // The rate is taken as text first, and the integer read serves only when that text is empty.
    const Currency rate = rateText.isEmpty() ? gcRegInt(QStringLiteral("PosBnsMoneyPoint")) : gcVal(rateText);
    const CoinPoint cp = gtCoinPoint(rate, amountOf(v.lblReGum), payable(), amountOf(v.txtPayGum));
    if (cp.amount.isZero()) return;
    PanListRow &l = gtPanList;
    CstCodeRow &c = gtCstCode;
    l.PclGum01 += cp.amount;
    l.PclGum02 += cp.points;
    // Adding is enough here because keptChitSubtract has already set both balances from the
    // customer row, so they stay equal to it.
    l.PclGum03 += cp.amount;
    l.PclGum04 += cp.points;
    // The part that came from change is also summed on its own, apart from what the purchase
    // earned.
    l.PclGum06 += cp.amount;
    l.PclGum07 += cp.points;
    c.CcdKemra += cp.amount;
    c.CcdJumsu += cp.points;
    c.CcdTkemra += cp.amount;
    c.CcdTjumsu += cp.points;
}

// Selects payBackPoints over a fresh calculation in store(), and makes rereadCustomer use the
// chit's own customer key.
bool CashSettlement::payBack() const { return giPanEditMode == 2 && !multi; }

// The chit read back for its pay-back carries what it gave the customer, turned: that is taken back as it
// stands, whatever today's rules, bonuses or event days would make of the amounts again, and the points it
// was paid with are given back. A visit counts like any other.
void CashSettlement::payBackPoints()
{
    CstCodeRow &c = gtCstCode;
    PanListRow &l = gtPanList;
    if (!c.CcdKey.isZero()) {
        // The lifetime totals never counted what the points paid.
        const PointPayment paid = pointsPaid();
        c.CcdTcnt += Currency(1);
        c.CcdCnt += Currency(1);
        c.CcdLpdate = today().toString(QStringLiteral("yyyyMMdd"));
        // The list figures are net of points paid, so that part is added back for the lifetime
        // totals: with PclGum01 at -7000 and a paid amount of -3000, CcdTkemra falls by 10000 but
        // CcdKemra by 7000.
        c.CcdTkemra += l.PclGum01 + paid.amount;
        c.CcdTjumsu += l.PclGum02 + paid.points;
        c.CcdKemra += l.PclGum01;
        c.CcdJumsu += l.PclGum02;
        gtKeepCustomerAboveZero(c, l);
    }
    // Taken after the floor at zero has been applied, so the chit shows the balance the customer
    // is really left with.
    l.PclGum03 = c.CcdKemra;
    l.PclGum04 = c.CcdJumsu;
}

// accrue assigns the list figures outright while the later steps adjust them, so it has to come
// first.
void CashSettlement::CstJumCalc()
{
    accrue(true);
    keptChitSubtract();
    pointsPaymentAdjust();
    changeAsPoints();
    // A pay-back takes back at most what the customer holds: a free return pays back no sale of his that gave
    // it, and a free return before it may have taken part of what its own sale gave.
    if (gtPanChit.PctHab < Currency()) gtKeepCustomerAboveZero(gtCstCode, gtPanList);
}

void CashSettlement::NoCstJumCalc()
{
    // accrue leaves noCst untouched when the sale earns nothing, so without this reset the
    // previous figures would reach the chit.
    noCst = NoCstTotals{};
    accrue(false);
    keptChitSubtract();
}
