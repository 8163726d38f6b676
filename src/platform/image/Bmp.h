#pragma once
#include <QByteArray>
#include <QImage>

namespace zvo::image {

// Decodes a Windows or OS/2 bitmap: 1, 4 and 8 bits with a colour table (plain, or
// RLE8/RLE4 compressed), 16 and 32 bits (plain or with bit masks) and 24 bits; rows
// bottom-up or top-down. Gives ARGB32 when the bit masks carry alpha, else RGB32.
// Truncated or corrupt data throws ImageError.
QImage decodeBmp(const QByteArray& bytes);

// Encodes as a 24-bit, bottom-up, uncompressed bitmap. Alpha is dropped.
QByteArray encodeBmp(const QImage& image);

}  // namespace zvo::image
