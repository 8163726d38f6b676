/*
 * Gives each test a new control and reaches its members by name through invoke, as a script would.
 * The language settings are globals shared by the tests, so they are set before the control is
 * created and put back after it is gone.
 */
#include "ControlFixture.h"

#include <QCoreApplication>

#include "ZelvoModule.h"

using zvo::com::ComError;
using zvo::com::InvokeKind;
using zvo::com::Variant;

void ControlTest::SetUp() {
  zvo::initializeModule();
  zvox::blQuietAlerts = false;
  zvox::blLanguageFixed = true;
  zvox::intLanguage = 1;
  control = std::make_unique<zvox::TZelvoX>();
}

void ControlTest::TearDown() {
  control.reset();
  // Objects released with deleteLater would otherwise outlive the test, as no event loop runs here
  // to free them.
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
    return e.description();
  }
  // An empty result means no ComError; other exceptions pass through to the test.
  return {};
}

Variant ControlTest::get(const char* name) {
  return control->invoke(QString::fromLatin1(name), InvokeKind::PropertyGet, {});
}

void ControlTest::put(const char* name, const Variant& v) {
  control->invoke(QString::fromLatin1(name), InvokeKind::PropertyPut, {v});
}

zvox::TPSetupFormIntf* ControlTest::holder() {
  if (!control->FPSetpForm) control->EnsureSetupForm(1);
  return control->FPSetpForm;
}
