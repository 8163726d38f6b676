#pragma once
#include <QByteArray>
#include <QImage>

namespace zvo::image {

// Decodes any PNG colour type and bit depth (16-bit is scaled to 8) to RGB32, or to
// ARGB32 when the file carries alpha or a transparent colour. Stored sample values are
// kept as they are (no gamma correction). Truncated or corrupt data throws ImageError.
QImage decodePng(const QByteArray& bytes);

// Encodes as 8-bit RGB, or RGBA when any pixel is not fully opaque.
QByteArray encodePng(const QImage& image);

}  // namespace zvo::image
