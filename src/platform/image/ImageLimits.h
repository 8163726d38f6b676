#pragma once
#include <QtGlobal>

namespace zvo::image {

// The largest picture we decode or encode. A header beyond it is treated as corrupt,
// so a few bytes can never make us allocate gigabytes.
inline constexpr qint64 maxImageSide = 30000;
inline constexpr qint64 maxImagePixels = 400'000'000;

// For decoders: throws ImageError (prefixed by the format name) unless
// 1 <= width, height and the picture stays within the limits above.
void checkImageSize(qint64 width, qint64 height, const char* format);

// For encoders, whose picture already exists: only the format's own limit applies (a
// tall stack of pages may exceed what we accept when decoding).
void checkEncodable(qint64 width, qint64 height, qint64 formatMaxSide, const char* format);

}  // namespace zvo::image
