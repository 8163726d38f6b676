/*
 * Packs bytes into PDF417 codewords and paints the result as bars. DrawPDF417 runs the whole path:
 * it turns text into bytes, settles compaction, level and columns, has a compaction function fill
 * the codewords, and passes the symbol to DrawPDF417Symbol, which paints the digit strings of
 * PDF417RowWidths. The shape functions size a symbol without building it, and both the column
 * search and the compaction functions rely on them, so the two agree on what fits. The compaction
 * functions and PDF417FromCodewords end in finish, which pads, writes the length and adds error
 * correction. A symbol that cannot be built comes back empty, or with 0 rows from the shape
 * functions.
 */
#include "codes/PDF417.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "codes/CodeText.h"
#include "codes/PDF417Tables.h"

namespace zvo::codes {
namespace {

using zvo::gdi::Brush;
using zvo::gdi::Canvas;
using zvo::gdi::Rect;

// The codeword limit covers data and error correction together. With 30 columns, 30 rows make 900
// and pass, while 31 rows make 930 and are refused, long before the row limit.
constexpr int kMaxRows = 90, kMaxCodewords = 928, kMaxColumns = 30;
constexpr int kAlpha = 0, kLower = 1, kMixed = 2, kPunct = 3;

// Printable ASCII 32..126: sub-mode and value.
struct TextCode {
  // A subMode of -1 marks a byte without a text value; it is the default, so the entries textCodes
  // does not fill are already marked.
  signed char subMode = -1, value = 0;
};
const std::array<TextCode, 128>& textCodes() {
  static const std::array<TextCode, 128> table = [] {
    std::array<TextCode, 128> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = {kAlpha, static_cast<signed char>(c - 'A')};
    for (int c = 'a'; c <= 'z'; ++c) t[c] = {kLower, static_cast<signed char>(c - 'a')};
    for (int c = '0'; c <= '9'; ++c) t[c] = {kMixed, static_cast<signed char>(c - '0')};
    // Each character is listed under one sub-mode only, so the encoder has no choice to weigh.
    // Mixed values 27, 28 and 29 are left out because textValues uses them as switches there.
    const std::pair<char, int> mixed[] = {{'&', 10}, {',', 13}, {':', 14}, {'#', 15}, {'-', 16},
                                          {'.', 17}, {'$', 18}, {'/', 19}, {'+', 20}, {'%', 21},
                                          {'*', 22}, {'=', 23}, {'^', 24}, {' ', 26}};
    for (auto [c, v] : mixed) t[uchar(c)] = {kMixed, static_cast<signed char>(v)};
    const std::pair<char, int> punct[] = {{';', 0},  {'<', 1},  {'>', 2},  {'@', 3},  {'[', 4},
                                          {'\\', 5}, {']', 6},  {'_', 7},  {'`', 8},  {'~', 9},
                                          {'!', 10}, {'"', 20}, {'|', 21}, {'(', 23}, {')', 24},
                                          {'?', 25}, {'{', 26}, {'}', 27}, {'\'', 28}};
    for (auto [c, v] : punct) t[uchar(c)] = {kPunct, static_cast<signed char>(v)};
    return t;
  }();
  return table;
}

// Expands the product (x - 3)(x - 3^2)... once per level, working modulo 929 throughout.
struct Coefficients {
  std::array<std::vector<int>, 9> levels;
  Coefficients() {
    for (int level = 0; level < 9; ++level) {
      const int k = 2 << level;
      std::vector<long> g{1};  // low order first
      long root = 1;
      for (int i = 1; i <= k; ++i) {
        root = root * 3 % 929;
        std::vector<long> next(g.size() + 1, 0);
        for (size_t j = 0; j < g.size(); ++j) {
          // One step multiplies by (x - root): x moves g[j] up a place, and -root is added as 929
          // minus the remainder to stay non-negative. For level 0, (x - 3) is 926, 1 and
          // multiplying by (x - 9) gives 27, 917, 1.
          next[j + 1] = (next[j + 1] + g[j]) % 929;
          next[j] = (next[j] + 929 - g[j] * root % 929) % 929;
        }
        g = std::move(next);
      }
      // The leading 1 is dropped, which leaves exactly k entries; AddPDF417ErrorCorrection takes k
      // from this size.
      levels[level].assign(g.begin(), g.end() - 1);
    }
  }
};
const Coefficients& coefficients() {
  static const Coefficients c;
  return c;
}
// Forces the build during static initialization. The table stays a function-local static, so an
// initializer that runs earlier still gets a finished one.
[[maybe_unused]] const Coefficients& kBuiltAtLoad = coefficients();

// Text compaction values, the closing pad included.
std::vector<int> textValues(const QByteArray& bytes) {
  std::vector<int> v;
  // A byte yields at most two values, a switch and its own, and one pad may follow.
  v.reserve(size_t(bytes.size()) * 2 + 1);
  // current is the sub-mode a reader would be in at this point; base is the one it returns to
  // after a one-character shift to alpha. Text compaction starts in alpha.
  int current = kAlpha, base = kAlpha;
  for (char ch : bytes) {
    int mode = 0, value = 0;
    // Bytes without a text value are left out silently, so a caller that must keep them all checks
    // PDF417IsText first, as DrawPDF417 does.
    if (!PDF417TextCode(uchar(ch), mode, value)) continue;
    if (base == kLower && current == kAlpha) current = kLower;  // an alpha shift lasts one character
    if (mode == current) {
      v.push_back(value);
    } else if (mode == kPunct) {
      // 29 shifts to punctuation for one value only. current therefore stays as it is, and two
      // punctuation marks in a row take a 29 each.
      v.push_back(29), v.push_back(value);
    } else if (mode == kMixed) {
      v.push_back(28), v.push_back(value);
      current = kMixed;
    } else if (mode == kLower) {
      v.push_back(27), v.push_back(value);
      current = base = kLower;
    } else {
      // From lower, 27 is a shift and base stays lower, so the next character drops back. "aBc"
      // gives 27 0 27 1 2.
      if (current == kLower) v.push_back(27);
      // From mixed, 28 latches alpha for good. base must follow, or the next character would be
      // encoded as if the reader had gone back to lower.
      if (current == kMixed) v.push_back(28), base = kAlpha;
      v.push_back(value);
      current = kAlpha;
    }
  }
  // Two values share a codeword, so an odd count needs a filler: "aBc" becomes 27 0 27 1 2 29,
  // which packs to 810, 811, 89.
  if (v.size() % 2) v.push_back(29);
  return v;
}

// The eight run lengths of every pattern, as digits, made once.
struct PatternWidths {
  // Digit characters without a terminating zero, so readers must pass the length 8.
  char w[3][929][8];
  PatternWidths() {
    for (int c = 0; c < 3; ++c)
      for (int cw = 0; cw < 929; ++cw) {
        // Exactly eight digits are copied, which requires each pattern to have eight runs.
        const QByteArray digits = PatternToWidths(kPDF417Patterns[c][cw]).toLatin1();
        std::copy_n(digits.constData(), 8, w[c][cw]);
      }
  }
};
// Converts 3 x 929 patterns on the first call, so only the first symbol drawn pays for it.
const PatternWidths& patternWidths() {
  static const PatternWidths p;
  return p;
}

// Rounds up, with the minimum of three rows; codewords must already include error correction. 50
// codewords in 8 columns need 7 rows.
int rowsFor(int codewords, int columns) {
  if (columns < 1) return 0;
  return std::max(3, (codewords + columns - 1) / columns);
}

// The caller must leave data[0] free for the length and have checked that the data fits rows x
// columns - k, because the resize below would cut off anything longer.
PDF417Symbol finish(std::vector<int> data, int level, int columns, int rows) {
  const int k = 2 << level;
  PDF417Symbol s;
  s.rows = rows;
  s.columns = columns;
  s.level = level;
  s.dataCodewords = rows * columns - k;
  // 900 is the filler codeword. The descriptor counts the fillers and itself but not the error
  // correction, and it must be written before the next step, which protects it too.
  data.resize(s.dataCodewords, 900);
  data[0] = s.dataCodewords;
  AddPDF417ErrorCorrection(data, s.dataCodewords, level);
  s.codewords = std::move(data);
  return s;
}

// Multiplies in double, so a * b cannot overflow, and rounds to nearest: 9 points at 96 per inch
// give 12.
int mulDiv(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }

// Writes the message unrotated whatever the angle of the symbol. The font and colours set here
// stay on the canvas.
void failure(Canvas& canvas, int left, int top, int fontSize, const QString& text) {
  zvo::gdi::LogFont f = canvas.font();
  f.height = -mulDiv(fontSize, 96, 72);
  f.escapement = f.orientation = 0;
  canvas.setFont(f);
  // The low byte of a ColorRef is red.
  canvas.setTextColor(0x0000FF);
  if (canvas.brush().style == zvo::gdi::BS_NULL) canvas.setBkMode(zvo::gdi::TRANSPARENT);
  canvas.textOut(left, top, text);
}

// Rows run along u and follow each other along v; the box's corner where the symbol starts
// depends on the quarter turn.
struct Frame {
  int left, top, width, height, quarter;
  Rect place(int u, int v, int length, int across) const {
    // In 64 bits and held within the device range: a box at the edge of the integer range
    // must not wrap its far corners round.
    const long long l = left, t = top, w = width, h = height;
    const auto c = [](long long x) { return int(std::clamp(x, -(1LL << 30), 1LL << 30)); };
    // With quarter 1, u climbs from the bottom edge and rows advance to the right: in a box at (0,
    // 0) of height 100, place(0, 0, 8, 3) is left 0, top 92, right 3, bottom 100. Quarter 2 starts
    // at the bottom right corner, quarter 3 at the top right.
    switch (quarter) {
      case 1: return {c(l + v), c(t + h - u - length), c(l + v + across), c(t + h - u)};
      case 2: return {c(l + w - u - length), c(t + h - v - across), c(l + w - u), c(t + h - v)};
      case 3: return {c(l + w - v - across), c(t + u), c(l + w - v), c(t + u + length)};
      default: return {c(l + u), c(t + v), c(l + u + length), c(t + v + across)};
    }
  }
};

// Rows and data slots of a symbol, without building it: text compaction from its value count,
// byte compaction from its byte count (rows 0 when it cannot be built).
PDF417Measure textShape(size_t values, int level, int columns) {
  PDF417Measure m;
  const int k = 2 << level;
  // Two values per codeword, plus the length descriptor. No mode codeword is needed because a
  // reader starts in text compaction. Six values at level 2 in 3 columns: 4 + 8 codewords, 4 rows.
  const long data = long(values / 2) + 1;
  const long rows = std::max(3L, (data + k + columns - 1) / columns);
  if (rows > kMaxRows || rows * columns > kMaxCodewords) return m;
  m.rows = int(rows);
  m.dataCodewords = int(rows) * columns - k;
  return m;
}

PDF417Measure byteShape(long n, int level, int columns) {
  PDF417Measure m;
  const int k = 2 << level;
  // The estimate may exceed the real need: for 11 bytes it counts 9 + 5 where 5 + 5 are used, and
  // fillers take up the surplus. Capping it lets data near the limit reach the exact test below
  // instead of failing on the estimate.
  const long estimate = std::min<long>(5 * n / 6 + n % 6 + k + 2, kMaxCodewords);
  const long rows = std::max(3L, (estimate + columns - 1) / columns);
  if (rows > kMaxRows || rows * columns > kMaxCodewords) return m;
  if (2 + 5 * (n / 6) + n % 6 > rows * columns - k) return m;  // it would not fit whole
  m.rows = int(rows);
  m.dataCodewords = int(rows) * columns - k;
  return m;
}

}  // namespace

std::span<const int> PDF417Coefficients(int level) {
  if (level < 0 || level > 8) return {};
  return coefficients().levels[level];
}

// On false the two outputs keep their old values.
bool PDF417TextCode(unsigned char byte, int& subMode, int& value) {
  if (byte >= 128) return false;
  const TextCode c = textCodes()[byte];
  if (c.subMode < 0) return false;
  subMode = c.subMode;
  value = c.value;
  return true;
}

bool PDF417IsText(const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  int m = 0, v = 0;
  for (char c : bytes)
    if (!PDF417TextCode(uchar(c), m, v)) return false;
  return true;
}

// Divides the data polynomial by the level's generator in a shift register, where e[k - 1] holds
// the highest term. For level 0 and the single codeword 5, the register ends as 794, 60 and the
// codewords appended are 869, 135.
void AddPDF417ErrorCorrection(std::vector<int>& codewords, int n, int level) {
  const std::span<const int> a = PDF417Coefficients(level);
  const int k = int(a.size());
  if (k == 0) return;
  std::vector<int> e(k, 0);
  for (int i = 0; i < n && i < int(codewords.size()); ++i) {
    const int t = (codewords[i] + e[k - 1]) % 929;
    // Runs downwards so that e[j - 1] is still the value from before this step.
    for (int j = k - 1; j >= 1; --j) e[j] = (e[j - 1] + 929 - t * a[j] % 929) % 929;
    e[0] = (929 - t * a[0] % 929) % 929;
  }
  codewords.resize(n);
  // The negated remainder is stored, highest term first. Zero is kept apart because 929 - 0 is not
  // a codeword value.
  for (int j = k - 1; j >= 0; --j) codewords.push_back(e[j] ? 929 - e[j] : 0);
}

PDF417Symbol PDF417TextCompaction(const QByteArray& bytes, int level, int columns) {
  if (level < 0 || level > 8 || columns < 1 || columns > kMaxColumns) return {};
  const std::vector<int> v = textValues(bytes);
  const PDF417Measure shape = textShape(v.size(), level, columns);
  if (shape.rows == 0) return {};
  std::vector<int> cw(1, 0);
  cw.reserve(size_t(shape.rows) * columns);
  // The largest pair is 30 * 29 + 29 = 899, so text never collides with the mode codewords from
  // 900 up.
  for (size_t i = 0; i + 1 < v.size(); i += 2) cw.push_back(30 * v[i] + v[i + 1]);
  return finish(std::move(cw), level, columns, shape.rows);
}

PDF417Symbol PDF417ByteCompaction(const QByteArray& bytes, int level, int columns) {
  if (level < 0 || level > 8 || columns < 1 || columns > kMaxColumns) return {};
  const int n = int(bytes.size());
  const PDF417Measure shape = byteShape(n, level, columns);
  if (shape.rows == 0) return {};
  // 924 announces byte data whose length is a multiple of six, 901 any other length. Slot 0 waits
  // for the length descriptor.
  std::vector<int> cw{0, n > 0 && n % 6 == 0 ? 924 : 901};
  cw.reserve(size_t(shape.rows) * columns);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  int i = 0;
  for (; i + 6 <= n; i += 6) {
    // Six bytes form a 48-bit number, first byte highest, rewritten as five base 900 digits; 900^5
    // exceeds 2^48, so five are enough. Bytes 0 0 0 0 4 0 are 1024 and give 0 0 0 1 124.
    unsigned long long number = 0;
    for (int j = 0; j < 6; ++j) number = number << 8 | b[i + j];
    int digits[5];
    for (int j = 4; j >= 0; --j) digits[j] = int(number % 900), number /= 900;
    cw.insert(cw.end(), digits, digits + 5);
  }
  // The up to five bytes left over take one codeword each.
  for (; i < n; ++i) cw.push_back(b[i]);
  return finish(std::move(cw), level, columns, shape.rows);
}

PDF417Symbol PDF417FromCodewords(std::vector<int> data, int level, int columns) {
  if (level < 0 || level > 8 || columns < 1 || columns > kMaxColumns || data.empty()) return {};
  const int rows = rowsFor(int(data.size()) + (2 << level), columns);
  if (rows > kMaxRows || rows * columns > kMaxCodewords) return {};
  // Codewords index the 929 patterns of a cluster when rows are made, so values outside the range
  // must not get through. The first one is replaced by the length anyway.
  for (int& c : data) c = std::clamp(c, 0, 928);
  return finish(std::move(data), level, columns, rows);
}

PDF417Measure MeasurePDF417(const QByteArray& bytes, int level, int columns, bool text, bool truncated) {
  PDF417Measure m;
  if (level >= 0 && level <= 8 && columns >= 1 && columns <= kMaxColumns)
    m = text ? textShape(textValues(bytes).size(), level, columns) : byteShape(bytes.size(), level, columns);
  // Start, left and right indicators take 17 modules each and the stop 18, 69 in all; a truncated
  // symbol keeps the start, the left indicator and a one-module bar, 35. The width is set even
  // when rows is 0.
  m.width = 17 * columns + (truncated ? 35 : 69);
  return m;
}

int PDF417AutoLevel(const QByteArray& bytes, bool text) {
  const long n = bytes.size();
  // Counts data codewords only, with the same byte estimate as byteShape, since error correction
  // depends on the level being chosen.
  const long d = text ? long(textValues(bytes).size()) / 2 + 1 : 5 * n / 6 + n % 6 + 2;
  return d <= 40 ? 2 : d <= 60 ? 3 : d <= 320 ? 4 : 5;
}

// Reads from bit 16 down and closes a run at each colour change, so kPDF417Start gives "81111113".
// A run must stay below ten to be one digit.
QString PatternToWidths(std::uint32_t pattern) {
  QString widths;
  int run = 0, previous = -1;
  for (int bit = 16; bit >= 0; --bit) {
    const int b = (pattern >> bit) & 1;
    if (b == previous || previous < 0) {
      ++run;
    } else {
      widths += QChar('0' + run);
      run = 1;
    }
    previous = b;
  }
  widths += QChar('0' + run);
  return widths;
}

std::vector<QString> PDF417RowWidths(const PDF417Symbol& s, bool truncated) {
  std::vector<QString> rows;
  if (s.codewords.empty() || s.rows <= 0) return rows;
  const auto& widths = patternWidths().w;
  const int c = s.columns, r1 = s.rows - 1;
  rows.reserve(size_t(s.rows));
  static const std::string start = PatternToWidths(kPDF417Start).toStdString();
  std::string row;
  for (int r = 0; r < s.rows; ++r) {
    // Indicators carry the row group, 30 per three rows, plus one fact that depends on the
    // cluster: row count, level or column count. With 10 rows, 4 columns and level 2, row 4 has g
    // 30 and cluster 1, so left is 30 + 6 + 0 = 36 and right 30 + 3 = 33.
    const int g = 30 * (r / 3), cluster = r % 3;
    const int left = cluster == 0 ? g + r1 / 3 : cluster == 1 ? g + 3 * s.level + r1 % 3 : g + c - 1;
    const int right = cluster == 0 ? g + c - 1 : cluster == 1 ? g + r1 / 3 : g + 3 * s.level + r1 % 3;
    row.assign(start);
    row.append(widths[cluster][left], 8);
    for (int i = 0; i < c; ++i) row.append(widths[cluster][s.codewords[size_t(r) * c + i]], 8);
    // Each group of eight widths starts with a bar and ends with a space, so joined groups keep
    // bars at even positions, which DrawPDF417Symbol counts on. The final '1' completes the stop
    // pattern or closes a truncated row.
    if (!truncated) row.append(widths[cluster][right], 8).append("71131112");
    row += '1';
    rows.push_back(QString::fromLatin1(row.data(), qsizetype(row.size())));
  }
  return rows;
}

void DrawPDF417Symbol(Canvas& canvas, int left, int top, int boxWidth, int boxHeight, int angle, int rowHeightSetting,
                      ColorRef foreground, ColorRef background, bool truncated, const PDF417Symbol& symbol) {
  if (boxWidth <= 0 || boxHeight <= 0 || symbol.rows <= 0) return;
  const int quarter = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 3 : 0;
  // After an odd quarter turn the rows run along the box's height.
  const int along = quarter % 2 ? boxHeight : boxWidth, across = quarter % 2 ? boxWidth : boxHeight;
  const int width = 17 * symbol.columns + (truncated ? 35 : 69);
  // Whole pixels per module and at least one, so a symbol with more modules than the box has
  // pixels runs past the box.
  const int m = std::max(1, along / width);
  // The setting counts modules: with 2 pixel modules, 3 means 6 pixels. Without it the rows share
  // the box evenly.
  const long long wanted = rowHeightSetting > 0 ? (long long)rowHeightSetting * m : across / symbol.rows;
  // Rows far past any device stay within the integer range.
  const int rowHeight = int(std::clamp(wanted, 1LL, (1LL << 28) / symbol.rows));
  const Frame frame{left, top, boxWidth, boxHeight, quarter};
  const Brush bar{zvo::gdi::BS_SOLID, foreground}, space{zvo::gdi::BS_SOLID, background};
  const std::vector<QString> rows = PDF417RowWidths(symbol, truncated);
  for (size_t r = 0; r < rows.size(); ++r) {
    int u = 0;
    const int v = int(r) * rowHeight;
    for (qsizetype i = 0; i < rows[r].size(); ++i) {
      const int length = (rows[r][i].unicode() - u'0') * m;
      const bool isBar = i % 2 == 0;
      const ColorRef color = isBar ? foreground : background;
      // clDefault means leave unpainted; u still advances, so the other colour keeps its place.
      if (color != clDefault) canvas.fillRect(frame.place(u, v, length, rowHeight), isBar ? bar : space);
      u += length;
    }
  }
}

void DrawPDF417(Canvas& canvas, int left, int top, int boxWidth, int boxHeight, int angle, int levelSetting,
                int columnsSetting, int compaction, int rowHeightSetting, int fontSize, ColorRef foreground,
                ColorRef background, bool truncated, const QString& text, const QString& charset) {
  if (boxWidth <= 0 || boxHeight <= 0) return;
  QString name = charset;
  // Only an unnamed charset is replaced, and only when the text holds a character above 255.
  if (name.isEmpty())
    for (QChar c : text)
      if (c.unicode() > 255) {
        name = QStringLiteral("UTF-8");
        break;
      }
  const QByteArray bytes = TextToCodeBytes(text, name);
  if (bytes.isEmpty()) return failure(canvas, left, top, fontSize, QStringLiteral("PDF417 data null"));
  bool useText = compaction == 1 || (compaction == 0 && IsSingleByteCharset(name));
  if (!PDF417IsText(bytes)) useText = false;  // text compaction would drop bytes
  // The setting is one higher than the level, which leaves 0 for automatic: 1 is level 0, and 9 or
  // more is level 8.
  const int level = levelSetting > 0 ? std::min(levelSetting - 1, 8) : PDF417AutoLevel(bytes, useText);
  const int quarter = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 3 : 0;
  const double along = quarter % 2 ? boxHeight : boxWidth, across = quarter % 2 ? boxWidth : boxHeight;
  int columns = columnsSetting >= 1 && columnsSetting <= kMaxColumns ? columnsSetting : 0;
  if (columns == 0) {
    double best = 0;
    // The value count does not depend on the columns, so the text is scanned once and not for each
    // candidate.
    const size_t values = useText ? textValues(bytes).size() : 0;
    for (int c = 1; c <= kMaxColumns; ++c) {
      PDF417Measure m = useText ? textShape(values, level, c) : byteShape(bytes.size(), level, c);
      m.width = 17 * c + (truncated ? 35 : 69);
      if (m.rows == 0) continue;  // only columns that hold the data
      // Looks for the symbol closest to the box's proportions, taking a row as four modules high.
      // 17 rows at 137 modules give 68 / 137 = 0.496, close to a box twice as long as it is high.
      // On a tie the fewer columns stay.
      const double score = std::abs(across / along - 4.0 * m.rows / m.width);
      if (columns == 0 || score < best) columns = c, best = score;
    }
  }
  // columns is still 0 when no count from 1 to 30 holds the data, and the empty symbol then leads
  // to the overflow message.
  const PDF417Symbol symbol =
      columns ? (useText ? PDF417TextCompaction(bytes, level, columns) : PDF417ByteCompaction(bytes, level, columns))
              : PDF417Symbol{};
  if (symbol.codewords.empty()) return failure(canvas, left, top, fontSize, QStringLiteral("PDF417 data overflow!"));
  DrawPDF417Symbol(canvas, left, top, boxWidth, boxHeight, angle, rowHeightSetting, foreground, background, truncated, symbol);
}

}  // namespace zvo::codes
