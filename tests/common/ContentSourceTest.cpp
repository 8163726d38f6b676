// Item contents against the host page's folder: absolute addresses, prepared
// HTML, local files, data addresses and the pictures they hold.
#include <gtest/gtest.h>

#include "support/AddressTestPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/CodePages.h"
#include "common/ContentSource.h"
#include "platform/image/Image.h"
#include "platform/ui/MessageService.h"
#include "common/Messages.h"
#include "common/RegexHelpers.h"

using namespace zvox;

namespace {

// Each row is one call. The fields are UTF-8 bytes, so the test body converts them before the
// call.
struct UrlCase {
  const char* reference;
  const char* folder;
  const char* expected;
};
// GoogleTest finds this overload through the namespace of its argument, so it must stay beside
// UrlCase. Only the reference is printed; rows that share one, such as "/img/p.png", are told
// apart by their index in the test name.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << visibleText(c.reference); }

class AbsoluteURL : public ::testing::TestWithParam<UrlCase> {};

TEST_P(AbsoluteURL, Cases) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(MakeAbsoluteURL(QString::fromUtf8(c.reference), QString::fromUtf8(c.folder)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AbsoluteURL,
    ::testing::Values(
        UrlCase{"img/p.png", "http://h/a/", "http://h/a/img/p.png"},
        // "/" starts at the host's root, not in the page's folder.
        UrlCase{"/img/p.png", "http://h/a/", "http://h/img/p.png"},
        UrlCase{"/img/p.png", "http://h:8080/a/b/", "http://h:8080/img/p.png"},
        UrlCase{"/img/p.png", "file:///home/u/", "file:///img/p.png"},
        UrlCase{"//cdn.x/p.png", "https://h/a/", "https://cdn.x/p.png"},
        UrlCase{"../../c.htm", "http://h/a/b/", "http://h/c.htm"},
        // A segment holding a dot folds like any other.
        UrlCase{"../../c.htm", "http://h/a/b.d/", "http://h/c.htm"},
        UrlCase{"../c.htm", "http://h.com/v1.2/", "http://h.com/c.htm"},
        // ".." never climbs into the host.
        UrlCase{"../../../c.htm", "http://h/a/b/", "http://h/c.htm"},
        UrlCase{"./x/./y/../z.htm", "http://h/a/", "http://h/a/x/z.htm"},
        UrlCase{"sub/..", "http://h/a/", "http://h/a/"},
        // The query is not folded.
        UrlCase{"q.php?p=/x/../y", "http://h/a/", "http://h/a/q.php?p=/x/../y"},
        // Only a scheme in front makes a reference absolute.
        UrlCase{"go.php?to=http://other/", "http://h/a/", "http://h/a/go.php?to=http://other/"},
        UrlCase{"HTTPS://other/x", "http://h/a/", "HTTPS://other/x"},
        UrlCase{"  http://other/x", "http://h/a/", "  http://other/x"},
        UrlCase{"res://ieframe.dll/x", "http://h/a/", "res://ieframe.dll/x"},
        UrlCase{"About:blank", "http://h/a/", "About:blank"},
        UrlCase{"mailto://u@h", "http://h/a/", "mailto://u@h"},
        // No page folder: the reference stays as the script gave it.
        UrlCase{"img/p.png", "", "img/p.png"}, UrlCase{"/img/p.png", "", "/img/p.png"},
        // A folder without a host has no root to start at.
        UrlCase{"/img/p.png", "pages/", "pages/img/p.png"},
        UrlCase{"../x.htm", "pages/a/", "pages/x.htm"}));

// Gives each test a folder of its own holding one real file. The folder is deleted with the
// fixture, so nothing is left for the next test.
class LocalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The blank inside the name is deliberate: cleaning may trim the ends and drop line breaks,
    // but must not touch a blank within the name.
    file = dir.filePath(QStringLiteral("pic 1.png"));
    QFile f(file);
    // Without the file on disk the tests would fail for the wrong reason, hence ASSERT. The local
    // QFile closes when SetUp returns, so the byte is written before a test looks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QTemporaryDir dir;
  QString file;
};

// The name is passed by reference and is both input and output: on success the cleaned name
// replaces the damaged one.
TEST_F(LocalFiles, ExistingFileNameIsCleaned) {
  // Damages the name at three places: blanks in front, a line break after the fifth character, and
  // a line feed with a blank behind. The break has to vanish without a blank in its place, or the
  // result would not equal the file's name.
  QString name = QStringLiteral("  ") + file.left(5) + QStringLiteral("\r\n") + file.mid(5) + QStringLiteral("\n ");
  EXPECT_TRUE(IsExistingLocalFile(name));
  EXPECT_EQ(name, file);
}

// Refused are a folder, a missing file, an empty name and names holding "<". The last entry also
// holds a line break, so it would come back changed if the cleaned text were written before the
// check had passed.
TEST_F(LocalFiles, OtherNamesAreRefusedAndKept) {
  // The loop copies each entry because the list's elements are const, while the function needs a
  // name it can change.
  for (QString name : {dir.path(), file + QStringLiteral(".no"), QString(), QStringLiteral("<b>") + file,
                       file.left(5) + QStringLiteral("\n") + file.mid(5) + QStringLiteral("<")}) {
    const QString before = name;
    EXPECT_FALSE(IsExistingLocalFile(name)) << before.toStdString();
    EXPECT_EQ(name, before);
  }
}

// Walks through the kinds of content in turn: local file, data address, "URL:" reference and HTML
// text. Each takes its own way through ResolveContentSource, and only the last two use the folder.
TEST_F(LocalFiles, ResolveContentSourceKinds) {
  const QString folder = QStringLiteral("http://h/a/");
  EXPECT_EQ(ResolveContentSource(QStringLiteral(" ") + file + QStringLiteral("\r\n"), folder), file);
  // The line break inside the data stays, unlike the one behind the file name above.
  const QString data = QStringLiteral("data:image/png;base64,iVBORw0K\r\nGgo=");
  EXPECT_EQ(ResolveContentSource(data, folder), data);
  EXPECT_EQ(ResolveContentSource(QStringLiteral("URL:../p.png"), folder), QStringLiteral("URL:http://h/p.png"));
  EXPECT_EQ(ResolveContentSource(QStringLiteral("url:/p.png"), folder), QStringLiteral("url:http://h/p.png"));
  EXPECT_EQ(ResolveContentSource(QStringLiteral("<img src=p.png>"), folder),
            QStringLiteral("<base href=\"http://h/a/\"/><img src=p.png>"));
}

struct DataCase {
  const char* text;
  bool accepted;
  const char* warning;  // null: no warning box
};
void PrintTo(const DataCase& c, std::ostream* os) { *os << visibleText(c.text); }

class Base64DataURL : public ::testing::TestWithParam<DataCase> {};

// Checks the answer and the warning together, since a refusal may be silent or may show a box.
TEST_P(Base64DataURL, Cases) {
  // The recorder has to exist before the call, so that a warning lands in its list, where the
  // checks below can read it.
  zvo::ui::ScopedRecordingMessages messages;
  // This flag is not local to the test, so it is set for every row rather than taken as some
  // earlier test left it.
  blQuietAlerts = false;
  EXPECT_EQ(IsBase64DataURL(QString::fromUtf8(GetParam().text)), GetParam().accepted);
  if (GetParam().warning) {
    // ASSERT stops here on an empty list, because the next lines read its first entry.
    ASSERT_EQ(messages->calls.size(), 1u);
    EXPECT_EQ(messages->calls[0].kind, zvo::ui::MessageKind::Warning);
    EXPECT_EQ(messages->calls[0].text, QString::fromUtf8(GetParam().warning));
  } else {
    EXPECT_TRUE(messages->calls.empty());
  }
}

// The warning text is the first character that does not belong: "iVBO-Rw0K_" holds both "-" and
// "_" but reports "-". Line breaks within the data and blanks in front are accepted. A "<" refuses
// the text without a warning, as does text that does not open as a base64 data address.
INSTANTIATE_TEST_SUITE_P(Table, Base64DataURL,
                         ::testing::Values(DataCase{"data:image/png;base64,iVBORw0KGgo=", true, nullptr},
                                           DataCase{"  DATA:image/gif;BASE64,R0lG\r\nODlh+/==", true, nullptr},
                                           DataCase{"data:image/png;base64,iVBO Rw0K", false, " "},
                                           DataCase{"data:image/png;base64,iVBO-Rw0K_", false, "-"},
                                           DataCase{"data:image/png;base64,iVBO中", false, "中"},
                                           DataCase{"data:image/png;base64,iVBO<b>", false, nullptr},
                                           DataCase{"data:text/plain,hello", false, nullptr},
                                           DataCase{"x data:image/png;base64,AAAA", false, nullptr},
                                           DataCase{"", false, nullptr}));

struct HtmlCase {
  const char* text;
  const char* expected;
};
void PrintTo(const HtmlCase& c, std::ostream* os) { *os << visibleText(c.text); }

class HtmlText : public ::testing::TestWithParam<HtmlCase> {
 protected:
  // Escapes in an address are decoded in the ANSI code page, so it is fixed here instead of
  // depending on the machine.
  void SetUp() override { zvo::text::setSystemAnsiCodePage(936); }
};

TEST_P(HtmlText, Cases) {
  EXPECT_EQ(PrepareHtmlText(QString::fromUtf8(GetParam().text), QStringLiteral("http://h/a/")),
            QString::fromUtf8(GetParam().expected));
}

// A macro rather than a constant, because the compiler joins only adjacent string literals. It is
// undefined again after the table.
#define BASE "<base href=\"http://h/a/\"/>"
INSTANTIATE_TEST_SUITE_P(
    Table, HtmlText,
    ::testing::Values(
        HtmlCase{"   \r\n ", "   \r\n "},
        HtmlCase{"URL:../b.htm", "URL:http://h/b.htm"},
        HtmlCase{"<p>x</p>", BASE "<p>x</p>"},
        HtmlCase{"<!DOCTYPE html><html>x</html>", "<!DOCTYPE html>" BASE "<html>x</html>"},
        HtmlCase{"<p>a</p><!doctype html>b", "<!doctype html>" BASE "<p>a</p>b"},
        // An existing base tag is kept (form-URL decoded) and gets no second one.
        HtmlCase{"<base href=\"http://o/my%20d/\"><p>x</p>", "<base href=\"http://o/my d/\"><p>x</p>"},
        HtmlCase{"<BASE  HREF=\"http://o/$1/\">x", "<BASE  HREF=\"http://o/$1/\">x"},
        // Spaces that HTML would collapse stay visible.
        HtmlCase{"a\u2003b\u2002c\td", BASE "a&nbsp;&nbsp;b&nbsp;c        d"},
        HtmlCase{"a\u00a0   b", BASE "a\u00a0\u00a0\u00a0\u00a0b"},
        HtmlCase{"a&nbsp;  b \u2002 c", BASE "a&nbsp;&nbsp;&nbsp;b &nbsp;&nbsp;c"},
        // Blank lines go.
        HtmlCase{"<p>a</p>\r\n \t\r\n<p>b</p>", BASE "<p>a</p>\r\n<p>b</p>"}));
#undef BASE

TEST(HtmlTextFolder, AnEmptyFolderStillGivesABaseTag) {
  EXPECT_EQ(PrepareHtmlText(QStringLiteral("<p>x</p>"), QString()), QStringLiteral("<base href=\"\"/><p>x</p>"));
}

TEST(HtmlTextFolder, AWholeBlankRunAfterANoBreakSpaceTurns) {
  // The run is long enough to expose a replacement that stops after a fixed number of blanks.
  const QString text = QString(QChar(0x00A0)) + QString(5000, u' ') + QStringLiteral("x ");
  const QString out = PrepareHtmlText(text, QStringLiteral("http://h/"));
  // 5001 is the no-break space in front plus the 5000 blanks that follow it. The blank behind "x"
  // follows a letter and stays ordinary.
  EXPECT_EQ(out.count(QChar(0x00A0)), 5001);
  EXPECT_TRUE(out.endsWith(QLatin1String("x ")));
}

// Builds an address from real bytes. An empty type gives "data:;base64,...", which is how the test
// below gets a picture with no claimed type.
QString dataAddress(const char* type, const QByteArray& bytes) {
  return QStringLiteral("data:%1;base64,").arg(QString::fromLatin1(type)) + QString::fromLatin1(bytes.toBase64());
}

// Width and height differ, so swapped sides show up, and the one odd pixel sits in the last
// corner, so a flipped or shifted picture does too. Two colours fit easily into a GIF palette, so
// the values survive that format exactly.
QImage sample() {
  QImage image(5, 3, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so without the fill the comparisons would be random.
  image.fill(qRgb(10, 200, 30));
  image.setPixel(4, 2, qRgb(250, 0, 5));
  return image;
}

// The fourth address carries GIF bytes under "image/png" and the fifth names no type, so the
// decoder must go by the bytes.
TEST(DataPicture, EachFormatDecodesWhateverTypeItClaims) {
  const QImage picture = sample();
  for (const QString& address : {dataAddress("image/png", zvo::image::encodePng(picture)),
                                 dataAddress("image/gif", zvo::image::encodeGif(picture)),
                                 dataAddress("image/bmp", zvo::image::encodeBmp(picture)),
                                 dataAddress("image/png", zvo::image::encodeGif(picture)),
                                 dataAddress("", zvo::image::encodePng(picture))}) {
    QImage bitmap;
    ASSERT_TRUE(DataURLToBitmap(address, bitmap)) << address.left(30).toStdString();
    // The size is asserted first, because reading pixel (4, 2) of a smaller picture would be out
    // of range.
    ASSERT_EQ(bitmap.size(), picture.size());
    EXPECT_EQ(bitmap.pixel(0, 0), picture.pixel(0, 0));
    EXPECT_EQ(bitmap.pixel(4, 2), picture.pixel(4, 2));
  }
}

// The four addresses fail at different stages: no ";base64", no data, characters outside the
// base64 alphabet, and valid base64 whose bytes are no picture.
TEST(DataPicture, BadDataLeavesTheBitmap) {
  const QImage before = sample();
  for (const QString& address :
       {QStringLiteral("data:image/png,iVBORw0KGgo="), QStringLiteral("data:image/png;base64,"),
        QStringLiteral("data:image/png;base64,@@@@"), dataAddress("image/png", QByteArray("not a picture"))}) {
    // The bitmap starts out filled, so a failure that clears or partly overwrites it is noticed.
    QImage bitmap = before;
    EXPECT_FALSE(DataURLToBitmap(address, bitmap)) << address.toStdString();
    EXPECT_EQ(bitmap, before);
  }
}

TEST(PictureFiles, LoadByType) {
  QTemporaryDir dir;
  const QImage picture = sample();
  const QString png = dir.filePath(QStringLiteral("p.png"));
  // The suffix says nothing about the format, so only the type argument or the bytes can lead to
  // the right decoder.
  const QString gifNamedTmp = dir.filePath(QStringLiteral("g.tmp"));
  for (const auto& [name, bytes] : {std::pair{png, zvo::image::encodePng(picture)},
                                    std::pair{gifNamedTmp, zvo::image::encodeGif(picture)}}) {
    // A new QFile for each pass closes the one before, so both files are complete before the first
    // load.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QImage image;
  LoadPictureByType(image, png, QStringLiteral("PNG"));
  EXPECT_EQ(image.pixel(4, 2), picture.pixel(4, 2));
  // Emptied between loads; otherwise a load that did nothing would pass on the picture left from
  // the previous one.
  image = QImage();
  LoadPictureByType(image, gifNamedTmp, QStringLiteral("gif"));
  EXPECT_EQ(image.size(), picture.size());
  image = QImage();
  LoadPictureByType(image, gifNamedTmp, QString());  // the general loader reads the bytes
  EXPECT_EQ(image.size(), picture.size());
  // A named type is binding: GIF bytes asked for as "png" throw instead of falling back to the
  // general loader. A missing file throws the same error with or without a type.
  EXPECT_THROW(LoadPictureByType(image, gifNamedTmp, QStringLiteral("png")), zvo::image::ImageError);
  EXPECT_THROW(LoadPictureByType(image, dir.filePath(QStringLiteral("none.png")), QStringLiteral("png")),
               zvo::image::ImageError);
  EXPECT_THROW(LoadPictureByType(image, dir.filePath(QStringLiteral("none.jpg")), QString()), zvo::image::ImageError);
}

TEST(TempFiles, NewEmptyFilesInTheTemporaryFolder) {
  QTemporaryDir dir;
  const QByteArray previous = qgetenv("TMPDIR");
  // Sends the new files into the test's own folder, which removes them when it goes.
  qputenv("TMPDIR", dir.path().toLocal8Bit());
  const QString a = MakeTempFileName(QStringLiteral("Zvo"));
  // The same prefix must give a second name. The checks below show that both files already exist,
  // not merely their names.
  const QString b = MakeTempFileName(QStringLiteral("Zvo"));
  qputenv("TMPDIR", previous);
  EXPECT_NE(a, b);
  for (const QString& name : {a, b}) {
    const QFileInfo info(name);
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
    // Canonical paths are compared because the system's temporary folder may be reached through a
    // symbolic link.
    EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("Zvo")));
  }
}

TEST(RegularExpressions, FailuresFallBackQuietly) {
  // Matching ignores case, and the lazy group ends at the first ">", so " b" is not taken in.
  EXPECT_EQ(RegExFirstMatch(QStringLiteral("a <BASE href=x> b"), QStringLiteral("<base +href *=(.*?)>")),
            QStringLiteral("<BASE href=x>"));
  EXPECT_EQ(RegExFirstMatch(QStringLiteral("abc"), QStringLiteral("x")), QString());
  // A pattern that does not compile gives the same empty result as one that finds nothing.
  EXPECT_EQ(RegExFirstMatch(QStringLiteral("abc"), QStringLiteral("(")), QString());
  // "/b/../" is replaced by "/", which turns "a/b/../c" into "a/c".
  EXPECT_EQ(RegExReplaceAll(QStringLiteral("a/b/../c"), QStringLiteral("/[^/\\.]*/\\.\\./"), QStringLiteral("/")),
            QStringLiteral("a/c"));
  // "$0" stands for the text that matched, so the capital X is kept although the pattern is lower
  // case.
  EXPECT_EQ(RegExReplaceAll(QStringLiteral("aXbx"), QStringLiteral("x"), QStringLiteral("[$0]")),
            QStringLiteral("a[X]b[x]"));
  EXPECT_EQ(RegExReplaceAll(QStringLiteral("abc"), QStringLiteral("("), QStringLiteral("z")), QStringLiteral("abc"));
  // A group that does not exist leaves the whole text as it was; the matched "b" is not deleted.
  EXPECT_EQ(RegExReplaceAll(QStringLiteral("abc"), QStringLiteral("b"), QStringLiteral("$9")), QStringLiteral("abc"));
}

}  // namespace
