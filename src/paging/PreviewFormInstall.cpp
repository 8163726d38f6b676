// The output bridge's hooks into this library: the preview form and the
// page facts of a page printer made without building pages.
#include "ExtraPrinterUnit.h"
#include "OutputBridgeUnit.h"
#include "PrevStringFormUnit.h"

namespace zvox {

namespace {

TPrintTaskPageMS MeasureFreshPageFacts(const TPrintOption& option) {
  TPrintTaskPageMS ms;
  TZVPrinter printer(option);
  TPrintOption snap;
  GetPrinterSnapshot(snap);
  ms.PrintIndex = option.PrintIndex;
  ms.Copies = option.Copies >= 0 ? option.Copies : snap.Copies;
  ms.Orient01 = option.Orient01 >= 0 ? option.Orient01 : snap.Orient01;
  ms.PageSize = option.DefPageSize;
  if (option.DefWidthMM10 > 0 && option.DefHeightMM10 > 0) ms.strFormName = QStringLiteral("Custom");
  else if (!option.CustomPageName.isEmpty()) ms.strFormName = option.CustomPageName;
  else if (option.DefPageSize == 0) ms.strFormName = snap.CurrentFormName;
  else ms.strFormName = PaperNameOfCode(option.DefPageSize);
  ms.PaperWidthMM10 = printer.PaperWidthMM10();
  ms.PaperHeightMM10 = printer.PaperHeightMM10();
  ms.DWidthMM10 = printer.DWidthMM10();
  ms.DHeightMM10 = printer.DHeightMM10();
  ms.TopMM10 = printer.TopMM10();
  ms.LeftMM10 = printer.LeftMM10();
  ms.PageCount = 0;
  ms.FirstPage = printer.FirstPage;
  ms.LastPage = printer.LastPage;
  ms.blgotMS = false;  // nothing was output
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
