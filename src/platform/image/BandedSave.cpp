// PNG rows go through libpng as they come (its errors longjmp back to the setjmp of each
// call; the state that lives across calls sits in the writer). BMP rows are placed bottom-up
// at their own offsets in the file. A GIF's bands are drawn twice: once to count the colours
// for its palette, once to write the rows.
#include "platform/image/BandedSave.h"

#include <QSaveFile>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/image/Bmp.h"
#include "platform/image/Gif.h"
#include "platform/image/GifPalette.h"
#include "platform/image/ImageError.h"
#include "platform/image/Jpeg.h"

namespace zvo::image {
namespace {

// Encodes a picture that a callback draws piece by piece, reusing one band image for PNG, BMP and
// GIF. saveImageInBands validates the size with maxRowsFor, then repeats the same round for each
// band: fill with white, paint, pass on only the rows that lie inside the picture. For PNG the
// calls must run pngStart, pngRows from top to bottom, pngEnd, all sharing one PngWriter; BMP
// writes its header first and then seeks for each row. Every branch ends in commit(), so an
// exception on the way there leaves the destination untouched.
constexpr qint64 kBmpHeader = 54;
constexpr qint64 kBmpMaxFile = 0xFFFFFFFFLL;  // the file size field has 32 bits
constexpr qint64 kSmallFormatSide = 65535;    // GIF's 16-bit sizes; JPEG's are smaller still

// Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, (15 + 3) / 4 * 4 = 16. The
// argument is 64-bit so that tripling a large width cannot overflow.
qint64 bmpStride(qint64 width) { return (width * 3 + 3) / 4 * 4; }

// A short write counts as a failure too. The exception leaves before commit(), which makes
// QSaveFile discard its temporary file.
void writeAll(QSaveFile& file, const char* data, qint64 size) {
  if (file.write(data, size) != size)
    throw ImageError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

void put16(char* at, quint16 v) { std::memcpy(at, &v, 2); }  // little-endian hosts only
void put32(char* at, quint32 v) { std::memcpy(at, &v, 4); }

// libpng keeps this object's address as its error and I/O pointer, so it must stay in place from
// pngStart until it is destroyed.
struct PngWriter {
  char message[256] = {};
  png_structp png = nullptr;
  png_infop info = nullptr;
  QSaveFile* file = nullptr;
  bool failedWrite = false;
  std::vector<png_byte> row;
  // Also runs for a BMP, where png is still null; libpng accepts that and does nothing.
  ~PngWriter() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// libpng requires that this handler does not return. At most 255 characters are copied into the
// zeroed buffer, so the text stays terminated, and the jump lands at the setjmp armed last.
void pngError(png_structp png, png_const_charp message) {
  auto* w = static_cast<PngWriter*>(png_get_error_ptr(png));
  std::strncpy(w->message, message ? message : "unknown error", sizeof w->message - 1);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to stderr.
void pngWarning(png_structp, png_const_charp) {}

// Reports a short write through png_error, which jumps away and never comes back here; a C++
// exception must not unwind through libpng's C frames.
void pngWrite(png_structp png, png_bytep data, size_t length) {
  auto* w = static_cast<PngWriter*>(png_get_io_ptr(png));
  if (w->file->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) {
    w->failedWrite = true;
    png_error(png, "cannot write the file");
  }
}

void pngFlush(png_structp) {}

// Called once longjmp is back in our own function, where throwing is possible again.
[[noreturn]] void pngFail(const PngWriter& w) {
  throw ImageError(QStringLiteral("PNG: %1").arg(QString::fromLatin1(w.message)));
}

void pngStart(PngWriter& w, int width, int height) {
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, pngError, pngWarning);
  if (!w.png) throw ImageError(QStringLiteral("PNG: cannot start the encoder"));
  // Armed before the first call that may raise an error; a failed png_create_write_struct returns
  // null instead of jumping here.
  if (setjmp(png_jmpbuf(w.png))) pngFail(w);
  w.info = png_create_info_struct(w.png);
  if (!w.info) png_error(w.png, "out of memory");
  // The format holds 2^31 - 1 rows; libpng's own default stops at a million.
  png_set_user_limits(w.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_write_fn(w.png, &w, pngWrite, pngFlush);
  png_set_IHDR(w.png, w.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
}

// Arms setjmp anew because the function that armed it before has returned, and jumping into a
// finished frame is undefined. Rows must arrive in picture order, as libpng writes them
// sequentially.
void pngRows(PngWriter& w, const QImage& band, int rows) {
  if (setjmp(png_jmpbuf(w.png))) pngFail(w);
  for (int y = 0; y < rows; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    png_byte* out = w.row.data();
    for (int x = 0; x < band.width(); ++x) {
      *out++ = png_byte(qRed(in[x]));
      *out++ = png_byte(qGreen(in[x]));
      *out++ = png_byte(qBlue(in[x]));
    }
    png_write_row(w.png, w.row.data());
  }
}

void pngEnd(PngWriter& w) {
  if (setjmp(png_jmpbuf(w.png))) pngFail(w);
  png_write_end(w.png, nullptr);
}

// Bytes not set here stay zero, which among others marks the pixels as uncompressed. For 5 x 2
// pixels the stride is 16, the pixel data 32 bytes and the file 86. The casts lose nothing because
// maxRowsFor has already limited the height.
void bmpHeader(QSaveFile& file, int width, int height) {
  const qint64 stride = bmpStride(width);
  char h[kBmpHeader] = {};
  h[0] = 'B', h[1] = 'M';
  put32(h + 2, quint32(kBmpHeader + stride * height));
  put32(h + 10, quint32(kBmpHeader));
  put32(h + 14, 40);
  put32(h + 18, quint32(width));
  put32(h + 22, quint32(height));  // positive: bottom-up
  put16(h + 26, 1);
  put16(h + 28, 24);
  put32(h + 34, quint32(stride * height));
  writeAll(file, h, kBmpHeader);
}

// Only the first 3 * width bytes of row are overwritten, so the padding keeps the zeros the caller
// put there.
void bmpRows(QSaveFile& file, const QImage& band, int top, int rows, int height, std::vector<char>& row) {
  const qint64 stride = bmpStride(band.width());
  for (int y = 0; y < rows; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    for (int x = 0; x < band.width(); ++x) {
      row[size_t(3 * x)] = char(qBlue(in[x]));
      row[size_t(3 * x + 1)] = char(qGreen(in[x]));
      row[size_t(3 * x + 2)] = char(qRed(in[x]));
    }
    // With height 10, top 4 and y 1, picture row 5 goes to slot 10 - 1 - 5 = 4, at 54 + 4 *
    // stride. The top row is written first and lies last, so the gap before it fills up as later
    // bands arrive.
    if (!file.seek(kBmpHeader + stride * (height - 1 - (top + y))))
      throw ImageError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    writeAll(file, row.data(), stride);
  }
}

}  // namespace

qint64 maxRowsFor(ImageFormat format, qint64 width) {
  if (width < 1) return 0;
  switch (format) {
    case ImageFormat::Png: return width <= PNG_UINT_31_MAX ? PNG_UINT_31_MAX : 0;
    case ImageFormat::Bmp: {
      if (width > INT32_MAX) return 0;
      // Width 1000 has a stride of 3000, and (4294967295 - 54) / 3000 allows 1431655 rows. When a
      // single row exceeds the file limit, the division gives 0.
      return std::min<qint64>(INT32_MAX, (kBmpMaxFile - kBmpHeader) / bmpStride(width));
    }
    case ImageFormat::Gif: return width <= kSmallFormatSide ? kSmallFormatSide : 0;
    case ImageFormat::Jpeg: return width <= 65500 ? 65500 : 0;  // libjpeg's largest side
    case ImageFormat::Unknown: return 0;
  }
  return 0;
}

void saveImageInBands(const QString& path, ImageFormat format, int width, int height, int bandHeight,
                      const BandPainter& paint, int jpegQuality) {
  if (format == ImageFormat::Unknown) throw ImageError(QStringLiteral("%1: unknown picture file format").arg(path));
  if (width < 1 || height < 1 || height > maxRowsFor(format, width))
    throw ImageError(QStringLiteral("%1 x %2 does not fit the format").arg(width).arg(height));
  // Zero or a negative height becomes 1, so the loops below always advance. The check above
  // guarantees height >= 1, which clamp needs for its bounds to be in order.
  bandHeight = std::clamp(bandHeight, 1, height);

  if (format == ImageFormat::Jpeg) {
    // A JPEG holds at most 65500 rows: the picture is drawn whole and encoded as one.
    QImage whole(width, height, QImage::Format_RGB32);
    if (whole.isNull()) throw ImageError(QStringLiteral("out of memory for %1 x %2").arg(width).arg(height));
    for (int top = 0; top < height; top += bandHeight) {
      const int rows = std::min(bandHeight, height - top);
      QImage band(width, bandHeight, QImage::Format_RGB32);
      band.fill(Qt::white);
      // The last band keeps its full height: with height 250 and bands of 100, the painter gets
      // top 200 and 100 rows, of which 50 are kept.
      paint(band, top);
      for (int y = 0; y < rows; ++y)
        std::memcpy(whole.scanLine(top + y), band.constScanLine(y), size_t(band.bytesPerLine()));
    }
    // Encoding finishes before the file is opened, so a failure here touches nothing on disk.
    const QByteArray bytes = encodeJpeg(whole, jpegQuality);
    // Releases the pixels before the encoded bytes are written.
    whole = QImage();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw ImageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    writeAll(file, bytes.constData(), bytes.size());
    if (!file.commit()) throw ImageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return;
  }

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw ImageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  QImage band(width, bandHeight, QImage::Format_RGB32);
  if (band.isNull()) throw ImageError(QStringLiteral("out of memory for %1 x %2").arg(width).arg(bandHeight));
  if (format == ImageFormat::Gif) {
    // The palette needs every colour first: the bands are drawn once to count them and
    // again to write their rows.
    ColorCounter colors;
    for (int top = 0; top < height; top += bandHeight) {
      band.fill(Qt::white);
      paint(band, top);
      // Counts only rows inside the picture, so whatever is painted below its bottom edge has no
      // influence on the palette.
      colors.add(band, std::min(bandHeight, height - top));
    }
    // Must follow the last add() and come before the palette is read and indexOf() is used.
    colors.finish();
    GifRowWriter gif(file, width, height, colors.palette(), colors.transparentIndex());
    std::vector<uchar> row(static_cast<size_t>(width));
    for (int top = 0; top < height; top += bandHeight) {
      band.fill(Qt::white);
      paint(band, top);
      for (int y = 0; y < std::min(bandHeight, height - top); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        for (int x = 0; x < width; ++x) row[size_t(x)] = colors.indexOf(in[x]);
        gif.writeRow(row.data());
      }
    }
    gif.finish();
    if (!file.commit()) throw ImageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return;
  }
  // Its destructor frees libpng's structures on every way out, including an exception from the
  // painter.
  PngWriter png;
  std::vector<char> bmpRow;
  if (format == ImageFormat::Png) {
    png.file = &file;
    png.row.resize(size_t(width) * 3);
    pngStart(png, width, height);
  } else {
    // Sized for the whole stride and zeroed once, which supplies the padding bytes of every row.
    bmpRow.assign(size_t(bmpStride(width)), '\0');
    bmpHeader(file, width, height);
  }
  for (int top = 0; top < height; top += bandHeight) {
    const int rows = std::min(bandHeight, height - top);
    band.fill(Qt::white);
    paint(band, top);
    if (format == ImageFormat::Png) pngRows(png, band, rows);
    else bmpRows(file, band, top, rows, height, bmpRow);
  }
  // Writes the closing chunk, so it has to come after the last row and before commit().
  if (format == ImageFormat::Png) pngEnd(png);
  if (!file.commit()) throw ImageError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace zvo::image
