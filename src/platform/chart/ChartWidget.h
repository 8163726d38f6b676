#pragma once
// The live view of a chart: paints it at the widget's size, reports the mouse to its owner and,
// while the chart allows zoom, zooms to a rectangle dragged down and to the right and undoes
// the zoom on a drag up or to the left. Belongs to the user-interface thread.
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/chart/Chart.h"

namespace zvo::chart {

class ChartWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ChartWidget(QWidget* parent = nullptr);
  ~ChartWidget() override;

  Chart& chart() { return *chart_; }
  const Chart& chart() const { return *chart_; }

  // Mouse reports in widget pixels; set by whoever owns the view.
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> onMouseDown, onMouseMove, onMouseUp;
  std::function<void()> onClick, onDblClick;

  // The chart's screen pixels under a widget point (they differ when screenSize is not the widget's).
  QPointF toChart(QPoint widget) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<Chart> chart_;
  bool pressed_ = false, moved_ = false, dragging_ = false;
  QPoint from_, to_;
};

}  // namespace zvo::chart
