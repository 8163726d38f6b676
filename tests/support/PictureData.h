#pragma once
// Pictures for content tests: a plain coloured image, and the same as a PNG data address.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zvo::test {

inline QImage solidImage(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

inline QString pngDataAddress(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

}  // namespace zvo::test
