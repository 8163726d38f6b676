/*
 * Rejects picture sizes by throwing ImageError, with one check for sizes read from a file and one
 * for pictures about to be written.
 */
#include "platform/image/ImageLimits.h"

#include "platform/image/ImageError.h"

namespace zvo::image {

void checkImageSize(qint64 width, qint64 height, const char* format) {
  if (width < 1 || height < 1)
    throw ImageError(QStringLiteral("%1: empty picture (%2 x %3)").arg(QLatin1String(format)).arg(width).arg(height));
  // Both sides can fit and the area still fail: 25000 x 20000 is 500 million pixels. The 64-bit
  // product cannot overflow, as the sides are tested first.
  if (width > maxImageSide || height > maxImageSide || width * height > maxImagePixels)
    throw ImageError(QStringLiteral("%1: picture size %2 x %3 is beyond the limit of %4 x %4 and %5 pixels")
                         .arg(QLatin1String(format))
                         .arg(width)
                         .arg(height)
                         .arg(maxImageSide)
                         .arg(maxImagePixels));
}

void checkEncodable(qint64 width, qint64 height, qint64 formatMaxSide, const char* format) {
  if (width < 1 || height < 1) throw ImageError(QStringLiteral("%1: nothing to encode").arg(QLatin1String(format)));
  // A side of exactly formatMaxSide still passes.
  if (width > formatMaxSide || height > formatMaxSide)
    throw ImageError(QStringLiteral("%1: %2 x %3 does not fit the format (at most %4 pixels a side)")
                         .arg(QLatin1String(format))
                         .arg(width)
                         .arg(height)
                         .arg(formatMaxSide));
}

}  // namespace zvo::image
