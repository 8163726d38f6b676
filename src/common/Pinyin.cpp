/*
 * Encodes the text to ANSI bytes and walks them, taking two bytes as one character when both are
 * at least 160. Such a pair is looked up first among a few symbols, then by its GB2312 position in
 * the letter table. The arithmetic relies on the ANSI code page using GB2312 positions for
 * Chinese.
 */
#include "common/Pinyin.h"

#include "platform/text/TextConversion.h"

namespace zvox {
namespace {

// Both ends are included. The ranges do not overlap, so a code yields at most one letter.
struct LetterRange {
  char letter;
  int first, last;  // position codes: (row - 160) * 100 + (column - 160)
};

constexpr LetterRange kLetterRanges[] = {
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273}, {'E', 2274, 2301},
    {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786}, {'J', 2787, 3105}, {'K', 3106, 3211},
    {'L', 3212, 3471}, {'M', 3472, 3634}, {'N', 3635, 3722}, {'O', 3723, 3729}, {'P', 3730, 3857},
    {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557}, {'W', 4558, 4683},
    {'X', 4684, 4924}, {'Y', 4925, 5248}, {'Z', 5249, 5589},
};

// The double-byte symbols with an answer of their own.
QByteArray symbolAnswer(unsigned char row, unsigned char column) {
  if (row == 0xA1 && column == 0xD3) return "F";  // ∮
  if (row == 0xA1 && column == 0xE6) return "D";  // ℃
  if (row == 0xA2 && column >= 0xF1 && column <= 0xFC) return QByteArray::number(column - 0xF0);  // Ⅰ to Ⅻ
  return {};
}

}  // namespace

QString GetFirstPinyin(const QString& text) {
  const QByteArray bytes = zvo::text::encode(text, QStringLiteral("ansi"));
  QByteArray out;
  for (int i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    // The last byte is paired with 0, so it is copied alone and nothing is read past the end.
    if (b < 160 || next < 160) {
      out += bytes[i];
      ++i;
      continue;
    }
    i += 2;
    const QByteArray symbol = symbolAnswer(b, next);
    if (!symbol.isEmpty()) {
      out += symbol;
      continue;
    }
    // Bytes B0 A1 give (176 - 160) * 100 + (161 - 160) = 1601, the first code of A. Codes above
    // 5589 match no range and add nothing.
    const int code = (b - 160) * 100 + (next - 160);
    for (const LetterRange& r : kLetterRanges)
      if (code >= r.first && code <= r.last) out += r.letter;
  }
  return zvo::text::decode(out, QStringLiteral("ansi"));
}

}  // namespace zvox
