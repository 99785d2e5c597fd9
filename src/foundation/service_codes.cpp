/*
 * Three small getters hand a setting name and a default to one helper, which asks GetPosSetting on
 * each call, so nothing is kept here.
 */
#include "foundation/service_codes.h"

#include "foundation/pos_settings.h"

namespace {
QString settingOr(const char *key, const char *fallback)
{
    const QString v = GetPosSetting(QLatin1String(key));
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
} // namespace

QString gsServiceLoginID() { return settingOr("gsSetServiceID", "QUILTFOX"); }
QString gsMaintenanceCode() { return settingOr("gsSetServiceCode", "28802206118"); }
QString gsSummaryPrintCode() { return settingOr("gsSetPrintCode", "83370048226"); }
