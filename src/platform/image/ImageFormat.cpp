/*
 * Determines a picture's format, either from the signature at the start of its data or from its
 * file name; the two are independent and may disagree.
 */
#include "platform/image/ImageFormat.h"

#include <QFileInfo>

namespace zvo::image {

ImageFormat sniffFormat(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xD8\xFF")) return ImageFormat::Jpeg;
  if (bytes.startsWith("\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
  if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return ImageFormat::Gif;
  if (bytes.startsWith("BM")) return ImageFormat::Bmp;
  return ImageFormat::Unknown;
}

ImageFormat formatForFileName(const QString& path) {
  // suffix() is the part after the last dot, so "a.png.jpg" counts as JPEG.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == u"jpg" || suffix == u"jpeg") return ImageFormat::Jpeg;
  if (suffix == u"png") return ImageFormat::Png;
  if (suffix == u"gif") return ImageFormat::Gif;
  if (suffix == u"bmp") return ImageFormat::Bmp;
  return ImageFormat::Unknown;
}

}  // namespace zvo::image
