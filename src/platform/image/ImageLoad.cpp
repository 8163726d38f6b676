/*
 * Turns picture bytes from memory, a file or a base64 text into a QImage and reports failure as
 * ImageError. The file and text routes only obtain the raw bytes; both end in decodeImage, where
 * the content, not a file extension or a declared type, selects the decoder.
 */
#include "platform/image/ImageLoad.h"

#include <QFile>

#include "platform/image/Bmp.h"
#include "platform/image/Gif.h"
#include "platform/image/ImageError.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/Jpeg.h"
#include "platform/image/Png.h"

namespace zvo::image {

QImage decodeImage(const QByteArray& bytes) {
  switch (sniffFormat(bytes)) {
    case ImageFormat::Jpeg: return decodeJpeg(bytes);
    case ImageFormat::Png: return decodePng(bytes);
    case ImageFormat::Gif: return decodeGif(bytes);
    case ImageFormat::Bmp: return decodeBmp(bytes);
    case ImageFormat::Unknown: break;
  }
  if (bytes.isEmpty()) throw ImageError(QStringLiteral("no image data"));
  throw ImageError(QStringLiteral("not a JPEG, PNG, GIF or BMP picture"));
}

QImage decodeImageFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ImageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got before a failure, so only the error state tells a broken read
  // from a short file.
  if (file.error() != QFileDevice::NoError)
    throw ImageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
  try {
    return decodeImage(bytes);
  } catch (const ImageError& error) {
    // Puts the path in front of the decoder's message, since the decoder knows only the bytes.
    throw ImageError(QStringLiteral("%1: %2").arg(path, error.message()));
  }
}

QImage decodeDataAddress(const QString& text) {
  const QString address = text.trimmed();
  QString data = address;
  if (address.startsWith(u"data:", Qt::CaseInsensitive)) {
    static const QString marker = QStringLiteral(";base64,");
    // In "data:image/png;base64,iVBO" the marker is found at 14 and is 8 long, so the data starts
    // at 22.
    const qsizetype at = address.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0) throw ImageError(QStringLiteral("the data address is not base64"));
    data = address.mid(at + marker.size());
  }
  QByteArray base64;
  base64.reserve(data.size());
  for (QChar c : data) {
    if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\t') continue;
    // Must come before the narrowing to char: U+0141 would otherwise be cut to 0x41 and pass as a
    // valid 'A'.
    if (c.unicode() > 0x7F) throw ImageError(QStringLiteral("invalid base64 data"));
    base64.append(char(c.unicode()));
  }
  auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw ImageError(QStringLiteral("invalid base64 data"));
  return decodeImage(*decoded);
}

}  // namespace zvo::image
