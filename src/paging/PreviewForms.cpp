/*
 * Builds a preview form around a record, paper control and items, and separately derives a
 * printer's page facts from print options, with no form or page built.
 */
#include "paging/PreviewForms.h"

#include "paging/PrevStringFormUnit.h"
#include "printers/ExtraPrinterUnit.h"

namespace zvox {

std::unique_ptr<TPreviewFormIntf> PreviewForms::makePreviewForm(QWidget* owner, TZvoRec* rec, TModiControl* paper,
                                                                const std::vector<TModiControl*>& items) {
  auto form = std::make_unique<TPrevStringForm>(rec, owner);
  form->PrwPapercon = paper;
  form->PrwItems = items;
  return form;
}

TPrintTaskPageMS PreviewForms::measurePageFacts(const TPrintOption& option) {
  const TZVPrinter printer(option);
  TPrintTaskPageMS ms = PageFactsOf(printer);  // nothing was output: blgotMS stays false
  TPrintOption snap;
  GetPrinterSnapshot(snap);
  ms.PrintIndex = option.PrintIndex;
  // A negative option counts as unset and takes the snapshot's value: Copies -1 gives snap.Copies,
  // while 0 is kept. Orient01 follows the same rule; PrintIndex and DefPageSize have no such
  // fallback.
  ms.Copies = option.Copies >= 0 ? option.Copies : snap.Copies;
  ms.Orient01 = option.Orient01 >= 0 ? option.Orient01 : snap.Orient01;
  ms.PageSize = option.DefPageSize;
  ms.strFormName = FormNameOf(option, snap);
  return ms;
}

}  // namespace zvox
