// Conversions; expected bytes are those of the published code page tables.
#include "platform/text/TextConversion.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

using zvo::text::decode;
using zvo::text::encode;

namespace {

const QString kChinese = QStringLiteral("打印控件");

// One conversion: the text, the encoding as a caller would write it, and the encoded bytes as
// lower-case hex, the form toHex() gives.
struct Conversion {
  QString text;
  const char* encoding;
  QByteArray hex;
};

// Each row is checked in both directions, so its text must be fully representable in its encoding.
// The emoji U+1F600 shows the UTF-16 case: its surrogates D83D and DE00 become 3d d8 00 de in
// little endian.
TEST(TextConversion, RoundTripsThroughCodePagesAndNames) {
  const Conversion cases[] = {
      {kChinese, "936", "b4f2d3a1bfd8bcfe"},
      {kChinese, "gbk", "b4f2d3a1bfd8bcfe"},
      {kChinese, "GB2312", "b4f2d3a1bfd8bcfe"},
      {kChinese, "cp936", "b4f2d3a1bfd8bcfe"},
      {kChinese, "ansi", "b4f2d3a1bfd8bcfe"},  // the default system ANSI code page is 936
      {kChinese, "", "b4f2d3a1bfd8bcfe"},
      {QStringLiteral("€"), "936", "80"},
      {kChinese, "950", "a5b4a64cb1b1a5f3"},
      {kChinese, "big5", "a5b4a64cb1b1a5f3"},
      {QStringLiteral("繁體"), "Big5", "c163c5e9"},
      {QStringLiteral("Café €"), "1252", "436166e92080"},
      {QStringLiteral("Café €"), "windows-1252", "436166e92080"},
      {kChinese, "unicode", "53627053a763f64e"},
      {kChinese, "1200", "53627053a763f64e"},
      {kChinese, "UTF-16LE", "53627053a763f64e"},
      {QStringLiteral("😀"), "unicode", "3dd800de"},
      {kChinese, "65001", "e68993e58db0e68ea7e4bbb6"},
      {kChinese, "utf-8", "e68993e58db0e68ea7e4bbb6"},
      {QStringLiteral("😀"), "54936", "9439fc36"},
      {QStringLiteral("テスト"), "932", "836583588367"},
      {QStringLiteral("aテb"), "50220", "611b244225461b284262"},  // shift sequences, back to ASCII at the end
      {QString(), "936", ""},
  };
  for (const Conversion& c : cases) {
    const QByteArray bytes = encode(c.text, c.encoding);
    EXPECT_EQ(bytes.toHex(), c.hex) << c.encoding;
    EXPECT_EQ(decode(bytes, c.encoding), c.text) << c.encoding;
  }
}

// These rows lose information and are only encoded, not decoded back. Code pages put in '?', byte
// 3f, while the Unicode encodings can hold U+FFFD and use that for a lone surrogate: efbfbd in
// UTF-8, fdff in UTF-16LE. A surrogate pair counts as one character and gives one '?'.
TEST(TextConversion, UnrepresentableCharactersBecomeQuestionMarks) {
  const Conversion cases[] = {
      {QStringLiteral("a打b"), "1252", "613f62"},
      {QStringLiteral("é😀x"), "936", "a8a63f78"},  // one '?' for a character outside the BMP
      {QStringLiteral("打"), "20127", "3f"},
      {QStringLiteral("テ😀"), "50220", "1b244225461b28423f"},  // '?' written in ASCII mode
      {QStringLiteral("x") + QChar(0xD800), "1252", "783f"},     // an unpaired surrogate
      {QChar(0xDC00) + QStringLiteral("x"), "utf-8", "efbfbd78"},
      {QStringLiteral("a") + QChar(0xD800), "unicode", "6100fdff"},
  };
  for (const Conversion& c : cases) EXPECT_EQ(encode(c.text, c.encoding).toHex(), c.hex) << c.encoding;
}

// A sequence cut short gives one replacement character, not one per byte: E6 89 becomes a single
// U+FFFD. A lead byte must not swallow what follows, so the space after 81 survives. The UTF-16
// inputs state their length because a zero byte would otherwise end the literal.
TEST(TextConversion, InvalidBytesDecodeAsReplacementCharacters) {
  const struct {
    QByteArray bytes;
    const char* encoding;
    QString expected;
  } cases[] = {
      {"a\xFF" "b", "utf-8", u"a\uFFFDb"_qs},
      {"ok\xE6\x89", "utf-8", u"ok\uFFFD"_qs},       // cut off at the end
      {"\xB4\xF2\xFF" "A", "936", u"打\uFFFDA"_qs},
      {"\x81 x", "936", u"\uFFFD x"_qs},             // a lead byte without a trail byte
      {"\xB4", "936", u"\uFFFD"_qs},
      {QByteArray("\x00\xD8\x41\x00", 4), "unicode", u"\uFFFDA"_qs},  // unpaired surrogate
      {QByteArray("\x41\x00\x42", 3), "unicode", u"A\uFFFD"_qs},      // odd byte count
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes, c.encoding), c.expected) << c.bytes.toHex().constData() << " " << c.encoding;
}

TEST(TextConversion, RandomBytesAlwaysDecode) {
  // The fixed seed gives the same byte strings on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  for (const char* encoding : {"936", "950", "54936", "65001", "1200", "932", "50220", "1252"}) {
    for (int n = 0; n < 200; ++n) {
      // Lengths run from 0 to 39, so empty input is covered too.
      QByteArray bytes(int(random() % 40), '\0');
      for (char& b : bytes) b = char(random());
      const QString text = decode(bytes, encoding);
      // The size counts UTF-16 units, and a character outside the BMP takes two. For 39 bytes the
      // limit is 79.
      EXPECT_LE(text.size(), 2 * bytes.size() + 1) << encoding;
      // Whatever came out encodes again (replacement characters as '?' where needed).
      EXPECT_NO_THROW(encode(text, encoding)) << encoding;
    }
  }
}

TEST(TextConversion, UnknownEncodingsThrowNamingThem) {
  // A known number is refused when written with a sign, as in "+936". The endings //IGNORE and
  // //TRANSLIT are iconv's own switches for characters it cannot convert; accepting them would let
  // a caller change the replacement rules tested above.
  for (const char* name : {"klingon", "9999", "0", "-1", "+936", "cp", "utf-8//IGNORE", "UTF-8//TRANSLIT"}) {
    try {
      (void)encode(QStringLiteral("x"), name);
      ADD_FAILURE() << name << " was accepted";
    } catch (const std::invalid_argument& e) {
      // The message must hold the name exactly as it was passed, with the same upper and lower
      // case.
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)decode("x", name), std::invalid_argument) << name;
  }
}

}  // namespace
