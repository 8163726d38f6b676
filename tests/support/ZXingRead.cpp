// Reads a picture with ZXing for the shell tests: one line "FORMAT:text" for each format asked
// for that ZXing finds, e.g.  zvo_zxing_read page.png Code128 QRCode PDF417
#include <QCoreApplication>
#include <QImage>
#include <cstdio>

#include "support/CodeReaders.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: zvo_zxing_read PICTURE FORMAT...\n");
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "zvo_zxing_read: %s is no picture\n", argv[1]);
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    zvo::test::ZXingOptions options;
    options.formats = QString::fromLocal8Bit(argv[i]);
    if (const auto reading = zvo::test::readWithZXing(image, options))
      std::printf("%s:%s\n", argv[i], reading->text.toUtf8().constData());
  }
  return 0;
}
