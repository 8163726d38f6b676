#pragma once
// Saving a picture too tall to hold at once: its rows are drawn band by band, top to
// bottom, and each band goes to the encoder before the next is drawn, so memory holds one
// band whatever the picture's height (PNG, BMP, GIF; a GIF's bands are drawn twice, to count
// its colours first). A JPEG, at most 65500 rows high, is drawn whole.
#include <QImage>
#include <QString>
#include <functional>

#include "platform/image/ImageFormat.h"
#include "platform/image/ImageSave.h"

namespace zvo::image {

// Draws the picture's rows top .. top + band.height() - 1 into band (RGB32, the picture's
// width, filled white); the same rows must come out the same when asked again.
using BandPainter = std::function<void(QImage& band, int top)>;

// The tallest picture of this width the format holds; 0 when none does (or Unknown).
qint64 maxRowsFor(ImageFormat format, qint64 width);

// Encodes a width x height picture as format (opaque RGB) and writes it under path; the
// file is replaced only when the whole write succeeded. Throws ImageError for Unknown, for a
// size the format cannot hold (before anything is drawn or written) and for a failed write;
// what the painter throws passes through, and the file is left as it was.
void saveImageInBands(const QString& path, ImageFormat format, int width, int height, int bandHeight,
                      const BandPainter& paint, int jpegQuality = defaultJpegQuality);

}  // namespace zvo::image
