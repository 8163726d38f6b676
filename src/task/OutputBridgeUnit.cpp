// The output bridge: hands a prepared task to a preview, a print or a file.
#include "OutputBridgeUnit.h"

#include <stdexcept>

#include "PSetupFormUnit.h"

namespace zvox {

namespace {
// The slot is a function-local static, built on first use, so a hook installed during another
// unit's static initialisation finds a constructed object whatever the link order.
TPreviewFormCreator& creatorSlot() {
  static TPreviewFormCreator c;
  return c;
}
TPageFactsMeasurer& measurerSlot() {
  static TPageFactsMeasurer m;
  return m;
}
}  // namespace

// A later call replaces the earlier hook, and an empty function removes it, after which
// CreatePreviewFormFor throws again.
void SetPreviewFormCreator(TPreviewFormCreator creator) { creatorSlot() = std::move(creator); }
void SetPageFactsMeasurer(TPageFactsMeasurer measurer) { measurerSlot() = std::move(measurer); }

std::unique_ptr<TPreviewFormIntf> CreatePreviewFormFor(QWidget* owner, TZvoRec* rec, TModiControl* paper,
                                                       const std::vector<TModiControl*>& items) {
  // Calling an empty std::function would throw std::bad_function_call, so the slot is tested first
  // to give the logic_error the header promises.
  if (!creatorSlot()) throw std::logic_error("no preview form is installed");
  return creatorSlot()(owner, rec, paper, items);
}

TPrintTaskPageMS MeasurePageFacts(const TPrintOption& option) {
  // The same test as for the preview hook; each hook is checked separately, so one may be
  // installed without the other.
  if (!measurerSlot()) throw std::logic_error("no page printer is installed");
  return measurerSlot()(option);
}

namespace {
[[noreturn]] void pending() { throw std::logic_error("output bridge: being written"); }
}  // namespace

int32_t TPSetupForm::NowQuickReport(TPRNOutMode, const QString&) { pending(); }
bool TPSetupForm::AlertWhenNonePrinter() { pending(); }
Variant TPSetupForm::SaveToFile(const QString&) { pending(); }
void TPSetupForm::ShowControls(QWidget*) { pending(); }
std::unique_ptr<TPreviewFormIntf> TPSetupForm::CreatePreviewForm(QWidget*) { pending(); }

}  // namespace zvox
