/*
 * Gives text tests two ways to look at drawing: as pixels or as recorded calls. For pixels, a test
 * paints on a white image and measures the box of what turned dark. For calls, it draws on the spy
 * canvas, whose paint overrides store their arguments together with the pen, brush, font or
 * colours current at that moment. Later changes of device state therefore do not alter what was
 * recorded.
 */
#pragma once
// Canvases for the text tests: a bitmap canvas at 96 ppi, and a canvas that keeps every
// call with the device state it was made in.
#include <QImage>
#include <QRect>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterCanvas.h"

namespace zvox::test {

using namespace zvo::gdi;

inline QImage whiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // 3780 dots per metre times 0.0254 is about 96.01 dots per inch.
  image.setDotsPerMeterX(3780);  // 96 ppi
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

// The limit of 160 also counts mid-grey edge pixels of smoothed glyphs as ink, but leaves out the
// faint ones.
inline bool isInk(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 160; }

// The box of all dark pixels; empty when there are none.
inline QRect inkBox(const QImage& image) {
  // Starts as a null rectangle; uniting it with the first dark pixel gives just that pixel.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (isInk(image, x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

inline LogFont face(const QString& name, int height, int weight = FW_NORMAL) {
  LogFont f;
  f.faceName = name;
  f.height = height;
  f.weight = weight;
  return f;
}

class SpyCanvas : public Canvas {
 public:
  struct TextCall {
    QPoint reference;
    QString text;
    LogFont font;
    ColorRef textColor, bkColor;
    int charExtra;
    // A copy, because the span handed to paintText is only a view of the caller's numbers.
    std::vector<int> dx;
  };
  struct LineCall {
    QPoint from, to;
    Pen pen;
  };
  struct ShapeCall {
    Rect box;
    Pen pen;
    Brush brush;
  };
  struct PolygonCall {
    std::vector<QPoint> points;
    Pen pen;
    Brush brush;
  };

  SpyCanvas() : Canvas(DeviceInfo::screen(QSize(800, 600), 96)) {}

  std::vector<TextCall> texts;
  std::vector<LineCall> lines;
  std::vector<ShapeCall> ellipses;
  std::vector<PolygonCall> polygons;

 protected:
  void paintLine(QPoint from, QPoint to) override { lines.push_back({from, to, pen()}); }
  // Shapes with an empty override leave no trace, so a test cannot conclude from the lists that
  // none were drawn.
  void paintPolyline(std::span<const QPoint>) override {}
  void paintPolygon(std::span<const QPoint> points) override {
    polygons.push_back({std::vector<QPoint>(points.begin(), points.end()), pen(), brush()});
  }
  void paintRectangle(const Rect&) override {}
  void paintEllipse(const Rect& r) override { ellipses.push_back({r, pen(), brush()}); }
  void paintRoundRect(const Rect&, int, int) override {}
  void paintArc(ArcKind, const Rect&, QPoint, QPoint) override {}
  void paintFillRect(const Rect&, const Brush&) override {}
  // The unnamed arguments, an int and a rectangle pointer, are not kept in the record.
  void paintText(QPoint reference, int, const Rect*, const QString& text, std::span<const int> dx) override {
    texts.push_back({reference, text, font(), textColor(), bkColor(), textCharacterExtra(),
                     std::vector<int>(dx.begin(), dx.end())});
  }
  void paintImage(const Rect&, const QImage&, const Rect&) override {}
  void paintTransparentImage(const Rect&, const QImage&, const Rect&, ColorRef) override {}
  void paintParallelogram(const QPoint[3], const QImage&, const Rect&) override {}
};

}  // namespace zvox::test
