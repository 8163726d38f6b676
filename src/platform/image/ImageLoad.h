#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zvo::image {

// Decodes JPEG, PNG, GIF or BMP bytes, chosen by their leading bytes. The result is
// Format_RGB32, or Format_ARGB32 when the picture has transparent parts. Empty,
// unknown, truncated, corrupt or oversized data throws ImageError.
QImage decodeImage(const QByteArray& bytes);

// Reads and decodes a picture file; an unreadable file throws ImageError too.
QImage decodeImageFile(const QString& path);

// Decodes "data:<type>;base64,<data>" (the declared type is not trusted: the bytes
// decide) or a bare base64 text. Line breaks and blanks in the data are skipped; any
// other character outside the base64 alphabet throws ImageError.
QImage decodeDataAddress(const QString& text);

}  // namespace zvo::image
