/*
 * Encodes bytes as QR Code matrices for a fixed set of versions and draws them. Everything that
 * does not depend on the data is computed once in Tables: fixed patterns, the module of each data
 * bit, mask conditions, generator rows and format words. EncodeQRMatrix packs the data into
 * codewords, adds error correction, spreads the bits over the modules, picks the mask with the
 * lowest penalty and lays the fixed patterns and format bits over the result. Rows and columns are
 * bit lines, so masking and scoring handle a whole line at a time. Level indexes are 0 for M, 1
 * for L and 2 for H throughout.
 */
#include "codes/QRCode.h"

#include <algorithm>
#include <map>

#include "codes/CodeText.h"

namespace zvo::codes {
namespace {

// Per version: error correction codewords per block and block count, levels M, L, H.
struct VersionRow {
  int version;
  int ecPerBlock[3];
  int blocks[3];
};
// buildVersion derives the block lengths from these two figures and the number of free modules, so
// data capacity is not listed. QRTable answers for these versions only.
constexpr VersionRow kVersionRows[] = {
    {1, {10, 7, 17}, {1, 1, 1}},   {2, {16, 10, 28}, {1, 1, 1}}, {3, {26, 15, 22}, {1, 1, 2}},
    {5, {24, 26, 22}, {2, 1, 4}},  {7, {18, 20, 26}, {4, 2, 5}}, {10, {26, 18, 28}, {5, 4, 8}},
    {14, {24, 30, 24}, {9, 4, 16}},
};
constexpr int kLevelBits[4] = {0, 1, 2, 3};  // M 00, L 01, H 10, Q 11
// Must contain each ecPerBlock value above; for a size missing here AddQRErrorCorrection would
// return the data without check codewords. The largest, 30, also has to fit that function's
// 32-byte register.
constexpr int kGeneratorSizes[] = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
// Penalty by share of dark modules in steps of 5 percent: index 9 and 10, about half, cost
// nothing, and each step away adds 10.
constexpr int kDarkProportion[21] = {90, 80, 70, 60, 50, 40, 30, 20, 10, 0, 0,
                                     10, 20, 30, 40, 50, 60, 70, 80, 90, 90};
// The first copy of the format bits, bent round the top left finder. Index k is bit 14 - k, and
// coordinate 6 is skipped because the timing lines run there.
constexpr std::uint8_t kFormatX1[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr std::uint8_t kFormatY1[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};

// Arithmetic in the 256-element field of the error correction, through logarithms to base 2.
struct Field {
  std::uint8_t exp[512];
  std::uint8_t log[256];
  Field() {
    int v = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = std::uint8_t(v);
      log[v] = std::uint8_t(i);
      v <<= 1;
      if (v & 0x100) v ^= 0x11D;  // x^8 + x^4 + x^3 + x^2 + 1
    }
    // The powers repeat after 255, so the doubled table takes a sum of two logarithms, at most
    // 508, without a modulo.
    for (int i = 255; i < 512; ++i) exp[i] = exp[i - 255];
    log[0] = 0;
  }
  // Zero has no logarithm, hence the test; log[0] is only a filler. 128 times 2 adds 7 and 1, and
  // exp[8] is 0x1D.
  std::uint8_t mul(std::uint8_t a, std::uint8_t b) const { return a && b ? exp[log[a] + log[b]] : 0; }
};

// A row or column of up to 128 modules, bit i for module i.
using Line = unsigned __int128;
// The builtin takes 64 bits, so the two halves are counted separately.
int popcount(Line v) { return __builtin_popcountll(std::uint64_t(v)) + __builtin_popcountll(std::uint64_t(v >> 64)); }

// Per version and level: each mask's condition on the data modules, as rows and columns.
struct MaskLines {
  // Kept in both directions so that XOR gives masked rows and masked columns without transposing a
  // matrix.
  std::array<std::vector<Line>, 8> rows, cols;
};

struct Tables {
  // Must be ready before the generators, which multiply with it.
  Field field;
  std::map<int, std::array<MaskLines, 3>> maskLines;
  std::map<int, std::vector<Line>> frameRows;
  std::map<int, std::vector<std::uint8_t>> generators;  // k -> 256 rows of k bytes
  std::map<int, std::vector<std::uint8_t>> frames;
  std::map<int, std::array<QRVersionLevel, 3>> levels;
  std::uint16_t format[32];  // 8 x level index + mask, 15 bits

  Tables() {
    for (int k : kGeneratorSizes) buildGenerator(k);
    for (int i = 0; i < 32; ++i) {
      // Five data bits, level then mask, get ten check bits from division by 0x537. The final XOR
      // keeps the word from being all zero: level M with mask 0 has data 0 and becomes 0x5412.
      const int data = kLevelBits[i / 8] << 3 | i % 8;
      int rem = data;
      for (int b = 0; b < 10; ++b) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
      format[i] = std::uint16_t(((data << 10) | rem) ^ 0x5412);
    }
    for (const VersionRow& row : kVersionRows) buildVersion(row);
  }

  // Multiplies (x + 2^0)...(x + 2^(k-1)) and stores the multiples of the result, so that encoding
  // is a table lookup and an XOR.
  void buildGenerator(int k) {
    std::vector<std::uint8_t> g{1};  // highest degree first
    for (int i = 0; i < k; ++i) {
      std::vector<std::uint8_t> next(g.size() + 1, 0);
      for (size_t j = 0; j < g.size(); ++j) {
        next[j] ^= g[j];
        next[j + 1] ^= field.mul(g[j], field.exp[i]);
      }
      g = std::move(next);
    }
    std::vector<std::uint8_t> rows(size_t(256) * k);
    // The leading coefficient is left out. Row 0 holds the plain generator instead of zeros, so a
    // user of the rows has to skip a zero factor itself.
    for (int c = 0; c < 256; ++c)
      for (int j = 0; j < k; ++j) rows[size_t(c) * k + j] = field.mul(std::uint8_t(c == 0 ? 1 : c), g[j + 1]);
    generators[k] = std::move(rows);
  }

  void buildVersion(const VersionRow& row) {
    const int v = row.version, n = 17 + 4 * v;
    // function marks modules that data may not use; dark gives their colour.
    std::vector<std::uint8_t> function(size_t(n) * n, 0), dark(size_t(n) * n, 0);
    auto set = [&](int x, int y, bool isDark) {
      function[size_t(y) * n + x] = 1;
      dark[size_t(y) * n + x] = isDark;
    };
    // The timing lines go in first, over the full side, and the finders then overwrite their ends.
    for (int i = 0; i < n; ++i) {
      set(6, i, i % 2 == 0);
      set(i, 6, i % 2 == 0);
    }
    auto finder = [&](int cx, int cy) {
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
          const int x = cx + dx, y = cy + dy;
          if (x < 0 || y < 0 || x >= n || y >= n) continue;
          // Distance from the centre decides the colour: 0, 1 and 3 are dark, 2 is the light ring
          // and 4 the light border, which is clipped at the symbol's edge.
          const int d = std::max(std::abs(dx), std::abs(dy));
          set(x, y, d != 2 && d != 4);
        }
    };
    finder(3, 3);
    finder(n - 4, 3);
    finder(3, n - 4);
    if (v >= 2) {
      const int count = v / 7 + 2;
      // Centres are spaced evenly back from the far edge, and the first stays at 6. Version 7 has
      // 3 centres and step 16, giving 6, 22, 38; version 14 has 4 and step 20, giving 6, 26, 46,
      // 66.
      const int step = (v * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
      std::vector<int> at{6};
      for (int i = 0, pos = n - 7; i < count - 1; ++i, pos -= step) at.insert(at.begin() + 1, pos);
      for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
          // These three corners belong to the finders.
          if ((i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0)) continue;
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
              set(at[i] + dx, at[j] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
        }
    }
    // Format areas are reserved here and written per symbol.
    for (int i = 0; i <= 8; ++i) {
      // The test spares the timing modules at (6, 8) and (8, 6), which are dark and would be
      // cleared otherwise.
      if (!function[size_t(8) * n + i]) set(i, 8, false);
      if (!function[size_t(i) * n + 8]) set(8, i, false);
    }
    for (int i = 0; i < 8; ++i) set(n - 1 - i, 8, false);
    for (int i = 0; i < 7; ++i) set(8, n - 1 - i, false);
    set(8, 4 * v + 9, true);
    // From version 7 on the version number itself is stored twice, mirrored, as 6 bits with 12
    // check bits from 0x1F25. Version 7 gives 0x07C94.
    if (v >= 7) {
      int rem = v;
      for (int b = 0; b < 12; ++b) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
      const long bits = long(v) << 12 | rem;
      for (int i = 0; i < 18; ++i) {
        const bool bit = (bits >> i) & 1;
        const int a = n - 11 + i % 3, b = i / 3;
        set(a, b, bit);
        set(b, a, bit);
      }
    }
    // Data modules in placement order: two-column strips from the right, zig-zagging.
    std::vector<std::pair<int, int>> place;
    for (int right = n - 1; right >= 1; right -= 2) {
      // Column 6 is a timing line, so the strips left of it move over by one.
      if (right == 6) right = 5;
      for (int vert = 0; vert < n; ++vert)
        for (int j = 0; j < 2; ++j) {
          const int x = right - j;
          // The side is one more than a multiple of four, so the rightmost strip goes upwards and
          // the direction then alternates, also across the skipped column.
          const bool upward = ((right + 1) & 2) == 0;
          const int y = upward ? n - 1 - vert : vert;
          if (!function[size_t(y) * n + x]) place.push_back({x, y});
        }
    }
    // Format areas are still light in this copy, which lets EncodeQRMatrix simply OR the format
    // bits in.
    frames[v] = dark;
    std::vector<Line>& fr = frameRows[v];
    fr.assign(n, 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (dark[size_t(y) * n + x]) fr[y] |= Line(1) << x;
    // Modules beyond the last whole codeword hold remainder bits: version 2 has 359 free modules,
    // 44 codewords and 7 left.
    const int total = int(place.size()) / 8;
    for (int level = 0; level < 3; ++level) {
      QRVersionLevel& t = levels[v][level];
      t.version = v;
      t.k = row.ecPerBlock[level];
      const int blocks = row.blocks[level];
      // Shorter blocks come first. Version 5 at level H has 134 codewords in 4 blocks: two of 33
      // and two of 34, with 11 and 12 data codewords and 22 check codewords each.
      const int shortBlocks = blocks - total % blocks, shortTotal = total / blocks;
      t.blockTotals.clear();
      for (int b = 0; b < blocks; ++b) t.blockTotals.push_back(shortTotal + (b < shortBlocks ? 0 : 1));
      t.dataCodewords = total - t.k * blocks;
      // Codeword index in our order -> its place in the standard's interleaved order.
      std::vector<int> dataStart(blocks + 1, 0);
      for (int b = 0; b < blocks; ++b) dataStart[b + 1] = dataStart[b] + t.blockTotals[b] - t.k;
      // Our order is the data of the blocks one after another, then their check codewords, just as
      // AddQRErrorCorrection returns them.
      std::vector<int> placeOf(total);
      int q = 0;
      // Length of a long block's data. Where a block is shorter, the last round passes over it.
      const int longest = shortTotal + 1 - t.k;
      for (int i = 0; i < longest; ++i)
        for (int b = 0; b < blocks; ++b)
          if (i < t.blockTotals[b] - t.k) placeOf[dataStart[b] + i] = q++;
      for (int i = 0; i < t.k; ++i)
        for (int b = 0; b < blocks; ++b) placeOf[t.dataCodewords + b * t.k + i] = q++;
      const int h = int(place.size());
      t.x.resize(h), t.y.resize(h), t.mask.resize(h);
      for (int p = 0; p < h; ++p) {
        // Maps a bit of our order straight to its module, so encoding needs no interleaving step.
        // Remainder bits keep their own place at the end.
        const auto [x, y] = p < 8 * total ? place[size_t(placeOf[p / 8]) * 8 + p % 8] : place[p];
        t.x[p] = std::uint8_t(x), t.y[p] = std::uint8_t(y);
        // i is the row and j the column, as in the mask formulas.
        const int i = y, j = x;
        const bool cond[8] = {(i + j) % 2 == 0,
                              i % 2 == 0,
                              j % 3 == 0,
                              (i + j) % 3 == 0,
                              (i / 2 + j / 3) % 2 == 0,
                              (i * j) % 2 + (i * j) % 3 == 0,
                              ((i * j) % 2 + (i * j) % 3) % 2 == 0,
                              ((i + j) % 2 + (i * j) % 3) % 2 == 0};
        std::uint8_t m = 0;
        // Bit k says that mask k inverts this module.
        for (int k = 0; k < 8; ++k) m |= std::uint8_t(cond[k] << k);
        t.mask[p] = m;
      }
      MaskLines& lines = maskLines[v][level];
      for (int k = 0; k < 8; ++k) {
        lines.rows[k].assign(n, 0);
        lines.cols[k].assign(n, 0);
        for (int p = 0; p < h; ++p)
          if ((t.mask[p] >> k) & 1) {
            lines.rows[k][t.y[p]] |= Line(1) << t.x[p];
            lines.cols[k][t.x[p]] |= Line(1) << t.y[p];
          }
      }
      for (int k = 0; k < 15; ++k) {
        // The second copy: bits 14 to 8 climb column 8 from the bottom edge, and bits 7 to 0 run
        // along row 8 to the right edge, so bit 7 is at x = n - 8 and bit 0 at n - 1.
        const int bit = 14 - k;  // the string's first character is bit 14
        if (bit >= 8) t.formatX[k] = 8, t.formatY[k] = std::uint8_t(n - 15 + bit);
        else t.formatX[k] = std::uint8_t(n - 1 - bit), t.formatY[k] = 8;
      }
    }
  }
};

// Built while the library loads.
const Tables& tables() {
  static const Tables t;
  return t;
}
// Building at load spares the first symbol the cost of all versions.
[[maybe_unused]] const Tables& kBuiltAtLoad = tables();

// The penalty of one mask's modules (rows and columns of the same matrix), h data modules;
// on 64-bit words while the side allows, else on 128-bit ones.
template <typename Word>
long penaltyOf(const Line* rowLines, const Line* colLines, int n, int h) {
  // The low count bits set. A full-width shift is undefined in C++, so that case returns all ones
  // directly.
  auto firsts = [&](int count) { return count <= 0 ? Word(0) : count >= int(sizeof(Word) * 8) ? ~Word(0) : (Word(1) << count) - 1; };
  // Each mask keeps only positions where the whole pattern still fits in the line: n - 1 pairs, n
  // - 4 runs of five, n - 6 finder shapes. Without them the zero bits beyond the side would count
  // as light modules.
  const Word all = firsts(n), eqMask = firsts(n - 1), fiveMask = firsts(n - 4), sevenMask = firsts(n - 6);
  long score = 0, dark = 0;
  auto count = [](Word v) {
    if constexpr (sizeof(Word) == 8) return __builtin_popcountll(v);
    else return popcount(v);
  };
  auto line = [&](Word x) {
    // Runs of five or more: 3, and 1 for each further module.
    const Word eq = ~(x ^ (x >> 1)) & eqMask;
    // A bit is set where five equal modules start, that is, where four neighbouring pairs match.
    const Word five = eq & (eq >> 1) & (eq >> 2) & (eq >> 3) & fiveMask;
    // A run of length L sets L - 4 bits, and its first one adds 2 more, making L - 2: 3 for five
    // modules, 4 for six.
    score += count(five) + 2 * count(five & ~(five << 1));
    // Dark, light, dark, dark, dark, light, dark anywhere.
    const Word y = ~x & all;
    const Word finder = x & (y >> 1) & (x >> 2) & (x >> 3) & (x >> 4) & (y >> 5) & (x >> 6) & sevenMask;
    score += 40L * count(finder);
  };
  Word previous = 0;
  for (int i = 0; i < n; ++i) {
    const Word r = Word(rowLines[i]);
    line(r);
    line(Word(colLines[i]));
    dark += count(r);
    // A set bit means that modules x and x + 1 are equal in both rows and the rows agree, a 2 x 2
    // block. Overlapping blocks all count, so a 3 x 3 area costs 12.
    if (i > 0) score += 3L * count(~(previous ^ (previous >> 1)) & ~(r ^ (r >> 1)) & ~(previous ^ r) & eqMask);
    previous = r;
  }
  // The share is taken of h, the data modules. With 120 dark of 208, 20 * 120 / 208 is 11 and
  // costs 10.
  return score + kDarkProportion[h > 0 ? std::min(20L, 20 * dark / h) : 0];
}

long penalty(const Line* rows, const Line* cols, int n, int h) {
  // Of the versions in the table only 14, with 73 modules, needs the wide lines; version 10 has
  // 57.
  return n <= 64 ? penaltyOf<std::uint64_t>(rows, cols, n, h) : penaltyOf<Line>(rows, cols, n, h);
}

// Scores the data modules alone: fixed patterns and format bits are not in the lines and count as
// light, so adding them would change which masks are chosen. On a tie the lowest mask number
// stays.
int bestMask(const Line* onesRows, const Line* onesCols, const MaskLines& lines, int n, int h) {
  int best = 0;
  long bestScore = -1;
  Line rows[128], cols[128];
  for (int k = 0; k < 8; ++k) {
    for (int i = 0; i < n; ++i) rows[i] = onesRows[i] ^ lines.rows[k][i], cols[i] = onesCols[i] ^ lines.cols[k][i];
    const long score = penalty(rows, cols, n, h);
    if (bestScore < 0 || score < bestScore) bestScore = score, best = k;
  }
  return best;
}

int alphanumericValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  switch (c) {
    case ' ': return 36;
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    case ':': return 44;
  }
  // Lower case letters have no value here, so effectiveMode moves such text to byte mode.
  return -1;
}

// The mode the bytes are really written in: 1 numeric, 2 alphanumeric, 4 byte.
int effectiveMode(const QByteArray& bytes, QChar mode) {
  if (mode == u'N') {
    for (char c : bytes)
      if (c < '0' || c > '9') return 4;
    return 1;
  }
  if (mode == u'A') {
    for (char c : bytes)
      if (alphanumericValue(c) < 0) return 4;
    return 2;
  }
  return 4;
}

int countBits(int mode, int version) {
  // The count field widens at version 10; with 14 as the highest version the next widening is not
  // needed.
  if (mode == 1) return 10 + (version >= 10 ? 2 : 0);
  if (mode == 2) return 9 + (version >= 10 ? 2 : 0);
  return 8 + (version >= 10 ? 8 : 0);
}

// Must agree with the segments EncodeQRMatrix writes, because QRFits decides from this alone.
// Eight digits in version 1 take 4 + 10 + 20 + 7 = 41 bits.
long segmentBits(int mode, int version, qsizetype n) {
  long data = 0;
  if (mode == 1) data = 10 * (n / 3) + (n % 3 == 2 ? 7 : n % 3 == 1 ? 4 : 0);
  else if (mode == 2) data = 11 * (n / 2) + 6 * (n % 2);
  else data = 8 * long(n);
  return 4 + countBits(mode, version) + data;
}

}  // namespace

bool IsQRVersion(int version) { return std::find(kQRVersions.begin(), kQRVersions.end(), version) != kQRVersions.end(); }

const QRVersionLevel* QRTable(int version, int levelIndex) {
  const auto it = tables().levels.find(version);
  if (it == tables().levels.end() || levelIndex < 0 || levelIndex > 2) return nullptr;
  // Points into the static tables, so it stays valid and needs no freeing.
  return &it->second[levelIndex];
}

const std::vector<std::uint8_t>* QRFrame(int version) {
  const auto it = tables().frames.find(version);
  return it == tables().frames.end() ? nullptr : &it->second;
}

std::span<const std::uint8_t> QRGeneratorRow(int k, int c) {
  const auto it = tables().generators.find(k);
  if (it == tables().generators.end() || c < 0 || c > 255) return {};
  return std::span<const std::uint8_t>(it->second).subspan(size_t(c) * k, k);
}

int QRLevelIndex(QChar level) {
  if (level == u'H') return 2;
  if (level == u'L') return 1;
  // Any other letter, a null character included, is treated as M.
  return 0;
}

bool QRFits(const QByteArray& bytes, int version, QChar mode, QChar level) {
  const QRVersionLevel* t = QRTable(version, QRLevelIndex(level));
  if (!t || bytes.isEmpty()) return false;
  const int m = effectiveMode(bytes, mode);
  // In byte mode below version 10 the field has 8 bits, which limits the count to 255.
  if (bytes.size() >= (1 << countBits(m, version))) return false;  // the count would not fit its field
  // The terminator is not counted, since it may be shortened or dropped when the data fills the
  // symbol.
  return segmentBits(m, version, bytes.size()) <= 8L * t->dataCodewords;
}

// Joins the segments into bytes, highest bit first. The letter A in byte mode at version 1,
// terminator included, gives 64, 20, 16, and the fillers 236, 17, 236 and so on follow up to the
// data size.
std::vector<std::uint8_t> PackQRCodewords(std::span<const QRSegment> segments, int dataCodewords) {
  std::vector<std::uint8_t> out;
  out.reserve(dataCodewords);
  std::uint32_t acc = 0;
  int filled = 0;
  for (const QRSegment& s : segments) {
    // A segment of zero bits ends the list early.
    if (s.bits == 0) break;
    for (int b = s.bits - 1; b >= 0; --b) {
      acc = acc << 1 | ((s.value >> b) & 1);
      if (++filled == 8) out.push_back(std::uint8_t(acc)), acc = 0, filled = 0;
    }
  }
  if (filled) out.push_back(std::uint8_t(acc << (8 - filled)));
  for (bool first = true; int(out.size()) < dataCodewords; first = !first) out.push_back(first ? 236 : 17);
  return out;
}

// The block totals include the k check codewords, so a block takes total - k bytes of data. An
// unknown k returns the data alone.
std::vector<std::uint8_t> AddQRErrorCorrection(std::span<const std::uint8_t> data, int k, std::span<const int> blockTotals) {
  std::vector<std::uint8_t> out(data.begin(), data.end());
  const auto it = tables().generators.find(k);
  if (it == tables().generators.end()) return out;
  const std::uint8_t* rows = it->second.data();
  size_t start = 0;
  std::uint8_t r[32];
  for (int total : blockTotals) {
    const int count = total - k;
    std::fill(r, r + k, 0);
    for (int i = 0; i < count && start + i < data.size(); ++i) {
      // One step of polynomial division: the leading byte leaves the register and its multiple of
      // the generator is added to the rest.
      const std::uint8_t lead = data[start + i] ^ r[0];
      std::copy(r + 1, r + k, r);
      r[k - 1] = 0;
      // A zero lead adds nothing, and row 0 of the table is not zero, so it must be skipped.
      if (lead) {
        const std::uint8_t* row = rows + size_t(lead) * k;
        for (int j = 0; j < k; ++j) r[j] ^= row[j];
      }
    }
    out.insert(out.end(), r, r + k);
    start += count;
  }
  return out;
}

// Picks a mask for a matrix prepared by the caller, where bit k of a byte tells whether the module
// is dark under mask k. A side outside 1 to 127 or too small a matrix gives mask 0.
int SelectQRMask(std::span<const std::uint8_t> working, int n, int h) {
  if (n <= 0 || n > 127 || working.size() < size_t(n) * n) return 0;
  int best = 0;
  long bestScore = -1;
  Line rows[128], cols[128];
  for (int k = 0; k < 8; ++k) {
    std::fill(rows, rows + n, Line(0));
    std::fill(cols, cols + n, Line(0));
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if ((working[size_t(y) * n + x] >> k) & 1) rows[y] |= Line(1) << x, cols[x] |= Line(1) << y;
    const long score = penalty(rows, cols, n, h);
    if (bestScore < 0 || score < bestScore) bestScore = score, best = k;
  }
  return best;
}

QRMatrix EncodeQRMatrix(const QByteArray& bytes, int version, QChar modeLetter, QChar levelLetter, int forcedMask) {
  const int level = QRLevelIndex(levelLetter);
  const QRVersionLevel* t = QRTable(version, level);
  if (bytes.isEmpty() || !t || !QRFits(bytes, version, modeLetter, levelLetter)) return {};
  const int mode = effectiveMode(bytes, modeLetter);
  std::vector<QRSegment> segments;
  segments.reserve(size_t(bytes.size()) + 4);
  segments.push_back({std::uint32_t(mode), 4});
  segments.push_back({std::uint32_t(bytes.size()), countBits(mode, version)});
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (mode == 1) {
    qsizetype i = 0;
    // Three digits take 10 bits, and a rest of two or one takes 7 or 4: "0123" is written as 12 in
    // 10 bits and 3 in 4 bits.
    for (; i + 2 < n; i += 3) segments.push_back({std::uint32_t((b[i] - '0') * 100 + (b[i + 1] - '0') * 10 + (b[i + 2] - '0')), 10});
    if (n - i == 2) segments.push_back({std::uint32_t((b[i] - '0') * 10 + (b[i + 1] - '0')), 7});
    if (n - i == 1) segments.push_back({std::uint32_t(b[i] - '0'), 4});
  } else if (mode == 2) {
    qsizetype i = 0;
    // Two characters make one base 45 number, at most 2024, which fits 11 bits: "AC" is 45 * 10 +
    // 12 = 462.
    for (; i + 1 < n; i += 2)
      segments.push_back({std::uint32_t(45 * alphanumericValue(char(b[i])) + alphanumericValue(char(b[i + 1]))), 11});
    if (i < n) segments.push_back({std::uint32_t(alphanumericValue(char(b[i]))), 6});
  } else {
    for (qsizetype i = 0; i < n; ++i) segments.push_back({b[i], 8});
  }
  const long capacity = 8L * t->dataCodewords;
  long used = 0;
  for (const QRSegment& s : segments) used += s.bits;
  // The terminator is four zero bits, or as many as there is room for, and is left out when the
  // data fills the capacity exactly.
  if (used <= capacity - 4) segments.push_back({0, 4});
  else if (used < capacity) segments.push_back({0, int(capacity - used)});
  const std::vector<std::uint8_t> data = PackQRCodewords(segments, t->dataCodewords);
  const std::vector<std::uint8_t> all = AddQRErrorCorrection(data, t->k, t->blockTotals);

  // The working matrix as bit lines: which data modules hold a 1 (remainder bits are 0); each
  // mask's lines are the same XOR that mask's condition.
  const int size = 17 + 4 * version, h = int(t->x.size());
  Line onesRows[128] = {}, onesCols[128] = {};
  const int bits = int(all.size()) * 8;
  // Bit p of the codewords belongs to module (x[p], y[p]), highest bit of a byte first.
  for (int p = 0; p < bits && p < h; ++p)
    if ((all[p / 8] >> (7 - p % 8)) & 1) {
      onesRows[t->y[p]] |= Line(1) << t->x[p];
      onesCols[t->x[p]] |= Line(1) << t->y[p];
    }
  // at cannot throw here, because QRTable has already found the version and both tables are filled
  // from the same rows.
  const MaskLines& lines = tables().maskLines.at(version)[level];
  const int mask = forcedMask >= 0 && forcedMask < 8 ? forcedMask : bestMask(onesRows, onesCols, lines, size, h);
  Line rows[128];
  const std::vector<Line>& frame = tables().frameRows.at(version);
  // Data and mask lines touch only free modules, so the frame can be laid over them with OR.
  for (int y = 0; y < size; ++y) rows[y] = (onesRows[y] ^ lines.rows[mask][y]) | frame[y];
  const std::uint16_t format = tables().format[8 * level + mask];
  // The format word depends on the mask, so it comes last; both copies go into areas the frame
  // left light.
  for (int k = 0; k < 15; ++k)
    if ((format >> (14 - k)) & 1) {
      rows[kFormatY1[k]] |= Line(1) << kFormatX1[k];
      rows[t->formatY[k]] |= Line(1) << t->formatX[k];
    }
  QRMatrix result;
  result.size = size;
  result.dark.resize(size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) result.dark[size_t(y) * size + x] = std::uint8_t((rows[y] >> x) & 1);
  return result;
}

// 0 means that the text fits and 1 that it does not. An empty text counts as fitting, although
// EncodeQRMatrix gives no matrix for it.
int TryQREncode(int version, const QString& text, const QString& level, const QString& mode, const QString& charset) {
  if (text.isEmpty()) return 0;
  const QByteArray bytes = TextToCodeBytes(text, charset);
  const QChar m = mode.isEmpty() ? QChar() : mode[0];
  const QChar l = level.isEmpty() ? QChar() : level[0];
  return QRFits(bytes, version, m, l) ? 0 : 1;
}

void DrawQRCode(zvo::gdi::Canvas& canvas, int left, int top, int version, int moduleWidth, int angle,
                const QString& text, const QString& level, const QString& mode, const QString& charset,
                ColorRef background, ColorRef foreground, int fontSize) {
  const QByteArray bytes = TextToCodeBytes(text, charset);
  const QRMatrix matrix = EncodeQRMatrix(bytes, version, mode.isEmpty() ? QChar() : mode[0],
                                         level.isEmpty() ? QChar() : level[0]);
  using namespace zvo::gdi;
  // An empty matrix stands for no data or too much of it, and the text tells which. The brush,
  // font and text colour set here remain on the canvas.
  if (matrix.empty()) {
    Brush b = canvas.brush();
    b.style = BS_NULL;
    canvas.setBrush(b);
    canvas.setBkMode(TRANSPARENT);
    LogFont f = canvas.font();
    // Adding 36, half of 72, rounds to nearest: 9 points give 900 / 72 = 12.
    f.height = -((fontSize * 96 + 36) / 72);
    f.escapement = f.orientation = 0;
    canvas.setFont(f);
    canvas.setTextColor(0x0000FF);
    canvas.textOut(left, top, text.isEmpty() ? QStringLiteral("QRCode data null") : QStringLiteral("QRCode data overflow"));
    return;
  }
  // At least one pixel per module; the upper limit keeps the whole side, with its one-module
  // margins, within 2^28.
  const int w = std::clamp(moduleWidth, 1, (1 << 28) / (17 + 4 * version + 2));
  const int n = matrix.size, side = w * (n + 2);
  if (background != clDefault) {
    canvas.setBrush(Brush{BS_SOLID, background});
    // The pen has the ground's colour, so the rectangle shows no outline.
    canvas.setPen(Pen{PS_SOLID, 1, background});
    canvas.rectangle(Rect{left, top, left + side + 1, top + side + 1});
  }
  if (foreground == clDefault) return;
  canvas.setPen(Pen{PS_SOLID, 1, foreground});
  const Brush ink{BS_SOLID, foreground};
  canvas.setBrush(ink);
  // Quarter turns only; any other angle draws the symbol as it stands.
  const int q = angle == 90 ? 1 : angle == 180 ? 2 : angle == 270 ? 3 : 0;
  // Cell (c, r) of the turned symbol shows module (x, y); runs along a cell row are painted at once.
  auto darkAtCell = [&](int c, int r) {
    switch (q) {
      case 1: return matrix.at(n - 1 - r, c);  // 90: (c, r) = (y, n - 1 - x)
      case 2: return matrix.at(n - 1 - c, n - 1 - r);
      case 3: return matrix.at(r, n - 1 - c);  // 270: (c, r) = (n - 1 - y, x)
      default: return matrix.at(c, r);
    }
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n;) {
      if (!darkAtCell(c, r)) {
        ++c;
        continue;
      }
      // Neighbouring dark cells become one rectangle, which saves calls and leaves no seams
      // between them when the drawing is scaled.
      int end = c;
      while (end < n && darkAtCell(end, r)) ++end;
      // One cell of margin plus one pixel: with 4 pixel modules the first cell starts at left + 5.
      // The ground above is one pixel larger for this reason.
      const int x = left + w * (c + 1) + 1, y = top + w * (r + 1) + 1;
      canvas.fillRect(Rect{x, y, x + w * (end - c), y + w}, ink);
      c = end;
    }
}

}  // namespace zvo::codes
