#pragma once
// Requests to the web loyalty service: one page, "/ONE/C100.mart", asked by GET with the request kind
// in its first key "mode=" and the kind's keys in a fixed order; every answer is a JSON array of records.
#include <QString>

#include "customers/json_reader.h"

class WebFetch;

// The service's address, "http://host" or "https://host" (terminal setting "gsSetOneMoaUrl"; empty: the
// service never answers), and how long a request may wait (seconds, "giSetOneMoaWait"; 0 reads as 10).
inline QString gsSetOneMoaUrl;
inline qint16 giSetOneMoaWait = 10;
// Reads both from the terminal's settings store.
void LoadOneMoaSettings();

// The client the requests go through; null restores the real one. Tests install their own.
void setOneMoaWebClient(WebFetch *fetch);

// Percent-encoded UTF-8: letters, digits and "-", "_", ".", "~" as they are, every other byte as %XX.
QString gsUrlEncode(const QString &text);

// The complete request address of a mode: the service's address + "/ONE/C100.mart?mode=" + mode + query,
// query being the mode's keys, each "&key=value", in their fixed order.
QString gsOneMoaUrl(const QString &mode, const QString &query);

// One exchange: GET, wait (hourglass, no input meanwhile), parse whatever body came, whatever its HTTP status.
// True with the reply's records when it read as an array; false when no reply came or it was no array.
bool gbOneMoaExchange(const QString &url, JsonValue *records);

// A reply field as the callers keep it: trimmed, apostrophes and double quotes turned into backquotes.
QString gsOneMoaField(const JsonValue &record, const QString &name);

// The goods code as the loyalty goods table holds it when the item takes part on the work date, else "".
QString gsOmaGodsSerch(const QString &code);
