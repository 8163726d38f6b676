// PNG through libpng. libpng reports errors through our error function, which
// longjmps back to the setjmp in the calling function; what lives across the jump
// sits in a heap state whose destructor releases libpng, and no object with a
// destructor is alive in the frames the jump skips.
#include "platform/image/Png.h"

#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "platform/image/ImageError.h"
#include "platform/image/ImageLimits.h"
#include "platform/image/ImageTrace.h"

namespace zvo::image {
namespace {

struct ErrorState {
  char message[256] = {};
};

void onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
  // Copies at most 255 characters into the zeroed buffer, so the text stays terminated however
  // long the message is.
  std::strncpy(state->message, message ? message : "unknown error", sizeof state->message - 1);
  png_longjmp(png, 1);
}

// Warnings (for instance a damaged ancillary chunk, which libpng skips) stay quiet.
void onWarning(png_structp, png_const_charp) {}

struct Decoder {
  ErrorState error;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // A read cursor over the caller's bytes, which are not copied: position never exceeds size, and
  // readData moves it forward.
  const uchar* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  std::vector<png_bytep> rows;
  QImage image;
  // Also runs when creation failed halfway; libpng accepts a null struct pointer here, and info is
  // passed only when it exists.
  ~Decoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void readData(png_structp png, png_bytep out, size_t length) {
  auto* d = static_cast<Decoder*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to position, so a huge length cannot overflow.
  // With size 100 and position 90, a request for 20 exceeds the 10 left and fails.
  if (length > d->size - d->position) png_error(png, "unexpected end of data");
  std::memcpy(out, d->data + d->position, length);
  d->position += length;
}

struct Encoder {
  ErrorState error;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_byte> row;
  QByteArray output;
  ~Encoder() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void writeData(png_structp png, png_bytep in, size_t length) {
  auto* e = static_cast<Encoder*>(png_get_io_ptr(png));
  bool appended = true;
  try {  // the exception must not cross libpng's frames
    e->output.append(reinterpret_cast<const char*>(in), qsizetype(length));
  } catch (...) {
    zvo::trace::dropped(imageTrace(), "writeData");
    appended = false;
  }
  // Raised after the handler has ended, because png_error jumps and must not leave a catch block
  // that way.
  if (!appended) png_error(png, "out of memory");
}

void flushData(png_structp) {}

// Reads pixels as QRgb, so the image must already be in a non-premultiplied 32-bit format. Stops
// at the first pixel with an alpha below 255.
bool isOpaque(const QImage& argb) {
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(line[x]) != 255) return false;
  }
  return true;
}

}  // namespace

QImage decodePng(const QByteArray& bytes) {
  auto d = std::make_unique<Decoder>();
  d->data = reinterpret_cast<const uchar*>(bytes.constData());
  d->size = size_t(bytes.size());
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d->error, onError, onWarning);
  if (!d->png) throw ImageError(QStringLiteral("PNG: cannot start the decoder"));
  // Errors from here on jump back to this line. The pointer d is unchanged since then, so throwing
  // frees libpng's structs and the partial image through the Decoder.
  if (setjmp(png_jmpbuf(d->png))) throw ImageError(QStringLiteral("PNG: %1").arg(QString::fromLatin1(d->error.message)));

  d->info = png_create_info_struct(d->png);
  if (!d->info) png_error(d->png, "out of memory");
  png_set_read_fn(d->png, d.get(), readData);
  png_read_info(d->png, d->info);
  const png_uint_32 width = png_get_image_width(d->png, d->info);
  const png_uint_32 height = png_get_image_height(d->png, d->info);
  checkImageSize(width, height, "PNG");

  const int colorType = png_get_color_type(d->png, d->info);
  // Asked before the transformations, since png_read_update_info rewrites the header values to
  // describe the output. Transparency can come from an alpha channel or from a tRNS chunk, which
  // the expansion below turns into one.
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(d->png, d->info, PNG_INFO_tRNS);
  // Every input becomes 8-bit R, G, B, A in memory order, which is QImage's RGBA8888.
  png_set_expand(d->png);
  // The expansion leaves 16-bit samples as they are; without this step they would take twice the
  // space in a row.
  png_set_scale_16(d->png);
  png_set_gray_to_rgb(d->png);
  // Pictures without alpha get a constant fourth byte, so both cases share the four-byte pixel
  // layout.
  if (!alpha) png_set_filler(d->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(d->png);
  png_read_update_info(d->png, d->info);
  // Guards the direct writes into the image: a picture 10 pixels wide must need exactly 40 bytes
  // per row, or libpng could write past a scan line.
  if (png_get_rowbytes(d->png, d->info) != size_t(width) * 4) png_error(d->png, "unexpected row layout");

  d->image = QImage(int(width), int(height), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
  if (d->image.isNull()) throw ImageError(QStringLiteral("PNG: out of memory for %1 x %2").arg(width).arg(height));
  d->rows.resize(height);
  // All row pointers are needed at once because an interlaced picture is filled in several passes
  // over the same rows. They point into the image, which must not be replaced or copied until
  // reading is done.
  for (png_uint_32 y = 0; y < height; ++y) d->rows[y] = d->image.scanLine(int(y));
  png_read_image(d->png, d->rows.data());
  // Reads the chunks after the pixels up to the end chunk, so a file cut off there fails as well.
  png_read_end(d->png, nullptr);
  return d->image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QByteArray encodePng(const QImage& image) {
  checkEncodable(image.width(), image.height(), PNG_UINT_31_MAX, "PNG");
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  // Decided by the pixels, not by the source format: an ARGB32 picture that is opaque throughout
  // is written with three channels, 30 instead of 40 bytes for a row of 10 pixels.
  const bool alpha = !isOpaque(source);
  const int channels = alpha ? 4 : 3;
  auto e = std::make_unique<Encoder>();
  e->row.resize(size_t(source.width()) * size_t(channels));
  e->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e->error, onError, onWarning);
  if (!e->png) throw ImageError(QStringLiteral("PNG: cannot start the encoder"));
  if (setjmp(png_jmpbuf(e->png))) throw ImageError(QStringLiteral("PNG: %1").arg(QString::fromLatin1(e->error.message)));

  e->info = png_create_info_struct(e->png);
  if (!e->info) png_error(e->png, "out of memory");
  png_set_write_fn(e->png, e.get(), writeData, flushData);
  // Must precede png_write_info, and its colour type has to agree with the channel count used for
  // the rows below.
  png_set_IHDR(e->png, e->info, png_uint_32(source.width()), png_uint_32(source.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(e->png, e->info);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    png_byte* out = e->row.data();
    for (int x = 0; x < source.width(); ++x) {
      *out++ = png_byte(qRed(in[x]));
      *out++ = png_byte(qGreen(in[x]));
      *out++ = png_byte(qBlue(in[x]));
      // The alpha byte is skipped for opaque pictures, which keeps the row at the three channels
      // declared in the header.
      if (alpha) *out++ = png_byte(qAlpha(in[x]));
    }
    png_write_row(e->png, e->row.data());
  }
  // Writes the remaining compressed data and the end chunk through writeData; only then is the
  // output a complete file.
  png_write_end(e->png, nullptr);
  return std::move(e->output);
}

}  // namespace zvo::image
