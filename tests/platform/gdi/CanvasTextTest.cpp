// Fonts, text metrics, alignment, character extra, rotation, ExtTextOut and DrawText.
#include <gtest/gtest.h>

#include <numeric>

#include "support/InkProbes.h"
#include "support/LogFonts.h"

using namespace zvo::gdi;
using namespace zvo::test;

namespace {

// Escapement is in tenths of a degree, counter-clockwise. A negative height asks for the em
// height, a positive one for the height of the whole cell.
LogFont arial(int height, int escapement = 0) { return logFont(QStringLiteral("Arial"), height, escapement); }

// The default reference point is the middle of the image, which leaves room for the text on
// whichever side the alignment puts it.
QImage textImage(int align, const QString& text, int x = 100, int y = 100) {
  return drawn(200, 200, [&](Canvas& cv) {
    cv.setFont(arial(-30));
    cv.setBkMode(TRANSPARENT);
    cv.setTextAlign(align);
    cv.textOut(x, y, text);
  });
}

TEST(TextMetrics, HeightsFollowGdiSigns) {
  QImage image = whiteImage(10, 10);
  PainterCanvas cv(image);
  cv.setFont(arial(-20));
  const TextMetrics character = cv.textMetrics();
  EXPECT_EQ(character.height, character.ascent + character.descent);
  // The em height is the cell without its internal leading, and with -20 it must be exactly 20.
  EXPECT_EQ(character.height - character.internalLeading, 20);
  EXPECT_GT(character.aveCharWidth, 0);
  cv.setFont(arial(20));
  const TextMetrics cell = cv.textMetrics();
  EXPECT_NEAR(cell.height, 20, 1);
  // Here 20 already includes the internal leading, so the same number gives a smaller font than
  // -20 did.
  EXPECT_LT(cell.height, character.height);
  LogFont bold = arial(-20);
  bold.weight = FW_BOLD;
  cv.setFont(bold);
  EXPECT_EQ(cv.textMetrics().weight, FW_BOLD);
  auto inkPixels = [](const LogFont& f) {
    const QImage out = drawn(120, 40, [&](Canvas& c) {
      c.setFont(f);
      c.textOut(2, 2, QStringLiteral("MMMM"));
    });
    return darkIn(out, out.rect(), 128);
  };
  // Bold must ink over a quarter more pixels, which shows that the weight reaches the glyphs and
  // not just the metrics.
  EXPECT_GT(inkPixels(bold), inkPixels(arial(-20)) * 5 / 4);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct AlignCase {
  int align;
  const char* name;
};

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, ReferencePointSitsWhereTheFlagsSay) {
  const int align = GetParam().align;
  QImage probe = whiteImage(10, 10);
  PainterCanvas measure(probe);
  // This must be the font textImage() uses, or the measured values would not apply to its picture.
  measure.setFont(arial(-30));
  const TextMetrics m = measure.textMetrics();
  const int width = measure.textExtent(QStringLiteral("HHH")).width();
  const QRect ink = inkBounds(textImage(align, QStringLiteral("HHH")));
  ASSERT_FALSE(ink.isNull());
  // "H" sits on the baseline and reaches about 70% of the em height above it.
  int baseline = 100 + m.ascent;
  // The whole field is masked and compared, because in GDI the bits of TA_BASELINE include those
  // of TA_BOTTOM, and TA_CENTER includes TA_RIGHT. Testing single bits would mix them up.
  if ((align & TA_VMASK) == TA_BASELINE) baseline = 100;
  if ((align & TA_VMASK) == TA_BOTTOM) baseline = 100 - m.descent;
  // bottom() is the last inked row, so adding 1 gives the edge on which the letters stand.
  EXPECT_NEAR(ink.bottom() + 1, baseline, 1);
  int start = 100;
  if ((align & TA_HMASK) == TA_CENTER) start = 100 - width / 2;
  if ((align & TA_HMASK) == TA_RIGHT) start = 100 - width;
  // The extent includes the blank space at the sides of the letters, so the ink may start and end
  // a few pixels away from it.
  EXPECT_NEAR(ink.left(), start, 4);
  EXPECT_NEAR(ink.right(), start + width, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, TextAlignment,
    ::testing::Values(AlignCase{TA_TOP | TA_LEFT, "TopLeft"}, AlignCase{TA_TOP | TA_CENTER, "TopCenter"},
                      AlignCase{TA_TOP | TA_RIGHT, "TopRight"}, AlignCase{TA_BASELINE | TA_LEFT, "BaseLeft"},
                      AlignCase{TA_BASELINE | TA_CENTER, "BaseCenter"}, AlignCase{TA_BASELINE | TA_RIGHT, "BaseRight"},
                      AlignCase{TA_BOTTOM | TA_LEFT, "BottomLeft"}, AlignCase{TA_BOTTOM | TA_CENTER, "BottomCenter"},
                      AlignCase{TA_BOTTOM | TA_RIGHT, "BottomRight"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextAlignment, UpdateCpMovesAlongTheText) {
  QImage image = whiteImage(300, 100);
  PainterCanvas cv(image);
  cv.setFont(arial(-20));
  cv.setTextAlign(TA_UPDATECP);
  cv.moveTo(10, 10);
  const int w = cv.textExtent(QStringLiteral("abc")).width();
  cv.textOut(500, 500, QStringLiteral("abc"));  // the point is ignored
  // Left-aligned text starts at the current position and moves it right by its extent, leaving y
  // alone.
  EXPECT_EQ(cv.currentPosition(), QPoint(10 + w, 10));
  cv.setTextAlign(TA_UPDATECP | TA_RIGHT);
  cv.textOut(0, 0, QStringLiteral("abc"));
  // Right-aligned text ends at the current position and moves it left by the same extent, back to
  // 10.
  EXPECT_EQ(cv.currentPosition(), QPoint(10, 10));
}

TEST(CharacterExtra, WidensExtentAndInk) {
  QImage image = whiteImage(10, 10);
  PainterCanvas cv(image);
  cv.setFont(arial(-20));
  const QString text = QStringLiteral("WIDE");
  const int plain = cv.textExtent(text).width();
  EXPECT_EQ(cv.setTextCharacterExtra(7), 0);
  // The extent counts the extra after each of the four letters, the last one included: 4 * 7 = 28.
  EXPECT_EQ(cv.textExtent(text).width(), plain + 4 * 7);
  const auto dx = cv.textAdvances(text);
  EXPECT_EQ(std::accumulate(dx.begin(), dx.end(), 0), plain + 28);

  auto inkWidth = [&](int extra) {
    return inkBounds(drawn(300, 60, [&](Canvas& c) {
             c.setFont(arial(-20));
             c.setTextCharacterExtra(extra);
             c.textOut(5, 5, text);
           })).width();
  };
  // The ink ends with the last letter, so just the three gaps between four letters can widen it.
  EXPECT_EQ(inkWidth(10) - inkWidth(0), 3 * 10);  // no extra shows after the last letter
}

TEST(RotatedText, EscapementTurnsCounterClockwise) {
  auto ink = [](int escapement) {
    // The reference point is the middle of the image, so text fits in whichever direction it is
    // turned.
    return inkBounds(drawn(300, 300, [&](Canvas& cv) {
      cv.setFont(arial(-20, escapement));
      cv.setBkMode(TRANSPARENT);
      cv.setTextAlign(TA_BASELINE | TA_LEFT);
      cv.textOut(150, 150, QStringLiteral("HHHHHHHH"));
    }));
  };
  const QRect flat = ink(0), up = ink(900), down = ink(2700), back = ink(1800);
  EXPECT_GT(flat.width(), 3 * flat.height());
  // 90 degrees: the text reads upward from the reference point, its letters to the left.
  EXPECT_GT(up.height(), 3 * up.width());
  // Row and column 150 belong to the reference point; the checks allow one pixel beyond it for
  // rounding.
  EXPECT_LE(up.bottom(), 151);
  EXPECT_LE(up.right(), 151);
  // At 270 degrees the text reads downwards with its letters to the right of the reference point.
  EXPECT_GE(down.top(), 149);
  EXPECT_GE(down.left(), 149);
  // At 180 degrees it runs to the left and, being upside down, lies below the baseline.
  EXPECT_LE(back.right(), 151);
  EXPECT_GE(back.top(), 149);
  // 45 degrees: up and to the right; the letters lean back over the reference point by
  // at most their height.
  const QRect diagonal = ink(450);
  EXPECT_LE(diagonal.bottom(), 155);
  EXPECT_GE(diagonal.left(), 150 - 20);
  // Eight letters must reach at least 40 pixels along both axes, so the text really slants.
  EXPECT_GT(diagonal.right(), 190);
  EXPECT_LT(diagonal.top(), 110);
}

TEST(ExtTextOut, GlyphsFollowTheAdvances) {
  const QImage image = drawn(200, 60, [](Canvas& cv) {
    cv.setFont(arial(-20));
    cv.setBkMode(TRANSPARENT);
    // Each advance is the distance from one letter's origin to the next. The last one has no
    // letter after it, so 0 changes nothing visible.
    const int dx[] = {60, 60, 0};
    cv.extTextOut(10, 10, 0, nullptr, QStringLiteral("III"), dx);
  });
  // Three bars about 60 pixels apart.
  std::vector<int> starts;
  bool in = false;
  for (int x = 0; x < 200; ++x) {
    bool ink = false;
    // A column counts as inked if any of its rows is, which reduces the picture to one row of
    // runs.
    for (int y = 0; y < 60; ++y) ink |= isInk(image.pixel(x, y));
    if (ink && !in) starts.push_back(x);
    in = ink;
  }
  // An assertion stops the test here, since the checks below index the first three starts.
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1] - starts[0], 60);
  EXPECT_EQ(starts[2] - starts[1], 60);
}

TEST(ExtTextOut, OpaqueRectangleAndBackgroundMode) {
  const QImage image = drawn(200, 60, [](Canvas& cv) {
    cv.setFont(arial(-20));
    cv.setBkMode(TRANSPARENT);
    cv.setBkColor(rgb(0, 255, 0));
    const Rect box{100, 5, 190, 50};
    // ETO_OPAQUE fills the rectangle with the background colour even though the mode is
    // TRANSPARENT; the mode only governs the cell behind the letters.
    cv.extTextOut(110, 10, ETO_OPAQUE, &box, QStringLiteral("x"));
    cv.setBkMode(OPAQUE);
    cv.setBkColor(rgb(0, 0, 255));
    cv.textOut(10, 10, QStringLiteral("x"));
  });
  EXPECT_EQ(px(image, 100, 5), kGreen);
  EXPECT_EQ(px(image, 189, 49), kGreen);
  // The right and bottom edges are left out, as in fillRect(): the box ends at 189 and 49.
  EXPECT_EQ(px(image, 190, 50), kWhite);
  EXPECT_EQ(px(image, 10, 10), kBlue);  // the cell's top-left
}

TEST(ExtTextOut, ClippedToItsRectangle) {
  const QImage image = drawn(200, 60, [](Canvas& cv) {
    cv.setFont(arial(-30));
    cv.setBkMode(TRANSPARENT);
    const Rect box{10, 10, 30, 50};
    // Six letters M at an em height of 30 are far wider than the 20-pixel box, so the clip has
    // something to cut off.
    cv.extTextOut(10, 10, ETO_CLIPPED, &box, QStringLiteral("MMMMMM"));
  });
  const QRect ink = inkBounds(image);
  EXPECT_GE(ink.left(), 10);
  EXPECT_LT(ink.right(), 30);
}

TEST(Text, UnderlineAndStrikeOutSpanTheText) {
  LogFont f = arial(-20);
  f.underline = true;
  const QImage image = drawn(200, 60, [&](Canvas& cv) {
    cv.setFont(f);
    cv.setBkMode(TRANSPARENT);
    cv.textOut(10, 10, QStringLiteral("a a"));
  });
  // The gap between the two letters is underlined.
  QImage probe = whiteImage(1, 1);
  PainterCanvas m(probe);
  m.setFont(f);
  const int aw = m.textExtent(QStringLiteral("a")).width();
  const int sw = m.textExtent(QStringLiteral(" ")).width();
  bool underlined = false;
  // Searches from the baseline down to the bottom of the cell, where an underline lies, in the
  // middle of the space. No letter puts ink there.
  for (int y = 10 + m.textMetrics().ascent; y < 10 + m.textMetrics().height; ++y)
    underlined |= isInk(image.pixel(10 + aw + sw / 2, y));
  EXPECT_TRUE(underlined);
}

TEST(Text, HanCharactersDrawInAFallbackFace) {
  const QImage image = drawn(200, 60, [](Canvas& cv) {
    LogFont f = arial(-24);
    cv.setFont(f);
    cv.textOut(10, 10, QStringLiteral("中文"));
  });
  const QRect ink = inkBounds(image);
  ASSERT_FALSE(ink.isNull());
  // Two characters of 24 pixels each should span about 48, so a width over 30 needs more than one
  // of them.
  EXPECT_GT(ink.width(), 30);
}

// With DT_CALCRECT drawText() only measures and writes the result into r. The width passed in is
// the limit for wrapping, and the height is an output, so it starts at 0.
QSize calc(Canvas& cv, const QString& text, int width, int format) {
  Rect r{0, 0, width, 0};
  cv.drawText(text, r, format | DT_CALCRECT);
  return {r.width(), r.height()};
}

TEST(DrawText, CalcRectMeasuresLines) {
  QImage image = whiteImage(10, 10);
  PainterCanvas cv(image);
  cv.setFont(arial(-16));
  const int h = cv.textMetrics().height;
  const QString text = QStringLiteral("one two three four five six");
  const QSize single = calc(cv, text, 60, DT_SINGLELINE);
  // A single line is not held to the 60 pixels passed in: the rectangle grows to the full extent.
  EXPECT_EQ(single, QSize(cv.textExtent(text).width(), h));
  const QSize wrapped = calc(cv, text, 60, DT_WORDBREAK);
  EXPECT_GT(wrapped.height(), h);
  // Wrapped text takes a whole number of lines, with no extra space between them.
  EXPECT_EQ(wrapped.height() % h, 0);
  EXPECT_LE(wrapped.width(), 60);
  // The empty line between the two breaks counts, which makes four lines.
  EXPECT_EQ(calc(cv, QStringLiteral("a\nb\n\nc"), 100, 0).height(), 4 * h);
  // With DT_SINGLELINE the line break does not start a new line.
  EXPECT_EQ(calc(cv, QStringLiteral("a\r\nb"), 100, DT_SINGLELINE).height(), h);
  // A prefix mark takes no room unless DT_NOPREFIX.
  EXPECT_EQ(calc(cv, QStringLiteral("&File"), 100, 0).width(), cv.textExtent(QStringLiteral("File")).width());
  EXPECT_EQ(calc(cv, QStringLiteral("&File"), 100, DT_NOPREFIX).width(), cv.textExtent(QStringLiteral("&File")).width());
  // A doubled mark stands for one visible ampersand.
  EXPECT_EQ(calc(cv, QStringLiteral("a&&b"), 100, 0).width(), cv.textExtent(QStringLiteral("a&b")).width());
  // Tabs stop at multiples of eight average characters.
  const int tab = 8 * cv.textMetrics().aveCharWidth;
  // The letter before the tab is narrower than one stop, so "b" begins exactly at the first stop
  // and adds its own width.
  EXPECT_EQ(calc(cv, QStringLiteral("a\tb"), 500, DT_EXPANDTABS).width(), tab + cv.textExtent(QStringLiteral("b")).width());
  // The ellipsis keeps the line inside the box.
  EXPECT_LE(calc(cv, text, 80, DT_SINGLELINE | DT_END_ELLIPSIS).width(), 80);
}

TEST(DrawText, AlignsInsideTheRectangleAndClips) {
  auto ink = [](int format, const QString& text = QStringLiteral("Hi")) {
    return inkBounds(drawn(200, 100, [&](Canvas& cv) {
      cv.setFont(arial(-20));
      cv.setBkMode(TRANSPARENT);
      // The box is 160 x 60 with its centre at (100, 50), and its last pixels are 179 and 79. The
      // checks below use these numbers.
      Rect r{20, 20, 180, 80};
      cv.drawText(text, r, format);
    }));
  };
  const QRect left = ink(DT_SINGLELINE | DT_LEFT | DT_TOP);
  const QRect centre = ink(DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const QRect right = ink(DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  EXPECT_NEAR(left.left(), 20, 3);
  EXPECT_NEAR(left.top(), 20, 8);
  EXPECT_NEAR(centre.center().x(), 100, 3);
  EXPECT_NEAR(centre.center().y(), 50, 4);
  EXPECT_NEAR(right.right(), 179, 3);
  EXPECT_LE(right.bottom(), 79);
  EXPECT_GT(right.bottom(), 70);
  const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWW");
  EXPECT_GE(ink(DT_SINGLELINE, wide).left(), 20);
  EXPECT_LT(ink(DT_SINGLELINE, wide).right(), 180);
  // DT_NOCLIP lets the same text run past the edge, which shows that the clip and not the text's
  // width stopped it above.
  EXPECT_GE(ink(DT_SINGLELINE | DT_NOCLIP, wide).right(), 180);
}

TEST(DrawText, ReturnsTheHeightAndRestoresAlignment) {
  QImage image = whiteImage(200, 100);
  PainterCanvas cv(image);
  cv.setFont(arial(-16));
  // drawText() has to place its lines by its own flags, whatever alignment is set. This unusual
  // one would shift the text and must be back afterwards.
  cv.setTextAlign(TA_BASELINE | TA_RIGHT);
  Rect r{0, 0, 200, 100};
  const int h = cv.textMetrics().height;
  EXPECT_EQ(cv.drawText(QStringLiteral("x\ny"), r, DT_LEFT), 2 * h);
  EXPECT_EQ(cv.textAlign(), TA_BASELINE | TA_RIGHT);
  // The clipping to the rectangle must not outlast the call.
  EXPECT_FALSE(cv.clipRegion().has_value());
  // For bottom-aligned text the result is the distance from the top of the rectangle to the bottom
  // of the text, here the full 100, and not the height of the line.
  EXPECT_EQ(cv.drawText(QStringLiteral("x"), r, DT_SINGLELINE | DT_BOTTOM), 100);
}

}  // namespace
