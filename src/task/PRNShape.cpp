/*
 * Keeps a shape's type, pen and brush and draws it on a canvas. The setters count a repaint in
 * RepaintCount instead of drawing, while Paint reads the current fields and changes none of them.
 */
#include "task/PRNShape.h"

#include "common/BaseProcUnit.h"
#include "platform/gdi/Canvas.h"

namespace zvox {

void TPRNShape::SetShapeType(TPRNShapeType v) {
  if (v == FstShapeType) return;
  FstShapeType = v;
  ++RepaintCount;
}

int TPRNShape::GetPenStyle() const {
  // Styles outside the four patterns, psClear and psInsideFrame included, read back as psSolid.
  switch (Pen.Style) {
    case psDash:
    case psDot:
    case psDashDot:
    case psDashDotDot: return Pen.Style;
    default: return psSolid;
  }
}

void TPRNShape::SetPenStyle(int v) {
  Pen.Style = (v >= psDash && v <= psDashDotDot) ? static_cast<TPenStyle>(v) : psSolid;
  ++RepaintCount;
}

void TPRNShape::SetShpRotateBound(const TRotateBound& r) {
  FShpRotateBound = r;
  ++RepaintCount;
}

void TPRNShape::Paint(zvo::gdi::Canvas& canvas, int W, int H, bool visible) const {
  using namespace zvo::gdi;
  // Indexed directly by Pen.Style, so the entries must stay in the order of TPenStyle.
  static constexpr int kGdiPenStyle[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  const int pw = Pen.Width;
  zvo::gdi::Pen pen;
  pen.color = static_cast<ColorRef>(Pen.Color) & 0xFFFFFF;
  pen.width = pw;
  pen.style = visible ? kGdiPenStyle[Pen.Style] : PS_NULL;
  canvas.setPen(pen);
  const bool solid = FstShapeType == cstSolidRect || FstShapeType == cstSolidEllipse;
  zvo::gdi::Brush brush;
  brush.style = solid ? BS_SOLID : BS_NULL;
  brush.color = solid ? pen.color : static_cast<ColorRef>(Brush.Color) & 0xFFFFFF;
  canvas.setBrush(brush);

  if (FstShapeType == cstUpLine || FstShapeType == cstDownLine) {
    // A pen as thick as the box lays the line along its top or left edge.
    const int y = pw < H ? H : 0;
    const int x = pw < W ? W : 0;
    if (FstShapeType == cstDownLine) {
      canvas.moveTo(0, 0);
      canvas.lineTo(x, y);
    } else {
      canvas.moveTo(0, y);
      canvas.lineTo(x, 0);
    }
    return;
  }
  // The box is inset by half the pen so that a thick outline stays inside it: with width 4 and W
  // 100, o is 2, w is 97 and the rectangle runs from 2 to 99.
  const int o = RoundInt(pw / 2.0);
  const int w = pw != 0 ? W - pw + 1 : W;
  const int h = pw != 0 ? H - pw + 1 : H;
  const Rect r{o, o, w + o, h + o};
  if (FstShapeType == cstRect || FstShapeType == cstSolidRect)
    canvas.rectangle(r);
  else
    canvas.ellipse(r);
}

}  // namespace zvox
