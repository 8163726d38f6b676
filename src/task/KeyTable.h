#pragma once
// Keyword tables for the members that take a key word. A row's key is the word itself,
// "word*" for any key word beginning with it, or "*word*" for any key word holding it.
// Rows are tried in order and the first that matches wins, so a row stands before any
// shorter key it would otherwise hide.
#include <QLatin1String>
#include <QString>

#include <cstddef>
#include <cstring>

namespace zvox {

template <class Handler>
struct KeyRow {
  const char* key;
  Handler handler;
};

// Case counts: callers bring the key word in the case their table is written in.
inline bool keyMatches(const QString& word, const char* key) {
  const std::size_t size = std::strlen(key);
  const bool open = size > 0 && key[size - 1] == '*';
  if (!open) return word == QLatin1String(key, static_cast<qsizetype>(size));
  if (key[0] == '*' && size > 1) return word.contains(QLatin1String(key + 1, static_cast<qsizetype>(size - 2)));
  return word.startsWith(QLatin1String(key, static_cast<qsizetype>(size - 1)));
}

// The first row that matches `word`, or null.
template <class Handler, std::size_t N>
const KeyRow<Handler>* findKey(const KeyRow<Handler> (&rows)[N], const QString& word) {
  for (const KeyRow<Handler>& row : rows)
    if (keyMatches(word, row.key)) return &row;
  return nullptr;
}

}  // namespace zvox
