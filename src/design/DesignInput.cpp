/*
 * Answers the design window's input questions straight from Qt: live keyboard modifiers, cursor
 * position and a repeating timer.
 */
#include "design/DesignInput.h"

#include <QCursor>
#include <QGuiApplication>

namespace zvox::design {

bool DesignInput::ctrlDown() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

QPoint DesignInput::cursorPos() const { return QCursor::pos(); }

std::unique_ptr<RepeatTimer> DesignInput::newRepeatTimer() { return std::make_unique<QtRepeatTimer>(); }

QtRepeatTimer::QtRepeatTimer() {
  // Half a second until a caller sets another interval.
  timer_.setInterval(500);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (onTick) onTick();
  });
}

}  // namespace zvox::design
