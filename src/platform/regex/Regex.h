#pragma once
#include <QString>
#include <QStringList>

namespace zvo::regex {

// Perl-compatible regular expressions over UTF-16 text, always without case (Unicode case
// folding). A pattern that does not compile throws std::invalid_argument with the compiler's
// message and the offset in the pattern. A match that hits the engine's limits (runaway
// backtracking) throws std::runtime_error. Invalid UTF-16 in a subject (an unpaired surrogate)
// is allowed; no match covers it.

// The whole first match; empty when none (*matched tells an empty match from none).
QString firstMatch(const QString& pattern, const QString& subject, bool* matched = nullptr);

// The whole first match, then each capture group in order (empty for a group that took no part);
// an empty list when nothing matches.
QStringList firstMatchGroups(const QString& pattern, const QString& subject);

// Every match replaced. The replacement takes $1 or ${1} for a group, ${name} for a named group
// and $$ for '$'; a group that took no part gives empty text. A reference to a group that the
// pattern lacks, or a malformed '$', throws std::invalid_argument.
QString replaceAll(const QString& subject, const QString& pattern, const QString& replacement);

}  // namespace zvo::regex
