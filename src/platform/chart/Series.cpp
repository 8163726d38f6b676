/*
 * Stores points in one flat list, with an add method for each way the ChartPoint fields are
 * filled. None of these methods checks the series kind, so the caller must pick the one that fits.
 * Sample filling clears the list and then goes through the same methods, except for shapes, which
 * hold corners instead of points.
 */
#include "platform/chart/Series.h"

#include <algorithm>
#include <cstdint>

namespace zvo::chart {

Series::Series(SeriesKind kind) : kind_(kind) {
  marks.font = chartFont(-11);
  font = chartFont(-11);
  // Values read naturally off bars and slices; on lines, areas and the rest they clutter.
  marks.visible = kind == SeriesKind::Bar || kind == SeriesKind::HorizBar || kind == SeriesKind::Pie;
  colorEachPoint = kind == SeriesKind::Pie;
}

int Series::add(double value, const QString& label, ColorRef c) {
  ChartPoint p;
  // Taken before the push, so the first point gets 0 and numbering restarts after clear().
  p.x = double(points_.size());
  p.y = value;
  p.label = label;
  p.color = c;
  points_.push_back(p);
  return count() - 1;
}

int Series::addGantt(double start, double end, double y, const QString& label) {
  return addGanttColor(start, end, y, label, clDefault);
}

int Series::addGanttColor(double start, double end, double y, const QString& label, ColorRef c) {
  ChartPoint p;
  p.x = start;
  p.x2 = end;
  p.y = y;
  p.label = label;
  p.color = c;
  points_.push_back(p);
  return count() - 1;
}

int Series::addArrow(double ax0, double ay0, double ax1, double ay1, const QString& label, ColorRef c) {
  ChartPoint p;
  p.x = ax0;
  p.y = ay0;
  p.x2 = ax1;
  p.y2 = ay1;
  p.label = label;
  p.color = c;
  points_.push_back(p);
  return count() - 1;
}

int Series::addBubble(double x, double y, double radius, const QString& label, ColorRef c) {
  ChartPoint p;
  p.x = x;
  p.y = y;
  p.radius = radius;
  p.label = label;
  p.color = c;
  points_.push_back(p);
  return count() - 1;
}

void Series::clear() { points_.clear(); }

namespace {
// Sample values come from one fixed linear congruential sequence, seeded by the kind, so a
// sample chart looks the same on every run and machine.
struct Sample {
  std::uint32_t state;
  explicit Sample(SeriesKind kind) : state(2463534242u + 7919u * std::uint32_t(kind)) {}
  // n must be positive. The state wraps modulo 2^32; the low bits of such a sequence repeat
  // quickly, so the lowest eight are dropped before the remainder is taken.
  int next(int n) {  // 0 .. n-1
    state = state * 1664525u + 1013904223u;
    return int((state >> 8) % std::uint32_t(n));
  }
};
// 2026-01-05 as days since 1899-12-30: Gantt samples start on a Monday.
constexpr double kSampleStart = 46027;
}  // namespace

void Series::fillSampleValues(int count) {
  clear();
  // A count of zero or less still leaves the series emptied, but a shape keeps its corners.
  if (count <= 0) return;
  Sample r(kind_);
  switch (kind_) {
    case SeriesKind::Gantt: {
      double start = kSampleStart;
      for (int i = 0; i < count; ++i) {
        const double len = 2 + r.next(6);
        addGantt(start, start + len, i, QStringLiteral("Task %1").arg(i + 1));
        // Moves on by 1 to len days, so a task starts after the previous one starts and no later
        // than it ends. A 4-day task starting on day 0 puts the next start on day 1, 2, 3 or 4.
        start += 1 + r.next(int(len));
      }
      break;
    }
    case SeriesKind::Arrow:
      for (int i = 0; i < count; ++i) {
        const double ax = r.next(100), ay = r.next(100);
        addArrow(ax, ay, ax + 10 + r.next(40), ay + r.next(60) - 30);
      }
      break;
    case SeriesKind::Bubble:
      for (int i = 0; i < count; ++i) addBubble(i * 10, 20 + r.next(60), 4 + r.next(8));
      break;
    // The count has no effect here beyond having to be positive.
    case SeriesKind::Shape:
      x0 = 10;
      y0 = 10;
      x1 = 90;
      y1 = 90;
      break;
    default: {
      double v = 200 + r.next(400);
      for (int i = 0; i < count; ++i) {
        add(v);
        // A random walk with steps from -100 to 100, held at 20 or above: from 50, a draw of 10
        // gives -40, which becomes 20.
        v = std::max(20.0, v + r.next(201) - 100);
      }
      break;
    }
  }
}

}  // namespace zvo::chart
