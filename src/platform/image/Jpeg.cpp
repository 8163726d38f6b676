// JPEG through libjpeg. libjpeg reports errors by calling error_exit, which must not
// return; we longjmp back to the setjmp in the calling function. Everything that
// lives across that jump sits in a heap state whose destructor releases libjpeg, and
// no object with a destructor is alive in the frames the jump skips.
#include "platform/image/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/ImageError.h"
#include "platform/image/ImageLimits.h"
#include "platform/image/ImageTrace.h"

namespace zvo::image {
namespace {

struct ErrorManager {
  // Must stay the first member: libjpeg keeps only a pointer to it, which onError casts back to
  // the whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  // The text is formatted before the jump, while the error's parameters are at hand, and is read
  // after it by the setjmp branch of decodeJpeg or encodeJpeg.
  error->base.format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// Warnings (recoverable corrupt data) are not printed to stderr.
void onMessage(j_common_ptr) {}

// jpeg_std_error fills in all the default handlers, so our own must be set after it. Call this
// before jpeg_create_decompress or jpeg_create_compress, which can already report errors.
void installErrorManager(jpeg_common_struct& info, ErrorManager& error) {
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = onError;
  error.base.output_message = onMessage;
  error.message[0] = '\0';
}

// Memory source that treats running out of data as an error: libjpeg's own would pad
// with a fake end marker and hand back a grey-filled picture.
void initSource(j_decompress_ptr) {}
boolean fillInput(j_decompress_ptr info) {
  // The source holds the entire input from the start, so a request for more means the data ended
  // too early. ERREXIT does not come back; the return only satisfies the signature.
  ERREXIT(info, JERR_INPUT_EOF);
  return FALSE;
}
void skipInput(j_decompress_ptr info, long count) {
  jpeg_source_mgr* source = info->src;
  // Tested before the cast below, which would turn a negative count into a huge one.
  if (count <= 0) return;
  if (static_cast<unsigned long>(count) > source->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}
void termSource(j_decompress_ptr) {}

struct Decoder {
  // Zeroed so that the destructor may run even when creation failed: jpeg_destroy_decompress does
  // nothing while the memory manager pointer is null. libjpeg also keeps pointers to the error and
  // source members, so a Decoder must not move in memory.
  jpeg_decompress_struct info{};
  ErrorManager error{};
  jpeg_source_mgr source{};
  std::vector<JSAMPLE> cmykRow;
  QImage image;
  ~Decoder() { jpeg_destroy_decompress(&info); }
};

// Adobe writes CMYK inverted (0 = full ink); plain CMYK is the other way round.
void cmykToRgb(const JSAMPLE* in, QRgb* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, in += 4) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    // With the samples in inverted form, each channel is ink times black, scaled to 255 and
    // rounded by the added 127. For c = 200 and k = 128 that is (25600 + 127) / 255 = 100; plain
    // CMYK with c = 55 and k = 127 gives the same after the inversion.
    out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
  }
}

// Destination that collects the output in a QByteArray through a fixed chunk.
struct Encoder {
  static constexpr size_t chunkSize = 64 * 1024;
  jpeg_compress_struct info{};
  ErrorManager error{};
  jpeg_destination_mgr destination{};
  std::vector<JSAMPLE> chunk = std::vector<JSAMPLE>(chunkSize);
  std::vector<JSAMPLE> row;
  QByteArray output;
  ~Encoder() { jpeg_destroy_compress(&info); }
};

// Valid once encodeJpeg has stored the Encoder in client_data, which it does before
// jpeg_start_compress makes the first destination call.
Encoder* encoderOf(j_compress_ptr info) { return static_cast<Encoder*>(info->client_data); }

// Appending may throw; the exception must not cross libjpeg's frames.
bool appendChunk(Encoder* encoder, size_t length) {
  try {
    encoder->output.append(reinterpret_cast<const char*>(encoder->chunk.data()), qsizetype(length));
    return true;
  } catch (...) {
    zvo::trace::dropped(imageTrace(), "appendChunk");
    // The failure goes back as a value so that the callers raise ERREXIT outside the handler; a
    // longjmp must not leave a catch block.
    return false;
  }
}

void initDestination(j_compress_ptr info) {
  Encoder* encoder = encoderOf(info);
  info->dest->next_output_byte = encoder->chunk.data();
  info->dest->free_in_buffer = Encoder::chunkSize;
}
// Called when the chunk is full. libjpeg expects the entire buffer to be written here whatever
// free_in_buffer says, and then the pointers to be reset for the next chunk.
boolean emptyOutput(j_compress_ptr info) {
  Encoder* encoder = encoderOf(info);
  if (!appendChunk(encoder, Encoder::chunkSize)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
  initDestination(info);
  return TRUE;
}
void termDestination(j_compress_ptr info) {
  Encoder* encoder = encoderOf(info);
  // Only the used part of the last chunk is appended: with 60000 of the 65536 bytes still free,
  // 5536 are written.
  if (!appendChunk(encoder, Encoder::chunkSize - info->dest->free_in_buffer)) ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
}

}  // namespace

QImage decodeJpeg(const QByteArray& bytes) {
  auto d = std::make_unique<Decoder>();
  installErrorManager(*reinterpret_cast<jpeg_common_struct*>(&d->info), d->error);
  // setjmp returns 0 at first and 1 after onError jumps. The pointer d is not changed after this
  // line, so it is still valid then, and the throw releases the Decoder by normal unwinding.
  if (setjmp(d->error.jump)) throw ImageError(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(d->error.message)));

  jpeg_create_decompress(&d->info);
  d->source.init_source = initSource;
  d->source.fill_input_buffer = fillInput;
  d->source.skip_input_data = skipInput;
  d->source.resync_to_restart = jpeg_resync_to_restart;
  d->source.term_source = termSource;
  // The input is borrowed, not copied, and has to stay alive until the decoder is finished.
  d->source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.constData());
  d->source.bytes_in_buffer = size_t(bytes.size());
  d->info.src = &d->source;

  jpeg_read_header(&d->info, TRUE);
  // Checked from the header alone, before libjpeg or QImage allocates anything that grows with the
  // picture.
  checkImageSize(d->info.image_width, d->info.image_height, "JPEG");
  const bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but neither of them into RGB, so these are converted by
  // cmykToRgb. The other colour spaces come out as four bytes per pixel, which fits RGBX8888 and
  // lets rows be decoded straight into the image.
  d->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&d->info);

  const int width = int(d->info.output_width);
  const int height = int(d->info.output_height);
  d->image = QImage(width, height, cmyk ? QImage::Format_RGB32 : QImage::Format_RGBX8888);
  if (d->image.isNull()) throw ImageError(QStringLiteral("JPEG: out of memory for %1 x %2").arg(width).arg(height));
  if (cmyk) d->cmykRow.resize(size_t(width) * 4);
  while (d->info.output_scanline < d->info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = int(d->info.output_scanline);
    JSAMPROW row = cmyk ? d->cmykRow.data() : d->image.scanLine(y);
    if (jpeg_read_scanlines(&d->info, &row, 1) != 1) ERREXIT(&d->info, JERR_INPUT_EOF);
    if (cmyk) cmykToRgb(row, reinterpret_cast<QRgb*>(d->image.scanLine(y)), width, d->info.saw_Adobe_marker);
  }
  // Reads on to the end marker, so a file cut off after its last row still fails through
  // fillInput.
  jpeg_finish_decompress(&d->info);
  return cmyk ? std::move(d->image) : d->image.convertToFormat(QImage::Format_RGB32);
}

QByteArray encodeJpeg(const QImage& image, int quality) {
  checkEncodable(image.width(), image.height(), JPEG_MAX_DIMENSION, "JPEG");
  // Gives rows of plain, non-premultiplied QRgb. The alpha is then ignored, not blended, so a
  // transparent pixel is stored with its own colour.
  const QImage source = image.convertToFormat(QImage::Format_ARGB32);
  auto e = std::make_unique<Encoder>();
  e->row.resize(size_t(source.width()) * 3);
  installErrorManager(*reinterpret_cast<jpeg_common_struct*>(&e->info), e->error);
  if (setjmp(e->error.jump)) throw ImageError(QStringLiteral("JPEG: %1").arg(QString::fromLocal8Bit(e->error.message)));

  jpeg_create_compress(&e->info);
  // Set after jpeg_create_compress and before compression starts, as each destination callback
  // finds its Encoder through it.
  e->info.client_data = e.get();
  e->destination.init_destination = initDestination;
  e->destination.empty_output_buffer = emptyOutput;
  e->destination.term_destination = termDestination;
  e->info.dest = &e->destination;
  e->info.image_width = JDIMENSION(source.width());
  e->info.image_height = JDIMENSION(source.height());
  e->info.input_components = 3;
  e->info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also set a quality, so ours
  // has to follow. TRUE in jpeg_set_quality keeps the quantisation tables within the baseline
  // range.
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, qBound(1, quality, 100), TRUE);
  jpeg_start_compress(&e->info, TRUE);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    JSAMPLE* out = e->row.data();
    for (int x = 0; x < source.width(); ++x) {
      *out++ = JSAMPLE(qRed(in[x]));
      *out++ = JSAMPLE(qGreen(in[x]));
      *out++ = JSAMPLE(qBlue(in[x]));
    }
    JSAMPROW row = e->row.data();
    jpeg_write_scanlines(&e->info, &row, 1);
  }
  // Flushes the remaining data through termDestination; the output is incomplete before this call.
  jpeg_finish_compress(&e->info);
  return std::move(e->output);
}

}  // namespace zvo::image
