#pragma once
// A design window over a control's task holder, with its keyboard, cursor and
// repeat timer under the test's hand, and synthetic mouse events that carry
// their modifiers.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "common/ScaleBarUnit.h"
#include "common/SetupFolder.h"
#include "design/DesignWindow.h"
#include "support/ControlFixture.h"

namespace zvo::test {

class FakeRepeatTimer : public zvox::design::RepeatTimer {
 public:
  void start() override { on = true; }
  void stop() override { on = false; }
  bool active() const override { return on; }
  int interval() const override { return ms; }
  void setInterval(int v) override { ms = v; }
  // One tick of the timer when it runs.
  void tick() {
    if (on && onTick) onTick();
  }
  bool on = false;
  int ms = 500;
};

class FakeDesignInput : public zvox::design::DesignInput {
 public:
  bool ctrlDown() const override { return ctrl; }
  QPoint cursorPos() const override { return cursor; }
  std::unique_ptr<zvox::design::RepeatTimer> newRepeatTimer() override {
    auto t = std::make_unique<FakeRepeatTimer>();
    // The window's own timer; a dialog's timer is the dialog's to show.
    if (!timer) timer = t.get();
    return t;
  }
  bool ctrl = false;
  QPoint cursor;
  FakeRepeatTimer* timer = nullptr;
};

}  // namespace zvo::test

class DesignTest : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    QFile::remove(customSetupFile(QString()));
    auto in = std::make_unique<zvo::test::FakeDesignInput>();
    input = in.get();
    window = std::make_unique<zvox::design::DesignWindow>(holder(), std::move(in));
  }
  void TearDown() override {
    modalTimer.reset();
    window.reset();
    QFile::remove(customSetupFile(QString()));
    TaskTest::TearDown();
  }
  static QString customSetupFile(const QString& root) {
    return zvox::GetSetupRootDir(root) + QStringLiteral("/CustmSetup.ini");
  }
  // Opens the window in a mode, as the output members do after preparing the items.
  void open(zvox::TPRNDesignSetupMode mode = zvox::cdsDesign) {
    control->ZvoRecX->SData.DesignSetupMode = mode;
    window->Open();
    QApplication::processEvents();
  }
  zvox::TModiControl* addText(int top, int left, int width, int height, const char* text = "text") {
    using zvo::com::Variant;
    call("ADD_PRINT_TEXT", {Variant(int32_t(top)), Variant(int32_t(left)), Variant(int32_t(width)),
                            Variant(int32_t(height)), Variant(text)});
    window->SyncViews();
    return holder()->Item(holder()->ItemCount() - 1);
  }
  zvox::TModiControl* addRect(int top, int left, int width, int height) {
    using zvo::com::Variant;
    call("ADD_PRINT_RECT", {Variant(int32_t(top)), Variant(int32_t(left)), Variant(int32_t(width)),
                            Variant(int32_t(height)), Variant(int32_t{0}), Variant(int32_t{1})});
    window->SyncViews();
    return holder()->Item(holder()->ItemCount() - 1);
  }
  // The widget that receives an item's mouse: its view, or one of its handles.
  QWidget* target(zvox::TModiControl* m, int handle) {
    return handle < 0 ? static_cast<QWidget*>(window->viewOf(m)) : window->handleOf(m, handle);
  }
  void send(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods) {
    input->cursor = global;
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, mods);
    QApplication::sendEvent(w, &e);
  }
  // A press at a point of the item (its own coordinates), moves by the steps, a release.
  void drag(zvox::TModiControl* m, QPoint at, const std::vector<QPoint>& steps, Qt::KeyboardModifiers mods = {},
            int handle = -1) {
    QWidget* w = target(m, handle);
    ASSERT_NE(w, nullptr);
    const QPoint start = w->mapToGlobal(at);
    send(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, mods);
    QPoint now = start;
    for (const QPoint& d : steps) {
      now += d;
      send(w, QEvent::MouseMove, now, Qt::NoButton, Qt::LeftButton, mods);
    }
    send(w, QEvent::MouseButtonRelease, now, Qt::LeftButton, Qt::NoButton, mods);
  }
  void click(zvox::TModiControl* m, QPoint at = {2, 2}, Qt::KeyboardModifiers mods = {}) { drag(m, at, {}, mods); }
  QString outputFolder() {
    const QByteArray env = qgetenv("ZELVO_TEST_OUTPUT_DIR");
    const QString folder =
        env.isEmpty() ? QDir::current().filePath(QStringLiteral("test-output")) : QString::fromLocal8Bit(env);
    QDir().mkpath(folder);
    return folder;
  }
  // The paper area as shown, saved under the name in the output folder.
  QImage grabPaper(const QString& name) {
    QApplication::processEvents();
    QImage image = window->PaperHost->grab().toImage();
    image.save(outputFolder() + QLatin1Char('/') + name);
    return image;
  }

  // Acts on the next modal window once its loop runs (a person answering it).
  void whenModal(std::function<void(QWidget*)> action) {
    modalTimer = std::make_unique<QTimer>();
    modalTimer->setInterval(5);
    QObject::connect(modalTimer.get(), &QTimer::timeout, [this, action] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      modalTimer->stop();
      action(w);
    });
    modalTimer->start();
  }

  zvo::test::FakeDesignInput* input = nullptr;
  std::unique_ptr<zvox::design::DesignWindow> window;
  std::unique_ptr<QTimer> modalTimer;
};
