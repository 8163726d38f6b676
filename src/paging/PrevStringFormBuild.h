#pragma once
// State of one page build, shared by the build's steps.
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "paging/PrevStringFormUnit.h"
#include "common/WaitMessageUnit.h"

namespace zvox {

struct TPrevStringForm::PageBuild {
  bool forPrint = false;
  TZVPrinter* P = nullptr;
  double rX = 1, rY = 1;
  int32_t W = 0, H = 0, boxW = 0, boxH = 0;
  int32_t page = 0, pageCount = 0, group = -1;
  bool advance = true;
  int32_t placed = 0, everyPageCount = 0, maxLevel = 0;
  bool someTurned = false, countNeeded = false;
  bool dryRun = false;
  int32_t pageAngle = 0;     // decided before anything is drawn on the page
  bool drawnOnPage = false;  // something was output on the open page
  TWaitMessageForm* wait = nullptr;
  int32_t stage = 12;        // code reported when a step throws
  // The printer's device facts for the items' metafiles: asking the device
  // scans the spooler, and they stay the same for the whole page loop.
  std::optional<zvo::gdi::DeviceInfo> hdc;
  const zvo::gdi::DeviceInfo& Hdc() {
    if (!hdc) hdc = P->getPrinterHDC();
    return *hdc;
  }
  // Items visited on a page, per link level, as positions in the item list and
  // in its order. A finished data item that a page can no longer concern leaves
  // for good; an unlinked running item whose strip puts it on a later page
  // sleeps until that page (its visits there would only clear advance). Used
  // when no item has an angle of its own, so the page's box never changes.
  bool passOver = false;
  std::vector<std::vector<int32_t>> live;
  std::vector<std::pair<int32_t, int32_t>> sleepers;  // (page it wakes on, position): a min-heap
  std::vector<char> listless;                          // per position: no page lists
  // Measuring canvases of the dry run by size: a measure draws nothing, so one
  // canvas, its state reset, serves every item of that size.
  std::map<std::pair<int32_t, int32_t>, TZvoMetafile> measures;
  int32_t dataItems() const;
  std::vector<TModiControl*>* items = nullptr;
};

inline int32_t TPrevStringForm::PageBuild::dataItems() const {
  return static_cast<int32_t>(items->size()) - everyPageCount;
}

}  // namespace zvox
