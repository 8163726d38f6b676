// List marker texts in every notation, and markers drawn beside an item's first line, by pixels.
#include "html/ListMarkers.h"

#include <gtest/gtest.h>

#include "common/TextFont.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

namespace zvox {
namespace {

using namespace zvo::gdi;

// Letter notations have no zero digit, so a count rolls over after the last letter: upper-alpha 28
// is 26 + 2, AB, while 702 is 26 x 26 + 26, still two letters, ZZ, and 703 starts AAA. lower-greek
// does the same over 24 letters, with 600 as 24 x 24 + 24. Number 0 has no letters and leaves the
// bare full stop.
TEST(GetListMarkerText, EveryNotation) {
  struct Case {
    int row;
    // Rows 14 and 15, 25 and 26, and 28 and 34 set the same notation with and without this flag:
    // unless it is set, decimal-leading-zero, upper-latin and lower-greek come out as plain
    // decimals.
    bool extended;
    const char* type;
    int number;
    const char* text;
  } cases[] = {
      {1, false, "upper-alpha", 28, "AB."},
      {2, false, "lower-roman", 14, "xiv."},
      {3, false, "upper-roman", 40, "XL."},  // standard roman numbers
      {4, false, "upper-roman", 1994, "MCMXCIV."},
      {5, false, "lower-roman", 9, "ix."},
      {6, false, "upper-roman", 0, "."},
      {7, false, "upper-roman", 4000, "4000."},  // beyond roman numbers: decimal, as browsers show
      {8, false, "square", 3, "■"},
      {9, false, "disc", 3, "●"},
      {10, false, "circle", 3, "○"},
      {11, false, "none", 3, ""},
      {12, false, "DISC", 3, "3."},  // bullet names count case
      {13, false, "UPPER-ALPHA", 2, "B."},  // notations do not
      {14, true, "decimal-leading-zero", 7, "07."},
      {15, false, "decimal-leading-zero", 7, "7."},
      {16, true, "decimal-leading-zero", 12, "12."},
      {17, false, "lower-alpha", 1, "a."},
      {18, false, "lower-alpha", 26, "z."},
      {19, false, "upper-alpha", 27, "AA."},
      {20, false, "upper-alpha", 52, "AZ."},
      {21, false, "upper-alpha", 53, "BA."},
      {22, false, "upper-alpha", 702, "ZZ."},
      {23, false, "upper-alpha", 703, "AAA."},
      {24, false, "upper-alpha", 0, "."},
      {25, false, "upper-latin", 2, "2."},
      {26, true, "upper-latin", 2, "B."},
      {27, true, "lower-latin", 28, "ab."},
      {28, true, "lower-greek", 1, "α."},
      {29, true, "lower-greek", 24, "ω."},
      {30, true, "lower-greek", 25, "αα."},
      {31, true, "lower-greek", 48, "αω."},
      {32, true, "lower-greek", 600, "ωω."},
      {33, true, "lower-greek", 601, "ααα."},
      {34, false, "lower-greek", 3, "3."},
      {35, false, "decimal", -2, "-2."},
      {36, false, "armenian", 5, "5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(GetListMarkerText(c.extended, QString::fromUtf8(c.type), c.number), QString::fromUtf8(c.text));
  }
}

// Unicode has the final sigma, U+03C2, between rho and sigma, so a plain offset from alpha would
// give it for 18. FormatListNumber returns the number without the full stop of the marker text.
TEST(FormatListNumber, GreekSkipsTheFinalSigma) {
  EXPECT_EQ(FormatListNumber(true, "lower-greek", 18), QStringLiteral("σ"));
  EXPECT_EQ(FormatListNumber(true, "lower-greek", 17), QStringLiteral("ρ"));
}

// The ink of a text drawn alone, cut to its bounds.
QImage inkOf(const QImage& image) {
  // A blank image gives a null image, and two of those compare equal, so the tests assert that
  // there is ink before they compare.
  const QRect box = zvo::test::inkBounds(image);
  return box.isNull() ? QImage() : image.copy(box);
}

struct Item {
  QImage image = zvo::test::whiteImage(300, 80);
  // Declared after image, because members are built in that order and the canvas paints on it.
  std::unique_ptr<PainterCanvas> canvas = std::make_unique<PainterCanvas>(image);
  TPRNTrode li, text;
  Item(const char* type, int number) {
    li.ndNodeName = "li";
    li.ndListStyleType = type;
    li.intListValue = number;
    li.ftFontSize = 12;
    text.pDrawCanvas = canvas.get();
    text.ftFontName = "Arial";
    text.ftFontSize = 12;
    text.ftFontColor = 0;
    text.ftFontCharset = 1;
  }
  QImage draw(const TRect& R) {
    DrawListMarker(&li, &text, R);
    // The canvas goes before the image is handed out, so that painting has ended. text.pDrawCanvas
    // points nowhere after that, so an Item draws once.
    canvas.reset();
    return image;
  }
};

// The same text drawn by the canvas in the same font, for its shape.
QImage referenceInk(const QString& text, int points) {
  return inkOf(zvo::test::drawn(300, 80, [&](Canvas& c) {
    LogFont f;
    f.faceName = "Arial";
    // 12 points are 16 pixels at 96 dpi, and 5 points round from 6.67 to 7. The minus sign asks
    // for the character height, not the cell height.
    f.height = -int(std::lround(points * 96 / 72.0));
    f.weight = FW_NORMAL + 100;  // markers go out with the weight offset of 100
    f.charSet = 1;
    c.setFont(f);
    c.setBkMode(TRANSPARENT);
    c.textOut(50, 20, text);
  }));
}

TEST(DrawListMarker, NumberedMarkersStandLeftOfTheFirstLine) {
  struct Case {
    int row;
    const char* type;
    int number;
    const char* text;
  } cases[] = {{1, "upper-alpha", 28, "AB."}, {2, "lower-roman", 14, "xiv."}, {3, "upper-roman", 40, "XL."}};
  // With the left edge at 150, the ink must end between 139 and 147.
  const TRect R{150, 20, 250, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Item item(c.type, c.number);
    const QImage image = item.draw(R);
    const QRect ink = zvo::test::inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    // Outside markers end a few pixels before the line, and sit on its lower part.
    EXPECT_LT(ink.right(), R.left - 2);
    EXPECT_GT(ink.right(), R.left - 12);
    EXPECT_GE(ink.top(), R.top - 2);
    EXPECT_LE(ink.bottom(), R.bottom);
    EXPECT_EQ(inkOf(image), referenceInk(QString::fromUtf8(c.text), 12)) << "the marker's own glyphs";
  }
}

// Both nodes of the Item have a 12-point font, so the 5 points come from the marker code and not
// from the item.
TEST(DrawListMarker, BulletsUseAFivePointFont) {
  Item item("square", 1);
  const TRect R{150, 20, 250, 40};
  const QImage image = item.draw(R);
  const QRect ink = zvo::test::inkBounds(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_EQ(inkOf(image), referenceInk(QStringLiteral("■"), 5));
  EXPECT_LE(ink.height(), 7) << "a 5-point square";
  EXPECT_LT(ink.right(), R.left);
  EXPECT_GT(ink.right(), R.left - 12);
}

TEST(DrawListMarker, VerticalWritingPutsTheMarkerAboveTheLine) {
  Item item("upper-alpha", 2);
  item.li.ndWriteMode = "tb-rl";
  const TRect R{150, 40, 170, 70};
  const QImage image = item.draw(R);
  const QRect ink = zvo::test::inkBounds(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_LT(ink.bottom(), R.top);
  EXPECT_GT(ink.width(), 0);
  EXPECT_GT(ink.height(), ink.width()) << "turned a quarter";
}

// The text node has no canvas in the first call, and the list item is null in the second. Both
// calls must return without drawing; the test passes if neither crashes.
TEST(DrawListMarker, NothingWithoutACanvas) {
  TPRNTrode li, text;
  li.ndListStyleType = "disc";
  DrawListMarker(&li, &text, TRect{0, 0, 10, 10});
  DrawListMarker(nullptr, &text, TRect{0, 0, 10, 10});
}

}  // namespace
}  // namespace zvox
