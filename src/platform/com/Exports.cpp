/*
 * Answers a host's requests to this library through ServerModule: it hands out class factories,
 * says whether unloading is possible, and writes or removes the class records of the registered
 * factories. Factories must be registered first, as an empty list makes registration succeed
 * without doing anything.
 */
#include "platform/com/Exports.h"

#include <dlfcn.h>

#include "platform/com/ClassFactory.h"
#include "platform/com/ComError.h"
#include "platform/com/Registration.h"

namespace zvo::com {

namespace {

// The address of registerServer lies in the loaded binary, so dladdr gives the file that the class
// record names.
QString libraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&registerServer), &info) && info.dli_fname)
    return QString::fromLocal8Bit(info.dli_fname);
  return {};
}

// Stops at the first ComError and returns its code; records already written or removed stay that
// way.
HResult registerAll(bool install, bool perUser) {
  try {
    for (const auto& f : ServerModule::instance().factories()) {
      if (install)
        writeClassRecord(f->info(), libraryPath(), perUser);
      else
        removeClassRecord(f->info().clsid, perUser);
    }
    return S_Ok;
  } catch (const ComError& e) {
    return e.code();
  }
}

}  // namespace


int32_t getClassObject(const Guid* clsid, const Guid* iid, void** factory) {
  if (!factory || !clsid || !iid) return E_Pointer;
  *factory = nullptr;
  if (!(*iid == kIID_IClassFactory)) return E_NoInterface;
  // The pointer is lent: ServerModule keeps owning the factory.
  ClassFactory* f = ServerModule::instance().find(*clsid);
  if (!f) return Class_E_ClassNotAvailable;
  *factory = f;
  return S_Ok;
}

int32_t canUnloadNow() { return ServerModule::instance().canUnload() ? S_Ok : S_False; }

int32_t registerServer() { return registerAll(true, false); }

int32_t unregisterServer() { return registerAll(false, false); }

int32_t installServer(int32_t install, const char16_t* cmdLine) {
  const QString cmd = cmdLine ? QString::fromUtf16(cmdLine).trimmed() : QString();
  const bool perUser = cmd.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0;
  return registerAll(install != 0, perUser);
}

}  // namespace zvo::com
