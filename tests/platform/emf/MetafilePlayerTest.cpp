// The same scene straight onto an image and through record, bytes, file and replay.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "EmfTestSupport.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "support/LogFonts.h"
#include "support/Tools.h"
#include "platform/emf/RecordingCanvas.h"

using namespace zvo::emf;
using namespace zvo::emf::test;
using namespace zvo::gdi;

namespace {

// The file must hold exactly the recorded bytes, and the size stated in the header must match the
// size on disk. The image may differ in up to half a percent of the pixels, 1536 of 307200.
TEST(RecordReplay, SameResolutionAgreesThroughAFile) {
  const QImage direct = drawDirect(kSceneWidth, kSceneHeight, drawScene);
  const Metafile recorded = record(kSceneWidth, kSceneHeight, 96, drawScene);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("scene.emf"));
  recorded.save(path);
  EXPECT_EQ(QFileInfo(path).size(), qint64(recorded.nBytes()));
  const Metafile loaded = Metafile::load(path);
  EXPECT_EQ(loaded.bytes(), recorded.bytes());
  EXPECT_EQ(Metafile::headerBytes(loaded.bytes().constData(), loaded.bytes().size()), quint32(QFileInfo(path).size()));
  EXPECT_GE(agreement(direct, replay(loaded, kSceneWidth, kSceneHeight)), 0.995);
}

TEST(RecordReplay, TwiceTheResolutionKeepsTheLayout) {
  const QImage one = drawDirect(kSceneWidth, kSceneHeight, drawScene);
  const QImage two = replay(record(kSceneWidth, kSceneHeight, 96, drawScene), 2 * kSceneWidth, 2 * kSceneHeight);
  // Each colour marks one kind of ink, so a shift in one kind cannot be evened out by another.
  for (QRgb colour : {kRectColour, kEllipseColour, kPieColour, kTextColour, kRotatedColour, kLineColour}) {
    const QRect a = colourBounds(one, colour), b = colourBounds(two, colour);
    // A colour missing from the direct drawing would make the comparisons below meaningless.
    ASSERT_FALSE(a.isNull()) << std::hex << colour;
    EXPECT_NEAR(b.left(), 2 * a.left(), 4) << std::hex << colour;
    EXPECT_NEAR(b.top(), 2 * a.top(), 4) << std::hex << colour;
    // QRect's right is the last pixel inside. Doubled, pixel 139 covers 278 and 279, hence the
    // extra 1; left and top need none.
    EXPECT_NEAR(b.right(), 2 * a.right() + 1, 4) << std::hex << colour;
    EXPECT_NEAR(b.bottom(), 2 * a.bottom() + 1, 4) << std::hex << colour;
  }
}

// Each primitive alone, so an edge pixel or a shifted text cannot hide in a large scene.
struct Primitive {
  const char* name;
  std::function<void(Canvas&)> draw;
};

void PrintTo(const Primitive& p, std::ostream* os) { *os << p.name; }

class PrimitiveReplay : public ::testing::TestWithParam<Primitive> {};

// Recording and replay happen at the same size, so no rounding from scaling excuses a difference
// and the tolerance is zero. The second check keeps two blank images from passing as equal.
TEST_P(PrimitiveReplay, PixelForPixel) {
  const auto& draw = GetParam().draw;
  const QImage direct = drawDirect(120, 80, draw);
  const QImage back = replay(record(120, 80, 96, draw), 120, 80);
  EXPECT_EQ(agreement(direct, back, 0), 1.0);
  EXPECT_NE(agreement(direct, whiteImage(120, 80), 0), 1.0);  // something was drawn
}

LogFont sans(int height, int escapement = 0) { return zvo::test::logFont(QStringLiteral("Tahoma"), height, escapement); }

std::function<void(Canvas&)> aligned(int align) {
  // Captures the value, because the returned function is stored in the table and called long after
  // aligned has returned.
  return [align](Canvas& cv) {
    cv.setFont(sans(-16));
    cv.setTextAlign(align);
    cv.setBkColor(rgb(255, 255, 0));
    // The anchor is the middle of the 120 by 80 image, which leaves room for the text on whichever
    // side the alignment puts it.
    cv.textOut(60, 40, QStringLiteral("Align"));
  };
}

const Primitive kPrimitives[] = {
    {"FillRect", [](Canvas& cv) { cv.fillRect({10, 10, 20, 20}, Brush{BS_SOLID, rgb(255, 0, 0), 0}); }},
    {"HatchedFill", [](Canvas& cv) { cv.fillRect({3, 5, 70, 60}, Brush{BS_HATCHED, rgb(0, 0, 255), HS_CROSS}); }},
    {"Rectangle", [](Canvas& cv) { cv.rectangle({10, 10, 50, 30}); }},
    {"ClearPenRectangle",
     [](Canvas& cv) {
       cv.setPen({PS_NULL, 0, 0});
       cv.setBrush({BS_SOLID, rgb(0, 128, 0), 0});
       cv.rectangle({10, 10, 50, 30});
     }},
    {"WidePenEllipse",
     [](Canvas& cv) {
       // An inside-frame pen keeps its whole width within the box instead of straddling the edge.
       cv.setPen({PS_INSIDEFRAME, 4, rgb(0, 0, 255)});
       cv.ellipse({10, 10, 90, 70});
     }},
    {"DashedLines",
     [](Canvas& cv) {
       cv.setPen({PS_DASHDOT, 1, 0});
       cv.moveTo(5, 5);
       // Each lineTo starts where the last one ended, so a current position lost in recording
       // would misplace the second line.
       cv.lineTo(115, 75);
       cv.lineTo(115, 5);
     }},
    {"Arcs",
     [](Canvas& cv) {
       // Arcs run counter-clockwise from the first point to the second: right to top gives a
       // quarter here, right to bottom gives three quarters for the pie below.
       cv.arc({10, 10, 60, 60}, {60, 35}, {35, 10});
       cv.pie({60, 10, 110, 60}, {110, 35}, {85, 60});
     }},
    {"TopLeft", aligned(TA_TOP | TA_LEFT)},
    {"TopCenter", aligned(TA_TOP | TA_CENTER)},
    {"TopRight", aligned(TA_TOP | TA_RIGHT)},
    {"BaselineLeft", aligned(TA_BASELINE | TA_LEFT)},
    {"BaselineCenter", aligned(TA_BASELINE | TA_CENTER)},
    {"BaselineRight", aligned(TA_BASELINE | TA_RIGHT)},
    {"BottomLeft", aligned(TA_BOTTOM | TA_LEFT)},
    {"BottomCenter", aligned(TA_BOTTOM | TA_CENTER)},
    {"BottomRight", aligned(TA_BOTTOM | TA_RIGHT)},
    {"UpdateCp",
     [](Canvas& cv) {
       cv.setFont(sans(-14));
       // Text is now placed at the current position, which then moves past it, and the coordinates
       // given to textOut are ignored. "two" follows "one", and the closing line starts where
       // "two" ends, so a wrong advance shows in both.
       cv.setTextAlign(TA_UPDATECP);
       cv.moveTo(5, 5);
       cv.textOut(0, 0, QStringLiteral("one"));
       cv.textOut(0, 0, QStringLiteral("two"));
       cv.lineTo(110, 60);
     }},
    {"LetterSpaced",
     [](Canvas& cv) {
       cv.setFont(sans(-14));
       cv.setTextCharacterExtra(4);
       cv.textOut(5, 5, QStringLiteral("spaced"));
     }},
    {"Rotated",
     [](Canvas& cv) {
       cv.setFont(sans(-14, 300));
       cv.setBkMode(TRANSPARENT);
       // The text climbs at 30 degrees, so it starts near the bottom left to stay inside the
       // image.
       cv.textOut(10, 70, QStringLiteral("turned 30"));
     }},
    {"OpaqueClippedText",
     [](Canvas& cv) {
       cv.setFont(sans(-20));
       cv.setBkColor(rgb(200, 200, 255));
       const Rect box{5, 5, 60, 40};
       // The box is filled with the background colour and also cuts the text, which starts inside
       // it and would run past its right edge.
       cv.extTextOut(10, 10, ETO_OPAQUE | ETO_CLIPPED, &box, QStringLiteral("clipped text"));
     }},
    {"DrawTextBox",
     [](Canvas& cv) {
       cv.setFont(sans(-12));
       Rect r{5, 5, 115, 75};
       // The ampersand is not drawn: without DT_NOPREFIX it underlines the W that follows.
       cv.drawText(QStringLiteral("&Wrapped words end in an ellipsis when they overflow"), r,
                   DT_WORDBREAK | DT_RIGHT | DT_END_ELLIPSIS);
     }},
    {"Bitmaps",
     [](Canvas& cv) {
       QImage image(3, 2, QImage::Format_RGB32);
       image.fill(qRgb(255, 0, 0));
       image.setPixel(1, 1, qRgb(0, 255, 0));
       cv.stretchBlt({0, 0, 30, 20}, image, {0, 0, 3, 2});
       // Red is the key, so only the green pixel at (1, 1) gets through. Each source pixel covers
       // 10 by 10, which puts it at x 50 to 60, y 10 to 20.
       cv.transparentBlt({40, 0, 70, 20}, image, {0, 0, 3, 2}, rgb(255, 0, 0));
       const QPoint p[3] = {{100, 10}, {110, 40}, {80, 20}};
       cv.setStretchBltMode(HALFTONE);
       cv.plgBlt(p, image, {0, 0, 3, 2});
     }},
    {"ClipAndTransform",
     [](Canvas& cv) {
       // Two separate rectangles, which a recording could not reduce to a single box without
       // changing the picture.
       cv.selectClipRegion(QRegion(0, 0, 60, 60).united(QRegion(70, 10, 30, 30)));
       // Qt applies the last call first: the ellipse is stretched, then turned, then moved to (60,
       // 40).
       cv.setWorldTransform(QTransform().translate(60, 40).rotate(20).scale(1.5, 1));
       cv.setBrush({BS_SOLID, rgb(255, 0, 255), 0});
       cv.ellipse({-40, -20, 40, 20});
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, PrimitiveReplay, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(info.param.name); });

// Plays one metafile into the recording of another, then replays the outer one. The item lands at
// half size in x 100 to 420 and y 50 to 290.
TEST(RecordReplay, NestedRecordingStretchesAnItemOntoAPage) {
  const Metafile item = record(kSceneWidth, kSceneHeight, 96, drawScene);
  const Rect box{100, 50, 100 + kSceneWidth / 2, 50 + kSceneHeight / 2};
  const Metafile page = record(800, 600, 96, [&](Canvas& cv) { playMetafile(item, cv, box); });
  const QImage nested = replay(page, 800, 600);
  const QImage direct = drawDirect(800, 600, [&](Canvas& cv) {
    // The same placement without metafiles. In Qt the left factor acts first, so the scene is
    // halved and then moved; the reverse order would halve the offset too.
    cv.setWorldTransform(QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(100, 50));
    drawScene(cv);
  });
  EXPECT_GE(agreement(direct, nested), 0.995);
  const QRect ink = colourBounds(nested, kRectColour);
  EXPECT_GE(ink.left(), box.left);
  EXPECT_LE(ink.right(), box.right);
}

TEST(RecordReplay, PlayingLeavesTheCanvasStateAsItWas) {
  // The recording ends with two saves still open and with pen, transform and clip changed, so the
  // player has to unwind all of it by itself.
  const Metafile m = record(100, 100, 96, [](Canvas& cv) {
    cv.setPen({PS_DASH, 1, rgb(1, 2, 3)});
    cv.saveDC();
    cv.saveDC();
    cv.setWorldTransform(QTransform::fromScale(3, 3));
    cv.selectClipRegion(QRegion(0, 0, 5, 5));
    cv.rectangle({0, 0, 10, 10});
  });
  QImage image = whiteImage(200, 200);
  PainterCanvas cv(image);
  // These settings differ from a new canvas, so a player that merely reset everything to defaults
  // would be caught as well.
  cv.setTextColor(rgb(9, 8, 7));
  cv.setWorldTransform(QTransform::fromTranslate(10, 10));
  cv.intersectClipRect({0, 0, 150, 150});
  // A copy taken before playing; the checks below compare the canvas with it.
  const DcState before = cv.state();
  playMetafile(m, cv, {0, 0, 100, 100});
  EXPECT_EQ(cv.saveLevel(), 0);
  EXPECT_EQ(cv.textColor(), before.textColor);
  EXPECT_EQ(cv.pen(), before.pen);
  EXPECT_EQ(cv.worldTransform(), before.world);
  EXPECT_EQ(cv.clipRegion(), before.clip);
}

TEST(RecordReplay, AMetafileClipNeverWidensTheCallersClip) {
  const Metafile m = record(100, 100, 96, [](Canvas& cv) {
    // RGN_COPY replaces the clip instead of narrowing it. On replay it may replace only what the
    // metafile itself has set, never the limit of the canvas it is played on.
    cv.selectClipRegion(QRegion(0, 0, 100, 100), RGN_COPY);
    cv.fillRect({0, 0, 100, 100}, Brush{BS_SOLID, rgb(255, 0, 0), 0});
  });
  QImage image = whiteImage(100, 100);
  {
    // The inner scope ends the canvas, and with it the painting, before the image is examined.
    PainterCanvas cv(image);
    cv.intersectClipRect({10, 10, 30, 30});
    playMetafile(m, cv, {0, 0, 100, 100});
  }
  // The clip's right and bottom edges, 30, lie outside it, so 20 by 20 pixels are red out of the
  // 100 by 100 filled.
  EXPECT_EQ(colourBounds(image, 0xFF0000, 0), QRect(10, 10, 20, 20));
}

struct Size {
  int w, h, dpi;
};

class HeaderFacts : public ::testing::TestWithParam<Size> {};

TEST_P(HeaderFacts, SizeAndFrameComeBackFromTheHeader) {
  const Size s = GetParam();
  const Metafile m = record(s.w, s.h, s.dpi, [](Canvas& cv) { cv.rectangle({0, 0, 5, 5}); });
  EXPECT_EQ(m.width(), s.w);
  EXPECT_EQ(m.height(), s.h);
  EXPECT_NEAR(m.dpiX(), s.dpi, 1e-6);
  // The frame is in hundredths of a millimetre, 2540 to the inch: 794 pixels at 96 dpi give
  // 21007.9, rounded to 21008, about 210 mm.
  EXPECT_EQ(m.frame().right, int(std::lround(s.w * 2540.0 / s.dpi)));
  EXPECT_EQ(m.frame().bottom, int(std::lround(s.h * 2540.0 / s.dpi)));
  EXPECT_EQ(m.nBytes(), quint32(m.bytes().size()));
  EXPECT_EQ(Metafile::headerBytes(m.bytes().constData(), m.bytes().size()), m.nBytes());
}

// From a single pixel to A4 at 96, 300 and 600 dpi, plus a narrow strip at 203 dpi whose frame
// does not come out whole.
INSTANTIATE_TEST_SUITE_P(Sizes, HeaderFacts,
                         ::testing::Values(Size{1, 1, 96}, Size{100, 50, 96}, Size{794, 1123, 96},
                                           Size{4961, 7016, 600}, Size{2480, 3508, 300}, Size{37, 1000, 203}));

// finish closes the canvas for good: drawing afterwards and finishing a second time are both
// reported as logic errors.
TEST(Recording, AFinishedRecordingRefusesMoreDrawing) {
  RecordingCanvas cv(QSize(10, 10), DeviceInfo::screen(QSize(10, 10)));
  EXPECT_EQ(cv.deviceCaps(TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(cv.deviceCaps(LOGPIXELSX), 96);
  cv.finish();
  EXPECT_FALSE(cv.isOpen());
  EXPECT_THROW(cv.rectangle({0, 0, 1, 1}), std::logic_error);
  EXPECT_THROW(cv.finish(), std::logic_error);
}

TEST(Recording, ReferenceDeviceCapsPassThrough) {
  // The printable area is smaller than the paper, with 94 pixels of margin before it. The metafile
  // takes the printable width, 4773, and not the paper's 4961.
  const DeviceInfo printer = DeviceInfo::printer({4773, 6827}, 600, 600, {4961, 7016}, {94, 94});
  RecordingCanvas cv(QSize(4773, 6827), printer);
  EXPECT_EQ(cv.deviceCaps(LOGPIXELSY), 600);
  EXPECT_EQ(cv.deviceCaps(PHYSICALWIDTH), 4961);
  EXPECT_EQ(cv.deviceCaps(PHYSICALOFFSETY), 94);
  // In whole millimetres: 4773 / 600 * 25.4 is 202.06.
  EXPECT_EQ(cv.deviceCaps(HORZSIZE), 202);
  const Metafile m = cv.finish();
  EXPECT_EQ(m.width(), 4773);
  EXPECT_NEAR(m.dpiY(), 600, 1e-6);
}

// The page is 2 by 1 inches, and 192 by 96 pixels show it at that size. The factor is 0.16, so the
// font goes from 100 to 16 pixels; scaled twice it would be under 3.
TEST(Recording, FontsScaleWithThePageNeverTwice) {
  // A 600 ppi page with a 100-pixel font, shown at 96 ppi: the text shrinks with the page.
  auto text = [](Canvas& cv) {
    LogFont f;
    f.faceName = QStringLiteral("Arial");
    f.height = -100;
    cv.setFont(f);
    cv.setBkMode(TRANSPARENT);
    cv.textOut(100, 100, QStringLiteral("HHHH"));
  };
  const Metafile page = record(1200, 600, 600, text);
  const QImage full = replay(page, 1200, 600);
  const QImage small = replay(page, 192, 96);  // 96 ppi
  const QRect a = colourBounds(full, 0x000000, 100), b = colourBounds(small, 0x000000, 100);
  EXPECT_NEAR(b.width(), a.width() * 96.0 / 600, 2);
  EXPECT_NEAR(b.height(), a.height() * 96.0 / 600, 2);
}

// ---- checks by tools nobody here wrote

QImage throughSvg(const Metafile& m, const QTemporaryDir& dir, const QString& name) {
  const QString emf = dir.filePath(name + ".emf");
  m.save(emf);
  return zvo::test::emfThroughSvg(emf);
}

// The wide margin per channel allows for another renderer's smoothing and colour rounding.
bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

TEST(OtherReaders, Emf2SvgDrawsTheSameShapes) {
  QTemporaryDir dir;
  const QImage svg = throughSvg(record(kSceneWidth, kSceneHeight, 96, drawScene), dir, QStringLiteral("scene"));
  ASSERT_FALSE(svg.isNull());
  // The sample points lie well inside each shape as placed by drawScene, here the exact centre of
  // the rectangle, so edge smoothing does not matter.
  EXPECT_TRUE(near(svg.pixel(80, 60), kRectColour));      // rectangle
  EXPECT_TRUE(near(svg.pixel(230, 60), kEllipseColour));  // ellipse
  EXPECT_TRUE(near(svg.pixel(390, 50), kPieColour));      // pie, upper-right quarter
  EXPECT_TRUE(near(svg.pixel(340, 90), 0xFFFFFF));        // outside the pie
  EXPECT_TRUE(near(svg.pixel(200, 150), 0xFFDC00));       // star's centre, winding fill
  EXPECT_TRUE(near(svg.pixel(250, 355), 0xFAC800));       // stretched bitmap, left half
  EXPECT_TRUE(near(svg.pixel(310, 355), 0x00C8FA));       // and its right half
  EXPECT_TRUE(near(svg.pixel(600, 470), 0xFFFFFF));       // background
  EXPECT_FALSE(colourBounds(svg, kTextColour).isNull());  // texts came through
}

TEST(OtherReaders, Emf2SvgReadsSmallAndNestedMetafiles) {
  QTemporaryDir dir;
  const Metafile empty = record(50, 40, 96, [](Canvas&) {});
  const QImage blank = throughSvg(empty, dir, QStringLiteral("empty"));
  const Metafile item = record(100, 100, 96, [](Canvas& cv) {
    cv.setPen({PS_NULL, 0, 0});
    cv.setBrush({BS_SOLID, rgb(0, 0, 255), 0});
    // Without a pen, GDI leaves out the last column and row, so 101 is needed to cover all 100 by
    // 100 pixels.
    cv.rectangle({0, 0, 101, 101});
  });
  const Metafile page = record(300, 300, 96, [&](Canvas& cv) {
    cv.fillRect({0, 0, 300, 300}, Brush{BS_SOLID, rgb(255, 255, 255), 0});
    playMetafile(item, cv, {100, 100, 200, 200});
  });
  const QImage nested = throughSvg(page, dir, QStringLiteral("nested"));
  ASSERT_FALSE(nested.isNull());
  // The middle must be blue, and a point on either side white, which shows that the item was both
  // placed and scaled.
  EXPECT_TRUE(near(nested.pixel(150, 150), 0x0000FF));
  EXPECT_TRUE(near(nested.pixel(50, 50), 0xFFFFFF));
  EXPECT_TRUE(near(nested.pixel(250, 250), 0xFFFFFF));
}

}  // namespace

namespace {

// The ink runs along row y of an image, as lengths.
std::vector<int> InkRuns(const QImage& img, int y) {
  // A run is stored when it meets a light pixel. A row with ink at 0 to 39 and 60 to 99 gives {40,
  // 40}; a blank row gives an empty list.
  std::vector<int> runs;
  int n = 0;
  for (int x = 0; x < img.width(); ++x) {
    if (qGray(img.pixel(x, y)) < 128) ++n;
    else if (n) runs.push_back(n), n = 0;
  }
  // A run that touches the right edge meets no light pixel and has to be stored here.
  if (n) runs.push_back(n);
  return runs;
}

// A user-style pen keeps its dash lengths through the bytes, in logical units: replayed at
// another size the dashes scale with the drawing; one pixel wide or wider, they stay dashes.
TEST(RecordReplay, UserStyleDashesScaleWithTheDrawing) {
  // Dashes of 40 with gaps of 20 repeat every 60 units, ten times along the line. Flat caps
  // matter: square or round ones would lengthen each dash by half the pen width at both ends.
  const Pen dashed{PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, rgb(0, 0, 0), {40, 20}};
  const Metafile m = record(600, 40, 96, [&](Canvas& cv) {
    cv.setPen(dashed);
    cv.moveTo(0, 20);
    cv.lineTo(600, 20);
  });
  struct Case {
    int width;  // replayed width of the 600-unit drawing
    // Scaled from 40 units: at width 96 the factor is 0.16, giving 6.4, and the tolerance of one
    // pixel takes up the rounding.
    int dash;   // device pixels
  } cases[] = {{600, 40}, {300, 20}, {96, 6}};
  for (const Case& c : cases) {
    const QImage img = replay(m, c.width, 40 * c.width / 600);
    // Reads the row on which the line lies after scaling: 20 at full width, 10 at 300 and 3 at 96.
    const std::vector<int> runs = InkRuns(img, 20 * c.width / 600);
    ASSERT_GE(runs.size(), 8u) << c.width;
    // The first and last runs are left out because the ends of the line may cut them short. The
    // size check above makes sure that runs remain to be measured.
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], c.dash, 1) << c.width << " run " << i;
  }
}

}  // namespace
