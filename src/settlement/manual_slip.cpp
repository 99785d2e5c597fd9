#include "settlement/manual_slip.h"

#include <algorithm>

#include "foundation/card_mask.h"
#include "foundation/text_bytes.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "settlement/card_company_codes.h"
#include "settlement/settlement_rules.h"

namespace {

// The day the slip's date names, its year taken from the work date where only month and day are written.
std::optional<QDate> slipDay(const QString &typed, qint16 van, const QDate &workDate)
{
    const QString t = gsTrim(typed);
    // The date box asks for year, month and day (KFTC: month and day).
    if (t.size() == 4 && van != 2) return std::nullopt;
    const std::optional<ApprovalDay> d = gtApprovalDay(t);
    if (!d) return std::nullopt;
    if (d->year != 0) return QDate(d->year, d->month, d->day);
    for (int year = workDate.year(); year > workDate.year() - 8; --year) {
        const QDate day(year, d->month, d->day);
        if (day.isValid() && day <= workDate) return day;
    }
    return std::nullopt;
}

} // namespace

SlipRefusal gtSlipEntryRefusal(const ManualSlipEntry &e, qint16 van, const QDate &workDate)
{
    const QString halbu = gsTrim(e.halbuText);
    // The box keeps what was typed (a minus, a letter) so that it is refused here rather than read as other months.
    const bool digitsOnly = std::all_of(halbu.cbegin(), halbu.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!halbu.isEmpty() && (!digitsOnly || giSlipHalbu(halbu) > 59))
        return {SlipRefusal::Halbu, QStringLiteral("할부개월이 잘못되었습니다: %1\r\n일시불은 00, 할부는 01부터 59개월까지 카드 전표 그대로 입력하십시오.")
                                        .arg(halbu)};
    const QString date = gsTrim(e.approvalDate);
    if (date.isEmpty()) return {};
    const QString form = van == 2 ? QStringLiteral("월일 4자리(예: %1)").arg(workDate.toString(QStringLiteral("MMdd")))
                                  : QStringLiteral("년월일 6자리(예: %1)").arg(workDate.toString(QStringLiteral("yyMMdd")));
    const std::optional<QDate> day = slipDay(date, van, workDate);
    if (!day)
        return {SlipRefusal::Date, QStringLiteral("승인일자가 잘못되었습니다: %1\r\n없는 날짜입니다. 카드 전표의 승인일자를 %2로 입력하십시오.").arg(date, form)};
    if (workDate.isValid() && *day > workDate)
        return {SlipRefusal::Date, QStringLiteral("승인일자가 잘못되었습니다: %1\r\n영업일(%2)보다 뒤의 날짜입니다. 카드 전표의 승인일자를 %3로 입력하십시오.")
                                       .arg(date, workDate.toString(QStringLiteral("yyyy.MM.dd")), form)};
    return {};
}

SlipResult ConfirmManualSlip(const ManualSlipEntry &e, const QString &companyAnswer, qint16 van)
{
    // A refused value is never written into the card record: an opener that reads the record finds nothing of it.
    if (gtSlipEntryRefusal(e, van, QDate(giWorkYear, giWorkMon, giWorkDay)).box != SlipRefusal::None) return SlipResult::Refused;
    // Nor is a slip short of a value: the number of a slip left unconfirmed would stay with the sale as the
    // approval of a card paid back, and its cancellation would be asked of this counter's host.
    CardCmitRec c = gtCardCmit;
    c.gsCmitMeipCode = gsCardCompCode(companyAnswer);
    if (c.gsCmitMeipCode == QStringLiteral("0000") || c.gsCmitMeipCode.isEmpty()) return SlipResult::Stopped;
    c.gsCmitCardName = CardNameRtn(van, c.gsCmitMeipCode);
    c.gsCmitBalName.clear();
    c.gsCmitCardNo = gsMaskCardNoFit(gsTrim(e.cardText), 16);
    c.gsCmitValid = gsSlipValid(e.cardText);
    c.gcCmitGum = gcVal(gsStripChar(gsTrim(e.amountText), QStringLiteral(",")));
    c.giCmitHalbu = giSlipHalbu(e.halbuText);
    c.gsCmitNo = gsTrim(e.approvalNo);
    c.gsCmitDate = gsTrim(e.approvalDate);
    c.gsCmitGaM.clear();
    if (c.gsCmitCardNo.isEmpty()) return SlipResult::MissingCardNo;
    if (c.gsCmitNo.isEmpty()) return SlipResult::MissingApprovalNo;
    if (c.gsCmitDate.isEmpty()) return SlipResult::MissingApprovalDate;
    gtCardCmit = c;
    giCmitOk = 1;
    return SlipResult::Confirmed;
}

QString gsSlipMessage(SlipResult r)
{
    switch (r) {
    case SlipResult::MissingCardNo: return QStringLiteral("카드번호가 입력되지 않았습니다.");
    case SlipResult::MissingApprovalNo: return QStringLiteral("승인번호가 입력되지 않았습니다.");
    case SlipResult::MissingApprovalDate: return QStringLiteral("승인일자가 입력되지 않았습니다.");
    default: return QString();
    }
}
