#pragma once
// A scene that touches every kind of record, and ways to look at what came out.
#include <QImage>
#include <QRect>
#include <functional>

#include "platform/gdi/Canvas.h"
#include "platform/emf/Metafile.h"

namespace zvo::emf::test {

constexpr int kSceneWidth = 640, kSceneHeight = 480;

// Shapes, texts (rotated, letter-spaced, every alignment) and bitmaps; each kind in its own
// colour so its ink can be found again.
void drawScene(gdi::Canvas& canvas);

QImage whiteImage(int w, int h);
QImage drawDirect(int w, int h, const std::function<void(gdi::Canvas&)>& draw);
Metafile record(int w, int h, int dpi, const std::function<void(gdi::Canvas&)>& draw);
QImage replay(const Metafile& metafile, int w, int h);

// Share of pixels whose channels differ by at most tolerance.
double agreement(const QImage& a, const QImage& b, int tolerance = 8);
// Bounding box of the pixels close to a colour (QRgb, 0xRRGGBB).
QRect colourBounds(const QImage& image, QRgb colour, int tolerance = 40);

// Scene colours.
constexpr QRgb kRectColour = 0xE01010, kEllipseColour = 0x1010E0, kPieColour = 0x10A010, kTextColour = 0x802080,
               kRotatedColour = 0xC06000, kHatchColour = 0x008080, kLineColour = 0x404040;

}  // namespace zvo::emf::test
