#pragma once
// Lays a chart out and draws it into a rectangle of a canvas. The layout is worked out in the
// chart's screen pixels and every coordinate, pen width and font height is scaled to the
// target on the way out; texts keep their screen advances, scaled, so a print has the very
// layout of the screen. Only canvas calls draw, so a recording canvas records the chart.
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <optional>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/chart/Chart.h"

namespace zvo::chart {

class ChartRenderer {
 public:
  ChartRenderer(const Chart& chart, gdi::Canvas& canvas, const gdi::Rect& target);
  void draw();
  PlotLayout layout() const { return layout_; }

 private:
  struct Scale {
    double min = 0, max = 1, step = 1;
    bool category = false;  // ticks at the points' indices
    bool dateTime = false;
    bool used = false;      // some series is drawn against it
  };
  struct LegendEntry {
    QString text;
    ColorRef color;
  };
  struct Projection {
    QTransform front;  // (x, y) on the front plane to screen
    QPointF depth;     // screen shift per unit of depth
    QPointF map(double x, double y, double z) const { return front.map(QPointF(x, y)) + depth * z; }
  };

  // Coordinates and sizes.
  QPoint dev(QPointF p) const;
  int devX(double x) const;
  int devY(double y) const;
  int penWidth(double w) const;

  // Primitives in screen coordinates.
  void fillRect(const QRectF& r, ColorRef color);
  void polygon(const std::vector<QPointF>& points, ColorRef fill, std::optional<ColorRef> frame, double width = 1);
  void polyline(const std::vector<QPointF>& points, ColorRef color, double width = 1);
  void ellipse(const QRectF& box, std::optional<ColorRef> fill, std::optional<ColorRef> frame, double width = 1);
  void pieSlice(const QRectF& box, double startDegrees, double sweepDegrees, ColorRef fill, std::optional<ColorRef> frame);
  QSizeF measure(const QString& text, const gdi::LogFont& font);
  void text(QPointF topLeft, const QString& text, const gdi::LogFont& font, ColorRef color, int escapement = 0);
  void textBlock(const QRectF& box, const QStringList& lines, const gdi::LogFont& font, ColorRef color);

  // Parts.
  void drawBackground();
  QRectF layoutTitles(QRectF r);
  QRectF layoutLegend(QRectF r);
  std::vector<LegendEntry> legendEntries() const;
  void computeScales();
  void finishScale(Scale& s, double lengthPx, bool vertical, const Axis& axis);
  void placePlot(QRectF r);
  void drawWalls();
  void drawGrid();
  void drawSeries();
  void drawBars(const std::vector<int>& members);  // the series of one bar kind, side by side
  void drawLineLike(int index);
  void drawPointsOf(int index);
  void drawPie(int index, const QRectF& cell);
  void drawGantt(int index);
  void drawArrows(int index);
  void drawBubbles(int index);
  void drawShape(int index);
  void drawMarks();
  void drawAxes();
  void drawAxis(AxisSide side, const Scale& s);
  void drawLegend();

  // Values.
  double toX(double v) const;  // bottom axis value to front-plane x
  double toY(double v) const;  // left axis value to front-plane y
  QPointF at(double x, double y, double z = 0) const { return proj_.map(x, y, z); }
  ColorRef pointColor(int series, int point) const;
  QString markText(int series, int point) const;
  QString valueText(double v, const Scale* s = nullptr) const;
  std::vector<double> ticks(const Scale& s) const;
  std::vector<QString> axisLabelsAt(AxisSide side, const Scale& s, std::vector<double>* positions);
  bool anyAxes() const;

  const Chart& chart_;
  gdi::Canvas& cv_;
  gdi::Rect target_;
  double width_ = 0, height_ = 0;  // the chart in screen pixels
  double sx_ = 1, sy_ = 1;
  Scale bottom_, left_;
  QRectF front_;   // the plot's front plane (model coordinates)
  double depth_ = 0;
  Projection proj_;
  QRectF chartArea_;  // what remains for the plot after titles and legend
  QRectF legendBox_;
  std::vector<LegendEntry> legend_;
  int legendRows_ = 0;
  double legendLine_ = 0;
  struct MarkAnchor {
    int series, point;
    QPointF at;      // screen point the mark points from
    QPointF toward;  // unit direction from the point to the mark
  };
  std::vector<MarkAnchor> marks_;
  std::vector<std::pair<double, double>> zSlot_;  // each series' depth, front to back
  PlotLayout layout_;
};

}  // namespace zvo::chart
