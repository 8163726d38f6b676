/*
 * Turns bytes into line-broken base64 and back through 24-bit groups, three bytes to four
 * characters. ConvertBase64Text wraps both directions in the ANSI conversion of the text. Decoding
 * reports no errors: it yields the whole bytes it can collect, and empty input gives empty output.
 */
#include "common/Base64Text.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/TextConversion.h"

namespace zvox {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

QString EncodeBase64Lines(const QByteArray& bytes) {
  QByteArray out;
  int lineLength = 0;
  auto put = [&](char c) {
    out += c;
    // A full last line gets the break too: 57 bytes give 76 characters and a trailing CR LF.
    if (++lineLength == 76) {
      out += "\r\n";
      lineLength = 0;
    }
  };
  for (qsizetype i = 0; i < bytes.size(); i += 3) {
    const qsizetype n = std::min<qsizetype>(3, bytes.size() - i);
    uint32_t group = 0;
    for (qsizetype k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
    // n bytes fill n + 1 characters and the rest is padding: the single byte 0x4D gives "TQ==".
    for (int k = 0; k < 4; ++k) put(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
  }
  return QString::fromLatin1(out);
}

QByteArray DecodeBase64Loose(const QByteArray& text) {
  QByteArray out;
  uint32_t group = 0;
  int count = 0;
  auto flush = [&] {
    // count sextets carry count * 6 / 8 whole bytes
    const int bytes = count * 6 / 8;
    // Left-aligns a short group to 24 bits: "TQ" is 1232, shifted by 12 to 0x4D0000, which yields
    // 0x4D. A lone character yields no byte.
    group <<= 6 * (4 - count);
    for (int k = 0; k < bytes; ++k) out += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
    group = 0;
    count = 0;
  };
  for (const char c : text) {
    if (c == '=') {
      flush();
      continue;
    }
    const int v = sextet(c);
    if (v < 0) continue;
    group = group << 6 | static_cast<uint32_t>(v);
    if (++count == 4) flush();
  }
  // Emits the last group of text that ends without padding.
  flush();
  return out;
}

QString ConvertBase64Text(bool encode, const QString& text) {
  if (encode) return EncodeBase64Lines(zvo::text::encode(text, QStringLiteral("ansi")));
  return zvo::text::decode(DecodeBase64Loose(zvo::text::encode(text, QStringLiteral("ansi"))), QStringLiteral("ansi"));
}

}  // namespace zvox
