// BMP read and written by hand. Every read goes through Reader, which checks bounds.
#include "platform/image/Bmp.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/image/ImageError.h"
#include "platform/image/ImageLimits.h"

namespace zvo::image {
namespace {

// Turns BMP bytes into a QImage and a QImage into a 24-bit BMP. decodeBmp checks the signature,
// lets readHeader reject layouts the row readers do not handle, loads the colour table, allocates
// the image and fills it through readRleRows or readPlainRows. The order matters, because the
// later steps take size, bit depth and masks from Header without checking them again. Problems
// found here leave as an ImageError through fail(). encodeBmp takes a separate path and builds the
// whole file in one byte array.
enum Compression : quint32 { Plain = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

[[noreturn]] void fail(const QString& reason) { throw ImageError(QStringLiteral("BMP: ") + reason); }

// Only points at the bytes; the array they belong to must outlive it.
struct Reader {
  const uchar* data;
  qint64 size;
  void need(qint64 offset, qint64 length) const {
    // Compares with size - offset instead of adding offset and length, so huge values cannot
    // overflow. With size 100, offset 98 and length 4 fail because only 2 bytes remain; offset 100
    // with length 0 passes.
    if (offset < 0 || length < 0 || offset > size || length > size - offset) fail(QStringLiteral("unexpected end of data"));
  }
  quint32 u8(qint64 at) const { return need(at, 1), data[at]; }
  // Building the value from single bytes gives the same result on any host byte order and needs no
  // alignment.
  quint32 u16(qint64 at) const { return need(at, 2), quint32(data[at]) | quint32(data[at + 1]) << 8; }
  quint32 u32(qint64 at) const { return need(at, 4), u16(at) | u16(at + 2) << 16; }
};

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
  quint32 mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(quint32 m) : mask(m) {
    // Without this return an empty mask would give a shift of 32, which is undefined for a 32-bit
    // value.
    if (!mask) return;
    shift = std::countr_zero(mask);
    // Mask 0x03E0 gives shift 5 and 5 bits. The width runs from the lowest to the highest set bit,
    // so gaps inside a mask count too.
    bits = std::bit_width(mask >> shift);
  }
  // The caller chooses what an absent channel yields: 0 for a colour, 255 for alpha.
  int value(quint32 pixel, int missing) const {
    if (!mask) return missing;
    const quint32 v = (pixel & mask) >> shift;
    // Wide channels keep their top 8 bits: the 10-bit value 1023 becomes 1023 >> 2 = 255.
    if (bits >= 8) return int(v >> (bits - 8));
    const quint32 top = (1u << bits) - 1;
    // Adding half the divisor rounds to nearest. For 5 bits, 16 becomes (4080 + 15) / 31 = 132,
    // and 31 reaches exactly 255.
    return int((v * 255 + top / 2) / top);
  }
};

struct Header {
  qint64 width = 0;
  qint64 height = 0;  // rows; topDown tells their order
  bool topDown = false;
  int bitCount = 0;
  quint32 compression = Plain;
  quint32 colorsUsed = 0;
  qint64 paletteAt = 0;
  int paletteEntrySize = 4;
  // A zero mask means that the file does not describe that channel.
  quint32 masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
};

Header readHeader(const Reader& in) {
  Header h;
  // The size field tells which header layout follows; offsets here count from the start of the
  // file, whose own header takes 14 bytes.
  const quint32 headerSize = in.u32(14);
  if (headerSize == 12) {  // OS/2 1.x core header
    h.width = in.u16(18);
    h.height = in.u16(20);
    h.bitCount = int(in.u16(24));
    h.paletteEntrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    h.width = qint32(in.u32(18));
    // Widened to 64 bits before the sign is removed, so that even -2147483648 can be negated.
    const qint64 height = qint32(in.u32(22));
    h.topDown = height < 0;
    h.height = h.topDown ? -height : height;
    h.bitCount = int(in.u16(28));
    h.compression = in.u32(30);
    h.colorsUsed = in.u32(46);
  } else {
    fail(QStringLiteral("unsupported header size %1").arg(headerSize));
  }
  h.paletteAt = 14 + qint64(headerSize);
  // Runs before width and height enter any stride or allocation arithmetic.
  checkImageSize(h.width, h.height, "BMP");

  const int bits = h.bitCount;
  // Lists what the row readers can decode; any other compression value or bit depth ends at the
  // fail() below.
  const bool valid = (h.compression == Plain && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                     (h.compression == Rle8 && bits == 8) || (h.compression == Rle4 && bits == 4) ||
                     (h.compression == BitFields && (bits == 16 || bits == 32));
  if (!valid) fail(QStringLiteral("unsupported combination of %1 bits and compression %2").arg(bits).arg(h.compression));
  if (h.topDown && (h.compression == Rle8 || h.compression == Rle4)) fail(QStringLiteral("compressed rows cannot be top-down"));

  if (h.compression == BitFields) {
    // Masks sit inside a larger header, or follow a 40-byte one.
    const qint64 at = headerSize >= 52 ? 54 : h.paletteAt;
    for (int i = 0; i < 3; ++i) h.masks[i] = in.u32(at + 4 * i);
    // The fourth mask, at offset 66, exists only in headers of 56 bytes or more; in shorter ones
    // alpha stays 0 and the image is opaque.
    if (headerSize >= 56) h.masks[3] = in.u32(54 + 12);
    if (headerSize == 40) h.paletteAt += 12;
  } else if (bits == 16) {
    // Five bits per colour; the top bit of the pixel is ignored.
    h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  } else if (bits == 32) {
    // No alpha mask is set, so the fourth byte of each pixel is ignored.
    h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
  }
  return h;
}

std::vector<QRgb> readPalette(const Reader& in, const Header& h) {
  if (h.bitCount > 8) return {};
  const quint32 full = 1u << h.bitCount;
  // Zero stands for a full table, and a larger count is cut to what the bit depth can address: 300
  // colours at 4 bits become 16.
  const quint32 count = h.colorsUsed == 0 || h.colorsUsed > full ? full : h.colorsUsed;
  std::vector<QRgb> palette(count);
  in.need(h.paletteAt, qint64(count) * h.paletteEntrySize);
  for (quint32 i = 0; i < count; ++i) {
    const qint64 at = h.paletteAt + qint64(i) * h.paletteEntrySize;
    // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is skipped.
    palette[i] = qRgb(int(in.u8(at + 2)), int(in.u8(at + 1)), int(in.u8(at)));
  }
  return palette;
}

// An index past the colour table has no colour; show it black.
QRgb paletteColor(const std::vector<QRgb>& palette, quint32 index) {
  return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
}

void readPlainRows(const Reader& in, qint64 offset, const Header& h, const std::vector<QRgb>& palette, QImage& image) {
  // Rows are padded to 32 bits: 10 pixels of 1 bit take (10 + 31) / 32 * 4 = 4 bytes.
  const qint64 stride = (h.width * h.bitCount + 31) / 32 * 4;
  // This single check covers all rows, which is why the loop below may read through raw pointers.
  in.need(offset, stride * h.height);
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]), alpha(h.masks[3]);
  for (qint64 row = 0; row < h.height; ++row) {
    const uchar* p = in.data + offset + row * stride;
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(int(h.topDown ? row : h.height - 1 - row)));
    for (qint64 x = 0; x < h.width; ++x) {
      switch (h.bitCount) {
        // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 and shifts it by 7 - 2 =
        // 5.
        case 1: target[x] = paletteColor(palette, (p[x / 8] >> (7 - x % 8)) & 1); break;
        // Even columns use the high nibble, odd ones the low nibble.
        case 4: target[x] = paletteColor(palette, (p[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: target[x] = paletteColor(palette, p[x]); break;
        case 24: target[x] = qRgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]); break;
        default: {
          const uchar* q = p + x * (h.bitCount / 8);
          // The fourth byte becomes unsigned before it moves up 24 bits, which keeps it out of the
          // sign bit of an int.
          const quint32 v = h.bitCount == 16 ? quint32(q[0] | q[1] << 8) : quint32(q[0] | q[1] << 8 | q[2] << 16) | quint32(q[3]) << 24;
          target[x] = qRgba(red.value(v, 0), green.value(v, 0), blue.value(v, 0), alpha.value(v, 255));
        }
      }
    }
  }
}

// Run-length rows, always bottom-up. Pixels the codes skip keep colour table entry 0.
void readRleRows(const Reader& in, qint64 offset, const Header& h, const std::vector<QRgb>& palette, QImage& image) {
  const bool four = h.compression == Rle4;
  // Holds indexes with row 0 at the bottom; they become colours only after the codes are read.
  std::vector<uchar> indexes(size_t(h.width * h.height), 0);
  auto put = [&](qint64 x, qint64 y, uchar index) {
    // Drops whatever falls outside the picture, so an overlong run is cut at the right edge and
    // does not wrap into the next row.
    if (x < h.width && y < h.height) indexes[size_t(y * h.width + x)] = index;
  };
  qint64 at = offset, x = 0, y = 0;
  // Ends at the top row even without an end-of-picture code; data that stops earlier fails in
  // u8().
  while (y < h.height) {
    const quint32 count = in.u8(at), value = in.u8(at + 1);
    at += 2;
    if (count > 0) {  // a run of one index, or of two alternating nibbles
      // In 4-bit data, count 5 with value 0x12 yields 1, 2, 1, 2, 1.
      for (quint32 i = 0; i < count; ++i) put(x++, y, uchar(four ? (i % 2 ? value & 15 : value >> 4) : value));
    } else if (value == 0) {  // end of row
      x = 0, ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // move right and up
      // Moves the position without writing, so the skipped pixels keep index 0.
      x += in.u8(at), y += in.u8(at + 1);
      at += 2;
    } else {  // literal indexes, padded to a 16-bit boundary
      // Here value is 3 to 255, as smaller ones are the codes above. Five 4-bit indexes take 3
      // bytes, and the odd count adds one padding byte, so at moves by 4.
      const qint64 bytes = four ? (value + 1) / 2 : value;
      in.need(at, bytes);
      for (quint32 i = 0; i < value; ++i)
        put(x++, y, uchar(four ? (in.data[at + i / 2] >> (i % 2 ? 0 : 4)) & 15 : in.data[at + i]));
      at += bytes + (bytes & 1);
    }
  }
  for (qint64 row = 0; row < h.height; ++row) {
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(int(h.height - 1 - row)));
    for (qint64 col = 0; col < h.width; ++col) target[col] = paletteColor(palette, indexes[size_t(row * h.width + col)]);
  }
}

void put16(QByteArray& out, quint32 v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}
// Low half first, and put16 writes the low byte first: 0x01020304 becomes 04 03 02 01.
void put32(QByteArray& out, quint32 v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

QImage decodeBmp(const QByteArray& bytes) {
  const Reader in{reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()};
  if (in.size < 2 || in.data[0] != 'B' || in.data[1] != 'M') fail(QStringLiteral("not a bitmap file"));
  // Taken from the file unchecked; the row readers test it against the data size before using it.
  const qint64 pixelsAt = in.u32(10);
  const Header h = readHeader(in);
  const std::vector<QRgb> palette = readPalette(in, h);

  // Only a file with an alpha mask gets an image format with transparency.
  const bool alpha = h.masks[3] != 0;
  QImage image(int(h.width), int(h.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) fail(QStringLiteral("out of memory for %1 x %2").arg(h.width).arg(h.height));
  if (h.compression == Rle8 || h.compression == Rle4) readRleRows(in, pixelsAt, h, palette, image);
  else readPlainRows(in, pixelsAt, h, palette, image);
  return image;
}

QByteArray encodeBmp(const QImage& image) {
  checkEncodable(image.width(), image.height(), INT32_MAX, "BMP");
  // Gives one QRgb per pixel whatever the input format. Alpha is then left out, without blending
  // against a background.
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  const qint64 stride = (qint64(source.width()) * 3 + 3) / 4 * 4;
  const qint64 total = 54 + stride * source.height();
  // The file size field has 32 bits, so larger totals are refused before memory is reserved.
  if (total > 0xFFFFFFFFLL) fail(QStringLiteral("%1 x %2 does not fit the format").arg(source.width()).arg(source.height()));

  QByteArray out;
  out.reserve(qsizetype(total));
  out.append("BM");
  put32(out, quint32(total));
  put32(out, 0);   // reserved
  put32(out, 54);  // pixel data offset
  put32(out, 40);  // header size
  put32(out, quint32(source.width()));
  put32(out, quint32(source.height()));  // positive: bottom-up
  put16(out, 1);                         // planes
  put16(out, 24);
  put32(out, Plain);
  put32(out, quint32(stride * source.height()));
  // A negative resolution would turn into a huge unsigned number, so it is written as 0.
  put32(out, quint32(qMax(0, source.dotsPerMeterX())));
  put32(out, quint32(qMax(0, source.dotsPerMeterY())));
  put32(out, 0);  // colours used
  put32(out, 0);  // important colours
  out.resize(qsizetype(total), '\0');  // rows and their padding
  // Taken after the final resize, since growing the array could move its storage.
  char* row = out.data() + 54;
  // The source is read from the bottom up while row moves forward, which gives the order a
  // positive height announces.
  for (int y = source.height() - 1; y >= 0; --y, row += stride) {
    const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      row[3 * x] = char(qBlue(line[x]));
      row[3 * x + 1] = char(qGreen(line[x]));
      row[3 * x + 2] = char(qRed(line[x]));
    }
  }
  return out;
}

}  // namespace zvo::image
