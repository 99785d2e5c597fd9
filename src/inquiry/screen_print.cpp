/*
 * Turns the goods on the sales screen into a printed slip and a stored record of it.
 * PrintScreenGds asks for the number of copies, gathers store data and messages, has gbScreenPrint
 * build the printer bytes and sends them copy by copy. Only after the last copy has gone out does
 * WritePanChitP store the slip. A single clock reading serves both, so the date and time in the
 * printed number are those under which the slip is stored.
 */
#include "inquiry/screen_print.h"

#include <cmath>

#include "foundation/database.h"
#include "foundation/input_box.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "foundation/vat_split.h"
#include "printing/receipt_sender.h"
#include "records/chit_numbering.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"

namespace {

// The lengths are given because kDoubleOff contains a zero byte: built from the plain text alone
// it would end after two bytes.
const QByteArray kDoubleOn("\x1b\x21\x20", 3);
const QByteArray kDoubleOff("\x1b\x21\x00", 3);
const QByteArray kCrLf("\r\n");
const QString kDashes(40, u'-');

QString sp(int n) { return QString(n, u' '); }
// B measures through gsMidB, for texts with Korean letters that take two bytes in the printer's
// code page, while L and R count characters. All three pad with blanks to a fixed width. R keeps
// the right end, so R("1234567", 5) gives "34567".
QString B(const QString &v, int n) { return gsMidB(v + sp(n), 1, n); }
QString L(const QString &v, int n) { return (v.left(n) + sp(n)).left(n); }
QString R(const QString &v, int n) { return (sp(n) + v).right(n); }
// Zero becomes blank rather than "0", so an absent amount leaves its column empty.
QString N(Currency v) { return v.isZero() ? QString() : gsGumText(v, 1); }

// Puts the hyphens into a business number by filling the mask from the right: "1234567890" becomes
// 123-45-67890. Leading zeros are dropped first, so "0123456789" becomes 12-34-56789.
QString saupNo(const QString &text)
{
    const QString t = text.trimmed();
    bool digits = !t.isEmpty();
    for (QChar c : t) digits = digits && c.isDigit();
    // A text with any character other than a digit, such as one already holding hyphens, is
    // returned trimmed but otherwise unchanged.
    if (!digits) return t;
    QString d = t;
    while (d.startsWith(u'0') && d.size() > 1) d.remove(0, 1);
    const QString mask = QStringLiteral("###-##-#####");
    QString out;
    qsizetype k = d.size();
    for (qsizetype i = mask.size() - 1; i >= 0; --i) {
        if (mask[i] != u'#') out.prepend(mask[i]);
        else if (k > 0) out.prepend(d[--k]);
        else break;
    }
    while (out.startsWith(u'-')) out.remove(0, 1);
    // k counts the digits the mask had no place for. They go in front unformatted: "123456789012"
    // gives "12" followed by 345-67-89012.
    return d.left(k) + out;
}

} // namespace

// The terminal contributes its last digit only, so terminal 12 adds "2". That fixes the length at
// 6 + 6 + 1 = 13 characters.
QString gsScreenPrintId(const QDateTime &now, qint16 posNo)
{
    return now.toString(QStringLiteral("yyyyMMdd")).right(6) + now.toString(QStringLiteral("HHmmss")) + QString::number(posNo).right(1);
}

std::optional<int> giScreenPrintCopies(const QString &answer)
{
    bool ok = false;
    const double v = answer.trimmed().toDouble(&ok);
    // The limits are those of a 16-bit whole number with rounding. An answer beyond them counts as
    // no number, whereas one inside them but outside 1 to 9 becomes a single copy.
    if (!ok || v < -32768.5 || v > 32767.5) return std::nullopt;
    // Under the default rounding 2.5 gives 2 and 3.5 gives 4. 9.5 becomes 10, which the next line
    // turns into 1.
    const int n = int(std::nearbyint(v));
    return n < 1 || n >= 10 ? 1 : n;
}

// Builds one copy as bytes without touching printer or database. Its lines are laid out for 40
// columns, the length of the dashed rule.
QByteArray gbScreenPrint(const ScreenPrintCopy &c)
{
    QByteArray out;
    auto line = [&out](const QString &t) { out += gbToCp949(t) + kCrLf; };
    const ScreenStore &s = c.store;
    // Without a store record the whole heading is left out, and the slip starts at the first rule.
    if (s.found) {
        out += kDoubleOn;
        // Centres the name by adding a blank on both sides until it passes 20 bytes, then cutting
        // it to 20. A four-letter name grows to 22 bytes and prints with nine blanks before it and
        // seven after.
        QString name = gsTrim(s.prtName);
        while (!name.isEmpty() && glByteLen(name) <= 20) name = u' ' + name + u' ';
        line(B(name, 20));
        out += kDoubleOff;
        line(QStringLiteral("[화 면 상 품 인 쇄]"));
        line(L(QStringLiteral("Date: ") + c.now.toString(QStringLiteral("yyyy.MM.dd")), 20) + R(QStringLiteral("Tel: ") + gsTrim(s.tel), 20));
        line(B(gsTrim(s.addr), 40));
        line(L(saupNo(s.saupNo), 20) + B(gsTrim(s.psn), 20));
        line(B(gsTrim(s.uptae), 20) + B(gsTrim(s.jongmok), 14) + R(QString::number(c.posNo), 6));
    }
    line(kDashes);
    Currency taxFree;
    for (const ScreenGoodsLine &l : c.goods.lines) {
        // The tax-free sum is gathered while the lines are printed, because the split of the total
        // below needs it.
        if (l.tax == 1) taxFree += l.gum;
        line(R(QString::number(l.row) + (l.tax == 1 ? u'*' : u':'), 4) + (l.noPoints == 1 ? u'@' : u' ') + B(gsTrim(l.name), 34));
        // The widths 13, 5, 10 and 12 fill the 40 columns exactly; widening one means narrowing
        // another.
        line(L(l.code, 13) + R(N(l.su), 5) + R(N(l.danga), 10) + R(N(l.gum), 12));
    }
    line(kDashes);
    // The total is taken from the screen text, not added up from the lines, so its thousands
    // commas have to go before it can be read as a number.
    const Currency total = gcVal(QString(c.goods.habText).remove(u','));
    const VatSplit split = gtVatSplit(total, taxFree);
    line(QStringLiteral("[공급가") + R(split.supply.toString(), 8) + QStringLiteral("세액") + R(split.vat.toString(), 8) + QStringLiteral("면세")
         + R(taxFree.toString(), 8) + u']');
    // The doubled parts count twice towards the 40 columns: 5 bytes of caption make 10, the
    // quantity takes 8, and 11 characters of total make 22.
    out += kDoubleOn + gbToCp949(QStringLiteral("총액:")) + kDoubleOff + gbToCp949(R(c.goods.suText, 8)) + kDoubleOn
        + gbToCp949(R(c.goods.habText, 11)) + kDoubleOff + kCrLf;
    line(kDashes);
    line(QStringLiteral("상품명 앞 *표시는 면세제품임."));
    line(QStringLiteral("상품명 앞 @표시는 고객점수제외 제품임."));
    line(QStringLiteral("계 산 원:") + (QStringLiteral("00000") + c.psnNo.toString()).right(5) + u'(' + B(c.psnName, 24) + u')');
    line(kDashes);
    for (const QString &m : c.messages)
        if (!m.isEmpty()) line(m);
    line(QString());
    const QString id = gsScreenPrintId(c.now, c.posNo);
    line(QStringLiteral("식별번호: ") + id);
    if (c.barcode) {
        out += QByteArray("\x1d\x68\x3c\x1d\x77\x02\x1d\x48\x00", 9);
        // The length byte in front of the number is taken from the text itself, so the two agree.
        // The byte strings carry explicit lengths, as the one above ends in a zero byte.
        out += QByteArray("\x1d\x6b", 2) + char(c.printModel == 5 ? 73 : 72) + char(id.size()) + id.toLatin1() + kCrLf;
    }
    line(QString());
    out += QByteArray("\x1b\x64\x03", 3) + kCrLf;
    out += QByteArray("\x1b\x69", 2);
    return out;
}

// Fills the global header and line images from the screen and then inserts them on the terminal's
// own database. Date is expected as yyyymmdd and time as hhmmss.
QString WritePanChitP(const QString &date, const QString &time, const ScreenGoods &goods)
{
    const qint16 y = qint16(gcVal(date.mid(0, 4)).toLong()), m = qint16(gcVal(date.mid(4, 2)).toLong()), d = qint16(gcVal(date.mid(6, 2)).toLong());
    // The time doubles as the chit number: "093015" is stored as 93015, without the leading zero.
    const qint32 no = qint32(gcVal(time).toLong());
    ClearPanChitP();
    ClearPanGodsP();
    PanChitRow &h = gtPanChitP;
    h.PctYear = y;
    h.PctMon = m;
    h.PctDay = d;
    h.PctDate = date;
    h.PctChtNo = no;
    h.PctPosNo = qint16(gcVal(goods.posNoText).toLong());
    h.PctTrsKey = goods.trsKey;
    h.PctPsnKey = gcLogPsnKey;
    h.PctHab = gcTextToGum(goods.habText);
    h.PctTax = gcTextToGum(goods.bugaText);
    h.PctGum = gcTextToGum(goods.kongText);
    h.PctBuga = h.PctTax + h.PctGum;
    h.PctNtx = gcTextToGum(goods.ntxText);
    h.PctCstKey = goods.cstKey;
    const QDateTime now = gfPosClock();
    h.PctWrtdate = now.toString(QStringLiteral("yyyyMMdd"));
    h.PctWrttime = now.toString(QStringLiteral("HHmmss"));
    for (const ScreenGoodsLine &l : goods.lines) {
        // The line images are used from 1 to 150, so a row number outside that is passed over
        // instead of indexing beyond them.
        if (l.row < 1 || l.row > 150) continue;
        // Indexed by screen row rather than by count, so empty rows leave gaps; the insert loop
        // skips those through inUse().
        PanGodsLine &g = gtPanGodsP[l.row];
        g.PcgYear = y;
        g.PcgMon = m;
        g.PcgDay = d;
        g.PcgDate = date;
        g.PcgChtNo = no;
        g.PcgSeqNo = l.row;
        g.PcgGdsKey = l.gdsKey;
        g.PcgSu = l.su;
        g.PcgDanga = l.danga;
        g.PcgGum = l.gum;
        g.PcgDc = l.dc;
        g.PcgTax = Currency(l.tax);
    }
    const DbConn c = gAdoPos;
    if (!c) return QStringLiteral("no terminal database");
    // Header and lines go in together or not at all.
    if (!c->beginTrans()) return c->lastErrorText();
    bool ok = c->execute(h.insertSql(QStringLiteral("PanChitP")));
    // ok is part of the loop condition, so the first failed insert ends the loop and leads to the
    // rollback.
    for (int i = 1; ok && i <= 150; ++i)
        if (gtPanGodsP[i].inUse()) ok = c->execute(gtPanGodsP[i].insertSql(QStringLiteral("PanGodsP"), no));
    if (!ok) {
        // The error text is fetched before the rollback, which runs on the same connection and
        // could replace it.
        const QString why = c->lastErrorText();
        c->rollbackTrans();
        return why;
    }
    if (!c->commitTrans()) return c->lastErrorText();
    return QString();
}

// Stops at the first failure. Copies already sent are out of the printer by then, but the slip is
// stored only when all of them went through.
void PrintScreenGds(const ScreenGoods &goods)
{
    auto fail = [] {
        MsgBox(QStringLiteral("프린터 연결에 문제가 있습니다.\r\n용지가 떨어졌을수 있습니다."), vbCritical | vbInformation, QStringLiteral("프린트실패"));
    };
    // One copy unless the cashier asks for more: Enter on the box prints one. Esc prints nothing and tells
    // nothing, for nothing failed.
    const QString answer = gsInputBox(QStringLiteral("인쇄매수를 입력하세요 : 1~9"), QStringLiteral("인쇄매수를 입력하세요"), QStringLiteral("1"));
    if (answer.isNull()) return;
    const std::optional<int> copies = giScreenPrintCopies(answer);
    if (!copies) {
        fail();
        return;
    }
    ScreenPrintCopy c;
    c.goods = goods;
    // Read once for all copies, so that each carries the same identification number and the stored
    // slip matches it.
    c.now = gfPosClock();
    c.posNo = giSetPosNo;
    c.psnNo = gcLogPsnNo;
    c.psnName = gsLogPsnName;
    c.barcode = giSetPrintBarcode == 1;
    c.printModel = giSetPrint;
    for (int i = 0; i < *copies; ++i) {
        try {
            RsPtr rs;
            // Reset for each copy, because the store record is read anew each time and found has
            // to be false when no record comes back.
            c.store = ScreenStore();
            if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select ComPrtName, ComTel, ComPsn, ComSaupNo, ComUptae, ComJongmok, ComAddr From ComCode"))) > 0) {
                rs->moveFirst();
                c.store = {true, gsVal(rs->field(0)), gsVal(rs->field(1)), gsVal(rs->field(2)), gsVal(rs->field(3)),
                           gsVal(rs->field(4)), gsVal(rs->field(5)), gsVal(rs->field(6))};
            }
            CloseRs(rs);
            c.messages.clear();
            for (int k = 1; k <= 5; ++k) c.messages << gsRegChar(QStringLiteral("PosPrnMsg%1").arg(k));
        } catch (const DbError &) {
            fail();
            return;
        }
        // An empty text from the sender means success; any other text is a failure, and the
        // cashier gets the general printer message.
        if (!gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), gbScreenPrint(c)).isEmpty()) {
            fail();
            return;
        }
    }
    if (!WritePanChitP(c.now.toString(QStringLiteral("yyyyMMdd")), c.now.toString(QStringLiteral("HHmmss")), goods).isEmpty()) fail();
}
