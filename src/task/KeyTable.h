#pragma once
// Keyword tables for the members that take a key word: rows are tried in order and the
// first that matches wins, so a row stands before any shorter key word it would hide.
#include <QLatin1String>
#include <QString>

#include <cstddef>

namespace zvox {

enum class KeyMatch {
  Exact,     // the key word itself
  Prefix,    // the key word begins with the row's key
  Contains,  // the row's key stands anywhere in the key word
};

template <class Handler>
struct KeyRow {
  constexpr KeyRow(const char* k, Handler h) : key(k), match(KeyMatch::Exact), handler(h) {}
  constexpr KeyRow(const char* k, KeyMatch m, Handler h) : key(k), match(m), handler(h) {}
  const char* key;
  KeyMatch match;
  Handler handler;
};

// Case counts: callers bring the key word in the case their table is written in.
inline bool keyMatches(const QString& word, const char* key, KeyMatch match) {
  const QLatin1String k(key);
  switch (match) {
    case KeyMatch::Exact: return word == k;
    case KeyMatch::Prefix: return word.startsWith(k);
    case KeyMatch::Contains: return word.contains(k);
  }
  return false;
}

// The first row that matches `word`, or null.
template <class Handler, std::size_t N>
const KeyRow<Handler>* findKey(const KeyRow<Handler> (&rows)[N], const QString& word) {
  for (const KeyRow<Handler>& row : rows)
    if (keyMatches(word, row.key, row.match)) return &row;
  return nullptr;
}

}  // namespace zvox
