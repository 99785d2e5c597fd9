/*
 * Finds the loyalty member for a number or for a chosen local customer and keeps the result in the
 * shared one_moa_state variables. OneMoaCustomerLookup picks the number and ReadCstOneMoa asks the
 * service.
 */
#include "customers/one_moa_member.h"

#include "customers/one_moa_client.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"

void ReadCstOneMoa(const QString &number)
{
    gsOneMoaNum = number;
    const QString url = gsOneMoaUrl(QStringLiteral("proc_pos_personfind"),
                                    QStringLiteral("&person_num=") + gsUrlEncode(number) + QStringLiteral("&clienttel=&clientcode=")
                                        + gsUrlEncode(gsOneMoaClientCode));
    JsonValue records;
    if (!gbOneMoaExchange(url, &records)) return;
    for (int i = 1; i <= records.Count(); ++i) {
        const JsonValue &r = records.Item(i);
        gsOneMoaCode = gsOneMoaField(r, QStringLiteral("personcode"));
        gsOneMoaName = gsOneMoaField(r, QStringLiteral("personname"));
        gcOneMoaPoint = gcVal(gsOneMoaField(r, QStringLiteral("usingpoint")));
    }
    // Reached only when an array came back, even an empty one. Separators don't count:
    // "010-1234-5678" has 11 digits and gives 0, a 13-digit card number gives 1.
    giOneMoaLong = gsDigitsOnly(gsOneMoaNum, 0).size() > 12 ? 1 : 0;
}

void ClearOneMoaState()
{
    gsOneMoaNum.clear();
    gsOneMoaCode.clear();
    gsOneMoaName.clear();
    giOneMoaLong = 0;
    gcOneMoaPoint = Currency();
}

void OneMoaCustomerLookup(const CstCodeRow &c)
{
    if (gsOneMoaClientCode.isEmpty()) return;
    // A customer without barcode must not inherit the member of the customer chosen before.
    if (gsTrim(c.CcdBarcode).isEmpty()) {
        ClearOneMoaState();
        return;
    }
    QString number = gsTrim(c.CcdHp);
    // The prefix is tested on the trimmed text as stored, so a number written "+82..." is passed
    // over.
    if (!number.startsWith(QStringLiteral("010"))) number = gsTrim(c.CcdTel);
    if (!number.startsWith(QStringLiteral("010"))) return;
    ReadCstOneMoa(number);
}
