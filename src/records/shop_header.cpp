/*
 * Reads a ComCode row into a ShopHeader and keeps it per connection in the open ShopHeaderKept,
 * where later readers find it.
 */
#include "records/shop_header.h"

#include "foundation/values.h"

ShopHeader gtShopHeaderOf(const Recordset &rs)
{
    auto f = [&](const char *c) { return gsVal(rs.field(QString::fromLatin1(c))); };
    return ShopHeader{f("ComPrtName"), f("ComTel"), f("ComAddr"), f("ComSaupNo"), f("ComPsn"), f("ComUptae"), f("ComJongmok")};
}

std::optional<std::optional<ShopHeader>> gtKeptShopHeader(const DbConnection *conn)
{
    const ShopHeadersRead *kept = ShopHeaderKept::open();
    // A kept nullopt means the row was looked for and absent, so contains() must tell it from a
    // connection never read.
    if (!kept || !kept->read.contains(conn)) return std::nullopt;
    return kept->read.value(conn);
}

void KeepShopHeader(const DbConnection *conn, const std::optional<ShopHeader> &header)
{
    if (ShopHeadersRead *kept = ShopHeaderKept::open()) kept->read.insert(conn, header);
}
