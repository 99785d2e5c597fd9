/*
 * Turns a closing snapshot into the byte stream of one receipt. gbClosingReportBytes collects
 * lines in an Out buffer: header, the sections held by the snapshot, one of two money layouts, tax
 * lines, and the coin count when asked for. Amounts come from the screen boxes as text and are
 * mostly printed as they stand; the alternative layout also parses some of them back into numbers
 * for two sums. closingReportSections and LoadCoinCount prepare parts of a snapshot beforehand,
 * and LoadCoinCount is the one step here that reads stored settings.
 */
#include "closing/closing_report.h"

#include "closing/card_company_names.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

// The rules are 42 single-byte characters, one full line of the paper at normal width.
const QString kEquals(42, u'=');
const QString kDashes(42, u'-');

// Printer bytes: text lines end CR LF; the size switches and the cut go out without a line end.
class Out {
public:
    // CP949 gives a Hangul syllable two bytes and two printed columns, which is why column widths
    // and character counts differ in the lines below.
    void line(const QString &text) { m_bytes += gbToCp949(text) + QByteArrayLiteral("\r\n"); }
    // ESC ! with 0x20 selects double width, so a line then holds 21 columns: an 11-column label
    // such as "판매합계 : " plus a 10-character amount fills it exactly.
    void doubleOn() { m_bytes += QByteArray("\x1b\x21\x20", 3); }
    // The length 3 is given because the last byte is zero; without it the array would end before
    // that byte and the printer would take the next text byte as the mode.
    void doubleOff() { m_bytes += QByteArray("\x1b\x21\x00", 3); }
    void cut() { m_bytes += QByteArray("\x1b\x69", 2); }
    void blank(int n) { for (int i = 0; i < n; ++i) line(QString()); }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Left-aligned in n bytes (a blank text stays empty), right-aligned in n characters.
QString L(const QString &x, int n) { return gsLeftB(gsTrim(x) + QString(n, u' '), n); }
// Keeps the right end of an over-long text: width 6 turns 1234567 into 234567. Characters are
// counted, not bytes, so "3건" in width 10 takes eleven printed columns.
QString R(const QString &x, int n) { return (QString(n, u' ') + x).right(n); }
QString M(Currency x) { return gsGumText(x, 0); }
QString M0(Currency x) { return gsGumText(x, 1); }

// Cuts by position and expects eight digits: 20240131 with a dot gives 2024.01.31. Callers whose
// value may be shorter pad it with zeros first.
QString dateText(const QString &yyyymmdd, QChar sep)
{
    return yyyymmdd.left(4) + sep + yyyymmdd.mid(4, 2) + sep + yyyymmdd.mid(6, 2);
}
QString timeText(const QString &hhmmss) { return hhmmss.left(2) + u':' + hhmmss.mid(2, 2) + u':' + hhmmss.mid(4, 2); }

// Boxes hold display text, so the thousands commas go before the number is read: "1,250,000" is
// parsed as 1250000. A box name absent from the map yields an empty text, not an error.
Currency boxValue(const ClosingReportSnapshot &s, const char *box)
{
    return gcVal(QString(s.boxes.value(QLatin1String(box))).remove(u','));
}

// The switch has no default, so a compiler that warns about unhandled enum values will point here
// when a section is added.
QString sectionTitle(ClosingSection sec)
{
    switch (sec) {
    case ClosingSection::Meip: return QStringLiteral("[ 매입처 매출현황 ] ");
    case ClosingSection::Bmn1: return QStringLiteral("[ 부문1 매출현황 ] ");
    case ClosingSection::Bmn2: return QStringLiteral("[ 부문2 매출현황 ] ");
    case ClosingSection::Bmn3: return QStringLiteral("[ 부문3 매출현황 ] ");
    case ClosingSection::Banpum: return QStringLiteral("[ 반품상품 내역 ] ");
    case ClosingSection::CardSale: return QStringLiteral("[ 카드판매내역 ] ");
    case ClosingSection::CardDetail: return QStringLiteral("[ 카드판매 상세내역 ] ");
    case ClosingSection::OiSang: return QStringLiteral("[ 외상매출내역 ] ");
    case ClosingSection::OiReturn: return QStringLiteral("[ 외매회수내역 ] ");
    case ClosingSection::Coupon: return QStringLiteral("[ 쿠폰판매 내역 ] ");
    }
    return QString();
}

// Brings card codes to four digits before the name lookup and the BC comparison: 12 becomes 0012,
// and a longer code keeps its last four digits.
QString card4(const QString &code) { return (QStringLiteral("0000") + code).right(4); }

// A section without rows prints nothing, not even its title. The row formats all add up to 40
// (20+6+14, 16+10+14 or 26+14), which keeps the amounts at the right edge in each section.
void printSection(Out &o, const ClosingReportSnapshot &s, ClosingSection sec, const QVector<ClosingReportRow> &rows)
{
    if (rows.isEmpty()) return;
    o.line(sectionTitle(sec));
    // Both card sections get the same three closing sums; the other sections end with a plain
    // rule.
    const bool card = sec == ClosingSection::CardSale || sec == ClosingSection::CardDetail;
    Currency allSu, allGum, bcSu, bcGum, otherSu, otherGum;
    for (const ClosingReportRow &r : rows) {
        switch (sec) {
        case ClosingSection::Banpum:
        case ClosingSection::Coupon: o.line(L(r.name, 20) + R(r.count.toString(), 6) + R(M(r.amount), 14)); break;
        case ClosingSection::CardSale:
            // The summary section finds the card company's name from the code and the van number,
            // while the detail section prints the name that came with the row.
            o.line(L(gsTrim(fsCardComName(card4(r.code), s.van)), 16) + R(M(r.count) + u'건', 10) + R(M(r.amount), 14));
            break;
        case ClosingSection::CardDetail: o.line(L(r.name, 16) + R(M(r.count) + u'건', 10) + R(M(r.amount), 14)); break;
        default: o.line(L(r.name, 26) + R(M(r.amount), 14)); break;
        }
        if (!card) continue;
        allSu += r.count;
        allGum += r.amount;
        // The BC code depends on the van, so it is asked for with the snapshot's value. With 3 BC
        // chits of 30,000 won and 2 others of 50,000 won, the sums read 5 and 80,000, 3 and
        // 30,000, 2 and 50,000.
        if (card4(r.code) == gsBcCardCode(s.van)) {
            bcSu += r.count;
            bcGum += r.amount;
        } else {
            otherSu += r.count;
            otherGum += r.amount;
        }
    }
    if (card) {
        o.line(kDashes);
        o.line(QStringLiteral("총누계: ") + R(M(allSu) + u'건', 10) + R(M(allGum), 16));
        o.line(QStringLiteral("비씨계: ") + R(M(bcSu) + u'건', 10) + R(M(bcGum), 16));
        o.line(QStringLiteral("국민외: ") + R(M(otherSu) + u'건', 10) + R(M(otherGum), 16));
    }
    o.line(kDashes);
}

// Pairs the work date with the snapshot's clock time, so a closing made after midnight still
// carries its work date. Each use on one receipt shows the same time, as the clock is not read
// again here.
QString closingTimeLine(const ClosingReportSnapshot &s)
{
    return QStringLiteral("날    짜 : ") + dateText(s.workDate, u'.') + QStringLiteral("  시    간 : ")
           + s.now.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

// The key ends in the face value, not the index: 4 gives giSetCoin5000. The index is not checked
// and must stay within the Face array.
QString gsCoinKey(int i)
{
    return QStringLiteral("giSetCoin%1").arg(CoinCount::Face[size_t(i)]);
}

CoinCount LoadCoinCount()
{
    CoinCount c;
    // Entries 1 to 3 (100,000, 50,000 and 10,000 won) add to CoinBigGum, 4 to 9 to CoinSmallGum.
    // Four 50,000 won notes, for instance, put 200,000 into CoinGum[2] and the big sum.
    for (int i = 1; i <= 9; ++i) {
        c.CoinSu[size_t(i)] = gcGetPosSetting(gsCoinKey(i));
        c.CoinGum[size_t(i)] = c.CoinSu[size_t(i)] * Currency(CoinCount::Face[size_t(i)]);
        (i <= 3 ? c.CoinBigGum : c.CoinSmallGum) += c.CoinGum[size_t(i)];
    }
    c.CoinTotGum = c.CoinBigGum + c.CoinSmallGum;
    return c;
}

QVector<ClosingSection> closingReportSections(const std::array<Currency, 10> &switches)
{
    // The order must follow the switch numbers: switch i selects entry i - 1, so switch 5 stands
    // for the returns section. Elements 0, 8 and 9 of the switches are not looked at here.
    static const ClosingSection optional[] = {ClosingSection::Meip,   ClosingSection::Bmn1,     ClosingSection::Bmn2,
                                              ClosingSection::Bmn3,   ClosingSection::Banpum,   ClosingSection::CardSale,
                                              ClosingSection::CardDetail};
    QVector<ClosingSection> out;
    for (int i = 1; i <= 7; ++i)
        if (switches[size_t(i)] == Currency(1)) out << optional[i - 1];
    out << ClosingSection::OiSang << ClosingSection::OiReturn << ClosingSection::Coupon;
    return out;
}

// The order of the calls is the order on paper, and the size switches are printer state: each
// doubleOn needs its doubleOff before lines laid out for 42 columns follow.
QByteArray gbClosingReportBytes(const ClosingReportSnapshot &s)
{
    Out o;
    // Gives the box text unchanged; a name missing from the map prints as blanks.
    auto box = [&](const char *name) { return s.boxes.value(QLatin1String(name)); };

    // Header.
    o.doubleOn();
    // The trailing # in the title marks the alternative layout on both the first print and the
    // reprint.
    if (s.reprint) o.line(s.alternative ? QStringLiteral("[영업마감-재발행]#") : QStringLiteral("[영업마감-재발행]"));
    else o.line(s.alternative ? QStringLiteral("[영업 마감 내역]#") : QStringLiteral("[영업 마감 내역]"));
    o.doubleOff();
    o.line(QStringLiteral("계산대번호:") + R(QString::number(s.posNo), 3) + QStringLiteral("  판매사원 : ")
           + gsRightB(QString(15, u' ') + s.psnNo.toString() + QStringLiteral("( ") + s.psnName + QStringLiteral(" )"), 15));
    o.line(kEquals);
    // With a float date the header shows when the float was entered, otherwise the work date and
    // current time. Zero padding restores lost leading digits: a time of 93005 prints as 09:30:05.
    if (!s.initDate.isEmpty())
        o.line(QStringLiteral("날    짜 : ") + dateText((QStringLiteral("00000000") + s.initDate).right(8), u'.')
               + QStringLiteral(" 시    간 : ") + timeText((QStringLiteral("000000") + s.initTime).right(6)));
    else
        o.line(closingTimeLine(s));
    o.line(QStringLiteral("기초잔액 : ") + R(box("txtInitGum"), 12));
    o.line(QStringLiteral("중간출금 : ") + R(box("txtMidGum"), 12));
    // The single withdrawals are listed on a first print only; a reprint shows just their total in
    // the line above.
    if (!s.reprint) {
        for (int n = 1; n <= 10; ++n) {
            // Slots with a zero amount are skipped, yet the rule above the list belongs to slot 1,
            // so the list counts on being filled from slot 1 on.
            if (s.midGum[size_t(n)].isZero()) continue;
            if (n == 1) o.line(kDashes);
            o.line(QStringLiteral("출금%1 - ").arg(n, 2, 10, QChar(u'0')) + dateText(s.midDate[size_t(n)], u'-') + u' '
                   + timeText(s.midTime[size_t(n)]) + QStringLiteral("  ") + R(M(s.midGum[size_t(n)]), 12));
        }
    }
    o.line(kEquals);

    // Sections.
    for (auto it = s.sections.cbegin(); it != s.sections.cend(); ++it) printSection(o, s, it.key(), it.value());

    // Money block.
    const QString ban = QStringLiteral("(반품 ~) : ") + R(box("txtBanSu"), 5) + R(box("txtBanGum"), 12);
    const QString cms = QStringLiteral("(쿠폰 ~) : ") + R(box("txtCmsSu"), 5) + R(box("txtCmsGum"), 12);
    // Eleven blanks match the width of labels such as "(현금 +) : ", so the detail lines start under
    // the amount column.
    const QString indent(11, u' ');
    // Shared by both layouts and written for double width, so the caller switches the size on
    // before and off after. The alternative layout calls it on a first print only.
    auto balanceLines = [&] {
        o.line(QStringLiteral("현재잔액 : ") + R(box("txtNowMoney"), 10));
        o.line(QStringLiteral("실 현 금 : ") + R(box("txtRealMoney"), 10));
        o.line(QStringLiteral("카 드 계 : ") + R(box("txtRealCard"), 10));
        o.line(QStringLiteral("상 품 계 : ") + R(box("txtRealSang"), 10));
        o.line((s.reprint ? QStringLiteral("점 수 계 : ") : QStringLiteral("점 수 계-: ")) + R(box("txtPclGum05"), 10));
        o.line(QStringLiteral("잔돈적립 : ") + R(box("txtPclGum06"), 10));
    };
    if (!s.alternative) {
        o.doubleOn();
        o.line(QStringLiteral("판매합계 : ") + R(box("txtPctHab"), 10));
        o.line(QStringLiteral("할인합계 : ") + R(box("txtDcGum"), 10));
        o.doubleOff();
        o.line(ban);
        o.line(cms);
        o.line(kDashes);
        o.line(QStringLiteral("(현금 +) : ") + R(box("txtPctMoney"), 12));
        o.line(indent + QStringLiteral("> 자사 - : ") + R(box("txtPclJa"), 12));
        o.line(indent + QStringLiteral("> 타사 - : ") + R(box("txtPclTa"), 12));
        o.line(QStringLiteral("(신용 -) : ") + R(box("txtPctCard"), 12));
        o.line(QStringLiteral("(사내 -) : ") + R(box("txtPctCSobi"), 12));
        o.line(QStringLiteral("(점수 -) : ") + R(box("txtPclGum05"), 12));
        o.line(QStringLiteral("(외상 -) : ") + R(box("txtPctOiSang"), 12));
        o.line(QStringLiteral("(외회 ?) : ") + R(box("txtOiReturn"), 12));
        o.line(indent + QStringLiteral("> 현금 + : ") + R(box("txtOiMoney"), 12));
        o.line(indent + QStringLiteral("> 카드 - : ") + R(box("txtOiCard"), 12));
        o.line(kDashes);
        o.doubleOn();
        balanceLines();
        o.doubleOff();
    } else {
        o.doubleOn();
        o.line(QStringLiteral("총 매 출 : ") + R(box("txtPctHab"), 10));
        // In this layout the discount line is double width on a first print and normal width on a
        // reprint; the two conditional switches place it on either side of doubleOff.
        if (s.reprint) o.doubleOff();
        o.line(QStringLiteral("할인합계 : ") + R(box("txtDcGum"), 10));
        if (!s.reprint) o.doubleOff();
        o.line(ban);
        o.line(cms);
        o.line(kDashes);
        o.doubleOn();
        o.line(QStringLiteral("현금매출 : ") + R(box("txtPctMoney"), 10));
        o.line(QStringLiteral("신용매출 : ") + R(box("txtPctCard"), 10));
        o.line(QStringLiteral("사내매출 : ") + R(box("txtPctCSobi"), 10));
        o.line(QStringLiteral("외상매출 : ") + R(box("txtPctOiSang"), 10));
        o.line(QStringLiteral("외매회수 : ") + R(box("txtOiReturn"), 10));
        o.doubleOff();
        o.line(kDashes);
        o.line(QStringLiteral("(현금 +) : ") + R(box("txtPctMoney"), 12));
        o.line(indent + QStringLiteral("> 자사 - : ") + R(box("txtPclJa"), 12));
        o.line(indent + QStringLiteral("> 타사 - : ") + R(box("txtPclTa"), 12));
        o.line(QStringLiteral("(외회 ?) : ") + R(box("txtOiReturn"), 12));
        o.line(indent + QStringLiteral("> 현금 + : ") + R(box("txtOiMoney"), 12));
        o.line(indent + QStringLiteral("> 카드 - : ") + R(box("txtOiCard"), 12));
        o.line(kDashes);
        // Adds cash, card, credit and in-house sales, collected credit and the opening float. With
        // 100,000, 50,000, 20,000, 5,000, 30,000 and 100,000 won the total is 305,000.
        const Currency total = boxValue(s, "txtPctMoney") + boxValue(s, "txtPctCard") + boxValue(s, "txtPctOiSang")
                               + boxValue(s, "txtPctCSobi") + boxValue(s, "txtOiReturn") + boxValue(s, "txtInitGum");
        // Counts only what came in as cash: cash sales, credit collected in cash and the float. If
        // 10,000 of the collected credit was cash, 100,000 + 10,000 + 100,000 gives 210,000.
        const Currency cashIn = boxValue(s, "txtPctMoney") + boxValue(s, "txtOiMoney") + boxValue(s, "txtInitGum");
        o.doubleOn();
        o.line(QStringLiteral("총시제액 : ") + R(M0(total), 10));
        o.line(QStringLiteral("현금입금 : ") + R(M0(cashIn), 10));
        // A reprint closes the block with the card and goods lines; a first print shows the full
        // balance lines instead.
        if (s.reprint) {
            o.line(QStringLiteral("카드입금 : ") + R(box("txtRealCard"), 10));
            o.line(QStringLiteral("상품입금 : ") + R(box("txtRealSang"), 10));
            o.doubleOff();
        } else {
            o.doubleOff();
            o.line(kDashes);
            o.doubleOn();
            balanceLines();
            o.doubleOff();
        }
    }

    // Tax lines and closing time.
    o.line(kEquals);
    o.line(QStringLiteral("공 급 가 : ") + R(box("txtPctGum"), 10));
    o.line(QStringLiteral("세    액 : ") + R(box("txtPctBuga"), 10));
    o.line(QStringLiteral("면    세 : ") + R(box("txtPctNtx"), 10));
    o.line(kDashes);
    o.line(closingTimeLine(s));

    // Banknote and coin count.
    if (s.coinBlock) {
        // Entry 0 is a filler, so one index serves labels, counts and amounts. Each label is 10
        // columns wide, and 10 + 13 + 19 fills the 42-column line.
        static const char *labels[] = {"",          "100,000원 ", " 50,000원 ", " 10,000원 ", "  5,000원 ",
                                       "  1,000원 ", "    500원 ", "    100원 ", "     50원 ", "     10원 "};
        o.line(kEquals);
        o.line(QStringLiteral("권     종        수  량         합    계 "));
        o.line(kEquals);
        for (int i = 1; i <= 9; ++i) {
            o.line(QString::fromUtf8(labels[i]) + R(M0(s.coins.CoinSu[size_t(i)]), 13) + R(M0(s.coins.CoinGum[size_t(i)]), 19));
            o.line(kDashes);
        }
        o.doubleOn();
        o.line(QStringLiteral("소  계:") + R(M0(s.coins.CoinTotGum), 14));
        o.doubleOff();
        o.line(kDashes);
        o.line(QStringLiteral("1만원권이상            ") + R(M0(s.coins.CoinBigGum), 19));
        o.line(kDashes);
        o.line(QStringLiteral("5천원권이하            ") + R(M0(s.coins.CoinSmallGum), 19));
        o.line(kDashes);
        o.blank(2);
        o.doubleOn();
        // Printed without an amount; the six empty lines below the rule leave open space under the
        // heading.
        o.line(QStringLiteral("익일시제:"));
        o.doubleOff();
        o.line(kDashes);
        o.blank(6);
        o.line(closingTimeLine(s));
    }

    // The feed has to come before the cut, so that the last printed lines are moved on before the
    // paper is cut.
    o.blank(5);
    o.cut();
    return o.bytes();
}
