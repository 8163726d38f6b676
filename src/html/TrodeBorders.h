#pragma once
// Backgrounds, border sides and form-control buttons of render tree nodes, painted from the
// values the browser computed (the node's TDPBound). The page painter and the table part
// drawers call these node by node; the table page loop draws a table's own frame with
// DrawTrodeBorders.
//
// Errors: nothing here throws; a missing canvas draws nothing, bands and strips of no size
// are skipped. Threads: the user-interface thread, like the trees.
#include <QPoint>
#include <array>

#include "common/RenderTreeRecords.h"
#include "common/ZvoMetafile.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

// Fills the node's background into the rectangle (the node's box on the target): a block
// element's whole box, an inline element's client rectangles moved with it. Answers the
// border code the frame takes: 1 block, 2 inline.
int32_t DrawTrodeBackground(TPRNTrode* node, const TRect& rect);

// The node's borders after its children (per client rectangle for an inline element), then
// the drop-down button or scroll bar of a select or textarea.
void DrawElementFrame(TPRNTrode* node, TPRNTrode* borderNode, TPRNTrode* headTree, const TRect& rect,
                      TBorderDrawOptions options, int32_t borderCode, bool firstFragment, bool lastFragment);

// The four border sides of one box. borderNode, when given, supplies through its tableTrode
// the table border widths of collapsed cells (else the node itself); headTree is the root of
// the table item's head tree.
void DrawTrodeBorders(zvo::gdi::Canvas* canvas, TRect rect, TPRNTrode* node, TPRNTrode* borderNode,
                      TPRNTrode* headTree, TBorderDrawOptions options, bool firstFragment, bool lastFragment);

// ---- the box primitives the node calls above are made of

enum BorderSide { bsLeft = 0, bsTop = 1, bsRight = 2, bsBottom = 3 };

// Which sides of a box are drawn, and where a collapsed cell touches its table's edges
// (read only for the one-pixel lines of a borderthin node).
struct BorderSideFlags {
  bool left = true, top = true, right = true, bottom = true;
};
struct TableEdgeFlags {
  bool left = false, top = false, right = false, bottom = false;
};

// The drawn sides of the box R, in the order left, top, right, bottom: dotted and dashed
// sides as strips, every other style as an outer and an inner band mitred at the corners
// where the meeting side is drawn. thin draws one-pixel bands as lines.
void DrawBoxBorders(zvo::gdi::Canvas& canvas, const TRect& R, const TDPBound& bd, BorderSideFlags drawn,
                    bool thin, TableEdgeFlags edges);

// One band of a side as a filled quadrilateral (or, thin and one pixel thick, a line).
void DrawBorderBand(zvo::gdi::Canvas& canvas, TColor color, TBordStyle style, BorderSide side,
                    const std::array<QPoint, 4>& p, bool thin, TableEdgeFlags edges);

// A dotted or dashed side in its strip; near sides are the left and top ones.
void DrawDashedBorderSide(zvo::gdi::Canvas& canvas, const TRect& strip, TColor color, bool dotted, bool nearSide);

}  // namespace zvox
