// Palette choice for GIF.
#include <gtest/gtest.h>

#include <QSet>

#include "platform/image/GifPalette.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace {

// Both rows hold the same colours, so a test can overwrite one pixel without losing its colour
// from the picture. Red repeats after 256 columns, but blue then steps up by 40: x = 44 gives (44,
// 52, 0) and x = 300 gives (44, 52, 40).
QImage distinctColors(int count) {
  QImage image(count, 2, QImage::Format_RGB32);
  for (int x = 0; x < count; ++x) {
    image.setPixel(x, 0, qRgb(x % 256, (x * 7) % 256, x / 256 * 40));
    image.setPixel(x, 1, qRgb(x % 256, (x * 7) % 256, x / 256 * 40));
  }
  return image;
}

QImage rebuilt(const IndexedImage& indexed) {
  QImage image(indexed.width, indexed.height, QImage::Format_ARGB32);
  for (int y = 0; y < indexed.height; ++y)
    for (int x = 0; x < indexed.width; ++x) {
      // Indexes lie row after row without padding. A transparent pixel becomes 0, which is why the
      // expected pictures set such pixels to 0 as well.
      const int index = indexed.indexes[size_t(y * indexed.width + x)];
      image.setPixel(x, y, index == indexed.transparentIndex ? 0 : indexed.palette[index]);
    }
  return image;
}

TEST(GifPalette, TwoHundredFiftySixColoursAreKeptExactly) {
  const QImage image = distinctColors(256);
  const IndexedImage indexed = indexColors(image);
  EXPECT_EQ(indexed.palette.size(), 256);
  EXPECT_EQ(indexed.transparentIndex, -1);
  EXPECT_EQ(maxDifference(rebuilt(indexed), image), 0);
}

TEST(GifPalette, TransparencyTakesOneEntry) {
  QImage image = distinctColors(255).convertToFormat(QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(9, 9, 9, 100));    // below half: transparent
  image.setPixel(1, 1, qRgba(1, 7, 0, 200));    // from half up: opaque, colour kept
  const IndexedImage indexed = indexColors(image);
  // Black at (0, 0) survives in the second row and (1, 1) keeps its column's colour, so 255
  // colours plus the transparent entry fill the palette exactly.
  ASSERT_EQ(indexed.palette.size(), 256);
  ASSERT_GE(indexed.transparentIndex, 0);
  EXPECT_EQ(indexed.indexes[0], indexed.transparentIndex);
  QImage expected = image;
  expected.setPixel(0, 0, 0);
  expected.setPixel(1, 1, qRgb(1, 7, 0));
  EXPECT_EQ(maxDifference(rebuilt(indexed), expected), 0);

  // One colour more no longer fits next to the transparent entry.
  QImage more = distinctColors(256).convertToFormat(QImage::Format_ARGB32);
  // All 256 colours are still present in the second row, so with transparency 257 entries would be
  // needed and some colour has to change.
  more.setPixel(0, 0, 0);
  const IndexedImage quantised = indexColors(more);
  EXPECT_EQ(quantised.palette.size(), 256);
  EXPECT_EQ(quantised.indexes[0], quantised.transparentIndex);
  EXPECT_GT(maxDifference(rebuilt(quantised), more), 0);
}

TEST(GifPalette, ManyColoursAreQuantisedCloselyAndAlike) {
  const QImage image = distinctColors(700);
  const IndexedImage first = indexColors(image), second = indexColors(image);
  EXPECT_LE(first.palette.size(), 256);
  EXPECT_GT(first.palette.size(), 200);
  // Two calls on one picture must agree in palette order too, since the indexes refer to positions
  // in it.
  EXPECT_EQ(first.palette, second.palette);
  EXPECT_EQ(first.indexes, second.indexes);
  EXPECT_GT(psnr(rebuilt(first), image), 28.0);
}

TEST(GifPalette, ASmallDistinctMarkKeepsItsColour) {
  // A page: white, a band of thousands of grey-blue shades, and a small red mark.
  QImage page(200, 100, QImage::Format_RGB32);
  page.fill(qRgb(255, 255, 255));
  // 200 columns by 60 shades of blue make 12000 colours, against which the mark has only 24
  // pixels.
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 60; ++y) page.setPixel(x, y, qRgb(x, x, (x + y) % 256));
  for (int x = 150; x < 156; ++x)
    for (int y = 80; y < 84; ++y) page.setPixel(x, y, qRgb(255, 0, 0));
  const QImage back = rebuilt(indexColors(page));
  EXPECT_LE(maxDifference(back.copy(150, 80, 6, 4), page.copy(150, 80, 6, 4)), 8);
  EXPECT_EQ(back.pixel(10, 90), qRgb(255, 255, 255));
  EXPECT_GT(psnr(back, page), 30.0);
}

}  // namespace
