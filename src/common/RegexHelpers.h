#pragma once
// The system's two regular-expression operations: case-insensitive, and never
// failing to the caller (the address and HTML preparation, the date reading and
// the browser-version reading rely on that).
#include <QString>

namespace zvox {

// The whole first match; empty when there is none or the pattern is bad.
QString RegExFirstMatch(const QString& subject, const QString& pattern);

// Every match replaced by the replacement ($1, ${1}, $$ as in the regex layer);
// the subject unchanged on any error.
QString RegExReplaceAll(const QString& subject, const QString& pattern, const QString& replacement);

}  // namespace zvox
