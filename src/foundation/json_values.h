#pragma once
// The scalar values of the row images as JSON, for the files a counter keeps on disk. Money goes as its
// fixed-point count, never through a double.
#include <QJsonValue>
#include <QString>

#include "foundation/currency.h"

inline QJsonValue toJson(qint16 v) { return int(v); }
inline QJsonValue toJson(qint32 v) { return int(v); }
inline QJsonValue toJson(Currency v) { return QString::number(v.raw()); }
inline QJsonValue toJson(const QString &v) { return v; }

inline void fromJson(const QJsonValue &j, qint16 &v) { v = qint16(j.toInt()); }
inline void fromJson(const QJsonValue &j, qint32 &v) { v = qint32(j.toInt()); }
inline void fromJson(const QJsonValue &j, Currency &v) { v = Currency::fromRaw(j.toString().toLongLong()); }
inline void fromJson(const QJsonValue &j, QString &v) { v = j.toString(); }
