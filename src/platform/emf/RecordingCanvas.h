#pragma once
// A canvas that records GDI calls as enhanced-metafile records. Objects and attributes are
// written when a drawing needs them, so unchanged state costs nothing; every text goes out
// as EXTTEXTOUTW with its advances, so it plays back with the same glyph positions anywhere.
#include <optional>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/emf/Metafile.h"

namespace zvo::emf {

class RecordingCanvas : public gdi::Canvas {
 public:
  // A picture of size pixels, recorded for the reference device (its resolution and caps).
  RecordingCanvas(QSize size, const gdi::DeviceInfo& reference);
  ~RecordingCanvas() override;

  // Ends the recording and gives the metafile; drawing afterwards throws std::logic_error.
  Metafile finish();
  bool isOpen() const { return open_; }
  // Whether anything was drawn (attributes, clips and transforms alone draw nothing).
  bool hasDrawing() const { return drawn_; }
  QSize pictureSize() const { return size_; }

  void intersectClipRect(const gdi::Rect& r) override;
  void selectClipRegion(const std::optional<QRegion>& region, int mode = gdi::RGN_COPY) override;
  void setWorldTransform(const QTransform& transform) override;
  void modifyWorldTransform(const QTransform& transform, int mode) override;
  int saveDC() override;
  bool restoreDC(int level) override;

 protected:
  void paintLine(QPoint from, QPoint to) override;
  void paintPolyline(std::span<const QPoint> points) override;
  void paintPolygon(std::span<const QPoint> points) override;
  void paintRectangle(const gdi::Rect& r) override;
  void paintEllipse(const gdi::Rect& r) override;
  void paintRoundRect(const gdi::Rect& r, int cornerWidth, int cornerHeight) override;
  void paintArc(gdi::ArcKind kind, const gdi::Rect& box, QPoint start, QPoint end) override;
  void paintFillRect(const gdi::Rect& r, const gdi::Brush& brush) override;
  void paintText(QPoint reference, int options, const gdi::Rect* rect, const QString& text,
                 std::span<const int> dx) override;
  void paintImage(const gdi::Rect& target, const QImage& image, const gdi::Rect& source) override;
  void paintTransparentImage(const gdi::Rect& target, const QImage& image, const gdi::Rect& source,
                             gdi::ColorRef transparent) override;
  void paintParallelogram(const QPoint points[3], const QImage& image, const gdi::Rect& source) override;

 private:
  // What the player's device context holds at this point of the record stream.
  struct Emitted {
    // None until first selected: other readers' defaults differ from GDI's stock objects.
    std::optional<gdi::Pen> pen;
    std::optional<gdi::Brush> brush;
    std::optional<gdi::LogFont> font;
    quint32 penHandle = 0, brushHandle = 0, fontHandle = 0;  // 0: the stock default
    gdi::ColorRef textColor = gdi::rgb(0, 0, 0), bkColor = gdi::rgb(255, 255, 255);
    int bkMode = gdi::OPAQUE, textAlign = gdi::TA_TOP | gdi::TA_LEFT;
    int stretchMode = gdi::COLORONCOLOR, polyFillMode = gdi::ALTERNATE;
    std::optional<QPoint> position;
  };

  void append(char* record);
  void requireOpen() const;
  void usePen(const gdi::Pen& pen);
  void useBrush(const gdi::Brush& brush);
  void useFont(const gdi::LogFont& font);
  void useBackground();
  void useTextAttributes();
  void useStretchMode();
  void moveIfNeeded(QPoint p);
  void selectNew(char* create, quint32 handle, quint32 Emitted::*slot);
  void releaseUnused();
  void writeImage(const gdi::Rect& target, const QImage& image, const gdi::Rect& source, std::optional<gdi::ColorRef> transparent);

  QSize size_;
  QByteArray out_;
  quint32 records_ = 0;
  void* handleTable_ = nullptr;  // libuemf's object handle table
  Emitted emitted_;
  std::vector<Emitted> emittedStack_;
  std::vector<quint32> live_;
  bool open_ = true;
  bool drawn_ = false;
};

}  // namespace zvo::emf
