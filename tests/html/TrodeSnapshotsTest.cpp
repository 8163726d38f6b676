// Element snapshots: the metafile and bitmap ways, the count of a task's snapshots and the
// spill of metafiles from the 2000th on, the smaller bitmap, and drawing from each.
#include "html/TrodeSnapshots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "html/RenderTree.h"
#include "platform/browser/BrowserPage.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/InkProbes.h"

namespace zvox {
namespace {

using namespace zvo::gdi;
using nlohmann::json;

// A page whose pictures are one colour, counting what it was asked for.
class FakePage : public zvo::browser::BrowserPage {
 public:
  // The fill colour of each capture unless positional is set; the tests search for it in what gets
  // drawn.
  QRgb colour = qRgb(200, 30, 30);
  bool fails = false;       // every capture throws, as a crashed renderer's does
  bool positional = false;  // each pixel tells its document position: red x, green y (mod 256)
  // The areas in the order of the calls, failed captures included. It grows until a test clears
  // it.
  std::vector<QRect> asked;

 protected:
  zvo::browser::LoadOutcome loadPage(const zvo::browser::LoadRequest&) override { return {}; }
  void stopPage() override {}
  void applyViewport(const QSize&) override {}
  void applyAllowedFolder(const QString&) override {}
  json callFunction(const QString&, const json&, int) override { return {}; }
  void setScriptsPaused(bool) override {}
  // The area is recorded before the failure is thrown, so a failed capture still shows in asked.
  // The image holds area times scale pixels: 20 x 15 at scale 2 gives 40 x 30.
  zvo::browser::Picture captureArea(const QRect& area, double scale) override {
    asked.push_back(area);
    if (fails) throw zvo::browser::BrowserError(zvo::browser::ErrorKind::Crashed, "renderer gone");
    zvo::browser::Picture p;
    p.docRect = area;
    p.scale = scale;
    p.image = QImage(area.size() * scale, QImage::Format_RGB32);
    p.image.fill(colour);
    // Overwrites the plain fill. Dividing by the scale leads back to the document pixel: with left
    // 300 and scale 2, columns 0 and 1 both get red 300 % 256 = 44.
    if (positional)
      for (int y = 0; y < p.image.height(); ++y)
        for (int x = 0; x < p.image.width(); ++x)
          p.image.setPixel(x, y, qRgb((area.left() + int(x / scale)) % 256, (area.top() + int(y / scale)) % 256, 0));
    return p;
  }
};

// Each test gets its own task record, page and folder, so counts start at zero. Nodes are locals
// of the test bodies and die before these members, while the record and the JSON they point to
// still exist.
class TrodeSnapshotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // A prefix, not a folder: a spilled metafile's name is this text with the snapshot's number
    // appended, as in zvoTask2000.
    rec.SData.strMTBufFilePrename = dir.path() + "/zvoTask";
    savedLimit = snapshotBitmapLimit();
  }
  // The bitmap limit is not a member of the fixture, so a value set by one test would otherwise
  // carry over into the next.
  void TearDown() override { setSnapshotBitmapLimit(savedLimit); }

  // A lone element without parent or children, with just the fields set that these tests rely on.
  // Its picture members stay empty until SnapshotElement runs.
  std::unique_ptr<TPRNTrode> element(const char* name, TRect r) {
    auto node = std::make_unique<TPRNTrode>();
    node->ZvoTrode = &rec;
    node->ndNodeName = name;
    node->ndNodeType = 1;
    // The node keeps a bare pointer to its JSON, so the fixture owns it. Each object sits behind
    // its own unique_ptr because a growing vector would move plain json values and leave earlier
    // nodes dangling.
    jsons.push_back(std::make_unique<json>(json{{"t", 1}, {"n", name}, {"r", {r.left, r.top, r.right, r.bottom}}}));
    node->ndNode = jsons.back().get();
    node->ndNodeRect = r;
    return node;
  }
  // What the node's picture draws into a 60 x 60 white image at (5, 5).
  QImage drawnPicture(TPRNTrode* node, int w, int h) {
    QImage image = zvo::test::whiteImage(60, 60);
    {
      PainterCanvas canvas(image);
      // The target's right and bottom edges are painted too: a 20 x 15 picture covers QRect(5, 5,
      // 21, 16), which is why the expected bounds are one larger than w and h.
      DrawTrodePicture(canvas, node, TRect{0, 0, w, h}, TRect{5, 5, 5 + w, 5 + h});
    }
    return image;
  }

  QTemporaryDir dir;
  TZvoRec rec{nullptr};
  FakePage page;
  std::vector<std::unique_ptr<json>> jsons;
  qint64 savedLimit = 0;
};

TEST_F(TrodeSnapshotsTest, ElementsTakeTheirPicturesTheirOwnWay) {
  // The element's name picks the way, and zoom can overrule it: object gives a metafile at 100 but
  // a bitmap at 150.
  struct Case {
    int row;
    const char* name;
    int zoom;
    bool metafile;
  } cases[] = {
      {1, "object", 100, true}, {2, "select", 100, true}, {3, "img", 100, false}, {4, "canvas", 100, false},
      {5, "svg", 100, false},   {6, "path", 100, false},  {7, "object", 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto node = element(c.name, TRect{40, 30, 60, 45});
    node->intZoom100 = c.zoom;
    // The record is shared by all rows, so the count is compared with its value just before the
    // call.
    const int64_t before = rec.SData.intMTBufFilesCount;
    SnapshotElement(node.get(), &page, nullptr);
    EXPECT_EQ(rec.SData.intMTBufFilesCount, before + 1) << "every snapshot counts";
    EXPECT_EQ(bool(node->ndTrodeMetafile), c.metafile);
    EXPECT_EQ(bool(node->ndTrodeBitMap), !c.metafile);
    if (node->ndTrodeBitMap) {
      EXPECT_EQ(node->ndTrodeBitMap->size(), QSize(40, 30)) << "twice the page density";
      EXPECT_EQ(node->ndTrodeBitMap->devicePixelRatio(), 2.0);
    } else {
      EXPECT_EQ(node->ndTrodeMetafile->Width(), 20);
      EXPECT_EQ(node->ndTrodeMetafile->Height(), 15);
    }
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // captured.
    ASSERT_FALSE(page.asked.empty());
    EXPECT_EQ(page.asked.back(), QRect(40, 30, 20, 15)) << "the element's own area";
    // Either way the picture draws the element's pixels into the target.
    EXPECT_EQ(zvo::test::colourBounds(drawnPicture(node.get(), 20, 15), page.colour, 40), QRect(5, 5, 21, 16));
  }
}

TEST_F(TrodeSnapshotsTest, TilesLandWhereTheyLieInTheElement) {
  // Larger than the viewport: the page's captures come in tiles.
  page.positional = true;
  const TRect r{300, 200, 1800, 1200};
  auto bitmapNode = element("img", r);
  SnapshotElement(bitmapNode.get(), &page, nullptr);
  ASSERT_TRUE(bitmapNode->ndTrodeBitMap);
  EXPECT_GT(page.asked.size(), 1u);
  const QImage& bmp = *bitmapNode->ndTrodeBitMap;
  // Offsets (0, 0), (1023, 0), (700, 768) and (1499, 999) in the element. The last is its final
  // pixel, as right and bottom lie just outside. For (1323, 200) the bitmap pixel is (2046, 0),
  // with red 1323 % 256 = 43 and green 200.
  for (QPoint doc : {QPoint(300, 200), QPoint(1323, 200), QPoint(1000, 968), QPoint(1799, 1199)}) {
    const QRgb p = bmp.pixel((doc.x() - r.left) * 2, (doc.y() - r.top) * 2);
    EXPECT_EQ(qRed(p), doc.x() % 256) << doc.x() << "," << doc.y();
    EXPECT_EQ(qGreen(p), doc.y() % 256) << doc.x() << "," << doc.y();
  }
  // The metafile way: drawn at its own size, each pixel from its place (smoothing blurs by one).
  auto metaNode = element("object", TRect{300, 200, 1400, 1000});
  SnapshotElement(metaNode.get(), &page, nullptr);
  ASSERT_TRUE(metaNode->ndTrodeMetafile);
  QImage out = zvo::test::whiteImage(1100, 800);
  {
    PainterCanvas canvas(out);
    // The target ends at 1099 and 799 because its far edges are painted: that makes 1100 x 800
    // pixels, so nothing is scaled and a pixel's offset in the picture equals its offset in the
    // element.
    DrawTrodePicture(canvas, metaNode.get(), TRect{0, 0, 1100, 800}, TRect{0, 0, 1099, 799});
  }
  // The points keep clear of where a colour wraps from 255 to 0, since blending those two would
  // miss by far more than the tolerance of 2. Red is 54, 50 and 32 here, green 210, 220 and 132.
  for (QPoint at : {QPoint(10, 10), QPoint(1030, 20), QPoint(500, 700)}) {
    const QRgb p = out.pixel(at);
    EXPECT_NEAR(qRed(p), (300 + at.x()) % 256, 2) << at.x() << "," << at.y();
    EXPECT_NEAR(qGreen(p), (200 + at.y()) % 256, 2) << at.x() << "," << at.y();
  }
}

TEST_F(TrodeSnapshotsTest, AFailedCaptureLeavesAnEmptyPicture) {
  page.fails = true;
  // One element for each way: img makes a bitmap, object a metafile. The capture's exception must
  // not leave SnapshotElement in either.
  for (const char* name : {"img", "object"}) {
    SCOPED_TRACE(name);
    auto node = element(name, TRect{0, 0, 10, 10});
    SnapshotElement(node.get(), &page, nullptr);
    EXPECT_TRUE(node->ndTrodeBitMap || node->ndTrodeMetafile);
    EXPECT_TRUE(zvo::test::inkBounds(drawnPicture(node.get(), 10, 10)).isNull());
  }
  // A failed capture uses up a number just like a good one.
  EXPECT_EQ(rec.SData.intMTBufFilesCount, 2);
}

// Unlike a failed capture, a missing page makes no picture object and leaves the count alone.
// Drawing such a node must leave the target untouched.
TEST_F(TrodeSnapshotsTest, NothingWithoutAPage) {
  auto node = element("object", TRect{0, 0, 10, 10});
  SnapshotElement(node.get(), nullptr, nullptr);
  EXPECT_FALSE(node->ndTrodeMetafile);
  EXPECT_FALSE(node->ndTrodeBitMap);
  EXPECT_EQ(rec.SData.intMTBufFilesCount, 0);
  EXPECT_TRUE(zvo::test::inkBounds(drawnPicture(node.get(), 10, 10)).isNull());
}

TEST_F(TrodeSnapshotsTest, FromThe2000thSnapshotOnMetafilesGoToFilesAndBitmapsStay) {
  // The number is the count after it is raised, so the next snapshot is the 1998th. Bitmaps take
  // numbers as well, so the order of the calls below decides which metafiles reach 2000.
  rec.SData.intMTBufFilesCount = 1997;
  auto m1998 = element("object", TRect{0, 0, 12, 8});
  SnapshotElement(m1998.get(), &page, nullptr);
  auto b1999 = element("img", TRect{0, 0, 12, 8});
  SnapshotElement(b1999.get(), &page, nullptr);
  auto m2000 = element("object", TRect{0, 0, 12, 8});
  SnapshotElement(m2000.get(), &page, nullptr);
  auto b2001 = element("img", TRect{0, 0, 12, 8});
  SnapshotElement(b2001.get(), &page, nullptr);
  auto m2002 = element("embed", TRect{0, 0, 12, 8});
  SnapshotElement(m2002.get(), &page, nullptr);

  EXPECT_EQ(rec.SData.intMTBufFilesCount, 2002);
  // Counts the metafiles written to files, here numbers 2000 and 2002, and not the pictures kept
  // in memory.
  EXPECT_EQ(rec.SData.intMTBufFilesOKCount, 2);
  EXPECT_TRUE(m1998->ndTrodeMetafile) << "the 1998th stays in memory";
  EXPECT_TRUE(m1998->strBuffMetaFilename.isEmpty());
  EXPECT_TRUE(b1999->ndTrodeBitMap);
  EXPECT_TRUE(b2001->ndTrodeBitMap) << "a bitmap never spills";
  EXPECT_TRUE(b2001->strBuffMetaFilename.isEmpty());
  // A spilled node holds the file's name instead of the metafile, so drawing has to read the file
  // back.
  EXPECT_FALSE(m2000->ndTrodeMetafile);
  const QString file2000 = dir.path() + "/zvoTask2000";
  EXPECT_EQ(m2000->strBuffMetaFilename, file2000);
  EXPECT_EQ(m2002->strBuffMetaFilename, dir.path() + "/zvoTask2002");
  EXPECT_FALSE(QFile::exists(dir.path() + "/zvoTask2001"));
  // The file is a whole metafile, and the node draws from it.
  QFile f(file2000);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_NO_THROW(TZvoMetafile::FromBytes(f.readAll()));
  EXPECT_EQ(zvo::test::colourBounds(drawnPicture(m2000.get(), 12, 8), page.colour, 40), QRect(5, 5, 13, 9));
  // Freeing the node deletes its file.
  FreeTrode(m2000);
  EXPECT_FALSE(QFile::exists(file2000));
  // Freeing a node removes its own file and leaves those of other nodes.
  EXPECT_TRUE(QFile::exists(dir.path() + "/zvoTask2002"));
}

TEST_F(TrodeSnapshotsTest, AFailedSpillKeepsThePictureInMemoryAndAMissingFileDrawsNothing) {
  // Well past 2000, so both snapshots below try to spill. The first cannot, because the folder in
  // its prefix does not exist.
  rec.SData.intMTBufFilesCount = 2500;
  rec.SData.strMTBufFilePrename = dir.path() + "/no such folder/zvoTask";
  auto node = element("object", TRect{0, 0, 12, 8});
  SnapshotElement(node.get(), &page, nullptr);
  EXPECT_TRUE(node->ndTrodeMetafile);
  EXPECT_TRUE(node->strBuffMetaFilename.isEmpty());
  EXPECT_EQ(rec.SData.intMTBufFilesOKCount, 0);

  rec.SData.strMTBufFilePrename = dir.path() + "/zvoTask";
  auto spilled = element("object", TRect{0, 0, 12, 8});
  SnapshotElement(spilled.get(), &page, nullptr);
  // Without a file name the picture would still be in memory, and removing the file would prove
  // nothing.
  ASSERT_FALSE(spilled->strBuffMetaFilename.isEmpty());
  ASSERT_TRUE(QFile::remove(spilled->strBuffMetaFilename));
  EXPECT_TRUE(zvo::test::inkBounds(drawnPicture(spilled.get(), 12, 8)).isNull());
}

TEST_F(TrodeSnapshotsTest, ABitmapThatCannotBeMadeIsMadeSmaller) {
  // 5000 x 5000 page pixels: beyond the limit, it becomes 1000 wide and, at about sixteen
  // million pixels, never taller than the element.
  setSnapshotBitmapLimit(qint64(300) * 1024 * 1024);
  // At twice the density and four bytes a pixel, 5000 x 5000 needs 400 million bytes against a
  // limit of about 315 million. At width 1000, sixteen million pixels allow a height of 16000: row
  // 1 keeps its own 5000, row 2 is cut from 40000 to 16000. Row 3 fits as it is.
  struct Case {
    int row;
    int w, h;
    QSize made;  // page pixels
  } cases[] = {
      {1, 5000, 5000, QSize(1000, 5000)},
      {2, 5000, 40000, QSize(1000, 16000)},
      {3, 800, 600, QSize(800, 600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto node = element("img", TRect{0, 0, c.w, c.h});
    SnapshotElement(node.get(), &page, nullptr);
    ASSERT_TRUE(node->ndTrodeBitMap);
    EXPECT_EQ(node->ndTrodeBitMap->size(), c.made * 2);
    EXPECT_EQ(page.asked.front().topLeft(), QPoint(0, 0));
    // Cleared so that front() in the next row is that row's first capture, which must start at the
    // element's corner.
    page.asked.clear();
  }
  // Not even the smaller one: no bitmap at all, and nothing drawn.
  setSnapshotBitmapLimit(1000);
  // At twice the density this is 200 x 200 pixels, far above a limit of 1000.
  auto node = element("img", TRect{0, 0, 100, 100});
  SnapshotElement(node.get(), &page, nullptr);
  EXPECT_FALSE(node->ndTrodeBitMap);
  EXPECT_TRUE(zvo::test::inkBounds(drawnPicture(node.get(), 20, 20)).isNull());
}

TEST_F(TrodeSnapshotsTest, CanvasesAreCutFromThePageMetafile) {
  // The page as a metafile: blue, with a green square at (20, 10) .. (30, 20).
  TZvoMetafile pageMetafile = TZvoMetafile::CreateByWidthHeight(100, 60, DeviceInfo::screen(QSize(100, 60)));
  {
    Canvas& c = *pageMetafile.FMetaCanvas();
    c.fillRect(Rect{0, 0, 100, 60}, Brush{BS_SOLID, rgb(0, 0, 255)});
    c.fillRect(Rect{20, 10, 30, 20}, Brush{BS_SOLID, rgb(0, 255, 0)});
  }
  pageMetafile.StretchDrawTo(nullptr, Rect{});
  // The element lies exactly on the green square, so blue in the middle of its bitmap would mean
  // that the wrong part of the page was cut out.
  auto canvasNode = element("canvas", TRect{20, 10, 30, 20});
  SnapshotElement(canvasNode.get(), &page, &pageMetafile);
  ASSERT_TRUE(canvasNode->ndTrodeBitMap);
  EXPECT_TRUE(page.asked.empty()) << "not captured";
  const QImage& bmp = *canvasNode->ndTrodeBitMap;
  EXPECT_EQ(bmp.pixel(bmp.width() / 2, bmp.height() / 2) & 0xFFFFFF, 0x00FF00u);
  // An image renders itself even with a page metafile.
  auto img = element("img", TRect{20, 10, 30, 20});
  SnapshotElement(img.get(), &page, &pageMetafile);
  // The canvas above captured nothing, so the single entry is the image's own.
  EXPECT_EQ(page.asked.size(), 1u);
}

TEST_F(TrodeSnapshotsTest, BitmapsDrawTheirSourceAreaAndTheirTransparentColour) {
  auto node = element("img", TRect{0, 0, 20, 20});
  SnapshotElement(node.get(), &page, nullptr);
  ASSERT_TRUE(node->ndTrodeBitMap);
  node->blImgTransColor = true;
  // TColor keeps red in the lowest byte and blue in the third, the reverse of QRgb, so the
  // channels are placed one by one: (200, 30, 30) becomes 0x1E1EC8.
  node->clImgTransColor = TColor(qRed(page.colour) | (qGreen(page.colour) << 8) | (qBlue(page.colour) << 16));
  EXPECT_TRUE(zvo::test::inkBounds(drawnPicture(node.get(), 20, 20)).isNull()) << "all of it transparent";
  node->blImgTransColor = false;
  // A slice: the source's half drawn into a target of that size.
  QImage image = zvo::test::whiteImage(60, 60);
  {
    PainterCanvas canvas(image);
    // The source is given in the element's units, not in bitmap pixels: the lower half of 20 x 20,
    // although the bitmap itself is 40 x 40.
    DrawTrodePicture(canvas, node.get(), TRect{0, 10, 20, 20}, TRect{0, 0, 20, 10});
  }
  EXPECT_EQ(zvo::test::colourBounds(image, page.colour, 40), QRect(0, 0, 21, 11));
}

}  // namespace
}  // namespace zvox
