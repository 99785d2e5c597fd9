#include "cashreceipts/supyo_check.h"

#include <QStringList>

#include "cashreceipts/cash_bill.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"

namespace {
const QChar STX(2), ETX(3), FS(28), CR(13);
QString left(const QString &text, int n) { return (text + QString(n, u' ')).left(n); }
QString amountOf(const SupyoInput &in) { return in.faceAmount; }  // KICC sends the face value for both kinds
} // namespace

QString gsSupyoKiccPad(const SupyoInput &in)
{
    return QStringLiteral("C1= 49") + left(in.danId, 8) + QString(3, u' ') + QStringLiteral("O")
         + left(in.suNo + in.bnkCode + in.jiCode + in.gNo, 37) + QString(4, u' ') + left(in.kindCode, 2)
         + left(amountOf(in), 9) + QString(32, u' ') + left(in.balDate, 6) + QString(34, u' ') + QStringLiteral("N")
         + QString(164, u' ') + u' ' + left(in.kiccIdent, 15) + u' ';
}

QString gsSupyoKiccLib(const SupyoInput &in, const QTime &now)
{
    return STX + QStringLiteral("EFYY") + now.toString(QStringLiteral("HHmmss")) + QStringLiteral("C1= ")
         + (QStringLiteral("0000") + gsCyText(in.counter, 0)).right(4) + QStringLiteral("40") + FS + in.danId + FS
         + QStringLiteral("O") + in.suNo + in.bnkCode + in.jiCode + in.gNo.left(6) + FS + in.balDate + FS + in.kindCode
         + FS + amountOf(in) + QString(7, FS) + ETX + CR;
}

SupyoAnswer gtSupyoKiccPadAnswer(const QString &reply)
{
    SupyoAnswer a;
    a.msg2 = gsNoSpace(gsMidB(reply, 136, 64));
    return a;
}

SupyoAnswer gtSupyoKiccLibAnswer(const QString &reply)
{
    const QStringList f = reply.split(FS);
    if (f.size() < 16) throw CashBillUnreadable("응답전문의 항목이 부족합니다.");
    SupyoAnswer a;
    a.writesMsg1 = true;
    a.msg1 = f[13].trimmed();
    a.msg2 = f[15].trimmed();
    return a;
}
