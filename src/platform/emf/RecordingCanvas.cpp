/*
 * A Canvas that writes each drawing call as an enhanced metafile record. The constructor writes
 * the header, the paint methods append records to out_, and finish adds the end-of-file record,
 * fills in the header's totals and hands the bytes to Metafile::fromBytes. Pens, brushes, fonts
 * and other attributes are written lazily: emitted_ holds what a reader of the records would have
 * in force, and a record goes out just when a drawing needs something different. Saving and
 * restoring push and pop emitted_ in step with the records. Clips and transforms are written at
 * once.
 */
#include "platform/emf/RecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/emf/Dib.h"

extern "C" {
#include <uemf.h>
}

namespace zvo::emf {

using namespace gdi;

namespace {

U_RECTL rectl(const Rect& r) { return U_RECTL{r.left, r.top, r.right, r.bottom}; }
U_POINTL pointl(QPoint p) { return U_POINTL{p.x(), p.y()}; }
U_COLORREF colorref(ColorRef c) { return colorref3_set(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Metafile transforms hold single-precision floats, so the doubles are narrowed here.
U_XFORM xform(const QTransform& t) {
  return xform_set(U_FLOAT(t.m11()), U_FLOAT(t.m12()), U_FLOAT(t.m21()), U_FLOAT(t.m22()), U_FLOAT(t.dx()),
                   U_FLOAT(t.dy()));
}
// Right and bottom lie before left and top, which marks an empty rectangle in inclusive
// coordinates.
constexpr U_RECTL kNoBounds{0, 0, -1, -1};

EMFHANDLES* eht(void* table) { return static_cast<EMFHANDLES*>(table); }

// Tells whether a pen's gaps may be painted with the background. Thin dashed pens fill them with
// the background colour in opaque mode, so mode and colour must be on record before such a pen
// draws.
bool needsBackground(const Pen& pen) {
  const int s = pen.style & PS_STYLE_MASK;
  return (pen.width <= 1 && s >= PS_DASH && s <= PS_DASHDOTDOT) || (s == PS_USERSTYLE && !pen.userStyle.empty());
}

// The smallest rectangle around the points, with right and bottom inclusive. There must be at
// least one point, as the first one seeds the result.
U_RECTL pointBounds(std::span<const QPoint> points) {
  U_RECTL b{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
  for (QPoint p : points) {
    b.left = std::min(b.left, p.x());
    b.top = std::min(b.top, p.y());
    b.right = std::max(b.right, p.x());
    b.bottom = std::max(b.bottom, p.y());
  }
  return b;
}

bool fits16(std::span<const QPoint> points) {
  return std::all_of(points.begin(), points.end(), [](QPoint p) {
    return p.x() >= INT16_MIN && p.x() <= INT16_MAX && p.y() >= INT16_MIN && p.y() <= INT16_MAX;
  });
}

template <class T>
void put(QByteArray& out, qsizetype at, T v) {
  std::memcpy(out.data() + at, &v, sizeof v);
}

// Takes over the reference device but reports it as a metafile. Sizes the reference leaves empty
// are filled in, the physical size from the device size.
DeviceInfo metafileDevice(QSize size, const DeviceInfo& reference) {
  DeviceInfo d = reference;
  d.technology = DT_METAFILE;
  if (d.size.isEmpty()) d.size = size;
  if (d.physicalSize.isEmpty()) d.physicalSize = d.size;
  return d;
}

}  // namespace

RecordingCanvas::RecordingCanvas(QSize size, const DeviceInfo& reference)
    : Canvas(metafileDevice(size, reference)), size_(size.expandedTo(QSize(0, 0))) {
  EMFHANDLES* table = nullptr;
  emf_htable_create(128, 128, &table);
  if (!table) throw std::bad_alloc();
  handleTable_ = table;
  const int dpiX = std::max(1, reference.dpiX), dpiY = std::max(1, reference.dpiY);
  // Bounds are inclusive pixels, hence the - 1, while the frame is in 0.01 mm. A width of 800 at
  // 96 dpi gives a frame of 21167, which Metafile turns back into 21167 * 96 / 2540, rounded to
  // 800.
  const U_RECTL bounds{0, 0, size_.width() - 1, size_.height() - 1};
  const U_RECTL frame{0, 0, int(std::lround(size_.width() * 2540.0 / dpiX)),
                      int(std::lround(size_.height() * 2540.0 / dpiY))};
  // A reference device of 100 by 100 inches states the resolution exactly.
  char* header = U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(dpiX * 100, dpiY * 100),
                                 sizel_set(2540, 2540), 0);
  append(header);
  // The micrometre fields exist only in a header of at least 108 bytes, and so far out_ holds just
  // the header. 2540000 micrometres are the same 100 inches: 9600 pixels over them give 96 dpi.
  if (out_.size() >= 108) {
    put<qint32>(out_, 100, 2540000);
    put<qint32>(out_, 104, 2540000);
  }
  append(U_EMRSETMAPMODE_set(U_MM_TEXT));
}

RecordingCanvas::~RecordingCanvas() {
  EMFHANDLES* table = eht(handleTable_);
  emf_htable_free(&table);
}

// Takes ownership of a record allocated by the library, copies it to out_ and frees it. The length
// comes from the record's own size field at offset 4. A null record means that the library could
// not build it. Counting here keeps records_ equal to the number of records in out_, which
// fromBytes compares with the header.
void RecordingCanvas::append(char* record) {
  if (!record) throw std::bad_alloc();
  quint32 size;
  std::memcpy(&size, record + 4, 4);
  out_.append(record, size);
  std::free(record);
  ++records_;
}

void RecordingCanvas::requireOpen() const {
  if (!open_) throw std::logic_error("drawing on a metafile whose recording is closed");
}

// Closes the recording, so a second call throws as any later drawing does. The header totals are
// patched last because they include the end-of-file record.
Metafile RecordingCanvas::finish() {
  requireOpen();
  // EOF: no palette; nSizeLast repeats the record's own size.
  QByteArray eof(20, '\0');
  put<quint32>(eof, 0, U_EMR_EOF);
  put<quint32>(eof, 4, 20);
  put<quint32>(eof, 8, 0);
  put<quint32>(eof, 12, 16);
  put<quint32>(eof, 16, 20);
  out_.append(eof);
  ++records_;
  open_ = false;
  put<quint32>(out_, 48, quint32(out_.size()));
  put<quint32>(out_, 52, records_);
  // One more than the highest handle used, because entry 0 of the table is reserved; the field has
  // 16 bits, hence the cap.
  put<quint16>(out_, 56, quint16(std::min<quint32>(eht(handleTable_)->peak + 1, 0xFFFF)));
  return Metafile::fromBytes(out_);
}

// ---- objects and attributes

void RecordingCanvas::selectNew(char* create, quint32 handle, quint32 Emitted::*slot) {
  append(create);
  append(selectobject_set(handle, eht(handleTable_)));
  emitted_.*slot = handle;
  live_.push_back(handle);
  releaseUnused();
}

// Writes a delete record for each live object that neither the current state nor a saved one uses.
// Saved states count because a later RESTOREDC selects their objects again without a new create
// record.
void RecordingCanvas::releaseUnused() {
  auto used = [&](quint32 h) {
    auto in = [h](const Emitted& e) { return e.penHandle == h || e.brushHandle == h || e.fontHandle == h; };
    return in(emitted_) || std::any_of(emittedStack_.begin(), emittedStack_.end(), in);
  };
  for (auto it = live_.begin(); it != live_.end();) {
    if (used(*it)) {
      ++it;
      continue;
    }
    // The setter takes the handle by address, so it gets a copy and not the list's own element.
    quint32 h = *it;
    append(deleteobject_set(&h, eht(handleTable_)));
    it = live_.erase(it);
  }
}

// Makes pen the selected one, writing nothing if it already is. A style without bits outside
// PS_STYLE_MASK fits the plain pen record; others need the extended one, which also carries dash
// lengths.
void RecordingCanvas::usePen(const Pen& pen) {
  if (emitted_.pen && *emitted_.pen == pen) return;
  quint32 handle = 0;
  char* record;
  if ((pen.style & ~PS_STYLE_MASK) == 0) {
    record = createpen_set(&handle, eht(handleTable_), logpen_set(pen.style, U_POINT{pen.width, 0}, colorref(pen.color)));
  } else {
    std::vector<U_STYLEENTRY> entries;
    if ((pen.style & PS_STYLE_MASK) == PS_USERSTYLE)
      for (size_t i = 0; i < pen.userStyle.size() && i < size_t(kMaxUserStyleEntries); ++i)
        entries.push_back(U_STYLEENTRY(std::max(0, pen.userStyle[i])));
    PU_EXTLOGPEN elp = extlogpen_set(pen.style, pen.width, U_BS_SOLID, colorref(pen.color), 0,
                                     U_NUM_STYLEENTRY(entries.size()), entries.empty() ? nullptr : entries.data());
    record = extcreatepen_set(&handle, eht(handleTable_), nullptr, 0, nullptr, elp);
    std::free(elp);
  }
  emitted_.pen = pen;
  selectNew(record, handle, &Emitted::penHandle);
}

void RecordingCanvas::useBrush(const Brush& brush) {
  if (emitted_.brush && *emitted_.brush == brush) return;
  quint32 handle = 0;
  char* record = createbrushindirect_set(&handle, eht(handleTable_), logbrush_set(brush.style, colorref(brush.color), brush.hatch));
  emitted_.brush = brush;
  selectNew(record, handle, &Emitted::brushHandle);
}

void RecordingCanvas::useFont(const LogFont& font) {
  if (emitted_.font && *emitted_.font == font) return;
  uint16_t face[U_LF_FACESIZE] = {};
  // Cutting the name one unit short of the zeroed array keeps a terminator at the end.
  const QString name = font.faceName.left(U_LF_FACESIZE - 1);
  std::memcpy(face, name.utf16(), size_t(name.size()) * 2);
  U_LOGFONT lf = logfont_set(font.height, 0, font.escapement, font.orientation, font.weight, font.italic,
                             font.underline, font.strikeOut, uint8_t(font.charSet), U_OUT_DEFAULT_PRECIS,
                             U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH, face);
  quint32 handle = 0;
  char* record = extcreatefontindirectw_set(&handle, eht(handleTable_), reinterpret_cast<const char*>(&lf), nullptr);
  emitted_.font = font;
  selectNew(record, handle, &Emitted::fontHandle);
}

// Called just before a drawing that depends on the background, so changes of mode or colour that
// nothing uses leave no trace in the metafile.
void RecordingCanvas::useBackground() {
  if (bkMode() != emitted_.bkMode) {
    append(U_EMRSETBKMODE_set(bkMode()));
    emitted_.bkMode = bkMode();
  }
  if (bkColor() != emitted_.bkColor) {
    append(U_EMRSETBKCOLOR_set(colorref(bkColor())));
    emitted_.bkColor = bkColor();
  }
}

void RecordingCanvas::useTextAttributes() {
  useFont(font());
  useBackground();
  if (textColor() != emitted_.textColor) {
    append(U_EMRSETTEXTCOLOR_set(colorref(textColor())));
    emitted_.textColor = textColor();
  }
  if (textAlign() != emitted_.textAlign) {
    append(U_EMRSETTEXTALIGN_set(textAlign()));
    emitted_.textAlign = textAlign();
  }
}

void RecordingCanvas::useStretchMode() {
  if (stretchBltMode() != emitted_.stretchMode) {
    append(U_EMRSETSTRETCHBLTMODE_set(stretchBltMode()));
    emitted_.stretchMode = stretchBltMode();
  }
}

// An empty emitted_.position means that the reader's current position is unknown, and then a move
// is always written.
void RecordingCanvas::moveIfNeeded(QPoint p) {
  if (emitted_.position && *emitted_.position == p) return;
  append(U_EMRMOVETOEX_set(pointl(p)));
  emitted_.position = p;
}

// ---- drawing

void RecordingCanvas::paintLine(QPoint from, QPoint to) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  if (needsBackground(pen())) useBackground();
  // Lines that join need one move: (0,0)-(5,0) followed by (5,0)-(5,5) gives one MOVETOEX and two
  // LINETO records, because the end point is remembered below.
  moveIfNeeded(from);
  append(U_EMRLINETO_set(pointl(to)));
  emitted_.position = to;
}

void RecordingCanvas::paintPolyline(std::span<const QPoint> points) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  if (needsBackground(pen())) useBackground();
  const U_RECTL bounds = pointBounds(points);
  // Small coordinates go out as 16-bit pairs, 4 bytes a point instead of 8. One point outside that
  // range moves the whole list to the 32-bit record.
  if (fits16(points)) {
    std::vector<U_POINT16> p16;
    for (QPoint p : points) p16.push_back(U_POINT16{int16_t(p.x()), int16_t(p.y())});
    append(U_EMRPOLYLINE16_set(bounds, uint32_t(p16.size()), p16.data()));
  } else {
    std::vector<U_POINTL> p32;
    for (QPoint p : points) p32.push_back(pointl(p));
    append(U_EMRPOLYLINE_set(bounds, uint32_t(p32.size()), p32.data()));
  }
}

void RecordingCanvas::paintPolygon(std::span<const QPoint> points) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  useBrush(brush());
  // A hatched brush, like a dashed pen, leaves gaps that the background may fill.
  if (needsBackground(pen()) || brush().style == BS_HATCHED) useBackground();
  if (polyFillMode() != emitted_.polyFillMode) {
    append(U_EMRSETPOLYFILLMODE_set(polyFillMode()));
    emitted_.polyFillMode = polyFillMode();
  }
  const U_RECTL bounds = pointBounds(points);
  if (fits16(points)) {
    std::vector<U_POINT16> p16;
    for (QPoint p : points) p16.push_back(U_POINT16{int16_t(p.x()), int16_t(p.y())});
    append(U_EMRPOLYGON16_set(bounds, uint32_t(p16.size()), p16.data()));
  } else {
    std::vector<U_POINTL> p32;
    for (QPoint p : points) p32.push_back(pointl(p));
    append(U_EMRPOLYGON_set(bounds, uint32_t(p32.size()), p32.data()));
  }
}

void RecordingCanvas::paintRectangle(const Rect& r) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  useBrush(brush());
  if (needsBackground(pen()) || brush().style == BS_HATCHED) useBackground();
  append(U_EMRRECTANGLE_set(rectl(r)));
}

void RecordingCanvas::paintEllipse(const Rect& r) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  useBrush(brush());
  if (needsBackground(pen()) || brush().style == BS_HATCHED) useBackground();
  append(U_EMRELLIPSE_set(rectl(r)));
}

void RecordingCanvas::paintRoundRect(const Rect& r, int cw, int ch) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  useBrush(brush());
  if (needsBackground(pen()) || brush().style == BS_HATCHED) useBackground();
  append(U_EMRROUNDRECT_set(rectl(r), sizel_set(cw, ch)));
}

void RecordingCanvas::paintArc(ArcKind kind, const Rect& box, QPoint start, QPoint end) {
  requireOpen();
  drawn_ = true;
  usePen(pen());
  // An open arc has no area, so the brush and its background are left alone.
  if (kind != ArcKind::Arc) useBrush(brush());
  if (needsBackground(pen()) || (kind != ArcKind::Arc && brush().style == BS_HATCHED)) useBackground();
  switch (kind) {
    case ArcKind::Arc: append(U_EMRARC_set(rectl(box), pointl(start), pointl(end))); break;
    case ArcKind::Pie: append(U_EMRPIE_set(rectl(box), pointl(start), pointl(end))); break;
    case ArcKind::Chord: append(U_EMRCHORD_set(rectl(box), pointl(start), pointl(end))); break;
  }
}

// FillRect is a clear-pen rectangle one pixel larger: a clear pen leaves out the right and
// bottom edges, which gives exactly FillRect's pixels.
void RecordingCanvas::paintFillRect(const Rect& r, const Brush& b) {
  requireOpen();
  drawn_ = true;
  // This changes the pen on record but not the canvas's own pen(), so the next outline finds a
  // difference and selects its pen again.
  usePen(Pen{PS_NULL, 0, 0});
  useBrush(b);
  if (b.style == BS_HATCHED) useBackground();
  append(U_EMRRECTANGLE_set(U_RECTL{r.left, r.top, r.right + 1, r.bottom + 1}));
}

// Writes the text with its attributes, options and optional advances. An empty dx is passed as
// null, meaning that no advances are given.
void RecordingCanvas::paintText(QPoint reference, int options, const Rect* rect, const QString& text,
                                std::span<const int> dx) {
  requireOpen();
  drawn_ = true;
  useTextAttributes();
  // With TA_UPDATECP the text starts at the current position, which must therefore be on record
  // first.
  if (textAlign() & TA_UPDATECP) moveIfNeeded(reference);
  std::vector<uint32_t> advances(dx.begin(), dx.end());
  const U_RECTL box = rect ? rectl(*rect) : U_RECTL{0, 0, 0, 0};
  char* emrtext = emrtext_set(pointl(reference), uint32_t(text.size()), 2,
                              const_cast<char16_t*>(reinterpret_cast<const char16_t*>(text.utf16())),
                              uint32_t(options), box, advances.empty() ? nullptr : advances.data());
  if (!emrtext) throw std::bad_alloc();
  const DeviceInfo& d = device();
  // The scales are hundredths of a millimetre per pixel, about 26.46 at 96 dpi.
  char* record = U_EMREXTTEXTOUTW_set(kNoBounds, U_GM_COMPATIBLE, U_FLOAT(2540.0 / std::max(1, d.dpiX)),
                                      U_FLOAT(2540.0 / std::max(1, d.dpiY)), reinterpret_cast<PU_EMRTEXT>(emrtext));
  // Freed before append, which throws if the record could not be built.
  std::free(emrtext);
  append(record);
  // The text has moved the position by its own width, which is not known here, so the next user of
  // the position must write a move.
  if (textAlign() & TA_UPDATECP) emitted_.position.reset();
}

void RecordingCanvas::writeImage(const Rect& target, const QImage& image, const Rect& source,
                                 std::optional<ColorRef> transparent) {
  useStretchMode();
  // Only the part in use is stored, so the source rectangle always starts at the corner.
  const QImage part = image.copy(source.left, source.top, source.width(), source.height());
  const Dib dib = encodeDib(part);
  // min and max put the edges in order for a mirrored target, and - 1 makes them inclusive. dest
  // and cDest keep the target as given, so the mirroring itself is not lost.
  const U_RECTL bounds{std::min(target.left, target.right), std::min(target.top, target.bottom),
                       std::max(target.left, target.right) - 1, std::max(target.top, target.bottom) - 1};
  const U_POINTL dest{target.left, target.top}, cDest{target.width(), target.height()};
  const U_POINTL src{0, 0}, cSrc{part.width(), part.height()};
  auto* bmi = reinterpret_cast<PU_BITMAPINFO>(const_cast<char*>(dib.info.constData()));
  char* bits = const_cast<char*>(dib.bits.constData());
  if (transparent) {
    append(U_EMRTRANSPARENTBLT_set(bounds, dest, cDest, src, cSrc, xform_set(1, 0, 0, 1, 0, 0), colorref(bkColor()),
                                   U_DIB_RGB_COLORS, *transparent, bmi, uint32_t(dib.bits.size()), bits));
  } else {
    append(U_EMRSTRETCHDIBITS_set(bounds, dest, cDest, src, cSrc, U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
                                  uint32_t(dib.bits.size()), bits));
  }
}

void RecordingCanvas::paintImage(const Rect& target, const QImage& image, const Rect& source) {
  requireOpen();
  drawn_ = true;
  writeImage(target, image, source, std::nullopt);
}

void RecordingCanvas::paintTransparentImage(const Rect& target, const QImage& image, const Rect& source,
                                            ColorRef transparent) {
  requireOpen();
  drawn_ = true;
  writeImage(target, image, source, transparent);
}

// A parallelogram copy goes out as a stretch under a transform that maps the source's
// corners onto the three points, inside a saved state.
void RecordingCanvas::paintParallelogram(const QPoint points[3], const QImage& image, const Rect& source) {
  requireOpen();
  drawn_ = true;
  const double w = source.width(), h = source.height();
  // Maps (0,0) to points[0], (w,0) to points[1] and (0,h) to points[2]. With a source 10 wide and
  // x running from 5 to 25, m11 is 20 / 10 = 2, and x = 10 lands on 5 + 20 = 25.
  const QTransform m((points[1].x() - points[0].x()) / w, (points[1].y() - points[0].y()) / w,
                     (points[2].x() - points[0].x()) / h, (points[2].y() - points[0].y()) / h, points[0].x(),
                     points[0].y());
  // Written directly and not through saveDC(), so the canvas's own levels and transform stay
  // untouched. The copy of emitted_ is still needed, because a stretch mode set inside is undone
  // for the reader by RESTOREDC.
  append(U_EMRSAVEDC_set());
  emittedStack_.push_back(emitted_);
  // Left multiplication applies m before the transform in force, so the three points count as
  // logical coordinates.
  append(U_EMRMODIFYWORLDTRANSFORM_set(xform(m), U_MWT_LEFTMULTIPLY));
  writeImage({0, 0, source.width(), source.height()}, image, source, std::nullopt);
  append(U_EMRRESTOREDC_set(-1));
  emitted_ = emittedStack_.back();
  emittedStack_.pop_back();
  releaseUnused();
}

// ---- clipping, transforms, save and restore

void RecordingCanvas::intersectClipRect(const Rect& r) {
  requireOpen();
  append(U_EMRINTERSECTCLIPRECT_set(rectl(r)));
  Canvas::intersectClipRect(r);
}

// Writes the region record by hand, in the layout the player's clipRegion reads, and then updates
// the base class. No region is accepted with RGN_COPY alone: it removes the clip and is written
// with a data size of 0. Two rectangles make 32 + 2 * 16 = 64 data bytes and a record of 80.
void RecordingCanvas::selectClipRegion(const std::optional<QRegion>& region, int mode) {
  requireOpen();
  if (mode < RGN_AND || mode > RGN_COPY || (!region && mode != RGN_COPY)) return;
  // EXTSELECTCLIPRGN: cbRgnData, iMode, then RGNDATA (a 32-byte header and the rectangles).
  const qsizetype count = region ? region->rectCount() : 0;
  const qsizetype data = region ? 32 + 16 * count : 0;
  QByteArray record(16 + data, '\0');
  put<quint32>(record, 0, U_EMR_EXTSELECTCLIPRGN);
  put<quint32>(record, 4, quint32(record.size()));
  put<quint32>(record, 8, quint32(data));
  put<quint32>(record, 12, quint32(mode));
  if (region) {
    const QRect b = region->boundingRect();
    put<quint32>(record, 16, 32);
    put<quint32>(record, 20, 1);
    put<quint32>(record, 24, quint32(count));
    put<quint32>(record, 28, quint32(16 * count));
    // QRect::right() is left + width - 1, while the record wants the edge one past the last pixel:
    // left 0 and width 10 must give 10, not 9.
    const qint32 bound[4] = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    std::memcpy(record.data() + 32, bound, 16);
    qsizetype at = 48;
    for (const QRect& r : *region) {
      const qint32 v[4] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
      std::memcpy(record.data() + at, v, 16);
      at += 16;
    }
  }
  out_.append(record);
  // append is bypassed, so the record has to be counted here.
  ++records_;
  Canvas::selectClipRegion(region, mode);
}

void RecordingCanvas::setWorldTransform(const QTransform& transform) {
  requireOpen();
  append(U_EMRSETWORLDTRANSFORM_set(xform(transform)));
  Canvas::setWorldTransform(transform);
}

// A mode outside the three known ones writes nothing and changes nothing.
void RecordingCanvas::modifyWorldTransform(const QTransform& transform, int mode) {
  requireOpen();
  if (mode < MWT_IDENTITY || mode > MWT_RIGHTMULTIPLY) return;
  append(U_EMRMODIFYWORLDTRANSFORM_set(xform(transform), uint32_t(mode)));
  Canvas::modifyWorldTransform(transform, mode);
}

int RecordingCanvas::saveDC() {
  requireOpen();
  append(U_EMRSAVEDC_set());
  // One entry per saved level, so that restoreDC can use the same index for both stacks.
  emittedStack_.push_back(emitted_);
  return Canvas::saveDC();
}

bool RecordingCanvas::restoreDC(int level) {
  requireOpen();
  const int count = saveLevel();
  // Worked out before the base class restores, which lowers the level. With three saves, level -2
  // gives 3 - 2 = 1 and level 2 gives 2 - 1 = 1. Both are written as the relative value 1 - 3 =
  // -2.
  const int index = level < 0 ? count + level : level - 1;
  // If the base class refuses the level, nothing is written and emittedStack_ is not indexed.
  if (!Canvas::restoreDC(level)) return false;
  append(U_EMRRESTOREDC_set(index - count));
  emitted_ = emittedStack_[size_t(index)];
  emittedStack_.resize(size_t(index));
  // Objects created since that save may now have no user left; they are deleted after the restore
  // has deselected them.
  releaseUnused();
  return true;
}

}  // namespace zvo::emf
