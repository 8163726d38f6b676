#pragma once
// Draws a linear barcode record on a Canvas: fits the narrow module to the available length,
// paints the module string at any angle and writes the human-readable text under the bars,
// spread or aligned. Every call works on its own copy of the record; the caller's is never
// changed. Data that cannot be encoded draws "BarCode Error:type or data invalid!" in red.
// Nothing is thrown; the canvas is left with the pen, brush and font the drawing set.
#include <QPoint>
#include <QString>

#include "codes/LinearCodes.h"
#include "platform/gdi/Canvas.h"

namespace zvo::codes {

enum class ModuleKind { Space, Bar, ShortBar };
struct ModuleWidth {
  int width = 0;
  ModuleKind kind = ModuleKind::Space;
};

// The symbol length in pixels, or the record's BarsWidth when nothing could be encoded.
int DrawBarCode(zvo::gdi::Canvas& canvas, const TBarCode& code);
// The largest narrow module (>= 1) at which the symbol fits Width; -1 when it cannot be encoded.
int FitBarCodeModul(const TBarCode& code);
void PaintBarCodeModules(const TBarCode& code, const QString& modules, zvo::gdi::Canvas& canvas);
ModuleWidth ModuleWidthOf(const TBarCode& code, QChar module);

// A point of the symbol's frame (x along the symbol, y down the bars) turned by angle degrees
// counter-clockwise, and placed at the origin; coordinates round halves to even.
QPoint RotatePoint(QPointF p, int angle);
QPoint OffsetPoint(QPoint p, QPoint origin);

bool TextOutRotated(zvo::gdi::Canvas& canvas, QPoint at, int angle, int weightAddend, const QString& text);
void TextOutJustified(zvo::gdi::Canvas& canvas, const QString& text, int x, int y, int length, int angle);
int FitTextSpacing(zvo::gdi::Canvas& canvas, const QString& text, int length);

}  // namespace zvo::codes
