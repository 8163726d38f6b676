// The chart model: ranges of the 3D settings, series access, colours, zoom and its undo,
// manual axis ranges, and drawings that scale from the chart's screen size.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "platform/gdi/PainterCanvas.h"

using namespace zvo::chart;
using namespace zvo::chart::test;
using zvo::gdi::rgb;

namespace {

// One row of the range test: how to set a property, how to read it back, the value to try and
// whether the setter should take it. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct RangeCase {
  const char* name;
  std::function<void(Chart&, int)> set;
  std::function<int(const Chart&)> get;
  int value;
  bool accepted;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class Ranges : public ::testing::TestWithParam<RangeCase> {};

// The value is read before the setter runs, so that a refused one can be shown to change nothing.
// With rotation 361, for example, setRotation throws ChartError and the rotation read afterwards
// equals the one the new chart started with.
TEST_P(Ranges, OutOfRangeThrowsAndKeepsTheValue) {
  const RangeCase& c = GetParam();
  Chart chart;
  const int before = c.get(chart);
  if (c.accepted) {
    EXPECT_NO_THROW(c.set(chart, c.value));
    EXPECT_EQ(c.get(chart), c.value);
  } else {
    EXPECT_THROW(c.set(chart, c.value), ChartError);
    EXPECT_EQ(c.get(chart), before);
  }
}

const auto depthSet = [](Chart& c, int v) { c.setChart3DPercent(v); };
const auto depthGet = [](const Chart& c) { return c.chart3DPercent(); };
const auto rotSet = [](Chart& c, int v) { c.setRotation(v); };
const auto rotGet = [](const Chart& c) { return c.view3DOptions().rotation; };
const auto elevSet = [](Chart& c, int v) { c.setElevation(v); };
const auto elevGet = [](const Chart& c) { return c.view3DOptions().elevation; };
const auto wallSet = [](Chart& c, int v) { c.setLeftWallSize(v); };
const auto wallGet = [](const Chart& c) { return c.leftWall.size; };

// Each property is tried on both sides of both its limits: depth takes 1 to 99, rotation and
// elevation 270 to 360, and the left wall 0 to 99.
const RangeCase kRanges[] = {
    {"1_depth_0", depthSet, depthGet, 0, false},       {"2_depth_1", depthSet, depthGet, 1, true},
    {"3_depth_99", depthSet, depthGet, 99, true},      {"4_depth_100", depthSet, depthGet, 100, false},
    {"5_rotation_269", rotSet, rotGet, 269, false},    {"6_rotation_270", rotSet, rotGet, 270, true},
    {"7_rotation_360", rotSet, rotGet, 360, true},     {"8_rotation_361", rotSet, rotGet, 361, false},
    {"9_elevation_269", elevSet, elevGet, 269, false}, {"10_elevation_270", elevSet, elevGet, 270, true},
    {"11_elevation_360", elevSet, elevGet, 360, true}, {"12_elevation_361", elevSet, elevGet, 361, false},
    {"13_wall_minus1", wallSet, wallGet, -1, false},   {"14_wall_0", wallSet, wallGet, 0, true},
    {"15_wall_99", wallSet, wallGet, 99, true},        {"16_wall_100", wallSet, wallGet, 100, false},
};
INSTANTIATE_TEST_SUITE_P(Chart, Ranges, ::testing::ValuesIn(kRanges),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ChartSeries, AccessOutsideTheListThrows) {
  Chart chart;
  EXPECT_THROW(chart.series(0), ChartError);
  chart.addSeries(SeriesKind::Bar);
  EXPECT_NO_THROW(chart.series(0));
  // With one series only index 0 is valid, so 1 is the first index past the end.
  EXPECT_THROW(chart.series(1), ChartError);
  EXPECT_THROW(chart.series(-1), ChartError);
  // A null series is refused when it is added, so the list never gains an empty entry this way.
  EXPECT_THROW(chart.addSeries(std::unique_ptr<Series>()), ChartError);
  chart.removeAllSeries();
  EXPECT_EQ(chart.seriesCount(), 0);
}

TEST(ChartSeries, ColoursComeFromThePaletteUnlessSet) {
  Chart chart;
  for (int i = 0; i < 3; ++i) chart.addSeries(SeriesKind::Line);
  chart.series(1).color = rgb(1, 2, 3);
  // clNone counts as not set: series 2 falls back to the palette just like series 0, whose colour
  // was left alone.
  chart.series(2).color = clNone;
  EXPECT_EQ(chart.seriesColor(0), Chart::paletteColor(0));
  EXPECT_EQ(chart.seriesColor(1), rgb(1, 2, 3));
  EXPECT_EQ(chart.seriesColor(2), Chart::paletteColor(2));
  // The palette's 16 colours differ from one another and from white, and then repeat.
  for (int i = 0; i < 16; ++i) {
    EXPECT_NE(Chart::paletteColor(i), rgb(255, 255, 255));
    for (int j = 0; j < i; ++j) EXPECT_NE(Chart::paletteColor(i), Chart::paletteColor(j)) << i << " " << j;
  }
  EXPECT_EQ(Chart::paletteColor(16), Chart::paletteColor(0));
}

TEST(ChartUpdate, TellsTheView) {
  Chart chart;
  int told = 0;
  chart.onChanged = [&] { ++told; };
  // The callback has already run when update() returns, once per call.
  chart.update();
  EXPECT_EQ(told, 1);
}

// A bar chart of 10 categories, drawn once so that zoom has a layout to work with.
void tenBars(Chart& chart) {
  // Without legend, title, axes and walls, palette colours found in the image can be put down to
  // the bars.
  strip(chart);
  Series& s = chart.addSeries(SeriesKind::Bar);
  s.marks.visible = false;
  // Each bar gets the palette colour of its own index, which lets the zoom test tell which bars
  // are visible.
  s.colorEachPoint = true;
  for (int i = 0; i < 10; ++i) s.add(10 + i);
  // The image itself is dropped. The call matters because valueAt and zoomRect work from the
  // layout of the last drawing and do nothing before there is one.
  render(chart, 400, 300);
}

TEST(ChartZoom, ToTheValuesUnderTheRectangleAndBack) {
  Chart chart;
  tenBars(chart);
  // The values under the two corners are read before the zoom, because they are the axis limits
  // the zoom is expected to set.
  const auto a = chart.valueAt(QPointF(100, 50)), b = chart.valueAt(QPointF(200, 250));
  ASSERT_TRUE(a && b);
  int told = 0;
  chart.onChanged = [&] { ++told; };
  chart.zoomRect(QRectF(QPointF(100, 50), QPointF(200, 250)));
  EXPECT_TRUE(chart.isZoomed());
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(chart.bottomAxis().automatic);
  EXPECT_DOUBLE_EQ(chart.bottomAxis().minimum, a->x());
  EXPECT_DOUBLE_EQ(chart.bottomAxis().maximum, b->x());
  // Pixel rows grow downwards while values grow upwards, so the lower corner b gives the left axis
  // its minimum and the upper corner a its maximum.
  EXPECT_DOUBLE_EQ(chart.leftAxis().minimum, b->y());
  EXPECT_DOUBLE_EQ(chart.leftAxis().maximum, a->y());
  // Zoomed in, fewer bars show, each wider.
  const QImage zoomed = render(chart, 400, 300);
  int shown = 0;
  // Adds 1 for each bar whose palette colour occurs in the image. The checks below want some of
  // the ten bars but not all, so 1 to 9.
  for (int i = 0; i < 10; ++i) shown += !colourBounds(zoomed, toRgb(Chart::paletteColor(i))).isNull();
  EXPECT_LT(shown, 10);
  EXPECT_GT(shown, 0);
  chart.undoZoom();
  EXPECT_FALSE(chart.isZoomed());
  EXPECT_TRUE(chart.bottomAxis().automatic);
  EXPECT_TRUE(chart.leftAxis().automatic);
  // One call came from the zoom and one from the undo. The second undo finds nothing to restore
  // and must not notify, so the count stays at 2.
  EXPECT_EQ(told, 2);
  chart.undoZoom();  // nothing to undo
  EXPECT_EQ(told, 2);
}

TEST(ChartZoom, UndoGivesAManualRangeBack) {
  Chart chart;
  // The manual range is in place before tenBars draws, so the layout that the zoom maps through is
  // already built with it.
  chart.leftAxis().automatic = false;
  chart.leftAxis().minimum = -50;
  chart.leftAxis().maximum = 150;
  tenBars(chart);
  chart.zoomRect(QRectF(QPointF(100, 50), QPointF(200, 250)));
  chart.zoomRect(QRectF(QPointF(120, 60), QPointF(180, 200)));  // twice: undo goes all the way back
  chart.undoZoom();
  EXPECT_FALSE(chart.leftAxis().automatic);
  // The range from before the first zoom returns, not the one the first zoom had set. The bottom
  // axis was automatic then and becomes automatic again.
  EXPECT_EQ(chart.leftAxis().minimum, -50);
  EXPECT_EQ(chart.leftAxis().maximum, 150);
  EXPECT_TRUE(chart.bottomAxis().automatic);
}

TEST(ChartZoom, NothingBeforeADrawingOrOnAnEmptyRectangle) {
  Chart chart;
  // Without a layout there is nothing to map pixels through: valueAt gives no value, and zoomRect
  // leaves the chart unzoomed instead of throwing.
  EXPECT_FALSE(chart.valueAt(QPointF(10, 10)));
  chart.zoomRect(QRectF(0, 0, 100, 100));
  EXPECT_FALSE(chart.isZoomed());
  tenBars(chart);
  // Both corners have x = 100. A zoom to this rectangle would give the bottom axis equal limits,
  // so it is ignored.
  chart.zoomRect(QRectF(QPointF(100, 50), QPointF(100, 250)));  // no width
  EXPECT_FALSE(chart.isZoomed());
}

TEST(ChartAxes, AManualRangeSetsTheScale) {
  Chart chart;
  strip(chart);
  chart.leftAxis().automatic = false;
  chart.leftAxis().minimum = 0;
  chart.leftAxis().maximum = 200;
  Series& s = chart.addSeries(SeriesKind::Bar);
  s.marks.visible = false;
  s.add(100, {}, rgb(200, 30, 30));
  const QImage image = render(chart, 400, 300);
  // 0xC81E1E is the bar's rgb(200, 30, 30) written as 0xRRGGBB: 200 is C8 and 30 is 1E.
  const QRect bar = colourBounds(image, 0xC81E1E);
  // On a scale of 0 to 200 a bar of 100 reaches half the height of the plot's front rectangle. The
  // check allows 1.5 pixels either way.
  EXPECT_NEAR(bar.height() + 1, chart.lastLayout().front.height() / 2, 1.5);
}

TEST(ChartScale, ADrawingIntoAnotherSizeScalesFromTheScreenSize) {
  auto make = [](Chart& chart) {
    chart.title.visible = true;
    chart.title.text = {QStringLiteral("Scaled")};
    Series& s = chart.addSeries(SeriesKind::Bar);
    s.add(30, {}, rgb(200, 30, 30));
    s.add(60, {}, rgb(30, 150, 30));
    // The small drawing has exactly this size, so its scale is 1. The big one is twice as wide and
    // high, so positions and fonts should double.
    chart.screenSize = QSize(200, 150);
  };
  Chart chart;
  make(chart);
  const QImage small = render(chart, 200, 150), big = render(chart, 400, 300);
  for (QRgb c : {0xC81E1Eu, 0x1E961Eu}) {
    const QRect a = colourBounds(small, c), b = colourBounds(big, c);
    ASSERT_FALSE(a.isNull());
    // An edge at pixel 40 in the small image must lie within 77 to 83 in the big one.
    EXPECT_NEAR(b.left(), 2 * a.left(), 3);
    EXPECT_NEAR(b.right(), 2 * a.right(), 3);
    EXPECT_NEAR(b.top(), 2 * a.top(), 3);
    EXPECT_NEAR(b.bottom(), 2 * a.bottom(), 3);
  }
  // The title's font doubles as well.
  const QRect t1 = colourBounds(small.copy(0, 0, 200, 20), 0x000080, 60);
  const QRect t2 = colourBounds(big.copy(0, 0, 400, 40), 0x000080, 60);
  EXPECT_NEAR(t2.width(), 2 * t1.width(), 4);
  EXPECT_NEAR(t2.height(), 2 * t1.height(), 3);
}

}  // namespace

namespace {

TEST(ChartDrawing, LeavesTheCanvasAsItWasAndStaysInItsRectangle) {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The canvas lives in its own block, so it is finished with the image before inkBounds reads
    // the pixels.
    zvo::gdi::PainterCanvas canvas(image);
    // Pen, brush, text colour and alignment are given unusual values first. A drawing that merely
    // reset them to defaults, without restoring the caller's, would then fail the comparison.
    canvas.setPen({zvo::gdi::PS_DASH, 3, rgb(1, 2, 3)});
    canvas.setBrush({zvo::gdi::BS_HATCHED, rgb(4, 5, 6), zvo::gdi::HS_CROSS});
    canvas.setTextColor(rgb(7, 8, 9));
    canvas.setTextAlign(zvo::gdi::TA_BASELINE | zvo::gdi::TA_RIGHT);
    // This is a copy, so the drawing cannot change it. The state read afterwards is compared with
    // it field by field.
    const zvo::gdi::DcState before = canvas.state();
    const int level = canvas.saveLevel();
    Chart chart;
    chart.gradient.visible = true;
    chart.gradient.startColor = rgb(200, 200, 255);  // ink up to every edge
    chart.addSeries(SeriesKind::Pie).fillSampleValues(5);
    chart.addSeries(SeriesKind::Bar).fillSampleValues(5);
    // The right and bottom edges are exclusive: the rectangle covers x from 50 to 249 and y from
    // 40 to 159, which is the box expected at the end. Since the gradient inks each edge, a
    // drawing that is too small fails as surely as one that spills over.
    chart.drawToMetaCanvas(canvas, {50, 40, 250, 160});
    const zvo::gdi::DcState& after = canvas.state();
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_EQ(after.brush, before.brush);
    EXPECT_EQ(after.font, before.font);
    EXPECT_EQ(after.textColor, before.textColor);
    EXPECT_EQ(after.textAlign, before.textAlign);
    EXPECT_EQ(after.bkMode, before.bkMode);
    EXPECT_EQ(after.clip.has_value(), before.clip.has_value());
    EXPECT_EQ(canvas.saveLevel(), level);
  }
  EXPECT_EQ(inkBounds(image), QRect(QPoint(50, 40), QPoint(249, 159)));
}

}  // namespace
