#pragma once
#include <QByteArray>
#include <QString>

namespace zvo::text {

// Conversions between text and the bytes of an encoding, named as iconvNameForEncoding takes it
// (a code page number such as "936", a name such as "gbk" or "UTF-16LE", "unicode", "ansi" or
// empty for the system ANSI code page). An unknown encoding throws std::invalid_argument.

// A character the encoding cannot represent becomes '?'; an unpaired surrogate becomes U+FFFD
// first (so '?' in most code pages, EF BF BD in UTF-8).
QByteArray encode(const QString& text, const QString& encoding);

// Bytes that are not valid in the encoding become U+FFFD; decoding never fails on data.
QString decode(const QByteArray& bytes, const QString& encoding);

// The position of the first character that does not come back unchanged from the encoding (so
// would be written as '?' or U+FFFD); -1 when every character does.
qsizetype firstUnencodable(const QString& text, const QString& encoding);

}  // namespace zvo::text
