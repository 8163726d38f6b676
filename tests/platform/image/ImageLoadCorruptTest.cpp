// Damaged pictures must be refused with ImageError, never crash or read out of bounds
// (run this suite under valgrind or ASan to see the second half).
#include <gtest/gtest.h>

#include <QtEndian>
#include <random>
#include <zlib.h>

#include "platform/image/Image.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace zvo::image {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// ImageFormat. The names are picked by enum value: their order must follow the enum, and a new
// format needs its name here.
void PrintTo(ImageFormat format, std::ostream* os) {
  static const char* const names[] = {"Unknown", "Jpeg", "Png", "Gif", "Bmp"};
  *os << names[int(format)];
}
}  // namespace zvo::image

namespace {

// The helpers below overwrite bytes at fixed places in these encodings, so they depend on the
// layout our encoders write. A format without a case gives an empty array.
QByteArray sample(ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg: return encodeJpeg(photo(), 90);
    case ImageFormat::Png: return encodePng(fewColors(true));
    case ImageFormat::Gif: return encodeGif(fewColors(true));
    case ImageFormat::Bmp: return encodeBmp(fewColors());
    default: return {};
  }
}

// A PNG chunk with its length and CRC.
QByteArray pngChunk(const char* type, const QByteArray& data) {
  // The length counts the data alone, while the CRC covers type and data. With a correct CRC a
  // forged header gets past the checksum, so that its values are what the decoder has to judge.
  QByteArray chunk(4, '\0');
  qToBigEndian<quint32>(quint32(data.size()), chunk.data());
  const QByteArray body = QByteArray(type, 4) + data;
  chunk += body;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
  return chunk + crc;
}

// The header is well formed, but the eight zero bytes of IDAT are no zlib stream. A case that
// expects the limit message therefore passes only if the size is checked before the pixels are
// unpacked.
QByteArray pngWithSize(quint32 width, quint32 height) {
  QByteArray ihdr(13, '\0');
  qToBigEndian<quint32>(width, ihdr.data());
  qToBigEndian<quint32>(height, ihdr.data() + 4);
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 2;  // RGB
  return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", QByteArray(8, '\0')) + pngChunk("IEND", {});
}

QByteArray jpegWithSize(quint16 width, quint16 height) {
  QByteArray jpeg = sample(ImageFormat::Jpeg);
  // FF C0 opens the baseline frame header: two marker bytes, two of length and one of precision
  // come before the height at 5 and the width at 7. The sample must be a baseline JPEG for this to
  // be found.
  const qsizetype sof = jpeg.indexOf("\xFF\xC0");
  qToBigEndian<quint16>(height, jpeg.data() + sof + 5);
  qToBigEndian<quint16>(width, jpeg.data() + sof + 7);
  return jpeg;
}

QByteArray gifWithScreen(quint16 width, quint16 height) {
  QByteArray gif = sample(ImageFormat::Gif);
  qToLittleEndian<quint16>(width, gif.data() + 6);
  qToLittleEndian<quint16>(height, gif.data() + 8);
  return gif;
}

// Our GIF sample: header and screen (13 bytes), the colour table, the control extension
// (8 bytes), then the image descriptor, whose width is at its fifth byte.
QByteArray gifWithFrameWidth(quint16 width) {
  QByteArray gif = sample(ImageFormat::Gif);
  // The low three bits of the screen's flags give the table size: a value of 2 means 3 << 3 = 24
  // bytes, which puts the descriptor at 13 + 24 + 8 = 45.
  const qsizetype descriptor = 13 + (3 << ((gif[10] & 7) + 1)) + 8;
  qToLittleEndian<quint16>(width, gif.data() + descriptor + 5);
  return gif;
}

// Only header fields change; the pixel data stays the sample's, so a larger picture runs out of
// bytes. A negative height means rows stored from the top down.
QByteArray bmpWith(qint32 width, qint32 height, quint16 bits = 24, quint32 compression = 0) {
  QByteArray bmp = sample(ImageFormat::Bmp);
  qToLittleEndian<qint32>(width, bmp.data() + 18);
  qToLittleEndian<qint32>(height, bmp.data() + 22);
  qToLittleEndian<quint16>(bits, bmp.data() + 28);
  qToLittleEndian<quint32>(compression, bmp.data() + 30);
  return bmp;
}

QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& with) {
  bytes.replace(at, with.size(), with);
  return bytes;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CorruptCase {
  std::string name;
  QByteArray bytes;
  const char* messagePart;  // must occur in the error text; empty for "any reason"
};

std::vector<CorruptCase> corruptCases() {
  // PngWideAndFlat has no more pixels than a 200 by 200 picture, so a limit on area alone would
  // hardly stop it. BmpLowestHeight has no positive counterpart in 32 bits, so its sign cannot
  // simply be flipped in an int. Byte 29 of a PNG is where the CRC of IHDR starts: 8 + 4 + 4 + 13.
  // Byte arrays with embedded zeros need their length given, or they would end at the first zero.
  std::vector<CorruptCase> cases{
      {"Empty", {}, "no image data"},
      {"WrongMagic", "NOT A PICTURE AT ALL", "not a JPEG"},
      {"PngMagicWithWrongByte", patched(sample(ImageFormat::Png), 1, "Q"), "not a JPEG"},
      {"GifUnknownVersion", patched(sample(ImageFormat::Gif), 3, "88a"), "not a JPEG"},
      {"PngHuge", pngWithSize(100000, 100000), "beyond the limit"},
      {"PngWideAndFlat", pngWithSize(40000, 1), "beyond the limit"},
      {"PngTooManyPixels", pngWithSize(25000, 25000), "beyond the limit"},
      {"PngZeroWidth", pngWithSize(0, 10), ""},
      {"PngBadHeaderCrc", patched(sample(ImageFormat::Png), 29, "\xDE\xAD"), ""},
      {"PngBadImageData", patched(sample(ImageFormat::Png), 41, QByteArray(40, '\x55')), ""},
      {"JpegHuge", jpegWithSize(65000, 65000), "beyond the limit"},
      {"JpegZeroHeight", jpegWithSize(64, 0), ""},
      {"JpegSoiOnly", "\xFF\xD8\xFF", ""},
      {"GifHugeScreen", gifWithScreen(65535, 65535), "beyond the limit"},
      {"GifHugeFrame", gifWithFrameWidth(40000), "beyond the limit"},
      {"GifEmptyScreen", gifWithScreen(0, 0), ""},
      {"BmpHuge", bmpWith(100000, 100000), "beyond the limit"},
      {"BmpHugeTopDown", bmpWith(100, -100000), "beyond the limit"},
      {"BmpLowestHeight", bmpWith(10, INT32_MIN), "beyond the limit"},
      {"BmpNegativeWidth", bmpWith(-5, 10), ""},
      {"BmpOddBitCount", bmpWith(37, 29, 7), "unsupported"},
      {"BmpEmbeddedJpeg", bmpWith(37, 29, 24, 4), "unsupported"},
      {"BmpRleTopDown", bmpWith(37, -29, 8, 1), "top-down"},
      {"BmpBadHeaderSize", patched(sample(ImageFormat::Bmp), 14, QByteArray("\x11\0\0\0", 4)), "header size"},
      {"BmpPixelsBeyondEnd", patched(sample(ImageFormat::Bmp), 10, QByteArray("\xFF\xFF\0\0", 4)), "end of data"},
      {"BmpLongerThanItsData", bmpWith(37, 60), "end of data"},
  };
  // Truncation at points through the header, the tables and the pixel data.
  struct Cut {
    ImageFormat format;
    const char* name;
    std::vector<qsizetype> points;  // negative: from the end
  };
  // Some points sit on boundaries: 33 ends the PNG's IHDR chunk, and 53, 54 and 55 lie around the
  // end of the BMP's 54 header bytes. Each sample must be longer than its largest point, because
  // left() would otherwise return the whole, valid picture.
  const Cut cuts[] = {
      {ImageFormat::Jpeg, "Jpeg", {4, 20, 100, 300, 700, -400, -2, -1}},
      {ImageFormat::Png, "Png", {8, 16, 33, 45, -30, -13, -1}},
      // The trailer byte after the first frame is not needed, so cut before it.
      {ImageFormat::Gif, "Gif", {6, 11, 13, 40, 65, 75, -40, -2}},
      {ImageFormat::Bmp, "Bmp", {2, 13, 20, 53, 54, 55, -100, -1}},
  };
  for (const Cut& cut : cuts) {
    const QByteArray whole = sample(cut.format);
    for (qsizetype point : cut.points) {
      const qsizetype length = point < 0 ? whole.size() + point : point;
      // The resolved length goes into the name, as a minus sign is not allowed there. Two points
      // of one format must not resolve to the same length, or the names would clash.
      cases.push_back({std::string(cut.name) + "TruncatedAt" + std::to_string(length), whole.left(length), ""});
    }
  }
  return cases;
}

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class CorruptInput : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptInput, IsRefused) {
  try {
    const QImage image = decodeImage(GetParam().bytes);
    FAIL() << "decoded " << image.width() << " x " << image.height();
  } catch (const ImageError& error) {
    // An empty messagePart is found in every text, so those cases check only the exception's type.
    // Any other exception leaves the test body and fails it.
    EXPECT_NE(std::string(error.what()).find(GetParam().messagePart), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptInput, ::testing::ValuesIn(corruptCases()),
                         [](const auto& info) { return info.param.name; });

std::string formatName(ImageFormat format) { return ::testing::PrintToString(format); }

// Random damage: each mutant either decodes to a sane picture or throws ImageError.
class MutatedInput : public ::testing::TestWithParam<ImageFormat> {};

TEST_P(MutatedInput, DecodesOrIsRefused) {
  const QByteArray whole = sample(GetParam());
  // The fixed seed gives the same mutants on each run, so a failure can be repeated as long as the
  // sample stays the same.
  std::mt19937 random(12345);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    QByteArray bytes = whole;
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[qsizetype(random() % quint32(bytes.size()))] = char(random() % 256);
    // Every third round, 134 of the 400, is also cut short, possibly to nothing.
    if (round % 3 == 0) bytes.truncate(qsizetype(random() % quint32(bytes.size())));
    try {
      const QImage image = decodeImage(bytes);
      EXPECT_FALSE(image.isNull());
      // The product is taken in 64 bits so that a huge size cannot overflow and slip under the
      // limit.
      EXPECT_LE(qint64(image.width()) * image.height(), maxImagePixels);
    } catch (const ImageError&) {
      ++refused;
    }
  }
  // Many mutants may still decode, for instance when only pixel values changed, but if none were
  // refused the damage would have tested no error path.
  EXPECT_GT(refused, 0);
}

// Unknown has to stay out: its sample is empty, and the test takes a remainder by the sample's
// size.
INSTANTIATE_TEST_SUITE_P(Formats, MutatedInput,
                         ::testing::Values(ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Gif, ImageFormat::Bmp),
                         [](const auto& info) { return formatName(info.param); });

}  // namespace
