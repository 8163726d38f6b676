/*
 * Compiles patterns with PCRE2 and keeps recent ones in a list per thread, so a lookup needs no
 * lock. A hit moves to the front, a miss is compiled and put there, and the back entry drops out
 * when the list grows past 16.
 */
#include "platform/regex/PatternCache.h"

#include <pcre2.h>

#include <list>
#include <stdexcept>
#include <utility>

namespace zvo::regex {
namespace {

constexpr size_t kCacheSize = 16;

CompiledPattern compile(const QString& pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                   PCRE2_UTF | PCRE2_CASELESS | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (!code) {
    throw std::invalid_argument("bad regular expression \"" + pattern.toStdString() + "\" at offset " +
                                std::to_string(offset) + ": " + errorMessage(error).toStdString());
  }
  // The last shared pointer frees the code, so a pattern dropped from the cache stays valid for a
  // caller still holding it.
  return CompiledPattern(code, [](const pcre2_code* c) { pcre2_code_free(const_cast<pcre2_code*>(c)); });
}

}  // namespace

QString errorMessage(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
  if (length < 0) return QStringLiteral("error %1").arg(code);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), length);
}

CompiledPattern compiledPattern(const QString& pattern) {
  // Most recently used first.
  thread_local std::list<std::pair<QString, CompiledPattern>> cache;
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->first == pattern) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().second;
    }
  }
  // Compiling comes before the list is touched: a pattern that throws is not stored and pushes
  // nothing out.
  CompiledPattern code = compile(pattern);
  cache.emplace_front(pattern, code);
  if (cache.size() > kCacheSize) cache.pop_back();
  return code;
}

}  // namespace zvo::regex
