/*
 * Passes the COM entry points on to the shared server code, first making sure the control's class
 * factory is registered wherever classes are looked up or recorded.
 */
#include "control/ZelvoModule.h"

#include "control/DisplayUnit.h"
#include "platform/com/Exports.h"

namespace {

void registerFactoryOnce() {
  // The static's initialiser runs once even under concurrent first calls; the comma turns the
  // registration call into a bool.
  static const bool done = (zvox::RegisterZelvoXFactory(), true);
  (void)done;
}

}  // namespace

extern "C" {

int32_t DllGetClassObject(const zvo::com::Guid* clsid, const zvo::com::Guid* iid, void** factory) {
  registerFactoryOnce();
  return zvo::com::getClassObject(clsid, iid, factory);
}

int32_t DllCanUnloadNow(void) { return zvo::com::canUnloadNow(); }

int32_t DllRegisterServer(void) {
  registerFactoryOnce();
  return zvo::com::registerServer();
}

int32_t DllUnregisterServer(void) {
  registerFactoryOnce();
  return zvo::com::unregisterServer();
}

int32_t DllInstall(int32_t install, const char16_t* cmdLine) {
  registerFactoryOnce();
  return zvo::com::installServer(install, cmdLine);
}
}
