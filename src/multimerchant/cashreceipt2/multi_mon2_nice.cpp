// The NICE run over the merchant slots.
#include "foundation/not_available.h"
#include "multimerchant/cashreceipt2/frm_multi_mon2.h"

qint32 frmMultiMon2::fiCmitNiceMon()
{
    ShowNotAvailable(QStringLiteral("복수가맹점 현금영수증 (NICE)"));
    return 9999;
}

qint32 frmMultiMon2::fiCancelNiceMon()
{
    ShowNotAvailable(QStringLiteral("복수가맹점 현금영수증 (NICE)"));
    return 9999;
}
