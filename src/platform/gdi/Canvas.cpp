/*
 * Keeps the drawing state of a GDI-style canvas and turns public drawing calls into arguments for
 * the paint hooks that a back end implements. Setters draw nothing; they store a value that the
 * hooks can read when a shape, text or image is painted. Text is measured with a font face
 * realised on first need and dropped when the font changes. Clip and transform changes end in
 * deviceStateChanged, after the state is updated, so a back end reads the new values there. Saving
 * and restoring moves whole copies of the state to and from a stack.
 */
#include "platform/gdi/Canvas.h"

#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace zvo::gdi {

DeviceInfo DeviceInfo::screen(QSize size, int dpi) {
  DeviceInfo d;
  d.technology = DT_RASDISPLAY;
  d.dpiX = d.dpiY = dpi;
  d.size = d.physicalSize = size;
  return d;
}

DeviceInfo DeviceInfo::bitmap(const QImage& image) {
  DeviceInfo d = screen(image.size());
  // Dots per metre become dots per inch: 3780 * 0.0254 = 96.01, rounded to 96. Unless both axes
  // come out positive, the default from screen() stays for both.
  const int dpiX = int(std::lround(image.dotsPerMeterX() * 0.0254));
  const int dpiY = int(std::lround(image.dotsPerMeterY() * 0.0254));
  if (dpiX > 0 && dpiY > 0) {
    d.dpiX = dpiX;
    d.dpiY = dpiY;
  }
  return d;
}

DeviceInfo DeviceInfo::printer(QSize printable, int dpiX, int dpiY, QSize paper, QPoint offset) {
  DeviceInfo d;
  d.technology = DT_RASPRINTER;
  d.dpiX = dpiX;
  d.dpiY = dpiY;
  d.size = printable;
  d.physicalSize = paper;
  d.physicalOffset = offset;
  return d;
}

Canvas::Canvas(const DeviceInfo& device) : device_(device) {
  if (device_.physicalSize.isEmpty()) device_.physicalSize = device_.size;
}

Canvas::~Canvas() = default;

int Canvas::deviceCaps(int index) const {
  // Pixels to millimetres: 1920 pixels at 96 dpi give 508. A resolution of zero or less yields 0
  // instead of a division by zero.
  auto mm = [](int pixels, int dpi) { return dpi > 0 ? int(std::lround(pixels * 25.4 / dpi)) : 0; };
  switch (index) {
    case TECHNOLOGY: return device_.technology;
    case HORZSIZE: return mm(device_.size.width(), device_.dpiX);
    case VERTSIZE: return mm(device_.size.height(), device_.dpiY);
    case HORZRES: return device_.size.width();
    case VERTRES: return device_.size.height();
    case BITSPIXEL: return 32;
    case LOGPIXELSX: return device_.dpiX;
    case LOGPIXELSY: return device_.dpiY;
    case PHYSICALWIDTH: return device_.physicalSize.width();
    case PHYSICALHEIGHT: return device_.physicalSize.height();
    case PHYSICALOFFSETX: return device_.physicalOffset.x();
    case PHYSICALOFFSETY: return device_.physicalOffset.y();
    default: return 0;
  }
}

Pen Canvas::setPen(const Pen& pen) { return std::exchange(state_.pen, pen); }
Brush Canvas::setBrush(const Brush& brush) { return std::exchange(state_.brush, brush); }
LogFont Canvas::setFont(const LogFont& font) {
  // The face is dropped only for a different font, so selecting the same font again keeps the
  // realised one.
  if (!(font == state_.font)) face_.reset();
  return std::exchange(state_.font, font);
}
ColorRef Canvas::setTextColor(ColorRef color) { return std::exchange(state_.textColor, color & 0xFFFFFF); }
ColorRef Canvas::setBkColor(ColorRef color) { return std::exchange(state_.bkColor, color & 0xFFFFFF); }
int Canvas::setBkMode(int mode) {
  // An unknown mode leaves the state alone and returns 0; the stretch and fill mode setters do the
  // same.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return std::exchange(state_.bkMode, mode);
}
int Canvas::setTextAlign(int align) { return std::exchange(state_.textAlign, align & (TA_UPDATECP | TA_HMASK | TA_VMASK)); }
int Canvas::setTextCharacterExtra(int extra) { return std::exchange(state_.charExtra, extra); }
int Canvas::setStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(state_.stretchMode, mode);
}
int Canvas::setPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(state_.polyFillMode, mode);
}

// Saved levels are discarded too, so a level obtained from saveDC before this call can no longer
// be restored.
void Canvas::resetState() {
  state_ = DcState{};
  saved_.clear();
  face_.reset();
  deviceStateChanged();
}

// Realises the face lazily, which is why face_ is mutable. Don't keep the reference across
// setFont, restoreDC or resetState: they may release the face.
const FontFace& Canvas::fontFace() const {
  if (!face_) face_ = FontFace::realise(state_.font);
  return *face_;
}

// ---- lines and shapes

namespace {
// Orders the edges, so {10, 20, 5, 8} becomes {5, 8, 10, 20} and the shape hooks can rely on left
// <= right and top <= bottom.
Rect normalized(const Rect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}
}  // namespace

QPoint Canvas::moveTo(int x, int y) { return std::exchange(state_.position, QPoint(x, y)); }

void Canvas::lineTo(int x, int y) {
  const QPoint to(x, y);
  paintLine(state_.position, to);
  state_.position = to;
}

void Canvas::polyline(std::span<const QPoint> points) {
  if (points.size() >= 2) paintPolyline(points);
}

void Canvas::polygon(std::span<const QPoint> points) {
  if (points.size() >= 2) paintPolygon(points);
}

void Canvas::rectangle(const Rect& r) { paintRectangle(normalized(r)); }
void Canvas::ellipse(const Rect& r) { paintEllipse(normalized(r)); }
void Canvas::roundRect(const Rect& r, int w, int h) { paintRoundRect(normalized(r), std::abs(w), std::abs(h)); }
void Canvas::arc(const Rect& box, QPoint s, QPoint e) { paintArc(ArcKind::Arc, normalized(box), s, e); }
void Canvas::pie(const Rect& box, QPoint s, QPoint e) { paintArc(ArcKind::Pie, normalized(box), s, e); }
void Canvas::chord(const Rect& box, QPoint s, QPoint e) { paintArc(ArcKind::Chord, normalized(box), s, e); }

void Canvas::fillRect(const Rect& r, const Brush& brush) {
  if (!r.isEmpty() && brush.style != BS_NULL) paintFillRect(r, brush);
}

// ---- text

TextMetrics Canvas::textMetrics() const { return fontFace().metrics(); }

std::vector<int> Canvas::textAdvances(const QString& text) const {
  return fontFace().advances(text, state_.charExtra);
}

QSize Canvas::textExtent(const QString& text) const {
  const FontFace& face = fontFace();
  return {face.width(text, state_.charExtra), face.metrics().height};
}

void Canvas::textOut(int x, int y, const QString& text) { extTextOut(x, y, 0, nullptr, text); }

void Canvas::extTextOut(int x, int y, int options, const Rect* rect, const QString& text,
                        std::span<const int> dx) {
  // Declared outside the branch because dx may point into it until the end of the function.
  std::vector<int> own;
  if (dx.size() < size_t(text.size())) {
    // Missing advances come from the font; given ones stand (the character extra is in them).
    own = textAdvances(text);
    // With font advances {6, 6, 6, 6} and given {7, 8}, the text is set with {7, 8, 6, 6}.
    std::copy(dx.begin(), dx.end(), own.begin());
    dx = own;
  } else {
    dx = dx.first(size_t(text.size()));
  }
  const bool update = state_.textAlign & TA_UPDATECP;
  const QPoint reference = update ? state_.position : QPoint(x, y);
  paintText(reference, options & (ETO_OPAQUE | ETO_CLIPPED), rect, text, dx);
  if (update) {
    const int advance = std::accumulate(dx.begin(), dx.end(), 0);
    const int h = state_.textAlign & TA_HMASK;
    // Left-aligned text moves the position forward by its advance, right-aligned text moves it
    // back, and centred text leaves it in place. Escapement is in tenths of a degree and y points
    // down: at 900, a left-aligned advance of 50 moves the position by (0, -50).
    const double sign = h == TA_LEFT ? 1 : h == TA_RIGHT ? -1 : 0;
    const double a = state_.font.escapement * M_PI / 1800.0;
    state_.position += QPoint(int(std::lround(sign * advance * std::cos(a))),
                              int(std::lround(-sign * advance * std::sin(a))));
  }
}

// Works out the offset from reference to baseline start in unrotated text, then turns it by the
// escapement. With TA_TOP, TA_LEFT and an ascent of 12, the origin is (x, y + 12) unrotated and (x
// + 12, y) at 900.
Canvas::TextPlacement Canvas::placeText(QPoint reference, int advance) const {
  const TextMetrics& m = fontFace().metrics();
  double along = 0;
  switch (state_.textAlign & TA_HMASK) {
    case TA_CENTER: along = -(advance / 2); break;
    case TA_RIGHT: along = -advance; break;
    default: break;
  }
  double down = m.ascent;
  switch (state_.textAlign & TA_VMASK) {
    case TA_BASELINE: down = 0; break;
    case TA_BOTTOM: down = -m.descent; break;
    default: break;
  }
  const double a = state_.font.escapement * M_PI / 1800.0;
  const double c = std::cos(a), s = std::sin(a);
  // Along the baseline is (cos a, -sin a) with y pointing down; "down" is (sin a, cos a).
  const QPointF origin(reference.x() + along * c + down * s, reference.y() - along * s + down * c);
  return {origin, a};
}

// ---- bitmaps

void Canvas::stretchBlt(const Rect& target, const QImage& image, const Rect& source) {
  // Only zero extents are rejected; a negative width or height still reaches paintImage.
  if (image.isNull() || source.width() == 0 || source.height() == 0 || target.width() == 0 ||
      target.height() == 0)
    return;
  paintImage(target, image, source);
}

void Canvas::bitBlt(int x, int y, const QImage& image) {
  stretchBlt({x, y, x + image.width(), y + image.height()}, image, {0, 0, image.width(), image.height()});
}

void Canvas::transparentBlt(const Rect& target, const QImage& image, const Rect& source, ColorRef transparent) {
  if (image.isNull() || source.isEmpty() || target.isEmpty()) return;
  paintTransparentImage(target, image, source, transparent & 0xFFFFFF);
}

void Canvas::plgBlt(const QPoint points[3], const QImage& image, const Rect& source) {
  if (image.isNull() || source.isEmpty()) return;
  paintParallelogram(points, image, source);
}

// ---- clipping, transforms, save and restore

void Canvas::intersectClipRect(const Rect& r) {
  const Rect n = normalized(r);
  QRegion region;
  const QTransform& w = state_.world;
  // Without rotation or shear the result is still a rectangle. Its edges are rounded, not its
  // width, so adjoining clips meet exactly: at scale 1.5, 1..3 becomes 2..5 and a neighbour
  // starting at 3 starts at 5. Other transforms need a polygon region.
  if (w.type() <= QTransform::TxScale) {
    const QRectF d = w.mapRect(QRectF(n.left, n.top, n.width(), n.height()));
    const int l = int(std::lround(d.left())), t = int(std::lround(d.top()));
    region = QRegion(l, t, int(std::lround(d.right())) - l, int(std::lround(d.bottom())) - t);
  } else {
    region = QRegion(w.map(QPolygonF(QRectF(n.left, n.top, n.width(), n.height()))).toPolygon());
  }
  // The clip is stored in device pixels, so later transform changes don't move it.
  state_.clip = state_.clip ? state_.clip->intersected(region) : region;
  deviceStateChanged();
}

void Canvas::selectClipRegion(const std::optional<QRegion>& region, int mode) {
  if (mode == RGN_COPY || !region) {
    // RGN_COPY without a region removes the clip; other modes without one leave it as it was.
    if (mode == RGN_COPY) state_.clip = region;
    deviceStateChanged();
    return;
  }
  // No clip means the whole device, so that rectangle is the left operand: RGN_DIFF on an
  // unclipped canvas leaves the device minus the region.
  const QRegion current = state_.clip.value_or(QRegion(QRect(QPoint(0, 0), device_.size)));
  switch (mode) {
    case RGN_AND: state_.clip = current.intersected(*region); break;
    case RGN_OR: state_.clip = current.united(*region); break;
    case RGN_XOR: state_.clip = current.xored(*region); break;
    case RGN_DIFF: state_.clip = current.subtracted(*region); break;
    default: return;
  }
  deviceStateChanged();
}

void Canvas::setWorldTransform(const QTransform& transform) {
  state_.world = transform;
  deviceStateChanged();
}

void Canvas::modifyWorldTransform(const QTransform& transform, int mode) {
  switch (mode) {
    case MWT_IDENTITY: state_.world = QTransform(); break;
    // Qt applies the left factor first. With a world scale of 2 and a translation by 10, x = 5
    // maps to 30 here, but to 20 under RGN_RIGHTMULTIPLY's counterpart below.
    case MWT_LEFTMULTIPLY: state_.world = transform * state_.world; break;
    case MWT_RIGHTMULTIPLY: state_.world = state_.world * transform; break;
    default: return;
  }
  deviceStateChanged();
}

int Canvas::saveDC() {
  saved_.push_back(state_);
  return int(saved_.size());
}

bool Canvas::restoreDC(int level) {
  const int count = int(saved_.size());
  // With three saved states, -1 picks index 2 and level 1 picks index 0. The chosen state and
  // those above it leave the stack; an invalid level changes nothing.
  const int index = level < 0 ? count + level : level - 1;  // the saved state that becomes current
  if (level == 0 || index < 0 || index >= count) return false;
  // Compare fonts before the move below empties the saved state.
  if (!(saved_[size_t(index)].font == state_.font)) face_.reset();
  state_ = std::move(saved_[size_t(index)]);
  saved_.resize(size_t(index));
  deviceStateChanged();
  return true;
}

}  // namespace zvo::gdi
