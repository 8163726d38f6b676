// Stored layout adjustments and the preparation of items before an output.
#include <stdexcept>

#include "PSetupFormUnit.h"

namespace zvox {

namespace {
[[noreturn]] void pending() { throw std::logic_error("item preparation: being written"); }
}  // namespace

void TPSetupForm::SetPrintItems(bool, TPRNDesignSetupMode) { pending(); }
void TPSetupForm::RestoreItemDefaults(TModiControl*) { pending(); }
void TPSetupForm::WritePostionValue() { pending(); }
void TPSetupForm::ReadPostionValue(bool) { pending(); }
void TPSetupForm::ReadOneConPostionValue(TModiControl*) { pending(); }
QString TPSetupForm::ReadFormSetups(const QString&, const QString&) { pending(); }
void TPSetupForm::WriteFormSetups(const QString&, const QString&, const QString&) { pending(); }

}  // namespace zvox
