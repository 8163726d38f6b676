// The body drawer: the rows of a table's main tree that fit the page, each drawn once per pass.
#include <algorithm>

#include "common/TextDraw.h"
#include "html/HtmlTrace.h"
#include "html/ListMarkers.h"
#include "html/TablePartLines.h"
#include "html/TableParts.h"
#include "html/TrodeBorders.h"
#include "html/TrodeSnapshots.h"

namespace zvox {

namespace {

bool isCellName(const QString& name) { return name == QLatin1String("td") || name == QLatin1String("th"); }

bool isTransparentText(const QString& background) {
  return background.toLower() == QLatin1String("transparent");
}

// Elements that show nothing of their own here: the row groups, rows and columns.
bool isStructureName(const QString& name) {
  return name == QLatin1String("tbody") || name == QLatin1String("tr") || name == QLatin1String("thead") ||
         name == QLatin1String("tfoot") || name == QLatin1String("colgroup") || name == QLatin1String("col");
}

// A positive intListValue marks a parent that has a list marker, which is drawn along with its
// first child only.
bool isFirstChild(const TPRNTrode* parent, const TPRNTrode* child) {
  return parent->intListValue > 0 && !parent->Childs.empty() && parent->Childs.front().get() == child;
}

// Skipped by every walk of a layer at or below 0 until the marks are cleared.
bool isPassedFor(const TPRNTrode* child) { return !child || !child->ndVisible || child->blPrinted; }

// What a sub-walk hands back to the walk of its parent.
void takeOver(TTablePartState& result, const TTablePartState& sub, bool withTopAndCompleteness) {
  result.rcBounds = MergeRectKeepTop(result.rcBounds, sub.rcBounds);
  result.iPageLimit = std::max(result.iPageLimit, sub.iPageLimit);
  result.iMaxRowID = std::max(result.iMaxRowID, sub.iMaxRowID);
  if (result.iMinRowBottom == 0) result.iMinRowBottom = sub.iMinRowBottom;
  result.blFirstCellSeen = sub.blFirstCellSeen;
  result.rcBounds.top = sub.rcBounds.top;
  // Containers hand up the page top and completeness of their rows. For the contents of a row or
  // cell these stay behind, as the caller has already recorded the element's own bottom.
  if (withTopAndCompleteness) {
    result.iPageTop = std::max(result.iPageTop, sub.iPageTop);
    if (!sub.blComplete) result.blComplete = false;
  }
}

// The cell's background area: grown by the cell spacing on each side where its table has a border.
TRect cellArea(const TPRNTrode* cell, const TRect& R) {
  TRect a = R;
  const TPRNTrode* table = cell->tableTrode;
  if (!table) return a;
  // With spacing 2 and only a left border, an area from 10 to 50 becomes 8 to 50.
  const int s = cell->ndNodeCellspacing;
  const TDPBound& b = table->ndStyleBorderBD;
  if (b.wLeft > 0) a.left -= s;
  if (b.wTop > 0) a.top -= s;
  if (b.wRight > 0) a.right += s;
  if (b.wBottom > 0) a.bottom += s;
  return a;
}

}  // namespace

// Walks the tree recursively: containers are entered until a row is met, rows are tested against
// the page limit, and their contents follow. Depth 0 is the call for the page and alone decides
// what happens when nothing fitted. The returned state carries the limit, bounds and next page top
// onward. Elements are marked blPrinted even when drawing is off, so a measuring pass uses up the
// marks like a drawing one.
TTablePartState DrawTableBodyRows(zvo::gdi::Canvas* canvas, TPRNTrode* tree, const TTablePartState& state,
                                  TColor background, int32_t depth, int32_t layer, bool inRow, bool inCell,
                                  bool hasHead, bool hasFoot, bool firstRow, bool lastOnPage, bool inCaption,
                                  const TTablePageInfo& pageInfo, const TWEBFormData* webData, TPRNTrode* headTree) {
  TTablePartState result = state;
  result.blComplete = true;
  if (!tree) return result;
  // Taken from the incoming state, so rows do not shift while result.iPageTop grows. With offset
  // 20 and page top 500, a row at 500 lands at 20.
  const int dx = state.iOffsetX, dy = state.iOffsetY - state.iPageTop;
  const bool draw = state.blDraw && canvas;
  // The sub-walks see this walk's limit and bounds, and the top the page's rows move by.
  auto subState = [&] {
    TTablePartState s = state;
    s.iPageLimit = result.iPageLimit;
    s.iMaxRowID = result.iMaxRowID;
    s.blFirstCellSeen = result.blFirstCellSeen;
    s.rcBounds = result.rcBounds;
    return s;
  };
  const bool skipDrawn = layer <= 0;
  const size_t n = tree->Childs.size();
  // Layers above 0 start at the first child each time and ignore the marks.
  size_t i = skipDrawn ? size_t(std::max(0, tree->firstUndrawnChild)) : 0;
  int rows = 0;
  // The bottom of the first row that did not fit: rows at or below the limit after it lie on
  // later pages, and the walk ends there.
  bool overflowed = false;
  for (; i < n; ++i) {
    TPRNTrode* child = tree->Childs[i].get();
    if (!child || !child->ndVisible || (skipDrawn && child->blPrinted)) continue;
    const QString& name = child->ndNodeName;
    if (depth == 0 && name == QLatin1String("tfoot")) continue;
    try {
      // This changes the parameter itself, so the colour also holds for the siblings that follow.
      if (name == QLatin1String("table")) background = child->ndNodeBkColor;
      child->pDrawCanvas = canvas;
      const bool own = child->ndNodeZ_Index == layer;
      const bool isRow = name == QLatin1String("tr") && !inRow;
      const bool isCell = isCellName(name) && !inCell;
      const bool isCaption = name == QLatin1String("caption") || inCaption;
      const TRect& T = child->ndNodeRect;
      if (overflowed && isRow && T.top > result.iPageLimit) break;

      if (!(isRow || inRow || child->ndNodeType == 3 || isCaption)) {
        // A container: the table itself, a row group, a block around rows.
        const TTablePartState sub =
            DrawTableBodyRows(canvas, child, subState(), background, depth + 1, layer, false, isCell || inCell, hasHead,
                              hasFoot, firstRow, lastOnPage, false, pageInfo, webData, headTree);
        takeOver(result, sub, true);
        // A container with rows left over stays unmarked, so the next page enters it again and
        // skips the rows already marked.
        if (result.blComplete && own) child->blPrinted = true;
        continue;
      }

      if (name == QLatin1String("tr")) {
        if (isRow) ++rows;
        if (rows >= 2 || inRow) firstRow = false;
      }
      if (isRow) {
        if (T.bottom > 0 && (result.iMinRowBottom == 0 || T.bottom < result.iMinRowBottom))
          result.iMinRowBottom = T.bottom;
        // With the limit at 1000, a row from 950 to 1040 is left unmarked for the next page
        // instead of being cut.
        if (T.bottom > result.iPageLimit) {
          result.blComplete = false;
          overflowed = true;
          continue;
        }
      }
      bool last = false;
      if (isCell) {
        // A cell spanning rows pulls the limit down to its own bottom: with the limit at 1000 and
        // the cell ending at 1040, rows ending by 1040 still go on this page. takeOver passes the
        // new limit up to the walk over the rows.
        if (child->ndNodeRowspan > 1 && T.bottom > result.iPageLimit) result.iPageLimit = T.bottom;
        // Tested after the limit may have moved: the cell is the last of its column here when its
        // lower neighbour starts at or past the limit.
        if (child->bottomTrode && child->bottomTrode->ndNodeRect.top >= result.iPageLimit) last = true;
      }
      result.iPageTop = std::max(result.iPageTop, T.bottom);
      result.iMaxRowID = std::max(result.iMaxRowID, child->pRowID);
      if (own) child->blPrinted = true;
      const TRect R = MovedRect(T, dx, dy);

      if (isCell && own && !(child->rootTrode && isTransparentText(child->rootTrode->ndStrBackGroundColor)))
        FillRectByPolygon(canvas, background, cellArea(child, R));

      // Stays 0 when nothing is drawn, which also suppresses the frame further down.
      int32_t code = 0;
      // An element drawn as a picture is not entered; its children get no walk of their own in
      // this layer.
      if (child->ndBitMapWidth > 0 && own) {
        if (draw) {
          DrawTrodePicture(*canvas, child, TRect{0, 0, child->ndBitMapWidth, child->ndBitMapHeight}, R);
          if (isFirstChild(tree, child)) DrawListMarker(tree, child, R);
        }
        result.rcBounds = MergeRectKeepTop(result.rcBounds, R);
      } else if (child->ndNodeType == 1) {
        if (!isStructureName(name) && !(name == QLatin1String("table") && depth == 0) && own) {
          result.rcBounds = MergeRectKeepTop(result.rcBounds, R);
          if (draw) {
            code = DrawTrodeBackground(child, R);
            if (isFirstChild(tree, child)) DrawListMarker(tree, child, R);
          }
          if (isCellName(name) && !result.blFirstCellSeen) {
            result.blFirstCellSeen = true;
            if (R.top > result.rcBounds.top) result.rcBounds.top = R.top;
          }
        }
        const TTablePartState sub =
            DrawTableBodyRows(canvas, child, subState(), background, depth + 1, layer, isRow || inRow,
                              isCell || inCell, hasHead, hasFoot, firstRow, false, isCaption, pageInfo, webData,
                              headTree);
        takeOver(result, sub, false);
        // The frame follows the children's walk, so their backgrounds cannot cover it.
        if ((code == 1 || code == 2) && own)
          DrawElementFrame(child, nullptr, headTree,
                           R, MakeBorderDrawOptions(hasHead, hasFoot, 0, name == QLatin1String("table") ? 1 : 0), code,
                           firstRow, last || lastOnPage);
      }

      if (own) {
        PartLines lines;
        lines.offsetX = dx;
        lines.offsetY = dy;
        lines.body = true;
        lines.draw = draw;
        lines.lastRow = result.iMaxRowID;
        lines.pageInfo = &pageInfo;
        lines.webData = webData;
        DrawPartLines(tree, child, lines);
      }
    } catch (...) {
      // The walk goes on with the next child. The failed one may already carry its mark, and is
      // then not tried again on a later page.
      zvo::trace::dropped(htmlTrace(), "DrawTableBodyRows");
    }
  }
  // Moves the start past finished children so later pages need not scan them. Whoever clears the
  // blPrinted marks must also reset firstUndrawnChild, or the children before it stay skipped.
  if (skipDrawn) {
    size_t k = size_t(std::max(0, tree->firstUndrawnChild));
    while (k < n && isPassedFor(tree->Childs[k].get())) ++k;
    tree->firstUndrawnChild = int32_t(k);
  }

  if (depth == 0) {
    // A row without cells adds nothing to the bounds, yet it moves the bottom on.
    const bool progress = result.rcBounds.bottom > state.rcBounds.bottom || result.iPageTop > state.iPageTop;
    if (!result.blComplete && !progress) {
      // Nothing fitted on this page.
      if (state.blLinked && !state.blPrevPageNothing) {
        result.blPrevPageNothing = true;
        return result;
      }
      // Even the row with the smallest bottom is too tall for the page, so the walk is repeated
      // from the original state with the limit at that bottom, for example 1100 instead of 800.
      if (result.iMinRowBottom > state.iPageLimit) {
        TTablePartState again = state;
        again.iPageLimit = result.iMinRowBottom;
        return DrawTableBodyRows(canvas, tree, again, background, depth, layer, inRow, inCell, hasHead, hasFoot, true,
                                 lastOnPage, inCaption, pageInfo, webData, headTree);
      }
      // No row is left that a higher limit could admit, so the table counts as finished.
      result.blComplete = true;
    } else if (progress) {
      result.blPrevPageNothing = false;
    }
  }
  return result;
}

}  // namespace zvox
