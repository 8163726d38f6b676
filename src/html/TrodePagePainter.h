#pragma once
// The page painter of body trees: the tree is cut into horizontal bands, one band per page,
// and each call draws what of one z-index layer falls into the band, cuts boxes at the band's
// edges, takes forced page breaks, fills in page-number elements and answers how far down the
// tree it got, so that the next page starts there. Without drawing the same walk measures.
//
// State lives in the tree: every node and line box carries the pass number of the output that
// drew it (intOutTimes). The page drawer picks a pass number per output (the root's plus 3 on
// the item's first page, the root's on later pages); for a node D = pass - its intOutTimes is
// 3 before it is drawn, 2 while it is cut with its first part out, at most 0 when done.
// A line box taller than the band is cut too: its parts go out page by page, and while it is
// cut its intOutTimes is the pass number less 1.
//
// Errors: nothing throws. A failure while one node's children are walked ends that walk and
// answers the result reached so far (reported through the engine's trace category).
// Threads: the user-interface thread, like the trees.
#include <QPoint>
#include <cstdint>

#include "common/RenderTreeRecords.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

// What the page drawer knows of the page's numbering.
struct TPaintPageInfo {
  int32_t iPageNo = 0;     // the page number to show
  int32_t iPageCount = 0;  // the page count to show
  bool blPageNoOn = false;  // page-number elements are filled in on this page
};

// Paints the band [pageTop, pageTop + pageHeight) of P's tree, layer `layer`, onto the canvas
// with the band's top at offset.y() and the tree's x = 0 at offset.x(). Answers the lowest
// bottom reached (tree coordinates), or the top of a node before which a forced break falls
// (breakFlag set, breakCount raised), or pageTop when nothing was reached. The first call on a
// page (the root's latch blTmpClearBodyBGColor clear) cuts the band at the first forced break
// inside it and draws the root's background. With draw false nothing is painted, and pass
// numbers, break counts and the result move as when drawing.
int32_t PaintTrodePage(zvo::gdi::Canvas* canvas, TPRNTrode* P, QPoint offset, int32_t pageHeight, int32_t pageTop,
                       int32_t pass, int32_t layer, bool& breakFlag, int32_t& breakCount, bool draw,
                       TPaintPageInfo info);

// The page height cut at the first node of root's BreakChilds whose break line lies strictly
// inside the band, plus that node's bottom border and cell spacing.
int32_t GetPageBreakHeight(TPRNTrode* root, int32_t pageHeight, int32_t pageTop);

// The root element's background and borders on a page: drawn from the item's place on every
// page, down to the page's end or the tree's.
void DrawRootBackground(TPRNTrode* root, QPoint offset, int32_t pageHeight, int32_t pageTop);

// When a page's calls reached nothing new (every result at most pageTop) while the tree still
// holds content below pageTop: paints the page once more with the first pending line box or
// node forced onto it, cut at the band. Without this a line taller than half the band, a node
// whose top the band passed before its first part was out, or a forced break at the band's
// top would keep the content from ever printing. The root's latch must still be set from the
// page's first call (its background is not drawn again). Answers the new lowest bottom:
// pageTop + the band when only blank space lies in the band, pageTop when nothing is pending
// (the tree is done).
int32_t PaintPendingTrodePage(zvo::gdi::Canvas* canvas, TPRNTrode* root, QPoint offset, int32_t pageHeight,
                              int32_t pageTop, int32_t pass, int32_t& breakCount, bool draw, TPaintPageInfo info);

}  // namespace zvox
