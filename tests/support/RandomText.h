#pragma once
// Arbitrary texts for the bounded random loops: digits, letters, symbols, control characters,
// Latin-1, CJK and unpaired surrogates, of any length up to a bound.
#include <QString>
#include <random>

namespace zvo::codes::test {

inline QString randomText(std::mt19937& rng, int maxLength) {
  static const char16_t pool[] = u"0123456789ABCDEFXYZabcxyz *-$%./+:;[]{}()!?~\"'\\|@#^_`&=<>";
  const int length = std::uniform_int_distribution<int>(0, maxLength)(rng);
  QString text;
  for (int i = 0; i < length; ++i) {
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
      case 0: text += QChar(char16_t(std::uniform_int_distribution<int>(0, 31)(rng))); break;
      case 1: text += QChar(char16_t(std::uniform_int_distribution<int>(127, 255)(rng))); break;
      case 2: text += QChar(char16_t(std::uniform_int_distribution<int>(0x4E00, 0x9FA5)(rng))); break;
      case 3: text += QChar(char16_t(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(rng))); break;
      default: text += QChar(pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 2)(rng)]);
    }
  }
  return text;
}

inline int randomInt(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

}  // namespace zvo::codes::test
