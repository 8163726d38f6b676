// PDF417: the standard's patterns, compaction, error correction levels, columns, truncation,
// rotation and failures, read back by ZXing.
#include <gtest/gtest.h>

#include <QSet>
#include <climits>
#include <QTransform>
#include <random>

#include "support/CodeReaders.h"
#include "support/CodeRender.h"
#include "support/RandomText.h"
#include "codes/CodeText.h"
#include "codes/PDF417.h"
#include "codes/PDF417Tables.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvo::codes {
namespace {

// Sizes for the symbols that drawSymbol lays out: image pixels per module, and modules per row
// height. A codeword of 17 modules is thus 34 px wide and a row 6 px high.
constexpr int kPx = 2, kRowModules = 3;

// Draws an already built symbol at exactly its own size, so each module falls on whole pixels and
// a failed reading points at the codewords rather than at scaling.
QImage drawSymbol(const PDF417Symbol& s, bool truncated, int angle = 0) {
  // A row is 17 modules per data column plus a fixed frame: start 17, two row indicators of 17 and
  // stop 18 make 69. A truncated row keeps start, left indicator and a single bar, 17 + 17 + 1 =
  // 35. Three columns give 120 modules or 86.
  const int width = (17 * s.columns + (truncated ? 35 : 69)) * kPx, height = s.rows * kRowModules * kPx;
  const bool turned = angle == 90 || angle == 270;
  // For a quarter turn the box changes places with the rows: the row length becomes the box
  // height. The margin of 10 modules is the white quiet zone the reader needs around the symbol.
  const int w = turned ? height : width, h = turned ? width : height, margin = 10 * kPx;
  QImage image(w + 2 * margin, h + 2 * margin, QImage::Format_RGB32);
  image.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(image);
  DrawPDF417Symbol(canvas, margin, margin, w, h, angle, kRowModules, 0, clDefault, truncated, s);
  return image;
}

std::optional<zvo::test::Reading> readPDF(const QImage& image) {
  zvo::test::ZXingOptions o;
  o.formats = QStringLiteral("PDF417");
  return zvo::test::readWithZXing(image, o);
}

// Turns a width string into numbers, one digit for each bar or space, beginning with a bar. It
// works because no run in these patterns is wider than 9 modules.
std::vector<int> runsOf(const QString& widths) {
  std::vector<int> v;
  for (QChar c : widths) v.push_back(c.unicode() - u'0');
  return v;
}

// Goes through the public entry point, which picks the layout from the box itself, unlike
// drawSymbol. The box lies 20 px inside a white image on each side. Zero for level, columns,
// compaction or row height leaves that choice to DrawPDF417.
QImage drawBox(int w, int h, int angle, const QString& text, const QString& charset = {}, int level = 0,
               int columns = 0, int compaction = 0, int rowHeight = 0, bool truncated = false) {
  QImage image(w + 40, h + 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  zvo::gdi::PainterCanvas canvas(image);
  DrawPDF417(canvas, 20, 20, w, h, angle, level, columns, compaction, rowHeight, 9, 0, clDefault, truncated, text, charset);
  return image;
}

// Bounding box of all pixels that are not white, ignoring the alpha byte. Right and bottom are
// inclusive, and a blank image gives a null rectangle because r stays at -1.
QRect ink(const QImage& image) {
  int l = image.width(), t = image.height(), r = -1, b = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

TEST(PDF417Test, EveryPatternIsAValidCodewordOfItsCluster) {
  for (int cluster = 0; cluster < 3; ++cluster) {
    // Emptied for each cluster, since uniqueness matters within one table; patterns of different
    // clusters already differ by the check on r below.
    QSet<std::uint32_t> seen;
    for (int cw = 0; cw < 929; ++cw) {
      const std::uint32_t p = kPDF417Patterns[cluster][cw];
      // These are ASSERTs because the widths are indexed up to r[6] below. Bit 16 is the leftmost
      // of the 17 modules, so it has to be set for the pattern to open with a bar.
      ASSERT_LT(p, 1u << 17) << cluster << "/" << cw;
      ASSERT_TRUE(p & (1u << 16)) << "starts with a bar: " << cluster << "/" << cw;
      const std::vector<int> r = runsOf(PatternToWidths(p));
      ASSERT_EQ(r.size(), 8u) << "four bars and four spaces: " << cluster << "/" << cw;
      int sum = 0;
      for (int w : r) {
        EXPECT_GE(w, 1) << cluster << "/" << cw;
        EXPECT_LE(w, 6) << cluster << "/" << cw;
        sum += w;
      }
      EXPECT_EQ(sum, 17) << cluster << "/" << cw;
      // r[0], r[2], r[4] and r[6] are the bars. Their alternating sum modulo 9 names the cluster,
      // 0, 3 or 6, for tables 0, 1 and 2. Widths 3 1 1 1 1 1 3 6 give 3 - 1 + 1 - 3 + 9 = 9, so 0.
      // The added 9 keeps the operand of % from going negative.
      EXPECT_EQ((r[0] - r[2] + r[4] - r[6] + 9) % 9, 3 * cluster) << cluster << "/" << cw;
      EXPECT_FALSE(seen.contains(p)) << "unique: " << cluster << "/" << cw;
      seen.insert(p);
    }
  }
  // The start pattern is no codeword: its first bar is 8 modules wide, beyond the limit of 6,
  // though the sum is still 17.
  EXPECT_EQ(PatternToWidths(kPDF417Start), QStringLiteral("81111113"));
}

// The coefficients stand lowest power first, without the leading 1. Level 0 is (x - 3)(x - 9) = x²
// - 12x + 27 modulo 929, hence 27 and 929 - 12 = 917.
TEST(PDF417Test, CoefficientsAreTheStandardsGenerators) {
  const std::vector<std::vector<int>> expected = {
      {27, 917}, {522, 568, 723, 809}, {237, 308, 436, 284, 646, 653, 428, 379}};
  for (int level = 0; level < 3; ++level) {
    const auto a = PDF417Coefficients(level);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), expected[level]) << level;
  }
  // Each level doubles the number of check codewords, from 2 at level 0 to 512 at level 8. A level
  // outside 0 to 8 gives an empty list.
  for (int level = 0; level < 9; ++level) EXPECT_EQ(PDF417Coefficients(level).size(), size_t(2) << level);
  EXPECT_TRUE(PDF417Coefficients(9).empty());
  EXPECT_TRUE(PDF417Coefficients(-1).empty());
}

// The first codewords of the data part; the count is clamped so that check codewords do not slip
// into a comparison.
std::vector<int> dataOf(const PDF417Symbol& s, int count) {
  return std::vector<int>(s.codewords.begin(), s.codewords.begin() + std::min<int>(count, s.dataCodewords));
}

TEST(PDF417Test, Compaction) {
  struct Case { int row; QByteArray data; bool text; std::vector<int> codewords; };  // after the length
  // Text values pair up as 30 * first + second, and an odd count is filled with 29. "ABC" is 0 1 2
  // 29, so 1 and 2 * 30 + 29 = 89. In "Ab1", 27 goes to lower case and 28 to mixed: 0 27, 1 28, 1
  // 29 make 27, 58, 59. In bytes, latch 924 marks a length divisible by six and 901 other lengths.
  // A closing 900 is the first padding codeword.
  const Case cases[] = {
      {1, "ABC", true, {1, 89, 900}},
      {2, "Ab1", true, {27, 58, 59, 900}},
      {3, "abCde", true, {810, 57, 63, 149, 900}},  // one capital: an alpha shift, lower goes on
      {4, "a b", true, {810, 866, 811, 900}},  // the blank lives in mixed: 27 0 28 26 27 1
      {5, "x;", true, {27 * 30 + 23, 29 * 30 + 0, 900}},
      {6, "abcdef", false, {924, 0, 0, 0, 0, 0}},  // six bytes: one group of five
      {7, "abcdefg", false, {901, 0, 0, 0, 0, 0, 'g', 900}},
      {8, "\xff", false, {901, 255, 900}},
  };
  for (const Case& c : cases) {
    const PDF417Symbol s = c.text ? PDF417TextCompaction(c.data, 2, 10) : PDF417ByteCompaction(c.data, 2, 10);
    ASSERT_FALSE(s.codewords.empty()) << "row " << c.row;
    EXPECT_EQ(s.codewords[0], s.dataCodewords) << "row " << c.row;
    // Level 2 has 8 check codewords, and padding fills the rest. The length codeword counts
    // itself, the data and the padding, so three rows of ten hold 22.
    EXPECT_EQ(s.dataCodewords, s.rows * s.columns - 8) << "row " << c.row;
    // One more than expected is taken because the length codeword comes first and is dropped on
    // the next line.
    std::vector<int> got = dataOf(s, int(c.codewords.size()) + 1);
    got.erase(got.begin());
    if (c.row >= 6 && c.row <= 7) {
      // The base-900 digits of the six bytes, checked back as a number.
      unsigned long long n = 0;
      // got[0] is the latch, so the digits begin at index 1, most significant first. Once the
      // number is checked they are zeroed to match the zeros in the case table.
      for (int j = 0; j < 5; ++j) n = n * 900 + got[size_t(j) + 1];
      EXPECT_EQ(n, 0x616263646566ull) << "row " << c.row;
      for (int j = 0; j < 5; ++j) got[size_t(j) + 1] = 0;
    }
    EXPECT_EQ(got, c.codewords) << "row " << c.row;
  }
  EXPECT_FALSE(PDF417IsText("tab\there"));
  EXPECT_FALSE(PDF417IsText(QByteArray()));
  EXPECT_TRUE(PDF417IsText("Any printable ASCII: ~{}|!"));
}

TEST(PDF417Test, AutomaticLevelFollowsTheDataCodewords) {
  struct Case { int row; int letters; int level; };  // capital letters: two per codeword
  // The cases sit in pairs on either side of a change of level, one codeword apart: 78 letters
  // make 39 codewords and keep level 2, 80 make 40 and move to level 3.
  const Case cases[] = {{1, 1, 2}, {2, 78, 2}, {3, 80, 3}, {4, 118, 3}, {5, 120, 4}, {6, 638, 4}, {7, 640, 5}};
  for (const Case& c : cases) EXPECT_EQ(PDF417AutoLevel(QByteArray(c.letters, 'A'), true), c.level) << "row " << c.row;
  EXPECT_EQ(PDF417AutoLevel(QByteArray(46, 'x'), false), 3);  // 38 + 4 + 2 = 44
}

TEST(PDF417Test, LevelsAndColumnsDecode) {
  const QByteArray text = "PDF417 level and column test 0123456789";
  int row = 0;
  for (int level = 0; level <= 8; ++level)
    for (bool truncated : {false, true}) {
      ++row;
      // Spreads the levels over different widths: 1, 8, 15, 22, 29, 6, 13, 20 and 27 columns for
      // levels 0 to 8. Level 8 needs room for its 512 check codewords within 90 rows.
      const int columns = 1 + (level * 7) % 30;
      const PDF417Symbol s = PDF417TextCompaction(text, level, std::max(columns, level >= 7 ? 20 : 1));
      ASSERT_FALSE(s.codewords.empty()) << "row " << row;
      const auto read = readPDF(drawSymbol(s, truncated));
      ASSERT_TRUE(read.has_value()) << "row " << row << " level " << level << " truncated " << truncated;
      EXPECT_EQ(read->bytes, text) << "row " << row;
      EXPECT_EQ(read->ecLevel, QString::number(level)) << "row " << row;
    }
  // Covers each permitted width once, the even ones truncated. The control bytes in the data call
  // for byte compaction.
  for (int columns = 1; columns <= 30; ++columns) {
    const PDF417Symbol s = PDF417ByteCompaction("columns: \x01\x02\x03 bytes", 2, columns);
    ASSERT_FALSE(s.codewords.empty()) << columns;
    const auto read = readPDF(drawSymbol(s, columns % 2 == 0));
    ASSERT_TRUE(read.has_value()) << columns;
    EXPECT_EQ(read->bytes, QByteArray("columns: \x01\x02\x03 bytes")) << columns;
  }
}

// The automatic level, as the reader finds it in the symbol.
TEST(PDF417Test, AutomaticLevelIsWhatTheReaderSees) {
  struct Case { int row; int letters; int level; };
  const Case cases[] = {{1, 10, 2}, {2, 100, 3}, {3, 300, 4}, {4, 700, 5}};
  for (const Case& c : cases) {
    const QString text(c.letters, u'Q');
    const int width = (17 * 20 + 69) * kPx;
    // Level 0 here asks for the automatic level. The box is cut for 20 columns and 40 rows at 2 px
    // a module; the longest case needs 351 data and 64 check codewords, which is 21 rows.
    const QImage image = drawBox(width, 40 * kRowModules * kPx, 0, text, {}, 0, 20, 1, kRowModules);
    const auto read = readPDF(image);
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    EXPECT_EQ(read->text, text) << "row " << c.row;
    EXPECT_EQ(read->ecLevel, QString::number(c.level)) << "row " << c.row;
  }
}

// At level 0, which corrects nothing a table error would need, each codeword stands twice in
// each cluster, so a wrong pattern shows as a failed or a wrong reading.
TEST(PDF417Test, EveryCodewordOfEveryClusterDecodes) {
  // Level 0 takes two check codewords, which leaves 898 of the 900 places for data. 900 places
  // also stay below the symbol limit of 928.
  constexpr int columns = 30, rows = 30, capacity = columns * rows - 2;
  // Stops at 899 because these values are used as base-900 digits; codewords from 900 up switch
  // modes or pad and would change how the rest is read.
  std::vector<std::vector<int>> pending(3);  // per cluster: the codewords 0..899 still to place
  for (auto& p : pending)
    for (int v = 0; v < 900; ++v) p.push_back(v);
  int symbols = 0;
  while (!pending[0].empty() || !pending[1].empty() || !pending[2].empty()) {
    // Each symbol places at least 119 values per cluster, so 8 symbols are enough. The bound turns
    // a fill that makes no progress into a failure instead of an endless loop.
    ASSERT_LT(++symbols, 40);
    // Length, latch 924, then groups of five whose first digit is 0 (so any four follow).
    std::vector<int> data{0, 924};
    QByteArray bytes;
    std::vector<std::vector<int>> freeSlots(3);
    // The cluster follows from the row, (position / 30) % 3: position 33 is in row 1 and uses
    // table 1. The first digit of each group is left out because it stays 0, which keeps the
    // number below 900^4 and so within six bytes.
    for (int pos = 2; pos + 5 <= capacity; pos += 5)
      for (int j = 1; j < 5; ++j) freeSlots[((pos + j) / columns) % 3].push_back(pos + j);
    std::vector<int> value(capacity, 0);
    for (int cl = 0; cl < 3; ++cl) {
      auto& f = freeSlots[cl];
      size_t next = 0;
      // Needs two free places, so that both copies of a value land in the same symbol. Places left
      // over keep the value 0.
      while (!pending[cl].empty() && next + 1 < f.size()) {
        value[f[next++]] = pending[cl].back();
        value[f[next++]] = pending[cl].back();
        pending[cl].pop_back();
      }
    }
    // Builds the codewords and the bytes they stand for side by side: five digits form one number,
    // written as six bytes with the highest first. The reader's result is later compared with
    // these bytes.
    for (int pos = 2; pos + 5 <= capacity; pos += 5) {
      unsigned long long n = 0;
      for (int j = 0; j < 5; ++j) {
        data.push_back(j == 0 ? 0 : value[pos + j]);
        n = n * 900 + data.back();
      }
      for (int b = 5; b >= 0; --b) bytes.append(char((n >> (8 * b)) & 0xFF));
    }
    const PDF417Symbol s = PDF417FromCodewords(data, 0, columns);
    ASSERT_EQ(s.rows, rows);
    const auto read = readPDF(drawSymbol(s, false));
    ASSERT_TRUE(read.has_value()) << "symbol " << symbols;
    EXPECT_EQ(read->bytes, bytes) << "symbol " << symbols;
  }
}

TEST(PDF417Test, TruncatedSymbolsEndWithOneBar) {
  const PDF417Symbol s = PDF417TextCompaction("TRUNCATED", 1, 3);
  for (bool truncated : {false, true}) {
    for (const QString& row : PDF417RowWidths(s, truncated)) {
      int modules = 0;
      for (int w : runsOf(row)) modules += w;
      // The same total has to come from the drawn widths and from MeasurePDF417, whose width is in
      // modules. With three columns that is 120, or 86 truncated.
      EXPECT_EQ(modules, 17 * 3 + (truncated ? 35 : 69));
      // 711311121 is the full stop pattern, 18 modules. A truncated row has a one-module bar in
      // its place.
      EXPECT_TRUE(row.endsWith(truncated ? QStringLiteral("1") : QStringLiteral("711311121")));
    }
    EXPECT_EQ(MeasurePDF417("TRUNCATED", 1, 3, true, truncated).width, 17 * 3 + (truncated ? 35 : 69));
  }
}

TEST(PDF417Test, DrawnIntoTheBoxAtAnyQuarterTurn) {
  struct Case { int row; int w, h, angle; };
  const Case cases[] = {{1, 600, 200, 0}, {2, 200, 600, 90}, {3, 600, 200, 180}, {4, 200, 600, 270}, {5, 600, 200, 45}};
  const QImage upright = drawBox(600, 200, 0, QStringLiteral("Turned PDF417 symbol"));
  for (const Case& c : cases) {
    const QImage image = drawBox(c.w, c.h, c.angle, QStringLiteral("Turned PDF417 symbol"));
    const QRect box = ink(image);
    ASSERT_FALSE(box.isNull()) << "row " << c.row;
    EXPECT_GE(box.left(), 20) << "row " << c.row;
    EXPECT_GE(box.top(), 20) << "row " << c.row;
    // right() and bottom() are the last inked pixels, hence the - 1: a 600 px box starting at 20
    // ends at 619.
    EXPECT_LE(box.right(), 20 + c.w - 1) << "row " << c.row;
    EXPECT_LE(box.bottom(), 20 + c.h - 1) << "row " << c.row;
    // Counter-clockwise quarter turns of the upright symbol, the rows along the box's long side;
    // 45 degrees is not turned.
    const int quarter = c.angle % 90 ? 0 : c.angle;
    // A positive angle in QTransform turns clockwise on an image whose y axis points down, so the
    // minus sign gives the counter-clockwise turn. Both sides are brought to one format because
    // QImage equality also compares the format.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
              upright.transformed(QTransform().rotate(-quarter)).convertToFormat(QImage::Format_RGB32))
        << "row " << c.row;
    // Turned back upright first, so the reading does not depend on the reader's own handling of
    // rotation.
    const auto read = readPDF(image.transformed(QTransform().rotate(quarter)));
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    EXPECT_EQ(read->text, QStringLiteral("Turned PDF417 symbol")) << "row " << c.row;
  }
}

TEST(PDF417Test, DrawsThroughAMetafile) {
  const QImage image = zvo::codes::test::throughMetafile(QSize(900, 400), [](zvo::gdi::Canvas& canvas) {
    // Leaves a white margin of 40 px left, right and above, and 60 px below, in the 900 by 400
    // image.
    DrawPDF417(canvas, 40, 40, 820, 300, 0, 0, 0, 0, 0, 56, 0, zvo::gdi::rgb(255, 255, 255), false,
               QStringLiteral("PDF417 through a metafile"), {});
  });
  const auto read = readPDF(image);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, QStringLiteral("PDF417 through a metafile"));
}

TEST(PDF417Test, CompactionFollowsTheBytes) {
  struct Case { int row; QString text; QString charset; int compaction; };
  const Case cases[] = {
      {1, QString::fromUtf8("Müller"), QString(), 0},        // no text value for ü: byte compaction
      {2, QString::fromUtf8("Müller"), QStringLiteral("iso-8859-1"), 1},
      {3, QString::fromUtf8("条码 PDF417"), QString(), 0},   // taken as UTF-8
      {4, QString::fromUtf8("条码"), QStringLiteral("gbk"), 0},
      {5, QStringLiteral("plain text"), QStringLiteral("utf-8"), 0},
      {6, QStringLiteral("Tab\tand\r\nbreaks"), QString(), 1},
      {7, QStringLiteral("ASCII in bytes"), QString(), 2},
  };
  for (const Case& c : cases) {
    // The expected bytes must use the encoding the drawing chose. Row 3 names no charset yet is
    // encoded as UTF-8, so that name is filled in here; row 1 keeps the empty charset.
    const QString effective = c.charset.isEmpty() && c.row == 3 ? QStringLiteral("UTF-8") : c.charset;
    const auto read = readPDF(drawBox(700, 300, 0, c.text, c.charset, 3, 0, c.compaction));
    ASSERT_TRUE(read.has_value()) << "row " << c.row;
    // Compares bytes, not text, so the result does not hang on how the reader guesses the charset.
    // Rows 2 and 6 ask for text compaction with characters outside it and still have to return
    // their bytes intact.
    EXPECT_EQ(read->bytes, TextToCodeBytes(c.text, effective)) << "row " << c.row;
  }
}

TEST(PDF417Test, FailuresAreDrawnNotCut) {
  // Counts clearly red pixels, the colour of the error message. Symbols here are black on white,
  // so more than 20 of them mean that a message was drawn.
  auto redPixels = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++n;
      }
    return n;
  };
  EXPECT_GT(redPixels(drawBox(400, 100, 0, QString())), 20);                       // no data
  // Six bytes take five codewords, so 2000 bytes need about 1667, far above the 928 a symbol can
  // hold.
  EXPECT_GT(redPixels(drawBox(400, 100, 0, QString(2000, u'x'), {}, 0, 0, 2)), 20);  // too many bytes
  // 1900 capitals make 950 codewords at two per codeword, just above the limit.
  EXPECT_GT(redPixels(drawBox(400, 100, 0, QString(1900, u'A'), {}, 0, 0, 1)), 20);  // too much text
  // The 300 bytes alone need 250 codewords, while one column of 90 rows holds 90.
  EXPECT_GT(redPixels(drawBox(400, 100, 0, QString(300, u'x'), {}, 9, 1, 2)), 20);   // one column, 90 rows
  // An empty box draws nothing at all.
  for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{-5, -5}}) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block destroys the canvas before the image is compared, so all painting has
      // ended by then.
      zvo::gdi::PainterCanvas canvas(image);
      // Red is passed as the second colour so that even a plain fill would show against the white
      // image.
      DrawPDF417(canvas, 20, 20, w, h, 0, 0, 0, 0, 0, 9, 0, zvo::gdi::rgb(255, 0, 0), false, QStringLiteral("data"), {});
    }
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    EXPECT_EQ(image, white) << w << "x" << h;
  }
  // The largest data that fits draws a readable symbol, not a part of it.
  const QString big(1100, u'7');
  // 1100 bytes are 183 groups of six and 2 single bytes: 915 + 2, plus length and latch, is 919
  // codewords. With 29 columns that takes 32 rows, and 29 * 32 = 928 is exactly the limit.
  const auto read = readPDF(drawBox(1400, 900, 0, big, {}, 1, 29, 2, 1));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, big);
}

}  // namespace
}  // namespace zvo::codes

namespace zvo::codes {
namespace {

TEST(PDF417Test, RandomSettingsNeitherCrashNorHang) {
  // A fixed seed repeats the same cases in each run. Adding or removing a random draw shifts all
  // the cases after it.
  std::mt19937 rng(15438);
  QImage image(300, 300, QImage::Format_RGB32);
  zvo::gdi::PainterCanvas canvas(image);
  // The last two names are malformed on purpose. The index drawn further down runs from 0 to 8 and
  // has to follow the length of this list, as 0 to 6 follows extremes.
  const char* charsets[] = {"", "gbk", "unicode", "utf-8", "ansi", "big5", "iso-8859-1", "../x", "utf-16//x"};
  using zvo::codes::test::randomInt;
  const int extremes[] = {0, 1, -1, 3, 299, 4000, INT_MAX};
  for (int i = 0; i < 400; ++i) {
    // About one size in five comes from the extremes, up to INT_MAX, to provoke overflow in the
    // layout arithmetic; the others may be negative or larger than the image.
    auto size = [&] { return randomInt(rng, 0, 4) == 0 ? extremes[randomInt(rng, 0, 6)] : randomInt(rng, -20, 700); };
    const QString text = zvo::codes::test::randomText(rng, i % 6 == 0 ? 1500 : 60);
    // The drawing is not inspected; the call passes by returning. Half of the angles are multiples
    // of 90 from -90 to 360, and level, columns and compaction reach past their valid ranges on
    // both sides.
    DrawPDF417(canvas, randomInt(rng, -50, 250), randomInt(rng, -50, 250), size(), size(),
               randomInt(rng, 0, 1) ? 90 * randomInt(rng, -1, 4) : randomInt(rng, -360, 360), randomInt(rng, -3, 12),
               randomInt(rng, -3, 40), randomInt(rng, -1, 5), randomInt(rng, 0, 8) == 0 ? INT_MAX : randomInt(rng, -2, 20),
               randomInt(rng, -5, 60), 0, randomInt(rng, 0, 1) ? clDefault : 0xFFFFFF, randomInt(rng, 0, 1), text,
               QLatin1String(charsets[randomInt(rng, 0, 8)]));
    const QByteArray bytes = TextToCodeBytes(text, QString());
    for (bool textMode : {false, true}) {
      // Ranges go just beyond the valid levels 0 to 8 and columns 1 to 30, so refusals are
      // compared as well as successes.
      const int level = randomInt(rng, -1, 9), columns = randomInt(rng, -1, 31);
      const PDF417Measure m = MeasurePDF417(bytes, level, columns, textMode, false);
      // Zero rows means that no symbol is possible; otherwise the count has to stay within the
      // format's 3 to 90.
      EXPECT_TRUE(m.rows == 0 || (m.rows >= 3 && m.rows <= 90)) << "case " << i;
      // The measure, taken without building the symbol, is the symbol's.
      const PDF417Symbol s = textMode ? PDF417TextCompaction(bytes, level, columns) : PDF417ByteCompaction(bytes, level, columns);
      // Holds for refused input too: where the measure reports 0 rows, the built symbol must also
      // have none.
      EXPECT_EQ(m.rows, s.rows) << "case " << i;
      EXPECT_EQ(m.dataCodewords, s.dataCodewords) << "case " << i;
    }
  }
}

}  // namespace
}  // namespace zvo::codes
