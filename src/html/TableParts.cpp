// The drawn marks, the two small rectangle and text helpers, and the head and foot drawer.
#include "html/TableParts.h"

#include <algorithm>

#include "common/TextDraw.h"
#include "html/HtmlTrace.h"
#include "html/ListMarkers.h"
#include "html/TablePartLines.h"
#include "html/TrodeBorders.h"
#include "html/TrodeSnapshots.h"

namespace zvox {

namespace {

bool isTransparentText(const QString& background) {
  return background.toLower() == QLatin1String("transparent");
}

bool isCellName(const QString& name) { return name == QLatin1String("td") || name == QLatin1String("th"); }

bool isRowGroupName(const QString& name) {
  return name == QLatin1String("tr") || name == QLatin1String("tbody") || name == QLatin1String("thead") ||
         name == QLatin1String("tfoot");
}

// Compares with the first entry of Childs whether or not it is visible, so at most one child
// carries the marker.
bool isFirstChild(const TPRNTrode* parent, const TPRNTrode* child) {
  return parent->intListValue > 0 && !parent->Childs.empty() && parent->Childs.front().get() == child;
}

}  // namespace

void ResetHtmlPrintFlags(TPRNTrode* tree) {
  if (!tree) return;
  // The walk's start has to go back together with the marks, or a new pass would begin behind rows
  // that are unmarked again.
  tree->firstUndrawnChild = 0;
  for (auto& owned : tree->Childs) {
    TPRNTrode* child = owned.get();
    // A hidden child is passed over with its whole subtree, so marks below it keep their state.
    if (!child || !child->ndVisible) continue;
    child->blPrinted = false;
    for (TLineText& line : child->Texts) line.blPrinted = false;
    if (child->ndNodeType == 1) ResetHtmlPrintFlags(child);
  }
}

// For example (0, 10, 50, 20) merged with (5, 4, 60, 30) gives (0, 10, 60, 30): the higher top of
// the second is ignored.
TRect MergeRectKeepTop(const TRect& a, const TRect& b) {
  return TRect{std::min(a.left, b.left), a.top, std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// One pass is not enough: "####" becomes "##" first and "#" only in the next round.
QString CollapseDoubleHash(const QString& text) {
  QString out = text;
  while (out.contains(QLatin1String("##"))) out.replace(QLatin1String("##"), QLatin1String("#"));
  return out;
}

void DrawTableHeadFoot(zvo::gdi::Canvas* canvas, TPRNTrode* tree, TTablePartState& state, TColor background,
                       int32_t depth, int32_t layer, TBorderDrawOptions options, const TTablePageInfo& pageInfo,
                       const TWEBFormData* webData) {
  if (!tree) return;
  const TPRNTrode* main = webData ? webData->MainTrode.get() : nullptr;
  // The flag on the root lets the background be painted once; a call for a further layer would
  // otherwise cover what earlier layers drew. It is set even when the background turns out
  // transparent.
  if (depth == 0 && tree->rootTrode && !tree->rootTrode->blTmpClearBodyBGColor) {
    tree->rootTrode->blTmpClearBodyBGColor = true;
    TRect r = tree->ndNodeRect;
    r.bottom += options.iPartKind == 1 ? 2 : 1;
    if (!(main && isTransparentText(main->ndStrBackGroundColor)))
      FillRectByPolygon(canvas, background, MovedRect(r, state.iOffsetX, state.iOffsetY));
  }
  // body stays false, so lines are drawn whatever their marks say, which lets a head repeat on
  // every page. Text lines widen the state's rcBounds directly through the bounds pointer.
  PartLines lines;
  lines.offsetX = state.iOffsetX;
  lines.offsetY = state.iOffsetY;
  lines.lastRow = pageInfo.iToTrID;
  lines.pageInfo = &pageInfo;
  lines.webData = webData;
  lines.bounds = &state.rcBounds;
  for (auto& owned : tree->Childs) {
    TPRNTrode* child = owned.get();
    if (!child || !child->ndVisible) continue;
    try {
      if (child->ndNodeName == QLatin1String("table")) background = child->ndNodeBkColor;
      child->pDrawCanvas = canvas;
      const TRect R = MovedRect(child->ndNodeRect, state.iOffsetX, state.iOffsetY);
      const bool own = child->ndNodeZ_Index == layer;
      if (child->ndBitMapWidth > 0) {
        if (own) {
          if (canvas)
            DrawTrodePicture(*canvas, child, TRect{0, 0, child->ndBitMapWidth, child->ndBitMapHeight}, R);
          if (isFirstChild(tree, child)) DrawListMarker(tree, child, R);
          if (!child->ndPosAbsolute) state.rcBounds = MergeRectKeepTop(state.rcBounds, R);
        }
        // A picture node ends here in whichever layer it lies: its children and text lines are not
        // visited.
        continue;
      }
      int32_t code = 0;
      if (child->ndNodeType == 1) {
        if (!isRowGroupName(child->ndNodeName)) {
          if (own) {
            code = DrawTrodeBackground(child, R);
            if (isFirstChild(tree, child)) DrawListMarker(tree, child, R);
          }
          if (!child->ndPosAbsolute) {
            state.rcBounds = MergeRectKeepTop(state.rcBounds, R);
            if (isCellName(child->ndNodeName) && !state.blFirstCellSeen) {
              state.blFirstCellSeen = true;
              // MergeRectKeepTop never moves the top, so the first cell does it: with the part
              // starting at 100 and the cell at 102, the bounds then start at 102.
              if (R.top > state.rcBounds.top) state.rcBounds.top = R.top;
            }
          }
        }
        // The walk goes down even when the node belongs to another layer, because its children may
        // belong to this one.
        DrawTableHeadFoot(canvas, child, state, background, depth + 1, layer, options, pageInfo, webData);
        // Drawn after the subtree, so the frame lies over what the children painted. code is still
        // 0 for row groups and for nodes of other layers, which get no frame here.
        if (code == 1 || code == 2)
          DrawElementFrame(child, webData ? webData->MainTrode.get() : nullptr, nullptr, R, options, code, false,
                           false);
      }
      if (own) DrawPartLines(tree, child, lines);
    } catch (...) {
      zvo::trace::dropped(htmlTrace(), "DrawTableHeadFoot");
    }
  }
}

}  // namespace zvox
