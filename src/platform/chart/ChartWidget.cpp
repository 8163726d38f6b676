/*
 * Renders the chart afresh into an image on each paint and turns mouse events into callbacks and
 * zoom calls. Press, move and release share the three flags and the two corner points: a press
 * arms them, moves promote it to a drag, and the release settles it as zoom, undo or click.
 * Changes in the chart come back through its onChanged hook, which schedules a repaint.
 */
#include "platform/chart/ChartWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gdi/PainterCanvas.h"

namespace zvo::chart {

namespace {
constexpr int kDragStart = 3;  // pixels the mouse moves before a press becomes a drag
}

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent), chart_(std::make_unique<Chart>()) {
  chart_->onChanged = [this] { QWidget::update(); };
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
}

// Detaches the hook first, so the chart cannot call update() on a widget being destroyed.
ChartWidget::~ChartWidget() { chart_->onChanged = nullptr; }

QPointF ChartWidget::toChart(QPoint p) const {
  const QSize s = chart_->screenSize;
  // With no chart size or widget size to scale by, the point passes through unchanged. Otherwise,
  // x = 200 in an 800-pixel widget showing a 400-pixel chart gives 100.
  if (s.isEmpty() || width() <= 0 || height() <= 0) return p;
  return {p.x() * double(s.width()) / width(), p.y() * double(s.height()) / height()};
}

void ChartWidget::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  QImage image(size(), QImage::Format_RGB32);
  // Qt does not erase the background of an opaque widget, so the image must cover every pixel.
  image.fill(Qt::white);
  {
    gdi::PainterCanvas canvas(image);
    chart_->drawToMetaCanvas(canvas, {0, 0, width(), height()});
  }
  QPainter p(this);
  p.drawImage(0, 0, image);
  if (dragging_) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(from_, to_).normalized());
  }
}

void ChartWidget::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (onMouseDown) onMouseDown(e->button(), e->modifiers(), p);
  if (e->button() == Qt::LeftButton) {
    pressed_ = true;
    dragging_ = moved_ = false;
    from_ = to_ = p;
  }
}

void ChartWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (onMouseMove) onMouseMove(e->buttons() & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton, e->modifiers(), p);
  if (!pressed_) return;
  to_ = p;
  // Stays set even if the mouse returns to its start, so such a press never ends as a click.
  if ((to_ - from_).manhattanLength() >= kDragStart) moved_ = true;
  if (moved_ && chart_->allowZoom) {
    dragging_ = true;
    QWidget::update();
  }
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const bool was = pressed_ && e->button() == Qt::LeftButton;
  const bool drag = dragging_, moved = moved_;
  // Cleared before any callback runs; the copies above carry the outcome.
  pressed_ = dragging_ = moved_ = false;
  if (was) to_ = p;
  if (was && drag && chart_->allowZoom) {
    // Down and to the right zooms in; any other way undoes the zoom.
    if (to_.x() > from_.x() && to_.y() > from_.y())
      chart_->zoomRect(QRectF(toChart(from_), toChart(to_)));
    else
      chart_->undoZoom();
    QWidget::update();
  }
  if (onMouseUp) onMouseUp(e->button(), e->modifiers(), p);
  if (was && !moved && onClick) onClick();
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (onDblClick) onDblClick();
  // Calls the base handler, so pressed_ stays false and the release that follows gives no second
  // onClick.
  QWidget::mousePressEvent(e);
}

}  // namespace zvo::chart
