#pragma once
// Card-company names by the card-company code each card network returns at approval.
#include <QString>
#include <QtGlobal>

// The name of a 4-character card-company code on network van (giSetVan); "" when the network has no table
// or the code is not in it. Codes compare as exact texts ("26" never matches "0026").
QString fsCardComName(const QString &code, qint16 van);
// The code of the BC card group on a network, which the report totals apart from the others.
QString gsBcCardCode(qint16 van);
