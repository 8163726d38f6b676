#pragma once
// Device-independent bitmaps as metafile records carry them.
#include <QByteArray>
#include <QImage>
#include <optional>

namespace zvo::emf {

struct Dib {
  QByteArray info;  // BITMAPINFOHEADER and colour table
  QByteArray bits;
};

// A 32-bit bottom-up DIB of the image (alpha is not kept, as GDI ignores it).
Dib encodeDib(const QImage& image);

// The picture of a DIB. Throws MetafileError when sizes or offsets do not add up;
// gives nothing for a sound bitmap in a form this player does not read (RLE, JPEG, PNG).
std::optional<QImage> decodeDib(const char* info, quint32 infoSize, const char* bits, quint32 bitsSize);

}  // namespace zvo::emf
