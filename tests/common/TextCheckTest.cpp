// Tests of text: single-byte, Chinese and numeric texts.
#include <gtest/gtest.h>

#include "common/TextCheck.h"

using namespace zvox;

// Pins down three text tests by example: empty text passes as single-byte and as Chinese but not
// as numeric, and Chinese text may hold blanks but no punctuation.
TEST(TextCheck, SingleByteAndChinese) {
  EXPECT_TRUE(IsSingleByteText(QStringLiteral("abc")));
  EXPECT_TRUE(IsSingleByteText(QString()));
  EXPECT_FALSE(IsSingleByteText(QStringLiteral("中")));
  EXPECT_FALSE(IsSingleByteText(QStringLiteral("é")));  // two bytes in the ANSI code page
  EXPECT_FALSE(IsSingleByteText(QStringLiteral("Ā")));

  EXPECT_TRUE(IsChineseText(QStringLiteral("中 国")));
  EXPECT_TRUE(IsChineseText(QString()));
  EXPECT_FALSE(IsChineseText(QStringLiteral("中国a")));
  EXPECT_FALSE(IsChineseText(QStringLiteral("中国，")));
}

// A line break at the end is accepted but a blank in front is not, and an exponent needs digits,
// so "1e3" passes and "1E" fails.
TEST(TextCheck, Numeric) {
  struct Case {
    const char* text;
    bool numeric;
  } cases[] = {
      {"12.5", true}, {"-1E3", true}, {"1e3", true}, {"12\r\n", true}, {"0", true},
      {" 12", false}, {"1.2.3", false}, {"12#", false}, {"?", false}, {"", false}, {"+", false},
      {"1\n2", false}, {"abc", false}, {"1,000", false}, {"1E", false}, {"\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNumericText(QString::fromUtf8(c.text)), c.numeric) << c.text;
}
