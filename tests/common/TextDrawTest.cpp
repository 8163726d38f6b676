// Rotated text with its own font, text frames, the polygon fill, and TextOutEx.
#include <gtest/gtest.h>

#include "common/TextDraw.h"
#include "common/TextFont.h"
#include "TextTestSupport.h"

namespace zvox {
namespace {

using namespace zvox::test;
using Line = std::pair<QPoint, QPoint>;

// Checks the drawing helpers in two ways: SpyCanvas records each text, line, ellipse and polygon
// with the tools in force, and PainterCanvas draws into an image whose pixels are examined. The
// records give exact coordinates, and the images show what edges and overlaps become on a bitmap.
// The cases build up from the polygon fill over rotated text and its frames to TextOutEx, which
// takes angle, weight and frame in one call. The frame coordinates rest on this face being 12
// pixels wide per character at height -20.
const QString kMono = QStringLiteral("Courier New");

// Leaves out the pen, so the tables compare geometry alone; pen width and colour have checks of
// their own.
std::vector<Line> linesOf(const SpyCanvas& spy) {
  std::vector<Line> out;
  for (const auto& l : spy.lines) out.emplace_back(l.from, l.to);
  return out;
}

// ---- FillRectByPolygon

TEST(FillRectByPolygon, FillsTheRectangleWithoutItsRightAndBottomEdges) {
  QImage image = whiteImage(40, 30);
  {
    PainterCanvas cv(image);
    // The fill has to replace both tools: this pen would leave a black border, and this brush
    // would leave the inside white.
    cv.setPen(Pen{PS_SOLID, 3, rgb(0, 0, 0)});
    cv.setBrush(Brush{BS_NULL, rgb(0, 255, 0)});
    FillRectByPolygon(&cv, TColor(0x0000FF), Rect{10, 5, 30, 20});  // red in the low byte
    // Pen and brush are not put back afterwards, so a caller that goes on drawing must set its
    // own.
    EXPECT_EQ(cv.pen().style & PS_STYLE_MASK, PS_NULL);
    EXPECT_EQ(cv.brush().style, BS_SOLID);
    EXPECT_EQ(cv.brush().color, rgb(255, 0, 0));
  }
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // Columns 10 to 29 and rows 5 to 19 are filled, 20 by 15 pixels, which is exactly right
      // minus left by bottom minus top.
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 20;
      ASSERT_EQ(image.pixel(x, y), inside ? red : white) << x << "," << y;
    }
}

TEST(FillRectByPolygon, KeepsAHatchAndIgnoresAMissingCanvas) {
  SpyCanvas spy;
  spy.setBrush(Brush{BS_HATCHED, rgb(0, 0, 0), HS_CROSS});
  FillRectByPolygon(&spy, TColor(0x00FF00), Rect{1, 2, 3, 4});
  ASSERT_EQ(spy.polygons.size(), 1u);
  // The corners are passed as they stand, clockwise from the top left; leaving out the right and
  // bottom edges is the canvas's doing.
  EXPECT_EQ(spy.polygons[0].points, (std::vector<QPoint>{{1, 2}, {3, 2}, {3, 4}, {1, 4}}));
  // Only the colour of a hatched brush changes, while the empty brush in the test above became
  // solid.
  EXPECT_EQ(spy.polygons[0].brush.style, BS_HATCHED);
  EXPECT_EQ(spy.polygons[0].brush.color, rgb(0, 255, 0));
  EXPECT_EQ(spy.polygons[0].pen.style & PS_STYLE_MASK, PS_NULL);
  // No expectation follows, because the call only has to return.
  FillRectByPolygon(nullptr, 0, Rect{0, 0, 5, 5});
}

// ---- TextOutAngle

struct FontCase {
  int height, weight, offset, angle;
  int madeHeight, madeWeight;
};

TEST(TextOutAngle, MakesItsFontFromTheCanvasFont) {
  // The weight is first taken as 700 for bold or 400 otherwise, so 900 counts as 700 and 600 as
  // 400. The offset is then added, with 100 as the floor: 400 - 350 = 50 becomes 100. A positive
  // height turns negative, so 20 and -20 make the same font, and 0 stays 0.
  const FontCase cases[] = {
      {-20, 400, 100, 0, -20, 500},   {20, 400, 100, 0, -20, 500},  {-20, 700, 100, 30, -20, 800},
      {-20, 900, 0, -90, -20, 700},   {-20, 600, 0, 0, -20, 400},   {-20, 400, -350, 0, -20, 100},
      {-20, 700, -900, 45, -20, 100}, {0, 400, 100, 0, 0, 500},
  };
  for (const FontCase& k : cases) {
    SpyCanvas spy;
    LogFont f = face(QStringLiteral("Arial"), k.height, k.weight);
    f.italic = f.underline = f.strikeOut = true;
    f.charSet = 134;
    spy.setFont(f);
    spy.setBrush(Brush{BS_SOLID, rgb(1, 2, 3)});
    spy.setTextColor(rgb(9, 8, 7));
    EXPECT_TRUE(TextOutAngle(spy, QPoint(30, 40), k.angle, k.offset, 0, QStringLiteral("Ab")));
    ASSERT_EQ(spy.texts.size(), 1u);
    const LogFont& made = spy.texts[0].font;
    EXPECT_EQ(made.height, k.madeHeight) << k.height;
    EXPECT_EQ(made.weight, k.madeWeight) << k.weight << " " << k.offset;
    // Fonts measure angles in tenths of a degree, so -90 becomes -900.
    EXPECT_EQ(made.escapement, k.angle * 10);
    EXPECT_EQ(made.orientation, k.angle * 10);
    EXPECT_TRUE(made.italic && made.underline && made.strikeOut);
    EXPECT_EQ(made.charSet, 134);
    EXPECT_EQ(made.faceName, QStringLiteral("Arial"));
    EXPECT_EQ(spy.texts[0].reference, QPoint(30, 40));
    EXPECT_EQ(spy.texts[0].bkColor, rgb(1, 2, 3));  // the brush colour
    EXPECT_EQ(spy.texts[0].textColor, rgb(9, 8, 7));
    EXPECT_EQ(spy.font(), f);  // restored
    // Frame code 0 draws no frame.
    EXPECT_TRUE(spy.lines.empty());
  }
}

TEST(TextOutAngle, OneFaceGoesFourPixelsHigher) {
  SpyCanvas spy;
  spy.setFont(face(QStringLiteral("微软雅黑"), -20));
  // Code 7 draws one line along the top of the text, which gives a position to compare with that
  // of the text.
  TextOutAngle(spy, QPoint(30, 40), 0, 100, 7, QStringLiteral("字"));
  ASSERT_EQ(spy.texts.size(), 1u);
  EXPECT_EQ(spy.texts[0].reference, QPoint(30, 36));
  ASSERT_EQ(spy.lines.size(), 1u);
  EXPECT_EQ(spy.lines[0].from, QPoint(30, 40));  // the frame stays at the point

  // On a bitmap: the same font under its installed name lands 4 pixels lower.
  auto drawn = [](const QString& name) {
    QImage image = whiteImage(120, 80);
    PainterCanvas cv(image);
    cv.setFont(face(name, -30));
    // Without a painted background only the glyphs count as ink.
    cv.setBkMode(TRANSPARENT);
    TextOutAngle(cv, QPoint(20, 20), 0, 100, 0, QStringLiteral("中文"));
    return inkBox(image);
  };
  const QRect high = drawn(QStringLiteral("微软雅黑")), plain = drawn(QStringLiteral("Noto Sans CJK SC"));
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_EQ(high, plain.translated(0, -4));
}

TEST(TextOutAngle, RotatesTheTextOnABitmap) {
  QImage image = whiteImage(120, 200);
  {
    PainterCanvas cv(image);
    cv.setFont(face(QStringLiteral("Arial"), -20));
    cv.setBkMode(TRANSPARENT);
    EXPECT_TRUE(TextOutAngle(cv, QPoint(40, 170), 90, 100, 0, QStringLiteral("HHHHHH")));
  }
  const QRect ink = inkBox(image);
  ASSERT_FALSE(ink.isEmpty());
  // Level, six letters are wider than high, so a box more than three times as high as wide shows
  // the turn.
  EXPECT_GT(ink.height(), 3 * ink.width());  // runs upwards from the point
  EXPECT_GE(ink.left(), 40);
  // At 90 degrees the height of the text runs to the right of the point, which bounds x by 40 and
  // 64.
  EXPECT_LE(ink.right(), 40 + 24);
  EXPECT_LE(ink.bottom(), 170);
  EXPECT_GT(ink.bottom(), 160);
}

TEST(TextOutAngle, FramesTheTextOnABitmap) {
  QImage image = whiteImage(200, 60);
  int width = 0;
  {
    PainterCanvas cv(image);
    cv.setFont(face(kMono, -20));
    cv.setBkMode(TRANSPARENT);
    EXPECT_TRUE(TextOutAngle(cv, QPoint(20, 10), 0, 100, 11, QStringLiteral("nunu")));
    // Measured after the call, which works because TextOutAngle puts the canvas font back.
    width = cv.textExtent(QStringLiteral("nunu")).width();
  }
  // The rectangle: top at y, bottom at y + 19, from x to x + width (right edge drawn
  // up to, not including, the last point).
  for (int x = 20; x < 20 + width; ++x) {
    EXPECT_TRUE(isInk(image, x, 10)) << x;
    EXPECT_TRUE(isInk(image, x, 29)) << x;
  }
  for (int y = 10; y < 29; ++y) {
    EXPECT_TRUE(isInk(image, 20, y)) << y;
    EXPECT_TRUE(isInk(image, 20 + width, y)) << y;
  }
  // Both points lie two pixels beyond the frame, where a thicker pen or a side drawn too far would
  // leave ink.
  EXPECT_FALSE(isInk(image, 20, 31));
  EXPECT_FALSE(isInk(image, 20 + width + 2, 20));
  // The text is inside.
  int inside = 0;
  // The range stays two pixels inside the frame, so its own lines add nothing to the count.
  for (int y = 12; y < 28; ++y)
    for (int x = 22; x < 18 + width; ++x) inside += isInk(image, x, y);
  EXPECT_GT(inside, 40);
}

// ---- DrawTextFrame

struct FrameCase {
  int code, extra;
  std::vector<Line> lines;
};

TEST(DrawTextFrame, LinesOfEveryCode) {
  // "ab" in the mono face: 12 pixels per character; at (100, 50), 19 pixels across.
  const QPoint P(100, 50);
  auto L = [](int x1, int y1, int x2, int y2) { return Line{{x1, y1}, {x2, y2}}; };
  // With a spacing of 4 the characters cover 100 to 112 and 116 to 128. Codes 7 to 11 take the
  // text as a whole, 12 + 4 + 12 = 28 pixels, without the spacing after the last character. Code
  // 13 starts half a spacing early, at 98, and moves on by 12 + 4 = 16, so its sides stand at 98,
  // 114 and 130.
  const FrameCase cases[] = {
      {1, 0, {L(100, 50, 112, 50), L(112, 50, 124, 50)}},
      {2, 0, {L(100, 69, 112, 69), L(112, 69, 124, 69)}},
      {3, 0, {L(100, 50, 100, 69), L(112, 50, 112, 69)}},
      {4, 0, {L(112, 50, 112, 69), L(124, 50, 124, 69)}},
      {5, 4,
       {L(100, 50, 112, 50), L(100, 69, 112, 69), L(100, 50, 100, 69), L(112, 50, 112, 69),  //
        L(116, 50, 128, 50), L(116, 69, 128, 69), L(116, 50, 116, 69), L(128, 50, 128, 69)}},
      {7, 4, {L(100, 50, 128, 50)}},
      {8, 4, {L(100, 69, 128, 69)}},
      {9, 4, {L(100, 50, 100, 69)}},
      {10, 4, {L(128, 50, 128, 69)}},
      {11, 4, {L(100, 50, 128, 50), L(100, 69, 128, 69), L(100, 50, 100, 69), L(128, 50, 128, 69)}},
      // Cells meet halfway through the letter spacing.
      {13, 4,
       {L(98, 50, 98, 69), L(98, 50, 114, 50), L(98, 69, 114, 69),  //
        L(114, 50, 114, 69), L(114, 50, 130, 50), L(114, 69, 130, 69), L(130, 50, 130, 69)}},
      {14, 4, {L(98, 50, 98, 69), L(114, 50, 114, 69), L(130, 50, 130, 69)}},
      // Half a pixel rounds to even: -1.5 to -2, 13.5 to 14, 28.5 to 28.
      {14, 3, {L(98, 50, 98, 69), L(114, 50, 114, 69), L(128, 50, 128, 69)}},
      {0, 4, {}},
      {-1, 4, {}},
      {15, 4, {}},
  };
  for (const FrameCase& k : cases) {
    SpyCanvas spy;
    spy.setFont(face(kMono, -20));
    // The table holds only for this width, so a substitute face of another width stops the test
    // here. It is measured before the letter spacing is set.
    ASSERT_EQ(spy.textExtent(QStringLiteral("a")).width(), 12);
    spy.setTextCharacterExtra(k.extra);
    spy.setTextColor(rgb(200, 0, 0));
    DrawTextFrame(spy, P, 0, 100, k.code, QStringLiteral("ab"), 19, 0);
    EXPECT_EQ(linesOf(spy), k.lines) << "code " << k.code;
    for (const auto& l : spy.lines) {
      EXPECT_EQ(l.pen.width, 1);
      EXPECT_EQ(l.pen.color, rgb(200, 0, 0));
    }
    // Codes from 1 upwards leave an empty brush on the canvas, and that includes 15, which draws
    // nothing.
    if (k.code > 0) {
      EXPECT_EQ(spy.brush().style, BS_NULL);
    }
  }
}

TEST(DrawTextFrame, Ellipses) {
  SpyCanvas spy;
  spy.setFont(face(kMono, -20));
  // Code 6 draws an ellipse for each character, and code 12 below draws one around the whole text.
  DrawTextFrame(spy, QPoint(100, 50), 0, 100, 6, QStringLiteral("ab"), 19, 0);
  ASSERT_EQ(spy.ellipses.size(), 2u);
  EXPECT_EQ(spy.ellipses[0].box, (Rect{100, 50, 112, 69}));
  EXPECT_EQ(spy.ellipses[1].box, (Rect{112, 50, 124, 69}));
  // A filled brush would paint over whatever the ellipse surrounds.
  EXPECT_EQ(spy.ellipses[0].brush.style, BS_NULL);
  spy.ellipses.clear();
  DrawTextFrame(spy, QPoint(100, 50), 0, 100, 12, QStringLiteral("ab"), 19, 0);
  ASSERT_EQ(spy.ellipses.size(), 1u);
  EXPECT_EQ(spy.ellipses[0].box, (Rect{100, 50, 124, 69}));
}

TEST(DrawTextFrame, EmptyTextAndWidthCap) {
  SpyCanvas spy;
  spy.setFont(face(kMono, -20));
  DrawTextFrame(spy, QPoint(0, 0), 0, 100, 11, QString(), 19, 0);
  EXPECT_TRUE(spy.lines.empty());
  // A last argument above 0 caps the length drawn per character. The lines end at 105 and 117, but
  // the second still starts at 112: the cap shortens the lines without moving them.
  DrawTextFrame(spy, QPoint(100, 50), 0, 100, 1, QStringLiteral("ab"), 19, 5);
  EXPECT_EQ(linesOf(spy), (std::vector<Line>{{{100, 50}, {105, 50}}, {{112, 50}, {117, 50}}}));
}

TEST(DrawTextFrame, PenWidthFollowsTheWeight) {
  // The widths follow 1 + weight / 400, with halves rounded to even. 200 gives 0.5, so 0 and a
  // width of 1; 1000 gives 2.5, so 2 and 3; 1400 gives 3.5, so 4 and 5. At -400 the width reaches
  // 0, and the line is still drawn.
  const std::pair<int, int> cases[] = {{0, 1},   {100, 1},  {200, 1},  {400, 2},
                                       {600, 3}, {1000, 3}, {1400, 5}, {-400, 0}};
  for (auto [weight, width] : cases) {
    SpyCanvas spy;
    spy.setFont(face(kMono, -20));
    DrawTextFrame(spy, QPoint(0, 0), 0, weight, 7, QStringLiteral("a"), 19, 0);
    ASSERT_EQ(spy.lines.size(), 1u);
    EXPECT_EQ(spy.lines[0].pen.width, width) << weight;
    EXPECT_EQ(spy.lines[0].pen.style, PS_SOLID);
  }
}

struct AngleCase {
  // The distance has a sign: at -90 it is passed as -19, and the far side stands at 100 - 19 = 81.
  int angle, distance;
  std::vector<Line> lines;  // codes 7, 8 and 9 in turn
};

TEST(DrawTextFrame, FollowsTheAngle) {
  auto L = [](int x1, int y1, int x2, int y2) { return Line{{x1, y1}, {x2, y2}}; };
  // Angles turn counterclockwise while y grows downwards, so the 24 pixels of "ab" at 90 degrees
  // run from y 50 up to 26. Code 8 is the same line moved by the distance, and code 9 joins the
  // starts of the two.
  const AngleCase cases[] = {
      {90, 19, {L(100, 50, 100, 26), L(119, 50, 119, 26), L(100, 50, 119, 50)}},
      {180, 19, {L(100, 50, 76, 50), L(100, 31, 76, 31), L(100, 50, 100, 31)}},
      {-90, -19, {L(100, 50, 100, 74), L(81, 50, 81, 74), L(100, 50, 81, 50)}},
      // 24 * cos 45 = 16.97 and 19 * sin 45 = 13.43
      {45, 19, {L(100, 50, 117, 33), L(113, 63, 130, 46), L(100, 50, 113, 63)}},
  };
  for (const AngleCase& k : cases) {
    SpyCanvas spy;
    spy.setFont(face(kMono, -20));
    for (int code : {7, 8, 9}) DrawTextFrame(spy, QPoint(100, 50), k.angle, 100, code, QStringLiteral("ab"), k.distance, 0);
    EXPECT_EQ(linesOf(spy), k.lines) << "angle " << k.angle;
  }
}

TEST(DrawTextFrame, RectanglePerCharacterAgainstOneAroundTheText) {
  auto drawn = [](int code) {
    QImage image = whiteImage(200, 60);
    PainterCanvas cv(image);
    cv.setFont(face(kMono, -20));
    cv.setTextCharacterExtra(4);
    DrawTextFrame(cv, QPoint(100, 10), 0, 100, code, QStringLiteral("ab"), 19, 0);
    return image;
  };
  // The images differ only in the frame code. Row 10 holds the top edges, and row 20 is crossed by
  // the sides alone.
  const QImage whole = drawn(11), each = drawn(5), grid = drawn(13);
  // One rectangle: the top edge runs through the spacing; per character it stops.
  for (int x = 100; x < 128; ++x) EXPECT_TRUE(isInk(whole, x, 10)) << x;
  // Columns 113 to 115 are the open spacing between the first character's right side at 112 and
  // the second's left side at 116.
  for (int x = 113; x < 116; ++x) {
    EXPECT_FALSE(isInk(each, x, 10)) << x;
    EXPECT_FALSE(isInk(each, x, 20)) << x;
  }
  EXPECT_TRUE(isInk(each, 112, 20));  // first character's right side
  EXPECT_TRUE(isInk(each, 116, 20));  // second character's left side
  EXPECT_FALSE(isInk(whole, 112, 20));
  // Grid cells share the side halfway through the spacing.
  EXPECT_TRUE(isInk(grid, 114, 20));
  EXPECT_FALSE(isInk(grid, 112, 20));
  EXPECT_FALSE(isInk(grid, 116, 20));
  // The top edge has no gap, because the second cell begins at 114, where the first one ends.
  for (int x = 98; x < 130; ++x) EXPECT_TRUE(isInk(grid, x, 10)) << x;
}

// ---- TextOutEx

TEST(TextOutEx, PlainOutputOnlyWhenAllAreZero) {
  SpyCanvas plain;
  // This face is lifted four pixels by TextOutAngle. The reference staying at y 6 and the
  // unchanged font show that plain output does not go that way.
  plain.setFont(face(QStringLiteral("微软雅黑"), -20));
  TextOutEx(plain, 5, 6, 0, 0, 0, QStringLiteral("a"));
  ASSERT_EQ(plain.texts.size(), 1u);
  EXPECT_EQ(plain.texts[0].reference, QPoint(5, 6));
  EXPECT_EQ(plain.texts[0].font, plain.font());

  struct Case {
    int angle, weight, frame;
    int madeWeight;
    size_t lines;
  };
  // One value other than zero is enough to leave plain output. A weight of 0 then makes a font of
  // 400 and 100 makes one of 500, while frame 7 adds one line and frame 11 four.
  const Case cases[] = {{30, 0, 0, 400, 0}, {0, 100, 0, 500, 0}, {0, 0, 7, 400, 1}, {10, 100, 11, 500, 4}};
  for (const Case& k : cases) {
    SpyCanvas spy;
    spy.setFont(face(QStringLiteral("Arial"), -20));
    TextOutEx(spy, 5, 6, k.angle, k.weight, k.frame, QStringLiteral("ab"));
    ASSERT_EQ(spy.texts.size(), 1u);
    EXPECT_EQ(spy.texts[0].font.escapement, k.angle * 10);
    EXPECT_EQ(spy.texts[0].font.weight, k.madeWeight);
    EXPECT_EQ(spy.lines.size(), k.lines);
    EXPECT_EQ(spy.font(), face(QStringLiteral("Arial"), -20));
  }
}

}  // namespace
}  // namespace zvox
