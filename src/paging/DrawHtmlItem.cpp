// The page drawer of HTML text and address items: their body tree, cut into one band per
// page and painted layer by layer.
#include <algorithm>
#include <climits>

#include "common/ZvoMetafile.h"
#include "html/TrodePagePainter.h"
#include "paging/DrawItemFrame.h"
#include "paging/DrawPrintCanvasUnit.h"

namespace zvox {

using namespace drawframe;

namespace {

// The page's height cut where it would fall inside a table row: moved to the nearer row
// boundary when that is thinner than the item's row thickness and the page has room, else to
// the next text line boundary when that is nearer than the row's bottom.
int CutAdjusted(const TPRNTrode& root, const TModiControl& item, int s, int h, int top, int boxHeight) {
  const int e = s + h;
  const TArrayInteger& rows = root.rootTDlines;
  const bool onRow = IntArrayContains(e, rows);
  int up = e, down = e;
  if (!onRow) {
    IntArrayNextLarger(up, rows);
    IntArrayNextSmaller(down, rows);
  }
  const int d1 = up - e, d2 = e - down;
  if (d1 <= 0 || d2 <= 0) return h;
  const int T = item.intTableRowThickNess;
  if (d1 < T && d2 < T) {
    if (d1 < d2 && top + h + d1 < boxHeight) return h + d1;
    if (d2 < h) return h - d2;
  } else if (d1 < T && top + h + d1 < boxHeight) {
    return h + d1;
  } else if (d2 < T && d2 < h) {
    return h - d2;
  } else {
    int line = e;
    if (IntArrayContains(e, root.rootTextLines) || IntArrayNextLarger(line, root.rootTextLines)) {
      const int d3 = line - e;
      if (d3 < d1 && top + h + d3 < boxHeight) return h + d3;
    }
  }
  return h;
}

}  // namespace

bool DrawHtmlItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int pageCount, int boxHeight, bool draw,
                  bool contentHeight) {
  item.rtPrintedRectBypage = QRect();
  if (item.intPrnHeight <= 0) return true;
  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  const PagePlace p = PlaceOnPage(item, boxHeight, true, item.intPrintedBottom > 0);

  // The content's own page numbers.
  int n = page, c = pageCount;
  if (item.intNumberStartPage > 1) {
    if (page > item.intNumberStartPage - 1) n = page - (item.intNumberStartPage - 1);
    if (pageCount > item.intNumberStartPage - 1) c = pageCount - (item.intNumberStartPage - 1);
  }
  if (item.intStartNumberValue > 1) {
    n += item.intStartNumberValue - 1;
    c += item.intStartNumberValue - 1;
  }

  TPRNTrode* tree = item.WEBFormData.MainTrode.get();
  if (!tree) return true;
  TPRNTrode* root = tree->rootTrode ? tree->rootTrode : tree;
  const int s = item.intPrintedBottom;
  const int pass = tree->intOutTimes + (s == 0 ? 3 : 0);
  int h = contentHeight ? std::max(tree->intTrodeMaxBottom, boxHeight) : p.height;
  SetPrintedRect(item, p.left, p.top, p.left + item.intPrnWidth, p.top + h);
  h = CutAdjusted(*root, item, s, h, p.top, boxHeight);

  std::vector<int32_t> layers;
  {
    std::vector<int32_t> below = root->rootZIndexList_1, above = root->rootZIndexList1;
    std::sort(below.begin(), below.end());
    std::sort(above.begin(), above.end());
    for (int32_t z : below)
      if (z > -1000000 && z < 0) layers.push_back(z);
    layers.push_back(0);
    for (int32_t z : above)
      if (z > 0) layers.push_back(z);
  }

  const TPaintPageInfo info{n, c, page >= item.intNumberStartPage};
  const QPoint origin(p.left, p.top);
  root->blTmpClearBodyBGColor = false;
  // Every layer works with the band cut at the page's first forced break, not only the lowest:
  // with a layer below the content, the content's own call would otherwise reach past a break
  // after, draw the next node's box there and leave its text behind for good.
  h = GetPageBreakHeight(root, h, s);
  // Every call starts from the breaks taken before the page; a break one of them takes is
  // counted once.
  const int32_t breaksBefore = item.intPassedBreakPages;
  int32_t breaks = breaksBefore;
  int b = INT_MIN;
  for (int32_t z : layers) {
    bool brk = false;
    int32_t count = breaksBefore;
    b = std::max(b, PaintTrodePage(&canvas, tree, origin, h, s, pass, z, brk, count, draw, info));
    breaks = std::max(breaks, count);
  }
  // Nothing new reached while content remains: the first pending line or node is forced onto
  // the page, so that no content is lost and no empty pages follow.
  if (b <= s && s < tree->intTrodeMaxBottom) {
    int32_t count = breaks;
    b = PaintPendingTrodePage(&canvas, tree, origin, h, s, pass, count, draw, info);
    breaks = std::max(breaks, count);
  }
  item.intPassedBreakPages = breaks;
  if (draw) NoteOutput(item, page);

  if (b > s) {
    SetPrintedRect(item, p.left, p.top, p.left + item.intPrnWidth, b - s + p.top);
    item.intPrintedBottom = b;
    return b >= tree->intTrodeMaxBottom;
  }
  return true;
}

}  // namespace zvox
