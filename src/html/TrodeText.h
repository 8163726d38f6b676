#pragma once
// One text line box of a render tree node drawn with the node's font, alignment, letter
// spacing, sub- and superscript shift and decoration lines, or rotated for vertical writing.
//
// Errors: drawing runs under a guard that ends the line silently (reported through the
// engine's trace category). Threads: the user-interface thread.
#include <QString>

#include "common/RenderTreeRecords.h"

namespace zvox {

// Draws the line box L of node N into the rectangle R on N's canvas; an empty text means L's
// own. flags carry the horizontal alignment (0 left, 1 centre, 2 right) and DrawText's no-clip
// or end-ellipsis bits.
void DrawTrodeText(TPRNTrode* N, TRect R, TLineText L, const QString& text, int flags);

}  // namespace zvox
