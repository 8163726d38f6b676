/*
 * Converts between QImage and the bitmaps that metafile records carry: a header followed by a
 * colour table or masks, and a separate block of pixel rows. encodeDib writes a single form, 32
 * bits uncompressed. decodeDib checks the header's sizes against the two buffer lengths before it
 * reads a pixel, then unpacks row by row into an RGB32 image. Inconsistent input throws, while a
 * compression it does not read gives nullopt, so a caller can skip that picture and carry on.
 */
#include "platform/emf/Dib.h"

#include <cstring>

#include "platform/emf/MetafileError.h"

namespace zvo::emf {

namespace {

constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kBiRgb = 0, kBiBitfields = 3;
// Beyond this a bitmap is taken as a broken record rather than allocated.
constexpr qint64 kMaxPixels = qint64(1) << 28;

// Goes through memcpy because a field inside a record need not be aligned for T. The caller must
// already know that sizeof(T) bytes are there.
template <class T>
T read(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void put(QByteArray& out, qsizetype at, T v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

// Counts the zero bits below the mask's lowest set bit: 0x03E0 gives 5. A zero mask gives 0, as
// the loop would otherwise never end.
int maskShift(quint32 mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Stretches one masked channel to 0..255, rounding down. With mask 0x03E0 and pixel 0x0200, v is
// 16 and max is 31, so the result is 16 * 255 / 31 = 131. A zero mask returns early, since max
// would be 0 and the division would fail.
int scaleMasked(quint32 pixel, quint32 mask) {
  if (!mask) return 0;
  const quint32 v = (pixel & mask) >> maskShift(mask);
  const quint32 max = mask >> maskShift(mask);
  return int(v * 255 / max);
}

}  // namespace

Dib encodeDib(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  Dib dib;
  dib.info = QByteArray(kInfoHeaderSize, '\0');
  put<quint32>(dib.info, 0, kInfoHeaderSize);
  put<qint32>(dib.info, 4, w);
  put<qint32>(dib.info, 8, h);  // positive: bottom-up, which every reader knows
  put<quint16>(dib.info, 12, 1);
  put<quint16>(dib.info, 14, 32);
  put<quint32>(dib.info, 16, kBiRgb);
  put<quint32>(dib.info, 20, quint32(w) * 4 * quint32(h));
  dib.bits = QByteArray(qsizetype(w) * 4 * h, '\0');
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
    // Image row 0 goes to the last stored row, to match the positive height in the header. Rows
    // need no padding, as 4 bytes per pixel is already a multiple of 4.
    char* row = dib.bits.data() + qsizetype(h - 1 - y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const quint32 bgrx = line[x] & 0x00FFFFFF;  // B, G, R, 0 in memory
      std::memcpy(row + x * 4, &bgrx, 4);
    }
  }
  return dib;
}

std::optional<QImage> decodeDib(const char* info, quint32 infoSize, const char* bits, quint32 bitsSize) {
  if (infoSize < kInfoHeaderSize) throw MetafileError("bitmap header too short");
  const quint32 headerSize = read<quint32>(info);
  if (headerSize < kInfoHeaderSize || headerSize > infoSize) throw MetafileError("bitmap header has a bad size");
  const qint32 width = read<qint32>(info + 4), rawHeight = read<qint32>(info + 8);
  const quint16 bitCount = read<quint16>(info + 14);
  const quint32 compression = read<quint32>(info + 16);
  const quint32 clrUsed = read<quint32>(info + 32);
  // INT32_MIN is refused because its positive counterpart does not fit a qint32.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) throw MetafileError("bitmap has no size");
  const bool topDown = rawHeight < 0;
  const qint64 height = topDown ? -qint64(rawHeight) : rawHeight;
  if (qint64(width) * height > kMaxPixels) throw MetafileError("bitmap too large");
  // This comes before the bit count test because JPEG and PNG bitmaps carry a bit count of 0; they
  // must give nothing, not throw.
  if (compression != kBiRgb && compression != kBiBitfields) return std::nullopt;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    throw MetafileError("bitmap has a bad bit count");
  if (compression == kBiBitfields && bitCount != 16 && bitCount != 32) throw MetafileError("bitfields need 16 or 32 bits");

  // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 = 12
  // bytes. The test below keeps the row reads further down inside bits.
  const qint64 stride = ((qint64(width) * bitCount + 31) / 32) * 4;
  if (stride * height > bitsSize) throw MetafileError("bitmap bits shorter than its size");

  // Colour table or masks follow the header.
  const char* table = info + headerSize;
  const quint32 tableBytes = infoSize - headerSize;
  std::vector<QRgb> palette;
  // The defaults for uncompressed 16-bit pixels, five bits per channel.
  quint32 masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bitCount == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (bitCount <= 8) {
    // A count of 0 stands for a full table, for example 16 entries at 4 bits.
    const quint32 entries = clrUsed ? clrUsed : (1u << bitCount);
    if (entries > 256 || quint64(entries) * 4 > tableBytes) throw MetafileError("bitmap colour table truncated");
    for (quint32 i = 0; i < entries; ++i) {
      const auto* q = reinterpret_cast<const uchar*>(table + i * 4);
      palette.push_back(qRgb(q[2], q[1], q[0]));
    }
  } else if (compression == kBiBitfields) {
    // The masks sit in the header when it is a V4/V5 one, else right after it.
    const char* at = headerSize >= 52 ? info + 40 : table;
    if (headerSize < 52 && tableBytes < 12) throw MetafileError("bitmap masks missing");
    for (int i = 0; i < 3; ++i) masks[i] = read<quint32>(at + 4 * i);
  }

  QImage image(width, int(height), QImage::Format_RGB32);
  if (image.isNull()) throw MetafileError("bitmap cannot be held in memory");
  for (qint64 y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uchar*>(bits + (topDown ? y : height - 1 - y) * stride);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (qint32 x = 0; x < width; ++x) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const qint64 bit = qint64(x) * bitCount;
          // The leftmost pixel sits in the highest bits. At 4 bits, x = 5 starts at bit 20: byte
          // 2, shift 8 - 4 - 4 = 0, the low half.
          const int shift = 8 - bitCount - int(bit % 8);
          const quint32 index = (row[bit / 8] >> shift) & ((1u << bitCount) - 1);
          // A table may hold fewer colours than the index can reach; such pixels turn black.
          out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
          break;
        }
        case 16: {
          const quint32 p = row[x * 2] | (quint32(row[x * 2 + 1]) << 8);
          out[x] = qRgb(scaleMasked(p, masks[0]), scaleMasked(p, masks[1]), scaleMasked(p, masks[2]));
          break;
        }
        case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
        default: {
          const quint32 p = read<quint32>(reinterpret_cast<const char*>(row) + x * 4);
          out[x] = compression == kBiRgb ? (0xFF000000u | (p & 0xFFFFFF))
                                         : qRgb(scaleMasked(p, masks[0]), scaleMasked(p, masks[1]), scaleMasked(p, masks[2]));
        }
      }
    }
  }
  return image;
}

}  // namespace zvo::emf
