#pragma once
// Free-form date and time texts (Chinese, English, script date texts) read
// and written in a chosen format.
#include <QDateTime>
#include <QString>

#include "platform/com/Variant.h"

namespace zvox {

// Reads the value in the order "ymd", "dmy" or "mdy" (empty: any), and gives
// by the format: "isvalidformat" true or false, "floatvalue" the day number,
// "weekindex" 0 (Sunday) to 6, else the date written with the format's codes.
// A value that is no date comes back as it is (false for "isvalidformat").
zvo::com::Variant FormatDateTimeText(const QString& order, const QString& format, const QString& value);

// One reading attempt: the text (already normalised) in one order with one
// date separator. A time alone lies on 30 December 1899.
bool ReadDateTimeText(const QString& text, const QString& order, QChar separator, QDateTime* out);

}  // namespace zvox
