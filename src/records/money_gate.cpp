#include "records/money_gate.h"

#include <QSet>

#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "records/partner_credit.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "schema/table_creation.h"

namespace {

QString dateText(const QString &date8)
{
    return date8.size() == 8 ? date8.left(4) + u'.' + date8.mid(4, 2) + u'.' + date8.mid(6, 2) : date8;
}

QString chitText(const ReturnedChit &c) { return QStringLiteral("전표(%1, %2)").arg(dateText(c.date8)).arg(c.chtNo); }

// The part's name with the particle "(으)로".
QString partBy(SaleParts::Part p)
{
    switch (p) {
    case SaleParts::Cash: return QStringLiteral("현금으로");
    case SaleParts::Card: return QStringLiteral("카드로");
    case SaleParts::Internal: return QStringLiteral("사내소비로");
    case SaleParts::Credit: return QStringLiteral("외상으로");
    case SaleParts::Points: return QStringLiteral("고객점수로");
    case SaleParts::Discount: return QStringLiteral("할인으로");
    case SaleParts::Count: break;
    }
    return QString();
}

// The payment box of a part on the settlement screens.
QString boxOf(SaleParts::Part p)
{
    switch (p) {
    case SaleParts::Cash: return QStringLiteral("txtPayGum");
    case SaleParts::Card: return QStringLiteral("txtCard");
    case SaleParts::Internal: return QStringLiteral("txtCSobi");
    case SaleParts::Credit: return QStringLiteral("txtOisang");
    case SaleParts::Points: return QStringLiteral("txtCustJum");
    case SaleParts::Discount:
    case SaleParts::Count: break;
    }
    return QString();
}

void lockFailed(const DbConn &c) { throw DbError(c->lastErrorNumber(), c->lastErrorText()); }

// Inside the store's transaction: the row is written to itself, which holds it until the commit, so a second
// counter storing against it waits here and then reads what this store wrote.
// The write travels with the read that follows it, in its round trip, and fails it should it fail.
void lockChit(const DbConn &c, const ReturnedChit &org)
{
    const QString suffix = gsChitMonthSuffix(org.date8);
    if (suffix.isEmpty() || giKnownTableExists(c, QStringLiteral("PanChit") + suffix) == 0) return;
    if (!c->executeLater(SqlStatement(QStringLiteral("Update PanChit%1 Set PctChtNo=PctChtNo Where PctDate=? And PctChtNo=?").arg(suffix),
                                      {org.date8, org.chtNo}),
                         1))
        lockFailed(c);
}

void lockPartner(const DbConn &c, Currency trsKey)
{
    if (!c->execute(SqlStatement(QStringLiteral("Update TrsCode Set TcdKey=TcdKey Where TcdKey=?"), {QVariant::fromValue(trsKey)})))
        lockFailed(c);
}

// A refund's parts as the chit's own side counts them: what it paid back, positive.
SaleParts turned(const SaleParts &p)
{
    SaleParts t;
    t.total = -p.total;
    t.cash = -p.cash;
    t.vouchers = -p.vouchers;
    t.change = -p.change;
    t.card = -p.card;
    t.credit = -p.credit;
    t.internal = -p.internal;
    t.points = -p.points;
    t.discount = -p.discount;
    return t;
}

SaleParts partsOf(const ChitReturns::Figures &f)
{
    SaleParts p;
    p.total = f.hab;
    // The writer stored the vouchers inside the cash part.
    p.cash = f.money - f.vouchers;
    p.change = f.change;
    p.card = f.card;
    p.credit = f.credit;
    p.internal = f.internal;
    p.discount = f.discount;
    p.vouchers = f.vouchers;
    p.points = f.points;
    return p;
}

// A refund's parts: as read with its chit's returns when it is stored in the chit's month, else read now.
std::optional<SaleParts> refundParts(const DbConn &c, const ChitReturns &returns, const ChitReturns::Refund &f)
{
    for (const auto &[chit, figures] : returns.refundFigures)
        if (chit.date8 == f.date8 && chit.chtNo == f.chtNo) return partsOf(figures);
    return gtStoredSaleParts(c, f.date8, f.chtNo);
}

PartsLeft partsLeft(const DbConn &c, const SaleParts &sold, const ChitReturns &returns)
{
    PartsLeft left;
    for (int p = 0; p < SaleParts::Count; ++p) left.part[p] = sold.part(SaleParts::Part(p));
    QSet<QString> counted;
    for (const ChitReturns::Refund &f : returns.refunds) {
        const QString key = f.date8 + u'/' + QString::number(f.chtNo);
        if (counted.contains(key)) continue;
        counted.insert(key);
        if (const std::optional<SaleParts> back = refundParts(c, returns, f)) {
            const SaleParts paid = turned(*back);
            for (int p = 0; p < SaleParts::Count; ++p) left.part[p] -= paid.part(SaleParts::Part(p));
        }
    }
    return left;
}

bool customerOnFile(const DbConn &c, Currency key)
{
    if (key.isZero() || giKnownTableExists(c, QStringLiteral("CstCode")) == 0) return false;
    RsPtr rs;
    const bool found = glOpenRs(c, rs, SqlStatement(QStringLiteral("Select CcdKey From CstCode Where CcdKey=?"), {QVariant::fromValue(key)})) > 0;
    CloseRs(rs);
    return found;
}

} // namespace

Currency PartsLeft::total() const
{
    Currency t;
    for (const Currency &p : part) t += p;
    return t;
}

std::optional<PartsLeft> gtChitPartsLeft(const DbConn &c, const ReturnedChit &org)
{
    const ChitReturns returns = ReadChitReturns(c, org.date8, org.chtNo);
    if (!returns.figures) return std::nullopt;
    return partsLeft(c, partsOf(*returns.figures), returns);
}

Currency SaleParts::part(Part p) const
{
    switch (p) {
    case Cash: return cashNet();
    case Card: return card;
    case Internal: return internal;
    case Credit: return credit;
    case Points: return points;
    case Discount: return discount;
    case Count: break;
    }
    return Currency();
}

QString gsPartName(SaleParts::Part p)
{
    switch (p) {
    case SaleParts::Cash: return QStringLiteral("현금");
    case SaleParts::Card: return QStringLiteral("카드");
    case SaleParts::Internal: return QStringLiteral("사내소비");
    case SaleParts::Credit: return QStringLiteral("외상");
    case SaleParts::Points: return QStringLiteral("고객점수");
    case SaleParts::Discount: return QStringLiteral("할인");
    case SaleParts::Count: break;
    }
    return QString();
}

SaleParts gtSalePartsOf(const PanChitRow &h, const PanListRow &l)
{
    SaleParts p;
    p.total = h.PctHab;
    p.cash = h.PctMoney;
    p.vouchers = l.PclJaSangPum + l.PclTaSangPum;
    p.change = h.PctCGum;
    p.card = h.PctCard;
    p.credit = h.PctOiSang;
    p.internal = h.PctCSobi;
    p.points = l.PclGum05;
    p.discount = h.PctSss4;
    return p;
}

std::optional<SaleParts> gtStoredSaleParts(const DbConn &c, const QString &date8, qint32 chtNo)
{
    const ChitReturns read = ReadChitReturns(c, date8, chtNo);
    if (!read.figures) return std::nullopt;
    return partsOf(*read.figures);
}

MoneyRefusal gtSalePartsRefusal(const SaleParts &p, Currency payable)
{
    // A pay-back is held as a sale of the other sign.
    const bool back = p.total < Currency();
    const auto side = [back](Currency a) { return back ? -a : a; };
    const Currency pay = side(payable);
    struct Named {
        SaleParts::Part part;
        Currency amount;
    };
    const Named parts[] = {{SaleParts::Cash, p.cash},         {SaleParts::Card, p.card},     {SaleParts::Internal, p.internal},
                           {SaleParts::Credit, p.credit},     {SaleParts::Points, p.points}, {SaleParts::Discount, p.discount}};
    const QString title = QStringLiteral("결제금액오류");
    for (const Named &n : parts)
        if (side(n.amount) < Currency())
            return {back ? QStringLiteral("반품에 %1금액(%2)을 받을 수 없습니다. 반품은 돌려주는 금액만 넣습니다.\r\n%1 금액을 고쳐 다시 저장하십시오.")
                               .arg(gsPartName(n.part), gsGumText(n.amount, 0))
                         : QStringLiteral("%1금액(%2)이 마이너스입니다. 판매의 결제 금액은 마이너스로 넣을 수 없습니다.\r\n%1 금액을 고쳐 다시 저장하십시오.")
                               .arg(gsPartName(n.part), gsGumText(n.amount, 0)),
                    title, boxOf(n.part)};
    if (side(p.vouchers) < Currency())
        return {QStringLiteral("상품권금액(%1)이 잘못되었습니다.\r\n상품권 금액을 고쳐 다시 저장하십시오.").arg(gsGumText(p.vouchers, 0)), title,
                QStringLiteral("txtJaSangPum")};
    // Only cash gives change: the other parts together stay within what the gift vouchers leave to pay (a
    // voucher's own rest is paid out like cash).
    const Currency nonCash = side(p.nonCash());
    if (nonCash > Currency() && nonCash + side(p.vouchers) > pay) {
        const Named *most = nullptr;
        for (const Named &n : parts)
            if (n.part != SaleParts::Cash && (!most || side(n.amount) > side(most->amount))) most = &n;
        const Currency others = nonCash - side(most->amount) + side(p.vouchers);
        const Currency left = qBound(Currency(), pay - others, pay < Currency() ? Currency() : pay);
        const QString name = gsPartName(most->part);
        return {QStringLiteral("%1금액(%2)이 결제할 금액(%3)보다 많습니다.\r\n%1에서는 거스름돈을 줄 수 없습니다.")
                    .arg(name, gsGumText(most->amount, 0), gsGumText(back ? -left : left, 0)),
                most->part == SaleParts::Credit ? QStringLiteral("외상금액오류") : title, boxOf(most->part)};
    }
    // A pay-back hands over exactly what is owed: more typed into a box would be change the customer hands back.
    if (back && !p.change.isZero()) {
        const bool byVouchers = p.cash.isZero() && !p.vouchers.isZero();
        return {QStringLiteral("반품은 돌려줄 금액(%1)만 돌려줍니다. 넣은 금액의 합계(%2)가 돌려줄 금액과 다릅니다.\r\n"
                               "반품에는 거스름돈이 없습니다. %3 금액을 고쳐 다시 저장하십시오.")
                    .arg(gsGumText(-payable, 0), gsGumText(-(payable + p.change), 0), byVouchers ? QStringLiteral("상품권") : QStringLiteral("현금")),
                title, byVouchers ? QStringLiteral("txtJaSangPum") : QStringLiteral("txtPayGum")};
    }
    if (side(p.change) < Currency() || side(p.change) > side(p.cash + p.vouchers))
        return {QStringLiteral("거스름돈(%1)은 받은 현금(%2)에서만 줄 수 있습니다.\r\n받은 금액을 고쳐 다시 저장하십시오.")
                    .arg(gsGumText(p.change, 0), gsGumText(p.cash + p.vouchers, 0)),
                title, QStringLiteral("txtPayGum")};
    return {};
}

MoneyRefusal gtChitRefundRefusal(const DbConn &c, const ChitRefund &r, ChitReturns *read)
{
    const QString title = QStringLiteral("반품불가");
    const QString which = chitText(r.org);
    const ChitReturns returns = ReadChitReturns(c, r.org.date8, r.org.chtNo);
    if (read) *read = returns;
    // A line of goods the chit itself took back (a line returned on the sale) comes back with its pay-back:
    // it is the chit's own, not goods sold beside the refund. Where the chit sold the same goods as well, that
    // line and the sold one going back cancel out, leaving what the chit kept of the goods.
    bool saleLines = r.saleLines;
    QList<ReturnedGoods> goods;
    for (const ReturnedGoods &g : r.goods) AddReturnedGoods(goods, g);
    {
        QList<ReturnedGoods> added;
        for (const ReturnedGoods &g : r.added) AddReturnedGoods(added, g);
        const QList<ReturnedGoods> &taken = returns.takenBack;
        for (const ReturnedGoods &g : added) {
            ReturnedGoods own;
            for (const ReturnedGoods &t : taken)
                if (t.gdsKey == g.gdsKey) own = t;
            if (own.su <= Currency() || g.su > own.su || g.gum > own.gum || r.goodsOnly) {
                saleLines = true;
                continue;
            }
            for (ReturnedGoods &b : goods)
                if (b.gdsKey == g.gdsKey) {
                    b.su -= g.su;
                    b.gum -= g.gum;
                }
        }
        goods.removeIf([](const ReturnedGoods &b) { return b.su <= Currency() && b.gum <= Currency(); });
    }
    if (saleLines && !r.goodsOnly)
        return {QStringLiteral("반품으로 불러온 %1에 판매할 상품을 더해 계산할 수 없습니다.\r\n"
                               "더한 상품을 지우고 반품만 계산한 뒤, 새 판매로 계산하십시오.")
                    .arg(which),
                title, QString()};
    if (!returns.found)
        return {QStringLiteral("반품할 %1을 찾지 못해 돌려줄 수 있는 금액을 확인하지 못했습니다.\r\n전표를 판매한 곳(온라인/오프라인)에서 다시 불러 반품하십시오.")
                    .arg(which),
                title, QString()};
    if (returns.whole) return {gsChitReturnedText(r.org.date8, r.org.chtNo), title, QString()};
    // Goods by goods: no more than is left of each, and never above the unit price it was sold at.
    QStringList over;
    for (const ReturnedGoods &g : goods) {
        const ReturnedGoods left = returns.left(g.gdsKey);
        const ReturnedGoods sold = returns.soldOf(g.gdsKey);
        const auto name = [&g] { return g.name.trimmed().isEmpty() ? gsGoodsNameOf(g.gdsKey) : g.name.trimmed(); };
        if (g.su > left.su || g.gum > left.gum)
            over << QStringLiteral("%1: 남은 수량 %2, 남은 금액 %3").arg(name(), gsGumTextDec(left.su, 0), gsWonText(left.gum));
        else if (sold.su > Currency() && g.gum * sold.su > sold.gum * g.su)
            over << QStringLiteral("%1: 판매한 단가보다 비싸게 반품할 수 없습니다 (판매 %2, 수량 %3)")
                        .arg(name(), gsWonText(sold.gum), gsGumTextDec(sold.su, 0));
    }
    if (!over.isEmpty())
        return {QStringLiteral("이 %1에 남은 것보다 많이 반품하려고 했습니다.\r\n").arg(which) + over.join(QStringLiteral("\r\n"))
                    + QStringLiteral("\r\n전표에 없는 상품을 지우거나 반품 수량을 줄인 뒤 다시 저장하십시오."),
                title, QString()};
    // Part by part: what the chit took in that way, less what its refunds paid back that way.
    const std::optional<SaleParts> sold = returns.figures ? std::optional(partsOf(*returns.figures)) : std::nullopt;
    if (!sold) return {QStringLiteral("반품할 %1을 찾지 못했습니다.").arg(which), title, QString()};
    if (sold->total <= Currency())
        return {QStringLiteral("%1은 반품(마이너스) 전표입니다. 반품 전표는 다시 반품할 수 없습니다.").arg(which), title, QString()};
    const PartsLeft left = partsLeft(c, *sold, returns);
    SaleParts asked = turned(r.parts);
    if (saleLines) {
        // An exchange: the goods' worth pays for the goods sold beside them and stays with the shop; what goes
        // back is what each way hands back, the cash as the customer gets it in hand.
        const Currency inHand = qMax(Currency(), asked.cashNet());
        for (Currency *p : {&asked.card, &asked.credit, &asked.internal, &asked.points, &asked.discount}) *p = qMax(Currency(), *p);
        asked.cash = inHand;
        asked.vouchers = asked.change = Currency();
    }
    QStringList leftText;
    for (int p = 0; p < SaleParts::Count; ++p)
        if (left.part[p] > Currency()) leftText << gsPartName(SaleParts::Part(p)) + u' ' + gsWonText(left.part[p]);
    const QString ways = leftText.isEmpty() ? QStringLiteral("돌려줄 금액이 남아 있지 않습니다.")
                                            : QStringLiteral("받은 방법대로 돌려줄 수 있는 금액: ") + leftText.join(QStringLiteral(", "));
    for (int p = 0; p < SaleParts::Count; ++p) {
        const auto part = SaleParts::Part(p);
        const Currency a = asked.part(part);
        if (a <= Currency() || a <= left.part[p]) continue;
        QString text = QStringLiteral("이 %1에서 %2 돌려줄 수 있는 금액은 %3입니다. %4을 %2 돌려줄 수 없습니다.\r\n")
                           .arg(which, partBy(part), gsWonText(qMax(Currency(), left.part[p])), gsWonText(a))
                     + ways;
        if (part == SaleParts::Cash && sold->card > Currency())
            text += QStringLiteral("\r\n카드로 받은 금액은 카드 승인취소로만 돌려줍니다.");
        return {text, title, boxOf(part)};
    }
    // Goods by goods, a refund pays back no more than their share of what the chit was paid: its discount was
    // never paid, so it is not paid back as anything else. Counted over the chit's refunds so far, so that the
    // won each split rounds stays within the chit.
    if (const Currency paid = sold->total - sold->discount; paid < sold->total && paid >= Currency()) {
        Currency worth, before, now;
        for (const ReturnedGoods &g : returns.returned) worth += g.gum;
        for (const ReturnedGoods &g : goods) worth += g.gum;
        for (int p = 0; p < SaleParts::Count; ++p) {
            if (p == SaleParts::Discount) continue;
            before += sold->part(SaleParts::Part(p)) - left.part[p];
            now += qMax(Currency(), asked.part(SaleParts::Part(p)));
        }
        Currency share = worth * paid / sold->total;
        if (const Currency whole = share.floorWhole(); whole < share) share = whole + Currency(1);
        if (before + now > share) {
            QStringList names;
            for (const ReturnedGoods &g : r.goods) names << (g.name.trimmed().isEmpty() ? gsGoodsNameOf(g.gdsKey) : g.name.trimmed());
            return {QStringLiteral("이 %1에서 %2의 몫으로 돌려줄 수 있는 금액은 %3입니다. %4을 돌려줄 수 없습니다.\r\n"
                                   "할인받은 금액은 할인으로만 돌려줍니다 (판매 %5, 할인 %6).")
                        .arg(which, names.join(QStringLiteral(", ")), gsWonText(qMax(Currency(), share - before)), gsWonText(now),
                             gsWonText(sold->total), gsWonText(sold->discount)),
                    title, QStringLiteral("txtPayGum")};
        }
    }
    // A card part goes back only by the card's cancellation.
    if (asked.card > Currency() && !r.cardByCancellation)
        return {QStringLiteral("이 %1의 카드 결제는 카드 승인취소로만 돌려줍니다.").arg(which), title, QStringLiteral("txtCard")};
    // Only the chit's own customer is moved, always (a customer no longer on file leaves nobody moved).
    if (const Currency own = returns.figures->cstKey; r.cstKey != own && !(r.cstKey.isZero() && !customerOnFile(c, own)))
        return {QStringLiteral("이 %1의 반품은 그 판매의 고객에게만 점수와 구매금액을 돌려 계산합니다.\r\n전표를 다시 불러 반품하십시오.").arg(which),
                title, QString()};
    return {};
}

MoneyRefusal gtMoneyGateRefusal(const MoneyGateAsk &ask, bool inStore, ChitReturns *read)
{
    if (inStore && ask.refund) lockChit(gAdoMain, ask.refund->org);
    MoneyRefusal out = gtSalePartsRefusal(ask.parts, ask.payable);
    if (out.refused()) return out;
    if (ask.refund) {
        out = gtChitRefundRefusal(gAdoMain, *ask.refund, read);
        if (out.refused()) return out;
    }
    if (ask.creditLimit && ask.parts.credit > Currency() && glRegInt(QStringLiteral("TrsMisuLimit")) == 1) {
        if (inStore) lockPartner(gAdoMain, ask.trsKey);
        ReadTrsMisuLimit(ask.trsKey);
        if (giTrsMisuSel == 1 && !gcTrsMisuLimit.isZero()) {
            const Currency owed = gcTrsMisuNow(ask.trsKey);
            if (gbTrsMisuOver(owed, ask.parts.credit, gcTrsMisuLimit))
                return {gsTrsMisuOverMsg(owed, ask.parts.credit, gcTrsMisuLimit), QStringLiteral("저장실패"), QStringLiteral("txtOisang")};
        }
    }
    return {};
}

PartsLeft gtRefundSplit(const PartsLeft &left, Currency amount)
{
    PartsLeft out;
    const Currency all = left.total();
    if (amount <= Currency() || all <= Currency()) return out;
    Currency others;
    for (int p = 0; p < SaleParts::Count; ++p) {
        if (p == SaleParts::Cash || left.part[p] <= Currency()) continue;
        // Rounded up to the won, so the cash never takes more than its own share.
        Currency share = left.part[p];
        if (amount < all) {
            const Currency exact = left.part[p] * amount / all;
            share = exact.floorWhole();
            if (share < exact) share += Currency(1);
            share = qMin(left.part[p], share);
        }
        out.part[p] = share;
        others += share;
    }
    out.part[SaleParts::Cash] = amount - others;
    // What the rounding took beyond the amount comes off the largest other way.
    if (out.part[SaleParts::Cash] < Currency()) {
        int most = -1;
        for (int p = 0; p < SaleParts::Count; ++p)
            if (p != SaleParts::Cash && (most < 0 || out.part[p] > out.part[most])) most = p;
        out.part[most] += out.part[SaleParts::Cash];
        out.part[SaleParts::Cash] = Currency();
    }
    return out;
}

MoneyGateAsk gtMoneyGateAskOfImages(const std::optional<ReturnedChit> &tied, Currency payable, Currency cstKey, bool cardByCancellation,
                                    bool goodsOnly)
{
    MoneyGateAsk ask;
    ask.parts = gtSalePartsOf(gtPanChit, gtPanList);
    ask.payable = payable;
    ask.creditLimit = true;
    ask.trsKey = gtPanChit.PctTrsKey;
    if (!tied) return ask;
    ChitRefund r;
    r.org = *tied;
    r.parts = ask.parts;
    r.cstKey = cstKey;
    r.cardByCancellation = cardByCancellation;
    r.goodsOnly = goodsOnly;
    r.saleLines = gtPanChit.PctHab >= Currency();
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        const PanGodsLine &l = gtPanGods[i];
        if (!l.inUse()) continue;
        if (l.PcgSu > Currency() || l.PcgGum > Currency()) r.added << ReturnedGoods{l.PcgGdsKey, l.PcgSu, l.PcgGum, QString()};
        if (l.PcgSu < Currency()) r.goods << ReturnedGoods{l.PcgGdsKey, -l.PcgSu, -l.PcgGum, QString()};
    }
    ask.refund = r;
    return ask;
}

MoneyRefusal gtPointsAttachRefusal(const DbConn &c, const ReturnedChit &chit)
{
    const QString title = QStringLiteral("저장오류");
    const QString which = chitText(chit);
    const ChitReturns returns = ReadChitReturns(c, chit.date8, chit.chtNo);
    if (!returns.figures) return {QStringLiteral("* 판매 전표가 없습니다 ..... !"), title, QString()};
    if (returns.figures->hab <= Currency())
        return {QStringLiteral("%1은 반품(마이너스) 전표입니다. 반품 전표에는 고객점수를 추가할 수 없습니다.").arg(which), title, QString()};
    if (returns.any())
        return {QStringLiteral("%1은 반품된 판매입니다. 반품된 판매에는 고객점수를 추가할 수 없습니다.").arg(which), title, QString()};
    // A chit that pays back another one (a goods line returned, or recorded as a refund) is no sale to earn on.
    const QString suffix = gsChitMonthSuffix(chit.date8);
    RsPtr rs;
    bool refund = glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcgChtNo From PanGods%1 Where PcgDate=? And PcgChtNo=? And PcgSu<0").arg(suffix),
                                               {chit.date8, chit.chtNo}))
                  > 0;
    CloseRs(rs);
    if (!refund && giKnownTableExists(c, QStringLiteral("PanRetGods")) != 0) {
        refund = glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PrgChtNo From PanRetGods Where PrgDate=? And PrgChtNo=?"), {chit.date8, chit.chtNo})) > 0;
        CloseRs(rs);
    }
    if (refund)
        return {QStringLiteral("%1에는 반품한 상품이 있습니다. 반품이 있는 전표에는 고객점수를 추가할 수 없습니다.").arg(which), title, QString()};
    return {};
}

void gtKeepCustomerAboveZero(CstCodeRow &c, PanListRow &l)
{
    if (c.CcdKey.isZero()) return;
    // Only what this sale takes is held back: a balance below zero before it is not this sale's to mend.
    if (const Currency d = qMin(-c.CcdKemra, c.stored.CcdKemra - c.CcdKemra); d > Currency()) {
        c.CcdKemra += d;
        c.CcdTkemra += d;
        l.PclGum01 += d;
    }
    if (const Currency d = qMin(-c.CcdJumsu, c.stored.CcdJumsu - c.CcdJumsu); d > Currency()) {
        c.CcdJumsu += d;
        c.CcdTjumsu += d;
        l.PclGum02 += d;
    }
    l.PclGum03 = c.CcdKemra;
    l.PclGum04 = c.CcdJumsu;
}
