// The transparent control base: the parent shows through unpainted pixels, an
// opaque control fills its background, and redraws reach old and new places.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <memory>

#include "common/PDTransBaseControlUnit.h"
#include "support/Widgets.h"

using namespace zvox;

namespace {

// Places a small control on a coloured parent and checks either rendered pixels or logged paint
// events. The three colours differ, so a pixel tells whether the parent, the control's own
// background or its mark was drawn there. Tests that count repaints first show the widgets and let
// events settle, then attach a PaintLog, so the first paint is not counted.
const QColor kParent(255, 0, 255), kOwn(0, 200, 0), kMark(200, 0, 0);

// A control that paints a single mark at (1, 1).
class MarkControl : public TPDTransBaseControl {
 public:
  using TPDTransBaseControl::TPDTransBaseControl;

 protected:
  void Paint(QPainter& Canvas) override { Canvas.fillRect(QRect(1, 1, 1, 1), kMark); }
};

using zvo::test::PaintLog;
using zvo::test::settle;

std::unique_ptr<QWidget> makeParent(int w, int h) { return zvo::test::filledParent(w, h, kParent); }

QImage render(QWidget& w) {
  QImage img(w.size(), QImage::Format_RGB32);
  // Black is none of the test colours, so a pixel that nothing painted can't pass for the parent.
  img.fill(Qt::black);
  w.render(&img);
  return img;
}

QColor at(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

}  // namespace

TEST(TransBase, TransparentAfterCreation) {
  auto parent = makeParent(40, 40);
  MarkControl c(parent.get());
  EXPECT_TRUE(c.Transparent());
  EXPECT_FALSE(c.autoFillBackground());
}

TEST(TransBase, UnpaintedPixelsShowTheParentOnlyWhenTransparent) {
  struct Case { bool transparent; QColor unpainted; };
  for (const Case& tc : {Case{true, kParent}, Case{false, kOwn}, Case{true, kParent}}) {
    auto parent = makeParent(40, 40);
    // The parent owns the control and deletes it, so the raw pointer is never freed here.
    auto* c = new MarkControl(parent.get());
    QPalette pal = c->palette();
    pal.setColor(QPalette::Window, kOwn);
    c->setPalette(pal);
    c->setGeometry(10, 10, 5, 5);
    // Setting the opposite value first makes the next call a real change in each case; new
    // controls already start out transparent.
    c->SetTransparent(!tc.transparent);
    c->SetTransparent(tc.transparent);
    c->show();
    const QImage img = render(*parent);
    SCOPED_TRACE(tc.transparent);
    EXPECT_EQ(at(img, 11, 11), kMark);
    // The control covers 10 to 14 on both axes and its mark lands on (11, 11). These points are
    // three corners and the mark's right neighbour; 9 and 15 below lie just outside.
    for (QPoint p : {QPoint(10, 10), QPoint(14, 14), QPoint(12, 11), QPoint(10, 14)}) EXPECT_EQ(at(img, p.x(), p.y()), tc.unpainted);
    EXPECT_EQ(at(img, 9, 9), kParent);
    EXPECT_EQ(at(img, 15, 15), kParent);
  }
}

TEST(TransBase, SetBoundsRedrawsOldAndNewPlace) {
  auto parent = makeParent(60, 60);
  auto* c = new MarkControl(parent.get());
  c->SetBounds(5, 5, 6, 6);
  c->show();
  parent->show();
  settle();
  PaintLog log(parent.get());
  c->SetBounds(30, 20, 8, 8);
  settle();
  EXPECT_EQ(c->geometry(), QRect(30, 20, 8, 8));
  // The parent paints beneath both places: the old one is uncovered, the new one shows through.
  EXPECT_TRUE(log.region.contains(QRect(5, 5, 6, 6)));
  EXPECT_TRUE(log.region.contains(QRect(30, 20, 8, 8)));
  const QImage img = render(*parent);
  EXPECT_EQ(at(img, 6, 6), kParent);
  EXPECT_EQ(at(img, 31, 21), kMark);
}

TEST(TransBase, InvalidateRedrawsExceptATransparentControlWithoutParent) {
  struct Case { bool placed; bool transparent; bool repaints; };
  // Only the last case expects no repaint: a transparent control with no parent.
  for (const Case& tc : {Case{true, true, true}, Case{true, false, true}, Case{false, false, true},
                         Case{false, true, false}}) {
    SCOPED_TRACE(testing::Message() << "placed " << tc.placed << " transparent " << tc.transparent);
    auto parent = makeParent(40, 40);
    std::unique_ptr<MarkControl> own;
    MarkControl* c = nullptr;
    if (tc.placed) {
      c = new MarkControl(parent.get());
    } else {
      // Without a parent nothing else would delete the control, so this pointer owns it.
      own = std::make_unique<MarkControl>(nullptr);
      c = own.get();
    }
    c->SetBounds(5, 5, 10, 10);
    c->SetTransparent(tc.transparent);
    c->show();
    parent->show();
    settle();
    PaintLog log(c);
    c->Invalidate();
    settle();
    EXPECT_EQ(log.count > 0, tc.repaints);
  }
}

TEST(TransBase, SetBoundsWithoutParentOnlyPlacesIt) {
  MarkControl c(nullptr);
  c.SetBounds(3, 4, 9, 8);
  EXPECT_EQ(c.size(), QSize(9, 8));
  EXPECT_EQ(c.pos(), QPoint(3, 4));
}

TEST(TransBase, FocusChangesRedrawTheControl) {
  for (QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut}) {
    auto parent = makeParent(40, 40);
    auto* c = new MarkControl(parent.get());
    c->SetBounds(5, 5, 10, 10);
    c->show();
    parent->show();
    settle();
    PaintLog log(c);
    QFocusEvent e(type, Qt::OtherFocusReason);
    // Sent straight to the control, so the test does not depend on the window system granting real
    // focus.
    QApplication::sendEvent(c, &e);
    settle();
    EXPECT_GT(log.count, 0) << type;
  }
}
