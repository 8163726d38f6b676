#include "Exports.h"

#include <dlfcn.h>

#include "ClassFactory.h"
#include "ComError.h"
#include "Registration.h"

using namespace zvo::com;

namespace {

QString libraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) && info.dli_fname)
    return QString::fromLocal8Bit(info.dli_fname);
  return {};
}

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

extern "C" {

int32_t DllGetClassObject(const Guid* clsid, const Guid* iid, void** factory) {
  if (!factory || !clsid || !iid) return E_Pointer;
  *factory = nullptr;
  if (!(*iid == kIID_IClassFactory)) return E_NoInterface;
  ClassFactory* f = ServerModule::instance().find(*clsid);
  if (!f) return Class_E_ClassNotAvailable;
  *factory = f;
  return S_Ok;
}

int32_t DllCanUnloadNow(void) { return ServerModule::instance().canUnload() ? S_Ok : S_False; }

int32_t DllRegisterServer(void) { return registerAll(true, false); }

int32_t DllUnregisterServer(void) { return registerAll(false, false); }

int32_t DllInstall(int32_t install, const char16_t* cmdLine) {
  const QString cmd = cmdLine ? QString::fromUtf16(cmdLine).trimmed() : QString();
  const bool perUser = cmd.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0;
  return registerAll(install != 0, perUser);
}

}
