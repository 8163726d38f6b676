// The table item's page drawer: head, the body rows that fit, foot and the table's frame, page
// by page, from the item's three render trees.
#include <algorithm>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "common/TextDraw.h"
#include "html/TableParts.h"
#include "html/TrodeBorders.h"
#include "paging/DrawItemFrame.h"
#include "paging/DrawPrintCanvasUnit.h"

namespace zvox {

using namespace drawframe;

namespace {

constexpr int32_t kLowestLayer = -1000000;

bool isTransparentText(const QString& background) {
  return background.toLower() == QLatin1String("transparent");
}

int32_t treeHeight(const TPRNTrode* tree) { return tree && tree->intTrodeMaxBottom >= 1 ? tree->intTrodeMaxBottom : 0; }

template <class F>
void forNegativeLayers(const TPRNTrode* root, F&& f) {
  std::vector<int32_t> layers = root->rootZIndexList_1;
  std::sort(layers.begin(), layers.end());
  for (int32_t z : layers)
    if (z > kLowestLayer && z < 0) f(z);
}

template <class F>
void forPositiveLayers(const TPRNTrode* root, F&& f) {
  std::vector<int32_t> layers = root->rootZIndexList1;
  std::sort(layers.begin(), layers.end());
  for (int32_t z : layers)
    if (z > 0) f(z);
}

void record(std::vector<int32_t>& rows, int32_t index, int32_t value) {
  if (index < 0) return;
  if (rows.size() <= size_t(index)) rows.resize(size_t(index) + 1, -1);
  rows[size_t(index)] = value;
}

// The table's outer box on the page, around its part rect (see DrawTableFrame).
TRect frameBox(const TPRNTrode* table, const TRect& rect) {
  const TDPBound& b = table->ndStyleBorderBD;
  const int bt = b.wTop, bb = b.wBottom;
  const int cs = table->ndNodeCellspacing, cp = table->noNodeCellpadding;
  const bool standards = table->blDocType, collapse = table->ndBorderCollapse;
  // The table's box from its own rectangle: the rect's left is where the tree's x 0 lies.
  // (Taking the cell spacing off as well put a spaced table's frame that far left of its cells.)
  const int x1 = rect.left + table->ndNodeRect.left;
  const int x2 = x1 + table->ndNodeRect.width();
  const int halfTop = RoundInt(bt / 2.0);
  const int recorded = table->iTopOfFirstTDbyTable;
  if (collapse) {
    // The browser lays a collapsed table out alike in both modes: the first cells' boxes begin
    // in the middle of the border above them, and the last ones end in the middle of the border
    // below.
    const int e = bt - halfTop;
    return TRect{x1, rect.top - (recorded >= 0 ? recorded : e), x2, e + rect.bottom + bb - bt};
  }
  // With separate borders the first cell lies its recorded distance below the table's top.
  const int e = recorded >= 0 ? recorded : standards ? cp + cs - halfTop : bt + cs + 2;
  return TRect{x1, rect.top - e, x2, e + rect.bottom + bb - bt};
}

// The first body row not drawn yet: the first row of the main tree ending below the page's
// start (head rows end above it). Cells are not walked: their rows belong to nested tables.
const TPRNTrode* firstPendingRow(const TPRNTrode* tree, int32_t start) {
  for (const auto& one : tree->Childs) {
    const TPRNTrode* child = one.get();
    if (!child || !child->ndVisible) continue;
    const QString& name = child->ndNodeName;
    if (name == QLatin1String("tr")) {
      if (child->ndNodeRect.bottom > start) return child;
      continue;
    }
    if (name == QLatin1String("td") || name == QLatin1String("th") || name == QLatin1String("tfoot")) continue;
    if (const TPRNTrode* row = firstPendingRow(child, start)) return row;
  }
  return nullptr;
}

}  // namespace

void DrawTableFrame(zvo::gdi::Canvas& canvas, TPRNTrode* table, const TRect& rect) {
  if (!table) return;
  const TDPBound& b = table->ndStyleBorderBD;
  const int bl = b.wLeft, bt = b.wTop, br = b.wRight, bb = b.wBottom;
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const TRect box = frameBox(table, rect);
  const int x1 = box.left, y1 = box.top, x2 = box.right, y2 = box.bottom;
  const TColor colour = table->ndNodeBkColor;
  // The bands end where the cells begin: drawn after them, they must leave the cells' edges (a
  // collapsed band one pixel wider painted over the first column and row), and the bottom band
  // stays inside the table's box.
  if (bl > 0) FillRectByPolygon(&canvas, colour, TRect{x1, y1, L, y2});
  if (bt > 0) FillRectByPolygon(&canvas, colour, TRect{x1, y1, x2, T});
  if (bb > 0) FillRectByPolygon(&canvas, colour, TRect{x1, B + 1, x2, y2});
  if (br > 0) FillRectByPolygon(&canvas, colour, TRect{R, y1, x2, y2});
  DrawTrodeBorders(&canvas, TRect{x1, y1, x2, y2}, table, nullptr, nullptr, MakeBorderDrawOptions(false, false, 0, 1),
                   false, false);
}

bool DrawHtmlTableItem(zvo::gdi::Canvas& canvas, TModiControl& item, int page, int boxHeight, bool draw, bool skipped) {
  item.rtPrintedRectBypage = QRect();
  if (item.intPrnHeight <= 0) return true;
  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  const bool continuation = item.intPrintedBottom > 0 || item.blPrevPageNothing;
  const PagePlace p = PlaceOnPage(item, boxHeight, true, continuation);
  SetPrintedRect(item, p.left, p.top, p.left, p.top);
  TWEBFormData& web = item.WEBFormData;
  TPRNTrode* main = web.MainTrode.get();
  if (!main) return true;
  TPRNTrode* head = web.HeadTrode.get();
  TPRNTrode* foot = web.FootTrode.get();
  int32_t headH = treeHeight(head), footH = treeHeight(foot);
  bool hasHead = headH > 0, hasFoot = footH > 0;
  // Only the counting pass sets the page count and starts the row record: a page a page list skips is
  // measured too, and would lower the count shown on the pages after it.
  const bool counting = !draw && !skipped;

  // The body's share of the page: the item's height less what its scope says head and foot
  // take, never more than the page has left below the head and above the foot.
  int32_t a = item.intPrnHeight;
  const int scope = item.intTableHeightScope;
  if (scope > 0 && (hasHead || hasFoot)) {
    if (scope == 1 || scope == 2) a -= headH;
    if (scope == 1 || scope == 3) a -= footH;
    a = std::max(a, 1);
  }
  const int32_t off = item.pSecondOffUnit2.iTopOffValue;
  if (continuation && off < a) a -= off;

  // A table starts again from its first row on the item's first page of every build and after
  // it has finished (a page list or an every-page role draws it whole again).
  if (item.blNeedClearStatus || (item.intPrintedBottom == 0 && !item.blPrevPageNothing)) {
    ResetHtmlPrintFlags(main);
    item.blNeedClearStatus = false;
    item.iPrintedTrID = -1;
    item.iTablePageNO = 0;
    if (counting) item.iTablePageCount = 0;
  }
  item.iTablePageNO += 1;
  if (counting) {
    item.iTablePageCount = item.iTablePageNO;
    if (item.iTablePageNO == 1) main->iFromTrIDDarry.clear(), main->iToTrIDarry.clear();
  }

  const TDPBound& border = main->ndStyleBorderBD;
  const int32_t x = p.left + border.wLeft + main->pBodyBoundingLeft;
  const int32_t firstCell =
      main->iTopOfFirstTDbyTable >= 0 ? main->iTopOfFirstTDbyTable : main->ndNodeCellspacing + border.wTop;
  const int32_t y = p.top + firstCell;
  // Without a head the main tree starts at the table's top: its first row lands at y.
  const int32_t s = item.intPrintedBottom > 0 ? item.intPrintedBottom : hasHead ? 0 : firstCell;
  // An item that keeps its place on every page may leave its body no room between head and
  // foot at the page's end; the next page leaves as little, and rows drawn there would lie
  // below the page. The row waiting first then takes the foot's place, and the head's too
  // when it needs it; a row taller than the page from here only takes them when there would
  // be no room at all. A linked table that has drawn no row waits for the next page instead.
  if ((hasHead || hasFoot) && !(item.linkedCon != nullptr && item.iPrintedTrID < 0)) {
    const int32_t room = boxHeight - y - headH - footH;
    if (const TPRNTrode* row = firstPendingRow(main, s)) {
      const int32_t rowH = row->ndNodeRect.bottom - s;
      // Taller than the page from here: drawn alone and cut, as on any page.
      const bool oversized = rowH > boxHeight - y;
      if (rowH > room && (!oversized || room < 1)) {
        hasFoot = false, footH = 0;
        if (oversized ? boxHeight - y - headH < 1 : rowH > boxHeight - y - headH) hasHead = false, headH = 0;
      }
    }
  }
  // Head, body and foot from the first cell's place down stay on the page.
  if (y + headH + a + footH > boxHeight) a = boxHeight - y - headH - footH;
  a = std::max(a, 1);
  const int32_t bodyY = y + headH;
  const TColor background = main->ndNodeBkColor;
  const bool transparent = isTransparentText(main->ndStrBackGroundColor);
  zvo::gdi::Canvas* c = &canvas;

  TTablePartState body;
  body.iOffsetX = x;
  body.iOffsetY = bodyY;
  body.iPageTop = s;
  body.iPageLimit = s + a;
  body.iMinRowBottom = 0;
  body.iMaxRowID = item.iPrintedTrID;
  body.blDraw = draw;
  // Only a table that has drawn no row yet waits for the next page.
  body.blLinked = item.linkedCon != nullptr && item.iPrintedTrID < 0;
  body.blPrevPageNothing = item.blPrevPageNothing;
  body.rcBounds = TRect{x, bodyY, x, bodyY};
  TTablePageInfo bodyInfo;
  bodyInfo.iTablePageNO = item.iTablePageNO;
  bodyInfo.iTablePageCount = item.iTablePageCount;
  bodyInfo.iFromTrID = item.iPrintedTrID + 1;

  // A linked table that fits nothing below the item it follows shows nothing on this page, its
  // head neither: measured first, with the marks given back.
  if (body.blLinked && !body.blPrevPageNothing) {
    const TTablePartState probe = DrawTableBodyRows(nullptr, main, [&] {
      TTablePartState m = body;
      m.blDraw = false;
      return m;
    }(), background, 0, 0, false, false, hasHead, hasFoot, true, false, false, bodyInfo, &web, head);
    ResetHtmlPrintFlags(main);
    if (probe.blPrevPageNothing && !probe.blComplete) {
      item.blPrevPageNothing = true;
      item.iTablePageNO -= 1;
      if (counting) item.iTablePageCount = item.iTablePageNO;
      return false;
    }
  }
  if (draw) NoteOutput(item, page);

  const TBorderDrawOptions headOptions = MakeBorderDrawOptions(hasHead, hasFoot, 1, 0);
  const TBorderDrawOptions footOptions = MakeBorderDrawOptions(hasHead, hasFoot, 2, 0);
  TTablePageInfo headInfo;
  headInfo.iTablePageNO = item.iTablePageNO;
  headInfo.iTablePageCount = item.iTablePageCount;
  TTablePartState headState;
  headState.iOffsetX = x;
  headState.iOffsetY = y;
  headState.blDraw = draw;
  headState.rcBounds = TRect{x, y, x, y};
  if (hasHead) {
    head->blTmpClearBodyBGColor = false;
    forNegativeLayers(head, [&](int32_t z) {
      DrawTableHeadFoot(c, head, headState, background, 0, z, headOptions, headInfo, &web);
    });
    DrawTableHeadFoot(c, head, headState, background, 0, 0, headOptions, headInfo, &web);
  }

  main->blTmpClearBodyBGColor = false;
  TTablePageInfo negativeInfo = bodyInfo;
  negativeInfo.iFromTrID = -1;
  forNegativeLayers(main, [&](int32_t z) {
    DrawTableBodyRows(c, main, body, background, 0, z, false, false, hasHead, hasFoot, true, false, false, negativeInfo,
                      &web, head);
  });
  const TTablePartState res = DrawTableBodyRows(c, main, body, background, 0, 0, false, false, hasHead, hasFoot, true,
                                                false, false, bodyInfo, &web, head);
  item.intPrintedBottom = res.iPageTop;
  item.blPrevPageNothing = res.blPrevPageNothing;
  const int32_t firstRow = item.iPrintedTrID + 1, lastRow = res.iMaxRowID;
  record(main->iFromTrIDDarry, item.iTablePageNO - 1, firstRow);
  record(main->iToTrIDarry, item.iTablePageNO - 1, lastRow);
  item.iPrintedTrID = lastRow;

  // Below the last row; rows that run past the page's end have the foot over their cut part,
  // so that the foot stays on the page.
  const int32_t spacing = main->ndBorderCollapse ? 0 : main->ndNodeCellspacing;
  const int32_t footY =
      std::max(bodyY, std::min(bodyY + (res.iPageTop - s) + (hasFoot ? spacing : 0), boxHeight - footH));
  TTablePageInfo footInfo = bodyInfo;
  footInfo.iFromTrID = firstRow;
  footInfo.iToTrID = lastRow;
  TTablePartState footState;
  footState.iOffsetX = x;
  footState.iOffsetY = footY;
  footState.blDraw = draw;
  footState.rcBounds = TRect{x, footY, x, footY};
  if (hasFoot) {
    if (draw && !transparent)
      FillRectByPolygon(c, background,
                        TRect{x, footY, x + main->ndNodeRect.width() - border.wLeft - border.wRight, footY + footH});
    foot->blTmpClearBodyBGColor = false;
    forNegativeLayers(foot, [&](int32_t z) {
      DrawTableHeadFoot(c, foot, footState, background, 0, z, footOptions, footInfo, &web);
    });
    DrawTableHeadFoot(c, foot, footState, background, 0, 0, footOptions, footInfo, &web);
  }

  // The table's part on this page: from its first cell to the foot's bottom.
  const int32_t bottom = hasFoot ? footY + footH : footY;
  const int32_t innerLeft = x, innerRight = x + main->ndNodeRect.width() - border.wLeft - border.wRight;
  const TRect part{innerLeft, y, innerRight, bottom};
  if (draw) DrawTableFrame(canvas, main, part);

  if (hasHead)
    forPositiveLayers(head, [&](int32_t z) {
      DrawTableHeadFoot(c, head, headState, background, 0, z, headOptions, headInfo, &web);
    });
  forPositiveLayers(main, [&](int32_t z) {
    DrawTableBodyRows(c, main, body, background, 0, z, false, false, hasHead, hasFoot, true, false, false, bodyInfo,
                      &web, head);
  });
  if (hasFoot)
    forPositiveLayers(foot, [&](int32_t z) {
      DrawTableHeadFoot(c, foot, footState, background, 0, z, footOptions, footInfo, &web);
    });

  // What follows a linked item starts below the foot and the table's bottom border.
  const int32_t right = std::max({res.rcBounds.right, headState.rcBounds.right, footState.rcBounds.right});
  const int32_t printedBottom = std::max({res.rcBounds.bottom, frameBox(main, part).bottom, headState.rcBounds.bottom});
  SetPrintedRect(item, p.left, p.top, std::max(right, p.left), printedBottom);

  if (res.blComplete) {
    item.iTablePageNO = 0;
    item.blNeedClearStatus = true;
    return true;
  }
  return false;
}

}  // namespace zvox
