// Our encodes read back by ImageMagick: the right format, size and pixels.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/image/Image.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace {

// Saves pictures with saveImage and lets ImageMagick's command-line tools read them, so that
// errors shared by our encoder and decoder come to light. For each format the reported name and
// size are checked first, then the pixels of its decode. A last test compares the quality of both
// palette quantisers on the same picture. Without ImageMagick the tests are skipped.
struct ToolCase {
  const char* extension;
  // Compared with the format name identify prints, which for this kind of bitmap is BMP3 and not
  // BMP.
  const char* magickFormat;
  bool photograph;
  int tolerance;  // against ImageMagick's decode (JPEG: against ours, both from libjpeg)
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.extension; }

class ImageMagickReads : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ImageMagickReads, OurEncode) {
  // Running identify on a known fixture is the probe for the tool: no result means it is missing
  // or does not work.
  if (!identify(imageFixture(QStringLiteral("gif-plain.gif")))) GTEST_SKIP() << "ImageMagick is not installed";
  const ToolCase& c = GetParam();
  const QImage source = c.photograph ? photo() : fewColors();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.") + QLatin1String(c.extension));
  saveImage(source, path);

  // A failed identify becomes an empty string and so a mismatch. For the png case the expected
  // text is "PNG 37 29".
  EXPECT_EQ(identify(path).value_or(QString()), QStringLiteral("%1 %2 %3").arg(QLatin1String(c.magickFormat)).arg(source.width()).arg(source.height()));
  const auto theirs = magickDecode(path);
  ASSERT_TRUE(theirs.has_value());
  // JPEG loses detail when written, so the source cannot be the reference. Decoding the same file
  // ourselves leaves only the difference between the two decoders.
  const QImage reference = c.photograph ? decodeImageFile(path) : source;
  EXPECT_LE(maxDifference(*theirs, reference), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageMagickReads,
                         ::testing::Values(ToolCase{"png", "PNG", false, 0}, ToolCase{"bmp", "BMP3", false, 0},
                                           ToolCase{"gif", "GIF", false, 0}, ToolCase{"jpg", "JPEG", true, 2}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(ImageMagickReadsToo, TransparencyOfPngAndGif) {
  if (!identify(imageFixture(QStringLiteral("gif-plain.gif")))) GTEST_SKIP() << "ImageMagick is not installed";
  const QImage source = fewColors(true);
  QTemporaryDir dir;
  for (const char* extension : {"png", "gif"}) {
    SCOPED_TRACE(extension);
    const QString path = dir.filePath(QStringLiteral("alpha.") + QLatin1String(extension));
    saveImage(source, path);
    const auto theirs = magickDecode(path);
    ASSERT_TRUE(theirs.has_value());
    // GIF pixels are either opaque or fully transparent, which is all this source needs. The
    // colour stored under transparent pixels may differ, as maxDifference ignores it.
    EXPECT_EQ(maxDifference(*theirs, source), 0);
  }
}

// Our 256-colour palette is about as good as ImageMagick's on a photograph.
TEST(ImageMagickQuantises, NoBetterThanWe) {
  if (!identify(imageFixture(QStringLiteral("gif-plain.gif")))) GTEST_SKIP() << "ImageMagick is not installed";
  const QImage source = photo(128, 96);
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("photo.png")), out = dir.filePath(QStringLiteral("theirs.png"));
  saveImage(source, in);
  // The input is a lossless PNG, so both quantisers start from the same pixels. Dithering is off
  // because it adds error per pixel, which is what psnr measures.
  ASSERT_TRUE(runTool(QStringLiteral("convert"), {in, QStringLiteral("-dither"), QStringLiteral("None"), QStringLiteral("-colors"),
                                                  QStringLiteral("256"), out}));
  const double theirs = psnr(decodeImageFile(out), source);
  const double ours = psnr(decodeImage(encodeGif(source)), source);
  // The margin is 1 dB: with theirs at 29.0, ours passes at 28.1 and fails at 28.0.
  EXPECT_GT(ours, theirs - 1.0) << "ours " << ours << " dB, ImageMagick " << theirs << " dB";
}

}  // namespace
