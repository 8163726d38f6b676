#include "ZelvoModule.h"

#include "DisplayUnit.h"
#include "Exports.h"
#include "ExtraPrinterUnit.h"
#include "PSetupFormUnit.h"
#include "PrevStringFormUnit.h"
#include "PrintStatusUnit.h"

namespace zvo {

void initializeModule() {
  static bool done = false;
  if (done) return;
  done = true;
  zvox::InstallSetupFormCreator();
  zvox::RegisterZelvoXFactory();
  zvox::InstallPrinterAdministration();
  zvox::InstallPreviewForms();
  zvox::PrinterSeam().printStatusValue = [](const QString& key, const QString& jobId) {
    return zvox::GetPrintStatusValue(jobId, key);
  };
}

namespace {
// The entry points live in the platform archive; naming them here keeps them in the library.
[[gnu::used]] void* const kEntryPoints[] = {
    reinterpret_cast<void*>(&DllGetClassObject), reinterpret_cast<void*>(&DllCanUnloadNow),
    reinterpret_cast<void*>(&DllRegisterServer), reinterpret_cast<void*>(&DllUnregisterServer),
    reinterpret_cast<void*>(&DllInstall)};

// Runs when the library is loaded.
const bool kLoaded = (initializeModule(), true);
}  // namespace

}  // namespace zvo
