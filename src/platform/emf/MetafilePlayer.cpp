/*
 * Replays the records of a metafile as calls on a Canvas. playMetafile saves the canvas state and
 * runs a Player, which sets drawing defaults and then feeds each record up to the end-of-file one
 * to playRecord. Create records fill a table of objects by handle, and select records pass an
 * entry on to the canvas. The metafile's own transform is kept apart from the fixed mapping of its
 * frame to the target, and the two are combined whenever the former changes. Fields are read
 * through Record, which throws rather than read outside the record.
 */
#include "platform/emf/MetafilePlayer.h"

#include <cmath>
#include <cstring>
#include <variant>
#include <vector>

#include "platform/emf/Dib.h"

extern "C" {
#include <uemf.h>
}

namespace zvo::emf {

using namespace gdi;

namespace {

// One record, read only within its own size.
class Record {
 public:
  Record(const char* data, quint32 size) : data_(data), size_(size) {}
  quint32 type() const { return get<quint32>(0); }
  quint32 size() const { return size_; }

  template <class T>
  T get(quint64 offset) const {
    // The offset is 64 bits wide, so adding sizeof(T) to an offset taken from a 32-bit field
    // cannot wrap.
    if (offset + sizeof(T) > size_) throw MetafileError("record " + std::to_string(type()) + " too short");
    T v;
    std::memcpy(&v, data_ + offset, sizeof v);
    return v;
  }
  qint32 i32(quint64 offset) const { return get<qint32>(offset); }
  quint32 u32(quint64 offset) const { return get<quint32>(offset); }
  QPoint point(quint64 offset) const { return {i32(offset), i32(offset + 4)}; }
  Rect rect(quint64 offset) const { return {i32(offset), i32(offset + 4), i32(offset + 8), i32(offset + 12)}; }
  // A byte range inside the record, checked.
  const char* span(quint64 offset, quint64 length) const {
    // Subtracting from size_ instead of adding the two values avoids overflow for large lengths.
    if (offset > size_ || length > size_ - offset) throw MetafileError("record " + std::to_string(type()) + " points outside itself");
    return data_ + offset;
  }

 private:
  const char* data_;
  quint32 size_;
};

// Drops the top byte, leaving blue, green and red from high to low.
ColorRef color(quint32 v) { return v & 0xFFFFFF; }

using GdiObject = std::variant<std::monostate, Pen, Brush, LogFont>;

constexpr quint32 kMaxHandles = 65536;

// One playback of one metafile. It holds references to the metafile and the canvas, so both must
// outlive it, and it leaves restoring the canvas to its caller.
class Player {
 public:
  // Builds base_ from reference pixels to the canvas; QTransform products apply the left factor
  // first. The frame's corner moves to the origin, the picture is scaled to the target, moved to
  // its place and put through the canvas's current transform. A picture 96 pixels wide on a target
  // 192 wide is scaled by 2. The width and height must not be 0, since both are divisors.
  Player(const Metafile& metafile, Canvas& canvas, const Rect& target) : mf_(metafile), cv_(canvas) {
    const double w = mf_.width(), h = mf_.height();
    const double x0 = mf_.frame().left * mf_.dpiX() / 2540.0, y0 = mf_.frame().top * mf_.dpiY() / 2540.0;
    base_ = QTransform::fromTranslate(-x0, -y0) * QTransform::fromScale(target.width() / w, target.height() / h) *
            QTransform::fromTranslate(target.left, target.top) * cv_.worldTransform();
    initialClip_ = cv_.clipRegion();
    // Handle 0 is never given to an object, so at least one entry exists even when the header
    // counts none.
    objects_.resize(std::max<quint32>(1, mf_.handleCount()));
  }

  void play() {
    // Records are written against a fresh device context, so the canvas's own attributes must not
    // show through. The transform becomes base_ alone, as world_ is still the identity.
    cv_.setPen(Pen{});
    cv_.setBrush(Brush{});
    cv_.setFont(LogFont{});
    cv_.setTextColor(rgb(0, 0, 0));
    cv_.setBkColor(rgb(255, 255, 255));
    cv_.setBkMode(OPAQUE);
    cv_.setTextAlign(TA_TOP | TA_LEFT);
    cv_.setTextCharacterExtra(0);
    cv_.setStretchBltMode(COLORONCOLOR);
    cv_.setPolyFillMode(ALTERNATE);
    cv_.moveTo(0, 0);
    cv_.setWorldTransform(base_);
    const QByteArray& bytes = mf_.bytes();
    qsizetype offset = 0;
    while (offset + 8 <= bytes.size()) {
      quint32 size;
      std::memcpy(&size, bytes.constData() + offset + 4, 4);
      // A size below 8 would stall the loop or leave no room for the type and size fields.
      if (size < 8 || size > quint64(bytes.size() - offset)) throw MetafileError("bad record size");
      const Record r(bytes.constData() + offset, size);
      if (r.type() == U_EMR_EOF) break;
      playRecord(r);
      offset += size;
    }
  }

 private:
  // Checks before it stores, so a throw leaves world_ as it was. The metafile's transform applies
  // first, then base_.
  void setWorld(const QTransform& world) {
    for (double v : {world.m11(), world.m12(), world.m21(), world.m22(), world.dx(), world.dy()})
      if (!std::isfinite(v)) throw MetafileError("transform is not finite");
    world_ = world;
    cv_.setWorldTransform(world_ * base_);
  }

  QTransform xformAt(const Record& r, quint64 offset) const {
    const float m11 = r.get<float>(offset), m12 = r.get<float>(offset + 4), m21 = r.get<float>(offset + 8),
                m22 = r.get<float>(offset + 12), dx = r.get<float>(offset + 16), dy = r.get<float>(offset + 20);
    return QTransform(m11, m12, m21, m22, dx, dy);
  }

  // The entry for a create record, growing the table when a handle exceeds the header's count. A
  // resize moves the entries, so the reference holds only until the next call. The upper limit
  // keeps one bad handle from demanding a huge table.
  GdiObject& slot(quint32 handle) {
    if (handle == 0 || handle >= kMaxHandles) throw MetafileError("object handle out of range");
    if (handle >= objects_.size()) objects_.resize(handle + 1);
    return objects_[handle];
  }

  // With the top bit set, the handle names a stock object and the remaining bits its index, and
  // the table is not consulted: 0x80000005 selects the null brush. Otherwise the table entry's
  // type decides which canvas setter is called. An emptied entry matches none of them, and the
  // current selection stays.
  void select(quint32 handle) {
    if (handle & 0x80000000u) {
      switch (handle & 0x7FFFFFFFu) {
        case 0: cv_.setBrush(Brush{BS_SOLID, rgb(255, 255, 255), 0}); break;
        case 1: cv_.setBrush(Brush{BS_SOLID, rgb(192, 192, 192), 0}); break;
        case 2: cv_.setBrush(Brush{BS_SOLID, rgb(128, 128, 128), 0}); break;
        case 3: cv_.setBrush(Brush{BS_SOLID, rgb(64, 64, 64), 0}); break;
        case 4: cv_.setBrush(Brush{BS_SOLID, rgb(0, 0, 0), 0}); break;
        case 5: cv_.setBrush(Brush{BS_NULL, 0, 0}); break;
        case 6: cv_.setPen(Pen{PS_SOLID, 0, rgb(255, 255, 255)}); break;
        case 7: cv_.setPen(Pen{PS_SOLID, 0, rgb(0, 0, 0)}); break;
        case 8: cv_.setPen(Pen{PS_NULL, 0, 0}); break;
        case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: cv_.setFont(LogFont{}); break;
        default: break;
      }
      return;
    }
    if (handle == 0 || handle >= objects_.size()) return;  // as GDI: a failed selection
    const GdiObject& o = objects_[handle];
    if (auto* p = std::get_if<Pen>(&o)) cv_.setPen(*p);
    else if (auto* b = std::get_if<Brush>(&o)) cv_.setBrush(*b);
    else if (auto* f = std::get_if<LogFont>(&o)) cv_.setFont(*f);
  }

  // Reads the point list of a polygon or polyline record: the count at 24, the points from 28 on,
  // as 16-bit or 32-bit pairs. span checks the full length before the vector is allocated, so a
  // false count cannot cause a large allocation.
  std::vector<QPoint> points(const Record& r, bool small) {
    const quint32 count = r.u32(24);
    const quint64 each = small ? 4 : 8;
    const char* p = r.span(28, quint64(count) * each);
    std::vector<QPoint> out(count);
    for (quint32 i = 0; i < count; ++i) {
      if (small) {
        qint16 xy[2];
        std::memcpy(xy, p + i * each, 4);
        out[i] = QPoint(xy[0], xy[1]);
      } else {
        qint32 xy[2];
        std::memcpy(xy, p + i * each, 8);
        out[i] = QPoint(xy[0], xy[1]);
      }
    }
    return out;
  }

  LogFont font(const Record& r) {
    LogFont f;
    f.height = r.i32(12);
    f.escapement = r.i32(20);
    f.orientation = r.i32(24);
    f.weight = r.i32(28);
    f.italic = r.get<quint8>(32);
    f.underline = r.get<quint8>(33);
    f.strikeOut = r.get<quint8>(34);
    f.charSet = r.get<quint8>(35);
    const char* face = r.span(40, 64);
    char16_t name[32];
    std::memcpy(name, face, 64);
    // The name may fill all 32 units without a terminator, so the search stops there.
    int n = 0;
    while (n < 32 && name[n]) ++n;
    f.faceName = QString::fromUtf16(name, n);
    return f;
  }

  std::optional<QImage> bitmap(const Record& r, quint32 offBmi, quint32 cbBmi, quint32 offBits, quint32 cbBits) {
    // A record may come without a bitmap; then there is nothing to draw.
    if (cbBmi == 0) return std::nullopt;
    return decodeDib(r.span(offBmi, cbBmi), cbBmi, r.span(offBits, cbBits), cbBits);
  }

  // The source rectangle in top-down image rows; bottom-up bitmaps count rows from below.
  static Rect sourceRect(const Record& r, quint32 offBmi, QPoint src, QPoint size, const QImage& image) {
    // Reads the bitmap header's height field, whose sign gives the row order. This is called after
    // the bitmap was decoded, so the field is known to be there. In a bottom-up image of 10 rows,
    // y = 2 with height 3 gives top = 10 - 2 - 3 = 5.
    const bool bottomUp = r.i32(offBmi + 8) > 0;
    const int top = bottomUp ? image.height() - src.y() - size.y() : src.y();
    return {src.x(), top, src.x() + size.x(), top + size.y()};
  }

  // Applies a clip record, whose rectangles are in device units: they go through base_ but not
  // through world_. Whatever the mode, the result is kept within the clip the canvas had before
  // playback.
  void clipRegion(const Record& r) {
    const quint32 cb = r.u32(8), mode = r.u32(12);
    if (mode < RGN_AND || mode > RGN_COPY) return;
    if (cb == 0) {
      // No data with RGN_COPY drops the metafile's clip, which here means going back to the
      // initial clip and not to an unlimited one.
      if (mode == RGN_COPY) cv_.selectClipRegion(initialClip_, RGN_COPY);
      return;
    }
    r.span(16, cb);
    const quint32 count = r.u32(24);
    // The first half guards the subtraction in the second: cb - 32 would wrap for a smaller cb.
    if (cb < 32 || quint64(count) * 16 > cb - 32) throw MetafileError("clip region data truncated");
    QRegion region;
    for (quint32 i = 0; i < count; ++i) {
      const Rect d = r.rect(48 + quint64(i) * 16);
      const QRectF rf(d.left, d.top, double(d.right) - d.left, double(d.bottom) - d.top);
      // Without rotation or shear each edge is rounded by itself, so rectangles that share an edge
      // still meet. At a scale of 1.5, spans 0..3 and 3..6 become 0..5 and 5..9. Otherwise the
      // rectangle turns into a polygon.
      if (base_.type() <= QTransform::TxScale) {
        const QRectF m = base_.mapRect(rf);
        const int l = int(std::lround(m.left())), t = int(std::lround(m.top()));
        region += QRect(l, t, int(std::lround(m.right())) - l, int(std::lround(m.bottom())) - t);
      } else {
        region += QRegion(base_.map(QPolygonF(rf)).toPolygon());
      }
    }
    if (mode == RGN_COPY && initialClip_) region &= *initialClip_;
    cv_.selectClipRegion(region, int(mode));
    // These two modes can add area outside the initial clip, so it is cut away again. RGN_AND and
    // RGN_DIFF can only shrink the clip and need no second step.
    if ((mode == RGN_OR || mode == RGN_XOR) && initialClip_) cv_.selectClipRegion(*initialClip_, RGN_AND);
  }

  void text(const Record& r) {
    const QPoint reference = r.point(36);
    const quint32 count = r.u32(44), offString = r.u32(48), options = r.u32(52);
    const bool noRect = options & U_ETO_NO_RECT;
    const Rect box = noRect ? Rect{} : r.rect(56);
    // Without a rectangle its 16 bytes are absent, so the offset of the advances moves from 72 to
    // 56.
    const quint32 offDx = r.u32(noRect ? 56 : 72);
    const char* chars = r.span(offString, quint64(count) * 2);
    QString s(qsizetype(count), Qt::Uninitialized);
    std::memcpy(s.data(), chars, size_t(count) * 2);
    std::vector<int> dx;
    if (offDx != 0 && count > 0) {
      // With U_ETO_PDY each character has a pair of advances. The copy below takes the first of
      // each pair, the horizontal one.
      const quint64 step = (options & U_ETO_PDY) ? 8 : 4;
      const char* d = r.span(offDx, quint64(count) * step);
      dx.resize(count);
      for (quint32 i = 0; i < count; ++i) std::memcpy(&dx[i], d + i * step, 4);
    }
    // Other option bits do not reach the canvas.
    const int drawOptions = int(options) & (ETO_OPAQUE | ETO_CLIPPED);
    cv_.extTextOut(reference.x(), reference.y(), drawOptions, noRect ? nullptr : &box, s, dx);
  }

  void playRecord(const Record& r) {
    switch (r.type()) {
      case U_EMR_CREATEPEN: {
        slot(r.u32(8)) = Pen{int(r.u32(12)), r.i32(16), color(r.u32(24))};
        break;
      }
      case U_EMR_EXTCREATEPEN: {
        Pen p{int(r.u32(28)), int(r.u32(32)), color(r.u32(40))};
        // Replaces the whole style, so a pen with a null brush also skips the dash lengths below.
        if (r.u32(36) == U_BS_NULL) p.style = PS_NULL;
        if ((p.style & PS_STYLE_MASK) == PS_USERSTYLE) {
          const quint32 n = r.u32(48);
          if (n > quint32(kMaxUserStyleEntries)) throw MetafileError("pen with too many dash lengths");
          const char* e = r.span(52, quint64(n) * 4);
          for (quint32 i = 0; i < n; ++i) {
            quint32 v;
            std::memcpy(&v, e + i * 4, 4);
            // The cap keeps the value positive once it is an int.
            p.userStyle.push_back(int(std::min<quint32>(v, 1u << 24)));
          }
        }
        slot(r.u32(8)) = p;
        break;
      }
      case U_EMR_CREATEBRUSHINDIRECT:
        slot(r.u32(8)) = Brush{int(r.u32(12)), color(r.u32(16)), r.i32(20)};
        break;
      case U_EMR_EXTCREATEFONTINDIRECTW: slot(r.u32(8)) = font(r); break;
      case U_EMR_SELECTOBJECT: select(r.u32(8)); break;
      case U_EMR_DELETEOBJECT: {
        const quint32 h = r.u32(8);
        // Only the table entry is emptied; the canvas gets no call, and the handle can be filled
        // again by a later create record.
        if (h != 0 && h < objects_.size()) objects_[h] = std::monostate{};
        break;
      }
      case U_EMR_MOVETOEX: cv_.moveTo(r.i32(8), r.i32(12)); break;
      case U_EMR_LINETO: cv_.lineTo(r.i32(8), r.i32(12)); break;
      case U_EMR_RECTANGLE: cv_.rectangle(r.rect(8)); break;
      case U_EMR_ELLIPSE: cv_.ellipse(r.rect(8)); break;
      case U_EMR_ROUNDRECT: cv_.roundRect(r.rect(8), r.i32(24), r.i32(28)); break;
      case U_EMR_ARC: cv_.arc(r.rect(8), r.point(24), r.point(32)); break;
      case U_EMR_PIE: cv_.pie(r.rect(8), r.point(24), r.point(32)); break;
      case U_EMR_CHORD: cv_.chord(r.rect(8), r.point(24), r.point(32)); break;
      case U_EMR_POLYGON16: cv_.polygon(points(r, true)); break;
      case U_EMR_POLYGON: cv_.polygon(points(r, false)); break;
      case U_EMR_POLYLINE16: cv_.polyline(points(r, true)); break;
      case U_EMR_POLYLINE: cv_.polyline(points(r, false)); break;
      case U_EMR_SETTEXTCOLOR: cv_.setTextColor(color(r.u32(8))); break;
      case U_EMR_SETBKCOLOR: cv_.setBkColor(color(r.u32(8))); break;
      case U_EMR_SETBKMODE: cv_.setBkMode(int(r.u32(8))); break;
      case U_EMR_SETTEXTALIGN: cv_.setTextAlign(int(r.u32(8))); break;
      case U_EMR_SETSTRETCHBLTMODE: cv_.setStretchBltMode(int(r.u32(8))); break;
      case U_EMR_SETPOLYFILLMODE: cv_.setPolyFillMode(int(r.u32(8))); break;
      case U_EMR_EXTTEXTOUTW: text(r); break;
      case U_EMR_STRETCHDIBITS: {
        const QPoint dest = r.point(24), src = r.point(32), cSrc = r.point(40), cDest = r.point(72);
        const quint32 offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
        if (r.u32(68) != U_SRCCOPY) break;  // raster operations other than a copy are not drawn
        // A bitmap in a form decodeDib does not read is skipped, and playback goes on.
        if (auto image = bitmap(r, offBmi, cbBmi, offBits, cbBits))
          cv_.stretchBlt({dest.x(), dest.y(), dest.x() + cDest.x(), dest.y() + cDest.y()}, *image,
                         sourceRect(r, offBmi, src, cSrc, *image));
        break;
      }
      case U_EMR_TRANSPARENTBLT: {
        const QPoint dest = r.point(24), cDest = r.point(32), src = r.point(44), cSrc = r.point(100);
        // A transparent blit keeps its key colour where other blits hold the raster operation.
        const quint32 transparent = r.u32(40);
        const quint32 offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92), cbBits = r.u32(96);
        if (auto image = bitmap(r, offBmi, cbBmi, offBits, cbBits))
          cv_.transparentBlt({dest.x(), dest.y(), dest.x() + cDest.x(), dest.y() + cDest.y()}, *image,
                             sourceRect(r, offBmi, src, cSrc, *image), color(transparent));
        break;
      }
      case U_EMR_INTERSECTCLIPRECT: cv_.intersectClipRect(r.rect(8)); break;
      case U_EMR_EXTSELECTCLIPRGN: clipRegion(r); break;
      case U_EMR_SAVEDC:
        // worlds_ and levels_ grow and shrink together. The canvas may already have saved states
        // of its own, so the level it returns is stored instead of being assumed.
        worlds_.push_back(world_);
        levels_.push_back(cv_.saveDC());
        break;
      case U_EMR_RESTOREDC: {
        const qint32 n = r.i32(8);
        const qint64 depth = qint64(levels_.size());
        // Negative values count back from the latest save, positive ones from the first. After
        // three saves, -2 and 2 both give index 1: the second save is restored and one remains.
        const qint64 index = n < 0 ? depth + n : qint64(n) - 1;
        if (n == 0 || index < 0 || index >= depth) break;  // never reaches below the player's own state
        cv_.restoreDC(levels_[size_t(index)]);
        // The canvas brings back its own combined transform; world_ must follow, or the next
        // MODIFYWORLDTRANSFORM would build on the wrong one.
        world_ = worlds_[size_t(index)];
        worlds_.resize(size_t(index));
        levels_.resize(size_t(index));
        break;
      }
      case U_EMR_SETWORLDTRANSFORM: setWorld(xformAt(r, 8)); break;
      case U_EMR_MODIFYWORLDTRANSFORM: {
        const QTransform x = xformAt(r, 8);
        switch (r.u32(32)) {
          case MWT_IDENTITY: setWorld(QTransform()); break;
          // Left multiplication applies the new transform before the present one, right
          // multiplication after it.
          case MWT_LEFTMULTIPLY: setWorld(x * world_); break;
          case MWT_RIGHTMULTIPLY: setWorld(world_ * x); break;
          default: break;
        }
        break;
      }
      default: break;  // records this player does not draw (mapping modes, palettes, paths...)
    }
  }

  const Metafile& mf_;
  Canvas& cv_;
  // base_ is fixed at construction; world_ starts as the identity and follows the records.
  QTransform base_, world_;
  std::optional<QRegion> initialClip_;
  std::vector<GdiObject> objects_;
  std::vector<QTransform> worlds_;
  std::vector<int> levels_;
};

}  // namespace

void playMetafile(const Metafile& metafile, Canvas& canvas, const Rect& target) {
  // Also keeps Player from dividing by a zero width or height.
  if (metafile.isEmpty() || metafile.width() <= 0 || metafile.height() <= 0) return;
  const int level = canvas.saveDC();
  struct Restore {
    Canvas& c;
    int level;
    // Runs on a throw as well, and going back to this level also drops saves the metafile left
    // open.
    ~Restore() { c.restoreDC(level); }
  } restore{canvas, level};
  Player(metafile, canvas, target).play();
}

}  // namespace zvo::emf
