/*
 * Builds a receipt as a list of pieces (lines, open text, double-size switches, feed, cut) from
 * the shared sale records gtPanChit, gtPanList, gtPanGods and gtPanCard, which must be filled
 * beforehand, and from a ReceiptSource that supplies settings, shop, goods and ledger.
 * Composer::run() reads the bonus settings, may put a points slip first, then calls copy() once or
 * more into the same list. gsReceiptFileLines() and gbReceiptDirectBytes() turn the finished list
 * into print file lines or printer bytes.
 */
#include "printing/receipt_compose.h"

#include <cmath>
#include <stdexcept>

#include "customers/one_moa_state.h"
#include "foundation/card_mask.h"
#include "foundation/check_digits.h"
#include "foundation/login_state.h"
#include "foundation/multi_comp.h"
#include "foundation/pos_settings.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "printing/receipt_sender.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "records/sale_reader.h"

namespace {

// The receipt is 40 columns wide. The field widths below are chosen to add up to 40, so a change
// to one field must be made good in another of the same line.
const QString Dashes(40, u'-');

// Amount with separators, no decimals; 0 gives an empty field.
QString G(Currency x) { return gsGumText(x, 1); }
// Plain decimal text.
QString P(Currency x) { return gsCyText(x, 0); }
QString P(qint64 x) { return QString::number(x); }
// Right- and left-aligned in n characters.
QString R(const QString &t, int n) { return (QString(n, u' ') + t).right(n); }
// Too long a text loses its end here but its beginning in R: of "12345" in 4 characters, L keeps
// "1234" and R keeps "2345".
QString L(const QString &t, int n) { return (t + QString(n, u' ')).left(n); }
// The same counted in CP949 bytes; a blank text takes no room.
QString RB(const QString &t, int n) { return gsRightB(QString(n, u' ') + t, n); }
// A Hangul syllable takes two bytes in CP949 and two columns on paper, so texts that may hold
// Hangul are fitted by bytes. Counted in characters, they would push the columns after them out of
// place.
QString LB(const QString &t, int n) { return gsMidB(t + QString(n, u' '), 1, n); }
// A 15-byte label and its value right-aligned in 25 columns.
QString valueLine(const QString &label, const QString &v) { return label + R(v, 25); }
// The length of zeros sets the width: "000000" with "42" gives "000042", while "1234567" keeps
// only its last six digits, "234567".
QString lastN(const QString &zeros, const QString &t) { return (zeros + t).right(zeros.size()); }
// A cash receipt's identity: a card number prints as card numbers do (first 6 and last 4 digits), a resident
// number with its first 7, a phone or business number with its 4th to 7th characters hidden.
QString cashReceiptId(const QString &no)
{
    // A number that gsMaskIdNo() returns unchanged has not been masked yet, so it goes on to
    // gsMaskText().
    const QString masked = gsMaskIdNo(no);
    return masked != no ? masked : gsMaskText(no);
}

// "@" placeholders filled from the right ("20240105" with "@@@@.@@.@@" gives "2024.01.05").
QString shapeAt(const QString &text, const QString &mask)
{
    const qsizetype places = mask.count(u'@');
    QString t = text;
    QString extra;
    // Characters beyond the places are put back in front, not lost: "120240105" with eight places
    // gives "12024.01.05".
    if (t.size() > places) { extra = t.left(t.size() - places); t = t.right(places); }
    // The padding makes t exactly as long as there are places, which keeps t[k++] within range
    // below. "93005" in "@@:@@:@@" becomes " 9:30:05".
    t = QString(places - t.size(), u' ') + t;
    QString out;
    qsizetype k = 0;
    for (QChar c : mask) out += (c == u'@') ? t[k++] : c;
    return extra + out;
}

// The business number shaped "###-##-#####": its digits fill the places from the right, leading empty
// places fall away; a text that is no number stays as it is.
QString shapeSaupNo(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    for (QChar c : t)
        if (!c.isDigit()) return t;
    // Leading zeros go before the digits are placed, so "0123456789" gives "12-34-56789", while
    // "1234567890" gives "123-45-67890".
    QString digits = t;
    while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
    if (digits == QLatin1String("0")) digits.clear();
    const QString mask = QStringLiteral("###-##-#####");
    QString out;
    qsizetype d = digits.size();
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        if (mask[i] != u'#') out.prepend(mask[i]);
        else if (d > 0) out.prepend(digits[--d]);
    }
    // Digits left over once the ten places are full stay in front: "11234567890" gives
    // "1123-45-67890".
    if (d > 0) out.prepend(digits.left(d));
    return out;
}

// Makes one receipt per object, as run() adds to m_out without clearing it. The context and the
// source are held by reference and must outlive the object. direct picks the layout sent straight
// to the printer instead of the print file's, and multi the one for payments approved per
// merchant.
class Composer {
public:
    Composer(const QString &date, qint32 chtNo, qint16 kind, const ReceiptParty &party, const ReceiptContext &ctx,
             ReceiptSource &src, bool direct, bool multi = false)
        : m_date(date), m_cht(chtNo), m_kind(kind), m_party(party), m_ctx(ctx), m_src(src), m_direct(direct), m_multi(multi)
    {
    }

    ReceiptPieces run()
    {
        const PanChitRow &h = gtPanChit;
        const PanListRow &pl = gtPanList;
        // These four settings are read before anything is composed, because the usable amounts,
        // the points slip and the customer statement in each copy work from them.
        m_bnsMnySel = m_src.regInt(QStringLiteral("PosBnsMnySel"));
        m_bnsJumsu = m_src.regCur(QStringLiteral("PosBnsJumsu"));
        m_bnsGum = m_src.regCur(QStringLiteral("PosBnsGum"));
        m_bnsMoney = m_src.regCur(QStringLiteral("PosBnsMoney"));
        int creditCopies = m_ctx.oiPrnSu;

        // The zero tests protect the divisions below. When the block is skipped, as it is off
        // line, both usable values stay 0 and the statement leaves their line out.
        if (m_ctx.onLine == 1 && m_bnsMnySel != 0 && !m_bnsGum.isZero() && !m_bnsJumsu.isZero()
            && !m_bnsMoney.isZero()) {
            // Only whole units count. With m_bnsGum 1,000, m_bnsMoney 100 and a balance of 2,550,
            // floor(2.55) is 2 and the usable amount is 200. The points below follow the same rule
            // with m_bnsJumsu as the unit.
            m_usableAmt = Currency::fromDouble(
                m_bnsMoney.toDouble() * std::floor(gtCstCode.CcdKemra.toDouble() / m_bnsGum.toDouble()));
            m_usablePts = Currency::fromDouble(
                m_bnsMoney.toDouble() * std::floor(gtCstCode.CcdJumsu.toDouble() / m_bnsJumsu.toDouble()));
        }

        // Mode 1 is the copy with the signature lines, mode 2 the one without. A card payment
        // already signed on the pad starts at 2 when PosCardCnt is 1, so no copy for signing is
        // made.
        int mode = (pl.PclSss2 == 1 && !h.PctCard.isZero() && regInt("PosCardCnt") == 1) ? 2 : 1;

        // The slip comes ahead of the copies and ends with its own cut, so it leaves the printer
        // as a separate piece of paper.
        if (!gtCstCode.CcdKey.isZero() && !pl.PclGum05.isZero()) pointsUseStatement();

        for (;;) {
            copy(mode == 1);
            if (mode == 1) {
                // Partner number 88000 counts as no partner, here and where copy() decides on the
                // receivable block. SetTrsPrtNot is not looked at for a multi receipt.
                const bool noPartnerCopy = h.PctTrsKey.isZero() || (!m_multi && regInt("SetTrsPrtNot") != 0)
                                           || m_party.partnerNo == Currency(88000) || m_party.partnerNo.isZero();
                // The same tests decide in copy() whether a card block is printed; the two places
                // have to be kept in step.
                const bool noCard = m_multi ? h.PctCardNo.isEmpty() || h.PctCard.isZero()
                                            : h.PctCmitNo.isEmpty() || h.PctCardNo.isEmpty();
                const bool noVan3Card = regInt("PosCardCnt") != 0 || h.PctCard.isZero() || m_ctx.van != 3;
                // One copy is enough only when all four reasons for another are absent, as in a
                // cash sale with no partner and no credit. Otherwise the loop goes round again in
                // mode 2.
                if (!(noPartnerCopy && noCard && h.PctOiSang.isZero() && noVan3Card)) {
                    mode = 2;
                    continue;
                }
            }
            // Extra copies of a credit sale, on top of those above. Starting in mode 1 with
            // oiPrnSu 1, the loop makes the signature copy, the mode 2 copy and one more, three in
            // all; the counter then stands at 0 and the loop ends.
            if (!h.PctOiSang.isZero() && creditCopies >= 1) {
                --creditCopies;
                continue;
            }
            break;
        }
        return m_out;
    }

private:
    qint32 regInt(const char *key) { return m_src.regInt(QString::fromLatin1(key)); }

    void line(const QString &t) { m_out << ReceiptPiece{ReceiptPiece::Kind::Line, t}; }
    // Leaves the print line open: what follows is printed on the same line until line() or blank()
    // ends it.
    void text(const QString &t) { m_out << ReceiptPiece{ReceiptPiece::Kind::Text, t}; }
    void doubleOn() { m_out << ReceiptPiece{ReceiptPiece::Kind::DoubleOn, {}}; }
    void doubleOff() { m_out << ReceiptPiece{ReceiptPiece::Kind::DoubleOff, {}}; }
    void blank() { line(QString()); }
    void dashes() { line(Dashes); }

    // --- the shop block -------------------------------------------------------------------------------
    void shopLines(const ReceiptShop &s, bool chitAlways)
    {
        const PanChitRow &h = gtPanChit;
        // Two halves of 20 columns. The date part takes 16 and is filled up with blanks; a
        // telephone text longer than 20 with its label would lose its beginning.
        line(L(QStringLiteral("Date: ") + shapeAt(h.PctWrtdate, QStringLiteral("@@@@.@@.@@")), 20)
             + R(QStringLiteral("Tel: ") + s.ComTel, 20));
        line(QStringLiteral("Time:") + shapeAt(h.PctWrttime, QStringLiteral("@@:@@:@@")));
        line(LB(s.ComAddr, 40));
        line(L(shapeSaupNo(s.ComSaupNo), 20) + LB(s.ComPsn, 20));
        QString d5 = LB(s.ComUptae, 20) + LB(s.ComJongmok, 14);
        // The chit number fills the last 6 columns after fields of 20 and 14. The direct print
        // shows it whatever junPrnNone says; the print file and the points slip show it only when
        // that is 0.
        if (chitAlways || m_ctx.junPrnNone == 0) d5 += lastN(QStringLiteral("000000"), P(qint64(m_cht)));
        line(d5);
    }

    void shopBlock(const ReceiptShop &s)
    {
        const PanChitRow &h = gtPanChit;
        doubleOn();
        if (h.PctSss5 == 1) line(QStringLiteral("[현금영수증발행분]"));
        // Double-size characters take two columns each, so 20 bytes of the name fill the whole
        // width.
        line(gsMidB(s.ComPrtName, 1, 20));
        doubleOff();
        if (m_kind == ReceiptCreditPay) line(QStringLiteral("[외상입금 영 수 증]"));
        else if (m_kind == ReceiptReprint) line(gsReprintTitle);
        else if (m_kind == ReceiptCollect) line(QStringLiteral("[외매회수 영 수 증]"));
        // the direct print keeps these two on the line of what follows them
        auto mark = [&](const QString &t) { m_direct ? text(t) : line(t); };
        if (!h.PctOiSang.isZero()) mark(QStringLiteral("[외상판매]"));
        if (!h.PctCSobi.isZero()) mark(QStringLiteral("[사내소비]"));
        if (!h.PctCard.isZero()) line(QStringLiteral("[카드판매]"));
        shopLines(s, m_direct);
    }

    // --- the customer ---------------------------------------------------------------------------------
    void customerLines(bool fileForm)
    {
        const CstCodeRow &c = gtCstCode;
        // The labels of the two forms differ by one blank, and the value field makes up for it: 16
        // + 6 + 1 + 17 and 15 + 6 + 1 + 18 both come to 40.
        if (fileForm) {
            line(QStringLiteral("고 객 바코드 : [") + RB(P(c.CcdNo), 6) + u']' + RB(c.CcdBarcode, 17));
            line(QStringLiteral("고 객  성 명 : ") + RB(c.CcdName, 25));
        } else {
            line(QStringLiteral("고객 바코드 : [") + RB(P(c.CcdNo), 6) + u']' + RB(c.CcdBarcode, 18));
            line(QStringLiteral("고 객 성 명 : ") + RB(c.CcdName, 26));
        }
    }

    static QString paren(Currency x) { return u'(' + G(x) + u')'; }
    // Money and its points side by side: 5,000 and 50 give \5,000 (50). The backslash code shows
    // as the won sign in Korean character sets.
    static QString twoPart(Currency a, Currency b) { return u'\\' + G(a) + QStringLiteral(" (") + G(b) + u')'; }

    void pointsStatement(bool statementForm)
    {
        const PanListRow &pl = gtPanList;
        // The record holds the money value used (PclGum05); the points it cost are worked back
        // from the bonus settings, and come to 0 when m_bnsMoney is 0.
        const Currency used = gcBnsJumsuUsed(pl.PclGum05, m_bnsMoney, m_bnsJumsu);
        if (statementForm || m_kind != ReceiptReprint)
            line(valueLine(QStringLiteral("이 전  점 수 : "), G(pl.PclGum04 - pl.PclGum02)));
        if (!pl.PclGum02.isZero()) line(valueLine(QStringLiteral("추 가  점 수 : "), G(pl.PclGum02)));
        if (!used.isZero()) line(valueLine(QStringLiteral("사용 점수(-) : "), twoPart(pl.PclGum05, used)));
        // The sale points are what remains of the net change once the parts with lines of their
        // own are taken out and the used points added back. With a change of 50, 100 used, 10 from
        // change and 20 from goods: 50 - 10 - 20 + 100 = 120. A multi receipt prints no lines for
        // PclGum08 and PclGum10, so they stay within this figure.
        const Currency sale = m_multi ? pl.PclGum02 - pl.PclGum07 - pl.PclGum09 + used
                                      : pl.PclGum02 - pl.PclGum07 - pl.PclGum09 - pl.PclGum08 - pl.PclGum10 + used;
        if (!sale.isZero()) line(valueLine(QStringLiteral("판매 점수(+) : "), paren(sale)));
        if (!pl.PclGum09.isZero()) line(valueLine(QStringLiteral("상품 점수(+) : "), paren(pl.PclGum09)));
        if (!pl.PclGum07.isZero())
            line(valueLine(QStringLiteral("잔돈 점수(+) : "), twoPart(pl.PclGum06, pl.PclGum07)));
        if (!m_multi && !pl.PclGum08.isZero()) line(valueLine(QStringLiteral("판매 할증(+) : "), paren(pl.PclGum08)));
        if (!m_multi && !pl.PclGum10.isZero()) line(valueLine(QStringLiteral("추가 점수(+) : "), paren(pl.PclGum10)));
        // The slip shows the balance in the customer's record, the receipt the one stored with the
        // sale. The slip alone adds the usable amount below.
        line(valueLine(QStringLiteral("현 재  점 수 : "), G(statementForm ? gtCstCode.CcdJumsu : pl.PclGum04)));
        if (statementForm && !m_usablePts.isZero())
            line(valueLine(QStringLiteral("사용가능금액 : "), G(m_usablePts)));
    }

    void amountStatement(bool statementForm)
    {
        const PanListRow &pl = gtPanList;
        const Currency used = gcBnsGumUsed(pl.PclGum05, m_bnsMoney, m_bnsGum);
        if (statementForm || m_kind != ReceiptReprint)
            line(valueLine(QStringLiteral("이 전  금 액 : "), G(pl.PclGum03 - pl.PclGum01)));
        if (!pl.PclGum01.isZero()) line(valueLine(QStringLiteral("추 가  금 액 : "), G(pl.PclGum01)));
        if (!used.isZero()) line(valueLine(QStringLiteral("사용 금액(-) : "), paren(used)));
        // Same reckoning as for points, with one part to take out. From 5,000, a net change of 500
        // with 1,000 used and 300 from change gives 500 - 300 + 1,000 = 1,200, and 5,000 - 1,000 +
        // 1,200 + 300 is the new balance of 5,500.
        const Currency sale = pl.PclGum01 - pl.PclGum06 + used;
        if (!sale.isZero()) line(valueLine(QStringLiteral("판매 금액(+) : "), paren(sale)));
        if (!pl.PclGum06.isZero()) line(valueLine(QStringLiteral("잔돈 금액(+) : "), paren(pl.PclGum06)));
        line(valueLine(QStringLiteral("현 재  금 액 : "), G(statementForm ? gtCstCode.CcdKemra : pl.PclGum03)));
        if (statementForm && !m_usableAmt.isZero())
            line(valueLine(QStringLiteral("사용가능금액 : "), G(m_usableAmt)));
    }

    void statement(bool statementForm)
    {
        // PosCstPanPrt chooses whether the customer's account is stated in points or in money; a
        // receipt shows one of the two.
        if (regInt("PosCstPanPrt") != 0) pointsStatement(statementForm);
        else amountStatement(statementForm);
    }

    // --- ending and cashier ---------------------------------------------------------------------------
    void cashierLine()
    {
        // Register 3 and cashier 12 print as 00003-00012 with the name in brackets. The name is
        // cut to 18 bytes so that the closing bracket is the 40th column.
        line(QStringLiteral("계 산 원:") + lastN(QStringLiteral("00000"), P(qint64(m_ctx.posNo))) + u'-'
             + lastN(QStringLiteral("00000"), P(m_party.psnNo)) + u'(' + LB(m_party.psnName, 18) + u')');
    }

    void ending()
    {
        // With disp 5 the paper is moved on by eight blank lines in place of two and a feed
        // command. The cut comes after the paper has moved, so that the last printed lines are
        // clear of it.
        if (m_ctx.disp == 5) {
            for (int i = 0; i < 8; ++i) blank();
        } else {
            blank();
            blank();
            m_out << ReceiptPiece{ReceiptPiece::Kind::Feed, {}};
        }
        m_out << ReceiptPiece{ReceiptPiece::Kind::Cut, {}};
    }

    void pointsUseStatement()
    {
        // Without shop data the slip starts straight at the customer lines; copy() leaves the shop
        // block out in the same case.
        if (std::optional<ReceiptShop> s = m_src.shop()) {
            doubleOn();
            line(QStringLiteral("[고객점수 사용내역]"));
            line(gsMidB(s->ComPrtName, 1, 20));
            doubleOff();
            shopLines(*s, false);
        }
        customerLines(true);
        statement(true);
        line(QStringLiteral("서        명 : "));
        blank();
        blank();
        cashierLine();
        dashes();
        ending();
    }

    // --- goods, tax and totals ------------------------------------------------------------------------
    void itemLines()
    {
        const bool shortLayout = regInt("PosPrnFreeze") != 0;
        int n = 0;
        // Every slot is looked at and those without a goods key are skipped, so gaps between the
        // lines do no harm. n counts only the printed lines and keeps their numbers running.
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
            const PanGodsLine &g = gtPanGods[i];
            if (g.PcgGdsKey.isZero()) continue;
            // The name, barcode and regular price below are read from the shared gtGdsCode, so the
            // lookup for this line has to come first.
            m_src.lookupGoods(g.PcgGdsKey);
            const GdsCodeRow &gd = gtGdsCode;
            QString name = gd.GcdName;
            if (!gd.GcdKyg.isEmpty()) name += u'[' + gd.GcdKyg + u']';
            if (shortLayout) {
                line(LB(name, 20) + R(G(g.PcgSu), 4) + R(G(g.PcgDanga), 8) + R(G(g.PcgGum), 8));
            } else {
                ++n;
                // The asterisk and the @ are explained by the two notes near the end of the
                // receipt. copy() prints those notes only when PosPrnFreeze is 0, the same setting
                // that selects this long layout.
                const QString num = R(P(qint64(n)) + (g.PcgTax == Currency(1) ? u'*' : u':'), 4);
                const QString pmark = gd.GcdPSel3 == 1 ? QStringLiteral("@") : QStringLiteral(" ");
                // The regular price is shown when there is one and it differs from the price
                // charged, unless PosMechDisp is 1. The name gives up 17 of its 35 bytes for it: a
                // 10-byte label and 7 columns of price.
                if (regInt("PosMechDisp") != 1 && gd.GcdMech > Currency(0) && g.PcgDanga != gd.GcdMech)
                    line(num + pmark + LB(name, 18) + QStringLiteral("[정상단가]") + R(G(gd.GcdMech), 7));
                else
                    line(num + pmark + LB(name, 35));
                const QString code = L(gd.GcdBarcode.isEmpty() ? P(gd.GcdNo) : gd.GcdBarcode, 13);
                // A discount takes 5 columns, which the price and the amount give up: 13 + 5 + 8 +
                // 5 + 9 with it and 13 + 5 + 10 + 12 without it both make 40.
                const qint64 d = glLineDcPercent(g.PcgSu, g.PcgDanga, g.PcgGum, gd.GcdMech, gd.GcdBarcode,
                                                 regInt("PosDcPrint"));
                if (d != 0)
                    line(code + R(G(g.PcgSu), 5) + R(G(g.PcgDanga), 8) + QStringLiteral("Dc") + R(P(d), 2) + u'%'
                         + R(G(g.PcgGum), 9));
                else
                    line(code + R(G(g.PcgSu), 5) + R(G(g.PcgDanga), 10) + R(G(g.PcgGum), 12));
            }
            // totals() prints this sum, so itemLines() has to run before it in each copy.
            m_qtyTotal += g.PcgSu;
        }
    }

    // Goods are looked up for every line even where nothing of them is printed, as the images expect.
    void lookupOnly()
    {
        for (int i = 1; i <= PanGodsRows::MaxLine; ++i)
            if (!gtPanGods[i].PcgGdsKey.isZero()) m_src.lookupGoods(gtPanGods[i].PcgGdsKey);
    }

    void taxLine()
    {
        const PanChitRow &h = gtPanChit;
        // Plain digits without separators, as each amount has just 8 columns: 7 + 8 + 4 + 8 + 4 +
        // 8 + 1 make the 40.
        line(QStringLiteral("[공급가") + R(P(h.PctGum), 8) + QStringLiteral("세액") + R(P(h.PctBuga), 8)
             + QStringLiteral("면세") + R(P(h.PctNtx), 8) + u']');
    }

    void totals()
    {
        const PanChitRow &h = gtPanChit;
        doubleOn();
        // Label and total are double size while the quantity between them is normal: 5 x 2 + 8 +
        // 11 x 2 = 40 columns.
        text(QStringLiteral("총액:"));
        doubleOff();
        text(R(G(m_qtyTotal), 8));
        doubleOn();
        // The direct print goes back to normal size before the line ends, the print file after it.
        // The offline title and the collection amount in copy() follow the same two orders.
        if (m_direct) {
            text(R(G(h.PctHab), 11));
            doubleOff();
            blank();
        } else {
            line(R(G(h.PctHab), 11));
            doubleOff();
        }
        // A pay-back gives the points paid back apart from the money: each is stated as it went.
        const Currency pointsBack = h.PctHab < Currency(0) ? gtPanList.PclGum05 : Currency(0);
        // Credit is not money received, so it comes off and has its own line: PctRGum 10,000 with
        // PctOiSang 4,000 prints 6,000 here and 4,000 below.
        line(QStringLiteral("받은금액:") + R(G(h.PctRGum - h.PctOiSang - pointsBack), 31));
        if (!pointsBack.isZero()) line(QStringLiteral("고객점수:") + R(G(pointsBack), 31));
        if (!h.PctSss4.isZero()) line(QStringLiteral("할인금액:") + R(G(h.PctSss4), 31));
        if (!h.PctOiSang.isZero()) line(QStringLiteral("외상금액:") + R(G(h.PctOiSang), 31));
        // Change credited to the customer's account was not handed over: PctCGum 700 with PclGum06
        // 500 prints 200. The 500 appears in the customer statement.
        line(QStringLiteral("거 스 름:") + R(G(h.PctCGum - gtPanList.PclGum06), 31));
    }

    // --- the receivable and card blocks ---------------------------------------------------------------
    void receivableBlock()
    {
        const PanChitRow &h = gtPanChit;
        const PanListRow &pl = gtPanList;
        const ReceiptLedger lg = m_src.ledger(h.PctTrsKey, m_date);
        // t is the credit of the day without this sale, and b the whole debt before collections.
        // With a ledger balance of 50,000, credit to date and of the day 30,000, this sale 10,000
        // and 5,000 collected, t is 20,000, b is 80,000, the earlier debt 50,000 and the present
        // one 75,000. Without a figure for the day t is 0.
        const Currency t = lg.creditOfDay ? *lg.creditOfDay - h.PctOiSang : Currency(0);
        const Currency b = lg.ledgerBalance + lg.creditToDate;
        if (!m_multi) line(QStringLiteral("거 래 처  No : ") + RB(gsCyText(lg.partnerNo.truncWhole(), 0), 25));
        line(QStringLiteral("거 래 처  명 : ") + RB(lg.partnerName, 25));
        // The partner's number and name have been printed by now; this setting holds back the
        // amounts and the closing dashes.
        if (m_src.misuNotPrn() == 1) return;
        // An amount of 0 gets no line at all, so the block is only as long as the sale needs.
        auto row = [&](const char *label, Currency v) {
            if (!v.isZero()) line(valueLine(QString::fromUtf8(label), G(v)));
        };
        row("이 전  미 수 : ", b - t - h.PctOiSang);
        row("금 일  미 수 : ", t);
        row("판 매  금 액 : ", h.PctHab);
        row("입 금  금 액 : ", h.PctMoney + h.PctCard - h.PctCGum);
        row("사 용  금 액 : ", pl.PclGum05);
        row("외 상  금 액 : ", h.PctOiSang);
        // A chit with no sales total is a plain collection, so the whole sum received is what was
        // collected.
        row("외 매  회 수 : ", h.PctHab.isZero() ? h.PctRGum : Currency(0));
        row("입 금  누 계 : ", lg.collected);
        row("현 재  미 수 : ", b - lg.collected);
        dashes();
    }

    // The line the customer signs on; a signature taken on the pad is marked there.
    void signatureLines()
    {
        line(QStringLiteral("서        명 : "));
        if (gtPanList.PclSss2 == 1) {
            doubleOn();
            line(RB(QStringLiteral("서명완료"), 16));
            doubleOff();
        }
        blank();
        blank();
    }

    void cardBlock(bool signatureCopy)
    {
        const PanChitRow &h = gtPanChit;
        QString van;
        switch (m_ctx.van) {
        case 2: van = QStringLiteral("KFTC"); break;
        case 5: van = QStringLiteral("(주)스마트로"); break;
        case 8: van = QStringLiteral("KOCES"); break;
        case 10: van = QStringLiteral("KIS"); break;
        default: break;
        }
        // A van number not listed above prints no submission line; the rest of the block is the
        // same for all of them.
        if (!van.isEmpty()) line(QStringLiteral("밴 사  제 출 : ") + RB(van, 25));
        line(QStringLiteral("승 인  카 드 : ") + RB(h.PctCdComName, 25));
        // never the whole number, on any copy
        line(valueLine(QStringLiteral("카 드  번 호 : "), gsMaskCardNo(h.PctCardNo)));
        line(valueLine(QStringLiteral("일 부  입 금 : "), G(h.PctMoney)));
        line(valueLine(QStringLiteral("카 드  매 출 : "), G(h.PctCard)));
        // Instalment code 00 prints as a single payment; another code is shown with the word for
        // months after it, so "03" gives "03개월".
        line(QStringLiteral("거 래  구 분 : ")
             + RB(h.PctCdGubun == QLatin1String("00") ? QStringLiteral("일시불") : h.PctCdGubun + QStringLiteral("개월"),
                  25));
        line(valueLine(QStringLiteral("승 인  번 호 : "), h.PctCmitNo));
        line(valueLine(QStringLiteral("승 인  일 자 : "), h.PctCmitDate));
        line(valueLine(QStringLiteral("가맹점 번 호 : "), h.PctGamyNo));
        dashes();
        if (signatureCopy) signatureLines();
    }

    // The card block of a payment approved per merchant: the payment, then every slot with an amount.
    void multiCardBlock(bool signatureCopy)
    {
        const PanChitRow &h = gtPanChit;
        // The labels of this block are 14 bytes, one fewer than those valueLine() expects, so the
        // values take 26 columns to reach 40.
        auto v26 = [](const QString &label, const QString &v) { return label + R(v, 26); };
        QString van;
        switch (m_ctx.van) {
        case 1: van = QStringLiteral("KICC"); break;
        case 2: van = QStringLiteral("KFTC"); break;
        case 5: van = QStringLiteral("(주)스마트로"); break;
        case 8: van = QStringLiteral("KOCES"); break;
        case 9: van = QStringLiteral("Nice"); break;
        default: break;
        }
        if (!van.isEmpty()) line(QStringLiteral("밴 사 제 출 : ") + RB(van, 26));
        line(QStringLiteral("승 인 카 드 : ") + RB(h.PctCdComName, 26));
        // never the whole number, on any copy
        line(v26(QStringLiteral("카 드 번 호 : "), gsMaskCardNo(h.PctCardNo)));
        line(QStringLiteral("거 래 구 분 : ")
             + RB(h.PctCdGubun == QLatin1String("00") ? QStringLiteral("일시불") : h.PctCdGubun + QStringLiteral("개월"), 26));
        line(v26(QStringLiteral("승 인 일 자 : "), h.PctCmitDate));
        line(v26(QStringLiteral("카 드 입 금 : "), G(h.PctCard)));
        line(v26(QStringLiteral("일 부 입 금 : "), G(h.PctMoney)));
        // Writes the four lines of one approval. The plain form puts the values right behind their
        // labels; the direct print uses it for slot 0, and the other cases align the values to the
        // right edge.
        auto approval = [this](const PanCardSlot &c, bool plain) {
            const QString gum = gsGumText(c.PcdCardGum, 0) + QStringLiteral(" 원");
            if (plain) {
                line(QStringLiteral("승 인 금 액 : ") + gum);
                line(QStringLiteral("승 인 번 호 : ") + c.PcdCmitNo);
                line(QStringLiteral("단말기 번호 : ") + c.PcdDanNo);
                line(QStringLiteral("가맹점 번호 : ") + c.PcdGaMyNo);
            } else {
                line(QStringLiteral("승 인 금 액 : ") + RB(gum, 26));
                line(QStringLiteral("승 인 번 호 : ") + RB(c.PcdCmitNo, 26));
                line(QStringLiteral("단말기 번호 : ") + RB(c.PcdDanNo, 26));
                line(QStringLiteral("가맹점 번호 : ") + RB(c.PcdGaMyNo, 26));
            }
        };
        // Slot 0 has no merchant heading, unlike slots 1 to 4 below, and is closed with ordinary
        // dashes.
        if (!gtPanCard[0].PcdCardGum.isZero()) {
            if (m_direct) dashes();
            approval(gtPanCard[0], m_direct);
            dashes();
        }
        const QChar closing[] = {u'=', u'*', u'@', u'#'};
        // Slot k belongs to merchant k in gtMultiComp, so both are read with the same index. Each
        // merchant's part ends in a row of its own sign, from = for slot 1 to # for slot 4, which
        // tells the parts apart on paper even when a slot in between is empty.
        for (int k = 1; k <= 4; ++k) {
            const PanCardSlot &c = gtPanCard[k];
            if (c.PcdCardGum.isZero()) continue;
            const MultiCompMerchant &m = gtMultiComp.Comp[size_t(k)];
            line(QStringLiteral("상       호 : ") + RB(m.Name, 26));
            line(QStringLiteral("사업자 번호 : ") + shapeAt(m.Saup.trimmed(), QStringLiteral("@@@-@@-@@@@@")) + QStringLiteral("  ")
                 + QStringLiteral("대표자: ") + m.PosN);
            approval(c, false);
            line(QString(40, closing[k - 1]));
        }
        if (signatureCopy) signatureLines();
    }

    // --- one copy -------------------------------------------------------------------------------------
    void copy(bool signatureCopy)
    {
        const PanChitRow &h = gtPanChit;
        const PanListRow &pl = gtPanList;
        // itemLines() adds to this, so it starts again for each copy; otherwise a second copy
        // would show twice the quantity.
        m_qtyTotal = Currency(0);

        if (m_ctx.onLine != 1) {
            doubleOn();
            if (m_direct) {
                text(QStringLiteral("[오 프 라 인 모 드]"));
                doubleOff();
                blank();
            } else {
                line(QStringLiteral("[오 프 라 인 모 드]"));
                doubleOff();
            }
        }
        if (std::optional<ReceiptShop> s = m_src.shop()) shopBlock(*s);

        doubleOn();
        // The heading texts are printed double size in the order of their keys, and an empty one
        // takes no line.
        for (const char *key : {"PosPrnHead1", "PosPrnHead2", "PosPrnHead3"}) {
            const QString head = m_src.regChar(QString::fromLatin1(key));
            if (!head.isEmpty()) line(head);
        }
        doubleOff();
        dashes();

        // With PosCardFreeze 1 the signature copy of an approved card payment is shortened: goods,
        // totals, shop messages and the identification line are left out, while the tax line and
        // the card block remain.
        const bool bodyShown = !(signatureCopy && !h.PctCardNo.isEmpty() && !h.PctCmitNo.isEmpty()
                                 && regInt("PosCardFreeze") == 1);
        if (bodyShown) {
            // A collection has no goods to list, so the amount received takes the place of the
            // item, tax and total lines.
            if (m_kind == ReceiptCollect) {
                doubleOn();
                text(QStringLiteral("외매회수:"));
                if (m_direct) {
                    text(R(G(h.PctRGum), 11));
                    doubleOff();
                    blank();
                } else {
                    line(R(G(h.PctRGum), 11));
                    doubleOff();
                }
                dashes();
            } else {
                itemLines();
                dashes();
                taxLine();
                totals();
                dashes();
            }
        } else {
            lookupOnly();
            taxLine();
            dashes();
        }

        if (!pl.PclJaSangPum.isZero() || !pl.PclTaSangPum.isZero()) {
            line(QStringLiteral("[ 상품권 판매내역 ]"));
            // The two layouts differ only in label length, 12 + 28 and 15 + 25 columns.
            if (m_direct || m_multi) {
                if (!pl.PclJaSangPum.isZero()) line(QStringLiteral("자사상품권: ") + R(G(pl.PclJaSangPum), 28));
                if (!pl.PclTaSangPum.isZero()) line(QStringLiteral("타사상품권: ") + R(G(pl.PclTaSangPum), 28));
            } else {
                if (!pl.PclJaSangPum.isZero())
                    line(valueLine(QStringLiteral("자 사 상품권 : "), G(pl.PclJaSangPum)));
                if (!pl.PclTaSangPum.isZero())
                    line(valueLine(QStringLiteral("타 사 상품권 : "), G(pl.PclTaSangPum)));
            }
            dashes();
        }

        const bool cardNoSet = m_direct || !h.PctCardNo.trimmed().isEmpty();
        // The signature copy of a card payment leaves out the customer's account. In the ordinary
        // print file this also needs a card number that is not blank.
        if (!(signatureCopy && (cardNoSet || m_multi) && !h.PctCard.isZero())) {
            if (!h.PctCstKey.isZero()) {
                customerLines(!m_direct);
                // This changes the shared record, and pl sees it at once. The goods points lose
                // their line and, because the sale points are found by subtraction, are counted in
                // those instead. The change lasts for later copies and after composing.
                if (regInt("PosGdsBnsPoint") != 1) gtPanList.PclGum09 = Currency(0);
                statement(false);
                if (regInt("PosPrtTjumsu") == 1 && !gtCstCode.CcdTjumsu.isZero())
                    line(valueLine(QStringLiteral("총 판  점 수 : "), G(gtCstCode.CcdTjumsu)));
                line(QStringLiteral("*.누적금액,누적점수는 발행일시 기준임"));
                dashes();
            }
            if (!m_direct && !m_ctx.oneMoaName.isEmpty()) {
                line(QStringLiteral("원모아고객명 : ") + RB(m_ctx.oneMoaName, 25));
                if (pl.PclSss1 != 0) line(valueLine(QStringLiteral("사용한포인트 : "), G(Currency(qint64(pl.PclSss1)))));
                line(valueLine(QStringLiteral("포인트=잔액= : "), G(m_ctx.oneMoaPoint)));
                dashes();
            }
        }

        // The party's partner number decides here together with the sale's key; the ledger is
        // asked only when the block is really printed.
        if (!h.PctTrsKey.isZero() && !m_party.partnerNo.isZero() && m_party.partnerNo != Currency(88000))
            receivableBlock();
        if (m_multi) {
            if (m_ctx.van == 3 && !m_direct) line(QStringLiteral("카 드 매 출 : ") + R(G(h.PctCard), 26));
            if (!h.PctCardNo.isEmpty() && !h.PctCard.isZero()) multiCardBlock(signatureCopy);
        } else {
            if (m_ctx.van == 3) line(valueLine(QStringLiteral("카 드  매 출 : "), G(h.PctCard)));
            if (!h.PctCardNo.isEmpty() && !h.PctCmitNo.isEmpty()) cardBlock(signatureCopy);
        }
        if (regInt("PosPrnFreeze") == 0) {
            line(QStringLiteral("상품명 앞 *표시는 면세제품임."));
            line(QStringLiteral("상품명 앞 @표시는 고객점수제외 제품임."));
        }
        cashierLine();
        if (m_kind == ReceiptReprint) {
            // A time set in the context comes first, which makes a reprint repeatable; otherwise
            // the clock is read as each copy is made.
            const QDateTime now = m_ctx.now.isValid() ? m_ctx.now : QDateTime::currentDateTime();
            line(QStringLiteral("발행일시 : ") + now.toString(QStringLiteral("yyyy년MM월dd일")) + u'-'
                 + now.toString(QStringLiteral("hh시mm분ss초")));
        }
        dashes();
        if (bodyShown) {
            for (const char *key : {"PosPrnMsg1", "PosPrnMsg2", "PosPrnMsg3", "PosPrnMsg4", "PosPrnMsg5"}) {
                const QString msg = m_src.regChar(QString::fromLatin1(key));
                if (!msg.isEmpty()) line(msg);
            }
            blank();
            // Cash receipt lines belong to the ordinary print file alone and need both the
            // customer's number and the approval number. The first is masked before it is printed.
            if (!m_direct && !m_multi && !m_ctx.moneyChkNo.isEmpty() && !m_ctx.moneyCmitNo.isEmpty()) {
                line(QStringLiteral("현금영수: ") + cashReceiptId(m_ctx.moneyChkNo));
                line(QStringLiteral("승인번호: ") + m_ctx.moneyCmitNo);
            }
            line(gsReceiptIdLine(h, regInt("PosChitBar1M")));
            blank();
        }
        ending();
    }

    QString m_date;
    qint32 m_cht;
    qint16 m_kind;
    ReceiptParty m_party;
    const ReceiptContext &m_ctx;
    ReceiptSource &m_src;
    bool m_direct;
    bool m_multi;
    ReceiptPieces m_out;

    qint32 m_bnsMnySel = 0;
    Currency m_bnsJumsu, m_bnsGum, m_bnsMoney;
    Currency m_usableAmt, m_usablePts;
    Currency m_qtyTotal;
};

} // namespace

// Takes a snapshot of the program's state at the moment of the call. The time and the cash receipt
// numbers are not set here; a caller that wants them printed fills them in afterwards.
ReceiptContext ReceiptContext::current()
{
    ReceiptContext c;
    c.onLine = giOnLine;
    c.posNo = giSetPosNo;
    c.van = giSetVan;
    c.disp = giSetDisp;
    c.junPrnNone = giSetJunPrnNone;
    c.oiPrnSu = giSetOiPrnSu;
    c.tsState = giTsState;
    c.trsNo = gcTrsNo;
    c.logPsnNo = gcLogPsnNo;
    c.logPsnName = gsLogPsnName;
    c.oneMoaName = gsOneMoaName;
    c.oneMoaPoint = gcOneMoaPoint;
    return c;
}

ReceiptPieces gtComposeReceipt(const QString &date, qint32 chtNo, qint16 kind, const ReceiptParty &party,
                               const ReceiptContext &ctx, ReceiptSource &src, bool direct)
{
    return Composer(date, chtNo, kind, party, ctx, src, direct).run();
}

ReceiptPieces gtComposeReceiptM(const QString &date, qint32 chtNo, qint16 kind, const ReceiptParty &party,
                                const ReceiptContext &ctx, ReceiptSource &src, bool direct)
{
    // The last argument selects the per-merchant layout. It also changes the test for a second
    // copy and the points statement, not just the card block.
    return Composer(date, chtNo, kind, party, ctx, src, direct, true).run();
}

QStringList gsReceiptFileLines(const ReceiptPieces &pieces)
{
    QStringList out;
    for (const ReceiptPiece &p : pieces) {
        switch (p.kind) {
        case ReceiptPiece::Kind::Line: out << p.text; break;
        // The mark tells whoever reads the file that the next entry belongs to the same print
        // line. Each piece becomes one entry, so the order of size switches and texts is kept.
        case ReceiptPiece::Kind::Text: out << p.text + gsPrnContinue; break;
        case ReceiptPiece::Kind::DoubleOn: out << gsPrnDoubleOn; break;
        case ReceiptPiece::Kind::DoubleOff: out << gsPrnDoubleOff; break;
        case ReceiptPiece::Kind::Feed: out << gsPrnFeed; break;
        case ReceiptPiece::Kind::Cut: out << gsPrnCut; break;
        }
    }
    return out;
}

QByteArray gbReceiptDirectBytes(const ReceiptPieces &pieces)
{
    QByteArray out;
    for (const ReceiptPiece &p : pieces) {
        switch (p.kind) {
        // Only a Line piece ends the print line. Texts are sent in CP949, the encoding the
        // byte-counted fields were measured in.
        case ReceiptPiece::Kind::Line: out += gbToCp949(p.text) + "\r\n"; break;
        case ReceiptPiece::Kind::Text: out += gbToCp949(p.text); break;
        case ReceiptPiece::Kind::DoubleOn: out += QByteArray("\x1b\x21\x20", 3); break;
        // The length is given because the command ends in a zero byte, at which a plain C string
        // would stop.
        case ReceiptPiece::Kind::DoubleOff: out += QByteArray("\x1b\x21\x00", 3); break;
        case ReceiptPiece::Kind::Feed: out += QByteArray("\x1b\x64\x03\r\n", 5); break;
        case ReceiptPiece::Kind::Cut: out += QByteArray("\x1b\x69", 2); break;
        }
    }
    return out;
}

QString gsReceiptIdLine(const PanChitRow &chit, qint32 chitBar1M)
{
    // Date, chit number and check digits run together without gaps: 20240105, chit 42 and check
    // value 7 give 24010500004207. The check value depends on the sales total and on the
    // PosChitBar1M setting.
    return QStringLiteral("식별번호: ") + chit.PctDate.mid(2, 6)
           + lastN(QStringLiteral("000000"), QString::number(chit.PctChtNo))
           + lastN(QStringLiteral("00"), QString::number(giChitBarCheck(chit.PctHab, chitBar1M)));
}

ReceiptFileCheck gtReceiptFileCheck(const PanChitRow &chit, qint32 chitBar1M)
{
    // The texts must match the printed ones to the letter. The identification line comes from the
    // shared function, but the time line repeats the expression in shopLines(), so a change there
    // has to be made here too.
    return {gsReceiptIdLine(chit, chitBar1M), QStringLiteral("Time:") + shapeAt(chit.PctWrttime, QStringLiteral("@@:@@:@@"))};
}

Currency gcBnsGumUsed(Currency pointsUsed, Currency moneyUnit, Currency amountUnit)
{
    if (moneyUnit.isZero()) return Currency(0);
    // The number of money units used times the amount one unit costs, rounded down: 250 used with
    // a money unit of 100 and an amount unit of 1,000 gives 2,500.
    return Currency::fromDouble(std::floor(amountUnit.toDouble() * (pointsUsed.toDouble() / moneyUnit.toDouble())));
}

Currency gcBnsJumsuUsed(Currency pointsUsed, Currency moneyUnit, Currency pointsUnit)
{
    if (moneyUnit.isZero()) return Currency(0);
    // A conversion that throws counts as no points used, so the receipt is still composed and the
    // statement leaves out the line of used points.
    try {
        return Currency::fromDouble(
            std::floor(pointsUnit.toDouble() * (pointsUsed.toDouble() / moneyUnit.toDouble())));
    } catch (const std::exception &) {
        return Currency(0);
    }
}

qint64 glLineDcPercent(Currency su, Currency danga, Currency gum, Currency mech, const QString &barcode,
                       qint32 dcPrintOff)
{
    if (dcPrintOff != 0) return 0;
    double q = 0;
    // A price below the regular one takes precedence over a reduced amount: 800 against 1,000
    // gives 20, whatever the line's amount is.
    if (mech > Currency(0) && danga < mech) {
        q = (mech - danga).toDouble() / mech.toDouble() * 100.0;
    } else {
        const Currency qp = su * danga;
        // Otherwise the amount is compared with quantity times price: 3 at 1,000 sold for 2,700
        // gives 10. Absolute values let returned goods, with negative figures, show the same
        // percentage as the sale. A barcode ending in six zeros is compared even when the amount
        // is not the smaller.
        if ((gum.abs() < qp.abs() || barcode.right(6) == QLatin1String("000000")) && qp != gum) {
            // a line with no quantity or price but an amount has no percentage to show
            if (qp.isZero()) return 0;
            q = (qp.abs() - gum.abs()).toDouble() / qp.abs().toDouble() * 100.0;
        }
    }
    // Halves go to the even number, so 12.5 prints as 12 and 13.5 as 14. A discount that rounds to
    // 0 makes itemLines() use the layout without a percentage.
    return Currency::fromDouble(q).roundHalfEven().wholeTrunc();
}
