#pragma once
// Readable texts in the address tests' names and failure messages.
#include <QString>
#include <ostream>
#include <string>

// Line breaks and tabs written as escapes, so a case's text fits on one line.
inline std::string visibleText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out + '"';
}

inline void PrintTo(const QString& s, std::ostream* os) { *os << visibleText(s.toStdString()); }
