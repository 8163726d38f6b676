#pragma once
// The canvas of a real device: screen surfaces, bitmaps and printers, drawn with QPainter.
#include <QPainter>
#include <optional>

#include "platform/gdi/Canvas.h"

namespace zvo::gdi {

class PainterCanvas : public Canvas {
 public:
  // Draws on the device until destroyed; the device must outlive the canvas.
  PainterCanvas(QPaintDevice& device, const DeviceInfo& info);
  // A bitmap canvas: the image's own size and resolution (96 ppi when it has none).
  explicit PainterCanvas(QImage& image);
  // Draws through a painter someone else holds open (a print job's), with its
  // current transform as the device's origin; the painter's state comes back after.
  // Over a PDF, text runs in a row reach the painter together: when something else is
  // drawn or changed, when painter() is asked for, or when the canvas ends.
  PainterCanvas(QPainter& painter, const DeviceInfo& info);
  ~PainterCanvas() override;

  // The painter, with every drawing made so far on it.
  QPainter& painter() {
    flushText();
    return *painter_;
  }

 protected:
  void paintLine(QPoint from, QPoint to) override;
  void paintPolyline(std::span<const QPoint> points) override;
  void paintPolygon(std::span<const QPoint> points) override;
  void paintRectangle(const Rect& r) override;
  void paintEllipse(const Rect& r) override;
  void paintRoundRect(const Rect& r, int cornerWidth, int cornerHeight) override;
  void paintArc(ArcKind kind, const Rect& box, QPoint start, QPoint end) override;
  void paintFillRect(const Rect& r, const Brush& brush) override;
  void paintText(QPoint reference, int options, const Rect* rect, const QString& text,
                 std::span<const int> dx) override;
  void paintImage(const Rect& target, const QImage& image, const Rect& source) override;
  void paintTransparentImage(const Rect& target, const QImage& image, const Rect& source,
                             ColorRef transparent) override;
  void paintParallelogram(const QPoint points[3], const QImage& image, const Rect& source) override;
  void deviceStateChanged() override { dirty_ = true; }

 private:
  // Glyphs of plain runs that follow one another with nothing drawn between them, in one
  // face and colour: drawn as one run when anything else is drawn or changed.
  struct PendingText {
    QRawFont font;
    QColor color;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };

  void sync();
  void flushText();
  void drawGlyphs(const QRawFont& font, const QColor& color, const QList<quint32>& glyphs,
                  const QList<QPointF>& positions);
  void setHint(QPainter::RenderHint hint, bool on);
  void fill(const QPainterPath& path, const QBrush& brush);
  void fill(const QRectF& rect, const QColor& color);
  void useFillBrush(const QBrush& brush);
  void useTextPen(const QColor& color);
  bool penIsThin() const;
  void fillPath(const QPainterPath& path, const Brush& brush);
  void strokePath(const QPainterPath& outline, bool closed, bool curved);
  void drawShape(const QPainterPath& outline, bool curved);
  QPainterPath openPath(std::span<const QPoint> points) const;
  void drawImageMapped(const QTransform& sourceToLogical, const QImage& image, const Rect& source, bool smooth);

  std::optional<QPainter> own_;
  QPainter* painter_;
  QTransform base_;
  bool joinRuns_;
  bool dirty_ = true;
  // The clip last given to the painter (device pixels); none while it does not clip.
  std::optional<QRegion> shownClip_;
  PendingText pending_;
};

}  // namespace zvo::gdi
