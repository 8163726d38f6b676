#pragma once
// A chart: its series, four axes, legend, title and foot, background gradient and the 3D view
// with its walls. drawToMetaCanvas draws it into any rectangle of any canvas (screen, bitmap,
// printer, metafile) through canvas calls only.
//
// Sizes (fonts, pens, margins in pixels, arrow heads) are screen pixels of the chart at
// screenSize; a drawing into a rectangle of another size scales them with it, so a preview and
// a print of the same chart agree. Out-of-range 3D settings throw ChartError and change nothing.
// Not thread-safe: the chart belongs to the user-interface thread.
//
// The look, fixed once so that every run and machine draws the same chart:
// - colours: series and points take a 16-colour palette in turn (paletteColor); pies and
//   series with colorEachPoint colour each point; 3D faces are the colour shaded (tops 80 %,
//   sides 60 %, outlines 40 %); the panel is white; a gradient runs white to silver;
// - texts: Arial (through the font substitutes), title 13 px bold navy, foot 12 px maroon,
//   legend, axis labels and marks 11 px black, axis titles 11 px bold;
// - numbers: up to three decimals without trailing zeros ("." as separator) in marks and
//   legends, the tick step's decimals on axes; percentages as "25 %"; dates "yyyy-MM-dd"
//   (with "MM-dd hh:mm" for steps under a day);
// - axes: only left and bottom show at first; automatic ranges span the data (bars from 0),
//   widened to whole ticks of 1, 2 or 5 times a power of ten, dates to whole days; bars fill
//   70 % of a category slot, side by side per series; Gantt bars 60 % of a line;
// - legend: right, plain texts, the points of a lone series, else the series ("Series1" for
//   an untitled one); marks: visible on bars and pies only, values, in 0x80FFFF boxes;
// - pies: slices counterclockwise from three o'clock; the 3D side is 15 % of the height at most;
// - 3D: on, 15 % deep (the depth is that share of half the plot's smaller side), orthogonal
//   at 45 degrees up and to the right; turned views default to rotation and elevation 345;
//   each line, area and point series, and each bar kind, takes its own slot of the depth,
//   the first series in front;
//   walls white and clear, sizes 0; margins 3 % left and right, 4 % top and bottom.
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/chart/ChartError.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/Series.h"

namespace zvo::chart {

struct Axis {
  bool visible = true;
  QString title;        // the axis caption
  bool labels = true;
  AxisLabelStyle labelStyle = AxisLabelStyle::Auto;
  bool automatic = true;          // range from the data; else minimum..maximum
  double minimum = 0, maximum = 0;
  gdi::LogFont labelFont = chartFont(-11);
  gdi::LogFont titleFont = chartFont(-11, gdi::FW_BOLD);
  ColorRef labelColor = gdi::rgb(0, 0, 0);
};

// The legend lists the points of a lone series, else the series.
struct Legend {
  bool visible = true;
  LegendTextStyle textStyle = LegendTextStyle::Plain;
  LegendAlignment alignment = LegendAlignment::Right;
  gdi::LogFont font = chartFont(-11);
  ColorRef textColor = gdi::rgb(0, 0, 0);
};

// The title above the chart or the foot below it: one line per entry of text.
struct ChartText {
  bool visible = false;
  QStringList text;
  gdi::LogFont font;
  ColorRef color = 0;
};

struct Gradient {
  bool visible = false;
  GradientDirection direction = GradientDirection::TopBottom;
  ColorRef startColor = gdi::rgb(255, 255, 255);
  ColorRef endColor = gdi::rgb(192, 192, 192);
};

// A wall of the 3D box. A clear wall (solid false) draws its outline only; a transparent back
// wall draws nothing. size is the wall's thickness in screen pixels.
struct Wall {
  ColorRef color = gdi::rgb(255, 255, 255);
  bool solid = false;
  bool transparent = false;  // the back wall only
  int size = 0;
};

struct View3DOptions {
  bool orthogonal = true;  // depth drawn at 45 degrees up and right; else rotation and elevation
  int rotation = 345;      // 270..360 degrees; 360 looks straight at the front
  int elevation = 345;     // 270..360 degrees
};

// Where the last drawing put the plot, in screen pixels of the chart: the front plane of the
// plot box and the axis ranges it shows. Zoom and clicks map through it.
struct PlotLayout {
  bool valid = false;
  QRectF front;                  // the front plane of the plot box
  double bottomMin = 0, bottomMax = 1, leftMin = 0, leftMax = 1;
  QTransform toScreen;           // front-plane point (model) to screen
  double depth = 0;              // the box's depth in model units
  QPointF depthShift;            // screen shift per unit of depth
  // A point of the box (model x, y; z from the front, 0, to the back, depth) on screen.
  QPointF map(double x, double y, double z) const { return toScreen.map(QPointF(x, y)) + depthShift * z; }
};

class Chart {
 public:
  Chart();
  ~Chart();
  Chart(const Chart&) = delete;
  Chart& operator=(const Chart&) = delete;

  // ---- series, drawn in this order
  Series& addSeries(std::unique_ptr<Series> series);
  Series& addSeries(SeriesKind kind);
  void removeAllSeries();
  int seriesCount() const { return int(series_.size()); }
  Series& series(int index);  // throws ChartError when out of range
  const Series& series(int index) const;
  // The colour a series is drawn in: its own, else the palette's by position.
  ColorRef seriesColor(int index) const;
  // The palette: 16 colours, series and points take them in turn.
  static ColorRef paletteColor(int index);

  // ---- chart-wide switches and parts
  ColorRef color = gdi::rgb(255, 255, 255);  // the panel behind everything
  bool axisVisible = true;                   // every axis at once
  Axis& leftAxis() { return axes_[0]; }
  Axis& bottomAxis() { return axes_[1]; }
  Axis& topAxis() { return axes_[2]; }
  Axis& rightAxis() { return axes_[3]; }
  const Axis& leftAxis() const { return axes_[0]; }
  const Axis& bottomAxis() const { return axes_[1]; }
  const Axis& topAxis() const { return axes_[2]; }
  const Axis& rightAxis() const { return axes_[3]; }
  Axis& axis(AxisSide side) { return axes_[int(side)]; }
  const Axis& axis(AxisSide side) const { return axes_[int(side)]; }
  Legend legend;
  ChartText title, foot;
  Gradient gradient;
  // Margins around the chart in percent of its width (left, right) and height (top, bottom).
  double marginLeft = 3, marginRight = 3, marginTop = 4, marginBottom = 4;
  bool clipPoints = true;  // points outside the plot box are cut off

  // ---- 3D
  bool view3D = true;
  int chart3DPercent() const { return depth_; }
  void setChart3DPercent(int percent);  // 1..99
  const View3DOptions& view3DOptions() const { return options_; }
  void setOrthogonal(bool on) { options_.orthogonal = on; }
  void setRotation(int degrees);   // 270..360
  void setElevation(int degrees);  // 270..360
  bool view3DWalls = true;
  Wall leftWall, bottomWall, backWall;
  void setLeftWallSize(int size);  // 0..99 screen pixels

  // ---- drawing and the live view
  // The size of the chart on screen; drawings scale from it. Empty: the target's own size.
  QSize screenSize;
  void drawToMetaCanvas(gdi::Canvas& canvas, const gdi::Rect& rect) const;
  const PlotLayout& lastLayout() const { return layout_; }

  bool allowZoom = false;
  // Zooms the bottom and left axes (top and right follow) to a rectangle in screen pixels of
  // the last drawing; undoZoom gives every axis its range back.
  void zoomRect(const QRectF& screen);
  void undoZoom();
  bool isZoomed() const { return zoomed_; }
  // The axis values (bottom, left) under a screen point of the last drawing.
  std::optional<QPointF> valueAt(QPointF screen) const;

  // Tells the view that the chart changed (the view repaints).
  void update();
  std::function<void()> onChanged;

 private:
  friend class ChartRenderer;
  std::vector<std::unique_ptr<Series>> series_;
  Axis axes_[4];
  int depth_ = 15;
  View3DOptions options_;
  bool zoomed_ = false;
  struct SavedRange {
    bool automatic;
    double minimum, maximum;
  };
  SavedRange saved_[4]{};
  mutable PlotLayout layout_;
};

}  // namespace zvo::chart
