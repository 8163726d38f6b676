#pragma once
// What the design window asks of the keyboard, the cursor and the clock, behind
// one replaceable source: on some platforms (offscreen among them) synthetic
// mouse moves carry no modifiers and move no cursor, and the modifier query
// keeps its last answer, so tests put their own source in its place.
#include <QPoint>
#include <QTimer>
#include <functional>
#include <memory>

namespace zvox::design {

// The repeat timer of held tool buttons.
class RepeatTimer {
 public:
  virtual ~RepeatTimer() = default;
  virtual void start() = 0;  // at the current interval
  virtual void stop() = 0;
  virtual bool active() const = 0;
  virtual int interval() const = 0;
  virtual void setInterval(int ms) = 0;
  std::function<void()> onTick;
};

class DesignInput {
 public:
  virtual ~DesignInput() = default;
  // The Ctrl key is held at this moment.
  virtual bool ctrlDown() const;
  // The cursor's screen position now.
  virtual QPoint cursorPos() const;
  virtual std::unique_ptr<RepeatTimer> newRepeatTimer();
};

// A QTimer.
class QtRepeatTimer : public RepeatTimer {
 public:
  QtRepeatTimer();
  void start() override { timer_.start(); }
  void stop() override { timer_.stop(); }
  bool active() const override { return timer_.isActive(); }
  int interval() const override { return timer_.interval(); }
  void setInterval(int ms) override { timer_.setInterval(ms); }

 private:
  QTimer timer_;
};

}  // namespace zvox::design
