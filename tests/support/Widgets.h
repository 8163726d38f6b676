#pragma once
// Helpers for tests of widgets: letting posted events run, logging paints, and a parent
// whose background shows through transparent children.
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QWidget>
#include <memory>

namespace zvo::test {

// Runs posted and pending events a few rounds, so that repaints and deferred work are done.
inline void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Counts the paint events of a widget and collects the regions painted.
struct PaintLog : QObject {
  explicit PaintLog(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++count;
      region += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
  int count = 0;
  QRegion region;
};

// A w x h widget that fills its background with the colour.
inline std::unique_ptr<QWidget> filledParent(int w, int h, const QColor& color) {
  auto parent = std::make_unique<QWidget>();
  parent->resize(w, h);
  QPalette pal = parent->palette();
  pal.setColor(QPalette::Window, color);
  parent->setPalette(pal);
  parent->setAutoFillBackground(true);
  return parent;
}

}  // namespace zvo::test
