// The shape, picture and HTML-picture drawers.
#include <algorithm>
#include <cmath>

#include "common/BaseProcUnit.h"
#include "paging/DrawItemFrame.h"
#include "paging/DrawPrintCanvasUnit.h"

namespace zvox {

using namespace drawframe;
using zvo::gdi::Canvas;
using zvo::gdi::Rect;

// Returns false while the item lies on a later page, and true once it is done with, also when it
// holds no shape. Geometry stays in tenths until px and py scale it. A shape is not split: the
// page it starts on gets all of it.
bool DrawShapeItem(Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth, bool draw,
                   TRate rate) {
  item.rtPrintedRectBypage = QRect();
  const ShapeData* control = item.ShapeControl();
  if (!control) return true;
  if (LiesOnLaterPage(item, page, boxHeight, RoundInt(item.intPrn10Top / 10.0))) return false;
  const TPRNShape& shape = control->Shape;
  const long long box10H = 10LL * boxHeight;
  const int x = item.intPrn10Left;
  // Takes off the full pages above the item: with boxHeight 1000, an intPrn10Top of 12340 gives y
  // = 2340, which is 234 down its page.
  const int y = int(box10H > 0 && item.intPrn10Top >= box10H ? item.intPrn10Top % box10H : item.intPrn10Top);
  const int w10 = item.intPrn10Width, h10 = item.intPrn10Height;
  const TPRNShapeType type = shape.ShapeType();
  int x2 = x + w10, y2 = y + h10;
  if (type == cstUpLine || type == cstDownLine) {
    // A line no wider than its pen is vertical, one no taller is horizontal.
    const long long pen10 = 10LL * shape.Pen.Width;
    // Both sides are in tenths: a pen of 2 makes pen10 20, so a width of 15 is flattened to x2 =
    // x, while a width of 25 keeps its slant.
    if (!(pen10 < w10)) x2 = x;
    if (!(pen10 < h10)) y2 = y;
  }
  // Noted before the draw test, so a measuring pass gets the rectangle too. min and max order the
  // corners in case a width or height is negative.
  SetPrintedRect(item, RoundInt(std::min(x, x2) / 10.0), RoundInt(std::min(y, y2) / 10.0),
                 RoundInt(std::max(x, x2) / 10.0), RoundInt(std::max(y, y2) / 10.0));
  if (!draw) return true;
  NoteOutput(item, page);

  zvo::gdi::Pen pen{int(shape.Pen.Style), RoundInt(shape.Pen.Width * rate.X), zvo::gdi::ColorRef(shape.Pen.Color)};
  const std::vector<int> dashes = zvo::gdi::cosmeticDashes(pen.style);
  if (!dashes.empty() && shape.Pen.Width <= 1 && rate.X > 0 && rate.X != 1) {
    // A broken line of one display pixel stays the same broken line on a device of another
    // resolution: its dashes and gaps scale with it, as its width does.
    pen.style = zvo::gdi::PS_GEOMETRIC | zvo::gdi::PS_USERSTYLE | zvo::gdi::PS_ENDCAP_FLAT | zvo::gdi::PS_JOIN_MITER;
    pen.width = std::max(1, pen.width);
    for (int v : dashes) pen.userStyle.push_back(std::max(1, RoundInt(v * rate.X)));
  }
  canvas.setPen(pen);
  const bool solid = type == cstSolidRect || type == cstSolidEllipse;
  // The outline shapes take a null brush so that what lies under them stays visible; the solid
  // ones are filled in the pen's colour.
  canvas.setBrush(zvo::gdi::Brush{solid ? zvo::gdi::BS_SOLID : zvo::gdi::BS_NULL,
                                  zvo::gdi::ColorRef(shape.Pen.Color)});
  // The copy offset is added in tenths and the sum rounded once, so rounding errors do not build
  // up from copy to copy: 125 tenths at a rate of 2 give 25.
  auto px = [&](long long c) { return RoundInt(c / 10.0 * rate.X); };
  auto py = [&](long long c) { return RoundInt(c / 10.0 * rate.Y); };
  // Tiling runs in tenths, two widths and heights apart.
  ForEachCopy(item, x, y, 10 * boxWidth, 10 * boxHeight, 2 * w10, 2 * h10, [&](int ox, int oy) {
    const long long l = x + ox, t = y + oy, r = x2 + ox, b = y2 + oy;
    switch (type) {
      case cstUpLine:
        canvas.moveTo(px(l), py(b));
        canvas.lineTo(px(r), py(t));
        break;
      case cstDownLine:
        canvas.moveTo(px(l), py(t));
        canvas.lineTo(px(r), py(b));
        break;
      case cstRect:
      case cstSolidRect: canvas.rectangle(Rect{px(l), py(t), px(r), py(b)}); break;
      case cstEllipse:
      case cstSolidEllipse: canvas.ellipse(Rect{px(l), py(t), px(r), py(b)}); break;
    }
  });
  return true;
}

namespace {

// The item's browser metafile, or an empty one when it has none.
TZvoMetafile BrowserMetafileOf(const TModiControl& item) {
  if (item.WEBFormData.BrowserMetafile.isEmpty()) return {};
  return TZvoMetafile::FromBytes(item.WEBFormData.BrowserMetafile);
}

Rect Shifted(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

}  // namespace

// This picture is not continued on a following page. Its mode sets a source and a target
// rectangle, and one of three outputs then fills each copy: transparent bitmap, browser metafile
// or plain bitmap.
bool DrawTransparentImageItem(Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth,
                              bool draw, bool contentHeight) {
  item.rtPrintedRectBypage = QRect();
  const ImageData* image = item.ImageControl();
  if (!image) return true;
  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  const PagePlace p = PlaceOnPage(item, boxHeight, false, false);
  const QImage& bitmap = image->Picture;
  const int bw = bitmap.width(), bh = bitmap.height(), s = item.intPrintedBottom;
  const int left = p.left, top = p.top, w = item.intPrnWidth, h = item.intPrnHeight;
  Rect source, target;
  bool fitted = true;
  switch (item.hnImgMode()) {
    case cstProport:
      source = Rect{0, s, bw, bh};
      target = Rect{left, top, left + w, top + h};
      // The target shrinks along one side to keep the proportions: 200 x 100 in a 100 x 100 box
      // compares 0.5 with 1 and becomes 100 x 50. A null bitmap has no size to divide by.
      if (item.blTransColorImg() && !bitmap.isNull()) {
        if (double(w) / bw <= double(h) / bh) target = Rect{left, top, left + w, top + RoundInt(double(w) / bw * bh)};
        else target = Rect{left, top, left + RoundInt(double(h) / bh * bw), top + h};
      }
      break;
    case cstStretch:
      source = Rect{0, s, bw, bh};
      target = Rect{left, top, left + w, top + h - s};
      break;
    case cstCrop: {
      int cw = bw, ch = bh;
      if (!contentHeight) cw = std::min(cw, w), ch = std::min(ch, h);
      source = Rect{0, s, cw, ch};
      target = Rect{left, top, left + cw + 1, top + ch - s + 1};
      // The metafile is used only if the crop loses nothing: 300 x 200 in a 100 x 80 item gives a
      // target of 101 x 81, so the bitmap's top left part is copied instead.
      fitted = s == 0 && bw <= target.width() && bh <= target.height();
      break;
    }
  }
  SetPrintedRect(item, target.left, target.top, target.right, target.bottom);
  if (!draw) return true;
  NoteOutput(item, page);

  const bool transparent = item.blTransColorImg();
  // The bytes are parsed last in the chain of tests, so only when the metafile can be used, and
  // once for all copies.
  TZvoMetafile metafile;
  // A picture without a browser metafile is copied from its bitmap.
  const bool fromMetafile = !transparent && fitted && item.iContentFrom != 1 && item.iContentFrom != 2 &&
                            !(metafile = BrowserMetafileOf(item)).Empty();
  ForEachCopy(item, left, top, boxWidth, boxHeight, w, h, [&](int ox, int oy) {
    const Rect t = Shifted(target, ox, oy);
    if (transparent) DrawBitmapTransparent(canvas, bitmap, item.clTransColor(), source, t);
    else if (fromMetafile) DrawMetafileInMode(&metafile, canvas, t, item.hnImgMode());
    else canvas.stretchBlt(t, bitmap, source);
  });
  return true;
}

// Pages a picture by bitmap rows: intPrintedBottom is the first row not yet output, and false asks
// for another page. With 250 rows and room for 100 on each page, the calls take rows 0 to 100, 100
// to 200 and 200 to 250, and the third returns true.
bool DrawHtmlPictureItem(Canvas& canvas, TModiControl& item, int page, int boxHeight, int boxWidth, bool draw,
                         bool contentHeight) {
  item.rtPrintedRectBypage = QRect();
  const ImageData* image = item.ImageControl();
  if (!image || item.intPrnHeight <= 0) return true;
  if (LiesOnLaterPage(item, page, boxHeight, item.intPrnTop)) return false;
  const PagePlace p = PlaceOnPage(item, boxHeight, true, item.intPrintedBottom > 0);
  const QImage& bitmap = image->Picture;
  const int bw = bitmap.width(), bh = bitmap.height(), s = item.intPrintedBottom, h = p.height;
  const int left = p.left, top = p.top;
  Rect source, target;
  bool finished = true, natural = false;
  if (h < bh - s && !contentHeight) {
    source = Rect{0, s, bw, s + h};
    target = Rect{left, top, left + bw + 1, top + h + 1};
    // Moves on in a measuring pass too, so the item must be reset before it is drawn again from
    // its top.
    item.intPrintedBottom += h;
    finished = false;
  } else {
    source = Rect{0, s, bw, bh};
    target = Rect{left, top, left + bw + 1, top + (bh - s) + 1};
    // Only a picture that starts and ends on this page can come from the metafile; bands are cut
    // from the bitmap.
    natural = s == 0;
  }
  SetPrintedRect(item, target.left, target.top, target.right, target.bottom);
  if (!draw) return finished;
  NoteOutput(item, page);
  TZvoMetafile metafile;
  if (natural) metafile = BrowserMetafileOf(item);
  ForEachCopy(item, left, top, boxWidth, boxHeight, item.intPrnWidth, h, [&](int ox, int oy) {
    if (!natural) canvas.stretchBlt(Shifted(target, ox, oy), bitmap, source);
    else if (!metafile.Empty()) DrawMetafileNatural(&metafile, canvas, left + ox, top + oy);
  });
  return finished;
}

}  // namespace zvox
