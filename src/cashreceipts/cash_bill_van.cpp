/*
 * Turns one CashBillInput into the request text of KFTC, Smartro or Star, and turns their replies
 * first into a CashBillJudged and then into a CashBillApproval. The approval readers take their
 * fields from fixed places and do not look at the response code, so they are meant to run only
 * after the matching check gave result 0. KFTC and Smartro replies are split at character 28, Star
 * replies are cut by byte position. Nothing is kept between calls: counter, terminal ID and dates
 * come in with the arguments.
 */
#include "cashreceipts/cash_bill_van.h"

#include <QStringList>

#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {

const QChar FS(28), CR(13), RS(30);

// Exactly n characters, cut or filled with spaces behind: "123" at 5 gives "123  ". Characters are
// counted, not CP949 bytes.
QString left(const QString &text, int n) { return (text + QString(n, u' ')).left(n); }
// At least n digits, leading zeros added.
QString zeros(Currency c, int n) { return QString::number(c.wholeTrunc()).rightJustified(n, u'0'); }
// Exactly n characters from the right end, so a longer text loses its front, while zeros() lets a
// longer number through whole. "123" at 10 gives "0000000123".
QString rightZeros(const QString &t, int n) { return (QString(n, u'0') + t).right(n); }
QString frame(const QString &part) { return QStringLiteral("응답코드:") + part + QStringLiteral(",응답에 문제가있습니다."); }

// Callers index the result directly, so least must be their highest index plus one. Empty fields
// are kept by split and count.
QStringList fieldsOf(const QString &reply, int least)
{
    const QStringList f = reply.split(FS);
    if (f.size() < least) throw CashBillUnreadable("응답전문의 항목이 부족합니다.");
    return f;
}

QString titleOf(qint16 saup) { return saup == 1 ? QStringLiteral("[사업자용현금영수증]") : QStringLiteral("[소비자용현금영수증]"); }

} // namespace

QString gsCashBillKftcText(const CashBillInput &in)
{
    // The leading "0" or "1" depends on length alone: an 11-character phone number gets "0", a
    // 16-character card number "1". The amount loses its sign here.
    const QStringList f{(in.cardNo.size() <= 13 ? QStringLiteral("0") : QStringLiteral("1")) + in.cardNo,
                        QString::number(in.gum.abs().wholeTrunc()), QString(), QString(), QStringLiteral("00"),
                        rightZeros(gsCyText(in.counter, 0), 10), QStringLiteral("0000"), QStringLiteral("00000000"),
                        QString(), QString(), QString::number(in.saup)};
    return f.join(FS);
}

QByteArray gbCashBillKftc(const CashBillInput &in) { return gbToCp949(gsCashBillKftcText(in)) + char(0xFF); }

QString gsCashBillSmartro(bool pad, qint16 mode, bool typed, const CashBillInput &in, const QString &today6,
                          const CashBillSmartroForm &form)
{
    if (mode != 0 && mode != 1) return {};
    const bool cancel = mode == 1;
    const QString cDate = left(in.cancelDate.trimmed(), 6);
    const QString cNo = left(in.cancelNo.trimmed(), 12);
    QString b = QStringLiteral("POS") + (cancel ? QStringLiteral("0420") : QStringLiteral("0200"))
              + (cancel && form.cancelDateInHead ? cDate : today6) + zeros(in.counter, 6) + (cancel ? QStringLiteral("02") : QStringLiteral("01"))
              + (pad ? QStringLiteral("0260") : QStringLiteral("0017")) + FS
              + (cancel && form.cancelFillsTerminal ? left(in.danId, 10) : in.danId) + FS
              + (typed ? QStringLiteral("02") : QStringLiteral("00")) + FS + left(in.cardNo, 37) + FS
              + (pad ? (in.saup == 1 ? QStringLiteral("01") : QStringLiteral("00")) : (in.saup == 1 ? QStringLiteral("11") : QStringLiteral("10")))
              + FS + zeros(in.gum.abs(), 12) + FS + QStringLiteral("00000000") + FS + QStringLiteral("00000000") + FS;
    // Three endings: an issue sends 20 spaces, as does a pad cancellation when the form turns
    // padCancelNamesIt off; the other pad cancellation repeats date and number behind "CACN20";
    // without a pad only number and date stand before the spaces.
    if (!cancel || (pad && !form.padCancelNamesIt))
        b += QString(20, u' ') + CR;
    else if (pad)
        b += cNo + FS + cDate + FS + QString(39, u' ') + QStringLiteral("CACN20") + cDate + cNo + in.reason + CR;
    else
        b += left(in.cancelNo, 12) + FS + in.cancelDate.left(6) + FS + QString(20, u' ') + CR;
    // The length leaves out its own four digits: a body of 150 characters starts with "0150".
    return QString::number(b.size()).rightJustified(4, u'0') + b;
}

QString gsCashBillStar(qint16 mode, const CashBillInput &in)
{
    if (mode != 0 && mode != 1) return {};
    // The sign goes into the message type: -5000 is sent as "0420" with "000000005000".
    return (mode == 1 ? QStringLiteral("0420") : QStringLiteral("0200")) + QStringLiteral("40") + in.danId + zeros(in.counter, 4)
         + (in.cardNo.size() <= 16 ? QStringLiteral("@") : QStringLiteral("A")) + left(in.cardNo, 37)
         + (in.saup != 0 ? QStringLiteral("2") : QStringLiteral("1")) + zeros(in.gum.abs(), 12) + QString(24, u'0');
}

CashBillJudged gtCashBillKftcCheck(const QString &reply)
{
    const QStringList f = fieldsOf(reply, 3);
    CashBillJudged j;
    j.result = f[1].trimmed() == QStringLiteral("000") ? 0 : 1;
    if (j.result != 0) j.failText = frame(f[2]);
    return j;
}

CashBillJudged gtCashBillSmartroCheck(const QString &reply)
{
    const QStringList f = fieldsOf(reply, 3);
    CashBillJudged j;
    j.result = f[2] == QStringLiteral("00") ? 0 : 1;
    if (j.result != 0) j.failText = frame(f[2]);
    return j;
}

CashBillJudged gtCashBillStarCheck(const QString &reply)
{
    CashBillJudged j;
    // Star is judged by its message text alone: an empty one counts as approved.
    const QString text = gsVal(gsMidB(reply, 62, 48));
    j.result = text.isEmpty() ? 0 : 1;
    j.failText = text;
    return j;
}

CashBillApproval gtCashBillKftcApproval(const QString &reply, qint16 saup)
{
    const QStringList f = fieldsOf(reply, 9);
    CashBillApproval a;
    a.title = titleOf(saup);
    // Field 0 starts with the reply area's first byte, which the library never writes.
    const QString stamp = gsVal(QString(f[0]).replace(QChar(0), u' '));
    a.dateTime = stamp.left(6) + u'-' + stamp.right(6);
    a.cmitNo = gsVal(f[8]);
    a.pmoCmitNo = a.cmitNo;
    // Position 0 is the unwritten byte, so the date starts at 1: that byte and "240315142530"
    // store "240315".
    a.pmoCmitDate = f[0].mid(1, 6);
    return a;
}

CashBillApproval gtCashBillSmartroApproval(const QString &reply)
{
    const QStringList f = fieldsOf(reply, 10);
    const QStringList r = f[9].split(RS);
    CashBillApproval a;
    a.title = u'[' + gsMidB(r[0], 4) + QStringLiteral("용]");
    a.dateTime = gsVal(f[3]) + u'-' + gsVal(f[4]);
    a.cmitNo = gsVal(f[6]);
    a.pmoCmitNo = a.cmitNo;
    a.pmoCmitDate = gsVal(f[3]);
    // The first part is the title and the last is left out: of four parts, the second and third
    // are kept.
    for (qsizetype i = 1; i + 1 < r.size(); ++i) a.extras << gsLeftB(r[i], 40);
    return a;
}

CashBillApproval gtCashBillStarApproval(const QString &reply, qint16 saup)
{
    CashBillApproval a;
    a.title = titleOf(saup);
    a.dateTime = gsVal(gsMidB(reply, 35, 8));
    a.cmitNo = gsVal(gsMidB(reply, 50, 12));
    a.pmoCmitNo = a.cmitNo;
    a.pmoCmitDate = a.dateTime;
    return a;
}

CashBillApproval gtCashBillKocesApproval(const QString &dateTime14, const QString &approvalNo, qint16 saup)
{
    CashBillApproval a;
    a.title = titleOf(saup);
    const QString d = dateTime14;
    // "20240315142530" prints as "2024.03.15-14:25:30"; the stored date below stays "20240315".
    a.dateTime = d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2) + u'-' + d.mid(8, 2) + u':' + d.mid(10, 2) + u':' + d.mid(12, 2);
    a.cmitNo = approvalNo;
    a.pmoCmitNo = approvalNo.trimmed();
    a.pmoCmitDate = d.left(8).trimmed();
    return a;
}
