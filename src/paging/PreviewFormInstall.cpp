// The output bridge's hooks into this library: the preview form and the
// page facts of a page printer made without building pages.
#include "ExtraPrinterUnit.h"
#include "OutputBridgeUnit.h"
#include "PrevStringFormUnit.h"

namespace zvox {

namespace {

TPrintTaskPageMS MeasureFreshPageFacts(const TPrintOption& option) {
  const TZVPrinter printer(option);
  TPrintTaskPageMS ms = PageFactsOf(printer);  // nothing was output: blgotMS stays false
  TPrintOption snap;
  GetPrinterSnapshot(snap);
  ms.PrintIndex = option.PrintIndex;
  ms.Copies = option.Copies >= 0 ? option.Copies : snap.Copies;
  ms.Orient01 = option.Orient01 >= 0 ? option.Orient01 : snap.Orient01;
  ms.PageSize = option.DefPageSize;
  ms.strFormName = FormNameOf(option, snap);
  return ms;
}

}  // namespace

void InstallPreviewForms() {
  SetPreviewFormCreator([](QWidget* owner, TZvoRec* rec, TModiControl* paper,
                           const std::vector<TModiControl*>& items) -> std::unique_ptr<TPreviewFormIntf> {
    auto form = std::make_unique<TPrevStringForm>(rec, owner);
    form->PrwPapercon = paper;
    form->PrwItems = items;
    return form;
  });
  SetPageFactsMeasurer(MeasureFreshPageFacts);
}

}  // namespace zvox
