#pragma once
#include <QByteArray>
#include <QImage>

namespace zvo::image {

// Decodes the first frame of a GIF onto its logical screen: the transparent index and
// any part the frame does not cover become alpha 0 (ARGB32); a fully covered, opaque
// frame gives RGB32. Truncated or corrupt data throws ImageError.
QImage decodeGif(const QByteArray& bytes);

// Encodes one frame with a palette of at most 256 colours (see indexColors); pixels with
// alpha below 128 are written as the transparent index.
QByteArray encodeGif(const QImage& image);

}  // namespace zvo::image
