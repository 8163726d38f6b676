// Base64 of texts and of bytes in lines.
#include <gtest/gtest.h>

#include "common/Base64Text.h"

using namespace zvox;

// Converts short texts in both directions, then checks the line layout of the encoder and what the
// decoder skips. The "中" row fixes the byte encoding: "1tA=" holds D6 D0, its GBK bytes, not
// UTF-8.
TEST(Base64, Texts) {
  struct Case {
    const char* text;
    const char* base64;
  } cases[] = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"中", "1tA="}};
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertBase64Text(true, QString::fromUtf8(c.text)).toStdString(), c.base64) << c.text;
    EXPECT_EQ(ConvertBase64Text(false, QString::fromUtf8(c.base64)).toStdString(), c.text) << c.base64;
  }
}

TEST(Base64, LinesOf76AndLooseDecoding) {
  // 57 bytes make 19 groups of four characters, so 76 plus the line end is 78.
  const QString full = EncodeBase64Lines(QByteArray(57, 'x'));
  EXPECT_EQ(full.size(), 78);
  EXPECT_TRUE(full.endsWith(QLatin1String("\r\n")));
  // The 58th byte adds "eA==" with no line end after it: 78 + 4 = 82.
  const QString longer = EncodeBase64Lines(QByteArray(58, 'x'));
  EXPECT_EQ(longer.indexOf(QLatin1String("\r\n")), 76);
  EXPECT_EQ(longer.size(), 82);
  EXPECT_EQ(DecodeBase64Loose(longer.toLatin1()), QByteArray(58, 'x'));

  EXPECT_EQ(DecodeBase64Loose("YW Jj\r\n*"), QByteArray("abc"));
  EXPECT_EQ(DecodeBase64Loose("YQ==YQ=="), QByteArray("aa"));
  // One character carries six bits, too few for a byte.
  EXPECT_EQ(DecodeBase64Loose("Y"), QByteArray());
}
