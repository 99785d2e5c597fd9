#pragma once
// The KFTC merchant download must belong to this shop: its second field (character 28 apart) is the
// business number that ComCode.ComSaupNo holds. Shared by the settlement and the collection window.

class QString;

enum class KftcMerchant { Ok, NoFields, Mismatch, DbFailed };

// Ok when ComCode has no row or the trimmed numbers agree. Shows no message (DbFailed: the caller tells).
KftcMerchant gKftcMerchantCheck(QString *dbError = nullptr);
