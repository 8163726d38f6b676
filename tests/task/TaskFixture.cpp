/*
 * Builds a control with a task named "task" at 96 pixels per inch before each test, passes script
 * calls to it by method name and takes it down afterwards.
 */
#include "TaskFixture.h"

#include <QCoreApplication>

#include "ZelvoModule.h"

using zvo::com::Variant;

void TaskTest::SetUp() {
  zvo::initializeModule();
  zvox::blQuietAlerts = false;
  zvox::blLanguageFixed = true;
  zvox::intLanguage = 1;
  control = std::make_unique<zvox::TZelvoX>();
  control->ZvoRecX->iPixelsPerInch = 96;
  call("PRINT_INIT", {Variant("task")});
}

void TaskTest::TearDown() {
  control.reset();
  // Objects given to deleteLater would otherwise wait for an event loop, so they are destroyed
  // here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  zvox::blLanguageFixed = false;
}

Variant TaskTest::call(const char* name, std::vector<Variant> args) {
  return control->invoke(QString::fromLatin1(name), zvo::com::InvokeKind::Method, std::move(args));
}

zvox::TPSetupForm* TaskTest::holder() { return dynamic_cast<zvox::TPSetupForm*>(control->FPSetpForm); }

QStringList TaskTest::warnings() const {
  QStringList w;
  for (const auto& c : messages->calls)
    if (c.kind == zvo::ui::MessageKind::Warning) w << c.text;
  return w;
}
