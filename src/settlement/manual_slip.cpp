#include "settlement/manual_slip.h"

#include "foundation/card_mask.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/card_cmit.h"
#include "settlement/card_company_codes.h"
#include "settlement/settlement_rules.h"

SlipResult ConfirmManualSlip(const ManualSlipEntry &e, const QString &companyAnswer, qint16 van)
{
    CardCmitRec &c = gtCardCmit;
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
