// The page build: item pass, dry run and page loop.
#include <algorithm>
#include <cmath>
#include <exception>

#include "paging/DrawPrintCanvasUnit.h"
#include "common/Messages.h"
#include "paging/PrevStringFormBuild.h"

namespace zvox {

namespace {

bool Turned(int32_t angle) { return angle == 90 || angle == 270; }

// Clears what an earlier build left on the item. A new page-state field needs its reset here, and
// in ResetAfterDryRun too if the dry run changes it.
void ResetPageState(TModiControl& m) {
  m.blPrintedOK = m.blOverflowOnePage = m.blLinkSetOK = m.blPrevPageNothing = false;
  m.intPrintedStartNO = m.intPrintedEndNO = m.intBasePageNumberForTop = 0;
  m.intPassedBreakPages = m.intPrintedBottom = m.intBeginPageA_PageNO = 0;
}

}  // namespace

// Decides whether DryRun must count the pages before the real loop. An item that depends on the
// count but is not caught here would be output before the count is known, so new uses of the page
// count belong here.
bool TPrevStringForm::PageCountNeeded(const TModiControl& m) const {
  if (IsEveryPageItem(m)) {
    if (m.ptPageType() == cptPageCount) return true;
    if (m.ptPageType() == cptPageNo)
      if (auto* edit = m.TextControl(); edit && edit->Text.contains(QLatin1Char('&'))) return true;
  }
  if (m.strPageIndex.toLower().contains(QLatin1String("last")) ||
      m.strPageUnIndex.toLower().contains(QLatin1String("last")))
    return true;
  // HTML content whose cells show the page count.
  const TWEBFormData& w = m.WEBFormData;
  const auto counts = [](const std::unique_ptr<TPRNTrode>& tree) { return tree && tree->blExistTBPageCount; };
  const TPRNClassType kind = m.ObjectType();
  if (kind == cdtTable || kind == cdtTBUrl)
    return w.blExistData && (counts(w.HeadTrode) || counts(w.MainTrode) || counts(w.FootTrode));
  // Address items paint the same body trees as HTML text items.
  return (kind == cdtHtmText || kind == cdtUrl) && counts(w.MainTrode);
}

// Makes a new printer, opens its document, runs RunBuild and closes up again. A std::exception is
// shown to the user and turned into false, not passed on. Without an installed device it returns
// before any state changes.
bool TPrevStringForm::BuildPages(bool forPrint) {
  std::shared_ptr<PagePrinterDevice> device = PrinterDevice ? PrinterDevice : ProcessPrinterDevice();
  if (!device || !device->Installed()) return false;
  FBuiltThrough.reset();  // whatever this build makes, the pages kept before are gone
  PageBuild b;
  b.forPrint = forPrint;
  b.items = &PrwItems;
  FOutputCut = false;
  FPageCount = 0;
  bool opened = false;
  try {
    if (ShowProcessingStatus) ShowProcessingStatus(true);
    if (!forPrint && SetPreviewZoom) SetPreviewZoom();
    TprnSetup& sd = ZvoPrev->SData;
    TPrintOption option = GetPrintOption(sd);
    sd.intNOCollate = option.intNOCollate;
    auto printer = std::make_unique<TZVPrinter>(option, PrinterDevice);
    // The view takes the new printer before the old one is freed.
    if (SetViewPrinter) SetViewPrinter(printer.get());
    FPrinter = std::move(printer);
    b.P = FPrinter.get();
    if (!sd.strCustomPrintTaskName.isEmpty())
      b.P->PrintTitle = sd.strCustomPrintTaskName;
    else if (sd.blCatchPrintStatus)
      b.P->PrintTitle = sd.strInitTaskName + sd.strTaskExtraID;
    else
      b.P->PrintTitle = sd.strInitTaskName;
    blPrinting = true;
    if (TWaitMessageForm* w = ZvoPrev->WtMessage) {
      const QString text = ZvoPrev->ShowModeOption.strWaitPrintMessage;
      // A blank message shows no wait window, except that exactly one space shows it for more than
      // 400 items.
      if (!text.trimmed().isEmpty() || (text == QLatin1String(" ") && PrwItems.size() > 400)) {
        w->ShowByID(text, int(PrwItems.size()) + 2, 2, 1, 0);
        b.wait = w;
      }
    }
    b.P->BeginDoc();
    opened = true;
  } catch (const std::exception& e) {
    if (opened) EndBuildPages(b, false);
    else {
      if (ShowProcessingStatus) ShowProcessingStatus(false);
      blPrinting = false;
      if (b.wait && b.wait->Visible()) b.wait->NormalClose();
    }
    ShowOperationError(12, QString::fromUtf8(e.what()));
    return false;
  }
  bool ok = false;
  try {
    ok = RunBuild(b);
  } catch (const std::exception& e) {
    // The stage set last tells which step failed. For stage 12, which PageVisit sets while placing
    // an item, the build is closed before the message; for the others the message comes first.
    const int32_t code = b.stage;
    if (code == 12) {
      EndBuildPages(b, false);
      ShowOperationError(code, QString::fromUtf8(e.what()));
    } else {
      ShowOperationError(code, QString::fromUtf8(e.what()));
      EndBuildPages(b, false);
    }
    return false;
  }
  EndBuildPages(b, ok);
  return ok;
}

// Fixes the page box, then the items, then the pages. The order matters: ItemPass needs W and H,
// and only ItemPass finds out whether DryRun is needed.
bool TPrevStringForm::RunBuild(PageBuild& b) {
  TZVPrinter& P = *b.P;
  TprnSetup& sd = ZvoPrev->SData;
  b.stage = 13;
  const PageScale scale = CalcPageScale(P.PrintOption.PagePercentage, sd.iDataMaxRight + sd.iDataMinLeft,
                                         sd.iDataMaxBottom + sd.iDataMinTop, P.DataWidthScrPixs(),
                                         P.DataHeightScrPixs());
  if (scale.blTypeChanged) P.PrintOption.PagePercentage.iPercentType = scale.iPercentType;
  b.rX = scale.rX;
  b.rY = scale.rY;
  const bool text = sd.blTextModePrint;
  // The box the items are laid out in: 800 device pixels at a rate of 1.25 make 1000. Text mode
  // and a rate of 0 or less keep the device's size.
  b.W = b.rX > 0 && !text ? int32_t(std::nearbyint(P.DataWidthScrPixs() * b.rX)) : P.DataWidthScrPixs();
  b.H = b.rY > 0 && !text ? int32_t(std::nearbyint(P.DataHeightScrPixs() * b.rY)) : P.DataHeightScrPixs();
  if (int64_t(b.W) * b.H < 1) {
    ShowWarning(QStringLiteral("Error:Paper size(W:%1 H:%2) invalid!").arg(b.W).arg(b.H));
    return false;
  }
  // A rate of 0 becomes 1 only after the box is made; DrawBackground divides by both rates.
  if (b.rX <= 0) b.rX = 1;
  if (b.rY <= 0) b.rY = 1;

  b.stage = 14;
  ItemPass(b);
  if (text) {
    P.rFactScreenRateX = 1;
    P.rFactScreentRateY = 1;
    P.blPureTextMode = true;
    b.stage = 23;
    return BuildTextModePages(P, b.countNeeded ? 1 : 0);
  }
  if (b.countNeeded) DryRun(b);
  FPageCount = b.pageCount;
  return PageLoop(b);
}

// One walk over the items collects what the later passes need, such as the highest link level and
// whether a count is needed. listless runs parallel to PrwItems, so the order of PrwItems must not
// change during the build.
void TPrevStringForm::ItemPass(PageBuild& b) {
  bool angled = false;
  b.listless.clear();
  for (TModiControl* m : PrwItems) {
    angled = angled || m->intAngleOfPageInside != 0;
    b.listless.push_back(m->strPageIndex.trimmed().isEmpty() && m->strPageUnIndex.trimmed().isEmpty());
    const bool turned = Turned(m->intAngleOfPageInside);
    if (turned) b.someTurned = true;
    CalcItemPageRect(m, turned ? b.H : b.W, turned ? b.W : b.H, b.P->TopPixs(), b.P->LeftPixs());
    ResetPageState(*m);
    if (IsEveryPageItem(*m)) ++b.everyPageCount;
    b.maxLevel = std::max(b.maxLevel, m->intLinkItemLevel);
    if (PageCountNeeded(*m)) b.countNeeded = true;
  }
  // Leaving items out of the visits relies on a fixed page box. An item with an angle can turn a
  // page, so it switches this off.
  b.passOver = !angled && !b.someTurned;
}

// Refills the visit lists, one per link level with positions in ascending order. Both DryRun and
// PageLoop start with it, because each thins out the lists as it goes.
void TPrevStringForm::StartVisits(PageBuild& b) {
  b.live.assign(size_t(b.maxLevel) + 1, {});
  b.sleepers.clear();
  for (int32_t i = 0; i < int32_t(PrwItems.size()); ++i) {
    const int32_t level = PrwItems[size_t(i)]->intLinkItemLevel;
    if (level >= 0 && level <= b.maxLevel) b.live[size_t(level)].push_back(i);
  }
}

void TPrevStringForm::WakeSleepers(PageBuild& b) {
  // The reversed compare puts the smallest wake page at the heap's front. KeepVisiting pushes with
  // the same compare, and the two must agree.
  const auto later = [](const std::pair<int32_t, int32_t>& x, const std::pair<int32_t, int32_t>& y) { return x > y; };
  std::vector<std::vector<int32_t>> woken;
  while (!b.sleepers.empty() && b.sleepers.front().first <= b.page) {
    const int32_t i = b.sleepers.front().second;
    std::pop_heap(b.sleepers.begin(), b.sleepers.end(), later);
    b.sleepers.pop_back();
    const size_t level = size_t(PrwItems[size_t(i)]->intLinkItemLevel);
    if (woken.size() <= level) woken.resize(level + 1);
    woken[level].push_back(i);
  }
  for (size_t level = 0; level < woken.size(); ++level) {
    if (woken[level].empty()) continue;
    // Items come off the heap by wake page, so their positions can be out of order; sorted and
    // merged, the level is again visited in PrwItems order.
    std::sort(woken[level].begin(), woken[level].end());
    std::vector<int32_t> merged;
    merged.reserve(b.live[level].size() + woken[level].size());
    std::merge(b.live[level].begin(), b.live[level].end(), woken[level].begin(), woken[level].end(),
               std::back_inserter(merged));
    b.live[level] = std::move(merged);
  }
}

// Tells whether the item stays in its live list. False means it needs no more visits, or was put
// to sleep on the heap until the page its top falls on.
bool TPrevStringForm::KeepVisiting(PageBuild& b, int32_t position) {
  if (!b.passOver) return true;
  const TModiControl& m = *PrwItems[size_t(position)];
  if (IsEveryPageItem(m)) return true;
  const bool linkSettled = !m.linkedCon || m.blLinkSetOK || !m.linkedCon->Visible();
  if (m.blPrintedOK) {
    // Finished: the page loop draws it again only where a page list names it.
    return !(linkSettled && (b.dryRun || b.listless[size_t(position)]));
  }
  // Only a visible item that has started and has no link or page list can sleep, as its page then
  // follows from its top.
  if (m.linkedCon || !m.Visible() || m.intBeginPageA > b.group || !b.listless[size_t(position)] ||
      m.intBasePageNumberForTop != 0)
    return true;
  // Running and unlinked: its strip test keeps failing until this page.
  const int64_t top = StripTopOf(m);
  if (top < 0 || b.H <= 0) return true;
  // With H 1000, a begin page of 0 and a top of 2500 this is 0 + 2 + 1 = page 3.
  const int64_t wake = int64_t(m.intBeginPageA_PageNO) + top / b.H + 1;
  if (wake <= b.page + 1 || DrawerOutlookOf(m, b.page + 1, b.H) != DrawerOutlook::LaterPage) return true;
  // The cap keeps the wake page within int32_t and lies beyond MaxPages, so it wakes no item
  // early.
  b.sleepers.emplace_back(int32_t(std::min<int64_t>(wake, int64_t(MaxPages) + 1000000)), position);
  std::push_heap(b.sleepers.begin(), b.sleepers.end(),
                 [](const std::pair<int32_t, int32_t>& x, const std::pair<int32_t, int32_t>& y) { return x > y; });
  return false;
}

// Lets the page loop start the items afresh; a printed flag or intPrintedBottom left over would
// make it skip items or begin them in the middle.
void TPrevStringForm::ResetAfterDryRun() {
  for (TModiControl* m : PrwItems) {
    m->blPrintedOK = m->blOverflowOnePage = m->blLinkSetOK = false;
    m->intPrintedBottom = m->intPassedBreakPages = m->intBasePageNumberForTop = m->intBeginPageA_PageNO = 0;
  }
}

// Plays the page loop through without output to find the page count. Its steps must match those of
// PageLoop, or the count differs from the pages built.
void TPrevStringForm::DryRun(PageBuild& b) {
  b.dryRun = true;
  b.hdc.reset();
  b.placed = 0;
  b.page = 0;
  b.group = -1;
  b.advance = true;
  int32_t count = 0;
  StartVisits(b);
  // Counted no further than the page loop builds, so a count never names a page that is not there.
  while (b.placed < b.dataItems() && count < MaxPages) {
    b.boxW = b.W;
    b.boxH = b.H;
    ++count;
    // The group rises only after a page that left no started item unfinished: if an item of group
    // 0 takes pages 1 to 3, group stays 0 there and becomes 1 on page 4.
    if (b.advance) ++b.group;
    else b.advance = true;
    b.page = count;
    if (!b.passOver) DecidePageAngle(b);
    WakeSleepers(b);
    // A sleeping item's visit would have found it on a later page once more.
    if (!b.sleepers.empty()) b.advance = false;
    for (int32_t level = 0; level <= b.maxLevel; ++level) {
      std::vector<int32_t>& live = b.live[size_t(level)];
      size_t kept = 0;
      for (size_t k = 0; k < live.size(); ++k) {
        const int32_t position = live[k];
        TModiControl* m = PrwItems[size_t(position)];
        DryRunVisit(b, m);
        if (KeepVisiting(b, position)) live[kept++] = position;
      }
      live.resize(kept);
    }
  }
  // The page loop always builds a first page, also for a task of every-page items only.
  b.pageCount = std::max(count, 1);
  b.dryRun = false;
  b.measures.clear();
  ResetAfterDryRun();
}

void TPrevStringForm::DryRunVisit(PageBuild& b, TModiControl* m) {
  if (b.someTurned && !m->blLinkSetOK) CalcItemPageRect(m, b.boxW, b.boxH, b.P->TopPixs(), b.P->LeftPixs());
  if (!ContinueLinkedItem(b, m, b.advance)) return;
  if (IsEveryPageItem(*m) || m->blPrintedOK) return;
  if (m->intBeginPageA <= b.group) {
    m->blPrintedOK = true;
    ++b.placed;
    if (m->Visible() && !DrawItemToPage(b, m, false)) {
      m->blPrintedOK = false;
      --b.placed;
      b.advance = false;
    }
  } else if (m->intBeginPageA == b.group + 1 && m->intBeginPageA_PageNO < b.page) {
    // An item of the next group follows the current page until its group starts. If the group
    // before ends on page 3 it keeps 3, and page 4 is then its first: 4 - 3 = 1.
    m->intBeginPageA_PageNO = b.page;
  }
}

void TPrevStringForm::PageVisit(PageBuild& b, TModiControl* m) {
  TZVPrinter& P = *b.P;
  b.stage = 12;
  // A linked item keeps the place its link gave it.
  if (b.someTurned && !m->blLinkSetOK) CalcItemPageRect(m, b.boxW, b.boxH, P.TopPixs(), P.LeftPixs());
  if (!ContinueLinkedItem(b, m, b.advance)) return;
  const int32_t r = PageListResult(b, m);
  b.stage = 16;
  if (!IsEveryPageItem(*m) && !m->blPrintedOK) {
    if (m->intBeginPageA <= b.group || r == 1) {
      m->blPrintedOK = true;
      ++b.placed;
      // With r == 2 the item still runs through the drawer, without output, so its paging goes on
      // as if it were shown.
      if (m->Visible() && !DrawItemToPage(b, m, r != 2)) {
        m->blPrintedOK = false;
        --b.placed;
        // An item that is here only because its page list names the page does not hold back the
        // group.
        if (m->intBeginPageA <= b.group) b.advance = false;
      }
      if (m->blPrintedOK && b.wait && b.wait->Visible()) b.wait->StepIt();
    }
    if (m->intBeginPageA == b.group + 1 && m->intBeginPageA_PageNO < b.page) m->intBeginPageA_PageNO = b.page;
  } else if ((IsEveryPageItem(*m) && b.page >= m->intNumberStartPage) || r == 1) {
    // Starts the item again from its top; an old intPrintedBottom would make the text drawer go on
    // after the lines already output.
    m->intPrintedBottom = 0;
    if (m->Visible() && r != 2) DrawItemToPage(b, m, true);
  }
}

// For PageVisit, 1 forces the item onto the page and 2 keeps it off. A hit in strPageUnIndex wins
// over strPageIndex, and blPreviewOnly wins over both when printing.
int32_t TPrevStringForm::PageListResult(PageBuild& b, TModiControl* m) const {
  int32_t r = IsPageInPageList(m->strPageUnIndex, b.pageCount, b.page);
  if (r == 0 || r == 2) r = IsPageInPageList(m->strPageIndex, b.pageCount, b.page);
  else if (r == 1) r = 2;
  if (m->blPreviewOnly && b.forPrint) r = 2;
  return r;
}

int32_t TPrevStringForm::DecidePageAngle(PageBuild& b) {
  // The first item due on this page with an angle of its own turns the page,
  // before anything is drawn, so nothing drawn there is lost to the turn.
  int32_t angle = 0;
  for (int32_t level = 0; level <= b.maxLevel && angle == 0; ++level) {
    for (TModiControl* m : PrwItems) {
      if (m->intLinkItemLevel != level || !m->Visible() || m->intAngleOfPageInside == 0) continue;
      if (m->linkedCon) continue;  // its place is known only once its link is drawn
      const int32_t r = PageListResult(b, m);
      if (r == 2) continue;
      bool due;
      if (!IsEveryPageItem(*m) && !m->blPrintedOK) {
        const int32_t bh = Turned(m->intAngleOfPageInside) ? b.W : b.H;
        // The item is reached if its top lies above the end of this page: a top of 700 with height
        // 1000 on its first page gives 700 < 1000.
        due = (m->intBeginPageA <= b.group || r == 1) &&
              int64_t(m->intPrnTop) < int64_t(bh) * (b.page - m->intBeginPageA_PageNO);
      } else {
        due = (IsEveryPageItem(*m) && b.page >= m->intNumberStartPage) || r == 1;
      }
      if (due) {
        angle = m->intAngleOfPageInside;
        break;
      }
    }
  }
  b.pageAngle = angle;
  if (!b.dryRun && angle != 0) b.P->setPageAngle(angle);
  if (Turned(angle)) {
    b.boxW = b.H;
    b.boxH = b.W;
  }
  return angle;
}

void TPrevStringForm::DrawBackground(PageBuild& b) {
  const TShowOption& so = ZvoPrev->ShowModeOption;
  // 1 stands for all pages and 2 for the first. The preview follows the print setting as well,
  // while the preview setting has no effect in print.
  const bool on = so.intBkImagePrint == 1 || (so.intBkImagePrint == 2 && b.page == 1) ||
                  (!b.forPrint && (so.intBkImageInPrew == 1 || (so.intBkImageInPrew == 2 && b.page == 1)));
  if (!on || PrwBKBitmap.isNull() || !b.P->Canvas()) return;
  const zvo::gdi::Rect source{0, 0, PrwBKBitmap.width(), PrwBKBitmap.height()};
  zvo::gdi::Rect target = source;
  if (int64_t(PrwBKBitmapRect.right()) * PrwBKBitmapRect.bottom() >= 1)
    target = {PrwBKBitmapRect.left(), PrwBKBitmapRect.top(), PrwBKBitmapRect.right(), PrwBKBitmapRect.bottom()};
  int32_t dx = PrwPapercon ? PrwPapercon->Left() : 0, dy = PrwPapercon ? PrwPapercon->Top() : 0;
  if (ZvoPrev->SData.blPositionBaseOnPaper) {
    dx -= b.P->LeftPixs();
    dy -= b.P->TopPixs();
  }
  target = {target.left + dx, target.top + dy, target.right + dx, target.bottom + dy};
  target = ScaleRect(target, double(b.P->rFactScreenRateX) / b.rX, double(b.P->rFactScreentRateY) / b.rY);
  b.P->Canvas()->stretchBlt(target, PrwBKBitmap, source);
  b.drawnOnPage = true;
}

// Builds pages until all data items are placed. The test comes at the end, so there is at least
// one page. b.placed starts at 0 again because the dry run has counted in it.
bool TPrevStringForm::PageLoop(PageBuild& b) {
  TZVPrinter& P = *b.P;
  b.placed = 0;
  b.page = 1;
  b.group = -1;
  b.advance = true;
  StartVisits(b);
  while (true) {
    b.stage = 15;
    b.boxW = b.W;
    b.boxH = b.H;
    P.NewPage();
    if (b.page == 1) b.hdc.reset();  // the first page sets the page metafile's size
    b.drawnOnPage = false;
    if (b.advance) ++b.group;
    else b.advance = true;
    // Must follow NewPage and precede DrawBackground, since it can turn the page and swap the box.
    if (!b.passOver) DecidePageAngle(b);
    DrawBackground(b);
    b.stage = 12;
    WakeSleepers(b);
    if (!b.sleepers.empty()) b.advance = false;
    for (int32_t level = 0; level <= b.maxLevel; ++level) {
      std::vector<int32_t>& live = b.live[size_t(level)];
      size_t kept = 0;
      for (size_t k = 0; k < live.size(); ++k) {
        const int32_t position = live[k];
        PageVisit(b, PrwItems[size_t(position)]);
        if (KeepVisiting(b, position)) live[kept++] = position;
      }
      live.resize(kept);
    }
    ++b.page;
    if (b.everyPageCount >= int32_t(PrwItems.size()) || b.placed >= b.dataItems()) break;
    // b.page is already the next page here, so page MaxPages itself is still built. A cut build
    // still returns true; FOutputCut is what tells it apart.
    if (b.page > MaxPages) {
      FOutputCut = true;
      ShowWarning(PageLimitWarning());
      break;
    }
  }
  return true;
}

// Closes the document before OnRefreshStatus runs. A std::exception from that callback is shown
// here and goes no further, so the status, blPrinting and the wait window are still put back.
void TPrevStringForm::EndBuildPages(PageBuild& b, bool ok) {
  if (b.P) b.P->EndDoc();
  if (ok && OnRefreshStatus) {
    try {
      OnRefreshStatus();
    } catch (const std::exception& e) {
      ShowOperationError(19, QString::fromUtf8(e.what()));
    }
  }
  if (ShowProcessingStatus) ShowProcessingStatus(false);
  blPrinting = false;
  if (b.wait && b.wait->Visible()) b.wait->NormalClose();
}

// The warning of a build cut at the page limit, in the interface language.
QString TPrevStringForm::PageLimitWarning() {
  switch (intLanguage) {
    case 1:
      return QStringLiteral("The output reached the limit of %1 pages; the pages after it were cut.")
          .arg(TPrevStringForm::MaxPages);
    case 2:
      return QStringLiteral("輸出已達%1頁上限，其後的頁面已被截去。").arg(TPrevStringForm::MaxPages);
    default:
      return QStringLiteral("输出已达%1页上限，其后的页面已被截去。").arg(TPrevStringForm::MaxPages);
  }
}

}  // namespace zvox
