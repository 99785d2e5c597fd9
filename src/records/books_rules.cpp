// The books' rules over read-back figures: one code for the door and the audit.
#include "records/books_rules.h"

#include <QStringList>
#include <algorithm>

#include "records/card_cmit.h"

namespace {

QString dateText(const QString &date8)
{
    return date8.size() == 8 ? date8.left(4) + u'.' + date8.mid(4, 2) + u'.' + date8.mid(6, 2) : date8;
}

QString goodsName(const BooksLine &l)
{
    return l.name.trimmed().isEmpty() ? QStringLiteral("상품(%1)").arg(l.key.toString()) : l.name.trimmed();
}

bool judges(BooksJudged judged, const QString &key) { return !judged || judged->contains(key); }

// Change of a million won or more: no customer hands over that much beyond what he owes.
const BooksSum kChangeNoCustomerHands = Currency(1000000);

struct Part {
    const char16_t *name;
    BooksSum BooksChit::*amount;
};

// The ways a chit is paid, as its parts are stored.
const Part kParts[] = {{u"현금", &BooksChit::cash},          {u"카드", &BooksChit::card},     {u"외상", &BooksChit::credit},
                       {u"사내소비", &BooksChit::internal},  {u"상품권", &BooksChit::vouchers}, {u"고객점수", &BooksChit::points},
                       {u"할인", &BooksChit::discount}};

// The ways a refund pays back, each against what the sale took that way: cash net of the change (vouchers
// included), card, credit, internal use, points, discount.
BooksSum partOf(const BooksChit &h, int p)
{
    switch (p) {
    case 0: return h.cashNet();
    case 1: return h.card;
    case 2: return h.credit;
    case 3: return h.internal;
    case 4: return h.points;
    default: return h.discount;
    }
}
// With the particle "(으)로".
const char16_t *const kWaysBy[] = {u"현금으로", u"카드로", u"외상으로", u"사내소비로", u"고객점수로", u"할인으로"};
constexpr int kWayCount = 6;

// Two approvals typed by hand from slips name one day: written alike, or each a day of the calendar and the same.
bool sameSlipDay(const QString &a, const QString &b)
{
    return a.trimmed() == b.trimmed() || gbSameApprovalDate(a, b);
}

} // namespace

QString BooksSum::text() const
{
    const bool minus = raw < 0;
    unsigned __int128 v = minus ? static_cast<unsigned __int128>(-raw) : static_cast<unsigned __int128>(raw);
    const unsigned __int128 scale = Currency::Scale;
    unsigned __int128 whole = v / scale;
    const qint64 frac = qint64(v % scale);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u',');
    QString out = (minus ? QStringLiteral("-") : QString()) + digits;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0')) f.chop(1);
        out += u'.' + f;
    }
    return out;
}

QString gsBooksChitName(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0) return QStringLiteral("전표(%1)").arg(key);
    return QStringLiteral("전표(%1, %2)").arg(dateText(key.left(slash)), key.mid(slash + 1));
}

QStringList gsBooksBreakTexts(const BooksBreaks &breaks)
{
    QStringList texts;
    for (const BooksBreak &b : breaks)
        if (!texts.contains(b.text)) texts << b.text;
    return texts;
}

void gtBooksChitRules(const BooksBook &b, BooksJudged judged, BooksBreaks &out)
{
    QHash<QString, QString> orgOf;
    for (const auto &[org, refund] : b.ties) orgOf.insert(refund, org);
    const BooksSum zero;
    for (const BooksChit &h : b.chits) {
        if (h.collection || !judges(judged, h.key())) continue;
        const QString name = gsBooksChitName(h.key());
        const bool payBack = h.hab < zero;
        for (const Part &p : kParts) {
            const BooksSum amount = h.*p.amount;
            if (payBack ? amount > zero : amount < zero)
                out << BooksBreak{BooksRule::PartWrongSign,
                                  payBack ? QStringLiteral("%1는 %2의 반품인데 %3 금액이 %4입니다. 반품은 돌려주는 금액만 기록합니다.")
                                                .arg(name, h.hab.won(), QString::fromUtf16(p.name), amount.won())
                                          : QStringLiteral("%1는 %2의 판매인데 %3 금액이 %4입니다. 판매의 결제 금액은 마이너스가 될 수 없습니다.")
                                                .arg(name, h.hab.won(), QString::fromUtf16(p.name), amount.won())};
        }
        // A pay-back mirrors its sale: its change is the sale's change turned (at most its cash), never a change
        // of its own handed out.
        if (payBack && h.change > zero)
            out << BooksBreak{BooksRule::ChangeOnPayBack,
                              QStringLiteral("%1(반품 %2)에 거스름돈 %3이 있습니다. 반품에는 거스름돈이 없습니다.").arg(name, (-h.hab).won(), h.change.won())};
        else if (payBack && h.change < h.cash)
            out << BooksBreak{BooksRule::ChangeOverCash, QStringLiteral("%1(반품 %2)가 되돌린 거스름돈 %3이 돌려준 현금 %4보다 많습니다.")
                                                             .arg(name, (-h.hab).won(), (-h.change).won(), (-h.cash).won())};
        else if (!payBack && h.change > h.cash && h.change > zero)
            out << BooksBreak{BooksRule::ChangeOverCash,
                              QStringLiteral("%1(판매 %2)의 거스름돈 %3이 받은 현금 %4보다 많습니다 (카드 %5, 외상 %6, 사내소비 %7, 상품권 %8). "
                                             "거스름돈은 받은 현금에서만 줄 수 있습니다.")
                                  .arg(name, h.hab.won(), h.change.won(), h.cash.won(), h.card.won(), h.credit.won(), h.internal.won(), h.vouchers.won())};
        else if (!payBack && h.change < zero)
            out << BooksBreak{BooksRule::PartWrongSign,
                              QStringLiteral("%1(판매 %2)의 거스름돈이 %3입니다. 거스름돈은 마이너스가 될 수 없습니다.").arg(name, h.hab.won(), h.change.won())};
        else if (payBack && h.change < zero) {
            // Only its sale turned whole: the cash it took and the change it gave, taken back as they were.
            const auto org = b.chits.constFind(orgOf.value(h.key()));
            const bool mirror = org != b.chits.cend() && org->change == -h.change && org->cash == -h.cash;
            if (!mirror)
                out << BooksBreak{BooksRule::ChangeBelowZero, QStringLiteral("%1(반품 %2)의 거스름돈이 %3(현금 %4)입니다. 반품에서 고객이 돈을 내게 됩니다.")
                                                                  .arg(name, (-h.hab).won(), h.change.won(), h.cash.won())};
        }
        if (!payBack && h.change >= kChangeNoCustomerHands)
            out << BooksBreak{BooksRule::ReceivedBeyondHanding,
                              QStringLiteral("%1(판매 %2)의 받은 금액이 %3, 거스름돈이 %4입니다. 고객이 그만큼 더 내지는 않습니다. 받은 금액을 확인하십시오.")
                                  .arg(name, h.hab.won(), h.cash.won(), h.change.won())};
    }
}

void gtBooksReturnRules(const BooksBook &b, BooksJudged judged, BooksBreaks &out)
{
    QMap<QString, QStringList> refundsOf;
    for (const auto &[org, refund] : b.ties)
        if (!refundsOf[org].contains(refund)) refundsOf[org] << refund;
    for (auto it = refundsOf.cbegin(); it != refundsOf.cend(); ++it) {
        // The door judges a chit returned by what its own refund pays back.
        if (judged && std::none_of(it.value().cbegin(), it.value().cend(), [judged](const QString &r) { return judged->contains(r); })) continue;
        const QString orgName = gsBooksChitName(it.key());
        QList<BooksChit> refunds;
        for (const QString &r : it.value()) {
            if (!b.chits.contains(r)) {
                out << BooksBreak{BooksRule::RefundLost,
                                  QStringLiteral("%1가 %2로 반품되었다고 기록되어 있으나 그 반품 전표가 없습니다.").arg(orgName, gsBooksChitName(r))};
                continue;
            }
            refunds << b.chits.value(r);
        }
        if (!b.chits.contains(it.key())) {
            QStringList names;
            for (const QString &r : it.value()) names << gsBooksChitName(r);
            out << BooksBreak{BooksRule::RefundLost,
                              QStringLiteral("%1로 반품된 %2가 없습니다.").arg(names.join(QStringLiteral(", ")), orgName)};
            continue;
        }
        const BooksChit &o = b.chits.value(it.key());
        const auto judgedRefund = [judged](const BooksChit &r) { return judges(judged, r.key()); };
        QStringList names;
        for (const BooksChit &r : refunds) names << gsBooksChitName(r.key());
        const QString by = names.join(QStringLiteral(", "));

        // Goods by goods: what the refunds take back (their lines of negative quantity) against what it sold.
        struct Figures {
            BooksSum su, gum;
            QString name;
        };
        QMap<qint64, Figures> sold, back;
        QSet<qint64> judgedGoods;
        for (const BooksLine &l : o.lines)
            if (l.su > BooksSum()) {
                Figures &s = sold[l.key.raw()];
                s.su += l.su;
                s.gum += l.gum;
                s.name = goodsName(l);
            }
        for (const BooksChit &r : refunds)
            for (const BooksLine &l : r.lines)
                if (l.su < BooksSum()) {
                    Figures &g = back[l.key.raw()];
                    g.su += -l.su;
                    g.gum += -l.gum;
                    if (g.name.isEmpty() || !l.name.trimmed().isEmpty()) g.name = goodsName(l);
                    if (judgedRefund(r)) judgedGoods << l.key.raw();
                }
        for (auto g = back.cbegin(); g != back.cend(); ++g) {
            if (!judgedGoods.contains(g.key())) continue;
            const Figures s = sold.value(g.key());
            if (g.value().su > s.su || g.value().gum > s.gum)
                out << BooksBreak{BooksRule::RefundOverGoods,
                                  QStringLiteral("%1에서 %2을(를) 판매한 것보다 많이 반품했습니다: 판매 수량 %3, 금액 %4; %5까지 반품 수량 %6, 금액 %7.")
                                      .arg(orgName, g.value().name, s.su.text(), s.gum.won(), by, g.value().su.text(), g.value().gum.won())};
        }
        BooksSum paidBack;
        bool judgedPays = false;
        for (const BooksChit &r : refunds) {
            paidBack += -r.hab;
            judgedPays = judgedPays || (judgedRefund(r) && r.hab < BooksSum());
        }
        if (paidBack > o.hab && judgedPays)
            out << BooksBreak{BooksRule::RefundOverMoney, QStringLiteral("%1(판매 %2)에 %3로 모두 %4을 돌려주게 됩니다. 판매한 금액보다 많이 돌려줄 수 없습니다.")
                                                              .arg(orgName, o.hab.won(), by, paidBack.won())};

        // Each way of paying back, refund after refund: never more than the sale took that way less what earlier
        // refunds gave back that way. The discount was never paid, so it goes back as discount or not at all.
        for (int p = 0; p < kWayCount; ++p) {
            BooksSum given;
            for (const BooksChit &r : refunds) {
                given += -partOf(r, p);
                // A sale's part below zero is a fault of its own (said above); paying nothing back of it is none.
                if (given > partOf(o, p) && given > BooksSum() && (!judged || (judgedRefund(r) && -partOf(r, p) > BooksSum()))) {
                    const QString way = QString::fromUtf16(kWaysBy[p]);
                    out << BooksBreak{BooksRule::RefundOverPart,
                                      QStringLiteral("%1(판매 %2)에서 %3 받은 금액은 %4인데, %5까지 %3 돌려준 금액이 %6입니다. "
                                                     "받은 방법대로, 받은 만큼만 돌려줍니다.")
                                          .arg(orgName, o.hab.won(), way, partOf(o, p).won(), gsBooksChitName(r.key()), given.won())};
                    break;
                }
            }
        }
        // Goods by goods: what a refund paid back (its discount aside) falls on its goods by their worth; over its
        // refunds a goods never takes back more than its share of what the sale was paid (its worth less its
        // share of the discount). A won of rounding per refund.
        if (o.hab > BooksSum()) {
            const long double paidRate = (long double)(o.hab - o.discount).raw / (long double)o.hab.raw;
            QMap<qint64, long double> taken, returned;
            for (const BooksChit &r : refunds) {
                BooksSum worth;
                for (const BooksLine &l : r.lines)
                    if (l.su < BooksSum()) worth += -l.gum;
                const BooksSum paid = -(r.cashNet() + r.card + r.credit + r.internal + r.points);
                for (const BooksLine &l : r.lines)
                    if (l.su < BooksSum()) returned[l.key.raw()] += (long double)(-l.gum).raw;
                if (worth <= BooksSum() || paid <= BooksSum()) continue;
                for (const BooksLine &l : r.lines)
                    if (l.su < BooksSum()) taken[l.key.raw()] += (long double)paid.raw * (long double)(-l.gum).raw / (long double)worth.raw;
            }
            for (auto g = taken.cbegin(); g != taken.cend(); ++g) {
                if (!sold.contains(g.key()) || !judgedGoods.contains(g.key())) continue;
                // The share of what of it was returned: its worth less its part of the discount.
                const long double share = returned.value(g.key()) * paidRate;
                if (g.value() > share + (long double)Currency::Scale * refunds.size())
                    out << BooksBreak{BooksRule::RefundOverShare,
                                      QStringLiteral("%1(판매 %2, 할인 %3)에서 %4에 %5까지 돌려준 금액 %6이 그 상품 몫으로 받은 %7보다 많습니다. "
                                                     "할인받은 금액은 할인으로만 돌려줍니다.")
                                          .arg(orgName, o.hab.won(), o.discount.won(), sold.value(g.key()).name, by,
                                               BooksSum(Currency::fromRaw(qint64(g.value()))).won(), BooksSum(Currency::fromRaw(qint64(share))).won())};
            }
        }
        for (const BooksChit &r : refunds) {
            if (r.hab >= BooksSum() || !judgedRefund(r)) continue;
            const QString refundName = gsBooksChitName(r.key());
            if (o.card > BooksSum() && r.card.isZero())
                out << BooksBreak{BooksRule::CardBackInCash,
                                  QStringLiteral("카드로 판매한 %1(판매 %2, 카드 %3, 승인번호 %4)를 %5가 카드 승인취소 없이 %6 돌려주었습니다(현금 %7). "
                                                 "카드 결제는 카드 승인취소로만 돌려줍니다.")
                                      .arg(orgName, o.hab.won(), o.card.won(), o.cmitNo, refundName, (-r.hab).won(), (-r.cashNet()).won())};
            if (!r.card.isZero() && !r.cmitNo.isEmpty() && r.cmitNo != o.cmitNo)
                out << BooksBreak{BooksRule::RefundOtherApproval,
                                  QStringLiteral("%1가 승인번호 %2을 취소해 %3를 돌려주었습니다. %3의 승인번호는 '%4'입니다.")
                                      .arg(refundName, r.cmitNo, orgName, o.cmitNo)};
            // A slip's pay-back names the slip's approval by its number and its day: a day no calendar holds, or
            // another, is another approval.
            else if (!r.card.isZero() && !r.cmitNo.isEmpty() && r.merchant.trimmed().isEmpty() && o.merchant.trimmed().isEmpty()
                     && !sameSlipDay(r.cmitDate, o.cmitDate))
                out << BooksBreak{BooksRule::RefundOtherApproval,
                                  QStringLiteral("%1가 승인번호 %2, 승인일자 %3의 승인을 취소해 %4를 돌려주었습니다. %4의 승인일자는 '%5'입니다.")
                                      .arg(refundName, r.cmitNo, r.cmitDate.trimmed(), orgName, o.cmitDate.trimmed())};
            if (r.cst != o.cst)
                out << BooksBreak{BooksRule::RefundOtherCustomer,
                                  QStringLiteral("%1가 %2를 돌려주며 고객 %3의 점수와 구매금액을 움직였습니다. 그 판매의 고객은 %4입니다. "
                                                 "반품은 판매한 고객에게만 계산합니다.")
                                      .arg(refundName, orgName, r.cst.isZero() ? QStringLiteral("없음") : r.cst.toString(),
                                           o.cst.isZero() ? QStringLiteral("없음") : o.cst.toString())};
        }
    }
}

void gtBooksTakeOverRules(const BooksChit &chit, BooksBreaks &out)
{
    // What the partner owed on the chit is paid now: the chit stands as a sale, with the cash it took.
    if (chit.hab >= BooksSum() && chit.cashNet() >= BooksSum()) return;
    const BooksSum out_ = chit.hab < BooksSum() ? -chit.hab : -chit.cashNet();
    out << BooksBreak{BooksRule::TakeOverPaysOut,
                      QStringLiteral("외상전표%1를 회수하면서 %2을 내주게 됩니다(합계 %3, 현금 %4). 외상회수는 외상을 받는 것이며 돈을 내주지 않습니다.\r\n"
                                     "상품을 돌려받으려면 외상전표를 Del 키의 거래취소로 반품하십시오.")
                          .arg(gsBooksChitName(chit.key()).mid(2), out_.won(), chit.hab.won(), chit.cashNet().won())};
}

bool gbBooksSameApproval(const BooksApproval &a, const BooksApproval &b)
{
    const QString no = a.cmitNo.trimmed();
    if (no.isEmpty() || no != b.cmitNo.trimmed()) return false;
    const QString ma = a.merchant.trimmed(), mb = b.merchant.trimmed();
    if (!ma.isEmpty() && !mb.isEmpty() && ma != mb) return false;
    const std::optional<ApprovalDay> da = gtApprovalDay(a.cmitDate), db = gtApprovalDay(b.cmitDate);
    return !da || !db || gbSameApprovalDay(*da, *db);
}

void gtBooksApprovalRules(const QList<BooksApproval> &holders, const QList<std::pair<QString, QString>> &ties, BooksJudged judged,
                          BooksBreaks &out)
{
    QHash<QString, QString> orgOf;
    for (const auto &[org, refund] : ties) orgOf.insert(refund, org);
    // Money taken under an approval, or given back under it by a chit that pays back none (a refund pays back
    // its own chit's approval, by the return rules; a partner's collection is taken back by the partner's).
    const auto counted = [&orgOf](const BooksApproval &a) {
        return a.amount > BooksSum() || (a.amount < BooksSum() && !a.collection && !orgOf.contains(a.chit));
    };
    const auto amountText = [](const BooksApproval &a) {
        return a.amount < BooksSum() ? QStringLiteral("취소 ") + (-a.amount).won() : a.amount.won();
    };
    QSet<QString> told;
    for (const BooksApproval &a : holders) {
        if (!counted(a) || !judges(judged, a.chit)) continue;
        for (const BooksApproval &b : holders) {
            if (!counted(b) || b.chit == a.chit || !gbBooksSameApproval(a, b)) continue;
            const QString pair = a.chit < b.chit ? a.chit + u'|' + b.chit : b.chit + u'|' + a.chit;
            if (told.contains(pair)) continue;
            told << pair;
            const bool takenBack = a.amount < BooksSum() || b.amount < BooksSum();
            out << BooksBreak{BooksRule::ApprovalHeldTwice,
                              QStringLiteral("승인번호 %1(승인일자 %2, %3)은 이미 %4에 기록된 승인입니다(%5).\r\n")
                                      .arg(a.cmitNo.trimmed(), a.cmitDate.trimmed(), amountText(a), gsBooksChitName(b.chit), amountText(b))
                                  + (takenBack ? QStringLiteral("한 승인은 한 전표에만 기록하고, 그 전표의 반품으로만 취소합니다. 승인번호를 확인하십시오.")
                                               : QStringLiteral("한 승인은 한 전표에만 기록합니다. 승인번호를 확인하십시오."))};
        }
    }
}

void gtBooksPartnerRules(const BooksPartner &p, bool collectionsJudged, bool limitJudged, BooksBreaks &out)
{
    const QString code = p.code.trimmed().isEmpty() ? p.key.toString() : p.code.trimmed();
    const QString name = p.name.trimmed().isEmpty() ? QStringLiteral("거래처(%1)").arg(code) : QStringLiteral("거래처 %1(%2)").arg(p.name.trimmed(), code);
    const BooksSum moved = p.cash + p.card;
    if (limitJudged && p.limitHeld && !p.limit.isZero() && p.owed() > p.limit)
        out << BooksBreak{BooksRule::PartnerReceivable,
                          QStringLiteral("%1의 미수금이 %2이 되어 한도 %3을 넘습니다(이월 %4, 외상 %5, 입금 %6).")
                              .arg(name, p.owed().won(), p.limit.won(), p.opening.won(), p.credit.won(), moved.won())};
    if (!collectionsJudged) return;
    if (p.booked != moved)
        out << BooksBreak{BooksRule::PartnerReceivable, QStringLiteral("%1의 외상 입금 전표가 기록한 입금은 %2인데, 현금과 카드로 받은 금액은 %3입니다.")
                                                            .arg(name, p.booked.won(), moved.won())};
    if (moved < BooksSum())
        out << BooksBreak{BooksRule::PartnerReceivable,
                          QStringLiteral("%1에게 이번 달에 입금받은 것보다 %2 더 돌려주게 됩니다. 입금 취소는 입금받은 금액까지만 할 수 있습니다.").arg(name, (-moved).won())};
    if (p.cash < BooksSum())
        out << BooksBreak{BooksRule::CollectionCashOut,
                          QStringLiteral("%1의 이번 달 현금 입금이 모두 %2이 됩니다. 현금으로 입금받은 것보다 %3 더 현금으로 내주게 됩니다"
                                         "(카드 입금 합계 %4).\r\n현금 입금 취소는 현금으로 입금받은 금액까지만 할 수 있습니다.")
                              .arg(name, p.cash.won(), (-p.cash).won(), p.card.won())};
    // A card collection taken back only under one of its own, for its amount, once.
    for (const BooksPartner::CardRow &c : p.cards) {
        if (c.amount >= BooksSum()) continue;
        qsizetype given = 0, back = 0;
        for (const BooksPartner::CardRow &o : p.cards) {
            if (o.cmitNo.trimmed() != c.cmitNo.trimmed()) continue;
            // A slip taken back by a slip: the approval's day as well.
            const bool sameDay = &o == &c || !o.merchant.trimmed().isEmpty() || !c.merchant.trimmed().isEmpty() || sameSlipDay(o.cmitDate, c.cmitDate);
            if (!sameDay) continue;
            if (o.amount == -c.amount) ++given;
            if (o.amount == c.amount) ++back;
        }
        if (back > given) {
            out << BooksBreak{BooksRule::PartnerReceivable,
                              QStringLiteral("%1의 입금 취소 전표(%2)가 카드 승인 '%3'의 %4을 취소했으나, 이 거래처의 그 금액 카드 입금이 (남아) 있지 않습니다.")
                                  .arg(name)
                                  .arg(c.no)
                                  .arg(c.cmitNo.trimmed(), (-c.amount).won())};
            break;
        }
    }
}

void gtBooksCustomerRules(const BooksCustomer &c, BooksBreaks &out)
{
    const bool points = c.points < BooksSum() && c.pointsTaken;
    const bool purchases = c.purchases < BooksSum() && c.purchasesTaken && !c.paidByPoints;
    if (!points && !purchases) return;
    const QString name = c.name.trimmed().isEmpty() ? QStringLiteral("고객(%1)").arg(c.key.toString())
                                                    : QStringLiteral("고객 %1(%2)").arg(c.name.trimmed(), c.key.toString());
    out << BooksBreak{BooksRule::CustomerBelowZero,
                      QStringLiteral("%1의 점수가 %2점, 구매금액이 %3이 됩니다. 고객의 점수와 구매금액은 0보다 작아질 수 없습니다.")
                          .arg(name, c.points.text(), c.purchases.won())};
}

void gtBooksCustomerMovedRules(const BooksChit &chit, Currency moved, BooksBreaks &out)
{
    if (moved.isZero() || moved == chit.cst) return;
    out << BooksBreak{BooksRule::CustomerTotals,
                      QStringLiteral("%1의 고객은 %2인데 고객 %3의 점수와 구매금액을 움직이게 됩니다. 전표는 그 전표의 고객만 움직입니다.")
                          .arg(gsBooksChitName(chit.key()), chit.cst.isZero() ? QStringLiteral("없음") : chit.cst.toString(), moved.toString())};
}
