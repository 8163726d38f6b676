// QR Code: every offered version, level and mode read back by ZXing (and zbar), the masks,
// the text encodings, capacity edges and the drawing.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "CodeReaders.h"
#include "CodeRender.h"
#include "RandomText.h"
#include "codes/CodeText.h"
#include "codes/QRCode.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvo::codes {
namespace {

constexpr int kPx = 3;

// The symbol drawn at kPx per module with ten modules of white around its quiet zone.
QImage draw(int version, const QString& text, const QString& level, const QString& mode, const QString& charset = {},
            int angle = 0, ColorRef background = zvo::gdi::rgb(255, 255, 255), int px = kPx) {
  const int n = 17 + 4 * version, margin = 10 * px;
  QImage image((n + 2) * px + 2 * margin + 2, (n + 2) * px + 2 * margin + 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(image);
  DrawQRCode(canvas, margin, margin, version, px, angle, text, level, mode, charset, background, 0, 9);
  return image;
}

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
  o.formats = QStringLiteral("QRCode");
  return zvo::test::readWithZXing(image, o);
}

// The longest text of the mode's alphabet that still fits.
QString fullText(int version, QChar mode, QChar level) {
  const char* alphabet = mode == u'N' ? "0123456789" : mode == u'A' ? "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:" : "Zelvo prints: 0-9, a-z & more!";
  QString text;
  for (int i = 0;; ++i) {
    const QString next = text + QLatin1Char(alphabet[i % std::strlen(alphabet)]);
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
        EXPECT_EQ(TryQREncode(version, text + u'1', QLatin1String(level), QLatin1String(mode), {}), 1);
        const auto read = readQR(draw(version, text, QLatin1String(level), QLatin1String(mode)));
        ASSERT_TRUE(read.has_value()) << "row " << row << " V" << version << level << mode;
        EXPECT_EQ(read->text, text) << "row " << row;
        EXPECT_EQ(read->ecLevel, QLatin1String(level)) << "row " << row;
      }
}

TEST(QRCodeTest, ZbarReadsThemToo) {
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
  EXPECT_EQ(TryQREncode(1, QStringLiteral("abcdefghijklmno"), QStringLiteral("M"), QStringLiteral("A"), {}), 1);
}

TEST(QRCodeTest, CharsetsGiveTheBytesReadBack) {
  const QString text = QString::fromUtf8("条码 Müller 123");
  for (const char* charset : {"gbk", "unicode", "utf-8", "x-gbk-2", "", "ansi", "big5", "nonsense/../x"}) {
    const QByteArray bytes = TextToCodeBytes(text, QLatin1String(charset));
    const auto read = readQR(draw(5, text, QStringLiteral("M"), QStringLiteral("B"), QLatin1String(charset)));
    ASSERT_TRUE(read.has_value()) << charset;
    EXPECT_EQ(read->bytes, bytes) << charset;
  }
  EXPECT_EQ(TextToCodeBytes(QStringLiteral("AB"), QStringLiteral("unicode")), QByteArray("A\0B\0", 4));
  EXPECT_EQ(TextToCodeBytes(text, QStringLiteral("my-gbk")), TextToCodeBytes(text, QStringLiteral("936")));
  EXPECT_EQ(TextToCodeBytes(text, QStringLiteral("no such charset")), TextToCodeBytes(text, QString()));
}

TEST(QRCodeTest, EveryMaskDecodesWhenForced) {
  for (int version : {1, 7}) {
    for (int mask = 0; mask < 8; ++mask) {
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
  EXPECT_TRUE(EncodeQRMatrix(QByteArray(), 1, u'B', u'M').empty());
  EXPECT_TRUE(EncodeQRMatrix("x", 4, u'B', u'M').empty());  // not an offered version
}

TEST(QRCodeTest, CodewordPackingAndPadding) {
  const QRSegment segments[] = {{0b1010, 4}, {0xFF, 8}, {0, 4}, {7, 0}, {1, 8}};
  EXPECT_EQ(PackQRCodewords(segments, 5), (std::vector<std::uint8_t>{0xAF, 0xF0, 236, 17, 236}));
  const QRSegment odd[] = {{1, 1}};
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
      EXPECT_EQ(int(t.x.size()) / 8, total) << version;
      std::vector<int> used(size_t(n) * n, 0);
      for (size_t p = 0; p < t.x.size(); ++p) ++used[size_t(t.y[p]) * n + t.x[p]];
      for (int k = 0; k < 15; ++k) ++used[size_t(t.formatY[k]) * n + t.formatX[k]];
      for (size_t i = 0; i < used.size(); ++i) {
        EXPECT_LE(used[i], 1) << "V" << version << " module " << i;
        if (used[i]) EXPECT_EQ(frame[i], 0) << "V" << version << " module " << i;
      }
    }
  }
}

TEST(QRCodeTest, RemainderModulesShowTheMaskAlone) {
  for (int version : {2, 3, 5, 14}) {
    const QRVersionLevel& t = *QRTable(version, 0);
    int total = 0;
    for (int b : t.blockTotals) total += b;
    ASSERT_GT(int(t.x.size()), 8 * total) << version;
    for (int mask : {0, 5}) {
      const QRMatrix m = EncodeQRMatrix("remainder", version, u'B', u'M', mask);
      for (size_t p = size_t(8) * total; p < t.x.size(); ++p)
        EXPECT_EQ(m.at(t.x[p], t.y[p]), bool((t.mask[p] >> mask) & 1)) << "V" << version << " p " << p;
    }
  }
}

// Is there a finder pattern in the 7 x 7 cells at (c0, r0) of a drawn symbol?
bool finderAt(const QImage& image, int left, int px, int c0, int r0) {
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 7; ++c) {
      const int d = std::max(std::abs(c - 3), std::abs(r - 3));
      const int x = left + px * (c0 + c + 1) + 1 + px / 2, y = left + px * (r0 + r + 1) + 1 + px / 2;
      if ((qGray(image.pixel(x, y)) < 128) != (d != 2)) return false;
    }
  return true;
}

TEST(QRCodeTest, QuarterTurnsMoveTheFinders) {
  struct Case { int row; int angle; bool tl, tr, bl, br; };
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

TEST(QRCodeTest, QuietZoneAndFailureTexts) {
  const int margin = 10 * kPx, side = kPx * 27;
  const QImage red = draw(2, QStringLiteral("zone"), QStringLiteral("M"), QStringLiteral("B"), {}, 0, zvo::gdi::rgb(255, 0, 0));
  EXPECT_EQ(red.pixel(margin, margin) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(red.pixel(margin + side, margin + side) & 0xFFFFFF, 0xFF0000u);  // the box takes B + 1 pixels
  EXPECT_EQ(red.pixel(margin + side + 1, margin + side + 1) & 0xFFFFFF, 0xFFFFFFu);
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
    const int version = randomInt(rng, 0, 3) ? kQRVersions[size_t(randomInt(rng, 0, 6))] : randomInt(rng, -3, 41);
    const QString text = zvo::codes::test::randomText(rng, i % 5 == 0 ? 500 : 40);
    const QString level = QLatin1String(letters[randomInt(rng, 0, 12)]);
    const QString mode = QLatin1String(letters[randomInt(rng, 0, 12)]);
    const QString charset = QLatin1String(charsets[randomInt(rng, 0, 12)]);
    const int width = randomInt(rng, 0, 9) == 0 ? INT_MAX : randomInt(rng, -5, 12);
    const int angle = randomInt(rng, 0, 1) ? 90 * randomInt(rng, -2, 5) : randomInt(rng, -400, 400);
    const int fits = TryQREncode(version, text, level, mode, charset);
    EXPECT_TRUE(fits == 0 || fits == 1);
    const QRMatrix m = EncodeQRMatrix(TextToCodeBytes(text, charset), version, mode.isEmpty() ? QChar() : mode[0],
                                      level.isEmpty() ? QChar() : level[0]);
    if (!m.empty()) EXPECT_EQ(m.size, 17 + 4 * version);
    if (IsQRVersion(version) && !text.isEmpty()) EXPECT_EQ(m.empty(), fits == 1) << "case " << i;
    DrawQRCode(canvas, randomInt(rng, -50, 250), randomInt(rng, -50, 250), version, width, angle, text, level, mode,
               charset, randomInt(rng, 0, 1) ? clDefault : 0xFFFFFF, 0, randomInt(rng, -10, 60));
  }
}

}  // namespace
}  // namespace zvo::codes
