// GDI edge rules for shapes and lines, pen styles and widths, brushes.
#include <gtest/gtest.h>

#include "support/InkProbes.h"

using namespace zvo::gdi;
using namespace zvo::test;

namespace {

Brush solid(ColorRef c) { return Brush{BS_SOLID, c, 0}; }

// Rect holds edges while QRect holds a position and a size, so {5, 7, 6, 8} stands for the one
// pixel QRect(5, 7, 1, 1).
struct RectCase {
  Rect rect;
  QRect pixels;  // the pixels GDI covers
};

class FillRectEdges : public ::testing::TestWithParam<RectCase> {};

TEST_P(FillRectEdges, RightAndBottomExcluded) {
  const RectCase c = GetParam();
  const QImage image = drawn(40, 40, [&](Canvas& cv) { cv.fillRect(c.rect, solid(rgb(255, 0, 0))); });
  EXPECT_EQ(inkBounds(image), c.pixels);
}

// An inverted rectangle is not put in order first: it paints nothing, just like an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, FillRectEdges,
                         ::testing::Values(RectCase{{0, 0, 10, 10}, QRect(0, 0, 10, 10)},
                                           RectCase{{5, 7, 6, 8}, QRect(5, 7, 1, 1)},
                                           RectCase{{3, 3, 3, 20}, QRect()},     // empty: nothing
                                           RectCase{{10, 10, 5, 5}, QRect()}));  // inverted: nothing

TEST(Rectangle, OnePixelPenCoversBoxWithoutRightAndBottomEdge) {
  const QImage image = drawn(30, 30, [](Canvas& cv) {
    cv.setPen({PS_SOLID, 1, rgb(0, 0, 0)});
    cv.setBrush(solid(rgb(255, 0, 0)));
    cv.rectangle({2, 2, 12, 12});
  });
  // The outline is part of the box: it runs along pixels 2 and 11, and the edge at 12 stays white.
  EXPECT_EQ(inkBounds(image), QRect(2, 2, 10, 10));
  EXPECT_EQ(px(image, 2, 5), kBlack);
  EXPECT_EQ(px(image, 11, 5), kBlack);
  EXPECT_EQ(px(image, 5, 11), kBlack);
  EXPECT_EQ(px(image, 6, 6), kRed);
  EXPECT_EQ(px(image, 12, 5), kWhite);
}

TEST(Rectangle, ClearPenFillsOnePixelLess) {
  const QImage image = drawn(30, 30, [](Canvas& cv) {
    cv.setPen({PS_NULL, 1, 0});
    cv.setBrush(solid(rgb(255, 0, 0)));
    cv.rectangle({2, 2, 12, 12});
  });
  // Without an outline the fill does not grow into the pixels the pen would have taken on the
  // right and bottom, so it ends at 10 instead of 11.
  EXPECT_EQ(inkBounds(image), QRect(2, 2, 9, 9));
}

TEST(Rectangle, InsideFrameKeepsWidePenInsideTheBox) {
  const QImage inside = drawn(40, 40, [](Canvas& cv) {
    cv.setPen({PS_INSIDEFRAME, 5, 0});
    cv.setBrush({BS_NULL, 0, 0});
    cv.rectangle({10, 10, 30, 30});
  });
  // The whole width of 5 goes inwards, so the outer edge is the same as with a one-pixel pen: 10
  // to 29.
  EXPECT_EQ(inkBounds(inside), QRect(10, 10, 20, 20));
  const QImage centred = drawn(40, 40, [](Canvas& cv) {
    cv.setPen({PS_SOLID, 5, 0});
    cv.setBrush({BS_NULL, 0, 0});
    cv.rectangle({10, 10, 30, 30});
  });
  // The pen is centred on pixels 10 and 29 and reaches 2 pixels to either side, which gives 8 to
  // 31. This QRect constructor takes two inclusive corners.
  EXPECT_EQ(inkBounds(centred), QRect(QPoint(8, 8), QPoint(31, 31)));
}

TEST(Ellipse, StaysInsideItsBox) {
  const QImage image = drawn(40, 40, [](Canvas& cv) {
    cv.setBrush(solid(rgb(0, 0, 255)));
    cv.ellipse({5, 5, 25, 35});
  });
  EXPECT_EQ(inkBounds(image), QRect(5, 5, 20, 30));
  EXPECT_EQ(px(image, 15, 20), kBlue);
  // Relative to the centre (15, 20) and the radii 10 and 15, the middle of this pixel gives 0.85²
  // + 0.9² = 1.53, which is more than 1.
  EXPECT_EQ(px(image, 6, 6), kWhite);  // the corner lies outside the ellipse
}

struct LineCase {
  QPoint from, to;
};

class LineEnd : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEnd, EndPointLeftOut) {
  const LineCase c = GetParam();
  const QImage image = drawn(30, 30, [&](Canvas& cv) {
    cv.moveTo(c.from.x(), c.from.y());
    cv.lineTo(c.to.x(), c.to.y());
    // The position moves to the full end point although that pixel is not painted, so a following
    // lineTo() starts there and closes the gap.
    EXPECT_EQ(cv.currentPosition(), c.to);
  });
  EXPECT_EQ(px(image, c.from.x(), c.from.y()), kBlack);
  EXPECT_EQ(px(image, c.to.x(), c.to.y()), kWhite);
  // Steps back one pixel from the end on each axis; each comparison counts as 0 or 1. For (20, 5)
  // to (2, 5) this gives (3, 5). It finds a pixel of the line only when the line is horizontal,
  // vertical or at 45 degrees, so new cases must keep to those.
  const QPoint before(c.to.x() - (c.to.x() > c.from.x()) + (c.to.x() < c.from.x()),
                      c.to.y() - (c.to.y() > c.from.y()) + (c.to.y() < c.from.y()));
  EXPECT_EQ(px(image, before.x(), before.y()), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineEnd,
                         ::testing::Values(LineCase{{2, 5}, {20, 5}}, LineCase{{20, 5}, {2, 5}},
                                           LineCase{{4, 2}, {4, 25}}, LineCase{{3, 3}, {20, 20}}));

// Counts the changes from paper to ink in columns from up to, but not including, to. Ink already
// present in the first column counts as a run.
int inkRunsAlongRow(const QImage& image, int y, int from, int to) {
  int runs = 0;
  bool in = false;
  for (int x = from; x < to; ++x) {
    const bool ink = isInk(image.pixel(x, y));
    if (ink && !in) ++runs;
    in = ink;
  }
  return runs;
}

struct DashCase {
  int style, width, runs;  // runs of ink along a 96-pixel line
};

class PenStyles : public ::testing::TestWithParam<DashCase> {};

TEST_P(PenStyles, DashesOnlyAtWidthOne) {
  const DashCase c = GetParam();
  const QImage image = drawn(120, 20, [&](Canvas& cv) {
    // In transparent mode the gaps are left unpainted, so each dash is a run of its own.
    cv.setBkMode(TRANSPARENT);
    cv.setPen({c.style, c.width, 0});
    cv.moveTo(10, 10);
    // The end point is left out, so the line covers columns 10 to 105, 96 pixels.
    cv.lineTo(106, 10);
  });
  EXPECT_EQ(inkRunsAlongRow(image, 10, 0, 120), c.runs);
}

// 96 pixels hold four 24-pixel periods of a dash, and the dash-dot styles have two and three marks
// per period, hence 4, 8 and 12. Dots repeat every 6 pixels, hence 16. Width 0 dashes like width
// 1, while wider pens draw a solid line.
INSTANTIATE_TEST_SUITE_P(Cases, PenStyles,
                         ::testing::Values(DashCase{PS_SOLID, 1, 1}, DashCase{PS_DASH, 1, 4},
                                           DashCase{PS_DOT, 1, 16}, DashCase{PS_DASHDOT, 1, 8},
                                           DashCase{PS_DASHDOTDOT, 1, 12}, DashCase{PS_DASH, 0, 4},
                                           DashCase{PS_DASH, 3, 1}, DashCase{PS_DOT, 2, 1},
                                           DashCase{PS_NULL, 1, 0}));

// This plain test can share its name with the fixture above, because the instantiated suite is
// called Cases/PenStyles.
TEST(PenStyles, OpaqueBackgroundFillsTheGaps) {
  const QImage image = drawn(60, 20, [](Canvas& cv) {
    cv.setBkMode(OPAQUE);
    cv.setBkColor(rgb(0, 255, 0));
    cv.setPen({PS_DASH, 1, 0});
    cv.moveTo(0, 10);
    cv.lineTo(48, 10);
  });
  EXPECT_EQ(px(image, 5, 10), kBlack);
  EXPECT_EQ(px(image, 20, 10), kGreen);  // in the first gap (18..23)
}

TEST(PenWidth, CosmeticStaysOnePixelUnderScaling) {
  auto thickness = [](int width) {
    const QImage image = drawn(100, 100, [&](Canvas& cv) {
      cv.setWorldTransform(QTransform::fromScale(4, 4));
      cv.setPen({PS_SOLID, width, 0});
      cv.moveTo(2, 10);
      cv.lineTo(20, 10);
    });
    // The line is horizontal, so the height of its ink is the pen's thickness in device pixels.
    return inkBounds(image).height();
  };
  // Width 0 ignores the transform. Other widths are logical units and grow with the scale of 4: 1
  // becomes 4 and 2 becomes 8.
  EXPECT_EQ(thickness(0), 1);
  EXPECT_EQ(thickness(1), 4);
  EXPECT_EQ(thickness(2), 8);
}

TEST(Brush, HatchesAndBackground) {
  auto hatch = [](int style, int bkMode) {
    return drawn(32, 32, [&](Canvas& cv) {
      cv.setBkMode(bkMode);
      cv.setBkColor(rgb(0, 255, 0));
      cv.fillRect({0, 0, 32, 32}, Brush{BS_HATCHED, rgb(0, 0, 0), style});
    });
  };
  const QImage horizontal = hatch(HS_HORIZONTAL, TRANSPARENT);
  int blackRows = 0;
  // The comparison binds tighter than +=, so each black pixel adds 1.
  for (int y = 0; y < 32; ++y) blackRows += px(horizontal, 5, y) == kBlack;
  EXPECT_EQ(blackRows, 4);  // one line every 8 pixels
  for (int y = 0; y < 32; ++y) {
    // Each inked row must be one unbroken run over the full width, or the pattern would not be
    // horizontal lines.
    if (px(horizontal, 5, y) == kBlack) {
      EXPECT_EQ(inkRunsAlongRow(horizontal, y, 0, 32), 1);
    }
  }
  const QImage vertical = hatch(HS_VERTICAL, OPAQUE);
  int blackColumns = 0;
  for (int x = 0; x < 32; ++x) blackColumns += px(vertical, x, 5) == kBlack;
  EXPECT_EQ(blackColumns, 4);
  // Lines are 8 pixels apart, so of two neighbouring columns at least one must show the
  // background. This leaves open in which column of the pattern the line lies.
  EXPECT_EQ(px(vertical, 3, 5) == kGreen || px(vertical, 4, 5) == kGreen, true);
  for (int style : {HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS}) {
    const QImage image = hatch(style, TRANSPARENT);
    int ink = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ink += isInk(image.pixel(x, y));
    // The bounds are wide on purpose: more than 64 and fewer than 512 of the 1024 pixels.
    // One-pixel diagonals 8 apart would ink 128.
    EXPECT_GT(ink, 32 * 2) << style;
    EXPECT_LT(ink, 32 * 32 / 2) << style;
  }
  const QImage fdiag = hatch(HS_FDIAGONAL, TRANSPARENT), bdiag = hatch(HS_BDIAGONAL, TRANSPARENT);
  // "\" hatch: the ink at (x, y) continues at (x+1, y+1); "/" continues at (x+1, y-1).
  auto follows = [](const QImage& image, int sx, int sy) {
    int hits = 0, ink = 0;
    // Staying one pixel away from the border keeps the neighbour at (x + sx, y + sy) inside the 32
    // x 32 image.
    for (int y = 1; y < 31; ++y)
      for (int x = 1; x < 31; ++x)
        if (isInk(image.pixel(x, y))) {
          ++ink;
          hits += isInk(image.pixel(x + sx, y + sy));
        }
    // Without ink the share is 0, so an empty hatch fails the checks below instead of dividing by
    // zero.
    return ink ? double(hits) / ink : 0.0;
  };
  EXPECT_GT(follows(fdiag, 1, 1), 0.8);
  EXPECT_GT(follows(bdiag, 1, -1), 0.8);
}

TEST(Polygon, FillExcludesRightAndBottomEdges) {
  const QImage image = drawn(30, 30, [](Canvas& cv) {
    cv.setPen({PS_NULL, 0, 0});
    cv.setBrush(solid(rgb(255, 0, 0)));
    const QPoint points[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    cv.polygon(points);
  });
  // Pixels 5 to 14 are filled. rectangle() with a clear pen would lose one more pixel on the right
  // and bottom for the same corners.
  EXPECT_EQ(inkBounds(image), QRect(5, 5, 10, 10));
}

TEST(Polyline, LeavesOutTheLastPoint) {
  const QImage image = drawn(30, 30, [](Canvas& cv) {
    const QPoint points[] = {{2, 2}, {20, 2}, {20, 20}};
    cv.polyline(points);
  });
  // Just the end of the whole polyline is left out; the corner where two segments meet is painted.
  EXPECT_EQ(px(image, 20, 2), kBlack);
  EXPECT_EQ(px(image, 20, 19), kBlack);
  EXPECT_EQ(px(image, 20, 20), kWhite);
}

TEST(Arcs, PieAndChordFollowTheRadialsCounterClockwise) {
  // Start on the right, end at the top: the upper-right quarter.
  const QImage pie = drawn(42, 42, [](Canvas& cv) {
    cv.setBrush(solid(rgb(255, 0, 0)));
    cv.setPen({PS_NULL, 0, 0});
    // The last two points only give directions from the centre (21, 21): one to the right, one
    // straight up. Arcs run counter-clockwise as seen on the screen, where y grows downwards.
    cv.pie({1, 1, 41, 41}, {41, 21}, {21, 0});
  });
  EXPECT_EQ(px(pie, 30, 12), kRed);
  EXPECT_EQ(px(pie, 12, 12), kWhite);
  EXPECT_EQ(px(pie, 30, 30), kWhite);
  const QImage chord = drawn(42, 42, [](Canvas& cv) {
    cv.setBrush(solid(rgb(255, 0, 0)));
    cv.setPen({PS_NULL, 0, 0});
    cv.chord({1, 1, 41, 41}, {41, 21}, {21, 0});
  });
  // The straight side joins (41, 21) and (21, 1), the line x - y = 20. Here x - y is 25, on the
  // filled side; at (25, 17) it is 8, on the other side.
  EXPECT_EQ(px(chord, 33, 8), kRed);
  EXPECT_EQ(px(chord, 25, 17), kWhite);  // inside the pie, below the chord's straight side
  // The same two directions in the opposite order give the rest of the circle.
  const QImage arc = drawn(42, 42, [](Canvas& cv) { cv.arc({1, 1, 41, 41}, {21, 0}, {41, 21}); });
  // From the top counter-clockwise round to the right: three quarters, missing the upper right.
  EXPECT_TRUE(isInk(arc.pixel(1, 20)) || isInk(arc.pixel(1, 21)));
  // This pixel lies close to the circle at 45 degrees, in the quarter that is left out.
  EXPECT_FALSE(isInk(arc.pixel(34, 7)));
}

TEST(RoundRect, CornersRoundedInsideTheBox) {
  const QImage image = drawn(40, 40, [](Canvas& cv) {
    cv.setBrush(solid(rgb(255, 0, 0)));
    // As in GDI, 12 and 12 are the full width and height of the corner ellipse, so the corners
    // have a radius of 6.
    cv.roundRect({5, 5, 35, 35}, 12, 12);
  });
  EXPECT_EQ(inkBounds(image), QRect(5, 5, 30, 30));
  EXPECT_EQ(px(image, 5, 5), kWhite);
  EXPECT_EQ(px(image, 20, 20), kRed);
}

}  // namespace
