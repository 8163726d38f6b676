#pragma once
// List item markers: the marker texts (bullets, decimal, alphabetic, roman and Greek numbers)
// and their drawing beside the item's first line.
//
// Errors: the drawing runs under a guard and draws nothing on a failure; the texts never
// fail. Threads: the user-interface thread.
#include <QString>

#include "common/RenderTreeRecords.h"

namespace zvox {

// "●", "○", "■" for the bullet types (case counts), nothing for "none", otherwise the number
// in the type's notation followed by ".".
QString GetListMarkerText(bool extendedNames, const QString& listStyleType, int32_t number);
// The number in the type's notation (type compared without case); decimal for any other type.
// Extended names add "decimal-leading-zero", "upper-latin", "lower-latin" and "lower-greek".
QString FormatListNumber(bool extendedNames, const QString& listStyleType, int32_t number);

// The marker of the list item P beside the rectangle R of its first child S.
void DrawListMarker(TPRNTrode* P, TPRNTrode* S, const TRect& R);
// Draws the marker text in S's font at the size (points), left of R (or above it in vertical
// writing).
void DrawListMarkerText(TPRNTrode* P, TPRNTrode* S, const TRect& R, const QString& text, int32_t fontSize,
                        bool inside);

}  // namespace zvox
