#pragma once
// QR Code (model 2) in the seven versions 1, 2, 3, 5, 7, 10 and 14, levels L, M and H (Q is
// taken as M), one segment in numeric, alphanumeric or byte mode. Everything that depends on
// version and level (bit positions with the codeword interleaving applied, mask conditions,
// the second format copy, block structure, function patterns, generator rows) is computed once
// from the standard's rules when the library is loaded; nothing is read from files.
//
// Pure functions; nothing throws. Data that does not suit the chosen mode (a non-digit for "N",
// a character outside the 45 for "A") is encoded in byte mode. The tables are built before
// main and only read afterwards, so any thread may encode.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "codes/LinearCodes.h"
#include "platform/gdi/Canvas.h"

namespace zvo::codes {

constexpr std::array<int, 7> kQRVersions{1, 2, 3, 5, 7, 10, 14};
bool IsQRVersion(int version);

// Side n = 17 + 4V, [x][y] stored row by row; empty when no symbol can be drawn.
struct QRMatrix {
  int size = 0;
  std::vector<std::uint8_t> dark;  // dark[y * size + x]
  bool empty() const { return size == 0; }
  bool at(int x, int y) const { return dark[size_t(y) * size + x] != 0; }
};

// What a version and level bring: h = 8T + R bit positions in codeword order (all data
// codewords, then each block's EC codewords, block 0 first), their mask bytes (bit k: mask k's
// condition holds there), the second format copy, k EC codewords per block and the block totals.
struct QRVersionLevel {
  int version = 0;
  int dataCodewords = 0;
  int k = 0;
  std::vector<int> blockTotals;
  std::vector<std::uint8_t> x, y, mask;
  std::array<std::uint8_t, 15> formatX{}, formatY{};
};
// Level index: M 0, L 1, H 2. Null for a version that is not offered.
const QRVersionLevel* QRTable(int version, int levelIndex);
// The function patterns of a version: '1' modules, n x n row by row.
const std::vector<std::uint8_t>* QRFrame(int version);
// Row c of the generator of k EC codewords: c times g(x)'s coefficients below its leading 1.
std::span<const std::uint8_t> QRGeneratorRow(int k, int c);

// "H" gives H, "L" gives L, anything else M.
int QRLevelIndex(QChar level);

// True when the bytes fit the version at that level and mode.
bool QRFits(const QByteArray& bytes, int version, QChar mode, QChar level);
// mask -1 chooses the mask; 0..7 forces one.
QRMatrix EncodeQRMatrix(const QByteArray& bytes, int version, QChar mode, QChar level, int mask = -1);
// 1 when the text is not empty and does not fit the version, otherwise 0.
int TryQREncode(int version, const QString& text, const QString& level, const QString& mode, const QString& charset);

// The steps of EncodeQRMatrix.
struct QRSegment {
  std::uint32_t value;
  int bits;
};
std::vector<std::uint8_t> PackQRCodewords(std::span<const QRSegment> segments, int dataCodewords);
std::vector<std::uint8_t> AddQRErrorCorrection(std::span<const std::uint8_t> data, int k, std::span<const int> blockTotals);
// The working matrix holds each module's value under all eight masks (bit k: mask k).
int SelectQRMask(std::span<const std::uint8_t> working, int size, int h);

// The symbol with a one-module quiet zone (painted unless background is clDefault), turned by
// quarter turns counter-clockwise; or "QRCode data overflow" / "QRCode data null" in red.
void DrawQRCode(zvo::gdi::Canvas& canvas, int left, int top, int version, int moduleWidth, int angle,
                const QString& text, const QString& level, const QString& mode, const QString& charset,
                ColorRef background, ColorRef foreground, int fontSize);

}  // namespace zvo::codes
