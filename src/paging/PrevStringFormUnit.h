#pragma once
// The page-building side of the preview form: turns a task's items into pages
// on a new page printer. It is a model class and shows no window, so a print or
// a save can build pages with no preview on screen; the preview window drives
// it through the hooks below.
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ModiControls.h"
#include "TypesUnit.h"
#include "zvoPrintrUnit.h"

namespace zvox {

// Scale factors of the page box and the page-percent type in force.
struct TPageScale {
  double rX = 1, rY = 1;
  int32_t iPercentType = 0;
  bool blTypeChanged = false;  // an overflow switch chose the type
};

// dataW, dataH: the task's data extent; areaW, areaH: the printable area (display pixels).
TPageScale CalcPageScale(const TZMPercentage& percent, int32_t dataW, int32_t dataH, int32_t areaW, int32_t areaH);

// The every-page, page-number and page-count types.
bool IsEveryPageItem(const TModiControl& item);

class TPrevStringForm {
 public:
  explicit TPrevStringForm(TZvoRec* rec);
  ~TPrevStringForm();
  TPrevStringForm(const TPrevStringForm&) = delete;
  TPrevStringForm& operator=(const TPrevStringForm&) = delete;

  // Builds all pages; true when the page loop or the text-mode builder completed.
  bool BuildPages(bool forPrint);
  // Sets the item's rectangle fields for a page box of bw x bh; the offsets are
  // the page printer's TopPixs and LeftPixs.
  void CalcItemPageRect(TModiControl* item, int32_t bw, int32_t bh, int32_t topOff, int32_t leftOff) const;

  // The page printer of the last build (owned here until the view takes over).
  TZVPrinter* ZVPrinter() const { return FPrinter.get(); }

  TZvoRec* ZvoPrev = nullptr;
  std::vector<TModiControl*> PrwItems;
  TModiControl* PrwPapercon = nullptr;
  QImage PrwBKBitmap;
  QRect PrwBKBitmapRect;
  bool blPrinting = false;

  // Where pages go; null means the process's printer.
  std::shared_ptr<TZVPrinterDevice> PrinterDevice;
  // Window hooks (all optional). The view is given each new page printer before
  // the previous one is freed, so it never holds a freed printer.
  std::function<void(TZVPrinter*)> SetViewPrinter;
  std::function<void(bool)> ShowProcessingStatus;
  std::function<void()> SetPreviewZoom;
  std::function<void()> RefreshStatus;

  // Facts of the last build.
  int32_t PageCountOfDryRun() const { return FPageCount; }
  bool OutputCut() const { return FOutputCut; }  // the page limit cut the output
  static constexpr int32_t MaxPages = 2000;
  static QString PageLimitWarning();

 private:
  struct TBuild;
  bool RunBuild(TBuild& b);
  void ItemPass(TBuild& b);
  void DryRun(TBuild& b);
  bool PageLoop(TBuild& b);
  void ResetAfterDryRun();
  void DrawBackground(TBuild& b);
  int32_t DecidePageAngle(TBuild& b);
  bool DrawItemToPage(TBuild& b, TModiControl* item, bool draw);
  bool ContinueLinkedItem(TBuild& b, TModiControl* item, bool& advance);
  int32_t PageListResult(TBuild& b, TModiControl* item) const;
  void EndBuildPages(TBuild& b, bool ok);
  bool BuildTextModePages(TZVPrinter& p, int32_t countNeeded);
  bool PageCountNeeded(const TModiControl& item) const;

  std::unique_ptr<TZVPrinter> FPrinter;
  int32_t FPageCount = 0;
  bool FOutputCut = false;
};

}  // namespace zvox
