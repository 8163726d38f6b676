/*
 * Runs cached patterns over UTF-16 text with PCRE2. The two first-match functions share search(),
 * which hands back the match data with a group count and throws on failures other than no match;
 * replaceAll() leaves finding and substituting to pcre2_substitute() and grows the output when it
 * does not fit. PCRE2's offsets count UTF-16 units just as QString positions do, so they need no
 * conversion.
 */
#include "platform/regex/Regex.h"

#include "platform/regex/PatternCache.h"

#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace zvo::regex {
namespace {

using MatchData = std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)>;

// The pointer belongs to the string and holds only while the string lives unchanged.
PCRE2_SPTR units(const QString& s) { return reinterpret_cast<PCRE2_SPTR>(s.utf16()); }

// Holds offsets but not the text, so group() must be given the same subject that search() was.
struct Match {
  MatchData data{nullptr, &pcre2_match_data_free};
  int groups = 0;  // whole match included; 0 when nothing matched

  QString group(const QString& subject, int i) const {
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    // Each group has a start and end pair: group 1 sits at entries 2 and 3, and offsets 4 and 7
    // there give three units from position 4.
    const PCRE2_SIZE start = ovector[2 * i], end = ovector[2 * i + 1];
    if (start == PCRE2_UNSET || end <= start) return {};  // \K can put the end before the start
    return subject.mid(qsizetype(start), qsizetype(end - start));
  }
};

Match search(const QString& pattern, const QString& subject) {
  const CompiledPattern code = compiledPattern(pattern);
  Match m;
  m.data.reset(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!m.data) throw std::bad_alloc();
  const int rc = pcre2_match(code.get(), units(subject), PCRE2_SIZE(subject.size()), 0, 0, m.data.get(), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return m;
  if (rc < 0) throw std::runtime_error("regular expression match failed: " + errorMessage(rc).toStdString());
  // For (a)|(b) on "a" the return code is 2 but the count is 3, so the list still has an empty
  // entry for the second group.
  m.groups = int(pcre2_get_ovector_count(m.data.get()));  // every group, not only the last set one
  return m;
}

// Errors that the replacement text causes (its '$' syntax, its group references, bad UTF-16).
bool isReplacementError(int rc) {
  switch (rc) {
    case PCRE2_ERROR_BADREPLACEMENT:
    case PCRE2_ERROR_NOSUBSTRING:
    case PCRE2_ERROR_REPMISSINGBRACE:
    case PCRE2_ERROR_BADSUBSTITUTION:
    case PCRE2_ERROR_UTF16_ERR1:
    case PCRE2_ERROR_UTF16_ERR2:
    case PCRE2_ERROR_UTF16_ERR3:
      return true;
    default:
      return false;
  }
}

}  // namespace

QString firstMatch(const QString& pattern, const QString& subject, bool* matched) {
  const Match m = search(pattern, subject);
  // Judged by the count and not the text, since a* on "b" matches with empty text.
  if (matched) *matched = m.groups > 0;
  return m.groups > 0 ? m.group(subject, 0) : QString();
}

QStringList firstMatchGroups(const QString& pattern, const QString& subject) {
  const Match m = search(pattern, subject);
  QStringList groups;
  for (int i = 0; i < m.groups; ++i) groups.append(m.group(subject, i));
  return groups;
}

QString replaceAll(const QString& subject, const QString& pattern, const QString& replacement) {
  const CompiledPattern code = compiledPattern(pattern);
  // The overflow option makes PCRE2 go on counting when the buffer is full, which gives the retry
  // below its exact size.
  const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  QString out(subject.size() + replacement.size() + 64, Qt::Uninitialized);
  for (;;) {
    // Goes in as the buffer's capacity and comes back as the result's length, so it is set anew
    // each round.
    PCRE2_SIZE length = PCRE2_SIZE(out.size());
    const int rc = pcre2_substitute(code.get(), units(subject), PCRE2_SIZE(subject.size()), 0, options, nullptr,
                                    nullptr, units(replacement), PCRE2_SIZE(replacement.size()),
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      out.truncate(qsizetype(length));
      return out;
    }
    if (rc == PCRE2_ERROR_NOMEMORY) {
      out.resize(qsizetype(length));  // the length needed, terminator included
      continue;
    }
    const std::string message = errorMessage(rc).toStdString();
    if (isReplacementError(rc))
      throw std::invalid_argument("bad replacement \"" + replacement.toStdString() + "\": " + message);
    throw std::runtime_error("regular expression replace failed: " + message);
  }
}

}  // namespace zvo::regex
