// Saving by file extension.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/image/Image.h"
#include "ImageTestSupport.h"

using namespace zvo::image;
using namespace zvo::image::test;

namespace {

// Checks that saveImage takes the format from the file name, hands on the JPEG quality and leaves
// the disk as it was when it fails. Each saving test works in its own temporary folder, which is
// removed at the end, and reads the written bytes back to compare or sniff them.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FormatForFileName, ByExtensionInAnyCase) {
  struct Case {
    const char* name;
    ImageFormat format;
  };
  // Only the last extension counts, so page.png.txt is unknown, as is a bare "png" without a dot.
  // The dot in the folder name a.b must not confuse the search.
  const Case cases[] = {{"page.jpg", ImageFormat::Jpeg}, {"PAGE.JPEG", ImageFormat::Jpeg}, {"a.b/page.png", ImageFormat::Png},
                        {"page.PNG", ImageFormat::Png},  {"page.Gif", ImageFormat::Gif},    {"page.bmp", ImageFormat::Bmp},
                        {"page.emf", ImageFormat::Unknown}, {"page", ImageFormat::Unknown}, {"page.png.txt", ImageFormat::Unknown},
                        {"png", ImageFormat::Unknown}};
  for (const Case& c : cases) EXPECT_EQ(formatForFileName(QLatin1String(c.name)), c.format) << c.name;
}

TEST(SaveImage, WritesTheFormatTheExtensionNames) {
  QTemporaryDir dir;
  const QImage source = fewColors();
  struct Case {
    const char* name;
    ImageFormat format;
  };
  const Case cases[] = {{"a.jpg", ImageFormat::Jpeg}, {"b.JPEG", ImageFormat::Jpeg}, {"c.PNG", ImageFormat::Png},
                        {"d.gif", ImageFormat::Gif},  {"e.Bmp", ImageFormat::Bmp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QLatin1String(c.name));
    saveImage(source, path);
    const QByteArray bytes = readAll(path);
    // Sniffing looks at the content, so this proves that the matching encoder ran and not just
    // that the file got its name.
    EXPECT_EQ(sniffFormat(bytes), c.format);
    EXPECT_EQ(decodeImage(bytes).size(), source.size());
  }
}

TEST(SaveImage, PassesTheJpegQuality) {
  QTemporaryDir dir;
  const QImage source = photo();
  const QString path = dir.filePath(QStringLiteral("q.jpg"));
  saveImage(source, path, 30);
  // Comparing whole files works because encoding the same picture at the same quality gives the
  // same bytes. The second save goes to the same path, so it also covers replacing an existing
  // file.
  EXPECT_EQ(readAll(path), encodeJpeg(source, 30));
  saveImage(source, path);
  EXPECT_EQ(readAll(path), encodeJpeg(source, defaultJpegQuality));
}

TEST(SaveImage, UnknownExtensionWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.tif"));
  EXPECT_THROW(saveImage(fewColors(), path), ImageError);
  // A refused name must not leave even an empty file behind.
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(SaveImage, FailureKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.png"));
  saveImage(fewColors(), path);
  const QByteArray before = readAll(path);
  // The empty picture fails in encoding, when a good file already stands at the path. Opening the
  // target for writing before encoding had succeeded would truncate that file.
  EXPECT_THROW(saveImage(QImage(), path), ImageError);
  EXPECT_EQ(readAll(path), before);
  // Missing folders are not created; the save fails instead.
  EXPECT_THROW(saveImage(fewColors(), dir.filePath(QStringLiteral("no/such/folder/page.png"))), ImageError);
}

}  // namespace
