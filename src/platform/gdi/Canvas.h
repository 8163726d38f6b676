#pragma once
// A device context with GDI semantics. The base keeps the device state and lays text out;
// a back end (QPainter, or a metafile recorder) carries out the drawing.
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTransform>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/FontFace.h"
#include "platform/gdi/GdiTypes.h"

namespace zvo::gdi {

// What a device reports through deviceCaps.
struct DeviceInfo {
  int technology = DT_RASDISPLAY;
  int dpiX = 96, dpiY = 96;
  QSize size;             // drawable area in device pixels (HORZRES, VERTRES)
  QSize physicalSize;     // the whole sheet; equal to size except for printers
  QPoint physicalOffset;  // the drawable area's top-left on the sheet

  static DeviceInfo screen(QSize size, int dpi = 96);
  static DeviceInfo bitmap(const QImage& image);  // the image's resolution, else 96 ppi
  static DeviceInfo printer(QSize printable, int dpiX, int dpiY, QSize paper, QPoint offset);
};

enum class ArcKind { Arc, Pie, Chord };

// Everything SaveDC keeps.
struct DcState {
  Pen pen;
  Brush brush;
  LogFont font;
  ColorRef textColor = rgb(0, 0, 0);
  ColorRef bkColor = rgb(255, 255, 255);
  int bkMode = OPAQUE;
  int textAlign = TA_TOP | TA_LEFT;
  int charExtra = 0;
  int stretchMode = COLORONCOLOR;
  int polyFillMode = ALTERNATE;
  QPoint position;
  QTransform world;
  std::optional<QRegion> clip;  // device pixels; none means the whole device
};

class Canvas {
 public:
  explicit Canvas(const DeviceInfo& device);
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const DeviceInfo& device() const { return device_; }
  int deviceCaps(int index) const;

  // Objects and attributes. Each setter returns the previous value, as the GDI calls do.
  Pen setPen(const Pen& pen);
  Brush setBrush(const Brush& brush);
  LogFont setFont(const LogFont& font);
  ColorRef setTextColor(ColorRef color);
  ColorRef setBkColor(ColorRef color);
  int setBkMode(int mode);
  int setTextAlign(int align);
  int setTextCharacterExtra(int extra);
  int setStretchBltMode(int mode);
  int setPolyFillMode(int mode);
  const Pen& pen() const { return state_.pen; }
  const Brush& brush() const { return state_.brush; }
  const LogFont& font() const { return state_.font; }
  ColorRef textColor() const { return state_.textColor; }
  ColorRef bkColor() const { return state_.bkColor; }
  int bkMode() const { return state_.bkMode; }
  int textAlign() const { return state_.textAlign; }
  int textCharacterExtra() const { return state_.charExtra; }
  int stretchBltMode() const { return state_.stretchMode; }
  int polyFillMode() const { return state_.polyFillMode; }
  const DcState& state() const { return state_; }
  // Back to the state of a fresh device context (clip and transform included).
  void resetState();

  // Lines and shapes. Right and bottom edges of bounding boxes are excluded; a line leaves out its end point.
  QPoint moveTo(int x, int y);
  QPoint currentPosition() const { return state_.position; }
  void lineTo(int x, int y);
  void polyline(std::span<const QPoint> points);
  void polygon(std::span<const QPoint> points);
  void rectangle(const Rect& r);
  void ellipse(const Rect& r);
  void roundRect(const Rect& r, int cornerWidth, int cornerHeight);
  void arc(const Rect& box, QPoint start, QPoint end);
  void pie(const Rect& box, QPoint start, QPoint end);
  void chord(const Rect& box, QPoint start, QPoint end);
  void fillRect(const Rect& r, const Brush& brush);

  // Text. Advances are whole logical pixels; every output passes per-glyph advances down.
  TextMetrics textMetrics() const;
  QSize textExtent(const QString& text) const;  // GetTextExtentPoint32: character extra included
  std::vector<int> textAdvances(const QString& text) const;
  void textOut(int x, int y, const QString& text);
  void extTextOut(int x, int y, int options, const Rect* rect, const QString& text,
                  std::span<const int> dx = {});
  int drawText(const QString& text, Rect& rect, int format);

  // Bitmaps: an opaque copy of a source rectangle stretched to a target rectangle, a copy
  // leaving one colour out, and a parallelogram copy (points: the source's upper-left,
  // upper-right and lower-left corners on the target).
  void stretchBlt(const Rect& target, const QImage& image, const Rect& source);
  void bitBlt(int x, int y, const QImage& image);
  void transparentBlt(const Rect& target, const QImage& image, const Rect& source, ColorRef transparent);
  void plgBlt(const QPoint points[3], const QImage& image, const Rect& source);

  // Clipping (device pixels) and world transform; save and restore of the whole state.
  virtual void intersectClipRect(const Rect& r);
  virtual void selectClipRegion(const std::optional<QRegion>& region, int mode = RGN_COPY);
  std::optional<QRegion> clipRegion() const { return state_.clip; }
  virtual void setWorldTransform(const QTransform& transform);
  virtual void modifyWorldTransform(const QTransform& transform, int mode);
  QTransform worldTransform() const { return state_.world; }
  virtual int saveDC();                 // the new save level
  virtual bool restoreDC(int level);    // positive: that level; negative: relative
  int saveLevel() const { return int(saved_.size()); }

  const FontFace& fontFace() const;

 protected:
  // The back end. Points and rectangles are logical; the state says how to draw them.
  virtual void paintLine(QPoint from, QPoint to) = 0;
  virtual void paintPolyline(std::span<const QPoint> points) = 0;
  virtual void paintPolygon(std::span<const QPoint> points) = 0;
  virtual void paintRectangle(const Rect& r) = 0;
  virtual void paintEllipse(const Rect& r) = 0;
  virtual void paintRoundRect(const Rect& r, int cornerWidth, int cornerHeight) = 0;
  virtual void paintArc(ArcKind kind, const Rect& box, QPoint start, QPoint end) = 0;
  virtual void paintFillRect(const Rect& r, const Brush& brush) = 0;
  // The reference point is resolved (the current position under TA_UPDATECP); dx has one
  // entry per UTF-16 unit.
  virtual void paintText(QPoint reference, int options, const Rect* rect, const QString& text,
                         std::span<const int> dx) = 0;
  virtual void paintImage(const Rect& target, const QImage& image, const Rect& source) = 0;
  virtual void paintTransparentImage(const Rect& target, const QImage& image, const Rect& source,
                                     ColorRef transparent) = 0;
  virtual void paintParallelogram(const QPoint points[3], const QImage& image, const Rect& source) = 0;
  // Clip or transform changed (also after restoreDC and resetState).
  virtual void deviceStateChanged() {}

  // The rotated text's start on the baseline and its direction, for a text of the given advance.
  struct TextPlacement {
    QPointF origin;  // logical point on the baseline where the first character starts
    double angle;    // radians, counter-clockwise
  };
  TextPlacement placeText(QPoint reference, int advance) const;

 private:
  DeviceInfo device_;
  DcState state_;
  std::vector<DcState> saved_;
  mutable std::shared_ptr<const FontFace> face_;
};

}  // namespace zvo::gdi
