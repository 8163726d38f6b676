#pragma once
// The program's metafile class and the drawing helpers that the page builder,
// the page drawers and the HTML painter share: metafiles drawn at their natural
// size or fitted into a box, transparent bitmap copies, rectangle scaling,
// small integer sets, the windows' skin colour and colour texts.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/emf/Metafile.h"
#include "platform/emf/RecordingCanvas.h"
#include "common/TypesUnit.h"

class QIODevice;

namespace zvox {

// An enhanced metafile of the program: finished EMF bytes, or a recording in
// progress on its own metafile canvas.
class TZvoMetafile {
 public:
  TZvoMetafile() = default;  // empty: no picture
  explicit TZvoMetafile(zvo::emf::Metafile metafile);
  // A metafile of width x height pixels whose canvas records for the reference
  // device (the printer's or the screen's).
  static TZvoMetafile CreateByWidthHeight(int32_t width, int32_t height, const zvo::gdi::DeviceInfo& reference);
  // Throws zvo::emf::MetafileError unless the bytes are one whole, sound metafile.
  static TZvoMetafile FromBytes(QByteArray bytes);
  ~TZvoMetafile();  // an open recording is dropped with the metafile
  TZvoMetafile(TZvoMetafile&&) noexcept;
  TZvoMetafile& operator=(TZvoMetafile&&) noexcept;

  // The canvas recording into this metafile; null once the recording is closed.
  zvo::emf::RecordingCanvas* FMetaCanvas() const { return FCanvas.get(); }
  bool Recording() const { return FCanvas != nullptr; }
  // Closes the recording (nothing more can be recorded), then, when a target is
  // given, stretch-draws the finished picture into targetRect.
  void StretchDrawTo(zvo::gdi::Canvas* target, const zvo::gdi::Rect& targetRect);

  // Pixels of the reference device; while recording, the size being recorded.
  int32_t Width() const;
  int32_t Height() const;
  bool Empty() const { return FMetafile.isEmpty(); }
  const zvo::emf::Metafile& Metafile() const { return FMetafile; }
  const QByteArray& Bytes() const { return FMetafile.bytes(); }

  // Saving writes exactly the EMF bytes (nothing for an empty metafile); an open
  // recording has no bytes yet and throws std::logic_error rather than save a
  // picture without its content. Write failures throw zvo::emf::MetafileError.
  void SaveToStream(QIODevice& stream) const;
  void SaveToFile(const QString& fileName) const;
  // Reads one metafile from the stream's position, as many bytes as its header's
  // nBytes, so metafiles stored one after another load one by one. A short or
  // malformed metafile throws zvo::emf::MetafileError and leaves this one as it
  // was; a successful load replaces the picture and drops any open recording.
  void LoadFromStream(QIODevice& stream);
  void LoadFromFile(const QString& fileName);

 private:
  void CloseRecording();

  zvo::emf::Metafile FMetafile;
  std::unique_ptr<zvo::emf::RecordingCanvas> FCanvas;
};

// Horizontal and vertical scale factors.
struct TRate {
  double X = 0, Y = 0;
};

TRate MakeRate(double x, double y);
// Left and right times xRate, top and bottom times yRate, each truncated toward zero.
zvo::gdi::Rect ScaleRect(const zvo::gdi::Rect& rect, double xRate, double yRate);

// The metafile at its natural size with its top-left corner at (x, y); the
// target is one pixel wider and higher, two on a metafile canvas.
void DrawMetafileNatural(const TZvoMetafile* metafile, zvo::gdi::Canvas& canvas, int32_t x, int32_t y);
// cstCrop: natural size at the rectangle's corner, unclipped. cstProport: the
// largest proportional size that fits, from the corner, one pixel larger each
// way. Otherwise (and for a picture of zero area) stretched into the rectangle.
void DrawMetafileInMode(const TZvoMetafile* metafile, zvo::gdi::Canvas& canvas, const zvo::gdi::Rect& rect,
                        TPRNImgMode mode);

// The source area of the bitmap stretched to the target's size and copied to
// the target's top-left corner, leaving out every pixel of the transparent
// colour. Failures draw nothing.
void DrawBitmapTransparent(zvo::gdi::Canvas& canvas, const QImage& bitmap, TColor transparentColor,
                           const zvo::gdi::Rect& source, const zvo::gdi::Rect& target);

// "#RRGGBB" of the colour's three low bytes (red lowest), upper-case.
QString ColorToHex(TColor color);
// The skin's custom colour when it differs from defaultColor, else the colour
// of its skin type (defaultColor for type 0 and unknown types).
TColor GetSkinColor(const TSkinColor& skin, TColor defaultColor);

// Small unordered sets of integers, usually without repeats.
using TArrayInteger = std::vector<int32_t>;

bool IntArrayContains(int32_t value, const TArrayInteger& set);
int32_t IntArrayAppend(int32_t value, TArrayInteger& set);  // the new last element's index
void IntArrayAddUnique(int32_t value, TArrayInteger& set);  // only values above 0, once
// The smallest element above value (or the largest below it) replaces value;
// false and value unchanged when there is none.
bool IntArrayNextLarger(int32_t& value, const TArrayInteger& set);
bool IntArrayNextSmaller(int32_t& value, const TArrayInteger& set);

// The option record of the render-node border painter; what the values mean
// belongs to that painter.
struct TBorderDrawOptions {
  bool blHasHead = false;
  bool blHasFoot = false;
  int32_t iPartKind = 0;
  int32_t blIsTable = 0;  // 32-bit, read as a flag
};

TBorderDrawOptions MakeBorderDrawOptions(bool hasHead, bool hasFoot, int32_t partKind, int32_t isTable);

}  // namespace zvox
