// GIF through giflib, which reports errors by return codes.
#include "platform/image/Gif.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "platform/image/GifPalette.h"
#include "platform/image/ImageError.h"
#include "platform/image/ImageLimits.h"
#include "platform/image/ImageTrace.h"

namespace zvo::image {
namespace {

[[noreturn]] void fail(int code) {
  const char* text = GifErrorString(code);
  throw ImageError(QStringLiteral("GIF: %1").arg(QString::fromLatin1(text ? text : "unknown error")));
}

// Read cursor over the caller's bytes, which it does not own. giflib keeps a pointer to it, so
// decodeGif declares it before the decoder and it outlives every read.
struct Input {
  const uchar* data;
  qsizetype size;
  qsizetype position;
};

// Clamps each request to what is left: with 10 bytes remaining and 255 wanted it copies and
// returns 10, and at the end it returns 0. That short count is how giflib notices truncated data.
int readInput(GifFileType* gif, GifByteType* out, int length) {
  auto* in = static_cast<Input*>(gif->UserData);
  const int count = int(qMin<qsizetype>(length, in->size - in->position));
  std::memcpy(out, in->data + in->position, size_t(count));
  in->position += count;
  return count;
}

struct CloseDecoder {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using Decoder = std::unique_ptr<GifFileType, CloseDecoder>;

// Takes the reason from gif->Error, so the handle must still be open; opening and closing report
// through their own error argument instead.
void check(GifFileType* gif, int result) {
  if (result == GIF_ERROR) fail(gif->Error);
}

// Reads the extension blocks up to the first image; returns its transparent index or -1.
int readUpToFirstImage(GifFileType* gif) {
  // Pixel indexes run from 0 to 255, so -1 never matches one and decodeGif then treats every pixel
  // as opaque.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    check(gif, DGifGetRecordType(gif, &record));
    if (record == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (record == TERMINATE_RECORD_TYPE) throw ImageError(QStringLiteral("GIF: the file holds no image"));
    if (record != EXTENSION_RECORD_TYPE) throw ImageError(QStringLiteral("GIF: unexpected record"));
    int code = 0;
    GifByteType* block = nullptr;
    check(gif, DGifGetExtension(gif, &code, &block));
    // block[0] is the length of the data that starts at block[1]; a graphics control block has 4
    // bytes. If several precede the image, the last one that parses decides.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
    }
    while (block) check(gif, DGifGetExtensionNext(gif, &block));
  }
}

// Row order of an interlaced frame: four passes.
std::vector<int> rowOrder(int height, bool interlaced) {
  // Entry n is the frame row that the n-th line in the file belongs to, so the reader can take the
  // lines strictly in sequence.
  std::vector<int> order;
  order.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // For height 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9: each row once. In a very
  // low frame the later passes may start beyond the height and add nothing.
  static constexpr int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
  return order;
}

struct Output {
  QByteArray bytes;
};

int writeOutput(GifFileType* gif, const GifByteType* in, int length) {
  auto* out = static_cast<Output*>(gif->UserData);
  try {  // the exception must not cross giflib's frames
    out->bytes.append(reinterpret_cast<const char*>(in), length);
  } catch (...) {
    zvo::trace::dropped(imageTrace(), "writeOutput");
    // A count short of the request makes giflib report a write error, which check() or the closing
    // call turns into an ImageError.
    return 0;
  }
  return length;
}

// Runs only when encoding is abandoned early, so the result is dropped. Closing may still write
// through the callback, so the output must outlive the encoder.
struct CloseEncoder {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using Encoder = std::unique_ptr<GifFileType, CloseEncoder>;

struct FreeMap {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

QImage decodeGif(const QByteArray& bytes) {
  Input input{reinterpret_cast<const uchar*>(bytes.constData()), bytes.size(), 0};
  int error = 0;
  Decoder gif(DGifOpen(&input, readInput, &error));
  if (!gif) fail(error);
  // Has to come before the QImage is allocated, since these sizes come straight from the file's
  // header.
  checkImageSize(gif->SWidth, gif->SHeight, "GIF");

  const int transparent = readUpToFirstImage(gif.get());
  check(gif.get(), DGifGetImageDesc(gif.get()));
  const GifImageDesc& frame = gif->Image;
  checkImageSize(frame.Width, frame.Height, "GIF frame");
  // A frame's own colour table takes precedence over the one shared by the whole screen.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!map) throw ImageError(QStringLiteral("GIF: the image has no colour table"));

  QImage image(gif->SWidth, gif->SHeight, QImage::Format_ARGB32);
  if (image.isNull()) throw ImageError(QStringLiteral("GIF: out of memory for %1 x %2").arg(gif->SWidth).arg(gif->SHeight));
  // Pixels the loop skips, and those outside the frame, keep this alpha 0.
  image.fill(0);
  std::vector<GifPixelType> line(size_t(frame.Width));
  bool anyTransparent = false;
  for (int row : rowOrder(frame.Height, frame.Interlace)) {
    // Each line is read even if it lands below the screen, because the compressed pixels form one
    // stream and later lines depend on it.
    check(gif.get(), DGifGetLine(gif.get(), line.data(), frame.Width));
    const int y = frame.Top + row;
    if (y >= image.height()) continue;  // the frame may reach beyond the screen
    auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Clips on the right: a frame 20 wide at Left 90 on a screen 100 wide draws only x 0 to 9.
    for (int x = 0; x < frame.Width && frame.Left + x < image.width(); ++x) {
      const int index = line[size_t(x)];
      if (index == transparent) {
        anyTransparent = true;
        continue;
      }
      // An index past the colour table has no colour; show it black.
      const GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
      target[frame.Left + x] = qRgb(c.Red, c.Green, c.Blue);
    }
  }
  // A 10 x 10 frame on a 12 x 10 screen leaves two columns at alpha 0, so that image must stay
  // ARGB32 even without a transparent index.
  const bool covered = frame.Left == 0 && frame.Top == 0 && frame.Width >= image.width() && frame.Height >= image.height();
  return anyTransparent || !covered ? image : image.convertToFormat(QImage::Format_RGB32);
}

QByteArray encodeGif(const QImage& image) {
  // GIF stores width and height in 16 bits each.
  checkEncodable(image.width(), image.height(), 65535, "GIF");
  const IndexedImage indexed = indexColors(image);

  // A colour table holds a power of two entries, at least two.
  int bits = 1;
  while ((1 << bits) < indexed.palette.size()) ++bits;
  // Five colours need 3 bits and thus 8 entries; the three spare ones stay black and no pixel
  // refers to them.
  std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < int(indexed.palette.size()); ++i)
    colors[size_t(i)] = GifColorType{GifByteType(qRed(indexed.palette[i])), GifByteType(qGreen(indexed.palette[i])),
                                     GifByteType(qBlue(indexed.palette[i]))};
  std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(1 << bits, colors.data()));
  if (!map) throw ImageError(QStringLiteral("GIF: out of memory"));

  Output output;
  int error = 0;
  Encoder gif(EGifOpen(&output, writeOutput, &error));
  if (!gif) fail(error);
  // Must precede the screen descriptor, which writes the signature; the transparency extension
  // belongs to GIF89a.
  EGifSetGifVersion(gif.get(), indexed.transparentIndex >= 0);
  check(gif.get(), EGifPutScreenDesc(gif.get(), indexed.width, indexed.height, bits, 0, map.get()));
  // The control block applies to the image that follows it, so it goes out before the image
  // descriptor.
  if (indexed.transparentIndex >= 0) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, indexed.transparentIndex};
    GifByteType block[4];
    EGifGCBToExtension(&control, block);
    check(gif.get(), EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, block));
  }
  check(gif.get(), EGifPutImageDesc(gif.get(), 0, 0, indexed.width, indexed.height, false, nullptr));
  std::vector<GifPixelType> line(size_t(indexed.width));
  for (int y = 0; y < indexed.height; ++y) {
    // EGifPutLine takes a writable buffer, so each row is copied and the indexes stay untouched.
    std::memcpy(line.data(), indexed.indexes.data() + size_t(y) * size_t(indexed.width), line.size());
    check(gif.get(), EGifPutLine(gif.get(), line.data(), indexed.width));
  }
  // Closing writes the trailer; its failure must be seen, so close here, not in the deleter.
  GifFileType* open = gif.release();
  // Ownership was released first, so the deleter cannot close the same handle again when fail()
  // throws.
  if (EGifCloseFile(open, &error) == GIF_ERROR) fail(error);
  // A member of a local is not moved implicitly; without std::move the bytes would be copied.
  return std::move(output.bytes);
}

namespace {

// QIODevice::write returns -1 on failure and may accept fewer bytes than asked; both become 0,
// which giflib treats as a write error.
int writeDevice(GifFileType* gif, const GifByteType* in, int length) {
  auto* out = static_cast<QIODevice*>(gif->UserData);
  return out->write(reinterpret_cast<const char*>(in), length) == length ? length : 0;
}

}  // namespace

// A null gif marks a finished picture: finish() empties it, and writeRow() tests it.
struct GifRowWriter::State {
  Encoder gif;
  int width = 0;
  std::vector<GifPixelType> line;
};

// Writes everything that precedes the pixels, so the device must already be open for writing and
// must stay alive until the encoder is closed. If a step throws, d_ is already built and its
// destruction closes the encoder.
GifRowWriter::GifRowWriter(QIODevice& out, int width, int height, const QList<QRgb>& palette, int transparentIndex)
    : d_(std::make_unique<State>()) {
  checkEncodable(width, height, 65535, "GIF");
  int bits = 1;
  while ((1 << bits) < palette.size()) ++bits;
  std::vector<GifColorType> colors(size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < int(palette.size()); ++i)
    colors[size_t(i)] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
  std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(1 << bits, colors.data()));
  if (!map) throw ImageError(QStringLiteral("GIF: out of memory"));
  int error = 0;
  d_->gif.reset(EGifOpen(&out, writeDevice, &error));
  if (!d_->gif) fail(error);
  GifFileType* gif = d_->gif.get();
  EGifSetGifVersion(gif, transparentIndex >= 0);
  check(gif, EGifPutScreenDesc(gif, width, height, bits, 0, map.get()));
  if (transparentIndex >= 0) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
    GifByteType block[4];
    EGifGCBToExtension(&control, block);
    check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block));
  }
  check(gif, EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr));
  d_->width = width;
  d_->line.resize(size_t(width));
}

// Defined here because State is complete only in this file. Without finish() the encoder is still
// closed, but a failure goes unreported.
GifRowWriter::~GifRowWriter() = default;

// Reads exactly width entries from the pointer. Rows go top to bottom, one call for each row of
// the height given to the constructor.
void GifRowWriter::writeRow(const uchar* indexes) {
  if (!d_->gif) throw ImageError(QStringLiteral("GIF: the picture is already finished"));
  std::memcpy(d_->line.data(), indexes, d_->line.size());
  check(d_->gif.get(), EGifPutLine(d_->gif.get(), d_->line.data(), d_->width));
}

void GifRowWriter::finish() {
  // Makes a second call harmless, also after a failed close, since the handle is released before
  // closing.
  if (!d_->gif) return;
  int error = 0;
  GifFileType* open = d_->gif.release();
  if (EGifCloseFile(open, &error) == GIF_ERROR) fail(error);
}

}  // namespace zvo::image
