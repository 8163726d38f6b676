#pragma once
#include <QImage>
#include <QString>

namespace zvo::image {

inline constexpr int defaultJpegQuality = 90;

// Encodes the picture in the format its extension names (.jpg/.jpeg/.png/.gif/.bmp,
// any case) and writes it; the file is replaced only when the whole write succeeded.
// An unknown extension, an empty picture or a failed write throws ImageError.
void saveImage(const QImage& image, const QString& path, int jpegQuality = defaultJpegQuality);

}  // namespace zvo::image
