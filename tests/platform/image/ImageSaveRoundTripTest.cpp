// Encode, decode again with our own codecs, compare with the source.
#include <gtest/gtest.h>

#include "platform/image/Image.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace {

// Sends generated pictures through each encoder and back through decodeImage, then compares pixels
// with the source. PNG, BMP and few-colour GIF must match exactly, while JPEG and a many-coloured
// GIF are held to a signal-to-noise bound or a small tolerance. The last tests cover the edges:
// one pixel, no pixels, and sizes at which an encoder or the decoder refuses. Since both
// directions are the project's own, an error made alike in encoding and decoding would not show
// here.
struct LosslessCase {
  const char* name;
  // A plain function pointer fits only encoders that take nothing but the picture; encodeJpeg also
  // takes a quality and is tested separately.
  QByteArray (*encode)(const QImage&);
  bool withAlpha;
};

void PrintTo(const LosslessCase& c, std::ostream* os) { *os << c.name; }

class LosslessRoundTrip : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessRoundTrip, GivesTheSamePixels) {
  const QImage source = fewColors(GetParam().withAlpha);
  const QByteArray bytes = GetParam().encode(source);
  const QImage decoded = decodeImage(bytes);
  ASSERT_EQ(decoded.size(), source.size());
  EXPECT_EQ(maxDifference(decoded, source), 0);
  // This asks about the pixel format, so an opaque source must come back in a format without
  // alpha, not merely with alpha 255 everywhere.
  EXPECT_EQ(decoded.hasAlphaChannel(), GetParam().withAlpha);
}

// GIF can be lossless here because fewColors has six colours, plus transparency at most, well
// within a 256-entry palette. BMP has no alpha case because encodeBmp drops alpha.
INSTANTIATE_TEST_SUITE_P(Formats, LosslessRoundTrip,
                         ::testing::Values(LosslessCase{"Png", encodePng, false}, LosslessCase{"PngAlpha", encodePng, true},
                                           LosslessCase{"Gif", encodeGif, false}, LosslessCase{"GifTransparent", encodeGif, true},
                                           LosslessCase{"Bmp", encodeBmp, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTrip, PngKeepsPartialAlphaAndEveryColour) {
  QImage source(256, 3, QImage::Format_ARGB32);
  for (int x = 0; x < 256; ++x) {
    // Alpha runs through all 256 values while the colours stay unpremultiplied: x = 64 gives (64,
    // 191, 32) at alpha 64. A detour through premultiplied pixels would round the colours at low
    // alpha and fail the exact comparison.
    source.setPixel(x, 0, qRgba(x, 255 - x, x / 2, x));
    source.setPixel(x, 1, qRgba(255 - x, x, 7, 255));
    source.setPixel(x, 2, qRgba(x, x, x, 128));
  }
  EXPECT_EQ(maxDifference(decodeImage(encodePng(source)), source), 0);
}

TEST(RoundTrip, BmpDropsAlphaButKeepsColour) {
  QImage source(3, 2, QImage::Format_ARGB32);
  source.fill(qRgba(10, 20, 30, 40));
  const QImage decoded = decodeImage(encodeBmp(source));
  EXPECT_FALSE(decoded.hasAlphaChannel());
  // The colour must be kept as stored, not blended: at alpha 40 over white, red 10 would become
  // about 217.
  EXPECT_EQ(decoded.pixel(2, 1), qRgb(10, 20, 30));
}

TEST(RoundTrip, JpegStaysCloseAndQualityMatters) {
  const QImage source = photo();
  const QByteArray low = encodeJpeg(source, 20), high = encodeJpeg(source, 95);
  const QImage lowDecoded = decodeImage(low), highDecoded = decodeImage(high);
  ASSERT_EQ(highDecoded.size(), source.size());
  EXPECT_EQ(highDecoded.format(), QImage::Format_RGB32);
  // 38 dB is a mean squared error of about 10.3, or roughly 3 levels per channel.
  EXPECT_GT(psnr(highDecoded, source), 38.0);
  EXPECT_LT(psnr(lowDecoded, source), psnr(highDecoded, source));
  EXPECT_LT(low.size(), high.size());
}

TEST(RoundTrip, JpegQualityOutsideTheRangeIsClamped) {
  const QImage source = photo(16, 16);
  // Equal bytes show that -5 is treated as 1, and below that 400 is treated as 100.
  EXPECT_EQ(encodeJpeg(source, -5), encodeJpeg(source, 1));
  EXPECT_EQ(encodeJpeg(source, 400), encodeJpeg(source, 100));
}

TEST(RoundTrip, GifOfAPhotographIsQuantisedClosely) {
  const QImage source = photo(128, 96);
  const QImage decoded = decodeImage(encodeGif(source));
  ASSERT_EQ(decoded.size(), source.size());
  // ImageMagick's own 256-colour quantiser, undithered, reaches about 29 dB here.
  EXPECT_GT(psnr(decoded, source), 28.0);
}

TEST(RoundTrip, OnePixelPicturesSurviveEveryFormat) {
  // The dot is filled by hand because photo() divides by width - 1 and height - 1, which are zero
  // for a single pixel.
  QImage dot(1, 1, QImage::Format_RGB32);
  dot.fill(qRgb(90, 120, 200));
  EXPECT_EQ(decodeImage(encodePng(dot)).pixel(0, 0), dot.pixel(0, 0));
  EXPECT_EQ(decodeImage(encodeGif(dot)).pixel(0, 0), dot.pixel(0, 0));
  EXPECT_EQ(decodeImage(encodeBmp(dot)).pixel(0, 0), dot.pixel(0, 0));
  EXPECT_LE(maxDifference(decodeImage(encodeJpeg(dot, 100)), dot), 3);
}

TEST(RoundTrip, EncodersRefuseAnEmptyPicture) {
  EXPECT_THROW(encodePng(QImage()), ImageError);
  EXPECT_THROW(encodeJpeg(QImage(), 90), ImageError);
  EXPECT_THROW(encodeGif(QImage()), ImageError);
  EXPECT_THROW(encodeBmp(QImage()), ImageError);
}

// Encoders take what their format holds, even beyond what we accept when decoding: a
// long stack of pages is written, though reading it back is refused.
TEST(EncodeLimits, AreTheFormatsOwn) {
  // 40000 lies beyond the decode limit but within what the formats hold: GIF stores sizes in 16
  // bits, up to 65535, and libjpeg stops at 65500.
  QImage wide(40000, 1, QImage::Format_RGB32);
  wide.fill(qRgb(1, 2, 3));
  for (auto encode : {encodePng, encodeBmp, encodeGif}) {
    const QByteArray bytes = encode(wide);
    try {
      decodeImage(bytes);
      ADD_FAILURE() << "a picture beyond the decode limit was decoded";
    } catch (const ImageError& error) {
      // The text is checked so that a refusal for another reason, such as damaged output, does not
      // pass as the size limit.
      EXPECT_NE(std::string(error.what()).find("beyond the limit"), std::string::npos) << error.what();
    }
  }
  EXPECT_NO_THROW(encodeJpeg(wide, 50));
  // Each is one past its format's largest side: 65500 for libjpeg, 65535 for GIF.
  QImage tooWide(65501, 1, QImage::Format_RGB32), tooTall(1, 65536, QImage::Format_RGB32);
  tooWide.fill(0);
  tooTall.fill(0);
  EXPECT_THROW(encodeJpeg(tooWide, 50), ImageError);
  EXPECT_THROW(encodeGif(tooTall), ImageError);
}

}  // namespace
