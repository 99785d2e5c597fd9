/*
 * Reads an earlier receipt and a customer into one shared PaddValues, decides whether that receipt
 * may still take points, and builds and sends the slips. ChitReadRtn has to come before
 * CstReadRtn, because the customer's added and resulting figures are worked out from the chit's
 * total and points already in the structure. The refusal check and the slip builder then use only
 * those values and the till's settings, without going back to the database.
 */
#include "customers/cst_padd.h"

#include <QDate>

#include "foundation/failure_notice.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/chit_numbering.h" // gfPosClock
#include "printing/receipt_sender.h"
#include "records/customer_search.h"
#include "records/money_gate.h"
#include "records/row_image.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"

namespace {

// Customers come from gAdoTs in mode 1 and from gAdoMain otherwise, while chits are read from
// gAdoMain in both modes.
DbConn cstConn(const PaddValues &v) { return v.TsMode == 1 ? gAdoTs : gAdoMain; }

QString pad(qint64 n, int width) { return QString::number(n).rightJustified(width, u'0'); }

bool tableExists(const DbConn &c, const QString &name) { return c && giTableExists(c, name) == 1; }

} // namespace

bool gbDecodeChitId(const QString &digits, ChitId *id)
{
    // Only the length is tested here. "24031500012307" gives 2024, 3, 15, chit 123 and check 7,
    // and a part that is not a number becomes 0.
    if (digits.size() != 14) return false;
    id->year = qint16(QString(QStringLiteral("20") + digits.mid(0, 2)).toInt());
    id->month = qint16(digits.mid(2, 2).toInt());
    id->day = qint16(digits.mid(4, 2).toInt());
    id->chtNo = digits.mid(6, 6).toInt();
    id->check = qint16(digits.mid(12, 2).toInt());
    return true;
}

void ChitReadRtn(PaddValues &v, qint16 year, qint16 month, qint16 day, qint32 chtNo)
{
    // Cleared before any early return, so a chit that is not found cannot keep the total, points
    // or customer of the one read before it.
    v.PanHab = v.PanPoint = v.PanCstKey = Currency();
    v.PanCstNo = 0;
    v.PanCstName.clear();
    if (year == 0 || month == 0 || day == 0 || chtNo == 0) return;
    // Chits lie in one table per month, so the date picks the table. Its name cannot be bound as a
    // parameter and is put into the text, while the date and number are bound.
    const qint16 yymm = giYyMm(year, month);
    const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), yymm);
    if (yymm <= 0 || !tableExists(gAdoMain, table)) return;
    RsPtr rs;
    if (glOpenRs(gAdoMain, rs, SqlStatement(QStringLiteral("Select PctHab, PctChk, PctCstKey From %1 Where PctYear=? And PctMon=? And PctDay=? And PctChtNo=?").arg(table),
                                            {year, month, day, chtNo}))
        > 0) {
        v.PanHab = gcVal(rs->field(0));
        v.PanPoint = gcVal(rs->field(1));
        v.PanCstKey = gcVal(rs->field(2));
    }
    CloseRs(rs);
    // A zero key is a sale without a customer. If the key is set but its customer row is gone, the
    // key still stays in v, and gsPaddRefusal goes on treating the chit as registered.
    if (v.PanCstKey.isZero()) return;
    if (glOpenRs(cstConn(v), rs, SqlStatement(QStringLiteral("Select CcdNo, CcdName From CstCode Where CcdKey=?"), {QVariant::fromValue(v.PanCstKey)})) > 0) {
        v.PanCstNo = qint32(gcVal(rs->field(0)).toLong());
        v.PanCstName = gsTrim(gsVal(rs->field(1)));
    }
    CloseRs(rs);
}

void CstReadRtn(PaddValues &v, qint16 kind, qint32 number, const QString &text)
{
    v.CstKey = Currency();
    v.CstNo = 0;
    v.CstBarcode.clear();
    v.CstName.clear();
    v.CstTele.clear();
    v.CstHp.clear();
    v.CstJuso.clear();
    v.CstEMail.clear();
    v.CstYgum = v.CstYpoint = v.CstGum = v.CstPoint = v.CstNgum = v.CstNpoint = Currency();
    const QString cols = QStringLiteral("Select CcdKey, CcdNo, CcdBarcode, CcdName, CcdTel, CcdHp, CcdJuso, CcdKemra, CcdJumsu, CcdEMail From CstCode ");
    SqlStatement st;
    if (kind == 0) {
        // An empty number box arrives as 0, which must end as "no customer" and not as a search
        // for number 0.
        if (number == 0) return;
        st = SqlStatement(cols + QStringLiteral("Where CcdNo=?"), {number});
    } else if (kind == 1) {
        if (text.isEmpty()) return;
        st = SqlStatement(cols + QStringLiteral("Where CcdBarcode=?"), {text});
    } else {
        const QString t = gsTrim(text);
        st = SqlStatement(cols + QStringLiteral("Where CcdNo=? Or CcdBarcode=?"), {glTextToLng(t), t});
    }
    RsPtr rs;
    if (glOpenRs(cstConn(v), rs, st) > 0) {
        v.CstKey = gcVal(rs->field(0));
        v.CstNo = qint32(gcVal(rs->field(1)).toLong());
        v.CstBarcode = gsTrim(gsVal(rs->field(2)));
        v.CstName = gsTrim(gsVal(rs->field(3)));
        v.CstTele = gsTrim(gsVal(rs->field(4)));
        v.CstHp = gsTrim(gsVal(rs->field(5)));
        v.CstJuso = gsTrim(gsVal(rs->field(6)));
        v.CstYgum = gcVal(rs->field(7));
        v.CstYpoint = gcVal(rs->field(8));
        v.CstEMail = gsTrim(gsVal(rs->field(9)));
        // The chit's figures are added only when a customer was found. With 12000 and 300 points
        // on the customer and a chit of 5000 and 50, the result is 17000 and 350.
        v.CstGum = v.PanHab;
        v.CstPoint = v.PanPoint;
        v.CstNgum = v.CstYgum + v.PanHab;
        v.CstNpoint = v.CstYpoint + v.PanPoint;
    }
    CloseRs(rs);
}

QString gsPaddRefusal(const PaddValues &v, qint16 workYear, qint16 workMon)
{
    // The oldest accepted sale date is the first of the month before the work month. January steps
    // back a year: work month 1 of 2025 gives 2024 and 12, so 1 December 2024 still passes and 30
    // November does not.
    const qint16 py = workMon == 1 ? qint16(workYear - 1) : workYear;
    const qint16 pm = workMon == 1 ? qint16(12) : qint16(workMon - 1);
    if (v.PanChtNo == 0) return QStringLiteral("* 판매 전표가 없습니다 ..... !");
    if (v.PanPoint.isZero()) return QStringLiteral("* 판매 포인트가 없습니다 ..... !");
    if (!v.PanCstKey.isZero()) return QStringLiteral("* 이미 등록한 전표입니다 ..... !");
    if (v.CstKey.isZero() || v.CstNo == 0) return QStringLiteral("* 고객을 선택 하십시오 ..... !");
    if (gsDateText(v.PanYear, v.PanMon, v.PanDay, 0, 0) < gsDateText(py, pm, 1, 0, 0)) return QStringLiteral("* 기일경과 (당월,전월만 해당됨) ..... !");
    return {};
}

QByteArray gbPaddSlip(int kind, const PaddValues &v, const QDate &wd, const QString &time, qint16 cy, qint16 cm, qint16 cd, qint32 cn)
{
    QByteArray out;
    auto line = [&out](const QString &t) { out += gbToCp949(t) + "\r\n"; };
    auto points = [](Currency c) { return (QString(27, u' ') + gsGumText(c, 0)).right(27); };
    const QString dashes(40, u'-');
    out += QByteArray("\x1B\x21\x20", 3);
    line(kind == 0 ? QStringLiteral("점 수 추 가(영수증)") : QStringLiteral("고객 점수 확인"));
    // The explicit length of 3 is needed because the last byte is zero and would otherwise end the
    // string early, leaving the title's print mode on.
    out += QByteArray("\x1B\x21\x00", 3);
    line(dashes);
    // The slip is 40 columns wide, and a Hangul letter takes two of them. The date fills 16 bytes
    // and is padded to 20, and the time is right-aligned in the other 20.
    line(gsLeftB(pad(wd.year(), 4) + QStringLiteral("년 ") + pad(wd.month(), 2) + QStringLiteral("월 ") + pad(wd.day(), 2) + QStringLiteral("일")
                     + QString(20, u' '),
                 20)
         + (QString(20, u' ') + time).right(20));
    line(dashes);
    if (kind == 0)
        line(QStringLiteral("전 표 번 호: ") + pad(cy, 4) + u'.' + pad(cm, 2) + u'.' + pad(cd, 2) + u'-' + pad(cn, 6));
    // The identity lines name the customer whose points are printed: the window's.
    line(QStringLiteral("고 객 번 호: ") + QString::number(v.CstNo));
    line(QStringLiteral("바  코  드 : ") + v.CstBarcode);
    line(QStringLiteral("성명 (상호): ") + v.CstName + QStringLiteral(" (") + gsTrim(v.CstEMail) + u')');
    line(QStringLiteral("전 화 번 호: ") + v.CstTele);
    line(QStringLiteral("핸  드  폰 : ") + v.CstHp);
    if (kind == 0) {
        line(QStringLiteral("이 전 점 수: ") + points(v.CstYpoint));
        line(QStringLiteral("추 가 점 수: ") + points(v.CstPoint));
    }
    line(QStringLiteral("현 재 점 수: ") + points(v.CstNpoint));
    line(dashes);
    line(gsLeftB(QStringLiteral("계산대:") + pad(giSetPosNo, 4) + QString(20, u' '), 18)
         + gsRightB(QString(22, u' ') + QStringLiteral("계산원:(") + pad(gcLogPsnNo.toLong(), 4) + u')' + gsLogPsnName, 22));
    // The blank lines feed the last text onward before the cut command below: 5 of them, or 8 when
    // giSetDisp is 5.
    const int blanks = (giSetDisp == 5 ? 3 : 0) + 5;
    for (int i = 0; i < blanks; ++i) out += "\r\n";
    out += QByteArray("\x1B\x69", 2);
    return out;
}

QString gsPrintPaddSlip(const QByteArray &bytes)
{
    if (giSetPrint == 0) return {};
    return gsSendToPrinterPort(gsSetPrnPort, gtPrinterPortMap(), bytes);
}
