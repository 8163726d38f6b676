#pragma once
// One series of a chart: its kind, title, colour, marks and points. A series is owned by whoever
// created it until a Chart takes it. Not thread-safe: one thread (the user-interface thread).
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/chart/ChartTypes.h"
#include "platform/gdi/GdiTypes.h"

namespace zvo::chart {

// One point. What the numbers mean depends on the kind:
//   category kinds (line, bar, ..., pie): x is the point's index, y its value;
//   Gantt: x start, x2 end (date-time values), y the line;
//   arrow: from (x, y) to (x2, y2);  bubble: centre (x, y) and radius (vertical axis units).
struct ChartPoint {
  double x = 0, y = 0, x2 = 0, y2 = 0, radius = 0;
  QString label;
  ColorRef color = clDefault;  // clDefault: the series colour, or the palette when each point is coloured
};

// The boxes with the points' values.
struct Marks {
  bool visible = false;
  MarksStyle style = MarksStyle::Value;
  bool transparent = false;              // no box: neither fill nor frame
  ColorRef backColor = gdi::rgb(255, 255, 128);  // 0x80FFFF
  gdi::LogFont font;
};

class Series {
 public:
  explicit Series(SeriesKind kind);

  SeriesKind kind() const { return kind_; }
  bool isHorizontal() const { return kind_ == SeriesKind::HorizBar; }
  // Pie series draw in their own circle; all others use the bottom and left axes.
  bool usesAxes() const { return kind_ != SeriesKind::Pie; }

  QString title;
  ColorRef color = clDefault;  // clDefault or clNone: the chart's palette colour of this series
  // Each point in its own palette colour. Pies always do.
  bool colorEachPoint = false;
  Marks marks;

  // Category kinds: the next point at index count(). Returns the point's index.
  int add(double value, const QString& label = {}, ColorRef color = clDefault);
  int addGantt(double start, double end, double y, const QString& label = {});
  int addGanttColor(double start, double end, double y, const QString& label, ColorRef color);
  int addArrow(double x0, double y0, double x1, double y1, const QString& label = {}, ColorRef color = clDefault);
  int addBubble(double x, double y, double radius, const QString& label = {}, ColorRef color = clDefault);
  void clear();
  // Replaces the points with count sample points fitting the kind (a shape gets its rectangle).
  void fillSampleValues(int count);

  const std::vector<ChartPoint>& points() const { return points_; }
  int count() const { return int(points_.size()); }

  // Arrow heads, in screen pixels of the chart.
  int arrowWidth = 8, arrowHeight = 8;

  // Shapes: the rectangle between two corners in axis units, a style, text lines and the
  // outline and fill. A transparent shape draws its outline only.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ShapeStyle style = ShapeStyle::Rectangle;
  QStringList text;
  bool transparent = false;
  gdi::Pen pen{gdi::PS_SOLID, 1, gdi::rgb(0, 0, 0)};
  ColorRef brushColor = clDefault;  // clDefault: the series colour
  gdi::LogFont font;

 private:
  SeriesKind kind_;
  std::vector<ChartPoint> points_;
};

}  // namespace zvo::chart
