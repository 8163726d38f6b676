// What the renderer draws, read back from the pixels: geometry against the data, colours of
// slices, marks, walls and gradients, and texts found by drawing each alone in its font.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "ChartTestSupport.h"

using namespace zvo::chart;
using namespace zvo::chart::test;
using zvo::gdi::rgb;

namespace {

// Draws charts into small images and checks the pixels against the data and settings that went in.
// A test builds a Chart, adds series in the colours of kColours and calls render();
// colourBounds(), inkBounds(), near() and findText() then locate bars, slices, walls and texts.
// Where a position has to be predicted, it comes from chart.lastLayout(), which describes the
// latest drawing and so must be read after render(). Parts with many variants run as parameterized
// tests over tables of cases.
constexpr int W = 400, H = 300;
// Distinct colours that no shading of another one gives.
constexpr ColorRef kColours[] = {rgb(200, 30, 30), rgb(30, 150, 30), rgb(30, 30, 200), rgb(200, 130, 0),
                                 rgb(150, 0, 150), rgb(0, 140, 140)};

// ---- bars: lengths proportional to the data from one base

struct BarCase {
  const char* name;
  bool view3D;
  bool horizontal;
  std::vector<double> values;
};
// Lets a failing case be printed by its name; without it the test library would print the
// parameter as raw bytes.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

// The cases instantiated from this run in the suite Chart/Bars, so the plain TEST(Bars, ...)
// further down belongs to a separate suite and has no parameter.
class Bars : public ::testing::TestWithParam<BarCase> {};

// Finds each bar by a colour of its own, takes the scale from the longest one and checks the
// others against that scale. No axis range is needed, so the test holds whatever range the chart
// picks.
TEST_P(Bars, LengthsAreProportionalFromOneBase) {
  const BarCase& c = GetParam();
  Chart chart;
  strip(chart);
  chart.view3D = c.view3D;
  Series& s = chart.addSeries(c.horizontal ? SeriesKind::HorizBar : SeriesKind::Bar);
  s.marks.visible = false;
  // One colour per value: a case can have no more values than kColours has entries, which is 6.
  // The longest has 5.
  for (size_t i = 0; i < c.values.size(); ++i) s.add(c.values[i], {}, kColours[i]);
  const QImage image = render(chart, W, H);
  std::vector<QRect> boxes;
  for (size_t i = 0; i < c.values.size(); ++i) {
    boxes.push_back(colourBounds(image, toRgb(kColours[i])));
    ASSERT_FALSE(boxes.back().isNull()) << "bar " << i;
  }
  // The front face is framed: its colour covers the length less one pixel.
  auto length = [&](const QRect& r) { return (c.horizontal ? r.width() : r.height()) + 1; };
  double biggest = 0;
  size_t big = 0;
  // Compares magnitudes, so a long negative bar could set the scale too. The index expression also
  // stores i in big; of equal values the first stays.
  for (size_t i = 0; i < c.values.size(); ++i)
    if (std::abs(c.values[i]) > biggest) biggest = std::abs(c.values[big = i]);
  // Pixels per unit. If the bar of 40 is 200 pixels long, this is 5, and the bar of 10 has to be
  // 50 pixels long, give or take one.
  const double perUnit = length(boxes[big]) / biggest;
  for (size_t i = 0; i < c.values.size(); ++i) {
    EXPECT_NEAR(length(boxes[i]), std::abs(c.values[i]) * perUnit, 1.0) << "bar " << i;
    // All positive bars stand on the same base line.
    if (c.values[i] > 0 && c.values[big] > 0) {
      if (c.horizontal) {
        EXPECT_NEAR(boxes[i].left(), boxes[big].left(), 1) << "bar " << i;
      } else {
        EXPECT_NEAR(boxes[i].bottom(), boxes[big].bottom(), 1) << "bar " << i;
      }
    }
  }
  // The categories follow one another in order and evenly.
  for (size_t i = 2; i < boxes.size(); ++i) {
    // Steps are taken so that they come out positive: to the right for upright bars, and upwards
    // for horizontal ones, where the first category stands lowest and y shrinks from one to the
    // next.
    const int step1 = c.horizontal ? boxes[i - 1].center().y() - boxes[i].center().y() : boxes[i].center().x() - boxes[i - 1].center().x();
    const int step0 = c.horizontal ? boxes[i - 2].center().y() - boxes[i - 1].center().y() : boxes[i - 1].center().x() - boxes[i - 2].center().x();
    EXPECT_GT(step1, 0);
    // Compares neighbouring steps, which takes three bars; the loop therefore starts at 2.
    EXPECT_NEAR(step1, step0, 1);
  }
}

// In the last case the bar of -20 takes part in the length check by its magnitude but is left out
// of the base line check, since it ends at the line where the others begin.
const BarCase kBarCases[] = {
    {"1_flat", false, false, {10, 20, 40, 5}},
    {"2_oblique", true, false, {10, 20, 40, 5}},
    {"3_horizontal_flat", false, true, {3, 9, 6, 12}},
    {"4_horizontal_oblique", true, true, {3, 9, 6, 12}},
    {"5_uneven", false, false, {1, 99, 50, 33, 66}},
    {"6_below_zero", false, false, {-20, 10, 40}},
};
// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Chart, Bars, ::testing::ValuesIn(kBarCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Bars, NegativeBarsHangFromTheZeroLine) {
  Chart chart;
  strip(chart);
  Series& s = chart.addSeries(SeriesKind::Bar);
  s.marks.visible = false;
  s.add(-20, {}, kColours[0]);
  s.add(40, {}, kColours[1]);
  const QImage image = render(chart, W, H);
  const QRect down = colourBounds(image, toRgb(kColours[0])), up = colourBounds(image, toRgb(kColours[1]));
  // The negative bar's first row comes right after the positive bar's last one; the frames between
  // them account for the tolerance of 2.
  EXPECT_NEAR(down.top(), up.bottom() + 1, 2);  // they meet at zero
  // 20 units against 40 give 0.5. The added pixel makes up for the frame, as in the length above.
  EXPECT_NEAR(double(down.height() + 1) / (up.height() + 1), 0.5, 0.02);
}

// ---- points, lines and areas stand at their values

const std::vector<double> kValues = {10, 40, 25, 0, 35};

// Where the value of point i stands, by the axes the drawing reports.
QPointF expected(const Chart& chart, int i, double v) {
  // Holds the axis ranges of the last drawing, so render() must have run on this chart with its
  // present data.
  const PlotLayout& l = chart.lastLayout();
  // The share of the axis range becomes a share of the front plane. With a left axis from 0 to 40,
  // a value of 10 stands a quarter of the height above the bottom; y is subtracted because it
  // grows downwards. toScreen then takes the point from the plane to the image.
  const double x = l.front.left() + (i - l.bottomMin) / (l.bottomMax - l.bottomMin) * l.front.width();
  const double y = l.front.bottom() - (v - l.leftMin) / (l.leftMax - l.leftMin) * l.front.height();
  return l.toScreen.map(QPointF(x, y));
}

TEST(Values, PointsAreCentredOnTheirValues) {
  Chart chart;
  strip(chart);
  chart.clipPoints = false;  // the points at the plot's edges are whole
  Series& s = chart.addSeries(SeriesKind::Point);
  for (size_t i = 0; i < kValues.size(); ++i) s.add(kValues[i], {}, kColours[i]);
  const QImage image = render(chart, W, H);
  // The expected positions divide by the axis ranges, so an invalid layout ends the test here.
  ASSERT_TRUE(chart.lastLayout().valid);
  for (size_t i = 0; i < kValues.size(); ++i) {
    const QRect box = colourBounds(image, toRgb(kColours[i]));
    ASSERT_FALSE(box.isNull()) << i;
    const QPointF want = expected(chart, int(i), kValues[i]);
    EXPECT_NEAR(box.center().x(), want.x(), 1.5) << i;
    EXPECT_NEAR(box.center().y(), want.y(), 1.5) << i;
  }
  // And the values are spread by the data: 40 stands four times as high above 0 as 10.
  const double y0 = colourBounds(image, toRgb(kColours[3])).center().y();
  // y0 is the centre of the point with value 0. Both differences are measured upwards from it, to
  // the points of 40 and of 10.
  EXPECT_NEAR((y0 - colourBounds(image, toRgb(kColours[1])).center().y()) /
                  (y0 - colourBounds(image, toRgb(kColours[0])).center().y()),
              4.0, 0.2);
}

// Two points are drawn, the lower one centred on the plot's bottom edge. Clipped, it may not reach
// more than a pixel below that edge; unclipped, it must be as tall as the point in the upper part
// of the plot.
TEST(Values, ClipPointsCutsPointsAtTheEdgeOfThePlot) {
  for (bool clip : {true, false}) {
    Chart chart;
    strip(chart);
    chart.clipPoints = clip;
    Series& s = chart.addSeries(SeriesKind::Point);
    s.add(0, {}, kColours[0]);  // the lowest value: at the plot's bottom
    s.add(10, {}, kColours[1]);
    const QImage image = render(chart, W, H);
    const QRect edge = colourBounds(image, toRgb(kColours[0])), inside = colourBounds(image, toRgb(kColours[1]));
    // The front plane's lower edge in image coordinates, the same space as the bounds it is
    // compared with.
    const double bottom = chart.lastLayout().toScreen.map(chart.lastLayout().front.bottomLeft()).y();
    if (clip) {
      EXPECT_LE(edge.bottom(), bottom + 1);
    } else {
      EXPECT_EQ(edge.height(), inside.height());
    }
  }
}

// The parameter is the kind of series and whether it is drawn in 3D.
class LineKinds : public ::testing::TestWithParam<std::pair<SeriesKind, bool>> {};

// The series' value under a screen column, between the points the drawing puts on screen.
double valueYAt(const Chart& chart, double x) {
  // Looks for the pair of neighbouring points around x and interpolates between their screen
  // positions. Half way between the points of 10 and 40 it returns the height of 25.
  for (size_t i = 0; i + 1 < kValues.size(); ++i) {
    const QPointF a = expected(chart, int(i), kValues[i]), b = expected(chart, int(i + 1), kValues[i + 1]);
    if (x >= a.x() && x <= b.x()) return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
  }
  // Left of the first point or right of the last there is no value; the caller checks for this
  // before it turns the result into a row.
  return NAN;
}

TEST_P(LineKinds, TheFrontEdgePassesThroughEveryValue) {
  const auto [kind, view3D] = GetParam();
  Chart chart;
  strip(chart);
  chart.view3D = view3D;
  Series& s = chart.addSeries(kind);
  const ColorRef colour = kColours[2];
  s.color = colour;
  for (double v : kValues) s.add(v);
  const QImage image = render(chart, W, H);
  // At every point and half way between points, nudged off the plot's ends.
  std::vector<double> columns;
  for (size_t i = 0; i < kValues.size(); ++i) {
    // The first column moves 3 pixels right and the last 3 left, which keeps both inside the span
    // valueYAt() covers and off the plot's edges. The points between them stay where they are.
    columns.push_back(expected(chart, int(i), kValues[i]).x() + (i == 0 ? 3 : i + 1 == kValues.size() ? -3 : 0));
    if (i + 1 < kValues.size())
      columns.push_back((expected(chart, int(i), kValues[i]).x() + expected(chart, int(i + 1), kValues[i + 1]).x()) / 2);
  }
  for (double cx : columns) {
    const int x = int(std::lround(cx));
    // Asks for the height at the rounded column and not at cx: on a steep segment even half a
    // pixel sideways moves the line by more than the check below allows.
    const double y = valueYAt(chart, x);
    ASSERT_FALSE(std::isnan(y)) << cx;
    const QRgb fill = toRgb(colour);
    if (kind == SeriesKind::Area) {
      const double floor = chart.lastLayout().toScreen.map(chart.lastLayout().front.bottomLeft()).y();
      // The fill is sampled 3 pixels below the value. Where the value is within 4 pixels of the
      // floor, as at the point of 0, there is no fill to sample, so the check is left out.
      if (y + 4 < floor) {
        EXPECT_TRUE(near(image.pixel(x, int(std::lround(y)) + 3), fill, 0)) << "below the value at x " << x;
      }
      // In the flat view the background begins right above the edge. In 3D the area's depth can
      // show there, so nothing is asked of it.
      if (!view3D) {
        // pixel() returns an opaque alpha in the top byte; the mask removes it so that the colour
        // compares equal to plain white.
        EXPECT_EQ(image.pixel(x, int(std::lround(y)) - 3) & 0xFFFFFF, 0xFFFFFFu) << "above at x " << x;
      }
      continue;
    }
    // The line, or its frame in 3D, within a pixel or two of the value.
    bool found = false;
    // Searches from two rows above the value to two below, which leaves room for rounding and for
    // the frame's width.
    for (int yy = int(std::floor(y)) - 2; yy <= int(std::ceil(y)) + 2; ++yy) {
      const QRgb p = image.pixel(x, yy) & 0xFFFFFF;
      // The second colour is the frame's in 3D: 40 % of the fill (30, 30, 200) is (12, 12, 80).
      // One matching pixel in the column is enough.
      found |= near(p, fill, 0) || (view3D && near(p, qRgb(12, 12, 80) & 0xFFFFFF, 2));
    }
    EXPECT_TRUE(found) << "no line at x " << x << " y " << y;
  }
}

// The areas and the plain line run flat and in 3D, the fast line in 3D alone.
INSTANTIATE_TEST_SUITE_P(Chart, LineKinds,
                         ::testing::Values(std::pair{SeriesKind::Line, false}, std::pair{SeriesKind::Line, true},
                                           std::pair{SeriesKind::FastLine, true}, std::pair{SeriesKind::Area, false},
                                           std::pair{SeriesKind::Area, true}));

// ---- pies: slice angles by share, counterclockwise from three o'clock

class Pies : public ::testing::TestWithParam<bool> {};

// Rebuilds the disc's centre and radius from the ink alone, then samples each slice along its
// middle direction at two distances from the centre.
TEST_P(Pies, EachSliceHasItsColourAtItsMidAngle) {
  Chart chart;
  strip(chart);
  chart.view3D = GetParam();
  Series& s = chart.addSeries(SeriesKind::Pie);
  s.marks.visible = false;
  const std::vector<double> shares = {1, 2, 3, 6};  // 30, 60, 90 and 180 degrees
  for (size_t i = 0; i < shares.size(); ++i) s.add(shares[i], {}, kColours[i]);
  const QImage image = render(chart, W, H);
  const QRect ink = inkBounds(image);
  ASSERT_FALSE(ink.isNull());
  // The front disc: as wide as the ink; in 3D its side hangs below it.
  const double r = (ink.width() + 1) / 2.0;
  // Measured from the top left corner of the ink, because the height cannot be used: in 3D it
  // includes the side below the disc.
  const QPointF c(ink.left() + r, ink.top() + r);
  double start = 0;
  for (size_t i = 0; i < shares.size(); ++i) {
    // 12 is the sum of the shares. The second slice begins at 30 degrees and sweeps 60, so its
    // middle is at 60 degrees; mid holds this in radians.
    const double sweep = shares[i] / 12 * 360, mid = (start + sweep / 2) * std::numbers::pi / 180;
    for (double at : {0.35, 0.7}) {
      // The sine is subtracted because y grows downwards, which makes the angles run
      // counterclockwise on the image. The samples at 0.35 and 0.7 of the radius stay clear of the
      // centre, where the slices meet, and of the rim.
      const QPoint p(int(std::lround(c.x() + r * at * std::cos(mid))), int(std::lround(c.y() - r * at * std::sin(mid))));
      EXPECT_TRUE(near(image.pixel(p), toRgb(kColours[i]), 0)) << "slice " << i << " at " << at << " of the radius";
    }
    start += sweep;
  }
}

INSTANTIATE_TEST_SUITE_P(Chart, Pies, ::testing::Bool());

TEST(Pies, ZeroAndNegativeSharesGetNoSlice) {
  Chart chart;
  strip(chart);
  Series& s = chart.addSeries(SeriesKind::Pie);
  s.add(5, {}, kColours[0]);
  s.add(0, {}, kColours[1]);
  s.add(-3, {}, kColours[2]);
  s.add(5, {}, kColours[3]);
  const QImage image = render(chart, W, H);
  EXPECT_EQ(colourCount(image, toRgb(kColours[1])), 0);
  EXPECT_EQ(colourCount(image, toRgb(kColours[2])), 0);
  // The two shares of 5 have to come out equal in area; the zero and the negative share between
  // them take nothing from either.
  EXPECT_NEAR(double(colourCount(image, toRgb(kColours[0]))) / colourCount(image, toRgb(kColours[3])), 1.0, 0.05);
}

// ---- Gantt bars: from start to end, one line each

TEST(Gantt, BarsRunFromStartToEndOnTheirOwnLines) {
  // The scale comes from the second bar, the longest, and the other widths and starting points are
  // checked against it. The axis range is not needed.
  Chart chart;
  strip(chart);
  chart.view3D = false;
  Series& s = chart.addSeries(SeriesKind::Gantt);
  struct Task {
    double start, end, line;
  };
  // Days since 1899-12-30: 2026-03-02 and on.
  const Task tasks[] = {{46083, 46088, 0}, {46085, 46095, 1}, {46090, 46092, 2}};
  for (size_t i = 0; i < 3; ++i) s.addGanttColor(tasks[i].start, tasks[i].end, tasks[i].line, {}, kColours[i]);
  const QImage image = render(chart, W, H);
  QRect bars[3];
  for (int i = 0; i < 3; ++i) {
    bars[i] = colourBounds(image, toRgb(kColours[i]));
    ASSERT_FALSE(bars[i].isNull()) << i;
  }
  // The second bar runs from 46085 to 46095, which is 10 days. The added pixel stands for the
  // frame around the fill.
  const double perDay = (bars[1].width() + 1) / 10.0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(bars[i].width() + 1, (tasks[i].end - tasks[i].start) * perDay, 1) << i;
    // Offsets are counted from the first bar: the third starts at 46090, 7 days after 46083, and
    // so must begin 7 * perDay pixels farther right.
    EXPECT_NEAR(bars[i].left() - bars[0].left(), (tasks[i].start - tasks[0].start) * perDay, 1) << i;
  }
  // Later lines stand higher, evenly, and the bars do not share a line.
  EXPECT_GT(bars[0].top(), bars[1].bottom());
  EXPECT_GT(bars[1].top(), bars[2].bottom());
  EXPECT_NEAR(bars[0].center().y() - bars[1].center().y(), bars[1].center().y() - bars[2].center().y(), 1);
}

TEST(Gantt, TheBottomAxisShowsDates) {
  Chart chart;
  chart.legend.visible = false;
  Series& s = chart.addSeries(SeriesKind::Gantt);
  s.addGantt(46083, 46088, 0, QStringLiteral("One"));  // 2026-03-02 .. 2026-03-07
  const QImage image = render(chart, W, H);
  // The texts are searched in the font of the axis that should carry them: the date on the bottom
  // axis, the bar's own text on the left one.
  EXPECT_TRUE(findText(image, QStringLiteral("2026-03-02"), chart.bottomAxis().labelFont)) << "first day";
  EXPECT_TRUE(findText(image, QStringLiteral("One"), chart.leftAxis().labelFont)) << "the bar's line";
}

TEST(Gantt, HoursShowWithinADay) {
  Chart chart;
  chart.legend.visible = false;
  Series& s = chart.addSeries(SeriesKind::Gantt);
  s.addGantt(46083.25, 46083.75, 0, QStringLiteral("Shift"));  // 2026-03-02, 06:00 to 18:00
  const QImage image = render(chart, W, H);
  // Noon is 46083.5, half way along the bar. With a range of less than a day the label carries the
  // time as well as the date.
  EXPECT_TRUE(findText(image, QStringLiteral("03-02 12:00"), chart.bottomAxis().labelFont));
}

// ---- arrows have heads

TEST(Arrows, HeadsAreAsWideAsSetAtTheEndOnly) {
  for (int head : {6, 16}) {
    Chart chart;
    strip(chart);
    Series& s = chart.addSeries(SeriesKind::Arrow);
    s.arrowWidth = head;
    s.arrowHeight = head;
    // Runs level at 5, so a column of pixels cuts straight across it and the count of coloured
    // pixels is its thickness there.
    s.addArrow(0, 5, 100, 5, {}, kColours[0]);
    s.addArrow(0, 0, 0, 1, {}, kColours[5]);  // widens the left axis around the first arrow
    s.addArrow(0, 10, 0, 9, {}, kColours[5]);
    const QImage image = render(chart, W, H);
    const QRect ink = colourBounds(image, toRgb(kColours[0]));
    ASSERT_FALSE(ink.isNull());
    // Counts the pixels of exactly the arrow's colour in one column; the helper arrows have
    // another colour and do not count.
    auto thickness = [&](int x) {
      int n = 0;
      for (int y = 0; y < H; ++y) n += near(image.pixel(x, y), toRgb(kColours[0]), 0);
      return n;
    };
    EXPECT_LE(thickness(ink.left() + ink.width() / 3), 2) << head;                   // the shaft
    // The head takes up the last head columns of the ink, so its widest column is at right - head
    // + 1: for a head of 6 that ends at column 300, column 295.
    EXPECT_NEAR(thickness(ink.right() - head + 1), head, 2) << head;               // the head's base
    EXPECT_LE(thickness(ink.right()), 2) << head;                                  // its point
  }
}

// ---- bubbles: the diameter is twice the radius on the vertical axis

TEST(Bubbles, DiameterIsTwiceTheRadiusOnTheAxisScale) {
  Chart chart;
  strip(chart);
  // Keeps the bubbles whole even where they reach past the plot, since their full size is
  // measured.
  chart.clipPoints = false;
  Series& s = chart.addSeries(SeriesKind::Bubble);
  s.addBubble(10, 50, 5, {}, kColours[0]);
  s.addBubble(40, 50, 10, {}, kColours[1]);
  s.addBubble(80, 50, 20, {}, kColours[2]);
  // A radius of 0 adds next to no ink, but the point still counts for the axis ranges, which then
  // reach from -20 to 120 at the least.
  s.addBubble(-20, 0, 0, {}, kColours[5]);  // room around them
  s.addBubble(120, 120, 0, {}, kColours[5]);
  const QImage image = render(chart, W, H);
  const PlotLayout& l = chart.lastLayout();
  // Pixels to a unit of the left axis. Width and height are both checked with it, so a bubble has
  // to be round even though the bottom axis has another scale.
  const double perUnit = l.front.height() / (l.leftMax - l.leftMin);
  for (int i = 0; i < 3; ++i) {
    const double radius = i == 0 ? 5 : i == 1 ? 10 : 20;
    // The disc with its frame (a darker shade) around it.
    QRect disc = colourBounds(image, toRgb(kColours[i]));
    // The bounds found cover the fill alone; one pixel on every side adds the frame.
    disc.adjust(-1, -1, 1, 1);
    // At 2 pixels to a unit, the radius of 5 would have to give a disc 20 pixels across.
    EXPECT_NEAR(disc.height(), 2 * radius * perUnit, 1.5) << i;
    EXPECT_NEAR(disc.width(), 2 * radius * perUnit, 1.5) << i;
  }
  // And on the same height: the centres line up at 50.
  EXPECT_NEAR(colourBounds(image, toRgb(kColours[0])).center().y(), colourBounds(image, toRgb(kColours[2])).center().y(), 1);
}

// ---- shapes fill their rectangles

struct ShapeCase {
  ShapeStyle style;
  bool fullWidth, fullHeight;  // the ink spans the rectangle that way (lines are one pixel the other way)
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// Draws the style under test and a plain rectangle over the same corners and compares the bounds
// of their ink. The rectangle's place is measured and not calculated, so the test does not depend
// on the axis scales.
TEST_P(Shapes, InkSpansTheRectangle) {
  const ShapeCase& c = GetParam();
  // The reference: a rectangle shape over the same corners, beside a fixed frame of shapes.
  auto draw = [&](ShapeStyle style) {
    Chart chart;
    strip(chart);
    Series& frame = chart.addSeries(SeriesKind::Shape);  // fixes the axes at 0..100
    frame.x0 = 0, frame.y0 = 0, frame.x1 = 100, frame.y1 = 100;
    // Not filled and drawn with a white pen on the white panel, the frame fixes the axes without
    // adding to the ink that is measured.
    frame.transparent = true;
    frame.pen.color = rgb(255, 255, 255);
    Series& s = chart.addSeries(SeriesKind::Shape);
    s.x0 = 20, s.y0 = 30, s.x1 = 60, s.y1 = 80;
    s.style = style;
    s.brushColor = kColours[0];
    s.pen.color = kColours[4];
    return render(chart, W, H);
  };
  const QRect box = inkBounds(draw(ShapeStyle::Rectangle));
  const QRect ink = inkBounds(draw(c.style));
  ASSERT_FALSE(ink.isNull());
  if (c.fullWidth) {
    EXPECT_NEAR(ink.left(), box.left(), 1);
    EXPECT_NEAR(ink.right(), box.right(), 1);
  } else {
    // A line has no extent this way. It must be at most 2 pixels thick and run through the middle
    // of the rectangle.
    EXPECT_LE(ink.width(), 2);
    EXPECT_NEAR(ink.center().x(), box.center().x(), 1);
  }
  if (c.fullHeight) {
    EXPECT_NEAR(ink.top(), box.top(), 1);
    EXPECT_NEAR(ink.bottom(), box.bottom(), 1);
  } else {
    EXPECT_LE(ink.height(), 2);
    EXPECT_NEAR(ink.center().y(), box.center().y(), 1);
  }
}

// The upright and the level line are the two styles that span the rectangle in one direction; the
// slanted line reaches both ways and counts as full.
const ShapeCase kShapes[] = {
    {ShapeStyle::Rectangle, true, true},  {ShapeStyle::Circle, true, true},       {ShapeStyle::VertLine, false, true},
    {ShapeStyle::HorizLine, true, false}, {ShapeStyle::Triangle, true, true},     {ShapeStyle::InvertTriangle, true, true},
    {ShapeStyle::Line, true, true},       {ShapeStyle::Diamond, true, true},      {ShapeStyle::Cube, true, true},
    {ShapeStyle::Cross, true, true},      {ShapeStyle::DiagCross, true, true},    {ShapeStyle::Star, true, true},
    {ShapeStyle::Pyramid, true, true},    {ShapeStyle::InvertPyramid, true, true}};
// The names come from the numbers of the styles, so a style may stand in the table once.
INSTANTIATE_TEST_SUITE_P(Chart, Shapes, ::testing::ValuesIn(kShapes),
                         [](const auto& i) { return "style" + std::to_string(int(i.param.style)); });

TEST(Shapes, FilledInTheBrushColourUnlessTransparent) {
  for (bool transparent : {false, true}) {
    Chart chart;
    strip(chart);
    Series& s = chart.addSeries(SeriesKind::Shape);
    s.x0 = 10, s.y0 = 20, s.x1 = 40, s.y1 = 60;
    s.style = ShapeStyle::Diamond;
    s.transparent = transparent;
    s.brushColor = kColours[1];
    s.pen.color = kColours[3];
    const QImage image = render(chart, W, H);
    // The outline is located by the pen's colour, and its centre lies well inside the diamond,
    // where there is either brush colour or background.
    const QRect outline = colourBounds(image, toRgb(kColours[3]));
    ASSERT_FALSE(outline.isNull());
    EXPECT_EQ(near(image.pixel(outline.center()), toRgb(kColours[1]), 0), !transparent);
    // Stricter than the line above: a transparent shape has to show exactly the white panel, not
    // just something other than the brush colour.
    EXPECT_EQ(image.pixel(outline.center()) & 0xFFFFFF, transparent ? 0xFFFFFFu : toRgb(kColours[1]));
  }
}

TEST(Shapes, TextStandsInTheShape) {
  Chart chart;
  strip(chart);
  Series& s = chart.addSeries(SeriesKind::Shape);
  s.x0 = 0, s.y0 = 0, s.x1 = 100, s.y1 = 100;
  // A white fill gives the text the plain background that it is searched on.
  s.brushColor = rgb(255, 255, 255);
  s.text = {QStringLiteral("Inside")};
  const QImage image = render(chart, W, H);
  const auto at = findText(image, QStringLiteral("Inside"), s.font);
  ASSERT_TRUE(at);
  // The middle of the image is at 200, 150. The position found is expected to the left of and
  // above it, near 180, 144, because the text extends to the right and down from there.
  EXPECT_NEAR(at->x(), W / 2 - 20, 25);
  EXPECT_NEAR(at->y(), H / 2 - 6, 8);
}

// ---- texts: found by drawing each alone in its font

// A bar chart with labelled categories, titles on every part.
void labelled(Chart& chart) {
  chart.title.visible = true;
  chart.title.text = {QStringLiteral("Quarterly Sales")};
  chart.foot.visible = true;
  chart.foot.text = {QStringLiteral("Source: ledger")};
  chart.leftAxis().title = QStringLiteral("Units");
  chart.bottomAxis().title = QStringLiteral("Quarter");
  // With two series the legend lists their titles; with a single one it lists the points, as the
  // legend text test shows.
  for (const char* name : {"North", "South"}) {
    Series& s = chart.addSeries(SeriesKind::Bar);
    s.title = QString::fromLatin1(name);
    // Without marks, a number found in the image comes from an axis. Marks would write the 120
    // that one of the cases looks for on the left axis.
    s.marks.visible = false;
    s.add(120, QStringLiteral("Spring"));
    s.add(80, QStringLiteral("Autumn"));
  }
}

struct TextCase {
  const char* name;
  // Applied to the labelled chart before it is drawn; null leaves the chart as it is.
  std::function<void(Chart&)> change;
  const char* text;
  // A function and not a font, because the chart that owns the font is made inside the test.
  std::function<zvo::gdi::LogFont(const Chart&)> font;
  bool present;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Texts : public ::testing::TestWithParam<TextCase> {};

// Draws the labelled chart after the case's change and searches it for one text. The cases come
// largely in pairs: the text has to be found as long as its part is shown, and must be missing
// once the part is hidden.
TEST_P(Texts, AreFoundOnlyWhenShown) {
  const TextCase& c = GetParam();
  Chart chart;
  labelled(chart);
  if (c.change) c.change(chart);
  const QImage image = render(chart, 463, 240);
  // The result has to equal present, so a text that appears where it should not fails just like a
  // missing one.
  EXPECT_EQ(findText(image, QString::fromUtf8(c.text), c.font(chart)).has_value(), c.present);
}

const auto titleFont = [](const Chart& c) { return c.title.font; };
const auto footFont = [](const Chart& c) { return c.foot.font; };
const auto legendFont = [](const Chart& c) { return c.legend.font; };
// Takes the left axis's font, yet the cases also use it for labels on the bottom and the right
// axis. They rely on these axes having the same label font.
const auto labelFont = [](const Chart& c) { return c.leftAxis().labelFont; };
// Used for the top axis's title as well, which therefore needs the same title font as the bottom
// one.
const auto axisTitleFont = [](const Chart& c) { return c.bottomAxis().titleFont; };

// The data are 120 and 80, so a 100 can come from nothing but the steps of a value axis. Value
// labels on the bottom axis put numbers in place of the category names, which is why Autumn
// disappears. On the left axis, the mark style labels the data values themselves, such as 120, and
// the text style writes the points' labels, such as Spring, and drops the numbers.
const TextCase kTexts[] = {
    {"1_title", nullptr, "Quarterly Sales", titleFont, true},
    {"2_title_hidden", [](Chart& c) { c.title.visible = false; }, "Quarterly Sales", titleFont, false},
    {"3_foot", nullptr, "Source: ledger", footFont, true},
    {"4_foot_hidden", [](Chart& c) { c.foot.visible = false; }, "Source: ledger", footFont, false},
    {"5_legend_series", nullptr, "South", legendFont, true},
    {"6_legend_hidden", [](Chart& c) { c.legend.visible = false; }, "South", legendFont, false},
    {"7_legend_left", [](Chart& c) { c.legend.alignment = LegendAlignment::Left; }, "North", legendFont, true},
    {"8_legend_top", [](Chart& c) { c.legend.alignment = LegendAlignment::Top; }, "North", legendFont, true},
    {"9_legend_bottom", [](Chart& c) { c.legend.alignment = LegendAlignment::Bottom; }, "South", legendFont, true},
    {"10_category_labels", nullptr, "Autumn", labelFont, true},
    {"11_value_labels", nullptr, "100", labelFont, true},
    {"12_left_axis_hidden", [](Chart& c) { c.leftAxis().visible = false; }, "100", labelFont, false},
    {"13_all_axes_hidden", [](Chart& c) { c.axisVisible = false; }, "Autumn", labelFont, false},
    {"14_labels_none", [](Chart& c) { c.bottomAxis().labelStyle = AxisLabelStyle::None; }, "Autumn", labelFont, false},
    {"15_labels_value", [](Chart& c) { c.bottomAxis().labelStyle = AxisLabelStyle::Value; }, "Autumn", labelFont, false},
    {"16_labels_off", [](Chart& c) { c.leftAxis().labels = false; }, "100", labelFont, false},
    {"17_axis_title", nullptr, "Quarter", axisTitleFont, true},
    {"18_axis_title_hidden_axis", [](Chart& c) { c.bottomAxis().visible = false; }, "Quarter", axisTitleFont, false},
    {"19_top_axis", [](Chart& c) { c.topAxis().visible = true; c.topAxis().title = QStringLiteral("Upper"); },
     "Upper", axisTitleFont, true},
    {"20_marks_as_labels", [](Chart& c) { c.leftAxis().labelStyle = AxisLabelStyle::Mark; }, "120", labelFont, true},
    {"22_right_axis_alone", [](Chart& c) { c.leftAxis().visible = false; c.rightAxis().visible = true; }, "100",
     labelFont, true},
    {"23_text_labels_on_the_value_axis", [](Chart& c) { c.leftAxis().labelStyle = AxisLabelStyle::Text; },
     "Spring", labelFont, true},
    {"24_no_text_labels_on_the_value_axis", [](Chart& c) { c.leftAxis().labelStyle = AxisLabelStyle::Text; },
     "100", labelFont, false},
};

TEST(Texts, TheLegendStandsWhereItIsAligned) {
  struct Row {
    LegendAlignment alignment;
    // A plain function pointer, which the lambdas below convert to because they capture nothing;
    // the image size is therefore written out in them.
    bool (*where)(QPoint);
  };
  // On the 463 x 240 image the limits are x below 115 for left, x above 347 for right, y below 80
  // for top and y above 160 for bottom.
  const Row rows[] = {{LegendAlignment::Left, [](QPoint p) { return p.x() < 463 / 4; }},
                      {LegendAlignment::Right, [](QPoint p) { return p.x() > 463 * 3 / 4; }},
                      {LegendAlignment::Top, [](QPoint p) { return p.y() < 240 / 3; }},
                      {LegendAlignment::Bottom, [](QPoint p) { return p.y() > 240 * 2 / 3; }}};
  for (const Row& row : rows) {
    Chart chart;
    labelled(chart);
    chart.legend.alignment = row.alignment;
    // North appears as a series title, which the legend alone shows, so its position tells where
    // the legend stands.
    const auto at = findText(render(chart, 463, 240), QStringLiteral("North"), chart.legend.font);
    ASSERT_TRUE(at) << int(row.alignment);
    EXPECT_TRUE(row.where(*at)) << int(row.alignment) << " at " << at->x() << "," << at->y();
  }
}
INSTANTIATE_TEST_SUITE_P(Chart, Texts, ::testing::ValuesIn(kTexts),
                         [](const auto& i) { return std::string(i.param.name); });

struct LegendTextCase {
  LegendTextStyle style;
  const char* text;
};

class LegendTexts : public ::testing::TestWithParam<LegendTextCase> {};

TEST_P(LegendTexts, OneSeriesListsItsPointsInTheTextStyle) {
  Chart chart;
  // Without axes, the point labels are not written along them and the legend is left as their
  // place.
  chart.axisVisible = false;
  chart.legend.textStyle = GetParam().style;
  Series& s = chart.addSeries(SeriesKind::Pie);
  s.marks.visible = false;
  s.add(30, QStringLiteral("Tea"));
  // The second point, at position 1, with 10 of a total of 40. This gives the 25 % and the 1 that
  // the cases look for.
  s.add(10, QStringLiteral("Milk"));
  const QImage image = render(chart, 463, 240);
  EXPECT_TRUE(findText(image, QString::fromUtf8(GetParam().text), chart.legend.font)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Chart, LegendTexts,
                         ::testing::Values(LegendTextCase{LegendTextStyle::Plain, "Milk"},
                                           LegendTextCase{LegendTextStyle::LeftValue, "10 Milk"},
                                           LegendTextCase{LegendTextStyle::RightValue, "Milk 10"},
                                           LegendTextCase{LegendTextStyle::LeftPercent, "25 % Milk"},
                                           LegendTextCase{LegendTextStyle::RightPercent, "Milk 25 %"},
                                           LegendTextCase{LegendTextStyle::XValue, "1"}));

// ---- marks: boxes of 0x80FFFF, empty when transparent

struct MarkCase {
  MarksStyle style;
  const char* text;
};

class MarkTexts : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkTexts, TextPerStyle) {
  Chart chart;
  strip(chart);
  Series& s = chart.addSeries(SeriesKind::Bar);
  s.marks.visible = true;
  s.marks.style = GetParam().style;
  // The values add up to 40. The percentages in the cases belong to the second point: 10 / 40 is
  // 25 %.
  s.add(30, QStringLiteral("Tea"));
  s.add(10, QStringLiteral("Milk"));
  const QImage image = render(chart, 463, 240);
  EXPECT_TRUE(findText(image, QString::fromUtf8(GetParam().text), s.marks.font)) << GetParam().text;
}

// The styles that name a total write the sum of the values after the percentage. The last style
// writes the point's position, which for the second one is 1.
INSTANTIATE_TEST_SUITE_P(Chart, MarkTexts,
                         ::testing::Values(MarkCase{MarksStyle::Value, "10"}, MarkCase{MarksStyle::Percent, "25 %"},
                                           MarkCase{MarksStyle::Label, "Milk"}, MarkCase{MarksStyle::LabelPercent, "Milk 25 %"},
                                           MarkCase{MarksStyle::LabelValue, "Milk 10"}, MarkCase{MarksStyle::Legend, "Milk"},
                                           MarkCase{MarksStyle::PercentTotal, "25 % of 40"},
                                           MarkCase{MarksStyle::LabelPercentTotal, "Milk 25 % of 40"},
                                           MarkCase{MarksStyle::XValue, "1"}));

TEST(MarkBoxes, AreBoxesInTheBackColourUnfilledWhenTransparent) {
  struct Row {
    bool visible, transparent;
    ColorRef back;
  };
  // The rows are a default box, a transparent one, hidden marks and a box in a colour of its own.
  // The default colour is read from a fresh Marks, so the rows follow it if it changes.
  const Row rows[] = {{true, false, zvo::chart::Marks{}.backColor}, {true, true, zvo::chart::Marks{}.backColor},
                      {false, false, zvo::chart::Marks{}.backColor}, {true, false, rgb(200, 255, 230)}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    Chart chart;
    strip(chart);
    Series& s = chart.addSeries(SeriesKind::Bar);
    s.marks.visible = rows[i].visible;
    s.marks.transparent = rows[i].transparent;
    s.marks.backColor = rows[i].back;
    s.add(30, {}, kColours[0]);
    s.add(60, {}, kColours[1]);
    const QImage image = render(chart, W, H);
    // Bounds of the boxes of both marks together, found by their fill.
    const QRect boxes = colourBounds(image, toRgb(rows[i].back));
    const QRect bar = colourBounds(image, toRgb(kColours[0]));
    if (rows[i].visible && !rows[i].transparent) {
      ASSERT_FALSE(boxes.isNull()) << "row " << i;
      // The topmost box belongs to the higher bar, so this shows that boxes stand above the bar of
      // 30.
      EXPECT_LT(boxes.top(), bar.top()) << "row " << i;  // above the bars
    } else {
      EXPECT_TRUE(boxes.isNull()) << "row " << i;
    }
    // The text depends on visible alone: a transparent mark loses its box but keeps its number.
    EXPECT_EQ(findText(image, QStringLiteral("30"), s.marks.font).has_value(), rows[i].visible) << "row " << i;
  }
  // A ColorRef has red in its lowest byte, so 0x80FFFF is blue 0x80, green 0xFF and red 0xFF.
  // toRgb() turns the order round and gives 0xFFFF80.
  EXPECT_EQ(toRgb(zvo::chart::Marks{}.backColor), 0xFFFF80u);  // red 255, green 255, blue 128
}

// ---- gradient: the edges in the start and end colours by direction

struct GradientCase {
  GradientDirection direction;
  QPointF start, end;  // where the start and the end colour are, as shares of width and height
};

class Gradients : public ::testing::TestWithParam<GradientCase> {};

// Takes three pixels: where the start colour should be, where the end colour should be, and half
// way between them. A direction drawn the wrong way round swaps red and blue and fails.
TEST_P(Gradients, EdgesHaveTheStartAndEndColours) {
  Chart chart;
  strip(chart);
  chart.gradient.visible = true;
  chart.gradient.direction = GetParam().direction;
  chart.gradient.startColor = rgb(255, 0, 0);
  chart.gradient.endColor = rgb(0, 0, 255);
  const QImage image = render(chart, W, H);
  auto pixel = [&](QPointF share) {
    // A share of 1 gives column 400 or row 300, one past the image. The clamp keeps samples
    // between 1 and 398 across and between 1 and 298 down, so they also stay off the outermost
    // pixels.
    return image.pixel(std::clamp(int(share.x() * W), 1, W - 2), std::clamp(int(share.y() * H), 1, H - 2));
  };
  // The sample lies slightly inside the edge, where the colour has already moved a little towards
  // the other end, hence the tolerance.
  EXPECT_TRUE(near(pixel(GetParam().start), 0xFF0000, 16)) << std::hex << pixel(GetParam().start);
  EXPECT_TRUE(near(pixel(GetParam().end), 0x0000FF, 16)) << std::hex << pixel(GetParam().end);
  // Half way it is a mix.
  const QPointF mid = (GetParam().start + GetParam().end) / 2;
  // Half of 255 in red and in blue is about 0x80 for both. For the gradient from the centre, the
  // middle between centre and corner is a quarter of the way into the image.
  EXPECT_TRUE(near(pixel(mid), 0x800080, 24)) << std::hex << pixel(mid);
}

INSTANTIATE_TEST_SUITE_P(
    Chart, Gradients,
    ::testing::Values(GradientCase{GradientDirection::TopBottom, {0.5, 0}, {0.5, 1}},
                      GradientCase{GradientDirection::BottomTop, {0.5, 1}, {0.5, 0}},
                      GradientCase{GradientDirection::LeftRight, {0, 0.5}, {1, 0.5}},
                      GradientCase{GradientDirection::RightLeft, {1, 0.5}, {0, 0.5}},
                      GradientCase{GradientDirection::FromCenter, {0.5, 0.5}, {0, 0}},
                      GradientCase{GradientDirection::FromTopLeft, {0, 0}, {1, 1}},
                      GradientCase{GradientDirection::FromBottomLeft, {0, 1}, {1, 0}}));

TEST(Gradients, HiddenLeavesThePanelColour) {
  Chart chart;
  strip(chart);
  chart.color = rgb(10, 200, 100);
  // Red would show up in the corners if the hidden gradient were drawn after all.
  chart.gradient.startColor = rgb(255, 0, 0);
  const QImage image = render(chart, W, H);
  EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, toRgb(chart.color));
  EXPECT_EQ(image.pixel(W - 3, H - 3) & 0xFFFFFF, toRgb(chart.color));
}

// ---- walls

constexpr ColorRef kLeftWall = rgb(250, 220, 160), kBottomWall = rgb(160, 250, 200), kBackWall = rgb(170, 200, 250);

// Gives the three walls colours that differ from one another and from the white panel, so an exact
// comparison tells which of them a pixel belongs to.
void walled(Chart& chart) {
  strip(chart);
  chart.view3D = true;
  chart.view3DWalls = true;
  // Needs real depth: the side walls are sampled half way back, and without depth they would have
  // no surface to hit.
  chart.setChart3DPercent(40);
  chart.leftWall = {kLeftWall, true, false, 0};
  chart.bottomWall = {kBottomWall, true, false, 0};
  chart.backWall = {kBackWall, true, false, 0};
}

struct WallSample {
  QPoint left, bottom, back;
};

// Picks one point on each wall's surface from the layout of the last drawing, so the chart must
// have been rendered first.
WallSample samples(const Chart& chart) {
  const PlotLayout& l = chart.lastLayout();
  const QRectF& f = l.front;
  // Maps a point of the plot and a depth to the image; depth 0 is the front plane and l.depth the
  // back wall.
  auto at = [&](double x, double y, double z) { return l.map(x, y, z).toPoint(); };
  // The left and the bottom wall are hit at the middle of their edge and half way back; the back
  // wall a little off its centre at full depth.
  return {at(f.left(), f.center().y(), l.depth / 2), at(f.center().x(), f.bottom(), l.depth / 2),
          at(f.center().x() + 7, f.center().y() - 5, l.depth)};
}

struct WallCase {
  const char* name;
  std::function<void(Chart&)> change;
  bool left, bottom, back;  // the wall shows its colour
};
void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class Walls : public ::testing::TestWithParam<WallCase> {};

TEST_P(Walls, ShowTheirColoursAsSet) {
  Chart chart;
  walled(chart);
  chart.addSeries(SeriesKind::Line);  // an empty series: the plot box alone
  if (GetParam().change) GetParam().change(chart);
  const QImage image = render(chart, W, H);
  ASSERT_TRUE(chart.lastLayout().valid);
  const WallSample at = samples(chart);
  // The tolerance is 0: a wall that is switched off must not show its colour, and one that is on
  // must show it unchanged.
  EXPECT_EQ(near(image.pixel(at.left), toRgb(kLeftWall), 0), GetParam().left) << std::hex << image.pixel(at.left);
  EXPECT_EQ(near(image.pixel(at.bottom), toRgb(kBottomWall), 0), GetParam().bottom) << std::hex << image.pixel(at.bottom);
  EXPECT_EQ(near(image.pixel(at.back), toRgb(kBackWall), 0), GetParam().back) << std::hex << image.pixel(at.back);
  // A wall that is not filled shows what lies behind it: the panel.
  if (!GetParam().back) {
    EXPECT_EQ(image.pixel(at.back) & 0xFFFFFF, 0xFFFFFFu);
  }
}

// Clearing one wall must leave the other two as they are. In the flat view the side walls have no
// surface left, but the back wall still fills the plot behind the series.
const WallCase kWalls[] = {
    {"1_solid", nullptr, true, true, true},
    {"2_left_clear", [](Chart& c) { c.leftWall.solid = false; }, false, true, true},
    {"3_bottom_clear", [](Chart& c) { c.bottomWall.solid = false; }, true, false, true},
    {"4_back_clear", [](Chart& c) { c.backWall.solid = false; }, true, true, false},
    {"5_back_transparent", [](Chart& c) { c.backWall.transparent = true; }, true, true, false},
    {"6_walls_off", [](Chart& c) { c.view3DWalls = false; }, false, false, false},
    {"7_flat_keeps_the_back", [](Chart& c) { c.view3D = false; }, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Chart, Walls, ::testing::ValuesIn(kWalls),
                         [](const auto& i) { return std::string(i.param.name); });

// Counts wall pixels along one row for several sizes. The inner surface, seen at an angle, shows
// even at size 0, so that count is subtracted and what remains is the thickness.
TEST(Walls, LeftWallSizeIsItsThickness) {
  auto run = [](int size) {
    Chart chart;
  walled(chart);
    chart.addSeries(SeriesKind::Line);
    chart.setLeftWallSize(size);
    const QImage image = render(chart, W, H);
    // The wall's colour along the row through the middle of the plot.
    const PlotLayout& l = chart.lastLayout();
    // The row of the plot's middle at the front plane; with x and depth at 0 just the height
    // matters.
    const int y = int(l.map(0, l.front.center().y(), 0).y());
    int n = 0;
    for (int x = 0; x < W; ++x) n += near(image.pixel(x, y), toRgb(kLeftWall), 0);
    return n;
  };
  const int none = run(0);
  EXPECT_GT(none, 0);
  // A size of 20 must add 20 pixels to the row, and a size of 40 must add 40.
  EXPECT_NEAR(run(20) - none, 20, 2);
  EXPECT_NEAR(run(40) - none, 40, 3);
}

// ---- the 3D view: depth, rotation, elevation and the orthogonal view

struct ViewCase {
  const char* name;
  std::function<void(Chart&)> view;
  // What the case expects to be visible in the drawing, given the view it sets.
  bool top, side;  // a bar's top or right side shows beside its front
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class Views : public ::testing::TestWithParam<ViewCase> {};

// Draws two bars and looks for shaded pixels beside and above the second one. Its sides are darker
// or lighter tones of its green, so they can be told from its front and from the background.
TEST_P(Views, ShowTheFacesTheyTurnToTheViewer) {
  Chart chart;
  strip(chart);
  chart.view3D = true;
  chart.setChart3DPercent(30);
  GetParam().view(chart);
  Series& s = chart.addSeries(SeriesKind::Bar);
  s.marks.visible = false;
  s.add(50, {}, kColours[0]);
  s.add(80, {}, kColours[1]);
  const QImage image = render(chart, W, H);
  // The first bar: its side is in view; the second's top.
  const QRect front0 = colourBounds(image, toRgb(kColours[0]));
  const QRect front1 = colourBounds(image, toRgb(kColours[1]));
  ASSERT_FALSE(front0.isNull());
  // Ink right of the second bar's front (its side) and above it (its top), in its own hue.
  auto greenish = [&](int x, int y) {
    // Green has to lead red by more than 30 with little blue. A shade such as (18, 90, 18) counts;
    // white, greys, the first bar's red and the exact front colour do not.
    const QRgb p = image.pixel(x, y);
    return qGreen(p) > qRed(p) + 30 && qBlue(p) < 120 && !near(p, toRgb(kColours[1]), 0);
  };
  int side = 0, top = 0;
  // Covers the 40 columns to the right of the front, cut off at the image's edge, and starts 2
  // pixels out to skip the frame.
  for (int y = front1.top(); y <= front1.bottom(); ++y)
    for (int x = front1.right() + 2; x < std::min(W, front1.right() + 40); ++x) side += greenish(x, y);
  // Covers up to 40 rows above the front, from row 0 at the earliest, and stops short of the
  // frame's row.
  for (int y = std::max(0, front1.top() - 40); y < front1.top() - 1; ++y)
    for (int x = front1.left(); x <= front1.right(); ++x) top += greenish(x, y);
  // More than 20 pixels count as a visible face, so a few blended ones at the frame do not.
  EXPECT_EQ(side > 20, GetParam().side) << side;
  EXPECT_EQ(top > 20, GetParam().top) << top;
}

// An angle of 360 looks straight at the front, and smaller ones turn or raise the view. Rotation
// shows the side, elevation the top. Both need the orthogonal view switched off, which the last
// case confirms: there the angles change nothing and both faces stay visible.
const ViewCase kViews[] = {
    {"1_orthogonal", [](Chart&) {}, true, true},
    {"2_flat", [](Chart& c) { c.view3D = false; }, false, false},
    {"3_straight_on", [](Chart& c) { c.setOrthogonal(false), c.setRotation(360), c.setElevation(360); }, false, false},
    {"4_turned", [](Chart& c) { c.setOrthogonal(false), c.setRotation(330), c.setElevation(360); }, false, true},
    {"5_raised", [](Chart& c) { c.setOrthogonal(false), c.setRotation(360), c.setElevation(330); }, true, false},
    {"6_turned_and_raised", [](Chart& c) { c.setOrthogonal(false), c.setRotation(320), c.setElevation(320); }, true, true},
    {"7_orthogonal_ignores_rotation", [](Chart& c) { c.setRotation(360), c.setElevation(360); }, true, true},
};
INSTANTIATE_TEST_SUITE_P(Chart, Views, ::testing::ValuesIn(kViews),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Views, DepthDeepensTheBox) {
  std::vector<double> depths;
  for (int percent : {1, 15, 50, 99}) {
    Chart chart;
    strip(chart);
    chart.setChart3DPercent(percent);
    chart.view3D = true;
    chart.addSeries(SeriesKind::Bar).add(10);
    // The image is not used; drawing the chart fills in the layout that is read next.
    render(chart, W, H);
    const PlotLayout& l = chart.lastLayout();
    // depthShift is the movement on the image for one unit of depth. Its length times the depth is
    // the distance in pixels from the front plane to the back.
    depths.push_back(std::hypot(l.depthShift.x(), l.depthShift.y()) * l.depth);
  }
  // Compares each percentage with the one before it, so the depth has to grow strictly from 1 to
  // 99.
  for (size_t i = 1; i < depths.size(); ++i) EXPECT_GT(depths[i], depths[i - 1]) << i;
  // At 1 percent the box is all but flat.
  EXPECT_LT(depths[0], 3);
}

TEST(Views, SeriesStandOneBehindTheOtherInTheDepth) {
  Chart chart;
  strip(chart);
  chart.view3D = true;
  chart.setChart3DPercent(60);
  chart.clipPoints = false;  // the end points whole
  for (int i = 0; i < 2; ++i) {
    Series& s = chart.addSeries(SeriesKind::Point);
    // Both series get the same values, so whatever separates them in the image comes from their
    // place in the depth.
    for (double v : {10.0, 30.0, 20.0}) s.add(v, {}, kColours[i]);
  }
  const QImage image = render(chart, W, H);
  const PlotLayout& l = chart.lastLayout();
  // The second series lies half the depth behind the first: shifted up and to the right.
  const QPointF shift = l.depthShift * (l.depth / 2);
  const QRect first = colourBounds(image, toRgb(kColours[0])), second = colourBounds(image, toRgb(kColours[1]));
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // The left and top edges of the two sets of points differ by the shift and nothing else, as the
  // sets are equal in shape and neither is clipped.
  EXPECT_NEAR(second.left() - first.left(), shift.x(), 2);
  EXPECT_NEAR(second.top() - first.top(), shift.y(), 2);
}

// Reads one row through the bars and splits it into runs of front colour. A side drawn over a
// neighbouring front would shorten or hide its run.
TEST(Views, ABarsSideNeverCoversTheNextBarsFront) {
  Chart chart;
  strip(chart);
  chart.view3D = true;
  chart.setChart3DPercent(99);  // sides deeper than the gaps between bars
  for (int i = 0; i < 2; ++i) {
    Series& s = chart.addSeries(SeriesKind::Bar);
    s.marks.visible = false;
    for (int j = 0; j < 3; ++j) s.add(10, {}, kColours[i]);
  }
  const QImage image = render(chart, W, H);
  // Every front is whole: a solid block of its colour as wide as the first bar's front.
  std::vector<int> widths;
  // All the bars have the value 10, so the row through the middle of the first series crosses all
  // six.
  for (int x = 0, y = colourBounds(image, toRgb(kColours[0])).center().y(); x < W; ++x) {
    if (near(image.pixel(x, y), toRgb(kColours[0]), 0) || near(image.pixel(x, y), toRgb(kColours[1]), 0)) {
      // A run begins where the pixel to the left has another colour, so two fronts that touch
      // still count as two. Column 0 is tested first because it has no pixel to its left.
      if (x == 0 || !(near(image.pixel(x - 1, y), image.pixel(x, y), 0))) widths.push_back(0);
      ++widths.back();
    }
  }
  // Two series of three bars give six fronts; the check also makes sure that widths[0] exists.
  ASSERT_EQ(widths.size(), 6u);
  for (int w : widths) EXPECT_NEAR(w, widths[0], 1);
}

TEST(Views, RotationAndElevationChangeTheImage) {
  // Draws the same chart under the given view. The comparisons need fillSampleValues() to give the
  // same values at each call, or images would differ for a reason other than the view.
  auto image = [](bool orthogonal, int rotation, int elevation) {
    Chart chart;
    chart.setOrthogonal(orthogonal);
    chart.setRotation(rotation);
    chart.setElevation(elevation);
    chart.addSeries(SeriesKind::Bar).fillSampleValues(5);
    return render(chart, W, H);
  };
  const QImage base = image(false, 340, 340);
  // The three comparisons change one setting at a time from the base: the rotation, the elevation
  // and the kind of view.
  EXPECT_NE(base, image(false, 300, 340));
  EXPECT_NE(base, image(false, 340, 300));
  EXPECT_NE(base, image(true, 340, 340));
  EXPECT_EQ(image(true, 300, 300), image(true, 340, 340));  // the orthogonal view has no angles
}

}  // namespace
