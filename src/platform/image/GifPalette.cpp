/*
 * Reduces a picture to at most 256 palette entries and maps its pixels to them. Opaque pixels are
 * counted in a histogram, a median cut turns its entries into a palette, and each entry is then
 * matched to its nearest palette colour, so pixels need only a hash lookup. Pictures with too many
 * distinct colours are counted again in coarser bins. One path does this for a whole image; the
 * other takes bands and must see all of them before it is finished and asked for indexes. Both
 * share the histogram type and the cut, and add the transparent entry last.
 */
#include "platform/image/GifPalette.h"

#include <QHash>
#include <algorithm>
#include <climits>

namespace zvo::image {
namespace {

constexpr int maxColors = 256;
constexpr qsizetype maxExactColors = 65536;
// exactMask drops alpha, so the same colour at alpha 200 and 255 is one key. binMask also clears
// the low three bits of each channel (0x17 becomes 0x10), leaving 32 levels.
constexpr QRgb exactMask = 0xFFFFFF, binMask = 0xF8F8F8;

bool isTransparent(QRgb pixel) { return qAlpha(pixel) < 128; }

int channel(QRgb color, int c) { return c == 0 ? qRed(color) : c == 1 ? qGreen(color) : qBlue(color); }

// The opaque colours of the picture (masked to `mask`) with how often they occur and
// the sums of the unmasked channels, for the mean colour of each.
struct Histogram {
  struct Entry {
    QRgb key;
    qint64 count = 0;
    // 64 bits, because 20 million pixels of value 255 already sum to more than 32 bits can hold.
    qint64 sum[3] = {0, 0, 0};
  };
  QRgb mask = exactMask;
  std::vector<Entry> entries;
  QHash<QRgb, int> indexOf;

  // Starts afresh on each call. On false the histogram is only partly filled and must be collected
  // again with a coarser mask.
  bool collect(const QImage& argb, QRgb withMask, qsizetype limit) {
    mask = withMask;
    entries.clear();
    indexOf.clear();
    for (int y = 0; y < argb.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        if (isTransparent(line[x])) continue;
        const QRgb key = line[x] & mask;
        auto found = indexOf.constFind(key);
        int index;
        if (found != indexOf.constEnd()) {
          index = *found;
        } else {
          // Tested only for a new key, so a picture with exactly `limit` colours still succeeds.
          if (qsizetype(entries.size()) == limit) return false;
          index = int(entries.size());
          indexOf.insert(key, index);
          entries.push_back({key});
        }
        Entry& e = entries[size_t(index)];
        ++e.count;
        for (int c = 0; c < 3; ++c) e.sum[c] += channel(line[x], c);
      }
    }
    return true;
  }
};

// A half-open range of `order` and the number of pixels its entries stand for. The boxes never
// overlap and together cover all entries.
struct Box {
  int begin;  // range of the entry order
  int end;
  qint64 count;
};

// The channel with the widest spread in a box, and that spread.
std::pair<int, int> widestChannel(const Histogram& h, const std::vector<int>& order, const Box& box) {
  int best = 0, bestRange = -1;
  for (int c = 0; c < 3; ++c) {
    int lo = 255, hi = 0;
    for (int i = box.begin; i < box.end; ++i) {
      lo = std::min(lo, channel(h.entries[size_t(order[size_t(i)])].key, c));
      hi = std::max(hi, channel(h.entries[size_t(order[size_t(i)])].key, c));
    }
    // The strict comparison settles ties in favour of red, then green. Starting at -1 lets a box
    // with no spread still yield a channel.
    if (hi - lo > bestRange) best = c, bestRange = hi - lo;
  }
  return {best, bestRange};
}

// Sorts and cuts `order`, a list of entry numbers; the histogram keeps its own order because
// indexOf refers to it.
QList<QRgb> medianCut(const Histogram& h, int limit) {
  std::vector<int> order(h.entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::vector<Box> boxes{{0, int(order.size()), 0}};
  for (const auto& e : h.entries) boxes[0].count += e.count;
  // A fully transparent picture has no entries. Going on would divide by a zero count below.
  if (order.empty()) return {};

  while (int(boxes.size()) < limit) {
    // Split the box with the most pixels times spread: big, varied boxes first.
    int chosen = -1, chosenChannel = 0;
    qint64 bestScore = 0;
    for (int i = 0; i < int(boxes.size()); ++i) {
      if (boxes[size_t(i)].end - boxes[size_t(i)].begin < 2) continue;
      const auto [c, range] = widestChannel(h, order, boxes[size_t(i)]);
      const qint64 score = boxes[size_t(i)].count * range;
      // Keys in a box differ, so two or more entries always score above 0. Splitting therefore
      // ends early only when each box holds one entry, which is why few colours survive exactly.
      // Ties go to the earlier box.
      if (score > bestScore) bestScore = score, chosen = i, chosenChannel = c;
    }
    if (chosen < 0) break;
    Box& box = boxes[size_t(chosen)];
    std::sort(order.begin() + box.begin, order.begin() + box.end, [&](int a, int b) {
      const int ka = channel(h.entries[size_t(a)].key, chosenChannel), kb = channel(h.entries[size_t(b)].key, chosenChannel);
      // The key breaks ties, so the order, and with it the palette, does not depend on how
      // std::sort treats equal elements.
      return ka != kb ? ka < kb : h.entries[size_t(a)].key < h.entries[size_t(b)].key;
    });
    qint64 lower = 0;
    int split = box.begin;
    // Moves entries to the lower half while it holds at most half the pixels. Counts 5, 3, 2 split
    // into 5 and 3+2. Stopping before the last entry keeps the upper half from being empty.
    while (split < box.end - 1 && (lower + h.entries[size_t(order[size_t(split)])].count) * 2 <= box.count)
      lower += h.entries[size_t(order[size_t(split++)])].count;
    // With counts 8, 1, 1 the first entry alone exceeds half and the loop takes nothing; taking it
    // here keeps the lower half from being empty.
    if (split == box.begin) lower += h.entries[size_t(order[size_t(split++)])].count;
    const Box upper{split, box.end, box.count - lower};
    box.end = split;
    box.count = lower;
    // Comes last because growing the vector may invalidate `box`.
    boxes.push_back(upper);
  }

  QList<QRgb> palette;
  for (const Box& box : boxes) {
    qint64 sum[3] = {0, 0, 0};
    for (int i = box.begin; i < box.end; ++i)
      for (int c = 0; c < 3; ++c) sum[c] += h.entries[size_t(order[size_t(i)])].sum[c];
    const qint64 n = box.count;
    // The mean over pixels, not over entries, rounded to nearest: sum 11 over 2 pixels gives (11 +
    // 1) / 2 = 6.
    palette.append(qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
  }
  return palette;
}

// Squared distance is at most 3 * 255 * 255 = 195075, well within int. On a tie the lowest index
// wins.
int nearest(const QList<QRgb>& palette, QRgb color) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < int(palette.size()); ++i) {
    const int dr = qRed(palette[i]) - qRed(color), dg = qGreen(palette[i]) - qGreen(color), db = qBlue(palette[i]) - qBlue(color);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) bestDistance = distance, best = i;
  }
  return best;
}

}  // namespace

IndexedImage indexColors(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  IndexedImage out;
  out.width = argb.width();
  out.height = argb.height();
  out.indexes.resize(size_t(out.width) * size_t(out.height));

  bool anyTransparent = false;
  for (int y = 0; y < argb.height() && !anyTransparent; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    anyTransparent = std::any_of(line, line + argb.width(), isTransparent);
  }
  // The transparent entry takes one of the 256 places, so this must be known before the cut.
  const int limit = anyTransparent ? maxColors - 1 : maxColors;

  Histogram histogram;
  // The second pass cannot run full: 32 levels in three channels make at most 32768 bins.
  if (!histogram.collect(argb, exactMask, maxExactColors)) histogram.collect(argb, binMask, maxExactColors);
  out.palette = medianCut(histogram, limit);
  // Every distinct colour (or bin) goes to the nearest palette entry; with few colours
  // each is its own entry, so this is exact.
  std::vector<uchar> entryIndex(histogram.entries.size());
  for (size_t i = 0; i < entryIndex.size(); ++i) {
    const auto& e = histogram.entries[i];
    // For an exact entry the mean is the colour itself; for a bin it is the average of the real
    // colours in it, not the masked key.
    const QRgb mean = qRgb(int(e.sum[0] / e.count), int(e.sum[1] / e.count), int(e.sum[2] / e.count));
    entryIndex[i] = uchar(nearest(out.palette, mean));
  }
  if (anyTransparent) {
    // Appended only after the matching above, so no opaque colour is sent to this black entry. Its
    // index is at most 255 and fits a uchar.
    out.transparentIndex = int(out.palette.size());
    out.palette.append(qRgb(0, 0, 0));
  }

  uchar* target = out.indexes.data();
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb pixel = line[x];
      *target++ = isTransparent(pixel) ? uchar(out.transparentIndex)
                                       : entryIndex[size_t(histogram.indexOf.value(pixel & histogram.mask))];
    }
  }
  return out;
}

struct ColorCounter::State {
  Histogram histogram;
  bool anyTransparent = false;
  QList<QRgb> palette;
  int transparentIndex = -1;
  std::vector<uchar> entryIndex;

  // Adds one opaque pixel; false when the histogram is full.
  bool addPixel(QRgb pixel) {
    Histogram& h = histogram;
    const QRgb key = pixel & h.mask;
    auto found = h.indexOf.constFind(key);
    int index;
    if (found != h.indexOf.constEnd()) {
      index = *found;
    } else {
      // Nothing has changed yet when this returns false, so add() can switch to bins and offer the
      // same pixel again.
      if (qsizetype(h.entries.size()) == maxExactColors) return false;
      index = int(h.entries.size());
      h.indexOf.insert(key, index);
      h.entries.push_back({key});
    }
    Histogram::Entry& e = h.entries[size_t(index)];
    ++e.count;
    for (int c = 0; c < 3; ++c) e.sum[c] += channel(pixel, c);
    return true;
  }

  // Too many exact colours: the same counts over 5-bit bins, in the order the bins were
  // first seen, as counting the whole picture in bins gives them.
  void toBins() {
    Histogram bins;
    bins.mask = binMask;
    for (const Histogram::Entry& e : histogram.entries) {
      // Earlier pixels need not be seen again, since the sums are unmasked. For example 0x0A0B0C
      // and 0x0F0F0F both fall into 0x080808, and their counts and sums are added up.
      const QRgb key = e.key & binMask;
      auto found = bins.indexOf.constFind(key);
      int index;
      if (found != bins.indexOf.constEnd()) {
        index = *found;
      } else {
        index = int(bins.entries.size());
        bins.indexOf.insert(key, index);
        bins.entries.push_back({key});
      }
      Histogram::Entry& b = bins.entries[size_t(index)];
      b.count += e.count;
      for (int c = 0; c < 3; ++c) b.sum[c] += e.sum[c];
    }
    // The new mask moves along, so later pixels and indexOf() use bin keys too.
    histogram = std::move(bins);
  }
};

ColorCounter::ColorCounter() : d_(std::make_unique<State>()) {}
ColorCounter::~ColorCounter() = default;

void ColorCounter::add(const QImage& band, int rows) {
  const QImage argb = band.convertToFormat(QImage::Format_ARGB32);
  // Clamped, so a band that is only partly filled, or a row count beyond its height, works.
  for (int y = 0; y < std::min(rows, argb.height()); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (isTransparent(line[x])) {
        d_->anyTransparent = true;
        continue;
      }
      if (!d_->addPixel(line[x])) {
        d_->toBins();
        d_->addPixel(line[x]);  // bins never fill: 32768 of them at most
      }
    }
  }
}

// Call once, after the last add(): the palette and entry table are built from the counts as they
// stand here.
void ColorCounter::finish() {
  State& s = *d_;
  s.palette = medianCut(s.histogram, s.anyTransparent ? maxColors - 1 : maxColors);
  s.entryIndex.resize(s.histogram.entries.size());
  for (size_t i = 0; i < s.entryIndex.size(); ++i) {
    const auto& e = s.histogram.entries[i];
    const QRgb mean = qRgb(int(e.sum[0] / e.count), int(e.sum[1] / e.count), int(e.sum[2] / e.count));
    s.entryIndex[i] = uchar(nearest(s.palette, mean));
  }
  if (s.anyTransparent) {
    s.transparentIndex = int(s.palette.size());
    s.palette.append(qRgb(0, 0, 0));
  }
}

const QList<QRgb>& ColorCounter::palette() const { return d_->palette; }
int ColorCounter::transparentIndex() const { return d_->transparentIndex; }

uchar ColorCounter::indexOf(QRgb pixel) const {
  const State& s = *d_;
  if (isTransparent(pixel) && s.transparentIndex >= 0) return uchar(s.transparentIndex);
  // An unseen colour gives -1 and ends up as index 0, as does any lookup before finish(), when
  // entryIndex is still empty.
  const int entry = s.histogram.indexOf.value(pixel & s.histogram.mask, -1);
  return entry >= 0 && size_t(entry) < s.entryIndex.size() ? s.entryIndex[size_t(entry)] : 0;
}

}  // namespace zvo::image
