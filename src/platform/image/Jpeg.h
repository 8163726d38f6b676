#pragma once
#include <QByteArray>
#include <QImage>

namespace zvo::image {

// Decodes a JPEG (greyscale, YCbCr, RGB, CMYK or YCCK; baseline or progressive) to RGB32.
// Truncated or corrupt data throws ImageError.
QImage decodeJpeg(const QByteArray& bytes);

// Encodes as a baseline YCbCr JPEG; quality is clamped to 1..100. Alpha is dropped.
QByteArray encodeJpeg(const QImage& image, int quality);

}  // namespace zvo::image
