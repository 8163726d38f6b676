// QR Code: every offered version, level and mode read back by ZXing (and zbar), the masks,
// the text encodings, capacity edges and the drawing.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "support/CodeReaders.h"
#include "support/CodeRender.h"
#include "support/RandomText.h"
#include "codes/CodeText.h"
#include "codes/QRCode.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvo::codes {
namespace {

constexpr int kPx = 3;

// The symbol drawn at kPx per module with ten modules of white around its quiet zone.
QImage draw(int version, const QString& text, const QString& level, const QString& mode, const QString& charset = {},
            int angle = 0, ColorRef background = zvo::gdi::rgb(255, 255, 255), int px = kPx) {
  // A symbol has 17 + 4 * version modules a side, and n + 2 adds the one-module quiet zone at both
  // edges. The last two pixels are slack, because module boxes start one pixel in and the
  // background box is one pixel larger than its nominal side. Version 2 at 3 pixels gives 27 * 3 +
  // 60 + 2 = 143.
  const int n = 17 + 4 * version, margin = 10 * px;
  QImage image((n + 2) * px + 2 * margin + 2, (n + 2) * px + 2 * margin + 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(image);
  DrawQRCode(canvas, margin, margin, version, px, angle, text, level, mode, charset, background, 0, 9);
  return image;
}

// Paints the modules straight from the matrix, without DrawQRCode, so a failed reading points at
// the encoder and not at the drawing. There is no quiet zone in the matrix; the white margin of
// ten modules stands in for it.
QImage drawMatrix(const QRMatrix& m, int px = kPx) {
  const int margin = 10 * px;
  QImage image(m.size * px + 2 * margin, m.size * px + 2 * margin, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < m.size; ++y)
    for (int x = 0; x < m.size; ++x)
      if (m.at(x, y))
        for (int dy = 0; dy < px; ++dy)
          for (int dx = 0; dx < px; ++dx) image.setPixel(margin + x * px + dx, margin + y * px + dy, 0);
  return image;
}

std::optional<zvo::test::Reading> readQR(const QImage& image) {
  zvo::test::ZXingOptions o;
  // Restricting the reader to QR Code keeps it from reporting another symbology found by chance in
  // the picture.
  o.formats = QStringLiteral("QRCode");
  return zvo::test::readWithZXing(image, o);
}

// The longest text of the mode's alphabet that still fits.
QString fullText(int version, QChar mode, QChar level) {
  // The three alphabets are plain ASCII, so toLatin1 below loses nothing. The 45 characters of
  // mode A are the whole alphanumeric set; one character outside it would push the text into byte
  // mode and change the capacity being measured.
  const char* alphabet = mode == u'N' ? "0123456789" : mode == u'A' ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:" : "Zelvo prints: 0-9, a-z & more!";
  QString text;
  for (int i = 0;; ++i) {
    const QString next = text + QLatin1Char(alphabet[i % std::strlen(alphabet)]);
    // The loop has no other exit, so it relies on QRFits refusing some length. The text returned
    // is the last one accepted, and it is empty if even one character is refused, which the caller
    // asserts against.
    if (!QRFits(next.toLatin1(), version, mode, level)) return text;
    text = next;
  }
}

TEST(QRCodeTest, EveryVersionLevelAndModeDecodesAtFullCapacity) {
  int row = 0;
  for (int version : kQRVersions)
    for (const char* level : {"L", "M", "H"})
      for (const char* mode : {"N", "A", "B"}) {
        ++row;
        const QString text = fullText(version, QLatin1Char(mode[0]), QLatin1Char(level[0]));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(TryQREncode(version, text, QLatin1String(level), QLatin1String(mode), {}), 0);
        // The digit 1 belongs to all three alphabets, so the longer text keeps its mode and is
        // refused for its length alone. Together with the line above this pins the capacity from
        // both sides: 0 means it fits, 1 means it does not.
        EXPECT_EQ(TryQREncode(version, text + u'1', QLatin1String(level), QLatin1String(mode), {}), 1);
        const auto read = readQR(draw(version, text, QLatin1String(level), QLatin1String(mode)));
        ASSERT_TRUE(read.has_value()) << "row " << row << " V" << version << level << mode;
        EXPECT_EQ(read->text, text) << "row " << row;
        // The level comes from the format information of the symbol itself, so this also shows
        // that the requested level was drawn and not merely accepted.
        EXPECT_EQ(read->ecLevel, QLatin1String(level)) << "row " << row;
      }
}

TEST(QRCodeTest, ZbarReadsThemToo) {
  // zbar is an external program, so a machine without it skips the test instead of failing it.
  if (!zvo::test::haveTool(QStringLiteral("zbarimg"))) GTEST_SKIP() << "zbarimg is not installed";
  struct Case { int row; int version; const char* level; const char* mode; const char* text; };
  const Case cases[] = {{1, 1, "M", "A", "HELLO ZELVO"}, {2, 5, "H", "B", "zbar reads byte mode at 5-H"},
                        {3, 14, "L", "N", "31415926535897932384626433832795028841971"}};
  for (const Case& c : cases)
    EXPECT_EQ(zvo::test::readWithZbar(draw(c.version, QLatin1String(c.text), QLatin1String(c.level), QLatin1String(c.mode)),
                                      {QStringLiteral("-Sqrcode.enable")}),
              QLatin1String(c.text))
        << "row " << c.row;
}

TEST(QRCodeTest, LevelLettersAndModeFallbacks) {
  struct Case { int row; const char* level; const char* mode; const char* text; const char* ecLevel; };
  // Only the exact letters L and H select those levels here; other input falls back to M. A mode
  // whose alphabet does not cover the text falls back to byte mode, so rows 4 and 5 must still
  // return their text unchanged.
  const Case cases[] = {
      {1, "Q", "B", "Q is taken as M", "M"}, {2, "h", "B", "lower-case h is M", "M"},
      {3, "", "", "no letters: M and byte mode", "M"}, {4, "H", "N", "not digits: byte mode", "H"},
      {5, "L", "A", "lower case: byte mode", "L"},  {6, "M", "A", "A:B/C", "M"},
      {7, "M", "N", "0123", "M"},
  };
  for (const Case& c : cases) {
    const auto read = readQR(draw(3, QLatin1String(c.text), QLatin1String(c.level), QLatin1String(c.mode)));
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    EXPECT_EQ(read->text, QLatin1String(c.text)) << "row " << c.row;
    EXPECT_EQ(read->ecLevel, QLatin1String(c.ecLevel)) << "row " << c.row;
  }
  // Byte mode taken for unsuitable data also when the version is fixed: 1-M holds 14 bytes.
  EXPECT_EQ(TryQREncode(1, QStringLiteral("abcdefghijklmn"), QStringLiteral("M"), QStringLiteral("A"), {}), 0);
  // Fifteen bytes need 4 + 8 + 120 = 132 of 128 bits, while fourteen need 124. Counted as
  // alphanumeric, fifteen characters would take 4 + 9 + 83 = 96 bits and fit, so the refusal
  // proves that the fallback happens before the capacity check.
  EXPECT_EQ(TryQREncode(1, QStringLiteral("abcdefghijklmno"), QStringLiteral("M"), QStringLiteral("A"), {}), 1);
}

TEST(QRCodeTest, CharsetsGiveTheBytesReadBack) {
  const QString text = QString::fromUtf8("条码 Müller 123");
  for (const char* charset : {"gbk", "unicode", "utf-8", "x-gbk-2", "", "ansi", "big5", "nonsense/../x"}) {
    const QByteArray bytes = TextToCodeBytes(text, QLatin1String(charset));
    const auto read = readQR(draw(5, text, QStringLiteral("M"), QStringLiteral("B"), QLatin1String(charset)));
    ASSERT_TRUE(read.has_value()) << charset;
    // Bytes are compared, not text, because a reader has to guess the charset of byte-mode data
    // and may guess differently from the encoder.
    EXPECT_EQ(read->bytes, bytes) << charset;
  }
  // Two bytes per character, low byte first and no byte order mark. The explicit length 4 is
  // needed because the literal contains zero bytes, at which QByteArray would otherwise stop.
  EXPECT_EQ(TextToCodeBytes(QStringLiteral("AB"), QStringLiteral("unicode")), QByteArray("A\0B\0", 4));
  EXPECT_EQ(TextToCodeBytes(text, QStringLiteral("my-gbk")), TextToCodeBytes(text, QStringLiteral("936")));
  // An unknown charset name gives the same bytes as an empty one, so a bad setting still yields a
  // symbol.
  EXPECT_EQ(TextToCodeBytes(text, QStringLiteral("no such charset")), TextToCodeBytes(text, QString()));
}

TEST(QRCodeTest, EveryMaskDecodesWhenForced) {
  // Version 7 is the smallest size that carries version information blocks, so the pair covers
  // symbols without and with them.
  for (int version : {1, 7}) {
    for (int mask = 0; mask < 8; ++mask) {
      // The fifth argument forces the mask; left out, the encoder picks one by penalty. Forcing is
      // what lets the masks that would lose for this text be tested too.
      const QRMatrix m = EncodeQRMatrix("mask test", version, u'B', u'M', mask);
      ASSERT_FALSE(m.empty());
      const auto read = readQR(drawMatrix(m));
      ASSERT_TRUE(read.has_value()) << "V" << version << " mask " << mask;
      EXPECT_EQ(read->text, QStringLiteral("mask test"));
    }
  }
}

TEST(QRCodeTest, CapacityEdges) {
  struct Case { int row; int version; const char* level; const char* mode; QString text; int result; };
  // Row 5 in numbers: 4 mode bits, 10 count bits, eleven groups of three digits at 10 bits and 4
  // bits for the last digit make 128. With a 35th digit the rest takes 7 bits instead of 4, giving
  // 131, so row 6 is refused.
  const Case cases[] = {
      {1, 1, "M", "A", QString(20, u'A'), 0},   // 4 + 9 + 110 = 123 of 128 bits
      {2, 1, "M", "A", QString(26, u'A'), 1},   // 156 bits
      {3, 1, "H", "B", QString(10, u'x'), 1},   // 92 of 72 bits
      {4, 2, "H", "B", QString(10, u'x'), 0},   // 92 of 128 bits
      {5, 1, "M", "N", QString(34, u'7'), 0},   // exactly 128 bits: no terminator, no pad
      {6, 1, "M", "N", QString(35, u'7'), 1},
      {7, 1, "M", "B", QString(), 0},          // empty: nothing to refuse
  };
  for (const Case& c : cases)
    EXPECT_EQ(TryQREncode(c.version, c.text, QLatin1String(c.level), QLatin1String(c.mode), {}), c.result) << "row " << c.row;
  const auto read = readQR(draw(1, QString(34, u'7'), QStringLiteral("M"), QStringLiteral("N")));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, QString(34, u'7'));
  // An empty matrix is the encoder's failure result. Empty input gives it too, although
  // TryQREncode answers 0 for empty text, so a caller cannot take that 0 as a promise of a symbol.
  EXPECT_TRUE(EncodeQRMatrix(QByteArray(), 1, u'B', u'M').empty());
  EXPECT_TRUE(EncodeQRMatrix("x", 4, u'B', u'M').empty());  // not an offered version
}

TEST(QRCodeTest, CodewordPackingAndPadding) {
  const QRSegment segments[] = {{0b1010, 4}, {0xFF, 8}, {0, 4}, {7, 0}, {1, 8}};
  // The bits 1010 11111111 0000 pack from the high end into AF F0. The segment of zero bits ends
  // the list: the {1, 8} behind it is not packed, or the third codeword would be 1. The rest is
  // filled with 236 and 17 in turn, starting with 236.
  EXPECT_EQ(PackQRCodewords(segments, 5), (std::vector<std::uint8_t>{0xAF, 0xF0, 236, 17, 236}));
  const QRSegment odd[] = {{1, 1}};
  // A partly filled codeword is padded with zero bits on the right: the single bit 1 becomes 0x80.
  EXPECT_EQ(PackQRCodewords(odd, 2), (std::vector<std::uint8_t>{0x80, 236}));
  // The generator rows: row c is c times row 1 in GF(256), row 0 repeats row 1.
  const auto row1 = QRGeneratorRow(7, 1);
  ASSERT_EQ(row1.size(), 7u);
  EXPECT_EQ(std::vector<std::uint8_t>(row1.begin(), row1.end()), (std::vector<std::uint8_t>{127, 122, 154, 164, 11, 68, 117}));
  EXPECT_TRUE(std::equal(row1.begin(), row1.end(), QRGeneratorRow(7, 0).begin()));
}

TEST(QRCodeTest, TablesCoverEveryModuleOnce) {
  for (int version : kQRVersions) {
    const int n = 17 + 4 * version;
    const auto& frame = *QRFrame(version);
    for (int level = 0; level < 3; ++level) {
      const QRVersionLevel& t = *QRTable(version, level);
      int total = 0;
      for (int b : t.blockTotals) total += b;
      // The coordinate lists hold one entry per data module in bit order. The division drops the
      // remainder modules, which are too few to make another codeword.
      EXPECT_EQ(int(t.x.size()) / 8, total) << version;
      std::vector<int> used(size_t(n) * n, 0);
      // Counts how often a module is claimed by the data path or by the 15 format positions of the
      // table. A count of 2 would mean that one bit overwrites another.
      for (size_t p = 0; p < t.x.size(); ++p) ++used[size_t(t.y[p]) * n + t.x[p]];
      for (int k = 0; k < 15; ++k) ++used[size_t(t.formatY[k]) * n + t.formatX[k]];
      for (size_t i = 0; i < used.size(); ++i) {
        EXPECT_LE(used[i], 1) << "V" << version << " module " << i;
        // The finished matrix is the data ORed with the frame, so a non-zero frame value here
        // would force a data module dark whatever its bit is.
        if (used[i]) { EXPECT_EQ(frame[i], 0) << "V" << version << " module " << i; }
      }
    }
  }
}

TEST(QRCodeTest, RemainderModulesShowTheMaskAlone) {
  // In these versions the data area is not a multiple of eight modules, so some are left after the
  // last codeword; the assertion below guards that premise.
  for (int version : {2, 3, 5, 14}) {
    // Index 0 is level M, the level encoded below; the tables are ordered M, L, H.
    const QRVersionLevel& t = *QRTable(version, 0);
    int total = 0;
    for (int b : t.blockTotals) total += b;
    ASSERT_GT(int(t.x.size()), 8 * total) << version;
    for (int mask : {0, 5}) {
      const QRMatrix m = EncodeQRMatrix("remainder", version, u'B', u'M', mask);
      // No codeword bit reaches these positions, so they count as zero and the mask bit alone
      // decides their colour. Bit k of t.mask[p] belongs to mask k.
      for (size_t p = size_t(8) * total; p < t.x.size(); ++p)
        EXPECT_EQ(m.at(t.x[p], t.y[p]), bool((t.mask[p] >> mask) & 1)) << "V" << version << " p " << p;
    }
  }
}

// Is there a finder pattern in the 7 x 7 cells at (c0, r0) of a drawn symbol?
bool finderAt(const QImage& image, int left, int px, int c0, int r0) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      // Distance in rings from the centre: 0 and 1 are the dark 3 x 3 core, 2 is the light ring
      // and 3 the dark outer ring. Hence dark is expected exactly where d is not 2.
      const int d = std::max(std::abs(c - 3), std::abs(r - 3));
      // Samples the middle of a module: one module of quiet zone, the one-pixel offset of the
      // boxes, then half a module. With left 30 and px 3 the first sample is 30 + 3 + 1 + 1 = 35.
      // The same left serves for y, so the picture needs equal margins.
      const int x = left + px * (c0 + c + 1) + 1 + px / 2, y = left + px * (r0 + r + 1) + 1 + px / 2;
      if ((qGray(image.pixel(x, y)) < 128) != (d != 2)) return false;
    }
  return true;
}

TEST(QRCodeTest, QuarterTurnsMoveTheFinders) {
  struct Case { int row; int angle; bool tl, tr, bl, br; };
  // The corner without a finder tells the turn: bottom right at 0, top right at 90, top left at
  // 180, bottom left at 270, so angles run counter-clockwise. Row 5 shows that 45 is drawn
  // unturned.
  const Case cases[] = {{1, 0, true, true, true, false},  {2, 90, true, false, true, true},
                        {3, 180, false, true, true, true}, {4, 270, true, true, false, true},
                        {5, 45, true, true, true, false}};
  const int n = 25, margin = 10 * kPx;
  for (const Case& c : cases) {
    const QImage image = draw(2, QStringLiteral("turn"), QStringLiteral("M"), QStringLiteral("B"), {}, c.angle);
    EXPECT_EQ(finderAt(image, margin, kPx, 0, 0), c.tl) << "row " << c.row;
    EXPECT_EQ(finderAt(image, margin, kPx, n - 7, 0), c.tr) << "row " << c.row;
    EXPECT_EQ(finderAt(image, margin, kPx, 0, n - 7), c.bl) << "row " << c.row;
    EXPECT_EQ(finderAt(image, margin, kPx, n - 7, n - 7), c.br) << "row " << c.row;
    const auto read = readQR(image);
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    EXPECT_EQ(read->text, QStringLiteral("turn"));
  }
}

// 20 bytes at M need version 2; at 600 ppi a module of 4 display pixels is 25 device pixels.
TEST(QRCodeTest, TwentyBytesAtMAt600Ppi) {
  const QByteArray bytes(20, 'b');
  // The data takes 4 + 8 + 160 = 172 bits, against 128 in 1-M and 224 in 2-M.
  EXPECT_FALSE(QRFits(bytes, 1, u'B', u'M'));
  EXPECT_TRUE(QRFits(bytes, 2, u'B', u'M'));
  constexpr int w = 25, left = 30;
  QImage image(29 * w + 2 * left, 29 * w + 2 * left, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    zvo::gdi::PainterCanvas canvas(image);
    DrawQRCode(canvas, left, left, 2, w, 0, QString(20, u'b'), QStringLiteral("M"), QStringLiteral("B"), {}, zvo::gdi::rgb(255, 255, 0), 0, 56);
  }
  // The quiet zone of one module, then the finder's 7 dark modules along the top row.
  const int y = left + w + 1 + w / 2;
  // The scan has to start on the yellow background, otherwise it stops at once. It ends at 30 + 25
  // + 1 = 56, where the finder begins, and the dark run from there must be 7 * 25 = 175 pixels.
  int x = left;
  while ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFF00) ++x;
  EXPECT_EQ(x, left + w + 1);
  int dark = 0;
  while (qGray(image.pixel(x + dark, y)) < 64) ++dark;
  EXPECT_EQ(dark, 7 * w);
  const auto read = readQR(image);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, QString(20, u'b'));
}

TEST(QRCodeTest, DrawsThroughAMetafile) {
  for (int angle : {0, 90}) {
    // Version 5 with its quiet zone is 39 modules, or 312 pixels at 8 each; from 40 it ends near
    // 352, inside the 400 pixel picture. A larger version or module needs a larger size here.
    const QImage image = zvo::codes::test::throughMetafile(QSize(400, 400), [&](zvo::gdi::Canvas& canvas) {
      DrawQRCode(canvas, 40, 40, 5, 8, angle, QStringLiteral("through a metafile"), QStringLiteral("H"), QStringLiteral("B"), {},
                 zvo::gdi::rgb(255, 255, 255), 0, 56);
    });
    const auto read = readQR(image);
    ASSERT_TRUE(read.has_value()) << angle;
    EXPECT_EQ(read->text, QStringLiteral("through a metafile"));
  }
}

TEST(QRCodeTest, QuietZoneAndFailureTexts) {
  const int margin = 10 * kPx, side = kPx * 27;
  const QImage red = draw(2, QStringLiteral("zone"), QStringLiteral("M"), QStringLiteral("B"), {}, 0, zvo::gdi::rgb(255, 0, 0));
  EXPECT_EQ(red.pixel(margin, margin) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(red.pixel(margin + side, margin + side) & 0xFFFFFF, 0xFF0000u);  // the box takes B + 1 pixels
  EXPECT_EQ(red.pixel(margin + side + 1, margin + side + 1) & 0xFFFFFF, 0xFFFFFFu);
  // clDefault as background means that no box is painted, so the white already in the picture
  // serves as the quiet zone.
  const QImage none = draw(2, QStringLiteral("zone"), QStringLiteral("M"), QStringLiteral("B"), {}, 0, clDefault);
  EXPECT_EQ(none.pixel(margin, margin) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(readQR(none).has_value());
  // Module width 0 still draws one pixel per module.
  QImage tiny(100, 100, QImage::Format_RGB32);
  tiny.fill(Qt::white);
  {
    zvo::gdi::PainterCanvas canvas(tiny);
    DrawQRCode(canvas, 10, 10, 1, 0, 0, QStringLiteral("x"), QStringLiteral("M"), QStringLiteral("B"), {}, clDefault, 0, 9);
  }
  // With the module raised to one pixel, the corner lies at 10 + 1 for the quiet zone + 1 for the
  // box offset = 12. The 21 modules end near 33, so the pixel at 40 below must still be white.
  EXPECT_EQ(tiny.pixel(12, 12) & 0xFFFFFF, 0u);  // the first finder's corner
  EXPECT_EQ(tiny.pixel(40, 40) & 0xFFFFFF, 0xFFFFFFu);
  // Failure texts are red at the origin.
  for (const QString& text : {QString(), QString(300, u'x')}) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      zvo::gdi::PainterCanvas canvas(image);
      DrawQRCode(canvas, 5, 5, 1, 4, 0, text, QStringLiteral("M"), QStringLiteral("B"), {}, zvo::gdi::rgb(255, 255, 255), 0, 9);
    }
    int red = 0, other = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y) & 0xFFFFFF;
        // Smoothed glyph edges blend red with white and keep a high red value, so they count as
        // neither. What counts as other is a dark pixel, which would mean that modules were drawn
        // beside the failure text.
        if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
        else if (p != 0xFFFFFF && qRed(p) < 150) ++other;
      }
    EXPECT_GT(red, 20) << text.size();
    EXPECT_EQ(other, 0) << text.size();
  }
}

}  // namespace
}  // namespace zvo::codes

namespace zvo::codes {
namespace {

TEST(QRCodeTest, RandomSettingsNeitherCrashNorHang) {
  std::mt19937 rng(18004);
  QImage image(300, 300, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(image);
  const char* charsets[] = {"", "gbk", "unicode", "utf-8", "ansi", "big5", "euc-jp", "shift-jis", "../../etc",
                            "//TRANSLIT", "utf-8//IGNORE", "cp1252", "x"};
  const char* letters[] = {"", "B", "A", "N", "n", "a", "L", "M", "Q", "H", "h", " ", "Z"};
  using zvo::codes::test::randomInt;
  for (int i = 0; i < 600; ++i) {
    // About three cases in four use an offered version, so that most runs get past the version
    // check; the others include negative and too large numbers.
    const int version = randomInt(rng, 0, 3) ? kQRVersions[size_t(randomInt(rng, 0, 6))] : randomInt(rng, -3, 41);
    const QString text = zvo::codes::test::randomText(rng, i % 5 == 0 ? 500 : 40);
    // The draws for letters and charsets go up to 12, the last index of both arrays. Change the
    // bound together with the array.
    const QString level = QLatin1String(letters[randomInt(rng, 0, 12)]);
    const QString mode = QLatin1String(letters[randomInt(rng, 0, 12)]);
    const QString charset = QLatin1String(charsets[randomInt(rng, 0, 12)]);
    // INT_MAX makes a product of module width and module count overflow an int if it is computed
    // carelessly, and zero or negative widths test the lower limit.
    const int width = randomInt(rng, 0, 9) == 0 ? INT_MAX : randomInt(rng, -5, 12);
    const int angle = randomInt(rng, 0, 1) ? 90 * randomInt(rng, -2, 5) : randomInt(rng, -400, 400);
    const int fits = TryQREncode(version, text, level, mode, charset);
    EXPECT_TRUE(fits == 0 || fits == 1);
    const QRMatrix m = EncodeQRMatrix(TextToCodeBytes(text, charset), version, mode.isEmpty() ? QChar() : mode[0],
                                      level.isEmpty() ? QChar() : level[0]);
    if (!m.empty()) { EXPECT_EQ(m.size, 17 + 4 * version); }
    // For an offered version and non-empty text the two entry points must agree: no matrix exactly
    // when TryQREncode refuses. Empty text is left out because it gives 0 and still no matrix.
    if (IsQRVersion(version) && !text.isEmpty()) { EXPECT_EQ(m.empty(), fits == 1) << "case " << i; }
    DrawQRCode(canvas, randomInt(rng, -50, 250), randomInt(rng, -50, 250), version, width, angle, text, level, mode,
               charset, randomInt(rng, 0, 1) ? clDefault : 0xFFFFFF, 0, randomInt(rng, -10, 60));
  }
}

}  // namespace
}  // namespace zvo::codes

namespace zvo::codes {
namespace {

// The mask penalty as the rules state it, module by module.
long plainPenalty(const std::vector<int>& m, int n, int h) {
  long score = 0, dark = 0;
  for (int line = 0; line < n; ++line)
    for (int dir = 0; dir < 2; ++dir) {
      auto at = [&](int i) { return dir == 0 ? m[size_t(line) * n + i] : m[size_t(i) * n + line]; };
      int run = 1;
      // The index runs one past the end so that a run touching the edge is closed and scored as
      // well. A run of 5 scores 3 and each further module one more, so 7 score 5.
      for (int i = 1; i <= n; ++i) {
        if (i < n && at(i) == at(i - 1)) {
          ++run;
          continue;
        }
        if (run >= 5) score += 3 + (run - 5);
        run = 1;
      }
      static const int finder[7] = {1, 0, 1, 1, 1, 0, 1};
      // Looks at the seven modules ending at i for the finder's 1:1:3:1:1 pattern. Light modules
      // beside it are not required, and overlapping matches score separately.
      for (int i = 6; i < n; ++i) {
        bool all = true;
        for (int j = 0; j < 7; ++j) all = all && at(i - 6 + j) == finder[j];
        if (all) score += 40;
      }
    }
  for (int y = 0; y + 1 < n; ++y)
    for (int x = 0; x + 1 < n; ++x) {
      const int c = m[size_t(y) * n + x];
      // Squares overlap, so a 3 x 3 area of one colour holds four of them and scores 12.
      if (c == m[size_t(y) * n + x + 1] && c == m[size_t(y + 1) * n + x] && c == m[size_t(y + 1) * n + x + 1]) score += 3;
    }
  for (int v : m) dark += v;
  static const int table[21] = {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 90};
  // The index is the dark share in steps of 5 percent, rounded down: 130 dark of 208 give 12 and a
  // penalty of 20. h counts the data modules, not n * n, so the matrix must be zero outside them,
  // or the index could pass 20.
  return score + table[20 * dark / h];
}

// The working matrix of bytes built from the tables and codewords, the mask with the lowest plain
// penalty, then format and frame: what the encoder's bit lines must give.
TEST(QRCodeTest, MaskChoiceAndMatrixMatchTheWorkingMatrixRules) {
  std::mt19937 rng(5);
  for (int i = 0; i < 60; ++i) {
    // Seven versions and three levels have no common factor, so the first 21 rounds pair each
    // version with each level once.
    const int version = kQRVersions[size_t(i % 7)];
    const int level = i % 3;
    const QChar letter = QLatin1Char("MLH"[level]);
    QByteArray bytes;
    for (int j = 0, n = zvo::codes::test::randomInt(rng, 1, 12 + version * 4); j < n; ++j)
      bytes.append(char(zvo::codes::test::randomInt(rng, 0, 255)));
    // The random length can exceed what the smaller symbols hold; such a round is skipped, since
    // there would be no matrix to compare.
    if (!QRFits(bytes, version, u'B', letter)) continue;
    const QRVersionLevel& t = *QRTable(version, level);
    // Codewords through the published steps.
    std::vector<QRSegment> seg{{4, 4}, {std::uint32_t(bytes.size()), version >= 10 ? 16 : 8}};
    for (char c : bytes) seg.push_back({std::uint8_t(c), 8});
    long used = 0;
    for (const auto& s : seg) used += s.bits;
    const long cap = 8L * t.dataCodewords;
    // The terminator is four zero bits, cut short when less room is left. For example, 14 bytes at
    // 1-M use 124 of 128 bits and the terminator fills the last four.
    if (used <= cap - 4) seg.push_back({0, 4});
    else if (used < cap) seg.push_back({0, int(cap - used)});
    const auto all = AddQRErrorCorrection(PackQRCodewords(seg, t.dataCodewords), t.k, t.blockTotals);
    const int n = 17 + 4 * version, h = int(t.x.size());
    std::vector<std::uint8_t> working(size_t(n) * n, 0);
    for (int p = 0; p < h; ++p) {
      const bool one = p < int(all.size()) * 8 && ((all[p / 8] >> (7 - p % 8)) & 1);
      // One byte carries the module under all eight masks, bit k for mask k. A set data bit flips
      // the whole byte: mask byte 0x05 becomes 0xFA. Modules outside the data path stay 0.
      working[size_t(t.y[p]) * n + t.x[p]] = std::uint8_t((one ? 255 : 0) ^ t.mask[p]);
    }
    int best = 0;
    long bestScore = -1;
    for (int k = 0; k < 8; ++k) {
      std::vector<int> m(working.size());
      for (size_t j = 0; j < m.size(); ++j) m[j] = (working[j] >> k) & 1;
      const long score = plainPenalty(m, n, h);
      // The strict comparison keeps the lowest mask number on a tie. The encoder has to break ties
      // the same way, or the choice would differ although both scores are right.
      if (bestScore < 0 || score < bestScore) bestScore = score, best = k;
    }
    EXPECT_EQ(SelectQRMask(working, n, h), best) << "case " << i;
    const QRMatrix matrix = EncodeQRMatrix(bytes, version, u'B', letter);
    const QRMatrix forced = EncodeQRMatrix(bytes, version, u'B', letter, best);
    // Leaving the mask to the encoder must give the same symbol as forcing the expected one, which
    // ties SelectQRMask to what EncodeQRMatrix really uses.
    EXPECT_EQ(matrix.dark, forced.dark) << "case " << i;
    const auto& frame = *QRFrame(version);
    int differences = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Format modules are read back by the decoders; here the data and frame modules.
        bool isFormat = false;
        for (int k = 0; k < 15; ++k) {
          static const int x1[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};
          static const int y1[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};
          // Both copies of the format information are left out: the one around the top-left
          // finder, listed here, and the one at the table's positions. The working matrix holds no
          // format bits, so these modules could not match.
          isFormat = isFormat || (x == x1[k] && y == y1[k]) || (x == t.formatX[k] && y == t.formatY[k]);
        }
        if (isFormat) continue;
        const bool expected = ((working[size_t(y) * n + x] >> best) & 1) || frame[size_t(y) * n + x];
        differences += expected != matrix.at(x, y);
      }
    EXPECT_EQ(differences, 0) << "case " << i;
  }
}

}  // namespace
}  // namespace zvo::codes
