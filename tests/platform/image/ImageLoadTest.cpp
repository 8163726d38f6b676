// Format sniffing, decoding from files and from data addresses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/image/Image.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace {

// Checks how a format is picked from leading bytes, and how pictures are decoded from a file path
// and from base64 text. The good inputs come mostly from the project's own encoders fed with
// generated pictures, so a broken encoder fails these tests too. Bad input is expected to surface
// as ImageError, and for a missing file the message must contain the path.
TEST(SniffFormat, ByLeadingBytes) {
  struct Case {
    QByteArray bytes;
    ImageFormat format;
  };
  // The refused entries are near misses: GIF87a alone is enough, but FF D8 without a third byte is
  // not, nor are the first six of the eight PNG signature bytes.
  const Case cases[] = {
      {encodeJpeg(photo(8, 8), 90), ImageFormat::Jpeg},
      {encodePng(fewColors()), ImageFormat::Png},
      {encodeGif(fewColors()), ImageFormat::Gif},
      {"GIF87a", ImageFormat::Gif},
      {encodeBmp(fewColors()), ImageFormat::Bmp},
      {{}, ImageFormat::Unknown},
      {"\xFF\xD8", ImageFormat::Unknown},
      {"\x89PNG\r\n", ImageFormat::Unknown},
      {"GIF88a", ImageFormat::Unknown},
      {"B", ImageFormat::Unknown},
      {"<svg/>", ImageFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(sniffFormat(c.bytes), c.format) << c.bytes.left(8).toHex().constData();
}

TEST(DecodeImageFile, ReadsAFileAndNamesItWhenItFails) {
  EXPECT_EQ(decodeImageFile(imageFixture(QStringLiteral("gif-plain.gif"))).size(), QSize(23, 17));
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.png"));
  // EXPECT_THROW could not look at the message, hence the try block; FAIL ends the test if nothing
  // is thrown.
  try {
    decodeImageFile(missing);
    FAIL() << "a missing file was decoded";
  } catch (const ImageError& error) {
    EXPECT_TRUE(error.message().contains(missing)) << error.what();
  }
  const QString text = dir.filePath(QStringLiteral("text.png"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("plain text, not a picture");
  // Closing flushes the buffered text to disk. Without it the decoder could meet an empty file and
  // throw for the wrong reason.
  file.close();
  EXPECT_THROW(decodeImageFile(text), ImageError);
}

class DataAddress : public ::testing::Test {
protected:
  // The strings below are built from this picture, so it has to stay declared before them.
  const QImage source = fewColors();
  const QString png = QString::fromLatin1(encodePng(source).toBase64());
  const QString jpeg = QString::fromLatin1(encodeJpeg(photo(), 90).toBase64());
};

TEST_F(DataAddress, AcceptedForms) {
  // Wrapped every 76 characters with CR LF, as the base64 file conversion writes it.
  QString wrapped;
  for (qsizetype i = 0; i < png.size(); i += 76) wrapped += png.mid(i, 76) + QStringLiteral("\r\n");
  const QString forms[] = {
      QStringLiteral("data:image/png;base64,") + png,
      QStringLiteral("  DATA:IMAGE/PNG;BASE64,") + png + QStringLiteral("\n"),
      QStringLiteral("data:image/png;base64,") + wrapped,
      QStringLiteral("data:;base64,") + png,
      QStringLiteral("data:image/jpeg;base64,") + png,  // the bytes decide, not the declared type
      png,
      wrapped,
  };
  for (const QString& form : forms) {
    SCOPED_TRACE(form.left(40).toStdString());
    // Demanding exactly 0 also catches a wrong size, for which maxDifference returns -1.
    EXPECT_EQ(maxDifference(decodeDataAddress(form), source), 0);
  }
  EXPECT_EQ(decodeDataAddress(QStringLiteral("data:image/jpeg;base64,") + jpeg).size(), QSize(64, 48));
}

TEST_F(DataAddress, RefusedForms) {
  // The cut at 40 characters is a multiple of 4, so it is valid base64 for 30 bytes; a PNG's
  // signature and header chunk take 33, so the picture decoder has to refuse it. The two forms
  // with a foreign character still hold the whole picture, and a base64 reader that skipped such
  // characters would accept them.
  const QString forms[] = {
      QString(),
      QStringLiteral("data:image/png;base64,"),
      QStringLiteral("data:image/png,") + png,                    // not base64
      QStringLiteral("data:image/png;base64,") + png.left(40),    // cut short
      QStringLiteral("data:image/png;base64,") + png.left(40) + QStringLiteral("*") + png.mid(40),
      QStringLiteral("data:image/png;base64,") + png.left(40) + QStringLiteral("\u00e9") + png.mid(40),
      QStringLiteral("data:image/png;base64,aGVsbG8gd29ybGQ="),  // "hello world"
  };
  for (const QString& form : forms) {
    SCOPED_TRACE(form.left(48).toStdString());
    EXPECT_THROW(decodeDataAddress(form), ImageError);
  }
}

}  // namespace
