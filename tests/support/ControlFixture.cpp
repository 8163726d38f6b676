/*
 * Drives the control by member name through invoke, as an automation client would, so tests pass
 * and receive Variants. Each test gets a new control under fixed global settings, and the derived
 * fixture then begins a task on it.
 */
#include "support/ControlFixture.h"

#include <QCoreApplication>

using zvo::com::ComError;
using zvo::com::InvokeKind;
using zvo::com::Variant;

void ControlTest::SetUp() {
  zvox::blQuietAlerts = false;
  zvox::blLanguageFixed = true;
  zvox::intLanguage = 1;
  control = std::make_unique<zvox::TZelvoX>();
}

void ControlTest::TearDown() {
  control.reset();
  // Objects handed to deleteLater are destroyed here, since no event loop is running between tests
  // to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  zvox::blLanguageFixed = false;
  zvox::intLanguage = 1;
}

Variant ControlTest::call(const char* name, std::vector<Variant> args) {
  return control->invoke(QString::fromLatin1(name), InvokeKind::Method, std::move(args));
}

QString ControlTest::errorOf(const char* name, std::vector<Variant> args) {
  try {
    call(name, std::move(args));
  } catch (const ComError& e) {
    // Only a ComError becomes text; other exceptions pass on to the test.
    return e.description();
  }
  return {};
}

Variant ControlTest::get(const char* name) {
  return control->invoke(QString::fromLatin1(name), InvokeKind::PropertyGet, {});
}

void ControlTest::put(const char* name, const Variant& v) {
  control->invoke(QString::fromLatin1(name), InvokeKind::PropertyPut, {v});
}

zvox::TPSetupForm* ControlTest::holder() {
  if (!control->FPSetpForm) control->EnsureSetupForm(1);
  return control->FPSetpForm;
}

QStringList ControlTest::warnings() const {
  QStringList w;
  for (const auto& c : messages->calls)
    if (c.kind == zvo::ui::MessageKind::Warning) w << c.text;
  return w;
}

void TaskTest::SetUp() {
  // The base set-up comes first because it creates the control used below.
  ControlTest::SetUp();
  control->ZvoRecX->iPixelsPerInch = 96;
  call("PRINT_INIT", {Variant("task")});
}
