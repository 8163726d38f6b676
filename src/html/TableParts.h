#pragma once
// A table item's parts on one page: the head and foot trees, drawn whole on every page, and the
// body rows of the main tree that fit the page, marked drawn so that the next page goes on after
// them. Both draw backgrounds, borders, pictures, list markers and text lines through the node
// primitives, and fill computed cells: the first "#" of such a cell's line shows its value.
//
// Coordinates: tree rectangles move by (iOffsetX, iOffsetY) onto the page canvas; body rows
// move further up by the tree y shown at the top of the page's body area (iPageTop).
//
// Errors: nothing throws; a node whose drawing fails is given up (reported through the
// engine's trace category) and its siblings go on. A null canvas draws nothing (the walk, the
// marks and the values are the same). Threads: the user-interface thread, like the trees.
//
// Drawing changes the trees: drawn marks (blPrinted and the walk's start, cleared by
// ResetHtmlPrintFlags), runs of "#" in computed cells' lines collapsed for good, a computed
// cell's last value in strTDataCellValue, and the line text of a cell over all rows frozen at
// its first value.
#include <QString>
#include <cstdint>

#include "common/RenderTreeRecords.h"
#include "common/ZvoMetafile.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

// One table part on one page (page canvas pixels).
struct TTablePartState {
  int32_t iOffsetX = 0;
  int32_t iOffsetY = 0;
  // In: the tree y at the top of the page's body area. Out: the lowest bottom of the rows,
  // cells and captions drawn (or measured) on the page.
  int32_t iPageTop = 0;
  int32_t iPageLimit = 0;     // the tree y below which a row no longer fits
  int32_t iMinRowBottom = 0;  // out: the smallest positive bottom of the rows met, 0 for none
  int32_t iMaxRowID = -1;     // in: the last row already drawn; out: the largest row met
  bool blComplete = false;    // out: every remaining body row fitted
  bool blDraw = true;         // false: measure only
  bool blFirstCellSeen = false;
  bool blLinked = false;           // the item follows another item
  bool blPrevPageNothing = false;  // in and out: the previous page drew nothing of the table
  TRect rcBounds;                  // out: the area painted; starts empty at the part's top
};

// Clears the drawn marks of every visible child, and of its text lines, through the element
// children; the node's own mark stays. Nothing for null.
void ResetHtmlPrintFlags(TPRNTrode* tree);

// Draws a head or foot tree (depth 0) or a subtree of one for one z-index layer. The state's
// rcBounds and blFirstCellSeen are updated in place.
void DrawTableHeadFoot(zvo::gdi::Canvas* canvas, TPRNTrode* tree, TTablePartState& state, TColor background,
                       int32_t depth, int32_t layer, TBorderDrawOptions options, const TTablePageInfo& pageInfo,
                       const TWEBFormData* webData);

// Draws, for one layer, the main tree's body rows that fit below iPageLimit and are not drawn
// yet, and answers the new state. The page loop calls it with depth 0, inRow, inCell and
// inCaption false, firstRow true and lastOnPage false. A page on which nothing fits ends the
// table, defers it to the next page (a linked item, once), or draws its first remaining row
// alone, overrunning the limit.
TTablePartState DrawTableBodyRows(zvo::gdi::Canvas* canvas, TPRNTrode* tree, const TTablePartState& state,
                                  TColor background, int32_t depth, int32_t layer, bool inRow, bool inCell,
                                  bool hasHead, bool hasFoot, bool firstRow, bool lastOnPage, bool inCaption,
                                  const TTablePageInfo& pageInfo, const TWEBFormData* webData, TPRNTrode* headTree);

// a widened to the left, right and bottom so that it covers b; its top stays.
TRect MergeRectKeepTop(const TRect& a, const TRect& b);

// Every "##" replaced by "#" until none is left.
QString CollapseDoubleHash(const QString& text);

}  // namespace zvox
