/*
 * Builds the printer bytes of a delivery slip, sends its copies to the printer port and records
 * the delivery in a monthly table. Print_Badal gathers customer, shop and chit into one BadalSlip,
 * and gbBadalSlip turns that into bytes once per copy. WriteDlvChit takes the customer from the
 * shared gtCstCode, so it belongs after Print_Badal, which loads it. Chit dates arrive as yyyymmdd
 * text and are cut by position.
 */
#include "held/delivery_slip.h"

#include "foundation/failure_notice.h"
#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "printing/receipt_sender.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/held_chits.h"
#include "schema/table_creation.h"

namespace {

const QByteArray kDoubleOn("\x1b\x21\x20", 3);
// The length is given because the sequence ends in a zero byte; without it QByteArray would stop
// there and the command would lose its argument.
const QByteArray kDoubleOff("\x1b\x21\x00", 3);
const QByteArray kFeed3("\x1b\x64\x03", 3);
const QByteArray kCut("\x1b\x69", 2);
const QByteArray kCrLf("\r\n");
// 40 characters, the full width of a slip line.
const QString kDashes(40, u'-');

QString spaces(int n) { return QString(n, u' '); }
// "###,###,###": nothing for zero.
QString fmt(Currency v) { return v.isZero() ? QString() : gsGumText(v, 1); }
// Right-aligns by characters, not bytes: "1,500" in 8 becomes three spaces and "1,500". A longer
// text keeps its last n characters.
QString rightChars(const QString &t, int n) { return (spaces(n) + t).right(n); }

QStringList splitEntries(const QString &text)
{
    QStringList out;
    const QString t = text.trimmed();
    // Splitting an empty text would give one empty entry, while gbBadalSlip takes an empty list to
    // mean that no goods are marked.
    if (t.isEmpty()) return out;
    for (const QString &e : t.split(u'\'')) out << e.trimmed();
    return out;
}

// Collects the bytes of one copy. line() converts its text and ends it with CR LF; raw() adds
// control codes unchanged, so they may stand in the middle of a line.
class Slip {
public:
    void line(const QString &t) { m_bytes += gbToCp949(t) + kCrLf; }
    void raw(const QByteArray &b) { m_bytes += b; }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Fields are read by position, so both callers must select name, spec, sequence, quantity, price
// and amount in this order. A DbError is not caught here and reaches Print_Badal.
QString goodsLines(const DbConn &conn, const QString &sql, const QString &date, qint32 chtNo)
{
    // "20240315" gives 2024, 3 and 15.
    const int y = int(gcVal(date.mid(0, 4)).toLong()), m = int(gcVal(date.mid(4, 2)).toLong()), d = int(gcVal(date.mid(6, 2)).toLong());
    RsPtr rs;
    glOpenRs(conn, rs, SqlStatement(sql, {y, m, d, chtNo}));
    QStringList out;
    for (; rs && !rs->eof(); rs->moveNext())
        out << gsBadalGoodsLine(gsVal(rs->field(0)), gsVal(rs->field(1)), gcVal(rs->field(3)), gcVal(rs->field(4)), gcVal(rs->field(5)));
    CloseRs(rs);
    return out.join(u'\'');
}

} // namespace

QString gsBadalGoodsLine(const QString &name, const QString &kyg, Currency su, Currency danga, Currency gum)
{
    const QString n = gsTrim(name) + (gsTrim(kyg).isEmpty() ? QString() : u'[' + gsTrim(kyg) + u']');
    // The name is padded before the cut so that a short one still fills its column. The widths 20
    // + 4 + 8 + 8 make the 40 of a slip line.
    return gsLeftB(n + spaces(20), 20) + rightChars(fmt(su), 4) + rightChars(fmt(danga), 8) + rightChars(fmt(gum), 8);
}

// Only builds bytes and prints nothing. The copies differ in their title, in the contents block
// and in the goods lines at the end.
QByteArray gbBadalSlip(const BadalSlip &s, int copy)
{
    static const char *titles[] = {"배 달 전 표(배송용)", "배 달 전 표(접수증)", "배 달 전 표(보관용)"};
    Slip p;
    p.raw(kDoubleOn);
    // A copy number outside 1 to 3 takes the nearest title, so the index stays within 0 to 2.
    p.line(QString::fromUtf8(titles[qBound(1, copy, 3) - 1]));
    p.raw(kDoubleOff);
    p.line(kDashes);
    const QString date = QStringLiteral("%1년%2월%3일").arg(s.year).arg(s.month).arg(s.day);
    p.line(gsLeftB(date + spaces(20), 20) + rightChars(s.time.toString(QStringLiteral("HH:mm:ss")), 20));
    p.line(kDashes);
    // Chit 123 prints as 000123.
    p.line(QStringLiteral("전 표 번 호: ") + QStringLiteral("%1").arg(s.chtNo, 6, 10, QLatin1Char('0'))
           + (s.offLine ? QStringLiteral("(Off)") : QString()));
    p.line(QStringLiteral("고 객 번 호: ") + s.cstNo.toString());
    p.line(QStringLiteral("성명(상호) : ") + s.name + u'(' + s.email + u')');
    p.line(QStringLiteral("전 화 번 호: ") + s.tel);
    p.line(QStringLiteral("핸  드  폰 : ") + s.hp);
    // Put together from raw pieces because the character size changes within the line; line()
    // would break it after the label.
    p.raw(gbToCp949(QStringLiteral("주      소 : ")) + kDoubleOn + gbToCp949(s.juso) + kDoubleOff + kCrLf);
    p.raw(kDoubleOn);
    p.line(QStringLiteral("합 계: ") + rightChars(fmt(s.hab), 12) + QStringLiteral("원"));
    p.raw(kDoubleOff);
    p.line(QStringLiteral("지 불 여 부: 완불,미불") + spaces(17) + QStringLiteral("원"));
    const QStringList entries = splitEntries(s.gdsList);
    // Copy 2 has the contents block only when goods are marked; the other copies have it even when
    // empty, as blank room.
    if (copy != 2 || !entries.isEmpty()) {
        p.line(kDashes);
        p.raw(kDoubleOn);
        p.line(QStringLiteral("내용: ") + (s.fromWat ? QStringLiteral("카드판매") : QString()));
        p.raw(kDoubleOff);
        for (const QString &e : entries) {
            p.raw(kDoubleOn);
            p.line(gsLeftB(e, 20));
            // An entry takes two lines: its first 20 bytes, then the next 20 trimmed and pushed to
            // the right. At double width 20 columns fill the paper line.
            p.line(gsRightB(spaces(20) + gsTrim(gsMidB(e, 21, 20)), 20));
            p.raw(kDoubleOff);
        }
        if (copy != 2) {
            // Keeps the block at 12 lines: 3 entries use 6 and leave 6 blank. From 6 entries on
            // the count is zero or less and no blank line follows.
            const int pad = entries.isEmpty() ? 12 : 12 - 2 * int(entries.size());
            for (int i = 0; i < pad; ++i) p.line(QString());
        }
    }
    p.line(kDashes);
    p.line(gsLeftB(s.prtName + spaces(20), 20) + gsRightB(spaces(20) + QStringLiteral(" Tel. ") + s.comTel, 20));
    p.line(kDashes);
    const QString pos = QStringLiteral("%1").arg(s.posNo, 4, 10, QLatin1Char('0'));
    // Cashier 27 becomes 0027; a longer number keeps its last four digits.
    const QString psn = (QStringLiteral("0000") + s.psnNo.toString()).right(4);
    p.line(gsLeftB(QStringLiteral("계산대:") + pos + spaces(18), 18)
           + gsRightB(spaces(22) + QStringLiteral("계산원:(") + psn + u')' + s.psnName, 22));
    if (copy == 1 && s.withLines && s.chtNo != 0) {
        p.line(QString());
        for (const QString &l : splitEntries(s.goodsLines)) p.line(l);
    }
    // Both branches move the paper on before the cut, one with empty lines alone, the other with
    // two empty lines and the feed command.
    if (s.setDisp == 5) {
        for (int i = 0; i < 8; ++i) p.line(QString());
    } else {
        p.line(QString());
        p.line(QString());
        p.raw(kFeed3 + kCrLf);
    }
    p.raw(kCut);
    return p.bytes();
}

QString gsBadalPanGods(const QString &date, qint32 chtNo)
{
    // The month's table is chosen by the yymm part of the date: "20240315" gives 2403.
    const QString table = gsMonTableName(QString(), QStringLiteral("PanGods"), qint16(gcVal(date.mid(2, 4)).toLong()));
    if (table.isEmpty()) return QString();
    return goodsLines(gAdoMain,
                      QStringLiteral("Select B.GcdName, B.GcdKyg, A.PcgSeqNo, A.PcgSu, A.PcgDanga, A.PcgGum From %1 A"
                                     " Left Join GdsCode B On A.PcgGdsKey=B.GcdKey"
                                     " Where A.PcgYear=? And A.PcgMon=? And A.PcgDay=? And A.PcgChtNo=? Order by A.PcgSeqNo")
                          .arg(table),
                      date, chtNo);
}

// Held chits lie in one table of the gAdoPos database, so no month is needed to find it.
QString gsBadalWatGods(const QString &date, qint32 chtNo)
{
    return goodsLines(gAdoPos,
                      QStringLiteral("Select B.GcdName, B.GcdKyg, A.WcgSeqNo, A.WcgSu, A.WcgDanga, A.WcgGum From WatGodsT A"
                                     " Left Join GdsCode B On A.WcgGdsKey=B.GcdKey"
                                     " Where A.WcgYear=? And A.WcgMon=? And A.WcgDay=? And A.WcgChtNo=? Order by A.WcgSeqNo"),
                      date, chtNo);
}

int giBadalCopies()
{
    const qint64 n = gcGetPosSetting(QStringLiteral("giBadalPrintSu")).roundHalfEven().toInt64();
    // A setting of 0 or 5 gives 2 copies.
    return n >= 1 && n <= 3 ? int(n) : 2;
}

// All reading comes before the first byte is sent, so a failed read prints nothing.
bool Print_Badal(Currency cstKey, const QString &date, qint32 chtNo, Currency hab, qint16 linesFlag)
{
    const QString title = QStringLiteral("프린트실패(배달전표)");
    BadalSlip s;
    try {
        // Cleared first, so a customer who is not found prints blank instead of as the one loaded
        // before.
        ClearCstCode();
        const DbConn conn = giTsState == 1 ? gAdoPos : giTsState == 2 ? gAdoTs : gAdoMain;
        const QString table = giTsState == 1 ? QStringLiteral("CstCodeTs") : QStringLiteral("CstCode");
        RsPtr rs;
        if (conn && glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * from %1 Where CcdKey=?").arg(table), {QVariant::fromValue(cstKey)})) > 0) {
            rs->moveFirst();
            MoveCstCode(*rs);
        }
        CloseRs(rs);
        if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select ComPrtName, ComTel From ComCode"))) > 0) {
            rs->moveFirst();
            s.prtName = gsVal(rs->field(0));
            s.comTel = gsVal(rs->field(1));
        }
        CloseRs(rs);
        s.withLines = linesFlag == 1;
        if (s.withLines && chtNo != 0) s.goodsLines = giBadalFromWat == 1 ? gsBadalWatGods(date, chtNo) : gsBadalPanGods(date, chtNo);
    } catch (const DbError &e) {
        ShowFailure(title, QStringLiteral("배달 전표 내용을 읽지 못했습니다."), QString(), DbFailure::fromError(e, title), vbOKOnly);
        return false;
    }
    // The slip shows the current work date; the date argument only finds the goods lines.
    s.year = giWorkYear;
    s.month = giWorkMon;
    s.day = giWorkDay;
    s.time = gfPosClock().time();
    s.chtNo = chtNo;
    s.offLine = giOnLine == 2;
    s.cstNo = gtCstCode.CcdNo;
    s.name = gtCstCode.CcdName;
    s.email = gtCstCode.CcdEMail;
    s.tel = gtCstCode.CcdTel;
    s.hp = gtCstCode.CcdHp;
    s.juso = gtCstCode.CcdJuso;
    s.hab = hab;
    s.gdsList = gsBadalGdsList;
    s.fromWat = giBadalFromWat == 1;
    s.posNo = giSetPosNo;
    s.psnNo = gcLogPsnNo;
    s.psnName = gsLogPsnName;
    s.setDisp = giSetDisp;
    const int copies = giBadalCopies();
    for (int c = 1; c <= copies; ++c) {
        // The first copy that fails ends the printout with false, though earlier copies may
        // already be on paper.
        const QString why = gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), gbBadalSlip(s, c));
        if (!why.isEmpty()) {
            MsgBox(why, vbOKOnly, title);
            return false;
        }
    }
    return true;
}

void SetDlvChit(const QString &date, qint32 chtNo, Currency hab, qint16 chitKind)
{
    DlvChitRow &d = gtDlvChit;
    d.clear();
    d.DlvYear = qint16(gcVal(date.mid(0, 4)).toLong());
    d.DlvMon = qint16(gcVal(date.mid(4, 2)).toLong());
    d.DlvDay = qint16(gcVal(date.mid(6, 2)).toLong());
    d.DlvDate = date;
    d.DlvNo = chtNo;
    d.DlvChtNo = 0;
    d.DlvPosNo = giSetPosNo;
    d.DlvPsnKey = gcLogPsnKey;
    // Takes the customer's number, while DlvCstKey takes the inner key.
    d.DlvBdlKey = gtCstCode.CcdNo;
    d.DlvCstKey = gtCstCode.CcdKey;
    d.DlvHab = hab;
    // The recipient's name with the trade name the customer screens keep in the e-mail column.
    const QString email = gsTrim(gtCstCode.CcdEMail);
    d.DlvName = gsTrim(gsCutByte(gtCstCode.CcdName + (email.isEmpty() ? QString() : u'[' + email + u']'), 30));
    // Holds the customer's barcode; frmDlvList shows it in its barcode column.
    d.DlvTele = gtCstCode.CcdBarcode;
    d.DlvPost = gsTrim(gtCstCode.CcdPost);
    d.DlvJuso = gsTrim(gtCstCode.CcdJuso);
    const QDateTime now = gfPosClock();
    d.DlvWrtDate = now.toString(QStringLiteral("yyyyMMdd"));
    d.DlvWrtTime = now.toString(QStringLiteral("HHmmss"));
    d.DlvSss1 = chitKind;
    d.DlvSss5 = gtCstCode.CcdDegree;
}

bool WriteDlvChit(const QString &date, qint32 chtNo, Currency hab, qint16 chitKind)
{
    // gtDlvChit is filled even when nothing gets stored afterwards.
    SetDlvChit(date, chtNo, hab, chitKind);
    const DlvChitRow &d = gtDlvChit;
    const QString table = gsMonTableName(QString(), QStringLiteral("DlvChit"), qint16(gcVal(date.mid(2, 4)).toLong()));
    if (table.isEmpty() || !gAdoMain) return false;
    try {
        RsPtr rs;
        // A slip is told apart by its day, number, terminal and kind of chit (0 sale, 1 held chit).
        const qint32 n = glOpenRs(gAdoMain, rs,
                                  SqlStatement(QStringLiteral("Select * From %1 Where DlvYear=? And DlvMon=? And DlvDay=? And DlvNo=?"
                                                              " And DlvPosNo=? And DlvSss1=?")
                                                   .arg(table),
                                               {int(d.DlvYear), int(d.DlvMon), int(d.DlvDay), d.DlvNo, d.DlvPosNo, int(d.DlvSss1)}));
        CloseRs(rs);
        // A second printout of the same slip counts as success and leaves the stored row
        // unchanged, even if the amount differs.
        if (n > 0) return true;
        // A refused insert is reported by the return value, a failed query by DbError, hence the
        // two failure messages.
        if (!gAdoMain->execute(d.insertSql(table))) {
            ShowFailure(gsCurrentWindowTitle(QStringLiteral("배달전표")), QStringLiteral("배달 기록을 저장하지 못했습니다."), QString(), DbFailure::fromConnection(*gAdoMain, QStringLiteral("WriteDlvChit")), vbOKOnly);
            return false;
        }
    } catch (const DbError &e) {
        ShowFailure(gsCurrentWindowTitle(QStringLiteral("배달전표")), QStringLiteral("배달 기록을 저장하지 못했습니다."), QString(), DbFailure::fromError(e, QStringLiteral("WriteDlvChit")), vbOKOnly);
        return false;
    }
    return true;
}
