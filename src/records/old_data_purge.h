#pragma once
// The purge of old terminal data, once per online run at the sales screen's first activation: rows dated
// up to the shop's cut-off month (VokRegistry PosKemraDelYear / PosKemraDelMon) and the month tables of
// those months, in the terminal database only. A row not yet sent to the shop, and the month tables of a
// month that still holds one, are kept.
#include <QString>
#include <QStringList>

void DeleteOldData();
// Drops the month tables of base (and of its terminal copy base + "T") whose four-digit suffix is not
// greater, as text, than the cut-off's; keepSuffixes are left alone.
void DropOldMonTables(const QString &base, qint16 year, qint16 month, const QStringList &keepSuffixes = {});
