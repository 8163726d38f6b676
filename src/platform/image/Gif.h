#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <memory>

namespace zvo::image {

// Decodes the first frame of a GIF onto its logical screen: the transparent index and
// any part the frame does not cover become alpha 0 (ARGB32); a fully covered, opaque
// frame gives RGB32. Truncated or corrupt data throws ImageError.
QImage decodeGif(const QByteArray& bytes);

// Encodes one frame with a palette of at most 256 colours (see indexColors); pixels with
// alpha below 128 are written as the transparent index.
QByteArray encodeGif(const QImage& image);

// One frame written to a device row by row, as palette indexes: for pictures drawn a band
// at a time. Throws ImageError when giflib or the device fails.
class GifRowWriter {
 public:
  GifRowWriter(QIODevice& out, int width, int height, const QList<QRgb>& palette, int transparentIndex);
  ~GifRowWriter();
  GifRowWriter(const GifRowWriter&) = delete;
  GifRowWriter& operator=(const GifRowWriter&) = delete;
  void writeRow(const uchar* indexes);  // width indexes
  void finish();                        // the trailer

 private:
  struct State;
  std::unique_ptr<State> d_;
};

}  // namespace zvo::image
