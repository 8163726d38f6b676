/*
 * Keeps a picture either as finished EMF bytes or as a canvas still recording, and draws it into
 * other canvases. StretchDrawTo is the step that turns a recording into bytes. The free drawing
 * helpers take a const metafile and play just the finished bytes, so a recording has to be closed
 * before its content can reach them. The remaining functions keep no state: they scale rectangles,
 * turn colours into text or pick them by skin, and search small integer vectors.
 */
#include "common/ZvoMetafile.h"

#include <QIODevice>
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "common/BaseProcUnit.h"
#include "common/Color.h"
#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvox {

using zvo::emf::MetafileError;
using zvo::gdi::Canvas;
using zvo::gdi::Rect;

// ---- TZvoMetafile

TZvoMetafile::TZvoMetafile(zvo::emf::Metafile metafile) : FMetafile(std::move(metafile)) {}

TZvoMetafile TZvoMetafile::CreateByWidthHeight(int32_t width, int32_t height, const zvo::gdi::DeviceInfo& reference) {
  TZvoMetafile m;
  m.FCanvas = std::make_unique<zvo::emf::RecordingCanvas>(QSize(width, height), reference);
  return m;
}

TZvoMetafile TZvoMetafile::FromBytes(QByteArray bytes) {
  return TZvoMetafile(zvo::emf::Metafile::fromBytes(std::move(bytes)));
}

TZvoMetafile::~TZvoMetafile() = default;
TZvoMetafile::TZvoMetafile(TZvoMetafile&&) noexcept = default;
TZvoMetafile& TZvoMetafile::operator=(TZvoMetafile&&) noexcept = default;

void TZvoMetafile::CloseRecording() {
  // With no recording open this does nothing, so StretchDrawTo can be called again and again on
  // the same picture.
  if (!FCanvas) return;
  // The canvas goes even when finishing fails, so nothing records into a half-closed picture.
  std::unique_ptr<zvo::emf::RecordingCanvas> canvas = std::move(FCanvas);
  // If finish() throws, FMetafile keeps the bytes it had before, while Recording() already answers
  // false.
  FMetafile = canvas->finish();
}

void TZvoMetafile::StretchDrawTo(Canvas* target, const Rect& targetRect) {
  CloseRecording();
  // A null target just closes the recording; afterwards the size comes from the finished bytes and
  // saving no longer throws.
  if (target) zvo::emf::playMetafile(FMetafile, *target, targetRect);
}

int32_t TZvoMetafile::Width() const { return FCanvas ? FCanvas->pictureSize().width() : FMetafile.width(); }
int32_t TZvoMetafile::Height() const { return FCanvas ? FCanvas->pictureSize().height() : FMetafile.height(); }

void TZvoMetafile::SaveToStream(QIODevice& stream) const {
  if (FCanvas) throw std::logic_error("saving a metafile whose recording is still open");
  const QByteArray& bytes = FMetafile.bytes();
  // A device may take fewer bytes than offered or answer -1; both differ from the size and count
  // as a failure.
  if (stream.write(bytes) != bytes.size()) throw MetafileError("cannot write the metafile to its stream");
}

void TZvoMetafile::SaveToFile(const QString& fileName) const {
  if (FCanvas) throw std::logic_error("saving a metafile whose recording is still open");
  FMetafile.save(fileName);
}

void TZvoMetafile::LoadFromStream(QIODevice& stream) {
  constexpr qsizetype kHeaderMin = 88;
  QByteArray bytes = stream.read(kHeaderMin);
  // A stream that ends early gives fewer than 88 bytes, so the real count is passed on and not the
  // constant.
  const quint32 total = zvo::emf::Metafile::headerBytes(bytes.constData(), bytes.size());
  if (total < kHeaderMin) throw MetafileError("the stream holds no metafile header");
  // Read in pieces: a header may claim far more bytes than the stream has.
  constexpr qint64 kPiece = qint64(1) << 20;
  // With full reads, a total of 3,000,000 bytes takes the 88 already read, two pieces of 1,048,576
  // and a last one of 902,760. Asking for no more than the remainder leaves the stream at the
  // first byte after this metafile.
  while (quint64(bytes.size()) < total) {
    const QByteArray piece = stream.read(std::min<qint64>(kPiece, qint64(total) - bytes.size()));
    if (piece.isEmpty()) throw MetafileError("the stream ends inside the metafile");
    bytes.append(piece);
  }
  // Parsing goes into a local first: if it throws, neither the old picture nor an open recording
  // has been touched, though the stream has moved on.
  zvo::emf::Metafile loaded = zvo::emf::Metafile::fromBytes(std::move(bytes));
  FCanvas.reset();
  FMetafile = std::move(loaded);
}

void TZvoMetafile::LoadFromFile(const QString& fileName) {
  // Loaded into a local before the recording is dropped, for the same reason as in LoadFromStream.
  zvo::emf::Metafile loaded = zvo::emf::Metafile::load(fileName);
  FCanvas.reset();
  FMetafile = std::move(loaded);
}

// ---- rates and rectangles

TRate MakeRate(double x, double y) { return TRate{x, y}; }

// The edges are scaled, not the width, so the size can shrink more than the rate says: left -3 and
// right 3 at rate 0.5 become -1 and 1, a width of 2 and not 3.
Rect ScaleRect(const Rect& rect, double xRate, double yRate) {
  // Conversion to int truncates toward zero.
  return Rect{int(rect.left * xRate), int(rect.top * yRate), int(rect.right * xRate), int(rect.bottom * yRate)};
}

// ---- metafile drawing

void DrawMetafileNatural(const TZvoMetafile* metafile, Canvas& canvas, int32_t x, int32_t y) {
  if (!metafile) return;
  // A metafile canvas needs one pixel more than a device for the edge to survive.
  const int grow = dynamic_cast<zvo::emf::RecordingCanvas*>(&canvas) ? 2 : 1;
  // A picture of 100 x 50 at (10, 20) is played into (10, 20, 111, 71) on a device and into (10,
  // 20, 112, 72) on a recording canvas.
  zvo::emf::playMetafile(metafile->Metafile(), canvas,
                         Rect{x, y, x + metafile->Width() + grow, y + metafile->Height() + grow});
}

void DrawMetafileInMode(const TZvoMetafile* metafile, Canvas& canvas, const Rect& rect, TPRNImgMode mode) {
  if (!metafile) return;
  const int32_t w = metafile->Width(), h = metafile->Height();
  if (mode == cstCrop) {
    DrawMetafileNatural(metafile, canvas, rect.left, rect.top);
  } else if (mode == cstProport && w != 0 && h != 0) {
    // The smaller ratio wins so that both sides fit: a 200 x 100 picture in a 100 x 100 box gets
    // min(0.5, 1) = 0.5 and is played 101 x 51. The test for zero sizes above keeps these
    // divisions defined.
    const double scale = std::min(double(rect.width()) / w, double(rect.height()) / h);
    const int32_t dw = RoundInt(scale * w) + 1, dh = RoundInt(scale * h) + 1;
    zvo::emf::playMetafile(metafile->Metafile(), canvas, Rect{rect.left, rect.top, rect.left + dw, rect.top + dh});
  } else {
    zvo::emf::playMetafile(metafile->Metafile(), canvas, rect);
  }
}

// ---- bitmaps and colours

void DrawBitmapTransparent(Canvas& canvas, const QImage& bitmap, TColor transparentColor, const Rect& source,
                           const Rect& target) {
  // Works in two steps: the source area is stretched into a temporary image of the target's size,
  // then that image is copied with the colour left out. The transparent colour is therefore
  // compared with the stretched pixels, not with those of the bitmap.
  try {
    const int w = target.width(), h = target.height();
    if (w <= 0 || h <= 0 || bitmap.isNull()) return;
    QImage temporary(w, h, QImage::Format_RGB32);
    if (temporary.isNull()) return;  // too large to allocate
    temporary.fill(Qt::black);       // as a new compatible bitmap
    {
      // The inner block ends this canvas before the temporary image is read below.
      zvo::gdi::PainterCanvas copy(temporary);
      copy.stretchBlt(Rect{0, 0, w, h}, bitmap, source);
    }
    // The mask drops the top byte, so just the red, green and blue bytes take part in the
    // comparison.
    canvas.transparentBlt(Rect{target.left, target.top, target.left + w, target.top + h}, temporary,
                          Rect{0, 0, w, h}, zvo::gdi::ColorRef(transparentColor) & 0xFFFFFF);
  } catch (const std::exception&) {
    // A bitmap that cannot be drawn leaves the canvas as it was.
  }
}

// Red sits in the lowest byte but is written first: 0x0000FF gives "#FF0000".
QString ColorToHex(TColor color) {
  const auto c = quint32(color);
  return QString::asprintf("#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

namespace {

// Skin types 2 to 20; type 1 is a plain colour value.
const char* const kSkinTexts[] = {"#E6E6FA", "#B0C4DE", "#D2B48C", "#D8BFD8", "#F5DEB3", "#EE82EE", "#87CEEB",
                                  "#C0C0C0", "#F4A460", "#FA8072", "#B0E0E6", "#FFDEAD", "#90EE90", "#ADD8E6",
                                  "#F0E68C", "#DAA520", "#8FBC8B", "#BDB76B", "#FFE4C4"};
// Kept as a number with red lowest: 16374468 is 0xF9DAC4, which ColorToHex writes as "#C4DAF9".
constexpr TColor kSkinType1 = 16374468;

}  // namespace

TColor GetSkinColor(const TSkinColor& skin, TColor defaultColor) {
  // A custom colour equal to defaultColor counts as not set, and the skin type decides.
  if (skin.clCustomColor != defaultColor) return skin.clCustomColor;
  if (skin.iSkinType == 1) return kSkinType1;
  // The upper bound follows the array's length, so type 2 reads entry 0 and type 20 the last
  // entry, 18. A text added at the end makes the next type valid.
  if (skin.iSkinType >= 2 && skin.iSkinType < 2 + int32_t(std::size(kSkinTexts)))
    return ValueToColor(zvo::com::Variant(kSkinTexts[skin.iSkinType - 2]), defaultColor);
  return defaultColor;
}

// ---- integer sets

bool IntArrayContains(int32_t value, const TArrayInteger& set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

int32_t IntArrayAppend(int32_t value, TArrayInteger& set) {
  // Appends without looking for a duplicate; IntArrayAddUnique is the one that checks.
  set.push_back(value);
  return int32_t(set.size()) - 1;
}

void IntArrayAddUnique(int32_t value, TArrayInteger& set) {
  if (value > 0 && !IntArrayContains(value, set)) set.push_back(value);
}

bool IntArrayNextLarger(int32_t& value, const TArrayInteger& set) {
  // The flag, and not a special value of best, tells whether something was found, so 0 and
  // negative elements work too. The set is unsorted and is scanned to its end: from 3, the set {5,
  // 2, 9} gives 5, then 9, then false. The strict comparison steps over repeats of value.
  bool found = false;
  int32_t best = 0;
  for (int32_t v : set)
    if (v > value && (!found || v < best)) {
      best = v;
      found = true;
    }
  if (found) value = best;
  return found;
}

bool IntArrayNextSmaller(int32_t& value, const TArrayInteger& set) {
  // Mirror of IntArrayNextLarger: from 6, the set {5, 2, 9} gives 5, then 2, then false with value
  // still 2.
  bool found = false;
  int32_t best = 0;
  for (int32_t v : set)
    if (v < value && (!found || v > best)) {
      best = v;
      found = true;
    }
  if (found) value = best;
  return found;
}

// ---- border drawing options

TBorderDrawOptions MakeBorderDrawOptions(bool hasHead, bool hasFoot, int32_t partKind, int32_t isTable) {
  return TBorderDrawOptions{hasHead, hasFoot, partKind, isTable};
}

}  // namespace zvox
