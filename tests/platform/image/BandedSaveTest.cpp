// Saving a picture band by band: the same picture as when encoded whole, read back by
// ImageMagick; sizes a format cannot hold refused before anything is drawn.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/image/BandedSave.h"
#include "platform/image/Image.h"

using namespace zvo::image;

namespace {

// Rows in stripes of every colour a band boundary could cut: the row number coded in red
// and green, the column in blue.
QRgb Expected(int x, int y) { return qRgb(y & 0xFF, (y >> 8) & 0xFF, (x * 7) & 0xFF); }

BandPainter Stripes(int* calls) {
  return [calls](QImage& band, int top) {
    ++*calls;
    for (int y = 0; y < band.height(); ++y)
      for (int x = 0; x < band.width(); ++x) band.setPixel(x, y, Expected(x, top + y));
  };
}

TEST(SaveImageInBands, GivesThePictureRowForRow) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    ImageFormat format;
    int bandHeight;
    const char* magick;  // as identify names it
  } cases[] = {
      {"a.png", ImageFormat::Png, 7, "PNG"},   {"b.png", ImageFormat::Png, 1000, "PNG"},
      {"c.bmp", ImageFormat::Bmp, 7, "BMP3"},  {"d", ImageFormat::Bmp, 1, "BMP3"},
      {"e.gif", ImageFormat::Gif, 7, "GIF"},
  };
  const int w = 37, h = 300;  // 37 columns: bitmap rows need padding
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    int calls = 0;
    saveImageInBands(path, c.format, w, h, c.bandHeight, Stripes(&calls));
    // Every band once, a GIF's twice (its colours are counted first).
    const int bands = (h + std::min(c.bandHeight, h) - 1) / std::min(c.bandHeight, h);
    EXPECT_EQ(calls, c.format == ImageFormat::Gif ? 2 * bands : bands);
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), path});
    identify.waitForFinished(-1);
    EXPECT_EQ(QString::fromUtf8(identify.readAllStandardOutput()), QStringLiteral("%1 %2 %3").arg(QLatin1String(c.magick)).arg(w).arg(h));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage back = decodeImage(file.readAll());
    ASSERT_EQ(back.size(), QSize(w, h));
    if (c.format == ImageFormat::Gif) {
      // More colours than a palette holds: the same palette as the whole picture gets.
      QImage whole(w, h, QImage::Format_RGB32);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) whole.setPixel(x, y, Expected(x, y));
      EXPECT_EQ(back, decodeImage(encodeGif(whole)));
      continue;
    }
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wrong += (back.pixel(x, y) & 0xFFFFFF) != (Expected(x, y) & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(SaveImageInBands, AGifOfMoreThan65536ColoursGetsTheWholePicturesPalette) {
  QTemporaryDir dir;
  const int w = 300, h = 300;  // 90000 colours: counted in 5-bit bins
  auto colour = [](int x, int y) { return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4 | (y >> 8)) * 8); };
  QImage whole(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) whole.setPixel(x, y, colour(x, y));
  const QString path = dir.filePath(QStringLiteral("many.gif"));
  saveImageInBands(path, ImageFormat::Gif, w, h, 16, [&](QImage& band, int top) {
    for (int y = 0; y < band.height() && top + y < h; ++y)
      for (int x = 0; x < w; ++x) band.setPixel(x, y, colour(x, top + y));
  });
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(decodeImage(file.readAll()), decodeImage(encodeGif(whole)));
}

TEST(SaveImageInBands, SizesTheFormatCannotHoldAreRefusedBeforeDrawing) {
  QTemporaryDir dir;
  struct Case {
    ImageFormat format;
    int width, height;
  } cases[] = {
      {ImageFormat::Gif, 10, 65536},
      {ImageFormat::Jpeg, 10, 65501},
      {ImageFormat::Bmp, 794, int(maxRowsFor(ImageFormat::Bmp, 794) + 1)},
      {ImageFormat::Unknown, 10, 10},
      {ImageFormat::Png, 0, 10},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const QString path = dir.filePath(QStringLiteral("p%1").arg(i));
    int calls = 0;
    EXPECT_THROW(saveImageInBands(path, c.format, c.width, c.height, 100, Stripes(&calls)), ImageError) << i;
    EXPECT_EQ(calls, 0) << i;
    EXPECT_FALSE(QFile::exists(path)) << i;
  }
  // A bitmap's rows are bounded by its 32-bit file size.
  EXPECT_EQ(maxRowsFor(ImageFormat::Bmp, 794), (0xFFFFFFFFLL - 54) / 2384);
}

TEST(SaveImageInBands, AFailingPainterLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("kept.png"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  for (ImageFormat format : {ImageFormat::Png, ImageFormat::Bmp}) {
    EXPECT_THROW(saveImageInBands(path, format, 10, 100, 10,
                                  [](QImage&, int top) {
                                    if (top >= 50) throw std::runtime_error("no page");
                                  }),
                 std::runtime_error);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
  }
}

}  // namespace
