// Series points and sample values.
#include <gtest/gtest.h>

#include "platform/chart/Series.h"

using namespace zvo::chart;

namespace {

// add() returns the point's index and also uses it as x, so the second point lies at x = 1.
// clear() starts the count at 0 again.
TEST(SeriesPoints, CategoryPointsTakeTheNextIndex) {
  Series s(SeriesKind::Bar);
  EXPECT_EQ(s.add(5, QStringLiteral("a")), 0);
  EXPECT_EQ(s.add(7), 1);
  EXPECT_EQ(s.points()[1].x, 1);
  EXPECT_EQ(s.points()[1].y, 7);
  EXPECT_EQ(s.points()[0].color, clDefault);
  s.clear();
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.add(1), 0);
}

class Samples : public ::testing::TestWithParam<int> {};

TEST_P(Samples, FitTheKindAndRepeat) {
  const SeriesKind kind = SeriesKind(GetParam());
  Series a(kind), b(kind);
  a.fillSampleValues(10);
  b.add(99);
  // b held a stray point before, so equal points in a and b show that the samples depend neither
  // on earlier content nor on the instance.
  b.fillSampleValues(10);  // replaces what was there
  // A shape is described by its two corners instead of points, so its samples are x0 to y1.
  if (kind == SeriesKind::Shape) {
    EXPECT_EQ(a.count(), 0);
    EXPECT_LT(a.x0, a.x1);
    EXPECT_LT(a.y0, a.y1);
    return;
  }
  ASSERT_EQ(a.count(), 10);
  ASSERT_EQ(b.count(), 10);
  for (int i = 0; i < 10; ++i) {
    const ChartPoint &p = a.points()[size_t(i)], &q = b.points()[size_t(i)];
    EXPECT_EQ(p.x, q.x);
    EXPECT_EQ(p.y, q.y);
    EXPECT_EQ(p.x2, q.x2);
    EXPECT_EQ(p.radius, q.radius);
    if (kind == SeriesKind::Gantt) {
      EXPECT_GT(p.x2, p.x);
    }
    if (kind == SeriesKind::Bubble) {
      EXPECT_GT(p.radius, 0);
    }
  }
  a.fillSampleValues(0);
  EXPECT_EQ(a.count(), 0);
  // A negative count behaves like 0 and leaves the series empty.
  a.fillSampleValues(-3);
  EXPECT_EQ(a.count(), 0);
}

// The end of Range is exclusive, so the values run from 0 to kSeriesKindCount - 1.
INSTANTIATE_TEST_SUITE_P(Chart, Samples, ::testing::Range(0, kSeriesKindCount));

}  // namespace
