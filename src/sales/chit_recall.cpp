/*
 * Turns what is typed into the chit-number box into a chit kind, date and number, and builds the
 * code with which a stored line is entered again. The form is chosen by the dash and the length in
 * bytes, and a refused text gives a target of kind None.
 */
#include "sales/chit_recall.h"

#include <QDate>

#include "foundation/money_entry.h"
#include "foundation/text_bytes.h"

ChitRecallTarget SeekPanChitTarget(const QString &typed, qint16 workYear, qint16 workMon, qint16 workDay)
{
    const QString t = typed.trimmed();
    const qint32 len = glByteLen(t);
    // The two-digit year takes its century from the work year: in 2026, 260314 becomes 20260314.
    const QString century = QString::number(workYear).left(2);
    ChitRecallTarget out;
    auto dated = [&](const QString &yymmdd) {
        const QString date = century + yymmdd;
        if (!QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid()) return false;
        out.date = date;
        return true;
    };
    // A typed chit number is 1 to 999999; any other number, one past every amount included, recalls nothing.
    auto typedNo = [](const QString &text) {
        // 0 stands for refused, which is free for that use because numbers start at 1.
        const MoneyEntryRead r = gReadLeadingEntry(moneyentry::codeNumber(6), text);
        return r.taken && r.value >= Currency(1) ? qint32(r.value.wholeTrunc()) : 0;
    };
    // Tested before the lengths, since 260314-123456 is 13 characters long and would otherwise be
    // read as a screen-print chit.
    if (len >= 7 && gsMidB2(t, 7, 1) == QStringLiteral("-")) {
        const qint32 no = typedNo(gsMidB2(t, 8));
        if (no == 0 || !dated(gsLeftB2(t, 6))) return {};
        out.kind = ChitRecallTarget::SaleChit;
        out.chtNo = no;
    } else if (len <= 6) {
        const qint32 no = typedNo(t);
        if (no == 0) return {};
        out.kind = ChitRecallTarget::SaleChit;
        out.date = QString::number(workYear) + QStringLiteral("%1%2").arg(workMon, 2, 10, QLatin1Char('0')).arg(workDay, 2, 10, QLatin1Char('0'));
        out.chtNo = no;
    } else if (len == 14 || len == 13) {
        // The six places of an identification number are not range-checked; only an exponent reads beyond them.
        const MoneyEntryRead no = gReadLeadingEntry(moneyentry::wholeNumber(6), gsMidB2(t, 7, 6));
        if (!no.taken || !dated(gsLeftB2(t, 6))) return {};
        out.kind = len == 14 ? ChitRecallTarget::SaleChit : ChitRecallTarget::ScreenPrint;
        out.chtNo = qint32(no.value.wholeTrunc());
    }
    // Lengths that fit no form arrive here with kind still None.
    return out;
}

QString gsRecallCodeText(const QString &barcode, Currency gdsNo, const QString &julBarcode, const qint32 julGumSize[6])
{
    if (barcode.isEmpty()) return gdsNo.toString();
    const QString head = barcode.left(2);
    if (head != QStringLiteral("00")) {
        for (int k = 0; k < 6; ++k) {
            if (julBarcode.mid(k * 2, 2) != head) continue;
            // With the prefix 21 set to size 1, 2101234567890 becomes 2112340000000: the third
            // character and those after the seventh are dropped. The first matching prefix
            // decides.
            if (julGumSize[k] == 1) return head + barcode.mid(3, 4) + QStringLiteral("0000000");
            return barcode;
        }
    }
    return barcode;
}

QString gsOfflineRecallNote(qint16 onLine)
{
    return onLine == 1 ? QString()
                       : QStringLiteral("\r\n오프라인에서는 이 계산대가 오프라인으로 판매한 전표만 불러올 수 있습니다. "
                                        "온라인으로 로그인한 뒤 다시 불러 주십시오.");
}
