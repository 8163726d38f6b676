// Broken and extreme data never crash or hang a drawing: a bounded random loop over kinds,
// values (huge, infinite, NaN), settings and target sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "ChartTestSupport.h"
#include "platform/emf/RecordingCanvas.h"

using namespace zvo::chart;
using namespace zvo::chart::test;

namespace {

// About one call in three returns one of the ten special values. The others return a finite number
// in [-1000, 1000), so ordinary and broken values meet in one chart.
double wild(std::mt19937& r) {
  static const double specials[] = {0, -0.0, 1e300, -1e300, 1e-300, std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(), std::nan(""), 1e20, 46083.5};
  if (r() % 3 == 0) return specials[r() % std::size(specials)];
  return std::uniform_real_distribution<double>(-1000, 1000)(r);
}

TEST(ChartRobustness, RandomChartsDrawWithoutFault) {
  // The fixed seed gives the same raw random numbers on each run, so a round that fails can be run
  // again.
  std::mt19937 r(20261227);
  for (int round = 0; round < 300; ++round) {
    Chart chart;
    // Gives 0 to 3 series. With 0 the chart is drawn empty.
    const int series = int(r() % 4);
    for (int i = 0; i < series; ++i) {
      Series& s = chart.addSeries(SeriesKind(r() % kSeriesKindCount));
      s.marks.visible = r() % 2;
      s.marks.style = MarksStyle(r() % 9);
      s.colorEachPoint = r() % 2;
      s.style = ShapeStyle(r() % kShapeStyleCount);
      s.x0 = wild(r), s.y0 = wild(r), s.x1 = wild(r), s.y1 = wild(r);
      s.arrowWidth = int(r() % 40), s.arrowHeight = int(r() % 40);
      s.transparent = r() % 2;
      s.text = {QStringLiteral("text")};
      const int points = int(r() % 8);
      for (int j = 0; j < points; ++j) {
        // The way a point is added is drawn without regard to the series kind, so a bar series can
        // also hold gantt, arrow or bubble points.
        switch (r() % 4) {
          case 0: s.add(wild(r), QStringLiteral("p%1").arg(j)); break;
          case 1: s.addGantt(wild(r), wild(r), wild(r), QStringLiteral("g")); break;
          case 2: s.addArrow(wild(r), wild(r), wild(r), wild(r)); break;
          case 3: s.addBubble(wild(r), wild(r), wild(r)); break;
        }
      }
    }
    chart.view3D = r() % 2;
    chart.setOrthogonal(r() % 2);
    // r() % 91 is 0 to 90, so the angle lies in 270 to 360, the range the setter accepts. The
    // calls below likewise keep to 1 to 99 for depth and 0 to 99 for the wall. A value outside
    // would throw ChartError and end the test.
    chart.setRotation(270 + int(r() % 91));
    chart.setElevation(270 + int(r() % 91));
    chart.setChart3DPercent(1 + int(r() % 99));
    chart.setLeftWallSize(int(r() % 100));
    chart.view3DWalls = r() % 2;
    chart.legend.visible = r() % 2;
    chart.legend.alignment = LegendAlignment(r() % 4);
    chart.legend.textStyle = LegendTextStyle(r() % 6);
    chart.gradient.visible = r() % 2;
    chart.gradient.direction = GradientDirection(r() % 7);
    chart.clipPoints = r() % 2;
    for (AxisSide side : {AxisSide::Left, AxisSide::Bottom, AxisSide::Top, AxisSide::Right}) {
      chart.axis(side).visible = r() % 2;
      chart.axis(side).labelStyle = AxisLabelStyle(r() % 5);
      // Minimum and maximum are drawn independently, so a manual range may be reversed, empty,
      // infinite or NaN.
      if (r() % 4 == 0) {
        chart.axis(side).automatic = false;
        chart.axis(side).minimum = wild(r);
        chart.axis(side).maximum = wild(r);
      }
    }
    chart.marginLeft = r() % 5 == 0 ? 60 : 3;
    // Either side may be 0. The image and the canvas need at least 1 pixel, hence the std::max
    // calls, but drawToMetaCanvas below still gets the raw w and h and so also meets empty
    // rectangles.
    const int w = int(r() % 300), h = int(r() % 200);
    if (r() % 3 == 0) chart.screenSize = QSize(int(r() % 500), int(r() % 500));
    const QImage image = render(chart, std::max(w, 1), std::max(h, 1));
    EXPECT_FALSE(image.isNull());
    // One round in ten, 30 of the 300, also goes through the recording canvas, which must still
    // yield a metafile with bytes in it.
    if (round % 10 == 0) {
      zvo::emf::RecordingCanvas canvas(QSize(std::max(w, 1), std::max(h, 1)),
                                       zvo::gdi::DeviceInfo::screen(QSize(std::max(w, 1), std::max(h, 1))));
      chart.drawToMetaCanvas(canvas, {0, 0, w, h});
      EXPECT_GT(canvas.finish().nBytes(), 0u);
    }
  }
}

}  // namespace
