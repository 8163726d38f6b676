#pragma once
#include <QImage>
#include <QList>
#include <memory>
#include <vector>

namespace zvo::image {

// A picture as palette indexes, ready for a GIF encoder.
struct IndexedImage {
  int width = 0;
  int height = 0;
  QList<QRgb> palette;        // opaque colours, at most 256 entries including the transparent one
  int transparentIndex = -1;  // palette entry that stands for "no pixel", or -1
  std::vector<uchar> indexes; // width * height, row by row
};

// Pixels with alpha below 128 become the transparent entry. A picture with at most
// 256 colours (counting that entry) keeps them exactly; otherwise a median cut picks
// the palette (over exact colours, or over 5-bit-per-channel bins when there are more
// than 65536 of them). The result depends only on the pixels.
IndexedImage indexColors(const QImage& image);

// The colours of a picture seen band by band: finish() picks the palette indexColors would
// pick for the whole picture, and indexOf() then gives each of its pixels' entries.
class ColorCounter {
 public:
  ColorCounter();
  ~ColorCounter();
  void add(const QImage& band, int rows);  // the band's first rows
  void finish();
  const QList<QRgb>& palette() const;
  int transparentIndex() const;
  uchar indexOf(QRgb pixel) const;  // a colour never added gets some entry

 private:
  struct State;
  std::unique_ptr<State> d_;
};

}  // namespace zvo::image
