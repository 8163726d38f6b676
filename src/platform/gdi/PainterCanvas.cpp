#include "platform/gdi/PainterCanvas.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVarLengthArray>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace zvo::gdi {

namespace {

// GDI's cosmetic dash patterns, in pixels.
QList<qreal> dashPattern(int style) {
  QList<qreal> out;
  for (int v : cosmeticDashes(style)) out << v;
  return out;
}

Qt::BrushStyle hatchStyle(int hatch) {
  switch (hatch) {
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
    default: return Qt::HorPattern;
  }
}

// The outline of a box through its edge pixels: (l, t) to (r - 1, b - 1).
QRectF outlineBox(const Rect& r) { return QRectF(r.left, r.top, r.width() - 1, r.height() - 1); }

double toRadialAngle(const QRectF& box, QPoint p) {
  return std::atan2(box.center().y() - p.y(), p.x() - box.center().x());
}

// Qt arcs take the ellipse's parametric angle; GDI gives points on radial lines.
double parametricDegrees(const QRectF& box, double radial) {
  const double rx = box.width() / 2, ry = box.height() / 2;
  return qRadiansToDegrees(std::atan2(rx * std::sin(radial), ry * std::cos(radial)));
}

QImage opaque(const QImage& image) {
  return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
}

}  // namespace

namespace {
// A PDF page is read only when its painter is done, so its text runs can wait to be joined;
// an image is read while the canvas still draws on it.
bool joinsRuns(const QPainter& painter) {
  return painter.isActive() && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf;
}
}  // namespace

PainterCanvas::PainterCanvas(QPaintDevice& device, const DeviceInfo& info)
    : Canvas(info), own_(std::in_place, &device), painter_(&*own_), joinRuns_(joinsRuns(*own_)) {}

PainterCanvas::PainterCanvas(QPainter& painter, const DeviceInfo& info)
    : Canvas(info), painter_(&painter), base_(painter.transform()), joinRuns_(joinsRuns(painter)) {
  painter_->save();
}

PainterCanvas::PainterCanvas(QImage& image) : PainterCanvas(image, DeviceInfo::bitmap(image)) {}

PainterCanvas::~PainterCanvas() {
  if (painter_->isActive()) flushText();
  if (own_) {
    if (own_->isActive()) own_->end();
  } else if (painter_->isActive()) {
    painter_->restore();
  }
}

// A painter writes every change of its state into a PDF page (and restarts the graphics
// state there), so only what differs is set: a restored or repeated clip or transform that
// the painter already holds costs nothing.
void PainterCanvas::sync() {
  if (!dirty_ || !painter_->isActive()) return;
  dirty_ = false;
  const QTransform target = state().world * base_;
  const std::optional<QRegion>& clip = state().clip;
  const bool clipChanges = clip ? !shownClip_ || *shownClip_ != *clip || !painter_->hasClipping()
                                : painter_->hasClipping();
  if (!clipChanges && painter_->transform() == target) return;
  flushText();
  if (clipChanges) {
    if (clip) {
      painter_->setTransform(base_);
      painter_->setClipRegion(*clip);
    } else {
      painter_->setClipping(false);
    }
    shownClip_ = clip;
  }
  if (painter_->transform() != target) painter_->setTransform(target);
}

void PainterCanvas::flushText() {
  if (pending_.glyphs.isEmpty()) return;
  drawGlyphs(pending_.font, pending_.color, pending_.glyphs, pending_.positions);
  pending_.glyphs.clear();
  pending_.positions.clear();
}

void PainterCanvas::drawGlyphs(const QRawFont& font, const QColor& color, const QList<quint32>& glyphs,
                               const QList<QPointF>& positions) {
  useTextPen(color);
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter_->drawGlyphRun(QPointF(0, 0), run);
}

// Text is drawn with the pen's colour. The brush goes: a painter over a PDF writes the
// brush again wherever the pen's kind changes, and a text draws nothing with it.
void PainterCanvas::useTextPen(const QColor& color) {
  setHint(QPainter::TextAntialiasing, true);
  setHint(QPainter::Antialiasing, true);
  if (painter_->brush().style() != Qt::NoBrush) painter_->setBrush(Qt::NoBrush);
  painter_->setPen(color);
}

// A fill is a drawing without a pen; the brush stays for the next fill of the same colour
// (a painter over a PDF writes each new brush into the page).
void PainterCanvas::useFillBrush(const QBrush& brush) {
  flushText();
  setHint(QPainter::Antialiasing, false);
  if (painter_->pen().style() != Qt::NoPen) painter_->setPen(Qt::NoPen);
  if (painter_->brush() != brush) painter_->setBrush(brush);
}

void PainterCanvas::fill(const QPainterPath& path, const QBrush& brush) {
  useFillBrush(brush);
  painter_->drawPath(path);
}

void PainterCanvas::fill(const QRectF& rect, const QColor& color) {
  useFillBrush(QBrush(color));
  painter_->drawRect(rect);
}

void PainterCanvas::setHint(QPainter::RenderHint hint, bool on) {
  if (painter_->testRenderHint(hint) != on) painter_->setRenderHint(hint, on);
}

bool PainterCanvas::penIsThin() const {
  const Pen& p = pen();
  if (p.width <= 0) return true;
  if (p.width > 1) return false;
  const QTransform& w = state().world;
  return w.type() <= QTransform::TxTranslate;
}

void PainterCanvas::fillPath(const QPainterPath& path, const Brush& brush) {
  if (brush.style == BS_NULL) return;
  setHint(QPainter::Antialiasing, false);
  if (brush.style == BS_HATCHED) {
    if (bkMode() == OPAQUE) fill(path, QBrush(toQColor(bkColor())));
    fill(path, QBrush(toQColor(brush.color), hatchStyle(brush.hatch)));
  } else {
    fill(path, QBrush(toQColor(brush.color)));
  }
}

// Thin pens run through the pixels of the outline (Qt puts a one-pixel pen right of and
// below each point, as GDI does); wider pens are centred on the pixels, or kept inside the
// bounding box for PS_INSIDEFRAME.
void PainterCanvas::strokePath(const QPainterPath& outline, bool closed, bool curved) {
  const Pen& p = pen();
  const int style = p.style & PS_STYLE_MASK;
  if (style == PS_NULL) return;
  flushText();
  setHint(QPainter::Antialiasing, false);
  painter_->setBrush(Qt::NoBrush);
  const QColor color = toQColor(p.color);
  bool thin = penIsThin();
  QList<qreal> dashes = dashPattern(style);
  if (style == PS_USERSTYLE) {
    // Lengths in logical units: on the device they scale as the drawing does. A pen that
    // comes out under two device pixels wide is drawn one pixel wide, as GDI draws it.
    const QTransform t = state().world * base_;
    const qreal scale = std::sqrt(std::abs(t.determinant()));
    const qreal width = std::max(1, p.width);
    QList<qreal> lengths;
    for (int v : p.userStyle) lengths << std::max(1, v);
    if (lengths.size() % 2) lengths += lengths;  // an odd list repeats with dash and gap swapped
    thin = width * scale < 1.5;
    if (thin) {
      dashes.clear();
      for (qreal v : lengths) dashes << std::max<qreal>(1, std::round(v * scale));
    } else {
      QList<qreal> pattern;
      for (qreal v : lengths) pattern << v / width;  // Qt counts dashes in pen widths
      Qt::PenCapStyle cap = Qt::RoundCap;
      if ((p.style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE) cap = Qt::SquareCap;
      if ((p.style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT) cap = Qt::FlatCap;
      Qt::PenJoinStyle join = Qt::RoundJoin;
      if ((p.style & PS_JOIN_MASK) == PS_JOIN_BEVEL) join = Qt::BevelJoin;
      if ((p.style & PS_JOIN_MASK) == PS_JOIN_MITER) join = Qt::MiterJoin;
      const QPainterPath path = outline.translated(0.5, 0.5);
      if (bkMode() == OPAQUE && !pattern.isEmpty()) {
        painter_->setPen(QPen(toQColor(bkColor()), width, Qt::SolidLine, cap, join));
        painter_->drawPath(path);
      }
      QPen qp(color, width, pattern.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine, cap, join);
      if (!pattern.isEmpty()) qp.setDashPattern(pattern);
      painter_->setPen(qp);
      painter_->drawPath(path);
      return;
    }
  }
  if (thin && curved) {
    // Qt's one-pixel curves stop a pixel short on the right and bottom; a one-pixel wide
    // stroke through the pixel centres covers the box as GDI does.
    QPen qp(color, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (p.width <= 0 || style == PS_USERSTYLE) qp.setCosmetic(true);
    const QPainterPath centred = outline.translated(0.5, 0.5);
    if (!dashes.isEmpty()) {
      if (bkMode() == OPAQUE) {
        painter_->setPen(QPen(toQColor(bkColor()), qp.widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter_->drawPath(centred);
      }
      qp.setDashPattern(dashes);
    }
    painter_->setPen(qp);
    painter_->drawPath(centred);
    return;
  }
  if (thin) {
    QPen qp(color, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (!dashes.isEmpty()) {
      if (bkMode() == OPAQUE) {
        painter_->setPen(QPen(toQColor(bkColor()), 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter_->drawPath(outline);
      }
      qp.setDashPattern(dashes);
    }
    painter_->setPen(qp);
    painter_->drawPath(outline);
    return;
  }
  // GDI draws wide pens solid whatever the style.
  const int width = std::max(1, p.width);
  Qt::PenCapStyle cap = Qt::RoundCap;
  if ((p.style & PS_ENDCAP_MASK) == PS_ENDCAP_SQUARE) cap = Qt::SquareCap;
  if ((p.style & PS_ENDCAP_MASK) == PS_ENDCAP_FLAT) cap = Qt::FlatCap;
  Qt::PenJoinStyle join = Qt::RoundJoin;
  if ((p.style & PS_JOIN_MASK) == PS_JOIN_BEVEL) join = Qt::BevelJoin;
  if ((p.style & PS_JOIN_MASK) == PS_JOIN_MITER) join = Qt::MiterJoin;
  QPainterPath path = outline.translated(0.5, 0.5);
  if (style == PS_INSIDEFRAME && closed) {
    const QRectF b = path.boundingRect();
    const double inset = (width - 1) / 2.0;
    if (b.width() > 2 * inset && b.height() > 2 * inset) {
      QTransform shrink;
      shrink.translate(b.center().x(), b.center().y());
      shrink.scale((b.width() - 2 * inset) / b.width(), (b.height() - 2 * inset) / b.height());
      shrink.translate(-b.center().x(), -b.center().y());
      path = shrink.map(path);
    }
  }
  painter_->setPen(QPen(color, width, Qt::SolidLine, cap, join));
  painter_->drawPath(path);
}

void PainterCanvas::drawShape(const QPainterPath& outline, bool curved) {
  sync();
  fillPath(outline, brush());
  strokePath(outline, true, curved);
}

// A thin line drawn with both ends included would hit GDI's excluded end point, and
// Qt's flat cap drops whichever end comes last in its own drawing order; so the line
// is cut short by one pixel step along its major axis and drawn with both ends.
QPainterPath PainterCanvas::openPath(std::span<const QPoint> points) const {
  QPainterPath path;
  if (!penIsThin()) {
    path.moveTo(points[0]);
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
  }
  for (size_t i = 1; i < points.size(); ++i) {
    const QPoint a = points[i - 1], d = points[i] - a;
    const int n = std::max(std::abs(d.x()), std::abs(d.y()));
    if (n == 0) continue;
    const QPointF b(a.x() + std::round(d.x() * double(n - 1) / n), a.y() + std::round(d.y() * double(n - 1) / n));
    path.moveTo(a);
    path.lineTo(b);
  }
  return path;
}

void PainterCanvas::paintLine(QPoint from, QPoint to) {
  sync();
  const QPoint points[] = {from, to};
  strokePath(openPath(points), false, false);
}

void PainterCanvas::paintPolyline(std::span<const QPoint> points) {
  sync();
  strokePath(openPath(points), false, false);
}

void PainterCanvas::paintPolygon(std::span<const QPoint> points) {
  sync();
  QPolygonF polygon;
  polygon.reserve(qsizetype(points.size()));
  for (QPoint p : points) polygon << QPointF(p);
  QPainterPath path;
  path.setFillRule(polyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  path.addPolygon(polygon);
  path.closeSubpath();
  fillPath(path, brush());
  strokePath(path, true, false);
}

void PainterCanvas::paintRectangle(const Rect& r) {
  QPainterPath path;
  path.addRect(outlineBox(r));
  drawShape(path, false);
}

void PainterCanvas::paintEllipse(const Rect& r) {
  QPainterPath path;
  path.addEllipse(outlineBox(r));
  drawShape(path, true);
}

void PainterCanvas::paintRoundRect(const Rect& r, int cw, int ch) {
  QPainterPath path;
  const QRectF box = outlineBox(r);
  path.addRoundedRect(box, std::min<double>(cw / 2.0, box.width() / 2), std::min<double>(ch / 2.0, box.height() / 2));
  drawShape(path, true);
}

void PainterCanvas::paintArc(ArcKind kind, const Rect& box, QPoint start, QPoint end) {
  const QRectF b = outlineBox(box);
  if (b.width() <= 0 || b.height() <= 0) return;
  // Counter-clockwise from the start radial to the end radial; equal radials make a whole turn.
  const double a0 = parametricDegrees(b, toRadialAngle(b, start));
  const double a1 = parametricDegrees(b, toRadialAngle(b, end));
  double sweep = a1 - a0;
  while (sweep <= 0) sweep += 360;
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    path.moveTo(b.center());
    path.arcTo(b, a0, sweep);
    path.closeSubpath();
  } else {
    path.arcMoveTo(b, a0);
    path.arcTo(b, a0, sweep);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  sync();
  if (kind != ArcKind::Arc) fillPath(path, brush());
  strokePath(path, kind != ArcKind::Arc, true);
}

void PainterCanvas::paintFillRect(const Rect& r, const Brush& b) {
  sync();
  QPainterPath path;
  path.addRect(QRectF(r.left, r.top, r.width(), r.height()));
  fillPath(path, b);
}

void PainterCanvas::paintText(QPoint reference, int options, const Rect* rect, const QString& text,
                              std::span<const int> dx) {
  sync();
  const FontFace& face = fontFace();
  const TextMetrics& m = face.metrics();
  const int advance = std::accumulate(dx.begin(), dx.end(), 0);
  const TextPlacement place = placeText(reference, advance);
  // A clipped or turned run changes the painter's clip or transform and puts them back
  // afterwards; a plain run is drawn at its place, leaving the painter's state as it is
  // but for the pen, the brush and the hints, which every drawing sets for itself.
  const bool plain = place.angle == 0 && !(rect && (options & ETO_CLIPPED));
  if (!plain) {
    flushText();
    painter_->save();
    setHint(QPainter::Antialiasing, false);
  }
  if (rect && (options & ETO_OPAQUE))
    fill(QRectF(rect->left, rect->top, rect->width(), rect->height()), toQColor(bkColor()));
  if (rect && (options & ETO_CLIPPED))
    painter_->setClipRect(QRectF(rect->left, rect->top, rect->width(), rect->height()), Qt::IntersectClip);

  // The run's origin: on the painter for a plain run, else the painter moves there.
  QPointF at(place.origin);
  if (!plain) {
    painter_->translate(place.origin);
    if (place.angle != 0) painter_->rotate(-qRadiansToDegrees(place.angle));
    at = QPointF(0, 0);
  }
  if (bkMode() == OPAQUE && advance != 0)
    fill(QRectF(at.x() + std::min(0, advance), at.y() - m.ascent, std::abs(advance), m.height),
         toQColor(bkColor()));

  const QColor color = toQColor(textColor());
  // Characters the face covers go out as one glyph run (joining the runs drawn just before
  // in the same face and colour); the rest through Qt's fallback, in their order.
  const QRawFont& raw = face.rawFont();
  const bool join = joinRuns_ && plain && raw.isValid() &&
                    (pending_.glyphs.isEmpty() || (pending_.color == color && pending_.font == raw));
  if (!join) flushText();
  QList<quint32> own;
  QList<QPointF> ownPositions;
  QList<quint32>& glyphs = join ? pending_.glyphs : own;
  QList<QPointF>& positions = join ? pending_.positions : ownPositions;
  qsizetype first = glyphs.size();
  glyphs.reserve(first + text.size());
  positions.reserve(first + text.size());
  // Without surrogates every unit is looked up at once, one glyph each.
  QVarLengthArray<quint32, 128> looked;
  if (raw.isValid() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
    looked.resize(text.size());
    int count = int(text.size());
    if (!raw.glyphIndexesForChars(text.constData(), int(text.size()), looked.data(), &count) || count != text.size())
      looked.clear();
  }
  int x = 0;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype j = i + 1;
    while (j < text.size() && !FontFace::startsCharacter(text, j)) ++j;
    const QChar c = text[i];
    const bool blank = c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x3000);
    if (!blank) {
      // A glyph index of 0 is the face's missing glyph: the character goes to the fallback.
      quint32 glyph = 0;
      int count = 1;
      const bool single = j - i == 1 || (j - i == 2 && c.isHighSurrogate());
      if (single && !looked.isEmpty()) {
        glyph = looked[i];
      } else if (single && raw.isValid() &&
                 !(raw.glyphIndexesForChars(text.constData() + i, int(j - i), &glyph, &count) && count == 1)) {
        glyph = 0;
      }
      if (glyph != 0) {
        glyphs << glyph;
        positions << QPointF(at.x() + x, at.y());
      } else {
        // Earlier runs come first; this run's own glyphs are drawn after its fallback characters.
        if (join) {
          QList<quint32> mine = glyphs.mid(first);
          QList<QPointF> minePositions = positions.mid(first);
          glyphs.resize(first);
          positions.resize(first);
          flushText();
          glyphs = std::move(mine);
          positions = std::move(minePositions);
          first = 0;
        }
        useTextPen(color);
        painter_->setFont(face.font());
        painter_->drawText(QPointF(at.x() + x, at.y()), text.mid(i, j - i));
      }
    }
    for (qsizetype k = i; k < j; ++k) x += dx[size_t(k)];
    i = j;
  }
  if (join) {
    pending_.font = raw;
    pending_.color = color;
  } else if (!glyphs.isEmpty()) {
    drawGlyphs(raw, color, glyphs, positions);
  }
  const LogFont& lf = font();
  if ((lf.underline || lf.strikeOut) && advance != 0) {
    const double thick = std::max(1.0, std::round(face.lineWidth()));
    const double left = at.x() + std::min(0, advance);
    if (lf.underline)
      fill(QRectF(left, at.y() + std::round(face.underlinePosition()), std::abs(advance), thick), color);
    if (lf.strikeOut)
      fill(QRectF(left, at.y() - std::round(face.strikeOutPosition()), std::abs(advance), thick), color);
  }
  if (!plain) painter_->restore();
}

void PainterCanvas::drawImageMapped(const QTransform& sourceToLogical, const QImage& image, const Rect& source,
                                    bool smooth) {
  flushText();
  painter_->save();
  // No brush: a painter over a PDF colours a one-bit image with it.
  painter_->setBrush(Qt::NoBrush);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  setHint(QPainter::Antialiasing, false);
  painter_->setWorldTransform(sourceToLogical, true);
  painter_->drawImage(QRectF(0, 0, source.width(), source.height()), image,
                     QRectF(source.left, source.top, source.width(), source.height()));
  painter_->restore();
}

void PainterCanvas::paintImage(const Rect& target, const QImage& image, const Rect& source) {
  sync();
  QTransform m;
  m.translate(target.left, target.top);
  m.scale(double(target.width()) / source.width(), double(target.height()) / source.height());
  drawImageMapped(m, opaque(image), source, stretchBltMode() == HALFTONE);
}

void PainterCanvas::paintTransparentImage(const Rect& target, const QImage& image, const Rect& source,
                                          ColorRef transparent) {
  sync();
  QImage part = image.copy(source.left, source.top, source.width(), source.height()).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = toQColor(transparent).rgb() & 0xFFFFFF;
  for (int y = 0; y < part.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x) line[x] = (line[x] & 0xFFFFFF) == key ? 0 : (line[x] | 0xFF000000u);
  }
  QTransform m;
  m.translate(target.left, target.top);
  m.scale(double(target.width()) / source.width(), double(target.height()) / source.height());
  drawImageMapped(m, part, {0, 0, part.width(), part.height()}, false);
}

void PainterCanvas::paintParallelogram(const QPoint points[3], const QImage& image, const Rect& source) {
  sync();
  const double w = source.width(), h = source.height();
  const QTransform m((points[1].x() - points[0].x()) / w, (points[1].y() - points[0].y()) / w,
                     (points[2].x() - points[0].x()) / h, (points[2].y() - points[0].y()) / h, points[0].x(),
                     points[0].y());
  drawImageMapped(m, opaque(image), source, stretchBltMode() == HALFTONE);
}

}  // namespace zvo::gdi
