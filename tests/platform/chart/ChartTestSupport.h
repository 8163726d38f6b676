#pragma once
// Drawing charts onto images and finding what they drew: colours, runs of a colour, and texts
// found by drawing each text alone in the same font.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

#include "platform/chart/Chart.h"
#include "platform/gdi/GdiTypes.h"

namespace zvo::chart::test {

// The chart drawn into the whole of a white w x h image.
QImage render(const Chart& chart, int w, int h);

// QRgb (0xRRGGBB) of a GDI colour, and the other way.
QRgb toRgb(gdi::ColorRef c);

bool near(QRgb a, QRgb b, int tolerance = 10);
// Bounding box of the pixels within tolerance of a colour (null when none).
QRect colourBounds(const QImage& image, QRgb colour, int tolerance = 0);
int colourCount(const QImage& image, QRgb colour, int tolerance = 0);
// Bounding box of everything that is not white.
QRect inkBounds(const QImage& image);

// Where the text, drawn alone in that font at the left top, lies in the image: every dark
// pixel of the lone text is dark in the image there. None when it is not found.
std::optional<QPoint> findText(const QImage& image, const QString& text, const gdi::LogFont& font);

// A chart with nothing around its plot: no title, legend, axes or walls, flat, on white.
void strip(Chart& chart);

}  // namespace zvo::chart::test
