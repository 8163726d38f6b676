/*
 * Plays a stored page's metafile into a canvas that paints nothing and writes the drawing calls
 * down as text. TracePage fetches the page, runs the player over it and returns the collected
 * lines; TraceDigest reduces such a list to one hash. Coordinates are mapped to device points
 * before they are written, so records that reach the same place through different transforms give
 * the same text.
 */
#pragma once
// What a device receives when a stored page is played back: one line per drawing
// call (kind, device points, pen, brush, font and text), so two builds of the same
// task can be compared page by page, whatever records carry the drawing.
#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <span>

#include "platform/emf/MetafilePlayer.h"
#include "platform/gdi/Canvas.h"
#include "paging/zvoPrintrUnit.h"

namespace zvox::test {

class TraceCanvas : public zvo::gdi::Canvas {
 public:
  explicit TraceCanvas(const zvo::gdi::DeviceInfo& device) : Canvas(device) {}
  QStringList lines;

 protected:
  // Rounds to whole device points: under a scale of 0.5 the point 5,8 maps to 2.5,4 and is written
  // as 3,4.
  QString pt(QPoint p) const {
    const QPointF d = worldTransform().map(QPointF(p));
    return QStringLiteral("%1,%2").arg(qRound(d.x())).arg(qRound(d.y()));
  }
  // The two corners are mapped separately and not put in order, so a mirroring transform shows as
  // a first corner beyond the second.
  QString rc(const zvo::gdi::Rect& r) const {
    return pt(QPoint(r.left, r.top)) + QLatin1Char(' ') + pt(QPoint(r.right, r.bottom));
  }
  // The width is written as the pen holds it, not scaled by the world transform; the colour is hex
  // without leading zeros, so 0x0000FF reads ff.
  QString penText() const {
    const zvo::gdi::Pen& p = pen();
    return QStringLiteral("pen %1/%2/%3").arg(p.style).arg(p.width).arg(p.color, 0, 16);
  }
  QString brushText() const {
    return QStringLiteral("brush %1/%2").arg(brush().style).arg(brush().color, 0, 16);
  }
  void add(const QString& s) { lines << s; }
  void paintLine(QPoint a, QPoint b) override { add("line " + pt(a) + ' ' + pt(b) + ' ' + penText()); }
  void paintPolyline(std::span<const QPoint> ps) override {
    QString s = "polyline";
    for (QPoint p : ps) s += ' ' + pt(p);
    add(s + ' ' + penText());
  }
  void paintPolygon(std::span<const QPoint> ps) override {
    QString s = "polygon";
    for (QPoint p : ps) s += ' ' + pt(p);
    add(s + ' ' + penText() + ' ' + brushText());
  }
  void paintRectangle(const zvo::gdi::Rect& r) override { add("rect " + rc(r) + ' ' + penText() + ' ' + brushText()); }
  void paintEllipse(const zvo::gdi::Rect& r) override { add("ellipse " + rc(r) + ' ' + penText() + ' ' + brushText()); }
  void paintRoundRect(const zvo::gdi::Rect& r, int w, int h) override {
    add(QStringLiteral("roundrect %1 %2 %3 ").arg(rc(r)).arg(w).arg(h) + penText());
  }
  void paintArc(zvo::gdi::ArcKind k, const zvo::gdi::Rect& r, QPoint a, QPoint b) override {
    add(QStringLiteral("arc %1 ").arg(int(k)) + rc(r) + ' ' + pt(a) + ' ' + pt(b) + ' ' + penText());
  }
  void paintFillRect(const zvo::gdi::Rect& r, const zvo::gdi::Brush& b) override {
    add(QStringLiteral("fill %1 %2/%3").arg(rc(r)).arg(b.style).arg(b.color, 0, 16));
  }
  void paintText(QPoint ref, int options, const zvo::gdi::Rect*, const QString& text, std::span<const int> dx) override {
    // Only the sum of the advances is kept: 5, 6 and 7 trace as adv 18, an empty dx as adv 0.
    long long advance = 0;
    for (int d : dx) advance += d;
    // The text is filled in last because a later chained arg call would replace a marker such as
    // %7 inside it.
    add(QStringLiteral("text %1 opt %2 adv %3 font %4/%5/%6 colour %7 \"%8\"")
            .arg(pt(ref)).arg(options).arg(advance).arg(font().faceName).arg(font().height).arg(font().weight)
            .arg(textColor(), 0, 16).arg(text));
  }
  // The line holds the target and the pixel size, not the pixels, so images of equal size trace
  // alike.
  void paintImage(const zvo::gdi::Rect& t, const QImage& img, const zvo::gdi::Rect&) override {
    add(QStringLiteral("image %1 %2x%3").arg(rc(t)).arg(img.width()).arg(img.height()));
  }
  void paintTransparentImage(const zvo::gdi::Rect& t, const QImage& img, const zvo::gdi::Rect&,
                             zvo::gdi::ColorRef) override {
    add(QStringLiteral("timage %1 %2x%3").arg(rc(t)).arg(img.width()).arg(img.height()));
  }
  void paintParallelogram(const QPoint p[3], const QImage& img, const zvo::gdi::Rect&) override {
    add(QStringLiteral("plg %1 %2 %3 %4x%5").arg(pt(p[0]), pt(p[1]), pt(p[2])).arg(img.width()).arg(img.height()));
  }
};

// The drawing calls of stored page `page`, played at its own size.
inline QStringList TracePage(TZVPrinter& printer, int page) {
  auto mf = printer.GetPage(page);
  // A missing page gives one line, which tells it from a page that draws nothing and returns an
  // empty list.
  if (!mf) return {QStringLiteral("no page")};
  zvo::gdi::DeviceInfo device;
  TraceCanvas c(device);
  zvo::emf::playMetafile(mf->Metafile(), c, zvo::gdi::Rect{0, 0, mf->Width(), mf->Height()});
  return c.lines;
}

// The newline between entries counts in the hash, so "a", "b" and "ab" differ.
inline QString TraceDigest(const QStringList& lines) {
  return QString::fromLatin1(
      QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace zvox::test
