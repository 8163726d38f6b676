#pragma once
// Text drawing shared by the page drawers and the HTML engine: rotated text in a font
// of its own, the item text frames, and the polygon fill of backgrounds.
#include <QPoint>
#include <QString>

#include "platform/gdi/Canvas.h"
#include "common/TypesUnit.h"

namespace zvox {

// Text frame codes (an item's intTextFrame): 1 to 6 frame each character (upper, under,
// left, right, rectangle, ellipse), 7 to 12 the whole text in the same order, 13 a grid
// of character cells, 14 the dividers between them; anything else draws no frame.

// Draws the text at the point (its top left, before rotation) rotated by the angle in
// degrees, in the canvas font with weight 400 (700 when bold) plus the weight offset,
// then its frame. The canvas font is restored; background and text colours become the
// brush and font colours. False when the output failed.
bool TextOutAngle(zvo::gdi::Canvas& canvas, QPoint point, int angle, int weightOffset, int frameCode,
                  const QString& text);

// The frame lines of a text drawn at the point: the text's top edge runs along the angle
// from the point, the bottom edge lies the distance across it. A positive cap limits each
// character's width. Leaves the brush clear and a solid pen in the text colour selected.
void DrawTextFrame(zvo::gdi::Canvas& canvas, QPoint point, int angle, int weight, int frameCode,
                   const QString& text, int distance, int widthCap);

// Fills the rectangle (right and bottom outside) with the colour as a polygon without
// outline. Leaves the pen clear and the brush in that colour. Nothing without a canvas.
void FillRectByPolygon(zvo::gdi::Canvas* canvas, TColor color, const zvo::gdi::Rect& rect);

}  // namespace zvox
