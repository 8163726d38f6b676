/*
 * Turns exceptions from the regex layer into plain results, so callers need no error handling.
 */
#include "common/RegexHelpers.h"

#include <exception>

#include "platform/regex/Regex.h"

namespace zvox {

QString RegExFirstMatch(const QString& subject, const QString& pattern) {
  try {
    // The pattern comes first here but second in replaceAll; both are strings, so a swap would
    // still compile.
    return zvo::regex::firstMatch(pattern, subject);
  } catch (const std::exception&) {
    return {};
  }
}

QString RegExReplaceAll(const QString& subject, const QString& pattern, const QString& replacement) {
  try {
    return zvo::regex::replaceAll(subject, pattern, replacement);
  } catch (const std::exception&) {
    return subject;
  }
}

}  // namespace zvox
