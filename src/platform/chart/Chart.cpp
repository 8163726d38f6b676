/*
 * Keeps a chart's settings behind checked setters and turns screen points of the last drawing back
 * into axis values. drawToMetaCanvas hands the chart to a ChartRenderer and keeps the layout that
 * comes back; valueAt inverts that layout, and zoomRect builds on valueAt to rewrite the ranges of
 * the four axes. A chart must therefore have been drawn with axes before a zoom or a hit test has
 * an effect. Zooming itself draws nothing: it calls onChanged, and the new ranges show in the next
 * drawing.
 */
#include "platform/chart/Chart.h"

#include <string>

#include "platform/chart/ChartRenderer.h"

namespace zvo::chart {

namespace {
// Strong, distinct hues first, so that the first few series and slices tell apart at a glance.
constexpr ColorRef kPalette[16] = {
    gdi::rgb(255, 0, 0),     gdi::rgb(0, 160, 0),     gdi::rgb(255, 200, 0),   gdi::rgb(0, 0, 255),
    gdi::rgb(255, 0, 255),   gdi::rgb(0, 160, 160),   gdi::rgb(128, 128, 128), gdi::rgb(128, 0, 0),
    gdi::rgb(0, 0, 128),     gdi::rgb(128, 128, 0),   gdi::rgb(128, 0, 128),   gdi::rgb(0, 255, 0),
    gdi::rgb(255, 128, 64),  gdi::rgb(0, 128, 255),   gdi::rgb(192, 192, 192), gdi::rgb(0, 0, 0)};

void requireRange(int value, int low, int high, const char* what) {
  if (value < low || value > high)
    throw ChartError(std::string(what) + " must lie in " + std::to_string(low) + ".." + std::to_string(high) +
                     ", not " + std::to_string(value));
}
}  // namespace

Chart::Chart() {
  // Only the axes the series are drawn against show at first.
  topAxis().visible = false;
  rightAxis().visible = false;
  title.font = chartFont(-13, gdi::FW_BOLD);
  title.color = gdi::rgb(0, 0, 128);
  foot.font = chartFont(-12);
  foot.color = gdi::rgb(128, 0, 0);
  backWall.solid = false;
}

Chart::~Chart() = default;

Series& Chart::addSeries(std::unique_ptr<Series> s) {
  if (!s) throw ChartError("no series to add");
  series_.push_back(std::move(s));
  return *series_.back();
}

Series& Chart::addSeries(SeriesKind kind) { return addSeries(std::make_unique<Series>(kind)); }

void Chart::removeAllSeries() { series_.clear(); }

Series& Chart::series(int index) {
  // With no series the range is 0..-1, so index 0 throws as well.
  requireRange(index, 0, seriesCount() - 1, "series index");
  return *series_[size_t(index)];
}

const Series& Chart::series(int index) const {
  requireRange(index, 0, seriesCount() - 1, "series index");
  return *series_[size_t(index)];
}

// The second modulo brings negative positions into 0..15: -1 gives 15, as 16 gives 0.
ColorRef Chart::paletteColor(int index) { return kPalette[((index % 16) + 16) % 16]; }

ColorRef Chart::seriesColor(int index) const {
  const ColorRef c = series(index).color;
  return c == clDefault || c == clNone ? paletteColor(index) : c;
}

void Chart::setChart3DPercent(int percent) {
  requireRange(percent, 1, 99, "3D percent");
  depth_ = percent;
}

void Chart::setRotation(int degrees) {
  requireRange(degrees, 270, 360, "rotation");
  options_.rotation = degrees;
}

void Chart::setElevation(int degrees) {
  requireRange(degrees, 270, 360, "elevation");
  options_.elevation = degrees;
}

void Chart::setLeftWallSize(int size) {
  requireRange(size, 0, 99, "wall size");
  leftWall.size = size;
}

void Chart::drawToMetaCanvas(gdi::Canvas& canvas, const gdi::Rect& rect) const {
  ChartRenderer renderer(*this, canvas, rect);
  renderer.draw();
  // layout_ is mutable so that a const drawing can record it. A drawing that stops early or has no
  // axes leaves an invalid layout here, and valueAt then answers nothing.
  layout_ = renderer.layout();
}

std::optional<QPointF> Chart::valueAt(QPointF screen) const {
  if (!layout_.valid || !layout_.toScreen.isInvertible()) return std::nullopt;
  const QPointF model = layout_.toScreen.inverted().map(screen);
  const QRectF& f = layout_.front;
  if (f.width() <= 0 || f.height() <= 0) return std::nullopt;
  // A point outside the front plane is extrapolated, not clamped. With the plane from 50 to 250
  // and a range of 0..10, model x 100 gives 2.5 and x 30 gives -1.
  const double bx = layout_.bottomMin + (model.x() - f.left()) / f.width() * (layout_.bottomMax - layout_.bottomMin);
  const double ly = layout_.leftMin + (f.bottom() - model.y()) / f.height() * (layout_.leftMax - layout_.leftMin);
  return QPointF(bx, ly);
}

void Chart::zoomRect(const QRectF& screen) {
  const auto a = valueAt(screen.topLeft()), b = valueAt(screen.bottomRight());
  if (!a || !b || a->x() == b->x() || a->y() == b->y()) return;
  // The ranges are saved at the first zoom alone, so after several zooms in a row one undoZoom
  // goes back to the ranges before the first.
  if (!zoomed_)
    for (int i = 0; i < 4; ++i) saved_[i] = {axes_[i].automatic, axes_[i].minimum, axes_[i].maximum};
  zoomed_ = true;
  // Screen y grows downwards and values grow upwards, so the top left corner holds the larger y;
  // sorting also accepts a rectangle dragged backwards.
  const double x0 = std::min(a->x(), b->x()), x1 = std::max(a->x(), b->x());
  const double y0 = std::min(a->y(), b->y()), y1 = std::max(a->y(), b->y());
  auto range = [](Axis& axis, double low, double high) {
    axis.automatic = false;
    axis.minimum = low;
    axis.maximum = high;
  };
  range(bottomAxis(), x0, x1);
  range(topAxis(), x0, x1);
  range(leftAxis(), y0, y1);
  range(rightAxis(), y0, y1);
  update();
}

void Chart::undoZoom() {
  if (!zoomed_) return;
  for (int i = 0; i < 4; ++i) {
    axes_[i].automatic = saved_[i].automatic;
    axes_[i].minimum = saved_[i].minimum;
    axes_[i].maximum = saved_[i].maximum;
  }
  zoomed_ = false;
  update();
}

void Chart::update() {
  if (onChanged) onChanged();
}

}  // namespace zvo::chart
