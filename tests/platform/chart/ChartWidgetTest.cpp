// The live view: drag to zoom, drag back to undo, and the mouse reported to the owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "ChartTestSupport.h"
#include "platform/chart/ChartWidget.h"

using namespace zvo::chart;

namespace {

// button is the one that caused the event and held the buttons down after it. A press therefore
// passes the left button twice, a release passes it with none held, and a move passes no button
// with the left one held. sendEvent returns only once the widget has handled the event.
void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

void drag(QWidget& w, QPoint from, QPoint to) {
  send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // A stop halfway, so the widget sees movement before the end point. From (120, 80) to (260, 200)
  // it is (190, 140).
  send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void fill(ChartWidget& w) {
  // The fixed size keeps the pixel positions used by the tests inside the widget and makes grabbed
  // images comparable.
  w.resize(400, 300);
  Series& s = w.chart().addSeries(SeriesKind::Bar);
  for (int i = 0; i < 10; ++i) s.add(10 + i);
  (void)w.grab();  // paints once: the layout the mouse maps through
}

TEST(ChartWidget, DragDownRightZoomsAndDragBackUndoes) {
  ChartWidget w;
  w.chart().allowZoom = true;
  fill(w);
  const QImage before = w.grab().toImage();
  // Read before the drag, while the chart still has its full range. These are the limits the zoom
  // should set.
  const auto a = w.chart().valueAt(QPointF(120, 80)), b = w.chart().valueAt(QPointF(260, 200));
  ASSERT_TRUE(a && b);
  drag(w, {120, 80}, {260, 200});
  ASSERT_TRUE(w.chart().isZoomed());
  EXPECT_DOUBLE_EQ(w.chart().bottomAxis().minimum, a->x());
  EXPECT_DOUBLE_EQ(w.chart().bottomAxis().maximum, b->x());
  EXPECT_NE(w.grab().toImage(), before);
  // Ending to the left of and above the start undoes the zoom instead of choosing a new range. The
  // picture must then equal the first one pixel for pixel.
  drag(w, {260, 200}, {120, 80});
  EXPECT_FALSE(w.chart().isZoomed());
  EXPECT_EQ(w.grab().toImage(), before);
}

// allowZoom is left as the chart creates it, so this also pins its default to off.
TEST(ChartWidget, NoZoomUnlessAllowed) {
  ChartWidget w;
  fill(w);
  drag(w, {120, 80}, {260, 200});
  EXPECT_FALSE(w.chart().isZoomed());
}

TEST(ChartWidget, ReportsTheMouse) {
  ChartWidget w;
  fill(w);
  // Presses, moves and releases are logged in order as 'd', 'm' and 'u' with their positions.
  // Clicks and double clicks are only counted.
  std::vector<std::pair<char, QPoint>> seen;
  int clicks = 0, doubles = 0;
  w.onMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) {
    EXPECT_EQ(b, Qt::LeftButton);
    seen.push_back({'d', p});
  };
  w.onMouseMove = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) { seen.push_back({'m', p}); };
  w.onMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint p) { seen.push_back({'u', p}); };
  w.onClick = [&] { ++clicks; };
  w.onDblClick = [&] { ++doubles; };
  send(w, QEvent::MouseButtonPress, {30, 40}, Qt::LeftButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
  drag(w, {50, 60}, {90, 100});  // a drag is no click, zoom or not
  EXPECT_EQ(clicks, 1);
  send(w, QEvent::MouseButtonDblClick, {30, 40}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(doubles, 1);
  // The click gives two entries and the drag at least four: a press, two moves and a release.
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen[0], (std::pair<char, QPoint>{'d', {30, 40}}));
  EXPECT_EQ(seen[1], (std::pair<char, QPoint>{'u', {30, 40}}));
  EXPECT_EQ(seen[2], (std::pair<char, QPoint>{'d', {50, 60}}));
  // The double click was sent last, yet the log must still end with a release. Reporting it as a
  // press too would leave 'd' at the end.
  EXPECT_EQ(seen.back().first, 'u');
}

TEST(ChartWidget, RepaintsWhenTheChartIsUpdated) {
  ChartWidget w;
  fill(w);
  const QImage before = w.grab().toImage();
  w.chart().title.visible = true;
  w.chart().title.text = {QStringLiteral("Now titled")};
  w.chart().update();
  EXPECT_NE(w.grab().toImage(), before);
}

}  // namespace
