/*
 * Encodes a picture completely in memory, in the format chosen from the file name, and only then
 * opens the target. An encoder failure therefore never touches the disk.
 */
#include "platform/image/ImageSave.h"

#include <QSaveFile>

#include "platform/image/Bmp.h"
#include "platform/image/Gif.h"
#include "platform/image/ImageError.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/Jpeg.h"
#include "platform/image/Png.h"

namespace zvo::image {

void saveImage(const QImage& image, const QString& path, int jpegQuality) {
  QByteArray bytes;
  switch (formatForFileName(path)) {
    case ImageFormat::Jpeg: bytes = encodeJpeg(image, jpegQuality); break;
    case ImageFormat::Png: bytes = encodePng(image); break;
    case ImageFormat::Gif: bytes = encodeGif(image); break;
    case ImageFormat::Bmp: bytes = encodeBmp(image); break;
    case ImageFormat::Unknown: throw ImageError(QStringLiteral("%1: unknown picture file extension").arg(path));
  }
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and commit renames it over the target. If a step fails,
  // the later ones are skipped and the destructor discards the temporary file.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw ImageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace zvo::image
