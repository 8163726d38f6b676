// Drawing linear codes: module fitting, geometry at any angle, colours, the text band.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTransform>
#include <climits>
#include <cmath>
#include <random>

#include "support/CodeReaders.h"
#include "support/CodeRender.h"
#include "support/RandomText.h"
#include "codes/LinearDrawing.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvo::codes {
namespace {

using zvo::gdi::Canvas;
using zvo::gdi::DeviceInfo;

// Records what reaches the device, with the state it was drawn in.
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas() : Canvas(DeviceInfo::screen(QSize(2000, 2000))) {}
  // Holds the font, spacing and colour as they were at the moment of the call, since drawing puts
  // the spacing back before a test gets to look.
  struct Text {
    QPoint at;
    QString text;
    zvo::gdi::LogFont font;
    int charExtra;
    zvo::gdi::ColorRef color;
  };
  // Rectangles and fills both end up here in call order, so a count of bars doesn't depend on
  // which of the two calls the drawing uses.
  std::vector<zvo::gdi::Rect> rects;
  std::vector<std::vector<QPoint>> polygons;
  std::vector<Text> texts;

 protected:
  void paintLine(QPoint, QPoint) override {}
  void paintPolyline(std::span<const QPoint>) override {}
  void paintPolygon(std::span<const QPoint> points) override { polygons.emplace_back(points.begin(), points.end()); }
  void paintRectangle(const zvo::gdi::Rect& r) override { rects.push_back(r); }
  void paintEllipse(const zvo::gdi::Rect&) override {}
  void paintRoundRect(const zvo::gdi::Rect&, int, int) override {}
  void paintArc(zvo::gdi::ArcKind, const zvo::gdi::Rect&, QPoint, QPoint) override {}
  void paintFillRect(const zvo::gdi::Rect& r, const zvo::gdi::Brush&) override { rects.push_back(r); }
  void paintText(QPoint at, int, const zvo::gdi::Rect*, const QString& text, std::span<const int>) override {
    texts.push_back({at, text, font(), textCharacterExtra(), textColor()});
  }
  void paintImage(const zvo::gdi::Rect&, const QImage&, const zvo::gdi::Rect&) override {}
  void paintTransparentImage(const zvo::gdi::Rect&, const QImage&, const zvo::gdi::Rect&, zvo::gdi::ColorRef) override {}
  void paintParallelogram(const QPoint[3], const QImage&, const zvo::gdi::Rect&) override {}
};

TBarCode make(const QString& type, const QString& data, bool checkSum = false) {
  TBarCode r;
  EXPECT_TRUE(SetBarCodeTypeByName(type, r, false));
  r.strDefValue = r.strLastValue = data;
  r.blCheckSum = checkSum;
  r.Height = 100;
  r.FontHeight = -12;
  return r;
}

QImage drawn(int w, int h, const TBarCode& code, int* result = nullptr) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(image);
  const int length = DrawBarCode(canvas, code);
  if (result) *result = length;
  return image;
}

// With exact set, only pixels of the given colour count; otherwise all that aren't white do, and
// color is ignored. Alpha is masked off because an RGB32 image reports it as full while callers
// pass 0 for black. The box includes its last row and column. With no ink r stays -1 and the
// result is an empty rectangle.
QRect inkOf(const QImage& image, QRgb color, bool exact) {
  int l = image.width(), t = image.height(), r = -1, b = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      if (exact ? p == (color & 0xFFFFFF) : p != 0xFFFFFF) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
    }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Widths of the dark runs along one row.
std::vector<int> darkRuns(const QImage& image, int y) {
  // A light pixel closes the run before it. A run that reaches the right edge has none to close
  // it, so it is added after the loop.
  std::vector<int> out;
  int run = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (qGray(image.pixel(x, y)) < 128)
      ++run;
    else if (run)
      out.push_back(run), run = 0;
  }
  if (run) out.push_back(run);
  return out;
}

// EAN-13 is 95 modules long, so 300 pixels hold three per module and 285 are drawn, while 284 hold
// only two. DrawBarCode returns the length drawn, which can be above or below the width asked for.
TEST(LinearDrawingTest, TheNarrowModuleIsTheLargestThatFits) {
  struct Case { int row; int width; int modul; int length; };
  const Case cases[] = {
      {1, 300, 3, 285}, {2, 284, 2, 190}, {3, 285, 3, 285}, {4, 95, 1, 95},
      {5, 10, 1, 95},  // even one pixel is too long: drawn at one pixel, overhanging
  };
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("ean13"), QStringLiteral("590123412345"), true);
    r.Width = r.BarsWidth = c.width;
    EXPECT_EQ(FitBarCodeModul(r), c.modul) << "row " << c.row;
    RecordingCanvas canvas;
    EXPECT_EQ(DrawBarCode(canvas, r), c.length) << "row " << c.row;
  }
  // With data that can't be encoded the fit reports -1, and DrawBarCode hands back BarsWidth as it
  // was. The two widths differ here, so 123 can't have come from Width.
  TBarCode bad = make(QStringLiteral("ean13"), QStringLiteral("12A"));
  bad.Width = 300;
  bad.BarsWidth = 123;
  EXPECT_EQ(FitBarCodeModul(bad), -1);
  RecordingCanvas canvas;
  EXPECT_EQ(DrawBarCode(canvas, bad), 123);
}

// The fitted width is the largest whose symbol is at most Width long, also for the 2.25 ratio
// (whose wide elements round to even), checked against encoding at every width in turn.
TEST(LinearDrawingTest, FittingAgreesWithTryingEveryWidth) {
  // Dividing the width by the length at one pixel would not do for 2_5matrix: a wide element is 2
  // pixels at width 1 but 9 at width 4, not 8. The inner loop stops at the first width that is too
  // long, which is enough because the length never shrinks as the width grows.
  for (const char* type : {"2_5matrix", "code39", "postnet", "128auto"}) {
    TBarCode r = make(QLatin1String(type), QStringLiteral("0123456789"));
    for (int width = 0; width <= 2000; width += 7) {
      r.Width = width;
      int expected = 1;
      for (int m = 1;; ++m) {
        TBarCode t = r;
        t.Modul = m;
        const QString modules = GetBarCodeModules(t);
        int length = 0;
        for (QChar c : modules) length += ModuleWidthOf(t, c).width;
        if (length > width) break;
        expected = m;
      }
      EXPECT_EQ(FitBarCodeModul(r), expected) << type << " width " << width;
    }
  }
}

// 40 mm at 600 pixels per inch are 944.9 pixels, cut to 944. That holds 9 whole pixels for each of
// the 95 modules, 855 in all, so the symbol comes out shorter than asked for and its modules stay
// even.
TEST(LinearDrawingTest, Ean13FortyMillimetresAt600Ppi) {
  TBarCode r = make(QStringLiteral("ean13"), QStringLiteral("590123412345"), true);
  r.Left = 20;
  r.Top = 10;
  r.Width = r.BarsWidth = int(40 / 25.4 * 600);  // 944
  r.Height = 200;
  r.blShowText = false;
  int length = 0;
  const QImage image = drawn(1000, 220, r, &length);
  EXPECT_EQ(length, 855);  // 36.2 mm
  const QRect ink = inkOf(image, 0, true);
  EXPECT_EQ(ink.left(), 20);
  EXPECT_EQ(ink.right(), 20 + 855 - 1);
  const std::vector<int> bars = darkRuns(image, 100);
  EXPECT_EQ(*std::min_element(bars.begin(), bars.end()), 9);  // 0.381 mm
  EXPECT_EQ(*std::max_element(bars.begin(), bars.end()), 36);
}

TEST(LinearDrawingTest, WideElementsOfRatioTwoCodesAreTwoNarrow) {
  for (const char* type : {"code39", "2_5interleaved", "codabar", "msi", "2_5industrial"}) {
    TBarCode r = make(QLatin1String(type), QStringLiteral("1234"));
    // The width is an exact multiple of the symbol's modules, so a narrow element comes out at 3
    // pixels and a wide one at 6. 2_5matrix is not in the list, as its ratio is 2.25.
    r.Width = r.BarsWidth = 3 * zvo::codes::test::symbolModules(r);
    r.blShowText = false;
    const QImage image = drawn(r.Width + 10, 110, r);
    for (int w : darkRuns(image, 50)) EXPECT_TRUE(w == 3 || w == 6) << type << " bar of " << w;
  }
}

// Decoded at every angle the page may turn it to; at 30 degrees after turning it back.
TEST(LinearDrawingTest, RotatedSymbolsDecode) {
  struct Case { int row; int angle; const char* type; const char* data; const char* format; const char* text; };
  // In row 3 the characters have the values 27, 24, 29, 2, 7 and 0, which sum to 89. 89 modulo 43
  // is 3, so the reader returns a 3 at the end.
  const Case cases[] = {
      {1, 90, "128b", "Zelvo-90", "Code128", "Zelvo-90"},
      {2, 180, "128b", "Zelvo-180", "Code128", "Zelvo-180"},
      {3, 270, "code39", "ROT270", "Code39", "ROT2703"},  // with its check character
      {4, 30, "128b", "Thirty", "Code128", "Thirty"},
      {5, 30, "ean13", "590123412345", "EAN-13", "5901234123457"},
      {6, -90, "upc_a", "03600029145", "UPC-A", "036000291452"},
  };
  for (const Case& c : cases) {
    TBarCode r = make(QLatin1String(c.type), QLatin1String(c.data), true);
    r.Angle = c.angle;
    r.blShowText = false;
    QImage image = zvo::codes::test::renderLinear(r, 3);
    if (c.angle % 90) {
      // Turn it back: counter-clockwise on the page is a negative angle for QTransform's y-down axis.
      image = image.transformed(QTransform().rotate(c.angle), Qt::SmoothTransformation);
      // Turning by 30 degrees leaves transparent corners, which could reach the reader as black.
      // Painting the result over white gives the symbol a light surround again.
      QImage flat(image.size(), QImage::Format_RGB32);
      flat.fill(Qt::white);
      QPainter(&flat).drawImage(0, 0, image);
      image = flat;
    }
    zvo::test::ZXingOptions o;
    o.formats = QLatin1String(c.format);
    const auto read = zvo::test::readWithZXing(image, o);
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    EXPECT_EQ(read->text, QLatin1String(c.text)) << "row " << c.row;
  }
}

// Left and Top are the point the symbol turns about, not the corner of its box. At 90 degrees the
// 95 pixels run upwards from 200, so the ink covers rows 105 to 199. Each edge may be off by one
// pixel.
TEST(LinearDrawingTest, QuarterTurnsRunFromTheOrigin) {
  struct Case { int row; int angle; QRect box; };  // ink box for a symbol of length 95 and bars of 50
  const Case cases[] = {
      {1, 0, QRect(QPoint(200, 200), QPoint(294, 249))},
      {2, 90, QRect(QPoint(200, 105), QPoint(249, 199))},   // upwards, bars to the right
      {3, 180, QRect(QPoint(106, 151), QPoint(200, 200))},  // leftwards, bars hanging upwards
      {4, 270, QRect(QPoint(151, 201), QPoint(200, 295))},
  };
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("ean13"), QStringLiteral("590123412345"), true);
    r.Left = r.Top = 200;
    r.Width = r.BarsWidth = 95;
    r.Height = 50;
    r.blShowText = false;
    r.Angle = c.angle;
    const QRect ink = inkOf(drawn(400, 400, r), 0, true);
    EXPECT_LE(std::abs(ink.left() - c.box.left()), 1) << "row " << c.row;
    EXPECT_LE(std::abs(ink.top() - c.box.top()), 1) << "row " << c.row;
    EXPECT_LE(std::abs(ink.right() - c.box.right()), 1) << "row " << c.row;
    EXPECT_LE(std::abs(ink.bottom() - c.box.bottom()), 1) << "row " << c.row;
  }
}

TEST(LinearDrawingTest, OtherAnglesDrawFourCornerPolygons) {
  TBarCode r = make(QStringLiteral("code39"), QStringLiteral("A"));
  r.Left = 500;
  r.Top = 500;
  r.Width = r.BarsWidth = 300;
  r.blShowText = false;
  // Without a space colour only the bars would be drawn. Setting it brings out all 30 elements,
  // ten for each of *, A and *.
  r.clBGColor = zvo::gdi::rgb(255, 255, 0);
  r.Angle = 30;
  RecordingCanvas canvas;
  DrawBarCode(canvas, r);
  ASSERT_EQ(canvas.polygons.size(), 30u);  // every element, spaces too
  EXPECT_TRUE(canvas.rects.empty());
  // The far corners lie at x + w - 1 along the symbol.
  const double a = 30 * M_PI / 180;
  const auto& first = canvas.polygons[0];
  ASSERT_EQ(first.size(), 4u);
  // Three characters of 13 modules make 39, and 300 / 39 gives a width of 7. The corner then lies
  // 6 along the symbol, rounded to 5 across and 3 up, which is (505, 497). Up is subtracted, as y
  // grows downwards.
  const int w = FitBarCodeModul(r);  // the first element is a narrow bar
  EXPECT_EQ(first[3], QPoint(500 + int(std::nearbyint((w - 1) * std::cos(a))), 500 - int(std::nearbyint((w - 1) * std::sin(a)))));
}

TEST(LinearDrawingTest, UnsetColoursAreNotPainted) {
  struct Case { int row; zvo::gdi::ColorRef bars, spaces; bool barInk, spaceInk, textInk; };
  const Case cases[] = {
      {1, 0, clDefault, true, false, true},
      {2, 0, zvo::gdi::rgb(0, 255, 0), true, true, true},
      {3, clDefault, zvo::gdi::rgb(0, 255, 0), false, true, true},
  };
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("code39"), QStringLiteral("AB"));
    r.Width = r.BarsWidth = 200;
    r.blShowText = true;
    r.FontHeight = -14;
    r.clColor = c.bars;
    r.clBGColor = c.spaces;
    RecordingCanvas canvas;
    DrawBarCode(canvas, r);
    // Both colours together give 40 rectangles and one colour alone gives 20. An unset colour
    // means no call at all, and the readable text is drawn in each row, even when the bars are
    // not.
    size_t expected = 0;
    if (c.barInk) expected += 5 * 4;   // four characters of five bars
    if (c.spaceInk) expected += 5 * 4;  // four spaces and a gap each
    EXPECT_EQ(canvas.rects.size(), expected) << "row " << c.row;
    ASSERT_EQ(canvas.texts.size(), 1u) << "row " << c.row;
    EXPECT_EQ(canvas.texts[0].text, QStringLiteral("*AB*")) << "row " << c.row;
  }
}

TEST(LinearDrawingTest, TheTextBandLiesUnderTheBars) {
  struct Case { int row; bool show; int barBottom; };
  const Case cases[] = {{1, false, 99}, {2, true, 79}};
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("128b"), QStringLiteral("Band"));
    r.Width = r.BarsWidth = 300;
    r.Height = 100;
    r.FontHeight = -20;
    r.blShowText = c.show;
    r.clColor = zvo::gdi::rgb(0, 0, 255);
    RecordingCanvas canvas;
    DrawBarCode(canvas, r);
    int bottom = 0;
    // The rectangle's bottom is one past its last row, hence the minus one. With text the font
    // height of 20 is taken off the 100, so the bars end at 79 and the text starts at 80.
    for (const auto& rect : canvas.rects) bottom = std::max(bottom, rect.bottom - 1);
    EXPECT_EQ(bottom, c.barBottom) << "row " << c.row;
    EXPECT_EQ(canvas.texts.size(), c.show ? 1u : 0u) << "row " << c.row;
    if (c.show) {
      const auto& t = canvas.texts[0];
      EXPECT_EQ(t.at, QPoint(0, 80));
      EXPECT_EQ(t.font.weight, 800);  // bold, and 100 more
      EXPECT_EQ(t.font.height, -20);
      EXPECT_EQ(t.color, zvo::gdi::rgb(0, 0, 255));
    }
  }
}

// The text font goes through its size in points at 96 ppi and back, as the canvas font does:
// size 9 at 6.25 times the screen's density gives -75.
TEST(LinearDrawingTest, TextFontHeightThroughItsPointSize) {
  struct Case { int row; int fontHeight; int drawn; };
  // Row 4 is the one that changes: 14 pixels are 10.5 points, rounded to 11, and 11 points are
  // 14.67 pixels, rounded to 15. In row 3 13 pixels go through 9.75 and 10 points and come back as
  // 13.33, so 13. A positive height keeps its sign.
  const Case cases[] = {{1, -75, -75}, {2, -12, -12}, {3, -13, -13}, {4, -14, -15}, {5, 20, 20}};
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("code39"), QStringLiteral("AB"));
    r.Width = r.BarsWidth = 600;
    r.Height = 200;
    r.blShowText = true;
    r.FontHeight = c.fontHeight;
    RecordingCanvas canvas;
    DrawBarCode(canvas, r);
    ASSERT_EQ(canvas.texts.size(), 1u) << "row " << c.row;
    EXPECT_EQ(canvas.texts[0].font.height, c.drawn) << "row " << c.row;
  }
}

TEST(LinearDrawingTest, RotatedTextUsesEscapementWeightAndSpacing) {
  struct Case { int row; int angle; int alignment; };
  const Case cases[] = {{1, 0, 0}, {2, 90, 0}, {3, 30, 1}, {4, 270, 3}, {5, 180, 2}};
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("code39"), QStringLiteral("AB"));
    r.Left = r.Top = 1000;
    r.Width = r.BarsWidth = 600;
    r.blShowText = true;
    r.FontHeight = -16;
    r.Angle = c.angle;
    r.iTxtAlignment = c.alignment;
    RecordingCanvas canvas;
    const int length = DrawBarCode(canvas, r);
    ASSERT_EQ(canvas.texts.size(), 1u) << "row " << c.row;
    const auto& t = canvas.texts[0];
    EXPECT_EQ(t.font.escapement, c.angle * 10) << "row " << c.row;
    EXPECT_EQ(t.font.orientation, c.angle * 10) << "row " << c.row;
    EXPECT_EQ(t.font.weight, 800) << "row " << c.row;
    // The text starts at (0, 84) in the unturned symbol, from a height of 100 and a font of 16.
    // That point is turned first and then moved to the origin: at 90 degrees it becomes (1084,
    // 1000), to the right of the bars. The font itself is turned in tenths of a degree.
    EXPECT_EQ(t.at, OffsetPoint(RotatePoint(QPointF(0, 100 - 16), c.angle), QPoint(1000, 1000))) << "row " << c.row;
    // Alignment 0 widens the gaps between characters. The others leave the spacing alone and work
    // with blanks: none for 1, both sides for 2, in front for 3.
    if (c.alignment == 0) {
      EXPECT_GT(t.charExtra, 0) << "row " << c.row;  // spread over the bars
      EXPECT_LE(t.charExtra, 501) << "row " << c.row;
    } else {
      EXPECT_EQ(t.charExtra, 0) << "row " << c.row;
    }
    if (c.alignment == 1) { EXPECT_EQ(t.text, QStringLiteral("*AB*")); }
    if (c.alignment == 2) { EXPECT_TRUE(t.text.startsWith(u' ') && t.text.endsWith(u' ')) << "row " << c.row; }
    if (c.alignment == 3) { EXPECT_TRUE(t.text.startsWith(u' ') && t.text.endsWith(u'*')) << "row " << c.row; }
    EXPECT_GT(length, 0);
    EXPECT_EQ(canvas.textCharacterExtra(), 0) << "row " << c.row;  // spacing restored
  }
}

TEST(LinearDrawingTest, SpreadTextStaysWithinItsSpacingLimits) {
  QImage image(10, 10, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(image);
  zvo::gdi::LogFont f;
  f.height = -12;
  f.weight = 700;
  canvas.setFont(f);
  // One character can't fill this length, so the result is the upper limit of 501. The next call
  // starts from a spacing of 40 and has to come down to 0, which shows that the old spacing has no
  // say.
  EXPECT_EQ(FitTextSpacing(canvas, QStringLiteral("1"), 100000), 501);
  canvas.setTextCharacterExtra(40);
  EXPECT_EQ(FitTextSpacing(canvas, QStringLiteral("a long text for a short symbol"), 10), 0);
  canvas.setTextCharacterExtra(0);
  const int s = FitTextSpacing(canvas, QStringLiteral("12345"), 200);
  // The spacing isn't set here, because FitTextSpacing leaves the canvas at the value it returns.
  // That value is the smallest that fills 200, as one less falls short.
  EXPECT_GE(canvas.textExtent(QStringLiteral("12345")).width(), 200);
  canvas.setTextCharacterExtra(s - 1);
  EXPECT_LT(canvas.textExtent(QStringLiteral("12345")).width(), 200);
}

TEST(LinearDrawingTest, AlignmentPaddingEndsWithAFontWithoutBlanks) {
  // A zero-sized font never widens: the padding must still end.
  TBarCode r = make(QStringLiteral("code39"), QStringLiteral("AB"));
  r.Width = r.BarsWidth = 400;
  r.blShowText = true;
  r.FontHeight = 0;
  // No other test here gives 4, -1 or 99 a meaning; the text must still be drawn exactly once.
  for (int alignment : {1, 2, 3, 4, -1, 99}) {
    r.iTxtAlignment = alignment;
    RecordingCanvas canvas;
    DrawBarCode(canvas, r);
    EXPECT_EQ(canvas.texts.size(), 1u) << alignment;
  }
}

TEST(LinearDrawingTest, AlignedTextIsPaddedToTheSymbolsLength) {
  struct Case { int row; int width; int alignment; };
  const Case cases[] = {{1, 400, 2}, {2, 400, 3}, {3, 3000, 2}, {4, 3000, 3}, {5, INT_MAX, 2}, {6, INT_MAX, 3}};
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("code39"), QStringLiteral("AB"));
    r.Width = r.BarsWidth = c.width;
    r.blShowText = true;
    r.FontHeight = -12;
    r.iTxtAlignment = c.alignment;
    QImage image(10, 10, QImage::Format_RGB32);
    zvo::gdi::PainterCanvas measure(image);
    zvo::gdi::LogFont f;
    f.height = -12;
    // The padding is matched against the bold weight of 700, so the check measures with that and
    // not with the 800 the text is drawn in.
    f.weight = 700;
    measure.setFont(f);
    RecordingCanvas canvas;
    canvas.setFont(f);
    const int length = DrawBarCode(canvas, r);
    ASSERT_EQ(canvas.texts.size(), 1u) << "row " << c.row;
    const QString text = canvas.texts[0].text;
    const int blanksBefore = int(text.indexOf(u'*'));
    const int blanksAfter = int(text.size() - 1 - text.lastIndexOf(u'*'));
    EXPECT_EQ(blanksAfter, c.alignment == 2 ? blanksBefore : 0) << "row " << c.row;
    // The blanks need not reach the bars' length at this width, so only the bound of 32768 is
    // checked and the two width comparisons are skipped.
    if (c.width == INT_MAX) {
      EXPECT_LE(blanksBefore, 1 << 15) << "row " << c.row;  // bounded, and it ended
      continue;
    }
    // Just as wide as the bars: one step fewer would be narrower.
    EXPECT_GE(measure.textExtent(text).width(), length) << "row " << c.row;
    // One step is a blank on each side when centred, and a single one in front when aligned right.
    const QString fewer = c.alignment == 2 ? text.mid(1, text.size() - 2) : text.mid(1);
    EXPECT_LT(measure.textExtent(fewer).width(), length) << "row " << c.row;
  }
}

TEST(LinearDrawingTest, PostNetShortBarsStandOnTheBottomLine) {
  struct Case { int row; bool show; int barArea; };
  const Case cases[] = {{1, false, 100}, {2, true, 80}, {3, true, 0}};
  for (const Case& c : cases) {
    TBarCode r = make(QStringLiteral("postnet"), QStringLiteral("1"));
    r.Width = r.BarsWidth = 400;
    r.Height = 100;
    r.FontHeight = c.row == 3 ? -100 : -20;
    r.blShowText = c.show;
    RecordingCanvas canvas;
    DrawBarCode(canvas, r);
    // In row 3 the font is as high as the whole symbol, which leaves no rows for bars, so none may
    // be drawn.
    if (c.barArea == 0) {
      EXPECT_TRUE(canvas.rects.empty());
      continue;
    }
    // "1" is 00011: three short bars then two tall, between the tall frame bars.
    int tall = 0, shorts = 0;
    for (const auto& rect : canvas.rects) {
      EXPECT_EQ(rect.bottom, c.barArea) << "row " << c.row;
      if (rect.top == 0) ++tall;
      // A short bar is two fifths of the bar area and shares the bottom line: its top is 60 when
      // the area is 100, and 48 when it is 80.
      if (rect.top == c.barArea - c.barArea * 2 / 5) ++shorts;
    }
    EXPECT_EQ(tall, 4) << "row " << c.row;
    EXPECT_EQ(shorts, 3) << "row " << c.row;
  }
}

// Through a metafile, as pages and the item's painting draw it: bars, rotated text and all.
TEST(LinearDrawingTest, DrawsThroughAMetafile) {
  struct Case { int row; int angle; const char* type; const char* data; const char* format; const char* text; };
  const Case cases[] = {{1, 0, "ean13", "590123412345", "EAN-13", "5901234123457"},
                        {2, 90, "128b", "Metafile 90", "Code128", "Metafile 90"},
                        {3, 180, "code93", "EMF-180", "Code93", "EMF-180"}};
  for (const Case& c : cases) {
    TBarCode r = make(QLatin1String(c.type), QLatin1String(c.data), true);
    r.Width = r.BarsWidth = 600;
    r.Height = 300;
    r.FontHeight = -75;
    r.blShowText = true;
    r.Angle = c.angle;
    r.Left = c.angle == 180 ? 700 : 50;
    r.Top = c.angle == 0 ? 50 : 700;
    const QImage image = zvo::codes::test::throughMetafile(QSize(800, 800), [&](Canvas& canvas) { DrawBarCode(canvas, r); });
    zvo::test::ZXingOptions o;
    o.formats = QLatin1String(c.format);
    const auto read = zvo::test::readWithZXing(image, o);
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    EXPECT_EQ(read->text, QLatin1String(c.text)) << "row " << c.row;
    // The text band holds ink under the bars.
    int textInk = 0;
    for (int y = 0; y < 800; ++y)
      for (int x = 0; x < 800; ++x) {
        // Takes a page pixel back to the unturned symbol, with x along its length and y down from
        // the top of the bars. At 90 degrees pixel (300, 600) becomes (100, 250). That is inside
        // the text band, rows 225 to 299, the last 75 of 300.
        const QPoint frame = c.angle == 0 ? QPoint(x - 50, y - 50) : c.angle == 90 ? QPoint(700 - y, x - 50) : QPoint(700 - x, 700 - y);
        if (frame.x() >= 0 && frame.x() < 600 && frame.y() >= 225 && frame.y() < 300 && qGray(image.pixel(x, y)) < 128) ++textInk;
      }
    EXPECT_GT(textInk, 500) << "row " << c.row;
  }
}

TEST(LinearDrawingTest, DataThatCannotBeEncodedDrawsTheErrorText) {
  TBarCode r = make(QStringLiteral("ean8"), QString());
  r.Left = 7;
  r.Top = 9;
  r.Width = 300;
  r.BarsWidth = 77;
  r.FontHeight = -15;
  RecordingCanvas canvas;
  EXPECT_EQ(DrawBarCode(canvas, r), 77);
  EXPECT_TRUE(canvas.rects.empty());
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, QStringLiteral("BarCode Error:type or data invalid!"));
  EXPECT_EQ(canvas.texts[0].at, QPoint(7, 9));
  // Colours have red in the low byte, so this is red.
  EXPECT_EQ(canvas.texts[0].color, 0x0000FFu);
  EXPECT_EQ(canvas.texts[0].font.height, -15);
}

}  // namespace
}  // namespace zvo::codes

namespace zvo::codes {
namespace {

// Every type, arbitrary data and sizes (0 x 0 and far beyond the device too): it ends, and
// draws either bars or the error text.
TEST(LinearDrawingTest, RandomDataNeitherCrashesNorHangs) {
  // The seed is fixed, so the case number in a failure leads back to the same data.
  std::mt19937 rng(14);
  QImage image(300, 300, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(image);
  const int extremes[] = {0, 1, -1, 7, 300, 5000, 1 << 20, INT_MAX, INT_MIN};
  for (int i = 0; i < 1200; ++i) {
    using zvo::codes::test::randomInt;
    TBarCode r;
    // 1200 cases give each of the 24 types 50 turns. 7 and 24 share no factor, so the longer texts
    // of every seventh case reach each type.
    r.CodeType = TBarCodeType(i % 24);
    r.strDefValue = r.strLastValue = zvo::codes::test::randomText(rng, i % 7 == 0 ? 300 : 30);
    // The last index of extremes is the 8 given here, and it has to follow the list if that grows
    // or shrinks.
    auto size = [&] { return randomInt(rng, 0, 3) == 0 ? extremes[randomInt(rng, 0, 8)] : randomInt(rng, -50, 900); };
    r.Left = randomInt(rng, -100, 400);
    r.Top = randomInt(rng, -100, 400);
    r.Width = size();
    r.Height = size();
    r.BarsWidth = r.Width;
    r.FontHeight = randomInt(rng, -300, 300);
    // Angles other than quarter turns are drawn as polygons, so both kinds get a share, with
    // values below 0 and beyond a full turn.
    r.Angle = randomInt(rng, 0, 2) ? 90 * randomInt(rng, -8, 8) : randomInt(rng, -1000, 1000);
    r.iTxtAlignment = randomInt(rng, -2, 6);
    r.blShowText = randomInt(rng, 0, 1);
    r.blCheckSum = randomInt(rng, 0, 1);
    r.clColor = randomInt(rng, 0, 4) ? 0 : clDefault;
    r.clBGColor = randomInt(rng, 0, 1) ? clDefault : 0xFFFFFF;
    // Encoding changes the record, so it is tried on a copy and r reaches DrawBarCode as it was
    // filled in.
    TBarCode probe = r;
    const bool encodes = !GetBarCodeModules(probe).isEmpty();
    RecordingCanvas recorder;
    DrawBarCode(recorder, r);
    const bool errorText = !recorder.texts.empty() &&
                           recorder.texts[0].text == QStringLiteral("BarCode Error:type or data invalid!");
    // Exactly one of the two must hold: data that encodes brings no error text, and data that
    // doesn't must bring it, whatever the sizes, angle and colours.
    EXPECT_NE(encodes, errorText) << "case " << i;
    DrawBarCode(canvas, r);
  }
}

}  // namespace
}  // namespace zvo::codes
