// The program's metafile class and the metafile drawers, checked on rendered
// pixels and, for the saved files, by another EMF reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "common/ZvoMetafile.h"
#include "support/Tools.h"

using namespace zvox;
using zvo::emf::MetafileError;
using zvo::gdi::Brush;
using zvo::gdi::Canvas;
using zvo::gdi::DeviceInfo;
using zvo::gdi::PainterCanvas;
using zvo::gdi::Rect;
using zvo::gdi::rgb;

namespace {

// Colours in Qt's order with red in the high byte; solidItem repacks them with rgb() for the
// canvas.
constexpr QRgb kBlue = 0x0000FF, kRed = 0xFF0000;

QImage whiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The pixels of exactly that colour, as a box (null when there are none).
QRect colourBounds(const QImage& image, QRgb colour) {
  // The box starts inside out, so the first match sets all four sides, and r still at -1 means
  // that nothing matched. Both corners are inclusive: columns 10 to 50 make a width of 41.
  int l = image.width(), t = image.height(), r = -1, b = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// A w x h item whose whole picture is one colour.
TZvoMetafile solidItem(int w, int h, QRgb colour = kBlue) {
  TZvoMetafile m = TZvoMetafile::CreateByWidthHeight(w, h, DeviceInfo::screen(QSize(w, h)));
  m.FMetaCanvas()->fillRect({0, 0, w, h}, Brush{zvo::gdi::BS_SOLID, rgb(qRed(colour), qGreen(colour), qBlue(colour)), 0});
  // With no canvas to draw on, this call only closes the recording, which the item needs before it
  // can be saved or drawn.
  m.StretchDrawTo(nullptr, {});
  return m;
}

// Plays the closed picture directly, without the drawing functions under test.
QImage replay(const zvo::emf::Metafile& m, int w, int h) {
  QImage image = whiteImage(w, h);
  PainterCanvas canvas(image);
  zvo::emf::playMetafile(m, canvas, {0, 0, w, h});
  return image;
}

// ---- the metafile class

TEST(ZvoMetafile, RecordsForItsReferenceDeviceUntilClosed) {
  struct Case {
    DeviceInfo reference;
    int dpi;
  };
  // The two references differ in kind and resolution. The recording canvas must report itself as a
  // metafile but keep the resolution of the device it was made for.
  for (const Case& c : {Case{DeviceInfo::screen(QSize(800, 600)), 96},
                        Case{DeviceInfo::printer(QSize(4800, 6600), 600, 600, QSize(5100, 6600), QPoint(150, 0)), 600}}) {
    TZvoMetafile m = TZvoMetafile::CreateByWidthHeight(300, 120, c.reference);
    ASSERT_TRUE(m.Recording());
    ASSERT_NE(m.FMetaCanvas(), nullptr);
    EXPECT_EQ(m.FMetaCanvas()->deviceCaps(zvo::gdi::TECHNOLOGY), zvo::gdi::DT_METAFILE);
    EXPECT_EQ(m.FMetaCanvas()->deviceCaps(zvo::gdi::LOGPIXELSX), c.dpi);
    EXPECT_EQ(m.Width(), 300);
    EXPECT_EQ(m.Height(), 120);
    // While the recording is open there is no finished picture yet, so it counts as empty although
    // it has a size.
    EXPECT_TRUE(m.Empty());
    m.StretchDrawTo(nullptr, {});
    EXPECT_FALSE(m.Recording());
    EXPECT_EQ(m.FMetaCanvas(), nullptr);
    // Nothing was drawn, so the size can only come from the creation call, not from the extent of
    // the drawing.
    EXPECT_EQ(m.Width(), 300);
    EXPECT_EQ(m.Height(), 120);
    EXPECT_NEAR(m.Metafile().dpiX(), c.dpi, 0.01);
    // The length stated in the header must match the real byte count.
    EXPECT_EQ(zvo::emf::Metafile::headerBytes(m.Bytes().constData(), m.Bytes().size()), quint32(m.Bytes().size()));
  }
}

TEST(ZvoMetafile, StretchDrawToClosesThenDrawsIntoTheRectangle) {
  TZvoMetafile m = TZvoMetafile::CreateByWidthHeight(100, 50, DeviceInfo::screen(QSize(100, 50)));
  m.FMetaCanvas()->fillRect({0, 0, 100, 50}, Brush{zvo::gdi::BS_SOLID, rgb(0, 0, 255), 0});
  // Covers the right half of the blue, so the visible blue is 50 wide and 100 wide once doubled.
  m.FMetaCanvas()->fillRect({50, 0, 100, 50}, Brush{zvo::gdi::BS_SOLID, rgb(255, 0, 0), 0});
  QImage image = whiteImage(300, 200);
  {
    PainterCanvas canvas(image);
    m.StretchDrawTo(&canvas, {10, 20, 210, 120});  // twice the size
  }
  EXPECT_FALSE(m.Recording());
  EXPECT_EQ(colourBounds(image, kBlue), QRect(10, 20, 100, 100));
  EXPECT_EQ(colourBounds(image, kRed), QRect(110, 20, 100, 100));
  // A closed metafile draws again; there is no canvas left to record on.
  QImage again = whiteImage(300, 200);
  {
    PainterCanvas canvas(again);
    m.StretchDrawTo(&canvas, {0, 0, 100, 50});
  }
  EXPECT_EQ(colourBounds(again, kBlue), QRect(0, 0, 50, 50));
  EXPECT_EQ(m.FMetaCanvas(), nullptr);
}

// The pictures follow each other with no separator or length in between, as the sum of sizes
// shows, so reading one must stop exactly where the next begins.
TEST(ZvoMetafile, StreamHoldsMetafilesOneAfterAnother) {
  const TZvoMetafile a = solidItem(40, 30), b = solidItem(70, 20, kRed);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  a.SaveToStream(buffer);
  b.SaveToStream(buffer);
  EXPECT_EQ(buffer.size(), a.Bytes().size() + b.Bytes().size());
  buffer.seek(0);
  TZvoMetafile first, second;
  first.LoadFromStream(buffer);
  second.LoadFromStream(buffer);
  EXPECT_EQ(first.Bytes(), a.Bytes());
  EXPECT_EQ(second.Bytes(), b.Bytes());
  EXPECT_EQ(second.Width(), 70);
  EXPECT_EQ(second.Height(), 20);
  EXPECT_TRUE(buffer.atEnd());
}

TEST(ZvoMetafile, BadStreamsAreRefusedAndTheOldPictureStays) {
  const TZvoMetafile good = solidItem(40, 30);
  const QByteArray bytes = good.Bytes();
  QByteArray lying = bytes;  // a header claiming 4 GiB
  // Bytes 48 to 51 of an EMF header hold the length of the whole file.
  lying[48] = lying[49] = lying[50] = lying[51] = char(0xFF);
  QByteArray corrupt = bytes;  // the end-of-file record's size broken
  // The closing record is 20 bytes long and its size field starts 4 bytes in, thus 16 from the
  // end. A size of 3 is less than the 8 bytes that type and size alone take.
  corrupt[corrupt.size() - 16] = char(3);
  const struct {
    const char* name;
    QByteArray data;
  } cases[] = {{"empty", {}},
               {"short header", bytes.left(60)},
               {"truncated", bytes.left(bytes.size() - 4)},
               {"not a metafile", QByteArray(200, 'x')},
               {"lying length", lying},
               {"corrupt record", corrupt}};
  for (const auto& c : cases) {
    // A fresh red item for each case: equal bytes afterwards show that a refused load did not
    // replace the picture halfway.
    TZvoMetafile m = solidItem(10, 10, kRed);
    const QByteArray before = m.Bytes();
    QBuffer buffer;
    buffer.setData(c.data);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(m.LoadFromStream(buffer), MetafileError) << c.name;
    EXPECT_EQ(m.Bytes(), before) << c.name;
  }
}

// Saving does not close the recording by itself; it throws before a byte is written or a file is
// created.
TEST(ZvoMetafile, AnOpenRecordingIsNotSaved) {
  TZvoMetafile m = TZvoMetafile::CreateByWidthHeight(20, 20, DeviceInfo::screen(QSize(20, 20)));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(m.SaveToStream(buffer), std::logic_error);
  QTemporaryDir dir;
  EXPECT_THROW(m.SaveToFile(dir.filePath(QStringLiteral("open.emf"))), std::logic_error);
  EXPECT_EQ(buffer.size(), 0);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("open.emf"))));
}

TEST(ZvoMetafile, LoadingEndsAnOpenRecording) {
  const TZvoMetafile saved = solidItem(40, 30);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("item.emf"));
  saved.SaveToFile(path);
  EXPECT_EQ(QFileInfo(path).size(), saved.Bytes().size());
  // Left open on purpose: loading must drop the recording and its 5 x 5 size in favour of the
  // file.
  TZvoMetafile m = TZvoMetafile::CreateByWidthHeight(5, 5, DeviceInfo::screen(QSize(5, 5)));
  m.LoadFromFile(path);
  EXPECT_FALSE(m.Recording());
  EXPECT_EQ(m.Bytes(), saved.Bytes());
  EXPECT_EQ(m.Width(), 40);
  // A failed load from a file also keeps the picture held before.
  EXPECT_THROW(m.LoadFromFile(dir.filePath(QStringLiteral("missing.emf"))), MetafileError);
  EXPECT_EQ(m.Bytes(), saved.Bytes());
}

// ---- natural size and image modes

TEST(DrawMetafile, NaturalSizeIsOnePixelLargerOnDevicesTwoOnMetafiles) {
  const TZvoMetafile item = solidItem(40, 20);
  QImage image = whiteImage(100, 60);
  {
    PainterCanvas canvas(image);
    DrawMetafileNatural(&item, canvas, 10, 5);
  }
  // An item 40 wide drawn at 10 reaches column 50 inclusive, hence 41.
  EXPECT_EQ(colourBounds(image, kBlue), QRect(10, 5, 41, 21));

  TZvoMetafile page = TZvoMetafile::CreateByWidthHeight(100, 60, DeviceInfo::screen(QSize(100, 60)));
  DrawMetafileNatural(&item, *page.FMetaCanvas(), 10, 5);
  page.StretchDrawTo(nullptr, {});
  // The page is played at its own size, so the second extra pixel comes from recording the item,
  // not from scaling.
  EXPECT_EQ(colourBounds(replay(page.Metafile(), 100, 60), kBlue), QRect(10, 5, 42, 22));
}

struct ModeCase {
  const char* name;
  QSize item;
  // The target is given by its edges, while the expected box is position and size.
  Rect rect;
  TPRNImgMode mode;
  QRect drawn;  // null: nothing drawn
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// Each case runs on a device canvas, so proportional and crop results carry the one extra pixel of
// natural drawing.
class DrawInMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DrawInMode, DrawsTheExpectedBox) {
  const ModeCase& c = GetParam();
  const TZvoMetafile item = solidItem(c.item.width(), c.item.height());
  QImage image = whiteImage(400, 400);
  {
    PainterCanvas canvas(image);
    DrawMetafileInMode(&item, canvas, c.rect, c.mode);
  }
  EXPECT_EQ(colourBounds(image, kBlue), c.drawn);
}

// Proportional takes the smaller rate: 100 x 50 in 300 x 300 has rates 3 and 6, giving 300 x 150
// and, with the extra pixel, 301 x 151. Halves go to the even number: 20 / 8 = 2.5 becomes 2 and
// is drawn 3 high, 28 / 8 = 3.5 becomes 4 and is drawn 5 high. Stretch fills the rectangle
// exactly, with no extra pixel.
INSTANTIATE_TEST_SUITE_P(
    Modes, DrawInMode,
    ::testing::Values(
        ModeCase{"proportional, height limits", {100, 50}, {20, 30, 320, 330}, cstProport, QRect(20, 30, 301, 151)},
        ModeCase{"proportional, width limits", {100, 50}, {20, 30, 70, 330}, cstProport, QRect(20, 30, 51, 26)},
        ModeCase{"proportional, shrinks", {64, 40}, {0, 0, 8, 300}, cstProport, QRect(0, 0, 9, 6)},
        ModeCase{"proportional, half rounds to even below", {64, 20}, {0, 0, 8, 300}, cstProport, QRect(0, 0, 9, 3)},
        ModeCase{"proportional, half rounds to even above", {64, 28}, {0, 0, 8, 300}, cstProport, QRect(0, 0, 9, 5)},
        ModeCase{"stretch", {100, 50}, {20, 30, 320, 330}, cstStretch, QRect(20, 30, 300, 300)},
        ModeCase{"crop keeps the natural size", {100, 50}, {20, 30, 320, 330}, cstCrop, QRect(20, 30, 101, 51)},
        ModeCase{"crop does not clip", {100, 50}, {20, 30, 40, 40}, cstCrop, QRect(20, 30, 101, 51)}));

TEST(DrawMetafile, NothingWithoutAMetafileOrAPicture) {
  QImage image = whiteImage(50, 50);
  const QImage blank = image;
  // One was never recorded; the other is closed but 0 wide, so it has no rate to scale by.
  const TZvoMetafile empty, zeroWide = solidItem(0, 30);
  {
    PainterCanvas canvas(image);
    for (TPRNImgMode mode : {cstCrop, cstStretch, cstProport}) {
      DrawMetafileInMode(nullptr, canvas, {0, 0, 50, 50}, mode);
      DrawMetafileInMode(&empty, canvas, {0, 0, 50, 50}, mode);
      DrawMetafileInMode(&zeroWide, canvas, {0, 0, 50, 50}, mode);
    }
    DrawMetafileNatural(nullptr, canvas, 0, 0);
  }
  EXPECT_EQ(image, blank);
}

// ---- another reader

TEST(DrawMetafile, NestedPageReadsTheSameInAnotherReader) {
  const TZvoMetafile item = solidItem(100, 50);
  TZvoMetafile page = TZvoMetafile::CreateByWidthHeight(300, 300, DeviceInfo::screen(QSize(300, 300)));
  // The white ground makes the drawn bounds cover the whole page; with the item alone, a reader
  // that sizes from the bounds would give a smaller picture.
  page.FMetaCanvas()->fillRect({0, 0, 300, 300}, Brush{zvo::gdi::BS_SOLID, rgb(255, 255, 255), 0});
  // The rate is 2, giving 200 x 100; drawing into a recording adds two pixels each way.
  DrawMetafileInMode(&item, *page.FMetaCanvas(), {20, 30, 220, 130}, cstProport);
  page.StretchDrawTo(nullptr, {});

  QTemporaryDir dir;
  const QString emf = dir.filePath(QStringLiteral("page.emf"));
  page.SaveToFile(emf);
  EXPECT_EQ(QFileInfo(emf).size(), qint64(zvo::emf::Metafile::load(emf).nBytes()));
  const QImage picture = zvo::test::emfThroughSvg(emf);
  // Stops here on a failed conversion, as the pixel reads below need a real picture.
  ASSERT_FALSE(picture.isNull());
  // That reader sizes the picture from the inclusive bounds: a pixel less is its way.
  ASSERT_NEAR(picture.width(), 300, 1);
  ASSERT_NEAR(picture.height(), 300, 1);
  // The item fills 202 x 102 pixels from (20, 30) on the page.
  auto blue = [&](int x, int y) {
    const QRgb p = picture.pixel(x, y);
    // Leaves room for edge smoothing and small colour shifts in the other reader.
    return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) > 215;
  };
  // The item spans columns 20 to 221 and rows 30 to 131. The points lie two or more pixels inside
  // or three or more outside, which absorbs the one pixel of size difference.
  EXPECT_TRUE(blue(22, 32));
  EXPECT_TRUE(blue(120, 80));
  EXPECT_TRUE(blue(219, 129));
  EXPECT_FALSE(blue(17, 80));
  EXPECT_FALSE(blue(120, 27));
  EXPECT_FALSE(blue(226, 80));
  EXPECT_FALSE(blue(120, 136));
}

}  // namespace
