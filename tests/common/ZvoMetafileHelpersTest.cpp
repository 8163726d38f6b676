// The small drawing helpers: transparent bitmap copies, rectangle scaling,
// integer sets, colour texts, skin colours and the border option record.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <stdexcept>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"
#include "common/ZvoMetafile.h"

using namespace zvox;
using zvo::gdi::DeviceInfo;
using zvo::gdi::PainterCanvas;
using zvo::gdi::Rect;

namespace {

// These have no alpha byte; row() masks it off before comparing, and stripes() adds it when
// writing pixels.
constexpr QRgb kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr TColor kGreenColor = 0x00FF00;  // green sits in the middle byte either way

QImage whiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// 4 x 2: red, green, green, blue columns.
QImage stripes() {
  QImage image(4, 2, QImage::Format_RGB32);
  const QRgb columns[] = {kRed, kGreen, kGreen, kBlue};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, 0xFF000000 | columns[x]);
  return image;
}

// One character per pixel of a row: r, g, b, or w for white.
QString row(const QImage& image, int y, int from, int to) {
  QString s;
  for (int x = from; x < to; ++x) {
    const QRgb p = image.pixel(x, y) & 0xFFFFFF;
    // Any other colour, such as a blend from smooth scaling, becomes ? and makes the comparison
    // fail.
    s += p == kRed ? u'r' : p == kGreen ? u'g' : p == kBlue ? u'b' : p == kWhite ? u'w' : u'?';
  }
  return s;
}

// ---- transparent bitmaps

struct BitmapCase {
  // Both rectangles are given by their edges, left, top, right and bottom: {1, 0, 5, 2} is 4 wide,
  // not 5.
  const char* name;
  Rect source, target;
  const char* row;  // pixels 0..11 of image row 1
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes.
void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.name; }

class TransparentBitmap : public ::testing::TestWithParam<BitmapCase> {};

// In the first case the red column lands on pixel 1 and the blue one on pixel 4; the two green
// columns between them are skipped, so the white below stays: wrwwb.
TEST_P(TransparentBitmap, LeavesTheColourOut) {
  const BitmapCase& c = GetParam();
  QImage image = whiteImage(12, 4);
  {
    // The inner block ends the canvas before the pixels are read.
    PainterCanvas canvas(image);
    DrawBitmapTransparent(canvas, stripes(), kGreenColor, c.source, c.target);
  }
  EXPECT_EQ(row(image, 1, 0, 12), QString::fromLatin1(c.row));
}

// The same cases must give the same pixels when the copy is first recorded and then played.
TEST_P(TransparentBitmap, SameThroughAMetafile) {
  const BitmapCase& c = GetParam();
  // The page has the size of the image below, so playing it adds no scaling of its own.
  TZvoMetafile page = TZvoMetafile::CreateByWidthHeight(12, 4, DeviceInfo::screen(QSize(12, 4)));
  DrawBitmapTransparent(*page.FMetaCanvas(), stripes(), kGreenColor, c.source, c.target);
  QImage image = whiteImage(12, 4);
  {
    PainterCanvas canvas(image);
    page.StretchDrawTo(&canvas, {0, 0, 12, 4});
  }
  EXPECT_EQ(row(image, 1, 0, 12), QString::fromLatin1(c.row));
}

// For part of the bitmap, columns 2 and 3 are stretched to 4 pixels: green leaves ww and blue
// gives bb. A target whose right edge lies left of its left edge draws nothing; it does not
// mirror.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransparentBitmap,
    ::testing::Values(BitmapCase{"same size", {0, 0, 4, 2}, {1, 0, 5, 2}, "wrwwbwwwwwww"},
                      BitmapCase{"stretched twice", {0, 0, 4, 2}, {2, 0, 10, 4}, "wwrrwwwwbbww"},
                      BitmapCase{"part of the bitmap", {2, 0, 4, 2}, {0, 0, 4, 2}, "wwbbwwwwwwww"},
                      BitmapCase{"all transparent", {1, 0, 3, 2}, {0, 0, 6, 2}, "wwwwwwwwwwww"},
                      BitmapCase{"empty target", {0, 0, 4, 2}, {5, 0, 5, 2}, "wwwwwwwwwwww"},
                      BitmapCase{"reversed target", {0, 0, 4, 2}, {9, 2, 1, 0}, "wwwwwwwwwwww"}));

TEST(TransparentBitmap, FailuresDrawNothingAndEscapeNot) {
  // A closed recording refuses to draw: the helper swallows that.
  TZvoMetafile page = TZvoMetafile::CreateByWidthHeight(12, 4, DeviceInfo::screen(QSize(12, 4)));
  zvo::emf::RecordingCanvas* canvas = page.FMetaCanvas();
  // Finishing through the canvas keeps the pointer usable for the calls below; closing with
  // StretchDrawTo would leave the page without a canvas.
  const zvo::emf::Metafile closed = canvas->finish();
  // Proves that this canvas really throws; without it the next check could pass with no exception
  // to swallow.
  EXPECT_THROW(canvas->bitBlt(0, 0, stripes()), std::logic_error);
  EXPECT_NO_THROW(DrawBitmapTransparent(*canvas, stripes(), kGreenColor, {0, 0, 4, 2}, {0, 0, 4, 2}));
  EXPECT_FALSE(closed.isEmpty());
  // No bitmap.
  QImage image = whiteImage(12, 4);
  // QImage shares its pixels until one side is written to, so painting on image leaves this copy
  // as it was.
  const QImage blank = image;
  {
    PainterCanvas device(image);
    DrawBitmapTransparent(device, QImage(), kGreenColor, {0, 0, 4, 2}, {0, 0, 4, 2});
  }
  EXPECT_EQ(image, blank);
}

// ---- rectangles and rates

TEST(ScaleRect, TruncatesEachEdgeTowardZero) {
  // Edges are scaled one by one, not as origin and size: 10 and 15 times 1.5 give 15 and 22.5, cut
  // to 22. On the negative side -22.5 becomes -22, where rounding down would give -23.
  const struct {
    Rect in;
    double x, y;
    Rect out;
  } cases[] = {{{10, 10, 15, 15}, 1.5, 2, {15, 20, 22, 30}},
               {{-15, -15, 15, 15}, 1.5, 1.5, {-22, -22, 22, 22}},
               {{10, 10, 15, 15}, 0.3, 0.3, {3, 3, 4, 4}},
               {{7, 9, 100, 200}, 0, 1, {0, 9, 0, 200}},
               {{1, 2, 3, 4}, -1, -1, {-1, -2, -3, -4}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleRect(c.in, c.x, c.y), c.out) << c.in.left << "," << c.in.top << " x" << c.x << " y" << c.y;
  }
  const TRate r = MakeRate(1.25, 0.5);
  // 1.25 and 0.5 are exact in binary, so plain equality is enough.
  EXPECT_EQ(r.X, 1.25);
  EXPECT_EQ(r.Y, 0.5);
}

// ---- integer sets

TEST(IntArray, NextLargerAndSmaller) {
  // The sets are unsorted and may hold repeats. The search is strict: for 3 in {3, 3, 7} the next
  // larger is 7. When there is no such member the answer is false and the value stays as it was,
  // as for 10 in {9, 3, 7}.
  const struct {
    TArrayInteger set;
    int32_t value;
    bool larger;
    int32_t largerValue;
    bool smaller;
    int32_t smallerValue;
  } cases[] = {{{9, 3, 7}, 5, true, 7, true, 3},   {{9, 3, 7}, 9, false, 9, true, 7},
               {{9, 3, 7}, 3, true, 7, false, 3},  {{9, 3, 7}, 2, true, 3, false, 2},
               {{9, 3, 7}, 10, false, 10, true, 9}, {{}, 4, false, 4, false, 4},
               {{3, 3, 7}, 3, true, 7, false, 3},  {{-5, 0, 4}, 0, true, 4, true, -5}};
  for (const auto& c : cases) {
    // The value is both input and output, so each direction needs its own copy.
    int32_t up = c.value, down = c.value;
    EXPECT_EQ(IntArrayNextLarger(up, c.set), c.larger) << c.value;
    EXPECT_EQ(up, c.largerValue) << c.value;
    EXPECT_EQ(IntArrayNextSmaller(down, c.set), c.smaller) << c.value;
    EXPECT_EQ(down, c.smallerValue) << c.value;
  }
}

TEST(IntArray, AppendContainsAndAddUnique) {
  TArrayInteger set;
  // The result is the index of the new element, which is the size of the set before the call.
  EXPECT_EQ(IntArrayAppend(5, set), 0);
  EXPECT_EQ(IntArrayAppend(-2, set), 1);
  EXPECT_EQ(IntArrayAppend(5, set), 2);  // repeats are the caller's business
  EXPECT_EQ(set, (TArrayInteger{5, -2, 5}));
  EXPECT_TRUE(IntArrayContains(-2, set));
  EXPECT_FALSE(IntArrayContains(2, set));
  EXPECT_FALSE(IntArrayContains(0, {}));

  TArrayInteger unique{4};
  // Unlike the plain append, this skips 0 and negative numbers as well as repeats. From {4}, only
  // the first 9 and the 1 get in.
  for (int32_t v : {0, -1, 4, 9, 9, -7, 1}) IntArrayAddUnique(v, unique);
  EXPECT_EQ(unique, (TArrayInteger{4, 9, 1}));
}

// ---- colours

TEST(ColorToHex, RedGreenBlueFromTheLowBytes) {
  // The lowest byte is red and comes first in the text: 0x123456 gives 56, 34, 12. The top byte is
  // ignored, as 0x1F0A0B0C shows.
  const struct {
    TColor color;
    const char* hex;
  } cases[] = {{255, "#FF0000"},       {0, "#000000"},           {0xFF0000, "#0000FF"}, {0x00FF00, "#00FF00"},
               {0x123456, "#563412"},  {0x1F0A0B0C, "#0C0B0A"},  {-1, "#FFFFFF"},       {clBtnFace, "#F0F0F0"}};
  for (const auto& c : cases) EXPECT_EQ(ColorToHex(c.color), QLatin1String(c.hex)) << c.color;
}

TEST(GetSkinColor, EachSkinTypeWithTheDefaultCustomColour) {
  // The position in this list is the skin type; type 0 has no colour of its own and gives the
  // default passed in.
  const char* expected[] = {"#F0F0F0", "#C4DAF9", "#E6E6FA", "#B0C4DE", "#D2B48C", "#D8BFD8", "#F5DEB3",
                            "#EE82EE", "#87CEEB", "#C0C0C0", "#F4A460", "#FA8072", "#B0E0E6", "#FFDEAD",
                            "#90EE90", "#ADD8E6", "#F0E68C", "#DAA520", "#8FBC8B", "#BDB76B", "#FFE4C4"};
  for (int type = 0; type <= 20; ++type)
    EXPECT_EQ(ColorToHex(GetSkinColor(TSkinColor{type, clBtnFace}, clBtnFace)), QLatin1String(expected[type]))
        << type;
  // 16374468 is 0xF9DAC4, the bytes of #C4DAF9 in reverse order.
  EXPECT_EQ(GetSkinColor(TSkinColor{1, clBtnFace}, clBtnFace), 16374468);
  EXPECT_EQ(GetSkinColor(TSkinColor{4, clBtnFace}, clBtnFace), 0x8CB4D2);
  // Types outside 0 to 20 fall back to the default, up to the limits of the integer.
  for (int type : {-1, 21, 1000, INT32_MIN, INT32_MAX})
    EXPECT_EQ(GetSkinColor(TSkinColor{type, clBtnFace}, clBtnFace), clBtnFace) << type;
}

TEST(GetSkinColor, ACustomColourWins) {
  for (int type : {0, 1, 4, 20, 99}) {
    EXPECT_EQ(GetSkinColor(TSkinColor{type, 0x112233}, clBtnFace), 0x112233) << type;
    // Black, 0, is a custom colour like any other and does not mean that none was chosen.
    EXPECT_EQ(GetSkinColor(TSkinColor{type, 0}, clBtnFace), 0) << type;
  }
  // The default is whatever the caller passes: equal to it, the skin type decides.
  EXPECT_EQ(GetSkinColor(TSkinColor{4, 0x112233}, 0x112233), 0x8CB4D2);
  EXPECT_EQ(GetSkinColor(TSkinColor{0, 0x112233}, 0x112233), 0x112233);
}

// ---- border options

TEST(MakeBorderDrawOptions, KeepsTheFourValuesInOrder) {
  // The last value is kept as a full integer: -5 must come back as -5, not be reduced to 1.
  const struct {
    bool head, foot;
    int32_t kind, table;
  } cases[] = {{false, false, 0, 1}, {true, false, 1, 0}, {false, true, 2, 0}, {true, true, 3, -5}};
  for (const auto& c : cases) {
    const TBorderDrawOptions o = MakeBorderDrawOptions(c.head, c.foot, c.kind, c.table);
    EXPECT_EQ(o.blHasHead, c.head);
    EXPECT_EQ(o.blHasFoot, c.foot);
    EXPECT_EQ(o.iPartKind, c.kind);
    EXPECT_EQ(o.blIsTable, c.table);
  }
}

}  // namespace
