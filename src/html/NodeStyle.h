#pragma once
// The style of one render node, read from what the browser computed: the node's borders,
// border colours and padding (ReadNodeBorders), and its font, colour, alignment,
// visibility, list, overflow, layering, page-break and table fields with the system's own
// table attributes (ReadNodeStyle). Also the computed-cell kinds of "tdata" and the choice
// of a font name from a CSS font-family list.
//
// The readers take the node's snapshot element (ndNode), its computed style
// (ndNodeCurStyle; ndNodeCurStyle2 and ndNodeCurStyle3 when set, else the computed style
// itself) and its inline style (ndNodeStyle, null without one), in the shape of
// platform/browser/BrowserPage.h. A property the style does not hold reads as an empty text.
//
// Errors: nothing throws. A reader answers false when the node has no element or no
// computed style to read (the builder then gives the node up). Threads: the thread that
// builds the tree; the readers change only the node, its root (break and layer lists) and
// the record passed in.
#include <QString>
#include <QStringList>

#include "common/RenderTreeRecords.h"

namespace zvox {

// Fills bound (cleared by the caller) with the node's padding, border styles, widths and
// colours and, on a "table", its border attributes; other nodes take the border texts of
// their enclosing table node. False when the computed style of an element cannot be read.
bool ReadNodeBorders(TDPBound& bound, TPRNTrode& node);

// Fills the node's style fields; parent is null for a tree's root. False when the node has
// no element or no computed style.
bool ReadNodeStyle(TPRNTrode& node, const TPRNTrode* parent);

// The computed-cell kind of a "tdata" text (keywords in any case; any other non-blank text
// is a formula); a blank text answers the kind passed in.
TSumData TDataToSumData(const QString& text, TSumData current);

// The font name of a node: the parent's name for "inherit" or "null", else the first
// installed family of the list, else the generic family's face, else the list's first name,
// else "Times New Roman". installed holds names with a blank inside double quotes.
QString FontNameForFamily(const QString& family, const QString& parentName, const QStringList& installed);
// The installed family or generic face of the list; empty when there is none.
QString PickFontFamily(const QString& family, const QStringList& installed);

// Each of red, green and blue times factor, cut toward zero.
TColor ScaleColor(TColor color, double factor);

}  // namespace zvox
