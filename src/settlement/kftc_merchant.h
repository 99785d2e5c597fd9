#pragma once
// The KFTC merchant download must belong to this shop: its second field (character 28 apart) is the
// business number that ComCode.ComSaupNo holds. Shared by the settlement and the collection window.

#include "foundation/failure_notice.h"

enum class KftcMerchant { Ok, NoFields, Mismatch, DbFailed };

// Ok when ComCode has no row or the trimmed numbers agree. Shows no message (DbFailed: the caller tells).
// A failed read of the shop's number is DbFailed; *failure then tells why.
KftcMerchant gKftcMerchantCheck(DbFailure *failure = nullptr);
