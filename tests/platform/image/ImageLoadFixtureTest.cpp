// Pictures written by ImageMagick, decoded by us, compared with ImageMagick's own decode
// (the .pam next to each fixture; make-fixtures.sh made both).
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

#include "platform/image/Image.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace {

QByteArray readFixture(const QString& name) {
  QFile file(imageFixture(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

struct FixtureCase {
  const char* file;
  int width;
  int height;
  bool alpha;
  int tolerance;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class FixtureDecode : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureDecode, MatchesImageMagick) {
  const FixtureCase& c = GetParam();
  const QString name = QLatin1String(c.file);
  const QImage reference = readPam(readFixture(name + QStringLiteral(".pam")));
  ASSERT_FALSE(reference.isNull()) << "missing reference for " << c.file;
  const QImage decoded = decodeImageFile(imageFixture(name));
  EXPECT_EQ(decoded.size(), QSize(c.width, c.height));
  EXPECT_EQ(decoded.format(), c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  EXPECT_LE(maxDifference(decoded, reference), c.tolerance);
}

// JPEG decoders may differ by rounding in the colour conversion and upsampling. For
// 5- and 6-bit channels we scale exactly (v * 255 / 31, rounded); ImageMagick repeats
// the top bits, which is at most 1 away.
INSTANTIATE_TEST_SUITE_P(
    Files, FixtureDecode,
    ::testing::Values(FixtureCase{"bmp-1bit.bmp", 23, 17, false, 0}, FixtureCase{"bmp-4bit.bmp", 23, 17, false, 0},
                      FixtureCase{"bmp-8bit.bmp", 23, 17, false, 0}, FixtureCase{"bmp-rle8.bmp", 23, 17, false, 0},
                      FixtureCase{"bmp-24bit.bmp", 23, 17, false, 0}, FixtureCase{"bmp-os2.bmp", 23, 17, false, 0},
                      FixtureCase{"bmp-16bit-565.bmp", 23, 17, false, 1}, FixtureCase{"bmp-32bit-alpha.bmp", 23, 17, true, 0},
                      FixtureCase{"png-rgb16.png", 23, 17, false, 0}, FixtureCase{"png-rgba16.png", 23, 17, true, 0},
                      FixtureCase{"png-palette-trns.png", 23, 17, true, 0}, FixtureCase{"png-gray2.png", 23, 17, false, 0},
                      FixtureCase{"png-gray-alpha.png", 23, 17, true, 0}, FixtureCase{"png-interlaced.png", 23, 17, true, 0},
                      FixtureCase{"gif-plain.gif", 23, 17, false, 0}, FixtureCase{"gif-interlaced-trns.gif", 23, 17, true, 0},
                      FixtureCase{"gif-offset.gif", 31, 22, true, 0}, FixtureCase{"gif-animated.gif", 23, 17, false, 0},
                      FixtureCase{"jpeg-baseline.jpg", 23, 17, false, 2}, FixtureCase{"jpeg-progressive.jpg", 23, 17, false, 2},
                      FixtureCase{"jpeg-444.jpg", 23, 17, false, 2}, FixtureCase{"jpeg-gray.jpg", 23, 17, false, 2},
                      FixtureCase{"jpeg-cmyk.jpg", 23, 17, false, 2}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A bottom-up bitmap turned into a top-down one by hand: negative height, rows reversed.
TEST(BmpDecode, TopDownRowsGiveTheSamePicture) {
  const QByteArray bottomUp = encodeBmp(fewColors());
  QByteArray topDown = bottomUp.left(54);
  const qint32 height = -29;
  std::memcpy(topDown.data() + 22, &height, 4);
  const int stride = (37 * 3 + 3) / 4 * 4;
  for (int row = 28; row >= 0; --row) topDown.append(bottomUp.mid(54 + row * stride, stride));
  EXPECT_EQ(maxDifference(decodeImage(topDown), fewColors()), 0);
}

// A 32-bit bitmap without masks: the fourth byte is padding, not alpha.
TEST(BmpDecode, ThirtyTwoBitsWithoutMasksAreOpaque) {
  QByteArray bmp = QByteArray::fromHex(
      "424d 3e000000 00000000 36000000"
      "28000000 02000000 01000000 0100 2000 00000000 08000000 00000000 00000000 00000000 00000000"
      "ff000000 00ff0012");
  const QImage image = decodeImage(bmp);
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
}

// RLE4 by hand: runs of alternating nibbles, a literal run, a move, end of row and end of
// picture. Skipped pixels take colour table entry 0.
TEST(BmpDecode, RunLengthFourBits) {
  const QByteArray header = QByteArray::fromHex(
      "424d 00000000 00000000 46000000"
      "28000000 06000000 03000000 0100 0400 02000000 00000000 00000000 00000000 04000000 00000000"
      "ffffff00 0000ff00 00ff0000 ff000000");
  const QByteArray codes = QByteArray::fromHex(
      "0412"      // row 0 (bottom): 1 2 1 2
      "0000"      // end of row
      "00 03 3120"  // literal: 3 1 2, padded to 16 bits
      "0002 0201"  // move 2 right, 1 up: to (5, 2)
      "0113"      // one pixel: 1
      "0001");    // end of picture
  const QImage image = decodeImage(header + codes);
  ASSERT_EQ(image.size(), QSize(6, 3));
  const QRgb w = qRgb(255, 255, 255), r = qRgb(255, 0, 0), g = qRgb(0, 255, 0), b = qRgb(0, 0, 255);
  const QRgb expected[3][6] = {{w, w, w, w, w, r}, {b, r, g, w, w, w}, {r, g, r, g, w, w}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(image.pixel(x, y), expected[y][x]) << x << "," << y;
}

}  // namespace
