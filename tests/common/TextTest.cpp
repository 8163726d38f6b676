// Pinyin initials, tests of text and base64 of texts.
#include <gtest/gtest.h>

#include "common/Base64Text.h"
#include "common/Pinyin.h"
#include "common/TextCheck.h"

using namespace zvox;

namespace {
std::string s(const QString& t) { return t.toStdString(); }
}  // namespace

// Runs one table of texts, where letters, digits and spaces of the input pass through and Chinese
// characters turn into initials.
TEST(Pinyin, FirstLetters) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"中国abc", "ZGabc"},
      {"中国，abc。", "ZGabc"},   // full-width punctuation is dropped
      {"啊", "A"},                // first level-one character
      {"座", "Z"},                // last level-one character
      {"亍", ""},                 // level two: no letter
      {"℃∮", "DF"},
      {"Ⅰ Ⅻ", "1 12"},
      {"abc123!", "abc123!"},
      {"", ""},
      {"北京 Beijing", "BJ Beijing"},
  };
  for (const Case& c : cases) EXPECT_EQ(s(GetFirstPinyin(QString::fromUtf8(c.text))), c.expected) << c.text;
}

TEST(TextCheck, SingleByteAndChinese) {
  EXPECT_TRUE(IsSingleByteText(QStringLiteral("abc")));
  // The empty text passes this check and the Chinese one below, so neither says that there is any
  // text at all.
  EXPECT_TRUE(IsSingleByteText(QString()));
  EXPECT_FALSE(IsSingleByteText(QStringLiteral("中")));
  EXPECT_FALSE(IsSingleByteText(QStringLiteral("é")));  // two bytes in the ANSI code page
  // U+0100 is the first code point past eight bits; a check of the low byte alone would see 0
  // here.
  EXPECT_FALSE(IsSingleByteText(QStringLiteral("Ā")));

  EXPECT_TRUE(IsChineseText(QStringLiteral("中 国")));
  EXPECT_TRUE(IsChineseText(QString()));
  EXPECT_FALSE(IsChineseText(QStringLiteral("中国a")));
  // Blanks between Chinese characters are accepted, but full-width punctuation is not.
  EXPECT_FALSE(IsChineseText(QStringLiteral("中国，")));
}

// Trailing line ends are accepted while a leading blank is not, and an exponent mark needs digits
// after it: 1E3 passes, 1E does not.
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

// Each pair is checked in both directions. The single = for 中 means two encoded bytes; its three
// UTF-8 bytes would need no padding.
TEST(Base64, Texts) {
  struct Case {
    const char* text;
    const char* base64;
  } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"中", "1tA="}};
  for (const Case& c : cases) {
    EXPECT_EQ(s(ConvertBase64Text(true, QString::fromUtf8(c.text))), c.base64) << c.text;
    EXPECT_EQ(s(ConvertBase64Text(false, QString::fromUtf8(c.base64))), c.text) << c.base64;
  }
}

TEST(Base64, LinesOf76AndLooseDecoding) {
  // 57 bytes make 57 / 3 * 4 = 76 characters, one full line, and its line end brings the size to
  // 78.
  const QString full = EncodeBase64Lines(QByteArray(57, 'x'));
  EXPECT_EQ(full.size(), 78);
  EXPECT_TRUE(full.endsWith(QLatin1String("\r\n")));
  // One byte more starts a second line of 4 characters: 76 + 2 + 4 = 82, so a short last line gets
  // no line end.
  const QString longer = EncodeBase64Lines(QByteArray(58, 'x'));
  EXPECT_EQ(longer.indexOf(QLatin1String("\r\n")), 76);
  EXPECT_EQ(longer.size(), 82);
  EXPECT_EQ(DecodeBase64Loose(longer.toLatin1()), QByteArray(58, 'x'));

  EXPECT_EQ(DecodeBase64Loose("YW Jj\r\n*"), QByteArray("abc"));
  // Padding ends a group, not the text: decoding goes on with the second group.
  EXPECT_EQ(DecodeBase64Loose("YQ==YQ=="), QByteArray("aa"));
  // One character carries only 6 bits, too few for a byte, so it is dropped.
  EXPECT_EQ(DecodeBase64Loose("Y"), QByteArray());
}
