// Pieces, line wrapping and width fitting, measured in the test fonts at 96 ppi.
// "Courier New" (Liberation Mono) gives every Latin character the same advance, so
// widths are written as a number of characters.
#include <gtest/gtest.h>

#include "platform/text/CodePages.h"
#include "common/TextFont.h"
#include "TextTestSupport.h"

namespace zvox {
namespace {

using namespace zvox::test;

const QString kMono = QStringLiteral("Courier New");
const QString kSong = QStringLiteral("宋体");

class TextWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = zvo::text::systemAnsiCodePage();
    zvo::text::setSystemAnsiCodePage(936);
    canvas.setFont(face(kMono, -20));
    a = canvas.textExtent(QStringLiteral("a")).width();
    ASSERT_GT(a, 0);
    ASSERT_EQ(canvas.textExtent(QStringLiteral("ab, -")).width(), 5 * a);
    canvas.setFont(face(kSong, -20));
    c = canvas.textExtent(QStringLiteral("中")).width();
    ASSERT_GT(c, 0);
    ASSERT_EQ(canvas.textExtent(QStringLiteral("中文，")).width(), 3 * c);
  }
  void TearDown() override { zvo::text::setSystemAnsiCodePage(saved_); }

  QImage image = whiteImage(400, 100);
  PainterCanvas canvas{image};
  int a = 0;  // one Latin character of kMono
  int c = 0;  // one ideograph of kSong

 private:
  int saved_ = 936;
};

struct PieceCase {
  QString text;
  bool neat;
  QStringList pieces;
};

TEST_F(TextWrapTest, SplitWords) {
  const PieceCase cases[] = {
      {QStringLiteral("hello world"), false, {QStringLiteral("hello "), QStringLiteral("world")}},
      {QStringLiteral("a-b"), false, {QStringLiteral("a-"), QStringLiteral("b")}},
      {QStringLiteral("a  b"), false, {QStringLiteral("a  "), QStringLiteral("b")}},
      {QStringLiteral(" a"), false, {QStringLiteral(" "), QStringLiteral("a")}},
      {QStringLiteral("(abc)."), false, {QStringLiteral("(abc).")}},
      {QStringLiteral("x (y"), false, {QStringLiteral("x "), QStringLiteral("(y")}},
      {QStringLiteral("1.5,2"), false, {QStringLiteral("1.5,2")}},
      {QStringLiteral("中文"), false, {QStringLiteral("中"), QStringLiteral("文")}},
      {QStringLiteral("中，文。"), false, {QStringLiteral("中，"), QStringLiteral("文。")}},
      {QStringLiteral("ab中cd"), false, {QStringLiteral("ab"), QStringLiteral("中"), QStringLiteral("cd")}},
      {QStringLiteral("《中文》"), false, {QStringLiteral("《中"), QStringLiteral("文》")}},
      {QStringLiteral("(中文"), false, {QStringLiteral("(中"), QStringLiteral("文")}},
      {QStringLiteral("abc"), true, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
      {QString::fromUtf16(u"a\U0001F600"), true, {QStringLiteral("a"), QString::fromUtf16(u"\U0001F600")}},
      {QString(), false, {}},
      {QString(), true, {}},
  };
  for (const PieceCase& k : cases)
    EXPECT_EQ(SplitWords(k.text, k.neat), k.pieces) << k.text.toStdString() << " neat " << k.neat;
}

TEST_F(TextWrapTest, SplitWordsFollowsTheAnsiCodePage) {
  // Under a single-byte code page an ideograph is one byte and no longer ends its piece.
  zvo::text::setSystemAnsiCodePage(1252);
  EXPECT_EQ(SplitWords(QStringLiteral("中文"), false), QStringList{QStringLiteral("中文")});
}

struct WrapCase {
  const char16_t* text;
  int chars;  // the width in characters of kMono ...
  int plus;   // ... plus pixels
  bool neat;
  QStringList lines;
};

TEST_F(TextWrapTest, WrapTextLinesLatin) {
  const WrapCase cases[] = {
      // Too narrow for one blank, or nothing to wrap.
      {u"abc", 1, -1, false, {}},
      {u"", 10, 0, false, {}},
      // A paragraph that fits is one line; paragraphs and empty lines stay.
      {u"abc", 3, 0, false, {QStringLiteral("abc")}},
      {u"a\n\nb", 5, 0, false, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      {u"a\r\n\r\nb", 5, 0, false, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      // Words move whole to the next line; a line keeps its trailing blank.
      {u"hello world", 8, 0, false, {QStringLiteral("hello "), QStringLiteral("world")}},
      // A piece that fits once its trailing blank is dropped closes the line.
      {u"ab cd ef", 5, 0, false, {QStringLiteral("ab cd "), QStringLiteral("ef")}},
      // A word wider than the line breaks per character; its last run goes on.
      {u"abcdefghij k", 4, 0, false, {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ijk")}},
      // Neat mode: the closer hangs past the width.
      {u"ab,cd", 2, 1, true, {QStringLiteral("ab,"), QStringLiteral("cd")}},
      // Only the first of two closers hangs.
      {u"ab,,cd", 2, 1, true, {QStringLiteral("ab,"), QStringLiteral(",c"), QStringLiteral("d")}},
      // Without neat mode nothing hangs: the word breaks per character.
      {u"ab,cd", 2, 1, false, {QStringLiteral("ab"), QStringLiteral(",c"), QStringLiteral("d")}},
      {u"abcdef", 3, 0, true, {QStringLiteral("abc"), QStringLiteral("def")}},
  };
  for (const WrapCase& k : cases) {
    const QString text = QString::fromUtf16(k.text);
    EXPECT_EQ(WrapTextLines(canvas, text, kMono, k.chars * a + k.plus, -20, 0, k.neat), k.lines)
        << text.toStdString() << " width " << k.chars << "+" << k.plus;
  }
}

TEST_F(TextWrapTest, WrapTextLinesChinese) {
  const int w = 2 * c + 1;
  EXPECT_EQ(WrapTextLines(canvas, QStringLiteral("中文字"), kSong, w, -20, 134, false),
            (QStringList{QStringLiteral("中文"), QStringLiteral("字")}));
  EXPECT_EQ(WrapTextLines(canvas, QStringLiteral("中文，字"), kSong, w, -20, 134, true),
            (QStringList{QStringLiteral("中文，"), QStringLiteral("字")}));
  EXPECT_EQ(WrapTextLines(canvas, QStringLiteral("中文，字"), kSong, w, -20, 134, false),
            (QStringList{QStringLiteral("中文"), QStringLiteral("，字")}));
}

TEST_F(TextWrapTest, WrapTextLinesSetsTheCanvasFont) {
  canvas.setFont(face(kSong, -12));
  WrapTextLines(canvas, QStringLiteral("abc"), kMono, 100, -20, 0, false);
  EXPECT_EQ(canvas.font().faceName, kMono);
  EXPECT_EQ(canvas.font().height, -20);
  EXPECT_EQ(canvas.font().charSet, 0);
  // Lines measured in the font asked for, not the one before.
  canvas.setFont(face(kSong, -40));
  EXPECT_EQ(WrapTextLines(canvas, QStringLiteral("ab cd"), kMono, 3 * a, -20, 0, false),
            (QStringList{QStringLiteral("ab "), QStringLiteral("cd")}));
}

struct FitCase {
  const char16_t* text;
  int startExtra;
  int chars, plus;  // the width: characters of the text's font plus pixels
  int extra;
};

TEST_F(TextWrapTest, FitTextCharExtra) {
  canvas.setFont(face(kMono, -20));
  const FitCase cases[] = {
      {u"abcd", 0, 4, 15, 5},   // 3 gaps of 5 reach the width exactly
      {u"abcd", 0, 4, 16, 6},   // raised until the width is reached
      {u"abcd", 3, 4, 9, 3},    // already there
      {u"abcd", 0, 4, 0, 0},
      {u"abcd", 10, 4, 12, 4},  // lowered until it no longer exceeds
      {u"abcd", 10, 4, -2, 0},  // never below 0
      {u"a", 0, 1, 100, 501},   // one character never grows: stops at 501
      {u"", 0, 0, 10, 501},
  };
  for (const FitCase& k : cases) {
    canvas.setTextCharacterExtra(k.startExtra);
    const int result = FitTextCharExtra(canvas, QString::fromUtf16(k.text), k.chars * a + k.plus);
    EXPECT_EQ(result, k.extra) << QString::fromUtf16(k.text).toStdString() << " " << k.chars << "+" << k.plus;
    EXPECT_EQ(canvas.textCharacterExtra(), result);
  }
}

TEST_F(TextWrapTest, TextOutFitWidthSpreadsTheTextAndRestoresTheExtra) {
  SpyCanvas spy;
  spy.setFont(face(kMono, -20));
  spy.setTextCharacterExtra(2);
  TextOutFitWidth(spy, QStringLiteral("abcd"), 10, 20, 4 * a + 15, 0, 0);
  ASSERT_EQ(spy.texts.size(), 1u);
  EXPECT_EQ(spy.texts[0].charExtra, 5);
  EXPECT_EQ(spy.texts[0].dx, (std::vector<int>{a + 5, a + 5, a + 5, a + 5}));
  EXPECT_EQ(spy.texts[0].font.weight, 500);  // through TextOutEx with weight offset 100
  EXPECT_EQ(spy.texts[0].reference, QPoint(10, 20));
  EXPECT_EQ(spy.textCharacterExtra(), 2);

  // On a bitmap the ink reaches from the start to the last character at the width.
  QImage out = whiteImage(300, 60);
  {
    PainterCanvas cv(out);
    cv.setFont(face(kMono, -20));
    cv.setBkMode(TRANSPARENT);
    TextOutFitWidth(cv, QStringLiteral("MMMM"), 10, 10, 200, 0, 0);
    EXPECT_EQ(cv.textCharacterExtra(), 0);
  }
  const QRect ink = inkBox(out);
  const int extra = (200 - 4 * a + 2) / 3;  // the smallest extra with 4a + 3e >= 200
  EXPECT_LE(ink.left(), 10 + 2);
  EXPECT_GE(ink.right(), 10 + 3 * (a + extra) + a / 2);
  EXPECT_LE(ink.right(), 10 + 3 * (a + extra) + a);
}

}  // namespace
}  // namespace zvox
